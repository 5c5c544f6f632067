/*
 * Checks undo and redo by making real edits on a board and comparing primitives, lists, nets and
 * history stacks before and after. Edits are announced as events: Modify brackets the change of
 * one primitive, Command brackets a whole host command, and what was recorded between the two ends
 * of a command becomes at most one cluster in the undo stack of the changed board. Undo and redo
 * run inside the same command bracket. The fixture holds the board, its history, the robot and the
 * installed services, so their lifetimes overlap in a fixed order. Tests keep raw pointers to
 * removed primitives, which works only while the history still keeps them.
 */
#include "model/robots/UndoRedo.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/robots/UndoRobot.h"
#include "services/setup/PreferenceServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazelle::test {
namespace {

// Kind is a plain public field, so a test can turn the same open board into another kind of
// document between two commands.
class TTestDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return Kind; }
    std::string GetFileName() const override { return "Board.PcbDoc"; }
    Integer Kind = 0;
};

// Installs itself for as long as it lives and leaves null behind, so two instances must not
// overlap. Limit can be changed in the middle of a test; the next command then works with the new
// value.
class TTestPreferences : public TPreferenceServices {
public:
    TTestPreferences() { InstallPreferenceServices(this); }
    ~TTestPreferences() override { InstallPreferenceServices(nullptr); }
    Integer UndoRedoStackSize() override { return Limit; }
    Integer Limit = 30;
};

// A text with its long text.
class TTestText : public TTestBox {
public:
    explicit TTestText(std::string_view S) : TTestBox(eTextObject) { Text.SetText(S); }
    TVariableLengthString Text;
};

// A component with pattern name, designator and comment; counts its validations and notes
// whether its children were all back on the board when it was validated.
class TTestComp : public TTestOwner {
public:
    TTestComp() : TTestOwner(eComponentObject) {}
    bool Validate() override {
        ++Validations;
        // Later calls overwrite what earlier ones noted, so these fields describe the last
        // validation only. With no children the flag stays true, which is why a test has to check
        // the child count along with it.
        ChildrenAtLastValidate = Children.size();
        ChildrenInBoardAtValidate = true;
        for (TPrimitive* C : Children) ChildrenInBoardAtValidate = ChildrenInBoardAtValidate && C->GetInBoard();
        return true;
    }
    TVariableLengthString Pattern;
    TTestText* DesignatorText = nullptr;
    TTestText* CommentText = nullptr;
    int Validations = 0;
    std::size_t ChildrenAtLastValidate = 0;
    bool ChildrenInBoardAtValidate = false;
};

// A room region: a plain object with a state block.
class TTestRegion : public TContainedObject {
public:
    struct TFields {
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    } F;

protected:
    // Writing and reading pass the same struct, so the two stay in step when a field is added. Its
    // four members share one type, which leaves no padding bytes to disturb a comparison of
    // images.
    void WriteState(TStateImage& I) const override { I.Put(F); }
    void ReadState(const TStateImage& I, std::size_t& Pos) override { I.Get(F, Pos); }
};

// Tells the undo code which parts belong to a primitive. The lookups go by dynamic_cast, so a
// primitive of another class gets null, or an untouched child list, instead of a wrong part.
class TTestSubjects : public TUndoSubjectServices {
public:
    TTestSubjects() { InstallUndoSubjectServices(this); }
    ~TTestSubjects() override { InstallUndoSubjectServices(nullptr); }
    void GetChildren(TPrimitive& G, std::vector<TPrimitive*>& Children) override {
        if (auto* C = dynamic_cast<TTestOwner*>(&G)) Children = C->Children;
    }
    TVariableLengthString* GetTextString(TPrimitive& T) override {
        auto* X = dynamic_cast<TTestText*>(&T);
        return X ? &X->Text : nullptr;
    }
    TVariableLengthString* GetPatternName(TPrimitive& C) override {
        auto* X = dynamic_cast<TTestComp*>(&C);
        return X ? &X->Pattern : nullptr;
    }
    TPrimitive* GetDesignator(TPrimitive& C) override {
        auto* X = dynamic_cast<TTestComp*>(&C);
        return X ? X->DesignatorText : nullptr;
    }
    TPrimitive* GetComment(TPrimitive& C) override {
        auto* X = dynamic_cast<TTestComp*>(&C);
        return X ? X->CommentText : nullptr;
    }
    // The argument is ignored: whichever primitive is asked about gets the same region. A test
    // that sets Region must therefore put null back before its region goes out of scope.
    TContainedObject* GetRoomRegion(TPrimitive&) override { return Region; }
    TTestRegion* Region = nullptr;
};

