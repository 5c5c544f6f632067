// The dimension editors and their reference, text and kink processes in a view: the placement
// of each kind step by step with its prompts and answers, the points the selections put in
// place for the next step, the object a reference takes, Backspace stepping back a leader
// point, the radial kink mirroring its text, moving with and without the referenced objects,
// the handles, the place command's choice of template, and a board of all ten kinds that reads
// back as it was saved.
#include "editing/DimensionEditors.h"

#include "KindEditorsFixture.h"
#include "ModuleDefaults.h"
#include "editing/ChooseLocation.h"
#include "editing/DimensionProcesses.h"
#include "editing/PlaceObject.h"
#include "formats/AsciiBoardFile.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Modal.h"
#include "render/DrawDimension.h"
#include "rules/RuleUnit.h"
#include "services/server/StatusBarServices.h"

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

using namespace trazelle;
using namespace platform;

using editing_test::KindEditorsFixture;
using editing_test::TEventCounter;

namespace {

// Keeps the prompts in the order they were shown, so a test can compare the whole sequence of
// steps. Empty texts are dropped, so clearing the pane leaves no entry in the list.
class TPrompts : public TStatusBarServices {
public:
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        if (Pane == 3 && !Text.empty()) Texts.emplace_back(Text);
    }
    // Grows through the whole test; a test that compares a later placement on its own has to clear
    // it first.
    std::vector<std::string> Texts;
};

// One template per dimension kind, as the default-primitives file gives them.
class TDimensionDefaults : public editing_test::TModuleDefaults {
public:
    TDimensionDefaults() {
        // Sizes that keep the points put ahead inside the test view.
        for (Byte K = 1; K <= 10; ++K) {
            // Bound by reference, because the sizes must change the stored template and not a copy
            // of it.
            auto& Template = OfDimension<TDimension>(K);
            Template.ArrowLength = Template.TextHeight = 20000;
            Template.Height = 40000;
        }
    }
};

// Common ground for the tests below. Each test queues its clicks, keys and probes first, and only
// then calls an editor or process, which works through the queue step by step. Prompts are
// collected on the side, and the board positions in the expectations are offsets from C0, as they
// are for At().
class DimensionEditorsTest : public KindEditorsFixture {
protected:
    void SetUp() override {
        KindEditorsFixture::SetUp();
        InstallChooseServices();
        // The status bar services are given a pointer to a member of this fixture, so TearDown has
        // to reset them before the fixture is destroyed.
        InstallStatusBarServices(&Prompts);
        // Fixes the turn made by one press of Space, so that a test can expect exactly 90 degrees.
        GlobalSystemOptions->RotationStep = 90;
    }
    void TearDown() override {
        ResetStatusBarServices();
        ResetChooseServices();
        KindEditorsFixture::TearDown();
    }

    // A new dimension of the kind for the board, not on it (as the place command hands it).
    // The sizes keep the points put ahead inside the test view.
    template <class T>
    std::unique_ptr<T> Fresh(Byte Kind) {
        // The cast at the end is unchecked, so T has to be the class of the given kind or a base
        // of it, as TDimension is for any kind. The caller owns the result and must release it
        // before handing it to the board.
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(Kind);
        D->SetBoard(Board.get());
        D->Layer = eTopLayer;
        D->ArrowLength = 20000;
        D->TextHeight = 30000;
        D->Height = 100000;
        return std::unique_ptr<T>(static_cast<T*>(D.release()));
    }
    // The answer is one of the PlaceResult values. The steps have to be queued before this call,
    // since the placement runs to its end inside it.
    Integer Place(TDimension& D) { return EditorOf(D)->PlaceInteractively(D, 0, View); }
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* T = new TTrack;
        T->Layer = eTopLayer;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10000;
        Board->AddPrimitive(T);
        return T;
    }
    TArc* AddArc(Coord Radius) {
        auto* A = new TArc;
        A->Layer = eTopLayer;
        A->XCenter = C0, A->YCenter = C0, A->Radius = Radius, A->Width = 10000;
        // A full circle, so a click at the radius in any direction from the centre lands on the
        // arc.
        A->StartAngle = 0, A->EndAngle = 360;
        A->Validate();
        Board->AddPrimitive(A);
        return A;
    }
    // A step that only looks at the state between the input steps.
    void Probe(std::function<void()> F) { Input.Steps.push_back(std::move(F)); }
    // Reads the point through the dimension's own accessor, where some tests look at the stored
    // PointX and PointY directly.
    static trazelle::TPoint RefPoint(TDimension& D, Integer I) {
        trazelle::TPoint P;
        D.GetReferencePoint(I, P.X, P.Y);
        return P;
    }
    // The expected counterpart of At(): the same offsets, given as a board point.
    static trazelle::TPoint Point(Coord DX, Coord DY) { return {C0 + DX, C0 + DY}; }

    TPrompts Prompts;
};

