// Small board tools: the layer-stack legend and the drill-pair table drawn onto the board, the
// stored rotation of selected components recalculated from their footprints, and selected
// vias turned into free pads or selected free through-hole pads into vias.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>

namespace trazelle {

class TBoard;

// One row per signal layer and internal plane, from (X, Y) down, 50 mil apart.
void PlaceLayerStackLegend(TBoard& Board, Coord X, Coord Y);
// One via and text per drill pair (or per pair of stack layers); at least one row per column
// whatever the corner's height.
void PlaceDrillPairTable(TBoard& Board, Coord X, Coord Y, bool OnlyAllowedPairs);
// Answers the number of components with no match in the libraries.
Integer RecalculateSelectedRotations(TBoard& Board, bool Ask = true);
void ConvertSelectedViasToPads(TBoard& Board);
void ConvertSelectedPadsToVias(TBoard& Board);

// EqualizeNetLengths: with CreateLayerStackOnBoard or CreateDrillPairsOnBoard a table,
// otherwise the equalising of the matched-length rules' nets (tools/board/NetLengths).
bool RunBoardTables(const TServiceCommand& Command, std::string& Reply);
bool RunUpdateRotationOnSelectedComponents(const TServiceCommand& Command, std::string& Reply);
bool RunConvertSelected(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