// Gives a value that can be compared with ==, so a test can check the whole captured state at once
// and not just single coordinates.
TStateImage ImageOf(const TContainedObject& O) {
    TStateImage I;
    O.CaptureState(I);
    return I;
}

void SendEvent(void* Subject, TPCBEventCode Code, void* Data = nullptr) {
    DispatchPCBEvent(Subject, nullptr, Code, Data);
}

// The edit bracket of one primitive around Change.
template <class F>
void Modify(TPrimitive* P, F&& Change) {
    // The begin event goes out before Change runs, while the old state can still be captured, and
    // the end event after it, when the new state is complete. Changing the primitive outside this
    // bracket would give the history nothing to compare.
    P->BeginModify();
    SendEvent(P, TPCBEventCode::BeginModify);
    Change();
    P->EndModify();
    SendEvent(P, TPCBEventCode::EndModify);
}

void Move(TPrimitive* P, Coord DX, Coord DY = 0) {
    Modify(P, [&] { P->MoveByXY(DX, DY); });
}

class UndoRedoTest : public ::testing::Test {
protected:
    // A host command on the board, bracketed as the process control sends it.
    template <class F>
    void Command(TBoard& B, F&& Body) {
        // BeginOperation is the one event here that carries the board. The closing events mirror
        // the opening ones, the batch ending in two stages before the operation ends; Body must
        // not throw, or these are not sent.
        SendEvent(nullptr, TPCBEventCode::BeginOperation, &B);
        SendEvent(nullptr, TPCBEventCode::BeginBatch);
        Body();
        SendEvent(nullptr, TPCBEventCode::EndBatchConnectivity);
        SendEvent(nullptr, TPCBEventCode::EndBatchProcess);
        SendEvent(nullptr, TPCBEventCode::EndOperation);
    }
    template <class F>
    void Command(F&& Body) {
        Command(Board, std::forward<F>(Body));
    }
    void UndoCommand() {
        // The undo itself runs as a host command. The events it causes must not be recorded as a
        // new step, which the stack checks after each call would show.
        Command([&] { History.Undo(); });
    }
    void RedoCommand() {
        Command([&] { History.Redo(); });
    }

    TTestBox* AddBox(TBoard& B, Coord X, TObjectId Id = eTrackObject) {
        // The box spans 10000 units each way from (X, 0). Callers space boxes 20000 apart or more
        // when they need them not to overlap.
        auto* P = new TTestBox(Id, eTopLayer, X, 0, X + 10000, 10000);
        B.AddPrimitive(P);
        return P;
    }
    TTestBox* AddBox(Coord X, TObjectId Id = eTrackObject) { return AddBox(Board, X, Id); }

    static bool InSpatialIndex(TBoard& B, TPrimitive* P) {
        bool Found = false;
        // The area starts at 0, so this answers for boxes in the positive quadrant; a box moved
        // wholly to negative coordinates is outside the query.
        B.ForEachInArea(P->Layer, 0, 0, MaxCoord, MaxCoord, [&](TPrimitive* Q) { Found = Found || Q == P; });
        return Found;
    }
    // Whether an area query over X1..X2 (and Y 0..10000) finds P.
    static bool InArea(TBoard& B, TPrimitive* P, Coord X1, Coord X2) {
        bool Found = false;
        B.ForEachInArea(P->Layer, X1, 0, X2, 10000, [&](TPrimitive* Q) { Found = Found || Q == P; });
        return Found;
    }
    static bool InTrackList(TBoard& B, TPrimitive* P) {
        // Follows the list of the primitive's current layer only, so it shows whether the board
        // has linked the primitive there, independently of the area index.
        for (TPrimitive* Q = B.Tracks[P->Layer]; Q; Q = Q->Next)
            if (Q == P) return true;
        return false;
    }
    void RemoveAndHandOver(TPrimitive* P) {
        // Two steps in this order: the board first unlinks the primitive, then takes over its
        // ownership through the unique_ptr. P->Board is read again after the removal. From here on
        // P is valid only as long as the history keeps it, so callers must not delete it.
        P->Board->RemovePrimitive(P);
        P->Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }

    // The counter is global, so a test that ended in the middle of an undo would otherwise disturb
    // the next one.
    void SetUp() override { UndoRedoInProgress = 0; }

    // Members are built from top to bottom and destroyed in reverse. The services therefore exist
    // before the board and outlive it, and the robot, built last, goes first. Keep this order when
    // adding a member.
    TRouterScope Router;
    TTestOwnerServices Owners;
    TTestPreferences Prefs;
    TTestSubjects Subjects;
    TTestDocument Doc;
    TBoard Board{&Doc};
    TUndoRedo History{&Board};  // freed before its board
    TUndoRedoRobot Robot;
};

