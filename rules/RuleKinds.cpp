/*
 * Builds the texts that present design rules: a full description, a short attribute summary and,
 * for most kinds, one text per value column, where a column number the rule does not use gives an
 * empty string. Stored codes become words through small tables indexed by the code, and lengths
 * pass through CoordToUnitString in the unit that IsImperial() selects. Kinds that differ only in
 * wording share free functions that look up a row by rule kind. Apart from texts, the code keeps
 * the outline of a room and moves or turns it, keeps the test point sides in step with the allowed
 * styles, and creates rule objects from their kind number through RuleKindTable.
 */
#include "rules/RuleKinds.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PrimShape.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "rules/RuleKindTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trazelle {

namespace {

// Upper bound, in chars, for the texts that can grow long. Only results passed through Short()
// obey it; the other texts are returned at full length.
constexpr std::size_t ShortLength = 255;

// Takes the string by value, so callers can move a temporary in and get the same buffer back. The
// cut counts chars, not words, so a text of 300 chars loses its last 45 even in the middle of a
// layer name or number.
std::string Short(std::string S) {
    if (S.size() > ShortLength) S.resize(ShortLength);
    return S;
}

// A name of a small table; empty outside it.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& Names, Integer Index) {
    // The sign test must come before the cast, because a negative Integer turned into size_t
    // becomes a huge number. With a table of three names, index 2 gives the last name, while 3 and
    // -1 give an empty view. Callers rely on that emptiness to leave out unknown codes.
    return Index >= 0 && static_cast<std::size_t>(Index) < N ? Names[static_cast<std::size_t>(Index)]
                                                             : std::string_view();
}

// Makes an owning std::string from a view or a literal, so that it can begin or join a chain of +
// operators.
std::string Str(std::string_view S) { return std::string(S); }

// Returns a literal with static storage, so the pointer stays valid after the call.
const char* YesNo(bool B) { return B ? "Yes" : "No"; }
const char* AllowedText(bool B) { return B ? "Allowed" : "Not Allowed"; }

// The position in each of these tables is the code stored in the rule, so entries must not be
// reordered. This one serves both the matched length rule and the routing corner rule.
constexpr std::array<std::string_view, 3> CornerStyles = {"90-Degree", "45-Degree", "Round"};
constexpr std::array<std::string_view, 3> ConnectStyles = {"Relief", "Direct", "NoConnect"};
// Names with underscores, returned by RoutingTopologyName and used in the description and value
// column. TopologyItems holds the same list with hyphens for the attribute text, so a change to
// one table needs the matching change at the same index in the other.
constexpr std::array<std::string_view, RoutingTopologyCount> Topologies = {
    "Shortest", "Horizontal", "Vertical", "Daisy_Simple", "Daisy_MidDriven", "Daisy_Balanced", "Starburst"};
constexpr std::array<std::string_view, RoutingTopologyCount> TopologyItems = {
    "Shortest", "Horizontal", "Vertical", "Daisy-Simple", "Daisy-MidDriven", "Daisy-Balanced", "Starburst"};
constexpr std::array<std::string_view, RoutingDirectionCount> Directions = {
    "Not Used",   "Horizontal", "Vertical", "Any",     "1 O\"Clock", "2 O\"Clock",
    "4 O\"Clock", "5 O\"Clock", "45 Up",    "45 Down", "Fan Out"};
// Runs parallel to Directions. The empty entry at index 0, which is "Not Used" there, makes the
// attribute text skip the layer, and the four trailing spaces of the others separate one layer
// from the next.
constexpr std::array<std::string_view, RoutingDirectionCount> DirectionSuffixes = {"",
                                                                                   " - Horizontal    ",
                                                                                   " - Vertical    ",
                                                                                   " - Single Layer    ",
                                                                                   " - 1 OClock    ",
                                                                                   " - 2 OClock    ",
                                                                                   " - 4 OClock    ",
                                                                                   " - 5 OClock    ",
                                                                                   " - 45 Up    ",
                                                                                   " - 45 Down    ",
                                                                                   " - Fanout    "};
constexpr std::array<std::string_view, 3> ViaStyles = {"Through Hole", "Blind Buried (Adjacent Layers)",
                                                       "Blind Buried (Any Layer Pair)"};
constexpr std::array<std::string_view, 2> ReliefAngles = {"45 Angle", "90 Angle"};
// The index of a name is also its bit number in the Styles mask of TTestPointStyleRule and in
// SideGroups. Moving an entry would attach its text to another bit: bit 5, for instance, is "Use
// Existing SMD Top Pad".
constexpr std::array<std::string_view, TestPointStyleCount> TestPointStyles = {
    "Use Existing SMD Bottom Pad",
    "Use Existing Thru-Hole Bottom Pad",
    "Use Existing Via ending on Bottom Layer",
    "Create New SMD Bottom Pad",
    "Create New Thru-Hole Bottom Pad",
    "Use Existing SMD Top Pad",
    "Use Existing Thru-Hole Top Pad",
    "Use Existing Via Starting on Top Layer",
    "Create New SMD Top Pad",
    "Create New Thru-Hole Top Pad"};

}  // namespace

bool RuleKindAllowsScopeKind(Integer Kind, Integer ScopeKind) {
    // Both numbers are checked first, since Kind indexes the table and ScopeKind is a shift count.
    // Scope kinds run from 0 to 16, so the mask uses 17 bits. A mask of binary 101 would allow
    // scope kinds 0 and 2 and refuse 1.
    if (Kind < 0 || Kind >= RuleKindCount || ScopeKind < 0 || ScopeKind > 16) return false;
    return (RuleKindTable[static_cast<std::size_t>(Kind)].ScopeKinds >> ScopeKind) & 1u;
}

std::string_view CornerStyleName(Integer Style) { return NameOf(CornerStyles, Style); }
std::string_view RuleConnectStyleName(Integer Style) { return NameOf(ConnectStyles, Style); }
std::string_view RoutingTopologyName(Integer Topology) { return NameOf(Topologies, Topology); }
std::string_view RoutingDirectionName(Integer Direction) { return NameOf(Directions, Direction); }
std::string_view ViaStyleName(Integer Style) { return NameOf(ViaStyles, Style); }
std::string_view ReliefAngleName(Integer Angle) { return NameOf(ReliefAngles, Angle); }
std::string_view TestPointStyleName(Integer Style) { return NameOf(TestPointStyles, Style); }

// ---- kind 0, 6, 9 (declared in Rule.h) ------------------------------------------------------------

namespace {
// Indexed by the NetScope of a clearance rule; another value leaves the column text empty.
constexpr std::array<std::string_view, 3> NetScopeNames = {"Different Nets", "Same Net", "Any Net"};
}

std::string TClearanceConstraint::GetAttributesText() const {
    return "Clearance = " + CoordToUnitString(Gap, IsImperial());
}

void TClearanceConstraint::GetDescription(std::string& Text) const {
    Text = "Clearance Constraint (Gap=" + CoordToUnitString(Gap, IsImperial()) + ") " + GetScopeDescription();
}

// The gap stands in column 3 and the net scope in column 2. Column 1 yields nothing for this rule.
std::string TClearanceConstraint::GetValueColumnText(Integer Column) const {
    if (Column == 2) return Str(NameOf(NetScopeNames, NetScope));
    if (Column == 3) return CoordToUnitString(Gap, IsImperial());
    return {};
}

