// The magnifying glass of the navigator runs as a modal process on the main board view. The
// glass (a panel over the navigator's overview) lives in the panels, the process in graphical
// editing: the panels hand their glass to this seam, which the editing unit installs. Until it
// is installed the magnifier is not available (RunMagnifierProcess answers false).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// What the running process asks of the glass.
class IMagnifierGlass {
public:
    // Pixels per board unit of the magnified picture; setting it gives it to the glass's
    // painter (which clamps it) without repainting.
    virtual double MagnifierScale() const = 0;
    virtual void SetMagnifierScale(double Scale) = 0;
    // The glass's board window becomes the rectangle of its client size centred on (X, Y).
    virtual void CentreOn(Coord X, Coord Y) = 0;
    virtual void MagnifiedWindow(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const = 0;
    virtual Integer BoardToDevice(double Length) const = 0;
    virtual Integer GlassClientWidth() const = 0;
    virtual Integer GlassClientHeight() const = 0;
    // Moves the picture by (DX, DY) pixels (screen y down) and paints the strips uncovered.
    virtual void ScrollPicture(Integer DX, Integer DY) = 0;
    // The whole picture drawn again.
    virtual void InvalidatePicture() = 0;
    // What is due is shown now.
    virtual void UpdatePicture() = 0;
    // The cursor shown over the main view while the glass runs.
    virtual int GlassCursor() const = 0;
    // The process that drives the glass starts (true) and ends (false).
    virtual void SetRunning(bool Running) = 0;

protected:
    ~IMagnifierGlass() = default;
};

class TMagnifierServices {
public:
    virtual ~TMagnifierServices() = default;
    // Runs the magnifier process on the view until the user ends it; false when it could not
    // run (no editing unit, no view).
    virtual bool RunMagnifierProcess(IMagnifierGlass& /*Glass*/, TBoard* /*Board*/,
                                     IPCBGraphicalViewInterface* /*View*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TMagnifierServices, MagnifierServices)

}  // namespace trazelle
