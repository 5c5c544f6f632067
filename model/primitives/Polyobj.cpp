#include "model/primitives/Polyobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/ServerHelpers.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/PlaneRobots.h"
#include "platform/core/ScopeExit.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace trazelle {

namespace {

Coord ClampToCoord(std::int64_t V) { return static_cast<Coord>(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); }
Coord AddCoord(Coord A, Coord B) { return ClampToCoord(std::int64_t{A} + B); }

bool IsArcRecord(const TPolySegment& S) { return S.Kind == PolySegmentArc; }

// Takes a polygon off the list of those holding read pieces that wait for the repour.
void ForgetWaitingPolygon(TPoly* Q);

void CheckRecord(const TPolySegment& S) {
    if (IsArcRecord(S) && (!std::isfinite(S.StartAngle) || !std::isfinite(S.EndAngle)))
        throw EPolygonError("Polygon arc angle is not finite");
}

TPolySegmentState ToState(const TPolySegment& S) {
    TPolySegmentState R;
    R.StartAngle = S.StartAngle;
    R.EndAngle = S.EndAngle;
    R.Vx = S.Vx;
    R.Vy = S.Vy;
    R.Cx = S.Cx;
    R.Cy = S.Cy;
    R.R = S.R;
    R.Kind = S.Kind;
    return R;
}

TPolySegment FromState(const TPolySegmentState& S) {
    TPolySegment R;
    R.StartAngle = S.StartAngle;
    R.EndAngle = S.EndAngle;
    R.Vx = S.Vx;
    R.Vy = S.Vy;
    R.Cx = S.Cx;
    R.Cy = S.Cy;
    R.R = S.R;
    R.Kind = S.Kind;
    return R;
}

// The split-plane answers the pads and vias ask for.
class TPolySplitPlaneServices : public TSplitPlaneServices {
public:
    bool IsSplitPlane(const TPrimitive& Polygon) override {
        const auto* P = dynamic_cast<const TPoly*>(&Polygon);
        return P && P->PolygonType == ptSplitPlane;
    }
    double GetArea(const TPrimitive& Polygon) override {
        const auto* P = dynamic_cast<const TPoly*>(&Polygon);
        return P ? P->Area : 0;
    }
    TNet* GetNet(const TPrimitive& Polygon) override { return NetOfLink(Polygon.Net); }
};

TPoint RoundedPointOnCircle(const TPolySegment& S, double Angle) {
    const TRealPoint P = PointOnCircleAtAngle(S.Cx, S.Cy, Angle, S.R);
    return {RoundToInt(P.X), RoundToInt(P.Y)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names and the unit's registration.

std::string_view PolyTypeName(Integer Type) {
    switch (Type) {
        case ptPolygon: return "Polygon";
        case ptSplitPlane: return "Split Plane";
        default: return {};
    }
}

std::string_view HatchStyleDisplayName(Integer Style) {
    static constexpr std::string_view Names[] = {"90-Degree Hatch", "45-Degree Hatch", "Vertical Hatch",
                                                 "Horizontal Hatch", "No Hatching"};
    return Style >= 0 && Style <= hsNone ? Names[Style] : std::string_view();
}

std::string_view HatchStyleStoredName(Integer Style) {
    static constexpr std::string_view Names[] = {"90Degree", "45Degree", "Vertical", "Horizontal", "None"};
    return Style >= 0 && Style <= hsNone ? Names[Style] : std::string_view();
}

TRAZELLE_SERVICE_SLOT_DEFINE(TSplitPlaneServices, TPolySplitPlaneServices, SplitPlaneServices)

// ---------------------------------------------------------------------------------------------
// Life.

TPoly::TPoly() {
    Children->SetStorageKind(2);  // the pour's many children are looked up by area
    for (TPolySegment& S : Segments) S.Kind = PolySegmentLine;
    SegmentCount = 0;
    ObjectId = ePolyObject;
    SetDefaults();
    NeedsRepour = false;
    Repouring = false;
}

TPoly::~TPoly() {
    SegmentCount = 0;
    if (!DeferredPieces.empty()) {
        // A polygon freed with its read pieces still waiting (a load that failed after the
        // read): the board keeps them until it goes, as it keeps the removed objects.
        std::vector<TDeferredPiece> Pieces;
        Pieces.swap(DeferredPieces);
        ForgetWaitingPolygon(this);
        for (const TDeferredPiece& D : Pieces) {
            D.Piece->Polygon = nullptr;
            D.Piece->SetInPolygon(false);
            if (D.Piece->Board)
                D.Piece->Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(D.Piece));
            else
                delete D.Piece;
        }
    }
}

void TPoly::WriteState(TStateImage& Image) const {
    TGroup::WriteState(Image);
    Image.Put(static_cast<const TPolyFields&>(*this));
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I <= N; ++I) Image.Put(ToState(Segments[I]));
}

void TPoly::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TGroup::ReadState(Image, Pos);
    Image.Get(static_cast<TPolyFields&>(*this), Pos);
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I <= N; ++I) {
        TPolySegmentState S;
        Image.Get(S, Pos);
        Segments[I] = FromState(S);
    }
}

