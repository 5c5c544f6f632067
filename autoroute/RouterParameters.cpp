/*
 * Prepares the units, board extents and parameters of a routing run. NormaliseRouterUnits fills
 * the display factor and digit counts, and InchesToUnits converts the built-in inch distances to
 * board units. LoadRouterParameters sets every default first and then lets the settings file
 * override them section by section, using the shared line reader. PrepareRouterRun is the gate in
 * front of a run: it restarts the timing, refuses a run without connections and loads the
 * parameters once per gate. Run.Units must be set up before the load, because defaults and
 * distances in the file are converted with it.
 */
#include "autoroute/RouterParameters.h"

#include "autoroute/RouterObjects.h"
#include "autoroute/Traces.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace trazelle::autoroute {

// ---- Units -------------------------------------------------------------------------------------

void InitUnitBlock(TRouterUnits& Units) { Units = TRouterUnits{}; }

namespace {
// How many times the value is multiplied by 10 to reach 0.9999; a value that is not positive
// needs none, and the count stops at 30.
Byte DecadesToOne(double Value) {
    Byte N = 0;
    // Without this test, zero or a negative value would never reach the limit and would return the
    // cap of 30.
    if (!(Value > 0)) return 0;
    // The limit lies slightly below 1 so that rounding in the repeated multiplication does not add
    // a digit. 0.001 becomes 0.01, 0.1 and about 1, giving 3.
    while (Value < 0.9999 && N < 30) {
        Value *= 10;
        ++N;
    }
    return N;
}
}  // namespace

// Replaces unusable resolutions and scale, then derives the display factor from the unit kind and
// the digit counts from that factor. Resolution is repaired first because DisplayResolution may
// borrow it.
void NormaliseRouterUnits(TRouterUnits& U) {
    if (U.Resolution <= 0) U.Resolution = 1;
    if (U.DisplayResolution <= 0) U.DisplayResolution = U.Resolution;
    if (U.InchesPerUnit <= 0) U.InchesPerUnit = 1;
    // A factor already set means the block was worked out before, or that the caller chose its
    // own; the factor, metric option and digit counts are then left as they are.
    if (U.DisplayFactor != 0) return;
    switch (U.UnitKind) {
        case 0: U.DisplayFactor = 1.0 / U.DisplayResolution; break;
        // Kinds 1 to 5 turn board units into mils, inches, centimetres, millimetres and
        // micrometres, and set the metric option to match. With InchesPerUnit 0.001, kind 1 gives
        // a factor of 1 and kind 4 gives 0.0254. Kinds 0 and 6 leave the option alone.
        case 1: U.DisplayFactor = U.InchesPerUnit * 1000, U.Options &= ~roMetricDisplay; break;
        case 2: U.DisplayFactor = U.InchesPerUnit, U.Options &= ~roMetricDisplay; break;
        case 3: U.DisplayFactor = U.InchesPerUnit * 2.54, U.Options |= roMetricDisplay; break;
        case 4: U.DisplayFactor = U.InchesPerUnit * 25.4, U.Options |= roMetricDisplay; break;
        case 5: U.DisplayFactor = U.InchesPerUnit * 25400, U.Options |= roMetricDisplay; break;
        case 6: U.DisplayFactor = 1; break;
        default:
            ReportIntError(5200084);
            // an unknown kind shows in mils rather than leaving a factor of 0 behind
            U.UnitKind = 1;
            U.DisplayFactor = U.InchesPerUnit * 1000;
            U.Options &= ~roMetricDisplay;
            break;
    }
    // The counts are the decimals needed to show one display step, one unit, and one unit in
    // inches or centimetres. They need the final factor and metric option, so they come after the
    // switch. With InchesPerUnit 0.001, InchDigits is 3 in both systems: 0.001 and 0.00254 each
    // take three steps.
    U.ResolutionDigits = DecadesToOne(U.DisplayResolution * U.DisplayFactor);
    U.UnitDigits = DecadesToOne(U.DisplayFactor);
    U.InchDigits = DecadesToOne(U.InchesPerUnit * ((U.Options & roMetricDisplay) ? 2.54 : 1.0));
}

