/*
 * Measures how near a track, via or bare line may come to obstacles, pins and traces before the
 * clearance probes report a conflict, with checks at the limit and one unit inside it. Each test
 * places primitives through the board fixture and then asks Probes, which answers from the map and
 * from the tentative routes held in Alternates. A trace made with Connection is put on the map by
 * a separate MapTrace call where a test needs it there. Open alternate levels and recorded
 * conflicts change later answers, so the order of calls within a test matters.
 */
#include "autoroute/ClearanceProbes.h"

#include "RouterProbeBoard.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class ClearanceProbesTest : public RouterProbeBoard {
protected:
    // A horizontal track probe of half width 50000 on layer 1 from x = 0 to 2,000,000 at y.
    bool TrackConflicts(Integer Y, TZeltaPrimitive* Own = nullptr, TProbeHit* Hit = nullptr, DirectionSet Sides = 0) {
        // Own names the primitive that asks, so that it and its net can be passed over; null makes
        // a probe that belongs to nothing. Sides 0 sets no side restriction.
        return Probes.FindFirstSegmentConflict(0, Y, 2000000, Y, 1, 50000, pkSegment, pgExact, Own, false, Sides, Hit);
    }
};

// The limit lies between centre lines: at the full distance the track is clear, one unit nearer it
// is not, above or below the obstacle. IsSegmentClear must give the exact opposite of
// FindFirstSegmentConflict for the same probe.
TEST_F(ClearanceProbesTest, ASegmentExactlyAtTheGapIsClear) {
    TNet* Other = Net("OTHER");
    // half width 100000; the probe's half width 50000; the gap between them 10 mil
    TZeltaObstacle* O = Obstacle(Other, {{0, 1000000}, {2000000, 1000000}}, 200000);
    const Integer Needed = 50000 + Gap + 100000;
    struct Case {
        Integer Offset;
        bool Conflict;
    };
    for (const Case& C : {Case{Needed, false}, Case{Needed - 1, true}, Case{-Needed + 1, true}, Case{0, true}}) {
        TProbeHit Hit;
        EXPECT_EQ(TrackConflicts(1000000 + C.Offset, nullptr, &Hit), C.Conflict) << C.Offset;
        EXPECT_EQ(Probes.IsSegmentClear(0, 1000000 + C.Offset, 2000000, 1000000 + C.Offset, 1, 50000, pkSegment,
                                        nullptr, false),
                  !C.Conflict)
            << C.Offset;
        // The hit is read just after a conflict, since a clear probe has nothing to report.
        // TraceConflict is 0 because an obstacle stopped the probe, not a trace.
        if (C.Conflict) {
            EXPECT_EQ(Hit.Primitive, O);
            EXPECT_EQ(Hit.TraceConflict, 0);
            EXPECT_EQ(Hit.HitKind, hkSegment);
            EXPECT_NE(Hit.Edge, nullptr);
        }
    }
    // the other layer has nothing
    EXPECT_TRUE(Probes.IsSegmentClear(0, 1000000, 2000000, 1000000, 32, 50000, pkSegment, nullptr, false));
    // swapped coordinates probe the mirrored place
    EXPECT_TRUE(Probes.FindFirstSegmentConflict(1000000, 0, 1000000, 2000000, 1, 50000, pkSegment, pgExact, nullptr,
                                                true, 0, nullptr));
}

// The same obstacle is probed by itself, by a trace of its net and by nobody. A match of primitive
// or net passes it; without an owner there is nothing to match, so even a probe of half width 0 is
// stopped.
TEST_F(ClearanceProbesTest, TheProbesOwnPrimitiveAndNetNeverStopIt) {
    TNet* Own = Net("OWN");
    TZeltaObstacle* O = Obstacle(Own, {{0, 1000000}, {2000000, 1000000}}, 200000);
    EXPECT_FALSE(TrackConflicts(1000000, O));
    TTrace* T = Connection(Own, {{0, 3000000, 1, 100000}, {2000000, 3000000}});
    // the trace's own net: the obstacle is passed
    EXPECT_FALSE(TrackConflicts(1000000, T));
    // a bare probe finds it
    EXPECT_TRUE(
        Probes.FindFirstSegmentConflict(0, 1000000, 10, 1000000, 1, 0, pkBare, pgExact, nullptr, false, 0, nullptr));
}

