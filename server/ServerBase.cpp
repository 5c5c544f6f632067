/*
 * Carries the host's calls to the module, its documents and their views. The module has a derived
 * class make each document, lists it and drops its own reference on request; a document holds its
 * views with counted references, while a view points back without counting. Notifications run down
 * from document to views, and a rename runs up through the client to the host. The module
 * announces itself through shared holders while it is constructed and withdraws first when
 * destroyed. A form must be given its holder before Attach, which reads the parent window from it.
 */
#include "server/ServerBase.h"

#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "server/RT_ClientServerInterface.h"

#include <algorithm>

namespace trazelle {

namespace {

// Does not return, so code after the call in At can rely on a valid index.
[[noreturn]] void RaiseListIndex(Integer Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

template <class T>
const T& At(const std::vector<T>& List, Integer Index) {
    // A list of three takes 0 to 2; both 3 and -1 raise. The document, view and server view
    // getters all go through this check.
    if (Index < 0 || static_cast<std::size_t>(Index) >= List.size()) RaiseListIndex(Index);
    return List[static_cast<std::size_t>(Index)];
}

// An extension that is exactly ".$$$" (with case): the temporary backup copy.
bool IsBackupName(std::string_view Name) {
    // Searching for separators along with the dot keeps a dot in a folder name from counting:
    // "a/b.$$$" is a backup, "a.$$$/b" is not, and neither is "b.$$$.txt".
    const std::size_t Dot = Name.find_last_of(".\\/:");
    return Dot != std::string_view::npos && Name[Dot] == '.' && Name.substr(Dot) == ".$$$";
}

// Exists for its address, by which GetModuleHandle finds the binary this code was linked into.
void AnchorOfThisModule() {}

}  // namespace

// ---- TServerModule ---------------------------------------------------------------------------------

TServerModule::TServerModule(IClient* AClient, std::string_view AServerName)
    : FClient(AClient), FServerName(AServerName) {
    SetClientInterface(AClient);
    SetServerModuleInterface(this);
}

// RegisterProcesses comes last, so an override finds the launcher and the process control in
// place.
void TServerModule::AfterConstruction() {
    FCommandLauncher = CreateCommandLauncher();
    SetProcessControl(std::make_unique<TServerProcessControl>());
    RegisterProcesses();
}

TServerModule::~TServerModule() {
    // Withdrawn before anything is freed, so code run by the releases below does not find a
    // half-destroyed module through the holder.
    SetServerModuleInterface(nullptr);
    FServerViews.clear();
    FCommandLauncher.reset();
    FDocuments.clear();
    // The installed control is a plain pointer to this object, so it must be taken out before the
    // object is freed.
    if (FProcessControl) ResetProcessControl();
    FProcessControl.reset();
}

std::unique_ptr<TCommandLauncher> TServerModule::CreateCommandLauncher() {
    return std::make_unique<TCommandLauncher>();
}

// Takes ownership and frees the former control; pointers got earlier from ProcessControl or
// GetProcessControl are invalid afterwards.
void TServerModule::SetProcessControl(std::unique_ptr<TServerProcessControl> Control) {
    FProcessControl = std::move(Control);
    InstallProcessControl(FProcessControl.get());
}

void TServerModule::ProcessIdle() {
    platform::MSG Msg{};
    // Only looks: the message stays in the queue for the loop that will fetch it. OnIdle below
    // runs whether or not one is waiting.
    if (platform::PeekMessage(&Msg, nullptr, 0, 0, platform::PM_NOREMOVE)) {
        const platform::HWND Window = FClient ? FClient->GetApplicationHandle() : nullptr;
        if (Window) platform::PostMessage(Window, platform::WM_USER, 0, 0);
    }
    platform::TApplication& App = platform::Application();
    if (App.OnIdle) App.Guard(&App, [&App] { App.OnIdle(&App); });
}

ComPtr<IServerDocument> TServerModule::CreateServerDocument(std::string_view Kind, std::string_view FileName) {
    ComPtr<IServerDocument> Document = CreateDocument(Kind, FileName);
    // A null result goes back to the caller but is not listed, so the document count covers
    // created documents only.
    if (Document) FDocuments.push_back(Document);
    return Document;
}

void TServerModule::DestroyServerDocument(IServerDocument* Document) {
    const auto It = std::find_if(FDocuments.begin(), FDocuments.end(),
                                 [Document](const ComPtr<IServerDocument>& D) { return D.Get() == Document; });
    // Drops the module's reference; the document lives on while others hold one. Later documents
    // move down one index, and a document not in the list changes nothing.
    if (It != FDocuments.end()) FDocuments.erase(It);
}

ComPtr<IServerDocument> TServerModule::GetDocument(Integer Index) { return At(FDocuments, Index); }

ComPtr<IUnknown> TServerModule::GetServerView(Integer Index) { return At(FServerViews, Index); }

platform::HMODULE TServerModule::GetModuleHandle() {
    const std::string File = platform::ModuleFileName(reinterpret_cast<const void*>(&AnchorOfThisModule));
    // "/opt/x/m.so" is split into the name "m.so" and the folder "/opt/x". For a file directly
    // under the root the folder would come out empty, so "/" is passed instead.
    const std::size_t Cut = File.rfind('/');
    if (Cut == std::string::npos) return nullptr;
    // The executable itself is no library: a module linked into a program has no handle.
    return platform::GetLoadedLibrary(File.substr(Cut + 1), Cut == 0 ? "/" : File.substr(0, Cut));
}

// ---- TServerDocument -------------------------------------------------------------------------------

TServerDocument::TServerDocument(IServerModule* AServerModule, std::string_view AKind, std::string_view AFileName)
    : FFileName(AFileName), FKind(AKind), FServerModule(AServerModule) {}

TServerDocument::~TServerDocument() {
    // A view held elsewhere survives the clear below, so its uncounted pointer has to be reset
    // first. Views of other classes are passed over.
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (auto* Own = dynamic_cast<TServerDocumentView*>(View.Get())) Own->ForgetOwnerDocument();
    FViews.clear();
}

void TServerDocument::AddView(IServerDocumentView* View) {
    // Null is dropped here because the walks over the views call each entry without a test.
    if (View) FViews.emplace_back(View);
}

void TServerDocument::SetModified(Integer Value) {
    // With 1 stored, 5 leaves it at 1 and 0 replaces it.
    if ((Value != 0) != (FModified != 0)) FModified = Value;
}

void TServerDocument::SetFileName(std::string_view NewName) {
    const std::string OldName = FFileName;
    FFileName = std::string(NewName);
    if (IsBackupName(OldName) || IsBackupName(FFileName)) return;
    // The global client serves only a document without a module; a module that has no client means
    // no broadcast.
    const ComPtr<IClient> Client = FServerModule ? FServerModule->GetClient() : GetClientInterface();
    if (!Client) return;
    // The new name is already stored, so a receiver reads the old name from the notification and
    // the new one from the document.
    const ComPtr<IDocumentNotification> Notification =
        platform::MakeInterfaced<TDocumentNotification>(4, OldName, static_cast<IServerDocument*>(this));
    Client->BroadcastNotification(static_cast<INotification*>(Notification.Get()));
}

ComPtr<IServerDocumentView> TServerDocument::GetView(Integer Index) { return At(FViews, Index); }

ComPtr<IServerDocumentView> TServerDocument::GetViewByName(std::string_view Name) {
    for (const ComPtr<IServerDocumentView>& View : FViews)
        if (platform::SameText(View->GetViewName(), Name)) return View;
    return nullptr;
}

void TServerDocument::NotifyViews(INotification* Notification) {
    // A view may add views while it handles the notification: walk a copy.
    const std::vector<ComPtr<IServerDocumentView>> Views = FViews;
    // The copy also holds references, so a view dropped from the document meanwhile stays alive
    // until the walk ends. Views added meanwhile do not get this notification.
    for (const ComPtr<IServerDocumentView>& View : Views) View->ReceiveNotification(Notification);
}

// ---- TExternalForm ---------------------------------------------------------------------------------

TExternalForm::TExternalForm(platform::TCustomForm* AForm) : FForm(AForm) {
    if (!FForm) return;
    // Read once: a later change of the form's caption does not show in GetFormCaption.
    FCaption = FForm->Caption();
    FForm->BorderStyle = platform::TFormBorderStyle::bsNone;
    FForm->OnActivate = [](platform::TObject*) {};
}

TExternalForm::~TExternalForm() {
    // Released directly rather than through SetHolder, so no Detach runs before the form is freed.
    FHolder = nullptr;
    if (FForm) FForm->Free();
}

// Each class tries its own interface and then asks its base, so a document view answers for the
// view and form interfaces too.
void* TExternalForm::GetInterface(const GUID& Iid) {
    if (void* Found = platform::detail::FindInterface<IExternalForm>(this, Iid)) return Found;
    return TInterfacedObject::GetInterface(Iid);
}

void TExternalForm::SetHolder(IExternalFormHolder* AHolder) {
    FHolder = ComPtr<IExternalFormHolder>(AHolder);
    // Only taking the holder away acts at once; a new holder has no effect on the form until
    // Attach.
    if (!FHolder && FForm) Detach();
}

void TExternalForm::Attach() {
    if (!FForm) return;
    // The position is saved before the parent changes and restored at the end. Width and height
    // are read only then, so a size taken on in the new parent is kept.
    const Integer Left = FForm->Left();
    const Integer Top = FForm->Top();
    if (FHolder) {
        FParentWindow = FHolder->GetWindow();
        FForm->SetParent(platform::TWinControl::FromHandle(FParentWindow));
        FForm->Show();
    } else {
        FForm->Hide();
    }
    FForm->SetBounds(Left, Top, FForm->Width(), FForm->Height());
}

void TExternalForm::Detach() {
    if (!FForm) return;
    // Window handles got earlier from GetHandle are invalid after this.
    FForm->DestroyHandle();
    FForm->Hide();
    FForm->SetParent(nullptr);
    FParentWindow = nullptr;
}

void TExternalForm::GetBounds(Integer& Left, Integer& Top, Integer& Width, Integer& Height) {
    // Gives the caller defined values, all zero, when there is no form.
    Left = Top = Width = Height = 0;
    if (!FForm) return;
    Left = FForm->Left();
    Top = FForm->Top();
    Width = FForm->Width();
    Height = FForm->Height();
}

platform::HWND TExternalForm::GetHandle() { return FForm ? FForm->Handle() : nullptr; }

void TExternalForm::Hide() {
    if (FForm) FForm->Hide();
}

void TExternalForm::SetBounds(Integer Left, Integer Top, Integer Width, Integer Height) {
    if (FForm) FForm->SetBounds(Left, Top, Width, Height);
}

void TExternalForm::SetFocus() {
    // A form that is hidden, disabled or unable to take the focus leaves it where it is.
    if (FForm && FForm->Visible() && FForm->Enabled() && FForm->CanFocus()) FForm->SetFocus();
}

void TExternalForm::Show() {
    if (FForm) FForm->Show();
}

// ---- Views -------------------------------------------------------------------------------------------

TAbstractServerView::TAbstractServerView(Integer AIsPanel, std::string_view AViewName, platform::TCustomForm* AForm)
    : TExternalForm(AForm), FIsPanel(AIsPanel), FViewName(AViewName) {
    // The cast gives null for a missing form as well as for one without help, so both are skipped.
    if (auto* Help = dynamic_cast<IHelpForm*>(AForm)) Help->SetHelpEnabled(AIsPanel != 0);
}

void* TAbstractServerView::GetInterface(const GUID& Iid) {
    if (void* Found = platform::detail::FindInterface<IServerView>(this, Iid)) return Found;
    return TExternalForm::GetInterface(Iid);
}

void* TServerDocumentView::GetInterface(const GUID& Iid) {
    if (void* Found = platform::detail::FindInterface<IServerDocumentView>(this, Iid)) return Found;
    return TAbstractServerView::GetInterface(Iid);
}

TServerDocumentView::TServerDocumentView(Integer AIsPanel, std::string_view AViewName, IServerDocument* AOwnerDocument,
                                         platform::TCustomForm* AForm)
    : TAbstractServerView(AIsPanel, AViewName, AForm), FOwnerDocument(AOwnerDocument) {}

std::string TServerDocumentView::GetViewDocumentKind() {
    // The kind is empty once the document has gone and cleared the pointer.
    return FOwnerDocument ? FOwnerDocument->GetKind() : std::string();
}

// Makes a counted reference from the uncounted pointer, so the document stays alive while the
// caller holds the result; null after ForgetOwnerDocument.
ComPtr<IServerDocument> TServerDocumentView::GetOwnerDocument() { return ComPtr<IServerDocument>(FOwnerDocument); }

}  // namespace trazelle
