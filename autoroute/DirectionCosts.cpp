/*
 * Turns each stack layer's working direction into cost coefficients per density class and prices
 * the edges of the routing map with them. SetupLayerDirectionCosts has to fill TDirectionCosts
 * first, because a layer whose Kind is still None prices its moves at 0. ApplyLayerDirectionsToMap
 * then goes through the cells of each mapped layer; RefreshCellEdges sends edges marked as changed
 * through the free-width measure and prices the others with UpdateEdgeCosts alone. The free width
 * is the least clear distance found round the wedge at each end of an edge, stored as a width
 * index together with a squeeze mark.
 */
#include "autoroute/DirectionCosts.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/CostTable.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

// Without a density callback all moves fall in class 0. The clamp keeps the callback's answer
// inside the coefficient arrays: 12 becomes 9 and -1 becomes 0.
Integer TDirectionCosts::DensityOf(Integer X0, Integer Y0, Integer X1, Integer Y1) const {
    if (!DensityIndex) return 0;
    return std::clamp(DensityIndex(X0, Y0, X1, Y1), 0, DensityClassCount - 1);
}

// Drops the fraction toward zero and saturates, since converting a double outside the Integer
// range is undefined.
static Integer Truncated(double V) {
    return static_cast<Integer>(std::clamp(std::trunc(V), -2147483647.0, 2147483647.0));
}

// A stop seen at the start leaves Costs untouched. One seen after the loop returns false with the
// new coefficients in place but the previous cost steps. Costs keeps a pointer to Table, so the
// table has to outlive it.
bool SetupLayerDirectionCosts(const TRoutingLayers& Layers, const TCostTable& Table, Integer Pitch,
                              TDirectionCosts& Costs, const std::function<bool()>& StopPending) {
    if (StopPending && StopPending()) return false;
    Costs.Table = &Table;
    // A pitch of 0 or less counts as 1, which keeps the divisions below defined.
    const double P = Pitch > 0 ? Pitch : 1;
    for (Integer Layer : Layers.Stack) {
        if (Layer < 0 || Layer >= MapLayerIdCount) continue;
        const TRoutingLayer& Record = Layers.Records[Layer];
        TLayerCosts& L = Costs.Layers[Layer];
        const Byte Code = Record.WorkingCode;
        // A layer skipped here keeps the coefficients and Kind it had; in a fresh TDirectionCosts
        // that means None and a step cost of 0.
        if (Code == 0 || Code > 12) {
            RouterTraceValue(9561109, Code);
            continue;
        }
        for (Integer I = 0; I < DensityClassCount; ++I) {
            const double C1 = Table.Costs[1][I], C2 = Table.Costs[2][I];
            if (Code <= 3 || Code == 10) {
                // no direction: every move costs the same per pitch
                const double K = (Code == 3 || Code == 10 ? C1 : C2) / P;
                // UniformStepCost reads C alone, while ApplyLayerDirectionsToMap looks at A and B
                // to see whether the layer has coefficients, so all four are filled.
                L.A[I] = L.B[I] = L.C[I] = L.D[I] = K;
            } else {
                // A and B project a move on the layer's direction, C and D on the normal to it.
                // With angle 0, pitch 10, c1 = 20 and c2 = 50, A is 2 and D is 5, so a move of
                // (30, -4) costs 60 along and 20 across, 80 in all.
                const double S = std::sin(Record.DirectionAngle), C = std::cos(Record.DirectionAngle);
                L.A[I] = C1 * C / P;
                L.B[I] = C1 * S / P;
                L.C[I] = -C2 * S / P;
                L.D[I] = C2 * C / P;
            }
        }
        if (Code <= 3 || Code == 10) {
            L.Sine = L.Cosine = 0;
            L.Kind = TStepCostKind::Uniform;
        } else {
            L.Sine = std::sin(Record.DirectionAngle);
            L.Cosine = std::cos(Record.DirectionAngle);
            L.Kind = TStepCostKind::Directional;
        }
    }
    Costs.LengthCostConstant = 2 * Table.Costs[1][9];
    if (StopPending && StopPending()) return false;
    BuildCostSteps(Table, Costs.CostSteps);
    return true;
}

