// The frames of the test-point style and usage rules.
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "server/ruleframes/RuleFrameExtras.h"

#include <array>
#include <string>

namespace trazelle {

namespace {

namespace pf = platform;

// The side boxes in the order Top, Bottom, Thru-Hole Top, Thru-Hole Bottom with their flags.
struct TSideBox {
    // Name is the component name of the check box and Caption its text, where "&" marks the access
    // key.
    const char* Name;
    const char* Caption;
    // One bit of the rule's Sides mask, which also selects the group of styles the box stands for.
    Byte Flag;
};
// The position in this table is the box number used throughout the frame: SideBox[I] is built from
// row I, and InGroup and SaveToData look its flag up here. A reordered row moves its box on the
// frame as well.
constexpr TSideBox SideBoxes[4] = {
    {"CheckBox_AllowTop", "&Top", tpSideTop},
    {"CheckBox_AllowBottom", "&Bottom", tpSideBottom},
    {"CheckBox_AllowThruHoleTop", "Thru-&Hole Top", tpSideThruHoleTop},
    {"CheckBox_AllowThruHoleBottom", "Thru-&Hole Bottom", tpSideThruHoleBottom},
};

// TestPointSideStyles gives a mask with one bit per style; shifting by Style brings that style's
// bit to the bottom. A mask of binary 0101, for example, holds styles 0 and 2 but not 1.
bool InGroup(Integer Box, Byte Style) { return (TestPointSideStyles(SideBoxes[Box].Flag) >> Style) & 1u; }

// Edits sizes, grid, allowed styles and their order. The style list is the master: its ticks
// decide how the four side boxes look, and a click on a side box is turned into ticks in the list.
// ItemStyle runs parallel to the list rows, so code that reorders rows must reorder both.
class TTestpointStyleRule_Frame : public TRuleFrame<TTestPointStyleRule> {
public:
    TTestpointStyleRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TTestPointStyleRule* Rule,
                              pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("TestpointStyleRule_Frame");
        SetBounds(0, 0, 520, 300);
        TPUnderCompCheckBox = AddCheckBox("TPUnderCompCheckBox", 8, 8, "Allow testpoint &under component");
        AddLabel("Label_TPMin", 80, 32, "Min");
        AddLabel("Label_TPMax", 150, 32, "Max");
        AddLabel("Label_TPPrefered", 220, 32, "Preferred");
        AddLabel("Label_TPSize", 8, 52, "Size");
        AddLabel("Label_TPHoleSize", 8, 80, "Hole Size");
        // Rows are size and hole size, columns are minimum, maximum and preferred. The value
        // tables in LoadFromData and SaveToData use the same layout, so the three must change
        // together.
        static const char* const Names[2][3] = {
            {"Edit_TPMinSize", "Edit_TPMaxSize", "Edit_TPPreferedSize"},
            {"Edit_TPMinHoleSize", "Edit_TPMaxHoleSize", "Edit_TPPreferedHoleSize"}};
        // Each column is 70 wide and each row 28 high: row 1, column 2 lands at 220, 76, below the
        // "Preferred" label.
        for (Integer Row = 0; Row < 2; ++Row)
            for (Integer Col = 0; Col < 3; ++Col)
                Sizes[Row][Col] = AddEdit(Names[Row][Col], 80 + Col * 70, 48 + Row * 28, 64);
        for (Integer Row = 0; Row < 2; ++Row) {
            Sizes[Row][2]->Hint = "Preferred size is used for automatic generation of testpoints";
            Sizes[Row][2]->ShowHint = true;
        }
        AddLabel("Label_TPGridSize", 8, 112, "Grid Size");
        AddLabel("Label_TPGrid", 150, 112, "Testpoint grid size");
        Edit_TPGridSize = AddEdit("Edit_TPGridSize", 80, 108, 64);

