/*
 * Exercises autoroute traces: the corner list with its layers, widths and vias, and the shadow
 * primitives that mirror it as tracks, vias and connection lines. Most tests fill a trace from
 * literal rows, call one operation and compare the corners read back with expected rows. A
 * segment's layer and width sit on the corner where the segment starts, so operations that reorder
 * or merge corners have to move them. Later tests store a trace in the run's connection list and
 * count the copper on the board, or watch the run's cache of freed objects. The fixture supplies
 * the board, the current run and one via for all of them.
 */
#include "autoroute/Traces.h"

#include "RouterBoard.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// One row for Fill. Layer and Width describe the segment from this corner to the next, and layer 0
// leaves that segment unrouted. The last corner starts no segment, so its row usually gives x and
// y alone.
struct C {
    Integer X, Y;
    Byte Layer = 0;
    Integer Width = 0;
    TVia* Via = nullptr;
    Byte Flags = 0;
};

class TraceTest : public RouterBoard {
protected:
    // Run, Scope and TopToBottom are members, so they are built before this body runs and
    // InitConnections, which takes no run as an argument, already finds one in scope. The board is
    // put into the run first.
    TraceTest() {
        Run.Board = Board.get();
        InitConnections();
        TopToBottom->StartLayer = eTopLayer, TopToBottom->EndLayer = eBottomLayer;
        TopToBottom->Board = Board.get();
    }
    // The connections are cleared here because the body of a destructor runs before the members
    // go, while Run and its Scope still exist.
    ~TraceTest() override { ClearConnections(); }

    // The count is set first so that the corners exist. The values then go through the setters,
    // which keep the shadows in step; Flags alone is assigned directly. Corners are filled in
    // order, so a track made for one corner has its far end corrected when the next corner is
    // placed.
    static void Fill(TTrace& T, const std::vector<C>& Corners) {
        T.SetCornerCount(static_cast<Integer>(Corners.size()));
        for (std::size_t I = 0; I < Corners.size(); ++I) {
            TCorner& K = *T.GetCorner(static_cast<Integer>(I));
            K.SetX(Corners[I].X);
            K.SetY(Corners[I].Y);
            K.SetLayer(Corners[I].Layer);
            K.SetWidth(Corners[I].Width);
            K.SetVia(Corners[I].Via);
            K.Flags = Corners[I].Flags;
        }
    }
    // x, y, layer, width and whether a via is there, corner by corner.
    static std::vector<std::tuple<Integer, Integer, int, Integer, bool>> Shape(const TTrace& T) {
        // Flags are not part of the row, so a test that depends on them has to look at the corner
        // itself.
        std::vector<std::tuple<Integer, Integer, int, Integer, bool>> V;
        for (Integer I = 0; I < T.GetCornerCount(); ++I) {
            const TCorner& K = *T.GetCorner(I);
            V.emplace_back(K.X, K.Y, K.Layer, K.Width, K.Via != nullptr);
        }
        return V;
    }
    // Counts what the board holds of one kind. Shadows of a trace that is not committed do not
    // show up here, which the test of committed shadows relies on.
    Integer Count(TObjectId Id) const {
        Integer N = 0;
        TBoardIterator It(Board.get());
        It.ResetFilters();
        It.SetObjectFilter(MakeObjectSet({Id}));
        for (TPrimitive* P = It.First(); P; P = It.Next()) ++N;
        return N;
    }

    TRouterRun Run;
    TRouterRunScope Scope{Run};
    std::unique_ptr<TVia> TopToBottom = std::make_unique<TVia>();
};

