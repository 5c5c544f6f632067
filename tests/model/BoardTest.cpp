/*
 * Checks the board as a container: which list and spatial index an object lands in, what joining
 * and leaving does to it, and how extents, layer marks and memory follow. A board frees the
 * members it still holds when it is destroyed, which shapes the tests. Test objects on the stack
 * are removed before the board goes out of scope, while those made with new are left to it or
 * handed over after removal through ReleaseRemovedPrimitive. The index is compared with plain
 * searches over the same objects, and a count of live test boxes shows leaks and double frees.
 */
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TTestBox;
using test::TTestOwner;
using test::TTestOwnerServices;

// Copies a list by following Next from its head, so a test can compare members and order at once.
// A null head gives an empty vector.
std::vector<TPrimitive*> ListOf(TPrimitive* Head) {
    std::vector<TPrimitive*> L;
    for (TPrimitive* P = Head; P; P = P->Next) L.push_back(P);
    return L;
}

// Removes every member that a test put on the board from the stack, newest first.
void RemoveAll(TBoard& B, std::initializer_list<TPrimitive*> Objects) {
    // An object on the stack must not be a member when the board is destroyed, since the board
    // would then free memory that did not come from new.
    for (TPrimitive* P : Objects) B.RemovePrimitive(P);
}

// Pins the values of a board without a document and without members, including what the lookups
// answer when there is nothing to find.
TEST(BoardTest, DefaultsAfterConstruction) {
    TBoard B;
    EXPECT_EQ(B.ObjectId, eBoardObject);
    EXPECT_EQ(B.GetObjectKind(), eBoardKind);
    EXPECT_EQ(B.Layer, eNoLayer);
    EXPECT_TRUE(B.IsImperialUnits());
    EXPECT_EQ(B.VisibleGridSize, 200000.0);
    EXPECT_EQ(B.BigVisibleGridSize, 10000000.0);
    EXPECT_EQ(B.ComponentGridSizeY, 200000.0);
    EXPECT_EQ(B.ElectricalGridRange, 80000);
    EXPECT_TRUE(B.ElectricalGridEnabled);
    EXPECT_EQ(B.PlaceMarkerX[0], -1);
    EXPECT_EQ(B.PlaceMarkerY[9], -1);
    EXPECT_EQ(B.LastShownRectX1, 999990000);
    EXPECT_FALSE(B.LastShownRectValid);
    // 0 and 83 lie outside the layers that have an object, and the lookup answers null instead of
    // reading past its table.
    EXPECT_EQ(B.GetLayer(0), nullptr);
    EXPECT_EQ(B.GetLayer(83), nullptr);
    // Starts with a text so that the check shows the method clearing it, not merely leaving it
    // alone.
    std::string Name = "x";
    B.GetPlaneNetName(eTopLayer, Name);
    EXPECT_EQ(Name, "");
    EXPECT_EQ(B.GetRuleList(50), nullptr);
    // There is no index for layer 0, while 75 still has one.
    EXPECT_EQ(B.GetSpatialIndex(0), nullptr);
    EXPECT_NE(B.GetSpatialIndex(75), nullptr);
}

TEST(BoardTest, FileHeaderByDocumentKind) {
    // A document that reports a chosen kind and remembers the last modified state it was told.
    // LastModified starts at -1, so "not told" differs from false (0) and true (1).
    struct TDoc : TBoardDocument {
        explicit TDoc(Integer K) : Kind(K) {}
        Integer GetDocumentKind() const override { return Kind; }
        std::string GetFileName() const override { return "a.pcb"; }
        void SetModified(bool V) override { LastModified = V; }
        Integer Kind;
        int LastModified = -1;
    };
    TDoc Board(0), Library(1);
    TBoard B(&Board), L(&Library);
    EXPECT_EQ(B.FileHeader, "PCB 5.0 Binary File");
    EXPECT_EQ(L.FileHeader, "PCB 5.0 Library File");
    EXPECT_TRUE(B.IsCurrentFileHeader());
    // The header is compared without regard to case.
    B.FileHeader = "pcb 5.0 binary file";
    EXPECT_TRUE(B.IsCurrentFileHeader());
    // A valid header of the other document kind is not current for this board.
    B.FileHeader = "PCB 5.0 Library File";
    EXPECT_FALSE(B.IsCurrentFileHeader());
    B.SetModified();
    EXPECT_TRUE(B.Modified);
    // The flag lives on the board and is passed on to the document, which holds for setting and
    // for clearing.
    EXPECT_EQ(Board.LastModified, 1);
    B.ClearModified();
    EXPECT_EQ(Board.LastModified, 0);
}

// ---- Membership and events --------------------------------------------------------------------

