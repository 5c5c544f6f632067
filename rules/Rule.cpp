/*
 * Answers questions about rule kinds from the kind table and carries the state that all rules
 * share. RuleKindInfo fetches a row, and its callers turn nil for an unknown kind into false, an
 * empty text or a fallback. The state has two parts: the fixed-width TRuleFields block, which
 * passes through WriteState and ReadState, and the texts, which PushState keeps apart in
 * SavedTexts. A scope's text and number belong together, so new scope text has to go through the
 * setters.
 */
#include "rules/Rule.h"

#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"
#include "query/QueryRuns.h"
#include "rules/ClearanceRules.h"
#include "rules/NetRules.h"
#include "rules/RuleKindTable.h"

#include <algorithm>
#include <cctype>

namespace trazelle {

namespace {

bool SameIgnoringCase(std::string_view A, std::string_view B) {
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter B. The casts keep bytes above 127 in the range tolower accepts.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

std::uint32_t NumberScope(std::string_view Text) {
    TExpressionIndexes* Indexes = ExpressionIndexes();
    return Indexes ? static_cast<std::uint32_t>(Indexes->Add(Text)) : 0;
}

}  // namespace

// ---- the kind table ---------------------------------------------------------------------------

const TRuleKindInfo* RuleKindInfo(Integer Kind) {
    return Kind >= 0 && Kind < RuleKindCount ? &RuleKindTable[static_cast<std::size_t>(Kind)] : nullptr;
}

bool IsPairRuleKind(Integer Kind) {
    const TRuleKindInfo* I = RuleKindInfo(Kind);
    return I && I->Pair;
}

std::string_view RuleKindDefaultName(Integer Kind) { return RuleKindShortName(Kind); }

Integer RuleKindFromDefaultName(std::string_view Text) {
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (SameIgnoringCase(RuleKindShortName(K), Text)) return K;
    return -1;
}

Integer RuleKindCategory(Integer Kind) {
    const TRuleKindInfo* I = RuleKindInfo(Kind);
    // An unknown kind such as -1 also answers 1, so the answer does not prove that the kind
    // exists.
    return I ? I->Category : 1;
}

std::string_view RuleCategoryName(Integer Category) {
    return Category >= 1 && Category <= RuleCategoryCount ? RuleCategoryNames[Category - 1] : std::string_view();
}

std::array<bool, RuleKindCount> RuleCategoryKinds(Integer Category) {
    std::array<bool, RuleKindCount> Kinds{};
    // Kind 38 belongs to no category's set; it answers category 1 only as the fallback.
    for (Integer K = 0; K < RuleKindCount; ++K)
        Kinds[static_cast<std::size_t>(K)] = K != LayerStackRuleKind && RuleKindCategory(K) == Category;
    return Kinds;
}

// ---- the rule ---------------------------------------------------------------------------------

std::unique_ptr<TViolation> TRule::CheckViolation(TPrimitive* /*A*/, TPrimitive* /*B*/) { return nullptr; }

TRule::TRule() {
    ObjectId = eRuleObject;
    SetDefaults();
    Comment.clear();
    Name.clear();
    Enabled = 1;
    // Has to follow SetDefaults, which sets eMultiLayer.
    Layer = eNoLayer;
}

TRule::~TRule() = default;

void TRule::SetScope1Expression(std::string_view Text) {
    Scope1.assign(Text.substr(0, MaxScopeLength));
    // Numbers the stored text, not the argument, so texts that differ only after character 1023
    // count as one scope.
    Scope1Number = NumberScope(Scope1);
}

void TRule::SetScope2Expression(std::string_view Text) {
    Scope2.assign(Text.substr(0, MaxScopeLength));
    Scope2Number = NumberScope(Scope2);
}

Integer TRule::GetPriority() const {
    if (!Board) return 0;
    TContainer* List = Board->GetRuleList(RuleKind);
    const Integer I = List ? List->IndexOf(this) : -1;
    // The first rule has index 0 and priority 1; a rule missing from the list has index -1 and
    // answers 0.
    return I >= 0 ? I + 1 : 0;
}

bool TRule::IsImperial() const { return !Board || Board->IsImperialUnits(); }

std::string TRule::GetKindName() const {
    const TRuleKindInfo* I = RuleKindInfo(RuleKind);
    return I ? std::string(I->KindName) : std::string();
}

// A disabled pair rule with default scopes gives "(Disabled)(All),(All)". The cut can fall inside
// a scope text.
std::string TRule::GetScopeDescription() const {
    std::string S = Enabled ? "" : "(Disabled)";
    S += "(" + Scope1 + ")";
    if (IsPair()) S += ",(" + Scope2 + ")";
    if (S.size() > 255) S.resize(255);
    return S;
}

std::string TRule::GetNamePrefix() const {
    const TRuleKindInfo* I = RuleKindInfo(RuleKind);
    return I ? std::string(I->NamePrefix) : std::string();
}

TObjectKind TRule::GetObjectKind() const {
    if (RuleKind >= RuleKindCount) return TPrimitive::GetObjectKind();
    return static_cast<TObjectKind>(eFirstRuleKind + RuleKind);
}

// Leaves the kind, name, comment and enabled flag alone.
void TRule::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eMultiLayer;
    NetScope = nsDifferentNets;
    LayerKind = lkSameLayer;
    UniqueId.clear();
    SetScope1Expression("All");
    SetScope2Expression("All");
}

void TRule::GetDescription(std::string& Text) const { Text = "Rule"; }

void TRule::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // The rectangle is inside out, minimum above maximum, so it covers nothing and adds nothing to
    // a union built by min and max.
    X1 = Y1 = 999990000;
    X2 = Y2 = -999990000;
}

