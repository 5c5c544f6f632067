// Choosing points, rectangles and objects in the view through the scripted queue, and the
// distance measure's texts.
#include "ScriptedSteps.h"
#include "editing/ChooseLocation.h"
#include "editing/EditorTable.h"
#include "editing/MeasureDistance.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>

using namespace trazelle;
using namespace platform;

namespace {

constexpr Coord Mil = 10000;
// Offsets given to At() are measured from this point on both axes, so At(12 * Mil, -8 * Mil) is
// the board point 1120000, 920000.
constexpr Coord C0 = 1000000;

class ChooseTest : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        CreateEditorTable();
        InstallChooseServices();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the choose services go before the editor table,
        // and the base fixture comes last.
        ResetChooseServices();
        FreeEditorTable();
        StepFixture::TearDown();
    }
};

TEST_F(ChooseTest, LocationIsTheCursorAtTheClickAndAlsoAtACancel) {
    Start(At(0, 0));
    ClickAt(At(0, 0));  // on the spot: chosen all the same
    Coord X = 0, Y = 0;
    EXPECT_TRUE(ChooseLocation(Board.get(), View, X, Y, "Pick"));
    EXPECT_EQ(X, C0);
    EXPECT_EQ(Y, C0);

    MoveTo(At(12 * Mil, -8 * Mil));
    Press(VK_ESCAPE);
    // A cancel answers false but still writes the cursor's position into X and Y. Callers must go
    // by the answer and cannot rely on the coordinates being left as they were.
    EXPECT_FALSE(ChooseLocation(Board.get(), View, X, Y, "Pick"));
    EXPECT_EQ(X, C0 + 12 * Mil);
    EXPECT_EQ(Y, C0 - 8 * Mil);
}

TEST_F(ChooseTest, RectangleCornersAreOrderedWhicheverWayTheyAreChosen) {
    Start(At(0, 0));
    ClickAt(At(0, 0));
    MoveTo(At(-10 * Mil, -5 * Mil));
    ClickAt(At(-15 * Mil, -12 * Mil));  // left of and below the first corner
    Coord X1, Y1, X2, Y2;
    ASSERT_TRUE(ChooseRectangleByCorners(Board.get(), View, X1, Y1, X2, Y2, "First", "Second", ""));
    // The first corner ends up as the upper right one. The result is sorted per axis into low X,
    // low Y, high X, high Y: 850000, 880000, 1000000, 1000000.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{C0 - 15 * Mil, C0 - 12 * Mil, C0, C0}));

    // Esc on the second corner cancels.
    ClickAt(At(0, 0));
    MoveTo(At(10 * Mil, 10 * Mil));
    Press(VK_ESCAPE);
    EXPECT_FALSE(ChooseRectangleByCorners(Board.get(), View, X1, Y1, X2, Y2, "First", "Second", ""));
}

TEST_F(ChooseTest, RectangleCornersFromTheParametersAreRelativeToTheOrigin) {
    Board->OriginX = 500000;
    Board->OriginY = 200000;
    Coord X1, Y1, X2, Y2;
    // All four given: nothing is asked.
    ASSERT_TRUE(ChooseRectangleByCorners(Board.get(), View, X1, Y1, X2, Y2, "First", "Second",
                                         "|Location1.X=30mil|Location1.Y=10mil|Location2.X=10mil|Location2.Y=40mil"));
    // The origin is added first and the axes are sorted after. X gives 500000 + 300000 = 800000
    // and 500000 + 100000 = 600000, which swap; Y gives 300000 and 600000, already in order.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{600000, 300000, 800000, 600000}));
    EXPECT_TRUE(Idle());

    // Only the first corner given: the second is asked for.
    Start(At(0, 0));
    MoveTo(At(5 * Mil, 5 * Mil));
    ClickAt(At(12 * Mil, 10 * Mil));
    ASSERT_TRUE(
        ChooseRectangleByCorners(Board.get(), View, X1, Y1, X2, Y2, "First", "Second", "|Location1.X=0|Location1.Y=0"));
    // Only the corner from the parameters is shifted by the origin: 0, 0 becomes 500000, 200000.
    // The clicked corner is already a board position and is taken as it is.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{500000, 200000, C0 + 12 * Mil, C0 + 10 * Mil}));
}

TEST_F(ChooseTest, RectangleByCentreIsSymmetricAboutTheCentre) {
    Start(At(0, 0));
    ClickAt(At(0, 0));
    MoveTo(At(4 * Mil, 4 * Mil));
    ClickAt(At(5 * Mil, -10 * Mil));
    Coord X1, Y1, X2, Y2;
    ASSERT_TRUE(ChooseRectangleByCenter(Board.get(), View, X1, Y1, X2, Y2, "Centre", "Size"));
    // The second click gives half the size, with its sign dropped. An offset of 5 and -10 mil
    // makes a rectangle 10 mil wide and 20 mil high around the first click.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}),
              (std::vector<Coord>{C0 - 5 * Mil, C0 - 10 * Mil, C0 + 5 * Mil, C0 + 10 * Mil}));
}

TEST_F(ChooseTest, AreaZoomShowsTheChosenRectangle) {
    Start(At(0, 0));
    ClickAt(At(-4 * Mil, -3 * Mil));
    MoveTo(At(0, 0));
    ClickAt(At(4 * Mil, 3 * Mil));
    View->ZoomToChosenArea();
    EXPECT_TRUE(Idle());
    // The rectangle fills the window along one axis and is centred in it.
    EXPECT_LE(View->GetWindowLeft(), C0 - 4 * Mil);
    EXPECT_GE(View->GetWindowRight(), C0 + 4 * Mil);
    EXPECT_LE(View->GetWindowBottom(), C0 - 3 * Mil);
    EXPECT_GE(View->GetWindowTop(), C0 + 3 * Mil);
    // The chosen rectangle is 8 mil wide. Without this upper limit, a window that was far too wide
    // and had not zoomed at all would still pass the four checks above.
    EXPECT_LT(View->GetWindowRight() - View->GetWindowLeft(), 12 * Mil);
    EXPECT_NEAR((View->GetWindowLeft() + View->GetWindowRight()) / 2, C0, Mil);
}

