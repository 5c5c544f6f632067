// The frames of the signal-integrity rules: the stimulus, the impedance window and the
// one-limit kinds. Values are shown in engineering notation and read back with its suffixes.
#include "model/base/EngineeringValue.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "server/ruleframes/RuleFrameExtras.h"

namespace trazelle {

namespace {

namespace pf = platform;

// The two helpers are a pair: what ShowValue writes, ValueOf must be able to read back, because an
// untouched edit is also parsed when the frame is stored.
void ShowValue(pf::TEdit& Edit, double Value) { Edit.SetText(FormatEngineeringValue(Value)); }
// Gives a number for whatever text it gets and reports no failure, so the frames here overwrite
// the rule's value on every store. This differs from ReadLength, which can keep the old one.
double ValueOf(const pf::TEdit& Edit) { return ParseEngineeringValue(Edit.Text()); }

// Edits two choices and three times. The time edits are kept in an array so that making, loading
// and storing them run over the same index.
class TSignalStimulusRule_Frame : public TRuleFrame<TSignalStimulus> {
public:
    TSignalStimulusRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TSignalStimulus* Rule, pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("SignalStimulusRule_Frame");
        SetBounds(0, 0, 300, 260);
        AddLabel("Label_StimulusKind", 8, 12, "Stimulus &Kind");
        // The item order gives the values stored in StimulusKind, 0 to 2; the start level works
        // the same way with 0 and 1.
        ComboBox_StimulusKind =
            AddDropDown("ComboBox_StimulusKind", 110, 8, 140, {"Constant Level", "Single Pulse", "Periodic Pulse"});
        AddLabel("Label_StartLevel", 8, 40, "Start &Level");
        ComboBox_StartLevel = AddDropDown("ComboBox_StartLevel", 110, 36, 140, {"Low Level", "High Level"});
        // Both arrays run in the order start, stop, period, which must stay the order of the
        // fields in Field.
        static const char* const Names[3] = {"Edit_StartTime", "Edit_StopTime", "Edit_PeriodTime"};
        static const char* const Captions[3] = {"St&art Time (s)", "St&op Time (s)", "&Period Time (s)"};
        for (Integer I = 0; I < 3; ++I) {
            // Adding 5 skips the "Edit_" prefix, so "Edit_StartTime" gives the label name
            // "Label_StartTime". A name with another prefix would be cut in the wrong place.
            const std::string Label = std::string("Label_") + (Names[I] + 5);
            AddLabel(Label.c_str(), 8, 68 + I * 28, Captions[I]);
            // The rows are 28 apart, with edits at 64, 92 and 120. The last one ends at 141, just
            // above the picture at 152.
            Times[I] = AddEdit(Names[I], 110, 64 + I * 28, 100);
        }
        AddPicture("Image_Stimulus", 8, 152);
    }
    void LoadFromData() override {
        ComboBox_StimulusKind->SetItemIndex(Rule()->StimulusKind);
        ComboBox_StartLevel->SetItemIndex(Rule()->StartLevel);
        for (Integer I = 0; I < 3; ++I) ShowValue(*Times[I], *Field(I));
    }
    void SaveToData() override {
        // The counts 3 and 2 must match the numbers of items in the lists; an index outside them
        // leaves the rule's value as it was.
        ReadIndex(ComboBox_StimulusKind->ItemIndex(), 3, Rule()->StimulusKind);
        ReadIndex(ComboBox_StartLevel->ItemIndex(), 2, Rule()->StartLevel);
        for (Integer I = 0; I < 3; ++I) *Field(I) = ValueOf(*Times[I]);
    }

