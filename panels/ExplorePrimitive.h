// The list adapters: one adapter object per object kind reads and writes the attributes of
// board objects by a small attribute number, so that the list panel, the object inspector, the
// find-similar form and the query language show and edit any attribute of any object without
// knowing its class.
//
// Attribute ids and their tables
// ------------------------------
// ExploreAttributeId 0 to 194 names an attribute. Each id has a caption (column header and
// inspector row caption), an identifier without blanks, a value type (which typed getter and
// setter serve it and how CopyAttribute carries it) and the in-place editor the list panel
// opens for it. Ids 16 to 114 are 33 groups of three (pad shape, pad X size, pad Y size) for
// the pad layer positions "All Layers", "Top Layer", "Mid Layer 1" to "Mid Layer 30" and
// "Bottom Layer". ExploreAttributeSets gives, per object kind 0 to 79, the attributes an object
// of that kind can fill.
//
// The adapters
// ------------
// ExploreAdapterTable(Kind) answers the adapter of an object kind 0 to 79 (nil for the kinds
// 0, 75, 78 and 79 and for any kind outside the table). The base class handles the attributes
// every primitive shares (kind, layer, net, component, keep-out, locked and a few flags); each
// kind's adapter overrides the operations for its own attributes and hands every other id to
// the base. Adapters keep no state, so every panel of every document shares them.
//
// Writes change the object's fields and nothing else: no modify bracket, no board event, no
// repaint, no undo. The caller brackets each object (see panels/ExploreEdit.h). Text that does
// not convert leaves the value unchanged; an attribute an adapter does not handle reads as
// empty text, 0, 0.0, nil or false and is never written. Locations are shown relative to the
// board's origin in the board's units and stored absolute.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <array>
#include <bitset>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trazelle {

class TPrimitive;
class TLayerObject;

// ---------------------------------------------------------------------------------------------
// Attribute ids and sets.

using ExploreAttributeId = Byte;
inline constexpr Integer ExploreAttributeCount = 195;  // ids 0 to 194
inline constexpr Integer ExploreAttributeSetBits = 200;

