#include "model/robots/StructuralRobots.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "platform/core/MessageBox.h"
#include "services/rules/DominantRuleServices.h"
#include "services/server/StatusBarServices.h"
#include "services/tools/NetToolServices.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::Command;
using test::Modify;
using test::TRouterScope;
using test::TTestBox;

std::vector<TPrimitive*> InArea(const TBoard& B, Integer L, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    std::vector<TPrimitive*> Found;
    B.ForEachInArea(L, X1, Y1, X2, Y2, [&](TPrimitive* P) {
        Coord A1, B1, A2, B2;
        P->GetBoundingRect(A1, B1, A2, B2);
        if (A1 <= X2 && A2 >= X1 && B1 <= Y2 && B2 >= Y1) Found.push_back(P);
    });
    return Found;
}

bool Listed(TPrimitive* Head, const TPrimitive* P) {
    for (; Head; Head = Head->Next)
        if (Head == P) return true;
    return false;
}

class StructuralRobotsTest : public ::testing::Test {
protected:
    void SetUp() override { CreateStructuralRobots(); }
    void TearDown() override { FreeStructuralRobots(); }

    TRouterScope Router;
    // Declared after the router: the board goes first, while robots still listen.
    TBoard Board;
};

// ---- data structure robot ---------------------------------------------------------------------

TEST_F(StructuralRobotsTest, MovedTrackIsFoundAtItsNewPlaceOnly) {
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
    Board.AddPrimitive(T);
    Board.ClearModified();
    Command(Board, [&] { Modify(*T, [&] { T->SetX(50000000); }); });
    EXPECT_TRUE(InArea(Board, eTopLayer, 0, 0, 20000, 20000).empty());
    EXPECT_EQ(InArea(Board, eTopLayer, 50000000, 0, 50010000, 10000), std::vector<TPrimitive*>{T});
    EXPECT_TRUE(Board.Modified);
    EXPECT_TRUE(Listed(Board.Tracks[eTopLayer], T));
}

TEST_F(StructuralRobotsTest, LayerChangeRelinksAndReindexes) {
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
    Board.AddPrimitive(T);
    Modify(*T, [&] { T->Layer = eBottomLayer; });
    EXPECT_FALSE(Listed(Board.Tracks[eTopLayer], T));
    EXPECT_TRUE(Listed(Board.Tracks[eBottomLayer], T));
    EXPECT_TRUE(InArea(Board, eTopLayer, 0, 0, 10000, 10000).empty());
    EXPECT_EQ(InArea(Board, eBottomLayer, 0, 0, 10000, 10000), std::vector<TPrimitive*>{T});
}

TEST_F(StructuralRobotsTest, GrownRectangleIsKeyedAgain) {
    // Only the rectangle grows (a wider track): far past the old coarse box.
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
    Board.AddPrimitive(T);
    Modify(*T, [&] { T->X2 = 90000000; });
    EXPECT_EQ(InArea(Board, eTopLayer, 80000000, 0, 80000100, 100), std::vector<TPrimitive*>{T});
}

TEST_F(StructuralRobotsTest, NetRenameMarksBoardWithoutRelinking) {
    auto* N = new TNet;
    N->SetName("GND");
    Board.AddPrimitive(N);
    Board.ClearModified();
    TPrimitive* Head = Board.Nets;
    Modify(*N, [&] { N->SetName("VCC"); });
    EXPECT_TRUE(Board.Modified);
    EXPECT_EQ(Board.Nets, Head);
}

TEST_F(StructuralRobotsTest, ChangesDuringSuspensionAreReindexedOnResume) {
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
    Board.AddPrimitive(T);
    // An indexed kind that the board's per-layer lists do not hold keeps its entry.
    auto* C = new TTestBox(eConnectionObject, eTopLayer, 20000000, 0, 20010000, 10000);
    Board.AddPrimitive(C);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    Modify(*T, [&] { T->Layer = eBottomLayer, T->SetY(40000000); });
    T->DropState();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
    EXPECT_TRUE(Listed(Board.Tracks[eBottomLayer], T));
    EXPECT_TRUE(InArea(Board, eTopLayer, 0, 0, 10000, 10000).empty());
    EXPECT_EQ(InArea(Board, eBottomLayer, 0, 40000000, 10000, 40010000), std::vector<TPrimitive*>{T});
    EXPECT_EQ(InArea(Board, eTopLayer, 20000000, 0, 20010000, 10000), std::vector<TPrimitive*>{C});
}

