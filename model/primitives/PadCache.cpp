/*
 * Keeps the design-rule values of pads and vias in a lazily filled record and derives from it the
 * plane connections, mask expansions and per-layer pad sizes. A getter fetches its value while the
 * state byte is unset and returns the stored one afterwards; the reset functions put states back
 * so that the next use fetches again. Plane connections combine one cached style with a bit mask
 * found by searching the split planes under the object. The pad's size and shape queries first
 * bring the stack arrays up to date through UpdateStack, which also works out the largest sizes
 * and may fetch rule values on the way.
 */
#include "model/primitives/PadCache.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PrimShape.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "services/rules/RuleChoice.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trazelle {

std::string_view PlaneConnectStyleName(Integer Style) {
    switch (Style) {
        case NoConnect: return "NoConnect";
        case Relief: return "Relief";
        case Direct: return "Direct";
        default: return {};
    }
}

// The two numberings differ, so a cast would not do: rule value 0 becomes Relief, which is 1, and
// rule value 1 becomes Direct, which is 2.
TPlaneConnectStyle PlaneConnectStyleFromRule(Byte RuleStyle) {
    switch (RuleStyle) {
        case 0: return Relief;
        case 1: return Direct;
        default: return NoConnect;
    }
}

// ---------------------------------------------------------------------------------------------
// The reset rules.

namespace {

// Calls Proc(State, ResetValue, IsMaskExpansion) for each value of the record.
template <class F>
void ForEachRuleValue(TPadRuleCache& C, F&& Proc) {
    using D = TPadRuleCache;
    // The reset is passed as a callable and not run here, so each caller decides from the state
    // byte whether the value is touched. A value added to the record needs its own entry in this
    // list, or none of the four resets will reach it.
    Proc(
        C.StyleState, [&C] { C.PlaneConnectStyleCache = NoConnect; }, false);
    Proc(
        C.WidthState, [&C] { C.ReliefConductorWidth = D::DefaultReliefConductorWidth; }, false);
    Proc(
        C.EntriesState, [&C] { C.ReliefEntries = D::DefaultReliefEntries; }, false);
    Proc(
        C.AirGapState, [&C] { C.ReliefAirGap = D::DefaultReliefAirGap; }, false);
    Proc(
        C.ReliefExpansionState, [&C] { C.ReliefExpansion = D::DefaultReliefExpansion; }, false);
    // The flag is true for the paste and solder expansions alone; DropSpecifiedRuleValues reads it
    // to leave them as they are.
    Proc(
        C.PasteState, [&C] { C.PasteMaskExpansion = D::DefaultPasteMaskExpansion; }, true);
    Proc(
        C.SolderState, [&C] { C.SolderMaskExpansion = D::DefaultSolderMaskExpansion; }, true);
    Proc(
        C.ClearanceState, [&C] { C.PowerPlaneClearance = D::DefaultPowerPlaneClearance; }, false);
    // Only the bits are cleared. The links to the planes live in the pad or via, outside the
    // record, and are cleared by the next FindSplitPlanesAt.
    Proc(
        C.PlanesState, [&C] { C.ConnectedPlanes = 0; }, false);
}

}  // namespace

void ResetRuleCache(TPadRuleCache& Cache) {
    // The states must be cleared first: ResetRuleCacheValues skips a specified value, so without
    // this step such values would survive the full reset.
    ForEachRuleValue(Cache, [](Byte& State, auto&&, bool) { State = RuleValueUnset; });
    ResetRuleCacheValues(Cache);
}

void ResetRuleCacheValues(TPadRuleCache& Cache) {
    ForEachRuleValue(Cache, [](Byte& State, auto&& Reset, bool) {
        // A specified value belongs to the object and not to the rules, so it keeps both its
        // number and its state.
        if (State == RuleValueSpecified) return;
        Reset();
        State = RuleValueUnset;
    });
}

void MarkRuleCacheStale(TPadRuleCache& Cache) {
    ForEachRuleValue(Cache, [](Byte& State, auto&&, bool) {
        // The old number stays in its field until the next getter call replaces it. Code that
        // reads the field directly therefore still sees the last fetched value, where
        // ResetRuleCacheValues would leave the default.
        if (State != RuleValueSpecified) State = RuleValueUnset;
    });
}

