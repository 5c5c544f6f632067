/*
 * Keeps the option groups of a board: their default values, their text records in a current and a
 * V3 form, and their state images, and it builds and searches the list that holds them. Most
 * groups have a static Fields() table that pairs a record key and a form with a member, and the
 * same table drives the text writer, the text reader and the state image. Arrays and other values
 * outside a table are handled by hand next to it, so the write side and the read side must be
 * changed together. V3 text uses the older layer numbers, which are mapped to present ones on the
 * way in and out. A constructor sets the defaults and then the kind, and the getters at the end
 * find a group in a board's list by that kind.
 */
#include "setup/preferences/BoardOptions.h"

#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "setup/preferences/SystemOptions.h"

namespace trazelle {

namespace {

// Puts the same level in the three low bytes, so Grey(32) is 0x202020. Level has to stay within
// 0..255, or it would spill into the next channel.
constexpr Cardinal Grey(Cardinal Level) { return Level | (Level << 8) | (Level << 16); }

// Builds the key of one entry in a numbered series: "SPD" with 3 gives "SPD3".
std::string Numbered(std::string_view Key, Integer N) { return std::string(Key) + platform::IntToStr(N); }

// The flags of the plot layers that have an earlier number, in ascending earlier number.
std::string OldPlotFlagText(const TPlotLayerFlags& Flags) {
    // Starts with every flag off, so the text always has OldPlotLayerCount characters, and a
    // reader can find a layer by position alone.
    std::string S(OldPlotLayerCount, '0');
    // Old numbers count from 1 and characters from 0: the flag of old layer 1 is character 0.
    for (Integer Old = 1; Old <= OldPlotLayerCount; ++Old)
        if (Flags[OldPlotLayerToPlotLayer(Old)]) S[Old - 1] = '1';
    return S;
}

// The reverse of OldPlotFlagText. A text shorter than OldPlotLayerCount changes just the layers it
// reaches and the rest keep their flags; surplus characters are ignored. Any character other than
// '1' switches the layer off.
void ReadOldPlotFlagText(std::string_view Text, TPlotLayerFlags& Flags) {
    for (Integer Old = 1; Old <= OldPlotLayerCount && Old <= static_cast<Integer>(Text.size()); ++Old)
        Flags[OldPlotLayerToPlotLayer(Old)] = Text[Old - 1] == '1';
}

}  // namespace

// ---- Output ------------------------------------------------------------------------------------

TOutputOptions::TOutputOptions() {
    SetDefaults();
    // SetDefaults leaves the kind alone, so it is set here. FindOptions looks a group up by this
    // value and then casts to the class, so each class needs its own matching kind.
    OptionsKind = okOutput;
}

void TOutputOptions::SetDefaults() {
    DrillGuideHoleSize = 300000;
    DrillDrawSymbolSize = 500000;
    DrillSymbolKind = 0;
    MultiLayerOnPadMaster = true;
    TopLayerOnPadMaster = true;
    BottomLayerOnPadMaster = true;
    IncludeViasInSolderMask = true;
    IncludeMechWithAllPlots.fill(false);
    IncludeUnconnectedPads = true;
    PlotLayers.fill(false);
    FlipLayers.fill(false);
}

// The base part goes first, then the table fields, then the arrays that the table can't describe.
// ReadState has to take them in exactly this order.
void TOutputOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
    PutStates(Image, IncludeMechWithAllPlots, PlotLayers, FlipLayers);
}

// One Pos runs through all three calls, so leaving one out or swapping two would make the later
// values come from the wrong place.
void TOutputOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
    GetStates(Image, Pos, IncludeMechWithAllPlots, PlotLayers, FlipLayers);
}

// Compares the members declared for output only; the base class part, with its OptionsKind, takes
// no part in the result. A new member has to be added here by hand, since the comparison does not
// use Fields().
bool TOutputOptions::operator==(const TOutputOptions& O) const {
    return DrillGuideHoleSize == O.DrillGuideHoleSize && DrillDrawSymbolSize == O.DrillDrawSymbolSize &&
           DrillSymbolKind == O.DrillSymbolKind && MultiLayerOnPadMaster == O.MultiLayerOnPadMaster &&
           TopLayerOnPadMaster == O.TopLayerOnPadMaster && BottomLayerOnPadMaster == O.BottomLayerOnPadMaster &&
           IncludeViasInSolderMask == O.IncludeViasInSolderMask &&
           IncludeMechWithAllPlots == O.IncludeMechWithAllPlots && IncludeUnconnectedPads == O.IncludeUnconnectedPads &&
           PlotLayers == O.PlotLayers && FlipLayers == O.FlipLayers;
}