// The side says where an obstacle must lie, seen from the probe, to count. This one lies below, so
// sideDown reports it and sideUp passes it.
TEST_F(ClearanceProbesTest, SideRestrictionsCountOnlyThePushingSide) {
    Obstacle(Net("OTHER"), {{0, 1000000}, {2000000, 1000000}}, 200000);
    // the probe lies above the obstacle and overlaps it
    const Integer Y = 1000000 + 200000;
    // The centre lines are 200000 apart, which leaves 200000 - 50000 - 100000 = 50000 between the
    // copper edges, less than the gap.
    EXPECT_TRUE(TrackConflicts(Y));
    EXPECT_FALSE(TrackConflicts(Y, nullptr, nullptr, sideUp));
    EXPECT_TRUE(TrackConflicts(Y, nullptr, nullptr, sideDown));
    // in the rotated frame the same obstacle lies to the probe's left
    EXPECT_TRUE(Probes.FindFirstSegmentConflict(Y, 0, Y, 2000000, 1, 50000, pkSegment, pgExact, nullptr, true, sideLeft,
                                                nullptr));
    EXPECT_FALSE(Probes.FindFirstSegmentConflict(Y, 0, Y, 2000000, 1, 50000, pkSegment, pgExact, nullptr, true,
                                                 sideRight, nullptr));
}

TEST_F(ClearanceProbesTest, ADiagonalProbeLooksNearItsLineOnly) {
    TNet* Other = Net("OTHER");
    // both points lie in the box of the diagonal probe, one far from its line
    Obstacle(Other, {{1800000, 200000}, {1800000, 200000}}, 100000);
    // The point (1800000, 200000) is 1600000 / sqrt(2), about 1131000, away from the line y = x. A
    // check of the bounding box alone would report it.
    EXPECT_FALSE(Probes.FindFirstSegmentConflict(0, 0, 2000000, 2000000, 1, 50000, pkSegment, pgExact, nullptr, false,
                                                 0, nullptr));
    // This point is 100000 / sqrt(2), about 70700, from the line, less than the two half widths of
    // 50000 together, so the copper itself overlaps.
    Obstacle(Other, {{1000000, 1100000}, {1000000, 1100000}}, 100000);
    EXPECT_TRUE(Probes.FindFirstSegmentConflict(0, 0, 2000000, 2000000, 1, 50000, pkSegment, pgExact, nullptr, false, 0,
                                                nullptr));
}

// The net alone does not decide: a pad lets the tracks of its own net through but stops a via of
// that net.
TEST_F(ClearanceProbesTest, PadsBlockViasOfEveryNetAndTracksOfOtherNets) {
    TNet* Own = Net("OWN");
    TPad* Pad = FreePad("1", 5000000, 5000000, eMultiLayer, Own);
    Pad->SetStackXSize(eTopLayer, 600000);
    Pad->SetStackYSize(eTopLayer, 600000);
    ASSERT_TRUE(PadHasCopperOnLayer(*Pad, eTopLayer));
    TZeltaPin* P = Pin(Pad);
    TTrace* T = Connection(Own, {{4000000, 5000000, 1, 100000}, {6000000, 5000000}});
    EXPECT_FALSE(Probes.FindFirstSegmentConflict(4000000, 5000000, 6000000, 5000000, 1, 50000, pkSegment, pgExact, T,
                                                 false, 0, nullptr));
    TProbeHit Hit;
    // A segment with equal ends probes a single point, here a via of radius 250000 on the pad's
    // centre. The owner is the same T that has just passed as a track.
    EXPECT_TRUE(Probes.FindFirstSegmentConflict(5000000, 5000000, 5000000, 5000000, 1, 250000, pkVia, pgExact, T, false,
                                                0, &Hit));
    EXPECT_EQ(Hit.Primitive, P);
    EXPECT_EQ(Hit.HitKind, hkPin);
    TTrace* Stranger = Connection(Net("OTHER"), {{4000000, 5000000, 1, 100000}, {6000000, 5000000}});
    EXPECT_TRUE(Probes.FindFirstSegmentConflict(4000000, 5000000, 6000000, 5000000, 1, 50000, pkSegment, pgExact,
                                                Stranger, false, 0, nullptr));
}

