/*
 * Moves single values between dialog controls and proxy fields. For edits and combos, a Set
 * routine fills the control and then calls MarkShown, and the matching Get asks Unchanged first,
 * so an untouched control never overwrites the field with a rounded or substituted value. Fixed
 * lists go through SetChoice and GetChoice with a table of texts and codes, while layer and net
 * lists are built from a TDialogBoard. TProxyDialogBoard answers those board questions from the
 * board proxy and reads the nets through the editor's iterator on first use. A Get relies on its
 * Set having run on the same control.
 */
#include "dialogs/ValueFields.h"

#include "dialogs/EditorBinding.h"
#include "dialogs/ValueTexts.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace dorvatz {

namespace {

// A fixed choice list: the item texts with the codes they stand for.
struct TChoice {
    // The text is only for display; GetChoice reads the code stored with the item, so a text can
    // be reworded without changing what is written to the field.
    const char* Text;
    Integer Code;
};

// Fills the list and selects the item of Code, or the item DefaultIndex (-1: none) when no
// item stands for it.
template <std::size_t N>
void SetChoice(TTeThemeComboBox& Combo, const TChoice (&Items)[N], Integer Code, Integer DefaultIndex) {
    // MarkShown has to come last: it marks the final selection as the one shown. Called before
    // SetItemIndex, it would make the preset selection look like a choice of the user.
    Combo.ClearItems();
    for (const TChoice& C : Items) Combo.AddItem(C.Text, C.Code);
    const Integer At = Combo.IndexOfValue(Code);
    Combo.SetItemIndex(At >= 0 ? At : DefaultIndex);
    Combo.MarkShown();
}

// The code of the selected item; the target stays as it was while the list shows what was set,
// and when nothing is selected.
template <class T>
void GetChoice(const TTeThemeComboBox& Combo, T& Code) {
    // This test is what keeps a code the list cannot show. With Code 7 in a list of 0 to 2 and
    // DefaultIndex 0, the first item is selected, yet 7 stays in the field until the user picks
    // something else.
    if (Combo.Unchanged() || Combo.ItemIndex() < 0) return;
    Code = static_cast<T>(Combo.ItemValue(Combo.ItemIndex()));
}

constexpr TChoice FontItems[] = {{"Default", 1}, {"Sans Serif", 2}, {"Serif", 3}};
constexpr TChoice AutopositionItems[] = {
    {"Manual", 0}, {"Left-Above", 1},   {"Left-Center", 2}, {"Left-Below", 3},   {"Center-Above", 4},
    {"Center", 5}, {"Center-Below", 6}, {"Right-Above", 7}, {"Right-Center", 8}, {"Right-Below", 9}};
constexpr TChoice ComponentKindItems[] = {{"Standard", 0}, {"Mechanical", 1}, {"Graphical", 2}};
constexpr TChoice StyleItems[] = {{"None", 0}, {"Normal", 1}, {"Brackets", 2}};
constexpr TChoice ShapeItems[] = {{"None", 0}, {"Round", 1}, {"Square", 2}};
constexpr TChoice TextPositionItems[] = {{"Automatic", 0},
                                         {"Aligned - Center", 1},
                                         {"Aligned - Top", 2},
                                         {"Aligned - Bottom", 3},
                                         {"Aligned - Right", 4},
                                         {"Aligned - Left", 5},
                                         {"Aligned - Inside Right", 6},
                                         {"Aligned - Inside Left", 7},
                                         {"Unidirectional", 8},
                                         {"Manual", 9}};
// The codes are a subset of those in TextPositionItems and are not item positions: selecting the
// second item writes 8. A position such as 3 shows as "Aligned" but is kept unless the selection
// changes.
constexpr TChoice TextModeItems[] = {{"Aligned", 5}, {"Unidirectional", 8}, {"Manual", 9}};
constexpr TChoice InsideOutsideItems[] = {{"Inside", 0}, {"Outside", 1}};
// The items do not stand in the order of their codes, so a DefaultIndex for this list counts
// positions: index 2 is "Inches", whose code is 1.
constexpr TChoice UnitItems[] = {{"Mils", UnitMils},
                                 {"Millimeters", UnitMillimeters},
                                 {"Inches", UnitInches},
                                 {"Centimeters", UnitCentimeters},
                                 {"Automatic", UnitAutomatic}};
constexpr TChoice AngleUnitItems[] = {{"Degrees", UnitDegrees}, {"Radians", UnitRadians}};

constexpr const char* SpecialStrings[] = {
    ".Layer_Name",     ".Net_Names_On_Layer", ".Print_Date",      ".Print_Time",
    ".Print_Scale",    ".Printout_Name",      ".Pcb_File_Name",   ".Pcb_File_Name_No_Path",
    ".Plot_File_Name", ".Arc_Count",          ".Component_Count", ".Fill_Count",
    ".Hole_Count",     ".Net_Count",          ".Pad_Count",       ".String_Count",
    ".Track_Count",    ".Via_Count",          ".Designator",      ".Comment",
    ".Legend"};

// These two numbers must agree with the table in DefaultLayerName, where 76 is Tail[3],
// "BackGround", and 79 is Tail[6], "Grid Color 1".
constexpr Byte BackGroundLayer = 76;
constexpr Byte GridColor1Layer = 79;

// The control's text as the routines read it: at most 255 characters.
std::string FieldText(const platform::TControl& C) { return platform::CutText(C.Text(), 255); }

// Brings a 64-bit sum or difference of two coordinates back into the range of Coord instead of
// letting it wrap. The lower bound is one above the type's minimum, so the range is symmetric and
// the result can be negated.
Coord ClampedSum(std::int64_t V) {
    return static_cast<Coord>(
        std::clamp<std::int64_t>(V, std::numeric_limits<Coord>::min() + 1, std::numeric_limits<Coord>::max()));
}

// The stack layers from the top, each once.
std::vector<Byte> StackLayers(const TDialogBoard& Board) {
    std::vector<Byte> Layers;
    // Marks the layers already visited. A stack whose links lead back to an earlier layer ends the
    // walk there; without this the loop would not stop.
    std::array<bool, 256> Seen{};
    for (Byte L = Board.FirstStackLayer(); L != 0 && !Seen[L]; L = Board.NextStackLayer(L)) {
        Seen[L] = true;
        Layers.push_back(L);
    }
    return Layers;
}

// Chooses what FillLayerCombo lists: Stack stops after the stack layers, Primitive leaves the
// internal planes out of the stack part, and All takes everything.
enum class TLayerGroups { All, Stack, Primitive };

// Fills in three passes: the stack in board order, the enabled mechanical layers, then the
// remaining layers by number. Each item carries its layer number as value, which is how the Set
// routines find a layer and GetLayerCombo reads it back.
void FillLayerCombo(TTeThemeComboBox& Combo, const TDialogBoard& Board, TLayerGroups Groups) {
    Combo.ClearItems();
    for (Byte L : StackLayers(Board))
        if (Groups != TLayerGroups::Primitive || IsPrimitiveLayer(L)) Combo.AddItem(Board.LayerName(L), L);
    if (Groups == TLayerGroups::Stack) return;
    for (Byte L = 57; L <= 72; ++L)
        if (Board.MechanicalEnabled(L)) Combo.AddItem(Board.LayerName(L), L);
    // With signal, plane and mechanical layers excluded, this pass adds 33 to 38, 55, 56, 73 and
    // 74. A signal or plane layer that is not in the stack is therefore not listed at all.
    for (Byte L = 1; L <= 74; ++L)
        if (!IsSignalLayer(L) && !IsPlaneLayer(L) && !IsMechanicalLayer(L)) Combo.AddItem(Board.LayerName(L), L);
}

}  // namespace

