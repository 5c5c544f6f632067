/*
 * Gives callers flat functions to read and change primitives, components and the board through
 * pointers that may be nil. A getter answers nil with a neutral value, and a setter given nil does
 * nothing. Setters that assign a field do just that, with no event and no redraw, so the caller
 * handles whatever depends on the change. The pad end and corner functions share two geometry
 * helpers, which work the point out afresh on each call and keep nothing. Angles are checked
 * before they are stored; coordinates and sizes are stored as given.
 */
#include "model/primitives/Accessors.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace trazelle {

namespace {

// Saturates at the ends of the 32-bit range instead of wrapping, so a point pushed past the edge
// stays at that edge rather than jumping to the opposite side.
Coord ClampToCoord(std::int64_t V) { return static_cast<Coord>(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); }

// Refuses NaN and the infinities, which would spread through later sine and cosine work. Finite
// values pass as they are: 720 or -90 is neither refused nor brought into 0..360.
void CheckAngle(double Value) {
    if (!std::isfinite(Value)) throw EAccessorError("Angle is not finite");
}

constexpr double Rad = std::numbers::pi / 180.0;

// The two end centres of a pad on a layer.
void PadEnds(const TPad& P, Integer Layer, TPoint& E1, TPoint& E2) {
    // The halves are cut to whole units before they are compared, so sizes 61 and 60 both give 30
    // and the pad counts as having equal sides.
    const Coord SX = P.GetXSizeOnLayer(Layer) / 2;
    const Coord SY = P.GetYSizeOnLayer(Layer) / 2;
    const double R = P.Rotation * Rad;
    const double X = P.X, Y = P.Y;
    // With equal half sizes there is no long axis, and both ends fall on the pad's centre whatever
    // the rotation.
    if (SX == SY) {
        E1 = E2 = {P.X, P.Y};
        return;
    }
    if (SX > SY) {
        // Each end lies half the difference of the two sizes from the centre. For a 60 by 20 pad
        // at rotation 0, SX is 30, SY is 10 and E is 20, so the ends are at X - 20 and X + 20. The
        // subtraction is done in double.
        const double E = double(SX) - SY;
        E1 = {RoundToInt(X - std::cos(R) * E), RoundToInt(Y - std::sin(R) * E)};
        E2 = {RoundToInt(X + std::cos(R) * E), RoundToInt(Y + std::sin(R) * E)};
    } else {
        const double E = double(SY) - SX;
        // For a tall pad the long axis is the pad's own Y axis, so the angle is taken from 90
        // degrees. At rotation 0, A is 90 and the first end is (X, Y + E), the second (X, Y - E);
        // a positive rotation turns both counter-clockwise.
        const double A = 90.0 * Rad - R;
        E1 = {RoundToInt(X - std::cos(A) * E), RoundToInt(Y + std::sin(A) * E)};
        E2 = {RoundToInt(X + std::cos(A) * E), RoundToInt(Y - std::sin(A) * E)};
    }
}

// Corner 1..4 of the pad's rectangle on the layer grown by Margin, turned by its rotation.
TPoint PadCorner(const TPad& P, Integer Layer, Coord Margin, Integer Index) {
    // The margin counts twice because it is added on both sides. The sum is made in double, so a
    // large margin cannot overflow a Coord.
    const double W = double(P.GetXSizeOnLayer(Layer)) + 2.0 * Margin;
    const double H = double(P.GetYSizeOnLayer(Layer)) + 2.0 * Margin;
    const double R = P.Rotation * Rad;
    const double Radius = std::hypot(W / 2, H / 2);
    // T is the angle between the pad's Y axis and the diagonal to a corner, hence the width as
    // first argument. All four corners lie at distance Radius from the centre, so only the angle
    // differs between them.
    const double T = std::atan2(W, H);  // arctan(W / H), 90 degrees for H = 0
    const double X = P.X, Y = P.Y;
    const double Q = 90.0 * Rad - R - T;
    // At rotation 0 the corners run lower left, upper left, upper right, lower right. A 60 by 20
    // pad at the origin with margin 5 gives (-35, -15), (-35, 15), (35, 15) and (35, -15). The
    // pad's shape plays no part, so a round pad also gets the corners of its rectangle. An index
    // other than 1 to 3 yields corner 4.
    switch (Index) {
        case 1: return {RoundToInt(X - Radius * std::sin(T - R)), RoundToInt(Y - Radius * std::cos(T - R))};
        case 2: return {RoundToInt(X - Radius * std::cos(Q)), RoundToInt(Y + Radius * std::sin(Q))};
        case 3: return {RoundToInt(X + Radius * std::sin(T - R)), RoundToInt(Y + Radius * std::cos(T - R))};
        default: return {RoundToInt(X + Radius * std::cos(Q)), RoundToInt(Y - Radius * std::sin(Q))};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TText* NoTextPlaceholder() {
    static TText Placeholder;
    return &Placeholder;
}

// Since the placeholder is shared, whatever one caller writes into it is seen by the next; this
// puts back the defaults and an empty string.
void ClearNoTextPlaceholder() {
    TText* T = NoTextPlaceholder();
    T->SetDefaults();
    T->SetText("");
}

// ---- any primitive --------------------------------------------------------------------------

TLayer GetPrimitiveLayer(const TPrimitive* P) { return P ? P->Layer : TLayer{0}; }
// Takes a primitive of any kind, not just a track, and writes the layer field directly.
void SetTrackLayer(TPrimitive* P, TLayer Layer) {
    if (P) P->Layer = Layer;
}
Word GetPrimitiveFlags(const TPrimitive* P) { return P ? P->Attributes : Word{0}; }
// Replaces the whole attribute word. To change one bit, read the word with GetPrimitiveFlags,
// merge the bit and write the result back. Returns P, nil included, so that calls can be chained.
TPrimitive* SafeSetPrimitiveWordField(TPrimitive* P, Word Value) {
    if (P) P->Attributes = Value;
    return P;
}
TPrimitive* GetNextPrimitive(const TPrimitive* P) { return P ? P->Next : nullptr; }
TPrimitive* GetPrevPrimitive(const TPrimitive* P) { return P ? P->Prev : nullptr; }
// Sets one direction of the link only. The caller must also set Prev of the neighbour, or the list
// reads differently forwards and backwards.
TPrimitive* SetNextPrimitive(TPrimitive* P, TPrimitive* Next) {
    if (P) P->Next = Next;
    return P;
}
TPrimitive* SetPrevPrimitive(TPrimitive* P, TPrimitive* Prev) {
    if (P) P->Prev = Prev;
    return P;
}
Coord GetPrimitiveX(const TPrimitive* P) {
    if (!P) return 0;
    // A group answers with its stored reference point, without a call to its GetX; other kinds are
    // asked through the virtual method.
    if (const auto* G = dynamic_cast<const TGroup*>(P)) return G->X;
    return P->GetX();
}
Coord GetPrimitiveY(const TPrimitive* P) {
    if (!P) return 0;
    if (const auto* G = dynamic_cast<const TGroup*>(P)) return G->Y;
    return P->GetY();
}
// Nil counts as locked, so a caller that tests this before a move leaves nil alone.
bool IsPrimitiveLocked(const TPrimitive* P) { return !P || !P->GetMoveable(); }

// ---- copies -----------------------------------------------------------------------------------

namespace {
// The common path of the typed copy functions below. The copy made is that of the source's actual
// class, because CopyTo is virtual. Nil on either side, or an object copied onto itself, is
// skipped; whether the target's kind suits the source is not checked here.
void CopyOnto(const TPrimitive* Source, TPrimitive* Target) {
    if (Source && Target && Source != Target) Source->CopyTo(*Target, false);
}
}  // namespace

void CopyPrimitiveTo(const TArc* Source, TPrimitive* Target) { CopyOnto(Source, Target); }
void SafeCopyFillAttributes(const TFill* Source, TPrimitive* Target) { CopyOnto(Source, Target); }
void SafeCopyPrimitiveAttributes(const TComp* Source, TPrimitive* Target) { CopyOnto(Source, Target); }
void SafeCopyPadAttributes(const TPad* Source, TPrimitive* Target) { CopyOnto(Source, Target); }

// ---- tracks -----------------------------------------------------------------------------------

Coord GetTrackWidth(const TTrack* T) { return T ? T->Width : 0; }
void SetTrackWidth(TTrack* T, Coord Value) {
    if (T) T->Width = Value;
}
Coord GetTrackX1(const TTrack* T) { return T ? T->X1 : 0; }
Coord GetTrackY1(const TTrack* T) { return T ? T->Y1 : 0; }
void SetTrackX1(TTrack* T, Coord Value) {
    if (T) T->X1 = Value;
}
void SetTrackY1(TTrack* T, Coord Value) {
    if (T) T->Y1 = Value;
}
void SetTrackX2(TTrack* T, Coord Value) {
    if (T) T->X2 = Value;
}
void SetTrackY2(TTrack* T, Coord Value) {
    if (T) T->Y2 = Value;
}

// ---- arcs -------------------------------------------------------------------------------------

Coord GetArcWidth(const TArc* A) { return A ? A->Width : 0; }
void ArcSetWidth(TArc* A, Coord Value) {
    if (A) A->Width = Value;
}
Coord GetArcRadius(const TArc* A) { return A ? A->Radius : 0; }
void SetArcRadius(TArc* A, Coord Value) {
    if (A) A->Radius = Value;
}
double GetArcStartAngle(const TArc* A) { return A ? A->StartAngle : 0; }
double GetArcEndAngle(const TArc* A) { return A ? A->EndAngle : 0; }
// Nil is tested before the angle, so a nil arc never throws, even for NaN. When the check throws,
// the old angle is still in place. Only the angle is written: StartX and StartY are not recomputed
// here, which is why GetSegmentEnds calls Validate before reading them.
void SetArcStartAngle(TArc* A, double Value) {
    if (!A) return;
    CheckAngle(Value);
    A->StartAngle = Value;
}
void SetArcEndAngle(TArc* A, double Value) {
    if (!A) return;
    CheckAngle(Value);
    A->EndAngle = Value;
}
void SetArcXCenter(TArc* A, Coord Value) {
    if (A) A->XCenter = Value;
}
void SetArcYCenter(TArc* A, Coord Value) {
    if (A) A->YCenter = Value;
}
void SetArcLayer(TArc* A, TLayer Layer) {
    if (A) A->Layer = Layer;
}

// ---- components -------------------------------------------------------------------------------

TText* GetComponentDesignatorText(const TComp* C) { return C ? C->Designator.get() : nullptr; }
TText* GetComponentCommentText(const TComp* C) { return C ? C->Comment.get() : nullptr; }
std::string GetComponentFootprint(const TComp* C) { return C ? C->Pattern.GetText() : std::string(); }
// The flag alone is not enough: the text object must exist too, so a caller that gets true may use
// GetComponentDesignatorText without a nil test.
bool IsDesignatorShown(const TComp* C) { return C && C->NameOn && C->Designator; }
bool IsCommentShown(const TComp* C) { return C && C->CommentOn && C->Comment; }
double GetComponentRotation(const TComp* C) { return C ? C->Rotation : 0; }
void SetComponentRotation(TComp* C, double Value) {
    if (!C) return;
    CheckAngle(Value);
    C->Rotation = Value;
}

// ---- texts ------------------------------------------------------------------------------------

std::string GetTextString(const TText* T) {
    // Nil and the shared placeholder read the same, whatever text was last written into the
    // placeholder.
    if (!T || T == NoTextPlaceholder()) return "No Text";
    return T->GetText();
}
Coord GetTextX(const TText* T) { return T ? T->X : 0; }
Coord GetTextY(const TText* T) { return T ? T->Y : 0; }
double GetTextRotation(const TText* T) { return T ? T->Rotation : 0; }
Coord GetTextHeight(const TText* T) { return T ? T->Height : 0; }
Coord GetTextWidth(const TText* T) { return T ? T->Width : 0; }
TComp* GetTextComponent(const TText* T) { return T ? T->Component : nullptr; }

// ---- pads -------------------------------------------------------------------------------------

Coord GetPadX(const TPad* P) { return P ? P->X : 0; }
Coord GetPadY(const TPad* P) { return P ? P->Y : 0; }
Coord GetPadHoleSize(const TPad* P) { return P ? P->HoleSize : 0; }
// Cut to 20 characters, so two longer names that differ only after the twentieth come out equal.
// Use the pad's own GetName where names must be told apart.
std::string GetPadName(const TPad* P) { return P ? P->GetName().substr(0, 20) : std::string(); }
double GetPadRotation(const TPad* P) { return P ? P->Rotation : 0; }
// Nil reads as plated, unlike the other pad getters, whose nil answer is mostly zero or empty.
bool GetPadPlated(const TPad* P) { return !P || P->Plated; }
Coord GetPadXSizeOnLayer(const TPad* P, Integer Layer) { return P ? P->GetXSizeOnLayer(Layer) : 0; }
Coord GetPadYSizeOnLayer(const TPad* P, Integer Layer) { return P ? P->GetYSizeOnLayer(Layer) : 0; }
Byte GetPadShapeOnLayer(const TPad* P, Integer Layer) { return P ? P->GetShapeOnLayer(Layer) : Byte{1}; }
// Never smaller than the hole: a pad 30 wide with a hole of 40 answers 40.
Coord GetPadXSizeAtLeastHole(const TPad* P, Integer Layer) {
    return P ? std::max(P->GetXSizeOnLayer(Layer), P->HoleSize) : 0;
}
Coord GetPadYSizeAtLeastHole(const TPad* P, Integer Layer) {
    return P ? std::max(P->GetYSizeOnLayer(Layer), P->HoleSize) : 0;
}
Coord GetPadMinSize(const TPad* P, Integer Layer) {
    return P ? std::min(P->GetXSizeOnLayer(Layer), P->GetYSizeOnLayer(Layer)) : 0;
}
void SetPadTopShape(TPad* P, Byte Shape) {
    if (P) P->SetTopShape(Shape);
}
void SetPadMidShape(TPad* P, Byte Shape) {
    if (P) P->SetMidShape(Shape);
}
void SetPadBotShape(TPad* P, Byte Shape) {
    if (P) P->SetBotShape(Shape);
}
Coord GetPadReliefConductorWidth(const TPad* P) { return P ? P->GetReliefConductorWidth() : 0; }
Integer GetPadReliefEntries(const TPad* P) { return P ? P->GetReliefEntries() : 0; }
Coord GetPadReliefAirGap(const TPad* P) { return P ? P->GetReliefAirGap() : 0; }
Coord GetPadPasteMaskExpansion(const TPad* P) { return P ? P->GetPasteMaskExpansion() : 0; }
Coord GetPadSolderMaskExpansion(const TPad* P) { return P ? P->GetSolderMaskExpansion() : 0; }
Coord GetPadPowerPlaneClearance(const TPad* P) { return P ? P->GetPowerPlaneClearance() : 0; }

// Runs the full end calculation and keeps one coordinate. X and Y fetched by separate calls belong
// to the same point only if the pad is unchanged between them.
Coord GetPadEnd1X(const TPad* P, Integer Layer) {
    if (!P) return 0;
    TPoint E1, E2;
    PadEnds(*P, Layer, E1, E2);
    return E1.X;
}
Coord GetPadEnd1Y(const TPad* P, Integer Layer) {
    if (!P) return 0;
    TPoint E1, E2;
    PadEnds(*P, Layer, E1, E2);
    return E1.Y;
}
Coord GetPadEnd2X(const TPad* P, Integer Layer) {
    if (!P) return 0;
    TPoint E1, E2;
    PadEnds(*P, Layer, E1, E2);
    return E2.X;
}
Coord GetPadEnd2Y(const TPad* P, Integer Layer) {
    if (!P) return 0;
    TPoint E1, E2;
    PadEnds(*P, Layer, E1, E2);
    return E2.Y;
}

Coord GetPadCorner1X(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 1).X : 0; }
Coord GetPadCorner1Y(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 1).Y : 0; }
Coord GetPadCorner2X(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 2).X : 0; }
Coord GetPadCorner2Y(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 2).Y : 0; }
Coord GetPadCorner3X(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 3).X : 0; }
Coord GetPadCorner3Y(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 3).Y : 0; }
Coord GetPadCorner4X(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 4).X : 0; }
Coord GetPadCorner4Y(const TPad* P, Integer L, Coord M) { return P ? PadCorner(*P, L, M, 4).Y : 0; }

