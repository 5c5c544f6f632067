#include "model/base/Contain.h"

#include "model/base/SpatialStorage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// A persistent object with one state block: its rectangle and a value.
class TBox : public TContainedObject {
public:
    struct TState {
        Coord X1, Y1, X2, Y2;
        Integer Value;
    } S{};

    TBox(Coord X1, Coord Y1, Coord X2, Coord Y2, Integer Value = 0) { S = {X1, Y1, X2, Y2, Value}; }
    explicit TBox(Integer Value = 0) { S.Value = Value; }
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override {
        X1 = S.X1;
        Y1 = S.Y1;
        X2 = S.X2;
        Y2 = S.Y2;
    }

protected:
    void WriteState(TStateImage& Image) const override {
        TContainedObject::WriteState(Image);
        Image.Put(S);
    }
    void ReadState(const TStateImage& Image, std::size_t& Pos) override {
        TContainedObject::ReadState(Image, Pos);
        Image.Get(S, Pos);
    }
};

// A derived class adding a second block, and a PushState that also snapshots a partner.
class TLabelledBox : public TBox {
public:
    struct TLabel {
        Integer Colour;
        Integer Width;
    } L{};
    TBox* Partner = nullptr;
    using TBox::TBox;
    void PushState() override {
        TBox::PushState();
        if (Partner) Partner->PushState();
    }

protected:
    void WriteState(TStateImage& Image) const override {
        TBox::WriteState(Image);
        Image.Put(L);
    }
    void ReadState(const TStateImage& Image, std::size_t& Pos) override {
        TBox::ReadState(Image, Pos);
        Image.Get(L, Pos);
    }
};

class TByValue : public TContainer {
public:
    TByValue() : TContainer(skSorted) {}
    Integer Compare(const TContainedObject* Item, const void* Key) override {
        const Integer A = static_cast<const TBox*>(Item)->S.Value;
        const Integer B = static_cast<const TBox*>(static_cast<const TContainedObject*>(Key))->S.Value;
        return A < B ? -1 : (A > B ? 1 : 0);
    }
};

// The same order, also given as sort keys.
class TByValueKeyed : public TByValue {
public:
    bool SortKey(const TContainedObject* Item, std::int64_t& Key) override {
        Key = static_cast<const TBox*>(Item)->S.Value;
        return true;
    }
};

std::vector<TContainedObject*> Walk(TContainerIterator& It) {
    std::vector<TContainedObject*> R;
    for (TContainedObject* O = It.First(); O; O = It.Next()) R.push_back(O);
    return R;
}

std::vector<TContainedObject*> Walk(TContainer& C) {
    TContainerIterator It(&C);
    return Walk(It);
}

std::multiset<TContainedObject*> Sorted(const std::vector<TContainedObject*>& V) { return {V.begin(), V.end()}; }

constexpr Byte AllKinds[] = {skLinkedList, skArray, skSTree, skQuadTree, skSorted, skFlatSpatial};

}  // namespace

TEST(CoarseBoxes, ConversionAndTests) {
    struct Case {
        Coord V;
        bool Up;
        SmallInt Want;
    };
    const Case Cases[] = {
        {0, true, 1},
        {0, false, 0},
        {32767, false, 0},
        {32768, false, 1},
        {999990000, true, 30518},
        {-1, false, -1},
        {-1, true, -1},
        {-32768, false, -1},
        {-32769, false, -2},
        {1073676287, true, 32766},
        {1073676288, true, 32767},  // rounds up onto the greatest coarse value
        {1073741823, true, 32767},  // the last value below the saturation
        {1073741824, false, 32767},
        {INT_MAX, true, 32767},  // saturate instead of wrapping
        {-1073741824, false, -32768},
        {INT_MIN, false, -32768},
        {INT_MIN, true, -32768},
    };
    for (const Case& C : Cases) EXPECT_EQ(CoordToCoarse(C.V, C.Up), C.Want) << C.V << " " << C.Up;

    EXPECT_EQ(MakeCoarseBox(100, 100, 0, 0), (CoarseBox{0, 0, 1, 1}));
    const CoarseBox A{0, 0, 10, 10}, B{10, 10, 20, 20}, C{11, 0, 20, 10};
    EXPECT_TRUE(CoarseBoxesOverlap(A, B));  // touching corners overlap
    EXPECT_FALSE(CoarseBoxesOverlap(A, C));
    EXPECT_TRUE(CoarseBoxInside(CoarseBox{0, 0, 10, 5}, A));
    EXPECT_FALSE(CoarseBoxInside(B, A));
    CoarseBox U;
    CoarseBoxUnion(A, C, U);
    EXPECT_EQ(U, (CoarseBox{0, 0, 20, 10}));
    EXPECT_TRUE(PointInCoarseBox(10, 0, A));
    EXPECT_FALSE(PointInCoarseBox(11, 0, A));
}

