/*
 * Tests the iterators over boards, spatial areas, group containers and footprint libraries. The
 * expected objects come from a table of names, from a brute-force scan or from the plain First and
 * Next walk, which is also the yardstick for the bulk collectors. The BoardWalk fixture files
 * named objects on a board and keeps their pointers in a map, so that tests can speak of them by
 * name. Removals queued on an iterator that supports them are carried out when it is destroyed, so
 * those tests put it in an inner block and look at the result after the block.
 */
#include "model/board/Iterator.h"

#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "tests/model/TestPrimitives.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace trazelle;
using namespace trazelle::test;

namespace {

// A multiset forgets the order but keeps repeats, so an object visited twice makes the comparison
// fail. Tests that care about order collect into a vector.
std::multiset<TPrimitive*> Walk(TAbstractIterator& It) {
    std::multiset<TPrimitive*> Seen;
    for (TPrimitive* P = It.First(); P; P = It.Next()) Seen.insert(P);
    return Seen;
}

// The filters the collections are checked under against the plain walk.
struct TWalkFilter {
    LayerSet Layers;
    ObjectSet Objects;
    MembershipFilter Membership;
    void Apply(TBoardIterator& It) const {
        It.SetFilter(0, 0, 0, 0, Layers, Objects);
        It.SetMembershipFilter(Membership);
    }
};
// The first three differ in membership alone, the fourth mixes layers and kinds, the fifth narrows
// to one list, and the last names a layer on which the tests file nothing, so the result is empty.
std::vector<TWalkFilter> WalkFilters() {
    return {
        {LayerSet::Range(1, 75), AllObjects, MembershipFilter::All},
        {LayerSet::Range(1, 75), AllObjects, MembershipFilter::TopLevelOnly},
        {LayerSet::Range(1, 75), AllObjects, MembershipFilter::GroupMembersOnly},
        {{eBottomLayer, eMultiLayer, eMechanical1},
         MakeObjectSet({eTrackObject, eViaObject, eDimensionObject}),
         MembershipFilter::All},
        {{eTopLayer}, MakeObjectSet({eTrackObject}), MembershipFilter::All},
        {{eBottomOverlay}, AllObjects, MembershipFilter::All},
    };
}

// A board with one object of each kind of interest, on the layers that matter to the walk.
class BoardWalk : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the board goes while the router scope and the
    // owner services still exist. The map holds plain pointers and frees nothing.
    TRouterScope Router;
    TTestOwnerServices Owners;
    TBoard Board;
    std::map<std::string, TPrimitive*> O;

    // The board takes over the object; the map just remembers it. Names must be unique, because a
    // second use would replace the pointer and All would miss the earlier object.
    TPrimitive* Add(const std::string& Name, TPrimitive* P) {
        Board.AddPrimitive(P);
        O[Name] = P;
        return P;
    }
    TTestOwner* AddOwner(const std::string& Name, TObjectId Id, TLayer L) {
        auto* Owner = new TTestOwner(Id);
        // The layer is set before the board sees the owner, since the board files objects by the
        // layer they have when added.
        Owner->Layer = L;
        Add(Name, Owner);
        return Owner;
    }

