/*
 * Compares a net's stored screening results with the limits of the signal rules, and writes a
 * stimulus rule out as a text file. The checks share one installed result set: the template and
 * impedance CheckViolation methods both forward to SignalLimitViolation, which looks the net up by
 * name and picks the field to judge from the rule's kind. In a batch run NoteSignalIntegrityNotRun
 * has to be asked before the check, because the check itself answers null when no results are
 * installed. The stimulus part is independent of those results.
 */
#include "rules/SignalIntegrityRules.h"

#include "model/base/EngineeringValue.h"
#include "model/base/TextValues.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "platform/core/Exception.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "rules/ViolationReport.h"

#include <ctime>

namespace trazelle {

namespace {

// Whoever installs results must keep them alive until another set or null is installed, since the
// checks read through this pointer.
TSIResults* Current = nullptr;

std::string Cut(std::string S, std::size_t N) {
    if (S.size() > N) S.resize(N);
    return S;
}

std::string Fev(double V) { return FormatEngineeringValue(V); }

// Kind, the screening field it reads, whether the limit is a minimum, and the unit of its
// detail text.
struct TLimitField {
    Byte Kind;
    // A pointer to member, so that one comparison in SignalLimitViolation serves each kind in the
    // table.
    double TSINetData::*Field;
    bool Minimum;
    const char* Unit;
};
// Kind 33 counts as a limit kind but has no row here; only a rule with an impedance window can be
// judged under it. TopValue is the one field held against a minimum.
constexpr TLimitField LimitFields[] = {
    {29, &TSINetData::OvershootFalling, false, "V"},  {30, &TSINetData::OvershootRising, false, "V"},
    {31, &TSINetData::UndershootFalling, false, "V"}, {32, &TSINetData::UndershootRising, false, "V"},
    {34, &TSINetData::TopValue, true, "V"},           {35, &TSINetData::BaseValue, false, "V"},
    {36, &TSINetData::FlightTimeRising, false, "S"},  {37, &TSINetData::FlightTimeFalling, false, "S"},
    {39, &TSINetData::SlopeRising, false, "s"},       {40, &TSINetData::SlopeFalling, false, "s"},
};

const TLimitField* LimitFieldOf(Integer Kind) {
    for (const TLimitField& F : LimitFields)
        if (F.Kind == Kind) return &F;
    return nullptr;
}

std::string NetName(const TPrimitive& Net) {
    std::string Name;
    Net.GetIdentifier(Name);
    return Name;
}

}  // namespace

// A second result whose name differs only in case replaces the first one.
void TSIResults::Add(const TSINetData& Data) { Nets[platform::UpperCase(Data.NetName)] = Data; }

// The answer points into the map. Adding other nets leaves it valid, because unordered_map does
// not move its elements, while adding the same net again changes the data it shows.
const TSINetData* TSIResults::FindNetData(std::string_view Name) const {
    auto It = Nets.find(platform::UpperCase(Name));
    return It == Nets.end() ? nullptr : &It->second;
}

TSIResults* CurrentSIResults() { return Current; }
void SetCurrentSIResults(TSIResults* Results) { Current = Results; }

// Kinds 38 and 41 fall outside, so SignalLimitViolation answers null for them.
bool IsSignalLimitKind(Integer Kind) { return (Kind >= 29 && Kind <= 37) || Kind == 39 || Kind == 40; }

// False means that the check should go ahead as usual; online reports always get false.
bool NoteSignalIntegrityNotRun(const TRule& Rule, const TPrimitive& Object, TRuleViolationReport& Report) {
    if (!Report.Batch || Current || Object.ObjectId != eNetObject || !IsSignalLimitKind(Rule.GetRuleKind()))
        return false;
    Report.NoteCheckNotRun(&Rule, &Object, NoSIResultsReason);
    return true;
}

// The kind and object tests come first because the lookup needs a net's name and an installed
// result set. The rule's class then decides between a window and a single limit.
std::unique_ptr<TViolation> SignalLimitViolation(TRule& Rule, TPrimitive* Object) {
    const Integer Kind = Rule.GetRuleKind();
    if (!Object || Object->ObjectId != eNetObject || !Current || !IsSignalLimitKind(Kind)) return nullptr;
    const TSINetData* Data = Current->FindNetData(NetName(*Object));
    if (!Data) return nullptr;
    std::string Detail;
    if (const auto* Window = dynamic_cast<const TImpedanceValues*>(&Rule)) {
        // Both ends of the window are allowed. With a window of 40 to 60, a net measured from 45
        // to 62 is a violation because of its maximum, and one measured from 40 to 60 passes.
        if (!(Data->MinImpedance < Window->Minimum || Data->MaxImpedance > Window->Maximum)) return nullptr;
        Detail = "Actual values (Min " + Fev(Data->MinImpedance) + "Ohms Max " + Fev(Data->MaxImpedance) + "Ohms Avg " +
                 Fev(Data->AvgImpedance) + "Ohms)";
    } else {
        const TLimitField* F = LimitFieldOf(Kind);
        const auto* Limit = dynamic_cast<const TSignalLimitValue*>(&Rule);
        // The limit is read through TSignalLimitValue, so a rule of another class or a kind
        // without a table row is not judged.
        if (!F || !Limit) return nullptr;
        const double Value = Data->*(F->Field);
        // Strict: a value equal to its limit passes.
        if (F->Minimum ? !(Value < Limit->Value) : !(Value > Limit->Value)) return nullptr;
        Detail = "Actual value = " + Fev(Value) + F->Unit;
    }
    auto V = std::make_unique<TViolation>(&Rule, Object, nullptr);
    V->SetDetailText(Detail);
    return V;
}

template <class TSelf, Byte Kind>
std::unique_ptr<TViolation> TSignalLimitRule<TSelf, Kind>::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return SignalLimitViolation(*this, A);
}
// The template's body is visible only in this source file, so each rule class needs its
// instantiation here or linking fails. A new limit kind also needs a row in LimitFields and a
// place in IsSignalLimitKind.
template class TSignalLimitRule<TMaxOvershootFall, 29>;
template class TSignalLimitRule<TMaxOvershootRise, 30>;
template class TSignalLimitRule<TMaxUndershootFall, 31>;
template class TSignalLimitRule<TMaxUndershootRise, 32>;
template class TSignalLimitRule<TRuleMinSignalTopValue, 34>;
template class TSignalLimitRule<TRuleMaxSignalBaseValue, 35>;
template class TSignalLimitRule<TRuleFlightTime_RisingEdge, 36>;
template class TSignalLimitRule<TRuleFlightTime_FallingEdge, 37>;
template class TSignalLimitRule<TRuleMaxSlopeRisingEdge, 39>;
template class TSignalLimitRule<TRuleMaxSlopeFallingEdge, 40>;
// Kind 41 shares the template but is no limit kind, so its check finds nothing.
template class TSignalLimitRule<TRuleSupplyNets, 41>;