// An object's coarse box is made in one vector pass: it must match the corner by corner
// conversion for corners in either order, at the rounding steps and past the saturation.
TEST(CoarseBoxes, ObjectBoxMatchesTheConversionOfItsRectangle) {
    const Coord Values[] = {0,          1,           -1,          32767,      32768,      -32768,
                            -32769,     999990000,   -999990000,  1073676287, 1073676288, 1073741823,
                            1073741824, -1073741824, -1073741825, INT_MAX,    INT_MIN};
    TBox B;
    for (Coord X1 : Values)
        for (Coord X2 : Values)
            for (Coord Y : {Coord(0), Coord(-32769), Coord(1073676288), INT_MIN}) {
                // Each axis gets the pair in turn, the other a fixed pair, in both orders.
                for (const auto& [A, C, D, E] :
                     {std::array<Coord, 4>{X1, Y, X2, 5}, std::array<Coord, 4>{Y, X1, 5, X2}}) {
                    B.S = {A, C, D, E, 0};
                    EXPECT_EQ(B.GetCoarseBox(), MakeCoarseBox(A, C, D, E)) << A << " " << C << " " << D << " " << E;
                }
            }
}

TEST(StateImage, PushPopRestoresBlocksAndKeepsTheQuadTreeLink) {
    TContainer Quad(skQuadTree);
    TLabelledBox B(0, 0, 100, 100, 7);
    B.L = {3, 4};
    Quad.Add(&B);
    TQuadTreeNode* Node = B.SpatialNode;
    ASSERT_NE(Node, nullptr);

    B.PushState();
    const TStateImage* Image = B.GetStateImage();
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Size(), sizeof(TBox::TState) + sizeof(TLabelledBox::TLabel));
    EXPECT_FALSE(B.StateChanged());
    B.S.Value = 8;
    B.L.Colour = 5;
    B.SpatialNode = nullptr;  // stands for a link that moved while the snapshot was held
    EXPECT_TRUE(B.StateChanged());
    B.PushState();  // a second snapshot reuses the image
    EXPECT_EQ(B.GetStateImage(), Image);
    B.S.Value = 9;
    B.PopState();
    EXPECT_EQ(B.S.Value, 8);
    EXPECT_EQ(B.L.Colour, 5);
    EXPECT_EQ(B.SpatialNode, nullptr);
    EXPECT_EQ(B.GetStateImage(), nullptr);
    B.PopState();  // nothing to restore
    EXPECT_EQ(B.S.Value, 8);

    B.SpatialNode = Node;
    B.PushState();
    B.DropState();
    EXPECT_EQ(B.GetStateImage(), nullptr);
    Quad.Remove(&B);
}

TEST(StateImage, SavePrimitiveStateSkipsWhatPushStateAdds) {
    TBox Partner(1);
    TLabelledBox B(2);
    B.Partner = &Partner;
    B.SavePrimitiveState();
    EXPECT_NE(B.GetStateImage(), nullptr);
    EXPECT_EQ(Partner.GetStateImage(), nullptr);
    B.PushState();
    EXPECT_NE(Partner.GetStateImage(), nullptr);
}

