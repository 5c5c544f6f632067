// The list adapter of pads: location, pad-stack mode and the shape and sizes per copper layer,
// name, rotation, hole, test-point and tenting flags, the mask expansions with their overrides,
// electrical type and plating. Every other attribute is the base adapter's.
#pragma once

#include "panels/ExplorePrimitive.h"

namespace trazelle {

class TPad;

class TExplorePad : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    double GetFloatValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
    void GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set) override;

    // The texts of the pick lists, in the order of their numbers.
    static std::string_view PadStackModeText(Integer Mode);
    static std::string_view ElectricalTypeText(Integer Type);
    // The shapes offered: "Round", "Rectangular" and "Octagonal" carrying 1, 2 and 3.
    static void FillShapePickList(Integer Current, TExplorePickEditor& Editor);
};

}  // namespace trazelle
