// The editors of the rectangular primitives (fills and texts), pads, connections, nets,
// coordinates and components: what each changes of the shared editor behaviour (its hit codes
// and handles, its hot spots, how a new one is prepared and placed, the edit a click starts,
// whether it may be edited at all). The component editor moves a component together with its
// union and places a new component after asking which footprint to place.
#pragma once

#include "editing/KindEditors.h"

#include <functional>

namespace trazelle {

class TComp;
class TGroup;
class TRectangularPrimitive;

class TGraphicallyEditRectangularPrimitive : public TGraphicallyEditPrimitive {
public:
    // The four corners, on the primitive's layer.
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditFill : public TGraphicallyEditRectangularPrimitive {
public:
    // The base answer; at the rotation handle 6, at a side's middle 6 or 7, at a corner 8 or
    // 9, each turned by the fill's rotation.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The new fill starts as a point: its second corner on the first.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // Drags the corner opposite the first.
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // The rotation handle turns the fill, a side's middle moves that side, a corner that
    // corner; elsewhere the fill moves.
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditText : public TGraphicallyEditRectangularPrimitive {
public:
    // The base answer; at the handle (the far end of the base line) 6 turned by the rotation.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The base move; a moved designator or comment keeps where it was put (its auto-position
    // becomes manual) and the other text of the component is positioned again; a moved text of
    // a dimension makes the dimension's text position manual.
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // The handle turns the text; elsewhere the text moves.
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // A component's designator or comment only while the component shows it.
    bool IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;

    // The handle: the far end of the text's base line.
    static TPoint Handle(const TPrimitive& Text);
};

class TGraphicallyEditPad : public TGraphicallyEditPrimitive {
public:
    // The pad's centre, on the pad's layer.
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditConnection : public TGraphicallyEditPrimitive {
public:
    // 1 within three view pixels of the line, else 0.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The new connection starts as a point.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // A connection is not edited at a point.
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // Without a net always; of a net only while the net shows its connections and the view
    // reaches the connection layer.
    bool IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditNet : public TGraphicallyEditGroup {
public:
    // The net and every member of it take the same selected state.
    void Deselect(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    void Select(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditCoordinate : public TGraphicallyEditGroup {
public:
    // 2 where the coordinate's text or one of its cross tracks is hit.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The new coordinate starts at the view's cursor.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditComp : public TGraphicallyEditGroup {
public:
    // 2 inside the rectangle of the members (designator and comment left out) grown by 100
    // units, in the component's own unturned frame.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // Inverts the selection where the view shows the component (not through Select).
    void ToggleSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // MoveComponentInteractively.
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // Asks for the footprint first when AskFirst is set, loads it from the open libraries and
    // lets the component follow the cursor. A cancelled move answers StepFailed, so that the
    // placement asks again; a cancelled question answers Cancelled; a footprint that is not in
    // the libraries is reported and answers StepFailed.
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    // Where the designator's or the comment's editor finds its text editable, else where a
    // member's does.
    bool IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;

    // The next placement asks which footprint to place before the component follows the
    // cursor (the place command sets it; the placement clears it).
    bool AskFirst = false;
    // The footprint of the last placement could not be loaded.
    bool FootprintRefused = false;
};

// The question the component placement asks first (the Place Component dialog): true when the
// user chose what to place (the template component then names its footprint), false when
// cancelled. Without one installed the placement has nothing to ask with and is cancelled.
using TPlaceComponentQuestion = std::function<bool(TBoard& Board, TComp& Component)>;
void SetPlaceComponentQuestion(TPlaceComponentQuestion Question);

// Moves the component with every component of its union as one piece with the cursor, the
// dynamic reconnector showing the nets' links: each member between its begin-modify and exactly
// one end-modify (committed) or modify-cancelled event. True when it was moved. A component
// off a board (a template being placed) moves alone with the board it refers to.
bool MoveComponentInteractively(TComp& Component, IPCBGraphicalViewInterface* View);

// The move process of MoveComponentInteractively: the group (not on the board, owning none of
// its members) follows the cursor until the user commits (true) or gives up (false).
bool RunComponentGroupMove(TBoard& Board, TGroup& Group, IPCBGraphicalViewInterface& View);

}  // namespace trazelle
