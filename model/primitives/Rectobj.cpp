/*
 * Keeps a rectangle as two opposite corners of its unturned form plus a Rotation about its centre,
 * and builds the fill and text kinds on that. Corner points, bounding boxes and outline shapes are
 * worked out from those fields on demand. A fill is turned or mirrored by shifting its centre and
 * adjusting the angle. For a text the location and angle lead: Validate measures the displayed
 * string again and overwrites the rectangle. The state blocks are written and read base class
 * first, and the text's string has its own snapshots beside them. The end of the code turns dotted
 * special strings into the text that is shown.
 */
#include "model/primitives/Rectobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PrimShape.h"
#include "model/base/StrokeFont.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "services/server/PropertyDialogs.h"
#include "services/server/TextServices.h"
#include "services/setup/TextDisplayOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

// Saturates at plus or minus MaxRoundedInt before narrowing. Callers do their sum or difference in
// 64 bits first, so extreme coordinates stop at the limit instead of wrapping round.
Coord ClampCoord(std::int64_t V) {
    if (V > MaxRoundedInt) return MaxRoundedInt;
    if (V < -MaxRoundedInt) return -MaxRoundedInt;
    return static_cast<Coord>(V);
}

// Integer halving of a sum without overflow.
Coord HalfSum(Coord A, Coord B) { return static_cast<Coord>((static_cast<std::int64_t>(A) + B) / 2); }

std::string BoardCoordText(const TBoard& B, Coord V, Coord Origin) {
    std::string S;
    UnitCoordToString(B.IsImperialUnits(), ClampCoord(static_cast<std::int64_t>(V) - Origin), S);
    return S;
}

std::string LayerNameOf(const TPrimitive& P) {
    std::string S;
    GetLayerName(P.Layer, P.Board, S);
    return S;
}

std::string NetIdentifier(const TPrimitive& P) {
    std::string S;
    // The qualified call bypasses virtual dispatch. TFill::GetDetailText uses this function, and a
    // virtual call would lead straight back into it.
    P.TPrimitive::GetDetailText(S);
    return S;
}

// The component of a text as a primitive; nil when the link names no object.
TPrimitive* ComponentObject(const TPrimitive& P) {
    // The link may still hold a save index from a file, so it is tested before it is handed on as
    // an object.
    return IsObjectReference(P.Component) ? OwnerServices().AsPrimitive(TOwnerKind::Component, P.Component) : nullptr;
}

void SendModifyEvent(TPrimitive* Subject, TPCBEventCode Code) {
    // A null subject is skipped, so EditProperties can pass the component's texts without testing
    // them.
    if (Subject) DispatchPCBEvent(Subject, nullptr, Code, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rectangular primitive.

TRectangularPrimitive::TRectangularPrimitive() { TRectangularPrimitive::SetDefaults(); }

void TRectangularPrimitive::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    // The block goes after the base's. ReadState takes the blocks in this same order, and
    // TText::GetSnapshotLocation steps over them in it as well, so a change of order must be made
    // in all three places.
    Image.Put(static_cast<const TRectangularFields&>(*this));
}

void TRectangularPrimitive::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TRectangularFields&>(*this), Pos);
}

void TRectangularPrimitive::SetDefaults() {
    TPrimitive::SetDefaults();
    static_cast<TRectangularFields&>(*this) = TRectangularFields{};
    Layer = eTopLayer;
}

void TRectangularPrimitive::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    // A destination of another kind receives just the fields that TPrimitive copies.
    if (auto* R = dynamic_cast<TRectangularPrimitive*>(&Dest)) {
        R->X1 = X1;
        R->Y1 = Y1;
        R->X2 = X2;
        R->Y2 = Y2;
        R->Rotation = Rotation;
    }
}

// Works from the half diagonal R and the angle Theta between the diagonal and the vertical. For W
// = 6, H = 8 and no rotation, R is 5 and the offsets are 3 and 4, so corner 1 lies at (CX - 3, CY
// - 4). At 90 degrees SinA becomes -4 and CosA 3, which puts corner 1 at (CX + 4, CY - 3). H must
// not be zero because of the division; GetCorner and GetCorners deal with that case beforehand.
TTurnedCornerOffsets TurnedCornerOffsets(double W, double H, double Rotation) {
    const double R = std::sqrt((W / 2) * (W / 2) + (H / 2) * (H / 2));
    const double Theta = std::atan(W / H);
    const double Rot = DegToRad(Rotation);
    const double HalfPi = DegToRad(90);
    return {R * std::sin(Theta - Rot), R * std::cos(Theta - Rot), R * std::cos(HalfPi - Rot - Theta),
            R * std::sin(HalfPi - Rot - Theta)};
}

