/*
 * Implements a via whose span is stored as two layer numbers but whose reach is judged by the
 * order of the board's layer stack. Editing keeps the two numbers ascending, because the loops
 * over the span count upward from StartLayer to EndLayer. The layer queries build on one another:
 * the upper and lower layer objects decide IsConnectedToLayer, which together with the plane
 * connect style decides GetSizeOnLayer. Those span queries need a board and answer null or false
 * without one.
 */
#include "model/primitives/Viaobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "services/server/PropertyDialogs.h"

namespace trazelle {

namespace {

constexpr Coord PaintMargin = 200000;

}  // namespace

TVia::TVia() {
    ObjectId = eViaObject;
    SetDefaults();
}

// The base part goes first, then the whole TViaFields block, rule cache and plane link pointers
// included. ReadState has to take the parts in the same order, since Pos carries the place from
// one to the next.
void TVia::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TViaFields&>(*this));
}

void TVia::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TViaFields&>(*this), Pos);
}

void TVia::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eMultiLayer;
    X = Y = 0;
    Diameter = 500000;
    HoleSize = 280000;
    StartLayer = eTopLayer;
    EndLayer = eBottomLayer;
    // Cached rule values and plane links belong to the former state of the via, so both are
    // cleared along with the sizes.
    ResetRuleCache(RuleCache);
    std::fill(std::begin(PlaneLinks), std::end(PlaneLinks), nullptr);
}

void TVia::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TVia*>(&Dest);
    // A destination of another kind keeps just what the base class copied.
    if (!D) return;
    D->X = X;
    D->Y = Y;
    D->Diameter = Diameter;
    D->HoleSize = HoleSize;
    D->StartLayer = StartLayer;
    D->EndLayer = EndLayer;
    D->RuleCache = RuleCache;
    // The links are not owned, so copying the pointers is enough and nothing has to be freed in
    // the destination.
    std::copy(std::begin(PlaneLinks), std::end(PlaneLinks), std::begin(D->PlaneLinks));
}

void TVia::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = X - Diameter / 2;
    Y1 = Y - Diameter / 2;
    X2 = X + Diameter / 2;
    Y2 = Y + Diameter / 2;
}

// Widens the bounding box by PaintMargin on each side: a default via at X = 0 has a box from
// -250000 to 250000 and paints from -450000 to 450000.
void TVia::GetPaintRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    GetBoundingRect(X1, Y1, X2, Y2);
    X1 -= PaintMargin;
    Y1 -= PaintMargin;
    X2 += PaintMargin;
    Y2 += PaintMargin;
}

void TVia::SetViaLayer(TLayer Value) {
    EndLayer = Value;
    // Compares layer numbers, not stack positions. With StartLayer 5, a Value of 2 gives the span
    // 2 to 5.
    if (EndLayer < StartLayer) std::swap(StartLayer, EndLayer);
}

Integer TVia::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    const Integer Result = DORVATZ_RunChangeViaDialog(Board, this);
    // Setting EndLayer to itself changes no layer; it just turns the span round if the dialog left
    // it upside down.
    SetViaLayer(EndLayer);
    return Result;
}

void TVia::MarkOwnLayersUsed() {
    if (!Board) return;
    TPrimitive::MarkOwnLayersUsed();
    // The first plane's answer fills the cache the others read: with no plane linked there,
    // none of them connects.
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (GetPlaneConnectStyleOnLayer(L) != NoConnect) Board->SetLayerUsed(L, true);
        if (L == eInternalPlane1 && RuleCache.PlanesState != RuleValueUnset && RuleCache.ConnectedPlanes == 0) break;
    }
    Board->SetLayerUsed(StartLayer, true);
    Board->SetLayerUsed(EndLayer, true);
}

void TVia::AttachToLayers() {
    TPrimitive::AttachToLayers();
    if (!Board || !Board->LayerStack) return;
    for (TLayer L : {StartLayer, EndLayer}) {
        const TLayerObject* O = Board->GetLayer(L);
        // An end layer outside the stack would make IsConnectedToLayer answer false for it, so it
        // is linked in here.
        if (IsCopperLayer(L) && O && !O->IsInStack()) Board->LayerStack->InsertLayer(L);
    }
}

bool TVia::GetConnectionPoints(TCoordinates& Points) const {
    if (IsThroughVia()) {
        Points.Add(X, Y, eMultiLayer);
        return true;
    }
    // One point per layer number, both ends included: a span of 2 to 5 adds four points at the
    // same place.
    for (Integer L = StartLayer; L <= EndLayer; ++L) Points.Add(X, Y, static_cast<TLayer>(L));
    return true;
}

void TVia::GetOutlineShapes(TPrimShapeList& Shapes) const {
    if (IsThroughVia()) {
        Shapes.emplace_back();
        FillOutlineShape(Shapes.back(), eMultiLayer);
        return;
    }
    for (Integer L = StartLayer; L <= EndLayer; ++L) {
        Shapes.emplace_back();
        // The call is virtual, so a derived class can give a different shape on each layer.
        FillOutlineShape(Shapes.back(), L);
    }
}

void TVia::FillOutlineShape(TPrimShape& Shape, Integer OnLayer) const {
    Shape = MakeCircleShape(static_cast<Byte>(OnLayer), X, Y, Diameter * 0.5);
}

void TVia::Mirror(Coord Axis, Integer Kind) {
    MirrorCoordinate(X, Y, Axis, Kind);
    // Just the position has changed; StartLayer and EndLayer stay as they were.
    Validate();
}

void TVia::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    RotatePointAbout(X, Y, AX, AY, Angle);
    Validate();
}

