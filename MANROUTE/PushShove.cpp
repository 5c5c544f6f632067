/*
 * Clears other nets' tracks and arcs out of a new route's way and holds the result as a preview
 * until it is committed or restored. Push copies the route into queued stretches and works through
 * them in turn, finding the obstacles, the first collision and the chain of copper it belongs to
 * before paths around it are tried. The outcome gathers in two lists, board pieces to take away
 * and engine pieces to add. Push hides the replaced copper only at its end, after success. Made
 * owns the engine's pieces until Commit hands them to the board or a reset frees them.
 */
#include "MANROUTE/PushShove.h"

#include "MANROUTE/SlamJam.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/Contain.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Exception.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleChoice.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

TIntArc IntArcOf(const TArc& A) {
    TIntArc R;
    R.StartAngle = A.StartAngle;
    R.EndAngle = A.EndAngle;
    R.Radius = A.Radius;
    R.CX = A.XCenter;
    R.CY = A.YCenter;
    const TPoint S = A.PointAtAngle(A.StartAngle), E = A.PointAtAngle(A.EndAngle);
    R.StartX = S.X, R.StartY = S.Y, R.EndX = E.X, R.EndY = E.Y;
    return R;
}

bool IsTrackOrArc(const TPrimitive& P) { return P.ObjectId == eTrackObject || P.ObjectId == eArcObject; }

}  // namespace

// The layers a piece meets copper on: its own and the multi-layer; for a via every signal
// layer of its span.
LayerSet PushSearchLayers(const TPrimitive& P) {
    // The via's start layer may be the higher or the lower number, so the span runs from the
    // smaller to the larger. A via from layer 3 to layer 1 gives layers 1, 2 and 3 plus the
    // multi-layer.
    LayerSet Layers;
    Layers.Include(eMultiLayer);
    if (P.ObjectId == eViaObject) {
        const auto& V = static_cast<const TVia&>(P);
        for (Integer L = std::min(V.StartLayer, V.EndLayer); L <= std::max(V.StartLayer, V.EndLayer); ++L)
            Layers.Include(static_cast<TLayer>(L));
    } else {
        Layers.Include(P.Layer);
    }
    return Layers;
}

namespace {

// The point of an arc at an angle, each coordinate rounded from the radius times the cosine.
TPoint ArcPoint(const TArc& A, double Angle) {
    // OrderCluster compares these points with track ends for exact equality, and EntryExit reports
    // the same points, so both must round alike. With radius 100 about (0, 0), the point at 45
    // degrees is (71, 71).
    double C, S;
    SinCosDeg(Angle, C, S);
    return {RoundToInt(A.Radius * C) + A.XCenter, RoundToInt(A.Radius * S) + A.YCenter};
}

}  // namespace

// ---- clusters -------------------------------------------------------------------------------------

bool TPushShoveCluster::IsForward(const TArc& Arc, bool& Forward) const {
    // An arc has a direction only after OrderCluster has walked the cluster. Without one the
    // result is false and Forward keeps its old value.
    for (const TArcDirection& D : ArcDirections)
        if (D.Arc == &Arc) {
            Forward = D.Forward;
            return true;
        }
    return false;
}

// An arc is stored by its angles, not by the way the route runs, so the recorded direction decides
// which end is the entry. An arc of radius 100 about (0, 0) from 0 to 90 degrees is entered at
// (100, 0) when walked forward and at (0, 100) when walked backward. When no direction is recorded
// the four outputs are not set.
bool TPushShoveCluster::EntryExit(const TArc& Arc, Coord& EntryX, Coord& EntryY, Coord& ExitX, Coord& ExitY) const {
    bool Forward;
    if (!IsForward(Arc, Forward)) return false;
    const TPoint S = ArcPoint(Arc, Arc.StartAngle), E = ArcPoint(Arc, Arc.EndAngle);
    const TPoint& In = Forward ? S : E;
    const TPoint& Out = Forward ? E : S;
    EntryX = In.X, EntryY = In.Y, ExitX = Out.X, ExitY = Out.Y;
    return true;
}

// The first point means first along the route, which holds for a track only once OrderCluster has
// turned it so that X1, Y1 is the end reached first. A via gives its centre here and in LastPoint.
bool TPushShoveCluster::FirstPoint(const TPrimitive& P, Coord& X, Coord& Y) const {
    switch (P.ObjectId) {
        case eTrackObject: X = static_cast<const TTrack&>(P).X1, Y = static_cast<const TTrack&>(P).Y1; return true;
        case eViaObject: X = static_cast<const TVia&>(P).X, Y = static_cast<const TVia&>(P).Y; return true;
        case eArcObject: {
            Coord EX, EY;
            return EntryExit(static_cast<const TArc&>(P), X, Y, EX, EY);
        }
        default: return false;
    }
}

