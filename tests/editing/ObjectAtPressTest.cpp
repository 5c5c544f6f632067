// A left press-and-move in the board view, as the view hands it to the object editor: the
// press and the first move go through the view's own mouse handling, the rest of the gesture
// reaches the edit it starts as scripted steps. On empty board an area selection follows the
// pointer; an unselected track moves alone; a selected track's middle handle breaks it; a
// selected via drags its tracks; a selected room moves with its editor; a large selection
// moves whole; a locked object the user does not confirm stays as it was; each changed object
// is one modify bracket.
#include "editing/ObjectAtPress.h"

#include "ScriptedSteps.h"
#include "editing/EditingUnit.h"
#include "model/board/Iterator.h"
#include "model/board/Selection.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "rules/RuleKinds.h"
#include "services/editing/GraphicalEditServices.h"

#include <algorithm>

using namespace trazelle;
using namespace platform;
using editing_test::Ends;
using editing_test::StepFixture;
using editing_test::TEnds;
using editing_test::TEventCounter;

namespace {

// The fixture's scripted steps, with Ctrl and Shift held as the test says.
class TKeyedInput : public TModalInput {
public:
    // Holds only a reference, so the step input must outlive this object. Peek and Wait go
    // straight to it, which leaves the scripted steps as the one source of input.
    explicit TKeyedInput(editing_test::TStepInput& ASteps) : Steps(ASteps) {}
    bool Peek(MSG& Msg, HWND Window, UINT Min, UINT Max, bool Remove) override {
        return Steps.Peek(Msg, Window, Min, Max, Remove);
    }
    void Wait(DWORD TimeoutMs) override { Steps.Wait(TimeoutMs); }
    // Only Ctrl and Shift are answered from the flags. Any other key is left to the TModalInput
    // base and not to Steps, so a test that needs another key held has to add it here.
    bool KeyDown(int VirtualKey) override {
        if (VirtualKey == VK_CONTROL) return Ctrl;
        if (VirtualKey == VK_SHIFT) return Shift;
        return TModalInput::KeyDown(VirtualKey);
    }
    editing_test::TStepInput& Steps;
    bool Ctrl = false, Shift = false;
};

class PressTest : public StepFixture {
protected:
    // The base SetUp runs first because the lines after it use the View and Board it provides.
    // Keys is installed after it, so that an edit asks this object for its messages and key
    // states.
    void SetUp() override {
        StepFixture::SetUp();
        SetModalInput(&Keys);
        InstallEditingUnit();
        // Both options are global and are set here for each test. Without the online check the
        // event counts come from the edit alone, and without centre snapping the expected
        // positions are plain offsets from the press point.
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        for (Integer L : {eTopLayer, eBottomLayer, eMultiLayer}) View->SetLayerShown(L, true);
        View->SetCurrentLayer(eTopLayer);
        Net = new TNet;
        Net->SetName("N");
        Board->AddPrimitive(Net);
    }
    // Undoes SetUp before the base fixture goes. Keys is a member of the fixture, so the modal
    // input must stop pointing at it before the fixture is destroyed.
    void TearDown() override {
        FinalizeEditingUnit();
        ClearMessageScript();
        SetModalInput(nullptr);
        StepFixture::TearDown();
    }
    // Makes a top layer track one Mil wide and fills in all its fields before the board gets it.
    // Without N the track has no net, so a dragged via does not count it among its own tracks.
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* N = nullptr) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Mil, T->Layer = eTopLayer, T->Net = N;
        Board->AddPrimitive(T);
        return T;
    }
    // Adds to the selection and clears nothing, so objects selected earlier in the same test
    // remain selected.
    void Select(std::initializer_list<TPrimitive*> Objects) {
        for (TPrimitive* P : Objects) P->SetSelected(true);
    }
    // The press at P and a move to Q through the view: the view starts the drag and hands it
    // to the editor, which takes the scripted steps queued before.
    void PressAndMove(POINT P, POINT Q) {
        // Steps must be queued before this call, because the edit runs inside it. The pointer is
        // put at P before the button goes down there, and the five rounds of message processing
        // let messages that were posted by earlier ones be handled too.
        PointerAt(P);
        Mouse(WM_LBUTTONDOWN, P);
        Move(Q);
        for (int I = 0; I < 5; ++I) ProcessPendingMessages();
    }
    void ReleaseAt(POINT P) {
        // The step runs later, inside the edit, so P is captured by value. It moves to P before
        // letting the button go, which makes the release point independent of where the step
        // before it left the pointer.
        Input.Steps.push_back([=, this] {
            Move(P);
            Mouse(WM_LBUTTONUP, P);
        });
    }
    // Counts the tracks of the whole board on every layer. A break shows up here as one track
    // more, which the end points of the original track alone would not prove.
    Integer TrackCount() {
        TBoardIterator It(Board.get());
        It.SetObjectFilter(ObjectBit(eTrackObject));
        It.SetLayerFilter(LayerSet::All());
        Integer N = 0;
        for (TPrimitive* P = It.First(); P; P = It.Next()) ++N;
        return N;
    }
    // Copies the selection in its own order, so that a test can compare it with a plain list.
    // Board->Selection has to exist; the tests that call this have selected an object first.
    std::vector<TPrimitive*> Selected() {
        std::vector<TPrimitive*> List;
        for (Integer I = 0; I < Board->Selection->Count(); ++I) List.push_back(Board->Selection->Items(I));
        return List;
    }
    // Input belongs to the base fixture and is constructed before this member, so the reference is
    // valid from the start.
    TKeyedInput Keys{Input};
    TNet* Net = nullptr;
};