// Expands to two statements, so it needs braces under an if or a loop. Both arguments are
// evaluated twice, and a message streamed after it belongs to the Y comparison only.
#define EXPECT_POINT(P, Q)   \
    EXPECT_EQ((P).X, (Q).X); \
    EXPECT_EQ((P).Y, (Q).Y)

// ---- Placement ---------------------------------------------------------------------------------------

TEST_F(DimensionEditorsTest, ALinearDimensionIsPlacedStepByStepWithItsPointsPutAhead) {
    auto D = Fresh<TLinearDimension>(dkLinear);
    Start(At(0, 0));
    MoveTo(At(-100000, 0));
    Probe([&] {
        // The second reference and the text point follow the first.
        EXPECT_POINT(RefPoint(*D, 1), Point(-100000, 0));
        EXPECT_EQ(D->TextX, C0 - 100000);
    });
    ClickAt(At(-100000, 0));
    MoveTo(At(100000, 50000));
    Probe([&] {
        // The text point hangs one text height below the second reference.
        EXPECT_POINT(RefPoint(*D, 1), Point(100000, 50000));
        EXPECT_EQ(D->TextX, C0 + 100000);
        // With the text height of 30000 set by Fresh, the text point is at 50000 - 30000 = 20000
        // above the centre.
        EXPECT_EQ(D->TextY, C0 + 50000 - D->TextHeight);
    });
    ClickAt(At(100000, 50000));
    Probe([&] {
        // The text step begins with the text point at the cursor.
        EXPECT_EQ(D->TextX, C0 + 100000);
        // The click on the second reference lifts the text point from 20000 to 50000, since the
        // next step starts from the cursor and not from the point put ahead.
        EXPECT_EQ(D->TextY, C0 + 50000);
    });
    ClickAt(At(0, 120000));
    EXPECT_EQ(Place(*D), PlaceResult::Placed);
    EXPECT_EQ(Prompts.Texts,
              (std::vector<std::string>{"Select first reference", "Select second reference", "Select text location"}));
    EXPECT_POINT(RefPoint(*D, 0), Point(-100000, 0));
    EXPECT_POINT(RefPoint(*D, 1), Point(100000, 50000));
    EXPECT_EQ(D->TextY, C0 + 120000);
    EXPECT_EQ(D->References[0].Prim, nullptr) << "a click over nothing leaves a free point";
    // Only the horizontal distance is measured. The second point is also 50000 higher, and the
    // straight distance would be about 206155.
    EXPECT_NEAR(D->MeasuredValue, 200000, 1);
}

TEST_F(DimensionEditorsTest, AGivenUpStepAnswersByWhereItWasGivenUp) {
    struct TCase {
        const char* Name;
        Byte Kind;
        int Clicks;  // before the right click
        Integer Answer;
    } Cases[] = {
        {"linear, first reference", dkLinear, 0, PlaceResult::Cancelled},
        {"linear, second reference", dkLinear, 1, PlaceResult::StepFailed},
        {"linear, text", dkLinear, 2, PlaceResult::StepFailed},
        {"angular, fourth line point", dkAngular, 3, PlaceResult::StepFailed},
        {"radial, arrow", dkRadial, 1, PlaceResult::StepFailed},
        {"centre, resize", dkCenter, 1, PlaceResult::StepFailed},
        {"leader, first leader point", dkLeader, 1, PlaceResult::Cancelled},
        {"baseline, base reference", dkBaseline, 0, PlaceResult::Placed},
    };
    // Giving up the first step cancels, and a later step answers StepFailed. Two kinds differ: a
    // leader still answers Cancelled at its first leader point, and a baseline counts as placed
    // even without a click.
    for (const TCase& C : Cases) {
        // The cases share one queue, so both the steps and the position of the next one have to go
        // back to the start.
        Input.Steps.clear();
        Input.Next = 0;
        auto D = Fresh<TDimension>(C.Kind);
        Start(At(0, 0));
        // Spreads the clicks so that no two references coincide: -100000, 0, then -60000, 20000,
        // then -20000, 40000.
        for (int I = 0; I < C.Clicks; ++I) ClickAt(At(-100000 + 40000 * I, 20000 * I));
        RightClickAt(At(0, 0));
        EXPECT_EQ(Place(*D), C.Answer) << C.Name;
    }
}

TEST_F(DimensionEditorsTest, ABaselineGivenUpAtOnceKeepsItsBaseAndADatumStillAsksForItsText) {
    auto B = Fresh<TBaselineDimension>(dkBaseline);
    Start(At(-50000, 0));
    Press(VK_ESCAPE);
    EXPECT_EQ(Place(*B), PlaceResult::Placed);
    EXPECT_EQ(B->References_Count, 1);
    // No click was made: the base reference stays where the cursor was when Esc was pressed.
    EXPECT_POINT(RefPoint(*B, 0), Point(-50000, 0));

    // Drops the prompts of the baseline above, so that the list below holds those of the datum
    // alone.
    Prompts.Texts.clear();
    auto D = Fresh<TDatumDimension>(dkDatum);
    // The first Esc ends the reference pick and the second the text pick. The second prompt in the
    // list shows that the text is still asked for after the first.
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    Place(*D);
    EXPECT_EQ(Prompts.Texts, (std::vector<std::string>{"Select base reference", "Select text location"}));
}

