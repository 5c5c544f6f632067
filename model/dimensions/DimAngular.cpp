/*
 * Lays out an angular dimension as arcs, arrow heads, extension lines and text, all derived from
 * four reference points. ComputeAngularLines reduces the references to a centre and two ordered
 * directions, and both the text placement and the layout start from that result. SetTextLocation
 * turns a point into the stored Radius and Sector; Prepare turns those two into arc angles, end
 * points and arrow tails; Layout then writes the geometry into the existing children. Prepare has
 * to run before LayoutText, and LayoutText before the arc is cut around the text.
 */
#include "model/dimensions/DimAngular.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <string>
#include <utility>

namespace trazelle {

namespace {

// Gives null both for an index outside the child list and for a child of another type, so Layout
// can detect a damaged list with one test per child.
template <class T>
T* ChildAs(const TDimension& D, Integer Index) {
    return Index >= 0 && Index < D.ChildCount() ? dynamic_cast<T*>(D.ChildAt(Index)) : nullptr;
}

TPoint Rounded(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

TPoint CirclePoint(const TPoint& C, double Angle, double R) {
    return Rounded(PointOnCircleAtAngle(C.X, C.Y, Angle, R));
}

// A full turn is folded to 0, so A = 180 gives 0 and not 360.
double Opposite(double A) {
    double O = A + 180;
    NormalizeAngle(O);
    return O == 360 ? 0 : O;
}

// ---- the kind's own record keys --------------------------------------------------------------

void WriteAngularKeys(const TDimension& D, std::string& Text) {
    const auto& A = static_cast<const TAngularDimension&>(D);
    ParameterFields().AddCoordParameter(Text, "Radius", A.Radius);
    ParameterFields().AddIntegerParameter(Text, "Sector", A.Sector);
}

void ReadAngularKeys(TDimension& D, std::string_view Text) {
    auto& A = static_cast<TAngularDimension&>(D);
    // A dimension without a board reads its radius as imperial.
    const bool Imperial = D.Board ? D.Board->IsImperialUnits() : true;
    ParameterFields().GetCoordParameter(Imperial, Text, "Radius", A.Radius);
    Integer S = A.Sector;
    if (ParameterFields().GetIntegerParameter(Text, "Sector", S)) {
        // The number is checked before it is stored: a record with sector 5 throws and Sector
        // keeps its old value. Without the key, S still holds the current sector and nothing
        // changes.
        if (S < 0 || S > 4)
            throw EDimensionRecordDamaged("Damaged dimension record: there is no sector " + std::to_string(S));
        A.Sector = S;
    }
}

void RegisterAngularKeys() {
    // The static initialiser runs once, at the first construction; later dimensions pass straight
    // through.
    static const bool Done = (RegisterDimensionKindKeys(dkAngular, WriteAngularKeys, ReadAngularKeys), true);
    (void)Done;
}

}  // namespace

// =============================================================================================
// Lines and centre.

bool TAngularLines::SectorSpan(Integer Sector, double& Start, double& End) const {
    // With A1 = 0 and A2 = 60 the spans are 0 to 60, 60 to 180, 180 to 240 and 240 to 0. The last
    // one wraps, so End may be smaller than Start. Start and End stay untouched when the result is
    // false.
    switch (Sector) {
        case 1: Start = A1, End = A2; return true;
        case 2: Start = A2, End = A1Opp; return true;
        case 3: Start = A1Opp, End = A2Opp; return true;
        case 4: Start = A2Opp, End = A1; return true;
        default: return false;
    }
}

TAngularLines ComputeAngularLines(TDimension& D) {
    TAngularLines L;
    for (Integer I = 0; I < 4; ++I) {
        if (I < D.References_Count)
            D.GetReferencePoint(I, L.R[I].X, L.R[I].Y);
        else
            L.R[I] = {};
    }
    // Parallel lines (a line of two equal points has no direction and counts as parallel):
    // the second line is taken equal to the first and the centre is R0.
    const double D1X = double(L.R[1].X) - L.R[0].X, D1Y = double(L.R[1].Y) - L.R[0].Y;
    const double D2X = double(L.R[3].X) - L.R[2].X, D2Y = double(L.R[3].Y) - L.R[2].Y;
    TRealPoint P;
    // The cross product is zero for parallel directions: (10, 0) and (20, 0) give 10 * 0 - 0 * 20
    // = 0. It is tested first, so the intersection is not attempted for such lines.
    if (D1X * D2Y - D1Y * D2X == 0 || !SegmentIntersection(L.R[0].X, L.R[0].Y, L.R[1].X, L.R[1].Y, L.R[2].X, L.R[2].Y,
                                                           L.R[3].X, L.R[3].Y, false, P)) {
        L.Parallel = true;
        L.R[2] = L.R[0];
        L.R[3] = L.R[1];
        L.C = L.R[0];
    } else {
        L.C = Rounded(P);
    }
    L.A1 = AngleOfPoint(L.R[1].X, L.R[1].Y, L.R[0].X, L.R[0].Y);
    L.A2 = AngleOfPoint(L.R[3].X, L.R[3].Y, L.R[2].X, L.R[2].Y);
    // Directions 90 and 0 span 270 degrees counter-clockwise, so they are exchanged to 0 and 90.
    // Points and angles must change places together, and Swapped lets Prepare find the original
    // references again.
    if (!IsWithinThreeQuadrants(L.A1, L.A2) || AngleSpan(L.A1, L.A2) > 180) {
        L.Swapped = true;
        std::swap(L.R[1], L.R[3]);
        std::swap(L.R[0], L.R[2]);
        std::swap(L.A1, L.A2);
    }
    L.A1Opp = Opposite(L.A1);
    L.A2Opp = Opposite(L.A2);
    return L;
}

// =============================================================================================
// The dimension.

TAngularDimension::TAngularDimension() {
    RegisterAngularKeys();
    // One text, two arcs and six tracks, matching the child indices 0, 1 to 2 and 3 to 8 that
    // Layout uses.
    BuildKind(dkAngular, 1, 2, 6, 4, std::make_unique<TAngularPositioner>(*this));
    TAngularDimension::SetDefaults();
}

void TAngularDimension::WriteState(TStateImage& Image) const {
    // The base state goes first and the field block second; ReadState must take them in the same
    // order.
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TAngularDimensionFields&>(*this));
}

void TAngularDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TAngularDimensionFields&>(*this), Pos);
}

