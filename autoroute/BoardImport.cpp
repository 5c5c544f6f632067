/*
 * Turns a board into the router's own model: units, layer records, via templates, obstacles and
 * pins tagged onto their board objects, one trace per connection and a boundary box. Via templates
 * must exist before paths are built, because corners point at them, and the tags must be set
 * before the trace builder runs, because a trace takes its pins from them. For each net a
 * connectivity graph is walked from fixed object to fixed object over free copper, and the paths
 * found become stored traces. The trace builder finds the run through CurrentRouterRun, so the run
 * must be in scope.
 */
#include "autoroute/BoardImport.h"

#include "autoroute/ArcMinutes.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"
#include "geometry/PairDistance.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle::autoroute {

namespace {

constexpr Integer RoutingLayersKind = 9;
constexpr Integer RoutingViaKind = 11;
constexpr Coord CappedSize = 200;
// Used for pad centre to pad centre and for pad centre to other copper. At the 0.0000001 inch per
// unit that the import sets, 10000 units are 0.001 inch.
constexpr Integer PadTouchDistance = 10000;
// a gap of more than this (in x or in y) between a corner and the next copper is bridged
constexpr Integer BridgeTolerance = 99;

// RouterLink is an untyped pointer that must hold a TZeltaPrimitive address, because this cast
// back does no adjustment of its own; Tag converts to that base before it stores.
TZeltaPrimitive* RouterTag(const TPrimitive* P) { return P ? static_cast<TZeltaPrimitive*>(P->RouterLink) : nullptr; }

void Tag(TPrimitive& Object, TZeltaStaticPrimitive& Router) {
    Object.RouterLink = static_cast<void*>(static_cast<TZeltaPrimitive*>(&Router));
}

// Visits the enabled rules of one kind in list order. Proc returns true to go on and false to
// stop, so a caller that wants the first match returns false once it has it. A missing list counts
// as an empty one.
template <class F>
void ForEachRule(const TBoard& Board, Integer Kind, F&& Proc) {
    const TContainer* List = Board.GetRuleList(Kind);
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I) {
        TRule* R = RuleOfKindList(List->GetItem(I));
        if (R && R->GetRuleEnabled() && !Proc(*R)) return;
    }
}

bool IsDrillPair(const TBoard& Board, Integer A, Integer B) {
    return Board.DrillPairs && Board.DrillPairs->FindPair(static_cast<TLayer>(A), static_cast<TLayer>(B));
}

// The place of the layer in the stack's chain, top first; the layer number off the chain.
Integer StackPlace(const TBoard& Board, Integer Layer) {
    // The first match in the chain wins. A layer off the chain gets 100 plus its number, for
    // example 132 for layer 32, so that it sorts behind chain places below 100 and two such layers
    // still compare by number.
    Integer Place = 0, Found = -1;
    if (Board.LayerStack)
        Board.LayerStack->ForEachInChain([&](TLayerObject* L) {
            if (Found < 0 && L->LayerId == Layer) Found = Place;
            ++Place;
        });
    return Found >= 0 ? Found : 100 + Layer;
}

// Templates are unique by both layers, size and hole. The layer order counts in that comparison,
// so callers pass the layer nearer the top of the stack first. The run owns the templates through
// pointers, so a TVia handed out earlier stays at its address while the vector grows.
void AddViaTemplate(TRouterRun& Run, Integer Start, Integer End, Integer Size, Integer Hole) {
    for (const auto& T : Run.ViaTemplates)
        if (T->StartLayer == Start && T->EndLayer == End && T->Diameter == Size && T->HoleSize == Hole) return;
    auto V = std::make_unique<TVia>();
    V->Board = Run.Board;
    V->StartLayer = static_cast<TLayer>(Start);
    V->EndLayer = static_cast<TLayer>(End);
    V->Diameter = Size;
    V->HoleSize = Hole;
    Run.ViaTemplates.push_back(std::move(V));
}

