// The frames of the width rule and the hole-size rule.
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"

#include <algorithm>

namespace trazelle {

namespace {

// Edits three widths that depend on one another. The order is enforced twice: on the texts when an
// edit is left, and on the rule's preferred width when the values are stored.
class TMaxMinWidthRule_Frame : public TRuleFrame<TMaxMinWidthConstraint> {
public:
    TMaxMinWidthRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMaxMinWidthConstraint* Rule,
                           platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MaxMinWidthRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddLabel("Label_MinWidth", 8, 8, "Minimum");
        Edit_MinWidth = AddEdit("Edit_MinWidth", 8, 24, 100);
        AddLabel("Label_MaxWidth", 8, 56, "Maximum");
        Edit_MaxWidth = AddEdit("Edit_MaxWidth", 8, 72, 100);
        AddLabel("Label27", 8, 104, "Preferred");
        Edit_PreferedWidth = AddEdit("Edit_PreferedWidth", 8, 120, 100);
        AddPicture("Image1", 128, 8, 120, 140);  // a track between the limits
    }

    void LoadFromData() override {
        ShowLength(*Edit_MinWidth, Rule()->MinLimit);
        ShowLength(*Edit_MaxWidth, Rule()->MaxLimit);
        ShowLength(*Edit_PreferedWidth, Rule()->PreferedWidth);
    }
    // The preferred width stays between the limits; the minimum wins when they cross.
    void SaveToData() override {
        TMaxMinWidthConstraint& R = *Rule();
        ReadLength(*Edit_MinWidth, R.MinLimit);
        ReadLength(*Edit_MaxWidth, R.MaxLimit);
        ReadLength(*Edit_PreferedWidth, R.PreferedWidth);
        // The clamps on the texts do not run when the page is stored or the frame is destroyed, so
        // the preferred width is checked again here. With limits of 10 and 20, a preferred width
        // of 25 is stored as 20. With crossed limits of 10 and 8, a preferred width of 9 becomes 8
        // and then 10.
        if (R.PreferedWidth > R.MaxLimit) R.PreferedWidth = R.MaxLimit;
        if (R.PreferedWidth < R.MinLimit) R.PreferedWidth = R.MinLimit;
    }
    // Puts the texts in order before the base stores them, so live update never reads the crossed
    // ones. The clamp also runs without live update, so the user sees the corrected texts in both
    // modes.
    void FrameUpdate(platform::TObject* Sender) override {
        ClampMinPreferredMaxEdits(Imperial(), Sender, *Edit_MinWidth, *Edit_MaxWidth, *Edit_PreferedWidth);
        TRuleFrame::FrameUpdate(Sender);
    }

    platform::TEdit* Edit_MinWidth;
    platform::TEdit* Edit_MaxWidth;
    platform::TEdit* Edit_PreferedWidth;
};

// A percentage read from its text ("12.5" or "12.5%"); false, with Value unchanged, when the
// text is no number.
bool ReadPercent(const std::string& Text, double& Value) {
    // Works on a copy: trailing spaces go first, then one percent sign, so "12.5% " becomes
    // "12.5%" and then "12.5".
    std::string S = Text;
    while (!S.empty() && S.back() == ' ') S.pop_back();
    if (!S.empty() && S.back() == '%') S.pop_back();
    // Parsing into a local keeps Value untouched when the text is no number.
    double V = 0;
    if (!TextToFloat(S, V)) return false;
    Value = V;
    return true;
}

// Turns the out parameter of RealToPercentString into a return value, so the text can be passed
// straight to SetText.
std::string PercentText(double Value) {
    std::string S;
    RealToPercentString(S, Value);
    return S;
}

// Edits the hole limits as lengths or as percentages. Both pairs of edits exist all the time and
// keep their own texts; the method only decides which pair is visible.
class TMaxMinHoleSizeRule_Frame : public TRuleFrame<TMaxMinHoleSizeConstraint> {
public:
    TMaxMinHoleSizeRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMaxMinHoleSizeConstraint* Rule,
                              platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MaxMinHoleSizeRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddLabel("Label1", 8, 8, "Measurement Method");
        AbsoluteHoleSizeComboBox = AddDropDown("AbsoluteHoleSizeComboBox", 8, 24, 120, {"Absolute", "Percent"});
        // Switches the visible pair as soon as the choice changes. Storing the choice is left to
        // the exit handler that AddDropDown installed.
        AbsoluteHoleSizeComboBox->OnChange = [this](platform::TObject*) { AbsoluteHoleSizeComboBoxChange(); };
        AddLabel("Label52", 8, 56, "Minimum");
        AddLabel("Label51", 8, 104, "Maximum");
        // The length and the percentage edits share their places; the method shows one pair.
        Edit_MinHoleSize = AddEdit("Edit_MinHoleSize", 8, 72, 100, false);
        // Made without the usual exit event, because the loops below give each pair a handler that
        // clamps before it stores.
        Edit_MaxHoleSize = AddEdit("Edit_MaxHoleSize", 8, 120, 100, false);
        Edit_MinHoleSizePercent = AddEdit("Edit_MinHoleSizePercent", 8, 72, 100, false);
        Edit_MaxHoleSizePercent = AddEdit("Edit_MaxHoleSizePercent", 8, 120, 100, false);
        for (platform::TEdit* E : {Edit_MinHoleSize, Edit_MaxHoleSize})
            E->OnExit = [this](platform::TObject* Sender) { MinMaxUpdate(Sender); };
        for (platform::TEdit* E : {Edit_MinHoleSizePercent, Edit_MaxHoleSizePercent})
            E->OnExit = [this](platform::TObject* Sender) { MinMaxPercentUpdate(Sender); };
        AddPicture("Image1", 128, 56, 120, 100);  // a pad with its hole
    }