TEST(StateImage, CompareAndMismatchedImages) {
    TBox A(0, 0, 5, 5, 1);
    TLabelledBox B(0, 0, 5, 5, 1);
    TStateImage ImageA, ImageB;
    A.CaptureState(ImageA);
    B.CaptureState(ImageB);
    EXPECT_TRUE(A.StateEquals(ImageA));
    EXPECT_FALSE(A.StateEquals(ImageB));
    // An image of another class is refused, never read past its end.
    EXPECT_THROW(B.RestoreState(ImageA), EStateImageError);
    EXPECT_THROW(A.RestoreState(ImageB), EStateImageError);
    EXPECT_THROW(A.RestoreState(TStateImage{}), platform::Exception);
    A.S.Value = 2;
    A.RestoreState(ImageA);
    EXPECT_EQ(A.S.Value, 1);
}

TEST(Container, LinkedListWalksNewestFirst) {
    TBox A, B, C;
    TContainer L(skLinkedList);
    L.Add(&A);
    L.Add(&B);
    L.Add(&C);
    EXPECT_EQ(Walk(L), (std::vector<TContainedObject*>{&C, &B, &A}));
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.IndexOf(&A), 2);
    EXPECT_EQ(L.GetItem(3), nullptr);
    L.Reverse();
    EXPECT_EQ(Walk(L), (std::vector<TContainedObject*>{&A, &B, &C}));
    L.Reverse();
    L.SetStorageKind(skArray);
    EXPECT_EQ(L.GetItem(0), &C);
    EXPECT_EQ(L.GetMemorySize(), 4 * 3 + 4 + 4);
}

TEST(Container, SortedWithAndWithoutDuplicates) {
    TBox A1(5), A2(5), B(3), C(9);
    TByValue S;
    for (TBox* O : {&A1, &C, &B, &A2}) S.Add(O);
    EXPECT_EQ(S.Count(), 3);  // A2 equals A1 and is not taken
    EXPECT_EQ(Walk(S), (std::vector<TContainedObject*>{&B, &A1, &C}));
    Integer Index;
    EXPECT_TRUE(S.Search(&A2, Index));
    EXPECT_EQ(Index, 1);
    TBox Key(4);
    EXPECT_FALSE(S.Search(&Key, Index));
    EXPECT_EQ(Index, 1);

    TByValue D;
    D.SetDuplicates(true);
    for (TBox* O : {&C, &A1, &A2, &B}) D.Add(O);
    EXPECT_EQ(Walk(D), (std::vector<TContainedObject*>{&B, &A2, &A1, &C}));
    EXPECT_EQ(D.IndexOf(&A1), 2);
    EXPECT_EQ(D.IndexOf(&A2), 1);
    TBox Stranger(5);
    EXPECT_EQ(D.IndexOf(&Stranger), -1);
}

