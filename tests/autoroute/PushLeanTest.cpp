#include "autoroute/PushLean.h"

#include "RouterProbeBoard.h"
#include "TraceShape.h"
#include "autoroute/RoutingLayers.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

using TShape = TTraceShape<>;

class PushLeanTest : public RouterProbeBoard {
protected:
    static constexpr Integer Width = 20000;
    static constexpr Integer Half = Width / 2;
    // pusher half width + gap + pushed half width
    static constexpr Integer NeededGap = Half + Gap + Half;

    PushLeanTest() {
        UseTwoSignalLayers(Layers);
        WirePushEngine(Push, Layers, 50000, 10000, Abort);
        Pusher = Connection(Net("PUSHER"), {{0, 0, 1, Width}, {10000, 0}});
    }
    ~PushLeanTest() override { Push.FreePushRecords(); }

    // A straight trace of its own net on the layer from (x, 1,000,000) to (x, 9,000,000), or with
    // x and y exchanged, entered into the map.
    TTrace* Wall(Integer X, bool Horizontal = false, Byte Layer = 1) {
        const Integer Y0 = 1000000, Y1 = 9000000;
        TTrace* T = Horizontal ? Connection(Net("W" + std::to_string(++Walls)), {{Y0, X, Layer, Width}, {Y1, X}})
                               : Connection(Net("W" + std::to_string(++Walls)), {{X, Y0, Layer, Width}, {X, Y1}});
        MapTrace(*T);
        return T;
    }
    // An empty map and no tentative routes.
    void Fresh() {
        Push.FreePushRecords();
        Map.Clear();
        Map.BuildCells();
        Alternates.Clear();
        Alternates.SetLevel(0);
    }
    void Ready() {
        AllocRecords();
        Push.CreatePushRecords(Map);
    }
    // The route of every connection as the probes see it.
    std::vector<TShape> Routes() const {
        std::vector<TShape> All;
        for (Integer I = 1; I <= Run.ConnectionCount; ++I)
            All.push_back(ShapeOf(*Alternates.GetPrimitive(static_cast<SmallInt>(I))));
        return All;
    }
    TTrace& Route(const TTrace* T) const { return *Alternates.GetPrimitive(T->ConnectionIndex); }
    Word FlagsOf(const TTrace* T) const { return Conflicts.RecordOf(T)->Flags; }

    // A track swath on layer 1 from x to x + extent, from y1 to y2.
    Integer PushTrack(Integer X, Integer Y1, Integer Y2, Integer Extent, Integer Direction, bool SwapXY = false,
                      TProbeHit* Hit = nullptr) {
        return Push.PushSwath(X, Y1, Y2, Hit, SwapXY, 0, Extent, Direction, Pusher, Half, 1, pkSegment);
    }
    bool SwathFree(Integer X, Integer Y1, Integer Y2, Integer Extent, bool SwapXY, Byte Layer = 1,
                   Integer HalfWidth = Half, Integer Kind = pkSegment) const {
        return !Probes.FindFirstSegmentConflict(X, Y1, X + Extent, Y2, Layer, HalfWidth, Kind, 1, Pusher, SwapXY, 0,
                                                nullptr);
    }

    TRoutingLayers Layers;
    TPushLean Push;
    Cardinal Abort = 0;
    TTrace* Pusher = nullptr;
    Integer Walls = 0;
};

TEST_F(PushLeanTest, AFreeSwathTouchesNothing) {
    TTrace* W = Wall(3000000);
    Ready();
    TProbeHit Hit;
    Hit.Primitive = W;
    // outside any level of the tentative routes a push is refused
    EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1, false, &Hit), 0);
    EXPECT_TRUE(IsPushCutShort(Hit));
    Alternates.BeginLevel();
    EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1, false, &Hit), 1);
    EXPECT_EQ(Hit.Primitive, nullptr);
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 0);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    EXPECT_EQ(Push.Depth(), 0);
    Alternates.EndLevel(false);
}

