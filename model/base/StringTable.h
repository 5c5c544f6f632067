// The module's string table: the fixed texts of messages, prompts and captions, loaded by
// number. A text holds at most 79 characters; number 0 and any number the table lacks give
// the empty text.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

inline constexpr Integer MaxResStringLength = 79;

// Text Id of the string table (empty for 0 and for unknown numbers).
std::string_view GetResString(Integer Id);
void LoadResString(Integer Id, std::string& Text);
std::string LoadResString(Integer Id);

}  // namespace trazelle
