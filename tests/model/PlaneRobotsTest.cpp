/*
 * Runs the three plane robots against a real board with fake services, and checks which polygons
 * are poured, which planes are rebuilt and which pad and via rule caches are refreshed. A test
 * builds its objects outside any command, then makes its change inside Command; the robots queue
 * work while the command runs and do it as the command closes. The fakes record pours, repaints,
 * view updates and questions, and the expectations read those records. The global services, the
 * robots and UndoRedoInProgress are shared by the tests, so each test has to leave them reset. The
 * last test adds a document with an undo history, to show that a plane rebuild belongs to the
 * command's undo step.
 */
#include "model/robots/PlaneRobots.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Breaker.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/geometry/PrimitiveCrossings.h"
#include "services/rules/RuleChoice.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/setup/PreferenceServices.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace trazelle {
namespace {

namespace pf = platform;
using test::Command;
using test::Modify;
using test::TTestBox;

// The threshold test fixes what Repour means: 2 never asks, 1 asks once the polygon has at least
// Threshold children, and 0 or an unknown value such as 7 asks for an edited polygon. The default
// is 0, so a test that edits a polygon has to script an answer or set another value.
struct TPrefs : TPreferenceServices {
    Integer Repour = 0;
    Integer Threshold = 5000;
    Integer PolygonRepour() override { return Repour; }
    Integer PolygonThreshold() override { return Threshold; }
};

// Every pair of primitives falls under one clearance rule of 10000 units.
struct TRules : TRuleChoiceServices {
    // One fixed gap lets the tests place objects by plain arithmetic: 5000 units away is within
    // reach, about 300000 is not.
    std::optional<Coord> ClearanceGap(const TPrimitive&, const TPrimitive&) override { return 10000; }
    std::optional<Coord> LargestClearanceGap(const TBoard&) override { return 10000; }
};

// Repaints counts by address, and reading a missing key with [] gives 0, so a test can expect "no
// repaint" without looking the key up first.
struct TViews : TViewManagerServices {
    std::map<const TPrimitive*, int> Repaints;
    int Updates = 0;
    bool ThrowOnUpdate = false;
    void RepaintPrimitive(TBoard&, TPrimitive& P) override { ++Repaints[&P]; }
    void UpdateViews(TBoard&) override {
        // Counted before the throw, so a failing update counts as well; a test that goes on after
        // a failure needs a fresh baseline.
        ++Updates;
        if (ThrowOnUpdate) throw std::runtime_error("view failed");
    }
};

// Pours per polygon address. A freed polygon's address may be given to a later one, so loops that
// build new polygons clear this map in each pass.
std::map<const TPoly*, int> Pours;
// Split lines that never cross: the plane rebuild breaks nothing.
TPrimitiveCrossings NoCrossings;  // the default answers find none
// Only counts: no pour tracks are made, so a polygon keeps the children the test gave it.
void CountingPour(TPoly& P) { ++Pours[&P]; }
struct TCountingPourService : TPolygonPourServices {
    void PourPolygon(TPoly& P) override { CountingPour(P); }
} CountingPourService;

TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

// The constructor body runs once all members exist and the destructor body runs before any of them
// goes, so the installed pointers to Prefs, Rules and Views stay valid for as long as they are in
// use.
class PlaneRobotsTest : public ::testing::Test {
protected:
    PlaneRobotsTest() {
        InstallPreferenceServices(&Prefs);
        InstallRuleChoiceServices(&Rules);
        InstallViewManagerServices(&Views);
        InstallPolygonPourServices(&CountingPourService);
        InstallPrimitiveCrossings(&NoCrossings);
        pf::ResetMessageService();
        Pours.clear();
        CreatePlaneRobots();
    }
    // Tears down from the users to the used: first the robots, then the board's primitives while
    // the fake services still answer, and the services last.
    ~PlaneRobotsTest() override {
        FreePlaneRobots();
        Board.FreeAllPrimitives();
        ResetPolygonPourServices();
        ResetPrimitiveCrossings();
        ResetViewManagerServices();
        InstallRuleChoiceServices(nullptr);
        InstallPreferenceServices(nullptr);
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
        pf::ResetMessageService();
        // The flag is global, and several tests raise it; a value left over would make the
        // split-plane robot ignore the next test's changes.
        UndoRedoInProgress = 0;
    }

