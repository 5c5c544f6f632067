// The geometric core of push-and-shove: two candidate paths beside the sub-route at the push
// distance (Side1 on the right of the direction of travel, Side2 on its left), each trimmed
// where it first meets the obstacle chain and led back onto the chain at its far end; the
// candidates that keep clear of the route and of hard obstacles are spliced into the chain, and
// when neither can be led back the obstacle is wrapped round the end of the route.
#include "MANROUTE/CornerStyles.h"
#include "MANROUTE/PushShove.h"
#include "MANROUTE/SlamJam.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

constexpr Coord Mil = 10000;

bool IsTrackOrArc(const TPrimitive& P) { return P.ObjectId == eTrackObject || P.ObjectId == eArcObject; }

// Both angles are wrapped first, so angles a whole turn apart, such as 30 and 390, compare as
// equal.
bool NearAngle(double A, double B) { return std::fabs(WrapDegreesReal(A) - WrapDegreesReal(B)) < 0.001; }

// The crossing of the lines through two tracks; false when they are parallel.
bool LinesCross(const TTrack& A, const TTrack& B, Coord& X, Coord& Y) {
    // The lines are taken as endless, so the crossing may lie beyond the ends of either track. The
    // joining code relies on this to lengthen tracks up to an outside corner.
    return IntLineIntersection(A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2, X, Y) == 1;
}

// Holds one of the two shifted lines in AssignSides until the test there tells which side of the
// route it lies on.
struct TTrackGeometry {
    Coord X1, Y1, X2, Y2;
};

}  // namespace

// The probe gets the obstacle's width and net and the route's layer, so the clearance tests treat
// it as obstacle copper. Its far end is provisional: ExtendToChain cuts it back to the chain, or
// ConnectSide moves it when the probe serves as a stub.
TTrack* TPushShove::MakeProbe(Coord X, Coord Y, Integer Dir) {
    TTrack* Probe = Make<TTrack>();
    const TRealSegment Ray = DirectionRay(X, Y, Dir);
    Probe->X1 = X, Probe->Y1 = Y;
    Probe->X2 = RoundToInt(Ray.X2), Probe->Y2 = RoundToInt(Ray.Y2);
    Probe->Width = ObstacleWidth;
    Probe->Layer = RouteLayer;
    Probe->Net = ObstacleNet;
    return Probe;
}

// Touching is judged by centre lines, not by the width of the copper. Except keeps a path from
// being matched with its own pieces, and P itself is left out by address.
std::vector<TPrimitive*> TPushShove::ChainPiecesTouching(const TPrimitive& P, const TPushShoveCluster* Except) const {
    std::vector<TPrimitive*> Found;
    for (TPrimitive* C : ObstacleChain.Pieces)
        if (C != &P && (!Except || !Except->Contains(C)) && CentreLinesTouch(*C, P)) Found.push_back(C);
    return Found;
}

// ---- building the candidates ---------------------------------------------------------------------

void TPushShove::BuildOffsetPaths() {
    // The steps depend on their order: empty pieces go first because they have no direction to
    // offset, the copies are then shifted, the gaps that the shift opens at corners are closed,
    // and via detours come last because they change the number of pieces.
    Side1 = std::make_unique<TPushShoveCluster>();
    Side2 = std::make_unique<TPushShoveCluster>();
    auto& Pieces = CurrentRoute->Pieces;
    std::erase_if(Pieces, [](TPrimitive* P) {
        if (P->ObjectId == eTrackObject) return static_cast<TTrack*>(P)->IsDegenerate();
        if (P->ObjectId == eArcObject) {
            const auto* A = static_cast<TArc*>(P);
            return A->StartAngle == A->EndAngle;
        }
        return false;
    });
    // The layer comes from the first track or arc, since a via spans several. Probes, detour
    // tracks and the connector are later placed on it.
    for (TPrimitive* P : Pieces)
        if (IsTrackOrArc(*P)) {
            RouteLayer = P->Layer;
            break;
        }
    for (TPrimitive* P : Pieces) {
        for (TPushShoveCluster* Side : {Side1.get(), Side2.get()}) {
            TPrimitive* Copy = Keep(P->Replicate(false));
            // The candidates are the obstacle's copper from the start: its own pads and vias
            // are no hard obstacles to it, the route's are.
            if (IsTrackOrArc(*Copy)) Copy->Net = ObstacleNet;
            Side->Pieces.push_back(Copy);
            bool Forward;
            // An arc's angles do not tell which way it is travelled; the cluster keeps that
            // separately, so the direction is carried over to the copy.
            if (P->ObjectId == eArcObject && CurrentRoute->IsForward(static_cast<TArc&>(*P), Forward))
                Side->SetDirection(static_cast<TArc&>(*Copy), Forward);
        }
    }
    AssignSides();
    Side1Built = JoinOffsetPath(*Side1);
    Side2Built = JoinOffsetPath(*Side2);
    if (Side1Built) AddViaDetours(*Side1);
    if (Side2Built) AddViaDetours(*Side2);
}

