// A quad tree refiled in place answers, then and after later additions and removals, exactly as
// one cleared and filed again in its walk order; an object that no longer lies where it was
// filed leaves the tree as it was.
#include "QuadTreeBoxes.h"
#include "model/base/SpatialStorage.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace trazelle {
namespace {

using test::Answer;
using test::TBox;
using test::TreeOf;

// One set of boxes: many share their left or lower edges, so that the trees' orders depend on
// the order the boxes were gathered in.
std::vector<std::unique_ptr<TBox>> MakeBoxes(int Count, unsigned Seed) {
    std::mt19937 Random(Seed);
    std::vector<std::unique_ptr<TBox>> Boxes;
    for (int I = 0; I < Count; ++I) {
        const Coord X = static_cast<Coord>(Random() % 40) * 1000000, Y = static_cast<Coord>(Random() % 3000) * 20000;
        const Coord W = static_cast<Coord>(Random() % 4) * 300000 + 10000;
        Boxes.push_back(std::make_unique<TBox>(I, X, Y, X + W, Y + W / 2));
    }
    return Boxes;
}

// What both trees went through before the refile: nothing (every object waits in its node), a
// query that built the trees of the nodes it met, removals that left holes in the waiting
// lists, or both.
enum class TBefore { Nothing, Query, Removals, Both };

TEST(QuadTreeRefile, InPlaceAnswersAsAClearAndAFilingInWalkOrderDoAfterLaterEdits) {
    for (const TBefore Before : {TBefore::Nothing, TBefore::Query, TBefore::Removals, TBefore::Both}) {
        SCOPED_TRACE(static_cast<int>(Before));
        auto Filed = MakeBoxes(3000, 7), InPlace = MakeBoxes(3000, 7);
        TContainer Full(skQuadTree), Kept(skQuadTree);
        for (std::size_t I = 0; I < Filed.size(); ++I) Full.Add(Filed[I].get()), Kept.Add(InPlace[I].get());
        if (Before == TBefore::Removals || Before == TBefore::Both)
            for (std::size_t I = 3; I < Filed.size(); I += 11)
                Full.Remove(Filed[I].get()), Kept.Remove(InPlace[I].get());
        if (Before == TBefore::Query || Before == TBefore::Both)
            EXPECT_EQ(Answer(Full, 0, 0, 12000000, 20000000), Answer(Kept, 0, 0, 12000000, 20000000));

        std::vector<TContainedObject*> Walked;
        TContainerIterator It(&Full);
        for (TContainedObject* O = It.First(); O; O = It.Next()) Walked.push_back(O);
        Full.Clear();
        for (TContainedObject* O : Walked) Full.Add(O);
        ASSERT_TRUE(
            TQuadTree::RefileInPlace({&TreeOf(Kept)}, [](const TContainedObject&, std::size_t) { return true; }));

        // Before any query, some leave and some come: each tree then builds from what waits.
        auto Extra = MakeBoxes(200, 11), ExtraKept = MakeBoxes(200, 11);
        for (std::size_t I = 0; I < Filed.size(); I += 7) Full.Remove(Filed[I].get()), Kept.Remove(InPlace[I].get());
        for (std::size_t I = 0; I < Extra.size(); ++I) Full.Add(Extra[I].get()), Kept.Add(ExtraKept[I].get());
        for (const auto& Area :
             {std::array<Coord, 4>{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
              std::array<Coord, 4>{5000000, 1000000, 9000000, 30000000}, std::array<Coord, 4>{0, 0, 40000000, 2000000}})
            EXPECT_EQ(Answer(Full, Area[0], Area[1], Area[2], Area[3]),
                      Answer(Kept, Area[0], Area[1], Area[2], Area[3]));
        Full.Clear(), Kept.Clear();
    }
}

// What comes first after the refile, before the edits: a query (each node built from its
// waiting list as it stands), boxes moved within their nodes and then a query (the order stood
// for was taken with the old boxes), or a second refile, after such moves or without.
enum class TAfter { Query, MovedThenQuery, RefiledAgain, MovedThenRefiledAgain };

// Clears the tree and files again in its walk order: what a refile in place stands for.
void RefileByHand(TContainer& C) {
    std::vector<TContainedObject*> Walked;
    TContainerIterator It(&C);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Walked.push_back(O);
    C.Clear();
    for (TContainedObject* O : Walked) C.Add(O);
}

TEST(QuadTreeRefile, AListStandingForItsTreeOrderAnswersAsTheSortedListAfterBuildsMovesAndRefiles) {
    const std::vector<std::array<Coord, 4>> Areas = {
        {-MaxCoord, -MaxCoord, MaxCoord, MaxCoord}, {5000000, 1000000, 9000000, 30000000}, {0, 0, 40000000, 2000000}};
    for (const TAfter After :
         {TAfter::Query, TAfter::MovedThenQuery, TAfter::RefiledAgain, TAfter::MovedThenRefiledAgain}) {
        SCOPED_TRACE(static_cast<int>(After));
        auto Filed = MakeBoxes(3000, 5), InPlace = MakeBoxes(3000, 5);
        TContainer Full(skQuadTree), Kept(skQuadTree);
        for (std::size_t I = 0; I < Filed.size(); ++I) Full.Add(Filed[I].get()), Kept.Add(InPlace[I].get());
        RefileByHand(Full);
        ASSERT_TRUE(
            TQuadTree::RefileInPlace({&TreeOf(Kept)}, [](const TContainedObject&, std::size_t) { return true; }));
        if (After == TAfter::MovedThenQuery || After == TAfter::MovedThenRefiledAgain)
            // Off the edges they shared with others, a few coarse units: the same nodes, other ties.
            for (std::size_t I = 0; I < Filed.size(); I += 5)
                for (auto* B : {Filed[I].get(), InPlace[I].get()}) B->X1 += 100000, B->X2 += 100000;
        if (After == TAfter::Query || After == TAfter::MovedThenQuery)
            for (const auto& A : Areas)
                EXPECT_EQ(Answer(Full, A[0], A[1], A[2], A[3]), Answer(Kept, A[0], A[1], A[2], A[3]));
        if (After == TAfter::RefiledAgain || After == TAfter::MovedThenRefiledAgain) {
            RefileByHand(Full);
            ASSERT_TRUE(
                TQuadTree::RefileInPlace({&TreeOf(Kept)}, [](const TContainedObject&, std::size_t) { return true; }));
        }
        auto Extra = MakeBoxes(200, 13), ExtraKept = MakeBoxes(200, 13);
        for (std::size_t I = 0; I < Filed.size(); I += 9) Full.Remove(Filed[I].get()), Kept.Remove(InPlace[I].get());
        for (std::size_t I = 0; I < Extra.size(); ++I) Full.Add(Extra[I].get()), Kept.Add(ExtraKept[I].get());
        for (const auto& A : Areas)
            EXPECT_EQ(Answer(Full, A[0], A[1], A[2], A[3]), Answer(Kept, A[0], A[1], A[2], A[3]));
        Full.Clear(), Kept.Clear();
    }
}

TEST(QuadTreeRefile, AnObjectMovedSinceItWasFiledLeavesTheTreeAsItWas) {
    auto Boxes = MakeBoxes(500, 3);
    TContainer C(skQuadTree);
    for (const auto& B : Boxes) C.Add(B.get());
    const std::vector<int> Before = Answer(C, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord);
    // Moved far off: another node would hold it now.
    Boxes[42]->X1 += 200000000, Boxes[42]->X2 += 200000000;
    EXPECT_FALSE(TQuadTree::RefileInPlace({&TreeOf(C)}, [](const TContainedObject&, std::size_t) { return true; }));
    EXPECT_EQ(Answer(C, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord), Before);
    // And an object that the caller no longer keeps.
    Boxes[42]->X1 -= 200000000, Boxes[42]->X2 -= 200000000;
    EXPECT_FALSE(TQuadTree::RefileInPlace(
        {&TreeOf(C)}, [](const TContainedObject& O, std::size_t) { return static_cast<const TBox&>(O).Id != 7; }));
    EXPECT_EQ(Answer(C, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord), Before);
    C.Clear();
}

}  // namespace
}  // namespace trazelle