// Batches of adds are sorted in at the next read; the order must be the one single adds,
// each placed by a binary search at once, give. The reference places each add that way on a
// plain vector. Reads come after runs of every length, so both the one-at-a-time and the
// sort-and-merge paths are taken, on keys with many equal values.
TEST(Container, SortedBatchesOrderAsSingleAdds) {
    std::mt19937 Rng(11);
    for (bool Keyed : {false, true})
        for (bool Duplicates : {true, false}) {
            for (int KeyRange : {3, 50, 100000}) {
                std::vector<std::unique_ptr<TBox>> Boxes;
                // More than one cache run of the sort that compares objects.
                for (int I = 0; I < 9000; ++I)
                    Boxes.push_back(std::make_unique<TBox>(static_cast<Integer>(Rng() % KeyRange)));
                std::unique_ptr<TByValue> Owned =
                    Keyed ? std::make_unique<TByValueKeyed>() : std::make_unique<TByValue>();
                TByValue& S = *Owned;
                S.SetDuplicates(Duplicates);
                std::vector<TContainedObject*> Want;
                auto AddToWant = [&](TBox* B) {
                    auto At = std::lower_bound(
                        Want.begin(), Want.end(), B->S.Value,
                        [](TContainedObject* O, Integer V) { return static_cast<TBox*>(O)->S.Value < V; });
                    if (Duplicates || At == Want.end() || static_cast<TBox*>(*At)->S.Value != B->S.Value)
                        Want.insert(At, B);
                };
                std::size_t Next = 0;
                for (std::size_t Run : {1u, 2u, 8u, 9u, 500u, 1u, 1200u, 7u, 7272u}) {
                    for (std::size_t K = 0; K < Run; ++K, ++Next) {
                        S.Add(Boxes[Next].get());
                        AddToWant(Boxes[Next].get());
                    }
                    ASSERT_EQ(Walk(S), Want) << Keyed << Duplicates << " " << KeyRange << " after " << Next;
                }
                ASSERT_EQ(Next, Boxes.size());
                // Every read settles the tail: search, index, count, remove.
                for (int I = 0; I < 20; ++I) {
                    S.Add(Boxes[static_cast<std::size_t>(I)].get());
                    AddToWant(Boxes[static_cast<std::size_t>(I)].get());
                }
                EXPECT_EQ(S.Count(), static_cast<Integer>(Want.size()));
                EXPECT_EQ(S.GetItem(static_cast<Integer>(Want.size() / 2)), Want[Want.size() / 2]);
                for (int I = 0; I < 20; ++I)
                    S.Add(Boxes[static_cast<std::size_t>(100 + I)].get()),
                        AddToWant(Boxes[static_cast<std::size_t>(100 + I)].get());
                Integer Index;
                TBox Key(KeyRange / 2);
                S.Search(&Key, Index);
                EXPECT_EQ(Index,
                          std::lower_bound(Want.begin(), Want.end(), Key.S.Value, [](TContainedObject* O, Integer V) {
                              return static_cast<TBox*>(O)->S.Value < V;
                          }) - Want.begin());
                for (int I = 0; I < 20; ++I)
                    S.Add(Boxes[static_cast<std::size_t>(200 + I)].get()),
                        AddToWant(Boxes[static_cast<std::size_t>(200 + I)].get());
                TContainedObject* Some = Want[Want.size() - 1];
                EXPECT_EQ(S.IndexOf(Some),
                          static_cast<Integer>(std::find(Want.begin(), Want.end(), Some) - Want.begin()));
                for (int I = 0; I < 20; ++I)
                    S.Add(Boxes[static_cast<std::size_t>(300 + I)].get()),
                        AddToWant(Boxes[static_cast<std::size_t>(300 + I)].get());
                TContainedObject* Gone = Want[Want.size() / 3];
                S.Remove(Gone);
                Want.erase(std::find(Want.begin(), Want.end(), Gone));
                // One added and removed again before any read (it may never have been taken).
                TBox Extra(1);
                S.Add(&Extra);
                S.Remove(&Extra);
                EXPECT_EQ(Walk(S), Want);
                S.Clear();
                EXPECT_EQ(S.Count(), 0);
            }
        }
}

