/*
 * Supplies the shared part of the list adapters: static tables of attributes and of the attributes
 * each object kind has, the editor cells and pick lists, and the default reading and writing of an
 * object. An edit runs from SetupEditor, which loads an editor from the object, to ApplyEditor,
 * which writes it back; typed text goes through SetValueFromText to the typed setters. Coordinates
 * are stored absolute and shown relative to the board origin. FillExploreAdapterTable must run
 * before adapters are looked up by kind, since until then lookups give null, texts come out empty
 * and CopyAttribute does nothing.
 */
#include "panels/ExplorePrimitive.h"

#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "panels/ExploreAdapters.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"

#include <algorithm>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Attribute sets.

ExploreAttributeSet::ExploreAttributeSet(std::initializer_list<std::pair<Integer, Integer>> Ranges) {
    // Both ends of a pair are included, so {5, 6} adds two ids and a single id is written twice,
    // as in {0, 0}.
    for (const auto& [First, Last] : Ranges) Include(First, Last);
}

// Ids outside the attribute table are dropped silently, which keeps FBits from being addressed
// beyond its end.
void ExploreAttributeSet::Include(Integer Id) {
    if (Id >= 0 && Id < ExploreAttributeCount) FBits.set(std::size_t(Id));
}

// A range whose Last lies below First adds nothing.
void ExploreAttributeSet::Include(Integer First, Integer Last) {
    for (Integer Id = First; Id <= Last; ++Id) Include(Id);
}

void ExploreAttributeSet::Exclude(Integer Id) {
    if (Id >= 0 && Id < ExploreAttributeCount) FBits.reset(std::size_t(Id));
}

// The ids come out in ascending order, whatever the order in which they were included.
std::vector<ExploreAttributeId> ExploreAttributeSet::Members() const {
    std::vector<ExploreAttributeId> Ids;
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id)
        if (FBits.test(std::size_t(Id))) Ids.push_back(static_cast<ExploreAttributeId>(Id));
    return Ids;
}

// ---------------------------------------------------------------------------------------------
// The attribute table.

