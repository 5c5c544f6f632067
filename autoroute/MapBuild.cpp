/*
 * Turns a run's geometry and board objects into a routing map in two stages. BuildRoutingMap
 * clears the map, sets its pitches, layers and rectangle, and makes its cells and lattice;
 * MapAllObjects then enters pins, obstacles, the boundary and the connections' traces. The second
 * stage goes by Map.Layers, which the first one fills, so the order is fixed. Pads, vias and
 * obstacle outlines all become segments with a half width and go in through MapSegment. Either
 * stage returns false on a stop or a failure, and the map may then be only partly filled.
 */
#include "autoroute/MapBuild.h"

#include "autoroute/MapBuildSteps.h"
#include "autoroute/MapTraces.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RoutingLayers.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

// A size of 600 by 200 gives D = 300 - 100 = 200, so the segment runs from CX - 200 to CX + 200
// with a half width of 100 and its ends reach the full 300. Equal sides give D = 0, a single point
// at the centre.
TMapSegment RectangleSegment(Integer CX, Integer CY, Integer XSize, Integer YSize, double Rotation) {
    TMapSegment S;
    if (YSize > XSize) {
        const Integer D = YSize / 2 - XSize / 2;
        S = {CX, CY - D, CX, CY + D, XSize / 2};
    } else {
        const Integer D = XSize / 2 - YSize / 2;
        S = {CX - D, CY, CX + D, CY, YSize / 2};
    }
    if (Rotation != 0) {
        RotatePointAbout(S.X0, S.Y0, CX, CY, Rotation);
        RotatePointAbout(S.X1, S.Y1, CX, CY, Rotation);
    }
    return S;
}

// Either source is enough, and one that is not supplied counts as no request.
static bool StopRequested(const TMapBuildInputs& Inputs) {
    if (Inputs.Poll && Inputs.Poll()) return true;
    return Inputs.AbortFlags && (*Inputs.AbortFlags & MapStopRequested);
}

