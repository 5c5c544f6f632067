/*
 * Judges whether two components stand too close, by one of three collision modes taken from the
 * rule or passed in. ComponentClearanceViolation is the common entry: it weeds out unsuitable
 * pairs, picks the geometry tests for the mode and wraps a hit in a violation. The tests run from
 * coarse to fine: copper rectangles turned into temporary fills, then pairs of arcs, pads and
 * tracks, then a search for one component lying inside the other's outline. No results are kept
 * between calls, but some tests briefly change a primitive's layer and put it back.
 */
#include "rules/ComponentClearanceRules.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/ScopeExit.h"
#include "rules/RuleChoice.h"

#include <algorithm>

namespace trazelle {

namespace {

constexpr Coord EmptyLow = 999990000;
constexpr Coord BoxStart = 10000;  // half the first enclosure box: 1 mil
constexpr Coord BoxStep = 10000;
// The strips lie along the inner edges of the box: the left and right ones are SideStrip deep, the
// bottom and top ones EndStrip.
constexpr Coord SideStrip = 50000;  // 5 mil
constexpr Coord EndStrip = 10000;  // 1 mil

// The object kind alone decides and the layer plays no part; fills, texts and other children are
// ignored by the tests built on this.
bool IsCopperChild(const TPrimitive& P) {
    return P.ObjectId == eArcObject || P.ObjectId == ePadObject || P.ObjectId == eTrackObject;
}

// The walk over the children is not cut short by a hit; the flag only keeps Test, the costly part,
// from being called again.
template <class F>
bool AnyCopperChild(const TComp& C, F&& Test) {
    bool Hit = false;
    C.ForEachChild([&](TPrimitive* P) {
        if (!Hit && IsCopperChild(*P) && Test(*P)) Hit = true;
    });
    return Hit;
}

bool IsThroughOrKeepOut(const TPrimitive& P) {
    return P.ObjectId == ePadObject && (P.Layer == eMultiLayer || P.Layer == eKeepOutLayer);
}

// A temporary fill over a rectangle, unrotated, on TopLayer unless told otherwise; it names the
// component's board (the distances of pads walk the board's layer stack) but is not on it.
std::unique_ptr<TFill> RectFill(const TComp& C, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto F = std::make_unique<TFill>();
    F->Board = C.Board;
    F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2;
    F->Rotation = 0;
    F->Layer = eTopLayer;
    return F;
}

// The fill of the component's copper rectangle; nil for a component without copper.
std::unique_ptr<TFill> CopperFill(const TComp& C) {
    Coord X1, Y1, X2, Y2;
    if (!GetComponentCopperRectangle(C, X1, Y1, X2, Y2)) return nullptr;
    return RectFill(C, X1, Y1, X2, Y2);
}

// A and B within the gap when B lies on A's layer; B's layer is put back at once.
bool WithinGapOnOneLayer(const TPrimitive& A, TPrimitive& B, Coord Gap) {
    // Both primitives must name one layer for the distance to be measured as if they were side by
    // side. B is a live board object, so the guard puts its layer back on every way out, an
    // exception included.
    const TLayer Saved = B.Layer;
    B.Layer = A.Layer;
    auto Restore = platform::ScopeExit([&] { B.Layer = Saved; });
    return OverlapWithClearance(A, B, Gap);
}

}  // namespace

// A cheap rejection ahead of the exact distance test. A negative gap counts as 0, and the sums are
// 64-bit so that a large gap cannot wrap. Boxes exactly the gap apart are not farther apart: with
// A ending at 100 and B starting at 150, a gap of 50 gives 100 > 100, false, while 49 gives 101 >
// 100, true.
bool BoundsFartherApart(const TPrimitive& A, const TPrimitive& B, Coord Gap) {
    Coord AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
    A.GetBoundingRect(AX1, AY1, AX2, AY2);
    B.GetBoundingRect(BX1, BY1, BX2, BY2);
    const std::int64_t G = std::max<Coord>(Gap, 0);
    return std::int64_t(AX1) - G > BX2 || std::int64_t(BX1) - G > AX2 || std::int64_t(AY1) - G > BY2 ||
           std::int64_t(BY1) - G > AY2;
}

// Copies the tracks and arcs into plain geometry; pads are left out. An arc also gets its start
// point, worked out from centre, radius and start angle: centre (0, 0), radius 100 and 90 degrees
// give (0, 100).
TComponentPrimitives::TComponentPrimitives(const TComp& Component) {
    Component.ForEachChild([this](TPrimitive* P) {
        if (P->ObjectId == eTrackObject) {
            const auto& T = static_cast<const TTrack&>(*P);
            Lines.push_back({double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)});
        } else if (P->ObjectId == eArcObject) {
            const auto& A = static_cast<const TArc&>(*P);
            double C, S;
            SinCosDeg(A.StartAngle, C, S);
            Arcs.push_back({double(A.XCenter), double(A.YCenter), double(A.Radius), A.StartAngle, A.EndAngle,
                            A.XCenter + A.Radius * C, A.YCenter + A.Radius * S});
        }
    });
}

