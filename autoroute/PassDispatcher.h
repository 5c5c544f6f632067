// The pass dispatcher: a strategy's pass names turned into work. The engine passes (memory,
// fan-out) are objects made, run and freed; the push-and-shove passes (Main, Completion,
// Manhatten, Smooth, Layer Patterns) are fixed schedules of sub-passes. A sub-pass is described
// by the pass parameters (autoroute/PassParameters.h), which the schedule edits step by step;
// each sub-pass turns them into a fresh cost table and hands it to the route loop. The Main pass
// first picks connections (TPickRule) and then routes them by one of three schedules chosen by
// the completion percentage.
//
//     SetPassParameterDefaults(); ResetFanoutParameters();
//     for (const std::string& Pass : Strategy.Passes) DispatchPass(Router, Pass);
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <functional>
#include <string_view>

namespace trazelle::autoroute {

class TAutorouter;

// Runs one named pass of a strategy (names without regard to case; an unknown name posts its
// start and completion only). The plane fan-out runs once before the first pass of a run.
void DispatchPass(TAutorouter& Router, std::string_view Name);

// The routed connections counted again; CompletionPercent := routed x 100 / all, rounded (100
// when there is nothing to route).
Integer RecomputeCompletion(TAutorouter& Router);

// One sub-pass of a schedule: the cost table of the pass parameters with the filter and sort
// texts, the searches and the reroute rounds, run by the route loop unless it would change
// nothing; the per-sub-pass fields are reset afterwards. The completion percentage.
Integer RunCostSubPass(TAutorouter& Router, std::string_view Filter, std::string_view Sort, SmallInt Iterations,
                       Byte RerouteRounds);
// The pick of a Main-pass step: true when connections were picked; Continuing when the pick was
// cut short by its limit.
bool PreparePick(TAutorouter& Router, bool& Continuing);
// One step of the Main pass: picks by the pick texts until the pick is no longer cut short, and
// routes each pick by the schedule of the completion percentage; the pick fields are cleared.
void MainStep(TAutorouter& Router, std::string_view PickFilter, std::string_view PickSort, Byte CompletionCeiling,
              SmallInt PickLimit);
// EnginePassName "Main Pass" or "Completion Pass"; the pass counters start again unless every
// connection is routed.
void SetMainPassName(TAutorouter& Router, bool Completion);

void RunMainPass(TAutorouter& Router);
void RunCompletionPass(TAutorouter& Router);
void RunManhattenPass(TAutorouter& Router);
void RunSmoothPass(TAutorouter& Router);
// True while the completion stays below 90 %.
bool RunLayerPatternsPass(TAutorouter& Router);
// The queued connections routed by pattern.
void RunPatternSubPass(TAutorouter& Router);

// The single-object actions: the enabled unrouted connections picked and routed in one
// sub-pass, each search starting from the connection's own two end objects.
void RouteSelectedConnections(TAutorouter& Router);

// Watchers of the passes (tests and tools): called before every engine pass runs, with its
// EnginePassName.
struct TPassHooks {
    std::function<void(TAutorouter&, std::string_view EnginePass)> BeforeEnginePass;
};
TRAZELLE_HOOK_SLOT_DECLARE(TPassHooks, PassHooks)

}  // namespace trazelle::autoroute