// Three linear ramps, at 1 to 100, 101 to 200 and 201 to 254, between the fixed ends 0 and
// MaxStepCost. Each ramp starts at the value F has reached when the one before it ends.
void BuildCostSteps(const TCostTable& Table, std::array<Word, 256>& Steps) {
    const auto& R0 = Table.Costs[0];
    Integer Lo = 0, Hi = 0;
    bool Any = false;
    // Entries at the cap mean "not allowed" and would distort the spread, so they are left out of
    // it.
    for (Integer V : R0)
        if (V < MaxStepCost) {
            Lo = Any ? std::min(Lo, V) : V;
            Hi = Any ? std::max(Hi, V) : V;
            Any = true;
        }
    // With no usable entry the spread becomes 8191 - 6144 = 2047.
    if (!Any) {
        Lo = 6144;
        Hi = MaxStepCost;
    }
    std::int64_t D = Hi - Lo;
    const std::int64_t R1 = Table.Costs[1][0], R2 = Table.Costs[2][0];
    // Example: row 0 starts at 100 and spreads over 200, R1 = 10, R2 = 40. E is (200 + 500 + 200)
    // / 100 = 9, so step 1 is 100, step 100 is 991 and F leaves the loop at 1000.
    const std::int64_t E = (D + 50 * R1 + 5 * R2) / 100;
    std::int64_t F = R0[0];
    Steps[0] = 0;
    for (Integer I = 1; I <= 100; ++I, F += E) Steps[I] = static_cast<Word>(F);
    // In the same example D is 200 + 1000 + 2000 - 1000 = 2200, which is below 4460.67 and so
    // stays; the second ramp rises by 22, from 1000 at step 101 to 3178 at step 200.
    D += 100 * R1 + 50 * R2 - F;
    if (double(D) > 5460.67 - double(F)) D = 1365 - F;
    D /= 100;
    for (Integer I = 101; I <= 200; ++I, F += D) Steps[I] = static_cast<Word>(F);
    // Dividing by 56 for 54 entries keeps the ramp short of the cap: from F = 3200 the rise is 89
    // and step 254 is 7917.
    const std::int64_t G = (MaxStepCost - F) / 56;
    for (Integer I = 201; I <= 254; ++I) {
        Steps[I] = static_cast<Word>(F);
        F += G;
    }
    Steps[255] = MaxStepCost;
}

// The two parts are truncated separately and taken as absolute values, so a move costs the same
// both ways. They are added in 64 bits because two saturated parts would overflow an Integer.
Integer DirectionalStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1,
                            Integer Layer) {
    const TLayerCosts& L = Costs.Layers[Layer];
    const Integer I = Costs.DensityOf(X0, Y0, X1, Y1);
    const double DX = double(X1) - X0, DY = double(Y1) - Y0;
    const std::int64_t Along = std::abs(std::int64_t{Truncated(DX * L.A[I] + DY * L.B[I])});
    const std::int64_t Across = std::abs(std::int64_t{Truncated(DX * L.C[I] + DY * L.D[I])});
    return static_cast<Integer>(std::min<std::int64_t>(Along + Across, 2147483647));
}

// Prices the straight length, so the angle of the move plays no part, only its length and density
// class.
Integer UniformStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) {
    const Integer I = Costs.DensityOf(X0, Y0, X1, Y1);
    return Truncated(std::hypot(double(X1) - X0, double(Y1) - Y0) * Costs.Layers[Layer].C[I]);
}

// Uses slot 0 and class 0 whatever the layer or density of the move; while that coefficient is 0
// the result is 0 too.
Integer GeneralLengthCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1) {
    return Truncated(std::hypot(double(X1) - X0, double(Y1) - Y0) * Costs.Layers[0].C[0]);
}

Integer LayerStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) {
    switch (Costs.Layers[Layer].Kind) {
        case TStepCostKind::Directional: return DirectionalStepCost(Costs, X0, Y0, X1, Y1, Layer);
        case TStepCostKind::Uniform: return UniformStepCost(Costs, X0, Y0, X1, Y1, Layer);
        case TStepCostKind::None: break;
    }
    return 0;
}

static bool OwnedByTrace(const TZeltaMapEdge& Edge) {
    return Edge.Cold().Primitive && Edge.Cold().Primitive->Kind == rkTrace;
}

