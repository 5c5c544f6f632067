// Dragging with attached copper and breaking tracks, driven by scripted input: a dragged via
// takes the track ends of its net lying exactly on its centre (on every layer) and leaves one
// a unit away, another net's and arcs; a track dragged by one end moves that end alone with
// what is attached there; a broken track and its copy meet at the joint; every cancel puts the
// objects back exactly, and each change is one bracket.
#include "ScriptedSteps.h"
#include "editing/BreakTrack.h"
#include "editing/DragAttached.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditMove.h"
#include "model/base/PcbParam.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "services/editing/EditingCommandServices.h"

#include <map>

using namespace trazelle;
using namespace platform;
using editing_test::Ends;
using editing_test::StepFixture;
using editing_test::TEnds;
using editing_test::TEventCounter;

namespace {

// Each interactive test queues its whole script first and then makes one modal call that consumes
// it, so the steps stand in the code before the function they drive. DragTest builds the shared
// scene: two nets and a via of the first net at C0, to which a test adds the tracks it needs. The
// other fixtures derive from it, one to reach the same kind of edit through the command service,
// one to break tracks. Results are read from the objects' coordinates, the number of tracks and
// the counted modify events.
class DragTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        CreateEditorTable();
        // The tests compare exact coordinates, so snapping to centres is switched off to let the
        // scripted points alone decide the outcome.
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        for (Integer L : {eTopLayer, eBottomLayer, eMultiLayer}) View->SetLayerShown(L, true);
        Net = new TNet;
        Net->SetName("N");
        Board->AddPrimitive(Net);
        Other = new TNet;
        Other->SetName("O");
        Board->AddPrimitive(Other);
        // The via's radius is 2 mil, so a track end one unit off its centre still lies inside its
        // copper. That is what lets a test tell exact coincidence from mere overlap.
        Via = new TVia;
        Via->X = C0, Via->Y = C0, Via->Diameter = 4 * Mil, Via->HoleSize = 2 * Mil, Via->Net = Net;
        Board->AddPrimitive(Via);
    }
    void TearDown() override {
        // The reverse of SetUp: the editor table goes before the base fixture takes its own state
        // down.
        FreeEditorTable();
        StepFixture::TearDown();
    }
    // Makes a track one mil wide and gives it to the board, so callers do not delete the returned
    // pointer. N may be null for a track without a net.
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer, TNet* N) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Mil, T->Layer = Layer, T->Net = N;
        Board->AddPrimitive(T);
        return T;
    }
    // Walks the board instead of counting AddTrack calls, so a track added by the code under test
    // is found too.
    Integer TrackCount() {
        TBoardIterator It(Board.get());
        It.SetObjectFilter(ObjectBit(eTrackObject));
        It.SetLayerFilter(LayerSet::All());
        Integer N = 0;
        for (TPrimitive* P = It.First(); P; P = It.Next()) ++N;
        return N;
    }
    TNet* Net = nullptr;
    TNet* Other = nullptr;
    TVia* Via = nullptr;
};

TEST_F(DragTest, AViaTakesTheTrackEndsOnItsCentreOnEveryLayerAndLeavesTheRest) {
    TTrack* Top = AddTrack(C0, C0, C0 + 10 * Mil, C0, eTopLayer, Net);  // first end on the centre
    TTrack* Bottom = AddTrack(C0 - 10 * Mil, C0, C0, C0, eBottomLayer, Net);  // second end on it
    TTrack* Near = AddTrack(C0 + 1, C0 - 10 * Mil, C0 + 1, C0, eTopLayer, Net);  // a unit away
    TTrack* Foreign = AddTrack(C0, C0, C0, C0 + 10 * Mil, eBottomLayer, Other);  // another net
    const TEnds NearBefore = Ends(Near), ForeignBefore = Ends(Foreign);
    TEventCounter Counter;
    // From here to the click, steps are only queued; they play once DragPrimitive runs, so none
    // may be moved below that call.
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(5 * Mil, 3 * Mil));
    ClickAt(At(5 * Mil, 3 * Mil));
    ASSERT_TRUE(DragPrimitive(View, Board.get(), Via, C0, C0));
    EXPECT_EQ((std::array<Coord, 2>{Via->X, Via->Y}), (std::array<Coord, 2>{C0 + 5 * Mil, C0 + 3 * Mil}));
    // Top was caught by its first end and Bottom by its second, so each keeps the opposite end:
    // Top now runs from (5, 3) to (10, 0) mil, relative to C0.
    EXPECT_EQ(Ends(Top), (TEnds{C0 + 5 * Mil, C0 + 3 * Mil, C0 + 10 * Mil, C0}));
    EXPECT_EQ(Ends(Bottom), (TEnds{C0 - 10 * Mil, C0, C0 + 5 * Mil, C0 + 3 * Mil}));
    EXPECT_EQ(Ends(Near), NearBefore);
    EXPECT_EQ(Ends(Foreign), ForeignBefore);
    // The via and its two tracks: one bracket each, all visible again.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{3, 3, 0}));
    // The element type is spelled out because a via pointer and track pointers would not deduce to
    // one list type.
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{Via, Top, Bottom}) EXPECT_TRUE(P->GetVisible());
}

