/*
 * Reads and writes typed values in "KEY=Value" pairs joined by "|", and turns enumerations and
 * layers into names and back. Apart from GetLongStringParameter, the typed getters find their
 * value through FindValueView, which picks the fast list, the keyed list or a plain scan by the
 * modes in force, and then parse what it gives them. The typed adders turn their value into text
 * and end in AddParameter, which either appends an upper-cased pair or sets the key in the list;
 * AddLongStringParameter appends directly. The modes, the fast list and the text built last are
 * shared by all calls, so a mode stays in force until it is switched back. The keyword functions
 * at the end check process parameters against lists of names and report a wrong one in an error
 * box.
 */
#include "model/base/PcbParam.h"

#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "platform/core/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

namespace trazelle {

namespace {

// Steers both directions: when on, AddParameter appends without looking for the key, and a lookup
// outside fast mode matches the upper-cased key byte for byte. When off, both go through the
// parameter list.
bool UpperCaseKeys = false;
TFastParameterList FastList;
// Fast mode as the record readers see it: they read the list straight while it is on.
TFastParameterState FastState{false, &FastList};

// ---- Value lookup ---------------------------------------------------------------------------

std::string_view ShortTrim(std::string_view S) {
    // The cut comes before the trim, so what is trimmed off the front still counts towards the
    // limit: ten leading blanks and 250 characters leave 245.
    S = S.substr(0, std::min(S.size(), platform::MaxShortStringLength));
    return fast_param_detail::TrimView(S);
}

// The raw value of KEY= found as plain text: after "|KEY=", or at the start of a text that
// begins with "KEY="; up to the next "|" or the end. False when neither occurs.
bool FindUpperKeyValue(std::string_view Text, std::string_view Key, std::string_view& Raw) {
    Text = fast_param_detail::UpToNul(Text);
    // "|KEY=" on the stack for the usual short keys.
    char Small[64];
    std::string Large;
    // Two more than the key, for the "|" in front and the "=" behind.
    const std::size_t Size = Key.size() + 2;
    char* Buffer = Small;
    // Keys of up to 62 characters fit the stack buffer (62 + 2 = 64); only longer ones make Large
    // allocate.
    if (Size > sizeof Small) {
        Large.resize(Size);
        Buffer = Large.data();
    }
    Buffer[0] = '|';
    // Only the key is folded, not the text, so a name that stands in the text in lower case is not
    // found here.
    for (std::size_t I = 0; I < Key.size(); ++I) Buffer[I + 1] = UpperAsciiChar(Key[I]);
    Buffer[Size - 1] = '=';
    const std::string_view Needle(Buffer, Size);
    // The "|" and "=" in the needle make the whole name match: WIDTH is not found inside
    // "|MINWIDTH=3". Of several "|KEY=" the first one counts.
    std::size_t At = Text.find(Needle);
    std::size_t ValueStart = 0;
    if (At != std::string_view::npos) {
        ValueStart = At + Needle.size();
    } else if (Text.substr(0, Needle.size() - 1) == Needle.substr(1)) {
        ValueStart = Needle.size() - 1;
    } else {
        return false;
    }
    // Searched from the value's own start, so an empty value is found as such: in "|A=|B=2" the
    // value of A starts at 3, the next "|" is at 3 too, and the result is empty but true.
    std::size_t End = Text.find('|', ValueStart);
    if (End == std::string_view::npos) End = Text.size();
    Raw = Text.substr(ValueStart, End - ValueStart);
    return true;
}

// Every getter's lookup: the value (cut to 255 characters, trimmed) and whether the key is
// there. The value is a view into the text, the fast list or the lookup cache: it stays valid
// until the next lookup.
bool FindValueView(std::string_view Text, std::string_view Key, std::string_view& Value) {
    // Fast mode is asked first and ignores Text: while it is on, a getter answers from the list
    // whatever text it is handed.
    if (FastState.On) return FastList.Find(Key, Value);
    if (!UpperCaseKeys) return FindParameterViewInList(Text, Key, Value);
    std::string_view Raw;
    if (!FindUpperKeyValue(Text, Key, Raw)) {
        Value = {};
        return false;
    }
    Value = ShortTrim(Raw);
    return true;
}

// Copies the view, so the result outlives the next lookup. Value is overwritten on a miss too,
// unlike in TParameterFields::GetStringParameter, which keeps it.
bool FindValue(std::string_view Text, std::string_view Key, std::string& Value) {
    std::string_view View;
    const bool Found = FindValueView(Text, Key, View);
    Value.assign(View);
    return Found;
}

// ---- Enumeration tables ---------------------------------------------------------------------

struct TNamed {
    // The number is stored beside the name, so a table of these need not start at 0 and its rows
    // may stand in any order.
    Integer Value;
    std::string_view Name;
};

// Leaves Value alone when no name fits; GetNamedWithDefault relies on that to keep the default it
// put there.
template <std::size_t N>
bool FindNamed(const std::array<TNamed, N>& Table, std::string_view Name, Integer& Value) {
    for (const TNamed& E : Table)
        if (EqualText(E.Name, Name)) {
            Value = E.Value;
            return true;
        }
    return false;
}

// A number that is not in the table gives Fallback. AddNamedStrict passes an empty one and takes
// an empty answer as "no such value", so a table used there must not hold an empty name.
template <std::size_t N>
std::string_view NameOf(const std::array<TNamed, N>& Table, Integer Value, std::string_view Fallback) {
    for (const TNamed& E : Table)
        if (E.Value == Value) return E.Name;
    return Fallback;
}

// The getter of an enumeration whose unknown names fail.
template <std::size_t N, class T>
bool GetNamedStrict(const std::array<TNamed, N>& Table, std::string_view Text, std::string_view Key, T& Out) {
    std::string_view Value;
    if (!FindValueView(Text, Key, Value)) return false;
    Integer V = 0;
    // A missing key and an unknown name both give false and leave Out as it was; the caller cannot
    // tell them apart from the result.
    if (!FindNamed(Table, Value, V)) return false;
    Out = static_cast<T>(V);
    return true;
}

// The getter of an enumeration whose unknown names read as its default.
template <std::size_t N>
bool GetNamedWithDefault(const std::array<TNamed, N>& Table, Integer Default, std::string_view Text,
                         std::string_view Key, Byte& Out) {
    std::string_view Value;
    if (!FindValueView(Text, Key, Value)) return false;
    // Starts at the default, and the answer of FindNamed is left aside on purpose: an unknown name
    // still counts as found. A hatch style "Diagonal" gives 0 and true, while a missing key gives
    // false and keeps Out.
    Integer V = Default;
    FindNamed(Table, Value, V);
    Out = static_cast<Byte>(V);
    return true;
}

template <std::size_t N>
void AddNamedStrict(const std::array<TNamed, N>& Table, std::string_view What, std::string& Text, std::string_view Key,
                    Integer Value) {
    // The name is looked up before anything is written, so the throw below leaves Text unchanged.
    const std::string_view Name = NameOf(Table, Value, {});
    if (Name.empty())
        throw EParameterValue("Cannot write " + std::string(What) + " " + IntToText(Value) + " as parameter \"" +
                              std::string(Key) + "\": no such value");
    AddParameter(Text, Key, Name);
}

// Numbered from 1. A shape of 0 has no row, and AddPadShapeParameter writes its fallback "ROUND"
// for it.
constexpr std::array<TNamed, 3> PadShapes{{{1, "ROUND"}, {2, "RECTANGLE"}, {3, "OCTAGONAL"}}};
constexpr std::array<TNamed, 3> LeaderShapes{{{0, "NONE"}, {1, "ROUND"}, {2, "RECTANGLE"}}};
constexpr std::array<TNamed, 3> Fonts{{{1, "DEFAULT"}, {2, "SANSSERIF"}, {3, "SERIF"}}};
// After 0 come four groups of three: RELIEFn is 3(n - 1) + 1, with DIRECTn and TAGGEDn right after
// it. TAGGED3, for one, is 6 + 1 + 2 = 9.
constexpr std::array<TNamed, 13> PlaneConnections{{{0, "NOCONNECTION"},
                                                   {1, "RELIEF1"},
                                                   {2, "DIRECT1"},
                                                   {3, "TAGGED1"},
                                                   {4, "RELIEF2"},
                                                   {5, "DIRECT2"},
                                                   {6, "TAGGED2"},
                                                   {7, "RELIEF3"},
                                                   {8, "DIRECT3"},
                                                   {9, "TAGGED3"},
                                                   {10, "RELIEF4"},
                                                   {11, "DIRECT4"},
                                                   {12, "TAGGED4"}}};
constexpr std::array<TNamed, 3> DaisyChainRoles{{{0, "Load"}, {1, "Terminator"}, {2, "Source"}}};
// The same three names as PadConnectStyles under other numbers: "Relief" is 0 here and 1 there. A
// number read with one table must not be written with the other.
constexpr std::array<TNamed, 3> ConnectStyles{{{0, "Relief"}, {1, "Direct"}, {2, "NoConnect"}}};
constexpr std::array<TNamed, 3> PadConnectStyles{{{0, "NoConnect"}, {1, "Relief"}, {2, "Direct"}}};
constexpr std::array<TNamed, 3> UnitStyles{{{0, "None"}, {1, "Normal"}, {2, "Brackets"}}};
constexpr std::array<TNamed, 10> TextPositions{{{0, "Auto"},
                                                {1, "Center"},
                                                {2, "Top"},
                                                {3, "Bottom"},
                                                {4, "Right"},
                                                {5, "Left"},
                                                {6, "InsideRight"},
                                                {7, "InsideLeft"},
                                                {8, "UniDirectional"},
                                                {9, "Manual"}}};
constexpr std::array<TNamed, 2> ArrowPositions{{{0, "Inside"}, {1, "Outside"}}};
constexpr std::array<TNamed, 7> DimensionUnits{{{0, "Mils"},
                                                {1, "Inches"},
                                                {2, "Millimeters"},
                                                {3, "Centimeters"},
                                                {4, "Degrees"},
                                                {5, "Radians"},
                                                {6, "AutomaticUnit"}}};
constexpr std::array<TNamed, 5> HatchStyles{
    {{0, "90Degree"}, {1, "45Degree"}, {2, "Vertical"}, {3, "Horizontal"}, {4, "None"}}};
// Used for reading only: AddNamedParameter refuses this kind of value.
constexpr std::array<TNamed, 11> DimensionKinds{{{0, "NONE"},
                                                 {1, "LINEAR"},
                                                 {2, "ANGULAR"},
                                                 {3, "RADIAL"},
                                                 {4, "LEADER"},
                                                 {5, "DATUM"},
                                                 {6, "BASELINE"},
                                                 {7, "CENTER"},
                                                 {8, "ORIGINAL"},
                                                 {9, "LINEARDIAMETER"},
                                                 {10, "RADIALDIAMETER"}}};
// Read by GetReannotateMethodParameter; like the dimension kinds, it has no writer in
// AddNamedParameter.
constexpr std::array<TNamed, 5> ReannotateMethods{
    {{0, "AX-AY"}, {1, "AX-DY"}, {2, "AY-AX"}, {3, "DY-AX"}, {4, "POSITION"}}};

// In this and the following name lists the position is the value, so a name put in the middle
// renumbers those after it. If ScopeKindCount grows without a new name, the array still compiles
// and ends in empty names.
constexpr std::array<std::string_view, ScopeKindCount> ScopeKinds{
    "Board",     "LayerClass", "Layer",        "ObjectKind",  "Footprint", "ComponentClass",
    "Component", "NetClass",   "Net",          "FromToClass", "FromTo",    "PadClass",
    "PadSpec",   "ViaSpec",    "FootprintPad", "Pad",         "Region"};
constexpr std::array<std::string_view, 2> LayerKinds{"SameLayer", "AdjacentLayers"};
constexpr std::array<std::string_view, 3> NetScopes{"DifferentNets", "SameNetOnly", "AnyNet"};
// Serves the corner style and the matched lengths style alike, so a change here changes both.
constexpr std::array<std::string_view, 3> CornerStyles{"90-Degree", "45-Degree", "Round"};
constexpr std::array<std::string_view, 7> Topologies{"Shortest",        "Horizontal",     "Vertical", "Daisy_Simple",
                                                     "Daisy_MidDriven", "Daisy_Balanced", "Starburst"};

// The value is the position of the name. An unknown name fails like a missing key and leaves Out
// unchanged. The cast to Byte holds as long as a table has at most 256 names.
template <std::size_t N>
bool GetIndexed(const std::array<std::string_view, N>& Table, std::string_view Text, std::string_view Key, Byte& Out) {
    std::string_view Value;
    if (!FindValueView(Text, Key, Value)) return false;
    for (std::size_t I = 0; I < N; ++I)
        if (EqualText(Table[I], Value)) {
            Out = static_cast<Byte>(I);
            return true;
        }
    return false;
}

template <std::size_t N>
void AddIndexed(const std::array<std::string_view, N>& Table, std::string_view What, std::string& Text,
                std::string_view Key, Integer Index) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge one. The throw comes before Text is touched.
    if (Index < 0 || static_cast<std::size_t>(Index) >= N)
        throw EParameterValue("Cannot write " + std::string(What) + " " + IntToText(Index) + " as parameter \"" +
                              std::string(Key) + "\": no such value");
    AddParameter(Text, Key, Table[static_cast<std::size_t>(Index)]);
}

// ---- Layer names ------------------------------------------------------------------------------

// The name of every layer 0..82 ("UNKNOWN" for 0 and the background layer).
const std::array<std::string, LastLayer + 1>& LayerNames() {
    // Built once, on the first call, and kept for the rest of the run, so references and data
    // pointers into the names stay valid.
    static const std::array<std::string, LastLayer + 1> Names = [] {
        std::array<std::string, LastLayer + 1> N;
        N[eNoLayer] = "UNKNOWN";
        N[eTopLayer] = "TOP";
        // Names count from 1 while the layers start at 2: layer 2 gives "MID1" and layer 31 gives
        // 31 - 2 + 1, "MID30". The planes and mechanical layers below are numbered the same way.
        for (Integer I = eMidLayer1; I <= eMidLayer30; ++I) N[I] = "MID" + IntToText(I - eMidLayer1 + 1);
        N[eBottomLayer] = "BOTTOM";
        N[eTopOverlay] = "TOPOVERLAY";
        N[eBottomOverlay] = "BOTTOMOVERLAY";
        N[eTopPaste] = "TOPPASTE";
        N[eBottomPaste] = "BOTTOMPASTE";
        N[eTopSolder] = "TOPSOLDER";
        N[eBottomSolder] = "BOTTOMSOLDER";
        for (Integer I = eInternalPlane1; I <= eInternalPlane16; ++I)
            N[I] = "PLANE" + IntToText(I - eInternalPlane1 + 1);
        N[eDrillGuide] = "DRILLGUIDE";
        N[eKeepOutLayer] = "KEEPOUT";
        for (Integer I = eMechanical1; I <= eMechanical16; ++I) N[I] = "MECHANICAL" + IntToText(I - eMechanical1 + 1);
        N[eDrillDrawing] = "DRILLDRAWING";
        N[eMultiLayer] = "MULTILAYER";
        N[eConnectLayer] = "CONNECT";
        // The second layer with this name, after layer 0. ParameterTextToLayer therefore has to
        // settle "UNKNOWN" before it searches the names.
        N[eBackGroundLayer] = "UNKNOWN";
        N[eDRCErrorLayer] = "DRCERRORS";
        N[eHighlightLayer] = "SELECTIONS";
        N[eGridColor1] = "VISIBLEGRID1X";
        N[eGridColor10] = "VISIBLEGRID10X";
        N[ePadHoleLayer] = "PADHOLES";
        N[eViaHoleLayer] = "VIAHOLES";
        return N;
    }();
    return Names;
}

// ---- Numbers -----------------------------------------------------------------------------------

template <class T>
bool GetInteger(std::string_view Text, std::string_view Key, T& Out) {
    std::string_view Value;
    if (!FindValueView(Text, Key, Value)) return false;
    Integer V = 0;
    // A text that does not parse gives false, as a missing key does, and Out keeps its value.
    if (!TextToInteger(Value, V)) return false;
    Out = static_cast<T>(V);
    return true;
}

bool GetReal(std::string_view Text, std::string_view Key, double& Out) {
    std::string_view Value;
    if (!FindValueView(Text, Key, Value)) return false;
    // Parsed into a local, so Out changes only when the whole text read as a number.
    double V = 0;
    if (!ReadReal(Value, V)) return false;
    Out = V;
    return true;
}

}  // namespace

