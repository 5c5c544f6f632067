/*
 * Implements the straight dimensions: linear, linear diameter, baseline and datum. Each dimension
 * class holds the editable state and the child list, and its positioner turns them into text and
 * tracks. Layout first runs Prepare, which projects the references onto the line through the text
 * location at Angle, stores the measured value and calls RememberLayout, and then writes the
 * result into the children. The baseline kind reuses one linear positioner, Inner, loading it with
 * one group after another. Children are found by index, so adding, removing and looking them up
 * must agree on the numbering: 9 per baseline group, 2 per datum reference.
 */
#include "model/dimensions/DimLinear.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>

namespace trazelle {

namespace {

// Goes through the dimension's virtual GetReferenceRecordPoint, so each kind can decide where a
// reference lies.
TPoint RecordPoint(const TDimension& D, const TDimensionReference& R) {
    TPoint P;
    D.GetReferenceRecordPoint(R, P.X, P.Y);
    return P;
}

Coord RoundedDistance(const TPoint& A, const TPoint& B) { return RoundToInt(RealDistance(A.X, A.Y, B.X, B.Y)); }

// Takes the child out of the dimension and frees it unless the board holds it.
void DropChild(TDimension& D, TPrimitive* C) {
    if (!C) return;
    // Unlink before freeing, so that the dimension does not keep a pointer to a dead child.
    D.RemovePrimitive(C);
    FreeUnlessOnBoard(C);
}

}  // namespace

// =============================================================================================
// Linear and linear diameter.

TLinearDimension::TLinearDimension() : TLinearDimension(dkLinear) {}

// The layout expects the text at child 0 and the eight tracks at children 1 to 8. The positioner
// is bound to this object, so it must not outlive it.
TLinearDimension::TLinearDimension(TDimensionKind Kind) {
    std::unique_ptr<TPositioner> P;
    if (Kind == dkLinearDiameter)
        P = std::make_unique<TLinearDiameterPositioner>(*this);
    else
        P = std::make_unique<TLinearPositioner>(*this);
    BuildKind(Kind, 1, 0, 8, 2, std::move(P));
    // Virtual dispatch does not reach a derived class during construction, which is why the
    // diameter constructor runs its own SetDefaults again.
    TLinearDimension::SetDefaults();
}

void TLinearDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TLinearDimensionFields&>(*this));
}

// Reads in the order WriteState writes, base part first. Pos runs through the image, so a change
// to one order must be made in the other too.
void TLinearDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TLinearDimensionFields&>(*this), Pos);
}

void TLinearDimension::CopyTo(TPrimitive& Dest, bool /*Flag*/) const {
    // The constructor makes the same children every time: they are copied in place.
    TDimension::CopyTo(Dest, true);
    // A destination of another kind receives the base part only.
    if (auto* D = dynamic_cast<TLinearDimension*>(&Dest)) D->Angle = Angle;
}

void TLinearDimension::SetDefaults() {
    TDimension::SetDefaults();
    Angle = 0;
}

// Angle has to follow the rotation, because ComputeGeometry takes the direction of the dimension
// line from it alone.
void TLinearDimension::RotateAlone(Coord AX, Coord AY, double A) {
    TDimension::RotateAlone(AX, AY, A);
    AddAngle(Angle, A);
}

void TLinearDimension::RotateWithReferences(Coord AX, Coord AY, double A) {
    TDimension::RotateWithReferences(AX, AY, A);
    AddAngle(Angle, A);
}

void TLinearDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    TDimension::MirrorWithReferences(Axis, Kind);
    MirrorAngle(Angle, Kind);
}

TLinearDiameterDimension::TLinearDiameterDimension() : TLinearDimension(dkLinearDiameter) {
    TLinearDiameterDimension::SetDefaults();
}

void TLinearDiameterDimension::SetDefaults() {
    TLinearDimension::SetDefaults();
    // The prefix starts with the single byte 248, not a multi-byte sequence. It is set after the
    // inherited defaults so that they cannot replace it.
    SetTextPrefix(std::string(1, static_cast<char>(248)) + " ");
}