    void SetUp() override {
        Add("track1", new TTestBox(eTrackObject, eTopLayer));
        Add("track32", new TTestBox(eTrackObject, eBottomLayer));
        Add("arc1", new TTestBox(eArcObject, eTopLayer));
        Add("pad74", new TTestBox(ePadObject, eMultiLayer));
        Add("fill33", new TTestBox(eFillObject, eTopOverlay));
        Add("via", new TTestBox(eViaObject, eMultiLayer));
        Add("viaOnTop", new TTestBox(eViaObject, eTopLayer));  // vias are walked on 74 whatever their layer
        Add("conn", new TTestBox(eConnectionObject, eTopLayer));
        // The net has no layer of its own; the walk gives it on the multi layer.
        AddOwner("net", eNetObject, eNoLayer);
        TTestOwner* Top = AddOwner("compTop", eComponentObject, eTopLayer);
        TTestOwner* Bottom = AddOwner("compBottom", eComponentObject, eBottomLayer);
        AddOwner("dim57", eDimensionObject, eMechanical1);
        AddOwner("coord1", eCoordinateObject, eTopLayer);
        // Component members: not top-level.
        auto* MemberPad = new TTestBox(ePadObject, eTopLayer, 20000, 0, 30000, 10000);
        // The link is made before the pad is added, so the board sees a component member from the
        // start.
        MemberPad->Component = LinkTo<TComp>(*Top);
        Add("memberPad", MemberPad);
        auto* MemberTrack = new TTestBox(eTrackObject, eBottomLayer, 40000, 0, 50000, 10000);
        MemberTrack->Component = LinkTo<TComp>(*Bottom);
        Add("memberTrack", MemberTrack);
        // Guards the fixture itself: if the link did not make the pad a member, the membership
        // cases would prove nothing.
        ASSERT_TRUE(MemberPad->GetInComponent());
    }

    // Uses at, which throws on a misspelt name, where the index operator would quietly insert a
    // null pointer.
    std::multiset<TPrimitive*> Named(std::initializer_list<const char*> Names) {
        std::multiset<TPrimitive*> S;
        for (const char* N : Names) S.insert(O.at(N));
        return S;
    }
    std::multiset<TPrimitive*> All() {
        std::multiset<TPrimitive*> S;
        for (auto& [Name, P] : O) S.insert(P);
        return S;
    }
};

TEST_F(BoardWalk, NewIteratorVisitsNothingUntilFiltered) {
    TBoardIterator It(&Board);
    // A fresh board iterator has filters that match nothing, so First and Next both give nullptr
    // until layers and objects have been set.
    EXPECT_EQ(It.First(), nullptr);
    EXPECT_EQ(It.Next(), nullptr);
    It.SetLayerFilter(LayerSet::Range(1, 75));
    EXPECT_EQ(It.First(), nullptr);  // the object set is still {0}
    It.ResetFilters();
    EXPECT_EQ(Walk(It), All());  // every object exactly once
}

TEST_F(BoardWalk, FiltersTable) {
    struct Case {
        const char* Name;
        LayerSet Layers;
        ObjectSet Objects;
        MembershipFilter Membership;
        std::initializer_list<const char*> Expected;
    };
    const auto M = MembershipFilter::All;
    // The rows fix on which layer each kind is walked. The via named viaOnTop lies on the top
    // layer but is expected under the multi layer and not under the top one; the connection is
    // likewise found under the connect layer alone. Components, dimensions and coordinates answer
    // to the layer they were given.
    const Case Cases[] = {
        {"top components", {eTopLayer}, ObjectBit(eComponentObject), M, {"compTop"}},
        {"bottom components", {eBottomLayer}, ObjectBit(eComponentObject), M, {"compBottom"}},
        {"components on a mid layer", {eMidLayer1}, ObjectBit(eComponentObject), M, {}},
        {"vias and nets on the multi layer",
         {eMultiLayer},
         MakeObjectSet({eViaObject, eNetObject}),
         M,
         {"via", "viaOnTop", "net"}},
        {"no vias on the top layer", {eTopLayer}, ObjectBit(eViaObject), M, {}},
        {"dimension on its mechanical layer", {eMechanical1}, ObjectBit(eDimensionObject), M, {"dim57"}},
        {"dimension not on the top layer", {eTopLayer}, ObjectBit(eDimensionObject), M, {}},
        {"coordinate on its own layer", LayerSet::Range(1, 75), ObjectBit(eCoordinateObject), M, {"coord1"}},
        {"connections on the connect layer", {eConnectLayer}, ObjectBit(eConnectionObject), M, {"conn"}},
        {"connections not on their own layer", {eTopLayer}, ObjectBit(eConnectionObject), M, {}},
        {"pads anywhere", LayerSet::Range(1, 75), ObjectBit(ePadObject), M, {"pad74", "memberPad"}},
        {"tracks and arcs on top", {eTopLayer}, MakeObjectSet({eTrackObject, eArcObject}), M, {"track1", "arc1"}},
        {"top-level pads and tracks",
         LayerSet::Range(1, 75),
         MakeObjectSet({ePadObject, eTrackObject}),
         MembershipFilter::TopLevelOnly,
         {"pad74", "track1", "track32"}},
        {"member pads and tracks",
         LayerSet::Range(1, 75),
         MakeObjectSet({ePadObject, eTrackObject}),
         MembershipFilter::GroupMembersOnly,
         {"memberPad", "memberTrack"}},
        {"groups are top-level",
         LayerSet::Range(1, 75),
         ObjectBit(eComponentObject),
         MembershipFilter::GroupMembersOnly,
         {}},
        {"layers beyond 75 are not walked", LayerSet::Range(76, 87), AllObjects, M, {}},
        {"ids beyond 17 are not walked", LayerSet::Range(1, 75), ObjectBit(eBoardObject), M, {}},
    };
    for (const Case& C : Cases) {
        // A new iterator for each row keeps filters from leaking into the next; the row's name is
        // printed when it fails.
        TBoardIterator It(&Board);
        It.SetFilter(0, 0, 0, 0, C.Layers, C.Objects);  // the area takes no part in a board walk
        It.SetMembershipFilter(C.Membership);
        EXPECT_EQ(Walk(It), Named(C.Expected)) << C.Name;
    }
}

