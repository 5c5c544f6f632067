// The value fields of the dialogs: each routine moves one value between one control and one
// field of a proxy. "Set" puts the value into the control, "Get" reads it back into the field.
//
// Every Get leaves the field as it was when the control still shows what Set put there, so that
// OK without a change writes back exactly what was read (a length shown rounded, a layer or net
// the list does not offer, a code the list shows as another); and a Get whose text does not
// convert leaves the field as it was too, in every kind of field. Lengths are shown and read in
// the unit of the dialog's own board.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/Units.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvatz {

// A net of the dialog's board, as the net lists show it.
struct TNetEntry {
    std::string Name;
    THandle Net = 0;
};

// What the value fields need of the board a dialog shows.
class TDialogBoard {
public:
    virtual ~TDialogBoard() = default;
    // The board's display unit: true for mils, false for millimetres.
    virtual bool Imperial() const = 0;
    virtual Coord OriginX() const = 0;
    virtual Coord OriginY() const = 0;
    // The layer's name as the board holds it.
    virtual std::string LayerName(Byte Layer) const = 0;
    // The layer stack from the top: the first layer and each layer's next one (0 after the last).
    virtual Byte FirstStackLayer() const = 0;
    virtual Byte NextStackLayer(Byte Layer) const = 0;
    virtual bool MechanicalEnabled(Byte Layer) const = 0;
    // The board's nets in board order.
    virtual const std::vector<TNetEntry>& Nets() const = 0;
};

// ---- Layer sets -------------------------------------------------------------------------------------

bool IsSignalLayer(Byte Layer);  // 1 to 32
bool IsPlaneLayer(Byte Layer);  // 39 to 54
bool IsMechanicalLayer(Byte Layer);  // 57 to 72
// Layers that may hold a primitive other than a plane: 1 to 38 and 55 to 74.
bool IsPrimitiveLayer(Byte Layer);

// The default names of layers 0 to 82 ("Top Layer", "Mid Layer 1" ...; "No Layer" outside).
std::string DefaultLayerName(Byte Layer);
// The layer of a default name, compared exactly; 0 when no name matches.
Byte LayerFromDefaultName(std::string_view Name);

// ---- Checks, texts, numbers ---------------------------------------------------------------------

void SetCheck(platform::TCheckBox& Box, bool Value);
void GetCheck(const platform::TCheckBox& Box, bool& Value);
void SetEditText(TTeThemeEdit& Edit, std::string_view Text);
// Up to Capacity characters (at most 255).
void GetEditText(const TTeThemeEdit& Edit, std::string& Text, std::size_t Capacity = 255);
// A short string field of a proxy (up to Capacity characters) in an edit field.
void GetShortStringEdit(const TTeThemeEdit& Edit, PcbApiShortString& Text, std::size_t Capacity = 255);
void SetLabelText(platform::TLabel& Label, std::string_view Text);
void SetLabelInt(platform::TLabel& Label, Integer Value);

void SetIntEdit(TTeThemeEdit& Edit, Integer Value);
void GetIntEdit(const TTeThemeEdit& Edit, Integer& Value);
// The value with 3 decimals, right-aligned in at least 6 characters ("45.000", " 0.000").
std::string RealEditText(double Value);
void SetRealEdit(TTeThemeEdit& Edit, double Value);
void GetRealEdit(const TTeThemeEdit& Edit, double& Value);

// ---- Lengths and locations ------------------------------------------------------------------------

void SetCoordEdit(TTeThemeEdit& Edit, Coord Value, bool Imperial);
// A typed length: a number in the board's unit unless "mil" or "mm" says otherwise, clamped to
// the board extent.
void GetCoordEdit(const TTeThemeEdit& Edit, Coord& Value, bool Imperial);
// Locations are shown relative to the board origin (Origin is OriginX or OriginY).
void SetLocationEdit(TTeThemeEdit& Edit, Coord Value, Coord Origin, bool Imperial);
void GetLocationEdit(const TTeThemeEdit& Edit, Coord& Value, Coord Origin, bool Imperial);
// Lengths held as reals in internal units.
void SetLengthEdit(TTeThemeEdit& Edit, double Value, bool Imperial);
void GetLengthEdit(const TTeThemeEdit& Edit, double& Value, bool Imperial);