TEST(BoardTest, AddAndRemoveSendEvents2And16WithTheMemberships) {
    test::TRouterScope Router;
    test::TRecordingRobot Robot;
    TTestOwnerServices Owners;
    TBoard B;
    TTestOwner Net;
    B.AddPrimitive(&Net);
    // Adding Net has sent events of its own; they are dropped so that the codes below belong to T
    // alone.
    Robot.Events.clear();

    TTestBox T;
    // The link is set before T joins, because joining is what registers an object with the groups
    // it links to.
    T.Net = LinkTo<TNet>(Net);
    B.AddPrimitive(&T);
    ASSERT_EQ(Robot.Codes(), (std::vector<Integer>{2, 16}));
    EXPECT_EQ(Robot.Events[0].Subject, &B);
    EXPECT_EQ(Robot.Events[0].Data, &T);
    // At the time of event 2 the object already counts as a board member, so a listener can rely
    // on it.
    EXPECT_TRUE(Robot.Events[0].InBoardAtDelivery);
    EXPECT_EQ(Robot.Events[1].Membership.Primitive, &T);
    EXPECT_EQ(Robot.Events[1].Membership.InNet, 1);  // taken after it registered
    EXPECT_EQ(Robot.Events[1].Membership.InComponent, 0);
    EXPECT_EQ(T.Board, &B);
    EXPECT_TRUE(T.GetInBoard());

    Robot.Events.clear();
    B.RemovePrimitive(&T);
    // Removal sends the same two codes as adding. Listeners tell the two apart by the state of the
    // object: here it is already off the board when event 2 arrives.
    ASSERT_EQ(Robot.Codes(), (std::vector<Integer>{2, 16}));
    EXPECT_FALSE(Robot.Events[0].InBoardAtDelivery);
    EXPECT_EQ(Robot.Events[1].Membership.InNet, 1);  // taken before anything changed
    EXPECT_FALSE(T.GetInBoard());
    EXPECT_FALSE(T.GetInNet());
    EXPECT_EQ(T.Net, LinkTo<TNet>(Net));  // the link stays for a later re-add
    EXPECT_EQ(T.Board, &B);
    EXPECT_EQ(B.Tracks[eTopLayer], nullptr);

    // Re-adding (undo, paste) registers it again.
    B.AddPrimitive(&T);
    // The kept link is enough: nobody sets T.Net again before the second add.
    EXPECT_TRUE(T.GetInNet());
    // T leaves first, while the net it is registered with is still on the board.
    RemoveAll(B, {&T, &Net});
}

// A refused call must be silent, since listeners would otherwise act on an object that did not
// move. The cases are null, an object that is already a member here or elsewhere, a degenerate
// track, and removal from a board that does not hold the object.
TEST(BoardTest, RefusedAdditionsAndRemovalsSendNothing) {
    test::TRouterScope Router;
    test::TRecordingRobot Robot;
    TBoard B, Other;
    TTestBox T;
    // Both ends at (5, 5), so the track has no length and the board won't take it.
    TTestBox ZeroLength(eTrackObject, eTopLayer, 5, 5, 5, 5);
    B.AddPrimitive(&T);
    Robot.Events.clear();

    B.AddPrimitive(nullptr);
    B.AddPrimitive(&T);  // already in a board
    Other.AddPrimitive(&T);  // in another board
    B.AddPrimitive(&ZeroLength);  // degenerate
    Other.RemovePrimitive(&T);  // not its board
    B.RemovePrimitive(&ZeroLength);
    EXPECT_TRUE(Robot.Events.empty());
    EXPECT_FALSE(ZeroLength.GetInBoard());
    // The refused second add did not link T twice, which would have made the list circular or
    // longer.
    EXPECT_EQ(ListOf(B.Tracks[eTopLayer]), std::vector<TPrimitive*>{&T});
    EXPECT_EQ(Other.Tracks[eTopLayer], nullptr);
    B.RemovePrimitive(&T);
}

// A new object the board refuses is freed, not leaked (the leak checker of the sanitizer build
// sees it), and the caller learns that the board did not take it.
TEST(BoardTest, ANewObjectTheBoardRefusesIsFreed) {
    TBoard B;
    // Both ends keep their default position, which gives a track without length.
    auto ZeroLength = std::make_unique<TTrack>();
    ZeroLength->Layer = eTopLayer;
    EXPECT_EQ(B.AddNewPrimitive(std::move(ZeroLength)), nullptr);
    EXPECT_EQ(B.Tracks[eTopLayer], nullptr);
    auto Track = std::make_unique<TTrack>();
    Track->Layer = eTopLayer;
    // One coordinate moved away from its default gives the track a length, and the board accepts
    // it.
    Track->X2 = 100000;
    // The board owns the track from here on; the returned pointer is borrowed and is null on
    // refusal.
    TTrack* Kept = B.AddNewPrimitive(std::move(Track));
    ASSERT_NE(Kept, nullptr);
    EXPECT_TRUE(Kept->GetInBoard());
}

