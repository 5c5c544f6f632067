/*
 * Turns shapes in board coordinates into GDI calls on an attached device context. A shape call
 * opens a TDrawScope, converts its points with DevicePoint and passes them to a device helper,
 * which realises pen or brush from the current colour, width and hatch fields just before drawing.
 * Pen and brush are cached, and PenSelected and BrushSelected tell which one the context holds, so
 * code that selects objects of its own has to reset them. Attach the context first, then set the
 * draw mode, then the colour, because the colour depends on the draw state. The raster operation
 * follows in the next BeginDraw.
 */
#include "render/Painter.h"

#include "geometry/plane/BaseGeometry.h"
#include "platform/core/Messages.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trazelle {

using namespace platform;

namespace {

// The device box long lines are clipped to, inside the device's 16-bit coordinate range.
constexpr Integer ClipLow = -100;
constexpr Integer ClipHigh = 8000;
constexpr Integer LongLine = 32767;
// Keeps the box around a disc, and with it the sums of centre and radius, from growing without
// limit at high zoom.
constexpr Integer MaxDiscRadius = 16000;

Integer Channel(Cardinal C, int Shift) { return Integer((C >> Shift) & 0xFF); }

// Packs red into the low byte, then green, then blue, as a Windows COLORREF has it. The masks drop
// whatever lies above eight bits, so channels should already be 0 to 255.
Cardinal MakeColor(Integer R, Integer G, Integer B) {
    return Cardinal(R & 0xFF) | (Cardinal(G & 0xFF) << 8) | (Cardinal(B & 0xFF) << 16);
}

// The spans of a sweep from Start to End (normalised, End <= Start passes 0 degrees).
double SweepOf(double Start, double End) { return End < Start ? End + 360.0 - Start : End - Start; }

// Measures how far Angle lies counter-clockwise from Start and compares that with the sweep, so
// arcs across 0 degrees need no special case. Start 350, sweep 20, angle 5: D is -345, becomes 15,
// and is inside. Both ends count as inside.
bool InSweep(double Start, double Sweep, double Angle) {
    double D = Angle - Start;
    while (D < 0) D += 360.0;
    while (D >= 360.0) D -= 360.0;
    return D <= Sweep;
}

void CosSin(double Degrees, double& C, double& S) { SinCosDeg(Degrees, C, S); }

}  // namespace

// One default set shared by all callers, built at the first call and valid until the program ends.
const TSystemOptions& DefaultPainterOptions() {
    static const TSystemOptions Defaults;
    return Defaults;
}

// A layer number outside 1 to LastLayer gives 0, black, instead of reading past the table.
static Cardinal LayerColorOf(TLayer Layer) {
    const auto& O = PainterOptions();
    return Layer >= 1 && Layer <= LastLayer ? O.LayerColors[Layer] : 0;
}

// Moves the highlight colour towards the board area colour, channel by channel: 0 leaves it as it
// is, 100 gives the area colour. With a channel of 200, an area of 100 and 30 percent, the result
// is 200 + (100 - 200) * 30 / 100 = 170.
Cardinal FadedHighlightColor(Integer Percent) {
    Cardinal H = LayerColorOf(eHighlightLayer);
    Cardinal A = PainterOptions().BoardAreaColor;
    auto Move = [&](int Shift) {
        Integer C = Channel(H, Shift);
        return C + (Channel(A, Shift) - C) * Percent / 100;
    };
    return MakeColor(Move(0), Move(8), Move(16));
}

// The weight counts from the smaller channel value to the larger one, not from A to B, so swapping
// the colours changes nothing. Channels 10 and 110 at weight 0.4 give 10 + 40 = 50. Weights from 0
// to 1 keep the result between the two.
Cardinal BlendColors(Cardinal A, Cardinal B, double Weight) {
    auto Mix = [&](int Shift) {
        Integer X = Channel(A, Shift), Y = Channel(B, Shift);
        return std::min(X, Y) + RoundToInt(Weight * std::abs(X - Y));
    };
    return MakeColor(Mix(0), Mix(8), Mix(16));
}

// Brings an angle into 0 to 360 with both ends allowed: 450 becomes 90 and -90 becomes 270. 360
// stays 360, so that an arc from 0 to 360 keeps its full sweep and does not shrink to nothing.
// Infinite values and NaN become 0, since the loops below could not finish with infinity.
double NormalizeArcAngle(double Angle) {
    if (!std::isfinite(Angle)) return 0;
    if (Angle > 720.0) Angle = std::fmod(Angle, 360.0);
    while (Angle < 0) Angle += 360.0;
    while (Angle > 360.0) Angle -= 360.0;
    return Angle;
}

// Calls BeginDraw and, when it fetched the context, EndDraw; Ready is false when there is
// nothing to draw into.
class TDrawScope {
public:
    explicit TDrawScope(TPainter& P) : Painter(P), Fetched(P.BeginDraw()) {}
    ~TDrawScope() {
        if (Fetched) Painter.EndDraw();
    }
    bool Ready() const { return !IsNull(Painter.DC); }

private:
    TPainter& Painter;
    bool Fetched;
};

// Sets a field for one call and puts it back afterwards.
template <class T>
class TFieldScope {
public:
    TFieldScope(T& F, T Value) : Field(F), Saved(F) { F = Value; }
    ~TFieldScope() { Field = Saved; }

private:
    T& Field;
    T Saved;
};

// Draws in white by inversion, with a one-pixel pen, and puts mode, colour and width back:
// the markers and the cursor, which a second draw removes.
class TInvertScope {
public:
    // Remembers the fields as they are and runs BeginDraw again, because the enclosing TDrawScope
    // has already set the raster operation for the earlier mode. Colour is written directly, so
    // SetColor cannot fade the white.
    explicit TInvertScope(TPainter& P) : Painter(P), Mode(P.GetDrawMode()), Color(P.Color), Width(P.PenWidth) {
        P.SetDrawMode(DrawModeInvert);
        P.BeginDraw();
        P.Color = RGB(255, 255, 255);
        P.SetPenWidth(1);
    }
    // Only the fields go back here; the context keeps its raster operation until the next
    // BeginDraw finds that DrawState differs. Colour goes back directly, since SetColor would
    // apply a mask to it a second time.
    ~TInvertScope() {
        Painter.SetDrawMode(Mode);
        Painter.Color = Color;
        Painter.PenWidth = Width;
    }

private:
    TPainter& Painter;
    Byte Mode;
    Cardinal Color;
    Integer Width;
};

TPainter::TPainter() {
    SetMaskLevel(60);
    SetMaskHide(false);
}

TPainter::~TPainter() { DeleteOwnedObjects(); }

// GDI does not delete a pen or brush that is still selected, so stock objects take their place
// first. The font needs no such step, because DrawTextBlock selects the old one again before it
// returns.
void TPainter::DeleteOwnedObjects() {
    if (!IsNull(DC)) {
        SelectObject(DC, GetStockObject(NULL_PEN));
        SelectObject(DC, GetStockObject(NULL_BRUSH));
    }
    if (!IsNull(Pen)) DeleteObject(Pen);
    if (!IsNull(Brush)) DeleteObject(Brush);
    if (!IsNull(Font)) DeleteObject(Font);
    Pen = {};
    Brush = {};
    Font = {};
    FontHeight = 0;
}

// Forgets what was cached without deleting the GDI objects. The value -1 matches no colour, so the
// next RealizePen or RealizeBrush replaces the object, and LastDCValid makes the next BeginDraw
// set up the context again.
void TPainter::ClearCache() {
    CachedBrushColor = CachedPenColor = -1;
    CachedPenWidth = CachedPenStyle = -1;
    PenSelected = BrushSelected = false;
    LastDCValid = false;
    LastDC = {};
    LastRopState = 0;
}

