/*
 * Holds the system preferences and moves them between memory and three outside forms: the settings
 * file, a record text in the current or an older layer numbering, and a binary state image. One
 * table ties keys to member pointers and drives loading, saving, comparing and the state image for
 * the plain fields; draw modes, layer colours, drawing order, ports and the component type map
 * have code of their own beside it. The record text uses separate field lists with their own
 * order. The module-wide record is created and freed near the end, and the colour getters answer
 * with defaults while it is absent.
 */
#include "setup/preferences/SystemOptions.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/Text.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SettingsFile.h"

#include <algorithm>
#include <climits>
#include <variant>

namespace trazelle {

namespace {

constexpr std::string_view Section = "SystemOptions";
constexpr std::string_view MapSection = "ComponentTypeMap";
constexpr Integer StoredDrawModes = 17;  // entries 1..17 under the key "DrawMode"
// Three colour bytes at most, so a valid colour is never negative when it passes through a signed
// Integer.
constexpr Integer MaxColour = 0xFFFFFF;

// Red sits in the lowest byte: RGB(255, 0, 42) is 255 + 42 * 65536 = 2752767, or 0x2A00FF.
constexpr Cardinal RGB(Cardinal R, Cardinal G, Cardinal B) { return R | (G << 8) | (B << 16); }

// ---- The keys of section "SystemOptions" ------------------------------------------------------

using TField = std::variant<bool TSystemOptions::*, Byte TSystemOptions::*, Integer TSystemOptions::*,
                            double TSystemOptions::*, Cardinal TSystemOptions::*, std::string TSystemOptions::*>;

// Selects the branch of LoadKey and SaveKey for a table row. The forms up to Text work on the one
// member the row points to; the forms from DrawMode on name their keys and members in the branches
// themselves.
enum class TForm {
    Bool,
    Int,  // decimal, read with the current value as default
    FixedInt,  // decimal, read with a fixed default
    Word,  // written as an unsigned 16-bit decimal
    Real,
    Text,
    DrawMode,
    LayerColours,
    DrawingOrder,
    Com,
    DrawModeBoardOutline,
};

// One row of the key table. Min and Max bound the integer forms, and Fixed is used by FixedInt
// alone.
struct TIniKey {
    std::string_view Key;
    TForm Form;
    // A null member pointer marks a row that stands for a whole group. Code that visits Field must
    // test for it before using the pointer.
    TField Field = static_cast<bool TSystemOptions::*>(nullptr);
    Integer Min = INT_MIN;
    Integer Max = INT_MAX;
    Integer Fixed = 0;
};

using S = TSystemOptions;
constexpr Integer Big = INT_MAX;

// The builders below keep form and member type in step. LoadKey and SaveKey take the pointer out
// with std::get for the Bool, Real and Text forms, and a row whose pointer has another type would
// throw there.
TIniKey B(std::string_view K, bool S::*F) { return {K, TForm::Bool, F}; }
TIniKey I(std::string_view K, Integer S::*F, Integer Min = 0, Integer Max = Big) {
    return {K, TForm::Int, F, Min, Max};
}
// Max has no default for byte fields: the value is narrowed to a byte after the range check, so a
// bound above 255 would let it wrap.
TIniKey IB(std::string_view K, Byte S::*F, Integer Max) { return {K, TForm::Int, F, 0, Max}; }
TIniKey IC(std::string_view K, Cardinal S::*F) { return {K, TForm::Int, F, 0, MaxColour}; }
// A row built here does not keep the field's present value when its key is missing; the field is
// set to Fixed.
TIniKey IF(std::string_view K, Byte S::*F, Integer Max, Integer Fixed) {
    return {K, TForm::FixedInt, F, 0, Max, Fixed};
}
TIniKey W(std::string_view K, Byte S::*F, Integer Max) { return {K, TForm::Word, F, 0, Max}; }
TIniKey R(std::string_view K, double S::*F) { return {K, TForm::Real, F}; }
// The key stays empty because the group's branch forms its own key or keys.
TIniKey G(TForm Form) { return {{}, Form}; }

// In the order SaveToIni writes them.
const std::vector<TIniKey>& IniKeys() {
    // Built once, at the first call. The order of rows is also the order of the fields in the
    // state image, and a row added here takes part in loading, saving, comparing and snapshots
    // together. The record text does not use this table, so a field that belongs there as well
    // needs an entry in one of the lists further down.
    static const std::vector<TIniKey> Keys = {
        B("SingleLayerMode", &S::SingleLayerMode),
        B("UseTransparent", &S::UseTransparent),
        I("DraftTrackThreshold", &S::DraftTrackThreshold),
        B("CleanRedraw", &S::CleanRedraw),
        B("ShowInvisibleObjects", &S::ShowInvisibleObjects),
        B("DisplaySpecialStrings", &S::DisplaySpecialStrings),
        B("RedrawLayerOnToggle", &S::RedrawLayerOnToggle),
        B("UseCurrentForMultiLayer", &S::UseCurrentForMultiLayer),
        B("UseNetColorForHighlight", &S::UseNetColorForHighlight),
        B("HighlightFull", &S::HighlightFull),
        B("UseDithered", &S::UseDithered),
        IF("BoardCursorType", &S::BoardCursorType, 2, 0),
        I("TextToRectSize", &S::TextToRectSize),
        B("AutoPan", &S::AutoPan),
        B("ShowPadNets", &S::ShowPadNets),
        B("ShowPadNumbers", &S::ShowPadNumbers),
        B("ShowTestPoints", &S::ShowTestPoints),
        B("ShowViaNets", &S::ShowViaNets),
        B("ShowStatusInfo", &S::ShowStatusInfo),
        I("ShowStatusInterval", &S::ShowStatusInterval),
        B("RepeatRotateItem", &S::RepeatRotateItem),
        B("RepeatCircular", &S::RepeatCircular),
        R("RepeatDegrees", &S::RepeatDegrees),
        R("RepeatX", &S::RepeatX),
        R("RepeatY", &S::RepeatY),
        IF("RepeatXUnit", &S::RepeatXUnit, 1, 1),
        IF("RepeatYUnit", &S::RepeatYUnit, 1, 1),
        I("RepeatCountDefault", &S::RepeatCountDefault),
        {"RepeatInc", TForm::Text, &S::RepeatInc},
        B("CheckPatterns", &S::CheckPatterns),
        B("CheckComments", &S::CheckComments),
        B("NetlistReportFile", &S::NetlistReportFile),
        B("NetlistReportDialog", &S::NetlistReportDialog),
        B("DeleteUnconnectedComps", &S::DeleteUnconnectedComps),
        B("DeleteUnconnectedPrims", &S::DeleteUnconnectedPrims),
        B("GlobalEditIncludeArcsWithTracks", &S::GlobalEditIncludeArcsWithTracks),
        B("ValidateOnLoad", &S::ValidateOnLoad),
        B("SaveDefs", &S::SaveDefs),
        B("DoOnlineDRC", &S::DoOnlineDRC),
        W("AutoPanMode", &S::AutoPanMode, 6),
        I("AutoPanSpeed", &S::AutoPanSpeed),
        W("AutoPanUnit", &S::AutoPanUnit, 1),
        I("AutoPanSmallStep", &S::AutoPanSmallStep),
        I("AutoPanLargeStep", &S::AutoPanLargeStep),
        W("InteractiveRouteMode", &S::InteractiveRouteMode, 2),
        I("UndoRedoStackSize", &S::UndoRedoStackSize),
        I("PolygonThreshold", &S::PolygonThreshold),
        IB("PolygonRepour", &S::PolygonRepour, 2),
        B("PlowThroughPolygons", &S::PlowThroughPolygons),
        B("ProtectLockedPrimitives", &S::ProtectLockedPrimitives),
        B("LoopRemoval", &S::LoopRemoval),
        B("UseTopologyMap", &S::UseTopologyMap),
        B("DeleteDeadEnds", &S::DeleteDeadEnds),
        B("QuestionDelete", &S::QuestionDelete),
        B("QuestionGlobalChange", &S::QuestionGlobalChange),
        B("QuestionDrag", &S::QuestionDrag),
        B("NearestComponent", &S::NearestComponent),
        B("RemoveDuplicatesOnOutput", &S::RemoveDuplicatesOnOutput),
        B("DuplicateDesignatorsAllowed", &S::DuplicateDesignatorsAllowed),
        B("AutoVia", &S::AutoVia),
        B("SnapToCentre", &S::SnapToCentre),
        B("ReportsCSV", &S::ReportsCSV),
        B("ClickClearsSelection", &S::ClickClearsSelection),
        B("DoubleClickRunsInspector", &S::DoubleClickRunsInspector),
        B("DefaultPrimsPermanent", &S::DefaultPrimsPermanent),
        IF("ComponentDragMode", &S::ComponentDragMode, 2, 0),
        R("RotationStep", &S::RotationStep),
        B("OnlySelectVisible", &S::OnlySelectVisible),
        I("PlaceShoveDepth", &S::PlaceShoveDepth),
        W("SameNamePadstackReplacementMode", &S::SameNamePadstackReplacementMode, 255),
        W("PadstackUpdateFromGlobalsOnLoad", &S::PadstackUpdateFromGlobalsOnLoad, 255),
        W("PlaneDrawMode", &S::PlaneDrawMode, 2),
        G(TForm::DrawMode),
        IF("FromTosDisplayMode", &S::FromTosDisplayMode, 2, 0),
        IF("PadTypesDisplayMode", &S::PadTypesDisplayMode, 2, 0),
        G(TForm::LayerColours),
        G(TForm::DrawingOrder),
        G(TForm::Com),
        G(TForm::DrawModeBoardOutline),
        IC("BoardAreaColor", &S::BoardAreaColor),
        IC("BoardLineColor", &S::BoardLineColor),
        IC("SheetAreaColor", &S::SheetAreaColor),
        IC("SheetLineColor", &S::SheetLineColor),
        IC("WorkspaceColor1", &S::WorkspaceColor1),
        IC("WorkspaceColor2", &S::WorkspaceColor2),
    };
    return Keys;
}

std::string DrawingOrderKey(Integer Index) { return "LayerDrawingOrder" + platform::IntToStr(Index); }
// Ports count from 0 in memory and from 1 in the keys: port 0 is "Com1" and port 3 is "Com4".
std::string ComKey(Integer Port) { return "Com" + platform::IntToStr(Port + 1); }

// Reads an integer key into a field of any integer type.
template <class T>
void ReadIntegerInto(TSettingsFile& File, std::string_view Key, const TIniKey& K, T& Field, bool FixedDefault) {
    // ReadInteger leaves V alone when the key is missing or refused, so V has to start as the
    // value to fall back on. With "BoardCursorType=7" the range 0 to 2 refuses the 7, the key is
    // reported, and the field becomes its fixed 0 whatever it held before.
    Integer V = FixedDefault ? K.Fixed : static_cast<Integer>(Field);
    File.ReadInteger(Section, Key, K.Min, K.Max, V);
    Field = static_cast<T>(V);
}

// Reads what one row stands for. Most keys that are missing leave the record as it is, so it
// should hold its defaults beforehand; the FixedInt, DrawMode and Com rows bring fallback values
// of their own.
void LoadKey(TSystemOptions& O, TSettingsFile& File, const TIniKey& K) {
    switch (K.Form) {
        case TForm::Bool: File.ReadBool(Section, K.Key, O.*std::get<bool S::*>(K.Field)); break;
        case TForm::Int:
        case TForm::FixedInt:
        case TForm::Word:
            // The visitor is compiled for each member type the variant can hold, texts and reals
            // included, so the integer code has to sit behind if constexpr. Bool is shut out by
            // name because it counts as an integral type.
            std::visit(
                [&](auto F) {
                    using TMember = std::remove_reference_t<decltype(O.*F)>;
                    if constexpr (std::is_integral_v<TMember> && !std::is_same_v<TMember, bool>)
                        ReadIntegerInto(File, K.Key, K, O.*F, K.Form == TForm::FixedInt);
                },
                K.Field);
            break;
        case TForm::Real: File.ReadReal(Section, K.Key, O.*std::get<double S::*>(K.Field)); break;
        case TForm::Text: File.ReadString(Section, K.Key, O.*std::get<std::string S::*>(K.Field)); break;
        case TForm::DrawMode: {
            std::string Text(StoredDrawModes, '0');  // a missing key sets every entry to final
            File.ReadString(Section, "DrawMode", Text);
            // This check decides only whether the key is reported; the text goes to ReadDigitText
            // in both cases. Up to 17 characters from 0 to 2 count as clean, so a shorter text is
            // not reported.
            bool Clean = Text.size() <= static_cast<std::size_t>(StoredDrawModes);
            for (char C : Text) Clean = Clean && C >= '0' && C <= '2';
            if (!Clean) File.Ignore(Section, "DrawMode");
            // The first character belongs to entry 1, hence the offset; entry 0 is not part of the
            // text.
            ReadDigitText(Text, O.DrawMode.data() + 1, StoredDrawModes);
            break;
        }
        case TForm::LayerColours:
            for (Integer L = 1; L <= LastLayer; ++L) {
                // The colour keys are the layers' display names, so they share the section with
                // the other keys, and a layer shown under a new name would no longer find its
                // stored colour. The present colour is the fallback.
                Integer V = static_cast<Integer>(O.LayerColors[L]);
                File.ReadInteger(Section, GetLayerDisplayName(L), 0, MaxColour, V);
                O.LayerColors[L] = static_cast<Cardinal>(V);
            }
            break;
        case TForm::DrawingOrder:
            for (Integer Index = 0; Index < DrawingOrderCount; ++Index) {
                Integer V = O.LayerDrawingOrder[Index];
                // The upper bound keeps each stored entry a valid index into the layer arrays.
                File.ReadInteger(Section, DrawingOrderKey(Index), 0, LastLayer, V);
                O.LayerDrawingOrder[Index] = static_cast<TLayer>(V);
            }
            break;
        case TForm::Com:
            for (Integer Port = 0; Port < 4; ++Port) {
                const std::string Key = ComKey(Port);
                // A missing key gives the port five zeros, not the values from SetDefaults. A text
                // that is there but does not parse leaves the port as it was and is reported.
                std::string Text = "0,0,0,0,0";
                File.ReadString(Section, Key, Text);
                if (!ReadComSettingsText(Text, O.Com[Port])) File.Ignore(Section, Key);
            }
            break;
        case TForm::DrawModeBoardOutline: {
            // This entry lies outside the 17 that the "DrawMode" text covers, so it has a key of
            // its own. A missing or refused value keeps the present mode.
            Integer V = O.DrawMode[eBoardOutlineDrawEntry];
            File.ReadInteger(Section, "DrawModeBoardOutline", 0, 2, V);
            O.DrawMode[eBoardOutlineDrawEntry] = static_cast<Byte>(V);
            break;
        }
    }
}

// The mirror of LoadKey: each form must write the keys and the text that the same form reads
// there. It only queues edits in File; the disk is untouched until File is saved.
void SaveKey(const TSystemOptions& O, TSettingsFile& File, const TIniKey& K) {
    switch (K.Form) {
        case TForm::Bool: File.WriteBool(Section, K.Key, O.*std::get<bool S::*>(K.Field)); break;
        case TForm::Int:
        case TForm::FixedInt:
        case TForm::Word:
            std::visit(
                [&](auto F) {
                    using TMember = std::remove_cvref_t<decltype(O.*F)>;
                    if constexpr (std::is_integral_v<TMember> && !std::is_same_v<TMember, bool>) {
                        if (K.Form == TForm::Word)
                            File.WriteWord(Section, K.Key, static_cast<Word>(O.*F));
                        else
                            File.WriteInteger(Section, K.Key, static_cast<Integer>(O.*F));
                    }
                },
                K.Field);
            break;
        case TForm::Real: File.WriteReal(Section, K.Key, O.*std::get<double S::*>(K.Field)); break;
        case TForm::Text: File.WriteString(Section, K.Key, O.*std::get<std::string S::*>(K.Field)); break;
        case TForm::DrawMode:
            // Entries 1 to 17 become one digit each, in the order in which LoadKey takes them
            // back.
            File.WriteString(Section, "DrawMode", DigitText(O.DrawMode.data() + 1, StoredDrawModes));
            break;
        case TForm::LayerColours:
            for (Integer L = 1; L <= LastLayer; ++L)
                File.WriteInteger(Section, GetLayerDisplayName(L), static_cast<Integer>(O.LayerColors[L]));
            break;
        case TForm::DrawingOrder:
            for (Integer Index = 0; Index < DrawingOrderCount; ++Index)
                File.WriteInteger(Section, DrawingOrderKey(Index), O.LayerDrawingOrder[Index]);
            break;
        case TForm::Com:
            for (Integer Port = 0; Port < 4; ++Port)
                File.WriteString(Section, ComKey(Port), ComSettingsText(O.Com[Port]));
            break;
        case TForm::DrawModeBoardOutline:
            File.WriteInteger(Section, "DrawModeBoardOutline", O.DrawMode[eBoardOutlineDrawEntry]);
            break;
    }
}

}  // namespace

// ---- Defaults ---------------------------------------------------------------------------------

Cardinal DefaultLayerColor(Integer Layer) {
    // The inner layers and most mechanical layers repeat a short cycle of colours, while the
    // tables named Fixed hold one colour for each layer of a run. The length of each table must
    // match the range or the remainder used with it below.
    static constexpr Cardinal MidCycle[14] = {
        RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(0, 255, 0),   RGB(0, 0, 128),    RGB(0, 255, 255),
        RGB(128, 0, 128),   RGB(255, 0, 255), RGB(128, 128, 0), RGB(255, 255, 0),  RGB(128, 128, 128),
        RGB(255, 255, 255), RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192)};
    static constexpr Cardinal PlaneCycle[4] = {RGB(0, 128, 0), RGB(128, 0, 0), RGB(128, 0, 128), RGB(0, 128, 128)};
    static constexpr Cardinal MechCycle[4] = {RGB(255, 0, 255), RGB(128, 0, 128), RGB(0, 128, 0), RGB(128, 128, 0)};
    static constexpr Cardinal Fixed33[6] = {RGB(255, 255, 0), RGB(128, 128, 0), RGB(128, 128, 128),
                                            RGB(128, 0, 0),   RGB(128, 0, 128), RGB(255, 0, 255)};
    static constexpr Cardinal Fixed73[10] = {
        RGB(255, 0, 42),    RGB(192, 192, 192), RGB(158, 161, 117), RGB(0, 0, 0),       RGB(0, 255, 0),
        RGB(255, 255, 255), RGB(77, 77, 92),    RGB(145, 141, 144), RGB(200, 235, 235), RGB(255, 255, 176)};
    if (Layer == eTopLayer) return RGB(255, 0, 0);
    // The remainder starts the cycle again after 14 layers: eMidLayer1 + 14 gives index 0 and so
    // the same RGB(128, 0, 0) as eMidLayer1.
    if (Layer >= eMidLayer1 && Layer <= eMidLayer30) return MidCycle[(Layer - eMidLayer1) % 14];
    if (Layer == eBottomLayer) return RGB(0, 0, 255);
    // The index is the distance from the first layer of the run, so the table needs an entry for
    // each layer up to eBottomSolder, in layer order.
    if (Layer >= eTopOverlay && Layer <= eBottomSolder) return Fixed33[Layer - eTopOverlay];
    if (IsInternalPlane(Layer)) return PlaneCycle[(Layer - eInternalPlane1) % 4];
    if (Layer == eDrillGuide) return RGB(128, 0, 0);
    if (Layer == eKeepOutLayer) return RGB(255, 0, 255);
    // The upper bound leaves out eMechanical16, which the next test makes black instead of giving
    // it a colour of the cycle.
    if (Layer >= eMechanical1 && Layer < eMechanical16) return MechCycle[(Layer - eMechanical1) % 4];
    if (Layer == eMechanical16) return RGB(0, 0, 0);
    if (Layer >= eDrillDrawing && Layer <= eViaHoleLayer) return Fixed73[Layer - eDrillDrawing];
    // A number that no test above matched gets black.
    return 0;
}