void DropSpecifiedRuleValues(TPadRuleCache& Cache) {
    ForEachRuleValue(Cache, [](Byte& State, auto&& Reset, bool MaskExpansion) {
        // Values fetched from the rules pass through untouched, since only state 2 is dropped. For
        // example, a specified air gap of 150000 goes back to 100000 with state 0, while a
        // specified solder expansion of 150000 stays.
        if (State != RuleValueSpecified || MaskExpansion) return;
        Reset();
        State = RuleValueUnset;
    });
}

// ---------------------------------------------------------------------------------------------
// Split planes.

namespace {

// Being marked as never returning, it lets the default service methods below end without a return
// value although they are not void.
[[noreturn]] void NoSplitPlaneServices() {
    throw EOwnerServicesMissing("No polygon unit is installed to answer for a split plane");
}

}  // namespace

bool TSplitPlaneServices::IsSplitPlane(const TPrimitive&) { NoSplitPlaneServices(); }
double TSplitPlaneServices::GetArea(const TPrimitive&) { NoSplitPlaneServices(); }
TNet* TSplitPlaneServices::GetNet(const TPrimitive&) { NoSplitPlaneServices(); }

void FindSplitPlanesAt(const TPrimitive& Object, Coord X, Coord Y, TPrimitive* (&Links)[PlaneLinkCount], Word& Planes) {
    // A fixed run of stores (a fill of unknown length would start a slower string store).
    std::memset(static_cast<void*>(Links), 0, sizeof(Links));
    // Links and bits are cleared before the early returns, so an object off a board, or on one
    // without plane polygons, ends with no connection and not with those of its last search.
    Planes = 0;
    const TBoard* Board = Object.Board;
    if (!Board) return;
    // Most boards hold no polygon on an internal plane layer: one look at the heads answers.
    bool AnyPlanePolygon = false;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) AnyPlanePolygon |= Board->Polygons[L] != nullptr;
    if (!AnyPlanePolygon) return;
    // The service methods are called only when some plane layer holds a polygon. The default ones
    // throw, so a board without such polygons needs no installed service.
    TSplitPlaneServices& S = SplitPlaneServices();
    std::vector<std::pair<double, TPrimitive*>> Found;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (!Board->Polygons[L]) continue;  // no split plane on this layer
        // The vector is reused from layer to layer to keep its storage, so it must be emptied or
        // planes of the previous layer would be tested here.
        Found.clear();
        for (TPrimitive* P = Board->Polygons[L]; P; P = P->Next)
            if (S.IsSplitPlane(*P)) Found.emplace_back(S.GetArea(*P), P);
        // The innermost plane that holds the point decides, whatever its net.
        std::stable_sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
        // Candidates come smallest area first, and the stable sort keeps polygons of equal area in
        // list order. Say a plane of area 4 on net A lies inside one of area 100 on net B: an
        // object on net B over the small plane hits that one first, the nets differ, and the
        // search stops with no link for this layer.
        for (const auto& [Area, P] : Found) {
            if (!P->HitTest(X, Y)) continue;
            // Nets are compared as pointers, so they must be the same object; equal names would
            // not count.
            if (S.GetNet(*P) == Object.Net) {
                Links[L - eInternalPlane1] = P;
                // The layer's index serves both as link slot and as bit number. With the first
                // plane at layer 39, layer 41 gives index 2, link slot 2 and bit value 4. Sixteen
                // planes fill the Word exactly.
                Planes = static_cast<Word>(Planes | (1u << (L - eInternalPlane1)));
            }
            // This stands outside the net test on purpose of the rule above: the first plane hit
            // ends the layer whether or not it was linked. Moved inside the test, a larger plane
            // around it could connect instead.
            break;
        }
    }
}

