// The query editors' aids as the module starts them: the call-tip registrations of the board
// vocabulary, the memo hints and the board's query builder behind the query editor seam
// (services/query/QueryEditorServices.h), and the class member frame behind the class frame
// seam (services/rules/ClassFrameServices.h).
#pragma once

namespace trazelle {

void InstallQueryUiUnit();
void ResetQueryUiUnit();

}  // namespace trazelle