// Before the call, layer 1 at width 10 runs from (0,0) to (10,0) and layer 2 at width 20 on to
// (20,0). Reversed, the first corner is (20,0) and must carry 2 and 20, and (10,0) must carry 1
// and 10. The via stays at (10,0), and the new last corner ends with layer and width 0.
TEST_F(TraceTest, ReverseMovesSegmentsToTheCornerTheyNowLeave) {
    TTrace T;
    TZeltaPin A, B;
    T.StartPin = &A, T.EndPin = &B;
    Fill(T, {{0, 0, 1, 10}, {10, 0, 2, 20, TopToBottom.get()}, {20, 0}});
    T.Reverse();
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(Shape(T), (std::vector<S>{{20, 0, 2, 20, false}, {10, 0, 1, 10, true}, {0, 0, 0, 0, false}}));
    EXPECT_EQ(T.StartPin, &B);
    EXPECT_EQ(T.EndPin, &A);
    // the shadows follow: a track on layer 2 leaves the first corner
    EXPECT_TRUE(T.GetCorner(0)->TrackValid);
    EXPECT_EQ(T.GetCorner(0)->ShadowTrack->Layer, 2);
    EXPECT_TRUE(T.GetCorner(1)->ViaValid);
    EXPECT_FALSE(T.GetCorner(2)->TrackValid);
}

TEST_F(TraceTest, SwapXYCarriesTheShadowsAlong) {
    TTrace T;
    // the second corner lies on the diagonal and stays where it is
    Fill(T, {{0, 30, 1, 10}, {20, 20, 2, 20, TopToBottom.get()}, {50, 40, 1, 10, TopToBottom.get()}, {70, 40}});
    T.SwapXY();
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(
        Shape(T),
        (std::vector<S>{{30, 0, 1, 10, false}, {20, 20, 2, 20, true}, {40, 50, 1, 10, true}, {40, 70, 0, 0, false}}));
    // Each track must run from its own corner to the next one. The corner at (20,20) shows why a
    // shadow cannot be skipped when its corner keeps its place: its track ended at (50,40) and
    // must now end at (40,50).
    for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I) {
        const TCorner& K = *T.GetCorner(I);
        const TCorner& N = *T.GetCorner(I + 1);
        ASSERT_TRUE(K.TrackValid) << I;
        EXPECT_EQ(std::tuple(K.ShadowTrack->X1, K.ShadowTrack->Y1, K.ShadowTrack->X2, K.ShadowTrack->Y2),
                  std::tuple(K.X, K.Y, N.X, N.Y))
            << I;
    }
    for (Integer I : {1, 2}) {
        const TCorner& K = *T.GetCorner(I);
        ASSERT_TRUE(K.ViaValid) << I;
        EXPECT_EQ(std::tuple(K.ShadowVia->X, K.ShadowVia->Y), std::tuple(K.X, K.Y)) << I;
    }
    EXPECT_FALSE(T.GetCorner(3)->TrackValid);
}

// A via with layer 1 on both sides joins nothing and goes, unless its corner is held or the net
// belongs to a plane. The middle corner at (10,5) lies off the straight line, so it is not dropped
// as collinear and index 1 still names it afterwards.
TEST_F(TraceTest, SimplifyRemovesViasBetweenSegmentsOfOneLayer) {
    TVia* V = TopToBottom.get();
    TTrace Plain;
    Fill(Plain, {{0, 0, 1, 10}, {10, 5, 1, 10, V}, {20, 0}});
    EXPECT_TRUE(Plain.Simplify());
    EXPECT_EQ(Plain.GetCorner(1)->Via, nullptr);

    TTrace Held;
    Fill(Held, {{0, 0, 1, 10}, {10, 5, 1, 10, V, cfHeld}, {20, 0}});
    Held.Simplify();
    EXPECT_EQ(Held.GetCorner(1)->Via, V);

    // a net of an internal plane keeps its vias
    TNet* Gnd = AddNet("GND");
    // The plane is tied to the net by name, so this has to match the name given to AddNet. The
    // assertion below makes sure the net counts as a plane net before the via is expected to stay.
    Board->LayerStack->GetPlane(eInternalPlane1)->SetNetName("GND");
    ASSERT_EQ(GetPlaneNetKind(Gnd), 4);
    TTrace OnPlane;
    OnPlane.Net = Gnd;
    Fill(OnPlane, {{0, 0, 1, 10}, {10, 5, 1, 10, V}, {20, 0}});
    OnPlane.Simplify();
    EXPECT_EQ(OnPlane.GetCorner(1)->Via, V);
}

