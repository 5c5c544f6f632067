// Small makers of the panels' controls: a named menu item or button whose click runs an action.
#pragma once

#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include <functional>
#include <utility>

namespace trazelle::panel_controls {

// A menu item owned by Owner, appended to Parent.
inline platform::TMenuItem* AddMenuItem(platform::TMenuItem* Parent, platform::TComponent* Owner, const char* Name,
                                        const char* Caption, std::function<void()> Action = {}) {
    auto* Item = new platform::TMenuItem(Owner);
    Item->SetName(Name);
    Item->Caption = Caption;
    if (Action) Item->OnClick = [Action = std::move(Action)](platform::TObject*) { Action(); };
    Parent->Add(Item);
    return Item;
}

// A button owned by and placed on Parent.
inline platform::TButton* MakeButton(platform::TWinControl* Parent, const char* Name, const char* Caption,
                                     std::function<void()> Action = {}) {
    auto* B = new platform::TButton(Parent);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->SetParent(Parent);
    if (Action) B->OnClick = [Action = std::move(Action)](platform::TObject*) { Action(); };
    return B;
}

}  // namespace trazelle::panel_controls
