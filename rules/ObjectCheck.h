// The check of one object against the rule kinds a report asks for: the online check of the
// DRC robot, the batch check, the editing and routing code and the violation list of the
// exported interface all come here.
//
// Pair kinds look for neighbours through the board's spatial indexes, in the object's
// rectangle grown by the largest search distance of the kind; single kinds ask the dominant
// rule of the object. A batch pass marks every object it has finished, so each pair is judged
// once. Violations go to the report, which keeps, drops as duplicates or refuses them when full.
//
//     TRuleViolationReport Report(Kinds);
//     CheckPrimitiveRules(Track, &Report, false);
#pragma once

#include "model/base/BaseType.h"

#include <functional>
#include <optional>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class TRuleViolationReport;

// The check mark of a batch pass (attribute bit 1).
bool GetCheckMark(const TPrimitive& Object);
void SetCheckMark(TPrimitive& Object, bool Value);

// The pieces of the check that the router's check of its tentative copper shares: whether the
// pair kinds judge the object at all (arcs to connections and rules on a copper, plane,
// keep-out or multi-layer) and where it looks for partners, one pair judged by its dominant rule of the kind (an allowed short
// also clears the clearance breaches of both), and one single kind by the object's dominant rule.
bool IsPairCheckedObject(const TPrimitive& Object);
// The area a pair kind searches: the object's rectangle, grown by the largest gap of the
// board's rules for the clearance and parallel-segment kinds (0 and 1).
void PairSearchRect(const TPrimitive& Object, Integer Kind, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);
void CheckRulePair(TPrimitive& Candidate, TPrimitive& Object, TRuleViolationReport& Report, Integer Kind);
void CheckSingleRuleKind(TPrimitive& Object, TRuleViolationReport& Report, Integer Kind);

// Arcs to nets, rules and from-tos go to the simple check, the other groups to the component
// check.
void CheckPrimitiveRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst);
void CheckSimplePrimitiveRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst,
                               bool CheckPolygonPieces);
// Component clearance (kind 24) through the component cache and rooms (kind 22); nothing
// while the cache does not exist.
void CheckComponentRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst);

// The pair search index of a batch check (rules/NearbyObjects.h), made over the board as it
// stands when it has poured pieces, with what the pair kinds' rules answer: the batch pair searches of that board use it
// until it is freed, and neither the board's copper nor its rules may change meanwhile.
// Building frees an earlier one.
// Freeing keeps the index aside (for no search) while the board's objects stay as they are
// (ObjectChangeClock): the next build for that board takes it again instead of making it anew.
void BuildPairSearchIndex(TBoard& Board);
void FreePairSearchIndex();
// Drops the index of a board that goes away, kept or in use.
void ForgetPairSearchIndex(const TBoard& Board);

// The cache of the board's components the component check searches; building frees an
// earlier one.
void BuildComponentCheckCache(TBoard& Board);
void FreeComponentCheckCache();
bool ComponentCheckCacheExists();
// Proc(Component) for the cached components whose rectangles meet the area; false (and no
// call) while the cache does not exist.
bool VisitCachedComponents(Coord X1, Coord Y1, Coord X2, Coord Y2, const std::function<void(TPrimitive*)>& Proc);

// The objects that violate online rules with Object (both objects of every violation, Object's
// own references cleared, so Object may be a temporary the caller frees). Empty for a nil
// object or one without a board.
void GetViolationList(std::vector<TPrimitive*>& Found, TPrimitive* Object);

// The gap of the clearance rule that governs the pair, and the largest gap any clearance rule
// of the board asks for; nothing without such a rule.
std::optional<Coord> PairClearanceGap(const TPrimitive& A, const TPrimitive& B);
std::optional<Coord> LargestClearanceGap(const TBoard& Board);

// The rule checks as the lower layers reach them (online check, rule values, overlap and
// touching tests, dominant net rules): installed at module start-up, removed at unload with
// the module's violation report.
void InstallRuleChecks();
void ResetRuleChecks();

}  // namespace trazelle
