// The exported records of design rules (the fields every rule has, one record per rule kind,
// the scope entries) and the lookups of the rule that governs an object.
//
// Every kind record takes only a rule of its own kind: reading one kind's values out of another
// kind's rule would read storage that holds something else. A rule keeps the kind it was made
// with: a record that would write another kind number is refused.
#include "model/base/Layers.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// These two values are the answers of the record functions. Refused doubles as the fallback handed
// to Guarded in KindRecord, so a caller can't tell from the number alone why a call failed.
constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

// Gives null when the handle doesn't lead to a rule, so callers test the result before use.
TRule* RuleOf(PcbApiHandle Handle) { return AsRule(PrimitiveOf(Handle, eRuleObject)); }

// Runs Move(Read, Rule) on a rule of the class T when every variable is given.
template <class T, class F, class... P>
std::int32_t KindRecord(std::uint8_t Mode, PcbApiHandle Handle, F&& Move, const P*... Variables) {
    // Guarded wraps the whole body, the cast and the null checks included, and gets Refused as its
    // fallback answer.
    return Guarded(Refused, [&] {
        // A dynamic_cast of null gives null, so a handle that names no rule and a rule of another
        // class end in the same test below. With T = TRule the cast takes a rule of whatever kind,
        // which is how the common records work.
        auto* R = dynamic_cast<T*>(RuleOf(Handle));
        // The variables are checked before Move runs, so the lambdas passed in here dereference
        // them without tests of their own. Whoever adds a variable to a record must also add it to
        // this trailing list, or a null would reach the lambda. An empty list is allowed too.
        if (!R || !AllGiven(Variables...)) return Refused;
        // Move answers false to refuse. A lambda that can refuse has to do so before its first
        // store, because nothing here undoes a half-written rule.
        return Move(IsReadMode(Mode), *R) ? Ok : Refused;
    });
}

// Holds when reading, or when every listed value is neither NaN nor infinite. It dereferences the
// pointers in write mode, so it belongs inside a KindRecord lambda, after the null check.
bool Finite(bool Read, std::initializer_list<const double*> Values) {
    // Read comes first on purpose: when reading, the variables are outputs and may be
    // uninitialised, so their contents must not be inspected.
    return Read || std::all_of(Values.begin(), Values.end(), [](const double* V) { return std::isfinite(*V); });
}

// Takes the field's type as T, so it also serves fields that aren't declared bool. The value is
// normalised on the way in: writing 5 stores true, and a later read gives 1, not 5.
template <class T>
void MoveBool(bool Read, std::uint8_t* Var, T& Field) {
    // In read mode the previous content of Var is ignored; in write mode Var itself stays as the
    // caller set it.
    if (Read)
        *Var = Field ? 1 : 0;
    else
        Field = static_cast<T>(*Var != 0);
}

// One real value of the signal-integrity kinds.
template <class T>
std::int32_t SignalValue(std::uint8_t Mode, PcbApiHandle Rule, double* Value) {
    // T must have a member named Value that can be moved to and from a double. The exports that
    // use this differ just in the class they name, and that class decides which rules are
    // accepted.
    return KindRecord<T>(
        Mode, Rule,
        [&](bool Read, T& R) {
            // A NaN or an infinity is refused before the move, so the rule keeps its former value.
            if (!Finite(Read, {Value})) return false;
            MoveField(Read, Value, R.Value);
            return true;
        },
        Value);
}

// The one boolean of kinds 15 and 17.
template <class T>
std::int32_t AllowedRecord(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* Allowed) {
    // T must have a member named Allowed. There is no value to refuse here: zero means false and
    // whatever else means true.
    return KindRecord<T>(
        Mode, Rule,
        [&](bool Read, T& R) {
            MoveBool(Read, Allowed, R.Allowed);
            return true;
        },
        Allowed);
}

// A record of plain fields: each variable moves to or from the member in the same place.
template <class T, auto... Members, class... V>
std::int32_t PlainRecord(std::uint8_t Mode, PcbApiHandle Rule, V*... Variables) {
    // Catches a missing or surplus variable at compile time. It compares counts alone: two fields
    // of the same type listed in the wrong order still compile and would swap their values for
    // callers.
    static_assert(sizeof...(Members) == sizeof...(V), "one variable per field");
    // The comma fold pairs members and variables by position and runs left to right. With members
    // Limit, Gap and variables Limit, Gap it moves Limit first, then Gap. The values get no check
    // on the way, so a kind that has to reject some input needs its own KindRecord lambda.
    return KindRecord<T>(
        Mode, Rule,
        [&](bool Read, T& R) {
            (MoveField(Read, Variables, R.*Members), ...);
            // Once the rule and the variables have passed KindRecord, a plain record has no reason
            // left to refuse.
            return true;
        },
        Variables...);
}

}  // namespace

