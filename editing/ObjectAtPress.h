// The edit a left press-and-move on the board view starts. The view hands the press to
// EditObjectAtPress as soon as the pointer leaves the press pixel with the button held; the
// object editor then decides from the object under the press, the selection and the Shift and
// Ctrl keys what the gesture means: select by an area from the press point, break a selected
// track at its middle handle, drag a selected object with the copper of its net attached to it,
// pull a handle of a selected object, move a selected room, move the whole selection, or make
// the object the only selected one and move it. The whole gesture is one process on the
// board: one operation for the robots and one undo step, each changed object in one modify
// bracket (a cancelled move sends modify-cancelled).
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"
#include "services/editing/GraphicalEditServices.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class TGraphicallyEditPrimitive;
class IPCBGraphicalViewInterface;

class TGraphicalObjectEditor {
public:
    // Puts the view's cursor on its pick point (the press) and snaps it.
    TGraphicalObjectEditor(TBoard& ABoard, IPCBGraphicalViewInterface& AView);
    // Decides what the press means and carries it out, inside one process on the board.
    void Run();

    TGraphicallyEditPrimitive* Editor = nullptr;  // of the object under the press, once known
    Coord PressX = 0, PressY = 0;  // the pick point at the press
    Coord SnappedX = 0, SnappedY = 0;  // the press point snapped
    TBoard& Board;
    platform::ComPtr<IPCBGraphicalViewInterface> View;  // held by reference count

private:
    void Decide(TPrimitive* Object);
    void SelectInsideAreaFromPress();
    void SelectAndMove(TPrimitive& Object);
    void EditHandle(TPrimitive& Object);
    void MoveRoom(TPrimitive& Object);
    // Hides the object and repaints, runs the edit, validates it and shows it again.
    template <class TEdit>
    void WhileHidden(TPrimitive& Object, TEdit&& Edit);
    void Repaint(TPrimitive& Object);
};

// Creates the object editor for the view's press, runs it and frees it.
void EditObjectAtPress(TBoard& Board, IPCBGraphicalViewInterface* View);

// What the board view asks of the editor on a left drag and on Shift+Ctrl with a click on a
// track: the edit above, and the break at the view's pick point.
class TObjectAtPressServices : public TGraphicalEditServices {
public:
    bool RunObjectEditor(TBoard& Board, IPCBGraphicalViewInterface* View) override;
    void BreakPrimitive(IPCBGraphicalViewInterface* View, TBoard& Board, TPrimitive& Track) override;
};

// Installs the services above for the board view (the editing unit's start) and takes them
// away again.
void InstallObjectAtPress();
void ResetObjectAtPress();

}  // namespace trazelle