// Opposite corners share a pair of offsets with the signs reversed: 1 and 3 use the A pair, 2 and
// 4 the B pair. An Index outside 1 to 3 is taken as corner 4.
TPoint TurnedCorner(double CX, double CY, const TTurnedCornerOffsets& T, Integer Index) {
    switch (Index) {
        case 1: return {RoundToInt(CX - T.SinA), RoundToInt(CY - T.CosA)};
        case 2: return {RoundToInt(CX - T.CosB), RoundToInt(CY + T.SinB)};
        case 3: return {RoundToInt(CX + T.SinA), RoundToInt(CY + T.CosA)};
        default: return {RoundToInt(CX + T.CosB), RoundToInt(CY - T.SinB)};
    }
}

TPoint TRectangularPrimitive::GetCorner(Integer Index, Coord Margin) const {
    // Margin is added on both sides, hence twice. Taking the difference in double avoids integer
    // overflow, and the absolute value makes the order of the stored corners irrelevant.
    const double W = std::fabs(double(X2) - double(X1)) + 2.0 * Margin;
    const double H = std::fabs(double(Y2) - double(Y1)) + 2.0 * Margin;
    // HalfSum drops the half unit. Sides at 0 and 5 give centre 2, and the corners then lie 2.5 to
    // either side of it, at -0.5 and 4.5 before rounding.
    const double CX = HalfSum(X1, X2);
    const double CY = HalfSum(Y1, Y2);
    const bool Left = Index == 1 || Index == 2;
    // Without height the corners collapse in pairs onto the centre line and Rotation is not
    // applied. Returning here also keeps a zero divisor out of TurnedCornerOffsets.
    if (H == 0) return {RoundToInt(Left ? CX - W / 2 : CX + W / 2), RoundToInt(CY)};
    if (Rotation == 0) {
        // Unturned, the corners lie on the sides: 1 lower left, 2 upper left, 3 upper right,
        // 4 lower right (what the turn below gives, without its rounding).
        const bool Lower = Index == 1 || Index == 4;
        return {RoundToInt(Left ? CX - W / 2 : CX + W / 2), RoundToInt(Lower ? CY - H / 2 : CY + H / 2)};
    }
    return TurnedCorner(CX, CY, TurnedCornerOffsets(W, H, Rotation), Index);
}

std::array<TPoint, 4> TRectangularPrimitive::GetCorners(Coord Margin) const {
    const double W = std::fabs(double(X2) - double(X1)) + 2.0 * Margin;
    const double H = std::fabs(double(Y2) - double(Y1)) + 2.0 * Margin;
    // The same two conditions as the early returns in GetCorner, so both functions give the same
    // points and the turned branch is not entered with zero height.
    if (H == 0 || Rotation == 0)
        return {GetCorner(1, Margin), GetCorner(2, Margin), GetCorner(3, Margin), GetCorner(4, Margin)};
    // One set of offsets serves the four corners.
    const double CX = HalfSum(X1, X2), CY = HalfSum(Y1, Y2);
    const TTurnedCornerOffsets T = TurnedCornerOffsets(W, H, Rotation);
    return {TurnedCorner(CX, CY, T, 1), TurnedCorner(CX, CY, T, 2), TurnedCorner(CX, CY, T, 3),
            TurnedCorner(CX, CY, T, 4)};
}

// Halving before adding cannot overflow, but it may differ from HalfSum: 3 and 5 give 1 + 2 = 3,
// not 4. Moves use this centre for the old position and as the start of the new one, so the lost
// unit cancels out in their difference.
TPoint TRectangularPrimitive::GetHalvedCentre() const { return {X1 / 2 + X2 / 2, Y1 / 2 + Y2 / 2}; }

