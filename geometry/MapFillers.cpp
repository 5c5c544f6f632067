/*
 * Turns tracks and arcs, with the closed outline of an area, into a graph of edges, walks that
 * graph into cycles and makes polygon outlines of the cycles. A filler's FillMap runs Slice, which
 * gathers the pieces, and then SliceAll, which cuts a piece against its neighbours between
 * StartCut and FinishCut; FinishCut adds the parts that AcceptPiece lets through to the map. The
 * outline filler reuses this cutting on the outlines of objects, grouped in clusters, and refuses
 * parts that another cluster contains. BreakPoints, CutAngles and the two template primitives are
 * shared scratch state, so one piece must be finished before the next is started. The cycler then
 * needs the completed map, and the converter the cycler's cycles.
 */
#include "geometry/MapFillers.h"

#include "geometry/TrackArcIntersect.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Accessors.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace trazelle {

namespace {

// In degrees: the least sweep that counts as an arc, and the slack within which a crossing still
// belongs to the end of a piece.
constexpr double AngleEpsilon = 0.001;
// Sub-arcs shorter than this become straight edges.
constexpr Integer MinArcEdgeLength = 200000;
// The converter keeps an arc segment only for chords at least this long.
constexpr double MinArcChord = 20000;
constexpr Coord ConvertTolerance = 20;
// The gap used when there is no area object, or when it is neither a board, a board outline nor a
// polygon.
constexpr Coord DefaultAreaGap = 100000;

// Null in gives null out, as does another kind of object, so callers test the result instead of
// the kind.
TArc* AsArc(TPrimitive* P) { return P && P->ObjectId == eArcObject ? static_cast<TArc*>(P) : nullptr; }
TTrack* AsTrack(TPrimitive* P) { return P && P->ObjectId == eTrackObject ? static_cast<TTrack*>(P) : nullptr; }

// A NaN compares false with everything, so it would slip through the range tests below and break
// the ordering that the sort of the cut angles relies on.
void CheckFinite(double A) {
    if (!std::isfinite(A)) throw EMapFillerError("Arc angle is not a finite number");
}

// Copies records 0 .. Count of an area outline, checked.
void CopyAreaOutline(std::span<const TPolySegment> Source, Integer Count, TPolyOutline& Dest) {
    // Reset first, so that a count of zero leaves an empty outline and not the previous one.
    Dest = TPolyOutline{};
    if (Count == 0) return;
    // An outline of Count segments needs Count + 1 records, since a segment ends where the next
    // record starts: a square has Count 4 and takes records 0 to 4. Count is tested for being
    // negative before it is cast to an unsigned size.
    if (Count < 0 || Count > MaxOutlineVertices || static_cast<std::size_t>(Count) + 1 > Source.size())
        throw EMapFillerError("Area outline count does not fit its records");
    for (Integer I = 0; I <= Count; ++I) {
        const TPolySegment& S = Source[static_cast<std::size_t>(I)];
        if (S.Kind == PolySegmentArc) {
            CheckFinite(S.StartAngle);
            CheckFinite(S.EndAngle);
        }
        Dest.Segments[static_cast<std::size_t>(I)] = S;
    }
    Dest.Count = Count;
}

// Every object on the board's lists, once.
template <class F>
void ForEachBoardObject(TBoard& B, F&& Proc) {
    // Next is read after Proc returns, so Proc must neither free the object nor take it off its
    // list.
    auto Walk = [&](TPrimitive* Head) {
        for (TPrimitive* P = Head; P; P = P->Next) Proc(P);
    };
    for (TPrimitive* H : {B.Vias, B.Components, B.Nets, B.Coordinates, B.Dimensions, B.Classes, B.Rules,
                          B.BoardViolations, B.Embeddeds, B.FromTos})
        Walk(H);
    for (const auto* Lists : {&B.Tracks, &B.Arcs, &B.Fills, &B.Texts, &B.Pads, &B.Polygons})
        for (TPrimitive* H : *Lists) Walk(H);
}

// The limits are inclusive, so rectangles that merely touch do meet: 0..10 and 10..20 share 10. A
// flat box, as a horizontal centre line has, works too.
bool RectsMeet(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2) {
    return AX1 <= BX2 && BX1 <= AX2 && AY1 <= BY2 && BY1 <= AY2;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Break points

void mapfill::TBreakPointSortedArray::Add(double X, double Y) {
    // Points stay in rising order of one coordinate, the one ByX chooses. A point whose key is
    // exactly that of a stored one is dropped, so the first to arrive stays; StartCut relies on
    // this by adding the track's own start before the crossings.
    const double Key = ByX ? X : Y;
    auto It = std::lower_bound(Points.begin(), Points.end(), Key,
                               [this](const TRealPoint& P, double K) { return (ByX ? P.X : P.Y) < K; });
    if (It != Points.end() && (ByX ? It->X : It->Y) == Key) return;
    Points.insert(It, TRealPoint{X, Y});
}

// ---------------------------------------------------------------------------------------------
// Centre-line filler

TPrimCenterLineMapFiller::TPrimCenterLineMapFiller(TBoard* ABoard, TLayer ALayer,
                                                   std::span<TPrimitive* const> APrimitives,
                                                   std::span<const TPolySegment> AreaOutline_, Integer AreaCount)
    : Board(ABoard), Layer(ALayer), TemplateArc(std::make_unique<TArc>()), TemplateTrack(std::make_unique<TTrack>()) {
    // Throws on a bad count or angle, so a filler is never constructed around an outline it cannot
    // read.
    CopyAreaOutline(AreaOutline_, AreaCount, AreaOutline);
    Primitives.reserve(APrimitives.size());
    for (TPrimitive* P : APrimitives)
        if (P) Primitives.push_back(P);
    for (TPrimitive* T : {static_cast<TPrimitive*>(TemplateArc.get()), static_cast<TPrimitive*>(TemplateTrack.get())}) {
        T->Board = Board;
        T->Layer = Layer;
    }
    TemplateArc->Width = 1;
    TemplateTrack->Width = 1;
    MaxEdgeTraversals = 2;
}

// The containers hold plain pointers to pieces owned elsewhere. Emptying them in the body takes
// the pieces out before the members that own them are destroyed.
TPrimCenterLineMapFiller::~TPrimCenterLineMapFiller() {
    WorkPieces.Clear();
    AreaPieces.Clear();
}

void TPrimCenterLineMapFiller::FillMap(TEdgeVertexMap& AMap) {
    Map = &AMap;
    // Two centre lines may run over the same stretch, and here both edges are let in; the outline
    // filler sets the opposite.
    AMap.AcceptDuplicates = true;
    Slice();
    SliceAll();
    // Has to come last: whether a vertex dangles is known only when the edges of every piece are
    // in.
    AMap.RemoveDanglingVertices();
}

void TPrimCenterLineMapFiller::Slice() {
    if (Board) {
        ShowStickyStatus(Board, "Slicing Objects...");
        // TagsOf later reads Tag to compare regions, with 0 matching anything, so values left from
        // other work must not survive. Without a board there are no lists to walk and the tags
        // stay as they are.
        ForEachBoardObject(*Board, [](TPrimitive* P) { P->Tag = 0; });
    }
    // The area goes in first, so its pieces stand ahead of the input in the order of work. The
    // outline filler has its own versions of these two steps.
    AddAreaPieces();
    AddInputPieces();
}

// Keep takes ownership and the container receives the plain pointer. Null means that the sweep was
// below AngleEpsilon and nothing was added, so callers test the result before setting flags.
TArc* TPrimCenterLineMapFiller::AddAreaArc(TContainer& Container, Coord XCenter, Coord YCenter, Coord Radius,
                                           double StartAngle, double EndAngle) {
    CheckFinite(StartAngle);
    CheckFinite(EndAngle);
    // Has to precede Validate, which would turn an arc without sweep into a full circle.
    if (std::fabs(EndAngle - StartAngle) < AngleEpsilon) return nullptr;
    auto A = std::make_unique<TArc>();
    A->Board = Board;
    A->Layer = Layer;
    A->XCenter = XCenter;
    A->YCenter = YCenter;
    A->Radius = Radius;
    A->StartAngle = StartAngle;
    A->EndAngle = EndAngle;
    A->Width = 10;
    A->Validate();
    TArc* Raw = Keep(std::move(A));
    Container.Add(Raw);
    return Raw;
}

// Null when both ends coincide, as with a vertex repeated in the outline: a track without length
// has no direction to sort its break points along.
TTrack* TPrimCenterLineMapFiller::AddAreaTrack(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == X2 && Y1 == Y2) return nullptr;
    auto T = std::make_unique<TTrack>();
    T->Board = Board;
    T->Layer = Layer;
    T->X1 = X1;
    T->Y1 = Y1;
    T->X2 = X2;
    T->Y2 = Y2;
    T->Width = 1;
    T->Validate();
    TTrack* Raw = Keep(std::move(T));
    Container.Add(Raw);
    return Raw;
}

void TPrimCenterLineMapFiller::AreaPieceMaking(TContainer& Container) {
    const Integer N = AreaOutline.Count;
    for (Integer I = 0; I < N; ++I) {
        const TPolySegment& S = AreaOutline.Segments[static_cast<std::size_t>(I)];
        const TPolySegment& Next = AreaOutline.Segments[static_cast<std::size_t>(I) + 1];
        if (S.Kind == PolySegmentArc) {
            double Start = S.StartAngle, End = S.EndAngle;
            NormalizeAngle(Start);
            NormalizeAngle(End);
            if (Start == End) continue;
            // An arc that passes 0 degrees becomes two: 350 to 20 gives 350..360 and 0..20. For
            // 270 to 0 the second would be 0..0, which AddAreaArc turns down with null.
            if (Start > End) {
                if (TArc* A = AddAreaArc(Container, S.Cx, S.Cy, S.R, Start, 360)) A->SetPolygonOutline(true);
                if (TArc* A = AddAreaArc(Container, S.Cx, S.Cy, S.R, 0, End)) A->SetPolygonOutline(true);
            } else if (TArc* A = AddAreaArc(Container, S.Cx, S.Cy, S.R, Start, End)) {
                // The flag makes AcceptPiece take the piece without the inside test, which would
                // be undecided for a midpoint lying on the boundary itself.
                A->SetPolygonOutline(true);
            }
        } else if (TTrack* T = AddAreaTrack(Container, S.Vx, S.Vy, Next.Vx, Next.Vy)) {
            T->SetPolygonOutline(true);
        }
    }
}

void TPrimCenterLineMapFiller::AddAreaPieces() {
    AreaPieceMaking(AreaPieces);
    for (Integer I = 0; I < AreaPieces.Count(); ++I) {
        auto* P = static_cast<TPrimitive*>(AreaPieces.GetItem(I));
        // The container serves the area searches, while WorkOrder fixes the sequence of cutting,
        // so rebuilding the container's storage cannot change the order in which edges reach the
        // map.
        WorkPieces.Add(P);
        WorkOrder.push_back(P);
    }
}

void TPrimCenterLineMapFiller::AddInputPieces() {
    // Works on copies, because wrapped arcs are split here and StartCut validates the arcs it
    // cuts; the caller's objects stay as they were.
    auto Add = [this](std::unique_ptr<TPrimitive> Copy) {
        TPrimitive* Raw = Keep(std::move(Copy));
        WorkPieces.Add(Raw);
        WorkOrder.push_back(Raw);
    };
    // Objects that are neither tracks nor arcs add nothing.
    for (TPrimitive* P : Primitives) {
        if (const TArc* A = AsArc(P)) {
            CheckFinite(A->StartAngle);
            CheckFinite(A->EndAngle);
            // An arc from 350 to 20 becomes 350..360 and 0..20. One from 350 to 0 gives the first
            // piece alone.
            if (A->StartAngle > A->EndAngle) {
                // Two pieces that do not pass 0 degrees; a piece without sweep is left out
                // (a validated arc without sweep would become the whole circle).
                if (360 - A->StartAngle >= AngleEpsilon) {
                    auto First = A->Replicate(true);
                    static_cast<TArc&>(*First).EndAngle = 360;
                    Add(std::move(First));
                }
                if (A->EndAngle >= AngleEpsilon) {
                    auto Second = A->Replicate(true);
                    static_cast<TArc&>(*Second).StartAngle = 0;
                    Add(std::move(Second));
                }
                continue;
            }
            Add(A->Replicate(true));
        } else if (AsTrack(P)) {
            Add(P->Replicate(true));
        }
    }
}

// The cast holds only once the container's storage is the spatial tree, which SliceAll sets up
// before the first query. The query works on coarse boxes and may answer objects that just miss
// the area, so callers compare the exact rectangles afterwards.
void TPrimCenterLineMapFiller::QueryArea(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2,
                                         std::vector<TContainedObject*>& Result) {
    Result.clear();
    static_cast<TSTree*>(Container.GetStorage())->Query(MakeCoarseBox(X1, Y1, X2, Y2), Result);
}

void TPrimCenterLineMapFiller::SliceAll() {
    // Done after all pieces are in, and before the first QueryArea, which takes the storage to be
    // this tree.
    WorkPieces.SetStorageKind(skSTree);
    WorkPieces.Rebuild();
    std::vector<TContainedObject*> Near;
    for (TPrimitive* Q : WorkOrder) {
        StartCut(Q);
        Coord X1, Y1, X2, Y2;
        Q->GetBoundingRect(X1, Y1, X2, Y2);
        Coord H = 0;
        if (const TTrack* T = AsTrack(Q))
            H = T->Width / 2;
        else if (const TArc* A = AsArc(Q))
            H = A->Width / 2;
        // Takes the half width off again, leaving the box of the centre line. A track of width 10
        // from (0,0) to (100,0) has the box -5..105 by -5..5, and H = 5 brings it back to 0..100
        // by 0..0. The neighbour keeps its full box, which can only let a few more pairs through
        // to CutWith.
        X1 += H, Y1 += H, X2 -= H, Y2 -= H;
        QueryArea(WorkPieces, X1, Y1, X2, Y2, Near);
        for (TContainedObject* O : Near) {
            auto* P = static_cast<TPrimitive*>(O);
            if (P == Q) continue;
            Coord PX1, PY1, PX2, PY2;
            P->GetBoundingRect(PX1, PY1, PX2, PY2);
            if (RectsMeet(X1, Y1, X2, Y2, PX1, PY1, PX2, PY2)) CutWith(Q, P);
        }
        FinishCut(Q);
    }
}

// Opens the cut list of Q with its start; CutWith adds the crossings and FinishCut the end.
void TPrimCenterLineMapFiller::StartCut(TPrimitive* Q) {
    if (TTrack* T = AsTrack(Q)) {
        BreakPoints.Clear();
        // Sorts along the longer extent. A track from (0,0) to (30,100) goes by Y; a vertical one
        // sorted by X would have one key for all its points, and Add would drop all but the first.
        // The differences are widened first so that far coordinates do not overflow.
        BreakPoints.ByX =
            std::llabs(static_cast<long long>(T->Y2) - T->Y1) < std::llabs(static_cast<long long>(T->X2) - T->X1);
        BreakPoints.Add(T->X1, T->Y1);
    } else if (TArc* A = AsArc(Q)) {
        // Validate can change the angles, so it comes before the start is read.
        A->Validate();
        CutAngles.clear();
        CutAngles.push_back(A->StartAngle);
    }
}

// Adds points to the list of Q only. P is not changed; it gets its own cuts when its turn as Q
// comes, so a crossing is worked out once from either side.
void TPrimCenterLineMapFiller::CutWith(TPrimitive* Q, TPrimitive* P) {
    double A1 = 0, A2 = 0;
    TRealPoint P1, P2;
    Integer Count = 0;
    if (TTrack* T = AsTrack(Q)) {
        if (const TTrack* U = AsTrack(P)) {
            const bool SharedEnd = (T->X1 == U->X1 && T->Y1 == U->Y1) || (T->X1 == U->X2 && T->Y1 == U->Y2) ||
                                   (T->X2 == U->X1 && T->Y2 == U->Y1) || (T->X2 == U->X2 && T->Y2 == U->Y2);
            // The common point is already an end of both tracks, and they are not tested for a
            // further crossing.
            if (SharedEnd) return;
        } else if (!AsArc(P)) {
            return;
        }
        if (!PrimitiveCrossings(Q, P, A1, A2, P1, P2, Count)) return;
        if (Count >= 1) BreakPoints.Add(P1.X, P1.Y);
        if (Count >= 2) BreakPoints.Add(P2.X, P2.Y);
        return;
    }
    TArc* A = AsArc(Q);
    if (!A) return;
    // A piece is measured on one run of angles from its start, also when it passes or ends
    // at 0 degrees: a crossing at 0 degrees of a piece that ends at 360 lies at its end.
    const double Start = A->StartAngle;
    const double End = A->StartAngle > A->EndAngle ? A->EndAngle + 360 : A->EndAngle;
    // Brings a crossing onto the run Start..End. On a piece from 350 to 20 the run is 350..380, so
    // a crossing at 10 becomes 370. On a piece 200..300 a crossing at 100 becomes 460 and is left
    // out. The clamp pulls one at 300.0005 back to 300, so no cut lies outside the piece.
    auto Append = [&](double Angle) {
        if (Angle < Start - AngleEpsilon) Angle += 360;
        if (Angle > End + AngleEpsilon) return;  // not on this piece
        CutAngles.push_back(std::clamp(Angle, Start, End));
    };
    if (const TTrack* U = AsTrack(P)) {
        if (ArcTrackCrossings(*A, *U, A1, A2, P1, P2, Count)) {
            if (Count >= 1) Append(A1);
            if (Count >= 2) Append(A2);
        }
        return;
    }
    const TArc* B = AsArc(P);
    if (!B) return;
    // Without crossings the code must go on to the test for two arcs of one circle, which overlap
    // without crossing.
    if (ArcArcCrossings(*A, *B, A1, A2, P1, P2, Count) && Count > 0) {
        if (Count >= 1) Append(A1);
        if (Count >= 2) Append(A2);
        return;
    }
    // Pieces of one circle that do not cross: the ends of the other that lie inside this one.
    if (std::abs(A->XCenter - B->XCenter) <= 1 && std::abs(A->YCenter - B->YCenter) <= 1 &&
        std::abs(A->Radius - B->Radius) <= 1) {
        // With this arc at 10..100 and the other at 50..200, only 50 is added. Ends equal to this
        // arc's own are passed over, as StartCut and FinishCut supply those.
        for (double E : {B->StartAngle, B->EndAngle})
            if (E != A->StartAngle && E != A->EndAngle && IsAngleInArc(A->StartAngle, A->EndAngle, E)) Append(E);
    }
}

void TPrimCenterLineMapFiller::FinishCut(TPrimitive* Q) {
    if (TTrack* T = AsTrack(Q)) {
        // The end goes through the same sorted Add, so a track drawn from right to left has it at
        // the front of the list.
        BreakPoints.Add(T->X2, T->Y2);
        TemplateTrack->SetPolygonOutline(Q->GetPolygonOutline());
        // Points at X 0, 40 and 100 give the pieces 0..40 and 40..100. The pieces run in the order
        // of the key, which may be against the track's own direction.
        for (Integer I = 0; I + 1 < BreakPoints.Count(); ++I) {
            // Neighbouring pieces round the same stored point, so they end on identical
            // coordinates and join in one vertex.
            const Coord X1 = RoundClamped(BreakPoints[I].X), Y1 = RoundClamped(BreakPoints[I].Y);
            const Coord X2 = RoundClamped(BreakPoints[I + 1].X), Y2 = RoundClamped(BreakPoints[I + 1].Y);
            TemplateTrack->X1 = X1;
            TemplateTrack->Y1 = Y1;
            TemplateTrack->X2 = X2;
            TemplateTrack->Y2 = Y2;
            // The template is there for the test alone; the edge is given the whole track it was
            // cut from.
            if (AcceptPiece(TemplateTrack.get())) Map->AddEdge(X1, Y1, X2, Y2, Q);
        }
        return;
    }
    TArc* A = AsArc(Q);
    if (!A) return;
    // Put on the same run of angles as in CutWith; otherwise the end of a piece passing 0 degrees
    // would sort before its start.
    CutAngles.push_back(A->StartAngle > A->EndAngle ? A->EndAngle + 360 : A->EndAngle);
    std::sort(CutAngles.begin(), CutAngles.end());
    // Merges cuts closer than AngleEpsilon while keeping the exact start and end. From 0, 0.0005,
    // 45, 89.9995 and 90 the loop keeps 0, 45 and 89.9995; the last of these is then replaced by
    // 90, giving 0, 45, 90. The size test keeps the start from being replaced when it is all that
    // was kept.
    if (CutAngles.size() > 2) {
        std::vector<double> Kept;
        Kept.reserve(CutAngles.size());
        Kept.push_back(CutAngles.front());
        for (std::size_t I = 1; I + 1 < CutAngles.size(); ++I)
            if (CutAngles[I] - Kept.back() >= AngleEpsilon) Kept.push_back(CutAngles[I]);
        const double Last = CutAngles.back();
        if (Kept.size() > 1 && Last - Kept.back() < AngleEpsilon)
            Kept.back() = Last;
        else
            Kept.push_back(Last);
        CutAngles.swap(Kept);
    }
    TemplateArc->XCenter = A->XCenter;
    TemplateArc->YCenter = A->YCenter;
    TemplateArc->Radius = A->Radius;
    TemplateArc->SetPolygonOutline(Q->GetPolygonOutline());
    TemplateTrack->SetPolygonOutline(Q->GetPolygonOutline());
    for (std::size_t I = 0; I + 1 < CutAngles.size(); ++I) {
        const double S = CutAngles[I], E = CutAngles[I + 1];
        if (E - S < AngleEpsilon) continue;
        TemplateArc->StartAngle = S;
        TemplateArc->EndAngle = E;
        // StartX to EndY follow from the angles, so they have to be worked out anew before
        // AcceptPiece and the edge use them.
        TemplateArc->Validate();
        if (!AcceptPiece(TemplateArc.get())) continue;
        const Coord X1 = TemplateArc->StartX, Y1 = TemplateArc->StartY;
        const Coord X2 = TemplateArc->EndX, Y2 = TemplateArc->EndY;
        if (ArcLength(TemplateArc->Radius, TemplateArc->StartAngle, TemplateArc->EndAngle) >= MinArcEdgeLength) {
            Map->AddEdge(X1, Y1, X2, Y2, Q);
        } else {
            // The edge carries the template track in place of the arc, so the converter sees a
            // line and makes no arc segment of it.
            TemplateTrack->X1 = X1;
            TemplateTrack->Y1 = Y1;
            TemplateTrack->X2 = X2;
            TemplateTrack->Y2 = Y2;
            Map->AddEdge(X1, Y1, X2, Y2, TemplateTrack.get());
        }
    }
}

// One point decides for the whole piece. That is enough because the area's own pieces took part in
// the cutting, so a piece ends where it meets the boundary. Outline pieces, and everything when
// the map has no boundary, pass untested; without an area nothing else does.
bool TPrimCenterLineMapFiller::AcceptPiece(TPrimitive* Piece) {
    if (!Piece) return false;
    if (Piece->GetPolygonOutline() || (Map && Map->NoBoundary)) return true;
    if (AreaOutline.Count == 0) return false;
    Coord X = 0, Y = 0;
    GetPrimitiveMidPoint(Piece, X, Y);
    return PointInPolySegments(AreaOutline.Segments, AreaOutline.Count, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Outline filler

TPrimOutlineMapFiller::TPrimOutlineMapFiller(TBoard* ABoard, TPrimitive* AAreaObject, bool AOutlineArea, TLayer ALayer,
                                             std::span<TPrimitive* const> APrimitives,
                                             std::span<const TPolySegment> AreaOutline_, Integer AreaCount)
    : TPrimCenterLineMapFiller(ABoard, ALayer, APrimitives, AreaOutline_, AreaCount),
      OutlineArea(AOutlineArea),
      AreaObject(AAreaObject) {
    MaxEdgeTraversals = 1;
}

// The clusters must leave the container while they still exist: the base destructor, which clears
// it too, runs after this class's members are gone.
TPrimOutlineMapFiller::~TPrimOutlineMapFiller() { WorkPieces.Clear(); }

void TPrimOutlineMapFiller::FillMap(TEdgeVertexMap& AMap) {
    Map = &AMap;
    AMap.AcceptDuplicates = false;
    Slice();
    SliceAll();
    // Comes before the dangling vertices are removed, since taking an edge away can leave a vertex
    // with nowhere to go on.
    AMap.RemoveDuplicateEdges();
    AMap.RemoveDanglingVertices();
}

// How far the outline stands off the area's edge: the plane's pull-back for a board on an internal
// plane, 0 for a board on other layers, and half the track width for a polygon, so a TrackWidth of
// 8 gives 4.
Coord TPrimOutlineMapFiller::AreaGap() const {
    if (!AreaObject) return DefaultAreaGap;
    if (AreaObject->ObjectId == eBoardObject || AreaObject->ObjectId == eBoardOutlineObject) {
        if (!IsInternalPlane(Layer)) return 0;
        TBoard* B = AreaObject->ObjectId == eBoardObject ? static_cast<TBoard*>(AreaObject) : AreaObject->Board;
        // A board outline that belongs to no board falls back on the filler's own.
        if (!B) B = Board;
        return B ? B->GetPlanePullBack(Layer) : 0;
    }
    if (AreaObject->ObjectId == ePolyObject) return static_cast<const TPoly*>(AreaObject)->TrackWidth / 2;
    return DefaultAreaGap;
}

void TPrimOutlineMapFiller::AddAreaPieces() {
    AreaPieceMaking(AreaPieces);
    const Coord G = AreaGap();
    for (Integer I = 0; I < AreaPieces.Count(); ++I) {
        auto* P = static_cast<TPrimitive*>(AreaPieces.GetItem(I));
        // One cluster per area piece. It holds either the outline drawn around the piece at
        // distance G or, when the area is not outlined, a plain copy of it.
        auto K = std::make_unique<TOutlineCluster>(P);
        if (OutlineArea) {
            K->Expansion = G;
            if (auto O = CreateOutlinerFor(P)) O->Outline(G, P->Layer, K->Pieces);
        } else {
            K->Pieces.Add(P->Replicate(true).release());
        }
        // Clusters owns the cluster and the container has its address, which does not change when
        // the pointer is moved into the vector.
        WorkPieces.Add(K.get());
        Clusters.push_back(std::move(K));
    }
}

void TPrimOutlineMapFiller::AddInputPieces() {
    for (TPrimitive* P : Primitives) {
        // An object for which there is no outliner is left out altogether.
        auto O = CreateOutlinerFor(P);
        if (!O) continue;
        auto K = std::make_unique<TOutlineCluster>(P);
        O->Outline(0, P->Layer, K->Pieces);
        WorkPieces.Add(K.get());
        Clusters.push_back(std::move(K));
    }
}

void TPrimOutlineMapFiller::SliceAll() {
    WorkPieces.SetStorageKind(skSTree);
    WorkPieces.Rebuild();
    std::vector<TContainedObject*> Near;
    // Cuts in two levels: the tree finds clusters near a piece, then the pieces of those clusters
    // are tested one by one. Pieces of the same cluster are not cut against each other.
    for (const auto& K : Clusters) {
        // AcceptPiece reads this while FinishCut runs, so that a piece is not refused for lying in
        // the cluster it comes from.
        CurrentCluster = K.get();
        const Integer N = K->Pieces.Count();
        for (Integer I = 0; I < N; ++I) {
            auto* Q = static_cast<TPrimitive*>(K->Pieces.GetItem(I));
            StartCut(Q);
            Coord X1, Y1, X2, Y2;
            Q->GetBoundingRect(X1, Y1, X2, Y2);
            QueryArea(WorkPieces, X1, Y1, X2, Y2, Near);
            for (TContainedObject* O : Near) {
                auto* K2 = static_cast<TOutlineCluster*>(O);
                if (K2 == K.get()) continue;
                Coord KX1, KY1, KX2, KY2;
                K2->GetBoundingRect(KX1, KY1, KX2, KY2);
                if (!RectsMeet(X1, Y1, X2, Y2, KX1, KY1, KX2, KY2)) continue;
                const Integer M = K2->Pieces.Count();
                for (Integer J = 0; J < M; ++J) {
                    auto* P = static_cast<TPrimitive*>(K2->Pieces.GetItem(J));
                    if (P == Q) continue;
                    Coord PX1, PY1, PX2, PY2;
                    P->GetBoundingRect(PX1, PY1, PX2, PY2);
                    if (RectsMeet(X1, Y1, X2, Y2, PX1, PY1, PX2, PY2)) CutWith(Q, P);
                }
            }
            FinishCut(Q);
        }
    }
    CurrentCluster = nullptr;
}

// Beyond the base test, a piece is refused when another cluster contains it. Of two overlapping
// objects, the stretch of each outline that runs inside the other is dropped, and what is left is
// the contour of both together. The base test goes first and spares the search for pieces outside
// the area.
bool TPrimOutlineMapFiller::AcceptPiece(TPrimitive* Piece) {
    if (!TPrimCenterLineMapFiller::AcceptPiece(Piece)) return false;
    Coord X1, Y1, X2, Y2;
    Piece->GetBoundingRect(X1, Y1, X2, Y2);
    std::vector<TContainedObject*> Near;
    QueryArea(WorkPieces, X1, Y1, X2, Y2, Near);
    for (TContainedObject* O : Near) {
        auto* K = static_cast<TOutlineCluster*>(O);
        if (K == CurrentCluster) continue;
        Coord KX1, KY1, KX2, KY2;
        K->GetBoundingRect(KX1, KY1, KX2, KY2);
        if (!RectsMeet(X1, Y1, X2, Y2, KX1, KY1, KX2, KY2)) continue;
        if (K->ContainsPiece(Piece)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cycler

void TMapCycler::Cycle(TEdgeVertexMap& Map) {
    // NextEdgeAround depends on the order of the edges around a vertex, so the sort has to precede
    // the first walk.
    Map.SortAllVertexEdges();
    Cycles.clear();
    const std::size_t EdgeCount = static_cast<std::size_t>(Map.EdgeCount());
    const Integer VN = Map.VertexCount();
    for (Integer VI = 0; VI < VN; ++VI) {
        TVertex* V = Map.GetVertex(VI);
        for (Integer EI = 0; EI < V->EdgeCount(); ++EI) {
            TEdge* E = V->GetEdge(EI);
            if (!E->NextIsOpen(V) || !E->MayStartAt(V)) continue;
            TMapCycle C;
            TEdge* R = E;
            TVertex* S = V;
            bool Closed = false;
            // Bounded: the walk ends once it holds more edges than the map.
            while (R) {
                C.push_back(R);
                // Marked for the direction of travel, from S, before S moves on. The marks of a
                // walk that is later discarded stay as well.
                R->MarkTraversed(S);
                S = R->OtherVertex(S);
                R = R->NextEdgeAround(S);
                // The walk closes on its first edge, not on its first vertex, so a region may
                // touch itself at a vertex. A square a, b, c, d collects four edges and closes
                // when a comes up again.
                if (R == E) {
                    Closed = true;
                    break;
                }
                if (C.size() > EdgeCount) break;
            }
            // The converter looks at the first two edges of a cycle to find its start, so a
            // shorter one is of no use to it.
            if (!Closed || C.size() < 2 || C.size() > EdgeCount) continue;
            Cycles.push_back(std::move(C));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Converter

namespace {

// The walk's starting vertex: the end of the first edge that the second does not share.
TVertex* StartVertex(const TMapCycle& C) {
    // Needs at least two edges. With A joining vertices 1 and 2 and B joining 2 and 3, the walk
    // starts at 1. When both edges join the same two vertices, either end will do and Vertex1 is
    // taken.
    TEdge* A = C[0];
    TEdge* B = C[1];
    if (A->Vertex1 != B->Vertex1 && A->Vertex1 != B->Vertex2) return A->Vertex1;
    if (A->Vertex2 != B->Vertex1 && A->Vertex2 != B->Vertex2) return A->Vertex2;
    return A->Vertex1;
}

std::unique_ptr<TPolyOutline> CycleToOutline(const TMapCycle& C) {
    auto O = std::make_unique<TPolyOutline>();
    TVertex* S = StartVertex(C);
    O->Segments[0].Vx = S->X;
    O->Segments[0].Vy = S->Y;
    for (TEdge* E : C) {
        // S is where the walk enters the edge and Far where it leaves. The append calls below get
        // the ends in the edge's own order, which may run against the walk.
        TVertex* Far = E->OtherVertex(S);
        const TArc* A = E->IsArc() ? static_cast<const TArc*>(E->Primitive) : nullptr;
        const Integer Before = O->Count;
        if (A && RealDistance(E->Vertex1->X, E->Vertex1->Y, E->Vertex2->X, E->Vertex2->Y) >= MinArcChord)
            AppendArcToOutline(*O, A->XCenter, A->YCenter, E->Vertex1->X, E->Vertex1->Y, E->Vertex2->X, E->Vertex2->Y,
                               A->Radius, ConvertTolerance);
        else
            AppendLineToOutline(*O, E->Vertex1->X, E->Vertex1->Y, E->Vertex2->X, E->Vertex2->Y, ConvertTolerance);
        // A full outline drops further vertices: refuse rather than return a torn region.
        const TPolySegment& Last = O->Segments[static_cast<std::size_t>(O->Count)];
        // Tested only when the outline was full beforehand; a last record that already stands at
        // Far means that nothing was lost.
        if (Before >= MaxOutlineVertices && (Last.Vx != Far->X || Last.Vy != Far->Y))
            throw EMapFillerError("A region needs more outline segments than a polygon holds");
        S = Far;
    }
    // Record Count repeats record 0, the closed form with Count + 1 records that CopyAreaOutline
    // also reads.
    TPolySegment& Closing = O->Segments[static_cast<std::size_t>(O->Count)];
    Closing.Vx = O->Segments[0].Vx;
    Closing.Vy = O->Segments[0].Vy;
    return O;
}

// Edge tags of a cycle, sorted and unique; HasZero when an edge's tag is 0 (matches anything).
struct TCycleTags {
    std::vector<Word> Tags;
    bool HasZero = false;
};

TCycleTags TagsOf(const TMapCycle& C) {
    TCycleTags T;
    for (const TEdge* E : C) {
        // An edge without a primitive counts as tag 0.
        const Word Tag = E->Primitive ? E->Primitive->Tag : 0;
        if (Tag == 0)
            T.HasZero = true;
        else
            T.Tags.push_back(Tag);
    }
    // std::includes in TagsWithin needs sorted ranges.
    std::sort(T.Tags.begin(), T.Tags.end());
    T.Tags.erase(std::unique(T.Tags.begin(), T.Tags.end()), T.Tags.end());
    return T;
}

// Every tag of A occurs in B.
bool TagsWithin(const TCycleTags& A, const TCycleTags& B) {
    // Looks at the zero of B alone, so the caller asks in both directions. {3} lies within {3, 5}
    // but not the other way round, so such a pair does not match; a cycle with a zero tag and no
    // others matches any.
    if (B.HasZero) return true;
    return std::includes(B.Tags.begin(), B.Tags.end(), A.Tags.begin(), A.Tags.end());
}

}  // namespace

void TMapCycleConverter::Convert(const std::vector<TMapCycle>& Cycles, TOutlineList& Outlines) {
    // Made apart from Outlines, so a region that is too large throws before the caller's list is
    // touched.
    TOutlineList Made;
    Made.reserve(Cycles.size());
    for (const TMapCycle& C : Cycles) {
        if (C.size() < 2) {
            Made.push_back(std::make_unique<TPolyOutline>());
            continue;
        }
        Made.push_back(CycleToOutline(C));
    }
    for (auto& O : Made) Outlines.push_back(std::move(O));

    // The filters find a cycle's tags by its outline's index, which fits only if Outlines was
    // empty on entry. With fewer than two outlines they do not run either, so a single region
    // stays whatever its size.
    if (Cycles.size() != Outlines.size() || Outlines.size() < 2) return;
    struct TEntry {
        std::size_t Index;
        Integer X1, Y1, X2, Y2;
        double Area;
        bool Removed = false;
    };
    std::vector<TEntry> Entries;
    Entries.reserve(Outlines.size());
    for (std::size_t I = 0; I < Outlines.size(); ++I) {
        const TPolyOutline& O = *Outlines[I];
        // Keeps the original index, as the entries are about to be sorted.
        TEntry E{I, 0, 0, 0, 0, 0};
        PolySegmentsBoundingRect(O.Segments, O.Count, E.X1, E.Y1, E.X2, E.Y2);
        E.Area = std::fabs(PolySegmentsArea(O.Segments, O.Count, 2));
        Entries.push_back(E);
    }
    std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) { return A.Area > B.Area; });

    if (Mode & (cmDropSmallerNested | cmDropLargerNested)) {
        std::vector<TCycleTags> Tags(Cycles.size());
        for (std::size_t I = 0; I < Cycles.size(); ++I) Tags[I] = TagsOf(Cycles[I]);
        // Nesting is judged by bounding rectangles, equal ones included. It is tried both ways
        // because the region with the larger area can have the smaller rectangle.
        auto Inside = [](const TEntry& A, const TEntry& B) {
            return A.X1 >= B.X1 && A.X2 <= B.X2 && A.Y1 >= B.Y1 && A.Y2 <= B.Y2;
        };
        for (std::size_t I = 0; I < Entries.size(); ++I) {
            TEntry& A = Entries[I];
            for (std::size_t J = I + 1; J < Entries.size() && !A.Removed; ++J) {
                TEntry& B = Entries[J];
                if (B.Removed) continue;
                if (!Inside(A, B) && !Inside(B, A)) continue;
                const TCycleTags& TA = Tags[A.Index];
                const TCycleTags& TB = Tags[B.Index];
                // Only regions made from the same set of tags compete; an island of another tag
                // inside a region stays.
                if (!TagsWithin(TA, TB) || !TagsWithin(TB, TA)) continue;
                if (A.Area > B.Area) {
                    // With areas 900 and 400, dropping the smaller removes B and the search goes
                    // on with A; dropping the larger removes A and ends the inner loop. With both
                    // flags set, the smaller goes.
                    if (Mode & cmDropSmallerNested)
                        B.Removed = true;
                    else if (Mode & cmDropLargerNested)
                        A.Removed = true;
                } else {
                    // Areas fall along the list, so this branch is for equal ones: one of the two
                    // goes, B when larger regions are to be dropped and A otherwise.
                    if (Mode & cmDropLargerNested)
                        B.Removed = true;
                    else if (Mode & cmDropSmallerNested)
                        A.Removed = true;
                }
            }
        }
    }
    if (Mode & cmDropSmall)
        for (TEntry& E : Entries)
            if (!E.Removed && E.Area < MinimumRegionArea) E.Removed = true;

    std::vector<bool> Drop(Outlines.size(), false);
    // Carries the verdicts from the sorted entries back to the original positions, so the outlines
    // that stay keep the order of their cycles.
    for (const TEntry& E : Entries) Drop[E.Index] = E.Removed;
    // W never passes I, so an outline is not overwritten before it has been looked at.
    std::size_t W = 0;
    for (std::size_t I = 0; I < Outlines.size(); ++I)
        if (!Drop[I]) Outlines[W++] = std::move(Outlines[I]);
    Outlines.resize(W);
}

}  // namespace trazelle