    // A square polygon of Side at (X, Y) on the board, with Children pour tracks along its
    // lower edge; added outside any command, so that nothing is queued yet.
    TPoly* AddPolygon(TLayer L, Coord X, Coord Y, Coord Side, int Children, Byte Type = ptPolygon) {
        auto* Q = new TPoly;
        // Four sides take five records: the last one repeats the first vertex to close the
        // outline, and the count passed on is that of the sides.
        const std::vector<TPolySegment> R{Vertex(X, Y), Vertex(X + Side, Y), Vertex(X + Side, Y + Side),
                                          Vertex(X, Y + Side), Vertex(X, Y)};
        Q->SetSegments(R, 4);
        Q->Validate();
        Q->Layer = L;
        Q->PolygonType = Type;
        Board.AddPrimitive(Q);
        for (int I = 0; I < Children; ++I) {
            auto* T = new TTestBox(eTrackObject, L, X + I * 100, Y, X + I * 100 + 50, Y + 50);
            Board.AddPrimitive(T);
            Q->AddPrimitive(T);
        }
        // Drops a mark that the setup may have left, so a mark seen later comes from the command
        // under test.
        Q->ClearNeedsRepour();
        return Q;
    }
    // TTestBox takes its object id as an argument, so one class can play a track, a pad or another
    // kind without that kind's own behaviour.
    TTestBox* AddBox(TObjectId Id, TLayer L, Coord X1, Coord Y1, Coord X2, Coord Y2, Integer RuleKind = 0) {
        auto* B = new TTestBox(Id, L, X1, Y1, X2, Y2);
        B->RuleKind = RuleKind;
        Board.AddPrimitive(B);
        return B;
    }
    // A real TTrack and not a box, because the plane update works on tracks of their own class.
    TTrack* AddTrack(TLayer L) {
        auto* T = new TTrack;
        T->Layer = L;
        T->X1 = 0, T->Y1 = 0, T->X2 = 100000, T->Y2 = 0;
        Board.AddPrimitive(T);
        return T;
    }
    // Takes the text of every message in the transcript, in order, so comparing the whole list
    // also proves that no other message came up.
    static std::vector<std::string> Questions() {
        std::vector<std::string> Texts;
        for (const auto& E : pf::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }

    TPrefs Prefs;
    TRules Rules;
    TViews Views;
    // Declared before Board, hence destroyed after it: the router is still there while the board
    // goes.
    test::TRouterScope Router;
    TBoard Board;
};

// ---- polygon robot ----------------------------------------------------------------------------

TEST_F(PlaneRobotsTest, NewPolygonIsPouredWithoutQuestion) {
    // Repour is 0 here, which asks for an edited polygon; a new one has to be poured without
    // asking, and no answer is scripted.
    TPoly* Q = nullptr;
    Command(Board, [&] {
        Q = new TPoly;
        const std::vector<TPolySegment> R{Vertex(0, 0), Vertex(1000, 0), Vertex(1000, 1000), Vertex(0, 0)};
        Q->SetSegments(R, 3);
        Board.AddPrimitive(Q);
    });
    EXPECT_EQ(Pours[Q], 1);
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(Q->GetVisible());
    EXPECT_GE(Views.Repaints[Q], 2) << "hidden and shown again";
    EXPECT_GE(Views.Updates, 1);
}

TEST_F(PlaneRobotsTest, OutlineEditAsksAndRepoursOnlyOnYes) {
    for (int Answer : {pf::IDNO, pf::IDYES}) {
        SCOPED_TRACE(Answer);
        pf::ResetMessageService();
        Pours.clear();
        // The polygon of the No pass is still on the board, with its mark, when the Yes pass runs.
        // The question must still name 1 polygon, so a mark alone does not queue a polygon; a
        // change in the command does.
        TPoly* Q = AddPolygon(eTopLayer, 0, 0, 100000, 2);
        // Scripted ahead, because the question is put while Command is still running.
        pf::ScriptMessageAnswer(Answer, "Confirm");
        Command(Board, [&] { Modify(*Q, [&] { Q->MoveByXY(1000, 0); }); });
        EXPECT_EQ(Questions(), std::vector<std::string>{"Rebuild 1 polygons?"});
        EXPECT_EQ(Pours[Q], Answer == pf::IDYES ? 1 : 0);
        EXPECT_EQ(Q->GetNeedsRepour(), Answer == pf::IDNO) << "No keeps the mark for the next time";
        EXPECT_TRUE(Q->GetVisible());
    }
}

TEST_F(PlaneRobotsTest, PolygonQueuedThreeTimesIsCountedAndRepouredOnce) {
    TPoly* Q = AddPolygon(eTopLayer, 0, 0, 100000, 2);
    // Without a pour service the mark survives a rebuild: the repour must still happen once.
    ResetPolygonPourServices();
    // With 2 nothing is asked, so the first half needs no scripted answer and looks at the rebuild
    // alone.
    Prefs.Repour = 2;
    int Rebuilds = 0;
    struct TCountViews : TViews {
        int* Hidden;
        void RepaintPrimitive(TBoard&, TPrimitive& P) override {
            // A rebuild hides the polygon, repaints it and shows it again, so one repaint in the
            // hidden state stands for one rebuild, even when nothing pours.
            if (!P.GetVisible()) ++*Hidden;
        }
    } Counting;
    Counting.Hidden = &Rebuilds;
    InstallViewManagerServices(&Counting);
    Command(Board, [&] {
        for (int I = 0; I < 3; ++I) Modify(*Q, [&] { Q->MoveByXY(10, 0); });
    });
    EXPECT_EQ(Rebuilds, 1);

    InstallPolygonPourServices(&CountingPourService);
    // Counting lives only as long as this test body, while the fixture's teardown still frees the
    // board, so Views has to be back before the body ends.
    InstallViewManagerServices(&Views);
    Prefs.Repour = 0;
    pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
    Command(Board, [&] {
        // Three changes of one polygon in one command: the question has to count it once, and one
        // Yes has to give one pour.
        for (int I = 0; I < 3; ++I) Modify(*Q, [&] { Q->MoveByXY(10, 0); });
    });
    EXPECT_EQ(Questions(), std::vector<std::string>{"Rebuild 1 polygons?"});
    EXPECT_EQ(Pours[Q], 1);
}

TEST_F(PlaneRobotsTest, PolygonRemovedInTheSameCommandIsNotRepoured) {
    TPoly* Q = AddPolygon(eTopLayer, 0, 0, 100000, 1);
    TPrimitive* Child = nullptr;
    Q->ForEachChild([&](TPrimitive* C) { Child = C; });
    Prefs.Repour = 2;
    // The edit queues the polygon and the removal must take it out again; otherwise the end of the
    // command would work on an object that has left the board.
    Command(Board, [&] {
        Modify(*Q, [&] { Q->MoveByXY(10, 0); });
        Board.RemovePrimitive(Q);
    });
    // Objects that have left the board are handed over here to be released, the child before its
    // polygon; GetInBoard tells whether the removal took the child along.
    for (TPrimitive* P : {static_cast<TPrimitive*>(Child), static_cast<TPrimitive*>(Q)})
        if (!P->GetInBoard()) Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    EXPECT_EQ(Pours[Q], 0);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(PolygonRobot()->RepourQueue.Count(), 0);
}

TEST_F(PlaneRobotsTest, MovedPrimitivesQueueThePolygonsTheyComeNear) {
    // Each case moves one box from far away to its target and states whether the polygon has to be
    // poured. It combines the preference, the two layers and the distance.
    struct TCase {
        Integer Repour;
        TObjectId Id;
        TLayer MoverLayer;
        TLayer PolygonLayer;
        bool InReach;
        int Poured;
    } Cases[] = {
        {0, eTrackObject, eTopLayer, eTopLayer, true, 0},  // never tested with PolygonRepour 0
        {1, eTrackObject, eTopLayer, eTopLayer, true, 1},  // into the clearance: queued
        {1, eTrackObject, eTopLayer, eTopLayer, false, 0},  // far off
        {1, eTrackObject, eTopLayer, eBottomLayer, true, 0},  // other signal layer
        {1, eTrackObject, eTopOverlay, eTopOverlay, true, 0},  // overlay never queues
        {1, ePadObject, eMultiLayer, eBottomLayer, true, 1},  // multi-layer meets every layer
        {1, eTrackObject, eKeepOutLayer, eMidLayer1, true, 1},  // so does keep-out
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&C - Cases));
        Board.FreeAllPrimitives();
        // The next polygon may get the address of the one just freed, and an old count would then
        // pass for its own.
        Pours.clear();
        pf::ResetMessageService();
        Prefs.Repour = C.Repour;
        TPoly* Q = AddPolygon(C.PolygonLayer, 0, 0, 100000, 3);
        // Starts 400000 units beyond the polygon's far corner on both axes, so only the new
        // position can bring it into the gap.
        TTestBox* Mover = AddBox(C.Id, C.MoverLayer, 500000, 500000, 510000, 510000);
        // The pour tracks lie along y 0..50: 5000 units above them is inside the 10000 gap.
        const Coord TargetY = C.InReach ? 5050 : 300000;
        Command(Board, [&] {
            Modify(*Mover, [&] { Mover->X1 = 0, Mover->X2 = 100, Mover->Y1 = TargetY, Mover->Y2 = TargetY + 10; });
        });
        EXPECT_EQ(Pours[Q], C.Poured);
        // Holds for the poured cases too: with Repour 1 the three children stay far below the
        // threshold of 5000.
        EXPECT_TRUE(Questions().empty());
    }
}

