#include "model/robots/StructuralRobots.h"

#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/ModuleRobots.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/ScopeExit.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/rules/DominantRuleServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trazelle {

namespace {

constexpr Integer RoutingTopologyRuleKind = 7;
constexpr Integer RoomRuleKindValue = 22;
constexpr Integer FirstPlaneLayer = 39;
constexpr Integer LastPlaneLayer = 54;

// The kinds whose changes the dimension robot follows: arcs, pads, vias, tracks, texts, fills,
// connections, components, polygons and rules.
bool IsDimensionReferenceKind(TObjectId Id) {
    return (Id >= eArcObject && Id <= eConnectionObject) || Id == eComponentObject || Id == ePolyObject ||
           Id == eRuleObject;
}

// The bounding rectangle the object had when its snapshot was taken. The snapshot is read into
// the object for the question and the present state put back after: state blocks are plain
// bytes, so the round trip has no side effects. False when there is no snapshot or it does not
// fit the object.
bool GetStateCopyRect(TContainedObject& Object, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    const TStateImage* Copy = Object.GetStateImage();
    if (!Copy) return false;
    TStateImage Present;
    Object.CaptureState(Present);
    bool Ok = true;
    try {
        Object.RestoreState(*Copy);
        Object.GetBoundingRect(X1, Y1, X2, Y2);
    } catch (const EStateImageError&) {
        Ok = false;
    }
    Object.RestoreState(Present);
    return Ok;
}

TLayer StateCopyLayer(const TPrimitive& P) {
    TPrimitiveFields Old;
    return P.GetSnapshotFields(Old) ? Old.Layer : P.Layer;
}

void ApplyPlacement(TBoard& Board, TPrimitive& P, bool Relink, bool Reindex) {
    if (!P.GetInBoard() || P.Board != &Board) return;
    if (Relink) Board.RelinkPrimitive(&P);
    if (Reindex) Board.ReindexAfterLayerChange(&P);
}

std::string Upper(std::string S) {
    for (char& C : S)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return S;
}

// The text the pattern name had when its snapshot was taken (the present text without one).
std::string SavedPatternText(const TComp& Comp) {
    if (!Comp.Pattern.HasSavedState()) return Comp.Pattern.GetText();
    TVariableLengthString Copy = Comp.Pattern;
    Copy.PopState();
    return Copy.GetText();
}

TModuleRobots<TBoardDataStructureRobot, TNetConnectivityRobot, TComponentPatternRobot, TDimensionRobot> Robots;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data structure robot.

void TBoardDataStructureRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    if (TBoard* B = Event.SubjectBoard(); B && B->ObjectId == eBoardObject) B->SetModified();
}

void TBoardDataStructureRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (Enabled && !Added.empty() && Board && Board->ObjectId == eBoardObject) Board->SetModified();
}

void TBoardDataStructureRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (Enabled && !Removed.empty() && Board && Board->ObjectId == eBoardObject) Board->SetModified();
}

void TBoardDataStructureRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P) return;
    if (P->ObjectId == eBoardObject) {
        static_cast<TBoard*>(P)->SetModified();
        return;
    }
    if (!P->Board || !P->GetInBoard()) return;
    P->Board->SetModified();
    if (P->ObjectId == eNetObject) return;
    UpdateBoardPlacement(*P);
    if (P->ObjectId == ePolyObject)
        if (auto* Poly = dynamic_cast<TPoly*>(P); Poly && Poly->PolygonType == ptSplitPlane) UpdatePlaneNet(*Poly);
}