TEST_F(UndoRedoTest, MovingTenPrimitivesIsOneStepThatUndoesAndRedoesExactly) {
    std::vector<TTestBox*> Boxes;
    for (int I = 0; I < 10; ++I) Boxes.push_back(AddBox(I * 20000));
    // One box is selected before the images are taken, so the test also covers a primitive whose
    // state differs from its neighbours'.
    Boxes[3]->SetSelected(true);
    std::vector<TStateImage> Before, After;
    for (auto* B : Boxes) Before.push_back(ImageOf(*B));
    // Undoing a modification must work in place: the neighbours in the board's list have to be the
    // same afterwards, which would fail if the box were removed and added again.
    TPrimitive* Next3 = Boxes[3]->Next;
    TPrimitive* Prev3 = Boxes[3]->Prev;

    Command([&] {
        for (auto* B : Boxes) Move(B, 5000, -7000);
    });
    for (auto* B : Boxes) After.push_back(ImageOf(*B));

    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    const TUndoRedoCluster& Step = *History.GetUndoStack().back();
    ASSERT_EQ(Step.Count(), 10);
    for (const auto& R : Step.Records) {
        EXPECT_NE(dynamic_cast<TUndoRedoModify*>(R.get()), nullptr);
        // Each Move is a bracket of its own, so each record closes its own segment: ten segments
        // of one record inside one cluster.
        EXPECT_EQ(R->SegmentEnd, 1);
    }
    EXPECT_FALSE(History.IsUndoEmpty());
    EXPECT_TRUE(History.IsRedoEmpty());

    UndoCommand();
    for (size_t I = 0; I < Boxes.size(); ++I) EXPECT_EQ(ImageOf(*Boxes[I]), Before[I]) << I;
    EXPECT_TRUE(History.IsUndoEmpty());
    EXPECT_FALSE(History.IsRedoEmpty());
    EXPECT_TRUE(Boxes[3]->GetSelected());
    EXPECT_TRUE(Boxes[3]->GetVisible());
    EXPECT_EQ(Boxes[3]->Next, Next3);
    EXPECT_EQ(Boxes[3]->Prev, Prev3);

    RedoCommand();
    for (size_t I = 0; I < Boxes.size(); ++I) EXPECT_EQ(ImageOf(*Boxes[I]), After[I]) << I;
    EXPECT_FALSE(History.IsUndoEmpty());
    EXPECT_TRUE(History.IsRedoEmpty());
}

TEST_F(UndoRedoTest, SelectionMadeAfterTheStepSurvivesItsUndo) {
    TTestBox* B = AddBox(0);
    Command([&] { Move(B, 30000); });
    // The selection comes after the recorded step, so the image from before the move still says
    // unselected. Putting that image back whole would lose the selection; undo has to restore X1
    // and leave the flag alone.
    B->SetSelected(true);
    UndoCommand();
    EXPECT_EQ(B->X1, 0);
    EXPECT_TRUE(B->GetSelected());
}

TEST_F(UndoRedoTest, UndoAndRedoLeaveASelectionChangedInTheStepAsItIs) {
    TTestBox* B = AddBox(0);
    Command([&] {
        Modify(B, [&] {
            B->MoveByXY(30000, 0);
            B->SetSelected(true);
        });
    });
    UndoCommand();
    EXPECT_EQ(B->X1, 0);
    EXPECT_TRUE(B->GetSelected());
    // The step itself switched the selection on. Clearing it before the redo shows that redo does
    // not bring the flag back from the step either, although it does move X1 to 30000 again.
    B->SetSelected(false);
    RedoCommand();
    EXPECT_EQ(B->X1, 30000);
    EXPECT_FALSE(B->GetSelected());
}

TEST_F(UndoRedoTest, UndoAndRedoOfAddingAPrimitiveMoveItOutOfAndBackIntoTheBoard) {
    TTestBox* P = nullptr;
    Command([&] { P = AddBox(50000); });
    ASSERT_TRUE(InTrackList(Board, P));

    UndoCommand();
    EXPECT_FALSE(P->GetInBoard());
    EXPECT_FALSE(InTrackList(Board, P));
    EXPECT_FALSE(InSpatialIndex(Board, P));
    // After the undo the board no longer holds the box, so the history does. That keeps P usable
    // for the checks here and for the redo, after which the board has it again and the history
    // lets go.
    EXPECT_TRUE(History.IsKept(P));

    RedoCommand();
    EXPECT_TRUE(P->GetInBoard());
    EXPECT_TRUE(InTrackList(Board, P));
    EXPECT_TRUE(InSpatialIndex(Board, P));
    EXPECT_FALSE(History.IsKept(P));
}

