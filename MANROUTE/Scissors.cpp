/*
 * Turns the registered editing commands into cuts of polygons and rooms, or into outlines built
 * from selected tracks and arcs. A cut command passes through RunCut, which limits what can be
 * picked, to TScissors::Run, which collects the drawn path and hands it to CutAlong. There
 * FindAreas fills Areas, SplitArea turns each area into a cluster in Splits, and ConfirmSplit asks
 * the user. Only after a yes do the clusters write their pieces with Apply, so until then the
 * areas on the board keep their outlines. CutPath, Areas, Splits and MadeArea carry the state
 * between these steps, which therefore have to run in this order.
 */
#include "MANROUTE/Scissors.h"

#include "MANROUTE/PathPicker.h"
#include "editing/EditingCommands.h"
#include "geometry/AreaSplit.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "rules/RoomRules.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trazelle {

namespace {

// Selects the rule list in which FindAreas looks for rooms; each item is still cast to
// TConfinementConstraint before it is used.
constexpr Integer RoomRuleKind = 22;

void Send(void* Subject, TPCBEventCode Code, void* Data = nullptr) { DispatchPCBEvent(Subject, nullptr, Code, Data); }

// The modify bracket of one board object around Change.
template <class F>
void Modify(TPrimitive& P, F&& Change) {
    // The begin event goes out while the object still has its old state, and the end event only
    // after EndModify, so listeners see a finished object. Change must do all of its writing
    // inside this bracket.
    P.BeginModify();
    Send(&P, TPCBEventCode::BeginModify);
    Change();
    P.EndModify();
    Send(&P, TPCBEventCode::EndModify);
}

void UpdateViews(TBoard* Board) {
    if (Board) ViewManagerServices().UpdateViews(*Board);
}

// Sets an area's outline from records 0 .. Count.
void SetAreaOutline(TPrimitive& Area, const TPolyOutline& Outline) {
    // An object that is neither a polygon nor a room is left as it is, and the caller gets no sign
    // of it. A polygon is validated after its segments are set, since validation has to work on
    // the new outline.
    if (Area.ObjectId == ePolyObject) {
        auto& Poly = static_cast<TPoly&>(Area);
        Poly.SetSegments(Outline.Segments, Outline.Count);
        Poly.Validate();
    } else if (auto* Room = dynamic_cast<TConfinementConstraint*>(&Area)) {
        Room->SetOutline(Outline.Segments, Outline.Count);
    }
}

// The number itself is not part of the result; SplitQuestion puts it in front. By the last digits
// 1 and 21 give "room", while 11 and 111 give "rooms", because 111 % 100 is 11.
std::string CountedNoun(const char* Noun, Integer Count) {
    const bool Singular = Count % 10 == 1 && Count % 100 != 11;
    return std::string(Noun) + (Singular ? "" : "s");
}

TPoint CentreOf(const TPrimitive& P) {
    // Each edge is halved before the addition, so that two large coordinates of the same sign
    // cannot overflow the sum. The halves are rounded separately: edges 3 and 5 give 1 + 2 = 3,
    // not 4, which is a deviation of one unit at most.
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    return {X1 / 2 + X2 / 2, Y1 / 2 + Y2 / 2};
}

bool InsideOutline(const TPolyOutline& O, const TPoint& P) {
    return PointInPolySegments(O.Segments, O.Count, P.X, P.Y);
}

}  // namespace

// Outline becomes a view of the area's own records, not a copy, so it must not be used once the
// area gets a new outline or is freed. When the result is false, Outline and Count keep the values
// the caller gave them.
bool AreaOutline(const TPrimitive& Area, std::span<const TPolySegment>& Outline, Integer& Count) {
    if (Area.ObjectId == ePolyObject) {
        const auto& Poly = static_cast<const TPoly&>(Area);
        Outline = Poly.GetSegments();
        Count = Poly.SegmentCount;
        return true;
    }
    if (const auto* Room = dynamic_cast<const TConfinementConstraint*>(&Area)) {
        Outline = Room->GetOutline();
        Count = Room->VertexCount;
        return true;
    }
    return false;
}

