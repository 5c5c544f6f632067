// The exported collision search of the interactive router: the first point at which a track or
// arc comes too close to obstacles or crosses them, and the snap of a point back onto the grid.
//
// Every object is named by a handle and looked up in the handle table; a nil, stale or
// wrong-kind handle refuses the whole call, which then writes nothing. The search reads the
// objects and changes none of them.
#include "MANROUTE/SlamJam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <cstdint>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;

namespace {

using TSearch = bool (*)(const TPrimitive*, std::span<TPrimitive* const>, Coord, Coord, Coord&, Coord&, double&,
                         double&);

std::int32_t RunSearch(TSearch Search, PcbApiHandle Primitive, const PcbApiHandle* Obstacles, std::int32_t Count,
                       std::int32_t RefX, std::int32_t RefY, std::int32_t* X, std::int32_t* Y, double* Angle1,
                       double* Angle2) {
    return Guarded<std::int32_t>(0, [&] {
        if (!AllGiven(X, Y, Angle1, Angle2) || Count < 0 || (Count > 0 && !Obstacles)) return 0;
        TPrimitive* Moving = PrimitiveOf(Primitive);
        if (!Moving || (Moving->ObjectId != eTrackObject && Moving->ObjectId != eArcObject)) return 0;
        std::vector<TPrimitive*> Found;
        Found.reserve(static_cast<std::size_t>(Count));
        for (std::int32_t I = 0; I < Count; ++I) {
            TPrimitive* O = PrimitiveOf(Obstacles[I]);
            if (!O) return 0;
            Found.push_back(O);
        }
        Coord RX, RY;
        double A1, A2;
        const bool Hit = Search(Moving, Found, RefX, RefY, RX, RY, A1, A2);
        *X = RX;
        *Y = RY;
        *Angle1 = A1;
        *Angle2 = A2;
        return Hit ? 1 : 0;
    });
}

}  // namespace

PCBAPI_EXPORT std::int32_t FindTheFirstPointOfCollision(PcbApiHandle Primitive, const PcbApiHandle* Obstacles,
                                                        std::int32_t ObstacleCount, std::int32_t RefX,
                                                        std::int32_t RefY, std::int32_t* X, std::int32_t* Y,
                                                        double* Angle1, double* Angle2) {
    return RunSearch(&trazelle::FindTheFirstPointOfCollision, Primitive, Obstacles, ObstacleCount, RefX, RefY, X, Y,
                     Angle1, Angle2);
}

PCBAPI_EXPORT std::int32_t FindTheFirstPointOfIntersection(PcbApiHandle Primitive, const PcbApiHandle* Obstacles,
                                                           std::int32_t ObstacleCount, std::int32_t RefX,
                                                           std::int32_t RefY, std::int32_t* X, std::int32_t* Y,
                                                           double* Angle1, double* Angle2) {
    return RunSearch(&trazelle::FindTheFirstPointOfIntersection, Primitive, Obstacles, ObstacleCount, RefX, RefY, X, Y,
                     Angle1, Angle2);
}

PCBAPI_EXPORT void GridSlamJamPoint(PcbApiHandle Board, std::int32_t StartX, std::int32_t StartY, std::int32_t* X,
                                    std::int32_t* Y) {
    GuardedVoid([&] {
        TBoard* B = BoardOf(Board);
        if (!B || !AllGiven(X, Y)) return;
        Coord PX = *X, PY = *Y;
        trazelle::GridSlamJamPoint(*B, StartX, StartY, PX, PY);
        *X = PX;
        *Y = PY;
    });
}