TEST_F(UndoRedoTest, DeletingANetMemberAndUndoingPutsItBackIntoBoardAndNet) {
    auto* Net = new TTestOwner(eNetObject);
    Board.AddPrimitive(Net);
    auto* P = new TTestBox(ePadObject, eTopLayer, 0, 0, 10000, 10000);
    // The link is set before the primitive is added, and adding it is what makes it a member of
    // the net. The net must be on the board by then.
    P->Net = LinkTo<TNet>(*Net);
    Board.AddPrimitive(P);
    ASSERT_TRUE(P->GetInNet());
    // Deleting, undoing and redoing only hand the same object back and forth. An unchanged count
    // at the end shows that none was freed or copied on the way.
    const int AliveBefore = TTestBox::Alive;

    Command([&] { RemoveAndHandOver(P); });
    EXPECT_FALSE(P->GetInNet());
    EXPECT_TRUE(Net->Children.empty());
    EXPECT_TRUE(History.IsKept(P));

    UndoCommand();
    EXPECT_TRUE(P->GetInBoard());
    EXPECT_TRUE(P->GetInNet());
    EXPECT_EQ(P->Net, LinkTo<TNet>(*Net));
    ASSERT_EQ(Net->Children.size(), 1u);
    EXPECT_EQ(Net->Children[0], P);
    EXPECT_TRUE(InSpatialIndex(Board, P));

    RedoCommand();
    EXPECT_FALSE(P->GetInBoard());
    EXPECT_TRUE(Net->Children.empty());
    EXPECT_EQ(P->Net, LinkTo<TNet>(*Net));  // the link stays, the membership goes
    EXPECT_TRUE(History.IsKept(P));
    EXPECT_EQ(TTestBox::Alive, AliveBefore);
}

TEST_F(UndoRedoTest, UndoingADeleteLeavesOutTheNetThePrimitiveNamedButWasNoMemberOf) {
    auto* Net = new TTestOwner(eNetObject);
    Board.AddPrimitive(Net);
    TTestBox* P = AddBox(0, ePadObject);
    // Set after AddPrimitive, so the net's child list never learns of the pad. Undo must go by the
    // membership at the time of the delete, not by the link alone, or the net would gain a child
    // it did not have.
    P->Net = LinkTo<TNet>(*Net);  // a link without the membership
    ASSERT_FALSE(P->GetInNet());

    Command([&] { RemoveAndHandOver(P); });
    UndoCommand();
    EXPECT_TRUE(P->GetInBoard());
    EXPECT_FALSE(P->GetInNet());
    EXPECT_TRUE(Net->Children.empty());
    EXPECT_EQ(P->Net, LinkTo<TNet>(*Net));  // the link itself is put back
}

TEST_F(UndoRedoTest, DeletedComponentIsValidatedAfterTheWholeStepWasApplied) {
    auto* C = new TTestComp;
    Board.AddPrimitive(C);
    auto* Pad = new TTestBox(ePadObject);
    Pad->Component = LinkTo<TComp>(*C);
    Board.AddPrimitive(Pad);
    ASSERT_TRUE(Pad->GetInComponent());

    Command([&] {
        // The pad goes first and the component second, so undoing in reverse brings the component
        // back while its pad is still missing. A validation at that moment would see no children;
        // the count of 1 below proves that one ran after the pad had returned.
        RemoveAndHandOver(Pad);
        RemoveAndHandOver(C);
    });
    // Removing the pad and the component may have validated too, so counting starts again right
    // before the undo.
    C->Validations = 0;
    UndoCommand();
    EXPECT_TRUE(C->GetInBoard());
    EXPECT_TRUE(Pad->GetInComponent());
    EXPECT_GE(C->Validations, 1);
    EXPECT_EQ(C->ChildrenAtLastValidate, 1u);
    EXPECT_TRUE(C->ChildrenInBoardAtValidate);
}