void TPoly::SetDefaults() {
    TGroup::SetDefaults();
    Layer = eTopLayer;
    RemoveDead = false;
    UseOctagons = false;
    AvoidObstacles = true;
    PourOver = false;
    GridSize = 200000;
    TrackWidth = 80000;
    MinPrimLength = 30000;
    PolygonType = ptPolygon;
    HatchStyle = hs90Degree;
    Area = 0;
    ResetOutline();
}

void TPoly::ResetOutline() {
    SegmentCount = 0;
    Segments[0].Kind = PolySegmentLine;
    Segments[0].Vx = 0;
    Segments[0].Vy = 0;
}

void TPoly::CopyTo(TPrimitive& Dest, bool Flag) const {
    // The group's copy replicates the children unless Flag is set; a replica carries no
    // ownership bits, so Dest's AddPrimitive takes it in.
    TGroup::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TPoly*>(&Dest);
    if (!D) return;
    D->RemoveDead = RemoveDead;
    D->UseOctagons = UseOctagons;
    D->AvoidObstacles = AvoidObstacles;
    D->PourOver = PourOver;
    D->GridSize = GridSize;
    D->TrackWidth = TrackWidth;
    D->MinPrimLength = MinPrimLength;
    D->PolygonType = PolygonType;
    D->HatchStyle = HatchStyle;
    D->SegmentCount = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    std::copy_n(Segments.begin(), D->SegmentCount + 1, D->Segments.begin());
}

// ---------------------------------------------------------------------------------------------
// Outline.

void TPoly::SetSegments(std::span<const TPolySegment> Records, Integer Count) {
    if (Count < 0 || Count > MaxPolySegments) throw EPolygonError("A polygon outline holds at most 500 segments");
    if (Records.size() < static_cast<std::size_t>(Count) + 1) throw EPolygonError("Polygon outline records missing");
    for (Integer I = 0; I <= Count; ++I) CheckRecord(Records[I]);
    std::copy_n(Records.begin(), Count + 1, Segments.begin());
    SegmentCount = Count;
}

void TPoly::SetSegment(Integer Index, const TPolySegment& Record) {
    if (Index < 0 || Index > MaxPolySegments) throw EPolygonError("Polygon outline record index out of range");
    CheckRecord(Record);
    Segments[Index] = Record;
}

bool TPoly::IsPointInside(Coord PX, Coord PY) const {
    if (SegmentCount <= 0) return false;
    return PointInPolySegments(GetSegments(), SegmentCount, PX, PY);
}

void TPoly::GetOutlineRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    AX1 = AY1 = MaxCoord;
    AX2 = AY2 = 0;
    if (SegmentCount <= 0) return;
    PolySegmentsBoundingRect(GetSegments(), SegmentCount, AX1, AY1, AX2, AY2);
}

