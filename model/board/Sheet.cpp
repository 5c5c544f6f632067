#include "model/board/Sheet.h"

#include "services/editing/OutlineEditServices.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "services/server/ParameterServices.h"
#include "platform/core/ScopeExit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Sheet

TPCBSheet::TPCBSheet(TBoard* ABoard) : Board(ABoard) {}

void TPCBSheet::GetSheetRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = SheetX;
    Y1 = SheetY;
    X2 = static_cast<Coord>(std::clamp<std::int64_t>(std::int64_t{SheetX} + SheetWidth, MinCoord, MaxCoord));
    Y2 = static_cast<Coord>(std::clamp<std::int64_t>(std::int64_t{SheetY} + SheetHeight, MinCoord, MaxCoord));
}

void TPCBSheet::DrawSheet(ISheetPainter& Painter) const {
    if (!ShowSheet) return;
    Coord X1, Y1, X2, Y2;
    GetSheetRect(X1, Y1, X2, Y2);
    TSheetColorServices& C = SheetColorServices();
    Painter.DrawSheet(X1, Y1, X2, Y2, C.GetSheetAreaColor(), C.GetSheetLineColor(), C.GetWorkspaceColor2());
}

void TPCBSheet::FitToLinkedLayers() {
    if (!Board) return;
    LayerSet Linked;
    for (Integer L = eMechanical1; L <= eMechanical16; ++L)
        if (const TLayerObject* O = Board->GetLayer(L); O && O->MechanicalEnabled && O->SheetLinked) Linked.Include(L);
    if (Linked.Empty()) return;
    Coord X1, Y1, X2, Y2;
    const ObjectSet Kinds = MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject,
                                           eConnectionObject, eRuleObject});
    if (!Board->GetObjectsExtent(X1, Y1, X2, Y2, Kinds, Linked, false)) return;
    SheetX = X1;
    SheetY = Y1;
    SheetWidth = static_cast<Coord>(std::min<std::int64_t>(std::llabs(std::int64_t{X2} - X1), MaxCoord));
    SheetHeight = static_cast<Coord>(std::min<std::int64_t>(std::llabs(std::int64_t{Y2} - Y1), MaxCoord));
}

void TPCBSheet::ReadParameters(std::string_view Text) {
    if (!Board) return;
    TParameterServices& P = ParameterServices();
    const bool Imperial = Board->IsImperialUnits();
    P.GetCoordParameter(Imperial, Text, "SheetX", SheetX);
    P.GetCoordParameter(Imperial, Text, "SheetY", SheetY);
    P.GetCoordParameter(Imperial, Text, "SheetWidth", SheetWidth);
    P.GetCoordParameter(Imperial, Text, "SheetHeight", SheetHeight);
    P.GetBooleanParameter(Text, "ShowSheet", ShowSheet);
    P.GetBooleanParameter(Text, "LockSheet", LockSheet);
}

void TPCBSheet::WriteParameters(std::string& Text) const {
    TParameterServices& P = ParameterServices();
    P.AddCoordParameter(Text, "SheetX", SheetX);
    P.AddCoordParameter(Text, "SheetY", SheetY);
    P.AddCoordParameter(Text, "SheetWidth", SheetWidth);
    P.AddCoordParameter(Text, "SheetHeight", SheetHeight);
    P.AddBooleanParameter(Text, "ShowSheet", ShowSheet);
    P.AddBooleanParameter(Text, "LockSheet", LockSheet);
}

// ---------------------------------------------------------------------------------------------
// Board outline

TBoardOutline::TBoardOutline() {
    ObjectId = eBoardOutlineObject;
    SetDefaults();
    PlaneOutlineValid.fill(true);
}

void TBoardOutline::SetDefaults() {
    TPoly::SetDefaults();
    Layer = eNoLayer;
    AvoidObstacles = false;
    HatchStyle = hsNone;
    RemoveDead = false;
    TrackWidth = 100000;
    GridSize = 100000;
    Net = nullptr;
    SetMoveable(false);
}