std::array<TLayer, DrawingOrderCount> DefaultLayerDrawingOrder() {
    std::array<TLayer, DrawingOrderCount> Order{};
    // The first four entries are set by hand; the rest follows the layer numbers in two runs.
    Order[0] = eMultiLayer;
    Order[1] = eTopOverlay;
    Order[2] = eBottomOverlay;
    Order[3] = eConnectLayer;
    // Entry 36 gets layer 36 - 4 = 32 and entry 37 gets 37 - 2 = 35, so layers 33 and 34 are left
    // out between the two runs.
    for (Integer I = 4; I <= 36; ++I) Order[I] = static_cast<TLayer>(I - 4);  // layers 0..32
    for (Integer I = 37; I <= 75; ++I) Order[I] = static_cast<TLayer>(I - 2);  // layers 35..73
    Order[76] = eGridColor1;
    for (Integer I = 77; I < DrawingOrderCount; ++I) Order[I] = eBackGroundLayer;  // free entries
    return Order;
}

// Gives the form that ReadComSettingsText takes back: the default port settings become
// "0,3,0,7,1".
std::string ComSettingsText(const TComSettings& Com) {
    std::string S;
    for (std::size_t I = 0; I < Com.size(); ++I) {
        if (I) S += ',';
        S += platform::IntToStr(Com[I]);
    }
    return S;
}

