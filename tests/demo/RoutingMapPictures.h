// Pictures of a routing map, one per mapped layer, drawn through the platform's off-screen
// drawing and saved as PNG files for looking at. Each part of a picture is one function over
// the layer's cells, drawn in order: the free edges, the lattice columns, the obstacle edges by
// their owner, the point obstacles. A new kind of mark is one more function in the list.
#pragma once

#include "autoroute/DensityMap.h"
#include "autoroute/RoutingMap.h"
#include "platform/gui/Gdi.h"

#include <functional>
#include <string>
#include <vector>

namespace trazelle::test {

// The picture's frame: board units to pixels (Y up on the board, down in the picture).
struct TMapPicture {
    const autoroute::TRoutingMap& Map;
    Byte Layer;
    platform::HDC Dc;
    int Width, Height;
    double Scale;
    // the density map whose cells colour the background (none: no colours)
    const autoroute::TDensityMap* Density = nullptr;
    int X(Integer BoardX) const { return int((double(BoardX) - Map.MinX) * Scale); }
    int Y(Integer BoardY) const { return Height - 1 - int((double(BoardY) - Map.MinY) * Scale); }
};

using TMapPictureLayer = std::function<void(const TMapPicture&)>;

// Free edges in grey, blocked ones darker.
void DrawFreeEdges(const TMapPicture& P);
// Vertices with a layer-to-layer lattice column, as small dots.
void DrawLatticeColumns(const TMapPicture& P);
// Obstacle edges of one layer: board obstacles red, traces green, shared ones yellow, the
// spare via's blue.
void DrawObstacleEdges(const TMapPicture& P);
// Point obstacles (pads, vias) as circles of their half width.
void DrawPointObstacles(const TMapPicture& P);
// The density cells of the layer, darker to brighter brown by density, hot spots with blue.
void DrawDensity(const TMapPicture& P);
// Potential vias with an edge on the layer, as crosses at their crossing: white where a via has
// room (fit class 0), cyan and magenta where it may squeeze (1, 2), dark violet where it has none.
void DrawPotentialVias(const TMapPicture& P);

// The parts in drawing order.
std::vector<TMapPictureLayer> MapPictureLayers();

// One picture per mapped layer, Width pixels wide, saved as Folder/Stem-L<layer>.png; the
// paths written.
std::vector<std::string> SaveMapPictures(const autoroute::TRoutingMap& Map, const std::string& Folder,
                                         const std::string& Stem, int Width,
                                         const autoroute::TDensityMap* Density = nullptr);

}  // namespace trazelle::test
