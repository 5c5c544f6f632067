/*
 * Turns board objects into parameter records and back by finding the record class of an object and
 * running one operation per class along its line of ancestors, the root class first. Each format
 * version has a table of operations, and a slot left empty falls back to the table of the version
 * before it. The record service at the end picks the table by version number and, for long
 * version-5 records, switches the shared field codec into its fast mode around the read. An object
 * without a record class, or a version without a table, is passed over silently.
 */
#include "formats/Parameters_Abstract.h"

#include "formats/PrimitiveRecords.h"
#include "formats/RuleRecords.h"
#include "model/base/Layers.h"
#include "model/base/PcbParam.h"
#include "model/primitives/Primitives.h"
#include "rules/RuleKindTable.h"

namespace trazelle {

// Reads and Writes have one slot per class below this count; a class numbered above it has no
// operation of its own, and only its ancestors' operations run.
static_assert(TabledClassCount == 75, "the version tables hold 75 classes");

namespace {

using C = TRecordClass;

constexpr std::size_t Index(TRecordClass Class) { return static_cast<std::size_t>(Class); }

// The rule class of each rule kind 0 to 49 (38 has none).
constexpr TRecordClass RuleClasses[RuleKindCount] = {
    C::ClearanceConstraint,
    C::ParallelSegmentConstraint,
    C::MaxMinWidthConstraint,
    C::MaxMinLengthConstraint,
    C::MatchedNetLengthsConstraint,
    C::DaisyChainStubLengthConstraint,
    C::PowerPlaneConnectStyleRule,
    C::RoutingTopologyRule,
    C::RoutingPriorityRule,
    C::RoutingLayersRule,
    C::RoutingCornerStyleRule,
    C::RoutingViaStyleRule,
    C::PowerPlaneClearanceRule,
    C::SolderMaskExpansionRule,
    C::PasteMaskExpansionRule,
    C::ShortCircuitConstraint,
    C::BrokenNetRule,
    C::ViasUnderSMDConstraint,
    C::MaximumViaCountRule,
    C::MinimumAnnularRing,
    C::PolygonConnectStyleRule,
    C::AcuteAngle,
    C::ConfinementConstraint,
    C::SMDToCornerConstraint,
    C::ComponentClearanceConstraint,
    C::ComponentRotationsRule,
    C::PermittedLayersRule,
    C::NetsToIgnoreRule,
    C::SignalStimulus,
    C::MaxOvershootFall,
    C::MaxOvershootRise,
    C::MaxUndershootFall,
    C::MaxUndershootRise,
    C::RuleMaxMinImpedance,
    C::RuleMinSignalTopValue,
    C::RuleMaxSignalBaseValue,
    C::RuleFlightTime_RisingEdge,
    C::RuleFlightTime_FallingEdge,
    C::None,
    C::RuleMaxSlopeRisingEdge,
    C::RuleMaxSlopeFallingEdge,
    C::RuleSupplyNets,
    C::MaxMinHoleSizeConstraint,
    C::TestPointStyleRule,
    C::TestPointUsage,
    C::UnConnectedPinRule,
    C::SMDToPlaneConstraint,
    C::SMDNeckDownConstraint,
    C::LayerPairsRule,
    C::FanoutControlRule,
};

// One record class per kind with a rule class, each its own; none for the kind without one.
constexpr bool RuleClassesMatchTheKinds() {
    // Checks at compile time that RuleClasses has an entry exactly where the kind table has a rule
    // class, and that no class occurs twice, since two kinds sharing one would share its
    // operations. Two swapped entries would still pass, so the order has to be kept by hand.
    for (std::size_t K = 0; K < std::size(RuleClasses); ++K) {
        if (rule_rows::HasRuleClass(RuleKindTable[K]) != (RuleClasses[K] != C::None)) return false;
        for (std::size_t J = 0; J < K; ++J)
            if (RuleClasses[K] != C::None && RuleClasses[J] == RuleClasses[K]) return false;
    }
    return true;
}
static_assert(RuleClassesMatchTheKinds(), "every rule kind with a class must have its own record class");

// The class of each dimension kind 1 to 10.
constexpr TRecordClass DimensionClasses[10] = {
    C::LinearDimension,         C::AngularDimension,        C::RadialDimension, C::LeaderDimension,
    C::DatumDimension,          C::BaselineDimension,       C::CenterDimension, C::OriginalDimension,
    C::LinearDiameterDimension, C::RadialDiameterDimension,
};

// Indexed by the numeric value of the class, so the order must follow the enumeration. A name left
// out would still compile: the later names would move up by one and the last would be empty.
constexpr std::string_view ClassNames[RecordClassCount] = {
    "Primitive",
    "RectangularPrimitive",
    "Dimension",
    "Rule",
    "Group",
    "Track",
    "Board",
    "FromTo",
    "Embedded",
    "Violation",
    "Poly",
    "Arc",
    "Net",
    "Via",
    "Pad",
    "Text",
    "Comp",
    "Connection",
    "Coordinate",
    "ObjectClass",
    "BoardOutline",
    "ClearanceConstraint",
    "MaxMinWidthConstraint",
    "MaxMinLengthConstraint",
    "ParallelSegmentConstraint",
    "MatchedNetLengthsConstraint",
    "DaisyChainStubLengthConstraint",
    "RoutingTopologyRule",
    "FanoutControlRule",
    "RuleFlightTime_FallingEdge",
    "RoutingViaStyleRule",
    "AcuteAngle",
    "MaxUndershootRise",
    "MaxMinHoleSizeConstraint",
    "RoutingLayersRule",
    "SolderMaskExpansionRule",
    "PasteMaskExpansionRule",
    "RoutingCornerStyleRule",
    "RoutingPriorityRule",
    "PowerPlaneClearanceRule",
    "ShortCircuitConstraint",
    "ViasUnderSMDConstraint",
    "MaximumViaCountRule",
    "MinimumAnnularRing",
    "PolygonConnectStyleRule",
    "SMDToCornerConstraint",
    "ComponentClearanceConstraint",
    "ComponentRotationsRule",
    "PermittedLayersRule",
    "SignalStimulus",
    "MaxOvershootFall",
    "MaxOvershootRise",
    "MaxUndershootFall",
    "RuleMaxMinImpedance",
    "RuleMinSignalTopValue",
    "RuleMaxSignalBaseValue",
    "RuleFlightTime_RisingEdge",
    "RuleMaxSlopeRisingEdge",
    "RuleMaxSlopeFallingEdge",
    "RuleSupplyNets",
    "TestPointUsage",
    "SMDToPlaneConstraint",
    "SMDNeckDownConstraint",
    "LayerPairsRule",
    "TestPointStyleRule",
    "AngularDimension",
    "RadialDimension",
    "LeaderDimension",
    "DatumDimension",
    "BaselineDimension",
    "CenterDimension",
    "OriginalDimension",
    "ConfinementConstraint",
    "LinearDimension",
    "PowerPlaneConnectStyleRule",
    "Fill",
    "LibComponent",
    "ClipBoard",
    "NetsToIgnoreRule",
    "BrokenNetRule",
    "UnConnectedPinRule",
    "LinearDiameterDimension",
    "RadialDiameterDimension",
    "SplitPlane",
};

// None must be sorted out by the caller, as ParentRecordClass does: it stands in RuleClasses at
// kind 38 and would count as a rule class here.
bool IsRuleClass(TRecordClass Class) {
    for (TRecordClass R : RuleClasses)
        if (R == Class) return true;
    return false;
}

}  // namespace

// The object kind is tried first and ObjectId only when the kind settles nothing, because the kind
// tells apart rules and dimensions, for which the ObjectId switch has no case. Kind eFirstRuleKind
// + 2 gives MaxMinWidthConstraint; eFirstRuleKind + 38 gives None, so nothing is read or written
// for it.
TRecordClass RecordClassOf(const TPrimitive& Object) {
    const TObjectKind Kind = Object.GetObjectKind();
    if (Kind >= eFirstRuleKind && Kind < eFirstRuleKind + RuleKindCount) return RuleClasses[Kind - eFirstRuleKind];
    if (Kind >= eFirstDimensionKind && Kind < eFirstDimensionKind + 10)
        return DimensionClasses[Kind - eFirstDimensionKind];
    switch (Kind) {
        case eBoardOutlineKind: return C::BoardOutline;
        case eGroupKind: return C::Group;
        case eClipboardKind: return C::ClipBoard;
        case eSplitPlaneKind: return C::SplitPlane;
        case ePolygonKind: return C::Poly;
        default: break;
    }
    switch (Object.ObjectId) {
        case eArcObject: return C::Arc;
        case ePadObject: return C::Pad;
        case eViaObject: return C::Via;
        case eTrackObject: return C::Track;
        case eTextObject: return C::Text;
        case eFillObject: return C::Fill;
        case eConnectionObject: return C::Connection;
        case eNetObject: return C::Net;
        case eComponentObject: return C::Comp;
        case ePolyObject: return C::Poly;
        case eCoordinateObject: return C::Coordinate;
        case eClassObject: return C::ObjectClass;
        case eFromToObject: return C::FromTo;
        case eViolationObject: return C::Violation;
        case eEmbeddedObject: return C::Embedded;
        case eBoardObject: return C::Board;
        case eBoardOutlineObject: return C::BoardOutline;
        default: return C::None;
    }
}

// Following the parents must always end at Primitive or None, as the recursion in WriteForClass
// and ReadForClass relies on it. RadialDiameterDimension, for example, goes to RadialDimension,
// Dimension, Group and Primitive. A new class that is not a rule needs a case here, or it gets no
// ancestors.
TRecordClass ParentRecordClass(TRecordClass Class) {
    switch (Class) {
        case C::Primitive:
        case C::None: return C::None;
        case C::RectangularPrimitive:
        case C::Rule:
        case C::Group:
        case C::Track:
        case C::Board:
        case C::FromTo:
        case C::Embedded:
        case C::Violation:
        case C::Arc:
        case C::Via:
        case C::Pad:
        case C::Connection:
        case C::ObjectClass: return C::Primitive;
        case C::Fill:
        case C::Text: return C::RectangularPrimitive;
        case C::Dimension:
        case C::Poly:
        case C::Net:
        case C::Comp:
        case C::Coordinate:
        case C::LibComponent:
        case C::ClipBoard: return C::Group;
        case C::BoardOutline:
        case C::SplitPlane: return C::Poly;
        case C::LinearDiameterDimension: return C::LinearDimension;
        case C::RadialDiameterDimension: return C::RadialDimension;
        case C::AngularDimension:
        case C::RadialDimension:
        case C::LeaderDimension:
        case C::DatumDimension:
        case C::BaselineDimension:
        case C::CenterDimension:
        case C::OriginalDimension:
        case C::LinearDimension: return C::Dimension;
        default: return IsRuleClass(Class) ? C::Rule : C::None;
    }
}

std::string_view RecordClassName(TRecordClass Class) {
    return Index(Class) < RecordClassCount ? ClassNames[Index(Class)] : std::string_view();
}

// ---- Tables ----------------------------------------------------------------------------------

void TParameters_Abstract::SetRead(TRecordClass Class, TReadParametersOp Op) {
    // A class beyond the tables is ignored without an error. Storing a null operation empties the
    // slot, which brings back the earlier version's operation rather than switching the class off.
    if (Index(Class) < TabledClassCount) Reads[Index(Class)] = Op;
}

void TParameters_Abstract::SetWrite(TRecordClass Class, TWriteParametersOp Op) {
    if (Index(Class) < TabledClassCount) Writes[Index(Class)] = Op;
}

// The nearest table with a filled slot wins: asked of version 5, the search goes through 5, 4 and
// 3. Null means that none of them has an operation for the class.
TReadParametersOp TParameters_Abstract::ReadOperation(TRecordClass Class) const {
    if (Index(Class) >= TabledClassCount) return nullptr;
    for (const TParameters_Abstract* T = this; T != nullptr; T = T->Earlier)
        if (T->Reads[Index(Class)] != nullptr) return T->Reads[Index(Class)];
    return nullptr;
}

// Resolved apart from the read side, so the two operations of one class may come from different
// versions.
TWriteParametersOp TParameters_Abstract::WriteOperation(TRecordClass Class) const {
    if (Index(Class) >= TabledClassCount) return nullptr;
    for (const TParameters_Abstract* T = this; T != nullptr; T = T->Earlier)
        if (T->Writes[Index(Class)] != nullptr) return T->Writes[Index(Class)];
    return nullptr;
}

// The parent's part is written before the class's own. A class without an operation does not break
// the chain, since its ancestors have already run.
void TParameters_Abstract::WriteForClass(std::string& Text, const TPrimitive& Object, TRecordClass Class) const {
    if (Class == C::None) return;
    if (Class != C::Primitive) WriteForClass(Text, Object, ParentRecordClass(Class));
    if (const TWriteParametersOp Op = WriteOperation(Class)) Op(Text, Object);
}

// Keeps the order of WriteForClass, so an operation finds the ancestors' fields already read and
// may replace them. Each one is given the whole record, not what the previous one left over.
void TParameters_Abstract::ReadForClass(std::string_view Text, TPrimitive& Object, TRecordClass Class) const {
    if (Class == C::None) return;
    if (Class != C::Primitive) ReadForClass(Text, Object, ParentRecordClass(Class));
    if (const TReadParametersOp Op = ReadOperation(Class)) Op(Text, Object);
}

void TParameters_Abstract::WriteObject(std::string& Text, const TPrimitive& Object) const {
    WriteForClass(Text, Object, RecordClassOf(Object));
}

void TParameters_Abstract::ReadObject(std::string_view Text, TPrimitive& Object) const {
    ReadForClass(Text, Object, RecordClassOf(Object));
}

TParameters_Abstract& Parameters_Version3() {
    static TParameters_Abstract Table(nullptr);
    return Table;
}

TParameters_Abstract& Parameters_Version4() {
    // Building this table calls Parameters_Version3 first, so the earlier table exists whenever
    // this one does and, as statics are destroyed in reverse order, also outlives it.
    static TParameters_Abstract Table(&Parameters_Version3());
    return Table;
}

TParameters_Abstract& Parameters_Version5() {
    static TParameters_Abstract Table(&Parameters_Version4());
    // Runs once, on the first call. SetRuleRecordOperations has to work on the table it is handed:
    // calling Parameters_Version5 from inside would re-enter this initialization, which is
    // undefined behaviour.
    static const bool Filled = [] {
        SetRuleRecordOperations(Table);
        return true;
    }();
    (void)Filled;
    return Table;
}

const TParameters_Abstract* ParametersOfVersion(Integer Version) {
    switch (Version) {
        case 3: return &Parameters_Version3();
        case 4: return &Parameters_Version4();
        case 5: return &Parameters_Version5();
        default: return nullptr;
    }
}

// ---- The record service ----------------------------------------------------------------------

namespace {

// Long version-5 records are read through the codec's sorted key list; the mode ends even when
// the read raises.
class TFastModeScope {
public:
    explicit TFastModeScope(std::string_view Text) : On(IsLong(Text)) {
        if (On) ParameterFields().BeginFastParameterMode(Text);
    }
    explicit TFastModeScope(const TRecordSplit& Split) : On(IsLong(Split.Text)) {
        if (On) ParameterFields().BeginFastParameterMode(Split);
    }
    ~TFastModeScope() {
        if (On) ParameterFields().EndFastParameterMode();
    }
    TFastModeScope(const TFastModeScope&) = delete;
    TFastModeScope& operator=(const TFastModeScope&) = delete;

private:
    // The limit is exclusive: 100 characters are short, 101 are long. ReadPlaced and ReadNoted
    // repeat the same number, so all three must change together.
    static bool IsLong(std::string_view Text) { return Text.size() > 100; }
    // Remembers whether this scope began the mode, so that the destructor ends only what it
    // started.
    bool On;
};

// Reads the record Text (which Source is or splits) in the table of its version.
template <class TSource>
void ReadRecord(TPrimitive& Object, std::string_view Text, const TSource& Source, Integer Version) {
    const TParameters_Abstract* Table = ParametersOfVersion(Version);
    if (Table == nullptr) return;
    if (Version == 5) {
        // The type of Source picks the constructor: a record that is already split hands its split
        // to the codec, a plain one its text. The scope must stay alive until ReadObject returns.
        const TFastModeScope Fast(Source);
        Table->ReadObject(Text, Object);
    } else {
        Table->ReadObject(Text, Object);
    }
}

}  // namespace

TParameterRecordUnit& ParameterRecords() {
    static TParameterRecordUnit Unit;
    return Unit;
}

void TParameterRecordUnit::ReadParameters(TPrimitive& Object, std::string_view Text, Integer Version) {
    ReadRecord(Object, Text, Text, Version);
}

void TParameterRecordUnit::ReadParameters(TPrimitive& Object, const TRecordSplit& Split, Integer Version) {
    ReadRecord(Object, Split.Text, Split, Version);
}

// The refusals in this method come before the object is touched, so after one of them the caller
// can still read the record with ReadParameters.
bool TParameterRecordUnit::ReadPlaced(TPrimitive& Object, const TRecordSplit& Split, const TPlacedKeys& Keys,
                                      const char* Readable) {
    const TRecordClass Class = RecordClassOf(Object);
    // A short record is read through the codec's getters, not its keyed list (TFastModeScope).
    if ((Class != C::Track && Class != C::Arc) || Split.Text.size() <= 100) return false;
    if (!ReadsPlacedRecords(Parameters_Version5())) return false;
    return ReadPlacedRecord(Object, Keys, Split, Readable);
}

bool TParameterRecordUnit::ReadsNotedRecords() const { return ReadsPlacedRecords(Parameters_Version5()); }

// Unlike ReadPlaced, this takes the class from the caller and does not ask the version-5 table, so
// ReadsNotedRecords has to be asked separately. Line serves only for its length; the values come
// from Values.
bool TParameterRecordUnit::ReadNoted(TPrimitive& Object, TRecordClass Class, std::string_view Line,
                                     const TPlacedValues& Values) {
    if ((Class != C::Track && Class != C::Arc) || Line.size() <= 100) return false;
    return ReadPlacedValues(Object, Values);
}

void TParameterRecordUnit::WriteParameters(const TPrimitive& Object, std::string& Text, Integer Version) {
    // An unknown version leaves Text as it was.
    if (const TParameters_Abstract* Table = ParametersOfVersion(Version)) Table->WriteObject(Text, Object);
}

void InstallParameterRecordUnit() { InstallParameterRecordServices(&ParameterRecords()); }

void ResetParameterRecordUnit() {
    // Takes the services out only if they are this unit, so another one installed in the meantime
    // stays. The installed test comes first, so that the services are asked for only when there
    // are some.
    if (ParameterRecordServicesInstalled() && &ParameterRecordServices() == &ParameterRecords())
        ResetParameterRecordServices();
}

}  // namespace trazelle
