// The location process of a polygon: the polygon follows the cursor like any primitive, and
// after every event the process works out the outlines it will have if the user commits
// there: merged with the overlapping polygons of its own net (which are hidden while the move
// lasts) and cut back from those of other nets by their clearance (the clearance rule's gap
// plus half of the two track widths). The feedback draws those outlines.
//
// A commit gives the polygon the first outline, adds a polygon of the same settings for each
// further one and takes the merged polygons off the board. A move that leaves no outline at
// all (the polygon lies wholly within another net's clearance) is a cancel: the polygon comes
// back exactly as it was, and Execute answers false. A cancel shows the hidden polygons again.
#pragma once

#include "editing/GraphicalEdit.h"
#include "geometry/plane/PolyTools.h"

#include <memory>
#include <vector>

namespace trazelle {

class TPoly;

// One outline as a polygon holds it: records 0 to Count, record Count closing it.
struct TPolyOutlineBuffer {
    TPolySegmentArray Segments{};
    Integer Count = 0;
};

class TGraphicallyEditLocationForPolygon : public TGraphicallyEditLocation {
public:
    TGraphicallyEditLocationForPolygon(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPoly* APolygon);
    ~TGraphicallyEditLocationForPolygon() override;

    bool Execute() override;
    void AfterDispatch() override;
    void DrawFeedback() override;
    void Commit() override;
    void Cancel() override;

    // The outlines the polygon takes on a commit now.
    std::vector<TPolyOutlineBuffer*> Results;
    // The polygons the moved one overlaps where it is: other nets first, then its own net.
    std::vector<TPoly*> Overlapping;
    // The polygons of its own net hidden because they merge with it.
    std::vector<TPoly*> HiddenPolygons;
    // The moved polygon's own outline where it is now, and its box.
    TPolyOutlineBuffer Segments;
    Coord SegmentsX1 = 0, SegmentsY1 = 0, SegmentsX2 = 0, SegmentsY2 = 0;

private:
    TPolyOutlineBuffer* TakeBuffer();
    void GiveBack(std::vector<TPolyOutlineBuffer*>& Buffers);
    void ShowHiddenPolygons();
    void FindOverlapping();
    void WorkOutResults();
    // The clearance the moved polygon keeps from a polygon of another net.
    Coord ClearanceTo(TPoly& Other);
    void WriteOutline(TPoly& Poly, const TPolyOutlineBuffer& Outline);

    TPoly* Polygon = nullptr;
    // Outline buffers handed out again instead of made anew on every event.
    std::vector<std::unique_ptr<TPolyOutlineBuffer>> OutlineStore;
    std::vector<TPolyOutlineBuffer*> OutlinePool;
    bool ResultsKnown = false;
    bool LeftNothing = false;
};

}  // namespace trazelle