// A resume after dropped changes keeps each list's order; what joined a list meanwhile (linked
// at its head, the latest first, as a file's read links its objects) goes back in the order it
// joined, so a board read from a file lists its objects in file order.
TEST_F(StructuralRobotsTest, AResumeKeepsTheListsInOrderAndPutsWhatJoinedInItsOrder) {
    // The list by its next links; its previous links must give the same list backwards.
    auto Tracks = [&] {
        std::vector<TPrimitive*> L;
        for (TPrimitive* P = Board.Tracks[eTopLayer]; P; P = P->Next) {
            EXPECT_EQ(P->Prev, L.empty() ? nullptr : L.back());
            L.push_back(P);
        }
        return L;
    };
    auto Suspended = [](const std::function<void()>& Change) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
        Change();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
    };
    TTestBox* T[5];
    for (int I = 0; I < 5; ++I) T[I] = new TTestBox(eTrackObject, eTopLayer, I * 20000, 0, I * 20000 + 10000, 10000);
    // Read into an empty list: file order.
    Suspended([&] {
        for (int I = 0; I < 3; ++I) Board.AddPrimitive(T[I]);
    });
    EXPECT_EQ(Tracks(), (std::vector<TPrimitive*>{T[0], T[1], T[2]}));
    // A change of one object (a move, dropped) leaves the order, at every resume.
    for (int Round = 0; Round < 2; ++Round) {
        Suspended([&] {
            Modify(*T[1], [&] { T[1]->SetY(40000 + Round * 20000); });
            T[1]->DropState();
        });
        EXPECT_EQ(Tracks(), (std::vector<TPrimitive*>{T[0], T[1], T[2]}));
    }
    // Objects added meanwhile go before the others, in the order added.
    Suspended([&] {
        Board.AddPrimitive(T[3]);
        Board.AddPrimitive(T[4]);
    });
    EXPECT_EQ(Tracks(), (std::vector<TPrimitive*>{T[3], T[4], T[0], T[1], T[2]}));
    EXPECT_EQ(InArea(Board, eTopLayer, 20000, 60000, 30000, 70000), std::vector<TPrimitive*>{T[1]});
    // A read into an empty list that holds an object marked off the board (left out of every
    // relink) goes the object-by-object way: each other one is relinked at the list's head.
    TBoard Other;
    TTestBox* R[3];
    for (int I = 0; I < 3; ++I) R[I] = new TTestBox(eTrackObject, eTopLayer, I * 20000, 0, I * 20000 + 10000, 10000);
    Suspended([&] {
        for (TTestBox* P : R) Other.AddPrimitive(P);
        R[1]->SetInBoard(false);
    });
    std::vector<TPrimitive*> Read;
    for (TPrimitive* P = Other.Tracks[eTopLayer]; P; P = P->Next) Read.push_back(P);
    EXPECT_EQ(Read, (std::vector<TPrimitive*>{R[0], R[2], R[1]}));
    R[1]->SetInBoard(true);
}

// ---- net connectivity robot -------------------------------------------------------------------

std::vector<TNet*> Queue() {
    std::vector<TNet*> Q;
    TContainer& C = NetConnectivityRobot()->NetQueue;
    for (Integer I = 0; I < C.Count(); ++I) Q.push_back(static_cast<TNet*>(C.GetItem(I)));
    return Q;
}

TEST_F(StructuralRobotsTest, MovingAMemberBetweenNetsQueuesBothOnce) {
    auto* A = new TNet;
    auto* B = new TNet;
    Board.AddPrimitive(A);
    Board.AddPrimitive(B);
    auto* T = new TTestBox(eTrackObject, eTopLayer);
    T->Net = A;
    Board.AddPrimitive(T);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    A->ConnectivityDirty = B->ConnectivityDirty = 0;
    Modify(*T, [&] { T->Net = B; });
    Modify(*T, [&] { T->SetX(500); });  // B again: not queued twice
    EXPECT_EQ(Queue(), (std::vector<TNet*>{A, B}));
    EXPECT_TRUE(A->ConnectivityDirty && B->ConnectivityDirty);
    // Hidden lines are not rebuilt: the net stays dirty; the queue empties either way. The
    // rebuild's own events (a member changing) queue nothing.
    A->ConnectionsVisible = 0;
    struct : TNetToolServices {
        TPrimitive* Member;
        std::vector<TNet*> Analyzed;
        bool AnalyzeNet(TNet& N) override {
            Analyzed.push_back(&N);
            Modify(*Member, [] {});
            return true;
        }
    } Tools;
    Tools.Member = T;
    InstallNetToolServices(&Tools);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    ResetNetToolServices();
    EXPECT_EQ(Tools.Analyzed, std::vector<TNet*>{B});
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(A->ConnectivityDirty);
    EXPECT_FALSE(B->ConnectivityDirty);
    EXPECT_EQ(NetConnectivityRobot()->Busy, 0);
}