TEST_F(BoardWalk, OrderIsLayerThenIdThenListAndRestartable) {
    // Same layer and kind as track1 but added later, so it must come directly before track1 in the
    // walk.
    auto* Second = new TTestBox(eTrackObject, eTopLayer, 5, 5, 100, 100);
    Board.AddPrimitive(Second);  // lists are newest first
    TBoardIterator It(&Board);
    It.ResetFilters();
    std::vector<std::pair<int, int>> Steps;
    std::vector<TPrimitive*> Order;
    for (TPrimitive* P = It.First(); P; P = It.Next()) {
        // Pairs compare by layer first and by kind second, so one is_sorted check proves both
        // levels of the order.
        Steps.emplace_back(It.CurrentLayer, It.CurrentKind);
        Order.push_back(P);
        EXPECT_EQ(It.Current, P);
    }
    EXPECT_TRUE(std::is_sorted(Steps.begin(), Steps.end()));
    // The layer falls back to 0 once the walk has run out.
    EXPECT_EQ(It.CurrentLayer, 0);
    EXPECT_EQ(It.Next(), nullptr);  // stays at the end
    auto Top = std::find(Order.begin(), Order.end(), Second);
    ASSERT_NE(Top, Order.end());
    EXPECT_EQ(*(Top + 1), O["track1"]);
    // First again walks the same objects.
    std::vector<TPrimitive*> Again;
    // The filters were not set again, so this shows that First resets the position but leaves the
    // filters alone.
    for (TPrimitive* P = It.First(); P; P = It.Next()) Again.push_back(P);
    EXPECT_EQ(Again, Order);
}