// ---- Layer and net lists --------------------------------------------------------------------------

// Every layer an object may be put on: the stack from the top, the enabled mechanical layers, then
// the overlays, pastes, masks, drill guide, keep-out, drill drawing and multi-layer. Selects the
// layer's item, or the first item when the list has none for it (the layer is then kept on OK
// unless the user picks another).
void SetLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board);
// The stack layers only; selects the layer's item only for a signal or plane layer.
void SetStackLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board);
// As SetLayerCombo without the internal planes; selects only for a layer that can hold a
// primitive.
void SetPrimitiveLayerCombo(TTeThemeComboBox& Combo, Byte Layer, const TDialogBoard& Board);
// The layer of the selected item (nothing selected: unchanged).
void GetLayerCombo(const TTeThemeComboBox& Combo, Byte& Layer);
// "Top Layer" for layer 1, "Bottom Layer" for any other; reads back 1 or 32.
void SetSideLayerCombo(TTeThemeComboBox& Combo, Byte Layer);
void GetSideLayerCombo(const TTeThemeComboBox& Combo, Byte& Layer);

inline constexpr const char* NoNetName = "No Net";
// "No Net" and the board's nets sorted by name; selects the net's item ("No Net" for 0).
void SetNetCombo(TTeThemeComboBox& Combo, THandle Net, const TDialogBoard& Board);
// The net whose name is the combo's text (without regard to case), 0 for "No Net" or no match.
void GetNetCombo(const TTeThemeComboBox& Combo, THandle& Net, const TDialogBoard& Board);

// ---- Fixed choice lists -----------------------------------------------------------------------------

// Font 1 to 3: "Default", "Sans Serif", "Serif".
void SetFontCombo(TTeThemeComboBox& Combo, Integer Font);
void GetFontCombo(const TTeThemeComboBox& Combo, Integer& Font);
// Autoposition 0 to 9: "Manual", "Left-Above" ... "Right-Below".
void SetAutopositionCombo(TTeThemeComboBox& Combo, Byte Code);
void GetAutopositionCombo(const TTeThemeComboBox& Combo, Byte& Code);
// Component kind 0 to 2: "Standard", "Mechanical", "Graphical".
void SetComponentKindCombo(TTeThemeComboBox& Combo, Byte Kind);
void GetComponentKindCombo(const TTeThemeComboBox& Combo, Byte& Kind);
// Unit style 0 to 2: "None", "Normal", "Brackets".
void SetCoordStyleCombo(TTeThemeComboBox& Combo, Byte Style);
void GetCoordStyleCombo(const TTeThemeComboBox& Combo, Byte& Style);
inline void SetDimStyleCombo(TTeThemeComboBox& Combo, Byte Style) { SetCoordStyleCombo(Combo, Style); }
inline void GetDimStyleCombo(const TTeThemeComboBox& Combo, Byte& Style) { GetCoordStyleCombo(Combo, Style); }
// Leader shape 0 to 2: "None", "Round", "Square".
void SetShapeStyleCombo(TTeThemeComboBox& Combo, Byte Shape);
void GetShapeStyleCombo(const TTeThemeComboBox& Combo, Byte& Shape);
// Text position 0 to 9: "Automatic", "Aligned - Center" ... "Manual".
void SetDimTextPositionCombo(TTeThemeComboBox& Combo, Byte Position);
void GetDimTextPositionCombo(const TTeThemeComboBox& Combo, Byte& Position);
// Text position 5, 8 or 9: "Aligned", "Unidirectional", "Manual".
void SetTextModeCombo(TTeThemeComboBox& Combo, Byte Position);
void GetTextModeCombo(const TTeThemeComboBox& Combo, Byte& Position);
// Arrow position 0 or 1: "Inside", "Outside".
void SetInsideOutsideCombo(TTeThemeComboBox& Combo, Byte Position);
void GetInsideOutsideCombo(const TTeThemeComboBox& Combo, Byte& Position);
// Value-text unit: "Mils" (0), "Millimeters" (2), "Inches" (1), "Centimeters" (3), "Automatic" (6).
void SetUnitCombo(TTeThemeComboBox& Combo, Byte Unit);
void GetUnitCombo(const TTeThemeComboBox& Combo, Byte& Unit);
// Angle unit: "Degrees" (4), "Radians" (5).
void SetAngleUnitCombo(TTeThemeComboBox& Combo, Byte Unit);
void GetAngleUnitCombo(const TTeThemeComboBox& Combo, Byte& Unit);
// The selected item's index (unchanged when nothing is selected).
void GetComboIndex(const TTeThemeComboBox& Combo, Integer& Index);

