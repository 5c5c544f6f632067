// A quad tree that gives up many objects at once (TQuadTree::RemoveMany) holds, walks and answers
// exactly as one that gave them up one by one: objects in built trees and in waiting lists,
// objects named twice, objects of no tree or of another tree, and whole nodes emptied. So does
// a container that takes many at once (AddEach), of every storage kind.
#include "QuadTreeBoxes.h"
#include "model/base/SpatialStorage.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::Answer;
using test::TBox;
using test::TreeOf;

// Small boxes that fill deep nodes and a few wide ones that stay in the upper nodes.
std::vector<std::unique_ptr<TBox>> MakeBoxes(int Count, unsigned Seed) {
    std::mt19937 Random(Seed);
    std::vector<std::unique_ptr<TBox>> Boxes;
    for (int I = 0; I < Count; ++I) {
        const Coord X = static_cast<Coord>(Random() % 400) * 100000, Y = static_cast<Coord>(Random() % 400) * 100000;
        const Coord W = I % 9 == 0 ? static_cast<Coord>(Random() % 20 + 1) * 1000000 : 40000;
        Boxes.push_back(std::make_unique<TBox>(I, X, Y, X + W, Y + W / 2));
    }
    return Boxes;
}

// Every node's objects by index, in pre-order: what a walk of a node's children by index reads.
void ByIndex(const TQuadTreeNode* Node, std::vector<int>& Ids) {
    if (!Node) return;
    for (Integer I = 0; I < Node->Objects.Count(); ++I)
        Ids.push_back(static_cast<const TBox*>(Node->Objects.GetItem(I))->Id);
    Ids.push_back(-1);
    for (const auto& Child : Node->Children) ByIndex(Child.get(), Ids);
}

