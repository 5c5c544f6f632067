/*
 * Checks how board shapes become routing map input: a rectangle turns into a centre line with a
 * half width, a layer into a range of layers, and an obstacle track into fixed edges. The
 * rectangles and ranges need no map. The last part sets bounds, pitch and layers, calls BuildCells
 * and only then maps the track.
 */
#include "autoroute/MapBuild.h"

#include "autoroute/RouterObjects.h"
#include "model/base/Layers.h"

#include <gtest/gtest.h>

namespace trazelle::autoroute {
namespace {

TEST(MapBuild, RectanglesBecomeSegmentsAlongTheirLongerAxis) {
    const TMapSegment Tall = RectangleSegment(1000, 2000, 60, 100, 0);
    EXPECT_EQ(Tall.X0, 1000);
    EXPECT_EQ(Tall.X1, 1000);
    // The line is the longer side less the shorter, 100 - 60 = 40, because the half width of 30
    // reaches past each end.
    EXPECT_EQ(Tall.Y1 - Tall.Y0, 40);
    EXPECT_EQ(Tall.HalfWidth, 30);
    // At 90 degrees the 100 by 60 rectangle stands upright, so its line runs in Y. Either end may
    // come first.
    const TMapSegment Turned = RectangleSegment(0, 0, 100, 60, 90);
    EXPECT_EQ(Turned.X0, 0);
    EXPECT_EQ(std::abs(Turned.Y1 - Turned.Y0), 40);
    EXPECT_EQ(Turned.HalfWidth, 30);
    const TMapSegment Round = RectangleSegment(5, 5, 50, 50, 0);
    EXPECT_EQ(Round.X0, Round.X1);
    EXPECT_EQ(Round.Y0, Round.Y1);
}

TEST(MapBuild, ObstaclesOnAllLayersAndTheirSegments) {
    Integer First, Last;
    for (Integer L : {Integer(eMultiLayer), Integer(eKeepOutLayer)}) {
        ObstacleLayerRange(L, First, Last);
        EXPECT_EQ(First, 0);
        EXPECT_EQ(Last, 32);
    }
    ObstacleLayerRange(eTopLayer, First, Last);
    EXPECT_EQ(First, eTopLayer);
    EXPECT_EQ(Last, eTopLayer);

    // a track on the multi-layer enters every mapped signal layer
    TRoutingMap Map;
    Map.MinX = Map.MinY = 0;
    Map.MaxX = Map.MaxY = 10000000;
    Map.RoutingPitch = 200000;
    Map.Layers = {1, 2, 32};
    Map.BuildCells();
    TZeltaObstacle Track;
    Track.Layer = 0;
    Track.Points = {TObstaclePoint{100000, 100000, 0, 20000}, TObstaclePoint{900000, 100000, 0, 20000}};
    MapObstacle(Map, Track);
    for (Byte L : Map.Layers) {
        TZeltaMapVertex* V = Map.FindObjectAt(100000, 100000, L);
        ASSERT_NE(V, nullptr) << int(L);
        ASSERT_NE(V->OffPlane, nullptr);
        EXPECT_EQ(V->OffPlane->Edge->Cold().HalfWidth, 10000);
        EXPECT_EQ(V->OffPlane->Edge->KindBits, kbObstacle);
        EXPECT_TRUE(V->Flags & vfFixed);
    }
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
    // a layer outside the map takes nothing
    EXPECT_EQ(MapSegment(Map, &Track, 0, kbObstacle, 5, 3, 0, 0, 10, 10), nullptr);
}

}  // namespace
}  // namespace trazelle::autoroute