// IsClearOfFixedCopper asks less than the general search: pins and obstacles of other nets count,
// while a foreign trace does not.
TEST_F(ClearanceProbesTest, FixedCopperIsThePinsAndObstaclesOfOtherNets) {
    TNet* Own = Net("OWN");
    TTrace* T = Connection(Own, {{0, 0, 1, 100000}, {10000, 0}});
    TPad* Pad = FreePad("1", 1000000, 1000000, eTopLayer, Net("OTHER"));
    Pad->SetStackXSize(eTopLayer, 200000);
    Pad->SetStackYSize(eTopLayer, 200000);
    Pin(Pad);
    // a track of half width 50000 beside the pad's side: clear once the gap is kept
    const Integer Needed = 1000000 - 100000 - Gap - 50000;
    // The pad's lower side is at 1000000 - 100000 = 900000. Taking off the gap and the track's
    // half width gives the highest centre line that is still clear; one unit more breaks the gap.
    EXPECT_TRUE(Probes.IsClearOfFixedCopper(0, Needed, 2000000, Needed, 1, 50000, T));
    EXPECT_FALSE(Probes.IsClearOfFixedCopper(0, Needed + 1, 2000000, Needed + 1, 1, 50000, T));
    EXPECT_TRUE(Probes.IsClearOfFixedCopper(0, Needed + 1, 2000000, Needed + 1, 32, 50000, T));
    // an obstacle of another net counts, one of the own net does not
    Obstacle(Net("WALL"), {{0, 3000000}, {2000000, 3000000}}, 100000);
    Obstacle(Own, {{0, 4000000}, {2000000, 4000000}}, 100000);
    EXPECT_FALSE(Probes.IsClearOfFixedCopper(1000000, 2900000, 1000000, 2900000, 1, 50000, T));
    EXPECT_TRUE(Probes.IsClearOfFixedCopper(1000000, 4000000, 2000000, 4000000, 1, 50000, T));
    // another net's trace in the way is left to the push
    TTrace* Stranger = Connection(Net("THIRD"), {{0, 6000000, 1, 100000}, {2000000, 6000000}});
    MapTrace(*Stranger);
    // The general search has to find the mapped trace first. Without this, the clear answer that
    // follows could just mean that the trace is not on the map.
    ASSERT_TRUE(Probes.FindFirstSegmentConflict(0, 6000000, 2000000, 6000000, 1, 50000, pkSegment, pgExact, T, false, 0,
                                                nullptr));
    EXPECT_TRUE(Probes.IsClearOfFixedCopper(0, 6000000, 2000000, 6000000, 1, 50000, T));
}

TEST_F(ClearanceProbesTest, ViasOfOneNetConflictUnlessThePairIsRecorded) {
    TNet* Own = Net("OWN");
    TTrace* A = Connection(Own, {{1000000, 1000000, 1, 100000, true}, {1000000, 1000000}});
    TTrace* B = Connection(Own, {{3000000, 3000000, 1, 100000}, {3000000, 3000000}});
    MapTrace(*A);
    AllocRecords();
    // the needed distance is 250000 + 10 mil + 250000: exactly that far (a 3-4-5 offset) conflicts
    const Integer Needed = 250000 + Gap + 250000;
    // The offsets are 0.6 and 0.8 of the distance, and 0.36 + 0.64 = 1, so the vias are exactly
    // Needed apart although neither axis alone reaches it.
    const Integer DX = Needed / 5 * 3, DY = Needed / 5 * 4;
    TProbeHit Hit;
    ASSERT_TRUE(Probes.FindFirstSegmentConflict(1000000 + DX, 1000000 + DY, 1000000 + DX, 1000000 + DY, 1, 250000,
                                                pkVia, pgExact, B, false, 0, &Hit));
    EXPECT_EQ(Hit.Primitive, A);
    EXPECT_EQ(Hit.HitKind, hkVia);
    EXPECT_EQ(Hit.TraceConflict, 1);
    // Another 1000 on both axes clears the limit. The limit itself conflicts between vias, unlike
    // a track beside an obstacle, which is clear at exactly the gap.
    EXPECT_FALSE(Probes.FindFirstSegmentConflict(1000000 + DX + 1000, 1000000 + DY + 1000, 1000000 + DX + 1000,
                                                 1000000 + DY + 1000, 1, 250000, pkVia, pgExact, B, false, 0, nullptr));
    Conflicts.RecordConflict(B, A);
    EXPECT_FALSE(Probes.FindFirstSegmentConflict(1000000 + DX, 1000000 + DY, 1000000 + DX, 1000000 + DY, 1, 250000,
                                                 pkVia, pgExact, B, false, 0, nullptr));
}