void TBoardDataStructureRobot::UpdateBoardPlacement(TPrimitive& P) {
    TBoard& Board = *P.Board;
    bool Relink = true;
    bool Reindex = true;
    TPrimitiveFields Old;
    if (P.GetSnapshotFields(Old)) {
        Coord OX1 = 0, OY1 = 0, OX2 = 0, OY2 = 0;
        bool HaveOld = false;
        if (RuleKindOfObject(P) == RoomRuleKindValue)
            if (TContainedObject* Region = UndoSubjectServices().GetRoomRegion(P); Region && Region->GetStateImage())
                HaveOld = GetStateCopyRect(*Region, OX1, OY1, OX2, OY2);
        if (!HaveOld) HaveOld = GetStateCopyRect(P, OX1, OY1, OX2, OY2);
        if (HaveOld) {
            Coord X1, Y1, X2, Y2;
            P.GetBoundingRect(X1, Y1, X2, Y2);
            const bool LayerChanged = Old.Layer != P.Layer;
            Relink = LayerChanged;
            Reindex = LayerChanged || OX1 != X1 || OY1 != Y1 || OX2 != X2 || OY2 != Y2;
            if (P.ObjectId == eComponentObject)
                if (auto* C = dynamic_cast<TComp*>(&P))
                    for (TText* T : {C->Designator.get(), C->Comment.get()})
                        if (T && T->GetStateImage() && StateCopyLayer(*T) != T->Layer) Relink = Reindex = true;
        }
    }
    if (!Relink && !Reindex) return;
    if (!IsOwnerKind(P.ObjectId)) {
        ApplyPlacement(Board, P, Relink, Reindex);
        return;
    }
    auto* G = dynamic_cast<TGroup*>(&P);
    if (!G) return;
    // Relinking may validate; the children are gathered first so the walk sees a fixed list.
    std::vector<TPrimitive*> Children;
    Children.reserve(static_cast<std::size_t>(G->ChildCount()));
    G->ForEachChild([&](TPrimitive* C) { Children.push_back(C); });
    for (TPrimitive* C : Children) ApplyPlacement(Board, *C, Relink, Reindex);
    if (P.ObjectId == eComponentObject)
        if (auto* Comp = dynamic_cast<TComp*>(&P))
            for (TText* T : {Comp->Designator.get(), Comp->Comment.get()})
                if (T) ApplyPlacement(Board, *T, Relink, Reindex);
    if (P.ObjectId == ePolyObject && Relink) Board.RelinkPrimitive(&P);
}

void TBoardDataStructureRobot::UpdatePlaneNet(TPoly& P) {
    TBoard* Board = P.Board;
    TPrimitiveFields Old;
    if (!Board || !P.GetSnapshotFields(Old)) return;
    if (P.Layer < FirstPlaneLayer || P.Layer > LastPlaneLayer || Old.Layer != P.Layer) return;
    TNet* OldNet = NetOfLink(Old.Net);
    TNet* NewNet = NetOfLink(P.Net);
    if (OldNet == NewNet) return;
    std::string PlaneNetName;
    Board->GetPlaneNetName(P.Layer, PlaneNetName);
    if (FindNetByName(Board, PlaneNetName) != OldNet || !OldNet) return;
    const TPrimitive* First = Board->Polygons[P.Layer];
    const bool Alone = First == &P && !P.Next;
    bool CoversHalf = false;
    if (!Alone && P.GetArea() > 0)
        if (std::optional<double> Outline = StructuralRobotServices().GetBoardOutlineArea(*Board))
            CoversHalf = *Outline / P.GetArea() < 2.0;
    if (!Alone && !CoversHalf) return;
    Board->SetPlaneNetName(P.Layer, NewNet ? NewNet->GetName() : std::string("(No Net)"));
    Board->SetModified();
}

