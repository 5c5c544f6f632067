// The magnifying glass: while the magnifier runs, a panel over the navigator's overview shows
// the board around the main view's cursor at a larger scale and follows the cursor. The panel
// draws through its own painter into a picture buffer, so that a small cursor move scrolls
// the picture and draws only the uncovered strips. The process that drives it is the editing
// unit's (services/editing/MagnifierServices.h).
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"
#include "services/editing/MagnifierServices.h"

#include <memory>

namespace trazelle {

class TBoard;
class TPainter;
class IPCBGraphicalViewInterface;

// The module's "BirdsEye" cursor; the platform shows it with its cross shape.
int BirdsEyeCursor();

class TPCBViewMagnifier : public platform::TCustomControl, public IMagnifierGlass {
public:
    // Covers the overview panel; the scale is the view's times the factor (clamped).
    TPCBViewMagnifier(platform::TWinControl* Overview, IPCBGraphicalViewInterface* AView, double Factor,
                      TBoard* ABoard);
    ~TPCBViewMagnifier() override;

    // Runs the magnifier process to its end; false when it could not run.
    bool Run();

    void Paint(platform::HDC Dc) override;

    // ---- IMagnifierGlass ----
    double MagnifierScale() const override { return Scale; }
    void SetMagnifierScale(double NewScale) override;
    void CentreOn(Coord X, Coord Y) override;
    void MagnifiedWindow(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    Integer BoardToDevice(double Length) const override;
    Integer GlassClientWidth() const override { return ClientWidth(); }
    Integer GlassClientHeight() const override { return ClientHeight(); }
    void ScrollPicture(Integer DX, Integer DY) override;
    void InvalidatePicture() override;
    void UpdatePicture() override;
    int GlassCursor() const override { return BirdsEyeCursor(); }
    void SetRunning(bool Running) override { FRunning = Running; }

    bool Running() const { return FRunning; }
    TPainter& GetPainter() { return *Painter; }
    // The board objects' drawings of the picture so far: whole redraws and drawn strips.
    Integer FullDraws() const { return FFullDraws; }
    Integer StripDraws() const { return FStripDraws; }

private:
    // The buffer fits the client; false when the client is empty.
    bool EnsureBuffer();
    void FreeBuffer();
    // Draws the board under the client rectangle R into the buffer.
    void DrawPicture(const platform::RECT& R);

    TBoard* Board;  // not owned
    IPCBGraphicalViewInterface* View;  // not owned
    std::unique_ptr<TPainter> Painter;
    double Scale = 0;
    bool FRunning = false;
    bool BufferValid = false;
    platform::HDC BufferDc{};
    platform::HBITMAP BufferBitmap{};
    platform::HGDIOBJ BufferOld{};
    Integer BufferWidth = 0, BufferHeight = 0;
    Integer FFullDraws = 0, FStripDraws = 0;
};

// Runs the magnifier over the overview for the board and its graphical view, starting at the
// factor times the view's scale; the factor becomes the glass's last scale relative to the
// view's. False (the factor kept) when the magnifier could not run.
bool RunMagnifier(platform::TWinControl* Overview, TBoard* Board, IPCBGraphicalViewInterface* View, double& Factor);

}  // namespace trazelle
