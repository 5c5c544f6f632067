// Net cleaning: duplicated copper of a net is removed, overlapping or end-to-end collinear
// tracks of one width are merged, and tracks and arcs are split wherever other copper of the
// net joins them between their ends, so that routes can be followed primitive by primitive.
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "services/server/StatusBarServices.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

// ---- duplicates -------------------------------------------------------------------------------

enum class TVerdict { None, DeleteP, DeleteQ, QChanged };

// Two vias count as duplicates only with the same centre and layer span. The one with the smaller
// diameter goes; at equal diameters it is P, so exactly one of the pair stays.
TVerdict CompareVias(const TVia& P, const TVia& Q) {
    if (P.StartLayer != Q.StartLayer || P.EndLayer != Q.EndLayer || P.X != Q.X || P.Y != Q.Y) return TVerdict::None;
    return Q.Diameter < P.Diameter ? TVerdict::DeleteQ : TVerdict::DeleteP;
}

// Centre, radius and both angles must match exactly. Arcs that merely overlap on one circle are
// left as they are, unlike collinear tracks, which merge.
TVerdict CompareArcs(const TArc& P, const TArc& Q) {
    if (P.Layer != Q.Layer || P.XCenter != Q.XCenter || P.YCenter != Q.YCenter || P.Radius != Q.Radius ||
        P.StartAngle != Q.StartAngle || P.EndAngle != Q.EndAngle)
        return TVerdict::None;
    return P.Width > Q.Width ? TVerdict::DeleteP : TVerdict::DeleteQ;
}

// Fills must agree in layer, corners and rotation, so either one could go. P is given up and Q
// stays in play for the later candidates.
TVerdict CompareFills(const TFill& P, const TFill& Q) {
    if (P.Layer != Q.Layer || P.X1 != Q.X1 || P.Y1 != Q.Y1 || P.X2 != Q.X2 || P.Y2 != Q.Y2 || P.Rotation != Q.Rotation)
        return TVerdict::None;
    return TVerdict::DeleteP;
}

// The direction class of a track and the line it lies on; false for other directions.
enum class TRun { Vertical, Horizontal, Rising, Falling };
bool RunOf(const TTrack& T, TRun& Run, std::int64_t& Line) {
    const std::int64_t DX = std::int64_t{T.X2} - T.X1, DY = std::int64_t{T.Y2} - T.Y1;
    if (DX == 0) {
        Run = TRun::Vertical, Line = T.X1;
    } else if (DY == 0) {
        Run = TRun::Horizontal, Line = T.Y1;
    } else if (DX == DY) {
        Run = TRun::Rising, Line = std::int64_t{T.Y1} - T.X1;
    } else if (DX == -DY) {
        Run = TRun::Falling, Line = std::int64_t{T.Y1} + T.X1;
    } else {
        return false;
    }
    return true;
}

// Decides on one pair and may write to Q: on QChanged, Q has been stretched over P and the caller
// must give P up. In the other verdicts neither track is altered.
TVerdict CompareTracks(const TTrack& P, TTrack& Q) {
    if (P.Layer != Q.Layer) return TVerdict::None;
    if (P.X1 == Q.X1 && P.Y1 == Q.Y1 && P.X2 == Q.X2 && P.Y2 == Q.Y2)
        return P.Width > Q.Width ? TVerdict::DeleteP : TVerdict::DeleteQ;
    // A merged track has a single width, so from here on only tracks of equal width are
    // considered.
    if (P.Width != Q.Width) return TVerdict::None;
    TRun RP, RQ;
    std::int64_t LP, LQ;
    if (!RunOf(P, RP, LP) || !RunOf(Q, RQ, LQ) || RP != RQ || LP != LQ) return TVerdict::None;
    // Positions along the run: Y for vertical tracks, X otherwise (end points are ordered).
    const bool AlongY = RP == TRun::Vertical;
    const Coord PS = AlongY ? P.Y1 : P.X1, PE = AlongY ? P.Y2 : P.X2;
    const Coord QS = AlongY ? Q.Y1 : Q.X1, QE = AlongY ? Q.Y2 : Q.X2;
    // Containment is settled before overlap, so the cases below know that each track reaches past
    // the other on one side. With P from 0 to 100 and Q from 20 to 60, Q goes.
    if (PS <= QS && QE <= PE) return TVerdict::DeleteQ;
    if (QS <= PS && PE <= QE) return TVerdict::DeleteP;
    // Touching ends count as overlapping. The merged track takes the whole end point of the
    // other one, so diagonal runs merge as straight ones do.
    if (PS <= QS && QS <= PE) {
        // With P from 0 to 100 and Q from 60 to 150, Q's start moves to 0. Q then covers 0 to 150
        // and its start is still the lower end.
        Q.X1 = P.X1, Q.Y1 = P.Y1;
        return TVerdict::QChanged;
    }
    if (QS <= PS && PS <= QE) {
        Q.X2 = P.X2, Q.Y2 = P.Y2;
        return TVerdict::QChanged;
    }
    return TVerdict::None;
}

