// The location process on a track in a view: it follows the cursor from where it was grabbed,
// Space turns it about the cursor, Esc puts it back exactly, a still click commits, and the
// move bracket sends one begin-modify and exactly one end-modify or modify-cancelled. The
// large-selection box records its mirrors and flips.
#include "editing/GraphicalEdit.h"

#include "EditingFixture.h"
#include "editing/GraphicalEditMove.h"
#include "editing/Location.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

// Counts the modify events of the board.
class TEventCounter : public TRobot {
public:
    TEventCounter() : TRobot(1, "Counter") {}
    void OnBeginModify(const TPCBEvent&) override { ++Begins; }
    void OnEndModify(const TPCBEvent&) override { ++Ends; }
    void OnModifyCancelled(const TPCBEvent&) override { ++Cancels; }
    int Begins = 0, Ends = 0, Cancels = 0;
};

class GraphicalEditTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        GlobalSystemOptions->RotationStep = 90;
        Track = new TTrack;
        Track->Layer = eTopLayer;
        Track->X1 = 950000, Track->Y1 = 1000000, Track->X2 = 1050000, Track->Y2 = 1000000, Track->Width = 10000;
        Board->AddPrimitive(Track);
        // The pointer over the track's middle, the cursor there.
        PointerAt(ScreenOf(1000000, 1000000));
        View->SetLocation(1000000, 1000000);
    }
    TTrack* Track = nullptr;
};

TEST_F(GraphicalEditTest, FollowsTheCursorFromTheGrabPointAndCommits) {
    TEventCounter Counter;
    Move(ScreenOf(1100000, 1050000));
    Click(ScreenOf(1100000, 1050000));
    EXPECT_TRUE(MovePrimitiveInteractively(*Board, *View, *Track));
    EXPECT_EQ(Track->X1, 1050000);
    EXPECT_EQ(Track->Y1, 1050000);
    EXPECT_EQ(Track->X2, 1150000);
    EXPECT_EQ((std::array<int, 3>{Counter.Begins, Counter.Ends, Counter.Cancels}), (std::array<int, 3>{1, 1, 0}));
}

TEST_F(GraphicalEditTest, EscapeRestoresTheTrackExactlyAfterTurnsAndMoves) {
    TEventCounter Counter;
    Move(ScreenOf(1100000, 1050000));
    Key(VK_SPACE);
    Key('L');  // to the bottom layer
    Move(ScreenOf(1200000, 900000));
    Key(VK_ESCAPE);
    EXPECT_FALSE(MovePrimitiveInteractively(*Board, *View, *Track));
    EXPECT_EQ(Track->Layer, eTopLayer);
    EXPECT_EQ((std::array<Coord, 4>{Track->X1, Track->Y1, Track->X2, Track->Y2}),
              (std::array<Coord, 4>{950000, 1000000, 1050000, 1000000}));
    EXPECT_EQ((std::array<int, 3>{Counter.Begins, Counter.Ends, Counter.Cancels}), (std::array<int, 3>{1, 0, 1}));
}

TEST_F(GraphicalEditTest, SpaceTurnsAboutTheCursorAndShiftTurnsBack) {
    // The cursor on the track's left end: the turn swings the right end up or down.
    struct TCase {
        double Step;
        bool Shift;
        int Presses;
        std::array<Coord, 4> Expected;
    } Cases[] = {
        {90, false, 1, {950000, 1000000, 950000, 1100000}},
        {45, false, 2, {950000, 1000000, 950000, 1100000}},
        {90, true, 1, {950000, 1000000, 950000, 900000}},
    };
    for (const TCase& C : Cases) {
        GlobalSystemOptions->RotationStep = C.Step;
        Track->X1 = 950000, Track->Y1 = 1000000, Track->X2 = 1050000, Track->Y2 = 1000000;
        View->SetLocation(950000, 1000000);
        if (C.Shift) PostKeyInput(Window, WM_KEYDOWN, VK_SHIFT);
        for (int I = 0; I < C.Presses; ++I) Key(VK_SPACE);
        if (C.Shift) PostKeyInput(Window, WM_KEYUP, VK_SHIFT);
        Key(VK_RETURN);
        EXPECT_TRUE(MovePrimitiveInteractively(*Board, *View, *Track));
        // The ends in either order.
        std::array<Coord, 4> Ends{Track->X1, Track->Y1, Track->X2, Track->Y2};
        if (Ends[0] != C.Expected[0] || Ends[1] != C.Expected[1]) Ends = {Ends[2], Ends[3], Ends[0], Ends[1]};
        EXPECT_EQ(Ends, C.Expected) << C.Step << " " << C.Shift;
    }
}

TEST_F(GraphicalEditTest, StillClickCommitsALocationProcess) {
    Click(ScreenOf(1000000, 1000000));
    Coord X = 0, Y = 0;
    EXPECT_TRUE(ChooseLocationInView(Board.get(), View, "Choose a location", X, Y));
    EXPECT_EQ(X, 1000000);
    EXPECT_EQ(Y, 1000000);
    Key(VK_ESCAPE);
    EXPECT_FALSE(ChooseLocationInView(Board.get(), View, "Choose a location", X, Y));
}

TEST_F(GraphicalEditTest, LargeSelectionBoxRecordsItsTransformsAndKeepsItsGrab) {
    auto* Box = new TFill;
    Box->Layer = eTopLayer;
    Box->X1 = 900000, Box->Y1 = 900000, Box->X2 = 1100000, Box->Y2 = 1100000;
    Board->AddPrimitive(Box);
    View->SetLocation(1050000, 1050000);
    Key('X');
    Key('L');
    Key('X');
    Key('Y');
    Move(ScreenOf(1150000, 1050000));
    Click(ScreenOf(1150000, 1050000));
    TGraphicallyEditLargeSelectionLocation Process(Board.get(), View, Box);
    EXPECT_EQ(Process.GrabOffsetX, 1050000 - Box->GetX());
    EXPECT_TRUE(Process.Execute());
    EXPECT_FALSE(Process.MirroredX);
    EXPECT_TRUE(Process.MirroredY);
    EXPECT_TRUE(Process.Flipped);
}

}  // namespace