// The one-walk collection gives each kind's objects in the order of the plain walk, with the
// same layer, kind and membership tests, and asks Keep with each object's place among the kept.
TEST_F(BoardWalk, CollectByKindMatchesThePlainWalkBucketedByKind) {
    // The top layer comes twice, so one list gets several new tracks. The map grows with each Add,
    // which makes its size a fresh number for the name.
    for (TLayer L : {eTopLayer, eBottomLayer, eMidLayer1, eTopLayer})
        Add("more" + std::to_string(O.size()), new TTestBox(eTrackObject, L));
    Add("moreArc", new TTestBox(eArcObject, eBottomLayer));
    // Moved without being filed again: on no list of its own layer, so neither walk gives it.
    TPrimitive* Stray = Add("stray", new TTestBox(eTrackObject, eTopLayer));
    Stray->Layer = eMidLayer1 + 1;
    // One ordinary track, one via walked under another layer than most kinds, and one owner, so
    // that refusals fall in different sorts of list.
    const std::set<TPrimitive*> Refused = {O["track32"], O["via"], O["compTop"]};
    for (const TWalkFilter& C : WalkFilters()) {
        TBoardIterator It(&Board);
        C.Apply(It);
        TBoardIterator::TKindLists Expected;
        // The plain walk fills one list per kind, leaving out the refused objects; this is the
        // order the collector has to reproduce.
        for (TPrimitive* P = It.First(); P; P = It.Next())
            if (!Refused.count(P)) Expected[It.CurrentKind].push_back(P);
        TBoardIterator::TKindLists Got;
        bool PlacesRight = true;
        // Place is the position the object would take among those of its kind already kept.
        // Refused objects do not advance it: if the first is kept, the second refused and the
        // third kept, the third is asked about with 1 and not 2.
        It.CollectByKind(Got, [&](TPrimitive* P, std::size_t Place) {
            if (Refused.count(P)) return false;
            // The size test comes first so that a wrong place makes the check fail instead of
            // reading past the end of the list.
            PlacesRight = PlacesRight && Place < Expected[P->ObjectId].size() && Expected[P->ObjectId][Place] == P;
            return true;
        });
        EXPECT_EQ(Got, Expected);
        EXPECT_TRUE(PlacesRight);
    }
}

// The collection in walk order gives what the plain walk gives, in its order, with the same
// layer, kind and membership tests: with more lists than it walks side by side, lists of very
// different lengths (a short one done while a long one before it goes on), and lists that stand
// for several layers (dimensions, coordinates, components).
TEST_F(BoardWalk, CollectInWalkOrderMatchesThePlainWalk) {
    // A fixed seed gives the same mix of objects on every run.
    std::mt19937 Random(7);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1, eTopOverlay, eMechanical1, eMultiLayer};
    const TObjectId Ids[] = {eTrackObject, eArcObject, eFillObject, ePadObject, eViaObject};
    for (int I = 0; I < 400; ++I) {
        // Mostly tracks on the top layer: one long list among short ones.
        const bool Long = Random() % 2 == 0;
        // About half of the 400 objects go straight to the top-layer track list. The others draw
        // kind and layer separately and can land there as well, while the remaining lists stay
        // short.
        const TObjectId Id = Long ? eTrackObject : Ids[Random() % std::size(Ids)];
        const TLayer L = Long ? eTopLayer : Layers[Random() % std::size(Layers)];
        Add("many" + std::to_string(I), new TTestBox(Id, L));
    }
    // With dim57 and coord1 from the fixture, dimensions and coordinates now lie on two layers
    // each, so their lists have to be sorted out by layer.
    AddOwner("dim1", eDimensionObject, eTopLayer);
    AddOwner("coord57", eCoordinateObject, eMechanical1);
    TPrimitive* Stray = Add("stray", new TTestBox(eTrackObject, eTopLayer));
    Stray->Layer = eMidLayer1 + 1;
    std::set<TPrimitive*> Refused = {O["track32"], O["via"], O["compTop"]};
    // Refuses about one object in five on top of the three named ones. The map runs in name order
    // and not by address, so the fixed seed picks the same names each time.
    for (auto& [Name, P] : O)
        if (Random() % 5 == 0) Refused.insert(P);
    for (const TWalkFilter& C : WalkFilters()) {
        TBoardIterator It(&Board);
        C.Apply(It);
        std::vector<TPrimitive*> Expected;
        for (TPrimitive* P = It.First(); P; P = It.Next())
            if (!Refused.count(P)) Expected.push_back(P);
        // Got starts with one entry that must survive in front. The net may turn up again further
        // on where the filter lets it through, so it is put before the expected objects and not
        // searched for.
        std::vector<TPrimitive*> Got = {O["net"]};  // appended to
        It.CollectInWalkOrder(Got, [&](TPrimitive* P) { return !Refused.count(P); });
        Expected.insert(Expected.begin(), O["net"]);
        EXPECT_EQ(Got, Expected);
    }
}