// A rectangle's centre line along its longer side, turned with the object about its centre.
void SetCentreLine(TZeltaObstacle& O, const TRectangularPrimitive& R) {
    // The line is inset by half the shorter side at both ends, which lets the line's width make up
    // the rest of the shape. A rectangle from (0,0) to (400,100) becomes a line from (50,50) to
    // (350,50) of width 100. A square shrinks to two equal points at its centre.
    const Integer X1 = std::min(R.X1, R.X2), X2 = std::max(R.X1, R.X2);
    const Integer Y1 = std::min(R.Y1, R.Y2), Y2 = std::max(R.Y1, R.Y2);
    const Integer W = X2 - X1, H = Y2 - Y1;
    const Integer CX = X1 + W / 2, CY = Y1 + H / 2;
    Integer AX, AY, BX, BY, Width;
    if (W >= H) {
        AX = X1 + H / 2, BX = X2 - H / 2, AY = BY = CY, Width = H;
    } else {
        AY = Y1 + W / 2, BY = Y2 - W / 2, AX = BX = CX, Width = W;
    }
    // Turning the two ends is enough: the width is measured across the line and does not change
    // with the angle.
    if (R.Rotation != 0) {
        RotatePointAbout(AX, AY, CX, CY, R.Rotation);
        RotatePointAbout(BX, BY, CX, CY, R.Rotation);
    }
    O.Width = Width;
    O.Points = {TObstaclePoint{AX, AY, 0, Width}, TObstaclePoint{BX, BY, 0, Width}};
    O.PointCount = 2;
}

void ShapeObstacle(TRouterRun& Run, TZeltaObstacle& O, TPrimitive& P) {
    O.Kind = rkObstacle;
    // Layer 0 stands for every layer: the clearance test of obstacles skips its layer comparison
    // for 0, so keep-out and multi-layer objects block wherever a probe runs.
    O.Layer = static_cast<Byte>(P.Layer == eKeepOutLayer || P.Layer == eMultiLayer ? 0 : P.Layer);
    O.Net = P.GetInNet() ? static_cast<void*>(P.Net) : nullptr;
    switch (P.ObjectId) {
        case eTrackObject: {
            const auto& T = static_cast<const TTrack&>(P);
            O.Width = T.Width;
            O.Points = {TObstaclePoint{T.X1, T.Y1, 0, T.Width}, TObstaclePoint{T.X2, T.Y2, 0, T.Width}};
            O.PointCount = 2;
            break;
        }
        case eArcObject: {
            const auto& A = static_cast<const TArc&>(P);
            TRouterArc Arc;
            Arc.StartX = A.StartX, Arc.StartY = A.StartY;
            Arc.CentreX = A.XCenter, Arc.CentreY = A.YCenter;
            Arc.EndX = A.EndX, Arc.EndY = A.EndY;
            Arc.Direction = 2;
            Arc.Width = A.Width;
            // The resolution is already 10000 when the import calls this; the fallback only covers
            // a run whose units have not been set up.
            ApproximateArc(Run.Units.Resolution > 0 ? Run.Units.Resolution : 10000, Arc, O);
            O.Width = A.Width;
            O.ShapeKind = 0;
            break;
        }
        case eTextObject:
        case eFillObject: SetCentreLine(O, static_cast<const TRectangularPrimitive&>(P)); break;
        default: O.PointCount = 0; break;
    }
}

// Starts every layer as not used; ApplyRoutingLayersRule then gives directions to the layers it
// covers. Stack keeps the chain's order, top first, while Records is indexed by layer number, so
// numbers outside 1 to LayerRecordCount - 1 are passed over before they can index the table.
void ResetLayers(const TBoard& Board, TRoutingLayers& Layers) {
    Layers = TRoutingLayers{};
    if (!Board.LayerStack) return;
    Board.LayerStack->ForEachInChain([&](TLayerObject* L) {
        const Integer Number = L->LayerId;
        if (Number <= 0 || Number >= LayerRecordCount) return;
        Layers.Stack.push_back(Number);
        TRoutingLayer& R = Layers.Records[static_cast<std::size_t>(Number)];
        R.KindWord = Number >= eInternalPlane1 && Number <= eInternalPlane16 ? lkPlane : lkSignal;
        R.DirectionCode = rdNotUsed;
    });
}

// Takes the first enabled rule whose scope is trivial and stops there. Directions counts from 0
// and layers from 1, so layer 1 reads element 0. Without such a rule all layers keep the not-used
// code from ResetLayers, and layers outside the top to bottom range keep it in either case.
void ApplyRoutingLayersRule(const TBoard& Board, TRoutingLayers& Layers) {
    ForEachRule(Board, RoutingLayersKind, [&](TRule& R) {
        auto* Rule = dynamic_cast<TRoutingLayersRule*>(&R);
        if (!Rule || !IsTrivialScope(Rule->GetScope1Expression())) return true;
        for (const Integer Number : Layers.Stack)
            if (Number >= eTopLayer && Number <= eBottomLayer)
                ApplyBoardDirection(Layers.Records[static_cast<std::size_t>(Number)],
                                    Rule->Directions[static_cast<std::size_t>(Number - 1)]);
        return false;
    });
}

}  // namespace

