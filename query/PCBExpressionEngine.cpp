/*
 * Gives queries a vocabulary over one board and answers them for one object at a time. The
 * constructor registers constants and functions, whose handlers capture the engine and look at
 * ObjectUnderTest when a query runs. TestPrimitive therefore sets the object first and then runs
 * the function named Test, which has to be added beforehand. Net and component functions go
 * through OwningNet and OwningComponent, and class membership is read from lists rebuilt when the
 * class epoch has moved. Functions that read state outside the object carry a Reads mark for the
 * result cache, and a new one of that sort needs it too.
 */
#include "query/PCBExpressionEngine.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

// Counts class edits for the whole process. It starts at 1, so the zero epoch of a fresh
// TInNetClassMemory is not taken for current.
std::uint64_t ClassEpoch = 1;

// Lengths are kept in units of which 10000 make a mil: 250000 * 0.0001 gives 25.
constexpr double MilsPerUnit = 0.0001;

bool IsIdIn(const TPrimitive* P, std::initializer_list<TObjectId> Ids) {
    return P && std::find(Ids.begin(), Ids.end(), P->ObjectId) != Ids.end();
}

// Arcs, pads, vias, tracks, texts, fills, connections and rules: the kinds whose owning net and
// component are their effective ones.
bool IsOwnedKind(const TPrimitive* P) {
    // Holds while the enumerators from eArcObject to eConnectionObject are consecutive and cover
    // just the kinds above. A polygon or dimension is not among them, so OwningNet and
    // OwningComponent give nothing for it.
    return P && ((P->ObjectId >= eArcObject && P->ObjectId <= eConnectionObject) || P->ObjectId == eRuleObject);
}

const TPad* AsPad(const TPrimitive* P) {
    return P && P->ObjectId == ePadObject ? static_cast<const TPad*>(P) : nullptr;
}
const TTrack* AsTrack(const TPrimitive* P) {
    return P && P->ObjectId == eTrackObject ? static_cast<const TTrack*>(P) : nullptr;
}

bool PadShapeOnOuterLayer(const TPad& Pad, TShapeKind Shape) {
    // One matching side is enough: a pad that is round on top and rectangular at the bottom passes
    // both IsRoundPad and IsRectangularPad.
    return Pad.GetShapeOnLayer(eTopLayer) == Shape || Pad.GetShapeOnLayer(eBottomLayer) == Shape;
}

bool IsSquareOn(const TPad& Pad, Integer L) {
    // Square is a special case of PadShape::Rectangular, so a pad that passes here for an outer
    // layer passes IsRectangularPad too.
    return Pad.GetShapeOnLayer(L) == PadShape::Rectangular && Pad.GetXSizeOnLayer(L) == Pad.GetYSizeOnLayer(L);
}

// The size of a pad or via on a mask layer (0 for other objects).
Coord MaskSize(const TPrimitive* P, Integer L, bool ViasToo) {
    // A pad is judged by its X size alone, and a via is considered only when ViasToo is set: the
    // solder mask checks set it, the paste checks do not. Callers take a size above 0 as drawn on
    // the mask, so the 0 for other objects means no.
    if (const TPad* Pad = AsPad(P)) return Pad->GetXSizeOnLayer(L);
    if (ViasToo && P && P->ObjectId == eViaObject) return static_cast<const TVia*>(P)->GetSizeOnLayer(L);
    return 0;
}

bool IsTextOfOwnComponent(const TPrimitive* P, bool Designator) {
    if (!P || P->ObjectId != eTextObject || !IsObjectReference(P->Component)) return false;
    const TComp* C = P->Component;
    // Compares addresses, not wording, so another text of the same component that reads the same
    // is neither its designator nor its comment.
    return Designator ? C->Designator.get() == P : C->Comment.get() == P;
}

}  // namespace

std::uint64_t QueryClassEpoch() { return ClassEpoch; }
// Has to be called after an edit to a class or its members. Otherwise ObjectInNamedClass keeps
// answering from the old lists and InNetClass from its remembered result.
void BumpQueryClassEpoch() { ++ClassEpoch; }

// A net owns itself, so net functions work on a net as well as on the objects in it. An object of
// an owned kind gives its effective net; other kinds, null and a pointer refused by
// IsObjectReference give nullptr. The const_cast only fits the return type, and P is not changed.
TNet* TPCBExpressionEngine::OwningNet(const TPrimitive* P) {
    if (!P) return nullptr;
    if (P->ObjectId == eNetObject) return const_cast<TNet*>(static_cast<const TNet*>(P));
    if (!IsOwnedKind(P)) return nullptr;
    TNet* N = P->GetEffectiveNet();
    return IsObjectReference(N) ? N : nullptr;
}

