// The server's side of the model's host seams that no other server unit implements: the board's
// bulk queries (designator increment, boxes, progress, view notices, the outline rectangle), the
// status-bar panes, busy display and sticky text, the status-bar refresh of the primitives'
// user-interface services, the texts' date, time and file-name services, the focus of a
// violation by the process table and the outline editor's view update. Each forwards to the
// server unit that does the work (ServerUtils, MessageBoxes, Progress, the view managers, the
// host binding), so the running module behaves as the units' own tests show.
//
// InstallServerSeams runs at module start-up (InitModuleUnits); ResetServerSeams takes out
// again only what it installed, so a test's fake survives a module end.
#pragma once

namespace trazelle {

void InstallServerSeams();
void ResetServerSeams();

}  // namespace trazelle