// The obstacle pass and the path walk both ask this one question, so that they agree on which
// copper is fixed and which may be rebuilt. Changing the answer for a kind of object changes both
// sides at once.
bool IsFixedForImport(const TPrimitive& P) {
    // The pieces of a poured polygon are the pour's copper: the router routes round them and
    // never takes them into a connection (the pour makes them again).
    if (P.GetInPolygon() && (P.ObjectId == eTrackObject || P.ObjectId == eArcObject))
        return IsSignalLayer(P.Layer) || P.Layer == eKeepOutLayer || P.Layer == eMultiLayer;
    return IsFixedRouterObstacle(P);
}

// ---- Via templates -------------------------------------------------------------------------------

void BuildViaTemplates(TRouterRun& Run) {
    // Clearing frees the templates, and corners hold bare pointers to them, so connections must be
    // cleared first, as the import does. Afterwards every size has a through template, and each
    // drill pair has one in every size.
    Run.ViaTemplates.clear();
    Run.DefaultViaSize = 500000;
    Run.DefaultViaHole = 280000;
    if (!Run.Board) return;
    const TBoard& Board = *Run.Board;
    // The default size comes from the first enabled via rule with a trivial scope; without one the
    // two values set above stay.
    ForEachRule(Board, RoutingViaKind, [&](TRule& R) {
        auto* Rule = dynamic_cast<TRoutingViaStyleRule*>(&R);
        if (!Rule || !IsTrivialScope(Rule->GetScope1Expression())) return true;
        Run.DefaultViaSize = Rule->Width;
        Run.DefaultViaHole = Rule->HoleWidth;
        return false;
    });
    // This second pass takes the rules of any scope, since a net may be governed by a rule that is
    // not the default one. FindViaTemplate can only return a size that was added here or as the
    // default.
    ForEachRule(Board, RoutingViaKind, [&](TRule& R) {
        if (auto* Rule = dynamic_cast<TRoutingViaStyleRule*>(&R))
            AddViaTemplate(Run, eTopLayer, eBottomLayer, Rule->Width, Rule->HoleWidth);
        return true;
    });
    if (Run.ViaTemplates.empty()) AddViaTemplate(Run, eTopLayer, eBottomLayer, Run.DefaultViaSize, Run.DefaultViaHole);
    if (!Board.DrillPairs) return;
    // The count is fixed before the loop because AddViaTemplate appends to the same vector; the
    // new entries must not serve as sizes themselves. Two sizes and three drill pairs give at most
    // 2 + 6 = 8 templates, fewer when a pair equals the through pair.
    const std::size_t Existing = Run.ViaTemplates.size();
    for (std::size_t I = 0; I < Existing; ++I) {
        const Integer Size = Run.ViaTemplates[I]->Diameter, Hole = Run.ViaTemplates[I]->HoleSize;
        for (Integer K = 0; K < Board.DrillPairs->Count(); ++K)
            if (const TDrillLayerPair* Pair = Board.DrillPairs->Get(K)) {
                Integer Start = Pair->LowLayer, End = Pair->HighLayer;
                // Order by place in the stack, not by layer number: if layer 15 lies above layer 2
                // in the chain, the pair is stored as 15 to 2. FindViaTemplate orders its layers
                // the same way, and its exact comparison would miss the template otherwise.
                if (StackPlace(Board, End) < StackPlace(Board, Start)) std::swap(Start, End);
                AddViaTemplate(Run, Start, End, Size, Hole);
            }
    }
}

