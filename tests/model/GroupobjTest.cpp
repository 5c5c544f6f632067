/*
 * Tests how groups and components keep their children: uniting bounding boxes, finding and walking
 * children, registering and removing them, copying, enabling, snapshots and freeing. Many tests
 * put boxes from the stack into a group, so they detach them before the locals go, while heap
 * objects are left to the board or to FreeAllPrimitives. The static counter TTestBox::Alive,
 * compared with its value at the start of a test, shows whether objects were freed once or left
 * alone. The fixture clears the installed owner and text services after each test, because they
 * are reached through free functions and would outlast it.
 */
#include "model/groups/Groupobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Coordobj.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

// Real groups answer for their children's owner links.
struct GroupTest : ::testing::Test {
    GroupTest() = default;
    // The destructor body runs before the Router member is destroyed, so the services are taken
    // down while the router scope still stands.
    ~GroupTest() override {
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
    }
    test::TRouterScope Router;
};

// Reads the children by index from 0, which gives the reference order that other ways of walking
// are compared with.
std::vector<TPrimitive*> ChildrenOf(const TGroup& G) {
    std::vector<TPrimitive*> L;
    for (Integer I = 0; I < G.ChildCount(); ++I) L.push_back(G.ChildAt(I));
    return L;
}

TEST_F(GroupTest, ValidateUnitesTheChildrenAndAnswersWhetherAnyContributed) {
    TGroup G;
    EXPECT_EQ(G.GetObjectKind(), eGroupKind);
    EXPECT_FALSE(G.Validate());
    Coord X1, Y1, X2, Y2;
    G.GetBoundingRect(X1, Y1, X2, Y2);
    // With no children Validate answers false and the rectangle reads 0, 0, 999990000, 999990000
    // instead of collapsing to a point.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 999990000, 999990000}));

    TTestBox A(eTrackObject, eTopLayer, -50, 10, 100, 20), B(eArcObject, eTopLayer, 30, -40, 60, 300);
    TGroup Empty;  // an empty child group does not widen its parent
    Empty.Validate();
    G.AddPrimitive(&A);
    G.AddPrimitive(&B);
    G.AddPrimitive(&Empty);
    EXPECT_TRUE(G.Validate());
    G.GetBoundingRect(X1, Y1, X2, Y2);
    // Left is min(-50, 30) = -50, bottom min(10, -40) = -40, right max(100, 60) = 100 and top
    // max(20, 300) = 300. Had Empty taken part, its 999990000 corner would have won both maxima.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{-50, -40, 100, 300}));
    EXPECT_FALSE(G.Validating);

    // While files are read nothing is laid out.
    A.X1 = -1000;
    // A now starts at -1000, but with the flag up Validate still answers true and leaves the old
    // rectangle, so X1 stays -50. The flag lives outside the group and has to be lowered again for
    // whatever validates next.
    ValidationSuspended = true;
    EXPECT_TRUE(G.Validate());
    ValidationSuspended = false;
    G.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -50);
}

TEST_F(GroupTest, ChildLookupsByIdCountInContainerOrder) {
    TComp C;
    TTestBox P1(ePadObject), T(eTextObject), P2(ePadObject), Tr(eTrackObject);
    for (TPrimitive* P : {static_cast<TPrimitive*>(&P1), static_cast<TPrimitive*>(&T), static_cast<TPrimitive*>(&P2),
                          static_cast<TPrimitive*>(&Tr)})
        C.AddPrimitive(P);
    // The index counts from 1 among children of the asked kind: P2 is the third child but the
    // second pad. Index 0, an index past the last match and a kind without children give nullptr.
    EXPECT_EQ(C.GetPrimitiveAt(1, ePadObject), &P1);
    EXPECT_EQ(C.GetPrimitiveAt(2, ePadObject), &P2);
    EXPECT_EQ(C.GetPrimitiveAt(3, ePadObject), nullptr);
    EXPECT_EQ(C.GetPrimitiveAt(0, ePadObject), nullptr);
    EXPECT_EQ(C.GetPrimitiveAt(1, eViaObject), nullptr);
    // Two pads and one track match, the text does not. The TGroup:: qualifier picks the base
    // version whatever TComp overrides.
    EXPECT_EQ(C.TGroup::GetPrimitiveCount(MakeObjectSet({ePadObject, eTrackObject})), 3);

    std::vector<TPrimitive*> Seen;
    C.TGroup::IterateChildren([&](TPrimitive* P) { Seen.push_back(P); }, MakeObjectSet({ePadObject}));
    EXPECT_EQ(Seen, (std::vector<TPrimitive*>{&P1, &P2}));
    // C was declared before the boxes and is destroyed after them, so they are taken off its list
    // while they still exist.
    C.RemoveAllPrimitives();
}

