/*
 * Formats the distance between two board points and its X and Y parts as one text. The overload
 * that takes a board only reads the board's unit setting and leaves the work to the one that takes
 * a flag.
 */
#include "editing/MeasureDistance.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"

#include <cstdlib>

namespace trazelle {

std::string MeasureDistanceReport(Coord X1, Coord Y1, Coord X2, Coord Y2, bool Imperial, bool Long) {
    const Coord D = RoundToInt(RealDistance(X1, Y1, X2, Y2));
    // Widening to long long before the subtraction keeps it from overflowing when the coordinates
    // lie far apart with opposite signs. From (0, 0) to (3, -4) the parts are 3 and 4, and D is 5.
    const Coord DX = static_cast<Coord>(std::llabs(static_cast<long long>(X2) - X1));
    const Coord DY = static_cast<Coord>(std::llabs(static_cast<long long>(Y2) - Y1));
    // "first (second)": the board's unit, then the other one.
    auto Both = [Imperial](Coord V) {
        std::string First, Second;
        FormatCoordInUnit(Imperial, V, First);
        FormatCoordInUnit(!Imperial, V, Second);
        return First + " (" + Second + ")";
    };
    std::string Text =
        Long ? "Distance = " + Both(D) + "\r\r" + "   X Distance = " + Both(DX) + "\r" + "   Y Distance = " + Both(DY)
             : "Distance:" + Both(D) + "   " + "Dx:" + Both(DX) + "   " + "Dy:" + Both(DY);
    if (Text.size() > 255) Text.resize(255);
    return Text;
}

std::string MeasureDistanceReport(Coord X1, Coord Y1, Coord X2, Coord Y2, const TBoard& Board, bool Long) {
    return MeasureDistanceReport(X1, Y1, X2, Y2, Board.IsImperialUnits(), Long);
}

}  // namespace trazelle