// The area runs from the press at (0, 0) to the release at (9, 9) Mil. Inside spans 2 to 6 Mil and
// is taken. Crossing starts at 5 Mil but ends at 20, past the right edge, so touching the area is
// not enough.
TEST_F(PressTest, APressOnEmptyBoardSelectsByTheAreaFromThePressClearingTheOldSelectionFirst) {
    TTrack* Inside = AddTrack(C0 + 2 * Mil, C0 + 2 * Mil, C0 + 6 * Mil, C0 + 2 * Mil);
    TTrack* Outside = AddTrack(C0 - 15 * Mil, C0 - 15 * Mil, C0 - 12 * Mil, C0 - 15 * Mil);
    TTrack* Crossing = AddTrack(C0 + 5 * Mil, C0 + 5 * Mil, C0 + 20 * Mil, C0 + 5 * Mil);
    GlobalSystemOptions->ClickClearsSelection = true;
    Select({Outside});
    TEventCounter Counter;
    MoveTo(At(8 * Mil, 8 * Mil));
    ReleaseAt(At(9 * Mil, 9 * Mil));
    PressAndMove(At(0, 0), At(3 * Mil, 3 * Mil));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Selected(), (std::vector<TPrimitive*>{Inside}));
    EXPECT_FALSE(Crossing->GetSelected());
    // The counts are begins, ends and cancels, in that order. Selecting changes no object's data,
    // so no modify bracket may appear.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));
    // Shift keeps the old selection; an Esc gives the area up and selects nothing more.
    Keys.Shift = true;
    // The area reaches (8, 8) Mil before the Esc, and Later lies wholly within it at 2 to 3 Mil.
    // It would be selected if the Esc were ignored, while Inside would be lost if Shift were.
    MoveTo(At(8 * Mil, 8 * Mil));
    Press(VK_ESCAPE);
    TTrack* Later = AddTrack(C0 + 2 * Mil, C0 + 4 * Mil, C0 + 3 * Mil, C0 + 4 * Mil);
    PressAndMove(At(0, 0), At(3 * Mil, 3 * Mil));
    EXPECT_EQ(Selected(), (std::vector<TPrimitive*>{Inside}));
    EXPECT_FALSE(Later->GetSelected());
}