// While DCLocked is set the call is ignored and the present context stays. Text alignment is fixed
// to the left here because DrawTextBlock works out the left edge of each line itself.
void TPainter::AttachDC(HDC Dc) {
    if (DCLocked) return;
    DC = Dc;
    if (!IsNull(DC)) SetTextAlign(DC, TA_LEFT);
}

// Takes the cached pen and brush out of the context before letting go of it, so that they can be
// deleted later and the context's owner is left with stock objects. The context itself is not
// released.
void TPainter::DetachDC() {
    if (!IsNull(DC)) {
        SelectObject(DC, GetStockObject(NULL_BRUSH));
        SelectObject(DC, GetStockObject(NULL_PEN));
    }
    DC = {};
    ClearCache();
}

// Brings raster operation and background colour of the attached context up to date and returns
// false in each case, so a TDrawScope does not end the drawing. Nested shape calls can therefore
// share one attached context.
bool TPainter::BeginDraw() {
    // The platform hands out no window device contexts: the views draw into their off-screen
    // bitmaps, which they attach. Without one there is nothing to draw into.
    if (IsNull(DC)) return false;
    // Skipped when neither context nor draw state has changed since the last call. A different
    // context holds neither the cached pen nor the brush, so both flags are cleared for it; a mere
    // change of mode leaves the selection valid.
    if (DrawState != LastRopState || !LastDCValid || DC != LastDC) {
        if (!LastDCValid || DC != LastDC) PenSelected = BrushSelected = false;
        SetROP2(DC, RasterOpOfState(DrawState));
        SetBkColor(DC, LayerColorOf(eBackGroundLayer));
        LastRopState = DrawState;
        LastDC = DC;
        LastDCValid = true;
    }
    return false;
}

void TPainter::EndDraw() { DetachDC(); }

// States 1, 4 and 5 all copy. Erasing is not a raster operation of its own: state 4 differs
// through SetColor, which puts in the board area colour.
int TPainter::RasterOpOfState(Byte State) {
    switch (State) {
        case 2: return R2_MERGEPEN;
        case 3: return R2_XORPEN;
        default: return R2_COPYPEN;
    }
}

// Clamps to the permitted range. The first test is written as a negation so that NaN, for which
// each comparison is false, also ends at the minimum.
void TPainter::SetScale(double NewScale) {
    if (!(NewScale >= MinPainterScale)) NewScale = MinPainterScale;
    if (NewScale > MaxPainterScale) NewScale = MaxPainterScale;
    Scale = NewScale;
}

// Scale is pixels per board unit: at 0.01 a length of 1234 gives 12 pixels. A scale that is not
// positive passes the length through, rounded.
Integer TPainter::BoardToDevice(double Length) const {
    return Scale > 0 ? RoundToInt(Length * Scale) : RoundToInt(Length);
}

Integer TPainter::DeviceToBoard(double Length) const {
    return Scale > 0 ? RoundToInt(Length / Scale) : RoundToInt(Length);
}

// Converts in place. The differences are taken in double, because two far apart coordinates could
// overflow an Integer. The vertical result passes through FlipY, since board Y grows upwards and
// device Y downwards.
void TPainter::BoardToDevicePoint(Integer& X, Integer& Y) const {
    X = BoardToDevice(double(X) - BoardWindow.LeftX);
    Y = FlipY(BoardToDevice(double(Y) - BoardWindow.BottomY));
}

POINT TPainter::DevicePoint(Coord X, Coord Y) const {
    Integer DX = X, DY = Y;
    BoardToDevicePoint(DX, DY);
    return POINT{DX, DY};
}

// The window's right and top values go into the initialiser before left and bottom. It is
// positional, so exchanging them would turn the window inside out.
void TPainter::SetBoardWindow(Coord X1, Coord Y1, Coord X2, Coord Y2) { BoardWindow = TBoardWindow{X2, Y2, X1, Y1}; }

void TPainter::SetDrawArea(Coord X1, Coord Y1, Coord X2, Coord Y2) { DrawArea = TBoardWindow{X2, Y2, X1, Y1}; }

// Hands back the old rectangle, so a second call can restore it. OldRect is written before NewRect
// is read, which is why the two arguments must be different variables.
void TPainter::ExchangeDeviceRect(const RECT& NewRect, RECT& OldRect) {
    OldRect = DeviceRect;
    DeviceRect = NewRect;
}

// Points on the edges count as inside.
bool TPainter::IsInBoardWindow(Coord X, Coord Y) const {
    return BoardWindow.LeftX <= X && X <= BoardWindow.RightX && BoardWindow.BottomY <= Y && Y <= BoardWindow.TopY;
}

// Translates the mode into DrawState and ignores its top bit. An unknown mode keeps the present
// state. While Masked is set, state 2 wins over whatever was asked for. The context is not touched
// until the next BeginDraw.
void TPainter::SetDrawMode(Byte Mode) {
    switch (Mode & 0x7F) {
        case DrawModeCopy: DrawState = 1; break;
        case DrawModeErase: DrawState = 4; break;
        case DrawModeNormal: DrawState = PainterOptions().UseTransparent ? 2 : 1; break;
        case DrawModeInvert: DrawState = 3; break;
        case DrawModeDirect: DrawState = 5; break;
        default: break;
    }
    if (Masked) DrawState = 2;
}

// States 1 and 2 both read as DrawModeNormal, so the answer does not tell a copying state from a
// transparent one.
Byte TPainter::GetDrawMode() const {
    switch (DrawState) {
        case 3: return DrawModeInvert;
        case 4: return DrawModeErase;
        case 5: return DrawModeDirect;
        default: return DrawModeNormal;
    }
}

// Erasing replaces the colour by the board area colour, and a mask then moves it towards that
// colour by MaskPercent: a channel of 200 over an area of 0 at 84 percent becomes 200 - 168 = 32.
// The value returned is the stored one, already adjusted, so handing it back under a mask fades it
// again.
Cardinal TPainter::SetColor(Cardinal NewColor) {
    Cardinal Previous = Color;
    Cardinal Area = PainterOptions().BoardAreaColor;
    Cardinal C = DrawState == 4 ? Area : NewColor;
    if (Masked) {
        auto Fade = [&](int Shift) {
            Integer Ch = Channel(C, Shift);
            return Ch + (Channel(Area, Shift) - Ch) * Integer(MaskPercent) / 100;
        };
        C = MakeColor(Fade(0), Fade(8), Fade(16));
    }
    Color = C;
    return Previous;
}

// Derives the fade from the level through the chosen curve. A level of 60 gives 84 with curve 0
// (1.2 - 0.36), 36 with curve 2 (0.36), and 60 with other values. Hiding sets 100, at which
// SetColor yields exactly the board area colour. The setters for level, curve and hiding call
// this, so MaskPercent stays current.
void TPainter::RecomputeMaskPercent() {
    if (MaskHide) {
        MaskPercent = 100;
        return;
    }
    double X = MaskLevel / 100.0;
    double Y = MaskCurve == 0 ? 2 * X - X * X : MaskCurve == 2 ? X * X : X;
    MaskPercent = Byte(std::clamp(RoundToInt(Y * 100.0), 0, 100));
}

void TPainter::SetMaskLevel(Byte Percent) {
    MaskLevel = Percent;
    RecomputeMaskPercent();
}

