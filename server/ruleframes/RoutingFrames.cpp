// The frames of the routing rules: priority, layers, corner style, via style and fanout
// control.
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "server/ruleframes/RuleFrameExtras.h"

#include <algorithm>
#include <string>

namespace trazelle {

namespace {

namespace pf = platform;

// Builds the pages of five routing rules and enters them into a frame table through
// AddRoutingRuleFrames. Constructors create the controls, LoadFromData fills them from the rule
// and SaveToData writes them back to the same rule. Where a rule holds a choice, the index in the
// list or radio group is the stored number, so the order of the captions is part of the data
// format. Arrays of controls are matched to the rule's fields by position, and load and save have
// to walk them in the same way.
class TRoutingPriorityRule_Frame : public TRuleFrame<TRoutingPriorityRule> {
public:
    TRoutingPriorityRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRoutingPriorityRule* Rule,
                               pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("RoutingPriorityRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddLabel("Label_Priority", 8, 120, "Routing Priority");
        // The spin edit is created directly and not through one of the Add helpers, so its name,
        // parent and exit handler all have to be set here. Without the OnExit line, leaving the
        // control would not call FrameUpdate.
        SpinEdit_Priority = new pf::TSpinEdit(this);
        SpinEdit_Priority->SetName("SpinEdit_Priority");
        SpinEdit_Priority->SetBounds(8, 136, 60, 22);
        SpinEdit_Priority->MinValue = 0;
        SpinEdit_Priority->MaxValue = 100;
        SpinEdit_Priority->SetParent(this);
        SpinEdit_Priority->OnExit = [this](pf::TObject* Sender) { FrameUpdate(Sender); };
    }
    void LoadFromData() override { SpinEdit_Priority->SetValue(Rule()->RoutingPriority); }
    // The edit offers 0 to 100; a typed value outside is kept within.
    void SaveToData() override { Rule()->RoutingPriority = std::clamp(SpinEdit_Priority->Value(), 0, 100); }

    pf::TSpinEdit* SpinEdit_Priority;
};

// One drop-down list of the eleven directions per signal layer, in a scroll box.
class TRoutingLayersRule_Frame : public TRuleFrame<TRoutingLayersRule> {
public:
    TRoutingLayersRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRoutingLayersRule* Rule, pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("RoutingLayersRule_Frame");
        SetBounds(0, 0, 300, 280);
        ScrollBox1 = new pf::TScrollBox(this);
        ScrollBox1->SetName("ScrollBox1");
        ScrollBox1->SetBounds(0, 0, 300, 280);
        ScrollBox1->SetParent(this);
        ScrollBox1->OnExit = [this](pf::TObject* Sender) { FrameUpdate(Sender); };
        for (Integer I = 0; I < 32; ++I) {
            const std::string N = std::to_string(I);
            const std::string Combo = I == 0    ? "ComboBox_TopLayer"
                                      : I == 31 ? "ComboBox_bottomLayer"
                                                : "ComboBox" + N + "_RouteLayer";
            const std::string Label = I == 0 ? "Label_RouteTop" : I == 31 ? "Label_RouteBottom" : "Label_RouteMid" + N;
            const std::string Caption = I == 0 ? "Top" : I == 31 ? "Bottom" : N;
            Labels[I] = AddLabel(Label.c_str(), 8, 4 + I * 24, Caption.c_str());
            // The label and the list are moved into the scroll box, so that they scroll with it
            // and belong to the control whose exit calls FrameUpdate.
            Labels[I]->SetParent(ScrollBox1);
            Lists[I] = AddDropDown(Combo.c_str(), 100, 2 + I * 24, 150, {});
            // Added in number order, because the item's index is what LoadFromData selects and
            // SaveToData stores as the direction.
            for (Integer D = 0; D < RoutingDirectionCount; ++D)
                Lists[I]->Items().Add(std::string(RoutingDirectionName(D)));
            Lists[I]->SetParent(ScrollBox1);
        }
    }
    void LoadFromData() override {
        const TBoard* Board = Rule()->Board;
        for (Integer I = 0; I < 32; ++I) {
            // Set before the layer is looked up, so the directions show even for a rule without a
            // board or for a layer the board does not return. Such a row keeps the caption and
            // state it had.
            Lists[I]->SetItemIndex(Rule()->Directions[static_cast<std::size_t>(I)]);
            // Relies on the 32 signal layers having consecutive numbers from eTopLayer on.
            const TLayerObject* Layer = Board ? Board->GetLayer(eTopLayer + I) : nullptr;
            if (!Layer) continue;
            Labels[I]->SetCaption(Layer->Name);
            // A mid layer outside the layer stack cannot be routed on.
            const bool InStack = I == 0 || I == 31 || Layer->IsInStack();
            // Both outcomes are set explicitly, so a second load enables a row again once its
            // layer is back in the stack. Top and bottom are enabled without asking IsInStack.
            Lists[I]->SetEnabled(InStack);
            Labels[I]->Font().SetColor(InStack ? pf::clWindowText : pf::clGray);
        }
    }
    void SaveToData() override {
        // Goes over all 32 rows, including the disabled ones, so a layer outside the stack takes
        // part in the save as well.
        for (Integer I = 0; I < 32; ++I)
            ReadIndex(Lists[I]->ItemIndex(), RoutingDirectionCount, Rule()->Directions[static_cast<std::size_t>(I)]);
    }

