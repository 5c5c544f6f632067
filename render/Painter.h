// The painter: the one object through which everything on the board is drawn. It maps board
// coordinates (10000 units to the mil, Y up) to device pixels (Y down), chooses the raster
// operation and colour treatment from the draw mode, fades masked objects toward the
// board-area colour, and keeps the pen and brush it realised so that GDI objects are made
// and selected only when something changed. It draws through a platform device context.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "model/base/StrokeFont.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Gdi.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TNet;
class TPrimitive;

// The names the drawers use for the draw modes.
inline constexpr Byte DrawModeCopy = 0;
inline constexpr Byte DrawModeErase = 1;
inline constexpr Byte DrawModeNormal = 2;
inline constexpr Byte DrawModeInvert = 3;
inline constexpr Byte DrawModeDirect = 4;

inline constexpr double MinPainterScale = 4e-7;
inline constexpr double MaxPainterScale = 0.032;

// Right X, top Y, left X, bottom Y: the left X and bottom Y are the origin.
struct TBoardWindow {
    Coord RightX = 0;
    Coord TopY = 0;
    Coord LeftX = 0;
    Coord BottomY = 0;
};

// The system options the painter and the drawers read; the module's record when it exists,
// else a record of defaults. Inline: the drawers ask for it several times per object.
const TSystemOptions& DefaultPainterOptions();
inline const TSystemOptions& PainterOptions() {
    return GlobalSystemOptions ? *GlobalSystemOptions : DefaultPainterOptions();
}
// The highlight colour moved Percent percent of the way to the board-area colour.
Cardinal FadedHighlightColor(Integer Percent);
// Per channel: the smaller channel plus Weight times the difference, rounded.
Cardinal BlendColors(Cardinal A, Cardinal B, double Weight);

class TPainter {
public:
    TPainter();
    ~TPainter();
    TPainter(const TPainter&) = delete;
    TPainter& operator=(const TPainter&) = delete;

    // ---- Set-up and transform ----
    void SetWindowHandle(platform::HWND Handle) { WindowHandle = Handle; }
    void AttachDC(platform::HDC Dc);
    void DetachDC();
    // True when it fetched a device context that EndDraw must give back; with no context
    // attached and none fetched, nothing is drawn.
    bool BeginDraw();
    void EndDraw();
    void SetScale(double NewScale);
    double GetScale() const { return Scale; }
    Integer BoardToDevice(double Length) const;
    Integer DeviceToBoard(double Length) const;
    void BoardToDevicePoint(Integer& X, Integer& Y) const;
    Integer FlipY(Integer Y) const { return DeviceRect.Bottom + DeviceRect.Top - Y; }
    void SetBoardWindow(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void SetDrawArea(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void ExchangeDeviceRect(const platform::RECT& NewRect, platform::RECT& OldRect);
    bool IsInBoardWindow(Coord X, Coord Y) const;
    void SetDrawMode(Byte Mode);
    Byte GetDrawMode() const;
    void RefreshDrawMode() { SetDrawMode(GetDrawMode()); }
    void ResetRasterOp() { LastRopState = 0; }
    Cardinal SetColor(Cardinal NewColor);
    void SetPenWidth(Integer Width) { PenWidth = Width <= 0 ? 1 : Width; }
    void SetPenStyle(Word Style) { PenStyle = Style; }
    void SetTransparentText(bool Flag) { TransparentText = Flag; }
    void SetMaskLevel(Byte Percent);
    void SetMaskCurve(Byte Curve);
    void SetMaskHide(bool Flag);
    void SetMasked(bool Flag);

    // ---- Drawing in board coordinates ----
    void DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width);
    void DrawDottedLine(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void DrawHatchedLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width);
    void DrawTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width);
    void FillArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width);
    void DrawArcOutline(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width);
    void DrawHatchedArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width);
    void FillCircle(Coord X, Coord Y, Coord Radius);
    void DrawCircle(Coord X, Coord Y, Coord Radius);
    void FillHalfCircle(Coord X, Coord Y, Coord Radius, bool LeftHalf);
    void DrawCircleMin(Coord X, Coord Y, Coord A, Coord B) { DrawCircle(X, Y, std::min(A, B)); }
    void DrawPlusCrossMin(Coord X, Coord Y, Coord A, Coord B) { DrawPlusCross(X, Y, std::min(A, B)); }
    void DrawXCrossMin(Coord X, Coord Y, Coord A, Coord B) { DrawXCross(X, Y, std::min(A, B)); }
    void DrawPlusCross(Coord X, Coord Y, Coord Size);
    void DrawXCross(Coord X, Coord Y, Coord Size);
    void FillRect(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void DrawRect(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void FillQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4);
    void FillHatchedQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4);
    void DrawQuad(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4);
    void FillRoundRect(Coord X, Coord Y, Coord HalfX, Coord HalfY);
    void DrawRoundRect(Coord X, Coord Y, Coord HalfX, Coord HalfY);
    void FillOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle);
    void DrawOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle);
    // Segments 0..LastIndex; nothing when LastIndex < 2. An arc record that touches neither
    // neighbour vertex throws EInvalidPolygonalShape.
    void FillPolySegments(const TPolySegment* Segments, Integer LastIndex);
    void FillHatchedPolySegments(const TPolySegment* Segments, Integer LastIndex, Integer Style);
    void DrawPolySegments(const TPolySegment* Segments, Integer LastIndex);
    void DrawThermalArcs(Coord X, Coord Y, bool Thin, Coord Diameter, Coord AirGap, Coord ConductorWidth,
                         Integer Entries);
    void DrawPixel(Coord X, Coord Y);
    // Lines of text centred on the point, Height pixels high, written in TextColor over a box
    // of BackColor (no box when both colours are equal or transparent text is set); in the
    // erase mode only the block's box is filled in the current colour. Nothing for no lines;
    // at most 1001 lines are written.
    void DrawTextBlock(Coord X, Coord Y, Integer Height, const std::vector<std::string>& Lines, Cardinal TextColor,
                       Cardinal BackColor);
    // A text in a stroke font: every stroke goes to Callback, or, without one, is drawn as a
    // round-ended line of its width. The thin form draws every stroke one pixel wide.
    void DrawStrokeString(void* Context, std::string_view Text, Coord X, Coord Y, Coord Size, Coord StrokeWidth,
                          double Angle, bool Mirror, TStrokeLineProc Callback, Integer Font);
    void DrawStrokeStringThin(std::string_view Text, Coord X, Coord Y, Coord Size, double Angle, bool Mirror,
                              Integer Font);
    // The font of text blocks: "Arial", 14 pixels, no style.
    void SetDefaultFont();
    void DrawHandle(Coord X, Coord Y);
    void DrawTarget(Coord X, Coord Y);
    void DrawSmallCross(Coord X, Coord Y);
    void DrawCursor(Coord X, Coord Y);
    void DrawOctagonMarker(Coord X, Coord Y) { DrawMarkerOctagon(X, Y, 14); }
    void DrawSmallOctagonMarker(Coord X, Coord Y) { DrawMarkerOctagon(X, Y, 8); }
    void DrawSheet(Coord X1, Coord Y1, Coord X2, Coord Y2, Cardinal FillColor, Cardinal EdgeColor,
                   Cardinal ShadowColor);
    void ClearDeviceRect();

    // ---- One primitive through the drawer of its kind (nothing for nil or an empty entry) ----
    void DrawPrimitive(TPrimitive* Prim);
    void DrawPrimitiveDirect(TPrimitive* Prim);
    void InvertPrimitive(TPrimitive* Prim);
    void HidePrimitive(TPrimitive* Prim);
    void ShowPrimitive(TPrimitive* Prim);
    void DrawPrimitiveParts(TPrimitive* Prim, Byte Mode, Byte Parts);
    // Hides every object at an end of the net's connections, waits 300 ms, shows them again.
    void FlashNet(TNet* Net);

    // ---- State read by the view and the drawers ----
    Byte MaskLevel = 60;
    Byte MaskCurve = 0;
    bool MaskHide = false;
    Byte MaskPercent = 84;
    bool Masked = false;
    TBoardWindow BoardWindow{};
    TBoardWindow SavedWindow{-1, -1, -1, -1};
    double PreviousScale = -1.0;
    double Scale = MinPainterScale;  // device pixels per board unit
    TBoardWindow DrawArea{};
    std::array<bool, LastLayer + 1> LayerShown{};
    TLayer CurrentLayer = 0;
    bool Drawing = false;
    Byte DrawState = 1;
    bool DCLocked = false;
    platform::RECT DeviceRect{};
    platform::HWND WindowHandle{};
    Integer PenWidth = 1;
    Word PenStyle = 0;
    Cardinal Color = 0;
    bool Hatched = false;
    platform::HDC DC{};
    bool TransparentText = false;
    Integer HatchStyle = platform::HS_DIAGCROSS;

    // The raster operation a draw state turns into.
    static int RasterOpOfState(Byte State);

