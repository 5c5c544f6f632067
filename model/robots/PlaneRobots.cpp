#include "model/robots/PlaneRobots.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/PlaneManager.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/PadValueRuleKinds.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/ModuleRobots.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/ScopeExit.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RuleChoice.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

namespace trazelle {

namespace {

constexpr Integer RepourNever = 0;
constexpr Integer RepourThreshold = 1;
constexpr Integer RepourAlways = 2;

TModuleRobots<TSplitPlaneRobot, TPolygonRobot, TPadCacheRobot> Robots;

bool OnItsBoard(const TPrimitive& P) { return P.Board && P.GetInBoard(); }

TPoly* AsPolygon(TPrimitive* P) { return P && P->ObjectId == ePolyObject ? dynamic_cast<TPoly*>(P) : nullptr; }

bool IsSplitPlane(const TPrimitive* P) {
    const auto* Poly = P && P->ObjectId == ePolyObject ? dynamic_cast<const TPoly*>(P) : nullptr;
    return Poly && Poly->PolygonType == ptSplitPlane;
}

// Connections, nets, classes, rules, from-tos, violations and embedded objects never make a
// polygon repour.
bool IgnoredByPolygons(TObjectId Id) {
    return Id == eConnectionObject || Id == eNetObject || (Id >= eClassObject && Id <= eEmbeddedObject);
}

bool IsPadOrVia(const TPrimitive* P) { return P && (P->ObjectId == ePadObject || P->ObjectId == eViaObject); }

// X as a pad or as a via (the other nil): an object of exactly one of the two classes is told by
// its type, without the casts through the class graph (a via failed the pad's first); any
// other is cast, the pad first.
void AsPadOrVia(TPrimitive* X, TPad*& Pad, TVia*& Via) {
    Pad = nullptr, Via = nullptr;
    if (!X) return;
    const std::type_info& Class = typeid(*X);
    if (Class == typeid(TPad)) {
        Pad = static_cast<TPad*>(X);
    } else if (Class == typeid(TVia)) {
        Via = static_cast<TVia*>(X);
    } else if (!(Pad = dynamic_cast<TPad*>(X))) {
        Via = dynamic_cast<TVia*>(X);
    }
}

// Power-plane connect style, power-plane clearance, solder-mask and paste-mask expansion.
bool IsPadCacheRule(const TPrimitive& P) {
    if (P.ObjectId != eRuleObject) return false;
    const Integer Kind = RuleKindOfObject(P);
    return IsPadValueRuleKind(Kind);
}

bool HasPadCacheRules(const TBoard* Board) {
    if (!Board) return false;
    for (Integer Kind : PadValueRuleKinds)
        if (const TContainer* List = Board->GetRuleList(Kind); List && List->Count() > 0) return true;
    return false;
}

// A net class: its members decide what the scopes naming it select.
bool IsNetClass(const TPrimitive& P) {
    return P.ObjectId == eClassObject && static_cast<const TObjectClass&>(P).Kind == ckNetClass;
}

// Walked with an iterator: a queue of linked-list storage answers GetItem by walking from its
// head.
std::vector<TPrimitive*> Snapshot(TContainer& List) {
    std::vector<TPrimitive*> Items;
    Items.reserve(static_cast<std::size_t>(List.Count()));
    TContainerIterator It(&List);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Items.push_back(static_cast<TPrimitive*>(O));
    return Items;
}

std::vector<TPrimitive*> ChildrenOf(const TPrimitive& P) {
    std::vector<TPrimitive*> Children;
    if (const auto* G = dynamic_cast<const TGroup*>(&P)) {
        Children.reserve(static_cast<std::size_t>(G->ChildCount()));
        G->ForEachChild([&](TPrimitive* C) { Children.push_back(C); });
    }
    return Children;
}

// The value fields of a plane-connection cache record: the state bytes say only whether a
// value was fetched, which a refresh always changes.
bool SameCachedValues(const TPadRuleCache& A, const TPadRuleCache& B) {
    return A.ReliefConductorWidth == B.ReliefConductorWidth && A.ReliefAirGap == B.ReliefAirGap &&
           A.ReliefExpansion == B.ReliefExpansion && A.PowerPlaneClearance == B.PowerPlaneClearance &&
           A.PasteMaskExpansion == B.PasteMaskExpansion && A.SolderMaskExpansion == B.SolderMaskExpansion &&
           A.ReliefEntries == B.ReliefEntries && A.ConnectedPlanes == B.ConnectedPlanes &&
           A.PlaneConnectStyleCache == B.PlaneConnectStyleCache;
}

}  // namespace

bool IsPlaneRelevant(const TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case eTrackObject:
        case eFillObject:
        case eRuleObject:
        case eBoardObject:
        case eBoardOutlineObject: return IsInternalPlane(P.Layer);
        default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Polygon robot.

TPolygonRobot::TPolygonRobot()
    : TRobot(RobotPriority, "Polygon"), RepourQueue(skArray), NewPourQueue(skArray), CheckList(skArray) {
    // Its handler of an add acts on polygons only (a pour's pieces are handed over in batches).
    IgnoredAdds = AllObjects & ~ObjectBit(ePolyObject);
}

void TPolygonRobot::QueueRepour(TPoly& Q) {
    Q.MarkNeedsRepour();
    RepourQueue.Add(&Q);
    ++RepourCount[&Q];
}

void TPolygonRobot::QueueNewPour(TPoly& Q) {
    Q.MarkNeedsRepour();
    if (NewPourMembers.insert(&Q).second) NewPourQueue.Add(&Q);
}

void TPolygonRobot::QueueCheck(TPrimitive& P) {
    if (PreferenceServices().PolygonRepour() == RepourNever) return;
    if (CheckMembers.insert(&P).second) CheckList.Add(&P);
}

void TPolygonRobot::Forget(TPrimitive* P) {
    // Only polygons are queued for pours: a track or arc (a repour's old copper leaves by the
    // thousand) is looked up among the checks alone.
    if (P->ObjectId != eTrackObject && P->ObjectId != eArcObject) {
        if (auto It = RepourCount.find(P); It != RepourCount.end()) {
            for (Integer I = 0; I < It->second; ++I) RepourQueue.Remove(P);
            RepourCount.erase(It);
        }
        if (NewPourMembers.erase(P)) NewPourQueue.Remove(P);
    }
    if (!CheckMembers.empty() && CheckMembers.erase(P)) CheckList.Remove(P);
}

void TPolygonRobot::ClearQueues() {
    RepourQueue.Clear();
    NewPourQueue.Clear();
    CheckList.Clear();
    RepourCount.clear();
    NewPourMembers.clear();
    CheckMembers.clear();
}

void TPolygonRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* B = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!B || !P || B->ObjectId != eBoardObject) return;
    if (!P->GetInBoard()) {
        // A removed object is never worked on at the end of the command.
        Forget(P);
        return;
    }
    if (Busy) return;
    TPoly* Q = AsPolygon(P);
    if (!Q || Q->Board != B) return;
    if (Q->PolygonType == ptPolygon) {
        if (Q->ChildCount() > 0) {
            QueueRepour(*Q);
        } else {
            QueueNewPour(*Q);
        }
    } else if (Q->PolygonType == ptSplitPlane && !Q->GetInPolygon()) {
        QueueCheck(*Q);
    }
}

void TPolygonRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (!Enabled || !Board || Board->ObjectId != eBoardObject) return;
    for (TPrimitiveMembership& M : Removed) {
        TPrimitive* P = M.Primitive;
        if (!P || InObjectSet(IgnoredRemoves, P->ObjectId)) continue;
        // What Forget does for a track or arc with no check queued: nothing.
        if ((P->ObjectId == eTrackObject || P->ObjectId == eArcObject) && CheckMembers.empty()) continue;
        OnPrimitiveAddedOrRemoved(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, Board, nullptr, P});
    }
}

void TPolygonRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || !OnItsBoard(*P) || IgnoredByPolygons(P->ObjectId)) return;
    if (Busy) return;
    if (TPoly* Q = AsPolygon(P); Q && (Q->PolygonType == ptPolygon || Q->PolygonType == ptSplitPlane)) {
        if (Q->PolygonType == ptPolygon) QueueRepour(*Q);
        return;
    }
    QueueCheck(*P);
}

void TPolygonRobot::OnBeginBatch(const TPCBEvent&) { ClearQueues(); }

void TPolygonRobot::CheckPolygonsTouching(TPrimitive* P) {
    if (!P || !OnItsBoard(*P)) return;
    if (IsOwnerKind(P->ObjectId)) {
        for (TPrimitive* C : ChildrenOf(*P))
            if (C && !IsOwnerKind(C->ObjectId)) CheckPolygonsTouching(C);
        return;
    }
    TBoard& Board = *P->Board;
    Integer FirstLayer = 0, LastLayer = -1;
    if (IsSignalLayer(P->Layer)) {
        FirstLayer = LastLayer = P->Layer;
    } else if (P->Layer == eKeepOutLayer || P->Layer == eMultiLayer) {
        FirstLayer = 1;
        LastLayer = TBoard::LayerCount - 1;
    }
    if (FirstLayer > LastLayer) return;

    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    P->GetBoundingRect(X1, Y1, X2, Y2);
    // No child farther than the largest gap any rule asks for can be in violation; without such
    // a bound every child is tested.
    const std::optional<Coord> Largest = RuleChoiceServices().LargestClearanceGap(Board);
    const Coord Reach = Largest && *Largest > 0 ? *Largest : 0;
    const auto Meets = [](Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2,
                          Coord Margin) {
        return static_cast<std::int64_t>(AX1) <= static_cast<std::int64_t>(BX2) + Margin &&
               static_cast<std::int64_t>(BX1) <= static_cast<std::int64_t>(AX2) + Margin &&
               static_cast<std::int64_t>(AY1) <= static_cast<std::int64_t>(BY2) + Margin &&
               static_cast<std::int64_t>(BY1) <= static_cast<std::int64_t>(AY2) + Margin;
    };

    for (Integer L = FirstLayer; L <= LastLayer; ++L) {
        for (TPrimitive* Item = Board.Polygons[static_cast<std::size_t>(L)]; Item; Item = Item->Next) {
            TPoly* Q = AsPolygon(Item);
            if (!Q || RepourCount.count(Q)) continue;
            // A pour primitive does not make its own polygon repour.
            if (P->Polygon == Q && P->GetInPolygon()) continue;
            Coord QX1 = 0, QY1 = 0, QX2 = 0, QY2 = 0;
            Q->GetBoundingRect(QX1, QY1, QX2, QY2);
            if (!Meets(X1, Y1, X2, Y2, QX1, QY1, QX2, QY2, Reach)) continue;
            bool Violated = false;
            Q->ForEachChild([&](TPrimitive* R) {
                if (Violated || R == P) return;
                if (Largest) {
                    Coord RX1 = 0, RY1 = 0, RX2 = 0, RY2 = 0;
                    R->GetBoundingRect(RX1, RY1, RX2, RY2);
                    if (!Meets(X1, Y1, X2, Y2, RX1, RY1, RX2, RY2, Reach)) return;
                }
                const std::optional<Coord> Gap = RuleChoiceServices().ClearanceGap(*P, *R);
                if (Gap && PrimitivesOverlapWithClearance(*P, *R, *Gap)) Violated = true;
            });
            if (Violated) QueueRepour(*Q);
        }
    }
}

