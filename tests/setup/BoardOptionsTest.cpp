// The board option records through their record texts, in both layer numberings, and the
// records every board gets when it is made.
#include "setup/preferences/BoardOptions.h"

#include "PreferenceSamples.h"
#include "SetupFixture.h"
#include "model/board/Boardobj.h"
#include "setup/preferences/SystemOptions.h"

using namespace trazelle;
using setup_test::SetupTest;

namespace {

// One Change overload exists per record type, so the templates below pick the right one from T.
// Each writes values that differ from the defaults, because a field that the text drops is only
// noticed when its default is not what was written.
void Change(TOutputOptions& O) {
    O.DrillGuideHoleSize = 123400;
    O.DrillDrawSymbolSize = 77000;
    O.DrillSymbolKind = 2;
    O.MultiLayerOnPadMaster = O.TopLayerOnPadMaster = O.BottomLayerOnPadMaster = false;
    O.IncludeViasInSolderMask = O.IncludeUnconnectedPads = false;
    // Multiples of 3 stay false, as they are by default, and the rest turn true: 1 and 2 on, 3
    // off, 4 on. The uneven pattern shows up a flag that is read into a neighbouring entry.
    for (Integer N = 1; N <= 16; ++N) O.IncludeMechWithAllPlots[N] = N % 3 != 0;
    for (Integer N = 1; N <= PlotLayerCount; ++N) {
        // The two arrays use different periods so that one cannot stand in for the other: layer 1
        // is plotted but not flipped, layer 5 is both, layer 2 is neither.
        O.PlotLayers[N] = N % 2 == 1;
        O.FlipLayers[N] = N % 5 == 0;
    }
}

void Change(TPrinterOptions& O) {
    O.Device = "Laser 5";
    O.Driver = "PS";
    O.Output = "LPT1:";
    O.DriverType = 2;
    O.ShowHoles = O.ScaleToFitPage = O.UsePrinterFonts = O.UseSoftwareArcs = true;
    O.BatchType = 1;
    O.CompositeType = 3;
    O.cBorderSize = 5000000;
    O.Scale = 2.5;
    O.XCorrect = 0.75;
    O.YCorrect = 1.25;
    // The remainder keeps each mode at 0, 1 or 2, a single digit, because the PLOTMODE text holds
    // one character per entry.
    for (Integer I = 1; I <= StoredPlotModes; ++I) O.PlotMode[I] = static_cast<Byte>(I % 3);
    O.PlotPadNets = O.PlotPadNumbers = false;
    O.PlotterScale = 3.0;
    O.PlotterXCorrect = 0.5;
    O.PlotterYCorrect = 1.5;
    O.PlotterXOffset = 10000;
    O.PlotterYOffset = -20000;
    O.PlotterShowHoles = O.PlotterUseSoftwareArcs = O.PlotterWaitBetweenSheets = true;
    O.PlotterOutputPort = 2;
    O.PlotterLanguage = 1;
    for (Integer Pen = 1; Pen <= PenCount; ++Pen) {
        O.PenSpeed[Pen] = Pen + 10;
        O.PenThickness[Pen] = Pen * 10000;
    }
    // Each layer gets its own colour pair, for example 30 and 1010 for layer 10, so colours stored
    // under the wrong layer are noticed. Pens run from 1 to 8: layer 7 gets pen 8 and layer 8 gets
    // pen 1 again.
    for (Integer L = 1; L <= LastLayer; ++L) {
        O.MonoColors[L] = static_cast<Cardinal>(L * 3);
        O.Colors[L] = static_cast<Cardinal>(L * 101);
        O.PlotLayers[L] = L % 2 == 0;
        O.Pens[L] = 1 + L % 8;
    }
}

void Change(TGerberOptions& O) {
    O.SortOutput = O.EmbedApertures = O.Panelize = O.G54 = true;
    O.UseSoftwareArcs = O.CenterPhotoPlots = O.ReliefShapesAllowed = O.PadsFlashOnly = false;
    O.PlusTol = 100;
    O.MinusTol = 200;
    O.FilmSizeX = 100000000;
    O.FilmSizeY = 90000000;
    O.BorderSize = 20000000;
    O.AptTable = "APT.TXT";
    O.MaxAperSize = 1000000;
    O.GerberUnits = 2;
    O.GerberDecs = 4;
}

void Change(TAdvancedPlacerOptions& O) {
    O.PlaceLargeClear = 600000;
    O.PlaceSmallClear = 100000;
    O.PlaceUseRotation = O.PlaceUseAdvancedPlace = O.PlaceUseGrouping = false;
    O.PlaceUseLayerSwap = true;
    O.PlaceByPassNet1 = "GND";
    O.PlaceByPassNet2 = "VCC";
}

// ReportFilename is left at its default here because it does not come back from the record text;
// the rule check test below sets it separately to show that.
void Change(TDesignRuleCheckerOptions& O) {
    O.DoMakeDRCFile = O.DoMakeDRCErrorList = O.DoSubNetDetails = O.InternalPlaneWarnings = false;
    O.CheckExternalNetList = true;
    // The sets are assigned whole, so the default kinds drop out. None of 6, 30 and 41 is in the
    // default set, nor is 7 in the default online set, so a reader that merged instead of
    // replacing would fail.
    O.RuleSetToCheck = TStoredRuleKindSet().set(6).set(30).set(41);
    O.OnLineRuleSetToCheck = TStoredRuleKindSet().set(7);
    O.ExternalNetListFileName = "BOARD.NET";
    O.MaxViolationCount = 42;
}

void Change(TEngineeringChangeOrderOptions& O) {
    O.ECOIsActive = true;
    O.ECOFileName = "BOARD.ECO";
}

void Change(TInteractiveRoutingOptions& O) {
    O.PlaceTrackMode = 2;
    O.OldTrackDrawLayer = eBottomLayer;
    // The values are 5000, 15000, 25000 and so on. At 10000 units per mil each ends in half a mil,
    // so a text cut to whole mils would not read back equal.
    for (std::size_t I = 0; I < O.Coords.size(); ++I) O.Coords[I] = static_cast<Coord>(10000 * (I + 1) - 5000);
}

// A record with every field changed comes back equal through its text in each numbering, on
// an imperial and a metric board, and each line alone reaches the same reader.
template <class T>
void ExpectRoundTrips(std::initializer_list<bool> Numberings = {false, true}) {
    T Changed;
    Change(Changed);
    // Without this check a Change that did nothing would let the comparisons below pass on two
    // default records. A failed ASSERT leaves this helper only; the calling test goes on with its
    // next record type.
    ASSERT_FALSE(Changed == T()) << typeid(T).name();
    for (bool V3 : Numberings) {
        // The flag goes to the reader alone. Reading back equal under both values means that the
        // written coordinates carry their own unit, since a bare number would be scaled
        // differently on a metric board.
        for (bool Imperial : {true, false}) {
            std::string Text;
            if (V3)
                Changed.WriteParametersV3(Text);
            else
                Changed.WriteParameters(Text);
            T Read;
            if (V3)
                Read.ReadParametersV3(Imperial, Text);
            else
                Read.ReadParameters(Imperial, Text);
            // Read starts from the defaults, so a changed field that the text leaves out keeps its
            // default and breaks the equality.
            EXPECT_TRUE(Read == Changed) << typeid(T).name() << (V3 ? " V3 " : " ") << Text;
            T ByLine;
            std::size_t Start = 0;
            // Lines are split at carriage returns. For "A\rB" the first pass takes 0 to 1 and the
            // second 2 to 3; there find returns npos, min turns it into the size, and Start
            // becomes 4, which ends the loop. A trailing carriage return would give an empty last
            // line and fail the RECORD check.
            while (Start <= Text.size()) {
                const std::size_t End = std::min(Text.find('\r', Start), Text.size());
                const std::string Line = Text.substr(Start, End - Start);
                EXPECT_EQ(Line.rfind("|RECORD=", 0), 0u) << Line;
                if (V3)
                    ByLine.ReadParametersV3(Imperial, Line);
                else
                    ByLine.ReadParameters(Imperial, Line);
                Start = End + 1;
            }
            // ByLine gathers the record over several calls, so this holds only if each read leaves
            // alone the fields that its line does not mention.
            EXPECT_TRUE(ByLine == Changed) << typeid(T).name();
        }
    }
}

}  // namespace