void TPowerPlaneConnectStyleRule::GetDescription(std::string& Text) const {
    // The unit is asked for once and used for all the lengths, so one text cannot mix units. The
    // relief figures are written whatever the connect style is, unlike in the attribute text and
    // the value columns.
    const bool Imp = IsImperial();
    Text = "Power Plane Connect Rule(" + Str(RuleConnectStyleName(PlaneConnectStyle)) + " Connect )" +
           "(Expansion=" + CoordToUnitString(ReliefExpansion, Imp) + ") " +
           "(Conductor Width=" + CoordToUnitString(ReliefConductorWidth, Imp) + ") " +
           "(Air Gap=" + CoordToUnitString(ReliefAirGap, Imp) + ") " + "(Entries=" + IntToText(ReliefEntries) + ") " +
           GetScopeDescription();
}

std::string TPowerPlaneConnectStyleRule::GetAttributesText() const {
    // Direct is tested first and relief second, so a style that is neither reads as "No Connect".
    // Only a relief connection goes on to list expansion, width, gap and entries.
    if (PlaneConnectStyle == csDirect) return "Style - Direct Connect";
    if (PlaneConnectStyle != csRelief) return "Style - No Connect";
    const bool Imp = IsImperial();
    return "Style - Relief Connect    Expansion = " + CoordToUnitString(ReliefExpansion, Imp) +
           "    Width = " + CoordToUnitString(ReliefConductorWidth, Imp) +
           "    Gap = " + CoordToUnitString(ReliefAirGap, Imp) + "    # Entries = " + IntToText(ReliefEntries);
}

// Column 1 is the style, and columns 2 to 5 are the relief figures. The column range is checked
// before the style, so column 6 gives an empty text, not a dash, even on a direct connection.
std::string TPowerPlaneConnectStyleRule::GetValueColumnText(Integer Column) const {
    if (Column == 1) return Str(RuleConnectStyleName(PlaneConnectStyle));
    if (Column < 2 || Column > 5) return {};
    // A dash marks figures that have no meaning without a relief connection, while an empty text
    // marks a column the rule does not have.
    if (PlaneConnectStyle != csRelief) return "-";
    const bool Imp = IsImperial();
    switch (Column) {
        case 2: return CoordToUnitString(ReliefExpansion, Imp);
        case 3: return CoordToUnitString(ReliefConductorWidth, Imp);
        case 4: return CoordToUnitString(ReliefAirGap, Imp);
        default: return IntToText(ReliefEntries);
    }
}

void TRoutingLayersRule::GetDescription(std::string& Text) const { Text = "Routing Layers" + GetScopeDescription(); }

// Joins one piece per routed layer, the layer name followed by its direction suffix. Directions
// here is the rule's own member, which hides the name table of the same name at the top. It is
// indexed by L - 1, so layer 1 uses element 0.
std::string TRoutingLayersRule::GetAttributesText() const {
    std::string S;
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        // Unused layers and directions without a name are left out.
        const std::string_view Suffix = NameOf(DirectionSuffixes, Directions[static_cast<std::size_t>(L - 1)]);
        if (Suffix.empty()) continue;
        S += LayerName(L);
        S += Suffix;
    }
    // With many layers in use the joined text can pass the limit, and the cut then falls wherever
    // 255 chars end, possibly inside a layer's piece.
    return Short(std::move(S));
}

std::string TRoutingLayersRule::GetValueColumnText(Integer Column) const {
    // The column shows a fixed label; the directions themselves appear only in the attribute text.
    return Column == 1 ? "Routing Layers" : std::string();
}

// ---- kinds 1 to 5 -------------------------------------------------------------------------------------

void TParallelSegmentConstraint::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Parallel Segment Constraint (Gap=" + CoordToUnitString(Gap, Imp) +
           " ) (Limit=" + CoordToUnitString(Limit, Imp) + ") " + GetScopeDescription();
}

// Any layer kind other than lkSameLayer reads as adjacent here, whereas value column 4 names the
// two known kinds separately and stays empty for others.
std::string TParallelSegmentConstraint::GetAttributesText() const {
    const bool Imp = IsImperial();
    return "Gap = " + CoordToUnitString(Gap, Imp) + "    Limit = " + CoordToUnitString(Limit, Imp) + "    " +
           (LayerKind == lkSameLayer ? "Layer - Same Layer" : "Layer - Adjacent Layer");
}

// The columns put the limit before the gap, the reverse of the order in the description and the
// attribute text.
std::string TParallelSegmentConstraint::GetValueColumnText(Integer Column) const {
    switch (Column) {
        case 2: return CoordToUnitString(Limit, IsImperial());
        case 3: return CoordToUnitString(Gap, IsImperial());
        case 4: return LayerKind == lkSameLayer ? "Same" : LayerKind == lkAdjacentLayers ? "Adjacent" : "";
        default: return {};
    }
}

// Three views of the same three widths, each in its own order: minimum, maximum, preferred here
// and in the columns, but preferred first in the attribute text.
void TMaxMinWidthConstraint::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Width Constraint (Min=" + CoordToUnitString(MinLimit, Imp) + ") (Max=" + CoordToUnitString(MaxLimit, Imp) +
           ") (Prefered=" + CoordToUnitString(PreferedWidth, Imp) + ") " + GetScopeDescription();
}

std::string TMaxMinWidthConstraint::GetAttributesText() const {
    const bool Imp = IsImperial();
    return "Pref Width = " + CoordToUnitString(PreferedWidth, Imp) +
           "    Min Width = " + CoordToUnitString(MinLimit, Imp) +
           "    Max Width = " + CoordToUnitString(MaxLimit, Imp);
}

std::string TMaxMinWidthConstraint::GetValueColumnText(Integer Column) const {
    switch (Column) {
        case 1: return CoordToUnitString(MinLimit, IsImperial());
        case 2: return CoordToUnitString(MaxLimit, IsImperial());
        case 3: return CoordToUnitString(PreferedWidth, IsImperial());
        default: return {};
    }
}

// Follows the pattern of the width rule, with two limits and no preferred value.
void TMaxMinLengthConstraint::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Length Constraint (Min=" + CoordToUnitString(MinLimit, Imp) + ") (Max=" + CoordToUnitString(MaxLimit, Imp) +
           ") " + GetScopeDescription();
}

std::string TMaxMinLengthConstraint::GetAttributesText() const {
    const bool Imp = IsImperial();
    return "Min Length = " + CoordToUnitString(MinLimit, Imp) + "    Max Length = " + CoordToUnitString(MaxLimit, Imp);
}

std::string TMaxMinLengthConstraint::GetValueColumnText(Integer Column) const {
    if (Column == 1) return CoordToUnitString(MinLimit, IsImperial());
    if (Column == 2) return CoordToUnitString(MaxLimit, IsImperial());
    return {};
}

void TMatchedNetLengthsConstraint::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Matched Net Lengths(Tolerance=" + CoordToUnitString(Tolerance, Imp) +
           ") (Amplitude =" + CoordToUnitString(Amplitude, Imp) + ") (Gap=" + CoordToUnitString(Gap, Imp) +
           ") (Style=" + Str(CornerStyleName(Style)) + ") " + GetScopeDescription();
}

std::string TMatchedNetLengthsConstraint::GetAttributesText() const {
    const bool Imp = IsImperial();
    // The pieces are prepared before the switch because the styles share them. Each ends with four
    // spaces, so they can be joined in different selections without further separators.
    const std::string Tol = "Tolerance = " + CoordToUnitString(Tolerance, Imp) + "    ";
    const std::string Amp = "Amplitude = " + CoordToUnitString(Amplitude, Imp) + "    ";
    const std::string G = "Gap = " + CoordToUnitString(Gap, Imp) + "    ";
    switch (Style) {
        case 0: return Tol + "Style - 90 Degrees    " + Amp + G;
        case 1: return Tol + "Style - 45 Degrees    " + Amp + G;
        // The rounded style leaves out the gap, although the description and value column 4 still
        // show it.
        case 2: return Tol + "Style - Rounded    " + Amp;
        // An unknown style drops the whole text, tolerance included, and not just the style's
        // name.
        default: return {};
    }
}

