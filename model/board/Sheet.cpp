/*
 * Keeps the drawing sheet's rectangle, draws the board outline as a ring on internal plane layers,
 * runs the interactive outline commands, and derives an outline for a board that has none with any
 * extent. The commands share one bracket: opening it saves the display colours and leaves just the
 * outline enabled, closing it validates the outline, rebuilds its rings and puts the display back.
 * A command that is cancelled restores the vertex records it copied beforehand. A missing outline
 * comes from the largest closed loop of keep-out tracks and arcs, or failing that from a
 * rectangle.
 */
#include "model/board/Sheet.h"

#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "services/editing/OutlineEditServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Sheet

TPCBSheet::TPCBSheet(TBoard* ABoard) : Board(ABoard) {}

// The sums are made in 64 bits and then clamped, so a sheet placed near MaxCoord with a large
// width ends at MaxCoord instead of overflowing.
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

// Fits the sheet around the objects on mechanical layers that are both enabled and linked to the
// sheet. With no such layer, or no extent found on them, the sheet keeps its old rectangle.
void TPCBSheet::FitToLinkedLayers() {
    if (!Board) return;
    LayerSet Linked;
    for (Integer L = eMechanical1; L <= eMechanical16; ++L)
        if (const TLayerObject* O = Board->GetLayer(L); O && O->MechanicalEnabled && O->SheetLinked) Linked.Include(L);
    if (Linked.Empty()) return;
    Coord X1, Y1, X2, Y2;
    const ObjectSet Kinds = PrimitiveKinds;
    if (!Board->GetObjectsExtent(X1, Y1, X2, Y2, Kinds, Linked, false)) return;
    SheetX = X1;
    SheetY = Y1;
    // The distance between two coordinates of opposite sign may not fit a Coord, so it is taken in
    // 64 bits and limited to MaxCoord.
    SheetWidth = static_cast<Coord>(std::min<std::int64_t>(std::llabs(std::int64_t{X2} - X1), MaxCoord));
    SheetHeight = static_cast<Coord>(std::min<std::int64_t>(std::llabs(std::int64_t{Y2} - Y1), MaxCoord));
}

// The names must stay the same as in WriteParameters, or a written sheet is not read back. The
// board is needed because its unit setting goes into reading the coordinates.
void TPCBSheet::ReadParameters(std::string_view Text) {
    if (!Board) return;
    const TParameterFields& P = ParameterFields();
    const bool Imperial = Board->IsImperialUnits();
    P.GetCoordParameter(Imperial, Text, "SheetX", SheetX);
    P.GetCoordParameter(Imperial, Text, "SheetY", SheetY);
    P.GetCoordParameter(Imperial, Text, "SheetWidth", SheetWidth);
    P.GetCoordParameter(Imperial, Text, "SheetHeight", SheetHeight);
    P.GetBooleanParameter(Text, "ShowSheet", ShowSheet);
    P.GetBooleanParameter(Text, "LockSheet", LockSheet);
}

void TPCBSheet::WriteParameters(std::string& Text) const {
    const TParameterFields& P = ParameterFields();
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
    // Planes start out as valid, so Rebuild draws no ring until InvalidatePlaneOutline marks a
    // layer.
    PlaneOutlineValid.fill(true);
}

void TBoardOutline::SetDefaults() {
    // Runs first: the assignments below override what the base class sets.
    TPoly::SetDefaults();
    Layer = eNoLayer;
    AvoidObstacles = false;
    HatchStyle = hsNone;
    RemoveDead = false;
    // 10 mil, at 10000 units to the mil.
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
    // The guard copies the layer when it is created, so it has to stand before the assignment
    // below; after it, eMultiLayer would be saved.
    auto Restore = platform::ScopeExit([Q, Saved = Q->Layer] { Q->Layer = Saved; });
    Q->Layer = eMultiLayer;
    return TPoly::ContainsOrTouches(P);
}

