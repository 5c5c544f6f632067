// Every preference and board option starts at the value of the preference tables.
#include "SetupFixture.h"
#include "model/base/ServerHelpers.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <functional>
#include <vector>

using namespace trazelle;
using setup_test::SetupTest;

namespace {

// Packs a colour with red in the lowest byte: RGB(255, 0, 42) is 255 + 42 * 65536 = 2752767. Each
// part must be 0 to 255, as a larger one would run into the next channel.
constexpr Cardinal RGB(Cardinal R, Cardinal G, Cardinal B) { return R | (G << 8) | (B << 16); }

// One line of a defaults table: how to read a field and what it should hold. Values pass through
// double so that flags, bytes, coordinates and reals fit in one table; a double holds whole
// numbers of this size exactly, so they can still be compared for equality.
template <class T>
struct TRow {
    const char* Name;
    std::function<double(const T&)> Get;
    double Expected;
};
// Builds a row from a record type, a field and a value. The field is written once and serves both
// as the text shown on failure and as the member that the lambda reads, so the two cannot drift
// apart. T must be the type the table is checked against.
#define ROW(T, F, V)                                                                      \
    TRow<T> {                                                                             \
#F, [](const T& O) { return static_cast<double>(O.F); }, static_cast < double>(V) \
    }

template <class T>
void ExpectRows(const T& O, const std::vector<TRow<T>>& Rows) {
    // EXPECT does not stop the loop, so one run reports each wrong field by name.
    for (const TRow<T>& R : Rows) EXPECT_EQ(R.Get(O), R.Expected) << R.Name;
}

}  // namespace

TEST_F(SetupTest, SystemPreferencesStartAtTheirDefaults) {
    using S = TSystemOptions;
    // Nothing is read or set after construction, so the values checked are those the constructor
    // leaves.
    const TSystemOptions O;
    EXPECT_EQ(O.OptionsKind, okSystem);
    ExpectRows<S>(O, {
                         ROW(S, SingleLayerMode, 0),
                         ROW(S, FromTosDisplayMode, 0),
                         ROW(S, PadTypesDisplayMode, 0),
                         ROW(S, DraftTrackThreshold, 20000),
                         ROW(S, CleanRedraw, 0),
                         ROW(S, ShowInvisibleObjects, 0),
                         ROW(S, DisplaySpecialStrings, 0),
                         ROW(S, RedrawLayerOnToggle, 1),
                         ROW(S, UseCurrentForMultiLayer, 0),
                         ROW(S, UseNetColorForHighlight, 0),
                         ROW(S, HighlightFull, 1),
                         ROW(S, UseTransparent, 0),
                         ROW(S, UseDithered, 0),
                         ROW(S, ShowPadNets, 1),
                         ROW(S, ShowPadNumbers, 1),
                         ROW(S, ShowTestPoints, 1),
                         ROW(S, ShowViaNets, 1),
                         ROW(S, ShowStatusInfo, 1),
                         ROW(S, ShowStatusInterval, 100),
                         ROW(S, BoardCursorType, 0),
                         ROW(S, TextToRectSize, 4),
                         ROW(S, AutoPan, 1),
                         ROW(S, RepeatRotateItem, 1),
                         ROW(S, RepeatCircular, 0),
                         ROW(S, RepeatDegrees, 45.0),
                         ROW(S, RepeatX, 10000000),
                         ROW(S, RepeatY, 0),
                         ROW(S, RepeatXUnit, 1),
                         ROW(S, RepeatYUnit, 1),
                         ROW(S, RepeatCountDefault, 1),
                         ROW(S, CheckPatterns, 1),
                         ROW(S, CheckComments, 1),
                         ROW(S, NetlistReportFile, 1),
                         ROW(S, NetlistReportDialog, 1),
                         ROW(S, DeleteUnconnectedComps, 0),
                         ROW(S, DeleteUnconnectedPrims, 1),
                         ROW(S, GlobalEditIncludeArcsWithTracks, 0),
                         ROW(S, ValidateOnLoad, 0),
                         ROW(S, SaveDefs, 1),
                         ROW(S, DoOnlineDRC, 1),
                         ROW(S, LoopRemoval, 1),
                         ROW(S, UseTopologyMap, 0),
                         ROW(S, DeleteDeadEnds, 0),
                         ROW(S, QuestionDelete, 0),
                         ROW(S, QuestionGlobalChange, 1),
                         ROW(S, QuestionDrag, 1),
                         ROW(S, NearestComponent, 1),
                         ROW(S, RemoveDuplicatesOnOutput, 1),
                         ROW(S, DuplicateDesignatorsAllowed, 0),
                         ROW(S, AutoVia, 1),
                         ROW(S, SnapToCentre, 1),
                         ROW(S, ReportsCSV, 0),
                         ROW(S, ClickClearsSelection, 1),
                         ROW(S, DoubleClickRunsInspector, 0),
                         ROW(S, DefaultPrimsPermanent, 0),
                         ROW(S, ComponentDragMode, 0),
                         ROW(S, RotationStep, 90.0),
                         ROW(S, OnlySelectVisible, 1),
                         ROW(S, PlaceShoveDepth, 0),
                         ROW(S, AutoPanMode, 6),
                         ROW(S, AutoPanSmallStep, 30),
                         ROW(S, AutoPanLargeStep, 100),
                         ROW(S, AutoPanUnit, 1),
                         ROW(S, AutoPanSpeed, 1200),
                         ROW(S, InteractiveRouteMode, 1),
                         ROW(S, UndoRedoStackSize, 30),
                         ROW(S, PolygonThreshold, 5000),
                         ROW(S, PolygonRepour, 0),
                         ROW(S, PlowThroughPolygons, 0),
                         ROW(S, ProtectLockedPrimitives, 0),
                         ROW(S, ChooseComponentMovement, 0),
                         ROW(S, SameNamePadstackReplacementMode, 0),
                         ROW(S, PadstackUpdateFromGlobalsOnLoad, 0),
                         ROW(S, PlaneDrawMode, 2),
                         ROW(S, BoardAreaColor, 0),
                         ROW(S, BoardLineColor, 0),
                         ROW(S, SheetAreaColor, RGB(255, 255, 255)),
                         ROW(S, SheetLineColor, 0),
                         ROW(S, WorkspaceColor1, RGB(115, 115, 115)),
                         ROW(S, WorkspaceColor2, RGB(115, 115, 115)),
                     });
    // RepeatInc is a text and cannot be turned into a double, so it is checked outside the table,
    // as are the arrays and the map.
    EXPECT_EQ(O.RepeatInc, "1");
    // Every port starts with the same five settings.
    for (const TComSettings& Com : O.Com) EXPECT_EQ(Com, (TComSettings{0, 3, 0, 7, 1}));
    for (Byte Mode : O.DrawMode) EXPECT_EQ(Mode, 0);
    EXPECT_EQ(O.ComponentTypeMap.Count(), 0u);
}