// =============================================================================================
// Baseline.

TBaselineDimension::TBaselineDimension() {
    // Starts without children. The second AddReference below brings the count to 2 and so creates
    // the first group, and the single text location set afterwards belongs to that group.
    BuildKind(dkBaseline, 0, 0, 0, 0, std::make_unique<TBaselinePositioner>(*this));
    TBaselineDimension::AddReference(TDimensionReference{});
    TBaselineDimension::AddReference(TDimensionReference{});
    TextLocations_Count = 1;
    TextLocations[0] = {};
    TBaselineDimension::SetDefaults();
}

void TBaselineDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    Image.Put(static_cast<const TBaselineDimensionFields&>(*this));
}

void TBaselineDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TBaselineDimensionFields&>(*this), Pos);
}

void TBaselineDimension::CopyTo(TPrimitive& Dest, bool Flag) const {
    TDimension::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TBaselineDimension*>(&Dest);
    if (!D) return;
    D->Angle = Angle;
    D->TextLocations_Count = TextLocations_Count;
    // Writes the whole array, not just the used part, so that old entries in the destination
    // become zero. LoadGroup reads an entry without checking it against TextLocations_Count.
    for (Integer I = 0; I < MaxDimensionReferences; ++I)
        D->TextLocations[I] = I < TextLocations_Count ? TextLocations[I] : TPoint{};
}

void TBaselineDimension::SetDefaults() {
    TDimension::SetDefaults();
    Angle = 0;
}

// Besides what the base class moves, every group has its own text location, and its dimension line
// runs through that point. Leaving these behind would change the distance between the line and the
// references.
void TBaselineDimension::MoveWithReferences(Coord DX, Coord DY) {
    TDimension::MoveWithReferences(DX, DY);
    for (Integer I = 0; I < TextLocations_Count; ++I) TextLocations[I].X += DX, TextLocations[I].Y += DY;
}

void TBaselineDimension::RotateAlone(Coord AX, Coord AY, double A) {
    TDimension::RotateAlone(AX, AY, A);
    AddAngle(Angle, A);
}

void TBaselineDimension::RotateWithReferences(Coord AX, Coord AY, double A) {
    TDimension::RotateWithReferences(AX, AY, A);
    AddAngle(Angle, A);
    for (Integer I = 0; I < TextLocations_Count; ++I)
        RotatePointAbout(TextLocations[I].X, TextLocations[I].Y, AX, AY, A);
}

void TBaselineDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    TDimension::MirrorWithReferences(Axis, Kind);
    MirrorAngle(Angle, Kind);
    for (Integer I = 0; I < TextLocations_Count; ++I)
        MirrorCoordinate(TextLocations[I].X, TextLocations[I].Y, Axis, Kind);
}

// N references own N - 1 groups of nine children, as the first reference is the shared base. No
// text location is added here: callers supply it with AddTextLocation, and until then the group
// uses the zero entry.
void TBaselineDimension::AddReference(const TDimensionReference& Reference) {
    // Tested here as well because the base call returns nothing: a refused reference must not be
    // followed by new children.
    if (References_Count >= MaxDimensionReferences) return;
    TDimension::AddReference(Reference);
    if (References_Count < 2) return;
    const auto Add = [this](TPrimitive* Child) { AddPrimitive(Child); };
    // Text first, then eight tracks: LinearChildren relies on this order, with group k starting at
    // child 9 * k.
    AddOwned(std::make_unique<TText>(), Add)->SetBoard(Board);
    for (int I = 1; I < 9; ++I) AddOwned(std::make_unique<TTrack>(), Add)->SetBoard(Board);
}

