// The list adapters of design rules (one instance per rule kind) and of violations: a rule's
// name, state, priority, scopes, attribute summary, comment, type and category, editable where
// it makes sense; a violation's rule, objects and description, read-only.
#pragma once

#include "panels/ExplorePrimitive.h"

namespace trazelle {

class TExploreRule : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
    // 161: the rule's own dialog inside a modify bracket; true unless it reports no change.
    bool EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) override;

    // The category 0 ("Electrical") to 9 ("Signal Integrity") of a rule kind 0 to 49.
    static Integer RuleCategory(Integer RuleKind);
};

class TExploreViolation : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
};

}  // namespace trazelle
