#include "server/XPEdits2.h"

#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace trazelle {

using namespace platform;

namespace {
constexpr Coord MaxCoordField = 999990000;

std::string_view TrimBlanks(std::string_view S) {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
    return S;
}
std::string ShortText(const TControl& C) {
    std::string S = C.Text();
    if (S.size() > 255) S.resize(255);
    return S;
}
std::string NoBlanks(std::string S) {
    std::erase(S, ' ');
    return S;
}
void FillCombo(TComboBox& Combo, std::initializer_list<const char*> Texts, Integer Selected) {
    Combo.Items().BeginUpdate();
    Combo.Items().Clear();
    for (const char* T : Texts) Combo.Items().Add(T);
    Combo.Items().EndUpdate();
    Combo.SetItemIndex(Selected);
}
std::string SelectedText(const TComboBox& Combo) {
    const Integer I = Combo.ItemIndex();
    return I >= 0 && I < Combo.Items().Count() ? Combo.Items()[I] : std::string();
}
Byte LowByteOfIndex(const TComboBox& Combo) { return static_cast<Byte>(Combo.ItemIndex() & 0xFF); }

constexpr std::initializer_list<const char*> GridTexts = {"1mil",    "5mil",    "10mil",   "20mil",   "25mil",
                                                          "50mil",   "100mil",  "0.025mm", "0.100mm", "0.250mm",
                                                          "0.500mm", "1.000mm", "2.500mm"};
constexpr std::initializer_list<const char*> VisibleGridTexts = {"10mil",   "20mil",   "25mil",   "50mil",  "100mil",
                                                                 "0.250mm", "0.500mm", "1.000mm", "2.500mm"};
void FillGridTexts(TComboBox& Combo, std::initializer_list<const char*> Texts, bool Imperial, double Value) {
    FillCombo(Combo, Texts, -1);
    std::string S;
    RealToUnitString(Imperial, S, Value);
    Combo.SetText(S);
}
bool ReadGridText(const TComboBox& Combo, bool Imperial, double& Value) {
    std::string T = Combo.Text();
    const auto Blank = T.find(' ');
    if (Blank != std::string::npos) T.resize(Blank);
    bool IsImperial = Imperial;
    double V = 0;
    if (!StrToRealWithUnit(Imperial, T, V, IsImperial)) return false;
    Value = V;
    return true;
}
}  // namespace

void GetCheckBoxState(const TCheckBox& CheckBox, Byte& Value) { Value = CheckBox.Checked() ? 1 : 0; }
void SetCheckBoxState(TCheckBox& CheckBox, Byte Value) { CheckBox.SetChecked(Value != 0); }
void GetControlText(const TControl& Control, std::string& Text) { Text = ShortText(Control); }
void SetControlText(TControl& Control, const std::string& Text) { Control.SetText(Text.substr(0, 255)); }

void ReadIntEdit(const TControl& Control, Integer& Value) {
    const std::string Text = ShortText(Control);
    std::string_view N = TrimBlanks(Text);
    if (!N.empty() && N[0] == '+') N.remove_prefix(1);
    Integer V = 0;
    const auto R = std::from_chars(N.data(), N.data() + N.size(), V);
    if (N.empty() || R.ec != std::errc() || R.ptr != N.data() + N.size()) return;
    Value = V;
}

void WriteIntEdit(TControl& Control, Integer Value) { Control.SetText(std::to_string(Value)); }

void ReadRealEdit(const TControl& Control, double& Value) {
    const std::string T(TrimBlanks(ShortText(Control)));
    if (T.empty()) return;
    char* End = nullptr;
    const double V = std::strtod(T.c_str(), &End);
    if (End != T.c_str() + T.size()) return;
    Value = V;
}

void WriteRealEdit(TControl& Control, double Value) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%6.3f", Value);
    Control.SetText(Buf);
}

namespace {
bool TryReadCoordEdit(const TControl& Control, Coord& Value, bool Imperial) {
    const std::string T = NoBlanks(ShortText(Control));
    bool IsImperial = Imperial;
    Coord V = 0;
    if (!StrToCoordWithUnit(Imperial, T, V, IsImperial)) return false;
    Value = std::clamp<Coord>(V, -MaxCoordField, MaxCoordField);
    return true;
}
}  // namespace

void ReadCoordEdit(const TControl& Control, Coord& Value, bool Imperial) { TryReadCoordEdit(Control, Value, Imperial); }

Coord CoordEditValue(const TControl& Control, bool Imperial) {
    Coord V = 0;
    ReadCoordEdit(Control, V, Imperial);
    return V;
}

void WriteCoordEdit(TControl& Control, Coord Value, bool Imperial) {
    Control.SetText(CoordToUnitString(Value, Imperial));
}

void ReadCoordEditOffset(const TControl& Control, Coord& Value, Coord Offset, bool Imperial) {
    Coord V = 0;
    if (!TryReadCoordEdit(Control, V, Imperial)) return;
    Value = static_cast<Coord>(std::clamp<std::int64_t>(std::int64_t(V) + Offset, INT32_MIN, INT32_MAX));
}

