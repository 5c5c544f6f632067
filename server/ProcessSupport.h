// What the process operations of the documents share: reading a keyword parameter, finding
// the board view of the process context, and telling the user that a service is missing.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"

#include <string>
#include <string_view>

namespace trazelle {

class IPCBGraphicalViewInterface;

// The value of the key, trimmed and upper-cased; empty when the key is missing.
std::string UpperParameter(std::string_view Parameters, std::string_view Key);
// The key is present and its value equals the text without regard to case.
bool ParameterIs(std::string_view Parameters, std::string_view Key, std::string_view Text);

// The board view of the process context. Nil when the context is not a board view (the
// process then does nothing); when this version has no board views at all, the user is told
// that the process is not available and the reply says "Result=False".
IPCBGraphicalViewInterface* ProcessBoardView(platform::IUnknown* Context, std::string_view ProcessName,
                                             std::string& Parameters);

// Tells the user (status bar and a warning) that the process is not available in this version
// and writes "Result=False" into the reply.
void ReportProcessNotAvailable(std::string_view ProcessName, std::string& Parameters);

// The layer of a short layer name of SetCurrentLayer ("TOP", "MID1" to "MID30", "BOTTOM",
// "PLANE1" to "PLANE16", "MECHANICAL1" to "MECHANICAL16", ...); 0 for any other name.
Integer ShortLayerNameToLayer(const std::string& Name);

// The layers 1 to 75, on which the user may pick any object.
LayerSet AllPrimitiveLayers();

}  // namespace trazelle