void TAngularDimension::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The constructor makes the same children every time: they are copied in place.
    TDimension::CopyTo(Dest, true);
    if (auto* D = dynamic_cast<TAngularDimension*>(&Dest)) D->Radius = Radius, D->Sector = Sector;
}

void TAngularDimension::SetDefaults() {
    TDimension::SetDefaults();
    SetTextFormat(std::string("%d") + static_cast<char>(176));
    TextDimensionUnit = duDegrees;
    Radius = 0;
    Sector = 0;
}

void TAngularDimension::SetTextLocation(Coord AX, Coord AY) {
    TDimension::SetTextLocation(AX, AY);
    const TAngularLines L = ComputeAngularLines(*this);
    // With the centre at (0, 0) and the text at (30, 40) the radius becomes 50 and the direction
    // about 53 degrees, which is sector 1 for lines at 0 and 90.
    Radius = RoundToInt(RealDistance(L.C.X, L.C.Y, AX, AY));
    const double Direction = AngleOfPoint(AX, AY, L.C.X, L.C.Y);
    // The first match wins, so a direction counted in two neighbouring sectors takes the lower
    // number. With no match the old sector stays.
    for (Integer S = 1; S <= 4; ++S) {
        double Start, End;
        L.SectorSpan(S, Start, End);
        if (IsAngleInArc(Start, End, Direction)) {
            Sector = S;
            return;
        }
    }
}

void TAngularDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    // Must come first: the sector is worked out again from the references as well as the text.
    TDimension::MirrorWithReferences(Axis, Kind);
    // A mirror turns the order of the lines around, so the sector number that held the text
    // before names another sector now: it is taken again from the mirrored text location.
    if (Sector != 0) SetTextLocation(TextX, TextY);
}