// While a level holds a route for a connection, the probes must use that route and ignore the
// edges the committed trace still has on the map.
TEST_F(ClearanceProbesTest, ATentativeRouteStandsInForItsCommittedTrace) {
    TTrace* A = Connection(Net("A"), {{0, 1000000, 1, 100000}, {2000000, 1000000}});
    MapTrace(*A);
    TTrace* B = Connection(Net("B"), {{0, 5000000, 1, 100000}, {2000000, 5000000}});
    EXPECT_TRUE(TrackConflicts(1000000, B));
    TAlternateLevel Level(Alternates);
    TTrace Moved;
    A->CopyTo(Moved);
    Moved.GetCorner(0)->SetY(3000000);
    Moved.GetCorner(1)->SetY(3000000);
    Alternates.PutTrace(A->ConnectionIndex, 0, Moved);
    EXPECT_FALSE(TrackConflicts(1000000, B));
    TProbeHit Hit;
    ASSERT_TRUE(TrackConflicts(3000000, B, &Hit));
    EXPECT_EQ(Hit.Primitive, A);
    // The hit names the committed trace, but a tentative piece has no map edge to give, so code
    // that reads Edge must expect null.
    EXPECT_EQ(Hit.Edge, nullptr);
    EXPECT_EQ(Hit.TraceConflict, 1);
}

TEST_F(ClearanceProbesTest, EveryPieceOfALongTentativeRouteIsSeenAndAThrownLevelBringsBackItsPlace) {
    TTrace* A = Connection(Net("A"), {{0, 1000000, 1, 100000}, {2000000, 1000000}});
    TTrace* B = Connection(Net("B"), {{0, 9000000, 1, 100000}, {100000, 9000000}});
    // a staircase of 20 corners on the top layer with a via through the board at corner 12
    std::vector<TCornerSpec> Stairs;
    for (Integer I = 0; I < 20; ++I) Stairs.push_back({I * 400000, 3000000 + I * 400000, 1, 100000, I == 12});
    Stairs.back().Layer = 0;
    TTrace Long;
    Long.Net = A->Net;
    Fill(Long, Stairs, ViaTemplate.get());
    const auto ViaProbe = [&](Integer X, Integer Y, Integer Layer, TProbeHit* Hit = nullptr) {
        return Probes.FindFirstSegmentConflict(X, Y, X, Y, Layer, 250000, pkVia, pgExact, B, false, 0, Hit);
    };
    TAlternateLevel Outer(Alternates);
    Alternates.PutTrace(A->ConnectionIndex, 0, Long);
    struct Case {
        Integer Corner, Layer;
        bool Conflict;
        Integer Piece, HitKind;
    };
    // the pieces of the first, the second and the last run of corners; the via on the bottom layer
    for (const Case& C : {Case{1, 1, true, 0, hkSegment}, Case{9, 1, true, 8, hkSegment},
                          Case{18, 1, true, 17, hkSegment}, Case{12, 32, true, 12, hkVia}, Case{18, 32, false, 0, 0}}) {
        TProbeHit Hit;
        ASSERT_EQ(ViaProbe(Stairs[C.Corner].X, Stairs[C.Corner].Y, C.Layer, &Hit), C.Conflict) << C.Corner;
        // Two pieces meet at a corner and the lower number is reported: corner 9 at (3600000,
        // 6600000) ends piece 8 and starts piece 9, and the hit says 8. For a via, the piece is
        // the number of its corner, 12.
        if (!C.Conflict) continue;
        EXPECT_EQ(Hit.Primitive, A) << C.Corner;
        EXPECT_EQ(Hit.Piece, C.Piece) << C.Corner;
        EXPECT_EQ(Hit.HitKind, C.HitKind) << C.Corner;
    }
    {
        // an inner level moves the route far away and is thrown away
        TAlternateLevel Inner(Alternates);
        TTrace Far;
        A->CopyTo(Far);
        Far.GetCorner(0)->SetY(20000000);
        Far.GetCorner(1)->SetY(20000000);
        // The entry on the inner level hides the outer one for the same connection until Inner
        // goes out of scope at the closing brace.
        Alternates.PutTrace(A->ConnectionIndex, 0, Far);
        EXPECT_FALSE(ViaProbe(Stairs[18].X, Stairs[18].Y, 1));
        EXPECT_TRUE(ViaProbe(1000000, 20000000, 1));
    }
    EXPECT_TRUE(ViaProbe(Stairs[18].X, Stairs[18].Y, 1));
    EXPECT_FALSE(ViaProbe(1000000, 20000000, 1));
}