// (10,10) lies on the line from (0,0) to (20,20) with equal widths on both sides, so four corners
// become three and (20,20) moves to index 1. With a middle segment of width 20 the same corner
// marks a change of width and must stay; the call then answers false because nothing changed.
TEST_F(TraceTest, SimplifyDropsCollinearCornersOfOneWidth) {
    TTrace Same;
    Fill(Same, {{0, 0, 1, 10}, {10, 10, 1, 10}, {20, 20, 1, 10}, {20, 40}});
    EXPECT_TRUE(Same.Simplify());
    EXPECT_EQ(Same.GetCornerCount(), 3);
    EXPECT_EQ(Same.GetCorner(1)->X, 20);

    TTrace Widths;
    Fill(Widths, {{0, 0, 1, 10}, {10, 10, 1, 20}, {20, 20, 1, 10}, {20, 40}});
    EXPECT_FALSE(Widths.Simplify());
    EXPECT_EQ(Widths.GetCornerCount(), 4);
}

// The path comes back to (0,0) at its fourth corner, so the corners between go and the two at
// (0,0) become one. (0,30) is still expected although it lies in line with its neighbours: one
// call does not promise a trace without collinear corners.
TEST_F(TraceTest, SimplifyRemovesADetourUnlessItPassesAVia) {
    TTrace Detour;
    Fill(Detour, {{0, 0, 1, 10}, {10, 0, 1, 10}, {10, 10, 1, 10}, {0, 0, 1, 10}, {0, 30, 1, 10}, {0, 60}});
    EXPECT_TRUE(Detour.Simplify());
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(Shape(Detour), (std::vector<S>{{0, 0, 1, 10, false}, {0, 30, 1, 10, false}, {0, 60, 0, 0, false}}));

    // The same loop with a via at (10,10) and layer 32 after it keeps all six corners.
    TTrace ThroughVia;
    Fill(ThroughVia,
         {{0, 0, 1, 10}, {10, 0, 1, 10}, {10, 10, 32, 10, TopToBottom.get()}, {0, 0, 1, 10}, {0, 30, 1, 10}, {0, 60}});
    ThroughVia.Simplify();
    EXPECT_EQ(ThroughVia.GetCornerCount(), 6);
}

// The two corners at (10,0) have a segment of no length between them. The merged corner takes
// layer 32 and width 12 from the second, whose segment goes on, and the via from the first,
// because layer 1 still arrives there and layer 32 leaves.
TEST_F(TraceTest, CoincidentCornersMergeKeepingTheViaThatReachesOn) {
    TVia* V = TopToBottom.get();
    TTrace T;
    Fill(T, {{0, 0, 1, 10}, {10, 0, 32, 10, V}, {10, 0, 32, 12}, {30, 0}});
    EXPECT_TRUE(T.Simplify());
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(Shape(T), (std::vector<S>{{0, 0, 1, 10, false}, {10, 0, 32, 12, true}, {30, 0, 0, 0, false}}));
}

// Duplicating a corner adds a segment of no length, which must be unrouted. At the start the via
// moves to the second copy, so the new segment lies before it. At the end the via stays on the
// first copy, which also takes width 10 from the segment before it, and the new last corner has
// neither.
TEST_F(TraceTest, DuplicateCornerAtAStartingViaLeavesAnUnroutedLeadIn) {
    TTrace T;
    Fill(T, {{0, 0, 1, 10, TopToBottom.get()}, {20, 0}});
    ASSERT_TRUE(T.DuplicateCorner(0));
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(Shape(T), (std::vector<S>{{0, 0, 0, 10, false}, {0, 0, 1, 10, true}, {20, 0, 0, 0, false}}));

    TTrace End;
    Fill(End, {{0, 0, 1, 10}, {20, 0, 0, 0, TopToBottom.get()}});
    ASSERT_TRUE(End.DuplicateCorner(1));
    EXPECT_EQ(Shape(End), (std::vector<S>{{0, 0, 1, 10, false}, {20, 0, 0, 10, true}, {20, 0, 0, 0, false}}));
}

