/*
 * Turns design rules into key and value text and back, with a writer and a reader per rule kind
 * and a shared pair for the keys common to all rules. SetRuleRecordOperations enters these pairs
 * in a table by record class, through wrappers that cast the object to the kind's class and do
 * nothing when the cast fails. A reader changes an existing rule in place, so for many fields a
 * missing key simply keeps the value already there; the readers that reset a field instead say so
 * below. Kinds with length keys can only be read once the rule is attached to a board, because the
 * board decides the unit.
 */
#include "formats/RuleRecords.h"

#include "formats/RecordValues.h"
#include "model/base/EngineeringValue.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/TextValues.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

namespace trazelle {

namespace {

using C = TRecordClass;

// Apart from the two scope expressions, every value below passes through this one codec, so
// writers and readers share the same number and text forms.
const TParameterFields& Codec() { return ParameterFields(); }

// ---- value forms --------------------------------------------------------------------------------

bool BoardImperial(const TRule& R) { return !R.Board || R.Board->IsImperialUnits(); }

// No unit is handed over here, whereas GetCoord passes the board's unit to the codec. That is why
// only the reading side of a length kind depends on a board.
void PutCoord(std::string& T, std::string_view Key, Coord V) { Codec().AddCoordParameter(T, Key, V); }
// A value beyond the largest distance across a board (one the 32-bit clamp of the number
// reader touched included) raises EParameterRecordError before the rule changes.
void GetCoord(std::string_view T, const TRule& R, std::string_view Key, Coord& V) {
    // The value is read into a copy, so a missing key and a value that fails the range check both
    // leave V as it was. The error names the kind of the rule, not the rule's own name.
    Coord Read = V;
    if (!Codec().GetCoordParameter(BoardImperial(R), T, Key, Read)) return;
    if (!RuleCoordRange.Holds(Read))
        throw EParameterRecordError("Damaged " + std::string(RuleKindDefaultName(R.GetRuleKind())) +
                                    " rule record, key \"" + std::string(Key) +
                                    "\": " + OutOfRangeText(Read, RuleCoordRange));
    V = Read;
}

void PutInt(std::string& T, std::string_view Key, Integer V) { Codec().AddIntegerParameter(T, Key, V); }
// The answer tells a missing key from a value that was read. ReadRotations and the end test of
// ReadRoom depend on it.
bool GetInt(std::string_view T, std::string_view Key, Integer& V) { return Codec().GetIntegerParameter(T, Key, V); }

// A byte field set only from a present key whose value fits.
void GetByte(std::string_view T, std::string_view Key, Byte& V) {
    Integer I = 0;
    // The range test comes before the cast because a cast alone would wrap: 256 would become 0 and
    // pass for a real value. Here it is dropped and V keeps its old content.
    if (GetInt(T, Key, I) && I >= 0 && I <= 255) V = static_cast<Byte>(I);
}

void PutBool(std::string& T, std::string_view Key, bool V) { Codec().AddBooleanParameter(T, Key, V); }
void GetBool(std::string_view T, std::string_view Key, Byte& V) {
    // The present state goes in as the starting value. A key that is read also brings the byte
    // down to 0 or 1, so a field that held 5 holds 1 after a true value.
    bool B = V != 0;
    if (Codec().GetBooleanParameter(T, Key, B)) V = B ? 1 : 0;
}

// Three decimals; a value that is no finite number is not taken.
void PutReal3(std::string& T, std::string_view Key, double V) { Codec().AddDoubleParameter(T, Key, V); }
void GetReal3(std::string_view T, std::string_view Key, double& V) {
    double D = V;
    if (Codec().GetDoubleParameter(T, Key, D) && std::isfinite(D)) V = D;
}

// Texts are written escaped where they hold "|" or a line end (RecordTextValue).
void PutText(std::string& T, std::string_view Key, std::string_view V) {
    // Gives the escaping a buffer that outlives the call to it, since the text handed on to the
    // codec may lie in this string.
    std::string Escaped;
    Codec().AddStringParameter(T, Key, ShortRecordTextValue(Key, V, Escaped));
}
// Undoes the escaping of PutText, and only for a key that was found. Callers that go on to use the
// text whatever the answer, such as ReadVias and ReadRoom, start with an empty string so that a
// missing key looks like an empty text.
bool GetText(std::string_view T, std::string_view Key, std::string& V) {
    if (!Codec().GetStringParameter(T, Key, V)) return false;
    RestoreRecordText(V);
    return true;
}

// Engineering notation; a missing key reads as 0.
void PutEngineering(std::string& T, std::string_view Key, double V) { PutText(T, Key, FormatEngineeringValue(V)); }
void GetEngineering(std::string_view T, std::string_view Key, double& V) {
    std::string S;
    const double D = GetText(T, Key, S) ? ParseEngineeringValue(S) : 0.0;
    // The field is assigned in every case, unlike in GetReal3: a number that is not finite becomes
    // 0 here, where GetReal3 would keep the old value.
    V = std::isfinite(D) ? D : 0.0;
}

// A name of a table: written when the value has one; read by matching the names (without regard
// to case unless told), answering the index or -1.
template <class TName>
Integer MatchName(std::string_view Text, TName NameOf, Integer Count, bool IgnoreCase) {
    // The lowest matching index wins. Callers store that index as the field's value, so the order
    // of a name table carries meaning and its entries cannot be rearranged without changing what
    // existing records say.
    for (Integer I = 0; I < Count; ++I) {
        const std::string_view N = NameOf(I);
        if (IgnoreCase ? EqualText(N, Text) : N == Text) return I;
    }
    return -1;
}
// A value without a name leaves no key at all. When such a record is read with GetName, the target
// field therefore keeps whatever it held before.
template <class TName>
void PutName(std::string& T, std::string_view Key, TName NameOf, Integer Value) {
    const std::string_view N = NameOf(Value);
    if (!N.empty()) PutText(T, Key, N);
}
// Both a missing key and an unknown text leave V alone. With the net scope names, "anynet" matches
// "AnyNet" in spite of its case and stores 2, while "Any" matches nothing and changes nothing.
template <class TName>
void GetName(std::string_view T, std::string_view Key, TName NameOf, Integer Count, Byte& V) {
    std::string S;
    if (!GetText(T, Key, S)) return;
    const Integer I = MatchName(S, NameOf, Count, true);
    if (I >= 0) V = static_cast<Byte>(I);
}

// ---- the operations in the tables: a kind's reader or writer runs only on its own class ----

template <class T, void (*Op)(std::string&, const T&)>
void WriteAs(std::string& Text, const TPrimitive& Object) {
    // The cast also accepts classes derived from T. Because Op is a template argument, each
    // instance is a plain function with the signature the table takes, and no state has to be
    // carried along.
    if (const auto* R = dynamic_cast<const T*>(&Object)) Op(Text, *R);
}

// NeedsBoard: the kind has length keys, read in the board's unit.
template <class T, void (*Op)(std::string_view, T&), bool NeedsBoard>
void ReadAs(std::string_view Text, TPrimitive& Object) {
    auto* R = dynamic_cast<T*>(&Object);
    // Without a board the whole record is skipped for these kinds, not just its length keys, so
    // the rule keeps all its values. The fallback to imperial in BoardImperial is thus never
    // reached by a read through the table.
    if (!R || (NeedsBoard && !R->Board)) return;
    Op(Text, *R);
}

// Naming T once ties the reader and the writer to the same class. The parameter types also depend
// on T, which lets the table name a function template such as WriteLengthValue without arguments:
// the right instance follows from the type.
template <class T, void (*W)(std::string&, const T&), void (*Rd)(std::string_view, T&), bool NeedsBoard>
void Set(TParameters_Abstract& Table, TRecordClass Class) {
    Table.SetWrite(Class, &WriteAs<T, W>);
    Table.SetRead(Class, &ReadAs<T, Rd, NeedsBoard>);
}

// ---- the common rule keys -------------------------------------------------------------------------

constexpr std::array<std::string_view, 3> NetScopeNames = {"DifferentNets", "SameNetOnly", "AnyNet"};
// The position in this array and in NetScopeNames is the value stored in the rule. The array sizes
// limit the reading, but NetScopeRecordName and LayerKindRecordName test against the literals 3
// and 2, so a new entry needs a change there as well or it would be neither written nor matched.
constexpr std::array<std::string_view, 2> LayerKindNames = {"SameLayer", "AdjacentLayers"};

// Holds only the keys shared by all kinds. The values of a kind are written by its own operation,
// which stands in the table under its own record class while this one stands under C::Rule.
void WriteRule(std::string& T, const TRule& R) {
    PutText(T, "RuleKind", RuleKindDefaultName(R.GetRuleKind()));
    PutName(T, "NetScope", NetScopeRecordName, R.NetScope);
    PutName(T, "LayerKind", LayerKindRecordName, R.LayerKind);
    // The scope texts may be of any length: they go into the rebuilt text whole.
    std::string Escaped;
    SetParameterBufferInList(T, "Scope1Expression", RecordTextValue(R.GetScope1Expression(), Escaped));
    SetParameterBufferInList(T, "Scope2Expression", RecordTextValue(R.GetScope2Expression(), Escaped));
    PutText(T, "Name", R.GetName());
    PutBool(T, "Enabled", R.GetRuleEnabled());
    PutInt(T, "Priority", R.GetPriority());
    PutText(T, "Comment", R.GetComment());
    PutText(T, "UniqueId", R.GetUniqueId());
}

// Missing keys are treated in two ways: the kind, the net scope, the layer kind, the priority, the
// enabled state and the scope expressions stay as they are, whereas name, comment and unique id
// are emptied.
void ReadRule(std::string_view T, TRule& R) {
    std::string S;
    if (GetText(T, "RuleKind", S)) {
        // A rule of a kind's class keeps its kind: a record naming another kind cannot turn it
        // into a rule whose values are of a different class.
        const Integer Kind = RuleKindFromDefaultName(S);
        // The exact type test lets a plain TRule take any known kind, while an object of a derived
        // class accepts only the kind it already has. A name that is not known gives a negative
        // number and is ignored.
        if (Kind >= 0 && (typeid(R) == typeid(TRule) || Kind == R.GetRuleKind())) R.RuleKind = static_cast<Byte>(Kind);
    }
    GetName(T, "NetScope", NetScopeRecordName, static_cast<Integer>(NetScopeNames.size()), R.NetScope);
    GetName(T, "LayerKind", LayerKindRecordName, static_cast<Integer>(LayerKindNames.size()), R.LayerKind);
    Integer Priority = 0;
    // The priority lands in EnableFlags, a 16-bit field, hence the clamp: 70000 is stored as 65535
    // and -1 as 0. A bare cast would turn 70000 into 4464.
    if (GetInt(T, "Priority", Priority)) R.EnableFlags = static_cast<Word>(std::clamp<Integer>(Priority, 0, 0xFFFF));
    // The texts are emptied when their key is missing.
    for (auto [Key, Setter] : {std::pair{"Name", &TRule::SetName}, std::pair{"Comment", &TRule::SetComment},
                               std::pair{"UniqueId", &TRule::SetUniqueId}}) {
        // S still holds the text read before, at first the kind name. Without clearing it, a
        // record that lacks "Comment" could give the rule its own name as comment.
        S.clear();
        GetText(T, Key, S);
        (R.*Setter)(S);
    }
    // Starting from the rule's present state makes the call of SetRuleEnabled harmless when the
    // key is missing: it then sets what was already set.
    Byte Enabled = R.GetRuleEnabled() ? 1 : 0;
    GetBool(T, "Enabled", Enabled);
    R.SetRuleEnabled(Enabled != 0);
    // Counterpart of SetParameterBufferInList in WriteRule, for texts of any length. It goes
    // around GetText, so the escaping has to be undone by hand before the setter sees the text.
    if (GetParameterBuffer(T, "Scope1Expression", &S)) {
        RestoreRecordText(S);
        R.SetScope1Expression(S);
    }
    if (GetParameterBuffer(T, "Scope2Expression", &S)) {
        RestoreRecordText(S);
        R.SetScope2Expression(S);
    }
}

void WriteRuleOp(std::string& Text, const TPrimitive& Object) {
    if (const TRule* R = AsRule(&Object)) WriteRule(Text, *R);
}
// Needs no board, in contrast to the length kinds, because ReadRule reads no length. The common
// keys are taken even for a rule that belongs to no board yet.
void ReadRuleOp(std::string_view Text, TPrimitive& Object) {
    if (TRule* R = AsRule(&Object)) ReadRule(Text, *R);
}

// ---- the kinds ------------------------------------------------------------------------------------

void WriteClearance(std::string& T, const TClearanceConstraint& R) { PutCoord(T, "Gap", R.Gap); }
void ReadClearance(std::string_view T, TClearanceConstraint& R) { GetCoord(T, R, "Gap", R.Gap); }

void WriteParallel(std::string& T, const TParallelSegmentConstraint& R) {
    PutCoord(T, "Limit", R.Limit);
    PutCoord(T, "Gap", R.Gap);
}
void ReadParallel(std::string_view T, TParallelSegmentConstraint& R) {
    GetCoord(T, R, "Limit", R.Limit);
    GetCoord(T, R, "Gap", R.Gap);
}

void WriteWidth(std::string& T, const TMaxMinWidthConstraint& R) {
    PutCoord(T, "MaxLimit", R.MaxLimit);
    PutCoord(T, "MinLimit", R.MinLimit);
    PutCoord(T, "PreferedWidth", R.PreferedWidth);
}
void ReadWidth(std::string_view T, TMaxMinWidthConstraint& R) {
    GetCoord(T, R, "MaxLimit", R.MaxLimit);
    GetCoord(T, R, "MinLimit", R.MinLimit);
    // Records without a preferred width prefer the minimum.
    R.PreferedWidth = R.MinLimit;
    // The order of these steps matters. MinLimit must be read before it is copied, and the
    // preferred width comes last so that a present key overrides the copy. A record with a
    // MinLimit of 10 mil and no preferred width ends with 10 mil, whatever the rule preferred
    // before.
    GetCoord(T, R, "PreferedWidth", R.PreferedWidth);
}

void WriteLength(std::string& T, const TMaxMinLengthConstraint& R) {
    PutCoord(T, "MaxLimit", R.MaxLimit);
    PutCoord(T, "MinLimit", R.MinLimit);
}
void ReadLength(std::string_view T, TMaxMinLengthConstraint& R) {
    GetCoord(T, R, "MaxLimit", R.MaxLimit);
    GetCoord(T, R, "MinLimit", R.MinLimit);
}

void WriteMatched(std::string& T, const TMatchedNetLengthsConstraint& R) {
    PutCoord(T, "Tolerance", R.Tolerance);
    PutCoord(T, "Amplitude", R.Amplitude);
    PutCoord(T, "Gap", R.Gap);
    PutName(T, "Style", CornerStyleName, R.Style);
}
void ReadMatched(std::string_view T, TMatchedNetLengthsConstraint& R) {
    GetCoord(T, R, "Tolerance", R.Tolerance);
    GetCoord(T, R, "Amplitude", R.Amplitude);
    GetCoord(T, R, "Gap", R.Gap);
    // The count is a literal, here and in ReadCorners. If CornerStyleName gets a further name,
    // both have to grow with it, or the new style would be written but not recognised on reading.
    GetName(T, "Style", CornerStyleName, 3, R.Style);
}

void WriteStub(std::string& T, const TDaisyChainStubLengthConstraint& R) { PutCoord(T, "Limit", R.Limit); }
void ReadStub(std::string_view T, TDaisyChainStubLengthConstraint& R) { GetCoord(T, R, "Limit", R.Limit); }

// "DIRECT" direct, "RELIEF" relief, any other text no connection.
void GetConnectStyle(std::string_view T, std::string_view Key, Byte& V) {
    std::string S;
    // Only a missing key keeps the old style. A present but unknown text changes the field to
    // csNoConnect, where GetName would have left it alone.
    if (!GetText(T, Key, S)) return;
    V = EqualText(S, "DIRECT") ? csDirect : EqualText(S, "RELIEF") ? csRelief : csNoConnect;
}

void WritePlaneConnect(std::string& T, const TPowerPlaneConnectStyleRule& R) {
    PutName(T, "PlaneConnectStyle", RuleConnectStyleName, R.PlaneConnectStyle);
    PutCoord(T, "ReliefExpansion", R.ReliefExpansion);
    PutInt(T, "ReliefEntries", R.ReliefEntries);
    PutCoord(T, "ReliefConductorWidth", R.ReliefConductorWidth);
    PutCoord(T, "ReliefAirGap", R.ReliefAirGap);
}
void ReadPlaneConnect(std::string_view T, TPowerPlaneConnectStyleRule& R) {
    GetConnectStyle(T, "PlaneConnectStyle", R.PlaneConnectStyle);
    GetCoord(T, R, "ReliefExpansion", R.ReliefExpansion);
    GetInt(T, "ReliefEntries", R.ReliefEntries);
    GetCoord(T, R, "ReliefConductorWidth", R.ReliefConductorWidth);
    GetCoord(T, R, "ReliefAirGap", R.ReliefAirGap);
}

void WriteTopology(std::string& T, const TRoutingTopologyRule& R) {
    PutName(T, "Topology", RoutingTopologyName, R.Topology);
}
void ReadTopology(std::string_view T, TRoutingTopologyRule& R) {
    GetName(T, "Topology", RoutingTopologyName, RoutingTopologyCount, R.Topology);
}

void WritePriority(std::string& T, const TRoutingPriorityRule& R) { PutInt(T, "RoutingPriority", R.RoutingPriority); }
void ReadPriority(std::string_view T, TRoutingPriorityRule& R) { GetInt(T, "RoutingPriority", R.RoutingPriority); }

void WriteRoutingLayers(std::string& T, const TRoutingLayersRule& R) {
    // The key is the display name of the layer and the slot is the layer number less one. A change
    // to a display name would therefore cut the link to records already written with the old one.
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L)
        PutName(T, GetLayerDisplayName(L), RoutingDirectionName, R.Directions[static_cast<std::size_t>(L - 1)]);
}
void ReadRoutingLayers(std::string_view T, TRoutingLayersRule& R) {
    std::string S;
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        Byte& D = R.Directions[static_cast<std::size_t>(L - 1)];
        // Clears the slot before the key is looked up, so a layer that the record does not mention
        // ends with direction 0 and not with its former one.
        D = 0;
        if (!GetText(T, GetLayerDisplayName(L), S)) continue;
        // The match is by exact case here. A text that is not in the table leaves the 0 set above,
        // with one exception: the spelling with a double quote in place of the apostrophe is
        // accepted as direction 1.
        const Integer I = MatchName(S, RoutingDirectionName, RoutingDirectionCount, false);
        if (I >= 0)
            D = static_cast<Byte>(I);
        else if (S == "3 O\"Clock")
            D = 1;
    }
}