TEST_F(UndoRedoTest, TrimmingToTheLimitFreesWhatNoRecordNamesAnyMore) {
    Prefs.Limit = 3;
    std::vector<TTestBox*> Boxes;
    for (int I = 0; I < 4; ++I) Boxes.push_back(AddBox(I * 20000));
    const int Alive = TTestBox::Alive;
    // Each delete is a command of its own, giving three steps with one kept box each, exactly at
    // the limit of 3.
    for (int I = 0; I < 3; ++I) Command([&] { RemoveAndHandOver(Boxes[I]); });
    EXPECT_EQ(History.GetUndoStack().size(), 3u);
    EXPECT_EQ(History.KeptCount(), 3);

    Command([&] { RemoveAndHandOver(Boxes[3]); });
    // The fourth step pushes out the oldest, the one that deleted Boxes[0]. Its reference count
    // falls to 0 at once, yet the object itself is not freed until a later command begins.
    EXPECT_EQ(History.GetUndoStack().size(), 3u);
    EXPECT_EQ(History.ReferenceCount(Boxes[0]), 0);
    // Freed at the start of the next command, when no walk can stand on it.
    Command([] {});
    EXPECT_EQ(History.KeptCount(), 3);
    EXPECT_EQ(TTestBox::Alive, Alive - 1);

    // The three steps left still undo.
    for (int I = 0; I < 3; ++I) UndoCommand();
    // Starts at 1 because Boxes[0] has been freed and its pointer must not be followed any more.
    for (int I = 1; I < 4; ++I) EXPECT_TRUE(Boxes[I]->GetInBoard()) << I;
    EXPECT_TRUE(History.IsUndoEmpty());
}

TEST_F(UndoRedoTest, ANewStepAfterUndoFoldsTheUndoneStepsBack) {
    TTestBox* P = AddBox(0);
    Command([&] { Move(P, 10000); });  // A: 0 -> 10000
    Command([&] { Move(P, 100000); });  // B: -> 110000
    UndoCommand();
    UndoCommand();
    ASSERT_EQ(P->X1, 0);
    EXPECT_TRUE(History.IsUndoEmpty());
    TTestBox* Q = AddBox(500000);
    // Recording a new step while undone steps wait for redo does not throw those away. They join
    // the undo stack together with their inverses, so the state they led to can still be reached
    // by undoing.
    Command([&] { Move(Q, 1); });  // C
    EXPECT_TRUE(History.IsRedoEmpty());
    EXPECT_EQ(History.GetUndoStack().size(), 5u);  // A', B', B, A, C

    UndoCommand();  // before C
    EXPECT_EQ(Q->X1, 500000);
    EXPECT_EQ(P->X1, 0);
    // After C, undoing goes through A and B as if redone (0 to 10000, then to 110000) and then
    // through the original steps backwards (to 10000, then to 0). These four stops match the four
    // clusters below C.
    const Coord Walk[] = {10000, 110000, 10000, 0};
    for (Coord X : Walk) {
        UndoCommand();
        EXPECT_EQ(P->X1, X);
    }
    EXPECT_TRUE(History.IsUndoEmpty());
}

TEST_F(UndoRedoTest, AStepOfEmptyRecordsLeavesNoCluster) {
    TTestBox* P = AddBox(0);
    Command([&] {
        Move(P, 10000);
        Move(P, -10000);
        Modify(P, [] {});
    });
    // The first two records are not empty: they undo to the same state.
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    // The bracket closes without any change, so its record is empty. A cluster made only of such
    // records is dropped, and the user does not meet an undo step that does nothing.
    Command([&] { Modify(P, [] {}); });
    EXPECT_EQ(History.GetUndoStack().size(), 1u);
}

TEST_F(UndoRedoTest, CancelledModificationKeepsTheImagesOfTheOtherPrimitives) {
    TTestBox* A = AddBox(0);
    TTestBox* B = AddBox(100000);
    Command([&] {
        // The two brackets overlap: A is still open while B begins and is given up. Cancelling B
        // may discard only B's images. If A's were lost as well, its move by 40000 could not be
        // undone.
        A->BeginModify();
        SendEvent(A, TPCBEventCode::BeginModify);
        B->BeginModify();
        SendEvent(B, TPCBEventCode::BeginModify);
        B->MoveByXY(1, 1);
        // PopState takes the place of EndModify and puts B back to 100000 before the cancel event
        // goes out, so there is nothing of B to record.
        B->PopState();  // the edit of B was abandoned
        SendEvent(B, TPCBEventCode::ModifyCancelled);
        A->MoveByXY(40000, 0);
        A->EndModify();
        SendEvent(A, TPCBEventCode::EndModify);
    });
    // No image may be left waiting once the command is over, whether its bracket ended normally or
    // was cancelled.
    EXPECT_EQ(Robot.ImageSetCount(), 0);
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    UndoCommand();
    EXPECT_EQ(A->X1, 0);
    EXPECT_EQ(B->X1, 100000);
}