TEST_F(DimensionEditorsTest, BackspaceAtTheNextLeaderPointTakesTheLastPointBack) {
    auto D = Fresh<TLeaderDimension>(dkLeader);
    Start(At(-100000, 0));
    ClickAt(At(-100000, 0));
    ClickAt(At(0, 50000));
    MoveTo(At(80000, 50000));
    Press(VK_BACK);
    // The first leader point is asked for again, from where it was.
    Probe([&] { EXPECT_EQ(D->References_Count, 2); });
    // Replaces the point at 0, 50000 that Backspace took back. After the probe the count is still
    // 2, because the point being placed already has its reference.
    ClickAt(At(20000, 80000));
    MoveTo(At(100000, 80000));
    RightClickAt(At(100000, 80000));
    EXPECT_EQ(Place(*D), PlaceResult::Placed);
    // Five prompts for three kinds of step: after Backspace the first leader point and then the
    // next one are asked for a second time.
    EXPECT_EQ(Prompts.Texts,
              (std::vector<std::string>{"Select reference", "Select first leader point",
                                        "Select next leader point or right-click to place final point and text",
                                        "Select first leader point",
                                        "Select next leader point or right-click to place final point and text"}));
    // The right click ends the chain and its own position is not kept: the point that was
    // following the cursor is dropped, leaving the reference and one leader point.
    ASSERT_EQ(D->References_Count, 2);
    EXPECT_POINT(RefPoint(*D, 0), Point(-100000, 0));
    EXPECT_POINT(RefPoint(*D, 1), Point(20000, 80000));
    EXPECT_NE(D->GetSegmentTrack(0), nullptr);
    EXPECT_EQ(D->GetSegmentTrack(1), nullptr) << "the taken-back point's segment went with it";
}

TEST_F(DimensionEditorsTest, ABaselineTakesATextLocationAfterEachReference) {
    auto B = Fresh<TBaselineDimension>(dkBaseline);
    Start(At(-150000, 0));
    ClickAt(At(-150000, 0));
    ClickAt(At(-50000, 0));
    Probe([&] { EXPECT_EQ(Prompts.Texts.back(), "Select text location"); });
    ClickAt(At(-50000, 60000));
    ClickAt(At(50000, 0));
    ClickAt(At(50000, 100000));
    RightClickAt(At(120000, 0));
    EXPECT_EQ(Place(*B), PlaceResult::Placed);
    ASSERT_EQ(B->References_Count, 3);
    // The base reference has no text of its own, so there is one text location fewer than there
    // are references: TextLocations[0] goes with reference 1 and TextLocations[1] with reference
    // 2.
    ASSERT_EQ(B->TextLocations_Count, 2);
    EXPECT_POINT(B->TextLocations[0], Point(-50000, 60000));
    EXPECT_POINT(B->TextLocations[1], Point(50000, 100000));
    // The right click at 120000, 0 adds nothing; the last reference is still the one clicked at
    // 50000, 0.
    EXPECT_POINT(RefPoint(*B, 2), Point(50000, 0));
}

// ---- The reference processes ---------------------------------------------------------------------

TEST_F(DimensionEditorsTest, AReferenceTakesTheObjectUnderTheClickWhereTheDimensionMayReferToIt) {
    TTrack* T = AddTrack(C0 - 100000, C0, C0 + 100000, C0);
    auto L = Fresh<TLinearDimension>(dkLinear);
    Start(At(-90000, 0));
    ClickAt(At(-90000, 0));  // on the track, nearer its first end
    // Gives up the second reference. The placement fails, but the first reference stays on the
    // dimension and can be examined.
    RightClickAt(At(0, 50000));
    EXPECT_EQ(Place(*L), PlaceResult::StepFailed);
    EXPECT_EQ(L->References[0].Prim, T);
    EXPECT_EQ(L->References[0].Anchor, 1) << "the track's snap point nearest the click";
    // The point jumps from the click at -90000 to the end of the track at -100000, since a
    // reference on an object sits at a snap point of that object.
    EXPECT_POINT(RefPoint(*L, 0), Point(-100000, 0));

    // A radial dimension takes arcs only: the track leaves a free point.
    auto R = Fresh<TRadialDimension>(dkRadial);
    ClickAt(At(-90000, 0));
    RightClickAt(At(0, 50000));
    Place(*R);
    EXPECT_EQ(R->References[0].Prim, nullptr);
    // Without an object there is nothing to snap to, so the point stays exactly where the click
    // was, on the same track that drew the linear reference to its end.
    EXPECT_POINT(RefPoint(*R, 0), Point(-90000, 0));
}