// A batch large enough to be sorted in several cache runs that are then merged: a run
// count that is no power of two, and equal keys spread over every run, must keep the order of
// single adds (a stable sort of the batch, newest first with duplicates). Batches that come in
// order or in reverse, with and without equal neighbours, must end in the same order.
TEST(Container, SortedLargeBatchMergesRunsStably) {
    std::mt19937 Rng(5);
    enum { Random, Rising, Falling, StrictlyRising, StrictlyFalling, FallingThenOneOut };
    for (int Order : {Random, Rising, Falling, StrictlyRising, StrictlyFalling, FallingThenOneOut})
        for (bool Duplicates : {true, false}) {
            std::vector<std::unique_ptr<TBox>> Boxes;
            for (int I = 0; I < 21000; ++I) {
                const Integer Value = Order == Random            ? static_cast<Integer>(Rng() % 700)
                                      : Order == Rising          ? I / 30
                                      : Order == Falling         ? (21000 - I) / 30
                                      : Order == StrictlyRising  ? I
                                      : Order == StrictlyFalling ? 21000 - I
                                                                 : (I == 20999 ? 5000 : 21000 - I);
                Boxes.push_back(std::make_unique<TBox>(Value));
            }
            TByValue S;
            S.SetDuplicates(Duplicates);
            std::vector<TContainedObject*> Want;
            for (auto& B : Boxes) {
                S.Add(B.get());
                Want.push_back(B.get());
            }
            if (Duplicates) std::reverse(Want.begin(), Want.end());
            auto Value = [](TContainedObject* O) { return static_cast<TBox*>(O)->S.Value; };
            std::stable_sort(Want.begin(), Want.end(),
                             [&](TContainedObject* A, TContainedObject* B) { return Value(A) < Value(B); });
            if (!Duplicates)
                Want.erase(std::unique(Want.begin(), Want.end(),
                                       [&](TContainedObject* A, TContainedObject* B) { return Value(A) == Value(B); }),
                           Want.end());
            EXPECT_EQ(Walk(S), Want) << Order << " " << Duplicates;
        }
}

// Batch sizes at and just past the edges of the cache runs the sort that compares objects
// works in (a last run of one item, an exact multiple, odd lengths) keep the stable order.
TEST(Container, SortedBatchSizesAtRunEdgesSortStably) {
    std::mt19937 Rng(17);
    for (std::size_t Count : {9u, 4095u, 4096u, 4097u, 8192u, 8193u, 12291u}) {
        std::vector<std::unique_ptr<TBox>> Boxes;
        TByValue S;
        S.SetDuplicates(true);
        std::vector<TContainedObject*> Want;
        for (std::size_t I = 0; I < Count; ++I) {
            Boxes.push_back(std::make_unique<TBox>(static_cast<Integer>(Rng() % 97)));
            S.Add(Boxes.back().get());
            Want.push_back(Boxes.back().get());
        }
        std::reverse(Want.begin(), Want.end());  // equal items newest first
        std::stable_sort(Want.begin(), Want.end(), [](TContainedObject* A, TContainedObject* B) {
            return static_cast<TBox*>(A)->S.Value < static_cast<TBox*>(B)->S.Value;
        });
        EXPECT_EQ(Walk(S), Want) << Count;
    }
}

// A comparison that is no order at all (answers that contradict each other) must still leave
// every added object in the container exactly once.
TEST(Container, SortedBatchKeepsEveryItemUnderAnInconsistentCompare) {
    class TContradicting : public TByValue {
    public:
        Integer Compare(const TContainedObject*, const void*) override { return static_cast<Integer>(Rng() % 3) - 1; }
        std::mt19937 Rng{9};
    };
    for (int Count : {100, 5000, 21000}) {
        std::vector<std::unique_ptr<TBox>> Boxes;
        TContradicting S;
        S.SetDuplicates(true);
        std::vector<TContainedObject*> Added;
        for (int I = 0; I < Count; ++I) {
            Boxes.push_back(std::make_unique<TBox>(I));
            S.Add(Boxes.back().get());
            Added.push_back(Boxes.back().get());
        }
        EXPECT_EQ(Sorted(Walk(S)), Sorted(Added)) << Count;
    }
}

TEST(Container, SortedObjectArrayOrdersByKeyIndex) {
    TSortKeyRecord R[3];
    R[0].Keys[1] = 5;
    R[1].Keys[1] = -2;
    R[2].Keys[1] = 5;
    TSortedObjectArray A(1);
    for (auto& X : R) A.Add(&X);
    // Equal keys: the later record goes first.
    EXPECT_EQ(Walk(A), (std::vector<TContainedObject*>{&R[1], &R[2], &R[0]}));
    EXPECT_EQ(A.Compare(&R[0], nullptr), 0);
}

