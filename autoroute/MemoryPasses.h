// The memory passes: the connections a fixed shape can route before any search (pins exactly in
// line, pins nearly in line, neighbouring pins of one component).
//
// Each pass walks the connections 1 to ConnectionCount, builds one candidate trace of a few
// corners for every connection that qualifies, and installs it (a level of the tentative routes,
// the route loop's NrInstall) only when the corner check of the whole trace passes. A candidate
// that fails stays unrouted for the later passes. A stop request ends a pass at its next poll.
//
//     TMemoryPass(Router).Run();       // "Pure Memory Pass": a detour round one pin in the way
//     TNearMemoryPass(Router).Run();   // "Near Memory Pass": a jog, or a detour
//     TAdjacentMemoryPass(Router).Run();   // "Adjacent Memory Pass": a U between neighbours
#pragma once

#include "autoroute/RoutingPass.h"
#include "model/base/BaseType.h"

#include <functional>
#include <unordered_map>

namespace trazelle {
class TComp;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPin;

// What the three passes share: the candidate conditions, the layer choice, the corner check and
// the installation of an accepted trace.
class TMemoryPassBase : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;

    // Both ends pins of components, the trace not excluded from routing, no held corner and at
    // least one segment still unrouted.
    static bool IsCommonCandidate(const TTrace& Trace);
    // Whether the ends share x (orientation 0) or y (1) without being one point.
    static bool InLine(const TTrace& Trace, Byte& Orientation);
    // The layer of the stack (not unused, not a plane, open to the net, with copper of both end
    // pads) whose direction differs most from the reference code (5 for a connection whose ends
    // share x, 4 for one whose ends share y); the first wins a tie. 0 when there is none.
    Byte ChooseMemoryLayer(const TTrace& Trace, Integer ReferenceCode) const;
    // The smallest distance |dx| + |dy| between two pads of the component (kept for the pass).
    Integer PadPitch(const TComp* Component);

protected:
    // The progress percentage and the per-connection counters of the run.
    void SetProgress(Integer Percent) const;
    void ClearCounters() const;
    // Pumps the messages: true when the run is to stop.
    bool Poll() const;
    // The corner check of the whole trace against the connection's committed trace.
    bool CheckCorners(SmallInt Connection, const TTrace& Trace) const;
    // Stores the trace as the connection's tentative route in a level of its own and installs it.
    void Install(SmallInt Connection, const TTrace& Trace) const;
    using TCandidateTest = std::function<bool(const TTrace& Trace)>;
    // Builds the candidate's shape into the trace: true when it passed the corner check.
    using TRouteShape = std::function<bool(SmallInt Connection, TTrace& Trace)>;
    // The loop of a pass over the connections 1 to ConnectionCount from the working cost table
    // restored from the base one: every candidate's shape that passes is installed; then, with
    // RebuildMap, an engine failure rebuilds the map (the pass ends when that fails), otherwise
    // the progress rises from Base toward Base + 50 and the messages are polled. With PollOthers
    // the connections that are no candidates poll every twentieth of the count. False when the
    // pass was ended before the last connection.
    bool RunConnections(Integer Base, bool RebuildMap, bool PollOthers, const TCandidateTest& Test,
                        const TRouteShape& Shape);
    // The trace reduced to its two end corners and Count corners in between, each a copy of
    // corner 0 on the layer without a via; the end corner describes no segment.
    static void ResetCorners(TTrace& Trace, Byte Layer, Integer Count);
    // Corner I moved to the point (along, across) of an axis: along y when Vertical.
    static void PlaceCorner(TTrace& Trace, Integer I, bool Vertical, Integer Along, Integer Across);
    // The one pin of the collected primitives near the segment on the layer, other than the end
    // pins and those the filter passes over: false when a second such pin lies there (or the
    // collection overflowed). With OnlyEndComponents, a pin of another component refuses too.
    bool FindBlockingPin(const TTrace& Trace, Byte Layer, bool OnlyEndComponents, bool Vertical, bool SkipLevel,
                         TZeltaPin*& Blocking) const;
    // The detour round the blocking pin on the layer: four corners, on the grid G. Side 1 takes
    // the side the pin's component gives, side 0 the other one.
    bool Detour(SmallInt Connection, TTrace& Trace, bool Vertical, const TZeltaPin& Blocking, Byte Layer, Integer Grid,
                Integer Side) const;
    // Whether the whole pass is to do nothing: a switch of 2, or more than half routed.
    bool MostlyRouted() const;

private:
    std::unordered_map<const TComp*, Integer> Pitches;
};

// "Pure Memory Pass": pins that share x or y, with exactly one pin of an end component between
// them, get a detour round that pin on the layer that runs along them.
class TMemoryPass : public TMemoryPassBase {
public:
    using TMemoryPassBase::TMemoryPassBase;
    void Run() override;
    // Whether the connection qualifies; sets the orientation, the layer and the blocking pin.
    bool IsCandidate(const TTrace& Trace);
    // The four-corner detour round the blocking pin; true when the corner check passes.
    bool MemoryDetour(SmallInt Connection, TTrace& Trace);

    // 0: the ends share x; 1: they share y
    Byte Orientation = 0;
    TZeltaPin* BlockingPin = nullptr;
    Byte Layer = 0;
};

// "Near Memory Pass": pins that share x or y, or nearly (offset by at most the smaller pad pitch
// of their components), get a straight route with a jog, or a detour round a pin in the way.
class TNearMemoryPass : public TMemoryPassBase {
public:
    using TMemoryPassBase::TMemoryPassBase;
    void Run() override;
    bool IsCandidate(const TTrace& Trace);
    // The route of a candidate: true when one of its shapes passed the corner check (the trace
    // then holds it).
    bool NearRoute(SmallInt Connection, TTrace& Trace);
    // A straight route along the axis with a 45-degree or a right-angle jog at the middle.
    bool NearStraight(SmallInt Connection, TTrace& Trace, bool Diagonal);
    bool NearDetour(SmallInt Connection, TTrace& Trace, Integer Grid, Integer Side);
    bool Vertical() const { return (Mode & 1) != 0; }

    // 5 the ends share x, 9 nearly; 6 they share y, 10 nearly (odd modes vertical)
    Byte Mode = 0;
    TZeltaPin* BlockingPin = nullptr;
    Byte Layer = 0;
};

// "Adjacent Memory Pass": two neighbouring pads of one component, on one and the same layer and
// in line, joined by a U just outside the start pad.
class TAdjacentMemoryPass : public TMemoryPassBase {
public:
    using TMemoryPassBase::TMemoryPassBase;
    void Run() override;
    bool IsCandidate(const TTrace& Trace);
    // The U on the pads' layer, clear of the start pad by its clearance (or touching it), toward
    // the component's centre or away from it.
    bool URoute(SmallInt Connection, TTrace& Trace, bool Clearance, bool TowardCentre);

    Byte Orientation = 0;
    Byte PadLayer = 0;
};

}  // namespace trazelle::autoroute