void TBaselineDimension::RemoveLastReference() {
    if (References_Count <= 0) return;
    // The group is found by position below, so the children must be in their numbered order before
    // the last nine are taken.
    RestoreChildOrder();
    // Must be read before the count drops. With a single reference there is no group to remove.
    const bool HadGroup = References_Count >= 2;
    RemoveLastTextLocation();
    TDimension::RemoveLastReference();
    if (!HadGroup) return;
    const Integer First = ChildCount() - 9;
    if (First < 0) return;
    // Pointers are collected first, since each removal shifts the child list. With 3 references
    // there are 18 children, and 17 down to 9 are dropped.
    std::vector<TPrimitive*> Group;
    for (Integer I = ChildCount() - 1; I >= First; --I) Group.push_back(ChildAt(I));
    for (TPrimitive* C : Group) DropChild(*this, C);
}

TText* TBaselineDimension::GetTextAt(Integer Index) const { return dynamic_cast<TText*>(ChildAtOrNil(9 * Index)); }

void TBaselineDimension::AddTextLocation(Coord AX, Coord AY) {
    if (TextLocations_Count >= MaxDimensionReferences) return;
    TextLocations[TextLocations_Count++] = {AX, AY};
}

void TBaselineDimension::RemoveLastTextLocation() {
    if (TextLocations_Count <= 0) return;
    // Clears the freed entry to keep the rule that entries beyond the count are zero.
    TextLocations[--TextLocations_Count] = {};
}

void TBaselineDimension::ClearTextLocations() {
    for (Integer I = 0; I < TextLocations_Count; ++I) TextLocations[I] = {};
    TextLocations_Count = 0;
}

// =============================================================================================
// Datum.

TDatumDimension::TDatumDimension() {
    BuildKind(dkDatum, 0, 0, 0, 0, std::make_unique<TDatumPositioner>(*this));
    TDatumDimension::AddReference(TDimensionReference{});
    TDatumDimension::SetDefaults();
}

void TDatumDimension::WriteState(TStateImage& Image) const {
    TDimension::WriteState(Image);
    // The datum kind shares the field block of the linear kind, so AngleOf finds its angle with
    // the first cast.
    Image.Put(static_cast<const TLinearDimensionFields&>(*this));
}

void TDatumDimension::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TDimension::ReadState(Image, Pos);
    Image.Get(static_cast<TLinearDimensionFields&>(*this), Pos);
}

void TDatumDimension::CopyTo(TPrimitive& Dest, bool Flag) const {
    TDimension::CopyTo(Dest, Flag);
    if (auto* D = dynamic_cast<TDatumDimension*>(&Dest)) D->Angle = Angle;
}

void TDatumDimension::SetDefaults() {
    TDimension::SetDefaults();
    Angle = 0;
    TextPosition = tpUniDirectional;
}

void TDatumDimension::RotateAlone(Coord AX, Coord AY, double A) {
    TDimension::RotateAlone(AX, AY, A);
    AddAngle(Angle, A);
}

void TDatumDimension::RotateWithReferences(Coord AX, Coord AY, double A) {
    TDimension::RotateWithReferences(AX, AY, A);
    AddAngle(Angle, A);
}

void TDatumDimension::MirrorWithReferences(Coord Axis, Integer Kind) {
    TDimension::MirrorWithReferences(Axis, Kind);
    MirrorAngle(Angle, Kind);
}

void TDatumDimension::AddReference(const TDimensionReference& Reference) {
    if (References_Count >= MaxDimensionReferences) return;
    TDimension::AddReference(Reference);
    const auto Add = [this](TPrimitive* Child) { AddPrimitive(Child); };
    AddOwned(std::make_unique<TText>(), Add)->SetBoard(Board);
    AddOwned(std::make_unique<TTrack>(), Add)->SetBoard(Board);
}

void TDatumDimension::RemoveLastReference() {
    if (References_Count <= 0) return;
    RestoreChildOrder();
    TDimension::RemoveLastReference();
    // The count has already dropped, so it equals the index of the removed reference. Both
    // pointers are fetched before either child goes, because dropping one could shift the other's
    // index.
    const Integer I = References_Count;  // the removed reference
    TPrimitive* Track = ChildAtOrNil(2 * I + 1);
    TPrimitive* Text = ChildAtOrNil(2 * I);
    DropChild(*this, Track);
    DropChild(*this, Text);
}