bool ReadComSettingsText(std::string_view Text, TComSettings& Com) {
    // The pieces are gathered in a local record, so Com changes only when the whole text is good.
    TComSettings Read{};
    std::size_t N = 0;
    while (true) {
        const std::size_t Comma = Text.find(',');
        const std::string Piece = platform::Trim(Text.substr(0, Comma));
        std::int32_t V = 0;
        // The count is tested first, so a surplus piece is refused before it could be stored past
        // the end. The range test keeps the cast to a byte exact.
        if (N >= Read.size() || !platform::TryStrToInt(Piece, V) || V < 0 || V > 255) return false;
        Read[N++] = static_cast<Byte>(V);
        // Without a further comma the piece just stored was the last one.
        if (Comma == std::string_view::npos) break;
        Text.remove_prefix(Comma + 1);
    }
    // Too few pieces are refused as well: "1,2" ends the loop with N = 2 where five are needed.
    if (N != Read.size()) return false;
    Com = Read;
    return true;
}

// ---- TComponentTypeMap ------------------------------------------------------------------------

void TComponentTypeMap::Add(std::string_view Prefix, Byte ComponentType) {
    // Appends without looking for an equal prefix, so duplicates stay, in the order they were
    // added.
    Entries.push_back({platform::ShortString(Prefix), ComponentType});
}