void TBoardDataStructureRobot::RebuildBoardStructure(TBoard& Board, std::uint64_t Suspension) {
    const std::vector<TBoard::TListStart> Starts = Board.TakeListStarts(Suspension);
    // Unfiled: the members without an area node when met, which the in-place refile of the
    // indexes files afterwards (so that it need not visit every member again).
    std::vector<TPrimitive*> Members, Relinked, Unfiled;
    // Nearly every member is filed in an area index: their counts size the list at once.
    std::size_t Filed = 0;
    for (Integer L = 1; L < TBoard::LayerCount; ++L)
        if (const TContainer* Index = Board.SpatialIndex[L].get()) Filed += static_cast<std::size_t>(Index->Count());
    Members.reserve(Filed);
    const bool Suspended = AreEventsSuspended();
    auto Gather = [&](TPrimitive*& Head) {
        const std::size_t First = Members.size(), FirstUnfiled = Unfiled.size();
        const auto S = std::find_if(Starts.begin(), Starts.end(), [&](const auto& X) { return X.Head == &Head; });
        // A list that was empty when the suspension began (a board read from a file) holds
        // only objects linked at its head since, the latest first: the relink of each, in list
        // order, at the head reverses the list. Done here as the walk meets them, each object
        // once (a relink also validates it, in that order), unless a rule list (whose kind
        // lists keep their places) or a relink would note list starts.
        if (S != Starts.end() && !S->Before && &Head != &Board.Rules && !Suspended) {
            TPrimitive* Reversed = nullptr;
            for (TPrimitive* P = Head; P;) {
                if (!P->GetInBoard() || P->Board != &Board) {
                    // Left out of a relink: the walk so far is put back and the list goes the
                    // plain way (those validated already are validated again).
                    for (std::size_t I = First; I < Members.size(); ++I) {
                        Members[I]->Prev = I == First ? nullptr : Members[I - 1];
                        Members[I]->Next = I + 1 < Members.size() ? Members[I + 1] : P;
                    }
                    P->Prev = Members.size() > First ? Members.back() : nullptr;
                    Head = Members.size() > First ? Members[First] : P;
                    Members.resize(First);
                    Unfiled.resize(FirstUnfiled);
                    Reversed = nullptr;
                    break;
                }
                TPrimitive* Next = P->Next;
                if (Next) {
                    PrefetchPrimitive(Next);
                    PrefetchByStep(P, Next);
                }
                Members.push_back(P);
                if (!P->SpatialNode && TBoard::IsSpatiallyIndexed(*P)) Unfiled.push_back(P);
                P->Prev = nullptr;
                P->Next = Reversed;
                if (Reversed) Reversed->Prev = P;
                Reversed = P;
                P->Validate();
                P = Next;
            }
            if (Reversed || !Head) {
                Head = Reversed;
                return;
            }
        }
        for (TPrimitive* P = Head; P; P = P->Next) {
            Members.push_back(P);
            if (!P->SpatialNode && TBoard::IsSpatiallyIndexed(*P)) Unfiled.push_back(P);
        }
        // The objects before the list's old start joined during the suspension (all of them
        // when the list was empty or its start has gone since).
        std::size_t Joined = First;
        if (S != Starts.end()) {
            Joined = Members.size();
            if (S->Before)
                Joined = static_cast<std::size_t>(
                    std::find(Members.begin() + static_cast<std::ptrdiff_t>(First), Members.end(), S->Before) -
                    Members.begin());
        }
        // Each relink puts the object at its list's head: the older part goes from its tail,
        // then the joined ones from the latest.
        for (std::size_t I = Members.size(); I > Joined; --I) Relinked.push_back(Members[I - 1]);
        for (std::size_t I = First; I < Joined; ++I) Relinked.push_back(Members[I]);
    };
    for (Integer L = 0; L < TBoard::LayerCount; ++L) {
        Gather(Board.Tracks[L]);
        Gather(Board.Arcs[L]);
        Gather(Board.Fills[L]);
        Gather(Board.Texts[L]);
        Gather(Board.Pads[L]);
        Gather(Board.Polygons[L]);
    }
    Gather(Board.Vias);
    Gather(Board.Rules);
    // The gathering above met them in list order; the relink meets them from each list's tail,
    // so the one some places ahead is fetched again meanwhile.
    constexpr std::size_t Ahead = 8;
    for (std::size_t I = 0; I < Relinked.size(); ++I) {
        if (I + Ahead < Relinked.size()) PrefetchPrimitive(Relinked[I + Ahead]);
        if (TPrimitive* P = Relinked[I]; P->GetInBoard() && P->Board == &Board) Board.RelinkPrimitive(P);
    }
    Board.RebuildSpatialIndexes(Members, &Unfiled);
    Board.SetModified();
}

void TBoardDataStructureRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    for (TBoard* B : Suppressed.Boards)
        if (B) RebuildBoardStructure(*B, Suppressed.Suspension);
}

// ---------------------------------------------------------------------------------------------
// Net connectivity robot.

TNetConnectivityRobot::TNetConnectivityRobot() : TRobot(RobotPriority, "Net Connectivity"), NetQueue(skArray) {
    IgnoredAdds = ObjectBit(eConnectionObject);
}

void TNetConnectivityRobot::QueueNet(TNet* Net) {
    if (!Net) return;
    Net->ConnectivityDirty = 1;
    if (Queued.insert(Net).second) NetQueue.Add(Net);
}

