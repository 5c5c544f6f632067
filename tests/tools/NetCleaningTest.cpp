/*
 * Builds small nets of tracks, arcs, vias, pads and fills, then runs duplicate removal, junction
 * splitting or whole-net cleaning on them. The fixture's helpers run one pass at a time, so a test
 * can tell merging from cutting, while the last test goes through CleanNet and CleanAllNets, which
 * do both. Results are read back from the net as a set of track end points, or by asking the
 * original objects whether they are still in the board. Those raw pointers are used after a pass
 * has removed the objects, so the tests rely on removed copper staying allocated.
 */
#include "NetBoard.h"
#include "model/robots/UndoRedo.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace trazelle {
namespace {

using test::Mil;

class NetCleaningTest : public test::NetBoard {
protected:
    using TSpan = std::tuple<Coord, Coord, Coord, Coord>;
    // Each track is reduced to its two end points in stored order, so a track drawn the other way
    // round gives a different entry. Width and layer are left out and equal tracks collapse into
    // one entry, so tests that care about those count Tracks instead.
    std::set<TSpan> Spans(const TNet& N) const {
        std::set<TSpan> S;
        for (const TTrack* T : Tracks(N)) S.insert({T->X1, T->Y1, T->X2, T->Y2});
        return S;
    }
    void RemoveDuplicates(TNet* N) {
        TNetAnalyzer A(N);
        A.RemoveDuplicates();
    }
    void Split(TNet* N) {
        TNetAnalyzer A(N);
        A.SplitAtJunctions();
    }
};

// Tracks of width 8, 10 and 12 in the same place leave the 8. The narrow track is added first but
// the narrow arc second, so the winner is shown to depend on width and not on the order of adding.
TEST_F(NetCleaningTest, ExactDuplicatesKeepTheNarrowerTrackOrArcAndTheLargerVia) {
    TNet* N = AddNet();
    Track(N, 0, 0, 100 * Mil, 0, 8);
    TTrack* Wide = Track(N, 0, 0, 100 * Mil, 0, 10);
    // The same track drawn the other way round is the same track.
    TTrack* Reversed = Track(N, 100 * Mil, 0, 0, 0, 12);
    TArc* WideArc = Arc(N, 0, 500 * Mil, 50 * Mil, 0, 90, 12);
    TArc* NarrowArc = Arc(N, 0, 500 * Mil, 50 * Mil, 0, 90, 8);
    TVia* SmallVia = Via(N, 300 * Mil, 300 * Mil, 40);
    TVia* LargeVia = Via(N, 300 * Mil, 300 * Mil, 50);
    // The two fills are identical, so nothing but their order tells them apart; the later one is
    // the one that stays.
    TFill* FirstFill = Fill(N, 0, 0, 10 * Mil, 10 * Mil);
    TFill* SecondFill = Fill(N, 0, 0, 10 * Mil, 10 * Mil);
    RemoveDuplicates(N);
    EXPECT_EQ(Tracks(*N).size(), 1u);
    EXPECT_EQ(Tracks(*N)[0]->Width, 8 * Mil);
    EXPECT_FALSE(Wide->GetInBoard());
    EXPECT_FALSE(Reversed->GetInBoard());
    EXPECT_FALSE(WideArc->GetInBoard());
    EXPECT_TRUE(NarrowArc->GetInBoard());
    EXPECT_FALSE(SmallVia->GetInBoard());
    EXPECT_TRUE(LargeVia->GetInBoard());
    EXPECT_FALSE(FirstFill->GetInBoard());
    EXPECT_TRUE(SecondFill->GetInBoard());
}

TEST_F(NetCleaningTest, CollinearTracksOfOneWidthMergeInEveryDirection) {
    struct TCase {
        const char* Name;
        std::vector<TSpan> Tracks;
        TSpan Merged;
    };
    const Coord M = Mil;
    // In the falling diagonal case all four end points satisfy X + Y = 100 mil, so both tracks lie
    // on one line and their union runs from X 0 to X 150 mil. The expected span also fixes the
    // direction of the result: lower X first, or lower Y first for a vertical track.
    const std::vector<TCase> Cases = {
        {"three horizontal end to end",
         {{100 * M, 0, 200 * M, 0}, {0, 0, 100 * M, 0}, {200 * M, 0, 300 * M, 0}},
         {0, 0, 300 * M, 0}},
        {"vertical overlapping", {{0, 0, 0, 100 * M}, {0, 50 * M, 0, 200 * M}}, {0, 0, 0, 200 * M}},
        {"vertical, the later one first", {{0, 50 * M, 0, 200 * M}, {0, 0, 0, 100 * M}}, {0, 0, 0, 200 * M}},
        {"rising diagonal, the later one reaching on",
         {{0, 0, 100 * M, 100 * M}, {50 * M, 50 * M, 200 * M, 200 * M}},
         {0, 0, 200 * M, 200 * M}},
        {"rising diagonal, the earlier one reaching on",
         {{50 * M, 50 * M, 200 * M, 200 * M}, {0, 0, 100 * M, 100 * M}},
         {0, 0, 200 * M, 200 * M}},
        {"falling diagonal",
         {{0, 100 * M, 100 * M, 0}, {50 * M, 50 * M, 150 * M, -50 * M}},
         {0, 100 * M, 150 * M, -50 * M}},
        {"one inside the other", {{0, 0, 300 * M, 0}, {100 * M, 0, 200 * M, 0}}, {0, 0, 300 * M, 0}},
    };
    int I = 0;
    for (const TCase& C : Cases) {
        // Each case gets a net of its own because the cases reuse the same coordinates; in one
        // shared net their tracks could merge with each other.
        TNet* N = AddNet("N" + std::to_string(I++));
        for (const auto& [X1, Y1, X2, Y2] : C.Tracks) Track(N, X1, Y1, X2, Y2);
        RemoveDuplicates(N);
        EXPECT_EQ(Spans(*N), std::set<TSpan>{C.Merged}) << C.Name;
    }
}

TEST_F(NetCleaningTest, TracksThatDifferInWidthLayerOrKeepoutStayApart) {
    TNet* N = AddNet();
    Track(N, 0, 0, 100 * Mil, 0, 10);
    Track(N, 100 * Mil, 0, 200 * Mil, 0, 12);
    Track(N, 200 * Mil, 0, 300 * Mil, 0, 12, eBottomLayer);
    // This track continues the 12 wide one at 200 mil with the same width and layer, so the
    // keepout flag is the only thing that holds the two apart.
    TTrack* K = Track(N, 200 * Mil, 0, 300 * Mil, 0, 12);
    K->SetKeepout(true);
    // Parallel but not on one line.
    Track(N, 0, 10 * Mil, 100 * Mil, 10 * Mil, 10);
    RemoveDuplicates(N);
    EXPECT_EQ(Tracks(*N).size(), 5u);
}

TEST_F(NetCleaningTest, TracksSplitWhereOtherCopperJoinsTheirMiddle) {
    TNet* N = AddNet();
    TTrack* Long = Track(N, 0, 0, 400 * Mil, 0);
    Long->SetSelected(true);
    // A track ending on the middle of the long one, and a pad whose centre lies on it.
    TTrack* Branch = Track(N, 100 * Mil, 0, 100 * Mil, 200 * Mil);
    // The centre lies 50 units off the track's line, yet the pieces are expected to meet at
    // exactly (300 mil, 0): the cut is made on the track itself, not at the pad's centre.
    Pad(N, 300 * Mil, 50, "1", eTopLayer, 20);
    // A pad centred just 3 units from the end makes no piece of its own.
    Pad(N, 400 * Mil - 3, 0, "2", eTopLayer, 20);
    Split(N);
    // The long track is taken out and replaced by new pieces, not shortened. The branch touches
    // the junction with its own end, so it stays the same object.
    EXPECT_FALSE(Long->GetInBoard());
    EXPECT_TRUE(Branch->GetInBoard());
    EXPECT_EQ(Spans(*N), (std::set<TSpan>{{0, 0, 100 * Mil, 0},
                                          {100 * Mil, 0, 300 * Mil, 0},
                                          {300 * Mil, 0, 400 * Mil, 0},
                                          {100 * Mil, 0, 100 * Mil, 200 * Mil}}));
    for (TTrack* T : Tracks(*N)) {
        EXPECT_EQ(T->Net, N);
        EXPECT_EQ(T->GetSelected(), T != Branch) << "the pieces of a selected track stay selected";
    }
}

TEST_F(NetCleaningTest, ArcsSplitWhereTracksCrossThem) {
    TNet* N = AddNet();
    TArc* A = Arc(N, 0, 0, 100 * Mil, 0, 180);
    Track(N, 0, 0, 0, 200 * Mil);  // crosses the arc at 90 degrees
    Split(N);
    EXPECT_FALSE(A->GetInBoard());
    std::set<std::pair<double, double>> Pieces;
    // The set sorts the pieces by start angle, so begin() is the piece from 0 to 90 degrees and
    // rbegin() the one that ends at 180.
    for (TArc* P : Children<TArc>(*N, eArcObject)) Pieces.insert({P->StartAngle, P->EndAngle});
    // Has to stop the test on a wrong count, since begin() and rbegin() are dereferenced next.
    ASSERT_EQ(Pieces.size(), 2u);
    EXPECT_NEAR(Pieces.begin()->first, 0, 1e-9);
    EXPECT_NEAR(Pieces.begin()->second, 90, 1e-6);
    EXPECT_NEAR(Pieces.rbegin()->second, 180, 1e-9);
}

// Records the modify events a merge sends for the track it changes.
class TModifyRecorder : public TRobot {
public:
    // The test only constructs the recorder and makes no call to register it, so construction is
    // enough for events to arrive.
    TModifyRecorder() : TRobot(100, "Modify recorder") {}
    // Everything but the start and end of a modification is dropped, so the removal of the
    // absorbed track would not show in the list.
    void HandleEvent(const TPCBEvent& E) override {
        if (E.Code == TPCBEventCode::BeginModify || E.Code == TPCBEventCode::EndModify)
            Events.push_back({E.CodeValue(), E.Subject});
    }
    std::vector<std::pair<Integer, void*>> Events;
};

TEST_F(NetCleaningTest, AMergeWithEventsIsBracketedByModifyEvents) {
    TNet* N = AddNet();
    Track(N, 0, 0, 100 * Mil, 0);
    // Spans 50 to 200 mil and overlaps the track from 0 to 100. The merge keeps this later track
    // and moves its X1 to 0, which makes it the subject of both events.
    TTrack* Kept = Track(N, 50 * Mil, 0, 200 * Mil, 0);
    Track(N, 0, 100 * Mil, 100 * Mil, 100 * Mil);
    Track(N, 0, 100 * Mil, 100 * Mil, 100 * Mil, 12);  // an exact duplicate changes nothing it keeps
    TModifyRecorder Recorder;
    TNetAnalyzer A(N);
    A.EditWithoutEvents = false;
    A.RemoveDuplicates();
    EXPECT_EQ(Recorder.Events, (std::vector<std::pair<Integer, void*>>{{1, Kept}, {3, Kept}}));
    EXPECT_EQ(Kept->X1, 0);
}

TEST_F(NetCleaningTest, TeardropsAndUndoLeaveCopperAlone) {
    TNet* N = AddNet();
    TTrack* Long = Track(N, 0, 0, 400 * Mil, 0);
    TTrack* Drop = Track(N, 200 * Mil, 0, 200 * Mil, 100 * Mil);
    Drop->SetTearDrop(true);
    Split(N);
    EXPECT_TRUE(Long->GetInBoard());
    Drop->SetTearDrop(false);
    // Adds a duplicate of the long track and, with the teardrop mark cleared, leaves a real
    // junction at 200 mil. Both passes now have work to do, so only the undo flag can explain that
    // all three tracks remain.
    Track(N, 0, 0, 400 * Mil, 0);
    UndoRedoInProgress = 1;
    Split(N);
    RemoveDuplicates(N);
    UndoRedoInProgress = 0;
    EXPECT_EQ(Tracks(*N).size(), 3u);
    EXPECT_TRUE(Long->GetInBoard());
}

TEST_F(NetCleaningTest, CleanNetMergesThenSplitsAndKeepsTheNetWhole) {
    TNet* N = AddNet();
    Pad(N, 0, 0, "1");
    Pad(N, 400 * Mil, 0, "2");
    Track(N, 0, 0, 300 * Mil, 0);
    Track(N, 200 * Mil, 0, 400 * Mil, 0);
    Track(N, 200 * Mil, 0, 200 * Mil, 300 * Mil);
    Pad(N, 200 * Mil, 300 * Mil, "3");
    // The tracks from 0 to 300 and from 200 to 400 mil first become one from 0 to 400, which is
    // then cut at 200 where the branch joins. The two pieces are collinear and equally wide, just
    // what a merge joins, so a merge run last would close the cut again.
    CleanNet(*N);
    EXPECT_EQ(
        Spans(*N),
        (std::set<TSpan>{{0, 0, 200 * Mil, 0}, {200 * Mil, 0, 400 * Mil, 0}, {200 * Mil, 0, 200 * Mil, 300 * Mil}}));
    EXPECT_EQ(Tracks(*N).size(), 3u);
    EXPECT_EQ(Connections(*N).size(), 0u);
    CleanAllNets(*Board);
    EXPECT_EQ(Tracks(*N).size(), 3u) << "a clean net stays as it is";
}

}  // namespace
}  // namespace trazelle