std::unique_ptr<TViolation> TRuleMaxMinImpedance::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return SignalLimitViolation(*this, A);
}

// ---- the stimulus file ------------------------------------------------------------------------

std::string StimulusFileText(const TSignalStimulus& Rule, const std::string& Date, const std::string& Time) {
    static constexpr const char* Names[] = {"Digital-Constant", "Digital-Single-Pulse", "Digital-Periodic-Pulse"};
    // A kind above 2 gets an empty name instead of an index past the three entries.
    const std::string Name = Rule.StimulusKind <= 2 ? Names[Rule.StimulusKind] : "";
    const std::string Level = Rule.StartLevel ? "1" : "0";
    std::string S;
    const auto Line = [&S](const std::string& L) { S += L + "\r\n"; };
    Line("#");
    Line(Cut("# Stimulus:        " + Name, 44));
    Line("# Date:            " + Date + " " + Time);
    Line("#");
    Line(Cut("STIMULUS_TYPE      = SI-" + Name, 49));
    switch (Rule.StimulusKind) {
        case skConstantLevel: Line("LEVEL              = " + Level); break;
        case skSinglePulse:
            Line("START_TIME         = " + DoubleToText2(Rule.StartTime));
            Line("STOP_TIME          = " + DoubleToText2(Rule.StopTime));
            Line("START_LEVEL        = " + Level);
            break;
        case skPeriodicPulse:
            Line("START_TIME         = " + DoubleToText2(Rule.StartTime));
            Line("STOP_TIME          = " + DoubleToText2(Rule.StopTime));
            Line("PERIOD_TIME        = " + DoubleToText2(Rule.PeriodTime));
            Line("START_LEVEL        = " + Level);
            break;
        default: break;
    }
    return S;
}

// Stamps the text with the local time of the call. A platform exception from the write becomes
// false, while other exceptions pass through to the caller.
bool TSignalStimulus::WriteStimulusFile(const std::string& FileName) const {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    // Fills the caller's own structure, unlike localtime, whose shared buffer another thread could
    // overwrite.
    localtime_r(&Now, &Local);
    char Date[32], Time[32];
    std::strftime(Date, sizeof Date, "%d/%m/%Y", &Local);
    std::strftime(Time, sizeof Time, "%H:%M:%S", &Local);
    try {
        platform::WriteFileAtomic(FileName, StimulusFileText(*this, Date, Time));
    } catch (const platform::Exception&) {
        return false;
    }
    return true;
}

}  // namespace trazelle
