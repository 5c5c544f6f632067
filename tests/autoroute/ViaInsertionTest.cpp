#include "autoroute/ViaInsertion.h"

#include "RouterPathBoard.h"
#include "autoroute/PathClearing.h"
#include "autoroute/PushLean.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class ViaInsertionTest : public RouterPathBoard {
protected:
    static constexpr Integer VX = 5000000, VY = 5000000;

    ViaInsertionTest() {
        UseTwoSignalLayers(Layers);
        WirePushEngine(Push, Layers, MinGrid, MinGrid, Abort);
        Walk.AbortFlags = &Abort;
        Walk.Pusher = &Push;
        Vias.Pusher = &Push;
        Vias.Walk = &Walk;
        Vias.AbortFlags = &Abort;
        Vias.StepReach = 300000;
    }
    ~ViaInsertionTest() override { Push.FreePushRecords(); }
    void Ready() {
        AllocRecords();
        Push.CreatePushRecords(Map);
    }
    // A path from the left on layer 1 to a via at (VX, VY) and on upward on layer 32.
    void ViaPath() {
        Build({{1000000, VY, 1}, {VX, VY, 32}, {VX, 9000000, 32}});
        Node(1)->Via = ViaTemplate.get();
    }
    // A straight trace of its own net on the layer, vertical at x (horizontal at y), entered into
    // the map.
    TTrace* Wall(Integer At, bool Horizontal, Byte Layer) {
        TTrace* T = Horizontal
                        ? Connection(Net("W" + std::to_string(++Walls)), {{1000000, At, Layer, Width}, {9000000, At}})
                        : Connection(Net("W" + std::to_string(++Walls)), {{At, 1000000, Layer, Width}, {At, 9000000}});
        MapTrace(*T);
        return T;
    }
    const TPathNode* ViaNode() const {
        for (const TPathNode* N = Path.Head; N; N = N->Next)
            if (N->Via) return N;
        return nullptr;
    }
    bool ViaFree() const {
        const TPathNode* V = ViaNode();
        for (Byte L : {Byte(1), Byte(32)})
            if (Probes.FindFirstSegmentConflict(V->X, V->Y, V->X, V->Y, L, ViaTemplate->Diameter / 2, pkVia, pgExact,
                                                Own, false, 0, nullptr))
                return false;
        return true;
    }
    // The via stands clear on both layers, and the tentative trace shows it.
    void ExpectViaClear() const {
        const TPathNode* V = ViaNode();
        ASSERT_NE(V, nullptr);
        EXPECT_TRUE(ViaFree());
        const TTrace* T = Alternates.GetPrimitive(Own->ConnectionIndex);
        ASSERT_NE(T, Own);
        bool Shown = false;
        for (Integer I = 0; I < T->GetCornerCount(); ++I)
            Shown |= T->GetCorner(I)->Via && T->GetCorner(I)->X == V->X && T->GetCorner(I)->Y == V->Y;
        EXPECT_TRUE(Shown);
    }
    // The via path, its via blocked where it stands, placed clear.
    void PlaceBlockedVia() {
        ViaPath();
        ASSERT_FALSE(ViaFree());
        EXPECT_TRUE(Vias.InsertPendingVias(Path, Grids()));
        ExpectViaClear();
    }
    void ExpectMapSoundAndUnlocked() const {
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
        EXPECT_EQ(Conflicts.RecordOf(Own)->Flags & cmPushing, 0);
    }
    // The path still starts and ends where it did.
    void ExpectEnds(Integer X0, Integer Y0, Integer X1, Integer Y1) const {
        EXPECT_EQ(std::make_tuple(Path.Head->X, Path.Head->Y), std::make_tuple(X0, Y0));
        EXPECT_EQ(std::make_tuple(Path.LastNode()->X, Path.LastNode()->Y), std::make_tuple(X1, Y1));
    }

    TRoutingLayers Layers;
    TPushLean Push;
    TPathWalk Walk{Probes, Alternates};
    TViaInsertion Vias{Probes, Alternates};
    Integer Walls = 0;
};