TEST_F(PushLeanTest, ATraceInTheSwathIsShovedClearInEveryDirection) {
    struct Case {
        Integer Direction;
        bool SwapXY;
    };
    for (const Case C : {Case{1, false}, Case{-1, false}, Case{1, true}, Case{-1, true}}) {
        SCOPED_TRACE(std::to_string(C.Direction) + (C.SwapXY ? " swapped" : ""));
        Fresh();
        // the wall lies inside the swath's far end
        const Integer X = 5000000, Extent = 200000 * C.Direction;
        TTrace* W = Wall(X + Extent - 50000 * C.Direction, C.SwapXY);
        Ready();
        const TShape Before = ShapeOf(*W);
        {
            TAlternateLevel Level(Alternates);
            EXPECT_EQ(PushTrack(X, 4900000, 5100000, Extent, C.Direction, C.SwapXY), 1);
            EXPECT_TRUE(SwathFree(X, 4900000, 5100000, Extent, C.SwapXY));
            // the committed trace stays; the tentative one runs round the swath
            EXPECT_EQ(ShapeOf(*W), Before);
            const TTrace& Moved = Route(W);
            EXPECT_FALSE(Moved.SameAs(*W));
            // round the swath on the pushed side, its gap away, back to the old line beyond it
            const Integer D = C.Direction, Old = X + Extent - 50000 * D, New = X + Extent + NeededGap * D;
            const Integer Low = 4900000 - NeededGap, High = 5100000 + NeededGap;
            TShape Expected{{Old, 1000000, 1, 0}, {Old, Low, 1, 0},  {New, Low, 1, 0},
                            {New, High, 1, 0},    {Old, High, 1, 0}, {Old, 9000000, 0, 0}};
            if (C.SwapXY)
                for (auto& K : Expected) std::swap(K[0], K[1]);
            EXPECT_EQ(ShapeOf(Moved), Expected);
            EXPECT_EQ((FlagsOf(W) & (cmPushedMarks | cmPushing)), cmPushedMarks);
            Level.Keep();
        }
        // kept at the outermost level the shoved route is committed
        EXPECT_FALSE(ShapeOf(*W) == Before);
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
    }
}

TEST_F(PushLeanTest, APushStartsFromTheStoredRouteAfterTheStoreChanged) {
    // the first push leaves its record holding the route it stored; the route then put in its
    // place must be the one the second push moves
    TTrace* W = Wall(5150000);
    Ready();
    TAlternateLevel Level(Alternates);
    ASSERT_EQ(PushTrack(5000000, 4900000, 5100000, 200000, 1), 1);
    TTrace Elsewhere;
    W->CopyTo(Elsewhere);
    for (Integer K = 0; K < Elsewhere.GetCornerCount(); ++K) Elsewhere.GetCorner(K)->SetX(7150000);
    Alternates.PutTrace(W->ConnectionIndex, 0, Elsewhere);
    ASSERT_EQ(PushTrack(7000000, 4900000, 5100000, 200000, 1), 1);
    const Integer Old = 7150000, New = 7200000 + NeededGap;
    const Integer Low = 4900000 - NeededGap, High = 5100000 + NeededGap;
    EXPECT_EQ(ShapeOf(Route(W)), (TShape{{Old, 1000000, 1, 0},
                                         {Old, Low, 1, 0},
                                         {New, Low, 1, 0},
                                         {New, High, 1, 0},
                                         {Old, High, 1, 0},
                                         {Old, 9000000, 0, 0}}));
}

TEST_F(PushLeanTest, ACascadeStopsAtTheTwentyFifthRecord) {
    // every wall's new place pushes the next: n walls need n + 1 nested records
    for (const Integer Count : {24, 25}) {
        SCOPED_TRACE(Count);
        Fresh();
        std::vector<TTrace*> W;
        for (Integer I = 0; I < Count; ++I) W.push_back(Wall(2100000 + 100000 * I));
        Ready();
        TAlternateLevel Level(Alternates);
        const std::vector<TShape> Before = Routes();
        TProbeHit Hit;
        const Integer Result = PushTrack(2000000, 4900000, 5100000, 200000, 1, false, &Hit);
        EXPECT_EQ(Push.Depth(), 0);
        if (Count == 24) {
            EXPECT_EQ(Result, 1);
            for (TTrace* T : W) EXPECT_FALSE(Route(T).SameAs(*T));
            EXPECT_TRUE(SwathFree(2000000, 4900000, 5100000, 200000, false));
        } else {
            EXPECT_EQ(Result, 0);
            EXPECT_EQ(Hit.Primitive, W[0]);
            EXPECT_EQ(Routes(), Before);
            EXPECT_EQ(Alternates.GetLastEntryIndex(), 0);
            for (TTrace* T : W) EXPECT_EQ(FlagsOf(T) & (cmPushedMarks | cmPushing), 0);
        }
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
    }
}