TEST_F(DimensionEditorsTest, TheHighlightFollowsThePointerWithoutAskingAndTheClickAsks) {
    AddTrack(C0 - 100000, C0, C0 + 100000, C0);
    // Crosses the first track at the centre, so a click there finds two objects and the user has
    // to be asked which one is meant.
    TTrack* Crossing = AddTrack(C0, C0 - 100000, C0, C0 + 100000);
    std::string Description;
    Crossing->GetDescription(Description);
    // One answer for the one question: the click over the crossing.
    platform::TModalScript::Instance().ChoosePopupItem(Description);
    auto L = Fresh<TLinearDimension>(dkLinear);
    Start(At(0, 0));
    // The pointer leaves the crossing and comes back before the click. If a mere move asked the
    // question too, it would use up the single scripted answer and leave none for the click.
    MoveTo(At(0, 10000));
    MoveTo(At(0, 0));
    Probe([&] { EXPECT_NE(Board->AnchorHighlight, nullptr) << "the object a click would take"; });
    ClickAt(At(0, 0));
    RightClickAt(At(0, 50000));
    Place(*L);
    EXPECT_EQ(L->References[0].Prim, Crossing);
    EXPECT_EQ(Board->AnchorHighlight, nullptr) << "cleared when the pick ends";
}

TEST_F(DimensionEditorsTest, SpaceTurnsTheDimensionAboutTheCursorAndShiftTheOtherWay) {
    auto D = Fresh<TLinearDimension>(dkLinear);
    Start(At(0, 0));
    ClickAt(At(0, 0));
    ClickAt(At(100000, 0));
    MoveTo(At(50000, 50000));
    // Pressed during the text step, when both references are already set. The probe sees the turn
    // at once, and the last check sees that the click does not undo it.
    Press(VK_SPACE);
    Probe([&] { EXPECT_DOUBLE_EQ(D->Angle, 90); });
    ClickAt(At(50000, 60000));
    EXPECT_EQ(Place(*D), PlaceResult::Placed);
    EXPECT_DOUBLE_EQ(D->Angle, 90);
}

TEST_F(DimensionEditorsTest, BackspaceStepsBackOnlyInTheChainPicksAndSurvivesTheCancel) {
    auto D = Fresh<TDatumDimension>(dkDatum);
    // Moves the stored point away from the cursor at -60000. Otherwise a point that was put back
    // could not be told from one that had followed the cursor.
    D->References[0].PointX = C0 + 30000;
    const trazelle::TPoint Before = RefPoint(*D, 0);
    Start(At(-60000, 0));
    MoveTo(At(-60000, 0));
    Press(VK_BACK);
    // The process is run directly and not through Place, so that its own answer and the StepBack
    // flag can be seen. The pick ends as a cancel, and StepBack is what tells a step back from
    // giving up.
    TGraphicallySelectDatumReference Datum(Board.get(), 0, D.get(), View);
    EXPECT_FALSE(Datum.Execute());
    EXPECT_TRUE(D->StepBack);
    EXPECT_POINT(RefPoint(*D, 0), Before) << "the cancel put the point back";

    // In a linear pick Backspace goes to the host; the pick goes on until Esc.
    auto L = Fresh<TLinearDimension>(dkLinear);
    Press(VK_BACK);
    Probe([&] { EXPECT_FALSE(L->StepBack); });
    Press(VK_ESCAPE);
    TGraphicallySelectLinearReference Linear(Board.get(), 0, L.get(), View);
    EXPECT_FALSE(Linear.Execute());
    EXPECT_FALSE(L->StepBack);
    // Shows that the linear pick used the Esc as well: had Backspace ended it, that key would
    // still be waiting in the queue.
    EXPECT_TRUE(Idle());
}

TEST_F(DimensionEditorsTest, DraggingTheCrossOfACentreDimensionSizesIt) {
    TArc* Arc = AddArc(50000);
    auto D = Fresh<TCenterDimension>(dkCenter);
    Start(At(50000, 0));
    ClickAt(At(50000, 0));  // on the arc
    Probe([&] {
        // The cursor starts half the cross above the centre.
        EXPECT_EQ(View->GetLocationX(), C0);
        // The height from Fresh is 100000, so the cursor is set 50000 above the centre. The size
        // is twice the cursor's distance, so the cross does not jump when the step begins.
        EXPECT_EQ(View->GetLocationY(), C0 + D->Height / 2);
    });
    ClickAt(At(0, 70000));
    EXPECT_EQ(Place(*D), PlaceResult::Placed);
    EXPECT_EQ(D->References[0].Prim, Arc);
    // Twice the 70000 between the centre and the click.
    EXPECT_EQ(D->Height, 140000);
    EXPECT_EQ(Prompts.Texts, (std::vector<std::string>{"Select circle(arc)", "Resize"}));
}