// A walk over children kept in a spatial tree reads the leaves in place: the same children in
// the same order as asking for them by index, before any build, after removals and with
// objects waiting for the next build.
TEST_F(GroupTest, ForEachChildOfATreeGivesTheIndexOrder) {
    TGroup G;
    // The storage kind is chosen while the container is still empty, so the children go into the
    // tree from the start.
    G.GetChildren()->SetStorageKind(skSTree);
    std::vector<std::unique_ptr<TTestBox>> Boxes;
    auto AddBoxes = [&](int N, Coord Step) {
        for (int I = 0; I < N; ++I) {
            // Boxes that share coarse cells, so that the build breaks ties by gathering order.
            const Coord X = (I * 7 % 23) * Step, Y = (I * 5 % 17) * Step;
            // For I = 1 and a step of 20000 the box starts at 140000, 100000 and ends at 150000,
            // 106666. Columns repeat after 23 boxes and rows after 17, so 300 boxes have distinct
            // corners.
            Boxes.push_back(std::make_unique<TTestBox>(eTrackObject, eTopLayer, X, Y, X + Step / 2, Y + Step / 3));
            G.AddPrimitive(Boxes.back().get());
        }
    };
    auto Walked = [&G] {
        std::vector<TPrimitive*> L;
        G.ForEachChild([&L](TPrimitive* C) { L.push_back(C); });
        return L;
    };
    AddBoxes(300, 20000);
    // The walk comes before ChildrenOf, so it meets the tree just as the additions left it and not
    // after a read by index.
    const std::vector<TPrimitive*> First = Walked();
    EXPECT_EQ(First.size(), 300u);
    EXPECT_EQ(First, ChildrenOf(G));
    // Takes out indices 0, 7, up to 294, which is 43 boxes. The saved list is indexed, since
    // positions in the group shift with each removal.
    for (int I = 0; I < 300; I += 7) G.RemovePrimitive(First[static_cast<std::size_t>(I)]);
    EXPECT_EQ(Walked(), ChildrenOf(G));
    EXPECT_EQ(Walked().size(), 300u - 43u);
    AddBoxes(40, 50000);
    const std::vector<TPrimitive*> Again = Walked();
    EXPECT_EQ(Again.size(), 300u - 43u + 40u);
    EXPECT_EQ(Again, ChildrenOf(G));
    // Boxes was declared after G and is freed first, so the container lets go of the pointers
    // here.
    G.GetChildren()->Clear();
}

TEST_F(GroupTest, ComponentRegistersItsChildrenAndRemovesThemThroughItsOwnRules) {
    TComp C, Other;
    TTestBox A(ePadObject), B(ePadObject), Foreign(ePadObject);
    C.AddPrimitive(&A);
    C.AddPrimitive(&B);
    // Adding to a component sets both the child's link and its ownership flag; the refusals below
    // depend on that link.
    EXPECT_EQ(A.Component, &C);
    EXPECT_TRUE(A.TestOwnership(owInComponent));
    // A child of another component is not taken over, and the other cannot remove ours.
    Other.AddPrimitive(&Foreign);
    C.AddPrimitive(&Foreign);
    EXPECT_FALSE(C.HasChild(&Foreign));
    Other.RemovePrimitive(&A);
    EXPECT_TRUE(C.HasChild(&A));

    C.RemoveAllPrimitives();
    EXPECT_EQ(C.ChildCount(), 0);
    for (TTestBox* P : {&A, &B}) EXPECT_FALSE(P->TestOwnership(owInComponent));
    Other.RemoveAllPrimitives();
}

