// The jump commands on a board in a view: location markers, pads by designator and name (case
// ignored, the name cut to four characters), the walk through the objects in rule error with
// one beep after the last, and the walk through the selection that never reaches a deleted
// object.
#include "editing/JumpCommands.h"

#include "EditingFixture.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"

using namespace trazelle;
using editing_test::ViewFixture;

namespace {

constexpr Coord Mil = 10000;

class JumpCommandsTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        for (Integer I = 0; I < TBoardFields::PlaceMarkerCount; ++I)
            Board->PlaceMarkerX[I] = Board->PlaceMarkerY[I] = -1;
        ResetSelectionJumpLists();
    }
    void TearDown() override {
        ResetSelectionJumpLists();
        ViewFixture::TearDown();
    }
    void Jump(TJumpTarget Target, const std::string& Parameters = {}, Integer Marker = 0) {
        RunJump(Target, *View, *Board, Parameters, 0, 0, Marker);
    }
    TTrack* AddTrack(Coord X) {
        auto* T = new TTrack;
        T->Layer = eTopLayer;
        T->X1 = X, T->Y1 = 1000 * Mil, T->X2 = X + 20 * Mil, T->Y2 = 1000 * Mil, T->Width = 10 * Mil;
        Board->AddPrimitive(T);
        return T;
    }
    // Where a zoom put the middle of the view.
    Coord CursorX() { return (View->GetWindowLeft() + View->GetWindowRight()) / 2; }
    static std::size_t Beeps() {
        std::size_t N = 0;
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            N += E.Kind == platform::TTranscriptKind::Beep ? 1 : 0;
        return N;
    }
    static std::string LastText() {
        const auto& T = platform::MessageTranscript();
        for (auto I = T.rbegin(); I != T.rend(); ++I)
            if (I->Kind == platform::TTranscriptKind::Box) return I->Text;
        return {};
    }
};

TEST_F(JumpCommandsTest, AMarkerNotSetSaysSoAndASetOneIsReached) {
    Jump(TJumpTarget::LocationMarker, {}, 4);
    EXPECT_EQ(LastText(), "Location Marker 4 has not been set.");
    Board->PlaceMarkerX[2] = 1234 * Mil, Board->PlaceMarkerY[2] = 987 * Mil;
    Jump(TJumpTarget::LocationMarker, {}, 3);
    EXPECT_EQ(View->GetLocationX(), 1234 * Mil);
    EXPECT_EQ(View->GetLocationY(), 987 * Mil);
}

TEST_F(JumpCommandsTest, PadsAreFoundByDesignatorAndANameOfAtMostFourCharactersWhateverTheCase) {
    auto* C = new TComp;
    C->Designator->SetText("u1");
    for (const auto& [Name, X] : std::vector<std::pair<const char*, Coord>>{{"1234", 300 * Mil}, {"a1", 400 * Mil}}) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = 700 * Mil;
        C->AddPrimitive(P);
    }
    Board->AddPrimitive(C);
    Jump(TJumpTarget::Pad, "PadName=U1-12345");
    EXPECT_EQ(View->GetLocationX(), 300 * Mil);
    Jump(TJumpTarget::Pad, "PadName=U1-A1");
    EXPECT_EQ(View->GetLocationX(), 400 * Mil);
    const std::size_t Before = Beeps();
    Jump(TJumpTarget::Pad, "PadName=U2-1");
    EXPECT_EQ(LastText(), "Pad Not Found");
    EXPECT_EQ(Beeps(), Before + 1);
    Jump(TJumpTarget::Component, "Designator=U1");
    EXPECT_EQ(View->GetLocationX(), C->GetX());
}

TEST_F(JumpCommandsTest, TheErrorWalkStepsThroughEachObjectInErrorAndBeepsOnceAfterTheLast) {
    TTrack* A = AddTrack(200 * Mil);
    AddTrack(600 * Mil);
    TTrack* B = AddTrack(1000 * Mil);
    A->SetDRCError(true);
    B->SetDRCError(true);
    std::vector<Coord> Seen;
    const std::size_t Before = Beeps();
    for (int I = 0; I < 3; ++I) {
        Jump(TJumpTarget::NextError);
        Seen.push_back(CursorX());
    }
    EXPECT_EQ(Beeps(), Before + 1);
    // Each error once (in board order), then the beep leaves the view alone.
    std::vector<Coord> Errors = {Seen[0], Seen[1]};
    std::sort(Errors.begin(), Errors.end());
    EXPECT_NEAR(Errors[0], 210 * Mil, Mil);
    EXPECT_NEAR(Errors[1], 1010 * Mil, Mil);
    EXPECT_EQ(Seen[2], Seen[1]);
    // Then it starts over.
    Jump(TJumpTarget::NextError);
    EXPECT_NEAR(CursorX(), Seen[0], Mil);
    EXPECT_EQ(Beeps(), Before + 1);
}

TEST_F(JumpCommandsTest, TheSelectionWalkWrapsAndNeverReachesADeletedObject) {
    TTrack* A = AddTrack(200 * Mil);
    TTrack* B = AddTrack(600 * Mil);
    TTrack* C = AddTrack(1000 * Mil);
    for (TTrack* T : {A, B, C}) Board->Selection->Add(T);
    Jump(TJumpTarget::Selected, "Type=FIRST");
    EXPECT_NEAR(CursorX(), 210 * Mil, Mil);
    Jump(TJumpTarget::Selected, "Type=NEXT");
    EXPECT_NEAR(CursorX(), 610 * Mil, Mil);
    // B goes (the undo history keeps it; freed here to catch any later use).
    Board->Selection->Remove(B);
    Board->RemovePrimitive(B);
    delete B;
    Jump(TJumpTarget::Selected, "Type=NEXT");
    EXPECT_NEAR(CursorX(), 1010 * Mil, Mil);
    Jump(TJumpTarget::Selected, "Type=NEXT");
    EXPECT_NEAR(CursorX(), 210 * Mil, Mil);
    Jump(TJumpTarget::Selected, "Type=PREVIOUS");
    EXPECT_NEAR(CursorX(), 1010 * Mil, Mil);
}

}  // namespace