// A batch of adds or removals queues the nets that the objects told one by one queue, in the
// same order: a run of pieces of one net queues it once, a net seen again later is not queued
// again, and other kinds go their own ways.
TEST_F(StructuralRobotsTest, ABatchQueuesTheNetsObjectsToldOneByOneQueue) {
    TNet* Nets[3] = {new TNet, new TNet, new TNet};
    for (TNet* N : Nets) Board.AddPrimitive(N);
    std::vector<TPrimitive*> Objects;
    for (const int Of : {0, 0, 1, 0, -1, 1, 2}) {
        auto* T = new TTestBox(Of == 2 ? eViaObject : eTrackObject, eTopLayer);
        T->Net = Of >= 0 ? Nets[Of] : nullptr;
        Board.AddPrimitive(T);
        Objects.push_back(T);
    }
    Objects.insert(Objects.begin() + 3, Nets[2]);  // a net among them queues itself
    std::vector<TPrimitiveMembership> Batch;
    for (TPrimitive* P : Objects) Batch.push_back(TPrimitiveMembership{P});
    std::vector<std::vector<TNet*>> Queues;
    for (int Way = 0; Way < 3; ++Way) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
        for (TNet* N : Nets) N->ConnectivityDirty = 0;
        if (Way == 0)
            for (TPrimitive* P : Objects)
                NetConnectivityRobot()->HandleEvent(
                    TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, &Board, nullptr, P});
        else if (Way == 1)
            NetConnectivityRobot()->OnPrimitivesAdded(&Board, Batch);
        else
            NetConnectivityRobot()->OnPrimitivesRemoved(&Board, Batch);
        Queues.push_back(Queue());
        for (TNet* N : Nets) EXPECT_TRUE(N->ConnectivityDirty);
    }
    EXPECT_EQ(Queues[0], (std::vector<TNet*>{Nets[0], Nets[1], Nets[2]}));
    EXPECT_EQ(Queues[1], Queues[0]);
    EXPECT_EQ(Queues[2], Queues[0]);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
}

TEST_F(StructuralRobotsTest, NestedBatchDropsWhatWasQueuedAndRobotIgnoresItsOwnWork) {
    auto* A = new TNet;
    Board.AddPrimitive(A);
    NetConnectivityRobot()->QueueNet(A);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(A->ConnectivityDirty);
    // While busy, the robot's own rebuild events queue nothing.
    NetConnectivityRobot()->Busy = 1;
    Modify(*A, [&] { A->SetName("X"); });
    NetConnectivityRobot()->Busy = 0;
    EXPECT_TRUE(Queue().empty());
}

TEST_F(StructuralRobotsTest, TopologyRuleEditQueuesTheNetsItGoverns) {
    auto* Rule = new TTestBox(eRuleObject, eTopLayer);
    Rule->RuleKind = 7;
    Board.AddPrimitive(Rule);
    auto* A = new TNet;
    auto* B = new TNet;
    A->SetName("A");
    B->SetName("B");
    Board.AddPrimitive(A);
    Board.AddPrimitive(B);
    struct : TDominantRuleServices {
        TPrimitive* Rule;
        TNet* Governed;
        TPrimitive* DominantNetRule(TNet& N, Integer K) override { return K == 7 && &N == Governed ? Rule : nullptr; }
    } Rules;
    Rules.Rule = Rule;
    Rules.Governed = B;
    InstallDominantRuleServices(&Rules);
    struct : TStatusBarServices {
        std::vector<std::string> Pane3;
        void SetStatusPaneText(Integer Pane, std::string_view T) override {
            if (Pane == 3) Pane3.emplace_back(T);
        }
    } Status;
    InstallStatusBarServices(&Status);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Modify(*Rule, [] {});
    ResetDominantRuleServices();
    ResetStatusBarServices();
    EXPECT_EQ(Queue(), std::vector<TNet*>{B});
    EXPECT_EQ(Status.Pane3, std::vector<std::string>{"B"});
}