// ---- Layer sets -------------------------------------------------------------------------------------

bool IsSignalLayer(Byte Layer) { return Layer >= 1 && Layer <= 32; }
// The range matches the names in DefaultLayerName: 39 is "Internal Plane 1" and 54 is "Internal
// Plane 16".
bool IsPlaneLayer(Byte Layer) { return Layer >= 39 && Layer <= 54; }
bool IsMechanicalLayer(Byte Layer) { return Layer >= 57 && Layer <= 72; }
bool IsPrimitiveLayer(Byte Layer) { return (Layer >= 1 && Layer <= 38) || (Layer >= 55 && Layer <= 74); }

std::string DefaultLayerName(Byte L) {
    static const char* const Fixed[] = {"Top Overlay",  "Bottom Overlay",  "Top Paste",
                                        "Bottom Paste", "Top Solder Mask", "Bottom Solder Mask"};
    static const char* const Tail[] = {"Drill Drawing",  "Multi Layer",     "Connect Layer", "BackGround",
                                       "DRC Errors",     "Highlight Layer", "Grid Color 1",  "Grid Color 10",
                                       "Pad Hole Layer", "Via Hole Layer"};
    if (L == 1) return "Top Layer";
    // Names count from 1 within their group, so each group subtracts its own offset: layer 2 is
    // "Mid Layer 1", 31 is "Mid Layer 30", and 57 is "Mechanical Layer 1".
    if (L >= 2 && L <= 31) return "Mid Layer " + std::to_string(L - 1);
    if (L == 32) return "Bottom Layer";
    if (L >= 33 && L <= 38) return Fixed[L - 33];
    if (IsPlaneLayer(L)) return "Internal Plane " + std::to_string(L - 38);
    if (L == 55) return "Drill Guide";
    if (L == 56) return "Keep Out Layer";
    if (IsMechanicalLayer(L)) return "Mechanical Layer " + std::to_string(L - 56);
    // Tail starts at layer 73, so layer 74 takes Tail[1], "Multi Layer". Adding a name here means
    // extending this bound and the search limit in LayerFromDefaultName together.
    if (L >= 73 && L <= 82) return Tail[L - 73];
    return "No Layer";
}

