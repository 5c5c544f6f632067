/*
 * Builds the forms of the board editor view and the navigator view and turns incoming view
 * notifications into calls on the graphical frame or the navigator. Each receiver finds the
 * payload by querying for one interface after another, then checks the code before acting. The
 * queries for the selection and screen-display interfaces must stay ahead of the one for the
 * primitive interface, which the same objects also answer. Navigator edits run between a
 * pre-process and a post-process call on the module's process control, reached through the view's
 * document.
 */
#include "server/PanelViews.h"

#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/robots/Events.h"
#include "render/GraphicalView.h"
#include "server/PCBViewNotifications.h"

namespace trazelle {

namespace {

// The form of the editor view; the graphical view frame fills it.
platform::TCustomForm* CreateEditorForm() {
    // Created without an owner, because the view that receives the form in its constructor takes
    // charge of it.
    auto* Form = platform::TComponent::Create<TServerViewForm>(nullptr);
    Form->SetName("PCBEditorForm");
    Form->SetCaption("PCBEditor");
    Form->SetColor(platform::clBlack);
    return Form;
}

// The view's process context for the navigator's edits: the process control finds the board
// through the view's document.
void RunProcessBracket(TServerDocumentView& View, bool Begin) {
    // Walks from the view to its document, the server module and the process control. If a link is
    // missing the bracket is skipped without an error, and the edit itself still goes ahead.
    const ComPtr<IServerDocument> Document = View.GetOwnerDocument();
    if (!Document) return;
    const ComPtr<IServerModule> Module = Document->GetServerModule();
    IProcessControl* Control = Module ? Module->GetProcessControl() : nullptr;
    if (!Control) return;
    // The view itself is the context. TPCBProcessControl::FindBoard can query it back to
    // IServerDocumentView and go on to the owner document when the view alone does not lead to a
    // board.
    IUnknown* Context = static_cast<IServerDocumentView*>(&View);
    if (Begin)
        Control->PreProcess(Context, {});
    else
        Control->PostProcess(Context, {});
}

}  // namespace

// ---- TPCBGraphicalServerView ---------------------------------------------------------------------

TPCBGraphicalServerView::TPCBGraphicalServerView(IServerDocument* AOwnerDocument, TBoard* ABoard)
    : TServerDocumentView(0, "PCBEditor", AOwnerDocument, CreateEditorForm()), FBoard(ABoard) {
    // The form is given twice in different roles: as owner here, which ties the frame's lifetime
    // to the form, and as parent below, which places the frame inside it.
    FFrame = platform::TComponent::Create<TGraphicalViewFrame>(Form(), ABoard);
    FFrame->SetParent(Form());
    FFrame->SetAlign(platform::TAlign::alClient);
}

void TPCBGraphicalServerView::FitToDocument() {
    if (FFrame) FFrame->ViewNotification(vnZoomToBoard, nullptr);
}

void TPCBGraphicalServerView::ReceiveNotification(INotification* Notification) {
    if (!FFrame || !Notification) return;
    // Holds a counted reference for the whole call, so the notification outlives whatever the
    // operations below set off, and gives access to the As queries.
    const ComPtr<IUnknown> Held(Notification);
    TGraphicalViewFrame& F = *FFrame;
    // The colour and mode notifications change this same painter that the drawing orders use.
    TPainter& Painter = F.View().GetPainter();
    // Drawing orders outside a paint go into the view's bitmap.
    auto Draw = [&F](auto&& Action) {
        // EndDraw is owed only when BeginDraw answers true. The action runs in both cases, so a
        // drawing order that arrives while drawing is already open does not close it.
        const bool Fetched = F.BeginDraw();
        Action();
        if (Fetched) F.EndDraw();
    };
    // The classes that extend another come first: each notification matches its own class.
    if (const auto S = Held.As<IViewNotification_SelectionChanged>()) {
        if (S->Code() == vnSelectionChanged) F.ViewNotification(vnSelectionChanged, S->Primitive());
    } else if (const auto D = Held.As<IViewNotification_ScreenDisplay>()) {
        TPrimitive* Prim = D->Primitive();
        // Returning here also covers a null primitive. The object would answer the primitive
        // interface too, but a screen-display notification is never handled as a plain one.
        if (D->Code() != vnScreenDisplay || !Prim) return;
        // The drawer's mode: 1 hide, 2 draw and show, 3 invert.
        switch (D->Mode()) {
            case 1: F.ViewNotification(vnHidePrimitive, Prim); break;
            case 2: F.ViewNotification(vnShowPrimitive, Prim); break;
            case 3: F.ViewNotification(vnInvertPrimitive, Prim); break;
            default: break;
        }
    } else if (const auto P = Held.As<IViewNotification_Primitive>()) {
        // The code is passed on unfiltered, so the frame decides which primitive codes have an
        // effect.
        F.ViewNotification(P->Code(), P->Primitive());
    } else if (const auto N = Held.As<IViewNotification_NoParameter>()) {
        switch (N->Code()) {
            case vnRedrawAll:
                // The order matters: the view is invalidated and updated first, so those who
                // receive ViewChanged find the repaint already requested.
                F.InvalidateAll();
                F.UpdateNow();
                DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ViewChanged, FBoard);
                break;
            case vnModalEditBegin:
            // One call serves both codes: 39 makes the comparison true and begins the edit, 40
            // makes it false and ends it.
            case vnModalEditEnd: ModalEdit(N->Code() == vnModalEditBegin); break;
            // Other codes without a payload, for example vnRefreshLists or vnUpdateNow, go to the
            // frame with no primitive.
            default: F.ViewNotification(N->Code(), nullptr); break;
        }
    } else if (const auto M = Held.As<IViewNotification_DisplayMode>()) {
        if (M->Code() == vnSetDisplayMode) Painter.SetDrawMode(M->Mode());
    } else if (const auto C = Held.As<IViewNotification_Color>()) {
        if (C->Code() == vnSetDrawColor) Painter.SetColor(C->Color());
    } else if (const auto L = Held.As<IViewNotification_Line>()) {
        if (L->Code() == vnDrawLine)
            Draw([&] { Painter.DrawLine(L->X1(), L->Y1(), L->X2(), L->Y2(), L->Width()); });
        else if (L->Code() == vnDrawLineOutline)
            Draw([&] { Painter.DrawTrackOutline(L->X1(), L->Y1(), L->X2(), L->Y2(), L->Width()); });
    } else if (const auto O = Held.As<IViewNotification_Octagon>()) {
        if (O->Code() == vnDrawOctagon)
            Draw([&] { Painter.DrawOctagon(O->X(), O->Y(), O->XSize(), O->YSize(), O->Angle()); });
    } else if (const auto Ci = Held.As<IViewNotification_Circle>()) {
        if (Ci->Code() == vnDrawCircle) Draw([&] { Painter.DrawCircle(Ci->X(), Ci->Y(), Ci->Radius()); });
    } else if (const auto R = Held.As<IViewNotification_Rect>()) {
        switch (R->Code()) {
            // Not wrapped in Draw, since zooming changes the view and puts nothing into the bitmap
            // by itself.
            case vnZoomToRect: F.ZoomToRectWithHistory(R->X1(), R->Y1(), R->X2(), R->Y2()); break;
            case vnDrawRectangle: Draw([&] { Painter.DrawRect(R->X1(), R->Y1(), R->X2(), R->Y2()); }); break;
            case vnDrawFocusRect: Draw([&] { Painter.DrawFocusRect(R->X1(), R->Y1(), R->X2(), R->Y2()); }); break;
            default: break;
        }
    } else if (const auto A = Held.As<IViewNotification_Arc>()) {
        if (A->Code() == vnDrawArc)
            Draw([&] {
                Painter.DrawArcOutline(A->X(), A->Y(), A->StartAngle(), A->EndAngle(), A->Radius(), A->Width());
            });
    } else if (const auto RR = Held.As<IViewNotification_RotatedRect>()) {
        if (RR->Code() == vnDrawRotatedRect)
            Draw([&] {
                const Coord X[4] = {RR->X1(), RR->X2(), RR->X3(), RR->X4()};
                const Coord Y[4] = {RR->Y1(), RR->Y2(), RR->Y3(), RR->Y4()};
                // The remainder closes the outline: for I = 3, (3 + 1) % 4 is 0, so the last line
                // runs from the fourth corner back to the first.
                for (int I = 0; I < 4; ++I) Painter.DrawLine(X[I], Y[I], X[(I + 1) % 4], Y[(I + 1) % 4], 0);
            });
    } else if (const auto Fc = Held.As<IViewNotification_FilterContrastAdjustment>()) {
        if (Fc->Code() == vnSetFilterContrast && Fc->Level() != FFilterContrast) {
            // Stored before the repaint is requested, so that code asking FilterContrast() while
            // painting gets the new level.
            FFilterContrast = Fc->Level();
            F.InvalidateAll();
        }
    }
}

