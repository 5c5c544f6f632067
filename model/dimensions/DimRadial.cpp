/*
 * Shows an arc's radius or diameter with an arrow on the arc, a line to a kink and a shoulder to
 * the text. Prepare reads the references and text location, snaps both directions and leaves the
 * resulting points in the positioner; the three layout steps only draw from those points, so it
 * has to run first. The diameter kind shares this geometry and adds a second arrow with its tail
 * on the opposite side.
 */
#include "model/dimensions/DimRadial.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <string>

namespace trazelle {

namespace {

TPoint Rounded(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

TPoint CirclePoint(const TPoint& C, double Angle, double R) {
    return Rounded(PointOnCircleAtAngle(C.X, C.Y, Angle, R));
}

Coord RoundedDistance(const TPoint& P, const TPoint& Q) { return RoundToInt(RealDistance(P.X, P.Y, Q.X, Q.Y)); }

// The IsObjectReference test must precede the cast, so that a Prim that fails it is not
// dereferenced.
const TArc* ArcOf(const TDimensionReference& R) {
    return R.Prim && IsObjectReference(R.Prim) ? dynamic_cast<const TArc*>(R.Prim) : nullptr;
}

// ---- the kind's own record keys --------------------------------------------------------------

void WriteRadialKeys(const TDimension& D, std::string& Text) {
    ParameterFields().AddDoubleParameter(Text, "AngleStep", static_cast<const TRadialDimension&>(D).AngleStep);
}

// A missing key keeps the current AngleStep. A non-finite value throws before the assignment, so
// it never reaches the field.
void ReadRadialKeys(TDimension& D, std::string_view Text) {
    double V = 0;
    if (!ParameterFields().GetDoubleParameter(Text, "AngleStep", V)) return;
    if (!std::isfinite(V)) throw EDimensionRecordDamaged("Damaged dimension record: AngleStep is not a finite angle");
    static_cast<TRadialDimension&>(D).AngleStep = V;
}

// The static initialiser registers both kinds once, on the first construction of either; later
// calls do nothing.
void RegisterRadialKeys() {
    static const bool Done = (RegisterDimensionKindKeys(dkRadial, WriteRadialKeys, ReadRadialKeys),
                              RegisterDimensionKindKeys(dkRadialDiameter, WriteRadialKeys, ReadRadialKeys), true);
    (void)Done;
}

}  // namespace

// =============================================================================================
// The dimensions.

TRadialDimension::TRadialDimension() : TRadialDimension(dkRadial) {}

TRadialDimension::TRadialDimension(TDimensionKind Kind) {
    RegisterRadialKeys();
    if (Kind == dkRadialDiameter)
        BuildKind(Kind, 1, 0, 7, 2, std::make_unique<TRadialDiameterPositioner>(*this));
    else
        BuildKind(Kind, 1, 0, 4, 2, std::make_unique<TRadialPositioner>(*this));
    TRadialDimension::SetDefaults();
}

void TRadialDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TRadialDimensionFields&>(*this));
}

// Reads in the order WriteState puts: the base's state, then this block. Changing one side alone
// would shift Pos for what follows.
void TRadialDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TRadialDimensionFields&>(*this), Pos);
}

void TRadialDimension::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The constructor makes the same children every time: they are copied in place.
    TDimension::CopyTo(Dest, true);
    if (auto* D = dynamic_cast<TRadialDimension*>(&Dest)) D->AngleStep = AngleStep;
}

void TRadialDimension::SetDefaults() {
    TDimension::SetDefaults();
    AngleStep = 45.0;
    TextPosition = tpUniDirectional;
    SetTextPrefix("R ");
    ArrowPosition = apOutside;
}

void TRadialDimension::GetReferenceRecordPoint(const TDimensionReference& Reference, Coord& PX, Coord& PY) const {
    if (const TArc* Arc = ArcOf(Reference)) {
        PX = Arc->XCenter;
        PY = Arc->YCenter;
        return;
    }
    TDimension::GetReferenceRecordPoint(Reference, PX, PY);
}

