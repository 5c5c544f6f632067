// The frames of the component clearance rule and the room definition rule.
#include "editing/ChooseLocation.h"
#include "editing/RoomEditor.h"
#include "model/board/Boardobj.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Forms.h"
#include "rules/RuleKinds.h"
#include "server/api/PcbApi.h"
#include "server/ruleframes/RuleFrame.h"

#include <array>

namespace trazelle {

namespace {

// Edits the gap and the check mode of a component clearance rule and explains the chosen mode in a
// label below. An item's index is the stored mode byte, and it also selects the explanation, so
// the items and the texts must keep one order.
class TComponentClearanceRule_Frame : public TRuleFrame<TComponentClearanceConstraint> {
public:
    TComponentClearanceRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TComponentClearanceConstraint* Rule,
                                  platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ComponentClearanceRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddLabel("Gap_Label", 8, 8, "&Gap");
        ComponentClearanceGap_Edit = AddEdit("ComponentClearanceGap_Edit", 8, 24, 100);
        AddLabel("CheckMode_Label", 8, 56, "&Check Mode");
        // A change of mode is stored when the gap edit is left or the frame goes.
        CollisionCheckMode_ComboBox = AddDropDown("CollisionCheckMode_ComboBox", 8, 72, 150,
                                                  {"Quick Check", "Mutli Layer Check", "Full Check", ""}, false);
        // This refreshes the explanation only; the rule itself is not written here.
        CollisionCheckMode_ComboBox->OnChange = [this](platform::TObject*) { CollisionCheckMode_ComboBoxChange(); };
        ComponentCollisionCheckMode_Label = AddLabel("ComponentCollisionCheckMode_Label", 8, 104, "");
        ComponentCollisionCheckMode_Label->WordWrap = true;
        // Automatic sizing goes off before the bounds are set, so the label keeps its 241 by 87
        // area and wraps the longer texts inside it.
        ComponentCollisionCheckMode_Label->SetAutoSize(false);
        ComponentCollisionCheckMode_Label->SetBounds(8, 104, 241, 87);
    }

    void LoadFromData() override {
        CollisionCheckMode_ComboBox->SetItemIndex(Rule()->CollisionCheckMode);
        ShowLength(*ComponentClearanceGap_Edit, Rule()->Gap);
        // Called directly, so the explanation fits the loaded mode without depending on
        // SetItemIndex raising OnChange.
        CollisionCheckMode_ComboBoxChange();
    }
    void SaveToData() override {
        // No item chosen (a stored mode beyond the list) keeps the mode.
        const Integer Index = CollisionCheckMode_ComboBox->ItemIndex();
        // The blank fourth item counts as a choice and stores 3.
        if (Index >= 0) Rule()->CollisionCheckMode = static_cast<Byte>(Index);
        ReadLength(*ComponentClearanceGap_Edit, Rule()->Gap);
    }

    void CollisionCheckMode_ComboBoxChange() {
        static constexpr std::array<const char*, 3> Explanations = {
            "Quick Check - uses the bounding rectangle (smallest rectangle that encloses all the component "
            "primitives).",
            "Multi Layer Check - uses the component bounding rectangle, also considers through-hole pads on the bottom "
            "layer. Use this to place bottom layer surface mount components under top layer through-hole components.",
            "Full Check - uses the exact shape defined by the component primitives. Full check is used only in batch "
            "DRC mode.",
        };
        const Integer Index = CollisionCheckMode_ComboBox->ItemIndex();
        // There are four items but three texts: 0 to 2 pick one, while the blank item (3) and no
        // selection (-1) clear the label.
        ComponentCollisionCheckMode_Label->SetCaption(
            Index >= 0 && Index < static_cast<Integer>(Explanations.size()) ? Explanations[std::size_t(Index)] : "");
    }

    platform::TEdit* ComponentClearanceGap_Edit;
    platform::TComboBox* CollisionCheckMode_ComboBox;
    platform::TLabel* ComponentCollisionCheckMode_Label;
};

// The room's lock, layer and style; its bounding rectangle (relative to the board origin) is
// shown read-only. The outline itself is drawn on the board, not typed here.
class TConfinementRule_Frame : public TRuleFrame<TConfinementConstraint> {
public:
    TConfinementRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TConfinementConstraint* Rule,
                           platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ConfinementRule_Frame");
        SetBounds(0, 0, 257, 230);
        CheckBox_RoomLocked = AddCheckBox("CheckBox_RoomLocked", 8, 8, "Room &Locked");
        // A click on the lock only switches the Define button; the rule gets the lock in
        // SaveToData.
        CheckBox_RoomLocked->OnClick = [this](platform::TObject*) { ApplyLock(); };
        Button_DefineRegion = new platform::TButton(this);
        Button_DefineRegion->SetName("Button_DefineRegion");
        Button_DefineRegion->SetCaption("Define...");
        Button_DefineRegion->SetBounds(168, 8, 75, 25);
        // Disabled until LoadFromData has read the room's lock and ApplyLock has run.
        Button_DefineRegion->SetEnabled(false);
        Button_DefineRegion->SetParent(this);
        Button_DefineRegion->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
        Button_DefineRegion->OnClick = [this](platform::TObject*) { DefineRegion(); };
        const std::array<const char*, 4> Corners = {"X1", "Y1", "X2", "Y2"};
        const std::array<const char*, 4> Labels = {"x1:", "y1:", "x2:", "y2:"};
        for (std::size_t I = 0; I < Corners.size(); ++I) {
            // A grid of two columns and two rows, I % 2 giving the column and I / 2 the row. For I
            // = 3, the "Y2" edit's cell, Left is 8 + 120 = 128 and Top is 44 + 28 = 72.
            const Integer Left = 8 + Integer(I % 2) * 120, Top = 44 + Integer(I / 2) * 28;
            AddLabel(("Label_Region" + std::string(Corners[I])).c_str(), Left, Top + 3, Labels[I]);
            Edit_Region[I] = AddEdit(("Edit_Region" + std::string(Corners[I])).c_str(), Left + 24, Top, 90);
            Edit_Region[I]->ReadOnly = true;
        }
        ComboBox_RoomLayer = AddDropDown("ComboBox_RoomLayer", 8, 108, 150, {"Top Layer", "Bottom Layer"});
        ComboBox_ConfineStyle =
            AddDropDown("ComboBox_ConfineStyle", 8, 140, 150, {"Keep Objects Inside", "Keep Objects Outside"});
    }