void TRectangularPrimitive::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    const double W = std::fabs(double(X2) - double(X1));
    const double H = std::fabs(double(Y2) - double(Y1));
    if (H == 0 || Rotation == 0) {
        // The sides GetCorner puts the corners on, each worked out once.
        const double CX = HalfSum(X1, X2), CY = HalfSum(Y1, Y2);
        const Coord Left = RoundToInt(CX - W / 2), Right = RoundToInt(CX + W / 2);
        AX1 = std::min(Left, Right);
        AX2 = std::max(Left, Right);
        if (H == 0) {
            // A flat rectangle gives a box whose two Y values are equal, in line with GetCorner.
            AY1 = AY2 = RoundToInt(CY);
            return;
        }
        const Coord Lower = RoundToInt(CY - H / 2), Upper = RoundToInt(CY + H / 2);
        AY1 = std::min(Lower, Upper);
        AY2 = std::max(Lower, Upper);
        return;
    }
    const auto C = GetCorners(0);
    AX1 = AX2 = C[0].X;
    AY1 = AY2 = C[0].Y;
    for (const TPoint& P : C) {
        AX1 = std::min(AX1, P.X);
        AY1 = std::min(AY1, P.Y);
        AX2 = std::max(AX2, P.X);
        AY2 = std::max(AY2, P.Y);
    }
}

// Afterwards X1 <= X2 and Y1 <= Y2 hold and the angle is normalised. Swapping a pair of sides
// leaves the covered area as it was, since the centre and the absolute size do not change. The
// result is true in every case.
bool TRectangularPrimitive::Validate() {
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    NormalizeAngle(Rotation);
    TPrimitive::Validate();
    return true;
}

bool TRectangularPrimitive::GetConnectionPoints(TCoordinates& Points) const {
    // The list is started afresh, so points the caller had in it are dropped.
    Points.Count = 0;
    for (const TPoint& P : GetCorners(0)) Points.Add(P.X, P.Y, Layer);
    return true;
}

void TRectangularPrimitive::FillOutlineShape(TPrimShape& Shape) const {
    // At 0 and 180 degrees the turned rectangle covers the same area as the stored one, so the
    // plain shape will do. Other angles, 90 included, go through the four corners.
    if (Rotation != 0 && Rotation != 180) {
        const auto C = GetCorners(0);
        std::array<TRealPoint, 4> R;
        for (int I = 0; I < 4; ++I) R[I] = {double(C[I].X), double(C[I].Y)};
        Shape = MakeRotatedRectShape(Layer, R);
    } else {
        // The minimum and maximum let this work before Validate has put the sides in order.
        Shape = MakeRectShape(Layer, std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
    }
}

void TRectangularPrimitive::GetOutlineShapes(TPrimShapeList& Shapes) const {
    TPrimShape S;
    FillOutlineShape(S);
    // The shape is appended; what the list already holds stays.
    Shapes.push_back(S);
}

void TRectangularPrimitive::MoveByXY(Coord DX, Coord DY) {
    X1 += DX;
    X2 += DX;
    Y1 += DY;
    Y2 += DY;
    // The base moves what SetX and SetY move (a text's location) and validates.
    TPrimitive::MoveByXY(DX, DY);
}

// Shifts the rectangle by the difference of the two centres and leaves its size alone. Each side
// is clamped by itself, so at the coordinate limit one side can stop while the opposite one still
// moves.
void TRectangularPrimitive::MoveCentreTo(const TPoint& OldCentre, const TPoint& C) {
    const std::int64_t DX = static_cast<std::int64_t>(C.X) - OldCentre.X;
    const std::int64_t DY = static_cast<std::int64_t>(C.Y) - OldCentre.Y;
    X1 = ClampCoord(X1 + DX);
    X2 = ClampCoord(X2 + DX);
    Y1 = ClampCoord(Y1 + DY);
    Y2 = ClampCoord(Y2 + DY);
}

// Turns just the centre about the point and adds the angle to Rotation; the stored sides stay
// unturned. For (0, 0) to (10, 4), a quarter turn about the origin that takes the centre (5, 2) to
// (-2, 5) shifts the sides by (-7, 3) to (-7, 3) and (3, 7).
void TRectangularPrimitive::RotateAroundXY(Coord X, Coord Y, double Angle) {
    const TPoint Old = GetHalvedCentre();
    TPoint C = Old;
    RotatePointAbout(C.X, C.Y, X, Y, Angle);
    MoveCentreTo(Old, C);
    AddAngle(Rotation, Angle);
    // This is a virtual call. When TText::LayOutExtent comes through here, it reaches
    // TText::Validate, whose guard ends the recursion.
    Validate();
}

// ---------------------------------------------------------------------------------------------
// Fill.

TFill::TFill() { ObjectId = eFillObject; }

// Adds to the base's test the four corners and the middles of the four edges. These must be met
// exactly, without tolerance, and they count only for a fill that has a board.
bool TFill::HitTest(Coord X, Coord Y) const {
    if (TPrimitive::HitTest(X, Y)) return true;
    if (!Board) return false;
    const auto C = GetCorners(0);
    const TPoint P{X, Y};
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = C[I];
        // The remainder closes the outline: after the fourth corner comes the first.
        const TPoint& B = C[(I + 1) % 4];
        if (P == A || P == TPoint{A.X / 2 + B.X / 2, A.Y / 2 + B.Y / 2}) return true;
    }
    return false;
}

