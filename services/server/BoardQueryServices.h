// Host services that the board's bulk queries and display operations use: the host's
// designator increment, progress runs, the host-styled message boxes and the view
// notifications of showing objects. The server installs its implementation; until then there
// is no host: increments change nothing, questions are answered No, and notices reach nobody.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TBoardQueryServices {
public:
    virtual ~TBoardQueryServices() = default;
    // The host helpers' designator increment: a trailing number advanced by a numeric step
    // keeping its width, otherwise the text suffix stepped. Without a host: unchanged.
    virtual void IncrementDesignator(std::string& /*Name*/, std::string_view /*Step*/) {}
    // The host-styled Yes/No box; true on Yes.
    virtual bool ConfirmYesNo(std::string_view /*Text*/) { return false; }
    // The host-styled information box.
    virtual void ShowInformation(std::string_view /*Text*/) {}
    // A progress run with a caption and a number of steps.
    virtual void BeginProgress(std::string_view /*Caption*/, Integer /*Steps*/) {}
    virtual void StepProgress() {}
    virtual void EndProgress() {}
    // The views are told that an object left the board.
    virtual void PrimitiveRemoved(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    // View notification 5: a display change begins.
    virtual void DisplayChangeBegins(TBoard& /*Board*/) {}
    // View notification 4: the views repaint fully.
    virtual void RepaintAllViews(TBoard& /*Board*/) {}
    // The view manager zooms the board's views to the rectangle.
    virtual void ZoomViewsToRect(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/) {}
    // The bounding rectangle of the board's outline; false when the board has none.
    virtual bool GetBoardOutlineRect(const TBoard& /*Board*/, Coord& /*X1*/, Coord& /*Y1*/, Coord& /*X2*/,
                                     Coord& /*Y2*/) {
        return false;
    }
    // The clean-view switch: the view's visibility of a layer (GridColor1, GridColor10).
    virtual bool GetViewLayerVisible(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) { return true; }
    virtual void SetViewLayerVisible(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/, bool /*Value*/) {}
};

TRAZELLE_SERVICE_SLOT(TBoardQueryServices, BoardQueryServices)

}  // namespace trazelle
