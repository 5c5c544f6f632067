/*
 * Turns a dimension's style and reference points into the strings and coordinates of its child
 * tracks, arcs and texts. Prepare takes a copy of the style first, because the setters, the text
 * formatting and the gap calculations read that copy and not the dimension. A child text is filled
 * by SetText, then located by PlaceText, which also yields the two points between which the
 * dimension line is left open; for text that stays where it is, ClipLineAtText and ClipArcAtText
 * find that opening from the text's outline. Directions from the plane helpers are in radians,
 * while arc angles, AngleSpan and SnapAngle work in degrees.
 */
#include "model/dimensions/DimensionLayout.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PrimShape.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace trazelle {

namespace {

// The first two are the codes used while a string is composed, the last two are what the text font
// draws for them. 248 appears on both sides with different meanings, which fixes the order of the
// replacements in FormatValueText and FormatAngleText.
constexpr char DegreeSign = static_cast<char>(176);
constexpr char DiameterSign = static_cast<char>(248);
constexpr char FontDiameterCode = static_cast<char>(155);
constexpr char FontDegreeCode = static_cast<char>(248);

// Precision as printf takes it: a negative one would fall back to six decimals.
Integer SafePrecision(Integer P) { return std::clamp<Integer>(P, 0, 20); }

std::string Fixed(double V, Integer Precision) {
    // Large enough for any finite double: 309 digits before the point, 20 decimals, a point, a
    // sign and the terminator come to 332 characters.
    char Buf[512];
    std::snprintf(Buf, sizeof Buf, "%.*f", SafePrecision(Precision), V);
    return Buf;
}

std::string Whole(Integer V) { return std::to_string(V); }

Integer TruncInt(double V) { return TruncToInt(V); }

TPoint Rounded(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

Coord RoundedDistance(const TPoint& A, const TPoint& B) { return RoundToInt(RealDistance(A.X, A.Y, B.X, B.Y)); }

// The difference of two directions in degrees, at most 180.
double AngleDifference(double A, double B) {
    double D = std::fabs(NormalizedAngle(A) - NormalizedAngle(B));
    // Takes the shorter way round: 350 and 10 are 340 apart by subtraction, so the answer is 20.
    if (D > 180) D = 360 - D;
    return D;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Value texts.

std::string FormatDimensionValue(std::string_view Format, TDimensionUnit Unit, Integer Precision, double Value,
                                 std::string_view Prefix, std::string_view Suffix, bool Imperial) {
    // The value is rounded to a whole Coord before conversion, so the decimals shown describe the
    // rounded length.
    const Coord V = RoundToInt(Value);
    // The automatic unit is resolved here, before the switch, so that the number and the unit word
    // come from the same choice.
    if (Unit == duAutomaticUnit) Unit = Imperial ? duMils : duMillimeters;
    double Number = 0;
    std::string UnitWord;
    switch (Unit) {
        case duMils: Number = CoordToMils(V), UnitWord = "mil"; break;
        case duInches: Number = CoordToMils(V) / 1000.0, UnitWord = "in"; break;
        case duMillimeters: Number = CoordToMM(V), UnitWord = "mm"; break;
        case duCentimeters: Number = CoordToMM(V) / 10.0, UnitWord = "cm"; break;
        default: break;
    }
    // Stays empty for a format that is none of the three below; the result is then just prefix and
    // suffix.
    std::string Middle;
    if (Format == "10")
        Middle = Fixed(Number, Precision);
    else if (Format == "10mil")
        Middle = Fixed(Number, Precision) + UnitWord;
    else if (Format == "10 (mil)")
        Middle = Fixed(Number, Precision) + " (" + UnitWord + ")";
    std::string R(Prefix);
    R += Middle;
    R += Suffix;
    return R;
}

std::string FormatDimensionAngle(std::string_view Format, TDimensionUnit Unit, Integer Precision, double Angle,
                                 std::string_view Prefix, std::string_view Suffix) {
    std::string Middle;
    if (!Format.empty()) {
        // Radians ignore the layout asked for by the format: any format that is not empty gives
        // the plain number.
        if (Unit == duRadians) {
            Middle = Fixed(Angle * std::numbers::pi / 180.0, Precision);
        } else {
            // Splits the angle into degrees, minutes and seconds, each step keeping the fraction
            // of the one before. 12.5625 gives D = 12, M = 33.75, so 33 minutes, and S = 45.
            const Integer D = TruncInt(Angle);
            const double M = (Angle - D) * 60.0;
            const Integer Minutes = TruncInt(M);
            const double S = (M - Minutes) * 60.0;
            char Buf[64];
            std::snprintf(Buf, sizeof Buf, "%d%c%.2d'", D, DegreeSign, Minutes);
            if (Format == "10") {
                Middle = Whole(D);
            } else if (Format == "10*10*") {
                Middle = Buf;
            } else if (Format == "10*10*10**") {
                std::string Seconds = Fixed(S, Precision);
                // Pads a single digit before the decimal point, so 5.25 seconds reads 05.25 and
                // lines up with the two-digit minutes.
                if (Seconds.size() >= 2 && Seconds[1] == '.') Seconds.insert(0, "0");
                Middle = std::string(Buf) + Seconds + "''";
            } else {
                // An unknown format still shows the whole degrees with the sign, unlike
                // FormatDimensionValue, which drops the number.
                Middle = Whole(D) + DegreeSign;
            }
        }
    }
    std::string R(Prefix);
    R += Middle;
    R += Suffix;
    return R;
}

// ---------------------------------------------------------------------------------------------
// Plane helpers.

double DirectionOf(double DY, double DX) {
    constexpr double Pi = std::numbers::pi;
    // A vertical direction is settled first because the quotient below would divide by zero. The
    // zero vector counts as direction 0.
    if (DX == 0) {
        if (DY > 0) return Pi / 2;
        if (DY < 0) return 3 * Pi / 2;
        return 0;
    }
    // T is the acute angle to the X axis, which the two returns mirror into the right quadrant.
    // For DY = -1 and DX = 1, T is pi/4 and the result 7 pi/4.
    const double T = std::atan(std::fabs(DY / DX));
    if (DX >= 0) return DY >= 0 ? T : 2 * Pi - T;
    return DY >= 0 ? Pi - T : Pi + T;
}

double DirectionBetween(double X1, double Y1, double X2, double Y2) {
    if (X1 != X2) return DirectionOf(Y2 - Y1, X2 - X1);
    if (Y1 < Y2) return std::numbers::pi / 2;
    if (Y1 > Y2) return 3 * std::numbers::pi / 2;
    return 0;
}

void RotateOffset(Coord& X, Coord& Y, double A) {
    const double C = std::cos(A), S = std::sin(A);
    // Both inputs are copied because X is overwritten before Y is computed from it.
    const double DX = X, DY = Y;
    X = RoundToInt(DX * C - DY * S);
    Y = RoundToInt(DX * S + DY * C);
}

double AngleSpan(double Start, double End) {
    double S = End - Start;
    // A sweep through zero gets one full turn added: from 350 to 10 the difference is -340, which
    // becomes 20.
    if (Start > End) S += 360;
    return NormalizedAngle(S);
}

// True when B lies in A's quadrant or in one of the next two counter-clockwise, so swapping the
// arguments can change the answer. With quadrants numbered 1 to 4, A in 3 accepts 3, 4 and 1 and
// rejects 2.
bool IsWithinThreeQuadrants(double A, double B) {
    const Integer QA = AngleQuadrant(A), QB = AngleQuadrant(B);
    return QB == QA || QB == QA % 4 + 1 || QB == (QA + 1) % 4 + 1;
}

bool OrderPoints(TPoint& P, TPoint& Q) {
    if (P.X > Q.X || (P.X == Q.X && P.Y > Q.Y)) {
        std::swap(P, Q);
        return true;
    }
    return false;
}

void ReplaceChar(std::string& S, char From, char To) { std::replace(S.begin(), S.end(), From, To); }

// ---------------------------------------------------------------------------------------------
// The positioner.

void TPositioner::CopyStyle() {
    const TDimension& D = *Dimension;
    TextHeight = D.TextHeight;
    Font = D.Font;
    TextLineWidth = D.TextLineWidth;
    TextPosition = D.TextPosition;
    TextGap = D.TextGap;
    TextFormat = D.GetTextFormat();
    TextDimensionUnit = D.TextDimensionUnit;
    TextPrecision = D.TextPrecision;
    TextPrefix = D.GetTextPrefix();
    TextSuffix = D.GetTextSuffix();
    MeasuredValue = D.MeasuredValue;
    ArrowSize = D.ArrowSize;
    ArrowLineWidth = D.ArrowLineWidth;
    ArrowLength = D.ArrowLength;
    ArrowPosition = D.ArrowPosition;
    ExtensionOffset = D.ExtensionOffset;
    ExtensionLineWidth = D.ExtensionLineWidth;
    ExtensionPickGap = D.ExtensionPickGap;
}

void TPositioner::Prepare() {
    Dimension->RestoreChildOrder();
    CopyStyle();
}

// Keeps an extension line clear of the object it points at. A pad counts with the larger of its
// two maximum sizes, whatever the direction of the line: 60 by 100 with an ExtensionPickGap of 10
// gives 60. A reference without a primitive, or to another kind of primitive, gets the bare gap.
Coord TPositioner::GetPickGap(const TDimensionReference& R) const {
    Coord Half = 0;
    if (R.Prim && IsObjectReference(R.Prim)) {
        if (const auto* T = dynamic_cast<const TTrack*>(R.Prim))
            Half = T->Width / 2;
        else if (const auto* A = dynamic_cast<const TArc*>(R.Prim))
            Half = A->Width / 2;
        else if (const auto* V = dynamic_cast<const TVia*>(R.Prim))
            Half = V->Diameter / 2;
        else if (const auto* P = dynamic_cast<const TPad*>(R.Prim))
            Half = std::max(P->GetMaxXSize(), P->GetMaxYSize()) / 2;
    }
    return ExtensionPickGap + Half;
}

void TPositioner::SetTrack(TTrack& T, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) const {
    T.X1 = X1, T.Y1 = Y1, T.X2 = X2, T.Y2 = Y2, T.Width = Width;
    T.Layer = Dimension->Layer;
    T.SetTempFlag32(false), T.SetTempFlag2(false), T.SetTempFlag4(false);
}

void TPositioner::SetArc(TArc& A, Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle,
                         Coord Width) const {
    A.XCenter = XCenter, A.YCenter = YCenter, A.Radius = Radius;
    A.StartAngle = StartAngle, A.EndAngle = EndAngle, A.Width = Width;
    A.Layer = Dimension->Layer;
    A.SetTempFlag32(false), A.SetTempFlag2(false), A.SetTempFlag4(false);
}

void TPositioner::SetText(TText& T, std::string_view String, Coord TX, Coord TY) const {
    T.SetText(String);
    T.Height = TextHeight;
    T.Width = TextLineWidth;
    T.Font = Font;
    T.Layer = Dimension->Layer;
    T.SetTempFlag32(false), T.SetTempFlag2(false), T.SetTempFlag4(false);
    // A manually placed text keeps its location, rotation and mirroring; only string, size, font
    // and layer are refreshed. In the other positions the rotation goes back to 0, which PlaceText
    // relies on when it measures the text.
    if (TextPosition != tpManual) {
        T.MirrorFlag = false;
        T.X = TX;
        T.Y = TY;
        T.Rotation = 0;
    }
}

std::string TPositioner::FormatValueText(double Value) const {
    // A dimension that is not on a board formats its automatic unit as imperial.
    const bool Imperial = Dimension->Board ? Dimension->Board->IsImperialUnits() : true;
    std::string S =
        FormatDimensionValue(TextFormat, TextDimensionUnit, TextPrecision, Value, TextPrefix, TextSuffix, Imperial);
    // The diameter sign has to go first. Replacing the degree sign first would turn it into 248,
    // and the second replacement would then make a diameter code of it.
    ReplaceChar(S, DiameterSign, FontDiameterCode);
    ReplaceChar(S, DegreeSign, FontDegreeCode);
    return S;
}

std::string TPositioner::FormatAngleText(double Value) const {
    std::string S = FormatDimensionAngle(TextFormat, TextDimensionUnit, TextPrecision, Value, TextPrefix, TextSuffix);
    ReplaceChar(S, DiameterSign, FontDiameterCode);
    ReplaceChar(S, DegreeSign, FontDegreeCode);
    return S;
}

// Draws the head as two strokes starting at the tip. They are laid out for a direction of 0 and
// then turned towards From: a size of 60 puts their ends at (60, 20) and (60, -20) from the tip.
// If From equals Tip the direction is 0 and the head opens along positive X.
void TPositioner::MakeArrowHead(TTrack& T1, TTrack& T2, const TPoint& From, const TPoint& Tip) const {
    const Coord S = ArrowSize;
    const double A = DirectionBetween(Tip.X, Tip.Y, From.X, From.Y);
    Coord AX = S, AY = S / 3, BX = S, BY = -(S / 3);
    RotateOffset(AX, AY, A);
    RotateOffset(BX, BY, A);
    SetTrack(T1, Tip.X, Tip.Y, Tip.X + AX, Tip.Y + AY, ArrowLineWidth);
    SetTrack(T2, Tip.X, Tip.Y, Tip.X + BX, Tip.Y + BY, ArrowLineWidth);
}

// Moves Point along the ray from From, outwards for a positive Delta and back towards From for a
// negative one. With From at (0, 0) and Point at (100, 0), a Delta of -20 gives (80, 0).
// Coinciding points have direction 0, so Point then moves along X.
void TPositioner::ExtendPoint(const TPoint& From, TPoint& Point, Coord Delta) {
    const Coord D = RoundedDistance(From, Point);
    const double A = DirectionBetween(From.X, From.Y, Point.X, Point.Y);
    // Summed as doubles so that the addition itself cannot overflow the integer type before
    // rounding.
    Coord OX = RoundToInt(double(D) + double(Delta)), OY = 0;
    RotateOffset(OX, OY, A);
    Point = {RoundToInt(double(From.X) + OX), RoundToInt(double(From.Y) + OY)};
}

void TPositioner::MakeExtensionLine(TTrack& Track, const TPoint& Foot, const TDimensionReference& Reference) const {
    TPoint P;
    Dimension->GetReferenceRecordPoint(Reference, P.X, P.Y);
    // A reference lying on the dimension line gives no direction to follow, so a vertical stub
    // reaching ExtensionOffset to either side stands in for the line.
    if (SamePoint(P, Foot)) {
        SetTrack(Track, Foot.X, Foot.Y + ExtensionOffset, Foot.X, Foot.Y - ExtensionOffset, ExtensionLineWidth);
        return;
    }
    // The near end is pulled back from the reference by the pick gap, and the far end runs past
    // the foot. Reference (0, 0), foot (0, 1000), gap 50 and offset 100 give a track from (0, 50)
    // to (0, 1100).
    TPoint S = P;
    ExtendPoint(Foot, S, -GetPickGap(Reference));
    TPoint E = Foot;
    ExtendPoint(S, E, ExtensionOffset);
    SetTrack(Track, S.X, S.Y, E.X, E.Y, ExtensionLineWidth);
}

// Works in a frame whose X axis runs from P1 to P2, then rotates the text corner and both gap ends
// into board coordinates. SetText must have run before, since the box measured here is used as the
// size of the unrotated text.
void TPositioner::PlaceText(TText& Text, const TPoint& P1, const TPoint& P2, TPoint& GapStart, TPoint& GapEnd,
                            TDimensionTextPosition Position) const {
    const Coord L = RoundedDistance(P1, P2);
    const double F = DirectionBetween(P1.X, P1.Y, P2.X, P2.Y);
    Text.Validate();
    Coord BX1, BY1, BX2, BY2;
    Text.GetBoundingRect(BX1, BY1, BX2, BY2);
    const Coord W = BX2 - BX1, H = BY2 - BY1, G = TextGap;
    const Coord M = 2 * G + W;
    Coord LX = 0, LY = 0;
    switch (Position) {
        case tpCenter: LX = (L - M) / 2, LY = -(H / 2); break;
        case tpTop: LX = (L - M) / 2, LY = H; break;
        case tpBottom: LX = (L - M) / 2, LY = -2 * H; break;
        case tpRight: LX = L + G, LY = -(H / 2); break;
        case tpLeft: LX = -G - W, LY = -(H / 2); break;
        // With L = 1000, W = 200, G = 20 and an ArrowLength of 100, LX is 680 and the gap below
        // runs from 660 to 900, exactly where the arrow begins.
        case tpInsideRight: LX = L - ArrowLength - G - W, LY = -(H / 2); break;
        case tpInsideLeft: LX = ArrowLength + G, LY = -(H / 2); break;
        case tpUniDirectional: {
            // This position keeps the text horizontal whatever the line's direction, so it sets
            // the location itself and skips the shared rotation below.
            Text.Rotation = 0;
            Text.X = (P1.X + P2.X - W) / 2;
            Text.Y = (P1.Y + P2.Y - H) / 2;
            const double SinF = std::sin(F);
            // For a nearly horizontal line the sine is close to zero and the division would blow
            // up, so the text width is taken as the opening instead.
            const Coord FW = std::fabs(SinF) <= 0.001 ? W : RoundToInt(H / SinF);
            const Coord Gp = (L - FW - 2 * G) / 2;
            Coord SX = Gp, SY = 0, EX = L - Gp, EY = 0;
            RotateOffset(SX, SY, F);
            RotateOffset(EX, EY, F);
            GapStart = {P1.X + SX, P1.Y + SY};
            GapEnd = {P1.X + EX, P1.Y + EY};
            Text.Validate();
            return;
        }
        // Any other position leaves the text's location and both gap points as the caller passed
        // them.
        default: return;
    }
    // The gap is the text width plus TextGap on both sides, held within 0 and L so that it does
    // not run past the ends of the line.
    Coord SX = std::max<Coord>(LX - G, 0), SY = LY + H / 2;
    Coord EX = std::min<Coord>(SX + W + 2 * G, L), EY = SY;
    RotateOffset(LX, LY, F);
    RotateOffset(SX, SY, F);
    RotateOffset(EX, EY, F);
    Text.X = P1.X + LX;
    Text.Y = P1.Y + LY;
    Text.Rotation = RadToDeg(F);
    GapStart = {P1.X + SX, P1.Y + SY};
    GapEnd = {P1.X + EX, P1.Y + EY};
    Text.Validate();
}

bool TPositioner::TextContainsPoint(TText& Text, Coord PX, Coord PY) const {
    Coord BX1, BY1, BX2, BY2;
    Text.GetBoundingRect(BX1, BY1, BX2, BY2);
    // The box test turns away distant points before the costlier outline is built.
    if (!PointInRealBox(PX, PY, double(BX1) - 100, double(BY1) - 100, double(BX2) + 100, double(BY2) + 100))
        return false;
    TPrimShape Shape;
    Text.FillTextOutlineShape(Shape);
    InflateShape(Shape, TextGap);
    return ShapeHitsPoint(Shape, PX, PY);
}

// Finds the opening the text makes in the line P0 to P1: A is its end on P0's side, B on P1's. The
// text is validated first because the hit tests and the corners depend on its current geometry.
void TPositioner::ClipLineAtText(TText& Text, const TPoint& P0, const TPoint& P1, TPoint& A, TPoint& B) const {
    Text.Validate();
    const bool In0 = TextContainsPoint(Text, P0.X, P0.Y);
    const bool In1 = TextContainsPoint(Text, P1.X, P1.Y);
    // One unit beside the end point, so that the piece of line at a covered end keeps a length
    // above zero.
    const TPoint Stub0{P0.X + 1, P0.Y}, Stub1{P1.X + 1, P1.Y};
    if (In0 && In1) {
        A = Stub0, B = Stub1;
        return;
    }
    const std::array<TPoint, 4> C = Text.GetCorners(TextGap);
    std::vector<TPoint> Crossings;
    for (int K = 0; K < 4; ++K) {
        const TPoint& S1 = C[K];
        const TPoint& S2 = C[(K + 1) % 4];
        TRealPoint R;
        if (!SegmentIntersection(S1.X, S1.Y, S2.X, S2.Y, P0.X, P0.Y, P1.X, P1.Y, true, R)) continue;
        const TPoint X = Rounded(R);
        if (In0) {
            A = Stub0, B = X;
        } else if (In1) {
            A = X, B = Stub1;
        }
        Crossings.push_back(X);
    }
    if (Crossings.empty()) {
        // The line misses the text. Both ends meet in the middle, which leaves no opening.
        A = B = {(P0.X + P1.X) / 2, (P0.Y + P1.Y) / 2};
    } else if (Crossings.size() == 2 && !In0 && !In1) {
        // Crossings come in the order of the box edges, not along the line, so they are sorted by
        // distance from P0. Found at x = 600 and then 400 on a line from 0 to 1000, they give A at
        // 400 and B at 600.
        const bool SecondNearer = RealDistance(P0.X, P0.Y, Crossings[1].X, Crossings[1].Y) <
                                  RealDistance(P0.X, P0.Y, Crossings[0].X, Crossings[0].Y);
        A = Crossings[SecondNearer ? 1 : 0];
        B = Crossings[SecondNearer ? 0 : 1];
    }
}

void TPositioner::ClipArcAtText(TText& Text, const TPoint& Centre, Coord Radius, double StartAngle, double EndAngle,
                                double& GapStart, double& GapEnd) const {
    Text.Validate();
    const TRealPoint S = PointOnCircleAtAngle(Centre.X, Centre.Y, StartAngle, Radius);
    const TRealPoint E = PointOnCircleAtAngle(Centre.X, Centre.Y, EndAngle, Radius);
    const bool In0 = TextContainsPoint(Text, RoundToInt(S.X), RoundToInt(S.Y));
    const bool In1 = TextContainsPoint(Text, RoundToInt(E.X), RoundToInt(E.Y));
    if (In0 && In1) {
        // Both ends are covered, so only a stub of one degree is kept at either end of the arc.
        GapStart = StartAngle + 1;
        GapEnd = EndAngle - 1;
        return;
    }
    // Deliberately starts inside out, with each limit at the opposite end, so that the first
    // crossing can replace both.
    GapStart = EndAngle;
    GapEnd = StartAngle;
    TRealArc Arc;
    Arc.CX = Centre.X, Arc.CY = Centre.Y, Arc.R = Radius, Arc.StartAngle = StartAngle, Arc.EndAngle = EndAngle;
    ComputeArcEndPoints(Arc);
    const std::array<TPoint, 4> C = Text.GetCorners(TextGap);
    for (int K = 0; K < 4; ++K) {
        const TRealSegment Seg{double(C[K].X), double(C[K].Y), double(C[(K + 1) % 4].X), double(C[(K + 1) % 4].Y)};
        TRealPoint Q[2];
        const Integer N = ArcSegmentIntersection(Arc, Seg, Q[0], Q[1]);
        for (Integer I = 0; I < N && I < 2; ++I) {
            const double Theta = AngleOfPoint(Q[I].X, Q[I].Y, Centre.X, Centre.Y);
            // Crossings are compared by their sweep from StartAngle, not by the angle itself. On
            // an arc from 350 to 40, crossings at 355 and 10 have sweeps of 5 and 20, so 355 is
            // the start of the gap although its number is larger.
            const double Sweep = AngleSpan(StartAngle, Theta);
            if (Sweep < AngleSpan(StartAngle, GapStart)) GapStart = Theta;
            if (Sweep > AngleSpan(StartAngle, GapEnd)) GapEnd = Theta;
        }
    }
    if (In0)
        GapStart = StartAngle + 1;
    else if (In1)
        GapEnd = EndAngle - 1;
    // Neither limit has moved, so the text does not touch the arc; both go to the middle of the
    // sweep and no gap opens.
    if (GapStart == EndAngle && GapEnd == StartAngle)
        GapStart = GapEnd = StartAngle + AngleSpan(StartAngle, EndAngle) / 2;
}

double TPositioner::SnapAngle(double Step, double Start, double End, double Angle) {
    NormalizeAngle(Start);
    NormalizeAngle(End);
    NormalizeAngle(Angle);
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(Step > 0)) return Angle;
    // S is the first multiple of Step beyond Start, E the last one not beyond End; a multiple
    // equal to Start is skipped, one equal to End counts. Step 15, Start 20 and End 100 give 30
    // and 90, so an Angle of 97 lands on 90 and one of 52 on 45. When End is not above Start, a
    // turn is added: 350 to 40 gives E = 390, normalised to 30.
    double S = Step * std::trunc(Start / Step + 1);
    double E = End > Start ? Step * std::trunc(End / Step) : Step * std::trunc((End + 360) / Step);
    NormalizeAngle(S);
    NormalizeAngle(E);
    if (!IsAngleInArc(S, E, Angle)) Angle = AngleDifference(Angle, E) < AngleDifference(Angle, S) ? E : S;
    return Step * RoundToInt(Angle / Step);
}

}  // namespace trazelle
