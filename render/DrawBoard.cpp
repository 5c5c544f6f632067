/*
 * Paints a board in layers and passes. The spatial index supplies the primitives inside the area
 * being repainted, and these go into lists per layer, split by state into disabled, enabled and
 * selected. Drawing then walks the layer order from its last entry to its first once per pass, so
 * later passes and earlier entries end up on top. Sheet, outline, rooms and grids are woven in at
 * fixed points; room labels, origin marker and edit handles follow the passes. The global stop
 * flag is polled throughout and ends the drawing early, while the painter's Drawing flag keeps a
 * board redraw from starting inside another.
 */
#include "render/DrawBoard.h"

#include "model/base/Contain.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/Sheet.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "render/DrawCommon.h"
#include "render/DrawPoly.h"
#include "render/Painter.h"
#include "services/editing/HandleServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace trazelle {

namespace {

constexpr ObjectSet IdBit(TObjectId Id) { return ObjectSet(1) << Id; }
constexpr ObjectSet BodyIds = IdBit(eArcObject) | IdBit(ePadObject) | IdBit(eViaObject) | IdBit(eTrackObject) |
                              IdBit(eTextObject) | IdBit(eFillObject) | IdBit(eConnectionObject);
// Groups are left out of the area query: their children come from it, and the group itself is
// listed when it needs a selection mark or is a polygon on a solid plane.
constexpr ObjectSet GroupIds = IdBit(eNetObject) | IdBit(eComponentObject) | IdBit(ePolyObject) |
                               IdBit(eDimensionObject) | IdBit(eCoordinateObject);

bool SolidPlanes() { return PainterOptions().PlaneDrawMode == 2; }

// Selection wins over the enabled state, so a disabled object that is selected goes to pass 2 and
// is painted after everything in passes 0 and 1.
Integer PassOf(const TPrimitive& Prim) {
    if (Prim.GetSelected()) return 2;
    return Prim.GetEnabled() ? 1 : 0;
}

// Asks for the first cache lines of an object (its links, attributes and the start of its
// geometry) before it is drawn.
inline void Prefetch(const TPrimitive* P) {
    // The pointer is used as an address hint here; no member is read, so this costs no wait for
    // the object's memory.
    const char* Bytes = reinterpret_cast<const char*>(P);
    __builtin_prefetch(Bytes);
    __builtin_prefetch(Bytes + 64);
    __builtin_prefetch(Bytes + 128);
}

// Relies on the group ids being contiguous: an id placed between these two would count as a group
// as well.
bool IsGroupId(TObjectId Id) { return Id >= eNetObject && Id <= eCoordinateObject; }

// A kind without a registered drawer is skipped silently.
void DrawOne(TPrimitive* Prim, TPainter& Painter, bool Selection) {
    if (TDrawPrimitive* D = DrawerOf(Prim->GetObjectKind())) {
        if (Selection)
            D->DrawSelection(*Prim, Painter);
        else
            D->Draw(*Prim, Painter);
    }
}

// Sets the painter's board flag and gives the device context back on every way out.
class TBoardDrawScope {
public:
    // Drawing is raised for board documents alone, so the re-entry test in Draw and ShowBoardArea
    // does not see a redraw of another document kind.
    TBoardDrawScope(TPainter& P, bool IsBoardDocument) : Painter(P), Fetched(P.BeginDraw()) {
        if (IsBoardDocument) P.Drawing = true;
    }
    // EndDraw is paired with a BeginDraw that returned true; otherwise the context belongs to an
    // outer caller and stays attached.
    ~TBoardDrawScope() {
        if (Fetched) Painter.EndDraw();
        Painter.Drawing = false;
    }

private:
    TPainter& Painter;
    bool Fetched;
};

}  // namespace

// ---- Layer drawers ----

bool TLayerDraw::InFirstGroup(const TPrimitive& Prim) const {
    // The first group holds what needs its own place within a layer: pads, painted after the other
    // objects of an outer layer, and polygons on a solid plane, painted before them.
    switch (Kind) {
        case TKind::TopBottom: return Prim.ObjectId == ePadObject;
        case TKind::Plane: return SolidPlanes() && Prim.ObjectId == ePolyObject;
        default: return false;
    }
}