void TPainter::SetMaskCurve(Byte Curve) {
    MaskCurve = Curve;
    RecomputeMaskPercent();
}

void TPainter::SetMaskHide(bool Flag) {
    MaskHide = Flag;
    RecomputeMaskPercent();
}

// Switching the mask on takes effect on the state at once. Switching it off leaves state 2 in
// place until SetDrawMode is called.
void TPainter::SetMasked(bool Flag) {
    Masked = Flag;
    if (Flag) DrawState = 2;
}

// ---- Pen and brush ----

void TPainter::RealizePen() {
    bool Made = false;
    // A new pen is made only when a field it was built from has changed, which saves GDI work over
    // long runs of lines in one colour.
    if (IsNull(Pen) || CachedPenColor != std::int64_t(Color) || CachedPenStyle != PenStyle ||
        CachedPenWidth != PenWidth || CachedPenHatched != Hatched) {
        // The old pen has to leave the context before it can be deleted.
        if (!IsNull(Pen)) {
            SelectObject(DC, GetStockObject(NULL_PEN));
            DeleteObject(Pen);
        }
        if (Hatched) {
            LOGBRUSH B{BS_HATCHED, Color, std::uintptr_t(HatchStyle)};
            Pen = ExtCreatePen(PS_GEOMETRIC, DWORD(PenWidth), &B);
        } else {
            UINT Style = PainterOptions().UseDithered ? PS_INSIDEFRAME : PenStyle;
            Pen = CreatePen(int(Style), PenWidth, Color);
        }
        CachedPenColor = Color;
        CachedPenStyle = PenStyle;
        CachedPenWidth = PenWidth;
        CachedPenHatched = Hatched;
        Made = true;
    }
    // Pen and null brush are selected as a pair, so closed shapes come out as outlines.
    // RealizeBrush does the reverse, and each clears the other's flag; with both flags set a shape
    // would be drawn with the wrong object.
    if (Made || !PenSelected) {
        SelectObject(DC, Pen);
        SelectObject(DC, GetStockObject(NULL_BRUSH));
        PenSelected = true;
        BrushSelected = false;
    }
}

void TPainter::RealizeBrush() {
    bool Made = false;
    // Hatched and solid brushes of one colour are different objects, so the hatch flag is part of
    // the test.
    if (IsNull(Brush) || CachedBrushColor != std::int64_t(Color) || CachedBrushHatched != Hatched) {
        if (!IsNull(Brush)) {
            SelectObject(DC, GetStockObject(NULL_BRUSH));
            DeleteObject(Brush);
        }
        Brush = Hatched ? CreateHatchBrush(HatchStyle, Color) : CreateSolidBrush(Color);
        CachedBrushColor = Color;
        CachedBrushHatched = Hatched;
        Made = true;
    }
    if (Made || !BrushSelected) {
        SelectObject(DC, Brush);
        SelectObject(DC, GetStockObject(NULL_PEN));
        BrushSelected = true;
        PenSelected = false;
    }
}

// ---- Device operations ----

void TPainter::DeviceLine(POINT A, POINT B, bool KeepOrder) {
    // Draws from left to right, or from top to bottom for a vertical line, whichever way the ends
    // were given. LineTo leaves out the end pixel, so without a fixed order the same line drawn
    // twice by inversion might not cancel out. Chained pieces ask to keep their order.
    if (!KeepOrder) {
        bool Swap = A.X == B.X ? B.Y < A.Y : B.X < A.X;
        if (Swap) std::swap(A, B);
    }
    // Lines this long are cut to the box along their own slope. From (0, 0) to (40000, 20000), the
    // far end goes to X = 8000 and Y = 8000 * 20000 / 40000 = 4000. The slope is taken from the
    // original ends, so clipping A does not bend B.
    if (std::abs(double(B.X) - A.X) >= LongLine || std::abs(double(B.Y) - A.Y) >= LongLine) {
        const double AX = A.X, AY = A.Y, BX = B.X, BY = B.Y;
        auto Clip = [&](POINT& P) {
            double X = P.X, Y = P.Y;
            if (X < ClipLow || X > ClipHigh) {
                double Bound = X < ClipLow ? ClipLow : ClipHigh;
                if (BX != AX) Y = AY + (Bound - AX) * (BY - AY) / (BX - AX);
                X = Bound;
            }
            if (Y < ClipLow || Y > ClipHigh) {
                double Bound = Y < ClipLow ? ClipLow : ClipHigh;
                if (BY != AY) X = AX + (Bound - AY) * (BX - AX) / (BY - AY);
                Y = Bound;
            }
            P = POINT{RoundToInt(X), RoundToInt(Y)};
        };
        Clip(A);
        Clip(B);
    }
    RealizePen();
    MoveToEx(DC, A.X, A.Y, nullptr);
    LineTo(DC, B.X, B.Y);
}

// Orders the corners and widens right and bottom: by one pixel, or two when the shape would
// otherwise be narrower than four pixels.
static void GrowDeviceBox(Integer& L, Integer& T, Integer& R, Integer& B) {
    if (R < L) std::swap(L, R);
    if (B < T) std::swap(T, B);
    // GDI leaves out the right column and bottom row of a shape, hence the extra pixel. For L =
    // 10, R = 20 becomes 21, while R = 12 is a width of three pixels and becomes 14.
    R += R + 1 - L < 4 ? 2 : 1;
    B += B + 1 - T < 4 ? 2 : 1;
}

// Solid fills with the brush and draws no edge; otherwise only the edge is drawn, in the pen width
// set by the caller.
void TPainter::DeviceRectangle(Integer L, Integer T, Integer R, Integer B, bool Solid) {
    GrowDeviceBox(L, T, R, B);
    if (Solid)
        RealizeBrush();
    else
        RealizePen();
    Rectangle(DC, L, T, R, B);
}

void TPainter::DeviceDisc(Integer X, Integer Y, Integer R) {
    R = std::min(R, MaxDiscRadius);
    Integer L = X - R, T = Y - R, Rt = X + R, B = Y + R;
    GrowDeviceBox(L, T, Rt, B);
    RealizeBrush();
    Ellipse(DC, L, T, Rt, B);
}

// Draws a one-radius arc counter-clockwise from Start to End. The sine is subtracted because
// device Y grows downwards. A short arc whose ends round to the same pixel is dropped, while 0 to
// 360 also has equal ends but a large sweep, and becomes a circle.
void TPainter::DeviceArcThin(Integer X, Integer Y, double Start, double End, Integer Radius) {
    if (Radius <= 0) return;
    Start = NormalizeArcAngle(Start);
    End = NormalizeArcAngle(End);
    double Sweep = SweepOf(Start, End);
    double C, S;
    CosSin(Start, C, S);
    Integer SX = RoundToInt(X + Radius * C), SY = RoundToInt(Y - Radius * S);
    CosSin(End, C, S);
    Integer EX = RoundToInt(X + Radius * C), EY = RoundToInt(Y - Radius * S);
    // GDI takes equal end points for a full circle.
    if (Sweep < 9.0 && SX == EX && SY == EY) return;
    RealizePen();
    Arc(DC, X - Radius, Y - Radius, X + Radius, Y + Radius, SX, SY, EX, EY);
}

// Builds the width from concentric one-pixel arcs. Width 4 at radius 50 draws the five radii from
// 48 to 52. Radii of zero or less are skipped by DeviceArcThin.
void TPainter::DeviceArcWide(Integer X, Integer Y, Integer Width, Integer Radius, double Start, double End) {
    if (Radius <= 0) return;
    Integer H = RoundToInt(Width / 2.0);
    SetPenWidth(1);
    for (Integer R = Radius - H; R <= Radius + H; ++R) DeviceArcThin(X, Y, Start, End, R);
}

