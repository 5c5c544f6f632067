/*
 * Builds the version-3 and version-4 record tables out of the version-5 operations.
 * InstallVersion34Records takes a snapshot of the version-5 table, copies it into version 3 and
 * sets the differences over it; version 4 gets entries only for the classes it names. Many writers
 * here let the version-5 writer fill a scratch string, drop keys there and append the rest, and
 * some readers hide keys from the version-5 reader. The version-4 rule writer also turns scope
 * queries into scope records. The version-5 table has to be filled before the install, since later
 * changes to it do not reach the snapshot.
 */
#include "formats/Records34.h"

#include "formats/BoardHeaderRecord.h"
#include "formats/LegacyRules.h"
#include "formats/PadCacheRecord.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/ServerHelpers.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"
#include "query/ScopeParsing.h"
#include "query/Scopes_Legacy.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace trazelle {

namespace {

using C = TRecordClass;

const TParameterFields& Codec() { return ParameterFields(); }

constexpr std::size_t Index(TRecordClass Class) { return static_cast<std::size_t>(Class); }

// The version-5 operations as they were when the older tables were filled: the older versions
// write and read exactly these for every class they do not change.
std::array<TReadParametersOp, TabledClassCount> Version5Reads{};
// Both arrays hold nil until InstallVersion34Records fills them, and keep their contents when the
// older tables are cleared.
std::array<TWriteParametersOp, TabledClassCount> Version5Writes{};

// Calls the snapshot, not the live version-5 table. A class without an operation there adds
// nothing to Text, and the reader below likewise leaves the object alone.
void Version5Write(C Class, std::string& Text, const TPrimitive& O) {
    if (const TWriteParametersOp Op = Version5Writes[Index(Class)]) Op(Text, O);
}
void Version5Read(C Class, std::string_view Text, TPrimitive& O) {
    if (const TReadParametersOp Op = Version5Reads[Index(Class)]) Op(Text, O);
}

// A class level without keys in that version (nil in a table would inherit the earlier one).
void WriteNothing(std::string&, const TPrimitive&) {}
void ReadNothing(std::string_view, TPrimitive&) {}

// Adds the fields of Own (whose first separator a deletion may have taken) to Text.
void AppendFields(std::string& Text, const std::string& Own) {
    // Without this test a class left with no keys would still add a lone separator.
    if (Own.empty()) return;
    // "A=1" and "B=2" join to "A=1|B=2"; an Own of "|B=2" already brings its separator and must
    // not get a second one.
    if (Own.front() != '|') Text.push_back('|');
    Text += Own;
}

// The version-5 keys of a class without some of them: the writer drops them from what the
// version-5 writer gives, the reader does not see them.
template <C Class, const auto& Keys>
void WriteWithout(std::string& Text, const TPrimitive& O) {
    // The version-5 text is built apart from Text, so that deleting a key cannot remove one of the
    // same name that another class level has already put there.
    std::string Own;
    Version5Write(Class, Own, O);
    for (std::string_view K : Keys) Codec().DeleteParameter(Own, K);
    AppendFields(Text, Own);
}
template <C Class, const auto& Keys>
void ReadWithout(std::string_view Text, TPrimitive& O) {
    // The deletions need a string of their own, as Text is only a view of the caller's record. A
    // listed key that does occur in the record is ignored, not refused.
    std::string Seen(Text);
    for (std::string_view K : Keys) Codec().DeleteParameter(Seen, K);
    Version5Read(Class, Seen, O);
}

// A layer counts as known to version 3 when its old number leads back to it. One that shares an
// old number with another layer, or is mapped to a substitute, comes back as a different layer and
// fails.
bool HasOldLayer(Integer Layer) { return OldLayerToLayer(LayerToOldLayer(Layer)) == Layer; }

void PutOldLayer(std::string& Text, std::string_view Key, Integer Layer) {
    Codec().AddOldLayerParameter(Text, Key, LayerToOldLayer(Layer));
}

// ---- common keys (version 3) -------------------------------------------------------------------

void WritePrimitiveV3(std::string& Text, const TPrimitive& O) {
    TRecordOut Out(Text);
    Out.Bool("Selection", O.GetSelected());
    PutOldLayer(Text, "Layer", O.Layer);
    // The record holds the opposite of the object's flag: a primitive that cannot be moved is
    // written as Locked = true, and the reader negates it again.
    Out.Bool("Locked", !O.GetMoveable());
    Out.Bool("PolygonOutline", O.GetPolygonOutline());
}

// Read also for an object that is not on a board (a footprint's child).
void ReadPrimitiveV3(std::string_view Text, TPrimitive& O) {
    // The unit given here has no effect, since no coordinate is read through R. That is why this
    // level can do without a board.
    const TRecordIn R(Text, true, C::Primitive);
    bool B = false;
    if (R.Bool("Selection", B)) O.SetSelectedBit(B);
    // L starts as the object's own layer, and the field is assigned only when the codec reports
    // the key as read.
    Byte L = O.Layer;
    if (Codec().GetLayerParameter(Text, "Layer", L)) O.Layer = L;
    if (R.Bool("Locked", B)) O.SetMoveable(!B);
    if (R.Bool("PolygonOutline", B)) O.SetPolygonOutline(B);
}

// ---- tracks and vias (version 3) ---------------------------------------------------------------

void WriteTrackV3(std::string& Text, const TPrimitive& O) {
    // The version-5 writer adds straight to Text here because none of its keys has to go; the two
    // flags simply follow them.
    Version5Write(C::Track, Text, O);
    TRecordOut Out(Text);
    Out.Bool("UserRouted", O.GetUserRouted());
    Out.Bool("TearDrop", O.GetTearDrop());
}

// Shared by tracks and vias. TearDrop is false for vias, whose version-3 writer gives UserRouted
// but no TearDrop key, so the via's flag stays as it is.
void ReadUserRouted(std::string_view Text, TPrimitive& O, bool TearDrop) {
    const TRecordIn R(Text, true, C::Track);
    bool B = false;
    if (R.Bool("UserRouted", B)) O.SetUserRouted(B);
    if (TearDrop && R.Bool("TearDrop", B)) O.SetTearDrop(B);
}

void ReadTrackV3(std::string_view Text, TPrimitive& O) {
    Version5Read(C::Track, Text, O);
    ReadUserRouted(Text, O, true);
}

// Lists its keys itself instead of trimming the version-5 text, since both layers need the old
// numbering and a substitute where that has no equal.
void WriteViaV3(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TVia&>(Object);
    TRecordOut Out(Text);
    Out.Coord("x", O.X);
    Out.Coord("y", O.Y);
    Out.Coord("Diameter", O.Diameter);
    Out.Coord("HoleSize", O.HoleSize);
    // A layer version 3 lacks becomes the outer layer of its side of the span.
    Codec().AddOldLayerParameter(Text, "StartLayer", HasOldLayer(O.StartLayer) ? LayerToOldLayer(O.StartLayer) : 1);
    // The end of the span falls back to the old number of the bottom layer, as the start falls
    // back to 1. A via between two layers unknown to version 3 is thus written as running through
    // the whole board.
    Codec().AddOldLayerParameter(Text, "EndLayer",
                                 HasOldLayer(O.EndLayer) ? LayerToOldLayer(O.EndLayer) : LayerToOldLayer(eBottomLayer));
    Out.Bool("UserRouted", O.GetUserRouted());
}

void ReadViaV3(std::string_view Text, TPrimitive& O) {
    Version5Read(C::Via, Text, O);
    ReadUserRouted(Text, O, false);
}

constexpr std::array<std::string_view, 2> TentingKeys = {"TentingTop", "TentingBottom"};

// ---- pads (versions 3 and 4) -------------------------------------------------------------------

constexpr std::array<std::string_view, 25> PadV5OnlyKeys = {
    "Name", "PadMode", "SwapID_Pad", "SwapID_Gate", "GateID", "TentingTop", "TentingBottom", "cCS",  "cCSV",
    "cCW",  "cCWV",    "cEn",        "cEnV",        "cAG",    "cAGV",       "cPR",           "cPRV", "cPC",
    "cPCV", "cPE",     "cPEV",       "cSE",         "cSEV",   "cPl",        "cPlV"};

// The name and the rule cache take a different form in version 3. The version-5 text is therefore
// stripped of the listed keys first, then the short name goes before it and the converted cache
// after it.
void WritePadV3(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TPad&>(Object);
    std::string Own;
    Version5Write(C::Pad, Own, O);
    for (std::string_view K : PadV5OnlyKeys) Codec().DeleteParameter(Own, K);
    // Names are cut to four characters, so "A1234" is written as "A123"; a shorter or empty name
    // goes in whole. The key was deleted from Own above, so it occurs once.
    Codec().AddStringParameter(Text, "Name", O.Name.View().substr(0, 4));
    AppendFields(Text, Own);
    TEarlierPadCache Earlier;
    PadCacheToEarlierRecord(O.RuleCache, Earlier);
    WritePadCacheParametersV3(Text, Earlier);
}

constexpr std::array<std::string_view, 6> PadReadV5OnlyKeys = {"PadMode", "SwapID_Pad", "SwapID_Gate",
                                                               "GateID",  "TentingTop", "TentingBottom"};

void ReadPadV3(std::string_view Text, TPrimitive& Object) {
    // The board gives the unit for the cache's coordinates, so a pad without one is left entirely
    // unread.
    if (!Object.Board) return;
    auto& O = static_cast<TPad&>(Object);
    TEarlierPadCache Earlier;
    // Gives the earlier cache its starting values before the record is read over them, so that
    // keys missing from Text do not leave fields undefined.
    InitEarlierPadCache(Earlier);
    ReadPadCacheParametersV3(O.Board->IsImperialUnits(), Text, Earlier);
    // Only PadReadV5OnlyKeys are hidden here, a shorter list than the writer's. The version-5
    // reader can still meet cache keys in the text, so the conversion of Earlier has to come after
    // it to have the last word.
    ReadWithout<C::Pad, PadReadV5OnlyKeys>(Text, O);
    // The earlier edition's record replaces the whole cache.
    EarlierRecordToPadCache(Earlier, O.RuleCache);
}

// ---- connections (version 3) -------------------------------------------------------------------

void WriteConnectionV3(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TConnection&>(Object);
    // Nothing at all is written at this level when either end lies on a layer version 3 lacks;
    // there is no substitute layer as there is for vias.
    if (!HasOldLayer(O.Layer1) || !HasOldLayer(O.Layer2)) return;
    Version5Write(C::Connection, Text, O);
    // The version-5 forms of both keys have to go before the old forms are added, or the record
    // would hold each key twice.
    Codec().DeleteParameter(Text, "Layer1");
    Codec().DeleteParameter(Text, "Layer2");
    PutOldLayer(Text, "Layer1", O.Layer1);
    PutOldLayer(Text, "Layer2", O.Layer2);
}

// ---- components --------------------------------------------------------------------------------

constexpr std::array<std::string_view, 9> CompV5OnlyKeys = {
    "ComponentKind",          "ChannelOffset",          "SourceDesignator",
    "SourceUniqueId",         "SourceHierarchicalPath", "SourceFootprintLibrary",
    "SourceComponentLibrary", "SourceLibReference",     "SourceDescription"};
// Used for version 3: the keys of CompV5OnlyKeys and, besides them, Height, NameAutoPosition,
// CommentAutoPosition and UnionIndex, which version 4 does keep. A key new in version 5 belongs in
// both lists.
constexpr std::array<std::string_view, 13> CompV4OnlyKeys = {"Height",
                                                             "NameAutoPosition",
                                                             "CommentAutoPosition",
                                                             "UnionIndex",
                                                             "ComponentKind",
                                                             "ChannelOffset",
                                                             "SourceDesignator",
                                                             "SourceUniqueId",
                                                             "SourceHierarchicalPath",
                                                             "SourceFootprintLibrary",
                                                             "SourceComponentLibrary",
                                                             "SourceLibReference",
                                                             "SourceDescription"};

// ---- object classes ----------------------------------------------------------------------------

// The object id that stands for a class kind 0 to 3 in the older records.
constexpr Integer ClassKindObjectIds[4] = {eNetObject, eComponentObject, eFromToObject, ePadObject};

// Selected is false for version 3 and true for version 4, which alone has that key at this level.
template <bool Selected>
void WriteObjectClassOld(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TObjectClass&>(Object);
    // Kinds above ckPadClass have no entry in ClassKindObjectIds. Returning here keeps the index
    // below within its four elements, and such a class writes neither name nor members.
    if (O.Kind > ckPadClass) {
        if (Selected) TRecordOut(Text).Bool("Selected", O.GetSelected());
        return;
    }
    std::string Own;
    Version5Write(C::ObjectClass, Own, O);
    // Selected is taken out of the version-5 text in both versions, so that it is written once, at
    // the end, and only where the version has it.
    Codec().DeleteParameter(Own, "Selected");
    Codec().DeleteParameter(Own, "Kind");
    Codec().AddIntegerParameter(Text, "Kind", ClassKindObjectIds[O.Kind]);
    AppendFields(Text, Own);
    if (Selected) TRecordOut(Text).Bool("Selected", O.GetSelected());
}

// Reads every key itself and does not call the version-5 reader, because Kind holds an object id
// here and not a class kind.
template <bool Selected>
void ReadObjectClassOld(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TObjectClass&>(Object);
    const TRecordIn R(Text, true, C::ObjectClass);
    std::string Name;
    if (R.Str("Name", Name)) O.SetName(Name);
    // Undoes the mapping of the writer and also takes 0 as a layer class, which the writer never
    // produces. An unknown number leaves the kind the object already has.
    if (Integer Kind = 0; R.Int("Kind", Kind)) {
        switch (Kind) {
            case eNetObject: O.Kind = ckNetClass; break;
            case eComponentObject: O.Kind = ckComponentClass; break;
            case eFromToObject: O.Kind = ckFromToClass; break;
            case ePadObject: O.Kind = ckPadClass; break;
            case 0: O.Kind = ckLayerClass; break;
            default: break;
        }
    }
    R.Bool("SuperClass", O.SuperClass);
    // Members are added to those the class already has.
    for (Integer I = 0; I <= 100000; ++I) {
        // Numbering has to start at 0 and run without gaps: with m0, m1 and m3 in the record, only
        // the first two become members. An empty member ends the list like a missing one.
        std::string Member;
        if (!R.Str(NumberedKey("m", I), Member) || Member.empty()) break;
        O.AddMemberName(Member);
    }
    if (Selected)
        if (bool B = false; R.Bool("Selected", B)) O.SetSelectedBit(B);
}

// ---- rules -------------------------------------------------------------------------------------

// The rule level's version-5 reader on just the keys of Text that the older version has.
void ReadRuleKeys(std::string_view Text, TRule& R, std::initializer_list<std::string_view> Keys) {
    // Copies the wanted keys instead of deleting the others, so a key that is not listed stays
    // hidden from the version-5 reader even if nobody thought of it. A listed key that is missing
    // is not added.
    std::string Own, Value;
    for (std::string_view K : Keys)
        if (Codec().GetStringParameter(Text, K, Value)) Codec().AddStringParameter(Own, K, Value);
    Version5Read(C::Rule, Own, R);
}

// Version 3: the net scope and the layer kind; the scopes come from the legacy scope records.
void ReadRuleV3(std::string_view Text, TPrimitive& Object) {
    // An object that is not a rule is skipped without an error, as in the version-4 functions
    // below.
    TRule* R = AsRule(&Object);
    if (!R) return;
    ReadRuleKeys(Text, *R, {"RuleKind", "NetScope", "LayerKind"});
    ConvertLegacyScopeKindRecord(*R, Text);
}

// Version 4: kind, scopes of nets and layers, name, enabled flag and comment; then the scope
// records. The comment is at most CommentLength - 1 characters (the writer's buffer) and 255.
void ReadRuleV4(std::string_view Text, TPrimitive& Object) {
    TRule* R = AsRule(&Object);
    if (!R) return;
    ReadRuleKeys(Text, *R, {"RuleKind", "NetScope", "LayerKind", "Name", "Enabled"});
    // Length counts one more than the characters, so 0 or less means no comment. The test for a
    // positive value must come before the subtraction below, which would otherwise wrap to a huge
    // unsigned number.
    Integer Length = 0;
    std::string Comment;
    if (Codec().GetIntegerParameter(Text, "CommentLength", Length) && Length > 0 &&
        Codec().GetStringParameter(Text, "Comment", Comment)) {
        // The escapes are undone before the cut, as the length counts the plain text. With
        // CommentLength 6, "Hello world" becomes "Hello"; the minimum includes the present size,
        // so resize never pads the text.
        RestoreRecordText(Comment);
        Comment.resize(std::min<std::size_t>({Comment.size(), static_cast<std::size_t>(Length) - 1, 255}));
    } else {
        // Without a usable comment the rule gets an empty one, which also replaces any comment it
        // had before.
        Comment.clear();
    }
    R->SetComment(Comment);
    ConvertLegacyScopeCountRecord(*R, Text);
}

// These introduce the query text that WriteRuleV4 puts in front of the comment when a scope has no
// record form, so that the expression is not lost.
constexpr std::string_view ScopeExpressionWas1 = "Marvek KVX Scope 1 Expression Was: ";
constexpr std::string_view ScopeExpressionWas2 = "Marvek KVX Scope 2 Expression Was: ";

void WriteRuleV4(std::string& Text, const TPrimitive& Object) {
    const TRule* R = AsRule(&Object);
    if (!R) return;
    std::string Common;
    // The version-5 text serves only as a source here: three keys are copied from it, and the rest
    // of the rule is written by hand below.
    Version5Write(C::Rule, Common, *R);
    std::string Value;
    for (std::string_view Key : {"RuleKind", "NetScope", "LayerKind"})
        if (Codec().GetStringParameter(Common, Key, Value)) Codec().AddStringParameter(Text, Key, Value);
    const bool Pair = R->IsPair();
    // Both results are taken before they are combined, because each call also writes its records.
    // Joined directly with &&, a failure of the first would leave out the records of the second.
    const bool Scope1 = WriteScopeRecords(Text, "Scope1", R->GetScope1Expression(), Pair, R->Board);
    const bool Scope2 = WriteScopeRecords(Text, "Scope2", R->GetScope2Expression(), Pair, R->Board);
    std::string Escaped;
    Codec().AddStringParameter(Text, "Name", ShortRecordTextValue("Name", R->GetName(), Escaped));
    // A scope that could not be expressed has been written as the whole board, so the rule goes
    // out disabled instead of applying to everything.
    Codec().AddBooleanParameter(Text, "Enabled", R->GetRuleEnabled() && Scope1 && Scope2);
    std::string Comment;
    if (!Scope1)
        Comment += std::string(ScopeExpressionWas1) + std::string(platform::Trim(R->GetScope1Expression())) + "   ";
    if (!Scope2 && Pair)
        Comment += std::string(ScopeExpressionWas2) + std::string(platform::Trim(R->GetScope2Expression())) + "   ";
    Comment += R->GetComment();
    // Gives the length before the cut to 255, plus one: "Hello" gives 6 and an empty comment 0.
    // For 300 characters it says 301, and the reader's own limits settle the difference.
    Codec().AddIntegerParameter(Text, "CommentLength", Comment.empty() ? 0 : static_cast<Integer>(Comment.size()) + 1);
    // The comment is cut where its escaped form (RecordTextValue) fits the 255 characters read.
    std::string_view Kept = std::string_view(Comment).substr(0, 255);
    while (RecordTextValue(Kept, Escaped).size() > 255) Kept.remove_suffix(1);
    Codec().AddStringParameter(Text, "Comment", RecordTextValue(Kept, Escaped));
    // Reports the loss once per rule, even if both scopes failed.
    if (!Scope1 || !Scope2) MarkIncompatibleScope();
}

// The checked cast gives nil for an object of another rule type, and the functions below then
// neither write nor read anything.
template <class T>
const T* RuleOf(const TPrimitive& O) {
    return dynamic_cast<const T*>(&O);
}
template <class T>
T* RuleOf(TPrimitive& O) {
    return dynamic_cast<T*>(&O);
}

// Unit-less numbers are read as mils when the rule has no board.
bool RuleImperial(const TPrimitive& O) { return !O.Board || O.Board->IsImperialUnits(); }

void WritePriorityOld(std::string& Text, const TPrimitive& O) {
    if (const auto* R = RuleOf<TRoutingPriorityRule>(O))
        Codec().AddIntegerParameter(Text, "Priority", R->RoutingPriority);
}
void ReadPriorityOld(std::string_view Text, TPrimitive& O) {
    if (auto* R = RuleOf<TRoutingPriorityRule>(O)) Codec().GetIntegerParameter(Text, "Priority", R->RoutingPriority);
}

// Version 3 holds twice the ring that the object holds: a Minimum of 10mil is written as 20mil,
// and the reader halves it again. A change to one factor needs the same change in the other.
void WriteAnnularRingV3(std::string& Text, const TPrimitive& O) {
    if (const auto* R = RuleOf<TMinimumAnnularRing>(O)) Codec().AddCoordParameter(Text, "Minimum", 2 * R->Minimum);
}
void ReadAnnularRingV3(std::string_view Text, TPrimitive& O) {
    auto* R = RuleOf<TMinimumAnnularRing>(O);
    if (!R) return;
    // V / 2 is assigned only when the key was read, so a missing key keeps the rule's present
    // minimum.
    if (Coord V = 0; Codec().GetCoordParameter(RuleImperial(O), Text, "Minimum", V)) R->Minimum = V / 2;
}

void ReadRoomOld(std::string_view Text, TPrimitive& O) {
    auto* R = RuleOf<TConfinementConstraint>(O);
    if (!R) return;
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // The corners are board coordinates, refused outside the board's range.
    const auto Corner = [&](std::string_view Key, Integer& V) {
        // A missing corner gives false, which ends the chain below and leaves the rectangle alone.
        // One out of range raises, also before SetRectangle is reached.
        if (!Codec().GetIntegerParameter(Text, Key, V)) return false;
        if (!CoordRange.Holds(V))
            throw EParameterRecordError("Damaged RoomDefinition rule record, key \"" + std::string(Key) +
                                        "\": " + OutOfRangeText(V, CoordRange));
        return true;
    };
    // The corners may come in any order: X1 = 500 and X2 = 100 give a rectangle from 100 to 500.
    if (Corner("Region_X1", X1) && Corner("Region_Y1", Y1) && Corner("Region_X2", X2) && Corner("Region_Y2", Y2))
        R->SetRectangle(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
    std::string S;
    Codec().GetStringParameter(Text, "ConfinementStyle", S);
    // Only the exact spelling "ConfineOut" keeps objects outside; any other text, an empty one
    // included, means inside.
    R->ConfinementStyle = S == "ConfineOut" ? cfKeepOutside : cfKeepInside;
}

void WriteRoomV4(std::string& Text, const TPrimitive& O) {
    const auto* R = RuleOf<TConfinementConstraint>(O);
    if (!R) return;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    R->GetBoundingRect(X1, Y1, X2, Y2);
    // The corners go out as plain integers without a unit, matching the integer getter in
    // ReadRoomOld.
    Codec().AddIntegerParameter(Text, "Region_X1", X1);
    Codec().AddIntegerParameter(Text, "Region_Y1", Y1);
    Codec().AddIntegerParameter(Text, "Region_X2", X2);
    Codec().AddIntegerParameter(Text, "Region_Y2", Y2);
    Codec().AddStringParameter(Text, "ConfinementStyle",
                               R->ConfinementStyle == cfKeepOutside ? "ConfineOut" : "ConfineIn");
}

constexpr std::array<std::string_view, 1> WidthV5OnlyKeys = {"PreferedWidth"};
constexpr std::array<std::string_view, 4> ViaV5OnlyKeys = {"MinHoleWidth", "MinWidth", "MaxHoleWidth", "MaxWidth"};

// The routing layers rule in version 3: the layers the old numbering has.
void WriteRoutingLayersV3(std::string& Text, const TPrimitive& O) {
    // Deletes by display name the keys from the fifteenth mid layer up to the one before the
    // bottom layer. The first fourteen mid layers and the bottom layer keep theirs.
    std::string Own;
    Version5Write(C::RoutingLayersRule, Own, O);
    for (Integer L = eMidLayer1 + 14; L < eBottomLayer; ++L) Codec().DeleteParameter(Own, GetLayerDisplayName(L));
    AppendFields(Text, Own);
}

// ---- board header (formats/BoardHeaderRecord.h) ------------------------------------------------

template <Integer Version>
void WriteBoardOld(std::string& Text, const TPrimitive& O) {
    WriteBoardHeader(Text, static_cast<const TBoard&>(O), Version);
}
template <Integer Version>
void ReadBoardOld(std::string_view Text, TPrimitive& O) {
    ReadBoardHeader(Text, static_cast<TBoard&>(O), Version);
}

// ---- the tables --------------------------------------------------------------------------------

struct TOldOperation {
    // A nil entry has a different meaning in each list: in the version-3 list it keeps the
    // version-5 operation copied in before, while in the version-4 list it asks for that operation
    // by name.
    C Class;
    TReadParametersOp Read;
    TWriteParametersOp Write;
};

// C::Rule stands among the dimensions because it is silenced in the same step; Version3Operations
// then gives it a reader of its own.
constexpr std::array<C, 9> OtherDimensionClasses = {C::Dimension,         C::LinearDimension, C::AngularDimension,
                                                    C::RadialDimension,   C::LeaderDimension, C::DatumDimension,
                                                    C::BaselineDimension, C::CenterDimension, C::Rule};

// Pad, RoutingPriorityRule and FanoutControlRule have no entry in the version-4 list, so what is
// set for them here serves version 4 as well. Take that into account before changing one of the
// three.
const TOldOperation Version3Operations[] = {
    {C::Primitive, &ReadPrimitiveV3, &WritePrimitiveV3},
    {C::Board, &ReadBoardOld<3>, &WriteBoardOld<3>},
    {C::Track, &ReadTrackV3, &WriteTrackV3},
    {C::Via, &ReadViaV3, &WriteViaV3},
    {C::Pad, &ReadPadV3, &WritePadV3},
    {C::Connection, nullptr, &WriteConnectionV3},
    {C::Comp, &ReadWithout<C::Comp, CompV4OnlyKeys>, &WriteWithout<C::Comp, CompV4OnlyKeys>},
    {C::ObjectClass, &ReadObjectClassOld<false>, &WriteObjectClassOld<false>},
    {C::Rule, &ReadRuleV3, &WriteNothing},
    {C::MaxMinWidthConstraint, nullptr, &WriteWithout<C::MaxMinWidthConstraint, WidthV5OnlyKeys>},
    {C::RoutingPriorityRule, &ReadPriorityOld, &WritePriorityOld},
    {C::RoutingLayersRule, nullptr, &WriteRoutingLayersV3},
    {C::RoutingViaStyleRule, nullptr, &WriteWithout<C::RoutingViaStyleRule, ViaV5OnlyKeys>},
    {C::MinimumAnnularRing, &ReadAnnularRingV3, &WriteAnnularRingV3},
    {C::ConfinementConstraint, &ReadRoomOld, &WriteNothing},
    {C::TestPointStyleRule, &ReadNothing, &WriteNothing},
    {C::TestPointUsage, &ReadNothing, &WriteNothing},
    {C::SMDToPlaneConstraint, &ReadNothing, &WriteNothing},
    {C::SMDNeckDownConstraint, &ReadNothing, &WriteNothing},
    {C::LayerPairsRule, &ReadNothing, &WriteNothing},
    {C::FanoutControlRule, &ReadNothing, &WriteNothing},
};

// Version 4 takes the version-3 operation of every class it does not name; nil here means the
// version-5 operation.
const TOldOperation Version4Operations[] = {
    {C::Primitive, nullptr, nullptr},
    {C::Board, &ReadBoardOld<4>, &WriteBoardOld<4>},
    {C::Track, nullptr, nullptr},
    {C::Via, &ReadWithout<C::Via, TentingKeys>, &WriteWithout<C::Via, TentingKeys>},
    {C::Connection, nullptr, nullptr},
    {C::Comp, &ReadWithout<C::Comp, CompV5OnlyKeys>, &WriteWithout<C::Comp, CompV5OnlyKeys>},
    {C::ObjectClass, &ReadObjectClassOld<true>, &WriteObjectClassOld<true>},
    {C::Rule, &ReadRuleV4, &WriteRuleV4},
    {C::MaxMinWidthConstraint, nullptr, nullptr},
    {C::RoutingLayersRule, nullptr, nullptr},
    {C::RoutingViaStyleRule, nullptr, nullptr},
    {C::MinimumAnnularRing, nullptr, nullptr},
    {C::ConfinementConstraint, &ReadRoomOld, &WriteRoomV4},
    {C::TestPointStyleRule, nullptr, nullptr},
    {C::TestPointUsage, nullptr, nullptr},
    {C::SMDToPlaneConstraint, nullptr, nullptr},
    {C::SMDNeckDownConstraint, nullptr, nullptr},
    {C::LayerPairsRule, nullptr, nullptr},
};

}  // namespace

void InstallVersion34Records() {
    TParameters_Abstract& V3 = Parameters_Version3();
    TParameters_Abstract& V4 = Parameters_Version4();
    // Clears both tables first, so a second install leaves no entry behind from the one before.
    RemoveVersion34Records();
    TParameters_Abstract& V5 = Parameters_Version5();
    for (std::size_t I = 0; I < TabledClassCount; ++I) {
        // The whole snapshot is taken before any older operation is set, because those operations
        // call through it.
        Version5Reads[I] = V5.ReadOperation(static_cast<C>(I));
        Version5Writes[I] = V5.WriteOperation(static_cast<C>(I));
    }
    // The root holds every version-5 operation, so that the older tables never fall back to
    // nothing; the differences are set over them.
    for (std::size_t I = 0; I < TabledClassCount; ++I) {
        V3.SetRead(static_cast<C>(I), Version5Reads[I]);
        V3.SetWrite(static_cast<C>(I), Version5Writes[I]);
    }
    // Only the original dimension keeps keys of its own; the rule level is set below.
    for (C Class : OtherDimensionClasses) {
        // Runs after the general copy and before the version-3 list; in another order the copy
        // would bring the dimension keys back, or the rule reader would be wiped out.
        V3.SetRead(Class, &ReadNothing);
        V3.SetWrite(Class, &WriteNothing);
    }
    for (const TOldOperation& Op : Version3Operations) {
        // C::Connection, for one, has only a writer in the list, so its reader remains the
        // version-5 one.
        if (Op.Read) V3.SetRead(Op.Class, Op.Read);
        if (Op.Write) V3.SetWrite(Op.Class, Op.Write);
    }
    for (const TOldOperation& Op : Version4Operations) {
        // The slot is never left nil, which would let the version-3 operation through. Track has
        // nil in the list and so gets the version-5 reader rather than ReadTrackV3; a class that
        // version 5 lacks too gets ReadNothing.
        V4.SetRead(Op.Class, Op.Read                          ? Op.Read
                             : Version5Reads[Index(Op.Class)] ? Version5Reads[Index(Op.Class)]
                                                              : &ReadNothing);
        V4.SetWrite(Op.Class, Op.Write                          ? Op.Write
                              : Version5Writes[Index(Op.Class)] ? Version5Writes[Index(Op.Class)]
                                                                : &WriteNothing);
    }
}

// Empties every slot without checking who set it, unlike RemoveVersion5Records, so operations set
// by others in these two tables go as well.
void RemoveVersion34Records() {
    for (TParameters_Abstract* T : {&Parameters_Version3(), &Parameters_Version4()})
        for (std::size_t I = 0; I < TabledClassCount; ++I) {
            T->SetRead(static_cast<C>(I), nullptr);
            T->SetWrite(static_cast<C>(I), nullptr);
        }
}

// ---- scope records -----------------------------------------------------------------------------

namespace {

// The position of the first word AND (any case, blanks around it) in Text; npos when none.
std::size_t AndPosition(std::string_view Text) {
    // " AND " takes five characters, and the bound keeps Text[I + 4] inside the text. The result
    // is the blank before the word: for "A AND B" it is 1, so the right side starts at 1 + 5.
    for (std::size_t I = 0; I + 5 <= Text.size(); ++I)
        if (Text[I] == ' ' && EqualText(Text.substr(I + 1, 3), "AND") && Text[I + 4] == ' ') return I;
    return std::string_view::npos;
}

// The scope kinds that have a keyword form, in the order they are tried.
std::vector<TScopeKind> KeywordKinds() {
    std::vector<TScopeKind> Kinds;
    // Kinds with an empty function name are left out, as there is no keyword to match for them.
    for (Integer K = 0; K < LegacyScopeKindCount; ++K)
        if (!ScopeQueryFunctionNames[static_cast<std::size_t>(K)].empty()) Kinds.push_back(static_cast<TScopeKind>(K));
    return Kinds;
}

bool Keyword(std::string_view Text, TScopeKind Kind, std::string& Argument) {
    return ParseScopeKeywordArgument(platform::Trim(Text), ScopeQueryFunctionNames[Kind], Argument);
}

void PutScope(std::string& Text, std::string_view Prefix, Integer I, std::string_view Kind, std::string_view Value,
              const TBoard* Board) {
    // Prefix "Scope1" and I = 0 give the keys "Scope1_0_Kind" and "Scope1_0_Value".
    const std::string P = std::string(Prefix) + "_" + std::to_string(I) + "_";
    Codec().AddStringParameter(Text, P + "Kind", Kind);
    // Only a layer scope has its value translated, from the name used in the query to the one used
    // in records.
    Codec().AddStringParameter(Text, P + "Value",
                               EqualText(Kind, "Layer") ? ScopeLayerParameterName(Value, Board) : std::string(Value));
}

}  // namespace

std::string ScopeLayerParameterName(std::string_view Name, const TBoard* Board) {
    // 0 stands for no match. The loop does not stop at a hit, so of several layers with the same
    // name the highest-numbered one is taken.
    Integer Match = 0;
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        // The stack's name of a layer in the stack; the layer's own name ("MidLayer2") always.
        bool Same = EqualText(LayerName(L), Name);
        if (Board && Board->LayerStack)
            if (TLayerObject* O = Board->LayerStack->GetLayerObject(L); O && O->IsInStack())
                Same = Same || EqualText(O->GetName(), Name);
        if (Same) Match = L;
    }
    std::string Text;
    // Writes the layer into a scratch record and reads it back as text, which gives the codec's
    // own spelling of the name. A name that matches no layer ends up as the top layer.
    Codec().AddLayerParameter(Text, "L", Match == 0 ? eTopLayer : Match);
    std::string Value;
    Codec().GetStringParameter(Text, "L", Value);
    return Value;
}

