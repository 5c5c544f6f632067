/*
 * Measures, draws and rule-checks the links of a group being moved, and puts the board's display,
 * grid and marks back afterwards. The constructor sorts the members, hides the connection lines
 * and builds one link for each net with members on both sides; the length measured there is what
 * the indicator colour compares against. During the run, AfterDispatch works the links out again
 * and DrawFeedback draws the result. BeforeExecute and AfterExecute form a pair, and the Committed
 * flag tells AfterExecute and the destructor how the move ended. The object holds plain pointers
 * to members and nets, which must outlive it.
 */
#include "editing/DynamicReconnector.h"

#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/robots/Events.h"
#include "rules/ObjectCheck.h"
#include "rules/ViolationReport.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Cardinal Green = 0x0000FF00;  // red in the low byte
constexpr Cardinal Red = 0x000000FF;
// Also the upper limit of a pair's distance: RecomputeLinks accepts only smaller ones, so the
// 64-bit distance it narrows to a Coord stays below this value.
constexpr Coord NoPair = 1999980000;

// Used for group members and net members alike, so both sides of a link hold the same kinds.
// Connection lines are not among them, so a net's own lines never become link ends.
bool IsLinkedKind(TObjectId Id) {
    switch (Id) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eFillObject: return true;
        default: return false;
    }
}

// The group's members that the rules check (components whole, other members alone) and the
// arcs, pads, vias, tracks and fills that move, components entered.
void CollectMembers(const TGroup& Group, std::vector<TPrimitive*>& Moving, std::vector<TPrimitive*>& Checked) {
    // A component with two pads and one member of another kind, plus a free track, gives three
    // entries in Moving (two pads, the track) and two in Checked (the component, the track). Free
    // members of other kinds enter neither list.
    Group.ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == eComponentObject) {
            Checked.push_back(C);
            static_cast<TGroup*>(C)->ForEachChild([&](TPrimitive* M) {
                if (IsLinkedKind(M->ObjectId)) Moving.push_back(M);
            });
        } else if (IsLinkedKind(C->ObjectId)) {
            Moving.push_back(C);
            Checked.push_back(C);
        }
    });
}

// Each connecting member the rules check: a component and its members, or the member alone.
template <class F>
void ForEachCheckedObject(const std::vector<TPrimitive*>& Checked, F&& Proc) {
    for (TPrimitive* P : Checked) {
        Proc(P);
        if (P->ObjectId == eComponentObject) static_cast<TGroup*>(P)->ForEachChild([&](TPrimitive* M) { Proc(M); });
    }
}

void RepaintAndUpdate(TBoard* Board, TPrimitive& P) {
    if (!Board) return;
    ViewManagerServices().RepaintPrimitive(*Board, P);
    ViewManagerServices().UpdateNow(*Board);
}

}  // namespace

// ---- TLink ---------------------------------------------------------------------------------------

TLink::TLink(TNet* ANet, TBoard* Board) : Line(std::make_unique<TConnection>()), Net(ANet) {
    // No net link: the line is drawn in the connection layer's colour even though its net
    // hides its own lines while the move lasts.
    Line->Board = Board;
    // Starting values only: RecomputeLinks takes both layers from the points it pairs.
    Line->Layer1 = Line->Layer2 = eTopLayer;
}

TLink::~TLink() = default;

// ---- TDynamicReconnector ----------------------------------------------------------------------------

