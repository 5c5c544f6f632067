#include "server/Rt_forms.h"

#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrlsCom.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace trazelle {

namespace {

TActiveMonitorLookup MonitorLookup;
THelpViewer HelpViewer;

// A reference may lead into a help file whose ids point on again; a chain this long is a loop.
constexpr int MaxHelpReferenceDepth = 8;

std::string_view NameOf(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    return Cut == std::string_view::npos ? Path : Path.substr(Cut + 1);
}

// The path with its extension (of the name part) replaced.
std::string WithExtension(std::string_view Path, std::string_view Extension) {
    const std::size_t NameStart = Path.size() - NameOf(Path).size();
    const std::size_t Dot = Path.find_last_of('.');
    const std::size_t End = Dot != std::string_view::npos && Dot >= NameStart ? Dot : Path.size();
    return std::string(Path.substr(0, End)) + std::string(Extension);
}

std::string HostHelpFolder() { return GetHostFolder() + "Help\\"; }

std::string Trimmed(std::string_view S) {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
    return std::string(S);
}

bool LessText(const std::pair<std::string, Integer>& A, const std::string& Key) {
    return platform::CompareText(A.first, Key) < 0;
}

void LoadHelpIds(const std::string& HelpFile, THelpIdList& List) {
    std::string Data;
    try {
        if (!platform::ReadWholeFile(HelpIdFileName(HelpFile), Data)) return;
    } catch (const platform::Exception&) {
        return;  // an unreadable id file counts as a missing one: no contexts
    }
    std::size_t Pos = 0;
    while (Pos < Data.size()) {
        std::size_t End = Data.find('\n', Pos);
        if (End == std::string::npos) End = Data.size();
        const std::string_view Line(Data.data() + Pos, End - Pos);
        Pos = End + 1;
        const std::size_t Eq = Line.find('=');
        if (Eq == std::string_view::npos) continue;
        const std::string Key = Trimmed(Line.substr(0, Eq));
        const std::string Value = Trimmed(Line.substr(Eq + 1));
        Integer Number = 0;
        if (const std::size_t Comma = Value.find(','); Comma != std::string::npos) {
            List.References.push_back(Trimmed(std::string_view(Value).substr(Comma + 1)));
            Number = ~static_cast<Integer>(List.References.size() - 1);
        } else if (!TextToInteger(Value, Number)) {
            Number = 0;
        }
        List.Ids.emplace_back(Key, Number);
    }
    std::stable_sort(List.Ids.begin(), List.Ids.end(),
                     [](const auto& A, const auto& B) { return platform::CompareText(A.first, B.first) < 0; });
}

Integer LookupHelpContextAt(const std::string& Key, const std::string& Prefix, std::string& HelpFile, THelpIdList& List,
                            int Depth) {
    if (List.Ids.empty()) LoadHelpIds(HelpFile, List);
    const std::string Wanted = Prefix.empty() ? Key : "Dlg_" + Prefix + "_" + Key;
    const auto It = std::lower_bound(List.Ids.begin(), List.Ids.end(), Wanted, LessText);
    if (It == List.Ids.end() || !platform::SameText(It->first, Wanted)) return 0;
    if (It->second >= 0) return It->second;

    const std::size_t Index = static_cast<std::size_t>(~It->second);
    const std::string Reference = Index < List.References.size() ? List.References[Index] : std::string();
    if (Depth >= MaxHelpReferenceDepth) return 0;
    const ComPtr<IClient> Client = GetClientInterface();
    const std::string Source = Client ? Client->GetHelpSource(Reference) : std::string();
    if (Source.empty()) return 0;
    const std::string Other = WithExtension(HostHelpFolder() + std::string(NameOf(Source)), ".hlp");
    if (!platform::FileExists(Other)) return 0;
    std::string Qualified = Reference;
    std::replace(Qualified.begin(), Qualified.end(), ':', '_');
    THelpIdList OtherList;
    std::string OtherFile = Other;
    const Integer Context = LookupHelpContextAt(Qualified, std::string(), OtherFile, OtherList, Depth + 1);
    HelpFile = OtherFile;
    return Context;
}

platform::TPoint CursorPoint() {
    platform::POINT P{};
    platform::GetCursorPos(&P);
    return P;
}

platform::HWND ApplicationWindow() {
    const ComPtr<IClient> Client = GetClientInterface();
    return Client ? Client->GetApplicationHandle() : nullptr;
}

}  // namespace

