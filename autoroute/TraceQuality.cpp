/*
 * Gives a trace four measures, where lower is better, and decides whether a changed trace is worse
 * than the one measured before; apart from that, it lists the pads for a fan-out pass.
 * SaveTraceQuality and TraceQualityWorse run the same measuring functions, so the grids and step
 * costs must stay the same between the two calls, or the remembered numbers cannot be compared.
 * Both exit penalties go through one view that reads the trace backwards for end 1. The fan-out
 * functions share no state with the measures: they filter pads by net and layer and append them in
 * sorted order.
 */
#include "autoroute/TraceQuality.h"

#include "autoroute/DirectionCosts.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace trazelle::autoroute {

namespace {

// The corners of a trace as seen from one of its ends: from end 1 the corners run backwards
// and each segment's layer is the one of the segment arriving at the corner in the stored
// order, as the reversed trace would hold them, without reversing it.
class TEndView {
public:
    // The corner count is taken once and the trace is held by reference, so the trace must outlive
    // the view and keep its corners meanwhile.
    TEndView(const TTrace& ATrace, Integer AEnd) : Trace(ATrace), End(AEnd), Count(ATrace.GetCornerCount()) {}

    Integer Size() const { return Count; }
    const TCorner& Corner(Integer K) const { return *Trace.GetCorner(End == 0 ? K : Count - 1 - K); }
    // The layer of the segment that leaves corner K.
    Integer Layer(Integer K) const {
        if (End == 0) return Trace.GetCorner(K)->Layer;
        // With 4 corners seen from end 1, K = 0 is stored corner 3, and the segment leaving it
        // backwards is the one stored at corner 2. The last corner of the view starts no segment
        // and answers 0.
        return K + 1 < Count ? Trace.GetCorner(Count - 2 - K)->Layer : 0;
    }

private:
    const TTrace& Trace;
    Integer End;
    Integer Count;
};

// The direction of a segment in whole degrees, and whether it is one of the eight directions.
Integer SegmentDegrees(Integer DX, Integer DY, bool& Octilinear) {
    Octilinear = true;
    if (DX == 0) return DY > 0 ? 90 : 270;
    if (DY == 0) return DX > 0 ? 0 : 180;
    // Widened before the absolute value is taken, so that the most negative Integer has a positive
    // counterpart.
    if (std::llabs(std::int64_t{DX}) == std::llabs(std::int64_t{DY})) {
        if (DX > 0) return DY > 0 ? 45 : 315;
        return DY > 0 ? 135 : 225;
    }
    Octilinear = false;
    // Truncated toward zero and left signed: DX = 1, DY = -2 gives -63, while the eight directions
    // are reported from 0 to 315.
    return static_cast<Integer>(std::trunc(std::atan2(double(DY), double(DX)) * 180.0 / std::numbers::pi));
}

}  // namespace

Integer TraceCornerScore(const TTrace& Trace) {
    Integer Score = 0;
    bool Unrouted = false;
    bool HasPrevious = false;
    Integer Previous = 0;
    for (Integer I = 0; I + 1 < Trace.GetCornerCount(); ++I) {
        const TCorner& C = *Trace.GetCorner(I);
        // A via adds its 3 points and ends the step: the segment leaving it is not checked for its
        // direction, and the next corner has no earlier direction to be compared with.
        if (C.Via) {
            Score += 3;
            HasPrevious = false;
            continue;
        }
        if (C.Layer == 0) {
            Unrouted = true;
            HasPrevious = false;
            continue;
        }
        const TCorner& D = *Trace.GetCorner(I + 1);
        bool Octilinear = true;
        const Integer G = SegmentDegrees(D.X - C.X, D.Y - C.Y, Octilinear);
        if (!Octilinear) Score += 10000;
        if (HasPrevious) {
            // 180 for a straight run, 135 for a 45-degree bend, 90 or 270 for a right angle
            Integer N = std::abs(G - (Previous + 180));
            while (N > 360) N -= 360;
            if (N < 80)
                Score += 100000;
            else if (N <= 99)
                Score += 1000;
        }
        Previous = G;
        HasPrevious = true;
    }
    // Added once at the end, however many segments are on layer 0.
    return Unrouted ? Score + 100 : Score;
}

