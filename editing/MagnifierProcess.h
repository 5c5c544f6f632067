// The magnifier's modal process: while it runs on the main board view, the glass follows the
// view's cursor, Page Up and Page Down change its scale, and the main view marks the glass's
// area with an exclusive-or rectangle. A click or Enter ends it, as Esc or a right click do.
#pragma once

#include "editing/ModalEventHandler.h"
#include "services/editing/MagnifierServices.h"

namespace trazelle {

class TRunMagnifier : public TModalEventHandler {
public:
    TRunMagnifier(TBoard* ABoard, IPCBGraphicalViewInterface* AView, IMagnifierGlass& AGlass);
    ~TRunMagnifier() override;

    void HandleKeyPageUp() override;
    void HandleKeyPageDown() override;
    void DrawFeedback() override;
    void AfterDispatch() override;
    void BeforeShowFeedback() override;

    IMagnifierGlass& Magnifier;
    int SavedCursor = 0;
    Coord DeltaX = 0, DeltaY = 0;
    Coord LastX = 999990000, LastY = 999990000;

private:
    // One step of the scale (a beep at the limit), then the glass centred and drawn again.
    void StepScale(bool (*Step)(double&));
    void Rescale();
};

// The scale one step up (Page Up) or down from Scale; false (a beep) at the limit.
bool MagnifierScaleUp(double& Scale);
bool MagnifierScaleDown(double& Scale);

// Installs the magnifier process in its seam (the editing unit does at start-up).
void InstallMagnifierProcess();
void ResetMagnifierProcess();

}  // namespace trazelle