// Approximates the arc by a chain of straight lines in a pen of the full width. Points in a
// straight row are merged before they are drawn, and pieces beyond one side of the device
// rectangle are left out. Equal angles draw nothing here.
void TPainter::DeviceArcSegments(Integer Width, Integer X, Integer Y, double Start, double End, double Radius) {
    if (Radius <= 0) return;
    SetPenWidth(Width);
    Start = NormalizeArcAngle(Start);
    End = NormalizeArcAngle(End);
    // Aims at chords of about ten pixels: 1800 / (pi * R) degrees is 10 / R in radians. At radius
    // 1000 that is 0.573 degrees, so a quarter circle takes 157 steps. The limits keep small arcs
    // round and large ones affordable.
    double Step = std::clamp(1800.0 / (std::numbers::pi * Radius), 0.1, 20.0);
    double Sweep = Start > End ? 360.0 - (Start - End) : End - Start;
    Integer Steps = std::clamp(Integer(Sweep / Step), 5, 500);
    // Points before the Y flip.
    const Integer YU = FlipY(Y);
    auto At = [&](double A) {
        double C, S;
        CosSin(A, C, S);
        return POINT{RoundToInt(X + Radius * C), RoundToInt(YU + Radius * S)};
    };
    auto Emit = [&](POINT A, POINT B) {
        // A piece is dropped only when both its ends lie beyond the same edge, since then it
        // cannot cross the rectangle.
        if ((A.X < 0 && B.X < 0) || (A.Y < 0 && B.Y < 0) || (A.X > DeviceRect.Right && B.X > DeviceRect.Right) ||
            (A.Y > DeviceRect.Bottom && B.Y > DeviceRect.Bottom))
            return;
        DeviceLine(POINT{A.X, FlipY(A.Y)}, POINT{B.X, FlipY(B.Y)}, true);
    };
    POINT From = At(Start), To = From;
    bool Pending = false;
    for (Integer K = 1; K < Steps; ++K) {
        POINT Q = At(Start + K * (Sweep / Steps));
        if (Q == To) continue;
        if (Pending) {
            std::int64_t Cross =
                std::int64_t(To.X - From.X) * (Q.Y - From.Y) - std::int64_t(To.Y - From.Y) * (Q.X - From.X);
            std::int64_t Dot = std::int64_t(To.X - From.X) * (Q.X - To.X) + std::int64_t(To.Y - From.Y) * (Q.Y - To.Y);
            // A cross product of zero with a forward direction means that Q prolongs the line from
            // From to To, so only To moves on. A bend or a reversal draws what has gathered and
            // starts anew at To.
            if (Cross != 0 || Dot < 0) {
                Emit(From, To);
                From = To;
            }
        }
        To = Q;
        Pending = true;
    }
    if (Pending) {
        Emit(From, To);
        From = To;
    }
    // The loop stops one step short, and the end is computed from the whole sweep, so the arc
    // closes at its end angle without summed rounding.
    POINT Last = At(Start + Sweep);
    if (!(Last == From)) Emit(From, Last);
}

// Fills the ring between two radii, row by row, cut to the device rectangle. A negative inner
// radius counts as zero, and equal angles mean the full circle here.
void TPainter::DeviceArcBand(Integer X, Integer Y, double Start, double End, Integer Inner, Integer Outer) {
    if (Outer <= 0) return;
    Inner = std::max(Inner, 0);
    Start = NormalizeArcAngle(Start);
    End = NormalizeArcAngle(End);
    double Sweep = SweepOf(Start, End);
    if (Sweep == 0) Sweep = 360.0;
    RealizeBrush();
    const double O2 = double(Outer) * Outer, I2 = double(Inner) * Inner;
    const Integer Top = std::max<Integer>(Y - Outer, DeviceRect.Top);
    const Integer Bottom = std::min<Integer>(Y + Outer, DeviceRect.Bottom - 1);
    const Integer Left = DeviceRect.Left, Right = DeviceRect.Right - 1;
    // Without a pen a rectangle loses its last column and row, hence the spans' extra pixel.
    // Each row of the annulus is cut into the runs of pixels whose centres lie in the band
    // and in the sweep; every pixel is touched once, so the inverting mode stays exact.
    for (Integer PY = Top; PY <= Bottom; ++PY) {
        const double DY = double(Y - PY);  // board sense: up is positive
        if (DY * DY > O2) continue;
        const Integer XO = Integer(std::floor(std::sqrt(O2 - DY * DY)));
        // -1 marks a row that misses the hole. With radii 5 and 3, row 0 has XO = 5 and XI = 3 and
        // gives two runs, -5 to -3 and 3 to 5; row 4 lies above the hole and gives one run from -3
        // to 3.
        const Integer XI = DY * DY < I2 ? Integer(std::ceil(std::sqrt(I2 - DY * DY))) : -1;
        auto Run = [&](Integer A, Integer B) {
            A = std::max(A, Left - X);
            B = std::min(B, Right - X);
            Integer RunStart = 0;
            bool In = false;
            // Goes one step past B, where Inside is false, so that a run reaching the last pixel
            // is closed as well.
            for (Integer DX = A; DX <= B + 1; ++DX) {
                bool Inside = DX <= B && InSweep(Start, Sweep, AngleOfPoint(DX, DY, 0, 0));
                if (Inside && !In) RunStart = DX;
                if (!Inside && In) Rectangle(DC, X + RunStart, PY, X + DX + 1, PY + 2);
                In = Inside;
            }
        };
        if (XI < 0) {
            Run(-XO, XO);
        } else {
            Run(-XO, -XI);
            Run(XI, XO);
        }
    }
}

// Works on corner offsets in pixels around the centre, turns them and moves them into place. The
// cut at each corner is half the shorter half-size: 40 by 20 gives a cut of 10, with corners such
// as (40, 10) and (30, 20).
void TPainter::DeviceOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle, bool Solid) {
    POINT C = DevicePoint(X, Y);
    Integer HX = BoardToDevice(HalfX), HY = BoardToDevice(HalfY);
    std::array<POINT, 9> P;
    if (HX < HY) {
        Integer Cut = HX / 2;
        P = {POINT{-Cut, HY}, {Cut, HY}, {HX, HY - Cut}, {HX, -HY + Cut}, {Cut, -HY}, {-Cut, -HY}, {-HX, -HY + Cut},
             {-HX, HY - Cut}, {}};
    } else {
        Integer Cut = HY / 2;
        P = {POINT{HX, -Cut}, {HX, Cut}, {HX - Cut, HY}, {-HX + Cut, HY}, {-HX, Cut}, {-HX, -Cut}, {-HX + Cut, -HY},
             {HX - Cut, -HY}, {}};
    }
    Angle = NormalizeArcAngle(Angle);
    for (Integer I = 0; I < 8; ++I) {
        POINT Q = P[I];
        // Multiples of 90 degrees swap or negate whole numbers, which keeps the corners exact. The
        // signs turn counter-clockwise as seen on the board although Y points down: at 90 degrees
        // (40, 10) becomes (10, -40).
        if (Angle == 0 || Angle == 360) {
        } else if (Angle == 90) {
            Q = POINT{P[I].Y, -P[I].X};
        } else if (Angle == 180) {
            Q = POINT{-P[I].X, -P[I].Y};
        } else if (Angle == 270) {
            Q = POINT{-P[I].Y, P[I].X};
        } else {
            double Co, Si;
            CosSin(Angle, Co, Si);
            Q = POINT{RoundToInt(P[I].X * Co + P[I].Y * Si), RoundToInt(-P[I].X * Si + P[I].Y * Co)};
        }
        P[I] = POINT{C.X + Q.X, C.Y + Q.Y};
    }
    // The repeated first corner closes the outline, since Polyline does not do so itself. Polygon
    // closes its shape and is given eight points.
    P[8] = P[0];
    if (Solid) {
        RealizeBrush();
        Polygon(DC, P.data(), 8);
    } else {
        SetPenWidth(1);
        RealizePen();
        Polyline(DC, P.data(), 9);
    }
}

