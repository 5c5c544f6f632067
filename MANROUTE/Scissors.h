// The scissors: polygons and rooms cut along a path the user draws with the router's line tool,
// and a polygon or the board outline built from the closed outline of selected tracks and
// arcs. They serve RunScissors (Mode CUT_POLYGONS, CUT_ROOMS, SMARTCUT_ROOMS,
// POLY_FROM_SEL_PRIMS) and PlaceBoardOutline (Mode BOARDOUTLINE_FROM_SEL_PRIMS).
//
// A cut picks its path (MANROUTE/PathPicker.h), finds the areas the path crosses, splits each
// with the area splitter (a polygon along the path's copper widened by its pour track width, a
// room along the path's centre lines), asks "Split n polygons into m polygons?" and writes the
// pieces: the area keeps the largest, each further piece becomes a copy of the area. The drawn
// path is removed in every case. The cut runs between the board's begin-operation and batch
// events, which are closed on every path, errors included.
//
//     CutPolygonsAlongPath(Board, View);
#pragma once

#include "geometry/MapFillers.h"
#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "services/render/GraphicalViewInterface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class TPrimitive;

enum class TCutKind : Byte { Polygons, Rooms };

// The pieces of one area that was split, until the user confirms the cut.
class TProcessedCluster : public TContainedObject {
public:
    TProcessedCluster() = default;
    ~TProcessedCluster() override = default;
    // Writes the pieces to the board: the area takes the first (largest) piece's outline inside
    // its modify bracket; every further piece becomes a copy of the area added to the board.
    virtual void Apply(TBoard* Board);
    // Largest absolute area first (arcs stepped every 4 degrees); equal areas by the smaller
    // left edge, then the smaller bottom edge.
    void SortPieces();

    TPrimitive* Area = nullptr;  // not owned
    TOutlineList PieceOutlines;
};

// A room cut with its components: the components inside the first piece stay with the room;
// each further piece gets a component class of the components inside it.
class TRoomProcessedCluster final : public TProcessedCluster {
public:
    void Apply(TBoard* Board) override;
    std::vector<TComp*> RoomComponents;
};

using TSplitClass = std::function<std::unique_ptr<TProcessedCluster>()>;

class TScissors {
public:
    TScissors(TBoard* ABoard, TCutKind AKind, IPCBGraphicalViewInterface* AView, TSplitClass ASplitClass);
    ~TScissors();
    TScissors(const TScissors&) = delete;
    TScissors& operator=(const TScissors&) = delete;

    // The whole cut: the path, the areas, the split, the question and the result; the path
    // leaves the board at the end.
    void Run();
    // The cut along a path already on the board (tracks and arcs; not owned).
    void CutAlong(const std::vector<TPrimitive*>& Path);

    // "Split %d polygon(s) into %d polygon(s)?" for n clusters and m pieces; empty when either
    // is 0. A count takes the plural unless it ends in 1 and not in 11.
    static std::string SplitQuestion(TCutKind Kind, Integer Clusters, Integer Pieces);

    TLayer Layer = eTopLayer;
    TBoard* Board;
    platform::ComPtr<IPCBGraphicalViewInterface> View;
    TCutKind CutKind;
    std::vector<TPrimitive*> CutPath;
    std::vector<TPrimitive*> Areas;
    std::vector<std::unique_ptr<TProcessedCluster>> Splits;
    TSplitClass SplitClass;
    bool NewArea = false;

private:
    void FindAreas();
    bool CrossesOutline(std::span<const TPolySegment> Outline, Integer Count) const;
    void SplitArea(TPrimitive& AreaObject);
    bool ConfirmSplit() const;
    // A new area made from the board outline while nothing else was crossed; owned until the
    // cut is confirmed.
    std::unique_ptr<TPrimitive> MadeArea;
};

// The outline of a polygon, board outline or room (records 0 .. Count); false for any other
// object.
bool AreaOutline(const TPrimitive& Area, std::span<const TPolySegment>& Outline, Integer& Count);
// The component classes named by the InComponentClass terms of a scope text, in order; the
// reading stops at the first term that does not fit.
std::vector<std::string> InComponentClassNames(std::string Scope);

void CutPolygonsAlongPath(TBoard* Board, IPCBGraphicalViewInterface* View);
void CutRoomsAlongPath(TBoard* Board, IPCBGraphicalViewInterface* View);
void SmartCutRooms(TBoard* Board, IPCBGraphicalViewInterface* View);
// A new polygon (no hatching, no net, not poured) from the largest closed area the selected
// tracks and arcs enclose on the view's current layer.
void PolygonFromSelectedPrimitives(TBoard* Board, IPCBGraphicalViewInterface* View);
// The board outline becomes the largest closed area the selected tracks and arcs enclose.
void BoardOutlineFromSelectedPrimitives(TBoard* Board);

// Registers RunScissors and PlaceBoardOutline with the editing commands (module start-up).
void InstallScissorsUnit();

}  // namespace trazelle