// Adds the stored entries behind those the map already holds. The result matches the file only
// when the map was empty before, as SetDefaults leaves it.
void TComponentTypeMap::LoadFromIni(TSettingsFile& File) {
    Integer Count = 0;
    // ReadInteger is also false for a missing key, and HasKey tells the two cases apart. Count is
    // still 0 after a failed read, so the search starts at "Prefix0" and ends at the first number
    // that has no key.
    if (!File.ReadInteger(MapSection, "Count", 0, Big, Count) && File.HasKey(MapSection, "Count")) {
        // The count does not read: take the entries that are there rather than losing them.
        while (File.HasKey(MapSection, "Prefix" + platform::IntToStr(Count))) ++Count;
    }
    // Each entry holds keys of its own: a larger count (a damaged file) would only add empty
    // entries, and one near the 32-bit limit would never end.
    Count = std::min<Integer>(Count, static_cast<Integer>(File.KeyNames(MapSection).size()));
    for (Integer I = 0; I < Count; ++I) {
        // Both locals start afresh for each entry, so an entry with a missing or unreadable key
        // gets an empty prefix or type 0 and nothing is carried over from the entry before.
        std::string Prefix;
        Integer Type = 0;
        File.ReadString(MapSection, "Prefix" + platform::IntToStr(I), Prefix);
        File.ReadInteger(MapSection, "Type" + platform::IntToStr(I), 0, 255, Type);
        Add(Prefix, static_cast<Byte>(Type));
    }
}

void TComponentTypeMap::SaveToIni(TSettingsFile& File) const {
    // Must be queued before the writes. When a map shrinks from five entries to two, it removes
    // the keys numbered 2 to 4, which would otherwise stay in the file.
    File.EraseSection(MapSection);
    File.WriteInteger(MapSection, "Count", static_cast<Integer>(Entries.size()));
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        File.WriteString(MapSection, "Prefix" + platform::IntToStr(I), Entries[I].Prefix);
        File.WriteInteger(MapSection, "Type" + platform::IntToStr(I), Entries[I].ComponentType);
    }
}

// ---- TSystemOptions ---------------------------------------------------------------------------