// Needs the arc and the kink. The new text point is measured from SnappedK, not K, because Prepare
// moves K to a midpoint when the text lies inside the circle.
void TRadialDimension::MoveKinkAndText(Coord DX, Coord DY, Coord TextDistance, double TextAngle) {
    if (References_Count < 2) return;
    References[1].PointX += DX;
    References[1].PointY += DY;
    auto* P = static_cast<TRadialPositioner*>(Positioner.get());
    P->Prepare();
    const TPoint K = P->SnappedK;
    const TPoint Text = CirclePoint(K, TextAngle, TextDistance);
    SetTextLocation(Text.X, Text.Y);
    References[1].PointX = K.X;
    References[1].PointY = K.Y;
}

TRadialDiameterDimension::TRadialDiameterDimension() : TRadialDimension(dkRadialDiameter) {
    TRadialDiameterDimension::SetDefaults();
}

void TRadialDiameterDimension::SetDefaults() {
    TRadialDimension::SetDefaults();
    SetTextPrefix(std::string(1, static_cast<char>(248)) + " ");
}

// =============================================================================================
// The positioner.

TText* TRadialPositioner::TextChild() const {
    return Dimension->ChildCount() > 0 ? dynamic_cast<TText*>(Dimension->ChildAt(0)) : nullptr;
}

TTrack* TRadialPositioner::TrackChild(Integer Index) const {
    return Index >= 0 && Index < Dimension->ChildCount() ? dynamic_cast<TTrack*>(Dimension->ChildAt(Index)) : nullptr;
}

void TRadialPositioner::Prepare() {
    TPositioner::Prepare();
    auto& D = static_cast<TRadialDimension&>(*Dimension);
    D.GetReferencePoint(0, C.X, C.Y);
    D.GetReferencePoint(1, K.X, K.Y);
    T = {D.TextX, D.TextY};

    const TArc* Arc = D.References_Count > 0 ? ArcOf(D.References[0]) : nullptr;
    R = Arc ? Arc->Radius : 0;
    StartAngle = Arc ? Arc->StartAngle : 0;
    EndAngle = Arc ? Arc->EndAngle : 360;

    // Only the radius kind has an inside case. The text point then replaces the kink, and apInside
    // is set on the positioner's copy, leaving the dimension's own setting alone.
    Inside =
        D.DimensionKind == dkRadial && PointInCircle({double(C.X), double(C.Y), double(R)}, {double(T.X), double(T.Y)});
    if (Inside) {
        K = T;
        ArrowPosition = apInside;
    }
    if (R == 0) ArrowPosition = apOutside;
    // A kink on the centre has no direction, so it is nudged by one unit.
    if (SamePoint(K, C)) K.X += 1;

    // The kink turns about the centre and keeps its distance. With C (0, 0), K (1000, 900), a step
    // of 45 and a full circle, about 42 degrees becomes 45 and the distance 1345 gives K (951,
    // 951). Phi is measured from this new K, so the order matters.
    Theta = SnapAngle(D.AngleStep, StartAngle, EndAngle, AngleOfPoint(K.X, K.Y, C.X, C.Y));
    K = CirclePoint(C, Theta, RoundedDistance(C, K));
    SnappedK = K;
    Phi = SnapAngle(D.AngleStep, 0, 360, AngleOfPoint(T.X, T.Y, K.X, K.Y));
    T = CirclePoint(K, Phi, RealDistance(K.X, K.Y, T.X, T.Y));

    A = CirclePoint(C, Theta, R);
    Tail = K;
    if (SamePoint(Tail, A)) Tail.X += 1;
    O = CirclePoint(C, Theta + 180, R);
    U = CirclePoint(C, Theta + 180, double(R) + ArrowLength);

    // The line and the shoulder share one straight run: with A (1000, 0) and K (400, 0) the text
    // point is 400, the new K 700, and the two tracks cover 1000 to 700 and 700 to 400.
    if (Inside) {
        T = K;
        K = {(A.X + K.X) / 2, (A.Y + K.Y) / 2};
    }
    LineStart = A, LineEnd = K;
    ShoulderStart = K, ShoulderEnd = T;
    // The arrow line starts at the centre and reaches the arc even when the kink is within the
    // circle. Both tails move to the centre, so the heads open inward.
    if (!Inside && ArrowPosition == apInside) {
        LineStart = C;
        if (PointInCircle({double(C.X), double(C.Y), double(R)}, {double(K.X), double(K.Y)})) LineEnd = A;
        Tail = C;
        U = C;
    }

    // The radius is stored for the diameter kind too; only its text doubles the value.
    D.MeasuredValue = R;
    MeasuredValue = R;
    D.X = K.X;
    D.Y = K.Y;
    D.RememberLayout();
}

