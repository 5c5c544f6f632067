// Positional re-annotation: every component gets its own designator prefix and a running number
// that follows the components' places (four orders), or a name built from its coordinates; a
// was/is report lists every designator changed. Designators "A_B" can also be reversed to
// "B_A".
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TComp;

// The prefix is the run of leading characters that are not digits; the rest, trimmed, read
// as a decimal number (0 when it does not read as one).
void SplitDesignator(std::string_view Designator, std::string& Prefix, Integer& Number);
// Equal after upper-casing and trimming.
bool SamePrefix(std::string_view A, std::string_view B);

// The positional compare of two components under an order (TAnnotateOrder): -1, 0 or 1. Top
// side before bottom side, then the 100-mil cells of their lower-left corners.
Integer CompareComponentPositions(const TComp* A, const TComp* B, Byte Order);

// Renames the components (all, or the selected ones) and writes the was/is report whole; the
// designators change only when the report was written. False (and nothing changed) when the
// report could not be written. The report is opened in the host.
bool ReAnnotateBoard(TBoard& Board, bool AllComponents, std::string_view ReportFileName, Byte Order);
void ReverseDesignators(TBoard& Board, bool AllComponents);

// The default was/is file: the board's file name with the date and time stamp and the
// extension "WAS" (in the settings folder for a board without a name).
std::string DefaultWasIsFileName(const TBoard& Board);

// The ReAnnotate process.
bool RunReAnnotate(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