// Nothing checks for duplicates: a primitive added twice is drawn twice, so the collecting code
// has to keep its sources disjoint.
void TLayerDraw::AddPrimitive(TPrimitive* Prim) {
    if (!Prim) return;
    (InFirstGroup(*Prim) ? First : Others)[PassOf(*Prim)].push_back(Prim);
}

// Clearing a vector keeps its capacity, so repeated redraws reuse the memory of earlier ones.
void TLayerDraw::ClearLists() {
    for (auto& L : First) L.clear();
    for (auto& L : Others) L.clear();
}

void TLayerDraw::OrderByMemory() {
    // Within one list the drawing order shows nowhere (the objects share their layer's colour
    // and raster operation), so the objects are visited in memory order, which the caches and
    // the address translation follow far better than the order of the spatial index.
    auto Order = [this](std::vector<TPrimitive*>& L) { SortByAddress(L, Scratch); };
    for (auto& L : Others) Order(L);
    // The first group of a plane is left alone because DrawPass puts it into containment order,
    // which does matter for the picture.
    if (Kind == TKind::TopBottom)
        for (auto& L : First) Order(L);
}

// Sorts in place as far as the caller can tell, but may swap the storage of the two vectors; the
// contents of Scratch afterwards are leftovers.
void SortByAddress(std::vector<TPrimitive*>& List, std::vector<TPrimitive*>& Scratch) {
    const std::size_t N = List.size();
    // Short lists do not repay clearing 2048 counters per round. This branch also takes the empty
    // list, for which Lo and Hi below would have no meaning.
    if (N < 256) {
        std::sort(List.begin(), List.end(), std::less<TPrimitive*>());
        return;
    }
    // Least significant digit first, 11 bits at a time, over the bits in which the addresses
    // differ (objects are at least 16-byte aligned).
    std::uintptr_t Lo = ~std::uintptr_t(0), Hi = 0;
    for (TPrimitive* P : List) {
        Lo = std::min(Lo, std::uintptr_t(P));
        Hi = std::max(Hi, std::uintptr_t(P));
    }
    // Dropping the four low bits and subtracting the lowest address keeps the number of rounds
    // small. Addresses 1 MiB apart give a span of 65536, 17 bits, hence two rounds; a list of
    // equal pointers gives 0 and no round at all.
    const std::uintptr_t Span = (Hi - Lo) >> 4;
    Scratch.resize(N);
    constexpr int Bits = 11;
    constexpr std::size_t Buckets = std::size_t(1) << Bits;
    std::array<std::size_t, Buckets> Count;
    for (int Shift = 0; (Span >> Shift) != 0; Shift += Bits) {
        Count.fill(0);
        auto Digit = [&](const TPrimitive* P) { return ((std::uintptr_t(P) - Lo) >> 4 >> Shift) & (Buckets - 1); };
        for (TPrimitive* P : List) ++Count[Digit(P)];
        std::size_t Sum = 0;
        // Turns the counts into start positions: 3, 0, 2 becomes 0, 3, 3.
        for (std::size_t& C : Count) Sum += std::exchange(C, Sum);
        // Walking the list from front to back keeps equal digits in their previous order. Without
        // that a round would undo the work of the lower digits.
        for (TPrimitive* P : List) Scratch[Count[Digit(P)]++] = P;
        // The swap after each round leaves the result in List whether the number of rounds is odd
        // or even.
        List.swap(Scratch);
    }
}

std::size_t TLayerDraw::Count() const {
    std::size_t N = 0;
    for (Integer P = 0; P < DrawPassCount; ++P) N += First[P].size() + Others[P].size();
    return N;
}