TEST(Container, AllocateSlotsAndSetItem) {
    TContainer C(skLinkedList);
    C.Add(new TBox(1));
    C.Add(new TBox(2));
    C.AllocateSlots(3);  // frees the two boxes (the leak checker would see them otherwise)
    EXPECT_EQ(C.GetStorageKind(), skArray);
    EXPECT_EQ(C.Count(), 3);
    for (int I = 0; I < 3; ++I) EXPECT_EQ(C.GetItem(I), nullptr);
    TBox X, Y;
    C.SetItem(1, &X);
    C.SetItem(5, &Y);  // out of range: ignored
    EXPECT_EQ(C.GetItem(1), &X);
    EXPECT_EQ(Walk(C), (std::vector<TContainedObject*>{&X}));
    C.Remove(&Y);  // not held, but the placeholders go
    EXPECT_EQ(C.Count(), 1);
    EXPECT_EQ(C.GetItem(0), &X);
    C.Add(&Y);
    C.Remove(&X);  // removing drops every nil slot
    EXPECT_EQ(C.Count(), 1);
    EXPECT_EQ(C.GetItem(0), &Y);

    TContainer L(skLinkedList);
    L.SetItem(5, &X);
    EXPECT_EQ(Walk(L), (std::vector<TContainedObject*>{&X}));
    C.Clear();
    TContainer Empty(skArray);
    EXPECT_THROW(Empty.AllocateSlots(-1), EListError);
}

TEST(Container, AreaFilterOnArrays) {
    // Coarse cells: 0..32767 is cell 0; SetArea(0, 0, 1000, 1000) covers cells 0..1.
    TBox InCell0(0, 0, 10, 10), ReachesCell1(65535, 65535, 70000, 70000), Cell2(65536, 0, 70000, 10),
        Negative(-100000, -100000, -70000, -70000), Spanning(0, 0, 300000, 10), Short(100000, 0, 120000, 10);
    TContainer C(skArray);
    for (TBox* O : {&InCell0, &ReachesCell1, &Cell2, &Negative, &Spanning, &Short}) C.Add(O);
    TContainerIterator It(&C);
    It.SetArea(0, 0, 1000, 1000);
    EXPECT_EQ(Walk(It), (std::vector<TContainedObject*>{&InCell0, &ReachesCell1, &Spanning}));
    // X1 > X2: only what spans the whole gap between them.
    It.SetArea(200000, 0, 100000, 1000);
    EXPECT_EQ(Walk(It), (std::vector<TContainedObject*>{&Spanning}));
    // Coordinates keep their sign and are clamped to the board extent on both sides.
    It.SetArea(-5000000, -5000000, 2000000000, 2000000000);
    EXPECT_EQ(It.GetArea(), (CoarseBox{-153, -153, 30518, 30518}));
    It.SetArea(-2000000000, -2000000000, 0, 0);
    EXPECT_EQ(It.GetArea(), (CoarseBox{CoordToCoarse(MinCoord, false), CoordToCoarse(MinCoord, false), 1, 1}));
    EXPECT_FALSE(It.InArea(nullptr));
    It.Reset(&C);
    EXPECT_FALSE(It.GetAreaFilterOn());
    EXPECT_EQ(Walk(It).size(), 6u);
}

TEST(Iterator, RemoveLaterAppliesWhenTheIteratorGoes) {
    TBox A, B, C;
    TContainer L(skLinkedList);
    for (TBox* O : {&A, &B, &C}) L.Add(O);
    {
        TContainerIterator It(&L);
        for (TContainedObject* O = It.First(); O; O = It.Next()) It.RemoveLater(O);
        EXPECT_EQ(L.Count(), 3);
    }
    EXPECT_EQ(L.Count(), 0);

    L.Add(&A);
    {
        TContainerIterator It(&L);
        It.RemoveLater(&A);
        It.Reset(&L);  // forgets the queue
    }
    EXPECT_EQ(L.Count(), 1);
}