    pf::TScrollBox* ScrollBox1;
    // Lists, Labels and the rule's Directions share one index, the layer's distance from
    // eTopLayer.
    pf::TComboBox* Lists[32];
    pf::TLabel* Labels[32];
};

// Page for the corner style and its setback range. The style's number selects both the entry in
// the list and the picture, so the captions and Pictures must keep the same order.
class TRoutingCornerStyleRule_Frame : public TRuleFrame<TRoutingCornerStyleRule> {
public:
    TRoutingCornerStyleRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRoutingCornerStyleRule* Rule,
                                  pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("RoutingCornerStyleRule_Frame");
        SetBounds(0, 0, 300, 200);
        AddLabel("Label2", 8, 8, "Style");
        ComboBox_CornerStyle = AddDropDown("ComboBox_CornerStyle", 8, 24, 120, {"90 Degrees", "45 Degrees", "Rounded"});
        ComboBox_CornerStyle->OnChange = [this](pf::TObject*) { ComboBox_CornerStyleChange(); };
        Label_CornerMinSetBack = AddLabel("Label_CornerMinSetBack", 8, 56, "Setback");
        Edit_CornerMinSetBack = AddEdit("Edit_CornerMinSetBack", 8, 72, 80);
        Label_CornerMaxSetBack = AddLabel("Label_CornerMaxSetBack", 96, 76, "to");
        Edit_CornerMaxSetBack = AddEdit("Edit_CornerMaxSetBack", 112, 72, 80);
        Pictures[0] = AddPicture("Image_Corner_90", 200, 8);
        Pictures[1] = AddPicture("Image_Corner_45", 200, 8);
        Pictures[2] = AddPicture("Image_Corner_Round", 200, 8);
    }
    void LoadFromData() override {
        ShowLength(*Edit_CornerMinSetBack, Rule()->MinSetBack);
        ShowLength(*Edit_CornerMaxSetBack, Rule()->MaxSetBack);
        ComboBox_CornerStyle->SetItemIndex(Rule()->CornerStyle);
        // Called directly so that the pictures and setbacks match the rule even if selecting the
        // item does not raise OnChange.
        ComboBox_CornerStyleChange();
    }
    void SaveToData() override {
        // The setbacks are stored for every style, also for 90 degrees, where their edits are
        // hidden.
        ReadLength(*Edit_CornerMinSetBack, Rule()->MinSetBack);
        ReadLength(*Edit_CornerMaxSetBack, Rule()->MaxSetBack);
        ReadIndex(ComboBox_CornerStyle->ItemIndex(), 3, Rule()->CornerStyle);
    }
    // The picture of the chosen style; the setbacks only for the styles that have them.
    void ComboBox_CornerStyleChange() {
        const Integer Index = ComboBox_CornerStyle->ItemIndex();
        // With no valid choice, such as -1, the page stays as it is instead of hiding all three
        // pictures.
        if (Index < 0 || Index > 2) return;
        for (Integer I = 0; I < 3; ++I) Pictures[I]->SetVisible(I == Index);
        // The casts give the braced list a single element type; edits and labels have different
        // pointer types, and the loop could not deduce one from them.
        for (pf::TControl* C :
             {static_cast<pf::TControl*>(Edit_CornerMinSetBack), static_cast<pf::TControl*>(Edit_CornerMaxSetBack),
              static_cast<pf::TControl*>(Label_CornerMinSetBack), static_cast<pf::TControl*>(Label_CornerMaxSetBack)})
            C->SetVisible(Index != 0);
    }

    pf::TComboBox* ComboBox_CornerStyle;
    pf::TLabel *Label_CornerMinSetBack, *Label_CornerMaxSetBack;
    pf::TEdit *Edit_CornerMinSetBack, *Edit_CornerMaxSetBack;
    pf::TImage* Pictures[3];
};

