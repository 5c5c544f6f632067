/*
 * Chooses the connections that one step of the Main pass works on, and answers the questions of
 * the filter and sort words from the live router. Load turns the pass parameters into classes,
 * filters and sorters. Select then rewrites the state bits, gathers candidates by class, attempts
 * and filters, orders them and cuts them by percentage and limit. Its result lives in the state
 * words of Router.Loop, not in the rule. Continuing and the class flags carry over from one pick
 * to the next, so a Load between two picks does not restart a pick that was cut short.
 */
#include "autoroute/PickRule.h"

#include "autoroute/PassParameters.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"

#include <cmath>
#include <vector>

namespace trazelle::autoroute {

// ---- The facts of the run -----------------------------------------------------------------------

bool TRouterConnectionFacts::HasState(Integer Connection, Word Bit) const {
    // A connection without a record answers false to every state question.
    const TConnectionMapRecord* R = Router.Loop.Record(SmallInt(Connection));
    return R && (R->Flags & Bit) != 0;
}

bool TRouterConnectionFacts::Attempted(Integer C) const { return HasState(C, csAttempted); }
bool TRouterConnectionFacts::Touched(Integer C) const { return HasState(C, csTouched); }
bool TRouterConnectionFacts::NotStraightened(Integer C) const { return HasState(C, csNotStraightened); }
bool TRouterConnectionFacts::Picked(Integer C) const { return HasState(C, csPicked); }
bool TRouterConnectionFacts::RoutedInPick(Integer C) const { return HasState(C, csRoutedInPick); }

Integer TRouterConnectionFacts::ConflictCount(Integer C) const {
    const TTrace* T = GetConnection(C);
    return T && Router.Conflicts ? Router.Conflicts->CountCurrent(T) : 0;
}

bool TRouterConnectionFacts::MapArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) const {
    if (!Router.Map) return false;
    X1 = Router.Map->MinX, Y1 = Router.Map->MinY, X2 = Router.Map->MaxX, Y2 = Router.Map->MaxY;
    return true;
}

Integer TRouterConnectionFacts::RoutingPitch() const { return Router.Geometry.Grids.RoutingPitch; }

Integer TRouterConnectionFacts::LargestClearanceFor(TNet* Net) const {
    return Net ? GetLargestClearanceFor(*Net) : Router.RouterRun.DefaultClearance;
}

// The density of the cell in percent, a cell with any load at least 1.
Integer TRouterConnectionFacts::DensityAt(Integer X, Integer Y) const {
    const TDensityMap& D = Router.Density;
    if (!D.Calculated() || D.CellWidth <= 0 || D.CellHeight <= 0) return 0;
    // Widened to 64 bits before the subtraction, since the difference of two far-apart coordinates
    // can exceed an Integer.
    const std::int64_t C = (std::int64_t{X} - D.Inputs.X1) / D.CellWidth;
    const std::int64_t R = (std::int64_t{Y} - D.Inputs.Y1) / D.CellHeight;
    if (C < 0 || R < 0 || C > D.LastColumn || R > D.LastRow) return 0;
    const TDensityCell* Cell = D.CellRecord(Integer(C), Integer(R));
    // Rounded up, so a density of 0.123 gives 13 and 0.001 gives 1; 0 also stands for a missing
    // cell, a point off the grid and a map not yet calculated.
    return Cell ? Integer(std::ceil(Cell->Density * 100)) : 0;
}

Integer TRouterConnectionFacts::HotSpotLength(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Mode) const {
    return Router.Density.Calculated() ? Router.Density.DensityGetHotSpot(X1, Y1, Mode, Y2, X2) : 0;
}

std::vector<double> TRouterConnectionFacts::LayerDirections() const {
    std::vector<double> Angles;
    for (const TRoutingLayer& L : Router.Geometry.Layers.Records)
        if (L.Routable && L.DirectionCode != 0 && L.DirectionCode != 2 && L.DirectionCode != 10)
            Angles.push_back(L.DirectionAngle);
    return Angles;
}

// ---- The rule ---------------------------------------------------------------------------------------

TPickRule::TPickRule(TAutorouter& ARouter) : Router(ARouter), Facts(ARouter), PreviousFacts(&ConnectionFacts()) {
    // PreviousFacts was read in the initialiser list, before this call replaces the installed
    // facts; taken afterwards it would point at this rule's own Facts.
    InstallConnectionFacts(&Facts);
}

TPickRule::~TPickRule() {
    // Restores the earlier facts only while these are still the installed ones, so facts that
    // someone else installed later are not overwritten.
    if (&ConnectionFacts() == &Facts) InstallConnectionFacts(PreviousFacts);
}

