/*
 * Lays out a plain two-point dimension: text, line pieces, arrow heads and extension lines all
 * follow from (X, Y), (SecondX, SecondY) and the style. Moving, mirroring and turning change the
 * points and then call Validate, which orders them, refreshes the string, measures it and places
 * the children. The string must be current before the measuring, because its width decides whether
 * the arrows fit between the points.
 */
#include "model/dimensions/DimOriginal.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimensionLayout.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <numbers>
#include <utility>

namespace trazelle {

namespace {

constexpr Coord TextGapOfOriginal = 100000;  // 10 mil between the text and the line pieces
constexpr Coord MinimumPiece = 400000;  // 40 mil: shorter pieces send the arrows outside
// Negative because it replaces E, which runs inward from each end, so both pieces then point away
// from the measured span.
constexpr Coord OutsideTail = -1000000;  // the 100-mil tails drawn outside both ends

// Integer division rounding toward zero, as the layout's "div".
constexpr Coord Div(Coord A, Coord B) { return A / B; }

}  // namespace

TOriginalDimension::TOriginalDimension() {
    BuildKind(dkOriginal, 1, 0, 8, 0, std::make_unique<TPositioner>(*this));
    TOriginalDimension::SetDefaults();
}

void TOriginalDimension::SetDefaults() {
    TDimension::SetDefaults();
    Style = dsBrackets;
    UpdateText();
}

// Without a board the units are unknown, so the placeholder stays. A Style outside the three cases
// gives an empty string.
void TOriginalDimension::UpdateText() {
    if (TPrimitive* Slot = GetTextSlot(); Slot && Slot->ObjectId != eTextObject) RestoreChildOrder();
    TText* T = GetText();
    if (!T) return;
    T->SetText("0 (mil)");
    if (!Board) return;
    const bool Imperial = Board->IsImperialUnits();
    const Coord L = RoundToInt(RealDistance(X, Y, SecondX, SecondY));
    std::string S;
    switch (Style) {
        case dsNone: CoordToUnitNumber(Imperial, L, S); break;
        case dsNormal: UnitCoordToString(Imperial, L, S); break;
        case dsBrackets:
            CoordToUnitNumber(Imperial, L, S);
            S += Imperial ? " (mil)" : " (mm)";
            break;
        default: break;
    }
    T->SetText(S);
}

void TOriginalDimension::MoveByXY(Coord DX, Coord DY) {
    SecondX += DX;
    SecondY += DY;
    TGroup::MoveByXY(DX, DY);
    Validate();
}

// The children are not mirrored here: Validate lays them out from the new points, which it first
// puts back in order, since mirroring can reverse them.
void TOriginalDimension::Mirror(Coord Axis, Integer Kind) {
    MirrorCoordinate(X, Y, Axis, Kind);
    MirrorCoordinate(SecondX, SecondY, Axis, Kind);
    Validate();
}

void TOriginalDimension::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    TGroup::RotateAroundXY(AX, AY, Angle);
    RotatePointAbout(X, Y, AX, AY, Angle);
    RotatePointAbout(SecondX, SecondY, AX, AY, Angle);
    Validate();
}