// Scope is taken by value because the loop eats it from the front: each round drops everything up
// to and including the next term, then its bracket. "InComponentClass('A') Or
// InComponentClass('B')" gives A and B. Names come back without their quotes, and a name that
// occurs twice is listed twice.
std::vector<std::string> InComponentClassNames(std::string Scope) {
    static constexpr std::string_view Term = "InComponentClass";
    std::vector<std::string> Names;
    for (;;) {
        const std::size_t At = Scope.find(Term);
        if (At == std::string::npos) break;
        Scope.erase(0, At + Term.size());
        // Blanks between the term and its bracket are allowed. If nothing but blanks follows, the
        // whole rest is erased and the empty check below ends the reading.
        const std::size_t First = Scope.find_first_not_of(' ');
        Scope.erase(0, First == std::string::npos ? Scope.size() : First);
        if (Scope.empty() || Scope[0] != '(') break;
        const std::size_t Close = Scope.find(')');
        if (Close == std::string::npos) break;
        std::string Name = Scope.substr(1, Close - 1);
        Scope.erase(0, Close + 1);
        if (!Name.empty() && Name.front() == '\'') Name.erase(0, 1);
        // Emptiness is tested again because a name made of a single quote is already empty after
        // the line above, and back() on an empty string is undefined.
        if (!Name.empty() && Name.back() == '\'') Name.pop_back();
        Names.push_back(Name);
    }
    return Names;
}

// ---- processed clusters -----------------------------------------------------------------------------

void TProcessedCluster::SortPieces() {
    // The keys are computed once per piece and sorted together with the owning pointers, so no
    // area is measured again during comparisons. Areas of 400, -900 and 400 with left edges 10, 0
    // and 5 come out as -900, then the 400 at 5, then the 400 at 10. Pieces equal in all three
    // keys keep their order, as the sort is stable.
    struct TKey {
        double Area;
        Integer Left, Bottom;
    };
    std::vector<std::pair<TKey, std::unique_ptr<TPolyOutline>>> Keyed;
    for (auto& O : PieceOutlines) {
        TKey K{std::fabs(PolySegmentsArea(O->Segments, O->Count, 4)), 0, 0};
        Integer X2, Y2;
        PolySegmentsBoundingRect(O->Segments, O->Count, K.Left, K.Bottom, X2, Y2);
        Keyed.emplace_back(K, std::move(O));
    }
    std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) {
        if (A.first.Area != B.first.Area) return A.first.Area > B.first.Area;
        if (A.first.Left != B.first.Left) return A.first.Left < B.first.Left;
        return A.first.Bottom < B.first.Bottom;
    });
    // The old entries are null after the moves above, so they are dropped before the sorted
    // pointers go back in.
    PieceOutlines.clear();
    for (auto& K : Keyed) PieceOutlines.push_back(std::move(K.second));
}

void TProcessedCluster::Apply(TBoard* Board) {
    // Area is null when CutAlong could not add a newly made area to the board; the cluster then
    // writes nothing.
    if (!Board || !Area || PieceOutlines.empty()) return;
    // Sorting has to come first, because front() below is taken as the largest piece. With three
    // pieces the area takes piece 0, and two copies take pieces 1 and 2.
    SortPieces();
    Modify(*Area, [&] { SetAreaOutline(*Area, *PieceOutlines.front()); });
    for (std::size_t I = 1; I < PieceOutlines.size(); ++I) {
        // The outline and settings only: the area's poured copper belongs to its own outline.
        std::unique_ptr<TPrimitive> Piece = Area->Replicate(true);
        // The copy is made after the area was changed, so it still carries the first piece's
        // outline and needs its own before it joins the board.
        SetAreaOutline(*Piece, *PieceOutlines[I]);
        Board->AddNewPrimitive(std::move(Piece));
    }
}

