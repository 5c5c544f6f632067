// The columns editor of the list panel: which attribute columns are shown, in which order, and
// whether each is shown automatically, always or never. It edits a working copy of the panel's
// column set and writes it back only when the user confirms with OK.
//
// The attribute list offers the attributes of the ticked kind groups (fifteen groups, such as
// "Track Attributes"), or all 195 when "Show All Attributes" is ticked; a display mode set
// there shows or hides the column in the working set at once. The visible-columns list holds
// the working set's order, changed by "Up", "Down" and by dragging rows.
//
//     if (RunColumnsEditor(Frame->ColumnSet(), Frame->GetKindsPresent())) ...   // confirmed
#pragma once

#include "panels/PCBView_Explorer.h"
#include "platform/gui/Forms.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TCheckBox;
class TMenuItem;
class TPopupMenu;
class TTreeList;
}  // namespace platform

namespace trazelle {

class TColumnsEditor_Form : public platform::TForm {
public:
    static constexpr const char* EmptyError = "At least one column must be visible.";
    static constexpr int KindGroupCount = 15;

    TColumnsEditor_Form(platform::TComponent* AOwner, const TExploreKindSet& AKinds);

    // Copies the column set into the working set, ticks the kind groups and fills both lists.
    void Load(const TAttributeColumnSet& Columns);
    TAttributeColumnSet& Working() { return FWorking; }

    bool IsAttributeListed(Integer Id) const;
    void FillAttributeList();
    void FillColumnList();
    void UpdateMenuState();
    // The group's attributes: the union of the attribute sets of its kinds.
    const ExploreAttributeSet& GroupAttributes(int Group) const { return FGroupSets[std::size_t(Group)]; }
    bool GroupPresent(int Group) const;

    // ---- commands
    void PrimitiveMenuItemHandler(int Group);
    void MenuItem_ShowAllClick();
    void MenuItem_ShowUsedClick();
    void MenuItem_HideAllClick();
    void CheckBox_ShowAllAttributesClick();
    // The display mode of every selected or focused attribute row becomes Mode.
    void SetDisplayModeOfChosenRows(Byte Mode);
    void Button_MoveUpClick();
    void Button_MoveDownClick();
    // Moves the dragged row of the visible-columns list onto the row Target.
    void DropColumnRow(Integer Dragged, Integer Target);
    void Button_SetDefaultsClick();
    bool CloseQuery() override;

    platform::TTreeList& TreeList_Attributes() const { return *FAttributes; }
    platform::TTreeList& TreeList_Columns() const { return *FColumns; }
    platform::TButton& Button_MoveUp() const { return *FUp; }
    platform::TButton& Button_MoveDown() const { return *FDown; }
    platform::TCheckBox& CheckBox_ShowAll() const { return *FShowAll; }
    platform::TMenuItem& KindItem(int Group) const { return *FKindItems[std::size_t(Group)]; }
    platform::TMenuItem& MenuItem_ShowAll() const { return *FMenuShowAll; }
    platform::TMenuItem& MenuItem_ShowUsed() const { return *FMenuShowUsed; }
    platform::TMenuItem& MenuItem_HideAll() const { return *FMenuHideAll; }
    platform::TMenuItem& MenuItem_Advanced() const { return *FMenuAdvanced; }

private:
    void TickGroups(bool All, bool PresentOnly);
    void UpdateButtons();
    void RebuildVisibleFromList();
    void ShowAttributeOfFocusedColumn();

    TExploreKindSet FKinds;
    TAttributeColumnSet FWorking;
    std::array<ExploreAttributeSet, KindGroupCount> FGroupSets;
    std::array<std::vector<TObjectKind>, KindGroupCount> FGroupKinds;
    bool FUpdatingCheckBox = false;

    platform::TTreeList* FAttributes;  // the controls are owned by the form
    platform::TTreeList* FColumns;
    platform::TButton* FUp;
    platform::TButton* FDown;
    platform::TCheckBox* FShowAll;
    platform::TPopupMenu* FPopup;
    std::array<platform::TMenuItem*, KindGroupCount> FKindItems{};
    platform::TMenuItem* FMenuShowAll;
    platform::TMenuItem* FMenuShowUsed;
    platform::TMenuItem* FMenuHideAll;
    platform::TMenuItem* FMenuAdvanced;
};

// True when the user confirmed; Columns is then the edited set. Kinds: the kinds listed.
bool RunColumnsEditor(TAttributeColumnSet& Columns, const TExploreKindSet& Kinds);

}  // namespace trazelle
