// The editors of fills, texts, pads, connections, nets, coordinates and components: hit codes
// and handles turned with the object, the rotation handle tried first, connection reach and
// editability, nets hit only through their members, component texts, a component's unturned
// hit box, and a component moved with its union in one bracket per member.
#include "editing/OtherEditors.h"

#include "KindEditorsFixture.h"
#include "editing/AttributeEdit.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEdit.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"

using namespace trazelle;
using namespace platform;
using editing_test::KindEditorsFixture;
using editing_test::TEventCounter;

namespace {

class OtherEditorsTest : public KindEditorsFixture {
protected:
    // The message service is reset around each test, because the placement test searches the
    // transcript and must not find a report left by an earlier one.
    void SetUp() override {
        KindEditorsFixture::SetUp();
        ResetMessageService();
    }
    void TearDown() override {
        ResetMessageService();
        KindEditorsFixture::TearDown();
    }
    // The four coordinates describe the fill before it is turned; Rotation, in degrees, is kept
    // beside them and does not alter them.
    TFill* AddFill(Coord X1, Coord Y1, Coord X2, Coord Y2, double Rotation = 0) {
        auto* F = new TFill;
        F->Layer = eTopLayer;
        F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2, F->Rotation = Rotation;
        Board->AddPrimitive(F);
        return F;
    }
    // A component of one pad at (X, Y), with its designator.
    TComp* AddComponent(Coord X, Coord Y, const char* Designator, Integer Union = 0) {
        // The pad is added before the component goes to the board, and Validate comes last, when
        // everything it can depend on is in place. Union 0 means no union: such a component does
        // not move with others.
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->X = X, C->Y = Y, C->UnionIndex = Union;
        auto* Pad = new TPad;
        Pad->X = X, Pad->Y = Y, Pad->Layer = eTopLayer;
        Pad->SetStackXSize(eTopLayer, 4 * Mil);
        Pad->SetStackYSize(eTopLayer, 4 * Mil);
        C->AddPrimitive(Pad);
        Board->AddPrimitive(C);
        C->Validate();
        return C;
    }
    // Returns the hit code of the editor for the object's kind, 0 being a miss.
    Byte Hit(TPrimitive& P, Coord X, Coord Y) { return EditorOf(P)->HitTest(P, X, Y, View); }
};

TEST_F(OtherEditorsTest, FillHandlesGiveTheirCodesTurnedWithTheFill) {
    TFill* F = AddFill(900000, 900000, 1100000, 1100000);
    TFill* Turned = AddFill(1300000, 900000, 1500000, 1100000, 90);
    // A code does not name one handle: 6 is given both by the rotation handle and by the top side.
    // The rotation handle lies two thirds of the way from the centre to the side, so for F at
    // 1000000 + 2/3 of 100000, or 1066666.
    struct TCase {
        const char* Name;
        TFill* Fill;
        Coord X, Y;
        Byte Expected;
    } Cases[] = {
        {"rotation handle", F, 1066666, 1000000, 6},
        {"left side", F, 900000, 1000000, 7},
        {"top side", F, 1000000, 1100000, 6},
        {"corner 1", F, 900000, 900000, 9},
        {"corner 2", F, 900000, 1100000, 8},
        {"corner 3", F, 1100000, 1100000, 9},
        {"body away from the handles", F, 950000, 950000, 2},
        {"outside", F, 1200000, 1000000, 0},
        // A quarter turn: the rotation handle points up and gives 7, the corners exchange.
        {"turned rotation handle", Turned, 1400000, 1066666, 7},
        {"turned corner", Turned, 1300000, 900000, 9},
        {"turned body", Turned, 1350000, 1050000, 2},
    };
    for (const TCase& C : Cases) EXPECT_EQ(Hit(*C.Fill, C.X, C.Y), C.Expected) << C.Name;
}

TEST_F(OtherEditorsTest, TheRotationHandleOfANarrowFillWinsOverItsSide) {
    // Three units wide: the rotation handle lies on the left side's middle handle.
    TFill* F = AddFill(900000, 900000, 903000, 1100000);
    // The centre is at 901500, which puts the rotation handle at 902500, only 2500 units from the
    // press. The left side alone would give 7, as in the table of the wider fill, so 6 shows that
    // the rotation handle was tried first.
    EXPECT_EQ(Hit(*F, 900000, 1000000), 6);
    // Grabbing there turns the fill instead of moving its side.
    Start(ScreenOf(900000, 1000000));
    View->SetLocation(900000, 1000000);
    MoveTo(ScreenOf(901500, 1100000));
    ClickAt(ScreenOf(901500, 1100000));
    EXPECT_TRUE(EditorOf(*F)->EditAtPoint(*F, 900000, 1000000, View));
    // The pointer ends straight above the centre at X 901500, which is a quarter turn. The
    // tolerance of one degree takes up the rounding to whole pixels.
    EXPECT_NEAR(F->Rotation, 90, 1);
    // Had the side been grabbed, the width would have changed.
    EXPECT_EQ(F->X2 - F->X1, 3000);
}

TEST_F(OtherEditorsTest, ConnectionsReachThreePixelsAndFollowTheirNet) {
    auto* C = new TConnection;
    C->X1 = 900000, C->Y1 = 1000000, C->X2 = 1100000, C->Y2 = 1000000;
    Board->AddPrimitive(C);
    // The reach is fixed in pixels, so it is converted to board units at the view's current scale.
    // Another 100 units are enough to miss.
    const Coord Three = View->DeviceToBoard(3);
    EXPECT_EQ(Hit(*C, 1000000, 1000000 + Three), 1);
    EXPECT_EQ(Hit(*C, 1000000, 1000000 + Three + 100), 0);
    TGraphicallyEditPrimitive& E = *EditorOf(*C);
    EXPECT_TRUE(E.IsEditableAt(*C, View)) << "without a net";
    // Being editable does not mean that there is something to drag: the edit at a point is
    // declined even for a connection that may be edited.
    EXPECT_FALSE(E.EditAtPoint(*C, 1000000, 1000000, View));
    TNet Net;
    C->Net = &Net;
    Net.SetVisible(false);
    EXPECT_FALSE(E.IsEditableAt(*C, View));
    // Net is a local and dies with the test, while the connection stays on the board, so the
    // pointer must be cleared first.
    C->Net = nullptr;
}

// The point tested lies right on the member track, and still the net answers 0 and moves nothing.
// Selecting and deselecting the net, by contrast, are passed on to the track.
TEST_F(OtherEditorsTest, ANetIsHitOnlyThroughItsMembersAndSelectsThemAll) {
    auto* Net = new TNet;
    Board->AddPrimitive(Net);
    auto* T = new TTrack;
    T->Layer = eTopLayer;
    T->X1 = 900000, T->Y1 = 1000000, T->X2 = 1100000, T->Y2 = 1000000, T->Width = 10000;
    Board->AddPrimitive(T);
    Net->AddPrimitive(T);
    TGraphicallyEditPrimitive& E = *EditorOf(*Net);
    EXPECT_EQ(E.HitTest(*Net, 1000000, 1000000, View), 0);
    EXPECT_FALSE(E.EditAtPoint(*Net, 1000000, 1000000, View));
    EXPECT_EQ(T->X1, 900000);
    E.Select(*Net, View);
    EXPECT_TRUE(T->GetSelected());
    E.Deselect(*Net, View);
    EXPECT_FALSE(T->GetSelected());
}

TEST_F(OtherEditorsTest, AMovedDesignatorStaysWhereItWasPutAndAHiddenOneIsNotEditable) {
    Board->Loaded = true;
    TComp* C = AddComponent(1000000, 1000000, "U1");
    C->SetNameAutoPosition(tapLeftAbove);
    TText& D = *C->Designator;
    ASSERT_TRUE(D.IsDesignator());
    TGraphicallyEditPrimitive& E = *EditorOf(D);
    EXPECT_TRUE(E.IsEditableAt(D, View));
    C->NameOn = false;
    EXPECT_FALSE(E.IsEditableAt(D, View)) << "a hidden designator";
    C->NameOn = true;

    // Copied before the move, because D is the live text and its position changes.
    const Coord X = D.X, Y = D.Y;
    Start(ScreenOf(X, Y));
    View->SetLocation(X, Y);
    MoveTo(ScreenOf(X + 50000, Y));
    ClickAt(ScreenOf(X + 50000, Y));
    EXPECT_TRUE(E.MoveInteractively(D, View));
    EXPECT_EQ(D.X, X + 50000);
    // The automatic position set above must be dropped by the move; otherwise the next placing of
    // the texts could take the designator back to the upper left.
    EXPECT_EQ(C->NameAutoPosition, 0);
}

TEST_F(OtherEditorsTest, AComponentIsHitInItsOwnUnturnedFrame) {
    TComp* C = AddComponent(1000000, 1000000, "U1");
    // Set after AddComponent has validated the component, so the box tested is this one and not
    // one worked out from the pad.
    C->UnrotatedRect = {980000, 990000, 1060000, 1010000};
    C->Rotation = 90;  // the box stands upright about the reference point
    // The point is turned back by 90 degrees about (1000000, 1000000) before the test. (1000000,
    // 1050000) becomes (1050000, 1000000), inside the box; (1050000, 1000000) becomes (1000000,
    // 950000), below its lower edge at 990000.
    EXPECT_EQ(Hit(*C, 1000000, 1050000), 2);
    EXPECT_EQ(Hit(*C, 1050000, 1000000), 0);
    // The 100-unit margin, and the box test's own tolerance of as much.
    EXPECT_EQ(Hit(*C, 1010000 + 200, 1000000), 2);
    // Turned back, this point is at Y 989700, which is 300 below the edge and so past the two
    // allowances of 100. The one before it, at 989800, is just within them.
    EXPECT_EQ(Hit(*C, 1010000 + 300, 1000000), 0);
}

TEST_F(OtherEditorsTest, AComponentMovesWithItsUnionInOneBracketPerMember) {
    TComp* A = AddComponent(1000000, 1000000, "U1", 3);
    TComp* B = AddComponent(1100000, 1000000, "U2", 3);
    TComp* Alone = AddComponent(900000, 900000, "U3");
    // Components move on the component grid.
    Board->ComponentGridSize = Board->ComponentGridSizeX = Board->ComponentGridSizeY = Mil;
    // Started after the components were added, so that only the move is counted.
    TEventCounter Counter;
    Start(ScreenOf(1000000, 1000000));
    View->SetLocation(1000000, 1000000);
    MoveTo(ScreenOf(1000000, 1050000));
    ClickAt(ScreenOf(1000000, 1050000));
    EXPECT_TRUE(EditorOf(*A)->MoveInteractively(*A, View));
    EXPECT_EQ(A->Y, 1050000);
    EXPECT_EQ(B->Y, 1050000);
    EXPECT_EQ(B->X, 1100000);
    EXPECT_EQ(Alone->Y, 900000);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 2, 0}));

    // Given up: both come back exactly, each with one modify-cancelled.
    Input.Steps.clear();
    Input.Next = 0;
    Counter.Begins = Counter.Ends = Counter.Cancels = 0;
    MoveTo(ScreenOf(1000000, 1200000));
    Press(VK_ESCAPE);
    // This time the move starts from B, and A has to come back as well: either member carries the
    // whole union.
    EXPECT_FALSE(EditorOf(*B)->MoveInteractively(*B, View));
    EXPECT_EQ(A->Y, 1050000);
    EXPECT_EQ(B->Y, 1050000);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 0, 2}));
}

