// The frames of the plane and mask kinds: the one length of the plane clearance and the two
// mask expansions, and the connect styles of planes and polygons (relief, direct or none, with
// the relief's conductors and a picture of the chosen relief).
#include "rules/RuleKinds.h"
#include "server/ruleframes/FrameControls.h"
#include "server/ruleframes/OneLengthFrame.h"

namespace trazelle {

namespace {

// ---- one length: plane clearance, solder and paste mask expansion ----

template <class TClass>
struct TLengthValueNames {
    using TRuleClass = TClass;
    // Makes TOneLengthRule_Frame leave room for the picture: the label goes to 128, the edit to
    // 144 and the frame's height is 128 + 69 = 197. With false they would be 16, 32 and 85.
    static constexpr bool Picture = true;
    static constexpr const char* LabelName = "Label1";
    // Must return a reference to the rule's own field, because the frame saves through it as well
    // as loading from it; a copy would lose the entered length. TClass therefore needs a Coord
    // field called Value.
    static Coord& Value(TRuleClass& R) { return R.Value; }
};
// Each names type derived from TLengthValueNames adds the three texts that differ, Frame, Label
// and Edit. The template looks all the names up at compile time, so a missing one stops the build.
struct TPlaneClearanceNames : TLengthValueNames<TPowerPlaneClearanceRule> {
    static constexpr const char *Frame = "PowerPlaneClearanceRule_Frame", *Label = "Clearance",
                                *Edit = "Edit_PowerPlaneExpansion";
};
struct TSolderMaskNames : TLengthValueNames<TSolderMaskExpansionRule> {
    static constexpr const char *Frame = "SolderMaskExpansionRule_Frame", *Label = "Expansion",
                                *Edit = "Edit_SolderMaskExpansion";
};
struct TPasteMaskNames : TLengthValueNames<TPasteMaskExpansionRule> {
    static constexpr const char *Frame = "PasteMaskExpansionRule_Frame", *Label = "Expansion",
                                *Edit = "Edit_PasteMaskExpansion";
};

// ---- connect styles ----

constexpr std::initializer_list<const char*> ConnectStyleItems = {"Relief Connect", "Direct Connect", "No Connect"};

// Entries 2 are the first choice, every other count the second.
Integer EntriesIndex(Integer Entries) { return Entries == 2 ? 0 : 1; }
// Reverses EntriesIndex for 2 and 4: 2 gives index 0 and back 2, 4 gives index 1 and back 4.
// Another count does not survive the round trip, as 3 gives index 1 and comes back as 4. An index
// of -1, nothing chosen, also gives 4.
Integer EntriesOfIndex(Integer Index) { return Index != 0 ? 4 : 2; }
// Stores the list's index directly as the style, so the order of ConnectStyleItems has to follow
// the constants from csRelief to csNoConnect. An index outside that range, such as -1 for no
// choice, leaves Style as it was.
void StoreStyle(const platform::TComboBox& Box, Byte& Style) {
    const Integer Index = Box.ItemIndex();
    if (Index >= csRelief && Index <= csNoConnect) Style = static_cast<Byte>(Index);
}

// Page for the connection of power planes. The chosen style decides which other controls are
// visible, but hiding is for display alone: load and save handle all the values whatever the style
// is.
class TPowerPlaneConnectStyleRule_Frame : public TRuleFrame<TPowerPlaneConnectStyleRule> {
public:
    TPowerPlaneConnectStyleRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TPowerPlaneConnectStyleRule* Rule,
                                      platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("PowerPlaneConnectStyleRule_Frame");
        SetBounds(0, 0, 320, 260);
        AddLabel("Label_ConnectStyle", 8, 8, "Connect Style");
        ComboBox_PlaneConnect = AddDropDown("ComboBox_PlaneConnect", 8, 24, 140, ConnectStyleItems);
        // A new style changes what is visible at once, before anything is stored in the rule.
        ComboBox_PlaneConnect->OnChange = [this](platform::TObject*) { UpdateControlsVisibility(); };
        Label_Expansion = AddLabel("Label_Expansion", 8, 56, "Expansion");
        Edit_ReliefExpansion = AddEdit("Edit_ReliefExpansion", 8, 72, 100);
        Label_ConductorWidth = AddLabel("Label_ConductorWidth", 8, 104, "Conductor Width");
        Edit_ConductorWidth = AddEdit("Edit_ConductorWidth", 8, 120, 100);
        Label_AirGap = AddLabel("Label_AirGap", 8, 152, "Air-Gap");
        Edit_ReliefGap = AddEdit("Edit_ReliefGap", 8, 168, 100);
        // The order of the captions is fixed by EntriesIndex and EntriesOfIndex: "2" is index 0
        // and "4" is index 1.
        RadioGroup_Entries = AddFrameRadioGroup(*this, "RadioGroup_Entries", "Conductors", 8, 200, {"2", "4"}, 2);
        RadioGroup_Entries->OnClick = [this](platform::TObject*) { UpdateControlsVisibility(); };
        // Choosing an entry just refreshes the pictures; leaving the group is what calls
        // FrameUpdate.
        RadioGroup_Entries->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
        // The two pictures are stacked at one place, which works because UpdateControlsVisibility
        // shows at most one of them.
        Relief_Image_2Entry = AddFramePicture(*this, "Relief_Image_2Entry", 160, 56);
        Relief_Image_4Entry = AddFramePicture(*this, "Relief_Image_4Entry", 160, 56);
    }
    void LoadFromData() override {
        ComboBox_PlaneConnect->SetItemIndex(Rule()->PlaneConnectStyle);
        ShowLength(*Edit_ReliefExpansion, Rule()->ReliefExpansion);
        ShowLength(*Edit_ConductorWidth, Rule()->ReliefConductorWidth);
        ShowLength(*Edit_ReliefGap, Rule()->ReliefAirGap);
        RadioGroup_Entries->SetItemIndex(EntriesIndex(Rule()->ReliefEntries));
        // Runs after the style and the conductor count are set, since it takes both from the
        // controls and not from the rule.
        UpdateControlsVisibility();
    }
    void SaveToData() override {
        StoreStyle(*ComboBox_PlaneConnect, Rule()->PlaneConnectStyle);
        // The lengths are read even when their edits are hidden, so switching from relief to
        // direct does not skip them.
        ReadLength(*Edit_ReliefExpansion, Rule()->ReliefExpansion);
        ReadLength(*Edit_ConductorWidth, Rule()->ReliefConductorWidth);
        ReadLength(*Edit_ReliefGap, Rule()->ReliefAirGap);
        Rule()->ReliefEntries = EntriesOfIndex(RadioGroup_Entries->ItemIndex());
    }
    // The relief's controls and one picture of it only for a relief connection.
    void UpdateControlsVisibility() {
        // With relief chosen and index 0 in the group, the seven controls and the 2 entry picture
        // show. With direct or no connection Relief is false, and both pictures go as well.
        const bool Relief = ComboBox_PlaneConnect->ItemIndex() == csRelief;
        ShowControls({Label_Expansion, Edit_ReliefExpansion, Label_ConductorWidth, Edit_ConductorWidth, Label_AirGap,
                      Edit_ReliefGap, RadioGroup_Entries},
                     Relief);
        // No choice in the group (-1) counts as four conductors here, in line with EntriesOfIndex.
        const bool Two = RadioGroup_Entries->ItemIndex() == 0;
        Relief_Image_2Entry->SetVisible(Relief && Two);
        Relief_Image_4Entry->SetVisible(Relief && !Two);
    }

