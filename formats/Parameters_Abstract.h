// Which code writes and reads which keys of an object's record string. Each class of the
// object model adds its own keys to those of its ancestors, and the keys differ between the file
// versions 3, 4 and 5. A version table holds one read and one write operation per class; a
// version inherits every operation it does not set from the version before it (5 from 4, 4
// from 3). The dispatcher walks an object's class chain from TPrimitive down and calls, for each
// class on the way, that class's operation of the chosen version, so a derived level sees the
// fields its ancestors have already read.
//
// The class of an object is decided by exact identity (its object id and kind), never by
// inheritance; inheritance is the walk. Classes without operations of their own (a fill, the
// rules without keys of their own, the diameter dimensions, the library footprint's group level)
// add nothing at their level.
#pragma once

#include "model/base/BaseType.h"
#include "services/formats/ParameterRecordServices.h"

#include <array>
#include <string>
#include <string_view>

namespace trazelle {

class TPrimitive;
struct TPlacedKeys;
struct TPlacedValues;

// The classes of the object model that records know, in the order of the version tables: the
// five base classes, then the 70 classes with operations of their own, then those without.
enum class TRecordClass : Byte {
    Primitive,
    RectangularPrimitive,
    Dimension,
    Rule,
    Group,
    Track,
    Board,
    FromTo,
    Embedded,
    Violation,
    Poly,
    Arc,
    Net,
    Via,
    Pad,
    Text,
    Comp,
    Connection,
    Coordinate,
    ObjectClass,
    BoardOutline,
    ClearanceConstraint,
    MaxMinWidthConstraint,
    MaxMinLengthConstraint,
    ParallelSegmentConstraint,
    MatchedNetLengthsConstraint,
    DaisyChainStubLengthConstraint,
    RoutingTopologyRule,
    FanoutControlRule,
    RuleFlightTime_FallingEdge,
    RoutingViaStyleRule,
    AcuteAngle,
    MaxUndershootRise,
    MaxMinHoleSizeConstraint,
    RoutingLayersRule,
    SolderMaskExpansionRule,
    PasteMaskExpansionRule,
    RoutingCornerStyleRule,
    RoutingPriorityRule,
    PowerPlaneClearanceRule,
    ShortCircuitConstraint,
    ViasUnderSMDConstraint,
    MaximumViaCountRule,
    MinimumAnnularRing,
    PolygonConnectStyleRule,
    SMDToCornerConstraint,
    ComponentClearanceConstraint,
    ComponentRotationsRule,
    PermittedLayersRule,
    SignalStimulus,
    MaxOvershootFall,
    MaxOvershootRise,
    MaxUndershootFall,
    RuleMaxMinImpedance,
    RuleMinSignalTopValue,
    RuleMaxSignalBaseValue,
    RuleFlightTime_RisingEdge,
    RuleMaxSlopeRisingEdge,
    RuleMaxSlopeFallingEdge,
    RuleSupplyNets,
    TestPointUsage,
    SMDToPlaneConstraint,
    SMDNeckDownConstraint,
    LayerPairsRule,
    TestPointStyleRule,
    AngularDimension,
    RadialDimension,
    LeaderDimension,
    DatumDimension,
    BaselineDimension,
    CenterDimension,
    OriginalDimension,
    ConfinementConstraint,
    LinearDimension,
    PowerPlaneConnectStyleRule,
    // Without operations of their own.
    Fill,
    LibComponent,
    ClipBoard,
    NetsToIgnoreRule,
    BrokenNetRule,
    UnConnectedPinRule,
    LinearDiameterDimension,
    RadialDiameterDimension,
    SplitPlane,
    None,  // outside the TPrimitive family
};

inline constexpr std::size_t RecordClassCount = static_cast<std::size_t>(TRecordClass::None);
inline constexpr std::size_t TabledClassCount = static_cast<std::size_t>(TRecordClass::Fill);

// The class an object's record is written as; None for objects outside the family.
TRecordClass RecordClassOf(const TPrimitive& Object);
// The class one level up; None above TPrimitive.
TRecordClass ParentRecordClass(TRecordClass Class);
// "Track", "PowerPlaneConnectStyleRule" ... (the operation names are Read and Write with it).
std::string_view RecordClassName(TRecordClass Class);

using TReadParametersOp = void (*)(std::string_view Text, TPrimitive& Object);
using TWriteParametersOp = void (*)(std::string& Text, const TPrimitive& Object);

class TParameters_Abstract {
public:
    explicit TParameters_Abstract(const TParameters_Abstract* AEarlier) : Earlier(AEarlier) {}
    TParameters_Abstract(const TParameters_Abstract&) = delete;
    TParameters_Abstract& operator=(const TParameters_Abstract&) = delete;

