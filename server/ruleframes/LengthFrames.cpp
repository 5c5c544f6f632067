// The frames of the net length rules and of the routing topology: length limits, matched
// lengths with the accordion's shape, the longest daisy-chain stub, and the topology with a
// picture of each pattern.
#include "rules/RuleKinds.h"
#include "server/ruleframes/FrameControls.h"
#include "server/ruleframes/OneLengthFrame.h"

#include <array>
#include <string>

namespace trazelle {

namespace {

// Edits the lower and the upper limit of a length rule, side by side under a picture. Loading and
// saving must pair each edit with the same field.
class TMaxMinLengthRule_Frame : public TRuleFrame<TMaxMinLengthConstraint> {
public:
    TMaxMinLengthRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMaxMinLengthConstraint* Rule,
                            platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MaxMinLengthRule_Frame");
        SetBounds(0, 0, 246, 197);
        // The picture is 110 high from a top of 8, so it ends at 118, above the labels at 128.
        AddFramePicture(*this, "Image1", 8, 8);
        AddLabel("Label_MinLength", 8, 128, "Minimum");
        Edit_MinLength = AddEdit("Edit_MinLength", 8, 144, 100);
        AddLabel("Label1_MaxLength", 124, 128, "Maximum");
        Edit_MaxLength = AddEdit("Edit_MaxLength", 124, 144, 100);
    }
    // The two limits are stored as entered; no order between them is enforced.
    void LoadFromData() override {
        ShowLength(*Edit_MinLength, Rule()->MinLimit);
        ShowLength(*Edit_MaxLength, Rule()->MaxLimit);
    }
    void SaveToData() override {
        ReadLength(*Edit_MinLength, Rule()->MinLimit);
        ReadLength(*Edit_MaxLength, Rule()->MaxLimit);
    }

    platform::TEdit* Edit_MinLength;
    platform::TEdit* Edit_MaxLength;
};

// Edits the tolerance of a matched-length rule and the shape of its accordion. The controls sit on
// Panel1, which fills the frame, and the chosen style decides which picture is visible and whether
// the gap can be edited.
class TMatchedNetLengthsRule_Frame : public TRuleFrame<TMatchedNetLengthsConstraint> {
public:
    TMatchedNetLengthsRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMatchedNetLengthsConstraint* Rule,
                                 platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MatchedNetLengthsRule_Frame");
        SetBounds(0, 0, 320, 260);
        Panel1 = new platform::TPanel(this);
        Panel1->SetName("Panel1");
        Panel1->SetAlign(platform::TAlign::alClient);
        Panel1->SetParent(this);
        // AddFramePicture parents its control to the frame, so OnPanel moves a control to Panel1
        // once it is made; left out, the control would be a sibling of the panel that fills the
        // frame. The frame remains the owner. Taking and returning the same pointer type lets it
        // wrap the calls for labels, edits, drop-downs and pictures alike.
        const auto OnPanel = [this](auto* Control) {
            Control->SetParent(Panel1);
            return Control;
        };
        OnPanel(AddLabel("Label1", 8, 8, "Tolerance"));
        Edit_MatchedLengthTolerance = OnPanel(AddEdit("Edit_MatchedLengthTolerance", 8, 24, 100));
        Label_AccordianStyle = OnPanel(AddLabel("Label_AccordianStyle", 8, 56, "Style"));
        ComboBox_AccordianStyle =
            OnPanel(AddDropDown("ComboBox_AccordianStyle", 8, 72, 120, {"90 Degrees", "45 Degrees", "Rounded"}));
        ComboBox_AccordianStyle->OnChange = [this](platform::TObject*) { ComboBox_AccordianStyleChange(); };
        Label_AccordianAmplitude = OnPanel(AddLabel("Label_AccordianAmplitude", 8, 104, "Amplitude"));
        Edit_AccordianAmplitude = OnPanel(AddEdit("Edit_AccordianAmplitude", 8, 120, 100));
        Label_AccordianGap = OnPanel(AddLabel("Label_AccordianGap", 8, 152, "Gap"));
        Edit_AccordianGap = OnPanel(AddEdit("Edit_AccordianGap", 8, 168, 100));
        // The three pictures share one place; ComboBox_AccordianStyleChange makes one of them
        // visible.
        Image_Accordian90 = OnPanel(AddFramePicture(*this, "Image_Accordian90", 140, 56));
        Image_Accordian45 = OnPanel(AddFramePicture(*this, "Image_Accordian45", 140, 56));
        Image_AccordianRound = OnPanel(AddFramePicture(*this, "Image_AccordianRound", 140, 56));
    }
    void LoadFromData() override {
        ShowLength(*Edit_MatchedLengthTolerance, Rule()->Tolerance);
        ShowLength(*Edit_AccordianGap, Rule()->Gap);
        ShowLength(*Edit_AccordianAmplitude, Rule()->Amplitude);
        ComboBox_AccordianStyle->SetItemIndex(Rule()->Style);
        // Run directly, so that the picture and the gap controls follow the loaded style even if
        // SetItemIndex raises no OnChange.
        ComboBox_AccordianStyleChange();
    }
    void SaveToData() override {
        ReadLength(*Edit_MatchedLengthTolerance, Rule()->Tolerance);
        ReadLength(*Edit_AccordianAmplitude, Rule()->Amplitude);
        // Hiding the gap edit does not empty it: with "Rounded" chosen its text is still read into
        // Gap, so the value is there when another style is picked later.
        ReadLength(*Edit_AccordianGap, Rule()->Gap);
        const Integer Index = ComboBox_AccordianStyle->ItemIndex();
        // The three items give 0 to 2; with no selection the stored style is kept.
        if (Index >= 0 && Index <= 2) Rule()->Style = static_cast<Byte>(Index);
    }
    // The picture of the chosen style; rounded corners have no gap.
    void ComboBox_AccordianStyleChange() {
        const Integer Index = ComboBox_AccordianStyle->ItemIndex();
        // Without a valid choice the pictures and the gap controls stay as they were.
        if (Index < 0 || Index > 2) return;
        Image_Accordian90->SetVisible(Index == 0);
        Image_Accordian45->SetVisible(Index == 1);
        Image_AccordianRound->SetVisible(Index == 2);
        // The label and its edit are switched together: styles 0 and 1 show both, style 2 hides
        // both.
        ShowControls({Edit_AccordianGap, Label_AccordianGap}, Index != 2);
    }