// ---- Fields every rule has ----------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleExt(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                               std::uint8_t* NetScope, std::uint8_t* LayerKind) {
    // Instantiated with TRule itself, so the class test accepts a rule of any kind; the kind
    // number is then compared by hand in write mode.
    return KindRecord<TRule>(
        Mode, Rule,
        [&](bool Read, TRule& R) {
            // Must stand before the moves. Writing kind 5 to a rule of kind 2 is refused here,
            // with NetScope and LayerKind still unchanged in the rule.
            if (!Read && *RuleKind != R.RuleKind) return false;
            // In write mode this stores the number the rule already has, since the line above let
            // only an equal one through. In read mode it reports the kind.
            MoveField(Read, RuleKind, R.RuleKind);
            MoveField(Read, NetScope, R.NetScope);
            MoveField(Read, LayerKind, R.LayerKind);
            return true;
        },
        RuleKind, NetScope, LayerKind);
}

// The wider form of the common record, adding the priority and both scope texts. Priority must be
// non-null in both modes, though it carries a value only when reading.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleEx(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                              std::uint8_t* NetScope, std::uint16_t* Priority, std::uint8_t* LayerKind,
                                              PcbApiShortString* Scope1, PcbApiShortString* Scope2) {
    // The two directions are spelled out instead of using MoveField, because the priority and the
    // scope texts are reached through getters and setters, not plain members.
    return KindRecord<TRule>(
        Mode, Rule,
        [&](bool Read, TRule& R) {
            // Reading copies out the whole record and leaves the rule as it was.
            if (Read) {
                *RuleKind = R.RuleKind;
                *NetScope = R.NetScope;
                *Priority = static_cast<std::uint16_t>(R.GetPriority());
                *LayerKind = R.LayerKind;
                // The second text is reported as stored, without asking whether the rule is a pair
                // rule. PcbApi_QueryRuleScopeDescriptions does ask, so the two can differ for a
                // rule with one scope.
                ToShortString(Scope1, R.GetScope1Expression());
                ToShortString(Scope2, R.GetScope2Expression());
                return true;
            }
            // The same guard as in PcbApi_QueryRuleExt: a different kind is refused before the
            // first store, so neither the bytes nor the scope texts change.
            if (*RuleKind != R.RuleKind) return false;
            // From here the write can't be refused by this function. The caller's Priority is not
            // applied; the rule keeps the one it has.
            R.NetScope = *NetScope;
            R.LayerKind = *LayerKind;
            // Both texts are replaced by what the caller passes. To change one scope, a caller
            // first reads the record and then writes it back with the other text intact.
            R.SetScope1Expression(FromShortString(Scope1));
            R.SetScope2Expression(FromShortString(Scope2));
            return true;
        },
        RuleKind, NetScope, Priority, LayerKind, Scope1, Scope2);
}

// Moves the rule's name alone, for a rule of any kind. It is kept apart from the other common
// records, so a caller can rename a rule without resending its scopes.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleExtEx(std::uint8_t Mode, PcbApiHandle Rule, PcbApiShortString* Name) {
    return KindRecord<TRule>(
        Mode, Rule,
        [&](bool Read, TRule& R) {
            // The name goes through GetName and SetName, so a change made by the setter takes
            // effect here as well.
            if (Read)
                ToShortString(Name, R.GetName());
            else
                R.SetName(FromShortString(Name));
            return true;
        },
        Name);
}

// The older record: the three common bytes and twenty filler values of an older layout (four
// bytes 0, 0, 1, 32; six bytes 0; four 32-bit values 0; six bytes 0). Only Mode 1 acts.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRule(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* RuleKind,
                                            std::uint8_t* NetScope, std::uint8_t* LayerKind, std::uint8_t* B1,
                                            std::uint8_t* B2, std::uint8_t* B3, std::uint8_t* B4, std::uint8_t* B5,
                                            std::uint8_t* B6, std::uint8_t* B7, std::uint8_t* B8, std::uint8_t* B9,
                                            std::uint8_t* B10, std::int32_t* I1, std::int32_t* I2, std::int32_t* I3,
                                            std::int32_t* I4, std::uint8_t* C1, std::uint8_t* C2, std::uint8_t* C3,
                                            std::uint8_t* C4, std::uint8_t* C5, std::uint8_t* C6) {
    // Other modes answer Ok before the handle or the variables are looked at. Ok from such a call
    // therefore says nothing about whether the rule exists.
    if (Mode != 1) return Ok;
    // The lambda ignores its read flag because the function has already returned for modes other
    // than 1. The 23 variables, fillers included, must be non-null or the call is refused.
    return KindRecord<TRule>(
        Mode, Rule,
        [&](bool, TRule& R) {
            *RuleKind = R.RuleKind;
            *NetScope = R.NetScope;
            *LayerKind = R.LayerKind;
            // These go to B1 through B10 in order, so B3 receives 1, B4 receives 32 and the other
            // eight receive 0.
            const std::uint8_t Bytes[10] = {0, 0, 1, 32, 0, 0, 0, 0, 0, 0};
            // The order of this array must match that of Bytes, since the loop pairs them by
            // index.
            std::uint8_t* Out[10] = {B1, B2, B3, B4, B5, B6, B7, B8, B9, B10};
            for (int I = 0; I < 10; ++I) *Out[I] = Bytes[I];
            // The remaining ten outputs are cleared as well, so the caller never finds old content
            // in a variable after an Ok in Mode 1.
            for (std::int32_t* V : {I1, I2, I3, I4}) *V = 0;
            for (std::uint8_t* V : {C1, C2, C3, C4, C5, C6}) *V = 0;
            return true;
        },
        RuleKind, NetScope, LayerKind, B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, I1, I2, I3, I4, C1, C2, C3, C4, C5, C6);
}