// Changes the one shape entry, top, mid or bottom, that governs the pad on the asked layer, and
// does nothing when a pad on its own layer has no entry there. All inner signal layers share the
// mid entry, so setting one of them on a multilayer pad changes the shape for all.
void SetPadShapeForLayer(TPad* P, Byte Shape, Integer Layer) {
    if (!P) return;
    const TLayer L = P->Layer;
    const bool Multi = L == eMultiLayer;
    enum { None, Top, Mid, Bottom } Entry = None;
    if (Layer == eTopLayer) {
        if (L == eTopLayer || Multi) Entry = Top;
    } else if (Layer > eTopLayer && Layer < eBottomLayer) {
        if (L == Layer || Multi) Entry = Mid;
    } else if (Layer == eBottomLayer) {
        if (L == eBottomLayer || Multi) Entry = Bottom;
    } else if (Layer == eTopOverlay) {
        // An overlay takes only pads that lie on that overlay; a multilayer pad is ignored here.
        if (L == eTopOverlay) Entry = Top;
    } else if (Layer == eBottomOverlay) {
        if (L == eBottomOverlay) Entry = Bottom;
    } else if (Layer == eTopPaste) {
        // Paste follows a surface pad on the same side but not a multilayer pad, whereas the
        // solder branches below accept both.
        if (L == eTopLayer || L == eTopPaste) Entry = Top;
    } else if (Layer == eBottomPaste) {
        if (L == eBottomLayer || L == eBottomPaste) Entry = Bottom;
    } else if (Layer == eTopSolder) {
        if (L == eTopLayer || L == eTopSolder || Multi) Entry = Top;
    } else if (Layer == eBottomSolder) {
        if (L == eBottomLayer || L == eBottomSolder || Multi) Entry = Bottom;
    } else if (Layer >= eDrillGuide && Layer <= eMultiLayer) {
        // The layers in this range have no side, so a pad lying on one uses its mid entry. Asking
        // for eMultiLayer on a multilayer pad therefore changes the mid shape only, not top or
        // bottom.
        if (L == Layer) Entry = Mid;
    }
    switch (Entry) {
        case Top: P->SetTopShape(Shape); break;
        case Mid: P->SetMidShape(Shape); break;
        case Bottom: P->SetBotShape(Shape); break;
        case None: break;
    }
}

