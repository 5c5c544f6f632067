// The autorouter's part of the module's start-up: the AutoRoute process with its actions and
// their command state, and the board's strategy objects.
#pragma once

#include <string>
#include <string_view>

namespace trazelle::autoroute {

struct TAutoRouteRequest {
    unsigned char Action = 4;
    bool RecordTestResults = false;
    // where a recording run writes its record; empty: the settings folder's data file
    std::string ResultsFile;
};
// The action (Start when missing or unknown), the recording switch (TRUE or TOGGLE set it) and
// the record's file (TestResultsFile) of an AutoRoute parameter text; the last two are honoured
// only in a build with the test hooks.
TAutoRouteRequest ReadAutoRouteRequest(std::string_view Parameters);

void InstallAutorouteUnit();
void ResetAutorouteUnit();

}  // namespace trazelle::autoroute