// An edge without both ends is left as it is. A free edge gets a step cost only; an obstacle edge
// also gets ExtraCost, the price of ripping it up. The layer comes from the first end.
void UpdateEdgeCosts(const TDirectionCosts& Costs, TZeltaMapEdge& Edge) {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    if (!A || !B) return;
    const Integer Layer = A->Layer;
    Edge.StepCost = static_cast<Word>(std::clamp(LayerStepCost(Costs, A->X, A->Y, B->X, B->Y, Layer), 0, MaxStepCost));
    if (!Edge.IsObstacle()) return;
    const TCostTable* T = Costs.Table;
    const Integer R = T ? T->RipUpBaseCost : 9999;
    // Copper that may not be ripped up gets the cap: it has no trace as owner, is fixed, or the
    // base cost is itself at the cap. Past this test the primitive and the table are known to
    // exist, which the lines below rely on.
    if (!OwnedByTrace(Edge) || (Edge.KindBits & kbFixed) || R > MaxStepCost - 1 || !T) {
        Edge.Cold().ExtraCost = MaxStepCost;
        return;
    }
    // the move's extent across the layer's direction in whole pitches
    const TLayerCosts& L = Costs.Layers[Layer];
    const Integer I = Costs.DensityOf(A->X, A->Y, B->X, B->Y);
    const double DX = double(B->X) - A->X, DY = double(B->Y) - A->Y;
    const Integer C2 = T->Costs[2][I];
    // Dividing the cost across by c2 gives pitches back: with pitch 10 and c2 = 50, a move of 40
    // across costs 200, which is 4 pitches. A c2 of 0 counts as no extent instead of dividing by
    // zero.
    const std::int64_t M = C2 != 0 ? std::abs(std::int64_t{Truncated(DX * L.C[I] + DY * L.D[I])}) / C2 : 0;
    const Word Flags = Costs.ConnectionFlags ? Costs.ConnectionFlags(Edge.Cold().Primitive->ConnectionIndex) : 0;
    const Integer H = Costs.EndsInHotSpots ? Costs.EndsInHotSpots(Edge) : 0;
    const std::int64_t S = Costs.HotSpotSurcharge;
    const std::int64_t R05 = T->Costs[0][5], R00 = T->Costs[0][0];
    std::int64_t X;
    if (Flags & 0x200) {
        X = MaxStepCost;
    } else if (Flags & 0x80) {
        // H counts the ends in hot spots. With R = 100 and S = 30 the cost is 200 for none, 260
        // for one and the cap for two; a move with no whole pitch across adds twice R05.
        X = H == 1 ? 2 * (R + S) : H == 2 ? MaxStepCost : 2 * R;
        if (M == 0) X += 2 * R05;
    } else if (Flags & 0x40) {
        X = H == 1 ? R + S : H == 2 ? 2 * (R + S) : R;
        if (M == 0) X += R05;
    } else {
        // The farther a trace runs across the layer's direction, the cheaper it is to rip up: with
        // R = 100 the cost is 100 at M = 0, 50 at M = 6 and 20 at M = 12.
        X = static_cast<std::int64_t>(std::trunc(R / (double(M) * double(M) / 36 + 1)));
    }
    // A row 0 entry at the cap is a mark, not an amount, so it is not added. The sum may still
    // pass the cap and is cut on the next line.
    if (Flags & 0x100) X += R + (R00 < MaxStepCost ? R00 : 0);
    Edge.Cold().ExtraCost = static_cast<Integer>(std::min<std::int64_t>(X, MaxStepCost));
}

Integer ClearedEdgeLength(const TZeltaMapEdge& Edge, const TClearanceProbes* Probes) {
    if (Edge.IsObstacle() && !OwnedByTrace(Edge)) return 0;
    if (!Probes) return Edge.GetLength();
    Integer X1, Y1, X2, Y2;
    // When no span is left between the two set-back ends, the length is 0.
    if (!Probes->ClearedEdgeSpan(Edge, 0, 0, nullptr, X1, Y1, X2, Y2)) return 0;
    return static_cast<Integer>(std::hypot(double(X2) - X1, double(Y2) - Y1));
}