Integer TFill::EditProperties(IPCBGraphicalViewInterface* /*View*/) { return DORVATZ_RunChangeFillDialog(Board, this); }

void TFill::Mirror(Coord Axis, Integer Kind) {
    // The centre is taken before anything changes, because MoveCentreTo needs the old and the new
    // one to find the shift.
    const TPoint Old = GetHalvedCentre();
    TPoint C = Old;
    MirrorCoordinate(C.X, C.Y, Axis, Kind);
    MoveCentreTo(Old, C);
    MirrorAngle(Rotation, Kind);
    Validate();
}

void TFill::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    const Coord OX = Board->OriginX, OY = Board->OriginY;
    // The prefix depends on the link naming an object; a save index left from reading does not
    // count.
    if (IsObjectReference(Polygon)) Text = "Polygon ";
    Text += "Area Fill (" + BoardCoordText(*Board, X1, OX) + "," + BoardCoordText(*Board, Y1, OY) + ") (" +
            BoardCoordText(*Board, X2, OX) + "," + BoardCoordText(*Board, Y2, OY) + ")  " + LayerNameOf(*this);
}

void TFill::GetDetailText(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    const bool Imperial = Board->IsImperialUnits();
    // These are the sides of the unturned rectangle, whatever the rotation. The subtraction is
    // widened first so that far apart corners do not overflow.
    const Coord SX = ClampCoord(std::llabs(static_cast<long long>(X2) - X1));
    const Coord SY = ClampCoord(std::llabs(static_cast<long long>(Y2) - Y1));
    Text = "Net:" + NetIdentifier(*this) + " X-Size:" + CoordToUnitString(SX, Imperial) +
           " Y-Size:" + CoordToUnitString(SY, Imperial);
}

// ---------------------------------------------------------------------------------------------
// Text.

TText::TText() {
    ObjectId = eTextObject;
    // The base constructor has run only its own SetDefaults, since the text part did not exist
    // yet. This call sets the text's fields, layer and string.
    TText::SetDefaults();
}

TText::~TText() = default;

void TText::WriteState(TStateImage& Image) const {
    TRectangularPrimitive::WriteState(Image);
    Image.Put(static_cast<const TTextFields&>(*this));
}

void TText::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TRectangularPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TTextFields&>(*this), Pos);
}

// The string lies outside the copied state blocks and keeps snapshots of its own. Push, pop and
// drop must each handle both parts, or the string and the fields would come from different
// moments.
void TText::PushState() {
    TRectangularPrimitive::PushState();
    Text.PushState();
}

void TText::PopState() {
    TRectangularPrimitive::PopState();
    Text.PopState();
}

void TText::DropState() {
    TRectangularPrimitive::DropState();
    Text.DropState();
}

Integer TText::GetMemorySize() const { return TRectangularPrimitive::GetMemorySize() + Text.GetMemorySize(); }

// Reads the snapshot into local blocks, so the object itself is untouched. The first two are read
// only to advance Pos to the text's fields, which means a block added to the WriteState chain
// ahead of them must be added here too. Without a snapshot SX and SY keep their values, and
// EditProperties relies on that.
bool TText::GetSnapshotLocation(Coord& SX, Coord& SY) const {
    const TStateImage* Image = GetStateImage();
    if (!Image) return false;
    std::size_t Pos = 0;
    TPrimitiveFields P;
    TRectangularFields R;
    TTextFields T;
    Image->Get(P, Pos);
    Image->Get(R, Pos);
    Image->Get(T, Pos);
    SX = T.X;
    SY = T.Y;
    return true;
}

void TText::SetDefaults() {
    TRectangularPrimitive::SetDefaults();
    // Must follow the base call, which sets the top layer.
    Layer = eTopOverlay;
    static_cast<TTextFields&>(*this) = TTextFields{};
    Text.SetText("String");
}

