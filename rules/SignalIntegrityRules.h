// The signal-integrity rules' checks. The board editor does not simulate: the limit rules
// (kinds 29 to 37, 39, 40) compare the screening results of a net, which the host's
// signal-integrity module produces during a batch check, with their limits. This module has no
// such screening: the current results stay nil unless a caller installs some, and a batch check
// then notes every net a limit rule governs as not checked ("checks not run" in its report),
// rather than passing it. Online checks report nothing, as they never have results.
#pragma once

#include "rules/RuleKinds.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace trazelle {

class TRuleViolationReport;

// One net's screening result (ohms, volts, seconds).
struct TSINetData {
    std::string NetName;
    double AvgImpedance = 0, MinImpedance = 0, MaxImpedance = 0;
    double TopValue = 0, OvershootRising = 0, UndershootRising = 0;
    double BaseValue = 0, OvershootFalling = 0, UndershootFalling = 0;
    double SlopeRising = 0, FlightTimeRising = 0, SlopeFalling = 0, FlightTimeFalling = 0;
};

// The screening results of a set of nets, found by net name without regard to case.
class TSIResults {
public:
    void Add(const TSINetData& Data);
    const TSINetData* FindNetData(std::string_view NetName) const;

private:
    std::unordered_map<std::string, TSINetData> Nets;  // by upper-case name
};

// The results the limit rules read now; nil when there are none. Not owned.
TSIResults* CurrentSIResults();
void SetCurrentSIResults(TSIResults* Results);

// The kinds that compare a screening result with a limit: 29 to 37, 39 and 40.
bool IsSignalLimitKind(Integer Kind);
// The reason a limit check of a net was not run.
inline constexpr std::string_view NoSIResultsReason = "no signal-integrity results are available";
// In a batch report: when the rule is a limit rule, the object a net and no results exist,
// notes the check as not run and answers true (the caller then does not call the check).
bool NoteSignalIntegrityNotRun(const TRule& Rule, const TPrimitive& Object, TRuleViolationReport& Report);

// The stimulus file's text, lines ended by CR LF, with the date and time texts given.
std::string StimulusFileText(const TSignalStimulus& Rule, const std::string& Date, const std::string& Time);

}  // namespace trazelle