void TRoomProcessedCluster::Apply(TBoard* Board) {
    // The cast also covers a null Area, since dynamic_cast of a null pointer gives null.
    auto* Room = dynamic_cast<TConfinementConstraint*>(Area);
    if (!Board || !Room || PieceOutlines.empty()) return;
    SortPieces();
    // The components of the room: those its first scope selects that lie inside it now.
    RoomComponents.clear();
    TPolyOutline Present;
    {
        // InsideOutline works on a TPolyOutline, so the room's records are copied into one. This
        // must happen before the room takes the first piece, or components would be tested against
        // the reduced outline.
        const auto O = Room->GetOutline();
        std::copy(O.begin(), O.end(), Present.Segments.begin());
        Present.Count = Room->VertexCount;
    }
    // The components are collected before any of them leaves RoomClass, because a scope that names
    // this class would no longer select them afterwards. A component counts as inside by the
    // centre of its bounding rectangle alone, even if part of it sticks out.
    for (TPrimitive* P = Board->Components; P; P = P->Next) {
        if (P->Layer != eTopLayer && P->Layer != eBottomLayer) continue;
        if (!Scope1Matches(*Room, *P) || !InsideOutline(Present, CentreOf(*P))) continue;
        RoomComponents.push_back(static_cast<TComp*>(P));
    }
    // The room's class: the largest component class its first scope names.
    TObjectClass* RoomClass = nullptr;
    for (const std::string& Name : InComponentClassNames(Room->GetScope1Expression())) {
        auto* C = dynamic_cast<TObjectClass*>(Board->FindClassByName(Name));
        if (!C || C->Kind != ckComponentClass) continue;
        // The comparison is strict, so of two classes with equally many members the one named
        // first in the scope wins. RoomClass stays null when the scope names no component class,
        // and then no membership is removed.
        if (!RoomClass || C->GetMembers().size() > RoomClass->GetMembers().size()) RoomClass = C;
    }
    const TPolyOutline& First = *PieceOutlines.front();
    Modify(*Room, [&] { SetAreaOutline(*Room, First); });
    std::vector<TComp*> Left;
    // Components inside the first piece keep their class and drop out of the list; the others
    // leave the class and wait for a further piece. With A in piece 0, B and C in piece 1 and D in
    // piece 2, Left ends up as B, C, D.
    for (TComp* C : RoomComponents) {
        if (InsideOutline(First, CentreOf(*C))) continue;
        if (RoomClass) Modify(*RoomClass, [&] { RoomClass->RemoveMember(C); });
        Left.push_back(C);
    }
    RoomComponents = std::move(Left);
    for (std::size_t I = 1; I < PieceOutlines.size(); ++I) {
        const TPolyOutline& Piece = *PieceOutlines[I];
        std::unique_ptr<TPrimitive> Copy = Room->Replicate(true);
        auto* NewRoom = static_cast<TConfinementConstraint*>(Copy.get());
        SetAreaOutline(*NewRoom, Piece);
        std::vector<TPrimitive*> Inside;
        // A piece takes its components out of the list as it claims them, so each goes to one
        // piece at most, the first in sorted order that holds its centre. In the example above
        // piece 1 takes B and C, which leaves D for piece 2.
        std::erase_if(RoomComponents, [&](TComp* C) {
            if (!InsideOutline(Piece, CentreOf(*C))) return false;
            Inside.push_back(C);
            return true;
        });
        TObjectClass* Class =
            Inside.empty() ? nullptr
                           : FindOrCreateObjectClass(Board, &Inside, ckComponentClass, Room->GetName(), false, true);
        // The copy would otherwise keep the scope of the original room. A piece without components
        // gets the scope "False", which selects nothing. The scope is set before the room is
        // added, so it joins the board complete.
        NewRoom->SetScope1Expression(Class ? "InComponentClass('" + Class->GetName() + "')" : "False");
        Board->AddNewPrimitive(std::move(Copy));
    }
}

// ---- the scissors ----------------------------------------------------------------------------------

TScissors::TScissors(TBoard* ABoard, TCutKind AKind, IPCBGraphicalViewInterface* AView, TSplitClass ASplitClass)
    : Board(ABoard), View(AView), CutKind(AKind), SplitClass(std::move(ASplitClass)) {
    // The layer is read once, here. The caller must have chosen the view's current layer
    // beforehand; without a view the top layer stays.
    if (View) Layer = TLayer(View->GetCurrentLayer());
    // An empty factory means plain clusters, so SplitArea can call SplitClass without a test.
    if (!SplitClass) SplitClass = [] { return std::make_unique<TProcessedCluster>(); };
}

