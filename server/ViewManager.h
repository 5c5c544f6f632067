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

#include <utility>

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

    // While held (the calls nest), the notices about single objects and the requests to bring
    // the views up to date are dropped: a large change (a board's open, the repour of its
    // polygons) would otherwise send one per object made or freed and have the lists update
    // many times over. The notices that change what the views show as a whole (redraw all,
    // lists, layers, zoom, display modes, modal edits) still go. ReleaseNotices answers
    // whether anything was dropped since the outer hold began; the caller then sends the one
    // notice that covers it (RedrawAll).
    void HoldNotices();
    bool ReleaseNotices();
    bool NoticesHeld() const { return HoldCount > 0; }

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
    void Send(Integer Code, Args... A);

    Integer HoldCount = 0;
    bool DroppedWhileHeld = false;
};

// Holds the manager's notices for a scope (nothing when there is no manager); Release ends
// the hold early and answers as ReleaseNotices does.
class TViewNoticeHold {
public:
    explicit TViewNoticeHold(TViewManager* AManager) : Manager(AManager) {
        if (Manager) Manager->HoldNotices();
    }
    ~TViewNoticeHold() { Release(); }
    TViewNoticeHold(const TViewNoticeHold&) = delete;
    TViewNoticeHold& operator=(const TViewNoticeHold&) = delete;
    bool Release() {
        TViewManager* M = std::exchange(Manager, nullptr);
        return M && M->ReleaseNotices();
    }

private:
    TViewManager* Manager;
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
