// The rule classes of the kinds beyond clearance, plane connect style and routing layers (those
// three sit in rules/Rule.h, where the model reads them): each kind's values with their
// defaults, and its texts (description, the rule list's attributes, the rule grid's value
// cells). The checks of the kinds live with the check flow; these classes carry the fields.
//
// Every class derives from TKindRule, so its values travel through copies and undo snapshots
// and a clone is a rule of the same class with the same kind, scopes and values.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/EngineeringValue.h"
#include "model/base/Layers.h"
#include "model/base/UnitText.h"
#include "rules/Rule.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trazelle {

class TRuleViolationReport;

// ---- names shared by several kinds and the records ----

// "90-Degree", "45-Degree", "Round" (matched-length accordion and routing corner styles).
std::string_view CornerStyleName(Integer Style);
// "Relief", "Direct", "NoConnect"; empty outside.
std::string_view RuleConnectStyleName(Integer Style);
// "Shortest" ... "Starburst" (records and grid); empty outside 0..6.
inline constexpr Integer RoutingTopologyCount = 7;
std::string_view RoutingTopologyName(Integer Topology);
// "Not Used", "Horizontal" ... "Fan Out" (records and the frame); empty outside 0..10.
std::string_view RoutingDirectionName(Integer Direction);
// "Through Hole", "Blind Buried (Adjacent Layers)", "Blind Buried (Any Layer Pair)".
std::string_view ViaStyleName(Integer Style);
// "45 Angle", "90 Angle".
std::string_view ReliefAngleName(Integer Angle);

// ---- kinds 1 to 5: parallel segments, width, length, matched lengths, stubs ----

struct TParallelSegmentValues {
    Coord Limit = 100000000;  // 10000 mil
    Coord Gap = 100000;
};
class TParallelSegmentConstraint : public TKindRule<TParallelSegmentConstraint, TParallelSegmentValues, 1> {
public:
    Coord GetSearchDistance() const override { return Gap; }
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/SegmentRules.cpp
};

struct TMaxMinWidthValues {
    Coord MaxLimit = 100000;
    Coord MinLimit = 100000;
    Coord PreferedWidth = 100000;
};
class TMaxMinWidthConstraint : public TKindRule<TMaxMinWidthConstraint, TMaxMinWidthValues, 2> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/SizeRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TMaxMinLengthValues {
    Coord MaxLimit = 1000000000;  // 100000 mil
    Coord MinLimit = 0;
};
class TMaxMinLengthConstraint : public TKindRule<TMaxMinLengthConstraint, TMaxMinLengthValues, 3> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/LengthRules.cpp
};

struct TMatchedNetLengthsValues {
    Coord Amplitude = 2000000;  // 200 mil
    Coord Gap = 200000;  // 20 mil
    Coord Tolerance = 10000000;  // 1000 mil
    Byte Style = 0;  // 0 90 degrees, 1 45 degrees, 2 rounded
    Byte Unused[3] = {};
};
class TMatchedNetLengthsConstraint : public TKindRule<TMatchedNetLengthsConstraint, TMatchedNetLengthsValues, 4> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/LengthRules.cpp: a net against the longest net of the group its first scope
    // selects, a from-to against the longest from-to.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
    std::unique_ptr<TViolation> CheckFromToLength(TPrimitive* Object, TPrimitive* Second);
    std::unique_ptr<TViolation> CheckNetLength(TPrimitive* Object, TPrimitive* Second);

    // Set by the object check for the duration of one check, nil at rest: during a batch
    // pass the group's longest length is measured once per pass.
    TRuleViolationReport* Report = nullptr;

private:
    struct TGroupLength {
        std::uint64_t Pass = 0;  // the report's pass number; 0 nothing kept
        std::int64_t Longest = 0;
    };
    TGroupLength NetGroup, FromToGroup;
    std::int64_t LongestOfGroup(bool FromTos, TGroupLength& Kept);
};

struct TStubLengthValues {
    Coord Limit = 10000000;  // 1000 mil
};
class TDaisyChainStubLengthConstraint : public TKindRule<TDaisyChainStubLengthConstraint, TStubLengthValues, 5> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/StubRules.cpp: the stubs over the limit go straight into Report, one violation per
    // track or arc; the answer is always nil.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;

    // Set by the object check for the duration of one check, nil at rest.
    TRuleViolationReport* Report = nullptr;
};