void WriteCorners(std::string& T, const TRoutingCornerStyleRule& R) {
    PutName(T, "CornerStyle", CornerStyleName, R.CornerStyle);
    PutCoord(T, "MinSetBack", R.MinSetBack);
    PutCoord(T, "MaxSetBack", R.MaxSetBack);
}
void ReadCorners(std::string_view T, TRoutingCornerStyleRule& R) {
    GetName(T, "CornerStyle", CornerStyleName, 3, R.CornerStyle);
    GetCoord(T, R, "MinSetBack", R.MinSetBack);
    GetCoord(T, R, "MaxSetBack", R.MaxSetBack);
}

void WriteVias(std::string& T, const TRoutingViaStyleRule& R) {
    PutCoord(T, "HoleWidth", R.HoleWidth);
    PutCoord(T, "Width", R.Width);
    PutName(T, "ViaStyle", ViaStyleName, R.ViaStyle);
    PutCoord(T, "MinHoleWidth", R.MinHoleWidth);
    PutCoord(T, "MinWidth", R.MinWidth);
    PutCoord(T, "MaxHoleWidth", R.MaxHoleWidth);
    PutCoord(T, "MaxWidth", R.MaxWidth);
}
void ReadVias(std::string_view T, TRoutingViaStyleRule& R) {
    GetCoord(T, R, "HoleWidth", R.HoleWidth);
    GetCoord(T, R, "Width", R.Width);
    std::string S;
    GetText(T, "ViaStyle", S);
    // S is empty when the key is missing. No match gives -1, which the next line turns into 0, so
    // a missing or unknown style sets style 0 instead of keeping the old one. The match respects
    // case.
    const Integer I = MatchName(S, ViaStyleName, 3, false);
    R.ViaStyle = static_cast<Byte>(I > 0 ? I : 0);
    GetCoord(T, R, "MinHoleWidth", R.MinHoleWidth);
    GetCoord(T, R, "MinWidth", R.MinWidth);
    GetCoord(T, R, "MaxHoleWidth", R.MaxHoleWidth);
    GetCoord(T, R, "MaxWidth", R.MaxWidth);
}