// The same decision for a caller that already has the effective net. Effective must be what
// P->GetEffectiveNet() returns, or this form and the one above disagree; it is ignored when P is a
// net or not of an owned kind.
TNet* TPCBExpressionEngine::OwningNet(const TPrimitive* P, TNet* Effective) {
    if (!P) return nullptr;
    if (P->ObjectId == eNetObject) return const_cast<TNet*>(static_cast<const TNet*>(P));
    if (!IsOwnedKind(P)) return nullptr;
    return IsObjectReference(Effective) ? Effective : nullptr;
}

TComp* TPCBExpressionEngine::OwningComponent(const TPrimitive* P) {
    if (!P) return nullptr;
    if (P->ObjectId == eComponentObject) return const_cast<TComp*>(static_cast<const TComp*>(P));
    if (!IsOwnedKind(P)) return nullptr;
    TComp* C = P->GetEffectiveComponent();
    return IsObjectReference(C) ? C : nullptr;
}

// Lists the kinds that do not count as layered, so a kind added later counts as layered until it
// is named here. Null gives false, which lets callers read P->Layer after this test.
bool TPCBExpressionEngine::IsLayeredObject(const TPrimitive* P) {
    return P && !IsIdIn(P, {eConnectionObject, eNetObject, eClassObject, eRuleObject, eFromToObject, eViolationObject,
                            eEmbeddedObject, eBoardObject});
}

// The handlers registered here hold this engine's address, so they are valid only as long as it
// lives. Constants belong to the process and their first registration wins, so a second engine
// leaves them as they were.
TPCBExpressionEngine::TPCBExpressionEngine(TBoard* ABoard) : Board(ABoard) {
    RegisterConstants();
    RegisterLayerChecks();
    RegisterAttributeChecks();
    RegisterObjectTypeChecks();
    RegisterFields();
    RegisterMembershipChecks();
}

bool TPCBExpressionEngine::TestPrimitive(TPrimitive* Primitive) {
    // The object is set before the run because the handlers read it then. Run takes the text given
    // to AddFunction under this name, so one named Test must have been added; ValueToBoolean then
    // turns whatever type the query gave into the answer.
    SetObjectUnderTest(Primitive);
    TQueryValue V;
    Run("Test", V);
    return ValueToBoolean(V);
}

// ---- constants ----------------------------------------------------------------------------------

void TPCBExpressionEngine::RegisterConstants() {
    for (Integer L = eNoLayer; L <= LastLayer; ++L) {
        const std::string Name(LayerName(L));
        // The value is the name itself as text, so a query can write the bare name where it would
        // otherwise need quotes. The part of the description before the bar is the category.
        RegisterConstant(Name, std::string(Categories[5]) + "|Constant for " + Name, TQueryValue::String(Name));
    }
    for (Integer K = 0; K < RuleKindCount; ++K) {
        const std::string Short(RuleKindShortName(K));
        RegisterConstant("c" + Short, std::string(Categories[6]) + "|" + Short, TQueryValue::String(Short));
    }
    for (Integer Shape : {1, 2, 3, 4, 7}) {
        const std::string Name(ShapeKindName(Shape));
        RegisterConstant(Name, std::string(Categories[7]) + "|" + Name, TQueryValue::String(Name));
    }
}

// ---- layer checks -------------------------------------------------------------------------------