void TVia::SetTestPointTop(bool Value) {
    // A request for true is passed on as false when neither end of the span is the top layer.
    TPrimitive::SetTestPointTop(Value && (StartLayer == eTopLayer || EndLayer == eTopLayer));
}

void TVia::SetTestPointBottom(bool Value) {
    TPrimitive::SetTestPointBottom(Value && (StartLayer == eBottomLayer || EndLayer == eBottomLayer));
}

void TVia::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    std::string SX, SY, From, To;
    UnitCoordToString(Board->IsImperialUnits(), X - Board->OriginX, SX);
    UnitCoordToString(Board->IsImperialUnits(), Y - Board->OriginY, SY);
    GetLayerName(StartLayer, Board, From);
    GetLayerName(EndLayer, Board, To);
    Text = "Via (" + SX + "," + SY + ") " + From + " to " + To;
}

void TVia::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    std::string NetId;
    // Without a usable net the name stays empty and the text begins "Net: Size:".
    if (Net && IsObjectReference(Net))
        if (TPrimitive* N = OwnerServices().AsPrimitive(TOwnerKind::Net, Net)) N->GetIdentifier(NetId);
    const bool Imperial = Board->IsImperialUnits();
    Text = "Net:" + NetId + " Size: " + CoordToUnitString(Diameter, Imperial) +
           " Hole: " + CoordToUnitString(HoleSize, Imperial);
}

// ---------------------------------------------------------------------------------------------
// The span.

TLayerObject* TVia::GetUpperLayerObject() const {
    if (!Board) return nullptr;
    TLayerObject* S = Board->GetLayer(StartLayer);
    TLayerObject* E = Board->GetLayer(EndLayer);
    // Chosen by stack position, whatever the order of the numbers. GetLowerLayerObject makes the
    // same test and returns the other one, so the two calls agree; if both ends are one layer,
    // they give the same object.
    return E && E->IsAbove(S) ? E : S;
}

TLayerObject* TVia::GetLowerLayerObject() const {
    if (!Board) return nullptr;
    TLayerObject* S = Board->GetLayer(StartLayer);
    TLayerObject* E = Board->GetLayer(EndLayer);
    return E && E->IsAbove(S) ? S : E;
}

bool TVia::IsConnectedToLayer(Integer L) const {
    if (!Board) return false;
    if (L == eKeepOutLayer || L == eMultiLayer) return true;
    if (!IsCopperLayer(L)) return false;
    const TLayerObject* O = Board->GetLayer(L);
    // A layer that is not linked into the stack is never reached.
    if (!O || !O->IsInStack()) return false;
    const TLayerObject* Upper = GetUpperLayerObject();
    const TLayerObject* Lower = GetLowerLayerObject();
    // The ends are matched by identity, which leaves only the layers between them to the
    // comparison below.
    if (O == Upper || O == Lower) return true;
    return Upper && Lower && Upper->IsAbove(O) && O->IsAbove(Lower);
}

Coord TVia::GetSizeOnLayer(Integer L) const {
    if (IsSignalLayer(L)) return IsConnectedToLayer(L) ? Diameter : 0;
    // On a plane the size is built from the hole, not the land: it grows by the clearance without
    // a connection and by the relief expansion with a relief. Other styles, and planes the via
    // does not reach, give 0.
    if (IsInternalPlane(L)) {
        if (!IsConnectedToLayer(L)) return 0;
        switch (GetPlaneConnectStyleOnLayer(L)) {
            case NoConnect: return GrownSize(HoleSize, GetPowerPlaneClearance());
            case Relief: return GrownSize(HoleSize, GetReliefExpansion());
            default: return 0;
        }
    }
    switch (L) {
        case eTopSolder: {
            if (GetTentingTop()) return 0;
            const TLayerObject* Upper = GetUpperLayerObject();
            // A blind or buried via whose upper end lies below the top layer gets no mask size
            // here, even when it is not tented.
            return Upper && Upper->LayerId == eTopLayer ? GrownSize(Diameter, GetSolderMaskExpansion()) : 0;
        }
        case eBottomSolder: {
            if (GetTentingBottom()) return 0;
            const TLayerObject* Lower = GetLowerLayerObject();
            return Lower && Lower->LayerId == eBottomLayer ? GrownSize(Diameter, GetSolderMaskExpansion()) : 0;
        }
        case eDrillGuide:
        case eDrillDrawing: return HoleSize;
        case eMultiLayer: return Diameter;
        default: return 0;
    }
}

Byte TVia::GetShapeOnLayer(Integer L) const {
    // Round is also the answer for layers the via does not reach; GetSizeOnLayer tells those
    // apart.
    return IsInternalPlane(L) && GetPlaneConnectStyleOnLayer(L) == Relief ? PadShape::Circle : PadShape::Round;
}

bool TVia::TouchesPlaneSplitPrimitives() const {
    if (!Board || !GetInNet() || !Net || !IsObjectReference(Net) || Layer != eMultiLayer) return false;
    return !GetPlanesTouchedByDrill(*this).Empty();
}

std::unique_ptr<TDrillLayerPair> TVia::GetDrillLayerPair() const {
    if (!Board) return nullptr;
    const TLayerObject* Upper = GetUpperLayerObject();
    const TLayerObject* Lower = GetLowerLayerObject();
    // Callers must expect null on a board too, when an end has no layer object.
    if (!Upper || !Lower) return nullptr;
    auto Pair = std::make_unique<TDrillLayerPair>(Board);
    // Low means nearer the top of the stack: a through via with the top layer uppermost gives
    // LowLayer eTopLayer and HighLayer eBottomLayer.
    Pair->LowLayer = Upper->LayerId;
    Pair->HighLayer = Lower->LayerId;
    return Pair;
}

}  // namespace trazelle