TEST_F(PlaneRobotsTest, ThresholdDecidesWhetherToAsk) {
    // The limit itself asks: 4 children with Threshold 4 bring the question, 4 with Threshold 5 do
    // not. Repour 2 ignores the threshold, so 300 children against a limit of 1 are poured without
    // asking.
    struct TCase {
        Integer Repour;
        Integer Threshold;
        int Children;
        bool Asked;
    } Cases[] = {
        {1, 5000, 300, false}, {1, 4, 4, true},    {1, 5, 4, false},
        {2, 1, 300, false},    {0, 5000, 1, true}, {7, 5000, 1, true},  // an unknown value asks
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&C - Cases));
        Board.FreeAllPrimitives();
        pf::ResetMessageService();
        Pours.clear();
        Prefs.Repour = C.Repour;
        Prefs.Threshold = C.Threshold;
        TPoly* Q = AddPolygon(eTopLayer, 0, 0, 100000, C.Children);
        if (C.Asked) pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
        Command(Board, [&] { Modify(*Q, [&] { Q->MoveByXY(10, 0); }); });
        EXPECT_EQ(Questions().size(), C.Asked ? 1u : 0u);
        // Poured once in each case, since a question, where there is one, is answered with Yes.
        EXPECT_EQ(Pours[Q], 1);
    }
}