// The order of the rows is the order of the keys in the text and of the values in the state image.
// The list is built at the first call and shared by all objects, so it holds member pointers, not
// values.
const std::vector<TRecordField<TOutputOptions>>& TOutputOptions::Fields() {
    using T = TOutputOptions;
    using F = TFieldForm;
    static const std::vector<TRecordField<T>> List = {
        {"DrillGuideHoleSize", F::Coord, &T::DrillGuideHoleSize},
        {"DrillDrawSymbolSize", F::Coord, &T::DrillDrawSymbolSize},
        {"DrillSymbolKind", F::Byte, &T::DrillSymbolKind},
        {"MultiLayerOnPadMaster", F::Bool, &T::MultiLayerOnPadMaster},
        {"TopLayerOnPadMaster", F::Bool, &T::TopLayerOnPadMaster},
        {"BottomLayerOnPadMaster", F::Bool, &T::BottomLayerOnPadMaster},
        {"IncludeViasInSolderMask", F::Bool, &T::IncludeViasInSolderMask},
        {"IncludeUnconnectedPads", F::Bool, &T::IncludeUnconnectedPads},
    };
    return List;
}

void TOutputOptions::WriteParameters(std::string& Text) const { Write(Text, false); }
void TOutputOptions::WriteParametersV3(std::string& Text) const { Write(Text, true); }

// Writes both forms of the record. They differ in how many mechanical layer flags they hold, 4 or
// 16, and in the numbering behind the two layer texts.
void TOutputOptions::Write(std::string& Text, bool V3) const {
    TRecordWriter W("OutputOptions");
    WriteFields(*this, Fields(), W);
    for (Integer N = 1; N <= (V3 ? 4 : 16); ++N)
        W.Bool("IncludeMech" + platform::IntToStr(N) + "WithAllPlots", IncludeMechWithAllPlots[N]);
    W.Break();
    if (V3) {
        W.Text("PlotLayers", OldPlotFlagText(PlotLayers));
        W.Text("FlipLayers", OldPlotFlagText(FlipLayers));
    } else {
        // The layer arrays are used from index 1, hence the + 1: the first character stands for
        // plot layer 1, and slot 0 is not written.
        W.Text("PlotLayers", FlagText(PlotLayers.data() + 1, PlotLayerCount));
        W.Text("FlipLayers", FlagText(FlipLayers.data() + 1, PlotLayerCount));
    }
    Text = W.Finish();
}

// Nothing is reset to defaults first. With V3 set, for example, the mechanical flags 5 to 16 are
// not looked up and keep what the object held before.
void TOutputOptions::Read(bool DefaultImperial, std::string_view Line, bool V3) {
    const TRecordReader R(DefaultImperial, Line);
    ReadFields(*this, Fields(), R);
    for (Integer N = 1; N <= (V3 ? 4 : 16); ++N)
        R.Bool("IncludeMech" + platform::IntToStr(N) + "WithAllPlots", IncludeMechWithAllPlots[N]);
    // Both layer sets are read the same way, so the loop pairs each key with a pointer to its
    // array. When a key is not found, the continue leaves that array as it was.
    for (auto [Key, Flags] : {std::pair{"PlotLayers", &PlotLayers}, std::pair{"FlipLayers", &FlipLayers}}) {
        std::string Value;
        if (!R.Text_(Key, Value)) continue;
        if (V3)
            ReadOldPlotFlagText(Value, *Flags);
        else
            ReadFlagText(Value, Flags->data() + 1, PlotLayerCount);
    }
}

// ---- Printer -----------------------------------------------------------------------------------

Cardinal DefaultPrinterMonoColor(Integer Layer) {
    // Named layers get fixed greys and the others a step of 6 per layer number, taken modulo 256
    // so that the level fits one byte. Layer 10 would give 54, and layer 44 gives 258 % 256 = 2.
    switch (Layer) {
        case eTopLayer: return Grey(32);
        case eBottomLayer: return Grey(64);
        case eTopOverlay: return Grey(192);
        case eMultiLayer: return Grey(0);
        case eBackGroundLayer: return Grey(255);
        default: return Grey(static_cast<Cardinal>(6 * (Layer - 1)) % 256);
    }
}

TPrinterOptions::TPrinterOptions() {
    SetDefaults();
    OptionsKind = okPrinter;
}

// Pens and layers count from 1 in these arrays. Slot 0 is cleared so that whole-array comparison
// and state images see the same value there in every fresh object.
void TPrinterOptions::SetDefaults() {
    Device.clear();
    Driver.clear();
    Output.clear();
    DriverType = 0;
    ShowHoles = ScaleToFitPage = UsePrinterFonts = UseSoftwareArcs = false;
    BatchType = CompositeType = 0;
    cBorderSize = 10000000;
    Scale = XCorrect = YCorrect = 1.0;
    PlotMode.fill(0);
    PlotPadNets = PlotPadNumbers = true;
    PlotterScale = PlotterXCorrect = PlotterYCorrect = 1.0;
    PlotterXOffset = PlotterYOffset = 0;
    PlotterShowHoles = PlotterUseSoftwareArcs = PlotterWaitBetweenSheets = false;
    PlotterOutputPort = PlotterLanguage = 0;
    PenSpeed.fill(3);
    PenThickness.fill(130000);
    // Has to follow the two fills, which also wrote to slot 0.
    PenSpeed[0] = PenThickness[0] = 0;
    MonoColors.fill(0);
    Colors.fill(0);
    PlotLayers.fill(false);
    Pens.fill(0);
    for (Integer L = 1; L <= LastLayer; ++L) {
        MonoColors[L] = DefaultPrinterMonoColor(L);
        // The system colour is copied when the defaults are set; a later change of the system
        // colours does not reach an object that already exists.
        Colors[L] = GetSystemLayerColor(L);
        PlotLayers[L] = true;
        Pens[L] = 1;
    }
}