void TPCBExpressionEngine::RegisterLayerChecks() {
    struct TCheck {
        const char* Name;
        const char* Description;
        // A plain function pointer, so the tests below cannot capture anything: they get the
        // object and its layer as arguments. The object itself matters just to the mask checks.
        bool (*Test)(const TPrimitive* P, Integer L);
    };
    static const TCheck Checks[] = {
        {"OnTop", "On top side layers",
         [](const TPrimitive*, Integer L) {
             return L == eTopLayer || L == eTopOverlay || L == eTopPaste || L == eTopSolder;
         }},
        {"OnBottom", "On bottom side layers",
         [](const TPrimitive*, Integer L) {
             return L == eBottomLayer || L == eBottomOverlay || L == eBottomPaste || L == eBottomSolder;
         }},
        {"OnOutside", "On outside layers",
         [](const TPrimitive*, Integer L) { return L == eTopLayer || L == eBottomLayer; }},
        {"OnMid", "Mid Layers (1..30)",
         [](const TPrimitive*, Integer L) { return L >= eMidLayer1 && L <= eMidLayer30; }},
        {"OnSignal", "All Signal Layers or multilayer",
         [](const TPrimitive*, Integer L) { return IsSignalLayer(L) || L == eMultiLayer; }},
        {"OnPlane", "Plane Layers (1..16)", [](const TPrimitive*, Integer L) { return IsInternalPlane(L); }},
        {"OnCopper", "All Copper Layers (Signal, Planes & Multilayer)",
         [](const TPrimitive*, Integer L) { return IsSignalLayer(L) || IsInternalPlane(L) || L == eMultiLayer; }},
        {"OnMechanical", "Any Mechanical Layer", [](const TPrimitive*, Integer L) { return IsMechanicalLayer(L); }},
        {"OnInverted", "Layers that are designed in reverse image",
         [](const TPrimitive*, Integer L) {
             return L == eTopPaste || L == eBottomPaste || L == eTopSolder || L == eBottomSolder || IsInternalPlane(L);
         }},
        {"OnMultiLayer", "Multilayer", [](const TPrimitive*, Integer L) { return L == eMultiLayer; }},
        {"OnPaste", "Objects that render to the Paste masks",
         [](const TPrimitive* P, Integer L) {
             // An object reaches the mask by lying on it or by being a pad with a size there. A
             // pad on eMultiLayer with a top paste size of 0 and a bottom one of 300000 passes
             // here and in OnBottomPaste, but not in OnTopPaste.
             return L == eTopPaste || L == eBottomPaste || MaskSize(P, eTopPaste, false) > 0 ||
                    MaskSize(P, eBottomPaste, false) > 0;
         }},
        {"OnTopPaste", "Objects that render to the top paste mask",
         [](const TPrimitive* P, Integer L) { return L == eTopPaste || MaskSize(P, eTopPaste, false) > 0; }},
        {"OnBottomPaste", "Objects that render to the bottom paste mask",
         [](const TPrimitive* P, Integer L) { return L == eBottomPaste || MaskSize(P, eBottomPaste, false) > 0; }},
        {"OnSilkscreen", "Silkscreen Layers",
         [](const TPrimitive*, Integer L) { return L == eTopOverlay || L == eBottomOverlay; }},
        {"OnSolderMask", "Objects that render to the solder masks",
         [](const TPrimitive* P, Integer L) {
             return L == eTopSolder || L == eBottomSolder || MaskSize(P, eTopSolder, true) > 0 ||
                    MaskSize(P, eBottomSolder, true) > 0;
         }},
        {"OnTopSolderMask", "Objects that render to the top solder mask",
         [](const TPrimitive* P, Integer L) { return L == eTopSolder || MaskSize(P, eTopSolder, true) > 0; }},
        {"OnBottomSolderMask", "Objects that render to the bottom solder mask",
         [](const TPrimitive* P, Integer L) { return L == eBottomSolder || MaskSize(P, eBottomSolder, true) > 0; }},
        {"OnTopSilkscreen", "Top Silkscreen", [](const TPrimitive*, Integer L) { return L == eTopOverlay; }},
        {"OnBottomSilkscreen", "Bottom Silkscreen", [](const TPrimitive*, Integer L) { return L == eBottomOverlay; }},
        {"OnTopLayer", "Top Copper Layer", [](const TPrimitive*, Integer L) { return L == eTopLayer; }},
        {"OnBottomLayer", "Bottom Copper Layer", [](const TPrimitive*, Integer L) { return L == eBottomLayer; }},
    };
    for (const TCheck& C : Checks) {
        RegisterFunction(C.Name, Categories[4], C.Description, [this, Test = C.Test](TQueryValue& R) {
            const TPrimitive* P = ObjectUnderTest;
            // IsLayeredObject comes first because it also rejects null; only then is P->Layer
            // read.
            R.SetBoolean(IsLayeredObject(P) && Test(P, P->Layer));
        });
    }
    // Mask sizes follow the expansion rules.
    for (const char* Name :
         {"OnPaste", "OnTopPaste", "OnBottomPaste", "OnSolderMask", "OnTopSolderMask", "OnBottomSolderMask"})
        SetFunctionReads(Name, qrRules);
}