// ---- Modes ---------------------------------------------------------------------------------------

bool GetUpperCaseKeysMode() { return UpperCaseKeys; }
// Can be switched between two writes to one text: AppendUpperPair changes the text, so
// SetKeyedParameter no longer takes it for the one built last and parses it afresh.
void SetUpperCaseKeysMode(bool On) { UpperCaseKeys = On; }

void BeginFastParameterMode(std::string_view Text) {
    // The list is filled before the flag goes up; if filling throws outside fast mode, the mode
    // stays off and lookups still go to their text. Adders do not refresh the list, so a pair
    // added to a text meanwhile calls for a new Begin before it is read.
    FastList.SetState(Text);
    FastState.On = true;
}

void BeginFastParameterMode(const TRecordSplit& Split) {
    // The same order as above, for a record that has already been split into its pairs.
    FastList.SetState(Split);
    FastState.On = true;
}

// Lowers only the flag. Lookups go by their Text argument again from the next call on, in
// whichever key mode is set.
void EndFastParameterMode() { FastState.On = false; }
bool InFastParameterMode() { return FastState.On; }

// ---- Reading ---------------------------------------------------------------------------------------

bool GetParameterValue(std::string_view Text, std::string_view Key, std::string& Value) {
    return FindValue(Text, Key, Value);
}