// The kinds of one length value under one key.
template <class T>
void WriteLengthValue(std::string& Text, const T& R) {
    // Kind 12 uses "Clearance" and the other kinds served here use "Expansion". ReadLengthValue
    // repeats the same choice, and the two have to stay equal or a value would be written under
    // one key and looked for under the other.
    PutCoord(Text, R.KindNumber == 12 ? "Clearance" : "Expansion", R.Value);
}
template <class T>
void ReadLengthValue(std::string_view Text, T& R) {
    GetCoord(Text, R, R.KindNumber == 12 ? "Clearance" : "Expansion", R.Value);
}

// Serves the short circuit and the vias under SMD kinds. The byte counts as true for any value but
// 0.
template <class T>
void WriteAllowed(std::string& Text, const T& R) {
    PutBool(Text, "Allowed", R.Allowed != 0);
}
template <class T>
void ReadAllowed(std::string_view Text, T& R) {
    GetBool(Text, "Allowed", R.Allowed);
}

void WriteViaCount(std::string& T, const TMaximumViaCountRule& R) { PutInt(T, "Limit", R.Limit); }
void ReadViaCount(std::string_view T, TMaximumViaCountRule& R) { GetInt(T, "Limit", R.Limit); }

void WriteAnnularRing(std::string& T, const TMinimumAnnularRing& R) { PutCoord(T, "MinimumRing", R.Minimum); }
void ReadAnnularRing(std::string_view T, TMinimumAnnularRing& R) { GetCoord(T, R, "MinimumRing", R.Minimum); }

