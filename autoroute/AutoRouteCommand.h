// The autorouter's part of the module's start-up: the AutoRoute process with its actions and
// their command state, and the board's strategy objects.
#pragma once

#include <string_view>

namespace trazelle::autoroute {

struct TAutoRouteRequest {
    unsigned char Action = 4;
    bool RecordTestResults = false;
};
// The action (Start when missing or unknown) and the recording switch (TRUE or TOGGLE set it;
// honoured only in a build with the test hooks) of an AutoRoute parameter text.
TAutoRouteRequest ReadAutoRouteRequest(std::string_view Parameters);

void InstallAutorouteUnit();
void ResetAutorouteUnit();

}  // namespace trazelle::autoroute