// The columns run tolerance, amplitude, style, gap. Only column 3 can be empty among them, when
// the style is outside the corner style table.
std::string TMatchedNetLengthsConstraint::GetValueColumnText(Integer Column) const {
    switch (Column) {
        case 1: return CoordToUnitString(Tolerance, IsImperial());
        case 2: return CoordToUnitString(Amplitude, IsImperial());
        case 3: return Str(CornerStyleName(Style));
        case 4: return CoordToUnitString(Gap, IsImperial());
        default: return {};
    }
}

void TDaisyChainStubLengthConstraint::GetDescription(std::string& Text) const {
    Text = "Daisy Chain Stub Length(Maximum =" + CoordToUnitString(Limit, IsImperial()) + ") " + GetScopeDescription();
}

// The single length appears in all three texts; the description also adds the scope.
std::string TDaisyChainStubLengthConstraint::GetAttributesText() const {
    return "Limit = " + CoordToUnitString(Limit, IsImperial());
}

std::string TDaisyChainStubLengthConstraint::GetValueColumnText(Integer Column) const {
    return Column == 1 ? CoordToUnitString(Limit, IsImperial()) : std::string();
}

// ---- kinds 7, 8, 10, 11 -----------------------------------------------------------------------------

void TRoutingTopologyRule::GetDescription(std::string& Text) const {
    // Takes the underscore form of the name, for example "Daisy_Simple", while the attribute text
    // shows "Daisy-Simple". An unknown topology leaves the part after "Topology=" blank.
    Text = "TRouting Topology Rule(Topology=" + Str(RoutingTopologyName(Topology)) + ") " + GetScopeDescription();
}

std::string TRoutingTopologyRule::GetAttributesText() const {
    const std::string_view Item = NameOf(TopologyItems, Topology);
    // Tests the name before adding the prefix, so that an unknown topology gives an empty text
    // instead of a bare "Topology - ".
    return Item.empty() ? std::string() : "Topology - " + Str(Item);
}

std::string TRoutingTopologyRule::GetValueColumnText(Integer Column) const {
    return Column == 1 ? Str(RoutingTopologyName(Topology)) : std::string();
}

// The priority is a plain number without a unit, so it goes through IntToText and IsImperial()
// plays no part.
void TRoutingPriorityRule::GetDescription(std::string& Text) const {
    Text = "TRoutingPriorityRule(Priority=" + IntToText(RoutingPriority) + ") " + GetScopeDescription();
}

std::string TRoutingPriorityRule::GetAttributesText() const { return "Priority = " + IntToText(RoutingPriority); }

std::string TRoutingPriorityRule::GetValueColumnText(Integer Column) const {
    return Column == 1 ? IntToText(RoutingPriority) : std::string();
}

void TRoutingCornerStyleRule::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Routing Corners (Style=" + Str(CornerStyleName(CornerStyle)) +
           ") (Min Setback=" + CoordToUnitString(MinSetBack, Imp) +
           ") (Max Setback=" + CoordToUnitString(MaxSetBack, Imp) + ") " + GetScopeDescription();
}

std::string TRoutingCornerStyleRule::GetAttributesText() const {
    const bool Imp = IsImperial();
    // Built ahead of the switch since styles 1 and 2 both append it. Style 0, the 90 degree
    // corner, ignores the setbacks, and an unknown style returns an empty text.
    const std::string SetBacks = "    Min Setback = " + CoordToUnitString(MinSetBack, Imp) +
                                 "    Max Setback = " + CoordToUnitString(MaxSetBack, Imp);
    switch (CornerStyle) {
        case 0: return "Style - 90 Degree";
        case 1: return "Style - 45 Degree" + SetBacks;
        case 2: return "Style = Round" + SetBacks;
        default: return {};
    }
}

// Here the setbacks are shown for all styles, including the 90 degree one whose attribute text
// omits them.
std::string TRoutingCornerStyleRule::GetValueColumnText(Integer Column) const {
    switch (Column) {
        case 1: return Str(CornerStyleName(CornerStyle));
        case 2: return CoordToUnitString(MinSetBack, IsImperial());
        case 3: return CoordToUnitString(MaxSetBack, IsImperial());
        default: return {};
    }
}

// Lists both limits and the preferred value of the hole and of the via width. The attribute text
// is limited to the two preferred sizes.
void TRoutingViaStyleRule::GetDescription(std::string& Text) const {
    const bool Imp = IsImperial();
    Text = "Routing Via (MinHoleWidth=" + CoordToUnitString(MinHoleWidth, Imp) +
           ") (MaxHoleWidth=" + CoordToUnitString(MaxHoleWidth, Imp) +
           ") (PreferredHoleWidth=" + CoordToUnitString(HoleWidth, Imp) +
           ") (MinWidth=" + CoordToUnitString(MinWidth, Imp) + ") (MaxWidth=" + CoordToUnitString(MaxWidth, Imp) +
           ") (PreferedWidth=" + CoordToUnitString(Width, Imp) + ") " + GetScopeDescription();
}

std::string TRoutingViaStyleRule::GetAttributesText() const {
    const bool Imp = IsImperial();
    return "Pref Size = " + CoordToUnitString(Width, Imp) + "    Pref Hole Size = " + CoordToUnitString(HoleWidth, Imp);
}

std::string TRoutingViaStyleRule::GetValueColumnText(Integer Column) const {
    // The order of this array is the column order: minimum, maximum and preferred hole, then
    // minimum, maximum and preferred width. Column 3 therefore reads element 2, HoleWidth. The
    // range test in the return comes before the indexing and keeps it within the six elements.
    const Coord Values[6] = {MinHoleWidth, MaxHoleWidth, HoleWidth, MinWidth, MaxWidth, Width};
    return Column >= 1 && Column <= 6 ? CoordToUnitString(Values[Column - 1], IsImperial()) : std::string();
}

// ---- kinds 12 to 14 ---------------------------------------------------------------------------------

namespace {
// Kind, default, description title and key.
struct TLengthValueTexts {
    // The rule kind is the search key of a row, so the position of a row matters only for the
    // first one, which serves as the fallback.
    Integer Kind;
    Coord Default;
    // Title opens the description; Key labels the value there and in the attribute text. Both view
    // string literals, so the rows own no memory.
    std::string_view Title, Key;
};
// Rows for the kinds whose only value is one length. A further kind of this sort needs a row here,
// or it gets the texts and default of kind 12.
constexpr TLengthValueTexts LengthValueTable[] = {
    {12, 200000, "Power Plane Clearance", "Clearance"},
    {13, 40000, "Solder Mask Expansion", "Expansion"},
    {14, 0, "Paste Mask Expansion", "Expansion"},
};
// Searches by kind and returns a reference into the constant table, which stays valid for the
// whole run. A kind without a row gets the first one, so callers need no null test.
const TLengthValueTexts& LengthValueOf(Integer Kind) {
    for (const TLengthValueTexts& T : LengthValueTable)
        if (T.Kind == Kind) return T;
    return LengthValueTable[0];
}
}  // namespace

// Kind 13 gives 40000, and kind 14 gives 0. Through the fallback, a kind that is not listed gives
// 200000.
Coord LengthValueDefault(Integer Kind) { return LengthValueOf(Kind).Default; }