// Shifts each copy by the push distance and settles which shift is the right one. The test is the
// same for tracks and arcs: seen from a line on the right, the route lies at the direction of
// travel plus 90 degrees.
void TPushShove::AssignSides() {
    const auto& Pieces = CurrentRoute->Pieces;
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
        TPrimitive* P = Pieces[I];
        TPrimitive* C1 = Side1->Pieces[I];
        TPrimitive* C2 = Side2->Pieces[I];
        if (P->ObjectId == eArcObject) {
            auto& Route = static_cast<TArc&>(*P);
            auto& A1 = static_cast<TArc&>(*C1);
            auto& A2 = static_cast<TArc&>(*C2);
            // The larger radius is first tried as Side1. Whether it really is the right side
            // depends on the way the arc is travelled, which the comparison of chord midpoints
            // below decides.
            A1.Radius = Route.Radius + Offset;
            A2.Radius = Route.Radius - Offset;
            A1.Validate();
            A2.Validate();
            Coord E1X, E1Y, X1X, X1Y, ERX, ERY, XRX, XRY;
            if (!Side1->EntryExit(A1, E1X, E1Y, X1X, X1Y) || !CurrentRoute->EntryExit(Route, ERX, ERY, XRX, XRY))
                continue;
            const Coord M1X = RoundToInt((double(E1X) + X1X) / 2), M1Y = RoundToInt((double(E1Y) + X1Y) / 2);
            const Coord MRX = (ERX + XRX) / 2, MRY = (ERY + XRY) / 2;
            // For a chord travelled at 0 degrees, a copy lying below the route sees it at 90,
            // which is 0 + 90, so the copy is on the right and the radii stay. Otherwise they are
            // exchanged.
            const bool Right =
                PointDirection(M1X, M1Y, MRX, MRY) == WrapDegrees(PointDirection(E1X, E1Y, X1X, X1Y) + 90);
            if (!Right) {
                std::swap(A1.Radius, A2.Radius);
                A1.Validate();
                A2.Validate();
            }
        } else if (P->ObjectId == eTrackObject) {
            const auto& T = static_cast<const TTrack&>(*P);
            Coord OffX, OffY;
            // The offsets do not say left or right, so both lines are worked out and then sorted.
            // For a track from (0,0) to (100,0) and a distance of 10 they are 0 and -10: A lies at
            // Y = -10, B at Y = 10, and A sees the track at 90, so A becomes Side1.
            PerpendicularTrackOffset(T.X1, T.Y1, T.X2, T.Y2, Offset, OffX, OffY);
            const TTrackGeometry A{T.X1 - OffX, T.Y1 + OffY, T.X2 - OffX, T.Y2 + OffY};
            const TTrackGeometry B{T.X1 + OffX, T.Y1 - OffY, T.X2 + OffX, T.Y2 - OffY};
            const Integer Dir = TrackDirection(T);
            const bool AIsRight = PointDirection(A.X2, A.Y2, T.X2, T.Y2) == WrapDegrees(Dir + 90);
            const TTrackGeometry& R = AIsRight ? A : B;
            const TTrackGeometry& L = AIsRight ? B : A;
            auto& S1 = static_cast<TTrack&>(*C1);
            auto& S2 = static_cast<TTrack&>(*C2);
            S1.X1 = R.X1, S1.Y1 = R.Y1, S1.X2 = R.X2, S1.Y2 = R.Y2;
            S2.X1 = L.X1, S2.Y1 = L.Y1, S2.X2 = L.X2, S2.Y2 = L.Y2;
            S1.Width = S2.Width = ObstacleWidth;
        }
    }
}