void WritePolygonConnect(std::string& T, const TPolygonConnectStyleRule& R) {
    PutName(T, "ConnectStyle", RuleConnectStyleName, R.ConnectStyle);
    PutCoord(T, "ReliefConductorWidth", R.ReliefConductorWidth);
    PutInt(T, "ReliefEntries", R.ReliefEntries);
    // An angle value other than 1 is written under the name for 0, so this key is always present,
    // unlike the keys that go through PutName. The reader mirrors this: any text but the exact
    // name for 1 gives 0, and only a missing key keeps the old angle.
    PutText(T, "PolygonReliefAngle", ReliefAngleName(R.PolygonReliefAngle == 1 ? 1 : 0));
}
void ReadPolygonConnect(std::string_view T, TPolygonConnectStyleRule& R) {
    GetConnectStyle(T, "ConnectStyle", R.ConnectStyle);
    GetCoord(T, R, "ReliefConductorWidth", R.ReliefConductorWidth);
    GetInt(T, "ReliefEntries", R.ReliefEntries);
    std::string S;
    if (GetText(T, "PolygonReliefAngle", S)) R.PolygonReliefAngle = S == ReliefAngleName(1) ? 1 : 0;
}

void WriteAcuteAngle(std::string& T, const TAcuteAngle& R) { PutReal3(T, "Minimum", R.Minimum); }
void ReadAcuteAngle(std::string_view T, TAcuteAngle& R) { GetReal3(T, "Minimum", R.Minimum); }

