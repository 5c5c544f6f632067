/*
 * Checks the setup that comes before routing: a direction for each layer, which layers are mapped
 * and routable, the classes of track widths, and the grids. Layer tests build a stack of direction
 * codes, let AssignLayerDirections turn them into working codes, kinds and angles, and read the
 * records back. Width classes collect the widths and lengths of connections, and have to be sorted
 * before they are indexed. SetupGrids then takes those classes together with the settings entries,
 * clearance, pitch and via size to derive the grids.
 */
#include "autoroute/RoutingLayers.h"

#include "RouterBoard.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Compared character for character, including the two blanks after the full stop.
const char* const AngledBox =
    "Angled layers are not allowed on two layer boards.  Please update routing layers design rules and select "
    "Horizontal or Vertical";

TEST(RoutingLayerDirections, AngleDifferencesAndBoardDirections) {
    struct Case {
        Integer A, B, Difference;
    };
    // The difference is the smaller angle between two lines, so it never passes 90: codes 6 and 9
    // stand at 60 and -60 degrees, 120 apart, which folds to 60. A code without an angle gives -1,
    // but equal codes give 0 even then, as 10 with 10 shows.
    for (const Case& C : std::vector<Case>{
             {6, 9, 60}, {4, 5, 90}, {4, 10, -1}, {10, 10, 0}, {11, 12, 90}, {7, 11, 15}, {2, 4, -1}, {8, 4, 60}})
        EXPECT_EQ(LayerDirectionAngleDifference(C.A, C.B), C.Difference) << C.A << " " << C.B;

    // The board numbers its directions differently from the router's codes, so the index here is
    // the board's number. Beyond the table, 11 falls back to automatic.
    const std::vector<Byte> Codes = {1, 5, 4, 10, 6, 7, 8, 9, 11, 12, 2};
    for (Integer D = 0; D <= 10; ++D) EXPECT_EQ(MapBoardDirection(D), Codes[D]) << D;
    EXPECT_EQ(MapBoardDirection(11), rdAutomatic);

    TRoutingLayer Layer;
    Layer.DirectionCode = rdHorizontal;
    ApplyBoardDirection(Layer, 0);  // "Not Used" leaves a set direction alone
    EXPECT_EQ(Layer.DirectionCode, rdHorizontal);
    Layer.DirectionCode = rdNotUsed;
    // A layer that is not used does take over a board direction: 2 maps to vertical.
    ApplyBoardDirection(Layer, 2);
    EXPECT_EQ(Layer.DirectionCode, rdVertical);
}

class RoutingLayersTest : public RouterBoard {
protected:
    // A stack of signal layers 1, 2, ... with the given codes.
    static TRoutingLayers Stack(const std::vector<Byte>& Codes, Word Kind = lkSignal) {
        TRoutingLayers L;
        for (std::size_t I = 0; I < Codes.size(); ++I) {
            const Integer Number = static_cast<Integer>(I) + 1;
            L.Stack.push_back(Number);
            L.Records[Number].KindWord = Kind;
            L.Records[Number].DirectionCode = Codes[I];
        }
        return L;
    }
    // The codes in stack order, as planning left them.
    static std::vector<Byte> WorkingCodes(const TRoutingLayers& L) {
        std::vector<Byte> Codes;
        for (const Integer N : L.Stack) Codes.push_back(L.Records[N].WorkingCode);
        return Codes;
    }
};