// Reals held as coordinates travel as mil texts: they come back within rounding.
void ExpectNearThenTake(double& Read, double Written, const char* Name) {
    EXPECT_NEAR(Read, Written, 1e-9) << Name;
    // Taking over the written value lets the caller compare whole records with the exact
    // operator== afterwards; a difference in the last bits of this field would otherwise fail it.
    Read = Written;
}

TEST_F(SetupTest, EveryBoardRecordRoundTripsThroughItsTextInBothNumberings) {
    // Only the current numbering is tried for this record, because its earlier form drops some
    // mechanical flags and plot layers and so cannot read back equal. A test of its own below
    // covers that form.
    ExpectRoundTrips<TOutputOptions>({false});
    ExpectRoundTrips<TGerberOptions>();
    ExpectRoundTrips<TAdvancedPlacerOptions>();
    ExpectRoundTrips<TEngineeringChangeOrderOptions>();
    ExpectRoundTrips<TInteractiveRoutingOptions>();
}

TEST_F(SetupTest, PrinterAndRuleCheckRecordsRoundTripWhatEachNumberingHolds) {
    TPrinterOptions Printer;
    Change(Printer);
    std::string Text;
    Printer.WriteParameters(Text);
    TPrinterOptions Read;
    Read.ReadParameters(true, Text);
    // Pointers to members let one loop reach the same field in both records. The first element
    // spells out std::pair to fix the element type, and the braced ones after it follow, so each
    // field listed must be a double.
    for (auto [Field, Name] : {std::pair{&TPrinterOptions::Scale, "Scale"},
                               {&TPrinterOptions::XCorrect, "XCorrect"},
                               {&TPrinterOptions::YCorrect, "YCorrect"},
                               {&TPrinterOptions::PlotterScale, "PlotterScale"},
                               {&TPrinterOptions::PlotterXCorrect, "PlotterXCorrect"},
                               {&TPrinterOptions::PlotterYCorrect, "PlotterYCorrect"}})
        ExpectNearThenTake(Read.*Field, Printer.*Field, Name);
    EXPECT_TRUE(Read == Printer) << Text;
    // The earlier numbering keeps the layers that have an earlier number; the others keep
    // their defaults.
    Printer.WriteParametersV3(Text);
    TPrinterOptions ReadV3;
    ReadV3.ReadParametersV3(true, Text);
    const TPrinterOptions Defaults;
    for (Integer L = 1; L <= LastLayer; ++L) {
        // LayerToOldLayer answers 1 for a layer without an earlier number, and 1 is also the top
        // layer's own number. The second condition tells the two apart; without it the top layer
        // would be expected at its defaults.
        const TPrinterOptions& Expected = LayerToOldLayer(L) != 1 || L == eTopLayer ? Printer : Defaults;
        EXPECT_EQ(ReadV3.Colors[L], Expected.Colors[L]) << L;
        EXPECT_EQ(ReadV3.MonoColors[L], Expected.MonoColors[L]) << L;
        EXPECT_EQ(ReadV3.Pens[L], Expected.Pens[L]) << L;
        EXPECT_EQ(ReadV3.PlotLayers[L], Expected.PlotLayers[L]) << L;
    }
    EXPECT_EQ(ReadV3.Device, "Laser 5");
    // Pens are not numbered by layer, so the whole array must survive the earlier form, unlike the
    // per-layer arrays above.
    EXPECT_EQ(ReadV3.PenThickness, Printer.PenThickness);

    TDesignRuleCheckerOptions Drc;
    Change(Drc);
    Drc.ReportFilename = "OLD.DRC";
    // Kinds 49 and 52 test where the stored range ends: 49 is written in the current form and 52
    // is not. The bar that closes the searched text matters, as a list going on with ",52" would
    // not match.
    Drc.RuleSetToCheck.set(49).set(52);
    Drc.WriteParameters(Text);
    EXPECT_NE(Text.find("|RULESETTOCHECK=6,30,41,49|"), std::string::npos) << Text;
    TDesignRuleCheckerOptions DrcRead;
    DrcRead.ReadParameters(true, Text);
    EXPECT_EQ(DrcRead.ReportFilename, "");
    // Drc is cut down to what the text could carry, no report name and no kind 52, so that the
    // exact comparison can hold.
    Drc.ReportFilename.clear();
    Drc.RuleSetToCheck.reset(52);
    EXPECT_TRUE(DrcRead == Drc);
    Drc.WriteParametersV3(Text);
    EXPECT_EQ(Text.find("INTERNALPLANEWARNINGS"), std::string::npos);
    TDesignRuleCheckerOptions DrcV3;
    DrcV3.ReadParametersV3(true, Text);
    // Kind 49 is still set in Drc when the earlier form is written, yet it does not come back.
    // InternalPlaneWarnings has no key there either, so the reader keeps its default of true
    // although Drc holds false.
    EXPECT_EQ(RuleKindSetText(DrcV3.RuleSetToCheck, 55), "6,30,41");
    EXPECT_TRUE(DrcV3.InternalPlaneWarnings);
}