// ---- attribute checks -----------------------------------------------------------------------------

void TPCBExpressionEngine::RegisterAttributeChecks() {
    const char* Cat = Categories[2];
    // Registers a yes-or-no test that needs nothing but the object. Without an object under test
    // the answer is false before Test is called, which is why Test can take a reference.
    auto Flag = [&](const char* Name, const char* Description, bool (*Test)(const TPrimitive&)) {
        RegisterFunction(Name, Cat, Description,
                         [this, Test](TQueryValue& R) { R.SetBoolean(ObjectUnderTest && Test(*ObjectUnderTest)); });
    };
    RegisterFunction("Id", Cat, "Get the object's Identifier", [this](TQueryValue& R) {
        if (!ObjectUnderTest) {
            // Without an object the answer is the Boolean False, not an empty text.
            R.SetBoolean(false);
            return;
        }
        std::string T;
        ObjectUnderTest->GetIdentifier(T);
        R.SetString(T);
    });
    Flag("IsSelected", "Is the object selected", [](const TPrimitive& P) { return P.GetSelected(); });
    Flag("IsNetSelected", "Is the object's owner net selected",
         [](const TPrimitive& P) { return IsObjectReference(P.Net) && P.Net && P.Net->GetSelected(); });
    Flag("IsComponentSelected", "Is the object's owner component selected", [](const TPrimitive& P) {
        return IsObjectReference(P.Component) && P.Component && P.Component->GetSelected();
    });
    // The flag lies in the net or component, not in the object itself, so a cached answer holds
    // only while the selection of other objects stands. IsSelected reads the object's own flag and
    // has no mark.
    SetFunctionReads("IsNetSelected", qrSelection);
    SetFunctionReads("IsComponentSelected", qrSelection);
    Flag("IsVertical", "Is the object a vertical track",
         [](const TPrimitive& P) { return AsTrack(&P) && AsTrack(&P)->X1 == AsTrack(&P)->X2; });
    Flag("IsRoundPad", "Is the object a Round Pad (Outside Layers only)",
         [](const TPrimitive& P) { return AsPad(&P) && PadShapeOnOuterLayer(*AsPad(&P), PadShape::Round); });
    Flag("IsSquarePad", "Is the object a Square Pad (Outside Layers only)", [](const TPrimitive& P) {
        return AsPad(&P) && (IsSquareOn(*AsPad(&P), eTopLayer) || IsSquareOn(*AsPad(&P), eBottomLayer));
    });
    Flag("IsRectangularPad", "Is the object a Rectangular Pad (Outside Layers only)",
         [](const TPrimitive& P) { return AsPad(&P) && PadShapeOnOuterLayer(*AsPad(&P), PadShape::Rectangular); });
    Flag("IsHorizontal", "Is the object a Horizontal track",
         [](const TPrimitive& P) { return AsTrack(&P) && AsTrack(&P)->Y1 == AsTrack(&P)->Y2; });
    Flag("IsObliqueNegative", "45 Deg Positive", [](const TPrimitive& P) {
        const TTrack* T = AsTrack(&P);
        return T && std::int64_t(T->Y2) - T->Y1 == -(std::int64_t(T->X2) - T->X1);
    });
    Flag("IsObliquePositive", "45 Deg Negative", [](const TPrimitive& P) {
        const TTrack* T = AsTrack(&P);
        return T && std::int64_t(T->Y2) - T->Y1 == std::int64_t(T->X2) - T->X1;
    });
    Flag("IsOblique", "45 Deg", [](const TPrimitive& P) {
        const TTrack* T = AsTrack(&P);
        // Exact, without tolerance: a track from (0, 0) to (50000, -50000) passes, while one
        // ending at (50000, -50001) does not. The differences are made in 64 bits so that
        // far-apart ends do not overflow.
        return T && std::llabs(std::int64_t(T->Y2) - T->Y1) == std::llabs(std::int64_t(T->X2) - T->X1);
    });
    RegisterFunction("TraceLength", Cat, "Track or Arc Length", [this](TQueryValue& R) {
        R.SetInteger(0);
        const TPrimitive* P = ObjectUnderTest;
        if (!P || (P->ObjectId != eTrackObject && P->ObjectId != eArcObject)) return;
        double Length = 0;
        // Only signal layers add length; a track or arc on another layer keeps 0 and still answers
        // with a real.
        if (IsSignalLayer(P->Layer)) {
            if (const TTrack* T = AsTrack(P))
                Length = T->GetLength();
            else {
                const auto* A = static_cast<const TArc*>(P);
                Length = ArcLength(A->Radius, A->StartAngle, A->EndAngle);
            }
        }
        R.SetReal(Length * MilsPerUnit);
    });
    // The -1 marks an object without a net, apart from a net whose length is 0. A query such as
    // NetLength < 100 therefore holds for objects without a net too.
    auto NetLength = [this](TQueryValue& R) {
        const TNet* N = OwningNet(ObjectUnderTest);
        if (!N)
            R.SetInteger(-1);
        else
            R.SetReal(static_cast<double>(N->GetSignalLength()) * MilsPerUnit);
    };
    RegisterFunction("NetLength", Cat, "Routed Length of the object's owner net", NetLength);
    RegisterFunction("ManHat", Cat, "Manhattan Length of a track", [this](TQueryValue& R) {
        const TTrack* T = AsTrack(ObjectUnderTest);
        // The length is the sum of both axis distances: from (0, 0) to (30000, -40000) it is 70000
        // units, so 7. Working in double keeps the differences from overflowing; objects other
        // than tracks answer -1.
        if (!T)
            R.SetInteger(-1);
        else
            R.SetReal((std::fabs(double(T->X2) - T->X1) + std::fabs(double(T->Y2) - T->Y1)) / 10000.0);
    });
    RegisterFunction("NetLength", Cat, "Routed length of a Net", NetLength);
    RegisterFunction("NetViaCount", Cat, "Via count of a net (or owner net)", [this](TQueryValue& R) {
        const TNet* N = OwningNet(ObjectUnderTest);
        R.SetInteger(N ? N->GetViaCount() : -1);
    });
    RegisterFunction("NetPinCount", Cat, "Pin count of a net (or owner net)", [this](TQueryValue& R) {
        const TNet* N = OwningNet(ObjectUnderTest);
        R.SetInteger(N ? N->GetPadCount() : -1);
    });
    RegisterFunction("CompPinCount", Cat, "Pin Count of a component (or owner component)", [this](TQueryValue& R) {
        const TComp* C = OwningComponent(ObjectUnderTest);
        // Counts the component's pads; as with the net counts, -1 stands for no owner.
        R.SetInteger(C ? C->GetPrimitiveCount(ObjectBit(ePadObject)) : -1);
    });
    RegisterFunction("IsElectrical", Cat, "Does the object belong to a net",
                     [this](TQueryValue& R) { R.SetBoolean(OwningNet(ObjectUnderTest) != nullptr); });
    Flag("IsUserRouted", "Was the object manually routed", [](const TPrimitive& P) { return P.GetUserRouted(); });
    auto IsWire = [](const TPrimitive& P) {
        return (P.ObjectId == eArcObject || P.ObjectId == eTrackObject) &&
               (IsSignalLayer(P.Layer) || P.Layer == eMultiLayer);
    };
    Flag("IsWire", "Is the object a copper Arc or track", IsWire);
    // This and IsSMTPin split the pads by layer alone: on eMultiLayer they are through-hole,
    // otherwise SMT. The hole size is not looked at.
    Flag("IsThruPin", "Is the object a Thru-Hole Pin",
         [](const TPrimitive& P) { return P.ObjectId == ePadObject && P.Layer == eMultiLayer; });
    Flag("IsSMTPin", "Is the object an SMT Pin",
         [](const TPrimitive& P) { return P.ObjectId == ePadObject && P.Layer != eMultiLayer; });
    // One function pointer shared by the two names below, so InPolygon and InPoly give the same
    // answer. It repeats the IsWire condition and adds the polygon.
    static bool (*const InPolygon)(const TPrimitive&) = [](const TPrimitive& P) {
        return (P.ObjectId == eArcObject || P.ObjectId == eTrackObject) &&
               (IsSignalLayer(P.Layer) || P.Layer == eMultiLayer) && P.Polygon != nullptr;
    };
    Flag("InPolygon", "Is the object a track or arc in a Polygon", InPolygon);
    Flag("InPoly", "Is the object a track or arc in a Polygon", InPolygon);
    Flag("IsComponentPrimitive", "Is the object part of a component",
         [](const TPrimitive& P) { return P.Component != nullptr && P.ObjectId != eComponentObject; });
    Flag("IsKeepOut", "Is the object a keepout or on the keepout layer",
         [](const TPrimitive& P) { return P.Layer == eKeepOutLayer || P.GetKeepout(); });
    Flag("HasViolations", "Has the object created any violations",
         [](const TPrimitive& P) { return P.Violations && P.Violations->Count() > 0; });
    SetFunctionReads("HasViolations", qrViolations);
    Flag("IsStandardComponent", "Is this a Standard Component", [](const TPrimitive& P) {
        return P.ObjectId == eComponentObject && static_cast<const TComp&>(P).ComponentKind == 0;
    });
    Flag("IsMechanicalComponent", "Is this a Mechanical Component", [](const TPrimitive& P) {
        return P.ObjectId == eComponentObject && static_cast<const TComp&>(P).ComponentKind == 1;
    });
    Flag("IsGraphicalComponent", "Is this a Graphical Component", [](const TPrimitive& P) {
        return P.ObjectId == eComponentObject && static_cast<const TComp&>(P).ComponentKind == 2;
    });
}