// Collects the contour as a GDI path and then fills or strokes it. LastIndex is the index of the
// last record, not a count, and the path begins at that record's vertex.
void TPainter::DevicePolySegments(const TPolySegment* Segments, Integer LastIndex, bool Fill) {
    BeginPath(DC);
    POINT Start = DevicePoint(Segments[LastIndex].Vx, Segments[LastIndex].Vy);
    MoveToEx(DC, Start.X, Start.Y, nullptr);
    for (Integer I = 0; I <= LastIndex; ++I) {
        const TPolySegment& S = Segments[I];
        if (S.Kind != PolySegmentArc) {
            POINT V = DevicePoint(S.Vx, S.Vy);
            LineTo(DC, V.X, V.Y);
            continue;
        }
        TRealArc A{double(S.Cx), double(S.Cy), double(S.R), S.StartAngle, S.EndAngle};
        ComputeArcEndPoints(A);
        double Sweep = SweepOf(A.StartAngle, A.EndAngle);
        POINT C = DevicePoint(S.Cx, S.Cy);
        DWORD R = DWORD(std::max(0, BoardToDevice(S.R)));
        auto Near = [&](double PX, double PY) {
            return std::abs(PX - S.Vx) <= GeometryTolerance && std::abs(PY - S.Vy) <= GeometryTolerance;
        };
        // The record's vertex has to be one end of its arc. If it is the start, the arc runs
        // counter-clockwise; if it is the end, it is walked backwards with a negative sweep.
        // AngleArc first draws a line from the current point, which joins the arc to the contour.
        if (Near(A.StartX, A.StartY)) {
            AngleArc(DC, C.X, C.Y, R, float(A.StartAngle), float(Sweep));
        } else if (Near(A.EndX, A.EndY)) {
            AngleArc(DC, C.X, C.Y, R, float(A.EndAngle), float(-Sweep));
        } else {
            // The half-built path is thrown away before the exception leaves, or later drawing
            // would be collected into it.
            AbortPath(DC);
            throw EInvalidPolygonalShape("Invalid Polygonal shape");
        }
    }
    EndPath(DC);
    SetPenWidth(1);
    if (Fill) {
        int OldMode = SetBkMode(DC, TRANSPARENT);
        RealizeBrush();
        FillPath(DC);
        SetBkMode(DC, OldMode);
    } else {
        RealizePen();
        StrokePath(DC);
    }
}

// ---- Drawing in board coordinates ----

void TPainter::DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    SetPenWidth(BoardToDevice(Width));
    DeviceLine(DevicePoint(X1, Y1), DevicePoint(X2, Y2));
}

// The changed PenStyle makes RealizePen build a dotted pen, and the next ordinary line builds a
// solid one again. GDI dots only thin pens, hence the width of one board unit. The transparent
// background leaves what lies beneath visible in the gaps.
void TPainter::DrawDottedLine(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    TFieldScope<Word> Style(PenStyle, Word(PS_DOT));
    int OldMode = SetBkMode(DC, TRANSPARENT);
    COLORREF OldBack = SetBkColor(DC, LayerColorOf(eBackGroundLayer));
    DrawLine(X1, Y1, X2, Y2, 1);
    SetBkMode(DC, OldMode);
    SetBkColor(DC, OldBack);
}

void TPainter::DrawHatchedLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    TFieldScope<bool> H(Hatched, true);
    DrawLine(X1, Y1, X2, Y2, Width);
}

// Draws two edges and two half circles. Vertical and horizontal tracks are handled in whole
// pixels, slanted ones through their angle. Once half the width is a pixel or less, a single line
// stands for the track.
void TPainter::DrawTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    if (X2 < X1) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const Integer H = BoardToDevice(RoundToInt(Width / 2.0));
    SetPenWidth(1);
    if (H <= 1) {
        DeviceLine(DevicePoint(X1, Y1), DevicePoint(X2, Y2));
        return;
    }
    if (X1 == X2) {
        if (Y2 < Y1) std::swap(Y1, Y2);
        // An end beyond the window is brought to its edge, which keeps device coordinates small.
        // The half circle there bulges outwards, so it lies outside the window.
        if (Y1 < BoardWindow.BottomY && Y2 > BoardWindow.BottomY) Y1 = BoardWindow.BottomY;
        if (Y2 > BoardWindow.TopY && Y1 < BoardWindow.TopY) Y2 = BoardWindow.TopY;
        POINT A = DevicePoint(X1, Y1), B = DevicePoint(X2, Y2);  // A below B
        DeviceLine(POINT{A.X - H, A.Y}, POINT{B.X - H, B.Y});
        DeviceLine(POINT{A.X + H, A.Y}, POINT{B.X + H, B.Y});
        DeviceArcThin(A.X, A.Y, 180, 360, H);
        DeviceArcThin(B.X, B.Y, 0, 180, H);
        return;
    }
    if (Y1 == Y2) {
        if (X1 < BoardWindow.LeftX && X2 > BoardWindow.LeftX) X1 = BoardWindow.LeftX;
        if (X2 > BoardWindow.RightX && X1 < BoardWindow.RightX) X2 = BoardWindow.RightX;
        POINT A = DevicePoint(X1, Y1), B = DevicePoint(X2, Y2);
        DeviceLine(POINT{A.X, A.Y - H}, POINT{B.X, B.Y - H});
        DeviceLine(POINT{A.X, A.Y + H}, POINT{B.X, B.Y + H});
        DeviceArcThin(A.X, A.Y, 90, 270, H);
        DeviceArcThin(B.X, B.Y, 270, 90, H);
        return;
    }
    const double A = std::atan(double(Y2 - Y1) / double(X2 - X1));
    // B is the complement of the slope, with 1.57 for a quarter turn, so DX and DY are half the
    // width measured across the track. At 45 degrees and width 20 both are about 7: one edge runs
    // through (X + 7, Y - 7), the other through (X - 7, Y + 7).
    const double B = 1.57 - A;
    const Integer DX = RoundToInt(std::cos(B) * Width / 2.0), DY = RoundToInt(std::sin(B) * Width / 2.0);
    DeviceLine(DevicePoint(X1 + DX, Y1 - DY), DevicePoint(X2 + DX, Y2 - DY), true);
    DeviceLine(DevicePoint(X1 - DX, Y1 + DY), DevicePoint(X2 - DX, Y2 + DY), true);
    const double ADeg = A * 57.2957795130823;
    const Integer R = BoardToDevice(Width / 2.0);
    POINT P1 = DevicePoint(X1, Y1), P2 = DevicePoint(X2, Y2);
    // Each half circle faces away from the track. X1 is the left end after the swap above, so its
    // half is centred on the slope plus 180 degrees.
    DeviceArcThin(P1.X, P1.Y, ADeg + 90, ADeg + 270, R);
    DeviceArcThin(P2.X, P2.Y, ADeg + 270, ADeg + 90, R);
}