namespace {

using VT = ExploreValueType;
using EK = ExploreEditorKind;

// Holds plain pointers so that the rows can be constexpr; AttributeTable turns them into
// TExploreAttributeInfo entries at run time.
struct TAttributeRow {
    Integer Id;
    const char* Caption;
    const char* Identifier;
    VT Type;
    // Marks a length or position with a unit. SetValueFromText parses text into an integer
    // attribute only when this is set.
    bool Distance;
    EK Editor;
};

constexpr bool D = true;  // a distance
constexpr bool N = false;

// Rows are placed by Id, so their order here does not matter, but a repeated id would overwrite
// the earlier row. Ids 16 to 114 are left out because AttributeTable generates the pad layer
// attributes: positions 0 to 32 with three attributes each make 99 ids. FindExploreAttribute
// searches by Identifier and stops at the first match, so identifiers have to stay unique.
// VT::None marks attributes that CopyAttribute passes over.
constexpr TAttributeRow AttributeRows[] = {
    {0, "Object Kind", "ObjectKind", VT::Integer, N, EK::None},
    {1, "String Type", "StringType", VT::Integer, N, EK::None},
    {2, "Layer", "Layer", VT::Integer, N, EK::PickList},
    {3, "Net", "Net", VT::Object, N, EK::PickList},
    {4, "Component", "Component", VT::Object, N, EK::None},
    {5, "X1", "X1", VT::Integer, D, EK::Text},
    {6, "Y1", "Y1", VT::Integer, D, EK::Text},
    {7, "X2", "X2", VT::Integer, D, EK::Text},
    {8, "Y2", "Y2", VT::Integer, D, EK::Text},
    {9, "Width", "Width", VT::Integer, D, EK::Text},
    {10, "Keepout", "Keepout", VT::Integer, N, EK::Check},
    {11, "Locked", "Locked", VT::Integer, N, EK::Check},
    {12, "Color", "Color", VT::Integer, N, EK::Dialog},
    {13, "Nodes", "NetNodes", VT::None, N, EK::Dialog},
    {14, "Hide", "Hide", VT::Integer, N, EK::Check},
    {15, "Padstack Mode", "PadStackMode", VT::Integer, N, EK::PickList},
    {115, "Name", "Name", VT::Text, N, EK::Text},
    {116, "Show Name", "ShowName", VT::Integer, N, EK::Check},
    {117, "Component Comment", "Comment", VT::Text, N, EK::Text},
    {118, "Show Comment", "ShowComment", VT::Integer, N, EK::Check},
    {119, "Component Type", "ComponentType", VT::Integer, N, EK::PickList},
    {120, "Footprint", "Footprint", VT::Text, N, EK::Text},
    {121, "Channel Offset", "ChannelOffset", VT::Text, N, EK::Text},
    {122, "Rotation", "Rotation", VT::Real, N, EK::Text},
    {123, "Lock Primitives", "LockPrimitives", VT::Integer, N, EK::Check},
    {124, "String", "StringText", VT::Text, N, EK::PickList},
    {125, "Text Height", "TextHeight", VT::Integer, D, EK::Text},
    {126, "Text Width", "TextWidth", VT::Integer, D, EK::Text},
    {127, "Font", "Font", VT::Integer, N, EK::PickList},
    {128, "Autoposition", "AutoPosition", VT::Integer, N, EK::PickList},
    {129, "Mirror", "Mirror", VT::Integer, N, EK::Check},
    {130, "Via Diameter", "ViaDiameter", VT::Integer, D, EK::Text},
    {131, "Hole Size", "HoleDiameter", VT::Integer, D, EK::Text},
    {132, "Start Layer", "StartLayer", VT::Integer, N, EK::PickList},
    {133, "Stop Layer", "StopLayer", VT::Integer, N, EK::PickList},
    {134, "Testpoint - Top", "TestpointTop", VT::Integer, N, EK::Check},
    {135, "Testpoint - Bottom", "TestpointBottom", VT::Integer, N, EK::Check},
    {136, "Solder Mask Tenting - Top", "SolderMaskTentingTop", VT::Integer, N, EK::Check},
    {137, "Solder Mask Tenting - Bottom", "SolderMaskTentingBottom", VT::Integer, N, EK::Check},
    {138, "Solder Mask Override", "SolderMaskOverride", VT::Integer, N, EK::Check},
    {139, "Solder Mask Expansion", "SolderMaskExpansion", VT::Integer, D, EK::Text},
    {140, "Electrical Type", "PadElectricalType", VT::Integer, N, EK::PickList},
    {141, "Plated", "PadIsPlated", VT::Integer, N, EK::Check},
    {142, "Paste Mask Override", "PasteMaskOverride", VT::Integer, N, EK::Check},
    {143, "Paste Mask Expansion", "PasteMaskExpansion", VT::Integer, D, EK::Text},
    {144, "Radius", "ArcRadius", VT::Integer, D, EK::Text},
    {145, "Start Angle", "ArcStartAngle", VT::Real, N, EK::Text},
    {146, "Stop Angle", "ArcStopAngle", VT::Real, N, EK::Text},
    {147, "Size (Coord/Dimen)", "CoordinateDimensionSize", VT::Integer, D, EK::Text},
    {148, "Line Width (Coord/Dimen)", "CoordinateDimensionLineWidth", VT::Integer, D, EK::Text},
    {149, "Unit Style", "CoordinateDimensionUnitStyle", VT::Integer, N, EK::PickList},
    {150, "Pour Over Same Net", "PolygonPourOverSameNet", VT::Integer, N, EK::Check},
    {151, "Remove Dead Copper", "PolygonRemoveDeadCopper", VT::Integer, N, EK::Check},
    {152, "Grid Size", "PolygonGridSize", VT::Integer, D, EK::Text},
    {153, "Track Width", "PolygonTrackWidth", VT::Integer, D, EK::Text},
    {154, "Hatching Style", "PolygonHatchingStyle", VT::Integer, N, EK::PickList},
    {155, "Surround Pads With", "PolygonSurroundPads", VT::Integer, N, EK::PickList},
    {156, "Minimum Primitive Size", "PolygonMinimumPrimitiveSize", VT::Integer, D, EK::Text},
    {157, "Rule Enabled", "RuleEnabled", VT::Integer, N, EK::Check},
    {158, "Rule Priority", "RulePriority", VT::Integer, N, EK::None},
    {159, "Scope 1", "RuleScope1", VT::Text, N, EK::Text},
    {160, "Scope 2", "RuleScope2", VT::Text, N, EK::Text},
    {161, "Rule Attributes", "RuleAttributes", VT::None, N, EK::Dialog},
    {162, "Rule Comment", "RuleComment", VT::Text, N, EK::Text},
    {163, "Rule Type", "RuleType", VT::Integer, N, EK::None},
    {164, "Class Type", "ClassType", VT::Integer, N, EK::None},
    {165, "Class Members", "ClassMembers", VT::None, N, EK::Dialog},
    {166, "Rule Category", "RuleCategory", VT::Integer, N, EK::None},
    {167, "Primitive 1", "ViolatingPrimitive1", VT::Text, N, EK::None},
    {168, "Primitive 2", "ViolatingPrimitive2", VT::Text, N, EK::None},
    {169, "Violation Description", "ViolationDescription", VT::Text, N, EK::None},
    {170, "From Pad", "FromToPad1", VT::Object, N, EK::PickList},
    {171, "To Pad", "FromToPad2", VT::Object, N, EK::PickList},
    {172, "PadStack Settings", "PadStackSettings", VT::None, N, EK::Dialog},
    {173, "Dimension Format", "DimensionTextFormat", VT::Text, N, EK::PickList},
    {174, "Dimension Unit", "DimensionTextUnit", VT::Integer, N, EK::PickList},
    {175, "Dimension Precision", "DimensionTextPrecision", VT::Integer, N, EK::PickList},
    {176, "Dimension Prefix", "DimensionTextPrefix", VT::Text, N, EK::Text},
    {177, "Dimension Suffix", "DimensionTextSuffix", VT::Text, N, EK::Text},
    {178, "Dimension Text Line Width", "DimensionTextLineWidth", VT::Integer, D, EK::Text},
    {179, "Dimension Text Height", "DimensionTextHeight", VT::Integer, D, EK::Text},
    {180, "Dimension Text Gap", "DimensionTextGap", VT::Integer, D, EK::Text},
    {181, "Dimension Font", "DimensionTextFont", VT::Integer, N, EK::PickList},
    {182, "Dimension Text Position", "DimensionTextPosition", VT::Integer, N, EK::PickList},
    {183, "Arrow Size", "DimensionArrowSize", VT::Integer, D, EK::Text},
    {184, "Arrow Line Width", "DimensionArrowLineWidth", VT::Integer, D, EK::Text},
    {185, "Arrow Position", "DimensionArrowPosition", VT::Integer, D, EK::PickList},
    {186, "Arrow Length", "DimensionArrowLength", VT::Integer, D, EK::Text},
    {187, "Arrow Gap", "DimensionArrowGap", VT::Integer, D, EK::None},
    {188, "Dot", "LeaderDimensionDot", VT::Integer, N, EK::Check},
    {189, "Dot Size", "LeaderDimensionDotSize", VT::Integer, D, EK::None},
    {190, "Extension Offset", "DimensionExtensionOffset", VT::Integer, D, EK::Text},
    {191, "Extension Line Width", "DimensionExtensionLineWidth", VT::Integer, D, EK::Text},
    {192, "Extension Pick Gap", "DimensionExtensionPickGap", VT::Integer, D, EK::Text},
    {193, "Leader Shape", "LeaderDimensionShape", VT::Integer, N, EK::PickList},
    {194, "Angular Step", "RadialDimensionAngularStep", VT::Real, N, EK::Text},
};

// The caption and identifier parts of pad layer position G (0 all layers, 1 to 32 copper).
std::string PadPositionCaption(Integer G) {
    if (G == 0) return "All Layers";
    if (G == 1) return "Top Layer";
    if (G == 32) return "Bottom Layer";
    // The top layer takes position 1, so the mid layers count one behind: position 2 is "Mid Layer
    // 1" and position 31 is "Mid Layer 30".
    return "Mid Layer " + std::to_string(G - 1);
}

std::string PadPositionIdentifier(Integer G) {
    if (G == 0) return "AllLayers";
    if (G == 1) return "TopLayer";
    if (G == 32) return "BottomLayer";
    // Numbered like the caption but without spaces, because the result becomes part of an
    // identifier: position 2 ends up in "PadShape_MidLayer1".
    return "MidLayer" + std::to_string(G - 1);
}

// Built once, on the first call, and constant afterwards, so references into it stay valid until
// the program ends.
const std::array<TExploreAttributeInfo, ExploreAttributeCount>& AttributeTable() {
    static const auto Table = [] {
        // Value-initialised, so an id that gets neither a row nor a pad entry keeps a default
        // entry.
        std::array<TExploreAttributeInfo, ExploreAttributeCount> T{};
        // The id is used directly as an index, so each row must keep its id below
        // ExploreAttributeCount.
        for (const TAttributeRow& R : AttributeRows)
            T[std::size_t(R.Id)] = {R.Caption, R.Identifier, R.Type, R.Distance, R.Editor};
        // Each position takes three consecutive ids: shape, X size, Y size. For position 1 the
        // second one becomes "Pad X Size (Top Layer)" with the identifier "PadXSize_TopLayer".
        // Only the two sizes are distances.
        for (Integer G = 0; G < ea::PadLayerPositions; ++G) {
            const std::string C = PadPositionCaption(G);
            const std::string I = PadPositionIdentifier(G);
            const std::size_t Base = std::size_t(ea::PadShapeAttribute(G));
            T[Base] = {"Pad Shape (" + C + ")", "PadShape_" + I, VT::Integer, false, EK::PickList};
            T[Base + 1] = {"Pad X Size (" + C + ")", "PadXSize_" + I, VT::Integer, true, EK::Text};
            T[Base + 2] = {"Pad Y Size (" + C + ")", "PadYSize_" + I, VT::Integer, true, EK::Text};
        }
        return T;
    }();
    return Table;
}

// Gives ExploreAttributeInfo something to refer to when the id is out of range, so callers get a
// reference in that case too.
const TExploreAttributeInfo EmptyAttribute{};

}  // namespace

