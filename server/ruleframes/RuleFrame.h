// The editor frames of the rule kinds and the table that makes them.
//
// A rule's frame holds the rule it edits and the live-update flag it was made with. LoadFromData
// moves the rule's values into the controls, SaveToData moves them back. Leaving a value
// control, and destroying the frame, run FrameUpdate: with live update the values are stored at
// once inside the live-edit bracket (rules/RuleLiveEdit.h); without it they are read only when
// the page is stored (TRule::ReadEditorFrame).
//
// A kind's frame class derives from TRuleFrame<TKindRule> and is entered into the table with
// AddRuleFrame<TFrameClass>(Table, Kind); the table is the module's TRuleFrameServices.
//
//     class TClearanceRule_Frame : public TRuleFrame<TClearanceConstraint> { ... };
//     AddRuleFrame<TClearanceRule_Frame>(Table, 0);
#pragma once

#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "server/Rt_forms.h"
#include "services/rules/RuleFrameServices.h"

#include <functional>
#include <map>
#include <string>

namespace trazelle {

class TRuleFrameBase : public TDialogFrame {
public:
    TRuleFrameBase(platform::TComponent* Owner, bool LiveUpdate, TRule* Rule, platform::TWinControl* Parent);

    TRule* GetEditedRule() const { return FRule; }
    void SetEditedRule(TRule* Rule) { FRule = Rule; }
    bool LiveUpdate() const { return FLiveUpdate; }

    // The exit event of the value controls (Sender the control; nil when the frame goes): with
    // live update, SaveToData inside the live-edit bracket.
    virtual void FrameUpdate(platform::TObject* Sender);
    // Stores once more, as the frame does when it is destroyed. The frames the table makes run
    // it from their destructor; a frame made by hand runs it itself.
    void FinalUpdate() { FrameUpdate(nullptr); }

protected:
    // The rule's unit flag: imperial lengths without a rule or board.
    bool Imperial() const { return !FRule || FRule->IsImperial(); }
    // A length edit: its text from a value, and a value from its text (left unchanged when the
    // text is not a length).
    void ShowLength(platform::TEdit& Edit, Coord Value) const;
    void ReadLength(const platform::TEdit& Edit, Coord& Value) const;
    // Makes a child control of the frame, named, at a place, with an exit event running
    // FrameUpdate (edits and drop-down lists) when Exit is true.
    platform::TEdit* AddEdit(const char* Name, Integer Left, Integer Top, Integer Width, bool Exit = true);
    platform::TComboBox* AddDropDown(const char* Name, Integer Left, Integer Top, Integer Width,
                                     std::initializer_list<const char*> Items, bool Exit = true);
    platform::TLabel* AddLabel(const char* Name, Integer Left, Integer Top, const char* Caption);
    platform::TCheckBox* AddCheckBox(const char* Name, Integer Left, Integer Top, const char* Caption,
                                     bool Exit = true);
    // A picture of the frame (its drawing is left to the look of the page).
    platform::TImage* AddPicture(const char* Name, Integer Left, Integer Top, Integer Width = 100,
                                 Integer Height = 100);

private:
    TRule* FRule;
    bool FLiveUpdate;
};

// The base of a kind's frame: the rule as its own class.
template <class TKindRuleClass>
class TRuleFrame : public TRuleFrameBase {
public:
    using TRuleClass = TKindRuleClass;
    TRuleFrame(platform::TComponent* Owner, bool LiveUpdate, TKindRuleClass* Rule, platform::TWinControl* Parent)
        : TRuleFrameBase(Owner, LiveUpdate, Rule, Parent) {}
    TKindRuleClass* Rule() const { return static_cast<TKindRuleClass*>(GetEditedRule()); }
};

// A frame as the table makes it: it stores once more when it is destroyed.
template <class TFrameClass>
class TClosingRuleFrame final : public TFrameClass {
public:
    using TFrameClass::TFrameClass;
    ~TClosingRuleFrame() override { this->FinalUpdate(); }
};

// The clamps of the min/max (and preferred) length edits of the rule frames. Sender is the
// edit that was left; the value it holds is kept within the others, the others never change;
// the texts in order are rewritten as length texts. A Sender that is none of them changes
// nothing; a text that is not a length is taken as it stands and changes nothing.
void ClampMinMaxEdits(bool Imperial, const platform::TObject* Sender, platform::TEdit& MinEdit,
                      platform::TEdit& MaxEdit);
void ClampMinPreferredMaxEdits(bool Imperial, const platform::TObject* Sender, platform::TEdit& MinEdit,
                               platform::TEdit& MaxEdit, platform::TEdit& PreferredEdit);

class TRuleFrameTable : public TRuleFrameServices {
public:
    using TMaker = std::function<TRuleFrameBase*(TRule& Rule, platform::TComponent* Owner, bool LiveUpdate,
                                                 platform::TWinControl* Parent)>;
    using TAccepts = std::function<bool(platform::TFrame* Frame)>;