TEST_F(OtherEditorsTest, APlacementAsksFirstAndReportsAFootprintNotInTheLibraries) {
    auto* Template = new TComp;
    // The template is given a board but never added to it, so the test still owns it and has to
    // detach and delete it at the end.
    Template->SetBoard(Board.get());
    Template->Pattern.SetText("NOSUCHFOOTPRINT");
    auto& E = static_cast<TGraphicallyEditComp&>(*EditorOf(*Template));
    int Asked = 0;
    // The first call answers no and the second yes, so one function serves both placements. It
    // refers to the local Asked and is therefore removed before the test returns.
    SetPlaceComponentQuestion([&](TBoard&, TComp&) { return ++Asked > 1; });
    E.AskFirst = true;
    EXPECT_EQ(E.PlaceInteractively(*Template, 0, View), PlaceResult::Cancelled) << "the question cancelled";
    // The flag is used up by a single placement, even a cancelled one, and has to be set again for
    // the next.
    EXPECT_FALSE(E.AskFirst);
    E.AskFirst = true;
    EXPECT_EQ(E.PlaceInteractively(*Template, 0, View), PlaceResult::StepFailed);
    bool Reported = false;
    for (const TTranscriptEntry& T : MessageTranscript())
        Reported |= T.Text.find("Component Not Found In Library") != std::string::npos;
    EXPECT_TRUE(Reported);
    SetPlaceComponentQuestion({});
    Template->SetBoard(nullptr);
    delete Template;
}

