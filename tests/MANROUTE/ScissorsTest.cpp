// The scissors: the question, the scope terms they read, polygons and rooms cut along a path
// drawn with scripted input, the answer No, a path that does not cross, the brackets closed on
// an error, and a polygon and the board outline from selected tracks.
#include "MANROUTE/Scissors.h"

#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "query/QueryRuns.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "tests/editing/ScriptedSteps.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using namespace trazelle;

TEST(ScissorsQuestion, CountsTakeThePluralUnlessTheyEndInOne) {
    struct TCase {
        TCutKind Kind;
        Integer N, M;
        const char* Text;
    };
    // The last digit decides, except after a 1 in the tens: 21 and 101 take the singular, 11 and
    // 111 the plural. A count of zero on either side gives an empty text, so there is nothing to
    // ask.
    const TCase Cases[] = {
        {TCutKind::Polygons, 1, 2, "Split 1 polygon into 2 polygons?"},
        {TCutKind::Rooms, 2, 5, "Split 2 rooms into 5 rooms?"},
        {TCutKind::Polygons, 1, 21, "Split 1 polygon into 21 polygon?"},
        {TCutKind::Polygons, 11, 12, "Split 11 polygons into 12 polygons?"},
        {TCutKind::Rooms, 101, 111, "Split 101 room into 111 rooms?"},
        {TCutKind::Polygons, 0, 2, ""},
        {TCutKind::Polygons, 1, 0, ""},
    };
    for (const TCase& C : Cases) EXPECT_EQ(TScissors::SplitQuestion(C.Kind, C.N, C.M), C.Text);
}

TEST(ScissorsScope, InComponentClassTermsAreReadInOrderUntilOneDoesNotFit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(InComponentClassNames("InComponentClass('Power')"), V{"Power"});
    // A blank before the bracket is allowed. Quotes are taken off only where they are the
    // outermost characters, so blanks inside the brackets keep both the blanks and the quotes in
    // the name.
    EXPECT_EQ(InComponentClassNames("InComponentClass ( 'A' ) Or InComponentClass('B')"), (V{" 'A' ", "B"}));
    // Reading stops at the term without brackets and keeps the names found before it. A bracket
    // left open, as in the last case, gives no name.
    EXPECT_EQ(InComponentClassNames("InComponentClass('A') Or InComponentClass 'B'"), V{"A"});
    EXPECT_EQ(InComponentClassNames("InNet('GND')"), V{});
    EXPECT_EQ(InComponentClassNames("InComponentClass('Open"), V{});
}

// An events robot that counts the operation and batch brackets.
class TBracketCounter : public TRobot {
public:
    TBracketCounter() : TRobot(1, "Brackets") {}
    void OnBeginOperation(const TPCBEvent&) override {
        ++Operations;
        ++Seen;
    }
    void OnEndOperation(const TPCBEvent&) override { --Operations; }
    void OnBeginBatch(const TPCBEvent&) override { ++Batches; }
    void OnEndBatchProcess(const TPCBEvent&) override { --Batches; }
    // Both counts rise when a bracket opens and fall when it closes, so zero after a command means
    // they are balanced.
    int Operations = 0, Batches = 0;
    // Never falls, which tells an operation that was opened and closed from one that never began.
    int Seen = 0;
};