void TPolygonRobot::RepourPolygon(TPoly& Q) {
    TBoard* Board = Q.Board;
    // The polygon is shown again whatever the repour does.
    struct TShowAgain {
        TPoly& Q;
        TBoard* Board;
        ~TShowAgain() {
            Q.SetVisible(true);
            if (Board) ViewManagerServices().RepaintPrimitive(*Board, Q);
        }
    };
    // The pour sees the same-layer copper of the other polygons: pieces of theirs still
    // waiting since the open join the board first.
    JoinWaitingPourPiecesNear(Q);
    // Read pieces waiting for this repour are freed by the pour: the hiding walk need not meet
    // them (they are put back if no pour takes them).
    if (Q.HasDeferredPieces() && Q.GetNeedsRepour() && Q.PolygonType == ptPolygon && PolygonPourServicesInstalled())
        Q.SetDeferredPiecesAside();
    Q.SetVisible(false);
    TShowAgain ShowAgain{Q, Board};
    if (Board) {
        ViewManagerServices().RepaintPrimitive(*Board, Q);
        ViewManagerServices().UpdateViews(*Board);
    }
    if (Q.GetNeedsRepour()) Q.Rebuild();
}

std::string TPolygonRobot::RepourQuestion(Integer Split, Integer Pour) {
    if (Split > 0 && Pour > 0)
        return "Rebuild " + std::to_string(Split) + " split planes and " + std::to_string(Pour) + " polygons?";
    if (Pour > 0) return "Rebuild " + std::to_string(Pour) + " polygons?";
    if (Split > 0) return "Rebuild " + std::to_string(Split) + " split planes?";
    return {};
}