TEST_F(PlaneRobotsTest, QuestionNamesSplitPlanesAndPolygons) {
    // A count of zero drops its part together with the "and", and two zeros give an empty text.
    // The nouns stay plural for a count of 1.
    EXPECT_EQ(TPolygonRobot::RepourQuestion(2, 3), "Rebuild 2 split planes and 3 polygons?");
    EXPECT_EQ(TPolygonRobot::RepourQuestion(0, 3), "Rebuild 3 polygons?");
    EXPECT_EQ(TPolygonRobot::RepourQuestion(1, 0), "Rebuild 1 split planes?");
    EXPECT_EQ(TPolygonRobot::RepourQuestion(0, 0), "");
}

TEST_F(PlaneRobotsTest, ResumeAfterDroppedChangesRepoursThePolygons) {
    TPoly* Q = AddPolygon(eTopLayer, 0, 0, 100000, 2);
    Prefs.Repour = 2;
    // The test sends the events itself and opens no command. No end of a command follows, so the
    // pour has to come out of these events alone, although the change was made while events were
    // suspended.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr);
    Modify(*Q, [&] { Q->MoveByXY(10, 0); });
    DispatchPCBEvent(&Board, nullptr, TPCBEventCode::PrimitiveAddedOrRemoved, Q);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr);
    EXPECT_EQ(Pours[Q], 1);
}