// Asks the rule for its kind, unit and scope, but takes the value as an argument, so the function
// needs no knowledge of where a particular class stores it. For kind 12 the text starts with
// "Power Plane Clearance (Clearance =".
std::string LengthValueDescription(const TRule& Rule, Coord Value) {
    const TLengthValueTexts& T = LengthValueOf(Rule.GetRuleKind());
    return Str(T.Title) + " (" + Str(T.Key) + " =" + CoordToUnitString(Value, Rule.IsImperial()) + ") " +
           Rule.GetScopeDescription();
}

std::string LengthValueAttributes(const TRule& Rule, Coord Value) {
    return Str(LengthValueOf(Rule.GetRuleKind()).Key) + " = " + CoordToUnitString(Value, Rule.IsImperial());
}

// ---- kinds 15, 16, 45 -------------------------------------------------------------------------------

void TShortCircuitConstraint::GetDescription(std::string& Text) const {
    // Str() makes the first operand a std::string. Without it the + would meet two char pointers,
    // which does not compile. The other texts that begin with a literal followed by AllowedText or
    // YesNo do the same.
    Text = Str("Short-Circuit Constraint (Allowed=") + AllowedText(Allowed) + ") " + GetScopeDescription();
}
std::string TShortCircuitConstraint::GetAttributesText() const {
    return Str("Short Circuit - ") + AllowedText(Allowed);
}
std::string TShortCircuitConstraint::GetValueColumnText(Integer Column) const {
    return Column == 2 ? AllowedText(Allowed) : std::string();
}

void TBrokenNetRule::GetDescription(std::string& Text) const {
    // These two rules carry no value in their texts, so the description consists of the scope
    // inside the parentheses.
    Text = "Broken-Net Constraint ( " + GetScopeDescription() + " )";
}

void TUnConnectedPinRule::GetDescription(std::string& Text) const {
    Text = "Un-Connected Pin Constraint ( " + GetScopeDescription() + " )";
}

// ---- kinds 17 to 19, 48 -----------------------------------------------------------------------------

void TViasUnderSMDConstraint::GetDescription(std::string& Text) const {
    Text = Str("Vias Under SMD Constraint (Allowed=") + AllowedText(Allowed) + ") " + GetScopeDescription();
}
std::string TViasUnderSMDConstraint::GetAttributesText() const {
    return Str("Vias Under SMD Pads - ") + AllowedText(Allowed);
}
std::string TViasUnderSMDConstraint::GetValueColumnText(Integer Column) const {
    // This yes-or-no value sits in column 1, whereas the short-circuit rule shows its own in
    // column 2.
    return Column == 1 ? AllowedText(Allowed) : std::string();
}

void TMaximumViaCountRule::GetDescription(std::string& Text) const {
    Text = "Maximum Via Count Constraint (Limit=" + IntToText(Limit) + ") " + GetScopeDescription();
}
// The limit is a count, not a length, hence IntToText without a unit.
std::string TMaximumViaCountRule::GetAttributesText() const { return "Max Count = " + IntToText(Limit); }
std::string TMaximumViaCountRule::GetValueColumnText(Integer Column) const {
    return Column == 1 ? IntToText(Limit) : std::string();
}

void TMinimumAnnularRing::GetDescription(std::string& Text) const {
    Text = "Minimum Annular Ring (Minimum=" + CoordToUnitString(Minimum, IsImperial()) + ") " + GetScopeDescription();
}
std::string TMinimumAnnularRing::GetAttributesText() const {
    return "Min = " + CoordToUnitString(Minimum, IsImperial());
}
std::string TMinimumAnnularRing::GetValueColumnText(Integer Column) const {
    return Column == 1 ? CoordToUnitString(Minimum, IsImperial()) : std::string();
}

void TLayerPairsRule::GetDescription(std::string& Text) const {
    // A fixed sentence: neither the scope nor the Enforce setting appears in it. Enforce is shown
    // by the attribute text and the columns.
    Text = "Pads and Vias to follow the Drill pairs settings";
}
std::string TLayerPairsRule::GetAttributesText() const {
    return Enforce ? "Layer Pairs - Enforce" : "Layer Pairs - Don't Enforce";
}
std::string TLayerPairsRule::GetValueColumnText(Integer Column) const {
    // Columns 1 and 2 both show the same setting.
    return Column == 1 || Column == 2 ? YesNo(Enforce) : std::string();
}

// ---- kinds 20, 21 ------------------------------------------------------------------------------------

void TPolygonConnectStyleRule::GetDescription(std::string& Text) const {
    // As with the power plane rule, the relief figures appear here for all styles. The angle goes
    // through ReliefAngleName, so a code outside its two names leaves that part blank.
    Text = "Polygon Connect Rule(" + Str(RuleConnectStyleName(ConnectStyle)) + " Connect )" +
           "(Conductor Width=" + CoordToUnitString(ReliefConductorWidth, IsImperial()) + ") " +
           "(Relief Angle=" + Str(ReliefAngleName(PolygonReliefAngle)) + ") " + "(Entries=" + IntToText(ReliefEntries) +
           ") " + GetScopeDescription();
}

std::string TPolygonConnectStyleRule::GetAttributesText() const {
    if (ConnectStyle == csDirect) return "Style - Direct Connect";
    if (ConnectStyle != csRelief) return "Style - No Connect";
    // Only angle code 1 reads as 90; any other code reads as 45. Value column 4 instead looks the
    // code up and is empty for one outside the table.
    return "Style - Relief Connect    Width = " + CoordToUnitString(ReliefConductorWidth, IsImperial()) + "    " +
           (PolygonReliefAngle == 1 ? "Angle = 90    " : "Angle = 45    ") + "# Entries = " + IntToText(ReliefEntries) +
           "    ";
}

std::string TPolygonConnectStyleRule::GetValueColumnText(Integer Column) const {
    if (Column == 1) return Str(RuleConnectStyleName(ConnectStyle));
    // Checked before the style for the same reason as in the power plane rule: an unused column
    // stays empty, and only the relief columns 2 to 4 can show a dash.
    if (Column < 2 || Column > 4) return {};
    if (ConnectStyle != csRelief) return "-";
    if (Column == 2) return CoordToUnitString(ReliefConductorWidth, IsImperial());
    if (Column == 3) return IntToText(ReliefEntries);
    return Str(ReliefAngleName(PolygonReliefAngle));
}

void TAcuteAngle::GetDescription(std::string& Text) const {
    // The minimum is an angle and not a board length, so it is formatted as a floating-point
    // number. All three texts pass the same argument 3 and thus show the same digits.
    Text = "Acute Angle Constraint (Minimum=" + platform::FloatToStrF(Minimum, 3) + ") " + GetScopeDescription();
}
std::string TAcuteAngle::GetAttributesText() const { return "Min = " + platform::FloatToStrF(Minimum, 3); }
std::string TAcuteAngle::GetValueColumnText(Integer Column) const {
    return Column == 1 ? platform::FloatToStrF(Minimum, 3) : std::string();
}

// ---- kind 22: the room ---------------------------------------------------------------------------------

TConfinementConstraint::TConfinementConstraint() {
    // During construction this call reaches the version of this class, even if a derived class has
    // its own. SetDefaults does not itself name the outline or the layer, so both are set right
    // after it: a square from 10000000 to 60000000 on each axis, 50000000 wide, on the top layer.
    SetDefaults();
    SetRectangle(10000000, 10000000, 60000000, 60000000);
    Layer = eTopLayer;
}

void TConfinementConstraint::SetDefaults() {
    // The base class goes first so that the values assigned below are the ones that remain. Both
    // scopes start with the expression "False".
    TRule::SetDefaults();
    ConfinementStyle = cfKeepInside;
    SetScope1Expression("False");
    SetScope2Expression("False");
}