TEST_F(RoutingLayersTest, PlansForLayersAtAutomatic) {
    struct Case {
        std::vector<Byte> Codes;
        bool Wide;
        std::vector<Byte> Planned;
    };
    // Code 0 leaves the choice to the plan, and other codes are kept. With three open layers the
    // plan spreads them evenly: 4, 8, 7 are 90, -30 and 30 degrees, each pair 60 apart, and 5, 9,
    // 6 are 0, -60 and 60. The flag decides between those two sets but makes no difference to four
    // open layers.
    const std::vector<Case> Cases = {
        {{0}, true, {10}},
        {{0, 0}, true, {4, 5}},
        {{0, 0, 0, 0}, true, {4, 5, 4, 5}},
        {{0, 0, 0, 0}, false, {4, 5, 4, 5}},
        // the fixed layer's complement is planned for the other
        {{5, 0}, true, {5, 4}},
        // equal differences go to the higher code
        {{0, 0, 0}, true, {4, 8, 7}},
        {{0, 0, 0}, false, {5, 9, 6}},
        // diagonals set by the rule, the rest planned around them
        {{11, 0, 0, 12}, true, {11, 5, 4, 12}},
        {{12, 0, 0, 11}, true, {12, 5, 4, 11}},
    };
    for (const Case& C : Cases) {
        // The transcript gathers boxes across the loop, so each case starts with an empty one.
        platform::ClearMessageTranscript();
        TRoutingLayers L = Stack(C.Codes);
        EXPECT_TRUE(AssignLayerDirections(L, C.Wide)) << ::testing::PrintToString(C.Codes);
        EXPECT_EQ(WorkingCodes(L), C.Planned) << ::testing::PrintToString(C.Codes);
        EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(C.Codes);
    }
}

TEST_F(RoutingLayersTest, DirectionVectorsOfTheRulesCodes) {
    constexpr double Pi = std::numbers::pi;
    TRoutingLayers Two = Stack({5, 4});
    ASSERT_TRUE(AssignLayerDirections(Two, true));
    EXPECT_DOUBLE_EQ(Two.Records[1].DirectionAngle, 0);
    EXPECT_DOUBLE_EQ(Two.Records[2].DirectionAngle, Pi / 2);
    EXPECT_FALSE(Two.AngledLayers);
    EXPECT_TRUE(Two.RefreshPotentialVias);

    TRoutingLayers Many = Stack({6, 7, 8, 9, 11, 12});
    ASSERT_TRUE(AssignLayerDirections(Many, true));
    // Angles are in radians, and directions leaning the other way are negative: code 9 is -60
    // degrees, not 120. One angled layer is enough to set AngledLayers.
    const std::vector<double> Angles = {Pi / 3, Pi / 6, -Pi / 6, -Pi / 3, Pi / 4, -Pi / 4};
    for (Integer I = 0; I < 6; ++I) EXPECT_DOUBLE_EQ(Many.Records[I + 1].DirectionAngle, Angles[I]) << I;
    EXPECT_TRUE(Many.AngledLayers);
    EXPECT_FALSE(Many.RefreshPotentialVias);
    EXPECT_TRUE(BoxTexts().empty());

    TRoutingLayers Automatic = Stack({4, 0});  // a code the plan has not settled has no vector
    // The working codes are set by hand here, because AssignLayerDirections would have replaced
    // the automatic one.
    Automatic.Records[2].WorkingCode = rdAutomatic;
    Automatic.Records[1].WorkingCode = rdVertical;
    EXPECT_FALSE(ComputeDirectionVectors(Automatic));
}

TEST_F(RoutingLayersTest, AngledLayersOnTwoLayerBoardsAreRefused) {
    // One angled code is enough for the refusal, whichever of the two layers has it. Code 10 is
    // refused here too, although the plan itself gives it to a board with a single layer.
    for (const std::vector<Byte>& Codes : std::vector<std::vector<Byte>>{{11, 0}, {0, 12}, {5, 10}, {2, 4}}) {
        platform::ClearMessageTranscript();
        TRoutingLayers L = Stack(Codes);
        EXPECT_FALSE(AssignLayerDirections(L, true)) << ::testing::PrintToString(Codes);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{AngledBox}) << ::testing::PrintToString(Codes);
    }
    // a plane and an unused layer do not count: one angled routing layer is fine
    platform::ClearMessageTranscript();
    TRoutingLayers L = Stack({11, 3, 1});
    EXPECT_TRUE(AssignLayerDirections(L, true));
    EXPECT_TRUE(BoxTexts().empty());
}