// Closes the corners between neighbouring shifted pieces. False means that two neighbouring tracks
// have parallel lines and do not meet; TrySides then leaves the side out.
bool TPushShove::JoinOffsetPath(TPushShoveCluster& Side) {
    if (Side.Empty()) return true;
    if (Side.Pieces.back()->ObjectId == eTrackObject)
        MoveTrackEnd(static_cast<TTrack&>(*Side.Pieces.back()), Offset, true);
    if (Side.Pieces.size() < 2) return true;
    bool Ok = true;
    for (std::size_t I = 0; I + 1 < Side.Pieces.size(); ++I) {
        TPrimitive* Q = Side.Pieces[I];
        TPrimitive* R = Side.Pieces[I + 1];
        if (Q->ObjectId == eTrackObject && R->ObjectId == eTrackObject) {
            auto& A = static_cast<TTrack&>(*Q);
            auto& B = static_cast<TTrack&>(*R);
            // Ends already within a mil of each other are left alone. This also lets through two
            // tracks in one straight line, which have no crossing and would otherwise count as a
            // failure.
            if (std::abs(double(B.X1) - A.X2) < Mil && std::abs(double(B.Y1) - A.Y2) < Mil) continue;
            Coord X, Y;
            // An outside corner lengthens both tracks and an inside one shortens them. For a route
            // (0,0) to (100,0) to (100,100) shifted by 10 mil, the right side meets at (110,-10)
            // and the left side at (90,10).
            if (LinesCross(A, B, X, Y)) {
                A.X2 = B.X1 = X;
                A.Y2 = B.Y1 = Y;
                A.Width = B.Width = ObstacleWidth;
            } else {
                // The loop goes on after a failure, so the remaining corners are still joined.
                Ok = false;
            }
        } else if (Q->ObjectId == eTrackObject && R->ObjectId == eArcObject) {
            Coord EX, EY, XX, XY;
            // Where a track meets an arc, the arc stays as it is and the end of the track is moved
            // onto it, so the concentric offset of the arc is kept.
            if (!Side.EntryExit(static_cast<TArc&>(*R), EX, EY, XX, XY)) continue;
            auto& A = static_cast<TTrack&>(*Q);
            A.X2 = EX, A.Y2 = EY;
            A.Width = ObstacleWidth;
        } else if (Q->ObjectId == eArcObject && R->ObjectId == eTrackObject) {
            Coord EX, EY, XX, XY;
            if (!Side.EntryExit(static_cast<TArc&>(*Q), EX, EY, XX, XY)) continue;
            auto& B = static_cast<TTrack&>(*R);
            B.X1 = XX, B.Y1 = XY;
            B.Width = ObstacleWidth;
        }
    }
    return Ok;
}