TEST(QuadTreeRemoveMany, LeavesTheTreeAsRemovalsOneByOneDo) {
    // Which objects leave: a run in creation order (whole nodes of small boxes go), every
    // third one, or nearly all.
    for (const int Every : {1, 3, 50}) {
        SCOPED_TRACE(Every);
        auto Single = MakeBoxes(4000, 5), Many = MakeBoxes(4000, 5);
        auto OtherTree = MakeBoxes(10, 9);
        TContainer One(skQuadTree), Batch(skQuadTree), Other(skQuadTree);
        for (std::size_t I = 0; I < Single.size(); ++I) One.Add(Single[I].get()), Batch.Add(Many[I].get());
        for (auto& B : OtherTree) Other.Add(B.get());
        // Built trees with holes (and their rank sums made by an indexed walk), then objects that
        // wait in their nodes' lists.
        EXPECT_EQ(Answer(One, 0, 0, MaxCoord, MaxCoord), Answer(Batch, 0, 0, MaxCoord, MaxCoord));
        for (std::size_t I = 5; I < Single.size(); I += 13) One.Remove(Single[I].get()), Batch.Remove(Many[I].get());
        std::vector<int> A, B;
        ByIndex(TreeOf(One).GetRoot(), A), ByIndex(TreeOf(Batch).GetRoot(), B);
        EXPECT_EQ(A, B);
        auto Late = MakeBoxes(300, 17), LateMany = MakeBoxes(300, 17);
        for (std::size_t I = 0; I < Late.size(); ++I) One.Add(Late[I].get()), Batch.Add(LateMany[I].get());

        std::vector<TContainedObject*> Leaving;
        for (std::size_t I = 0; I < Single.size(); ++I) {
            const bool Goes = Every == 50 ? I % 50 != 0 : (Every == 1 ? I >= 1000 && I < 2500 : I % 3 == 0);
            if (!Goes) continue;
            One.Remove(Single[I].get());
            Leaving.push_back(Many[I].get());
            if (I % 101 == 0) Leaving.push_back(Many[I].get());  // named twice
        }
        for (std::size_t I = 0; I < Late.size(); I += 2)
            One.Remove(Late[I].get()), Leaving.push_back(LateMany[I].get());
        Leaving.push_back(OtherTree[3].get());  // filed in another tree: stays there
        TreeOf(Batch).RemoveMany(Leaving);

        EXPECT_EQ(Answer(Other, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord).size(), 10u);
        EXPECT_NE(OtherTree[3]->SpatialNode, nullptr);
        for (std::size_t I = 0; I < Single.size(); ++I)
            EXPECT_EQ(Single[I]->SpatialNode == nullptr, Many[I]->SpatialNode == nullptr) << I;
        for (const auto& Area :
             {std::array<Coord, 4>{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
              std::array<Coord, 4>{5000000, 1000000, 9000000, 30000000}, std::array<Coord, 4>{0, 0, 40000000, 2000000}})
            EXPECT_EQ(Answer(One, Area[0], Area[1], Area[2], Area[3]),
                      Answer(Batch, Area[0], Area[1], Area[2], Area[3]));
        A.clear(), B.clear();
        ByIndex(TreeOf(One).GetRoot(), A), ByIndex(TreeOf(Batch).GetRoot(), B);
        EXPECT_EQ(A, B);
        // Later edits meet the same trees.
        for (std::size_t I = 1; I < Single.size(); I += 7) One.Remove(Single[I].get()), Batch.Remove(Many[I].get());
        for (std::size_t I = 0; I < Late.size(); I += 2) One.Add(Late[I].get()), Batch.Add(LateMany[I].get());
        EXPECT_EQ(Answer(One, 0, 0, MaxCoord, MaxCoord), Answer(Batch, 0, 0, MaxCoord, MaxCoord));
        One.Clear(), Batch.Clear(), Other.Clear();
    }
}

// After a refile in place a node's waiting list stands for its tree order until something reads
// or changes it: objects leaving at once take that order first, as the first of them leaving
// alone does.
TEST(QuadTreeRemoveMany, AfterARefileInPlaceLeavesTheTreeAsRemovalsOneByOneDo) {
    auto Single = MakeBoxes(3000, 11), Many = MakeBoxes(3000, 11);
    TContainer One(skQuadTree), Batch(skQuadTree);
    for (std::size_t I = 0; I < Single.size(); ++I) One.Add(Single[I].get()), Batch.Add(Many[I].get());
    const auto KeepAll = [](const TContainedObject&, std::size_t) { return true; };
    ASSERT_TRUE(TQuadTree::RefileInPlace({&TreeOf(One)}, KeepAll));
    ASSERT_TRUE(TQuadTree::RefileInPlace({&TreeOf(Batch)}, KeepAll));
    std::vector<TContainedObject*> Leaving;
    // Three of four: the lists are packed as they lose them.
    for (std::size_t I = 0; I < Single.size(); ++I)
        if (I % 4 != 0) One.Remove(Single[I].get()), Leaving.push_back(Many[I].get());
    TreeOf(Batch).RemoveMany(Leaving);
    for (const auto& Area : {std::array<Coord, 4>{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
                             std::array<Coord, 4>{5000000, 1000000, 9000000, 30000000}})
        EXPECT_EQ(Answer(One, Area[0], Area[1], Area[2], Area[3]), Answer(Batch, Area[0], Area[1], Area[2], Area[3]));
    std::vector<int> A, B;
    ByIndex(TreeOf(One).GetRoot(), A), ByIndex(TreeOf(Batch).GetRoot(), B);
    EXPECT_EQ(A, B);
    One.Clear(), Batch.Clear();
}

// The objects a batch add names: new ones, ones filed already (some moved since, so that they
// go to another node), one named twice and nil entries where the storage skips them.
TEST(ContainerAddEach, LeavesTheStorageAsAddsOneByOneDo) {
    for (const Byte Kind : {skQuadTree, skSTree, skArray, skLinkedList, skFlatSpatial}) {
        SCOPED_TRACE("kind " + std::to_string(Kind));
        const bool Tree = Kind == skQuadTree || Kind == skSTree;
        auto Single = MakeBoxes(3000, 21), Many = MakeBoxes(3000, 21);
        TContainer One(Kind), Batch(Kind);
        for (std::size_t I = 0; I < 2000; ++I) One.Add(Single[I].get()), Batch.Add(Many[I].get());
        // Built node trees, and in the quad tree lists that stand for their tree order.
        ASSERT_EQ(Answer(One, 0, 0, MaxCoord, MaxCoord), Answer(Batch, 0, 0, MaxCoord, MaxCoord));
        if (Kind == skQuadTree) {
            const auto KeepAll = [](const TContainedObject&, std::size_t) { return true; };
            ASSERT_TRUE(TQuadTree::RefileInPlace({&TreeOf(One)}, KeepAll));
            ASSERT_TRUE(TQuadTree::RefileInPlace({&TreeOf(Batch)}, KeepAll));
        }
        std::vector<TContainedObject*> Named;
        for (std::size_t I = 1000; I < Single.size(); ++I) {
            const bool Again = I < 2000 && I % 10 == 0;
            if (I < 2000 && !Again) continue;
            if (Again && Tree && I % 20 == 0) {
                // Filed already and moved since: a quad tree files it again where it lies now.
                for (TBox* B : {Single[I].get(), Many[I].get()}) B->X1 += 3000000, B->X2 += 3000000;
            }
            Named.push_back(Many[I].get());
            if (I == 2500) Named.push_back(Many[I].get());
            if (Tree && I % 700 == 0) Named.push_back(nullptr);
        }
        for (TContainedObject* O : Named) {
            const std::size_t I = O ? static_cast<std::size_t>(static_cast<TBox*>(O)->Id) : 0;
            One.Add(O ? Single[I].get() : nullptr);
        }
        AddEach(Batch, Named);
        EXPECT_EQ(One.Count(), Batch.Count());
        for (const auto& Area :
             {std::array<Coord, 4>{-MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
              std::array<Coord, 4>{5000000, 1000000, 9000000, 30000000}, std::array<Coord, 4>{0, 0, 40000000, 2000000}})
            EXPECT_EQ(Answer(One, Area[0], Area[1], Area[2], Area[3]),
                      Answer(Batch, Area[0], Area[1], Area[2], Area[3]));
        if (Kind == skQuadTree) {
            std::vector<int> A, B;
            ByIndex(TreeOf(One).GetRoot(), A), ByIndex(TreeOf(Batch).GetRoot(), B);
            EXPECT_EQ(A, B);
        }
        One.Clear(), Batch.Clear();
    }
}

}  // namespace
}  // namespace trazelle