// A single corner has no segment that could be unrouted, so it counts as fully routed; one layer 0
// segment among others is enough to say no.
TEST_F(TraceTest, FullyRoutedAndTheCornerLimit) {
    TTrace One;
    Fill(One, {{0, 0}});
    EXPECT_TRUE(One.IsFullyRouted());
    TTrace Gap;
    Fill(Gap, {{0, 0, 1, 10}, {10, 0, 0, 10}, {20, 0}});
    EXPECT_FALSE(Gap.IsFullyRouted());

    TTrace Long;
    ASSERT_TRUE(Long.SetCornerCount(1000));
    EXPECT_TRUE(Long.InsertCorners(3, 1));
    // 1000 corners and one more fill the list exactly. From here on each way of adding a corner
    // must answer false and leave the count as it is.
    EXPECT_EQ(Long.GetCornerCount(), TCornerList::SlotCount);
    EXPECT_FALSE(Long.InsertCorners(3, 1));  // refused before anything changes
    EXPECT_FALSE(Long.Corners->Append(nullptr));
    EXPECT_FALSE(Long.SetCornerCount(1002));
    EXPECT_FALSE(Long.DuplicateCorner(5));
    EXPECT_EQ(Long.GetCornerCount(), TCornerList::SlotCount);
}

// The gap from 1000000 to 1030000 is 30000 long, less than the width of 100000 on both sides of
// it. It takes layer 1 and width 100000 from the segment before it.
TEST_F(TraceTest, AShortUnroutedGapTakesTheSegmentBeforeIt) {
    TTrace T;
    Fill(T, {{0, 0, 1, 100000}, {1000000, 0, 0, 0}, {1030000, 0, 1, 100000}, {2000000, 0}});
    EXPECT_TRUE(T.FixShortUnroutedSegments());
    EXPECT_EQ(T.GetCorner(1)->Layer, 1);
    EXPECT_EQ(T.GetCorner(1)->Width, 100000);
    EXPECT_EQ(T.GetCorner(0)->X, 0);  // back in its first orientation
}

// The segment from (10,10) down to (10,-10) crosses the first one at (10,0). The three corners of
// the loop, (20,0), (20,10) and (10,10), give way to one corner at the crossing, so six corners
// become four.
TEST_F(TraceTest, RemoveSelfCrossingsCutsTheLoop) {
    TTrace T;
    Fill(T, {{0, 0, 1, 10}, {20, 0, 1, 10}, {20, 10, 1, 10}, {10, 10, 1, 10}, {10, -10, 1, 10}, {10, -20}});
    T.RemoveSelfCrossings(0, T.GetCornerCount());
    using S = std::tuple<Integer, Integer, int, Integer, bool>;
    EXPECT_EQ(
        Shape(T),
        (std::vector<S>{{0, 0, 1, 10, false}, {10, 0, 1, 10, false}, {10, -10, 1, 10, false}, {10, -20, 0, 0, false}}));
}