TEST_F(PushLeanTest, AViaBoxedInByPushableTracesEndsClear) {
    const Integer X = 5000000, Y = 5000000;
    const Integer Radius = 250000;
    // left and right on layer 1, below and above on layer 32, each within the via's gap
    Wall(X - 300000);
    Wall(X + 300000);
    Wall(Y - 300000, true, 32);
    Wall(Y + 300000, true, 32);
    Ready();
    const auto ViaClear = [&] {
        return SwathFree(X, Y, Y, 0, false, 1, Radius, pkVia) && SwathFree(X, Y, Y, 0, false, 32, Radius, pkVia);
    };
    ASSERT_FALSE(ViaClear());
    TAlternateLevel Level(Alternates);
    struct Side {
        Byte Layer;
        Integer Direction;
        bool SwapXY;
    };
    for (const Side S : {Side{1, -1, false}, Side{1, 1, false}, Side{32, -1, true}, Side{32, 1, true}}) {
        TProbeHit Hit;
        EXPECT_EQ(Push.PushSwath(X, Y, Y, &Hit, S.SwapXY, 0, 0, S.Direction, Pusher, Radius, S.Layer, pkVia), 1)
            << int(S.Layer) << " " << S.Direction;
    }
    EXPECT_TRUE(ViaClear());
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 4);
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

TEST_F(PushLeanTest, ATraceThatCannotMoveFailsThePushAndRestoresTheLevel) {
    // A lies in the swath and can move; B behind it cannot, for the reason of the case
    enum Reason { Kept, Blocked, OffGrid, BeingPushed };
    for (const Reason Why : {Kept, Blocked, OffGrid, BeingPushed}) {
        SCOPED_TRACE(Why);
        Fresh();
        TTrace* A = Wall(2150000);
        TTrace* B = Wall(Why == OffGrid ? 2255000 : 2250000);
        if (Why == Kept) B->GetCorner(1)->Flags |= cfHeld;
        if (Why == Blocked) Obstacle(Net("BLOCK"), {{2300000, 1000000}, {2300000, 9000000}}, Width);
        Ready();
        // a connection pushed further up a cascade is not pushed again
        if (Why == BeingPushed) Conflicts.RecordOf(B)->Flags |= cmPushing;
        Alternates.BeginLevel();
        // an earlier route of the level, which the failed push must leave as it is
        TTrace Earlier;
        Pusher->CopyTo(Earlier);
        Earlier.GetCorner(1)->SetX(20000);
        Alternates.PutTrace(Pusher->ConnectionIndex, 0, Earlier);
        const std::vector<TShape> Before = Routes();
        const Integer Entries = Alternates.GetLastEntryIndex();
        TProbeHit Hit;
        EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1, false, &Hit), 0);
        EXPECT_EQ(Hit.Primitive, A);
        EXPECT_EQ(Routes(), Before);
        EXPECT_EQ(Alternates.GetLevel(), 1);
        EXPECT_EQ(Alternates.GetLastEntryIndex(), Entries);
        EXPECT_EQ(FlagsOf(A) & (cmPushedMarks | cmPushing), 0);
        EXPECT_EQ(FlagsOf(B) & (cmPushedMarks | cmPushing), Why == BeingPushed ? cmPushing : 0);
        EXPECT_EQ(Push.Depth(), 0);
        Alternates.EndLevel(false);
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
    }
}

