#include "dialogs/RuleCheckOptions.h"

namespace dorvatz {

namespace {
struct TCheckDef {
    const char* Name;
    const char* Caption;
    bool Duplicate;  // in the " Duplicate " group, else in "Constraints"
};
// The order of the rows is the byte layout: "MissingPadNames" is row 3, so it reads and writes
// byte 3. Moving a row would tie its caption to another byte, while changing its flag only moves
// the box to the other group.
constexpr TCheckDef Checks[ComponentCheckCount] = {
    {"DuplicatePads", "Pads", true},
    {"DuplicateFootprints", "Footprints", true},
    {"DuplicatePrimitives", "Primitives", true},
    {"MissingPadNames", "Missing Pad Names", false},
    {"ShortedCopper", "Shorted Copper", false},
    {"UnconnectedCopper", "Unconnected Copper", false},
    {"OffsetComponentRef", "Offset Component Reference", false},
    {"MirroredComponent", "Mirrored Component", false},
    {"CheckAllComponents", "Check All Components", false},
};
}  // namespace

TComponentRuleCheck::TComponentRuleCheck(std::uint8_t* Record)
    : TLibraryDialog("ComponentRuleCheck", "Component Rule Check"), FRecord(Record) {
    BorderIcons = 0;
    SetClientWidth(430);
    SetClientHeight(220);
    platform::TGroupBox& Duplicate = AddGroup(*this, "DuplicateGroup", " Duplicate ", 8, 8, 150, 170);
    platform::TGroupBox& Constraints = AddGroup(*this, "ConstraintsGroup", "Constraints", 166, 8, 256, 170);
    // Each group keeps its own next free position, so the three duplicate boxes land at 20, 44 and
    // 68 and the six others at 20 to 140.
    Integer DupTop = 20, ConTop = 20;
    for (std::size_t I = 0; I < ComponentCheckCount; ++I) {
        auto* B = new TTeThemeCheckBox(this);
        B->SetName(Checks[I].Name);
        B->SetCaption(Checks[I].Caption);
        B->SetParent(Checks[I].Duplicate ? &Duplicate : &Constraints);
        // A reference, so that the step below advances the counter of the group this box went
        // into.
        Integer& Top = Checks[I].Duplicate ? DupTop : ConTop;
        B->SetBounds(10, Top, 230, 20);
        Top += 24;
        Boxes[I] = B;
    }
    AddOkCancel(*this);
    FinishForm();
}

void TComponentRuleCheck::SetState_AllControls() {
    for (std::size_t I = 0; I < ComponentCheckCount; ++I) Boxes[I]->SetChecked(FRecord[I] != 0);
}

void TComponentRuleCheck::GetState_AllControls() {
    // Bytes are normalised here: any nonzero byte shows as ticked and is stored as 1.
    for (std::size_t I = 0; I < ComponentCheckCount; ++I) FRecord[I] = Boxes[I]->Checked() ? 1 : 0;
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunChangeComponentRuleCheck(std::uint8_t** Cell) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        if (!Cell || !*Cell) return 0;
        std::uint8_t* Record = *Cell;
        // The form edits a copy, so that a Cancel leaves the caller's bytes untouched.
        std::array<std::uint8_t, ComponentCheckCount> Copy{};
        std::copy(Record, Record + ComponentCheckCount, Copy.begin());
        // The form keeps only a pointer to Copy, so Copy must outlive it; being declared first, it
        // is destroyed after the form.
        auto Form = MakeDialog<TComponentRuleCheck>(Copy.data());
        if (!Form->RunDialog()) return 0;
        std::copy(Copy.begin(), Copy.end(), Record);
        *Cell = Record;
        return 1;
    });
}
