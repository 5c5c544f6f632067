// The board processes the server carries out itself, before a command goes to its subsystem:
// the connection lines shown or hidden for the whole board, a net or a component named in the
// parameters; the total connection length; the error markers reset; the net clean-up; the library browser's answer on a board; the default primitives loaded
// and saved; the board, net status and pick-and-place reports (server/reports). The scopes that need a pick in the board view go on to their subsystem.
#pragma once

#include "services/ServiceCommand.h"

#include <string>
#include <string_view>

namespace trazelle {

// True when the server carried the command out (Parameters then holds the reply); false when
// the command goes on to its subsystem.
bool RunServerBoardCommand(const TServiceCommand& Command, std::string& Parameters);

// True for the processes that RunServerBoardCommand carries out for some of their parameters:
// they are available whether or not their subsystem is installed.
bool IsServerBoardCommand(std::string_view Process);

// The default primitives saved to or loaded from the file the user chooses; false (with the
// error shown) when that failed. Cancelling the file choice is no failure.
bool SaveOrLoadDefaultPrimitives(TBoard& Board, bool Save);

// "Total Connection Length: " and the summed Manhattan length of the board's connection lines
// in inches (imperial board) or metres, three decimals in seven characters.
std::string TotalConnectionLengthText(const TBoard& Board);

}  // namespace trazelle