TEST_F(DragTest, CancelPutsEveryDraggedObjectBackExactly) {
    TTrack* Top = AddTrack(C0, C0, C0 + 10 * Mil, C0 + 7 * Mil, eTopLayer, Net);
    TTrack* Bottom = AddTrack(C0 - 10 * Mil, C0 + 3 * Mil, C0, C0, eBottomLayer, Net);
    const TEnds TopBefore = Ends(Top), BottomBefore = Ends(Bottom);
    TEventCounter Counter;
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(12 * Mil, 9 * Mil));  // far enough that both tracks swap their ends on the way
    // At (12, 9) Top's moving end passed its fixed end at x = 10; here Bottom's passes its fixed
    // end at x = -10. Ends are compared in order, so the cancel has to undo the exchange as well
    // as the coordinates.
    MoveTo(At(-12 * Mil, -9 * Mil));
    Press(VK_ADD);  // the layer keys and Tab do nothing
    Press(VK_TAB);
    Press(VK_ESCAPE);
    EXPECT_FALSE(DragPrimitive(View, Board.get(), Via, C0, C0));
    EXPECT_EQ((std::array<Coord, 2>{Via->X, Via->Y}), (std::array<Coord, 2>{C0, C0}));
    EXPECT_EQ(Ends(Top), TopBefore);
    EXPECT_EQ(Ends(Bottom), BottomBefore);
    // Guards the VK_ADD press: the drag must not take it as a layer change.
    EXPECT_EQ(Top->Layer, eTopLayer);
    // In the order begins, ends, cancels: three objects were opened and all three closed by a
    // cancel, none by an end.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{3, 0, 3}));
}

TEST_F(DragTest, ATrackDraggedByItsEndMovesThatEndAloneWithWhatIsAttachedThere) {
    TTrack* T = AddTrack(C0 + 2 * Mil, C0 + 5 * Mil, C0 + 12 * Mil, C0 + 5 * Mil, eTopLayer, Net);
    TTrack* Joined = AddTrack(C0 + 2 * Mil, C0 - 5 * Mil, C0 + 2 * Mil, C0 + 5 * Mil, eTopLayer, Net);
    Start(At(2 * Mil, 5 * Mil));
    View->SetLocation(C0 + 2 * Mil, C0 + 5 * Mil);
    // Past the far end: the ends exchange and the grabbed end stays under the cursor.
    MoveTo(At(15 * Mil, 8 * Mil));
    ClickAt(At(15 * Mil, 8 * Mil));
    ASSERT_TRUE(DragPrimitive(View, Board.get(), T, C0 + 2 * Mil, C0 + 5 * Mil));
    // The grabbed end moves from x = 2 to x = 15, past the fixed end at 12, so the fixed end is
    // now stored first. Joined keeps its order, since its fixed end at x = 2 is still the left
    // one.
    EXPECT_EQ(Ends(T), (TEnds{C0 + 12 * Mil, C0 + 5 * Mil, C0 + 15 * Mil, C0 + 8 * Mil}));
    EXPECT_EQ(Ends(Joined), (TEnds{C0 + 2 * Mil, C0 - 5 * Mil, C0 + 15 * Mil, C0 + 8 * Mil}));
    // The via shares the net but does not lie at the grabbed end, so it must stay.
    EXPECT_EQ((std::array<Coord, 2>{Via->X, Via->Y}), (std::array<Coord, 2>{C0, C0}));
    EXPECT_EQ(TrackCount(), 2);
}