// DriverType and the arrays are not in Fields(), so they follow it here. The arrays go in whole,
// slot 0 included, while the text record starts at 1.
void TPrinterOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
    PutStates(Image, DriverType, PlotMode, PenSpeed, PenThickness, MonoColors, Colors, PlotLayers, Pens);
}

void TPrinterOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
    GetStates(Image, Pos, DriverType, PlotMode, PenSpeed, PenThickness, MonoColors, Colors, PlotLayers, Pens);
}

// PlotMode is compared only over entries 1 to StoredPlotModes, the range that the text record
// holds. A difference in slot 0 or beyond that range does not make two objects unequal, though the
// state image carries the whole array.
bool TPrinterOptions::operator==(const TPrinterOptions& O) const {
    return Device == O.Device && Driver == O.Driver && Output == O.Output && DriverType == O.DriverType &&
           ShowHoles == O.ShowHoles && ScaleToFitPage == O.ScaleToFitPage && UsePrinterFonts == O.UsePrinterFonts &&
           UseSoftwareArcs == O.UseSoftwareArcs && BatchType == O.BatchType && CompositeType == O.CompositeType &&
           cBorderSize == O.cBorderSize && Scale == O.Scale && XCorrect == O.XCorrect && YCorrect == O.YCorrect &&
           std::equal(PlotMode.begin() + 1, PlotMode.begin() + 1 + StoredPlotModes, O.PlotMode.begin() + 1) &&
           PlotPadNets == O.PlotPadNets && PlotPadNumbers == O.PlotPadNumbers && PlotterScale == O.PlotterScale &&
           PlotterXCorrect == O.PlotterXCorrect && PlotterYCorrect == O.PlotterYCorrect &&
           PlotterXOffset == O.PlotterXOffset && PlotterYOffset == O.PlotterYOffset &&
           PlotterShowHoles == O.PlotterShowHoles && PlotterUseSoftwareArcs == O.PlotterUseSoftwareArcs &&
           PlotterWaitBetweenSheets == O.PlotterWaitBetweenSheets && PlotterOutputPort == O.PlotterOutputPort &&
           PlotterLanguage == O.PlotterLanguage && PenSpeed == O.PenSpeed && PenThickness == O.PenThickness &&
           MonoColors == O.MonoColors && Colors == O.Colors && PlotLayers == O.PlotLayers && Pens == O.Pens;
}

const std::vector<TRecordField<TPrinterOptions>>& TPrinterOptions::Fields() {
    using T = TPrinterOptions;
    using F = TFieldForm;
    // The rows with an empty key and a null member are breaks in the record, not values. Code that
    // walks this list must check for F::Break before it uses the member pointer.
    static const std::vector<TRecordField<T>> List = {
        {"Device", F::Text, &T::Device},
        {"Driver", F::Text, &T::Driver},
        {"Output", F::Text, &T::Output},
        {"ShowHoles", F::Bool, &T::ShowHoles},
        {"ScaleToFitPage", F::Bool, &T::ScaleToFitPage},
        {"UsePrinterFonts", F::Bool, &T::UsePrinterFonts},
        {"UseSoftwareArcs", F::Bool, &T::UseSoftwareArcs},
        {"BatchType", F::Byte, &T::BatchType},
        {"CompositeType", F::Byte, &T::CompositeType},
        {"cBorderSize", F::Coord, &T::cBorderSize},
        {"Scale", F::RealCoord, &T::Scale},
        {"XCorrect", F::RealCoord, &T::XCorrect},
        {"YCorrect", F::RealCoord, &T::YCorrect},
        {{}, F::Break, nullptr},
        {"PlotPadNets", F::Bool, &T::PlotPadNets},
        {"PlotPadNumbers", F::Bool, &T::PlotPadNumbers},
        {"PlotterScale", F::RealCoord, &T::PlotterScale},
        {"PlotterXCorrect", F::RealCoord, &T::PlotterXCorrect},
        {"PlotterYCorrect", F::RealCoord, &T::PlotterYCorrect},
        {"PlotterXOffset", F::Coord, &T::PlotterXOffset},
        {"PlotterYOffset", F::Coord, &T::PlotterYOffset},
        {"PlotterShowHoles", F::Bool, &T::PlotterShowHoles},
        {"PlotterUseSoftwareArcs", F::Bool, &T::PlotterUseSoftwareArcs},
        {"PlotterWaitBetweenSheets", F::Bool, &T::PlotterWaitBetweenSheets},
        {"PlotterOutputPort", F::Byte, &T::PlotterOutputPort},
        {"PlotterLanguage", F::Byte, &T::PlotterLanguage},
        {{}, F::Break, nullptr},
    };
    return List;
}