TEST_F(UndoRedoTest, ChangesToAnotherBoardGoIntoThatBoardsOwnHistory) {
    TTestDocument Doc2;
    TBoard Board2{&Doc2};
    {
        // The inner scope frees History2 while Board2 still exists, the same order the fixture
        // keeps, and leaves Board2 without a history for the last part.
        TUndoRedo History2{&Board2};
        TTestBox* Other = AddBox(Board2, 0);
        TTestBox* Mine = AddBox(0);
        // The command names only the fixture's board but changes both. Each history gets one
        // record, and the end of this command must also close the step of the other board, hence
        // the IsOpen check.
        Command([&] {
            Move(Other, 70000);
            Move(Mine, 30000);
        });
        ASSERT_EQ(History.GetUndoStack().size(), 1u);
        EXPECT_EQ(History.GetUndoStack()[0]->Count(), 1);
        ASSERT_EQ(History2.GetUndoStack().size(), 1u);
        EXPECT_FALSE(History2.IsOpen());

        UndoCommand();
        EXPECT_EQ(Mine->X1, 0);
        EXPECT_EQ(Other->X1, 70000);
        Command(Board2, [&] { History2.Undo(); });
        EXPECT_EQ(Other->X1, 0);
    }
    // A board without a history: its changes are recorded nowhere.
    TTestBox* Orphan = AddBox(Board2, 0);
    Command([&] { Move(Orphan, 5); });
    EXPECT_TRUE(History.IsUndoEmpty());
    // The undone step is still there for redo: a command that records nothing here must not fold
    // the redo stack.
    EXPECT_FALSE(History.IsRedoEmpty());
}

TEST_F(UndoRedoTest, ChangesWhileEventsWereSuspendedClearTheHistoryOfThatBoard) {
    TTestBox* P = AddBox(0);
    Command([&] { Move(P, 10000); });
    ASSERT_FALSE(History.IsUndoEmpty());
    Command([&] {
        Move(P, 20000);  // recorded, then the step goes stale
        SendEvent(nullptr, TPCBEventCode::SuspendEvents);
        // P goes 10000, 30000, then unseen to 70000. Records from before no longer fit the board,
        // since undoing them would put bytes into a state they were not taken from. So resuming
        // clears the history.
        Move(P, 40000);  // unseen
        SendEvent(nullptr, TPCBEventCode::ResumeEvents);
        EXPECT_TRUE(History.IsUndoEmpty());
        EXPECT_EQ(History.GetLastClearReason(), TUndoClearReason::ChangedUnseen);
        // Moves P from 70000 to 150000 and is the only step left, so the undo below stops at 70000
        // and not at an earlier position.
        Move(P, 80000);  // a fresh step for what follows
    });
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    UndoCommand();
    EXPECT_EQ(P->X1, 70000);
    EXPECT_TRUE(History.IsUndoEmpty());
}

TEST_F(UndoRedoTest, UndoSwitchedOffRecordsNothingAndClearsTheHistoryAtTheNextCommand) {
    TTestBox* P = AddBox(0);
    Command([&] { Move(P, 10000); });
    Prefs.Limit = 0;
    // With a limit of 0 this command must neither record its own move nor leave the earlier step,
    // whose positions the unrecorded move has made stale.
    Command([&] { Move(P, 10000); });
    EXPECT_TRUE(History.IsUndoEmpty());
    EXPECT_EQ(History.GetLastClearReason(), TUndoClearReason::UndoSwitchedOff);
}

TEST_F(UndoRedoTest, WhatIsRecordedDependsOnKindAndDocument) {
    struct TCase {
        TObjectId Id;
        Integer RuleKind;
        Integer DocKind;
        bool Recorded;
    };
    const TCase Cases[] = {
        {eTrackObject, 0, 0, true},  {eTrackObject, 0, 1, true},  // a library records too
        {eTrackObject, 0, 2, false}, {eConnectionObject, 0, 0, false}, {eViolationObject, 0, 0, false},
        {eRuleObject, 0, 0, true},   {eRuleObject, 22, 0, true},
    };
    for (const TCase& C : Cases) {
        // Cases share one board and one history, so what an earlier case recorded has to go first.
        // The document kind is likewise set before the command starts.
        History.Clear();
        Doc.Kind = C.DocKind;
        auto* P = new TTestBox(C.Id, eTopLayer, 0, 0, 10000, 10000);
        P->RuleKind = C.RuleKind;
        Board.AddPrimitive(P);
        Command([&] { Move(P, 10000); });
        EXPECT_EQ(!History.IsUndoEmpty(), C.Recorded) << int(C.Id) << " " << C.RuleKind << " " << C.DocKind;
    }
    Doc.Kind = 0;
}

