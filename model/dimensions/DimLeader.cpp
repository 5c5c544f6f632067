/*
 * Lays out two kinds of dimension: a leader, which is a chain of points with an arrow or dot at
 * the head and a note at the tail, and a centre mark of two crossed bars. Each class creates its
 * fixed children in its constructor and holds the defining fields, while its positioner computes
 * points in Prepare and writes them into those children in Layout. Children are found by position,
 * so the counts given to BuildKind and the indexes in Layout must agree. The first object of a
 * kind registers the functions for its own record keys.
 */
#include "model/dimensions/DimLeader.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace trazelle {

namespace {

// Gives null for an index outside the child list and for a child of another type, so callers need
// only one test.
template <class T>
T* ChildAs(const TDimension& D, Integer Index) {
    return Index >= 0 && Index < D.ChildCount() ? dynamic_cast<T*>(D.ChildAt(Index)) : nullptr;
}

TPoint Rounded(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

TPoint CirclePoint(const TPoint& C, double Angle, double R) {
    return Rounded(PointOnCircleAtAngle(C.X, C.Y, Angle, R));
}

[[noreturn]] void Damaged(const std::string& What) {
    throw EDimensionRecordDamaged("Damaged dimension record: " + What);
}

// ---- the kinds' own record keys --------------------------------------------------------------

constexpr std::array<const char*, 3> ShapeNames{"None", "Round", "Square"};

void WriteLeaderKeys(const TDimension& D, std::string& Text) {
    const auto& L = static_cast<const TLeaderDimension&>(D);
    const TParameterFields& P = ParameterFields();
    if (L.Shape < ShapeNames.size())
        P.AddStringParameter(Text, "Shape", ShapeNames[L.Shape]);
    else
        P.AddIntegerParameter(Text, "Shape", L.Shape);
    P.AddBooleanParameter(Text, "Dot", L.Dot);
    P.AddCoordParameter(Text, "DotSize", L.DotSize);
}

void ReadLeaderKeys(TDimension& D, std::string_view Text) {
    auto& L = static_cast<TLeaderDimension&>(D);
    const TParameterFields& P = ParameterFields();
    std::string S;
    // The name is tried before the number: "Square" gives 2, and "7", written for a value without
    // a name, gives 7 back. Text that is neither raises, and a missing key leaves Shape alone.
    if (P.GetStringParameter(Text, "Shape", S)) {
        bool Known = false;
        for (std::size_t I = 0; I < ShapeNames.size() && !Known; ++I)
            if (platform::SameText(S, ShapeNames[I])) L.Shape = static_cast<TLeaderShape>(I), Known = true;
        Integer N = 0;
        if (!Known && !S.empty() && P.GetIntegerParameter(Text, "Shape", N) && N >= 0 && N <= 255)
            L.Shape = static_cast<TLeaderShape>(N), Known = true;
        if (!Known) Damaged("\"" + S + "\" is no value of Shape");
    }
    P.GetBooleanParameter(Text, "Dot", L.Dot);
    P.GetCoordParameter(D.Board ? D.Board->IsImperialUnits() : true, Text, "DotSize", L.DotSize);
}

void WriteCenterKeys(const TDimension& D, std::string& Text) {
    ParameterFields().AddDoubleParameter(Text, "Angle", static_cast<const TCenterDimension&>(D).Angle);
}

void ReadCenterKeys(TDimension& D, std::string_view Text) {
    double V = 0;
    if (!ParameterFields().GetDoubleParameter(Text, "Angle", V)) return;
    if (!std::isfinite(V)) Damaged("Angle is not a finite angle");
    static_cast<TCenterDimension&>(D).Angle = V;
}

void RegisterLeaderKeys() {
    static const bool Done = (RegisterDimensionKindKeys(dkLeader, WriteLeaderKeys, ReadLeaderKeys), true);
    (void)Done;
}

void RegisterCenterKeys() {
    static const bool Done = (RegisterDimensionKindKeys(dkCenter, WriteCenterKeys, ReadCenterKeys), true);
    (void)Done;
}

}  // namespace

// =============================================================================================
// Leader.

TLeaderDimension::TLeaderDimension() {
    RegisterLeaderKeys();
    // One text, two arcs and six tracks: Layout finds the text at child 0, the arcs at 1 and 2 and
    // the tracks at 3 to 8. The second reference added below brings the first segment track.
    BuildKind(dkLeader, 1, 2, 6, 0, std::make_unique<TLeaderPositioner>(*this));
    TLeaderDimension::AddReference(TDimensionReference{});
    TLeaderDimension::AddReference(TDimensionReference{});
    TLeaderDimension::SetDefaults();
}

void TLeaderDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TLeaderDimensionFields&>(*this));
}

void TLeaderDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TLeaderDimensionFields&>(*this), Pos);
}

void TLeaderDimension::CopyTo(TPrimitive& Dest, bool Flag) const {
    TDimension::CopyTo(Dest, Flag);
    if (auto* D = dynamic_cast<TLeaderDimension*>(&Dest)) D->Shape = Shape, D->Dot = Dot, D->DotSize = DotSize;
}

void TLeaderDimension::SetDefaults() {
    TDimension::SetDefaults();
    Shape = lsNone;
    Dot = false;
    DotSize = 400000;
    Height = 5000000;
    SetTextFormat("String");
    TextPosition = tpUniDirectional;
}

void TLeaderDimension::AddReference(const TDimensionReference& Reference) {
    if (References_Count >= MaxDimensionReferences) return;
    TDimension::AddReference(Reference);
    if (References_Count < 2) return;
    // From the second point on, each reference brings one track, so 4 points have 3 segments. A
    // full list returns earlier, which keeps tracks and points in step.
    AddOwned(std::make_unique<TTrack>(), [this](TPrimitive* Child) { AddPrimitive(Child); })->SetBoard(Board);
}

void TLeaderDimension::RemoveLastReference() {
    if (References_Count <= 0) return;
    // The order is restored so that the last child is the track of the last segment. HadSegment is
    // read before the base call lowers the count.
    RestoreChildOrder();
    const bool HadSegment = References_Count >= 2;
    TDimension::RemoveLastReference();
    if (!HadSegment || ChildCount() <= LeaderFirstSegmentChild) return;
    TPrimitive* Last = ChildAt(ChildCount() - 1);
    RemovePrimitive(Last);
    FreeUnlessOnBoard(Last);
}

void TLeaderDimension::GetReferencePoint(Integer Index, Coord& PX, Coord& PY) {
    // Only the head can stay tied to a primitive. Asking for any point unties the others, so this
    // query changes the dimension.
    for (Integer I = 1; I < References_Count; ++I) References[I].Prim = nullptr;
    TDimension::GetReferencePoint(Index, PX, PY);
}

TTrack* TLeaderDimension::GetSegmentTrack(Integer Index) const {
    return Index >= 0 ? ChildAs<TTrack>(*this, LeaderFirstSegmentChild + Index) : nullptr;
}

// ---------------------------------------------------------------------------------------------

void TLeaderPositioner::Prepare() {
    TPositioner::Prepare();
    auto& D = static_cast<TLeaderDimension&>(*Dimension);
    const Integer N = D.References_Count;
    Q.assign(static_cast<std::size_t>(std::max<Integer>(N, 0)), TPoint{});
    for (Integer I = 0; I < N; ++I) D.GetReferencePoint(I, Q[std::size_t(I)].X, Q[std::size_t(I)].Y);
    // Fewer than two points (a damaged record): the missing ones repeat the last there is.
    const auto At = [this](Integer I) -> TPoint {
        // With one point, At(1) and At(-1) both give Q[0]; with none, the result is a zero point.
        if (Q.empty()) return {};
        return Q[std::size_t(std::clamp<Integer>(I, 0, Integer(Q.size()) - 1))];
    };
    P0 = At(0);
    P1 = At(1);
    // Only an attached head is pulled back by the pick gap. Q[0] keeps the unshifted point, so
    // with two points Pr does not move with P0.
    if (N > 0 && D.References[0].Prim && IsObjectReference(D.References[0].Prim))
        ExtendPoint(P1, P0, -ExtensionPickGap);
    E = At(N - 1);
    Pr = At(N - 2);
    HalfSize = D.Height / 2;
    const Coord H = HalfSize;

    if (TextPosition == tpUniDirectional) {
        // M is the centre of the frame, half a frame beyond E: E.X 100, Pr.X 40 and H 20 give M.X
        // 120. A vertical last segment puts it on the left.
        M = E.X - Pr.X > 0 ? TPoint{E.X + H, E.Y} : TPoint{E.X - H, E.Y};
        FrameAngle = 45;
    } else {
        M = E;
        ExtendPoint(Pr, M, H);
        FrameAngle = AngleOfPoint(E.X, E.Y, Pr.X, Pr.Y) + 45;
    }
    if (D.Shape == lsSquare) {
        // A corner lies H times the square root of 2 from the centre: with H 100 and a frame angle
        // of 45 the first is about 141.4 away, 100 across and 100 up, giving sides of 200.
        const double Diagonal = H * std::numbers::sqrt2;
        for (int K = 0; K < 4; ++K) Corners[K] = CirclePoint(M, FrameAngle + 90.0 * K, Diagonal);
    } else {
        Corners[0] = E, Corners[1] = Pr, Corners[2] = E, Corners[3] = Pr;
    }
    TextFrom = E;
    TextTo = M;
    // Reaches the far side of the frame, so the middle between TextFrom and TextTo is M.
    if (D.Shape != lsNone) ExtendPoint(E, TextTo, H);

    D.X = P0.X;
    D.Y = P0.Y;
    D.RememberLayout();
}