bool GetStringParameter(std::string_view Text, std::string_view Key, std::string& Value) {
    return FindValue(Text, Key, Value);
}

// Folds the value, not the key, and only its ASCII letters.
bool GetUpperStringParameter(std::string_view Text, std::string_view Key, std::string& Value) {
    const bool Found = FindValue(Text, Key, Value);
    for (char& C : Value) C = UpperAsciiChar(C);
    return Found;
}

// The reader for values past 255 characters. It goes round FindValueView, so it scans Text even in
// fast mode, whatever the key mode, and finds only names that stand there in upper case, as
// AddLongStringParameter writes them.
bool GetLongStringParameter(std::string_view Text, std::string_view Key, std::string& Value) {
    std::string_view Raw;
    if (!FindUpperKeyValue(Text, Key, Raw)) {
        Value.clear();
        return false;
    }
    Value.assign(fast_param_detail::TrimView(Raw));
    return true;
}

bool GetBooleanParameter(std::string_view Text, std::string_view Key, bool& Value) {
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    // The result tells only whether the key is there: a text that is neither TRUE, FALSE nor
    // TOGGLE still answers true and leaves Value. TOGGLE inverts what the caller passed in, so
    // Value must be set beforehand.
    ReadBooleanText(V, Value);
    return true;
}

bool GetIntegerParameter(std::string_view Text, std::string_view Key, Integer& Value) {
    return GetInteger(Text, Key, Value);
}
bool GetLongIntParameter(std::string_view Text, std::string_view Key, Integer& Value) {
    return GetInteger(Text, Key, Value);
}
bool GetSmallIntParameter(std::string_view Text, std::string_view Key, SmallInt& Value) {
    return GetInteger(Text, Key, Value);
}
bool GetWordParameter(std::string_view Text, std::string_view Key, Word& Value) { return GetInteger(Text, Key, Value); }

// Goes through TextToByte instead of GetInteger, so no Integer is read and cast down. B takes the
// parse, and Value is kept when it fails.
bool GetByteParameter(std::string_view Text, std::string_view Key, Byte& Value) {
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    Byte B = 0;
    if (!TextToByte(V, B)) return false;
    Value = B;
    return true;
}

bool GetFloatParameter(std::string_view Text, std::string_view Key, double& Value) { return GetReal(Text, Key, Value); }
bool GetDoubleParameter(std::string_view Text, std::string_view Key, double& Value) {
    return GetReal(Text, Key, Value);
}
bool GetRealParameter(std::string_view Text, std::string_view Key, double& Value) { return GetReal(Text, Key, Value); }

bool GetCoordParameter(bool DefaultImperial, std::string_view Text, std::string_view Key, Coord& Value) {
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    // Unlike the integer and real getters, this one answers true for a key whose number does not
    // read; Value then keeps what the caller put there.
    ReadCoordText(DefaultImperial, V, Value);
    return true;
}