// Draws one state of one layer: plane polygons first, then the other objects, then pads. A stop
// leaves the current list, and the lists after it end at their first object.
void TLayerDraw::DrawPass(Integer Pass, TPainter& Painter) {
    auto DrawList = [&](const std::vector<TPrimitive*>& List, bool SelectionForGroups) {
        // The objects lie scattered in memory; fetching a few ahead hides most of the wait.
        constexpr std::size_t Ahead = 6;
        const std::size_t N = List.size();
        for (std::size_t I = 0; I < N; ++I) {
            if (I + Ahead < N) Prefetch(List[I + Ahead]);
            if (RedrawStopped()) return;
            TPrimitive* Prim = List[I];
            // DrawSelection is for groups in the selected pass; a selected track or pad goes
            // through the ordinary Draw.
            DrawOne(Prim, Painter, SelectionForGroups && Pass == 2 && IsGroupId(Prim->ObjectId));
        }
    };
    if (Kind == TKind::Plane && SolidPlanes() && !First[Pass].empty()) {
        auto& Polygons = First[Pass];
        // Containers must come first, or a large polygon would cover the smaller ones inside it.
        // The sort is stable, so polygons with equal bounds keep their collected order.
        std::stable_sort(Polygons.begin(), Polygons.end(),
                         [](const TPrimitive* A, const TPrimitive* B) { return PlanePolygonBefore(*A, *B); });
        DrawList(Polygons, true);
    }
    DrawList(Others[Pass], true);
    if (Kind == TKind::TopBottom) DrawList(First[Pass], false);  // pads over the tracks
}

bool PlanePolygonBefore(const TPrimitive& A, const TPrimitive& B) {
    // A rectangle that contains another is at least as large, so ordering by area, larger
    // first, puts every container before what it contains; the edges break ties.
    auto Key = [](const TPrimitive& P) {
        Coord X1, Y1, X2, Y2;
        P.GetBoundingRect(X1, Y1, X2, Y2);
        // The product is formed in double, since two board lengths multiplied as integers could
        // overflow. A 100 by 100 rectangle gets the key -10000 and sorts before a 50 by 50 one
        // with -2500.
        const double Area = (double(X2) - X1) * (double(Y2) - Y1);
        return std::make_tuple(-Area, X1, Y1, X2, Y2);
    };
    return Key(A) < Key(B);
}

// ---- The board drawer ----

TDrawBoard::TDrawBoard() {
    // Every index from 0 to LastLayer gets a drawer, which is why the code below tests a layer
    // against LastLayer before indexing.
    for (Integer L = 0; L <= LastLayer; ++L) {
        auto Kind = L == eTopLayer || L == eBottomLayer ? TLayerDraw::TKind::TopBottom
                    : IsInternalPlane(L)                ? TLayerDraw::TKind::Plane
                                                        : TLayerDraw::TKind::Standard;
        LayerDraws[L] = std::make_unique<TLayerDraw>(Kind);
    }
}

void TDrawBoard::CollectPrimitives(TBoard& Board, TPainter& Painter) {
    for (auto& D : LayerDraws) D->ClearLists();
    const TBoardWindow& A = Painter.DrawArea;
    const LayerSet Layers = LayerSet::Range(1, eConnectLayer);
    auto Area = TSpatialIterator::CreateWithFilter(&Board, A.LeftX, A.BottomY, A.RightX, A.TopY, Layers, BodyIds);
    for (TPrimitive* P = Area->First(); P; P = Area->Next()) {
        // Connections are filed under the connection layer whatever their own Layer says, so they
        // are shown and ordered with that layer.
        const TLayer L = P->ObjectId == eConnectionObject ? eConnectLayer : P->Layer;
        if (L <= LastLayer) LayerDraws[L]->AddPrimitive(P);
    }
    // The groups are drawn through their children, except for the selection mark.
    TBoardIterator Groups(&Board);
    // This walk covers the whole board, not just the draw area, so a selected group is listed even
    // when it lies outside the part being repainted.
    Groups.SetLayerFilter(LayerSet::All());
    Groups.SetObjectFilter(GroupIds);
    for (TPrimitive* P = Groups.First(); P; P = Groups.Next())
        if (P->GetSelected() && P->Layer <= LastLayer) LayerDraws[P->Layer]->AddPrimitive(P);
    for (auto& D : LayerDraws) D->OrderByMemory();
    // Unselected plane polygons are added here; selected ones already came from the group walk, so
    // no polygon is listed twice. Adding them after the memory sort is harmless, as they land in
    // the first group, which DrawPass orders.
    if (SolidPlanes()) {
        TBoardIterator Planes(&Board);
        Planes.SetLayerFilter(LayerSet::Range(eInternalPlane1, eInternalPlane16));
        Planes.SetObjectFilter(IdBit(ePolyObject));
        for (TPrimitive* P = Planes.First(); P; P = Planes.Next())
            if (!P->GetSelected()) LayerDraws[P->Layer]->AddPrimitive(P);
    }
}