// ---- vias -------------------------------------------------------------------------------------

Coord GetViaX(const TVia* V) { return V ? V->X : 0; }
Coord GetViaY(const TVia* V) { return V ? V->Y : 0; }
Coord GetViaSize(const TVia* V) { return V ? V->Diameter : 0; }
Coord GetViaHoleSize(const TVia* V) { return V ? V->HoleSize : 0; }
Coord GetViaSizeOnLayer(const TVia* V, Integer Layer) { return V ? V->GetSizeOnLayer(Layer) : 0; }
// Nil answers top here and bottom in GetViaHighLayer, the span of a through via, which agrees with
// IsBlindOrBuriedVia answering false for nil.
TLayer GetViaLowLayer(const TVia* V) { return V ? V->StartLayer : eTopLayer; }
TLayer GetViaHighLayer(const TVia* V) { return V ? V->EndLayer : eBottomLayer; }
Coord GetViaSolderMaskExpansion(const TVia* V) { return V ? V->GetSolderMaskExpansion() : 0; }
Coord GetViaPowerPlaneClearance(const TVia* V) { return V ? V->GetPowerPlaneClearance() : 0; }
// Goes through the via's own method, unlike SetTrackLayer and SetArcLayer, which assign the field.
void SetViaLayer(TVia* V, TLayer Layer) {
    if (V) V->SetViaLayer(Layer);
}
bool IsBlindOrBuriedVia(const TVia* V) { return V && !(V->StartLayer == eTopLayer && V->EndLayer == eBottomLayer); }