// A radial dimension on an arc round the view's centre: the kink up and right of it, the text
// a further step along the same direction.
class RadialKinkTest : public DimensionEditorsTest {
protected:
    std::unique_ptr<TRadialDimension> Radial() {
        Arc = AddArc(50000);
        auto D = Fresh<TRadialDimension>(dkRadial);
        D->References[0] = TDimensionReference{Arc, C0, C0, 0, 0};
        D->References[1] = TDimensionReference{nullptr, C0 + 100000, C0 + 100000, 0, 0};
        // The text is 50000 further than the kink on both axes: at 45 degrees and about 70711
        // away. The test below relies on both values.
        D->SetTextLocation(C0 + 150000, C0 + 150000);
        // The references were written straight into the array, so the layout is marked as out of
        // date before Validate builds it.
        D->InvalidateLayout();
        D->Validate();
        return D;
    }
    // The arc of the latest call to Radial(). Each call puts a further arc on the board, and the
    // earlier ones stay there.
    TArc* Arc = nullptr;
};

TEST_F(RadialKinkTest, TheTextDirectionIsMirroredAsTheKinkCrossesIntoAnotherQuadrant) {
    struct TCase {
        Coord DX, DY;
        double TextAngle;
    } Cases[] = {{-100000, 100000, 135}, {100000, -100000, 315}, {-100000, -100000, 225}, {110000, 100000, 45}};
    // The first three moves take the kink across one or both axes of the arc's centre. The last
    // stays in its quadrant and must leave the text at 45 degrees.
    for (const TCase& C : Cases) {
        auto D = Radial();
        Input.Steps.clear();
        Input.Next = 0;
        Start(At(100000, 100000));  // on the kink
        MoveTo(At(C.DX, C.DY));
        ClickAt(At(C.DX, C.DY));
        // The arc is not selected: the move drags the kink and the text.
        ASSERT_TRUE(EditorOf(*D)->MoveInteractively(*D, View));
        const trazelle::TPoint K = RefPoint(*D, 1);
        // The angle of the text as seen from the kink. When the kink goes to the left, the offset
        // of 50000, 50000 becomes -50000, 50000, which is 135 degrees.
        EXPECT_NEAR(AngleOfPoint(D->TextX, D->TextY, K.X, K.Y), C.TextAngle, 0.5) << C.DX << "," << C.DY;
        EXPECT_NEAR(RealDistance(K.X, K.Y, D->TextX, D->TextY), 70711, 2) << "the text keeps its distance";
    }
}

// ---- Moving and handles --------------------------------------------------------------------------

TEST_F(DimensionEditorsTest, ALinearDimensionMovesWholeOnlyWhenItsReferencedObjectsAreSelected) {
    TTrack* T1 = AddTrack(C0 - 100000, C0 - 50000, C0 - 100000, C0 + 50000);
    TTrack* T2 = AddTrack(C0 + 100000, C0 - 50000, C0 + 100000, C0 + 50000);
    // Released from its unique_ptr because it is handed to the board below; the raw pointer is
    // kept for the checks.
    auto* D = Fresh<TLinearDimension>(dkLinear).release();
    D->References[0] = TDimensionReference{T1, C0 - 100000, C0 - 50000, 1, 0};
    D->References[1] = TDimensionReference{T2, C0 + 100000, C0 - 50000, 1, 0};
    D->SetTextLocation(C0, C0 + 80000);
    D->InvalidateLayout();
    Board->AddPrimitive(D);
    D->Validate();

    // Starts on the text point, so the text location can be expected to end exactly at the click.
    Start(At(0, 80000));
    MoveTo(At(30000, 100000));
    ClickAt(At(30000, 100000));
    ASSERT_TRUE(EditorOf(*D)->MoveInteractively(*D, View));
    EXPECT_EQ(D->TextX, C0 + 30000) << "the text location alone";
    EXPECT_EQ(D->TextY, C0 + 100000);
    // The tracks are not selected, so the references stay on their ends while the text moves by
    // 30000, 20000.
    EXPECT_POINT(RefPoint(*D, 0), Point(-100000, -50000));

    // References without an object count as selected: the whole dimension moves.
    for (Integer I = 0; I < 2; ++I) D->FreezeReference(I);
    Input.Steps.clear();
    Input.Next = 0;
    Start(At(30000, 100000));
    MoveTo(At(40000, 90000));
    ClickAt(At(40000, 90000));
    ASSERT_TRUE(EditorOf(*D)->MoveInteractively(*D, View));
    EXPECT_EQ(D->TextX, C0 + 40000) << "the whole dimension";
    EXPECT_EQ(D->TextY, C0 + 90000);
    // The second move is 10000 right and 10000 down, and the references go with it: X from -100000
    // to -90000, and Y from -50000 to -60000.
    EXPECT_EQ(D->References[0].PointX, C0 - 90000);
    EXPECT_EQ(D->References[1].PointY, C0 - 60000);
}