        AddLabel("Label_TPStyles", 300, 8, "Allowed Side and Order");
        TestPointStyles_CheckListBox = new pf::TCheckListBox(this);
        TestPointStyles_CheckListBox->SetName("TestPointStyles_CheckListBox");
        TestPointStyles_CheckListBox->SetBounds(300, 24, 210, 170);
        TestPointStyles_CheckListBox->SetParent(this);
        TestPointStyles_CheckListBox->OnClickCheck = [this](pf::TObject*) { TestPointStyles_CheckListBoxClickCheck(); };
        TestPointStyles_CheckListBox->OnKeyDown = [this](pf::TObject*, std::uint16_t& Key, pf::TShiftState Shift) {
            ListKeyDown(Key, Shift);
        };
        // The tick and move handlers of the list do not call FrameUpdate themselves; edits made in
        // the list are reported when it is left.
        TestPointStyles_CheckListBox->OnExit = [this](pf::TObject* Sender) { FrameUpdate(Sender); };
        // Two boxes to a row: I = 3 gives left 300 + 105 = 405 and top 200 + 22 = 222.
        for (Integer I = 0; I < 4; ++I) {
            SideBox[I] = AddCheckBox(SideBoxes[I].Name, 300 + (I % 2) * 105, 200 + (I / 2) * 22, SideBoxes[I].Caption);
            // Grey stands for a group of which only some styles are ticked.
            SideBox[I]->AllowGrayed = true;
            SideBox[I]->OnClick = [this, I](pf::TObject*) { SideBoxClick(I); };
        }
        TPStyleListBox_PopupMenu = new pf::TPopupMenu(this);
        TPStyleListBox_PopupMenu->SetName("TPStyleListBox_PopupMenu");
        // Click may be empty. The test keeps an empty function from being wrapped in a handler,
        // where calling it would throw.
        const auto Item = [this](const char* Caption, std::function<void()> Click) {
            auto* M = new pf::TMenuItem(TPStyleListBox_PopupMenu);
            M->Caption = Caption;
            if (Click) M->OnClick = [Click](pf::TObject*) { Click(); };
            TPStyleListBox_PopupMenu->Items()->Add(M);
        };
        // The key names in these captions are plain text; Shift with an arrow is handled by
        // ListKeyDown.
        Item("&Up            Shift + Up", [this] { ItemUp_ButtonClick(); });
        Item("&Down        Shift + Down", [this] { ItemDown_ButtonClick(); });
        Item("-", nullptr);
        Item("&Toggle      Space", [this] { ToggleItem(); });
        TestPointStyles_CheckListBox->SetPopupMenu(TPStyleListBox_PopupMenu);
    }

    // The side boxes are not loaded from the rule's Sides but worked out from the ticks once the
    // list is full.
    void LoadFromData() override {
        const TTestPointStyleRule& R = *Rule();
        TPUnderCompCheckBox->SetChecked(R.UnderComponent != 0);
        const Coord Values[2][3] = {{R.MinSize, R.MaxSize, R.PreferredSize},
                                    {R.MinHoleSize, R.MaxHoleSize, R.PreferredHoleSize}};
        for (Integer Row = 0; Row < 2; ++Row)
            for (Integer Col = 0; Col < 3; ++Col) ShowLength(*Sizes[Row][Col], Values[Row][Col]);
        ShowLength(*Edit_TPGridSize, R.Grid);
        pf::TCheckListBox& List = *TestPointStyles_CheckListBox;
        // The rows are appended below, so a second load without this would double the list.
        List.Items().Clear();
        for (Integer P = 0; P < TestPointStyleCount; ++P) {
            // Order maps a position to a style. With Order[0] = 3, style 3 gets the top row and
            // ItemStyle[0] becomes 3.
            const Byte Style = R.Order[static_cast<std::size_t>(P)];
            ItemStyle[static_cast<std::size_t>(P)] = Style;
            List.Items().Add(std::string(TestPointStyleName(Style)));
            List.SetChecked(P, R.IsStyleAllowed(Style));
        }
        // Must follow the loop, since it reads the tick of every row.
        TestPointStyles_CheckListBoxClickCheck();
    }