// True means that there is nothing to rebuild, which also covers a layer that is no internal plane
// or is not in the stack. The stored flag is not changed here, so a plane marked while outside the
// stack is reported as invalid once it joins.
bool TBoardOutline::IsPlaneOutlineValid(Integer L) const {
    if (!IsInternalPlane(L) || !Board) return true;
    const TLayerObject* O = Board->GetLayer(L);
    if (!O || !O->IsInStack()) return true;
    // Layers 39 to 54 map to indexes 0 to 15.
    return PlaneOutlineValid[static_cast<std::size_t>(L - eInternalPlane1)];
}

void TBoardOutline::InvalidatePlaneOutline(Integer L) {
    if (IsInternalPlane(L)) PlaneOutlineValid[static_cast<std::size_t>(L - eInternalPlane1)] = false;
}

// Replaces the outline's ring on one plane layer: the old children on that layer leave the outline
// and the board, then new lines are made from the current vertices at a width taken from the
// plane's pull back.
void TBoardOutline::RebuildPlaneOutline(Integer L) {
    if (!IsInternalPlane(L) || !Board) return;
    TBoard* B = Board;

    // Collected before anything is removed, since removing a child would change the collection
    // being walked.
    std::vector<TPrimitive*> Old;
    IterateChildren(
        [&](TPrimitive* Child) {
            if (Child->Layer == L) Old.push_back(Child);
        },
        AllObjects);
    for (TPrimitive* Child : Old) {
        RemovePrimitive(Child);
        // Asked before the board removes the child, because the answer decides whether the board
        // is handed ownership below.
        const bool WasOnBoard = Child->TestOwnership(owInBoard);
        B->RemovePrimitive(Child);
        // Undo may still name the old ring; the board keeps it until nothing can.
        if (WasOnBoard) B->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Child));
    }

    const Coord SavedWidth = TrackWidth;
    // TrackWidth is only borrowed for the ring. The guard puts it back on every way out, an
    // exception included.
    auto Restore = platform::ScopeExit([this, SavedWidth] { TrackWidth = SavedWidth; });
    // A line along the outline spreads half its width to each side, so twice the pull back covers
    // the pull back on the inside. A pull back of 200000 gives a width of 400000; a negative one
    // is clamped to 0.
    const std::int64_t Wide = 2 * std::int64_t{B->GetPlanePullBack(L)};
    TrackWidth = static_cast<Coord>(std::clamp<std::int64_t>(Wide, 0, MaxCoord));

    TContainer Work(skArray);
    CreateOutlinePrimitives(Work);
    const Integer N = Work.Count();
    Integer Done = 0;
    {
        // Done is captured by reference and names the first piece not finished. With N = 4 and a
        // failure at Done = 2, pieces 2 and 3 are looked at and 0 and 1 are left alone. Piece 2
        // may have reached the board before the failure, hence the check in FreeUnlessOnBoard.
        auto Undo = platform::ScopeFailure([&] {
            // The ones not yet on the board are still ours.
            for (Integer I = Done; I < N; ++I) {
                auto* P = static_cast<TPrimitive*>(Work.GetItem(I));
                FreeUnlessOnBoard(P);
            }
            Work.Clear();
        });
        for (; Done < N; ++Done) {
            auto* P = static_cast<TPrimitive*>(Work.GetItem(Done));
            // A segment of no length (two equal vertices in a row) draws nothing, and the
            // board would not take it: it goes at once rather than with no owner.
            if (P->IsDegenerate()) {
                // Moving on advances Done past the deleted piece, so a later failure does not free
                // it again.
                delete P;
                continue;
            }
            // Layer and owner are set before the board takes the piece, as the board keeps tracks
            // and arcs in lists by layer.
            P->Layer = static_cast<TLayer>(L);
            P->Polygon = this;
            B->AddPrimitive(P);
            // Adding to the board may already have made the piece a member of its polygon; the
            // test avoids entering it twice.
            if (!P->GetInPolygon()) AddPrimitive(P);
        }
    }
    Work.Clear();
}