namespace {

// Holds the view notices of each board whose polygons are repoured until the repours and the
// analysis of their nets are done: a repour frees and makes pieces by the thousand, and the
// views are redrawn once per board instead of hearing of every piece.
class TRepourNoticeHold {
public:
    TRepourNoticeHold() = default;
    TRepourNoticeHold(const TRepourNoticeHold&) = delete;
    TRepourNoticeHold& operator=(const TRepourNoticeHold&) = delete;
    ~TRepourNoticeHold() {
        for (TBoard* B : Boards) ViewManagerServices().ReleaseNotices(*B);
    }
    void Hold(TBoard* Board) {
        if (!Board || std::find(Boards.begin(), Boards.end(), Board) != Boards.end()) return;
        Boards.push_back(Board);
        ViewManagerServices().HoldNotices(*Board);
    }

private:
    std::vector<TBoard*> Boards;
};

}  // namespace

void TPolygonRobot::ProcessQueues() {
    // 1. What came near a polygon.
    {
        const std::vector<TPrimitive*> Checks = Snapshot(CheckList);
        CheckList.Clear();
        CheckMembers.clear();
        for (TPrimitive* P : Checks) CheckPolygonsTouching(P);
    }
    if (NewPourQueue.Count() == 0 && RepourQueue.Count() == 0) return;

    SetStatusPaneText(2, "Repouring Polygon...");
    auto ClearPane = platform::ScopeExit([] { SetStatusPaneText(2, ""); });
    // Released after the nets' analysis, whose connection lines are held back too.
    TRepourNoticeHold OneRedrawPerBoard;
    // A net with several polygons is analysed once, after its last repour.
    TNetRebuildDeferral OneAnalysisPerNet;

    // 2. New polygons are poured without a question. A polygon that leaves its board during an
    // earlier repour is dropped from the members (Forget) and skipped here.
    for (TPrimitive* P : Snapshot(NewPourQueue)) {
        if (!NewPourMembers.count(P)) continue;
        auto* Q = static_cast<TPoly*>(P);
        if (!OnItsBoard(*Q)) continue;
        OneRedrawPerBoard.Hold(Q->Board);
        RepourPolygon(*Q);
    }
    NewPourQueue.Clear();
    NewPourMembers.clear();

    // 3. Count the polygons (each once) and ask when the preferences say so.
    const std::vector<TPrimitive*> Entries = Snapshot(RepourQueue);
    Integer Split = 0, Pour = 0;
    std::int64_t PourPrimitives = 0;
    {
        std::unordered_set<const TPrimitive*> Counted;
        for (TPrimitive* P : Entries) {
            auto* Q = static_cast<TPoly*>(P);
            PourPrimitives += Q->ChildCount();
            if (Q->IsRepouring() || !Counted.insert(Q).second) continue;
            if (Q->PolygonType == ptSplitPlane) {
                ++Split;
            } else {
                ++Pour;
            }
        }
    }
    auto Done = [this] {
        RepourQueue.Clear();
        RepourCount.clear();
    };
    if (Split == 0 && Pour == 0) return Done();

    const Integer Mode = PreferenceServices().PolygonRepour();
    bool Ask = true;
    if (Mode == RepourAlways)
        Ask = false;
    else if (Mode == RepourThreshold)
        Ask = PourPrimitives >= PreferenceServices().PolygonThreshold();
    if (Ask && !ConfirmYesNo(RepourQuestion(Split, Pour))) return Done();

    // 4. Each polygon once, however often it was queued.
    std::unordered_set<const TPrimitive*> Repoured;
    for (TPrimitive* P : Entries) {
        if (!RepourCount.count(P) || !Repoured.insert(P).second) continue;
        auto* Q = static_cast<TPoly*>(P);
        if (!Q->GetNeedsRepour() || Q->IsRepouring() || !OnItsBoard(*Q)) continue;
        OneRedrawPerBoard.Hold(Q->Board);
        RepourPolygon(*Q);
    }
    Done();
}

