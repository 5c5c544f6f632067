// Rule lookups for single primitives: the values of the dominant rule of a kind (the first
// enabled rule of that kind in the board's priority order whose scope matches the object).
// The rules unit installs its implementation; until then no rule matches and every caller
// falls back to its default value.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <cstdint>
#include <optional>

namespace trazelle {

class TPrimitive;
class TBoard;

struct TPlaneConnectRuleValues {
    Byte ConnectStyle = 0;  // 0 relief, 1 direct, 2 no connect
    Coord ReliefExpansion = 0;
    Coord ReliefConductorWidth = 0;
    Integer ReliefEntries = 0;
    Coord ReliefAirGap = 0;
};

// The values of a polygon connect style rule; a pad without one gets these defaults.
struct TPolygonConnectRuleValues {
    Byte ConnectStyle = 0;  // 0 relief, 1 direct, 2 no connect
    Coord ReliefConductorWidth = 100000;
    Integer ReliefEntries = 4;  // 2 or 4
    Byte PolygonReliefAngle = 1;  // 0 45 degrees, 1 90 degrees
};

class TRuleChoiceServices {
public:
    virtual ~TRuleChoiceServices() = default;
    // Each answers nothing when no rule of its kind applies to the object.
    virtual std::optional<TPlaneConnectRuleValues> PowerPlaneConnect(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PowerPlaneClearance(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> SolderMaskExpansion(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PasteMaskExpansion(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> MinimumWidth(const TPrimitive&) { return std::nullopt; }
    // The preferred width of the governing width rule (new tracks and arcs take it).
    virtual std::optional<Coord> PreferredWidth(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Integer> RoutingTopology(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PreferredViaSize(const TPrimitive&) { return std::nullopt; }
    // The preferred hole of the via-style rule (a new via's hole; 28 mil without one) and the
    // priority of the routing-priority rule (the autorouter's order of nets).
    virtual std::optional<Coord> PreferredViaHoleSize(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Integer> RoutingPriority(const TPrimitive&) { return std::nullopt; }
    // The gap of the first clearance rule whose scopes match the pair in either order.
    virtual std::optional<Coord> ClearanceGap(const TPrimitive&, const TPrimitive&) { return std::nullopt; }
    // The largest gap any clearance rule of the board asks for.
    virtual std::optional<Coord> LargestClearanceGap(const TBoard&) { return std::nullopt; }
    // Non-zero while ClearanceGap(A, B) for A on the board follows from each side's nets alone:
    // two tracks or arcs of the board with one effective net then get one gap against any one
    // object, for as long as the same number is answered (it names the rules' state; between
    // Begin/EndNetScopeAnswers only). 0 when that is not known.
    virtual std::uint64_t NetsOnlyGapPlan(const TBoard&) { return 0; }
    virtual std::optional<TPolygonConnectRuleValues> PolygonConnect(const TPrimitive&) { return std::nullopt; }
    // Between these (nested), a rule scope that reads nothing of an object but its net is run
    // once per net and answers every object of that net alike: for a stretch of work that
    // renames, makes or frees no net and changes no class (a pour's cut).
    virtual void BeginNetScopeAnswers() {}
    virtual void EndNetScopeAnswers() {}
};

TRAZELLE_SERVICE_SLOT(TRuleChoiceServices, RuleChoiceServices)

}  // namespace trazelle