// The plane manager calls this before it rebuilds split planes, and EndOutlineEdit calls it when a
// command closes.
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
// One set for all boards, written by BeginOutlineEdit and read by EndOutlineEdit. Brackets must
// not overlap: a second opening would save the editing colours over the real ones.
TSavedColors SavedColors;

// Packed with 70 in the lowest byte, 135 in the next and 25 in the third, which makes 1673030.
constexpr Cardinal OutlineEditBoardAreaColor = 70 | (135 << 8) | (25 << 16);

struct TOutlineRecords {
    Integer Count = 0;
    TPolySegmentArray Records{};
};

// Copies the records by value, so later edits of the outline leave the saved set as it was.
TOutlineRecords SaveRecords(const TBoardOutline& O) {
    TOutlineRecords R;
    R.Count = O.SegmentCount;
    R.Records = O.Segments;
    return R;
}

// Writes the vertices back without validating; that is left to the caller or to the close of the
// edit bracket.
void RestoreRecords(TBoardOutline& O, const TOutlineRecords& R) {
    O.Segments = R.Records;
    O.SegmentCount = R.Count;
}

void SendEvent(TPrimitive* P, TPCBEventCode Code) { DispatchPCBEvent(P, nullptr, Code, nullptr); }

// Runs a command between BeginOutlineEdit and EndOutlineEdit; the bracket is closed also when
// the command fails, so that the board is never left disabled.
template <class F>
void InOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View, F&& Command) {
    BeginOutlineEdit(Board, View);
    {
        auto Cleanup = platform::ScopeExit([&] { EndOutlineEdit(Board, View); });
        // The outline is dereferenced without a test, so callers must have checked both Board and
        // BoardOutline.
        Command(*Board->BoardOutline);
    }
}

}  // namespace

void BeginOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    TOutlineEditServices& S = OutlineEditServices();
    // Has to come before the colours are changed below, as EndOutlineEdit restores exactly these
    // values.
    SavedColors = {S.GetBoardAreaColor(), S.GetWorkspaceColor1(), S.GetWorkspaceColor2()};
    S.ToggleCleanViewMode(*Board, View, false);
    S.SetEnabledOnAllObjects(*Board, false);
    S.SetWorkspaceColor1(0);
    S.SetWorkspaceColor2(0);
    S.SetBoardAreaColor(OutlineEditBoardAreaColor);
    // Follows the call that disables all objects; the other way round the outline could be
    // disabled along with the rest.
    Board->BoardOutline->SetEnabled(true);
    Board->BoardOutline->SetVisible(true);
    S.UpdateViewsNow(*Board);
}

void EndOutlineEdit(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->BoardOutline) return;
    TOutlineEditServices& S = OutlineEditServices();
    TBoardOutline* O = Board->BoardOutline.get();
    // Validated first, because the rings are drawn from the outline's vertices.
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

// Each pass of the loop edits one vertex with its own saved records, so cancelling a move undoes
// that move alone and keeps earlier ones. The loop goes on after a cancelled move and ends when no
// vertex is chosen.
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
        // When the move is refused nothing is rebuilt here, but the close of the bracket still
        // validates and rebuilds.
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
        // 2 is the one answer that accepts the new outline; any other brings the saved vertices
        // back.
        if (Answer == 2)
            Board->SetModified();
        else
            RestoreRecords(O, Saved);
        O.Validate();
        O.Layer = eNoLayer;
        O.SetVisible(true);
        // Sent last, so that receivers find the vertices, layer and visibility in their final
        // state.
        SendEvent(&O, Answer == 2 ? TPCBEventCode::EndModify : TPCBEventCode::ModifyCancelled);
    });
}

// ---------------------------------------------------------------------------------------------
// The board's outline after a file is read: an outline without extent is derived from the
// closed loops of the keep-out layer, else from the board's extents.

