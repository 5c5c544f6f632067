/*
 * Stores a pad's copper stack and derives its boxes, outline shapes, transforms and display texts.
 * The stack setters write raw entries and clear StackValid, and the size and shape queries by
 * layer propagate the entries again before answering. The boxes and outlines are built from those
 * queries, while the stack mode logic compares the raw entries directly. Code that writes the
 * entry arrays without the setters has to clear StackValid itself. Mirroring and rotation change
 * the position and angle and end in Validate, which keeps the angle in the form the right-angle
 * tests expect.
 */
#include "model/primitives/Padobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "services/render/PadDrawServices.h"
#include "services/setup/PadDialogServices.h"

#include <cmath>

namespace trazelle {

namespace {

// Added on all four sides by GetPaintRectangle, so the paint rectangle is 400000 wider and 400000
// higher than the bounding one.
constexpr Coord PaintMargin = 200000;

// Layers that are on neither side, such as inner copper, fail both this test and the next; the
// stack code then treats the pad as a middle one.
bool IsTopSideLayer(Integer L) { return L == eTopLayer || L == eTopOverlay || L == eTopPaste || L == eTopSolder; }
bool IsBottomSideLayer(Integer L) {
    return L == eBottomLayer || L == eBottomOverlay || L == eBottomPaste || L == eBottomSolder;
}

// The link is untyped, so it is passed on to the owner services only after IsObjectReference
// accepts it; a null or rejected link gives null.
TPrimitive* OwnerAsPrimitive(TOwnerKind Kind, void* Link) {
    return Link && IsObjectReference(Link) ? OwnerServices().AsPrimitive(Kind, Link) : nullptr;
}

// The pad's component when it is registered with one that the link names.
TComp* PadComponent(const TPad& Pad) {
    return Pad.GetInComponent() && Pad.Component && IsObjectReference(Pad.Component) ? Pad.Component : nullptr;
}

// The two round-end centres of an oblong of sizes SX by SY turned by R about (X, Y).
void OblongEnds(Coord X, Coord Y, Coord SX, Coord SY, double R, TRealPoint& E1, TRealPoint& E2) {
    // Integer halves: an odd size loses its last unit, so 1001 gives 500.
    const Coord HX = SX / 2, HY = SY / 2;
    // Equal sizes take neither branch below, and both ends stay on the centre.
    E1 = E2 = {double(X), double(Y)};
    if (HX > HY) {
        // Distance from the centre to each end. Sizes 600000 by 200000 give 300000 - 100000 =
        // 200000, so at R = 0 the ends lie at X - 200000 and X + 200000.
        const double E = HX - HY;
        E1 = {double(RoundToInt(X - CosDeg(R) * E)), double(RoundToInt(Y - SinDeg(R) * E))};
        E2 = {double(RoundToInt(X + CosDeg(R) * E)), double(RoundToInt(Y + SinDeg(R) * E))};
    } else if (HY > HX) {
        const double E = HY - HX;
        // The long axis is vertical before the turn, hence the complement angle. At R = 0 the
        // cosine of 90 is 0 and the sine 1, which puts E1 at Y + E and E2 at Y - E.
        E1 = {double(RoundToInt(X - CosDeg(90 - R) * E)), double(RoundToInt(Y + SinDeg(90 - R) * E))};
        E2 = {double(RoundToInt(X + CosDeg(90 - R) * E)), double(RoundToInt(Y - SinDeg(90 - R) * E))};
    }
}

// The corners of the W by H rectangle centred on (X, Y) turned by R: left-bottom, left-top,
// right-top, right-bottom before the turn.
std::array<TRealPoint, 4> TurnedCorners(Coord X, Coord Y, double W, double H, double R) {
    // Half the diagonal, the distance of every corner from the centre. For 600 by 800 it is 500.
    const double Radius = std::sqrt(W / 2 * (W / 2) + H / 2 * (H / 2));
    // Angle between the vertical and the half diagonal, about 36.87 degrees for 600 by 800; with R
    // = 0 the first corner is then (X - 300, Y - 400). A height of 0 would divide by zero, so it
    // takes 90 degrees directly and the corners fall on one line.
    const double Theta = H == 0 ? 90.0 : RadToDeg(std::atan(W / H));
    auto P = [](double V) { return double(RoundToInt(V)); };
    return {TRealPoint{P(X - Radius * SinDeg(Theta - R)), P(Y - Radius * CosDeg(Theta - R))},
            TRealPoint{P(X - Radius * CosDeg(90 - R - Theta)), P(Y + Radius * SinDeg(90 - R - Theta))},
            TRealPoint{P(X + Radius * SinDeg(Theta - R)), P(Y + Radius * CosDeg(Theta - R))},
            TRealPoint{P(X + Radius * CosDeg(90 - R - Theta)), P(Y - Radius * SinDeg(90 - R - Theta))}};
}

}  // namespace

std::string_view ShapeKindName(Integer Shape) {
    static constexpr std::string_view Names[] = {"NoShape", "Round",      "Rectangular", "Octagonal",  "Circle",
                                                 "Arc",     "Terminator", "RoundRect",   "RotatedRect"};
    // A value outside 0 to 8, negative ones included, gives an empty view instead of reading past
    // the table.
    return Shape >= 0 && Shape <= 8 ? Names[Shape] : std::string_view();
}

// ---------------------------------------------------------------------------------------------
// Life.

TPad::TPad() {
    ObjectId = ePadObject;
    StackValid = false;
    SetDefaults();
}

// Runs while the pad's fields still exist, since members and bases are destroyed after this body.
TPad::~TPad() { PadDrawServices().PadDestroyed(this); }

void TPad::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    // The whole field block goes in, caches and plane links included. ReadState takes the base
    // state and this block in the same order, so the two must change together.
    Image.Put(static_cast<const TPadFields&>(*this));
}