TEST_F(PushLeanTest, AMoveThatRaisesThePushedTracesConflictCostIsRefused) {
    for (const bool Grows : {false, true}) {
        SCOPED_TRACE(Grows);
        Fresh();
        TTrace* W = Wall(2150000);
        TTrace* Other =
            Connection(Net("OTHER" + std::to_string(Grows)), {{8000000, 1000000, 1, Width}, {8000000, 2000000}});
        Ready();
        ASSERT_NE(Conflicts.AddConflict(W, nullptr, Other, nullptr), nullptr);
        // the cost against the other side: more for a route of more corners when it grows
        Conflicts.PairCost = [Grows](const TZeltaPrimitive&, const TTrace& T, const TZeltaPrimitive&) {
            return Grows && T.GetCornerCount() > 2 ? 10.0 : 5.0;
        };
        TAlternateLevel Level(Alternates);
        EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1), Grows ? 0 : 1);
        EXPECT_EQ(Route(W).SameAs(*W), Grows);
        Conflicts.PairCost = nullptr;
        Conflicts.RemoveConnectionConflicts(W);
    }
}

TEST_F(PushLeanTest, LeaningAnEndOutOfTheWayStopsAtTheHundredthPass) {
    // a routed piece beyond the swath's far side, its end touching it, then an unrouted piece:
    // each pass moves the end one push step away, and the end needs the whole gap
    for (const auto& [Step, Done] : {std::pair{2000, true}, std::pair{1000, false}}) {
        SCOPED_TRACE(Step);
        Fresh();
        TTrace* T = Connection(Net("LEAN" + std::to_string(Step)),
                               {{2400000, 5000000, 1, Width}, {2200000, 5000000, 0}, {1000000, 5000000}});
        MapTrace(*T);
        Ready();
        Push.PushStep = Step;
        TAlternateLevel Level(Alternates);
        const TShape Before = ShapeOf(Route(T));
        EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1) == 1, Done);
        if (Done)
            EXPECT_EQ(Route(T).GetCorner(1)->X, 2200000 + NeededGap);
        else
            EXPECT_EQ(ShapeOf(Route(T)), Before);
    }
}

TEST_F(PushLeanTest, ATraceShovedOntoAPadGoesRoundIt) {
    TPad* Pad = FreePad("1", 2550000, 5000000, eTopLayer, Net("PAD"));
    Pad->SetStackXSize(eTopLayer, 400000);
    Pad->SetStackYSize(eTopLayer, 400000);
    Pin(Pad);
    TTrace* W = Wall(2150000);
    Ready();
    TAlternateLevel Level(Alternates);
    EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1), 1);
    EXPECT_TRUE(SwathFree(2000000, 4900000, 5100000, 200000, false));
    // every piece of the new route keeps its gap from the pad, and its ends stay where they were
    const TTrace& Moved = Route(W);
    ASSERT_GT(Moved.GetCornerCount(), 2);
    EXPECT_EQ(ShapeOf(Moved).front(), ShapeOf(*W).front());
    EXPECT_EQ(ShapeOf(Moved).back(), ShapeOf(*W).back());
    for (Integer I = 0; I + 1 < Moved.GetCornerCount(); ++I) {
        const TCorner& A = *Moved.GetCorner(I);
        const TCorner& B = *Moved.GetCorner(I + 1);
        EXPECT_EQ(A.Layer, 1);
        EXPECT_TRUE(A.X == B.X || A.Y == B.Y) << I;
        EXPECT_TRUE(Probes.IsSegmentClear(A.X, A.Y, B.X, B.Y, 1, Half, pkSegment, W, false)) << I;
    }
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