    platform::TPanel* Panel1;
    platform::TEdit* Edit_MatchedLengthTolerance;
    platform::TEdit* Edit_AccordianAmplitude;
    platform::TEdit* Edit_AccordianGap;
    platform::TComboBox* ComboBox_AccordianStyle;
    platform::TLabel* Label_AccordianAmplitude;
    platform::TLabel* Label_AccordianGap;
    platform::TLabel* Label_AccordianStyle;
    platform::TImage* Image_Accordian90;
    platform::TImage* Image_Accordian45;
    platform::TImage* Image_AccordianRound;
};

// Describes the stub length page to the TOneLengthRule_Frame template: the rule class, the control
// names and texts, and the field to edit. All of it is static, so the type serves as a template
// argument and needs no object. The template reaches these members by name, so they cannot be
// renamed here alone.
struct TStubLengthNames {
    using TRuleClass = TDaisyChainStubLengthConstraint;
    static constexpr const char *Frame = "DaisyChainStubLengthRule_Frame", *LabelName = "Label_StubLength",
                                *Label = "Maximum Stub Length", *Edit = "Edit_StubLength";
    static constexpr bool Picture = true;
    // Returns a reference, so the limit can be read and assigned through the same function.
    static Coord& Value(TRuleClass& R) { return R.Limit; }
};

// Edits the routing topology, with one picture for each pattern. The item index, the stored
// Topology byte and the index into Images are the same number, so a new pattern needs an item at
// the right position and a matching RoutingTopologyCount.
class TRoutingTopologyRule_Frame : public TRuleFrame<TRoutingTopologyRule> {
public:
    TRoutingTopologyRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TRoutingTopologyRule* Rule,
                               platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("RoutingTopologyRule_Frame");
        SetBounds(0, 0, 280, 200);
        AddLabel("Label_Topology", 8, 8, "Topology");
        ComboBox_Topology = AddDropDown(
            "ComboBox_Topology", 8, 24, 140,
            {"Shortest", "Horizontal", "Vertical", "Daisy-Simple", "Daisy-MidDriven", "Daisy-Balanced", "Starburst"});
        ComboBox_Topology->OnChange = [this](platform::TObject*) { ComboBox_TopologyChange(); };
        // The pictures are stacked in one place and named by index, from "Image_Topology0" on.
        for (std::size_t I = 0; I < Images.size(); ++I)
            Images[I] = AddFramePicture(*this, ("Image_Topology" + std::to_string(I)).c_str(), 8, 56);
    }
    void LoadFromData() override {
        ComboBox_Topology->SetItemIndex(Rule()->Topology);
        // All pictures exist by now, and this call settles which one is visible, also when the
        // loaded index equals the one already set.
        ComboBox_TopologyChange();
    }
    void SaveToData() override {
        const Integer Index = ComboBox_Topology->ItemIndex();
        // No selection gives -1 and writes nothing, so a stored topology that the list cannot show
        // survives a save.
        if (Index >= 0 && Index < RoutingTopologyCount) Rule()->Topology = static_cast<Byte>(Index);
    }
    // Only the picture of the chosen topology shows.
    void ComboBox_TopologyChange() {
        const Integer Index = ComboBox_Topology->ItemIndex();
        // Each picture is set on every change, so the previous one needs no tracking. Index 3
        // leaves only Images[3] visible, and -1 matches none and hides them all.
        for (std::size_t I = 0; I < Images.size(); ++I) Images[I]->SetVisible(static_cast<Integer>(I) == Index);
    }

    platform::TComboBox* ComboBox_Topology;
    std::array<platform::TImage*, RoutingTopologyCount> Images{};
};

}  // namespace

// Registers three frame classes defined here and, for the stub length, the shared one-length
// template filled in by TStubLengthNames.
void AddLengthRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TMaxMinLengthRule_Frame>(Table, 3);
    AddRuleFrame<TMatchedNetLengthsRule_Frame>(Table, 4);
    AddRuleFrame<TOneLengthRule_Frame<TStubLengthNames>>(Table, 5);
    AddRuleFrame<TRoutingTopologyRule_Frame>(Table, 7);
}

}  // namespace trazelle
