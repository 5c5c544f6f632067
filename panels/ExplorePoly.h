// The list adapters of polygons (pours and split planes: layer and pour settings), coordinate
// markers (text and marker sizes, font, unit style), from-tos (their two pads) and object
// classes (name, kind, members).
#pragma once

#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"
#include "panels/ExploreFields.h"
#include "panels/ExploreGroup.h"

namespace trazelle {

// Adds no data members: what a call needs comes in through its arguments, so one instance in the
// adapter table can serve many polygons.
class TExplorePoly : public TExploreFieldAdapter<TPoly, TExploreGroup> {
public:
    TExplorePoly();

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    // Moves the polygon to a layer that suits its kind first, whatever the attribute.
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    // The base returns a net only while GetInNet() holds, whereas DisplayedNet also accepts
    // ePolyObject without that test.
    TPrimitive* GetObjectValue(const TPrimitive& Object, Integer Attribute) override;
    // CopyAttribute and SetValueFromText both write through this method, so distances arrive as
    // stored coordinates and not as displayed text.
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    // The base returns a fixed set per object kind; an override can make the set depend on the
    // polygon itself.
    void GetAttributeSet(const TPrimitive& Object, ExploreAttributeSet& Set) override;

    // Returns a view, so the text behind it has to outlive the call.
    static std::string_view HatchingStyleText(Integer Style);
};

// The set of this kind holds only attributes of value type Integer, so GetIntValue and SetIntValue
// are enough for CopyAttribute.
class TExploreCoordinate : public TExploreFieldAdapter<TCoordinate, TExploreGroup> {
public:
    TExploreCoordinate();

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
};

// Both pads (170 and 171) have value type Object, so they are copied through the object accessors
// and not as numbers or text.
class TExploreFromTo : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    TPrimitive* GetObjectValue(const TPrimitive& Object, Integer Attribute) override;
    // The base stores nothing but nets, so pads need this override. CopyAttribute passes on
    // whatever GetObjectValue returned, null included.
    void SetObjectValue(TPrimitive& Object, Integer Attribute, TPrimitive* Value) override;
};

// Only the name can be copied between classes. SetIntValue is not overridden, so a write of the
// kind (164) ends in the base, which ignores it, and the members (165) have no value type to copy.
class TExploreObjectClass : public TExplorePrimitive {
public:
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
    // 165: the object-class browser of the class's board.
    bool EditAttributeWithDialog(TPrimitive& Object, Integer Attribute) override;

    static std::string_view ClassKindText(Integer Kind);
};

}  // namespace trazelle