void TPad::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TPadFields&>(*this), Pos);
}

void TPad::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eMultiLayer;
    // Starts at 1 because the arrays are indexed by layer and entry 0 is unused.
    for (Integer L = 1; L <= PadStackEntries; ++L) {
        StackXSize[L] = 600000;
        StackYSize[L] = 600000;
        StackShape[L] = PadShape::Round;
    }
    X = Y = 0;
    HoleSize = 300000;
    Name.Set("1");
    Rotation = 0;
    Plated = true;
    DaisyChain = DaisyChainLoad;
    ResetRuleCache(RuleCache);
    std::fill(std::begin(PlaneLinks), std::end(PlaneLinks), nullptr);
    SwapID_Pad.Set("");
    SwapID_Gate.Set("");
    GateID = 0;
    SetPadStackMode(PadStackSimple);
}

void TPad::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TPad*>(&Dest);
    // A destination of another kind keeps just what the base copy gave it.
    if (!D) return;
    // The swap and gate ids tie a pad to its place in the schematic part: they stay with the
    // destination pad, and a new pad keeps its empty ones.
    const TShortName<20> SwapPad = D->SwapID_Pad, SwapGate = D->SwapID_Gate;
    const Integer Gate = D->GateID;
    // Overwrites every field of the block at once, which is why the three ids are saved before it
    // and put back after it.
    static_cast<TPadFields&>(*D) = *this;
    D->SwapID_Pad = SwapPad;
    D->SwapID_Gate = SwapGate;
    D->GateID = Gate;
    // The stack entries arrived raw: propagate them again on the next query.
    D->StackValid = false;
}

// ---------------------------------------------------------------------------------------------
// The raw stack.

TShapeKind TPad::GetStackShape(Integer L) const { return IsSignalLayer(L) ? StackShape[L] : PadShape::Round; }
// The layer test comes before the indexing; a layer that is not a signal layer reads as size 0,
// and as Round for the shape.
Coord TPad::GetStackXSize(Integer L) const { return IsSignalLayer(L) ? StackXSize[L] : 0; }
Coord TPad::GetStackYSize(Integer L) const { return IsSignalLayer(L) ? StackYSize[L] : 0; }

// A layer that is not a signal layer is ignored without a report. The stored value reaches the
// layer queries once the stack is propagated again, so it is marked stale.
void TPad::SetStackShape(Integer L, TShapeKind Value) {
    if (!IsSignalLayer(L)) return;
    StackShape[L] = Value;
    StackValid = false;
}