// ---- object type checks ---------------------------------------------------------------------------

void TPCBExpressionEngine::RegisterObjectTypeChecks() {
    // Kind >= 0: the object kind; below 0 one of the special tests.
    enum : int { tRule = -1, tDimension = -2, tComment = -3, tDesignator = -4, tComponentId = -100 };
    // The component primitive checks pack the object id into Kind as tComponentId minus the id. Id
    // 4 becomes -104, and the handler gets it back as -100 - (-104) = 4. With ids of 0 or more
    // these codes stay clear of -1 to -4.
    struct TType {
        const char* Name;
        int Kind;
        const char* Thing;
    };
    // Rows with a plain number are compared with GetObjectKind(), which is finer than ObjectId:
    // rules and dimensions have one ObjectId each but a number per kind, so IsRule and IsDimension
    // need their own tests. Rows may share a number, as IsRoom and IsRule_ConfinementConstraint do
    // with 45, and then give the same answer.
    static const TType Types[] = {
        {"IsArc", 1, "an Arc"},
        {"IsPad", 2, "a Pad"},
        {"IsVia", 3, "a Via"},
        {"IsTrack", 4, "a Track"},
        {"IsText", 5, "a Text"},
        {"IsFill", 6, "a Fill"},
        {"IsComponentArc", tComponentId - eArcObject, "a component Arc"},
        {"IsComponentPad", tComponentId - ePadObject, "a component Pad"},
        {"IsComponentVia", tComponentId - eViaObject, "a component Via"},
        {"IsComponentTrack", tComponentId - eTrackObject, "a component Track"},
        {"IsComponentText", tComponentId - eTextObject, "a component Text"},
        {"IsComponentFill", tComponentId - eFillObject, "a component Fill"},
        {"IsConnection", 7, "a Connection"},
        {"IsNet", 8, "a Net"},
        {"IsComponent", 9, "a Component"},
        {"IsComment", tComment, "a Component Comment"},
        {"IsDesignator", tDesignator, "a Component Designator"},
        {"IsPoly", 10, "a Polygon"},
        {"IsPolygon", 10, "a Polygon"},
        {"IsDimension", tDimension, "a Dimension"},
        {"IsLinearDimension", 11, "a Linear Dimension"},
        {"IsAngularDimension", 12, "an Angular Dimension"},
        {"IsRadialDimension", 13, "a Radial Dimension"},
        {"IsLeaderDimension", 14, "a Leader Dimension"},
        {"IsDatumDimension", 15, "a Datum Dimension"},
        {"IsBaselineDimension", 16, "a Baseline Dimension"},
        {"IsCenterDimension", 17, "a Center Dimension"},
        {"IsOriginalDimension", 18, "a Original Dimension"},
        {"IsLinearDiameterDimension", 19, "a Linear Diameter Dimension"},
        {"IsRadialDiameterDimension", 20, "a Radial Diameter Dimension"},
        {"IsCoordinate", 21, "a Coordinate"},
        {"IsClass", 22, "a Class"},
        {"IsRule", tRule, "a Rule"},
        {"IsRoom", 45, "a Room"},
        {"IsRule_Clearance", 23, "a Clearance Rule"},
        {"IsRule_ParallelSegment", 24, "a ParallelSegment Rule"},
        {"IsRule_MaxMinWidth", 25, "a Width Rule"},
        {"IsRule_MaxMinLength", 26, "a Length Rule"},
        {"IsRule_MatchedLengths", 27, "a MatchedLengths Rule"},
        {"IsRule_DaisyChainStubLength", 28, "a Stub-Length Rule"},
        {"IsRule_PowerPlaneConnectStyle", 29, "a Power-Plane Connect Rule"},
        {"IsRule_RoutingTopology", 30, "a Routing Topology Rule"},
        {"IsRule_RoutingPriority", 31, "a Routing Priority Rule"},
        {"IsRule_RoutingLayers", 32, "a Routing Layers Rule"},
        {"IsRule_RoutingCornerStyle", 33, "a Routing Corner Style Rule"},
        {"IsRule_RoutingViaStyle", 34, "a Routing Via Style Rule"},
        {"IsRule_PowerPlaneClearance", 35, "a Power-Plane Clearance Rule"},
        {"IsRule_SolderMaskExpansion", 36, "a Solder Mask Expansion Rule"},
        {"IsRule_PasteMaskExpansion", 37, "a Paste Mask Expansion Rule"},
        {"IsRule_ShortCircuit", 38, "a Short Circuit Rule"},
        {"IsRule_BrokenNets", 39, "a Broken Nets Rule"},
        {"IsRule_ViasUnderSMD", 40, "a Vias-Under-SMD Rule"},
        {"IsRule_MaximumViaCount", 41, "a Maximum Via Count Rule"},
        {"IsRule_MinimumAnnularRing", 42, "a Minimum Annular Ring Rule"},
        {"IsRule_PolygonConnectStyle", 43, "a Polygon Connect Style Rule"},
        {"IsRule_AcuteAngle", 44, "an Acute Angle Rule"},
        {"IsRule_ConfinementConstraint", 45, "a Confinement Constraint Rule"},
        {"IsRule_SMDToCorner", 46, "a SMD-To-Corner Rule"},
        {"IsRule_ComponentClearance", 47, "a Component Clearance Rule"},
        {"IsRule_ComponentRotations", 48, "a Component Rotations Rule"},
        {"IsRule_PermittedLayers", 49, "a Permitted Layers Rule"},
        {"IsRule_NetsToIgnore", 50, "a Nets-To-Ignore Rule"},
        {"IsRule_SignalStimulus", 51, "a Signal Stimulus Rule"},
        {"IsRule_Overshoot_FallingEdge", 52, "an Overshoot (Falling Edge) Rule"},
        {"IsRule_Overshoot_RisingEdge", 53, "an Overshoot (Rising Edge) Rule"},
        {"IsRule_Undershoot_FallingEdge", 54, "an Undershoot (Falling Edge) Rule"},
        {"IsRule_Undershoot_RisingEdge", 55, "an Undershoot (Rising Edge) Rule"},
        {"IsRule_MaxMinImpedance", 56, "a Max-Min Impedance Rule"},
        {"IsRule_SignalTopValue", 57, "a Signal Top Value Rule"},
        {"IsRule_SignalBaseValue", 58, "a Signal Base Value Rule"},
        {"IsRule_FlightTime_RisingEdge", 59, "a Flight-Time (Rising Edge) Rule"},
        {"IsRule_FlightTime_FallingEdge", 60, "a Flight-Time (Falling Edge) Rule"},
        {"IsRule_LayerStack", 61, "a Layer Stack Rule"},
        {"IsRule_MaxSlope_RisingEdge", 62, "a Max Slope (Rising Edge) Rule"},
        {"IsRule_MaxSlope_FallingEdge", 63, "a Max Slope (Falling Edge) Rule"},
        {"IsRule_SupplyNets", 64, "a Supply Nets Rule"},
        {"IsRule_MaxMinHoleSize", 65, "a Max-Min HoleSize Rule"},
        {"IsRule_TestPointStyle", 66, "a Test Point Style Rule"},
        {"IsRule_TestPointUsage", 67, "a Test Point Usage Rule"},
        {"IsRule_UnconnectedPin", 68, "an Unconnected Pin Rule"},
        {"IsRule_SMDToPlane", 69, "a SMD-To-Plane Rule"},
        {"IsRule_SMDNeckDown", 70, "a SMD Neck Down Rule"},
        {"IsRule_LayerPair", 71, "a Layer Pair Rule"},
        {"IsRule_FanoutControl", 72, "a Fanout Control Rule"},
        {"IsFromTo", 73, "a From-To"},
        {"IsViolation", 74, "a Violation"},
        {"IsBoard", 75, "a Board"},
        {"IsBoardOutline", 76, "a Board Outline"},
    };
    for (const TType& T : Types) {
        const int Kind = T.Kind;
        RegisterFunction(T.Name, Categories[1], std::string("Is the object ") + T.Thing, [this, Kind](TQueryValue& R) {
            const TPrimitive* P = ObjectUnderTest;
            bool Yes = false;
            if (P) {
                // The order of the branches matters: the last one takes any negative code not
                // named before it, so a new special test needs its branch above that.
                if (Kind >= 0)
                    Yes = P->GetObjectKind() == Kind;
                else if (Kind == tRule)
                    Yes = P->ObjectId == eRuleObject;
                else if (Kind == tDimension)
                    Yes = P->ObjectId == eDimensionObject;
                else if (Kind == tComment)
                    Yes = IsTextOfOwnComponent(P, false);
                else if (Kind == tDesignator)
                    Yes = IsTextOfOwnComponent(P, true);
                else
                    Yes = P->ObjectId == tComponentId - Kind && P->Component != nullptr && P->GetInComponent();
            }
            R.SetBoolean(Yes);
        });
    }
}