    void SaveToData() override {
        TTestPointStyleRule& R = *Rule();
        R.UnderComponent = TPUnderCompCheckBox->Checked() ? 1 : 0;
        // Pointers to the rule's fields, so that ReadLength can write each value straight into its
        // place.
        Coord* Fields[2][3] = {{&R.MinSize, &R.MaxSize, &R.PreferredSize},
                               {&R.MinHoleSize, &R.MaxHoleSize, &R.PreferredHoleSize}};
        for (Integer Row = 0; Row < 2; ++Row)
            for (Integer Col = 0; Col < 3; ++Col) ReadLength(*Sizes[Row][Col], *Fields[Row][Col]);
        ReadLength(*Edit_TPGridSize, R.Grid);
        // The mask is rebuilt from nothing, one flag at a time. A grey box does not count as
        // checked and adds no flag; the styles ticked in its group are still stored one by one
        // below.
        R.SetAllowedSides(0);
        for (Integer I = 0; I < 4; ++I)
            if (SideBox[I]->Checked()) R.SetAllowedSides(R.Sides | SideBoxes[I].Flag);
        const pf::TCheckListBox& List = *TestPointStyles_CheckListBox;
        // The bound on Count keeps a list that was never filled from overwriting the rule's
        // styles.
        for (Integer P = 0; P < TestPointStyleCount && P < List.Count(); ++P) {
            const Byte Style = ItemStyle[static_cast<std::size_t>(P)];
            R.SetStyleAllowed(Style, List.Checked(P));
            // Positions are written from the top down, so the styles of the rows above have been
            // placed before row P is.
            R.SetStylePosition(Style, P);
        }
    }

    // Each side box shows its group: ticked when all its styles are ticked, grey when some are.
    void TestPointStyles_CheckListBoxClickCheck() {
        // SideBoxClick changes several ticks in a row and calls this itself when it has finished.
        if (UpdatingFromSide) return;
        // Setting a box's state can raise its click. With the flag up SideBoxClick ignores that;
        // otherwise a box turning grey would clear the ticks it is meant to show.
        UpdatingFromList = true;
        for (Integer I = 0; I < 4; ++I) {
            Integer In = 0, Ticked = 0;
            for (Integer P = 0; P < TestPointStyleCount; ++P) {
                if (!InGroup(I, ItemStyle[static_cast<std::size_t>(P)])) continue;
                ++In;
                if (TestPointStyles_CheckListBox->Checked(P)) ++Ticked;
            }
            // Zero is tested first, so a group without styles shows unticked although Ticked
            // equals In. With In = 3, a Ticked of 2 gives grey and 3 gives a tick.
            SideBox[I]->SetState(Ticked == 0    ? pf::TCheckBoxState::cbUnchecked
                                 : Ticked == In ? pf::TCheckBoxState::cbChecked
                                                : pf::TCheckBoxState::cbGrayed);
        }
        UpdatingFromList = false;
    }

    // A side box ticks or clears every style of its group; then the boxes show their groups
    // again (a click that left a box grey clears it).
    void SideBoxClick(Integer Box) {
        if (UpdatingFromList || UpdatingFromSide) return;
        UpdatingFromSide = true;
        const bool On = SideBox[Box]->Checked();
        for (Integer P = 0; P < TestPointStyleCount; ++P)
            if (InGroup(Box, ItemStyle[static_cast<std::size_t>(P)])) TestPointStyles_CheckListBox->SetChecked(P, On);
        // Has to be lowered before the next call, which would otherwise return at once and leave
        // the boxes stale.
        UpdatingFromSide = false;
        TestPointStyles_CheckListBoxClickCheck();
    }