void TPad::SetStackXSize(Integer L, Coord Value) {
    if (!IsSignalLayer(L)) return;
    StackXSize[L] = Value;
    StackValid = false;
}

void TPad::SetStackYSize(Integer L, Coord Value) {
    if (!IsSignalLayer(L)) return;
    StackYSize[L] = Value;
    StackValid = false;
}

void TPad::SetPadStackMode(TPadStackMode Mode) {
    // Setting the current mode again leaves StackValid as it was, so a caller that also changed
    // entries cannot rely on this call to mark them stale.
    if (Mode == PadMode) return;
    PadMode = Mode;
    StackValid = false;
}

namespace {

bool EntriesDiffer(const TPad& P, Integer A, Integer B) {
    return P.StackShape[A] != P.StackShape[B] || P.StackXSize[A] != P.StackXSize[B] ||
           P.StackYSize[A] != P.StackYSize[B];
}

bool TopMidBottomDiffer(const TPad& P) {
    return EntriesDiffer(P, eTopLayer, eMidLayer1) || EntriesDiffer(P, eTopLayer, eBottomLayer) ||
           EntriesDiffer(P, eMidLayer1, eBottomLayer);
}

// Writes the arrays directly and leaves StackValid alone; the caller has to clear it.
void CopyEntry(TPad& P, Integer From, Integer To) {
    P.StackShape[To] = P.StackShape[From];
    P.StackXSize[To] = P.StackXSize[From];
    P.StackYSize[To] = P.StackYSize[From];
}

}  // namespace

bool TPad::IsComplexStack() const {
    // Full mode counts as complex even when all entries are equal.
    if (PadMode == PadStackFull) return true;
    if (Layer != eMultiLayer) return false;
    // The mode is not consulted here: a MultiLayer pad still in simple mode is complex as soon as
    // its top, mid and bottom entries differ, say 600000 on top and 500000 in the middle.
    return TopMidBottomDiffer(*this);
}

void TPad::GetTopMidBottomStack(Coord& TopX, Coord& MidX, Coord& BotX, Coord& TopY, Coord& MidY, Coord& BotY,
                                TShapeKind& TopShape, TShapeKind& MidShape, TShapeKind& BotShape) const {
    // Positions the pad does not occupy keep size 0 and shape Round.
    TopX = MidX = BotX = TopY = MidY = BotY = 0;
    TopShape = MidShape = BotShape = PadShape::Round;
    // With a mode other than simple, or on MultiLayer, the three entries are reported as stored.
    if (PadMode != PadStackSimple || Layer == eMultiLayer) {
        TopX = StackXSize[eTopLayer], TopY = StackYSize[eTopLayer], TopShape = StackShape[eTopLayer];
        MidX = StackXSize[eMidLayer1], MidY = StackYSize[eMidLayer1], MidShape = StackShape[eMidLayer1];
        BotX = StackXSize[eBottomLayer], BotY = StackYSize[eBottomLayer], BotShape = StackShape[eBottomLayer];
        return;
    }
    // A simple pad on one layer has its size in entry 1 whatever its side, and is reported at the
    // position of its layer. On the bottom overlay with 600000 by 400000, the bottom gets those
    // sizes while top and middle stay 0.
    const Coord SX = StackXSize[eTopLayer], SY = StackYSize[eTopLayer];
    const TShapeKind S = StackShape[eTopLayer];
    if (IsTopSideLayer(Layer))
        TopX = SX, TopY = SY, TopShape = S;
    else if (IsBottomSideLayer(Layer))
        BotX = SX, BotY = SY, BotShape = S;
    else
        MidX = SX, MidY = SY, MidShape = S;
}