TEST_F(ViaInsertionTest, APathWithoutViasOrAStoppedRunIsLeftAlone) {
    Ready();
    TAlternateLevel Level(Alternates);
    Build({{1000000, 1000000}, {1000000, 3000000}, {2000000, 3000000}});
    const auto Before = Points();
    EXPECT_TRUE(Vias.InsertPendingVias(Path, Grids()));
    EXPECT_EQ(Points(), Before);
    // a stop request answers false before anything moves, without marking the via
    ViaPath();
    ForeignPad(VX + 300000, VY, 100000, PadShape::Rectangular);
    const auto WithVia = Points();
    Abort = MapStopRequested;
    EXPECT_FALSE(Vias.InsertPendingVias(Path, Grids()));
    Abort = 0;
    EXPECT_EQ(Points(), WithVia);
    EXPECT_EQ(Node(1)->Flags & pnViaFailed, 0);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    // the poll's stop answer ends the segment clearing too, its level closed and nothing marked
    Build({{VX + 300000, 1000000}, {VX + 300000, 9000000}});
    Vias.Poll = [] { return true; };
    EXPECT_FALSE(Vias.ClearPathSegments(Path, Grids()));
    Vias.Poll = nullptr;
    EXPECT_EQ(Alternates.GetLevel(), 1);
    EXPECT_EQ(Node(0)->Flags & pnTroubleMarks, 0);
    ExpectMapSoundAndUnlocked();
}

// A via beside a pad at the layer change, level with it or off both axes, moves away from the
// pad and ends clear; the path still joins its two ends, on grid, through the stubs.
TEST_F(ViaInsertionTest, AViaBesideAPadMovesClearOfIt) {
    for (const auto& [PadX, PadY] :
         {std::pair{VX + 300000, VY}, std::pair{VX, VY - 320000}, std::pair{VX + 240000, VY + 240000}}) {
        SCOPED_TRACE(testing::Message() << "pad at " << PadX << "," << PadY);
        Push.FreePushRecords();
        Map.Clear();
        Map.BuildCells();
        Alternates.Clear();
        Alternates.SetLevel(0);
        ForeignPad(PadX, PadY, 100000, PadShape::Rectangular);
        Ready();
        TAlternateLevel Level(Alternates);
        PlaceBlockedVia();
        EXPECT_NE(std::make_tuple(ViaNode()->X, ViaNode()->Y), std::make_tuple(VX, VY));
        ExpectEnds(1000000, VY, VX, 9000000);
        for (const TPathNode* N = Path.Head; N; N = N->Next) {
            EXPECT_EQ(N->X % MinGrid, 0);
            EXPECT_EQ(N->Y % MinGrid, 0);
        }
        ExpectMapSoundAndUnlocked();
    }
}

// Traces of other connections on every side of the via, each within its clearance: they are
// pushed aside and the via ends clear where it stood; the pushed traces move only in the level.
TEST_F(ViaInsertionTest, AViaBoxedInByPushableTracesEndsClear) {
    TTrace* Left = Wall(VX - 300000, false, 1);
    Wall(VX + 300000, false, 1);
    Wall(VY - 300000, true, 32);
    Wall(VY + 300000, true, 32);
    Ready();
    {
        TAlternateLevel Level(Alternates);
        PlaceBlockedVia();
        EXPECT_EQ(std::make_tuple(ViaNode()->X, ViaNode()->Y), std::make_tuple(VX, VY));
        EXPECT_FALSE(Alternates.GetPrimitive(Left->ConnectionIndex)->SameAs(*Left));
        ExpectMapSoundAndUnlocked();
    }
    EXPECT_EQ(Alternates.GetPrimitive(Left->ConnectionIndex), Left);
}