TEST_F(BoardWalk, RemoveLaterTakesEffectWhenTheIteratorGoes) {
    TRecordingRobot Recorder;
    std::vector<TPrimitive*> Queued;
    {
        TBoardIterator It(&Board);
        It.SetFilter(0, 0, 0, 0, LayerSet::Range(1, 75), MakeObjectSet({eTrackObject}));
        It.ForEach([&](TPrimitive* P, bool&) {
            It.RemoveLater(P);
            It.RemoveLater(P);  // queued twice: removed once
            Queued.push_back(P);
        });
        // The three are track1, track32 and memberTrack; no membership filter was set, so the
        // component's track is included.
        ASSERT_EQ(Queued.size(), 3u);
        for (TPrimitive* P : Queued) EXPECT_TRUE(P->GetInBoard());
        EXPECT_EQ(Walk(It).size(), 3u);  // still there for a second walk
        EXPECT_TRUE(Recorder.Events.empty());
    }
    for (TPrimitive* P : Queued) {
        EXPECT_FALSE(P->GetInBoard());
        // Leaving the lists does not free the object. It is handed to the board in a unique_ptr,
        // and the true answer confirms that the board knew it as removed.
        ASSERT_TRUE(Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P)));
    }
    const auto Codes = Recorder.Codes();
    // Three events with code 2 for six calls of RemoveLater, so the double queuing does not show
    // up in the events either.
    EXPECT_EQ(std::count(Codes.begin(), Codes.end(), 2), 3);
    TBoardIterator After(&Board);
    After.SetFilter(0, 0, 0, 0, LayerSet::Range(1, 75), ObjectBit(eTrackObject));
    EXPECT_TRUE(Walk(After).empty());
}

TEST_F(BoardWalk, ForEachStopsOnTheAbortFlag) {
    // The flag is raised before the walk starts, so ForEach has to test it before the first object
    // and not just between calls.
    AbortFlag = true;
    int Calls = 0;
    TBoardIterator It(&Board);
    It.ResetFilters();
    It.ForEach([&](TPrimitive*, bool&) { ++Calls; });
    EXPECT_EQ(Calls, 0);

    AbortFlag = false;
    // Calls is still 0 from the walk above. Raising Abort in the second call ends the walk there,
    // although the board holds many more objects.
    It.ForEach([&](TPrimitive*, bool& Abort) {
        if (++Calls == 2) Abort = true;
    });
    EXPECT_EQ(Calls, 2);
    EXPECT_TRUE(AbortFlag);  // left set for the caller
    // The flag outlives the test, and leaving it set would stop the next ForEach before its first
    // object.
    AbortFlag = false;
}

// ---- Spatial walk -------------------------------------------------------------------------------

