// The exported board records: origin and unit, sheet, grids, layer colours, plane nets, drill
// pairs and the outline entries, with a board handle only and without a current board view.
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/PreferenceUnit.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace trazelle;

namespace {

// Fixture that gives each test a board and its handle. The board is a member, so it is constructed
// before SetUp runs and destroyed after TearDown; the event router and handle table exist for a
// shorter time than the board does.
class BoardRecords : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        api::InstallHandleTable();
        // Taken last, because the handle comes from the table installed one line earlier.
        B = api::HandleOf(&Board);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the handle table goes first, then the event router.
        api::FreeHandleTable();
        FreeEventRouter();
    }
    TBoard Board;
    PcbApiHandle B = 0;
};

TEST_F(BoardRecords, BoardFieldsWithoutACurrentView) {
    // The outputs start at odd non-zero values such as 7, 9 and 3, so a 0 seen after the call
    // proves that the entry wrote it.
    std::uint64_t Window = 7;
    PcbApiShortString Name{};
    std::uint8_t Library = 9, Unit = 0, Layer = 5;
    std::int32_t OX = 0, OY = 0, CX = 3, CY = 3;
    PcbApiHandle Outline = 0;
    Board.OriginX = 1234;
    // Mode 1 copies from the board into the variables. The entry answers 0 when it succeeds and 1
    // when it refuses.
    ASSERT_EQ(0, PcbApi_QueryBoard(1, B, &Window, &Name, &Library, &OX, &OY, &CX, &CY, &Unit, &Layer, &Outline));
    EXPECT_EQ(0u, Window);
    EXPECT_EQ(0, Library);
    EXPECT_EQ(1234, OX);
    EXPECT_EQ(0, CX);  // no board view: cursor and layer read 0
    EXPECT_EQ(0, Layer);
    EXPECT_EQ(1, Unit);
    // Mode 0 goes the other way: the origin becomes 50 and the display unit 0. The other variables
    // still hold what the read returned.
    OX = 50, Unit = 0;
    EXPECT_EQ(0, PcbApi_QueryBoard(0, B, &Window, &Name, &Library, &OX, &OY, &CX, &CY, &Unit, &Layer, &Outline));
    EXPECT_EQ(50, Board.OriginX);
    EXPECT_EQ(0, Board.DisplayUnit);
    // Units 0 and 1 have both been accepted by now, so 5 shows that the value is checked on
    // writing.
    Unit = 5;
    EXPECT_EQ(1, PcbApi_QueryBoard(0, B, &Window, &Name, &Library, &OX, &OY, &CX, &CY, &Unit, &Layer, &Outline));
}

TEST_F(BoardRecords, ComponentGridWritesAllThreeSizes) {
    std::uint8_t Dot = 0, F1 = 0, F2 = 0, F3 = 0, Enabled = 0;
    double Big = 0, Visible = 0, Snap = 0, Track = 0, Via = 0, Component = 0;
    std::int32_t Range = 0;
    // Reading first loads the variables with the board's present grids, so the write below changes
    // just the component size.
    ASSERT_EQ(0, PcbApi_QueryBoardGrids(1, B, &Dot, &F1, &F2, &F3, &Big, &Visible, &Snap, &Range, &Enabled, &Track,
                                        &Via, &Component));
    // This entry takes a single component size and spreads it: 250000 must land in the base, X and
    // Y fields alike.
    Component = 250000;
    EXPECT_EQ(0, PcbApi_QueryBoardGrids(0, B, &Dot, &F1, &F2, &F3, &Big, &Visible, &Snap, &Range, &Enabled, &Track,
                                        &Via, &Component));
    EXPECT_EQ(250000, Board.ComponentGridSize);
    EXPECT_EQ(250000, Board.ComponentGridSizeX);
    EXPECT_EQ(250000, Board.ComponentGridSizeY);
    // The preceding write succeeded with the same arguments, so the NaN snap size alone causes
    // this refusal.
    Snap = std::nan("");
    EXPECT_EQ(1, PcbApi_QueryBoardGrids(0, B, &Dot, &F1, &F2, &F3, &Big, &Visible, &Snap, &Range, &Enabled, &Track,
                                        &Via, &Component));

    // The Ex entry takes X and Y separately, and mode 2 writes as well. The X value also lands in
    // the plain size field: 10000 in SnapGridSize, while 20000 goes to SnapGridSizeY.
    double SnapX = 10000, SnapY = 20000, CompX = 30000, CompY = 40000;
    EXPECT_EQ(0, PcbApi_QueryBoardGridsEx(2, B, &Dot, &F1, &F2, &F3, &Big, &Visible, &SnapX, &SnapY, &Range, &Enabled,
                                          &Track, &Via, &CompX, &CompY));
    EXPECT_EQ(10000, Board.SnapGridSize);
    EXPECT_EQ(20000, Board.SnapGridSizeY);
    EXPECT_EQ(30000, Board.ComponentGridSize);
    EXPECT_EQ(40000, Board.ComponentGridSizeY);
}