bool GetCoordFloatParameter(bool DefaultImperial, std::string_view Text, std::string_view Key, double& Value) {
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    // Everything from the first blank on is dropped, a unit included: "12.5 mm" is read as 12.5 in
    // the default unit, "12.5mm" as millimetres. Without a blank, find gives npos and the whole
    // text stays.
    V = V.substr(0, V.find(' '));
    double X = 0;
    bool Metric = false;
    // The result stays a double, so fractions of a coordinate unit survive, which
    // GetCoordParameter rounds away.
    if (ReadUnitNumber(DefaultImperial, V, X, Metric)) Value = Metric ? MMToCoordReal(X) : MilsToCoordReal(X);
    return true;
}

bool GetCoordParameterWithOffset(bool DefaultImperial, Coord Offset, std::string_view Text, std::string_view Key,
                                 Coord& Value) {
    Coord C = 0;
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    double X = 0;
    bool Metric = false;
    // The key is there but its number does not read: true, with Value unchanged and the offset not
    // applied.
    if (!ReadUnitNumber(DefaultImperial, V, X, Metric)) return true;
    C = Metric ? MMToCoord(X) : MilsToCoord(X);
    // Offset is in coordinate units, 10000 to the mil: "10mil" with an offset of 5000 gives 100000
    // + 5000 = 105000. The sum is taken in 64 bits, as it may leave the range of Coord.
    const std::int64_t Sum = std::int64_t{C} + Offset;
    const std::int64_t Limit = MaxRoundedInt;
    // Clamped to the same size on either side of zero, so the result can be negated without
    // overflow.
    Value = static_cast<Coord>(Sum > Limit ? Limit : (Sum < -Limit ? -Limit : Sum));
    return true;
}

bool GetLayerParameter(TLayer CurrentLayer, std::string_view Text, std::string_view Key, TLayer& Layer) {
    std::string_view V;
    if (!FindValueView(Text, Key, V)) return false;
    // Any text gives a layer: "CURRENT" gives CurrentLayer and an unknown name the top layer.
    // False therefore means only that the key is missing.
    Layer = ParameterTextToLayer(CurrentLayer, V);
    return true;
}

// The named getters from here to the topology fail on an unknown name and keep the caller's value;
// those from the daisy chain on replace an unknown name by a default.
bool GetPadShapeParameter(std::string_view Text, std::string_view Key, Byte& Shape) {
    return GetNamedStrict(PadShapes, Text, Key, Shape);
}
bool GetLeaderShapeParameter(std::string_view Text, std::string_view Key, Byte& Shape) {
    return GetNamedStrict(LeaderShapes, Text, Key, Shape);
}
// Stores into a Word where its neighbours use a Byte, which is why GetNamedStrict leaves the type
// of its result open.
bool GetFontParameter(std::string_view Text, std::string_view Key, Word& Font) {
    return GetNamedStrict(Fonts, Text, Key, Font);
}
bool GetPlaneConnectionParameter(std::string_view Text, std::string_view Key, Byte& Connection) {
    return GetNamedStrict(PlaneConnections, Text, Key, Connection);
}
bool GetRuleKindParameter(std::string_view Text, std::string_view Key, Byte& Kind) {
    return GetIndexed(RuleKindNames, Text, Key, Kind);
}
bool GetScopeKindParameter(std::string_view Text, std::string_view Key, Byte& Kind) {
    return GetIndexed(ScopeKinds, Text, Key, Kind);
}
bool GetLayerKindParameter(std::string_view Text, std::string_view Key, Byte& Kind) {
    return GetIndexed(LayerKinds, Text, Key, Kind);
}
bool GetNetScopeParameter(std::string_view Text, std::string_view Key, Byte& Scope) {
    return GetIndexed(NetScopes, Text, Key, Scope);
}
bool GetCornerStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetIndexed(CornerStyles, Text, Key, Style);
}
bool GetMatchedLengthsStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetIndexed(CornerStyles, Text, Key, Style);
}
bool GetTopologyParameter(std::string_view Text, std::string_view Key, Byte& Topology) {
    return GetIndexed(Topologies, Text, Key, Topology);
}

bool GetDaisyChainParameter(std::string_view Text, std::string_view Key, Byte& Role) {
    return GetNamedWithDefault(DaisyChainRoles, 0, Text, Key, Role);
}
// An unknown name reads as 2, which is "NoConnect" in this table; the pad variant below reaches
// the same name with 0.
bool GetConnectStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetNamedWithDefault(ConnectStyles, 2, Text, Key, Style);
}
bool GetPadConnectStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetNamedWithDefault(PadConnectStyles, 0, Text, Key, Style);
}
bool GetUnitStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetNamedWithDefault(UnitStyles, 0, Text, Key, Style);
}
bool GetTextPositionParameter(std::string_view Text, std::string_view Key, Byte& Position) {
    return GetNamedWithDefault(TextPositions, 0, Text, Key, Position);
}
bool GetArrowPositionParameter(std::string_view Text, std::string_view Key, Byte& Position) {
    return GetNamedWithDefault(ArrowPositions, 0, Text, Key, Position);
}
// An unknown name reads as 6, "AutomaticUnit", the name AddDimensionUnitParameter also falls back
// to.
bool GetDimensionUnitParameter(std::string_view Text, std::string_view Key, Byte& Unit) {
    return GetNamedWithDefault(DimensionUnits, 6, Text, Key, Unit);
}
bool GetHatchStyleParameter(std::string_view Text, std::string_view Key, Byte& Style) {
    return GetNamedWithDefault(HatchStyles, 0, Text, Key, Style);
}
// An unknown name reads as 8, "ORIGINAL", and not as 0, "NONE".
bool GetDimensionKindParameter(std::string_view Text, std::string_view Key, Byte& Kind) {
    return GetNamedWithDefault(DimensionKinds, 8, Text, Key, Kind);
}
bool GetReannotateMethodParameter(std::string_view Text, std::string_view Key, Byte& Method) {
    return GetNamedWithDefault(ReannotateMethods, 0, Text, Key, Method);
}

// ---- Writing ------------------------------------------------------------------------------------------

