// The dialog field routines: readers and writers of integers, reals and coordinates with units
// for edit boxes, and the fillers and readers of every option combo box of the setup and
// preference dialogs with their fixed item texts. A reader whose text does not read leaves its
// output unchanged.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/gui/StdCtrls.h"
#include "server/XPCombo.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TLayerObject;
class TNet;
class TObjectClass;

void GetCheckBoxState(const platform::TCheckBox& CheckBox, Byte& Value);
void SetCheckBoxState(platform::TCheckBox& CheckBox, Byte Value);
// The control's text cut to 255 characters.
void GetControlText(const platform::TControl& Control, std::string& Text);
void SetControlText(platform::TControl& Control, const std::string& Text);

// The whole text (blanks around it allowed) as a decimal integer; stored as read.
void ReadIntEdit(const platform::TControl& Control, Integer& Value);
void WriteIntEdit(platform::TControl& Control, Integer Value);
void ReadRealEdit(const platform::TControl& Control, double& Value);
// Three decimals right-aligned in six characters ("45.000", " 5.000").
void WriteRealEdit(platform::TControl& Control, double Value);
// Blanks dropped; "mm" or "mil" in the text chooses the unit, else the flag; limited to
// +-999990000.
void ReadCoordEdit(const platform::TControl& Control, Coord& Value, bool Imperial);
Coord CoordEditValue(const platform::TControl& Control, bool Imperial);
void WriteCoordEdit(platform::TControl& Control, Coord Value, bool Imperial);
void ReadCoordEditOffset(const platform::TControl& Control, Coord& Value, Coord Offset, bool Imperial);
void WriteCoordEditOffset(platform::TControl& Control, Coord Value, Coord Offset, bool Imperial);
// The item attached to the selected entry (a board object, else the entry's object); null when
// nothing is selected or the entry carries none.
void* GetComboObject(const TXPComboBox& Combo);

// Layers of a board: the stack from top to bottom, the enabled mechanical layers, then the other
// layers from 1 to 74 that are neither copper nor mechanical; each entry carries its layer
// object. Selects Layer's entry, else the first. The combo box is expected empty.
void FillLayerCombo(TXPComboBox& Combo, TLayer Layer, const TBoard& Board);
// The layer of the selected entry; 0 when nothing is selected.
TLayer GetComboLayer(const TXPComboBox& Combo);
// "No Net" on top, then the board's nets sorted naturally when Net is null or on this board;
// selects Net's entry, else "No Net".
void FillNetCombo(TXPComboBox& Combo, const TBoard& Board, TNet* Net);
// The names of the board's classes of one member kind, in the board's order; Classes (when
// given) receives the class objects in the same order.
void FillClassNames(const TBoard& Board, Byte Kind, platform::TStrings& Names,
                    std::vector<TObjectClass*>* Classes = nullptr);
// Fills the paint box's area with its colour (the net dialog's colour swatch).
void PaintColorSwatch(platform::HDC Dc, const platform::TControl& PaintBox);

// Option combo boxes (the dialogs' themed combo boxes).
void FillGridCombo(platform::TComboBox& Combo, bool Imperial, double Value);
void ReadGridCombo(const platform::TComboBox& Combo, double& Value, bool Imperial);
void FillVisibleGridCombo(platform::TComboBox& Combo, bool Imperial, double Value);
void ReadVisibleGridCombo(const platform::TComboBox& Combo, double& Value, bool Imperial);
void FillGridStyleCombo(platform::TComboBox& Combo, Byte Value);
void ReadGridStyleCombo(const platform::TComboBox& Combo, Byte& Value);
void FillUnitCombo(platform::TComboBox& Combo, Byte Value);
void ReadUnitCombo(const platform::TComboBox& Combo, Byte& Value);
void FillCursorShapeCombo(platform::TComboBox& Combo, Byte Value);
void ReadCursorShapeCombo(const platform::TComboBox& Combo, Byte& Value);
void FillComponentDragCombo(platform::TComboBox& Combo, Byte Value);
void ReadComponentDragCombo(const platform::TComboBox& Combo, Byte& Value);
void FillAutoPanCombo(platform::TComboBox& Combo, Byte Value);
void ReadAutoPanCombo(const platform::TComboBox& Combo, Byte& Value);
void FillObstacleModeCombo(platform::TComboBox& Combo, Byte Value);
void ReadObstacleModeCombo(const platform::TComboBox& Combo, Byte& Value);
void FillPolygonRepourCombo(platform::TComboBox& Combo, Byte Value);
void ReadPolygonRepourCombo(const platform::TComboBox& Combo, Byte& Value);
// Plane drawing mode: the entry of the value with its top bit cleared.
void SetComboIndexFromByte(platform::TComboBox& Combo, Byte Value);
void ReadComboIndexByte(const platform::TComboBox& Combo, Byte& Value);
// Pad electrical type and pad shape (the pad dialog's flat combo boxes).
void FillElectricalTypeCombo(TXPComboBox& Combo, Byte Value);
void ReadElectricalTypeCombo(const TXPComboBox& Combo, Byte& Value);
Byte PadShapeComboValue(const TXPComboBox& Combo);
void ReadPadShapeCombo(const TXPComboBox& Combo, Byte& Value);

// Keeps a minimum and a maximum edit in order after Sender changed; a text that does not read
// as a coordinate leaves both edits as they are.
void KeepMinMaxEdits(bool Imperial, const platform::TControl* Sender, platform::TControl& MinEdit,
                     platform::TControl& MaxEdit);
void KeepMinPrefMaxEdits(bool Imperial, const platform::TControl* Sender, platform::TControl& MinEdit,
                         platform::TControl& PrefEdit, platform::TControl& MaxEdit);

}  // namespace trazelle