// Works on the current run and needs the templates already built. The layers are put into stack
// order before the search, so a caller may name them either way round.
TVia* FindViaTemplate(Integer StartLayer, Integer EndLayer, TNet* Net) {
    TRouterRun* Run = CurrentRouterRun();
    if (!Run || !Run->Board) return nullptr;
    const TBoard& Board = *Run->Board;
    if (!IsDrillPair(Board, StartLayer, EndLayer)) StartLayer = eTopLayer, EndLayer = eBottomLayer;
    if (StackPlace(Board, EndLayer) < StackPlace(Board, StartLayer)) std::swap(StartLayer, EndLayer);
    Integer Size = Run->DefaultViaSize, Hole = Run->DefaultViaHole;
    // The net's own dominant rule replaces the default size and hole together; a rule of another
    // class leaves both defaults in place.
    if (Net)
        if (auto* Rule = dynamic_cast<TRoutingViaStyleRule*>(GetDominantUnaryRule(*Net, RoutingViaKind)))
            Size = Rule->Width, Hole = Rule->HoleWidth;
    for (const auto& T : Run->ViaTemplates)
        if (T->StartLayer == StartLayer && T->EndLayer == EndLayer && T->Diameter == Size && T->HoleSize == Hole)
            return T.get();
    return nullptr;
}

// ---- The trace builder ---------------------------------------------------------------------------

TTraceBuilder::TTraceBuilder(TNet* ANet) : TNetAnalyzer(ANet) { PathMode = true; }

// The limit itself is left alone: a width of 100000 becomes 200 and 100000 is returned, while 200
// or 150 stays and -1 is returned. The change is made on the board object, so each call must be
// paired with RestorePrimitiveSize on the same object.
Coord TTraceBuilder::CapPrimitiveSize(TPrimitive& P) {
    Coord* Size = nullptr;
    switch (P.ObjectId) {
        case eArcObject: Size = &static_cast<TArc&>(P).Width; break;
        case eViaObject: Size = &static_cast<TVia&>(P).Diameter; break;
        case eTrackObject: Size = &static_cast<TTrack&>(P).Width; break;
        default: return -1;
    }
    if (*Size <= CappedSize) return -1;
    const Coord Old = *Size;
    *Size = CappedSize;
    return Old;
}

void TTraceBuilder::RestorePrimitiveSize(TPrimitive& P, Coord Old) {
    if (Old == -1) return;
    switch (P.ObjectId) {
        case eArcObject: static_cast<TArc&>(P).Width = Old; break;
        case eViaObject: static_cast<TVia&>(P).Diameter = Old; break;
        case eTrackObject: static_cast<TTrack&>(P).Width = Old; break;
        default: break;
    }
}

// Pads are judged by their centre, other copper by its thinned shape. Two pads touch when they
// share a layer and their centres are at most 10000 units apart; a pad touches other copper when
// that copper comes within 10000 units of the pad's centre.
bool TTraceBuilder::PrimitivesTouch(const TPrimitive& CA, const TPrimitive& CB) {
    if (CA.ObjectId == eRuleObject || CB.ObjectId == eRuleObject) return false;
    // the sizes are capped for the test only and put back before the answer
    auto& A = const_cast<TPrimitive&>(CA);
    auto& B = const_cast<TPrimitive&>(CB);
    if (A.ObjectId == ePadObject && B.ObjectId == ePadObject)
        return PrimitivesShareLayer(&A, &B) && IntDistance(A.GetX(), A.GetY(), B.GetX(), B.GetY()) <= PadTouchDistance;
    if (A.ObjectId == ePadObject || B.ObjectId == ePadObject) {
        TPrimitive& Pad = A.ObjectId == ePadObject ? A : B;
        TPrimitive& Other = A.ObjectId == ePadObject ? B : A;
        const Coord Old = CapPrimitiveSize(Other);
        const bool Touch = PrimitivesShareLayer(&Pad, &Other) &&
                           PrimitiveToPointDistance(Pad.Board, Other, Pad.GetX(), Pad.GetY()) <= PadTouchDistance;
        RestorePrimitiveSize(Other, Old);
        return Touch;
    }
    // Should both be the same object, the second cap finds 200 already and returns -1, so only the
    // restore of A writes the real size back.
    const Coord OldA = CapPrimitiveSize(A);
    const Coord OldB = CapPrimitiveSize(B);
    const bool Touch = trazelle::PrimitivesTouch(A, B);
    RestorePrimitiveSize(B, OldB);
    RestorePrimitiveSize(A, OldA);
    return Touch;
}

bool TTraceBuilder::PrimitivesTouchCapped(TPrimitive& A, TPrimitive& B) { return PrimitivesTouch(A, B); }