// Attribute ids that code names directly.
namespace ea {
inline constexpr ExploreAttributeId ObjectKind = 0;
inline constexpr ExploreAttributeId StringType = 1;
inline constexpr ExploreAttributeId Layer = 2;
inline constexpr ExploreAttributeId Net = 3;
inline constexpr ExploreAttributeId Component = 4;
inline constexpr ExploreAttributeId X1 = 5;
inline constexpr ExploreAttributeId Y1 = 6;
inline constexpr ExploreAttributeId X2 = 7;
inline constexpr ExploreAttributeId Y2 = 8;
inline constexpr ExploreAttributeId Width = 9;
inline constexpr ExploreAttributeId Keepout = 10;
inline constexpr ExploreAttributeId Locked = 11;
inline constexpr ExploreAttributeId Color = 12;
inline constexpr ExploreAttributeId Nodes = 13;
inline constexpr ExploreAttributeId Hide = 14;
inline constexpr ExploreAttributeId PadStackMode = 15;
inline constexpr ExploreAttributeId FirstPadLayerAttribute = 16;  // shape of "All Layers"
inline constexpr ExploreAttributeId LastPadLayerAttribute = 114;  // Y size of "Bottom Layer"
inline constexpr Integer PadLayerPositions = 33;  // all layers, then copper layers 1 to 32
inline constexpr ExploreAttributeId Name = 115;
inline constexpr ExploreAttributeId ShowName = 116;
inline constexpr ExploreAttributeId Comment = 117;
inline constexpr ExploreAttributeId ShowComment = 118;
inline constexpr ExploreAttributeId ComponentType = 119;
inline constexpr ExploreAttributeId Footprint = 120;
inline constexpr ExploreAttributeId ChannelOffset = 121;
inline constexpr ExploreAttributeId Rotation = 122;
inline constexpr ExploreAttributeId LockPrimitives = 123;
inline constexpr ExploreAttributeId StringText = 124;
inline constexpr ExploreAttributeId TextHeight = 125;
inline constexpr ExploreAttributeId TextWidth = 126;
inline constexpr ExploreAttributeId Font = 127;
inline constexpr ExploreAttributeId AutoPosition = 128;
inline constexpr ExploreAttributeId Mirror = 129;
inline constexpr ExploreAttributeId ViaDiameter = 130;
inline constexpr ExploreAttributeId HoleSize = 131;
inline constexpr ExploreAttributeId StartLayer = 132;
inline constexpr ExploreAttributeId StopLayer = 133;
inline constexpr ExploreAttributeId TestpointTop = 134;
inline constexpr ExploreAttributeId TestpointBottom = 135;
inline constexpr ExploreAttributeId TentingTop = 136;
inline constexpr ExploreAttributeId TentingBottom = 137;
inline constexpr ExploreAttributeId SolderMaskOverride = 138;
inline constexpr ExploreAttributeId SolderMaskExpansion = 139;
inline constexpr ExploreAttributeId ElectricalType = 140;
inline constexpr ExploreAttributeId Plated = 141;
inline constexpr ExploreAttributeId PasteMaskOverride = 142;
inline constexpr ExploreAttributeId PasteMaskExpansion = 143;
inline constexpr ExploreAttributeId ArcRadius = 144;
inline constexpr ExploreAttributeId ArcStartAngle = 145;
inline constexpr ExploreAttributeId ArcStopAngle = 146;
inline constexpr ExploreAttributeId CoordinateSize = 147;
inline constexpr ExploreAttributeId CoordinateLineWidth = 148;
inline constexpr ExploreAttributeId CoordinateUnitStyle = 149;
inline constexpr ExploreAttributeId PourOverSameNet = 150;
inline constexpr ExploreAttributeId RemoveDeadCopper = 151;
inline constexpr ExploreAttributeId PolygonGridSize = 152;
inline constexpr ExploreAttributeId PolygonTrackWidth = 153;
inline constexpr ExploreAttributeId HatchingStyle = 154;
inline constexpr ExploreAttributeId SurroundPads = 155;
inline constexpr ExploreAttributeId MinimumPrimitiveSize = 156;
inline constexpr ExploreAttributeId RuleEnabled = 157;
inline constexpr ExploreAttributeId RulePriority = 158;
inline constexpr ExploreAttributeId RuleScope1 = 159;
inline constexpr ExploreAttributeId RuleScope2 = 160;
inline constexpr ExploreAttributeId RuleAttributes = 161;
inline constexpr ExploreAttributeId RuleComment = 162;
inline constexpr ExploreAttributeId RuleType = 163;
inline constexpr ExploreAttributeId ClassType = 164;
inline constexpr ExploreAttributeId ClassMembers = 165;
inline constexpr ExploreAttributeId RuleCategory = 166;
inline constexpr ExploreAttributeId ViolatingPrimitive1 = 167;
inline constexpr ExploreAttributeId ViolatingPrimitive2 = 168;
inline constexpr ExploreAttributeId ViolationDescription = 169;
inline constexpr ExploreAttributeId FromPad = 170;
inline constexpr ExploreAttributeId ToPad = 171;
inline constexpr ExploreAttributeId PadStackSettings = 172;
inline constexpr ExploreAttributeId DimensionFormat = 173;
inline constexpr ExploreAttributeId DimensionUnit = 174;
inline constexpr ExploreAttributeId DimensionPrecision = 175;
inline constexpr ExploreAttributeId DimensionPrefix = 176;
inline constexpr ExploreAttributeId DimensionSuffix = 177;
inline constexpr ExploreAttributeId DimensionTextLineWidth = 178;
inline constexpr ExploreAttributeId DimensionTextHeight = 179;
inline constexpr ExploreAttributeId DimensionTextGap = 180;
inline constexpr ExploreAttributeId DimensionFont = 181;
inline constexpr ExploreAttributeId DimensionTextPosition = 182;
inline constexpr ExploreAttributeId ArrowSize = 183;
inline constexpr ExploreAttributeId ArrowLineWidth = 184;
inline constexpr ExploreAttributeId ArrowPosition = 185;
inline constexpr ExploreAttributeId ArrowLength = 186;
inline constexpr ExploreAttributeId ArrowGap = 187;
inline constexpr ExploreAttributeId LeaderDot = 188;
inline constexpr ExploreAttributeId LeaderDotSize = 189;
inline constexpr ExploreAttributeId ExtensionOffset = 190;
inline constexpr ExploreAttributeId ExtensionLineWidth = 191;
inline constexpr ExploreAttributeId ExtensionPickGap = 192;
inline constexpr ExploreAttributeId LeaderShape = 193;
inline constexpr ExploreAttributeId AngularStep = 194;

// The pad shape id of layer position G (0 all layers, 1 to 32 the copper layers); the X size
// is the next id and the Y size the one after it.
constexpr Integer PadShapeAttribute(Integer Position) { return FirstPadLayerAttribute + 3 * Position; }
}  // namespace ea