const TExploreAttributeInfo& ExploreAttributeInfo(Integer Id) {
    if (Id < 0 || Id >= ExploreAttributeCount) return EmptyAttribute;
    return AttributeTable()[std::size_t(Id)];
}

// The returned reference points into the static table or into EmptyAttribute, so it does not
// dangle after the call.
const std::string& ExploreAttributeCaptions(Integer Id) { return ExploreAttributeInfo(Id).Caption; }
const std::string& ExploreAttributeIdentifiers(Integer Id) { return ExploreAttributeInfo(Id).Identifier; }

// Scans the table in ascending id order and returns the first id whose identifier SameText
// accepts, or -1 if there is none.
Integer FindExploreAttribute(std::string_view Identifier) {
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id)
        if (platform::SameText(AttributeTable()[std::size_t(Id)].Identifier, Identifier)) return Id;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Kind names and attribute sets.

namespace {

// Indexed directly by object kind, so the order is fixed: kind 10 is "Poly". The 23 names have to
// cover the kinds below eFirstRuleKind.
constexpr std::array<std::string_view, 23> LowKindNames = {
    "None",
    "Arc",
    "Pad",
    "Via",
    "Track",
    "Text",
    "Fill",
    "Connection",
    "Net",
    "Component",
    "Poly",
    "Linear Dimension",
    "Angular Dimension",
    "Radial Dimension",
    "Leader Dimension",
    "Datum Dimension",
    "Baseline Dimension",
    "Center Dimension",
    "Original Dimension",
    "Linear Diameter Dimension",
    "Radial Diameter Dimension",
    "Coordinate",
    "Class",
};

// Indexed by the distance from eFromToKind, so the eight names must reach up to LastObjectKind.
constexpr std::array<std::string_view, 8> HighKindNames = {
    "From To", "Violation", "Board", "Board Outline", "Group", "Clipboard", "Split Plane", "Polygon",
};

// Indexed by object kind and built on first use. A kind without an assignment, such as 7
// (Connection), keeps an empty set, and the base's CanEditAttribute then refuses every attribute
// of it.
const std::array<ExploreAttributeSet, ExploreAdapterTableSize>& KindSets() {
    static const auto Sets = [] {
        std::array<ExploreAttributeSet, ExploreAdapterTableSize> S{};
        // Besides layer, net, centre, width, keepout and locked, the last range adds the radius
        // and both angles.
        S[1] = {{0, 0}, {2, 3}, {5, 6}, {9, 11}, {144, 146}};
        // The range {15, 115} spans the padstack mode, the whole generated block of pad layer
        // attributes and the name, so a new id in that gap would become a pad attribute too.
        S[2] = {{0, 0}, {2, 6}, {11, 11}, {15, 115}, {122, 122}, {131, 131}, {134, 143}};
        S[3] = {{0, 0}, {2, 3}, {5, 6}, {11, 11}, {130, 139}};
        S[4] = {{0, 0}, {2, 3}, {5, 11}};
        // The only set that contains the string type (1), taken in by the range {0, 6}.
        S[5] = {{0, 6}, {11, 11}, {14, 14}, {122, 122}, {124, 129}};
        S[6] = {{0, 0}, {2, 3}, {5, 8}, {10, 11}, {122, 122}};
        S[8] = {{0, 0}, {12, 14}, {115, 115}};
        S[9] = {{0, 0}, {2, 2}, {5, 6}, {11, 11}, {115, 123}};
        S[10] = {{0, 0}, {2, 3}, {123, 123}, {150, 156}};
        const ExploreAttributeSet Linear = {{0, 0}, {2, 2}, {11, 11}, {122, 122}, {173, 186}, {190, 192}};
        // Linear, baseline and linear diameter dimensions share one set, so a change to Linear
        // affects these three kinds together.
        S[11] = S[16] = S[19] = Linear;
        S[12] = {{0, 0}, {2, 2}, {11, 11}, {173, 186}, {190, 192}};
        // Stops at 185 and so leaves out the arrow length, which kind 20 does include; both kinds
        // have the angular step.
        S[13] = {{0, 0}, {2, 2}, {11, 11}, {173, 185}, {194, 194}};
        S[14] = {{0, 0}, {2, 2}, {11, 11}, {124, 124}, {147, 147}, {178, 184}, {187, 189}, {193, 193}};
        S[15] = {{0, 0}, {2, 2}, {11, 11}, {122, 122}, {173, 182}, {191, 192}};
        S[17] = {{0, 0}, {2, 2}, {11, 11}, {122, 122}, {147, 147}};
        S[18] = {{0, 0}, {2, 2}, {5, 8}, {11, 11}, {125, 127}, {147, 149}};
        S[20] = {{0, 0}, {2, 2}, {11, 11}, {173, 186}, {194, 194}};
        S[21] = {{0, 0}, {2, 2}, {5, 6}, {11, 11}, {125, 127}, {147, 149}};
        S[22] = {{0, 0}, {115, 115}, {164, 165}};
        // Ids 164 and 165 belong to object classes, which is why the rule category (166) needs a
        // pair of its own.
        const ExploreAttributeSet Rule = {{0, 0}, {115, 115}, {157, 163}, {166, 166}};
        for (Integer K = eFirstRuleKind; K < eFirstRuleKind + RuleKindCount; ++K) S[std::size_t(K)] = Rule;
        S[73] = {{0, 0}, {3, 3}, {170, 171}};
        S[74] = {{0, 0}, {115, 115}, {159, 161}, {167, 169}};
        // A split plane has kind, layer and net but none of the pour settings 150 to 156 that kind
        // 10 has.
        S[79] = {{0, 0}, {2, 3}};
        return S;
    }();
    return Sets;
}

const ExploreAttributeSet EmptySet{};

}  // namespace