void TPainter::FillArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    StartAngle = NormalizeArcAngle(StartAngle);
    EndAngle = NormalizeArcAngle(EndAngle);
    const Integer W = std::max(1, BoardToDevice(Width));
    const Integer R = RoundToInt(Scale * Radius);
    const POINT C = DevicePoint(X, Y);
    // Chooses by size in pixels. Width 5 at radius 300 is drawn as line segments, width 5 at
    // radius 100 as concentric arcs, and width 12 as a filled band from R - 6 to R + 6.
    if (W < 10 && (R > 1000 || (R > 200 && W > 3))) {
        DeviceArcSegments(W, C.X, C.Y, StartAngle, EndAngle, R);
    } else if (W < 10) {
        DeviceArcWide(C.X, C.Y, W, R, StartAngle, EndAngle);
    } else {
        DeviceArcBand(C.X, C.Y, StartAngle, EndAngle, R - W / 2, R + W / 2);
        // The band ends in straight cuts, so discs of half the width round both ends.
        SetPenWidth(1);
        for (double A : {StartAngle, EndAngle}) {
            double Co, Si;
            CosSin(A, Co, Si);
            DeviceDisc(RoundToInt(C.X + R * Co), RoundToInt(C.Y - R * Si), W / 2);
        }
    }
}

// Draws the inner and outer edge and a full circle at each end. Below two pixels of width one arc
// stands for both edges. Above a radius of 1000 pixels the edges are drawn as line segments.
void TPainter::DrawArcOutline(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    StartAngle = NormalizeArcAngle(StartAngle);
    EndAngle = NormalizeArcAngle(EndAngle);
    const Integer W = BoardToDevice(Width), M = W / 2;
    const double R = Scale * Radius;
    const POINT C = DevicePoint(X, Y);
    SetPenWidth(1);
    if (R > 1000) {
        DeviceArcSegments(1, C.X, C.Y, StartAngle, EndAngle, R + M);
        DeviceArcSegments(1, C.X, C.Y, StartAngle, EndAngle, R - M);
    } else if (W < 2) {
        DeviceArcThin(C.X, C.Y, StartAngle, EndAngle, RoundToInt(R));
        return;
    } else {
        DeviceArcThin(C.X, C.Y, StartAngle, EndAngle, RoundToInt(R + M));
        DeviceArcThin(C.X, C.Y, StartAngle, EndAngle, RoundToInt(R - M));
    }
    for (double A : {EndAngle, StartAngle}) {
        double Co, Si;
        CosSin(A, Co, Si);
        DeviceArcThin(RoundToInt(C.X + R * Co), RoundToInt(C.Y - R * Si), 0, 360, M);
    }
}

void TPainter::DrawHatchedArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) {
    TFieldScope<bool> H(Hatched, true);
    FillArc(X, Y, StartAngle, EndAngle, Radius, Width);
}

// A plus of five pixels, for circles of one device pixel.
static void SmallPlus(HDC Dc, POINT C, COLORREF Color) {
    SetPixel(Dc, C.X, C.Y, Color);
    SetPixel(Dc, C.X - 1, C.Y, Color);
    SetPixel(Dc, C.X + 1, C.Y, Color);
    SetPixel(Dc, C.X, C.Y - 1, Color);
    SetPixel(Dc, C.X, C.Y + 1, Color);
}

// Falls back to a plus at a radius of one pixel and to a single pixel at zero, so that small
// circles do not vanish when zoomed out. These two cases set pixels directly and need neither pen
// nor brush.
void TPainter::FillCircle(Coord X, Coord Y, Coord Radius) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const Integer R = BoardToDevice(Radius);
    const POINT C = DevicePoint(X, Y);
    if (R > 1) {
        SetPenWidth(1);
        DeviceDisc(C.X, C.Y, R);
    } else if (R == 1) {
        SmallPlus(DC, C, Color);
    } else {
        SetPixel(DC, C.X, C.Y, Color);
    }
}

void TPainter::DrawCircle(Coord X, Coord Y, Coord Radius) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const Integer R = BoardToDevice(Radius);
    const POINT C = DevicePoint(X, Y);
    if (R > 1)
        DrawArcOutline(X, Y, 0, 360, Radius, 0);
    else if (R == 1)
        SmallPlus(DC, C, Color);
    else
        SetPixel(DC, C.X, C.Y, Color);
}

// From the top point to the bottom one, counter-clockwise passes through the left side; exchanging
// the two points gives the right half.
void TPainter::FillHalfCircle(Coord X, Coord Y, Coord Radius, bool LeftHalf) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const Integer R = BoardToDevice(Radius);
    const POINT C = DevicePoint(X, Y);
    if (R <= 0) {
        SetPixel(DC, C.X, C.Y, Color);
        return;
    }
    SetPenWidth(1);
    Integer L = C.X - R, T = C.Y - R, Rt = C.X + R, B = C.Y + R;
    GrowDeviceBox(L, T, Rt, B);
    RealizeBrush();
    // Counter-clockwise from the first point to the second.
    if (LeftHalf)
        Pie(DC, L, T, Rt, B, C.X, C.Y - R, C.X, C.Y + R);
    else
        Pie(DC, L, T, Rt, B, C.X, C.Y + R, C.X, C.Y - R);
}

void TPainter::DrawPlusCross(Coord X, Coord Y, Coord Size) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    const Integer H = BoardToDevice(Size);
    SetPenWidth(1);
    DeviceLine(POINT{C.X - H, C.Y}, POINT{C.X + H, C.Y});
    DeviceLine(POINT{C.X, C.Y - H}, POINT{C.X, C.Y + H});
}

void TPainter::DrawXCross(Coord X, Coord Y, Coord Size) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    const Integer H = BoardToDevice(Size);
    SetPenWidth(1);
    DeviceLine(POINT{C.X - H, C.Y - H}, POINT{C.X + H, C.Y + H});
    DeviceLine(POINT{C.X - H, C.Y + H}, POINT{C.X + H, C.Y - H});
}

void TPainter::FillRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    // The corners may come in any order. The larger board Y is the upper edge on the device, so A
    // becomes top left and B bottom right.
    POINT A = DevicePoint(std::min(X1, X2), std::max(Y1, Y2));
    POINT B = DevicePoint(std::max(X1, X2), std::min(Y1, Y2));
    DeviceRectangle(A.X, A.Y, B.X, B.Y, true);
}

void TPainter::DrawRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    POINT A = DevicePoint(std::min(X1, X2), std::max(Y1, Y2));
    POINT B = DevicePoint(std::max(X1, X2), std::min(Y1, Y2));
    SetPenWidth(1);
    DeviceRectangle(A.X, A.Y, B.X, B.Y, false);
}

void TPainter::DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    POINT A = DevicePoint(std::min(X1, X2), std::max(Y1, Y2));
    POINT B = DevicePoint(std::max(X1, X2), std::min(Y1, Y2));
    COLORREF Old = SetBkColor(DC, RGB(255, 255, 255));
    // The right and bottom edges of a RECT are exclusive, hence the added pixel. The qualified
    // name below calls the GDI function; without it the call would look up this method.
    RECT R{A.X, A.Y, B.X + 1, B.Y + 1};
    platform::DrawFocusRect(DC, &R);
    SetBkColor(DC, Old);
}

// The corners have to follow each other around the shape, since Polygon joins them in the given
// order.
void TPainter::FillQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    POINT P[4] = {DevicePoint(X1, Y1), DevicePoint(X2, Y2), DevicePoint(X3, Y3), DevicePoint(X4, Y4)};
    RealizeBrush();
    Polygon(DC, P, 4);
}

