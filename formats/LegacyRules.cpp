/*
 * Takes rules whose scopes come in the older record forms, gives them scope query texts, and later
 * sets their order on the board. While a converter exists, the two record functions also hold the
 * parsed scopes in it, one list for each rule kind. CommitLegacyRules then drops rules that left
 * the board, offers to turn single-pad mask rules into pad settings, sorts each list by scope and
 * value, and rewrites the board's rule lists. Commit and DiscardLegacyRules both end the
 * converter. Without a converter the texts are still set, but nothing is held and a commit does
 * nothing.
 */
#include "formats/LegacyRules.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

namespace trazelle {

namespace {

// The parsed scopes are kept beside the rule because sorting and the single-pad test work on
// sub-scopes, which the rule itself receives only as query text.
struct TLegacyRule {
    TRule* Rule = nullptr;  // owned by its board
    TScope Scope1, Scope2;
};

using TLegacyRuleList = std::vector<std::unique_ptr<TLegacyRule>>;

// Indexed by rule kind. Each list is in reading order until CommitLegacyRules sorts it.
struct TLegacyRuleConverter {
    std::array<TLegacyRuleList, RuleKindCount> Lists;
};

// Shared by all functions here; null means that no conversion is running.
std::unique_ptr<TLegacyRuleConverter> Converter;

// Keeps the legacy scopes of a converted rule while a converter runs.
void Hold(std::unique_ptr<TLegacyRule> Legacy) {
    // With no converter or a kind out of range, the scopes are freed on return. The rule keeps the
    // texts it already has.
    const Integer Kind = Legacy->Rule->GetRuleKind();
    if (Converter && Kind >= 0 && Kind < RuleKindCount)
        Converter->Lists[static_cast<std::size_t>(Kind)].push_back(std::move(Legacy));
}

void SetScopeTexts(TLegacyRule& Legacy) {
    std::string Text;
    const TBoard* Board = Legacy.Rule->Board;
    Legacy.Scope1.BuildQueryText(Board, Text);
    // The first text must be stored before the same string is used for the second scope.
    Legacy.Rule->SetScope1Expression(Text);
    Legacy.Scope2.BuildQueryText(Board, Text);
    Legacy.Rule->SetScope2Expression(Text);
}

// ---- the order of the rules of one kind -------------------------------------------------------

template <class T>
const T* As(const TRule* R) {
    return dynamic_cast<const T*>(R);
}

// Negative when A's values make it come first, positive for B, 0 when they do not decide.
template <class T, class F>
Integer ByValue(const TRule* A, const TRule* B, F&& Key) {
    // The smaller key comes first, so callers negate a value to put the larger one first: gaps 10
    // and 8 give keys -10 and -8, and the rule with gap 10 leads. A rule that is not a T makes the
    // comparison undecided.
    const T* X = As<T>(A);
    const T* Y = As<T>(B);
    if (!X || !Y) return 0;
    const double KA = Key(*X), KB = Key(*Y);
    return KA < KB ? -1 : KA > KB ? 1 : 0;
}
// The one of the two for which Holds is true comes first, when only one holds.
template <class T, class F>
Integer ByFlag(const TRule* A, const TRule* B, F&& Holds) {
    // True becomes 0 and false 1, so the rule for which Holds is true sorts first and two equal
    // answers give 0.
    return ByValue<T>(A, B, [&](const T& R) { return Holds(R) ? 0.0 : 1.0; });
}

// Both limits are widened to double before subtracting, so a wide range cannot overflow Coord.
double Span(Coord Max, Coord Min) { return std::abs(static_cast<double>(Max) - static_cast<double>(Min)); }

// Goes by the kind of A alone, which is enough because each converter list holds rules of a single
// kind. A negated key means largest value first, a plain key smallest first.
Integer CompareRuleValues(const TRule* A, const TRule* B) {
    switch (A->GetRuleKind()) {
        case 0: return ByValue<TClearanceConstraint>(A, B, [](const auto& R) { return -double(R.Gap); });
        case 2:
            return ByValue<TMaxMinWidthConstraint>(A, B, [](const auto& R) { return Span(R.MaxLimit, R.MinLimit); });
        case 3:
            return ByValue<TMaxMinLengthConstraint>(A, B, [](const auto& R) { return Span(R.MaxLimit, R.MinLimit); });
        case 4: return ByValue<TMatchedNetLengthsConstraint>(A, B, [](const auto& R) { return double(R.Tolerance); });
        case 5: return ByValue<TDaisyChainStubLengthConstraint>(A, B, [](const auto& R) { return double(R.Limit); });
        case 6:
            return ByFlag<TPowerPlaneConnectStyleRule>(A, B,
                                                       [](const auto& R) { return R.PlaneConnectStyle == csDirect; });
        case 7:
            return ByValue<TRoutingTopologyRule>(A, B, [](const auto& R) {
                // Ranks: Shortest, Vertical, Horizontal, then the daisy chains and the starburst.
                static constexpr double Rank[] = {0, 2, 1, 3, 4, 5, 6};
                // The highest rank comes first: topology 1 gives -2 and precedes topology 2 with
                // -1. A topology of 7 or more counts as 0, the same as topology 0, and so lands at
                // the end.
                return -(R.Topology < 7 ? Rank[R.Topology] : 0.0);
            });
        case 8: return ByValue<TRoutingPriorityRule>(A, B, [](const auto& R) { return -double(R.RoutingPriority); });
        case 10: return ByFlag<TRoutingCornerStyleRule>(A, B, [](const auto& R) { return R.CornerStyle != 0; });
        case 11: return ByValue<TRoutingViaStyleRule>(A, B, [](const auto& R) { return -double(R.Width); });
        case 12: return ByValue<TPowerPlaneClearanceRule>(A, B, [](const auto& R) { return -double(R.Value); });
        case 13: return ByValue<TSolderMaskExpansionRule>(A, B, [](const auto& R) { return -double(R.Value); });
        case 14: return ByValue<TPasteMaskExpansionRule>(A, B, [](const auto& R) { return double(R.Value); });
        case 15: return ByFlag<TShortCircuitConstraint>(A, B, [](const auto& R) { return R.Allowed == 0; });
        case 17: return ByFlag<TViasUnderSMDConstraint>(A, B, [](const auto& R) { return R.Allowed == 0; });
        case 18: return ByValue<TMaximumViaCountRule>(A, B, [](const auto& R) { return double(R.Limit); });
        case 19: return ByValue<TMinimumAnnularRing>(A, B, [](const auto& R) { return -double(R.Minimum); });
        case 20:
            return ByFlag<TPolygonConnectStyleRule>(A, B, [](const auto& R) { return R.ConnectStyle != csDirect; });
        case 21: return ByValue<TAcuteAngle>(A, B, [](const auto& R) { return -R.Minimum; });
        case 42: {
            // Rules with absolute values come before the others; the narrower range decides only
            // between two rules that agree on this flag.
            const Integer Absolute =
                ByFlag<TMaxMinHoleSizeConstraint>(A, B, [](const auto& R) { return R.AbsoluteValues != 0; });
            if (Absolute != 0) return Absolute;
            return ByValue<TMaxMinHoleSizeConstraint>(A, B, [](const auto& R) { return Span(R.MaxLimit, R.MinLimit); });
        }
        // An undecided pair keeps its reading order, because the lists are sorted with a stable
        // sort.
        default: return 0;
    }
}

// Scope specificity decides first, and the rule values only break a tie. Equal rules must give
// false both ways, as the standard sort requires.
bool ComesFirst(const std::unique_ptr<TLegacyRule>& A, const std::unique_ptr<TLegacyRule>& B) {
    const Integer C = CompareScopeSpecificity(A->Scope1, A->Scope2, B->Scope1, B->Scope2);
    if (C != 0) return C < 0;
    return CompareRuleValues(A->Rule, B->Rule) < 0;
}

// ---- single-pad mask rules --------------------------------------------------------------------

// The pad name of a scope that, Board sub-scopes aside, is one Pad sub-scope without wild cards.
bool SinglePadScopeName(const TScope& Scope, std::string& Name) {
    // Board sub-scopes are skipped; any other kind, or a second Pad, ends the search with false.
    // Board plus one Pad passes, two Pads do not, and neither does a scope without a Pad. Name is
    // changed only on success.
    const TAbstractSubScope* Pad = nullptr;
    for (Integer I = 0; I < Scope.Count(); ++I) {
        const TAbstractSubScope& S = Scope.Item(I);
        if (S.Kind == skBoard) continue;
        if (S.Kind != skPad || Pad) return false;
        Pad = &S;
    }
    if (!Pad || Pad->Name.find_first_of("*?") != std::string::npos) return false;
    Name = Pad->Name;
    return true;
}

struct TNamedPad {
    std::string Name;
    TPad* Pad;
};

// The names are upper-cased and sorted because FindOnlyPad does a binary search with an
// upper-cased key. Pads without a full name are left out. The pointers are not owned and hold as
// long as the pads exist.
std::vector<TNamedPad> CollectPadsByFullName(const TBoard& Board) {
    std::vector<TNamedPad> Pads;
    Board.ForEachPad([&](TPrimitive* P) {
        auto* Pad = dynamic_cast<TPad*>(P);
        if (!Pad) return;
        std::string Name;
        Pad->GetFullPadName(Name);
        if (!Name.empty()) Pads.push_back({platform::UpperCase(Name), Pad});
    });
    std::stable_sort(Pads.begin(), Pads.end(), [](const auto& A, const auto& B) { return A.Name < B.Name; });
    return Pads;
}

// The one pad of the full name; nil when there is none or more than one.
TPad* FindOnlyPad(const std::vector<TNamedPad>& Pads, const std::string& Name) {
    const std::string Key = platform::UpperCase(Name);
    auto At = std::lower_bound(Pads.begin(), Pads.end(), Key,
                               [](const TNamedPad& P, const std::string& K) { return P.Name < K; });
    // lower_bound stops at the first entry of that name, so looking at the one entry behind it is
    // enough to find a duplicate.
    if (At == Pads.end() || At->Name != Key) return nullptr;
    if (std::next(At) != Pads.end() && std::next(At)->Name == Key) return nullptr;
    return At->Pad;
}

struct TMaskCounts {
    Integer DeletedRules = 0;
    Integer UpdatedPads = 0;
};

// Moves the value of every mask rule of the kind that names exactly one existing pad into that
// pad and deletes the rule. A rule whose pad is missing or shared stays: it still says what
// the designer meant, and deleting it would lose it.
TMaskCounts ConvertMaskRules(TBoard& Board, TLegacyRuleList& List, const std::vector<TNamedPad>& Pads, bool Solder) {
    TMaskCounts Counts;
    std::string Name;
    for (auto It = List.begin(); It != List.end();) {
        TLegacyRule& L = **It;
        // Name is filled only when the scope test succeeds, so FindOnlyPad never sees the name
        // left from an earlier rule.
        TPad* Pad = SinglePadScopeName(L.Scope1, Name) ? FindOnlyPad(Pads, Name) : nullptr;
        const auto* Rule = dynamic_cast<const TRuleWithValues<TRuleLengthValue>*>(L.Rule);
        if (!Pad || !Rule) {
            ++It;
            continue;
        }
        // The value and its state are set together; the state marks the expansion as specified for
        // this pad.
        if (Solder) {
            Pad->RuleCache.SolderMaskExpansion = Rule->Value;
            Pad->RuleCache.SolderState = RuleValueSpecified;
        } else {
            Pad->RuleCache.PasteMaskExpansion = Rule->Value;
            Pad->RuleCache.PasteState = RuleValueSpecified;
        }
        ++Counts.UpdatedPads;
        // The rule is taken off the board before it is handed over for release. L refers to the
        // list entry, so the entry is erased last, and it must go because its Rule pointer is no
        // longer usable.
        Board.RemovePrimitive(L.Rule);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(L.Rule));
        ++Counts.DeletedRules;
        It = List.erase(It);
    }
    return Counts;
}

// Looks at the scopes alone and not at the pads, so true does not promise a conversion;
// ConvertMaskRules still decides rule by rule.
bool HasSinglePadRule(const TLegacyRuleList& List) {
    std::string Name;
    return std::any_of(List.begin(), List.end(), [&](const auto& L) { return SinglePadScopeName(L->Scope1, Name); });
}

void ConvertSinglePadMaskRules(TBoard& Board) {
    // 13 and 14 are the kinds that CompareRuleValues treats as solder mask and paste mask
    // expansion rules.
    TLegacyRuleList& Solder = Converter->Lists[13];
    TLegacyRuleList& Paste = Converter->Lists[14];
    // Asked only when some rule could become a pad setting.
    if (!HasSinglePadRule(Solder) && !HasSinglePadRule(Paste)) return;
    // The counts cover all held rules of the two kinds, not just the single-pad ones. When the
    // user declines, every rule stays as it is.
    if (!ConfirmYesNo(platform::Format("Board has %d Solder Mask Expansion Rule(s) and %d Paste Mask Expansion "
                                       "Rule(s)\rConvert rules targetting a single pad to pad settings?",
                                       {static_cast<int>(Solder.size()), static_cast<int>(Paste.size())})))
        return;
    // Collected once, after the user agreed, and used for both kinds; the conversion removes rules
    // but no pads, so the list stays valid.
    const std::vector<TNamedPad> Pads = CollectPadsByFullName(Board);
    const TMaskCounts S = ConvertMaskRules(Board, Solder, Pads, true);
    const TMaskCounts P = ConvertMaskRules(Board, Paste, Pads, false);
    if (S.DeletedRules > 0)
        ShowInformation(platform::Format(
            "Marvek KVX found unnecessary Solder Mask Expansion rules in this file.\r\n%d pad-scope Solder Mask "
            "Expansion rules have been deleted.\r\n%d pads have had their solder mask expansion settings updated.",
            {S.DeletedRules, S.UpdatedPads}));
    if (P.DeletedRules > 0)
        ShowInformation(platform::Format(
            "Marvek KVX found unnecessary Paste Mask Expansion rules in this file.\r\n%d pad-scope Paste Mask "
            "Expansion rules have been deleted.\r\n%d pads have had their paste mask expansion settings updated.",
            {P.DeletedRules, P.UpdatedPads}));
}

// Puts the converted rules of each kind behind the other rules of the kind, in their order.
void ReplaceBoardRules(TBoard& Board) {
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind) {
        TLegacyRuleList& Converted = Converter->Lists[static_cast<std::size_t>(Kind)];
        TContainer* List = Board.GetRuleList(Kind);
        if (Converted.empty() || !List) continue;
        // The list is copied first because it is cleared and filled again below. With a, L1, b, L2
        // on the board and the sorted order L2, L1, the result is a, b, L2, L1.
        std::vector<TPrimitive*> Current;
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) Current.push_back(static_cast<TPrimitive*>(List->GetItem(I)));
        const std::unordered_set<const TPrimitive*> OnBoard(Current.begin(), Current.end());
        std::unordered_set<const TPrimitive*> Moved;
        for (const auto& L : Converted)
            if (OnBoard.count(L->Rule)) Moved.insert(L->Rule);
        List->Clear();
        for (TPrimitive* R : Current)
            if (!Moved.count(R)) List->Add(R);
        // erase answers 1 only the first time, so a rule that is held twice is added back once, at
        // its first place.
        for (const auto& L : Converted)
            if (Moved.erase(L->Rule)) List->Add(L->Rule);
    }
}

}  // namespace