// ---- kinds 7, 8, 10, 11: routing ----

struct TRoutingTopologyValues {
    Byte Topology = 0;
};
class TRoutingTopologyRule : public TKindRule<TRoutingTopologyRule, TRoutingTopologyValues, 7> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
};

struct TRoutingPriorityValues {
    Integer RoutingPriority = 0;
};
class TRoutingPriorityRule : public TKindRule<TRoutingPriorityRule, TRoutingPriorityValues, 8> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
};

struct TRoutingCornerValues {
    Coord MinSetBack = 1000000;
    Coord MaxSetBack = 1000000;
    Byte CornerStyle = 1;  // 0 90 degrees, 1 45 degrees, 2 rounded
    Byte Unused[3] = {};
};
class TRoutingCornerStyleRule : public TKindRule<TRoutingCornerStyleRule, TRoutingCornerValues, 10> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
};

struct TRoutingViaValues {
    Coord MinHoleWidth = 280000;
    Coord MaxHoleWidth = 280000;
    Coord HoleWidth = 280000;  // preferred
    Coord MinWidth = 500000;
    Coord MaxWidth = 500000;
    Coord Width = 500000;  // preferred
    Byte ViaStyle = 0;
    Byte Unused[3] = {};
};
class TRoutingViaStyleRule : public TKindRule<TRoutingViaStyleRule, TRoutingViaValues, 11> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
};

// ---- kinds 12 to 14: plane clearance and mask expansions (one length each) ----

struct TRuleLengthValue {
    Coord Value = 0;
};
// The default of each of these kinds, and its texts.
Coord LengthValueDefault(Integer Kind);
std::string LengthValueDescription(const TRule& Rule, Coord Value);
std::string LengthValueAttributes(const TRule& Rule, Coord Value);
template <class TSelf, Byte Kind>
class TLengthValueRule : public TKindRule<TSelf, TRuleLengthValue, Kind> {
public:
    TLengthValueRule() { this->Value = LengthValueDefault(Kind); }
    void GetDescription(std::string& Text) const override { Text = LengthValueDescription(*this, this->Value); }
    std::string GetAttributesText() const override { return LengthValueAttributes(*this, this->Value); }
    std::string GetValueColumnText(Integer Column) const override {
        return Column == 1 ? CoordToUnitString(this->Value, this->IsImperial()) : std::string();
    }
};
class TPowerPlaneClearanceRule : public TLengthValueRule<TPowerPlaneClearanceRule, 12> {};
class TSolderMaskExpansionRule : public TLengthValueRule<TSolderMaskExpansionRule, 13> {};
class TPasteMaskExpansionRule : public TLengthValueRule<TPasteMaskExpansionRule, 14> {};

// ---- kinds 15, 16, 45: short circuit, broken net, unconnected pin ----

struct TAllowedValue {
    Byte Allowed = 0;
};
class TShortCircuitConstraint : public TKindRule<TShortCircuitConstraint, TAllowedValue, 15> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/NetRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TBrokenNetValues {
    Byte PolygonPass = 0;  // set by the check flow around one check; never stored
};
// What one broken-net check needs from its caller.
struct TBrokenNetCheck {
    bool PolygonPass = false;  // the analyser's polygon island pass (batch checks)
    bool SubNetDetails = false;  // the sub-net listing as the violation's detail text
    TRuleViolationReport* Report = nullptr;  // told when the net could not be analysed
};

class TBrokenNetRule : public TKindRule<TBrokenNetRule, TBrokenNetValues, 16> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override { return "(No Attributes)"; }
    // rules/NetRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;

    // Set by the object check for the duration of one check, clear at rest.
    TBrokenNetCheck Check;
};

class TUnConnectedPinRule : public TKindRule<TUnConnectedPinRule, TNoRuleValues, 45> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override { return "(No Attributes)"; }
    // rules/ClearanceRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

// ---- kinds 17 to 19, 48: pads and vias ----

class TViasUnderSMDConstraint : public TKindRule<TViasUnderSMDConstraint, TAllowedValue, 17> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PadViaRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TViaCountValues {
    Integer Limit = 1000;
};
class TMaximumViaCountRule : public TKindRule<TMaximumViaCountRule, TViaCountValues, 18> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PadViaRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TAnnularRingValues {
    Coord Minimum = 100000;
};
class TMinimumAnnularRing : public TKindRule<TMinimumAnnularRing, TAnnularRingValues, 19> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PadViaRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TLayerPairsValues {
    Byte Enforce = 1;
};
class TLayerPairsRule : public TKindRule<TLayerPairsRule, TLayerPairsValues, 48> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PadViaRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