// Replaces the outline with Count vertices plus one closing record, so a Count of 4 needs at least
// 5 records. All tests run before anything is written: when the result is false, the room still
// has its former outline. A Count of 0 is accepted and needs one record.
bool TConfinementConstraint::SetOutline(std::span<const TPolySegment> Records, Integer Count) {
    if (Count < 0 || Count > MaxRoomVertices || Records.size() < static_cast<std::size_t>(Count) + 1) return false;
    for (Integer I = 0; I <= Count; ++I) {
        const TPolySegment& S = Records[static_cast<std::size_t>(I)];
        // Refuses NaN and infinity in either angle. The test covers all the records including the
        // closing one, and does not depend on whether the record is an arc.
        if (!std::isfinite(S.StartAngle) || !std::isfinite(S.EndAngle)) return false;
    }
    // Clearing the whole array first leaves default records after the closing one, and no remains
    // of a longer outline that was there before.
    Vertices = {};
    std::copy_n(Records.begin(), Count + 1, Vertices.begin());
    // VertexCount excludes the closing record, which is why loops over the outline run up to and
    // including this number.
    VertexCount = Count;
    return true;
}

// Writes the corners in the order (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2) and repeats the first as the
// closing record. The coordinates are not sorted, so the caller decides which corner comes first.
// Fields other than Vx and Vy keep their default values from the reset.
void TConfinementConstraint::SetRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Vertices = {};
    const Coord Xs[5] = {X1, X2, X2, X1, X1};
    const Coord Ys[5] = {Y1, Y1, Y2, Y2, Y1};
    for (std::size_t I = 0; I < 5; ++I) {
        Vertices[I].Vx = Xs[I];
        Vertices[I].Vy = Ys[I];
    }
    // Four vertices for five records, the same counting as in SetOutline.
    VertexCount = 4;
}

void TConfinementConstraint::SetRoomLayer(Integer ALayer) {
    // A room lies on one of the two outer layers. Any number other than eBottomLayer selects the
    // top layer instead of being refused.
    Layer = static_cast<TLayer>(ALayer == eBottomLayer ? eBottomLayer : eTopLayer);
}

// The one place where the box of the room is worked out from its outline. Position, connection
// points, outline shape and texts all call it, so they follow at once when the outline is moved,
// turned or replaced.
void TConfinementConstraint::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // No outline: the point (0, 0).
    if (VertexCount <= 0) {
        X1 = Y1 = X2 = Y2 = 0;
        return;
    }
    PolySegmentsBoundingRect(GetOutline(), VertexCount, X1, Y1, X2, Y2);
}

// The position of a room is the first corner of its bounding box, not its first vertex. Nothing is
// stored for it: the box is computed on each call, and turning the room can change the position.
// Without an outline both GetX and GetY return 0.
Coord TConfinementConstraint::GetX() const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    return X1;
}

Coord TConfinementConstraint::GetY() const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    return Y1;
}

bool TConfinementConstraint::GetConnectionPoints(TCoordinates& Points) const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    // Offers the four corners of the bounding box, going round it, and not the vertices of the
    // real outline. The points are added to the list that is passed in, and the result is true
    // even for a room without vertices.
    Points.Add(X1, Y1, Layer);
    Points.Add(X1, Y2, Layer);
    Points.Add(X2, Y2, Layer);
    Points.Add(X2, Y1, Layer);
    return true;
}

void TConfinementConstraint::GetOutlineShapes(TPrimShapeList& Shapes) const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    // The outline is represented by one rectangle, its bounding box, whatever the shape of the
    // room. The min and max calls hand the corners over as lower and upper values, and the shape
    // is appended to the caller's list.
    Shapes.push_back(MakeRectShape(Layer, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)));
}

void TConfinementConstraint::MoveByXY(Coord DX, Coord DY) {
    // The loop includes index VertexCount so that the closing record moves along with the first
    // vertex. For a rectangle that makes five records; stopping at four would tear the outline
    // open at its end.
    for (Integer I = 0; I <= VertexCount; ++I) {
        TPolySegment& S = Vertices[static_cast<std::size_t>(I)];
        S.Vx += DX;
        S.Vy += DY;
        // The centre is shifted for each record without looking at its kind. An arc needs this, as
        // its centre must keep the same distance from its end points.
        S.Cx += DX;
        S.Cy += DY;
    }
}

void TConfinementConstraint::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    // A whole number of turns (and an angle that is no number) changes nothing.
    const double Turns = Angle / 360.0;
    // An angle of 720 gives 2 turns, equals its rounded value and returns early; 90 gives 0.25,
    // which rounds to 0 and goes on. Leaving whole turns out avoids passing the coordinates
    // through a rotation that would not change them.
    if (!std::isfinite(Turns) || std::round(Turns) == Turns) return;
    // As in MoveByXY, the closing record takes part so that the outline stays closed.
    for (Integer I = 0; I <= VertexCount; ++I) {
        TPolySegment& S = Vertices[static_cast<std::size_t>(I)];
        RotatePointAbout(S.Vx, S.Vy, AX, AY, Angle);
        // Only arcs have their centre and angles turned. Start and end angle receive the same
        // amount, so the arc keeps its sweep while its end points and centre turn around (AX, AY).
        if (S.Kind == PolySegmentArc) {
            RotatePointAbout(S.Cx, S.Cy, AX, AY, Angle);
            AddAngle(S.StartAngle, Angle);
            AddAngle(S.EndAngle, Angle);
        }
    }
}

// Any style other than cfKeepOutside reads as "Keep Inside". The attribute text and value column 2
// both take their wording from here.
std::string_view TConfinementConstraint::StyleText() const {
    return ConfinementStyle == cfKeepOutside ? "Keep Outside" : "Keep Inside";
}

void TConfinementConstraint::GetDescription(std::string& Text) const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    const bool Imp = IsImperial();
    // These are the board's absolute coordinates. The attribute text and the value column go
    // through RelativeCorners and show positions counted from the board origin, so the numbers
    // differ once the origin is not (0, 0).
    Text = GetName() + " (Bounding Region = (" + CoordToUnitString(X1, Imp) + ", " + CoordToUnitString(Y1, Imp) + ", " +
           CoordToUnitString(X2, Imp) + ", " + CoordToUnitString(Y2, Imp) + ") " + GetScopeDescription();
    // The search is case-sensitive and accepts a match anywhere in the name. A room named "U1"
    // becomes "Room U1", while "Room A" or "MyRoom" stays as it is.
    if (GetName().find("Room") == std::string::npos) Text.insert(0, "Room ");
    // The cut comes after the prefix so that the finished text, prefix included, respects the
    // limit.
    Text = Short(std::move(Text));
}

namespace {
// The room's bounding rectangle relative to the board origin, each corner in the rule's unit.
std::array<std::string, 4> RelativeCorners(const TConfinementConstraint& R) {
    Coord X1, Y1, X2, Y2;
    R.GetBoundingRect(X1, Y1, X2, Y2);
    // A rule that belongs to no board uses an origin of 0 and so shows absolute values. With an X1
    // of 10000000 and an OriginX of 4000000, the first text is made from 6000000.
    const Coord OX = R.Board ? R.Board->OriginX : 0;
    const Coord OY = R.Board ? R.Board->OriginY : 0;
    const bool Imp = R.IsImperial();
    return {CoordToUnitString(X1 - OX, Imp), CoordToUnitString(Y1 - OY, Imp), CoordToUnitString(X2 - OX, Imp),
            CoordToUnitString(Y2 - OY, Imp)};
}
}  // namespace

std::string TConfinementConstraint::GetAttributesText() const {
    const auto C = RelativeCorners(*this);
    return Short("Region (BR) = (" + C[0] + ", " + C[1] + "), (" + C[2] + ", " + C[3] + ")    Style - " +
                 Str(StyleText()));
}

