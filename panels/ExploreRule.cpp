/*
 * Fills and edits the cells of a list whose rows are design rules or violations. The rule methods
 * cast the object first and hand one of another type to TExplorePrimitive. Shown text comes from
 * GetAttributeText, which falls back on GetTextValue and then on the base class; edits arrive
 * through ApplyEditor, SetIntValue or SetTextValue and end in the rule's own setters. Both
 * adapters take name, scopes and attribute summary from RuleText, so a violation shows these for
 * the rule it refers to. Neither adapter keeps state of its own.
 */
#include "panels/ExploreRule.h"

#include "model/base/MessageBoxes.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"
#include "rules/Rule.h"

namespace trazelle {

namespace {

// Attributes the base adapter knows but for which a rule or violation row shows "-": layer, net
// and position.
bool IsBlankForRules(Integer A) { return A == ea::Layer || A == ea::Net || A == ea::X1 || A == ea::Y1; }

// The rule texts both adapters show: name, scopes (the second one "-" for a kind that has
// none when Display is set) and the attribute summary; false for any other id.
bool RuleText(const TRule& R, Integer Attribute, bool Display, std::string& Text) {
    // Text is left untouched when the result is false, so callers can go on filling it themselves.
    switch (Attribute) {
        case ea::Name: Text = R.GetName(); return true;
        case ea::RuleScope1: Text = R.GetScope1Expression(); return true;
        case ea::RuleScope2: Text = R.IsPair() ? R.GetScope2Expression() : std::string(Display ? "-" : ""); return true;
        case ea::RuleAttributes: Text = R.GetAttributesText(); return true;
        default: return false;
    }
}

// Renames when the board accepts the name; false when it was refused.
bool RenameRule(TRule& R, const std::string& Name) {
    // Counts as success, so ApplyEditor shows no error although the name stays as it was.
    if (!R.Board) return true;  // a rule without a board keeps its name
    if (!R.Board->IsRuleNameUnique(&R, Name)) return false;
    R.SetName(Name);
    return true;
}

}  // namespace

// RuleKindCategory counts from 1 and the list from 0, so a kind whose category is 1 there becomes
// 0 here. RuleCategoryName takes the unshifted number.
Integer TExploreRule::RuleCategory(Integer RuleKind) { return RuleKindCategory(RuleKind) - 1; }

void TExploreRule::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* R = dynamic_cast<const TRule*>(&Object);
    if (!R) return TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
    if (IsBlankForRules(Attribute)) {
        Text = "-";
        return;
    }
    // Display is true here, so a rule with a single scope shows "-" as its second one, where
    // GetTextValue gives the stored expression.
    if (RuleText(*R, Attribute, true, Text)) return;
    GetTextValue(Object, Attribute, Text);
    // An empty value, such as a missing comment, gives the base adapter the chance to supply the
    // display text.
    if (Text.empty()) TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
}

bool TExploreRule::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    if (const auto* R = dynamic_cast<const TRule*>(&Object); R && Attribute == ea::RuleEnabled) {
        LoadCheckImage(Image, R->GetRuleEnabled());
        return true;
    }
    return TExplorePrimitive::GetAttributeImage(Object, Attribute, Image);
}

void TExploreRule::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* R = dynamic_cast<const TRule*>(&Object);
    std::string Text;
    if (R && Attribute == ea::RuleEnabled)
        SetCheckCell(Editor, R->GetRuleEnabled());
    else if (R && (Attribute == ea::Name || Attribute == ea::RuleScope1 || Attribute == ea::RuleScope2 ||
                   Attribute == ea::RuleComment)) {
        // The cell starts from the raw value, not the display text; otherwise the "-" placeholder
        // could be edited and stored as a scope.
        GetTextValue(Object, Attribute, Text);
        SetTextCell(Editor, Text);
    } else
        TExplorePrimitive::SetupEditor(Object, Attribute, Multiple, Editor);
}

void TExploreRule::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* R = dynamic_cast<TRule*>(&Object);
    if (!R) return TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
    bool Flag = false;
    std::string Text;
    if (Attribute == ea::RuleEnabled) {
        // The rule is written only when the cell yields a value, so Flag's initial false never
        // reaches it.
        if (ReadCheckCell(Editor, Flag)) R->SetRuleEnabled(Flag);
    } else if (Attribute == ea::Name) {
        // Calls RenameRule directly because SetTextValue drops its result, and the refusal has to
        // be reported here. GetName still returns the old name at that point, since a refused
        // rename changes nothing.
        if (ReadTextCell(Editor, Text) && !RenameRule(*R, Text))
            ShowError("Cannot rename Rule '" + R->GetName() + "'.\nA rule with the name you specified already exists.");
    } else if (Attribute == ea::RuleScope1 || Attribute == ea::RuleScope2 || Attribute == ea::RuleComment) {
        // Goes through SetTextValue so that the length limit on comments holds for typed text too.
        if (ReadTextCell(Editor, Text)) SetTextValue(Object, Attribute, Text);
    } else {
        TExplorePrimitive::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
}

bool TExploreRule::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    const auto* R = dynamic_cast<const TRule*>(&Object);
    // For a rule the switch below decides alone: what it doesn't list, such as priority, type or
    // category, is read-only and never reaches the base class.
    if (!R) return TExplorePrimitive::CanEditAttribute(Object, Attribute, Multiple);
    switch (Attribute) {
        case ea::Name:
        // Names must be unique and the attribute dialog works on one rule, so neither is offered
        // for several objects at once.
        case ea::RuleAttributes: return !Multiple;
        case ea::RuleEnabled:
        case ea::RuleScope1:
        case ea::RuleComment: return true;
        // Only a pair rule has a second scope to edit.
        case ea::RuleScope2: return R->IsPair();
        default: return false;
    }
}

