// Choosing points, rectangles and objects in the view, and the distance measure's texts.
#include <gtest/gtest.h>

#include "editing/MeasureDistance.h"

using namespace trazelle;

TEST(MeasureText, BoardUnitComesFirst) {
    // 300 mil right and 400 mil up: 500 mil apart.
    const Coord X2 = 3000000, Y2 = 4000000;
    EXPECT_EQ(MeasureDistanceReport(0, 0, X2, Y2, true, true),
              "Distance = 500mil (12.7mm)\r\r   X Distance = 300mil (7.62mm)\r   Y Distance = 400mil (10.16mm)");
    EXPECT_EQ(MeasureDistanceReport(X2, Y2, 0, 0, false, false),
              "Distance:12.7mm (500mil)   Dx:7.62mm (300mil)   Dy:10.16mm (400mil)");
}
