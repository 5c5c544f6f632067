// The save-format question: when it is asked, what the board and library forms offer, and the
// kind that each answer gives.
#include "setup/dialogs/ConfirmFileFormat.h"

#include "model/board/Boardobj.h"
#include "platform/gui/Modal.h"
#include "services/server/BoardDocument.h"

#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

// Document kind 1 makes the dialog treat the board as a library. The board tests use a board
// without a document.
class TLibraryDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 1; }
    std::string GetFileName() const override { return "C:\\x.lib"; }
};

class ConfirmFileFormatTest : public ::testing::Test {
protected:
    // The script is one shared instance, so it is reset before and after each test to keep answers
    // and recorded forms from passing between tests.
    ConfirmFileFormatTest() { platform::TModalScript::Instance().Reset(); }
    ~ConfirmFileFormatTest() override { platform::TModalScript::Instance().Reset(); }
    static const std::vector<platform::TModalFormRecord>& Shown() { return platform::TModalScript::Instance().Shown(); }
};

TEST_F(ConfirmFileFormatTest, AskedOnlyForBinaryKindOfABoardFromAnotherFormat) {
    TBoard Board;
    Board.FileHeader = "PCB 5.0 Binary File";
    std::string Kind = "Binary";
    EXPECT_TRUE(RunConfirmFileFormatDialog(Board, Kind));
    EXPECT_EQ(Kind, "Binary");  // the save road writes it as version 5
    // This board is in another format, but the kind passed in already names a definite format, so
    // there is nothing to ask.
    Board.FileHeader = "PCB 4.0 Binary File";
    Kind = "PCB ASCII File";
    EXPECT_TRUE(RunConfirmFileFormatDialog(Board, Kind));
    EXPECT_EQ(Kind, "PCB ASCII File");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConfirmFileFormatTest, BoardAnswersGiveTheirKinds) {
    const struct {
        const char* Button;  // the radio button checked before OK; empty: as preselected
        const char* Kind;
    } Cases[] = {{"", "PCB 4.0 Binary File"},
                 {"Binary5RB", "PCB 5.0 Binary File"},
                 {"Binary3RB", "PCB 3.0 Binary File"},
                 {"Ascii4RB", "PCB ASCII File"}};
    for (const auto& C : Cases) {
        TBoard Board;
        Board.FileHeader = "PCB 4.0 Binary File";
        platform::TModalAnswer A{.Form = "ConfirmFileFormatForm", .Values = {}, .Action = {}, .Button = "OkButton"};
        // An empty button name leaves Values empty, and the form is accepted with the choice it
        // opened with.
        if (*C.Button) A.Values = {{C.Button, "1"}};
        platform::TModalScript::Instance().Answer(A);
        // Written in lower case here and as "Binary" in the other tests: the question is asked for
        // both.
        std::string Kind = "binary";
        EXPECT_TRUE(RunConfirmFileFormatDialog(Board, Kind));
        EXPECT_EQ(Kind, C.Kind);
        // OK stores the choice in the board as well as in Kind. With Binary5RB both become "PCB
        // 5.0 Binary File".
        EXPECT_EQ(Board.FileHeader, C.Kind);
    }
    const auto& First = Shown().front();
    EXPECT_EQ(First.Caption, " File Format");
    // The first case changed no radio button, so this value is the form's own preselection, which
    // matches the 4.0 header of the board.
    EXPECT_EQ(First.Value("Binary4RB"), "1");
}

TEST_F(ConfirmFileFormatTest, CancelKeepsKindAndFileHeader) {
    TBoard Board;
    Board.FileHeader = "PCB 3.0 Binary File";
    platform::TModalScript::Instance().PressButton("ConfirmFileFormatForm", "CancelButton");
    std::string Kind = "Binary";
    // False means cancelled. True does not show that the form appeared, since it is also returned
    // when nothing was asked.
    EXPECT_FALSE(RunConfirmFileFormatDialog(Board, Kind));
    EXPECT_EQ(Kind, "Binary");
    EXPECT_EQ(Board.FileHeader, "PCB 3.0 Binary File");
}

TEST_F(ConfirmFileFormatTest, LibraryOffersLibraryFormatsWithoutAscii) {
    TLibraryDocument Document;
    TBoard Board(&Document);
    Board.FileHeader = "PCB 4.0 Library File";
    platform::TModalScript::Instance().Answer(
        {.Form = "ConfirmFileFormatForm", .Values = {{"Binary3RB", "1"}}, .Action = {}, .Button = "OkButton"});
    std::string Kind = "Binary";
    EXPECT_TRUE(RunConfirmFileFormatDialog(Board, Kind));
    EXPECT_EQ(Kind, "PCB 3.0 Library File");
    // A library already in the current format is not asked about.
    Board.FileHeader = "PCB 5.0 Library File";
    Kind = "Binary";
    EXPECT_TRUE(RunConfirmFileFormatDialog(Board, Kind));
    // The one form is from the first call, so the second call returned without showing any.
    EXPECT_EQ(Shown().size(), 1u);
}

}  // namespace
}  // namespace trazelle::test
