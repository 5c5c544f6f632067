// The board view: the window in which a board is shown and worked on. It owns a painter,
// keeps the board window (which part of the board is visible, at which scale), paints
// through an off-screen bitmap of which only the invalidated part is drawn again, scrolls by
// shifting that bitmap, zooms, tracks the cursor location with grid and electrical-grid
// snapping, and turns the mouse into clicks, double clicks and drags through a small state
// machine whose times come from the platform clock:
//
//   - a press starts a 250 ms timer; a button held that long without moving starts a drag at
//     the press point; a move of more than 2 pixels from the press point starts one at once;
//   - a left click on an object waits half the double-click time for a double click (removing
//     it from the queue); a click on empty space never waits;
//   - a left drag runs the editor's drag (area selection, moving); without an editor the view
//     selects the objects inside the rectangle dragged; right and middle drags pan.
//
// The frame that holds the view (TPcbViewOwner) carries out clicks, double clicks, menus and
// reports of the view to the host.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Controls.h"
#include "render/DrawBoard.h"
#include "render/Painter.h"
#include "render/ViewState.h"

#include <memory>
#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TPcbViewOwner {
public:
    virtual ~TPcbViewOwner() = default;
    // A left click (the shift state of the release) and a left double click.
    virtual void ViewClick(platform::TShiftState /*Shift*/) {}
    virtual void ViewDoubleClick(platform::TShiftState /*Shift*/) {}
    // The host's popup menu of that name at the pointer.
    virtual void ViewShowMenu(const std::string& /*MenuName*/) {}
    // The scale or the board window changed; the client size changed.
    virtual void ViewReport() {}
    virtual void ViewReportSize() {}
    // The current layer changed (the layer tabs follow it).
    virtual void ViewLayerChanged() {}
    // The interface through which editors reach the view; nil when none.
    virtual IPCBGraphicalViewInterface* ViewInterface() { return nullptr; }
};

class TPcbView : public platform::TCustomControl {
public:
    enum TMouseState : Byte { msIdle = 0, msPressed = 1, msDragging = 2 };
    static constexpr platform::UINT PressTimerId = 1;
    static constexpr platform::UINT PressTimerMs = 250;
    static constexpr Integer DragThreshold = 2;  // pixels a press may move and stay a click

    TPcbView(platform::TComponent* AOwner, TPcbViewOwner* AFrame, TBoard* ABoard);
    ~TPcbView() override;

    TPainter& GetPainter() { return *Painter; }
    // The frame going away: nothing is reported any more.
    void DetachOwner() { Frame = nullptr; }
    TBoard* GetBoard() const { return Board; }
    double Scale() const { return Painter->Scale; }
    const TBoardWindow& Window() const { return Painter->BoardWindow; }

    // ---- Layers ----
    TLayer GetCurrentLayer() const { return Painter->CurrentLayer; }
    void SetCurrentLayer(TLayer Layer);
    bool GetLayerShown(Integer Layer) const {
        return Painter->LayerShown[std::size_t(Layer % 128) % Painter->LayerShown.size()];
    }
    void SetLayerShown(Integer Layer, bool Shown);
    void NextShownLayer() { StepShownLayer(true); }
    void PreviousShownLayer() { StepShownLayer(false); }
    void NextLayer() { StepSignalLayer(true); }
    void PreviousLayer() { StepSignalLayer(false); }

    // ---- Drawing and invalidation ----
    // The paint copies the off-screen bitmap, drawing first what was invalidated and not yet
    // drawn; a paint never looks at the input, so it cannot be stopped by a key.
    void Paint(platform::HDC Dc) override;
    void Redraw();
    void InvalidateAll();
    void InvalidateBoardRect(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void InvalidatePrimitive(TPrimitive* Prim);
    // Draws what was invalidated into the bitmap now, where a stop key can end the drawing
    // (only while the view is on the screen or in a picture), and has the screen show it.
    void UpdateNow();
    bool IsBufferValid() const { return BufferValid; }

    // ---- Scrolling and zooming ----
    void ScrollBy(Integer DX, Integer DY);
    bool ScrollLocked = false;
    // Both scroll bars over 0 .. 32000, their positions from the window's centre (the top of
    // the vertical bar is the top of the board).
    void UpdateScrollBars();
    void ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void ZoomToRectWithHistory(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void ZoomFitBoard(bool UpdateExtents);
    void ZoomFitDocument();
    void ZoomFitSheet();
    void ZoomToSelection();
    void ZoomToLocations(const std::string& Params);
    void ZoomToChosenArea();
    void ZoomWorkspace();
    void ZoomStep(TZoomStep Step);
    void ZoomInDouble() { ZoomStep(TZoomStep::InDouble); }
    void ZoomOutHalf() { ZoomStep(TZoomStep::OutHalf); }
    void ZoomInStep() { ZoomStep(TZoomStep::InStep); }
    void ZoomOutStep() { ZoomStep(TZoomStep::OutStep); }
    void ZoomInFine() { ZoomStep(TZoomStep::InFine); }
    void ZoomOutFine() { ZoomStep(TZoomStep::OutFine); }
    void ZoomPrevious();
    void ZoomToLevel(const std::string& Params);
    void CenterOnLocation();
    // The board window and scale at once (no redraw); the frame reports it.
    void SetView(double NewScale, const TBoardWindow& NewWindow);
    // True while the view shows a fit (of the board, the document or the sheet) that no zoom
    // or scroll has changed since: a resize then fits the same rectangle to the new size.
    bool IsFitKept() const { return FitKept; }

    // ---- Location, pick point, cursor ----
    void GetLocation(Coord& X, Coord& Y) const { X = LocationX, Y = LocationY; }
    void SetLocation(Coord X, Coord Y);
    Coord GetGridX() const { return GridX; }
    Coord GetGridY() const { return GridY; }
    Coord GetPickX() const { return PickX; }
    Coord GetPickY() const { return PickY; }
    void SetPickPoint(Coord X, Coord Y) { PickX = X, PickY = Y; }
    void LocationFromMouse();
    void SnapLocation();
    void JumpToLocation(Coord X, Coord Y);
    void JumpCursorTo(Coord X, Coord Y);
    void MoveLocation(Coord DX, Coord DY);
    void MoveLocationBySteps(Integer StepsX, Integer StepsY);
    void ShowLocationStatus();
    // The board point of a client pixel, clamped; the client pixel of a board point.
    void ClientToBoard(Integer X, Integer Y, Coord& BX, Coord& BY) const;
    void GetMouseBoardPoint(Coord& X, Coord& Y) const;
    bool IsInBoardWindow(Coord X, Coord Y) const { return Painter->IsInBoardWindow(X, Y); }
    // Drawing outside a paint (editors' XOR marks) goes into the off-screen bitmap: true when
    // the bitmap was attached to the painter, which EndDraw then detaches.
    bool BeginDraw();
    void EndDraw();
    void ShowCursor();
    void HideCursor();
    void RefreshCursor();
    bool IsCursorShown() const { return CursorShown; }

    // ---- Picking and menus ----
    // The object under a board point: the editor's picker when one is installed, else the
    // board's preferred object at the point on the shown layers.
    TPrimitive* PickObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds);
    // Whether the pick finds an object at the point, without asking which one.
    bool AnyObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds);
    // Layers 1 to MultiLayer that the view shows.
    LayerSet ShownLayers();
    void ShowContextMenu();

