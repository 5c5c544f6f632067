// The aperture table, the density map's grid, the board tables, rotation recalculation and
// via-pad conversion.
#include "ToolFixture.h"
#include "formats/FootprintLibrary.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Viaobj.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/BoardOptions.h"
#include "tools/board/ApertureTable.h"
#include "tools/board/BoardTables.h"
#include "tools/board/DensityMap.h"

namespace trazelle::test {
namespace {

// Places a few objects on a test board, runs one output tool and compares its text, its counts or
// the changed primitives. The aperture tests follow a fixed order: Collect gathers apertures from
// the board, SortAndNumber orders them and gives them their codes, and Text renders the table. The
// remaining tests call their tool on the board and then walk its primitives or cells.
class BoardOutputsTest : public ToolBoard {};

TEST_F(BoardOutputsTest, AperturesOfRotatedPadsFillsAndDuplicateTracks) {
    TPad* P = Pad(nullptr, 0, 0, "1", eTopLayer, 60);
    P->Rotation = 45;
    // The fill is 100 by 37 mil and is expected as a square aperture of its smaller side, 37 mil.
    TFill* F = Fill(nullptr, 0, 1000 * Mil, 100 * Mil, 1037 * Mil);
    (void)F;
    Track(nullptr, 0, 2000 * Mil, 500 * Mil, 2000 * Mil, 12);
    Track(nullptr, 0, 2100 * Mil, 500 * Mil, 2100 * Mil, 12);
    TApertureTable Table;
    Table.Collect(*Board);
    // Without Gerber options: no unit cut; the square pad at 45 degrees is round (its pad
    // shape 1 here) sized to the smaller side.
    Table.SortAndNumber(true);
    const std::string Text = Table.Text();
    EXPECT_NE(Text.find("ROUNDED            60.000      60.000       0.000 LINE"), std::string::npos) << Text;
    EXPECT_NE(Text.find("RECTANGULAR        37.000      37.000       0.000 LINE"), std::string::npos) << Text;
    // Two tracks of one width give one aperture.
    std::size_t Twelve = 0;
    // The search resumes one character after each hit. A second aperture for the repeated width
    // would bring the count to four.
    for (std::size_t At = Text.find("12.000"); At != std::string::npos; At = Text.find("12.000", At + 1)) ++Twelve;
    EXPECT_EQ(Twelve, 2u) << Text;  // X and Y of one line
    // Numbering starts at D10, the first code Gerber leaves free for apertures.
    EXPECT_EQ(Text.substr(0, 6), "D10   ");
    const std::string File = Folder + "\\Board.apr";
    EXPECT_TRUE(CreateApertureFile(*Board, File));
    // The missing folder is not created; the failure comes back as the return value.
    EXPECT_FALSE(CreateApertureFile(*Board, Folder + "\\missing\\Board.apr"));
}

TEST_F(BoardOutputsTest, RectangularPadsAtAnAngleAndFlashesWithoutPadsFlashOnly) {
    TPad* P = Pad(nullptr, 0, 0, "1", eTopLayer, 60);
    // The shape is held per layer of the pad stack, so each entry is set. The expected line
    // aperture is 15 mil, a quarter of the pad's 60.
    for (auto& S : P->StackShape) S = PadShape::Rectangular;
    P->Rotation = 45;
    TPad* Q = Pad(nullptr, 500 * Mil, 0, "2", eTopLayer, 40);
    (void)Q;
    TApertureTable Table;
    Table.Collect(*Board);
    Table.SortAndNumber(false);
    const std::string Text = Table.Text();
    EXPECT_NE(Text.find("ROUNDED            15.000      15.000       0.000 LINE"), std::string::npos) << Text;
    EXPECT_NE(Text.find("40.000       0.000 MULTI"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("FLASH"), std::string::npos);
}

TEST_F(BoardOutputsTest, NewAperturesAreShownAndTheDrillLegendGetsItsStroke) {
    // Records what is written to pane 1 and drops the other panes.
    struct TPane1 : TStatusBarServices {
        std::vector<std::string> Texts;
        void SetStatusPaneText(Integer Pane, std::string_view Text) override {
            if (Pane == 1) Texts.emplace_back(Text);
        }
    } Status;
    const std::unique_ptr<TOptionsList> Options = CreateBoardOptionsList();
    Board->Options = Options.get();
    GetOutputOptions(*Board)->DrillDrawSymbolSize = 200 * Mil;  // a legend stroke of a tenth: 20 mil
    GetGerberOptions(*Board)->GerberDecs = 5;
    InstallStatusBarServices(&Status);
    Track(nullptr, 0, 0, 500 * Mil, 0, 12);
    Track(nullptr, 0, 100 * Mil, 500 * Mil, 100 * Mil, 12);
    TApertureTable Table;
    Table.Collect(*Board);
    // Status is a local, so it is uninstalled before it goes out of scope. Collect alone has run
    // by now, so the recorded texts come from it.
    ResetStatusBarServices();
    // The option list belongs to this test and dies before the fixture's board, which would
    // otherwise keep a dangling pointer.
    Board->Options = nullptr;
    Table.SortAndNumber(true);
    const std::string Text = Table.Text();
    EXPECT_NE(Text.find("ROUNDED            20.000      20.000       0.000 LINE"), std::string::npos) << Text;
    // One text per new aperture, none for the repeated track width.
    ASSERT_EQ(Status.Texts.size(), 2u);
    // The texts come in the order of collection: the 12 mil track width first, then the 20 mil
    // legend stroke.
    EXPECT_EQ(Status.Texts[0].substr(0, 20), "Rounded 12.00x12.00 ");
    EXPECT_EQ(Status.Texts[1].rfind("Rounded 20.00x20.00", 0), 0u);
    // With 0 as the second argument the sizes have no decimals, while the run above, with
    // GerberDecs at 5, shows two.
    EXPECT_EQ(NewApertureStatusText(TAperture{.Shape = apRectangular, .XSize = 36 * Mil, .YSize = 36 * Mil}, 0)
                  .rfind("Rectangle 36x36 ", 0),
              0u);
}

TEST_F(BoardOutputsTest, DensityCellsAreAtLeastFiftyMilAndAThroughViaSaturates) {
    // The fill gives the board its extent: 10000 mil at 50 mil a cell makes about 200 cells a
    // side.
    Fill(nullptr, 0, 0, 10000 * Mil, 10000 * Mil, eKeepOutLayer);
    Via(nullptr, 5000 * Mil, 5000 * Mil, 50);
    TDensityGrid Grid;
    ASSERT_TRUE(BuildDensityGrid(*Board, Grid));
    EXPECT_EQ(Grid.CellSize, 500000);
    // The via at 5000 mil falls into cell 5000 / 50 = 100 in both directions and reaches the raw
    // maximum of 15.
    EXPECT_EQ(Grid.At(100, 100), 15);
    FinishDensityGrid(Grid);
    // Finishing brings the raw values down to 0 to 8, the range whose two ends are checked as
    // colours below.
    for (Byte C : Grid.Cells) EXPECT_LE(C, 8);
    EXPECT_EQ(DensityColor(0), 0x00FF00u);
    EXPECT_EQ(DensityColor(8), 0x0000FFu);
}

TEST_F(BoardOutputsTest, ADrillPairTableBelowOneRowStillHasOneRowPerColumn) {
    PlaceDrillPairTable(*Board, 0, 450 * Mil, false);
    std::vector<TVia*> Vias;
    Board->ForEachVia([&](TPrimitive* P) { Vias.push_back(static_cast<TVia*>(P)); });
    ASSERT_FALSE(Vias.empty());
    for (TVia* V : Vias) EXPECT_LE(V->Y, 450 * Mil);
    const std::size_t Before = Vias.size();
    PlaceDrillPairTable(*Board, 0, 50 * Mil, false);  // below 100 mil: one row, many columns
    Vias.clear();
    Board->ForEachVia([&](TPrimitive* P) { Vias.push_back(static_cast<TVia*>(P)); });
    // The first table is still on the board. Twice the count means the second one placed just as
    // many vias, however they are split into rows and columns.
    EXPECT_EQ(Vias.size(), 2 * Before);
}

TEST_F(BoardOutputsTest, ViasBecomePadsAndBack) {
    TNet* N = AddNet();
    TVia* V = Via(N, 100 * Mil, 100 * Mil, 50);
    V->SetSelected(true);
    // Not selected, so it must stay a via through both conversions.
    Via(nullptr, 900 * Mil, 100 * Mil, 50);
    ConvertSelectedViasToPads(*Board);
    std::vector<TPad*> Pads;
    Board->ForEachPad([&](TPrimitive* P) { Pads.push_back(static_cast<TPad*>(P)); });
    ASSERT_EQ(Pads.size(), 1u);
    EXPECT_EQ(Pads[0]->Net, N);
    EXPECT_TRUE(Pads[0]->GetSelected());
    EXPECT_EQ(Pads[0]->GetName(), "0");
    // Works on the pad made above because that pad took over the via's selection.
    ConvertSelectedPadsToVias(*Board);
    Integer Vias = 0;
    Board->ForEachVia([&](TPrimitive* P) {
        ++Vias;
        if (P->GetSelected()) EXPECT_EQ(static_cast<TVia*>(P)->Diameter, 50 * Mil);
    });
    // One via converted there and back, and one never touched.
    EXPECT_EQ(Vias, 2);
}

TEST_F(BoardOutputsTest, RotationsAreRecalculatedFromTheLibrary) {
    // The open library holds R0805 unrotated: pad 2 80 mil right of pad 1.
    TBoard LibraryBoard;
    TPCBComponentLibrary Library(&LibraryBoard, Folder + "\\Parts.PcbLib");
    TLibComponent* Footprint = Library.NewFootprint();
    Footprint->SetName("R0805");
    for (const auto& [Name, X] : {std::pair{"1", Coord(0)}, std::pair{"2", 80 * Mil}}) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Layer = eTopLayer, P->HoleSize = 0;
        Footprint->AddPrimitive(P);
    }
    RegisterOpenLibrary(&Library);
    // Unregisters the library even when a fatal check leaves the test early. Declared after
    // Library, it is destroyed first, so the library is still alive at that point.
    struct TClose {
        TPCBComponentLibrary* L;
        ~TClose() { UnregisterOpenLibrary(L); }
    } Close{&Library};
    TComp* R = Component("R1", "R0805", 0, 0);
    R->RotateAroundXY(0, 0, 90);
    // The pads stay turned by 90 degrees while the stored value says 0, so the right answer can
    // come only from comparing pad positions with the library footprint.
    R->Rotation = 0;  // a stale stored value
    R->SetSelected(true);
    TComp* Missing = Component("R2", "R0805", 1000 * Mil, 0);
    // The component keeps its pads but names a footprint the open library does not hold.
    Missing->Pattern.SetText("NOSUCH");
    Missing->SetSelected(true);
    // Only R1 counts. It is deselected once done, while the component without a footprint stays
    // selected, so the remaining selection shows what was not recalculated.
    EXPECT_EQ(RecalculateSelectedRotations(*Board, false), 1);
    EXPECT_NEAR(R->Rotation, 90, 1e-6);
    EXPECT_FALSE(R->GetSelected());
    EXPECT_TRUE(Missing->GetSelected());
}

}  // namespace
}  // namespace trazelle::test
