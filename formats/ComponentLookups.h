// Finding a component by its designator and a pad by its name, for the jump commands of the
// board view, and the small road that asks the user for a designator or offers the list of
// placed components.
//
//     TComp* C = AskComponentByDesignator(Board);   // nil when the user cancelled
#pragma once

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TComp;
class TGroup;
class TPad;

// The first component in board order whose designator equals Designator exactly (case
// counts); nil when none.
TComp* FindComponentByDesignatorExact(TBoard& Board, std::string_view Designator);
// The first pad named exactly Name: among Group's pads when Group is given, else among every
// pad of the board; nil when none.
TPad* FindPadByNameExact(TBoard& Board, const TGroup* Group, std::string_view Name);
// Asks for a designator ("?" offers the list of placed components) until one is found or the
// user cancels; the first 12 characters count, without regard to case.
TComp* AskComponentByDesignator(TBoard& Board);
// The designator picked from the sorted list of placed components; empty when none was picked
// or the board has no component.
std::string ChooseComponentFromList(TBoard& Board);

}  // namespace trazelle