// Column 1 is the box and column 2 the style, which the attribute text joins into one string. The
// style is answered first, so the four corners are formatted only when column 1 asks for them.
std::string TConfinementConstraint::GetValueColumnText(Integer Column) const {
    if (Column == 2) return Str(StyleText());
    if (Column != 1) return {};
    const auto C = RelativeCorners(*this);
    return "Bounding Rect: (" + C[0] + ", " + C[1] + "), (" + C[2] + ", " + C[3] + ")";
}

// ---- kinds 23, 46, 47 -------------------------------------------------------------------------------

void TSMDToCornerConstraint::GetDescription(std::string& Text) const {
    // The corner and plane rules below differ in title only; each has one distance, shown in the
    // unit of the rule.
    Text = "SMD To Corner (Distance=" + CoordToUnitString(Distance, IsImperial()) + ") " + GetScopeDescription();
}
std::string TSMDToCornerConstraint::GetAttributesText() const {
    return "Distance = " + CoordToUnitString(Distance, IsImperial());
}
std::string TSMDToCornerConstraint::GetValueColumnText(Integer Column) const {
    return Column == 1 ? CoordToUnitString(Distance, IsImperial()) : std::string();
}

void TSMDToPlaneConstraint::GetDescription(std::string& Text) const {
    Text =
        "SMD To Plane Constraint (Distance=" + CoordToUnitString(Distance, IsImperial()) + ") " + GetScopeDescription();
}
std::string TSMDToPlaneConstraint::GetAttributesText() const {
    return "Distance = " + CoordToUnitString(Distance, IsImperial());
}
std::string TSMDToPlaneConstraint::GetValueColumnText(Integer Column) const {
    return Column == 1 ? CoordToUnitString(Distance, IsImperial()) : std::string();
}

namespace {
// RealToPercentString delivers its text through its first argument. This wrapper returns it
// instead, so that it can stand inside an expression; the neck-down and the hole size rule both
// use it.
std::string PercentText(double V) {
    std::string S;
    RealToPercentString(S, V);
    return S;
}
}  // namespace

void TSMDNeckDownConstraint::GetDescription(std::string& Text) const {
    // The value is a percentage, so the unit of the rule has no influence on this text.
    Text = "SMD Neck-Down Constraint (Percent=" + PercentText(Percent) + ") " + GetScopeDescription();
}
std::string TSMDNeckDownConstraint::GetAttributesText() const { return "Percent = " + PercentText(Percent); }
std::string TSMDNeckDownConstraint::GetValueColumnText(Integer Column) const {
    return Column == 1 ? PercentText(Percent) : std::string();
}

// ---- kinds 24 to 27 ----------------------------------------------------------------------------------

void TComponentClearanceConstraint::GetDescription(std::string& Text) const {
    Text = "Component Clearance Constraint (Gap=" + CoordToUnitString(Gap, IsImperial()) + ") " + GetScopeDescription();
}

std::string TComponentClearanceConstraint::GetAttributesText() const {
    // Indexed by CollisionCheckMode, in the same order as the shorter names used for value column
    // 3. A mode outside 0 to 2 leaves only the clearance part.
    constexpr std::array<std::string_view, 3> Modes = {"Checking Mode - Quick", "Checking Mode - MultiLayer",
                                                       "Checking Mode - Full"};
    return Short("Clearance = " + CoordToUnitString(Gap, IsImperial()) + "    " +
                 Str(NameOf(Modes, CollisionCheckMode)));
}

std::string TComponentClearanceConstraint::GetValueColumnText(Integer Column) const {
    constexpr std::array<std::string_view, 3> Modes = {"Quick", "Multi", "Full"};
    // Clearance is in column 2 and the checking mode in column 3; column 1 is empty for this rule.
    if (Column == 2) return CoordToUnitString(Gap, IsImperial());
    if (Column == 3) return Str(NameOf(Modes, CollisionCheckMode));
    return {};
}

std::string TComponentRotationsRule::GetAttributesText() const {
    // The flag for all rotations is tested first and hides the single ones, whatever other bits
    // are set. Otherwise the rotations are listed in ascending order: with 0, 90 and 270 set, the
    // list reads "0,90,270".
    if (AllowedRotations & RotationAll) return "Allowed Rotations - All";
    std::string S = "Allowed Rotations - ";
    if (AllowedRotations & Rotation0) S += "0,";
    if (AllowedRotations & Rotation90) S += "90,";
    if (AllowedRotations & Rotation180) S += "180,";
    if (AllowedRotations & Rotation270) S += "270";
    return S;
}

std::string TComponentRotationsRule::GetValueColumnText(Integer Column) const {
    if (Column != 1) return {};
    if (AllowedRotations & RotationAll) return "All";
    std::string S;
    if (AllowedRotations & Rotation0) S += "0, ";
    if (AllowedRotations & Rotation90) S += "90, ";
    if (AllowedRotations & Rotation180) S += "180, ";
    if (AllowedRotations & Rotation270) S += "270, ";
    // This test has to come before the cut below: on an empty string, size() - 2 would wrap around
    // to a huge number and resize would throw.
    if (S.empty()) return "None Permitted";
    // Removes the separator after the last entry. With 0 and 180 allowed, "0, 180, " has 8 chars
    // and becomes "0, 180" with 6.
    S.resize(S.size() - 2);
    return S;
}

// Looks only at the top and bottom layers; other members of the set would not show in either text
// of this rule.
std::string TPermittedLayersRule::GetAttributesText() const {
    std::string S = "Permitted Layers - ";
    if (PermittedLayers.Contains(eTopLayer)) S += "Top,";
    if (PermittedLayers.Contains(eBottomLayer)) S += "Bottom";
    return S;
}

std::string TPermittedLayersRule::GetValueColumnText(Integer Column) const {
    if (Column != 1) return {};
    std::string S;
    if (PermittedLayers.Contains(eTopLayer)) S += "Top Layer, ";
    if (PermittedLayers.Contains(eBottomLayer)) S += "Bottom Layer, ";
    // The same order as for the rotations: the empty case leaves first, then the last ", " is cut,
    // turning "Top Layer, " into "Top Layer".
    if (S.empty()) return "None Permitted";
    S.resize(S.size() - 2);
    return S;
}

// ---- kinds 28 to 41 ---------------------------------------------------------------------------------

namespace {
constexpr std::array<std::string_view, 3> StimulusKindTexts = {"Constant Level", "Single Pulse", "Periodic Pulse"};
constexpr std::array<std::string_view, 2> StartLevelTexts = {"Low Level", "High Level"};
}  // namespace

void TSignalStimulus::GetDescription(std::string& Text) const { Text = "Net stimulus " + GetScopeDescription(); }

std::string TSignalStimulus::GetAttributesText() const {
    std::string S;
    // Kind and level are each left out, label included, when their code is unknown, so the text
    // never shows a label without a word. The three times are always written.
    if (const std::string_view K = NameOf(StimulusKindTexts, StimulusKind); !K.empty())
        S += "Kind - " + Str(K) + "    ";
    if (StartLevel == 0) S += "Level - Low    ";
    if (StartLevel == 1) S += "Level - High    ";
    S += "Start Time = " + FormatEngineeringValue(StartTime) + "    Stop Time = " + FormatEngineeringValue(StopTime) +
         "    Period Time = " + FormatEngineeringValue(PeriodTime);
    return Short(std::move(S));
}