TEST_F(GroupTest, RemovingAComponentFromTheBoardKeepsItsChildrenRegistered) {
    // The counter is shared by the whole test program, so it is compared with a starting value and
    // not with zero.
    const int Alive = TTestBox::Alive;
    {
        TBoard Board;
        auto* C = new TComp;
        auto* P1 = new TTestBox(ePadObject, eTopLayer, 0, 0, 10000, 10000);
        auto* P2 = new TTestBox(ePadObject, eTopLayer, 20000, 0, 30000, 10000);
        C->AddPrimitive(P1);
        C->AddPrimitive(P2);
        // Putting the component on the board brings its pads and its designator along; the test
        // does not add them itself.
        Board.AddPrimitive(C);
        for (TPrimitive* P : {static_cast<TPrimitive*>(P1), static_cast<TPrimitive*>(P2)}) {
            EXPECT_TRUE(P->GetInBoard());
            EXPECT_EQ(P->Board, &Board);
        }
        EXPECT_TRUE(C->Designator->GetInBoard());

        // Taking the component off clears the board state of its children and empties the pad
        // list, but link and ownership stay, so the whole can be put back.
        Board.RemovePrimitive(C);
        for (TPrimitive* P : {static_cast<TPrimitive*>(P1), static_cast<TPrimitive*>(P2)}) {
            EXPECT_FALSE(P->GetInBoard());
            EXPECT_TRUE(P->TestOwnership(owInComponent));
            EXPECT_EQ(P->Component, C);
        }
        EXPECT_FALSE(C->Designator->GetInBoard());
        EXPECT_EQ(Board.Pads[eTopLayer], nullptr);

        Board.AddPrimitive(C);
        // The pads were still registered when the component came back, so this also shows that
        // they were not added a second time.
        EXPECT_EQ(ChildrenOf(*C), (std::vector<TPrimitive*>{P1, P2}));
        EXPECT_TRUE(P1->GetInBoard() && P1->TestOwnership(owInComponent));

        // A child removed from the board on its own leaves its component.
        Board.RemovePrimitive(P2);
        EXPECT_FALSE(P2->TestOwnership(owInComponent));
        EXPECT_FALSE(C->HasChild(P2));
        // P2 is now off both the board and the component, so nothing else would free it.
        delete P2;
    }
    // The board frees the component, its remaining child and its texts, each once.
    EXPECT_EQ(TTestBox::Alive, Alive);
}

TEST_F(GroupTest, CopyToIsShallowOrReplicatesChildrenForTheDestinationsKind) {
    TComp Src;
    TTestBox A(ePadObject, eTopLayer, 1, 2, 3, 4);
    Src.AddPrimitive(&A);
    Src.X = 7;
    Src.Validate();
    Src.LayersUsed[eBottomLayer] = true;

    TGroup Shallow;
    // X2 is 3 because Validate took it from the right edge of A, and X was set by hand. A shallow
    // copy carries such fields over but no children.
    Src.TGroup::CopyTo(Shallow, true);
    EXPECT_EQ(Shallow.X, 7);
    EXPECT_EQ(Shallow.X2, 3);
    EXPECT_TRUE(Shallow.LayersUsed[eBottomLayer]);
    EXPECT_EQ(Shallow.ChildCount(), 0);

    TComp Deep;
    // The replica is registered with Deep, while the original stays linked to Src.
    Src.TGroup::CopyTo(Deep, false);
    ASSERT_EQ(Deep.ChildCount(), 1);
    TPrimitive* Copy = Deep.ChildAt(0);
    EXPECT_NE(Copy, &A);
    EXPECT_EQ(Copy->Component, &Deep);
    EXPECT_TRUE(Copy->TestOwnership(owInComponent));
    EXPECT_FALSE(Copy->GetInBoard());
    EXPECT_EQ(A.Component, &Src);
    // The replica was made on the heap and belongs to Deep, so it is freed; A is a local and is
    // merely detached.
    Deep.FreeAllPrimitives();
    Src.RemoveAllPrimitives();
}

TEST_F(GroupTest, EnablingSetsTheOwnersDisableBitOnEveryChild) {
    struct TCase {
        TObjectId Id;
        Word Bit;
    };
    for (TCase K : {TCase{eNetObject, enDisabledByNet}, TCase{eComponentObject, enDisabledByComponent},
                    TCase{ePolyObject, enDisabledByPolygon}, TCase{eBoardOutlineObject, enDisabledByPolygon},
                    TCase{eDimensionObject, enDisabledByDimension}, TCase{eCoordinateObject, enDisabledByCoordinate}}) {
        TGroup G;
        // A plain group plays every owner kind by its ObjectId alone. Polygons and board outlines
        // share one bit.
        G.ObjectId = K.Id;
        TTestBox A;
        G.TGroup::AddPrimitive(&A);
        G.SetEnabled(false);
        EXPECT_FALSE(G.GetEnabledDirectly());
        EXPECT_EQ(A.EnableFlags, K.Bit) << int(K.Id);
        // The child's own enabled state is kept apart from the owner's bit, so enabling the group
        // again brings the flags back to 0.
        EXPECT_TRUE(A.GetEnabledDirectly());
        G.SetEnabled(true);
        EXPECT_EQ(A.EnableFlags, 0) << int(K.Id);
    }
}

