// Four-cornered figures along the axes are filled without the scanline walk; their pixels must
// be those the walk finds, for whole and fractional corners, in either winding, clipped by
// the bounds or not, and the raster-operation test must tell the operations that may touch a
// pixel twice.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/gui/GdiInternal.h"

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