TEST_F(SetupTest, LayerColoursAndDrawingOrderFollowTheTables) {
    const TSystemOptions O;
    // A selection of layers, not all of them; the numbers are layer indexes, which start at 1.
    const std::vector<std::pair<Integer, Cardinal>> Colours = {
        {1, RGB(255, 0, 0)},      {2, RGB(128, 0, 0)},      {3, RGB(0, 128, 0)},      {11, RGB(128, 128, 128)},
        {15, RGB(192, 192, 192)}, {16, RGB(128, 0, 0)},     {31, RGB(0, 128, 0)},     {32, RGB(0, 0, 255)},
        {33, RGB(255, 255, 0)},   {34, RGB(128, 128, 0)},   {35, RGB(128, 128, 128)}, {36, RGB(128, 0, 0)},
        {37, RGB(128, 0, 128)},   {38, RGB(255, 0, 255)},   {39, RGB(0, 128, 0)},     {42, RGB(0, 128, 128)},
        {43, RGB(0, 128, 0)},     {54, RGB(0, 128, 128)},   {55, RGB(128, 0, 0)},     {56, RGB(255, 0, 255)},
        {57, RGB(255, 0, 255)},   {60, RGB(128, 128, 0)},   {71, RGB(0, 128, 0)},     {72, RGB(0, 0, 0)},
        {73, RGB(255, 0, 42)},    {74, RGB(192, 192, 192)}, {75, RGB(158, 161, 117)}, {76, RGB(0, 0, 0)},
        {77, RGB(0, 255, 0)},     {78, RGB(255, 255, 255)}, {79, RGB(77, 77, 92)},    {80, RGB(145, 141, 144)},
        {81, RGB(200, 235, 235)}, {82, RGB(255, 255, 176)},
    };
    // Each colour is looked up twice, in a newly made record and through the global getter. The
    // two agree only while nothing has changed the system colours, so the setter calls have to
    // come after this loop.
    for (const auto& [Layer, Colour] : Colours) {
        EXPECT_EQ(O.LayerColors[Layer], Colour) << "layer " << Layer;
        EXPECT_EQ(GetSystemLayerColor(Layer), Colour) << "layer " << Layer;
    }
    // Layers run from 1 to 82. The getter answers 0 for the numbers just outside that range
    // instead of reading past the array.
    EXPECT_EQ(GetSystemLayerColor(0), 0u);
    EXPECT_EQ(GetSystemLayerColor(83), 0u);
    // Setting a colour for 83 or 0 must do no harm, and the valid layer 5 set after them still
    // takes its value.
    SetSystemLayerColor(83, 7);
    SetSystemLayerColor(0, 7);
    SetSystemLayerColor(5, 7);
    EXPECT_EQ(GetSystemLayerColor(5), 7u);

    // The order belongs to the record made at the top, so the colour changes above have no part in
    // it.
    const auto& Order = O.LayerDrawingOrder;
    EXPECT_EQ(Order[0], eMultiLayer);
    EXPECT_EQ(Order[1], eTopOverlay);
    EXPECT_EQ(Order[2], eBottomOverlay);
    EXPECT_EQ(Order[3], eConnectLayer);
    // Entries 4 to 36 hold layers 0 to 32, each four below its index: entry 4 is layer 0 and entry
    // 36 is layer 32.
    for (Integer I = 4; I <= 36; ++I) EXPECT_EQ(Order[I], I - 4) << I;
    // The offset drops from 4 to 2, so entry 37 is layer 35 and entry 75 is layer 73. Layers 33
    // and 34 are left out of the run at this jump.
    for (Integer I = 37; I <= 75; ++I) EXPECT_EQ(Order[I], I - 2) << I;
    EXPECT_EQ(Order[76], eGridColor1);
    // The entries after the last listed layer are filled with the background layer.
    for (Integer I = 77; I <= 82; ++I) EXPECT_EQ(Order[I], eBackGroundLayer) << I;
}