void TPainter::FillHatchedQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4) {
    TFieldScope<bool> H(Hatched, true);
    FillQuad(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TPainter::DrawQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    POINT P[4] = {DevicePoint(X1, Y1), DevicePoint(X2, Y2), DevicePoint(X3, Y3), DevicePoint(X4, Y4)};
    SetPenWidth(1);
    for (Integer I = 0; I < 4; ++I) DeviceLine(P[I], P[(I + 1) % 4]);
}

void TPainter::FillRoundRect(Coord X, Coord Y, Coord HalfX, Coord HalfY) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    const Integer HX = BoardToDevice(HalfX), HY = BoardToDevice(HalfY);
    // The corner ellipse is as wide as the shorter side, so the shape ends in half circles:
    // half-sizes 40 and 20 give a corner of 40 on a height of 40.
    const Integer Corner = 2 * std::min(HX, HY);
    Integer L = C.X - HX, T = C.Y - HY, R = C.X + HX, B = C.Y + HY;
    GrowDeviceBox(L, T, R, B);
    RealizeBrush();
    RoundRect(DC, L, T, R, B, Corner, Corner);
}

void TPainter::DrawRoundRect(Coord X, Coord Y, Coord HalfX, Coord HalfY) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    const Integer HX = BoardToDevice(HalfX), HY = BoardToDevice(HalfY);
    SetPenWidth(1);
    // With equal half-sizes the shape is a circle and is drawn as one arc.
    if (HX == HY) {
        DeviceArcThin(C.X, C.Y, 0, 360, HX);
        return;
    }
    const Integer Corner = 2 * std::min(HX, HY);
    Integer L = C.X - HX, T = C.Y - HY, R = C.X + HX, B = C.Y + HY;
    GrowDeviceBox(L, T, R, B);
    RealizePen();
    RoundRect(DC, L, T, R, B, Corner, Corner);
}

void TPainter::FillOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    DeviceOctagon(X, Y, HalfX, HalfY, Angle, true);
}

void TPainter::DrawOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    DeviceOctagon(X, Y, HalfX, HalfY, Angle, false);
}

void TPainter::FillPolySegments(const TPolySegment* Segments, Integer LastIndex) {
    // LastIndex below 2 means fewer than three records, which enclose no area.
    if (LastIndex < 2 || !Segments) return;
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    // Forces a solid fill even when Hatched is set outside, and puts it back on leaving. The index
    // below is capped so that no more than MaxPolySegmentRecords are read.
    TFieldScope<bool> H(Hatched, false);
    DevicePolySegments(Segments, std::min(LastIndex, MaxPolySegmentRecords - 1), true);
}

void TPainter::FillHatchedPolySegments(const TPolySegment* Segments, Integer LastIndex, Integer Style) {
    if (LastIndex < 2 || !Segments) return;
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    TFieldScope<bool> H(Hatched, true);
    TFieldScope<Integer> S(HatchStyle, Style);
    DevicePolySegments(Segments, std::min(LastIndex, MaxPolySegmentRecords - 1), true);
}

void TPainter::DrawPolySegments(const TPolySegment* Segments, Integer LastIndex) {
    if (LastIndex < 2 || !Segments) return;
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    DevicePolySegments(Segments, std::min(LastIndex, MaxPolySegmentRecords - 1), false);
}

// Draws the ring of air around a pad as arcs that leave room for the conductors. With four entries
// the openings lie at 45, 135, 225 and 315 degrees, otherwise at 45 and 225.
void TPainter::DrawThermalArcs(Coord X, Coord Y, bool Thin, Coord Diameter, Coord AirGap, Coord ConductorWidth,
                               Integer Entries) {
    // The middle of the gap: diameter 60 and gap 10 give a radius of 35. The sum is taken in 64
    // bits so that it cannot overflow, and a zero is replaced because it is a divisor below.
    Integer G = Integer((std::int64_t(AirGap) + Diameter) / 2);
    if (G == 0) G = 10000;
    // Degrees kept free on each side of an opening. The gap is added to the conductor width
    // because the arcs have round ends of half the gap. Width 10, gap 10 and radius 35 give 15.9 +
    // 0.5, rounded to 16, so the first of four arcs runs from 61 to 119 degrees.
    const Integer L = RoundToInt(57.2957 * std::atan(((double(ConductorWidth) + AirGap) / 2.0) / G) + 0.5);
    const Coord W = Thin ? 1 : AirGap;
    if (Entries == 4) {
        for (double A : {45.0, 135.0, 225.0, 315.0}) FillArc(X, Y, A + L, A + 90 - L, G, W);
    } else {
        FillArc(X, Y, 45 + L, 225 - L, G, W);
        FillArc(X, Y, 225 + L, 45 - L, G, W);
    }
}

void TPainter::DrawPixel(Coord X, Coord Y) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    SetPixel(DC, C.X, C.Y, Color);
}

// The square is sized in pixels, so handles look the same at each zoom.
void TPainter::DrawHandle(Coord X, Coord Y) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    DeviceRectangle(C.X - 4, C.Y - 4, C.X + 4, C.Y + 4, true);
}

void TPainter::DrawTarget(Coord X, Coord Y) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    // Under the inverting raster operation the smaller disc undoes the middle of the larger one
    // and leaves a ring.
    DeviceDisc(C.X, C.Y, 5);
    DeviceDisc(C.X, C.Y, 3);
}

void TPainter::DrawSmallCross(Coord X, Coord Y) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    const POINT C = DevicePoint(X, Y);
    SetPenWidth(1);
    // Reaches one pixel further on the far side because LineTo leaves out the end pixel; the cross
    // is then even, with seven pixels either way.
    DeviceLine(POINT{C.X - 7, C.Y}, POINT{C.X + 8, C.Y});
    DeviceLine(POINT{C.X, C.Y - 7}, POINT{C.X, C.Y + 8});
}

// Type 1 spans the whole window, type 2 is a diagonal cross and other types an upright one, both
// reaching 50 pixels from the centre. Without a window handle the device rectangle gives the
// extent.
void TPainter::DrawCursor(Coord X, Coord Y) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    TInvertScope Invert(*this);
    SetPenWidth(1);
    const POINT C = DevicePoint(X, Y);
    switch (PainterOptions().BoardCursorType) {
        case 1: {
            RECT Client{};
            if (WindowHandle)
                GetClientRect(WindowHandle, &Client);
            else
                Client = DeviceRect;
            DeviceLine(POINT{Client.Left, C.Y}, POINT{Client.Right, C.Y});
            DeviceLine(POINT{C.X, Client.Top}, POINT{C.X, Client.Bottom});
            break;
        }
        case 2:
            DeviceLine(POINT{C.X - 50, C.Y - 50}, POINT{C.X + 50, C.Y + 50});
            DeviceLine(POINT{C.X - 50, C.Y + 50}, POINT{C.X + 50, C.Y - 50});
            break;
        default:
            DeviceLine(POINT{C.X - 50, C.Y}, POINT{C.X + 50, C.Y});
            DeviceLine(POINT{C.X, C.Y - 50}, POINT{C.X, C.Y + 50});
            break;
    }
}