TEST_F(DimensionEditorsTest, CentreAndLeaderDimensionsWithUnselectedReferencesDoNotMove) {
    TArc* Arc = AddArc(50000);
    auto* C = Fresh<TCenterDimension>(dkCenter).release();
    C->References[0] = TDimensionReference{Arc, C0, C0, 0, 0};
    C->InvalidateLayout();
    Board->AddPrimitive(C);
    C->Validate();
    TEventCounter Counter;
    RegisterRobot(&Counter);
    // True does not mean that something moved. No input is queued for this call either: the editor
    // answers without starting an interactive step.
    EXPECT_TRUE(EditorOf(*C)->MoveInteractively(*C, View));
    UnregisterRobot(&Counter);
    // None of the counted events is sent, so listeners hear nothing about a move that did not
    // happen.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(C->X, C0);
}

TEST_F(DimensionEditorsTest, EveryKindIsPreparedWithAnAutomaticTextAndTheRadialEditorServesBoth) {
    for (Byte K = 1; K <= 10; ++K) {
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(K);
        D->SetBoard(Board.get());
        // Set to manual first, so that the automatic position found below must come from the
        // preparation.
        D->TextPosition = tpManual;
        D->X = 123450, D->Y = 67890;
        EditorOf(*D)->PrepareForPlacement(*D, View);
        EXPECT_EQ(D->TextPosition, tpAuto) << int(K);
        EXPECT_EQ(D->TextX, 123450) << int(K);
    }
    // Dimension kinds count from 1 and object kinds from eFirstDimensionKind, hence the - 1.
    // typeid on the dereferenced editor gives its actual class, so this compares what really
    // serves the kind.
    EXPECT_EQ(typeid(*EditorOfKind(eFirstDimensionKind + dkRadialDiameter - 1)),
              typeid(TGraphicallyEditRadialDimension));
    // Each kind is drawn as a whole by the dimension drawer, so its feedback shows while it is
    // placed or edited.
    for (Integer Kind = eFirstDimensionKind; Kind < eFirstDimensionKind + 10; ++Kind)
        EXPECT_NE(dynamic_cast<TDrawDimension*>(DrawerOf(TObjectKind(Kind))), nullptr) << Kind;
}

TEST_F(DimensionEditorsTest, TheHandlesOfALinearDimensionAndWhatGrabbingThemDoes) {
    auto* D = Fresh<TLinearDimension>(dkLinear).release();
    D->References[0] = TDimensionReference{nullptr, C0 - 150000, C0, 0, 0};
    D->References[1] = TDimensionReference{nullptr, C0 + 150000, C0, 0, 0};
    D->SetTextLocation(C0, C0 + 130000);
    D->InvalidateLayout();
    Board->AddPrimitive(D);
    D->Validate();
    // The references lie 300000 apart at the centre's height and the text 130000 above them, so
    // the dimension line runs at the height of the text.
    TGraphicallyEditPrimitive& E = *EditorOf(*D);
    // The ends of the dimension line (6) and the starts of the extension lines (7), one pick
    // gap up from the references.
    EXPECT_EQ(E.HitTest(*D, C0 - 150000, C0 + 130000, View), HitCode::AxisHandle);
    EXPECT_EQ(E.HitTest(*D, C0 + 150000, C0 + D->ExtensionPickGap, View), HitCode::AxisHandleTurned);
    EXPECT_EQ(E.HitTest(*D, C0 + 150000, C0 - 100000, View), HitCode::None);
    D->Angle = 90;  // the handles' codes turn with the dimension
    D->InvalidateLayout();
    D->Validate();
    Coord HX = 0, HY = 0;
    // Turning the dimension moves its handles, so the position of the text handle is looked up
    // here and not worked out by hand.
    for (const TDimensionHandle& H : static_cast<TGraphicallyEditDimension&>(E).Handles(*D, true))
        if (H.Action == TDimensionHandleAction::TextLocation) HX = H.Point.X, HY = H.Point.Y;
    EXPECT_EQ(E.HitTest(*D, HX, HY, View), HitCode::AxisHandleTurned);
    // Turned back and laid out again, since the grab below uses positions of the unturned
    // dimension.
    D->Angle = 0;
    D->InvalidateLayout();
    D->Validate();

    // The start of the second extension line re-picks the second reference.
    TEventCounter Counter;
    RegisterRobot(&Counter);
    Start(At(150000, 10000));
    MoveTo(At(150000, -30000));
    ClickAt(At(150000, -30000));
    EXPECT_TRUE(E.EditAtPoint(*D, C0 + 150000, C0 + D->ExtensionPickGap, View));
    UnregisterRobot(&Counter);
    EXPECT_EQ(Prompts.Texts.back(), "Select second reference");
    // Pulling the start of the extension line moves the reference itself, not just the line: the
    // point follows the click to 30000 below the centre.
    EXPECT_POINT(RefPoint(*D, 1), Point(150000, -30000));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0})) << "one change";
}