TText* TDatumDimension::GetTextAt(Integer Index) const { return dynamic_cast<TText*>(ChildAtOrNil(2 * Index)); }
TTrack* TDatumDimension::GetTrackAt(Integer Index) const { return dynamic_cast<TTrack*>(ChildAtOrNil(2 * Index + 1)); }

// =============================================================================================
// Linear positioner.

void TLinearPositioner::Load(const TDimensionReference& R0, const TDimensionReference& R1, TText* AText,
                             TTrack* const (&ATracks)[8], const TPoint& ATextLocation, double AAngle) {
    // Only stores the inputs; D0, D1 and L stay those of the previous load until ComputeGeometry
    // runs.
    Ref0 = R0, Ref1 = R1;
    Text = AText;
    for (int I = 0; I < 8; ++I) Tracks[I] = ATracks[I];
    TextLocation = ATextLocation;
    Angle = AAngle;
}

// Finds the feet D0 and D1 of both reference points on the line through TextLocation at Angle; L
// is the distance between them, not between the points themselves.
void TLinearPositioner::ComputeGeometry() {
    const TPoint P0 = RecordPoint(*Dimension, Ref0), P1 = RecordPoint(*Dimension, Ref1);
    const double T = std::tan(DegToRad(Angle));
    auto Foot = [&](const TPoint& P) -> TPoint {
        // A nearly horizontal line would make 1 / T blow up, so the foot is taken straight above
        // or below the point.
        if (std::fabs(T) < 0.0001) return {P.X, TextLocation.Y};
        const double K = 1 / T;
        TPoint D;
        // Solves the dimension line and its perpendicular through P together. With Angle 45,
        // TextLocation (0, 0) and P (100, 0), K is 1, X is 100 / 2 = 50 and Y is 100 + 0 - 50 =
        // 50. At 90 degrees K is almost 0, which gives TextLocation.X and P.Y.
        D.X = RoundToInt((K * P.Y - K * TextLocation.Y + TextLocation.X + K * K * P.X) / (K * K + 1));
        D.Y = RoundToInt(K * P.X + P.Y - K * D.X);
        return D;
    };
    D0 = Foot(P0);
    D1 = Foot(P1);
    L = RoundedDistance(D0, D1);
}

namespace {

template <class T>
T* ChildAs(const TDimension& D, Integer Index) {
    // Gives null both for an index out of range and for a child of another type, so callers need
    // one test only.
    return Index >= 0 && Index < D.ChildCount() ? dynamic_cast<T*>(D.ChildAt(Index)) : nullptr;
}

// The text and eight tracks of a linear layout starting at child First; false when any is missing.
bool LinearChildren(const TDimension& D, Integer First, TText*& Text, TTrack* (&Tracks)[8]) {
    Text = ChildAs<TText>(D, First);
    bool All = Text != nullptr;
    // Does not stop at the first missing child: every entry of Tracks gets a value, and callers
    // that ignore the result still hold no uninitialised pointer.
    for (int I = 0; I < 8; ++I) {
        Tracks[I] = ChildAs<TTrack>(D, First + 1 + I);
        All = All && Tracks[I];
    }
    return All;
}

const TDimensionReference& RecordOrEmpty(const TDimension& D, Integer I) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const TDimensionReference Empty{};
    return I >= 0 && I < D.References_Count ? D.References[I] : Empty;
}

double AngleOf(const TDimension& D) {
    // The field blocks are separate bases of the dimension classes, so this is a cast across the
    // hierarchy and fails with null for a kind that lacks the block.
    if (const auto* L = dynamic_cast<const TLinearDimensionFields*>(&D)) return L->Angle;
    if (const auto* B = dynamic_cast<const TBaselineDimensionFields*>(&D)) return B->Angle;
    return 0;
}

}  // namespace