// Does nothing when the drawer for rule kind 22 is absent or of another type. Draw sets the flag
// before the passes and has to clear it on each return after that point.
void TDrawBoard::SetRoomPass(bool Flag) {
    if (auto* Rooms = dynamic_cast<TDrawConfinementConstraint*>(DrawerOf(TObjectKind(eFirstRuleKind + 22))))
        Rooms->InBoardPass = Flag;
}

namespace {
// Rooms are the rules of kind 22; a board without any needs no walk over its rules.
bool HasRooms(const TBoard& Board) {
    const TContainer* Rooms = Board.GetRuleList(22);
    return Rooms && Rooms->Count() > 0;
}
}  // namespace

// Unlike PassOf, the enabled test comes first here: a room both disabled and selected is drawn in
// pass 0 and gets its selection mark in pass 2.
void TDrawBoard::DrawRooms(TBoard& Board, TPainter& Painter, Integer Pass) {
    if (!HasRooms(Board)) return;
    const TBoardWindow& A = Painter.DrawArea;
    auto Rules = TSpatialIterator::CreateWithFilter(&Board, A.LeftX, A.BottomY, A.RightX, A.TopY,
                                                    LayerSet{eTopLayer, eBottomLayer}, IdBit(eRuleObject));
    for (TPrimitive* P = Rules->First(); P && !RedrawStopped(); P = Rules->Next()) {
        if (Pass == 0 && !P->GetEnabled())
            Painter.DrawPrimitive(P);
        else if (Pass == 1 && P->GetEnabled() && !P->GetSelected())
            Painter.DrawPrimitive(P);
        else if (Pass == 2 && P->GetSelected())
            DrawOne(P, Painter, true);
    }
}

void TDrawBoard::DrawRoomLabels(TBoard& Board, TPainter& Painter) {
    auto* Rooms = dynamic_cast<TDrawConfinementConstraint*>(DrawerOf(TObjectKind(eFirstRuleKind + 22)));
    if (!Rooms || !HasRooms(Board)) return;
    const TBoardWindow& A = Painter.DrawArea;
    auto Rules = TSpatialIterator::CreateWithFilter(&Board, A.LeftX, A.BottomY, A.RightX, A.TopY,
                                                    LayerSet{eTopLayer, eBottomLayer}, IdBit(eRuleObject));
    for (TPrimitive* P = Rules->First(); P && !RedrawStopped(); P = Rules->Next())
        if (P->GetObjectKind() == TObjectKind(eFirstRuleKind + 22)) Rooms->DrawRoomLabel(*P, Painter);
}

Integer SnapToGrid(bool Imperial, double Value, double Origin, double Step) {
    // Written as a negation so that NaN is caught along with zero and negative steps; each of them
    // would spoil the division.
    if (!(Step > 0)) return RoundToInt(Value);
    if (Imperial) return RoundToInt(Origin + RoundToInt(RoundToInt((Value - Origin) / Step) * Step));
    double MetricStep = RoundToInt(Step * 0.0254 / 0.025) * 0.025;
    // A very small step rounds to zero multiples, for example 0.4, which is 0.41 of a unit; the
    // fallback prevents a division by zero.
    if (!(MetricStep > 0)) MetricStep = 0.025;
    return RoundToInt(Origin + TruncToInt(RoundToInt((Value - Origin) * 0.0254 / MetricStep) * MetricStep / 0.0254));
}