void TNetConnectivityRobot::QueueNetsOfRule(TPrimitive& Rule, bool ShowNames) {
    TBoard* Board = Rule.Board;
    if (!Board || !Rule.GetInBoard() || RuleKindOfObject(Rule) != RoutingTopologyRuleKind) return;
    for (TPrimitive* P = Board->Nets; P; P = P->Next) {
        auto* Net = static_cast<TNet*>(P);
        if (DominantNetRule(*Net, RoutingTopologyRuleKind) != &Rule) continue;
        if (ShowNames) SetStatusPaneText(3, Net->GetNameView());
        QueueNet(Net);
    }
}

void TNetConnectivityRobot::QueueChildNets(TPrimitive& Group) {
    auto* G = dynamic_cast<TGroup*>(&Group);
    if (!G) return;
    G->ForEachChild([this](TPrimitive* C) { QueueNet(NetOfLink(C->Net)); });
}

void TNetConnectivityRobot::CollectNets(TPrimitive* P) {
    if (!P) return;
    switch (P->ObjectId) {
        case eNetObject: QueueNet(static_cast<TNet*>(P)); return;
        case eRuleObject: QueueNetsOfRule(*P, false); return;
        case eFromToObject:
            if (auto* F = dynamic_cast<TFromTo*>(P)) QueueNet(F->GetNet());
            return;
        case ePolyObject: {
            QueueNet(NetOfLink(P->Net));
            auto* Poly = dynamic_cast<TPoly*>(P);
            if (!Poly || Poly->PolygonType != ptSplitPlane || !P->Board) return;
            std::string PlaneNet;
            P->Board->GetPlaneNetName(P->Layer, PlaneNet);
            QueueNet(FindNetByName(P->Board, PlaneNet));
            if (P->Layer < TBoard::LayerCount)
                for (TPrimitive* Q = P->Board->Polygons[P->Layer]; Q; Q = Q->Next)
                    if (auto* QP = dynamic_cast<TPoly*>(Q); QP && QP->PolygonType == ptSplitPlane)
                        QueueNet(NetOfLink(Q->Net));
            return;
        }
        case eComponentObject:
        case eDimensionObject:
        case eCoordinateObject: QueueChildNets(*P); return;
        case eConnectionObject: return;
        default: QueueNet(NetOfLink(P->Net)); return;
    }
}

void TNetConnectivityRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    if (Busy) return;
    if (TBoard* B = Event.SubjectBoard(); B && B->ObjectId == eBoardObject) CollectNets(Event.DataPrimitive());
}

void TNetConnectivityRobot::CollectBatch(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored) {
    if (!Enabled || Busy || !Board || Board->ObjectId != eBoardObject) return;
    // The nets queued for an object of the plain kinds (its own net); queuing the net just
    // queued again changes nothing, since nothing between two objects of a batch takes a net
    // off the queue or cleans its mark.
    const TNet* Last = nullptr;
    for (const TPrimitiveMembership& M : Objects) {
        TPrimitive* P = M.Primitive;
        if (!P || InObjectSet(Ignored, P->ObjectId)) continue;
        switch (P->ObjectId) {
            case eTrackObject:
            case eArcObject:
            case eViaObject:
            case ePadObject:
            case eFillObject: {
                TNet* Net = NetOfLink(P->Net);
                if (Net == Last) continue;
                QueueNet(Net);
                Last = Net;
                break;
            }
            default: CollectNets(P); Last = nullptr;
        }
    }
}

void TNetConnectivityRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    CollectBatch(Board, Added, IgnoredAdds);
}

void TNetConnectivityRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    CollectBatch(Board, Removed, IgnoredRemoves);
}

void TNetConnectivityRobot::OnEndModify(const TPCBEvent& Event) {
    if (Busy) return;
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || P->ObjectId == eBoardObject) return;
    TPrimitiveFields Old;
    // The net the primitive left (or left on another layer) is rebuilt too.
    if (P->GetSnapshotFields(Old) && Old.Net && (Old.Net != P->Net || Old.Layer != P->Layer))
        QueueNet(NetOfLink(Old.Net));
    if (RuleKindOfObject(*P) == RoutingTopologyRuleKind)
        QueueNetsOfRule(*P, true);  // every governed net, each named in the progress pane
    else
        CollectNets(P);
}

