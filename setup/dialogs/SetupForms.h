// Small builders shared by the board setup dialogs: named controls placed on a parent with
// their captions, the OK and Cancel pair, and the colour helpers of the grids.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class TPopupMenu;
class TMenuItem;
}  // namespace platform

namespace trazelle {

platform::TLabel* AddLabel(platform::TWinControl* Parent, const std::string& Name, const std::string& Caption,
                           Integer X, Integer Y, Integer W = 120);
platform::TEdit* AddEdit(platform::TWinControl* Parent, const std::string& Name, Integer X, Integer Y, Integer W = 140);
platform::TButton* AddButton(platform::TWinControl* Parent, const std::string& Name, const std::string& Caption,
                             Integer X, Integer Y, Integer W = 90, Integer H = 25);
platform::TCheckBox* AddCheckBox(platform::TWinControl* Parent, const std::string& Name, const std::string& Caption,
                                 Integer X, Integer Y, Integer W = 160);
// A drop-down list (DropList) or an editable combo box with the given items.
platform::TComboBox* AddComboBox(platform::TWinControl* Parent, const std::string& Name, Integer X, Integer Y,
                                 Integer W, const std::vector<std::string>& Items, bool DropList);
platform::TGroupBox* AddGroupBox(platform::TWinControl* Parent, const std::string& Name, const std::string& Caption,
                                 Integer X, Integer Y, Integer W, Integer H);
// A sorted list box with several rows selectable at once (the member and non-member lists).
platform::TListBox* AddMemberList(platform::TWinControl* Parent, const std::string& Name, Integer X, Integer Y,
                                  Integer W, Integer H);
// "OK" (default, modal result OK) and "Cancel" at the bottom right of the form.
void AddOkCancel(platform::TForm* Form, const std::string& OkName, const std::string& CancelName,
                 platform::TButton** Ok = nullptr, platform::TButton** Cancel = nullptr);
// A popup menu item; Caption "-" is a separator.
platform::TMenuItem* AddMenuItem(platform::TPopupMenu* Menu, const std::string& Name, const std::string& Caption,
                                 std::function<void()> Action);
// Pops the menu up at the screen position of the control's top-left corner.
void PopupAtControl(platform::TPopupMenu* Menu, platform::TControl* Control);

// Each channel moved by Amount, kept within 0..255.
platform::COLORREF DarkenRGB(platform::COLORREF Color, Integer Amount);
platform::COLORREF LightenRGB(platform::COLORREF Color, Integer Amount);

}  // namespace trazelle