    pf::TComboBox *ComboBox_StimulusKind, *ComboBox_StartLevel;
    // Start, stop and period, indexed as in Field.
    pf::TEdit* Times[3];

private:
    // Maps an index of 0 to 2 to the rule's own time field, for reading and writing. The addresses
    // are taken anew on each call, so they follow the rule when SetEditedRule changes it.
    double* Field(Integer I) const {
        double* Fields[3] = {&Rule()->StartTime, &Rule()->StopTime, &Rule()->PeriodTime};
        return Fields[I];
    }
};

// The impedance window. A "-" typed into either edit is dropped; leaving an edit keeps the
// minimum at or below the maximum: the edit left takes the other's value when they cross.
class TMaxMinImpedanceRule_Frame : public TRuleFrame<TRuleMaxMinImpedance> {
public:
    TMaxMinImpedanceRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRuleMaxMinImpedance* Rule,
                               pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MaxMinImpedanceRule_Frame");
        SetBounds(0, 0, 246, 120);
        AddLabel("Label_MinimumImpedance", 8, 12, "Mi&nimum (Ohms)");
        MinimumImpedance_Edit = AddEdit("MinimumImpedance_Edit", 110, 8, 100);
        AddLabel("Label_MaximumImpedance", 8, 40, "Ma&ximum (Ohms)");
        MaximumImpedance_Edit = AddEdit("MaximumImpedance_Edit", 110, 36, 100);
        for (pf::TEdit* E : {MinimumImpedance_Edit, MaximumImpedance_Edit}) {
            // Setting the key to 0 drops the character before it reaches the edit.
            E->OnKeyPress = [](pf::TObject*, char& Key) {
                if (Key == '-') Key = 0;
            };
            // Replaces the exit handler that AddEdit installed. The order of the two calls
            // matters: with live update, storing first would put a crossed window into the rule.
            E->OnExit = [this](pf::TObject* Sender) {
                OrderEdits(Sender);
                FrameUpdate(Sender);
            };
        }
    }
    void LoadFromData() override {
        ShowValue(*MinimumImpedance_Edit, Rule()->Minimum);
        ShowValue(*MaximumImpedance_Edit, Rule()->Maximum);
    }
    // Stores both texts as they stand; the ordering is done only when an edit is left.
    void SaveToData() override {
        Rule()->Minimum = ValueOf(*MinimumImpedance_Edit);
        Rule()->Maximum = ValueOf(*MaximumImpedance_Edit);
    }
    // Both texts are read with their suffixes and written back in engineering notation.
    void OrderEdits(const pf::TObject* Sender) {
        // With a maximum of 50, leaving the minimum at 60 sets it to 50. With a minimum of 60,
        // leaving the maximum at 50 sets it to 60.
        double Min = ValueOf(*MinimumImpedance_Edit), Max = ValueOf(*MaximumImpedance_Edit);
        if (Min > Max) {
            // A Sender other than the minimum edit counts as the maximum edit.
            if (Sender == MinimumImpedance_Edit)
                Min = Max;
            else
                Max = Min;
        }
        // Both texts are rewritten even when they were in order, which brings typed values into
        // the common notation.
        ShowValue(*MinimumImpedance_Edit, Min);
        ShowValue(*MaximumImpedance_Edit, Max);
    }

    pf::TEdit *MinimumImpedance_Edit, *MaximumImpedance_Edit;
};

// The frames of the kinds with one value: the value's edit and its label, and (all but the
// supply nets) a picture.
template <class TRuleClass>
class TSignalLimitRule_Frame : public TRuleFrame<TRuleClass> {
public:
    // What differs between the kinds: the names of the frame and its edit, the label's caption and
    // whether there is a picture. It is used only during construction.
    struct TLook {
        const char* Frame;
        const char* Edit;
        const char* Caption;
        bool Picture;
    };
    // Look is a temporary built by the derived class, so no reference to it may be kept after the
    // constructor. The base depends on the template parameter, which is why its members are called
    // through this.
    TSignalLimitRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TRuleClass* Rule, pf::TWinControl* Parent,
                           const TLook& Look)
        : TRuleFrame<TRuleClass>(Owner, LiveUpdate, Rule, Parent) {
        this->SetName(Look.Frame);
        // The picture starts at 40 and is 100 high by default, which fits in 200. Without it the
        // single row ends at 29, and 60 is enough.
        this->SetBounds(0, 0, 246, Look.Picture ? 200 : 60);
        this->AddLabel("Label_Value", 8, 12, Look.Caption);
        Edit = this->AddEdit(Look.Edit, 120, 8, 100);
        if (Look.Picture) this->AddPicture("Image_Signal", 8, 40);
    }
    // Works for a rule class that has a Value field convertible to and from double, which a class
    // given to this template must provide.
    void LoadFromData() override { ShowValue(*Edit, this->Rule()->Value); }
    void SaveToData() override { this->Rule()->Value = ValueOf(*Edit); }

    pf::TEdit* Edit;
};

// One frame class per kind, so that a frame is read only into a rule of its own kind.
#define TRAZELLE_SIGNAL_LIMIT_FRAME(TFrameName, TRuleClass, FrameName, EditName, Caption, Picture)                \
    class TFrameName : public TSignalLimitRule_Frame<TRuleClass> {                                                \
    public:                                                                                                       \
        TFrameName(pf::TComponent* Owner, bool LiveUpdate, TRuleClass* Rule, pf::TWinControl* Parent)             \
            : TSignalLimitRule_Frame(Owner, LiveUpdate, Rule, Parent, {FrameName, EditName, Caption, Picture}) {} \
    }