// Reports the two scope texts and never changes the rule; there is no write direction.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleScopeDescriptions(std::uint8_t Mode, PcbApiHandle Rule,
                                                             PcbApiShortString* Scope1, PcbApiShortString* Scope2) {
    // As in PcbApi_QueryRule, a mode other than 1 answers Ok and leaves both strings untouched, so
    // a caller must not read them after such a call.
    if (Mode != 1) return Ok;
    return KindRecord<TRule>(
        Mode, Rule,
        [&](bool, TRule& R) {
            ToShortString(Scope1, R.GetScope1Expression());
            // A rule that isn't a pair rule reports an empty second text, whatever is stored in
            // it. Both branches are made string_view so that the conditional has one type; the
            // view is used within this same expression, so even a temporary text would still be
            // alive.
            ToShortString(Scope2, R.IsPair() ? std::string_view(R.GetScope2Expression()) : std::string_view());
            return true;
        },
        Scope1, Scope2);
}

// A 0 covers two cases: the object lies outside the first scope, or one of the handles didn't
// resolve.
PCBAPI_EXPORT std::uint8_t PcbApi_Scope1_Includes(PcbApiHandle Rule, PcbApiHandle Object) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        TRule* R = RuleOf(Rule);
        TPrimitive* P = PrimitiveOf(Object);
        // The conditional binds more loosely than &&, so the whole chain is the condition. The
        // null tests come first because the match takes references.
        return R && P && Scope1Matches(*R, *P) ? 1 : 0;
    });
}

// The counterpart for the second scope. For an object pair, a caller has to ask about each scope
// separately and combine the answers.
PCBAPI_EXPORT std::uint8_t PcbApi_Scope2_Includes(PcbApiHandle Rule, PcbApiHandle Object) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        TRule* R = RuleOf(Rule);
        TPrimitive* P = PrimitiveOf(Object);
        // The rule isn't asked here whether it is a pair rule; Scope2Matches alone decides what
        // its second scope means.
        return R && P && Scope2Matches(*R, *P) ? 1 : 0;
    });
}

// Empties one scope text and leaves the other alone. Which = 0 selects the first scope, and a
// non-zero value, 2 as much as 1, selects the second.
PCBAPI_EXPORT void PcbApi_SetState_DeleteAllSubScopes(PcbApiHandle Rule, std::uint8_t Which) {
    GuardedVoid([&] {
        // A handle that names no rule is passed over silently, and as the function returns
        // nothing, the caller isn't told.
        if (TRule* R = RuleOf(Rule)) Which ? R->SetScope2Expression("") : R->SetScope1Expression("");
    });
}

// The older scope model: a rule's scope is its two texts alone, so these do nothing.
PCBAPI_EXPORT void PcbApi_SetState_AddSubscope(PcbApiHandle /*Rule*/, std::int32_t, std::int32_t, std::int32_t,
                                               std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                               std::int32_t) {}

// The constant 0 agrees with the empty PcbApi_SetState_AddSubscope: a caller that loops up to this
// count makes no call to PcbApi_GetState_SubscopeAt.
PCBAPI_EXPORT std::int32_t PcbApi_GetState_SubScopesCount(PcbApiHandle /*Rule*/, std::int32_t /*Which*/) { return 0; }

// None of the eight output pointers is written, so the caller's variables keep their earlier
// contents. A caller should go by the count of 0 and not read them.
PCBAPI_EXPORT void PcbApi_GetState_SubscopeAt(PcbApiHandle /*Rule*/, std::int32_t /*Which*/, std::int32_t /*Index*/,
                                              void*, void*, void*, void*, void*, void*, void*, void*) {}

