// The cost table of a sub-pass (which connections it takes and in which order, its iteration and
// conflict costs, its pattern switches and an 8 x 10 matrix of costs), the text of a cost row,
// and the router's distance texts: a distance formatted in the display unit and a distance
// with a unit parsed.
#pragma once

#include "autoroute/ConnectionKeywords.h"
#include "model/base/BaseType.h"

#include <memory>
#include <string>
#include <string_view>

namespace trazelle::autoroute {

struct TPassParameters;
struct TRouterUnits;

// The settings of a sub-pass that its pass parameters hand to its cost table as they stand.
struct TSubPassSettings {
    Byte SingleObjectSeeding = 0;
    Byte RerouteRounds = 0;
    Byte DirectionLayersSwitch = 0;
    Byte CleanUpAfterRoute = 0;
    Byte PatternGrouping = 0;
    Byte HotSpotThreshold = 0;
    SmallInt QueueLimit = 0;
    Byte QueuePercent = 0;
    Integer OwnRoutePercent = 0;
    Byte PassFlags = 0;
    Integer RescanInterval = 0;
    Word RipUpBaseCost = 0;
    Word NetCopperPercent = 0;
    SmallInt Iterations = 0;
    Integer MutualConflictCost = 0, RepeatConflictCost = 0;
    Word MemoryRouteMode = 0, MemoryAllLayers = 0;
    Integer MemoryReachLimit = 0, MemoryOffsetLimit = 0;
    Integer MapDistanceA = 0, MapDistanceB = 0;
};

class TCostTable : public TSubPassSettings {
public:
    static constexpr Integer RowCount = 8;
    static constexpr Integer ColumnCount = 10;
    static constexpr Integer MaxWords = 5;

    bool SelectUnrouted = false, SelectRouted = false, SelectConflicting = false;
    Integer Costs[RowCount][ColumnCount] = {};
    // shared with the tables assigned from this one
    std::shared_ptr<TTraceFilter> Filters[MaxWords];
    std::shared_ptr<TTraceSorter> Sorters[MaxWords];
    Integer FilterCount = 0, SortCount = 0;

    // Copies every field and the matrix; the filters and sort keys are shared, the counts stay.
    static void Assign(const TCostTable& Source, TCostTable& Destination);

    // Reads a row text into the row (columns it does not reach keep their values).
    void ParseCostRow(Integer Row, std::string_view Text);
    // Class words ("All", "Unrouted", "Routed", "Conflicting") and filter keywords, at most five
    // filters.
    void AddFilterWords(std::string_view Text);
    // Sort keywords, at most five.
    void AddSortWords(std::string_view Text);
    // Every column c of row 0 becomes c x ViaBias / 100.
    void ApplyViaBias(Integer ViaBias);
    // The table of a sub-pass: the switches and numbers of the pass parameters, their cost rows
    // (row 4 stays zero), the class and filter words of CostFilter, the sort words of CostSort,
    // and row 0 scaled by the strategy's via bias.
    void LoadFromPassParameters(const TPassParameters& Parameters, Integer ViaBias);
};

// The value of an invalid distance text.
inline constexpr Integer InvalidDistance = 1073741823;

// The distance in the units' display unit ("12 mil", "0.5'", "1.27 mm", "42s").
std::string FormatRouterDistance(const TRouterUnits& Units, Integer Value);
// A number (whole, decimal, fraction or mixed number) with an optional unit word; the value in
// internal units, InvalidDistance for a text that is not one.
Integer ParseRouterDistance(const TRouterUnits& Units, std::string_view Text, bool NegativeAllowed);
Integer GreatestCommonDivisor(Integer A, Integer B);

}  // namespace trazelle::autoroute