// The macro leaves the class without its closing semicolon, so each use has to supply one.
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxOvershootFallRule_Frame, TMaxOvershootFall, "MaxOvershootFallRule_Frame",
                            "Edit_MaxOvershoot_Falling", "&Maximum (Volts)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxOvershootRiseRule_Frame, TMaxOvershootRise, "MaxOvershootRiseRule_Frame",
                            "Edit_Max_Overshoot_Rising", "&Maximum (Volts)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxUndershootFallRule_Frame, TMaxUndershootFall, "MaxUndershootFallRule_Frame",
                            "Edit_Max_Undershoot_Falling", "&Maximum (Volts)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxUndershootRiseRule_Frame, TMaxUndershootRise, "MaxUndershootRiseRule_Frame",
                            "Edit_Max_Undershoot_Rising", "&Maximum (Volts)", true);
// Minimum and maximum limits share the same code. Only the caption tells the user which one it is;
// the frame does not check the direction.
TRAZELLE_SIGNAL_LIMIT_FRAME(TMinSignalTopValueRule_Frame, TRuleMinSignalTopValue, "MinSignalTopValueRule_Frame",
                            "SignalTopValue_Edit", "&Minimum (Volts)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxSignalBaseValueRule_Frame, TRuleMaxSignalBaseValue, "MaxSignalBaseValueRule_Frame",
                            "SignalBaseValue_Edit", "&Maximum (Volts)", true);
// Times are held in seconds, as the caption says, and the engineering notation keeps small values
// short.
TRAZELLE_SIGNAL_LIMIT_FRAME(TFlightTimeRisingEdgeRule_Frame, TRuleFlightTime_RisingEdge,
                            "FlightTimeRisingEdgeRule_Frame", "MaximumFlightTime_RisingEdge_Edit", "&Maximum (seconds)",
                            true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TFlightTimeFallingEdgeRule_Frame, TRuleFlightTime_FallingEdge,
                            "FlightTimeFallingEdgeRule_Frame", "MaximumFlightTime_FallingEdge_Edit",
                            "&Maximum (seconds)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxSlopeRisingEdgeRule_Frame, TRuleMaxSlopeRisingEdge, "MaxSlopeRisingEdgeRule_Frame",
                            "Edit_MaxSlope_Rising", "&Maximum (seconds)", true);
TRAZELLE_SIGNAL_LIMIT_FRAME(TMaxSlopeFallingEdgeRule_Frame, TRuleMaxSlopeFallingEdge, "MaxSlopeFallingEdgeRule_Frame",
                            "Edit_MaxSlope_Falling", "&Maximum (seconds)", true);
// The false flag leaves out the picture and gives the low frame.
TRAZELLE_SIGNAL_LIMIT_FRAME(TSupplyNetsRule_Frame, TRuleSupplyNets, "SupplyNetsRule_Frame", "Edit_SupplyVoltage",
                            "Voltage", false);
#undef TRAZELLE_SIGNAL_LIMIT_FRAME

}  // namespace

// Ties each kind number to its frame class. The limit frames look alike, so a swapped pair is easy
// to miss here; it would show as no frame at all, because the maker finds a rule of the wrong
// class and returns null.
void AddSignalIntegrityRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TSignalStimulusRule_Frame>(Table, 28);
    AddRuleFrame<TMaxOvershootFallRule_Frame>(Table, 29);
    AddRuleFrame<TMaxOvershootRiseRule_Frame>(Table, 30);
    AddRuleFrame<TMaxUndershootFallRule_Frame>(Table, 31);
    AddRuleFrame<TMaxUndershootRiseRule_Frame>(Table, 32);
    AddRuleFrame<TMaxMinImpedanceRule_Frame>(Table, 33);
    AddRuleFrame<TMinSignalTopValueRule_Frame>(Table, 34);
    AddRuleFrame<TMaxSignalBaseValueRule_Frame>(Table, 35);
    AddRuleFrame<TFlightTimeRisingEdgeRule_Frame>(Table, 36);
    AddRuleFrame<TFlightTimeFallingEdgeRule_Frame>(Table, 37);
    AddRuleFrame<TMaxSlopeRisingEdgeRule_Frame>(Table, 39);
    AddRuleFrame<TMaxSlopeFallingEdgeRule_Frame>(Table, 40);
    AddRuleFrame<TSupplyNetsRule_Frame>(Table, 41);
}

}  // namespace trazelle