// Page with a grid of six lengths: column 0 holds the via diameters and column 1 the hole sizes.
// Field maps a cell to the rule's field, so load and save are the same double loop.
class TRoutingViaStyleRule_Frame : public TRuleFrame<TRoutingViaStyleRule> {
public:
    TRoutingViaStyleRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRoutingViaStyleRule* Rule,
                               pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("RoutingViaStyleRule_Frame");
        SetBounds(0, 0, 300, 200);
        AddLabel("Label_ViaDiameter", 8, 8, "Via Diameter");
        AddLabel("Label_ViaHoleSize", 150, 8, "Via Hole Size");
        static const char* const Captions[3] = {"Minimum", "Maximum", "Preferred"};
        // Must follow the same column and row order as the table in Field, or an edit would show
        // and store another cell's length.
        static const char* const Names[2][3] = {{"Edit_MinViaDiameter", "Edit_MaxViaDiameter", "Edit_ViaDiameter"},
                                                {"Edit_MinViaHoleSize", "Edit_MaxViaHoleSize", "Edit_ViaHoleSize"}};
        for (Integer Col = 0; Col < 2; ++Col)
            for (Integer Row = 0; Row < 3; ++Row) {
                // Numbers the row labels 0 to 5 to keep their names distinct: column 1, row 1
                // gives Label_Via4.
                const std::string Label = "Label_Via" + std::to_string(Col * 3 + Row);
                AddLabel(Label.c_str(), 8 + Col * 142, 28 + Row * 28, Captions[Row]);
                Edits[Col][Row] = AddEdit(Names[Col][Row], 70 + Col * 142, 24 + Row * 28, 70);
            }
        AddPicture("Image_Via", 8, 120);
    }
    // The diameters and holes in the order minimum, maximum, preferred; no order is enforced.
    void LoadFromData() override {
        for (Integer Col = 0; Col < 2; ++Col)
            for (Integer Row = 0; Row < 3; ++Row) ShowLength(*Edits[Col][Row], Field(Col, Row));
    }
    void SaveToData() override {
        for (Integer Col = 0; Col < 2; ++Col)
            for (Integer Row = 0; Row < 3; ++Row) ReadLength(*Edits[Col][Row], Field(Col, Row));
    }

    pf::TEdit* Edits[2][3];

private:
    // Col must be 0 or 1 and Row 0 to 2; neither is checked. Field(1, 2) gives HoleWidth. The
    // table is rebuilt on each call and holds pointers into the rule, so the returned reference
    // stays valid after the table is gone and writing to it changes the rule.
    Coord& Field(Integer Col, Integer Row) const {
        TRoutingViaStyleRule& R = *Rule();
        Coord* Fields[2][3] = {{&R.MinWidth, &R.MaxWidth, &R.Width}, {&R.MinHoleWidth, &R.MaxHoleWidth, &R.HoleWidth}};
        return *Fields[Col][Row];
    }
};

// Page for fanout control with two independent radio groups: the direction is shown and stored for
// every style, not just for "Normal".
class TFanoutControlRule_Frame : public TRuleFrame<TFanoutControlRule> {
public:
    TFanoutControlRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TFanoutControlRule* Rule, pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("FanoutControlRule_Frame");
        SetBounds(0, 0, 300, 200);
        // Makes the frame fill its parent, so the size given to SetBounds is just a starting size.
        SetAlign(pf::TAlign::alClient);
        FanoutStyle_RadioGroup = AddRadioGroup(*this, "FanoutStyle_RadioGroup", " Fanout Style ",
                                               {"Normal", "BGA Pattern", "Via Under SMD"}, 2);
        FanoutStyle_RadioGroup->SetBounds(8, 8, 280, 70);
        FanoutDirection_RadioGroup = AddRadioGroup(*this, "FanoutDirection_RadioGroup", " Normal Style ",
                                                   {"Fan In", "Fan Out", "Both Directions"}, 2);
        FanoutDirection_RadioGroup->SetBounds(8, 90, 280, 70);
    }
    void LoadFromData() override {
        // The stored numbers are used directly as indexes, so reordering the captions would change
        // the meaning of rules already stored.
        FanoutStyle_RadioGroup->SetItemIndex(Rule()->FanoutStyle);
        FanoutDirection_RadioGroup->SetItemIndex(Rule()->FanoutDirection);
    }
    void SaveToData() override {
        ReadIndex(FanoutStyle_RadioGroup->ItemIndex(), 3, Rule()->FanoutStyle);
        ReadIndex(FanoutDirection_RadioGroup->ItemIndex(), 3, Rule()->FanoutDirection);
    }
    pf::TRadioGroup *FanoutStyle_RadioGroup, *FanoutDirection_RadioGroup;
};

}  // namespace

// Each line pairs a page class with a number, and the page's constructor fixes which rule class it
// accepts, so the two have to be changed together.
void AddRoutingRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TRoutingPriorityRule_Frame>(Table, 8);
    AddRuleFrame<TRoutingLayersRule_Frame>(Table, 9);
    AddRuleFrame<TRoutingCornerStyleRule_Frame>(Table, 10);
    AddRuleFrame<TRoutingViaStyleRule_Frame>(Table, 11);
    AddRuleFrame<TFanoutControlRule_Frame>(Table, 49);
}

}  // namespace trazelle