Integer TExploreRule::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* R = dynamic_cast<const TRule*>(&Object)) {
        if (Attribute == ea::RuleEnabled) return R->GetRuleEnabled() ? 1 : 0;
        if (Attribute == ea::RulePriority) return R->GetPriority();
        if (Attribute == ea::RuleType) return R->GetRuleKind();
        // Zero-based category number, one less than the number GetTextValue looks the name up
        // with.
        if (Attribute == ea::RuleCategory) return RuleCategory(R->GetRuleKind());
    }
    return TExplorePrimitive::GetIntValue(Object, Attribute);
}

void TExploreRule::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* R = dynamic_cast<const TRule*>(&Object);
    if (!R) return TExplorePrimitive::GetTextValue(Object, Attribute, Text);
    Text.clear();
    if (Attribute == ea::RuleScope2) {
        // Must come before RuleText, which would return an empty string for a rule that isn't a
        // pair and hide the expression it still stores.
        Text = R->GetScope2Expression();  // for every kind
        return;
    }
    if (RuleText(*R, Attribute, false, Text)) return;
    switch (Attribute) {
        case ea::RulePriority: Text = IntToText(R->GetPriority()); break;
        case ea::RuleComment: Text = R->GetComment(); break;
        case ea::RuleType:
            // A kind without an info record leaves Text empty, as cleared above.
            if (const TRuleKindInfo* Info = RuleKindInfo(R->GetRuleKind())) Text = Info->TypeName;
            break;
        case ea::RuleCategory: Text = RuleCategoryName(RuleKindCategory(R->GetRuleKind())); break;
        default: TExplorePrimitive::GetTextValue(Object, Attribute, Text); break;
    }
}

void TExploreRule::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    // Enabled is the only integer a rule accepts here; any non-zero value switches it on. Priority
    // can be read through GetIntValue but is not written by this class.
    if (auto* R = dynamic_cast<TRule*>(&Object); R && Attribute == ea::RuleEnabled)
        R->SetRuleEnabled(Value != 0);
    else
        TExplorePrimitive::SetIntValue(Object, Attribute, Value);
}

void TExploreRule::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    auto* R = dynamic_cast<TRule*>(&Object);
    if (!R) return TExplorePrimitive::SetTextValue(Object, Attribute, Text);
    switch (Attribute) {
        // A refused name is dropped silently; ApplyEditor is the path that tells the user.
        case ea::Name: RenameRule(*R, Text); break;
        case ea::RuleScope1: R->SetScope1Expression(Text); break;
        case ea::RuleScope2: R->SetScope2Expression(Text); break;
        // Keeps at most 255 characters: a comment of 300 loses its last 45, a shorter or empty one
        // passes whole, as substr from position 0 cannot throw.
        case ea::RuleComment: R->SetComment(std::string_view(Text).substr(0, 255)); break;
        default: TExplorePrimitive::SetTextValue(Object, Attribute, Text); break;
    }
}

bool TExploreRule::EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) {
    auto* R = dynamic_cast<TRule*>(&Object);
    // Only the attribute summary opens the rule's dialog; other attributes take the base path.
    if (!R || Attribute != ea::RuleAttributes) return TExplorePrimitive::EditAttributeWithDialog(Object, Attribute);
    // The dialog's "cancelled, nothing changed" answer.
    constexpr Integer NoChange = 7;
    // Any answer but 7 counts as a change.
    return R->EditPrimitiveWithDialog(nullptr) != NoChange;
}

// ---------------------------------------------------------------------------------------------
// Violations.

void TExploreViolation::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    if (dynamic_cast<const TViolation*>(&Object) && IsBlankForRules(Attribute)) {
        Text = "-";
        return;
    }
    const auto* V = dynamic_cast<const TViolation*>(&Object);
    // A cast of a null Rule gives null, so a violation without a rule skips RuleText and goes on
    // to its own values.
    const auto* R = V ? dynamic_cast<const TRule*>(V->Rule) : nullptr;
    if (V && R && RuleText(*R, Attribute, true, Text)) return;
    // The object kind is left to the base adapter because GetTextValue below would return it
    // empty.
    if (V && Attribute != ea::ObjectKind) return GetTextValue(Object, Attribute, Text);
    TExplorePrimitive::GetAttributeText(Object, Attribute, Text);
}

bool TExploreViolation::CanEditAttribute(const TPrimitive& /*Object*/, Integer /*Attribute*/, bool /*Multiple*/) {
    // Violations are results to look at, so no attribute opens an editor.
    return false;
}

void TExploreViolation::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    Text.clear();
    const auto* V = dynamic_cast<const TViolation*>(&Object);
    if (!V) return TExplorePrimitive::GetTextValue(Object, Attribute, Text);
    const auto* R = dynamic_cast<const TRule*>(V->Rule);
    // Name, scopes and summary are those of the violated rule. With Display false, a missing
    // second scope is empty here instead of "-".
    if (R && RuleText(*R, Attribute, false, Text)) return;
    // A violation may lack either object; the cell then stays empty, as it does for an attribute
    // none of these lines handles.
    if (Attribute == ea::ViolatingPrimitive1 && V->Primitive1) V->Primitive1->GetDescription(Text);
    if (Attribute == ea::ViolatingPrimitive2 && V->Primitive2) V->Primitive2->GetDescription(Text);
    if (Attribute == ea::ViolationDescription) Text = V->GetDescriptionText();
}

}  // namespace trazelle