// Replaces a via at either end of the path by three tracks that lead round it like half an
// octagon. They are laid out about the via for travel at 0 degrees, then turned to the direction
// of the neighbouring track. A via without a neighbouring track is left in place.
void TPushShove::AddViaDetours(TPushShoveCluster& Side) {
    for (const bool AtStart : {true, false}) {
        if (Side.Pieces.size() < 2) return;
        TPrimitive* End = AtStart ? Side.Pieces.front() : Side.Pieces.back();
        TPrimitive* Next = AtStart ? Side.Pieces[1] : Side.Pieces[Side.Pieces.size() - 2];
        if (End->ObjectId != eViaObject || Next->ObjectId != eTrackObject) continue;
        const auto& Via = static_cast<const TVia&>(*End);
        auto& T = static_cast<TTrack&>(*Next);
        const Integer C = TrackDirection(T);
        TTrack* A = Make<TTrack>();
        TTrack* B = Make<TTrack>();
        TTrack* D = Make<TTrack>();  // the third piece
        // Net, width and layer are filled in before the clearance is asked, because the clearance
        // is looked up for the via together with one of these tracks.
        for (TTrack* P : {A, B, D}) {
            P->Net = ObstacleNet;
            P->Width = ObstacleWidth;
            P->Layer = RouteLayer;
        }
        const Coord Gap = SlamJamClearance(Via, *A);
        // E is the distance from the via's centre to the detour's centre line in whole mils. With
        // a gap of 10, an obstacle width of 10 and a via of 50 it is 10 + 5 + 25 = 40.
        const Integer E = RoundToInt(double(Gap + ObstacleWidth / 2 + Via.Diameter / 2) / Mil);
        // The diagonals must stay E away from the centre as well, so they meet the axes at E times
        // the root of 2. For E = 40 that is 56.57, cut to 56 and raised by one to 57, which puts
        // the diagonals 40.3 mils away.
        const Integer F = TruncToInt(std::sqrt(2.0 * E * E));
        const Coord G = E * Mil, H = (F + 1) * Mil;
        const Coord X = Via.X, Y = Via.Y;
        // The layout below is for the left side; Side1 runs on the right, so it is mirrored about
        // the via's centre before the turn.
        const bool Mirror = &Side == Side1.get();
        auto Set = [&](TTrack* P, Coord X1, Coord Y1, Coord X2, Coord Y2) {
            if (Mirror) {
                Y1 = 2 * Y - Y1;
                Y2 = 2 * Y - Y2;
            }
            P->X1 = X1, P->Y1 = Y1, P->X2 = X2, P->Y2 = Y2;
        };
        Set(A, X - H, Y, X, Y + H);
        Set(B, X - G, Y + G, X + G, Y + G);
        Set(D, X, Y + H, X + H, Y);
        Coord CX, CY;
        // The raw lines overshoot and are cut at their crossings. With G = 40 and H = 57 the
        // detour runs (-57,0), (-17,40), (17,40), (57,0) about the via.
        if (LinesCross(*A, *B, CX, CY)) A->X2 = B->X1 = CX, A->Y2 = B->Y1 = CY;
        if (LinesCross(*B, *D, CX, CY)) B->X2 = D->X1 = CX, B->Y2 = D->Y1 = CY;
        for (TTrack* P : {A, B, D}) {
            RotatePointAbout(P->X1, P->Y1, X, Y, C);
            RotatePointAbout(P->X2, P->Y2, X, Y, C);
        }
        if (AtStart) {
            // The detour follows the direction of travel, so at the start its last piece meets the
            // track, and at the end its first piece does.
            if (LinesCross(*D, T, CX, CY)) D->X2 = T.X1 = CX, D->Y2 = T.Y1 = CY;
            Side.Pieces.erase(Side.Pieces.begin());
            Side.Pieces.insert(Side.Pieces.begin(), {A, B, D});
            // The path now begins at the detour, so the start point of the cluster has to move
            // with it.
            Side.StartX = A->X1, Side.StartY = A->Y1;
        } else {
            if (LinesCross(*A, T, CX, CY)) A->X1 = T.X2 = CX, A->Y1 = T.Y2 = CY;
            Side.Pieces.pop_back();
            Side.Pieces.insert(Side.Pieces.end(), {A, B, D});
        }
    }
}

// ---- trimming and reconnecting ---------------------------------------------------------------------

void TPushShove::TrySides() {
    // CurrentSide is set before each attempt because PathBlocked chooses by it which trial chain
    // to fill. A side that fails in TrimStart is neither done nor failed, and that keeps
    // CommitSides from wrapping the obstacle round the route.
    Side1Done = Side2Done = Side1Failed = Side2Failed = false;
    CurrentSide = Side1.get();
    if (Side1Built && TrimStart(*Side1) && ConnectSide(*Side1)) Side1Done = true;
    CurrentSide = Side2.get();
    if (Side2Built && TrimStart(*Side2) && ConnectSide(*Side2)) Side2Done = true;
}

// Walks the path from its start to the first piece that crosses the chain, starts that piece at
// the crossing and drops the pieces before it. False when no piece crosses the chain.
bool TPushShove::TrimStart(TPushShoveCluster& Side) {
    if (Side.Empty()) return false;
    for (std::size_t I = 0; I < Side.Pieces.size(); ++I) {
        TPrimitive* P = Side.Pieces[I];
        if (!IsTrackOrArc(*P)) continue;
        Coord EX, EY;
        if (!Side.FirstPoint(*P, EX, EY)) continue;
        const std::vector<TPrimitive*> Chain = ChainPiecesTouching(*P, &Side);
        Coord X, Y;
        double A1, A2;
        if (!FindTheFirstPointOfIntersection(P, Chain, EX, EY, X, Y, A1, A2)) continue;
        if (P->ObjectId == eTrackObject) {
            auto& T = static_cast<TTrack&>(*P);
            T.X1 = X, T.Y1 = Y;
        } else {
            // The search gives the span from the entry end to the crossing; the arc keeps the
            // rest, from the crossing to its exit.
            auto& A = static_cast<TArc&>(*P);
            // For an arc from 0 to 90 entered at 0 and crossed at 30, the search gives 0 and 30,
            // so the start moves to 30. Entered at 90, it gives 30 and 90, so the end moves to 30
            // and 0 to 30 remains.
            if (NearAngle(A1, A.StartAngle))
                A.StartAngle = A2;
            else if (NearAngle(A2, A.EndAngle))
                A.EndAngle = A1;
            A.Validate();
        }
        // TrimEnd needs this point to tell the crossing where the path leaves the chain from the
        // one where it returns.
        Side.StartX = X, Side.StartY = Y;
        Side.Pieces.erase(Side.Pieces.begin(), Side.Pieces.begin() + static_cast<std::ptrdiff_t>(I));
        return true;
    }
    return false;
}

