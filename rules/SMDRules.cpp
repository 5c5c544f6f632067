/*
 * Checks surface pads against three rules: how near the pad a track turns, how wide a track enters
 * it, and how long the track path is to the net's through-hole objects. Each CheckViolation passes
 * to a free function that returns the first violation found, or nil. The corner and neck-down
 * checks accept a pad or a track, and a track is answered by testing the pads around it. The plane
 * check accepts only a pad and first asks whether its net is a plane net.
 */
#include "rules/SMDRules.h"

#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Text.h"
#include "rules/NearbyObjects.h"
#include "rules/RuleChoice.h"
#include "tools/nets/SMDToPlane.h"

#include <algorithm>
#include <memory>

namespace trazelle {

namespace {

const ObjectSet PadsAndTracks = MakeObjectSet({ePadObject, eTrackObject});
const ObjectSet TracksOnly = MakeObjectSet({eTrackObject});

// The pads around a track: those in its rectangle and those in the rectangles of the other
// tracks found there, each once, in the order found. With a rule, only pads its first scope
// selects.
std::vector<TPad*> PadsAroundTrack(TPrimitive& Track, const TRule* ScopeOf) {
    std::vector<TPad*> Pads;
    // Take is the single way into the list. It applies the optional scope and drops repeats, which
    // are common because the rectangles of neighbouring tracks overlap.
    const auto Take = [&](TPrimitive* P) {
        if (P->ObjectId != ePadObject) return;
        if (ScopeOf && !Scope1Matches(*ScopeOf, *P)) return;
        auto* Pad = static_cast<TPad*>(P);
        if (std::find(Pads.begin(), Pads.end(), Pad) == Pads.end()) Pads.push_back(Pad);
    };
    std::vector<TPrimitive*> Near, Around;
    CollectInBoundingRect(Track, PadsAndTracks, Near);
    for (TPrimitive* N : Near) {
        if (N->ObjectId == ePadObject) {
            Take(N);
        } else if (N != &Track) {
            // One step outward is enough for a corner made by two tracks: when the outer track is
            // tested, the pad may lie only in the rectangle of the inner one. The search does not
            // go on from the tracks around that one.
            CollectInBoundingRect(*N, MakeObjectSet({ePadObject}), Around);
            for (TPrimitive* P : Around) Take(P);
        }
    }
    return Pads;
}

// The tracks in the pad's rectangle that touch it and lie on the layers Accept admits.
template <class TAccept>
std::vector<TTrack*> TracksIntoPad(TPad& Pad, TAccept Accept) {
    std::vector<TPrimitive*> Near;
    // The rectangle search only narrows the candidates; PrimitivesTouch decides. The cast to
    // TTrack relies on TracksOnly being the set asked for.
    CollectInBoundingRect(Pad, TracksOnly, Near);
    std::vector<TTrack*> Tracks;
    for (TPrimitive* N : Near)
        if (Accept(*N) && PrimitivesTouch(Pad, *N)) Tracks.push_back(static_cast<TTrack*>(N));
    return Tracks;
}

// Looks at each track leaving the pad and at the tracks touching that one on the same layer, and
// measures from the pad to where their lines cross. Second is only handed on to the violation and
// plays no part in the test.
std::unique_ptr<TViolation> CornerViolationOfPad(TSMDToCornerConstraint& Rule, TPad& Pad, TPrimitive* Second) {
    const std::vector<TTrack*> Leaving =
        TracksIntoPad(Pad, [&](const TPrimitive& T) { return T.Layer == Pad.Layer && !T.GetTearDrop(); });
    std::vector<TPrimitive*> Near;
    for (TTrack* T : Leaving) {
        CollectInBoundingRect(*T, TracksOnly, Near);
        for (TPrimitive* N : Near) {
            if (N == T || N->Layer != T->Layer || !PrimitivesTouch(*T, *N)) continue;
            const auto& U = static_cast<const TTrack&>(*N);
            Coord CX = 0, CY = 0;
            // Tracks that continue in one line (or are parallel) make no corner.
            if (IntLineIntersection(T->X1, T->Y1, T->X2, T->Y2, U.X1, U.Y1, U.X2, U.Y2, CX, CY) != 1) continue;
            // The distance runs from the pad's centre, so half its X size is taken off before
            // comparing. With Distance 100 and X size 60, a corner 120 from the centre leaves 90
            // and violates, while one at 130 leaves exactly 100 and passes.
            const double D = IntDistance(CX, CY, Pad.X, Pad.Y);
            const double HalfX = Pad.GetXSizeOnLayer(T->Layer) / 2.0;
            if (static_cast<double>(Rule.Distance) > D - HalfX)
                return std::make_unique<TViolation>(&Rule, &Pad, Second);
        }
    }
    return nullptr;
}

std::unique_ptr<TViolation> NeckDownViolationOfPad(TSMDNeckDownConstraint& Rule, TPad& Pad) {
    // A multi-layer pad can be entered on any signal layer, other pads only on their own.
    const bool AnySignal = Pad.Layer == eMultiLayer;
    const std::vector<TTrack*> Entering = TracksIntoPad(
        Pad, [&](const TPrimitive& T) { return AnySignal ? IsSignalLayer(T.Layer) : T.Layer == Pad.Layer; });
    for (TTrack* T : Entering) {
        // The narrower side on the track's layer is the measure, so a pad of 60 by 100 is judged
        // by 60. A percentage equal to Percent still passes.
        const Coord Smaller = std::min(Pad.GetXSizeOnLayer(T->Layer), Pad.GetYSizeOnLayer(T->Layer));
        // A pad of no size on the layer: any track into it is wider than every percentage.
        if (TSMDNeckDownConstraint::WidthPercentOfSize(T->Width, Smaller) > Rule.Percent)
            return std::make_unique<TViolation>(&Rule, &Pad, T);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TViolation> SMDToCornerViolation(TSMDToCornerConstraint& Rule, TPrimitive* Object, TPrimitive* Second) {
    if (!Object || !Object->Board) return nullptr;
    if (Object->ObjectId == ePadObject) return CornerViolationOfPad(Rule, static_cast<TPad&>(*Object), Second);
    if (Object->ObjectId != eTrackObject) return nullptr;
    // Only pads the rule's first scope selects are tried, since here the object given is the track
    // and not the pad.
    for (TPad* Pad : PadsAroundTrack(*Object, &Rule))
        if (auto V = CornerViolationOfPad(Rule, *Pad, nullptr)) return V;
    return nullptr;
}

std::unique_ptr<TViolation> SMDNeckDownViolation(TSMDNeckDownConstraint& Rule, TPrimitive* Object) {
    if (!Object || !Object->Board) return nullptr;
    if (Object->ObjectId == ePadObject) return NeckDownViolationOfPad(Rule, static_cast<TPad&>(*Object));
    if (Object->ObjectId != eTrackObject) return nullptr;
    for (TPad* Pad : PadsAroundTrack(*Object, nullptr))
        if (auto V = NeckDownViolationOfPad(Rule, *Pad)) return V;
    return nullptr;
}

// A net counts as a plane net in two ways: an internal plane carries its name, or a split-plane
// polygon on an internal plane has it as effective net. The first compares names, the second the
// net objects themselves. A net without a board is never one.
bool IsPlaneNet(const TNet& Net) {
    const TBoard* Board = Net.Board;
    if (!Board) return false;
    const std::string Name = Net.GetName();
    std::string PlaneNet;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        Board->GetPlaneNetName(L, PlaneNet);
        // A plane without a net names no net.
        if (!PlaneNet.empty() && platform::SameText(PlaneNet, Name)) return true;
    }
    bool Found = false;
    // The callback cannot stop the walk, so once Found is set the remaining polygons skip the
    // other tests.
    Board->ForEachPolygon([&](TPrimitive* P) {
        const auto* Poly = dynamic_cast<const TPoly*>(P);
        if (!Found && Poly && Poly->PolygonType == ptSplitPlane && IsInternalPlane(Poly->Layer) &&
            Poly->GetEffectiveNet() == &Net)
            Found = true;
    });
    return Found;
}

std::unique_ptr<TViolation> SMDToPlaneViolation(TSMDToPlaneConstraint& Rule, TPrimitive* Object) {
    if (!Object || !Object->Board || Object->ObjectId != ePadObject) return nullptr;
    auto& Pad = static_cast<TPad&>(*Object);
    // Pads on any layer but top and bottom, multi-layer ones included, are not judged by this
    // rule.
    if (Pad.Layer != eTopLayer && Pad.Layer != eBottomLayer) return nullptr;
    TNet* Net = Pad.GetInNet() ? Pad.GetEffectiveNet() : nullptr;
    if (!Net || !IsPlaneNet(*Net)) return nullptr;
    TSMDToPlaneAnalyzer Analyzer(&Pad);
    // The analysis starts from this pad and must run before path lengths are asked for below.
    Analyzer.Analyze();
    std::vector<TPrimitive*> ThroughHole;
    Net->ForEachChild([&](TPrimitive* C) {
        // Vias and pads count only on the multi-layer, so a via on another layer is not measured.
        if ((C->ObjectId == ePadObject || C->ObjectId == eViaObject) && C->Layer == eMultiLayer)
            ThroughHole.push_back(C);
    });
    // Objects are tried in the net's order and the first one over the limit is named in the
    // violation. With Distance 100, path lengths of 80, 100 and 250 report the third.
    for (TPrimitive* C : ThroughHole)
        if (Analyzer.PathTrackLength(C) > Rule.Distance) return std::make_unique<TViolation>(&Rule, &Pad, C);
    return nullptr;
}

// B matters only when A is a pad, where it is named in the violation; for a track it is dropped.
std::unique_ptr<TViolation> TSMDToCornerConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return SMDToCornerViolation(*this, A, B);
}
std::unique_ptr<TViolation> TSMDNeckDownConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return SMDNeckDownViolation(*this, A);
}
std::unique_ptr<TViolation> TSMDToPlaneConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return SMDToPlaneViolation(*this, A);
}

}  // namespace trazelle
