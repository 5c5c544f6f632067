// The view manager of a board: the one way in which code anywhere in the module tells the
// views of a board's document about a change or asks them to draw. Every operation wraps its
// arguments in one notification object (server/PCBViewNotifications.h) and hands it to the
// broadcast of the board's host document, which passes it synchronously to each view; the
// object is freed when the broadcast returns unless a view kept a reference.
//
// While Enabled is false (the board is being built or destroyed) and for a board without a
// host document every operation returns at once and sends nothing.
//
// The board model reaches the managers through the seams of server/ViewServices.h and
// server/ViewManagerServices.h; InstallViewManagers below puts this implementation in place.
#pragma once

#include "model/base/BaseType.h"
#include "server/HostInterfaces.h"
#include "server/PCBViewNotifications.h"

namespace trazelle {

class TBoard;
class TPrimitive;

class TViewManager {
public:
    // Keeps the board (not owned); Enabled is true.
    explicit TViewManager(TBoard* ABoard);
    TViewManager(const TViewManager&) = delete;
    TViewManager& operator=(const TViewManager&) = delete;

    TBoard* Board;
    bool Enabled = true;

    // The board's host document, empty when the board has none.
    ComPtr<IServerDocument> GetDocumentInterface() const;

    void PrimitiveAdded(TPrimitive* Primitive);  // 0
    void PrimitiveRemoved(TPrimitive* Primitive);  // 1
    void PrimitiveModified(TPrimitive* Primitive);  // 2
    void SelectionChanged(TPrimitive* Primitive, bool Selected);  // 3
    // Calls the net update handler, then the component update handler (each when set),
    // then sends 4.
    void RedrawAll();  // 4
    void RefreshLists();  // 5
    void DrawPrimitive(TPrimitive* Primitive);  // 7
    void InvertPrimitive(TPrimitive* Primitive);  // 8
    void ShowPrimitive(TPrimitive* Primitive);  // 9
    void HidePrimitive(TPrimitive* Primitive);  // 10
    void RepaintPrimitive(TPrimitive* Primitive);  // 12
    void ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2);  // 14
    void FocusPrimitive(TPrimitive* Primitive);  // 15
    void ShowLibraryWorkspace();  // 16
    void SetDrawColor(Cardinal Color);  // 17
    // Mode: the drawer's drawing mode (1 hide, 2 draw and show, 3 invert); Parts: its set of
    // parts. Both pass through unchanged.
    void ScreenDisplay(TPrimitive* Primitive, Byte Mode, Byte Parts);  // 21
    void UpdateNow();  // 22
    void RefreshSelectionDisplay();  // 23
    void LayersChanged();  // 24
    void SetDisplayMode(Byte Mode);  // 25
    void DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width);  // 26
    void DrawOctagon(Coord X, Coord Y, Coord XSize, Coord YSize, double Angle);  // 27
    void DrawCircle(Coord X, Coord Y, Coord Radius);  // 28
    void DrawRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2);  // 29
    void DrawLineOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width);  // 30
    void DrawArc(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width);  // 31
    void DrawRotatedRect(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord X3, Coord Y3, Coord X4, Coord Y4);  // 32
    void DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2);  // 33
    // With RecomputeExtents the board's extents are brought up to date first.
    void ZoomToBoard(bool RecomputeExtents);  // 35
    void ModalEditBegin();  // 39
    void ModalEditEnd();  // 40
    void UpdateViews();  // 42
    void SetFilterContrast(Byte Level);  // 44

private:
    template <class T, class... Args>
    void Send(Args... A);
};

// The board's view manager: made disabled while the rest of the board is built (the caller
// enables it when the board is complete) and kept in TBoard::ViewManager. FreeViewManager
// disables it first (nothing is sent while the board goes) and frees it; both ignore a board
// that has none / has one already.
TViewManager* CreateViewManager(TBoard& Board);
void FreeViewManager(TBoard& Board);

// The board's manager, nil when it has none.
TViewManager* GetViewManager(const TBoard& Board);

// Installs the managers as the model's view seams (ViewServices, ViewManagerServices), and
// takes them out again. The view-only services of the seam (cursor, layer display,
// interactive placement) keep their answers without views.
void InstallViewManagers();
void ResetViewManagers();

}  // namespace trazelle
