// The list adapters of dimensions: what every dimension kind shares (the value's format, unit
// and precision, prefix and suffix, the text's line width, height, gap, font and position, the
// arrows and the extension lines) and what each kind adds (rotation, angular step, the leader's
// string, shape and dot, the centre mark's size, the earlier form's points and text). Every
// write marks the dimension for a new layout, so that its validation at the end of the change
// recomputes its lines, arrows and text.
#pragma once

#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "panels/ExploreFields.h"
#include "panels/ExploreGroup.h"

namespace trazelle {

class TExploreDimension : public TExploreFieldAdapter<TDimension, TExploreGroup> {
public:
    TExploreDimension();

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;

    static std::string_view UnitText(Integer Unit);
    static std::string_view TextPositionText(Integer Position);
    // Marks the object, when it is a dimension, for a new layout at its next validation.
    static void MarkForUpdate(TPrimitive& Object);
};

// A dimension kind's own field attributes on top of the shared ones; its writes mark the
// dimension for a new layout too.
template <class TKind>
class TExploreDimensionKind : public TExploreFieldAdapter<TKind, TExploreDimension> {
    using TBase = TExploreFieldAdapter<TKind, TExploreDimension>;

public:
    using TBase::TBase;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override {
        TBase::ApplyEditor(Object, Attribute, Multiple, Editor);
        TExploreDimension::MarkForUpdate(Object);
    }
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override {
        TBase::SetIntValue(Object, Attribute, Value);
        TExploreDimension::MarkForUpdate(Object);
    }
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override {
        TBase::SetFloatValue(Object, Attribute, Value);
        TExploreDimension::MarkForUpdate(Object);
    }
};

// 122 rotation.
class TExploreLinearDimension : public TExploreDimensionKind<TLinearDimension> {
public:
    TExploreLinearDimension();
};
class TExploreBaselineDimension : public TExploreDimensionKind<TBaselineDimension> {
public:
    TExploreBaselineDimension();
};
class TExploreDatumDimension : public TExploreDimensionKind<TDatumDimension> {
public:
    TExploreDatumDimension();
};
// 122 rotation, 147 size.
class TExploreCenterDimension : public TExploreDimensionKind<TCenterDimension> {
public:
    TExploreCenterDimension();
};
// 194 angular step.
class TExploreRadialDimension : public TExploreDimensionKind<TRadialDimension> {
public:
    TExploreRadialDimension();
};

// The value's format, unit and precision in the angular forms.
class TExploreAngularDimension : public TExploreDimensionKind<TAngularDimension> {
public:
    TExploreAngularDimension();
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
};

// 124 string, 147 size, 187 arrow gap, 188 dot, 189 dot size, 193 shape.
class TExploreLeaderDimension : public TExploreDimensionKind<TLeaderDimension> {
public:
    TExploreLeaderDimension();
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
    void SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) override;
};

// 5 to 8 points, 125 and 126 text size, 127 font, 147 size, 148 line width, 149 unit style.
class TExploreOriginalDimension : public TExploreDimensionKind<TOriginalDimension> {
public:
    TExploreOriginalDimension();
    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
};

}  // namespace trazelle