// A track's end points change only through this, so that a begin-modify event precedes it.
bool WouldChangeTrack(const TTrack& P, const TTrack& Q) {
    // CompareTracks writes to its second argument, so the dry run works on a stand-alone track. It
    // carries just the fields CompareTracks reads; a further field read there has to be copied
    // here too.
    TTrack Probe;
    Probe.Layer = Q.Layer;
    Probe.X1 = Q.X1, Probe.Y1 = Q.Y1, Probe.X2 = Q.X2, Probe.Y2 = Q.Y2, Probe.Width = Q.Width;
    return CompareTracks(P, Probe) == TVerdict::QChanged;
}

}  // namespace

// Works in stages: gather the candidates, compare them in pairs while only marking the losers,
// then remove the losers and report the tracks that grew. Removal waits until the pairs are done
// because the comparisons still hold pointers to all candidates.
void TNetAnalyzer::RemoveDuplicates() {
    if (UndoRedoInProgress || !Net || !Net->Board) return;
    TBoard& Board = *Net->Board;
    std::vector<TPrimitive*> Candidates;
    std::vector<TPrimitive*> Children;
    Net->ForEachChild([&](TPrimitive* C) {
        if (IsAnalyzedKind(C->ObjectId)) Children.push_back(C);
    });
    for (TPrimitive* C : Children) {
        C->Validate();
        // Pieces of a polygon or component are neither deleted nor merged with the net's loose
        // copper.
        if (C->GetInPolygon() || C->GetInComponent()) continue;
        if (IsSignalLayer(C->Layer) || C->Layer == eMultiLayer) Candidates.push_back(C);
    }
    std::vector<bool> Deleted(Candidates.size(), false);
    std::vector<TPrimitive*> Changed;
    for (std::size_t I = 0; I < Candidates.size(); ++I) {
        TPrimitive* P = Candidates[I];
        const TObjectId Id = P->ObjectId;
        if (Id != eArcObject && Id != eViaObject && Id != eTrackObject && Id != eFillObject) continue;
        // Each pair is met once, and a merge always grows the later track, so one pass joins a
        // chain in any order. Take tracks 0 to 50, 100 to 150 and 50 to 100: the first grows the
        // third to 0 to 100, then the second grows it to 0 to 150. The loop ends as soon as P is
        // given up.
        for (std::size_t J = I + 1; J < Candidates.size() && !Deleted[I]; ++J) {
            TPrimitive* Q = Candidates[J];
            // A candidate already given up takes no further part: the one that covers it does.
            // A keepout and copper are never duplicates of each other, nor merged into one.
            if (Deleted[J] || Q->ObjectId != Id || Q->GetKeepout() != P->GetKeepout()) continue;
            TVerdict V = TVerdict::None;
            switch (Id) {
                case eViaObject: V = CompareVias(static_cast<TVia&>(*P), static_cast<TVia&>(*Q)); break;
                case eArcObject: V = CompareArcs(static_cast<TArc&>(*P), static_cast<TArc&>(*Q)); break;
                case eFillObject: V = CompareFills(static_cast<TFill&>(*P), static_cast<TFill&>(*Q)); break;
                default: {
                    auto& PT = static_cast<TTrack&>(*P);
                    auto& QT = static_cast<TTrack&>(*Q);
                    if (!EditWithoutEvents && WouldChangeTrack(PT, QT))
                        DispatchPCBEvent(Q, nullptr, TPCBEventCode::BeginModify, nullptr);
                    V = CompareTracks(PT, QT);
                    break;
                }
            }
            switch (V) {
                case TVerdict::DeleteP: Deleted[I] = true; break;
                case TVerdict::DeleteQ: Deleted[J] = true; break;
                case TVerdict::QChanged:
                    Deleted[I] = true;
                    // One track may grow over several others, as in such a chain, but is listed
                    // once.
                    if (std::find(Changed.begin(), Changed.end(), Q) == Changed.end()) Changed.push_back(Q);
                    break;
                case TVerdict::None: break;
            }
        }
    }
    for (std::size_t I = 0; I < Candidates.size(); ++I) {
        if (!Deleted[I]) continue;
        TPrimitive* P = Candidates[I];
        if (!P->GetInBoard() || P->Board != &Board) continue;
        Board.RemovePrimitive(P);
        // The net's children held P by plain pointer until here; this hands its ownership on, so P
        // must not be used afterwards.
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    for (TPrimitive* Q : Changed) {
        if (!Q->GetInBoard()) continue;
        // A grown track covers a new area. With events off the board is asked to reindex it
        // directly; otherwise the end-modify event follows the begin-modify sent before the
        // change.
        if (EditWithoutEvents)
            Board.ReindexAfterLayerChange(Q);
        else
            DispatchPCBEvent(Q, nullptr, TPCBEventCode::EndModify, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting at junctions.

namespace {

// Up to 1000 entries per track or arc, its own start and end included.
constexpr std::size_t JunctionCapacity = 1000;

bool IsTrackOrArc(const TPrimitive* P) { return P->ObjectId == eTrackObject || P->ObjectId == eArcObject; }

// The end points are derived from centre, radius and angles, so they are computed last, once those
// are set.
TRealArc RealArcOf(const TArc& A) {
    TRealArc R;
    R.CX = A.XCenter, R.CY = A.YCenter, R.R = A.Radius;
    R.StartAngle = A.StartAngle, R.EndAngle = A.EndAngle;
    ComputeArcEndPoints(R);
    return R;
}

TRealSegment SegmentOf(const TTrack& T) { return {double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)}; }

// A Start above End means the span runs through 0 degrees. For 350 to 20, the angle 5 is inside
// because it is at most 20, while 100 meets neither condition.
bool InSpan(double Start, double End, double A) {
    if (A == Start || A == End) return true;
    return Start <= End ? (A >= Start && A <= End) : (A >= Start || A <= End);
}

// An angle outside the arc's span moves to the nearer of its two ends.
double PullOntoArc(const TArc& Arc, double A) {
    // InSpan compares plain numbers, so the angle is first brought into one turn.
    NormalizeAngle(A);
    if (InSpan(Arc.StartAngle, Arc.EndAngle, A)) return A;
    return std::fabs(A - Arc.EndAngle) >= std::fabs(A - Arc.StartAngle) ? Arc.StartAngle : Arc.EndAngle;
}

// A junction on an end gives only a piece that is dropped and a copy of the whole primitive,
// so junctions within the dropped-piece distance of an end are not taken.
constexpr double EndTolerance = 5;
// In degrees, whereas EndTolerance is in coordinate units. SplitAtJunctions drops short pieces by
// the same two limits, written there as 5 and 0.01, so the values have to change together.
constexpr double AngleTolerance = 0.01;

// The places where one track or arc is to be cut; Points serves tracks and Angles serves arcs.
// SplitAtJunctions reuses one object, seeds the list with the primitive's own start and appends
// its end last, so a size above 1 before that means a real junction was found.
struct TJunctions {
    std::vector<TRealPoint> Points;
    std::vector<double> Angles;
    TRealPoint Start, End;
    double StartAngle = 0, EndAngle = 0;
    // A is rounded as the piece's ends will be. For an end at (100,0), a point at (95.4,3) rounds
    // to 95 and is near; one at (94.4,3) rounds to 94, six away, and is not.
    static bool Near(const TRealPoint& A, const TRealPoint& B) {
        return std::fabs(std::round(A.X) - B.X) <= EndTolerance && std::fabs(std::round(A.Y) - B.Y) <= EndTolerance;
    }
    void AddPoint(const TRealPoint& P) {
        if (Near(P, Start) || Near(P, End)) return;
        // One place stays free for the end point: the list stops at 999 entries and the end makes
        // 1000. Junctions beyond that are not recorded.
        if (Points.size() < JunctionCapacity - 1) Points.push_back(P);
    }
    // The remainder brings a difference into -180 to 180, so 359.995 against 0 gives -0.005 and
    // counts as near.
    void AddAngle(double A) {
        // 0 and 360 degrees are one direction.
        const auto Near = [A](double B) { return std::fabs(std::remainder(A - B, 360.0)) <= AngleTolerance; };
        if (Near(StartAngle) || Near(EndAngle)) return;
        if (Angles.size() < JunctionCapacity - 1) Angles.push_back(A);
    }
};

bool ShareEndPoint(const TTrack& A, const TTrack& B) {
    const auto Same = [](Coord X1, Coord Y1, Coord X2, Coord Y2) { return X1 == X2 && Y1 == Y2; };
    return Same(A.X1, A.Y1, B.X1, B.Y1) || Same(A.X1, A.Y1, B.X2, B.Y2) || Same(A.X2, A.Y2, B.X1, B.Y1) ||
           Same(A.X2, A.Y2, B.X2, B.Y2);
}

// Records where R meets P, for cutting P only; R is cut in its own turn of the walk. The caller
// has already found that the two touch. A teardrop on either side gives no junction.
void AddJunctions(const TPrimitive& P, const TPrimitive& R, TJunctions& J) {
    if (P.GetTearDrop() || R.GetTearDrop()) return;
    TRealPoint A, B;
    if (P.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(P);
        if (R.ObjectId == eTrackObject) {
            const auto& O = static_cast<const TTrack&>(R);
            Coord X, Y;
            // Tracks that meet at a common end point already join end to end and need no cut.
            if (!ShareEndPoint(T, O) && IntSegmentsIntersect(T.X1, T.Y1, T.X2, T.Y2, O.X1, O.Y1, O.X2, O.Y2, X, Y))
                J.AddPoint({double(X), double(Y)});
        } else if (R.ObjectId == eArcObject) {
            const Integer N = ArcSegmentIntersection(RealArcOf(static_cast<const TArc&>(R)), SegmentOf(T), A, B);
            if (N >= 1) J.AddPoint(A);
            if (N >= 2) J.AddPoint(B);
        } else if (R.ObjectId == ePadObject || R.ObjectId == eViaObject) {
            // The foot of the perpendicular from the centre, when the centre lies on the track.
            const double CX = R.GetX(), CY = R.GetY();
            const double L = RealDistance(T.X1, T.Y1, T.X2, T.Y2);
            const double D = RealDistance(T.X1, T.Y1, CX, CY);
            const double Angle = AngleOfPoint(CX, CY, T.X1, T.Y1) - AngleOfPoint(T.X2, T.Y2, T.X1, T.Y1);
            // The centre is projected onto the track from its start. For a track from (0,0) to
            // (100,0) and a via at (40,0), D is 40 and the angle 0, so Along is 40 and the cut
            // falls at (40,0). A centre behind the start gives a negative Along, which passes the
            // length check and is left to the distance check.
            const double Along = D * CosDeg(Angle);
            if (Along > L || PointToSegmentDistance(CX, CY, T.X1, T.Y1, T.X2, T.Y2) >= GeometryTolerance) return;
            J.AddPoint(PointOnCircleAtAngle(T.X1, T.Y1, AngleOfPoint(T.X2, T.Y2, T.X1, T.Y1), Along));
        }
    } else if (P.ObjectId == eArcObject) {
        const auto& Arc = static_cast<const TArc&>(P);
        // Only tracks and arcs cut an arc; for other kinds N stays 0 and nothing is added.
        Integer N = 0;
        if (R.ObjectId == eTrackObject) {
            N = ArcSegmentIntersection(RealArcOf(Arc), SegmentOf(static_cast<const TTrack&>(R)), A, B);
        } else if (R.ObjectId == eArcObject) {
            TRealArc RA = RealArcOf(Arc), RB = RealArcOf(static_cast<const TArc&>(R));
            N = ArcArcIntersection(RA, RB, ArcBoundingRect(RA), ArcBoundingRect(RB), A, B);
        }
        if (N >= 1) J.AddAngle(PullOntoArc(Arc, AngleOfPoint(A.X, A.Y, Arc.XCenter, Arc.YCenter)));
        if (N >= 2) J.AddAngle(PullOntoArc(Arc, AngleOfPoint(B.X, B.Y, Arc.XCenter, Arc.YCenter)));
    }
}

bool CarriesSelection(const TPrimitive& P) { return P.GetSelected() || P.TestAttributes(SelectCarryMark); }

}  // namespace

// Runs in three stages: cut every track and arc into detached pieces, remove the originals, then
// add the pieces. The net's children stay unchanged during the search, so each junction is found
// between original primitives.
void TNetAnalyzer::SplitAtJunctions() {
    if (UndoRedoInProgress || !Net || !Net->Board) return;
    TBoard& Board = *Net->Board;
    std::vector<TPrimitive*> Walk;
    Net->ForEachChild([&](TPrimitive* C) {
        if (IsAnalyzedKind(C->ObjectId) && !C->GetInPolygon()) Walk.push_back(C);
    });
    std::vector<TPrimitive*> Removal;
    std::vector<std::unique_ptr<TPrimitive>> Pieces;
    TJunctions J;
    // Pieces owns the copy. The returned pointer stays good when the vector grows, since only the
    // owning pointers move.
    const auto MakePiece = [&](const TPrimitive& From) {
        std::unique_ptr<TPrimitive> Piece = From.Replicate(false);
        Piece->ClearAttributes(AnalysisMark);
        Piece->PutAttributes(SelectCarryMark, CarriesSelection(From));
        Pieces.push_back(std::move(Piece));
        return Pieces.back().get();
    };
    for (TPrimitive* P : Walk) {
        // In this method the mark means that pieces replace the primitive, so one left from
        // earlier work must not survive.
        P->ClearAttributes(AnalysisMark);
        if (!IsTrackOrArc(P)) continue;
        J.Points.clear();
        J.Angles.clear();
        const bool IsTrack = P->ObjectId == eTrackObject;
        if (IsTrack) {
            const auto& T = static_cast<const TTrack&>(*P);
            J.Start = {double(T.X1), double(T.Y1)};
            J.End = {double(T.X2), double(T.Y2)};
            J.Points.push_back(J.Start);
        } else {
            const auto& Arc = static_cast<const TArc&>(*P);
            J.StartAngle = NormalizedAngle(Arc.StartAngle);
            J.EndAngle = NormalizedAngle(Arc.EndAngle);
            J.Angles.push_back(Arc.StartAngle);
        }
        Coord X1, Y1, X2, Y2;
        // The bounding box only narrows the search; PrimitivesTouch then makes the exact test.
        P->GetBoundingRect(X1, Y1, X2, Y2);
        VisitInArea(*Net->GetChildren(), X1, Y1, X2, Y2, [&](TContainedObject* O) {
            auto* R = static_cast<TPrimitive*>(O);
            if (R != P && IsAnalyzedKind(R->ObjectId) && !R->GetInPolygon() && PrimitivesTouch(*P, *R))
                AddJunctions(*P, *R, J);
            return false;
        });
        if (IsTrack && J.Points.size() > 1) {
            const auto& T = static_cast<const TTrack&>(*P);
            J.Points.push_back({double(T.X2), double(T.Y2)});
            // Sorting follows the longer axis, since on a horizontal track every Y is equal and
            // would give no order. A track from (0,0) to (100,0) with junctions found at 70 and
            // then 30 sorts to 0, 30, 70, 100 and yields three pieces.
            const bool ByX = std::abs(std::int64_t{T.Y2} - T.Y1) < std::abs(std::int64_t{T.X2} - T.X1);
            std::stable_sort(J.Points.begin(), J.Points.end(),
                             [ByX](const TRealPoint& A, const TRealPoint& B) { return ByX ? A.X < B.X : A.Y < B.Y; });
            for (std::size_t I = 0; I + 1 < J.Points.size(); ++I) {
                const Coord AX = RoundToInt(J.Points[I].X), AY = RoundToInt(J.Points[I].Y);
                const Coord BX = RoundToInt(J.Points[I + 1].X), BY = RoundToInt(J.Points[I + 1].Y);
                // Neighbours may meet the track at nearly the same place: points 30 and 33 on a
                // horizontal track give no piece between them.
                if (std::abs(std::int64_t{BX} - AX) <= 5 && std::abs(std::int64_t{BY} - AY) <= 5) continue;
                auto* Piece = static_cast<TTrack*>(MakePiece(*P));
                Piece->X1 = AX, Piece->Y1 = AY, Piece->X2 = BX, Piece->Y2 = BY;
            }
            P->SetAttributes(AnalysisMark);
        } else if (!IsTrack && J.Angles.size() > 1) {
            const auto& Arc = static_cast<const TArc&>(*P);
            J.Angles.push_back(Arc.EndAngle);
            for (double& A : J.Angles) NormalizeAngle(A);
            // Three entries are start, one junction and end, already in order; sorting matters
            // from two junctions on.
            if (J.Angles.size() >= 4) {
                const double Start = J.Angles.front();
                // Orders the junctions as met going round from the start, with the first and last
                // entries held in place. For an arc from 300 to 100 with junctions at 20, 350 and
                // 50, the order becomes 300, 350, 20, 50, 100. A plain sort would put the 20
                // before the 350.
                std::stable_sort(J.Angles.begin() + 1, J.Angles.end() - 1, [Start](double A, double B) {
                    const bool AUp = A >= Start, BUp = B >= Start;
                    if (AUp != BUp) return AUp;
                    return A < B;
                });
            }
            for (std::size_t I = 0; I + 1 < J.Angles.size(); ++I) {
                if (std::fabs(J.Angles[I + 1] - J.Angles[I]) <= 0.01) continue;
                auto* Piece = static_cast<TArc*>(MakePiece(*P));
                Piece->StartAngle = J.Angles[I];
                Piece->EndAngle = J.Angles[I + 1];
            }
            P->SetAttributes(AnalysisMark);
        }
        if (P->TestAttributes(AnalysisMark)) Removal.push_back(P);
    }
    for (TPrimitive* P : Removal) {
        if (!P->GetInBoard() || P->Board != &Board) continue;
        Board.RemovePrimitive(P);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    for (std::unique_ptr<TPrimitive>& Piece : Pieces) {
        Piece->Net = Net;
        // The piece names its net but is not yet among the net's children, so the flag is cleared
        // before the board receives it.
        Piece->SetInNet(false);
        Board.AddPrimitive(Piece.get());
        if (!Piece->GetInBoard()) continue;  // a piece the board refused dies here
        // Ownership is released only once the board holds the piece; NewPrimitives keeps a plain
        // pointer.
        TPrimitive* Added = Piece.release();
        NewPrimitives.push_back(Added);
        // The carry mark turns into a real selection only now that the piece is on the board.
        if (Added->TestAttributes(SelectCarryMark)) Added->SetSelected(true);
    }
    TContainer& Children = *Net->GetChildren();
    // Checked once after all removals and additions, not after each.
    if (Children.NeedsRebuild()) Children.Rebuild();
}

// ---------------------------------------------------------------------------------------------
// Entry points.

void CleanNet(TNet& Net) {
    ShowStatusText2("Cleaning " + Net.GetName() + "...");
    {
        TNetAnalyzer Analyzer(&Net);
        // Must be set before Analyze, which otherwise runs without the cleaning steps. The inner
        // block ends the analyser's life, and with it its graph nodes, before the status text is
        // cleared.
        Analyzer.PathMode = true;
        Analyzer.Analyze();
    }
    ShowStatusText2("");
}

void CleanAllNets(TBoard& Board) {
    // The nets are listed first because cleaning removes and adds board primitives, which should
    // not happen inside the board's own walk.
    std::vector<TNet*> Nets;
    Board.ForEachNet([&](TPrimitive* N) { Nets.push_back(static_cast<TNet*>(N)); });
    for (TNet* N : Nets) CleanNet(*N);
}

}  // namespace trazelle