// Runs the scissors commands on scripted clicks and message answers. A test builds its areas,
// scripts the path and the answer, and only then calls the command, which takes its input from
// what was scripted.
class Scissors : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        // A mil a pixel: the view shows 400 by 300 mil about the centre.
        Frame->View().SetView(0.0001, CenteredWindow(C0, C0, 400, 300, 0.0001));
        Folder = platform::CreateTempFolder("trazelle-scissors");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        InitQueryRuns();
        InstallRuleUnit();
        InstallRuleChecks();
        Net = Board->AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("GND");
        View->SetCurrentLayer(eTopLayer);
        // The script and the transcript are kept outside the fixture, so leftovers from an earlier
        // test are cleared before the questions of this one are counted.
        platform::ClearMessageScript();
        platform::ClearMessageTranscript();
        // Made last, so that the brackets of the set-up are not counted.
        Counter = std::make_unique<TBracketCounter>();
    }
    void TearDown() override {
        // The counter receives board events, so it goes before the base fixture is torn down.
        Counter.reset();
        platform::ClearMessageScript();
        ResetRuleChecks();
        FreeQueryRuns();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        StepFixture::TearDown();
    }
    // Corners are given relative to C0. The fifth segment repeats the first corner to close the
    // outline, but Count stays 4 because the closing point is not counted.
    static TPolyOutline Rectangle(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        TPolyOutline O;
        const Coord Xs[] = {X1, X2, X2, X1, X1}, Ys[] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) O.Segments[I].Vx = C0 + Xs[I], O.Segments[I].Vy = C0 + Ys[I];
        O.Count = 4;
        return O;
    }
    // A polygon of 200 by 100 mil about the centre, on the top layer and on the test's net. The
    // board owns it.
    TPoly* Polygon() {
        auto P = std::make_unique<TPoly>();
        P->Layer = eTopLayer;
        P->Net = Net;
        const TPolyOutline O = Rectangle(-100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil);
        P->SetSegments(O.Segments, O.Count);
        return Board->AddNewPrimitive(std::move(P));
    }
    // Collects the top layer only. The cast relies on this list holding nothing but polygons.
    std::vector<TPoly*> Polygons() const {
        std::vector<TPoly*> Found;
        for (TPrimitive* P = Board->Polygons[eTopLayer]; P; P = P->Next) Found.push_back(static_cast<TPoly*>(P));
        return Found;
    }
    int TrackCount() const {
        int N = 0;
        // Tracks that belong to a polygon's pour are left out, so what is counted is loose copper
        // such as a drawn path that was not removed.
        Board->ForEachTrack([&](TPrimitive* P) { N += P->Polygon ? 0 : 1; });
        return N;
    }
    // The path: a start click, a click at the end of one straight line, then Esc for the route
    // and for the start pick.
    void DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        Start(At(X1, Y1));
        ClickAt(At(X1, Y1));
        MoveTo(At(X2, Y2));
        ClickAt(At(X2, Y2));
        Press(platform::VK_ESCAPE);
        Press(platform::VK_ESCAPE);
    }
    Coord BoxX1(const TPoly& P) const {
        Coord X1, Y1, X2, Y2;
        P.GetOutlineRectangle(X1, Y1, X2, Y2);
        return X1;
    }

    std::string Folder;
    TNet* Net = nullptr;
    std::unique_ptr<TBracketCounter> Counter;
};

TEST_F(Scissors, APolygonCutAcrossBecomesTwoPolygonsOfItsNet) {
    TPoly* Area = Polygon();
    // The line runs from -80 to 80 mil while the polygon reaches from -50 to 50, so it crosses
    // both long edges and divides the area.
    DrawLine(0, -80 * Mil, 0, 80 * Mil);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
    CutPolygonsAlongPath(Board.get(), View);
    EXPECT_TRUE(Idle());
    ASSERT_EQ(platform::MessageTranscript().size(), 1u);
    EXPECT_EQ(platform::MessageTranscript()[0].Text, "Split 1 polygon into 2 polygons?");
    const std::vector<TPoly*> Pieces = Polygons();
    ASSERT_EQ(Pieces.size(), 2u);
    for (TPoly* P : Pieces) EXPECT_EQ(P->Net, Net);
    // The original keeps the larger (here the first by its left edge) piece; the pieces lie
    // apart by the path's width and the pour track width.
    EXPECT_EQ(BoxX1(*Area), C0 - 100 * Mil);
    // The order of the list is not relied on: the other piece is whichever is not the original.
    const TPoly* Other = Pieces[0] == Area ? Pieces[1] : Pieces[0];
    Coord X1, Y1, X2, Y2, AX1, AY1, AX2, AY2;
    Other->GetOutlineRectangle(X1, Y1, X2, Y2);
    Area->GetOutlineRectangle(AX1, AY1, AX2, AY2);
    // The original is the left piece, so the gap is measured from its right edge to the left edge
    // of the other.
    EXPECT_EQ(X1 - AX2, 10 * Mil + Area->TrackWidth);
    // The drawn path never stays, and the brackets are closed.
    EXPECT_EQ(TrackCount(), 0);
    EXPECT_EQ(Counter->Operations, 0);
    EXPECT_EQ(Counter->Batches, 0);
}

TEST_F(Scissors, ACutOnAHiddenLayerShowsTheLayerFirst) {
    Polygon();
    // The polygon is hidden before the command starts. Afterwards the layer is expected to stay
    // shown, with the cut carried out.
    View->SetLayerShown(eTopLayer, false);
    DrawLine(0, -80 * Mil, 0, 80 * Mil);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
    CutPolygonsAlongPath(Board.get(), View);
    EXPECT_TRUE(View->GetLayerShown(eTopLayer));
    EXPECT_EQ(Polygons().size(), 2u);
}

