// Map fillers, the map cycler and the cycle converter: the three steps between a set of
// primitives and the closed regions they divide an area into.
//
// A filler cuts every track and arc piece at each point where another piece crosses it and
// adds the cut pieces as edges of an edge-vertex map. The centre-line filler works on the
// primitives' centre lines; the outline filler on the outlines of their copper, so that an
// area is divided by the copper itself, and it can draw the area's border inset by a gap.
// The cycler walks the filled map face by face and answers every closed chain of edges; the
// converter turns each chain into a polygon outline and drops the chains that describe the
// same region twice or are too small.
#pragma once

#include "geometry/EdgeVertexMap.h"
#include "geometry/Outliners.h"
#include "geometry/plane/PolyTools.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"

#include <memory>
#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class TTrack;
class TArc;

// Bad input to a filler (an area outline whose count does not fit its records, angles that
// are not finite) or a region that does not fit an outline record.
class EMapFillerError : public Exception {
public:
    using Exception::Exception;
};

// The smallest region the converter keeps while Mode has bit 4 (square units).
inline constexpr double MinimumRegionArea = 2000000000.0;
// Converter mode bits.
inline constexpr Byte cmDropSmallerNested = 1;
inline constexpr Byte cmDropLargerNested = 2;
inline constexpr Byte cmDropSmall = 4;

// The cut points of one track, ordered along it (by X when ByX, else by Y). A point whose
// key equals one already held is discarded. The breaker and the pour keep cut points of their
// own under the same name; this unit's lives in its own namespace.
namespace mapfill {
class TBreakPointSortedArray {
public:
    void Clear() { Points.clear(); }
    void Add(double X, double Y);
    Integer Count() const { return static_cast<Integer>(Points.size()); }
    const TRealPoint& operator[](Integer I) const { return Points[static_cast<std::size_t>(I)]; }

    bool ByX = true;

private:
    std::vector<TRealPoint> Points;
};
}  // namespace mapfill

// ---------------------------------------------------------------------------------------------

class TAbstractMapFiller {
public:
    virtual ~TAbstractMapFiller() = default;
    virtual void FillMap(TEdgeVertexMap& AMap) = 0;

    TEdgeVertexMap* Map = nullptr;  // the map being filled, not owned
};

class TPrimCenterLineMapFiller : public TAbstractMapFiller {
public:
    // Copies the primitives (not owned; tracks and arcs are cut, other kinds ignored) and the
    // area outline: records 0 .. AreaCount of AreaOutline, a count of 0 meaning no area. A
    // count outside 0 .. 500, too few records or an arc angle that is not finite raises
    // EMapFillerError. Sets MaxEdgeTraversals to 2.
    TPrimCenterLineMapFiller(TBoard* ABoard, TLayer ALayer, std::span<TPrimitive* const> APrimitives,
                             std::span<const TPolySegment> AreaOutline, Integer AreaCount);
    ~TPrimCenterLineMapFiller() override;
    TPrimCenterLineMapFiller(const TPrimCenterLineMapFiller&) = delete;
    TPrimCenterLineMapFiller& operator=(const TPrimCenterLineMapFiller&) = delete;

    // ---- virtual operations, in slot order ----
    // Accepts duplicate edges, slices and eats back the dangling chains.
    void FillMap(TEdgeVertexMap& AMap) override;
    // Cuts every work piece against the pieces whose boxes meet its centre-line box.
    virtual void SliceAll();
    // A new arc of width 10 on the filler's board and layer, added to Container; nil when
    // the angles differ by less than 0.001. Angles that are not finite raise EMapFillerError.
    virtual TArc* AddAreaArc(TContainer& Container, Coord XCenter, Coord YCenter, Coord Radius, double StartAngle,
                             double EndAngle);
    // A piece marked as polygon outline, any piece of a map without boundary, or one whose
    // middle point lies inside the area outline.
    virtual bool AcceptPiece(TPrimitive* Piece);
    // The area's border pieces, also added to the work pieces.
    virtual void AddAreaPieces();
    // A copy of every input track and arc (an arc through 0 degrees as two pieces).
    virtual void AddInputPieces();