void TPolygonRobot::OnEndBatchProcess(const TPCBEvent&) {
    // The repours change primitives: what they send must not queue more work for this command
    // (removals are still followed).
    if (Busy) return;
    Busy = 1;
    auto NotBusy = platform::ScopeExit([this] { Busy = 0; });
    {
        auto Cleanup = platform::ScopeExit([&] { ClearQueues(); });
        ProcessQueues();
    }
}

void TPolygonRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    // Outside a command, what was queued since the last one never reached a command's end, and
    // may name objects freed since (a board built and freed outside any document): it is
    // dropped, as the start of a command drops it.
    if (GetProcessDepth() <= 0) OnBeginBatch(TPCBEvent{});
    // Read pieces no repour took (the question answered No, a polygon left alone, a repour
    // waiting for the end of a running command, one that failed) are the board's before the
    // robots after this one look at it.
    auto JoinLeft = platform::ScopeExit([&Suppressed] {
        try {
            for (TBoard* B : Suppressed.Boards)
                if (B) JoinWaitingPourPieces(B);
        } catch (...) {
            // The first failure is on its way to the caller already.
        }
    });
    // Which polygons the dropped changes touched is unknown: every pour polygon of the named
    // boards is queued for a repour, done at the end of the running command or at once outside
    // any.
    for (TBoard* B : Suppressed.Boards) {
        if (!B) continue;
        for (TPrimitive* Head : B->Polygons)
            for (TPrimitive* P = Head; P; P = P->Next)
                if (TPoly* Q = AsPolygon(P); Q && Q->PolygonType == ptPolygon && OnItsBoard(*Q)) {
                    if (Q->ChildCount() > 0) {
                        if (!RepourCount.count(Q)) QueueRepour(*Q);
                    } else {
                        QueueNewPour(*Q);
                    }
                }
    }
    if (GetProcessDepth() <= 0) OnEndBatchProcess(TPCBEvent{});
}

// ---------------------------------------------------------------------------------------------
// Split-plane robot.

TSplitPlaneRobot::TSplitPlaneRobot()
    : TRobot(RobotPriority, "Internal Plane"),
      Boards(skArray),
      ModifiedList(skArray),
      AddedList(skArray),
      RemovedList(skArray) {
    IgnoredAdds = ObjectBit(eConnectionObject);
}

bool TSplitPlaneRobot::IsBusy() const { return Busy == 1 || UndoRedoInProgress == 1; }

void TSplitPlaneRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    if (IsBusy()) return;
    TBoard* B = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!B || !P || B->ObjectId != eBoardObject || !IsPlaneRelevant(*P)) return;
    if (P->GetInBoard()) {
        AddedList.Add(P);
    } else {
        RemovedList.Add(P);
    }
}

void TSplitPlaneRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (IgnoresWholeBatch(Added, IgnoredAdds)) return;
    for (TPrimitiveMembership& M : Added) {
        if (InObjectSet(IgnoredAdds, M.Primitive->ObjectId) || !IsPlaneRelevant(*M.Primitive)) continue;
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, Board, nullptr, M.Primitive});
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemovedDetail, Board, nullptr, &M});
    }
}

void TSplitPlaneRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (IgnoresWholeBatch(Removed, IgnoredRemoves)) return;
    for (TPrimitiveMembership& M : Removed) {
        if (InObjectSet(IgnoredRemoves, M.Primitive->ObjectId) || !IsPlaneRelevant(*M.Primitive)) continue;
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, Board, nullptr, M.Primitive});
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemovedDetail, Board, nullptr, &M});
    }
}

void TSplitPlaneRobot::OnEndModify(const TPCBEvent& Event) {
    if (IsBusy()) return;
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P) return;
    if (P->ObjectId != eBoardObject && !OnItsBoard(*P)) return;
    switch (P->ObjectId) {
        case eArcObject:
        case eTrackObject:
        case eFillObject:
        case eRuleObject:
        case eBoardObject:
        case eBoardOutlineObject: break;
        default: return;
    }
    TPrimitiveFields Old;
    const bool OnPlane = P->ObjectId == eBoardOutlineObject || IsInternalPlane(P->Layer) ||
                         (P->GetSnapshotFields(Old) && IsInternalPlane(Old.Layer));
    if (!OnPlane || P->GetInPolygon()) return;
    ModifiedList.Add(P);
}

void TSplitPlaneRobot::ClearLists() {
    Boards.Clear();
    ModifiedList.Clear();
    AddedList.Clear();
    RemovedList.Clear();
}

void TSplitPlaneRobot::OnBeginBatch(const TPCBEvent&) {
    if (GetProcessDepth() <= 1) ClearLists();
}

void TSplitPlaneRobot::AddBoard(TBoard* Board) {
    if (Board && Boards.IndexOf(Board) < 0) Boards.Add(Board);
}

void TSplitPlaneRobot::UpdatePlanes() {
    // Undo recording stays on, so that the rebuild joins the command's undo step; the robot's
    // own changes are ignored through Busy. Both are put back, the lists emptied and every
    // opened update closed whatever happens on the way.
    struct TRestore {
        TSplitPlaneRobot& Robot;
        Byte SavedUndoRedo = UndoRedoInProgress;
        std::vector<TPlaneManager*> Open;
        ~TRestore() {
            for (TPlaneManager* M : Open) {
                try {
                    M->EndUpdate();
                } catch (...) {
                    // The first failure is already on its way to the caller.
                }
            }
            Robot.Busy = 0;
            UndoRedoInProgress = SavedUndoRedo;
            Robot.ClearLists();
        }
    } Restore{*this, UndoRedoInProgress, {}};
    UndoRedoInProgress = 0;
    Busy = 1;

    auto BoardOf = [](TPrimitive* P) -> TBoard* {
        return P->ObjectId == eBoardObject ? static_cast<TBoard*>(P) : P->Board;
    };
    for (TContainer* List : {&ModifiedList, &AddedList, &RemovedList}) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) AddBoard(BoardOf(static_cast<TPrimitive*>(List->GetItem(I))));
    }
    const Integer BoardCount = Boards.Count();
    Restore.Open.reserve(static_cast<std::size_t>(BoardCount));
    for (Integer I = 0; I < BoardCount; ++I) {
        auto* B = static_cast<TBoard*>(Boards.GetItem(I));
        if (!B->PlaneManager) continue;
        B->PlaneManager->BeginUpdate();
        Restore.Open.push_back(B->PlaneManager.get());
    }

    const std::pair<TContainer*, Integer> Changes[] = {{&ModifiedList, 2}, {&AddedList, 0}, {&RemovedList, 1}};
    for (const auto& [List, Kind] : Changes) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) {
            auto* P = static_cast<TPrimitive*>(List->GetItem(I));
            if (TBoard* B = BoardOf(P); B && B->PlaneManager) B->PlaneManager->NotePrimitiveChange(P, Kind);
        }
    }

    // Each update closed is taken off the list first, so that a failing close is not retried.
    while (!Restore.Open.empty()) {
        TPlaneManager* M = Restore.Open.front();
        Restore.Open.erase(Restore.Open.begin());
        M->EndUpdate();
    }
}