    void Add(Integer Kind, TMaker Make, TAccepts Accepts);
    bool HasKind(Integer Kind) const { return FEntries.count(Kind) != 0; }

    platform::TFrame* CreateEditorFrame(TRule& Rule, platform::TComponent* Owner, bool LiveUpdate,
                                        platform::TWinControl* Parent) override;
    bool ReadEditorFrame(TRule& Rule, platform::TFrame* Frame) override;
    // server/ruleframes/WholeRuleFrame.cpp.
    Integer EditRule(TRule& Rule, IPCBGraphicalViewInterface* View) override;

private:
    struct TEntry {
        TMaker Make;
        TAccepts Accepts;
    };
    std::map<Integer, TEntry> FEntries;
};

// Enters a frame class for a kind: the table makes a TClosingRuleFrame<TFrameClass> for rules
// of the frame's rule class and reads frames of that class.
template <class TFrameClass>
void AddRuleFrame(TRuleFrameTable& Table, Integer Kind) {
    using TRuleClass = typename TFrameClass::TRuleClass;
    Table.Add(
        Kind,
        [](TRule& Rule, platform::TComponent* Owner, bool LiveUpdate,
           platform::TWinControl* Parent) -> TRuleFrameBase* {
            auto* Typed = dynamic_cast<TRuleClass*>(&Rule);
            if (!Typed) return nullptr;
            return new TClosingRuleFrame<TFrameClass>(Owner, LiveUpdate, Typed, Parent);
        },
        [](platform::TFrame* Frame) { return dynamic_cast<TFrameClass*>(Frame) != nullptr; });
}

// The frames of each group of kinds, entered by the module's table (one function per file).
void AddClearanceRuleFrames(TRuleFrameTable& Table);  // clearance, unconnected pin
void AddElectricalRuleFrames(TRuleFrameTable& Table);  // short circuit, broken net
void AddComponentRuleFrames(TRuleFrameTable& Table);  // room, component clearance
void AddSizeRuleFrames(TRuleFrameTable& Table);  // width, hole size
void AddPadViaRuleFrames(TRuleFrameTable& Table);  // vias under SMD, via count, annular ring, layer pairs
void AddTestPointRuleFrames(TRuleFrameTable& Table);  // test-point style and usage
void AddRoutingRuleFrames(TRuleFrameTable& Table);  // routing priority, layers, corners, vias, fanout
void AddPlacementRuleFrames(TRuleFrameTable& Table);  // rotations, permitted layers, nets to ignore
void AddSignalIntegrityRuleFrames(TRuleFrameTable& Table);  // kinds 28 to 41
void AddSMDRuleFrames(TRuleFrameTable& Table);  // SMD to corner, neck-down, SMD to plane
void AddSegmentRuleFrames(TRuleFrameTable& Table);  // parallel segment, acute angle
void AddLengthRuleFrames(TRuleFrameTable& Table);  // length, matched lengths, stub length, topology
void AddPlaneRuleFrames(TRuleFrameTable& Table);  // plane clearance, mask expansions, connect styles

// The module's table with every kind's frame; installed at start-up.
TRuleFrameTable& ModuleRuleFrames();
void InstallRuleFrames();
void RemoveRuleFrames();

}  // namespace trazelle