// A breadth-first walk that lengthens all open paths by one node a round. Free nodes are marked as
// visited when taken, so loops end and each free piece is entered once; pieces ahead of a fork are
// shared by the paths that branch there.
void TTraceBuilder::WalkPaths(TConnectiveGraphNode* Start) {
    if (!Start || !Start->Primitive) return;
    Start->Visited = true;
    OpenPaths.assign(1, TPath{Start});
    const auto Fixed = [](const TConnectiveGraphNode* N) { return IsFixedForImport(*N->Primitive); };
    while (!OpenPaths.empty()) {
        std::vector<TPath> Snapshot;
        // Swapping leaves OpenPaths empty to gather the next round while this round's paths are
        // read from the snapshot.
        Snapshot.swap(OpenPaths);
        for (TPath& Path : Snapshot) {
            TConnectiveGraphNode* Last = Path.back();
            const bool LastFree = !Fixed(Last);
            std::vector<TConnectiveGraphNode*> Acceptable;
            // A fixed node is accepted only after a free one, so two fixed objects that touch
            // directly make no path, and a complete path has at least three nodes.
            for (TConnectiveGraphNode* N : Last->Neighbours)
                if (N && N->Primitive && !N->Visited && (!Fixed(N) || LastFree)) Acceptable.push_back(N);
            if (Acceptable.empty()) continue;  // a dead end is dropped
            const auto Via = std::find_if(Acceptable.begin(), Acceptable.end(), [](const TConnectiveGraphNode* N) {
                return N->Primitive->ObjectId == eViaObject;
            });
            // A via takes precedence over the other neighbours: the path goes on through it alone
            // and does not fork in this round.
            if (Via != Acceptable.end()) {
                (*Via)->Visited = true;
                Path.push_back(*Via);
                OpenPaths.push_back(std::move(Path));
                continue;
            }
            // The first branch moves Path away, so the further branches need this copy of it as it
            // was before the step.
            const TPath Before = Path;
            for (std::size_t I = 0; I < Acceptable.size(); ++I) {
                TConnectiveGraphNode* N = Acceptable[I];
                const bool NFixed = Fixed(N);
                // Fixed ends stay unmarked so that several paths may end at the same one and it
                // can still serve as a start later. A start is marked, which keeps a later walk
                // from coming back to it.
                if (!NFixed) N->Visited = true;
                TPath Extended = I == 0 ? std::move(Path) : Before;
                Extended.push_back(N);
                (NFixed ? CompletePaths : OpenPaths).push_back(std::move(Extended));
            }
        }
    }
}

namespace {

// Either axis alone is enough: an offset of (99,99) is not far, (100,0) is. The subtraction is
// done in 64 bits because two 32-bit coordinates can differ by more than an Integer holds.
bool Far(const TCorner& C, Integer X, Integer Y) {
    return std::abs(std::int64_t{X} - C.X) > BridgeTolerance || std::abs(std::int64_t{Y} - C.Y) > BridgeTolerance;
}

// Appends a copy of the last corner on the layer and width of the segment before it; the
// segment across the gap stays unrouted.
TCorner& Bridge(TTrace& Trace) {
    // Needs at least one corner. With only one there is no segment before it, and the copy gets
    // layer 0 and width 0. The count is raised before the corners are fetched, so that the
    // references are taken after the growth.
    const Integer N = Trace.GetCornerCount();
    const TCorner* Before = Trace.GetCorner(N - 2);
    const Byte Layer = Before ? Before->Layer : 0;
    const Integer Width = Before ? Before->Width : 0;
    Trace.SetCornerCount(N + 1);
    TCorner& Copy = *Trace.LastCorner();
    Copy.Assign(*Trace.GetCorner(N - 1));
    Copy.SetLayer(Layer);
    Copy.SetWidth(Width);
    return Copy;
}

void MoveCorner(TCorner& C, Integer X, Integer Y) {
    C.SetX(X);
    C.SetY(Y);
}

// A missing tag, or one that is no static primitive, falls back to the board object's own
// position.
void PinLocation(const TZeltaPrimitive* Tag, const TPrimitive& Object, Integer& X, Integer& Y) {
    if (const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(Tag)) {
        X = S->GetX(), Y = S->GetY();
    } else {
        X = Object.GetX(), Y = Object.GetY();
    }
}

}  // namespace

