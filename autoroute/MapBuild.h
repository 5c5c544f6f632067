// Building the routing map of a run: the map's rectangle, cells and free lattice, its
// connection records, and the board's pins and obstacles entered as obstacle segments.
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <functional>

namespace trazelle::autoroute {

struct TRouterRun;
struct TRouterGeometry;
struct TPadRouteData;
class TZeltaStaticPrimitive;
class TAutorouter;

// A rectangular outline as the segment along its longer axis through its centre (length long
// side minus short side, half width half the short side), both ends turned about the centre.
struct TMapSegment {
    Integer X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    Integer HalfWidth = 0;
};
TMapSegment RectangleSegment(Integer CX, Integer CY, Integer XSize, Integer YSize, double Rotation);

struct TMapBuildInputs {
    TRouterRun* Run = nullptr;
    const TRouterGeometry* Geometry = nullptr;
    Cardinal* AbortFlags = nullptr;
    std::function<bool()> Poll;  // true when a stop was requested
    // the routing boundary (the map is one routing pitch larger on every side)
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool ReversedOrder = false;
    bool Retrying = false;
    // the control object whose density map, conflicts and connections the build serves (nil in
    // a build of the map alone)
    TAutorouter* Router = nullptr;
    // the build's progress in percent: 0 at the start, 5 with the connection records, 40 to 70
    // while the connections are mapped (optional)
    std::function<void(Integer Percent)> Progress;
};

// An empty map with its cells, lattice and connection records; false on failure or stop (the
// caller then clears the map).
bool BuildRoutingMap(TRoutingMap& Map, const TMapBuildInputs& Inputs, bool Triangulate);

// Enters an obstacle segment of the primitive on the layer (nothing for a layer outside the
// map) in add mode (MapTraces.h): a constraint of the triangulated map, or an edge registered
// in the cells and kept in its ends' off-plane lists.
TZeltaMapEdge* MapSegment(TRoutingMap& Map, TZeltaPrimitive* Primitive, Integer Index, Word KindBits, Integer HalfWidth,
                          Integer Layer, Integer X0, Integer Y0, Integer X1, Integer Y1);
// The first and last layer an obstacle on the layer occupies: every signal layer for the
// keep-out and multi-layer.
void ObstacleLayerRange(Integer Layer, Integer& First, Integer& Last);
// Pins on every mapped layer where the pad has copper, then the obstacles, then the committed
// traces of the connections; false on a stop or a failure.
bool MapAllObjects(TRoutingMap& Map, const TMapBuildInputs& Inputs);
void MapObstacle(TRoutingMap& Map, TZeltaStaticPrimitive& Obstacle);

}  // namespace trazelle::autoroute