TDynamicReconnector::TDynamicReconnector(TBoard* ABoard, TGroup* AGroup, IPCBGraphicalViewInterface* AView)
    : TGraphicallyEditLocation(ABoard, AView, AGroup), Group(AGroup) {
    DynamicConnect = View && View->GetLayerShown(eConnectLayer);
    if (!Group || !Board) return;
    CollectMembers(*Group, MovingMembers, CheckedMembers);

    // The nets of the moving members, each once, in the order met.
    std::unordered_set<TNet*> Seen;
    for (TPrimitive* P : MovingMembers)
        if (TNet* N = P->GetInNet() ? NetOfLink(P->Net) : nullptr; N && Seen.insert(N).second) Nets.push_back(N);

    // The moving mark tells the two sides of a net apart: only the members of these nets are
    // ever asked, so only they are cleared before the group's members are marked.
    for (TNet* N : Nets) N->ForEachChild([](TPrimitive* C) { C->SetTempFlag32(false); });
    // Has to follow the clearing, because the moving members are themselves children of these
    // nets; the other way round, every link would find its moving side empty.
    for (TPrimitive* P : MovingMembers) P->SetTempFlag32(true);

    // Every connection line of the board goes from the screen while the group moves.
    for (TPrimitive* P = Board->Nets; P; P = P->Next) {
        auto* N = static_cast<TNet*>(P);
        // Nets that were already hidden are kept too, so the destructor can write every value back
        // without a test.
        KeptVisibility.emplace_back(N, N->ConnectionsVisible);
        if (!N->ConnectionsVisible) continue;
        // The lines are taken off the screen while the net still counts as showing them; the
        // destructor mirrors this by restoring the value before it sends Show.
        N->ForEachChild([this](TPrimitive* C) {
            if (C->ObjectId == eConnectionObject) ViewServices().Notify(*Board, *C, TViewNotice::Hide, 0, 0);
        });
        N->ConnectionsVisible = 0;
    }

    for (TNet* N : Nets) {
        auto Link = std::make_unique<TLink>(N, Board);
        N->ForEachChild([&](TPrimitive* C) {
            if (!IsLinkedKind(C->ObjectId)) return;
            (C->GetTempFlag32() ? Link->Moving : Link->Stationary).push_back(C);
        });
        // A net whose linked members all move, such as one joining two pads of the same component,
        // needs no line, and its link is dropped here.
        if (Link->Moving.empty() || Link->Stationary.empty()) continue;
        TCoordinates Points;
        for (TPrimitive* S : Link->Stationary) {
            Points.Count = 0;
            S->GetConnectionPoints(Points);
            for (Integer I = 0; I < Points.Count; ++I)
                Link->StationaryPoints.push_back({Points.X[I], Points.Y[I], Points.Layer[I]});
        }
        Links.push_back(std::move(Link));
    }
    RecomputeLinks();
    // Taken before any movement, so a jump to the cursor in BeforeExecute already counts as growth
    // or shrinkage.
    InitialLength = TotalLength;
}

TDynamicReconnector::~TDynamicReconnector() {
    for (auto& [N, Visible] : KeptVisibility) N->ConnectionsVisible = Visible;
    // The moved nets' lines are made again; after a cancel the old ones still hold, so the
    // board is as it was, down to the order of its lines.
    if (Committed)
        for (TNet* N : Nets) {
            // Comes before the Show pass below, so that pass does not bring the old lines back to
            // the screen.
            N->DeleteConnections();
            N->InvalidateNetConnectivity();
        }
    if (Board)
        for (auto& [N, Visible] : KeptVisibility) {
            if (!Visible) continue;
            N->ForEachChild([this](TPrimitive* C) {
                if (C->ObjectId == eConnectionObject) ViewServices().Notify(*Board, *C, TViewNotice::Show, 0, 0);
            });
        }
    for (TPrimitive* P : MovingMembers) P->SetTempFlag32(false);
    Links.clear();
    Nets.clear();
}

// Compares every moving point with every stationary point of the same net. Without links it
// returns at once, and both lengths stay 0, which IndicatorColor reads as green.
void TDynamicReconnector::RecomputeLinks() {
    if (Links.empty()) return;
    TCoordinates Points;
    double Total = 0;
    std::int64_t SumX1 = 0, SumY1 = 0, SumDX = 0, SumDY = 0;
    Integer Paired = 0;
    for (auto& L : Links) {
        Coord Best = NoPair;
        TConnection& Line = *L->Line;
        L->Paired = false;
        for (TPrimitive* M : L->Moving) {
            Points.Count = 0;
            M->GetConnectionPoints(Points);
            for (Integer I = 0; I < Points.Count; ++I)
                for (const TLink::TPoint3& S : L->StationaryPoints) {
                    // Nearness is the sum of the X and Y distances, not the straight line. From
                    // (0,0), the point (60,0) at 60 beats (30,40) at 70, although the latter is
                    // only 50 away directly. The widening keeps the subtraction of far-apart
                    // coordinates from overflowing.
                    const std::int64_t D =
                        std::llabs(std::int64_t(Points.X[I]) - S.X) + std::llabs(std::int64_t(Points.Y[I]) - S.Y);
                    // On equal distances the first pair met stays, so member order decides ties.
                    if (D >= Best) continue;
                    Best = Coord(D);
                    L->Paired = true;
                    Line.X1 = Points.X[I], Line.Y1 = Points.Y[I], Line.Layer1 = Points.Layer[I];
                    Line.X2 = S.X, Line.Y2 = S.Y, Line.Layer2 = S.Layer;
                }
        }
        // A side without a connection point has no pair: its line shows nothing and counts
        // nowhere.
        if (!L->Paired) {
            Line.X1 = Line.X2 = Line.Y1 = Line.Y2 = 0;
            continue;
        }
        ++Paired;
        // The total uses the straight length of the chosen line, unlike the choice itself.
        Total += std::hypot(double(Line.X2) - Line.X1, double(Line.Y2) - Line.Y1);
        SumX1 += Line.X1, SumY1 += Line.Y1;
        SumDX += std::int64_t(Line.X2) - Line.X1, SumDY += std::int64_t(Line.Y2) - Line.Y1;
    }
    TotalLength = Total;
    // Avoids a division by zero; the indicator keeps its former ends while the total is already 0.
    if (Paired == 0) return;
    auto Average = [Paired](std::int64_t Sum) { return Coord(std::llround(double(Sum) / Paired)); };
    // Links (0,0) to (100,0) and (20,40) to (60,80) give a start of (10,20), an average step of
    // (70,20) and so an end of (80,40).
    IndicatorX1 = Average(SumX1);
    IndicatorY1 = Average(SumY1);
    IndicatorX2 = IndicatorX1 + Average(SumDX);
    IndicatorY2 = IndicatorY1 + Average(SumDY);
}