// ---- board ------------------------------------------------------------------------------------

std::string GetBoardFileName(const TBoard* B) {
    std::string Name;
    if (B) B->GetFileName(Name);
    return Name;
}

void SetBoardOrigin(TBoard* B, Coord X, Coord Y) {
    if (!B) return;
    B->OriginX = X;
    B->OriginY = Y;
}

void ToggleUnits(TBoard* B) {
    if (!B) return;
    // The unit is switched before the refresh so that the status bar is redrawn with the new one.
    B->SetImperialUnits(!B->IsImperialUnits());
    StatusBarServices().RefreshStatusBar(B);
}

// ---- lists and segments -------------------------------------------------------------------------

Integer CountListFrom(const TPrimitive* P) {
    // Counts P itself and what follows it, not what precedes it. The chain must end in nil; a ring
    // would never finish.
    Integer N = 0;
    for (; P; P = P->Next) ++N;
    return N;
}

bool GetSegmentEnds(TPrimitive* P, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    if (!P) return false;
    // Must come before the reads below, which take the stored end points as they stand.
    P->Validate();
    if (P->ObjectId == eArcObject) {
        if (const auto* A = dynamic_cast<const TArc*>(P)) {
            X1 = A->StartX, Y1 = A->StartY, X2 = A->EndX, Y2 = A->EndY;
            return true;
        }
    } else if (P->ObjectId == eTrackObject) {
        if (const auto* T = dynamic_cast<const TTrack*>(P)) {
            X1 = T->X1, Y1 = T->Y1, X2 = T->X2, Y2 = T->Y2;
            return true;
        }
    }
    // Reached for other kinds, and when the object id and the actual class disagree. The four
    // outputs are then untouched, so the caller must test the result before using them.
    return false;
}

