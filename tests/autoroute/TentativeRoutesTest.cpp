/*
 * Checks the store of tentative routes and the conflict records kept beside it. BeginLevel opens a
 * level, PutTrace stores a connection's route there, and EndLevel either hands the routes to the
 * level below or throws them away; only keeping the outermost level changes the committed trace.
 * The conflict tests follow a record from current to pending and then either back or on to the
 * previous conflicts, while the count of contentions must keep step. Marking tentative conflicts
 * joins the two halves, as it needs a route in an open level.
 */
#include "autoroute/TentativeRoutes.h"

#include "RouterProbeBoard.h"
#include "autoroute/CostTable.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class TentativeRoutesTest : public RouterProbeBoard {
protected:
    // Three parallel connections, 1000000 long at y 0, 500000 and 900000, so they share no point.
    // The records are allocated once all three exist, because the tests look one up for each.
    TentativeRoutesTest() {
        A = Connection(Net("A"), {{0, 0, 1, 100000}, {1000000, 0}});
        B = Connection(Net("B"), {{0, 500000, 1, 100000}, {1000000, 500000}});
        C = Connection(Net("C"), {{0, 900000, 1, 100000}, {1000000, 900000}});
        AllocRecords();
    }
    // A's route ending at x.
    Integer Put(Integer EndX, Word Flags = 0) {
        // Starts from the committed trace, not from the latest tentative one, and moves only the
        // end, so one x value tells which version is read back.
        TTrace T;
        A->CopyTo(T);
        T.GetCorner(1)->SetX(EndX);
        return Alternates.PutTrace(A->ConnectionIndex, Flags, T);
    }
    Integer EndOf(const TTrace& T) const { return T.GetCorner(1)->X; }
    Integer TentativeEnd() const { return EndOf(*Alternates.GetPrimitive(A->ConnectionIndex)); }

    TTrace* A = nullptr;
    TTrace* B = nullptr;
    TTrace* C = nullptr;
};

TEST_F(TentativeRoutesTest, OneLevelKeepsOneEntryAndADeeperLevelSavesTheOlderVersion) {
    Alternates.BeginLevel();
    const Integer First = Put(2000000);
    // A second route in the same level overwrites the first: same entry index, still one entry,
    // and 2000000 is gone.
    EXPECT_EQ(Put(3000000), First);
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 1);
    EXPECT_EQ(TentativeEnd(), 3000000);
    EXPECT_TRUE(A->Flags & pfHiddenByAlternate);

    Alternates.BeginLevel();
    // The entry index stays the same in a deeper level; the level 1 route ending at 3000000 is
    // saved behind the new one.
    EXPECT_EQ(Put(4000000), First);
    TAlternateEntryInfo Info;
    TTrace Previous;
    ASSERT_TRUE(Alternates.GetPreviousVersion(First, Info, Previous));
    EXPECT_EQ(EndOf(Previous), 3000000);
    EXPECT_EQ(Info.Level, 1);
    // Throwing level 2 away brings the saved version back as the current one, so 4000000 gives way
    // to 3000000 and nothing stays saved.
    Alternates.EndLevel(false);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    EXPECT_EQ(TentativeEnd(), 3000000);
    EXPECT_EQ(Alternates.Entry(First)->Level, 1);
    EXPECT_EQ(Alternates.Entry(First)->Saved, nullptr);

    // thrown away at the outermost level: the committed trace is as it was, visible again
    Alternates.EndLevel(false);
    EXPECT_EQ(Alternates.GetLevel(), 0);
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 0);
    EXPECT_EQ(EndOf(*A), 1000000);
    EXPECT_FALSE(A->Flags & pfHiddenByAlternate);
}

TEST_F(TentativeRoutesTest, KeepingLevelTwoLeavesOneVersionAtLevelOne) {
    Alternates.BeginLevel();
    const Integer Index = Put(2000000);
    Alternates.BeginLevel();
    Put(3000000);
    // a connection first changed at level 2 goes with it when level 1 is thrown away later
    TTrace T;
    B->CopyTo(T);
    const Integer BIndex = Alternates.PutTrace(B->ConnectionIndex, 0, T);
    // Keeping level 2 drops A's level 1 version (2000000) in favour of 3000000. B had no version
    // at level 1, so its entry simply moves down a level.
    Alternates.EndLevel(true);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    const TAlternateDatabaseEntry* E = Alternates.Entry(Index);
    EXPECT_EQ(E->Level, 1);
    EXPECT_EQ(E->Saved, nullptr);
    EXPECT_EQ(TentativeEnd(), 3000000);
    EXPECT_EQ(Alternates.Entry(BIndex)->Level, 1);
    // kept for good: the committed trace is the tentative route
    Alternates.EndLevel(true);
    // Keeping the outermost level empties the store and clears the hidden flag on both traces.
    EXPECT_EQ(Alternates.GetLastEntryIndex(), 0);
    EXPECT_EQ(EndOf(*A), 3000000);
    EXPECT_FALSE(A->Flags & pfHiddenByAlternate);
    EXPECT_FALSE(B->Flags & pfHiddenByAlternate);
}