void TDrawBoard::DrawGrid(TBoard& Board, TPainter& Painter, bool Imperial, double Step, TLayer Layer, Byte Mode) {
    if (!Painter.LayerShown[Layer]) return;
    Coord X1, Y1, X2, Y2;
    const bool Outline = Board.GetOutlineRect(X1, Y1, X2, Y2);
    if (!Outline) {
        X1 = Painter.BoardWindow.LeftX, Y1 = Painter.BoardWindow.BottomY;
        X2 = Painter.BoardWindow.RightX, Y2 = Painter.BoardWindow.TopY;
    }
    // Mode and colour are set before the spacing test and are not restored, so they stay changed
    // even when the grid is too dense to draw.
    Painter.SetDrawMode(Mode);
    Painter.SetColor(PainterOptions().LayerColors[Layer]);
    if (Painter.BoardToDevice(RoundToInt(Step)) < 10) return;
    const double OX = Board.OriginX, OY = Board.OriginY;
    // Each loop ends when the next snapped value does not move on.
    auto Walk = [&](Coord From, Coord To, double Origin, auto&& Visit) {
        for (Integer V = SnapToGrid(Imperial, From, Origin, Step); V <= To && !RedrawStopped();) {
            // Snapping goes to the nearest point and can land before From: with step 50, 120 snaps
            // to 100, which is skipped, and the walk goes on to 150.
            if (V >= From) Visit(V);
            const Integer Next = SnapToGrid(Imperial, RoundToInt(V + Step), Origin, Step);
            if (Next <= V) break;
            V = Next;
        }
    };
    // Only the part of the grid inside the area being repainted is drawn: a partial redraw
    // must not draw grid lines over the objects outside it.
    const TBoardWindow& A = Painter.DrawArea;
    const Coord CX1 = std::max(X1, A.LeftX), CY1 = std::max(Y1, A.BottomY);
    const Coord CX2 = std::min(X2, A.RightX), CY2 = std::min(Y2, A.TopY);
    if (Board.DotGrid) {
        // Dots fill the visible window and ignore the outline rectangle, unlike the lines below.
        const TBoardWindow& W = Painter.BoardWindow;
        const Coord DX1 = std::max(W.LeftX, A.LeftX), DY1 = std::max(W.BottomY, A.BottomY);
        const Coord DX2 = std::min(W.RightX, A.RightX), DY2 = std::min(W.TopY, A.TopY);
        Walk(DY1, DY2, OY, [&](Integer Y) { Walk(DX1, DX2, OX, [&](Integer X) { Painter.DrawPixel(X, Y); }); });
        return;
    }
    // With an empty overlap in one direction the walk in the other would still run and draw lines
    // with their ends reversed.
    if (CX1 > CX2 || CY1 > CY2) return;
    if (Outline) {
        // The outline rectangle's edges, each as far as it runs inside the area.
        if (Y1 >= A.BottomY && Y1 <= A.TopY) Painter.DrawTrackOutline(CX1, Y1, CX2, Y1, 0);
        if (X2 >= A.LeftX && X2 <= A.RightX) Painter.DrawTrackOutline(X2, CY1, X2, CY2, 0);
        if (Y2 >= A.BottomY && Y2 <= A.TopY) Painter.DrawTrackOutline(CX2, Y2, CX1, Y2, 0);
        if (X1 >= A.LeftX && X1 <= A.RightX) Painter.DrawTrackOutline(X1, CY2, X1, CY1, 0);
    }
    Walk(CY1, CY2, OY, [&](Integer Y) { Painter.DrawTrackOutline(CX1, Y, CX2, Y, 0); });
    Walk(CX1, CX2, OX, [&](Integer X) { Painter.DrawTrackOutline(X, CY1, X, CY2, 0); });
}