void TSplitPlaneRobot::OnEndBatchProcess(const TPCBEvent&) {
    if (GetProcessDepth() > 1 || Busy != 0) return;
    if (ModifiedList.Count() == 0 && AddedList.Count() == 0 && RemovedList.Count() == 0 && Boards.Count() == 0) return;
    UpdatePlanes();
}

void TSplitPlaneRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    if (Busy != 0) return;
    // Outside a command, what was queued since the last one never reached a command's end, and
    // may name objects freed since (a board built and freed outside any document): it is
    // dropped, as the start of a command drops it.
    if (GetProcessDepth() <= 0) OnBeginBatch(TPCBEvent{});
    // Every plane of the named boards may be stale; they are rebuilt at the end of the running
    // command, or at once outside any.
    for (TBoard* B : Suppressed.Boards) {
        if (!B || !B->PlaneManager) continue;
        B->PlaneManager->InvalidateAllPlanes();
        AddBoard(B);
    }
    if (GetProcessDepth() <= 0 && Boards.Count() > 0) UpdatePlanes();
}

// ---------------------------------------------------------------------------------------------
// Pad cache robot.

TPadCacheRobot::TPadCacheRobot() : TRobot(RobotPriority, "Internal Plane") {
    // Its handler of an add acts on pads, vias, rules, split planes and net classes only.
    IgnoredAdds = AllObjects & ~MakeObjectSet({ePadObject, eViaObject, eRuleObject, ePolyObject, eClassObject});
    IgnoredRemoves = AllObjects & ~MakeObjectSet({ePadObject, eViaObject, eRuleObject, ePolyObject, eClassObject});
}

void TPadCacheRobot::QueuePad(TPrimitive* X) {
    if (!IsPadOrVia(X)) return;
    TPad* Pad;
    TVia* Via;
    AsPadOrVia(X, Pad, Via);
    if (Pad)
        Pad->ResetPadCache();
    else if (Via)
        Via->ResetCache();
    else
        return;
    PadQueue.push_back(X);
}

void TPadCacheRobot::QueuePadsOfNet(TNet* Net) {
    if (!Net) return;
    Net->ForEachChild([this](TPrimitive* C) {
        if (IsPadOrVia(C)) QueuePad(C);
    });
}

void TPadCacheRobot::QueueOtherSplitPlaneNets(TPrimitive* P, TLayer Layer) {
    if (!P || !OnItsBoard(*P) || !IsSplitPlane(P) || Layer >= TBoard::LayerCount) return;
    // Many regions of a plane may carry the same net: each net once.
    std::unordered_set<const TNet*> Done;
    for (TPrimitive* Q = P->Board->Polygons[static_cast<std::size_t>(Layer)]; Q; Q = Q->Next) {
        if (Q == P || !IsSplitPlane(Q)) continue;
        TNet* Net = NetOfLink(Q->Net);
        if (Net && Done.insert(Net).second) QueuePadsOfNet(Net);
    }
}

void TPadCacheRobot::QueuePlaneNet(TPrimitive* P, TLayer Layer) {
    if (!P || !OnItsBoard(*P) || !IsSplitPlane(P) || !IsInternalPlane(Layer)) return;
    std::string Name;
    P->Board->GetPlaneNetName(Layer, Name);
    QueuePadsOfNet(FindNetByName(P->Board, Name));
}

void TPadCacheRobot::QueueOtherSplitPlaneNets(TPrimitive* P) {
    if (P) QueueOtherSplitPlaneNets(P, P->Layer);
}

void TPadCacheRobot::QueuePlaneNet(TPrimitive* P) {
    if (P) QueuePlaneNet(P, P->Layer);
}

void TPadCacheRobot::QueueAllPadsOf(TBoard* Board) {
    if (!Board) return;
    Board->ForEachPad([this](TPrimitive* X) { QueuePad(X); });
    Board->ForEachVia([this](TPrimitive* X) { QueuePad(X); });
}