// ---- split-plane robot --------------------------------------------------------------------------

TEST_F(PlaneRobotsTest, TrackOnAPlaneLayerRebuildsThatPlaneAtTheEnd) {
    Board.LayerStack->InsertLayer(eInternalPlane1);
    // An empty update pair brings the planes up to date. Without it the validity checked below
    // would say nothing about the command.
    Board.PlaneManager->BeginUpdate();
    Board.PlaneManager->EndUpdate();
    ASSERT_TRUE(Board.PlaneManager->IsPlaneValid(eInternalPlane1));
    // Taken after the setup, whose own update may already have refreshed the views.
    const int UpdatesBefore = Views.Updates;
    bool ValidDuringCommand = true;
    Command(Board, [&] {
        AddTrack(eInternalPlane1);
        // Only queued while the command runs.
        ValidDuringCommand = Board.PlaneManager->IsPlaneValid(eInternalPlane1) && Views.Updates == UpdatesBefore;
    });
    EXPECT_TRUE(ValidDuringCommand);
    EXPECT_GT(Views.Updates, UpdatesBefore) << "the manager rebuilt and refreshed the views";
    EXPECT_TRUE(Board.PlaneManager->IsPlaneValid(eInternalPlane1));
    // Zero again means that each update opened on the manager was also closed.
    EXPECT_EQ(Board.PlaneManager->GetUpdateDepth(), 0);
    EXPECT_EQ(SplitPlaneRobot()->Boards.Count(), 0);
}

TEST_F(PlaneRobotsTest, FlagsAreRestoredWhenThePlaneUpdateFails) {
    Views.ThrowOnUpdate = true;
    // Command is spelled out event by event here, so that the undo flag can be set between the
    // last two events, the second of which starts the plane update.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, &Board);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    AddTrack(eInternalPlane1);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    UndoRedoInProgress = 1;  // as the undo robot leaves it after the command's step closed
    // The exception comes from UpdateViews in the fake and has to travel out through the robot,
    // which must tidy up on the way.
    EXPECT_ANY_THROW(DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr));
    TSplitPlaneRobot& R = *SplitPlaneRobot();
    EXPECT_EQ(R.Busy, 0);
    // The robot has to put back the value it found, which is 1 here; simply clearing the flag
    // would fail.
    EXPECT_EQ(UndoRedoInProgress, 1);
    EXPECT_EQ(R.AddedList.Count(), 0);
    EXPECT_EQ(Board.PlaneManager->GetUpdateDepth(), 0) << "the opened update was closed";
    // Cleared before the next command, as a change made while the flag is set is not queued.
    UndoRedoInProgress = 0;

    // The robot works again for the next command.
    Views.ThrowOnUpdate = false;
    const int Before = Views.Updates;
    Command(Board, [&] { AddTrack(eInternalPlane1); });
    EXPECT_GT(Views.Updates, Before);
}