// The press at 2 Mil is on the track but away from its middle. The shift is measured from the
// press to the release, 0 to 6 Mil in Y, so the first move to 3 Mil leaves no trace in the result.
TEST_F(PressTest, APressOnAnUnselectedTrackMovesThatTrackAloneAsTheOnlySelectedObject) {
    TTrack* Other = AddTrack(C0 - 20 * Mil, C0 - 20 * Mil, C0 - 10 * Mil, C0 - 20 * Mil);
    TTrack* T = AddTrack(C0 - 5 * Mil, C0, C0 + 5 * Mil, C0);
    Select({Other});
    const TEnds OtherBefore = Ends(Other);
    TEventCounter Counter;
    MoveTo(At(2 * Mil, 6 * Mil));
    ReleaseAt(At(2 * Mil, 6 * Mil));
    PressAndMove(At(2 * Mil, 0), At(2 * Mil, 3 * Mil));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Ends(T), (TEnds{C0 - 5 * Mil, C0 + 6 * Mil, C0 + 5 * Mil, C0 + 6 * Mil}));
    EXPECT_EQ(Ends(Other), OtherBefore);
    EXPECT_EQ(Selected(), (std::vector<TPrimitive*>{T}));
    EXPECT_TRUE(T->GetVisible());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

// The begin is still sent, but it is closed by a cancel in place of an end, hence the counts 1, 0,
// 1.
TEST_F(PressTest, ACancelledMoveLeavesTheTrackAndSendsModifyCancelled) {
    TTrack* T = AddTrack(C0 - 5 * Mil, C0, C0 + 5 * Mil, C0);
    const TEnds Before = Ends(T);
    TEventCounter Counter;
    MoveTo(At(2 * Mil, 6 * Mil));
    Press(VK_ESCAPE);
    PressAndMove(At(2 * Mil, 0), At(2 * Mil, 3 * Mil));
    EXPECT_EQ(Ends(T), Before);
    EXPECT_TRUE(T->GetVisible());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 0, 1}));
}

TEST_F(PressTest, ALockedObjectTheUserDoesNotConfirmIsNeitherMovedNorChanged) {
    // An unselected track that would move, a selected via that would drag its track, a
    // selected track that would break.
    TTrack* T = AddTrack(C0 - 5 * Mil, C0, C0 + 5 * Mil, C0);
    auto* V = new TVia;
    V->X = C0 + 30 * Mil, V->Y = C0, V->Diameter = 4 * Mil, V->HoleSize = 2 * Mil, V->Net = Net;
    Board->AddPrimitive(V);
    TTrack* Attached = AddTrack(C0 + 30 * Mil, C0, C0 + 30 * Mil, C0 + 20 * Mil, Net);
    TTrack* Broken = AddTrack(C0 - 10 * Mil, C0 - 30 * Mil, C0 + 10 * Mil, C0 - 30 * Mil);
    // Attached stays moveable, so in the second case the question can only come from the via
    // itself.
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{T, V, Broken}) P->SetMoveable(false);
    // Each row gives the object to select and the press point as an offset from C0. The first row
    // selects nothing and presses T; the last one presses the middle of Broken, where a selected
    // track would break.
    const struct {
        TPrimitive* Selected;
        Coord X, Y;
    } Cases[] = {{nullptr, 2 * Mil, 0}, {V, 30 * Mil, 0}, {Broken, 0, -30 * Mil}};
    const std::array<TEnds, 3> Before = {Ends(T), Ends(Attached), Ends(Broken)};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.X);
        // No selection may exist before the first object is selected, hence the null check.
        // Clearing matters in the later rounds, so that the object of the case before is not
        // carried along.
        if (Board->Selection) Board->Selection->Clear();
        if (C.Selected) C.Selected->SetSelected(true);
        ScriptMessageAnswer(IDNO, {}, "locked");
        TEventCounter Counter;
        MoveTo(At(C.X, C.Y + 6 * Mil));
        ReleaseAt(At(C.X, C.Y + 6 * Mil));
        PressAndMove(At(C.X, C.Y), At(C.X, C.Y + 3 * Mil));
        // No answer left over proves that the question was really asked. Without this check a
        // press that did nothing at all would pass the test as well.
        EXPECT_EQ(PendingScriptedAnswers(), 0u);
        EXPECT_EQ((std::array<TEnds, 3>{Ends(T), Ends(Attached), Ends(Broken)}), Before);
        EXPECT_EQ((std::array<Coord, 2>{V->X, V->Y}), (std::array<Coord, 2>{C0 + 30 * Mil, C0}));
        // The three are T, Attached and Broken; a break that went ahead would make it four.
        EXPECT_EQ(TrackCount(), 3);
        EXPECT_TRUE(T->GetVisible());
        // The refusal comes before any bracket is opened, so there is not even a begin followed by
        // a cancel.
        EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));
        // What was not taken is dropped before the next case.
        Input.Steps.clear();
        // Next is the position in Steps, so the two are reset together. The refused edit never
        // took its move and release, and they would otherwise be played into the next case.
        Input.Next = 0;
        for (int I = 0; I < 3; ++I) ProcessPendingMessages();
    }
}