Cardinal TDynamicReconnector::IndicatorColor() const { return InitialLength >= TotalLength ? Green : Red; }

void TDynamicReconnector::BeforeExecute() {
    TGraphicallyEditLocation::BeforeExecute();
    if (!Group || !Board) return;
    Group->Validate();
    Group->SetVisible(false);
    RepaintAndUpdate(Board, *Group);
    // An empty group must not count as all components, or it would switch the snap grid.
    AllComponents = Group->ChildCount() > 0;
    Group->ForEachChild([this](TPrimitive* C) {
        if (BracketsMembers) {
            // The brackets open before the jump to the cursor below, so that the jump belongs to
            // the modification and a cancel undoes it as well.
            C->BeginModify();
            DispatchPCBEvent(C, nullptr, TPCBEventCode::BeginModify, nullptr);
        }
        if (C->ObjectId != eComponentObject) AllComponents = false;
    });
    Prepared = true;
    if (PendingOffsetX != 0 || PendingOffsetY != 0) {
        // The group comes to the cursor and is held there from now on.
        Group->MoveByXY(PendingOffsetX, PendingOffsetY);
        Group->Validate();
        RecomputeLinks();
        // Cleared once applied; the grab offset is then measured from the group's new place.
        PendingOffsetX = PendingOffsetY = 0;
        MeasureGrabOffset();
    }
    BuildComponentCheckCache(*Board);
    // Saved whether or not the grid changes, because AfterExecute writes both values back
    // unconditionally.
    SavedSnapGridX = Board->SnapGridSizeX;
    SavedSnapGridY = Board->SnapGridSizeY;
    if (AllComponents) {
        Board->SnapGridSizeX = Board->ComponentGridSizeX;
        Board->SnapGridSizeY = Board->ComponentGridSizeY;
    }
}

void TDynamicReconnector::AfterDispatch() {
    TGraphicallyEditLocation::AfterDispatch();
    if (!Group) return;
    const std::string Count = std::to_string(Group->ChildCount());
    std::string Text;
    if (View && View->GetLayerShown(eConnectLayer)) {
        // In hidden mode the links keep their last lines; the first pass through here after N
        // switches back brings them up to date.
        if (DynamicConnect) RecomputeLinks();
        Text = " Dynamic Reconnector - Moving " + Count + " Object(s) in " + ModeNames[DynamicConnect ? 1 : 0] +
               " (Press N to change mode)";
    } else {
        Text = " Dynamic Reconnector - Moving " + Count + " Object(s) (Connection Display is Disabled)";
    }
    // The pane is written only when the text differs, not after every event.
    if (Text != StatusText) {
        StatusText = Text;
        SetStatusPaneText(3, StatusText);
    }
}