Byte LayerFromDefaultName(std::string_view Name) {
    // Tries each layer's default name in turn, so the two directions cannot drift apart. Names
    // given to layers on a board are not known here. The search starts at 1, so "No Layer" ends in
    // the 0 below.
    for (Integer L = 1; L <= 82; ++L)
        if (DefaultLayerName(static_cast<Byte>(L)) == Name) return static_cast<Byte>(L);
    return 0;
}

// ---- Checks, texts, numbers ---------------------------------------------------------------------

void SetCheck(platform::TCheckBox& Box, bool Value) {
    Box.SetChecked(Value);
    // Only the themed check box has MarkShown; a plain one is just set. GetCheck needs no
    // Unchanged test, since a bool reads back exactly as it was shown.
    if (auto* T = dynamic_cast<TTeThemeCheckBox*>(&Box)) T->MarkShown();
}
void GetCheck(const platform::TCheckBox& Box, bool& Value) { Value = Box.Checked(); }

void SetEditText(TTeThemeEdit& Edit, std::string_view Text) {
    Edit.SetText(std::string(Text));
    Edit.MarkShown();
}

void GetEditText(const TTeThemeEdit& Edit, std::string& Text, std::size_t Capacity) {
    if (Edit.Unchanged()) return;
    // The smaller of the two limits wins: a Capacity of 30 cuts at 30 characters, one of 1000
    // still cuts at 255.
    Text = platform::CutText(Edit.Text(), std::min<std::size_t>(Capacity, 255));
}

void GetShortStringEdit(const TTeThemeEdit& Edit, PcbApiShortString& Text, std::size_t Capacity) {
    if (Edit.Unchanged()) return;
    // The text is cut before it is stored, so what reaches the short string already fits the
    // Capacity given to SetShortText.
    SetShortText(Text, platform::CutText(Edit.Text(), std::min<std::size_t>(Capacity, 255)), Capacity);
}