void TLeaderPositioner::Layout() {
    Prepare();
    auto& D = static_cast<TLeaderDimension&>(*Dimension);
    TText* Text = ChildAs<TText>(D, 0);
    TArc* Head = ChildAs<TArc>(D, 1);
    TArc* Frame = ChildAs<TArc>(D, 2);
    TTrack* T[6];
    for (Integer I = 0; I < 6; ++I) {
        T[I] = ChildAs<TTrack>(D, 3 + I);
        if (!T[I]) return;  // a damaged child list: nothing to lay out into
    }
    if (!Text || !Head || !Frame) return;
    const Coord W = ArrowLineWidth;

    // Head.
    if (D.Dot) {
        // With a dot, the two arrow tracks are laid along the head segment, and a zero-radius arc
        // of width DotSize makes the dot.
        SetTrack(*T[0], P0.X, P0.Y, P1.X, P1.Y, W);
        SetTrack(*T[1], P0.X, P0.Y, P1.X, P1.Y, W);
        SetArc(*Head, P0.X, P0.Y, 0, 0, 360, D.DotSize);
    } else {
        MakeArrowHead(*T[0], *T[1], P1, P0);
        SetArc(*Head, P0.X, P0.Y, 0, 0, 360, W);
    }

    // Segments: the head segment, then one per further pair of points.
    if (TTrack* S = D.GetSegmentTrack(0)) SetTrack(*S, P0.X, P0.Y, P1.X, P1.Y, W);
    // Starts at 1 because the head segment uses P0, which may be pulled back, instead of Q[0].
    // With 4 points this draws Q[1] to Q[2] and Q[2] to Q[3].
    for (Integer I = 1; I + 1 < Integer(Q.size()); ++I)
        if (TTrack* S = D.GetSegmentTrack(I)) {
            const TPoint &A = Q[std::size_t(I)], &B = Q[std::size_t(I) + 1];
            SetTrack(*S, A.X, A.Y, B.X, B.Y, W);
        }

    // Frame.
    if (D.Shape == lsRound)
        SetArc(*Frame, M.X, M.Y, HalfSize, 0, 360, W);
    else
        SetArc(*Frame, E.X, E.Y, 0, 0, 360, W);
    for (int K = 0; K < 4; ++K) {
        const TPoint &A = Corners[K], &B = Corners[(K + 1) % 4];
        SetTrack(*T[2 + K], A.X, A.Y, B.X, B.Y, W);
    }

    // Text: the note as written.
    SetText(*Text, TextFormat, E.X, E.Y);
    if (TextPosition == tpManual) return;
    TPoint GS, GE;
    if (D.Shape != lsNone) {
        TPoint A = TextFrom, B = TextTo;
        OrderPoints(A, B);
        PlaceText(*Text, A, B, GS, GE, tpCenter);
        return;
    }
    if (TextPosition == tpUniDirectional) {
        Text->Validate();
        Coord BX1, BY1, BX2, BY2;
        Text->GetBoundingRect(BX1, BY1, BX2, BY2);
        const Coord TW = BX2 - BX1, TH = BY2 - BY1;
        // To the right of E the text starts after the gap; to the left its width comes off too:
        // E.X 100, TW 30 and TextGap 10 give 110 or 60.
        Text->X = E.X - Pr.X >= 1 ? E.X + TextGap : E.X - TW - TextGap;
        Text->Y = E.Y - TH / 2;
        Text->Validate();
        return;
    }
    TPoint A = Pr, B = E;
    // OrderPoints may exchange the two ends, so the side is exchanged with them to keep the note
    // at E.
    const bool Swapped = OrderPoints(A, B);
    PlaceText(*Text, A, B, GS, GE, Swapped ? tpLeft : tpRight);
}

