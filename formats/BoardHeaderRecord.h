// The version-5 header of a board file, written and read by the board object's record
// operations: who wrote the file and when, the origin, grids and unit, the board outline, the
// drawing sheet and the net names of the internal planes (first record); the layer stack, plane
// pull-backs, drill pairs and mechanical pairs (second record, split after every fifth layer);
// the layers shown in the board's view, the place markers and the autorouter strategy (last
// record). Records are separated by a carriage return, and each after the first begins with
// "Record"="Board" (the caller writes the first record's own "Record" key).
//
// Without a graphical view the header writes every layer as shown and a read skips
// "ToggleLayers".
//
// The older versions write less: version 4 names itself "3.00" (as its edition did) and keeps no
// outline, sheet, plane pull-backs, mechanical pairs, layer visibility or strategy; version 3
// keeps the first record only (with the net names of planes 1 to 4), then an empty record. Each
// version's reader reads what its writer writes.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The board's header text of file version 3, 4 or 5 (the board operations of the version tables).
void WriteBoardHeader(std::string& Text, const TBoard& Board, Integer Version);
void ReadBoardHeader(std::string_view Text, TBoard& Board, Integer Version);

// The file kind marker the ASCII loader recognises its files by.
inline constexpr std::string_view BoardFileKindMarker = "Marvek_Ostrelle";
// The name a plane without a net is given.
inline constexpr std::string_view NoNetPlaneName = "(No Net)";

}  // namespace trazelle