// ---- component pattern robot ------------------------------------------------------------------

TEST_F(StructuralRobotsTest, PatternNameChanges) {
    auto* C = new TComp;
    C->Pattern.SetText("DIP14");
    Board.AddPrimitive(C);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Modify(*C, [&] { C->Pattern.SetText("dip14"); });
    EXPECT_EQ(ComponentPatternRobot()->ComponentQueue.Count(), 0);
    // A name no library holds: the old one comes back and the user is told.
    Modify(*C, [&] { C->Pattern.SetText("SO14"); });
    ASSERT_EQ(ComponentPatternRobot()->ComponentQueue.Count(), 1);
    platform::ScriptMessageAnswer(platform::IDOK);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    EXPECT_EQ(C->Pattern.GetText(), "dip14");
    EXPECT_EQ(ComponentPatternRobot()->ComponentQueue.Count(), 0);
}

// ---- dimension robot --------------------------------------------------------------------------

struct TDimensionFake : TStructuralRobotServices {
    std::vector<std::vector<TPrimitive*>> Refs;  // per dimension (by Tag)
    std::vector<std::pair<Word, Integer>> Frozen;
    std::vector<Word> Refreshed;
    Integer IndexOfReference(TPrimitive& D, const TPrimitive* P, Integer From) override {
        const auto& R = Refs[D.Tag];
        for (Integer I = From; I < static_cast<Integer>(R.size()); ++I)
            if (R[I] == P) return I;
        return -1;
    }
    void FreezeReference(TPrimitive& D, Integer Index) override {
        Frozen.emplace_back(D.Tag, Index);
        Refs[D.Tag][Index] = nullptr;
    }
    void RefreshDimension(TPrimitive& D) override { Refreshed.push_back(D.Tag); }
};

TEST_F(StructuralRobotsTest, DeletingReferencedTracksAsksOnceAndFreezesOnNo) {
    auto* T1 = new TTestBox(eTrackObject);
    auto* T2 = new TTestBox(eTrackObject);
    auto* D0 = new TTestBox(eDimensionObject, eMechanical1);
    auto* D1 = new TTestBox(eDimensionObject, eMechanical1);
    D0->Tag = 0;
    D1->Tag = 1;
    for (TPrimitive* P : {static_cast<TPrimitive*>(T1), static_cast<TPrimitive*>(T2), static_cast<TPrimitive*>(D0),
                          static_cast<TPrimitive*>(D1)})
        Board.AddPrimitive(P);
    TDimensionFake Fake;
    Fake.Refs = {{T1, T2, T1}, {T2}};
    // The board lists the newest dimension (D1) first.
    InstallStructuralRobotServices(&Fake);
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
    Command(Board, [&] {
        Board.RemovePrimitive(T1);
        Board.RemovePrimitive(T2);
    });
    InstallStructuralRobotServices(nullptr);
    EXPECT_EQ(Fake.Frozen, (std::vector<std::pair<Word, Integer>>{{0, 0}, {0, 2}, {1, 0}, {0, 1}}));
    EXPECT_TRUE(D0->GetInBoard() && D1->GetInBoard());
    EXPECT_EQ(DimensionRobot()->ChangeQueue.Count(), 0);
    EXPECT_FALSE(D0->GetTempFlag2());
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(T1));
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(T2));
}

TEST_F(StructuralRobotsTest, MovedReferenceRefreshesEachDimensionOnce) {
    auto* T = new TTestBox(eTrackObject);
    auto* D = new TTestBox(eDimensionObject, eMechanical1);
    Board.AddPrimitive(T);
    Board.AddPrimitive(D);
    TDimensionFake Fake;
    Fake.Refs = {{T}};
    InstallStructuralRobotServices(&Fake);
    Command(Board, [&] {
        Modify(*T, [&] { T->SetX(100); });
        Modify(*T, [&] { T->SetX(200); });
    });
    InstallStructuralRobotServices(nullptr);
    EXPECT_EQ(Fake.Refreshed, std::vector<Word>{0});
}

}  // namespace
}  // namespace trazelle
