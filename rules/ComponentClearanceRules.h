// The component clearance check (kind 24): two components whose copper comes closer than the
// rule's gap. Three modes of rising cost: the quick test of the copper rectangles (components
// on opposite sides only when one of them has a through-hole or keep-out pad), the multi-layer
// test (opposite sides: only those pads against the other's rectangle) and the full test of the
// exact shapes, which the batch check alone runs (an online check runs it as multi-layer).
//
// A component's copper is its arcs, pads and tracks; its side is its layer (TopLayer or
// BottomLayer). Rectangles and strips are tested as temporary fills.
#pragma once

#include "rules/RuleKinds.h"

#include <vector>

namespace trazelle {

class TComp;

inline constexpr Byte ccQuick = 0, ccMultiLayer = 1, ccFull = 2;

// The tracks and arcs of one component in real coordinates, as the enclosure test walks them.
class TComponentPrimitives {
public:
    struct TLine {
        double X1, Y1, X2, Y2;
    };
    struct TArcRecord {
        double CX, CY, Radius, StartAngle, EndAngle, StartX, StartY;
    };
    explicit TComponentPrimitives(const TComp& Component);
    std::vector<TLine> Lines;
    std::vector<TArcRecord> Arcs;
};

// Whether the bounding rectangles of the two lie farther apart than the gap on an axis, so that
// no shape within them can come within it (the cheap test before an exact distance).
bool BoundsFartherApart(const TPrimitive& A, const TPrimitive& B, Coord Gap);

// The rectangle of the component's arcs, pads (those with a size on the top or bottom layer)
// and tracks; (999990000, 999990000, 0, 0) when it has none. Answers whether anything counted.
bool GetComponentCopperRectangle(const TComp& Component, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);
bool ComponentRectanglesWithinGap(const TComp& First, const TComp& Second, Coord Gap);
// Whether any pad of the component lies on MultiLayer or KeepOutLayer.
bool HasMultiLayerOrKeepOutPad(const TComp& Component);
// Each component's multi-layer and keep-out pads against the other's copper rectangle.
bool ThroughPadsNearComponent(const TComp& First, const TComp& Second, Coord Gap);
// Every copper primitive of one against every one of the other, compared as if on one layer.
bool ComponentPrimitivesWithinGap(const TComp& First, const TComp& Second, Coord Gap);
// Whether the point lies inside the component's copper outline: a box grown from 2 mil in
// 1-mil steps while it stays inside the copper rectangle, until its left and right side strips
// (or its bottom and top strips) have both met the component's copper.
bool IsPointEnclosedByComponent(Coord X, Coord Y, const TComp& Component);
// Whether a track or arc of one starts inside the other's outline (either way round).
bool ComponentOutlinesEnclose(const TComp& First, const TComp& Second);
bool FullComponentCheck(const TComp& First, const TComp& Second, Coord Gap);

// The judgement of a pair of components in a mode; nil unless both are components.
std::unique_ptr<TViolation> ComponentClearanceViolation(TRule& Rule, Coord Gap, Byte Mode, TPrimitive* First,
                                                        TPrimitive* Second);
// The check of a pair as the component check runs it: outside a batch check a rule in the
// full mode judges in the multi-layer mode.
std::unique_ptr<TViolation> CheckComponentClearancePair(TRule& Rule, TPrimitive* First, TPrimitive* Second, bool Batch);

}  // namespace trazelle