    void ItemUp_ButtonClick() { MoveSelected(-1); }
    void ItemDown_ButtonClick() { MoveSelected(1); }
    void ToggleItem() {
        const Integer I = TestPointStyles_CheckListBox->ItemIndex();
        // The index is negative when no row is selected.
        if (I < 0 || I >= TestPointStyles_CheckListBox->Count()) return;
        TestPointStyles_CheckListBox->SetChecked(I, !TestPointStyles_CheckListBox->Checked(I));
        TestPointStyles_CheckListBoxClickCheck();
    }
    // Shift with the up or down arrow moves the selected style; the key is consumed.
    void ListKeyDown(std::uint16_t& Key, pf::TShiftState Shift) {
        // Arrows without Shift pass through and move the selection as usual.
        if (!(Shift & pf::ssShift) || (Key != pf::VK_UP && Key != pf::VK_DOWN)) return;
        MoveSelected(Key == pf::VK_UP ? -1 : 1);
        Key = 0;
    }

    pf::TCheckBox* TPUnderCompCheckBox;
    pf::TEdit* Sizes[2][3];
    pf::TEdit* Edit_TPGridSize;
    pf::TCheckListBox* TestPointStyles_CheckListBox;
    pf::TCheckBox* SideBox[4];
    pf::TPopupMenu* TPStyleListBox_PopupMenu;
    // The style shown in each list row; the row's text alone does not lead back to the style.
    std::array<Byte, TestPointStyleCount> ItemStyle{};

private:
    // Swaps the selected item with its neighbour (nothing at the ends).
    void MoveSelected(Integer Step) {
        pf::TCheckListBox& List = *TestPointStyles_CheckListBox;
        const Integer I = List.ItemIndex(), J = I + Step;
        if (I < 0 || J < 0 || I >= List.Count() || J >= List.Count()) return;
        // Texts and states of both rows are copied before the first write, since each Put
        // overwrites one of them.
        const std::string TextI = List.Items().Strings(I), TextJ = List.Items().Strings(J);
        const pf::TCheckBoxState StateI = List.State(I), StateJ = List.State(J);
        List.Items().Put(I, TextJ);
        List.Items().Put(J, TextI);
        List.SetState(I, StateJ);
        List.SetState(J, StateI);
        // Each style keeps its own tick through the swap, so the side boxes need no refresh.
        std::swap(ItemStyle[static_cast<std::size_t>(I)], ItemStyle[static_cast<std::size_t>(J)]);
        // The selection follows the moved style, so repeated moves carry the same one along.
        List.SetItemIndex(J);
    }
    // Guards against the list and the side boxes answering each other's changes; at most one is
    // set at a time.
    bool UpdatingFromList = false, UpdatingFromSide = false;
};

class TTestPointUsageRule_Frame : public TRuleFrame<TTestPointUsage> {
public:
    TTestPointUsageRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TTestPointUsage* Rule, pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("TestPointUsageRule_Frame");
        SetBounds(0, 0, 246, 197);
        // The position of a caption is the value stored in Valid: 0 required, 1 invalid, 2 don't
        // care.
        TPValidRadioGroup =
            AddRadioGroup(*this, "TPValidRadioGroup", " &Testpoint ", {"&Required", "&Invalid", "&Don't care"});
        TPValidRadioGroup->SetBounds(8, 8, 200, 90);
        CheckBox_AllowMultiple = AddCheckBox("CheckBox_AllowMultiple", 8, 110, "Allow multiple testpoints on same net");
    }
    void LoadFromData() override {
        TPValidRadioGroup->SetItemIndex(Rule()->Valid);
        CheckBox_AllowMultiple->SetChecked(Rule()->AllowMultiple != 0);
    }
    void SaveToData() override {
        // The 3 is the number of choices in the radio group and has to grow with it.
        ReadIndex(TPValidRadioGroup->ItemIndex(), 3, Rule()->Valid);
        Rule()->AllowMultiple = CheckBox_AllowMultiple->Checked() ? 1 : 0;
    }

    pf::TRadioGroup* TPValidRadioGroup;
    pf::TCheckBox* CheckBox_AllowMultiple;
};

}  // namespace

// The frame classes are local to this source, so the rest of the program gets at them through the
// table filled here.
void AddTestPointRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TTestpointStyleRule_Frame>(Table, 43);
    AddRuleFrame<TTestPointUsageRule_Frame>(Table, 44);
}

}  // namespace trazelle