TEST_F(ClearanceProbesTest, CollectorsHoldEachPrimitiveOnceAndRefuseTheThousandAndFirst) {
    TNet* Other = Net("OTHER");
    // All three segments of this one obstacle lie along the probe, so a collector that counted
    // pieces would report 3 and not 1.
    Obstacle(Other, {{0, 100000}, {500000, 100000}, {1000000, 100000}, {1500000, 100000}}, 20000);
    TPooledObstacleList List;
    Probes.CollectSegmentObstacles(0, 100000, 2000000, 100000, pkVia, 1, 999999, *List);
    EXPECT_EQ(List->Count, 1);
    EXPECT_FALSE(List->Overflowed);
    // 1001 distinct obstacles within reach of one probe
    for (Integer I = 0; I < 1001; ++I) Obstacle(Other, {{3000000 + I * 10, 3000000}, {3000000 + I * 10, 3000000}}, 0);
    // The last obstacle lies at 3000000 + 1000 * 10 = 3010000, the probe's far end, so all 1001
    // are in reach and the list must run full.
    Probes.CollectSegmentObstacles(3000000, 3000000, 3010000, 3000000, pkSegment, 1, 0, *List);
    EXPECT_EQ(List->Count, ObstacleListCapacity);
    EXPECT_TRUE(List->Overflowed);
    // An overflow also marks the map as failed, so the loss shows without a look at the list.
    EXPECT_TRUE(Map.Failed());
}

TEST_F(ClearanceProbesTest, TraceObstaclesCoverSegmentsAndVias) {
    TNet* Other = Net("OTHER");
    TZeltaObstacle* NearSegment = Obstacle(Other, {{0, 1150000}, {100000, 1150000}}, 20000);
    TZeltaObstacle* NearVia = Obstacle(Other, {{2300000, 1000000}, {2300000, 1000000}}, 20000);
    Obstacle(Other, {{5000000, 5000000}, {5000000, 5000000}}, 20000);
    TTrace* T = Connection(Net("OWN"), {{0, 1000000, 1, 100000}, {2000000, 1000000, 32, 100000, true}, {2000000, 0}});
    TPooledObstacleList List;
    // NearVia is 300000 from the via's centre, which leaves 300000 - 250000 - 10000 = 40000
    // between the copper. The track's end would leave 240000, so this obstacle is found through
    // the via and not through the segment.
    Probes.CollectTraceObstacles(T, *T, 0, *List, 2);
    EXPECT_EQ(List->Count, 2);
    EXPECT_TRUE(List->Contains(NearSegment));
    EXPECT_TRUE(List->Contains(NearVia));
}