// Leads the far end of the path back onto the chain, first by cutting the path where it already
// crosses, then by adding a probe at a number of turns. Direction holds the heading at the far
// end, from which the turns are counted.
bool TPushShove::ConnectSide(TPushShoveCluster& Side) {
    if (Side.Empty()) return false;
    TPrimitive* Last = Side.Pieces.back();
    if (Last->ObjectId == eTrackObject) {
        Direction = TrackDirection(*Last);
    } else if (Last->ObjectId == eArcObject) {
        auto& A = static_cast<TArc&>(*Last);
        bool Forward = true;
        Side.IsForward(A, Forward);
        // The exit angle gives the heading along an axis. Forward at 0 the arc heads for 90; at 45
        // it still takes 90, the last axis heading it passed, and not its true tangent of 135. The
        // backward table mirrors this.
        const Integer Exit = RoundToInt(Forward ? A.EndAngle : A.StartAngle);
        auto In = [Exit](std::initializer_list<Integer> L) { return std::find(L.begin(), L.end(), Exit) != L.end(); };
        if (Forward) {
            if (In({0, 45, 360}))
                Direction = 90;
            else if (In({90, 135}))
                Direction = 180;
            else if (In({180, 225}))
                Direction = 270;
            else if (In({270, 315}))
                Direction = 0;
        } else {
            if (In({0, 315, 360}))
                Direction = 270;
            else if (In({45, 90}))
                Direction = 0;
            else if (In({135, 180}))
                Direction = 90;
            else if (In({225, 270}))
                Direction = 180;
        }
        Coord EX, EY, XX, XY;
        Side.EntryExit(A, EX, EY, XX, XY);
        // The stub carries the path straight on from the arc, so the probes below start from the
        // end of a track.
        TTrack* Stub = MakeProbe(XX, XY, Direction);
        MoveTrackEnd(*Stub, -(1000 * Mil - Offset), true);
        Side.Pieces.push_back(Stub);
    }
    if (TrimEnd(Side)) return true;
    const bool First = &Side == Side1.get();
    // The turns are tried in this order: straight on, then towards the route's side by 45 and 90,
    // then away from it. Side1 lies on the right and so turns left first; Side2 is its mirror
    // image. The sixth entry serves TryExtendSingle alone.
    static constexpr Integer Turns1[6] = {0, 45, 90, -45, -90, -135};
    static constexpr Integer Turns2[6] = {0, -45, -90, 45, 90, 135};
    const Integer* Turns = First ? Turns1 : Turns2;
    for (int I = 0; I < 5; ++I)
        if (TryExtend(Side, Turns[I])) return true;
    // A single-piece side may be replaced here, yet it still counts as failed. The replacement
    // merely prepares it for the wrap in CommitSides.
    TryExtendSingle(Side, Turns[5]);
    (First ? Side1Failed : Side2Failed) = true;
    return false;
}