// ---- kinds 20, 21: polygon connect style, acute angle ----

struct TPolygonConnectValues {
    Coord ReliefConductorWidth = 100000;
    Integer ReliefEntries = 4;
    Byte ConnectStyle = csRelief;
    Byte PolygonReliefAngle = 1;  // 0 45 degrees, 1 90 degrees
    Byte Unused[2] = {};
};
class TPolygonConnectStyleRule : public TKindRule<TPolygonConnectStyleRule, TPolygonConnectValues, 20> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
};

struct TAcuteAngleValues {
    double Minimum = 90.0;  // degrees
};
class TAcuteAngle : public TKindRule<TAcuteAngle, TAcuteAngleValues, 21> {
public:
    TAcuteAngle() { NetScope = nsAnyNet; }
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/SegmentRules.cpp
};

// ---- kind 22: the room ----

inline constexpr Integer MaxRoomVertices = MaxPolySegmentRecords - 1;  // 500 edges
enum TConfinementStyle : Byte { cfKeepInside = 0, cfKeepOutside = 1 };

// The room's outline: entries 0 to VertexCount, the last repeating the first; VertexCount 0
// means no outline. The region's layer is the rule's layer (TopLayer or BottomLayer).
struct TConfinementValues {
    TPolySegmentArray Vertices{};
    Integer VertexCount = 0;
    Byte ConfinementStyle = cfKeepInside;
    Byte Unused[3] = {};
};
class TConfinementConstraint : public TKindRule<TConfinementConstraint, TConfinementValues, 22> {
public:
    TConfinementConstraint();
    void SetDefaults() override;
    // Replaces the outline by Count edges from Records[0 .. Count]; a count outside 0..500 or
    // too few records leave the outline as it was and answer false.
    bool SetOutline(std::span<const TPolySegment> Records, Integer Count);
    // The default outline: the rectangle (1000 mil, 1000 mil) to (6000 mil, 6000 mil).
    void SetRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2);
    std::span<const TPolySegment> GetOutline() const {
        return {Vertices.data(), static_cast<std::size_t>(VertexCount) + 1};
    }
    // TopLayer or BottomLayer; any other layer is taken as TopLayer.
    void SetRoomLayer(Integer ALayer);

    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    Coord GetX() const override;
    Coord GetY() const override;
    // The corners (X1, Y1), (X1, Y2), (X2, Y2), (X2, Y1) of the bounding rectangle on the room's
    // layer: snapping to a room snaps to them.
    bool GetConnectionPoints(TCoordinates& Points) const override;
    // One rectangle, the bounding rectangle, on the room's layer.
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void MoveByXY(Coord DX, Coord DY) override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // "Keep Inside", "Keep Outside".
    std::string_view StyleText() const;
    // rules/RoomRules.cpp: the keep-in or keep-out judgement of a component.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
    // The first scope from the components the outline holds: "InComponentClass('...')" of the
    // class of exactly those components (an unnamed one named "Room Components"), "False" when
    // it holds none; nothing without a board.
    void SetScopeFromOutline(TBoard* ABoard);
};

// ---- kinds 23, 46, 47: SMD ----

struct TRuleDistanceValue {
    Coord Distance = 0;
};
class TSMDToCornerConstraint : public TKindRule<TSMDToCornerConstraint, TRuleDistanceValue, 23> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/SMDRules.cpp
};
class TSMDToPlaneConstraint : public TKindRule<TSMDToPlaneConstraint, TRuleDistanceValue, 46> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/SMDRules.cpp
};

struct TNeckDownValues {
    double Percent = 50.0;
};
// A part (a hole, a track width) as a percentage of a size (a pad or via size). A size of zero
// or less has no percentage: a part in it counts as above every limit, no part as 0.
double PercentOfSize(Coord Part, Coord Size);
class TSMDNeckDownConstraint : public TKindRule<TSMDNeckDownConstraint, TNeckDownValues, 47> {
public:
    // A track width as a percentage of the pad's smaller size (PercentOfSize).
    static double WidthPercentOfSize(Coord Width, Coord Size) { return PercentOfSize(Width, Size); }
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;  // rules/SMDRules.cpp
};