void TText::CopyTo(TPrimitive& Dest, bool Flag) const {
    TRectangularPrimitive::CopyTo(Dest, Flag);
    if (auto* T = dynamic_cast<TText*>(&Dest)) {
        static_cast<TTextFields&>(*T) = *this;
        T->Rotation = Rotation;
        T->Text.SetText(Text.GetText());
    }
}

void TText::SetX(Coord Value) {
    X = Value;
    // The rectangle is derived from the location, so it has to be laid out again after the change.
    Validate();
}

void TText::SetY(Coord Value) {
    Y = Value;
    Validate();
}

// Longer input is cut to MaxTextLength. The extent is not measured here; it follows the new string
// at the next Validate.
void TText::SetText(std::string_view S) { Text.SetText(S.substr(0, MaxTextLength)); }

void TText::GetDisplayText(std::string& S) const {
    // With the option off the raw string is shown. LayOutExtent measures what this function
    // returns, so the option affects the size of the text as well as its look.
    if (!TextDisplayOptions().DisplaySpecialStrings()) {
        S = Text.GetText();
        return;
    }
    ConvertSpecialString(Board, Text.GetText(), Layer, S, this);
}

// The component decides by identity: the text counts only if it is the very object the component
// names for that role. A component link alone does not make a text the designator or comment.
bool TText::IsComponentTextOf(bool Designator) const {
    if (!IsObjectReference(Component)) return false;
    TTextComponentServices& CS = TextComponentServices();
    const TText* T = Designator ? CS.GetDesignatorText(Component) : CS.GetCommentText(Component);
    return T == this;
}

bool TText::IsDesignator() const { return Board && Board->Loaded && IsComponentTextOf(true); }
bool TText::IsComment() const { return Board && Board->Loaded && IsComponentTextOf(false); }

// The designator and comment belong to their component even when the ownership bit is clear.
// Before the board is loaded both tests answer false and the bit alone decides.
bool TText::GetInComponent() const { return IsDesignator() || IsComment() || TRectangularPrimitive::GetInComponent(); }

bool TText::IsDimensionPart() const {
    // A link is not enough: the ownership bit must be set and the link must name an object before
    // the dimension is asked for its kind.
    if (!Board || !Board->Loaded || !Dimension || !GetInDimension() || !IsObjectReference(Dimension)) return false;
    return OwnerServices().GetDimensionKind(Dimension) != 8;
}

bool TText::IsHidden() const {
    if (TRectangularPrimitive::IsHidden()) return true;
    // Asks the component directly, without the Board and Loaded conditions of IsDesignator and
    // IsComment.
    if (IsComponentTextOf(true) && !TextComponentServices().IsDesignatorShown(Component)) return true;
    if (IsComponentTextOf(false) && !TextComponentServices().IsCommentShown(Component)) return true;
    return false;
}

// Rebuilds the rectangle from the location in three steps: measure the displayed string unturned,
// give a flat extent some size, then turn the result about the location.
bool TText::LayOutExtent() {
    // Without a board, or while the readers suspend validation, the former extent stays and the
    // call still reports success.
    if (!Board || ValidationSuspended) return true;
    std::string S;
    GetDisplayText(S);
    S = platform::Trim(S);
    // The extent starts as the bare location. For a string that is empty after trimming it stays
    // so, and the widening below makes it a small square: a location of 1000 gives sides at 995
    // and 1005.
    Coord EX1 = X, EY1 = Y, EX2 = X, EY2 = Y;
    if (!S.empty()) MeasureStrokeText(nullptr, S, X, Y, Height, Width, 0, MirrorFlag, Font, EX1, EY1, EX2, EY2);
    if (EX1 == EX2) {
        EX1 = ClampCoord(static_cast<std::int64_t>(EX1) - 5);
        EX2 = ClampCoord(static_cast<std::int64_t>(EX2) + 5);
    }
    if (EY1 == EY2) {
        EY1 = ClampCoord(static_cast<std::int64_t>(EY1) - 5);
        EY2 = ClampCoord(static_cast<std::int64_t>(EY2) + 5);
    }
    X1 = EX1;
    Y1 = EY1;
    X2 = EX2;
    Y2 = EY2;
    // Turn the extent into place about the location; the rotation ends where it was.
    const double Former = Rotation;
    Rotation = 0;
    // The base version is called by name, because the text's own override moves the location
    // instead of the rectangle.
    TRectangularPrimitive::RotateAroundXY(X, Y, Former);
    // The virtual Validate inside the rotation is stopped by the guard when the layout was started
    // from TText::Validate, so the sides are put in order here.
    return TRectangularPrimitive::Validate();
}