// =============================================================================================
// The positioner.

void TAngularPositioner::Prepare() {
    TPositioner::Prepare();
    auto& D = static_cast<TAngularDimension&>(*Dimension);
    Lines = ComputeAngularLines(D);
    R = D.Radius;
    const TPoint& C = Lines.C;

    double S, E;
    if (Lines.SectorSpan(D.Sector, S, E)) {
        StartAngle = S, EndAngle = E;
        // Odd sectors start on the first line, even ones on the second. Reference 1 stands for the
        // first line and 3 for the second, so sector 2 starts at 3 and ends at 1.
        const bool OddSector = D.Sector == 1 || D.Sector == 3;
        StartRef = OddSector ? 1 : 3;
        EndRef = OddSector ? 3 : 1;
        // Layout looks these indices up in the dimension's own references, which were never
        // exchanged.
        if (Lines.Swapped) std::swap(StartRef, EndRef);
    }
    ArcStart = CirclePoint(C, StartAngle, R);
    ArcEnd = CirclePoint(C, EndAngle, R);
    Sweep = AngleSpan(StartAngle, EndAngle);

    // Automatic placement is settled here, so LayoutText sees a definite position. A sweep of 10
    // degrees puts the text right and the arrows outside; an explicit position leaves the arrows
    // as set.
    if (TextPosition == tpAuto) {
        if (Sweep >= 15) {
            TextPosition = tpCenter;
            ArrowPosition = apInside;
        } else {
            TextPosition = tpRight;
            ArrowPosition = apOutside;
        }
    }
    // The tails run along the tangent: away from the arc with outside arrows, into it with
    // inside ones.
    const double AL = ArrowLength;
    const double Turn = ArrowPosition == apOutside ? -90 : 90;
    // For a start angle of 0 the inside tail lies at ArcStart.Y + AL, the outside one at
    // ArcStart.Y - AL. The arc's end uses the opposite turn.
    Tail1 = {RoundToInt(ArcStart.X + AL * CosDeg(StartAngle + Turn)),
             RoundToInt(ArcStart.Y + AL * SinDeg(StartAngle + Turn))};
    Tail2 = {RoundToInt(ArcEnd.X + AL * CosDeg(EndAngle - Turn)), RoundToInt(ArcEnd.Y + AL * SinDeg(EndAngle - Turn))};

    D.MeasuredValue = Sweep;
    MeasuredValue = Sweep;
    D.X = C.X;
    D.Y = C.Y;
    D.RememberLayout();
}

void TAngularPositioner::LayoutText(TText& Text) {
    const TPoint& C = Lines.C;
    SetText(Text, FormatAngleText(Sweep), C.X, C.Y);
    if (TextPosition == tpManual) return;
    TDimensionTextPosition Pos = TextPosition;
    TPoint P, Q;
    const bool Outside = ArrowPosition == apOutside;
    if (Pos == tpRight || Pos == tpInsideRight || Pos == tpLeft || Pos == tpInsideLeft) {
        const bool RightSide = Pos == tpRight || Pos == tpInsideRight;
        if (RightSide)
            P = Tail1, Q = ArcStart;
        else
            P = ArcEnd, Q = Tail2;
        if (Outside) {
            // The outside tails point away from the arc: the line runs the other way round, and
            // the inside positions have no room between arrow and arc.
            if (Pos == tpRight || Pos == tpLeft) std::swap(P, Q);
            // These conversions follow the plain swap above; done before it, a converted position
            // would be swapped twice.
            if (Pos == tpInsideRight) Pos = tpRight, std::swap(P, Q);
            if (Pos == tpInsideLeft) Pos = tpLeft, std::swap(P, Q);
        }
        // Left and right are relative to the direction from P to Q, so they are exchanged when the
        // points are reordered.
        if (OrderPoints(P, Q)) {
            if (Pos == tpRight)
                Pos = tpLeft;
            else if (Pos == tpLeft)
                Pos = tpRight;
            else if (Pos == tpInsideRight)
                Pos = tpInsideLeft;
            else if (Pos == tpInsideLeft)
                Pos = tpInsideRight;
        }
    } else {
        // A short tangent at the arc's middle, symmetric about it.
        constexpr double Half = 100000;
        // Half the sweep is added to the start because averaging fails across 0: from 350 to 10
        // this gives 360, the average 180.
        const double Mid = StartAngle + Sweep / 2;
        const TRealPoint M = PointOnCircleAtAngle(C.X, C.Y, Mid, R);
        // At Mid = 90 the tangent runs leftwards, from M.X + 100000 to M.X - 100000, which is why
        // top and bottom may need exchanging below.
        const double TX = CosDeg(Mid + 90) * Half, TY = SinDeg(Mid + 90) * Half;
        P = {RoundToInt(M.X - TX), RoundToInt(M.Y - TY)};
        Q = {RoundToInt(M.X + TX), RoundToInt(M.Y + TY)};
        if (OrderPoints(P, Q)) {
            if (Pos == tpTop)
                Pos = tpBottom;
            else if (Pos == tpBottom)
                Pos = tpTop;
        }
    }
    TPoint GS, GE;
    PlaceText(Text, P, Q, GS, GE, Pos);
}