TEST(SpatialIterator, MatchesBruteForceOverTheCoarseBoxes) {
    TRouterScope Router;
    TBoard Board;
    // The seed differs from run to run, and the trace prints it with a failure so that the case
    // can be told apart.
    const unsigned Seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    std::uniform_int_distribution<Coord> Pos(0, 40000000), Size(1, 600000);
    const TLayer LayersUsed[] = {eTopLayer, eBottomLayer, eMultiLayer, eMechanical1};
    const TObjectId Ids[] = {eTrackObject, eArcObject, ePadObject, eFillObject};
    std::vector<TPrimitive*> Objects;
    for (int I = 0; I < 3000; ++I) {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        // Corners are drawn from 0 to 40000000 and sizes from 1 to 600000, so the boxes are small
        // against the board and a query meets just a part of them.
        auto* P = new TTestBox(Ids[Rng() % 4], LayersUsed[Rng() % 4], X, Y, X + Size(Rng), Y + Size(Rng));
        Board.AddPrimitive(P);
        Objects.push_back(P);
    }
    std::size_t Found = 0;
    for (int Q = 0; Q < 60; ++Q) {
        // Up to 4800000 on a side, eight times the largest box, so that areas usually take in
        // several objects.
        Coord X1 = Pos(Rng), Y1 = Pos(Rng), X2 = X1 + Size(Rng) * 8, Y2 = Y1 + Size(Rng) * 8;
        // Both draws may give the same layer, which makes a set of one; the kinds below can do the
        // same. Every third query takes all kinds.
        LayerSet Layers{LayersUsed[Rng() % 4], LayersUsed[Rng() % 4]};
        const ObjectSet Kinds = Q % 3 ? MakeObjectSet({Ids[Rng() % 4], Ids[Rng() % 4]}) : AllObjects;
        auto It = TSpatialIterator::CreateWithFilter(&Board, X1, Y1, X2, Y2, Layers, Kinds);
        const CoarseBox Area = MakeCoarseBox(X1, Y1, X2, Y2);
        std::multiset<TPrimitive*> Expected;
        // Applies the iterator's own rule to every object without the tree: layer, kind and
        // overlap of the coarse boxes, not of the exact ones.
        for (TPrimitive* P : Objects)
            if (Layers.Contains(P->Layer) && InObjectSet(Kinds, P->ObjectId) &&
                CoarseBoxesOverlap(P->GetCoarseBox(), Area))
                Expected.insert(P);
        EXPECT_EQ(Walk(*It), Expected) << "query " << Q;
        Found += Expected.size();
        // Every object whose rectangle really meets the area is among them.
        for (TPrimitive* P : Objects) {
            Coord A1, B1, A2, B2;
            P->GetBoundingRect(A1, B1, A2, B2);
            // The exact overlap test with touching edges counted. Coarse boxes may let in
            // neighbours that miss the area, but an object that meets it must not be lost.
            if (Layers.Contains(P->Layer) && InObjectSet(Kinds, P->ObjectId) && A1 <= X2 && X1 <= A2 && B1 <= Y2 &&
                Y1 <= B2) {
                EXPECT_EQ(Expected.count(P), 1u);
            }
        }
    }
    // Without this the test would also pass if every query came back empty on both sides.
    EXPECT_GT(Found, 100u);  // the queries did find objects
}

TEST(SpatialIterator, CoarseGrainKindFilterAndNoLayerTest) {
    TRouterScope Router;
    TTestOwnerServices Owners;
    TBoard Board;
    auto* Comp = new TTestOwner(eComponentObject);
    Comp->Layer = eTopLayer;
    Board.AddPrimitive(Comp);
    // Area 1000000..1100000 on both axes; coarse units are 32768 wide.
    auto* Near = new TTestBox(eTrackObject, eTopLayer, 1100000 + 40000, 1000000, 1100000 + 50000, 1000100);
    auto* Far = new TTestBox(eTrackObject, eTopLayer, 1100000 + 200000, 1000000, 1100000 + 210000, 1000100);
    auto* Member = new TTestBox(ePadObject, eTopLayer, 1000000, 1000000, 1000500, 1000500);
    Member->Component = LinkTo<TComp>(*Comp);
    // Lies inside the area and on the right layer, so its kind alone keeps it out of the result.
    auto* Fill = new TTestBox(eFillObject, eTopLayer, 1000000, 1000000, 1000500, 1000500);
    for (TPrimitive* P : {static_cast<TPrimitive*>(Near), static_cast<TPrimitive*>(Far),
                          static_cast<TPrimitive*>(Member), static_cast<TPrimitive*>(Fill)})
        Board.AddPrimitive(P);

    TSpatialIterator It(&Board);
    It.SetAreaFilter(1100000, 1100000, 1000000, 1000000);  // corners ordered
    It.SetLayerFilter({eTopLayer});
    It.SetObjectFilter(MakeObjectSet({eTrackObject, ePadObject}));
    // The near track lies outside the exact area but within the coarse grain; the member pad
    // comes back too: no membership filter applies here.
    EXPECT_EQ(Walk(It), (std::multiset<TPrimitive*>{Near, Member}));

    // Layers without objects, and no layers at all.
    It.SetLayerFilter({eBottomLayer, eMidLayer1});
    // Area and kinds are still those set above, so the empty results come from the layers alone.
    EXPECT_TRUE(Walk(It).empty());
    It.SetLayerFilter({});
    EXPECT_TRUE(Walk(It).empty());

    // An iterator without a board has nothing to walk, and both calls must answer nullptr.
    TSpatialIterator NoBoard(nullptr);
    EXPECT_EQ(NoBoard.First(), nullptr);
    EXPECT_EQ(NoBoard.Next(), nullptr);
}

