// Design rules: the rule object every rule kind derives from, the table of the fifty kinds with
// their names and categories, and the rule factory.
//
// A rule is a board object (object id eRuleObject) with a rule kind 0..49, a name unique on its
// board, a comment, a unique id, an enabled flag and two scopes. A scope is a query text that
// selects the objects the rule applies to; each scope text carries its number in the module's
// expression numbering, the key of the per-object result cache. The second scope is evaluated
// only by the pair kinds (0, 1, 15, 21, 24). The board keeps one list per kind; a rule's position
// in it is its priority (1 the highest).
//
//     std::unique_ptr<TRule> R = CreateRuleByKind(0);   // a clearance rule with its defaults
//     R->SetScope1Expression("InNet('GND')");
//     Board.AddPrimitive(R.release());                  // then Board.MakeRuleNameUnique(...)
#pragma once

#include "model/base/BaseType.h"
#include "model/base/ServerHelpers.h"
#include "model/primitives/Primitives.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TViolation;

// The most characters a scope text keeps.
inline constexpr std::size_t MaxScopeLength = 1023;
// Kind 38 has table entries but no rule class.
inline constexpr Integer LayerStackRuleKind = 38;

enum TNetScope : Byte { nsDifferentNets = 0, nsSameNet = 1, nsAnyNet = 2 };
enum TRuleLayerKind : Byte { lkSameLayer = 0, lkAdjacentLayers = 1 };

// ---- the kind table -------------------------------------------------------------------------

class TRule;
using TRuleMaker = std::unique_ptr<TRule> (*)();

// The class of a kind: its kind number and the maker of a rule of it with its defaults.
struct TRuleClassRow {
    Integer Kind = -1;
    TRuleMaker Make = nullptr;
    bool Given = false;  // set by the table's ClassOf and NoRuleClass
    bool HasClass = false;  // false for kind 38 alone, whose maker answers nil
};

// The texts a row leaves blank on purpose (every other text of a row is filled).
enum TRuleKindBlank : Byte { bKindName = 1, bNamePrefix = 2, bScopeKinds = 4 };

// One row per rule kind (rules/RuleKindTable.h holds the table).
struct TRuleKindInfo {
    TRuleClassRow Class;  // the rule class of the kind (kind 38 has none)
    std::string_view Name;  // the default name, the records' RuleKind value, the query's constant
    std::string_view DisplayName;  // the object kind name, the violation dialogs
    std::string_view TypeName;  // the rule tree, the rule list's "Type" column, the DRC dialog
    std::string_view KindName;  // the edit dialog's caption
    std::string_view NamePrefix;  // the prefix of generated names
    std::string_view ExploreName;  // the inspector's kind name
    Byte Category;  // 1..10
    bool Pair;  // judges a pair of objects
    std::uint32_t ScopeKinds;  // the older scope kinds it accepts (bit k for kind k, 0 Board .. 16 Region)
    std::string_view GridColumns;  // the rule grid's columns from 1 as "Title:Width" joined by "|"
    std::string_view QueryKeyword;  // the query's test of a rule of the kind
    Byte Blank = 0;  // TRuleKindBlank flags
};

// The entry of a kind 0..49; nil outside.
const TRuleKindInfo* RuleKindInfo(Integer Kind);
bool IsPairRuleKind(Integer Kind);
// The name an unnamed rule of the kind gets, also its record's RuleKind value; empty outside.
std::string_view RuleKindDefaultName(Integer Kind);
// The kind whose default name is Text (without regard to case); -1 when none.
Integer RuleKindFromDefaultName(std::string_view Text);

// RuleCategoryCount and the category names come from model/base/ServerHelpers.h.
// The category (1..10) of the kind: the last category whose set holds it, 1 when none.
Integer RuleKindCategory(Integer Kind);
// "Electrical" ... "Signal Integrity"; empty outside 1..10.
std::string_view RuleCategoryName(Integer Category);
// One flag per kind: the kinds of a category (all clear outside 1..10).
std::array<bool, RuleKindCount> RuleCategoryKinds(Integer Category);

// ---- the rule -------------------------------------------------------------------------------

// The fixed-width state of a rule, kept in undo snapshots as one block.
struct TRuleFields {
    std::uint32_t Scope1Number = 0;
    std::uint32_t Scope2Number = 0;
    Byte RuleKind = 0;
    Byte NetScope = nsDifferentNets;
    Byte LayerKind = lkSameLayer;
    Byte Enabled = 1;
};
static_assert(std::has_unique_object_representations_v<TRuleFields>, "the rule's state block must have no padding");

class TRule : public TPrimitive, public TRuleFields {
public:
    TRule();
    ~TRule() override;