// Ends in simple or top-mid-bottom mode, never in full. Three equal entries leave the pad simple.
// If they differ, a MultiLayer pad keeps all three, while a pad on one layer stays simple and has
// its own side's entry copied to entry 1: a bottom pad with 600000 on top and 900000 at the bottom
// ends with 900000 in entry 1. A top-side pad already has its size there.
void TPad::DeriveStackMode() {
    SetPadStackMode(PadStackSimple);
    if (!TopMidBottomDiffer(*this)) return;
    if (Layer == eMultiLayer)
        SetPadStackMode(PadStackTopMidBottom);
    else if (IsBottomSideLayer(Layer))
        CopyEntry(*this, eBottomLayer, eTopLayer);
    else if (!IsTopSideLayer(Layer))
        CopyEntry(*this, eMidLayer1, eTopLayer);
    // Needed because CopyEntry bypasses the setters.
    StackValid = false;
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void TPad::BoxFromSizes(Coord SX, Coord SY, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // A quarter turn only exchanges the sizes, which avoids the corner calculation: 600000 by
    // 200000 at 90 becomes 200000 wide and 600000 high. The comparison is exact, so an angle
    // slightly off takes the general path below.
    if (Rotation == 90 || Rotation == 270) std::swap(SX, SY);
    X1 = X - SX / 2;
    Y1 = Y - SY / 2;
    X2 = X + SX / 2;
    Y2 = Y + SY / 2;
    if (Rotation == 0 || Rotation == 180 || Rotation == 90 || Rotation == 270) return;
    // The rectangle turned about its centre, as its enclosing integer box.
    const auto C = RotatedRectCorners(X1, Y1, X2, Y2, Rotation, 0);
    // The box starts as the first corner, so the loop can only widen it.
    X1 = X2 = C[0].X;
    Y1 = Y2 = C[0].Y;
    for (const TPoint& P : C) {
        X1 = std::min(X1, P.X), X2 = std::max(X2, P.X);
        Y1 = std::min(Y1, P.Y), Y2 = std::max(Y2, P.Y);
    }
}

void TPad::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // Uses the largest sizes over the layers, so the box covers the pad on each of them;
    // GetPadRectangle uses the sizes on the pad's own layer instead.
    BoxFromSizes(GetMaxXSize(), GetMaxYSize(), X1, Y1, X2, Y2);
}

void TPad::GetPadRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    BoxFromSizes(GetXSizeOnLayer(Layer), GetYSizeOnLayer(Layer), X1, Y1, X2, Y2);
}

void TPad::GetEnclosingRotatedBox(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    const Coord SX = GetMaxXSize(), SY = GetMaxYSize();
    // Turns the corners at every angle, right angles included, and so needs no exchange of the
    // sizes.
    const auto C = RotatedRectCorners(X - SX / 2, Y - SY / 2, X + SX / 2, Y + SY / 2, Rotation, 0);
    X1 = X2 = C[0].X;
    Y1 = Y2 = C[0].Y;
    for (const TPoint& P : C) {
        X1 = std::min(X1, P.X), X2 = std::max(X2, P.X);
        Y1 = std::min(Y1, P.Y), Y2 = std::max(Y2, P.Y);
    }
}

void TPad::GetPaintRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    GetBoundingRect(X1, Y1, X2, Y2);
    X1 -= PaintMargin;
    Y1 -= PaintMargin;
    X2 += PaintMargin;
    Y2 += PaintMargin;
}

bool TPad::Validate() {
    TPrimitive::Validate();
    // The right-angle tests compare with 0, 90, 180 and 270 exactly; an angle left at 360 would
    // miss the straight path.
    if (Rotation == 360) Rotation = 0;
    return true;
}

void TPad::MarkOwnLayersUsed() {
    if (!Board) return;
    TPrimitive::MarkOwnLayersUsed();
    // The first plane's answer fills the cache the others read: with no plane linked there,
    // none of them connects.
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (GetPlaneConnectStyleOnLayer(L) != NoConnect) Board->SetLayerUsed(L, true);
        // Tested after the style query, which may have filled the cache. While PlanesState is
        // unset, a zero in ConnectedPlanes proves nothing and the remaining planes are asked one
        // by one.
        if (L == eInternalPlane1 && RuleCache.PlanesState != RuleValueUnset && RuleCache.ConnectedPlanes == 0) break;
    }
}

bool TPad::GetConnectionPoints(TCoordinates& Points) const {
    Points.Add(X, Y, Layer);
    return true;
}

