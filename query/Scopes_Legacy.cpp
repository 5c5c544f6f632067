/*
 * Reads rule scopes from older record layouts and turns them into query texts.
 * ReadScopeCountRecord and ReadScopeKindRecord bring the record's keys to upper case, make
 * sub-scopes with CreateSubScope, fill them and hand them to TScope::Add, which keeps one per kind
 * in the order of the kinds. BuildQueryText then joins the texts of the sub-scopes with And. The
 * kind number ties it all together: it indexes the name tables, orders the items and decides
 * CompareScopeSpecificity. Apart from this, one flag remembers that an incompatible scope was met
 * until a warning reports it or a reset clears it.
 */
#include "query/Scopes_Legacy.h"

#include "model/base/Layers.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "query/ScopeParsing.h"

#include <algorithm>

namespace trazelle {

namespace {

// The position is the TScopeKind value: ScopeKindFromName casts the index found here to the kind.
// A name moved to another place would change the kind read from a record, and every table of this
// size must keep the same order. ReadRuleScope also builds record keys from these names.
constexpr std::array<std::string_view, LegacyScopeKindCount> KindNames = {
    "Board",     "LayerClass", "Layer",        "ObjectKind",  "Footprint", "ComponentClass",
    "Component", "NetClass",   "Net",          "FromToClass", "FromTo",    "PadClass",
    "PadSpec",   "ViaSpec",    "FootprintPad", "Pad",         "Region"};

// The query functions of the name kinds, and the group key each kind reads.
constexpr std::array<std::string_view, LegacyScopeKindCount> QueryFunctions = {"",
                                                                               "InLayerClass",
                                                                               "OnLayer",
                                                                               "",
                                                                               "HasFootprint",
                                                                               "InComponentClass",
                                                                               "InComponent",
                                                                               "InNetClass",
                                                                               "InNet",
                                                                               "InFromToClass",
                                                                               "InFromTo",
                                                                               "InPadClass",
                                                                               "",
                                                                               "",
                                                                               "HasFootprintPad",
                                                                               "HasPad",
                                                                               "InRegion"};
// Used by ReadRecordFields only. A region has no single key and reads four keys of its own there.
constexpr std::array<std::string_view, LegacyScopeKindCount> GroupKeys = {"",
                                                                          "VisibleLayerClass",
                                                                          "VisibleLayer",
                                                                          "VisibleObjectSet",
                                                                          "",
                                                                          "VisibleComponentClass",
                                                                          "VisibleComponent",
                                                                          "VisibleNetClass",
                                                                          "VisibleNet",
                                                                          "VisibleFromToClass",
                                                                          "VisibleFromTo",
                                                                          "",
                                                                          "",
                                                                          "",
                                                                          "",
                                                                          "VisiblePad",
                                                                          ""};

// The position is the bit number that ParseObjectSet sets: "Wire" at 1 gives 2, "Via" at 4 gives
// 16. The order must therefore agree with the flags that ObjectKindQueryText tests.
constexpr std::array<std::string_view, 8> ObjectSetNames = {"NoObject", "Wire", "Pin",     "Smd",
                                                            "Via",      "Fill", "Polygon", "Keep-Out"};

std::string CutShortName(std::string_view Text) {
    return std::string(Text.substr(0, std::min(Text.size(), platform::MaxShortStringLength)));
}

// The name of a layer in the parameter texts ("TOP", "MID1" ... "BOTTOM").
std::string LayerParameterText(Integer Layer) {
    // The name comes from writing the layer into a scratch record and reading it back as a string,
    // so it is spelled just as the records spell it. The key "L" has no meaning outside this
    // record.
    std::string Record, Value;
    ParameterFields().AddLayerParameter(Record, "L", Layer);
    ParameterFields().GetStringParameter(Record, "L", Value);
    return Value;
}

// The way back from LayerParameterText, again through a scratch record; a name that is not a layer
// gives 0.
Byte LayerFromParameterText(std::string_view Name) {
    Byte Layer = 0;
    const std::string Record = "|L=" + std::string(Name);
    if (!ParameterFields().GetLayerParameter(Record, "L", Layer)) Layer = 0;
    return Layer;
}

// A length in mils with two decimals, as the query texts write it.
std::string MilsText(Coord Value) { return platform::FloatToStrF(Value / 10000.0, 2); }

// A coordinate written as a number with an optional trailing "mil" or "mm" (mils without one);
// 0 when it is not a number.
Coord CoordFromText(std::string_view Field) {
    std::string Text = platform::Trim(Field);
    bool MM = false;
    // The length is tested first, as size() - 3 would wrap round on a shorter text. The unit is
    // cut off before the conversion, which takes the bare number: "10mil" becomes 10 for
    // MilsToCoord, "2.5mm" becomes 2.5 for MMToCoord.
    if (Text.size() >= 3 && platform::SameText(std::string_view(Text).substr(Text.size() - 3), "mil")) {
        Text.resize(Text.size() - 3);
    } else if (Text.size() >= 2 && platform::SameText(std::string_view(Text).substr(Text.size() - 2), "mm")) {
        Text.resize(Text.size() - 2);
        MM = true;
    }
    double V = 0;
    if (!platform::TryStrToFloat(Text, V)) return 0;
    return MM ? MMToCoord(V) : MilsToCoord(V);
}

// Takes a shape either by its name in FileNames or by the one ShapeKindName gives for the same
// number, both without regard to case. The index is the shape's number, so the order of FileNames
// is fixed; an unknown name gives 0.
Byte ShapeFromName(std::string_view Name) {
    static constexpr std::array<std::string_view, 9> FileNames = {
        "NoShape", "Round", "Rectangular", "Octogonal", "Circle", "Arc", "Terminator", "RoundRect", "RotatedRect"};
    for (std::size_t I = 0; I < FileNames.size(); ++I)
        if (platform::SameText(Name, FileNames[I]) || platform::SameText(Name, ShapeKindName(static_cast<Integer>(I))))
            return static_cast<Byte>(I);
    return 0;
}

// The value fields of the count layout: each takes the text up to the first "#" and removes
// it with the "#"; without a "#" the text stays and the field is empty.
bool TakeField(std::string& Text, std::string& Field) {
    // With "1#0#TOP" the first call gives "1" and leaves "0#TOP", the second gives "0" and leaves
    // "TOP"; a third call finds no "#", returns false and leaves "TOP" for the caller to use as
    // the last field.
    const std::size_t Hash = Text.find('#');
    if (Hash == std::string::npos) {
        Field.clear();
        return false;
    }
    Field = Text.substr(0, Hash);
    Text.erase(0, Hash + 1);
    return true;
}
// Only the exact text "1" is true; a missing field is false.
bool TakeFlagField(std::string& Text) {
    std::string F;
    return TakeField(Text, F) && F == "1";
}
Byte TakeLayerField(std::string& Text) {
    std::string F;
    return TakeField(Text, F) ? LayerFromParameterText(F) : 0;
}
Coord TakeCoordField(std::string& Text) {
    std::string F;
    return TakeField(Text, F) ? CoordFromText(F) : 0;
}
std::string TakeTextField(std::string& Text) {
    std::string F;
    TakeField(Text, F);
    return CutShortName(F);
}
Byte TakeShapeField(std::string& Text) {
    std::string F;
    return TakeField(Text, F) ? ShapeFromName(F) : 0;
}

bool GetString(std::string_view Record, std::string_view Key, std::string& Value) {
    return ParameterFields().GetStringParameter(Record, Key, Value);
}

// Appends a term of a query text: in brackets, joined to what is there by Joiner.
void AppendTerm(std::string& Text, std::string_view Joiner, std::string_view Term) {
    // The brackets keep each term whole whatever joins it: "IsWire" and then "IsVia" with " Or "
    // give "(IsWire) Or (IsVia)".
    if (!Text.empty()) Text += Joiner;
    Text += '(';
    Text += Term;
    Text += ')';
}

// The two pin flags together become the single term IsPad, and each alone its own term. With none
// of the tested flags set the text stays empty, and BuildQueryText leaves the sub-scope out.
std::string ObjectKindQueryText(Byte Flags) {
    std::string Text;
    if (Flags & ofWire) AppendTerm(Text, " Or ", "IsWire");
    if ((Flags & ofThruPin) && (Flags & ofSmdPin)) {
        AppendTerm(Text, " Or ", "IsPad");
    } else {
        if (Flags & ofThruPin) AppendTerm(Text, " Or ", "IsThruPin");
        if (Flags & ofSmdPin) AppendTerm(Text, " Or ", "IsSMTPin");
    }
    if (Flags & ofVia) AppendTerm(Text, " Or ", "IsVia");
    if (Flags & ofFill) AppendTerm(Text, " Or ", "IsFill");
    if (Flags & ofPolygon) AppendTerm(Text, " Or ", "InPoly");
    if (Flags & ofKeepOut) AppendTerm(Text, " Or ", "IsKeepOut");
    return Text;
}

// Numbers above 8 lie outside the shapes that ShapeFromName can return and take the name of shape
// 0.
std::string ShapeText(Byte Shape) { return std::string(ShapeKindName(Shape <= 8 ? Shape : 0)); }

// Joins a term for each enabled field with And; a value whose flag is off has no effect, and with
// no flag set the text is empty. A hole size of 300000 with the net GND gives "(HoleSize = 30.00)
// And (InNet('GND'))", since a mil is 10000 units. The middle sizes and shape are asked of
// MidLayer1.
std::string PadSpecQueryText(const TPadSpecData& D) {
    std::string Text;
    const auto Add = [&](bool On, const std::string& Term) {
        if (On) AppendTerm(Text, " And ", Term);
    };
    Add(D.LayerEnabled, "Layer = '" + LayerParameterText(D.Layer) + "'");
    Add(D.HoleSizeEnabled, "HoleSize = " + MilsText(D.HoleSize));
    Add(D.NetEnabled, "InNet('" + D.Net + "')");
    Add(D.TopXEnabled, "PadXSize_TopLayer = " + MilsText(D.TopXSize));
    Add(D.TopYEnabled, "PadYSize_TopLayer = " + MilsText(D.TopYSize));
    Add(D.TopShapeEnabled, "PadShape_TopLayer = " + ShapeText(D.TopShape));
    Add(D.MidXEnabled, "PadXSize_MidLayer1 = " + MilsText(D.MidXSize));
    Add(D.MidYEnabled, "PadYSize_MidLayer1 = " + MilsText(D.MidYSize));
    Add(D.MidShapeEnabled, "PadShape_MidLayer1 = " + ShapeText(D.MidShape));
    Add(D.BottomXEnabled, "PadXSize_BottomLayer = " + MilsText(D.BottomXSize));
    Add(D.BottomYEnabled, "PadYSize_BottomLayer = " + MilsText(D.BottomYSize));
    Add(D.BottomShapeEnabled, "PadShape_BottomLayer = " + ShapeText(D.BottomShape));
    return Text;
}

// Works as PadSpecQueryText does; the blanks before the equal signs are part of the text produced.
std::string ViaSpecQueryText(const TViaSpecData& D) {
    std::string Text;
    const auto Add = [&](bool On, const std::string& Term) {
        if (On) AppendTerm(Text, " And ", Term);
    };
    Add(D.HoleSizeEnabled, "HoleSize    = " + MilsText(D.HoleSize));
    Add(D.DiameterEnabled, "ViaDiameter = " + MilsText(D.Diameter));
    Add(D.StartLayerEnabled, "StartLayer  = '" + LayerParameterText(D.StartLayer) + "'");
    Add(D.StopLayerEnabled, "StopLayer   = '" + LayerParameterText(D.StopLayer) + "'");
    Add(D.NetEnabled, "InNet('" + D.Net + "')");
    return Text;
}

// The layer's name in OnLayer: the layer stack's name for signal, plane and mechanical layers,
// else the fixed layer name.
std::string OnLayerName(Integer Layer, const TBoard* Board) {
    std::string Name;
    if (IsSignalLayer(Layer) || IsInternalPlane(Layer) || IsMechanicalLayer(Layer)) {
        GetLayerName(Layer, Board, Name);
    } else {
        Name = std::string(LayerName(Layer));
        // Only these fixed names are cut to 29 characters; a name from the layer stack is used as
        // GetLayerName gives it.
        if (Name.size() > 29) Name.resize(29);
    }
    return Name;
}

}  // namespace

// Tells BuildQueryText which kinds may produce a plain Function('name') term that needs no
// brackets. It is narrower than QueryFunctions: layer classes, footprint pads and regions have a
// function there but none here, so they are bracketed when joined.
const std::array<std::string_view, LegacyScopeKindCount> ScopeQueryFunctionNames = {"",
                                                                                    "",
                                                                                    "OnLayer",
                                                                                    "",
                                                                                    "HasFootprint",
                                                                                    "InComponentClass",
                                                                                    "InComponent",
                                                                                    "InNetClass",
                                                                                    "InNet",
                                                                                    "InFromToClass",
                                                                                    "InFromTo",
                                                                                    "InPadClass",
                                                                                    "",
                                                                                    "",
                                                                                    "",
                                                                                    "HasPad",
                                                                                    ""};
const std::array<std::string_view, LegacyScopeKindCount> LegacyScopeKindNames = {"",          "",
                                                                                 "Layer",     "",
                                                                                 "Footprint", "ComponentClass",
                                                                                 "Component", "NetClass",
                                                                                 "Net",       "FromToClass",
                                                                                 "FromTo",    "PadClass",
                                                                                 "",          "",
                                                                                 "",          "Pad",
                                                                                 ""};

// A number outside the table gives an empty view instead of reading past its end. The views lead
// to literals, so they stay valid.
std::string_view ScopeKindText(Integer Kind) {
    return Kind >= 0 && Kind < LegacyScopeKindCount ? KindNames[static_cast<std::size_t>(Kind)] : std::string_view();
}

TScopeKind ScopeKindFromName(std::string_view Name) {
    for (std::size_t I = 0; I < KindNames.size(); ++I)
        if (platform::SameText(Name, KindNames[I])) return static_cast<TScopeKind>(I);
    // An unknown name counts as the whole board. The result is thus a valid kind in every case,
    // and callers can use what CreateSubScope makes of it without a test for null.
    return skBoard;
}

// Reads a set such as "[Wire,Via]" into bits, here 2 + 16 = 18. The opening bracket is optional,
// but a name counts only when a comma or "]" follows it. Names are compared without trimming, and
// unknown ones are passed over.
Byte ParseObjectSet(std::string_view Text) {
    Byte Flags = 0;
    std::size_t I = !Text.empty() && Text[0] == '[' ? 1 : 0;
    std::size_t Start = I;
    for (; I < Text.size(); ++I) {
        if (Text[I] != ',' && Text[I] != ']') continue;
        const std::string_view Name = Text.substr(Start, I - Start);
        for (std::size_t B = 0; B < ObjectSetNames.size(); ++B)
            if (platform::SameText(Name, ObjectSetNames[B])) Flags |= static_cast<Byte>(1u << B);
        Start = I + 1;
    }
    return Flags;
}

// ---- sub-scopes -------------------------------------------------------------------------------

void TAbstractSubScope::GetQueryText(const TBoard* Board, std::string& Text) const {
    // The text can stay empty: for an object kind without flags, or a pad or via specification
    // that is absent or has nothing enabled. Callers that join texts must allow for this.
    Text.clear();
    const std::string_view Function = QueryFunctions[Kind];
    switch (Kind) {
        case skBoard: Text = "All"; break;
        case skLayer: Text = "OnLayer('" + OnLayerName(Layer, Board) + "')"; break;
        case skObjectKind: Text = ObjectKindQueryText(ObjectFlags); break;
        case skPadSpec:
            if (PadSpec) Text = PadSpecQueryText(*PadSpec);
            break;
        case skViaSpec:
            if (ViaSpec) Text = ViaSpecQueryText(*ViaSpec);
            break;
        case skFootprintPad: Text = "HasFootprintPad('" + Name + "','" + PadName + "')"; break;
        case skRegion:
            Text = "InRegion(" + MilsText(X1) + "," + MilsText(Y1) + "," + MilsText(X2) + "," + MilsText(Y2) + ")";
            break;
        // The remaining kinds carry just a name: a net called GND gives "InNet('GND')".
        default: Text = std::string(Function) + "('" + Name + "')"; break;
    }
}

// Takes the single value text of the count layout, whose parts are separated by "#". The Take
// functions eat Text from the front, so the order of the calls below is the order of the fields;
// swapping two lines would swap their values.
void TAbstractSubScope::SetValue(std::string_view ValueText) {
    std::string Text(ValueText);
    switch (Kind) {
        case skBoard: break;
        case skLayer: Layer = LayerFromParameterText(platform::Trim(Text)); break;
        case skObjectKind: ObjectFlags = ParseObjectSet(Text); break;
        case skFootprintPad: {
            const std::size_t Hash = Text.find('#');
            // Without the "#" there is no pad part, and both names keep what they had.
            if (Hash == std::string::npos) break;
            Name = CutShortName(std::string_view(Text).substr(0, Hash));
            PadName = CutShortName(std::string_view(Text).substr(Hash + 1));
            break;
        }
        case skRegion:
            // The corners come as X1, Y1, X2, Y2: "0mil#0mil#1000mil#500mil" puts 1000 mils into
            // X2. The last one has no "#" behind it, so it is read from what remains of Text.
            X1 = TakeCoordField(Text);
            Y1 = TakeCoordField(Text);
            X2 = TakeCoordField(Text);
            Y2 = CoordFromText(Text);
            break;
        case skPadSpec: {
            if (!PadSpec) PadSpec = std::make_unique<TPadSpecData>();
            TPadSpecData& D = *PadSpec;
            // Twelve flags come first and the twelve values follow in the same order. The list
            // holds pointers so that one loop fills the fields in the order of the text.
            for (bool* Flag : {&D.LayerEnabled, &D.HoleSizeEnabled, &D.NetEnabled, &D.TopXEnabled, &D.TopYEnabled,
                               &D.TopShapeEnabled, &D.MidXEnabled, &D.MidYEnabled, &D.MidShapeEnabled,
                               &D.BottomXEnabled, &D.BottomYEnabled, &D.BottomShapeEnabled})
                *Flag = TakeFlagField(Text);
            // A value is taken even when its flag is off, as it still occupies its field; skipping
            // it would shift all that follow.
            D.Layer = TakeLayerField(Text);
            D.HoleSize = TakeCoordField(Text);
            D.Net = TakeTextField(Text);
            D.TopXSize = TakeCoordField(Text);
            D.TopYSize = TakeCoordField(Text);
            D.TopShape = TakeShapeField(Text);
            D.MidXSize = TakeCoordField(Text);
            D.MidYSize = TakeCoordField(Text);
            D.MidShape = TakeShapeField(Text);
            D.BottomXSize = TakeCoordField(Text);
            D.BottomYSize = TakeCoordField(Text);
            // The last field ends with the text, so the remainder is the shape's name;
            // TakeShapeField would find no "#" and give 0.
            D.BottomShape = ShapeFromName(Text);
            break;
        }
        case skViaSpec: {
            if (!ViaSpec) ViaSpec = std::make_unique<TViaSpecData>();
            TViaSpecData& D = *ViaSpec;
            // The same scheme with five flags and five values, both in the order start layer, stop
            // layer, hole size, diameter, net. The net is the remainder of the text.
            for (bool* Flag :
                 {&D.StartLayerEnabled, &D.StopLayerEnabled, &D.HoleSizeEnabled, &D.DiameterEnabled, &D.NetEnabled})
                *Flag = TakeFlagField(Text);
            D.StartLayer = TakeLayerField(Text);
            D.StopLayer = TakeLayerField(Text);
            D.HoleSize = TakeCoordField(Text);
            D.Diameter = TakeCoordField(Text);
            D.Net = CutShortName(Text);
            break;
        }
        default: Name = CutShortName(Text); break;
    }
}

// Fills the sub-scope from a group of the ScopeKind layout, where each kind has keys of its own. A
// key that the group lacks leaves the member as it was.
void TAbstractSubScope::ReadRecordFields(std::string_view GroupText) {
    const std::string_view Key = GroupKeys[Kind];
    std::string Value;
    switch (Kind) {
        case skLayer: {
            Byte L = 0;
            if (ParameterFields().GetLayerParameter(GroupText, Key, L)) Layer = L;
            break;
        }
        case skObjectKind:
            if (GetString(GroupText, Key, Value)) ObjectFlags = ParseObjectSet(Value);
            break;
        case skRegion: {
            // Corners and Keys are paired by index. The order here is X1, X2, Y1, Y2, unlike the
            // X1, Y1, X2, Y2 of SetValue, so the two arrays must be changed together.
            Coord* Corners[] = {&X1, &X2, &Y1, &Y2};
            const std::string_view Keys[] = {"VisibleRegion_X1", "VisibleRegion_X2", "VisibleRegion_Y1",
                                             "VisibleRegion_Y2"};
            for (std::size_t I = 0; I < 4; ++I)
                if (GetString(GroupText, Keys[I], Value)) *Corners[I] = CoordFromText(Value);
            break;
        }
        default:
            if (!Key.empty() && GetString(GroupText, Key, Value)) Name = CutShortName(Value);
            break;
    }
}

// A number outside the kinds gives null, which TScope::Add refuses. The pad and via specifications
// get their data here, so their members can be filled straight away.
std::unique_ptr<TAbstractSubScope> CreateSubScope(Integer Kind) {
    if (Kind < 0 || Kind >= LegacyScopeKindCount) return nullptr;
    auto S = std::make_unique<TAbstractSubScope>(static_cast<TScopeKind>(Kind));
    if (Kind == skPadSpec) S->PadSpec = std::make_unique<TPadSpecData>();
    if (Kind == skViaSpec) S->ViaSpec = std::make_unique<TViaSpecData>();
    return S;
}

// ---- scopes -----------------------------------------------------------------------------------

bool TScope::Add(std::unique_ptr<TAbstractSubScope> SubScope) {
    if (!SubScope) return false;
    // Items stays sorted by kind, which lower_bound needs in order to find the place. The order in
    // which sub-scopes are added therefore has no effect on the query text.
    const auto At = std::lower_bound(Items.begin(), Items.end(), SubScope->Kind,
                                     [](const auto& Item, TScopeKind K) { return Item->Kind < K; });
    // The first sub-scope of a kind stays; a later one is refused and freed with the parameter, as
    // Add owns it.
    if (At != Items.end() && (*At)->Kind == SubScope->Kind) return false;
    Items.insert(At, std::move(SubScope));
    return true;
}

// The scope keeps ownership of the result; nullptr means that it has no sub-scope of this kind.
const TAbstractSubScope* TScope::Find(TScopeKind Kind) const {
    for (const auto& Item : Items)
        if (Item->Kind == Kind) return Item.get();
    return nullptr;
}

// Joins the items in the order of their kinds. A layer and a net give "OnLayer('Top Layer') And
// InNet('GND')"; with an object kind for wires and vias, "((IsWire) Or (IsVia))" stands between
// them. When no item yields a text, the result is empty.
void TScope::BuildQueryText(const TBoard* Board, std::string& Text) const {
    Text.clear();
    std::string Part, Argument;
    for (const auto& Item : Items) {
        Item->GetQueryText(Board, Part);
        if (Part.empty()) continue;
        // A sole item needs no brackets, and this is the one way a board item gets its "All" into
        // the result.
        if (Items.size() == 1) {
            Text = Part;
            break;
        }
        // "All" restricts nothing, so beside other items it is left out.
        if (Item->Kind == skBoard) continue;
        if (!Text.empty()) Text += " And ";
        const std::string_view Function = ScopeQueryFunctionNames[Item->Kind];
        // Brackets are spared only when the whole part proves to be one Function('name') term.
        // Other parts may hold an Or of their own, which the brackets keep from mixing with the
        // And around it.
        if (!Function.empty() && ParseScopeKeywordArgument(Part, Function, Argument))
            Text += Part;
        else
            Text += "(" + Part + ")";
    }
}

// ---- record layouts ---------------------------------------------------------------------------

// The record with its keys in upper case, which the getters find in either keys mode.
std::string UpperKeys(std::string_view RecordText) {
    std::string Text(RecordText);
    ParameterFields().UpperCaseParameterNames(Text);
    return Text;
}

// Reads the layout in which each scope states its number of sub-scopes: Scope1Count=2 is followed
// by Scope1_0_Kind, Scope1_0_Value, Scope1_1_Kind and so on, counting from 0. A scope without a
// count is left as it is, and so is the other scope's reading.
void ReadScopeCountRecord(std::string_view Original, TScope& Scope1, TScope& Scope2) {
    const std::string RecordText = UpperKeys(Original);
    // A count can be no larger than the fields the record holds (each sub-scope needs its kind).
    const Integer Fields = static_cast<Integer>(std::count(RecordText.begin(), RecordText.end(), '|'));
    std::string Value;
    for (Integer N = 1; N <= 2; ++N) {
        TScope& Scope = N == 1 ? Scope1 : Scope2;
        const std::string Prefix = "Scope" + platform::IntToStr(N);
        Integer Count = 0;
        if (!ParameterFields().GetIntegerParameter(RecordText, Prefix + "Count", Count)) continue;
        // Without this bound a huge count in a damaged record would keep the loop busy with keys
        // that cannot exist. A negative count runs no step at all.
        Count = std::min(Count, Fields);
        for (Integer I = 0; I < Count; ++I) {
            const std::string Key = Prefix + "_" + platform::IntToStr(I) + "_";
            // A gap in the numbering is passed over and does not end the loop.
            if (!GetString(RecordText, Key + "Kind", Value)) continue;
            auto Sub = CreateSubScope(ScopeKindFromName(platform::Trim(Value)));
            // SetValue interprets the text by the kind, so the sub-scope must be made from the
            // kind first; without a value it keeps its defaults.
            if (GetString(RecordText, Key + "Value", Value)) Sub->SetValue(Value);
            Scope.Add(std::move(Sub));
        }
    }
}

namespace {

// Reads one scope of the simplest layout, in which it has a single sub-scope and its keys end in
// the scope's number: RuleScope1=Net with Net1=GND gives scope 1 the net GND. Without the
// RuleScope key the scope is the whole board.
void ReadRuleScope(std::string_view Record, std::string_view Suffix, bool Imperial, TScope& Scope) {
    std::string Value;
    const std::string S(Suffix);
    TScopeKind Kind = skBoard;
    if (GetString(Record, "RuleScope" + S, Value)) Kind = ScopeKindFromName(platform::Trim(Value));
    auto Sub = CreateSubScope(Kind);
    switch (Kind) {
        case skLayer: {
            Byte L = 0;
            if (ParameterFields().GetLayerParameter(Record, "Layer" + S, L)) Sub->Layer = L;
            break;
        }
        case skObjectKind: {
            static constexpr std::pair<std::string_view, Byte> Keys[] = {
                {"Wire", ofWire}, {"Pin", ofThruPin}, {"Smd", ofSmdPin}, {"Via", ofVia}, {"Fill", ofFill}};
            // Each kind of object has a Boolean key of its own, such as Wire1 or Via2; the ones
            // that are true add up to the flags.
            for (const auto& [Key, Bit] : Keys) {
                bool On = false;
                if (ParameterFields().GetBooleanParameter(Record, std::string(Key) + S, On) && On)
                    Sub->ObjectFlags |= Bit;
            }
            break;
        }
        case skComponentClass:
        case skComponent:
        case skNetClass:
        case skNet:
        case skFromToClass:
        case skFromTo:
        case skPad:
            // The key is the kind's name with the suffix, such as ComponentClass2, so KindNames is
            // part of the record format here.
            if (GetString(Record, std::string(KindNames[Kind]) + S, Value)) Sub->Name = CutShortName(Value);
            break;
        case skRegion: {
            Coord* Corners[] = {&Sub->X1, &Sub->Y1, &Sub->X2, &Sub->Y2};
            // These keys carry no suffix, so a region in either scope reads the same four corners.
            const std::string_view Keys[] = {"x1", "y1", "x2", "y2"};
            for (std::size_t I = 0; I < 4; ++I) {
                Coord C = 0;
                if (ParameterFields().GetCoordParameter(Imperial, Record, Keys[I], C)) *Corners[I] = C;
            }
            break;
        }
        default: break;
    }
    Scope.Add(std::move(Sub));
}

}  // namespace

// Chooses the layout by whether a ScopeKind field is present. Without one, each scope has a single
// sub-scope that ReadRuleScope reads. With one, the record is cut into groups, and each group
// becomes a sub-scope of one of the two scopes.
void ReadScopeKindRecord(std::string_view Original, Integer RuleKind, bool Imperial, TScope& Scope1, TScope& Scope2) {
    const std::string RecordText = UpperKeys(Original);
    std::string Value;
    if (!GetString(RecordText, "ScopeKind", Value)) {
        ReadRuleScope(RecordText, "1", Imperial, Scope1);
        const auto* First = Scope1.Count() > 0 ? &Scope1.Item(0) : nullptr;
        // For rule kind 0 with a layer as its first scope, the second scope is read from the keys
        // of the first, so both come out as the same layer and the keys ending in 2 are ignored.
        const bool Shared = RuleKind == 0 && First && First->Kind == skLayer;
        ReadRuleScope(RecordText, Shared ? "1" : "2", Imperial, Scope2);
        return;
    }
    // Groups of fields, each from a "ScopeKind" field to the field before the next one; the
    // rule's own keys and any fields ahead of the first group are not part of a scope.
    std::vector<std::string> Groups;
    fast_param_detail::ForEachPair(RecordText, [&](std::string_view Name, std::string_view FieldValue) {
        if (platform::SameText(Name, "RuleKind") || platform::SameText(Name, "NetScope") ||
            platform::SameText(Name, "LayerKind"))
            return;
        // The new group is opened before the field is stored, so the ScopeKind field lands in its
        // own group, where the loop below looks for it.
        if (platform::SameText(Name, "ScopeKind")) Groups.emplace_back();
        if (Groups.empty()) return;
        std::string& G = Groups.back();
        // The 2 stands for the "|" and "=" added around the name and the value.
        const std::size_t Length = Name.size() + FieldValue.size() + 2;
        // A group is held to 4095 characters. A field that does not fit is dropped whole, while a
        // shorter one after it may still go in.
        if (G.size() + Length > 4095) return;
        G += '|';
        G += Name;
        G += '=';
        G += FieldValue;
    });
    // Kept outside the loop because a group without a Scope1Hit field follows the group before it:
    // True, no field and False put the three sub-scopes into scope 1, scope 1 and scope 2. Groups
    // ahead of the first such field go to scope 2.
    bool Scope1Hit = false;
    for (const std::string& Group : Groups) {
        GetString(Group, "ScopeKind", Value);
        bool Hit = false;
        if (ParameterFields().GetBooleanParameter(Group, "Scope1Hit", Hit)) Scope1Hit = Hit;
        auto Sub = CreateSubScope(ScopeKindFromName(platform::Trim(Value)));
        Sub->ReadFromRecord(Group);
        (Scope1Hit ? Scope1 : Scope2).Add(std::move(Sub));
    }
}

// Gives -1 when the A pair is more specific, 1 when the B pair is, and 0 when they are equal. Only
// the kinds count, not the names or values, and it makes no difference which scope of a pair holds
// a kind. With net (8) and layer (2) against net and board (0), the nets tie and 2 beats 0, so the
// result is -1.
Integer CompareScopeSpecificity(const TScope& A1, const TScope& A2, const TScope& B1, const TScope& B2) {
    const auto Kinds = [](const TScope& S1, const TScope& S2) {
        std::vector<TScopeKind> K;
        for (const TScope* S : {&S1, &S2})
            for (Integer I = 0; I < S->Count(); ++I) K.push_back(S->Item(I).Kind);
        // The highest kind comes first, so the most specific part of each pair decides before the
        // weaker ones are looked at.
        std::sort(K.begin(), K.end(), std::greater<>());
        return K;
    };
    const std::vector<TScopeKind> A = Kinds(A1, A2), B = Kinds(B1, B2);
    std::size_t I = 0;
    while (I < A.size() && I < B.size() && A[I] == B[I]) ++I;
    if (I == A.size() && I == B.size()) return 0;
    // When all kinds of the shorter list match, the longer list is the more specific: a net alone
    // loses to a net with a layer.
    if (I == A.size()) return 1;
    if (I == B.size()) return -1;
    return A[I] > B[I] ? -1 : 1;
}

// ---- the save-time flag -----------------------------------------------------------------------

namespace {
// One flag for the whole module: a single mark is enough, and it stays set until
// ResetIncompatibleScopeFlag or ShowIncompatibleScopeWarning clears it.
bool IncompatibleFlag = false;
}

// Belongs ahead of a save; a mark left from an earlier one would otherwise bring up the warning
// for a file that has no such rule.
void ResetIncompatibleScopeFlag() { IncompatibleFlag = false; }
void MarkIncompatibleScope() { IncompatibleFlag = true; }
bool IncompatibleScopesWritten() { return IncompatibleFlag; }

void ShowIncompatibleScopeWarning(bool AsciiFormat) {
    if (!IncompatibleFlag) return;
    // Cleared before the message appears, so one save warns once even if this is called again
    // meanwhile. Code that needs IncompatibleScopesWritten must ask before this call.
    IncompatibleFlag = false;
    if (AsciiFormat)
        ShowInformation(
            "Some rules in this design use scope queries which are not compatible with Version 4.\r\n"
            "These rules will appear disabled if loaded in Marvek Oxbel. The scope query(s) has been\r\n"
            "recorded in the comment field for your convenience.");
    else
        ShowInformation(
            "Some rules in this design use scope queries which are not backwards compatible.\r\n"
            "These have been included as disabled rules in the Version 4 file.\r\n"
            "Please review the information in the rule comment fields in Marvek Oxbel.");
}

}  // namespace trazelle
