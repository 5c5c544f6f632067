// The host workspace's message list, where a batch design-rule check puts one message per
// violation (from which the user cross-probes back to it), and the host's opening of a report
// file. The server binds them to the host's workspace; without a workspace (a bare host, and
// until the server installs its implementation) there is no list and nothing is shown.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

struct THostMessage {
    std::string Class;  // "[Clearance Constraint Violation]"
    std::string Text;
    std::string Source;
    std::string Document;  // the board file's name without folder
    std::string CallBackProcess;  // "PCB:CrossProbeNotify"
    std::string CallBackParameters;  // "Kind=Violation|Handle=<decimal>"
    Integer ImageIndex = 0;
    // the message takes the place of the last one of its class (a status line that changes)
    bool Replace = false;
};

class TMessageListServices {
public:
    virtual ~TMessageListServices() = default;
    // False without a host workspace; then none of the list operations is called.
    virtual bool WorkspaceExists() { return false; }
    // The two resets a new check makes: the old messages and their cross-probe targets go.
    virtual void ClearMessages() {}
    virtual void ClearCrossProbeTargets() {}
    // A bracket around a run of additions.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual void AddMessage(const THostMessage& /*Message*/) {}
    // Opens a text file (a check's report) in the host's editor.
    virtual void OpenReport(std::string_view /*FileName*/) {}
};

// Installs the implementation (not owned); nil restores the default.
TRAZELLE_SERVICE_SLOT(TMessageListServices, MessageListServices)

}  // namespace trazelle