// The limits are tested in ascending order, so each branch can subtract the start of its own
// block. A kind out of range gives an empty view. RuleKindInfo is dereferenced untested and
// therefore must know the kinds from eFirstRuleKind up to eFromToKind.
std::string_view ObjectKindDisplayNames(Integer Kind) {
    if (Kind < 0 || Kind > LastObjectKind) return {};
    if (Kind < eFirstRuleKind) return LowKindNames[std::size_t(Kind)];
    if (Kind < eFromToKind) return RuleKindInfo(Kind - eFirstRuleKind)->ExploreName;
    return HighKindNames[std::size_t(Kind - eFromToKind)];
}

// An unknown kind gets the shared empty set, so the caller can test Contains without checking the
// kind first.
const ExploreAttributeSet& ExploreAttributeSets(Integer Kind) {
    if (Kind < 0 || Kind >= ExploreAdapterTableSize) return EmptySet;
    return KindSets()[std::size_t(Kind)];
}

// ---------------------------------------------------------------------------------------------
// Pick lists.

void TExplorePickEditor::Clear() {
    // FSorted is not reset here, so the fill methods call SetSorted(false) right after Clear().
    Items.clear();
    ItemIndex = -1;
    Text.clear();
}

// Sorts only on the change from unsorted to sorted; switching it off leaves the items where they
// are. The stable sort keeps items of equal text in the order they were added. ItemIndex does not
// follow the moved items, so select after sorting.
void TExplorePickEditor::SetSorted(bool Value) {
    if (Value && !FSorted)
        std::stable_sort(Items.begin(), Items.end(), [](const TExplorePickItem& A, const TExplorePickItem& B) {
            return platform::CompareText(A.Text, B.Text) < 0;
        });
    FSorted = Value;
}

// Returns the index at which the item landed. In a sorted list that is behind items of equal text:
// adding "GND" to "A", "GND", "VCC" gives 2. An unsorted list appends.
Integer TExplorePickEditor::Add(TExplorePickItem Item) {
    auto Where = Items.end();
    if (FSorted)
        Where = std::upper_bound(Items.begin(), Items.end(), Item,
                                 [](const TExplorePickItem& A, const TExplorePickItem& B) {
                                     return platform::CompareText(A.Text, B.Text) < 0;
                                 });
    return static_cast<Integer>(Items.insert(Where, std::move(Item)) - Items.begin());
}

void TExplorePickEditor::Insert(Integer Index, TExplorePickItem Item) {
    // Puts an index outside the list at the nearer end: 9 in a list of three items appends at 3.
    // The item goes exactly there even in a sorted list, whose order later calls of Add rely on.
    Index = std::clamp<Integer>(Index, 0, Count());
    Items.insert(Items.begin() + Index, std::move(Item));
}

// Points into Items, so the result is valid only until the list is next changed. It is null when
// nothing is selected.
const TExplorePickItem* TExplorePickEditor::Selected() const {
    return ItemIndex >= 0 && ItemIndex < Count() ? &Items[std::size_t(ItemIndex)] : nullptr;
}

// Keeps ItemIndex and Text in step. An index outside the list clears both, so Select(0) on an
// empty list leaves no selection.
void TExplorePickEditor::Select(Integer Index) {
    ItemIndex = Index >= 0 && Index < Count() ? Index : -1;
    Text = ItemIndex >= 0 ? Items[std::size_t(ItemIndex)].Text : std::string();
}

// A null Object finds the first item that has no object, which in the net list is "No Net".
Integer TExplorePickEditor::IndexOfObject(const TPrimitive* Object) const {
    for (Integer I = 0; I < Count(); ++I)
        if (Items[std::size_t(I)].Object == Object) return I;
    return -1;
}

// Layer items carry their layer number in Number, which is how FillLayerPickList finds the current
// layer.
Integer TExplorePickEditor::IndexOfNumber(Integer Number) const {
    for (Integer I = 0; I < Count(); ++I)
        if (Items[std::size_t(I)].Number == Number) return I;
    return -1;
}

