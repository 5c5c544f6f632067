// The scopes of rules written by the earlier edition of the board files (versions 3 and 4):
// each of a rule's two scopes is a list of typed sub-scopes (the whole board, one layer, one
// net, a pad of a footprint, a region ...). This unit reads those sub-scope records, turns a
// scope into a query text, and compares two rules by how specific their scopes are. The
// readers of the older files hand the records over through formats/LegacyRules.h, which owns
// the rules; the version-4 writer maps query texts back with the two name tables below.
//
//     TScope S;
//     auto Net = CreateSubScope(skNet);   Net->SetValue("GND");    S.Add(std::move(Net));
//     auto L = CreateSubScope(skLayer);   L->SetValue("TOP");      S.Add(std::move(L));
//     std::string Text;
//     S.BuildQueryText(&Board, Text);     // "OnLayer('TopLayer') And InNet('GND')"
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;

// ---- scope kinds ------------------------------------------------------------------------------

using TScopeKind = Byte;
enum : TScopeKind {
    skBoard = 0,
    skLayerClass = 1,
    skLayer = 2,
    skObjectKind = 3,
    skFootprint = 4,
    skComponentClass = 5,
    skComponent = 6,
    skNetClass = 7,
    skNet = 8,
    skFromToClass = 9,
    skFromTo = 10,
    skPadClass = 11,
    skPadSpec = 12,
    skViaSpec = 13,
    skFootprintPad = 14,
    skPad = 15,
    skRegion = 16,
};
inline constexpr Integer LegacyScopeKindCount = 17;

// "Board" ... "Region"; empty outside 0..16.
std::string_view ScopeKindText(Integer Kind);
// The kind whose name is Name (case ignored); Board for any other name.
TScopeKind ScopeKindFromName(std::string_view Name);

// The query function whose single call a sub-scope of the kind produces (a call of it is put
// into a longer scope text without brackets), and the kind's name in the version-4 rule
// records. Kinds 0, 1, 3, 12, 13, 14 and 16 have empty entries in both.
extern const std::array<std::string_view, LegacyScopeKindCount> ScopeQueryFunctionNames;
extern const std::array<std::string_view, LegacyScopeKindCount> LegacyScopeKindNames;

// ---- sub-scopes -------------------------------------------------------------------------------

// Object flags of an object-kind sub-scope.
inline constexpr Byte ofNoObject = 0x01, ofWire = 0x02, ofThruPin = 0x04, ofSmdPin = 0x08, ofVia = 0x10, ofFill = 0x20,
                      ofPolygon = 0x40, ofKeepOut = 0x80;

struct TPadSpecData {
    bool LayerEnabled = true, HoleSizeEnabled = true, NetEnabled = true;
    bool TopXEnabled = true, TopYEnabled = true, TopShapeEnabled = true;
    bool BottomXEnabled = true, BottomYEnabled = true, BottomShapeEnabled = true;
    bool MidXEnabled = true, MidYEnabled = true, MidShapeEnabled = true;
    Byte Layer = 1;  // TopLayer
    Coord HoleSize = 300000;
    std::string Net;
    Coord TopXSize = 600000, TopYSize = 600000;
    Byte TopShape = 1;  // Round
    Coord BottomXSize = 600000, BottomYSize = 600000;
    Byte BottomShape = 1;
    Coord MidXSize = 600000, MidYSize = 600000;
    Byte MidShape = 1;
};

struct TViaSpecData {
    bool StartLayerEnabled = true, StopLayerEnabled = true, HoleSizeEnabled = true, DiameterEnabled = true,
         NetEnabled = true;
    Byte StartLayer = 1;  // TopLayer
    Byte StopLayer = 32;  // BottomLayer
    Coord HoleSize = 280000;
    Coord Diameter = 500000;
    std::string Net;
};

// One typed part of a legacy scope. The fields a kind does not use stay at their defaults.
class TAbstractSubScope {
public:
    explicit TAbstractSubScope(TScopeKind AKind) : Kind(AKind) {}
    virtual ~TAbstractSubScope() = default;

