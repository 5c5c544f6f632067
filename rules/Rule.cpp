#include "rules/Rule.h"
#include "rules/ClearanceRules.h"
#include "rules/NetRules.h"

#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "query/QueryRuns.h"

#include <algorithm>
#include <cctype>

namespace trazelle {

namespace {

// Display, type, kind name, name prefix, category, pair.
constexpr std::array<TRuleKindInfo, RuleKindCount> KindTable = {{
    {"Clearance Constraint", "Clearance", "Clearance Rule", "PCB_ClearanceRule_", 1, true},
    {"Parallel Segment Constraint", "Parallel Segment", "Parallel Segment Rule", "PCB_ParallelSegmentRule_", 8, true},
    {"Width Constraint", "Width", "Max-Min Width Rule", "PCB_MaxMinWidthRule_", 2, false},
    {"Length Constraint", "Length", "Max-Min Length Rule", "PCB_MaxMinLengthRule_", 8, false},
    {"Matched Net Lengths", "Matched Net Lengths", "Matched Lengths Rule", "PCB_MatchedLengthsRule_", 8, false},
    {"Daisy Chain Stub Length", "Daisy Chain Stub Length", "Daisy Chain Stub-Length Rule",
     "PCB_DaisyChainStubLengthRule_", 8, false},
    {"Power Plane Connect Style", "Power Plane Connect Style", "Power-Plane Connect Style Rule",
     "PCB_PowerPlaneConnectStyleRule_", 5, false},
    {"Routing Topology", "Routing Topology", "Routing Topology Rule", "PCB_RoutingTopologyRule_", 2, false},
    {"Routing Priority", "Routing Priority", "Routing Priority Rule", "PCB_RoutingPriorityRule_", 2, false},
    {"Routing Layers", "Routing Layers", "Routing Layers Rule", "PCB_RoutingLayersRule_", 2, false},
    {"Routing Corners", "Routing Corners", "Routing Corners Rule", "PCB_RoutingCornersRule_", 2, false},
    {"Routing Via Style", "Routing Via Style", "Routing Via-Style Rule", "PCB_RoutingViaStyleRule_", 2, false},
    {"Power Plane Clearance", "Power Plane Clearance", "Power-Plane Clearance Rule", "PCB_PowerPlaneClearanceRule_", 5,
     false},
    {"Solder Mask Expansion", "Solder Mask Expansion", "Solder-Mask Expansion Rule", "PCB_SolderMaskExpansionRule_", 4,
     false},
    {"Paste Mask Expansion", "Paste Mask Expansion", "Paste Mask Expansion Rule", "PCB_PasteMaskExpansionRule_", 4,
     false},
    {"Short-Circuit Constraint", "Short-Circuit", "Short-Circuit Rule", "PCB_ShortCircuitRule_", 1, true},
    {"Un-Routed Net Constraint", "Un-Routed Net", "Broken-Net Rule", "PCB_BrokenNetRule_", 1, false},
    {"Vias Under SMD Constraint", "Vias Under SMD", "Vias Under SMD Constraint", "PCB_ViasUnderSMDConstraint_", 8,
     false},
    {"Maximum Via Count Constraint", "Maximum Via Count", "Maximum Via Count Constraint",
     "PCB_MaximumViaCountConstraint_", 8, false},
    {"Minimum Annular Ring", "Minimum Annular Ring", "Minimum Annular Ring", "PCB_MinimumAnnularRing_", 7, false},
    {"Polygon Connect Style", "Polygon Connect Style", "Polygon Connect Style", "PCB_PolygonConnectStyle_", 5, false},
    {"Acute Angle Constraint", "Acute Angle", "Acute angle Constraint", "PCB_AcuteangleConstraint_", 7, true},
    {"Room Definition", "Room Definition", "Room Definition", "PCB_RoomDefinition_", 9, false},
    {"SMD To Corner Constraint", "SMD To Corner", "SMD To Corner rule", "PCB_SMDToCornerRule_", 3, false},
    {"Component Clearance Constraint", "Component Clearance", "Component Clearance", "PCB_ComponentClearance_", 9,
     true},
    {"Component Orientations Rule", "Component Orientations", "Component Orientations", "PCB_ComponentOrientations_", 9,
     false},
    {"Permitted Layers Rule", "Permitted Layers", "Permitted Layers", "PCB_PermittedLayers_", 9, false},
    {"Nets to Ignore", "Nets to Ignore", "Nets to Ignore", "PCB_NetstoIgnore_", 9, false},
    {"Signal Stimulus", "Signal Stimulus", "Signal Stimulus", "PCB_SignalStimulus_", 10, false},
    {"Overshoot - Falling Edge", "Overshoot - Falling Edge", "Overshoot - Falling Edge", "PCB_OvershootFallingEdge_",
     10, false},
    {"Overshoot - Rising Edge", "Overshoot - Rising Edge", "Overshoot - Rising Edge", "PCB_OvershootRisingEdge_", 10,
     false},
    {"Undershoot - Falling Edge", "Undershoot - Falling Edge", "Undershoot - Falling Edge",
     "PCB_UndershootFallingEdge_", 10, false},
    {"Undershoot - Rising Edge", "Undershoot - Rising Edge", "Undershoot - Rising Edge", "PCB_UndershootRisingEdge_",
     10, false},
    {"Impedance Constraint", "Impedance", "Impedance Constraint", "PCB_ImpedanceConstraint_", 10, false},
    {"Signal Top Value", "Signal Top Value", "Signal Top Value", "PCB_SignalTopValue_", 10, false},
    {"Signal Base Value", "Signal Base Value", "Signal Base Value", "PCB_SignalBaseValue_", 10, false},
    {"Flight Time - Rising Edge", "Flight Time - Rising Edge", "Flight Time - Rising", "PCB_FlightTimeRising_", 10,
     false},
    {"Flight Time - Falling Edge", "Flight Time - Falling Edge", "Flight Time - Falling", "PCB_FlightTimeFalling_", 10,
     false},
    {"Layer Stack", "Layer Stack", "", "", 1, false},
    {"Slope - Rising Edge", "Slope - Rising Edge", "Slope - Rising Edge", "PCB_SlopeRisingEdge_", 10, false},
    {"Slope - Falling Edge", "Slope - Falling Edge", "Slope - Falling Edge", "PCB_SlopeFallingEdge_", 10, false},
    {"Supply Nets", "Supply Nets", "Supply Nets", "PCB_SupplyNets_", 10, false},
    {"Hole Size Constraint", "Hole Size", "Max-Min Hole Size Rule", "PCB_MaxMinHoleSizeRule_", 7, false},
    {"Testpoint Style", "Testpoint Style", "Testpoint Style Rule", "PCB_TestpointStyleRule_", 6, false},
    {"Testpoint Usage", "Testpoint Usage", "Testpoint Usage Rule", "PCB_TestpointUsageRule_", 6, false},
    {"Un-Connected Pin Constraint", "Un-Connected Pin", "Un-Connected Pin Rule", "PCB_UnConnectedPinRule_", 1, false},
    {"SMD To Plane Constraint", "SMD To Plane", "SMD To Plane rule", "PCB_SMDToPlaneRule_", 3, false},
    {"SMD Neck-Down Constraint", "SMD Neck-Down", "SMD Neck-Down rule", "PCB_SMDNeckDownRule_", 3, false},
    {"Layer Pairs", "Layer Pairs", "Layer Pairs", "PCB_LayerPairs_", 7, false},
    {"Fanout Control", "Fanout Control", "Fanout Control Rule", "", 2, false},
}};

bool SameIgnoringCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

std::uint32_t NumberScope(std::string_view Text) {
    TExpressionIndexes* Indexes = ExpressionIndexes();
    return Indexes ? static_cast<std::uint32_t>(Indexes->Add(Text)) : 0;
}

}  // namespace

// ---- the kind table ---------------------------------------------------------------------------

const TRuleKindInfo* RuleKindInfo(Integer Kind) {
    return Kind >= 0 && Kind < RuleKindCount ? &KindTable[static_cast<std::size_t>(Kind)] : nullptr;
}

bool IsPairRuleKind(Integer Kind) {
    const TRuleKindInfo* I = RuleKindInfo(Kind);
    return I && I->Pair;
}

std::string_view RuleKindDefaultName(Integer Kind) { return RuleKindShortName(Kind); }

Integer RuleKindFromDefaultName(std::string_view Text) {
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (SameIgnoringCase(RuleKindShortName(K), Text)) return K;
    return -1;
}

Integer RuleKindCategory(Integer Kind) {
    const TRuleKindInfo* I = RuleKindInfo(Kind);
    return I ? I->Category : 1;
}

std::string_view RuleCategoryName(Integer Category) {
    return Category >= 1 && Category <= RuleCategoryCount ? RuleCategoryNames[Category - 1] : std::string_view();
}

std::array<bool, RuleKindCount> RuleCategoryKinds(Integer Category) {
    std::array<bool, RuleKindCount> Kinds{};
    // Kind 38 belongs to no category's set; it answers category 1 only as the fallback.
    for (Integer K = 0; K < RuleKindCount; ++K)
        Kinds[static_cast<std::size_t>(K)] = K != LayerStackRuleKind && RuleKindCategory(K) == Category;
    return Kinds;
}

// ---- the rule ---------------------------------------------------------------------------------

TRule::TRule() {
    ObjectId = eRuleObject;
    SetDefaults();
    Comment.clear();
    Name.clear();
    Enabled = 1;
    Layer = eNoLayer;
}

TRule::~TRule() = default;

void TRule::SetScope1Expression(std::string_view Text) {
    Scope1.assign(Text.substr(0, MaxScopeLength));
    Scope1Number = NumberScope(Scope1);
}

void TRule::SetScope2Expression(std::string_view Text) {
    Scope2.assign(Text.substr(0, MaxScopeLength));
    Scope2Number = NumberScope(Scope2);
}

Integer TRule::GetPriority() const {
    if (!Board) return 0;
    TContainer* List = Board->GetRuleList(RuleKind);
    const Integer I = List ? List->IndexOf(this) : -1;
    return I >= 0 ? I + 1 : 0;
}

bool TRule::IsImperial() const { return !Board || Board->IsImperialUnits(); }

std::string TRule::GetKindName() const {
    const TRuleKindInfo* I = RuleKindInfo(RuleKind);
    return I ? std::string(I->KindName) : std::string();
}

std::string TRule::GetScopeDescription() const {
    std::string S = Enabled ? "" : "(Disabled)";
    S += "(" + Scope1 + ")";
    if (IsPair()) S += ",(" + Scope2 + ")";
    if (S.size() > 255) S.resize(255);
    return S;
}

std::string TRule::GetNamePrefix() const {
    const TRuleKindInfo* I = RuleKindInfo(RuleKind);
    return I ? std::string(I->NamePrefix) : std::string();
}

TObjectKind TRule::GetObjectKind() const {
    if (RuleKind >= RuleKindCount) return TPrimitive::GetObjectKind();
    return static_cast<TObjectKind>(eFirstRuleKind + RuleKind);
}

void TRule::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eMultiLayer;
    NetScope = nsDifferentNets;
    LayerKind = lkSameLayer;
    UniqueId.clear();
    SetScope1Expression("All");
    SetScope2Expression("All");
}