TEST_F(SetupTest, TheEarlierOutputFormKeepsItsMechanicalFlagsAndPlotLayers) {
    TOutputOptions Out;
    Change(Out);
    std::string Text;
    Out.WriteParametersV3(Text);
    TOutputOptions Read;
    Read.ReadParametersV3(true, Text);
    const TOutputOptions Defaults;
    // The earlier form carries the first four flags only. Entry 4 comes back true as written,
    // while entry 5, also true in Out, stays at its default of false.
    for (Integer N = 1; N <= 16; ++N)
        EXPECT_EQ(Read.IncludeMechWithAllPlots[N], (N <= 4 ? Out : Defaults).IncludeMechWithAllPlots[N]) << N;
    for (Integer N = 1; N <= PlotLayerCount; ++N) {
        // Here 0 marks a plot layer without an earlier number, unlike LayerToOldLayer, where a
        // missing number shows as 1.
        const TOutputOptions& Expected = PlotLayerToOldPlotLayer(N) ? Out : Defaults;
        EXPECT_EQ(Read.PlotLayers[N], Expected.PlotLayers[N]) << N;
        EXPECT_EQ(Read.FlipLayers[N], Expected.FlipLayers[N]) << N;
    }
    EXPECT_EQ(Read.DrillGuideHoleSize, Out.DrillGuideHoleSize);
    EXPECT_FALSE(Read.IncludeUnconnectedPads);
}