namespace {

// "|KEY=Value" at the end of the text, the key upper-cased in place.
// The key is checked while it is copied: a refused name takes the pair back off before the
// error, so the text is left as it was.
//
// Eight bytes at a time, with the record walks' word scans: Bad is set when the word holds a
// "|" or "=".
std::uint64_t UpperWord(std::uint64_t W, bool& Bad) {
    using fast_param_detail::BytesEqual;
    // Gathered with |= over all words of a key, so a bad character in an early word is not
    // forgotten by a later one.
    Bad |= (BytesEqual(W, '|') | BytesEqual(W, '=')) != 0;
    return fast_param_detail::UpperAsciiWord(W);
}

// Does not look whether the key is already there, so a second write adds a second pair. Key and
// Value must not point into Text, because the resize may move its characters.
void AppendUpperPair(std::string& Text, std::string_view Key, std::string_view Value) {
    const std::size_t At = Text.size();
    // Grown once to the final length and then filled through P: "width" and "5" on an empty text
    // need 5 + 1 + 2 = 8 characters for "|WIDTH=5". Another resize before the last copy would
    // leave P dangling.
    Text.resize(At + Key.size() + Value.size() + 2);
    char* P = Text.data() + At;
    *P++ = '|';
    bool Bad = false;
    std::size_t I = 0;
    // Takes whole words only: a key of 11 characters has one word of eight here and three
    // characters in the loop below.
    for (; I + 8 <= Key.size(); I += 8, P += 8) {
        std::uint64_t W;
        // Copied with memcpy because neither the key nor the place in Text need be aligned for a
        // 64-bit access.
        std::memcpy(&W, Key.data() + I, 8);
        W = UpperWord(W, Bad);
        std::memcpy(P, &W, 8);
    }
    // The last few one by one (a word put together from them would wait for its bytes).
    for (; I < Key.size(); ++I) {
        const char C = Key[I];
        Bad |= C == '|' || C == '=';
        *P++ = UpperAsciiChar(C);
    }
    if (Bad) {
        Text.resize(At);
        // Has to throw for every name that Bad marks: Text has just been shortened, and the writes
        // below would go past its new end.
        CheckParameterName(Key);
    }
    *P++ = '=';
    // An empty view may hold a null pointer, which memcpy does not accept even for a length of
    // zero.
    if (!Value.empty()) std::memcpy(P, Value.data(), Value.size());
}

// Decimal digits of an integer into Buffer, as platform::IntToStr writes them.
std::string_view IntegerDigits(std::int64_t V, char (&Buffer)[24]) {
    // The longest 64-bit number, "-9223372036854775808", has 20 characters, so the conversion
    // always fits and its error code need not be read. The result points into the caller's Buffer.
    const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, V);
    return {Buffer, static_cast<std::size_t>(R.ptr - Buffer)};
}

// A coordinate in mils with at most four decimals and "mil": the text
// RealToTrimmedText(V / 10000.0, 4) + "mil" gives. A coordinate is a whole number of
// ten-thousandths of a mil, so the quotient and remainder of an exact division are the digits
// (the double nearest V / 10000 is far closer to it than half of the fourth decimal).
std::string_view CoordMilText(Coord V, char (&Buffer)[24]) {
    // Widened first, so that the lowest Coord can be negated as well.
    const std::int64_t Wide = V;
    const std::uint64_t Magnitude = static_cast<std::uint64_t>(Wide < 0 ? -Wide : Wide);
    char* P = Buffer;
    // The sign is written by hand, since the whole part alone can lose it: -5000 has the whole
    // part 0 and becomes "-0.5mil".
    if (Wide < 0) *P++ = '-';
    P = std::to_chars(P, Buffer + sizeof Buffer, Magnitude / 10000).ptr;
    if (unsigned Fraction = static_cast<unsigned>(Magnitude % 10000); Fraction != 0) {
        char Digits[4];
        // Filled from the back so that zeros in front are kept: 10050 leaves 50, the digits
        // "0050", and after dropping the last zero the text "1.005mil".
        for (int I = 3; I >= 0; --I, Fraction /= 10) Digits[I] = static_cast<char>('0' + Fraction % 10);
        // Trailing zeros go. The loop stops in time because Fraction was not 0, so at least one
        // digit differs from '0'. A whole number of mils gets no point at all.
        int Kept = 4;
        while (Digits[Kept - 1] == '0') --Kept;
        *P++ = '.';
        std::memcpy(P, Digits, static_cast<std::size_t>(Kept));
        P += Kept;
    }
    std::memcpy(P, "mil", 3);
    return {Buffer, static_cast<std::size_t>(P + 3 - Buffer)};
}

// platform::FloatToStrF(V, Decimals) through std::to_chars, into Buffer: an exact tie rounds
// away from zero and a value that rounds to zero carries no sign. Values the fixed form of
// 18 integer digits cannot hold, and those that are not finite, are left to the platform.
constexpr std::size_t FixedBufferSize = 128;
// The view returned points into Buffer or, on the slow road, into Slow, so both must outlive its
// use.
std::string_view FixedDecimals(double V, int Decimals, char (&Buffer)[FixedBufferSize], std::string& Slow) {
    // These limits also keep the text below within 128 characters: a sign, 18 digits, the point
    // and at most 18 + 30 decimals make 68.
    if (!std::isfinite(V) || std::fabs(V) >= 1e18 || Decimals < 0 || Decimals > 18) {
        Slow = platform::FloatToStrF(V, Decimals);
        return Slow;
    }
    char Probe[FixedBufferSize];
    // Thirty decimals more than wanted, so that an exact tie shows itself: a 5 after the kept
    // digits and nothing but zeros behind it.
    const auto P = std::to_chars(Probe, Probe + sizeof Probe, V, std::chars_format::fixed, Decimals + 30);
    const std::string_view Digits(Probe, static_cast<std::size_t>(P.ptr - Probe));
    const std::size_t Dot = Digits.find('.');
    if (Dot != std::string_view::npos && Digits[Dot + 1 + Decimals] == '5' &&
        Digits.find_first_not_of('0', Dot + 2 + Decimals) == std::string_view::npos)
        V = std::nextafter(V, V < 0 ? -HUGE_VAL : HUGE_VAL);
    const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, V, std::chars_format::fixed, Decimals);
    std::string_view S(Buffer, static_cast<std::size_t>(R.ptr - Buffer));
    // No digit but zeros is left, so the sign goes: -0.0001 with three decimals turns from
    // "-0.000" into "0.000".
    if (S[0] == '-' && S.find_first_not_of("-0.") == std::string_view::npos) S.remove_prefix(1);
    return S;
}

void AddFixedParameter(std::string& Text, std::string_view Key, double Value, int Decimals) {
    // Both stores live here because FixedDecimals answers a view into one of them, which
    // AddParameter still reads.
    char Buffer[FixedBufferSize];
    std::string Slow;
    AddParameter(Text, Key, FixedDecimals(Value, Decimals, Buffer, Slow));
}

}  // namespace