namespace {

// Whether a drill of radius R at (X, Y) touches one outline shape of a track, arc or fill.
bool DrillTouchesShape(const TPrimShape& S, double X, double Y, double R) {
    switch (S.Kind) {
        case ShapeKind::Round:  // a track
            // The drill's radius is added to the shape's, which turns the overlap of two round
            // bodies into a distance test from the drill's centre. With R 10 and S.Radius 5, a
            // centre up to 15 from the segment touches.
            return PointNearSegment(X, Y, S.X1, S.Y1, S.X2, S.Y2, R + S.Radius);
        case ShapeKind::Arc: {
            TRealArc Arc;
            TRealRect Box;
            // Arc is filled by this call and must be converted before the test; Box is only there
            // because the conversion also delivers a bounding box.
            ArcShapeToArc(S, Arc, Box);
            return PointOnArc(Arc, X, Y, R + S.ArcHalfWidth);
        }
        case ShapeKind::Rectangular:
        case ShapeKind::RoundRect:  // a fill: its rectangle grown by R
            return PointInRealBox(X, Y, S.BoxX1 - R, S.BoxY1 - R, S.BoxX2 + R, S.BoxY2 + R);
        case ShapeKind::RotatedRect: return PointInRotatedRect(S, X, Y, R);
        case ShapeKind::Circle: return RealDistance(X, Y, S.X1, S.Y1) <= R + S.Radius;
        default: return false;
    }
}

bool DrillTouches(const TPrimitive& P, Coord X, Coord Y, Coord R) {
    // The object id is checked before any shapes are built, so pads, vias, texts and other objects
    // near the drill cost nothing more.
    if (P.ObjectId != eTrackObject && P.ObjectId != eArcObject && P.ObjectId != eFillObject) return false;
    TPrimShapeList Shapes;
    P.GetOutlineShapes(Shapes);
    return std::any_of(Shapes.begin(), Shapes.end(),
                       [&](const TPrimShape& S) { return DrillTouchesShape(S, X, Y, R); });
}

}  // namespace

LayerSet GetPlanesTouchedByDrill(const TPrimitive& Object) {
    LayerSet Result;
    const TBoard* Board = Object.Board;
    // The layer stack is required as well as the board, because each plane is asked below whether
    // it is in the stack.
    if (!Board || !Board->LayerStack) return Result;
    const auto* Pad = Object.ObjectId == ePadObject ? dynamic_cast<const TPad*>(&Object) : nullptr;
    const auto* Via = Object.ObjectId == eViaObject ? dynamic_cast<const TVia*>(&Object) : nullptr;
    // From here on exactly one of Pad and Via is set, which the choices between them below rely
    // on.
    if (!Pad && !Via) return Result;
    const Coord X = Object.GetX(), Y = Object.GetY();
    const Coord R = (Pad ? Pad->HoleSize : Via->HoleSize) / 2;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        const TLayerObject* LO = Board->GetLayer(L);
        if (!LO || !LO->IsInStack()) continue;
        // A pad's drill reaches a plane when the pad is on the multi-layer, on the keep-out layer
        // or on that plane itself; a via is asked for each layer instead, as it may span only some
        // of them.
        const bool Present = Pad ? (Pad->Layer == eMultiLayer || Pad->Layer == eKeepOutLayer || Pad->Layer == L)
                                 : Via->IsConnectedToLayer(L);
        if (!Present) continue;
        bool Touched = false;
        // The area is the square around the drill and only narrows the candidates; DrillTouches
        // makes the exact test. The visitor cannot stop the walk, so Touched makes the remaining
        // calls do nothing. The object itself is skipped.
        Board->ForEachInArea(L, X - R, Y - R, X + R, Y + R, [&](TPrimitive* P) {
            if (!Touched && P != &Object) Touched = DrillTouches(*P, X, Y, R);
        });
        if (Touched) Result.Include(L);
    }
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Pad layer sizes.

void TPad::UpdateStack() const {
    // Every checked size and shape query comes through here, so this must stay cheap when nothing
    // changed. ResetPadCache and RefreshCache clear the flag.
    if (StackValid) return;
    // In simple mode entry 1 is the only one that counts and overwrites all the others. In
    // top-mid-bottom mode entries 1, 2 and the last are kept and entry 2 is copied to those
    // between. In any other mode each entry stands as stored.
    if (PadMode == PadStackSimple) {
        for (Integer L = 2; L <= PadStackEntries; ++L) {
            StackShape[L] = StackShape[eTopLayer];
            StackXSize[L] = StackXSize[eTopLayer];
            StackYSize[L] = StackYSize[eTopLayer];
        }
    } else if (PadMode == PadStackTopMidBottom) {
        for (Integer L = 3; L < PadStackEntries; ++L) {
            StackShape[L] = StackShape[eMidLayer1];
            StackXSize[L] = StackXSize[eMidLayer1];
            StackYSize[L] = StackYSize[eMidLayer1];
        }
    }
    // The flag is set before the largest sizes are computed. That step may look up rules, and a
    // lookup that asks this pad for a size then returns from UpdateStack at once and reads the
    // filled arrays instead of recursing.
    StackValid = true;
    UpdateLargestSizes();
}