// The room's outline: entries 0 to VertexCount, each as eight keys with its index.
std::string Indexed(std::string_view Key, Integer I) { return std::string(Key) + IntToText(I); }

void WriteRoom(std::string& T, const TConfinementConstraint& R) {
    // The clamp keeps a stray count from indexing outside Vertices. The loop includes N itself:
    // with a VertexCount of 4 it writes Kind0 to Kind4 and their companions, five entries of eight
    // keys, and with 0 it still writes entry 0.
    const Integer N = std::clamp<Integer>(R.VertexCount, 0, MaxRoomVertices);
    for (Integer I = 0; I <= N; ++I) {
        const TPolySegment& S = R.Vertices[static_cast<std::size_t>(I)];
        PutInt(T, Indexed("Kind", I), S.Kind);
        PutCoord(T, Indexed("Vx", I), S.Vx);
        PutCoord(T, Indexed("Vy", I), S.Vy);
        PutCoord(T, Indexed("Cx", I), S.Cx);
        PutCoord(T, Indexed("Cy", I), S.Cy);
        PutReal3(T, Indexed("SA", I), S.StartAngle);
        PutReal3(T, Indexed("EA", I), S.EndAngle);
        PutCoord(T, Indexed("R", I), S.R);
    }
    PutText(T, "ConfinementStyle", R.ConfinementStyle == cfKeepOutside ? "ConfineOut" : "ConfineIn");
}
// Everything is collected in a local array first. A coordinate out of range throws before
// SetOutline is reached, so the room keeps its former outline whole.
void ReadRoom(std::string_view T, TConfinementConstraint& R) {
    // At most the records the outline holds; the first entry without a numeric kind ends it.
    TPolySegmentArray Records{};
    Integer Read = 0;
    for (Integer I = 0; I < MaxPolySegmentRecords; ++I) {
        Integer Kind = 0;
        // The indexes must run without a gap: if Kind2 is missing, entries 3 and up are not looked
        // at, even when they are there.
        if (!GetInt(T, Indexed("Kind", I), Kind)) break;
        TPolySegment& S = Records[static_cast<std::size_t>(I)];
        // Any number other than that of an arc is taken as a line. The remaining keys of an entry
        // may be missing, in which case their values stay 0 from the initialised array.
        S.Kind = Kind == PolySegmentArc ? PolySegmentArc : PolySegmentLine;
        GetCoord(T, R, Indexed("Vx", I), S.Vx);
        GetCoord(T, R, Indexed("Vy", I), S.Vy);
        GetCoord(T, R, Indexed("Cx", I), S.Cx);
        GetCoord(T, R, Indexed("Cy", I), S.Cy);
        GetReal3(T, Indexed("SA", I), S.StartAngle);
        GetReal3(T, Indexed("EA", I), S.EndAngle);
        GetCoord(T, R, Indexed("R", I), S.R);
        ++Read;
    }
    // Turns the number of entries back into the vertex count that WriteRoom started from: five
    // entries read give 4. The lower bound is for a record without entries, where 0 less 1 would
    // hand over -1; the outline is then replaced by an empty one with count 0.
    R.SetOutline(Records, std::max<Integer>(Read - 1, 0));
    std::string S;
    GetText(T, "ConfinementStyle", S);
    // Only the exact text "ConfineOut" gives the outside style. A missing key leaves S empty and
    // so selects the inside, regardless of the style the room had.
    R.ConfinementStyle = S == "ConfineOut" ? cfKeepOutside : cfKeepInside;
}

// Distance goes out as a plain integer and not as a length with a unit, which is why the kinds
// using this pair are entered in the table as needing no board.
template <class T>
void WriteDistance(std::string& Text, const T& R) {
    PutInt(Text, "Distance", R.Distance);
}
template <class T>
void ReadDistance(std::string_view Text, T& R) {
    GetInt(Text, "Distance", R.Distance);
}

void WriteComponentClearance(std::string& T, const TComponentClearanceConstraint& R) {
    PutCoord(T, "Gap", R.Gap);
    PutInt(T, "CollisionCheckMode", R.CollisionCheckMode);
}
void ReadComponentClearance(std::string_view T, TComponentClearanceConstraint& R) {
    GetCoord(T, R, "Gap", R.Gap);
    GetByte(T, "CollisionCheckMode", R.CollisionCheckMode);
}

void WriteRotations(std::string& T, const TComponentRotationsRule& R) {
    PutInt(T, "AllowedRotations", R.AllowedRotations);
}
void ReadRotations(std::string_view T, TComponentRotationsRule& R) {
    // A missing key resets the field to Rotation0, where most integer fields would keep their
    // value.
    if (!GetInt(T, "AllowedRotations", R.AllowedRotations)) R.AllowedRotations = Rotation0;
}