// Appends to the list without clearing it: one shape for a plain stack, or one for each of the 32
// copper layers for a complex one.
void TPad::GetOutlineShapes(TPrimShapeList& Shapes) const {
    if (!IsComplexStack()) {
        Shapes.emplace_back();
        FillOutlineShape(Shapes.back(), Layer);
        return;
    }
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        Shapes.emplace_back();
        FillOutlineShape(Shapes.back(), L);
    }
}

void TPad::FillOutlineShape(TPrimShape& Shape, Integer OnLayer) const {
    Shape = TPrimShape();
    TShapeKind Kind = GetShapeOnLayer(OnLayer);
    const Byte L = static_cast<Byte>(OnLayer);
    const Coord XS = GetXSizeOnLayer(OnLayer), YS = GetYSizeOnLayer(OnLayer);
    // Neither size may be smaller than the hole: a pad of size 0 with a hole of 300000 is outlined
    // as a circle of radius 150000.
    double SX = std::max(XS, HoleSize), SY = std::max(YS, HoleSize);
    // Octagonal and terminator pads are outlined as round ones.
    if (Kind == PadShape::Octagonal || Kind == PadShape::Terminator) Kind = PadShape::Round;
    const double CX = X, CY = Y;
    const bool Straight = Rotation == 0 || Rotation == 180;
    const bool Turned = Rotation == 90 || Rotation == 270;
    if (Straight || Turned) {
        if (Turned) std::swap(SX, SY);
        if (Kind == PadShape::Rectangular) {
            Shape = MakeRoundRectShape(L, CX - SX / 2, CY - SY / 2, CX + SX / 2, CY + SY / 2, 0);
        } else if (Kind == PadShape::Round) {
            // Unequal sizes make a line with round ends whose length is the difference of the
            // sizes. For 600000 by 200000 it runs from CX - 200000 to CX + 200000 with a half
            // width of 100000.
            if (SX == SY)
                Shape = MakeCircleShape(L, CX, CY, SX / 2);
            else if (SX > SY)
                Shape = MakeLineShape(L, CX - (SX - SY) / 2, CY, CX + (SX - SY) / 2, CY, SY / 2);
            else
                Shape = MakeLineShape(L, CX, CY - (SY - SX) / 2, CX, CY + (SY - SX) / 2, SX / 2);
        } else {
            // Other kinds carry just their kind and layer; the geometry keeps its initial values.
            Shape.Kind = Kind;
        }
    } else if (Kind == PadShape::Round) {
        if (SX == SY) {
            Shape = MakeCircleShape(L, CX, CY, SX / 2);
        } else {
            TRealPoint E1, E2;
            OblongEnds(X, Y, XS, YS, Rotation, E1, E2);
            Shape = MakeLineShape(L, E1.X, E1.Y, E2.X, E2.Y, std::min(XS, YS) / 2.0);
        }
    } else if (Kind == PadShape::Rectangular) {
        Shape = MakeRotatedRectShape(L, TurnedCorners(X, Y, XS, YS, Rotation));
    } else {
        Shape.Kind = Kind;
    }
    // The shapes that were given only a kind have no layer until here.
    Shape.Layer = L;
}

void TPad::Mirror(Coord Axis, Integer Kind) {
    MirrorCoordinate(X, Y, Axis, Kind);
    MirrorAngle(Rotation, Kind);
    Validate();
}

void TPad::FlipLayer() {
    TPrimitive::FlipLayer();
    // Only the two outer entries change places; entries 2 to 31 stay. The arrays are written
    // directly, so the stack is marked stale by hand.
    std::swap(StackShape[eTopLayer], StackShape[eBottomLayer]);
    std::swap(StackXSize[eTopLayer], StackXSize[eBottomLayer]);
    std::swap(StackYSize[eTopLayer], StackYSize[eBottomLayer]);
    StackValid = false;
}

void TPad::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    // The centre moves around (AX, AY) first, then the pad's own angle grows by the same amount,
    // so the pad turns rigidly with its surroundings.
    RotatePointAbout(X, Y, AX, AY, Angle);
    AddAngle(Rotation, Angle);
    Validate();
}