void TLinearPositioner::Prepare() {
    TPositioner::Prepare();
    TText* T;
    TTrack* Tr[8];
    // The result is ignored on purpose: measuring needs no children, and LayoutChildren copes with
    // a missing text and returns on a missing track.
    LinearChildren(*Dimension, 0, T, Tr);
    Load(RecordOrEmpty(*Dimension, 0), RecordOrEmpty(*Dimension, 1), T, Tr, {Dimension->TextX, Dimension->TextY},
         AngleOf(*Dimension));
    ComputeGeometry();
    Dimension->MeasuredValue = L;
    MeasuredValue = L;
    Dimension->X = D0.X;
    Dimension->Y = D0.Y;
    Dimension->RememberLayout();
}

void TLinearPositioner::Layout() {
    Prepare();
    LayoutChildren();
}

void TLinearPositioner::LayoutChildren() {
    for (TTrack* T : Tracks)
        if (!T) return;  // a damaged child list: nothing to lay out into
    // Expects Load and ComputeGeometry to have run for the current references, as it uses D0, D1
    // and L as they stand.
    const TPoint P0 = RecordPoint(*Dimension, Ref0), P1 = RecordPoint(*Dimension, Ref1);
    TDimensionTextPosition WorkText = Dimension->TextPosition;
    TDimensionArrowPosition WorkArrow = Dimension->ArrowPosition;
    TextPosition = WorkText;
    ArrowPosition = WorkArrow;
    // Without a computed gap each half of the dimension line runs to the opposite foot, so the
    // line is drawn without a break unless the text clips it.
    Gap0 = D1, Gap1 = D0;

    // Text.
    if (Text) {
        SetText(*Text, FormatValueText(L), D0.X, D0.Y);
        if (WorkText != tpManual) {
            // The string has just been set, so the text is validated before its bounding box is
            // read.
            Text->Validate();
            Coord BX1, BY1, BX2, BY2;
            Text->GetBoundingRect(BX1, BY1, BX2, BY2);
            const Coord W = BX2 - BX1;
            // Room left on each side of a centred text. With W 1000000 and TextGap 100000, L must
            // be at least 2000000: (2000000 - 1000000 - 200000) / 2 = 400000. Anything shorter
            // moves the text off the centre and the arrows outside.
            const Coord Free = (L - W - 2 * TextGap) / 2;
            if (WorkText == tpAuto) {
                if (Free >= 400000) {
                    WorkText = tpCenter;
                } else {
                    const double T = std::tan(DegToRad(Angle));
                    const bool Vertical = std::fabs(T) > 10000;  // |1/tan a| < 0.0001
                    // Tells by its sign on which side of the dimension line a reference point
                    // lies. At Angle 0 with P.Y 0 and D.Y 500 it gives 500, so the point is below.
                    // A vertical line has no usable slope and compares X instead.
                    auto Side = [&](const TPoint& P, const TPoint& D) -> Coord {
                        if (Vertical) return P.X - D.X;
                        return RoundToInt((double(P.X) - D.X) * T - (double(P.Y) - D.Y));
                    };
                    const Coord S0 = Side(P0, D0), S1 = Side(P1, D1);
                    // When both references lie on the same side, the text goes to the other one,
                    // away from the extension lines. A point on the line itself gives 0 and counts
                    // with the second case; mixed sides send the text to the end.
                    if (S0 >= 1 && S1 >= 1)
                        WorkText = tpTop;
                    else if (S0 < 1 && S1 < 1)
                        WorkText = tpBottom;
                    else
                        WorkText = tpRight;
                    WorkArrow = apOutside;
                }
            }
            TextPosition = WorkText;
            ArrowPosition = WorkArrow;
            TPoint Q0 = D0, Q1 = D1;
            if (WorkArrow == apOutside) {
                // Outside arrows lengthen the line at both ends, so the text is placed against the
                // lengthened line and clears the arrow shafts.
                ExtendPoint(D0, Q1, ArrowLength);
                ExtendPoint(Q1, Q0, ArrowLength);
            }
            const bool Swapped = OrderPoints(Q0, Q1);
            TPoint GS, GE;
            // Preset so that, if PlaceText reports no gap, both halves meet at Q0 and still cover
            // the line together.
            GS = GE = Q0;
            PlaceText(*Text, Q0, Q1, GS, GE, WorkText);
            // The piece from D0 ends at the gap end nearer to D0.
            Gap0 = Swapped ? GE : GS;
            Gap1 = Swapped ? GS : GE;
        }
    }

    // Extension lines.
    MakeExtensionLine(*Tracks[6], D0, Ref0);
    MakeExtensionLine(*Tracks[7], D1, Ref1);

    // Dimension line and arrows.
    if (SamePoint(D0, D1)) {
        // Coinciding feet give no direction, so the arrows are laid out along the X axis, one from
        // the left and one from the right, each ArrowLength long.
        const TPoint From1{D1.X - ArrowLength, D1.Y}, From2{D0.X + ArrowLength, D0.Y};
        MakeArrowHead(*Tracks[0], *Tracks[1], From1, D0);
        SetTrack(*Tracks[4], D0.X, D0.Y, From1.X, From1.Y, ArrowLineWidth);
        MakeArrowHead(*Tracks[2], *Tracks[3], From2, D1);
        SetTrack(*Tracks[5], D1.X, D1.Y, From2.X, From2.Y, ArrowLineWidth);
    } else if (WorkArrow == apInside) {
        MakeArrowHead(*Tracks[0], *Tracks[1], D1, D0);
        MakeArrowHead(*Tracks[2], *Tracks[3], D0, D1);
        TPoint A = Gap0, B = Gap1;
        // The gap ends may still be cut back here, which also serves a manually placed text, for
        // which no gap was computed.
        if (Text) ClipLineAtText(*Text, D0, D1, A, B);
        SetTrack(*Tracks[4], D0.X, D0.Y, A.X, A.Y, ArrowLineWidth);
        SetTrack(*Tracks[5], D1.X, D1.Y, B.X, B.Y, ArrowLineWidth);
    } else if (WorkArrow == apOutside) {
        // Here tracks 0, 1 and 4 serve D1 and tracks 2, 3 and 5 serve D0, the reverse of the
        // inside case. The shafts lie beyond the feet and no track joins D0 to D1.
        TPoint T1 = D1;
        ExtendPoint(D0, T1, ArrowLength);
        MakeArrowHead(*Tracks[0], *Tracks[1], T1, D1);
        SetTrack(*Tracks[4], D1.X, D1.Y, T1.X, T1.Y, ArrowLineWidth);
        TPoint T0 = D0;
        ExtendPoint(D1, T0, ArrowLength);
        MakeArrowHead(*Tracks[2], *Tracks[3], T0, D0);
        SetTrack(*Tracks[5], D0.X, D0.Y, T0.X, T0.Y, ArrowLineWidth);
    }
}