TEST(BoardTest, EachIdGoesToItsList) {
    // Names the list an object must land in by pointer to member. One of Single and PerLayer is
    // set and the other is null: some lists hold objects of all layers, others exist once per
    // layer and are picked by L.
    struct Case {
        TObjectId Id;
        TLayer L;
        TPrimitive* TBoard::*Single;
        std::array<TPrimitive*, TBoard::LayerCount> TBoard::*PerLayer;
    };
    const Case Cases[] = {
        {eArcObject, 5, nullptr, &TBoard::Arcs},
        {ePadObject, 74, nullptr, &TBoard::Pads},
        {eViaObject, 74, &TBoard::Vias, nullptr},
        {eTrackObject, 32, nullptr, &TBoard::Tracks},
        {eTextObject, 33, nullptr, &TBoard::Texts},
        {eFillObject, 56, nullptr, &TBoard::Fills},
        {ePolyObject, 1, nullptr, &TBoard::Polygons},
        {eNetObject, 0, &TBoard::Nets, nullptr},
        {eComponentObject, 1, &TBoard::Components, nullptr},
        {eDimensionObject, 57, &TBoard::Dimensions, nullptr},
        {eCoordinateObject, 1, &TBoard::Coordinates, nullptr},
        {eClassObject, 0, &TBoard::Classes, nullptr},
        {eFromToObject, 0, &TBoard::FromTos, nullptr},
        {eViolationObject, 0, &TBoard::BoardViolations, nullptr},
        {eEmbeddedObject, 0, &TBoard::Embeddeds, nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(int(C.Id));
        // A new board for each id, so a head left over from an earlier case can't satisfy a later
        // one.
        TBoard B;
        TTestBox A(C.Id, C.L), Second(C.Id, C.L);
        B.AddPrimitive(&A);
        B.AddPrimitive(&Second);
        TPrimitive* Head = C.Single ? B.*C.Single : (B.*C.PerLayer)[C.L];
        EXPECT_EQ(ListOf(Head), (std::vector<TPrimitive*>{&Second, &A}));  // newest first
        RemoveAll(B, {&A, &Second});
        // Read again because Head is a copy of the pointer from before the removal.
        Head = C.Single ? B.*C.Single : (B.*C.PerLayer)[C.L];
        EXPECT_EQ(Head, nullptr);
    }
    TBoard B;
    TTestBox Connection(eConnectionObject, eConnectLayer), Spare(eSpareViaObject);
    B.AddPrimitive(&Connection);
    B.AddPrimitive(&Spare);  // no list for this id
    // Connections share the track lists and sit at index 0, not at the number of their layer.
    EXPECT_EQ(ListOf(B.Tracks[0]), std::vector<TPrimitive*>{&Connection});
    // Membership doesn't depend on a list: an object without one is still marked as being in the
    // board.
    EXPECT_TRUE(Spare.GetInBoard());
    RemoveAll(B, {&Connection, &Spare});
}

// Removes a middle, a head and a last remaining object in turn, as each takes another path through
// the links. The neighbours are joined up, but the removed object keeps its own Next.
TEST(BoardTest, UnlinkMendsTheListAndLeavesTheObjectsOwnLinks) {
    TBoard B;
    TTestBox A, M, Z;
    B.AddPrimitive(&A);
    B.AddPrimitive(&M);
    B.AddPrimitive(&Z);  // list: Z, M, A
    B.RemovePrimitive(&M);
    EXPECT_EQ(ListOf(B.Tracks[eTopLayer]), (std::vector<TPrimitive*>{&Z, &A}));
    // Z now precedes A, so the backward link was mended as well as the forward one.
    EXPECT_EQ(A.Prev, &Z);
    EXPECT_EQ(M.Next, &A);  // a walk standing on M goes on
    B.RemovePrimitive(&Z);
    EXPECT_EQ(B.Tracks[eTopLayer], &A);
    // A has become the head, and a head has no predecessor.
    EXPECT_EQ(A.Prev, nullptr);
    B.RemovePrimitive(&A);
    EXPECT_EQ(B.Tracks[eTopLayer], nullptr);
}

TEST(BoardTest, AHeadWhoseLayerChangedIsStillUnlinked) {
    TBoard B;
    TTestBox Older, T;
    B.AddPrimitive(&Older);
    B.AddPrimitive(&T);
    T.Layer = eBottomLayer;  // changed by a setter, not relinked
    // T is the head of the top layer's list while its Layer already says bottom. Looking just at
    // the list of its current layer would leave the top layer's head pointing at an object that
    // has gone.
    B.RemovePrimitive(&T);
    EXPECT_EQ(ListOf(B.Tracks[eTopLayer]), std::vector<TPrimitive*>{&Older});
    EXPECT_EQ(B.Tracks[eBottomLayer], nullptr);
    EXPECT_EQ(T.SpatialNode, nullptr);  // and out of the top layer's index
    // Relinking after a layer change moves it to the new layer's list.
    B.RelinkPrimitive(&Older);
    Older.Layer = eBottomLayer;
    // Now Layer differs from the list that holds the object, so this relink has to take it off the
    // top list and put it on the bottom one.
    B.RelinkPrimitive(&Older);
    EXPECT_EQ(B.Tracks[eTopLayer], nullptr);
    EXPECT_EQ(ListOf(B.Tracks[eBottomLayer]), std::vector<TPrimitive*>{&Older});
    B.RemovePrimitive(&Older);
}

// A library board reports joining and leaving objects to its document, which keeps the current
// footprint in step. While the footprint is itself moving primitives this reporting is off, or the
// change would come back to the one who started it.
TEST(BoardTest, LibraryMirrorsMembersIntoTheCurrentFootprint) {
    struct TLibrary : TBoardDocument {
        Integer GetDocumentKind() const override { return 1; }
        std::string GetFileName() const override { return "lib"; }
        bool IsFootprintTransferring() const override { return Transferring; }
        void AddToCurrentFootprint(TPrimitive* P) override { Footprint.insert(P); }
        void RemoveFromCurrentFootprint(TPrimitive* P) override { Footprint.erase(P); }
        bool Transferring = false;
        std::set<TPrimitive*> Footprint;
    } Doc;
    TBoard B(&Doc);
    TTestBox A, Placed;
    B.AddPrimitive(&A);
    EXPECT_EQ(Doc.Footprint.count(&A), 1u);
    Doc.Transferring = true;
    B.AddPrimitive(&Placed);
    EXPECT_EQ(Doc.Footprint.count(&Placed), 0u);
    B.RemovePrimitive(&A);
    EXPECT_EQ(Doc.Footprint.count(&A), 1u);  // not while the footprint moves its primitives
    Doc.Transferring = false;
    // Placed was not in the footprint, so erasing it has no effect.
    B.RemovePrimitive(&Placed);
    // A is still in the footprint from its first add, and inserting it again changes nothing as
    // Footprint is a set. The removal that follows, now with transferring off, finally takes it
    // out.
    B.AddPrimitive(&A);
    B.RemovePrimitive(&A);
    EXPECT_TRUE(Doc.Footprint.empty());
}

TEST(BoardTest, JoiningPutsTheObjectsFieldsInOrder) {
    // Fields out of order come in order, as one check of the object alone gives them.
    const auto SetTrack = [](TTrack& O) {
        O.Layer = eTopLayer;
        O.X1 = 5000, O.Y1 = 7000, O.X2 = 1000, O.Y2 = 2000;
    };
    const auto SetArc = [](TArc& O) {
        O.Layer = eTopLayer;
        O.StartAngle = 360, O.EndAngle = 0, O.Radius = 3000;
    };
    const auto SetFill = [](TFill& O) {
        O.Layer = eTopLayer;
        O.X1 = 900, O.Y1 = 800, O.X2 = 100, O.Y2 = 200, O.Rotation = -90;
    };
    // Of each kind there are two equal objects: one joins the board, the other is validated by
    // itself and serves as the expected result.
    TTrack T, TC;
    TArc A, AC;
    TFill F, FC;
    SetTrack(T), SetTrack(TC), SetArc(A), SetArc(AC), SetFill(F), SetFill(FC);
    TPad P;
    P.Rotation = 360;
    TC.Validate();
    AC.Validate();
    FC.Validate();
    TBoard B;
    // The list type is spelled out because pointers to four different classes give no common type
    // to deduce.
    for (TPrimitive* O : std::initializer_list<TPrimitive*>{&T, &A, &F, &P}) B.AddPrimitive(O);
    EXPECT_EQ(std::tie(T.X1, T.Y1, T.X2, T.Y2), std::tie(TC.X1, TC.Y1, TC.X2, TC.Y2));
    // A fixed number beside the comparison: the ends 5000 and 1000 come in ascending order.
    // Without it both copies could be left unordered and still agree.
    EXPECT_EQ(T.X1, 1000);
    EXPECT_EQ(std::tie(A.StartAngle, A.EndAngle, A.StartX, A.EndX),
              std::tie(AC.StartAngle, AC.EndAngle, AC.StartX, AC.EndX));
    // The angles 360 and 0 were given the wrong way round; the full circle must end at 360 and not
    // shrink to nothing.
    EXPECT_EQ(A.EndAngle, 360);
    EXPECT_EQ(std::tie(F.X1, F.Y1, F.X2, F.Y2, F.Rotation), std::tie(FC.X1, FC.Y1, FC.X2, FC.Y2, FC.Rotation));
    // -90 + 360 = 270: a rotation is brought into the range from 0 up to, but not including, 360,
    // which is also why the pad's 360 becomes 0.
    EXPECT_EQ(F.Rotation, 270);
    EXPECT_EQ(P.Rotation, 0);
    RemoveAll(B, {&T, &A, &F, &P});

    // A library's footprint may change what joins it: the object is checked again after.
    struct TLibrary : TBoardDocument {
        Integer GetDocumentKind() const override { return 1; }
        std::string GetFileName() const override { return "lib"; }
        // The cast holds because the one object added to this board is a track.
        void AddToCurrentFootprint(TPrimitive* O) override { static_cast<TTrack*>(O)->X2 = -1000; }
        void RemoveFromCurrentFootprint(TPrimitive*) override {}
    } Doc;
    TBoard L(&Doc);
    L.AddPrimitive(&T);
    // T came in with its ends in order, at 1000 and 5000. The footprint then set X2 to -1000, and
    // the check after it swapped the ends so that X1 is the smaller again.
    EXPECT_EQ(T.X1, -1000);
    L.RemovePrimitive(&T);
}

TEST(BoardTest, RemovalFreesTheViolationsOfTheObject) {
    TBoard B;
    // On the heap, because T is handed over to be freed at the end and V is freed by the board.
    auto* T = new TTestBox;
    auto* V = new TTestBox(eViolationObject, eNoLayer);
    B.AddPrimitive(T);
    B.AddPrimitive(V);
    // The object's own list of violations is filled by hand here; it is what the removal goes
    // through.
    T->Violations = std::make_unique<TContainer>(skArray);
    T->Violations->Add(V);
    const int Before = TTestBox::Alive;
    B.RemovePrimitive(T);
    // One box fewer: V was freed, while T is merely off the board and still alive.
    EXPECT_EQ(TTestBox::Alive, Before - 1);
    EXPECT_EQ(B.BoardViolations, nullptr);
    EXPECT_EQ(T->GetViolationCount(), 0);
    // T is no longer a member, so the board accepts it and frees it; true reports that.
    EXPECT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(T)));
}