TEST_F(SetupTest, RecordLinesChangeOnlyWhatTheyHold) {
    TOutputOptions Out;
    Out.PlotLayers.fill(true);
    Out.PlotLayers[2] = false;
    // Character N sets entry N. Entry 4 turns from true to false through its '0', while entries 6
    // to 8 lie past the end of the text and stay true.
    Out.ReadParameters(true, "|RECORD=OutputOptions|PLOTLAYERS=10101");
    for (Integer N = 1; N <= 8; ++N) EXPECT_EQ(Out.PlotLayers[N], N != 2 && N != 4) << N;

    TPrinterOptions Printer;
    Printer.PlotMode.fill(1);
    // Three digits fill entries 1 to 3 with 0, 1 and 2; entry 4 keeps the 1 from the fill.
    Printer.ReadParameters(true, "|RECORD=PrinterOptions|PLOTMODE=012");
    EXPECT_EQ(Printer.PlotMode[1], 0);
    EXPECT_EQ(Printer.PlotMode[2], 1);
    EXPECT_EQ(Printer.PlotMode[3], 2);
    EXPECT_EQ(Printer.PlotMode[4], 1);

    TDesignRuleCheckerOptions Drc;
    const TStoredRuleKindSet Before = Drc.RuleSetToCheck;
    // A missing key leaves the set as it was, whereas the present but empty key in the next read
    // clears it.
    Drc.ReadParameters(true, "|RECORD=DesignRuleCheckerOptions|MAXVIOLATIONCOUNT=9");
    EXPECT_EQ(Drc.RuleSetToCheck, Before);
    // The first key is also the tail of the second, so keys must be matched whole. In the list,
    // 300 becomes 300 - 256 = 44 and 311 becomes 55, while "x" adds nothing and does not stop the
    // entries after it.
    Drc.ReadParameters(true, "|RECORD=DesignRuleCheckerOptions|RULESETTOCHECK=|ONLINERULESETTOCHECK=3,300,56,x,311");
    EXPECT_TRUE(Drc.RuleSetToCheck.none());
    EXPECT_EQ(RuleKindSetText(Drc.OnLineRuleSetToCheck, 55), "3,44,55");  // 300 and 311 keep their low byte

    // A coordinate without a unit is in the board's unit.
    TGerberOptions Imperial, Metric;
    Imperial.ReadParameters(true, "|RECORD=GerberOptions|PLUSTOL=30");
    Metric.ReadParameters(false, "|RECORD=GerberOptions|PLUSTOL=30");
    EXPECT_EQ(Imperial.PlusTol, 300000);
    // 30 mm are 30 / 25.4 * 1000 = 1181.1024 mil, which at 10000 units per mil rounds to 11811024.
    // The same text on the imperial board is 30 mil, or 300000.
    EXPECT_EQ(Metric.PlusTol, 11811024);
    // A unit written in the text wins over the board's own: 2 mil is 20000 even when the read is
    // metric.
    Metric.ReadParameters(false, "|RECORD=GerberOptions|PLUSTOL=2mil");
    EXPECT_EQ(Metric.PlusTol, 20000);
}