// A set of attribute ids (bit n for id n). Ids 195 to 199 are never members; a membership
// test for any value outside 0 to 199 answers false.
class ExploreAttributeSet {
public:
    ExploreAttributeSet() = default;
    // Single ids and inclusive ranges {First, Last}.
    ExploreAttributeSet(std::initializer_list<std::pair<Integer, Integer>> Ranges);

    bool Contains(Integer Id) const { return Id >= 0 && Id < ExploreAttributeCount && FBits.test(std::size_t(Id)); }
    // Ids outside 0 to 194 are ignored.
    void Include(Integer Id);
    void Include(Integer First, Integer Last);
    void Exclude(Integer Id);
    ExploreAttributeSet& operator|=(const ExploreAttributeSet& Other) {
        FBits |= Other.FBits;
        return *this;
    }
    bool Empty() const { return FBits.none(); }
    Integer Count() const { return static_cast<Integer>(FBits.count()); }
    bool operator==(const ExploreAttributeSet& Other) const { return FBits == Other.FBits; }
    // The members in ascending order.
    std::vector<ExploreAttributeId> Members() const;

private:
    std::bitset<ExploreAttributeSetBits> FBits;
};

// ---------------------------------------------------------------------------------------------
// Static attribute tables.

enum class ExploreValueType : Byte { None, Integer, Real, Text, Object };
enum class ExploreEditorKind : Byte { None, Check, PickList, Text, Dialog };

struct TExploreAttributeInfo {
    std::string Caption;
    std::string Identifier;
    ExploreValueType ValueType = ExploreValueType::None;
    bool Distance = false;  // an Integer holding a coordinate, shown and typed with a unit
    ExploreEditorKind Editor = ExploreEditorKind::None;
};

// The entry of an id 0 to 194; any other value answers an empty entry of type None.
const TExploreAttributeInfo& ExploreAttributeInfo(Integer Id);
// Captions and identifiers by id; the empty text outside 0 to 194.
const std::string& ExploreAttributeCaptions(Integer Id);
const std::string& ExploreAttributeIdentifiers(Integer Id);
inline ExploreValueType ExploreAttributeValueType(Integer Id) { return ExploreAttributeInfo(Id).ValueType; }
inline bool IsDistanceAttribute(Integer Id) { return ExploreAttributeInfo(Id).Distance; }
inline ExploreEditorKind ExploreAttributeEditor(Integer Id) { return ExploreAttributeInfo(Id).Editor; }
// The id whose identifier is Name (letter case ignored); -1 when none.
Integer FindExploreAttribute(std::string_view Identifier);

// The display name of an object kind 0 to 80; the empty text outside.
std::string_view ObjectKindDisplayNames(Integer Kind);
// The attributes of an object kind 0 to 79; the empty set for kind 80 and outside.
const ExploreAttributeSet& ExploreAttributeSets(Integer Kind);

// ---------------------------------------------------------------------------------------------
// The in-place editors that SetupEditor fills and ApplyEditor reads. The list panel binds them
// to its grid's cell editors; the inspector reads the pick lists as its choice lists.

class TExploreEditor {
public:
    virtual ~TExploreEditor() = default;
};

// A one-line text edit.
class TExploreTextEditor : public TExploreEditor {
public:
    std::string Text;
};

// A "True"/"False" check box.
class TExploreCheckEditor : public TExploreEditor {
public:
    bool Checked = false;
};

// One entry of a pick list: its text and what it stands for (a board object, a layer object or
// a number such as a shape or an enumeration's ordinal).
struct TExplorePickItem {
    std::string Text;
    TPrimitive* Object = nullptr;
    TLayerObject* LayerObject = nullptr;
    Integer Number = 0;
};

// A drop-down list with an edit text (the text typed or chosen).
class TExplorePickEditor : public TExploreEditor {
public:
    std::vector<TExplorePickItem> Items;
    Integer ItemIndex = -1;  // the chosen entry, -1 for none
    std::string Text;

