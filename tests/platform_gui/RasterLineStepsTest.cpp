// The line rasteriser steps its minor coordinate incrementally; every pixel must still be the
// exact position rounded half up, in both directions, clipped or not.
#include "platform/gui/GdiInternal.h"
#include "tests/platform_gui/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace platform::gui;

namespace {

struct TPixel {
    int X, Y;
    std::int64_t I;
    friend bool operator==(const TPixel&, const TPixel&) = default;
};

// The pixels by the closed formula, pixel by pixel.
std::vector<TPixel> Reference(std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1, bool ExcludeLast,
                              const QRect& B) {
    std::vector<TPixel> Out;
    const std::int64_t dx = X1 - X0, dy = Y1 - Y0, adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady), count = ExcludeLast ? n : n + 1;
    const bool xMajor = adx >= ady;
    // Only the steps whose major coordinate falls inside the box (the others are left out).
    const std::int64_t major0 = xMajor ? X0 : Y0, step = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t lo = xMajor ? B.left() : B.top(), hi = xMajor ? B.right() : B.bottom();
    const std::int64_t iLo = std::max<std::int64_t>(0, step > 0 ? lo - major0 : major0 - hi);
    const std::int64_t iHi = std::min<std::int64_t>(count - 1, step > 0 ? hi - major0 : major0 - lo);
    for (std::int64_t i = iLo; i <= iHi; ++i) {
        const std::int64_t major = major0 + i * step;
        const std::int64_t m0 = xMajor ? Y0 : X0, dm = xMajor ? dy : dx;
        const std::int64_t minor =
            n > 0 ? std::int64_t(detail::FloorDiv(2 * (__int128(m0) * n + __int128(i) * dm) + n, __int128(2) * n)) : m0;
        const int x = int(xMajor ? major : minor), y = int(xMajor ? minor : major);
        if (B.contains(x, y)) Out.push_back({x, y, i});
    }
    return Out;
}

}  // namespace

TEST(RasterLineSteps, IncrementalStepsGiveTheExactPixels) {
    std::mt19937 Rng(11);
    std::uniform_int_distribution<int> Coord(-60, 160);
    const QRect Bounds(0, 0, 100, 80);
    for (int K = 0; K < 4000; ++K) {
        const int X0 = Coord(Rng), Y0 = Coord(Rng), X1 = Coord(Rng), Y1 = Coord(Rng);
        const bool Exclude = K % 2 == 0;
        std::vector<TPixel> Got;
        RasterLine(X0, Y0, X1, Y1, Exclude, Bounds, [&](int X, int Y, std::int64_t I) { Got.push_back({X, Y, I}); });
        ASSERT_EQ(Got, Reference(X0, Y0, X1, Y1, Exclude, Bounds)) << X0 << "," << Y0 << " -> " << X1 << "," << Y1;
    }
    // Far ends, as long lines clipped to the bitmap have them: the start needs wide arithmetic.
    std::uniform_int_distribution<int> Far(-2000000000, 2000000000);
    for (int K = 0; K < 300; ++K) {
        const int X0 = Far(Rng), Y0 = Coord(Rng), X1 = Far(Rng), Y1 = Coord(Rng);
        std::vector<TPixel> Got;
        RasterLine(X0, Y0, X1, Y1, true, Bounds, [&](int X, int Y, std::int64_t I) { Got.push_back({X, Y, I}); });
        ASSERT_EQ(Got, Reference(X0, Y0, X1, Y1, true, Bounds)) << X0 << "," << Y0 << " -> " << X1 << "," << Y1;
    }
}

// LineTo with a one-pixel solid pen writes the pixels straight into the bitmap; the result must
// be the rasteriser's pixels, the last one left out, also for lines along an axis and lines
// that leave the bitmap, and inverting twice must restore every pixel.
TEST(RasterLineSteps, ThinLinesOnABitmapAreTheRasterisersPixels) {
    using namespace platform;
    gditest::TSurface S(40, 30, RGB(0, 0, 0));
    HPEN Pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(S.Dc, Pen);
    std::mt19937 Rng(5);
    std::uniform_int_distribution<int> Coord(-10, 50);
    for (int K = 0; K < 300; ++K) {
        int X0 = Coord(Rng), Y0 = Coord(Rng), X1 = Coord(Rng), Y1 = Coord(Rng);
        if (K % 3 == 0) Y1 = Y0;  // horizontal
        if (K % 3 == 1) X1 = X0;  // vertical
        SetROP2(S.Dc, R2_COPYPEN);
        RECT All{0, 0, 40, 30};
        FillRect(S.Dc, &All, HBRUSH(GetStockObject(BLACK_BRUSH)));
        MoveToEx(S.Dc, X0, Y0, nullptr);
        LineTo(S.Dc, X1, Y1);
        std::vector<COLORREF> Want(40 * 30, RGB(0, 0, 0));
        RasterLine(X0, Y0, X1, Y1, true, QRect(0, 0, 40, 30),
                   [&](int X, int Y, std::int64_t) { Want[std::size_t(Y * 40 + X)] = RGB(255, 255, 255); });
        ASSERT_EQ(S.Pixels(), Want) << X0 << "," << Y0 << " -> " << X1 << "," << Y1;
        SetROP2(S.Dc, R2_XORPEN);
        MoveToEx(S.Dc, X0, Y0, nullptr);
        LineTo(S.Dc, X1, Y1);
        ASSERT_EQ(S.Pixels(), std::vector<COLORREF>(40 * 30, RGB(0, 0, 0)));
    }
    SelectObject(S.Dc, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
}