TEST_F(BoardRecords, SheetPlanesPairsAndLayers) {
    std::int32_t X = 0, Y = 0, W = 0, H = 0;
    std::uint8_t Show = 1, Lock = 0;
    ASSERT_EQ(0, PcbApi_QuerySheet(1, B, &X, &Y, &W, &H, &Show, &Lock));
    EXPECT_EQ(Board.Sheet->SheetWidth, W);
    // The other sheet values come straight from the read, so the negative width is what gets
    // refused.
    W = -1;
    EXPECT_EQ(1, PcbApi_QuerySheet(0, B, &X, &Y, &W, &H, &Show, &Lock));

    std::int32_t Count = 0;
    EXPECT_EQ(0, PcbApi_QueryBoardLayerPairsCount(B, &Count));
    ASSERT_EQ(1, Count);
    std::uint8_t Low = 0, High = 0, Guide = 1, Drawing = 1;
    // Low and High go in as 0, yet the read below returns the top and bottom layers: writing sets
    // the guide flag and leaves the pair's layers alone. Since the result is 1 either way, the
    // test looks at the board itself.
    EXPECT_EQ(1, PcbApi_QueryBoardLayerPairAt(0, B, 0, &Low, &High, &Guide, &Drawing));  // 1 although written
    EXPECT_TRUE(Board.DrillPairs->Get(0)->DrillGuide);
    EXPECT_EQ(1, PcbApi_QueryBoardLayerPairAt(1, B, 0, &Low, &High, &Guide, &Drawing));
    EXPECT_EQ(eTopLayer, Low);
    EXPECT_EQ(eBottomLayer, High);
    // With one pair on the board, index 0 is the last one there is, so 1 is already past the end.
    for (std::int32_t Index : {1, -1, 1000})
        EXPECT_EQ(1, PcbApi_QueryBoardLayerPairAt(0, B, Index, &Low, &High, &Guide, &Drawing));

    std::uint8_t Visible = 7, Used = 7;
    std::uint32_t Color = 0;
    EXPECT_EQ(0, PcbApi_QueryBoardLayerInfo(1, B, eTopLayer, &Visible, &Used, &Color));
    EXPECT_EQ(7, Visible);  // no board view: unchanged
    // The colour is compared with the system layer colour, so it can be read without a view,
    // unlike the visible flag.
    EXPECT_EQ(GetSystemLayerColor(eTopLayer), Color);
    EXPECT_EQ(1, PcbApi_QueryBoardLayerInfo(1, B, 0, &Visible, &Used, &Color));
    EXPECT_EQ(1, PcbApi_QueryBoardLayerInfo(1, B, 200, &Visible, &Used, &Color));

    std::int32_t X1 = 0;
    // One variable can stand in for four outputs here because no value is looked at afterwards.
    EXPECT_EQ(1, PcbApi_QueryBoardWindowRectangle(B, &X1, &X1, &X1, &X1));  // no board view
    // Null variables are accepted here and the answer is 0, in contrast to the entries that answer
    // 1 for a missing variable.
    EXPECT_EQ(0, PcbApi_QueryBoardAdvancedRouterOptions(0, B, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr));
}

TEST_F(BoardRecords, DielectricsWriteInEveryModeButOne) {
    PcbApiShortString Top{}, Bottom{};
    std::uint8_t TopType = 0, BottomType = 0;
    double TopConst = 0, BottomConst = 0;
    std::int32_t TopHeight = 0, BottomHeight = 0;
    // Captures by reference, so a change to a variable between calls is what the next call passes.
    const auto Query = [&](std::uint8_t Mode) {
        return PcbApi_QueryBoardExternalDielectrics(Mode, B, &Top, &TopType, &TopConst, &TopHeight, &Bottom,
                                                    &BottomType, &BottomConst, &BottomHeight);
    };
    // Fills the variables from the board first, so the later writes pass valid values for whatever
    // the test does not set.
    ASSERT_EQ(0, Query(1));
    api::ToShortString(&Top, "Polyimide");
    TopConst = 3.5;
    EXPECT_EQ(0, Query(7));  // 7 writes here
    EXPECT_EQ("Polyimide", Board.LayerStack->TopDielectric.Material);
    EXPECT_EQ(3.5, Board.LayerStack->TopDielectric.DielectricConstant);
    // Nothing else changed since the accepted write, so the type value 9 is what mode 0 refuses.
    TopType = 9;
    EXPECT_EQ(1, Query(0));
}