TEST_F(TentativeRoutesTest, LevelZeroAnswersTheCommittedTrace) {
    Alternates.BeginLevel();
    Put(2000000);
    // Setting the level only changes which version is answered; the entry survives and is found
    // again at level 1.
    Alternates.SetLevel(0);
    TTrace T;
    // The result tells whether the route is tentative; T is filled in either case.
    EXPECT_FALSE(Alternates.GetTrace(A->ConnectionIndex, T));
    EXPECT_EQ(EndOf(T), 1000000);
    EXPECT_EQ(Alternates.GetPrimitive(A->ConnectionIndex), A);
    Alternates.SetLevel(1);
    EXPECT_TRUE(Alternates.GetTrace(A->ConnectionIndex, T));
    EXPECT_EQ(EndOf(T), 2000000);
    EXPECT_TRUE(Alternates.GetPreviousTrace(aeTraceKind, A->ConnectionIndex, T) == false);
    // closing a level that is not open changes nothing
    Alternates.EndLevel(false);
    Alternates.EndLevel(false);
    EXPECT_EQ(Alternates.GetLevel(), 0);
}

TEST_F(TentativeRoutesTest, AStoppedPassLeavesNoLevelAndTheExactEarlierTrace) {
    TTrace Before;
    A->CopyTo(Before);
    Alternates.BeginLevel();
    Put(2000000);
    // Neither level is kept, so the exception unwinds Inner first and then Outer, dropping 6000000
    // and 5000000. The level opened by hand before the pass stays open with its 2000000.
    const auto Pass = [&] {
        TAlternateLevel Outer(Alternates);
        Put(5000000);
        TAlternateLevel Inner(Alternates);
        Put(6000000);
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW(Pass(), std::runtime_error);
    EXPECT_EQ(Alternates.GetLevel(), 1);
    EXPECT_EQ(TentativeEnd(), 2000000);
    {
        TAlternateLevel Kept(Alternates);
        Put(7000000);
        // Without this call the level would be dropped at the end of the block, as in the stopped
        // pass.
        Kept.Keep();
    }
    EXPECT_EQ(TentativeEnd(), 7000000);
    // The kept route had only reached level 1, so closing down to 0 discards it too and the
    // committed trace is unchanged.
    Alternates.CloseLevelsDownTo(0);
    EXPECT_TRUE(A->SameAs(Before));
    EXPECT_TRUE(Run.OpenAlternatives.empty());
}

TEST_F(TentativeRoutesTest, ConflictBookkeepingCountsEachRecordOnce) {
    // AddConflict does not look for an existing record, while RecordConflict does, in either order
    // of the pair. That makes two records for A and B plus one for A and C, 3 in all.
    Conflicts.AddConflict(A, nullptr, B, nullptr);
    Conflicts.AddConflict(A, nullptr, B, nullptr);
    Conflicts.RecordConflict(A, C);
    Conflicts.RecordConflict(C, A);
    EXPECT_EQ(Conflicts.ContentionCount(), 3);
    EXPECT_EQ(Conflicts.CountCurrent(B), 2);
    EXPECT_TRUE(Conflicts.HasRecordedConflictWith(C, A));
    EXPECT_FALSE(Conflicts.HasRecordedConflictWith(C, B));

    // a duplicate pair is filed down to one record
    Conflicts.FilePendingConflicts(A->ConnectionIndex);
    EXPECT_EQ(Conflicts.CountCurrent(A), 2);
    EXPECT_EQ(Conflicts.CountCurrent(B), 1);
    EXPECT_EQ(Conflicts.ContentionCount(), 2);

    // a reroute of A that is refused: the old conflicts come back, not doubled by one found
    // again meanwhile
    Conflicts.DetachConflictsToPending(A);
    EXPECT_EQ(Conflicts.CountCurrent(A), 0);
    EXPECT_EQ(Conflicts.PendingCount(), 2);
    EXPECT_EQ(Conflicts.ContentionCount(), 0);
    // A and B now have a pending record and a new one; committing merges them, leaving A with B
    // and A with C.
    Conflicts.RecordConflict(A, B);
    Conflicts.CommitPendingConflicts();
    EXPECT_EQ(Conflicts.CountCurrent(A), 2);
    EXPECT_EQ(Conflicts.ContentionCount(), 2);

    // an accepted reroute files the old ones as previous conflicts
    Conflicts.DetachConflictsToPending(A);
    // Filing after a detach turns the pending records into previous conflicts on both sides, and
    // none of them counts as current.
    Conflicts.FilePendingConflicts(A->ConnectionIndex);
    EXPECT_EQ(Conflicts.CountCurrent(A), 0);
    EXPECT_FALSE(Conflicts.RecordOf(A)->PreviousConflicts.Empty());
    EXPECT_FALSE(Conflicts.RecordOf(B)->PreviousConflicts.Empty());

    // removing never takes the count below 0
    Conflicts.AddConflict(B, nullptr, C, nullptr);
    Conflicts.ResetConflictChains();
    EXPECT_EQ(Conflicts.ContentionCount(), 0);
    Conflicts.RemoveConnectionConflicts(B);
    EXPECT_EQ(Conflicts.ContentionCount(), 0);
    EXPECT_EQ(Conflicts.CountCurrent(C), 0);
}

TEST_F(TentativeRoutesTest, ConnectionCostsAndTentativeMarks) {
    TCostTable Table;
    Table.Costs[0][0] = 10;
    Table.MutualConflictCost = 100;
    Table.RepeatConflictCost = 1000;
    Conflicts.AddConflict(A, nullptr, B, nullptr);
    Conflicts.ComputeConnectionCosts(A->ConnectionIndex, Table);
    // The connection being costed gets 0. C, without a conflict, costs 20, twice the 10 set in the
    // table; B adds the mutual conflict cost, 20 + 100 = 120. The repeat cost of 1000 does not
    // enter, as no earlier conflict was filed.
    EXPECT_EQ(Conflicts.RecordOf(A)->Cost, 0);
    EXPECT_EQ(Conflicts.RecordOf(B)->Cost, 120);
    EXPECT_EQ(Conflicts.RecordOf(C)->Cost, 20);

    Alternates.BeginLevel();
    Put(2000000);
    // Needs the level still open: B is marked because it conflicts with A, which has a tentative
    // route, while C conflicts with nothing.
    Conflicts.MarkTentativeConflicts();
    EXPECT_TRUE(Conflicts.RecordOf(B)->Flags & cmConflictsWithTentative);
    EXPECT_FALSE(Conflicts.RecordOf(C)->Flags & cmConflictsWithTentative);
    Alternates.EndLevel(false);
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

TEST_F(TentativeRoutesTest, EdgesMeetingAtAVertexRecordTheirConnectionsOnce) {
    // A's and B's traces meet at (1000000, 0); A's two pieces meet at its corner
    TZeltaMapEdge* A1 = MapSegment(Map, A, 0, 0, 50000, 1, 0, 0, 1000000, 0);
    TZeltaMapEdge* A2 = MapSegment(Map, A, 1, 0, 50000, 1, 1000000, 0, 1000000, 500000);
    TZeltaMapEdge* B1 = MapSegment(Map, B, 0, 0, 50000, 1, 1000000, 0, 2000000, 0);
    TZeltaMapVertex* Meet = Map.FindObjectAt(1000000, 0, 1);
    ASSERT_NE(Meet, nullptr);
    // Called for each of the three edges at the vertex. A1 and A2 belong to the same connection
    // and make no conflict, and the meeting of A with B is recorded once however many edges report
    // it.
    Conflicts.RecordVertexConflicts(Meet, A1);
    Conflicts.RecordVertexConflicts(Meet, A2);
    Conflicts.RecordVertexConflicts(Meet, B1);
    EXPECT_EQ(Conflicts.ContentionCount(), 1);
    EXPECT_TRUE(Conflicts.HasRecordedConflictWith(B, A));
    EXPECT_EQ(Conflicts.CountCurrent(A), 1);
    // the passage over B's edge is allowed and remembered with the edge
    EXPECT_TRUE(Conflicts.RecordPassage(B1, C));
    EXPECT_NE(Conflicts.FindEdgeConflict(B1, C), nullptr);
    // A repeated passage is allowed again but finds the record already there, so C still has one
    // conflict.
    EXPECT_TRUE(Conflicts.RecordPassage(B1, C));
    EXPECT_EQ(Conflicts.CountCurrent(C), 1);
}

}  // namespace
}  // namespace trazelle::test