// Joins the bounding boxes of the arcs and tracks with the rectangles of the pads. The four
// outputs are written in either case, so callers must go by the result to tell whether there was
// any copper.
bool GetComponentCopperRectangle(const TComp& Component, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    // The bounds start empty (not at 0), so a component at negative coordinates keeps its own
    // rectangle; one without copper answers the empty rectangle.
    X1 = Y1 = MaxCoord;
    X2 = Y2 = MinCoord;
    bool Any = false;
    const auto Take = [&](Coord A1, Coord B1, Coord A2, Coord B2) {
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1);
        X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
        Any = true;
    };
    Component.ForEachChild([&](TPrimitive* P) {
        Coord A1, B1, A2, B2;
        if (P->ObjectId == eArcObject || P->ObjectId == eTrackObject) {
            P->GetBoundingRect(A1, B1, A2, B2);
            Take(A1, B1, A2, B2);
        } else if (P->ObjectId == ePadObject) {
            const auto& Pad = static_cast<const TPad&>(*P);
            // A pad counts when it has a size in X or Y on the top or bottom layer; one with
            // neither is passed over and does not stretch the rectangle.
            const bool Top = Pad.GetStackXSize(eTopLayer) > 0 || Pad.GetStackYSize(eTopLayer) > 0;
            const bool Bottom = Pad.GetStackXSize(eBottomLayer) > 0 || Pad.GetStackYSize(eBottomLayer) > 0;
            if (!Top && !Bottom) return;
            Pad.GetPadRectangle(A1, B1, A2, B2);
            Take(A1, B1, A2, B2);
        }
    });
    // The low corner is put above the high one, so the rectangle holds no point.
    if (!Any) X1 = Y1 = EmptyLow, X2 = Y2 = 0;
    return Any;
}

// Both fills are made on the same layer, so the sides the components are mounted on do not matter
// here; callers that care must test them first. A component without copper is never within the
// gap.
bool ComponentRectanglesWithinGap(const TComp& First, const TComp& Second, Coord Gap) {
    const auto A = CopperFill(First);
    const auto B = CopperFill(Second);
    return A && B && OverlapWithClearance(*A, *B, Gap);
}

bool HasMultiLayerOrKeepOutPad(const TComp& Component) {
    return AnyCopperChild(Component, [](const TPrimitive& P) { return IsThroughOrKeepOut(P); });
}

// Measures the through or keep-out pads of one component against the whole copper rectangle of the
// other, then the reverse, since perhaps only one of them has such pads.
bool ThroughPadsNearComponent(const TComp& First, const TComp& Second, Coord Gap) {
    const auto PadsNear = [Gap](const TComp& Pads, const TComp& Other) {
        const auto Fill = CopperFill(Other);
        return Fill && AnyCopperChild(Pads, [&](const TPrimitive& P) {
                   return IsThroughOrKeepOut(P) && OverlapWithClearance(P, *Fill, Gap);
               });
    };
    return PadsNear(First, Second) || PadsNear(Second, First);
}

// Compares every copper child of one with those of the other as if they shared a layer. The bounds
// test comes first to spare most pairs the exact measurement and the layer change.
bool ComponentPrimitivesWithinGap(const TComp& First, const TComp& Second, Coord Gap) {
    return AnyCopperChild(First, [&](const TPrimitive& P) {
        return AnyCopperChild(Second, [&](const TPrimitive& Q) {
            return !BoundsFartherApart(P, Q, Gap) && WithinGapOnOneLayer(P, const_cast<TPrimitive&>(Q), Gap);
        });
    });
}

