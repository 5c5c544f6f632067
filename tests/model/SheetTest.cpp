/*
 * Checks how a board's sheet and outline get their geometry and how the outline editing commands
 * leave the board behind. The sheet tests put a track on a linked mechanical layer and expect the
 * sheet to take that track's bounding rectangle. The outline tests first derive an outline from
 * keep-out tracks or extents, then use a fixture that replaces it with a fixed rectangle,
 * invalidates plane rings and rebuilds them. The editing tests install a scripted editor in place
 * of the interactive one, so each command runs without a view, and read the result from the
 * outline, the board's Modified flag and the recorded events.
 */
#include "model/board/Sheet.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Trackobj.h"
#include "services/editing/OutlineEditServices.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace trazelle {
namespace {

// Coordinate units in one mil, so a 10 mil width is 100000 units. The literals below are written
// in mils and multiplied by this.
constexpr Coord Mil = 10000;

TEST(Sheet, NewSheetAndItsFitToLinkedLayers) {
    TBoard Board;
    ASSERT_NE(Board.Sheet, nullptr);
    TPCBSheet& S = *Board.Sheet;
    Coord X1, Y1, X2, Y2;
    S.GetSheetRect(X1, Y1, X2, Y2);
    // The default sheet has its lower corner at (1000, 1000) mils and measures 10000 by 8000 mils,
    // which gives the upper corner (11000, 9000).
    EXPECT_EQ(X1, 1000 * Mil);
    EXPECT_EQ(Y1, 1000 * Mil);
    EXPECT_EQ(X2, 11000 * Mil);
    EXPECT_EQ(Y2, 9000 * Mil);
    EXPECT_FALSE(S.ShowSheet);
    EXPECT_TRUE(S.LockSheet);

    auto* T = new TTrack;
    T->Layer = eMechanical1 + 2;
    T->X1 = 2000 * Mil, T->Y1 = 3000 * Mil, T->X2 = 5000 * Mil, T->Y2 = 3000 * Mil;
    T->Width = 10 * Mil;
    Board.AddPrimitive(T);
    // Linked but not enabled: nothing changes.
    Board.GetLayer(eMechanical1 + 2)->SheetLinked = true;
    Board.GetLayer(eMechanical1 + 2)->MechanicalEnabled = false;
    S.FitToLinkedLayers();
    EXPECT_EQ(S.SheetX, 1000 * Mil);
    Board.GetLayer(eMechanical1 + 2)->MechanicalEnabled = true;
    S.FitToLinkedLayers();
    // The expected values come from the track's own rectangle, not its end points, so the test
    // does not depend on how the 10 mil width widens it.
    T->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(S.SheetX, X1);
    EXPECT_EQ(S.SheetY, Y1);
    EXPECT_EQ(S.SheetWidth, X2 - X1);
    EXPECT_EQ(S.SheetHeight, Y2 - Y1);
}

// An outline without extent after reading a file: the largest closed loop of the keep-out
// layer, else the board's extents, else the default rectangle.
TEST(EnsureBoardOutline, DerivesTheOutlineFromKeepOutLoopsOrTheExtents) {
    // One board to derive an outline for. An empty Expected stands for the extents rectangle,
    // which is worked out at run time because it depends on the finished board.
    struct TCase {
        const char* Name;
        std::vector<std::array<Coord, 4>> KeepOut;  // tracks in mils
        std::vector<std::array<Coord, 2>> Expected;  // vertices in mils, closing one left out
    };
    const std::vector<TCase> Cases = {
        {"empty board", {}, {{1000, 1000}, {1000, 5000}, {7000, 5000}, {7000, 1000}}},
        {"a closed triangle, pieces in any order and direction",
         {{0, 0, 100, 0}, {0, 100, 0, 0}, {100, 0, 0, 100}},
         {{0, 0}, {100, 0}, {0, 100}}},
        {"the larger of two loops wins; a repeated track counts once",
         {{0, 0, 10, 0},
          {10, 0, 10, 10},
          {10, 10, 0, 0},
          {10, 0, 0, 0},
          {50, 50, 250, 50},
          {250, 50, 250, 150},
          {250, 150, 50, 150},
          {50, 150, 50, 50}},
         {{50, 50}, {250, 50}, {250, 150}, {50, 150}}},
        {"an open chain falls back to the extents", {{100, 200, 300, 200}, {300, 200, 300, 400}}, {}},
    };
    for (const TCase& C : Cases) {
        TBoard Board;
        for (const auto& T : C.KeepOut) {
            auto* Track = new TTrack;
            Track->Layer = eKeepOutLayer;
            Track->X1 = T[0] * Mil, Track->Y1 = T[1] * Mil, Track->X2 = T[2] * Mil, Track->Y2 = T[3] * Mil;
            Track->Width = 0;
            Board.AddPrimitive(Track);
        }
        // Adding tracks may itself mark the board, so the flag is cleared here; Modified being
        // true afterwards must then come from EnsureBoardOutline.
        Board.ClearModified();
        TBoardOutline* O = Board.EnsureBoardOutline();
        ASSERT_NE(O, nullptr) << C.Name;
        EXPECT_TRUE(Board.Modified) << C.Name;
        std::vector<std::array<Coord, 2>> Expected = C.Expected;
        if (Expected.empty()) {  // the rectangle of the board's extents
            Coord X1, Y1, X2, Y2;
            Board.GetBoundingRect(X1, Y1, X2, Y2);
            // Dividing by Mil truncates and the comparison multiplies back, so this holds only
            // while the extents fall on whole mils.
            Expected = {{X1 / Mil, Y1 / Mil}, {X1 / Mil, Y2 / Mil}, {X2 / Mil, Y2 / Mil}, {X2 / Mil, Y1 / Mil}};
        }
        // The corners (a loop may start at any of its pieces), closed by a copy of the first.
        ASSERT_EQ(O->SegmentCount, static_cast<Integer>(Expected.size())) << C.Name;
        const auto Records = O->GetSegments();
        // Sets ignore the starting corner and the direction of the loop. Together with the count
        // checked above they also rule out a repeated corner, since a duplicate would leave Got
        // smaller than Want.
        std::set<std::array<Coord, 2>> Want, Got;
        for (const auto& V : Expected) Want.insert({V[0] * Mil, V[1] * Mil});
        for (Integer I = 0; I < O->SegmentCount; ++I) Got.insert({Records[I].Vx, Records[I].Vy});
        EXPECT_EQ(Got, Want) << C.Name;
        EXPECT_EQ(Records[O->SegmentCount].Vx, Records[0].Vx) << C.Name;
        EXPECT_EQ(Records[O->SegmentCount].Vy, Records[0].Vy) << C.Name;
        // An outline with extent is kept as it is.
        Board.ClearModified();
        EXPECT_EQ(Board.EnsureBoardOutline(), O);
        EXPECT_FALSE(Board.Modified) << C.Name;
        EXPECT_EQ(O->SegmentCount, static_cast<Integer>(Expected.size())) << C.Name;
    }
}

// Here the fit is reached through UpdateExtents alone; the test never calls FitToLinkedLayers
// itself.
TEST(Sheet, UpdatingTheExtentsFitsTheSheetToItsLinkedLayers) {
    TBoard Board;
    auto* T = new TTrack;
    T->Layer = eMechanical1;
    T->X1 = 2000 * Mil, T->Y1 = 3000 * Mil, T->X2 = 5000 * Mil, T->Y2 = 3000 * Mil;
    Board.AddPrimitive(T);
    Board.GetLayer(eMechanical1)->SheetLinked = true;
    Board.GetLayer(eMechanical1)->MechanicalEnabled = true;
    Board.UpdateExtents();
    Coord X1, Y1, X2, Y2;
    T->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(Board.Sheet->SheetX, X1);
    EXPECT_EQ(Board.Sheet->SheetWidth, X2 - X1);
}

// Gives each test a board with a 2000 by 1000 mil outline and a robot that records events. Outline
// is a borrowed pointer obtained from Board and is not deleted here.
struct OutlineTest : ::testing::Test {
    OutlineTest() {
        RegisterRobot(&Recorder);
        Outline = Board.EnsureBoardOutline();
        // Five records for four corners: the last repeats the first to close the loop, while the
        // count passed to SetSegments is 4.
        std::vector<TPolySegment> R(5);
        const Coord P[5][2] = {{1000, 1000}, {3000, 1000}, {3000, 2000}, {1000, 2000}, {1000, 1000}};
        for (int I = 0; I < 5; ++I) R[I].Vx = P[I][0] * Mil, R[I].Vy = P[I][1] * Mil;
        Outline->SetSegments(R, 4);
        Outline->Validate();
    }
    // The body runs before the members are destroyed, so Recorder is unregistered while it still
    // exists. A ScriptedEditor is local to a test body and already gone by now, so the installed
    // pointer has to be cleared too.
    ~OutlineTest() override {
        UnregisterRobot(&Recorder);
        InstallOutlineEditServices(nullptr);
        InstallOwnerServices(nullptr);
    }
    // The layer must be inserted first, because the plane looked up for it is dereferenced at
    // once.
    void AddPlane(TLayer L, Coord PullBack) {
        Board.LayerStack->InsertLayer(L);
        Board.LayerStack->GetPlane(L)->PullBack = PullBack;
    }
    std::vector<TPrimitive*> ChildrenOn(TLayer L) {
        std::vector<TPrimitive*> V;
        Outline->IterateChildren(
            [&](TPrimitive* C) {
                if (C->Layer == L) V.push_back(C);
            },
            AllObjects);
        return V;
    }