Integer TExplorePickEditor::IndexOfText(std::string_view Value) const {
    for (Integer I = 0; I < Count(); ++I)
        if (platform::SameText(Items[std::size_t(I)].Text, Value)) return I;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Helpers of the base.

void TExplorePrimitive::LoadCheckImage(TExploreImage& Image, bool State) {
    // The picture is drawn in memory as one palette index per byte, row by row from the top, 256
    // bytes in total.
    constexpr Integer Size = 16;
    Image.ResourceName = State ? "ENABLEDBITMAP" : "DISABLEDBITMAP";
    Image.Width = Size;
    Image.Height = Size;
    Image.BitsPerPixel = 8;
    Image.Transparent = true;
    Image.Pixels.assign(std::size_t(Size * Size), 0);
    // Indices 0 and 2 are the same white but stay separate, so the area outside the box can be
    // told from the inside of the box.
    Image.Palette = {0xFFFFFF, 0x808080, 0xFFFFFF, 0x000000};
    // Writes without a range check, so X and Y must lie between 0 and 15. Put(13, 2, 1) sets byte
    // 2 * 16 + 13 = 45.
    auto Put = [&](Integer X, Integer Y, Byte V) { Image.Pixels[std::size_t(Y * Size + X)] = V; };
    // A box of 12 by 12 pixels (palette index 1) with a white inside (2); ticked, a check mark (3).
    for (Integer I = 2; I <= 13; ++I) {
        Put(I, 2, 1);
        Put(I, 13, 1);
        Put(2, I, 1);
        Put(13, I, 1);
    }
    for (Integer Y = 3; Y <= 12; ++Y)
        for (Integer X = 3; X <= 12; ++X) Put(X, Y, 2);
    // The tick has to come after the white fill, which would otherwise cover it.
    if (State) {
        // The short stroke runs down from (4, 7) to (6, 9), with a second pixel below each for
        // thickness.
        for (Integer I = 0; I < 3; ++I) Put(4 + I, 7 + I, 3), Put(4 + I, 8 + I, 3);
        // The long stroke rises from (7, 9) to (11, 5), doubled below in the same way.
        for (Integer I = 0; I < 5; ++I) Put(7 + I, 9 - I, 3), Put(7 + I, 10 - I, 3);
    }
}

// An object without a board is shown in imperial units from a zero origin. If it has a board but
// GetInBoard() is false, it takes the board's units and still keeps the zero origin.
void TExplorePrimitive::GetUnitsAndOrigin(const TPrimitive& Object, Coord& OriginX, Coord& OriginY, bool& Imperial) {
    OriginX = 0;
    OriginY = 0;
    Imperial = true;
    if (!Object.Board) return;
    Imperial = Object.Board->IsImperialUnits();
    if (Object.GetInBoard()) {
        OriginX = Object.Board->OriginX;
        OriginY = Object.Board->OriginY;
    }
}

// Only the unit is taken from the object; the caller decides through Origin whether the value is a
// position or a size. A Value of 500 with an Origin of 200 is formatted as 300.
std::string TExplorePrimitive::CoordText(const TPrimitive& Object, Coord Value, Coord Origin) {
    Coord OX = 0, OY = 0;
    bool Imperial = true;
    GetUnitsAndOrigin(Object, OX, OY, Imperial);
    // The subtraction is done in 64 bits, because two 32-bit coordinates of opposite sign can
    // overflow.
    return CoordToUnitString(static_cast<Coord>(static_cast<int64_t>(Value) - Origin), Imperial);
}

// The result is still relative to the origin, and ReadCoordCell adds the origin back. The board's
// unit is passed as the default, and the unit reported back in TextImperial is not used.
bool TExplorePrimitive::ParseCoord(const TPrimitive& Object, const std::string& Text, Coord& Value) {
    Coord OX = 0, OY = 0;
    bool Imperial = true;
    GetUnitsAndOrigin(Object, OX, OY, Imperial);
    bool TextImperial = Imperial;
    return StrToCoordWithUnit(Imperial, Text, Value, TextImperial);
}

// Sizes such as widths use None: they have a unit but no origin, and adding one would change their
// length.
Coord TExplorePrimitive::OriginOf(const TPrimitive& Object, TOriginPart Part) {
    if (Part == TOriginPart::None) return 0;
    Coord OX = 0, OY = 0;
    bool Imperial = true;
    GetUnitsAndOrigin(Object, OX, OY, Imperial);
    return Part == TOriginPart::X ? OX : OY;
}

// The counterpart of ReadCoordCell. Both need the same Part for an attribute, or showing and
// applying an unchanged cell would shift the value by the origin.
std::string TExplorePrimitive::CoordCell(const TPrimitive& Object, Coord Value, TOriginPart Part) {
    return CoordText(Object, Value, OriginOf(Object, Part));
}

// Field is written only after the cell was read and parsed, so a wrong editor type or unreadable
// text leaves the object as it was.
bool TExplorePrimitive::ReadCoordCell(const TPrimitive& Object, const TExploreEditor& Editor, TOriginPart Part,
                                      Coord& Field) {
    std::string Text;
    if (!ReadTextCell(Editor, Text)) return false;
    // Longer input is cut to its first 255 bytes before parsing.
    if (Text.size() > 255) Text.resize(255);
    Coord V = 0;
    if (!ParseCoord(Object, Text, V)) return false;
    // Adds in 64 bits and then limits the result: 2147483000 plus an origin of 1000 is stored as
    // 2147483647. The lower limit is one above the smallest 32-bit value, so a stored coordinate
    // can be negated without overflow.
    Field = static_cast<Coord>(std::clamp<int64_t>(int64_t(V) + OriginOf(Object, Part), -2147483647, 2147483647));
    return true;
}

std::string TExplorePrimitive::AngleCell(double Value) { return platform::FloatToStrF(Value, 3); }

// Parses into a local first, so text that is not a number leaves the old angle in Field.
bool TExplorePrimitive::ReadAngleCell(const TExploreEditor& Editor, double& Field) {
    std::string Text;
    if (!ReadTextCell(Editor, Text)) return false;
    double V = 0;
    if (!TextToFloat(Text, V)) return false;
    Field = V;
    return true;
}

// The cell helpers identify the editor by dynamic_cast and return false for another type, so a
// caller can tell a mismatch from an empty text.
bool TExplorePrimitive::SetTextCell(TExploreEditor& Editor, const std::string& Text) {
    auto* E = dynamic_cast<TExploreTextEditor*>(&Editor);
    if (E) E->Text = Text;
    return E != nullptr;
}

// Text keeps its old content when the result is false.
bool TExplorePrimitive::ReadTextCell(const TExploreEditor& Editor, std::string& Text) {
    const auto* E = dynamic_cast<const TExploreTextEditor*>(&Editor);
    if (E) Text = E->Text;
    return E != nullptr;
}

bool TExplorePrimitive::SetCheckCell(TExploreEditor& Editor, bool Value) {
    auto* E = dynamic_cast<TExploreCheckEditor*>(&Editor);
    if (E) E->Checked = Value;
    return E != nullptr;
}

bool TExplorePrimitive::ReadCheckCell(const TExploreEditor& Editor, bool& Value) {
    const auto* E = dynamic_cast<const TExploreCheckEditor*>(&Editor);
    if (E) Value = E->Checked;
    return E != nullptr;
}

// Copper and mechanical layers take the name held by the board. Other layers, and objects without
// a board or layer object, fall back to the fixed LayerName.
std::string TExplorePrimitive::LayerText(const TPrimitive& Object, Integer Layer) {
    if (Object.Board && (IsCopperLayer(Layer) || IsMechanicalLayer(Layer)))
        if (const TLayerObject* L = Object.Board->GetLayer(Layer)) return L->Name;
    return std::string(LayerName(Layer));
}

// Needs an object with a board, which SetupEditor checks before it calls this. Sorting stays off
// so that the layers appear in numeric order.
void TExplorePrimitive::FillLayerPickList(const TPrimitive& Object, Integer Current, TExplorePickEditor& Editor) {
    Editor.Clear();
    Editor.SetSorted(false);
    const TBoard* Board = Object.Board;
    for (Integer L = 0; L <= LastLayer; ++L) {
        TLayerObject* LayerObject = Board->GetLayer(L);
        bool Offered = false;
        // Copper layers are offered only when they are in the stack and mechanical layers only
        // when enabled; the others need just a number between eTopLayer and eMultiLayer.
        if (IsCopperLayer(L))
            Offered = LayerObject && LayerObject->IsInStack();
        else if (IsMechanicalLayer(L))
            Offered = LayerObject && LayerObject->MechanicalEnabled;
        else
            Offered = L >= eTopLayer && L <= eMultiLayer;
        if (!Offered) continue;
        // Stores both the layer object, which may be null here, and the number, so PickedLayer can
        // still resolve the item without an object.
        Editor.Add(TExplorePickItem{LayerText(Object, L), nullptr, LayerObject, L});
    }
    // A current layer that is not offered selects the first item. If the list is empty, Select
    // leaves nothing selected.
    const Integer Index = Editor.IndexOfNumber(Current);
    Editor.Select(Index >= 0 ? Index : 0);
}

// Layer is written only on success, so callers must test the result before they use it. The range
// test refuses numbers an object cannot lie on.
bool TExplorePrimitive::PickedLayer(const TExplorePickEditor& Editor, TLayer& Layer) {
    const TExplorePickItem* Item = Editor.Selected();
    if (!Item) return false;
    const Integer L = Item->LayerObject ? Integer(Item->LayerObject->LayerId) : Item->Number;
    if (L < eTopLayer || L > eMultiLayer) return false;
    Layer = static_cast<TLayer>(L);
    return true;
}

// A polygon may show its net even if GetInNet() is false. IsObjectReference is asked before the
// pointer is handed out, because callers cast the result to TNet and use it.
TPrimitive* TExplorePrimitive::DisplayedNet(const TPrimitive& Object) {
    if (!(Object.GetInNet() || Object.ObjectId == ePolyObject)) return nullptr;
    if (!Object.Net || !IsObjectReference(Object.Net)) return nullptr;
    return Object.Net;
}

void TExplorePrimitive::FillNetPickList(const TPrimitive& Object, const TPrimitive* Current,
                                        TExplorePickEditor& Editor) {
    // Sorting is off while the nets are added, so that Add appends instead of searching for a
    // place each time. Like the layer list, this needs an object with a board.
    Editor.Clear();
    Editor.SetSorted(false);
    Object.Board->ForEachNet([&](TPrimitive* P) {
        // The static_cast relies on ForEachNet passing nothing but nets.
        Editor.Add(TExplorePickItem{static_cast<TNet*>(P)->GetName(), P, nullptr, 0});
    });
    Editor.SetSorted(true);  // one sort of the whole list, not one insertion per net
    Editor.SetSorted(false);
    // Goes in after the sort so that it stays on top, ahead of names that would sort before it.
    Editor.Insert(0, TExplorePickItem{"No Net", nullptr, nullptr, 0});
    // No current net means index 0, "No Net"; a net that is not in the list falls back to the same
    // item.
    const Integer Index = Current ? Editor.IndexOfObject(Current) : 0;
    Editor.Select(Index >= 0 ? Index : 0);
}

// ---------------------------------------------------------------------------------------------
// The base's operations.

namespace {

// Returns null unless the object is marked as part of a component and its pointer passes
// IsObjectReference.
TComp* ComponentOf(const TPrimitive& Object) {
    if (!Object.GetInComponent() || !Object.Component || !IsObjectReference(Object.Component)) return nullptr;
    return Object.Component;
}

// "Free" means there is no component. A component without a designator gives an empty text
// instead.
std::string ComponentText(const TPrimitive& Object) {
    const TComp* C = ComponentOf(Object);
    if (!C) return "Free";
    std::string Text;
    if (C->Designator) C->Designator->GetDisplayText(Text);
    return Text;
}

}  // namespace

// Text is cleared first, so an attribute not handled here, or one that does not suit the object's
// class, ends as an empty string.
void TExplorePrimitive::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    Text.clear();
    switch (Attribute) {
        case ea::ObjectKind: Text = ObjectKindDisplayNames(Object.GetObjectKind()); break;
        case ea::Layer: Text = LayerText(Object, Object.Layer); break;
        case ea::Net: {
            const TPrimitive* Net = DisplayedNet(Object);
            Text = Net ? static_cast<const TNet*>(Net)->GetName() : "No Net";
            break;
        }
        case ea::Component: Text = ComponentText(Object); break;
        case ea::Keepout: Text = BoolText(Object.GetKeepout()); break;
        // The object stores whether it can be moved, so locked is the opposite; the image, editor
        // and value methods invert it in the same way.
        case ea::Locked: Text = BoolText(!Object.GetMoveable()); break;
        case ea::Hide: Text = BoolText(Object.IsHidden()); break;
        case ea::TestpointTop: Text = BoolText(Object.GetTestPointTop()); break;
        case ea::TestpointBottom: Text = BoolText(Object.GetTestPointBottom()); break;
        case ea::TentingTop: Text = BoolText(Object.GetTentingTop()); break;
        case ea::TentingBottom: Text = BoolText(Object.GetTentingBottom()); break;
        case ea::LockPrimitives:
            // The dynamic_cast keeps the text empty for objects that are not groups; the cases
            // below do the same with their own classes.
            if (const auto* G = dynamic_cast<const TGroup*>(&Object)) Text = BoolText(G->PrimitiveLock != 0);
            break;
        case ea::Mirror:
            if (const auto* T = dynamic_cast<const TText*>(&Object)) Text = BoolText(T->MirrorFlag);
            break;
        case ea::Plated:
            if (const auto* P = dynamic_cast<const TPad*>(&Object)) Text = BoolText(P->Plated);
            break;
        case ea::PourOverSameNet:
            if (const auto* P = dynamic_cast<const TPoly*>(&Object)) Text = BoolText(P->PourOver);
            break;
        case ea::RemoveDeadCopper:
            if (const auto* P = dynamic_cast<const TPoly*>(&Object)) Text = BoolText(P->RemoveDead);
            break;
        case ea::RuleEnabled:
            if (const auto* R = dynamic_cast<const TRule*>(&Object)) Text = BoolText(R->GetRuleEnabled());
            break;
        default: break;
    }
}

