#include "model/primitives/Trackobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "services/server/PropertyDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trazelle {

namespace {

// The coordinate relative to the board origin in the board's unit.
std::string BoardCoordText(const TBoard& B, Coord V, Coord Origin) {
    std::string S;
    UnitCoordToString(B.IsImperialUnits(), static_cast<Coord>(static_cast<std::int64_t>(V) - Origin), S);
    return S;
}

// An angle with two decimals and the plain decimal point, whatever the locale.
std::string AngleText(double A) {
    char Buf[64];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, A, std::chars_format::fixed, 2);
    return std::string(Buf, R.ptr);
}

// The net's identifier (its name); empty without a net.
std::string NetIdentifier(const TPrimitive& P) {
    std::string S;
    P.TPrimitive::GetDetailText(S);
    return S;
}

std::string LayerNameOf(const TPrimitive& P) {
    std::string S;
    GetLayerName(P.Layer, P.Board, S);
    return S;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Track.

TTrack::TTrack() {
    ObjectId = eTrackObject;
    SetDefaults();
}

void TTrack::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TTrackFields&>(*this));
}

void TTrack::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TTrackFields&>(*this), Pos);
}

void TTrack::SetDefaults() {
    TPrimitive::SetDefaults();
    static_cast<TTrackFields&>(*this) = TTrackFields{};
}

void TTrack::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    if (auto* T = dynamic_cast<TTrack*>(&Dest)) static_cast<TTrackFields&>(*T) = *this;
}

namespace {

// The rectangle of a track's ends widened by its half width on every side, each side clamped to
// the integer range.
void TrackRectOf(const TTrackFields& T, Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) {
    // Every field is read before the first side is written (a side may be one of this track's
    // own fields).
    const Coord A = T.X1, B = T.X2, C = T.Y1, D = T.Y2;
    const Integer H = T.Width / 2;
    const Coord L = std::min(A, B), R = std::max(A, B), Lo = std::min(C, D), Hi = std::max(C, D);
    // Ends within 2^30 of the origin and a half width below 2^30 (not negative) cannot widen
    // past the integer range: one test of all five spares the four clamps.
    constexpr std::uint32_t Near = 1u << 30;
    const auto U = [](Coord V) { return static_cast<std::uint32_t>(V); };
    if (((U(A) + Near) | (U(B) + Near) | (U(C) + Near) | (U(D) + Near) | (U(H) << 1)) < 2 * Near) {
        AX1 = L - H;
        AY1 = Lo - H;
        AX2 = R + H;
        AY2 = Hi + H;
        return;
    }
    const auto Side = [](std::int64_t V) {
        return static_cast<Coord>(std::clamp<std::int64_t>(V, -MaxRoundedInt, MaxRoundedInt));
    };
    AX1 = Side(std::int64_t{L} - H);
    AY1 = Side(std::int64_t{Lo} - H);
    AX2 = Side(std::int64_t{R} + H);
    AY2 = Side(std::int64_t{Hi} + H);
}

#if defined(__SSE2__)
// TrackRectOf apart from the common path, which then keeps no register of its caller's.
[[gnu::noinline, gnu::cold]] void FarTrackRectOf(const TTrackFields& T, Coord& AX1, Coord& AY1, Coord& AX2,
                                                 Coord& AY2) {
    TrackRectOf(T, AX1, AY1, AX2, AY2);
}
#endif

}  // namespace

void TTrack::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    const TTrackFields& T = *this;
#if defined(__SSE2__)
    // The boxes of every track are asked several times over at an open. The four ends in one
    // register (X1, Y1, X2, Y2) and beside each the other end of its axis give the lesser and
    // the greater ends at once; the ends and the half width as TrackRectOf tests them (the
    // half width of an integer width is at least -2^30, so one below 0 fails this test as it
    // fails that one), and the sides as it adds them. Every field is read before the first
    // side is written.
    static_assert(offsetof(TTrackFields, X1) == 0 && offsetof(TTrackFields, Y1) == 4 &&
                      offsetof(TTrackFields, X2) == 8 && offsetof(TTrackFields, Y2) == 12,
                  "the ends lie as one register reads them");
    __m128i V;
    std::memcpy(&V, &T, sizeof V);
    const Integer H = T.Width / 2;
    constexpr std::uint32_t Near = 1u << 30;
    const __m128i Other = _mm_shuffle_epi32(V, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i After = _mm_cmpgt_epi32(V, Other);
    const __m128i Lesser = _mm_or_si128(_mm_and_si128(After, Other), _mm_andnot_si128(After, V));
    const __m128i Greater = _mm_xor_si128(_mm_xor_si128(V, Other), Lesser);
    const int Far = _mm_movemask_ps(_mm_castsi128_ps(_mm_add_epi32(V, _mm_set1_epi32(static_cast<int>(Near)))));
    if (Far != 0 || static_cast<std::uint32_t>(H) >= Near) [[unlikely]]
        return FarTrackRectOf(T, AX1, AY1, AX2, AY2);
    const __m128i Half = _mm_set1_epi32(H);
    const __m128i Low = _mm_sub_epi32(Lesser, Half), High = _mm_add_epi32(Greater, Half);
    AX1 = _mm_cvtsi128_si32(Low);
    AY1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(Low, _MM_SHUFFLE(1, 1, 1, 1)));
    AX2 = _mm_cvtsi128_si32(High);
    AY2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(High, _MM_SHUFFLE(1, 1, 1, 1)));