// Searches backwards from the far end for the last crossing with the chain and ends the path
// there. Pieces beyond it are dropped from the clone, so Side keeps its list unless the shortened
// path proves clear.
bool TPushShove::TrimEnd(TPushShoveCluster& Side) {
    TPushShoveCluster Clone = Side;
    TPrimitive* Cut = nullptr;
    std::unique_ptr<TPrimitive> Saved;
    while (!Clone.Empty() && !Cut) {
        TPrimitive* P = Clone.Pieces.back();
        Coord RX = 0, RY = 0, SX = 0, SY = 0;
        Clone.LastPoint(*P, RX, RY);
        if (P->ObjectId == eTrackObject) {
            // A track is searched from its exit, which gives the crossing nearest to it. An arc is
            // searched from its entry instead, so that the reported angles span the part to be
            // kept, from the entry to the crossing.
            SX = RX, SY = RY;
        } else {
            Clone.FirstPoint(*P, SX, SY);
        }
        pushshove::TBreakPointSortedArray Points(RX, RY);
        if (IsTrackOrArc(*P))
            for (TPrimitive* C : ObstacleChain.Pieces) {
                if (C == P || !CentreLinesTouch(*C, *P)) continue;
                Coord X, Y;
                double A1, A2;
                TPrimitive* const One[] = {C};
                if (!FindTheFirstPointOfIntersection(P, One, SX, SY, X, Y, A1, A2)) continue;
                // The crossing where TrimStart made the path leave the chain is passed over;
                // taking it as the end would shrink the path to nothing.
                if (std::abs(double(X) - Side.StartX) > 100 || std::abs(double(Y) - Side.StartY) > 100)
                    Points.Add(X, Y, A1, A2, C);
            }
        if (Points.Empty()) {
            Clone.Pieces.pop_back();
            continue;
        }
        const auto& First = Points.First();
        // The clone copies the list but shares the pieces, so shortening P also changes the piece
        // in Side. The saved copy lets a blocked path be put back.
        Saved = P->Replicate(false);
        if (P->ObjectId == eTrackObject) {
            auto& T = static_cast<TTrack&>(*P);
            T.X2 = RoundToInt(First.X), T.Y2 = RoundToInt(First.Y);
        } else {
            auto& A = static_cast<TArc&>(*P);
            A.StartAngle = First.Angle1, A.EndAngle = First.Angle2;
            A.Validate();
        }
        Cut = P;
    }
    if (!Cut) return false;
    // The clone is neither Side1 nor Side2, which is why PathBlocked goes by CurrentSide and not
    // by its argument when it picks the trial chain.
    if (PathBlocked(Clone)) {
        Saved->CopyTo(*Cut, false);
        Cut->Ownership = 0;
        return false;
    }
    Side.Pieces = Clone.Pieces;
    return true;
}

// Adds one probe from the far end at the given turn. It stays in the path when it reaches the
// chain and the whole path is clear; otherwise the path is as before.
bool TPushShove::TryExtend(TPushShoveCluster& Side, Integer Delta) {
    if (Side.Empty()) return false;
    Coord X, Y;
    if (!Side.LastPoint(*Side.Pieces.back(), X, Y)) return false;
    TTrack* Probe = MakeProbe(X, Y, WrapDegrees(Direction + Delta));
    if (!ExtendToChain(*Probe)) return false;
    Side.Pieces.push_back(Probe);
    if (PathBlocked(Side)) {
        Side.Pieces.pop_back();
        return false;
    }
    return true;
}

// Ends the probe at the nearest chain piece it crosses. The piece is changed only when a crossing
// is found.
bool TPushShove::ExtendToChain(TPrimitive& Piece) {
    if (Piece.ObjectId != eTrackObject) return false;
    auto& T = static_cast<TTrack&>(Piece);
    // The nearest crossing other than the probe's own start.
    bool Found = false;
    double Best = 0;
    Coord BX = 0, BY = 0;
    for (TPrimitive* C : ChainPiecesTouching(Piece, nullptr)) {
        Coord X, Y;
        double A1, A2;
        // The chain is searched one piece at a time, since a search over all of it would return
        // just the nearest crossing, which may be the probe's own start.
        TPrimitive* const One[] = {C};
        if (!FindTheFirstPointOfIntersection(&Piece, One, T.X1, T.Y1, X, Y, A1, A2)) continue;
        if (X == T.X1 && Y == T.Y1) continue;
        const double D = std::hypot(double(X) - T.X1, double(Y) - T.Y1);
        if (!Found || D < Best) Found = true, Best = D, BX = X, BY = Y;
    }
    if (!Found) return false;
    T.X2 = BX, T.Y2 = BY;
    return true;
}