// Returns false without touching Image when the attribute has no picture, so the result decides
// whether Image may be used.
bool TExplorePrimitive::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    if (Attribute == ea::Keepout) {
        LoadCheckImage(Image, Object.GetKeepout());
        return true;
    }
    if (Attribute == ea::Locked) {
        LoadCheckImage(Image, !Object.GetMoveable());
        return true;
    }
    return false;
}

void TExplorePrimitive::SetupEditor(const TPrimitive& Object, Integer Attribute, bool /*Multiple*/,
                                    TExploreEditor& Editor) {
    // Both pick lists are filled from the board, so without one the editor stays as it is.
    if (!Object.Board) return;
    if (Attribute == ea::Layer) {
        if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor)) FillLayerPickList(Object, Object.Layer, *Pick);
    } else if (Attribute == ea::Net) {
        if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor))
            FillNetPickList(Object, DisplayedNet(Object), *Pick);
    } else if (Attribute == ea::Keepout || Attribute == ea::Locked) {
        if (auto* Check = dynamic_cast<TExploreCheckEditor*>(&Editor))
            Check->Checked = Attribute == ea::Keepout ? Object.GetKeepout() : !Object.GetMoveable();
    }
}

// An editor of the wrong type or a list without a selection changes nothing.
void TExplorePrimitive::ApplyEditor(TPrimitive& Object, Integer Attribute, bool /*Multiple*/, TExploreEditor& Editor) {
    if (Attribute == ea::Layer) {
        TLayer L = 0;
        // PickedLayer stands last in the condition, so L is stored only after it has been set; its
        // initial 0 never reaches the object.
        if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor); Pick && PickedLayer(*Pick, L)) Object.Layer = L;
    } else if (Attribute == ea::Net) {
        auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
        const TExplorePickItem* Item = Pick ? Pick->Selected() : nullptr;
        if (!Item) return;
        // The "No Net" item has a null Object, which the cast passes through, so choosing it
        // clears the net. That differs from having no selection, which returned above.
        Object.Net = dynamic_cast<TNet*>(Item->Object);
    } else if (Attribute == ea::Keepout || Attribute == ea::Locked) {
        auto* Check = dynamic_cast<TExploreCheckEditor*>(&Editor);
        if (!Check) return;
        if (Attribute == ea::Keepout)
            Object.SetKeepout(Check->Checked);
        else
            Object.SetMoveable(!Check->Checked);
    }
}