// For an arc this is a point on its centre line, for other kinds the centre of the bounding
// rectangle. Nil leaves X and Y as they were.
void GetPrimitiveMidPoint(const TPrimitive* P, Coord& X, Coord& Y) {
    if (!P) return;
    if (const auto* A = dynamic_cast<const TArc*>(P); A && P->ObjectId == eArcObject) {
        // No correction for an arc through 0 degrees: the mean of the two angles.
        const double Angle = (A->StartAngle + A->EndAngle) / 2;
        // Added in 64 bits and then clamped, since centre plus radius can leave the Coord range.
        // From 0 to 90 degrees the mean is 45, so a radius of 1000 puts the point 707 right of and
        // 707 above the centre.
        X = ClampToCoord(std::int64_t{A->XCenter} + RoundToInt(CosDeg(Angle) * A->Radius));
        Y = ClampToCoord(std::int64_t{A->YCenter} + RoundToInt(SinDeg(Angle) * A->Radius));
        return;
    }
    Coord X1, Y1, X2, Y2;
    P->GetBoundingRect(X1, Y1, X2, Y2);
    // Summed in double because two large coordinates can overflow 32 bits: 1500000000 twice is
    // 3000000000, while the mean fits again.
    X = RoundToInt((double(X1) + X2) / 2);
    Y = RoundToInt((double(Y1) + Y2) / 2);
}

}  // namespace trazelle