void WritePermittedLayers(std::string& T, const TPermittedLayersRule& R) {
    PutBool(T, "TopLayerPermitted", R.PermittedLayers.Contains(eTopLayer));
    PutBool(T, "BottomLayerPermitted", R.PermittedLayers.Contains(eBottomLayer));
}
void ReadPermittedLayers(std::string_view T, TPermittedLayersRule& R) {
    Byte Top = 0, Bottom = 0;
    GetBool(T, "TopLayerPermitted", Top);
    GetBool(T, "BottomLayerPermitted", Bottom);
    // The set is rebuilt from the two keys alone, and a missing key counts as not permitted. Since
    // the writer records no other layers, a set of the top layer and a mid layer comes back as the
    // top layer only.
    R.PermittedLayers = LayerSet();
    if (Top) R.PermittedLayers.Include(eTopLayer);
    if (Bottom) R.PermittedLayers.Include(eBottomLayer);
}

void WriteStimulus(std::string& T, const TSignalStimulus& R) {
    PutInt(T, "Kind", R.StimulusKind);
    PutInt(T, "Level", R.StartLevel);
    PutEngineering(T, "StartTime", R.StartTime);
    PutEngineering(T, "StopTime", R.StopTime);
    PutEngineering(T, "PeriodTime", R.PeriodTime);
}
// The fields differ in how they treat a missing key: kind and level keep their value, while the
// three times become 0 through GetEngineering.
void ReadStimulus(std::string_view T, TSignalStimulus& R) {
    GetByte(T, "Kind", R.StimulusKind);
    GetByte(T, "Level", R.StartLevel);
    GetEngineering(T, "StartTime", R.StartTime);
    GetEngineering(T, "StopTime", R.StopTime);
    GetEngineering(T, "PeriodTime", R.PeriodTime);
}

// The key of each one-limit signal kind.
constexpr std::string_view SignalLimitKey(Integer Kind) {
    // The cases are the KindNumber values of the rule classes, and writer and reader both ask
    // here, so their keys cannot drift apart. A further one-limit kind uses "Maximum" unless it
    // gets a case of its own.
    switch (Kind) {
        case 34: return "Minimum";
        case 39:
        case 40: return "MaxSlope";
        case 41: return "Voltage";
        default: return "Maximum";
    }
}
template <class T>
void WriteSignalLimit(std::string& Text, const T& R) {
    PutEngineering(Text, SignalLimitKey(T::KindNumber), R.Value);
}
template <class T>
void ReadSignalLimit(std::string_view Text, T& R) {
    GetEngineering(Text, SignalLimitKey(T::KindNumber), R.Value);
}

void WriteImpedance(std::string& T, const TRuleMaxMinImpedance& R) {
    PutEngineering(T, "Minimum", R.Minimum);
    PutEngineering(T, "Maximum", R.Maximum);
}
void ReadImpedance(std::string_view T, TRuleMaxMinImpedance& R) {
    GetEngineering(T, "Minimum", R.Minimum);
    GetEngineering(T, "Maximum", R.Maximum);
}

// Both forms of the limits are written, lengths and percentages, whichever AbsoluteValues selects.
// The form not in use thus survives saving and loading.
void WriteHoleSize(std::string& T, const TMaxMinHoleSizeConstraint& R) {
    PutBool(T, "AbsoluteValues", R.AbsoluteValues != 0);
    PutCoord(T, "MaxLimit", R.MaxLimit);
    PutCoord(T, "MinLimit", R.MinLimit);
    PutReal3(T, "MaxPercent", R.MaxPercent);
    PutReal3(T, "MinPercent", R.MinPercent);
}
void ReadHoleSize(std::string_view T, TMaxMinHoleSizeConstraint& R) {
    GetBool(T, "AbsoluteValues", R.AbsoluteValues);
    GetCoord(T, R, "MaxLimit", R.MaxLimit);
    GetCoord(T, R, "MinLimit", R.MinLimit);
    GetReal3(T, "MaxPercent", R.MaxPercent);
    GetReal3(T, "MinPercent", R.MinPercent);
}

void WriteTestPointStyle(std::string& T, const TTestPointStyleRule& R) {
    PutInt(T, "Side", R.Sides);
    PutBool(T, "TestpointUnderComponent", R.UnderComponent != 0);
    PutCoord(T, "MinSize", R.MinSize);
    PutCoord(T, "MaxSize", R.MaxSize);
    PutCoord(T, "PreferedSize", R.PreferredSize);
    PutCoord(T, "MinHoleSize", R.MinHoleSize);
    PutCoord(T, "MaxHoleSize", R.MaxHoleSize);
    PutCoord(T, "PreferedHoleSize", R.PreferredHoleSize);
    PutCoord(T, "TestpointGrid", R.Grid);
    // 1023 masks the ten low bits, one for each of the styles 0 to 9. Higher bits of the field do
    // not reach the record.
    PutInt(T, "Style", R.Styles & 1023);
    PutText(T, "Order", TestPointOrderText(R));
}
void ReadTestPointStyle(std::string_view T, TTestPointStyleRule& R) {
    GetBool(T, "TestpointUnderComponent", R.UnderComponent);
    Integer I = 0;
    if (GetInt(T, "Side", I)) R.SetAllowedSides(I);
    GetCoord(T, R, "MinSize", R.MinSize);
    GetCoord(T, R, "MaxSize", R.MaxSize);
    GetCoord(T, R, "PreferedSize", R.PreferredSize);
    GetCoord(T, R, "MinHoleSize", R.MinHoleSize);
    GetCoord(T, R, "MaxHoleSize", R.MaxHoleSize);
    GetCoord(T, R, "PreferedHoleSize", R.PreferredHoleSize);
    GetCoord(T, R, "TestpointGrid", R.Grid);
    // Each known style takes its bit from the number, and bits beyond the known styles stay as
    // they are in the rule. A value of 5 switches on styles 0 and 2 and switches off the others.
    if (GetInt(T, "Style", I))
        for (Integer Style = 0; Style < TestPointStyleCount; ++Style) {
            const auto Bit = static_cast<std::uint16_t>(1u << Style);
            R.Styles = static_cast<std::uint16_t>((I >> Style) & 1 ? (R.Styles | Bit) : (R.Styles & ~Bit));
        }
    std::string S;
    // A missing order and one that ReadTestPointOrder rejects both end in the default order, so
    // the rule never keeps its former order after a read.
    if (!GetText(T, "Order", S) || !ReadTestPointOrder(S, R)) R.ResetOrder();
}

