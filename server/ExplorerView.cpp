/*
 * Builds the list panel's form and connects it to the board's notifications and to the host. The
 * base form makes the empty holders, and its AfterConstruction calls CreateFrames, where the
 * derived form fills them with the expression frame and the list frame. Notifications reach the
 * view, which queues primitive and selection changes in the list frame and has them applied when
 * the update notice arrives. A separate binding passes the panels' modal edits on to the host's
 * user-interface manager.
 */
#include "server/ExplorerView.h"

#include "panels/ExpressionFrame.h"
#include "panels/PCBView_Explorer.h"
#include "platform/gui/StdCtrls.h"
#include "server/PCBViewNotifications.h"
#include "server/RT_ClientServerInterface.h"
#include "services/panels/PanelHostServices.h"

#include <algorithm>

namespace trazelle {

namespace {

platform::TPanel* MakeHolder(platform::TComponent* Owner, platform::TWinControl* Parent, const char* Name,
                             platform::TAlign Align) {
    auto* P = new platform::TPanel(Owner);
    P->SetName(Name);
    P->SetCaption("");
    P->BevelOuter = platform::TBevelCut::bvNone;
    P->SetParent(Parent);
    P->SetAlign(Align);
    return P;
}

// The host's user-interface manager, when the host has one.
ComPtr<IGUIManager> HostGUIManager() {
    // Looked up on each call and not cached, and null without a client, so callers test the
    // result.
    const ComPtr<IClient> Client = GetClientInterface();
    return Client ? Client->GetGUIManager() : ComPtr<IGUIManager>();
}

class TPanelHostBinding final : public TPanelHostServices {
public:
    void BeginModalEdit(const platform::TRect& ScreenRect) override {
        if (const ComPtr<IGUIManager> Manager = HostGUIManager()) {
            // The lock follows the begin. Without a manager the notice is dropped and the edit
            // goes on unannounced.
            Manager->ModalEditBegin(ScreenRect);
            Manager->ModalEditLock();
        }
    }
    void EndModalEdit() override {
        if (const ComPtr<IGUIManager> Manager = HostGUIManager()) Manager->ModalEditEnd();
    }
};

// Static storage, because the panel services are handed its address.
TPanelHostBinding PanelHostBinding;

TPCBView_ExplorerForm* CreateExplorerForm(TBoard* Board) {
    return platform::TComponent::Create<TPCBView_ExplorerForm>(nullptr, Board);
}

}  // namespace

TAbstractExplorerForm::TAbstractExplorerForm(platform::TComponent* AOwner) : TServerViewForm(AOwner) {
    SetName("ExplorerForm");
    SetCaption("List");
    SetClientWidth(641);
    SetClientHeight(381);
    Position = platform::TPosition::poScreenCenter;
    FMain = MakeHolder(this, this, "Panel_Main", platform::TAlign::alClient);
    FMain->BorderWidth = 10;
    FExpressionHolder = MakeHolder(this, FMain, "Panel_ExpressionHolder", platform::TAlign::alTop);
    FExpressionHolder->SetHeight(107);
    FSplitter = new platform::TSplitter(this);
    FSplitter->SetName("Splitter");
    FSplitter->SetParent(FMain);
    FSplitter->SetAlign(platform::TAlign::alTop);
    FSplitter->SetHeight(5);
    // The holder and the splitter are both aligned to the top, so the splitter's position puts it
    // under the holder.
    FSplitter->SetTop(FExpressionHolder->Height());
    FExplorerHolder = MakeHolder(this, FMain, "Panel_ExplorerHolder", platform::TAlign::alClient);
    FExplorerHolder->BorderWidth = 1;
    // A short panel gives the list most of its height: the query keeps its designed height
    // only while that is at most a third of the panel, and never less than its button row and
    // one line.
    FMain->OnResize = [this](platform::TObject*) {
        // With client heights of 381, 240 and 150 a third is 127, 80 and 50, which gives the query
        // 107, 80 and 56.
        FExpressionHolder->SetHeight(std::clamp<Integer>(FMain->ClientHeight() / 3, 56, 107));
    };
}

void TAbstractExplorerForm::AfterConstruction() {
    TServerViewForm::AfterConstruction();
    // CreateFrames is virtual: called from the base constructor it would reach the empty base
    // version, and FBoard would not be set yet.
    CreateFrames();
}

void TPCBView_ExplorerForm::CreateFrames() {
    FExpression = platform::TComponent::Create<TExpressionFrame>(this, FBoard);
    FExpression->SetParent(&Panel_ExpressionHolder());
    FExpression->SetAlign(platform::TAlign::alClient);
    FExplorer = platform::TComponent::Create<TExplorerViewFrame>(this, FBoard);
    FExplorer->SetParent(&Panel_ExplorerHolder());
    FExplorer->SetAlign(platform::TAlign::alClient);
    // Works together with DoShow, which asks for the rows that were put off while this form was
    // hidden.
    FExplorer->DeferRowsWhileHidden(this);
}

void TPCBView_ExplorerForm::DoShow() {
    // Must precede the inherited call, so that the rows exist when the form is shown.
    if (FExplorer) FExplorer->EnsureRows();
    TAbstractExplorerForm::DoShow();
}

// The form is created without an owner and passed to the base, which is initialised before
// FExplorerForm. Form() can therefore be read here, and the cast holds because CreateExplorerForm
// makes exactly that type.
TPCBExplorerServerView::TPCBExplorerServerView(IServerDocument* AOwnerDocument, TBoard* ABoard)
    : TServerDocumentView(-1, ViewKind, AOwnerDocument, CreateExplorerForm(ABoard)),
      FExplorerForm(static_cast<TPCBView_ExplorerForm*>(Form())) {}

platform::IUnknown* TPCBExplorerServerView::ExpressionFilter() const {
    TExpressionFrame* Frame = FExplorerForm->ExpressionFrame();
    // The cast names the interface through which the IUnknown is reached. No reference is added,
    // so the pointer must not outlive the form.
    return Frame ? static_cast<IPCBExpressionFilterInterface*>(Frame) : nullptr;
}

void TPCBExplorerServerView::ReceiveNotification(INotification* Notification) {
    TExplorerViewFrame* Frame = ExplorerFrame();
    if (!Frame || !Notification) return;
    // Holds a reference while the notice is being handled.
    const ComPtr<IUnknown> Held(Notification);
    // A selection notice also answers the primitive interface: it is asked for first.
    if (const auto S = Held.As<IViewNotification_SelectionChanged>()) {
        // The first interface that answers decides the branch: a selection notice with another
        // code is dropped here and not tried as a primitive one.
        if (S->Code() == vnSelectionChanged) Frame->QueueSelectionChange(S->Primitive());
    } else if (const auto P = Held.As<IViewNotification_Primitive>()) {
        switch (P->Code()) {
            case vnPrimitiveAdded: Frame->QueueAdded(P->Primitive()); break;
            case vnPrimitiveRemoved: Frame->QueueRemoved(P->Primitive()); break;
            case vnPrimitiveModified: Frame->QueueModified(P->Primitive()); break;
            default: break;
        }
    } else if (const auto N = Held.As<IViewNotification_NoParameter>()) {
        switch (N->Code()) {
            case vnRedrawAll: Frame->Refresh(); break;
            case vnRefreshLists: Frame->RequestColumnReset(); break;
            case vnModalEditBegin: Frame->NotifyModalEditBegin(); break;
            case vnModalEditEnd: Frame->NotifyModalEditEnd(); break;
            // The point at which the changes queued by the branches above take effect.
            case vnUpdateViews: Frame->ApplyPendingChanges(); break;
            default: break;
        }
    }
}

void InstallPanelHostBinding() { InstallPanelHostServices(&PanelHostBinding); }
void ResetPanelHostBinding() { ResetPanelHostServices(); }

}  // namespace trazelle