bool BuildRoutingMap(TRoutingMap& Map, const TMapBuildInputs& Inputs, bool Triangulate) {
    // Comes ahead of the input checks, so a call without a run or geometry still leaves the map
    // cleared.
    Map.Clear();
    RouterCheckpoint(9501591);
    if (Inputs.Progress) Inputs.Progress(0);
    if (!Inputs.Run || !Inputs.Geometry) return false;
    const TRouterRun& Run = *Inputs.Run;
    const TRouterGeometry& G = *Inputs.Geometry;
    if (Inputs.AbortFlags) Map.AbortFlags = Inputs.AbortFlags;
    Map.Poll = Inputs.Poll;
    Map.PieceFactor = 6;
    Map.ReversedOrder = Inputs.ReversedOrder;
    Map.Retrying = Inputs.Retrying;
    const double InchesPerUnit = Run.Units.InchesPerUnit > 0 ? Run.Units.InchesPerUnit : 1e-7;
    // Half an inch in board units: 0.5 / 1e-7 = 5000000. The 0.01 keeps a quotient that falls just
    // short of a whole number from being cut to the one below.
    Map.MapPitch = static_cast<Integer>(std::trunc(0.5 / InchesPerUnit + 0.01));
    Map.RoutingPitch = std::max(G.Grids.RoutingPitch, 1);
    Map.PieceLength = G.Grids.MapSpacing;
    Map.LatticeKeepOut = G.Grids.ViaKeepOut;
    Map.DefaultClearance = G.Grids.DefaultClearance;
    Map.PrimitiveClearance = [](const TZeltaPrimitive* P) { return GetRouterToBoardClearance(P, nullptr); };
    Map.Widths = &G.Widths;
    Map.Layers.clear();
    // The range test has to come before the lookup, as the layer number is the index into Records.
    // The order of the stack is kept.
    for (Integer L : G.Layers.Stack)
        if (L > 0 && L < MapLayerIdCount && G.Layers.Records[L].Mapped) Map.Layers.push_back(static_cast<Byte>(L));
    Map.LayerCount = static_cast<Integer>(Map.Layers.size());
    if (Map.Layers.empty()) return false;
    RouterCheckpoint(9501592);
    if (StopRequested(Inputs)) return false;
    Map.AllocConnectionMapRecords(Run.ConnectionCount);
    // the push engine's records come from this map's heap, fresh for every build: no push is
    // under way, the poll countdown starts again
    if (Inputs.Router) {
        Inputs.Router->Push.FreePushRecords();
        Inputs.Router->Push.CreatePushRecords(Map);
    }
    RouterCheckpoint(9501593);
    if (Inputs.Progress) Inputs.Progress(5);
    if (StopRequested(Inputs)) return false;
    // the routing boundary widened by one routing pitch
    Map.MinX = Inputs.X1 - Map.RoutingPitch;
    Map.MinY = Inputs.Y1 - Map.RoutingPitch;
    Map.MaxX = Inputs.X2 + Map.RoutingPitch;
    Map.MaxY = Inputs.Y2 + Map.RoutingPitch;
    // The widening adds two pitches of at least 1 each, so a boundary of no width or height still
    // passes. It fails only when its ends are reversed by two pitches or more.
    if (Map.MaxX <= Map.MinX || Map.MaxY <= Map.MinY) return false;
    if (Inputs.Router && !AllocateDensityMap(*Inputs.Router)) return false;
    RouterCheckpoint(9501595);
    Map.BuildCells();
    RouterCheckpoint(9501596);
    if (Inputs.Router) ResetConflictState(*Inputs.Router);
    if (StopRequested(Inputs)) return false;
    Map.Built = true;
    // Rounded up to a multiple of the via grid before the lattice is built: 5000000 with a grid of
    // 300000 becomes 5100000.
    if (G.Grids.PreferredViaGrid > 0) Map.MapPitch = CeilToGrid(Map.MapPitch, G.Grids.PreferredViaGrid);
    if (!Map.BuildLattice()) return false;
    // from here on obstacle segments are constraints of the triangulation, or only registered
    // in the cells and their ends' off-plane lists
    Map.Triangulated = Triangulate;
    return !StopRequested(Inputs) && !Map.Failed();
}

// Layer 0 is treated like the keep-out and multi-layer. The wide range is narrowed by the callers,
// which go through the map's own layers and test each against it.
void ObstacleLayerRange(Integer Layer, Integer& First, Integer& Last) {
    if (Layer == 0 || Layer == eKeepOutLayer || Layer == eMultiLayer) {
        First = 0;
        Last = 32;
    } else {
        First = Last = Layer;
    }
}

// Both ends may coincide: vias, and pads with equal sides, come in as single points with a half
// width.
TZeltaMapEdge* MapSegment(TRoutingMap& Map, TZeltaPrimitive* Primitive, Integer Index, Word KindBits, Integer HalfWidth,
                          Integer Layer, Integer X0, Integer Y0, Integer X1, Integer Y1) {
    TMapSegmentSpec S;
    S.Primitive = Primitive;
    S.Index = Index;
    S.KindBits = KindBits;
    S.HalfWidth = HalfWidth;
    S.Layer1 = S.Layer2 = Layer;
    S.X1 = X0, S.Y1 = Y0, S.X2 = X1, S.Y2 = Y1;
    return MapSegment(Map, S, MapAdd);
}

