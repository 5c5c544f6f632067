// The distance measure between two board points: the texts it shows (the short one in the
// status bar while the end point moves, the long one in the information box at the end) and
// the modal process that follows the cursor from the start point.
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {

class TBoard;

// The distance and its X and Y parts, each in the board's unit first and in the other unit in
// brackets. The long form spreads them over three lines; the short one fits the status bar.
// At most 255 characters.
std::string MeasureDistanceReport(Coord X1, Coord Y1, Coord X2, Coord Y2, const TBoard& Board, bool Long);
// The same for a board in imperial (else metric) units.
std::string MeasureDistanceReport(Coord X1, Coord Y1, Coord X2, Coord Y2, bool Imperial, bool Long);

}  // namespace trazelle