// Adds a small board to pick from: a track with a net 10 mil above the centre, one without a net
// 10 mil below it, and a component's pad 15 mil to the right. The tracks reach 5 mil to either
// side and the pad 2 mil, so a click on one object cannot touch another.
class ChooseObjectTest : public ChooseTest {
protected:
    void SetUp() override {
        ChooseTest::SetUp();
        View->SetLayerShown(eTopLayer, true);
        View->SetLayerShown(eMultiLayer, true);
        Net = new TNet;
        Net->SetName("GND");
        Board->AddPrimitive(Net);
        Routed = AddTrack(C0, C0 + 10 * Mil, Net);
        Free = AddTrack(C0, C0 - 10 * Mil, nullptr);
        Comp = new TComp;
        Comp->Designator->SetText("U3");
        Pad = new TPad;
        Pad->SetName("1");
        Pad->X = C0 + 15 * Mil, Pad->Y = C0;
        Pad->Layer = eMultiLayer;
        for (Integer L : {eTopLayer, eMidLayer1, eBottomLayer}) {
            Pad->SetStackXSize(L, 4 * Mil);
            Pad->SetStackYSize(L, 4 * Mil);
        }
        // The pad goes into the component and the component onto the board, so a click on the pad
        // has an owner for the component chooser to find.
        Comp->AddPrimitive(Pad);
        Board->AddPrimitive(Comp);
    }
    TTrack* AddTrack(Coord X, Coord Y, TNet* N) {
        auto* T = new TTrack;
        T->X1 = X - 5 * Mil, T->Y1 = Y, T->X2 = X + 5 * Mil, T->Y2 = Y;
        T->Width = 2 * Mil;
        T->Layer = eTopLayer;
        T->Net = N;
        Board->AddPrimitive(T);
        return T;
    }
    TNet* Net = nullptr;
    TTrack* Routed = nullptr;
    TTrack* Free = nullptr;
    TComp* Comp = nullptr;
    TPad* Pad = nullptr;
};

TEST_F(ChooseObjectTest, RoutedTrackChooserKeepsAskingPastATrackWithoutANet) {
    Start(At(0, 0));
    ClickAt(At(0, -10 * Mil));  // the free track
    ClickAt(At(0, 10 * Mil));  // the routed one
    TPrimitive* Chosen = nullptr;
    // A single call uses up both clicks: the track without a net is refused and the chooser goes
    // on waiting.
    ASSERT_TRUE(GraphicallyChooseTrackOrArc(*Board, *View, Chosen));
    EXPECT_EQ(Chosen, Routed);

    ClickAt(At(0, -10 * Mil));
    Press(VK_ESCAPE);
    EXPECT_FALSE(GraphicallyChooseTrackOrArc(*Board, *View, Chosen));
    // Chosen still held the routed track from the first call, so this shows that a cancel clears
    // it.
    EXPECT_EQ(Chosen, nullptr);
}

TEST_F(ChooseObjectTest, NetAndComponentChoosersAnswerTheOwnerOfThePickedObject) {
    Start(At(0, 0));
    ClickAt(At(0, 10 * Mil));
    TPrimitive* Chosen = nullptr;
    ASSERT_TRUE(GraphicallyChooseNet(*Board, *View, Chosen));
    // The click lands on the routed track, but the answer is the net that the track belongs to.
    EXPECT_EQ(Chosen, static_cast<TPrimitive*>(Net));

    ClickAt(At(15 * Mil, 0));  // the component's pad
    ASSERT_TRUE(GraphicallyChooseComponent(*Board, *View, Chosen));
    EXPECT_EQ(Chosen, static_cast<TPrimitive*>(Comp));
}

TEST_F(ChooseTest, MeasureFollowsTheCursorFromItsStart) {
    Start(At(0, 0));
    MoveTo(At(6 * Mil, 0));
    ClickAt(At(6 * Mil, 8 * Mil));
    TProcessGraphicallyMeasureDistance Measure(Board.get(), View);
    // The start is taken from the cursor on construction, before Execute runs. That is why the
    // script holds one click only, for the end point.
    EXPECT_EQ(Measure.MeasureStartX, C0);
    EXPECT_TRUE(Measure.Execute());
    EXPECT_EQ(Measure.MeasureEndX, C0 + 6 * Mil);
    EXPECT_EQ(Measure.MeasureEndY, C0 + 8 * Mil);
}

}  // namespace

TEST(MeasureText, BoardUnitComesFirst) {
    // 300 mil right and 400 mil up: 500 mil apart.
    const Coord X2 = 3000000, Y2 = 4000000;
    EXPECT_EQ(MeasureDistanceReport(0, 0, X2, Y2, true, true),
              "Distance = 500mil (12.7mm)\r\r   X Distance = 300mil (7.62mm)\r   Y Distance = 400mil (10.16mm)");
    // The points are swapped here, yet Dx and Dy stay positive. Both flags change together between
    // the two calls: true gives mil first on separate lines, false gives mm first on one line.
    EXPECT_EQ(MeasureDistanceReport(X2, Y2, 0, 0, false, false),
              "Distance:12.7mm (500mil)   Dx:7.62mm (300mil)   Dy:10.16mm (400mil)");
}