// ---- Rules -----------------------------------------------------------------------------------

TEST(BoardTest, NewRulesComeFirstUntilTheListsAreSorted) {
    TBoard B;
    TTestBox R3(eRuleObject, eNoLayer), R1(eRuleObject, eNoLayer), R2(eRuleObject, eNoLayer);
    TTestBox Other(eRuleObject, eNoLayer);
    for (TTestBox* R : {&R3, &R1, &R2}) R->RuleKind = 2;
    Other.RuleKind = 0;
    // The flags serve as sort keys here. 3, 1 and 2 differ from the order of adding and from its
    // reverse, so the sorted result can't come about by chance.
    R3.EnableFlags = 3, R1.EnableFlags = 1, R2.EnableFlags = 2;
    for (TTestBox* R : {&R3, &R1, &R2, &Other}) B.AddPrimitive(R);
    TContainer* Width = B.GetRuleList(2);
    ASSERT_EQ(Width->Count(), 3);
    // Before sorting the list reads R2, R1, R3, the reverse of the order in which the rules
    // joined.
    EXPECT_EQ(Width->GetItem(0), &R2);  // newest first
    EXPECT_EQ(B.GetRuleList(0)->Count(), 1);
    B.SortRuleLists();
    EXPECT_EQ(Width->GetItem(0), &R1);
    EXPECT_EQ(Width->GetItem(1), &R2);
    EXPECT_EQ(Width->GetItem(2), &R3);
    // The sort resets the keys, so they have to be set again before another one.
    for (TTestBox* R : {&R3, &R1, &R2}) EXPECT_EQ(R->EnableFlags, 0);
    B.RemovePrimitive(&R2);
    EXPECT_EQ(Width->Count(), 2);
    // The rule left the list of its kind as well as the board's own list of rules.
    EXPECT_EQ(Width->IndexOf(&R2), -1);
    RemoveAll(B, {&R3, &R1, &Other});
    EXPECT_EQ(B.Rules, nullptr);
}