namespace {

using TOutlinePoint = std::pair<Coord, Coord>;

// A track or arc of the keep-out layer by its two end points.
struct TOutlinePiece {
    // Which end is A does not matter for chaining: LargestClosedLoop looks a piece up by either
    // end.
    TOutlinePoint A, B;
};

// The keep-out tracks, then arcs, in list order, each taken once: a track repeating another's end points (in
// either order) and an arc repeating another's centre and angles are left out.
std::vector<TOutlinePiece> CollectKeepOutPieces(const TBoard& Board) {
    std::vector<TOutlinePiece> Pieces;
    std::set<std::pair<TOutlinePoint, TOutlinePoint>> Tracks;
    std::set<std::tuple<Coord, Coord, double, double>> Arcs;
    for (const TPrimitive* P = Board.Tracks[eKeepOutLayer]; P; P = P->Next) {
        const auto& T = static_cast<const TTrack&>(*P);
        const TOutlinePoint A{T.X1, T.Y1}, B{T.X2, T.Y2};
        // minmax puts the two ends in a fixed order, so (0,0)-(5,0) and (5,0)-(0,0) give the same
        // key and the second is left out. The piece itself keeps its own direction.
        if (Tracks.insert(std::minmax(A, B)).second) Pieces.push_back({A, B});
    }
    for (const TPrimitive* P = Board.Arcs[eKeepOutLayer]; P; P = P->Next) {
        const auto& Arc = static_cast<const TArc&>(*P);
        if (Arcs.insert({Arc.XCenter, Arc.YCenter, Arc.StartAngle, Arc.EndAngle}).second)
            Pieces.push_back({{Arc.StartX, Arc.StartY}, {Arc.EndX, Arc.EndY}});
    }
    return Pieces;
}

// Chains the pieces into loops, each starting with the first piece left and continued by the
// first piece left that has an end point at the loop's current end; open chains are dropped.
// Answers the closed loop of the largest box (the earlier on a tie) as its distinct corner
// points in order; empty when there is none.
std::vector<TOutlinePoint> LargestClosedLoop(const std::vector<TOutlinePiece>& Pieces) {
    // The pieces at each end point, in collection order; a piece leaves the pool from both.
    std::map<TOutlinePoint, std::set<std::size_t>> AtPoint;
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
        AtPoint[Pieces[I].A].insert(I);
        AtPoint[Pieces[I].B].insert(I);
    }
    std::vector<bool> Used(Pieces.size(), false);
    // Removing the index from both end points ensures that no piece is used twice, whichever end
    // the chain arrives at.
    auto Take = [&](std::size_t I) {
        Used[I] = true;
        AtPoint[Pieces[I].A].erase(I);
        AtPoint[Pieces[I].B].erase(I);
    };
    std::vector<TOutlinePoint> Best;
    // Below any real area, so even a loop whose box is flat can become the first candidate.
    double BestArea = -1;
    // Only moves forward: a used piece never becomes free again, so the search for a new start
    // need not begin from 0.
    std::size_t Next = 0;
    for (;;) {
        while (Next < Pieces.size() && Used[Next]) ++Next;
        if (Next == Pieces.size()) break;
        const TOutlinePoint Start = Pieces[Next].A;
        std::vector<TOutlinePoint> Loop{Start};
        TOutlinePoint End = Pieces[Next].B;
        Take(Next);
        // A piece whose ends coincide, such as a full circle, is closed at once and yields a
        // single point, too few corners for EnsureBoardOutline to accept.
        bool Closed = End == Start;
        // Four tracks around (0,0), (10,0), (10,10), (0,10) start with (0,0) and push the other
        // three; the fourth track leads back to the start and closes the loop. The start is not
        // pushed again, so the result has four points.
        while (!Closed) {
            Loop.push_back(End);
            std::set<std::size_t>& Here = AtPoint[End];
            // A dead end. The pieces chained so far stay used and are not tried in another loop.
            if (Here.empty()) break;
            // The set is ordered, so this is the piece collected earliest; tracks thus go before
            // arcs where both meet.
            const std::size_t I = *Here.begin();
            End = Pieces[I].A == End ? Pieces[I].B : Pieces[I].A;
            Take(I);
            Closed = End == Start;
        }
        if (!Closed) continue;
        Coord X1 = Start.first, Y1 = Start.second, X2 = X1, Y2 = Y1;
        for (const auto& [X, Y] : Loop) {
            X1 = std::min(X1, X);
            Y1 = std::min(Y1, Y);
            X2 = std::max(X2, X);
            Y2 = std::max(Y2, Y);
        }
        // Computed in floating point because the product of two board-sized distances can exceed
        // the integer range. The value serves only for comparing loops.
        const double Area = (X2 / 10.0 - X1 / 10.0) * (Y2 / 10.0 - Y1 / 10.0);
        if (Area > BestArea) {
            BestArea = Area;
            Best = std::move(Loop);
        }
    }
    return Best;
}