TEST_F(PlaneRobotsTest, SplitPlaneRobotIgnoresUndoAndOtherLayers) {
    Command(Board, [&] {
        AddBox(eTrackObject, eTopLayer, 0, 0, 10, 10);
        AddBox(ePadObject, TLayer(eInternalPlane1 + 1), 0, 0, 10, 10);  // not a plane-relevant kind
        // Raised around the one AddTrack only: the robot looks at the flag when the change
        // arrives, so a track added under it never enters AddedList.
        UndoRedoInProgress = 1;
        AddTrack(eInternalPlane1);
        UndoRedoInProgress = 0;
        EXPECT_EQ(SplitPlaneRobot()->AddedList.Count(), 0);
        TTrack* Moved = AddTrack(eTopLayer);
        UndoRedoInProgress = 1;
        // An empty edit still sends the modification events; under the flag it must leave no
        // entry, which the count of 1 after the next edit confirms.
        Modify(*Moved, [] {});
        UndoRedoInProgress = 0;
        Modify(*Moved, [&] { Moved->Layer = TLayer(eInternalPlane1 + 2); });
        // Read with the command still open, while the queued work is waiting. The entry is due to
        // the new layer, as the old one was no plane.
        EXPECT_EQ(SplitPlaneRobot()->ModifiedList.Count(), 1);
        Modify(*Moved, [&] { Moved->Layer = eTopLayer; });  // its old state lay on a plane
        // The same track now stands in the list twice: the entries are per change and not per
        // object.
        EXPECT_EQ(SplitPlaneRobot()->ModifiedList.Count(), 2);
    });
}

// ---- pad cache robot --------------------------------------------------------------------------

class PadCacheRobotTest : public PlaneRobotsTest {
protected:
    // Puts a named net on the board; its members are added afterwards through AddPad.
    TNet* AddNet(const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board.AddPrimitive(N);
        return N;
    }
    // A pad of the net whose cache holds a value the rules would never give: a refresh shows.
    TPad* AddPad(TNet* Net) {
        auto* P = new TPad;
        Board.AddPrimitive(P);
        // A null net gives a pad that belongs to no net, which a refresh of the whole board has to
        // reach as well.
        if (Net) Net->AddPrimitive(P);
        P->RuleCache.PowerPlaneClearance = 7;
        P->RuleCache.ClearanceState = RuleValueFromRules;
        return P;
    }
    // Any value other than the planted 7 means that the robot has written the record anew.
    static bool Refreshed(const TPad* P) { return P->RuleCache.PowerPlaneClearance != 7; }
};

TEST_F(PadCacheRobotTest, PlaneClearanceRuleChangeRefreshesEveryPadAndVia) {
    TNet* A = AddNet("A");
    TPad* P1 = AddPad(A);
    TPad* P2 = AddPad(nullptr);
    auto* V = new TVia;
    Board.AddPrimitive(V);
    V->RuleCache.SolderMaskExpansion = 7;
    V->RuleCache.SolderState = RuleValueFromRules;
    // Rules of the board (the rule robot is not part of this test: the links are enough).
    auto Rule = std::make_unique<TTestBox>(eRuleObject, eTopLayer);
    // The kind is what tells the two rules apart: editing Rule must refresh the caches, editing
    // Other must not.
    Rule->RuleKind = 12;
    Rule->Board = &Board;
    auto Other = std::make_unique<TTestBox>(eRuleObject, eTopLayer);
    Other->Board = &Board;

    // The counter-check comes first, while the planted values are still in place; after the
    // refresh it could no longer show anything.
    Command(Board, [&] { Modify(*Other, [] {}); });
    EXPECT_FALSE(Refreshed(P1));

    // Drops the repaints of the setup and of the first command, so that the count of 1 belongs to
    // the rule change.
    Views.Repaints.clear();
    Command(Board, [&] { Modify(*Rule, [] {}); });
    EXPECT_TRUE(Refreshed(P1));
    EXPECT_TRUE(Refreshed(P2));
    EXPECT_NE(V->RuleCache.SolderMaskExpansion, 7);
    EXPECT_EQ(Views.Repaints[P1], 1) << "repainted because the record changed";
    EXPECT_TRUE(PadCacheRobot()->PadQueue.empty());

    // Nothing changes the second time: no repaint.
    Views.Repaints.clear();
    Command(Board, [&] { Modify(*Rule, [] {}); });
    // The caches already hold what the rules give, so the second refresh writes equal values and
    // has no reason to repaint.
    EXPECT_EQ(Views.Repaints[P1], 0);
}

