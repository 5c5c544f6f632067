#include "host/HostWindow.h"

#include <algorithm>
#include <optional>

#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Gdi.h"

namespace vexlor {

using namespace platform;

// ---- THostProgressBar ----------------------------------------------------------------------------

THostProgressBar::THostProgressBar(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBtnFace); }

void THostProgressBar::SetPosition(Integer Value) {
    Value = std::clamp<Integer>(Value, 0, 100);
    if (Value == FPosition) return;
    FPosition = Value;
    Invalidate();
}

void THostProgressBar::Paint(HDC Dc) {
    TCustomControl::Paint(Dc);
    const int W = Width(), H = Height();
    if (W < 4 || H < 4) return;
    HBRUSH Frame = CreateSolidBrush(ColorToRGB(clBtnShadow));
    HBRUSH Back = CreateSolidBrush(ColorToRGB(clWindow));
    HBRUSH Bar = CreateSolidBrush(ColorToRGB(clHighlight));
    RECT Outer{1, 2, W - 1, H - 2};
    FillRect(Dc, &Outer, Frame);
    RECT Inner{2, 3, W - 2, H - 3};
    FillRect(Dc, &Inner, Back);
    RECT Done{2, 3, 2 + (W - 4) * FPosition / 100, H - 3};
    if (Done.Right > Done.Left) FillRect(Dc, &Done, Bar);
    DeleteObject(Frame);
    DeleteObject(Back);
    DeleteObject(Bar);
}

// ---- The holder of the embedded views ------------------------------------------------------------------

class THostWindow::THolder : public TImplements<TInterfacedObject, trazelle::IExternalFormHolder> {
public:
    explicit THolder(TWinControl* AArea) : Area(AArea) {}
    HWND GetWindow() override { return Area ? Area->Handle() : nullptr; }
    TWinControl* Area;
};

// ---- THostWindow ---------------------------------------------------------------------------------------

THostWindow::THostWindow(TComponent* AOwner, THostClient& AClient) : TForm(AOwner), FClient(AClient) {
    SetName("VexlorMainForm");
    SetCaption("Vexlor");
    SetBounds(0, 0, 900, 640);
    Position = TPosition::poScreenCenter;

    FMenu = new TMainMenu(this);
    FMenu->SetName("MainMenu");
    Menu = FMenu;
    auto AddItem = [this](TMenuItem* Parent, const std::string& Caption, TNotifyEvent OnClick) {
        auto* Item = new TMenuItem(this);
        Item->Caption = Caption;
        Item->OnClick = std::move(OnClick);
        Parent->Add(Item);
        return Item;
    };
    TMenuItem* FileMenu = AddItem(FMenu->Items(), "&File", {});
    for (const char* Kind : {"PCB", "PCBLIB"})
        AddItem(FileMenu, std::string("New ") + Kind, [this, Kind](TObject*) {
            std::string Error;
            if (!FClient.NewDocument(Kind, Error)) MessageBox(nullptr, Error, CaptionError, MB_OK | MB_ICONERROR);
        });
    AddItem(FileMenu, "&Open...", [this](TObject*) { OpenFileFromDialog(); });
    AddItem(FileMenu, "-", {});
    AddItem(FileMenu, "E&xit", [this](TObject*) { Close(); });
    FProcessMenu = AddItem(FMenu->Items(), "&Processes", {});
    FWindowMenu = AddItem(FMenu->Items(), "&Documents", {});

    FCommandBar = new TPanel(this);
    FCommandBar->SetName("CommandBar");
    FCommandBar->SetCaption("");
    FCommandBar->SetHeight(30);
    FCommandBar->SetAlign(TAlign::alTop);
    FCommandBar->SetParent(this);

    auto* Prompt = new TLabel(this);
    Prompt->SetName("ProcessLabel");
    Prompt->SetCaption("Process:");
    Prompt->SetBounds(8, 8, 56, 16);
    Prompt->SetParent(FCommandBar);

    FProcessLine = new TEdit(this);
    FProcessLine->SetName("ProcessLine");
    FProcessLine->SetText("");
    FProcessLine->SetBounds(68, 4, 640, 22);
    FProcessLine->Anchors = akLeft | akTop | akRight;
    FProcessLine->SetParent(FCommandBar);
    FProcessLine->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key != VK_RETURN) return;
        Key = 0;
        RunProcessLine();
    };

    auto* Run = new TButton(this);
    Run->SetName("RunButton");
    Run->SetCaption("Run");
    Run->SetBounds(716, 3, 72, 24);
    Run->Anchors = akTop | akRight;
    Run->OnClick = [this](TObject*) { RunProcessLine(); };
    Run->SetParent(FCommandBar);

    FStatusArea = new TPanel(this);
    FStatusArea->SetName("StatusArea");
    FStatusArea->SetCaption("");
    FStatusArea->BevelOuter = TBevelCut::bvNone;
    FStatusArea->SetHeight(22);
    FStatusArea->SetAlign(TAlign::alBottom);
    FStatusArea->SetParent(this);

    FProgressBar = new THostProgressBar(this);
    FProgressBar->SetName("ProgressBar");
    FProgressBar->SetWidth(180);
    FProgressBar->SetAlign(TAlign::alRight);
    FProgressBar->SetVisible(false);
    FProgressBar->SetParent(FStatusArea);

    FStatusBar = new TStatusBar(this);
    FStatusBar->SetName("StatusBar");
    FStatusBar->SetAlign(TAlign::alClient);
    for (Integer Width : {260, 320, 200}) FStatusBar->AddPanel().Width = Width;
    FStatusBar->Panels(0).Text = "Ready";
    FStatusBar->PanelsChanged();
    FStatusBar->SetParent(FStatusArea);

    FDocumentArea = new TPanel(this);
    FDocumentArea->SetName("DocumentArea");
    FDocumentArea->SetCaption("No document open");
    FDocumentArea->BevelOuter = TBevelCut::bvLowered;
    FDocumentArea->SetColor(clGray);
    FDocumentArea->SetAlign(TAlign::alClient);
    FDocumentArea->SetParent(this);
    FDocumentArea->OnResize = [this](TObject*) { LayoutViews(); };

    FHolder = ComPtr<trazelle::IExternalFormHolder>(new THolder(FDocumentArea));

    FClient.GUI().OnKeyStroke = [this](Integer Key, bool Alt, bool Shift, bool Ctrl) -> Integer {
        const TShiftState State = (Alt ? ssAlt : 0u) | (Shift ? ssShift : 0u) | (Ctrl ? ssCtrl : 0u);
        return FMenu->IsShortCut(ShortCut(static_cast<std::uint16_t>(Key), State)) ? -1 : 0;
    };
}