void ComputeBoardExtents(TRouterRun& Run) {
    TRouterUnits& U = Run.Units;
    // Without a loaded design or a board the extents keep their earlier values.
    if (!U.DesignLoaded || !Run.Board) return;
    // The minimum starts high and the maximum at 0, so that the first object found replaces the
    // minimum. When no object passes the filters, MinX stays above MaxX.
    U.MinX = 999990000, U.MinY = 999990000, U.MaxX = 0, U.MaxY = 0;
    LayerSet Layers;
    // Objects count on the layers from eTopLayer to eBottomLayer, the keep-out layer and the
    // multi-layer. Anything on other layers does not widen the extents.
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Layers.Include(static_cast<TLayer>(L));
    Layers.Include(eKeepOutLayer);
    Layers.Include(eMultiLayer);
    TBoardIterator It(Run.Board);
    It.SetLayerFilter(Layers);
    It.SetObjectFilter(MakeObjectSet({1, 2, 3, 4, 5, 6, 7, 14}));
    for (TPrimitive* P = It.First(); P; P = It.Next()) {
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        U.MinX = std::min(U.MinX, X1), U.MinY = std::min(U.MinY, Y1);
        U.MaxX = std::max(U.MaxX, X2), U.MaxY = std::max(U.MaxY, Y2);
    }
}

Integer InchesToUnits(const TRouterUnits& Units, double Inches) {
    const double R = Units.InchesPerUnit > 0 ? Units.InchesPerUnit : 1;
    // The small addition makes up for a quotient that falls just under a whole number before
    // truncation. With 0.001 inches per unit, 0.09 inches might come out as 89.9999 and still
    // gives 90.
    return TruncToInt(Inches / R + 0.01);
}

// ---- Parameters --------------------------------------------------------------------------------