// A converter that is still running is replaced and its held scopes are lost; the rules themselves
// belong to the board and are not touched.
void CreateLegacyRuleConverter() { Converter = std::make_unique<TLegacyRuleConverter>(); }

bool LegacyRuleConverterActive() { return Converter != nullptr; }

void ConvertLegacyScopeCountRecord(TRule& Rule, std::string_view RecordText) {
    auto Legacy = std::make_unique<TLegacyRule>();
    Legacy->Rule = &Rule;
    ReadScopeCountRecord(RecordText, Legacy->Scope1, Legacy->Scope2);
    // The rule gets its texts at once, so it does not depend on a later commit for them.
    SetScopeTexts(*Legacy);
    Hold(std::move(Legacy));
}

void ConvertLegacyScopeKindRecord(TRule& Rule, std::string_view RecordText) {
    auto Legacy = std::make_unique<TLegacyRule>();
    Legacy->Rule = &Rule;
    // Reading this form needs the board's units. For a rule without a board both scopes stay as
    // constructed, and the texts are built from those.
    if (Rule.Board)
        ReadScopeKindRecord(RecordText, Rule.GetRuleKind(), Rule.Board->IsImperialUnits(), Legacy->Scope1,
                            Legacy->Scope2);
    SetScopeTexts(*Legacy);
    Hold(std::move(Legacy));
}

void CommitLegacyRules(TBoard& Board) {
    if (!Converter) return;
    // Rules that left the board since they were read take no part.
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind) {
        TContainer* List = Board.GetRuleList(Kind);
        std::unordered_set<const TPrimitive*> OnBoard;
        if (List)
            for (Integer I = 0, N = List->Count(); I < N; ++I)
                OnBoard.insert(static_cast<const TPrimitive*>(List->GetItem(I)));
        auto& Converted = Converter->Lists[static_cast<std::size_t>(Kind)];
        // Entries are matched by address alone, so a rule that was already freed is dropped
        // without being read. This has to come before the steps below, which use the Rule
        // pointers.
        std::erase_if(Converted, [&](const auto& L) { return !OnBoard.count(L->Rule); });
    }
    // Runs before sorting and rewriting, so that rules turned into pad settings are gone from the
    // converter lists when the board lists are rebuilt.
    ConvertSinglePadMaskRules(Board);
    for (auto& List : Converter->Lists) std::stable_sort(List.begin(), List.end(), ComesFirst);
    ReplaceBoardRules(Board);
    Converter.reset();
}

// The rules keep the texts they were given and their present order on the board.
void DiscardLegacyRules() { Converter.reset(); }

}  // namespace trazelle
