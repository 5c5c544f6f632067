// Two small services of the router core. The quality measures of a trace let the steps that
// change a finished route (via straightening, the clean-ups, the improvement passes) tell
// whether a change made it worse: the measures of the trace are remembered, the trace is
// changed, and the change is undone when TraceQualityWorse answers true. The fan-out pad order
// is the list of pads a fan-out pass works through: the components by their pitch and pad
// count, and within each component its qualifying pads nearest its centre first.
//
//     TTraceQuality Quality;            // the run's grids and step costs set by its owner
//     Quality.SaveTraceQuality(Trace);
//     ... change Trace ...
//     if (Quality.TraceQualityWorse(Trace)) ... undo the change ...
#pragma once

#include "model/base/BaseType.h"

#include <functional>
#include <vector>

namespace trazelle {
class TBoard;
class TPad;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
struct TDirectionCosts;

// The score of the corners of a trace: 3 a via, 10000 a segment off the eight directions,
// 1000 a right-angle turn, 100000 an acute turn or a reversal, 100 once when any segment is
// unrouted. Lower is better.
Integer TraceCornerScore(const TTrace& Trace);

// How deep a square of half-side Margin around the point reaches into the pad's box on the
// layer, in whole minimum-grid steps (x and y depths added); 0 when the point is off the pad's
// copper there or the square does not reach in on both axes.
Integer PadExitOverlapSteps(const TPad& Pad, Integer Layer, Integer X, Integer Y, Integer Margin, Integer MinimumGrid);

// The measures of traces and the remembered measures of one of them.
class TTraceQuality {
public:
    // the minimum grid of the exit overlaps; the via grid and the preferred via grid of the
    // off-grid via penalty (none while the preferred via grid is 0)
    Integer MinimumGrid = 0;
    Integer ViaGrid = 0;
    Integer PreferredViaGrid = 0;
    // the cost of a move on a layer: StepCost when set, else the layer functions of Costs (not
    // owned), else nothing
    const TDirectionCosts* Costs = nullptr;
    std::function<Integer(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer)> StepCost;

    // The penalty of the way the trace leaves the pin of its end 0 (End 1: as the reversed
    // trace leaves its end pin): 20000000 for a pad without copper on the first layer, 5000000
    // more for a first segment outside the pad's preferred exit directions, plus the depth of
    // the first corners inside the pad; 0 without a pin, without a first segment or from a via.
    Integer PadExitPenalty(const TTrace& Trace, Integer End = 0) const;
    // The step costs of every segment on its layer, plus twice the via grid per axis of every
    // inner via off the via grid.
    double TraceLengthScore(const TTrace& Trace) const;

    // Remembers the four measures of the trace.
    void SaveTraceQuality(const TTrace& Trace);
    // True when the corner score or either exit penalty grew (in that order), false when one
    // fell, and otherwise whether the length score grew.
    bool TraceQualityWorse(const TTrace& Trace) const;
    // Forgets the remembered measures (a new run).
    void Clear();

    Integer SavedCorners = 0;
    Integer SavedStartExit = 0;
    Integer SavedEndExit = 0;
    double SavedLength = 0;

private:
    Integer Step(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) const;
};

// ---- The fan-out pad order -------------------------------------------------------------------

// One pad a fan-out pass works on: the pad and the pad's layer, whether the pad has its fan-out
// and whether it got it in the pass in hand.
struct TDispersionInfo {
    TPad* Pad = nullptr;  // not owned
    Integer Layer = 0;
    bool Done = false;
    bool FannedInPass = false;
};

// Whether the pad is fanned out in the mode (1 to the planes, 2 to the signal layers, any other
// value: every net when the run routes more than two layers): a component pad on an outer layer
// with an enabled connection of a plane net (mode 1) or of a signal net (the other modes).
bool IsFanoutPad(const TPad& Pad, Byte FanoutMode, Integer RoutingLayerCount);

// Appends one item per qualifying pad of the board's components: the components ascending by
// their smallest pad pitch less their pad count, and each one's pads ascending by their rounded
// distance from the centre of the component's box. Equal keys keep the board's order.
void BuildFanoutItems(const TBoard& Board, Byte FanoutMode, Integer RoutingLayerCount,
                      std::vector<TDispersionInfo>& Items);

}  // namespace trazelle::autoroute