// Takes twice the pair's clearance off each distance, so the result is negative where the two are
// closer than that: a distance of 150 with a clearance of 100 gives -50. With nothing to measure
// it returns the start value 1073741823.
Integer MinFreeDistanceAtObject(const TClearanceProbes& Probes, const TZeltaMapEdge& Edge, const TZeltaMapVertex& V) {
    std::int64_t Least = 1073741823;
    const auto Measure = [&](const TZeltaMapEdge& E) {
        const std::int64_t D =
            std::int64_t{Probes.EdgeToEdgePrimitiveDistance(Edge, E)} -
            2 * std::int64_t{GetRouterPrimitivesClearance(Edge.Cold().Primitive, E.Cold().Primitive)};
        Least = std::min(Least, D);
    };
    if (!(Edge.KindBits & kbShared)) {
        Integer Widest = -1;
        for (const TEdgeNode* N = V.OffPlane; N; N = N->Next) {
            const TZeltaMapEdge& E = *N->Edge;
            // An edge narrower than the widest one met so far is passed over. Starting at -1 lets
            // an edge of half width 0 be measured.
            if (!E.IsObstacle() || &E == &Edge || E.Cold().HalfWidth < Widest) continue;
            Widest = E.Cold().HalfWidth;
            Measure(E);
        }
    }
    for (const TZeltaMapEdge* E = V.FirstEdge; E; E = V.NextRingEdge(E)) {
        if (!E->IsObstacle() || E == &Edge) continue;
        const TZeltaMapVertex* Far = E->FarEnd(&V);
        // An edge that runs to one of Edge's own ends touches it there, and its distance would say
        // nothing about the room between them.
        if (Far == Edge.Vertices[0] || Far == Edge.Vertices[1]) continue;
        Measure(*E);
    }
    return static_cast<Integer>(std::clamp<std::int64_t>(Least, -2147483647, 2147483647));
}

namespace {

// One ring walk of the free-width measure: from Start round the vertex (backward to previous
// ring edges or forward to next ones) to the first obstacle edge that is the stop edge or lies a
// quarter turn or more from the reference edge; every obstacle edge before it is measured
// against the vertex Against.
void FreeWidthWalk(const TClearanceProbes& Probes, const TZeltaMapVertex& Ring, TZeltaMapEdge* Start, bool Backward,
                   const TZeltaMapEdge* Stop, const TZeltaMapEdge& Reference, const TZeltaMapVertex& Against,
                   Integer& Width, bool& Squeeze) {
    // Nothing is measured against a lattice vertex, nor once the width is 0 or less and squeezing
    // is already ruled out.
    if (!Start || Against.IsLattice() || !(Squeeze || Width > 0)) return;
    const BinaryAngle RefDirection = Reference.DirectionAt(&Ring);
    TZeltaMapEdge* X = Start;
    // The edge count limits the walk to one turn round the vertex when no obstacle edge ends it.
    for (Integer Step = 0; X && Step < Ring.EdgeCount; ++Step) {
        if (X->IsObstacle()) {
            if (X == Stop) return;
            const BinaryAngle D = X->DirectionAt(&Ring);
            // The turn is taken in the direction of the walk and wrapped: going backward from a
            // reference at 10 degrees, an edge at 350 degrees is 20 degrees away.
            const BinaryAngle Turn = Backward ? WrapBinaryAngle(std::int64_t{RefDirection} - D)
                                              : WrapBinaryAngle(std::int64_t{D} - RefDirection);
            if (Turn >= QuarterTurn) return;
            const Integer M = MinFreeDistanceAtObject(Probes, *X, Against);
            // A narrower gap replaces the width and sets the squeeze mark again, even where the
            // side masks of the vertices had cleared it. Equal gaps change nothing.
            if (M < Width) {
                Width = M;
                Squeeze = true;
            }
        }
        X = Backward ? X->PrevEdgeAt(&Ring) : X->NextEdgeAt(&Ring);
    }
}

}  // namespace