void WriteCoordEditOffset(TControl& Control, Coord Value, Coord Offset, bool Imperial) {
    WriteCoordEdit(Control,
                   static_cast<Coord>(std::clamp<std::int64_t>(std::int64_t(Value) - Offset, INT32_MIN, INT32_MAX)),
                   Imperial);
}

void* GetComboObject(const TXPComboBox& Combo) {
    const Integer I = Combo.GetItemIndex();
    if (I < 0) return nullptr;
    if (void* D = Combo.Items().Data(I)) return D;
    return Combo.Items().GetObject(I);
}

void FillLayerCombo(TXPComboBox& Combo, TLayer Layer, const TBoard& Board) {
    const TLayerStack* Stack = Board.LayerStack.get();
    if (!Stack) return;
    auto AddLayer = [&](TLayerObject* L) { Combo.Items().AddData(std::string(LayerName(L->LayerId)), L); };
    Stack->ForEachInChain([&](TLayerObject* L) { AddLayer(L); });
    for (Integer Id = eMechanical1; Id <= eMechanical16; ++Id)
        if (TLayerObject* L = Stack->GetLayerObject(Id); L && L->MechanicalEnabled) AddLayer(L);
    for (Integer Id = 1; Id <= eMultiLayer; ++Id)
        if (!IsSignalLayer(Id) && !IsInternalPlane(Id) && !IsMechanicalLayer(Id))
            if (TLayerObject* L = Stack->GetLayerObject(Id)) AddLayer(L);
    const TLayerObject* Wanted = Stack->GetLayerObject(Layer);
    Integer Index = Combo.Items().Count() > 0 ? 0 : -1;
    for (Integer I = 0; I < Combo.Items().Count(); ++I)
        if (Wanted && Combo.Items().Data(I) == Wanted) Index = I;
    Combo.SetItemIndex(Index);
}

TLayer GetComboLayer(const TXPComboBox& Combo) {
    const Integer I = Combo.GetItemIndex();
    if (I < 0) return 0;
    const auto* L = static_cast<const TLayerObject*>(Combo.Items().Data(I));
    return L ? L->LayerId : 0;
}

void FillNetCombo(TXPComboBox& Combo, const TBoard& Board, TNet* Net) {
    Combo.ClearItems();
    Combo.SetSorted(true);
    const bool OnThisBoard = !Net || (Net->GetInBoard() && Net->Board == &Board);
    if (OnThisBoard)
        Board.ForEachNet([&](TPrimitive* P) {
            auto* N = static_cast<TNet*>(P);
            Combo.Items().AddData(N->GetName(), N);
        });
    Combo.SetSorted(false);
    Combo.Items().Insert(0, "No Net");
    Integer Index = 0;
    for (Integer I = 1; I < Combo.Items().Count(); ++I)
        if (Net && Combo.Items().Data(I) == Net) Index = I;
    Combo.SetItemIndex(Index);
}

void FillClassNames(const TBoard& Board, Byte Kind, TStrings& Names, std::vector<TObjectClass*>* Classes) {
    Names.Clear();
    if (Classes) Classes->clear();
    for (TPrimitive* P = Board.Classes; P; P = P->Next) {
        auto* C = static_cast<TObjectClass*>(P);
        if (C->Kind != Kind) continue;
        Names.Add(C->GetName());
        if (Classes) Classes->push_back(C);
    }
}

void PaintColorSwatch(HDC Dc, const TControl& PaintBox) {
    // Colours are plain RGB on this platform: the nearest colour is the colour itself.
    RECT Clip{};
    if (GetClipBox(Dc, &Clip) == 0 || Clip.IsEmpty()) Clip = PaintBox.ClientRect();
    FillSolidRect(Dc, Clip, PaintBox.Color());
}

void FillGridCombo(TComboBox& Combo, bool Imperial, double Value) { FillGridTexts(Combo, GridTexts, Imperial, Value); }
void ReadGridCombo(const TComboBox& Combo, double& Value, bool Imperial) {
    double V = 0;
    if (!ReadGridText(Combo, Imperial, V)) return;
    Value = std::clamp(V, 10.0, 100000000.0);
}
void FillVisibleGridCombo(TComboBox& Combo, bool Imperial, double Value) {
    FillGridTexts(Combo, VisibleGridTexts, Imperial, Value);
}
void ReadVisibleGridCombo(const TComboBox& Combo, double& Value, bool Imperial) {
    ReadGridText(Combo, Imperial, Value);
}