// A via hemmed in by pads on every side cannot be placed: its node is marked, and the traces it
// pushed on the way are back where they were.
TEST_F(ViaInsertionTest, AViaThatFindsNoRoomFailsAndLeavesTheOthersAsTheyWere) {
    for (const auto& [DX, DY] : {std::pair{320000, 0}, std::pair{-320000, 0}, std::pair{0, 320000},
                                 std::pair{0, -320000}, std::pair{320000, 320000}, std::pair{-320000, 320000},
                                 std::pair{320000, -320000}, std::pair{-320000, -320000}})
        ForeignPad(VX + DX, VY + DY, 200000, PadShape::Rectangular);
    TTrace* Near = Wall(VX - 140000, false, 32);
    Ready();
    TAlternateLevel Level(Alternates);
    ViaPath();
    ASSERT_FALSE(ViaFree());
    const Integer Entries = Alternates.GetLastEntryIndex();
    EXPECT_FALSE(Vias.InsertPendingVias(Path, Grids()));
    EXPECT_NE(ViaNode()->Flags & pnViaFailed, 0);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    EXPECT_EQ(Alternates.GetPrimitive(Near->ConnectionIndex), Near);
    EXPECT_EQ(Alternates.GetLastEntryIndex(), Entries);
    EXPECT_EQ(Vias.Depth, 0);
    ExpectMapSoundAndUnlocked();
}

// The recursion stops at its bound: a via that stands clear is accepted up to the 20th level and
// refused at the 21st, and the depth is given back either way.
TEST_F(ViaInsertionTest, TheRecursiveClearingStopsAtTheTwentiethLevel) {
    Ready();
    TAlternateLevel Level(Alternates);
    ViaPath();
    Vias.Begin(Path, Grids());
    Vias.CurrentVia = ViaTemplate.get();
    struct Case {
        Integer Depth;
        bool Clear;
    };
    for (const Case C : {Case{0, true}, Case{ViaClearDepthLimit - 1, true}, Case{ViaClearDepthLimit, false}}) {
        Vias.Depth = C.Depth;
        EXPECT_EQ(Vias.ClearViaRecursive(Node(1), 0), C.Clear) << C.Depth;
        EXPECT_EQ(Vias.Depth, C.Depth);
    }
}

// The shift target clears the hit's copper by the clearance on the minimum grid, on each side.
TEST_F(ViaInsertionTest, AShiftTargetClearsTheHitOnTheGrid) {
    ViaPath();
    Vias.Begin(Path, Grids());
    Vias.CurrentVia = ViaTemplate.get();
    TTrace* Other = Connection(Net("OTHER"), {{0, 0, 1, Width}, {10, 0}});
    TViaHit Hit{true, false, {}};
    Hit.Hit.Primitive = Other;
    Hit.Hit.Layer = 1;
    Hit.Hit.HalfWidth = 10000;
    Hit.Hit.X1 = VX + 200000, Hit.Hit.Y1 = 0, Hit.Hit.X2 = VX + 200000, Hit.Hit.Y2 = 9000000;
    const Integer Half = ViaTemplate->Diameter / 2;
    Integer X = 0, Y = 0;
    ASSERT_TRUE(Vias.ComputeShiftTarget(Node(1), 64, Hit, X, Y));
    EXPECT_EQ(Y, VY);
    EXPECT_EQ(X % MinGrid, 0);
    EXPECT_GE((VX + 200000 - 10000) - (X + Half), Gap);
    EXPECT_LT((VX + 200000 - 10000) - (X + Half), Gap + MinGrid);
    // a hit above: moving down
    Hit.Hit.X1 = 0, Hit.Hit.Y1 = VY + 150000, Hit.Hit.X2 = 9000000, Hit.Hit.Y2 = VY + 150000;
    ASSERT_TRUE(Vias.ComputeShiftTarget(Node(1), 16, Hit, X, Y));
    EXPECT_EQ(X, VX);
    EXPECT_GE((VY + 150000 - 10000) - (Y + Half), Gap);
    // a cut-short push gives nothing to move away from
    Hit.Failure = true;
    EXPECT_FALSE(Vias.ComputeShiftTarget(Node(1), 16, Hit, X, Y));
}