bool TPoly::HitTest(Coord AX, Coord AY) const {
    const double T = GeometryTolerance;
    if (!PointInRealBox(AX, AY, double(X1) - T, double(Y1) - T, double(X2) + T, double(Y2) + T)) return false;
    return IsPointInside(AX, AY);
}

bool TPoly::IsLayerAllowed(Integer ALayer) const {
    switch (PolygonType) {
        case ptPolygon: return !IsInternalPlane(ALayer);
        case ptSplitPlane: return IsInternalPlane(ALayer);
        default: return true;
    }
}

std::unique_ptr<TPrimitive> TPoly::CreateOutlineTrack(const TPolySegment& Seg, const TPolySegment& NextSeg) const {
    auto T = std::make_unique<TTrack>();
    T->X1 = Seg.Vx;
    T->Y1 = Seg.Vy;
    T->X2 = NextSeg.Vx;
    T->Y2 = NextSeg.Vy;
    T->Width = TrackWidth;
    T->Layer = eMultiLayer;
    T->Board = Board;
    T->Polygon = const_cast<TPoly*>(this);
    return T;
}

std::unique_ptr<TPrimitive> TPoly::CreateOutlineArc(const TPolySegment& Seg) const {
    auto A = std::make_unique<TArc>();
    A->XCenter = Seg.Cx;
    A->YCenter = Seg.Cy;
    A->Radius = Seg.R;
    A->StartAngle = Seg.StartAngle;
    A->EndAngle = Seg.EndAngle;
    A->Width = TrackWidth;
    A->Layer = eMultiLayer;
    A->Board = Board;
    A->Polygon = const_cast<TPoly*>(this);
    A->Validate();  // the end points follow the angles
    return A;
}

void TPoly::CreateOutlinePrimitives(TContainer& Container) const {
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I < N; ++I) {
        std::unique_ptr<TPrimitive> P =
            IsArcRecord(Segments[I]) ? CreateOutlineArc(Segments[I]) : CreateOutlineTrack(Segments[I], Segments[I + 1]);
        Container.Add(P.release());
    }
}

bool TPoly::ContainsOrTouches(const TPrimitive* P) const {
    if (!P) return false;
    if (IsPointInside(P->GetX(), P->GetY())) return true;
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I < N; ++I) {
        // One outline primitive at a time, freed before the next.
        const std::unique_ptr<TPrimitive> O =
            IsArcRecord(Segments[I]) ? CreateOutlineArc(Segments[I]) : CreateOutlineTrack(Segments[I], Segments[I + 1]);
        if (PrimitivesOverlapWithClearance(*O, *P, 0)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Validation and transforms.

bool TPoly::Validate() {
    if (ValidationSuspended) return true;
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    SegmentCount = N;
    for (Integer I = 0; I <= N; ++I) {
        TPolySegment& S = Segments[I];
        if (!IsArcRecord(S)) continue;
        // Records written around SetSegments (a file section copied in whole) may hold
        // angles that are not finite; they read as 0 rather than stop the validation.
        if (!std::isfinite(S.StartAngle)) S.StartAngle = 0;
        if (!std::isfinite(S.EndAngle)) S.EndAngle = 0;
        NormalizePolyArcAngles(S);
    }
    GetOutlineRectangle(X1, Y1, X2, Y2);
    Area = N > 0 ? std::fabs(PolySegmentsArea(GetSegments(), N, 2.0)) : 0.0;
    MarkLayersUsed();
    return true;
}

void TPoly::EndModify() { Validate(); }

void TPoly::MoveByXY(Coord DX, Coord DY) {
    TGroup::MoveByXY(DX, DY);
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I <= N; ++I) {
        TPolySegment& S = Segments[I];
        S.Vx = AddCoord(S.Vx, DX);
        S.Vy = AddCoord(S.Vy, DY);
        if (I < N && IsArcRecord(S)) {
            S.Cx = AddCoord(S.Cx, DX);
            S.Cy = AddCoord(S.Cy, DY);
        }
    }
    Children->Rebuild();
    Validate();
}

void TPoly::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    if (!std::isfinite(Angle)) throw EPolygonError("Rotation angle is not finite");
    TGroup::RotateAroundXY(AX, AY, Angle);
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I <= N; ++I) {
        TPolySegment& S = Segments[I];
        RotatePointAbout(S.Vx, S.Vy, AX, AY, Angle);
        if (IsArcRecord(S)) {
            RotatePointAbout(S.Cx, S.Cy, AX, AY, Angle);
            AddAngle(S.StartAngle, Angle);
            AddAngle(S.EndAngle, Angle);
        }
    }
    RotatePointAbout(X1, Y1, AX, AY, Angle);
    RotatePointAbout(X2, Y2, AX, AY, Angle);
    Children->Rebuild();
}