// The format list of a length value text: "None" and the value as "10", "10mil" and "10 (mil)"
// render it; selects the key's item.
void SetValueFormatCombo(TTeThemeComboBox& Combo, std::string_view Key, Integer Unit, Integer Precision, bool Imperial,
                         double Value);
void GetValueFormatCombo(const TTeThemeComboBox& Combo, std::string& Key);
// The format list of an angle value text (radians: "None" and "10"; degrees: "None", "10",
// "10*", "10*10*", "10*10*10**").
void SetAngleFormatCombo(TTeThemeComboBox& Combo, std::string_view Key, Integer Unit, Integer Precision, double Value);
void GetAngleFormatCombo(const TTeThemeComboBox& Combo, std::string& Key);
// The key of a format item as the list of that unit stands.
std::string ValueFormatKey(Integer Index);
std::string AngleFormatKey(Integer Index, bool Radians);

// Appends the special strings (".Layer_Name" ... ".Legend") and sets the text; the user may
// type any other.
void SetSpecialStringCombo(TTeThemeComboBox& Combo, std::string_view Text);
void GetComboText(const TTeThemeComboBox& Combo, std::string& Text);

// ---- Drawing order and names ------------------------------------------------------------------------

// The drawing order of the system options: 83 positions, each a layer.
using TDrawingOrder = std::array<Byte, 83>;
// "Current Layer" for 0, "Visible Grids" for 79, the default name otherwise; positions holding
// the background layer (76) are not listed.
void SetDrawingLayerList(platform::TCustomListBox& List, const TDrawingOrder& Order);
void GetDrawingLayerList(const platform::TCustomListBox& List, TDrawingOrder& Order);

// The name of a pad's plane connection code: 0 "No Connxn", then "Relief", "Direct", "Tagged"
// in turn up to 12; empty above.
std::string PlaneConnectName(Integer Code);

// The board proxy of a dialog as its fields see it. The nets are read from the board itself
// (not from the host's current board) the first time they are asked for.
class TProxyDialogBoard : public TDialogBoard {
public:
    explicit TProxyDialogBoard(const TPcbBoard& Board) : FBoard(Board) {}
    bool Imperial() const override { return FBoard.Imperial(); }
    Coord OriginX() const override { return FBoard.OriginX; }
    Coord OriginY() const override { return FBoard.OriginY; }
    std::string LayerName(Byte Layer) const override;
    Byte FirstStackLayer() const override;
    Byte NextStackLayer(Byte Layer) const override;
    bool MechanicalEnabled(Byte Layer) const override;
    const std::vector<TNetEntry>& Nets() const override;

private:
    const TPcbBoard& FBoard;
    mutable std::vector<TNetEntry> FNets;
    mutable bool FNetsRead = false;
};

// The nets of a board in board order, read through the editor's iterator.
std::vector<TNetEntry> ReadBoardNets(THandle Board);
// The name of a net ("No Net" for 0).
std::string NetNameOf(THandle Net);

}  // namespace dorvatz