// Turns back from the end of a one-piece side to the chain and puts this probe in the place of the
// piece. The route is not tested here; CommitSides tests the complete wrap.
void TPushShove::TryExtendSingle(TPushShoveCluster& Side, Integer Delta) {
    if (Side.Pieces.size() != 1) return;
    Coord X, Y;
    if (!Side.LastPoint(*Side.Pieces.front(), X, Y)) return;
    TTrack* Probe = MakeProbe(X, Y, WrapDegrees(Direction + Delta));
    if (!ExtendToChain(*Probe)) return;
    TPushShoveCluster Alone;
    Alone.Pieces.push_back(Probe);
    if (HitsHardObstacle(Alone)) return;
    // The probe was drawn from the path's end back to the chain. Its ends are exchanged so that it
    // runs from the chain to that end, as a side must.
    std::swap(Probe->X1, Probe->X2);
    std::swap(Probe->Y1, Probe->Y2);
    Side.Pieces.assign(1, Probe);
    Side.ArcDirections.clear();
    Side.StartX = Probe->X1, Side.StartY = Probe->Y1;
}

// ---- tests of a candidate --------------------------------------------------------------------------

bool TPushShove::PathBlocked(TPushShoveCluster& Side) {
    // Splices the path into a copy of the obstacle chain and tests the result against the route,
    // then tests the path itself against hard obstacles. The spliced copy stays behind in
    // ChainCandidate1 or ChainCandidate2, and CommitSides adopts it, so the last test made for a
    // side must be the one that accepted it.
    if (Side.Empty()) return false;
    TPushShoveCluster* Scratch = nullptr;
    if (CurrentSide == Side1.get())
        Scratch = &ChainCandidate1;
    else if (CurrentSide == Side2.get())
        Scratch = &ChainCandidate2;
    else
        return false;
    *Scratch = {};
    Scratch->Pieces = ObstacleChain.Pieces;
    Coord P1X = 0, P1Y = 0, P2X = 0, P2Y = 0;
    Side.FirstPoint(*Side.Pieces.front(), P1X, P1Y);
    Side.LastPoint(*Side.Pieces.back(), P2X, P2Y);
    Splice(*Scratch, Side, true, P1X, P1Y, P2X, P2Y);
    // The whole trial chain is tested and not just the new path, because the parts of the chain
    // that the splice keeps may also be too close to the route.
    for (TPrimitive* S : Scratch->Pieces)
        for (TPrimitive* R : CurrentRoute->Pieces)
            if (OverlapsWithGap(*S, *R, SlamJamClearance(*S, *R))) return true;
    return HitsHardObstacle(Side);
}

bool TPushShove::HitsHardObstacle(const TPushShoveCluster& Cluster) {
    // The search box grows by the largest clearance, so obstacles whose own clearance reaches the
    // piece are found; the exact gap is tested for each pair.
    const Coord Grow = MaxClearance();
    const ObjectSet Kinds = MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject});
    for (TPrimitive* P : Cluster.Pieces) {
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        const LayerSet Layers = PushSearchLayers(*P);
        auto It = TSpatialIterator::CreateWithFilter(&Board, X1 - Grow, Y1 - Grow, X2 + Grow, Y2 + Grow, Layers, Kinds);
        for (TPrimitive* C = It->First(); C; C = It->Next()) {
            if (IsRemovedPiece(C) || C->GetEffectiveNet() == P->Net) continue;
            // Tracks and arcs that can be moved do not block the path. Locked ones do, as do pads,
            // vias, texts and fills of another net.
            if (IsTrackOrArc(*C) && C->GetMoveable()) continue;
            if (!Layers.Contains(C->Layer)) continue;
            if (OverlapsWithGap(*C, *P, SlamJamClearance(*C, *P))) return true;
        }
    }
    return false;
}

bool TPushShove::PointOnChain(Coord X, Coord Y) const {
    // A point counts as on the chain within 2 mil of it, and an arc is measured along the chord
    // between its ends.
    constexpr double Near = 2 * Mil;
    for (const TPrimitive* C : ObstacleChain.Pieces) {
        if (C->ObjectId == eTrackObject) {
            const auto& T = static_cast<const TTrack&>(*C);
            if (PointToSegmentDistance(X, Y, T.X1, T.Y1, T.X2, T.Y2) < Near) return true;
        } else if (C->ObjectId == eArcObject) {
            const auto& A = static_cast<const TArc&>(*C);
            const TPoint S = A.PointAtAngle(A.StartAngle), E = A.PointAtAngle(A.EndAngle);
            if (PointToSegmentDistance(X, Y, S.X, S.Y, E.X, E.Y) < Near) return true;
        }
    }
    return false;
}