// ---- Placement ------------------------------------------------------------------------------------

void SetActiveMonitorLookup(TActiveMonitorLookup Lookup) { MonitorLookup = std::move(Lookup); }

bool GetActiveMonitorRect(platform::TRect& Monitor) {
    if (MonitorLookup) return MonitorLookup(Monitor);
    // One screen: every window is nearest to it.
    Monitor = platform::TRect{0, 0, platform::Screen().Width(), platform::Screen().Height()};
    return true;
}

void CenterOnActiveMonitor(platform::TCustomForm& Form) {
    platform::TRect M{};
    if (!GetActiveMonitorRect(M)) return;
    Form.SetBounds((M.Left + M.Right - Form.Width()) / 2, (M.Top + M.Bottom - Form.Height()) / 2, Form.Width(),
                   Form.Height());
}

void PlaceDialogOnMonitor(platform::HWND Window, const platform::TRect& Monitor) {
    platform::RECT W{};
    if (!platform::GetWindowRect(Window, &W)) return;
    const int X = (Monitor.Left + Monitor.Right + W.Left - W.Right) / 2;
    const int Y = (Monitor.Top + Monitor.Bottom + W.Top - W.Bottom) / 3;
    platform::MoveWindow(Window, X, Y, W.Right - W.Left, W.Bottom - W.Top, 0);
}

// ---- Help -------------------------------------------------------------------------------------------

void SetHelpViewer(THelpViewer Viewer) { HelpViewer = std::move(Viewer); }

void ShowHelpRequest(const THelpRequest& Request) {
    if (HelpViewer) HelpViewer(Request);
}

std::string ModuleHelpFileName() {
    std::string Module;
    GetServerModuleFileName(Module);
    return WithExtension(HostHelpFolder() + std::string(NameOf(Module)), ".hlp");
}

std::string ControlHelpFileName() {
    const std::string Module = ModuleHelpFileName();
    return WithExtension(Module, "") + "wth.hlp";
}

std::string MasterHelpFileName() { return HostHelpFolder() + "Vexlor.hlp"; }

std::string HelpIdFileName(const std::string& HelpFile) { return WithExtension(HelpFile, ".id"); }

Integer LookupHelpContext(const std::string& Key, const std::string& Prefix, std::string& HelpFile, THelpIdList& List) {
    return LookupHelpContextAt(Key, Prefix, HelpFile, List, 0);
}

bool IsHelpContainer(const platform::TControl* Control) {
    return dynamic_cast<const platform::TCustomForm*>(Control) || dynamic_cast<const platform::TFrame*>(Control) ||
           dynamic_cast<const platform::TTabSheet*>(Control);
}

// ---- TFormWithHelp ------------------------------------------------------------------------------------

TFormWithHelp::TFormWithHelp(platform::TComponent* AOwner) : TForm(AOwner) {}

bool TFormWithHelp::ChildKey(platform::TWinControl* Sender, std::uint16_t& Key, platform::TShiftState Shift) {
    if (Key == platform::VK_F1 && FHelpEnabled) {
        FF1Handled = 1;
        ShowHelp(Sender);
        return true;
    }
    return TForm::ChildKey(Sender, Key, Shift);
}

bool TFormWithHelp::HelpMessage(Integer ContextType, platform::TControl* Control, platform::TPoint MousePos) {
    const bool Handled = ContextType == 1 && FHelpEnabled && !FF1Handled;
    FF1Handled = 0;
    if (Handled) ShowWhatsThisHelp(Control, MousePos);
    return Handled;
}