namespace {

void SetDefaults(const TRouterUnits& U, TRouterParameters& P) {
    const Integer DatabaseGrid = P.DatabaseGrid;  // the import's, not a default
    // Everything is reset to the struct's own initial values, so a second load keeps nothing from
    // the first except DatabaseGrid. The lines below list just the defaults set here.
    P = TRouterParameters{};
    P.DatabaseGrid = DatabaseGrid;
    // In minutes at this point; LoadRouterParameters multiplies by 60 on both of its paths, so the
    // default becomes 900 seconds.
    P.WatchdogTimeLimit = 15;
    P.Allow45 = true;
    P.DensityGrid = InchesToUnits(U, 0.09);
    P.BestSaveFrequency = 100;
    P.HotThreshold = 50;
    P.Fanout.Iterations = 10;
    P.Fanout.Recursion = 1;
    P.Fanout.WalkLimit1 = InchesToUnits(U, 0.5);
    P.Fanout.WalkLimit2 = InchesToUnits(U, 2);

    TCostTable& D = P.DefaultCosts;
    D.RipUpBaseCost = 9999;
    D.NetCopperPercent = 2;
    D.Iterations = 1;
    D.MutualConflictCost = 100;
    D.RepeatConflictCost = 3000;
    D.MemoryRouteMode = 3;
    D.MemoryAllLayers = 10;
    D.MemoryReachLimit = InchesToUnits(U, 0.25);
    D.MemoryOffsetLimit = InchesToUnits(U, 0.1);
    for (Integer C = 0; C < TCostTable::ColumnCount; ++C) {
        D.Costs[0][C] = 200;
        D.Costs[1][C] = 5;
        D.Costs[2][C] = 15;
        // The last row rises with the column: 0, 10, 20 and so on, while the other rows are the
        // same in every column.
        D.Costs[3][C] = 10 * C;
    }
    // The fanout and current tables start out from the defaults, so D has to be complete before
    // these calls. A default added below them would not reach either table.
    TCostTable::Assign(D, P.FanoutCosts);
    TCostTable::Assign(D, P.CurrentCosts);
}

// Just the low 8 bits are kept: 257 is stored as 1 and 256 as 0. Unreadable text gives 0.
Byte LowByte(const std::string& V) { return static_cast<Byte>(StrToIntOrZero(V) & 0xFF); }
// On for any whole number other than 0. Words such as "YES" are not numbers and read as off.
bool Switch(const std::string& V) { return StrToIntOrZero(V) != 0; }

// A distance value; an unreadable one is reported and stored as the parser's failure value.
Integer Distance(const TRouterUnits& U, const std::string& V, Integer Id) {
    // The Id differs from key to key, so the box shows which setting had the unreadable text.
    const Integer D = ParseRouterDistance(U, V, false);
    if (D == InvalidDistance) ReportTextError(V, Id);
    return D;
}

// Keys must arrive in upper case, as LoadRouterParameters passes them. A key not listed is ignored
// without a message, as it is in ReadFanout.
void ReadMemory(const std::string& K, const std::string& V, TRouterParameters& P) {
    if (K == "PURE")
        P.PureMemoryPass = LowByte(V);
    else if (K == "NEAR")
        P.NearMemoryPass = LowByte(V);
    else if (K == "DEBUG")
        P.MemoryDebug = StrToIntOrZero(V);
}

void ReadFanout(const TRouterUnits& U, const std::string& K, const std::string& V, TRouterParameters& P) {
    // Several fields hold the opposite of a plain copy: DIRECTIONBIAS=0 sets DirectionBiasOff to
    // true, and DIRECTIONBIAS=1 clears it. Keys ending in DISABLE are stored as they read.
    auto& F = P.Fanout;
    if (K == "RULE")
        F.Rule = LowByte(V);
    else if (K == "HEURISTIC")
        F.HeuristicPass = LowByte(V);
    else if (K == "WAVEFRONT")
        F.WavefrontPass = LowByte(V);
    else if (K == "OUTGRID")
        F.OutGrid = Distance(U, V, 9545661);
    else if (K == "CROSSGRID")
        F.CrossGrid = Distance(U, V, 95456662);
    else if (K == "WALKLIMIT1")
        F.WalkLimit1 = Distance(U, V, 9545667);
    else if (K == "WALKLIMIT2")
        F.WalkLimit2 = Distance(U, V, 9545668);
    else if (K == "EXTRACHANNEL")
        F.ExtraChannels = StrToIntOrZero(V);
    else if (K == "GRIDORIGIN")
        F.GridOrigin = StrToIntOrZero(V);
    else if (K == "SORTRULE")
        F.SortRule = StrToIntOrZero(V);
    else if (K == "DIRECTIONBIAS")
        F.DirectionBiasOff = !Switch(V);
    else if (K == "ADJACENTDISABLE")
        F.AdjacentDisable = Switch(V);
    else if (K == "HEURISTICDISABLE")
        F.HeuristicDisable = Switch(V);
    else if (K == "STRAIGHTENDISABLE")
        F.StraightenDisable = Switch(V);
    else if (K == "SHOVEDISABLE")
        F.ShoveDisable = Switch(V);
    else if (K == "WAVEFRONTDISABLE1")
        F.WavefrontDisable1 = Switch(V);
    else if (K == "WAVEFRONTDISABLE2")
        F.WavefrontDisable2 = Switch(V);
    else if (K == "ITERATIONS") {
        F.Iterations = StrToIntOrZero(V);
        // The check only shows a box; a count outside 1 to 100 stays stored as read.
        ReportRangeError(9545257, F.Iterations, 1, 100);
    } else if (K == "RECURSION")
        F.Recursion = StrToIntOrZero(V);
}

void ReadParameters(const TRouterUnits& U, const std::string& K, const std::string& V, TRouterParameters& P) {
    // These keys are accepted without being stored here, which keeps them from reaching the
    // unknown-key box at the end. WARNINGS is read separately by WarningsEnabled.
    if (K == "GRID" || K == "MINGRID" || K == "TRACKWIDTH" || K == "VIAGRID" || K == "WARNINGS" || K == "CALIBRATION")
        return;
    if (K == "DATABASEGRID") {
        // A positive grid from the import wins over the file. The file's value is used only when
        // none is set, and once it is positive a repeated key no longer changes it.
        if (P.DatabaseGrid <= 0) P.DatabaseGrid = Distance(U, V, 9545262);
    } else if (K == "DENSITYGRID")
        P.DensityGrid = Distance(U, V, 9545268);
    else if (K == "MINIMUMVIAGRID")
        P.ViaGrid = Distance(U, V, 9545267);
    else if (K == "PREFERREDVIAGRID")
        P.PreferredViaGrid = Distance(U, V, 9545269);
    else if (K == "CHANNELSBETWEENVIAS")
        P.ChannelsBetweenVias = StrToIntOrZero(V);
    else if (K == "TOPLEVELDIRECTION")
        P.TopLevelDirection = StrToIntOrZero(V);
    else if (K == "HOTTHRESHOLD")
        P.HotThreshold = StrToIntOrZero(V);
    else if (K == "BESTSAVEFREQUENCY")
        P.BestSaveFrequency = StrToIntOrZero(V);
    else if (K == "LOGREPORT")
        P.LogReport = StrToIntOrZero(V);
    else if (K == "TIMING")
        P.Timing = Switch(V);
    else if (K == "TIMINGFREQUENCY")
        P.TimingFrequency = StrToIntOrZero(V);
    else if (K == "WATCHDOGTIMELIMIT")
        P.WatchdogTimeLimit = std::strtod(V.c_str(), nullptr);
    else if (K == "MEMORYREPORT")
        P.MemoryReport = Switch(V);
    else if (K == "NO45")
        P.Allow45 = !Switch(V);
    else if (K == "NOVIASQUEEZE")
        P.NoViaSqueeze = Switch(V);
    else if (K == "DEBUGTICK")
        P.DebugTick = StrToIntOrZero(V);
    else if (K == "DENSITYDEBUG")
        P.DensityDebug = StrToIntOrZero(V);
    else if (K == "CLASSIFYDEBUG")
        P.ClassifyDebug = StrToIntOrZero(V);
    else if (K == "SYNCFLAGS") {
        // Zero or unreadable text leaves the default flags in place, so this key cannot be used to
        // clear them.
        if (const Integer Flags = StrToIntOrZero(V)) P.SyncFlags = Flags;
    } else
        ReportTextError(K, 9545276);
}

}  // namespace

