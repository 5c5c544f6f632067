// The design-rule test of a route, corner by corner: the clearance rule runs on the shadow via
// and the shadow track of every corner in a range, and a violation may stand only when it is
// with another connection whose conflict with this one is already recorded. A board object
// that stands for no router object (fixed copper outside the router's knowledge) always fails.
//
// The check is the acceptance test of the steps that change a route; recording the conflicts
// instead of failing at the first one is what the map build and the straightening passes use.
//
//     TCornerCheck Check(Router.Probes);   // reads the probes' conflict bookkeeping when it runs
//     if (!Check.CheckTraceCornersForViolations(Connection, Trace, First, Last)) ...
#pragma once

#include "model/base/BaseType.h"
#include "rules/ViolationReport.h"

#include <functional>
#include <memory>
#include <vector>

namespace trazelle {
class TPrimitive;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TClearanceProbes;
class TAlternateDatabase;
class TTraceQuality;
struct TDirectionCosts;

class TCornerCheck {
public:
    explicit TCornerCheck(const TClearanceProbes& AProbes);
    TCornerCheck(const TCornerCheck&) = delete;
    TCornerCheck& operator=(const TCornerCheck&) = delete;

    // True when every corner from First to Last passes; stops at the first that fails.
    bool CheckTraceCornersForViolations(const TZeltaPrimitive* Connection, const TTrace& Trace, SmallInt First,
                                        SmallInt Last);
    // Checks the whole range and records a conflict of the connection with every router object
    // it violates against whose conflict was not yet recorded; true when every corner passed.
    bool RecordTraceCornerViolations(TZeltaPrimitive* Connection, const TTrace& Trace, SmallInt First, SmallInt Last);
    // The check over the changed part (or the whole) of every tentative route of the store.
    bool CheckTentativeRoutes(const TAlternateDatabase& Store, bool WholeRoutes);

private:
    // Whether every object the shadow violates the clearance rule with is a router object of a
    // recorded conflict; with Record, records the others and goes on through all of them.
    bool CheckShadow(TPrimitive& Shadow, TZeltaPrimitive* Connection, TRuleViolationReport& Into,
                     std::vector<TPrimitive*>& Found, bool Record);

    const TClearanceProbes& Probes;
    // shared by the checks that stop at the first failure
    TRuleViolationReport Report;
    std::vector<TPrimitive*> Container;
};

// Slides the vias of a finished route along their neighbouring segments, so that more of the
// route runs on the layer where the layers' step costs make it cheaper. A moved via stays clear
// of obstacles on every layer it reaches and on the via grid; a move is built on a copy and
// taken only when the route's quality is not worse and the corner check passes.
class TViaStraightener {
public:
    TViaStraightener(const TClearanceProbes& AProbes, TCornerCheck& ACheck, TAlternateDatabase& AStore)
        : Probes(AProbes), Check(ACheck), Store(AStore) {}

    // the grids of the look-ahead and of the vias
    Integer MinimumGrid = 0;
    Integer ViaGrid = 0;
    // a stop request or an engine failure ends the scans (not owned, optional)
    const Cardinal* AbortFlags = nullptr;
    // the step cost of a move on a layer: the layer functions of the costs (not owned) unless
    // StepCost is set
    const TDirectionCosts* Costs = nullptr;
    std::function<Cardinal(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer)> StepCost;
    // the route's quality measures: whether a candidate is worse than the saved ones (never when
    // unset), and saving them after a change
    std::function<bool(const TTrace&)> QualityWorse;
    std::function<void(const TTrace&)> SaveQuality;
    // Both hooks through the measures (not owned), which outlive the straightener.
    void UseQuality(TTraceQuality& Quality);

    // At most this many scans, each ending at its first change.
    static constexpr Integer ScanLimit = 99;

    // True when a via moved; after every change the trace is simplified, its quality saved and
    // it is stored as the connection's tentative route.
    bool StraightenVia(TTrace& Connection, TTrace& Trace);
    // Moves the via of corner A+1 along the segment toward corner A+2.
    bool SlideViaAlongSegment(TTrace& Connection, TTrace& Trace, Integer A);
    // Moves the via of corner A+1 with the jog to corner A+2 along the segment from A+2 to A+3.
    bool SlideJogWithVia(TTrace& Connection, TTrace& Trace, Integer A);

private:
    Cardinal Cost(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) const;
    bool Mapped(Integer Layer) const;
    bool Accept(TTrace& Connection, TTrace& Trace, std::unique_ptr<TTrace> Copy, Integer First, Integer Last);

    const TClearanceProbes& Probes;
    TCornerCheck& Check;
    TAlternateDatabase& Store;
};

}  // namespace trazelle::autoroute