// ---- kinds 24 to 27: placement, nets to ignore ----

struct TComponentClearanceValues {
    Coord Gap = 100000;
    Byte CollisionCheckMode = 0;  // 0 quick, 1 multi-layer, 2 full
    Byte Unused[3] = {};
};
class TComponentClearanceConstraint : public TKindRule<TComponentClearanceConstraint, TComponentClearanceValues, 24> {
public:
    Coord GetSearchDistance() const override { return Gap; }
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/ComponentClearanceRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

// Bits of the allowed rotations.
inline constexpr Integer Rotation0 = 1, Rotation90 = 2, Rotation180 = 8, Rotation270 = 16, RotationAll = 32;
struct TRotationsValues {
    Integer AllowedRotations = Rotation0;
};
class TComponentRotationsRule : public TKindRule<TComponentRotationsRule, TRotationsValues, 25> {
public:
    void GetDescription(std::string& Text) const override { Text.clear(); }
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PlacementRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

struct TPermittedLayersValues {
    LayerSet PermittedLayers{eTopLayer, eBottomLayer};
};
class TPermittedLayersRule : public TKindRule<TPermittedLayersRule, TPermittedLayersValues, 26> {
public:
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/PlacementRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

class TNetsToIgnoreRule : public TKindRule<TNetsToIgnoreRule, TNoRuleValues, 27> {
public:
    std::string GetAttributesText() const override { return "(No Attributes)"; }
};

// ---- kinds 28 to 41: signal integrity (volts, ohms, seconds) ----

enum TStimulusKind : Byte { skConstantLevel = 0, skSinglePulse = 1, skPeriodicPulse = 2 };
struct TStimulusValues {
    double StartTime = 1e-08;
    double StopTime = 6e-08;
    double PeriodTime = 1e-07;
    Byte StimulusKind = skSinglePulse;
    Byte StartLevel = 0;  // 0 low, 1 high
    Byte Unused[6] = {};
};
class TSignalStimulus : public TKindRule<TSignalStimulus, TStimulusValues, 28> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // Writes the stimulus as the screening reads it (rules/SignalIntegrityRules.cpp); false when
    // the file cannot be written.
    bool WriteStimulusFile(const std::string& FileName) const;
};

// The one limit of the kinds 29 to 32, 34 to 37, 39 to 41 (a maximum, a minimum for kind 34,
// the voltage for kind 41).
struct TSignalLimitValue {
    double Value = 0;
};
// The default of each limit kind, and its texts.
double SignalLimitDefault(Integer Kind);
std::string SignalLimitDescription(Integer Kind, double Value, const std::string& ScopeDescription);
std::string SignalLimitAttributes(Integer Kind, double Value);
// The limit check of kinds 29 to 37, 39 and 40 against the screening results; nil for other
// kinds (rules/SignalIntegrityRules.cpp).
std::unique_ptr<TViolation> SignalLimitViolation(TRule& Rule, TPrimitive* Object);
template <class TSelf, Byte Kind>
class TSignalLimitRule : public TKindRule<TSelf, TSignalLimitValue, Kind> {
public:
    void GetDescription(std::string& Text) const override {
        Text = SignalLimitDescription(Kind, this->Value, this->GetScopeDescription());
    }
    std::string GetAttributesText() const override { return SignalLimitAttributes(Kind, this->Value); }
    std::string GetValueColumnText(Integer Column) const override {
        return Column == 1 ? FormatEngineeringValue(this->Value) : std::string();
    }
    // Defined with the check in rules/SignalIntegrityRules.cpp, for every kind below.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};
#define TRAZELLE_SIGNAL_LIMIT_RULE(TName, KindNumber)             \
    class TName : public TSignalLimitRule<TName, KindNumber> {    \
    public:                                                       \
        TName() { this->Value = SignalLimitDefault(KindNumber); } \
    }
TRAZELLE_SIGNAL_LIMIT_RULE(TMaxOvershootFall, 29);
TRAZELLE_SIGNAL_LIMIT_RULE(TMaxOvershootRise, 30);
TRAZELLE_SIGNAL_LIMIT_RULE(TMaxUndershootFall, 31);
TRAZELLE_SIGNAL_LIMIT_RULE(TMaxUndershootRise, 32);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleMinSignalTopValue, 34);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleMaxSignalBaseValue, 35);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleFlightTime_RisingEdge, 36);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleFlightTime_FallingEdge, 37);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleMaxSlopeRisingEdge, 39);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleMaxSlopeFallingEdge, 40);
TRAZELLE_SIGNAL_LIMIT_RULE(TRuleSupplyNets, 41);
#undef TRAZELLE_SIGNAL_LIMIT_RULE