// ---------------------------------------------------------------------------------------------

void TLinearDiameterPositioner::Prepare() {
    TPositioner::Prepare();
    TText* T;
    TTrack* Tr[8];
    LinearChildren(*Dimension, 0, T, Tr);
    const double A = AngleOf(*Dimension);
    Load(RecordOrEmpty(*Dimension, 0), RecordOrEmpty(*Dimension, 1), T, Tr, {Dimension->TextX, Dimension->TextY}, A);
    // Used when the first reference is not an arc: the radius stays 0, both ends fall on this
    // point and the measured value is 0.
    TPoint C{Ref0.PointX, Ref0.PointY};
    Coord R = 0;
    if (Ref0.Prim && IsObjectReference(Ref0.Prim))
        if (const auto* Arc = dynamic_cast<const TArc*>(Ref0.Prim)) C = {Arc->XCenter, Arc->YCenter}, R = Arc->Radius;
    // The ends of the diameter parallel to the dimension line. With centre (0, 0), radius 500 and
    // angle 0 they are (-500, 0) and (500, 0), so L becomes 1000.
    const TRealPoint Q0 = PointOnCircleAtAngle(C.X, C.Y, A + 180, R);
    const TRealPoint Q1 = PointOnCircleAtAngle(C.X, C.Y, A, R);
    // Both references are replaced by plain points without a primitive, so the shared linear code
    // can treat the diameter as an ordinary distance. The second reference of the dimension plays
    // no part.
    Ref0 = TDimensionReference{nullptr, RoundToInt(Q0.X), RoundToInt(Q0.Y), 0, 0};
    Ref1 = TDimensionReference{nullptr, RoundToInt(Q1.X), RoundToInt(Q1.Y), 0, 0};
    ComputeGeometry();
    Dimension->MeasuredValue = L;
    MeasuredValue = L;
    Dimension->RememberLayout();
}