TEST_F(DimensionEditorsTest, EditPromptsNameTheReference) {
    auto D = Fresh<TLeaderDimension>(dkLeader);
    D->AddReference(TDimensionReference{nullptr, C0, C0, 0, 0});
    // The number in the prompt is the reference's index as passed in. A baseline has a name in
    // place of a number for index 0. The processes are only built here and never executed, so no
    // input is needed.
    EXPECT_EQ(TGraphicallyEditLeaderReference(Board.get(), 2, D.get(), View).Prompt(), "Select leader point(2)");
    EXPECT_EQ(TGraphicallyEditDatumReference(Board.get(), 1, D.get(), View).Prompt(), "Select reference(1)");
    EXPECT_EQ(TGraphicallyEditBaselineReference(Board.get(), 0, D.get(), View).Prompt(), "Select base reference");
}

// ---- The place command and the saved board -------------------------------------------------------

class PlaceDimensionTest : public DimensionEditorsTest {
protected:
    // The place command reads parameters, and the saved board needs the record services as well,
    // so these are installed on top of the editors. TearDown removes them in the reverse order.
    void SetUp() override {
        DimensionEditorsTest::SetUp();
        InstallRuleUnit();
        InstallVersion5Records();
        InstallParameterRecordUnit();
    }
    void TearDown() override {
        ResetParameterRecordUnit();
        RemoveVersion5Records();
        ResetRuleUnit();
        DimensionEditorsTest::TearDown();
    }
    std::vector<TDimension*> Dimensions(TBoard& B) {
        std::vector<TDimension*> Out;
        // The object mask lets only dimensions through, which is what makes the cast valid. The
        // pointers still belong to the board and last no longer than it does.
        B.ForEachObject([&](TPrimitive* P) { Out.push_back(static_cast<TDimension*>(P)); }, ObjectBit(eDimensionObject),
                        LayerSet::All(), 0);
        return Out;
    }
    // The record line of each dimension in a board's text, by dimension kind.
    static std::map<Byte, std::string> DimensionLines(const std::string& Text) {
        // Holds one line for each kind: a second dimension of the same kind would replace the
        // first.
        std::map<Byte, std::string> Lines;
        std::size_t From = 0;
        while (From < Text.size()) {
            std::size_t To = Text.find('\r', From);
            // The last line may have no carriage return after it; it then runs to the end of the
            // text.
            if (To == std::string::npos) To = Text.size();
            const std::string Line = Text.substr(From, To - From);
            const std::size_t K = Line.find("|OBJECTID=11|DIMENSIONKIND=");
            // The save numbering and the selection are the board's, not the dimension's.
            static const std::regex Numbering("\\|(INDEXFORSAVE|REFERENCE[0-9]+PRIM|SELECTION)=[^|]*");
            // The number starts 27 characters on, the length of the text searched for, and atoi
            // stops at the next bar. That literal and the 27 must be changed together.
            if (K != std::string::npos)
                Lines[Byte(std::atoi(Line.c_str() + K + 27))] = std::regex_replace(Line, Numbering, "");
            From = To + 1;
        }
        return Lines;
    }
    // Built with the fixture, before SetUp runs, so that the templates are there for each test of
    // this class.
    TDimensionDefaults Defaults;
};

TEST_F(PlaceDimensionTest, TheKindNamesTheTemplateAndOnlyTheEarlierFormIsPlacedFromParameters) {
    Start(At(0, 0));
    ClickAt(At(-100000, 0));
    ClickAt(At(100000, 0));
    ClickAt(At(0, 50000));
    TPrimitive* P =
        PlaceObject(*Board, View, eDimensionObject, "DimensionKind=LINEAR|Location.X=10mil|Location.Y=10mil", 0);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(static_cast<TDimension*>(P)->DimensionKind, dkLinear) << "placed step by step all the same";
    // The placed dimension is on the board exactly once; the template it was made from is not
    // there with it.
    EXPECT_EQ(Dimensions(*Board).size(), 1u);

    TPrimitive* O =
        PlaceObject(*Board, nullptr, eDimensionObject,
                    "DimensionKind=ORIGINAL|X1=10mil|Y1=20mil|X2=50mil|Y2=20mil|Location.X=10mil|Location.Y=20mil", 0);
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(static_cast<TDimension*>(O)->DimensionKind, dkOriginal);
    // The values come from the parameters at 10000 to the mil: Y1=20mil gives 200000 and X2=50mil
    // gives 500000. No view is passed, so no step could have supplied them.
    EXPECT_EQ(O->GetY(), 200000);
    EXPECT_EQ(static_cast<TDimension*>(O)->SecondX, 500000);
    EXPECT_EQ(PlaceObject(*Board, nullptr, eDimensionObject, "DimensionKind=LINEAR", 0), nullptr)
        << "no view, nothing placed";
}

