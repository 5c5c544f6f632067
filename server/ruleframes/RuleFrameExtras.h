// Controls some rule frames add beside the edits, lists, labels and check boxes of the frame
// base: radio groups and spin edits, each a named child of the frame.
#pragma once

#include "platform/gui/StdCtrlsCom.h"
#include "server/ruleframes/RuleFrame.h"

#include <initializer_list>

namespace trazelle {

// A radio group with its items (two columns when asked); its exit runs the frame's update.
inline platform::TRadioGroup* AddRadioGroup(TRuleFrameBase& Frame, const char* Name, const char* Caption,
                                            std::initializer_list<const char*> Items, Integer Columns = 1) {
    auto* G = new platform::TRadioGroup(&Frame);
    G->SetName(Name);
    G->SetCaption(Caption);
    G->SetParent(&Frame);
    for (const char* Item : Items) G->Items().Add(Item);
    G->SetColumns(Columns);
    G->OnExit = [&Frame](platform::TObject* Sender) { Frame.FrameUpdate(Sender); };
    return G;
}

// The index of a list or group as a byte value of 0 .. Count - 1; the value stays when no item
// is chosen.
inline void ReadIndex(Integer Index, Integer Count, Byte& Value) {
    if (Index >= 0 && Index < Count) Value = static_cast<Byte>(Index);
}

}  // namespace trazelle