TSystemOptions::TSystemOptions() {
    SetDefaults();
    OptionsKind = okSystem;
}

// Can also be called on a record in use: it overwrites the preferences listed here and leaves
// OptionsKind alone. A new field needs a line here, since loading falls back on the present value
// for most keys.
void TSystemOptions::SetDefaults() {
    SingleLayerMode = false;
    // Clears the whole array, including the entries that the settings file does not store.
    DrawMode.fill(0);
    FromTosDisplayMode = 0;
    PadTypesDisplayMode = 0;
    DraftTrackThreshold = 20000;
    CleanRedraw = false;
    ShowInvisibleObjects = false;
    DisplaySpecialStrings = false;
    RedrawLayerOnToggle = true;
    UseCurrentForMultiLayer = false;
    UseNetColorForHighlight = false;
    HighlightFull = true;
    UseTransparent = false;
    UseDithered = false;
    ShowPadNets = true;
    ShowPadNumbers = true;
    ShowTestPoints = true;
    ShowViaNets = true;
    ShowStatusInfo = true;
    ShowStatusInterval = 100;
    BoardCursorType = 0;
    TextToRectSize = 4;
    AutoPan = true;
    LayerDrawingOrder = DefaultLayerDrawingOrder();
    RepeatRotateItem = true;
    RepeatCircular = false;
    RepeatDegrees = 45.0;
    RepeatX = 10000000;
    RepeatY = 0;
    RepeatXUnit = 1;
    RepeatYUnit = 1;
    RepeatCountDefault = 1;
    RepeatInc = "1";
    // All four ports start alike. These values show in a record that was never loaded; loading a
    // file without the port keys replaces them with zeros.
    Com.fill({0, 3, 0, 7, 1});
    CheckPatterns = true;
    CheckComments = true;
    NetlistReportFile = true;
    NetlistReportDialog = true;
    DeleteUnconnectedComps = false;
    DeleteUnconnectedPrims = true;
    GlobalEditIncludeArcsWithTracks = false;
    ValidateOnLoad = false;
    SaveDefs = true;
    DoOnlineDRC = true;
    LoopRemoval = true;
    UseTopologyMap = false;
    DeleteDeadEnds = false;
    QuestionDelete = false;
    QuestionGlobalChange = true;
    QuestionDrag = true;
    NearestComponent = true;
    RemoveDuplicatesOnOutput = true;
    DuplicateDesignatorsAllowed = false;
    AutoVia = true;
    SnapToCentre = true;
    ReportsCSV = false;
    ClickClearsSelection = true;
    DoubleClickRunsInspector = false;
    DefaultPrimsPermanent = false;
    ComponentDragMode = 0;
    RotationStep = 90.0;
    OnlySelectVisible = true;
    // PlaceShoveDepth and ChooseComponentMovement keep their values (0 in a new record).
    for (Integer L = 1; L <= LastLayer; ++L) LayerColors[L] = DefaultLayerColor(L);
    AutoPanMode = 6;
    AutoPanSmallStep = 30;
    AutoPanLargeStep = 100;
    AutoPanUnit = 1;
    AutoPanSpeed = 1200;
    InteractiveRouteMode = 1;
    UndoRedoStackSize = 30;
    // LoadFromIni appends to the map, so entries left here would come back in front of the stored
    // ones.
    ComponentTypeMap.Clear();
    PolygonThreshold = 5000;
    PolygonRepour = 0;
    PlowThroughPolygons = false;
    ProtectLockedPrimitives = false;
    SameNamePadstackReplacementMode = 0;
    PadstackUpdateFromGlobalsOnLoad = 0;
    PlaneDrawMode = 2;
    BoardAreaColor = RGB(0, 0, 0);
    BoardLineColor = RGB(0, 0, 0);
    SheetAreaColor = RGB(255, 255, 255);
    SheetLineColor = RGB(0, 0, 0);
    WorkspaceColor1 = RGB(115, 115, 115);
    WorkspaceColor2 = RGB(115, 115, 115);
}

// The record should hold its defaults when this is called, because a key that is missing or
// refused mostly keeps what the field has.
void TSystemOptions::LoadFromIni(TSettingsFile& File) {
    for (const TIniKey& K : IniKeys()) LoadKey(*this, File, K);
    ComponentTypeMap.LoadFromIni(File);
}

// The rows are written in table order and the component type map follows in its own section.
// Nothing is read here; File merges the edits with the disk in its Save.
void TSystemOptions::SaveToIni(TSettingsFile& File) const {
    for (const TIniKey& K : IniKeys()) SaveKey(*this, File, K);
    ComponentTypeMap.SaveToIni(File);
}

// Tells whether two records agree in what the settings file stores. Fields are compared as they
// are in memory, so reals that differ only beyond the two decimals written to the file still count
// as different.
bool TSystemOptions::SameStoredValues(const TSystemOptions& O) const {
    for (const TIniKey& K : IniKeys()) {
        // The null test has to come first: a group row has no member to read, and its data is
        // compared after the loop.
        const bool Same = std::visit([&](auto F) { return F == nullptr || this->*F == O.*F; }, K.Field);
        if (!Same) return false;
    }
    // Works on copies, because entries that are not stored are set to zero before the comparison
    // and neither record may change.
    std::array<Byte, DrawModeCount> A = DrawMode, B = O.DrawMode;
    for (Integer I : {0, 18, 19, 20}) A[I] = B[I] = 0;  // entries that are not stored
    return A == B && LayerColors == O.LayerColors && LayerDrawingOrder == O.LayerDrawingOrder && Com == O.Com &&
           ComponentTypeMap == O.ComponentTypeMap;
}

// ---- Record text ------------------------------------------------------------------------------

