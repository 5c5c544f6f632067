/*
 * Turns a series of interactively drawn routes into the list of lines to cut along. PickCutPath
 * puts layer-restricted constraints in the global CurrentRoutingConstraints, then builds a picker
 * that routes from one start pick after another. After each route the picker scans the committed
 * clusters and adds what is new to the caller's list.
 */
#include "MANROUTE/PathPicker.h"

#include "MANROUTE/RouterEventHandler.h"
#include "editing/ChooseLocation.h"
#include "model/primitives/Primitives.h"
#include "platform/core/Exception.h"
#include "platform/core/ScopeExit.h"

#include <algorithm>

namespace trazelle {

namespace {

constexpr const char* StartPrompt = "Choose Starting location";

}  // namespace

TPathPicker::TPathPicker(TBoard* ABoard, IPCBGraphicalViewInterface* AView, bool StraightOnly)
    : TManualRouter(ABoard, AView) {
    // Rooms are cut along straight segments only.
    if (StraightOnly) std::erase_if(Handlers, [](const auto& H) { return H->IsArcStyle(); });
}

void TPathPicker::PickInto(std::vector<TPrimitive*>& Path) {
    // Committed may still hold clusters of earlier picks, so the search in Path keeps a line from
    // being listed twice. Vias are left out.
    auto Gather = [&] {
        for (const auto& K : Committed)
            for (TPrimitive* P : K->Items)
                if ((P->ObjectId == eTrackObject || P->ObjectId == eArcObject) && P->GetInBoard() &&
                    std::find(Path.begin(), Path.end(), P) == Path.end())
                    Path.push_back(P);
    };
    for (;;) {
        Coord X = 0, Y = 0;
        if (!ChooseLocation(Board, View.Get(), X, Y, StartPrompt)) return;
        auto Cleanup = platform::ScopeExit([&] { Gather(); });
        RouteFrom(X, Y);
    }
}

void PickCutPath(TBoard& Board, IPCBGraphicalViewInterface* View, bool StraightOnly, std::vector<TPrimitive*>& Path) {
    delete CurrentRoutingConstraints;
    CurrentRoutingConstraints = nullptr;
    // Scope is declared before Picker and so destroyed after it: the constraints outlive the
    // router, also when an exception leaves the function.
    struct TScope {
        ~TScope() {
            delete CurrentRoutingConstraints;
            CurrentRoutingConstraints = nullptr;
        }
    } Scope;
    CurrentRoutingConstraints = new TLayerRestrictedRoutingConstraints(&Board, View);
    CurrentRoutingConstraints->Mode = rmLine;
    CurrentRoutingConstraints->Keepout = false;
    TPathPicker Picker(&Board, View, StraightOnly);
    CurrentRoutingConstraints->ShowStatus();
    Picker.PickInto(Path);
}

}  // namespace trazelle