void TPadCacheRobot::QueueSplitPlane(TPoly& P, bool WithStateCopy) {
    TNet* Net = NetOfLink(P.Net);
    QueuePadsOfNet(Net);
    TPrimitiveFields Old;
    const bool HaveOld = P.GetSnapshotFields(Old);
    if (HaveOld)
        if (TNet* OldNet = NetOfLink(Old.Net); OldNet != Net) QueuePadsOfNet(OldNet);
    QueueOtherSplitPlaneNets(&P);
    QueuePlaneNet(&P);
    if (WithStateCopy && HaveOld) {
        QueueOtherSplitPlaneNets(&P, Old.Layer);
        QueuePlaneNet(&P, Old.Layer);
    }
}

void TPadCacheRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* B = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!B || !P || B->ObjectId != eBoardObject) return;
    if (IsPadOrVia(P)) {
        QueuePad(P);
    } else if (IsPadCacheRule(*P)) {
        QueueAllPadsOf(P->Board ? P->Board : B);
    } else if (IsSplitPlane(P)) {
        QueueSplitPlane(*static_cast<TPoly*>(P), false);
    } else if (IsNetClass(*P) && HasPadCacheRules(B)) {
        QueueAllPadsOf(B);
    }
}

void TPadCacheRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P) return;
    if (P->ObjectId == eComponentObject) {
        for (TPrimitive* C : ChildrenOf(*P))
            if (IsPadOrVia(C)) QueuePad(C);
    } else if (IsPadOrVia(P)) {
        QueuePad(P);
    } else if (IsPadCacheRule(*P)) {
        QueueAllPadsOf(P->Board);
    } else if (IsSplitPlane(P)) {
        QueueSplitPlane(*static_cast<TPoly*>(P), true);
    } else if (P->ObjectId == eNetObject && HasPadCacheRules(P->Board)) {
        // A renamed net may leave or enter the scopes of the rules its pads take values from.
        QueuePadsOfNet(static_cast<TNet*>(P));
    } else if (IsNetClass(*P) && HasPadCacheRules(P->Board)) {
        QueueAllPadsOf(P->Board);
    }
}

void TPadCacheRobot::OnBeginBatch(const TPCBEvent&) { PadQueue.clear(); }

void TPadCacheRobot::RefreshQueued() {
    if (PadQueue.empty()) return;
    std::vector<TPrimitive*> Items;
    Items.swap(PadQueue);
    SetStatusPaneText(2, "Updating power plane connections...");
    auto ClearPane = platform::ScopeExit([] { SetStatusPaneText(2, ""); });
    // The latest queued first, as the queue has always been walked.
    for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
        TPrimitive* X = *It;
        TPadRuleCache Before;
        TPad* Pad;
        TVia* Via;
        AsPadOrVia(X, Pad, Via);
        if (Pad) {
            Before = Pad->RuleCache;
            Pad->UpdateCachedValues();
            if (SameCachedValues(Before, Pad->RuleCache)) continue;
        } else if (Via) {
            Before = Via->RuleCache;
            Via->UpdateCachedValues();
            if (SameCachedValues(Before, Via->RuleCache)) continue;
        } else {
            continue;
        }
        if (OnItsBoard(*X)) ViewManagerServices().RepaintPrimitive(*X->Board, *X);
    }
}

void TPadCacheRobot::OnEndBatchProcess(const TPCBEvent&) { RefreshQueued(); }

void TPadCacheRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    // Outside a command, what was queued since the last one never reached a command's end, and
    // may name objects freed since (a board built and freed outside any document): it is
    // dropped, as the start of a command drops it.
    if (GetProcessDepth() <= 0) OnBeginBatch(TPCBEvent{});
    for (TBoard* B : Suppressed.Boards)
        if (B && !B->TakePadValuesCurrent()) QueueAllPadsOf(B);
    if (GetProcessDepth() <= 0) RefreshQueued();
}

// ---------------------------------------------------------------------------------------------

void CreatePlaneRobots() { Robots.Create(); }
void FreePlaneRobots() { Robots.Free(); }

TPolygonRobot* PolygonRobot() { return Robots.Get<TPolygonRobot>(); }
TSplitPlaneRobot* SplitPlaneRobot() { return Robots.Get<TSplitPlaneRobot>(); }
TPadCacheRobot* PadCacheRobot() { return Robots.Get<TPadCacheRobot>(); }

}  // namespace trazelle
