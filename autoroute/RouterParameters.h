// The router's units and parameters: normalising the unit block, the board extents, the
// parameter defaults every run starts from, the sections and keywords of the debug settings
// file that override them, and the gate every routing entry passes first.
#pragma once

#include "autoroute/CostTable.h"
#include "autoroute/RouterRun.h"

namespace trazelle::autoroute {

struct TRouterParameters {
    Integer MinimumGrid = 0;
    Integer PreferredViaGrid = 0;
    Integer DatabaseGrid = 0;  // set by the import; the settings file sets it only when not positive
    Integer DensityGrid = 0;
    Integer ViaGrid = 0;
    Integer ChannelsBetweenVias = 0;
    Integer TopLevelDirection = 0;
    Integer HotThreshold = 0;
    Integer BestSaveFrequency = 0;
    Integer LogReport = 0;
    bool Timing = false;
    Integer TimingFrequency = 0;
    double WatchdogTimeLimit = 0;  // minutes while read, seconds afterwards
    bool MemoryReport = false;
    bool Allow45 = true;
    bool NoViaSqueeze = false;
    Integer DebugTick = 0;
    Integer DensityDebug = 0;
    Integer ClassifyDebug = 0;
    Integer SyncFlags = 0;

    // memory, pattern, main and completion passes
    Byte PureMemoryPass = 0, NearMemoryPass = 0;
    Integer MemoryDebug = 0;
    Byte PatternPass = 0;
    Integer PatternDebug = 0;
    Integer GeneralDebug = 0;
    Byte MainPass = 0, CompletionPass = 0;
    Integer ImproveDebug = 0, TraceConnection = 0, TracePass = 0, TestPointDebug = 0, SpreadDebug = 0;
    Integer RunCounters = 0;

    // the fan-out parameter block
    struct TFanout {
        Byte Rule = 0;
        Byte HeuristicPass = 0;
        Byte WavefrontPass = 0;
        Integer OutGrid = 0, CrossGrid = 0;
        Integer WalkLimit1 = 0, WalkLimit2 = 0;
        Integer ExtraChannels = 0, GridOrigin = 0, SortRule = 0;
        bool DirectionBiasOff = false;  // the key stored inverted: its 0 switches the bias off
        bool AdjacentDisable = false, HeuristicDisable = false, StraightenDisable = false, ShoveDisable = false;
        bool WavefrontDisable1 = false, WavefrontDisable2 = false;
        Integer Iterations = 0;
        Integer Recursion = 0;
    } Fanout;

    TCostTable DefaultCosts, FanoutCosts, CurrentCosts;
};

// Copies the template into the unit block.
void InitUnitBlock(TRouterUnits& Units);
// Sane resolutions and factors, the display factor of the unit kind, and the digit counts. An
// unknown unit kind shows "ErrInt Call : 5200084" and falls back to mils.
void NormaliseRouterUnits(TRouterUnits& Units);
// Only while a design is loaded: the extents of the board's copper and keep-outs.
void ComputeBoardExtents(TRouterRun& Run);
// An inch value in internal units.
Integer InchesToUnits(const TRouterUnits& Units, double Inches);

// The defaults, then the debug settings file's sections; false when there is no file.
bool LoadRouterParameters(TRouterRun& Run, TRouterParameters& Parameters);

// The run's clock and progress, and the once-only switch of the parameters.
struct TRunGate {
    std::uint64_t StartTick = 0;
    double PassTime = 0, TotalRunTime = 0;
    Integer ProgressBaseline = 0;
    bool ParametersLoaded = false;
};
// "No connections found" (false) for a board without connections; the parameters are read the
// first time for the run.
bool PrepareRouterRun(TRouterRun& Run, TRouterParameters& Parameters, TRunGate& Gate);

}  // namespace trazelle::autoroute
