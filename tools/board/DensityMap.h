// The density map: the board area cut into at most 251 by 251 cells, every object adding
// weight to the cells it covers, smoothed, and each cell painted over the board view in one of
// nine colours from green (empty) to red (crowded). The map is drawn straight into the view and
// goes with its next redraw.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <array>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

inline constexpr Integer DensityCells = 251;

struct TDensityGrid {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the area
    Coord CellSize = 0;
    // The cell of column C and row R at C * 251 + R: the accumulated weight (at most 15), after
    // Finish the colour index 0 to 8.
    std::vector<Byte> Cells = std::vector<Byte>(DensityCells * DensityCells + 1, 0);
    Byte& At(Integer C, Integer R) { return Cells[static_cast<std::size_t>(C * DensityCells + R)]; }
};

// Accumulates the board's objects; false (nothing built) when Esc stopped it.
bool BuildDensityGrid(TBoard& Board, TDensityGrid& Grid);
// Smooths the grid and scales it to colour indexes.
void FinishDensityGrid(TDensityGrid& Grid);
// The ramp colour of an index (a COLORREF: red in the low byte).
Cardinal DensityColor(Byte Index);
void ShowDensityMap(TBoard& Board, IPCBGraphicalViewInterface& View);

bool RunDensityMap(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