void TNetConnectivityRobot::OnBeginBatch(const TPCBEvent&) {
    NetQueue.Clear();
    Queued.clear();
}

void TNetConnectivityRobot::RebuildQueued() {
    if (NetQueue.Count() == 0) return;
    SetStatusBusy(true);
    auto BusyOff = platform::ScopeExit([] { SetStatusBusy(false); });
    // The queue is taken aside first: a rebuild may queue nothing (Busy), but a handler of its
    // nested events must not see a half-walked queue.
    std::vector<TNet*> Nets;
    Nets.reserve(static_cast<std::size_t>(NetQueue.Count()));
    for (Integer I = 0; I < NetQueue.Count(); ++I) Nets.push_back(static_cast<TNet*>(NetQueue.GetItem(I)));
    NetQueue.Clear();
    Queued.clear();
    for (TNet* Net : Nets)
        if (Net->ConnectionsVisible && Net->ConnectivityDirty) Net->Rebuild();
}

void TNetConnectivityRobot::OnEndBatchConnectivity(const TPCBEvent&) {
    Busy = 1;
    auto NotBusy = platform::ScopeExit([this] { Busy = 0; });
    RebuildQueued();
}

void TNetConnectivityRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    if (Busy) return;
    // Outside a command, what was queued since the last one never reached a command's end, and
    // may name objects freed since (a board built and freed outside any document): it is
    // dropped, as the start of a command drops it.
    if (GetProcessDepth() <= 0) OnBeginBatch(TPCBEvent{});
    // Which nets the dropped changes touched is unknown: every net of the named boards is
    // rebuilt, now, since the command that suspended may already have ended its batch.
    for (TBoard* B : Suppressed.Boards)
        if (B)
            for (TPrimitive* P = B->Nets; P; P = P->Next) {
                auto* Net = static_cast<TNet*>(P);
                if (Net->RebuildStamp <= Suppressed.NetRebuildsBefore) QueueNet(Net);
            }
    Busy = 1;
    auto NotBusy = platform::ScopeExit([this] { Busy = 0; });
    RebuildQueued();
}

// ---------------------------------------------------------------------------------------------
// Component pattern robot.

TComponentPatternRobot::TComponentPatternRobot() : TRobot(RobotPriority, "Component Pattern"), ComponentQueue(skArray) {
    IgnoredAdds = AllObjects;  // it follows no adds
    IgnoredRemoves = AllObjects;  // nor removals
}

void TComponentPatternRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (!P || P->ObjectId != eComponentObject) return;
    auto* C = dynamic_cast<TComp*>(P);
    if (!C) return;
    if (Upper(C->Pattern.GetText()) != Upper(SavedPatternText(*C))) ComponentQueue.Add(C);
}

void TComponentPatternRobot::OnBeginBatch(const TPCBEvent&) { ComponentQueue.Clear(); }

void TComponentPatternRobot::OnEndBatchProcess(const TPCBEvent&) {
    std::vector<TComp*> Comps;
    Comps.reserve(static_cast<std::size_t>(ComponentQueue.Count()));
    for (Integer I = 0; I < ComponentQueue.Count(); ++I)
        Comps.push_back(static_cast<TComp*>(ComponentQueue.GetItem(I)));
    ComponentQueue.Clear();
    for (TComp* C : Comps) ReplaceFootprint(*C);
}

