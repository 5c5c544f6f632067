// The query fields: each is a function without arguments that reads one list-panel attribute
// text of the object under test and turns it into a query value.
//
// Measures arrive without their unit (the first "mil", else the first "mm", removed), an absent
// measure ("" or "-") reads as "-1", and "True"/"False" become Booleans, so `Width > 10`,
// `Locked` and `Layer = TopLayer` all work on the texts the list panel shows.
#include "model/primitives/Primitives.h"
#include "platform/core/Text.h"
#include "query/PCBExpressionEngine.h"
#include "services/panels/ExploreAttributeServices.h"

#include <array>
#include <bitset>

namespace trazelle {

namespace {

// Ids 0 to 15 are the general attributes, followed by three ids for each of the 33 pad layer
// positions: 16 + 3 * 33 = 115, where the second name table starts. Changing either constant moves
// the ids of everything behind it.
constexpr int FirstPadAttribute = 16;
constexpr int PadLayerPositions = 33;

// An entry's position is its attribute id, so Width is 9 and Layer is 2. The order therefore
// matters. A list shorter than the bound would still compile, but leave null pointers that can't
// become names.
const char* const LowNames[FirstPadAttribute] = {
    "ObjectKind", "StringType", "Layer",   "Net",    "Component", "X1",       "Y1",   "X2",
    "Y2",         "Width",      "Keepout", "Locked", "Color",     "NetNodes", "Hide", "PadStackMode"};

// The id of an entry is its position plus 115: Rotation stands at position 7 and gets 122.
// Inserting or reordering names shifts the ids after that point, while the literal ids in
// UnitStripped, QueryFieldNames and RegisterFields stay as written.
const char* const HighNames[] = {"Name",
                                 "ShowName",
                                 "Comment",
                                 "ShowComment",
                                 "ComponentType",
                                 "Footprint",
                                 "ChannelOffset",
                                 "Rotation",
                                 "LockPrimitives",
                                 "StringText",
                                 "TextHeight",
                                 "TextWidth",
                                 "Font",
                                 "AutoPosition",
                                 "Mirror",
                                 "ViaDiameter",
                                 "HoleDiameter",
                                 "StartLayer",
                                 "StopLayer",
                                 "TestpointTop",
                                 "TestpointBottom",
                                 "SolderMaskTentingTop",
                                 "SolderMaskTentingBottom",
                                 "SolderMaskOverride",
                                 "SolderMaskExpansion",
                                 "PadElectricalType",
                                 "PadIsPlated",
                                 "PasteMaskOverride",
                                 "PasteMaskExpansion",
                                 "ArcRadius",
                                 "ArcStartAngle",
                                 "ArcStopAngle",
                                 "CoordinateDimensionSize",
                                 "CoordinateDimensionLineWidth",
                                 "CoordinateDimensionUnitStyle",
                                 "PolygonPourOverSameNet",
                                 "PolygonRemoveDeadCopper",
                                 "PolygonGridSize",
                                 "PolygonTrackWidth",
                                 "PolygonHatchingStyle",
                                 "PolygonSurroundPads",
                                 "PolygonMinimumPrimitiveSize",
                                 "RuleEnabled",
                                 "RulePriority",
                                 "RuleScope1",
                                 "RuleScope2",
                                 "RuleAttributes",
                                 "RuleComment",
                                 "RuleType",
                                 "ClassType",
                                 "ClassMembers",
                                 "RuleCategory",
                                 "ViolatingPrimitive1",
                                 "ViolatingPrimitive2",
                                 "ViolationDescription",
                                 "FromToPad1",
                                 "FromToPad2",
                                 "PadStackSettings",
                                 "DimensionTextFormat",
                                 "DimensionTextUnit",
                                 "DimensionTextPrecision",
                                 "DimensionTextPrefix",
                                 "DimensionTextSuffix",
                                 "DimensionTextLineWidth",
                                 "DimensionTextHeight",
                                 "DimensionTextGap",
                                 "DimensionTextFont",
                                 "DimensionTextPosition",
                                 "DimensionArrowSize",
                                 "DimensionArrowLineWidth",
                                 "DimensionArrowPosition",
                                 "DimensionArrowLength",
                                 "DimensionArrowGap",
                                 "LeaderDimensionDot",
                                 "LeaderDimensionDotSize",
                                 "DimensionExtensionOffset",
                                 "DimensionExtensionLineWidth",
                                 "DimensionExtensionPickGap",
                                 "LeaderDimensionShape",
                                 "RadialDimensionAngularStep"};
constexpr int FirstHighAttribute = 115;
// Stops the build when a name is added or dropped without adjusting the range. It checks the count
// alone, so two swapped names pass.
static_assert(FirstHighAttribute + std::size(HighNames) == 195, "attributes 115 to 194");

// Name suffix for pad layer position K, from 0 to 32. Position 0 covers all layers, and the middle
// ones count from one: K = 2 gives MidLayer1, K = 31 gives MidLayer30.
std::string PadLayerPart(int K) {
    if (K == 0) return "AllLayers";
    if (K == 1) return "TopLayer";
    if (K == PadLayerPositions - 1) return "BottomLayer";
    return "MidLayer" + platform::IntToStr(K - 1);
}

// The attributes whose texts are measures.
const std::bitset<200>& UnitStripped() {
    // Built once, on the first call, then shared by all later lookups.
    static const std::bitset<200> Set = [] {
        std::bitset<200> S;
        // Rotation (122) and the arc angles (145, 146) are listed too, so an absent angle also
        // reads as "-1".
        for (int I : {5,   6,   7,   8,   9,   122, 125, 126, 130, 131, 139, 143, 144, 145, 146,
                      147, 148, 152, 153, 156, 178, 179, 180, 183, 184, 186, 190, 191, 192, 194})
            S.set(static_cast<std::size_t>(I));
        // Of each pad triple only the two sizes are measures: ids 17 and 18 for K = 0, up to 113
        // and 114 for K = 32. The shape, at 16 + 3 * K, keeps its text unchanged.
        for (int K = 0; K < PadLayerPositions; ++K) {
            S.set(static_cast<std::size_t>(FirstPadAttribute + 3 * K + 1));
            S.set(static_cast<std::size_t>(FirstPadAttribute + 3 * K + 2));
        }
        return S;
    }();
    return Set;
}

}  // namespace

// The value of a field from its attribute text.
void QueryFieldValue(int Index, std::string& Text, TQueryValue& Result) {
    // The range test comes first because a bitset's test throws on a position beyond its size. An
    // id outside the range skips the unit step and still gets a value below.
    if (Index >= 0 && Index < 200 && UnitStripped().test(static_cast<std::size_t>(Index))) {
        // At most one unit is removed and the number isn't converted: "10mil" becomes "10" and
        // "0.254mm" becomes "0.254". A text with neither unit stays as it is.
        if (Text.empty() || Text == "-")
            Text = "-1";
        else if (std::size_t P = Text.find("mil"); P != std::string::npos)
            Text.erase(P, 3);
        else if (std::size_t M = Text.find("mm"); M != std::string::npos)
            Text.erase(M, 2);
    }
    // This applies to every attribute, not just the flags, so an object whose name is "True"
    // yields a Boolean. Numbers leave here as texts.
    if (platform::SameText(Text, "False"))
        Result.SetBoolean(false);
    else if (platform::SameText(Text, "True"))
        Result.SetBoolean(true);
    else
        Result.SetString(Text);
}

// Gives 7 short names, 16 low names, 99 pad names and 80 high names, 202 in all. Several names may
// share one id: Hole, HoleSize and HoleDiameter all read 131.
std::vector<std::pair<std::string, int>> QueryFieldNames() {
    std::vector<std::pair<std::string, int>> Names = {{"L", 2},         {"N", 3},          {"W", 9},     {"Kind", 0},
                                                      {"ViaSize", 130}, {"HoleSize", 131}, {"Hole", 131}};
    for (int I = 0; I < FirstPadAttribute; ++I) Names.emplace_back(LowNames[I], I);
    for (int K = 0; K < PadLayerPositions; ++K) {
        const std::string Part = PadLayerPart(K);
        // Ids run shape, X size, Y size within a triple, whereas the names are added with the
        // shape last. For TopLayer (K = 1) the base is 19, so PadXSize_TopLayer is 20.
        const int Base = FirstPadAttribute + 3 * K;
        Names.emplace_back("PadXSize_" + Part, Base + 1);
        Names.emplace_back("PadYSize_" + Part, Base + 2);
        Names.emplace_back("PadShape_" + Part, Base);
    }
    for (std::size_t I = 0; I < std::size(HighNames); ++I)
        Names.emplace_back(HighNames[I], FirstHighAttribute + static_cast<int>(I));
    return Names;
}

void TPCBExpressionEngine::RegisterFields() {
    // One list serves all engines, since the names and ids don't depend on the board.
    static const std::vector<std::pair<std::string, int>> Names = QueryFieldNames();
    for (const auto& [Name, Index] : Names) {
        // The function keeps a pointer to this engine and reads ObjectUnderTest when it is
        // evaluated, so one registration serves each object set later. It must not be called after
        // the engine is gone.
        RegisterFunction(Name, Categories[0], Name, [this, Index = Index](TQueryValue& R) {
            std::string Text;
            // With no object set the text stays empty, so a measure field answers "-1" and any
            // other field an empty text.
            if (ObjectUnderTest) ExploreAttributeServices().GetAttributeText(*ObjectUnderTest, Index, Text);
            QueryFieldValue(Index, Text, R);
        });
        // The layer texts are the board's own layer names.
        if (Index == 2 || Index == 132 || Index == 133) SetFunctionReads(Name, qrLayerNames);
    }
}

}  // namespace trazelle
