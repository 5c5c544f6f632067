// What the online check robot asks of the rules subsystem: the board's online rule-kind set,
// the violation report, the per-object rule check and the rule checker's component cache.
// The rules subsystem installs its checker; until then every rule kind is enabled online and
// the check finds nothing, so the robot only removes and re-adds nothing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"
#include "services/rules/RuleKindSet.h"

#include <memory>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class TViolation;

// The violations one check collected, one list per rule kind. The report owns what it holds
// until ReleaseViolations hands them over (the lists are emptied, the violations not freed).
class TViolationReport {
public:
    virtual ~TViolationReport() = default;
    virtual void SetRuleKinds(const TRuleKindSet& /*RuleKinds*/) {}
    // The most violations the report collects (30 until raised).
    virtual void SetViolationLimit(Integer /*Limit*/) {}
    // The collected violations of one rule kind (0 to 49), in the order found.
    virtual const std::vector<TViolation*>& GetViolations(Integer /*RuleKind*/) { return NoViolations; }
    virtual void ReleaseViolations() {}

private:
    inline static const std::vector<TViolation*> NoViolations{};
};

class TOnlineCheckServices {
public:
    virtual ~TOnlineCheckServices() = default;
    // The rule kinds the board's DRC options test online. Default: every kind.
    virtual TRuleKindSet GetOnlineRuleKinds(TBoard& /*Board*/) { return AllRuleKinds(); }
    // A new report for the rule kinds. Default: a report that never holds anything.
    virtual std::unique_ptr<TViolationReport> CreateViolationReport(const TRuleKindSet& /*RuleKinds*/) {
        return std::make_unique<TViolationReport>();
    }
    // The per-object rule check of the primitive into the report (Online: the interactive
    // check). Default: finds nothing.
    virtual void CheckPrimitiveRules(TPrimitive& /*Primitive*/, TViolationReport& /*Report*/, bool /*Online*/) {}
    // The rule checker's component cache for one board, built before a run and freed after.
    virtual void BuildComponentCache(TBoard& /*Board*/) {}
    virtual void FreeComponentCache() {}
};

TRAZELLE_SERVICE_SLOT(TOnlineCheckServices, OnlineCheckServices)

}  // namespace trazelle