bool TPushShoveCluster::LastPoint(const TPrimitive& P, Coord& X, Coord& Y) const {
    switch (P.ObjectId) {
        case eTrackObject: X = static_cast<const TTrack&>(P).X2, Y = static_cast<const TTrack&>(P).Y2; return true;
        case eViaObject: X = static_cast<const TVia&>(P).X, Y = static_cast<const TVia&>(P).Y; return true;
        case eArcObject: {
            Coord NX, NY;
            return EntryExit(static_cast<const TArc&>(P), NX, NY, X, Y);
        }
        default: return false;
    }
}

bool TPushShoveCluster::Contains(const TPrimitive* P) const {
    return std::find(Pieces.begin(), Pieces.end(), P) != Pieces.end();
}

void TPushShoveCluster::Remove(const TPrimitive* P) {
    auto At = std::find(Pieces.begin(), Pieces.end(), P);
    if (At != Pieces.end()) Pieces.erase(At);
}

// Keeps the first occurrence of a piece and the order of the rest. The arc directions are dropped
// as well, so OrderCluster must run again before an arc's entry or exit is asked for.
void TPushShoveCluster::Deduplicate() {
    std::vector<TPrimitive*> Once;
    Once.reserve(Pieces.size());
    std::unordered_set<TPrimitive*> Seen;
    for (TPrimitive* P : Pieces)
        if (Seen.insert(P).second) Once.push_back(P);
    Pieces = std::move(Once);
    ArcDirections.clear();
}

namespace pushshove {

void TBreakPointSortedArray::Add(double X, double Y, double Angle1, double Angle2, TPrimitive* Obstacle) {
    // Records stay sorted by distance from the reference point, nearest first. upper_bound puts an
    // equal distance behind those already there: with records at 10 and 20, a new one at 20
    // becomes the third, so ties keep the order in which they were added.
    const double D = std::hypot(X - RefX, Y - RefY);
    auto At = std::upper_bound(Records.begin(), Records.end(), D,
                               [](double Value, const TRecord& R) { return Value < R.Distance; });
    Records.insert(At, TRecord{X, Y, Angle1, Angle2, Obstacle, D});
}

}  // namespace pushshove

// ---- the engine -------------------------------------------------------------------------------------

TPushShove::TPushShove(TBoard& ABoard, IPCBGraphicalViewInterface* AView)
    : Board(ABoard),
      View(AView),
      Side1(std::make_unique<TPushShoveCluster>()),
      Side2(std::make_unique<TPushShoveCluster>()) {}

TPushShove::~TPushShove() {
    // A preview left standing goes; the board gets its copper back.
    Restore();
}

// The piece belongs to Made, and the returned pointer is valid until ResetPreview clears Made or
// Commit passes the piece to the board. Keep follows the same rule for a piece built elsewhere.
template <class T>
T* TPushShove::Make() {
    auto P = std::make_unique<T>();
    P->Board = &Board;
    T* Raw = P.get();
    Made.push_back(std::move(P));
    return Raw;
}

TPrimitive* TPushShove::Keep(std::unique_ptr<TPrimitive> P) {
    TPrimitive* Raw = P.get();
    Made.push_back(std::move(P));
    return Raw;
}

// This is the search margin for obstacles, not the gap a pair must keep. It has to be at least as
// large as the clearances tested later, or an obstacle would lie outside the search box; without a
// clearance rule the default gap serves.
Coord TPushShove::MaxClearance() const {
    if (const std::optional<Coord> Gap = LargestClearanceGap(Board)) return std::max(*Gap, DefaultSlamJamGap);
    return DefaultSlamJamGap;
}

bool TPushShove::OverlapsWithGap(const TPrimitive& A, const TPrimitive& B, Coord Gap) const {
    return OverlapWithClearance(A, B, Gap);
}

// Measures between centre lines and ignores widths, so wide tracks that merely overlap at their
// edges do not count as joined. Vias and other kinds give false, since a chain is made of tracks
// and arcs.
bool TPushShove::CentreLinesTouch(const TPrimitive& A, const TPrimitive& B) const {
    if (!IsTrackOrArc(A) || !IsTrackOrArc(B)) return false;
    constexpr Integer Touch = 100;
    if (A.ObjectId == eTrackObject && B.ObjectId == eTrackObject) {
        const auto& S = static_cast<const TTrack&>(A);
        const auto& T = static_cast<const TTrack&>(B);
        return IntSegmentSegmentDistance(S.X1, S.Y1, S.X2, S.Y2, T.X1, T.Y1, T.X2, T.Y2) <= Touch;
    }
    if (A.ObjectId == eArcObject && B.ObjectId == eArcObject)
        return IntArcArcDistance(IntArcOf(static_cast<const TArc&>(A)), IntArcOf(static_cast<const TArc&>(B))) <= Touch;
    const auto& T = static_cast<const TTrack&>(A.ObjectId == eTrackObject ? A : B);
    const auto& R = static_cast<const TArc&>(A.ObjectId == eArcObject ? A : B);
    return IntSegmentArcDistance(T.X1, T.Y1, T.X2, T.Y2, IntArcOf(R)) <= Touch;
}