bool LoadRouterParameters(TRouterRun& Run, TRouterParameters& P) {
    const TRouterUnits& U = Run.Units;
    // Defaults come first, so a missing file or a key absent from it still leaves a usable value.
    // This also restores the watchdog limit to minutes, which keeps repeated loads from
    // multiplying it twice.
    SetDefaults(U, P);
    // A false result means that no file was read, not that the parameters are unusable; P then
    // holds the defaults.
    if (!OpenRouterSettings()) {
        // the limit is held in seconds whether or not a file was read
        P.WatchdogTimeLimit *= 60;
        return false;
    }
    std::string Section, Key, Value;
    // The inner loop stops at the next header and leaves it pending, and this call then picks it
    // up. Only one reader exists, so nothing called within these loops may open or close it.
    while (NextRouterSection(Section)) {
        while (NextRouterKeyValue(Key, Value)) {
            // Section names already come in upper case from NextRouterSection, but keys do not, so
            // they are raised here before the comparisons. Values keep their case.
            const std::string K = UpperText(Key);
            if (Section == "MEMORY")
                ReadMemory(K, Value, P);
            else if (Section == "FANOUT")
                ReadFanout(U, K, Value, P);
            else if (Section == "PATTERN") {
                if (K == "ENABLED")
                    P.PatternPass = LowByte(Value);
                else if (K == "PATTERNDEBUG")
                    P.PatternDebug = StrToIntOrZero(Value);
                else if (K == "DEBUG")
                    P.GeneralDebug = StrToIntOrZero(Value);
            } else if (Section == "MAIN") {
                if (K == "ENABLED") P.MainPass = LowByte(Value);
            } else if (Section == "COMPLETION") {
                if (K == "ENABLED") P.CompletionPass = LowByte(Value);
            } else if (Section == "IMPROVEMENT") {
                if (K == "IMPROVEDEBUG")
                    P.ImproveDebug = StrToIntOrZero(Value);
                else if (K == "DEBUG")
                    P.GeneralDebug = StrToIntOrZero(Value);
                else if (K == "TRACECONNECTION")
                    P.TraceConnection = StrToIntOrZero(Value);
                else if (K == "TRACEPASS")
                    P.TracePass = StrToIntOrZero(Value);
                else if (K == "TESTPOINTDEBUG")
                    P.TestPointDebug = StrToIntOrZero(Value);
                else if (K == "SPREADDEBUG")
                    P.SpreadDebug = StrToIntOrZero(Value);
            } else if (Section == "PARAMETERS") {
                // This is the one section where an unknown key brings up a box. Entries of unknown
                // sections are read and dropped.
                ReadParameters(U, K, Value, P);
            }
        }
    }
    // Conversion waits until the whole file is read, so it applies once to whichever value is
    // final: 0.5 in the file gives 30 seconds, and no entry gives 900.
    P.WatchdogTimeLimit *= 60;
    CloseRouterSettings();
    return true;
}

bool PrepareRouterRun(TRouterRun& Run, TRouterParameters& Parameters, TRunGate& Gate) {
    // The clock, times and progress baseline restart on every call, even one that is then refused
    // for lack of connections.
    Gate.StartTick = platform::GetTickCount64();
    Gate.PassTime = Gate.TotalRunTime = 0;
    Gate.ProgressBaseline = Run.ConnectionCount;
    if (Run.ConnectionCount == 0) {
        ShowInformation("No connections found");
        return false;
    }
    if (!Gate.ParametersLoaded) {
        // Set before the load, whose result is ignored: without a settings file the defaults stand
        // and later calls on this gate do not try again. Parameters changed between runs therefore
        // survive until the flag is cleared.
        Gate.ParametersLoaded = true;
        RouterCheckpoint(9545599);
        LoadRouterParameters(Run, Parameters);
    }
    return true;
}

}  // namespace trazelle::autoroute
