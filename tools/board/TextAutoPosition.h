// Component text auto-position: the designators and comments of the selected components placed
// once at one of the nine positions around each component; the components' stored
// auto-position settings stay as they were.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>

namespace trazelle {

class TBoard;

// Codes 1 to 9 (tapLeftAbove .. tapRightBelow).
void AutopositionSelectedTexts(TBoard& Board, Byte DesignatorCode, Byte CommentCode, bool CommentUnchanged,
                               bool DesignatorUnchanged);

bool RunAutopositionComponentTexts(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