// The part that both forms of the record share. The caller creates the writer and adds the layer
// data, whose numbering differs between the forms; the closing break separates the two parts.
void TPrinterOptions::WriteFirstLines(TRecordWriter& W) const {
    WriteFields(*this, Fields(), W);
    for (Integer Pen = 1; Pen <= PenCount; ++Pen) {
        // Speed and thickness of one pen are written side by side, SPD1, THK1, SPD2, THK2 and so
        // on, although Read collects them as two separate series.
        W.Int(Numbered("SPD", Pen), PenSpeed[Pen]);
        W.Coord(Numbered("THK", Pen), PenThickness[Pen]);
    }
    W.Break();
    // The modes are packed into one text, a digit for each, starting with entry 1.
    W.Text("PlotMode", DigitText(PlotMode.data() + 1, StoredPlotModes));
    W.Int("DriverType", DriverType);
    W.Break();
}

// Layer data is written under the present layer numbers, from 1 to LastLayer: the plot flags as
// one text, then pens, mono colours and colours as the series PP, PM and PC.
void TPrinterOptions::WriteParameters(std::string& Text) const {
    TRecordWriter W("PrinterOptions");
    WriteFirstLines(W);
    W.Text("PlotLayers", FlagText(PlotLayers.data() + 1, LastLayer));
    W.Break();
    for (Integer L = 1; L <= LastLayer; ++L) W.Int(Numbered("PP", L), Pens[L]);
    W.Break();
    for (Integer L = 1; L <= LastLayer; ++L) {
        // The writer takes a signed number, so the colour is cast here; Read casts it back to
        // Cardinal.
        W.Int(Numbered("PM", L), static_cast<Integer>(MonoColors[L]));
        // Breaks the long series after every tenth layer.
        if (L % 10 == 0) W.Break();
    }
    W.Break();
    for (Integer L = 1; L <= LastLayer; ++L) {
        W.Int(Numbered("PC", L), static_cast<Integer>(Colors[L]));
        // The extra test avoids a break after the very last colour when LastLayer is a multiple of
        // ten, since nothing follows it.
        if (L % 10 == 0 && L < LastLayer) W.Break();
    }
    Text = W.Finish();
}

// Writes the same data for the 42 old layer numbers. The keys carry the old number, while the
// values come from the present layer it maps to. Present layers that no old number maps to are
// left out of this form.
void TPrinterOptions::WriteParametersV3(std::string& Text) const {
    TRecordWriter W("PrinterOptions");
    WriteFirstLines(W);
    std::string Flags(42, '0');
    for (Integer Old = 1; Old <= 42; ++Old)
        if (PlotLayers[OldLayerToLayer(Old)]) Flags[Old - 1] = '1';
    W.Text("PlotLayers", Flags);
    // The three series differ only in the array they come from, so one loop writes them all and
    // picks the array by key.
    for (std::string_view Key : {"PP", "PM", "PC"}) {
        W.Break();
        for (Integer Old = 1; Old <= 42; ++Old) {
            const Integer L = OldLayerToLayer(Old);
            const Integer Value = Key == "PP" ? Pens[L] : static_cast<Integer>(Key == "PM" ? MonoColors[L] : Colors[L]);
            W.Int(Numbered(Key, Old), Value);
            // Breaks fall after 10, 20, 30 and 40, which leaves 41 and 42 as a short last group.
            if (Old % 10 == 0) W.Break();
        }
    }
    Text = W.Finish();
}

// Reads both forms. Nothing is reset first, so pens and layers that the record does not mention
// keep their values.
void TPrinterOptions::Read(bool DefaultImperial, std::string_view Line, bool V3) {
    const TRecordReader R(DefaultImperial, Line);
    ReadFields(*this, Fields(), R);
    // The numbers come from the record itself, so each one is checked against the pen range before
    // it is used as an index; an entry such as SPD0 is passed over.
    for (Integer Pen : R.Numbers("SPD"))
        if (Pen >= 1 && Pen <= PenCount) R.Int(Numbered("SPD", Pen), PenSpeed[Pen]);
    for (Integer Pen : R.Numbers("THK"))
        if (Pen >= 1 && Pen <= PenCount) R.Coord(Numbered("THK", Pen), PenThickness[Pen]);
    if (std::string Modes; R.Text_("PlotMode", Modes)) ReadDigitText(Modes, PlotMode.data() + 1, StoredPlotModes);
    R.Byte_("DriverType", DriverType);
    // The highest layer number the record may use, counted in the record's own numbering. It is
    // checked before OldLayerToLayer is called, so the mapping gets only 1 to 42.
    const Integer Count = V3 ? 42 : LastLayer;
    const auto ReadColours = [&](std::string_view Key, std::array<Cardinal, LastLayer + 1>& Colours) {
        // Reads one colour series. The value goes through a signed V because the reader fills an
        // Integer, and it is stored only when the number is in range and the reader reports
        // success, so a failed entry leaves the old colour in place.
        for (Integer N : R.Numbers(Key))
            if (Integer V = 0; N >= 1 && N <= Count && R.Int(Numbered(Key, N), V))
                Colours[V3 ? OldLayerToLayer(N) : N] = static_cast<Cardinal>(V);
    };
    ReadColours("PM", MonoColors);
    ReadColours("PC", Colors);
    for (Integer N : R.Numbers("PP"))
        if (N >= 1 && N <= Count) R.Int(Numbered("PP", N), Pens[V3 ? OldLayerToLayer(N) : N]);
    // Character N - 1 belongs to layer N of the record. The loop stops at the shorter of Count and
    // the text, so a short text leaves the remaining layers unchanged.
    if (std::string Flags; R.Text_("PlotLayers", Flags))
        for (Integer N = 1; N <= Count && N <= static_cast<Integer>(Flags.size()); ++N)
            PlotLayers[V3 ? OldLayerToLayer(N) : N] = Flags[N - 1] == '1';
}

