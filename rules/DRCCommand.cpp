/*
 * Turns a parametric command into one batch design rule check. The installed command object takes
 * a request only when it has a board and parametric parameters, vets the rule-kind names, then
 * reads the parameters into a request and runs it. Reading passes over unknown names silently, so
 * the vetting has to come first. The violation limit is not an argument of the check; it travels
 * in the board's own options, which is why they are changed around the run.
 */
#include "rules/DRCCommand.h"

#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/Rule.h"
#include "services/rules/DesignRuleCheckCommandServices.h"

namespace trazelle {

namespace {

bool BooleanOr(std::string_view Text, std::string_view Key, bool Default) {
    bool Value = Default;
    ParameterFields().GetBooleanParameter(Text, Key, Value);
    return Value;
}

class TDRCCommand : public TCommandServices {
public:
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        // Inspecting the violations under the cursor and the setup dialog are the dialogs'.
        if (!Command.Board || !IsParametricDRC(Command.Parameters)) return false;
        if (!CheckRuleKinds(Command.Parameters)) {
            // True means handled, not successful: the error has already been shown, and the reply
            // alone carries the failure. False is kept for requests this command does not take.
            Reply = "Result=False";
            return true;
        }
        RunDRCRequest(*Command.Board, ReadDRCRequest(Command.Parameters));
        return true;
    }
};

TDRCCommand Command;

}  // namespace

bool CheckRuleKinds(std::string_view Parameters) {
    std::string Name;
    for (Integer N = 1;; ++N) {
        const std::string Key = "RuleKind" + std::to_string(N);
        // With RuleKind1 and RuleKind3 given, the walk ends at the missing RuleKind2, so RuleKind3
        // is neither checked here nor read by ReadDRCRequest.
        if (!GetGivenParameter(Parameters, Key, Name)) return true;
        if (RuleKindFromDefaultName(Name) >= 0) continue;
        std::string Takes;
        for (Integer K = 0; K < RuleKindCount; ++K) Takes += (K ? ", " : "") + std::string(RuleKindDefaultName(K));
        ShowError("DesignRuleCheck: " + Key + (Name.empty() ? " needs a value" : "=" + Name + " is not known") + "; " +
                  Key + " takes " + Takes);
        return false;
    }
}

namespace {}  // namespace

bool IsParametricDRC(std::string_view Parameters) {
    std::string Value;
    return GetParameter(Parameters, "Parametric", Value) && platform::SameText(Value, "True");
}

TDRCRequest ReadDRCRequest(std::string_view Parameters) {
    TDRCRequest R;
    std::string Name;
    for (Integer N = 1; GetParameter(Parameters, "RuleKind" + std::to_string(N), Name); ++N) {
        const Integer Kind = RuleKindFromDefaultName(Name);
        if (Kind >= 0) R.Kinds[static_cast<std::size_t>(Kind)] = true;
    }
    R.CreateFile = BooleanOr(Parameters, "CreateFile", true);
    R.CreateViolations = BooleanOr(Parameters, "CreateViolations", false);
    R.SubNetDetails = BooleanOr(Parameters, "SubNetDetails", true);
    ParameterFields().GetIntegerParameter(Parameters, "MaxViolations", R.MaxViolations);
    GetParameter(Parameters, "DRCFileName", R.FileName);
    return R;
}

void RunDRCRequest(TBoard& Board, const TDRCRequest& Request) {
    TDRCSettings Settings;
    ReadDRCSettings(Board, Settings);
    const Integer KeptLimit = Settings.MaxViolationCount;
    Settings.MaxViolationCount = Request.MaxViolations;
    WriteDRCSettings(Board, Settings);
    std::string FileName = Request.FileName;
    if (FileName.empty()) FileName = DefaultReportFileName(Board);
    struct TRestore {
        TBoard& Board;
        Integer Limit;
        ~TRestore() {
            // Reads the options afresh so that only the limit goes back and other options changed
            // during the run keep their values. As a destructor it also runs when the check
            // throws.
            TDRCSettings S;
            ReadDRCSettings(Board, S);
            S.MaxViolationCount = Limit;
            WriteDRCSettings(Board, S);
        }
    } Restore{Board, KeptLimit};
    RunDesignRuleCheckWith(Board, Request.Kinds, Request.CreateFile, Request.CreateViolations, Request.SubNetDetails,
                           FileName, false);
}

void InstallDRCCommand() { InstallDesignRuleCheckCommandServices(&Command); }
void ResetDRCCommand() {
    // Takes out this command only; another one installed in its place stays.
    if (&DesignRuleCheckCommandServices() == &Command) ResetDesignRuleCheckCommandServices();
}

}  // namespace trazelle