// Tab in the middle of an edit opens the property dialog on the primitive marked as a
// template; the mark is put back afterwards.
class TTabbedTrack : public TTrack {
public:
    // Takes the place of the dialog: it notes whether the mark is on during the call and returns 0
    // without changing the track.
    Integer EditProperties(IPCBGraphicalViewInterface*) override {
        MarkedInDialog = !GetNotTemplate();
        return 0;
    }
    // Starts as false, so true proves both that the dialog was opened and that the mark was on at
    // that time.
    bool MarkedInDialog = false;
};

TEST_F(OtherEditorsTest, TabOpensTheDialogOnTheTemplateMarkedPrimitive) {
    auto* T = new TTabbedTrack;
    T->Layer = eTopLayer;
    T->X1 = 950000, T->Y1 = 1000000, T->X2 = 1050000, T->Y2 = 1000000, T->Width = 10000;
    Board->AddPrimitive(T);
    Start(ScreenOf(1000000, 1000000));
    View->SetLocation(1000000, 1000000);
    Press(VK_TAB);
    // Closing the dialog returns to the edit, which goes on until the Esc ends it. That is why
    // Execute gives false.
    Press(VK_ESCAPE);
    TGraphicallyEditLocation Process(Board.get(), View, T);
    EXPECT_FALSE(Process.Execute());
    EXPECT_TRUE(T->MarkedInDialog);
    EXPECT_TRUE(T->GetNotTemplate());
}

