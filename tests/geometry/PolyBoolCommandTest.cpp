/*
 * Tests the polygon boolean command on a board that starts with two overlapping squares, both by
 * calling ApplyPolygonBoolean directly and through the interactive RunPolygonBooleanCommand. The
 * fixture puts the squares on the board, and the tests find the results by listing the board's
 * polygons and leaving those two out. Areas are compared in square mils. For the interactive runs
 * a scripted chooser takes the place of the user, so it has to be installed before the command
 * starts and stay alive until the command returns.
 */
#include "geometry/PolyBoolCommand.h"

#include "../model/TestPrimitives.h"
#include "geometry/plane/PolyBool.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Polyobj.h"
#include "services/editing/ChooseLocationServices.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
constexpr double SqMil = double(Mil) * Mil;

// Sets the corner only. The other fields keep their defaults, and the expected areas count on
// those giving straight edges.
TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

struct PolyBoolCommandFixture : ::testing::Test {
    PolyBoolCommandFixture() {
        // Set in the body because Square adds to Board, which its member initializer has already
        // created by now. A covers 0 to 100 mils both ways and B 50 to 150, so they share 50 x 50
        // = 2500 square mils.
        A = Square(0, 0, 100);
        B = Square(50, 50, 100);
    }
    ~PolyBoolCommandFixture() override {
        // Destroys the board while the owner services are still installed. Left to the member's
        // own destruction, it would go only after this body had cleared them.
        Board.reset();
        InstallOwnerServices(nullptr);
    }
    TPoly* Square(Coord X, Coord Y, Coord Side) {
        auto* P = new TPoly;
        const Coord X0 = X * Mil, Y0 = Y * Mil, S = Side * Mil;
        const std::vector<TPolySegment> R{Vertex(X0, Y0), Vertex(X0 + S, Y0), Vertex(X0 + S, Y0 + S),
                                          Vertex(X0, Y0 + S), Vertex(X0, Y0)};
        // Five records but a count of 4: the last record repeats the first corner to close the
        // outline and is not counted.
        P->SetSegments(R, 4);
        P->Layer = eTopLayer;
        P->TrackWidth = 12 * Mil;
        P->Validate();
        Board->AddPrimitive(P);
        return P;
    }
    std::vector<TPoly*> Polygons() const {
        std::vector<TPoly*> L;
        Board->ForEachPolygon([&L](TPrimitive* P) { L.push_back(static_cast<TPoly*>(P)); });
        return L;
    }
    std::vector<TPoly*> NewPolygons() const {
        std::vector<TPoly*> L;
        // Told apart by address, so this works only while A and B are the same objects the fixture
        // made.
        for (TPoly* P : Polygons())
            if (P != A && P != B) L.push_back(P);
        return L;
    }
    // The sign of ContourArea depends on which way the outline runs, so it is dropped here.
    static double AreaOf(const TPoly& P) { return std::fabs(ContourArea(P.GetSegments(), P.SegmentCount)) / SqMil; }

    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    TPoly* A;
    TPoly* B;
};

TEST_F(PolyBoolCommandFixture, EachOperationAddsReplicasOfTheFirstPolygon) {
    struct Case {
        const char* Name;
        std::vector<double> Areas;  // of the new polygons, ascending
        std::vector<Integer> Corners;  // their segment counts, ascending
    };
    // Each square is 10000 square mils: the union is 20000 - 2500 = 17500, and the difference
    // 10000 - 2500 = 7500. The xor is two separate L shapes of 7500 with six corners each.
    const std::vector<Case> Cases{
        {"Union", {17500}, {8}},       {"  intersection ", {2500}, {4}}, {"DIFFERENCE", {7500}, {6}},
        {"xOr", {7500, 7500}, {6, 6}}, {"Merge", {17500}, {8}},  // an unknown name is the union
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ApplyPolygonBoolean(A, B, Board.get(), C.Name, nullptr);
        std::vector<TPoly*> New = NewPolygons();
        std::vector<double> Areas;
        std::vector<Integer> Corners;
        for (TPoly* P : New) {
            Areas.push_back(AreaOf(*P));
            Corners.push_back(P->SegmentCount);
            EXPECT_EQ(P->Layer, eTopLayer);
            EXPECT_EQ(P->TrackWidth, 12 * Mil);
            EXPECT_EQ(P->Board, Board.get());
        }
        // Sorted so that the order of the results does not matter. The two lists are sorted
        // separately, so an area is not tied to its own corner count.
        std::sort(Areas.begin(), Areas.end());
        std::sort(Corners.begin(), Corners.end());
        // Must stop the test on a mismatch, since the loop below indexes C.Areas by the size of
        // Areas.
        ASSERT_EQ(Areas.size(), C.Areas.size());
        for (std::size_t I = 0; I < Areas.size(); ++I) EXPECT_NEAR(Areas[I], C.Areas[I], 0.01);
        EXPECT_EQ(Corners, C.Corners);
        // Both originals stay as they were.
        EXPECT_NEAR(AreaOf(*A), 10000, 0.01);
        EXPECT_NEAR(AreaOf(*B), 10000, 0.01);
        // The next case must start from A and B alone, or these results would count as its own.
        // Once removed from the board, a polygon is deleted here.
        for (TPoly* P : New) {
            Board->RemovePrimitive(P);
            delete P;
        }
        ASSERT_EQ(Polygons().size(), 2u);
    }
}

