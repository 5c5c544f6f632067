// The flags pads and vias share in the list adapters: test points and tenting on both sides,
// and the mask expansions kept in their caches of rule values with a state byte (0 not yet
// taken from the rules, 1 taken from them, 2 set by hand, which the override shows).
#pragma once

#include "panels/ExplorePrimitive.h"

namespace trazelle {

inline constexpr Byte MaskSetByHand = 2;

inline bool IsMaskOverride(Integer A) { return A == ea::SolderMaskOverride || A == ea::PasteMaskOverride; }
inline bool IsMaskExpansion(Integer A) { return A == ea::SolderMaskExpansion || A == ea::PasteMaskExpansion; }
inline bool IsSolderMaskAttribute(Integer A) { return A == ea::SolderMaskOverride || A == ea::SolderMaskExpansion; }

// The state byte and the value of the mask an override or expansion id names.
template <class T>
Byte& MaskState(const T& P, Integer Attribute) {
    return IsSolderMaskAttribute(Attribute) ? P.RuleCache.SolderState : P.RuleCache.PasteState;
}
template <class T>
Coord& MaskValue(const T& P, Integer Attribute) {
    return IsSolderMaskAttribute(Attribute) ? P.RuleCache.SolderMaskExpansion : P.RuleCache.PasteMaskExpansion;
}

// Ticked: the value in the cache (taken from the rules first when it was not yet) becomes the
// hand-set value; not ticked: the value is taken from the rules again at its next use.
template <class T>
void SetMaskOverride(const T& P, Integer Attribute, bool On) {
    if (On) {
        if (IsSolderMaskAttribute(Attribute))
            P.GetSolderMaskExpansion();
        else
            P.GetPasteMaskExpansion();
    }
    MaskState(P, Attribute) = On ? MaskSetByHand : 0;
}

// The test-point, tenting and override flags; false for any other id.
template <class T>
bool CopperFlagOf(const T& P, Integer Attribute, bool& Value) {
    switch (Attribute) {
        case ea::TestpointTop: Value = P.GetTestPointTop(); return true;
        case ea::TestpointBottom: Value = P.GetTestPointBottom(); return true;
        case ea::TentingTop: Value = P.GetTentingTop(); return true;
        case ea::TentingBottom: Value = P.GetTentingBottom(); return true;
        case ea::SolderMaskOverride:
        case ea::PasteMaskOverride: Value = MaskState(P, Attribute) == MaskSetByHand; return true;
        default: return false;
    }
}

template <class T>
bool SetCopperFlag(T& P, Integer Attribute, bool Value) {
    switch (Attribute) {
        case ea::TestpointTop: P.SetTestPointTop(Value); return true;
        case ea::TestpointBottom: P.SetTestPointBottom(Value); return true;
        case ea::TentingTop: P.SetTentingTop(Value); return true;
        case ea::TentingBottom: P.SetTentingBottom(Value); return true;
        case ea::SolderMaskOverride:
        case ea::PasteMaskOverride: SetMaskOverride(P, Attribute, Value); return true;
        default: return false;
    }
}

}  // namespace trazelle