    // The query text of the sub-scope (empty for kinds that select nothing by themselves).
    // Board gives layer names from its layer stack; nil gives the fixed layer names.
    virtual void GetQueryText(const TBoard* Board, std::string& Text) const;
    // Reads a value text of the count layout ("ScopeN_i_Value").
    virtual void SetValue(std::string_view ValueText);
    // Reads one group of the group layout (the kind from "ScopeKind" and the kind's key).
    void ReadFromRecord(std::string_view GroupText) { ReadRecordFields(GroupText); }
    virtual void ReadRecordFields(std::string_view GroupText);

    TScopeKind Kind;
    std::string Name;  // class, footprint, component, net, from-to or full pad name
    std::string PadName;  // the pad of a footprint-pad sub-scope
    Byte Layer = 0;
    Byte ObjectFlags = 0;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::unique_ptr<TPadSpecData> PadSpec;  // the pad a pad sub-scope (kind 12) matches
    std::unique_ptr<TViaSpecData> ViaSpec;  // the via a via sub-scope (kind 13) matches
};

// A sub-scope of the kind with empty names, no layer, no flags, the default pad and via records and a
// zero region; nil for a kind outside 0..16.
std::unique_ptr<TAbstractSubScope> CreateSubScope(Integer Kind);

// The object flags of a legacy object-set text ("[Wire,Pin,Smd]"): a leading "[" is skipped,
// each name ends at "," or "]" (a name followed by neither is not taken) and is compared
// without regard to case with "NoObject", "Wire", "Pin", "Smd", "Via", "Fill", "Polygon",
// "Keep-Out" (bit 0x01 upward). Blanks are part of the names.
Byte ParseObjectSet(std::string_view Text);

// ---- scopes -----------------------------------------------------------------------------------

// The sub-scopes of one scope, ordered by kind, at most one of each kind.
class TScope {
public:
    // False (and the sub-scope is discarded) when the scope already holds one of its kind.
    bool Add(std::unique_ptr<TAbstractSubScope> SubScope);
    Integer Count() const { return static_cast<Integer>(Items.size()); }
    const TAbstractSubScope& Item(Integer Index) const { return *Items[static_cast<std::size_t>(Index)]; }
    // The sub-scope of a kind, or nil.
    const TAbstractSubScope* Find(TScopeKind Kind) const;
    // The scope as a query text: "All" for a scope of only a Board sub-scope, the sub-scopes'
    // texts joined by " And " in kind order (single calls bare, other texts in brackets).
    void BuildQueryText(const TBoard* Board, std::string& Text) const;

private:
    std::vector<std::unique_ptr<TAbstractSubScope>> Items;
};

// ---- the three record layouts -----------------------------------------------------------------

// The count layout of the version-4 rule records: "Scope1Count", "Scope1_<i>_Kind",
// "Scope1_<i>_Value" and the same for Scope2. Missing keys leave a scope shorter.
void ReadScopeCountRecord(std::string_view RecordText, TScope& Scope1, TScope& Scope2);
// The group layout ("ScopeKind" groups with "Scope1Hit") of the version-3 rule records, or the
// rule-scope layout ("RuleScope1", "RuleScope2" and their value keys) when the record holds no
// "ScopeKind" key. RuleKind is the rule's kind (a clearance rule whose first scope is a layer
// reads both scopes from the first scope's keys); Imperial is the unit of the rule's board
// for region corners without a unit.
void ReadScopeKindRecord(std::string_view RecordText, Integer RuleKind, bool Imperial, TScope& Scope1, TScope& Scope2);

// Orders two rules of one kind by their scopes: negative when the rule with scopes A1, A2 is
// the more specific (comes first), positive when B is, 0 when they tie.
Integer CompareScopeSpecificity(const TScope& A1, const TScope& A2, const TScope& B1, const TScope& B2);

// ---- scopes without a legacy form, found while saving -----------------------------------------

// The writers of older formats reset the flag before writing, the version-4 rule writer marks
// each rule whose scopes it could not write as records, and after writing the warning is
// shown once (AsciiFormat: the ASCII writer's text, else the binary writer's) and the flag
// cleared.
void ResetIncompatibleScopeFlag();
void MarkIncompatibleScope();
bool IncompatibleScopesWritten();
void ShowIncompatibleScopeWarning(bool AsciiFormat);

}  // namespace trazelle