void TComponentPatternRobot::ReplaceFootprint(TComp& Comp) {
    TBoard* Board = Comp.Board;
    if (!Board || !Comp.GetInBoard()) return;
    ShowStatusText2("Updating component footprint from open libraries...");
    auto N = std::make_unique<TComp>();
    auto FreeN = [&N] {
        N->SetBoard(nullptr);
        N->FreeAllPrimitives();
        N.reset();
    };
    auto RestoreName = [&Comp] {
        if (Comp.Pattern.HasSavedState()) Comp.Pattern.PopState();
    };
    if (!LoadComponentFromLibraryFile(Board, *N, Comp.Pattern.GetText())) {
        RestoreName();
        ShowComponentNotFoundInLibrary();
        FreeN();
        return;
    }
    // Every pad of the old footprint that is in a net needs its namesake in the new one.
    std::vector<std::pair<TPad*, TPad*>> Matches;
    bool Matched = true;
    Comp.ForEachChild([&](TPrimitive* C) {
        if (!Matched || C->ObjectId != ePadObject || !NetOfLink(C->Net) || !C->GetInNet()) return;
        auto* Old = dynamic_cast<TPad*>(C);
        TPad* New = Old ? N->FindPadByName(Old->Name.View()) : nullptr;
        if (!New)
            Matched = false;
        else
            Matches.emplace_back(Old, New);
    });
    if (!Matched) {
        RestoreName();
        ShowError("Cannot match pads with new footprint");
        FreeN();
        return;
    }
    for (auto& [Old, New] : Matches) NetOfLink(Old->Net)->AddPrimitive(New);
    N->SetBoard(Board);
    if (Comp.Layer == eBottomLayer) {
        N->FlipLayer();
        N->RotateAroundXY(0, 0, Comp.Rotation + 180);
    } else {
        N->RotateAroundXY(0, 0, Comp.Rotation);
    }
    N->MoveByXY(Comp.X - N->X, Comp.Y - N->Y);
    Comp.X = N->X;
    Comp.Y = N->Y;
    ViewManagerServices().RepaintPrimitive(*Board, Comp);
    // The old footprint leaves the board still listing its component, so that undo can put it
    // back whole; the board keeps the objects until it goes.
    std::vector<TPrimitive*> Old;
    Comp.ForEachChild([&Old](TPrimitive* C) { Old.push_back(C); });
    for (TPrimitive* C : Old) {
        C->SetInComponent(false);
        if (C->GetInBoard()) Board->RemovePrimitive(C);
        C->SetInComponent(true);
    }
    Comp.GetChildren()->Clear();
    for (TPrimitive* C : Old) Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(C));
    std::vector<TPrimitive*> Moved;
    N->ForEachChild([&Moved](TPrimitive* C) { Moved.push_back(C); });
    N->GetChildren()->Clear();
    N->SetBoard(nullptr);
    N.reset();
    for (TPrimitive* C : Moved) {
        C->SetInComponent(false);
        C->Component = nullptr;  // named the temporary footprint, which is gone
        Board->AddPrimitive(C);
        Comp.AddPrimitive(C);
    }
    Comp.Validate();
    ViewManagerServices().RepaintPrimitive(*Board, Comp);
}

// ---------------------------------------------------------------------------------------------
// Dimension robot.

TDimensionRobot::TDimensionRobot() : TRobot(RobotPriority, "Dimension"), ChangeQueue(skLinkedList) {
    IgnoredAdds = ObjectBit(eConnectionObject);
}

TDimensionRobot::~TDimensionRobot() { FreeItems(); }

void TDimensionRobot::FreeItems() {
    std::vector<TContainedObject*> Items;
    for (Integer I = 0; I < ChangeQueue.Count(); ++I) Items.push_back(ChangeQueue.GetItem(I));
    ChangeQueue.Clear();
    for (TContainedObject* O : Items) delete O;
}

void TDimensionRobot::CollectDimensions(TBoard* Board, TPrimitive* P, Byte Kind) {
    if (!Board || !P) return;
    TStructuralRobotServices& S = StructuralRobotServices();
    for (TPrimitive* D = Board->Dimensions; D; D = D->Next) {
        if (P->ObjectId != eComponentObject) {
            if (IsDimensionReferenceKind(P->ObjectId) && S.IndexOfReference(*D, P, 0) >= 0)
                AddOwned(ChangeQueue, std::make_unique<TChangeItem>(D, Kind, P));
            continue;
        }
        if (auto* G = dynamic_cast<TGroup*>(P))
            G->ForEachChild([&](TPrimitive* C) {
                if (S.IndexOfReference(*D, C, 0) >= 0) AddOwned(ChangeQueue, std::make_unique<TChangeItem>(D, Kind, C));
            });
    }
}

void TDimensionRobot::OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) {
    TBoard* B = Event.SubjectBoard();
    TPrimitive* P = Event.DataPrimitive();
    if (!B || B->ObjectId != eBoardObject || !P || !IsDimensionReferenceKind(P->ObjectId)) return;
    if (!P->GetInBoard()) CollectDimensions(B, P, 0);
}

void TDimensionRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (!Board || Board->ObjectId != eBoardObject || !Board->Dimensions) return;
    TRobot::OnPrimitivesAdded(Board, Added);
}

void TDimensionRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (!Board || Board->ObjectId != eBoardObject || !Board->Dimensions) return;
    TRobot::OnPrimitivesRemoved(Board, Removed);
}

void TDimensionRobot::OnEndModify(const TPCBEvent& Event) {
    TPrimitive* P = Event.SubjectPrimitive();
    if (Updating || !P || !IsDimensionReferenceKind(P->ObjectId)) return;
    CollectDimensions(P->Board, P, 1);
}

void TDimensionRobot::OnBeginOperation(const TPCBEvent&) {
    if (GetProcessDepth() <= 1) FreeItems();
}

void TDimensionRobot::OnEndBatchProcess(const TPCBEvent&) {
    if (GetProcessDepth() <= 1) UpdateDimensions();
}

void TDimensionRobot::UpdateDimensions() {
    if (Updating) return;
    Updating = true;
    struct TDone {
        TDimensionRobot& R;
        ~TDone() {
            R.Updating = false;
            R.FreeItems();
            ShowStatusText2("");
        }
    } Done{*this};
    // The items are taken in queue order (the linked list holds the newest first).
    std::vector<TChangeItem*> Items;
    for (Integer I = ChangeQueue.Count() - 1; I >= 0; --I)
        Items.push_back(static_cast<TChangeItem*>(ChangeQueue.GetItem(I)));
    for (TChangeItem* It : Items) It->Dimension->SetTempFlag2(false);
    if (!Items.empty()) ShowStatusText2("Updating dimensions...");
    TStructuralRobotServices& S = StructuralRobotServices();
    std::optional<bool> DeleteToo;
    for (TChangeItem* It : Items) {
        TPrimitive& D = *It->Dimension;
        if (D.GetTempFlag2() && It->Kind == 1) continue;
        D.SetTempFlag2(true);
        if (It->Kind == 1) {
            S.RefreshDimension(D);
            continue;
        }
        if (!DeleteToo) DeleteToo = ConfirmYesNo("Reference primitive(s) deleted. Delete dimension(s) as well?");
        if (*DeleteToo) {
            if (D.GetInBoard() && D.Board) {
                ViewManagerServices().RepaintPrimitive(*D.Board, D);
                D.Board->RemovePrimitive(&D);
            }
            continue;
        }
        DispatchPCBEvent(&D, nullptr, TPCBEventCode::BeginModify, nullptr);
        for (Integer From = 0;;) {
            const Integer Index = S.IndexOfReference(D, It->Reference, From);
            if (Index < 0) break;
            S.FreezeReference(D, Index);
            From = Index + 1;
        }
        S.RefreshDimension(D);
        DispatchPCBEvent(&D, nullptr, TPCBEventCode::EndModify, nullptr);
    }
    for (TChangeItem* It : Items) It->Dimension->SetTempFlag2(false);
}

void TDimensionRobot::OnEventsResynchronise(const TSuppressedEvents& Suppressed) {
    // What moved meanwhile is unknown: every dimension of the named boards is laid out again.
    TStructuralRobotServices& S = StructuralRobotServices();
    for (TBoard* B : Suppressed.Boards)
        if (B)
            for (TPrimitive* D = B->Dimensions; D; D = D->Next) S.RefreshDimension(*D);
}

// ---------------------------------------------------------------------------------------------

void CreateStructuralRobots() { Robots.Create(); }
void FreeStructuralRobots() { Robots.Free(); }

TBoardDataStructureRobot* BoardDataStructureRobot() { return Robots.Get<TBoardDataStructureRobot>(); }
TNetConnectivityRobot* NetConnectivityRobot() { return Robots.Get<TNetConnectivityRobot>(); }
TComponentPatternRobot* ComponentPatternRobot() { return Robots.Get<TComponentPatternRobot>(); }
TDimensionRobot* DimensionRobot() { return Robots.Get<TDimensionRobot>(); }

}  // namespace trazelle
