// The design-rule values that every pad and via keeps (plane connection, relief and
// clearance sizes, mask expansions, the planes it connects to), each with a state byte:
// 0 unset (fetched on next use), 1 fetched from the rules, 2 specified for the object. The
// four reset rules decide which values survive a touch by the pad cache robot, a reload and
// a save. Also the split-plane search and the drill test against plane-splitting primitives
// that pads and vias share.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

#include <string_view>
#include <type_traits>

namespace trazelle {

class TPrimitive;
class TNet;

enum TPlaneConnectStyle : Byte { NoConnect = 0, Relief = 1, Direct = 2 };

// "NoConnect", "Relief", "Direct"; empty for other values.
std::string_view PlaneConnectStyleName(Integer Style);
// The rules' plane-connect style: 0 relief, 1 direct, anything else no connection.
TPlaneConnectStyle PlaneConnectStyleFromRule(Byte RuleStyle);

inline constexpr Byte RuleValueUnset = 0;
inline constexpr Byte RuleValueFromRules = 1;
inline constexpr Byte RuleValueSpecified = 2;

// Ordered by size so that the record has no padding; it is part of the pad's and via's state
// blocks.
struct TPadRuleCache {
    static constexpr Coord DefaultReliefConductorWidth = 100000;
    static constexpr SmallInt DefaultReliefEntries = 4;
    static constexpr Coord DefaultReliefAirGap = 100000;
    static constexpr Coord DefaultReliefExpansion = 200000;
    static constexpr Coord DefaultPowerPlaneClearance = 200000;
    static constexpr Coord DefaultPasteMaskExpansion = 0;
    static constexpr Coord DefaultSolderMaskExpansion = 40000;

    Coord ReliefConductorWidth = DefaultReliefConductorWidth;
    Coord ReliefAirGap = DefaultReliefAirGap;
    Coord ReliefExpansion = DefaultReliefExpansion;
    Coord PowerPlaneClearance = DefaultPowerPlaneClearance;
    Coord PasteMaskExpansion = DefaultPasteMaskExpansion;
    Coord SolderMaskExpansion = DefaultSolderMaskExpansion;
    SmallInt ReliefEntries = DefaultReliefEntries;
    Word ConnectedPlanes = 0;  // bit n: internal plane layer 39 + n
    TPlaneConnectStyle PlaneConnectStyleCache = NoConnect;
    // The state bytes.
    Byte StyleState = 0;
    Byte WidthState = 0;
    Byte EntriesState = 0;
    Byte AirGapState = 0;
    Byte ReliefExpansionState = 0;
    Byte PasteState = 0;
    Byte SolderState = 0;
    Byte ClearanceState = 0;
    Byte PlanesState = 0;
    Byte Reserved[2] = {};

    friend bool operator==(const TPadRuleCache&, const TPadRuleCache&) = default;
};
static_assert(std::has_unique_object_representations_v<TPadRuleCache>, "the rule-value cache must have no padding");

// Every state to 0, then ResetRuleCacheValues.
void ResetRuleCache(TPadRuleCache& Cache);
// Every value whose state is not 2 back to its default, its state to 0.
void ResetRuleCacheValues(TPadRuleCache& Cache);
// Every state that is not 2 becomes 0; the values stay.
void MarkRuleCacheStale(TPadRuleCache& Cache);
// Every value whose state is 2 back to its default with state 0, except the paste and solder
// mask expansions, which keep a specified value.
void DropSpecifiedRuleValues(TPadRuleCache& Cache);

// The value of one cached rule getter: fetched and kept on first use, a specified value
// returned as it is.
template <class T, class F>
T CachedRuleValue(T& Value, Byte& State, F&& Fetch) {
    if (State == RuleValueUnset) {
        Value = static_cast<T>(Fetch());
        State = RuleValueFromRules;
    }
    return Value;
}

// ---------------------------------------------------------------------------------------------
// Split planes, as the pads and vias see them. The polygon unit installs the answers when its
// first polygon is made, so the default is asked only about an object no installed unit can
// answer for, and reports that as ESplitPlaneServicesMissing.

class TSplitPlaneServices {
public:
    virtual ~TSplitPlaneServices() = default;
    // True for a polygon of the split-plane type.
    virtual bool IsSplitPlane(const TPrimitive& Polygon);
    // The polygon's stored area.
    virtual double GetArea(const TPrimitive& Polygon);
    // The polygon's net link.
    virtual TNet* GetNet(const TPrimitive& Polygon);
};

// The polygon unit answers (model/primitives/Polyobj.cpp); a test may install a fake.
TRAZELLE_SERVICE_SLOT_DECLARE(TSplitPlaneServices, SplitPlaneServices)

inline constexpr Integer PlaneLinkCount = 16;

// For a pad or via at (X, Y) with net Net on Board: on each internal plane layer, the
// smallest split plane that contains the point; when it has Net, it is linked and the layer's
// bit set in Planes. Links and bits of the other layers are cleared.
void FindSplitPlanesAt(const TPrimitive& Object, Coord X, Coord Y, TPrimitive* (&Links)[PlaneLinkCount], Word& Planes);

// The internal planes of the layer stack on which a pad's or via's drill touches a track, an
// arc or a fill; empty for other objects and off a board.
LayerSet GetPlanesTouchedByDrill(const TPrimitive& Object);

}  // namespace trazelle
