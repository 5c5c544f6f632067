// Components moved by rule: onto the component grid (measured from the board origin), shoved
// away from a picked component in waves, and placed from a pick-and-place file.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TComp;

// The selected, unlocked components snapped to the grid (clamped to 5 to 1000 mil first).
void MoveSelectedComponentsToGrid(TBoard& Board);

// The shove from one component, for the shove depth number of waves. The waves grow as far
// as they must; the push direction of components with equal centres comes from the shove's
// random generator, which SeedShoveRandom makes reproducible.
void ShoveFrom(TBoard& Board, TComp& Start, Integer Depth);
void SeedShoveRandom(std::uint32_t Seed);

// False when the file cannot be read.
bool PlaceComponentsFromPickPlaceFile(TBoard& Board, std::string_view FileName);

bool RunMoveAllComponentsToGrid(const TServiceCommand& Command, std::string& Reply);
bool RunShoveComponents(const TServiceCommand& Command, std::string& Reply);
bool RunPlaceComponentsFromFile(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
