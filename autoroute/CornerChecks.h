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

#include <vector>

namespace trazelle {
class TPrimitive;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TClearanceProbes;
class TAlternateDatabase;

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

}  // namespace trazelle::autoroute