TEST_F(UndoRedoTest, RoomRuleChangeRecordsTheRuleAndItsRegion) {
    const Coord Far = 50000000;  // well beyond the coarse boxes of the area index
    TTestRegion Region;
    // Region is a local and dies before the fixture does, so the pointer is taken back at the end
    // of the test.
    Subjects.Region = &Region;
    auto* Rule = new TTestBox(eRuleObject);
    Rule->RuleKind = 22;
    Board.AddPrimitive(Rule);
    Command([&] {
        Modify(Rule, [&] {
            Rule->MoveByXY(Far, 0);
            Region.F.X2 = 123;
        });
    });
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    auto* R = dynamic_cast<TUndoRedoModify*>(History.GetUndoStack()[0]->Records[0].get());
    ASSERT_NE(R, nullptr);
    // One patch for the rule and one for its region, both in the same record, so undo cannot
    // restore one without the other.
    EXPECT_EQ(R->Patches.size(), 2u);
    UndoCommand();
    EXPECT_EQ(Rule->X1, 0);
    EXPECT_EQ(Region.F.X2, 0);
    // The room is found by area where it is now, not where the step had put it.
    EXPECT_TRUE(InArea(Board, Rule, 0, 5000));
    EXPECT_FALSE(InArea(Board, Rule, Far, Far + 5000));
    RedoCommand();
    EXPECT_EQ(Rule->X1, Far);
    EXPECT_EQ(Region.F.X2, 123);
    EXPECT_FALSE(InArea(Board, Rule, 0, 5000));
    EXPECT_TRUE(InArea(Board, Rule, Far, Far + 5000));
    Subjects.Region = nullptr;
}

TEST_F(UndoRedoTest, ComponentMoveRecordsItsPartsInOrderAndUndoesThemAll) {
    auto* C = new TTestComp;
    C->Pattern.SetText("DIP14");
    Board.AddPrimitive(C);
    auto* Designator = new TTestText("U1");
    auto* Comment = new TTestText("74HC00");
    Board.AddPrimitive(Designator);
    Board.AddPrimitive(Comment);
    C->DesignatorText = Designator;
    C->CommentText = Comment;
    std::vector<TTestBox*> Pads;
    for (int I = 0; I < 2; ++I) {
        auto* Pad = new TTestBox(ePadObject, eTopLayer, I * 10000, 0, I * 10000 + 5000, 5000);
        Pad->Component = LinkTo<TComp>(*C);
        Board.AddPrimitive(Pad);
        Pads.push_back(Pad);
    }
    ASSERT_EQ(C->Children.size(), 2u);

    Command([&] {
        // Only the component is bracketed, although its pads and texts move too. The begin event
        // on the component must therefore capture the parts as well.
        Modify(C, [&] {
            for (auto* Pad : Pads) Pad->MoveByXY(100000, 0);
            Designator->MoveByXY(100000, 0);
            Designator->Text.SetText("U2");
            C->MoveByXY(100000, 0);
        });
    });
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    const auto& Records = History.GetUndoStack()[0]->Records;
    // Two pads, the pattern name, a string and a modify record for each of the two texts, and the
    // component itself: 2 + 1 + 4 + 1 = 8. The texts are found through the designator and comment
    // lookups, since Children holds just the pads.
    ASSERT_EQ(Records.size(), 8u);
    auto ModifyOf = [](const TUndoRedoObject* R) {
        auto* M = dynamic_cast<const TUndoRedoModify*>(R);
        return M ? M->Primitive : nullptr;
    };
    auto StringOf = [](const TUndoRedoObject* R) {
        auto* S = dynamic_cast<const TUndoRedoString*>(R);
        return S ? S->Target : nullptr;
    };
    EXPECT_EQ(ModifyOf(Records[0].get()), Pads[0]);
    EXPECT_EQ(ModifyOf(Records[1].get()), Pads[1]);
    EXPECT_EQ(StringOf(Records[2].get()), &C->Pattern);
    EXPECT_EQ(StringOf(Records[3].get()), &Designator->Text);
    EXPECT_EQ(ModifyOf(Records[4].get()), Designator);
    EXPECT_EQ(StringOf(Records[5].get()), &Comment->Text);
    EXPECT_EQ(ModifyOf(Records[6].get()), Comment);
    EXPECT_EQ(ModifyOf(Records[7].get()), C);
    // Only the component's record, the last, ends the segment, so the eight are kept together and
    // in this order when the cluster is inverted.
    for (size_t I = 0; I < Records.size(); ++I) EXPECT_EQ(Records[I]->SegmentEnd, I == 7 ? 1 : 0) << I;
    // The comment text did not change, yet its empty record stays, because other records of the
    // same step are not empty.
    EXPECT_TRUE(Records[4]->IsEmpty() == false && Records[6]->IsEmpty());

    UndoCommand();
    EXPECT_EQ(Pads[0]->X1, 0);
    EXPECT_EQ(Pads[1]->X1, 10000);
    EXPECT_EQ(Designator->X1, 0);
    EXPECT_EQ(Designator->Text.GetText(), "U1");
    EXPECT_EQ(C->X1, 0);
    EXPECT_EQ(C->Pattern.GetText(), "DIP14");
    // The unchanged pattern name applied nothing, but its listeners got its saved copy.
    EXPECT_TRUE(C->Pattern.HasSavedState());
    RedoCommand();
    EXPECT_EQ(Designator->Text.GetText(), "U2");
    EXPECT_EQ(Pads[1]->X1, 110000);
}