// ---- Gerber ------------------------------------------------------------------------------------

TGerberOptions::TGerberOptions() {
    SetDefaults();
    OptionsKind = okGerber;
}

// Each value set here also has a row in Fields(). A member added here without a row would be
// missing from both the text and the state image.
void TGerberOptions::SetDefaults() {
    SortOutput = false;
    UseSoftwareArcs = true;
    CenterPhotoPlots = true;
    EmbedApertures = false;
    Panelize = false;
    G54 = false;
    PlusTol = 50;
    MinusTol = 50;
    FilmSizeX = 200000000;
    FilmSizeY = 160000000;
    BorderSize = 10000000;
    AptTable.clear();
    MaxAperSize = 2500000;
    ReliefShapesAllowed = true;
    PadsFlashOnly = true;
    GerberUnits = 3;
    GerberDecs = 1;
}

// The table covers the whole group, so nothing is added by hand after it.
void TGerberOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
}

void TGerberOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
}

// The whole record comes from Fields(), and ReadLineV3 goes through the same table, so renaming a
// key there changes what is written and what is recognised at once.
void TGerberOptions::WriteParametersV3(std::string& Text) const {
    TRecordWriter W("GerberOptions");
    WriteFields(*this, Fields(), W);
    Text = W.Finish();
}

const std::vector<TRecordField<TGerberOptions>>& TGerberOptions::Fields() {
    using T = TGerberOptions;
    using F = TFieldForm;
    static const std::vector<TRecordField<T>> List = {
        {"SortOutput", F::Bool, &T::SortOutput},
        {"UseSoftwareArcs", F::Bool, &T::UseSoftwareArcs},
        {"CenterPhotoPlots", F::Bool, &T::CenterPhotoPlots},
        {"EmbedApertures", F::Bool, &T::EmbedApertures},
        {"Panelize", F::Bool, &T::Panelize},
        {"G54", F::Bool, &T::G54},
        {"PlusTol", F::Coord, &T::PlusTol},
        {"MinusTol", F::Coord, &T::MinusTol},
        {"FilmSizeX", F::Coord, &T::FilmSizeX},
        {"FilmSizeY", F::Coord, &T::FilmSizeY},
        {"BorderSize", F::Coord, &T::BorderSize},
        {"AptTable", F::Text, &T::AptTable},
        {"MaxAperSize", F::Coord, &T::MaxAperSize},
        {"ReliefShapesAllowed", F::Bool, &T::ReliefShapesAllowed},
        {"PadsFlashOnly", F::Bool, &T::PadsFlashOnly},
        {"GerberUnits", F::Int, &T::GerberUnits},
        {"GerberDecs", F::Int, &T::GerberDecs},
    };
    return List;
}

void TGerberOptions::ReadLineV3(bool DefaultImperial, std::string_view Line) {
    ReadFields(*this, Fields(), TRecordReader(DefaultImperial, Line));
}

// ---- Placer ------------------------------------------------------------------------------------

TAdvancedPlacerOptions::TAdvancedPlacerOptions() {
    SetDefaults();
    OptionsKind = okAdvancedPlacer;
}

// The two net names start empty, the large clearance starts above the small one, and rotation is
// on while layer swap is off.
void TAdvancedPlacerOptions::SetDefaults() {
    PlaceLargeClear = 500000;
    PlaceSmallClear = 200000;
    PlaceUseRotation = true;
    PlaceUseLayerSwap = false;
    PlaceByPassNet1.clear();
    PlaceByPassNet2.clear();
    PlaceUseAdvancedPlace = true;
    PlaceUseGrouping = true;
}

void TAdvancedPlacerOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
}

void TAdvancedPlacerOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
}

void TAdvancedPlacerOptions::WriteParametersV3(std::string& Text) const {
    TRecordWriter W("AdvancedPlacerOptions");
    WriteFields(*this, Fields(), W);
    Text = W.Finish();
}

const std::vector<TRecordField<TAdvancedPlacerOptions>>& TAdvancedPlacerOptions::Fields() {
    using T = TAdvancedPlacerOptions;
    using F = TFieldForm;
    // The rows set the order of both the record and the state image, so moving one changes the
    // layout of both.
    static const std::vector<TRecordField<T>> List = {
        {"PlaceLargeClear", F::Coord, &T::PlaceLargeClear},
        {"PlaceSmallClear", F::Coord, &T::PlaceSmallClear},
        {"PlaceUseRotation", F::Bool, &T::PlaceUseRotation},
        {"PlaceUseLayerSwap", F::Bool, &T::PlaceUseLayerSwap},
        {"PlaceByPassNet1", F::Text, &T::PlaceByPassNet1},
        {"PlaceByPassNet2", F::Text, &T::PlaceByPassNet2},
        {"PlaceUseAdvancedPlace", F::Bool, &T::PlaceUseAdvancedPlace},
        {"PlaceUseGrouping", F::Bool, &T::PlaceUseGrouping},
    };
    return List;
}

