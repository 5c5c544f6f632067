#include "model/board/PlaneManager.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Accessors.h"
#include "model/primitives/Breaker.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/ScopeExit.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <string>

namespace trazelle {

namespace {

constexpr Coord SplitPlaneTrackWidth = 20;

Integer PlaneIndex(Integer Layer) { return Layer - eInternalPlane1; }

// The members of one kind on one layer, in the board iterator's order. Collected before any
// of them is removed, so that removal cannot disturb the walk.
std::vector<TPrimitive*> MembersOn(TBoard& Board, TLayer Layer, ObjectSet Kinds) {
    std::vector<TPrimitive*> V;
    TBoardIterator It(&Board);
    It.SetLayerFilter(LayerSet{Layer});
    It.SetObjectFilter(Kinds);
    for (TPrimitive* P = It.First(); P; P = It.Next()) V.push_back(P);
    return V;
}

// Takes P off the board; the board keeps it until nothing (undo above all) can refer to it.
void TakeOffBoard(TBoard& Board, TPrimitive* P) {
    ViewManagerServices().RepaintPrimitive(Board, *P);
    const bool WasOnBoard = P->GetInBoard();
    Board.RemovePrimitive(P);
    if (WasOnBoard) Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
}

struct TPlaneRegion {
    std::unique_ptr<TPolyOutline> Outline;
    TPoly* MatchedPolygon = nullptr;
    double MatchedArea = 0;
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

bool StrictlyInside(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2) {
    const auto In = [](Coord V, Coord Lo, Coord Hi) { return Lo < V && V < Hi; };
    return In(AX1, BX1, BX2) && In(AX2, BX1, BX2) && In(AY1, BY1, BY2) && In(AY2, BY1, BY2);
}
}  // namespace

bool PlaneRegionRectsMatch(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2) {
    if (StrictlyInside(AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2)) return false;
    if (StrictlyInside(BX1, BY1, BX2, BY2, AX1, AY1, AX2, AY2)) return false;
    const TRealRect A{double(AX1), double(AY1), double(AX2), double(AY2)};
    const TRealRect B{double(BX1), double(BY1), double(BX2), double(BY2)};
    return RealRectsOverlap(A, B);
}

TPlaneManager::TPlaneManager(TBoard& ABoard) : Board(ABoard) { PlaneValid.fill(true); }

void TPlaneManager::BeginUpdate() { ++UpdateDepth; }

void TPlaneManager::EndUpdate() {
    UpdateDepth = std::max<Integer>(UpdateDepth - 1, 0);
    if (UpdateDepth != 0) return;
    RebuildInvalidPlanes();
    ViewManagerServices().UpdateViews(Board);
}

void TPlaneManager::NotePrimitiveChange(TPrimitive* Primitive, Integer /*ChangeKind*/) {
    if (!Primitive) return;
    switch (Primitive->ObjectId) {
        case eArcObject:
        case eTrackObject: {
            TPrimitiveFields Old;
            if (Primitive->GetSnapshotFields(Old) && Old.Layer != Primitive->Layer) InvalidatePlane(Old.Layer);
            InvalidatePlane(Primitive->Layer);
            break;
        }
        case ePolyObject: InvalidatePlane(Primitive->Layer); break;
        case eBoardOutlineObject: InvalidateAllPlanes(); break;
        default: break;
    }
}

void TPlaneManager::InvalidatePlane(Integer Layer) {
    if (IsInternalPlane(Layer)) PlaneValid[PlaneIndex(Layer)] = false;
}

void TPlaneManager::InvalidateAllPlanes() { PlaneValid.fill(false); }

bool TPlaneManager::IsPlaneValid(Integer Layer) const {
    return !IsInternalPlane(Layer) || PlaneValid[PlaneIndex(Layer)];
}

void TPlaneManager::RebuildInvalidPlanes() {
    if (Board.BoardOutline) Board.BoardOutline->Rebuild();
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (PlaneValid[PlaneIndex(L)]) continue;
        const TLayerObject* Object = Board.GetLayer(L);
        if (Object && Object->IsInStack()) RebuildPlane(L);
        PlaneValid[PlaneIndex(L)] = true;
    }
}

void TPlaneManager::RebuildPlane(Integer Layer) {
    if (!IsInternalPlane(Layer)) return;
    const TLayer L = static_cast<TLayer>(Layer);
    TBoardOutline* Outline = Board.BoardOutline.get();
    const bool HaveGeometry = PlaneGeometryInstalled();
    const TPlaneGeometry& Geometry = PlaneGeometry();
    // Checked before anything changes, so that a missing unit leaves the plane as it was.
    if (Outline && !HaveGeometry) throw EPlaneGeometryMissing("No plane geometry is installed to rebuild split planes");

    // Split lines meet at common end points once their crossings are broken.
    BreakPrimitivesOnLayer(&Board, L, false);

    // Without a board outline there is no area to split: the plane's polygons stay as they
    // are rather than being removed with nothing to replace them.
    if (!Outline) return;

    const ObjectSet LineKinds = MakeObjectSet({eArcObject, eTrackObject});
    const auto OutlineRecords = Outline->GetSegments();
    const Integer OutlineCount = Outline->SegmentCount;
    for (TPrimitive* P : MembersOn(Board, L, LineKinds)) {
        if (P->Polygon == Outline) continue;
        Coord X = 0, Y = 0;
        GetPrimitiveMidPoint(P, X, Y);
        if (!PointInPolySegments(OutlineRecords, OutlineCount, X, Y)) TakeOffBoard(Board, P);
    }

    std::vector<TPrimitive*> Lines;
    for (TPrimitive* P : MembersOn(Board, L, LineKinds))
        if (!P->GetInPolygon() && !P->Polygon) Lines.push_back(P);

    std::vector<std::unique_ptr<TPolyOutline>> Outlines;
    {
        // The splitter works on its own copy: laying out the plane may not touch the outline.
        const TPolySegmentArray Area = Outline->Segments;
        Geometry.SplitPlane(Board, L, Lines, *Outline, Area, OutlineCount, Outlines);
    }

    std::vector<TPlaneRegion> Regions;
    Regions.reserve(Outlines.size());
    for (auto& O : Outlines) {
        if (!O) continue;
        TPlaneRegion R;
        PolySegmentsBoundingRect(O->Segments, O->Count, R.X1, R.Y1, R.X2, R.Y2);
        R.Outline = std::move(O);
        Regions.push_back(std::move(R));
    }
    Outlines.clear();

    const std::vector<TPrimitive*> OldPolygons = MembersOn(Board, L, MakeObjectSet({ePolyObject}));
    for (TPrimitive* P : OldPolygons) {
        auto* Poly = static_cast<TPoly*>(P);
        Coord BX1 = 0, BY1 = 0, BX2 = 0, BY2 = 0;
        Poly->GetBoundingRect(BX1, BY1, BX2, BY2);
        const TPolySegmentArray Copy = Poly->Segments;
        const Integer Count = Poly->SegmentCount;
        for (TPlaneRegion& R : Regions) {
            if (!PlaneRegionRectsMatch(R.X1, R.Y1, R.X2, R.Y2, BX1, BY1, BX2, BY2)) continue;
            const double Shared = Geometry.OverlapArea(Board, R.Outline->Segments, R.Outline->Count, Copy, Count);
            // Strictly greater: of equal overlaps the polygon met first keeps the region.
            if (Shared > R.MatchedArea) {
                R.MatchedArea = Shared;
                R.MatchedPolygon = Poly;
            }
        }
    }

    // The nets are read before the old polygons leave the board.
    TNet* PlaneNet = nullptr;
    {
        std::string Name;
        Board.GetPlaneNetName(L, Name);
        if (!Name.empty()) PlaneNet = static_cast<TNet*>(Board.FindNetByName(Name));
    }
    std::vector<TNet*> Nets;
    Nets.reserve(Regions.size());
    for (const TPlaneRegion& R : Regions) Nets.push_back(R.MatchedPolygon ? R.MatchedPolygon->Net : PlaneNet);

    // Every polygon on the plane layer goes, whatever its type.
    for (TPrimitive* P : OldPolygons) TakeOffBoard(Board, P);

    for (std::size_t I = 0; I < Regions.size(); ++I) {
        auto Poly = std::make_unique<TPoly>();
        Poly->SetDefaults();
        Poly->Layer = L;
        Poly->PolygonType = ptSplitPlane;
        Poly->SetSegments(Regions[I].Outline->Segments, Regions[I].Outline->Count);
        Poly->TrackWidth = SplitPlaneTrackWidth;
        Poly->Net = Nets[I];
        Poly->SetMoveable(false);
        if (TPoly* Added = Board.AddNewPrimitive(std::move(Poly)))
            ViewManagerServices().RepaintPrimitive(Board, *Added);
    }
}

}  // namespace trazelle