    // Declared first, so it is constructed before Board and Recorder and destroyed after them.
    test::TRouterScope Router;
    TBoard Board;
    test::TRecordingRobot Recorder;
    TBoardOutline* Outline = nullptr;
};

TEST_F(OutlineTest, NewOutlineDefaults) {
    TBoardOutline O;
    std::string D;
    O.GetDescription(D);
    EXPECT_EQ(D, "Board Outline");
    EXPECT_EQ(O.GetObjectKind(), eBoardOutlineKind);
    EXPECT_EQ(O.ObjectId, eBoardOutlineObject);
    EXPECT_FALSE(O.GetMoveable());
    EXPECT_EQ(O.Net, nullptr);
    EXPECT_EQ(O.HatchStyle, hsNone);
    EXPECT_EQ(O.TrackWidth, 10 * Mil);
    EXPECT_TRUE(O.GetInBoard());
    for (bool F : O.PlaneOutlineValid) EXPECT_TRUE(F);
    EXPECT_EQ(O.EditProperties(nullptr), 0);
    EXPECT_EQ(Board.EnsureBoardOutline(), Outline);  // made once
}

TEST_F(OutlineTest, PlaneValidityOnlyForPlanesInTheStack) {
    AddPlane(eInternalPlane1, 20 * Mil);
    // Three cases: a plane in the stack, a plane outside it and a layer that is not a plane. Only
    // the first may lose its valid flag.
    for (const Integer L : {Integer(eInternalPlane1), Integer(eInternalPlane1 + 1), Integer(eTopLayer)})
        Outline->InvalidatePlaneOutline(L);
    EXPECT_FALSE(Outline->IsPlaneOutlineValid(eInternalPlane1));
    EXPECT_TRUE(Outline->IsPlaneOutlineValid(eInternalPlane1 + 1));  // not in the stack
    EXPECT_TRUE(Outline->IsPlaneOutlineValid(eTopLayer));
}

TEST_F(OutlineTest, RebuildReplacesTheRingOfOutOfDatePlanesOnly) {
    AddPlane(eInternalPlane1, 20 * Mil);
    AddPlane(eInternalPlane1 + 1, 5 * Mil);
    Outline->InvalidatePlaneOutline(eInternalPlane1 + 1);
    Outline->Rebuild();
    const auto Other = ChildrenOn(eInternalPlane1 + 1);
    // One track for each of the four outline edges.
    ASSERT_EQ(Other.size(), 4u);
    Outline->InvalidatePlaneOutline(eInternalPlane1);
    Outline->Rebuild();
    auto First = ChildrenOn(eInternalPlane1);
    ASSERT_EQ(First.size(), 4u);
    for (TPrimitive* P : First) {
        auto* T = static_cast<TTrack*>(P);
        // The track is centred on the board edge, so its width is twice the pull-back: 20 mils
        // reach inwards and 20 outwards, 40 in all.
        EXPECT_EQ(T->Width, 40 * Mil);
        EXPECT_TRUE(T->GetInBoard());
        EXPECT_EQ(T->Polygon, Outline);
        // Centred on the board edge: every end is an outline vertex.
        EXPECT_TRUE(T->X1 == 1000 * Mil || T->X1 == 3000 * Mil);
        EXPECT_TRUE(T->Y1 == 1000 * Mil || T->Y1 == 2000 * Mil);
    }
    EXPECT_EQ(Outline->TrackWidth, 10 * Mil);  // restored
    // The flag stays false: the next rebuild makes the first plane's ring again, new objects.
    Outline->Rebuild();
    const auto Again = ChildrenOn(eInternalPlane1);
    ASSERT_EQ(Again.size(), 4u);
    for (TPrimitive* P : Again) EXPECT_EQ(std::count(First.begin(), First.end(), P), 0);
    // Counted on the board, not through the outline's children: two rebuilds of this ring must
    // leave 4 tracks, not 8, so the replaced ones have to leave the board as well.
    EXPECT_EQ(Board.CountObjects(MakeObjectSet({eTrackObject}), LayerSet{eInternalPlane1}, 0), 4);
}

// Scripted editor: the chooser picks vertex 1 once, then ends; the mover drags it and
// completes or cancels.
struct ScriptedEditor : TOutlineEditServices {
    int Choices = 1;
    bool Complete = false;
    Integer PlaceAnswer = 1;
    bool ChoosePolygonVertex(TBoard&, TPoly&, IPCBGraphicalViewInterface*, Integer& Index, bool& IsArc) override {
        // With Choices at 1 the first call picks a vertex and lowers it to 0; the second call
        // returns false, which ends the command's loop.
        if (Choices-- <= 0) return false;
        Index = 1;
        IsArc = false;
        return true;
    }
    // The vertex is changed in the outline even when the move is then reported as cancelled, so
    // putting it back is left to the calling command.
    bool MovePolygonVertex(TBoard&, Integer Index, bool, TPoly& O, IPCBGraphicalViewInterface*) override {
        TPolySegment S = O.Segments[Index];
        S.Vx += 500 * Mil;
        O.SetSegment(Index, S);
        return Complete;
    }
    Integer PlaceOutlineInteractively(TPoly& O, IPCBGraphicalViewInterface*) override {
        // The outline is cut to 2 segments before any answer is given, so a caller that rejects
        // the answer has to restore the old one.
        O.SegmentCount = 2;
        return PlaceAnswer;
    }
};

TEST_F(OutlineTest, VertexMoveCancelRestoresAndCompleteMarksChanged) {
    auto* T = new TTrack;
    T->X1 = 100 * Mil, T->Y1 = 100 * Mil, T->X2 = 200 * Mil, T->Y2 = 100 * Mil;
    Board.AddPrimitive(T);
    // Starts disabled so that the check at the end of the first pass shows the command enabling
    // it.
    T->SetEnabled(false);
    // The cancelled pass comes first and must leave vertex 1 at 3000 mils; the completed pass then
    // moves it by 500 to the expected 3500.
    for (const bool Complete : {false, true}) {
        ScriptedEditor Ed;
        Ed.Complete = Complete;
        InstallOutlineEditServices(&Ed);
        const auto Before = Outline->Segments;
        Board.Modified = false;
        Recorder.Events.clear();
        EditOutlineVertices(&Board, nullptr);
        std::vector<Integer> Codes;
        for (const auto& E : Recorder.Events)
            if (E.Subject == Outline) Codes.push_back(E.Code);
        if (Complete) {
            EXPECT_TRUE(Board.Modified);
            EXPECT_EQ(Outline->Segments[1].Vx, 3500 * Mil);
            // Differs from the cancelled sequence only in its second code, 3 in place of 4; both
            // end with 1, 4.
            EXPECT_EQ(Codes, (std::vector<Integer>{1, 3, 1, 4}));
        } else {
            EXPECT_FALSE(Board.Modified);
            EXPECT_EQ(Outline->Segments[1].Vx, Before[1].Vx);
            EXPECT_EQ(Codes, (std::vector<Integer>{1, 4, 1, 4}));
        }
        EXPECT_TRUE(T->GetEnabled());  // every object enabled again after the command
    }
}

TEST_F(OutlineTest, RedefineKeepsTheOutlineUnlessCompletedAndColoursComeBack) {
    ScriptedEditor Ed;
    Ed.SetBoardAreaColor(0x112233);
    InstallOutlineEditServices(&Ed);
    // Answer 1 must bring back all 4 segments although the editor has already cut the outline to
    // 2; answer 2, used next, keeps the 2.
    Ed.PlaceAnswer = 1;
    RedefineOutline(&Board, nullptr);
    EXPECT_EQ(Outline->SegmentCount, 4);
    EXPECT_EQ(Ed.GetBoardAreaColor(), 0x112233u);
    Ed.PlaceAnswer = 2;
    RedefineOutline(&Board, nullptr);
    EXPECT_EQ(Outline->SegmentCount, 2);
    EXPECT_TRUE(Board.Modified);
    MoveOutline(nullptr, nullptr);  // no board: nothing
}

}  // namespace
}  // namespace trazelle