    void LoadFromData() override {
        const TMaxMinHoleSizeConstraint& R = *Rule();
        // The list runs opposite to the flag: "Absolute" is item 0 while AbsoluteValues is then 1.
        // SaveToData turns it back the same way.
        AbsoluteHoleSizeComboBox->SetItemIndex(R.AbsoluteValues ? 0 : 1);
        ShowLength(*Edit_MinHoleSize, R.MinLimit);
        ShowLength(*Edit_MaxHoleSize, R.MaxLimit);
        Edit_MinHoleSizePercent->SetText(PercentText(R.MinPercent));
        Edit_MaxHoleSizePercent->SetText(PercentText(R.MaxPercent));
        // Run directly after the index is set, so the right pair is visible from the start without
        // waiting for a change event.
        AbsoluteHoleSizeComboBoxChange();
    }
    // Stores both pairs, the hidden one too, so switching the method does not lose the limits of
    // the other one. A text that cannot be read keeps its old limit.
    void SaveToData() override {
        TMaxMinHoleSizeConstraint& R = *Rule();
        R.AbsoluteValues = AbsoluteHoleSizeComboBox->ItemIndex() == 0 ? 1 : 0;
        ReadLength(*Edit_MinHoleSize, R.MinLimit);
        ReadLength(*Edit_MaxHoleSize, R.MaxLimit);
        ReadPercent(Edit_MinHoleSizePercent->Text(), R.MinPercent);
        ReadPercent(Edit_MaxHoleSizePercent->Text(), R.MaxPercent);
    }

    void AbsoluteHoleSizeComboBoxChange() {
        const bool Percent = AbsoluteHoleSizeComboBox->ItemIndex() == 1;
        Edit_MinHoleSizePercent->SetVisible(Percent);
        Edit_MaxHoleSizePercent->SetVisible(Percent);
        Edit_MinHoleSize->SetVisible(!Percent);
        Edit_MaxHoleSize->SetVisible(!Percent);
    }
    // Clamps first, so that the update after it stores texts that are already in order.
    void MinMaxUpdate(platform::TObject* Sender) {
        ClampMinMaxEdits(Imperial(), Sender, *Edit_MinHoleSize, *Edit_MaxHoleSize);
        FrameUpdate(Sender);
    }
    // The edited percentage gives way to the other one when they cross; a text that is no
    // number leaves both texts as they are (storing then keeps its limit).
    void MinMaxPercentUpdate(platform::TObject* Sender) {
        std::string Min = Edit_MinHoleSizePercent->Text(), Max = Edit_MaxHoleSizePercent->Text();
        // Only the results of the two reads matter here; the numbers themselves are thrown away,
        // since the next call works on the texts.
        double Unused = 0;
        if (ReadPercent(Min, Unused) && ReadPercent(Max, Unused)) {
            // The first argument says whether the minimum was the edit that was left, which
            // decides the side that gives way.
            EnforceMinMaxPercentTexts(Sender == Edit_MinHoleSizePercent, Min, Max);
            Edit_MinHoleSizePercent->SetText(Min);
            Edit_MaxHoleSizePercent->SetText(Max);
        }
        // Runs even when a text was no number, so the other values of the frame are still stored.
        FrameUpdate(Sender);
    }

    platform::TComboBox* AbsoluteHoleSizeComboBox;
    platform::TEdit* Edit_MinHoleSize;
    platform::TEdit* Edit_MaxHoleSize;
    platform::TEdit* Edit_MinHoleSizePercent;
    platform::TEdit* Edit_MaxHoleSizePercent;
};

}  // namespace

// Enters the frames for kinds 2 and 42. The table finds them by these numbers alone, so they must
// agree with GetRuleKind of the two rule classes.
void AddSizeRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TMaxMinWidthRule_Frame>(Table, 2);
    AddRuleFrame<TMaxMinHoleSizeRule_Frame>(Table, 42);
}

}  // namespace trazelle