// Tries ever wider forms: one keyword, two joined by AND, then the whole board. The result tells
// whether the records say the same as the query; on false they are still complete, but cover the
// board instead.
bool WriteScopeRecords(std::string& Text, std::string_view Prefix, std::string_view Query, bool Pair,
                       const TBoard* Board) {
    const std::string P(Prefix);
    const std::string Trimmed = platform::Trim(Query);
    const std::string_view Q = Trimmed;
    auto Board1 = [&] {
        Codec().AddIntegerParameter(Text, P + "Count", 1);
        PutScope(Text, Prefix, 0, "Board", "Board", Board);
    };
    // A rule that is not a pair has no second scope to express, so whatever Query holds is ignored
    // and this counts as success.
    if (P == "Scope2" && !Pair) {
        Board1();
        return true;
    }
    // Built on the first call and kept, since the keyword names are the same for every rule.
    static const std::vector<TScopeKind> Kinds = KeywordKinds();
    std::string A1, A2;
    for (TScopeKind K : Kinds)
        if (Keyword(Q, K, A1)) {
            Codec().AddIntegerParameter(Text, P + "Count", 1);
            PutScope(Text, Prefix, 0, LegacyScopeKindNames[K], A1, Board);
            return true;
        }
    // Two keyword forms joined by AND, in either order; each argument goes with its keyword.
    if (const std::size_t And = AndPosition(Q); And != std::string_view::npos) {
        const std::string_view Left = Q.substr(0, And), Right = Q.substr(And + 5);
        for (TScopeKind K1 : Kinds)
            for (TScopeKind K2 : Kinds) {
                if (!(Keyword(Left, K1, A1) && Keyword(Right, K2, A2)) &&
                    !(Keyword(Right, K1, A1) && Keyword(Left, K2, A2)))
                    continue;
                // With K1 in the outer loop, record 0 takes the kind that comes first in Kinds,
                // whichever side of AND it stood on; two of the same kind keep the left one first.
                Codec().AddIntegerParameter(Text, P + "Count", 2);
                PutScope(Text, Prefix, 0, LegacyScopeKindNames[K1], A1, Board);
                PutScope(Text, Prefix, 1, LegacyScopeKindNames[K2], A2, Board);
                return true;
            }
    }
    Board1();
    // An empty query and "All" really do mean the board, so nothing was lost. For any other text
    // the caller learns that the scope was widened.
    return Q.empty() || EqualText(Q, "All");
}

}  // namespace trazelle
