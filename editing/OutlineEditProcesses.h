// The edit processes that change an existing room or polygon outline through its adapter
// (editing/PolyShapePlacement.h): the resize by one of the eight handles of the outline's box,
// the parallel move of one edge, and the choice of a vertex, an edge midpoint (inserting a
// vertex there) or an edge. Each writes the object as it goes; like every TGraphicallyEdit a
// cancel puts the object back as it was when the process was made. Their callers bracket each
// run with the object's begin-modify and exactly one end-modify or modify-cancelled event.
#pragma once

#include "editing/PolyShapePlacement.h"
#include "editing/PolygonOutline.h"

#include <functional>

namespace trazelle {

class TConfinementConstraint;
class TPoly;

// The resize (modes of TOutlineResize); Shift held resizes about the box's centre. The view's
// cursor jumps to the handle of the mode when the process is made.
class TGraphicallyEditPolyshapeAttribute : public TGraphicallyEditPolyshape {
public:
    TGraphicallyEditPolyshapeAttribute(TBoard* Board, Byte Mode, TPrimitive* Object, IPCBGraphicalViewInterface* View);

    void AfterDispatch() override;
    // The property dialog of the object, which is enabled for it.
    void HandleKeyTab() override;

    Byte ResizeMode() const { return Resize.Mode; }

    bool Symmetric = false;
    TOutlineResize Resize;

protected:
    // Reads the outline and moves the cursor (the concrete constructor, once its adapter
    // exists).
    void Begin();
};

class TGraphicallyEditRoomAttribute final : public TGraphicallyEditPolyshapeAttribute {
public:
    TGraphicallyEditRoomAttribute(TBoard* Board, Byte Mode, TConfinementConstraint* Room,
                                  IPCBGraphicalViewInterface* View);
    std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() override;

private:
    TConfinementConstraint* Room;
};

class TGraphicallyEditPolyAttribute final : public TGraphicallyEditPolyshapeAttribute {
public:
    TGraphicallyEditPolyAttribute(TBoard* Board, Byte Mode, TPoly* Polygon, IPCBGraphicalViewInterface* View);
    std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() override;

private:
    TPoly* Polygon;
};

// Edge LineIndex (1 to N, from vertex LineIndex - 1 to vertex LineIndex) follows the cursor,
// both its vertices with it; the cursor starts at the edge's midpoint.
class TProcessGraphicallyMovePolyshapeLine : public TGraphicallyEditPolyshape {
public:
    TProcessGraphicallyMovePolyshapeLine(TBoard* Board, Integer LineIndex, TPrimitive* Object,
                                         IPCBGraphicalViewInterface* View);
    void AfterDispatch() override;

    Integer LineIndex;
    Coord LastX = 0, LastY = 0;
    TPolyOutline Outline;

protected:
    void Begin();
};

class TProcessGraphicallyMovePolygonLine final : public TProcessGraphicallyMovePolyshapeLine {
public:
    TProcessGraphicallyMovePolygonLine(TBoard* Board, Integer LineIndex, TPoly* Polygon,
                                       IPCBGraphicalViewInterface* View);
    std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() override;

private:
    TPoly* Polygon;
};

// Finishes once a click picked something (PickPolyshapePoint); the outline, with what the
// pick inserted, is written to the object after the click.
class TProcessGraphicallyChoosePolyshapeVertex : public TGraphicallyEditPolyshape {
public:
    TProcessGraphicallyChoosePolyshapeVertex(TBoard* Board, TPrimitive* Object, IPCBGraphicalViewInterface* View);
    void HandleLeftClick() override;
    bool IsFinished() override;
    void AfterDispatch() override;

    Integer ChosenIndex = -1;
    bool ArcChosen = false;
    bool LineChosen = false;
    TPolyOutline Outline;

protected:
    void Begin();

private:
    bool Picked = false;
};

class TProcessGraphicallyChoosePolygonOutlineVertex final : public TProcessGraphicallyChoosePolyshapeVertex {
public:
    TProcessGraphicallyChoosePolygonOutlineVertex(TBoard* Board, TPoly* Polygon, IPCBGraphicalViewInterface* View);
    std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() override;

private:
    TPoly* Polygon;
};

// The handle test of the editors on a view: within four view pixels on both axes of the
// point (the exact point without a view).
TAtPoint HandleTestAt(Coord X, Coord Y, IPCBGraphicalViewInterface* View);

// The resize handle of the outline's box under (X, Y) by the editors' handle test; -1 when
// none.
Integer OutlineHandleUnder(const TPolySegmentArray& Segments, Integer Count, Coord X, Coord Y,
                           IPCBGraphicalViewInterface* View);

// Runs an edit of the object between its begin-modify and exactly one end-modify (Run answered
// true) or modify-cancelled event (false, or an exception); answers Run's answer.
bool RunInModifyBracket(TPrimitive& Object, const std::function<bool()>& Run);

}  // namespace trazelle