void TAdvancedPlacerOptions::ReadLineV3(bool DefaultImperial, std::string_view Line) {
    ReadFields(*this, Fields(), TRecordReader(DefaultImperial, Line));
}

// ---- Design-rule checker -----------------------------------------------------------------------

std::string RuleKindSetText(const TStoredRuleKindSet& Set, Integer Last) {
    // Lists the kinds in the set as ascending numbers with commas between them, up to and
    // including Last. A set of 0, 2 and 5 with Last 4 gives "0,2"; an empty set gives an empty
    // text.
    std::string S;
    for (Integer K = 0; K <= Last; ++K) {
        if (!Set.test(static_cast<std::size_t>(K))) continue;
        if (!S.empty()) S += ',';
        S += platform::IntToStr(K);
    }
    return S;
}

// Replaces the whole set, so an empty text clears it. Items may have spaces around them, and an
// item that is not a number is skipped without stopping the rest: "1, 4,x" gives 1 and 4.
void ReadRuleKindSetText(std::string_view Text, TStoredRuleKindSet& Set) {
    Set.reset();
    while (!Text.empty()) {
        const std::size_t Comma = Text.find(',');
        std::int32_t V = 0;
        // Only the low byte of the number counts, and it must be at most 55. So 259 sets kind 3,
        // while 60 is ignored, and so is -1, whose low byte is 255.
        if (platform::TryStrToInt(platform::Trim(Text.substr(0, Comma)), V) && (V & 0xFF) <= 55)
            Set.set(static_cast<std::size_t>(V & 0xFF));
        // On the last item Comma is npos, and substr above has already taken all the remaining
        // text. The loop must end here, because npos + 1 wraps to 0 and would remove nothing.
        if (Comma == std::string_view::npos) break;
        Text.remove_prefix(Comma + 1);
    }
}

TDesignRuleCheckerOptions::TDesignRuleCheckerOptions() {
    SetDefaults();
    OptionsKind = okDesignRuleChecker;
}

void TDesignRuleCheckerOptions::SetDefaults() {
    DoMakeDRCFile = DoMakeDRCErrorList = DoSubNetDetails = true;
    RuleSetToCheck.reset();
    // The numbers are rule kinds, the same ones that RuleKindSetText writes out.
    for (int K : {0, 1, 2, 3, 4, 5, 15, 16, 18, 19, 21, 22, 23, 42, 45, 46, 47}) RuleSetToCheck.set(K);
    OnLineRuleSetToCheck.reset();
    for (int K : {0, 1, 22, 23, 24, 48}) OnLineRuleSetToCheck.set(K);
    ReportFilename.clear();
    ExternalNetListFileName.clear();
    CheckExternalNetList = false;
    MaxViolationCount = 500;
    InternalPlaneWarnings = true;
}

void TDesignRuleCheckerOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
    // The two sets and InternalPlaneWarnings are outside Fields() and are put by hand.
    // ReportFilename is in the table, so a state image does carry it, unlike a text record that is
    // read back.
    PutStates(Image, RuleSetToCheck, OnLineRuleSetToCheck, InternalPlaneWarnings);
}

void TDesignRuleCheckerOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
    GetStates(Image, Pos, RuleSetToCheck, OnLineRuleSetToCheck, InternalPlaneWarnings);
}

const std::vector<TRecordField<TDesignRuleCheckerOptions>>& TDesignRuleCheckerOptions::Fields() {
    using T = TDesignRuleCheckerOptions;
    using F = TFieldForm;
    static const std::vector<TRecordField<T>> List = {
        {"DoMakeDRCFile", F::Bool, &T::DoMakeDRCFile},
        {"DoMakeDRCErrorList", F::Bool, &T::DoMakeDRCErrorList},
        {"DoSubNetDetails", F::Bool, &T::DoSubNetDetails},
        {"ReportFilename", F::Text, &T::ReportFilename},
        {"ExternalNetListFileName", F::Text, &T::ExternalNetListFileName},
        {"CheckExternalNetList", F::Bool, &T::CheckExternalNetList},
        {"MaxViolationCount", F::Int, &T::MaxViolationCount},
    };
    return List;
}

void TDesignRuleCheckerOptions::Write(std::string& Text, bool V3) const {
    // The highest rule kind each form can hold. With the defaults, the V3 text of the on-line set
    // is "0,1,22,23,24", since 48 lies above 41; the current form adds 48.
    const Integer Last = V3 ? 41 : 49;
    TRecordWriter W("DesignRuleCheckerOptions");
    WriteFields(*this, Fields(), W);
    W.Text("RuleSetToCheck", RuleKindSetText(RuleSetToCheck, Last));
    W.Text("OnLineRuleSetToCheck", RuleKindSetText(OnLineRuleSetToCheck, Last));
    if (!V3) W.Bool("InternalPlaneWarnings", InternalPlaneWarnings);
    Text = W.Finish();
}