void TPoly::Mirror(Coord Axis, Integer Kind) {
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    for (Integer I = 0; I <= N; ++I) {
        TPolySegment& S = Segments[I];
        MirrorCoordinate(S.Vx, S.Vy, Axis, Kind);
        MirrorCoordinate(S.Cx, S.Cy, Axis, Kind);
        if (!std::isfinite(S.StartAngle)) S.StartAngle = 0;
        if (!std::isfinite(S.EndAngle)) S.EndAngle = 0;
        MirrorAngle(S.StartAngle, Kind);
        MirrorAngle(S.EndAngle, Kind);
        // The arc keeps running counter-clockwise from StartAngle to EndAngle.
        std::swap(S.StartAngle, S.EndAngle);
    }
    Validate();
    TGroup::Mirror(Axis, Kind);
    Children->Rebuild();
}

bool TPoly::GetSnapPoints(TCoordinates& Points) const {
    const Integer N = std::clamp<Integer>(SegmentCount, 0, MaxPolySegments);
    if (N == 0) return false;
    TPoint Last{};
    auto Put = [&](const TPoint& P) {
        AddPoint(Points, P.X, P.Y, Layer);
        Last = P;
    };
    auto ArcEnds = [](const TPolySegment& S) {
        return std::pair{RoundedPointOnCircle(S, S.EndAngle), RoundedPointOnCircle(S, S.StartAngle)};
    };
    const TPolySegment& S0 = Segments[0];
    if (IsArcRecord(S0)) {
        const auto [E, St] = ArcEnds(S0);
        Put(E);
        Put(St);
    } else {
        Put({S0.Vx, S0.Vy});
    }
    for (Integer I = 1; I < N; ++I) {
        const TPolySegment& S = Segments[I];
        const TPolySegment& Prev = Segments[I - 1];
        if (!IsArcRecord(S)) {
            if (!IsArcRecord(Prev)) Put({S.Vx, S.Vy});
            continue;
        }
        const auto [E, St] = ArcEnds(S);
        if (IsArcRecord(Prev)) {
            // The nearer end is shared with the previous arc.
            const double DE = RealDistance(E.X, E.Y, Last.X, Last.Y);
            const double DS = RealDistance(St.X, St.Y, Last.X, Last.Y);
            Put(DE >= DS ? E : St);
        } else {
            Put(E);
            Put(St);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Children, nets and the pour.

void TPoly::AddPrimitive(TPrimitive* P) {
    if (!P || P->GetInPolygon()) return;
    TGroup::AddPrimitive(P);
    P->Polygon = this;
    P->SetInPolygon(true);
}

void TPoly::AddPieces(std::span<TPrimitive* const> Pieces) {
    if (typeid(*this) != typeid(TPoly)) {
        for (TPrimitive* P : Pieces) AddPrimitive(P);
        return;
    }
    std::vector<TContainedObject*> Taken;
    Taken.reserve(Pieces.size());
    for (TPrimitive* P : Pieces) {
        if (!P || P->GetInPolygon()) continue;
        if (P != this) Taken.push_back(P);  // as TGroup::AddPrimitive takes it
        P->Polygon = this;
        P->SetInPolygon(true);
    }
    AddEach(*Children, Taken);
}

void TPoly::RemovePrimitive(TPrimitive* P) {
    if (!P || !P->GetInPolygon() || P->Polygon != this) return;
    TGroup::RemovePrimitive(P);
    P->SetInPolygon(false);
}

void TPoly::InvalidateNetConnectivity() { TPrimitive::InvalidateNetConnectivity(); }

// ---------------------------------------------------------------------------------------------
// Pieces read at an open, waiting for the repour.

namespace {

struct TWaitingPieces {
    // The board of the open whose pieces may wait, and the scopes alive for it.
    const TBoard* Board = nullptr;
    Integer Scopes = 0;
    // The polygons holding waiting pieces, in the order they were given their first.
    std::vector<TPoly*> Polygons;
    bool Allowed = true;
};

TWaitingPieces& Waiting() {
    static TWaitingPieces W;
    return W;
}

bool OnMultiLayer(const TPrimitive& P) { return P.Layer == eMultiLayer; }

void ForgetWaitingPolygon(TPoly* Q) { std::erase(Waiting().Polygons, Q); }

}  // namespace

void TPoly::DeferReadPiece(TPrimitive* Piece, TPrimitive* Before) {
    if (!Piece) return;
    if (DeferredPieces.empty()) Waiting().Polygons.push_back(this);
    DeferredPieces.push_back({Piece, Before});
}

void TPoly::SetDeferredPiecesAside() {
    if (DeferredPieces.empty() || DeferredAside) return;
    // Only a polygon whose children are all waiting pieces (as a read gives them).
    if (static_cast<std::size_t>(ChildCount()) != DeferredPieces.size()) return;
    Children->Clear();
    DeferredAside = true;
}

void TPoly::JoinDeferredPieces() {
    if (DeferredPieces.empty()) return;
    std::vector<TDeferredPiece> Pieces;
    Pieces.swap(DeferredPieces);
    ForgetWaitingPolygon(this);
    if (DeferredAside) {
        // Back in the child container in read order, as the read added them.
        DeferredAside = false;
        for (const TDeferredPiece& D : Pieces) TGroup::AddPrimitive(D.Piece);
    }
    TBoard* B = Board;
    if (!B) {
        // No board to join: the pieces stay the polygon's children only, owned with it.
        for (const TDeferredPiece& D : Pieces) D.Piece->SetBoard(nullptr);
        return;
    }
    // Each piece goes right after the object it followed in file order; pieces that followed
    // the same object go after each other. The last placed per list (its head's address).
    // What a piece followed is an object of its own list, never copper of another polygon (a
    // polygon's pieces wait only while it is alone on its layer), so nothing between the read
    // and this join frees it.
    std::vector<std::pair<TPrimitive**, TDeferredPiece>> Placed;
    for (const TDeferredPiece& D : Pieces) {
        TPrimitive** Head = B->ListHeadFor(D.Piece->ObjectId, D.Piece->Layer);
        auto It = std::find_if(Placed.begin(), Placed.end(), [Head](const auto& X) { return X.first == Head; });
        TPrimitive* After = D.Before;
        if (It != Placed.end() && It->second.Before == D.Before) After = It->second.Piece;
        B->JoinWaitingObject(D.Piece, After);
        if (It != Placed.end())
            It->second = D;
        else
            Placed.emplace_back(Head, D);
    }
}

void TPoly::FreeDeferredPieces() {
    if (DeferredPieces.empty()) return;
    std::vector<TDeferredPiece> Pieces;
    Pieces.swap(DeferredPieces);
    ForgetWaitingPolygon(this);
    if (!DeferredAside) Children->Clear();
    DeferredAside = false;
    // The pieces leave the polygon's net in one rebuild of its member list (which needs only
    // their addresses), so each is freed as it leaves: one pass over them.
    TNetBulkRemoval Bulk(NetOfLink(Net), Pieces.size());
    for (const TDeferredPiece& D : Pieces) {
        TPrimitive* const P = D.Piece;
        // A plain track's or arc's marks are its own: asked and set without the calls through
        // the tables (for a net of the class itself).
        const bool Plain = IsExactly<TTrack>(*P) || IsExactly<TArc>(*P);
        if (TNet* N = NetOfLink(P->Net)) {
            if (Plain && IsExactly<TNet>(*N))
                N->RemoveOwnMarksMember(*P);
            else
                N->RemovePrimitive(P);
        }
        if (Plain)
            P->TPrimitive::SetInPolygon(false);
        else
            P->SetInPolygon(false);
        delete P;
    }
}

TDeferredPourPieces::TDeferredPourPieces(TBoard& ABoard) {
    TWaitingPieces& W = Waiting();
    if (!W.Allowed || (W.Board && W.Board != &ABoard)) return;  // one board's open at a time
    if (!W.Board) {
        const TPolygonRobot* Robot = PolygonRobot();
        if (!Robot || !Robot->Enabled) return;
        // The lists must start empty: a waiting piece is placed after the object read before
        // it in its list, in the file order the resume's relink gives a list read whole.
        for (Integer L = 0; L < TBoard::LayerCount; ++L)
            if (ABoard.Tracks[static_cast<std::size_t>(L)] || ABoard.Arcs[static_cast<std::size_t>(L)]) return;
        W.Board = &ABoard;
    }
    Board = &ABoard;
    ++W.Scopes;
}

TDeferredPourPieces::~TDeferredPourPieces() {
    try {
        Finish();
    } catch (...) {
        // The first failure is on its way to the caller already.
    }
}

void TDeferredPourPieces::Finish() {
    if (!Board) return;
    TWaitingPieces& W = Waiting();
    const TBoard* B = Board;
    Board = nullptr;
    if (--W.Scopes > 0) return;
    W.Board = nullptr;
    JoinWaitingPourPieces(B);
}

void AllowWaitingPourPieces(bool Allowed) { Waiting().Allowed = Allowed; }

bool PourPiecesMayWait(const TBoard& Board) {
    const TWaitingPieces& W = Waiting();
    if (W.Board != &Board || !AreEventsSuspended()) return false;
    const TPolygonRobot* Robot = PolygonRobot();
    return Robot && Robot->Enabled;
}

void JoinWaitingPourPieces(const TBoard* Board) {
    std::vector<TPoly*> Polygons;
    for (TPoly* Q : Waiting().Polygons)
        if (!Board || Q->Board == Board) Polygons.push_back(Q);
    for (TPoly* Q : Polygons) Q->JoinDeferredPieces();
}

void JoinWaitingPourPiecesNear(const TPoly& Q) {
    std::vector<TPoly*> Polygons;
    for (TPoly* O : Waiting().Polygons)
        if (O != &Q && O->Board == Q.Board && (O->Layer == Q.Layer || OnMultiLayer(*O) || OnMultiLayer(Q)))
            Polygons.push_back(O);
    for (TPoly* O : Polygons) O->JoinDeferredPieces();
}

void TPoly::Rebuild() {
    if (Repouring) return;
    Repouring = true;
    {
        auto Cleanup = platform::ScopeExit([&] { Repouring = false; });
        // Pieces still waiting after the pour (none poured, or a pour that failed or stopped
        // before taking the old copper) are the board's, as read.
        auto JoinWaiting = platform::ScopeExit([&] {
            try {
                JoinDeferredPieces();
            } catch (...) {
                // The pour's own failure, if any, is on its way.
            }
        });
        bool Poured = false;
        if (PolygonType == ptPolygon) {
            if (PolygonPourServicesInstalled()) {
                PolygonPourServices().PourPolygon(*this);
                Poured = true;
                LastPourResult = TPourResult::Poured;
            } else {
                // Nothing poured: the mark stays so that the polygon is poured once a pour
                // exists.
                LastPourResult = TPourResult::NoPourService;
            }
        } else {
            LastPourResult = TPourResult::NotPoured;
        }
        if (PolygonType != ptPolygon || Poured) {
            ClearNeedsRepour();
            if (TNet* N = NetOfLink(Net)) N->Rebuild();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Presentation.

void TPoly::GetDescription(std::string& Text) const {
    Text.assign(PolygonType == ptSplitPlane ? "Split Plane" : "Polygon");
    Text += "  (";
    const TNet* N = NetOfLink(Net);
    Text += N ? N->GetName() : std::string("No Net");
    Text += ")  on ";
    std::string LayerText;
    if (Board)
        GetLayerName(Layer, Board, LayerText);
    else
        GetLayerDisplayName(Layer, LayerText);
    Text += LayerText;
}

Integer TPoly::EditProperties(IPCBGraphicalViewInterface* View) {
    TPrimitiveUiServices& Ui = PrimitiveUiServices();
    if (View) {
        if (PolygonType == ptSplitPlane && !IsInternalPlane(Layer)) {
            TLayer Target = eInternalPlane1;
            for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
                if (Ui.IsLayerShown(*View, L)) {
                    Target = static_cast<TLayer>(L);
                    break;
                }
            Layer = Target;
        } else if (PolygonType != ptSplitPlane && IsInternalPlane(Layer)) {
            TLayer Target = eTopLayer;
            for (Integer L = eTopLayer; L <= eMultiLayer; ++L) {
                if (IsInternalPlane(L)) continue;
                if (Ui.IsLayerShown(*View, L)) {
                    Target = static_cast<TLayer>(L);
                    break;
                }
            }
            Layer = Target;
        }
    }
    const bool Changed = PolygonType == ptSplitPlane ? DORVATZ_RunSplitPlaneDialog(this, Board)
                                                     : DORVATZ_RunPolygonPlaneDialog(this, Board);
    const Integer Result = Changed ? 1 : 7;
    if (View) {
        if (!Ui.IsLayerShown(*View, Layer)) {
            ViewServices().ShowLayer(*View, Layer);
            if (Board) ViewServices().LayersChanged(*Board);
        }
        Ui.SetCurrentLayer(*View, Layer);
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Free functions.

Integer CompareByArea(const TPoly* A, const TPoly* B) {
    if (!A || !B || A == B) return 0;
    if (A->Area > B->Area) return -1;
    if (A->Area < B->Area) return 1;
    return 0;
}

Integer CompareByAreaReversed(const TPoly* A, const TPoly* B) { return -CompareByArea(A, B); }

void PolygonToPoints(const TPoly* Poly, TPointArray& Points, double StepAngle) {
    Points.clear();
    if (!Poly || Poly->SegmentCount <= 0) return;
    PolySegmentsToPoints(Poly->GetSegments(), std::min(Poly->SegmentCount, MaxPolySegments), Points, StepAngle);
}

bool SegmentCrossesOutline(std::span<const TPolySegment> Segments, Integer Count, Coord X1, Coord Y1, Coord X2,
                           Coord Y2) {
    if (Count <= 0) return false;
    if (static_cast<std::size_t>(Count) >= Segments.size())
        throw EPolySegmentError("Outline segment count beyond the records");
    const TRealSegment S{double(X1), double(Y1), double(X2), double(Y2)};
    for (Integer I = 0; I < Count; ++I) {
        const TPolySegment& Seg = Segments[I];
        if (IsArcRecord(Seg)) {
            if (!std::isfinite(Seg.StartAngle) || !std::isfinite(Seg.EndAngle))
                throw EPolySegmentError("Outline arc angle is not finite");
            TRealPoint P1, P2;
            if (ArcSegmentIntersection(PolyArcToRealArc(Seg), S, P1, P2) > 0) return true;
        } else {
            TRealPoint P;
            if (IntersectSegments(PolyEdgeToRealSegment(Seg, Segments[I + 1]), S, true, P)) return true;
        }
    }
    return false;
}

}  // namespace trazelle