platform::HWND TPCBGraphicalServerView::GetInputWindow() { return FFrame ? FFrame->GetViewHandle() : nullptr; }

Boolean TPCBGraphicalServerView::BoardToClient(Integer X, Integer Y, Integer& ClientX, Integer& ClientY) {
    if (!FFrame) return false;
    // The incoming point is relative to the board's origin, while the frame expects absolute board
    // coordinates. With the origin at (1000, 2000), the point (50, 60) becomes (1050, 2060). X and
    // Y are copies, so the caller's values stay as they are.
    if (FBoard) X += FBoard->OriginX, Y += FBoard->OriginY;
    // Converts X and Y in place from board units to pixels. The two results are written only after
    // this; without a frame they are left untouched and the answer is false.
    FFrame->BoardToDevicePoint(X, Y);
    ClientX = X;
    ClientY = Y;
    return true;
}

void* TPCBGraphicalServerView::GetInterface(const GUID& Iid) {
    // The view's own interface is tried first and the rest is left to the base class; without this
    // override a query for IBoardViewInput would depend on the base class knowing it.
    if (void* Found = platform::detail::FindInterface<IBoardViewInput>(this, Iid)) return Found;
    return TServerDocumentView::GetInterface(Iid);
}

void TPCBGraphicalServerView::ModalEdit(bool Begin) {
    const ComPtr<IClient> Client = GetClientInterface();
    const ComPtr<IGUIManager> Manager = Client ? Client->GetGUIManager() : nullptr;
    // Without a client, a manager or a frame, the modal edit is simply not announced to the host.
    if (!Manager || !FFrame) return;
    if (!Begin) {
        Manager->ModalEditEnd();
        return;
    }
    // Zeroed first, so the rectangle has defined values even if the window call does not fill it.
    platform::RECT R{};
    platform::GetWindowRect(FFrame->GetViewHandle(), &R);
    Manager->ModalEditBegin(platform::TRect{R.Left, R.Top, R.Right, R.Bottom});
    // The lock applies to the edit just begun, so it has to follow ModalEditBegin.
    Manager->ModalEditLock();
}