// ---- Spatial index ---------------------------------------------------------------------------

// A rebuild of the indexes files every member once under its layer: one left out is filed
// again, a stale entry under an old layer goes, and one the indexes hold twice over (in them and
// among the members) is not doubled.
TEST(BoardTest, RebuildingTheIndexesFilesEachMemberOnceUnderItsLayer) {
    TBoard B;
    std::vector<TPrimitive*> Members;
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMultiLayer};
    // The boxes are 50000 wide and start 100000 apart, so no two overlap and a small query can hit
    // one of them at most. The layer follows I % 3 and the object type I % 2.
    for (int I = 0; I < 12; ++I) {
        auto* P =
            new TTestBox(I % 2 ? eTrackObject : eFillObject, Layers[I % 3], I * 100000, 0, I * 100000 + 50000, 50000);
        B.AddPrimitive(P);
        Members.push_back(P);
    }
    B.RemoveFromSpatialIndex(Members[4]);  // left out
    // Member 5 was filed under the multi-layer, since 5 % 3 = 2, and its entry there no longer
    // fits its Layer.
    Members[5]->Layer = eTopLayer;  // stale under its old layer
    B.RebuildSpatialIndexes(Members);
    for (TLayer L : Layers) {
        // Multisets, because a plain set would hide an object that is filed twice.
        std::multiset<TPrimitive*> Filed, Expected;
        TContainerIterator It(B.GetSpatialIndex(L));
        for (TContainedObject* O = It.First(); O; O = It.Next()) Filed.insert(static_cast<TPrimitive*>(O));
        for (TPrimitive* P : Members)
            if (P->Layer == L) Expected.insert(P);
        EXPECT_EQ(Filed, Expected) << L;
    }
    for (TPrimitive* P : Members) {
        Integer Found = 0;
        // Asks for a single unit at the object's own position and counts how often this object is
        // reported.
        B.ForEachInArea(P->Layer, P->GetX(), P->GetY(), P->GetX() + 1, P->GetY() + 1,
                        [&](TPrimitive* Q) { Found += Q == P; });
        EXPECT_EQ(Found, 1);
    }
}

// Compares the index with a loop over all boxes, after removals, moves and layer changes have
// disturbed it, so the answers don't depend on the order in which a fresh index was filled.
TEST(BoardTest, AreaQueriesMatchABruteForceSearch) {
    // Each run draws a new seed. It goes into the trace of a failure, so the run can be repeated
    // by putting that number in its place.
    const unsigned Seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    std::uniform_int_distribution<Coord> Pos(0, 400000000), Size(1, 20000000);
    std::uniform_int_distribution<int> LayerPick(0, 2);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMultiLayer};
    const TObjectId Ids[] = {eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject};

    TBoard B;
    std::vector<TTestBox*> Boxes;
    for (int I = 0; I < 1500; ++I) {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        auto* P = new TTestBox(Ids[I % 6], Layers[LayerPick(Rng)], X, Y, X + Size(Rng), Y + Size(Rng));
        B.AddPrimitive(P);
        Boxes.push_back(P);
    }
    // Some leave the board, some change extent and are reindexed.
    for (int I = 0; I < 300; ++I) B.RemovePrimitive(Boxes[I]);
    // The boxes of these hundred objects shift and their layers are chosen anew, so both the index
    // entry and the list must follow.
    for (int I = 300; I < 400; ++I) {
        Boxes[I]->BeginModify();
        Boxes[I]->MoveByXY(5000000, -3000000);
        Boxes[I]->Layer = Layers[(I + 1) % 3];
        // Two structures depend on the layer: the area index, mended here, and the lists per
        // layer, mended by the relink on the next line. Doing just one would leave the other with
        // a stale entry.
        B.ReindexAfterLayerChange(Boxes[I]);
        B.RelinkPrimitive(Boxes[I]);
        Boxes[I]->DropState();
    }
    for (int Q = 0; Q < 60; ++Q) {
        const Coord X1 = Pos(Rng), Y1 = Pos(Rng);
        const Coord X2 = X1 + Size(Rng) * 2, Y2 = Y1 + Size(Rng) * 2;
        const TLayer L = Layers[Q % 3];
        std::set<TPrimitive*> Found, Expected;
        // The callback checks the overlap once more with the exact box, so an object that the
        // index reports although it lies just outside the area doesn't count. Touching edges count
        // as overlap, as in the search below.
        B.ForEachInArea(L, X1, Y1, X2, Y2, [&](TPrimitive* P) {
            Coord A1, B1, A2, B2;
            P->GetBoundingRect(A1, B1, A2, B2);
            if (A1 <= X2 && X1 <= A2 && B1 <= Y2 && Y1 <= B2) Found.insert(P);
        });
        // The reference search walks all boxes ever made, so the ones that left the board are
        // sorted out by GetInBoard.
        for (TTestBox* P : Boxes)
            if (P->GetInBoard() && P->Layer == L && P->X1 <= X2 && X1 <= P->X2 && P->Y1 <= Y2 && Y1 <= P->Y2)
                Expected.insert(P);
        ASSERT_EQ(Found, Expected) << "query " << Q;
    }
    // The first 300 were removed and belong to nobody, so the test hands them back to be freed.
    // The other 1200 are members and go with the board.
    for (int I = 0; I < 300; ++I) ASSERT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Boxes[I])));
}