TEST(SpatialIterator, RemoveLaterDuringAWalk) {
    TRouterScope Router;
    TBoard Board;
    std::vector<TPrimitive*> Tracks;
    for (int I = 0; I < 50; ++I) {
        // Odd tracks go on the top layer and even ones on the bottom, 25 each, so the queued
        // removals concern more than one layer.
        auto* T = new TTestBox(eTrackObject, I % 2 ? eTopLayer : eBottomLayer, I * 1000, 0, I * 1000 + 500, 500);
        Board.AddPrimitive(T);
        Tracks.push_back(T);
    }
    {
        TSpatialIterator It(&Board);
        It.ForEach([&](TPrimitive* P, bool&) { It.RemoveLater(P); });
        // Nothing has left the board yet: queuing during the walk must not disturb the walk in
        // progress or a second one.
        EXPECT_EQ(Walk(It).size(), 50u);
    }
    for (TPrimitive* T : Tracks) {
        EXPECT_FALSE(T->GetInBoard());
        EXPECT_TRUE(Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(T)));
    }
    TSpatialIterator After(&Board);
    EXPECT_EQ(After.First(), nullptr);
}

// ---- Groups and libraries ----------------------------------------------------------------------

TEST(GroupIterator, ObjectFilterAndRemovalFromTheChildContainer) {
    TContainer Children(skArray);
    TTestBox Track(eTrackObject), Arc(eArcObject), Pad(ePadObject), Text(eTextObject, eTopLayer, -5, -5, -1, -1);
    for (TPrimitive* P : {static_cast<TPrimitive*>(&Track), static_cast<TPrimitive*>(&Arc),
                          static_cast<TPrimitive*>(&Pad), static_cast<TPrimitive*>(&Text)})
        Children.Add(P);
    {
        TGroupIterator All(&Children);
        // Layers and area do not apply: the text off the area is there too.
        All.SetLayerFilter({eBottomLayer});
        All.SetAreaFilter(100, 100, 200, 200);
        EXPECT_EQ(Walk(All), (std::multiset<TPrimitive*>{&Track, &Arc, &Pad, &Text}));
    }
    {
        // The object filter does apply to a group walk, unlike the layers and the area above.
        auto It = TGroupIterator::CreateWithObjectFilter(&Children, MakeObjectSet({eArcObject, eTextObject}));
        std::vector<TPrimitive*> Seen;
        It->ForEach([&](TPrimitive* P, bool&) {
            Seen.push_back(P);
            It->RemoveLater(P);
        });
        EXPECT_EQ(Seen, (std::vector<TPrimitive*>{&Arc, &Text}));  // the container's order
        // Both objects are queued by now, yet the container still holds four until the iterator
        // goes.
        EXPECT_EQ(Children.Count(), 4);
    }
    EXPECT_EQ(Children.Count(), 2);
    EXPECT_EQ(Children.IndexOf(&Arc), -1);

    // With the group's own removal operation, that is used instead.
    std::vector<TPrimitive*> Removed;
    {
        // The callback just records what it is given, so the container keeps its two children;
        // taking them out is left to the callback.
        TGroupIterator It(&Children, nullptr, [&](TPrimitive* P) { Removed.push_back(P); });
        It.RemoveLater(&Pad);
        It.RemoveLater(&Track);
    }
    // Pad was queued first although Track stands before it in the container, so this is the
    // queue's order and not the container's.
    EXPECT_EQ(Removed, (std::vector<TPrimitive*>{&Pad, &Track}));  // in the order queued
    EXPECT_EQ(Children.Count(), 2);
}