    void LoadFromData() override {
        TConfinementConstraint& R = *Rule();
        // The box shows the opposite of GetMoveable, and SaveToData inverts it again; the two
        // negations must stay paired.
        CheckBox_RoomLocked->SetChecked(!R.GetMoveable());
        ShowRegion();
        // Item 1 stands for eBottomLayer; a room on any other layer shows as item 0.
        ComboBox_RoomLayer->SetItemIndex(R.Layer == eBottomLayer ? 1 : 0);
        ComboBox_ConfineStyle->SetItemIndex(R.ConfinementStyle == cfKeepOutside ? 1 : 0);
        ApplyLock();
    }
    // The style, the layer and the lock; the outline is left as it is.
    void SaveToData() override {
        TConfinementConstraint& R = *Rule();
        // With no selection the style is kept. The layer below has no such test: any index but 1
        // writes eTopLayer.
        if (const Integer Style = ComboBox_ConfineStyle->ItemIndex(); Style >= 0)
            R.ConfinementStyle = Style == 1 ? cfKeepOutside : cfKeepInside;
        R.SetRoomLayer(ComboBox_RoomLayer->ItemIndex() == 1 ? eBottomLayer : eTopLayer);
        R.SetMoveable(!CheckBox_RoomLocked->Checked());
    }

    // Reads the check box and not the rule, so LoadFromData must set the box before calling this.
    void ApplyLock() { Button_DefineRegion->SetEnabled(!CheckBox_RoomLocked->Checked()); }

    // The bounding rectangle relative to the board's origin.
    void ShowRegion() {
        TConfinementConstraint& R = *Rule();
        Coord X1, Y1, X2, Y2;
        R.GetBoundingRect(X1, Y1, X2, Y2);
        // Without a board the origin counts as 0 and the coordinates are shown as they are. With
        // OriginX at 1000, a rectangle from 1500 to 4000 shows as 500 to 3000.
        const Coord OX = R.Board ? R.Board->OriginX : 0, OY = R.Board ? R.Board->OriginY : 0;
        // The order x1, y1, x2, y2 must match Corners in the constructor, since both index
        // Edit_Region.
        const std::array<Coord, 4> Values = {X1 - OX, Y1 - OY, X2 - OX, Y2 - OY};
        for (std::size_t I = 0; I < Values.size(); ++I) ShowLength(*Edit_Region[I], Values[I]);
    }

    // The outline drawn anew on the board in the current view of the room's board, the form
    // moved off the screen meanwhile; nothing without such a view.
    void DefineRegion() {
        TConfinementConstraint& R = *Rule();
        IPCBGraphicalViewInterface* View = api::CurrentBoardView();
        // View is tested before it is passed to BoardOfView, and R.Board before the comparison, so
        // two null boards can never count as a match.
        if (!View || !R.Board || BoardOfView(View) != R.Board) return;
        platform::TCustomForm* Form = ParentForm();
        const Integer Top = Form ? Form->Top() : 0;
        // One past the screen height puts the form's top edge below the visible area while the
        // form stays open. Its old Top has to be read before this.
        if (Form) Form->SetTop(platform::Screen().Height() + 1);
        {
            // Brings the form back on every way out of the block, an exception from
            // DefineRoomOutline included. The inner braces end its scope here, so the form is back
            // on screen before the region is shown and the focus is set.
            auto PutBack = platform::ScopeExit([&] {
                if (Form) Form->SetTop(Top);
            });
            DefineRoomOutline(R, View);
        }
        // The outline may have changed, so the four read-only edits are filled again from the
        // rule.
        ShowRegion();
        // With the focus back on the button, leaving it raises OnExit and so runs FrameUpdate
        // after the new outline.
        if (Button_DefineRegion->CanFocus()) Button_DefineRegion->SetFocus();
    }

    platform::TCheckBox* CheckBox_RoomLocked;
    platform::TButton* Button_DefineRegion;
    std::array<platform::TEdit*, 4> Edit_Region{};
    platform::TComboBox* ComboBox_RoomLayer;
    platform::TComboBox* ComboBox_ConfineStyle;
};

}  // namespace

// Registers the two frame classes above, which are not visible outside this unit.
void AddComponentRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TConfinementRule_Frame>(Table, 22);
    AddRuleFrame<TComponentClearanceRule_Frame>(Table, 24);
}

}  // namespace trazelle