TEST_F(ClearanceProbesTest, DirectionalSearchesMeasureToTheirEnds) {
    TNet* Other = Net("OTHER");
    TZeltaObstacle* Across = Obstacle(Other, {{1000000, 2000000}, {3000000, 2000000}}, 0);
    // to the right from x = 2,000,000: the edge reaches to 3,000,000, a positive gap
    TZeltaMapEdge* Right = Probes.FindObstacleRight(2000000, 1900000, 5000000, 2100000, 1, 0, 3, nullptr);
    ASSERT_NE(Right, nullptr);
    EXPECT_EQ(Right->Cold().Primitive, Across);
    TZeltaObstacle* Upright = Obstacle(Other, {{6000000, 1000000}, {6000000, 3000000}}, 0);
    // up from y = 2,000,000: the edge's near end lies below, so it is skipped
    EXPECT_EQ(Probes.FindObstacleAbove(5900000, 2000000, 6100000, 5000000, 1, 0, 3, nullptr), nullptr);
    TZeltaMapEdge* Above = Probes.FindObstacleAbove(5900000, 500000, 6100000, 5000000, 1, 0, 3, nullptr);
    ASSERT_NE(Above, nullptr);
    EXPECT_EQ(Above->Cold().Primitive, Upright);
    // the nearer of two
    TZeltaObstacle* Level = Obstacle(Other, {{5800000, 4000000}, {6200000, 4000000}}, 0);
    // Looking down from 4500000, Level at 4000000 comes before the top of Upright at 3000000. From
    // 3500000, Level lies behind the start and Upright is next.
    EXPECT_EQ(Probes.FindObstacleBelow(5900000, 4500000, 6100000, 0, 1, 0, 3, nullptr)->Cold().Primitive, Level);
    EXPECT_EQ(Probes.FindObstacleBelow(5900000, 3500000, 6100000, 0, 1, 0, 3, nullptr)->Cold().Primitive, Upright);
    EXPECT_EQ(Probes.FindObstacleLeft(6500000, 1900000, 0, 2100000, 1, 0, 3, nullptr)->Cold().Primitive, Upright);
}

TEST_F(ClearanceProbesTest, DistancesToEdgePrimitivesAndTheUnknownKind) {
    TNet* Other = Net("OTHER");
    Obstacle(Other, {{0, 1000000}, {2000000, 1000000}}, 200000);
    const TZeltaMapEdge* E = Map.CellAt(0, 1000000, 1)->Edges.front();
    // Distances run to the copper's edge, not its centre line: 500000 - 100000 = 400000 here, and
    // 300000 - 100000 = 200000 for the segment.
    EXPECT_EQ(Probes.PointToEdgePrimitiveDistance(1000000, 1500000, *E), 400000);
    EXPECT_EQ(Probes.SegmentToEdgePrimitiveDistance(0, 1300000, 500000, 1300000, *E), 200000);
    TZeltaMapEdgeHolder Odd(*E);
    TSpareVia Spare;
    Spare.Kind = 77;
    Odd->Cold().Primitive = &Spare;
    // Emptying the transcript first ties the message found below to this one call, which must
    // report the unknown kind as well as return 0.
    platform::ClearMessageTranscript();
    EXPECT_EQ(Probes.PointToEdgePrimitiveDistance(0, 0, *Odd), 0);
    bool Shown = false;
    for (const auto& M : platform::MessageTranscript()) Shown |= M.Text.find("9537440") != std::string::npos;
    EXPECT_TRUE(Shown);
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

TEST_F(ClearanceProbesTest, ViasKeepTheirSpacingFromTheVicinitysVias) {
    const Integer Needed = 250000 + 250000 + Gap;
    TTrace* A = Connection(Net("A"), {{1000000, 1000000, 1, 100000, true}, {1000000, 2000000}});
    struct Case {
        Integer Offset;
        bool Keeps;
    };
    // Exactly the needed distance keeps the spacing and one unit less does not. Offset 0 keeps it
    // again: vias on the same centre are not counted as too close.
    for (const Case& C : {Case{Needed, true}, Case{Needed - 1, false}, Case{0, true}}) {
        TTrace* B = Connection(Net("B"), {{1000000 + C.Offset, 1000000, 1, 100000, true}, {3000000, 3000000}});
        EXPECT_EQ(Probes.ViasKeepSpacing(*A, 0, *B), C.Keeps) << C.Offset;
        if (C.Offset == Needed - 1) {
            // the vicinity's vias are found through the map
            MapTrace(*B);
            EXPECT_FALSE(Probes.TraceViasKeepSpacing(A, *A, 0, 1));
        }
    }
    // B from the second case is still on the map, but the range now starts at corner 1 and A's via
    // sits at corner 0, so there is nothing to compare.
    EXPECT_TRUE(Probes.TraceViasKeepSpacing(A, *A, 1, 1));
}

}  // namespace
}  // namespace trazelle::test