// Defined here rather than in the header because MadeArea owns a TPrimitive, which is only
// forward-declared there, and deleting it needs the complete type.
TScissors::~TScissors() = default;

std::string TScissors::SplitQuestion(TCutKind Kind, Integer Clusters, Integer Pieces) {
    // The empty text doubles as the signal that there is nothing to ask, which ConfirmSplit relies
    // on.
    if (Clusters == 0 || Pieces == 0) return {};
    const char* Noun = Kind == TCutKind::Polygons ? "polygon" : "room";
    return "Split " + std::to_string(Clusters) + " " + CountedNoun(Noun, Clusters) + " into " + std::to_string(Pieces) +
           " " + CountedNoun(Noun, Pieces) + "?";
}

void TScissors::Run() {
    if (!Board) return;
    // The operation and batch brackets close on every path, so that the robots never stay
    // deferred.
    Send(nullptr, TPCBEventCode::BeginOperation, Board);
    Send(nullptr, TPCBEventCode::BeginBatch);
    // Created after both begin events were sent, so it closes only what was opened. The batch ends
    // before the operation that encloses it.
    struct TClose {
        TBoard* B;
        ~TClose() {
            Send(nullptr, TPCBEventCode::EndBatchProcess);
            Send(nullptr, TPCBEventCode::EndBatchConnectivity);
            Send(nullptr, TPCBEventCode::EndOperation, B);
        }
    } Close{Board};
    std::vector<TPrimitive*> Path;
    try {
        PickCutPath(*Board, View.Get(), CutKind == TCutKind::Rooms, Path);
    } catch (...) {
        // The lines drawn so far never stay on the board.
        for (TPrimitive* P : Path) {
            Board->RemovePrimitive(P);
            Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        }
        throw;
    }
    // Called outside the try block because CutAlong removes the path with its own guard; inside
    // it, an error would make both places free the same lines.
    CutAlong(Path);
}

void TScissors::CutAlong(const std::vector<TPrimitive*>& Path) {
    CutPath = Path;
    // Runs on leaving CutAlong by any way, also when the user says no or an error passes through.
    // The path is held by plain pointers, so each line must be taken off the board first and then
    // handed over as an owned object. Lines no longer on the board are skipped.
    struct TRemovePath {
        TScissors& S;
        ~TRemovePath() {
            for (TPrimitive* P : S.CutPath) {
                if (!P->GetInBoard()) continue;
                S.Board->RemovePrimitive(P);
                S.Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
            }
            S.CutPath.clear();
        }
    } RemovePath{*this};
    FindAreas();
    // An area that the splitter does not divide adds nothing to Splits, so Splits can be shorter
    // than Areas.
    for (TPrimitive* A : Areas) SplitArea(*A);
    if (ConfirmSplit()) {
        // A refused new area (no outline) leaves its clusters nothing to write to.
        if (NewArea && MadeArea && !Board->AddNewPrimitive(std::move(MadeArea)))
            for (auto& S : Splits) S->Area = nullptr;
        // A new area has been moved to the board by now, yet the clusters' plain pointers still
        // reach it, since the move changes the owner and not the object.
        for (auto& S : Splits) S->Apply(Board);
    }
    // The clusters go first because they may point to MadeArea. MadeArea still holds an object
    // only if the cut was not confirmed, and the reset then frees an area that never reached the
    // board.
    Splits.clear();
    MadeArea.reset();
    Areas.clear();
    UpdateViews(Board);
}

bool TScissors::CrossesOutline(std::span<const TPolySegment> Outline, Integer Count) const {
    // The outline as thin pieces on the multi-layer.
    std::vector<std::unique_ptr<TPrimitive>> Pieces;
    // Count + 1 records are handed over because an outline runs from record 0 to record Count; one
    // with four segments passes five.
    CreateOutlinePrimitives(Outline.first(static_cast<std::size_t>(Count) + 1), Pieces);
    // Two touching pairs: a path that only ends inside the area crosses it once.
    Integer Touching = 0;
    // Pairs are counted, not path pieces: a single track through two opposite edges touches twice
    // and is enough, and so are two tracks that touch one edge each. The search stops at the
    // second hit.
    for (const auto& O : Pieces)
        for (TPrimitive* C : CutPath)
            if (OverlapWithClearance(*O, *C, 0) && ++Touching >= 2) return true;
    return false;
}