// A batch add (a pour's hand-over) passes over what the three robots do nothing with: the
// polygon, the pad and the track on a plane among the pieces of one batch are still worked on.
TEST_F(PadCacheRobotTest, BatchAddStillPoursTheNewPolygonRefreshesThePadAndQueuesThePlaneTrack) {
    Board.LayerStack->InsertLayer(eInternalPlane1);
    auto* OnPlane = new TTrack;  // the plane's update breaks it: a track of its own class
    OnPlane->Layer = eInternalPlane1;
    OnPlane->X2 = 100000;
    auto* Q = new TPoly;
    const std::vector<TPolySegment> R{Vertex(0, 0), Vertex(1000, 0), Vertex(1000, 1000), Vertex(0, 0)};
    Q->SetSegments(R, 3);
    auto* P = new TPad;
    P->RuleCache.PowerPlaneClearance = 7;
    P->RuleCache.ClearanceState = RuleValueFromRules;
    // The polygon, the pad and the plane track stand between pieces that no robot cares about, so
    // passing over a piece must not end the walk through the batch.
    const std::vector<TPrimitive*> Batch{new TTestBox(eTrackObject, eTopLayer, 0, 0, 50, 50),
                                         Q,
                                         new TTestBox(eArcObject, eTopLayer, 0, 0, 50, 50),
                                         P,
                                         OnPlane,
                                         new TTestBox(eTrackObject, eTopLayer, 100, 0, 150, 50)};
    // Copied while the command is open, because the queue is worked off when the command closes.
    std::vector<TPrimitive*> PlaneAdds;
    Command(Board, [&] {
        Board.AddPrimitives(Batch);
        TContainerIterator It(&SplitPlaneRobot()->AddedList);
        for (TContainedObject* O = It.First(); O; O = It.Next()) PlaneAdds.push_back(static_cast<TPrimitive*>(O));
    });
    EXPECT_EQ(PlaneAdds, std::vector<TPrimitive*>{OnPlane});
    // Repour is 0 and no answer is scripted: a polygon that arrives in a batch counts as new and
    // is poured without a question.
    EXPECT_EQ(Pours[Q], 1);
    EXPECT_TRUE(Refreshed(P));
    EXPECT_TRUE(PadCacheRobot()->PadQueue.empty());
}

TEST_F(PadCacheRobotTest, SplitPlaneMovedToAnotherNetRefreshesBothNetsAndThePlaneNet) {
    Board.LayerStack->InsertLayer(eInternalPlane1);
    Board.SetPlaneNetName(eInternalPlane1, "pwr");  // found without regard to case
    TNet* A = AddNet("A");
    TNet* B = AddNet("B");
    TNet* Pwr = AddNet("PWR");
    TNet* D = AddNet("D");
    TPoly* S = AddPolygon(eInternalPlane1, 0, 0, 100000, 0, ptSplitPlane);
    // Set directly and outside a command, so it queues nothing; A is then the old net of the edit
    // below.
    S->Net = A;
    TPad* PA = AddPad(A);
    TPad* PB = AddPad(B);
    TPad* PP = AddPad(Pwr);
    TPad* PD = AddPad(D);
    // The old net A, the new net B and PWR, the net named for the plane's layer, must all be
    // refreshed. D has no tie to the plane and shows that the others are left alone.
    Command(Board, [&] { Modify(*S, [&] { S->Net = B; }); });
    EXPECT_TRUE(Refreshed(PA));
    EXPECT_TRUE(Refreshed(PB));
    EXPECT_TRUE(Refreshed(PP));
    EXPECT_FALSE(Refreshed(PD));
}

}  // namespace
}  // namespace trazelle

