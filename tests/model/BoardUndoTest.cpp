// Undo and redo of whole host commands on a board of real primitives: a net, a component with
// two pads and its texts, tracks in the net; the events sent as the process control sends them.
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace trazelle {
namespace {

using test::THistoryDocument;

void Send(void* Subject, TPCBEventCode Code, void* Data = nullptr) { DispatchPCBEvent(Subject, nullptr, Code, Data); }

// The edit bracket of one primitive around Change.
template <class F>
void Modify(TPrimitive* P, F&& Change) {
    P->BeginModify();
    Send(P, TPCBEventCode::BeginModify);
    Change();
    P->EndModify();
    Send(P, TPCBEventCode::EndModify);
}

TStateImage ImageOf(const TContainedObject& O) {
    TStateImage I;
    O.CaptureState(I);
    return I;
}

struct TRect {
    Coord X1, Y1, X2, Y2;
};
TRect RectOf(const TPrimitive& P) {
    TRect R{};
    P.GetBoundingRect(R.X1, R.Y1, R.X2, R.Y2);
    return R;
}

class BoardUndoTest : public ::testing::Test {
protected:
    BoardUndoTest() {
        UndoRedoInProgress = 0;
        Doc.History = std::make_unique<TUndoRedo>(Board.get());

        Net = new TNet;
        Net->SetName("GND");
        Board->AddPrimitive(Net);

        Comp = new TComp;
        Comp->Designator->SetText("U3");
        Comp->Pattern.SetText("DIP8");
        for (auto [Name, X] : {std::pair{"1", Coord(0)}, std::pair{"2", Coord(1000000)}}) {
            auto* P = new TPad;
            P->SetName(Name);
            P->X = X, P->Y = 0;
            P->Layer = eTopLayer;
            P->Net = Net;
            Comp->AddPrimitive(P);
            Pads.push_back(P);
        }
        Board->AddPrimitive(Comp);

        for (Integer I = 0; I < 10; ++I) {
            auto* T = new TTrack;
            T->X1 = I * 200000, T->Y1 = 500000, T->X2 = I * 200000 + 100000, T->Y2 = 600000;
            T->Width = 10000;
            T->Layer = eTopLayer;
            T->Net = Net;
            Board->AddPrimitive(T);
            Tracks.push_back(T);
        }
    }
    ~BoardUndoTest() override {
        Doc.History.reset();  // the history goes before its board
        Board.reset();
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
        InstallUndoSubjectServices(nullptr);
    }

    // One host command: the bracket the process control sends around Body.
    template <class F>
    void Command(F&& Body) {
        Send(nullptr, TPCBEventCode::BeginOperation, Board.get());
        Send(nullptr, TPCBEventCode::BeginBatch);
        Body();
        Send(nullptr, TPCBEventCode::EndBatchConnectivity);
        Send(nullptr, TPCBEventCode::EndBatchProcess);
        Send(nullptr, TPCBEventCode::EndOperation);
    }
    TUndoRedo& History() { return *Doc.History; }
    void Undo() {
        Command([&] { History().Undo(); });
    }
    void Redo() {
        Command([&] { History().Redo(); });
    }

    // Moves a primitive; the board's area index is brought up to date by the editor (the
    // structural robot's work), so that the index follows the primitive's new place.
    void Move(TPrimitive* P, Coord DX, Coord DY) {
        Modify(P, [&] { P->MoveByXY(DX, DY); });
        Board->ReindexAfterLayerChange(P);
    }
    void Delete(TPrimitive* P) {
        Board->RemovePrimitive(P);
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }

    // True when an area query over the primitive's own rectangle finds it.
    bool FoundAtItsPlace(TPrimitive* P) const {
        const TRect R = RectOf(*P);
        bool Found = false;
        Board->ForEachInArea(P->Layer, R.X1, R.Y1, R.X2, R.Y2, [&](TPrimitive* Q) { Found = Found || Q == P; });
        return Found;
    }
    // Every object of the layer's index (a query over the whole plane).
    std::set<TPrimitive*> Indexed(TLayer L) const {
        std::set<TPrimitive*> S;
        Board->ForEachInArea(L, MinCoord, MinCoord, MaxCoord, MaxCoord, [&](TPrimitive* Q) { S.insert(Q); });
        return S;
    }
    std::set<TPrimitive*> TrackList() const {
        std::set<TPrimitive*> S;
        for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) S.insert(P);
        return S;
    }
    std::set<TPrimitive*> NetMembers() const {
        std::set<TPrimitive*> S;
        Net->ForEachChild([&](TPrimitive* C) { S.insert(C); });
        return S;
    }

    test::TRouterScope Router;
    THistoryDocument Doc;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>(&Doc);
    TUndoRedoRobot Robot;
    TNet* Net = nullptr;
    TComp* Comp = nullptr;
    std::vector<TPad*> Pads;
    std::vector<TTrack*> Tracks;
};

TEST_F(BoardUndoTest, TheHistoryIsReachedThroughTheDocument) {
    EXPECT_EQ(GetBoardUndoRedo(Board.get()), Doc.History.get());
    // A document without a history of its own: the one made for the board answers.
    THistoryDocument Plain;
    TBoard Other(&Plain);
    TUndoRedo OthersHistory(&Other);
    EXPECT_EQ(GetBoardUndoRedo(&Other), &OthersHistory);
    // The document's answer comes first.
    Plain.History = std::make_unique<TUndoRedo>();
    EXPECT_EQ(GetBoardUndoRedo(&Other), Plain.History.get());
    Plain.History.reset();
}

TEST_F(BoardUndoTest, MovingTenTracksAndDeletingOneIsOneStepThatUndoesAndRedoesExactly) {
    std::vector<TStateImage> Before, After;
    for (TTrack* T : Tracks) Before.push_back(ImageOf(*T));
    const std::set<TPrimitive*> ListBefore = TrackList(), NetBefore = NetMembers(), IndexBefore = Indexed(eTopLayer);
    // The board-list links of a track that only moves.
    TTrack* Kept = Tracks[2];
    TPrimitive* const KeptNext = Kept->Next;
    TPrimitive* const KeptPrev = Kept->Prev;
    TTrack* Gone = Tracks[6];

    Command([&] {
        for (TTrack* T : Tracks) Move(T, 20000000, 15000000);  // far beyond the index's cells
        Delete(Gone);
    });
    for (TTrack* T : Tracks) After.push_back(ImageOf(*T));
    ASSERT_EQ(History().GetUndoStack().size(), 1u);
    EXPECT_EQ(History().GetUndoStack().back()->Count(), 11);  // ten moves and one deletion
    EXPECT_FALSE(Gone->GetInBoard());
    EXPECT_EQ(NetMembers().count(Gone), 0u);
    EXPECT_EQ(Indexed(eTopLayer).count(Gone), 0u);
    EXPECT_TRUE(History().IsKept(Gone));

    Undo();
    EXPECT_TRUE(History().IsUndoEmpty());
    EXPECT_FALSE(History().IsRedoEmpty());
    for (std::size_t I = 0; I < Tracks.size(); ++I) {
        EXPECT_EQ(ImageOf(*Tracks[I]), Before[I]) << I;  // place, net link and membership bits
        EXPECT_TRUE(FoundAtItsPlace(Tracks[I])) << I;
    }
    EXPECT_TRUE(Gone->GetInBoard());
    EXPECT_EQ(Gone->Net, Net);
    EXPECT_FALSE(History().IsKept(Gone));  // the board's lists own it again
    EXPECT_EQ(TrackList(), ListBefore);
    EXPECT_EQ(NetMembers(), NetBefore);
    EXPECT_EQ(Indexed(eTopLayer), IndexBefore);
    EXPECT_EQ(Kept->Next, KeptNext);
    EXPECT_EQ(Kept->Prev, KeptPrev);
    // Nothing is left where the tracks were moved to.
    const TRect Moved = RectOf(*Tracks[0]);
    Board->ForEachInArea(eTopLayer, Moved.X1 + 20000000, Moved.Y1 + 15000000, Moved.X2 + 20000000, Moved.Y2 + 15000000,
                         [&](TPrimitive* Q) { EXPECT_NE(Q, Tracks[0]); });

    Redo();
    EXPECT_TRUE(History().IsRedoEmpty());
    for (std::size_t I = 0; I < Tracks.size(); ++I) {
        if (Tracks[I] == Gone) continue;  // off the board, at the place it was deleted from
        EXPECT_EQ(ImageOf(*Tracks[I]), After[I]) << I;
        EXPECT_TRUE(FoundAtItsPlace(Tracks[I])) << I;
    }
    EXPECT_FALSE(Gone->GetInBoard());
    EXPECT_EQ(TrackList().count(Gone), 0u);
    EXPECT_EQ(NetMembers().count(Gone), 0u);
    EXPECT_EQ(Indexed(eTopLayer).count(Gone), 0u);
    EXPECT_EQ(Gone->X1, 6 * 200000 + 20000000);  // moved, then deleted

    // A new command after an undo: nothing is left to redo.
    Undo();
    ASSERT_FALSE(History().IsRedoEmpty());
    Command([&] { Move(Tracks[0], 10000, 0); });
    EXPECT_TRUE(History().IsRedoEmpty());
    Undo();
    EXPECT_EQ(ImageOf(*Tracks[0]), Before[0]);
    EXPECT_TRUE(FoundAtItsPlace(Tracks[0]));
}

TEST_F(BoardUndoTest, UndoingAComponentMoveBringsBackItsPadsAndTexts) {
    TText* Designator = Comp->Designator.get();
    TText* Comment = Comp->Comment.get();
    ASSERT_TRUE(Designator->GetInBoard());
    std::vector<TPrimitive*> Parts{Comp, Pads[0], Pads[1], Designator, Comment};
    std::vector<TStateImage> Before;
    for (TPrimitive* P : Parts) Before.push_back(ImageOf(*P));

    Command([&] {
        Modify(Comp, [&] {
            Comp->MoveByXY(3000000, 2000000);
            Designator->SetText("U4");
        });
        for (TPrimitive* P : {static_cast<TPrimitive*>(Pads[0]), static_cast<TPrimitive*>(Pads[1]),
                              static_cast<TPrimitive*>(Designator), static_cast<TPrimitive*>(Comment)})
            Board->ReindexAfterLayerChange(P);
    });
    ASSERT_EQ(Pads[0]->X, 3000000);
    ASSERT_EQ(Designator->GetText(), "U4");
    std::string Name;
    Pads[1]->GetFullPadName(Name);
    EXPECT_EQ(Name, "U4-2");
    ASSERT_EQ(History().GetUndoStack().size(), 1u);

    Undo();
    for (std::size_t I = 0; I < Parts.size(); ++I) EXPECT_EQ(ImageOf(*Parts[I]), Before[I]) << I;
    EXPECT_EQ(Pads[0]->X, 0);
    EXPECT_EQ(Pads[1]->X, 1000000);
    EXPECT_EQ(Designator->GetText(), "U3");
    EXPECT_EQ(Comp->Pattern.GetText(), "DIP8");
    Pads[1]->GetFullPadName(Name);
    EXPECT_EQ(Name, "U3-2");
    for (TPrimitive* P :
         {static_cast<TPrimitive*>(Pads[0]), static_cast<TPrimitive*>(Pads[1]), static_cast<TPrimitive*>(Designator)})
        EXPECT_TRUE(FoundAtItsPlace(P));
    EXPECT_EQ(Comp->FindPadByName("2"), Pads[1]);
    EXPECT_TRUE(Comp->HasChild(Pads[0]) && Comp->HasChild(Pads[1]));

    Redo();
    EXPECT_EQ(Pads[0]->X, 3000000);
    EXPECT_EQ(Designator->GetText(), "U4");
    EXPECT_TRUE(FoundAtItsPlace(Pads[1]));
}

TEST_F(BoardUndoTest, UndoingATextChangeBringsBackItsString) {
    auto* T = new TText;
    T->SetText("Old");
    T->Layer = eTopOverlay;
    Board->AddPrimitive(T);
    Command([&] { Modify(T, [&] { T->SetText("New"); }); });
    ASSERT_EQ(History().GetUndoStack().size(), 1u);
    Undo();
    EXPECT_EQ(T->GetText(), "Old");
    Redo();
    EXPECT_EQ(T->GetText(), "New");
    // The pattern name of a component is recorded with the component.
    Command([&] { Modify(Comp, [&] { Comp->Pattern.SetText("SO8"); }); });
    Undo();
    EXPECT_EQ(Comp->Pattern.GetText(), "DIP8");
}

}  // namespace
}  // namespace trazelle