TEST_F(SetupTest, EveryBoardGetsItsRecordsWhenItIsMade) {
    {
        // The inner scope destroys this board, with the records it was given, before the
        // preference unit is freed below.
        TBoard Board;
        ASSERT_NE(Board.Options, nullptr);
        EXPECT_EQ(Board.Options->Count(), 7u);
        ASSERT_NE(GetOutputOptions(Board), nullptr);
        EXPECT_EQ(GetPrinterOptions(Board)->OptionsKind, okPrinter);
        EXPECT_EQ(GetGerberOptions(Board)->GerberUnits, 3);
        EXPECT_NE(GetAdvancedPlacerOptions(Board), nullptr);
        EXPECT_NE(GetDesignRuleCheckerOptions(Board), nullptr);
        EXPECT_NE(GetSpecctraRouterOptions(Board), nullptr);
        EXPECT_EQ(GetEngineeringChangeOrderOptions(Board)->ECOFileName, "PCB.ECO");
        EXPECT_EQ(Board.Options->FindByKind(okSystem), nullptr);
    }
    // With the unit gone a new board gets no option list, and the getter must answer null for such
    // a board instead of reaching through Options.
    FreePreferenceUnit();
    TBoard Bare;
    // EXPECT is used rather than ASSERT because a fatal failure would return from the test and
    // skip the reinstall at its end, leaving the unit freed for whatever runs next.
    EXPECT_EQ(Bare.Options, nullptr);
    EXPECT_EQ(GetOutputOptions(Bare), nullptr);
    InstallPreferenceUnit();
}

TEST_F(SetupTest, TheSystemRecordRoundTripsThroughItsTextInBothNumberings) {
    TSystemOptions Changed;
    // The six colours of the ports' line are written only.
    const TSystemOptions Defaults;
    Changed.ReadParameters(true, "");
    for (Integer L = 1; L <= LastLayer; ++L) Changed.LayerColors[L] = static_cast<Cardinal>(L * 7);
    // The order is turned round, entry 0 holding layer 82 and entry 10 layer 72, so it differs
    // clearly from the default order.
    for (Integer I = 0; I < DrawingOrderCount; ++I) Changed.LayerDrawingOrder[I] = static_cast<TLayer>(82 - I);
    Changed.ShowTestPoints = false;
    Changed.PlaneDrawMode = 1;
    Changed.RepeatX = 2540000.5;
    Changed.RotationStep = 12.5;
    Changed.DrawMode[5] = 2;
    Changed.Com[1] = {9, 8, 7, 6, 5};
    std::string Text;
    Changed.WriteParameters(Text);
    TSystemOptions Read;
    Read.ReadParameters(true, Text);
    EXPECT_TRUE(Read.SameStoredValues(Changed)) << Text;

    Changed.WriteParametersV3(Text);
    TSystemOptions ReadV3;
    ReadV3.ReadParametersV3(true, Text);
    for (Integer Old = 1; Old <= 42; ++Old)
        EXPECT_EQ(ReadV3.LayerColors[OldLayerToLayer(Old)], Changed.LayerColors[OldLayerToLayer(Old)]) << Old;
    // This layer has no earlier number, so the colour set for it above is lost and the default
    // remains.
    EXPECT_EQ(ReadV3.LayerColors[eMidLayer30], Defaults.LayerColors[eMidLayer30]);
    // The earlier form stores the order as earlier numbers, so the expected layer is the written
    // one converted there and back. A layer without an earlier number goes out as 1 and returns as
    // the layer that 1 stands for.
    for (Integer I = 0; I <= 42; ++I)
        EXPECT_EQ(ReadV3.LayerDrawingOrder[I], OldLayerToLayer(LayerToOldLayer(Changed.LayerDrawingOrder[I]))) << I;
    // Entries 0 to 42 are all the earlier list carries. Entry 43 keeps its default of 41, where
    // the changed record held 82 - 43 = 39.
    EXPECT_EQ(ReadV3.LayerDrawingOrder[43], Defaults.LayerDrawingOrder[43]);
    EXPECT_TRUE(ReadV3.ShowTestPoints);  // the last line is not in the earlier form
    EXPECT_EQ(ReadV3.Com[1], Changed.Com[1]);
    EXPECT_EQ(ReadV3.DrawMode[5], 2);
}