TEST_F(BoardRecords, ANewOutlineReplacesAndFreesTheOldOne) {
    ASSERT_EQ(0, PcbApi_CreateBoardOutline(B));
    // Remembers the first outline by handle, not by pointer, so that it can be looked up after the
    // object has been freed.
    const PcbApiHandle First = api::HandleOfPrimitive(Board.BoardOutline.get());
    ASSERT_NE(0u, First);
    EXPECT_EQ(0, PcbApi_CreateBoardOutline(B));
    EXPECT_EQ(nullptr, api::PrimitiveOf(First));  // the old outline's handle is stale
    EXPECT_EQ(&Board, Board.BoardOutline->Board);
    EXPECT_EQ(0, PcbApi_UpdateBoardOutline(B));
    EXPECT_EQ(1, PcbApi_CreateBoardOutline(0));
    // A stale outline handle is no board handle, so it is refused just as 0 is.
    EXPECT_EQ(1, PcbApi_UpdateBoardOutline(First));
}

TEST_F(BoardRecords, EveryEntryRefusesAnythingButABoard) {
    TTrack Track;
    // The board dies when the lambda returns, leaving a handle whose object no longer exists.
    const PcbApiHandle Stale = [] {
        TBoard Gone;
        return api::HandleOf(&Gone);
    }();
    std::uint64_t Window = 0;
    PcbApiShortString S{};
    std::uint8_t B8 = 0;
    std::int32_t I = 0;
    double D = 0;
    PcbApiHandle H = 0;
    std::uint32_t U = 0;
    // Four kinds of wrong handle: zero, one whose board is gone, a live one that names a track,
    // and one with all bits set.
    for (PcbApiHandle X : {PcbApiHandle{0}, Stale, api::HandleOfPrimitive(&Track), ~PcbApiHandle{0}}) {
        // Covers reading, writing and other mode values, since the handle has to be refused
        // whatever the mode.
        for (std::uint8_t Mode : {0, 1, 2, 7}) {
            EXPECT_EQ(1, PcbApi_QueryBoard(Mode, X, &Window, &S, &B8, &I, &I, &I, &I, &B8, &B8, &H));
            EXPECT_EQ(1, PcbApi_QuerySheet(Mode, X, &I, &I, &I, &I, &B8, &B8));
            EXPECT_EQ(1, PcbApi_QueryBoardGrids(Mode, X, &B8, &B8, &B8, &B8, &D, &D, &D, &I, &B8, &D, &D, &D));
            EXPECT_EQ(1,
                      PcbApi_QueryBoardGridsEx(Mode, X, &B8, &B8, &B8, &B8, &D, &D, &D, &D, &I, &B8, &D, &D, &D, &D));
            EXPECT_EQ(1, PcbApi_QueryBoardLayerInfo(Mode, X, 1, &B8, &B8, &U));
            EXPECT_EQ(1, PcbApi_QueryBoardInternalPlaneNets(Mode, X, &S, &S, &S, &S));
            EXPECT_EQ(1, PcbApi_QueryBoardLayerPairAt(Mode, X, 0, &B8, &B8, &B8, &B8));
        }
        EXPECT_EQ(1, PcbApi_QueryBoardLayerPairsCount(X, &I));
        EXPECT_EQ(1, PcbApi_QueryBoardWindowRectangle(X, &I, &I, &I, &I));
    }
    // Missing variables too.
    EXPECT_EQ(1, PcbApi_QueryBoard(1, B, nullptr, &S, &B8, &I, &I, &I, &I, &B8, &B8, &H));
    // The null stands in the snap X position; the board handle is valid, so the missing variable
    // alone causes the refusal.
    EXPECT_EQ(1, PcbApi_QueryBoardGridsEx(0, B, &B8, &B8, &B8, &B8, &D, &D, nullptr, &D, &I, &B8, &D, &D, &D, &D));
    EXPECT_EQ(1, PcbApi_QueryBoardLayerPairsCount(B, nullptr));
}

}  // namespace

// ---- Option records ------------------------------------------------------------------------------