THostWindow::~THostWindow() {
    FClient.GUI().OnKeyStroke = nullptr;
    if (FClient.GUI().OnUpdateInterface) FClient.GUI().OnUpdateInterface = nullptr;
    FShown = nullptr;
}

void THostWindow::RebuildProcessMenu() {
    FProcessMenu->Clear();
    for (const std::string& Server : FClient.ServerNames()) {
        auto* ServerItem = new TMenuItem(this);
        ServerItem->Caption = Server;
        // As the server's menu drops down, each process tells whether it may run now.
        ServerItem->OnClick = [this, ServerItem, Server](TObject*) {
            for (Integer i = 0; i < ServerItem->Count(); ++i) {
                TMenuItem* Item = ServerItem->Items(i);
                Item->Enabled = FClient.GetProcessState(Server + ":" + Item->Caption).Enabled != 0;
            }
        };
        FProcessMenu->Add(ServerItem);
        for (const std::string& Name : FClient.ProcessNames(Server)) {
            auto* Item = new TMenuItem(this);
            Item->Caption = Name;
            const std::string Text = Server + ":" + Name;
            Item->OnClick = [this, Text](TObject*) {
                FProcessLine->SetText(Text);
                RunProcessLine();
            };
            ServerItem->Add(Item);
        }
    }
}