bool TText::Validate() {
    // LayOutExtent gets back here through the virtual Validate in RotateAroundXY; the guard turns
    // that inner call into a no-op.
    if (TextValidateGuard) return true;
    TextValidateGuard = true;
    // The guard is released on leaving the scope, even when measuring throws. A guard left set
    // would stop later layouts of the text.
    auto Guard = platform::ScopeExit([this] { TextValidateGuard = false; });
    return LayOutExtent();
}

bool TText::GetConnectionPoints(TCoordinates& Points) const {
    Points.Count = 0;
    // A text offers its location alone, not the four corners that the base class adds.
    Points.Add(X, Y, Layer);
    return true;
}

void TText::FillTextOutlineShape(TPrimShape& Shape) const {
    if (Rotation != 0 && Rotation != 180) {
        const auto C = RotatedRectCorners(X1, Y1, X2, Y2, Rotation, 0);
        std::array<TRealPoint, 4> R;
        for (int I = 0; I < 4; ++I) R[I] = {double(C[I].X), double(C[I].Y)};
        Shape = MakeRotatedRectShape(Layer, R);
    } else {
        Coord BX1, BY1, BX2, BY2;
        GetBoundingRect(BX1, BY1, BX2, BY2);
        Shape = MakeRectShape(Layer, BX1, BY1, BX2, BY2);
    }
}

void TText::GetOutlineShapes(TPrimShapeList& Shapes) const {
    TPrimShape S;
    FillTextOutlineShape(S);
    Shapes.push_back(S);
}

void TText::Mirror(Coord Axis, Integer Kind) {
    // Only the two reflections flip the text; any other kind changes nothing.
    if (Kind != 0 && Kind != 1) return;
    MirrorCoordinate(X, Y, Axis, Kind);
    MirrorAngle(Rotation, Kind);
    MirrorFlag = !MirrorFlag;
    // The half turn belongs with the flipped flag. GetRotatedExtent adds 180 degrees for a
    // mirrored text, so a text mirrored for the first time runs in the direction of the mirrored
    // angle itself.
    Rotation += 180;
    NormalizeAngle(Rotation);
    Validate();
}

// Only the location and angle are turned; Validate then derives the rectangle from them.
void TText::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    RotatePointAbout(X, Y, AX, AY, Angle);
    AddAngle(Rotation, Angle);
    Validate();
}

// Gives the far end of the line that starts at the location and runs along the text for the width
// of its unturned extent. With the location at (100, 0), a width of 50 and rotation 0 that is
// (150, 0), or (50, 0) when mirrored.
void TText::GetRotatedExtent(Coord& PX, Coord& PY) const {
    double Direction = Rotation;
    if (MirrorFlag) {
        Direction += 180;
        NormalizeAngle(Direction);
    }
    const double Length = std::fabs(double(X2) - double(X1));
    const TRealPoint P = PointOnCircleAtAngle(X, Y, Direction, Length);
    PX = RoundToInt(P.X);
    PY = RoundToInt(P.Y);
}

void TText::GetDescription(std::string& S) const {
    S.clear();
    if (!Board) return;
    // Shows the stored string, so a special string appears under its dotted name.
    S = "Text \"" + Text.GetText() + "\" (" + BoardCoordText(*Board, X, Board->OriginX) + "," +
        BoardCoordText(*Board, Y, Board->OriginY) + ")  " + LayerNameOf(*this);
}