// A code that is set decides the kind: 3 makes a plane, 4 makes a signal layer even out of a
// plane, and the unknown 13 makes the layer invalid and unused. With code 0 the kind decides
// instead, and an excluded layer keeps its whole kind word, the upper bits included.
TEST_F(RoutingLayersTest, KindsFollowTheCodes) {
    TRoutingLayers L = Stack({13, 3, 0, 0, 4});
    L.Records[3].KindWord = lkPlane;
    L.Records[4].KindWord = 0x100 | lkExcluded;
    L.Records[5].KindWord = lkPlane;
    ASSERT_TRUE(AssignLayerDirections(L, true));
    EXPECT_EQ(L.Records[1].KindWord, lkInvalid);
    EXPECT_EQ(L.Records[1].WorkingCode, rdNotUsed);
    EXPECT_EQ(L.Records[2].KindWord, lkPlane);
    EXPECT_EQ(L.Records[3].WorkingCode, rdPlane);
    EXPECT_EQ(L.Records[4].KindWord, 0x100 | lkExcluded);
    EXPECT_EQ(L.Records[4].WorkingCode, rdNotUsed);
    EXPECT_EQ(L.Records[5].KindWord, lkSignal);  // a direction makes a signal layer
    EXPECT_TRUE(L.MapRebuildNeeded);

    TRoutingLayers Nothing = Stack({1, 3});
    EXPECT_FALSE(AssignLayerDirections(Nothing, true));  // no routing layer
    // The callback asks for a stop, so a stack that could be planned fails as well.
    TRoutingLayers Stopped = Stack({0, 0});
    EXPECT_FALSE(AssignLayerDirections(Stopped, true, [] { return true; }));
}

// Mapped and routable are separate: an unused layer and one with lkNoRoutes still go into the map,
// since their copper can be in the way, but take no routes. Here layers 1, 2 and 4 are mapped and
// only layer 1 is routable.
TEST_F(RoutingLayersTest, MappedAndRoutableLayers) {
    TRoutingLayers L = Stack({4, 1, 3, 5});
    L.Records[3].KindWord = lkPlane;
    L.Records[4].KindWord = lkSignal | lkNoRoutes;
    ASSERT_TRUE(EnableRoutingLayers(L));
    EXPECT_EQ(L.MappedCount, 3);  // the plane stays out
    EXPECT_EQ(L.RoutableCount, 1);
    EXPECT_TRUE(L.Records[2].Mapped);
    EXPECT_FALSE(L.Records[2].Routable);  // not used
    EXPECT_FALSE(L.Records[3].Mapped);
    EXPECT_FALSE(L.Records[4].Routable);

    L.MapPlanes = true;
    ASSERT_TRUE(EnableRoutingLayers(L));
    EXPECT_TRUE(L.Records[3].Mapped);
    EXPECT_FALSE(L.Records[3].Routable);

    // Thirty layers are accepted and the thirty-first makes the call fail.
    std::vector<Byte> Thirty(30, rdHorizontal);
    TRoutingLayers Full = Stack(Thirty);
    EXPECT_TRUE(EnableRoutingLayers(Full));
    Thirty.push_back(rdVertical);
    TRoutingLayers TooMany = Stack(Thirty);
    EXPECT_FALSE(EnableRoutingLayers(TooMany));
}

// A class for width 0 exists from the start, so three widths make four classes. Index gives the
// last class that is not wider than the width asked for: 150 lies between 100 and 200 and gives 1,
// while negative widths give 0.
TEST_F(RoutingLayersTest, WidthClassIndexes) {
    TWidthClasses W;
    for (const Integer Width : {300, 100, 200}) W.FindOrAdd(Width);
    W.FindOrAdd(100);  // found, not added again
    W.Sort();
    ASSERT_EQ(W.Items().size(), 4u);
    struct Case {
        Integer Width, Index;
    };
    for (const Case& C : std::vector<Case>{
             {-5, 0}, {0, 0}, {1, 0}, {99, 0}, {100, 1}, {150, 1}, {200, 2}, {299, 2}, {300, 3}, {5000, 3}})
        EXPECT_EQ(W.Index(C.Width), C.Index) << C.Width;

    W.BuildDefaultClasses(10000);
    W.Sort();
    EXPECT_EQ(W.Items().size(), 13u);
    EXPECT_EQ(W.Items()[4].Width, 260000);
    // Eight steps above the class at index 4, which comes to 2420000.
    EXPECT_EQ(W.Items()[12].Width, 260000 + 8 * 270000);
}