TEST_F(GroupTest, SnapshotOfAGroupCarriesItsChildren) {
    TGroup G;
    TTestBox A(eTrackObject, eTopLayer, 0, 0, 10, 10);
    G.AddPrimitive(&A);
    G.PushState();
    // Pushing the group's state reaches its children, so the move below can be undone for both.
    EXPECT_NE(A.GetStateImage(), nullptr);
    G.MoveByXY(100, 200);
    EXPECT_EQ(G.X, 100);
    EXPECT_EQ(A.X1, 100);
    G.PopState();
    EXPECT_EQ(G.X, 0);
    EXPECT_EQ(A.X1, 0);
    EXPECT_EQ(A.GetStateImage(), nullptr);
    EXPECT_TRUE(G.HasChild(&A));  // the child list is not part of the snapshot

    G.PushState();
    G.DropState();
    // Dropping a snapshot has to clear the child's image too, just as popping does.
    EXPECT_EQ(A.GetStateImage(), nullptr);
}

TEST_F(GroupTest, GroupsNeverFreeBoardMembersButFreeWhatOnlyTheyHold) {
    const int Before = TTestBox::Alive;
    {
        TTestBox Kept;
        auto G = std::make_unique<TGroup>();
        G->AddPrimitive(&Kept);
        G.reset();  // the child outlives its group
        EXPECT_EQ(TTestBox::Alive, Before + 1);
    }
    // A clipboard-like group holding a component and, flatly, the component's child: every
    // object is freed once.
    TGroup Clip;
    // P can be reached through C and directly through Clip, so freeing must not visit it twice.
    // The counter covers the two boxes, not the TComp.
    auto* C = new TComp;
    auto* P = new TTestBox(ePadObject);
    C->AddPrimitive(P);
    Clip.AddPrimitive(C);
    Clip.AddPrimitive(P);
    Clip.AddPrimitive(new TTestBox);
    Clip.FreeAllPrimitives();
    EXPECT_EQ(Clip.ChildCount(), 0);
    EXPECT_EQ(TTestBox::Alive, Before);
}

TEST_F(GroupTest, DeleteConnectionsTakesThemOffGroupAndBoard) {
    TBoard Board;
    TGroup G;
    G.ObjectId = eNetObject;
    auto* Conn = new TTestBox(eConnectionObject, eTopLayer, 0, 0, 100, 100);
    TTestBox Track(eTrackObject);
    Board.AddPrimitive(Conn);
    G.TGroup::AddPrimitive(Conn);
    G.TGroup::AddPrimitive(&Track);
    // G was not added to the board, so its link is set by hand for DeleteConnections to find the
    // board.
    G.Board = &Board;
    const int Before = TTestBox::Alive;
    G.DeleteConnections();
    // One object fewer: Conn is freed, while Track, a local of another kind, stays in the group.
    EXPECT_EQ(TTestBox::Alive, Before - 1);
    EXPECT_EQ(ChildrenOf(G), (std::vector<TPrimitive*>{&Track}));
    EXPECT_EQ(Board.Tracks[0], nullptr);
    G.RemoveAllPrimitives();
}

TEST_F(GroupTest, OwnerServicesAnswerOnlyForOwnerKinds) {
    TComp C;
    TTestBox A;
    // The link alone is set; A is not on the child list of C.
    A.Component = &C;
    EXPECT_EQ(OwnerServices().AsPrimitive(TOwnerKind::Component, A.Component), &C);
    EXPECT_TRUE(OwnerServices().IsComponentText(&C, C.Designator.get()));
    // A points to C as its component, yet it is not one of its texts, so the link is not enough.
    EXPECT_FALSE(OwnerServices().IsComponentText(&C, &A));
    // A save index is no object; a link of a kind outside the owner kinds cannot be answered.
    EXPECT_EQ(OwnerGroup(TOwnerKind::Component, SaveIndexLink<TComp>(12)), nullptr);
    TCoordinate Marker;
    EXPECT_THROW(OwnerServices().AsPrimitive(static_cast<TOwnerKind>(9), &Marker), EOwnerServicesMissing);
    EXPECT_EQ(OwnerServices().AsPrimitive(TOwnerKind::Coordinate, &Marker), &Marker);
}

TEST(CoordinatesTest, AddPointDropsPointsBeyondTheCapacity) {
    auto P = std::make_unique<TCoordinates>();
    EXPECT_EQ(P->Count, 0);
    // Point 201 is dropped. The last slot, X[199], holds 200 from the 200th call, and Y[0] holds
    // -1 from the first.
    for (Integer I = 1; I <= 201; ++I) AddPoint(*P, I, -I, eTopLayer);
    EXPECT_EQ(P->Count, 200);
    EXPECT_EQ(P->X[199], 200);
    EXPECT_EQ(P->Y[0], -1);
}

}  // namespace
}  // namespace trazelle