// A fixed vertex answers 16 at once, before EngineSideMask is applied. Other vertices collect the
// side bits of their obstacle edges, both in the ring and off the plane, so one without obstacle
// edges gives 0.
Word VertexSideMask(const TZeltaMapVertex& V, Word EngineSideMask) {
    if (V.Flags & vfFixed) return 16;
    Word Mask = 0;
    for (const TZeltaMapEdge* E = V.FirstEdge; E; E = V.NextRingEdge(E))
        if (E->IsObstacle()) Mask |= E->KindBits & 0x1F0;
    for (const TEdgeNode* N = V.OffPlane; N; N = N->Next)
        if (N->Edge->IsObstacle()) Mask |= N->Edge->KindBits & 0x1F0;
    return Mask & EngineSideMask;
}

// Bit 0x10 is part of each pair tested below, so it matches on all sides. Example: First at (0,
// 100) with 0x20 and Second at (0, 0) with 0x40 refuse the squeeze; with the masks exchanged they
// allow it. On an exact diagonal both the vertical and the horizontal test apply.
bool VerticesAllowSqueeze(const TZeltaMapVertex& First, const TZeltaMapVertex& Second) {
    const Word M1 = VertexSideMask(First), M2 = VertexSideMask(Second);
    if (M1 == 16 && M2 == 16) return false;
    if (M1 == 0 || M2 == 0) return true;
    const std::int64_t DX = std::int64_t{First.X} - Second.X, DY = std::int64_t{First.Y} - Second.Y;
    const auto Has = [](Word M, Word Bits) { return (M & Bits) != 0; };
    if (std::abs(DY) >= std::abs(DX) &&
        ((Has(M1, 0x30) && Has(M2, 0x50) && DY > 0) || (Has(M1, 0x50) && Has(M2, 0x30) && DY < 0)))
        return false;
    if (std::abs(DX) >= std::abs(DY) &&
        ((Has(M1, 0x90) && Has(M2, 0x110) && DX > 0) || (Has(M1, 0x110) && Has(M2, 0x90) && DX < 0)))
        return false;
    return true;
}

// For each end V the wedge lies between the edge and the next edge of V's ring, with W and T as
// the far ends. Both ends of the edge have to be set. The costs are renewed here as well, so a
// caller need not call UpdateEdgeCosts.
void UpdateEdgeFreeWidth(TRoutingMap& Map, const TDirectionCosts& Costs, TZeltaMapEdge& Edge) {
    const TClearanceProbes* Probes = Costs.Probes;
    const Integer A = ClearedEdgeLength(Edge, Probes);
    for (Integer K = 0; K < 2; ++K) {
        TZeltaMapVertex* V = Edge.Vertices[K];
        TZeltaMapVertex* W = Edge.Vertices[1 - K];
        TZeltaMapEdge* E2 = Edge.Next[K];
        bool Squeeze = VerticesAllowSqueeze(*V, *W);
        Integer Width = A;
        if (E2 && E2 != &Edge && Probes) {
            // obstacle edges next to the wedge between the edge and the next one at V
            TZeltaMapVertex& T = *E2->FarEnd(V);
            // The first two walks go round W and T and measure against V; the other four go round
            // V, outward from both sides of the wedge, and measure against W and T. Width and
            // Squeeze pass from walk to walk, so each walk can only narrow what the earlier ones
            // left.
            FreeWidthWalk(*Probes, *W, Edge.PrevEdgeAt(W), true, &Edge, Edge, *V, Width, Squeeze);
            FreeWidthWalk(*Probes, T, E2->NextEdgeAt(&T), false, &Edge, *E2, *V, Width, Squeeze);
            FreeWidthWalk(*Probes, *V, Edge.PrevEdgeAt(V), true, E2, *E2, *W, Width, Squeeze);
            FreeWidthWalk(*Probes, *V, Edge.PrevEdgeAt(V), true, E2, *E2, T, Width, Squeeze);
            FreeWidthWalk(*Probes, *V, E2->NextEdgeAt(V), false, &Edge, Edge, T, Width, Squeeze);
            FreeWidthWalk(*Probes, *V, E2->NextEdgeAt(V), false, &Edge, Edge, *W, Width, Squeeze);
        }
        if (E2 && E2 != &Edge) {
            // the wedge's other side
            const TZeltaMapVertex* T = E2->FarEnd(V);
            const Integer D = ClearedEdgeLength(*E2, Probes);
            const bool Squeeze2 = VerticesAllowSqueeze(*V, *T);
            // The shorter side decides, and its own squeeze answer goes with it; at equal length
            // both sides have to allow the squeeze.
            if (D < Width) {
                Width = D;
                Squeeze = Squeeze2;
            } else if (D == Width) {
                Squeeze = Squeeze && Squeeze2;
            }
        }
        Edge.FreeWidth[K] = Map.Widths ? Map.Widths->Index(Width) : 0;
        const Word Bit = K == 0 ? efSqueeze0 : efSqueeze1;
        if (Squeeze && !Costs.NoSqueeze)
            Edge.Flags |= Bit;
        else
            Edge.Flags &= ~Bit;
    }
    UpdateEdgeCosts(Costs, Edge);
    // With the mark cleared, the next RefreshCellEdges only prices this edge until something
    // changes it again.
    Edge.Flags &= ~efChanged;
}

