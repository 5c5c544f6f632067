/*
 * Runs the magnifying glass as a modal process over the board view. AfterDispatch records how far
 * the cursor moved and centres the glass, and BeforeShowFeedback then uses that distance to scroll
 * or redraw the picture. The page keys change the scale through StepScale, which forces a full
 * redraw. The constructor swaps the cursor shape and the destructor puts the old one back.
 */
#include "editing/MagnifierProcess.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/Cursor.h"
#include "render/Painter.h"
#include "services/render/GraphicalViewInterface.h"

#include <cstdlib>

namespace trazelle {

namespace {

class TMagnifierProcessServices : public TMagnifierServices {
public:
    bool RunMagnifierProcess(IMagnifierGlass& Glass, TBoard* Board, IPCBGraphicalViewInterface* View) override {
        if (!View) return false;
        TRunMagnifier Process(Board, View, Glass);
        Glass.SetRunning(true);
        // Clears the running flag on every way out, exceptions included. Stop is destroyed before
        // Process, so the flag falls before the old cursor returns.
        struct TStop {
            IMagnifierGlass& G;
            ~TStop() { G.SetRunning(false); }
        } Stop{Glass};
        Process.Execute();
        // Means that the process ran; how the user ended it is not reported.
        return true;
    }
};

TMagnifierProcessServices MagnifierProcess;

}  // namespace

bool MagnifierScaleUp(double& Scale) {
    if (Scale >= MaxPainterScale) return false;
    // The last step is shortened to land on the limit: from 0.6 of the maximum it goes to the
    // maximum, not to 1.2 times it.
    Scale = Scale < MaxPainterScale / 2 ? Scale * 2 : MaxPainterScale;
    return true;
}

bool MagnifierScaleDown(double& Scale) {
    if (Scale <= MinPainterScale) return false;
    Scale = Scale <= MinPainterScale * 2 ? MinPainterScale : Scale / 2;
    return true;
}

TRunMagnifier::TRunMagnifier(TBoard* ABoard, IPCBGraphicalViewInterface* AView, IMagnifierGlass& AGlass)
    : TModalEventHandler(ABoard, AView, 0, 0, 999990000, 999990000), Magnifier(AGlass) {
    SavedCursor = platform::CursorId(platform::GetCursor());
    platform::SetCursor(platform::LoadCursor(Magnifier.GlassCursor()));
}

TRunMagnifier::~TRunMagnifier() { platform::SetCursor(platform::LoadCursor(SavedCursor)); }

void TRunMagnifier::HandleKeyPageUp() { StepScale(MagnifierScaleUp); }
void TRunMagnifier::HandleKeyPageDown() { StepScale(MagnifierScaleDown); }

void TRunMagnifier::StepScale(bool (*Step)(double&)) {
    double S = Magnifier.MagnifierScale();
    if (!Step(S)) {
        Beep();
        return;
    }
    Magnifier.SetMagnifierScale(S);
    Rescale();
}

void TRunMagnifier::Rescale() {
    // Centres the glass first, so the redraw at the new scale shows the right place.
    AfterDispatch();
    Magnifier.InvalidatePicture();
    Magnifier.UpdatePicture();
}

void TRunMagnifier::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    if (!View) return;
    const Coord X = View->GetLocationX(), Y = View->GetLocationY();
    DeltaX = Coord(double(X) - LastX);
    DeltaY = Coord(double(Y) - LastY);
    LastX = X;
    LastY = Y;
    Magnifier.CentreOn(X, Y);
    if (platform::CursorId(platform::GetCursor()) != Magnifier.GlassCursor())
        platform::SetCursor(platform::LoadCursor(Magnifier.GlassCursor()));
}

void TRunMagnifier::BeforeShowFeedback() {
    TModalEventHandler::BeforeShowFeedback();
    const Integer DX = Magnifier.BoardToDevice(DeltaX), DY = Magnifier.BoardToDevice(DeltaY);
    // Scrolling pays only while part of the old picture stays in the glass; a larger shift redraws
    // it all.
    if (std::abs(DX) < Magnifier.GlassClientWidth() && std::abs(DY) < Magnifier.GlassClientHeight())
        Magnifier.ScrollPicture(-DX, DY);  // screen y runs opposite to board y
    else
        Magnifier.InvalidatePicture();
    // The shift is used up, so a further call without movement does not scroll again.
    DeltaX = DeltaY = 0;
    Magnifier.UpdatePicture();
}

void TRunMagnifier::DrawFeedback() {
    Magnifier.MagnifiedWindow(FeedbackX1, FeedbackY1, FeedbackX2, FeedbackY2);
    DrawFeedbackRect();
}

void InstallMagnifierProcess() { InstallMagnifierServices(&MagnifierProcess); }
void ResetMagnifierProcess() { ResetMagnifierServices(); }

}  // namespace trazelle