void WriteTestPointUsage(std::string& T, const TTestPointUsage& R) {
    PutInt(T, "Valid", R.Valid);
    PutBool(T, "AllowMultiple", R.AllowMultiple != 0);
}
void ReadTestPointUsage(std::string_view T, TTestPointUsage& R) {
    GetByte(T, "Valid", R.Valid);
    GetBool(T, "AllowMultiple", R.AllowMultiple);
}

void WriteNeckDown(std::string& T, const TSMDNeckDownConstraint& R) { PutReal3(T, "Percent", R.Percent); }
void ReadNeckDown(std::string_view T, TSMDNeckDownConstraint& R) { GetReal3(T, "Percent", R.Percent); }

void WriteLayerPairs(std::string& T, const TLayerPairsRule& R) { PutBool(T, "Enforce", R.Enforce != 0); }
void ReadLayerPairs(std::string_view T, TLayerPairsRule& R) { GetBool(T, "Enforce", R.Enforce); }

constexpr std::array<std::string_view, 3> FanoutStyles = {"Normal", "BGAPattern", "ViaUnderSMD"};
constexpr std::array<std::string_view, 3> FanoutDirections = {"In", "Out", "Both"};
// An index outside the table answers an empty name, which PutName takes as a sign to write no key.
// The bound 3 is repeated in FanoutDirectionName and in GetFanoutName.
std::string_view FanoutStyleName(Integer I) { return I >= 0 && I < 3 ? FanoutStyles[static_cast<std::size_t>(I)] : ""; }
std::string_view FanoutDirectionName(Integer I) {
    return I >= 0 && I < 3 ? FanoutDirections[static_cast<std::size_t>(I)] : "";
}
void WriteFanout(std::string& T, const TFanoutControlRule& R) {
    PutName(T, "FanoutStyle", FanoutStyleName, R.FanoutStyle);
    PutName(T, "FanoutDirection", FanoutDirectionName, R.FanoutDirection);
}
// Any other text (a present key) gives 0.
void GetFanoutName(std::string_view T, std::string_view Key, std::string_view (*NameOf)(Integer), Byte& V) {
    std::string S;
    // MatchName answers -1 for an unknown text and the maximum lifts it to 0. A direction of "Up"
    // thus reads as "In", whereas a missing key changes nothing.
    if (GetText(T, Key, S)) V = static_cast<Byte>(std::max<Integer>(MatchName(S, NameOf, 3, true), 0));
}
void ReadFanout(std::string_view T, TFanoutControlRule& R) {
    GetFanoutName(T, "FanoutStyle", FanoutStyleName, R.FanoutStyle);
    GetFanoutName(T, "FanoutDirection", FanoutDirectionName, R.FanoutDirection);
}

}  // namespace

// The bounds test protects the array access, and the empty answer for other values makes WriteRule
// leave out the key.
std::string_view NetScopeRecordName(Integer NetScope) {
    return NetScope >= 0 && NetScope < 3 ? NetScopeNames[static_cast<std::size_t>(NetScope)] : "";
}

std::string_view LayerKindRecordName(Integer LayerKind) {
    return LayerKind >= 0 && LayerKind < 2 ? LayerKindNames[static_cast<std::size_t>(LayerKind)] : "";
}

// The text has one digit per style: the character at index s is the position of style s. With
// style 0 at position 2 and style 1 at position 0 it starts with "20". A negative position is
// written as 0, and one digit per style is enough only while positions stay below 10.
std::string TestPointOrderText(const TTestPointStyleRule& Rule) {
    std::string S(TestPointStyleCount, '0');
    for (Integer Style = 0; Style < TestPointStyleCount; ++Style)
        S[static_cast<std::size_t>(Style)] =
            static_cast<char>('0' + std::max<Integer>(Rule.GetStylePosition(Style), 0));
    return S;
}

bool ReadTestPointOrder(std::string_view Text, TTestPointStyleRule& Rule) {
    // Both checks come before the first change to the rule, so an answer of false means that its
    // order is untouched and the caller can decide what to do.
    if (Text.empty() || Text.size() > static_cast<std::size_t>(TestPointStyleCount)) return false;
    if (!std::all_of(Text.begin(), Text.end(), [](char Ch) { return Ch >= '0' && Ch <= '9'; })) return false;
    // Aligning from the right lets a text that has lost its leading zeros read the same as the
    // full one: "123456789" gives style 9 position 9, down to style 1 position 1, and style 0 gets
    // 0, just as "0123456789" would.
    Rule.ResetOrder();
    // From the least significant digit: style 9, 8, ... 0; missing front digits are 0.
    for (Integer Style = TestPointStyleCount - 1, I = static_cast<Integer>(Text.size()) - 1; Style >= 0; --Style, --I)
        Rule.SetStylePosition(Style, I >= 0 ? Text[static_cast<std::size_t>(I)] - '0' : 0);
    return true;
}