void SetLabelText(platform::TLabel& Label, std::string_view Text) { Label.SetCaption(std::string(Text)); }
void SetLabelInt(platform::TLabel& Label, Integer Value) { Label.SetCaption(std::to_string(Value)); }

void SetIntEdit(TTeThemeEdit& Edit, Integer Value) {
    Edit.SetText(std::to_string(Value));
    Edit.MarkShown();
}

void GetIntEdit(const TTeThemeEdit& Edit, Integer& Value) {
    if (Edit.Unchanged()) return;
    // The answer is not looked at: keeping the field on text that is no integer depends on
    // ParseInteger leaving Value untouched when it fails. GetRealEdit depends on ParseDecimal in
    // the same way.
    ParseInteger(FieldText(Edit), Value);
}

std::string RealEditText(double Value) {
    std::string S = FormatFixed(Value, 3);
    // Pads on the left only: 0 gives "0.000", five characters, and so gets one blank, while 45
    // gives "45.000" and 1234.5 gives "1234.500", both left as they are. ParseDecimal allows
    // leading blanks, so the padded text reads back.
    if (S.size() < 6) S.insert(0, 6 - S.size(), ' ');
    return S;
}

void SetRealEdit(TTeThemeEdit& Edit, double Value) {
    Edit.SetText(RealEditText(Value));
    Edit.MarkShown();
}

void GetRealEdit(const TTeThemeEdit& Edit, double& Value) {
    if (Edit.Unchanged()) return;
    ParseDecimal(FieldText(Edit), Value);
}

// ---- Lengths and locations ------------------------------------------------------------------------

void SetCoordEdit(TTeThemeEdit& Edit, Coord Value, bool Imperial) {
    Edit.SetText(DlgCoordToUnitString(Value, Imperial));
    Edit.MarkShown();
}

void GetCoordEdit(const TTeThemeEdit& Edit, Coord& Value, bool Imperial) {
    if (Edit.Unchanged()) return;
    // Parsing goes into a local because a failed conversion sets its output to 0, which would
    // otherwise wipe the field. Imperial is this routine's own copy, so a typed "mm" suffix does
    // not change the caller's unit.
    Coord V = 0;
    if (DlgStrToCoordWithUnit(FieldText(Edit), V, Imperial)) Value = V;
}

void SetLocationEdit(TTeThemeEdit& Edit, Coord Value, Coord Origin, bool Imperial) {
    // The difference is taken in 64 bits, as two far apart coordinates could overflow Coord. In
    // mils, a Value of 12500000 with an Origin of 10000000 leaves 2500000 and shows "250mil".
    Edit.SetText(DlgCoordToUnitString(ClampedSum(std::int64_t(Value) - Origin), Imperial));
    Edit.MarkShown();
}

void GetLocationEdit(const TTeThemeEdit& Edit, Coord& Value, Coord Origin, bool Imperial) {
    if (Edit.Unchanged()) return;
    Coord V = 0;
    // Reverses SetLocationEdit: "300" typed in mils is 3000000, and with an Origin of 10000000 the
    // field gets 13000000. The board extent limits the typed, relative value before the origin is
    // added.
    if (DlgStrToCoordWithUnit(FieldText(Edit), V, Imperial)) Value = ClampedSum(std::int64_t(V) + Origin);
}

void SetLengthEdit(TTeThemeEdit& Edit, double Value, bool Imperial) {
    Edit.SetText(DlgRealToUnitString(Imperial, Value));
    Edit.MarkShown();
}

void GetLengthEdit(const TTeThemeEdit& Edit, double& Value, bool Imperial) {
    if (Edit.Unchanged()) return;
    double V = 0;
    if (DlgStrToRealWithUnit(FieldText(Edit), V, Imperial))
        Value = std::clamp(V, -double(BoardExtent), double(BoardExtent));
}

// ---- Layer and net lists --------------------------------------------------------------------------

void SetLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board) {
    FillLayerCombo(Combo, Board, TLayerGroups::All);
    const Integer At = Combo.IndexOfValue(Layer);
    Combo.SetItemIndex(At >= 0 ? At : (Combo.Items().Count() > 0 ? 0 : -1));
    Combo.MarkShown();
}

void SetStackLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board) {
    FillLayerCombo(Combo, Board, TLayerGroups::Stack);
    Integer At = -1;
    if ((IsSignalLayer(Layer) || IsPlaneLayer(Layer)) && Combo.Items().Count() > 0)
        At = std::max<Integer>(Combo.IndexOfValue(Layer), 0);
    Combo.SetItemIndex(At);
    Combo.MarkShown();
}

void SetPrimitiveLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board) {
    FillLayerCombo(Combo, Board, TLayerGroups::Primitive);
    Integer At = -1;
    if (IsPrimitiveLayer(Layer) && Combo.Items().Count() > 0) At = std::max<Integer>(Combo.IndexOfValue(Layer), 0);
    Combo.SetItemIndex(At);
    Combo.MarkShown();
}

void GetLayerCombo(const TTeThemeComboBox& Combo, Byte& Layer) { GetChoice(Combo, Layer); }

void SetSideLayerCombo(TTeThemeComboBox& Combo, Byte Layer) {
    static constexpr TChoice Items[] = {{"Top Layer", 1}, {"Bottom Layer", 32}};
    SetChoice(Combo, Items, Layer == 1 ? 1 : 32, 1);
}

void GetSideLayerCombo(const TTeThemeComboBox& Combo, Byte& Layer) { GetChoice(Combo, Layer); }

void SetNetCombo(TTeThemeComboBox& Combo, THandle Net, const TDialogBoard& Board) {
    std::vector<const TNetEntry*> Sorted;
    for (const TNetEntry& N : Board.Nets()) Sorted.push_back(&N);
    std::stable_sort(Sorted.begin(), Sorted.end(), [](const TNetEntry* A, const TNetEntry* B) {
        return platform::CompareText(A->Name, B->Name) < 0;
    });
    Combo.ClearItems();
    Combo.AddItem(NoNetName, 0);
    for (const TNetEntry* N : Sorted) Combo.AddItem(N->Name, static_cast<std::int64_t>(N->Net));
    Combo.SetItemIndex(Net == 0 ? 0 : Combo.IndexOfValue(static_cast<std::int64_t>(Net)));
    Combo.MarkShown();
}

void GetNetCombo(const TTeThemeComboBox& Combo, THandle& Net, const TDialogBoard& Board) {
    if (Combo.Unchanged()) return;
    const std::string Name = Combo.Text();
    for (const TNetEntry& N : Board.Nets())
        if (platform::SameText(N.Name, Name)) {
            Net = N.Net;
            return;
        }
    Net = 0;
}

// ---- Fixed choice lists -----------------------------------------------------------------------------