TEST_F(TraceTest, CommittedShadowsAreTheRoutedCopper) {
    TNet* N = AddNet();
    const SmallInt Index = NewConnection();
    ASSERT_EQ(Index, 1);
    TTrace Work;
    Work.Net = N;
    Work.ConnectionIndex = Index;
    Fill(Work,
         {{0, 0, 1, 100000}, {1000000, 0, 1, 100000, TopToBottom.get()}, {1000000, 500000, 0, 0}, {1000000, 900000}});
    StoreConnectionTrace(Index, Work);
    // Two routed segments, one via and one layer 0 segment give these counts. Work has shadows of
    // its own, yet they are not counted: only those of the stored trace are on the board.
    EXPECT_EQ(Count(eTrackObject), 2);
    EXPECT_EQ(Count(eViaObject), 1);
    EXPECT_EQ(Count(eConnectionObject), 1);
    TTrace* Committed = GetConnection(Index);
    ASSERT_NE(Committed, nullptr);
    // RouterLink is an untyped pointer, so the trace is first cast to the base class whose address
    // is compared; a base can lie at another address than the whole object.
    EXPECT_EQ(Committed->GetCorner(0)->ShadowTrack->RouterLink,
              static_cast<void*>(static_cast<TZeltaPrimitive*>(Committed)));
    // the extents take in both corners of the trace's box
    EXPECT_EQ(Run.Units.MinX, -50000);
    // The sides are widened by half the track width, 0 - 50000 and 1000000 + 50000, while the top
    // corner at 900000 has width 0 and adds nothing.
    EXPECT_EQ(Run.Units.MaxY, 900000);
    EXPECT_EQ(Run.Units.MaxX, 1050000);

    // the copy in the list is refreshed, not added twice
    StoreConnectionTrace(Index, Work);
    EXPECT_EQ(Count(eTrackObject), 2);

    // The track is fetched before the connections are cleared, since the trace can no longer be
    // reached through the list afterwards. The track itself stays on the board, with its link back
    // to the trace taken out.
    TTrack* Track = Committed->GetCorner(0)->ShadowTrack;
    ClearConnections();
    // tracks and vias stay as ordinary copper; the connection lines leave
    EXPECT_EQ(Count(eTrackObject), 2);
    EXPECT_EQ(Count(eViaObject), 1);
    EXPECT_EQ(Count(eConnectionObject), 0);
    EXPECT_EQ(Track->RouterLink, nullptr);
    EXPECT_EQ(GetConnection(Index), nullptr);
}

// The exact counts hold because gtest builds a new fixture, and with it a new Run and cache, for
// each test. Three corners, one track and the trace itself are handed back, and two corners are
// then taken out again, which leaves one.
TEST_F(TraceTest, FreedCornersComeBackThroughTheRecycler) {
    auto T = std::make_unique<TTrace>();
    T->SetCornerCount(3);
    // a shadow is made only once it is filled in: here the first corner's track
    T->GetCorner(0)->SetLayer(1);
    T.reset();
    EXPECT_EQ(Run.Cache.HeldCount(ckCorner), 3);
    EXPECT_EQ(Run.Cache.HeldCount(ckTrack), 1);
    EXPECT_EQ(Run.Cache.HeldCount(ckConnection), 0);
    EXPECT_EQ(Run.Cache.HeldCount(ckTrace), 1);
    TTrace Again;
    Again.SetCornerCount(2);
    EXPECT_EQ(Run.Cache.HeldCount(ckCorner), 1);
    EXPECT_EQ(Again.GetCorner(1)->X, 0);
    // The second corner is moved before the first one gets a layer, so the track is filled in from
    // corners already in place. The held track is used up for it and must end at 40, not where it
    // ended in its former trace.
    Again.GetCorner(1)->SetX(40);
    Again.GetCorner(0)->SetLayer(2);
    EXPECT_EQ(Run.Cache.HeldCount(ckTrack), 0);
    EXPECT_EQ(Again.GetCorner(0)->ShadowTrack->X2, 40);
}