namespace {

// The internal planes on which GetPlaneConnectStyleOnLayer answers Style (bit L -
// eInternalPlane1 set); it answers NoConnect on the others. Fetches the cached values it
// needs as that operation does.
Word ConnectedPlaneMask(const TPad& Pad, TPlaneConnectStyle& Style);
// The size of a multi-layer pad on an internal plane to which it connects with Style.
Coord PlaneSizeForStyle(const TPad& Pad, TPlaneConnectStyle Style) {
    // An unconnected plane is cleared around the hole by the power plane clearance and a relief
    // connection by the relief expansion, both starting from the hole size and not from the pad's.
    // A direct connection has no opening, hence 0.
    switch (Style) {
        case NoConnect: return GrownSize(Pad.HoleSize, Pad.GetPowerPlaneClearance());
        case Relief: return GrownSize(Pad.HoleSize, Pad.GetReliefExpansion());
        default: return 0;
    }
}

}  // namespace

void TPad::UpdateLargestSizes() const {
    // The largest of the sizes SizeOnLayerRaw gives on layers 1 to LastLayer, taken by groups
    // of layers in layer order (the mask and plane sizes may fetch rule values). Some
    // mechanical layer always has no size, so 0 is among the sizes.
    const Integer P = Layer;
    // The hole is the starting value because the drill guide and drill drawing layers answer with
    // it for a pad on another layer. Clamping at 0 covers the layers where the pad has no size.
    Coord MX = std::max<Coord>(HoleSize, 0), MY = MX;
    const auto Take = [&](Coord SX, Coord SY) {
        MX = std::max(MX, SX);
        MY = std::max(MY, SY);
    };
    const auto TakeEntry = [&](Integer E, Coord Expansion = 0) {
        Take(GrownSize(StackXSize[E], Expansion), GrownSize(StackYSize[E], Expansion));
    };
    // Signal layers.
    if (P == eKeepOutLayer)
        TakeEntry(eMidLayer1);
    else if (P == eMultiLayer && PadMode == PadStackSimple)  // every entry is the top's
        TakeEntry(eTopLayer);
    else if (P == eMultiLayer && PadMode == PadStackTopMidBottom) {  // the inner ones are the first's
        // Three entries stand for the whole stack, since UpdateStack has made the inner ones equal
        // to the first inner one.
        TakeEntry(eTopLayer);
        TakeEntry(eMidLayer1);
        TakeEntry(eBottomLayer);
    } else if (P == eMultiLayer)
        for (Integer L = eTopLayer; L <= eBottomLayer; ++L) TakeEntry(L);
    else if (IsSignalLayer(P))
        TakeEntry(P);
    // Overlays, paste and solder mask.
    if (P == eTopOverlay) TakeEntry(eTopLayer);
    if (P == eBottomOverlay) TakeEntry(eBottomLayer);
    if (P == eTopLayer)
        TakeEntry(eTopLayer, GetPasteMaskExpansion());
    else if (P == eTopPaste)
        TakeEntry(eTopLayer);
    if (P == eBottomLayer)
        TakeEntry(eBottomLayer, GetPasteMaskExpansion());
    else if (P == eBottomPaste)
        TakeEntry(eBottomLayer);
    // A tented side contributes no solder mask size and its expansion is not fetched, just as
    // SizeOnLayerRaw returns 0 before asking for it.
    if (!GetTentingTop()) {
        if (P == eTopLayer || P == eMultiLayer)
            TakeEntry(eTopLayer, GetSolderMaskExpansion());
        else if (P == eTopSolder)
            TakeEntry(eTopLayer);
    }
    if (!GetTentingBottom()) {
        if (P == eBottomLayer || P == eMultiLayer)
            TakeEntry(eBottomLayer, GetSolderMaskExpansion());
        else if (P == eBottomSolder)
            TakeEntry(eBottomLayer);
    }
    // Planes: a plane's size is the same each way, and only a multi-layer pad has one
    // (GetPlaneSizeOnLayer). It is the same on every plane the pad connects to, and on every
    // plane it does not, so each of the two sizes is taken once.
    if (P == eMultiLayer) {
        // Style is only meaningful for the planes whose bit is set. With a mask of 0x0004, one
        // plane takes the size for Style and the other fifteen take the size for no connection.
        TPlaneConnectStyle Style = NoConnect;
        const Word Connected = ConnectedPlaneMask(*this, Style);
        if (Connected != 0) {
            const Coord S = PlaneSizeForStyle(*this, Style);
            Take(S, S);
        }
        // With all sixteen bits set no plane is left unconnected, so the clearance size occurs
        // nowhere and must not raise the maximum.
        if (Connected != 0xFFFF) {
            const Coord S = PlaneSizeForStyle(*this, NoConnect);
            Take(S, S);
        }
    }
    // The pad's own layer among the planes, drill layers, keep-out, mechanical layers and
    // multi-layer takes entry 2; the drill layers give the hole on every other layer.
    if (IsInternalPlane(P) || IsMechanicalLayer(P) || P == eDrillGuide || P == eKeepOutLayer || P == eDrillDrawing ||
        P == eMultiLayer)
        TakeEntry(eMidLayer1);
    MaxXSizeCache = MX;
    MaxYSizeCache = MY;
}

