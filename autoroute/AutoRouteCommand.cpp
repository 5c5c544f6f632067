/*
 * Connects the autoroute command and state services to the router. Both service objects read their
 * parameter text through the same parser, then either act on the running router, start a run, or
 * answer a query. They can be reached through the services only after the install function has
 * registered them.
 */
#include "autoroute/AutoRouteCommand.h"

#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "model/base/Rt_FastParam.h"
#include "platform/core/Text.h"
#include "services/autoroute/AutoRouteCommandServices.h"

namespace trazelle::autoroute {

namespace {

class TAutoRouteCommand : public TCommandServices {
public:
    // A board is required even for pause, restart and stop, which do not use it. True means the
    // action was passed on, not that routing succeeded; every action code without its own case
    // goes to RunAutoRoute.
    bool Run(const TServiceCommand& Command, std::string& /*Reply*/) override {
        if (!Command.Board) return false;
        const TAutoRouteRequest R = ReadAutoRouteRequest(Command.Parameters);
        switch (R.Action) {
            case raPause: AutoRoutePause(); break;
            case raRestart: AutoRouteRestart(); break;
            case raStop: AutoRouteStop(); break;
            default: RunAutoRoute(*Command.Board, R.Action, R.RecordTestResults, Command.View, R.ResultsFile); break;
        }
        return true;
    }
};

class TAutoRouteState : public TAutoRouteStateServices {
public:
    bool ActionAvailable(std::string_view Parameters) override {
        return AutoRouteActionAvailable(ReadAutoRouteRequest(Parameters).Action);
    }
    bool RunInProgress() override { return CurrentAutorouter != nullptr; }
};

// Static storage keeps the registered pointers valid, and the reset compares against these
// addresses.
TAutoRouteCommand Command;
TAutoRouteState State;

}  // namespace

TAutoRouteRequest ReadAutoRouteRequest(std::string_view Parameters) {
    TAutoRouteRequest R;
    std::string Value;
    // A missing Action means start. The test parameters are read only in builds with the hooks;
    // otherwise those fields keep their defaults.
    R.Action = GetParameter(Parameters, "Action", Value) ? AutoRouteActionCode(Value) : raStart;
#ifdef TRAZELLE_TEST_HOOKS
    if (GetParameter(Parameters, "RecordTestResults", Value))
        R.RecordTestResults = platform::SameText(Value, "TRUE") || platform::SameText(Value, "TOGGLE");
    if (GetParameter(Parameters, "TestResultsFile", Value)) R.ResultsFile = platform::Trim(Value);
#endif
    return R;
}

void InstallAutorouteUnit() {
    InstallAutoRouteCommandServices(&Command);
    InstallAutoRouteStateServices(&State);
    InstallStrategyUnit();
}

// Each service is reset only while this unit's own object is installed, so a replacement
// registered later by someone else stays in place.
void ResetAutorouteUnit() {
    if (&AutoRouteCommandServices() == &Command) ResetAutoRouteCommandServices();
    if (&AutoRouteStateServices() == &State) ResetAutoRouteStateServices();
    ResetStrategyUnit();
}

}  // namespace trazelle::autoroute