namespace {

// The text the last keyed write left, when parsing it and building it again gives it back byte
// for byte, with the upper-cased names its pairs have. A write into exactly that text with a
// name it does not hold can only append the pair: the pairs of a record are added one after
// another without the text being parsed and built again for each.
struct TBuiltText {
    // While false, the other two fields mean nothing and must not be used.
    bool Valid = false;
    std::string Text;
    // Upper-cased, so a name has to be folded before it is looked up here.
    std::unordered_set<std::string> Names;
};
// One slot for all texts: writes that alternate between two texts miss it each time and take the
// full parse.
TBuiltText LastBuilt;

void RememberBuiltText(const std::string& Text) {
    // Lowered first and raised only at the very end, so an exception or the early return in
    // between leaves no half-filled record in use.
    LastBuilt.Valid = false;
    LastBuilt.Names.clear();
    TParameterList List;
    List.Parse(Text);
    std::string Again;
    List.Build(Again);
    // A text that the list would write differently is not remembered: appending to it would give
    // another result than parsing and building it.
    if (Again != Text) return;
    for (std::size_t I = 0; I < List.Count(); ++I) LastBuilt.Names.insert(UpperAsciiText(List[I].Name));
    LastBuilt.Text = Text;
    LastBuilt.Valid = true;
}

// SetParameterInList(Text, Key, Value), appending in place when the text is the one built last.
void SetKeyedParameter(std::string& Text, std::string_view Key, std::string_view Value) {
    // Compared by content, not by address, so a text changed elsewhere since the last write is
    // noticed and a copy with equal content still qualifies.
    if (LastBuilt.Valid && Text == LastBuilt.Text) {
        // Checked before the text is touched, so a refused name leaves it as it was.
        CheckParameterName(Key);
        // Cut and trimmed before the lookup, so that the name compared and appended is the one the
        // list would hold.
        const std::string_view Name = fast_param_detail::TrimView(fast_param_detail::CutShort(Key));
        if (Name.empty()) return;  // nothing is added and the text is already as built
        std::string Folded = UpperAsciiText(Name);
        // A name already held falls through to SetParameterInList, because its value must be
        // replaced and not added a second time.
        if (!LastBuilt.Names.contains(Folded)) {
            const std::string_view V = fast_param_detail::TrimView(fast_param_detail::CutShort(Value));
            const std::size_t Before = Text.size();
            // The bar stands only between pairs here: B=2 after "A=1" gives "A=1|B=2".
            // AppendUpperPair instead puts one before every pair.
            if (!LastBuilt.Names.empty()) Text += '|';
            Text.append(Name);
            Text += '=';
            Text.append(V);
            // A value holding "|" or a NUL reads back as other pairs: the next write parses.
            if (V.find_first_of(std::string_view("|\0", 2)) != std::string_view::npos ||
                Name.find('\0') != std::string_view::npos) {
                LastBuilt.Valid = false;
                return;
            }
            // Takes over just the new tail, bar included, which keeps the remembered text equal to
            // Text without copying all of it for each pair.
            LastBuilt.Text.append(Text, Before, std::string::npos);
            LastBuilt.Names.insert(std::move(Folded));
            return;
        }
    }
    SetParameterInList(Text, Key, Value);
    // Costs a parse and a build, but lets the next new name on this text be appended directly.
    RememberBuiltText(Text);
}

}  // namespace

// Cuts the value to 255 characters in both modes. With upper-case keys on, an existing pair of
// that name stays and a second one is appended; with them off, its value is replaced.
void AddParameter(std::string& Text, std::string_view Key, std::string_view Value) {
    Value = Value.substr(0, std::min(Value.size(), platform::MaxShortStringLength));
    if (!UpperCaseKeys) {
        SetKeyedParameter(Text, Key, Value);
        return;
    }
    AppendUpperPair(Text, Key, Value);
}

void AddStringParameter(std::string& Text, std::string_view Key, std::string_view Value) {
    AddParameter(Text, Key, Value);
}

// The counterpart of GetLongStringParameter: the value is not cut, and the key is upper-cased
// whatever the mode, since that getter matches upper case only.
void AddLongStringParameter(std::string& Text, std::string_view Key, std::string_view Value) {
    AppendUpperPair(Text, Key, Value);
}

void AddBooleanParameter(std::string& Text, std::string_view Key, bool Value) {
    AddParameter(Text, Key, Value ? "TRUE" : "FALSE");
}

void AddIntegerParameter(std::string& Text, std::string_view Key, Integer Value) {
    char Buffer[24];
    AddParameter(Text, Key, IntegerDigits(Value, Buffer));
}
void AddLongParameter(std::string& Text, std::string_view Key, Integer Value) {
    char Buffer[24];
    AddParameter(Text, Key, IntegerDigits(Value, Buffer));
}
void AddByteParameter(std::string& Text, std::string_view Key, Byte Value) {
    char Buffer[24];
    AddParameter(Text, Key, IntegerDigits(Value, Buffer));
}

// Trailing zeros are kept: 2.5 is written as "2.500".
void AddFloatParameter(std::string& Text, std::string_view Key, double Value) {
    AddFixedParameter(Text, Key, Value, 3);
}
void AddDoubleParameter(std::string& Text, std::string_view Key, double Value) { AddFloatParameter(Text, Key, Value); }
void AddPreciseFloatParameter(std::string& Text, std::string_view Key, double Value) {
    AddFixedParameter(Text, Key, Value, 6);
}

void AddCoordParameter(std::string& Text, std::string_view Key, Coord Value) {
    // CoordMilText has its four digits built in; this stops the build if MilDecimals changes
    // without it.
    static_assert(MilDecimals + 1 == 4, "CoordMilText writes four decimals");
    char Buffer[24];
    AddParameter(Text, Key, CoordMilText(Value, Buffer));
}

void AddCoordFloatParameter(std::string& Text, std::string_view Key, double Value) {
    // Keeps fractions of a unit, with up to 3 + 5 = 8 decimals of a mil: 12500.5 becomes
    // "1.25005mil".
    AddParameter(Text, Key, RealToTrimmedText(Value / 10000.0, MilDecimals + 5) + "mil");
}

void AddLayerParameter(std::string& Text, std::string_view Key, Integer Layer) {
    AddParameter(Text, Key, LayerToParameterText(Layer));
}

void AddOldLayerParameter(std::string& Text, std::string_view Key, Integer OldLayer) {
    AddParameter(Text, Key, OldLayerToParameterText(OldLayer));
}