void TPad::RefreshCache() const {
    // Forces a rebuild even when the arrays are marked valid. The rule values are left alone, so
    // the new largest sizes use whatever the record holds.
    StackValid = false;
    UpdateStack();
}

// The checked queries differ from the Raw ones only in this first step. A Raw call reads the
// arrays as they stand, so it may be used only once UpdateStack has run for the current data.
TShapeKind TPad::GetShapeOnLayer(Integer L) const {
    UpdateStack();
    return GetShapeOnLayerRaw(L);
}

Coord TPad::GetXSizeOnLayer(Integer L) const {
    UpdateStack();
    return GetXSizeOnLayerRaw(L);
}

Coord TPad::GetYSizeOnLayer(Integer L) const {
    UpdateStack();
    return GetYSizeOnLayerRaw(L);
}

Coord TPad::GetMaxXSize() const {
    UpdateStack();
    return MaxXSizeCache;
}

Coord TPad::GetMaxYSize() const {
    UpdateStack();
    return MaxYSizeCache;
}

// Both axes share one set of layer rules; the array passed in is the only difference, so the two
// cannot drift apart.
Coord TPad::GetXSizeOnLayerRaw(Integer L) const { return SizeOnLayerRaw(L, StackXSize); }
Coord TPad::GetYSizeOnLayerRaw(Integer L) const { return SizeOnLayerRaw(L, StackYSize); }

Coord TPad::SizeOnLayerRaw(Integer L, const Coord (&E)[PadStackEntries + 1]) const {
    const Integer P = Layer;
    // This must come before the general signal layer test, which would give 0 for a keep-out pad
    // because its layer is neither L nor the multi-layer.
    if (P == eKeepOutLayer && IsSignalLayer(L)) return E[eMidLayer1];
    if (IsSignalLayer(L)) return L == P || P == eMultiLayer ? E[L] : 0;
    // A pad lying on a plane layer itself has its ordinary size there. Elsewhere the plane size
    // applies, which is 0 unless the pad is multi-layer.
    if (IsInternalPlane(L)) return L == P ? E[eMidLayer1] : GetPlaneSizeOnLayer(L);
    if (IsMechanicalLayer(L)) return L == P ? E[eMidLayer1] : 0;
    switch (L) {
        case eTopOverlay: return P == eTopOverlay ? E[eTopLayer] : 0;
        case eBottomOverlay: return P == eBottomOverlay ? E[eBottomLayer] : 0;
        case eTopPaste:
            if (P == eTopLayer) return GrownSize(E[eTopLayer], GetPasteMaskExpansion());
            return P == eTopPaste ? E[eTopLayer] : 0;
        case eBottomPaste:
            if (P == eBottomLayer) return GrownSize(E[eBottomLayer], GetPasteMaskExpansion());
            return P == eBottomPaste ? E[eBottomLayer] : 0;
        case eTopSolder:
            // Tenting is tested first and wins over everything else, even for a pad placed on the
            // solder layer itself.
            if (GetTentingTop()) return 0;
            if (P == eTopLayer || P == eMultiLayer) return GrownSize(E[eTopLayer], GetSolderMaskExpansion());
            return P == eTopSolder ? E[eTopLayer] : 0;
        case eBottomSolder:
            if (GetTentingBottom()) return 0;
            if (P == eBottomLayer || P == eMultiLayer) return GrownSize(E[eBottomLayer], GetSolderMaskExpansion());
            return P == eBottomSolder ? E[eBottomLayer] : 0;
        case eDrillGuide:
        case eDrillDrawing: return L == P ? E[eMidLayer1] : HoleSize;
        case eKeepOutLayer:
        case eMultiLayer: return L == P ? E[eMidLayer1] : 0;
        default: return 0;
    }
}