bool TOriginalDimension::Validate() {
    if (ValidationSuspended) return true;
    // The points are kept in order (left to right, bottom to top) even when nothing else changed.
    if (SecondX < X) {
        // Both coordinates swap together, so the length is unchanged. Theta then stays within a
        // quarter turn of 0, which keeps the text from standing upside down.
        std::swap(X, SecondX);
        std::swap(Y, SecondY);
    } else if (X == SecondX && SecondY < Y) {
        std::swap(Y, SecondY);
    }
    if (!NeedsLayout()) return true;
    RememberLayout();

    const Coord G = TextGapOfOriginal;
    UpdateText();
    const Coord L = RoundToInt(RealDistance(X, Y, SecondX, SecondY));

    TText* T = GetText();
    TTrack* Tracks[8] = {};
    for (Integer I = 0; I < 8; ++I) Tracks[I] = dynamic_cast<TTrack*>(ChildAtOrNil(I + 1));
    for (TTrack* Tr : Tracks)
        if (!Tr) return TGroup::Validate(), true;  // a damaged child list: nothing to lay out into

    Coord W = 0, H = 0;
    if (T) {
        T->X = X, T->Y = Y;
        T->Height = TextHeight;
        T->Width = TextWidth;
        T->Font = Font;
        T->Layer = Layer;
        // Measured unrotated, so that W is the extent along the line and H the extent across it;
        // the final rotation is set after the tracks are placed.
        T->Rotation = 0;
        T->MirrorFlag = false;
        T->Validate();
        Coord X1, Y1, X2, Y2;
        T->GetBoundingRect(X1, Y1, X2, Y2);
        W = X2 - X1, H = Y2 - Y1;
    }

    // E is the length of each line piece. With L = 3000000 and W = 1000000 it is (3000000 -
    // 1000000 - 200000) / 2 = 900000 and the arrows stay inside. With L = 1500000 it is 150000,
    // below the minimum, so E becomes -1000000 and the arrows and tails go outside.
    Coord E = Div(L - W - 2 * G, 2);
    if (E < MinimumPiece) E = OutsideTail;

    // Everything in line coordinates: x along P1 -> P2 from P1, y across it.
    struct TSeg {
        TPoint A, B;
    };
    const Coord D = TextHeight, D3 = Div(TextHeight, 3);
    const Coord A = E >= 0 ? D : -D;
    const Coord B = E >= 0 ? -D : D;
    const TSeg Segs[8] = {
        {{0, 0}, {E, 0}},  // 1 piece at P1
        {{L, 0}, {L - E, 0}},  // 2 piece at P2
        {{0, 0}, {A, D3}},  // 3, 4 arrow at P1
        {{0, 0}, {A, -D3}},
        {{L, 0}, {L + B, D3}},  // 5, 6 arrow at P2
        {{L, 0}, {L + B, -D3}},
        {{0, Height}, {0, -Height}},  // 7, 8 extension lines
        {{L, Height}, {L, -Height}},
    };
    // E is now either at least MinimumPiece or negative, so E < 1 means outside: the text is
    // centred along the line and shifted 2 H off it. Otherwise it sits in the gap, centred across
    // the line.
    TPoint TextAt = E < 1 ? TPoint{Div(L - W, 2), -2 * H} : TPoint{E + G, -Div(H, 2)};

    double Theta;
    if (X == SecondX)
        Theta = SecondY > Y ? std::numbers::pi / 2 : SecondY < Y ? 3 * std::numbers::pi / 2 : 0;
    else
        Theta = DirectionOf(double(SecondY) - Y, double(SecondX) - X);
    auto Place = [&](TPoint P) {
        RotateOffset(P.X, P.Y, Theta);
        return TPoint{RoundToInt(double(P.X) + X), RoundToInt(double(P.Y) + Y)};
    };
    for (Integer I = 0; I < 8; ++I) {
        TTrack& Tr = *Tracks[I];
        const TPoint P = Place(Segs[I].A), Q = Place(Segs[I].B);
        Tr.X1 = P.X, Tr.Y1 = P.Y, Tr.X2 = Q.X, Tr.Y2 = Q.Y;
        Tr.Width = LineWidth;
        Tr.Layer = Layer;
        Tr.SetTempFlag32(false), Tr.SetTempFlag2(false), Tr.SetTempFlag4(false);
    }
    if (T) {
        TextAt = Place(TextAt);
        T->X = TextAt.X, T->Y = TextAt.Y;
        T->Rotation = RadToDeg(Theta);
        T->SetTempFlag32(false), T->SetTempFlag2(false), T->SetTempFlag4(false);
    }
    TGroup::Validate();
    return true;
}

}  // namespace trazelle
