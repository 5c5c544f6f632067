/*
 * Draws one picture of a routing map for each mapped layer and saves it as a PNG. SaveMapPictures
 * derives a common scale from the map's bounds, then gives each layer a fresh bitmap and a
 * TMapPicture frame, and passes that frame to the drawing functions in list order, so later marks
 * cover earlier ones. The edge painters share one walk over the layer's cells and differ only in
 * which edges they accept: obstacle or free, in the plane or not. The density and via painters
 * read the density map and the map's via list instead. Nothing here changes the map.
 */
#include "RoutingMapPictures.h"

#include "autoroute/PotentialVias.h"
#include "autoroute/RouterObjects.h"
#include "platform/gui/Png.h"

#include <algorithm>
#include <filesystem>

namespace trazelle::test {

using namespace trazelle::autoroute;

namespace {

// Each edge of the layer once: from its end 0, over the vertices of the layer's cells.
void ForEachEdgeOfLayer(const TMapPicture& P, const std::function<void(const TZeltaMapEdge&)>& Visit) {
    // An edge can be reached from either of its vertices, so only the visit from end 0 reports it.
    // A column between two layers is therefore reported just for the layer whose cells hold its
    // end 0, and shows up in that picture alone.
    for (Integer C = 0; C < P.Map.ColumnCount; ++C)
        for (Integer R = 0; R < P.Map.RowCount; ++R) {
            const TMapCell* Cell = P.Map.GetCell(C, R, P.Layer);
            if (!Cell) continue;
            for (const TZeltaMapVertex* V : Cell->Vertices) {
                for (const TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
                    if (E->Vertices[0] == V) Visit(*E);
                // Off-plane edges hang on a list of their own and are not met on the vertex ring,
                // so both have to be walked.
                for (const TEdgeNode* N = V->OffPlane; N; N = N->Next)
                    if (N->Edge->Vertices[0] == V) Visit(*N->Edge);
            }
        }
}

void Line(const TMapPicture& P, const TZeltaMapEdge& E, platform::COLORREF Colour, int Width) {
    platform::HPEN Pen = platform::CreatePen(0, Width, Colour);
    platform::HGDIOBJ Old = platform::SelectObject(P.Dc, platform::ToGdiObj(Pen));
    platform::MoveToEx(P.Dc, P.X(E.Vertices[0]->X), P.Y(E.Vertices[0]->Y), nullptr);
    platform::LineTo(P.Dc, P.X(E.Vertices[1]->X), P.Y(E.Vertices[1]->Y));
    // The old pen goes back before the new one is deleted, because GDI objects must not be deleted
    // while selected into a device context.
    platform::SelectObject(P.Dc, Old);
    platform::DeleteObject(Pen);
}

// False for an edge between layers and also for one whose two ends share the same point. The
// callers use this to split lines from dots: (5, 5) to (5, 5) on one layer is drawn as a point,
// (5, 5) to (5, 6) as a line.
bool InPlane(const TZeltaMapEdge& E) {
    return E.Vertices[0]->Layer == E.Vertices[1]->Layer &&
           (E.Vertices[0]->X != E.Vertices[1]->X || E.Vertices[0]->Y != E.Vertices[1]->Y);
}

}  // namespace

void DrawFreeEdges(const TMapPicture& P) {
    ForEachEdgeOfLayer(P, [&](const TZeltaMapEdge& E) {
        if (!E.IsObstacle() && InPlane(E))
            Line(P, E, E.Flags & efBlocked ? platform::RGB(90, 90, 90) : platform::RGB(150, 150, 150), 1);
    });
}

void DrawLatticeColumns(const TMapPicture& P) {
    ForEachEdgeOfLayer(P, [&](const TZeltaMapEdge& E) {
        if (E.IsObstacle() || InPlane(E)) return;
        const int X = P.X(E.Vertices[0]->X), Y = P.Y(E.Vertices[0]->Y);
        // The right and bottom sides of a filled rectangle are exclusive, so X - 1 to X + 2 covers
        // three pixels centred on the vertex.
        const platform::RECT Dot{X - 1, Y - 1, X + 2, Y + 2};
        platform::HBRUSH Brush = platform::CreateSolidBrush(platform::RGB(60, 110, 200));
        platform::FillRect(P.Dc, &Dot, Brush);
        platform::DeleteObject(Brush);
    });
}

void DrawObstacleEdges(const TMapPicture& P) {
    ForEachEdgeOfLayer(P, [&](const TZeltaMapEdge& E) {
        if (!E.IsObstacle() || !InPlane(E)) return;
        // The primitive can be null, and kind 0 then stands in for it.
        const Byte Kind = E.Cold().Primitive ? E.Cold().Primitive->Kind : 0;
        // The shared test comes first, so a shared edge is yellow even when its primitive is a
        // trace or the spare via.
        const platform::COLORREF Colour = E.KindBits & kbShared ? platform::RGB(230, 210, 40)
                                          : Kind == rkTrace     ? platform::RGB(40, 200, 60)
                                          : Kind == rkSpareVia  ? platform::RGB(60, 120, 255)
                                                                : platform::RGB(220, 40, 40);
        // The pen is as wide as the obstacle itself, twice its half width, cut to whole pixels:
        // half width 50 at Scale 0.125 gives 12.5 and so 12. Thin obstacles still get one pixel.
        Line(P, E, Colour, std::max(1, int(2 * E.Cold().HalfWidth * P.Scale)));
    });
}

void DrawPointObstacles(const TMapPicture& P) {
    ForEachEdgeOfLayer(P, [&](const TZeltaMapEdge& E) {
        if (!E.IsObstacle() || InPlane(E)) return;
        const int X = P.X(E.Vertices[0]->X), Y = P.Y(E.Vertices[0]->Y);
        // Small points keep a radius of two pixels so that they remain visible at coarse scales.
        const int R = std::max(2, int(E.Cold().HalfWidth * P.Scale));
        platform::HPEN Pen = platform::CreatePen(0, 1, platform::RGB(255, 120, 40));
        platform::HGDIOBJ OldPen = platform::SelectObject(P.Dc, platform::ToGdiObj(Pen));
        // The hollow brush leaves the inside of the circle unfilled, so edges drawn earlier show
        // through.
        platform::HGDIOBJ OldBrush = platform::SelectObject(P.Dc, platform::GetStockObject(platform::NULL_BRUSH));
        platform::Ellipse(P.Dc, X - R, Y - R, X + R + 1, Y + R + 1);
        platform::SelectObject(P.Dc, OldBrush);
        platform::SelectObject(P.Dc, OldPen);
        platform::DeleteObject(Pen);
    });
}

void DrawDensity(const TMapPicture& P) {
    const TDensityMap* D = P.Density;
    // Without a calculated density map the background simply stays black.
    if (!D || !D->Calculated()) return;
    for (Integer C = 0; C <= D->LastColumn; ++C)
        for (Integer R = 0; R <= D->LastRow; ++R) {
            const TDensityCell* Cell = D->CellRecord(C, R);
            // Density is capped at 1.5 and scaled to 0..1, so everything above 1.5 looks alike. A
            // slot of 0.75 gives V = 0.5 and the colour (105, 50, 10).
            const double V = std::clamp(Cell->Slots[P.Layer], 0.0, 1.5) / 1.5;
            // Empty cells are skipped unless they are hot spots, which are still filled, at V = 0
            // with (30, 15, 110).
            if (V <= 0 && !Cell->HotSpot) continue;
            const Integer X0 = D->Inputs.X1 + C * D->CellWidth, Y0 = D->Inputs.Y1 + R * D->CellHeight;
            // Y runs up on the board and down in the picture, so the cell's upper board edge
            // becomes the top of the box.
            const platform::RECT Box{P.X(X0), P.Y(Y0 + D->CellHeight), P.X(X0 + D->CellWidth), P.Y(Y0)};
            platform::HBRUSH Brush = platform::CreateSolidBrush(
                platform::RGB(int(30 + 150 * V), int(15 + 70 * V), Cell->HotSpot ? 110 : 10));
            platform::FillRect(P.Dc, &Box, Brush);
            platform::DeleteObject(Brush);
        }
}

void DrawPotentialVias(const TMapPicture& P) {
    for (const TZeltaMapObject* O = P.Map.PotentialViaList(); O; O = O->NextInList) {
        const auto* V = static_cast<const TZeltaMapPotentialVia*>(O);
        if (!V->Edges[0] || !V->Edges[1]) continue;
        // One edge on this layer is enough, so a via whose edges lie on two layers appears in both
        // pictures.
        if (V->Edges[0]->Vertices[0]->Layer != P.Layer && V->Edges[1]->Vertices[0]->Layer != P.Layer) continue;
        const auto At = CrossingPoint(*V->Edges[0], *V->Edges[1]);
        // Two edges may yield no crossing point, and then there is no place to put the cross.
        if (!At) continue;
        static const platform::COLORREF Colours[4] = {platform::RGB(255, 255, 255), platform::RGB(60, 230, 230),
                                                      platform::RGB(230, 60, 230), platform::RGB(110, 40, 140)};
        // Classes above 3 share the last colour, which also keeps the index inside the table.
        platform::HPEN Pen = platform::CreatePen(0, 1, Colours[std::min<int>(V->FitClass, 3)]);
        platform::HGDIOBJ Old = platform::SelectObject(P.Dc, platform::ToGdiObj(Pen));
        const int X = P.X(At->X), Y = P.Y(At->Y);
        platform::MoveToEx(P.Dc, X - 2, Y, nullptr);
        platform::LineTo(P.Dc, X + 3, Y);
        platform::MoveToEx(P.Dc, X, Y - 2, nullptr);
        platform::LineTo(P.Dc, X, Y + 3);
        platform::SelectObject(P.Dc, Old);
        platform::DeleteObject(Pen);
    }
}

std::vector<TMapPictureLayer> MapPictureLayers() {
    // The density cells are filled boxes and must come first, or they would paint over the edges
    // and crosses.
    return {DrawDensity, DrawFreeEdges, DrawLatticeColumns, DrawObstacleEdges, DrawPointObstacles, DrawPotentialVias};
}

std::vector<std::string> SaveMapPictures(const TRoutingMap& Map, const std::string& Folder, const std::string& Stem,
                                         int Width, const TDensityMap* Density) {
    std::vector<std::string> Paths;
    // The subtraction is done in double so that far apart bounds cannot overflow Integer, and the
    // floor of 1 avoids dividing by zero on a map without width.
    const double Extent = std::max(1.0, double(Map.MaxX) - Map.MinX);
    // Width - 1 puts MaxX on the last pixel column rather than one past it.
    const double Scale = (Width - 1) / Extent;
    // The same scale serves both axes, so proportions hold: a 2000 by 1000 map at Width 1001 has
    // scale 0.5 and height 501. A flat map still gets one row.
    const int Height = std::max(1, int((double(Map.MaxY) - Map.MinY) * Scale) + 1);
    std::filesystem::create_directories(Folder);
    for (Byte Layer : Map.Layers) {
        platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
        platform::HBITMAP Bitmap = platform::CreateFilledBitmap(Width, Height, platform::RGB(0, 0, 0));
        platform::HGDIOBJ Old = platform::SelectObject(Dc, platform::ToGdiObj(Bitmap));
        const TMapPicture Picture{Map, Layer, Dc, Width, Height, Scale, Density};
        for (const TMapPictureLayer& Part : MapPictureLayers()) Part(Picture);
        const std::string Path = Folder + "/" + Stem + "-L" + std::to_string(Layer) + ".png";
        platform::SavePng(Dc, Path);
        Paths.push_back(Path);
        // The bitmap is deselected first, then deleted, and the device context goes last.
        platform::SelectObject(Dc, Old);
        platform::DeleteObject(Bitmap);
        platform::DeleteDC(Dc);
    }
    return Paths;
}

}  // namespace trazelle::test
