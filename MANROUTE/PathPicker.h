// The path picker of the scissors: the interactive router run in line mode on the view's
// current layer, with every corner style (the straight ones only when rooms are cut) but no
// layer change and no violation display. The committed lines lie on the board until the
// scissors have cut along them.
//
//     std::vector<TPrimitive*> Path;
//     PickCutPath(Board, View, /*StraightOnly*/ false, Path);
#pragma once

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/RoutingConstraints.h"

#include <vector>

namespace trazelle {

// Routing constraints that keep the route on its layer and show no violations.
class TLayerRestrictedRoutingConstraints final : public TRoutingConstraints {
public:
    using TRoutingConstraints::TRoutingConstraints;
    bool ShowViolations() const override { return false; }
    void NextLayer() override {}
    void PreviousLayer() override {}
};

class TPathPicker final : public TManualRouter {
public:
    TPathPicker(TBoard* ABoard, IPCBGraphicalViewInterface* AView, bool StraightOnly);
    // Start picks ("Choose Starting location") until one is given up; after each, also when
    // an error ends it, the tracks and arcs the route committed are added to Path.
    void PickInto(std::vector<TPrimitive*>& Path);
};

// The picker under layer-restricted constraints in line mode, made for the pick and freed
// after it (writing the settings file), CurrentRoutingConstraints nil again afterwards.
void PickCutPath(TBoard& Board, IPCBGraphicalViewInterface* View, bool StraightOnly, std::vector<TPrimitive*>& Path);

}  // namespace trazelle