// A corner's layer and width describe the segment that leaves it. Each piece therefore writes them
// to the corner where it is entered and then appends a bare corner at its far end, which the next
// piece or the closing step fills in.
void TTraceBuilder::BuildPathTrace(const TPath& Path, TTrace& Trace) const {
    Trace.Net = Net;
    Trace.SetCornerCount(0);
    if (Path.empty()) return;
    const TPrimitive& First = *Path.front()->Primitive;
    Trace.StartPin = RouterTag(&First);
    Integer X, Y;
    PinLocation(Trace.StartPin, First, X, Y);
    // a route that starts at an arc leaves it at the end nearer to the next copper
    if (Path.size() > 1 && First.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(First);
        const TPrimitive& Next = *Path[1]->Primitive;
        // the distance from a point to the next piece's nearer end
        const auto Reach = [&](Integer PX, Integer PY) {
            if (Next.ObjectId == eTrackObject) {
                const auto& T = static_cast<const TTrack&>(Next);
                return std::min(IntDistance(PX, PY, T.X1, T.Y1), IntDistance(PX, PY, T.X2, T.Y2));
            }
            return IntDistance(PX, PY, Next.GetX(), Next.GetY());
        };
        // Only a strictly nearer end replaces the position that PinLocation gave; on a tie that
        // position stays.
        if (Reach(A.EndX, A.EndY) < Reach(A.StartX, A.StartY)) X = A.EndX, Y = A.EndY;
    }
    Trace.SetCornerCount(1);
    MoveCorner(*Trace.GetCorner(0), X, Y);
    for (std::size_t I = 1; I < Path.size(); ++I) {
        TPrimitive& P = *Path[I]->Primitive;
        if (P.ObjectId == eViaObject) {
            const auto& V = static_cast<const TVia&>(P);
            TCorner* Last = Trace.LastCorner();
            // The via sits on the corner between two segments, so a near corner is moved onto its
            // centre instead of adding another one.
            if (Far(*Last, V.X, V.Y)) Last = &Bridge(Trace);
            MoveCorner(*Last, V.X, V.Y);
            Last->SetVia(FindViaTemplate(V.StartLayer, V.EndLayer, Net));
        } else if (P.ObjectId == eTrackObject || P.ObjectId == eConnectionObject) {
            Integer AX, AY, BX, BY;
            if (P.ObjectId == eTrackObject) {
                const auto& T = static_cast<const TTrack&>(P);
                AX = T.X1, AY = T.Y1, BX = T.X2, BY = T.Y2;
            } else {
                const auto& C = static_cast<const TConnection&>(P);
                AX = C.X1, AY = C.Y1, BX = C.X2, BY = C.Y2;
            }
            TCorner* Last = Trace.LastCorner();
            // The track is entered at the end nearer to the last corner, the first end on a tie.
            // With the last corner at (0,0) and a track from (5000,0) to (50,0), the corner moves
            // to (50,0), as 50 is within the tolerance, and the new corner goes to (5000,0).
            const bool FirstEnd = IntDistance(Last->X, Last->Y, AX, AY) <= IntDistance(Last->X, Last->Y, BX, BY);
            const Integer EX = FirstEnd ? AX : BX, EY = FirstEnd ? AY : BY;
            const Integer XX = FirstEnd ? BX : AX, XY = FirstEnd ? BY : AY;
            if (Far(*Last, EX, EY)) {
                Last = &Bridge(Trace);
                // The bridged corner is a copy, so a via on the corner before the gap must not be
                // repeated on this side.
                Last->SetVia(nullptr);
            }
            MoveCorner(*Last, EX, EY);
            if (P.ObjectId == eTrackObject) {
                Last->SetLayer(static_cast<Byte>(P.Layer));
                Last->SetWidth(static_cast<const TTrack&>(P).Width);
            } else {
                // Layer 0 marks the segment of a connection line as unrouted; its width is what
                // the net would be routed with.
                Last->SetLayer(0);
                Last->SetWidth(NetRoutingWidth(Net));
            }
            Trace.SetCornerCount(Trace.GetCornerCount() + 1);
            MoveCorner(*Trace.LastCorner(), XX, XY);
        }
    }
    const TPrimitive& End = *Path.back()->Primitive;
    Trace.EndPin = RouterTag(&End);
    TCorner& Last = *Trace.LastCorner();
    PinLocation(Trace.EndPin, End, X, Y);
    // The end position may depend on where the trace arrives, so this must read the last corner
    // before it is moved. No segment leaves that corner, which is why its layer and width become
    // 0.
    PinLocationNear(Trace.EndPin, Last.X, Last.Y, X, Y);
    Last.SetLayer(0);
    Last.SetWidth(0);
    MoveCorner(Last, X, Y);
}

