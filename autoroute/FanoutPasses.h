// The fan-out pass: short escapes from surface-mount pads to vias just beyond their edges, for
// the plane fan-out ahead of every strategy (FanoutMode 1) and the strategy pass "Fan out Signal"
// (FanoutMode 2). The pass works through the pads of the fan-out order in four stages of growing
// force: a geometric placement accepted only when clear ("Heuristic Fan-Out"), the same placement
// pushing other connections aside ("Shove Fan-Out"), and two searches of the routing map within a
// small and then a larger window ("Wavefront Fan-Out"). A pad that gets a fan-out via shares it
// with its other connections. Every trial change is made inside a level of the tentative routes
// and kept or dropped as a whole.
//
//     TDispersionPass Pass(Router);   // Router.Parameters.Fanout.Rule holds the mode
//     Pass.Run();
#pragma once

#include "autoroute/RoutingPass.h"
#include "autoroute/TraceQuality.h"
#include "model/base/BaseType.h"

#include <functional>
#include <string_view>
#include <vector>

namespace trazelle {
class TComp;
class TPad;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPin;

// Fan-out directions (bit values) and their sets.
inline constexpr Byte fdNorth = 1;  // +y
inline constexpr Byte fdEast = 4;  // +x
inline constexpr Byte fdSouth = 16;  // -y
inline constexpr Byte fdWest = 64;  // -x
inline constexpr Byte fdAll = fdNorth | fdEast | fdSouth | fdWest;

// A direction frame maps a board point to (along, across) so that the fan-out direction becomes
// the positive along axis: east (x, y), west (-x, y), north (y, x), south (-y, x).
void ToDirectionFrame(Byte Direction, Integer X, Integer Y, Integer& U, Integer& V);
void FromDirectionFrame(Byte Direction, Integer U, Integer V, Integer& X, Integer& Y);

// A via site taken by an enclosing fan-out attempt.
struct TReservedVia {
    Integer X = 0, Y = 0, Radius = 0;
};

// One attempt at the fan-out of a connection's start pad.
struct TFanoutInfo {
    TComp* Component = nullptr;
    TPad* Pad = nullptr;
    Byte Layer = 0;
    Integer TrackWidth = 0, EntryWidth = 0;
    std::vector<TReservedVia>* ReservedVias = nullptr;
    Integer Depth = 0;
    Byte ShoveMode = 0;  // 0 heuristic, 1 shove
    SmallInt Connection = 0;
    TTrace* Trace = nullptr;  // the working trace
    Integer PadX = 0, PadY = 0;
    Integer PadLeft = 0, PadBottom = 0, PadRight = 0, PadTop = 0;
    TVia* ViaTemplate = nullptr;
    Integer ViaRadius = 0;
    Integer OutStep = 0, CrossStep = 0;
    Integer PadPitch = 0;
    TPad* ReferencePad = nullptr;
    Integer RefX = 0, RefY = 0;
    bool Dense = false;
};

// Whether the component is a dense array of surface pads: more than 9 distinct x and y values,
// whose counts differ by at most 5, and more pads than half their product.
bool DenseComponent(const TComp& Component);

class TDispersionPass : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;
    ~TDispersionPass() override;

    void Run() override;

    // The texts of the pass's silent diagnostics go here when set (never to the user).
    std::function<void(std::string_view)> Diagnostic;

    // ---- the steps, public for the tests ----
    // Fans out one pad by the current stage; true when it has its fan-out or needs none.
    bool dispersePin(TDispersionInfo& Item, Integer& SharedCount);
    // One heuristic or shove attempt for the start pad of the connection's working trace.
    bool FanOutPin(SmallInt Connection, TTrace& Trace, Byte ShoveMode, std::vector<TReservedVia>& ReservedVias,
                   Integer Depth);
    // Installs a fan-out trace: true when clear (or, in shove mode, cleared).
    bool NrDisperseShove(SmallInt Connection, TTrace& Trace, Byte ShoveMode);
    // Fans another pad out again to free the via site at the trace's corner.
    bool NrDispersionMove(SmallInt Connection, TTrace& Trace, Integer ViaCorner,
                          std::vector<TReservedVia>& ReservedVias, Integer Depth);
    // Splices the stub into every connection of its pad that needs it; Copied counts them.
    bool copyDispersion(const TTrace& Stub, Integer& Copied);
    bool replaceDispersion(const TTrace& Stub);
    void straightenOnePin(const TPad& Pad);
    // The fan-out stub among the pad's connections, else a bare copy of the first connection
    // that needs one (Connection names it); Needing counts those.
    bool SplitAtFanoutVia(const TPad& Pad, TTrace& Stub, TTrace& Bare, SmallInt& Connection, Integer& Needing);
    bool ReattachConnection(TTrace& Trace, const TTrace& Stub);

    // the pass's items (the fan-out order) and the failures of the stage in hand
    std::vector<TDispersionInfo> Items;
    Integer Failures = 0;
    Integer Stage = 0;

private:
    bool Stopping() const;
    bool StopRequested();
    void Say(std::string_view Text) const;
    bool HandleEngineFailure();
    void DropAllLevels();
    void Install();
    TZeltaPin* PinOf(const TPad& Pad) const;
    bool OrientedTrace(SmallInt Connection, const TZeltaPin* Pin, bool StartAtPin, TTrace& Trace) const;
    // Visits each connection of the pin with its tentative route oriented to start (or end)
    // there; false as soon as a visit answers false.
    bool ForEachPadRoute(const TZeltaPin* Pin, bool StartAtPin,
                         const std::function<bool(const TTrace&, TTrace&)>& Visit) const;
    void SetLockMarks(const TZeltaPin* Pin, bool Set, std::vector<Word>* Saved);
    bool AnyLocked(const TZeltaPin* Pin) const;
    bool PrepareWavefrontFanout();

    // the placement of one attempt
    bool FanOutPad(TFanoutInfo& Info);
    void MeasureComponent(TFanoutInfo& Info) const;
    Byte FindBlockedDirections(const TFanoutInfo& Info) const;
    Byte DirectionBias(const TFanoutInfo& Info) const;
    bool TryFanOutDirections(TFanoutInfo& Info, Byte Shape, Byte Free, Byte Bias, Integer Lateral, Integer Step);
    bool TryFanOutDirection(TFanoutInfo& Info, Byte Direction, Integer Step, Integer HalfExtent, Integer Lateral);
    bool PlaceDiagonalVia(TFanoutInfo& Info, Integer XSide, Integer YSide);
    // 0: no via near, 1: an existing via reused (X, Y moved onto it), 2: a conflict
    Integer SnapToNearbyVia(TFanoutInfo& Info, Integer& X, Integer& Y);
    Integer NetClearance() const;
};

}  // namespace trazelle::autoroute