void SetFontCombo(TTeThemeComboBox& Combo, Integer Font) { SetChoice(Combo, FontItems, Font, -1); }
void GetFontCombo(const TTeThemeComboBox& Combo, Integer& Font) { GetChoice(Combo, Font); }
void SetAutopositionCombo(TTeThemeComboBox& Combo, Byte Code) { SetChoice(Combo, AutopositionItems, Code, -1); }
void GetAutopositionCombo(const TTeThemeComboBox& Combo, Byte& Code) { GetChoice(Combo, Code); }
void SetComponentKindCombo(TTeThemeComboBox& Combo, Byte Kind) { SetChoice(Combo, ComponentKindItems, Kind, -1); }
void GetComponentKindCombo(const TTeThemeComboBox& Combo, Byte& Kind) { GetChoice(Combo, Kind); }
void SetCoordStyleCombo(TTeThemeComboBox& Combo, Byte Style) { SetChoice(Combo, StyleItems, Style, 0); }
void GetCoordStyleCombo(const TTeThemeComboBox& Combo, Byte& Style) { GetChoice(Combo, Style); }
void SetShapeStyleCombo(TTeThemeComboBox& Combo, Byte Shape) { SetChoice(Combo, ShapeItems, Shape, 0); }
void GetShapeStyleCombo(const TTeThemeComboBox& Combo, Byte& Shape) { GetChoice(Combo, Shape); }
void SetDimTextPositionCombo(TTeThemeComboBox& Combo, Byte Position) {
    SetChoice(Combo, TextPositionItems, Position, 0);
}
void GetDimTextPositionCombo(const TTeThemeComboBox& Combo, Byte& Position) { GetChoice(Combo, Position); }
void SetTextModeCombo(TTeThemeComboBox& Combo, Byte Position) { SetChoice(Combo, TextModeItems, Position, 0); }
void GetTextModeCombo(const TTeThemeComboBox& Combo, Byte& Position) { GetChoice(Combo, Position); }
void SetInsideOutsideCombo(TTeThemeComboBox& Combo, Byte Position) {
    SetChoice(Combo, InsideOutsideItems, Position, 0);
}
void GetInsideOutsideCombo(const TTeThemeComboBox& Combo, Byte& Position) { GetChoice(Combo, Position); }
// A code the list does not name shows as "Inches".
void SetUnitCombo(TTeThemeComboBox& Combo, Byte Unit) { SetChoice(Combo, UnitItems, Unit, 2); }
void GetUnitCombo(const TTeThemeComboBox& Combo, Byte& Unit) { GetChoice(Combo, Unit); }
void SetAngleUnitCombo(TTeThemeComboBox& Combo, Byte Unit) { SetChoice(Combo, AngleUnitItems, Unit, 0); }
void GetAngleUnitCombo(const TTeThemeComboBox& Combo, Byte& Unit) { GetChoice(Combo, Unit); }

void GetComboIndex(const TTeThemeComboBox& Combo, Integer& Index) {
    if (Combo.Unchanged() || Combo.ItemIndex() < 0) return;
    Index = Combo.ItemIndex();
}

std::string ValueFormatKey(Integer Index) {
    switch (Index) {
        case 0: return {};
        case 1: return "10";
        case 2: return "10mil";
        default: return "10 (mil)";
    }
}

std::string AngleFormatKey(Integer Index, bool Radians) {
    if (Index == 0) return {};
    if (Index == 1 || Radians) return "10";
    if (Index == 3) return "10*10*";
    if (Index == 4) return "10*10*10**";
    return "10*";
}

void SetValueFormatCombo(TTeThemeComboBox& Combo, std::string_view Key, Integer Unit, Integer Precision, bool Imperial,
                         double Value) {
    Combo.ClearItems();
    Combo.AddItem("None", 0);
    for (Integer I = 1; I <= 3; ++I)
        Combo.AddItem(DimensionValueText(ValueFormatKey(I), Unit, Precision, Value, {}, {}, Imperial), I);
    Combo.SetItemIndex(Key.empty() ? 0 : (Key == "10" ? 1 : (Key == "10mil" ? 2 : 3)));
    Combo.MarkShown();
}

void GetValueFormatCombo(const TTeThemeComboBox& Combo, std::string& Key) {
    if (Combo.Unchanged() || Combo.ItemIndex() < 0) return;
    Key = ValueFormatKey(Combo.ItemIndex());
}

void SetAngleFormatCombo(TTeThemeComboBox& Combo, std::string_view Key, Integer Unit, Integer Precision, double Value) {
    const bool Radians = Unit == UnitRadians;
    Combo.ClearItems();
    Combo.AddItem("None", 0);
    const Integer Last = Radians ? 1 : 4;
    for (Integer I = 1; I <= Last; ++I)
        Combo.AddItem(AngleValueText(AngleFormatKey(I, Radians), Unit, Precision, Value, {}, {}), I);
    Integer At = 0;
    if (!Key.empty()) {
        if (Radians)
            At = 1;
        else
            At = Key == "10" ? 1 : (Key == "10*10*" ? 3 : (Key == "10*10*10**" ? 4 : 2));
    }
    Combo.SetItemIndex(At);
    Combo.MarkShown();
}