private:
    void RecomputeMaskPercent();
    void ClearCache();
    void RealizePen();
    void RealizeBrush();
    void DeleteOwnedObjects();
    platform::POINT DevicePoint(Coord X, Coord Y) const;
    // Device operations in pixels.
    void DeviceLine(platform::POINT A, platform::POINT B, bool KeepOrder = false);
    void DeviceRectangle(Integer L, Integer T, Integer R, Integer B, bool Solid);
    void DeviceDisc(Integer X, Integer Y, Integer R);
    void DeviceArcThin(Integer X, Integer Y, double Start, double End, Integer Radius);
    void DeviceArcWide(Integer X, Integer Y, Integer Width, Integer Radius, double Start, double End);
    void DeviceArcSegments(Integer Width, Integer X, Integer Y, double Start, double End, double Radius);
    void DeviceArcBand(Integer X, Integer Y, double Start, double End, Integer Inner, Integer Outer);
    void DeviceOctagon(Coord X, Coord Y, Coord HalfX, Coord HalfY, double Angle, bool Solid);
    void DevicePolySegments(const TPolySegment* Segments, Integer LastIndex, bool Fill);
    void DrawMarkerOctagon(Coord X, Coord Y, Integer Half);

    platform::HPEN Pen{};
    platform::HBRUSH Brush{};
    platform::HFONT Font{};
    Integer FontHeight = 0;
    Integer CachedPenWidth = -1;
    Integer CachedPenStyle = -1;
    std::int64_t CachedPenColor = -1;
    std::int64_t CachedBrushColor = -1;
    bool CachedPenHatched = false;
    bool CachedBrushHatched = false;
    bool PenSelected = false;
    bool BrushSelected = false;
    platform::HDC LastDC{};
    bool LastDCValid = false;
    Byte LastRopState = 0;
};

// An arc record of a polygon outline that meets neither its neighbour vertex.
class EInvalidPolygonalShape : public Exception {
public:
    using Exception::Exception;
};

// Normalises an angle as arcs do: above 720 whole turns are dropped, then into 0..360.
double NormalizeArcAngle(double Angle);

}  // namespace trazelle