Integer TFormWithHelp::HelpContextOf(const platform::TControl* Control, std::string& HelpFile) {
    if (!Control) return 0;
    if (IsHelpContainer(Control) && !dynamic_cast<const platform::TTabSheet*>(Control)) {
        HelpFile = ModuleHelpFileName();
        return LookupHelpContext("Dlg_" + Control->Name(), std::string(), HelpFile, FFormHelp);
    }
    HelpFile = ControlHelpFileName();
    return LookupHelpContext("Dlg_" + Control->Name(), std::string(), HelpFile, FControlHelp);
}

platform::TControl* TFormWithHelp::FindHelpChild(const platform::TWinControl* Parent) {
    if (!Parent) return nullptr;
    for (Integer I = 0; I < Parent->ControlCount(); ++I) {
        platform::TControl* Child = Parent->Controls(I);
        if (!IsHelpContainer(Child)) continue;
        std::string File;
        if (HelpContextOf(Child, File) != 0) return Child;
        return FindHelpChild(dynamic_cast<platform::TWinControl*>(Child));
    }
    return nullptr;
}

void TFormWithHelp::ShowHelp(platform::TControl* Control) {
    platform::TControl* Container = Control;
    while (Container && !IsHelpContainer(Container)) Container = Container->Parent();
    if (!Container || Container == this) Container = FindHelpChild(this);
    // A page control's help is that of its active page.
    if (auto* Pages = dynamic_cast<platform::TPageControl*>(Container)) Container = Pages->ActivePage();
    std::string File;
    if (Container && HelpContextOf(Container, File) == 0)
        Container = FindHelpChild(dynamic_cast<platform::TWinControl*>(Container));
    if (!Container) Container = this;
    Integer Context = HelpContextOf(Container, File);
    if (Context == 0 && Container != this) Context = HelpContextOf(this, File);

    THelpRequest Request;
    Request.Owner = ApplicationWindow();
    if (Context != 0) {
        Request.HelpFile = File;
        Request.Context = Context;
    } else {
        Request.HelpFile = MasterHelpFileName();
        Request.Context = 1;
        Request.Popup = true;
        Request.At = CursorPoint();
    }
    ShowHelpRequest(Request);
}

void TFormWithHelp::ShowWhatsThisHelp(platform::TControl* Control, platform::TPoint MousePos) {
    StatusBarSetState(sbBeforeHelpPopup, {});
    if (!Control) return;
    std::string File = ControlHelpFileName();
    platform::TControl* Container = Control->Parent();
    while (Container && !dynamic_cast<platform::TCustomForm*>(Container) && !dynamic_cast<platform::TFrame*>(Container))
        Container = Container->Parent();
    if (!Container) Container = this;

    // The control's name under the container's name, else under its class name without the
    // leading "T".
    auto Lookup = [&](const platform::TControl* C) {
        Integer Context = LookupHelpContext(C->Name(), Container->Name(), File, FControlHelp);
        std::string Class = Container->ClassName();
        if (!Class.empty() && Class.front() == 'T') Class.erase(0, 1);
        if (Context <= 0 && !platform::SameText(Container->Name(), Class))
            Context = LookupHelpContext(C->Name(), Class, File, FControlHelp);
        return Context;
    };
    Integer Context = Lookup(Control);
    if (Context == 0 && Control->Parent() && Control->Parent() != Container) Context = Lookup(Control->Parent());

    THelpRequest Request;
    Request.HelpFile = File;
    Request.Context = Context;
    Request.Popup = true;
    Request.At = MousePos;
    Request.Owner = ApplicationWindow();
    ShowHelpRequest(Request);
}

// ---- TServerDialog -------------------------------------------------------------------------------------

TServerDialog::TServerDialog(platform::TComponent* AOwner) : TFormWithHelp(AOwner) { BorderIcons |= platform::biHelp; }

void TServerDialog::AfterConstruction() {
    TFormWithHelp::AfterConstruction();
    FOwnerWindow = GetHostMainWindow();
    ApplyTheme(this);
    FBuilt = true;
    CenterOnActiveMonitor(*this);
    // The placement made here stands when the dialog is shown.
    Position = platform::TPosition::poDesigned;
}

