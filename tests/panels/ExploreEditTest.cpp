/*
 * Applies edits to lists of board objects and checks what they leave on the undo stack. The
 * fixture ties a document, a board and an undo history together, and Undo runs inside a command on
 * that board. Two tests also install a counting process control to see that an edit is bracketed
 * by one begin and one end, even when the change throws.
 */
#include "panels/ExploreEdit.h"

#include "model/robots/UndoRobot.h"
#include "services/server/ProcessControl.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace trazelle::test {
namespace {

// A process control that counts the processes begun and ended through it.
class TCountingProcessControl : public TProcessControl {
public:
    // The batch opens inside the operation, and EndBoardProcess closes them in reverse:
    // connectivity, batch, then operation.
    bool BeginBoardProcess(TBoard* B) override {
        ++Begun;
        Board = B;
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, B);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
        return true;
    }
    bool EndBoardProcess(TBoard*) override {
        ++Ended;
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
        return true;
    }
    int Begun = 0, Ended = 0;
    TBoard* Board = nullptr;
};

class ExploreEditTest : public ExploreBoardTest {
protected:
    // The board comes first because the history takes its pointer and the tracks are placed on it.
    ExploreEditTest() {
        UndoRedoInProgress = 0;
        Board = std::make_unique<TBoard>(&Doc);
        Doc.History = std::make_unique<TUndoRedo>(Board.get());
        A = Track(0, 0, 100 * Mil, 0);
        B = Track(0, 50 * Mil, 100 * Mil, 50 * Mil);
    }
    // A test's process control is a local that is already gone here, so it is uninstalled first.
    // The history goes before the board it points to. The board must be released by hand because
    // Doc, a member of this class, would otherwise be destroyed before the inherited Board that
    // was built on it.
    ~ExploreEditTest() override {
        ResetProcessControl();
        Doc.History.reset();
        Board.reset();
        InstallUndoSubjectServices(nullptr);
    }
    void Undo() {
        Command(*Board, [&] { Doc.History->Undo(); });
    }

    THistoryDocument Doc;
    TUndoRedoRobot Robot;
    TTrack* A = nullptr;
    TTrack* B = nullptr;
};

TEST_F(ExploreEditTest, AnEditOfManyObjectsIsOneUndoableStep) {
    ExploreSetValueFromText(Board.get(), {A, B}, ea::Width, "25mil");
    EXPECT_EQ(A->Width, 25 * Mil);
    EXPECT_EQ(B->Width, 25 * Mil);
    ASSERT_EQ(Doc.History->GetUndoStack().size(), 1u);

    ExploreSetValueFromText(Board.get(), {A}, ea::X2, "3mm");
    EXPECT_EQ(Doc.History->GetUndoStack().size(), 2u);
    Undo();
    // The first undo takes back the 3mm end point alone; the width of 25 mil belongs to the older
    // step, which covers both tracks.
    EXPECT_EQ(A->X2, 100 * Mil);
    EXPECT_EQ(A->Width, 25 * Mil);
    Undo();
    EXPECT_EQ(A->Width, 10 * Mil);
    EXPECT_EQ(B->Width, 10 * Mil);
}

// A designator's edit is also a change of its component: one step that undoes both.
TEST_F(ExploreEditTest, UndoingADesignatorEditRestoresTextAndComponent) {
    TComp* U1 = Component("U1", 1);
    Board->Loaded = true;
    TText* D = U1->Designator.get();
    const Coord X = D->X;
    // The text has no unit, so it is read in the board's units; dividing by Mil turns the stored
    // coordinate into mils.
    ExploreSetValueFromText(Board.get(), {D}, ea::X1, std::to_string((X + 50 * Mil) / Mil));
    EXPECT_EQ(D->X, X + 50 * Mil);
    EXPECT_EQ(U1->NameAutoPosition, tapManual);
    ASSERT_EQ(Doc.History->GetUndoStack().size(), 1u);
    Undo();
    EXPECT_EQ(D->X, X);
    EXPECT_EQ(U1->NameAutoPosition, tapLeftAbove);
}

TEST_F(ExploreEditTest, TheServersProcessControlBracketsTheEdit) {
    TCountingProcessControl Control;
    InstallProcessControl(&Control);
    ExploreSetValueFromText(Board.get(), {A, B}, ea::Locked, "1");  // not a typed-text attribute
    ExploreEditObjects(Board.get(), {A, B}, [](TPrimitive& P) { AdapterOf(P).SetIntValue(P, ea::Locked, 1); });
    EXPECT_EQ(Control.Begun, 2);
    EXPECT_EQ(Control.Ended, 2);
    EXPECT_EQ(Control.Board, Board.get());
    EXPECT_FALSE(A->GetMoveable());
    // Both calls were bracketed, hence two begins, but only the second changed the tracks and left
    // a step.
    EXPECT_EQ(Doc.History->GetUndoStack().size(), 1u);  // the text write changed nothing
    Undo();
    EXPECT_TRUE(A->GetMoveable());
    EXPECT_TRUE(B->GetMoveable());
}

TEST_F(ExploreEditTest, AChangeThatRaisesRestoresItsObject) {
    TCountingProcessControl Control;
    InstallProcessControl(&Control);
    EXPECT_THROW(ExploreEditObjects(Board.get(), {A, B},
                                    [&](TPrimitive& P) {
                                        static_cast<TTrack&>(P).Width = 1;
                                        if (&P == B) throw std::runtime_error("refused");
                                    }),
                 std::runtime_error);
    // A was finished before B threw, so it keeps its new width of 1, while B goes back to 10 mil.
    // The end is still sent, once.
    EXPECT_EQ(A->Width, 1);
    EXPECT_EQ(B->Width, 10 * Mil);
    EXPECT_EQ(Control.Ended, 1);
}

}  // namespace
}  // namespace trazelle::test