// Both rules have the same box on the same layer and differ in RuleKind alone, so it is the kind
// that decides which one an area query can find.
TEST(BoardTest, RoomsAreIndexedOtherRulesAreNot) {
    TBoard B;
    TTestBox Room(eRuleObject, eTopLayer, 0, 0, 100000, 100000),
        Clearance(eRuleObject, eTopLayer, 0, 0, 100000, 100000);
    Room.RuleKind = 22;
    Clearance.RuleKind = 0;
    B.AddPrimitive(&Room);
    B.AddPrimitive(&Clearance);
    std::vector<TPrimitive*> Found;
    B.ForEachInArea(eTopLayer, 0, 0, 200000, 200000, [&](TPrimitive* P) { Found.push_back(P); });
    EXPECT_EQ(Found, std::vector<TPrimitive*>{&Room});
    RemoveAll(B, {&Room, &Clearance});
    // Emptied before the second query, which must find nothing: the removed room has left the
    // index too.
    Found.clear();
    B.ForEachInArea(eTopLayer, 0, 0, 200000, 200000, [&](TPrimitive* P) { Found.push_back(P); });
    EXPECT_TRUE(Found.empty());
}

// ---- Extents and freeing ---------------------------------------------------------------------

TEST(BoardTest, ExtentsAreTheUnionOfTheLayerObjects) {
    TBoard B;
    // With no layer objects there is no extent to compute; false says so, and the default
    // rectangle from 0 to 999990000 stays in place.
    EXPECT_FALSE(B.UpdateExtents());
    Coord X1, Y1, X2, Y2;
    B.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(std::vector<Coord>({X1, Y1, X2, Y2}), std::vector<Coord>({0, 0, 999990000, 999990000}));
    // The union takes each side from whichever box reaches further: left -50 and top 900 from V,
    // bottom 200 and right 300 from A.
    TTestBox A(eTrackObject, eTopLayer, 100, 200, 300, 400), V(eViaObject, eMultiLayer, -50, 250, 10, 900);
    TTestBox Net(eNetObject, eNoLayer, -999, -999, 9999, 9999);  // not a layer object
    // An inverted box, with its lower corner at the maximum and its upper corner at the minimum,
    // adds nothing to a union and must not spoil it.
    TTestBox Empty(eFillObject, eTopLayer, MaxCoord, MaxCoord, MinCoord, MinCoord);
    for (TPrimitive* P : {&A, &V, &Net, &Empty}) B.AddPrimitive(P);
    // Validate is called in place of UpdateExtents and has to bring the extents up to date as
    // well.
    EXPECT_TRUE(B.Validate());
    B.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(std::vector<Coord>({X1, Y1, X2, Y2}), std::vector<Coord>({-50, 200, 300, 900}));
    RemoveAll(B, {&A, &V, &Net, &Empty});
}

TEST(BoardTest, TheLayerMarksAreTheObjectsOwnWithTheConnectionAndErrorLayersSetByTheBoard) {
    TBoard B;
    TTestBox Top(eTrackObject, eTopLayer, 0, 0, 100, 100), Mech(eFillObject, eMechanical1, 0, 0, 100, 100);
    Top.SetDRCError(true);  // the error layer follows the preference, not the objects
    auto* Line = new TConnection;
    Line->X1 = -500, Line->Y1 = 50, Line->X2 = 50, Line->Y2 = 700;  // a line of its own reach
    for (TPrimitive* P :
         {static_cast<TPrimitive*>(&Top), static_cast<TPrimitive*>(&Mech), static_cast<TPrimitive*>(Line)})
        B.AddPrimitive(P);
    // The connection has to be on the board, or the checks of its reach and its layer mark would
    // mean nothing.
    ASSERT_TRUE(Line->GetInBoard());
    B.SetLayerUsed(eBottomLayer, true);  // left over from before: the walk clears it
    EXPECT_TRUE(B.UpdateExtents());
    Coord X1, Y1, X2, Y2;
    B.GetBoundingRect(X1, Y1, X2, Y2);
    // The line gives the left side -500 and the upper side 700, the boxes give 0 and 100.
    // Connections therefore count towards the extent.
    EXPECT_EQ(std::vector<Coord>({X1, Y1, X2, Y2}), std::vector<Coord>({-500, 0, 100, 700}));
    // Read from the preferences and not assumed, so the test holds whether the online check is
    // switched on or off.
    const bool OnlineCheck = PreferenceServices().DoOnlineDRC();
    const auto Marks = [&B] {
        std::vector<bool> M;
        for (TLayer L : {eTopLayer, eMechanical1, eBottomLayer, eConnectLayer, eDRCErrorLayer})
            M.push_back(B.IsLayerUsed(L));
        return M;
    };
    // In the order of the lambda: the two layers in use, the cleared bottom layer, the connection
    // layer with a line on it, and the error layer.
    EXPECT_EQ(Marks(), std::vector<bool>({true, true, false, true, OnlineCheck}));
    B.RemovePrimitive(Line);
    // Refreshes the marks after the removal; with its last connection gone, the connection layer
    // is no longer in use.
    B.UpdateLayerUsage();
    EXPECT_EQ(Marks(), std::vector<bool>({true, true, false, false, OnlineCheck}));
    EXPECT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Line)));
    RemoveAll(B, {&Top, &Mech});
}