void TRadialPositioner::Layout() {
    Prepare();
    LayoutArrows();
    LayoutLines();
    LayoutText();
}

void TRadialPositioner::LayoutArrows() {
    TTrack *T1 = TrackChild(1), *T2 = TrackChild(2);
    if (T1 && T2) MakeArrowHead(*T1, *T2, Tail, A);
}

void TRadialPositioner::LayoutLines() {
    if (TTrack* L = TrackChild(3)) SetTrack(*L, LineStart.X, LineStart.Y, LineEnd.X, LineEnd.Y, ArrowLineWidth);
    if (TTrack* S = TrackChild(4))
        SetTrack(*S, ShoulderStart.X, ShoulderStart.Y, ShoulderEnd.X, ShoulderEnd.Y, ArrowLineWidth);
}

void TRadialPositioner::PlaceValueText(double Value) {
    TText* Text = TextChild();
    if (!Text) return;
    SetText(*Text, FormatValueText(Value), C.X, C.Y);
    if (TextPosition == tpManual) return;
    Text->Validate();
    Coord BX1, BY1, BX2, BY2;
    Text->GetBoundingRect(BX1, BY1, BX2, BY2);
    const Coord W = BX2 - BX1, H = BY2 - BY1;
    // With TextGap 100, K.X 500 and T.X 900 the text starts at 1000. With T.X 100 and W 300 it
    // starts at -300 and ends 100 short of T. A vertical shoulder takes the left side.
    if (Dimension->TextPosition == tpUniDirectional) {
        // Horizontal, continuing the shoulder on the side it points to.
        Text->X = T.X - K.X >= 1 ? T.X + TextGap : T.X - W - TextGap;
        Text->Y = T.Y - H / 2;
        Text->Validate();
        return;
    }
    TPoint P = K, Q = T;
    // Ordering may make the text point the first one; Swapped then selects tpLeft, so the text
    // stays at the shoulder's text end.
    const bool Swapped = OrderPoints(P, Q);
    TPoint GS, GE;
    PlaceText(*Text, P, Q, GS, GE, Swapped ? tpLeft : tpRight);
}

void TRadialPositioner::LayoutText() { PlaceValueText(R); }

void TRadialDiameterPositioner::LayoutText() { PlaceValueText(2.0 * R); }

void TRadialDiameterPositioner::LayoutArrows() {
    TRadialPositioner::LayoutArrows();
    TTrack *T5 = TrackChild(5), *T6 = TrackChild(6);
    if (T5 && T6) MakeArrowHead(*T5, *T6, U, O);
}

void TRadialDiameterPositioner::LayoutLines() {
    TRadialPositioner::LayoutLines();
    if (TTrack* T7 = TrackChild(7)) SetTrack(*T7, O.X, O.Y, U.X, U.Y, ArrowLineWidth);
}

}  // namespace trazelle