void TAngularPositioner::Layout() {
    Prepare();
    auto& D = *Dimension;
    TText* Text = ChildAs<TText>(D, 0);
    TArc* Arc1 = ChildAs<TArc>(D, 1);
    TArc* Arc2 = ChildAs<TArc>(D, 2);
    TTrack* T[6];
    for (Integer I = 0; I < 6; ++I) {
        T[I] = ChildAs<TTrack>(D, 3 + I);
        if (!T[I]) return;  // a damaged child list: nothing to lay out into
    }
    if (!Text || !Arc1 || !Arc2) return;
    const TPoint& C = Lines.C;

    LayoutText(*Text);

    // A vanishing sweep gets two one-degree stubs, such as 30 to 31, so neither piece has equal
    // start and end angles.
    if (Sweep <= 0.001) {
        SetArc(*Arc1, C.X, C.Y, R, StartAngle, StartAngle + 1, ArrowLineWidth);
        SetArc(*Arc2, C.X, C.Y, R, StartAngle, StartAngle + 1, ArrowLineWidth);
    } else if (ArrowPosition == apOutside) {
        // The outside pieces lie beyond the sector. With R and the arrow length both 100 and a
        // start angle of 90, the tail is at 45 and this piece runs from 45 to 90.
        SetArc(*Arc1, C.X, C.Y, R, AngleOfPoint(Tail1.X, Tail1.Y, C.X, C.Y), StartAngle, ArrowLineWidth);
        SetArc(*Arc2, C.X, C.Y, R, EndAngle, AngleOfPoint(Tail2.X, Tail2.Y, C.X, C.Y), ArrowLineWidth);
    } else {
        double GapStart = StartAngle, GapEnd = EndAngle;
        // Needs the text already placed. For an arc from 0 to 90 with a gap from 40 to 50, the
        // pieces become 0 to 40 and 50 to 90.
        ClipArcAtText(*Text, C, R, StartAngle, EndAngle, GapStart, GapEnd);
        SetArc(*Arc1, C.X, C.Y, R, StartAngle, GapStart, ArrowLineWidth);
        SetArc(*Arc2, C.X, C.Y, R, GapEnd, EndAngle, ArrowLineWidth);
    }

    MakeArrowHead(*T[0], *T[1], Tail1, ArcStart);
    MakeArrowHead(*T[2], *T[3], Tail2, ArcEnd);

    // Static because Record returns a reference to it, standing in for a reference the dimension
    // does not have.
    static const TDimensionReference Empty{};
    const auto Record = [&D](Integer I) -> const TDimensionReference& {
        return I >= 0 && I < D.References_Count ? D.References[I] : Empty;
    };
    MakeExtensionLine(*T[4], ArcStart, Record(StartRef));
    MakeExtensionLine(*T[5], ArcEnd, Record(EndRef));
}

}  // namespace trazelle