void THostWindow::RunProcessLine() {
    const std::string Text = Trim(FProcessLine->Text());
    if (Text.empty()) return;
    const TRunResult R = FClient.RunProcess(Text);
    if (R.Status != TRunStatus::Ran) {
        MessageBox(Handle(), R.Message, CaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    StatusText(1, "Ran " + Text);
}

void THostWindow::OpenFileFromDialog() {
    std::string Name;
    if (!InputQuery("Open", "File name:", Name) || Trim(Name).empty()) return;
    std::string Error;
    if (!FClient.OpenFile(Trim(Name), Error)) MessageBox(Handle(), Error, CaptionError, MB_OK | MB_ICONERROR);
}

void THostWindow::StatusText(Integer Pane, const std::string& Text) {
    if (Pane < 1 || Pane > FStatusBar->PanelCount()) return;
    FStatusBar->Panels(Pane - 1).Text = Text;
    FStatusBar->PanelsChanged();
}

void THostWindow::ProgressVisible(bool Visible) { FProgressBar->SetVisible(Visible); }

void THostWindow::ProgressBegin(const std::string& Caption) {
    FProgressBar->SetPosition(0);
    FProgressBar->SetVisible(true);
    FProgressBar->Hint = Caption;
    FProgressBar->Repaint();
}

void THostWindow::ProgressPercent(Integer Percent) {
    FProgressBar->SetPosition(Percent);
    FProgressBar->Repaint();
}

void THostWindow::ProgressEnd() { FProgressBar->SetPosition(0); }

void THostWindow::DocumentsChanged() {
    FWindowMenu->Clear();
    for (const auto& D : FClient.Documents()) {
        auto* Item = new TMenuItem(this);
        Item->Caption = D->GetFileName().empty() ? "(new " + D->GetKind() + ")" : D->GetFileName();
        IServerDocument* Raw = D.Get();
        Item->OnClick = [this, Raw](TObject*) {
            for (const auto& Open : FClient.Documents())
                if (Open.Get() == Raw) FClient.ShowDocument(Raw);
        };
        FWindowMenu->Add(Item);
    }
    bool StillOpen = false;
    for (const auto& D : FClient.Documents()) StillOpen = StillOpen || D.Get() == FShown.Get();
    if (!StillOpen) ShowDocumentViews(nullptr);
}

void THostWindow::DocumentShown(IServerDocument* Document) { ShowDocumentViews(Document); }

void THostWindow::Note(const std::string& Text) { StatusText(3, Text); }

void THostWindow::ShowDocumentViews(IServerDocument* Document) {
    if (FShown.Get() == Document) {
        LayoutViews();
        return;
    }
    if (FShown) {
        for (Integer i = 0; i < FShown->GetViewCount(); ++i)
            if (const ComPtr<IServerDocumentView> V = FShown->GetView(i)) {
                V->Hide();
                V->SetHolder(nullptr);
            }
    }
    FShown = ComPtr<IServerDocument>(Document);
    FDocumentArea->SetCaption(Document ? std::string() : std::string("No document open"));
    SetCaption(Document ? "Vexlor - " + (Document->GetFileName().empty() ? "(new " + Document->GetKind() + ")"
                                                                          : Document->GetFileName())
                        : std::string("Vexlor"));
    if (!Document) return;
    for (Integer i = 0; i < Document->GetViewCount(); ++i) {
        const ComPtr<IServerDocumentView> V = Document->GetView(i);
        if (!V || V->IsPanel()) continue;  // panels have no place in this host's window
        V->SetHolder(FHolder.Get());
        V->Attach();
        break;  // the document's main view fills the area
    }
    LayoutViews();
}

void THostWindow::LayoutViews() {
    if (!FShown) return;
    for (Integer i = 0; i < FShown->GetViewCount(); ++i) {
        const ComPtr<IServerDocumentView> V = FShown->GetView(i);
        if (!V || V->IsPanel()) continue;
        V->SetBounds(0, 0, FDocumentArea->ClientWidth(), FDocumentArea->ClientHeight());
        V->Show();
        break;
    }
}

// ---- Message boxes and prompts on a display ----------------------------------------------------------

namespace {

std::optional<int> PresentBox(const TMessageRequest& R) {
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->SetName("MessageForm");
    Form->SetCaption(R.Caption);
    Form->BorderStyle = TFormBorderStyle::bsDialog;
    Form->Position = TPosition::poMainFormCenter;
    const Integer Buttons = static_cast<Integer>(R.Buttons.size());
    const Integer Width = std::max<Integer>(360, Buttons * 84 + 16);
    Form->SetBounds(0, 0, Width, 140);
    auto* Text = new TLabel(Form.get());
    Text->SetName("Message");
    Text->SetCaption(R.Text);
    Text->SetBounds(16, 16, Width - 32, 60);
    Text->SetParent(Form.get());
    Integer Left = Width - Buttons * 84 - 8;
    for (const TMessageButton& B : R.Buttons) {
        auto* Button = new TButton(Form.get());
        Button->SetName(B.Name);
        Button->SetCaption(B.Caption);
        Button->ModalResult = B.Result;
        Button->Default = B.Result == R.DefaultResult;
        Button->Cancel = B.Result == R.CancelResult;
        Button->SetBounds(Left, 92, 76, 25);
        Button->SetParent(Form.get());
        Left += 84;
    }
    const TModalResult Result = Form->ShowModal();
    if (Result == mrNone) return std::nullopt;
    return Result == mrCancel && R.CancelResult != 0 ? R.CancelResult : Result;
}

std::optional<bool> PresentPrompt(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->SetName("PromptForm");
    Form->SetCaption(Caption);
    Form->BorderStyle = TFormBorderStyle::bsDialog;
    Form->Position = TPosition::poMainFormCenter;
    Form->SetBounds(0, 0, 360, 130);
    auto* Label = new TLabel(Form.get());
    Label->SetName("Prompt");
    Label->SetCaption(Prompt);
    Label->SetBounds(16, 12, 328, 16);
    Label->SetParent(Form.get());
    auto* Edit = new TEdit(Form.get());
    Edit->SetName("Value");
    Edit->SetText(Value);
    Edit->SetBounds(16, 34, 328, 22);
    Edit->SetParent(Form.get());
    for (auto [Name, Result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
        auto* B = new TButton(Form.get());
        B->SetName(Name);
        B->SetCaption(Name);
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->Cancel = Result == mrCancel;
        B->SetBounds(Result == mrOk ? 188 : 268, 68, 76, 25);
        B->SetParent(Form.get());
    }
    if (Form->ShowModal() != mrOk) return false;
    Value = Edit->Text();
    return true;
}

}  // namespace

void InstallBoxPresenters() {
    SetMessagePresenter(&PresentBox);
    SetPromptPresenter(&PresentPrompt);
}

void RemoveBoxPresenters() {
    SetMessagePresenter({});
    SetPromptPresenter({});
}

}  // namespace vexlor