// ---- names of board objects -------------------------------------------------------------------------

bool TPCBExpressionEngine::ResolveUnknownIdentifier(std::string_view Name, TQueryValue& Value) {
    // Lets a query name a board object without quotes: if some object's identifier is GND, a bare
    // GND stands for the text 'GND'. The engine asks here after its functions and constants, so an
    // object that shares a name with one of those is not reached.
    if (!Board) return false;
    TBoardIterator It(Board);
    It.SetObjectFilter(MakeObjectSet({ePadObject, eTextObject, eNetObject, eComponentObject, eDimensionObject,
                                      eCoordinateObject, eClassObject, eRuleObject, eFromToObject, eViolationObject}));
    It.SetLayerFilter(LayerSet::Range(1, LastObjectLayer));
    std::string Id;
    for (TPrimitive* P = It.First(); P; P = It.Next()) {
        P->GetIdentifier(Id);
        if (platform::SameText(Id, Name)) {
            // The query's own spelling is returned, not the object's: gnd stays gnd.
            Value.SetString(Name);
            return true;
        }
    }
    return false;
}

// ---- class membership ---------------------------------------------------------------------------------

void TPCBExpressionEngine::RebuildClassLists() {
    // Turns the classes inside out, from a class with its members to a member with its upper-case
    // class names, so that a membership test needs one map lookup and no walk over the classes.
    ClassesOfMember.clear();
    // Recorded before the board check, so that without a board the empty lists also count as
    // current.
    ClassListsEpoch = QueryClassEpoch();
    if (!Board) return;
    for (TPrimitive* P = Board->Classes; P; P = P->Next) {
        if (P->ObjectId != eClassObject) continue;
        const auto* C = static_cast<const TObjectClass*>(P);
        // Other kinds are left out because the checks use these lists for nets and components;
        // pad, layer and channel classes are tested in MembershipTests.cpp.
        if (C->Kind != ckNetClass && C->Kind != ckComponentClass) continue;
        const std::string Upper = platform::UpperCase(C->GetNameView());
        for (const std::string& M : C->GetMembers()) ClassesOfMember[M].push_back(Upper);
    }
    for (auto& [Member, Names] : ClassesOfMember) {
        // The sort comes first because std::unique drops only neighbouring equals and the later
        // binary search needs order. A member of classes Power and POWER gets POWER twice, and one
        // is left.
        std::sort(Names.begin(), Names.end());
        Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
    }
}

bool TPCBExpressionEngine::ObjectInNamedClass(const TPrimitive* Object, std::string_view ClassName) {
    if (!Object || !Board) return false;
    // Rebuilt on the first use after an edit, so a run of edits costs one rebuild.
    if (ClassListsEpoch != QueryClassEpoch()) RebuildClassLists();
    std::string Id;
    Object->GetIdentifier(Id);
    auto It = ClassesOfMember.find(Id);
    if (It == ClassesOfMember.end()) return false;
    // Both sides are upper case, so the case of the class name does not matter; wildcards are not
    // expanded, unlike in NameMatches.
    return std::binary_search(It->second.begin(), It->second.end(), platform::UpperCase(ClassName));
}

}  // namespace trazelle