void TPad::SetTestPointTop(bool Value) {
    // A request for a side the pad is not on is passed down as false: true for a pad on the bottom
    // layer clears the top mark rather than leaving it unchanged.
    TPrimitive::SetTestPointTop(Value && (Layer == eTopLayer || Layer == eMultiLayer));
}

void TPad::SetTestPointBottom(bool Value) {
    TPrimitive::SetTestPointBottom(Value && (Layer == eBottomLayer || Layer == eMultiLayer));
}

Integer TPad::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    const Integer Result = Board ? PadDialogServices().RunChangePadDialog(*Board, *this) : 7;
    // The dialog may have changed the pad while it was open.
    if (Result == 7) PopState();
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Names and texts.

void TPad::GetFullPadName(std::string& Text) const {
    // With designator U1 and name 3 the text is "U1-3"; a failed designator lookup gives
    // "#Error-3", and a pad without a usable component "Free-3".
    if (TComp* C = PadComponent(*this)) {
        std::string Designator;
        if (OwnerServices().GetComponentDesignator(C, Designator))
            Text = Designator + "-" + Name.Get();
        else
            Text = "#Error-" + Name.Get();
        return;
    }
    Text = "Free-" + Name.Get();
}

// Unlike GetFullPadName, leaves the text empty for a free pad, and an empty designator becomes "No
// Text".
void GetPadDesignatorAndName(const TPad& Pad, std::string& Text) {
    Text.clear();
    TComp* C = PadComponent(Pad);
    if (!C) return;
    std::string Designator;
    OwnerServices().GetComponentDesignator(C, Designator);
    if (Designator.empty()) Designator = "No Text";
    Text = Designator + "-" + Pad.Name.Get();
}

void TPad::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    std::string Full, SX, SY, LayerText;
    GetFullPadName(Full);
    // Positions are shown relative to the board's origin: X = 1500000 with an origin at 1000000 is
    // shown as 500000 in the board's unit.
    UnitCoordToString(Board->IsImperialUnits(), X - Board->OriginX, SX);
    UnitCoordToString(Board->IsImperialUnits(), Y - Board->OriginY, SY);
    GetLayerName(Layer, Board, LayerText);
    Text = "Pad " + Full + "(" + SX + "," + SY + ")  " + LayerText;
}

void TPad::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    std::string NetId;
    // Without a usable net the identifier stays empty and the text begins with a bare "Net:".
    if (TPrimitive* N = OwnerAsPrimitive(TOwnerKind::Net, Net)) N->GetIdentifier(NetId);
    const bool Imperial = Board->IsImperialUnits();
    // The sizes are the largest over the layers, which for a complex stack may come from different
    // layers.
    Text = "Net:" + NetId + " X-Size:" + CoordToUnitString(GetMaxXSize(), Imperial) +
           " Y-Size:" + CoordToUnitString(GetMaxYSize(), Imperial) + " Hole:" + CoordToUnitString(HoleSize, Imperial);
}

std::unique_ptr<TDrillLayerPair> TPad::GetDrillLayerPair() const {
    if (Layer != eMultiLayer || !Board || !Board->LayerStack) return nullptr;
    const TLayerObject* First = Board->LayerStack->FirstLayer();
    const TLayerObject* Last = Board->LayerStack->LastLayer();
    // A stack that has no first or last layer gives no pair, so callers must expect null even for
    // a MultiLayer pad on a board.
    if (!First || !Last) return nullptr;
    auto Pair = std::make_unique<TDrillLayerPair>(Board);
    Pair->LowLayer = First->LayerId;
    Pair->HighLayer = Last->LayerId;
    return Pair;
}

bool TouchesPlaneSplitPrimitives(const TPad& Pad) {
    // The net flag and the net link must both hold, and the link must pass IsObjectReference,
    // before the planes under the drill are looked up.
    if (!Pad.Board || !Pad.GetInNet() || !Pad.Net || !IsObjectReference(Pad.Net) || Pad.Layer != eMultiLayer)
        return false;
    return !GetPlanesTouchedByDrill(Pad).Empty();
}

}  // namespace trazelle