// Traces are built only when the base analysis leaves exactly one group. The visited marks are
// then cleared, since the path walk uses the same field for its own purpose.
void TTraceBuilder::Analyze() {
    PathMode = true;
    TNetAnalyzer::Analyze();
    if (SubGraphs.size() != 1) return;
    const std::vector<TPrimitive*>& Members = SubGraphs.front()->Members;
    for (TPrimitive* M : Members)
        if (TConnectiveGraphNode* N = GraphNodeOf(M)) N->Visited = false;
    CompletePaths.clear();
    // Each fixed object not yet walked from becomes a start. Since earlier starts stay marked, a
    // path found from one end is not found again from the other.
    for (std::size_t I = Members.size(); I-- > 0;)
        if (IsFixedForImport(*Members[I]))
            if (TConnectiveGraphNode* N = GraphNodeOf(Members[I]); N && !N->Visited) WalkPaths(N);
    TRouterRun* Run = CurrentRouterRun();
    if (!Run) return;
    // The shadows stay off while the traces are stored, and the old setting returns after the
    // loop, also when it ends early because no connection index was left.
    const bool Shadows = Run->ShadowsInBoard;
    Run->ShadowsInBoard = false;
    for (const TPath& Path : CompletePaths) {
        if (Path.size() < 3) continue;
        TTrace Trace;
        BuildPathTrace(Path, Trace);
        Trace.FixShortUnroutedSegments();
        Trace.Simplify();
        const SmallInt Index = NewConnection();
        if (Index == 0) break;
        Trace.ConnectionIndex = Index;
        StoreConnectionTrace(Index, Trace);
        // Records which connection each free piece went into. A piece ahead of a fork belongs to
        // several paths, and the last one stored wins.
        for (const TConnectiveGraphNode* N : Path)
            if (N->Primitive->ObjectId == eTrackObject || N->Primitive->ObjectId == eViaObject)
                if (!IsFixedForImport(*N->Primitive)) Run->CopperConnection[N->Primitive] = Index;
        // The local trace ends with this pass of the loop, so the pins must be given the stored
        // one.
        TTrace* Committed = GetConnection(Index);
        for (TZeltaPrimitive* End : {Committed->StartPin, Committed->EndPin})
            if (auto* S = dynamic_cast<TZeltaStaticPrimitive*>(End)) S->Connections.push_back(Committed);
        Made.push_back(Index);
    }
    Run->ShadowsInBoard = Shadows;
}

// ---- The import ----------------------------------------------------------------------------------

void ReleaseStaticPrimitives(TRouterRun& Run) {
    // The link is cleared only where it still points at this primitive, so a newer tag survives.
    // It has to happen before the free below, or the board objects would keep pointers to freed
    // memory.
    for (Integer I = 0; I < Run.StaticPrimitives.GetStaticPrimitiveCount(); ++I)
        if (TZeltaStaticPrimitive* S = Run.StaticPrimitives.GetStaticPrimitive(I))
            if (S->BoardObject && S->BoardObject->RouterLink == static_cast<void*>(static_cast<TZeltaPrimitive*>(S)))
                S->BoardObject->RouterLink = nullptr;
    Run.StaticPrimitives.FreeStaticPrimitives();
}