    // A new track of width 1; nil when both ends coincide.
    TTrack* AddAreaTrack(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2);
    // Resets the tags of the board's objects, then the area and input pieces.
    void Slice();
    // One piece per area outline segment, each marked as polygon outline, into Container.
    void AreaPieceMaking(TContainer& Container);

    TBoard* Board;
    TLayer Layer;
    // Work primitives of width 1: the sub-piece being emitted (a short arc piece becomes the
    // straight TemplateTrack).
    std::unique_ptr<TArc> TemplateArc;
    std::unique_ptr<TTrack> TemplateTrack;
    std::vector<double> CutAngles;  // of the arc being cut
    mapfill::TBreakPointSortedArray BreakPoints;
    TContainer WorkPieces{skArray};  // switched to the k-d tree while slicing
    TContainer AreaPieces{skArray};
    std::vector<TPrimitive*> Primitives;  // not owned
    TPolyOutline AreaOutline;  // Count 0: no area

protected:
    // Cut list of one piece.
    void StartCut(TPrimitive* Q);
    void CutWith(TPrimitive* Q, TPrimitive* P);
    void FinishCut(TPrimitive* Q);
    // Takes ownership of a piece made here and answers it.
    template <class T>
    T* Keep(std::unique_ptr<T> Piece) {
        T* Raw = Piece.get();
        OwnedPieces.push_back(std::move(Piece));
        return Raw;
    }
    // The objects of a k-d tree container whose boxes may meet the rectangle.
    static void QueryArea(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2,
                          std::vector<TContainedObject*>& Result);
    std::vector<TPrimitive*> WorkOrder;  // WorkPieces in the order they were added

private:
    std::vector<std::unique_ptr<TPrimitive>> OwnedPieces;
};

class TPrimOutlineMapFiller : public TPrimCenterLineMapFiller {
public:
    // AreaObject (not owned) is the board, board outline or polygon that gave the area
    // outline, or nil; it chooses the gap of the inset border. Sets MaxEdgeTraversals to 1.
    TPrimOutlineMapFiller(TBoard* ABoard, TPrimitive* AAreaObject, bool AOutlineArea, TLayer ALayer,
                          std::span<TPrimitive* const> APrimitives, std::span<const TPolySegment> AreaOutline,
                          Integer AreaCount);
    ~TPrimOutlineMapFiller() override;

    // Refuses duplicate edges, slices, then drops duplicates and dangling chains.
    void FillMap(TEdgeVertexMap& AMap) override;
    // Cuts the pieces of every cluster against the pieces of the other clusters.
    void SliceAll() override;
    // The centre-line test, and the piece lies inside no cluster but the one being cut.
    bool AcceptPiece(TPrimitive* Piece) override;
    // With OutlineArea, the outline of each border piece at the gap; else the border itself.
    void AddAreaPieces() override;
    // The copper outline of every input primitive.
    void AddInputPieces() override;

    // The inset of the border: the plane pull-back for a board or board outline on an
    // internal plane (0 on other layers), half the track width for a polygon, else 10 mil.
    Coord AreaGap() const;

    TOutlineCluster* CurrentCluster = nullptr;
    bool OutlineArea;
    TPrimitive* AreaObject;

private:
    std::vector<std::unique_ptr<TOutlineCluster>> Clusters;
};

// ---------------------------------------------------------------------------------------------

using TMapCycle = std::vector<TEdge*>;  // the edges are the map's

class TMapCycler {
public:
    // Walks every face of the map once; a walk that does not close within the map's edge
    // count, and any cycle of fewer than 2 edges, is dropped.
    void Cycle(TEdgeVertexMap& Map);

    std::vector<TMapCycle> Cycles;
};

// An outline record per region; the caller owns them.
using TOutlineList = std::vector<std::unique_ptr<TPolyOutline>>;

class TMapCycleConverter {
public:
    // Appends one outline per cycle to Outlines, then filters them by Mode. A cycle that
    // needs more than 500 outline segments raises EMapFillerError (Outlines keeps what it
    // held before the call).
    void Convert(const std::vector<TMapCycle>& Cycles, TOutlineList& Outlines);

    Byte Mode = cmDropSmall;
};

}  // namespace trazelle