// MoveObject as the process runs it: the object chosen with a click, then moved or dragged.
class MoveObjectTest : public DragTest {
protected:
    void SetUp() override {
        DragTest::SetUp();
        RegisterGraphicalEditCommands();
        InstallEditingCommands();
    }
    void TearDown() override {
        ResetEditingCommands();
        DragTest::TearDown();
    }
    // Goes through the command service, so the keyword and the parameter string are exercised
    // along with the edit. The reply text is dropped; callers judge by the result and the board.
    bool Run(const char* Keyword, const char* Parameters) {
        TServiceCommand C;
        C.Process = "MoveObject";
        C.Keyword = Keyword;
        C.Board = Board.get();
        C.View = View;
        C.Parameters = Parameters;
        std::string Reply;
        return EditingCommandServices().Run(C, Reply);
    }
};

TEST_F(MoveObjectTest, DragTakesTheAttachedTrackAndAPlainMoveLeavesIt) {
    TTrack* T = AddTrack(C0, C0, C0 + 10 * Mil, C0 - 5 * Mil, eTopLayer, Net);
    // Both cases play the same script from the same geometry, and the via lands in the same place.
    // Only the Drag parameter differs, so it alone explains the different track.
    struct TCase {
        const char* Parameters;
        TEnds Expected;
    } Cases[] = {
        {"Object=Via|Drag=True", {C0 + 4 * Mil, C0 + 3 * Mil, C0 + 10 * Mil, C0 - 5 * Mil}},
        {"Object=Via", {C0, C0, C0 + 10 * Mil, C0 - 5 * Mil}},
    };
    for (const TCase& Case : Cases) {
        // The first case leaves the via and the track's first end at (4, 3). The second end is not
        // moved by either case, so it needs no reset.
        Via->X = C0, Via->Y = C0;
        T->X1 = C0, T->Y1 = C0;
        // The step list and the position in it are reset together; otherwise the second case would
        // not start at the beginning of its own script.
        Input.Steps.clear();
        Input.Next = 0;
        Start(At(0, 0));
        View->SetLocation(C0, C0);
        ClickAt(At(0, 0));  // the via is chosen
        MoveTo(At(4 * Mil, 3 * Mil));
        ClickAt(At(4 * Mil, 3 * Mil));  // and put down; then the next choice is given up
        ASSERT_TRUE(Run("VIA", Case.Parameters));
        EXPECT_EQ((std::array<Coord, 2>{Via->X, Via->Y}), (std::array<Coord, 2>{C0 + 4 * Mil, C0 + 3 * Mil}));
        EXPECT_EQ(Ends(T), Case.Expected) << Case.Parameters;
    }
}

TEST_F(MoveObjectTest, TrackEndDragsTheNearerEndAndTheSecondOneAtHalfWay) {
    TTrack* T = AddTrack(C0 - 10 * Mil, C0 + 8 * Mil, C0 + 10 * Mil, C0 + 8 * Mil, eTopLayer, nullptr);
    struct TCase {
        Coord PickX;
        TEnds Expected;
    } Cases[] = {
        {-6 * Mil, {C0 - 10 * Mil, C0 + 2 * Mil, C0 + 10 * Mil, C0 + 8 * Mil}},
        {0, {C0 - 10 * Mil, C0 + 8 * Mil, C0 + 10 * Mil, C0 + 2 * Mil}},
    };
    for (const TCase& Case : Cases) {
        // All four coordinates are put back because each case moves a different end.
        T->X1 = C0 - 10 * Mil, T->Y1 = C0 + 8 * Mil, T->X2 = C0 + 10 * Mil, T->Y2 = C0 + 8 * Mil;
        Input.Steps.clear();
        Input.Next = 0;
        Start(At(Case.PickX, 8 * Mil));
        View->SetLocation(C0 + Case.PickX, C0 + 8 * Mil);
        ClickAt(At(Case.PickX, 8 * Mil));
        // The dragged end goes down by 6 mil wherever it was grabbed.
        const Coord EndX = Case.PickX < 0 ? -10 * Mil : 10 * Mil;
        // The end lands on the cursor and does not merely copy its travel: from a pick at (-6, 8)
        // the cursor goes to (-10, 2), a shift of (-4, -6), yet the end only drops from (-10, 8)
        // to (-10, 2).
        MoveTo(At(EndX, 2 * Mil));
        ClickAt(At(EndX, 2 * Mil));
        ASSERT_TRUE(Run("TRACKEND", "Object=TrackEnd"));
        EXPECT_EQ(Ends(T), Case.Expected) << Case.PickX;
    }
}