// Grows a square box around the point until it would leave the copper rectangle, and looks for
// copper along its edges. The point is enclosed once copper was met on two opposite sides, even at
// different box sizes. For a rectangle from 0 to 100000 both ways and the point (50000, 50000),
// the boxes start at 40000..60000 and the fifth, 0..100000, is the last. A point less than
// BoxStart from the rectangle's edge is answered false at once.
bool IsPointEnclosedByComponent(Coord X, Coord Y, const TComp& Component) {
    Coord RX1, RY1, RX2, RY2;
    if (!GetComponentCopperRectangle(Component, RX1, RY1, RX2, RY2)) return false;
    std::int64_t BX1 = std::int64_t(X) - BoxStart, BY1 = std::int64_t(Y) - BoxStart;
    std::int64_t BX2 = std::int64_t(X) + BoxStart, BY2 = std::int64_t(Y) + BoxStart;
    bool Left = false, Right = false, Bottom = false, Top = false;
    // A strip meets the copper when any arc, pad or track of the component touches it on the
    // primitive's own layer.
    const auto StripHits = [&Component](std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2) {
        const auto Strip = RectFill(Component, Coord(X1), Coord(Y1), Coord(X2), Coord(Y2));
        return AnyCopperChild(Component, [&](const TPrimitive& P) {
            if (BoundsFartherApart(P, *Strip, 0)) return false;
            // The strip takes the layer of each primitive in turn, so copper on any layer can
            // close the outline.
            Strip->Layer = P.Layer;
            return OverlapWithClearance(*Strip, P, 0);
        });
    };
    while (BX1 >= RX1 && BY1 >= RY1 && BX2 <= RX2 && BY2 <= RY2) {
        // A strip that met the copper stays met; only the others are tested again.
        if (!Left) Left = StripHits(BX1, BY1, BX1 + SideStrip, BY2);
        if (!Right) Right = StripHits(BX2 - SideStrip, BY1, BX2, BY2);
        if (!Bottom) Bottom = StripHits(BX1, BY1, BX2, BY1 + EndStrip);
        if (!Top) Top = StripHits(BX1, BY2 - EndStrip, BX2, BY2);
        if ((Left && Right) || (Bottom && Top)) return true;
        BX1 -= BoxStep, BY1 -= BoxStep, BX2 += BoxStep, BY2 += BoxStep;
    }
    return false;
}

// Finds a component lying within the other's outline without coming near its copper. Only the
// start points of tracks and arcs are tried, in both directions, so a component made of pads alone
// can enclose but is not found enclosed.
bool ComponentOutlinesEnclose(const TComp& First, const TComp& Second) {
    const TComponentPrimitives A(First), B(Second);
    const auto StartsInside = [](const TComponentPrimitives& Prims, const TComp& Other) {
        for (const auto& L : Prims.Lines)
            if (IsPointEnclosedByComponent(RoundToInt(L.X1), RoundToInt(L.Y1), Other)) return true;
        for (const auto& Arc : Prims.Arcs)
            if (IsPointEnclosedByComponent(RoundToInt(Arc.StartX), RoundToInt(Arc.StartY), Other)) return true;
        return false;
    };
    return StartsInside(A, Second) || StartsInside(B, First);
}

// On different sides only through or keep-out pads can collide. On the same side the rectangles
// are a gate: unless they come within the gap, the slower child and enclosure tests are not run.
bool FullComponentCheck(const TComp& First, const TComp& Second, Coord Gap) {
    if (First.Layer != Second.Layer) return ThroughPadsNearComponent(First, Second, Gap);
    return ComponentRectanglesWithinGap(First, Second, Gap) &&
           (ComponentPrimitivesWithinGap(First, Second, Gap) || ComponentOutlinesEnclose(First, Second));
}

std::unique_ptr<TViolation> ComponentClearanceViolation(TRule& Rule, Coord Gap, Byte Mode, TPrimitive* First,
                                                        TPrimitive* Second) {
    if (!First || !Second || First == Second) return nullptr;
    if (First->ObjectId != eComponentObject || Second->ObjectId != eComponentObject) return nullptr;
    const auto* A = dynamic_cast<const TComp*>(First);
    const auto* B = dynamic_cast<const TComp*>(Second);
    if (!A || !B) return nullptr;
    // In quick mode components on opposite sides are compared only if one has a through or
    // keep-out pad; otherwise they pass, however much their rectangles overlap.
    const bool SameSide = A->Layer == B->Layer;
    bool Hit = false;
    switch (Mode) {
        case ccQuick:
            Hit = (SameSide || HasMultiLayerOrKeepOutPad(*A) || HasMultiLayerOrKeepOutPad(*B)) &&
                  ComponentRectanglesWithinGap(*A, *B, Gap);
            break;
        case ccMultiLayer:
            Hit = SameSide ? ComponentRectanglesWithinGap(*A, *B, Gap) : ThroughPadsNearComponent(*A, *B, Gap);
            break;
        case ccFull: Hit = FullComponentCheck(*A, *B, Gap); break;
        // An unknown mode reports nothing.
        default: break;
    }
    return Hit ? std::make_unique<TViolation>(&Rule, First, Second) : nullptr;
}

std::unique_ptr<TViolation> TComponentClearanceConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return ComponentClearanceViolation(*this, Gap, CollisionCheckMode, A, B);
}

// Outside a batch run a full-mode rule is judged in the cheaper multi-layer mode. That misses
// nothing the full check reports, which needs the same rectangle or pad test to hold, but it can
// report same-side pairs whose rectangles are close while their copper is not.
std::unique_ptr<TViolation> CheckComponentClearancePair(TRule& Rule, TPrimitive* First, TPrimitive* Second,
                                                        bool Batch) {
    auto* R = dynamic_cast<TComponentClearanceConstraint*>(&Rule);
    if (!R || Batch || R->CollisionCheckMode != ccFull) return Rule.CheckViolation(First, Second);
    return ComponentClearanceViolation(*R, R->Gap, ccMultiLayer, First, Second);
}

}  // namespace trazelle