TEST_F(PushLeanTest, ABlockerThatCannotMoveIsMarkedAgainstThePushUnlessFixed) {
    TTrace* Across = Wall(2100000);
    TTrace* Along = Wall(6100000, true);
    Across->GetCorner(0)->Flags |= cfHeld;
    Along->GetCorner(0)->Flags |= cfHeld;
    TZeltaObstacle* O = Obstacle(Net("BLOCK"), {{8100000, 1000000}, {8100000, 9000000}}, Width);
    Ready();
    TAlternateLevel Level(Alternates);
    TProbeHit Hit;
    EXPECT_EQ(PushTrack(2000000, 4900000, 5100000, 200000, 1, false, &Hit), 0);
    ASSERT_EQ(Hit.Primitive, Across);
    ASSERT_NE(Hit.Edge, nullptr);
    EXPECT_EQ(Hit.Edge->KindBits & kbPushBlocked, kbPushBlockedRight);
    // a via pusher leaves no mark
    EXPECT_EQ(Push.PushSwath(2000000, 5000000, 5000000, &Hit, false, 0, 200000, 1, Pusher, Half, 1, pkVia), 0);
    EXPECT_EQ(Hit.Edge->KindBits & kbPushBlocked, kbPushBlockedRight);
    // a push toward -y marks that side
    EXPECT_EQ(PushTrack(6200000, 4900000, 5100000, -200000, -1, true, &Hit), 0);
    ASSERT_EQ(Hit.Primitive, Along);
    EXPECT_EQ(Hit.Edge->KindBits & kbPushBlocked, kbPushBlockedDown);
    // a fixed edge is never marked
    EXPECT_EQ(PushTrack(8000000, 4900000, 5100000, 200000, 1, false, &Hit), 0);
    ASSERT_EQ(Hit.Primitive, O);
    EXPECT_EQ(Hit.Edge->KindBits & kbPushBlocked, 0);
    // a stop request cuts a push short
    Wall(9500000);
    Abort = MapStopRequested;
    EXPECT_EQ(PushTrack(9400000, 4900000, 5100000, 200000, 1, false, &Hit), 0);
    EXPECT_TRUE(IsPushCutShort(Hit));
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 0);
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

TEST_F(PushLeanTest, CornerLeansViaMovesAndViaClearance) {
    Ready();
    TPushRecord R;
    TTrace Trace, Backup;
    R.Trace = &Trace;
    R.Backup = &Backup;
    R.Pushed = Pusher;
    R.Direction = 1;
    R.XLeft = 1000000;
    R.XRight = 1200000;
    R.YLow = 900000;
    R.YHigh = 1100000;
    R.Layer = 1;
    using TCorners = std::vector<TCornerSpec>;
    struct Lean {
        TCorners Corners;
        bool Done;
        std::array<Integer, 2> End;
    };
    // the segment's end moves one push step in the direction: along a 45-degree line, or along x
    for (const Lean& L :
         {Lean{TCorners{{1500000, 1500000, 1, Width}, {1400000, 1400000}}, true, {1450000, 1450000}},
          Lean{TCorners{{1500000, 1000000, 1, Width}, {1400000, 1000000}}, true, {1450000, 1000000}},
          Lean{TCorners{{1400000, 1000000, 1, Width}, {1500000, 1000000}}, false, {1500000, 1000000}},
          Lean{TCorners{{1500000, 1000000, 1, Width}, {1400000, 1300000}}, false, {1400000, 1300000}}}) {
        Fill(Trace, L.Corners, ViaTemplate.get());
        EXPECT_EQ(Push.LeanCorner(R, 0), L.Done);
        EXPECT_EQ(Trace.GetCorner(1)->X, L.End[0]);
        EXPECT_EQ(Trace.GetCorner(1)->Y, L.End[1]);
    }
    // a via off the swath is clear, one nearer than its gap is not, one behind the swath is
    R.Clearance = Gap;
    R.PusherHalfWidth = Half;
    for (const auto& [ViaX, Clear] :
         {std::pair{1200000 + 250000 + Gap + Half, true}, std::pair{1200000 + 250000 + Gap + Half - 10000, false},
          std::pair{900000, true}}) {
        Fill(Trace, {{0, 0, 1, Width}, {ViaX, 1000000, 32, Width, true}, {3000000, 1000000}}, ViaTemplate.get());
        EXPECT_EQ(Push.ViaClearOfSwath(R, 1), Clear) << ViaX;
    }
    // a via moves one push step; the trace runs out to it on the layer before and back on the
    // layer after
    Alternates.BeginLevel();
    Fill(Trace, {{0, 1000000, 1, Width}, {1300000, 1000000, 32, Width, true}, {3000000, 1000000}}, ViaTemplate.get());
    ASSERT_TRUE(Push.PushVia(R, 1));
    EXPECT_EQ(ShapeOf(Trace), (TShape{{0, 1000000, 1, 0},
                                      {1300000, 1000000, 1, 0},
                                      {1350000, 1000000, 32, 1},
                                      {1300000, 1000000, 32, 0},
                                      {3000000, 1000000, 0, 0}}));
    // never the first or last corner
    EXPECT_FALSE(Push.PushVia(R, 0));
    Alternates.EndLevel(false);
}

}  // namespace
}  // namespace trazelle::test