// What counts is the trace's state when the corner was made, not when its shadow was. Corner 0
// dates from the hidden time, so its track stays hidden although Fill makes it after ShowShadows.
// Corner 2 was made while the trace was shown, but it gets a track only once a fourth corner gives
// it a segment.
TEST_F(TraceTest, ShadowsMadeLateAreHiddenAsTheTraceWasWhenTheCornerWasMade) {
    TTrace T;
    T.SetCornerCount(2);  // made while the trace is hidden
    T.ShowShadows();
    T.SetCornerCount(3);  // a corner made while it is shown
    Fill(T, {{0, 0, 1, 10}, {10, 0, 1, 10, TopToBottom.get()}, {20, 0}});
    EXPECT_FALSE(T.GetCorner(0)->ShadowTrack->GetVisible());
    EXPECT_TRUE(T.GetCorner(2)->ShadowConnection == nullptr);
    T.GetCorner(2)->SetLayer(1);
    T.SetCornerCount(4);
    T.GetCorner(2)->RefreshSegmentShadow();
    EXPECT_TRUE(T.GetCorner(2)->ShadowTrack->GetVisible());
}

TEST_F(TraceTest, AWorkingCopyWithoutShadowsMakesNone) {
    TTrace Source;
    Fill(Source, {{0, 0, 1, 10}, {10, 0, 2, 10, TopToBottom.get()}, {20, 0}});
    TTrace Copy;
    // Set before CopyTo, because the copying already fills in corners and would otherwise make
    // shadows.
    Copy.ShadowsUnused = true;
    Source.CopyTo(Copy);
    Copy.Reverse();
    Copy.GetCorner(1)->SetX(15);
    TTrace Expected;
    Fill(Expected, {{20, 0, 2, 10}, {15, 0, 1, 10, TopToBottom.get()}, {0, 0}});
    EXPECT_EQ(Shape(Copy), Shape(Expected));
    for (Integer I = 0; I < Copy.GetCornerCount(); ++I) {
        const TCorner& K = *Copy.GetCorner(I);
        EXPECT_FALSE(K.TrackValid || K.ViaValid || K.ConnectionValid) << I;
        EXPECT_TRUE(!K.ShadowTrack && !K.ShadowVia && !K.ShadowConnection) << I;
    }
}

TEST_F(TraceTest, ShadowsMeetingABoxFollowEveryChangeOfTheCorners) {
    TTrace T;
    Fill(T, {{0, 0, 1, 10}, {100, 0, 1, 10}, {100, 100}});
    // Starts from an empty list on each call, so a comparison sees the shadows of that one box and
    // their order.
    const auto Meeting = [&](Coord X1, Coord Y1, Coord X2, Coord Y2) {
        std::vector<TPrimitive*> List;
        T.CollectShadowsMeeting(X1, Y1, X2, Y2, List);
        return List;
    };
    using L = std::vector<TPrimitive*>;
    TTrack* First = T.GetCorner(0)->ShadowTrack;
    TTrack* Second = T.GetCorner(1)->ShadowTrack;
    // The box lies wholly below the centre line y = 0, but the track is 10 wide and reaches down
    // to -5.
    EXPECT_EQ(Meeting(50, -2, 60, -1), (L{First}));
    EXPECT_EQ(Meeting(10, 10, 90, 90), L{});  // inside the union of the boxes, outside each
    EXPECT_EQ(Meeting(200, 0, 300, 100), L{});
    // the end corner moves out: the track reaching it comes along
    T.GetCorner(2)->SetX(250);
    EXPECT_EQ(Meeting(200, 0, 300, 100), (L{Second}));
    // an unrouted segment has no part in it, a via has, after the tracks
    T.GetCorner(1)->SetLayer(0);
    EXPECT_EQ(Meeting(200, 20, 300, 100), L{});
    // The diameter is set before the via is given to the corner, so that its shadow covers 80 to
    // 120 by -20 to 20 and meets the box below.
    TopToBottom->Diameter = 40;
    T.GetCorner(1)->SetVia(TopToBottom.get());
    EXPECT_EQ(Meeting(90, -10, 110, 16), (L{First, T.GetCorner(1)->ShadowVia}));
    // corners taken away take their shadows along
    T.SetCornerCount(0);
    EXPECT_EQ(Meeting(-1000, -1000, 1000, 1000), L{});
}

}  // namespace
}  // namespace trazelle::test