void TRule::GetDescription(std::string& Text) const { Text = "Rule"; }

void TRule::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = Y1 = 999990000;
    X2 = Y2 = -999990000;
}

void TRule::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TRule*>(&Dest);
    if (!D) return;
    // A copy is the same rule: kind, texts, scopes, flags and (in the kinds) the values.
    static_cast<TRuleFields&>(*D) = *this;
    D->Scope1 = Scope1;
    D->Scope2 = Scope2;
    D->Comment = Comment;
    D->Name = Name;
    D->UniqueId = UniqueId;
}

std::unique_ptr<TPrimitive> TRule::CreateSameKind() const {
    auto R = std::make_unique<TRule>();
    R->RuleKind = RuleKind;
    return R;
}

void TRule::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TRuleFields&>(*this));
}

void TRule::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TRuleFields&>(*this), Pos);
}

void TRule::PushState() {
    TPrimitive::PushState();
    SavedTexts = std::make_unique<TTexts>(TTexts{Scope1, Scope2, Comment, Name, UniqueId});
}

void TRule::PopState() {
    TPrimitive::PopState();
    if (SavedTexts) {
        Scope1 = std::move(SavedTexts->Scope1);
        Scope2 = std::move(SavedTexts->Scope2);
        Comment = std::move(SavedTexts->Comment);
        Name = std::move(SavedTexts->Name);
        UniqueId = std::move(SavedTexts->UniqueId);
    }
    SavedTexts.reset();
}

void TRule::DropState() {
    TPrimitive::DropState();
    SavedTexts.reset();
}

Integer TRule::GetMemorySize() const {
    return static_cast<Integer>(sizeof(*this) + Scope1.capacity() + Scope2.capacity() + Comment.capacity() +
                                Name.capacity() + UniqueId.capacity());
}

std::string TRule::GetGridCellText(Integer Cell) const {
    if (Cell == 0) return GetNameColumnText();
    if (Cell >= 2 && Cell <= 7) return GetValueColumnText(Cell - 1);
    return {};
}

}  // namespace trazelle