#else
    TrackRectOf(T, AX1, AY1, AX2, AY2);
#endif
}

bool TTrack::HitTest(Coord X, Coord Y) const {
    if (TPrimitive::HitTest(X, Y)) return true;
    return Board && ((X == X1 && Y == Y1) || (X == X2 && Y == Y2));
}

Integer TTrack::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    return DORVATZ_RunChangeTrackDialog(Board, this);
}

bool TTrack::Validate() {
    bool Swapped = false;
    if (X2 < X1) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
        Swapped = true;
    }
    if (X1 == X2 && Y2 < Y1) {
        std::swap(Y1, Y2);
        Swapped = true;
    }
    TPrimitive::Validate();
    return Swapped;
}

bool TTrack::GetConnectionPoints(TCoordinates& Points) const {
    Points.Count = 0;
    Points.Add(X1, Y1, Layer);
    Points.Add(X2, Y2, Layer);
    return true;
}

void TTrack::GetOutlineShapes(TPrimShapeList& Shapes) const {
    Shapes.push_back(MakeLineShape(Layer, X1, Y1, X2, Y2, Width * 0.5));
}

void TTrack::MoveByXY(Coord DX, Coord DY) {
    X1 += DX;
    X2 += DX;
    Y1 += DY;
    Y2 += DY;
    Validate();
}

void TTrack::Mirror(Coord Axis, Integer Kind) {
    MirrorCoordinate(X1, Y1, Axis, Kind);
    MirrorCoordinate(X2, Y2, Axis, Kind);
    Validate();
}

void TTrack::RotateAroundXY(Coord X, Coord Y, double Angle) {
    RotatePointAbout(X1, Y1, X, Y, Angle);
    RotatePointAbout(X2, Y2, X, Y, Angle);
    Validate();
}

Coord TTrack::GetLength() const { return RoundToInt(std::hypot(double(X2) - double(X1), double(Y2) - double(Y1))); }

void TTrack::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    const Coord OX = Board->OriginX, OY = Board->OriginY;
    if (IsObjectReference(Polygon)) Text = "Polygon ";
    Text += "Track (" + BoardCoordText(*Board, X1, OX) + "," + BoardCoordText(*Board, Y1, OY) + ")(" +
            BoardCoordText(*Board, X2, OX) + "," + BoardCoordText(*Board, Y2, OY) + ")  " + LayerNameOf(*this);
}

void TTrack::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    const bool Imperial = Board->IsImperialUnits();
    Text = "Net:" + NetIdentifier(*this) + " Width:" + CoordToUnitString(Width, Imperial) +
           " Length:" + CoordToUnitString(GetLength(), Imperial);
}

// ---------------------------------------------------------------------------------------------
// Arc.

TArc::TArc() {
    ObjectId = eArcObject;
    SetDefaults();
}

void TArc::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TArcFields&>(*this));
}

void TArc::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TArcFields&>(*this), Pos);
}

void TArc::SetDefaults() {
    TPrimitive::SetDefaults();
    static_cast<TArcFields&>(*this) = TArcFields{};
}

void TArc::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    if (auto* A = dynamic_cast<TArc*>(&Dest)) static_cast<TArcFields&>(*A) = *this;
}

void TArc::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    std::uint64_t StartBits, EndBits;
    std::memcpy(&StartBits, &StartAngle, sizeof StartBits);
    std::memcpy(&EndBits, &EndAngle, sizeof EndBits);
    TBoxMemo& M = BoxMemo;
    if (!M.Valid || M.StartBits != StartBits || M.EndBits != EndBits || M.XCenter != XCenter || M.YCenter != YCenter ||
        M.Radius != Radius || M.Width != Width) {
        TRealArc A;
        A.CX = XCenter;
        A.CY = YCenter;
        A.R = Radius;
        A.StartAngle = StartAngle;
        A.EndAngle = EndAngle;
        // Not through the shared memo of arc boxes: this arc keeps its own.
        const TRealRect R = ArcBoundingRectUncached(A);
        const double H = Width * 0.5;
        M = {StartBits,
             EndBits,
             XCenter,
             YCenter,
             Radius,
             Width,
             RoundToInt(R.X1 - H),
             RoundToInt(R.Y1 - H),
             RoundToInt(R.X2 + H),
             RoundToInt(R.Y2 + H),
             true};
    }
    X1 = M.X1;
    Y1 = M.Y1;
    X2 = M.X2;
    Y2 = M.Y2;
}

