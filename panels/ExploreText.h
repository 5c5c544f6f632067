// The list adapter of texts: location, rotation, string, height, stroke width, font and mirror,
// and for a component's designator and comment whether it is hidden and how the component
// places it. Every write to a designator or comment runs inside a change of its component, so
// that the component's auto-positions place the texts afterwards (a text moved by more than
// 1 mil becomes manually placed).
#pragma once

#include "model/primitives/Rectobj.h"
#include "panels/ExploreFields.h"

namespace trazelle {

class TExploreText : public TExploreFieldAdapter<TText> {
public:
    TExploreText();

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
    void SelectObjectValue(const TPrimitive& Object, Integer Attribute) override;

    // "Free", "Designator", "Comment" by string type 0 to 2.
    static std::string_view StringTypeText(Integer Type);
    // The 21 special strings offered for a free text, in the order of the table.
    static const std::vector<std::string>& SpecialStrings();
};

}  // namespace trazelle
