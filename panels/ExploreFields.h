// Adapters whose attributes are plain fields of the object: a coordinate (shown with the
// object's unit, locations relative to a part of the origin) or an angle in degrees (shown with
// three decimals). The field adapter serves each bound id in every operation that reads or
// writes it and hands every other id, and any object of another class, to its base adapter.
#pragma once

#include "panels/ExplorePrimitive.h"

#include <span>

namespace trazelle {

template <class TObject>
struct TExploreField {
    Integer Id = 0;
    TExplorePrimitive::TOriginPart Part = TExplorePrimitive::TOriginPart::None;
    Coord TObject::*Distance = nullptr;  // a coordinate field, or
    double TObject::*Angle = nullptr;  // an angle field
};

template <class TObject>
constexpr TExploreField<TObject> DistanceField(
    Integer Id, Coord TObject::*Member, TExplorePrimitive::TOriginPart Part = TExplorePrimitive::TOriginPart::None) {
    return {Id, Part, Member, nullptr};
}

template <class TObject>
constexpr TExploreField<TObject> AngleField(Integer Id, double TObject::*Member) {
    return {Id, TExplorePrimitive::TOriginPart::None, nullptr, Member};
}

template <class TObject, class TBase = TExplorePrimitive>
class TExploreFieldAdapter : public TBase {
public:
    explicit TExploreFieldAdapter(std::span<const TExploreField<TObject>> AFields) : FFields(AFields) {}

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override {
        const TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O)) {
            Text = F->Distance ? TExplorePrimitive::CoordCell(Object, O->*(F->Distance), F->Part)
                               : TExplorePrimitive::AngleCell(O->*(F->Angle));
            return;
        }
        TBase::GetAttributeText(Object, Attribute, Text);
    }
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override {
        const TObject* O = nullptr;
        if (Find(Object, Attribute, O)) {
            std::string Text;
            GetAttributeText(Object, Attribute, Text);
            TExplorePrimitive::SetTextCell(Editor, Text);
            return;
        }
        TBase::SetupEditor(Object, Attribute, Multiple, Editor);
    }
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override {
        TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O)) {
            if (F->Distance)
                TExplorePrimitive::ReadCoordCell(Object, Editor, F->Part, O->*(F->Distance));
            else
                TExplorePrimitive::ReadAngleCell(Editor, O->*(F->Angle));
            return;
        }
        TBase::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override {
        const TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O); F && F->Distance) return O->*(F->Distance);
        return TBase::GetIntValue(Object, Attribute);
    }
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override {
        TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O); F && F->Distance) {
            O->*(F->Distance) = Value;
            return;
        }
        TBase::SetIntValue(Object, Attribute, Value);
    }
    double GetFloatValue(const TPrimitive& Object, Integer Attribute) override {
        const TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O); F && F->Angle) return O->*(F->Angle);
        return TBase::GetFloatValue(Object, Attribute);
    }
    void SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) override {
        TObject* O = nullptr;
        if (const TExploreField<TObject>* F = Find(Object, Attribute, O); F && F->Angle) {
            O->*(F->Angle) = Value;
            return;
        }
        TBase::SetFloatValue(Object, Attribute, Value);
    }

protected:
    // The field bound to the id when the object is of the adapter's class; nil otherwise.
    template <class TPrim, class TObj>
    const TExploreField<TObject>* Find(TPrim& Object, Integer Attribute, TObj*& O) const {
        for (const TExploreField<TObject>& F : FFields)
            if (F.Id == Attribute) {
                O = dynamic_cast<TObj*>(&Object);
                return O ? &F : nullptr;
            }
        return nullptr;
    }

private:
    std::span<const TExploreField<TObject>> FFields;
};

}  // namespace trazelle
