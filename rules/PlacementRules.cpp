/*
 * Judges a component's rotation or layer against a rule and answers a violation, or null when the
 * object is not a component or complies. The second object is never judged; the CheckViolation
 * overrides pass it through and it is merely recorded in the violation.
 */
#include "rules/PlacementRules.h"

#include "model/groups/Compobj.h"
#include "model/primitives/Coordobj.h"

#include <cmath>

namespace trazelle {

bool RotationAllowed(Integer AllowedRotations, double Rotation) {
    if (AllowedRotations & RotationAll) return true;
    constexpr struct {
        double Angle;
        Integer Bit;
    } Angles[] = {{0, Rotation0}, {90, Rotation90}, {180, Rotation180}, {270, Rotation270}};
    // The angle is compared as given, without wrapping, so it is expected in the range from 0 up
    // to 360: 90.0005 matches the 90 bit, while -90 does not match 270.
    for (const auto& A : Angles)
        if ((AllowedRotations & A.Bit) && std::fabs(Rotation - A.Angle) < 0.001) return true;
    return false;
}

std::unique_ptr<TViolation> ComponentRotationViolation(TComponentRotationsRule& Rule, TPrimitive* Object,
                                                       TPrimitive* Second) {
    if (!Object || Object->ObjectId != eComponentObject) return nullptr;
    if (RotationAllowed(Rule.AllowedRotations, static_cast<const TComp&>(*Object).Rotation)) return nullptr;
    return std::make_unique<TViolation>(&Rule, Object, Second);
}

std::unique_ptr<TViolation> PermittedLayerViolation(TPermittedLayersRule& Rule, TPrimitive* Object,
                                                    TPrimitive* Second) {
    if (!Object || Object->ObjectId != eComponentObject || Rule.PermittedLayers.Contains(Object->Layer)) return nullptr;
    return std::make_unique<TViolation>(&Rule, Object, Second);
}

std::unique_ptr<TViolation> TComponentRotationsRule::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return ComponentRotationViolation(*this, A, B);
}

std::unique_ptr<TViolation> TPermittedLayersRule::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return PermittedLayerViolation(*this, A, B);
}

}  // namespace trazelle