void TDrawBoard::DrawOriginMarker(TBoard& Board, TPainter& Painter) {
    // The radius is 20 device units converted to board units, so the marker keeps its size on the
    // screen at any scale.
    const Coord R = Painter.DeviceToBoard(20);
    const Coord X0 = Board.OriginX, Y0 = Board.OriginY;
    TTrack Stroke;
    Stroke.Width = 1;
    Stroke.Layer = Painter.CurrentLayer;
    // The two signs give the two diagonals. With the origin at 1000, 1000 and R 200 they run from
    // 800, 800 to 1200, 1200 and from 800, 1200 to 1200, 800.
    for (Integer Sign : {1, -1}) {
        Stroke.X1 = X0 - R, Stroke.Y1 = Y0 - Sign * R, Stroke.X2 = X0 + R, Stroke.Y2 = Y0 + Sign * R;
        Painter.ShowPrimitive(&Stroke);
    }
    TArc Ring;
    Ring.Width = 1;
    Ring.Layer = Painter.CurrentLayer;
    Ring.XCenter = X0, Ring.YCenter = Y0, Ring.Radius = R, Ring.StartAngle = 0, Ring.EndAngle = 360;
    Painter.ShowPrimitive(&Ring);
}

void TDrawBoard::DrawEditHandles(TBoard&, TPainter& Painter, Integer HandleIndex, TPrimitive& Prim) {
    const Byte SavedMode = Painter.GetDrawMode();
    Painter.SetDrawMode(DrawModeInvert);
    // An index of -1 means the whole object is drawn instead of its handles.
    if (HandleIndex == -1) {
        Painter.DrawPrimitiveDirect(&Prim);
    } else {
        TCoordinates Points;
        bool Any = false;
        try {
            Any = Prim.GetSnapPoints(Points) && Points.Count > 0;
        } catch (const EPointListFull&) {
            Any = Points.Count > 0;  // the first 200 points
        }
        // An object without snap points still gets one mark, at its reference position.
        if (!Any) {
            Painter.SetColor(ColorOf(eHighlightLayer));
            Painter.DrawTarget(Prim.GetX(), Prim.GetY());
        }
        for (Integer I = 0; Any && I < Points.Count; ++I) {
            // HandleIndex counts from 1: a value of 3 highlights Points.X[2], and 0 highlights
            // none.
            Painter.SetColor(I + 1 == HandleIndex ? ColorOf(eHighlightLayer) : LayerColor(Prim));
            Painter.DrawTarget(Points.X[I], Points.Y[I]);
        }
    }
    Painter.SetDrawMode(SavedMode);
}

