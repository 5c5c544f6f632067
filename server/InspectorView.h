// The object inspector's host view: the document view of kind "PCBObjectInspector" with its
// form, which holds the inspector frame of the document's kind (a library document's frame
// inspects footprint members, a board document's the board's objects). The view hands the
// board's view notifications to the frame: a redraw-all (4) refreshes it, a primitive change
// (2) or a selection change (3) marks it dirty, and the update notification (42) rebuilds it
// when dirty.
//
// The unit also answers the panels' question about documents (services/server/
// PanelDocumentServices.h): the board of the host's current view.
#pragma once

#include "server/Rt_forms.h"
#include "server/ServerBase.h"

namespace trazelle {

class TBoard;
class TPCBView_ObjectInspector;

class TPCBView_ObjectInspectorForm : public TServerViewForm {
public:
    TPCBView_ObjectInspectorForm(platform::TComponent* AOwner, TBoard* ABoard);
    TPCBView_ObjectInspector* Frame() const { return FFrame; }

private:
    TPCBView_ObjectInspector* FFrame = nullptr;  // owned by the form
};

class TPCBObjectInspectorServerView : public TServerDocumentView {
public:
    TPCBObjectInspectorServerView(IServerDocument* AOwnerDocument, TBoard* ABoard);
    TPCBView_ObjectInspector* Frame() const;
    void ReceiveNotification(INotification* Notification) override;
};

// The panels' document services, installed at module start-up and reset at its end.
void InstallPanelDocumentUnit();
void ResetPanelDocumentUnit();

}  // namespace trazelle
