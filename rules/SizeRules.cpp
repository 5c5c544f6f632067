/*
 * Judges one object by one size and reports the measured value in the violation's detail text.
 * Each CheckViolation forwards to a free function that picks the measure by object type, returns
 * null for objects the rule does not cover, and compares it with inclusive limits. The second
 * object is only passed on into the violation and has no part in the verdict.
 */
#include "rules/SizeRules.h"

#include "model/base/UnitText.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

std::unique_ptr<TViolation> WithDetail(TRule& Rule, TPrimitive* Object, TPrimitive* Second, const std::string& Detail) {
    auto V = std::make_unique<TViolation>(&Rule, Object, Second);
    V->SetDetailText(Detail);
    return V;
}

// Uses the rule's own unit setting, so a detail reads in the same units as the rule.
std::string LengthText(const TRule& Rule, Coord Value) {
    std::string S;
    UnitCoordToString(Rule.IsImperial(), Value, S);
    return S;
}

}  // namespace

std::unique_ptr<TViolation> WidthViolation(TMaxMinWidthConstraint& Rule, TPrimitive* Object, TPrimitive* Second) {
    if (!Object || !IsSignalLayer(Object->Layer)) return nullptr;
    // Left unset here because each case either assigns it or returns.
    Coord Value;
    switch (Object->ObjectId) {
        case eArcObject: Value = static_cast<const TArc&>(*Object).Width; break;
        case eTrackObject: Value = static_cast<const TTrack&>(*Object).Width; break;
        case eViaObject: Value = static_cast<const TVia&>(*Object).Diameter; break;
        default: return nullptr;
    }
    if (Value >= Rule.MinLimit && Value <= Rule.MaxLimit) return nullptr;
    return WithDetail(Rule, Object, Second, "Actual Width = " + LengthText(Rule, Value));
}

std::unique_ptr<TViolation> HoleSizeViolation(TMaxMinHoleSizeConstraint& Rule, TPrimitive* Object, TPrimitive* Second) {
    if (!Object || Object->Layer != eMultiLayer) return nullptr;
    Coord Hole, Size;
    if (Object->ObjectId == ePadObject) {
        const auto& Pad = static_cast<const TPad&>(*Object);
        Hole = Pad.HoleSize;
        // The smaller side sets the share: a hole of 30 in a pad of 60 by 50 is measured against
        // 50, which makes 60 percent.
        Size = std::min(Pad.GetXSizeOnLayer(eMultiLayer), Pad.GetYSizeOnLayer(eMultiLayer));
    } else if (Object->ObjectId == eViaObject) {
        const auto& Via = static_cast<const TVia&>(*Object);
        Hole = Via.HoleSize;
        Size = Via.Diameter;
    } else {
        return nullptr;
    }
    // The flag selects which pair of limits counts; the lengths are ignored in percent mode and
    // the percentages in absolute mode.
    if (Rule.AbsoluteValues) {
        if (Hole >= Rule.MinLimit && Hole <= Rule.MaxLimit) return nullptr;
        return WithDetail(Rule, Object, Second, "Actual Hole Size = " + LengthText(Rule, Hole));
    }
    // The measure is kept in single precision, as the limits were compared before.
    const float Percent = static_cast<float>(TMaxMinHoleSizeConstraint::HolePercentOfSize(Hole, Size));
    // The same rounded value is judged here and printed below, so the text cannot disagree with
    // the verdict. An infinite share is above any finite MaxPercent.
    if (Percent >= Rule.MinPercent && Percent <= Rule.MaxPercent) return nullptr;
    std::string Text;
    if (std::isfinite(Percent))
        RealToPercentString(Text, Percent);
    else
        Text = LengthText(Rule, Hole);  // no size to take a share of
    return WithDetail(Rule, Object, Second, "Actual Hole Size = " + Text);
}

std::unique_ptr<TViolation> TMaxMinWidthConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return WidthViolation(*this, A, B);
}

std::unique_ptr<TViolation> TMaxMinHoleSizeConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return HoleSizeViolation(*this, A, B);
}

}  // namespace trazelle