// =============================================================================================
// Center.

TCenterDimension::TCenterDimension() {
    RegisterCenterKeys();
    BuildKind(dkCenter, 0, 0, 2, 0, std::make_unique<TCenterPositioner>(*this));
    // The base version is called because the override would place the handle from Angle and
    // Height, which SetDefaults sets only afterwards.
    TDimension::AddReference(TDimensionReference{});
    TCenterDimension::SetDefaults();
}

void TCenterDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TCenterDimensionFields&>(*this));
}

void TCenterDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TCenterDimensionFields&>(*this), Pos);
}

void TCenterDimension::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The constructor makes the same children every time: they are copied in place.
    TDimension::CopyTo(Dest, true);
    if (auto* D = dynamic_cast<TCenterDimension*>(&Dest)) D->Angle = Angle;
}

void TCenterDimension::SetDefaults() {
    TDimension::SetDefaults();
    Angle = 0;
    Height = 600000;
}

void TCenterDimension::SetTextLocation(Coord AX, Coord AY) {
    TDimension::SetTextLocation(AX, AY);
    // Each bar is twice the handle's distance from the centre; clamped like every coordinate.
    const double Twice = 2.0 * RoundToInt(RealDistance(X, Y, AX, AY));
    Height = RoundToInt(Twice);
}

void TCenterDimension::RotateAlone(Coord AX, Coord AY, double A) {
    TDimension::RotateAlone(AX, AY, A);
    // The bars are computed from Angle, so turning the points alone would leave them at the old
    // angle.
    AddAngle(Angle, A);
}

void TCenterDimension::RotateWithReferences(Coord AX, Coord AY, double A) {
    TDimension::RotateWithReferences(AX, AY, A);
    AddAngle(Angle, A);
}

void TCenterDimension::MirrorAlone(Coord Axis, Integer Kind) {
    TDimension::MirrorAlone(Axis, Kind);
    MirrorAngle(Angle, Kind);
}

void TCenterDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    TDimension::MirrorWithReferences(Axis, Kind);
    MirrorAngle(Angle, Kind);
}

void TCenterDimension::AddReference(const TDimensionReference& Reference) {
    if (References_Count >= MaxDimensionReferences) return;
    TDimension::AddReference(Reference);
    GetReferenceRecordPoint(References[References_Count - 1], X, Y);
    // Puts the handle at the end of a bar: with Angle 0 and Height 600000 it is 300000 above the
    // centre.
    const TPoint T = CirclePoint({X, Y}, Angle + 90, Height / 2);
    TextX = T.X;
    TextY = T.Y;
}

void TCenterDimension::GetReferenceRecordPoint(const TDimensionReference& Reference, Coord& PX, Coord& PY) const {
    if (Reference.Prim && IsObjectReference(Reference.Prim))
        if (const auto* Arc = dynamic_cast<const TArc*>(Reference.Prim)) {
            PX = Arc->XCenter;
            PY = Arc->YCenter;
            return;
        }
    PX = Reference.PointX;
    PY = Reference.PointY;
}

// ---------------------------------------------------------------------------------------------

void TCenterPositioner::Prepare() {
    TPositioner::Prepare();
    auto& D = static_cast<TCenterDimension&>(*Dimension);
    D.GetReferencePoint(0, C.X, C.Y);
    D.X = C.X;
    D.Y = C.Y;
    const Coord H = D.Height / 2;
    for (int K = 0; K < 4; ++K) Ends[K] = CirclePoint(C, D.Angle + 90.0 * K, H);
}

void TCenterPositioner::Layout() {
    Prepare();
    auto& D = *Dimension;
    // Joins two opposite ends, so at Angle 0 this is the upright bar. A missing track is skipped
    // without affecting the other.
    if (TTrack* Bar = ChildAs<TTrack>(D, 0)) SetTrack(*Bar, Ends[1].X, Ends[1].Y, Ends[3].X, Ends[3].Y, D.LineWidth);
    if (TTrack* Bar = ChildAs<TTrack>(D, 1)) SetTrack(*Bar, Ends[2].X, Ends[2].Y, Ends[0].X, Ends[0].Y, D.LineWidth);
    D.RememberLayout();
}

}  // namespace trazelle