void TDesignRuleCheckerOptions::Read(bool DefaultImperial, std::string_view Line, bool V3) {
    const TRecordReader R(DefaultImperial, Line);
    // ReportFilename has a row in Fields(), so it can be filled here, and the clearing has to come
    // after this call.
    ReadFields(*this, Fields(), R);
    // The report file name is chosen anew for every check, never taken from a file.
    ReportFilename.clear();
    // The set is replaced only if the key is found; otherwise the object keeps the set it had.
    if (std::string Set; R.Text_("RuleSetToCheck", Set)) ReadRuleKindSetText(Set, RuleSetToCheck);
    if (std::string Set; R.Text_("OnLineRuleSetToCheck", Set)) ReadRuleKindSetText(Set, OnLineRuleSetToCheck);
    // V3 records are written without this flag, so with V3 set the present value is kept.
    if (!V3) R.Bool("InternalPlaneWarnings", InternalPlaneWarnings);
}

// ---- External router ---------------------------------------------------------------------------

TSpecctraRouterOptions::TSpecctraRouterOptions() {
    SetDefaults();
    OptionsKind = okSpecctraRouter;
}

// Gives a value to each member that the state image carries. Those members have no field table, so
// a new one needs a line here and a place in both state methods.
void TSpecctraRouterOptions::SetDefaults() {
    Coords.fill(10000000);
    Flags1.fill(true);
    Flags2 = {true, false, true};
    Reals.fill(0.0);
    Flags3 = {false, true, false, true, false};
    Coord2 = 10000000;
    Ints = {25, 2};
    Value32 = 0;
    Bytes1.fill(5);
    Bytes2.fill(5);
    Bytes3.fill(5);
    Reals1.fill(1.0);
    Reals2.fill(1.0);
    Reals3.fill(1.0);
    Flags4.fill(false);
    Int2 = 1;
    Flags5.fill(false);
    Flags6.fill(true);
    Int3 = 4;
    Flag7 = false;
}

void TSpecctraRouterOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    // The order of this list is the layout of the image. ReadState repeats it name by name, and a
    // member added to one list must go to the same place in the other.
    PutStates(Image, Coords, Flags1, Flags2, Reals, Flags3, Coord2, Ints, Value32, Bytes1, Bytes2, Bytes3, Reals1,
              Reals2, Reals3, Flags4, Int2, Flags5, Flags6, Int3, Flag7);
}

void TSpecctraRouterOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetStates(Image, Pos, Coords, Flags1, Flags2, Reals, Flags3, Coord2, Ints, Value32, Bytes1, Bytes2, Bytes3, Reals1,
              Reals2, Reals3, Flags4, Int2, Flags5, Flags6, Int3, Flag7);
}

// ---- Engineering change ------------------------------------------------------------------------

TEngineeringChangeOrderOptions::TEngineeringChangeOrderOptions() {
    SetDefaults();
    OptionsKind = okEngineeringChangeOrder;
}

// The change order starts inactive, but with a file name already filled in.
void TEngineeringChangeOrderOptions::SetDefaults() {
    ECOIsActive = false;
    ECOFileName = "PCB.ECO";
}

void TEngineeringChangeOrderOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutFieldStates(*this, Fields(), Image);
}

void TEngineeringChangeOrderOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetFieldStates(*this, Fields(), Image, Pos);
}

void TEngineeringChangeOrderOptions::WriteParametersV3(std::string& Text) const {
    TRecordWriter W("EngineeringChangeOrderOptions");
    WriteFields(*this, Fields(), W);
    Text = W.Finish();
}

const std::vector<TRecordField<TEngineeringChangeOrderOptions>>& TEngineeringChangeOrderOptions::Fields() {
    using T = TEngineeringChangeOrderOptions;
    // With only two rows, the table still serves the text record and the state image alike.
    static const std::vector<TRecordField<T>> List = {
        {"ECOIsActive", TFieldForm::Bool, &T::ECOIsActive},
        {"ECOFileName", TFieldForm::Text, &T::ECOFileName},
    };
    return List;
}

void TEngineeringChangeOrderOptions::ReadLineV3(bool DefaultImperial, std::string_view Line) {
    ReadFields(*this, Fields(), TRecordReader(DefaultImperial, Line));
}

// ---- Interactive routing -----------------------------------------------------------------------

const std::array<std::string_view, 23>& TInteractiveRoutingOptions::CoordKeys() {
    static const std::array<std::string_view, 23> Keys = {"TrackArcX",
                                                          "TrackArcY",
                                                          "TrackArcRadius",
                                                          "TrackArcAngle1",
                                                          "TrackArcAngle2",
                                                          "OldTrackArcX",
                                                          "OldTrackArcY",
                                                          "OldTrackArcRadius",
                                                          "OldTrackArcAngle1",
                                                          "OldTrackArcAngle2",
                                                          "OldTrackDrawSize",
                                                          "OldMidx",
                                                          "OldMidy",
                                                          "OldCx",
                                                          "OldCy",
                                                          "EndLineX",
                                                          "EndLineY",
                                                          "Midx",
                                                          "MidY",
                                                          "StartX",
                                                          "StartY",
                                                          "Beginx",
                                                          "Beginy"};
    return Keys;
}

