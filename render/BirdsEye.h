// The bird's-eye view: a small overview of the whole board for the navigator. It draws a
// simplified picture of the board in fixed colours (the outline, the top and through-hole pads,
// the overlay texts and fills), shows the main view's visible area as a rectangle, and lets
// the user move that rectangle or drag one of its corners to pan and zoom the main view.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "platform/gui/Controls.h"
#include "render/Painter.h"

#include <array>
#include <memory>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// How the navigator feeds the overview.
class IPanelPCBView : public virtual platform::IUnknown {
public:
    static constexpr platform::GUID IID = platform::MakeGuid("{1402AEE7-F0B7-4D00-BD84-52EB68A0EA36}");
    virtual void SetViewScale(double Scale) = 0;
    virtual void SetViewDeviceRect(const platform::RECT& Rect) = 0;
    virtual void SetViewArea(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual void SetLayersShown(const std::array<bool, LastLayer + 1>& Shown) = 0;
    virtual void SetView(IPCBGraphicalViewInterface* View) = 0;

protected:
    ~IPanelPCBView() = default;
};

class TPanelPCBView : public platform::TCustomControl,
                      public platform::TImplements<platform::TInterfacedObjectNoRef, IPanelPCBView> {
public:
    // 0 none, 1 move, 2 top-left, 3 top-right, 4 bottom-left, 5 bottom-right corner.
    enum TDragMode : Byte {
        dmNone = 0,
        dmMove = 1,
        dmTopLeft = 2,
        dmTopRight = 3,
        dmBottomLeft = 4,
        dmBottomRight = 5
    };

    // The overview fills ParentPanel.
    TPanelPCBView(platform::TComponent* AOwner, platform::TWinControl* ParentPanel, TBoard* ABoard);
    ~TPanelPCBView() override;

    // ---- IPanelPCBView (each repaints when something changed) ----
    void SetViewScale(double Scale) override;
    void SetViewDeviceRect(const platform::RECT& Rect) override;
    void SetViewArea(Coord X1, Coord Y1, Coord X2, Coord Y2) override;
    void SetLayersShown(const std::array<bool, LastLayer + 1>& Shown) override;
    void SetView(IPCBGraphicalViewInterface* View) override;

    void Paint(platform::HDC Dc) override;
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;

    // The board part the overview frames: the outline's rectangle, else the extent of the
    // objects on the keep-out and mechanical layers; false (the whole range) when it is 1000
    // mil wide or less.
    bool BoardExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    // Fits the painter to the client and the board extent.
    void Layout();
    // The hit code of a client point (TDragMode).
    Byte HitTest(Integer X, Integer Y);
    TPainter& GetPainter() { return *Painter; }
    bool IsDragging() const { return Dragging; }
    Byte GetDragMode() const { return DragMode; }
    Coord DragRectX1() const { return DragX1; }
    Coord DragRectY1() const { return DragY1; }
    Coord DragRectX2() const { return DragX2; }
    Coord DragRectY2() const { return DragY2; }
    // The board objects drawn by the last paint.
    Integer DrawnCount() const { return Drawn; }

private:
    void MouseToBoard(Integer X, Integer Y, Coord& BX, Coord& BY) const;
    void DrawBoardPicture();
    void DrawViewRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2, Byte Mode);
    void DragRectToView();

    TBoard* Board;
    std::unique_ptr<TPainter> Painter;
    Coord DragX1 = 0, DragY1 = 0, DragX2 = 0, DragY2 = 0;
    Coord AnchorX = 0, AnchorY = 0;
    bool Dragging = false;
    Byte DragMode = dmNone;
    bool CtrlAtPress = true;
    double ViewScale = 4e-7;
    Coord ViewX2 = 0, ViewY2 = 0, ViewX1 = 0, ViewY1 = 0;
    platform::RECT ViewDeviceRect{};
    IPCBGraphicalViewInterface* MainView = nullptr;
    bool Usable = false;
    Integer Drawn = 0;
};

}  // namespace trazelle