// The tolerances differ: a track holds a point up to and including 200 units away, an arc only one
// less than 100 away. A point 150 units off therefore lies on a track but not on an arc.
bool TPushShove::PointOnPiece(const TPrimitive& Piece, Coord X, Coord Y) const {
    if (Piece.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(Piece);
        return PointToSegmentDistance(X, Y, T.X1, T.Y1, T.X2, T.Y2) <= 200;
    }
    if (Piece.ObjectId == eArcObject) return IntPointArcDistance(X, Y, IntArcOf(static_cast<const TArc&>(Piece))) < 100;
    return false;
}

bool TPushShove::IsRoutePiece(const TPrimitive* P) const { return RouteOriginals.count(P) != 0; }

bool TPushShove::IsRemovedPiece(const TPrimitive* Piece) const { return Removed.count(Piece) != 0; }

void TPushShove::AddToRemoved(TPrimitive* P) {
    // Only board copper is replaced; a piece of the engine's own that leaves is just dropped.
    if (!P->GetInBoard() || P->Board != &Board) return;
    // The set answers IsRemovedPiece quickly and the list keeps the order; inserting through the
    // set first keeps the two in step and the list free of duplicates.
    if (Removed.insert(P).second) RemovedPieces.Pieces.push_back(P);
}

// Takes the piece out of the board's links and its spatial index without freeing it.
// PutBackOnBoard reverses both steps, and the two calls must stay paired, which PreviewHidden
// keeps track of.
void TPushShove::HideFromBoard(TPrimitive& P) {
    Board.UnlinkPrimitive(&P);
    Board.RemoveFromSpatialIndex(&P);
}

void TPushShove::PutBackOnBoard(TPrimitive& P) {
    Board.LinkPrimitive(&P);
    Board.AddToSpatialIndex(&P);
}

// A piece is off the board while the preview stands only when it was a board piece (the
// pieces the push made itself never are).
void TPushShove::ResetPreview() {
    // PreviewHidden tells whether the removed pieces are really off the board. During a push they
    // are only listed, so putting them back then would link them a second time.
    if (PreviewHidden)
        for (TPrimitive* P : RemovedPieces.Pieces) {
            PutBackOnBoard(*P);
            P->ShowInViews();
        }
    PreviewHidden = false;
    RemovedPieces.Pieces.clear();
    Removed.clear();
    AddedPieces.Pieces.clear();
    RouteQueue.clear();
    CurrentRoute = nullptr;
    Side1 = std::make_unique<TPushShoveCluster>();
    Side2 = std::make_unique<TPushShoveCluster>();
    ChainCandidate1 = {};
    ChainCandidate2 = {};
    ObstaclesToPush.clear();
    ObstacleChain = {};
    RouteOriginals.clear();
    // Made goes last because the lists and clusters emptied above hold bare pointers to its
    // pieces.
    Made.clear();
}

bool TPushShove::Push(const std::vector<TPrimitive*>& Route, Coord StartX, Coord StartY) {
    // Returns the copper hidden by the previous preview first, so that each push starts from the
    // board as it was and not from an earlier result.
    ResetPreview();
    RouteCopy = Route;
    SplitRoute(Route, StartX, StartY);

    Integer Steps = 0;
    std::size_t Index = 0;
    bool Ok = true;
    // Pushing one stretch clear can move copper into the way of another, so the stretches are
    // visited in rotation until none has an obstacle left. The step limit ends the loop when they
    // keep disturbing each other.
    while (!RouteQueue.empty() && Ok && Steps < MaxQueueSteps) {
        CurrentRoute = RouteQueue[Index].get();
        OrderCluster(*CurrentRoute);
        FindObstacles(*CurrentRoute, ObstaclesToPush);
        if (ObstaclesToPush.empty()) {
            // A clear stretch leaves the queue and Index stays, now naming the one that followed
            // it. With three stretches and Index 1, the former third is looked at next.
            RouteQueue.erase(RouteQueue.begin() + static_cast<std::ptrdiff_t>(Index));
        } else {
            // An obstacle that gives no collision point (it touches only a via of the route)
            // cannot be pushed.
            Ok = FindFirstCollision();
            if (Ok) {
                BuildOffsetPaths();
                TrySides();
                Ok = CommitSides();
            }
            // A stretch that was pushed stays in the queue, because it has to be found free of
            // obstacles on a later round before it may leave.
            ++Index;
        }
        ++Steps;
        // Wraps to the front once Index has passed the end, whether by the increment or because
        // the last entry was erased.
        if (Index + 1 > RouteQueue.size()) Index = 0;
    }
    CurrentRoute = nullptr;
    // Copper still in the way when the steps ran out: the route could not be cleared.
    if (Ok && !RouteQueue.empty()) Ok = QueuedRoutesClear();
    if (!Ok) {
        Restore();
        return false;
    }
    // The whole list is checked before the first piece is hidden. An exception thrown here leaves
    // the board's links untouched and PreviewHidden false, so a later reset has nothing to put
    // back.
    for (TPrimitive* P : RemovedPieces.Pieces)
        if (!P->GetInBoard() || P->Board != &Board) throw platform::Exception("E2");
    for (TPrimitive* P : RemovedPieces.Pieces) {
        HideFromBoard(*P);
        // Erased at once, so that the handler's inverted feedback drawn after it stays intact.
        P->HideInViews();
    }
    PreviewHidden = true;
    return true;
}