TShapeKind TPad::GetShapeOnLayerRaw(Integer L) const {
    const Integer P = Layer;
    // An Arc shape in the top entry makes the pad a circle on every layer, so no layer needs to be
    // looked at.
    if (StackShape[eTopLayer] == PadShape::Arc) return PadShape::Circle;
    const TShapeKind Mid = StackShape[eMidLayer1];
    if (P == eKeepOutLayer && IsSignalLayer(L)) return Mid;
    // Round is also the answer where the pad is not present at all, so a caller must look at the
    // size, which is 0 there, to tell the two cases apart.
    if (IsSignalLayer(L)) return L == P || P == eMultiLayer ? StackShape[L] : PadShape::Round;
    if (IsInternalPlane(L)) {
        if (L == P) return Mid;
        // The hole is tested first, so a pad without one does not trigger the rule lookup and
        // plane search behind the connection style.
        return HoleSize != 0 && GetPlaneConnectStyleOnLayer(L) == Relief ? PadShape::Circle : PadShape::Round;
    }
    if (IsMechanicalLayer(L)) return L == P ? Mid : PadShape::Round;
    const TShapeKind Top = StackShape[eTopLayer], Bot = StackShape[eBottomLayer];
    switch (L) {
        case eTopOverlay: return P == eTopOverlay ? Top : PadShape::Round;
        case eBottomOverlay: return P == eBottomOverlay ? Bot : PadShape::Round;
        case eTopPaste: return P == eTopLayer || P == eTopPaste ? Top : PadShape::Round;
        case eBottomPaste: return P == eBottomLayer || P == eBottomPaste ? Bot : PadShape::Round;
        case eTopSolder: return P == eTopLayer || P == eTopSolder || P == eMultiLayer ? Top : PadShape::Round;
        case eBottomSolder: return P == eBottomLayer || P == eBottomSolder || P == eMultiLayer ? Bot : PadShape::Round;
        case eDrillGuide:
        case eDrillDrawing:
        case eKeepOutLayer:
        case eMultiLayer: return L == P ? Mid : PadShape::Round;
        default: return PadShape::Round;
    }
}

Coord TPad::GetPlaneSizeOnLayer(Integer L) const {
    if (!IsInternalPlane(L) || Layer != eMultiLayer) return 0;
    return PlaneSizeForStyle(*this, GetPlaneConnectStyleOnLayer(L));
}

// ---------------------------------------------------------------------------------------------
// Plane connections.