// The second point starts at 1100000 and is pulled past the first at 1000000, which swaps the two.
// The further move to (900000, 1050000) checks that the drag still follows the same point under
// its new index.
TEST_F(OtherEditorsTest, ADimensionEndDraggedPastTheOtherStaysUnderTheCursor) {
    auto* D = new TOriginalDimension;
    D->Layer = eTopLayer;
    D->X = 1000000, D->Y = 1000000, D->SecondX = 1100000, D->SecondY = 1000000;
    Board->AddPrimitive(D);
    D->Validate();
    Start(ScreenOf(1100000, 1000000));
    MoveTo(ScreenOf(950000, 1000000));
    MoveTo(ScreenOf(900000, 1050000));
    ClickAt(ScreenOf(900000, 1050000));
    EXPECT_TRUE(EditDimensionEnd(*D, 1, View));
    // The points were put in order; the one dragged is now the start point.
    EXPECT_EQ((std::array<Coord, 4>{D->X, D->Y, D->SecondX, D->SecondY}),
              (std::array<Coord, 4>{900000, 1050000, 1000000, 1000000}));

    // Given up: the dimension comes back exactly.
    Input.Steps.clear();
    Input.Next = 0;
    MoveTo(ScreenOf(1200000, 1200000));
    Press(VK_ESCAPE);
    // Index 0 now means the point dragged before. The Esc must restore both points, including
    // their order, although the pointer had gone past the other one to 1200000.
    EXPECT_FALSE(EditDimensionEnd(*D, 0, View));
    EXPECT_EQ((std::array<Coord, 4>{D->X, D->Y, D->SecondX, D->SecondY}),
              (std::array<Coord, 4>{900000, 1050000, 1000000, 1000000}));
}

}  // namespace