TEST_F(RoutingLayersTest, MoreThanSixtyFourWidthsAreRefused) {
    TWidthClasses W;
    // The loop adds 62 widths, which makes 63 classes with the one for 0 and leaves room for a
    // single further width.
    for (Integer I = 1; I < 63; ++I) ASSERT_NE(W.FindOrAdd(I * 10), nullptr);
    ASSERT_NE(W.FindOrAdd(630), nullptr);  // the 64th class, with the one of width 0
    EXPECT_FALSE(W.Refused());
    EXPECT_EQ(W.FindOrAdd(640), nullptr);
    EXPECT_EQ(W.FindOrAdd(650), nullptr);
    EXPECT_NE(W.FindOrAdd(630), nullptr);  // a known width is still found
    EXPECT_TRUE(W.Refused());
    EXPECT_EQ(W.Items().size(), 64u);
    // Two widths were refused, but the box appears once.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ErrStr : Too many different connections widths 9561743"});
    W.Sort();
    // A width that got no class of its own is served by the widest one below it, here 630 at index
    // 63.
    EXPECT_EQ(W.Index(645), 63);
}

// Each segment takes its width and layer from the corner it starts at, and a segment without a
// layer counts as unrouted. Width 100 collects 50 + 5 = 55 routed, and width 200 collects 100
// unrouted.
TEST_F(RoutingLayersTest, ConnectionLengthsPerWidth) {
    TRouterRun Run;
    TRouterRunScope Scope{Run};
    TWidthClasses W;
    {
        TTrace T;
        T.SetCornerCount(4);
        const Integer Points[4][2] = {{0, 0}, {30, 40}, {30, 140}, {33, 144}};
        for (Integer I = 0; I < 4; ++I) {
            T.GetCorner(I)->X = Points[I][0];
            T.GetCorner(I)->Y = Points[I][1];
        }
        T.GetCorner(0)->Width = 100, T.GetCorner(0)->Layer = 1;  // routed, 50 long
        T.GetCorner(1)->Width = 200;  // unrouted, 100 long
        T.GetCorner(2)->Width = 100, T.GetCorner(2)->Layer = 2;  // routed, 5 long
        Integer Ordinary = 0;
        AccumulateConnectionWidths(T, W, Ordinary);
        EXPECT_EQ(Ordinary, 1);
    }
    W.Sort();
    ASSERT_EQ(W.Items().size(), 3u);
    EXPECT_DOUBLE_EQ(W.Items()[1].RoutedLength, 55);
    EXPECT_DOUBLE_EQ(W.Items()[1].UnroutedLength, 0);
    EXPECT_DOUBLE_EQ(W.Items()[2].UnroutedLength, 100);
    EXPECT_EQ(W.BusiestWidth(), 200);
    // Routed and unrouted lengths are added for the comparison: 55 + 45 = 100 equals the 100 of
    // width 200.
    W.FindOrAdd(100)->UnroutedLength = 45;  // a tie goes to the narrower width
    EXPECT_EQ(W.BusiestWidth(), 100);
    EXPECT_EQ(TWidthClasses{}.BusiestWidth(), 0);
}

class GridSetupTest : public RoutingLayersTest {
protected:
    // At 10,000 units to the mil this is a clearance of 10 mil, a pitch of 20 mil and a via of 50
    // mil. The settings state outlives a single object, so it is reset on both sides of a test.
    GridSetupTest() {
        ResetRouterSettingsState();
        Units.InchesPerUnit = 0.0000001;
        Units.UnitKind = 1;
        Units.DisplayFactor = 0.0001;
        Grids.DefaultClearance = 100000;
        Grids.RoutingPitch = 200000;
        Inputs.ViaTemplateSize = 500000;
        Inputs.MapSpacingFactor = 3;
    }
    ~GridSetupTest() override { ResetRouterSettingsState(); }
    ScratchSettingsFolder Folder;
    TRouterUnits Units;
    TRouterGrids Grids;
    TGridInputs Inputs;
    TWidthClasses Widths;
};