TEST(LibraryIterators, FootprintsAndTheirChildren) {
    TContainer Library(skArray);
    TTestBox F1(eComponentObject), F2(eComponentObject), F3(eComponentObject);
    TTestBox A(eTrackObject), B(ePadObject), C(eArcObject);
    TContainer Kids1(skArray), Kids3(skArray);
    Kids1.Add(&A);
    Kids1.Add(&B);
    Kids3.Add(&C);
    Library.Add(&F1);
    Library.Add(&F2);
    Library.Add(&F3);
    // F2 has no child container and gives nullptr, which the walk must step over without ending
    // early.
    const auto ChildrenOf = [&](TPrimitive* F) -> TContainer* {
        return F == &F1 ? &Kids1 : F == &F3 ? &Kids3 : nullptr;
    };
    {
        TLibraryPrimitiveIterator It(&Library, ChildrenOf);
        std::vector<TPrimitive*> Seen;
        for (TPrimitive* P = It.First(); P; P = It.Next()) {
            Seen.push_back(P);
            It.RemoveLater(P);  // has no effect
        }
        // The last child of the last footprint first.
        EXPECT_EQ(Seen, (std::vector<TPrimitive*>{&C, &B, &A}));
    }
    // Checked after the iterator is gone, when queued removals would have taken effect.
    EXPECT_EQ(Kids1.Count(), 2);
    EXPECT_EQ(Kids3.Count(), 1);
    {
        TLibraryIterator It(&Library);
        It.SetObjectFilter(ObjectBit(eTrackObject));  // unfiltered all the same
        std::vector<TPrimitive*> Seen;
        for (TPrimitive* P = It.First(); P; P = It.Next()) Seen.push_back(P);
        EXPECT_EQ(Seen, (std::vector<TPrimitive*>{&F1, &F2, &F3}));
        // Here queuing does work: the count is 3 while the iterator lives and 2 afterwards.
        It.RemoveLater(&F2);
        EXPECT_EQ(Library.Count(), 3);
    }
    EXPECT_EQ(Library.Count(), 2);
    EXPECT_EQ(Library.IndexOf(&F2), -1);
}

TEST(AbstractIterator, FilterSettersAndLayerStepping) {
    // Without a container there is nothing to walk, but the filters can still be read and stepped.
    // They start wide open, on layers 1 to 75 and all kinds, unlike those of a new board iterator.
    TGroupIterator It(nullptr);
    EXPECT_EQ(It.First(), nullptr);
    EXPECT_EQ(It.Layers, LayerSet::Range(1, 75));
    EXPECT_EQ(It.Objects, AllObjects);
    EXPECT_EQ(It.X2, 999990000);
    // SetFilter stores the corners just as they come, while SetAreaFilter puts them in order: 9,
    // 8, 1, 2 becomes 1, 2, 9, 8.
    It.SetFilter(9, 8, 1, 2, {}, 0);
    EXPECT_EQ((std::vector<Coord>{It.X1, It.Y1, It.X2, It.Y2}), (std::vector<Coord>{9, 8, 1, 2}));
    It.SetAreaFilter(9, 8, 1, 2);
    EXPECT_EQ((std::vector<Coord>{It.X1, It.Y1, It.X2, It.Y2}), (std::vector<Coord>{1, 2, 9, 8}));
    It.SetLayerFilter({0, 3, 75, 76});
    std::vector<int> Steps;
    while (It.NextLayer()) Steps.push_back(It.CurrentLayer);
    // Stepping covers layers 1 to 75, so 0 and 76 are passed over though they are in the set.
    // After 75 NextLayer answers false and the layer returns to 0.
    EXPECT_EQ(Steps, (std::vector<int>{3, 75}));
    EXPECT_EQ(It.CurrentLayer, 0);
    It.ResetLayerFilter();
    EXPECT_EQ(It.Layers, LayerSet::Range(1, 75));
}

}  // namespace