void TRule::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TRule*>(&Dest);
    if (!D) return;
    // A copy is the same rule: kind, texts, scopes, flags and (in the kinds) the values.
    static_cast<TRuleFields&>(*D) = *this;
    // The scope numbers came with the block above, so the texts need no new numbering. SavedTexts
    // is not copied; Dest keeps its own snapshot.
    D->Scope1 = Scope1;
    D->Scope2 = Scope2;
    D->Comment = Comment;
    D->Name = Name;
    D->UniqueId = UniqueId;
}

std::unique_ptr<TPrimitive> TRule::CreateSameKind() const {
    auto R = std::make_unique<TRule>();
    R->RuleKind = RuleKind;
    return R;
}

void TRule::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TRuleFields&>(*this));
}

// Must read the parts in the order WriteState put them, since Pos advances through the image.
void TRule::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TRuleFields&>(*this), Pos);
}

void TRule::PushState() {
    TPrimitive::PushState();
    // Holds one set of texts; a further PushState replaces it.
    SavedTexts = std::make_unique<TTexts>(TTexts{Scope1, Scope2, Comment, Name, UniqueId});
}

void TRule::PopState() {
    TPrimitive::PopState();
    if (SavedTexts) {
        // Assigned without the setters, because the scope numbers are part of the field block.
        Scope1 = std::move(SavedTexts->Scope1);
        Scope2 = std::move(SavedTexts->Scope2);
        Comment = std::move(SavedTexts->Comment);
        Name = std::move(SavedTexts->Name);
        UniqueId = std::move(SavedTexts->UniqueId);
    }
    SavedTexts.reset();
}

void TRule::DropState() {
    TPrimitive::DropState();
    SavedTexts.reset();
}

Integer TRule::GetMemorySize() const {
    return static_cast<Integer>(sizeof(*this) + Scope1.capacity() + Scope2.capacity() + Comment.capacity() +
                                Name.capacity() + UniqueId.capacity());
}

std::string TRule::GetGridCellText(Integer Cell) const {
    if (Cell == 0) return GetNameColumnText();
    // Grid cell 4, for example, shows value column 3.
    if (Cell >= 2 && Cell <= 7) return GetValueColumnText(Cell - 1);
    return {};
}

}  // namespace trazelle
