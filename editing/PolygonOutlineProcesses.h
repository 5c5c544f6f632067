// The processes that work on a polygon's (or the board outline's) own records in place: the
// entry of a new outline vertex by vertex, the choice of a vertex, edge midpoint or arc edge,
// and the drags of one vertex and of one arc edge. Their callers bracket each with the
// polygon's begin-modify and end-modify or modify-cancelled, and restore their own copy of the
// outline when a move is cancelled.
#pragma once

#include "editing/GraphicalEdit.h"
#include "editing/PolyShapeOutline.h"

namespace trazelle {

class TPoly;

// The caller has put the start point in vertex 0. Execute answers true only when a straight
// leg closed the outline on its first vertex; a cancel keeps the vertices fixed so far and
// closes them.
class TProcessGraphicallyGetPolygonPnts final : public TGraphicallyEdit {
public:
    TProcessGraphicallyGetPolygonPnts(TBoard* Board, TPoly* Polygon, IPCBGraphicalViewInterface* View);
    ~TProcessGraphicallyGetPolygonPnts() override;

    void HandleLeftClick() override;
    void HandleKeyEnter() override;
    void HandleKeyBackspace() override;
    void HandleKeySpace() override;
    bool IsFinished() override;
    void Cancel() override {}
    void AfterExecute() override;
    void AfterDispatch() override;
    void DrawFeedback() override;

    bool Placing() const { return Entry.Placing(); }

private:
    TPoly* Polygon;
    TPolyOutline Outline;
    TOutlineEntry Entry;
    Coord ClosingX = 0, ClosingY = 0;
    Byte SavedPlaceTrackMode = 0;
    void WriteBack();
};

// Finishes when a click chose something; a click on the polygon elsewhere opens its property
// dialog.
class TProcessGraphicallyChoosePolygonVertex final : public TGraphicallyEdit {
public:
    TProcessGraphicallyChoosePolygonVertex(TBoard* Board, TPoly* Polygon, IPCBGraphicalViewInterface* View);
    void HandleLeftClick() override;
    bool IsFinished() override;

    Integer ChosenIndex = -1;
    bool ArcChosen = false;

private:
    TPoly* Polygon;
};

// Drags vertex Index (0 to N); Delete removes it and goes on with the vertex now at that index.
class TProcessGraphicallyMovePolygonVertex final : public TGraphicallyEdit {
public:
    TProcessGraphicallyMovePolygonVertex(TBoard* Board, Integer Index, TPoly* Polygon,
                                         IPCBGraphicalViewInterface* View);
    void AfterDispatch() override;
    void HandleKeyDelete() override;

    Integer VertexIndex;

private:
    TPoly* Polygon;
};

// Drags arc edge Index (1 to N) with its radius and angles kept; Space turns it a quarter turn
// about the cursor.
class TProcessGraphicallyMovePolygonArc final : public TGraphicallyEdit {
public:
    TProcessGraphicallyMovePolygonArc(TBoard* Board, Integer Index, TPoly* Polygon, IPCBGraphicalViewInterface* View);
    void AfterDispatch() override;
    void HandleKeySpace() override;

    Integer ArcIndex;
    Coord LastX = 0, LastY = 0;

private:
    TPoly* Polygon;
};

}  // namespace trazelle