namespace {

// The grey text colour becomes the dark 3D shadow in Arial.
void DarkenGreyText(platform::TControl& Control) {
    if (Control.Font().Color() != platform::clGrayText) return;
    Control.Font().SetColor(platform::cl3DDkShadow);
    Control.Font().SetName("Arial");
}

}  // namespace

void TServerDialog::ApplyTheme(platform::TComponent* Component) {
    if (!Component) return;
    // Children and owned components both: a control may be owned by one and shown in another.
    // Themed twice, a control is unchanged the second time.
    if (auto* W = dynamic_cast<platform::TWinControl*>(Component))
        for (Integer I = 0; I < W->ControlCount(); ++I) ApplyTheme(W->Controls(I));
    for (Integer I = 0; I < Component->ComponentCount(); ++I) ApplyTheme(Component->Components(I));
    if (auto* Label = dynamic_cast<platform::TLabel*>(Component)) {
        DarkenGreyText(*Label);
    } else if (auto* Check = dynamic_cast<platform::TCheckBox*>(Component)) {
        Check->SetHeight(19);
        DarkenGreyText(*Check);
    }
}

void TServerDialog::Notification(platform::TComponent* AComponent, platform::TOperation Operation) {
    TFormWithHelp::Notification(AComponent, Operation);
    if (FBuilt && Operation == platform::TOperation::opInsert) ApplyTheme(AComponent);
}

// ---- TServerViewForm -------------------------------------------------------------------------------------

platform::LRESULT TServerViewForm::WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) {
    if (Message == platform::WM_KEYDOWN || Message == platform::WM_SYSKEYDOWN) {
        PassKeyToHost(static_cast<Integer>(WParam));
        return 0;
    }
    return TFormWithHelp::WndProc(Message, WParam, LParam);
}

bool TServerViewForm::PassKeyToHost(Integer KeyCode) {
    const ComPtr<IClient> Client = GetClientInterface();
    const ComPtr<IGUIManager> Manager = Client ? Client->GetGUIManager() : nullptr;
    if (!Manager) return false;
    if (Manager->ProcessKeyStroke(KeyCode, IsAltDown(), IsShiftDown(), IsCtrlDown()) == 0) return false;
    Manager->UpdateInterfaceState();
    return true;
}

// ---- TDialogFrame -----------------------------------------------------------------------------------------