namespace {

using F = TFieldForm;

// Lines 1 to 5 of the record text, up to the draw modes.
const std::vector<TRecordField<S>>& RecordFieldsBeforeDrawMode() {
    // The order here is the order of the keys in the record text, and a Break row, which has no
    // member, ends a line. The names need not match the settings file: ComponentDragMode is
    // "DragMode" in this list and "ComponentDragMode" in the key table.
    static const std::vector<TRecordField<S>> List = {
        {"SingleLayerMode", F::Bool, &S::SingleLayerMode},
        {"UseTransparent", F::Bool, &S::UseTransparent},
        {"DraftTrackThreshold", F::Coord, &S::DraftTrackThreshold},
        {"CleanRedraw", F::Bool, &S::CleanRedraw},
        {"ShowInvisibleObjects", F::Bool, &S::ShowInvisibleObjects},
        {"DisplaySpecialStrings", F::Bool, &S::DisplaySpecialStrings},
        {"RedrawLayerOnToggle", F::Bool, &S::RedrawLayerOnToggle},
        {"UseCurrentForMultiLayer", F::Bool, &S::UseCurrentForMultiLayer},
        {"UseNetColorForHighlight", F::Bool, &S::UseNetColorForHighlight},
        {"HighlightFull", F::Bool, &S::HighlightFull},
        {"UseDithered", F::Bool, &S::UseDithered},
        {"BoardCursorType", F::Byte, &S::BoardCursorType},
        {"TextToRectSize", F::Int, &S::TextToRectSize},
        {"AutoPan", F::Bool, &S::AutoPan},
        {"ShowPadNets", F::Bool, &S::ShowPadNets},
        {"ShowPadNumbers", F::Bool, &S::ShowPadNumbers},
        {{}, F::Break, nullptr},
        {"RepeatRotateItem", F::Bool, &S::RepeatRotateItem},
        {"RepeatCircular", F::Bool, &S::RepeatCircular},
        {"RepeatDegrees", F::RealCoord, &S::RepeatDegrees},
        {"RepeatX", F::RealCoord, &S::RepeatX},
        {"RepeatY", F::RealCoord, &S::RepeatY},
        {"RepeatXUnit", F::Byte, &S::RepeatXUnit},
        {"RepeatYUnit", F::Byte, &S::RepeatYUnit},
        {"RepeatCountDefault", F::Int, &S::RepeatCountDefault},
        {"RepeatInc", F::Text, &S::RepeatInc},
        {{}, F::Break, nullptr},
        {"CheckPatterns", F::Bool, &S::CheckPatterns},
        {"CheckComments", F::Bool, &S::CheckComments},
        {"NetlistReportFile", F::Bool, &S::NetlistReportFile},
        {"NetlistReportDialog", F::Bool, &S::NetlistReportDialog},
        {"DeleteUnconnectedComps", F::Bool, &S::DeleteUnconnectedComps},
        {"DeleteUnconnectedPrims", F::Bool, &S::DeleteUnconnectedPrims},
        {{}, F::Break, nullptr},
        {"GlobalEditIncludeArcsWithTracks", F::Bool, &S::GlobalEditIncludeArcsWithTracks},
        {"ValidateOnLoad", F::Bool, &S::ValidateOnLoad},
        {"SaveDefs", F::Bool, &S::SaveDefs},
        {"DoOnlineDRC", F::Bool, &S::DoOnlineDRC},
        {"AutoPanMode", F::Byte, &S::AutoPanMode},
        {"AutoPanSmallStep", F::Int, &S::AutoPanSmallStep},
        {"AutoPanLargeStep", F::Int, &S::AutoPanLargeStep},
        {"InteractiveRouteMode", F::Byte, &S::InteractiveRouteMode},
        {"UndoRedoStackSize", F::Int, &S::UndoRedoStackSize},
        {"LoopRemoval", F::Bool, &S::LoopRemoval},
        {"UseTopologyMap", F::Bool, &S::UseTopologyMap},
        {"DeleteDeadEnds", F::Bool, &S::DeleteDeadEnds},
        {"QuestionDelete", F::Bool, &S::QuestionDelete},
        {"QuestionGlobalChange", F::Bool, &S::QuestionGlobalChange},
        {"QuestionDrag", F::Bool, &S::QuestionDrag},
        {"NearestComponent", F::Bool, &S::NearestComponent},
        {"RemoveDuplicatesOnOutput", F::Bool, &S::RemoveDuplicatesOnOutput},
        {{}, F::Break, nullptr},
        {"DuplicateDesignatorsAllowed", F::Bool, &S::DuplicateDesignatorsAllowed},
        {"AutoVia", F::Bool, &S::AutoVia},
        {"SnapToCentre", F::Bool, &S::SnapToCentre},
        {"ReportsCSV", F::Bool, &S::ReportsCSV},
        {"ClickClearsSelection", F::Bool, &S::ClickClearsSelection},
        {"DoubleClickRunsInspector", F::Bool, &S::DoubleClickRunsInspector},
        {"DefaultPrimsPermanent", F::Bool, &S::DefaultPrimsPermanent},
        {"DragMode", F::Byte, &S::ComponentDragMode},
        {"RotationStep", F::Real, &S::RotationStep},
        {"OnlySelectVisible", F::Bool, &S::OnlySelectVisible},
        {"PlaceShoveDepth", F::Int, &S::PlaceShoveDepth},
    };
    return List;
}

// The rest of line 5 after the draw modes.
const std::vector<TRecordField<S>>& RecordFieldsAfterDrawMode() {
    // Kept apart from the list before it because the draw modes, written as one digit text, come
    // between the two.
    static const std::vector<TRecordField<S>> List = {
        {"FromTosDisplayMode", F::Byte, &S::FromTosDisplayMode},
        {"PadTypesDisplayMode", F::Byte, &S::PadTypesDisplayMode},
    };
    return List;
}

// Line 6 after the ports: colours that are written only.
const std::vector<TRecordField<S>>& RecordColours() {
    // WriteCommonLines passes this list to the writer, and ReadCommonKeys leaves it out, so
    // reading a record text does not change these colours.
    static const std::vector<TRecordField<S>> List = {
        {"BoardAreaColor", F::WriteOnly, &S::BoardAreaColor},   {"BoardLineColor", F::WriteOnly, &S::BoardLineColor},
        {"SheetAreaColor", F::WriteOnly, &S::SheetAreaColor},   {"SheetLineColor", F::WriteOnly, &S::SheetLineColor},
        {"WorkspaceColor1", F::WriteOnly, &S::WorkspaceColor1}, {"WorkspaceColor2", F::WriteOnly, &S::WorkspaceColor2},
    };
    return List;
}

// The last line of the current numbering, after the drawing order.
const std::vector<TRecordField<S>>& RecordFieldsAfterDrawingOrder() {
    // Used by WriteParameters and ReadLine but not by their V3 counterparts, so a text in the
    // older numbering does not carry these fields.
    static const std::vector<TRecordField<S>> List = {
        {"ShowTestPoints", F::Bool, &S::ShowTestPoints},
        {"ShowViaNets", F::Bool, &S::ShowViaNets},
        {"ShowStatusInfo", F::Bool, &S::ShowStatusInfo},
        {"ShowStatusInterval", F::Int, &S::ShowStatusInterval},
        {"PolygonThreshold", F::Int, &S::PolygonThreshold},
        {"PolygonRepour", F::Byte, &S::PolygonRepour},
        {"PlowThroughPolygons", F::Bool, &S::PlowThroughPolygons},
        {"AutoPanSpeed", F::Int, &S::AutoPanSpeed},
        {"AutoPanUnit", F::Byte, &S::AutoPanUnit},
        {"ProtectLockedPrimitives", F::Bool, &S::ProtectLockedPrimitives},
        {"SameNamePadstackReplacementMode", F::Byte, &S::SameNamePadstackReplacementMode},
        {"PadstackUpdateFromGlobalsOnLoad", F::Byte, &S::PadstackUpdateFromGlobalsOnLoad},
        {"PlaneDrawMode", F::Byte, &S::PlaneDrawMode},
    };
    return List;
}

}  // namespace