    void Clear();
    // A sorted list keeps its entries in text order (letter case ignored; equal texts in the
    // order they came); switching sorting on sorts the entries at once.
    void SetSorted(bool Value);
    bool Sorted() const { return FSorted; }
    // Answers the entry's index.
    Integer Add(TExplorePickItem Item);
    Integer Add(std::string Text, Integer Number) {
        return Add(TExplorePickItem{std::move(Text), nullptr, nullptr, Number});
    }
    void Insert(Integer Index, TExplorePickItem Item);
    Integer Count() const { return static_cast<Integer>(Items.size()); }
    // The chosen entry; nil when none is chosen.
    const TExplorePickItem* Selected() const;
    // Chooses an entry (the edit text follows); an index outside the list chooses none.
    void Select(Integer Index);
    Integer IndexOfObject(const TPrimitive* Object) const;
    Integer IndexOfNumber(Integer Number) const;
    // Letter case ignored; -1 when none.
    Integer IndexOfText(std::string_view Text) const;

private:
    bool FSorted = false;
};

// An image an adapter draws for a Boolean attribute: 16 by 16 pixels, 8 bits per pixel,
// palette index 0 transparent.
struct TExploreImage {
    std::string ResourceName;
    Integer Size = 16;  // the cell size the caller draws in (colour swatches follow it)
    Integer Width = 0;
    Integer Height = 0;
    Integer BitsPerPixel = 0;
    bool Transparent = false;
    std::vector<Byte> Pixels;  // row by row from the top
    std::vector<Cardinal> Palette;  // the colour ($00BBGGRR) of each pixel value
};

// ---------------------------------------------------------------------------------------------
// The adapter base.

class TExplorePrimitive {
public:
    TExplorePrimitive() = default;
    virtual ~TExplorePrimitive() = default;
    TExplorePrimitive(const TExplorePrimitive&) = delete;
    TExplorePrimitive& operator=(const TExplorePrimitive&) = delete;

    // ---- virtual operations, in slot order ----
    virtual void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text);
    // True when an image was loaded; the image is untouched otherwise.
    virtual bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image);
    // Fills the editor when it is of the class the attribute needs and the object has a board.
    virtual void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor);
    // Writes the editor's value into the object; an editor of another class is ignored.
    virtual void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor);
    virtual bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple);
    virtual Integer GetIntValue(const TPrimitive& Object, Integer Attribute);
    virtual double GetFloatValue(const TPrimitive& Object, Integer Attribute);
    virtual void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text);
    virtual TPrimitive* GetObjectValue(const TPrimitive& Object, Integer Attribute);
    virtual void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value);
    virtual void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value);
    virtual void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text);
    virtual void SetObjectValue(TPrimitive& Object, Integer Attribute, TPrimitive* Value);
    // Parses the text by the attribute's value type (reals; distances with an optional "mm" or
    // "mil", X and Y locations relative to the board's origin) and stores it through
    // SetFloatValue or SetIntValue; text that does not convert changes nothing.
    virtual void SetValueFromText(TPrimitive& Object, Integer Attribute, const std::string& Text);
    virtual void GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set);
    // Shows the attribute's own dialog; true only when the object changed.
    virtual bool EditAttributeWithDialog(TPrimitive& Object, Integer Attribute);
    virtual bool HasObjectValue(const TPrimitive& Object, Integer Attribute);
    // Makes the object's net (3) or component (4) the board's whole selection.
    virtual void SelectObjectValue(const TPrimitive& Object, Integer Attribute);
    // Reads the attribute from Source through this adapter and writes it into Target through
    // the adapter of Target's kind.
    virtual void CopyAttribute(const TPrimitive& Source, TPrimitive& Target, Integer Attribute);

    // ---- helpers ----
    // The check image: "ENABLEDBITMAP" for true, "DISABLEDBITMAP" for false.
    static void LoadCheckImage(TExploreImage& Image, bool State);
    // The origin and unit system an adapter shows a location in: the board's when the object
    // is in its board; the board's units and (0, 0) when it has a board but is not in it;
    // imperial and (0, 0) without a board.
    static void GetUnitsAndOrigin(const TPrimitive& Object, Coord& OriginX, Coord& OriginY, bool& Imperial);
    // A coordinate shown with the unit of GetUnitsAndOrigin, after subtracting Origin.
    static std::string CoordText(const TPrimitive& Object, Coord Value, Coord Origin = 0);
    // A coordinate read in the object's units (a trailing "mm" or "mil" chooses); false when the
    // text does not read, Value unchanged.
    static bool ParseCoord(const TPrimitive& Object, const std::string& Text, Coord& Value);
    // The object's layer as shown: the board's (renamable) layer name for copper, plane and
    // mechanical layers of an object with a board, the fixed layer name otherwise.
    static std::string LayerText(const TPrimitive& Object, Integer Layer);
    static const char* BoolText(bool Value) { return Value ? "True" : "False"; }

    // Which part of the origin a location attribute is shown relative to.
    enum class TOriginPart : Byte { None, X, Y };
    // The part of GetUnitsAndOrigin's origin.
    static Coord OriginOf(const TPrimitive& Object, TOriginPart Part);
    // A coordinate cell: the value minus the origin part, with the object's unit.
    static std::string CoordCell(const TPrimitive& Object, Coord Value, TOriginPart Part);
    // Reads a text editor's coordinate (at most 255 characters) in the object's units and
    // stores it plus the origin part; false (Field unchanged) for another editor or a text that
    // does not read.
    static bool ReadCoordCell(const TPrimitive& Object, const TExploreEditor& Editor, TOriginPart Part, Coord& Field);
    // An angle or rotation cell: three decimals ("90.000").
    static std::string AngleCell(double Value);
    // Reads a text editor's number; the empty text reads as 0. False (Field unchanged) for
    // another editor or a text that is not a number.
    static bool ReadAngleCell(const TExploreEditor& Editor, double& Field);
    // Puts the text into a text editor; false for another editor.
    static bool SetTextCell(TExploreEditor& Editor, const std::string& Text);
    // The text of a text editor; false for another editor.
    static bool ReadTextCell(const TExploreEditor& Editor, std::string& Text);
    // Ticks a check editor; false for another editor.
    static bool SetCheckCell(TExploreEditor& Editor, bool Value);
    // The state of a check editor; false for another editor.
    static bool ReadCheckCell(const TExploreEditor& Editor, bool& Value);