namespace {

bool InNetWithLink(const TPrimitive& P) { return P.GetInNet() && P.Net && IsObjectReference(P.Net); }

// Whether a pad or via may connect to a plane at all (step 1 of its plane connection).
bool MayConnectToPlanes(const TPrimitive& P) { return P.Board && InNetWithLink(P) && P.Layer == eMultiLayer; }

bool PlaneBit(const TPadRuleCache& C, Integer L) {
    // The state is tested first, so bits left behind by MarkRuleCacheStale do not count. For layer
    // 41 the mask is shifted right by 2, and 0x0004 then gives 1.
    return C.PlanesState != RuleValueUnset && IsInternalPlane(L) && (C.ConnectedPlanes >> (L - eInternalPlane1)) & 1;
}

void PutPlaneBit(TPadRuleCache& C, Integer L, bool On) {
    if (!IsInternalPlane(L)) return;
    const Word Bit = static_cast<Word>(1u << (L - eInternalPlane1));
    // The planes state is not changed here. The bit therefore counts only while that state is set,
    // and the next plane search replaces the whole mask.
    C.ConnectedPlanes = static_cast<Word>(On ? C.ConnectedPlanes | Bit : C.ConnectedPlanes & ~Bit);
}

// Steps 2 to 4 of the plane connection of a pad or via that may connect at all.
template <class T>
TPlaneConnectStyle CachedPlaneConnection(const T& Object, Integer L) {
    // The object is const but its record is written through this reference: filling the cache does
    // not count as changing the object.
    TPadRuleCache& C = Object.RuleCache;
    if (C.StyleState == RuleValueUnset) {
        C.StyleState = RuleValueFromRules;
        C.PlaneConnectStyleCache = PlaneConnectStyleFromRule(Object.GetPlaneConnectStyle());
    }
    // Style and planes have separate states, so a specified style still gets its planes searched,
    // and specified planes are used without a search. One search covers all sixteen layers.
    if (C.PlanesState == RuleValueUnset) Object.FindConnectedSplitPlanes();
    return PlaneBit(C, L) ? C.PlaneConnectStyleCache : NoConnect;
}

// Fills in the values of the power plane connect rule that the record lacks from one rule
// lookup, the style too when the object may connect to a plane at all (only then is it asked
// for): the same values as one lookup for each.
template <class T>
void CachePlaneConnectValues(const T& Object) {
    TPadRuleCache& C = Object.RuleCache;
    // For an object that may not connect, the missing style does not by itself cause a lookup, and
    // its state stays unset. Such a pad with its four relief values already present returns below
    // without asking the rules.
    const bool Style = C.StyleState == RuleValueUnset && MayConnectToPlanes(Object);
    if (!Style && C.WidthState != RuleValueUnset && C.EntriesState != RuleValueUnset &&
        C.AirGapState != RuleValueUnset && C.ReliefExpansionState != RuleValueUnset)
        return;
    const TPlaneConnectRuleValues V = Object.GetPlaneConnectValues();
    if (Style) {
        C.StyleState = RuleValueFromRules;
        C.PlaneConnectStyleCache = PlaneConnectStyleFromRule(V.ConnectStyle);
    }
    // Each of these fills its field only while the state is unset, so specified values survive
    // although the lookup returned numbers for them too.
    CachedRuleValue(C.ReliefConductorWidth, C.WidthState, [&V] { return V.ReliefConductorWidth; });
    CachedRuleValue(C.ReliefEntries, C.EntriesState, [&V] { return V.ReliefEntries; });
    CachedRuleValue(C.ReliefAirGap, C.AirGapState, [&V] { return V.ReliefAirGap; });
    CachedRuleValue(C.ReliefExpansion, C.ReliefExpansionState, [&V] { return V.ReliefExpansion; });
}

Word ConnectedPlaneMask(const TPad& Pad, TPlaneConnectStyle& Style) {
    Style = NoConnect;
    if (!MayConnectToPlanes(Pad)) return 0;
    // The returned style of this one layer is not needed. The call is made because it fills both
    // the style and the mask for all planes, which are then read from the record.
    CachedPlaneConnection(Pad, eInternalPlane1);
    const TPadRuleCache& C = Pad.RuleCache;
    Style = C.PlaneConnectStyleCache;
    return C.PlanesState != RuleValueUnset ? C.ConnectedPlanes : Word(0);
}

}  // namespace

TPlaneConnectStyle TPad::GetPlaneConnectStyleOnLayer(Integer L) const {
    // Objects that cannot connect leave before the cache is touched, so neither the rules nor the
    // split planes are asked for them.
    if (!IsInternalPlane(L) || !MayConnectToPlanes(*this)) return NoConnect;
    return CachedPlaneConnection(*this, L);
}

// Reports the recorded bit only and starts no search: while the planes state is unset the answer
// is false, unlike GetPlaneConnectStyleOnLayer, which searches first.
bool TPad::IsConnectedToPlane(Integer L) const { return PlaneBit(RuleCache, L); }
void TPad::SetPlaneConnected(Integer L, bool On) { PutPlaneBit(RuleCache, L, On); }

void TPad::FindConnectedSplitPlanes() const {
    FindSplitPlanesAt(*this, X, Y, PlaneLinks, RuleCache.ConnectedPlanes);
    // The state is set even when nothing was found or the pad is off a board. A pad that gets a
    // board, a new place or another net afterwards needs its cache reset before the planes are
    // searched again.
    RuleCache.PlanesState = RuleValueFromRules;
}

// ---------------------------------------------------------------------------------------------
// The cached rule values of the pad.

Coord TPad::GetReliefConductorWidth() const {
    // The fetch names the base class explicitly. An unqualified call would come back to this
    // getter while the state is still unset and never end. The other cached getters of pad and via
    // follow the same pattern.
    return CachedRuleValue(RuleCache.ReliefConductorWidth, RuleCache.WidthState,
                           [this] { return TPrimitive::GetReliefConductorWidth(); });
}
Integer TPad::GetReliefEntries() const {
    return CachedRuleValue(RuleCache.ReliefEntries, RuleCache.EntriesState,
                           [this] { return TPrimitive::GetReliefEntries(); });
}
Coord TPad::GetReliefAirGap() const {
    return CachedRuleValue(RuleCache.ReliefAirGap, RuleCache.AirGapState,
                           [this] { return TPrimitive::GetReliefAirGap(); });
}
Coord TPad::GetPasteMaskExpansion() const {
    return CachedRuleValue(RuleCache.PasteMaskExpansion, RuleCache.PasteState,
                           [this] { return TPrimitive::GetPasteMaskExpansion(); });
}
Coord TPad::GetSolderMaskExpansion() const {
    return CachedRuleValue(RuleCache.SolderMaskExpansion, RuleCache.SolderState,
                           [this] { return TPrimitive::GetSolderMaskExpansion(); });
}
Coord TPad::GetPowerPlaneClearance() const {
    return CachedRuleValue(RuleCache.PowerPlaneClearance, RuleCache.ClearanceState,
                           [this] { return TPrimitive::GetPowerPlaneClearance(); });
}
Coord TPad::GetReliefExpansion() const {
    return CachedRuleValue(RuleCache.ReliefExpansion, RuleCache.ReliefExpansionState,
                           [this] { return TPrimitive::GetReliefExpansion(); });
}

