// The align and text-position dialogs, answered as an answers file answers them: the processes
// without their choice parameters ask, and the answer decides what moves.
#include "ToolFixture.h"
#include "platform/gui/Modal.h"
#include "tools/board/Alignment.h"
#include "tools/board/TextAutoPosition.h"

namespace trazelle::test {
namespace {

class ToolDialogsTest : public ToolBoard {
protected:
    ToolDialogsTest() { platform::TModalScript::Instance().Reset(); }
    ~ToolDialogsTest() override { platform::TModalScript::Instance().Reset(); }

    static void Answer(const char* Form, std::vector<std::pair<std::string, std::string>> Values, const char* Button) {
        platform::TModalScript::Instance().Answer(
            platform::TModalAnswer{.Form = Form, .Values = std::move(Values), .Action = {}, .Button = Button});
    }
    TServiceCommand Command(const char* Keyword) {
        TServiceCommand C;
        C.Board = Board.get();
        C.Keyword = Keyword;
        return C;
    }
    TComp* Selected(const std::string& D, Coord X, Coord Y) {
        TComp* C = Component(D, "R0805", X, Y);
        C->SetSelected(true);
        return C;
    }
    static Coord Edge(const TComp* C, int Which) {
        Coord R[4];
        C->GetSelectionRectangle(R[0], R[1], R[2], R[3]);
        return R[Which];
    }
};

TEST_F(ToolDialogsTest, AlignDialogRunsTheHorizontalThenTheVerticalChoice) {
    TComp* A = Selected("R1", 100 * Mil, 0);
    TComp* B = Selected("R2", 400 * Mil, 500 * Mil);
    Answer("AlignComponentsDialog",
           {{"RadioGroupHorizontalAlignment", "Left"}, {"RadioGroupVerticalAlignment", "Bottom"}}, "OK");
    std::string Reply;
    ASSERT_TRUE(RunAlignComponents(Command("UNKNOWN"), Reply));
    ASSERT_EQ(platform::TModalScript::Instance().Shown().size(), 1u);
    EXPECT_EQ(platform::TModalScript::Instance().Shown()[0].Caption, " Align Components");
    // Left: B, above A, takes A's left edge; bottom: B's X range now overlaps A's, so it stays
    // above it (its bottom on A's top, with the margins between).
    EXPECT_EQ(Edge(B, 0), Edge(A, 0));
    EXPECT_EQ(Edge(B, 1), Edge(A, 3) + 2 * ComponentClearanceMargin(*Board));
}

TEST_F(ToolDialogsTest, AlignDialogWithoutAChoiceOrCancelledMovesNothing) {
    TComp* A = Selected("R1", 100 * Mil, 0);
    TComp* B = Selected("R2", 400 * Mil, 500 * Mil);
    std::string Reply;
    Answer("AlignComponentsDialog", {}, "OK");
    ASSERT_TRUE(RunAlignComponents(Command(""), Reply));
    Answer("AlignComponentsDialog", {{"RadioGroupHorizontalAlignment", "Left"}}, "Cancel");
    ASSERT_TRUE(RunAlignComponents(Command(""), Reply));
    EXPECT_EQ(platform::TModalScript::Instance().Shown().size(), 2u);
    EXPECT_EQ(A->X, 100 * Mil);
    EXPECT_EQ(B->X, 400 * Mil);
    EXPECT_EQ(B->Y, 500 * Mil);
}

TEST_F(ToolDialogsTest, TextPositionDialogPlacesOnlyTheTextsNotLeftUnchanged) {
    TComp* A = Selected("R1", 1000 * Mil, 1000 * Mil);
    TComp* B = Component("R2", "R0805", 3000 * Mil, 1000 * Mil);
    A->NameAutoPosition = tapManual;
    A->CommentOn = true;  // a hidden comment is not placed
    const Coord NameX = A->Designator->X, NameY = A->Designator->Y, CommentX = A->Comment->X;
    const Coord BX = B->Comment->X;
    std::string Reply;
    // Both on no change, and a cancelled choice: nothing moves.
    Answer("Autoposition", {}, "ButtonOK");
    ASSERT_TRUE(RunAutopositionComponentTexts(Command(""), Reply));
    Answer("Autoposition", {{"rbCommentBR", "1"}, {"rbDesignatorTL", "1"}}, "ButtonCancel");
    ASSERT_TRUE(RunAutopositionComponentTexts(Command("OTHER"), Reply));
    EXPECT_EQ(A->Comment->X, CommentX);
    EXPECT_EQ(A->Designator->X, NameX);
    // The comment to the right, below; the designator stays.
    Answer("Autoposition", {{"rbCommentBR", "1"}}, "ButtonOK");
    ASSERT_TRUE(RunAutopositionComponentTexts(Command(""), Reply));
    EXPECT_EQ(platform::TModalScript::Instance().Shown().size(), 3u);
    Coord X1, Y1, X2, Y2;
    A->GetFootprintRect(X1, Y1, X2, Y2);
    EXPECT_GE(A->Comment->X, X2 - 100 * Mil);
    EXPECT_LT(A->Comment->Y, Y1);
    EXPECT_EQ(A->Designator->X, NameX);
    EXPECT_EQ(A->Designator->Y, NameY);
    EXPECT_EQ(A->NameAutoPosition, tapManual) << "the stored setting stays";
    EXPECT_EQ(B->Comment->X, BX) << "unselected components stay";
}

}  // namespace
}  // namespace trazelle::test