void TDynamicReconnector::DrawFeedback() {
    TGraphicallyEditLocation::DrawFeedback();
    if (!DynamicConnect || !Board || !View || Links.empty()) return;
    for (auto& L : Links)
        if (L->Paired) ViewServices().Notify(*Board, *L->Line, TViewNotice::Invert, 0, 0);
    ViewServices().SetDisplayMode(*Board, 3);
    // Combining this value with the board area's colour by exclusive-or gives the indicator colour
    // back: over 0x00202020, green is passed as 0x0020DF20, and the two yield 0x0000FF00.
    ViewServices().SetDrawColor(*Board, IndicatorColor() ^ GetBoardAreaColor());
    // One device pixel in board units, so the indicator keeps its size on screen at any zoom. The
    // circle marks the moving end, the octagon the stationary one.
    const Coord Pixel = View->DeviceToBoard(1);
    ViewServices().DrawLine(*Board, IndicatorX1, IndicatorY1, IndicatorX2, IndicatorY2, 2 * Pixel);
    ViewServices().DrawOctagon(*Board, IndicatorX2, IndicatorY2, 4 * Pixel, 4 * Pixel, 0);
    ViewServices().DrawCircle(*Board, IndicatorX1, IndicatorY1, 3 * Pixel);
}

bool TDynamicReconnector::HandleOtherKey() {
    if (EventCode != ModalEvent::KeyDown || KeyCode != 'N') return false;
    DynamicConnect = !DynamicConnect;
    return true;
}

void TDynamicReconnector::HandleKeyEnter() { EventCode = ModalEvent::LeftClick; }

void TDynamicReconnector::HandleKeyTab() {
    // The one member's properties; it stays inside the modify bracket of the move, so a
    // cancel still gives back the state it had when the move began.
    if (!Group || Group->ChildCount() != 1 || !Board) return;
    TPrimitive* Member = Group->ChildAt(0);
    ViewServices().ModalEditEnd(*Board);
    Member->EditProperties(View);
    ViewServices().ModalEditBegin(*Board);
    // The properties may have changed the member's layer, so the view follows it.
    if (View) View->SetCurrentLayer(Member->Layer);
}

void TDynamicReconnector::Commit() {
    TGraphicallyEditLocation::Commit();
    Committed = true;
}

void TDynamicReconnector::Cancel() {
    TGraphicallyEditLocation::Cancel();
    Committed = false;
}

void TDynamicReconnector::AfterExecute() {
    TGraphicallyEditLocation::AfterExecute();
    // Without a completed BeforeExecute there are no brackets to end and no saved grid to put
    // back.
    if (!Group || !Board || !Prepared) return;
    Group->Validate();
    if (BracketsMembers) {
        PercentBegin("Updating database...");
        PercentSetTotal(Group->ChildCount());
        Group->ForEachChild([this](TPrimitive* C) {
            if (Committed) {
                C->EndModify();
                DispatchPCBEvent(C, nullptr, TPCBEventCode::EndModify, nullptr);
            } else {
                // A cancelled member gets only the event, with no EndModify call.
                DispatchPCBEvent(C, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
            }
            PercentStep();
        });
        PercentEnd();
    }
    // Ending the brackets can change the members, so the group is validated again before it is
    // shown and repainted.
    Group->Validate();
    Group->SetVisible(true);
    RepaintAndUpdate(Board, *Group);
    FreeComponentCheckCache();
    Board->SnapGridSizeX = SavedSnapGridX;
    Board->SnapGridSizeY = SavedSnapGridY;
}

void TDynamicReconnector::ClearViolations() {
    TGraphicallyEditLocation::ClearViolations();
    if (!Board) return;
    ForEachCheckedObject(CheckedMembers,
                         [this](TPrimitive* P) { Board->RemoveViolationsOfRuleKinds(P, OnlineRuleKinds); });
}

void TDynamicReconnector::CheckViolations() {
    TGraphicallyEditLocation::CheckViolations();
    // A fast move skips the rule check, and a group that is not on the board adds no violations to
    // it.
    if (FastMove || !Board || !Report || !Group || !Group->GetInBoard()) return;
    Report->FreeViolations();
    ForEachCheckedObject(CheckedMembers, [this](TPrimitive* P) { CheckPrimitiveRules(P, Report.get(), false); });
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind)
        for (TViolation* V : Report->GetViolations(Kind)) Board->AddPrimitive(V);
    // The board has taken the violations over by now, so the report lets go of them instead of
    // freeing them.
    Report->ReleaseViolations();
}

void TDynamicReconnector::CollectViolations() {
    if (!Report) return;
    // Freed even in a fast move, so results from an earlier position do not linger. Unlike in
    // CheckViolations, the new ones stay in the report and are not added to the board.
    Report->FreeViolations();
    if (FastMove) return;
    ForEachCheckedObject(CheckedMembers, [this](TPrimitive* P) {
        CheckPrimitiveRules(P, Report.get(), false);
        Report->RemovePrimitiveReferences(P);
    });
}

}  // namespace trazelle