void TAdvancedRouteImporter::Run(TRouterRun& Run, TRoutingLayers& Layers, TRouterParameters& Parameters) {
    if (!Run.Board) return;
    TBoard& Board = *Run.Board;
    // Makes this the current run, which FindViaTemplate and the trace builder look up instead of
    // taking it as a parameter.
    TRouterRunScope Scope(Run);

    // 1. a clean start
    ClearConnections();
    InitUnitBlock(Run.Units);
    NormaliseRouterUnits(Run.Units);
    // An inside-out box: the lows start at the largest Integer and the highs at the smallest, so
    // the first keep-out track sets all four.
    Run.KeepOutMinX = Run.KeepOutMinY = 2147483647;
    Run.KeepOutMaxX = Run.KeepOutMaxY = -2147483647 - 1;
    CleanAllNets(Board);

    // 2. units and layers
    InitUnitBlock(Run.Units);
    Run.Units.Resolution = 10000;
    Run.Units.InchesPerUnit = 0.0000001;
    Run.Units.DisplayResolution = Run.Units.Resolution;
    NormaliseRouterUnits(Run.Units);
    InitConnections();
    Run.CopperConnection.clear();
    ResetLayers(Board, Layers);

    // 3. and 4.
    BuildViaTemplates(Run);
    ApplyRoutingLayersRule(Board, Layers);

    // 5. obstacles and 6. pins
    ReleaseStaticPrimitives(Run);
    const auto Obstacle = [&](TPrimitive* P) {
        // Copper that is not fixed is left untagged here; the trace builder takes it up in step 8.
        if (!P || P->Layer < eTopLayer || P->Layer > eConnectLayer || !IsFixedForImport(*P)) return;
        auto* O = static_cast<TZeltaObstacle*>(Run.StaticPrimitives.NewStaticPrimitive(P));
        ShapeObstacle(Run, *O, *P);
        Tag(*P, *O);
    };
    Board.ForEachTrack([&](TPrimitive* P) {
        if (P->ObjectId == eTrackObject) Obstacle(P);
    });
    Board.ForEachArc(Obstacle);
    Board.ForEachVia(Obstacle);
    Board.ForEachText(Obstacle);
    Board.ForEachFill(Obstacle);
    Board.ForEachPad([&](TPrimitive* P) { Tag(*P, *Run.StaticPrimitives.NewStaticPrimitive(P)); });

    // 7. the keep-out box
    Board.ForEachTrack([&](TPrimitive* P) {
        if (P->ObjectId != eTrackObject || (P->Layer != eKeepOutLayer && P->Layer != eMultiLayer)) return;
        const auto& T = static_cast<const TTrack&>(*P);
        // Zero-length tracks, pour pieces and tracks with a net do not shape the box.
        if ((T.X1 == T.X2 && T.Y1 == T.Y2) || T.GetInPolygon() || T.GetInNet()) return;
        Run.KeepOutMinX = std::min({Run.KeepOutMinX, T.X1, T.X2});
        Run.KeepOutMinY = std::min({Run.KeepOutMinY, T.Y1, T.Y2});
        Run.KeepOutMaxX = std::max({Run.KeepOutMaxX, T.X1, T.X2});
        Run.KeepOutMaxY = std::max({Run.KeepOutMaxY, T.Y1, T.Y2});
    });

    // 8. one trace per connection; the connection lines make way for the traces' shadows
    std::vector<TNet*> Nets;
    // The nets are gathered first, so the board's own walk is over before their connections are
    // changed.
    Board.ForEachNet([&](TPrimitive* N) { Nets.push_back(static_cast<TNet*>(N)); });
    for (TNet* N : Nets) {
        {
            // The inner block ends the builder, whose graph refers to the connection lines, before
            // those lines are deleted.
            TTraceBuilder Builder(N);
            Builder.Analyze();
        }
        N->DeleteConnections();
    }

    // 9. the boundary
    if (!Run.Boundary) Run.Boundary = std::make_unique<TZeltaObstacle>();
    TZeltaObstacle& B = *Run.Boundary;
    B.Width = 1000;
    // The marker is no net pointer; the clearance code compares against it and must never follow
    // it.
    B.Net = reinterpret_cast<void*>(BoundaryNetMarker);
    B.Layer = 0;
    B.ShapeKind = 4;
    const Integer X1 = Run.KeepOutMinX, Y1 = Run.KeepOutMinY, X2 = Run.KeepOutMaxX, Y2 = Run.KeepOutMaxY;
    // The first corner is repeated at the end, so that five points make the four closed sides.
    B.Points = {TObstaclePoint{X1, Y1, 0, 1000}, TObstaclePoint{X2, Y1, 0, 1000}, TObstaclePoint{X2, Y2, 0, 1000},
                TObstaclePoint{X1, Y2, 0, 1000}, TObstaclePoint{X1, Y1, 0, 1000}};
    B.PointCount = 5;

    // 10. the grids the geometry set-up starts from
    Parameters.MinimumGrid = 20;
    Run.RoutingChannel = 10000;
    Parameters.DatabaseGrid = 20;
    Run.DistanceGrid = 0;
}

}  // namespace trazelle::autoroute