bool TBoardOutline::ContainsOrTouches(const TPrimitive* P) const {
    if (!P) return false;
    // Tested as lying on every layer, so that a primitive on any layer meets the outline
    // primitives; the layer is put back whatever the test does.
    auto* Q = const_cast<TPrimitive*>(P);
    auto Restore = platform::ScopeExit([Q, Saved = Q->Layer] { Q->Layer = Saved; });
    Q->Layer = eMultiLayer;
    return TPoly::ContainsOrTouches(P);
}

bool TBoardOutline::IsPlaneOutlineValid(Integer L) const {
    if (!IsInternalPlane(L) || !Board) return true;
    const TLayerObject* O = Board->GetLayer(L);
    if (!O || !O->IsInStack()) return true;
    return PlaneOutlineValid[static_cast<std::size_t>(L - eInternalPlane1)];
}

void TBoardOutline::InvalidatePlaneOutline(Integer L) {
    if (IsInternalPlane(L)) PlaneOutlineValid[static_cast<std::size_t>(L - eInternalPlane1)] = false;
}

void TBoardOutline::RebuildPlaneOutline(Integer L) {
    if (!IsInternalPlane(L) || !Board) return;
    TBoard* B = Board;

    std::vector<TPrimitive*> Old;
    IterateChildren([&](TPrimitive* Child) {
        if (Child->Layer == L) Old.push_back(Child);
    }, AllObjects);
    for (TPrimitive* Child : Old) {
        RemovePrimitive(Child);
        const bool WasOnBoard = Child->TestOwnership(owInBoard);
        B->RemovePrimitive(Child);
        // Undo may still name the old ring; the board keeps it until nothing can.
        if (WasOnBoard) B->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Child));
    }

    const Coord SavedWidth = TrackWidth;
    auto Restore = platform::ScopeExit([this, SavedWidth] { TrackWidth = SavedWidth; });
    const std::int64_t Wide = 2 * std::int64_t{B->GetPlanePullBack(L)};
    TrackWidth = static_cast<Coord>(std::clamp<std::int64_t>(Wide, 0, MaxCoord));

    TContainer Work(skArray);
    CreateOutlinePrimitives(Work);
    const Integer N = Work.Count();
    Integer Done = 0;
    {
        auto Undo = platform::ScopeFailure([&] {
            // The ones not yet on the board are still ours.
            for (Integer I = Done; I < N; ++I) {
                auto* P = static_cast<TPrimitive*>(Work.GetItem(I));
                if (!P->TestOwnership(owInBoard)) delete P;
            }
            Work.Clear();
        });
        for (; Done < N; ++Done) {
            auto* P = static_cast<TPrimitive*>(Work.GetItem(Done));
            P->Layer = static_cast<TLayer>(L);
            P->Polygon = this;
            B->AddPrimitive(P);
            if (!P->GetInPolygon()) AddPrimitive(P);
        }
    }
    Work.Clear();
}

void TBoardOutline::Rebuild() {
    if (!Board) return;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
        if (!IsPlaneOutlineValid(L)) RebuildPlaneOutline(L);
    ClearNeedsRepour();
}

// ---------------------------------------------------------------------------------------------
// Outline commands

namespace {

struct TSavedColors {
    Cardinal BoardArea = 0;
    Cardinal Workspace1 = 0;
    Cardinal Workspace2 = 0;
};
TSavedColors SavedColors;

constexpr Cardinal OutlineEditBoardAreaColor = 70 | (135 << 8) | (25 << 16);

struct TOutlineRecords {
    Integer Count = 0;
    TPolySegmentArray Records{};
};

TOutlineRecords SaveRecords(const TBoardOutline& O) {
    TOutlineRecords R;
    R.Count = O.SegmentCount;
    R.Records = O.Segments;
    return R;
}

void RestoreRecords(TBoardOutline& O, const TOutlineRecords& R) {
    O.Segments = R.Records;
    O.SegmentCount = R.Count;
}

void SendEvent(TPrimitive* P, TPCBEventCode Code) { DispatchPCBEvent(P, nullptr, Code, nullptr); }

// Runs a command between BeginOutlineEdit and EndOutlineEdit; the bracket is closed also when
// the command fails, so that the board is never left disabled.
template <class F> void InOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View, F&& Command) {
    BeginOutlineEdit(Board, View);
    {
        auto Cleanup = platform::ScopeExit([&] { EndOutlineEdit(Board, View); });
        Command(*Board->BoardOutline);
    }
}

}  // namespace

void BeginOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    TOutlineEditServices& S = OutlineEditServices();
    SavedColors = {S.GetBoardAreaColor(), S.GetWorkspaceColor1(), S.GetWorkspaceColor2()};
    S.ToggleCleanViewMode(*Board, View, false);
    S.SetEnabledOnAllObjects(*Board, false);
    S.SetWorkspaceColor1(0);
    S.SetWorkspaceColor2(0);
    S.SetBoardAreaColor(OutlineEditBoardAreaColor);
    Board->BoardOutline->SetEnabled(true);
    Board->BoardOutline->SetVisible(true);
    S.UpdateViewsNow(*Board);
}

void EndOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    TOutlineEditServices& S = OutlineEditServices();
    TBoardOutline* O = Board->BoardOutline.get();
    O->Validate();
    O->Rebuild();
    S.SetBoardAreaColor(SavedColors.BoardArea);
    S.SetWorkspaceColor1(SavedColors.Workspace1);
    S.SetWorkspaceColor2(SavedColors.Workspace2);
    S.SetEnabledOnAllObjects(*Board, true);
    S.ToggleCleanViewMode(*Board, View, true);
    O->SetEnabled(true);
    O->SetVisible(true);
    S.UpdateViewsNow(*Board);
}

void EditOutlineVertices(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    InOutlineEdit(Board, View, [&](TBoardOutline& O) {
        TOutlineEditServices& S = OutlineEditServices();
        for (;;) {
            const TOutlineRecords Saved = SaveRecords(O);
            SendEvent(&O, TPCBEventCode::BeginModify);
            Integer Index = 0;
            bool IsArc = false;
            if (!S.ChoosePolygonVertex(*Board, O, View, Index, IsArc)) {
                // Nothing was chosen: the pass's image is closed rather than left open.
                SendEvent(&O, TPCBEventCode::ModifyCancelled);
                break;
            }
            bool Moved = false;
            {
                auto Undo = platform::ScopeFailure([&] {
                    RestoreRecords(O, Saved);
                    SendEvent(&O, TPCBEventCode::ModifyCancelled);
                });
                Moved = S.MovePolygonVertex(*Board, Index, IsArc, O, View);
            }
            if (Moved) {
                SendEvent(&O, TPCBEventCode::EndModify);
                Board->SetModified();
            } else {
                RestoreRecords(O, Saved);
                SendEvent(&O, TPCBEventCode::ModifyCancelled);
            }
        }
    });
}

void MoveOutline(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    InOutlineEdit(Board, View, [&](TBoardOutline& O) {
        if (OutlineEditServices().MoveInteractively(O, View)) {
            O.Validate();
            O.Rebuild();
        }
    });
}

void RedefineOutline(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    InOutlineEdit(Board, View, [&](TBoardOutline& O) {
        const TOutlineRecords Saved = SaveRecords(O);
        SendEvent(&O, TPCBEventCode::BeginModify);
        Integer Answer = 0;
        {
            auto Undo = platform::ScopeFailure([&] {
                RestoreRecords(O, Saved);
                SendEvent(&O, TPCBEventCode::ModifyCancelled);
            });
            Answer = OutlineEditServices().PlaceOutlineInteractively(O, View);
        }
        if (Answer == 2) Board->SetModified();
        else RestoreRecords(O, Saved);
        O.Validate();
        O.Layer = eNoLayer;
        O.SetVisible(true);
        SendEvent(&O, Answer == 2 ? TPCBEventCode::EndModify : TPCBEventCode::ModifyCancelled);
    });
}

// ---------------------------------------------------------------------------------------------
// The board's outline, made on first demand.

TBoardOutline* TBoard::EnsureBoardOutline() {
    if (!BoardOutline) {
        BoardOutline = std::make_unique<TBoardOutline>();
        BoardOutline->SetBoard(this);
    }
    return BoardOutline.get();
}

}  // namespace trazelle