TEST_F(SetupTest, BoardRecordsStartAtTheirDefaults) {
    // The list owns the records, so the references taken from it below hold only while List lives.
    const std::unique_ptr<TOptionsList> List = CreateBoardOptionsList();
    // A fatal check, because the loop below reads items 0 to 6 and the later lookups use their
    // results without testing for null.
    ASSERT_EQ(List->Count(), 7u);
    const Byte Kinds[] = {okOutput,
                          okPrinter,
                          okGerber,
                          okAdvancedPlacer,
                          okDesignRuleChecker,
                          okSpecctraRouter,
                          okEngineeringChangeOrder};
    // The position of each record counts as well as its presence: Item(0) must be the output
    // record and Item(6) the engineering change order record.
    for (std::size_t I = 0; I < 7; ++I) EXPECT_EQ(List->Item(I)->OptionsKind, Kinds[I]);
    // Looking up a kind that the list lacks gives null rather than some other record. The Byte
    // casts give the braced list a single element type.
    for (Byte Missing : {Byte(7), Byte(9), Byte(10), Byte(0)}) EXPECT_EQ(List->FindByKind(Missing), nullptr);

    using TO = TOutputOptions;
    // FindByKind does not return the concrete type, so the static_cast relies on the kind naming
    // the right class. No check is made at run time, so the type and the kind constant must be
    // kept in step here and in the casts below.
    const auto& Out = *static_cast<TOutputOptions*>(List->FindByKind(okOutput));
    ExpectRows<TO>(
        Out, {ROW(TO, DrillGuideHoleSize, 300000), ROW(TO, DrillDrawSymbolSize, 500000), ROW(TO, DrillSymbolKind, 0),
              ROW(TO, MultiLayerOnPadMaster, 1), ROW(TO, TopLayerOnPadMaster, 1), ROW(TO, BottomLayerOnPadMaster, 1),
              ROW(TO, IncludeViasInSolderMask, 1), ROW(TO, IncludeUnconnectedPads, 1)});
    for (Integer N = 1; N <= 16; ++N) EXPECT_FALSE(Out.IncludeMechWithAllPlots[N]);
    // One failure of this check can mean either array, as the two flags are joined; the plain loop
    // above covers the mechanical flags.
    for (Integer N = 1; N <= PlotLayerCount; ++N) EXPECT_FALSE(Out.PlotLayers[N] || Out.FlipLayers[N]);

    using TP = TPrinterOptions;
    const auto& Pr = *static_cast<TPrinterOptions*>(List->FindByKind(okPrinter));
    // At 10000 units per mil the border of 10000000 is 1000 mil, or one inch. The scales and
    // corrections start at 1.0, which leaves sizes as they are.
    ExpectRows<TP>(Pr, {ROW(TP, DriverType, 0),
                        ROW(TP, ShowHoles, 0),
                        ROW(TP, ScaleToFitPage, 0),
                        ROW(TP, UsePrinterFonts, 0),
                        ROW(TP, UseSoftwareArcs, 0),
                        ROW(TP, BatchType, 0),
                        ROW(TP, CompositeType, 0),
                        ROW(TP, cBorderSize, 10000000),
                        ROW(TP, Scale, 1.0),
                        ROW(TP, XCorrect, 1.0),
                        ROW(TP, YCorrect, 1.0),
                        ROW(TP, PlotPadNets, 1),
                        ROW(TP, PlotPadNumbers, 1),
                        ROW(TP, PlotterScale, 1.0),
                        ROW(TP, PlotterXCorrect, 1.0),
                        ROW(TP, PlotterYCorrect, 1.0),
                        ROW(TP, PlotterXOffset, 0),
                        ROW(TP, PlotterYOffset, 0),
                        ROW(TP, PlotterShowHoles, 0),
                        ROW(TP, PlotterUseSoftwareArcs, 0),
                        ROW(TP, PlotterWaitBetweenSheets, 0),
                        ROW(TP, PlotterOutputPort, 0),
                        ROW(TP, PlotterLanguage, 0)});
    EXPECT_TRUE(Pr.Device.empty() && Pr.Driver.empty() && Pr.Output.empty());
    for (Integer Pen = 1; Pen <= PenCount; ++Pen) {
        EXPECT_EQ(Pr.PenSpeed[Pen], 3);
        // 130000 units are 13 mil, the same for each pen.
        EXPECT_EQ(Pr.PenThickness[Pen], 130000);
    }
    for (Integer L = 1; L <= LastLayer; ++L) {
        EXPECT_TRUE(Pr.PlotLayers[L]);
        EXPECT_EQ(Pr.Pens[L], 1);
        // The printer record has no colour table of its own to check against: its colours must
        // equal the system colours, whatever those are when the record is made.
        EXPECT_EQ(Pr.Colors[L], GetSystemLayerColor(L));
    }
    // The monochrome values do not follow the system colours and are sampled here. All are greys,
    // with equal red, green and blue.
    const std::vector<std::pair<Integer, Cardinal>> Mono = {
        {1, RGB(32, 32, 32)},  {2, RGB(6, 6, 6)},  {32, RGB(64, 64, 64)},    {33, RGB(192, 192, 192)},
        {50, RGB(38, 38, 38)}, {74, RGB(0, 0, 0)}, {76, RGB(255, 255, 255)}, {82, RGB(230, 230, 230)}};
    for (const auto& [Layer, Colour] : Mono) EXPECT_EQ(Pr.MonoColors[Layer], Colour) << "layer " << Layer;

    using TG = TGerberOptions;
    // In the same units the film is 200000000 by 160000000, or 20 by 16 inches, with a border of
    // one inch and a largest aperture of 250 mil. The tolerances of 50 are far smaller, 0.005 mil.
    ExpectRows<TG>(*static_cast<TG*>(List->FindByKind(okGerber)),
                   {ROW(TG, SortOutput, 0), ROW(TG, UseSoftwareArcs, 1), ROW(TG, CenterPhotoPlots, 1),
                    ROW(TG, EmbedApertures, 0), ROW(TG, Panelize, 0), ROW(TG, G54, 0), ROW(TG, PlusTol, 50),
                    ROW(TG, MinusTol, 50), ROW(TG, FilmSizeX, 200000000), ROW(TG, FilmSizeY, 160000000),
                    ROW(TG, BorderSize, 10000000), ROW(TG, MaxAperSize, 2500000), ROW(TG, ReliefShapesAllowed, 1),
                    ROW(TG, PadsFlashOnly, 1), ROW(TG, GerberUnits, 3), ROW(TG, GerberDecs, 1)});
    using TA = TAdvancedPlacerOptions;
    // The large clearance of 500000 is 50 mil and the small one of 200000 is 20 mil.
    ExpectRows<TA>(*static_cast<TA*>(List->FindByKind(okAdvancedPlacer)),
                   {ROW(TA, PlaceLargeClear, 500000), ROW(TA, PlaceSmallClear, 200000), ROW(TA, PlaceUseRotation, 1),
                    ROW(TA, PlaceUseLayerSwap, 0), ROW(TA, PlaceUseAdvancedPlace, 1), ROW(TA, PlaceUseGrouping, 1)});
    using TD = TDesignRuleCheckerOptions;
    const auto& Drc = *static_cast<TD*>(List->FindByKind(okDesignRuleChecker));
    ExpectRows<TD>(
        Drc, {ROW(TD, DoMakeDRCFile, 1), ROW(TD, DoMakeDRCErrorList, 1), ROW(TD, DoSubNetDetails, 1),
              ROW(TD, CheckExternalNetList, 0), ROW(TD, MaxViolationCount, 500), ROW(TD, InternalPlaneWarnings, 1)});
    // The sets are compared as lists of kind numbers, so a failure shows which kinds are extra or
    // lacking. The two defaults are separate: kinds 24 and 48 are checked online but are not in
    // the first set.
    EXPECT_EQ(RuleKindSetText(Drc.RuleSetToCheck, 55), "0,1,2,3,4,5,15,16,18,19,21,22,23,42,45,46,47");
    EXPECT_EQ(RuleKindSetText(Drc.OnLineRuleSetToCheck, 55), "0,1,22,23,24,48");
    const auto& Eco = *static_cast<TEngineeringChangeOrderOptions*>(List->FindByKind(okEngineeringChangeOrder));
    EXPECT_FALSE(Eco.ECOIsActive);
    EXPECT_EQ(Eco.ECOFileName, "PCB.ECO");

    // The router record is only sampled. Its small arrays are compared whole, which fixes their
    // length as well as their values, while the longer ones are checked at one index.
    const auto& Router = *static_cast<TSpecctraRouterOptions*>(List->FindByKind(okSpecctraRouter));
    EXPECT_EQ(Router.Flags2, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(Router.Flags3, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(Router.Ints, (std::array<Integer, 2>{25, 2}));
    EXPECT_EQ(Router.Coord2, 10000000);
    EXPECT_EQ(Router.Int2, 1);
    EXPECT_EQ(Router.Int3, 4);
    EXPECT_EQ(Router.Bytes3[6], 5);
    EXPECT_EQ(Router.Reals3[6], 1.0);

    // The interactive routing record is reached through a global pointer and not through the list,
    // whose seven kinds do not include it.
    const TInteractiveRoutingOptions& Routing = *GlobalInteractiveRoutingOptions;
    EXPECT_EQ(Routing.OptionsKind, okInteractiveRouting);
    EXPECT_EQ(Routing.PlaceTrackMode, 3);
    EXPECT_EQ(Routing.OldTrackDrawLayer, 0);
}

TEST_F(SetupTest, ANewPrinterRecordTakesTheSystemColoursOfTheMoment) {
    // The colour has to be set before the record is made, since the constructor is what takes the
    // colours over. The value differs from the top layer's default of RGB(255, 0, 0), so a record
    // filled from the default table would fail.
    SetSystemLayerColor(eTopLayer, RGB(1, 2, 3));
    const TPrinterOptions Printer;
    EXPECT_EQ(Printer.Colors[eTopLayer], RGB(1, 2, 3));
}

TEST_F(SetupTest, ColourKeysAreTheLayerDisplayNames) {
    // Spelling, spaces and case must match exactly, as in "BackGround". Numbers in the names are
    // offset from the layer index: "Mid Layer 30" is layer 31 and "Internal Plane 1" is layer 39.
    const std::vector<std::pair<Integer, std::string>> Names = {
        {1, "Top Layer"},           {2, "Mid Layer 1"},       {31, "Mid Layer 30"}, {32, "Bottom Layer"},
        {37, "Top Solder Mask"},    {39, "Internal Plane 1"}, {55, "Drill Guide"},  {56, "Keep Out Layer"},
        {57, "Mechanical Layer 1"}, {76, "BackGround"},       {77, "DRC Errors"},   {80, "Grid Color 10"},
        {82, "Via Hole Layer"}};
    for (const auto& [Layer, Name] : Names) EXPECT_EQ(GetLayerDisplayName(Layer), Name);
}