namespace trazelle {
namespace {

// The whole plane area is one region.
struct TOneRegion : TPlaneGeometry {
    void SplitPlane(TBoard&, TLayer, std::span<TPrimitive* const>, TPoly&, std::span<const TPolySegment> Area,
                    Integer Count, std::vector<std::unique_ptr<TPolyOutline>>& Regions) const override {
        auto R = std::make_unique<TPolyOutline>();
        // Runs up to and including Count, so the closing record is copied too: four sides give
        // records 0 to 4.
        for (Integer I = 0; I <= Count; ++I)
            R->Segments[static_cast<std::size_t>(I)] = Area[static_cast<std::size_t>(I)];
        R->Count = Count;
        Regions.push_back(std::move(R));
    }
    // No two outlines overlap as far as this geometry tells, whatever is passed in.
    double OverlapArea(TBoard&, std::span<const TPolySegment>, Integer, std::span<const TPolySegment>,
                       Integer) const override {
        return 0;
    }
};

using test::THistoryDocument;

// Counts the polygons on the first plane by walking that layer's list through Next; an empty list
// gives 0.
Integer PlanePolygons(const TBoard& B) {
    Integer N = 0;
    for (TPrimitive* P = B.Polygons[eInternalPlane1]; P; P = P->Next) ++N;
    return N;
}

// Uses no fixture, since it needs a board that belongs to a document with a history and an undo
// robot. It therefore installs and resets the services itself.
TEST(PlaneRobotsUndoTest, PlaneRebuildIsUndoneWithTheTrack) {
    UndoRedoInProgress = 0;
    InstallPrimitiveCrossings(&NoCrossings);
    // Declared outside the inner block, so the installed geometry outlives the board that uses it.
    const TOneRegion Geometry;
    InstallPlaneGeometry(&Geometry);
    {
        test::TRouterScope Router;
        THistoryDocument Doc;
        auto Board = std::make_unique<TBoard>(&Doc);
        Doc.History = std::make_unique<TUndoRedo>(Board.get());
        TUndoRedoRobot UndoRobot;
        CreatePlaneRobots();
        Board->LayerStack->InsertLayer(eInternalPlane1);
        TBoardOutline* Outline = Board->EnsureBoardOutline();
        const std::vector<TPolySegment> R{Vertex(0, 0), Vertex(1000000, 0), Vertex(1000000, 1000000),
                                          Vertex(0, 1000000), Vertex(0, 0)};
        // A square of 1000000 units gives the plane its area; the track added below lies wholly
        // inside it.
        Outline->SetSegments(R, 4);
        Outline->Validate();
        // The planes are current before the command.
        Board->PlaneManager->BeginUpdate();
        Board->PlaneManager->EndUpdate();
        const Integer Before = PlanePolygons(*Board);

        Command(*Board, [&] {
            auto* T = new TTrack;
            T->Layer = eInternalPlane1;
            T->X1 = 100000, T->Y1 = 100000, T->X2 = 900000, T->Y2 = 100000;
            Board->AddPrimitive(T);
        });
        // The geometry answers with one region, so the rebuild leaves exactly one polygon on the
        // plane.
        EXPECT_EQ(PlanePolygons(*Board), 1);
        EXPECT_EQ(Board->Tracks[eInternalPlane1] != nullptr, true);

        // The undo runs as a command of its own and must take back both the track and the polygon
        // that the rebuild made.
        Command(*Board, [&] { Doc.History->Undo(); });
        EXPECT_EQ(Board->Tracks[eInternalPlane1], nullptr);
        EXPECT_EQ(PlanePolygons(*Board), Before) << "the rebuild was part of the command's step";

        // Goes in order of use: the robots first, then the history, which was made with a pointer
        // to the board, and the board last.
        FreePlaneRobots();
        Doc.History.reset();
        Board.reset();
    }
    ResetPlaneGeometry();
    ResetPrimitiveCrossings();
    InstallOwnerServices(nullptr);
    InstallTextComponentServices(nullptr);
    UndoRedoInProgress = 0;
}

}  // namespace
}  // namespace trazelle