    // ---- kind and texts ----
    Integer GetRuleKind() const { return RuleKind; }
    bool IsPair() const { return IsPairRuleKind(RuleKind); }
    const std::string& GetName() const { return Name; }
    void SetName(std::string_view Value) { Name = Value; }
    const std::string& GetComment() const { return Comment; }
    void SetComment(std::string_view Value) { Comment = Value; }
    const std::string& GetUniqueId() const { return UniqueId; }
    void SetUniqueId(std::string_view Value) { UniqueId = Value; }
    bool GetRuleEnabled() const { return Enabled != 0; }
    void SetRuleEnabled(bool Value) { Enabled = Value ? 1 : 0; }

    // ---- scopes ----
    const std::string& GetScope1Expression() const { return Scope1; }
    const std::string& GetScope2Expression() const { return Scope2; }
    // Keep the first 1023 characters and number the text; the scope is compiled later.
    void SetScope1Expression(std::string_view Text);
    void SetScope2Expression(std::string_view Text);

    // 1-based position in the board's list of its kind; 0 outside a board.
    Integer GetPriority() const;
    // The unit flag of the rule's board; imperial without a board.
    bool IsImperial() const;
    // The kind name of the table; empty for kind 38.
    std::string GetKindName() const;
    // "(Disabled)" when disabled, then "(" Scope1 ")" and for pair kinds "," "(" Scope2 ")";
    // at most 255 characters.
    std::string GetScopeDescription() const;

    // ---- what a kind adds ----
    virtual std::string GetNamePrefix() const;
    virtual bool AcceptsPair(const TPrimitive& /*A*/, const TPrimitive& /*B*/) const { return true; }
    virtual Coord GetSearchDistance() const { return 0; }
    // The "Attributes" column of the rule list.
    virtual std::string GetAttributesText() const { return {}; }
    // Whether the older scope records of a kind (0 Board ... 16 Region) can be converted.
    virtual bool AllowsScopeKind(Integer /*ScopeKind*/) const { return true; }
    // The kind's judgement of the pair (A the neighbour found by the search, B the object under
    // check) or of one object (B nil): a new violation the caller owns (it hands it to a
    // report), or nil. The rule never adds it to the board.
    virtual std::unique_ptr<TViolation> CheckViolation(TPrimitive* /*A*/, TPrimitive* /*B*/);
    // The rule grid's texts: the name cell, and the value cells 1 to 6 (grid columns 2 to 7).
    virtual std::string GetNameColumnText() const { return Name; }
    virtual std::string GetValueColumnText(Integer /*Column*/) const { return {}; }
    // Cell 0 the name, cell 1 empty, cells 2 to 7 the value cells 1 to 6, others empty.
    std::string GetGridCellText(Integer Cell) const;

    // ---- the editor frame ----
    // The kind's editor frame (owned by Owner, on Parent) loaded with this rule's values; nil
    // when the kind has none or the module's frames are not installed.
    platform::TFrame* CreateEditorFrame(platform::TComponent* Owner, bool LiveUpdate, platform::TWinControl* Parent);
    // Stores a frame of this kind's frame class into this rule; false for any other frame.
    bool ReadEditorFrame(platform::TFrame* Frame);
    // The rule's dialog: 1 after OK, 7 otherwise (RuleFrameServices).
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;

    // ---- the primitive's operations ----
    TObjectKind GetObjectKind() const override;
    void SetDefaults() override;
    void GetIdentifier(std::string& Text) const override { Text = Name; }
    void GetDescription(std::string& Text) const override;
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    bool CanEditIndependently(Integer Operation) const override { return Operation >= 4 && Operation <= 9; }
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override;
    void PushState() override;
    void PopState() override;
    void DropState() override;
    Integer GetMemorySize() const override;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

private:
    struct TTexts {
        std::string Scope1, Scope2, Comment, Name, UniqueId;
    };
    std::string Scope1, Scope2, Comment, Name, UniqueId;
    std::unique_ptr<TTexts> SavedTexts;  // the texts of the undo snapshot
};

// A kind's rule with a block of values that travel with it (copies and undo snapshots).
template <class TValues>
class TRuleWithValues : public TRule, public TValues {
public:
    explicit TRuleWithValues(Byte Kind) { RuleKind = Kind; }
    void CopyTo(TPrimitive& Dest, bool Flag) const override {
        TRule::CopyTo(Dest, Flag);
        if (auto* D = dynamic_cast<TRuleWithValues*>(&Dest)) static_cast<TValues&>(*D) = *this;
    }

protected:
    void WriteState(TStateImage& Image) const override {
        TRule::WriteState(Image);
        Image.Put(static_cast<const TValues&>(*this));
    }
    void ReadState(const TStateImage& Image, std::size_t& Pos) override {
        TRule::ReadState(Image, Pos);
        Image.Get(static_cast<TValues&>(*this), Pos);
    }
};

