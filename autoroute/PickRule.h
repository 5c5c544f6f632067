// The pick of the Main pass: which connections a step of its schedule works on. The rule takes
// its classes, switches, filters and sort keys from the pick fields of the pass parameters and
// marks the connections it selects with the state bit Picked (which the filter word
// "SelectedConnections" of the sub-passes then reads). A pick cut short by its limit continues
// with the rest next time: the connections of the last pick are Done and stay out.
//
// The class flags are only ever set: after a step that names "All", every later pick of the run
// takes all three classes.
//
// The router's connection facts (state bits, conflicts, the density map, the map's area, the
// routing pitch and the layer directions) that the filter and sort keywords read are installed
// for the life of the rule.
#pragma once

#include "autoroute/ConnectionKeywords.h"
#include "autoroute/CostTable.h"
#include "model/base/BaseType.h"

#include <memory>
#include <string_view>

namespace trazelle::autoroute {

class TAutorouter;
struct TPassParameters;

// What the filter and sort keywords read of a run.
class TRouterConnectionFacts : public TConnectionFacts {
public:
    explicit TRouterConnectionFacts(TAutorouter& ARouter) : Router(ARouter) {}
    bool Attempted(Integer Connection) const override;
    bool Touched(Integer Connection) const override;
    bool NotStraightened(Integer Connection) const override;
    bool Picked(Integer Connection) const override;
    bool RoutedInPick(Integer Connection) const override;
    Integer ConflictCount(Integer Connection) const override;
    bool MapArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) const override;
    Integer RoutingPitch() const override;
    Integer LargestClearanceFor(TNet* Net) const override;
    Integer DensityAt(Integer X, Integer Y) const override;
    Integer HotSpotLength(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Mode) const override;
    std::vector<double> LayerDirections() const override;

private:
    bool HasState(Integer Connection, Word Bit) const;
    TAutorouter& Router;
};

class TPickRule {
public:
    explicit TPickRule(TAutorouter& ARouter);
    ~TPickRule();
    TPickRule(const TPickRule&) = delete;
    TPickRule& operator=(const TPickRule&) = delete;

    bool PickUnrouted = false, PickRouted = false, PickConflicting = false;
    Byte PatternGrouping = 0;
    Byte Percent = 0;
    SmallInt Limit = 0;
    Byte HotSpotThreshold = 0;
    Byte RebuildMap = 0;
    Byte Rescan = 0;
    Byte CompletionCeiling = 0;
    // the last pick was cut short by its limit
    bool Continuing = false;
    std::shared_ptr<TTraceFilter> Filters[TCostTable::MaxWords];
    Integer FilterCount = 0;
    std::shared_ptr<TTraceSorter> Sorters[TCostTable::MaxWords];
    Integer SortCount = 0;

    // The pick fields copied; the filters and sort keys those of PickFilter and PickSort.
    void Load(const TPassParameters& Parameters);
    // The previous filters go; the class words set their flags, the filter keywords become
    // filters (at most five).
    void SetFilters(std::string_view Text);
    // The previous sort keys go; the sort keywords become sort keys (at most five).
    void SetSorters(std::string_view Text);
    // Marks the connections of the pick Picked; true when at least one was picked.
    bool Select();

private:
    TAutorouter& Router;
    TRouterConnectionFacts Facts;
    const TConnectionFacts* PreviousFacts;
};

}  // namespace trazelle::autoroute