// A number without a name does not fail here but is written as the fallback, so a shape of 7 goes
// out as "ROUND". The writers down to the hatch style behave alike.
void AddPadShapeParameter(std::string& Text, std::string_view Key, Integer Shape) {
    AddParameter(Text, Key, NameOf(PadShapes, Shape, "ROUND"));
}
void AddLeaderShapeParameter(std::string& Text, std::string_view Key, Integer Shape) {
    AddParameter(Text, Key, NameOf(LeaderShapes, Shape, "NONE"));
}
void AddFontParameter(std::string& Text, std::string_view Key, Integer Font) {
    AddParameter(Text, Key, NameOf(Fonts, Font, "DEFAULT"));
}
void AddPlaneConnectionParameter(std::string& Text, std::string_view Key, Integer Connection) {
    AddParameter(Text, Key, NameOf(PlaneConnections, Connection, "NOCONNECTION"));
}
// From here to the hatch style, the fallback name is also the one the matching getter takes for an
// unknown name, so both directions agree on the default.
void AddDaisyChainParameter(std::string& Text, std::string_view Key, Integer Role) {
    AddParameter(Text, Key, NameOf(DaisyChainRoles, Role, "Load"));
}
void AddUnitStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddParameter(Text, Key, NameOf(UnitStyles, Style, "None"));
}
void AddTextPositionParameter(std::string& Text, std::string_view Key, Integer Position) {
    AddParameter(Text, Key, NameOf(TextPositions, Position, "Auto"));
}
void AddArrowPositionParameter(std::string& Text, std::string_view Key, Integer Position) {
    AddParameter(Text, Key, NameOf(ArrowPositions, Position, "Inside"));
}
void AddDimensionUnitParameter(std::string& Text, std::string_view Key, Integer Unit) {
    AddParameter(Text, Key, NameOf(DimensionUnits, Unit, "AutomaticUnit"));
}
void AddHatchStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddParameter(Text, Key, NameOf(HatchStyles, Style, "90Degree"));
}
// Throws for a number outside the table, although the matching getter accepts unknown names; the
// pad variant and the indexed writers below throw too.
void AddConnectStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddNamedStrict(ConnectStyles, "connect style", Text, Key, Style);
}
void AddPadConnectStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddNamedStrict(PadConnectStyles, "pad connect style", Text, Key, Style);
}
void AddRuleKindParameter(std::string& Text, std::string_view Key, Integer Kind) {
    AddIndexed(RuleKindNames, "rule kind", Text, Key, Kind);
}
void AddScopeKindParameter(std::string& Text, std::string_view Key, Integer Kind) {
    AddIndexed(ScopeKinds, "scope kind", Text, Key, Kind);
}
void AddLayerKindParameter(std::string& Text, std::string_view Key, Integer Kind) {
    AddIndexed(LayerKinds, "layer kind", Text, Key, Kind);
}
void AddNetScopeParameter(std::string& Text, std::string_view Key, Integer Scope) {
    AddIndexed(NetScopes, "net scope", Text, Key, Scope);
}
void AddCornerStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddIndexed(CornerStyles, "corner style", Text, Key, Style);
}
void AddMatchedLengthsStyleParameter(std::string& Text, std::string_view Key, Integer Style) {
    AddIndexed(CornerStyles, "matched lengths style", Text, Key, Style);
}
void AddTopologyParameter(std::string& Text, std::string_view Key, Integer Topology) {
    AddIndexed(Topologies, "routing topology", Text, Key, Topology);
}

// ---- Other operations -----------------------------------------------------------------------------------

void DeleteParameter(std::string& Text, std::string_view Key) { RemoveParameter(Text, Key); }

void UpperCaseParameterNames(std::string& Text) {
    // Only the change to the names is wanted, so the walk gets a callback that does nothing.
    // Afterwards FindUpperKeyValue can match the names.
    fast_param_detail::UpperCaseNamesWalk(Text, [](std::string_view, std::string_view, bool) {});
}

TLayer ParameterTextToLayer(TLayer CurrentLayer, std::string_view Name) {
    // Both words have seven letters, so other lengths skip the two compares. "UNKNOWN" must be
    // caught here: the background layer bears that name in the list and would be found instead of
    // the top layer.
    if (Name.size() == 7) {
        if (EqualText(Name, "CURRENT")) return CurrentLayer;
        if (EqualText(Name, "UNKNOWN")) return eTopLayer;
    }
    // The layers listed by the length of their names (in layer order): a name is compared
    // only with the few of its length.
    const auto& Names = LayerNames();
    static const auto ByLength = [&Names] {
        std::vector<std::vector<TLayer>> Lists;
        // Starts at 1 to leave out layer 0. The list at position n holds the names of n
        // characters: "TOP" is in list 3, and "MID12" is compared only with names of five
        // characters.
        for (std::size_t L = 1; L < Names.size(); ++L) {
            // Grown to one more than the length, so that the length itself is a valid position.
            if (Names[L].size() >= Lists.size()) Lists.resize(Names[L].size() + 1);
            Lists[Names[L].size()].push_back(static_cast<TLayer>(L));
        }
        return Lists;
    }();
    // Longer than the longest layer name, so there is no list to look in. An empty name passes
    // this test, finds list 0 empty and ends at the same answer.
    if (Name.size() >= ByLength.size()) return eTopLayer;
    // The names are distinct under the fold, so a name written as the list holds it (as the
    // files write them) is the one the folded compare finds.
    // Layer names are short: their bytes are compared a word at a time in place.
    const std::vector<TLayer>& Candidates = ByLength[Name.size()];
    for (const TLayer L : Candidates)
        if (fast_param_detail::SameShortBytes(Names[L].data(), Name.data(), Name.size())) return L;
    for (const TLayer L : Candidates)
        if (EqualText(Names[L], Name)) return L;
    return eTopLayer;
}

std::string LayerToParameterText(Integer Layer) {
    // Layers 0 and 76 give "UNKNOWN" as well. Reading that text back gives the top layer, so these
    // numbers do not survive a write and a read.
    if (Layer < 0 || Layer > LastLayer) return "UNKNOWN";
    return LayerNames()[static_cast<std::size_t>(Layer)];
}

std::string OldLayerToParameterText(Integer OldLayer) {
    // Settled before the conversion, since "BACKGROUND" is not among LayerNames.
    if (OldLayer == 36) return "BACKGROUND";
    if (OldLayer < 0 || OldLayer > 42) return "UNKNOWN";
    return LayerToParameterText(OldLayerToLayer(OldLayer));
}

std::string_view RuleKindName(Integer Kind) {
    // Out of range gives an empty name and no exception, unlike AddRuleKindParameter.
    return Kind >= 0 && Kind < RuleKindCount ? RuleKindNames[static_cast<std::size_t>(Kind)] : std::string_view();
}

std::string_view ScopeKindName(Integer Kind) {
    return Kind >= 0 && Kind < ScopeKindCount ? ScopeKinds[static_cast<std::size_t>(Kind)] : std::string_view();
}

// ---- The typed fields of the records ---------------------------------------------------------------

bool TParameterFields::GetStringParameter(std::string_view Text, std::string_view Key, std::string& Value) const {
    // The codec empties the value of a missing key; a record field keeps it.
    std::string_view Found;
    if (!FindValueView(Text, Key, Found)) return false;
    Value.assign(Found);
    return true;
}

// The address of the one shared state, so a holder of the pointer sees fast mode go on and off
// without asking again.
const TFastParameterState* TParameterFields::FastParameterState() const { return &FastState; }

