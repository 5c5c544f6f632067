/*
 * Shared helpers for the process operations. The view lookup reports a missing service itself, so
 * an operation that gets null back only has to return.
 */
#include "server/ProcessSupport.h"

#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "platform/core/Text.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"

namespace trazelle {

std::string UpperParameter(std::string_view Parameters, std::string_view Key) {
    std::string Value;
    if (!GetParameter(Parameters, Key, Value)) return {};
    return platform::UpperCase(platform::Trim(Value));
}

// Only the parameter's value is trimmed; Text is compared as given, so a keyword passed with
// blanks around it matches nothing.
bool ParameterIs(std::string_view Parameters, std::string_view Key, std::string_view Text) {
    std::string Value;
    return GetParameter(Parameters, Key, Value) && platform::SameText(platform::Trim(Value), Text);
}

IPCBGraphicalViewInterface* ProcessBoardView(platform::IUnknown* Context, std::string_view ProcessName,
                                             std::string& Parameters) {
    IPCBGraphicalViewInterface* View = nullptr;
    // False from the service means there are no board views to ask and is reported; true with View
    // still null means the context is no board view, and stays silent.
    if (!ViewServices().GraphicalViewOf(Context, View)) {
        ReportProcessNotAvailable(ProcessName, Parameters);
        return nullptr;
    }
    return View;
}

void ReportProcessNotAvailable(std::string_view ProcessName, std::string& Parameters) {
    AddParameter(Parameters, "Result", "False");
    const std::string Text = "The process PCB:" + std::string(ProcessName) + " is not available in this version.";
    SetStatusPaneText(2, Text);
    ShowWarning(Text);
}

LayerSet AllPrimitiveLayers() { return LayerSet::Range(1, 75); }

}  // namespace trazelle