TEST_F(PolyBoolCommandFixture, MissingInputsChangeNothing) {
    ApplyPolygonBoolean(A, nullptr, Board.get(), "Union", nullptr);
    ApplyPolygonBoolean(nullptr, B, Board.get(), "Union", nullptr);
    ApplyPolygonBoolean(A, B, nullptr, "Union", nullptr);
    RunPolygonBooleanCommand(Board.get(), nullptr, "Union");  // no editor: the choice is cancelled
    EXPECT_EQ(Polygons().size(), 2u);
}

TEST_F(PolyBoolCommandFixture, AResultLongerThanAPolygonHoldsIsRefusedWithoutAChange) {
    // A comb of 124 teeth (499 corners) and a square that sticks out of the first tooth's
    // side: their union has more corners than a polygon holds.
    constexpr Coord N = 124, U = 10 * Mil, W = 20 * N * U;
    std::vector<TPolySegment> Comb{Vertex(0, 0), Vertex(W, 0), Vertex(W, U)};
    // Runs from the last tooth back to the first, continuing the outline counter-clockwise from
    // the bar's right end. Three bar corners plus 4 x 124 give the 499.
    for (Coord I = N - 1; I >= 0; --I)
        for (auto [X, Y] : {std::pair{20 * I + 10, 1}, {20 * I + 10, 10}, {20 * I, 10}, {20 * I, 1}})
            Comb.push_back(Vertex(X * U, Y * U));
    Comb.push_back(Comb.front());
    A->SetSegments(Comb, Integer(Comb.size()) - 1);
    A->Validate();
    const std::vector<TPolySegment> Bump{Vertex(5 * U, 3 * U), Vertex(15 * U, 3 * U), Vertex(15 * U, 7 * U),
                                         Vertex(5 * U, 7 * U), Vertex(5 * U, 3 * U)};
    B->SetSegments(Bump, 4);
    B->Validate();
    EXPECT_THROW(ApplyPolygonBoolean(A, B, Board.get(), "Union", nullptr), EPolygonError);
    // The throw must come before any result reaches the board.
    EXPECT_EQ(Polygons().size(), 2u);
    // Their intersection fits.
    ApplyPolygonBoolean(A, B, Board.get(), "Intersection", nullptr);
    ASSERT_EQ(NewPolygons().size(), 1u);
    // The overlap is 5 U wide and 4 U high, and U is 10 mils, so each U x U cell is 100 square
    // mils: 2000 in all.
    EXPECT_NEAR(AreaOf(*NewPolygons()[0]), 5 * 4 * 100, 0.01);
}

// Answers each choice from a script of points; the object at a point is the polygon whose
// outline contains it (nil elsewhere).
class TScriptedChooser : public TChooseLocationServices {
public:
    explicit TScriptedChooser(std::vector<std::pair<Coord, Coord>> APoints, std::vector<TPrimitive*> AObjects)
        : Points(std::move(APoints)), Objects(std::move(AObjects)) {
        InstallChooseLocationServices(this);
    }
    ~TScriptedChooser() override { ResetChooseLocationServices(); }
    // Running out of points plays the part of the user cancelling. The prompt is recorded before
    // that check, so a cancelled choice shows up in Prompts too.
    bool ChooseLocation(IPCBGraphicalViewInterface*, std::string_view Prompt, Coord& X, Coord& Y) override {
        Prompts.emplace_back(Prompt);
        if (Next >= Points.size()) return false;
        X = Points[Next].first;
        Y = Points[Next].second;
        ++Next;
        return true;
    }
    // Ignores the coordinates and returns the scripted object for the latest point. ChooseLocation
    // has already advanced Next, hence the - 1; it must have succeeded at least once before this
    // call, and Objects needs an entry for each point.
    TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface*, Coord, Coord, const LayerSet& Layers,
                              ObjectSet Set) override {
        EXPECT_EQ(Set, ObjectBit(ePolyObject));
        EXPECT_EQ(Layers, LayerSet::Range(1, 75));
        return Objects[Next - 1];
    }
    std::vector<std::pair<Coord, Coord>> Points;
    std::vector<TPrimitive*> Objects;  // what the pick at each point finds
    std::vector<std::string> Prompts;
    std::size_t Next = 0;
};

TEST_F(PolyBoolCommandFixture, InteractiveCommandRepeatsPicksUntilBothArePolygons) {
    // The chooser returns this track although the command asks for polygons only, so the command
    // has to check the kind of what it gets.
    auto* Track = new test::TTestBox(eTrackObject, eTopLayer);
    Board->AddPrimitive(Track);
    // A track, empty space, then A; then empty space and B.
    TScriptedChooser Chooser({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {Track, nullptr, A, nullptr, B});
    RunPolygonBooleanCommand(Board.get(), nullptr, "Difference");
    EXPECT_EQ(Chooser.Prompts,
              (std::vector<std::string>{"Choose the 1st poly", "Choose the 1st poly", "Choose the 1st poly",
                                        "Choose the 2nd poly", "Choose the 2nd poly"}));
    std::vector<TPoly*> New = NewPolygons();
    ASSERT_EQ(New.size(), 1u);
    EXPECT_NEAR(AreaOf(*New[0]), 7500, 0.01);  // A minus B: A was the first pick
}

TEST_F(PolyBoolCommandFixture, CancellingTheSecondChoiceEndsWithoutAChange) {
    // With a single point, the first choice yields A and the second finds the script used up.
    TScriptedChooser Chooser({{1, 1}}, {A});
    RunPolygonBooleanCommand(Board.get(), nullptr, "Union");
    EXPECT_EQ(Chooser.Prompts, (std::vector<std::string>{"Choose the 1st poly", "Choose the 2nd poly"}));
    EXPECT_EQ(Polygons().size(), 2u);
}

}  // namespace
}  // namespace trazelle