void TLinearDiameterPositioner::Layout() {
    Prepare();
    LayoutChildren();
}

// ---------------------------------------------------------------------------------------------

bool TBaselinePositioner::LoadGroup(Integer Index) {
    // Loads group Index, which measures from reference 0 to reference Index + 1. Inner holds one
    // group at a time, so its results last only until the next call. Returns false when the text
    // or a track is missing, leaving Inner as it was.
    auto* B = static_cast<TBaselineDimension*>(Dimension);
    TText* T;
    TTrack* Tr[8];
    if (!LinearChildren(*B, 9 * Index, T, Tr)) return false;
    Inner.LoadStyle();
    const TPoint Loc = Index < MaxDimensionReferences ? B->TextLocations[Index] : TPoint{};
    Inner.Load(RecordOrEmpty(*B, 0), RecordOrEmpty(*B, Index + 1), T, Tr, Loc, B->Angle);
    Inner.ComputeGeometry();
    return true;
}

void TBaselinePositioner::Prepare() {
    TPositioner::Prepare();
    for (Integer I = 1; I < Dimension->References_Count; ++I)
        if (LoadGroup(I - 1)) Dimension->MeasuredValue = Inner.L;
    MeasuredValue = Dimension->MeasuredValue;
    Dimension->GetReferencePoint(0, Dimension->X, Dimension->Y);
    Dimension->RememberLayout();
}

void TBaselinePositioner::Layout() {
    Prepare();
    // Prepare leaves Inner on the last group it loaded, so each group is loaded again before it is
    // laid out.
    for (Integer I = 1; I < Dimension->References_Count; ++I)
        if (LoadGroup(I - 1)) Inner.LayoutChildren();
}

// ---------------------------------------------------------------------------------------------

void TDatumPositioner::Prepare() {
    TPositioner::Prepare();
    auto* D = static_cast<TDatumDimension*>(Dimension);
    const TPoint T{D->TextX, D->TextY};
    const double A = D->Angle;
    const Integer N = D->References_Count;
    Feet.assign(static_cast<std::size_t>(N), TPoint{});
    Starts.assign(static_cast<std::size_t>(N), TPoint{});
    // A second point that gives the dimension line its direction. ArrowLength only sets how far
    // away it lies, but at 0 it would coincide with the first.
    const TRealPoint Along = PointOnCircleAtAngle(T.X, T.Y, A, ArrowLength);
    for (Integer I = 0; I < N; ++I) {
        TPoint P;
        D->GetReferencePoint(I, P.X, P.Y);
        // The perpendicular through the reference point; its crossing with the dimension line is
        // the foot. With A 0, T (0, 500) and P (300, 0) the foot is (300, 500).
        const TRealPoint Across = PointOnCircleAtAngle(P.X, P.Y, A + 90, ArrowLength);
        TRealPoint F;
        TPoint Foot = P;  // without a direction (zero arrow length) the foot stays at the point
        if (ArrowLength != 0 && IntersectSegments({double(T.X), double(T.Y), Along.X, Along.Y},
                                                  {double(P.X), double(P.Y), Across.X, Across.Y}, false, F))
            Foot = {RoundToInt(F.X), RoundToInt(F.Y)};
        TPoint S = P;
        // The negative length pulls the start towards the foot, leaving the pick gap free at the
        // referenced object. With P (300, 0), foot (300, 500) and a gap of 50 the start is (300,
        // 50).
        ExtendPoint(Foot, S, -GetPickGap(D->References[I]));
        Feet[static_cast<std::size_t>(I)] = Foot;
        Starts[static_cast<std::size_t>(I)] = S;
    }
    // The value of the whole dimension spans the first and last reference in list order; the texts
    // show the distance from the first foot, so the first one reads 0.
    D->MeasuredValue = N > 0 ? RealDistance(Feet.front().X, Feet.front().Y, Feet.back().X, Feet.back().Y) : 0;
    MeasuredValue = D->MeasuredValue;
    if (N > 0) D->X = Starts.front().X, D->Y = Starts.front().Y;
    D->RememberLayout();
}