TPoint TArc::PointAtAngle(double Angle) const {
    const TRealPoint P = PointOnCircleAtAngle(XCenter, YCenter, Angle, Radius);
    return {RoundToInt(P.X), RoundToInt(P.Y)};
}

double TArc::MidAngle() const {
    double M = StartAngle / 2 + EndAngle / 2;
    if (EndAngle < StartAngle) M += 180;
    return M;
}

bool TArc::HitTest(Coord X, Coord Y) const {
    if (!Board) return false;
    const TPoint P{X, Y};
    if (P == TPoint{XCenter, YCenter} || P == PointAtAngle(StartAngle) || P == PointAtAngle(EndAngle) ||
        P == PointAtAngle(MidAngle()))
        return true;
    // The body of the arc: picking, dimension anchors and the property edit on a click all
    // ask the primitive whether the point lies on it.
    return TPrimitive::HitTest(X, Y);
}

Integer TArc::EditProperties(IPCBGraphicalViewInterface* /*View*/) { return DORVATZ_RunChangeArcDialog(Board, this); }

bool TArc::Validate() {
    // Non-finite angles become 0 here, before any loop adds or subtracts whole turns.
    NormalizeAngle(StartAngle);
    NormalizeAngle(EndAngle);
    if (std::fabs(StartAngle - 360) < 0.001) StartAngle = 0;
    if (std::fabs(EndAngle - 0) < 0.001) EndAngle = 360;
    if (StartAngle == EndAngle) {
        StartAngle = 0;
        EndAngle = 360;
    }
    // Through the per-thread cache: the same values, and the arc's later box and crossing work
    // on these angles finds them there.
    double Cos, Sin;
    SinCosDeg(StartAngle, Cos, Sin);
    StartX = static_cast<Coord>(static_cast<std::int64_t>(XCenter) + RoundToInt(Cos * Radius));
    StartY = static_cast<Coord>(static_cast<std::int64_t>(YCenter) + RoundToInt(Sin * Radius));
    SinCosDeg(EndAngle, Cos, Sin);
    EndX = static_cast<Coord>(static_cast<std::int64_t>(XCenter) + RoundToInt(Cos * Radius));
    EndY = static_cast<Coord>(static_cast<std::int64_t>(YCenter) + RoundToInt(Sin * Radius));
    return TPrimitive::Validate();
}

bool TArc::GetConnectionPoints(TCoordinates& Points) const {
    Points.Count = 0;
    Points.Add(StartX, StartY, Layer);
    Points.Add(EndX, EndY, Layer);
    return true;
}

bool TArc::GetSnapPoints(TCoordinates& Points) const {
    Points.Count = 0;
    auto Add = [&](double Angle) {
        const TPoint P = PointAtAngle(Angle);
        Points.Add(P.X, P.Y, Layer);
    };
    Add(StartAngle);
    // 0 and 360 are one direction: an arc ending at 360 gets no second point at 0.
    auto SameDirection = [](double A, double B) { return A == B || (A == 0 && B == 360); };
    for (Integer I = 0; I < 8; ++I) {
        const double A = I * 45.0;
        if (IsAngleInArc(StartAngle, EndAngle, A) && !SameDirection(A, StartAngle) && !SameDirection(A, EndAngle))
            Add(A);
    }
    if (!IsFullCircle()) Add(EndAngle);
    return true;
}

void TArc::GetOutlineShapes(TPrimShapeList& Shapes) const {
    Shapes.push_back(MakeArcShape(Layer, XCenter, YCenter, Radius, StartAngle, EndAngle, Width * 0.5));
}

void TArc::Mirror(Coord Axis, Integer Kind) {
    // Only the two reflections reverse the direction of travel; any other kind changes nothing.
    if (Kind != 0 && Kind != 1) return;
    MirrorCoordinate(XCenter, YCenter, Axis, Kind);
    MirrorAngle(StartAngle, Kind);
    MirrorAngle(EndAngle, Kind);
    // A reflection reverses the direction of travel.
    std::swap(StartAngle, EndAngle);
    Validate();
}

void TArc::RotateAroundXY(Coord X, Coord Y, double Angle) {
    RotatePointAbout(XCenter, YCenter, X, Y, Angle);
    AddAngle(StartAngle, Angle);
    AddAngle(EndAngle, Angle);
    Validate();
}

void TArc::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    if (IsObjectReference(Polygon)) Text = "Polygon ";
    Text += "Arc (" + BoardCoordText(*Board, XCenter, Board->OriginX) + "," +
            BoardCoordText(*Board, YCenter, Board->OriginY) + ")  " + LayerNameOf(*this);
}

void TArc::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    Text = "Net: " + NetIdentifier(*this) + " Radius:" + CoordToUnitString(Radius, Board->IsImperialUnits()) +
           " Angle1:" + AngleText(StartAngle) + " Angle2:" + AngleText(EndAngle);
}

}  // namespace trazelle