// ---- One record per kind ------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleClearanceConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* Gap) {
    // A null Gap or a rule of another class is refused by KindRecord, which PlainRecord calls; the
    // same holds for the other one-line records below.
    return PlainRecord<TClearanceConstraint, &TClearanceConstraint::Gap>(Mode, Rule, Gap);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleParallelSegmentConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                     std::int32_t* Limit, std::int32_t* Gap) {
    // Limit and Gap have the same type, so the match between the member list and the argument list
    // rests on their order here.
    return PlainRecord<TParallelSegmentConstraint, &TParallelSegmentConstraint::Limit,
                       &TParallelSegmentConstraint::Gap>(Mode, Rule, Limit, Gap);
}

// The maximum comes before the minimum in this signature. The two are not compared, so a minimum
// above the maximum is not refused here.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinWidthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                 std::int32_t* MaxLimit, std::int32_t* MinLimit) {
    return PlainRecord<TMaxMinWidthConstraint, &TMaxMinWidthConstraint::MaxLimit, &TMaxMinWidthConstraint::MinLimit>(
        Mode, Rule, MaxLimit, MinLimit);
}

// Adds the preferred width to the record above by running two records in turn on the same rule.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinWidthConstraintExt(std::uint8_t Mode, PcbApiHandle Rule,
                                                                    std::int32_t* MaxLimit, std::int32_t* MinLimit,
                                                                    std::int32_t* PreferedWidth) {
    // PreferedWidth is tested before the inner call. In write mode that call already changes both
    // limits, so a null found only afterwards would give Refused on a rule that had been altered.
    if (!PreferedWidth || PcbApi_QueryRuleMaxMinWidthConstraint(Mode, Rule, MaxLimit, MinLimit) != Ok) return Refused;
    // Reached only after the first record answered Ok, so the handle has already been accepted as
    // a width rule.
    return PlainRecord<TMaxMinWidthConstraint, &TMaxMinWidthConstraint::PreferedWidth>(Mode, Rule, PreferedWidth);
}

// Same order as the width record, maximum first, but for the length class: a width rule's handle
// is refused here although its fields bear the same names.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinLengthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* MaxLimit, std::int32_t* MinLimit) {
    return PlainRecord<TMaxMinLengthConstraint, &TMaxMinLengthConstraint::MaxLimit, &TMaxMinLengthConstraint::MinLimit>(
        Mode, Rule, MaxLimit, MinLimit);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMatchedNetLengthsConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                       std::int32_t* Tolerance, std::int32_t* Amplitude,
                                                                       std::int32_t* Gap, std::uint8_t* Style) {
    // Three 32-bit values and one byte travel together. Style is passed on unchecked, so a number
    // outside the known styles is not caught here.
    return PlainRecord<TMatchedNetLengthsConstraint, &TMatchedNetLengthsConstraint::Tolerance,
                       &TMatchedNetLengthsConstraint::Amplitude, &TMatchedNetLengthsConstraint::Gap,
                       &TMatchedNetLengthsConstraint::Style>(Mode, Rule, Tolerance, Amplitude, Gap, Style);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleDaisyChainStubLengthConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                          std::int32_t* Limit) {
    return PlainRecord<TDaisyChainStubLengthConstraint, &TDaisyChainStubLengthConstraint::Limit>(Mode, Rule, Limit);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePowerPlaneConnectStyleRule(
    std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* PlaneConnectStyle, std::int32_t* ReliefExpansion,
    std::int32_t* ReliefConductorWidth, std::int32_t* ReliefEntries, std::int32_t* ReliefAirGap) {
    // The byte for the connection style comes first and the four 32-bit relief values follow. The
    // relief values move whatever the style is, so a caller reading the record always gets all
    // five.
    return PlainRecord<TPowerPlaneConnectStyleRule, &TPowerPlaneConnectStyleRule::PlaneConnectStyle,
                       &TPowerPlaneConnectStyleRule::ReliefExpansion,
                       &TPowerPlaneConnectStyleRule::ReliefConductorWidth, &TPowerPlaneConnectStyleRule::ReliefEntries,
                       &TPowerPlaneConnectStyleRule::ReliefAirGap>(Mode, Rule, PlaneConnectStyle, ReliefExpansion,
                                                                   ReliefConductorWidth, ReliefEntries, ReliefAirGap);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingTopologyRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::uint8_t* Topology) {
    return PlainRecord<TRoutingTopologyRule, &TRoutingTopologyRule::Topology>(Mode, Rule, Topology);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingPriorityRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* RoutingPriority) {
    return PlainRecord<TRoutingPriorityRule, &TRoutingPriorityRule::RoutingPriority>(Mode, Rule, RoutingPriority);
}

// A direction beyond the editor's eleven is refused: it names no direction.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingLayersRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                             PcbApiRoutingDirections* Directions) {
    // Not a PlainRecord, because the values pass a range test before they may enter the rule.
    return KindRecord<TRoutingLayersRule>(
        Mode, Rule,
        [&](bool Read, TRoutingLayersRule& R) {
            if (Read) {
                // The caller's structure receives the rule's entire direction array; the write
                // path below fixes its size at 32 entries.
                std::copy(R.Directions.begin(), R.Directions.end(), Directions->Directions);
                return true;
            }
            const std::uint8_t* In = Directions->Directions;
            // All 32 entries are tested before the first is stored, so one bad entry refuses the
            // whole array and the rule keeps its old directions. With eleven directions numbered
            // from 0, 10 passes and 11 is refused.
            if (std::any_of(In, In + 32, [](std::uint8_t D) { return D >= RoutingDirectionCount; })) return false;
            std::copy(In, In + 32, R.Directions.begin());
            return true;
        },
        Directions);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingCornerStyleRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* CornerStyle, std::int32_t* MinSetBack,
                                                                  std::int32_t* MaxSetBack) {
    // The style byte is followed by the smallest and then the largest set-back, an order opposite
    // to that of the width and length records, which put the maximum first.
    return PlainRecord<TRoutingCornerStyleRule, &TRoutingCornerStyleRule::CornerStyle,
                       &TRoutingCornerStyleRule::MinSetBack, &TRoutingCornerStyleRule::MaxSetBack>(
        Mode, Rule, CornerStyle, MinSetBack, MaxSetBack);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingViaStyleRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* HoleWidth, std::int32_t* Width,
                                                               std::uint8_t* ViaStyle) {
    // The hole width comes before the via width here, and the extended record below keeps that
    // order for its minimum and maximum pairs.
    return PlainRecord<TRoutingViaStyleRule, &TRoutingViaStyleRule::HoleWidth, &TRoutingViaStyleRule::Width,
                       &TRoutingViaStyleRule::ViaStyle>(Mode, Rule, HoleWidth, Width, ViaStyle);
}