TPolySegment LineVertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Kind = PolySegmentLine;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

}  // namespace

// Returns the board's outline, creating it if needed and giving it vertices when it has no extent.
// ExtentsTaken, if given, is true only when the keep-out loops yielded nothing usable and the
// rectangle was used. The board keeps ownership of the result.
TBoardOutline* TBoard::EnsureBoardOutline(bool* ExtentsTaken) {
    if (ExtentsTaken) *ExtentsTaken = false;
    if (!BoardOutline) {
        BoardOutline = std::make_unique<TBoardOutline>();
        BoardOutline->SetBoard(this);
    }
    TBoardOutline& O = *BoardOutline;
    Coord X1, Y1, X2, Y2;
    O.GetBoundingRect(X1, Y1, X2, Y2);
    // An outline without vertices has no extent either, whatever its box says.
    if ((X1 == X2 && Y1 == Y2) || O.SegmentCount == 0) {
        std::vector<TOutlinePoint> Corners = LargestClosedLoop(CollectKeepOutPieces(*this));
        // Two arcs joining the same two points close a loop with only two corners, which cannot
        // form a polygon of straight lines, so such a board gets the rectangle instead.
        if (Corners.size() > 2 && Corners.size() <= static_cast<std::size_t>(MaxPolySegments)) {
            std::vector<TPolySegment> Records;
            Records.reserve(Corners.size() + 1);
            // Only corner points are carried over, so a keep-out arc becomes a straight edge
            // between its ends.
            for (const auto& [X, Y] : Corners) Records.push_back(LineVertex(X, Y));
            // The first vertex is repeated at the end to close the polygon but is not counted:
            // four corners give five records and a count of 4.
            Records.push_back(Records.front());
            O.SetSegments(Records, static_cast<Integer>(Corners.size()));
        } else {
            // Refreshes the board's own box, which is read next into the variables that held the
            // outline's box.
            UpdateExtents();
            if (ExtentsTaken) *ExtentsTaken = true;
            GetBoundingRect(X1, Y1, X2, Y2);
            // A box measuring exactly MaxCoord on both axes is not used as an outline; a rectangle
            // of 6000 by 4000 mil takes its place.
            if (std::int64_t{X2} - X1 == MaxCoord && std::int64_t{Y2} - Y1 == MaxCoord) {
                X1 = 10000000;  // 1000 mil
                Y1 = 10000000;
                X2 = 70000000;
                Y2 = 50000000;
            }
            const TPolySegment Rect[] = {LineVertex(X1, Y1), LineVertex(X1, Y2), LineVertex(X2, Y2), LineVertex(X2, Y1),
                                         LineVertex(X1, Y1)};
            O.SetSegments(Rect, 4);
        }
        // Reached only when vertices were derived; an outline that already had an extent does not
        // mark the board as modified.
        SetModified();
    }
    {
        // Validation is let through for this one call even if the caller had suspended it, and the
        // former setting returns afterwards, also on an exception.
        auto Restore = platform::ScopeExit([Suspended = ValidationSuspended] { ValidationSuspended = Suspended; });
        ValidationSuspended = false;
        O.Validate();
    }
    return BoardOutline.get();
}

}  // namespace trazelle