void GetAngleFormatCombo(const TTeThemeComboBox& Combo, std::string& Key) {
    if (Combo.Unchanged() || Combo.ItemIndex() < 0) return;
    Key = AngleFormatKey(Combo.ItemIndex(), Combo.Items().Count() <= 2);
}

void SetSpecialStringCombo(TTeThemeComboBox& Combo, std::string_view Text) {
    Combo.Style = platform::TComboBoxStyle::csDropDown;
    for (const char* S : SpecialStrings) Combo.AddItem(S);
    Combo.SetText(std::string(Text));
    Combo.MarkShown();
}

void GetComboText(const TTeThemeComboBox& Combo, std::string& Text) {
    if (Combo.Unchanged()) return;
    Text = FieldText(Combo);
}

// ---- Drawing order and names ------------------------------------------------------------------------

void SetDrawingLayerList(platform::TCustomListBox& List, const TDrawingOrder& Order) {
    List.Items().Clear();
    for (Byte L : Order) {
        if (L == BackGroundLayer) continue;
        List.Items().Add(L == 0 ? "Current Layer" : (L == GridColor1Layer ? "Visible Grids" : DefaultLayerName(L)));
    }
}

void GetDrawingLayerList(const platform::TCustomListBox& List, TDrawingOrder& Order) {
    Integer Item = 0;
    for (Byte& L : Order) {
        if (L == BackGroundLayer) continue;
        if (Item >= List.Items().Count()) break;
        const std::string S = List.Items()[Item++];
        L = S == "Current Layer" ? 0 : (S == "Visible Grids" ? GridColor1Layer : LayerFromDefaultName(S));
    }
}

std::string PlaneConnectName(Integer Code) {
    if (Code == 0) return "No Connxn";
    if (Code < 0 || Code > 12) return {};
    static const char* const Names[] = {"Relief", "Direct", "Tagged"};
    return Names[(Code - 1) % 3];
}

// ---- The board of a dialog -------------------------------------------------------------------------

std::string TProxyDialogBoard::LayerName(Byte Layer) const {
    const TLayerObject* L = FBoard.LayerObject(Layer);
    return L ? L->GetName() : DefaultLayerName(Layer);
}

Byte TProxyDialogBoard::FirstStackLayer() const {
    const TLayerObject* L = FBoard.FirstStackLayer();
    return L ? L->Layer : 0;
}

Byte TProxyDialogBoard::NextStackLayer(Byte Layer) const {
    const TLayerObject* L = FBoard.NextStackLayer(FBoard.LayerObject(Layer));
    return L ? L->Layer : 0;
}

bool TProxyDialogBoard::MechanicalEnabled(Byte Layer) const {
    const TLayerObject* L = FBoard.LayerObject(Layer);
    return L && L->MechEnabled;
}

const std::vector<TNetEntry>& TProxyDialogBoard::Nets() const {
    if (!FNetsRead) {
        FNets = ReadBoardNets(FBoard.Handle);
        FNetsRead = true;
    }
    return FNets;
}

std::vector<TNetEntry> ReadBoardNets(THandle Board) {
    std::vector<TNetEntry> Nets;
    if (!Board) return Nets;
    constexpr std::uint8_t MultiLayer = 74;
    const THandle It = editor::PcbApi_CreateIterator(Board, std::uint8_t{IdNet}, std::uint8_t{0}, MultiLayer);
    if (!It) return Nets;
    for (THandle N = editor::PcbApi_GetFirstObject(It); N; N = editor::PcbApi_GetNextObject(It)) {
        TPcbNet Net(N);
        Net.Transfer(DirectionRead);
        Nets.push_back({Net.GetName(), N});
    }
    editor::PcbApi_DestroyIterator(It);
    return Nets;
}

std::string NetNameOf(THandle Net) {
    if (!Net) return NoNetName;
    TPcbNet N(Net);
    N.Transfer(DirectionRead);
    return N.GetName();
}

}  // namespace dorvatz