void TDialogFrame::GetIdentifier(std::string& Identifier) {
    GetCaptionInto(Identifier);
    if (Identifier.empty()) Identifier = Name();
    if (Identifier.empty()) Identifier = std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// ---- TStringEditDialog -----------------------------------------------------------------------------------

TStringEditDialog::TStringEditDialog(platform::TComponent* AOwner) : TServerDialog(AOwner) {
    SetName("StringEditDialog");
    SetBounds(0, 0, 350, 110);
    FEdit = new platform::TEdit(this);
    FEdit->SetName("StrEditBox");
    FEdit->MaxLength = 255;
    FEdit->SetBounds(12, 12, 318, 21);
    FEdit->SetParent(this);
    struct TButtonRow {
        const char* Name;
        const char* Caption;
        platform::TModalResult Result;
        Integer Left;
    };
    for (const TButtonRow& Row :
         {TButtonRow{"Button1", "OK", platform::mrOk, 174}, TButtonRow{"Button2", "Cancel", platform::mrCancel, 255}}) {
        auto* B = new platform::TButton(this);
        B->SetName(Row.Name);
        B->SetCaption(Row.Caption);
        B->ModalResult = Row.Result;
        B->Default = Row.Result == platform::mrOk;
        B->Cancel = Row.Result == platform::mrCancel;
        B->SetBounds(Row.Left, 46, 75, 25);
        B->SetParent(this);
    }
}

bool TStringEditDialog::EditStringDialog(std::string& Text, std::string_view Caption) {
    std::unique_ptr<TStringEditDialog> Dialog;
    try {
        Dialog.reset(platform::TComponent::Create<TStringEditDialog>(nullptr));
    } catch (const std::exception&) {
        return false;
    }
    Dialog->FEdit->SetText(Text.substr(0, 255));
    Dialog->SetCaption(std::string(Caption));
    if (Dialog->ShowModal() != platform::mrOk) return false;
    Text = Dialog->FEdit->Text().substr(0, 255);
    return true;
}

// ---- TExternalFormComponent -------------------------------------------------------------------------------

TExternalFormComponent::TExternalFormComponent(platform::TComponent* AOwner) : TPanel(AOwner) {
    BevelOuter = platform::TBevelCut::bvNone;
    BevelInner = platform::TBevelCut::bvNone;
    TabStop = true;
}

TExternalFormComponent::~TExternalFormComponent() {
    if (FExternalForm) {
        FExternalForm->Hide();
        FExternalForm->Detach();
    }
    FExternalForm = nullptr;
}

platform::HRESULT TExternalFormComponent::QueryInterface(const platform::GUID& IID, void** Object) {
    if (!Object) return platform::E_POINTER;
    if (IID == platform::IUnknown::IID || IID == IExternalFormHolder::IID) {
        *Object = static_cast<IExternalFormHolder*>(this);
        return platform::S_OK;
    }
    *Object = nullptr;
    return platform::E_NOINTERFACE;
}

void TExternalFormComponent::SetExternalForm(IExternalForm* Form) {
    if (Form == FExternalForm.Get()) return;
    if (FExternalForm) FExternalForm->Detach();
    FExternalForm = nullptr;
    if (!Form) return;
    SetCaption(Form->GetFormCaption());
    // The panel's window is made anew for the new form.
    SetVisible(false);
    platform::TWinControl* OldParent = Parent();
    DestroyWindowHandle();
    SetParent(nullptr);
    SetParent(OldParent);
    if (Parent()) Handle();
    FExternalForm = ComPtr<IExternalForm>(Form);
    FExternalForm->SetHolder(this);
    // The form goes into the panel's window once there is one to go into.
    if (WindowAllocated()) FExternalForm->Attach();
}

void TExternalFormComponent::DestroyPanelWindow() {
    if (FExternalForm && WindowAllocated()) FExternalForm->Detach();
    DestroyWindowHandle();
}

void TExternalFormComponent::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FExternalForm) FExternalForm->SetBounds(Left(), Top(), Width(), Height());
}

void TExternalFormComponent::SetFocus() {
    if (WindowAllocated() && Enabled()) FocusExternalForm();
}

void TExternalFormComponent::FocusExternalForm() {
    if (FExternalForm) FExternalForm->SetFocus();
    if (OnFormFocused) OnFormFocused();
}

platform::LRESULT TExternalFormComponent::GetDialogCode() {
    if (!FExternalForm) return 0;
    const platform::HWND Window = FExternalForm->GetHandle();
    return Window ? platform::SendMessage(Window, platform::WM_GETDLGCODE, 0, 0) : 0;
}

// ---- WrapInBorderPanel ------------------------------------------------------------------------------------

platform::TPanel* WrapInBorderPanel(platform::TCustomForm& Dialog, platform::TWinControl& Control) {
    auto* Panel = new platform::TPanel(&Dialog);
    Panel->BevelOuter = platform::TBevelCut::bvNone;
    Panel->BevelInner = platform::TBevelCut::bvNone;
    Panel->BorderStyle = platform::TBorderStyle::bsSingle;
    Panel->BorderWidth = 0;
    Panel->ShowCaption = false;
    Panel->SetColor(platform::clBtnShadow);
    Panel->SetParent(Control.Parent());
    Panel->Anchors = Control.Anchors;
    Panel->SetBoundsRect(Control.BoundsRect());
    Panel->SetTabOrder(Control.TabOrder());
    Control.SetParent(Panel);
    Control.SetTabOrder(0);
    Control.SetAlign(platform::TAlign::alClient);
    return Panel;
}

void ResetFormBases() {
    MonitorLookup = nullptr;
    HelpViewer = nullptr;
}

}  // namespace trazelle