// Segments blocked by pads are walked round them; every segment of the cleared path passes the
// probes at the net's width, layer-0 segments are left alone.
TEST_F(ViaInsertionTest, ClearedSegmentsPassTheProbes) {
    ForeignPad(1000000, 2000000, 300000, PadShape::Rectangular);
    ForeignPad(2000000, 3000000, 300000, PadShape::Round);
    Ready();
    TAlternateLevel Level(Alternates);
    // the walk clears at the path's width, which the connection takes from the same rule
    Path.PathWidth = NetRoutingWidth(Own->Net);
    Build({{1000000, 1000000}, {1000000, 3000000}, {3000000, 3000000}, {3000000, 5000000, 0}, {1000000, 5000000}});
    EXPECT_TRUE(Vias.ClearPathSegments(Path, Grids()));
    ExpectEnds(1000000, 1000000, 1000000, 5000000);
    for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next) {
        const TPathNode* M = N->Next;
        SCOPED_TRACE(testing::Message() << N->X << "," << N->Y << " - " << M->X << "," << M->Y);
        EXPECT_EQ(N->Width, NetRoutingWidth(Own->Net));
        if (N->Layer != 0)
            EXPECT_TRUE(Probes.IsSegmentClear(N->X, N->Y, M->X, M->Y, N->Layer, N->Width / 2, pkSegment, Own, false));
    }
    ExpectMapSoundAndUnlocked();
}

// A blocked diagonal segment is not walked: the node carrying the map edge is marked and the call
// fails; with no edge on either node nothing is marked.
TEST_F(ViaInsertionTest, ABlockedDiagonalSegmentFails) {
    ForeignPad(2000000, 2000000, 300000, PadShape::Rectangular);
    Ready();
    TAlternateLevel Level(Alternates);
    Build({{1000000, 1000000}, {3000000, 3000000}, {3000000, 5000000}});
    Node(1)->Edge = FreeEdge(2900000, 3000000, 3100000, 3000000);
    EXPECT_FALSE(Vias.ClearPathSegments(Path, Grids()));
    EXPECT_NE(Node(1)->Flags & pnClearingFailed, 0);
    EXPECT_EQ(Node(0)->Flags & pnClearingFailed, 0);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    Build({{1000000, 1000000}, {3000000, 3000000}, {3000000, 5000000}});
    Vias.Begin(Path, Grids());
    EXPECT_EQ(Vias.ClearSegmentAfterNode(Node(0), true), nullptr);
    EXPECT_EQ(Node(0)->Flags & pnTroubleMarks, 0);
    EXPECT_EQ(Node(1)->Flags & pnTroubleMarks, 0);
    ExpectMapSoundAndUnlocked();
}

// Widths follow the net's rule width, forced or only where it narrows; a segment whose two ends
// keep their width in common is left as it is.
TEST_F(ViaInsertionTest, NodeWidthsFollowTheNetsRule) {
    const Integer Rule = NetRoutingWidth(Own->Net);
    Build({{0, 0, 1, 1}, {0, 1000000, 1, 1}, {0, 2000000}, {0, 3000000}});
    Vias.Begin(Path, Grids());
    Node(0)->Width = Rule + 1000;
    Node(2)->Width = Rule - 1000;
    Node(3)->Width = Rule + 2000;
    Vias.AdjustNodeWidths(false);
    EXPECT_EQ(Node(0)->Width, Rule + 1000);  // keeps with its next node
    EXPECT_EQ(Node(2)->Width, Rule - 1000);  // not narrowed by a wider rule
    EXPECT_EQ(Node(3)->Width, Rule);
    Vias.AdjustNodeWidths(true);
    EXPECT_EQ(Node(0)->Width, Rule + 1000);
    EXPECT_EQ(Node(1)->Width, Rule);
    EXPECT_EQ(Node(2)->Width, Rule);
}

}  // namespace
}  // namespace trazelle::test
