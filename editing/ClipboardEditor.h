// The clipboard's editor in the editor table (object kind 78): it lets the user place the
// clipboard's content during an interactive paste. A clipboard of up to 499 counted objects
// follows the cursor exactly, with the keys of the location process (turn, mirror, flip); a
// larger one is stood for by a rectangle of its extent, and what the user did to the
// rectangle is applied to every copy at the commit.
//
// The clipboard's copies lie on no board, so no board event is sent for them.
#pragma once

#include "editing/KindEditors.h"

namespace trazelle {

class TClipBoard;
class TGroup;

class TGraphicallyEditClipboard : public TGraphicallyEditGroup {
public:
    // True when the user committed; the content then lies where it was dropped.
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    virtual bool MoveExactly(TClipBoard& Clipboard, IPCBGraphicalViewInterface& View);
};

// True when a component is among the group's direct children.
bool GroupContainsComponent(const TGroup& Group);

}  // namespace trazelle