TEST_F(UndoRedoTest, InvertingAClusterReversesItsSegmentsAndKeepsTheirInnerOrder) {
    std::vector<TTestBox*> P;
    for (int I = 0; I < 5; ++I) P.push_back(AddBox(I * 20000));
    TUndoRedoCluster C;
    // A 1 marks the last record of a segment, so the segments are {0, 1, 2} and {3, 4}. Inverting
    // swaps them to 3, 4, 0, 1, 2. Each mark travels with its record and still closes its segment,
    // so a second inversion restores the first order.
    const Byte Ends[] = {0, 0, 1, 0, 1};
    for (int I = 0; I < 5; ++I) {
        auto R = std::make_unique<TUndoRedoModify>(P[I]);
        R->SegmentEnd = Ends[I];
        C.Records.push_back(std::move(R));
    }
    auto Order = [&] {
        std::vector<TPrimitive*> O;
        for (const auto& R : C.Records) O.push_back(R->GetReferencedPrimitive());
        return O;
    };
    C.Invert();
    EXPECT_EQ(Order(), (std::vector<TPrimitive*>{P[3], P[4], P[0], P[1], P[2]}));
    C.Invert();
    EXPECT_EQ(Order(), (std::vector<TPrimitive*>{P[0], P[1], P[2], P[3], P[4]}));
}

TEST_F(UndoRedoTest, NothingToUndoOrRedoChangesNothing) {
    TTestBox* P = AddBox(0);
    UndoCommand();
    RedoCommand();
    EXPECT_EQ(P->X1, 0);
    EXPECT_TRUE(History.IsUndoEmpty());
    EXPECT_TRUE(History.IsRedoEmpty());
    // Records without a step are dropped.
    History.AddPlace({P});
    EXPECT_TRUE(History.IsUndoEmpty());
    EXPECT_EQ(History.ReferenceCount(P), 0);
}

TEST_F(UndoRedoTest, FailedApplyClearsTheHistoryAndLeavesRecordingUsable) {
    struct TThrowingRobot : TRobot {
        TThrowingRobot() : TRobot(50, "Thrower") {}
        void OnEndModify(const TPCBEvent&) override {
            // Armed is off while the step is recorded and on during the undo, so the exception
            // comes from the end event that undo sends while applying the record.
            if (Armed) throw platform::Exception("robot failed");
        }
        bool Armed = false;
    } Thrower;
    TTestBox* P = AddBox(0);
    Command([&] { Move(P, 10000); });
    Thrower.Armed = true;
    // Undo is called without the Command bracket, so the exception does not leave a batch and an
    // operation open.
    EXPECT_THROW(History.Undo(), platform::Exception);
    Thrower.Armed = false;
    EXPECT_TRUE(History.IsUndoEmpty());
    EXPECT_TRUE(History.IsRedoEmpty());
    EXPECT_EQ(History.GetLastClearReason(), TUndoClearReason::ApplyFailed);
    // The counter has to return to 0 on the exception path too; otherwise later edits would still
    // be taken for part of an undo.
    EXPECT_EQ(UndoRedoInProgress, 0);
}

TEST_F(UndoRedoTest, MemoryCountsTheChangedBytesOnly) {
    TTestBox* P = AddBox(0);
    // An empty history may already report some size, so the test compares the difference and not
    // the total.
    const Integer Empty = History.GetMemorySize();
    Command([&] { Move(P, 1); });  // X1 and X2 change in their lowest byte
    ASSERT_EQ(History.GetUndoStack().size(), 1u);
    const auto* R = dynamic_cast<const TUndoRedoModify*>(History.GetUndoStack()[0]->Records[0].get());
    ASSERT_NE(R, nullptr);
    ASSERT_EQ(R->Patches.size(), 1u);
    // X1 goes from 0 to 1 and X2 from 10000 (0x2710) to 10001 (0x2711): one byte each, both held
    // in a single patch.
    EXPECT_EQ(R->Patches[0].Count(), 2);
    EXPECT_EQ(History.GetMemorySize() - Empty, Integer(sizeof(TUndoRedoModify)) + 16 + 8);
}

}  // namespace
}  // namespace trazelle::test
