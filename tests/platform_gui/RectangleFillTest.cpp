// Faster raster paths must give the pixels of the general ones: four-cornered figures along
// the axes are filled without the scanline walk (for whole and fractional corners, in either
// winding, clipped by the bounds or not), plain block copies between bitmaps go row by row
// (partly outside either bitmap, clipped or not), and the raster-operation test must tell the
// operations that may touch a pixel twice.
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiInternal.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace platform;
using namespace platform::gui;

namespace {

std::vector<std::array<int, 3>> Filled(const std::vector<QPointF>& Figure, const QRect& Bounds, int Mode) {
    TSpanList Out(Bounds);
    FillPolygons({Figure}, Mode, Out);
    Out.Normalize();
    std::vector<std::array<int, 3>> Rows;
    for (const TSpan& S : Out.Spans()) Rows.push_back({S.Y, S.X0, S.X1});
    return Rows;
}

}  // namespace

TEST(RectangleFill, AxisRectanglesFillAsTheScanlineWalkDoes) {
    std::mt19937 Rng(99);
    std::uniform_int_distribution<int> Whole(-30, 90);
    std::uniform_int_distribution<int> Quarter(0, 3);
    const QRect Bounds(0, 0, 60, 50);
    for (int I = 0; I < 2000; ++I) {
        // Corners on whole, half and quarter pixels; sometimes empty in one direction.
        auto Coord = [&] { return Whole(Rng) + Quarter(Rng) * 0.25; };
        const double L = Coord(), T = Coord(), R = I % 17 == 0 ? L : Coord(), B = I % 19 == 0 ? T : Coord();
        const std::vector<QPointF> Along = {{L, T}, {R, T}, {R, B}, {L, B}};
        const std::vector<QPointF> Across = {{L, T}, {L, B}, {R, B}, {R, T}};
        // The same outline with a point in the middle of its first side takes the walk.
        const std::vector<QPointF> Walked = {{L, T}, {(L + R) / 2, T}, {R, T}, {R, B}, {L, B}};
        for (int Mode : {ALTERNATE, WINDING}) {
            const auto Expected = Filled(Walked, Bounds, Mode);
            ASSERT_EQ(Filled(Along, Bounds, Mode), Expected) << L << " " << T << " " << R << " " << B;
            ASSERT_EQ(Filled(Across, Bounds, Mode), Expected) << L << " " << T << " " << R << " " << B;
        }
    }
}

TEST(RectangleFill, RasterOperationsThatGiveTheSamePixelTwice) {
    for (int Rop = R2_BLACK; Rop <= R2_WHITE; ++Rop) {
        bool Twice = true;
        for (unsigned P : {0x000000u, 0xFFFFFFu, 0x123456u})
            for (unsigned D : {0x000000u, 0xFFFFFFu, 0xA5A5A5u}) {
                const unsigned Once = ApplyRop2(Rop, P, D);
                Twice = Twice && ApplyRop2(Rop, P, Once) == Once;
            }
        EXPECT_EQ(RopIsIdempotent(Rop), Twice) << Rop;
    }
}

TEST(BlockCopy, CopiesBetweenBitmapsPixelForPixelAlsoPartlyOutsideAndClipped) {
    const int W = 37, H = 23;
    HDC Source = CreateCompatibleDC(HDC{}), Target = CreateCompatibleDC(HDC{});
    HBITMAP SB = CreateFilledBitmap(W, H, 0), TB = CreateFilledBitmap(W, H, 0);
    HBITMAP OldS = SelectObject(Source, SB), OldT = SelectObject(Target, TB);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) SetPixel(Source, X, Y, RGB(X * 7, Y * 11, (X ^ Y) * 5));
    struct TCase {
        int X, Y, Width, Height, XSrc, YSrc;
        bool Clip;
    } Cases[] = {{0, 0, W, H, 0, 0, false},     {5, -3, W, H, 0, 0, false}, {-4, 2, 20, 10, 9, 15, false},
                 {3, 4, 30, 30, -6, -2, false}, {1, 1, W, H, 2, 3, true},   {0, 0, 0, 5, 0, 0, false}};
    for (const TCase& C : Cases) {
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) SetPixel(Target, X, Y, RGB(1, 2, 3));
        if (C.Clip) IntersectClipRect(Target, 4, 5, 30, 20);
        BitBlt(Target, C.X, C.Y, C.Width, C.Height, Source, C.XSrc, C.YSrc, SRCCOPY);
        SelectClipRgn(Target, HRGN{});
        std::size_t Wrong = 0;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                const bool Covered = X >= C.X && X < C.X + C.Width && Y >= C.Y && Y < C.Y + C.Height &&
                                     (!C.Clip || (X >= 4 && X < 30 && Y >= 5 && Y < 20));
                const int SX = X - C.X + C.XSrc, SY = Y - C.Y + C.YSrc;
                const bool FromSource = SX >= 0 && SX < W && SY >= 0 && SY < H;
                const COLORREF Expected = !Covered     ? RGB(1, 2, 3)
                                          : FromSource ? GetPixel(Source, SX, SY)
                                                       : RGB(0, 0, 0);
                Wrong += GetPixel(Target, X, Y) != Expected;
            }
        EXPECT_EQ(Wrong, 0u) << C.X << "," << C.Y << " " << C.Width << "x" << C.Height << " from " << C.XSrc << ","
                             << C.YSrc << (C.Clip ? " clipped" : "");
    }
    SelectObject(Source, OldS);
    SelectObject(Target, OldT);
    DeleteObject(SB);
    DeleteObject(TB);
    DeleteDC(Source);
    DeleteDC(Target);
}