TEST(Iterator, NextOutsideAWalkAnswersNil) {
    for (Byte Kind : AllKinds) {
        TBox A(0, 0, 10, 10);
        TContainer C(Kind);
        C.Add(&A);
        TContainerIterator It(&C);
        EXPECT_EQ(It.Next(), nullptr) << int(Kind);
        EXPECT_EQ(It.First(), &A) << int(Kind);
        EXPECT_EQ(It.Next(), nullptr) << int(Kind);
        TBox B(0, 0, 10, 10);
        C.Add(&B);
        EXPECT_EQ(It.Next(), nullptr) << int(Kind);  // the walk has ended
        C.Clear();
    }
}

TEST(Iterator, DirectRemovalDuringAListWalk) {
    std::vector<std::unique_ptr<TBox>> Boxes;
    TContainer L(skLinkedList);
    for (int I = 0; I < 6; ++I) {
        Boxes.push_back(std::make_unique<TBox>(I));
        L.Add(Boxes.back().get());
    }
    // Walk order 5 4 3 2 1 0. Standing on 4: remove 4 itself and the two that follow it.
    TContainerIterator It(&L);
    std::vector<Integer> Seen;
    for (TContainedObject* O = It.First(); O; O = It.Next()) {
        const Integer V = static_cast<TBox*>(O)->S.Value;
        Seen.push_back(V);
        if (V == 4) {
            L.Remove(Boxes[4].get());
            L.Remove(Boxes[3].get());
            L.Remove(Boxes[2].get());
            Boxes[3].reset();  // freed: the walk must not hand it out
        }
    }
    EXPECT_EQ(Seen, (std::vector<Integer>{5, 4, 1, 0}));
    EXPECT_EQ(L.Count(), 3);

    // Clearing and freeing everything during a walk ends it cleanly.
    TContainer F(skLinkedList);
    for (int I = 0; I < 4; ++I) F.Add(new TBox(I));
    TContainerIterator Fi(&F);
    ASSERT_NE(Fi.First(), nullptr);
    F.FreeAll();
    EXPECT_EQ(Fi.Next(), nullptr);
    L.Clear();
}

TEST(Container, EveryKindHoldsAndSwitchesItsContents) {
    // Includes objects wholly at negative coarse coordinates: every walk without a filter
    // returns every object, whatever the storage.
    std::vector<std::unique_ptr<TBox>> Boxes;
    const Coord Spots[][4] = {{0, 0, 0, 0},
                              {-100000, -100000, -70000, -70000},
                              {-1, -1, -1, -1},
                              {500000000, 500000000, 500010000, 500010000},
                              {-20000000, 0, 5, 5},
                              {999990000, 999990000, 999990000, 999990000},
                              {100, 900000000, 200, 900000100}};
    for (int I = 0; I < 40; ++I) {
        const Coord* P = Spots[I % 7];
        Boxes.push_back(std::make_unique<TBox>(P[0] + I, P[1], P[2] + I, P[3], I));
    }
    std::multiset<TContainedObject*> Want;
    for (auto& B : Boxes) Want.insert(B.get());

    for (Byte From : AllKinds)
        for (Byte To : AllKinds) {
            TContainer C(From);
            C.SetDuplicates(true);  // a plain container's items all compare equal
            for (auto& B : Boxes) C.Add(B.get());
            EXPECT_EQ(Sorted(Walk(C)), Want) << int(From);
            C.SetStorageKind(To);
            EXPECT_EQ(C.GetStorageKind(), To);
            EXPECT_FALSE(C.NeedsRebuild());
            EXPECT_EQ(Sorted(Walk(C)), Want) << int(From) << " -> " << int(To);
            if (To != skQuadTree && To != skFlatSpatial) {
                EXPECT_EQ(C.Count(), 40);
                std::multiset<TContainedObject*> Indexed;
                for (Integer I = 0; I < C.Count(); ++I) {
                    Indexed.insert(C.GetItem(I));
                    EXPECT_EQ(C.IndexOf(C.GetItem(I)), I);
                }
                EXPECT_EQ(Indexed, Want);
            }
        }
}

