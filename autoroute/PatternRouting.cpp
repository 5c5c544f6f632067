/*
 * Routes one connection with simple patterns: a walk on a single layer or, failing that, two walks
 * joined at a via site. PatternRoute finds the unrouted stretch, sets up the shared pattern state
 * and current connection, and hands over to the single-layer and then the one-via patterns, as the
 * route mode allows. Each walk builds its nodes in the router's one current path, shortens it and
 * pushes it as a scored candidate. PatternInstall then turns popped candidates into a trace inside
 * a new level of the alternate database, which it closes again on failure. The walks depend on the
 * walk marker: an edge stamped with the current marker counts as entered.
 */
#include "autoroute/PatternRouting.h"

#include "autoroute/BoardImport.h"
#include "autoroute/ConnectionCleanup.h"
#include "autoroute/CopperShare.h"
#include "autoroute/CostTable.h"
#include "autoroute/PatternWalks.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <array>
#include <cmath>
#include <numbers>

namespace trazelle::autoroute {

namespace {

// The silent diagnostics of pattern routing.
constexpr Integer dgLayerWithoutDirection = 9512321;
constexpr Integer dgMissingMapObject = 9512322;
constexpr Integer dgDirectionsDoNotCross = 9512323;
constexpr Integer dgSiteWithoutCrossing = 9512324;
constexpr Integer dgPatternFinal = 9512325;
constexpr Integer dgUnrecoverableMapError = 9512326;

bool StopRequested(TAutorouter& R) { return PollRouterMessages() || R.AbortFlags != 0; }

const TRoutingLayer& LayerRecord(const TAutorouter& R, Integer L) { return R.Geometry.Layers.Records[std::size_t(L)]; }

// Whether a pattern may run on the layer: routable, with a working direction that is a direction.
bool Eligible(const TAutorouter& R, Integer L) {
    // Layer 0 marks an unrouted segment, so it is refused here before it can index the layer
    // records.
    if (L <= 0 || L >= LayerRecordCount) return false;
    const TRoutingLayer& Layer = LayerRecord(R, L);
    if (!Layer.Routable) return false;
    switch (Layer.WorkingCode) {
        case rdNotUsed:
        case rdFanOut:
        case rdPlane:
        case rdAny: return false;
        default: break;
    }
    // A direction code that is automatic or out of range is traced but does not disqualify the
    // layer.
    if (Layer.WorkingCode == rdAutomatic || Layer.WorkingCode > rdLastCode) RouterTrace(dgLayerWithoutDirection);
    return true;
}

bool ViaOnLayer(const TVia* Via, Integer L) { return Via && Via->IsConnectedToLayer(L); }

TZeltaMapEdge* PinEdge(const TAutorouter& R, const TZeltaPrimitive* Pin, Integer L) {
    return Pin ? FindStaticPrimitiveEdge(*R.Map, Pin, L) : nullptr;
}

// Whether the start (End 0) or the end (End 1) of the unrouted stretch lies on the layer.
bool EndOnLayer(const TAutorouter& R, const TTrace& T, Integer End, Integer L) {
    // A corner's Layer belongs to the segment from that corner to the next one. The start
    // therefore looks at the corner before StartPartEnd, whose segment arrives there, and the end
    // looks at EndPartStart itself, whose segment leaves it. A via at the corner also puts the end
    // on the other layers it connects.
    const TPatternState& S = R.Pattern;
    const Integer Last = T.GetCornerCount() - 1;
    if (End == 0) {
        if (S.StartPartEnd > 0)
            return T.GetCorner(S.StartPartEnd - 1)->Layer == L || ViaOnLayer(T.GetCorner(S.StartPartEnd)->Via, L);
        return PinEdge(R, T.StartPin, L) != nullptr;
    }
    if (S.EndPartStart < Last)
        return T.GetCorner(S.EndPartStart)->Layer == L || ViaOnLayer(T.GetCorner(S.EndPartStart)->Via, L);
    return PinEdge(R, T.EndPin, L) != nullptr;
}

// The angle between the layer's direction and the vector, folded into 0 to 90 degrees.
double AngleToLayer(const TAutorouter& R, Integer L, double DX, double DY) {
    // Directions have no sense here, so opposite vectors give the same angle. For a layer at 0
    // degrees and the vector (-100, 10), atan2 gives about 174.3 degrees, which folds to 5.7.
    double D = std::fabs(std::atan2(DY, DX) - LayerRecord(R, L).DirectionAngle);
    D = std::fmod(D, std::numbers::pi);
    if (D > std::numbers::pi / 2) D = std::numbers::pi - D;
    return D * 180 / std::numbers::pi;
}

// The unrouted stretch of the connection: the start part ends at the last via corner at or
// before the first unrouted segment, the end part starts at the via corner that begins the
// routed tail (or the last corner).
void FindParts(TPatternState& S, const TTrace& T) {
    // Example with six corners, segment layers 1, 1, 0, 0, 2 and vias at corners 1 and 4: the tail
    // starts at corner 4, the first unrouted segment at corner 2, and the search back for a via
    // ends at corner 1. The stretch is 1 to 4, so the routed segment from 1 to 2 is walked anew.
    // Without a via at corner 4 the end part would move on to the last corner.
    const Integer Count = T.GetCornerCount();
    Integer Tail = Count - 1;
    while (Tail > 0 && T.GetCorner(Tail - 1)->Layer != 0) --Tail;
    while (Tail < Count - 1 && !T.GetCorner(Tail)->Via) ++Tail;
    S.EndPartStart = Tail;
    Integer FirstUnrouted = 0;
    while (FirstUnrouted < Count - 1 && T.GetCorner(FirstUnrouted)->Layer != 0) ++FirstUnrouted;
    // Zero stands for no start part: the stretch then begins at the start pin.
    S.StartPartEnd = 0;
    for (Integer I = FirstUnrouted; I > 0; --I)
        if (T.GetCorner(I)->Via) {
            S.StartPartEnd = I;
            break;
        }
}

// The node is already in the path when the map lookup fails, so after a nil result the path holds
// an unfinished part and the callers give up that candidate.
TPathNode* AddCornerNode(TAutorouter& R, TPathNode* After, const TCorner& C, Integer Layer, Integer Width) {
    TPathNode* N = R.Path.InsertPathNode(After, C.X, C.Y, false);
    N->Flags = pnPreRouted;
    N->KeepFlags = pkKeepPlace;
    N->Edge = nullptr;
    N->PotentialVia = nullptr;
    N->Layer = Byte(Layer);
    N->Width = Width;
    N->Vertex = R.Map->FindObjectAt(C.X, C.Y, Layer);
    if (!N->Vertex) RouterTrace(dgMissingMapObject);
    return N->Vertex ? N : nullptr;
}

// The nodes of the routed corners From to To (stepping by Step), arriving on the layer of the
// segment behind each corner and leaving through its via on the next layer; nil when a corner
// has no map object.
TPathNode* AddPartNodes(TAutorouter& R, TPathNode* N, const TTrace& T, Integer From, Integer To, Integer Step,
                        Integer LastLayer) {
    // The end test is for equality, so From must reach To in steps of Step. A forward run also
    // needs From to be at least 1, because it reads the corner before it.
    for (Integer I = From; N && I != To + Step; I += Step) {
        const TCorner& C = *T.GetCorner(I);
        const TCorner& Behind = *T.GetCorner(Step > 0 ? I - 1 : I);
        const Integer Arrive = Step > 0 ? Behind.Layer : T.GetCorner(I)->Layer;
        const Integer Leave = I == To ? LastLayer : (Step > 0 ? C.Layer : T.GetCorner(I - 1)->Layer);
        // An unrouted segment behind the corner has layer 0, so the node takes the leaving layer
        // instead and no second node is needed.
        N = AddCornerNode(R, N, C, Arrive ? Arrive : Leave, Behind.Width);
        // A layer change is two nodes at one place, and the second, on the leaving layer, carries
        // the via.
        if (N && C.Via && Leave != N->Layer) {
            N = AddCornerNode(R, N, C, Leave, Behind.Width);
            if (N) N->Via = C.Via;
        }
    }
    return N;
}

// The direction of the walk's half from the x order of its ends.
void ResolveSide(TPatternState& S, Integer FromX, Integer ToX) {
    // Going from x 100 to x 500, pfAboveWhenLeft sets pfRefuseAbove; going from 500 to 100 it sets
    // pfRefuseBelow. Equal x counts as not left. The bits are added to the flags, so the caller
    // must assign fresh flags before each call, or both refusals could pile up.
    const bool Left = FromX < ToX;
    if (S.Flags & pfBelowWhenLeft) S.Flags |= Left ? pfRefuseBelow : pfRefuseAbove;
    if (S.Flags & pfAboveWhenLeft) S.Flags |= Left ? pfRefuseAbove : pfRefuseBelow;
}

// A walk on the layer with the flags from the start of the stretch to its end, the routed parts
// added and the path shortened.
bool PatternWalk(TAutorouter& R, Word Flags, Integer L) {
    TPatternState& S = R.Pattern;
    const TTrace& T = *S.Trace;
    const Integer Last = T.GetCornerCount() - 1;
    S.Flags = Flags;
    S.WalkLayer = L;
    // With a routed part at an end, the pin is left on the layer of that part's outermost segment;
    // without one, the walk itself must meet the pin on L.
    TZeltaMapEdge* StartEdge = PinEdge(R, T.StartPin, S.StartPartEnd > 0 ? T.GetCorner(0)->Layer : L);
    TZeltaMapEdge* EndEdge = PinEdge(R, T.EndPin, S.EndPartStart < Last ? T.GetCorner(Last - 1)->Layer : L);
    if (!StartEdge || !EndEdge) return false;
    const TCorner& From = *T.GetCorner(S.StartPartEnd);
    const TCorner& To = *T.GetCorner(S.EndPartStart);
    S.Source = S.StartPartEnd > 0 ? R.Map->FindObjectAt(From.X, From.Y, L) : StartEdge->Vertices[0];
    S.Target = S.EndPartStart < Last ? R.Map->FindObjectAt(To.X, To.Y, L) : EndEdge->Vertices[0];
    // With the pin as target primitive, the walk may finish at any vertex where an obstacle edge
    // of the pin ends. At a via corner just the target vertex counts.
    S.TargetPrimitive = S.EndPartStart < Last ? nullptr : T.EndPin;
    if (!S.Source || !S.Target) return false;
    ResolveSide(S, S.Source->X, S.Target->X);
    // the start part
    TPathNode* N = R.Path.StartPathAtEdge(StartEdge);
    N->Flags |= pnPreRouted;
    if (S.StartPartEnd > 0) N = AddPartNodes(R, N, T, 1, S.StartPartEnd, 1, L);
    // The walk continues from the last node of the path, so the start part has to be in place
    // first.
    if (!N || !WalkFromSource(R)) return false;
    // the end part
    N = R.Path.LastNode();
    if (S.EndPartStart < Last) {
        N = AddPartNodes(R, N, T, S.EndPartStart, Last - 1, 1, T.GetCorner(Last - 1)->Layer);
        if (!N) return false;
    }
    R.Path.EndPathAtEdge(N, EndEdge, S.Target)->Flags |= pnPreRouted;
    // Shortening also sets Pattern.PathLength, which SaveCandidate uses as the score.
    return ShortenPath(R);
}

// The length must come from a ShortenPath call on this same path; a stale one would put the
// candidate in the wrong order.
void SaveCandidate(TAutorouter& R) {
    R.Path.Score = R.Pattern.PathLength;
    R.Path.PushPathState();
}

// Popping takes the candidate off the stack, so one that fails to install gives way to the next
// best.
bool InstallBest(TAutorouter& R, SmallInt K, TTrace& Committed, TTrace& Working) {
    while (!StopRequested(R) && R.Path.PopBestPathState())
        if (PatternInstall(R, K, Committed, Working)) return true;
    return false;
}

bool SingleLayerPatterns(TAutorouter& R, SmallInt K, TTrace& Committed, TTrace& Working) {
    TPatternState& S = R.Pattern;
    const TTrace& T = *S.Trace;
    const TCorner& From = *T.GetCorner(S.StartPartEnd);
    const TCorner& To = *T.GetCorner(S.EndPartStart);
    const double DX = double(To.X) - From.X, DY = double(To.Y) - From.Y;
    std::array<Integer, MaxMappedLayers> Kept{};
    Integer KeptCount = 0;
    // Larger than any folded angle, so the first layer that qualifies starts the list.
    double Best = 1000;
    for (Integer L : R.Geometry.Layers.Stack) {
        if (!Eligible(R, L) || !EndOnLayer(R, T, 0, L) || !EndOnLayer(R, T, 1, L)) continue;
        const double A = AngleToLayer(R, L, DX, DY);
        // A clearly smaller angle empties the list and ties are added to it: angles 30, 5 and 5
        // leave the last two layers.
        if (A < Best - 1e-9) Best = A, KeptCount = 0;
        if (A <= Best + 1e-9 && KeptCount < MaxMappedLayers) Kept[std::size_t(KeptCount++)] = L;
    }
    if (KeptCount == 0) return false;
    const double Angle = LayerRecord(R, Kept[0]).DirectionAngle;
    // The distance of the stretch's end from the line through its start along the layer's
    // direction. For a horizontal layer, DX 4000 and DY 300 give 300. The kept layers share the
    // same angle to the stretch, so measuring the first one covers them all.
    const Integer Offset = Integer(std::lround(std::fabs(DY * std::cos(Angle) - DX * std::sin(Angle))));
    if (Offset > R.Parameters.CurrentCosts.MemoryOffsetLimit) return false;
    const Integer Layers = R.Parameters.CurrentCosts.MemoryAllLayers ? KeptCount : 1;
    for (Integer I = 0; I < Layers; ++I) {
        const Integer L = Kept[std::size_t(I)];
        const Byte Code = LayerRecord(R, L).WorkingCode;
        // A straight pattern gets a turning sense alone, and its corridor is widened to the reach
        // on the side it turns to. Any other also gets a side flag, which keeps the corridor to
        // the box round the two ends and refuses edges lying wholly on one side of the line.
        const bool Straight = Code == rdHorizontal || Code == rdVertical || From.X == To.X || From.Y == To.Y;
        const Word Tries[2] = {Word(Straight ? pfTurnForward : pfAboveWhenLeft | pfTurnForward),
                               Word(Straight ? pfTurnBackward : pfBelowWhenLeft | pfTurnBackward)};
        for (Integer Try = 0; Try < 2; ++Try) {
            // The edges of the first try still bear its stamp and would count as entered; a new
            // marker opens them to the second try.
            if (Try) AdvanceWalkMarker(R);
            if (PatternWalk(R, Tries[Try], L)) SaveCandidate(R);
            if (StopRequested(R)) return false;
        }
        // Both tries of a layer compete before the next layer is walked, so a later layer gets its
        // turn when no candidate of this one could be installed.
        if (InstallBest(R, K, Committed, Working)) return true;
        R.Path.ClearPathNodes();
    }
    return false;
}

// The two walks of a one-via pattern through the site, the start half on L1 and the end half on
// L2; each whole candidate is saved.
void ViaPatternWalks(TAutorouter& R, TZeltaMapPotentialVia* Site, TMapPoint At, Integer L1, Integer L2) {
    TPatternState& S = R.Pattern;
    const TTrace& T = *S.Trace;
    const Integer Last = T.GetCornerCount() - 1;
    if (!T.EndIsPin(0) || !T.EndIsPin(1)) return;
    // The site's two edges come in either order; the one not on L1 is checked to lie on L2 below.
    const Integer Side1 = Site->Edges[0]->Vertices[0]->Layer == L1 ? 0 : 1;
    TZeltaMapEdge* E1 = Site->Edges[Side1];
    TZeltaMapEdge* E2 = Site->Edges[1 - Side1];
    TZeltaMapEdge* StartEdge = PinEdge(R, T.StartPin, S.StartPartEnd > 0 ? T.GetCorner(0)->Layer : L1);
    TZeltaMapEdge* EndEdge = PinEdge(R, T.EndPin, S.EndPartStart < Last ? T.GetCorner(Last - 1)->Layer : L2);
    if (!StartEdge || !EndEdge || E2->Vertices[0]->Layer != L2) return;
    const TCorner& From = *T.GetCorner(S.StartPartEnd);
    const TCorner& To = *T.GetCorner(S.EndPartStart);
    TZeltaMapVertex* StartObject =
        S.StartPartEnd > 0 ? R.Map->FindObjectAt(From.X, From.Y, L1) : StartEdge->Vertices[0];
    TZeltaMapVertex* EndObject = S.EndPartStart < Last ? R.Map->FindObjectAt(To.X, To.Y, L2) : EndEdge->Vertices[0];
    if (!StartObject || !EndObject) return;
    const Integer Reach = R.Parameters.CurrentCosts.MemoryReachLimit;
    // Makes a node the path's corner at the site. The stamp keeps the walk from entering the
    // site's edge again, and the potential via keeps the straightening from moving the node off
    // the crossing point.
    const auto SiteNode = [&](TPathNode* N, TZeltaMapEdge* E, Integer L) {
        N->X = At.X, N->Y = At.Y;
        N->Flags = 0;
        N->Edge = E;
        N->Vertex = nullptr;
        N->PotentialVia = Site;
        N->Layer = Byte(L);
        N->Width = R.Path.PathWidth;
        R.Map->SetStamp(*E, S.WalkMarker);
        MarkVertex(*E->Vertices[0], vfChanged);
        return N;
    };
    // Two start halves with two end halves each give up to four candidates per site and layer
    // pair.
    for (const Word First : {Word(pfBelowWhenLeft | pfTurnBackward), Word(pfAboveWhenLeft | pfTurnForward)}) {
        if (StopRequested(R)) return;
        AdvanceWalkMarker(R);
        // A marker of 10 means it stood at 9 before the step. The search marks are then cleared
        // and the walk uses 9 again, on edges without old stamps.
        if (S.WalkMarker == FirstWalkMarker + 1) {
            ClearMapSearchMarks(R);
            S.WalkMarker = FirstWalkMarker;
        }
        // from the site back to the start on L1
        TPathNode* SiteOnL1 = SiteNode(R.Path.StartPathAtEdge(E1), E1, L1);
        S.Flags = First;
        // The walk starts on the site's edge and not at a vertex, so there is no source, and the
        // corridor that WalkFromSource would set is set here.
        S.Source = nullptr;
        S.Target = StartObject;
        S.TargetPrimitive = S.StartPartEnd > 0 ? nullptr : T.StartPin;
        // The x order is taken from the site to the start, against the direction of the finished
        // path: a site at 300 and a start at 100 count as not left.
        ResolveSide(S, At.X, StartObject->X);
        SetPatternCorridor(S, At.X, At.Y, StartObject->X, StartObject->Y, Reach, EndMargin(R, StartObject, nullptr));
        if (!WalkToTarget(R, SiteOnL1)) continue;
        TPathNode* N = R.Path.LastNode();
        if (S.StartPartEnd > 0) N = AddPartNodes(R, N, T, S.StartPartEnd, 1, -1, T.GetCorner(0)->Layer);
        if (!N) continue;
        R.Path.EndPathAtEdge(N, StartEdge, StartObject)->Flags |= pnPreRouted;
        // The half was built from the site outward; turned round, it begins at the start pin and
        // ends at SiteOnL1, where the end half is attached.
        R.Path.ReversePath();
        for (const Word Second : {Word(pfAboveWhenLeft | pfTurnForward), Word(pfBelowWhenLeft | pfTurnBackward)}) {
            if (StopRequested(R)) return;
            // The second end half would find the first one's edges stamped as entered. The nodes
            // behind the site are then removed, which also clears away an end half that failed.
            if (Second != (pfAboveWhenLeft | pfTurnForward)) AdvanceWalkMarker(R);
            while (SiteOnL1->Next) R.Path.RemovePathNode(SiteOnL1->Next);
            TPathNode* SiteOnL2 = SiteNode(R.Path.InsertPathNode(SiteOnL1, At.X, At.Y, false), E2, L2);
            SiteOnL2->Via = FindViaTemplate(L1, L2, T.Net);
            S.Flags = Second;
            S.Source = nullptr;
            S.Target = EndObject;
            S.TargetPrimitive = S.EndPartStart < Last ? nullptr : T.EndPin;
            ResolveSide(S, At.X, EndObject->X);
            SetPatternCorridor(S, At.X, At.Y, EndObject->X, EndObject->Y, Reach, EndMargin(R, EndObject, nullptr));
            if (!WalkToTarget(R, SiteOnL2)) continue;
            N = R.Path.LastNode();
            if (S.EndPartStart < Last)
                N = AddPartNodes(R, N, T, S.EndPartStart, Last - 1, 1, T.GetCorner(Last - 1)->Layer);
            if (!N) continue;
            R.Path.EndPathAtEdge(N, EndEdge, EndObject)->Flags |= pnPreRouted;
            // Shortening fails just on a stop request, so the whole search ends here.
            if (!ShortenPath(R)) return;
            // the saved state takes the path; a copy of it goes on with the next end half
            TPathNode* Copy = R.Path.SavePathCopy(SiteOnL1);
            SaveCandidate(R);
            R.Path.RestoreOrDropPathCopy(false);
            // The former node went with the saved state; the loop must go on from its counterpart
            // in the copy, which is now the current path.
            SiteOnL1 = Copy;
        }
    }
}

void ViaPatterns(TAutorouter& R) {
    TPatternState& S = R.Pattern;
    const TTrace& T = *S.Trace;
    if (!R.PotentialVias) return;
    const TCorner& From = *T.GetCorner(S.StartPartEnd);
    const TCorner& To = *T.GetCorner(S.EndPartStart);
    // The length cancels out of the crossing point and merely scales D.
    const double Length = 10.0 * std::max<Integer>(1, R.Geometry.Grids.RoutingPitch);
    for (Integer L1 : R.Geometry.Layers.Stack) {
        if (!Eligible(R, L1) || !EndOnLayer(R, T, 0, L1)) continue;
        for (Integer L2 : R.Geometry.Layers.Stack) {
            if (StopRequested(R)) return;
            if (L2 == L1 || !Eligible(R, L2) || !EndOnLayer(R, T, 1, L2)) continue;
            const double A1 = LayerRecord(R, L1).DirectionAngle, A2 = LayerRecord(R, L2).DirectionAngle;
            // Angles of 170 and 0 degrees differ by 170, which folds to 10, and the pair is
            // skipped. Horizontal with vertical gives 90 and passes.
            double Between = std::fmod(std::fabs(A1 - A2), std::numbers::pi) * 180 / std::numbers::pi;
            if (Between > 90) Between = 180 - Between;
            if (Between <= 60) continue;
            // the line through the start along L1's direction meets the line through the end along L2's
            const double U1 = Length * std::cos(A1), V1 = Length * std::sin(A1);
            const double U2 = Length * std::cos(A2), V2 = Length * std::sin(A2);
            const double D = U1 * V2 - V1 * U2;
            if (std::fabs(D) < 1e-9) {
                RouterTrace(dgDirectionsDoNotCross);
                continue;
            }
            // With a horizontal L1, a vertical L2, the start at (0, 0), the end at (4000, 3000)
            // and Length 100, D is 10000 and F is 40, so the ideal via point is (4000, 0).
            const double F = ((double(To.X) - From.X) * V2 - (double(To.Y) - From.Y) * U2) / D;
            const Integer X = Integer(std::lround(From.X + F * U1)), Y = Integer(std::lround(From.Y + F * V1));
            TZeltaMapPotentialVia* Site = R.PotentialVias->FindNearestPotentialVia(X, Y, L2, L1);
            if (!Site || !Site->Edges[0] || !Site->Edges[1]) continue;
            // The walks meet where the site's two edges really cross, which may lie off the ideal
            // point.
            const auto At = CrossingPoint(*Site->Edges[0], *Site->Edges[1]);
            if (!At) {
                RouterTrace(dgSiteWithoutCrossing);
                continue;
            }
            ViaPatternWalks(R, Site, *At, L1, L2);
        }
    }
}

}  // namespace

bool PatternRoute(TAutorouter& R, SmallInt K, TTrace& Committed, TTrace& Working) {
    if (StopRequested(R) || !R.Map || Committed.GetCornerCount() < 2) return false;
    TPatternState& S = R.Pattern;
    S.Trace = &Committed;
    // the connection in hand
    TCurrentConnection& Current = R.Start.Current;
    // The walks read this record: the committed trace and net tell own copper from obstacles, and
    // the width class decides whether an edge is too narrow.
    Current = {};
    Current.Index = K;
    Current.Committed = &Committed;
    Current.Net = Committed.Net;
    FindParts(S, Committed);
    // Nothing is left between the parts, as in a fully routed trace whose one via is at an inner
    // corner: both parts meet at that via.
    if (S.StartPartEnd >= S.EndPartStart) return false;
    Current.Width = Committed.GetCorner(S.StartPartEnd)->Width;
    if (Current.Width < 1) Current.Width = NetRoutingWidth(Current.Net);
    Current.WidthClass = R.Geometry.Widths.Index(Current.Width);
    TSearchContext Context = R.SearchContextFor(K);
    // Context is a local object, so the pointer must be reset before the function returns.
    R.Path.Context = &Context;
    R.Path.ClearPathNodes();
    R.Path.PathWidth = Current.Width;
    // This needs Current.Index, set above. Stamps left from an earlier connection would otherwise
    // equal the restarted marker and close their edges to the walk.
    ClearMapSearchMarks(R);
    S.WalkMarker = FirstWalkMarker;
    R.Loop.State(K) |= csAttempted;
    const Word Mode = R.Parameters.CurrentCosts.MemoryRouteMode;
    // Bit 1 of the mode allows the single-layer patterns and bit 2 the one-via patterns; with 3,
    // the second kind runs when the first installed nothing.
    bool Routed = (Mode & 1) && SingleLayerPatterns(R, K, Committed, Working);
    if (!Routed && (Mode & 2) && !StopRequested(R)) {
        ViaPatterns(R);
        Routed = InstallBest(R, K, Committed, Working);
    }
    R.Path.ClearPathNodes();
    R.Path.Context = nullptr;
    S.Trace = nullptr;
    return Routed;
}

bool PatternInstall(TAutorouter& R, SmallInt K, TTrace& Committed, TTrace& Working) {
    if (StopRequested(R)) return false;
    const TPathGrids Grids = R.PathGrids();
    // Threading comes before the new level is opened, so its failure needs no Drop.
    if (!R.Threader.Thread(R.Path, Grids)) return false;
    TAlternateDatabase& Store = R.Alternates;
    // The level to return to: Drop closes whatever was opened above it, taking the tentative
    // changes back.
    const SmallInt Before = Store.GetLevel();
    Store.BeginLevel();
    const auto Drop = [&] {
        Store.CloseLevelsDownTo(Before);
        return false;
    };
    if (!InsertPendingVias(R) || StopRequested(R)) return Drop();
    if (!ClearPathSegments(R) || StopRequested(R)) return Drop();
    if (!R.Aligner.Align(R.Path, Grids) || StopRequested(R)) return Drop();
    if (!R.Path.PathToTrace(Working)) return Drop();
    Working.Simplify();
    // The path may have been read out from end to start; the trace is turned so that its pins
    // match the committed one.
    if (Working.StartPin != Committed.StartPin && Working.EndPin == Committed.StartPin) Working.Reverse();
    for (Integer I = 0; I < Working.GetCornerCount(); ++I) Working.GetCorner(I)->Flags &= Byte(~pkKeepPlace);
    // The trace has to be in the store before the clean-up and the check, which work on the
    // tentative routes there.
    Store.PutTrace(K, 0, Working);
    cleanUpChanged(R);
    if (R.Parameters.CurrentCosts.CleanUpAfterRoute) CleanCopperShare(R);
    if (StopRequested(R)) return Drop();
    RouterTrace(dgPatternFinal);
    if (!R.CornerCheck.CheckTentativeRoutes(Store, true) || StopRequested(R)) return Drop();
    R.Path.UnblockEdges();
    while (Store.GetLevel() > 2) Store.EndLevel(true);
    R.Loop.NrInstall();
    R.Loop.State(K) |= csNotStraightened | csTouched | csRoutedInPick;
    // The abort flags were zero at the last stop check, so a failure seen here arose while the
    // route was being kept. The map is rebuilt, and the route counts as installed even if that
    // fails.
    if ((R.AbortFlags & afEngineFailure) && !R.RebuildTopologyMap()) RouterTrace(dgUnrecoverableMapError);
    return true;
}

}  // namespace trazelle::autoroute