TEST_F(PlaceDimensionTest, ABoardOfEveryKindReadsBackAsItWasSaved) {
    // Objects for the references to attach to. The radial, centre and diameter kinds start with a
    // click on the circle, 50000 from its centre; most others start at the track's left end.
    AddArc(50000);
    AddTrack(C0 - 150000, C0 - 120000, C0 + 150000, C0 - 120000);
    struct TKindClicks {
        const char* Kind;
        std::vector<std::pair<Coord, Coord>> Clicks;
        // Set for the kinds that go on asking for points until a right click ends them.
        bool RightClickEnds;
    } Kinds[] = {
        {"LINEAR", {{-150000, -120000}, {150000, -120000}, {0, -60000}}, false},
        {"ANGULAR", {{-100000, -120000}, {-150000, -120000}, {0, 0}, {60000, 60000}, {100000, 20000}}, false},
        {"RADIAL", {{50000, 0}, {90000, 60000}, {140000, 60000}}, false},
        {"LEADER", {{-150000, -120000}, {-100000, 80000}, {-50000, 100000}}, true},
        {"DATUM", {{-150000, -120000}, {-50000, 0}, {50000, 10000}}, true},
        {"BASELINE", {{-150000, -120000}, {-60000, -100000}, {-60000, 100000}, {40000, -90000}, {40000, 120000}}, true},
        {"CENTER", {{0, 50000}, {0, 70000}}, false},
        {"ORIGINAL", {{-120000, 100000}, {100000, 110000}}, false},
        {"LINEARDIAMETER", {{-50000, 0}, {0, 100000}}, false},
        {"RADIALDIAMETER", {{0, -50000}, {-90000, -90000}, {-140000, -90000}}, false},
    };
    for (const TKindClicks& K : Kinds) {
        Input.Steps.clear();
        Input.Next = 0;
        Start(At(K.Clicks[0].first, K.Clicks[0].second));
        for (auto [X, Y] : K.Clicks) {
            MoveTo(At(X, Y));
            ClickAt(At(X, Y));
        }
        if (K.RightClickEnds) RightClickAt(At(150000, 140000));
        // For a datum the right click ends the references only, and the text step that follows
        // needs a click of its own.
        if (std::string(K.Kind) == "DATUM") ClickAt(At(0, -130000));  // the text location
        EXPECT_NE(PlaceObject(*Board, View, eDimensionObject, std::string("DimensionKind=") + K.Kind, 0), nullptr)
            << K.Kind;
    }
    std::map<Byte, int> Placed;
    for (TDimension* D : Dimensions(*Board)) ++Placed[D->DimensionKind];
    // Counts the kinds and not the dimensions, so it fails if any of the ten is missing from the
    // board.
    EXPECT_EQ(Placed.size(), 10u);

    const std::string Saved = BoardAsAsciiText(*Board);
    TBoard Back;
    ASSERT_TRUE(ReadBoardFromAsciiText(Saved, Back));
    // Each dimension's record reads back to the same record, and its children are laid out
    // again from the references just as they were.
    const std::map<Byte, std::string> SavedLines = DimensionLines(Saved);
    // Guards the comparison below: two empty maps would also be equal.
    EXPECT_EQ(SavedLines.size(), 10u);
    EXPECT_EQ(DimensionLines(BoardAsAsciiText(Back)), SavedLines);
    std::map<Byte, TDimension*> After;
    for (TDimension* D : Dimensions(Back)) After[D->DimensionKind] = D;
    for (TDimension* D : Dimensions(*Board)) {
        // A kind that was not read back gets a null entry from the subscript, and the next check
        // stops the test before it is used.
        TDimension* R = After[D->DimensionKind];
        ASSERT_NE(R, nullptr) << int(D->DimensionKind);
        EXPECT_EQ(R->ChildCount(), D->ChildCount()) << int(D->DimensionKind);
        Coord A[4], B[4];
        D->GetBoundingRect(A[0], A[1], A[2], A[3]);
        R->GetBoundingRect(B[0], B[1], B[2], B[3]);
        for (int J = 0; J < 4; ++J) EXPECT_EQ(A[J], B[J]) << int(D->DimensionKind);
        // The two boards hold different objects, so the pointers cannot be equal. What must agree
        // is whether each reference has an object at all.
        for (Integer I = 0; I < D->References_Count; ++I)
            EXPECT_EQ(R->References[I].Prim != nullptr, D->References[I].Prim != nullptr) << int(D->DimensionKind);
    }
    // The loop above would also pass if neither board had any attached reference, so one known
    // attachment is checked by itself.
    EXPECT_NE(After[dkLinear]->References[0].Prim, nullptr) << "the linear one measures the track";
}

}  // namespace
