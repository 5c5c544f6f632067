// The pass parameters: one record that describes the sub-pass in hand (which connections it
// takes, how many searches each gets, its conflict costs and its cost rows in text form) and the
// pick of the Main pass. The schedules edit it step by step; every sub-pass turns it into a
// fresh cost table (TCostTable::LoadFromPassParameters). The fan-out part is copied into the
// run's Parameters.Fanout before every fan-out pass.
#pragma once

#include "autoroute/CostTable.h"
#include "autoroute/RouterParameters.h"
#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle::autoroute {

struct TPassParameters : TSubPassSettings {
    // ---- the fan-out part (FanoutMode is Fanout.Rule: 1 plane fan-out, 2 signal fan-out) ----
    TRouterParameters::TFanout Fanout;
    // a byte of the fan-out part that ResetFanoutParameters leaves as it is
    Byte FanoutSpare = 0;

    // ---- the cost part: the sub-pass settings above, and ----
    // the texts of cost rows 0 to 7; row 4 has none and stays zero
    std::string CostRows[8];
    std::string CostFilter;
    std::string CostSort;

    // ---- the pick ----
    Byte PickPatternGrouping = 0;
    Byte PickPercent = 0;
    SmallInt PickLimit = 0;
    Byte PickHotSpotThreshold = 0;
    Byte PickRebuildMap = 0;
    Byte PickRescan = 0;
    Byte PickCompletionCeiling = 0;
    std::string PickFilter;
    std::string PickSort;

    Integer CompletionPercent = 0;
};

// The module's one record (cleared when a control object is made).
extern TPassParameters PassParameters;
// The strategy pass in hand ("Fan out to Plane" while the automatic plane fan-out runs); empty
// between passes.
extern std::string CurrentPassName;

// Whether two pass names are the same without regard to case.
bool SamePassName(std::string_view A, std::string_view B);

// The cost part's defaults and the default cost rows.
void SetPassParameterDefaults();
// The fan-out part's defaults (FanoutMode and the switches 0).
void ResetFanoutParameters();
// The defaults of every schedule: SetPassParameterDefaults with the schedules' own cost rows.
void ScheduleDefaults();
void SetConflictCosts(Integer Cost, Integer Mutual, Integer Repeat);
// What a cost sub-pass returns to 0 after it ran, and what a Main-pass step clears after it.
void ResetSubPassFields();
void ResetPickFields();

}  // namespace trazelle::autoroute