void TPickRule::Load(const TPassParameters& P) {
    PatternGrouping = P.PickPatternGrouping;
    Percent = P.PickPercent;
    Limit = P.PickLimit;
    HotSpotThreshold = P.PickHotSpotThreshold;
    RebuildMap = P.PickRebuildMap;
    Rescan = P.PickRescan;
    CompletionCeiling = P.PickCompletionCeiling;
    SetFilters(P.PickFilter);
    SetSorters(P.PickSort);
}

void TPickRule::SetFilters(std::string_view Text) {
    // the words are read as a cost table reads them; the classes only add to the rule's
    TCostTable Words;
    Words.AddFilterWords(Text);
    PickUnrouted = PickUnrouted || Words.SelectUnrouted;
    PickRouted = PickRouted || Words.SelectRouted;
    PickConflicting = PickConflicting || Words.SelectConflicting;
    // Every slot is overwritten, not just the first FilterCount, so a shorter list leaves no
    // filter of the previous step behind; Select tests all slots and does not look at the count.
    for (Integer I = 0; I < TCostTable::MaxWords; ++I) Filters[I] = std::move(Words.Filters[I]);
    FilterCount = Words.FilterCount;
}

void TPickRule::SetSorters(std::string_view Text) {
    TCostTable Words;
    Words.AddSortWords(Text);
    for (Integer I = 0; I < TCostTable::MaxWords; ++I) Sorters[I] = std::move(Words.Sorters[I]);
    SortCount = Words.SortCount;
}

bool TPickRule::Select() {
    TRouteLoop& Loop = Router.Loop;
    const SmallInt Count = Router.RouterRun.ConnectionCount;
    for (SmallInt K = 1; K <= Count; ++K) {
        // S refers to the stored word, and csPicked must be read before it is cleared below. Done
        // therefore builds up over a chain of continued picks and is wiped by the first pick that
        // starts afresh.
        Word& S = Loop.State(K);
        // a pick that goes on leaves out what the last one took
        if (Continuing && (S & csPicked)) S |= csDone;
        if (!Continuing) S &= ~csDone;
        S &= ~(csPicked | csRoutedInPick | csAttempted);
    }
    std::vector<SmallInt> Candidates;
    for (SmallInt K = 1; K <= Count; ++K) {
        TTrace* T = GetConnection(K);
        if (!T || (Loop.State(K) & csDone) || T->HasKeptCorner() || (T->TraceFlags & tfExcluded)) continue;
        if (GetPlaneNetKind(T->Net) != 0) continue;
        bool ClassTaken = false;
        switch (Loop.Classify(K, *T)) {
            case TConnectionClass::Unrouted: ClassTaken = PickUnrouted; break;
            case TConnectionClass::RoutedClean: ClassTaken = PickRouted; break;
            case TConnectionClass::Conflicting: ClassTaken = PickConflicting; break;
        }
        if (!ClassTaken) continue;
        const TConnectionMapRecord* R = Loop.Record(K);
        // Tested after the class and before the filters, so GivenUpCount grows by one in every
        // Select that meets such a connection, whether or not a filter would have dropped it.
        if (R && R->Attempts >= Router.AttemptLimit) {
            ++Router.GivenUpCount;
            continue;
        }
        bool Passes = true;
        for (const auto& Filter : Filters)
            if (Filter && !Filter->Test(K, *T)) {
                Passes = false;
                break;
            }
        if (Passes) Candidates.push_back(K);
    }
    bool HasKeys = false;
    for (const auto& Sorter : Sorters) HasKeys = HasKeys || Sorter;
    // Without sorters the candidates stay in ascending connection number.
    if (HasKeys) OrderByKeys(Candidates, Sorters, TCostTable::MaxWords);
    std::size_t Kept = Candidates.size();
    // The percentage comes first and rounds down: 50 candidates at 40 percent give 20, and a limit
    // of 8 then keeps 8 and sets CutShort. The next pick takes its percentage of the remaining 42.
    // With 3 candidates at 30 percent nothing is kept and Select returns false.
    if (Percent > 0) Kept = Kept * Percent / 100;
    bool CutShort = false;
    if (Limit > 0 && std::size_t(Limit) < Kept) {
        Kept = std::size_t(Limit);
        CutShort = true;
    }
    for (std::size_t I = 0; I < Kept; ++I) Loop.State(Candidates[I]) |= csPicked;
    // Only the limit makes a pick continue; candidates dropped by the percentage alone are open
    // again to the next pick.
    Continuing = CutShort;
    return Kept > 0;
}

}  // namespace trazelle::autoroute