TEST(Container, QuadTreeCountIsZeroThoughWalksFindObjects) {
    TBox A(0, 0, 100, 100), B(5000000, 5000000, 5000100, 5000100);
    TContainer Q(skQuadTree);
    Q.Add(&A);
    Q.Add(&B);
    EXPECT_EQ(Q.Count(), 0);
    EXPECT_EQ(Q.GetItem(0), nullptr);
    EXPECT_EQ(Q.IndexOf(&A), -1);
    EXPECT_EQ(Walk(Q).size(), 2u);
}

TEST(Container, KindsOutsideTheRangeHoldNothing) {
    TBox A;
    TContainer C(9);
    C.Add(&A);
    EXPECT_EQ(C.Count(), 0);
    EXPECT_EQ(C.GetItem(0), nullptr);
    EXPECT_TRUE(Walk(C).empty());
    EXPECT_EQ(C.GetMemorySize(), 4);
    C.SetStorageKind(skArray);
    C.Add(&A);
    C.SetStorageKind(9);  // switching to no storage drops the references, not the object
    EXPECT_EQ(C.Count(), 0);
}

TEST(Container, FreeContainerObjectsFreesEachObjectOnce) {
    // The leak and use-after-free checkers watch this: tree storages touch their objects when
    // they are emptied, which must happen before the objects go.
    for (Byte Kind : AllKinds) {
        TContainer C(Kind);
        C.SetDuplicates(true);
        for (int I = 0; I < 30; ++I) C.Add(new TBox(I * 3000000, 0, I * 3000000 + 20000000, 10, I));
        FreeContainerObjects(&C);
        EXPECT_TRUE(Walk(C).empty()) << int(Kind);
    }
    FreeContainerObjects(nullptr);

    for (Byte Kind : {skLinkedList, skArray, skSorted, skFlatSpatial}) {
        TContainer C(Kind);
        C.SetDuplicates(true);
        for (int I = 0; I < 10; ++I) C.Add(new TBox(I * 5000000, 0, I * 5000000 + 6000000, 10, I));
        C.FreeAll();
        EXPECT_TRUE(Walk(C).empty()) << int(Kind);
    }
}

TEST(Container, AreaWalksFindObjectsAtNegativeCoordinates) {
    // A box wholly below and left of the board origin, one at the origin, one far away.
    TBox Negative(-20000000, -14500000, -19900000, -14400000, 1);
    TBox Origin(0, 0, 10000, 10000, 2);
    TBox Far(500000000, 500000000, 500010000, 500010000, 3);
    struct Case {
        Coord X1, Y1, X2, Y2;
        std::multiset<TContainedObject*> Want;
    };
    const Case Cases[] = {
        {-30000000, -30000000, -10000000, -10000000, {&Negative}},
        {-999990000, -999990000, 999990000, 999990000, {&Negative, &Origin, &Far}},
        {-2147483647, -2147483647, 2147483647, 2147483647, {&Negative, &Origin, &Far}},  // clamped
        {100000000, 100000000, 600000000, 600000000, {&Far}},
    };
    for (Byte Kind : AllKinds) {
        TContainer C(Kind);
        C.SetDuplicates(true);
        for (TBox* B : {&Negative, &Origin, &Far}) C.Add(B);
        for (const Case& K : Cases) {
            TContainerIterator It(&C);
            It.SetArea(K.X1, K.Y1, K.X2, K.Y2);
            EXPECT_EQ(Sorted(Walk(It)), K.Want) << "kind " << int(Kind) << " area " << K.X1 << "," << K.Y1;
        }
        C.Clear();
    }
}