    // ---- Mouse state, for tests ----
    Byte GetMouseState() const { return MouseState; }
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    bool MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) override;
    platform::LRESULT WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) override;

protected:
    void Resize() override;

private:
    void SaveView();
    void ApplyWindow(const TBoardWindow& NewWindow);
    void EnsureBuffers();
    void FreeBuffers();
    // Draws the client rectangle R into the buffer; false when the user stopped the drawing,
    // which only an interruptible drawing looks for.
    bool DrawIntoBuffer(const platform::RECT& R, bool Interruptible = true);
    // Draws the dirty part of the buffer (cursor and band marks taken off meanwhile).
    void DrawDirty(bool Interruptible);
    // Zooms to the rectangle of a fit and keeps it for later resizes.
    void FitTo(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void AddDirty(const platform::RECT& R);
    void DrawCursorMarks();
    void StepShownLayer(bool Forward);
    void StepSignalLayer(bool Forward);
    TLayerCycle LayerCycle() const;
    void ScrollMessage(bool Horizontal, Integer Code, Integer Position);
    void AutoPan();
    platform::POINT MousePixel() const;
    bool ButtonHeld(platform::TShiftState Shift) const;
    // The handlers of the state machine, for the pressed button.
    void ButtonClick(platform::TShiftState Shift);
    void ButtonDoubleClick(platform::TShiftState Shift);
    void DragStart();
    void DragMove(Integer X, Integer Y);
    void DragEnd(Integer X, Integer Y);
    bool WaitForDoubleClick();
    void DrawBand();

    TPcbViewOwner* Frame;
    TBoard* Board;
    std::unique_ptr<TPainter> Painter;

    bool BufferedPaint = true;
    platform::HBITMAP Buffer{};
    platform::HBITMAP ScrollBuffer{};
    platform::HDC BufferDc{};
    platform::HDC ScrollDc{};
    platform::HBITMAP OldBuffer{};
    platform::HBITMAP OldScroll{};
    Integer BufferWidth = 0, BufferHeight = 0;
    bool BufferValid = false;
    platform::RECT Dirty{};  // the part of the buffer to draw again; empty when none
    // The user stopped the last drawing: paints show the bitmap as it is until the next
    // invalidation.
    bool DrawStopped = false;
    bool FitKept = false;
    Coord FitX1 = 0, FitY1 = 0, FitX2 = 0, FitY2 = 0;

    platform::POINT PanAnchor{};
    platform::TCursor SavedCursor = platform::TCursor::crDefault;
    platform::DWORD PressTime = 0;
    Integer PressX = 0, PressY = 0;
    platform::UINT TimerId = 0;
    Byte MouseState = msIdle;
    Byte MouseButton = 0;  // 0 left, 1 right, 2 middle
    bool InMouseMove = false;
    bool Scrolling = false;
    bool InZoom = false;
    bool CursorShown = false;
    Coord CursorX = 0, CursorY = 0;
    Byte HotSpotKind = 0;
    Coord LastStatusX = -1, LastStatusY = -1;
    Coord LocationX = 0, LocationY = 0;
    Coord GridX = 0, GridY = 0;
    Coord PickX = 0, PickY = 0;
    // The rubber band of an area selection without an editor (client pixels).
    bool BandShown = false;
    platform::POINT BandStart{}, BandEnd{};
    bool HoldStatusRefresh = false;
    TPrimitive* HoverPrimitive = nullptr;
    platform::DWORD HoverTime = 0;
    void ShowHoverInformation();
};

}  // namespace trazelle