void TScissors::FindAreas() {
    Areas.clear();
    NewArea = false;
    // With no path nothing is found, not even the board outline, so CutAlong goes on to clean up
    // without asking.
    if (CutPath.empty()) return;
    if (CutKind == TCutKind::Polygons) {
        for (TPrimitive* P = Board->Polygons[Layer]; P; P = P->Next) {
            auto* Poly = static_cast<TPoly*>(P);
            // Split planes share the list with ordinary polygons but are not cut.
            if (Poly->PolygonType == ptSplitPlane) continue;
            if (CrossesOutline(Poly->GetSegments(), Poly->SegmentCount)) Areas.push_back(P);
        }
    } else if (TContainer* Rooms = Board->GetRuleList(RoomRuleKind)) {
        for (Integer I = 0; I < Rooms->Count(); ++I) {
            auto* Room = dynamic_cast<TConfinementConstraint*>(static_cast<TPrimitive*>(Rooms->GetItem(I)));
            if (!Room || Room->Layer != Layer) continue;
            if (CrossesOutline(Room->GetOutline(), Room->VertexCount)) Areas.push_back(Room);
        }
    }
    // Areas in the order the lists hold them, oldest first.
    std::reverse(Areas.begin(), Areas.end());
    // The board outline is only the fallback: as soon as one polygon or room is crossed, no new
    // area is made.
    if (!Areas.empty()) return;
    TBoardOutline* Outline = Board->BoardOutline.get();
    if (!Outline || Outline->SegmentCount == 0 || !CrossesOutline(Outline->GetSegments(), Outline->SegmentCount))
        return;
    TPolyOutline O;
    std::copy(Outline->GetSegments().begin(), Outline->GetSegments().begin() + Outline->SegmentCount + 1,
              O.Segments.begin());
    O.Count = Outline->SegmentCount;
    if (CutKind == TCutKind::Rooms) {
        auto Room = std::make_unique<TConfinementConstraint>();
        Room->SetOutline(O.Segments, O.Count);
        Room->SetRoomLayer(Layer);
        // The new room is not on the board yet, so its board pointer is set by hand; the polygon
        // below is treated likewise.
        Room->Board = Board;
        MadeArea = std::move(Room);
    } else {
        auto Poly = std::make_unique<TPoly>();
        Poly->Layer = Layer;
        Poly->Board = Board;
        Poly->SetSegments(O.Segments, O.Count);
        MadeArea = std::move(Poly);
    }
    // Areas holds a plain pointer while MadeArea keeps ownership. The full board outline is just
    // the starting shape, which Apply later replaces with the first piece.
    Areas.push_back(MadeArea.get());
    NewArea = true;
}

void TScissors::SplitArea(TPrimitive& AreaObject) {
    std::unique_ptr<TProcessedCluster> Cluster = SplitClass();
    Cluster->Area = &AreaObject;
    std::span<const TPolySegment> Outline;
    Integer Count = 0;
    // On this early return the cluster is freed with the local pointer and the area does not
    // appear in the question.
    if (!AreaOutline(AreaObject, Outline, Count)) return;
    const bool Polygons = CutKind == TCutKind::Polygons;
    // A polygon is cut along the path's copper widened by its pour track width; the path on
    // the board keeps its own width, the splitter gets widened copies.
    std::vector<std::unique_ptr<TPrimitive>> Widened;
    std::vector<TPrimitive*> Pieces;
    // For a room Extra is 0 and the copies keep the path's width. With a path width of 100000 and
    // a pour track width of 80000 the copy is 180000 wide, 40000 more on each side.
    const Coord Extra = Polygons && AreaObject.ObjectId == ePolyObject ? static_cast<TPoly&>(AreaObject).TrackWidth : 0;
    for (TPrimitive* P : CutPath) {
        std::unique_ptr<TPrimitive> Copy = P->Replicate(false);
        if (Copy->ObjectId == eTrackObject) static_cast<TTrack&>(*Copy).Width += Extra;
        if (Copy->ObjectId == eArcObject) static_cast<TArc&>(*Copy).Width += Extra;
        // Widened owns the copies and Pieces lists the same objects for the splitter. Both are
        // declared before Splitter and so outlive it.
        Pieces.push_back(Copy.get());
        Widened.push_back(std::move(Copy));
    }
    TAreaSplitter Splitter(Board, Polygons, NewArea, Layer, Pieces, &AreaObject, Outline, Count);
    // The splitter writes straight into the cluster's list. The cluster is kept only if the split
    // succeeded; otherwise it is freed here with whatever the list holds.
    if (Splitter.Split(&Cluster->PieceOutlines)) Splits.push_back(std::move(Cluster));
}