void TPad::UpdateCachedValues() const {
    // Comes first so that one rule lookup supplies the style and all relief values; the calls
    // after it then find those present and fetch only what is left, here the planes, masks and
    // clearance.
    CachePlaneConnectValues(*this);
    GetPlaneConnectStyleOnLayer(eInternalPlane1);
    GetPasteMaskExpansion();
    GetSolderMaskExpansion();
    GetPowerPlaneClearance();
    // Left to the end so that the mask and plane sizes behind the largest sizes come from values
    // already cached.
    UpdateStack();
}

void TPad::ResetPadCache() const {
    MarkRuleCacheStale(RuleCache);
    // The stack goes stale with the rule values because the largest sizes include mask expansions
    // and plane clearances.
    StackValid = false;
}

// Puts the defaults back into the fields at once, where ResetPadCache keeps the old numbers until
// the next fetch.
void TPad::ResetCachedValues() const { ResetRuleCacheValues(RuleCache); }

// ---------------------------------------------------------------------------------------------
// The via's plane connections and cached rule values.

TPlaneConnectStyle TVia::GetPlaneConnectStyleOnLayer(Integer L) const {
    if (!IsInternalPlane(L) || !MayConnectToPlanes(*this)) return NoConnect;
    // Shares the template with the pad, so both kinds follow the same order: style, then planes,
    // then the bit of the layer asked for.
    return CachedPlaneConnection(*this, L);
}

bool TVia::IsConnectedToPlane(Integer L) const { return PlaneBit(RuleCache, L); }
void TVia::SetPlaneConnected(Integer L, bool On) { PutPlaneBit(RuleCache, L, On); }

void TVia::FindConnectedSplitPlanes() const {
    // Works on the via's own links and mask, and as with the pad the state set next keeps an empty
    // result from being searched again.
    FindSplitPlanesAt(*this, X, Y, PlaneLinks, RuleCache.ConnectedPlanes);
    RuleCache.PlanesState = RuleValueFromRules;
}

Coord TVia::GetReliefConductorWidth() const {
    return CachedRuleValue(RuleCache.ReliefConductorWidth, RuleCache.WidthState,
                           [this] { return TPrimitive::GetReliefConductorWidth(); });
}
Integer TVia::GetReliefEntries() const {
    return CachedRuleValue(RuleCache.ReliefEntries, RuleCache.EntriesState,
                           [this] { return TPrimitive::GetReliefEntries(); });
}
Coord TVia::GetReliefAirGap() const {
    return CachedRuleValue(RuleCache.ReliefAirGap, RuleCache.AirGapState,
                           [this] { return TPrimitive::GetReliefAirGap(); });
}
Coord TVia::GetSolderMaskExpansion() const {
    return CachedRuleValue(RuleCache.SolderMaskExpansion, RuleCache.SolderState,
                           [this] { return TPrimitive::GetSolderMaskExpansion(); });
}
Coord TVia::GetPowerPlaneClearance() const {
    return CachedRuleValue(RuleCache.PowerPlaneClearance, RuleCache.ClearanceState,
                           [this] { return TPrimitive::GetPowerPlaneClearance(); });
}
Coord TVia::GetReliefExpansion() const {
    return CachedRuleValue(RuleCache.ReliefExpansion, RuleCache.ReliefExpansionState,
                           [this] { return TPrimitive::GetReliefExpansion(); });
}

void TVia::UpdateCachedValues() const {
    // Same order as for the pad, one shared lookup first. There is no paste mask value and no size
    // stack to bring up to date here.
    CachePlaneConnectValues(*this);
    GetPlaneConnectStyleOnLayer(eInternalPlane1);
    GetSolderMaskExpansion();
    GetPowerPlaneClearance();
}

}  // namespace trazelle