TEST_F(Scissors, NoKeepsTheAreasAndAPathEndingInsideSelectsNothing) {
    Polygon();
    DrawLine(0, -80 * Mil, 0, 80 * Mil);
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
    CutPolygonsAlongPath(Board.get(), View);
    EXPECT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(TrackCount(), 0);

    // The question of the first cut is cleared away, so an empty transcript below proves that the
    // second path raised none.
    platform::ClearMessageTranscript();
    // This path enters through the lower edge at -50 mil and stops at the centre. It does not
    // divide the polygon, so no answer is scripted for it.
    DrawLine(0, -80 * Mil, 0, 0);
    CutPolygonsAlongPath(Board.get(), View);
    EXPECT_TRUE(platform::MessageTranscript().empty());
    EXPECT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(TrackCount(), 0);
}

TEST_F(Scissors, AnErrorDuringTheCutClosesTheBracketsAndRemovesThePath) {
    Polygon();
    DrawLine(0, -80 * Mil, 0, 80 * Mil);
    View->SetCurrentLayer(eTopLayer);
    // The scissors are built directly to pass in a maker of the processed cluster that throws,
    // which breaks off the run after the path is drawn. The error must still reach the caller.
    TScissors Cut(Board.get(), TCutKind::Polygons, View,
                  []() -> std::unique_ptr<TProcessedCluster> { throw std::runtime_error("no room"); });
    EXPECT_THROW(Cut.Run(), std::runtime_error);
    // One operation was begun, so the zero counts that follow mean that the brackets were closed
    // and not that they were never opened.
    EXPECT_EQ(Counter->Seen, 1);
    EXPECT_EQ(Counter->Operations, 0);
    EXPECT_EQ(Counter->Batches, 0);
    EXPECT_EQ(TrackCount(), 0);
    EXPECT_EQ(Polygons().size(), 1u);
}

TEST_F(Scissors, RoomsAreCutAlongTheCentreLine) {
    auto R = std::make_unique<TConfinementConstraint>();
    R->SetName("RoomA");
    const TPolyOutline O = Rectangle(-100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil);
    R->SetOutline(O.Segments, O.Count);
    R->SetRoomLayer(eTopLayer);
    TConfinementConstraint* Room = Board->AddNewPrimitive(std::move(R));
    // The cut at 20 mil leaves 120 mil of width on the left and 80 on the right, so the left piece
    // is the larger one.
    DrawLine(20 * Mil, -80 * Mil, 20 * Mil, 80 * Mil);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
    CutRoomsAlongPath(Board.get(), View);
    ASSERT_EQ(platform::MessageTranscript().size(), 1u);
    EXPECT_EQ(platform::MessageTranscript()[0].Text, "Split 1 room into 2 rooms?");
    TContainer* Rooms = Board->GetRuleList(22);
    // This is an ASSERT because the two items are read by index below.
    ASSERT_EQ(Rooms->Count(), 2);
    // The larger piece stays with the room; the pieces share the cut's centre line.
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, C0 - 100 * Mil);
    EXPECT_EQ(X2, C0 + 20 * Mil);
    auto* Other =
        static_cast<TConfinementConstraint*>(Rooms->GetItem(0) == Room ? Rooms->GetItem(1) : Rooms->GetItem(0));
    Other->GetBoundingRect(X1, Y1, X2, Y2);
    // Unlike polygon pieces, the rooms keep no gap: the first ends and the second begins at 20
    // mil, whatever the width of the path.
    EXPECT_EQ(X1, C0 + 20 * Mil);
    // A plain cut copies the room with its scope.
    EXPECT_EQ(Other->GetScope1Expression(), Room->GetScope1Expression());
    EXPECT_EQ(TrackCount(), 0);
}