// Plain tracks and arcs take their box and layer mark from their own class; a track of a class
// of its own keeps its own box, and the marks of runs of one layer, of other layers and of other
// objects between them all stand.
TEST(BoardTest, ExtentsAndLayerMarksOfTracksAndArcsAreTheirOwn) {
    // Has the object id of a track but a box of its own, so code that computes the box of tracks
    // directly, without the virtual call, would get this one wrong.
    class TWideTrack : public TTrack {
    public:
        void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override {
            TTrack::GetBoundingRect(AX1, AY1, AX2, AY2);
            AX1 -= 5000;  // reaches further than a plain track of its ends
        }
    };
    TBoard B;
    // Sets all fields before the track joins a board and returns the pointer, so the calls can
    // stand in the initializer list below.
    const auto MakeTrack = [](TTrack* T, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord W, TLayer L) {
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = W, T->Layer = L;
        return T;
    };
    std::vector<TPrimitive*> Objects{MakeTrack(new TTrack, 100, 200, 300, 200, 20, eTopLayer),
                                     MakeTrack(new TTrack, 900, 50, 700, 60, 10, eTopLayer),
                                     MakeTrack(new TWideTrack, 400, 400, 500, 400, 0, eTopOverlay),
                                     MakeTrack(new TTrack, 0, 0, 10, 10, 0, eBottomLayer),
                                     MakeTrack(new TTrack, 20, -300, 20, 0, 4, eBottomLayer)};
    auto* Arc = new TArc;
    Arc->XCenter = 1000, Arc->YCenter = 1000, Arc->Radius = 200, Arc->StartAngle = 0, Arc->EndAngle = 90;
    Arc->Width = 10, Arc->Layer = eMechanical1;
    Objects.push_back(Arc);
    // On the stack and on a layer no other object here uses, so the mark of that layer depends on
    // this pad alone.
    TTestBox Pad(ePadObject, TLayer(eMechanical1 + 2), -40, 0, 0, 10);
    Objects.push_back(&Pad);
    for (TPrimitive* P : Objects) B.AddPrimitive(P);
    // Cleared although tracks lie there, so the walk has to set it again; the next line tests the
    // opposite case.
    B.SetLayerUsed(eBottomLayer, false);
    B.SetLayerUsed(TLayer(eMechanical1 + 3), true);  // left over: the walk clears it
    ASSERT_TRUE(B.UpdateExtents());
    // Starts from an inverted rectangle, so the first box replaces all four sides.
    Coord X1 = MaxCoord, Y1 = MaxCoord, X2 = MinCoord, Y2 = MinCoord;
    for (TPrimitive* P : Objects) {
        Coord A1, B1, A2, B2;
        P->GetBoundingRect(A1, B1, A2, B2);
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
    }
    // 400 - 5000 = -4600 lies left of the -40 where the pad begins. If another object decided this
    // edge, the test would no longer show that the override is used.
    ASSERT_EQ(X1, 400 - 5000);  // the track of its own class decides the left edge
    Coord E1, F1, E2, F2;
    B.GetBoundingRect(E1, F1, E2, F2);
    EXPECT_EQ(std::vector<Coord>({E1, F1, E2, F2}), std::vector<Coord>({X1, Y1, X2, Y2}));
    for (const auto& [L, Used] : std::vector<std::pair<TLayer, bool>>{{eTopLayer, true},
                                                                      {eTopOverlay, true},
                                                                      {TLayer(eMechanical1 + 2), true},
                                                                      {TLayer(eMechanical1 + 3), false},
                                                                      {eBottomLayer, true},
                                                                      {eMechanical1, true},
                                                                      {eBottomOverlay, false}})
        EXPECT_EQ(B.IsLayerUsed(L), Used) << L;
    // Everything is removed first because Pad lives on the stack; the others are then freed one by
    // one.
    for (TPrimitive* P : Objects) B.RemovePrimitive(P);
    for (TPrimitive* P : Objects)
        if (P != &Pad) EXPECT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P)));
}

// The extent and the layer marks of objects on many lists at once (more than the walk takes
// side by side, of very different lengths): the union of every box and the layers of every
// object, whatever order the lists are walked in.
TEST(BoardTest, ExtentsAndLayerMarksOfManyLists) {
    // A fixed seed gives the same objects on each run.
    std::mt19937 Random(11);
    TBoard B;
    const TObjectId Ids[] = {eTrackObject, eArcObject, eFillObject, ePadObject, eViaObject};
    std::vector<TPrimitive*> Objects;
    std::set<TLayer> Used;
    Coord X1 = MaxCoord, Y1 = MaxCoord, X2 = MinCoord, Y2 = MinCoord;
    for (int I = 0; I < 600; ++I) {
        // Every third object a track of the top layer: one long list among many short ones.
        const TObjectId Id = I % 3 == 0 ? eTrackObject : Ids[Random() % std::size(Ids)];
        // Random() % 74 gives 0 to 73, so the layers run from 1 to 74.
        const TLayer L = I % 3 == 0 ? eTopLayer : TLayer(1 + Random() % 74);
        const Coord X = Coord(Random() % 2000000) - 1000000, Y = Coord(Random() % 2000000) - 1000000;
        auto* P = new TTestBox(Id, L, X, Y, X + Coord(Random() % 5000), Y + Coord(Random() % 5000));
        Objects.push_back(P);
        B.AddPrimitive(P);
        Coord A1, B1, A2, B2;
        P->GetBoundingRect(A1, B1, A2, B2);
        // The expected extent grows along with the adding, from the box each object reports
        // itself.
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
        Used.insert(P->Layer);
    }
    ASSERT_TRUE(B.UpdateExtents());
    Coord E1, F1, E2, F2;
    B.GetBoundingRect(E1, F1, E2, F2);
    EXPECT_EQ(std::vector<Coord>({E1, F1, E2, F2}), std::vector<Coord>({X1, Y1, X2, Y2}));
    // Stops short of the connection layer: the marks from there on follow rules of their own and
    // not just the objects placed.
    for (TLayer L = 1; L < eConnectLayer; ++L) EXPECT_EQ(B.IsLayerUsed(L), Used.count(L) > 0) << int(L);
    for (TPrimitive* P : Objects) B.RemovePrimitive(P);
    for (TPrimitive* P : Objects) EXPECT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P)));
}