// Unlike the attribute text, each part has its own column, so an unknown kind or level simply
// gives an empty cell.
std::string TSignalStimulus::GetValueColumnText(Integer Column) const {
    switch (Column) {
        case 1: return Str(NameOf(StimulusKindTexts, StimulusKind));
        case 2: return Str(NameOf(StartLevelTexts, StartLevel));
        case 3: return FormatEngineeringValue(StartTime);
        case 4: return FormatEngineeringValue(StopTime);
        case 5: return FormatEngineeringValue(PeriodTime);
        default: return {};
    }
}

namespace {
// The texts of the one-limit kinds: attribute prefix, description before and after the value,
// and whether the description ends with the scope.
struct TSignalLimitTexts {
    // The search key of SignalLimitOf, independent of the position of the row.
    Byte Kind;
    double Default;
    // After holds the unit and the closing parenthesis. It ends with a space in the rows where the
    // scope follows directly, except for kind 41, where it is empty.
    std::string_view Attribute, Before, After;
    // When false, the caller's scope text is ignored and the description ends with After.
    bool WithScope;
};
// Kinds 33 and 38 have no row, so the functions below treat them as unknown. A new kind with a
// single limit needs a row here before it gets a default or any text.
constexpr TSignalLimitTexts SignalLimitTable[] = {
    {29, 1.0, "Max = ", "Overshoot - Falling Edge (Maximum=", "V) ", true},
    {30, 1.0, "Max = ", "Overshoot - Rising Edge (Maximium=", "V) ", true},
    {31, 1.0, "Max = ", "Undershoot - Falling Edge (Maximum=", "V) ", true},
    {32, 1.0, "Max = ", "Undershoot - Rising Edge (Maximum=", "V) ", true},
    {34, 5.0, "Min = ", "Allowable Top Value (Minimum=", "V)", false},
    {35, 0.0, "Max = ", "Allowable Base Value (Maximum=", "V)", false},
    {36, 1e-09, "Max = ", "Flight Time - Rising Edge (Maximum=", "S)", false},
    {37, 1e-09, "Max = ", "Flight Time - Falling Edge (Maximum=", "S)", false},
    {39, 1e-09, "Max = ", "Slope - Rising Edge (Maximum = ", "s) ", true},
    {40, 1e-09, "Max = ", "Slope - Falling Edge (Maximum = ", "s) ", true},
    {41, 0.0, "Voltage = ", "Supply Net(s)", "", true},
};
// Returns null for a kind without a row, in contrast to LengthValueOf, which falls back to its
// first row. Each caller therefore tests the pointer.
const TSignalLimitTexts* SignalLimitOf(Integer Kind) {
    for (const TSignalLimitTexts& T : SignalLimitTable)
        if (T.Kind == Kind) return &T;
    return nullptr;
}
}  // namespace

double SignalLimitDefault(Integer Kind) {
    const TSignalLimitTexts* T = SignalLimitOf(Kind);
    // An unknown kind gives 0.0, which is also the real default of kinds 35 and 41, so the result
    // alone does not tell whether a row was found.
    return T ? T->Default : 0.0;
}

// Joins Before, the formatted value, After and, if the row asks for it, the scope. Kind 34 gives
// "Allowable Top Value (Minimum=", the value and "V)", and drops the scope. Kind 41 gives "Supply
// Net(s)" followed directly by the scope text. An unknown kind gives an empty string.
std::string SignalLimitDescription(Integer Kind, double Value, const std::string& ScopeDescription) {
    const TSignalLimitTexts* T = SignalLimitOf(Kind);
    if (!T) return {};
    // The supply-nets description names no value.
    std::string S = Str(T->Before) + (Kind == 41 ? std::string() : FormatEngineeringValue(Value)) + Str(T->After);
    if (T->WithScope) S += ScopeDescription;
    return S;
}

std::string SignalLimitAttributes(Integer Kind, double Value) {
    const TSignalLimitTexts* T = SignalLimitOf(Kind);
    // The voltage of kind 41, which the description leaves out, is shown here after "Voltage = ".
    return T ? Str(T->Attribute) + FormatEngineeringValue(Value) : std::string();
}

void TRuleMaxMinImpedance::GetDescription(std::string& Text) const {
    // Contains no scope, as with several of the one-limit kinds above.
    Text = "Impedance (Minimum=" + FormatEngineeringValue(Minimum) + "Ohms Maximum=" + FormatEngineeringValue(Maximum) +
           "Ohms)";
}
std::string TRuleMaxMinImpedance::GetAttributesText() const {
    return "Min = " + FormatEngineeringValue(Minimum) + "    Max = " + FormatEngineeringValue(Maximum) + "    ";
}
std::string TRuleMaxMinImpedance::GetValueColumnText(Integer Column) const {
    if (Column == 1) return FormatEngineeringValue(Minimum);
    if (Column == 2) return FormatEngineeringValue(Maximum);
    return {};
}

// ---- kind 42 ----------------------------------------------------------------------------------------