TEST_F(Scissors, SmartCutKeepsTheComponentsOfTheLargestPieceAndClassesTheOthers) {
    // Makes a component with a single pad at the given distance from the centre. The pad joins the
    // component before the component joins the board, which then owns both.
    auto Component = [&](const char* Name, Coord X) {
        auto* C = new TComp;
        C->Designator->SetText(Name);
        auto* P = new TPad;
        P->X = C0 + X, P->Y = C0;
        P->Layer = eMultiLayer;
        C->AddPrimitive(P);
        Board->AddPrimitive(C);
        // The texts beside the pad, so that the component's box is centred near it.
        C->ApplyTextAutoPositions();
        return C;
    };
    // With the cut at 20 mil, U1 at -50 lies in the larger left piece and U2 at 60 in the right
    // one.
    TComp* Stays = Component("U1", -50 * Mil);
    TComp* Moves = Component("U2", 60 * Mil);
    auto Class = std::make_unique<TObjectClass>(ckComponentClass);
    Class->SetName("Power");
    Class->AddMember(Stays);
    Class->AddMember(Moves);
    TObjectClass* Power = Board->AddNewPrimitive(std::move(Class));
    auto R = std::make_unique<TConfinementConstraint>();
    R->SetName("RoomA");
    // The scope ties the room to the class. Through this term the smart cut finds the class whose
    // members are to be divided.
    R->SetScope1Expression("InComponentClass('Power')");
    const TPolyOutline O = Rectangle(-100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil);
    R->SetOutline(O.Segments, O.Count);
    R->SetRoomLayer(eTopLayer);
    R->SetRuleEnabled(true);
    TConfinementConstraint* Room = Board->AddNewPrimitive(std::move(R));
    DrawLine(20 * Mil, -80 * Mil, 20 * Mil, 80 * Mil);
    platform::ScriptMessageAnswer(platform::IDYES, "Confirm");
    SmartCutRooms(Board.get(), View);
    TContainer* Rooms = Board->GetRuleList(22);
    ASSERT_EQ(Rooms->Count(), 2);
    auto* Other =
        static_cast<TConfinementConstraint*>(Rooms->GetItem(0) == Room ? Rooms->GetItem(1) : Rooms->GetItem(0));
    // The room keeps U1; U2 leaves its class for a class of its own, which the new room names.
    EXPECT_TRUE(Power->IsMember("U1"));
    EXPECT_FALSE(Power->IsMember("U2"));
    // The new class gets its name from the command, so the test reads it back from the scope of
    // the new room and looks the class up by it.
    const std::vector<std::string> Named = InComponentClassNames(Other->GetScope1Expression());
    ASSERT_EQ(Named.size(), 1u);
    auto* Made = dynamic_cast<TObjectClass*>(Board->FindClassByName(Named[0]));
    ASSERT_NE(Made, nullptr);
    EXPECT_TRUE(Made->IsMember("U2"));
    // Together with U2 being a member, a size of one shows that U1 was not copied into the new
    // class.
    EXPECT_EQ(Made->GetMembers().size(), 1u);
}

TEST_F(Scissors, APolygonAndTheBoardOutlineFromSelectedTracks) {
    const Coord Xs[] = {-100, 100, 100, -100}, Ys[] = {-50, -50, 50, 50};
    for (int I = 0; I < 4; ++I) {
        auto T = std::make_unique<TTrack>();
        T->X1 = C0 + Xs[I] * Mil, T->Y1 = C0 + Ys[I] * Mil;
        T->X2 = C0 + Xs[(I + 1) % 4] * Mil, T->Y2 = C0 + Ys[(I + 1) % 4] * Mil;
        T->Layer = eTopLayer;
        TTrack* Added = Board->AddNewPrimitive(std::move(T));
        Added->SetSelected(true);
    }
    PolygonFromSelectedPrimitives(Board.get(), View);
    const std::vector<TPoly*> Made = Polygons();
    ASSERT_EQ(Made.size(), 1u);
    EXPECT_EQ(Made[0]->HatchStyle, hsNone);
    EXPECT_EQ(Made[0]->Net, nullptr);
    Coord X1, Y1, X2, Y2;
    Made[0]->GetOutlineRectangle(X1, Y1, X2, Y2);
    // The outline lies 5 mil outside the centre lines of the tracks, so 100 becomes 105 here and
    // 50 becomes 55 for the board below. A tolerance of one mil is allowed.
    EXPECT_NEAR(X1, C0 - 105 * Mil, Mil);
    EXPECT_NEAR(X2, C0 + 105 * Mil, Mil);

    // Works on the same selected tracks, so making the polygon must have left the selection in
    // place.
    BoardOutlineFromSelectedPrimitives(Board.get());
    ASSERT_TRUE(Board->BoardOutline);
    Board->BoardOutline->GetOutlineRectangle(X1, Y1, X2, Y2);
    EXPECT_NEAR(Y1, C0 - 55 * Mil, Mil);
    EXPECT_NEAR(Y2, C0 + 55 * Mil, Mil);
    // Without a selection nothing changes.
    Board->Selection->Clear();
    // The count stays at the one polygon made above, so an empty selection adds none.
    PolygonFromSelectedPrimitives(Board.get(), View);
    EXPECT_EQ(Polygons().size(), 1u);
}

}  // namespace