// Each entry names the class and its record class separately. A mismatch would compile, but the
// cast in the wrappers would then fail and the kind would be passed over without a message. The
// last flag has to be true for a kind whose reader calls GetCoord; otherwise a rule without a
// board would have its lengths read as imperial.
void SetRuleRecordOperations(TParameters_Abstract& Table) {
    Table.SetWrite(C::Rule, &WriteRuleOp);
    Table.SetRead(C::Rule, &ReadRuleOp);
    Set<TClearanceConstraint, WriteClearance, ReadClearance, true>(Table, C::ClearanceConstraint);
    Set<TParallelSegmentConstraint, WriteParallel, ReadParallel, true>(Table, C::ParallelSegmentConstraint);
    Set<TMaxMinWidthConstraint, WriteWidth, ReadWidth, true>(Table, C::MaxMinWidthConstraint);
    Set<TMaxMinLengthConstraint, WriteLength, ReadLength, true>(Table, C::MaxMinLengthConstraint);
    Set<TMatchedNetLengthsConstraint, WriteMatched, ReadMatched, true>(Table, C::MatchedNetLengthsConstraint);
    Set<TDaisyChainStubLengthConstraint, WriteStub, ReadStub, true>(Table, C::DaisyChainStubLengthConstraint);
    Set<TPowerPlaneConnectStyleRule, WritePlaneConnect, ReadPlaneConnect, true>(Table, C::PowerPlaneConnectStyleRule);
    Set<TRoutingTopologyRule, WriteTopology, ReadTopology, false>(Table, C::RoutingTopologyRule);
    Set<TRoutingPriorityRule, WritePriority, ReadPriority, false>(Table, C::RoutingPriorityRule);
    Set<TRoutingLayersRule, WriteRoutingLayers, ReadRoutingLayers, false>(Table, C::RoutingLayersRule);
    Set<TRoutingCornerStyleRule, WriteCorners, ReadCorners, true>(Table, C::RoutingCornerStyleRule);
    Set<TRoutingViaStyleRule, WriteVias, ReadVias, true>(Table, C::RoutingViaStyleRule);
    Set<TPowerPlaneClearanceRule, WriteLengthValue, ReadLengthValue, true>(Table, C::PowerPlaneClearanceRule);
    Set<TSolderMaskExpansionRule, WriteLengthValue, ReadLengthValue, true>(Table, C::SolderMaskExpansionRule);
    Set<TPasteMaskExpansionRule, WriteLengthValue, ReadLengthValue, true>(Table, C::PasteMaskExpansionRule);
    Set<TShortCircuitConstraint, WriteAllowed, ReadAllowed, false>(Table, C::ShortCircuitConstraint);
    Set<TViasUnderSMDConstraint, WriteAllowed, ReadAllowed, false>(Table, C::ViasUnderSMDConstraint);
    Set<TMaximumViaCountRule, WriteViaCount, ReadViaCount, false>(Table, C::MaximumViaCountRule);
    Set<TMinimumAnnularRing, WriteAnnularRing, ReadAnnularRing, true>(Table, C::MinimumAnnularRing);
    Set<TPolygonConnectStyleRule, WritePolygonConnect, ReadPolygonConnect, true>(Table, C::PolygonConnectStyleRule);
    Set<TAcuteAngle, WriteAcuteAngle, ReadAcuteAngle, false>(Table, C::AcuteAngle);
    Set<TConfinementConstraint, WriteRoom, ReadRoom, true>(Table, C::ConfinementConstraint);
    Set<TSMDToCornerConstraint, WriteDistance, ReadDistance, false>(Table, C::SMDToCornerConstraint);
    Set<TComponentClearanceConstraint, WriteComponentClearance, ReadComponentClearance, true>(
        Table, C::ComponentClearanceConstraint);
    Set<TComponentRotationsRule, WriteRotations, ReadRotations, false>(Table, C::ComponentRotationsRule);
    Set<TPermittedLayersRule, WritePermittedLayers, ReadPermittedLayers, false>(Table, C::PermittedLayersRule);
    Set<TSignalStimulus, WriteStimulus, ReadStimulus, false>(Table, C::SignalStimulus);
    Set<TMaxOvershootFall, WriteSignalLimit, ReadSignalLimit, false>(Table, C::MaxOvershootFall);
    Set<TMaxOvershootRise, WriteSignalLimit, ReadSignalLimit, false>(Table, C::MaxOvershootRise);
    Set<TMaxUndershootFall, WriteSignalLimit, ReadSignalLimit, false>(Table, C::MaxUndershootFall);
    Set<TMaxUndershootRise, WriteSignalLimit, ReadSignalLimit, false>(Table, C::MaxUndershootRise);
    Set<TRuleMaxMinImpedance, WriteImpedance, ReadImpedance, false>(Table, C::RuleMaxMinImpedance);
    Set<TRuleMinSignalTopValue, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleMinSignalTopValue);
    Set<TRuleMaxSignalBaseValue, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleMaxSignalBaseValue);
    Set<TRuleFlightTime_RisingEdge, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleFlightTime_RisingEdge);
    Set<TRuleFlightTime_FallingEdge, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleFlightTime_FallingEdge);
    Set<TRuleMaxSlopeRisingEdge, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleMaxSlopeRisingEdge);
    Set<TRuleMaxSlopeFallingEdge, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleMaxSlopeFallingEdge);
    Set<TRuleSupplyNets, WriteSignalLimit, ReadSignalLimit, false>(Table, C::RuleSupplyNets);
    Set<TMaxMinHoleSizeConstraint, WriteHoleSize, ReadHoleSize, true>(Table, C::MaxMinHoleSizeConstraint);
    Set<TTestPointStyleRule, WriteTestPointStyle, ReadTestPointStyle, true>(Table, C::TestPointStyleRule);
    Set<TTestPointUsage, WriteTestPointUsage, ReadTestPointUsage, false>(Table, C::TestPointUsage);
    Set<TSMDToPlaneConstraint, WriteDistance, ReadDistance, false>(Table, C::SMDToPlaneConstraint);
    Set<TSMDNeckDownConstraint, WriteNeckDown, ReadNeckDown, false>(Table, C::SMDNeckDownConstraint);
    Set<TLayerPairsRule, WriteLayerPairs, ReadLayerPairs, false>(Table, C::LayerPairsRule);
    Set<TFanoutControlRule, WriteFanout, ReadFanout, false>(Table, C::FanoutControlRule);
}

}  // namespace trazelle