// Writes the part that both numberings share. It leaves the last line open, so each caller ends it
// with a Break before its layer colours.
void TSystemOptions::WriteCommonLines(TRecordWriter& W) const {
    WriteFields(*this, RecordFieldsBeforeDrawMode(), W);
    // Must start at entry 1 and cover 17 entries, as ReadCommonKeys expects.
    W.Text("DrawMode", DigitText(DrawMode.data() + 1, StoredDrawModes));
    WriteFields(*this, RecordFieldsAfterDrawMode(), W);
    W.Break();
    for (Integer Port = 0; Port < 4; ++Port) W.Text(ComKey(Port), ComSettingsText(Com[Port]));
    W.Int("DrawModeBoardOutline", DrawMode[eBoardOutlineDrawEntry]);
    WriteFields(*this, RecordColours(), W);
}

// Writes the record text in the current layer numbering; the earlier content of Text is replaced.
void TSystemOptions::WriteParameters(std::string& Text) const {
    TRecordWriter W("SystemOptions");
    WriteCommonLines(W);
    W.Break();
    for (Integer L = 1; L <= LastLayer; ++L) {
        W.Int("LayCol" + platform::IntToStr(L), static_cast<Integer>(LayerColors[L]));
        // Ends a line after each tenth colour and after the last one. One joined condition gives a
        // single break even if the last layer number is a multiple of ten.
        if (L % 10 == 0 || L == LastLayer) W.Break();
    }
    // The drawing order and the fields after it share the last line.
    for (Integer I = 0; I < DrawingOrderCount; ++I) W.Int(DrawingOrderKey(I), LayerDrawingOrder[I]);
    WriteFields(*this, RecordFieldsAfterDrawingOrder(), W);
    Text = W.Finish();
}

// Writes the record text in the older layer numbering, which has the numbers 1 to 42. Colours of
// layers that no old number maps to do not appear in it.
void TSystemOptions::WriteParametersV3(std::string& Text) const {
    TRecordWriter W("SystemOptions");
    WriteCommonLines(W);
    W.Break();
    for (Integer Old = 1; Old <= 42; ++Old) {
        // The key carries the old number while the colour is fetched under the current one, so the
        // array index has to be converted.
        W.Int("LC" + platform::IntToStr(Old), static_cast<Integer>(LayerColors[OldLayerToLayer(Old)]));
        if (Old % 10 == 0 || Old == 42) W.Break();
    }
    // Unlike the colours, the order starts at entry 0, which makes 43 entries. The layer stored in
    // an entry is converted; the entry's own position is not, and positions above 42 are not
    // written.
    for (Integer I = 0; I <= 42; ++I) W.Int(DrawingOrderKey(I), LayerToOldLayer(LayerDrawingOrder[I]));
    Text = W.Finish();
}

void TSystemOptions::ReadCommonKeys(const TRecordReader& R) {
    ReadFields(*this, RecordFieldsBeforeDrawMode(), R);
    ReadFields(*this, RecordFieldsAfterDrawMode(), R);
    // One call sees a single line of the record, so most keys are absent each time. The draw modes
    // are touched only when their key is on this line.
    if (std::string Text; R.Text_("DrawMode", Text)) ReadDigitText(Text, DrawMode.data() + 1, StoredDrawModes);
    // The result of the parser can be dropped, because it leaves the port unchanged when the text
    // is bad.
    for (Integer Port = 0; Port < 4; ++Port)
        if (std::string ComText; R.Text_(ComKey(Port), ComText)) ReadComSettingsText(ComText, Com[Port]);
    R.Byte_("DrawModeBoardOutline", DrawMode[eBoardOutlineDrawEntry]);
}

// Takes in one line of a text in the current numbering. The full record is built up over several
// calls, and fields whose keys are on other lines keep their values.
void TSystemOptions::ReadLine(bool DefaultImperial, std::string_view Line) {
    const TRecordReader R(DefaultImperial, Line);
    ReadCommonKeys(R);
    // The numbers come from the text itself, so each one is checked against the array before it is
    // used as an index; a key with a number out of range is passed over.
    for (Integer L : R.Numbers("LayCol"))
        if (Integer V = 0; L >= 1 && L <= LastLayer && R.Int("LayCol" + platform::IntToStr(L), V))
            LayerColors[L] = static_cast<Cardinal>(V);
    for (Integer I : R.Numbers("LayerDrawingOrder"))
        if (I < DrawingOrderCount) R.Byte_(DrawingOrderKey(I), LayerDrawingOrder[I]);
    // These keys belong to the current numbering alone, which is why they are not read in
    // ReadCommonKeys.
    ReadFields(*this, RecordFieldsAfterDrawingOrder(), R);
}