bool TScissors::ConfirmSplit() const {
    // The pieces of all clusters are added up for one common question: two polygons cut into 2 and
    // 3 pieces ask "Split 2 polygons into 5 polygons?". Without clusters the answer is no and no
    // box appears.
    Integer Pieces = 0;
    for (const auto& S : Splits) Pieces += static_cast<Integer>(S->PieceOutlines.size());
    const std::string Question = SplitQuestion(CutKind, static_cast<Integer>(Splits.size()), Pieces);
    return !Question.empty() && ConfirmYesNo(Question);
}

// ---- the operations --------------------------------------------------------------------------------

namespace {

// Around a cut: only the objects that may be cut are enabled, the view in clean mode; all put
// back afterwards, also after an error.
void RunCut(TBoard* Board, IPCBGraphicalViewInterface* View, TCutKind Kind, TSplitClass SplitClass) {
    if (!Board || !View) return;
    const LayerSet All = LayerSet::Range(1, LastObjectLayer);
    ToggleCleanViewMode(Board, View, false);
    // Declared before Scissors, so it is destroyed after it: the objects are enabled again only
    // when the cut is over and the path has been removed.
    struct TPutBack {
        TBoard* B;
        IPCBGraphicalViewInterface* V;
        ~TPutBack() {
            SetEnabledOnLayers(B, LayerSet::Range(1, LastObjectLayer), AllObjects, true);
            ToggleCleanViewMode(B, V, true);
            UpdateViews(B);
        }
    } PutBack{Board, View};
    // Everything is disabled first and the one wanted kind enabled after it; in the opposite order
    // nothing would be left to pick.
    SetEnabledOnLayers(Board, All, AllObjects, false);
    if (Kind == TCutKind::Polygons) {
        LayerSet Current;
        Current.Include(View->GetCurrentLayer());
        SetEnabledOnLayers(Board, Current, ObjectBit(ePolyObject), true);
    } else {
        SetEnabledOnLayers(Board, {}, ObjectBit(eRuleObject), true);
    }
    UpdateViews(Board);
    TScissors Scissors(Board, Kind, View, std::move(SplitClass));
    Scissors.Run();
}

}  // namespace

void CutPolygonsAlongPath(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !View) return;
    // Polygons are cut on a signal or other layer: an internal plane has split planes instead.
    if (IsInternalPlane(View->GetCurrentLayer())) View->SetCurrentLayer(eTopLayer);
    if (!View->GetLayerShown(View->GetCurrentLayer())) View->SetLayerShown(View->GetCurrentLayer(), true);
    RunCut(Board, View, TCutKind::Polygons, nullptr);
}

void CutRoomsAlongPath(TBoard* Board, IPCBGraphicalViewInterface* View) {
    // Plain clusters change outlines only: the component classes and the rooms' scope texts are
    // not rewritten here, unlike in SmartCutRooms.
    RunCut(Board, View, TCutKind::Rooms, [] { return std::make_unique<TProcessedCluster>(); });
}

void SmartCutRooms(TBoard* Board, IPCBGraphicalViewInterface* View) {
    // The clusters made here also share out the components, so each further room gets a scope for
    // the components inside its own piece.
    RunCut(Board, View, TCutKind::Rooms, [] { return std::make_unique<TRoomProcessedCluster>(); });
}

