/*
 * Shows the properties of a board's objects in a form whose frame depends on the kind of document,
 * and tells panels which board the current view belongs to. The view makes the form while it is
 * being constructed and afterwards reaches the frame through Frame(). Notifications of the host
 * end up as calls on that frame: changes only mark it, and a later notification has it brought up
 * to date.
 */
#include "server/InspectorView.h"

#include "model/board/Boardobj.h"
#include "panels/InspectorPanel.h"
#include "server/Document.h"
#include "server/PCBViewNotifications.h"
#include "server/RT_ClientServerInterface.h"
#include "services/server/PanelDocumentServices.h"

namespace trazelle {

namespace {

// A free function, because it is called while the arguments for the view's base class are built,
// before the view's own members exist. The form gets no owner here.
TServerViewForm* CreateInspectorForm(TBoard* Board) {
    return platform::TComponent::Create<TPCBView_ObjectInspectorForm>(nullptr, Board);
}

class TServerPanelDocuments final : public TPanelDocumentServices {
public:
    TBoard* CurrentViewBoard(Integer DocumentKind) override {
        ComPtr<IServerDocumentView> View;
        GetCurrentView(View);
        if (!View) return nullptr;
        const ComPtr<IServerDocument> Owner = View->GetOwnerDocument();
        const ComPtr<IServerModule> Module = GetServerModuleInterface();
        if (!Owner || !Module) return nullptr;
        // Only a document of this module counts.
        for (Integer I = 0; I < Module->GetDocumentCount(); ++I) {
            const ComPtr<IServerDocument> Document = Module->GetDocument(I);
            if (Document.Get() != Owner.Get()) continue;
            const auto PCB = Document.As<IPCBDocumentInterface>();
            // The owner has been found at this point, so a document of another kind ends the
            // search; no later entry could be the right one.
            if (!PCB || PCB->GetDocumentKind() != DocumentKind) return nullptr;
            // The answer is a bare pointer. The references taken here end with the call, so it
            // does not keep the document open.
            return PCB->GetBoard();
        }
        return nullptr;
    }
};

TServerPanelDocuments PanelDocuments;

}  // namespace

TPCBView_ObjectInspectorForm::TPCBView_ObjectInspectorForm(platform::TComponent* AOwner, TBoard* ABoard)
    : TServerViewForm(AOwner) {
    SetName("PCBView_ObjectInspectorForm");
    SetCaption("Inspector");
    SetClientWidth(381);
    SetClientHeight(287);
    Position = platform::TPosition::poScreenCenter;
    // The null test comes first, so a form made without a board gets the board inspector.
    if (ABoard && ABoard->GetDocumentKind() == 1)
        FFrame = platform::TComponent::Create<TPCBView_LibraryObjectInspector>(this, ABoard);
    else
        FFrame = platform::TComponent::Create<TPCBView_BoardObjectInspector>(this, ABoard);
    FFrame->SetParent(this);
    FFrame->SetAlign(platform::TAlign::alClient);
    OnShow = [this](platform::TObject*) {
        if (FFrame) FFrame->SetAlign(platform::TAlign::alClient);
    };
}

TPCBObjectInspectorServerView::TPCBObjectInspectorServerView(IServerDocument* AOwnerDocument, TBoard* ABoard)
    : TServerDocumentView(1, "PCBObjectInspector", AOwnerDocument, CreateInspectorForm(ABoard)) {}

TPCBView_ObjectInspector* TPCBObjectInspectorServerView::Frame() const {
    // The cast gives null both for a missing form and for one of another class, and callers have
    // to check for it.
    auto* F = dynamic_cast<TPCBView_ObjectInspectorForm*>(Form());
    return F ? F->Frame() : nullptr;
}

// Selection changes and modified primitives only mark the frame; UpdateIfDirty is called on
// vnUpdateViews. A hundred modified primitives thus cost a hundred marks, not a hundred updates.
void TPCBObjectInspectorServerView::ReceiveNotification(INotification* Notification) {
    TPCBView_ObjectInspector* F = Frame();
    if (!F || !Notification) return;
    const ComPtr<IUnknown> Held(Notification);
    // The first interface that the notification answers decides the branch. If its code does not
    // match there, the later branches are not tried.
    if (const auto S = Held.As<IViewNotification_SelectionChanged>()) {
        if (S->Code() == vnSelectionChanged) F->MarkDirty();
    } else if (const auto P = Held.As<IViewNotification_Primitive>()) {
        if (P->Code() == vnPrimitiveModified) F->MarkDirty();
    } else if (const auto N = Held.As<IViewNotification_NoParameter>()) {
        if (N->Code() == vnRedrawAll) F->Refresh();
        if (N->Code() == vnUpdateViews) F->UpdateIfDirty();
    }
}

void InstallPanelDocumentUnit() { InstallPanelDocumentServices(&PanelDocuments); }

void ResetPanelDocumentUnit() { ResetPanelDocumentServices(); }

}  // namespace trazelle