namespace {

// A changed record, snapshot, set back to its defaults and restored, is the changed record.
template <class T>
void ExpectSnapshotRestores(const T& Changed, bool (*Same)(const T&, const T&)) {
    T O = Changed;
    // The snapshot must be taken before SetDefaults. StateChanged compares the record with it, so
    // it is false straight after the push and true once the defaults are in, which needs a Changed
    // that differs from the defaults.
    O.PushState();
    EXPECT_FALSE(O.StateChanged()) << typeid(T).name();
    O.SetDefaults();
    EXPECT_TRUE(O.StateChanged()) << typeid(T).name();
    O.PopState();
    EXPECT_TRUE(Same(O, Changed)) << typeid(T).name();
}

// Wraps operator== in a function whose address fits the Same parameter of ExpectSnapshotRestores.
template <class T>
bool Equal(const T& A, const T& B) {
    return A == B;
}

// T appears in no parameter, so callers must name it; it then selects the Change overload that
// fills the record.
template <class T>
T Changed() {
    T O;
    Change(O);
    return O;
}

}  // namespace

TEST_F(SetupTest, EveryRecordRestoresItsSnapshot) {
    ExpectSnapshotRestores(Changed<TOutputOptions>(), Equal<TOutputOptions>);
    ExpectSnapshotRestores(Changed<TPrinterOptions>(), Equal<TPrinterOptions>);
    ExpectSnapshotRestores(Changed<TGerberOptions>(), Equal<TGerberOptions>);
    ExpectSnapshotRestores(Changed<TAdvancedPlacerOptions>(), Equal<TAdvancedPlacerOptions>);
    ExpectSnapshotRestores(Changed<TDesignRuleCheckerOptions>(), Equal<TDesignRuleCheckerOptions>);
    ExpectSnapshotRestores(Changed<TEngineeringChangeOrderOptions>(), Equal<TEngineeringChangeOrderOptions>);
    ExpectSnapshotRestores(Changed<TInteractiveRoutingOptions>(), Equal<TInteractiveRoutingOptions>);
    TSpecctraRouterOptions Router;
    Router.Reals1[31] = 2.5;
    Router.Flag7 = true;
    ExpectSnapshotRestores(Router, Equal<TSpecctraRouterOptions>);
    TSystemOptions System;
    setup_test::ChangeEveryField(System);
    System.ChooseComponentMovement = 2;
    // T is named here because it cannot be deduced from a lambda; once it is fixed, the lambda,
    // having no captures, converts to the function pointer. ChooseComponentMovement is compared on
    // its own so that the snapshot is checked for it whether or not SameStoredValues looks at it.
    ExpectSnapshotRestores<TSystemOptions>(System, [](const TSystemOptions& A, const TSystemOptions& B) {
        return A.SameStoredValues(B) && A.ChooseComponentMovement == B.ChooseComponentMovement;
    });
}