// ---- the navigator ----------------------------------------------------------------------------------

TPCBNavigatorForm::TPCBNavigatorForm(platform::TComponent* AOwner, TBoard* ABoard) : TServerViewForm(AOwner) {
    SetName("PCBNavigatorForm");
    SetCaption("Navigator");
    SetBounds(0, 0, 260, 640);
    FNavigator = new TPCBNavigator(this, ABoard);
    FNavigator->SetParent(this);
    FNavigator->SetAlign(platform::TAlign::alClient);
}

void TPCBNavigatorForm::DoShow() {
    TServerViewForm::DoShow();
    // Runs on each show, after the base class has done its part.
    if (FNavigator) FNavigator->ShowMode();
}

TPCBNavigatorView::TPCBNavigatorView(IServerDocument* AOwnerDocument, TBoard* ABoard)
    : TServerDocumentView(-1, "PCBNavigator", AOwnerDocument,
                          platform::TComponent::Create<TPCBNavigatorForm>(nullptr, ABoard)) {
    // The cast is valid because the constructor call above created the form as a
    // TPCBNavigatorForm.
    FNavigator = static_cast<TPCBNavigatorForm*>(Form())->Navigator();
    // Both callbacks capture this view, while the navigator belongs to the form; the destructor
    // must therefore detach them.
    FNavigator->OnPreProcess = [this] { RunProcessBracket(*this, true); };
    FNavigator->OnPostProcess = [this] { RunProcessBracket(*this, false); };
}

TPCBNavigatorView::~TPCBNavigatorView() {
    // The base class part, with the form, is destroyed after this body. Clearing the callbacks
    // first keeps the navigator from calling into a view that is already partly gone.
    if (FNavigator) FNavigator->OnPreProcess = FNavigator->OnPostProcess = nullptr;
}

void* TPCBNavigatorView::GetInterface(const GUID& Iid) {
    if (void* Found = platform::detail::FindInterface<IPCBNavigatorInterface>(this, Iid)) return Found;
    return TServerDocumentView::GetInterface(Iid);
}

TBoard* TPCBNavigatorView::GetNavigatorBoard() { return FNavigator ? FNavigator->Board() : nullptr; }
Integer TPCBNavigatorView::GetNavigatorMode() { return FNavigator ? FNavigator->Mode() : 0; }
void TPCBNavigatorView::SetNavigatorMode(Integer Mode) {
    // The range is checked before the cast, since 256 cast to a byte would become 0 and select a
    // valid mode. Values out of range leave the mode unchanged.
    if (FNavigator && Mode >= 0 && Mode < NavigatorModeCount) FNavigator->SetMode(static_cast<Byte>(Mode));
}
void TPCBNavigatorView::RefreshNavigator() {
    if (FNavigator) FNavigator->RefreshAll();
}

void TPCBNavigatorView::ReceiveNotification(INotification* Notification) {
    if (!FNavigator || !Notification) return;
    const ComPtr<IUnknown> Held(Notification);
    if (const auto S = Held.As<IViewNotification_SelectionChanged>()) {
        if (S->Code() == vnSelectionChanged) FNavigator->SetNodeSelection(S->Primitive(), S->Selected());
    } else if (Held.As<IViewNotification_ScreenDisplay>()) {
        // Not one of the navigator's.
    } else if (const auto P = Held.As<IViewNotification_Primitive>()) {
        // Only that something changed is passed on, not which primitive. Other primitive codes,
        // such as vnFocusPrimitive, are ignored.
        switch (P->Code()) {
            case vnPrimitiveAdded:
            case vnPrimitiveRemoved:
            case vnPrimitiveModified:
            case vnInvertPrimitive: FNavigator->NotifyObjectChanged(); break;
            default: break;
        }
    } else if (const auto N = Held.As<IViewNotification_NoParameter>()) {
        switch (N->Code()) {
            case vnRedrawAll: FNavigator->NotifyRedrawAll(); break;
            case vnRefreshLists: FNavigator->NotifyMaskChanged(); break;
            case vnUpdateViews: FNavigator->NotifyUpdateViews(); break;
            default: break;
        }
    }
}

}  // namespace trazelle