void TPainter::DrawMarkerOctagon(Coord X, Coord Y, Integer Half) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    TInvertScope Invert(*this);
    const double OldScale = Scale;
    // The marker's size is in pixels: draw the octagon through a unit scale about its centre.
    const POINT C = DevicePoint(X, Y);
    const TBoardWindow OldWindow = BoardWindow;
    Scale = 1;
    BoardWindow = TBoardWindow{0, 0, 0, 0};
    // DeviceOctagon converts the centre once more and flips Y again, so the device Y is flipped
    // beforehand; with scale 1 and an origin of zero it lands on C. Scale and window are restored
    // afterwards, or later shapes would be misplaced.
    DeviceOctagon(C.X, FlipY(C.Y), Half, Half, 0, false);
    Scale = OldScale;
    BoardWindow = OldWindow;
}

// Uses a pen and brush of its own and the plain copying mode, whatever the draw state is. The
// shadow is four lines along the right and bottom edges, each one pixel further out.
void TPainter::DrawSheet(Coord X1, Coord Y1, Coord X2, Coord Y2, Cardinal FillColor, Cardinal EdgeColor,
                         Cardinal ShadowColor) {
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    POINT A = DevicePoint(std::min(X1, X2), std::max(Y1, Y2));
    POINT B = DevicePoint(std::max(X1, X2), std::min(Y1, Y2));
    HPEN EdgePen = CreatePen(PS_SOLID, 1, EdgeColor);
    HBRUSH FillBrush = CreateSolidBrush(FillColor);
    HGDIOBJ OldPen = SelectObject(DC, ToGdiObj(EdgePen));
    HGDIOBJ OldBrush = SelectObject(DC, ToGdiObj(FillBrush));
    const int OldRop = SetROP2(DC, R2_COPYPEN);
    Rectangle(DC, A.X, A.Y, B.X + 1, B.Y + 1);
    const double Weights[4] = {0.4, 0.6, 0.8, 0.95};
    for (Integer K = 0; K < 4; ++K) {
        HPEN Shade = CreatePen(PS_SOLID, 1, BlendColors(EdgeColor, ShadowColor, Weights[K]));
        SelectObject(DC, Shade);
        MoveToEx(DC, A.X + K, B.Y + K, nullptr);
        LineTo(DC, B.X + K + 1, B.Y + K);
        MoveToEx(DC, B.X + K, A.Y + 1 + K, nullptr);
        LineTo(DC, B.X + K, B.Y + 1 + K);
        // The edge pen takes the place of the shade so that the shade can be deleted.
        SelectObject(DC, EdgePen);
        DeleteObject(Shade);
    }
    // The context gets back the raster operation it had, so LastRopState stays true.
    SetROP2(DC, OldRop);
    SelectObject(DC, OldPen);
    SelectObject(DC, OldBrush);
    DeleteObject(EdgePen);
    DeleteObject(FillBrush);
    // The next shape selects its pen or brush anew instead of relying on what was selected before.
    PenSelected = BrushSelected = false;
}

// ---- Text ----

void TPainter::SetDefaultFont() {
    if (FontHeight == 14 && !IsNull(Font)) return;
    if (!IsNull(Font)) DeleteObject(Font);
    Font = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    FontHeight = 14;
}

// Centres the block on the point, each line by its own width. The text colour goes to the device
// as given, without the changes SetColor makes. In erase mode the area of the block, with one
// pixel around it, is filled instead of the text.
void TPainter::DrawTextBlock(Coord X, Coord Y, Integer Height, const std::vector<std::string>& Lines,
                             Cardinal TextColor, Cardinal BackColor) {
    if (Lines.empty()) return;
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    // The font is cached by its height alone, as face and weight are fixed.
    if (FontHeight != Height || IsNull(Font)) {
        if (!IsNull(Font)) DeleteObject(Font);
        Font = CreateFont(Height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        FontHeight = Height;
    }
    const HFONT OldFont = SelectObject(DC, Font);
    const POINT C = DevicePoint(X, Y);
    const std::size_t Count = std::min<std::size_t>(Lines.size(), 1001);
    std::vector<SIZE> Sizes(Count);
    Integer BlockWidth = 0, BlockHeight = 0;
    // Measured in a pass of its own, because the top of the first line depends on the height of
    // the whole block.
    for (std::size_t I = 0; I < Count; ++I) {
        GetTextExtentPoint32(DC, Lines[I], &Sizes[I]);
        BlockWidth = std::max<Integer>(BlockWidth, Sizes[I].cx);
        BlockHeight += Sizes[I].cy;
    }
    if (GetDrawMode() == DrawModeErase) {
        DeviceRectangle(C.X - BlockWidth / 2 - 1, C.Y - BlockHeight / 2 - 1, C.X + BlockWidth / 2 + 1,
                        C.Y + BlockHeight / 2 + 1, true);
    } else {
        const bool Clear = BackColor == TextColor || TransparentText;
        const int OldMode = SetBkMode(DC, Clear ? TRANSPARENT : OPAQUE);
        const COLORREF OldBack = SetBkColor(DC, BackColor);
        const COLORREF OldText = SetTextColor(DC, TextColor);
        Integer Top = C.Y - BlockHeight / 2;
        for (std::size_t I = 0; I < Count; ++I) {
            TextOut(DC, C.X - Sizes[I].cx / 2, Top, Lines[I]);
            Top += Sizes[I].cy;
        }
        SetTextColor(DC, OldText);
        SetBkColor(DC, OldBack);
        SetBkMode(DC, OldMode);
    }
    // Takes the cached font out of the context, so that a later change of height can delete it.
    SelectObject(DC, OldFont);
    CachedPenColor = CachedBrushColor = -1;
}

namespace {
struct TStrokeTarget {
    TPainter* Painter;
    bool Thin;
};
// Receives each stroke of a text. Context has to be a TStrokeTarget, which is why it is passed
// only together with this function.
void PaintStroke(void* Context, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) {
    auto* T = static_cast<TStrokeTarget*>(Context);
    if (T->Thin)
        T->Painter->DrawTrackOutline(X1, Y1, X2, Y2, 1);
    else
        T->Painter->DrawLine(X1, Y1, X2, Y2, Width);
}
}  // namespace

// Without a callback the strokes are painted here and the caller's Context is replaced. Target
// lives on this stack frame, so it is valid only while the call lasts.
void TPainter::DrawStrokeString(void* Context, std::string_view Text, Coord X, Coord Y, Coord Size, Coord StrokeWidth,
                                double Angle, bool Mirror, TStrokeLineProc Callback, Integer FontNumber) {
    TStrokeTarget Target{this, false};
    if (!Callback) {
        Callback = PaintStroke;
        Context = &Target;
    }
    DrawStrokeText(Context, Text, X, Y, Size, StrokeWidth, Angle, Mirror, Callback, FontNumber);
}

void TPainter::DrawStrokeStringThin(std::string_view Text, Coord X, Coord Y, Coord Size, double Angle, bool Mirror,
                                    Integer FontNumber) {
    TStrokeTarget Target{this, true};
    DrawStrokeText(&Target, Text, X, Y, Size, 1, Angle, Mirror, PaintStroke, FontNumber);
}

// Mode comes before colour, since SetColor looks at the draw state. Both stay changed afterwards,
// so the caller sets its own before drawing on.
void TPainter::ClearDeviceRect() {
    SetDrawMode(DrawModeCopy);
    SetColor(PainterOptions().BoardAreaColor);
    TDrawScope Scope(*this);
    if (!Scope.Ready()) return;
    RealizeBrush();
    // Without a pen the last column and row would stay unpainted, hence the extra pixel.
    Rectangle(DC, DeviceRect.Left, DeviceRect.Top, DeviceRect.Right + 1, DeviceRect.Bottom + 1);
}

}  // namespace trazelle
