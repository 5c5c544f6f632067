// The list adapters of groups and of the group kinds with their own attributes: components
// (side, location, designator and comment with their visibility, type, footprint, channel
// offset, rotation) and nets (name, colour, hidden connections, nodes through the net dialog).
// The group adapter serves the reference point and the lock-primitives flag of every kind that
// owns children.
#pragma once

#include "panels/ExplorePrimitive.h"

namespace trazelle {

class TExploreGroup : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
};

class TExploreComp : public TExploreGroup {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    // Every edit keeps the designator and comment where their auto-positions had them and
    // brings the children's places in the board's lists and index up to date afterwards.
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    double GetFloatValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
    bool HasObjectValue(const TPrimitive& Object, Integer Attribute) override;
    void SelectObjectValue(const TPrimitive& Object, Integer Attribute) override;

    // "Standard", "Mechanical", "Graphical"; empty for other values.
    static std::string_view ComponentTypeText(Integer Type);
};

class TExploreNet : public TExploreGroup {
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
    // 12: the colour dialog; 13: the net dialog (with a board). True when the net changed.
    bool EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) override;

    // The colour's name without "cl" ("Red"), or "$" and eight hexadecimal digits.
    static std::string ColorText(Cardinal Color);
};

}  // namespace trazelle
