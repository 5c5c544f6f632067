// Teardrops: the track fan, the arcs, removal, the options and the report.
#include "tools/board/Teardrops.h"

#include "ToolFixture.h"
#include "rules/RuleUnit.h"

namespace trazelle::test {
namespace {

class TeardropsTest : public ToolBoard {
protected:
    // Changes just the style; every other option keeps its default, so a test sets only the fields
    // it is about.
    TTearDropOptions Tracks() {
        TTearDropOptions O;
        O.Style = TearDropStyleTrack;
        return O;
    }
    // Finds teardrops by their flag, tracks first and then arcs, so the user's own tracks are left
    // out. The pointers are borrowed from the board; collect them again after each run that adds
    // or removes.
    std::vector<TPrimitive*> TearDrops() const {
        std::vector<TPrimitive*> Found;
        Board->ForEachTrack([&](TPrimitive* P) {
            if (P->GetTearDrop()) Found.push_back(P);
        });
        Board->ForEachArc([&](TPrimitive* P) {
            if (P->GetTearDrop()) Found.push_back(P);
        });
        return Found;
    }
};

TEST_F(TeardropsTest, ATenMilTrackIntoASixtyMilViaGetsFiveFanTracks) {
    TNet* N = AddNet();
    TVia* V = Via(N, 0, 0, 60);
    // The track starts 10 mil from the via's centre, still inside its 60 mil diameter, so its end
    // counts as entering the via without lying on the centre.
    Track(N, 10 * Mil, 0, 600 * Mil, 0, 10);
    const TTearDropResult R = RunTearDrops(*Board, Tracks());
    EXPECT_EQ(R.Added, 5);
    EXPECT_EQ(R.ViasVisited, 1);
    EXPECT_TRUE(R.FailedVias.empty());
    const std::vector<TPrimitive*> Added = TearDrops();
    ASSERT_EQ(Added.size(), 5u);
    for (TPrimitive* P : Added) {
        // The cast holds only because this run used the track style; TearDrops() would return arcs
        // as well.
        auto* T = static_cast<TTrack*>(P);
        EXPECT_EQ(T->Net, N);
        EXPECT_TRUE(T->GetInNet());
        EXPECT_FALSE(T->GetUserRouted());
        EXPECT_EQ(T->Width, 10 * Mil);
    }
    (void)V;
    // Removal takes every teardrop away again, and nothing else.
    TTearDropOptions Remove = Tracks();
    // Only the action differs from the adding run, so the same selection of pads and vias is gone
    // through.
    Remove.Action = TearDropActionRemove;
    EXPECT_EQ(RunTearDrops(*Board, Remove).Removed, 5);
    EXPECT_TRUE(TearDrops().empty());
    // The one track left is the one the test drew, which carries no teardrop flag.
    EXPECT_EQ(Board->CountObjects(ObjectBit(eTrackObject), LayerSet::Range(1, LastObjectLayer), 0), 1);
}

TEST_F(TeardropsTest, NarrowAndZeroWidthTracksEndTheLoops) {
    TNet* N = AddNet();
    Via(N, 0, 0, 60);
    TTrack* T = Track(N, 10 * Mil, 0, 600 * Mil, 0, 10);
    // These widths are raw coordinate units, not mils: the degenerate ends of the range, where a
    // step derived from the width could stop a loop from advancing. That each run returns at all
    // is the main check here.
    for (Coord Width : {0, 1}) {
        T->Width = Width;
        for (std::uint8_t Style : {TearDropStyleTrack, TearDropStyleArc}) {
            TTearDropOptions O = Tracks();
            O.Style = Style;
            RunTearDrops(*Board, O);
        }
    }
    // A fan never holds more than ten tracks, a side of arcs no more than ten arcs.
    EXPECT_LE(TearDrops().size(), 4u * 20u);
}

TEST_F(TeardropsTest, ArcsOnASquarePadAndAShortTrackFails) {
    TNet* N = AddNet();
    TPad* P = Pad(N, 0, 0, "1", eTopLayer, 60);
    Track(N, 0, 0, 600 * Mil, 0, 10);
    TTearDropOptions O;  // arcs
    TTearDropResult R = RunTearDrops(*Board, O);
    O.AllPads = 1;
    EXPECT_EQ(R.PadsVisited, 1);
    EXPECT_TRUE(R.FailedPads.empty());
    EXPECT_GT(R.Added, 0);
    for (TPrimitive* A : TearDrops()) EXPECT_EQ(A->ObjectId, eArcObject);

    // Copper of another net beside the pad: the fan would break the clearance rule.
    InstallRuleUnit();
    Board->AddDefaultRules();
    TNet* Other = AddNet("OTHER");
    TPad* Q = Pad(N, 2000 * Mil, 0, "2", eTopLayer, 60);
    Track(N, 2000 * Mil, 0, 2600 * Mil, 0, 10);
    // Centred 40 mil above the pad's centre and 10 mil wide, this track has its lower edge at 35
    // mil, close beside where the fan has to go.
    Track(Other, 1900 * Mil, 40 * Mil, 2400 * Mil, 40 * Mil, 10);
    O.Style = TearDropStyleTrack;
    R = RunTearDrops(*Board, O);
    // Taken out before the checks, so that the rule unit does not stay installed for later tests.
    ResetRuleUnit();
    // Looks for this pad by pointer anywhere in the list, because the first pad of the test is
    // visited again in the same run.
    EXPECT_NE(std::find(R.FailedPads.begin(), R.FailedPads.end(), Q), R.FailedPads.end());
    (void)P;
}

TEST_F(TeardropsTest, WithSelectedAndNothingSelectedNothingIsAdded) {
    TNet* N = AddNet();
    TVia* V = Via(N, 0, 0, 60);
    TTrack* T = Track(N, 10 * Mil, 0, 600 * Mil, 0, 10);
    T->SetSelected(true);
    TTearDropOptions O = Tracks();
    O.Selected = 1;
    // Only the track is selected, not the via, so nothing qualifies. The run also clears the
    // track's selection, which leaves the via as the only selected object in the second run.
    EXPECT_EQ(RunTearDrops(*Board, O).Added, 0);
    EXPECT_FALSE(T->GetSelected());
    V->SetSelected(true);
    EXPECT_EQ(RunTearDrops(*Board, O).Added, 5);
    EXPECT_FALSE(V->GetSelected());
}

TEST_F(TeardropsTest, OptionsFromParametersAndTheReport) {
    TTearDropOptions O;
    // A string with no known key is refused. The next call shows that blanks around a value and
    // its letter case do not matter.
    EXPECT_FALSE(TearDropOptionsFromParameters("Other=1", O));
    ASSERT_TRUE(TearDropOptionsFromParameters("Action= remove ", O));
    EXPECT_EQ(O.Action, TearDropActionRemove);
    EXPECT_EQ(O.AllPads, 1);
    EXPECT_EQ(O.Report, 1);
    // TRUE is accepted in capitals, but "yes" does not count as true, so Force ends at 0.
    ASSERT_TRUE(TearDropOptionsFromParameters("Style=Track|AllVias=False|Report=TRUE|Force=yes", O));
    EXPECT_EQ(O.Style, TearDropStyleTrack);
    EXPECT_EQ(O.AllVias, 0);
    EXPECT_EQ(O.Report, 1);
    EXPECT_EQ(O.Force, 0);

    InstallRuleUnit();
    Board->AddDefaultRules();
    TNet* N = AddNet();
    Pad(N, 2000 * Mil, 0, "2", eTopLayer, 60);
    Track(N, 2000 * Mil, 0, 2600 * Mil, 0, 10);
    Track(AddNet("OTHER"), 1900 * Mil, 40 * Mil, 2400 * Mil, 40 * Mil, 10);
    TTearDropOptions Arcs = Tracks();
    const TTearDropResult R = RunTearDrops(*Board, Arcs);
    ResetRuleUnit();
    const std::string Text = TearDropReportText(*Board, Arcs, R, "On today");
    std::string Description;
    // The description is asked of the failed pad itself, so the expected text does not depend on
    // its wording. at() throws if no pad failed, instead of reading past the end.
    R.FailedPads.at(0)->GetDescription(Description);
    EXPECT_EQ(Text,
              "Teardrop Report Demo Board.PcbDoc\r\nOn today\r\n\r\n"
              "Pads visited                : 1\r\n\r\n"
              "Vias visited                : 0\r\n\r\n"
              "Pad teardrops failed : 1\r\n\r\n" +
                  Description +
                  "\r\n\r\n"
                  "Via teardrops failed : 0\r\n\r\n");
}

}  // namespace
}  // namespace trazelle::test
