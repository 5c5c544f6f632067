// The DesignRuleCheck process as the rule checker carries it out: the parametric run (the rule
// kinds named "RuleKind1", "RuleKind2", ... with the report file, markers, sub-net details and
// the violation limit of the request). The setup dialog and the inspection of the violations
// under the cursor are the server's rule dialogs (server/ruledialogs), which hand the
// parametric runs on to this one.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <array>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// What a parametric request asks for.
struct TDRCRequest {
    std::array<bool, RuleKindCount> Kinds{};
    bool CreateFile = true;
    bool CreateViolations = false;
    bool SubNetDetails = true;
    Integer MaxViolations = 500;
    std::string FileName;
};

// True when the parameters ask for a parametric run ("Parametric" is "True" in any case).
bool IsParametricDRC(std::string_view Parameters);
// True when every rule-kind key names a rule kind by its default name; otherwise the user is
// told which key holds what and which names it takes (an error), and false.
bool CheckRuleKinds(std::string_view Parameters);
// The request of a parametric run; the rule-kind keys end at the first missing number.
TDRCRequest ReadDRCRequest(std::string_view Parameters);
// Runs the request on the board, the board's violation limit set for the run and put back
// after it; the report is not opened. An empty file name names the report after the board.
void RunDRCRequest(TBoard& Board, const TDRCRequest& Request);

void InstallDRCCommand();
void ResetDRCCommand();

}  // namespace trazelle