// The track runs from -10 to 10 Mil, so the press at 0 hits its middle. The original object keeps
// the first half, now ending at the release point (0, 8), and a new track takes the rest.
TEST_F(PressTest, ASelectedTrackBreaksAtItsMiddleHandleAndCtrlShiftBreaksNothingButTracks) {
    TTrack* T = AddTrack(C0 - 10 * Mil, C0, C0 + 10 * Mil, C0);
    Select({T});
    MoveTo(At(0, 8 * Mil));
    ReleaseAt(At(0, 8 * Mil));
    PressAndMove(At(0, 0), At(0, 3 * Mil));
    ASSERT_EQ(TrackCount(), 2);
    EXPECT_EQ(Ends(T), (TEnds{C0 - 10 * Mil, C0, C0, C0 + 8 * Mil}));
    // Ctrl and Shift on a selected fill: a break is tried, and the fill is left as it was.
    auto* F = new TFill;
    F->X1 = C0 + 20 * Mil, F->Y1 = C0 + 20 * Mil, F->X2 = C0 + 30 * Mil, F->Y2 = C0 + 30 * Mil, F->Layer = eTopLayer;
    Board->AddPrimitive(F);
    Select({F});
    Keys.Ctrl = Keys.Shift = true;
    // Created after the track was broken, so it counts only what happens to the fill.
    TEventCounter Counter;
    MoveTo(At(28 * Mil, 28 * Mil));
    ReleaseAt(At(28 * Mil, 28 * Mil));
    PressAndMove(At(25 * Mil, 25 * Mil), At(26 * Mil, 26 * Mil));
    EXPECT_EQ((std::array<Coord, 4>{F->X1, F->Y1, F->X2, F->Y2}),
              (std::array<Coord, 4>{C0 + 20 * Mil, C0 + 20 * Mil, C0 + 30 * Mil, C0 + 30 * Mil}));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(TrackCount(), 2);
}

// Both objects must be on the same net for the track to follow. Its end on the via goes along to 7
// Mil and the far end stays at (20, 0), so the track ends up slanted.
TEST_F(PressTest, ASelectedViaDragsTheTracksOfItsNetEndingOnIt) {
    auto* V = new TVia;
    V->X = C0, V->Y = C0, V->Diameter = 4 * Mil, V->HoleSize = 2 * Mil, V->Net = Net;
    Board->AddPrimitive(V);
    TTrack* T = AddTrack(C0, C0, C0 + 20 * Mil, C0, Net);
    Select({V});
    TEventCounter Counter;
    MoveTo(At(0, 7 * Mil));
    ReleaseAt(At(0, 7 * Mil));
    PressAndMove(At(0, 0), At(0, 3 * Mil));
    EXPECT_EQ((std::array<Coord, 2>{V->X, V->Y}), (std::array<Coord, 2>{C0, C0 + 7 * Mil}));
    EXPECT_EQ(Ends(T), (TEnds{C0, C0 + 7 * Mil, C0 + 20 * Mil, C0}));
    // One bracket for the via and one for the track it drags.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 2, 0}));
}