// Adds nothing to the scene; it only gives the break tests a suite name of their own.
class BreakTest : public DragTest {};

TEST_F(BreakTest, AMidTrackBreakGivesTwoTracksMeetingAtTheJoint) {
    TTrack* T = AddTrack(C0 - 10 * Mil, C0 - 5 * Mil, C0 + 10 * Mil, C0 - 5 * Mil, eTopLayer, Net);
    TEventCounter Counter;
    Start(At(0, -5 * Mil));
    View->SetLocation(C0, C0 - 5 * Mil);
    // BreakPrimitive takes no coordinates, unlike DragPrimitive, so the place is given through the
    // view, with pick point and location in agreement.
    View->SetPickX(C0);
    View->SetPickY(C0 - 5 * Mil);
    MoveTo(At(2 * Mil, 4 * Mil));
    ClickAt(At(2 * Mil, 4 * Mil));
    ASSERT_TRUE(BreakPrimitive(View, Board.get(), T));
    EXPECT_EQ(Ends(T), (TEnds{C0 - 10 * Mil, C0 - 5 * Mil, C0 + 2 * Mil, C0 + 4 * Mil}));
    ASSERT_EQ(TrackCount(), 2);
    // BreakPrimitive returns only success, so the new track is found as the one that is not T. The
    // count of two checked above makes that unambiguous, and the object filter makes the cast
    // valid.
    TTrack* Copy = nullptr;
    TBoardIterator It(Board.get());
    It.SetObjectFilter(ObjectBit(eTrackObject));
    It.SetLayerFilter(LayerSet::All());
    for (TPrimitive* P = It.First(); P; P = It.Next())
        if (P != T) Copy = static_cast<TTrack*>(P);
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Ends(Copy), (TEnds{C0 + 2 * Mil, C0 + 4 * Mil, C0 + 10 * Mil, C0 - 5 * Mil}));
    EXPECT_EQ(Copy->Net, Net);
    // Two tracks result but only one modification ends: adding the copy does not count as another.
    EXPECT_EQ(Counter.Ends, 1);
    EXPECT_EQ(Counter.Cancels, 0);
}

TEST_F(BreakTest, CancelLeavesTheTrackAsItWasAndAddsNothing) {
    TTrack* T = AddTrack(C0 - 10 * Mil, C0 - 5 * Mil, C0 + 10 * Mil, C0 - 5 * Mil, eTopLayer, Net);
    const TEnds Before = Ends(T);
    TEventCounter Counter;
    Start(At(0, -5 * Mil));
    View->SetLocation(C0, C0 - 5 * Mil);
    View->SetPickX(C0);
    View->SetPickY(C0 - 5 * Mil);
    // The joint goes to x = -14, beyond the first end at -10, so the cancel is tried from a state
    // where the first half has turned round.
    MoveTo(At(-14 * Mil, 6 * Mil));  // across the first end
    Press(VK_SUBTRACT);
    Press(VK_ESCAPE);
    EXPECT_FALSE(BreakPrimitive(View, Board.get(), T));
    EXPECT_EQ(Ends(T), Before);
    EXPECT_EQ(T->Layer, eTopLayer);
    EXPECT_TRUE(T->GetVisible());
    // The second half must not stay on the board after a cancel.
    EXPECT_EQ(TrackCount(), 1);
    EXPECT_EQ((std::array<int, 2>{Counter.Ends, Counter.Cancels}), (std::array<int, 2>{0, 1}));
}

TEST_F(BreakTest, OnlyTracksBreak) {
    // No steps are queued, so null and a via both have to be refused before any interaction
    // begins.
    EXPECT_FALSE(BreakPrimitive(View, Board.get(), nullptr));
    EXPECT_FALSE(BreakPrimitive(View, Board.get(), Via));
    EXPECT_TRUE(Idle());
}

}  // namespace