namespace {

// Adds a second board that has option records. The inherited Board is constructed before the
// preference unit is installed and has none, which the first test below uses as its
// counterexample.
class OptionRecords : public BoardRecords {
protected:
    void SetUp() override {
        // Must come before the board is made, so that the board gets its option records.
        InstallPreferenceUnit();
        Owned = std::make_unique<TBoard>();
        BoardRecords::SetUp();
        // Has to follow the base SetUp, which installs the handle table and points B at the
        // inherited board. From here on B names the owned board.
        B = api::HandleOf(Owned.get());
    }
    void TearDown() override {
        // The owned board goes first, while the handle table, event router and preference unit it
        // was used with still exist.
        Owned.reset();
        BoardRecords::TearDown();
        FreePreferenceUnit();
    }
    std::unique_ptr<TBoard> Owned;  // made with its option records
};

TEST_F(OptionRecords, RecordsReadAndWriteTheBoardsOptions) {
    // Stops the test early if the fixture's board came without option records, as the checks below
    // dereference them.
    ASSERT_NE(nullptr, GetGerberOptions(*Owned));
    std::uint8_t Active = 1;
    PcbApiShortString File{};
    api::ToShortString(&File, "Board.ECO");
    EXPECT_EQ(0, PcbApi_QueryBoardEngineeringChangeOrderOptions(2, B, &Active, &File));
    EXPECT_TRUE(GetEngineeringChangeOrderOptions(*Owned)->ECOIsActive);
    EXPECT_EQ("Board.ECO", GetEngineeringChangeOrderOptions(*Owned)->ECOFileName);

    std::int32_t Large = 11, Small = 22;
    EXPECT_EQ(0, PcbApi_QueryBoardAdvancedPlacerOptionsExt(0, B, &Large, &Small));
    EXPECT_EQ(22, GetAdvancedPlacerOptions(*Owned)->PlaceSmallClear);

    std::uint8_t Plot = 1;
    // The layer number picks one element of the array, and the same number indexes the record.
    EXPECT_EQ(0, PcbApi_QueryBoardOutputOptionsPlotLayers(0, B, eBottomLayer, &Plot));
    EXPECT_TRUE(GetOutputOptions(*Owned)->PlotLayers[eBottomLayer]);
    for (std::uint8_t Layer : {0, 83, 255}) EXPECT_EQ(1, PcbApi_QueryBoardOutputOptionsFlipLayers(1, B, Layer, &Plot));

    std::int32_t Speed = 5, Thickness = 6;
    // Pens count from 1: 8 is accepted and stored at PenThickness[8] without a shift, while 0 and
    // 9 are refused.
    EXPECT_EQ(0, PcbApi_QueryBoardPrinterOptionsPlotterPen(0, B, 8, &Speed, &Thickness));
    EXPECT_EQ(6, GetPrinterOptions(*Owned)->PenThickness[8]);
    for (std::int32_t Pen : {0, 9, -1})
        EXPECT_EQ(1, PcbApi_QueryBoardPrinterOptionsPlotterPen(1, B, Pen, &Speed, &Speed));

    std::uint8_t Flags[3] = {1, 0, 1};
    EXPECT_EQ(0, PcbApi_QueryBoardDesignRuleCheckerOptions(0, B, &Flags[0], &Flags[1], &Flags[2]));
    EXPECT_TRUE(GetDesignRuleCheckerOptions(*Owned)->DoSubNetDetails);

    // The interactive-routing record is the module's one record: any board handle reaches it.
    std::uint8_t Mode = 3, DrawLayer = eTopLayer;
    std::int32_t V[23] = {};
    // Marks the last of the 23 values. Finding 99 in Coords[22] shows that the long argument list
    // reaches its end in order.
    V[22] = 99;
    EXPECT_EQ(0, PcbApi_QueryBoardInteractiveRoutingOptions(0, B, &Mode, &DrawLayer, &V[0], &V[1], &V[2], &V[3], &V[4],
                                                            &V[5], &V[6], &V[7], &V[8], &V[9], &V[10], &V[11], &V[12],
                                                            &V[13], &V[14], &V[15], &V[16], &V[17], &V[18], &V[19],
                                                            &V[20], &V[21], &V[22]));
    EXPECT_EQ(99, GlobalInteractiveRoutingOptions->Coords[22]);
    EXPECT_EQ(1, PcbApi_QueryBoardInteractiveRoutingOptions(1, 0, &Mode, &DrawLayer, &V[0], &V[1], &V[2], &V[3], &V[4],
                                                            &V[5], &V[6], &V[7], &V[8], &V[9], &V[10], &V[11], &V[12],
                                                            &V[13], &V[14], &V[15], &V[16], &V[17], &V[18], &V[19],
                                                            &V[20], &V[21], nullptr));

    // A board without option records answers 1.
    std::uint8_t Kept = 1;
    EXPECT_EQ(1, PcbApi_QueryBoardEngineeringChangeOrderOptions(1, api::HandleOf(&Board), &Kept, &File));
}

TEST_F(OptionRecords, PrinterRecordRefusesRealsThatAreNoNumber) {
    PcbApiShortString Device{}, Driver{}, Output{};
    std::uint8_t B8[13] = {};
    std::uint8_t PlotMode[21] = {};
    std::int32_t Border = 0, XOff = 0, YOff = 0;
    double Scale = 2, XC = 1, YC = 1, PScale = 1, PXC = 1, PYC = 1;
    const auto Query = [&](std::uint8_t Mode) {
        return PcbApi_QueryBoardPrinterOptions(Mode, B, &Device, &Driver, &Output, &B8[0], &B8[1], &B8[2], &B8[3],
                                               &B8[4], &B8[5], &Border, &Scale, &XC, &YC, PlotMode, &B8[6], &B8[7],
                                               &PScale, &PXC, &PYC, &XOff, &YOff, &B8[8], &B8[9], &B8[10], &B8[11],
                                               &B8[12]);
    };
    // The caller's array counts from 0 and the record from 1, so element 20 here arrives as
    // PlotMode[21].
    PlotMode[20] = 7;
    EXPECT_EQ(0, Query(0));
    EXPECT_EQ(2, GetPrinterOptions(*Owned)->Scale);
    EXPECT_EQ(7, GetPrinterOptions(*Owned)->PlotMode[21]);
    // The refused write must leave the record untouched: Scale still reads 2 from the write
    // before.
    Scale = std::nan("");
    EXPECT_EQ(1, Query(0));
    EXPECT_EQ(2, GetPrinterOptions(*Owned)->Scale);
}

TEST_F(OptionRecords, TheExternalRoutersRecordIsKeptAsGiven) {
    std::uint8_t B8[33] = {};
    double D[9] = {};
    std::int32_t I[6] = {};
    // The handle is a parameter, hiding the fixture's Board, so that the last check can pass 0
    // through the same long argument list.
    const auto Query = [&](std::uint8_t Mode, PcbApiHandle Board) {
        return PcbApi_QueryBoardSpecctraRouterOptions(
            Mode, Board, &B8[0], &B8[1], &B8[2], &D[0], &D[1], &B8[3], &B8[4], &B8[5], &B8[6], &B8[7], &I[0], &I[1],
            &I[2], &I[3], &B8[8], &B8[9], &B8[10], &B8[11], &B8[12], &B8[13], &B8[14], &D[2], &D[3], &D[4], &D[5],
            &D[6], &D[7], &D[8], &B8[15], &B8[16], &B8[17], &B8[18], &B8[19], &B8[20], &B8[21], &B8[22], &B8[23],
            &B8[24], &I[4], &B8[25], &B8[26], &B8[27], &B8[28], &B8[29], &B8[30], &B8[31], &I[5], &B8[32]);
    };
    for (int K = 0; K < 33; ++K) B8[K] = K % 2;
    for (int K = 0; K < 9; ++K) D[K] = K + 0.5;
    for (int K = 0; K < 6; ++K) I[K] = 100 + K;
    ASSERT_EQ(0, Query(0, B));
    const TSpecctraRouterOptions& R = *GetSpecctraRouterOptions(*Owned);
    EXPECT_EQ(101, R.Coords[1]);
    // The third group of reals starts at D[2], so its element 4 is D[6], which is 6.5.
    EXPECT_EQ(6.5, R.Reals3[4]);
    EXPECT_TRUE(R.Flag7 == (B8[32] != 0));
    // Cleared so that the 105 below can come only from the record, not from the values left over
    // from the write.
    std::fill(std::begin(I), std::end(I), 0);
    ASSERT_EQ(0, Query(1, B));
    EXPECT_EQ(105, I[5]);
    // The first real is refused as NaN, and the record keeps the 0.5 stored earlier.
    D[0] = std::nan("");
    EXPECT_EQ(1, Query(0, B));
    EXPECT_EQ(0.5, R.Reals[0]);
    EXPECT_EQ(1, Query(1, 0));
}

}  // namespace