Integer TText::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    const bool Designator = IsDesignator();
    const bool Comment = !Designator && IsComment();
    TPrimitive* Comp = (Designator || Comment) ? ComponentObject(*this) : nullptr;
    // A free text, or one whose component cannot be had as an object, takes the plain string
    // dialog and none of the component's events below.
    if (!Comp) return DORVATZ_RunChangeStringDialog(Board, this);

    TTextComponentServices& CS = TextComponentServices();
    TText* DesignatorText = CS.GetDesignatorText(Component);
    TText* CommentText = CS.GetCommentText(Component);
    // Where the text stood when the edit began: its snapshot, else where it stands now.
    Coord X0 = X, Y0 = Y;
    // The result can be ignored: without a snapshot X0 and Y0 keep the current location set above.
    GetSnapshotLocation(X0, Y0);

    Comp->PushState();
    SendModifyEvent(DesignatorText, TPCBEventCode::BeginModify);
    SendModifyEvent(CommentText, TPCBEventCode::BeginModify);
    SendModifyEvent(Comp, TPCBEventCode::BeginModify);

    const Integer Result = Designator ? DORVATZ_RunChangeDesignatorDialog(Board, this, Comp)
                                      : DORVATZ_RunChangeCommentDialog(Board, this, Comp);
    if (Result == DialogNoChange) {
        SendModifyEvent(Comp, TPCBEventCode::ModifyCancelled);
        return DialogNoChange;
    }

    if (Board) TextServices().RepaintPrimitive(*Board, *Comp);
    // More than 10000 on either axis counts as moved: from 50000 to 60000 does not, to 60001 does.
    const bool Moved =
        std::llabs(static_cast<long long>(X) - X0) > 10000 || std::llabs(static_cast<long long>(Y) - Y0) > 10000;
    TComp* C = Component;
    // Both settings are read before either is written, so the text that was not edited gets its
    // own former value back.
    const Integer NamePosition = CS.GetNameAutoPosition(C);
    const Integer CommentPosition = CS.GetCommentAutoPosition(C);
    if (Moved) {
        // The edited text was placed by hand: its auto-position becomes manual.
        if (Designator) {
            CS.SetNameAutoPosition(C, 0);
            CS.SetCommentAutoPosition(C, CommentPosition);
        } else {
            CS.SetCommentAutoPosition(C, 0);
            CS.SetNameAutoPosition(C, NamePosition);
        }
    } else {
        CS.SetNameAutoPosition(C, NamePosition);
        CS.SetCommentAutoPosition(C, CommentPosition);
    }
    // The end events follow the order of the begin events, with the component after its texts.
    SendModifyEvent(DesignatorText, TPCBEventCode::EndModify);
    SendModifyEvent(CommentText, TPCBEventCode::EndModify);
    SendModifyEvent(Comp, TPCBEventCode::EndModify);
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Special strings.

void ConvertSpecialString(const TBoard* Board, std::string_view Text, TLayer Layer, std::string& Result,
                          const TText* TextObject) {
    // The raw text is the starting result, so an unknown name or a missing component text leaves
    // the string as it was written.
    Result.assign(Text);
    // The dot is looked for before trimming: ".COMMENT " is recognised, while " .COMMENT" with a
    // leading blank stays as it is.
    if (Text.empty() || Text.front() != '.') return;
    const std::string T = platform::Trim(Text);
    auto Is = [&T](std::string_view Name) { return platform::SameText(T, Name); };
    auto ComponentText = [TextObject](bool Designator) -> const TText* {
        // Without a text object whose link names a component there is nothing to look up, and the
        // null answer keeps the raw string.
        if (!TextObject || !IsObjectReference(TextObject->Component)) return nullptr;
        TTextComponentServices& CS = TextComponentServices();
        return Designator ? CS.GetDesignatorText(TextObject->Component) : CS.GetCommentText(TextObject->Component);
    };
    std::string FileName;
    // Without a board the file name stays empty, and that is what the two file name strings work
    // from.
    if (Board) Board->GetFileName(FileName);

    if (Is(".LAYER_NAME")) {
        GetLayerName(Layer, Board, Result);
    } else if (Is(".DATE_PRINT") || Is(".PRINT_DATE")) {
        Result = TextServices().CurrentDateText();
    } else if (Is(".TIME_PRINT") || Is(".PRINT_TIME")) {
        Result = TextServices().CurrentTimeText();
    } else if (Is(".PCB_FILE_NAME")) {
        Result = TextServices().FilePathInShort(FileName);
    } else if (Is(".PCB_FILE_NAME_NO_PATH")) {
        Result = TextServices().ExtractWholeFileNameFromPath(FileName);
    } else if (Is(".LEGEND")) {
        Result = "Legend is not Interpreted Until Output";
    } else if (Is(".COMMENT")) {
        // The component's text is taken as stored and not converted again, so a comment that
        // itself reads ".COMMENT" cannot cause a loop.
        if (const TText* C = ComponentText(false)) Result = C->GetText();
    } else if (Is(".DESIGNATOR")) {
        if (const TText* D = ComponentText(true)) Result = D->GetText();
    }
}

}  // namespace trazelle