// Running out of steps is not a failure in itself: the last push may have cleared the queue's
// remaining stretches without their having been visited again. One obstacle at any of them is
// enough to fail.
bool TPushShove::QueuedRoutesClear() {
    std::vector<TPrimitive*> Found;
    for (const auto& R : RouteQueue) {
        OrderCluster(*R);
        FindObstacles(*R, Found);
        if (!Found.empty()) return false;
    }
    return true;
}

void TPushShove::Restore() {
    // The added pieces must be taken out of the views before the reset, which destroys them.
    for (TPrimitive* P : AddedPieces.Pieces) P->HideInViews();
    ResetPreview();
}

void TPushShove::Commit() {
    // The replaced copper goes with the robots running (undo, connectivity and the online
    // check record a removal); the new copper joins the board.
    std::vector<TPrimitive*> Gone = RemovedPieces.Pieces;
    std::vector<TPrimitive*> New = AddedPieces.Pieces;
    // The replaced pieces are linked again first, so that their removal below is an ordinary one
    // from a complete board.
    if (PreviewHidden)
        for (TPrimitive* P : Gone) PutBackOnBoard(*P);
    PreviewHidden = false;
    // The lists are emptied before anything is deleted. Otherwise the ResetPreview at the end
    // would work on pieces that no longer exist.
    RemovedPieces.Pieces.clear();
    Removed.clear();
    AddedPieces.Pieces.clear();
    // The views draw the area again without the piece (the preview erased it only).
    for (TPrimitive* P : Gone) {
        // The order matters: the repaint still needs the piece, and the last call gives up its
        // ownership, after which P must not be used.
        Board.RemovePrimitive(P);
        ViewManagerServices().RepaintPrimitive(Board, *P);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    for (TPrimitive* P : New) {
        auto At = std::find_if(Made.begin(), Made.end(), [P](const auto& M) { return M.get() == P; });
        if (At == Made.end()) continue;
        // Ownership moves out of Made before the entry is erased, so the piece survives both the
        // erase and the final reset. A piece that Made does not hold is passed over.
        std::unique_ptr<TPrimitive> Owned = std::move(*At);
        Made.erase(At);
        if (TPrimitive* Added = Board.AddNewPrimitive(std::move(Owned))) Added->ShowInViews();
    }
    RouteCopy.clear();
    ResetPreview();
}

void TPushShove::InvertPreview() {
    RemovedPieces.Deduplicate();
    for (TPrimitive* P : AddedPieces.Pieces) P->EraseFromViews();
}

// The pieces stay alive in Made, but Restore no longer hides them and Commit no longer puts them
// on the board. The replaced copper is not affected.
void TPushShove::ForgetAddedPieces() { AddedPieces.Pieces.clear(); }

// ---- splitting and ordering the route -------------------------------------------------------------

void TPushShove::SplitRoute(const std::vector<TPrimitive*>& Route, Coord StartX, Coord StartY) {
    // A stretch carries its own start point, from which OrderCluster later begins its walk.
    auto NewRoute = [this](Coord X, Coord Y) {
        auto R = std::make_unique<TPushShoveCluster>();
        R->StartX = X, R->StartY = Y;
        return R;
    };
    // An empty stretch is not queued. After a stretch has been queued R is null, so the callers
    // make a new one at once.
    auto Queue = [this](std::unique_ptr<TPushShoveCluster>& R) {
        if (!R->Empty()) RouteQueue.push_back(std::move(R));
    };
    Coord CX = StartX, CY = StartY;
    std::unique_ptr<TPushShoveCluster> Current = NewRoute(CX, CY);
    for (TPrimitive* Original : Route) {
        if (!Original) continue;
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        switch (Original->ObjectId) {
            case eTrackObject: {
                const auto& T = static_cast<const TTrack&>(*Original);
                X1 = T.X1, Y1 = T.Y1, X2 = T.X2, Y2 = T.Y2;
                break;
            }
            case eArcObject: {
                const auto& A = static_cast<const TArc&>(*Original);
                X1 = A.XCenter, Y1 = A.YCenter;
                break;
            }
            case eViaObject: {
                const auto& V = static_cast<const TVia&>(*Original);
                X1 = V.X, Y1 = V.Y;
                break;
            }
            default: break;
        }
        const bool AtFirst = CX == X1 && CY == Y1;
        const Coord FarX = AtFirst ? X2 : X1, FarY = AtFirst ? Y2 : Y1;
        // The engine walks copies; the board pieces they stand for are no obstacles.
        RouteOriginals.insert(Original);
        TPrimitive* Piece = Keep(Original->Replicate(false));
        if (Piece->ObjectId == eViaObject) {
            // A via ends one stretch and begins the next, and both share the same copy. A route of
            // track, via, track becomes two stretches, track and via, then via and track, so the
            // via's clearance is examined in both.
            Current->Pieces.push_back(Piece);
            Queue(Current);
            Current = NewRoute(X1, Y1);
            Current->Pieces.push_back(Piece);
        } else if (Piece->Layer >= eTopLayer && Piece->Layer <= eBottomLayer) {
            Current->Pieces.push_back(Piece);
        } else {
            // A piece outside the range from top to bottom layer is not pushed for. It breaks the
            // route there, and the next stretch starts at its far end.
            Queue(Current);
            Current = NewRoute(FarX, FarY);
        }
        CX = FarX, CY = FarY;
    }
    Queue(Current);
}

void TPushShove::OrderCluster(TPushShoveCluster& Cluster) {
    // Walks the stretch from its start, carrying the point reached so far. A track from (50, 0) to
    // (0, 0) met at (0, 0) has its ends swapped and moves the walk to (50, 0). An arc keeps its
    // angles and gets a recorded direction instead, since exchanging its angles would describe the
    // rest of the circle.
    Coord CX = Cluster.StartX, CY = Cluster.StartY;
    Cluster.ArcDirections.clear();
    for (TPrimitive* P : Cluster.Pieces) {
        if (P->ObjectId == eArcObject) {
            auto& A = static_cast<TArc&>(*P);
            const TPoint S = ArcPoint(A, A.StartAngle), E = ArcPoint(A, A.EndAngle);
            if (S.X == CX && S.Y == CY) {
                Cluster.SetDirection(A, true);
                CX = E.X, CY = E.Y;
            } else if (E.X == CX && E.Y == CY) {
                Cluster.SetDirection(A, false);
                CX = S.X, CY = S.Y;
            } else {
                // The arc does not continue the walk; it is taken as walked forward, so that
                // its sides still have a direction.
                Cluster.SetDirection(A, true);
            }
        } else if (P->ObjectId == eTrackObject) {
            // Only the engine's own pieces are oriented: the route is worked on as copies.
            auto& T = static_cast<TTrack&>(*P);
            if (T.X1 != CX || T.Y1 != CY) {
                std::swap(T.X1, T.X2);
                std::swap(T.Y1, T.Y2);
            }
            CX = T.X2, CY = T.Y2;
        }
    }
}

// ---- obstacles ---------------------------------------------------------------------------------------

void TPushShove::FindObstacles(const TPushShoveCluster& Route, std::vector<TPrimitive*>& Found) {
    Found.clear();
    const Coord Grow = MaxClearance();
    for (TPrimitive* P : Route.Pieces) {
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        const LayerSet Layers = PushSearchLayers(*P);
        auto Consider = [&](TPrimitive* C) {
            // Only free tracks and arcs of another net can be pushed. Two pieces without a net
            // compare as equal and do not obstruct each other, and copper that belongs to a
            // component stays where it is.
            if (C == P || !IsTrackOrArc(*C)) return;
            if (C->GetEffectiveNet() == P->GetEffectiveNet()) return;
            if (!C->GetMoveable() || C->Component || C->GetInComponent()) return;
            if (!Layers.Contains(C->Layer)) return;
            // The search box was grown by the largest clearance, so this test with the pair's own
            // clearance decides. An obstacle close to two pieces of the stretch is listed for each
            // of them.
            if (OverlapsWithGap(*C, *P, SlamJamClearance(*C, *P))) Found.push_back(C);
        };
        auto It = TSpatialIterator::CreateWithFilter(&Board, X1 - Grow, Y1 - Grow, X2 + Grow, Y2 + Grow, Layers,
                                                     MakeObjectSet({eTrackObject, eArcObject}));
        for (TPrimitive* C = It->First(); C; C = It->Next()) {
            // Pieces already replaced are still linked to the board while the push runs, so the
            // search finds them and they have to be skipped.
            if (IsRemovedPiece(C) || IsRoutePiece(C) || Route.Contains(C)) continue;
            Consider(C);
        }
        // Copper placed by earlier steps is not on the board yet and the iterator cannot find it,
        // so it is tested separately.
        for (TPrimitive* C : AddedPieces.Pieces)
            if (!Route.Contains(C)) Consider(C);
    }
}

bool TPushShove::FindFirstCollision() {
    // Takes the pieces in route order and stops at the first with a collision point, so the
    // collision nearest the route's start is handled before later ones. Within a piece the point
    // closest to where the route enters it wins.
    Offset = DefaultOffset;
    ObstacleWidth = DefaultObstacleWidth;
    for (TPrimitive* P : CurrentRoute->Pieces) {
        Coord RX = 0, RY = 0;
        CurrentRoute->FirstPoint(*P, RX, RY);
        pushshove::TBreakPointSortedArray Points(RX, RY);
        for (TPrimitive* O : ObstaclesToPush) {
            if (O == P || !OverlapsWithGap(*O, *P, SlamJamClearance(*O, *P))) continue;
            Coord X, Y;
            double A1, A2;
            TPrimitive* const One[] = {O};
            if (FindTheFirstPointOfCollision(P, One, RX, RY, X, Y, A1, A2)) Points.Add(X, Y, A1, A2, O);
        }
        if (Points.Empty()) continue;
        const auto& First = Points.First();
        CollisionX = RoundToInt(First.X);
        CollisionY = RoundToInt(First.Y);
        TPrimitive& R = *First.Obstacle;
        ObstacleNet = R.GetEffectiveNet() ? R.GetEffectiveNet() : R.Net;
        ObstacleWidth = R.ObjectId == eTrackObject ? static_cast<TTrack&>(R).Width : static_cast<TArc&>(R).Width;
        CollectObstacleChain(R);
        const Coord RouteWidth =
            P->ObjectId == eTrackObject ? static_cast<TTrack*>(P)->Width : static_cast<TArc*>(P)->Width;
        // The offset is the distance between the centre lines at which the copper edges keep
        // exactly the clearance. With a clearance of 10, an obstacle 8 wide and a route 6 wide it
        // is 10 + 4 + 3 = 17.
        Offset = SlamJamClearance(R, *P) + ObstacleWidth / 2 + RouteWidth / 2;
        return true;
    }
    return false;
}

void TPushShove::CollectObstacleChain(TPrimitive& R) {
    // Spreads out from R over touching copper of the same net, as the net stands after the steps
    // taken so far: without the replaced pieces and with the added ones. The spread ends at pads
    // and vias, which are marked but not queued. An obstacle without a net leaves the chain empty.
    ObstacleChain = {};
    TNet* Net = R.GetEffectiveNet() ? R.GetEffectiveNet() : R.Net;
    if (!Net) return;
    struct TCandidate {
        TPrimitive* P;
        Coord X1, Y1, X2, Y2;
        bool Marked;
    };
    std::vector<TCandidate> Candidates;
    auto Add = [&](TPrimitive* P) {
        TCandidate C{P, 0, 0, 0, 0, false};
        P->GetBoundingRect(C.X1, C.Y1, C.X2, C.Y2);
        Candidates.push_back(C);
    };
    Net->ForEachChild([&](TPrimitive* C) {
        if (!IsRemovedPiece(C)) Add(C);
    });
    for (TPrimitive* C : AddedPieces.Pieces)
        if (C->Net == Net) Add(C);
    std::vector<std::size_t> Queue;
    for (std::size_t I = 0; I < Candidates.size(); ++I)
        if (Candidates[I].P == &R) {
            Candidates[I].Marked = true;
            Queue.push_back(I);
        }
    // R is not among the net's children or the added pieces in this case, so it is entered by
    // hand; the spread needs it as its starting piece.
    if (Queue.empty()) {
        Add(&R);
        Candidates.back().Marked = true;
        Queue.push_back(Candidates.size() - 1);
    }
    // The queue grows while it is read. Candidates gets no new entries from here on, so the
    // references into it stay valid.
    for (std::size_t Head = 0; Head < Queue.size(); ++Head) {
        TCandidate& Q = Candidates[Queue[Head]];
        std::vector<TPrimitive*> Stops;  // pads and vias met in this step
        std::vector<std::size_t> Met;
        for (std::size_t I = 0; I < Candidates.size(); ++I) {
            TCandidate& C = Candidates[I];
            if (C.Marked) continue;
            // A cheap test of the bounding boxes, with 100 units to spare, comes before the exact
            // overlap test.
            if (C.X2 < Q.X1 - 100 || C.X1 > Q.X2 + 100 || C.Y2 < Q.Y1 - 100 || C.Y1 > Q.Y2 + 100) continue;
            if (!OverlapsWithGap(*C.P, *Q.P, 0)) continue;
            C.Marked = true;
            if (C.P->ObjectId == ePadObject || C.P->ObjectId == eViaObject)
                Stops.push_back(C.P);
            else
                Met.push_back(I);
        }
        // Copper met at a pad or via of this step lies beyond it: it is no part of the chain
        // (tracks meeting at the pad's centre touch each other as well as the pad).
        for (std::size_t I : Met) {
            const bool AtStop = std::any_of(Stops.begin(), Stops.end(),
                                            [&](TPrimitive* S) { return OverlapsWithGap(*Candidates[I].P, *S, 0); });
            // Unmarking leaves the piece out of the chain. If a track ends on a pad where a second
            // track begins, the second touches both the first and the pad, is unmarked here, and
            // the chain stops at the pad.
            if (AtStop)
                Candidates[I].Marked = false;
            else
                Queue.push_back(I);
        }
    }
    for (const TCandidate& C : Candidates)
        if (C.Marked && IsTrackOrArc(*C.P)) ObstacleChain.Pieces.push_back(C.P);
    ObstacleChain.Deduplicate();
}

// ---- changing the chain ----------------------------------------------------------------------------

void TPushShove::SplitPieceAt(TPrimitive& Piece, Coord X, Coord Y, TPrimitive*& Half1, TPrimitive*& Half2) {
    // Both outputs stay null for a piece that is neither track nor arc. Both halves of a track run
    // towards the cut: (0, 0) to (100, 0) cut at (40, 0) gives (0, 0) to (40, 0) and (100, 0) to
    // (40, 0). An arc from 0 to 90 degrees cut at 30 gives 0 to 30 and 30 to 90.
    Half1 = Half2 = nullptr;
    if (Piece.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(Piece);
        for (int I = 0; I < 2; ++I) {
            TTrack* H = Make<TTrack>();
            H->Net = T.Net;
            H->Width = T.Width;
            H->Layer = RouteLayer;
            H->X1 = I == 0 ? T.X1 : T.X2;
            H->Y1 = I == 0 ? T.Y1 : T.Y2;
            H->X2 = X, H->Y2 = Y;
            (I == 0 ? Half1 : Half2) = H;
        }
    } else if (Piece.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(Piece);
        const double At = AngleOfPoint(X, Y, A.XCenter, A.YCenter);
        for (int I = 0; I < 2; ++I) {
            TArc* H = Make<TArc>();
            H->Net = A.Net;
            H->Width = A.Width;
            H->Layer = RouteLayer;
            H->XCenter = A.XCenter, H->YCenter = A.YCenter, H->Radius = A.Radius;
            H->StartAngle = I == 0 ? A.StartAngle : At;
            H->EndAngle = I == 0 ? At : A.EndAngle;
            H->Validate();
            (I == 0 ? Half1 : Half2) = H;
        }
    }
}

void TPushShove::Splice(TPushShoveCluster& List, TPushShoveCluster& Path, bool DryRun, Coord P1X, Coord P1Y, Coord P2X,
                        Coord P2Y) {
    // A piece the engine added earlier is simply dropped from the additions, while board copper is
    // noted for removal. A dry run changes List but neither of these records.
    auto Leaves = [&](TPrimitive* P) {
        if (DryRun) return;
        if (AddedPieces.Contains(P))
            AddedPieces.Remove(P);
        else
            AddToRemoved(P);
    };
    auto SplitAt = [&](Coord X, Coord Y) {
        TPrimitive* Holder = nullptr;
        Integer Holders = 0;
        for (TPrimitive* P : List.Pieces)
            if (PointOnPiece(*P, X, Y)) {
                Holder = P;
                ++Holders;
            }
        // With two holders the point is already a joint and needs no cut; with none it does not
        // lie on the chain.
        if (Holders != 1) return;
        TPrimitive *H1, *H2;
        SplitPieceAt(*Holder, X, Y, H1, H2);
        if (!H1) return;
        List.Remove(Holder);
        List.Pieces.push_back(H1);
        List.Pieces.push_back(H2);
        if (!DryRun) {
            AddedPieces.Pieces.push_back(H1);
            AddedPieces.Pieces.push_back(H2);
        }
        Leaves(Holder);
    };
    // Cutting at both points first leaves the part to be replaced as whole pieces. A track from 0
    // to 100 cut at 30 and 70 becomes 0 to 30, 30 to 70 and 70 to 100, and the middle one is
    // exchanged for the path.
    SplitAt(P1X, P1Y);
    SplitAt(P2X, P2Y);

    auto Holding = [&](Coord X, Coord Y, TPrimitive*& First, TPrimitive*& Last) {
        First = Last = nullptr;
        Integer Seen = 0;
        for (TPrimitive* P : List.Pieces) {
            if (!PointOnPiece(*P, X, Y)) continue;
            if (!First) First = P;
            Last = P;
            if (++Seen == 2) break;
        }
    };
    TPrimitive *A1, *A2, *B1, *B2;
    Holding(P1X, P1Y, A1, A2);
    Holding(P2X, P2Y, B1, B2);
    if (!A1 || !A2 || !B1 || !B2) return;

    std::vector<TPrimitive*> Stretch;
    bool Reached = false;
    // A piece that holds both points is the entire stretch between them, so no walk is needed. A
    // second piece is taken along only if it holds both points too.
    if (A1 == B1 || A1 == B2 || A2 == B1 || A2 == B2) {
        TPrimitive* Shared = (A1 == B1 || A1 == B2) ? A1 : A2;
        Stretch.push_back(Shared);
        TPrimitive* Other = Shared == A1 ? A2 : A1;
        if (Other != Shared && (Other == B1 || Other == B2)) Stretch.push_back(Other);
        Reached = true;
    } else {
        // Follows touching pieces from one side of the first point until one at the second point
        // is met. Pieces touching Avoid, the neighbour on the other side, are refused, so the walk
        // cannot turn back through the joint. When it gets stuck, the walk is tried again in the
        // other direction with Stretch started afresh.
        auto Walk = [&](TPrimitive* From, TPrimitive* Avoid) {
            Stretch.assign(1, From);
            for (;;) {
                TPrimitive* Next = nullptr;
                for (TPrimitive* P : List.Pieces) {
                    if (P == Avoid || std::find(Stretch.begin(), Stretch.end(), P) != Stretch.end()) continue;
                    if (!CentreLinesTouch(*P, *Stretch.back()) || CentreLinesTouch(*P, *Avoid)) continue;
                    Next = P;
                    break;
                }
                if (!Next) return false;
                Stretch.push_back(Next);
                if (Next == B1 || Next == B2) return true;
            }
        };
        Reached = Walk(A1, A2) || Walk(A2, A1);
    }
    if (!Reached) return;
    for (TPrimitive* P : Stretch) {
        List.Remove(P);
        Leaves(P);
    }
    for (TPrimitive* P : Path.Pieces) {
        List.Pieces.push_back(P);
        if (!DryRun) AddedPieces.Pieces.push_back(P);
    }
}

void TPushShove::ReplaceChain(const TPushShoveCluster& NewChain) {
    // Only the difference between the two chains is recorded, so pieces in both stay as they are.
    // If the old chain is A, B, C and the new one A, D, C, then D is added and B leaves.
    for (TPrimitive* P : NewChain.Pieces)
        if (!ObstacleChain.Contains(P)) AddedPieces.Pieces.push_back(P);
    for (TPrimitive* P : ObstacleChain.Pieces) {
        if (NewChain.Contains(P)) continue;
        if (AddedPieces.Contains(P))
            AddedPieces.Remove(P);
        else
            AddToRemoved(P);
    }
    ObstacleChain.Pieces = NewChain.Pieces;
    // The directions belonged to the old pieces and would be wrong for the new chain.
    ObstacleChain.ArcDirections.clear();
}

// ---- the router's services ---------------------------------------------------------------------

namespace {

class TPushShoveServices final : public TShoveServices {
public:
    std::unique_ptr<TPushShoveEngine> CreatePushShove(TBoard& ABoard, IPCBGraphicalViewInterface* AView) override {
        return std::make_unique<TPushShove>(ABoard, AView);
    }
    bool FindTheFirstPointOfCollision(TPrimitive& Moving, const std::vector<TPrimitive*>& Obstacles, Coord RefX,
                                      Coord RefY, Coord& X, Coord& Y, double& Angle1, double& Angle2) override {
        return trazelle::FindTheFirstPointOfCollision(&Moving, Obstacles, RefX, RefY, X, Y, Angle1, Angle2);
    }
};

// The installed services are kept by address, so this object has to live as long as the program.
TPushShoveServices Services;

}  // namespace

void InstallPushShoveUnit() { InstallShoveServices(&Services); }

void ResetPushShoveUnit() {
    // Resets only when these services are still the installed ones, so a replacement installed
    // later is left in place.
    if (&ShoveServices() == &Services) ResetShoveServices();
}

}  // namespace trazelle
