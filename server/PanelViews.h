// The host document views of a board or library document that show the board editor and the
// navigator. Each view owns one view form, carries the view kind by which the host and the
// document find it, and hands the board's view notifications to the right operation of what
// its form holds:
//
//   "PCBEditor"     TPCBGraphicalServerView  the graphical view frame (not a panel)
//   "PCBNavigator"  TPCBNavigatorView        the navigator (a panel)
//
// A notification of a class a view does not handle, or of a code it does not list, changes
// nothing.
#pragma once

#include "model/base/BaseType.h"
#include "panels/Form_PcbNavigator.h"
#include "server/Rt_forms.h"
#include "server/ServerBase.h"

namespace trazelle {

class TBoard;
class TGraphicalViewFrame;

// The board editor view: its form holds the graphical view frame, whose board view draws the
// board. It is the context the host hands to every process given while it is the current view.
class TPCBGraphicalServerView : public TServerDocumentView, public virtual IBoardViewInput {
public:
    TPCBGraphicalServerView(IServerDocument* AOwnerDocument, TBoard* ABoard);
    TBoard* Board() const { return FBoard; }
    // The frame's IPCBGraphicalViewInterface. It is not answered through QueryInterface: the
    // frame's interface is not counted, so a reference taken that way would keep the view.
    TGraphicalViewFrame* Frame() const { return FFrame; }
    void ReceiveNotification(INotification* Notification) override;
    // Fits the board (or its sheet when the board shows the sheet) into the view.
    void FitToDocument() override;
    // The dimming level last set by the filter-contrast notification (1 until then).
    Byte FilterContrast() const { return FFilterContrast; }
    // ---- IBoardViewInput: the board view's window and its board-to-pixel transform ----
    platform::HWND GetInputWindow() override;
    Boolean BoardToClient(Integer X, Integer Y, Integer& ClientX, Integer& ClientY) override;

protected:
    void* GetInterface(const GUID& Iid) override;

private:
    // Notifications 39 and 40: the host's user-interface manager hears that a modal edit in
    // the view's window begins (with the window's screen rectangle, then locked) or ends.
    void ModalEdit(bool Begin);

    TBoard* FBoard;  // not owned: the document owns both
    TGraphicalViewFrame* FFrame = nullptr;  // owned by the form
    Byte FFilterContrast = 1;
};

// The navigator's view form: a view form that the navigator fills.
class TPCBNavigatorForm : public TServerViewForm {
public:
    TPCBNavigatorForm(platform::TComponent* AOwner, TBoard* ABoard);
    TPCBNavigator* Navigator() const { return FNavigator; }
    // The first show applies the mode.
    void DoShow() override;

private:
    TPCBNavigator* FNavigator = nullptr;  // owned by the form
};

// The navigator view. It answers the navigator's interface, by which the document finds it;
// an edit made in the navigator runs as a process of the view's document.
class TPCBNavigatorView : public TServerDocumentView, public virtual IPCBNavigatorInterface {
public:
    TPCBNavigatorView(IServerDocument* AOwnerDocument, TBoard* ABoard);
    ~TPCBNavigatorView() override;
    TPCBNavigator* Navigator() const { return FNavigator; }
    void ReceiveNotification(INotification* Notification) override;

    // IPCBNavigatorInterface
    TBoard* GetNavigatorBoard() override;
    Integer GetNavigatorMode() override;
    void SetNavigatorMode(Integer Mode) override;
    void RefreshNavigator() override;

protected:
    void* GetInterface(const GUID& Iid) override;

private:
    TPCBNavigator* FNavigator = nullptr;  // owned by the form
};

}  // namespace trazelle