Integer PadExitOverlapSteps(const TPad& Pad, Integer Layer, Integer X, Integer Y, Integer Margin, Integer MinimumGrid) {
    // the box of the pad's copper on the layer, turned with the pad
    const double A = Pad.Rotation * std::numbers::pi / 180.0;
    const double XS = Pad.GetXSizeOnLayer(Layer), YS = Pad.GetYSizeOnLayer(Layer);
    const double C = std::fabs(std::cos(A)), S = std::fabs(std::sin(A));
    // Half the box around the turned pad: each axis takes the share of both sizes that the
    // rotation throws on it.
    const std::int64_t HalfW = NearestEven(XS * C + YS * S) / 2, HalfH = NearestEven(XS * S + YS * C) / 2;
    const std::int64_t Left = std::int64_t{Pad.X} - HalfW, Right = std::int64_t{Pad.X} + HalfW;
    const std::int64_t Bottom = std::int64_t{Pad.Y} - HalfH, Top = std::int64_t{Pad.Y} + HalfH;
    // Measured from the pad edge on the point's own side. For an unrotated pad of 600000 by 400000
    // at the origin, the point (200000, 0) and a margin of 100000 give E = 200000 and F = 300000,
    // which is 10 steps on a grid of 50000.
    const std::int64_t E = X < Pad.X ? std::int64_t{X} + Margin - Left : Margin + Right - X;
    const std::int64_t F = Y < Pad.Y ? std::int64_t{Y} + Margin - Bottom : Margin + Top - Y;
    if (E <= 0 || F <= 0) return 0;
    // The box also covers places beside the copper of a round or turned pad, so the distance to
    // the real shape decides.
    if (PadToPointDistance(Pad.Board, Pad, Layer, X, Y) > 0) return 0;
    // a run without a minimum grid counts in units
    const std::int64_t Steps = (E + F) / std::max<Integer>(MinimumGrid, 1);
    return static_cast<Integer>(std::min<std::int64_t>(Steps, 2147483647));
}

Integer TTraceQuality::PadExitPenalty(const TTrace& Trace, Integer End) const {
    const TEndView V(Trace, End);
    if (V.Size() < 2) return 0;
    const Integer L = V.Layer(0);
    if (L == 0 || V.Corner(0).Via) return 0;
    const TZeltaPrimitive* Pin = End == 0 ? Trace.StartPin : Trace.EndPin;
    // This test must come before the cast to TZeltaPin below, because the end of a trace can also
    // be an object of another kind.
    if (!Pin || !Trace.EndIsPin(End)) return 0;
    const TPad* Pad = static_cast<const TZeltaPin*>(Pin)->GetPad();
    if (!Pad) return 0;
    if (Pad->GetXSizeOnLayer(L) == 0 || Pad->GetYSizeOnLayer(L) == 0) return 20000000;
    const TCorner& C0 = V.Corner(0);
    const TCorner& C1 = V.Corner(1);
    // Measured at the second corner: 0 means that the first segment has already left the pad.
    const Integer H = PadExitOverlapSteps(*Pad, L, C1.X, C1.Y, 100000, MinimumGrid);
    const DirectionSet Exit = DirectionOfVector(C1.X - C0.X, C1.Y - C0.Y);
    Integer Penalty = (Exit & PadExitDirections(*Pad, L)) ? H : H + 5000000;
    // The third corner counts only while the second is still inside the pad and the route stays on
    // the layer.
    if (H != 0 && V.Size() > 2 && V.Layer(1) == L) {
        const TCorner& C2 = V.Corner(2);
        Penalty += PadExitOverlapSteps(*Pad, L, C2.X, C2.Y, 100000, MinimumGrid);
    }
    return Penalty;
}

Integer TTraceQuality::Step(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) const {
    if (StepCost) return StepCost(X0, Y0, X1, Y1, Layer);
    // Without a cost table, or on a layer outside it, a move costs nothing.
    if (!Costs || Layer < 0 || Layer >= static_cast<Integer>(Costs->Layers.size())) return 0;
    return LayerStepCost(*Costs, X0, Y0, X1, Y1, Layer);
}

double TTraceQuality::TraceLengthScore(const TTrace& Trace) const {
    const Integer N = Trace.GetCornerCount();
    double Score = 0;
    for (Integer I = N - 2; I >= 0; --I) {
        const TCorner& C = *Trace.GetCorner(I);
        const TCorner& D = *Trace.GetCorner(I + 1);
        Score += Step(C.X, C.Y, D.X, D.Y, C.Layer);
    }
    // PreferredViaGrid only switches the penalty on; the test itself uses ViaGrid. With a via grid
    // of 50000, a via at (120000, 100000) is off in x alone and adds 100000.
    if (PreferredViaGrid > 0 && ViaGrid > 0)
        for (Integer I = 1; I + 1 < N; ++I) {
            const TCorner& C = *Trace.GetCorner(I);
            if (!C.Via) continue;
            if (C.X % ViaGrid != 0) Score += 2.0 * ViaGrid;
            if (C.Y % ViaGrid != 0) Score += 2.0 * ViaGrid;
        }
    return Score;
}