struct TImpedanceValues {
    double Minimum = 1.0;
    double Maximum = 10.0;
};
class TRuleMaxMinImpedance : public TKindRule<TRuleMaxMinImpedance, TImpedanceValues, 33> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A,
                                               TPrimitive* B) override;  // rules/SignalIntegrityRules.cpp
};

// ---- kind 42: hole size ----

struct THoleSizeValues {
    double MaxPercent = 80.0;
    double MinPercent = 20.0;
    Coord MaxLimit = 1000000;  // 100 mil
    Coord MinLimit = 10000;  // 1 mil
    Byte AbsoluteValues = 1;  // 1 lengths, 0 percentages of the pad or via size
    Byte Unused[7] = {};
};
class TMaxMinHoleSizeConstraint : public TKindRule<TMaxMinHoleSizeConstraint, THoleSizeValues, 42> {
public:
    // The hole as a percentage of a size (PercentOfSize).
    static double HolePercentOfSize(Coord Hole, Coord Size) { return PercentOfSize(Hole, Size); }
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/SizeRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

// ---- kinds 43, 44: test points ----

inline constexpr Integer TestPointStyleCount = 10;
// Side flags.
inline constexpr Byte tpSideTop = 1, tpSideBottom = 2, tpSideThruHoleTop = 4, tpSideThruHoleBottom = 8;
// "Use Existing SMD Bottom Pad" ...; empty outside 0..9.
std::string_view TestPointStyleName(Integer Style);
// The styles (bit n for style n) of the group of one side flag; 0 for any other value.
std::uint16_t TestPointSideStyles(Integer SideFlag);

struct TTestPointStyleValues {
    Coord MinSize = 400000;
    Coord MaxSize = 1000000;
    Coord PreferredSize = 600000;
    Coord MinHoleSize = 0;
    Coord MaxHoleSize = 400000;
    Coord PreferredHoleSize = 320000;
    Coord Grid = 10000;
    std::uint16_t Styles = 1023;  // bit n: style n allowed
    std::array<Byte, TestPointStyleCount> Order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // highest first
    Byte UnderComponent = 1;
    Byte Sides = 15;
    Byte Unused[2] = {};
};
class TTestPointStyleRule : public TKindRule<TTestPointStyleRule, TTestPointStyleValues, 43> {
public:
    // Stores the side flags and allows exactly the styles of their groups.
    void SetAllowedSides(Integer ASides);
    bool IsStyleAllowed(Integer Style) const;
    // Sets or clears a style bit (0..15) and adds (or removes) the flag of the first group,
    // in the order Top, Bottom, Thru-Hole Top, Thru-Hole Bottom, that became fully allowed
    // (or has no allowed style left).
    void SetStyleAllowed(Integer Style, bool On);
    // The position 0..9 of the style in Order; -1 when missing.
    Integer GetStylePosition(Integer Style) const;
    // Order[Position] := Style for positions 0..9; others are ignored.
    void SetStylePosition(Integer Style, Integer Position);
    void ResetOrder();

    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/TestPointRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

enum TTestPointValid : Byte { tvRequired = 0, tvInvalid = 1, tvDontCare = 2 };
struct TTestPointUsageValues {
    Byte Valid = tvRequired;
    Byte AllowMultiple = 0;
};
class TTestPointUsage : public TKindRule<TTestPointUsage, TTestPointUsageValues, 44> {
public:
    void GetDescription(std::string& Text) const override;
    std::string GetAttributesText() const override;
    std::string GetValueColumnText(Integer Column) const override;
    // rules/TestPointRules.cpp.
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
};

// ---- kind 49: fanout ----

struct TFanoutValues {
    Byte FanoutStyle = 0;  // 0 normal, 1 BGA pattern, 2 via under SMD
    Byte FanoutDirection = 0;  // 0 in, 1 out, 2 both
};
class TFanoutControlRule : public TKindRule<TFanoutControlRule, TFanoutValues, 49> {
public:
    void GetDescription(std::string& Text) const override { Text.clear(); }
    std::string GetAttributesText() const override;
};

}  // namespace trazelle