bool TExplorePrimitive::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool /*Multiple*/) {
    // Kind and component appear in attribute sets so that they are listed, but they cannot be
    // edited, and so they are refused before the set is asked.
    if (Attribute == ea::ObjectKind || Attribute == ea::Component) return false;
    return ExploreAttributeSets(Object.GetObjectKind()).Contains(Attribute);
}

Integer TExplorePrimitive::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    switch (Attribute) {
        case ea::ObjectKind: return Object.GetObjectKind();
        case ea::Layer: return Object.Layer;
        case ea::Keepout: return Object.GetKeepout() ? 1 : 0;
        // Inverted as in the text: a movable object gives 0. Attributes not handled in this switch
        // give 0 as well.
        case ea::Locked: return Object.GetMoveable() ? 0 : 1;
        default: return 0;
    }
}

double TExplorePrimitive::GetFloatValue(const TPrimitive& /*Object*/, Integer /*Attribute*/) { return 0.0; }

// The attribute table types these two as Integer and Object, so CopyAttribute does not come here
// for them.
void TExplorePrimitive::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    Text.clear();
    if (Attribute == ea::ObjectKind)
        Text = ObjectKindDisplayNames(Object.GetObjectKind());
    else if (Attribute == ea::Component)
        Text = ComponentText(Object);
}

// Stricter than DisplayedNet: the net is returned only if GetInNet() holds, with no exception for
// polygons.
TPrimitive* TExplorePrimitive::GetObjectValue(const TPrimitive& Object, Integer Attribute) {
    if (Attribute == ea::Net && Object.GetInNet() && Object.Net && IsObjectReference(Object.Net)) return Object.Net;
    if (Attribute == ea::Component) return ComponentOf(Object);
    return nullptr;
}

void TExplorePrimitive::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    switch (Attribute) {
        // Only the layers an object can lie on; any other number is not stored.
        case ea::Layer:
            if (Value >= eTopLayer && Value <= eMultiLayer) Object.Layer = static_cast<TLayer>(Value);
            break;
        case ea::Keepout: Object.SetKeepout(Value != 0); break;
        // Value 1 makes the object immovable and 0 makes it movable, matching what GetIntValue
        // returns.
        case ea::Locked: Object.SetMoveable(Value == 0); break;
        default: break;
    }
}

void TExplorePrimitive::SetFloatValue(TPrimitive& /*Object*/, Integer /*Attribute*/, double /*Value*/) {}

// Ignoring the write lets CopyAttribute call any adapter without asking first whether it stores
// text.
void TExplorePrimitive::SetTextValue(TPrimitive& /*Object*/, Integer /*Attribute*/, const std::string& /*Text*/) {}

void TExplorePrimitive::SetObjectValue(TPrimitive& Object, Integer Attribute, TPrimitive* Value) {
    // Other attributes, such as the pads of a from-to, have to be stored by an override.
    if (Attribute != ea::Net) return;
    // Only a net (or none) is a net; anything else is not stored.
    if (Value && Value->ObjectId != eNetObject) return;
    // The kind test above is what makes this static_cast valid. Null passes that test and clears
    // the net.
    Object.Net = static_cast<TNet*>(Value);
}

// Handles real values and distances only. Text, object and plain integer attributes are left
// unchanged, as is the object when the text cannot be parsed.
void TExplorePrimitive::SetValueFromText(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    const TExploreAttributeInfo& Info = ExploreAttributeInfo(Attribute);
    if (Info.ValueType == ExploreValueType::Real) {
        double V = 0;
        if (TextToFloat(Text, V)) SetFloatValue(Object, Attribute, V);
        return;
    }
    if (!Info.Distance) return;
    // Text that names no unit is read in the board's unit, or as imperial without a board.
    const bool DefaultImperial = Object.Board ? Object.Board->IsImperialUnits() : true;
    Coord V = 0;
    bool Imperial = DefaultImperial;
    if (!StrToCoordWithUnit(DefaultImperial, Text, V, Imperial)) return;
    int64_t Stored = V;
    if (Object.Board) {
        // Only positions are relative to the origin. With OriginX at 1000, a text parsed to 250 is
        // stored as 1250 for X1 but as 250 for the width.
        if (Attribute == ea::X1 || Attribute == ea::X2) Stored += Object.Board->OriginX;
        if (Attribute == ea::Y1 || Attribute == ea::Y2) Stored += Object.Board->OriginY;
    }
    // Goes through the virtual SetIntValue, so the adapter of the concrete class decides where the
    // number is stored. The sum is limited first because it may not fit 32 bits.
    SetIntValue(Object, Attribute, static_cast<Integer>(std::clamp<int64_t>(Stored, -2147483647, 2147483647)));
}

void TExplorePrimitive::GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set) {
    Set = ExploreAttributeSets(Object.GetObjectKind());
}

// False tells the caller that no dialog handled the attribute.
bool TExplorePrimitive::EditAttributeWithDialog(TPrimitive& /*Object*/, Integer /*Attribute*/) { return false; }

// Looks only at the membership flags; GetObjectValue tests the pointer as well and can still
// return null.
bool TExplorePrimitive::HasObjectValue(const TPrimitive& Object, Integer Attribute) {
    if (Attribute == ea::Net) return Object.GetInNet();
    if (Attribute == ea::Component) return Object.GetInComponent();
    return false;
}

void TExplorePrimitive::SelectObjectValue(const TPrimitive& Object, Integer Attribute) {
    if (!Object.Board || !Object.Board->Selection) return;
    // Keeps overrides of GetObjectValue from selecting other things, such as the pads of a
    // from-to. Only an owning net or component is selected.
    if (Attribute != ea::Net && Attribute != ea::Component) return;
    // Without an owner the current selection is kept.
    if (TPrimitive* Owner = GetObjectValue(Object, Attribute)) Object.Board->Selection->SelectOnly(Owner);
}