TInteractiveRoutingOptions::TInteractiveRoutingOptions() {
    SetDefaults();
    OptionsKind = okInteractiveRouting;
}

void TInteractiveRoutingOptions::SetDefaults() {
    PlaceTrackMode = 3;
    OldTrackDrawLayer = 0;
    Coords.fill(0);
}

// The coordinates are stored as one array without their keys, so here too their order alone tells
// them apart.
void TInteractiveRoutingOptions::WriteState(TStateImage& Image) const {
    TAbstractOptions::WriteState(Image);
    PutStates(Image, PlaceTrackMode, OldTrackDrawLayer, Coords);
}

void TInteractiveRoutingOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TAbstractOptions::ReadState(Image, Pos);
    GetStates(Image, Pos, PlaceTrackMode, OldTrackDrawLayer, Coords);
}

// Both forms hold the mode and the coordinates under the same keys; only the way the layer is
// written differs.
void TInteractiveRoutingOptions::Write(std::string& Text, bool V3) const {
    TRecordWriter W("InteractiveRoutingOptions");
    W.Int("PlaceTrackMode", PlaceTrackMode);
    for (std::size_t I = 0; I < Coords.size(); ++I) W.Coord(CoordKeys()[I], Coords[I]);
    if (V3) {
        const Integer Old = LayerToOldLayer(OldTrackDrawLayer);
        // When LayerToOldLayer gives 0, meaning no old number, the top layer's old number is
        // written instead, so the record still names a layer.
        W.OldLayer("OldTrackDrawLayer", Old ? Old : LayerToOldLayer(eTopLayer));
    } else {
        W.Layer("OldTrackDrawLayer", OldTrackDrawLayer);
    }
    Text = W.Finish();
}

void TInteractiveRoutingOptions::ReadLineV3(bool DefaultImperial, std::string_view Line) {
    const TRecordReader R(DefaultImperial, Line);
    R.Byte_("PlaceTrackMode", PlaceTrackMode);
    R.Layer("OldTrackDrawLayer", eTopLayer, OldTrackDrawLayer);
    // Looks each coordinate up by the key that Write used for the same index.
    for (std::size_t I = 0; I < Coords.size(); ++I) R.Coord(CoordKeys()[I], Coords[I]);
}

// ---- The board's list --------------------------------------------------------------------------

std::unique_ptr<TOptionsList> CreateBoardOptionsList() {
    // Creates one object of each of seven groups, all with their defaults. The list takes over
    // each object, and the caller receives the list. TInteractiveRoutingOptions is not among them.
    auto List = std::make_unique<TOptionsList>();
    List->Add(std::make_unique<TOutputOptions>());
    List->Add(std::make_unique<TPrinterOptions>());
    List->Add(std::make_unique<TGerberOptions>());
    List->Add(std::make_unique<TAdvancedPlacerOptions>());
    List->Add(std::make_unique<TDesignRuleCheckerOptions>());
    List->Add(std::make_unique<TSpecctraRouterOptions>());
    List->Add(std::make_unique<TEngineeringChangeOrderOptions>());
    return List;
}

namespace {
// Returns null when the board has no list. The static_cast is not checked at run time, so Kind
// must be the one that the constructor of T sets; a wrong pair would give a pointer of the wrong
// type.
template <class T>
T* FindOptions(const TBoard& Board, Byte Kind) {
    return Board.Options ? static_cast<T*>(Board.Options->FindByKind(Kind)) : nullptr;
}
}  // namespace

// These getters fix the pairs of class and kind for FindOptions. The board is const but the
// options are not, so callers can change them through the pointer. It may be null, and it must not
// be deleted by the caller.
TOutputOptions* GetOutputOptions(const TBoard& B) { return FindOptions<TOutputOptions>(B, okOutput); }
TPrinterOptions* GetPrinterOptions(const TBoard& B) { return FindOptions<TPrinterOptions>(B, okPrinter); }
TGerberOptions* GetGerberOptions(const TBoard& B) { return FindOptions<TGerberOptions>(B, okGerber); }
TAdvancedPlacerOptions* GetAdvancedPlacerOptions(const TBoard& B) {
    return FindOptions<TAdvancedPlacerOptions>(B, okAdvancedPlacer);
}
TDesignRuleCheckerOptions* GetDesignRuleCheckerOptions(const TBoard& B) {
    return FindOptions<TDesignRuleCheckerOptions>(B, okDesignRuleChecker);
}
TSpecctraRouterOptions* GetSpecctraRouterOptions(const TBoard& B) {
    return FindOptions<TSpecctraRouterOptions>(B, okSpecctraRouter);
}
TEngineeringChangeOrderOptions* GetEngineeringChangeOrderOptions(const TBoard& B) {
    return FindOptions<TEngineeringChangeOrderOptions>(B, okEngineeringChangeOrder);
}

}  // namespace trazelle