// An entry is usable only if it divides both the channel and the via grid: 2500 divides 10000 and
// 5000, 3000 does not, and 0 cannot. Without entries the greatest common divisor is taken, 2000
// for 4000 and 10000. A via grid that was never set becomes 10000.
TEST_F(GridSetupTest, MinimumGridDividesChannelAndViaGrid) {
    TGridSettings S;
    S.HasSection = true;
    S.MinimumGrids = {"0.25mil", "0.3mil", "0mil"};
    Grids.ViaGrid = 5000;
    ASSERT_TRUE(SetupGrids(Units, S, Inputs, Widths, Grids));
    EXPECT_EQ(Grids.RoutingChannel, 10000);
    EXPECT_EQ(Grids.MinimumGrid, 2500);

    TRouterGrids NoEntry;
    NoEntry.ViaGrid = 4000;
    ASSERT_TRUE(SetupGrids(Units, TGridSettings{}, Inputs, Widths, NoEntry));
    EXPECT_EQ(NoEntry.MinimumGrid, 2000);
    TRouterGrids NoViaGrid;
    ASSERT_TRUE(SetupGrids(Units, TGridSettings{}, Inputs, Widths, NoViaGrid));
    EXPECT_EQ(NoViaGrid.MinimumGrid, 10000);
    EXPECT_EQ(NoViaGrid.ViaGrid, 10000);
}

TEST_F(GridSetupTest, RoutingGridAndViaPitch) {
    TGridSettings S;
    S.HasSection = true;
    S.Grids = {"30mil", "25mil", "10mil", "nonsense"};
    // Width 100000 has far more length than 300000, so its half, 50000, goes into the via pitch
    // below.
    Widths.FindOrAdd(100000)->UnroutedLength = 1000;
    Widths.FindOrAdd(300000)->RoutedLength = 10;
    Grids.ViaGrid = 30000;
    Inputs.ChannelsBetweenVias = 2;
    ASSERT_TRUE(SetupGrids(Units, S, Inputs, Widths, Grids));
    EXPECT_EQ(Grids.RoutingGrid, 250000);  // the smallest not below the pitch
    // Half the via plus the clearance: 250000 + 100000.
    EXPECT_EQ(Grids.ViaKeepOut, 350000);
    EXPECT_EQ(Grids.MinimumGrid, 10000);
    // 2 x (350000 + 50000) + 200000, up to the via grid
    EXPECT_EQ(Grids.PreferredViaGrid, 1020000);
    EXPECT_EQ(Grids.MapSpacing, 4080000);

    S.Grids = {"10mil", "15mil"};  // none reaches the pitch: the largest
    ASSERT_TRUE(SetupGrids(Units, S, Inputs, Widths, Grids));
    EXPECT_EQ(Grids.RoutingGrid, 150000);

    Inputs.ViaTemplateSize = -1;  // no via template for the outer layers
    EXPECT_FALSE(SetupGrids(Units, S, Inputs, Widths, Grids));
    Inputs.ViaTemplateSize = 0;
    // With a via of size 0 and no clearance the sum is 0 / 2 + 0, and a grid cannot be built on
    // it.
    Grids.DefaultClearance = 0;  // no keep-out
    EXPECT_FALSE(SetupGrids(Units, S, Inputs, Widths, Grids));
}

// Repeated keys are all kept, in file order, and the same key in another section is ignored. The
// entries stay text here; SetupGrids converts them with the run's units.
TEST_F(GridSetupTest, EntriesOfTheSettingsFile) {
    Folder.Write("zeltis.ini",
                 "[PARAMETERS]\nGRID=25mil\nMINGRID=0.5mil\nTRACKWIDTH=12mil\nTRACKWIDTH=8mil\nGRID=10mil\n"
                 "[OTHER]\nGRID=1mil\n");
    const TGridSettings S = ReadGridSettings();
    EXPECT_TRUE(S.HasSection);
    EXPECT_EQ(S.Grids, (std::vector<std::string>{"25mil", "10mil"}));
    EXPECT_EQ(S.MinimumGrids, std::vector<std::string>{"0.5mil"});

    // The widths 120000 and 80000 come out sorted behind the built-in class of 0, and the Fixed
    // mark tells the file's widths from that one.
    ReadTrackWidths(Units, Widths);
    Widths.Sort();
    ASSERT_EQ(Widths.Items().size(), 3u);
    EXPECT_EQ(Widths.Items()[0].Width, 0);
    EXPECT_FALSE(Widths.Items()[0].Fixed);
    EXPECT_EQ(Widths.Items()[1].Width, 80000);
    EXPECT_TRUE(Widths.Items()[2].Fixed);
}

}  // namespace
}  // namespace trazelle::test