void TDatumPositioner::Layout() {
    Prepare();
    auto* D = static_cast<TDatumDimension*>(Dimension);
    const TPoint T{D->TextX, D->TextY};
    for (std::size_t I = 0; I < Feet.size(); ++I) {
        const TPoint& Foot = Feet[I];
        const TPoint& P = Starts[I];
        if (TTrack* Track = D->GetTrackAt(Integer(I))) SetTrack(*Track, P.X, P.Y, Foot.X, Foot.Y, ExtensionLineWidth);
        TText* Text = D->GetTextAt(Integer(I));
        if (!Text) continue;
        const Coord V = RoundedDistance(Foot, Feet[0]);
        SetText(*Text, FormatValueText(V), T.X, T.Y);
        if (TextPosition == tpManual) continue;
        Text->Validate();
        Coord BX1, BY1, BX2, BY2;
        Text->GetBoundingRect(BX1, BY1, BX2, BY2);
        const Coord W = BX2 - BX1, H = BY2 - BY1;
        TPoint GS, GE;
        if (D->TextPosition != tpUniDirectional) {
            TPoint A = Foot, B = P;
            const bool Swapped = OrderPoints(A, B);
            // The foot may come first or second after ordering, and the position is chosen so that
            // the text stays at the foot's end of the extension line.
            PlaceText(*Text, A, B, GS, GE, Swapped ? tpRight : tpLeft);
            continue;
        }
        // The angle of the text box's diagonal decides which sides the extension direction, at
        // right angles to Angle, passes through.
        const double C = AngleOfPoint(W, H, 0, 0);
        const double Ang = NormalizedAngle(D->Angle);
        const bool Steep = std::fabs(Ang - 90) <= C || std::fabs(Ang - 270) <= C;
        const double S = std::fabs(SinDeg(Ang)), Co = std::fabs(CosDeg(Ang));
        // Length of the box along the extension direction: across its width when that direction is
        // close to horizontal, otherwise across its height. A box of 300 by 100 gives 100 at Angle
        // 0 and 300 at Angle 90.
        const double E = Steep ? (S > 0 ? W / S : W) : (Co > 0 ? H / Co : H);
        // Chosen so that the middle of the stretch from P lies beyond the foot by TextGap plus
        // half the box. With 500 from P to the foot, E 100 and TextGap 20, Far is 1140 and its
        // middle 570 = 500 + 20 + 50.
        const Coord Far = RoundToInt(E) + 2 * RoundedDistance(P, Foot) + 2 * TextGap;
        TPoint Q = Foot;
        if (SamePoint(Q, P)) Q = {P.X + 1, P.Y};  // no direction: measure along the X axis
        // Extends by the difference only, so that Q ends up at distance Far from P whatever its
        // distance was before.
        ExtendPoint(P, Q, Far - RoundedDistance(P, Q));
        PlaceText(*Text, P, Q, GS, GE, tpUniDirectional);
    }
}

}  // namespace trazelle