void TParameterFields::AddNamedParameter(std::string& Text, std::string_view Key, TParameterNames Names,
                                         Integer Value) const {
    using N = TParameterNames;
    // Each writer returns straight from its case; whatever leaves the switch ends in the throw
    // below. There is no default label, so a compiler that warns about unhandled enumerators
    // points here when one is added.
    switch (Names) {
        case N::PadShape: return AddPadShapeParameter(Text, Key, Value);
        case N::LeaderShape: return AddLeaderShapeParameter(Text, Key, Value);
        case N::Font: return AddFontParameter(Text, Key, Value);
        case N::PlaneConnection: return AddPlaneConnectionParameter(Text, Key, Value);
        case N::DaisyChain: return AddDaisyChainParameter(Text, Key, Value);
        case N::ConnectStyle: return AddConnectStyleParameter(Text, Key, Value);
        case N::PadConnectStyle: return AddPadConnectStyleParameter(Text, Key, Value);
        case N::UnitStyle: return AddUnitStyleParameter(Text, Key, Value);
        case N::TextPosition: return AddTextPositionParameter(Text, Key, Value);
        case N::ArrowPosition: return AddArrowPositionParameter(Text, Key, Value);
        case N::DimensionUnit: return AddDimensionUnitParameter(Text, Key, Value);
        case N::HatchStyle: return AddHatchStyleParameter(Text, Key, Value);
        case N::RuleKind: return AddRuleKindParameter(Text, Key, Value);
        case N::ScopeKind: return AddScopeKindParameter(Text, Key, Value);
        case N::LayerKind: return AddLayerKindParameter(Text, Key, Value);
        case N::NetScope: return AddNetScopeParameter(Text, Key, Value);
        case N::CornerStyle: return AddCornerStyleParameter(Text, Key, Value);
        case N::MatchedLengthsStyle: return AddMatchedLengthsStyleParameter(Text, Key, Value);
        case N::Topology: return AddTopologyParameter(Text, Key, Value);
        // These two kinds can be read by GetNamedParameter but not written.
        case N::DimensionKind:
        case N::ReannotateMethod: break;
    }
    throw EParameterValue("Parameter \"" + std::string(Key) + "\" has no writer for its kind of value");
}

bool TParameterFields::GetNamedParameter(std::string_view Text, std::string_view Key, TParameterNames Names,
                                         Integer& Value) const {
    using N = TParameterNames;
    Byte B = static_cast<Byte>(Value);
    bool Found = false;
    switch (Names) {
        // Handled apart because the font getter fills a Word; passing through B would cut it to
        // eight bits.
        case N::Font: {
            Word W = static_cast<Word>(Value);
            if (!GetFontParameter(Text, Key, W)) return false;
            Value = W;
            return true;
        }
        case N::PadShape: Found = GetPadShapeParameter(Text, Key, B); break;
        case N::LeaderShape: Found = GetLeaderShapeParameter(Text, Key, B); break;
        case N::PlaneConnection: Found = GetPlaneConnectionParameter(Text, Key, B); break;
        case N::DaisyChain: Found = GetDaisyChainParameter(Text, Key, B); break;
        case N::ConnectStyle: Found = GetConnectStyleParameter(Text, Key, B); break;
        case N::PadConnectStyle: Found = GetPadConnectStyleParameter(Text, Key, B); break;
        case N::UnitStyle: Found = GetUnitStyleParameter(Text, Key, B); break;
        case N::TextPosition: Found = GetTextPositionParameter(Text, Key, B); break;
        case N::ArrowPosition: Found = GetArrowPositionParameter(Text, Key, B); break;
        case N::DimensionUnit: Found = GetDimensionUnitParameter(Text, Key, B); break;
        case N::HatchStyle: Found = GetHatchStyleParameter(Text, Key, B); break;
        case N::DimensionKind: Found = GetDimensionKindParameter(Text, Key, B); break;
        case N::ReannotateMethod: Found = GetReannotateMethodParameter(Text, Key, B); break;
        case N::RuleKind: Found = GetRuleKindParameter(Text, Key, B); break;
        case N::ScopeKind: Found = GetScopeKindParameter(Text, Key, B); break;
        case N::LayerKind: Found = GetLayerKindParameter(Text, Key, B); break;
        case N::NetScope: Found = GetNetScopeParameter(Text, Key, B); break;
        case N::CornerStyle: Found = GetCornerStyleParameter(Text, Key, B); break;
        case N::MatchedLengthsStyle: Found = GetMatchedLengthsStyleParameter(Text, Key, B); break;
        case N::Topology: Found = GetTopologyParameter(Text, Key, B); break;
    }
    // Value changes only on success. For kinds whose getter has a default, an unknown name counts
    // as success and stores that default.
    if (Found) Value = B;
    return Found;
}

// ---- Process keywords -----------------------------------------------------------------------------

int FindKeywordName(std::span<const char* const> Names, std::string_view Value) {
    // Blanks around the value do not matter. If two names are equal apart from case, the first
    // one's position is returned.
    const std::string_view Word = fast_param_detail::TrimView(Value);
    for (std::size_t I = 0; I < Names.size(); ++I)
        if (platform::SameText(Names[I], Word)) return static_cast<int>(I);
    return -1;
}

// Walks the list comma by comma: for "bottom" in "Top, Bottom" it compares "Top", drops four
// characters and then matches " Bottom" once trimmed. An empty List holds nothing, not even an
// empty Value.
bool KeywordInList(std::string_view List, std::string_view Value) {
    const std::string_view Word = fast_param_detail::TrimView(Value);
    while (!List.empty()) {
        const std::size_t Cut = List.find(',');
        if (platform::SameText(fast_param_detail::TrimView(List.substr(0, Cut)), Word)) return true;
        // Must come before the removal: npos + 1 wraps to 0, so nothing would be taken off and the
        // loop would not end.
        if (Cut == std::string_view::npos) break;
        List.remove_prefix(Cut + 1);
    }
    return false;
}

std::string JoinKeywordNames(std::span<const char* const> Names) {
    std::string Text;
    for (const char* Name : Names) {
        // KeywordInList splits at the comma and trims, so it can search the text built here.
        if (!Text.empty()) Text += ", ";
        Text += Name;
    }
    return Text;
}

void ReportUnknownKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                          std::string_view Takes) {
    std::string Value;
    // Given tells a missing key from one with an empty value, which get different wordings. A
    // wrong value reads like "Zoom: Mode=Foo is not known; Mode takes In, Out".
    const bool Given = GetGivenParameter(Parameters, Key, Value);
    std::string Line = std::string(Process) + ": " + std::string(Key);
    if (!Given)
        Line += " is missing";
    else if (Value.empty())
        Line += " needs a value";
    else
        Line += "=" + Value + " is not known";
    Line += "; " + std::string(Key) + " takes " + std::string(Takes);
    // Stored before the box is shown, so the failure already stands in Parameters while the
    // message waits for its answer.
    AddParameter(Parameters, "Result", "False");
    ShowError(Line);
}

bool ReadKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                 std::span<const char* const> Names, TKeywordNeed Need, int& Found, std::string_view MoreWords) {
    std::string Value;
    const bool Given = GetGivenParameter(Parameters, Key, Value);
    // -1 stands both for a missing key and for an unknown name.
    Found = Given ? FindKeywordName(Names, Value) : -1;
    // A missing optional key is accepted with Found at -1, so the caller must check Found before
    // using it as a position. A key that is given with an unknown value is reported even when it
    // is optional.
    if (Found >= 0 || (!Given && Need == TKeywordNeed::Optional)) return true;
    std::string Takes = JoinKeywordNames(Names);
    // MoreWords only lengthens the message; a value equal to one of them is not accepted here.
    if (!MoreWords.empty()) Takes += (Takes.empty() ? "" : ", ") + std::string(MoreWords);
    ReportUnknownKeyword(Process, Parameters, Key, Takes);
    return false;
}

}  // namespace trazelle