namespace {

// The selected tracks and arcs.
std::vector<TPrimitive*> SelectedTracksAndArcs(TBoard& Board) {
    std::vector<TPrimitive*> Found;
    if (!Board.Selection) return Found;
    for (Integer I = 0; I < Board.Selection->Count(); ++I)
        if (TPrimitive* P = Board.Selection->Items(I))
            if (P->ObjectId == eTrackObject || P->ObjectId == eArcObject) Found.push_back(P);
    return Found;
}

}  // namespace

void PolygonFromSelectedPrimitives(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !Board->Selection) return;
    const TLayer Layer = View ? TLayer(View->GetCurrentLayer()) : eTopLayer;
    const std::vector<TPrimitive*> Selected = SelectedTracksAndArcs(*Board);
    TPolyOutline Outline;
    // The outline is filled by the call in this condition. If the selection is empty or encloses
    // no area, the function returns before anything is created.
    if (Selected.empty() || !PolygonFromPrimitives(Board, Layer, Outline, true, true, Selected)) return;
    auto Poly = std::make_unique<TPoly>();
    Poly->HatchStyle = hsNone;
    Poly->Layer = Layer;
    // The type follows the layer, since on an internal plane a polygon has to be a split plane.
    Poly->PolygonType = IsInternalPlane(Layer) ? ptSplitPlane : ptPolygon;
    Poly->SetSegments(Outline.Segments, Outline.Count);
    Poly->Validate();
    Board->AddNewPrimitive(std::move(Poly));
    UpdateViews(Board);
}

void BoardOutlineFromSelectedPrimitives(TBoard* Board) {
    if (!Board || !Board->Selection) return;
    const std::vector<TPrimitive*> Selected = SelectedTracksAndArcs(*Board);
    TPolyOutline Outline;
    if (Selected.empty() || !PolygonFromPrimitives(Board, eNoLayer, Outline, true, true, Selected)) return;
    // Asked for only after a usable outline was found, so an unsuitable selection leaves the board
    // outline untouched.
    TBoardOutline* Board0 = Board->EnsureBoardOutline();
    if (!Board0) return;
    // Repainted before and after the change, because the old and the new shape can cover different
    // parts of the view.
    ViewManagerServices().RepaintPrimitive(*Board, *Board0);
    Modify(*Board0, [&] {
        Board0->SetSegments(Outline.Segments, Outline.Count);
        Board0->Validate();
    });
    ViewManagerServices().RepaintPrimitive(*Board, *Board0);
    UpdateViews(Board);
}

// ---- the processes ----------------------------------------------------------------------------------

void InstallScissorsUnit() {
    // Builds a handler around one of the cut operations. The inner function holds the pointer by
    // value because it is kept after this function has returned. True means that the operation was
    // called, not that something was cut, as the operations return nothing.
    auto Cut = [](void (*Operation)(TBoard*, IPCBGraphicalViewInterface*)) {
        return [Operation](const TServiceCommand& Command, std::string&) {
            if (!Command.Board || !Command.View) return false;
            Operation(Command.Board, Command.View);
            return true;
        };
    };
    RegisterEditingCommand("RunScissors", "CUT_POLYGONS", Cut(&CutPolygonsAlongPath));
    RegisterEditingCommand("RunScissors", "CUT_ROOMS", Cut(&CutRoomsAlongPath));
    RegisterEditingCommand("RunScissors", "SMARTCUT_ROOMS", Cut(&SmartCutRooms));
    // Registered without the Cut wrapper because a view is not required here: without one the
    // polygon goes on the top layer.
    RegisterEditingCommand("RunScissors", "POLY_FROM_SEL_PRIMS", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        PolygonFromSelectedPrimitives(Command.Board, Command.View);
        return true;
    });
    RegisterEditingCommand("PlaceBoardOutline", "BOARDOUTLINE_FROM_SEL_PRIMS",
                           [](const TServiceCommand& Command, std::string&) {
                               if (!Command.Board) return false;
                               BoardOutlineFromSelectedPrimitives(Command.Board);
                               return true;
                           });
}

}  // namespace trazelle