void FillGridStyleCombo(TComboBox& Combo, Byte Value) { FillCombo(Combo, {"Dots", "Lines"}, Value != 0 ? 0 : 1); }
void ReadGridStyleCombo(const TComboBox& Combo, Byte& Value) { Value = SelectedText(Combo) == "Dots" ? 1 : 0; }
void FillUnitCombo(TComboBox& Combo, Byte Value) { FillCombo(Combo, {"Metric", "Imperial"}, Value); }
void ReadUnitCombo(const TComboBox& Combo, Byte& Value) { Value = LowByteOfIndex(Combo); }
void FillCursorShapeCombo(TComboBox& Combo, Byte Value) {
    FillCombo(Combo, {"Large 90", "Small 90", "Small 45"}, Value == 1 ? 0 : Value == 0 ? 1 : 2);
}
void ReadCursorShapeCombo(const TComboBox& Combo, Byte& Value) {
    const std::string S = SelectedText(Combo);
    Value = S == "Large 90" ? 1 : S == "Small 90" ? 0 : 2;
}
void FillComponentDragCombo(TComboBox& Combo, Byte Value) {
    FillCombo(Combo, {"none", "Connected Tracks"}, Value == 0 ? 0 : 1);
}
void ReadComponentDragCombo(const TComboBox& Combo, Byte& Value) {
    const std::string S = SelectedText(Combo);
    if (S == "none") Value = 0;
    if (S == "Connected Tracks") Value = 2;
}
void FillAutoPanCombo(TComboBox& Combo, Byte Value) {
    FillCombo(
        Combo,
        {"Disable", "Re-Center", "Fixed Size Jump", "Shift Accelerate", "Shift Decelerate", "Ballistic", "Adaptive"},
        Value);
}
void ReadAutoPanCombo(const TComboBox& Combo, Byte& Value) { Value = LowByteOfIndex(Combo); }
void FillObstacleModeCombo(TComboBox& Combo, Byte Value) {
    FillCombo(Combo, {"Ignore Obstacle", "Avoid Obstacle", "Push Obstacle"}, Value);
}
void ReadObstacleModeCombo(const TComboBox& Combo, Byte& Value) { Value = LowByteOfIndex(Combo); }
void FillPolygonRepourCombo(TComboBox& Combo, Byte Value) { FillCombo(Combo, {"Never", "Threshold", "Always"}, Value); }
void ReadPolygonRepourCombo(const TComboBox& Combo, Byte& Value) { Value = LowByteOfIndex(Combo); }
void SetComboIndexFromByte(TComboBox& Combo, Byte Value) { Combo.SetItemIndex(Value & 0x7F); }
void ReadComboIndexByte(const TComboBox& Combo, Byte& Value) { Value = LowByteOfIndex(Combo); }

void FillElectricalTypeCombo(TXPComboBox& Combo, Byte Value) {
    Combo.ClearItems();
    Combo.SetSorted(false);
    for (const char* T : {"Load", "Terminator", "Source"}) Combo.Items().Add(T);
    Combo.SetItemIndex(Value <= 2 ? Value : 0);
}
void ReadElectricalTypeCombo(const TXPComboBox& Combo, Byte& Value) {
    const Integer I = Combo.GetItemIndex();
    if (I >= 0 && I <= 2) Value = static_cast<Byte>(I);
}
Byte PadShapeComboValue(const TXPComboBox& Combo) {
    const Integer I = Combo.GetItemIndex();
    return I == 0 ? 1 : I == 1 ? 2 : 3;
}
void ReadPadShapeCombo(const TXPComboBox& Combo, Byte& Value) { Value = PadShapeComboValue(Combo); }

namespace {
// One pairwise step: when Min > Max the adjusted side takes the other's value; when in order
// both are rewritten. False (nothing changed) when a text does not read.
bool OrderPair(bool Imperial, TControl& MinEdit, TControl& MaxEdit, bool AdjustMin) {
    Coord A = 0, B = 0;
    bool UnitA = Imperial, UnitB = Imperial;
    if (!StrToCoordWithUnit(Imperial, NoBlanks(MinEdit.Text()), A, UnitA)) return false;
    if (!StrToCoordWithUnit(Imperial, NoBlanks(MaxEdit.Text()), B, UnitB)) return false;
    if (A > B) {
        if (AdjustMin)
            A = B;
        else
            B = A;
    }
    MinEdit.SetText(CoordToUnitString(A, UnitB));
    MaxEdit.SetText(CoordToUnitString(B, UnitB));
    return true;
}
}  // namespace

void KeepMinMaxEdits(bool Imperial, const TControl* Sender, TControl& MinEdit, TControl& MaxEdit) {
    if (Sender != &MinEdit && Sender != &MaxEdit) return;
    OrderPair(Imperial, MinEdit, MaxEdit, Sender == &MinEdit);
}

void KeepMinPrefMaxEdits(bool Imperial, const TControl* Sender, TControl& MinEdit, TControl& PrefEdit,
                         TControl& MaxEdit) {
    if (Sender == &MinEdit) {
        if (OrderPair(Imperial, MinEdit, MaxEdit, true)) OrderPair(Imperial, MinEdit, PrefEdit, true);
    } else if (Sender == &PrefEdit) {
        if (OrderPair(Imperial, PrefEdit, MaxEdit, true)) OrderPair(Imperial, MinEdit, PrefEdit, false);
    } else if (Sender == &MaxEdit) {
        if (OrderPair(Imperial, MinEdit, MaxEdit, false)) OrderPair(Imperial, PrefEdit, MaxEdit, false);
    }
}

}  // namespace trazelle