double PercentOfSize(Coord Part, Coord Size) {
    // The cast to double comes before the multiplication, so Part * 100 cannot overflow an integer
    // type and fractions are kept. A Part of 30 in a Size of 60 gives 50.0.
    if (Size > 0) return static_cast<double>(Part) * 100.0 / static_cast<double>(Size);
    // A size of zero or less would make the division meaningless. A positive part then counts as
    // infinitely large, which exceeds any finite percentage limit, and a part of zero or less
    // counts as 0.
    return Part > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

namespace {
// Chooses between the two pairs of limits that the rule holds, lengths or percentages, according
// to AbsoluteValues. All three texts of the rule call it, so they agree on which pair is in force.
std::array<std::string, 2> HoleLimitTexts(const TMaxMinHoleSizeConstraint& R) {
    if (R.AbsoluteValues)
        return {CoordToUnitString(R.MinLimit, R.IsImperial()), CoordToUnitString(R.MaxLimit, R.IsImperial())};
    return {PercentText(R.MinPercent), PercentText(R.MaxPercent)};
}
}  // namespace

void TMaxMinHoleSizeConstraint::GetDescription(std::string& Text) const {
    const auto L = HoleLimitTexts(*this);
    Text = "Hole Size Constraint (Min=" + L[0] + ") (Max=" + L[1] + ") " + GetScopeDescription();
}
std::string TMaxMinHoleSizeConstraint::GetAttributesText() const {
    const auto L = HoleLimitTexts(*this);
    return "Min = " + L[0] + "    Max = " + L[1];
}
std::string TMaxMinHoleSizeConstraint::GetValueColumnText(Integer Column) const {
    // The column is checked before it is used as an index: columns 1 and 2 read elements 0 and 1,
    // the minimum and the maximum.
    return Column == 1 || Column == 2 ? HoleLimitTexts(*this)[static_cast<std::size_t>(Column - 1)] : std::string();
}

// ---- kinds 43, 44 -----------------------------------------------------------------------------------

namespace {
// The side groups in scan order with their flags and styles.
struct TSideGroup {
    Byte Flag;
    // One bit for each style of the group, numbered as in TestPointStyles.
    std::uint16_t Styles;
};
// The four masks share no bit and together cover styles 0 to 9. The top side has bits 5 and 8,
// that is 32 + 256 = 288: the existing and the new SMD top pad. SetStyleAllowed depends on a style
// belonging to one group only.
constexpr TSideGroup SideGroups[4] = {
    {tpSideTop, (1u << 5) | (1u << 8)},
    {tpSideBottom, (1u << 0) | (1u << 3)},
    {tpSideThruHoleTop, (1u << 6) | (1u << 7) | (1u << 9)},
    {tpSideThruHoleBottom, (1u << 1) | (1u << 2) | (1u << 4)},
};
}  // namespace

// Compares for equality, so it expects a single side flag. No match gives an empty mask.
std::uint16_t TestPointSideStyles(Integer SideFlag) {
    for (const TSideGroup& G : SideGroups)
        if (G.Flag == SideFlag) return G.Styles;
    return 0;
}

// Keeps the low four bits and rebuilds the style mask from nothing, allowing all styles of each
// chosen side. Choices made earlier with SetStyleAllowed are lost, so sides have to be set before
// single styles are adjusted.
void TTestPointStyleRule::SetAllowedSides(Integer ASides) {
    Sides = static_cast<Byte>(ASides & 15);
    Styles = 0;
    for (const TSideGroup& G : SideGroups)
        if (Sides & G.Flag) Styles = static_cast<std::uint16_t>(Styles | G.Styles);
}

bool TTestPointStyleRule::IsStyleAllowed(Integer Style) const {
    // The limits 0 and 15 match the 16 bits of Styles and keep the shift count valid. Styles 10 to
    // 15 have no name but can still be queried.
    return Style >= 0 && Style <= 15 && ((Styles >> Style) & 1u) != 0;
}

// Changes one style and then adjusts the flag of its side. Starting from the top side with mask
// 288, switching off style 5 leaves 256 and the side stays allowed; switching off 8 as well leaves
// 0 and clears it. Switching 5 back on is not enough to restore the side, which returns only when
// 8 is on too. With a partly filled group, the flag thus depends on what came before.
void TTestPointStyleRule::SetStyleAllowed(Integer Style, bool On) {
    if (Style < 0 || Style > 15) return;
    const auto Bit = static_cast<std::uint16_t>(1u << Style);
    // The operators work on int, and ~Bit sets the higher bits as well, so the result is cast back
    // to 16 bits.
    Styles = static_cast<std::uint16_t>(On ? (Styles | Bit) : (Styles & ~Bit));
    // Only the side of the style's own group follows: it is allowed once all its styles are,
    // and no longer once none is.
    for (const TSideGroup& G : SideGroups) {
        // Skips the groups that do not contain the style. Styles 10 to 15 are in none, so they
        // change the mask but no side.
        if (!(G.Styles & Bit)) continue;
        if (On && (Styles & G.Styles) == G.Styles) Sides = static_cast<Byte>(Sides | G.Flag);
        if (!On && (Styles & G.Styles) == 0) Sides = static_cast<Byte>(Sides & ~G.Flag);
    }
}

// Order maps a position to a style, so the reverse question needs a search. If a style stands in
// two positions the first one counts, and -1 means that it is in none.
Integer TTestPointStyleRule::GetStylePosition(Integer Style) const {
    for (Integer P = 0; P < TestPointStyleCount; ++P)
        if (Order[static_cast<std::size_t>(P)] == Style) return P;
    return -1;
}

// Overwrites a single slot and does not exchange styles: the one that stood there is gone from the
// order unless it also stands elsewhere. Swapping two styles therefore takes two calls. A position
// out of range is ignored.
void TTestPointStyleRule::SetStylePosition(Integer Style, Integer Position) {
    if (Position >= 0 && Position < TestPointStyleCount)
        Order[static_cast<std::size_t>(Position)] = static_cast<Byte>(Style);
}

// Restores the order in which each style stands at the position of its own number, so that each
// one occurs exactly once.
void TTestPointStyleRule::ResetOrder() {
    for (Integer P = 0; P < TestPointStyleCount; ++P) Order[static_cast<std::size_t>(P)] = static_cast<Byte>(P);
}

void TTestPointStyleRule::GetDescription(std::string& Text) const {
    Text = Str("Testpoint Style (Under Component=") + YesNo(UnderComponent) + ") " + GetScopeDescription();
}

// Lists the sides from the Sides flags, not from the style mask, so a group with only some of its
// styles allowed may or may not be named here, depending on its flag.
std::string TTestPointStyleRule::GetAttributesText() const {
    const bool Imp = IsImperial();
    std::string S = UnderComponent ? "Under Comp - Allow    " : "Under Comp - Don't Allow    ";
    S += "Sides -";
    if (Sides & tpSideTop) S += " Top,";
    if (Sides & tpSideBottom) S += " Bottom,";
    if (Sides & tpSideThruHoleTop) S += " Top Th,";
    if (Sides & tpSideThruHoleBottom) S += " Bottom Th,";
    S += "    Pref Size = " + CoordToUnitString(PreferredSize, Imp);
    S += "    Pref Hole Size = " + CoordToUnitString(PreferredHoleSize, Imp);
    S += "    Grid = " + CoordToUnitString(Grid, Imp);
    return Short(std::move(S));
}

std::string TTestPointStyleRule::GetValueColumnText(Integer Column) const {
    if (Column == 1) return YesNo(UnderComponent);
    if (Column == 3) return CoordToUnitString(Grid, IsImperial());
    if (Column != 2) return {};
    constexpr std::array<std::string_view, 4> Names = {"Allow Top", "Allow Bottom", "Allow ThruHole Top",
                                                       "Allow ThruHole Bottom"};
    std::string S;
    for (std::size_t I = 0; I < 4; ++I) {
        if (!(Sides & (1u << I))) continue;
        // The separator goes in front of each name but the first, so nothing needs trimming. A
        // Sides value of 5 has bits 0 and 2 and gives "Allow Top & Allow ThruHole Top"; no side
        // gives an empty text.
        if (!S.empty()) S += " & ";
        S += Names[I];
    }
    return S;
}

namespace {
// Indexed by the Valid code and shared by the description and value column 1.
constexpr std::array<std::string_view, 3> ValidNames = {"Required", "Invalid", "Don't care"};
}

void TTestPointUsage::GetDescription(std::string& Text) const {
    Text = "Testpoint Usage (Valid =" + Str(NameOf(ValidNames, Valid)) +
           ", Allow multiple per net=" + YesNo(AllowMultiple) + ") " + GetScopeDescription();
}

std::string TTestPointUsage::GetAttributesText() const {
    // Words the same three codes differently: code 1 is "Invalid" in ValidNames and "Not Allowed"
    // here, and code 2 is "Don't care" there and "Allowed" here.
    constexpr std::array<std::string_view, 3> Texts = {"Testpoint - Required    ", "Testpoint - Not Allowed    ",
                                                       "Testpoint - Allowed    "};
    return Str(NameOf(Texts, Valid)) + (AllowMultiple ? "Multiple - Allowed" : "Multiple - Not Allowed");
}

std::string TTestPointUsage::GetValueColumnText(Integer Column) const {
    if (Column == 1) return Str(NameOf(ValidNames, Valid));
    if (Column == 2) return YesNo(AllowMultiple);
    return {};
}

// ---- kind 49 ----------------------------------------------------------------------------------------

std::string TFanoutControlRule::GetAttributesText() const {
    // Both lists are indexed by codes of the rule. An unknown code leaves the part after its label
    // blank, and the label remains.
    constexpr std::array<std::string_view, 3> StyleTexts = {"Normal", "BGA Pattern", "Via Under SMD"};
    constexpr std::array<std::string_view, 3> DirectionTexts = {"In", "Out", "Both"};
    return "Style - " + Str(NameOf(StyleTexts, FanoutStyle)) + "    Direction - " +
           Str(NameOf(DirectionTexts, FanoutDirection));
}

// ---- the factory ------------------------------------------------------------------------------------

std::unique_ptr<TRule> CreateRuleByKind(Integer Kind) {
    // A number outside the table gives a null pointer instead of a rule, so callers must test the
    // result. Otherwise the row of that kind makes the object, and the caller becomes its owner.
    if (Kind < 0 || Kind >= RuleKindCount) return nullptr;
    return RuleKindTable[static_cast<std::size_t>(Kind)].Class.Make();
}

}  // namespace trazelle
