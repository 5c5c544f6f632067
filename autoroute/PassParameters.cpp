/*
 * Keeps the single parameter record that the pass schedules edit between sub-passes, and the
 * functions that bring parts of it back to known values. Defaults are laid down first, a schedule
 * then changes single fields, and the reset functions run after a sub-pass or a Main-pass step.
 * None of them clears the whole record, so a field that a function doesn't name keeps what the
 * previous step left in it.
 */
#include "autoroute/PassParameters.h"

namespace trazelle::autoroute {

TPassParameters PassParameters;
std::string CurrentPassName;

// Row 4, CostSort, the conflict costs other than RipUpBaseCost and the pick fields are not touched
// here, so an earlier sub-pass can still show through in them.
void SetPassParameterDefaults() {
    TPassParameters& P = PassParameters;
    P.RipUpBaseCost = 9999;
    P.OwnRoutePercent = 100;
    P.NetCopperPercent = 3;
    P.RescanInterval = 500;
    P.Iterations = 10;
    P.CleanUpAfterRoute = 1;
    P.RerouteRounds = 2;
    P.MapDistanceB = 1000000;
    P.MapDistanceA = 2500000;
    P.PassFlags = 5;
    P.CostFilter.clear();
    P.CostRows[0] = "200 200 200 200 200 200 200 200 200 200";
    P.CostRows[1] = " 5    5    5    5    5    5    5    5    5    5";
    P.CostRows[2] = "15   15   15   15   15   15   15   15   15   15";
    P.CostRows[3] = "0   10  20  30  40  50  60  70  80  90";
    P.CostRows[5] = "   0    0    0     0    0     0    0     0  9999      ";
    P.CostRows[6] = "  50  100  250   300  500  999     9                  ";
    P.CostRows[7] = " 100  200  350  9999                                  ";
}

void ResetFanoutParameters() {
    TRouterParameters::TFanout& F = PassParameters.Fanout;
    F.Rule = 0;
    F.HeuristicPass = F.WavefrontPass = 0;
    F.HeuristicDisable = F.ShoveDisable = F.WavefrontDisable1 = F.WavefrontDisable2 = false;
    F.StraightenDisable = F.AdjacentDisable = false;
    F.OutGrid = F.CrossGrid = F.ExtraChannels = 0;
    F.Iterations = 10;
    F.Recursion = 1;
    F.GridOrigin = 0;
    F.DirectionBiasOff = false;
    F.SortRule = 0;
    F.WalkLimit1 = 5000000;
    F.WalkLimit2 = 20000000;
}

void ScheduleDefaults() {
    // This has to come first, because it writes the same cost rows and would undo the schedule
    // rows set below.
    SetPassParameterDefaults();
    TPassParameters& P = PassParameters;
    P.CostRows[3] = "  40   50   50    60   60    70   80    90   100  9999";
    P.CostRows[5] = "   0    0    0     0    0     0    0     0  9999      ";
    P.CostRows[6] = "  50  100  250   300  500  999     9                  ";
    P.CostRows[7] = " 100  200  350  9999                                  ";
    P.CostRows[1] = " 4    4    4    5    6    8   10   15   15   20";
    P.CostRows[2] = "10   10   10   15   18   24   30   45   45   60";
    P.CleanUpAfterRoute = 1;
    P.MemoryRouteMode = 0;
    P.MemoryOffsetLimit = 5000000;
    P.MemoryReachLimit = 5000000;
    P.NetCopperPercent = 3;
    P.CostRows[0] = "500 ... 800";
}

void SetConflictCosts(Integer Cost, Integer Mutual, Integer Repeat) {
    // The cost is narrowed to Word, so it must fit that type; the other two are stored at full
    // Integer width.
    PassParameters.RipUpBaseCost = Word(Cost);
    PassParameters.MutualConflictCost = Mutual;
    PassParameters.RepeatConflictCost = Repeat;
}

// Costs and cost rows survive for the next sub-pass. Iterations drops to 0, not to the default 10,
// so it has to be set again before each sub-pass that needs searches.
void ResetSubPassFields() {
    TPassParameters& P = PassParameters;
    P.SingleObjectSeeding = 0;
    P.RerouteRounds = 0;
    P.DirectionLayersSwitch = 0;
    P.PatternGrouping = 0;
    P.HotSpotThreshold = 0;
    P.QueueLimit = 0;
    P.QueuePercent = 0;
    P.Iterations = 0;
    P.MemoryRouteMode = 0;
}

void ResetPickFields() {
    TPassParameters& P = PassParameters;
    P.PickPatternGrouping = P.PickPercent = 0;
    P.PickLimit = 0;
    P.PickHotSpotThreshold = P.PickRebuildMap = P.PickRescan = P.PickCompletionCeiling = 0;
    P.PickFilter.clear();
    P.PickSort.clear();
}

}  // namespace trazelle::autoroute