void MapObstacle(TRoutingMap& Map, TZeltaStaticPrimitive& Static) {
    // Pins are entered by MapPinOnLayer from their pad data, so they are passed over here.
    if (Static.Kind == rkPin) return;
    auto* Obstacle = dynamic_cast<TZeltaObstacle*>(&Static);
    TPrimitive* Board = Static.GetBoardObject();
    if (!Obstacle) return;
    if (Board && Board->ObjectId == eViaObject) {
        const auto& Via = static_cast<const TVia&>(*Board);
        // The start layer may have the higher number, so the two are put in order before the range
        // test.
        const Integer Low = std::min<Integer>(Via.StartLayer, Via.EndLayer);
        const Integer High = std::max<Integer>(Via.StartLayer, Via.EndLayer);
        // Loops over a copy of the layer list, so the loop does not depend on what MapSegment does
        // to the map.
        for (Byte L : std::vector<Byte>(Map.Layers))
            if (L >= Low && L <= High)
                MapSegment(Map, Obstacle, 0, kbObstacle, Via.Diameter / 2, L, Via.X, Via.Y, Via.X, Via.Y);
        return;
    }
    const std::size_t Count = Obstacle->Points.size();
    // A single point makes no segment. From two points on, N points give N - 1 segments, each with
    // its own index.
    if (Count < 2) return;
    const bool Square = Board && (Board->ObjectId == eFillObject || Board->ObjectId == eTextObject);
    Integer First, Last;
    ObstacleLayerRange(Board ? Board->Layer : Obstacle->Layer, First, Last);
    if (Obstacle->Layer == 0 && !Board) ObstacleLayerRange(0, First, Last);
    for (Byte L : std::vector<Byte>(Map.Layers)) {
        if (L < First || L > Last) continue;
        for (std::size_t I = 0; I + 1 < Count; ++I) {
            const TObstaclePoint& P = Obstacle->Points[I];
            const TObstaclePoint& Q = Obstacle->Points[I + 1];
            // The width comes from the point where the segment starts, so the width of the last
            // point is not used.
            MapSegment(Map, Obstacle, static_cast<Integer>(I), Square ? kbSquareObstacle : kbObstacle, P.Width / 2, L,
                       P.X, P.Y, Q.X, Q.Y);
        }
    }
}

static void MapPinOnLayer(TRoutingMap& Map, TZeltaPin& Pin, Integer Layer) {
    TPad* Pad = Pin.GetPad();
    if (!Pad || !PadHasCopperOnLayer(*Pad, Layer)) return;
    // Read for each layer anew, since size and shape are asked for by layer.
    const TPadRouteData D = GetPadRouteData(*Pad, Layer);
    const TMapSegment S = RectangleSegment(D.X, D.Y, D.XSize, D.YSize, D.Rotation);
    MapSegment(Map, &Pin, 0, static_cast<Word>(kbObstacle | (D.Shape == 2 ? kbSquareEnded : 0)), S.HalfWidth, Layer,
               S.X0, S.Y0, S.X1, S.Y1);
}

bool MapAllObjects(TRoutingMap& Map, const TMapBuildInputs& Inputs) {
    if (!Inputs.Run) return false;
    const TStaticPrimitiveList& List = Inputs.Run->StaticPrimitives;
    const Integer Count = List.GetStaticPrimitiveCount();
    // Pins go in during a round of their own, ahead of the other objects in the same list.
    for (Integer I = 0; I < Count && !Map.Failed(); ++I)
        if (auto* Pin = dynamic_cast<TZeltaPin*>(List.GetStaticPrimitive(I)))
            for (Byte L : std::vector<Byte>(Map.Layers)) MapPinOnLayer(Map, *Pin, L);
    if (StopRequested(Inputs)) return false;
    // A failure among the pins ends this loop at once and is reported by the check after the
    // boundary.
    for (Integer I = 0; I < Count && !Map.Failed(); ++I)
        if (TZeltaStaticPrimitive* S = List.GetStaticPrimitive(I)) MapObstacle(Map, *S);
    if (Inputs.Run->Boundary) MapObstacle(Map, *Inputs.Run->Boundary);
    if (StopRequested(Inputs) || Map.Failed()) return false;
    // The connections come last, on a map that already holds the pins and obstacles, and get the
    // same stop test as the steps before.
    if (!MapAllConns(
            Map, Inputs.Router, [&] { return StopRequested(Inputs); }, Inputs.Progress))
        return false;
    return !StopRequested(Inputs) && !Map.Failed();
}

}  // namespace trazelle::autoroute