TEST(BoardTest, TheBoardFreesEveryMemberOnce) {
    // Alive counts the test boxes in existence. Comparing it with its starting value keeps the
    // test independent of boxes that others left alive.
    const int Before = TTestBox::Alive;
    {
        TBoard B;
        const TObjectId Ids[] = {eArcObject,       ePadObject,        eViaObject,   eTrackObject,     eTextObject,
                                 eFillObject,      eConnectionObject, eNetObject,   eComponentObject, ePolyObject,
                                 eDimensionObject, eCoordinateObject, eClassObject, eRuleObject,      eFromToObject,
                                 eViolationObject, eEmbeddedObject};
        // Two objects for each of the 17 ids, on different layers where the id allows it;
        // connections both go on the connection layer. This reaches the lists per layer and the
        // single ones.
        for (TObjectId Id : Ids)
            for (TLayer L : {eTopLayer, eMechanical1})
                B.AddPrimitive(new TTestBox(Id, Id == eConnectionObject ? eConnectLayer : L));
        auto* Removed = new TTestBox;
        B.AddPrimitive(Removed);
        B.RemovePrimitive(Removed);
        EXPECT_TRUE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Removed)));
        // A member stays with the lists that own it already: handing it over frees nothing.
        auto* Member = new TTestBox;
        B.AddPrimitive(Member);
        // The unique_ptr gives up the object in either case; false tells the caller that the board
        // kept it as a member.
        EXPECT_FALSE(B.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Member)));
        EXPECT_TRUE(Member->GetInBoard());
        EXPECT_GT(TTestBox::Alive, Before);
    }
    // Checked after the board's scope has closed: a higher count would mean a forgotten member, a
    // lower one an object freed twice.
    EXPECT_EQ(TTestBox::Alive, Before);
}

// Called on its own (a document reloading its board), FreeAllPrimitives leaves an empty board
// that takes new members; the index lets go of the objects before they are freed (ASan reports
// any write into a freed object).
TEST(BoardTest, FreeAllPrimitivesLeavesAnEmptyUsableBoard) {
    const int Before = TTestBox::Alive;
    TBoard B;
    // Twenty tracks on each of two layers, so more than one index has entries to let go of.
    for (Integer I = 0; I < 40; ++I)
        B.AddPrimitive(
            new TTestBox(eTrackObject, I % 2 ? eTopLayer : eBottomLayer, I * 20000, 0, I * 20000 + 10000, 10000));
    B.AddPrimitive(new TTestBox(ePadObject, eMultiLayer));
    auto* Selected = new TTestBox(eFillObject);
    B.AddPrimitive(Selected);
    // The selection also refers to the object and must drop it before it is freed, as the count of
    // zero below confirms.
    Selected->SetSelected(true);
    B.FreeAllPrimitives();
    EXPECT_EQ(TTestBox::Alive, Before);
    EXPECT_EQ(B.Selection->Count(), 0);
    EXPECT_EQ(B.Tracks[eTopLayer], nullptr);
    EXPECT_EQ(B.GetSpatialIndex(eTopLayer)->Count(), 0);
    EXPECT_EQ(B.GetSpatialIndex(eMultiLayer)->Count(), 0);

    // A new member after the clearing shows that lists and indexes were emptied but remain usable.
    auto* Again = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
    B.AddPrimitive(Again);
    std::vector<TPrimitive*> Found;
    B.ForEachInArea(eTopLayer, 0, 0, 10000, 10000, [&](TPrimitive* P) { Found.push_back(P); });
    // Exactly the new track: none of the old ones, which covered the same area, may be reported.
    EXPECT_EQ(Found, std::vector<TPrimitive*>{Again});
}

// One box lies below the x axis and the other left of the y axis, so each coordinate is tested
// with a negative sign by itself.
TEST(BoardTest, AreaQueriesFindPrimitivesAtNegativeCoordinates) {
    TBoard B;
    TTestBox Below(eTrackObject, eTopLayer, 20000000, -14500000, 20100000, -14400000);
    TTestBox Left(eTrackObject, eTopLayer, -30000000, 1000000, -29000000, 1100000);
    B.AddPrimitive(&Below);
    B.AddPrimitive(&Left);
    // Collects into a set, so the order in which the index reports the objects doesn't matter.
    auto Found = [&](Coord X1, Coord Y1, Coord X2, Coord Y2) {
        std::set<TPrimitive*> S;
        B.ForEachInArea(eTopLayer, X1, Y1, X2, Y2, [&](TPrimitive* P) { S.insert(P); });
        return S;
    };
    // An area around the whole coordinate range, on both sides of zero, must find both boxes.
    EXPECT_EQ(Found(-999990000, -999990000, 999990000, 999990000), (std::set<TPrimitive*>{&Below, &Left}));
    // The next two areas each surround one box, so a box filed under a wrong sign would be missing
    // or turn up in the other answer.
    EXPECT_EQ(Found(19000000, -20000000, 21000000, -10000000), (std::set<TPrimitive*>{&Below}));
    EXPECT_EQ(Found(-40000000, 0, -20000000, 2000000), (std::set<TPrimitive*>{&Left}));
    EXPECT_TRUE(Found(100000000, 100000000, 200000000, 200000000).empty());
    B.RemovePrimitive(&Below);
    B.RemovePrimitive(&Left);
}

}  // namespace
}  // namespace trazelle