// Whether a kind accepts an older scope kind (0 Board ... 16 Region) for conversion; false
// outside the ranges.
bool RuleKindAllowsScopeKind(Integer Kind, Integer ScopeKind);

// The class of one rule kind: the kind number, its values, the copy of its own class and the
// older scope kinds it takes.
template <class TSelf, class TValues, Byte Kind>
class TKindRule : public TRuleWithValues<TValues> {
public:
    static constexpr Byte KindNumber = Kind;
    TKindRule() : TRuleWithValues<TValues>(Kind) {}
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TSelf>(); }
    bool AllowsScopeKind(Integer ScopeKind) const override { return RuleKindAllowsScopeKind(Kind, ScopeKind); }
    // The base counts the rule's own part; the kind adds its values.
    Integer GetMemorySize() const override { return TRule::GetMemorySize() + static_cast<Integer>(sizeof(TValues)); }
};

// The value block of the kinds without values of their own.
struct TNoRuleValues {};

// ---- the kinds the model reads values of (the other kinds: rules/RuleKinds.h) ----

struct TClearanceValues {
    Coord Gap = 100000;  // 10 mil
};
class TClearanceConstraint : public TKindRule<TClearanceConstraint, TClearanceValues, 0> {
public:
    Coord GetSearchDistance() const override { return Gap; }
    std::string GetAttributesText() const override;
    void GetDescription(std::string& Text) const override;
    // The net condition of NetScope; the check is in rules/ClearanceRules.cpp.
    bool AcceptsPair(const TPrimitive& A, const TPrimitive& B) const override;
    std::unique_ptr<TViolation> CheckViolation(TPrimitive* A, TPrimitive* B) override;
    std::string GetValueColumnText(Integer Column) const override;
};

// Connect styles of the plane and polygon connect rules.
enum TRuleConnectStyle : Byte { csRelief = 0, csDirect = 1, csNoConnect = 2 };

struct TPlaneConnectValues {
    Coord ReliefExpansion = 200000;
    Coord ReliefConductorWidth = 100000;
    Integer ReliefEntries = 4;
    Coord ReliefAirGap = 100000;
    Byte PlaneConnectStyle = csRelief;
    Byte Unused[3] = {};
};
class TPowerPlaneConnectStyleRule : public TKindRule<TPowerPlaneConnectStyleRule, TPlaneConnectValues, 6> {
public:
    std::string GetAttributesText() const override;
    void GetDescription(std::string& Text) const override;
    std::string GetValueColumnText(Integer Column) const override;
};

// Routing directions per signal layer (TopLayer, MidLayer1..30, BottomLayer): 0 not used,
// 1 horizontal, 2 vertical, up to the eleven directions of the editor.
inline constexpr Integer RoutingDirectionCount = 11;
struct TRoutingLayersValues {
    std::array<Byte, 32> Directions = [] {
        std::array<Byte, 32> D{};
        D[0] = 1;
        D[31] = 2;
        return D;
    }();
};
class TRoutingLayersRule : public TKindRule<TRoutingLayersRule, TRoutingLayersValues, 9> {
public:
    // Whether routes may use the signal layer (1 TopLayer .. 32 BottomLayer).
    bool LayerAllowed(Integer Layer) const {
        return Layer >= 1 && Layer <= 32 && Directions[static_cast<std::size_t>(Layer - 1)] != 0;
    }
    std::string GetAttributesText() const override;
    void GetDescription(std::string& Text) const override;
    std::string GetValueColumnText(Integer Column) const override;
};

// A new rule of the kind with its defaults, not on a board; nil for kind 38 and outside 0..49.
std::unique_ptr<TRule> CreateRuleByKind(Integer Kind);

// The rule behind a primitive; nil when it is no rule.
inline TRule* AsRule(TPrimitive* P) { return P && P->ObjectId == eRuleObject ? dynamic_cast<TRule*>(P) : nullptr; }
inline const TRule* AsRule(const TPrimitive* P) {
    return P && P->ObjectId == eRuleObject ? dynamic_cast<const TRule*>(P) : nullptr;
}
// An item of one of the board's rule lists by kind. The board files there only objects whose
// kind is a rule kind, which only rules answer, so the item is a rule without a type test (the
// rule lookups of a check ask for them per pair of objects).
inline TRule* RuleOfKindList(TContainedObject* Item) { return static_cast<TRule*>(static_cast<TPrimitive*>(Item)); }

}  // namespace trazelle