// An obstacle edge belongs off the plane when it is shared, is a point or joins two layers;
// another one is reported and left unchanged. Those accepted cost nothing to step on. Spare vias
// and free edges take the first entry of row 0.
void ResetOffPlaneEdge(const TDirectionCosts& Costs, TZeltaMapEdge& Edge) {
    if (Edge.IsObstacle() && !(Edge.Cold().Primitive && Edge.Cold().Primitive->Kind == rkSpareVia)) {
        const TZeltaMapVertex* A = Edge.Vertices[0];
        const TZeltaMapVertex* B = Edge.Vertices[1];
        if (!(Edge.KindBits & kbShared) && A != B && A->Layer == B->Layer) {
            ReportVoidError(9561189);
            return;
        }
        Edge.KindBits &= ~kbGoal;
        Edge.StepCost = 0;
        return;
    }
    const Integer R00 = Costs.Table ? Costs.Table->Costs[0][0] : 0;
    Edge.StepCost = static_cast<Word>(std::clamp(R00, 0, MaxStepCost));
}

// Clears what a search leaves on vertices, edges and potential vias, and renews the edge costs. An
// abort is noticed between vertices and leaves the rest of the cell as it was.
void RefreshCellEdges(TRoutingMap& Map, const TDirectionCosts& Costs, TMapCell& Cell) {
    for (TZeltaMapVertex* V : Cell.Vertices) {
        if (*Map.AbortFlags) return;
        V->Flags &= ~(vfChanged | vfVisited | vfSearchMark);
        V->BackEdge = nullptr;
        for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
            // An edge is in the rings of both its ends; handling it at its first end alone does
            // the work once, also when the ends lie in different cells.
            if (E->Vertices[0] != V) continue;
            Map.SetStamp(*E, 0);
            // A potential via is linked into the lists of two edges, so the link to follow depends
            // on which of the two this edge is.
            for (TZeltaMapPotentialVia* P = E->Cold().PotentialVias; P; P = P->NextOf[P->Edges[0] == E ? 0 : 1])
                Map.SetViaState(*P, 0);
            if (E->Flags & efChanged)
                UpdateEdgeFreeWidth(Map, Costs, *E);
            else
                UpdateEdgeCosts(Costs, *E);
            if (E->IsObstacle()) E->KindBits &= ~kbGoal;
        }
        for (TEdgeNode* N = V->OffPlane; N; N = N->Next) {
            if (N->Edge->Vertices[0] != V) continue;
            Map.SetStamp(*N->Edge, 0);
            // a map without triangulation keeps its obstacle segments in these lists
            if (!Map.Triangulated && N->Edge->IsObstacle() && !N->Edge->IsOffPlane())
                UpdateEdgeCosts(Costs, *N->Edge);
            else
                ResetOffPlaneEdge(Costs, *N->Edge);
        }
    }
}

// A layer without coefficients in class 0 is traced but still refreshed. The result is true after
// an abort as well, so it does not tell whether all cells were done.
bool ApplyLayerDirectionsToMap(TRoutingMap& Map, const TDirectionCosts& Costs) {
    for (Byte Layer : Map.Layers) {
        const TLayerCosts& L = Costs.Layers[Layer];
        if (L.A[0] == 0 && L.B[0] == 0) RouterTraceValue(9561342, Layer);
        Map.ForEachCell(Layer, [&](TMapCell& Cell) { RefreshCellEdges(Map, Costs, Cell); });
    }
    return true;
}

}  // namespace trazelle::autoroute