// The counterpart of ReadLine for the text that WriteParametersV3 writes. Layer numbers are
// converted on the way in, so the record itself holds current numbers only.
void TSystemOptions::ReadLineV3(bool DefaultImperial, std::string_view Line) {
    const TRecordReader R(DefaultImperial, Line);
    ReadCommonKeys(R);
    // The bounds are those of the old numbering and are tested before the conversion, so
    // OldLayerToLayer gets a number from 1 to 42.
    for (Integer Old : R.Numbers("LC"))
        if (Integer V = 0; Old >= 1 && Old <= 42 && R.Int("LC" + platform::IntToStr(Old), V))
            LayerColors[OldLayerToLayer(Old)] = static_cast<Cardinal>(V);
    // The value is read into a local first, since it is an old layer number and must be converted
    // before it goes into the drawing order. Entries above 42 keep what they held.
    for (Integer I : R.Numbers("LayerDrawingOrder"))
        if (Byte Old = 0; I <= 42 && R.Byte_(DrawingOrderKey(I), Old))
            LayerDrawingOrder[I] = static_cast<TLayer>(OldLayerToLayer(Old));
}

// ---- Snapshots --------------------------------------------------------------------------------

void TSystemOptions::WriteState(TStateImage& Image) const {
    // The image has no keys or marks between the values, so ReadState must take them in exactly
    // this order and with the same types. The part of the base class comes first.
    TAbstractOptions::WriteState(Image);
    for (const TIniKey& K : IniKeys())
        std::visit(
            [&](auto F) {
                // Group rows have no member to put; their arrays follow after the loop.
                if (!F) return;
                // Texts vary in length and so go through a helper of their own; the other members
                // are put as plain values.
                if constexpr (std::is_same_v<decltype(F), std::string S::*>)
                    PutStateText(Image, this->*F);
                else
                    Image.Put(this->*F);
            },
            K.Field);
    Image.Put(DrawMode);
    Image.Put(LayerDrawingOrder);
    Image.Put(Com);
    Image.Put(LayerColors);
    // This field is in neither the key table nor the record lists, so of the stored forms here
    // only the state image carries it.
    Image.Put(ChooseComponentMovement);
    // The count goes ahead of the entries so that ReadState knows how many to take, and it has a
    // fixed width of 32 bits on both sides.
    Image.Put(static_cast<std::uint32_t>(ComponentTypeMap.Count()));
    for (std::size_t I = 0; I < ComponentTypeMap.Count(); ++I) {
        PutStateText(Image, ComponentTypeMap.Item(I).Prefix);
        Image.Put(ComponentTypeMap.Item(I).ComponentType);
    }
}

void TSystemOptions::ReadState(const TStateImage& Image, std::size_t& Pos) {
    // Pos moves on with each value taken, so a step left out or swapped here would shift all that
    // follows.
    TAbstractOptions::ReadState(Image, Pos);
    for (const TIniKey& K : IniKeys())
        std::visit(
            [&](auto F) {
                // Skips the same rows as WriteState does, which keeps the two walks over the table
                // in step.
                if (!F) return;
                if constexpr (std::is_same_v<decltype(F), std::string S::*>)
                    GetStateText(Image, Pos, this->*F);
                else
                    Image.Get(this->*F, Pos);
            },
            K.Field);
    Image.Get(DrawMode, Pos);
    Image.Get(LayerDrawingOrder, Pos);
    Image.Get(Com, Pos);
    Image.Get(LayerColors, Pos);
    Image.Get(ChooseComponentMovement, Pos);
    std::uint32_t Count = 0;
    Image.Get(Count, Pos);
    // The entries are gathered in a new map that then replaces the old one. Adding to the present
    // map would keep its earlier entries in front.
    TComponentTypeMap Map;
    for (std::uint32_t I = 0; I < Count; ++I) {
        std::string Prefix;
        Byte Type = 0;
        GetStateText(Image, Pos, Prefix);
        Image.Get(Type, Pos);
        Map.Add(Prefix, Type);
    }
    ComponentTypeMap = std::move(Map);
}

// ---- The module-wide records ------------------------------------------------------------------

TSystemOptions* GlobalSystemOptions = nullptr;
bool RuleGeometryVersion2 = true;
TInteractiveRoutingOptions* GlobalInteractiveRoutingOptions = nullptr;

// Makes only what is missing, so a second call keeps the existing records and the preferences in
// them. The records are owned through these global pointers until FreeGlobalOptions.
void CreateGlobalOptions() {
    if (!GlobalInteractiveRoutingOptions) GlobalInteractiveRoutingOptions = new TInteractiveRoutingOptions;
    if (!GlobalSystemOptions) GlobalSystemOptions = new TSystemOptions;
}

void FreeGlobalOptions() {
    delete GlobalSystemOptions;
    // With the pointer back at null the colour getters return to their defaults, a second call
    // deletes nothing, and CreateGlobalOptions can make a new record.
    GlobalSystemOptions = nullptr;
    delete GlobalInteractiveRoutingOptions;
    GlobalInteractiveRoutingOptions = nullptr;
}

Cardinal GetSystemLayerColor(Integer Layer) {
    // The range is checked before the array is touched; a layer outside it gives 0, which is
    // black.
    if (Layer < 1 || Layer > LastLayer) return 0;
    // Before the record exists the answer is the same colour that SetDefaults would put into it.
    return GlobalSystemOptions ? GlobalSystemOptions->LayerColors[Layer] : DefaultLayerColor(Layer);
}

void SetSystemLayerColor(Integer Layer, Cardinal Colour) {
    // Does nothing for a layer out of range or while there is no record, and the caller is not
    // told. The change is in memory only until the preferences are saved.
    if (Layer >= 1 && Layer <= LastLayer && GlobalSystemOptions) GlobalSystemOptions->LayerColors[Layer] = Colour;
}

// The fallback colours in this getter and those below repeat the values of SetDefaults, so the two
// places must be changed together; otherwise the colours would jump when the record is created.
Cardinal GetBoardAreaColor() { return GlobalSystemOptions ? GlobalSystemOptions->BoardAreaColor : RGB(0, 0, 0); }
Cardinal GetSheetAreaColor() { return GlobalSystemOptions ? GlobalSystemOptions->SheetAreaColor : RGB(255, 255, 255); }
Cardinal GetSheetLineColor() { return GlobalSystemOptions ? GlobalSystemOptions->SheetLineColor : RGB(0, 0, 0); }
Cardinal GetWorkspaceColor1() {
    return GlobalSystemOptions ? GlobalSystemOptions->WorkspaceColor1 : RGB(115, 115, 115);
}
Cardinal GetWorkspaceColor2() {
    return GlobalSystemOptions ? GlobalSystemOptions->WorkspaceColor2 : RGB(115, 115, 115);
}

}  // namespace trazelle