    platform::TComboBox* ComboBox_PlaneConnect;
    // These labels are kept because they are hidden together with their edits; the label of the
    // style list stays visible and needs no pointer.
    platform::TLabel *Label_Expansion, *Label_ConductorWidth, *Label_AirGap;
    platform::TEdit *Edit_ReliefExpansion, *Edit_ConductorWidth, *Edit_ReliefGap;
    platform::TRadioGroup* RadioGroup_Entries;
    platform::TImage *Relief_Image_2Entry, *Relief_Image_4Entry;
};

// Page for the connection of polygons. It works like the power plane page, with an angle for the
// relief's conductors in place of expansion and air gap, so the picture depends on two choices
// besides the style.
class TPolygonConnectStyleRule_Frame : public TRuleFrame<TPolygonConnectStyleRule> {
public:
    TPolygonConnectStyleRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TPolygonConnectStyleRule* Rule,
                                   platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("PolygonConnectStyleRule_Frame");
        SetBounds(0, 0, 320, 260);
        AddLabel("Label_ConnectStyle", 8, 8, "Connect Style");
        PolygonConnectStyleComboBox = AddDropDown("PolygonConnectStyleComboBox", 8, 24, 140, ConnectStyleItems);
        PolygonConnectStyleComboBox->OnChange = [this](platform::TObject*) { UpdateControlsVisibility(); };
        Label_ConductorWidth = AddLabel("Label_ConductorWidth", 8, 56, "Conductor Width");
        PolygonConductorWidth = AddEdit("PolygonConductorWidth", 8, 72, 100);
        PolygonEntriesRadioBtnGroup =
            AddFrameRadioGroup(*this, "PolygonEntriesRadioBtnGroup", "Conductors", 8, 104, {"2", "4"}, 2);
        // The click and the angle list's change both affect the picture, so both go to
        // UpdateControlsVisibility; storing is left to FrameUpdate when the group is exited.
        PolygonEntriesRadioBtnGroup->OnClick = [this](platform::TObject*) { UpdateControlsVisibility(); };
        PolygonEntriesRadioBtnGroup->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
        PolygonAngleCombobox = AddDropDown("PolygonAngleCombobox", 8, 152, 100, {"45 Angle", "90 Angle"});
        PolygonAngleCombobox->OnChange = [this](platform::TObject*) { UpdateControlsVisibility(); };
        // All four pictures share one place, one for each pairing of conductor count and angle.
        PolygonImage_2Entry_90 = AddFramePicture(*this, "PolygonImage_2Entry_90", 160, 56);
        PolygonImage_4Entry_90 = AddFramePicture(*this, "PolygonImage_4Entry_90", 160, 56);
        PolygonImage_2Entry_45 = AddFramePicture(*this, "PolygonImage_2Entry_45", 160, 56);
        PolygonImage_4Entry_45 = AddFramePicture(*this, "PolygonImage_4Entry_45", 160, 56);
    }
    void LoadFromData() override {
        PolygonConnectStyleComboBox->SetItemIndex(Rule()->ConnectStyle);
        ShowLength(*PolygonConductorWidth, Rule()->ReliefConductorWidth);
        PolygonEntriesRadioBtnGroup->SetItemIndex(EntriesIndex(Rule()->ReliefEntries));
        // The stored angle is a choice number and not degrees: 1 selects "90 Angle" and any other
        // value "45 Angle". Saving writes 1 or 0 back, so a stored 45 would show as 45 and become
        // 0.
        PolygonAngleCombobox->SetItemIndex(Rule()->PolygonReliefAngle == 1 ? 1 : 0);
        // The picture is worked out from the three choices just set, so this call has to stay
        // last.
        UpdateControlsVisibility();
    }
    void SaveToData() override {
        StoreStyle(*PolygonConnectStyleComboBox, Rule()->ConnectStyle);
        ReadLength(*PolygonConductorWidth, Rule()->ReliefConductorWidth);
        Rule()->ReliefEntries = EntriesOfIndex(PolygonEntriesRadioBtnGroup->ItemIndex());
        Rule()->PolygonReliefAngle = PolygonAngleCombobox->ItemIndex() == 1 ? 1 : 0;
    }
    void UpdateControlsVisibility() {
        const bool Relief = PolygonConnectStyleComboBox->ItemIndex() == csRelief;
        ShowControls({Label_ConductorWidth, PolygonConductorWidth, PolygonEntriesRadioBtnGroup, PolygonAngleCombobox},
                     Relief);
        const bool Two = PolygonEntriesRadioBtnGroup->ItemIndex() == 0;
        // Two and Right split the pictures into four separate cases. With relief, 2 conductors and
        // "90 Angle", both are true and PolygonImage_2Entry_90 alone shows; changing to 4
        // conductors swaps it for PolygonImage_4Entry_90. Without relief none shows.
        const bool Right = PolygonAngleCombobox->ItemIndex() == 1;
        PolygonImage_2Entry_90->SetVisible(Relief && Two && Right);
        PolygonImage_4Entry_90->SetVisible(Relief && !Two && Right);
        PolygonImage_2Entry_45->SetVisible(Relief && Two && !Right);
        PolygonImage_4Entry_45->SetVisible(Relief && !Two && !Right);
    }

    platform::TComboBox* PolygonConnectStyleComboBox;
    platform::TLabel* Label_ConductorWidth;
    platform::TEdit* PolygonConductorWidth;
    platform::TRadioGroup* PolygonEntriesRadioBtnGroup;
    platform::TComboBox* PolygonAngleCombobox;
    platform::TImage *PolygonImage_2Entry_90, *PolygonImage_4Entry_90, *PolygonImage_2Entry_45, *PolygonImage_4Entry_45;
};

}  // namespace

// The three one-length pages come from one template and differ just in their names type, so a
// further mask or clearance kind needs a names type and a line here, not a new class.
void AddPlaneRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TPowerPlaneConnectStyleRule_Frame>(Table, 6);
    AddRuleFrame<TOneLengthRule_Frame<TPlaneClearanceNames>>(Table, 12);
    AddRuleFrame<TOneLengthRule_Frame<TSolderMaskNames>>(Table, 13);
    AddRuleFrame<TOneLengthRule_Frame<TPasteMaskNames>>(Table, 14);
    AddRuleFrame<TPolygonConnectStyleRule_Frame>(Table, 20);
}

}  // namespace trazelle