// The extended record first moves the three preferred values through the shorter record, then the
// four limits.
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleRoutingViaStyleRuleExt(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* HoleWidth, std::int32_t* Width,
                                                                  std::uint8_t* ViaStyle, std::int32_t* MinHoleWidth,
                                                                  std::int32_t* MinWidth, std::int32_t* MaxHoleWidth,
                                                                  std::int32_t* MaxWidth) {
    // The || stops at the first failure: if one of the four extra pointers is null, the inner
    // record isn't called and the rule's three basic values stay as they were.
    if (!AllGiven(MinHoleWidth, MinWidth, MaxHoleWidth, MaxWidth) ||
        PcbApi_QueryRuleRoutingViaStyleRule(Mode, Rule, HoleWidth, Width, ViaStyle) != Ok)
        return Refused;
    // This second step looks the handle up again on its own. With the pointers and the class
    // already accepted, it repeats the checks and moves the remaining four values.
    return PlainRecord<TRoutingViaStyleRule, &TRoutingViaStyleRule::MinHoleWidth, &TRoutingViaStyleRule::MinWidth,
                       &TRoutingViaStyleRule::MaxHoleWidth, &TRoutingViaStyleRule::MaxWidth>(
        Mode, Rule, MinHoleWidth, MinWidth, MaxHoleWidth, MaxWidth);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePowerPlaneExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                   std::int32_t* Clearance) {
    // The class and member names differ from the export's: the clearance is held in the member
    // Value of TPowerPlaneClearanceRule.
    return PlainRecord<TPowerPlaneClearanceRule, &TPowerPlaneClearanceRule::Value>(Mode, Rule, Clearance);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSolderMaskExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                   std::int32_t* Expansion) {
    return PlainRecord<TSolderMaskExpansionRule, &TSolderMaskExpansionRule::Value>(Mode, Rule, Expansion);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePasteMaskExpansionRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* Expansion) {
    return PlainRecord<TPasteMaskExpansionRule, &TPasteMaskExpansionRule::Value>(Mode, Rule, Expansion);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleShortCircuitConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* Allowed) {
    // The export passes no constraint on the byte: a caller may write 255 for true and will read
    // back 1.
    return AllowedRecord<TShortCircuitConstraint>(Mode, Rule, Allowed);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleBrokenNetRule(std::uint8_t Mode, PcbApiHandle Rule) {
    // With no variables, the call just tells whether the handle names a rule of this class. The
    // mode makes no difference.
    return KindRecord<TBrokenNetRule>(Mode, Rule, [](bool, TBrokenNetRule&) { return true; });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleViasUnderSMDConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::uint8_t* Allowed) {
    return AllowedRecord<TViasUnderSMDConstraint>(Mode, Rule, Allowed);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaximumViaCountRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::int32_t* Limit) {
    return PlainRecord<TMaximumViaCountRule, &TMaximumViaCountRule::Limit>(Mode, Rule, Limit);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMinimumAnnularRingRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* MinimumRing) {
    // The caller's MinimumRing corresponds to the member Minimum; the pairing is by position, not
    // by name.
    return PlainRecord<TMinimumAnnularRing, &TMinimumAnnularRing::Minimum>(Mode, Rule, MinimumRing);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleAcuteAngleRule(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum) {
    // Written out rather than built on SignalValue because the member is called Minimum, not
    // Value.
    return KindRecord<TAcuteAngle>(
        Mode, Rule,
        [&](bool Read, TAcuteAngle& R) {
            // Only NaN and infinities are turned away. The size and sign of the angle are not
            // tested.
            if (!Finite(Read, {Minimum})) return false;
            MoveField(Read, Minimum, R.Minimum);
            return true;
        },
        Minimum);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleConfinementConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                 std::uint8_t* ConfinementStyle, std::int32_t* X1,
                                                                 std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2,
                                                                 std::uint8_t* Layer) {
    // The room's shape is exchanged as a rectangle: reading reduces the outline to its bounding
    // box, and writing sets a rectangle. An outline with more detail therefore doesn't survive
    // being read and written back through this record.
    return KindRecord<TConfinementConstraint>(
        Mode, Rule,
        [&](bool Read, TConfinementConstraint& R) {
            if (Read) {
                *X1 = *Y1 = *X2 = *Y2 = 0;
                // An outline without vertices reports 0, 0, 0, 0. Without this test the loop would
                // leave the extreme start values of the search in the caller's variables.
                if (R.VertexCount > 0) {
                    *X1 = *Y1 = std::numeric_limits<std::int32_t>::max();
                    *X2 = *Y2 = std::numeric_limits<std::int32_t>::min();
                    // Only the vertices are compared. Vertices (100, 200), (500, 200), (300, 600)
                    // give X1 = 100, Y1 = 200, X2 = 500, Y2 = 600.
                    for (const TPolySegment& S : R.GetOutline()) {
                        *X1 = std::min(*X1, S.Vx);
                        *Y1 = std::min(*Y1, S.Vy);
                        *X2 = std::max(*X2, S.Vx);
                        *Y2 = std::max(*Y2, S.Vy);
                    }
                }
                *Layer = R.Layer;
                *ConfinementStyle = R.ConfinementStyle;
                return true;
            }
            // The caller may give opposite corners in either order: (500, 600) and (100, 200)
            // become the rectangle from (100, 200) to (500, 600). The caller's own variables
            // aren't reordered.
            R.SetRectangle(std::min(*X1, *X2), std::min(*Y1, *Y2), std::max(*X1, *X2), std::max(*Y1, *Y2));
            // The layer is written through SetRoomLayer although reading takes R.Layer directly;
            // assigning the member here would bypass whatever the setter does.
            R.SetRoomLayer(*Layer);
            R.ConfinementStyle = *ConfinementStyle;
            return true;
        },
        ConfinementStyle, X1, Y1, X2, Y2, Layer);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSMDToCorner(std::uint8_t Mode, PcbApiHandle Rule, std::int32_t* Distance) {
    return PlainRecord<TSMDToCornerConstraint, &TSMDToCornerConstraint::Distance>(Mode, Rule, Distance);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleComponentClearanceConstraint(std::uint8_t Mode, PcbApiHandle Rule,
                                                                        std::int32_t* Gap,
                                                                        std::uint8_t* CollisionCheckMode) {
    // The gap is a 32-bit value and the check mode a byte; both move unchecked.
    return PlainRecord<TComponentClearanceConstraint, &TComponentClearanceConstraint::Gap,
                       &TComponentClearanceConstraint::CollisionCheckMode>(Mode, Rule, Gap, CollisionCheckMode);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleComponentRotationsRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  std::int32_t* AllowedRotations) {
    return PlainRecord<TComponentRotationsRule, &TComponentRotationsRule::AllowedRotations>(Mode, Rule,
                                                                                            AllowedRotations);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRulePermittedLayersRule(std::uint8_t Mode, PcbApiHandle Rule,
                                                               std::uint8_t* Flags) {
    // Turns the layer set into two bits: 1 for the top layer and 2 for the bottom layer. A rule
    // that permits both reads as 3, and one that permits neither reads as 0.
    return KindRecord<TPermittedLayersRule>(
        Mode, Rule,
        [&](bool Read, TPermittedLayersRule& R) {
            if (Read) {
                *Flags = static_cast<std::uint8_t>((R.PermittedLayers.Contains(eTopLayer) ? 1 : 0) |
                                                   (R.PermittedLayers.Contains(eBottomLayer) ? 2 : 0));
                return true;
            }
            // The set is rebuilt from empty, so a layer permitted before stays only if its bit is
            // set. Flags = 0 leaves no layer permitted, and higher bits are ignored: 6 permits
            // just the bottom layer.
            R.PermittedLayers = LayerSet{};
            if (*Flags & 1) R.PermittedLayers.Include(eTopLayer);
            if (*Flags & 2) R.PermittedLayers.Include(eBottomLayer);
            return true;
        },
        Flags);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSignalStimulus(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* Kind,
                                                          std::uint8_t* Level, double* StartTime, double* StopTime,
                                                          double* PeriodTime) {
    return KindRecord<TSignalStimulus>(
        Mode, Rule,
        [&](bool Read, TSignalStimulus& R) {
            // The three times are tested before Kind and Level move, otherwise a refused call
            // could leave a new kind beside old times. Their order isn't compared, so a stop
            // before the start passes.
            if (!Finite(Read, {StartTime, StopTime, PeriodTime})) return false;
            MoveField(Read, Kind, R.StimulusKind);
            MoveField(Read, Level, R.StartLevel);
            MoveField(Read, StartTime, R.StartTime);
            MoveField(Read, StopTime, R.StopTime);
            MoveField(Read, PeriodTime, R.PeriodTime);
            return true;
        },
        Kind, Level, StartTime, StopTime, PeriodTime);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxOvershootFall(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum) {
    // The four overshoot and undershoot exports run the same code on separate classes, so passing
    // a falling-edge rule to the rising-edge export is refused.
    return SignalValue<TMaxOvershootFall>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxOvershootRise(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum) {
    return SignalValue<TMaxOvershootRise>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxUndershootFall(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum) {
    return SignalValue<TMaxUndershootFall>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxUndershootRise(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum) {
    return SignalValue<TMaxUndershootRise>(Mode, Rule, Maximum);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxMinImpedance(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum,
                                                           double* Maximum) {
    // Two values are exchanged, so SignalValue, which handles one, doesn't fit.
    return KindRecord<TRuleMaxMinImpedance>(
        Mode, Rule,
        [&](bool Read, TRuleMaxMinImpedance& R) {
            // Both are tested in one call: an infinite Maximum refuses the write before Minimum is
            // stored, so the pair never changes by half.
            if (!Finite(Read, {Minimum, Maximum})) return false;
            MoveField(Read, Minimum, R.Minimum);
            MoveField(Read, Maximum, R.Maximum);
            return true;
        },
        Minimum, Maximum);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMinSignalTopValue(std::uint8_t Mode, PcbApiHandle Rule, double* Minimum) {
    // The caller's Minimum is held in the member Value; whether it means a lower or an upper bound
    // follows from the rule's class, not from the field.
    return SignalValue<TRuleMinSignalTopValue>(Mode, Rule, Minimum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSignalBaseValue(std::uint8_t Mode, PcbApiHandle Rule, double* Maximum) {
    return SignalValue<TRuleMaxSignalBaseValue>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleFlightTime_RisingEdge(std::uint8_t Mode, PcbApiHandle Rule,
                                                                 double* Maximum) {
    return SignalValue<TRuleFlightTime_RisingEdge>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleFlightTime_FallingEdge(std::uint8_t Mode, PcbApiHandle Rule,
                                                                  double* Maximum) {
    return SignalValue<TRuleFlightTime_FallingEdge>(Mode, Rule, Maximum);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSlope_RisingEdge(std::uint8_t Mode, PcbApiHandle Rule, double* MaxSlope) {
    return SignalValue<TRuleMaxSlopeRisingEdge>(Mode, Rule, MaxSlope);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleMaxSlope_FallingEdge(std::uint8_t Mode, PcbApiHandle Rule,
                                                                double* MaxSlope) {
    return SignalValue<TRuleMaxSlopeFallingEdge>(Mode, Rule, MaxSlope);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleSupplyNets(std::uint8_t Mode, PcbApiHandle Rule, double* Voltage) {
    // The voltage passes the same test as the other single values: finite numbers are accepted,
    // negative ones included.
    return SignalValue<TRuleSupplyNets>(Mode, Rule, Voltage);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleTestpointStyle(std::uint8_t Mode, PcbApiHandle Rule,
                                                          std::uint8_t* UnderComponent, std::uint8_t* Side,
                                                          std::int32_t* MinSize, std::int32_t* MaxSize,
                                                          std::int32_t* PreferedSize, std::int32_t* MinHoleSize,
                                                          std::int32_t* MaxHoleSize, std::int32_t* PreferedHoleSize,
                                                          std::int32_t* Grid) {
    // Mixes three ways of moving, which is why PlainRecord isn't used: a normalised boolean, a
    // value with a setter, and seven plain 32-bit values.
    return KindRecord<TTestPointStyleRule>(
        Mode, Rule,
        [&](bool Read, TTestPointStyleRule& R) {
            MoveBool(Read, UnderComponent, R.UnderComponent);
            // Writing goes through SetAllowedSides, while reading takes the Sides member directly.
            // A plain MoveField would store the byte without the setter.
            if (Read)
                *Side = R.Sides;
            else
                R.SetAllowedSides(*Side);
            // The sizes come as minimum, maximum, preferred, first for the pad and then for the
            // hole. They are not compared with one another.
            MoveField(Read, MinSize, R.MinSize);
            MoveField(Read, MaxSize, R.MaxSize);
            MoveField(Read, PreferedSize, R.PreferredSize);
            MoveField(Read, MinHoleSize, R.MinHoleSize);
            MoveField(Read, MaxHoleSize, R.MaxHoleSize);
            MoveField(Read, PreferedHoleSize, R.PreferredHoleSize);
            MoveField(Read, Grid, R.Grid);
            return true;
        },
        UnderComponent, Side, MinSize, MaxSize, PreferedSize, MinHoleSize, MaxHoleSize, PreferedHoleSize, Grid);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryRuleTestpointUsage(std::uint8_t Mode, PcbApiHandle Rule, std::uint8_t* Valid,
                                                          std::uint8_t* AllowMultiple) {
    return KindRecord<TTestPointUsage>(
        Mode, Rule,
        [&](bool Read, TTestPointUsage& R) {
            // Valid moves through MoveField as a number, not through MoveBool, so it isn't reduced
            // to 0 or 1 here. AllowMultiple on the next line is.
            MoveField(Read, Valid, R.Valid);
            MoveBool(Read, AllowMultiple, R.AllowMultiple);
            return true;
        },
        Valid, AllowMultiple);
}

// ---- Rule objects and lookups ---------------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateRuleObject(std::uint8_t Kind) {
    // release() ends the smart pointer's ownership before Adopt receives the raw pointer. From
    // then on the caller refers to the new rule by the returned handle.
    return Guarded<PcbApiHandle>(0, [&] { return Adopt(CreateRuleByKind(Kind).release()); });
}

namespace {
// LayerStackRuleKind needs its own test, as the range check alone doesn't exclude it. The lookups
// ask this first, so a number that names no usable kind never reaches the rule choice.
bool IsRuleKind(std::uint8_t Kind) { return Kind < RuleKindCount && Kind != LayerStackRuleKind; }
// Accepts null, so the result of PrimitiveOf can be passed straight in.
bool OnBoard(const TPrimitive* P) { return P && P->Board; }
}  // namespace

// Returns 0 for an unresolved object or an unusable kind. The object needn't be on a board for
// this function to pass it on.
PCBAPI_EXPORT PcbApiHandle PcbApi_FindDominantRuleForObject(PcbApiHandle Object, std::uint8_t Kind) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !IsRuleKind(Kind)) return 0;
        return HandleOfPrimitive(GetDominantUnaryRule(*P, Kind));
    });
}

// The pair form passes the objects on in the caller's order, and both handles must resolve.
PCBAPI_EXPORT PcbApiHandle PcbApi_FindDominantRuleForObjectPair(PcbApiHandle Object1, PcbApiHandle Object2,
                                                                std::uint8_t Kind) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        TPrimitive* A = PrimitiveOf(Object1);
        TPrimitive* B = PrimitiveOf(Object2);
        if (!A || !B || !IsRuleKind(Kind)) return 0;
        return HandleOfPrimitive(GetDominantBinaryRule(*A, *B, Kind));
    });
}

// The stricter entry: an object that belongs to no board gets 0 here, whereas
// PcbApi_FindDominantRuleForObject would go on to the lookup.
PCBAPI_EXPORT PcbApiHandle PCBAPI_GetUnaryRuleForPrimitive(PcbApiHandle Object, std::uint8_t Kind) {
    if (!OnBoard(PrimitiveOf(Object))) return 0;
    return PcbApi_FindDominantRuleForObject(Object, Kind);
}

PCBAPI_EXPORT PcbApiHandle PCBAPI_GetBinaryRuleForPrimitive(PcbApiHandle Object1, PcbApiHandle Object2,
                                                            std::uint8_t Kind) {
    // One object without a board is enough to answer 0. After that the shared lookup resolves both
    // handles again and tests the kind.
    if (!OnBoard(PrimitiveOf(Object1)) || !OnBoard(PrimitiveOf(Object2))) return 0;
    return PcbApi_FindDominantRuleForObjectPair(Object1, Object2, Kind);
}

// A 1 means that both objects resolved and OverlapWithClearance reported an overlap for the given
// Gap. A 0 may also come from a bad handle, so it doesn't prove that two objects are apart.
PCBAPI_EXPORT std::uint8_t PCBAPI_CheckPrimitivesOverlapWithClearance(PcbApiHandle Object1, PcbApiHandle Object2,
                                                                      std::int32_t Gap) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        const TPrimitive* A = PrimitiveOf(Object1);
        const TPrimitive* B = PrimitiveOf(Object2);
        return A && B && OverlapWithClearance(*A, *B, Gap) ? 1 : 0;
    });
}