    // Sets this version's own operation of one class (of the 75 that have operations).
    void SetRead(TRecordClass Class, TReadParametersOp Op);
    void SetWrite(TRecordClass Class, TWriteParametersOp Op);
    // The operation this version uses for exactly that class: its own, else the earlier
    // version's; nil when none sets one.
    TReadParametersOp ReadOperation(TRecordClass Class) const;
    TWriteParametersOp WriteOperation(TRecordClass Class) const;

    // Appends every key of Object / sets its fields from the keys present in Text.
    void WriteObject(std::string& Text, const TPrimitive& Object) const;
    void ReadObject(std::string_view Text, TPrimitive& Object) const;
    void WriteForClass(std::string& Text, const TPrimitive& Object, TRecordClass Class) const;
    void ReadForClass(std::string_view Text, TPrimitive& Object, TRecordClass Class) const;

private:
    const TParameters_Abstract* Earlier;
    std::array<TReadParametersOp, TabledClassCount> Reads{};
    std::array<TWriteParametersOp, TabledClassCount> Writes{};
};

// The three version tables (version 4 inherits from 3, version 5 from 4).
TParameters_Abstract& Parameters_Version3();
TParameters_Abstract& Parameters_Version4();
TParameters_Abstract& Parameters_Version5();
// The table of a file version 3 to 5; nil for any other.
const TParameters_Abstract* ParametersOfVersion(Integer Version);

// The primitives' record service: reads and writes through the table of the version asked
// for; a version-5 read of more than 100 characters runs in the codec's fast mode.
class TParameterRecordUnit final : public TParameterRecordServices {
public:
    void ReadParameters(TPrimitive& Object, std::string_view Text, Integer Version) override;
    void ReadParameters(TPrimitive& Object, const TRecordSplit& Split, Integer Version) override;
    void WriteParameters(const TPrimitive& Object, std::string& Text, Integer Version) override;
    // Reads the version-5 record of a split line as ReadParameters(Object, Split, 5) does, each
    // key's value taken from the piece Keys found for the split's shape (PrimitiveRecords.h),
    // when the table reads the object's record by its keys alone (a track, an arc); false,
    // nothing read, for any other object, which the caller reads as before.
    // The text of the split can be read up to Readable (at or past its end).
    bool ReadPlaced(TPrimitive& Object, const TRecordSplit& Split, const TPlacedKeys& Keys, const char* Readable);
    // The same for a line whose placed keys' values were noted as it was walked
    // (TPlacedValues, PrimitiveRecords.h): false, nothing read, where ReadPlaced would be, when
    // ReadsNotedRecords answers true (the caller asks it once for all its lines).
    bool ReadsNotedRecords() const;
    // Class is the object's RecordClassOf, which a reader that made the object knows without
    // asking it.
    bool ReadNoted(TPrimitive& Object, TRecordClass Class, std::string_view Line, const TPlacedValues& Values);
};

// The unit itself: the formats read and write their records through it directly; the model
// reaches it through the seam that InstallParameterRecordUnit fills.
TParameterRecordUnit& ParameterRecords();

void InstallParameterRecordUnit();
void ResetParameterRecordUnit();

}  // namespace trazelle