protected:
    // The layer pick list of the board (layers offered by the stack, enabled mechanical layers,
    // the other layers 1 to 74), the entry of Current chosen, else the first.
    static void FillLayerPickList(const TPrimitive& Object, Integer Current, TExplorePickEditor& Editor);
    // The chosen entry's layer; false when none is chosen.
    static bool PickedLayer(const TExplorePickEditor& Editor, TLayer& Layer);
    // "No Net" and the board's nets in text order, the entry of Current (nil: "No Net") chosen.
    static void FillNetPickList(const TPrimitive& Object, const TPrimitive* Current, TExplorePickEditor& Editor);
    // The net an object shows: its net link when it is in a net or is a polygon.
    static TPrimitive* DisplayedNet(const TPrimitive& Object);
};

// 0 when Second is nil; otherwise the case-insensitive comparison of the attribute's text of
// First (through Adapter) with that of Second (through the adapter of Second's own kind).
Integer CompareAttributeTexts(TExplorePrimitive& Adapter, const TPrimitive& First, Integer Attribute,
                              const TPrimitive* Second);

// Multi-object renames: when Pattern holds both "{" and "}", each group {find=replace} of it
// (trimmed; "!" in a group ignores letter case) replaces every occurrence of find in Old, the
// search going on after each inserted text; otherwise New is Pattern itself.
void ApplyReplacePattern(std::string_view Old, std::string_view Pattern, std::string& New);
// Takes the first group out of Pattern; false when there is no well-formed group (no braces,
// "}" before "{", no "=" or an empty find text).
bool ParseReplaceGroup(std::string& Pattern, std::string& Find, std::string& Replace, bool& IgnoreCase);

// ---------------------------------------------------------------------------------------------
// The adapter table.

inline constexpr Integer ExploreAdapterTableSize = 80;  // kinds 0 to 79

// The adapter of an object kind; nil for an empty entry, a kind outside the table, and before
// the table is filled (FillExploreAdapterTable, at module start-up).
TExplorePrimitive* ExploreAdapterTable(Integer Kind);
// The adapter of the object's own kind (TPrimitive::GetObjectKind); nil when there is none.
TExplorePrimitive* ExploreAdapterFor(const TPrimitive& Object);
// Fills every entry, each with its own instance, in kind order; a second call leaves the
// table as it is.
void FillExploreAdapterTable();
// Frees every entry.
void FreeExploreAdapterTable();
bool ExploreAdapterTableFilled();

// The attribute text of any object through the table: the empty text when its kind has no
// adapter.
void GetExploreAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text);

}  // namespace trazelle