void TTraceQuality::SaveTraceQuality(const TTrace& Trace) {
    SavedCorners = TraceCornerScore(Trace);
    SavedStartExit = PadExitPenalty(Trace, 0);
    SavedEndExit = PadExitPenalty(Trace, 1);
    SavedLength = TraceLengthScore(Trace);
}

bool TTraceQuality::TraceQualityWorse(const TTrace& Trace) const {
    const Integer A = TraceCornerScore(Trace);
    // All three growth tests come before the test for a fall: a corner score down from 1000 to 0
    // does not save a trace whose start exit penalty grew by 1. Length decides only when the other
    // three are equal.
    if (A > SavedCorners) return true;
    const Integer B = PadExitPenalty(Trace, 0);
    if (B > SavedStartExit) return true;
    const Integer C = PadExitPenalty(Trace, 1);
    if (C > SavedEndExit) return true;
    if (A < SavedCorners || B < SavedStartExit || C < SavedEndExit) return false;
    return TraceLengthScore(Trace) > SavedLength;
}

void TTraceQuality::Clear() {
    // After this, a trace with any measure above 0 counts as worse until another is saved. The
    // grids and costs stay set.
    SavedCorners = SavedStartExit = SavedEndExit = 0;
    SavedLength = 0;
}

// ---- The fan-out pad order -------------------------------------------------------------------

bool IsFanoutPad(const TPad& Pad, Byte FanoutMode, Integer RoutingLayerCount) {
    if (!Pad.GetInComponent() || !IsOnOuterLayer(Pad)) return false;
    const TZeltaPin* Pin = GetPadPin(&Pad);
    if (!Pin) return false;
    for (const TTrace* T : Pin->Connections) {
        if (!T || (T->TraceFlags & tfExcluded)) continue;
        // A plane connection qualifies the pad in mode 1 alone; in the other modes the loop goes
        // on to the next connection. Mode 0 with two routing layers therefore accepts no pad.
        if (GetPlaneNetKind(T->Net) == 4) {
            if (FanoutMode == 1) return true;
        } else if (FanoutMode == 2 || (FanoutMode != 1 && RoutingLayerCount > 2)) {
            return true;
        }
    }
    return false;
}

void BuildFanoutItems(const TBoard& Board, Byte FanoutMode, Integer RoutingLayerCount,
                      std::vector<TDispersionInfo>& Items) {
    struct TKeyed {
        std::int64_t Key;
        TPrimitive* Object;
    };
    std::vector<TKeyed> Components;
    Board.ForEachComponent([&](TPrimitive* P) {
        const auto& Component = static_cast<const TComp&>(*P);
        // Fine pitch and many pads both lower the key, so dense components come first: a pitch of
        // 5000 with 100 pads gives 4900.
        Components.push_back({std::int64_t{MinPadPitch(Component)} - CountComponentPads(Component), P});
    });
    const auto ByKey = [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; };
    std::stable_sort(Components.begin(), Components.end(), ByKey);
    std::vector<TKeyed> Pads;
    for (const TKeyed& C : Components) {
        const auto& Component = static_cast<const TComp&>(*C.Object);
        Integer CX = 0, CY = 0;
        GroupCentre(Component, CX, CY);
        Pads.clear();
        Component.ForEachChild([&](TPrimitive* P) {
            if (P->ObjectId != ePadObject) return;
            const auto& Pad = static_cast<const TPad&>(*P);
            if (!IsFanoutPad(Pad, FanoutMode, RoutingLayerCount)) return;
            const double D = std::hypot(double(Pad.X) - CX, double(Pad.Y) - CY);
            Pads.push_back({RoundToInt(D), P});
        });
        std::stable_sort(Pads.begin(), Pads.end(), ByKey);
        // Items is appended to and not cleared, so a caller that wants a fresh list must empty it
        // first.
        for (const TKeyed& P : Pads) Items.push_back({static_cast<TPad*>(P.Object), P.Object->Layer});
    }
}

}  // namespace trazelle::autoroute