TEST_F(PressTest, WithTwentyOneSelectedAPressOnOneMovesTheWholeSelection) {
    std::vector<TTrack*> Tracks;
    // The tracks lie 3 Mil apart, and the first one, at C0, is the one pressed.
    for (Integer I = 0; I < 21; ++I) {
        TTrack* T = AddTrack(C0 - 10 * Mil, C0 + I * 3 * Mil, C0 + 10 * Mil, C0 + I * 3 * Mil);
        T->SetSelected(true);
        Tracks.push_back(T);
    }
    TEventCounter Counter;
    // On the first track's middle: with a small selection that would break it.
    MoveTo(At(4 * Mil, -5 * Mil));
    ReleaseAt(At(4 * Mil, -5 * Mil));
    PressAndMove(At(0, 0), At(2 * Mil, -2 * Mil));
    EXPECT_EQ(TrackCount(), 21);
    // Every track shifts by the release offset (4, -5) Mil. For I = 2 the height goes from 6 to 1
    // Mil, and the ends from -10 and 10 to -6 and 14.
    for (Integer I = 0; I < 21; ++I)
        EXPECT_EQ(Ends(Tracks[I]),
                  (TEnds{C0 - 6 * Mil, C0 + I * 3 * Mil - 5 * Mil, C0 + 14 * Mil, C0 + I * 3 * Mil - 5 * Mil}))
            << I;
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{21, 21, 0}));
}

// The pressed corner (10, 10) goes to the release point (14, 13) while the opposite corner stays
// at C0. The sides change by different amounts, so the fill need not remain square.
TEST_F(PressTest, ACornerOfASelectedFillIsPulled) {
    auto* F = new TFill;
    F->X1 = C0, F->Y1 = C0, F->X2 = C0 + 10 * Mil, F->Y2 = C0 + 10 * Mil, F->Layer = eTopLayer;
    Board->AddPrimitive(F);
    Select({F});
    MoveTo(At(14 * Mil, 13 * Mil));
    ReleaseAt(At(14 * Mil, 13 * Mil));
    PressAndMove(At(10 * Mil, 10 * Mil), At(12 * Mil, 12 * Mil));
    EXPECT_EQ((std::array<Coord, 4>{F->X1, F->Y1, F->X2, F->Y2}),
              (std::array<Coord, 4>{C0, C0, C0 + 14 * Mil, C0 + 13 * Mil}));
}

// Only the pressed corner follows the pointer; the lower left one stays at -10 Mil. The result is
// read through the bounding rectangle, which has to match the room's rectangle with no margin.
TEST_F(PressTest, ACornerHandleOfASelectedRoomResizesIt) {
    auto* Room = new TConfinementConstraint;
    Room->SetName("Room");
    Room->SetRectangle(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 10 * Mil);
    Room->SetRoomLayer(eTopLayer);
    Board->AddPrimitive(Room);
    Room->SetSelected(true);
    TEventCounter Counter;
    MoveTo(At(14 * Mil, 13 * Mil));
    ReleaseAt(At(14 * Mil, 13 * Mil));
    PressAndMove(At(10 * Mil, 10 * Mil), At(12 * Mil, 12 * Mil));
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}),
              (std::array<Coord, 4>{C0 - 10 * Mil, C0 - 10 * Mil, C0 + 14 * Mil, C0 + 13 * Mil}));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

// The press at (0, -5) Mil is off the corners and sides, so the whole room moves. From there to
// the release at (5, -3) is a shift of (5, 2), which takes the lower left corner from (-10, -10)
// to (-5, -8) with the size unchanged.
TEST_F(PressTest, APressInsideASelectedRoomMovesTheRoomWithItsEditor) {
    auto* Room = new TConfinementConstraint;
    Room->SetName("Room");
    Room->SetRectangle(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 10 * Mil);
    Room->SetRoomLayer(eTopLayer);
    Board->AddPrimitive(Room);
    Room->SetSelected(true);
    TEventCounter Counter;
    MoveTo(At(5 * Mil, -3 * Mil));
    ReleaseAt(At(5 * Mil, -3 * Mil));
    PressAndMove(At(0, -5 * Mil), At(2 * Mil, -4 * Mil));
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}),
              (std::array<Coord, 4>{C0 - 5 * Mil, C0 - 8 * Mil, C0 + 15 * Mil, C0 + 12 * Mil}));
    EXPECT_TRUE(Room->GetVisible());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

}  // namespace