// Reads through this adapter and writes through the target's, since the two objects may be of
// different kinds. Raw stored values are passed, so neither origin nor unit is involved. The
// caller should make sure that both have the attribute: the base getters answer 0 or an empty text
// for one they do not know, and that would be passed on.
void TExplorePrimitive::CopyAttribute(const TPrimitive& Source, TPrimitive& Target, Integer Attribute) {
    TExplorePrimitive* TargetAdapter = ExploreAdapterFor(Target);
    if (!TargetAdapter) return;
    switch (ExploreAttributeValueType(Attribute)) {
        case ExploreValueType::Integer:
            TargetAdapter->SetIntValue(Target, Attribute, GetIntValue(Source, Attribute));
            break;
        case ExploreValueType::Real:
            TargetAdapter->SetFloatValue(Target, Attribute, GetFloatValue(Source, Attribute));
            break;
        case ExploreValueType::Text: {
            std::string Text;
            GetTextValue(Source, Attribute, Text);
            TargetAdapter->SetTextValue(Target, Attribute, Text);
            break;
        }
        case ExploreValueType::Object:
            // Null is passed on too, so copying from an object without a net clears the target's
            // net.
            TargetAdapter->SetObjectValue(Target, Attribute, GetObjectValue(Source, Attribute));
            break;
        // Nodes, rule attributes, class members and padstack settings are edited by dialog and
        // have no single value to copy.
        case ExploreValueType::None: break;
    }
}

// Negative when First sorts before Second. Without a second object the two count as equal.
Integer CompareAttributeTexts(TExplorePrimitive& Adapter, const TPrimitive& First, Integer Attribute,
                              const TPrimitive* Second) {
    if (!Second) return 0;
    std::string A, B;
    Adapter.GetAttributeText(First, Attribute, A);
    // Second may be of another kind, so its text comes from its own adapter and not from the one
    // passed in.
    GetExploreAttributeText(*Second, Attribute, B);
    return platform::CompareText(A, B);
}

// ---------------------------------------------------------------------------------------------
// Replace patterns.

namespace {

// Strips spaces and control characters. The unsigned comparison matters: as signed char, bytes
// above 127 would be negative and get stripped. The result views the argument's memory.
std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
    return S;
}

std::size_t FindFrom(std::string_view Text, std::string_view Find, std::size_t From, bool IgnoreCase) {
    if (!IgnoreCase) return Text.find(Find, From);
    // Only a position found in the upper-case copy is returned, and the caller applies it to the
    // original text, so this relies on UpperCase keeping the length.
    const std::string Upper = platform::UpperCase(Text);
    return std::string_view(Upper).find(platform::UpperCase(Find), From);
}

}  // namespace

// Takes the first {find=replace} group out of Pattern, so repeated calls walk through the groups.
// "{R=C}{!a=b}" first gives "R" and "C" and leaves "{!a=b}"; the next call gives "a" and "b" with
// IgnoreCase set.
bool ParseReplaceGroup(std::string& Pattern, std::string& Find, std::string& Replace, bool& IgnoreCase) {
    Pattern = std::string(Trimmed(Pattern));
    const std::size_t Open = Pattern.find('{');
    const std::size_t Close = Pattern.find('}');
    if (Open == std::string::npos || Close == std::string::npos || Close < Open) return false;
    std::string Group = Pattern.substr(Open + 1, Close - Open - 1);
    // The group is removed before its content is checked. One without '=' still returns false,
    // which ends the loop in ApplyReplacePattern and leaves later groups unread.
    Pattern.erase(Open, Close - Open + 1);
    IgnoreCase = false;
    // The mark counts anywhere in the group, and only the first one is removed: "{ab!=c}" finds
    // "ab" in any case.
    if (const std::size_t Bang = Group.find('!'); Bang != std::string::npos) {
        IgnoreCase = true;
        Group.erase(Bang, 1);
    }
    // Split at the first '=', so the replacement may contain more of them: "{a=b=c}" replaces "a"
    // by "b=c".
    const std::size_t Equal = Group.find('=');
    if (Equal == std::string::npos) return false;
    Find = std::string(Trimmed(std::string_view(Group).substr(0, Equal)));
    Replace = std::string(Trimmed(std::string_view(Group).substr(Equal + 1)));
    // An empty Find would match at every position, and the replace loop would never end.
    return !Find.empty();
}

void ApplyReplacePattern(std::string_view Old, std::string_view Pattern, std::string& New) {
    // Without both braces the pattern is not a replacement but the whole new text: "X" turns "R1"
    // into "X".
    if (Pattern.find('{') == std::string_view::npos || Pattern.find('}') == std::string_view::npos) {
        New = std::string(Pattern);
        return;
    }
    std::string Result(Old);
    std::string Rest(Pattern), Find, Replace;
    bool IgnoreCase = false;
    // Groups work one after another on the result so far: "{A=B}{B=C}" turns "AB" into "BB" and
    // then into "CC".
    while (ParseReplaceGroup(Rest, Find, Replace, IgnoreCase)) {
        // The search resumes behind the inserted text, so a replacement that contains the find
        // text is not replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
        for (std::size_t At = FindFrom(Result, Find, 0, IgnoreCase); At != std::string::npos;
             At = FindFrom(Result, Find, At + Replace.size(), IgnoreCase))
            Result.replace(At, Find.size(), Replace);
    }
    // Assigned only at the end, from a separate copy, so New may be the same string that Old
    // views.
    New = std::move(Result);
}

// ---------------------------------------------------------------------------------------------
// The table.

namespace {

// The function-local static exists from the first call on and owns the adapters.
std::array<std::unique_ptr<TExplorePrimitive>, ExploreAdapterTableSize>& Table() {
    static std::array<std::unique_ptr<TExplorePrimitive>, ExploreAdapterTableSize> T;
    return T;
}

bool TableFilled = false;

}  // namespace

// Null for a kind out of range, for a kind without an adapter and before the table is filled. The
// table keeps ownership, so callers must not delete the result.
TExplorePrimitive* ExploreAdapterTable(Integer Kind) {
    if (Kind < 0 || Kind >= ExploreAdapterTableSize) return nullptr;
    return Table()[std::size_t(Kind)].get();
}

TExplorePrimitive* ExploreAdapterFor(const TPrimitive& Object) { return ExploreAdapterTable(Object.GetObjectKind()); }

void FillExploreAdapterTable() {
    // A repeated call returns here, which keeps the existing adapters and the pointers to them
    // valid.
    if (TableFilled) return;
    for (Integer Kind = 0; Kind < ExploreAdapterTableSize; ++Kind)
        Table()[std::size_t(Kind)] = MakeExploreAdapter(static_cast<TObjectKind>(Kind));
    TableFilled = true;
}

// Pointers obtained from the table earlier dangle after this. Resetting the flag allows the table
// to be filled again.
void FreeExploreAdapterTable() {
    for (auto& Entry : Table()) Entry.reset();
    TableFilled = false;
}

bool ExploreAdapterTableFilled() { return TableFilled; }

void GetExploreAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    // Cleared here as well, so an object without an adapter gives an empty text instead of the
    // caller's old one.
    Text.clear();
    if (TExplorePrimitive* Adapter = ExploreAdapterFor(Object)) Adapter->GetAttributeText(Object, Attribute, Text);
}

}  // namespace trazelle
