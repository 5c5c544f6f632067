// The area splitter: divides an area into closed regions along a set of primitives and
// answers each region as an outline or as a new polygon. It drives an edge-vertex map, a map
// filler (centre lines or copper outlines), the map cycler and the cycle converter. Split
// planes cut an internal plane into one region per net with it, the scissors cut polygons
// and rooms, and the commands that build a polygon or the board outline from selected
// primitives take the outer boundary of their copper through PolygonFromPrimitives.
#pragma once

#include "geometry/EdgeVertexMap.h"
#include "geometry/MapFillers.h"
#include "geometry/plane/PolyTools.h"
#include "model/base/Layers.h"

#include <memory>
#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TPoly;
class TPrimitive;

class TAreaSplitter {
public:
    // The outline filler (UseOutlines) or the centre-line filler over the primitives (not
    // owned) and a copy of the area outline (records 0 .. AreaCount; count 0: no area, and
    // then the map has no boundary).
    TAreaSplitter(TBoard* ABoard, bool UseOutlines, bool OutlineArea, TLayer ALayer,
                  std::span<TPrimitive* const> Primitives, TPrimitive* AreaObject,
                  std::span<const TPolySegment> AreaOutline, Integer AreaCount);
    // Without area outline and area object; OutlineArea clear.
    static std::unique_ptr<TAreaSplitter> CreateWithoutArea(TBoard* ABoard, bool UseOutlines, TLayer ALayer,
                                                            std::span<TPrimitive* const> Primitives);
    virtual ~TAreaSplitter();
    TAreaSplitter(const TAreaSplitter&) = delete;
    TAreaSplitter& operator=(const TAreaSplitter&) = delete;

    // A new polygon on Layer (a split plane on an internal plane) with the outline; nil for
    // nil. The polygon is not added anywhere.
    virtual std::unique_ptr<TPoly> MakePolygon(const TPolyOutline* Outline);

    // Fills the map and traces its regions into Outlines; false for nil or when no region
    // came out.
    bool Split(TOutlineList* Outlines);
    // Cycles the (filled) map and converts the cycles.
    void TraceAreas(TOutlineList& Outlines);
    // One polygon per region of the (filled) map, appended to Polygons.
    bool MakePolygons(std::vector<std::unique_ptr<TPoly>>& Polygons);
    // Fills the map and adds one new polygon per region to the board; false without board.
    bool SplitIntoBoard();

    TLayer Layer;
    TEdgeVertexMap Map;
    std::unique_ptr<TPrimCenterLineMapFiller> Filler;
    TMapCycler Cycler;
    TMapCycleConverter Converter;
    TBoard* Board;
};

// Bit 2 of the converter's mode by KeepInner, bit 1 by KeepOuter, bit 4 by RemoveSmall.
void SetConverterModes(TAreaSplitter& Splitter, bool KeepInner, bool KeepOuter, bool RemoveSmall);

// Carves the area of AreaObject (a polygon), else of the board outline given, else the
// rectangle of the board's objects, by the copper outlines of the primitives and by its own
// border inset by a gap, and adds one new polygon per region to the board, on Layer (the
// document's current layer). Nothing without board, or when there is no area at all.
void SplitAreaByPrimitives(TBoard* Board, TLayer Layer, TPoly* AreaObject, std::span<TPrimitive* const> Primitives,
                           TPoly* BoardOutline = nullptr);
// The selected polygon (the last when several are) is the area, every other selected object a
// primitive; the selection is cleared first.
void SplitSelectionIntoPolygons(TBoard* Board, TLayer Layer, TPoly* BoardOutline = nullptr);
// The largest (PickLargest) or smallest region the primitives enclose, into Outline; false
// without board or when no region came out.
bool PolygonFromPrimitives(TBoard* Board, TLayer Layer, TPolyOutline& Outline, bool UseOutlines, bool PickLargest,
                           std::span<TPrimitive* const> Primitives);

}  // namespace trazelle