void TDrawBoard::Draw(TPrimitive& Prim, TPainter& Painter) {
    auto* Board = dynamic_cast<TBoard*>(&Prim);
    if (!Board || Painter.Drawing) return;
    const bool IsBoardDocument = Board->GetDocumentKind() == 0;
    TBoardDrawScope Scope(Painter, IsBoardDocument);
    // The flag may still be set from an earlier redraw, so it is cleared before the first check.
    // When this drawing is stopped the flag stays set on return, and the caller can read it there.
    SetRedrawStopped(false);
    CheckRedrawInterrupt(Board);
    if (RedrawStopped()) return;
    CollectPrimitives(*Board, Painter);
    const auto& O = PainterOptions();
    if (IsBoardDocument && Board->Sheet) {
        // The sheet as the painter draws it, fitted to the linked mechanical layers first.
        struct TSheetOnPainter final : ISheetPainter {
            TPainter& P;
            explicit TSheetOnPainter(TPainter& Painter) : P(Painter) {}
            void DrawSheet(Coord X1, Coord Y1, Coord X2, Coord Y2, Cardinal Fill, Cardinal Edge,
                           Cardinal Shadow) override {
                P.DrawSheet(X1, Y1, X2, Y2, Fill, Edge, Shadow);
            }
        } Sheet(Painter);
        if (Board->Sheet->ShowSheet) Board->Sheet->FitToLinkedLayers();
        Board->Sheet->DrawSheet(Sheet);
    }
    if (RedrawStopped()) return;
    if (Board->BoardOutline) Painter.DrawPrimitive(Board->BoardOutline.get());
    if (RedrawStopped()) return;
    SetRoomPass(true);
    bool RoomsDrawn = false;
    for (Integer Pass = 0; Pass < DrawPassCount; ++Pass) {
        // Entry 0 of the order is drawn last and so lies on top within a pass.
        for (Integer I = DrawingOrderCount - 1; I >= 0; --I) {
            TLayer L = O.LayerDrawingOrder[I];
            // A zero entry stands for the current layer, whose own entry is skipped to avoid
            // drawing it twice. With the order 0, top, bottom and top current, the walk draws
            // bottom, passes over top, then draws top for the zero.
            if (L == eBackGroundLayer || (L != 0 && L == Painter.CurrentLayer)) continue;
            if (L == 0) L = Painter.CurrentLayer;
            if (L == 0 || L > LastLayer) continue;
            // Rooms go in once, with all their passes, just before the first outer layer reached,
            // so the objects of that layer are painted over them.
            if (!RoomsDrawn && (L == eTopLayer || L == eBottomLayer)) {
                RoomsDrawn = true;
                for (Integer RoomPass = 0; RoomPass < DrawPassCount; ++RoomPass) DrawRooms(*Board, Painter, RoomPass);
            }
            if (L == eGridColor1) {
                // Drawing the grids in the middle pass puts them over disabled objects and under
                // selected ones.
                if (Pass == 1) {
                    DrawGrid(*Board, Painter, Board->GridUnit != 0, Board->VisibleGridSize, eGridColor1,
                             DrawModeNormal);
                    DrawGrid(*Board, Painter, Board->BigGridStyle != 0 && Board->GridUnit != 0,
                             Board->BigVisibleGridSize, eGridColor10, DrawModeNormal);
                }
                continue;
            }
            if (RedrawStopped()) break;
            // Selected objects on the top and bottom layers are drawn even when IsLayerDrawn
            // rejects the layer.
            if (IsLayerDrawn(Board, L, Painter) || (Pass == 2 && (L == eTopLayer || L == eBottomLayer)))
                LayerDraws[L]->DrawPass(Pass, Painter);
        }
        // The break above leaves just the layer loop; this test ends the passes and lowers the
        // room flag before returning.
        if (RedrawStopped()) {
            SetRoomPass(false);
            return;
        }
    }
    DrawRoomLabels(*Board, Painter);
    SetRoomPass(false);
    if (RedrawStopped()) return;
    if (O.ShowInvisibleObjects) DrawOriginMarker(*Board, Painter);
    Integer HandleIndex = 0;
    if (TPrimitive* Edited = HandleServices().PointEditPrimitive(*Board, HandleIndex))
        DrawEditHandles(*Board, Painter, HandleIndex, *Edited);
}

// Shows the objects of the draw area straight from the spatial index, without layer order or
// passes. The previous stop state is put back at the end, so a stopped full redraw still counts as
// stopped afterwards.
void ShowBoardArea(TBoard& Board, TPainter& Painter) {
    if (Painter.Drawing) return;
    const bool WasStopped = RedrawStopped();
    SetRedrawStopped(false);
    {
        TBoardDrawScope Scope(Painter, true);
        Painter.SetDrawMode(DrawModeNormal);
        const TBoardWindow& A = Painter.DrawArea;
        // Rules join the query here because this path has no separate room step.
        auto Area = TSpatialIterator::CreateWithFilter(&Board, A.LeftX, A.BottomY, A.RightX, A.TopY,
                                                       LayerSet::Range(1, eConnectLayer), BodyIds | IdBit(eRuleObject));
        for (TPrimitive* P = Area->First(); P && !RedrawStopped(); P = Area->Next()) {
            TDrawPrimitive* D = DrawerOf(P->GetObjectKind());
            if (D && D->IsOnCurrentLayer(*P, Painter) && P->GetVisible()) Painter.ShowPrimitive(P);
        }
    }
    SetRedrawStopped(WasStopped);
}

}  // namespace trazelle