// Puts the sides that succeeded into the obstacle chain and queues them in RouteQueue. When both
// have failed it tries the wrap round the end of the route. False means that the chain was left as
// it was.
bool TPushShove::CommitSides() {
    auto Adopt = [this](TPushShoveCluster& Side) {
        for (TPrimitive* P : Side.Pieces)
            if (IsTrackOrArc(*P)) {
                P->Net = ObstacleNet;
                P->Board = &Board;
            }
    };
    if (Side1Done) {
        Adopt(*Side1);
        ReplaceChain(ChainCandidate1);
    }
    if (Side2Done) {
        // Side2 was tried against the chain as it stood before Side1 went in. If Side1 has
        // replaced the copper that Side2 joins, its ends are off the chain and it is dropped.
        if (Side1Done) {
            Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
            Side2->FirstPoint(*Side2->Pieces.front(), X1, Y1);
            Side2->LastPoint(*Side2->Pieces.back(), X2, Y2);
            if (!PointOnChain(X1, Y1) || !PointOnChain(X2, Y2)) Side2Done = false;
        }
        if (Side2Done) {
            Adopt(*Side2);
            ReplaceChain(ChainCandidate2);
        }
    }
    if (Side1Done || Side2Done) {
        if (Side1Done) {
            RouteQueue.push_back(std::move(Side1));
            // The queue takes over the cluster, so an empty one takes its place and the pointer
            // stays usable.
            Side1 = std::make_unique<TPushShoveCluster>();
        }
        if (Side2Done) {
            RouteQueue.push_back(std::move(Side2));
            Side2 = std::make_unique<TPushShoveCluster>();
        }
        return true;
    }
    if (!Side1Failed || !Side2Failed || Side1->Empty() || Side2->Empty()) return false;
    // Neither side leads back onto the chain: the obstacle goes round the end of the route.
    auto AllTracks = [](const TPushShoveCluster& S) {
        return std::all_of(S.Pieces.begin(), S.Pieces.end(),
                           [](const TPrimitive* P) { return P->ObjectId == eTrackObject; });
    };
    // Side2 is reversed below by exchanging track ends, which would not turn an arc round.
    if (!AllTracks(*Side1) || !AllTracks(*Side2)) return false;
    Coord P1X = 0, P1Y = 0;
    Side1->FirstPoint(*Side1->Pieces.front(), P1X, P1Y);
    const auto& First2 = static_cast<const TTrack&>(*Side2->Pieces.front());
    // Both joining points are read before the reversal, after which the first track of Side2
    // starts at its far end.
    const Coord P2X = First2.X1, P2Y = First2.Y1;
    for (TPrimitive* P : Side2->Pieces) {
        auto& T = static_cast<TTrack&>(*P);
        std::swap(T.X1, T.X2);
        std::swap(T.Y1, T.Y2);
    }
    const auto& Last1 = static_cast<const TTrack&>(*Side1->Pieces.back());
    const auto& Last2 = static_cast<const TTrack&>(*Side2->Pieces.back());
    TTrack* Connector = Make<TTrack>();
    Connector->X1 = Last1.X2, Connector->Y1 = Last1.Y2;
    // After the exchange, X1 and Y1 of the last track are the far end of Side2, so the connector
    // joins the two far ends. Sides from (0,-10) to (110,-10) and from (0,10) to (110,10) become
    // one path through (110,-10) and (110,10) back to (0,10).
    Connector->X2 = Last2.X1, Connector->Y2 = Last2.Y1;
    Connector->Width = Last1.Width;
    Connector->Net = ObstacleNet;
    Connector->Layer = RouteLayer;
    Side1->Pieces.push_back(Connector);
    for (auto It = Side2->Pieces.rbegin(); It != Side2->Pieces.rend(); ++It) Side1->Pieces.push_back(*It);
    // TrySides leaves CurrentSide at Side2, so it is set back to make the test use the trial chain
    // of Side1.
    CurrentSide = Side1.get();
    if (PathBlocked(*Side1)) return false;
    Adopt(*Side1);
    Splice(ObstacleChain, *Side1, false, P1X, P1Y, P2X, P2Y);
    RouteQueue.push_back(std::move(Side1));
    Side1 = std::make_unique<TPushShoveCluster>();
    return true;
}

}  // namespace trazelle
