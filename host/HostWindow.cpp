/*
 * Builds the main window, with its menus, process line, status bar and areas for document views,
 * and keeps it in step with the client's documents. Menu items and the process line both run
 * through RunProcessLine, which reports to the first status pane. ShowDocumentViews swaps the
 * views when the document changes: it detaches the old ones before deleting their panels, then
 * attaches the new ones through holders. Resizes and splitter moves then go through LayoutViews,
 * ApplyPanelShares and TakePanelShares, which share FPanelPlaces. The presenters at the end draw
 * message boxes and prompts without needing the window object.
 */
#include "host/HostWindow.h"

#include "host/ProcessFamilies.h"
#include "platform/core/IniFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/StdCtrlsCom.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace vexlor {

using namespace platform;

// ---- THostProgressBar ----------------------------------------------------------------------------

THostProgressBar::THostProgressBar(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBtnFace); }

void THostProgressBar::SetPosition(Integer Value) {
    // Clamping keeps Paint's bar inside the frame whatever percentage a caller reports: 130
    // becomes 100 and -5 becomes 0. An unchanged value ends the call without a repaint.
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
    // The border is what remains of this filled rectangle once the inner one, a pixel smaller on
    // each side, is painted over it.
    FillRect(Dc, &Outer, Frame);
    RECT Inner{2, 3, W - 2, H - 3};
    FillRect(Dc, &Inner, Back);
    // The bar grows over the inner width, W - 4. With a width of 180 and position 50 its right
    // edge is 2 + 176 * 50 / 100 = 90; at 100 it is 178, the inner edge. At 0 both edges are 2 and
    // nothing is filled.
    RECT Done{2, 3, 2 + (W - 4) * FPosition / 100, H - 3};
    if (Done.Right > Done.Left) FillRect(Dc, &Done, Bar);
    // The brushes are made anew on each paint, so they must be released here or every repaint
    // would use up more GDI handles.
    DeleteObject(Frame);
    DeleteObject(Back);
    DeleteObject(Bar);
}

// ---- The side panels' shares ---------------------------------------------------------------------------

namespace {

// How much of the side area's height a panel view gets, by its kind: the navigator's (and the
// footprint library's) stacked lists and overview most, then the list panel's query and list,
// then the inspector's rows.
double PanelWeight(const std::string& ViewName) {
    // The numbers are only weights relative to the other panels in the same column;
    // ShowDocumentViews divides them by the column's sum. An unknown view name gets the same
    // weight as the inspector.
    if (SameText(ViewName, "PCBNavigator") || SameText(ViewName, "PCBLibPanel")) return 5;
    if (SameText(ViewName, "PCBExpressionFilter")) return 4;
    return 3;
}

}  // namespace

// ---- The holder of the embedded views ------------------------------------------------------------------

class THostWindow::THolder : public TImplements<TInterfacedObject, trazelle::IExternalFormHolder> {
public:
    explicit THolder(TWinControl* AArea) : Area(AArea) {}
    HWND GetWindow() override { return Area ? Area->Handle() : nullptr; }
    // Not owned. The panel must outlive the use of the holder, which is why views are given a null
    // holder before their places are deleted.
    TWinControl* Area;
};

// ---- THostWindow ---------------------------------------------------------------------------------------

THostWindow::THostWindow(TComponent* AOwner, THostClient& AClient) : TForm(AOwner), FClient(AClient) {
    SetName("VexlorMainForm");
    SetCaption("Vexlor");
    // The design size; the controls below are anchored to it and follow the window when it
    // takes its place on the screen at the end.
    SetBounds(0, 0, 900, 640);

    FMenu = new TMainMenu(this);
    FMenu->SetName("MainMenu");
    Menu = FMenu;
    // Keys of 0 means no shortcut. The new item is returned so that the caller can hang further
    // items below it or keep it for rebuilding.
    auto AddItem = [this](TMenuItem* Parent, const std::string& Caption, TNotifyEvent OnClick, TShortCut Keys = 0) {
        auto* Item = new TMenuItem(this);
        Item->Caption = Caption;
        Item->OnClick = std::move(OnClick);
        Item->ShortCut = Keys;
        Parent->Add(Item);
        return Item;
    };
    TMenuItem* FileMenu = AddItem(FMenu->Items(), "&File", {});
    // The click handler keeps only the pointer Kind, which is enough because it points at a string
    // literal. Ctrl+N goes to the PCB entry alone, so the two entries do not compete for it.
    for (const char* Kind : {"PCB", "PCBLIB"})
        AddItem(
            FileMenu, std::string("New ") + Kind,
            [this, Kind](TObject*) {
                std::string Error;
                if (!FClient.NewDocument(Kind, Error)) MessageBox(Handle(), Error, CaptionError, MB_OK | MB_ICONERROR);
            },
            std::string_view(Kind) == "PCB" ? ShortCut('N', ssCtrl) : 0);
    AddItem(
        FileMenu, "&Open...", [this](TObject*) { OpenFileFromDialog(); }, ShortCut('O', ssCtrl));
    AddItem(FileMenu, "-", {});
    AddItem(
        FileMenu, "E&xit", [this](TObject*) { Close(); }, ShortCut('Q', ssCtrl));
    // Rebuilt as it drops down after the focused document changed (never while one of its
    // items is running a process).
    FProcessMenu = AddItem(FMenu->Items(), "&Processes", [this](TObject*) {
        if (FProcessMenuStale) RebuildProcessMenu();
    });
    FWindowMenu = AddItem(FMenu->Items(), "&Documents", {});
    // This runs before the areas below exist. That works because FShown is still null:
    // ShowDocumentViews(nullptr) sees no change and goes to LayoutViews, which returns at once.
    // Code added on that path must not touch the panels. The call also marks the process menu
    // stale, so its first drop-down builds it.
    DocumentsChanged();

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
    // The edit ends at 68 + 744 = 812, 8 short of the Run button, which itself ends at 892 of the
    // 900 design width. The anchors keep these gaps as the bar is stretched.
    FProcessLine->SetBounds(68, 4, 744, 22);
    FProcessLine->Anchors = akLeft | akTop | akRight;
    FProcessLine->SetParent(FCommandBar);
    FProcessLine->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key != VK_RETURN) return;
        // Clearing the key marks Enter as used up, so it is not handled again after the line has
        // run.
        Key = 0;
        RunProcessLine();
    };

    auto* Run = new TButton(this);
    Run->SetName("RunButton");
    Run->SetCaption("Run");
    Run->SetBounds(820, 3, 72, 24);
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
    // Three panes. RunProcessLine writes to the first and Note and TextDocument to the third.
    // StatusText counts them from 1, while Panels counts from 0.
    for (Integer Width : {260, 320, 200}) FStatusBar->AddPanel().Width = Width;
    FStatusBar->Panels(0).Text = "Ready";
    FStatusBar->PanelsChanged();
    FStatusBar->SetParent(FStatusArea);

    // The side panels of the shown document, at the right of the document area.
    FPanelArea = new TPanel(this);
    FPanelArea->SetName("PanelArea");
    FPanelArea->SetCaption("");
    FPanelArea->BevelOuter = TBevelCut::bvNone;
    FPanelArea->SetWidth(260);
    FPanelArea->SetAlign(TAlign::alRight);
    FPanelArea->SetVisible(false);
    FPanelArea->SetParent(this);
    // The side area and the document area both lay the views out again when resized, because the
    // embedded views are sized by explicit calls to SetBounds.
    FPanelArea->OnResize = [this](TObject*) { LayoutViews(); };
    FPanelSplitter = new TSplitter(this);
    FPanelSplitter->SetName("PanelSplitter");
    FPanelSplitter->SetWidth(4);
    FPanelSplitter->SetAlign(TAlign::alRight);
    FPanelSplitter->SetVisible(false);
    FPanelSplitter->SetParent(this);

    FDocumentArea = new TPanel(this);
    FDocumentArea->SetName("DocumentArea");
    FDocumentArea->SetCaption("No document open");
    FDocumentArea->BevelOuter = TBevelCut::bvLowered;
    FDocumentArea->SetColor(clGray);
    FDocumentArea->SetAlign(TAlign::alClient);
    FDocumentArea->SetParent(this);
    FDocumentArea->OnResize = [this](TObject*) { LayoutViews(); };

    // One holder for the document area serves the main view of whichever document is shown,
    // whereas each panel view gets a holder of its own.
    FHolder = ComPtr<trazelle::IExternalFormHolder>(new THolder(FDocumentArea));

    PlaceOnScreen();

    // The menu's shortcuts work wherever the focus is in the window.
    KeyPreview = true;
    OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState Shift) {
        // Only combinations with Ctrl or Alt are tried, so plain typing reaches the focused
        // control. A key that a menu item took is cleared and goes no further.
        if ((Shift & (ssCtrl | ssAlt)) && FMenu->IsShortCut(ShortCut(Key, Shift))) Key = 0;
    };
    // Keystrokes that arrive through the client's GUI are matched against the same menu; -1 says
    // an item took the key and 0 that none did. The handler captures this, so the destructor has
    // to remove it.
    FClient.GUI().OnKeyStroke = [this](Integer Key, bool Alt, bool Shift, bool Ctrl) -> Integer {
        const TShiftState State = (Alt ? ssAlt : 0u) | (Shift ? ssShift : 0u) | (Ctrl ? ssCtrl : 0u);
        return FMenu->IsShortCut(ShortCut(static_cast<std::uint16_t>(Key), State)) ? -1 : 0;
    };
}

THostWindow::~THostWindow() {
    if (RememberPlace) SavePlace();
    // The hooks belong to the client's GUI object and may refer to this window, so they are
    // cleared before the window is taken apart.
    FClient.GUI().OnKeyStroke = nullptr;
    if (FClient.GUI().OnUpdateInterface) FClient.GUI().OnUpdateInterface = nullptr;
    // The views' forms leave the window before it goes.
    ShowDocumentViews(nullptr);
    FShown = nullptr;
}

// ---- The window's place on the screen ------------------------------------------------------------

namespace {

const char* const PlaceSection = "MainWindow";
// From this client width on, the side panels stand in two columns; in one, below this client
// height they are shown on pages.
constexpr Integer TwoColumnWidth = 1100;
constexpr Integer StackedHeight = 1000;
// Smaller than this the window's bars and panels no longer show their contents.
constexpr Integer MinimumWidth = 480, MinimumHeight = 360;

}  // namespace

std::string THostWindow::SettingsFile() { return GetSettingsFolder() + "\\Vexlor.ini"; }

void THostWindow::PlaceOnScreen() {
    const TRect Area = Screen().WorkAreaRect();
    // With any other position mode the form could be moved when it is first shown, undoing the
    // bounds set below.
    Position = TPosition::poDesigned;
    // The place kept by the last run, when it still fits the screen: a window larger than the
    // work area (a smaller screen now) or smaller than its minimum takes the default; one that
    // stands partly off the work area is moved onto it.
    const TIniFile Ini(SettingsFile());
    // A missing entry reads as 0, which fails the minimum test below, so a first run falls through
    // to the default place.
    const Integer W = Ini.ReadInteger(PlaceSection, "Width", 0), H = Ini.ReadInteger(PlaceSection, "Height", 0);
    if (W >= MinimumWidth && H >= MinimumHeight && W <= Area.Width() && H <= Area.Height()) {
        // The size test above guarantees that the upper limit is not below the lower one, as
        // std::clamp requires. On a work area from 0 to 1920 a window 1200 wide with a kept left
        // of 1000 is moved to 720.
        const Integer L =
            std::clamp<Integer>(Ini.ReadInteger(PlaceSection, "Left", Area.Left), Area.Left, Area.Right - W);
        const Integer T =
            std::clamp<Integer>(Ini.ReadInteger(PlaceSection, "Top", Area.Top), Area.Top, Area.Bottom - H);
        SetBounds(L, T, W, H);
        // The bounds are set before maximising, so the window has a normal place to return to when
        // it is restored.
        if (Ini.ReadBool(PlaceSection, "Maximized", false)) WindowState = TWindowState::wsMaximized;
        return;
    }
    // The default is four fifths of the work area, raised to the minimum but not beyond the area
    // itself. A width of 1920 gives 1536, centred with 192 on either side; a width of 500 gives
    // 480 instead of 400; a width of 400 gives 400.
    const Integer DefaultW = std::max<Integer>(Area.Width() * 4 / 5, std::min<Integer>(MinimumWidth, Area.Width()));
    const Integer DefaultH = std::max<Integer>(Area.Height() * 4 / 5, std::min<Integer>(MinimumHeight, Area.Height()));
    SetBounds(Area.Left + (Area.Width() - DefaultW) / 2, Area.Top + (Area.Height() - DefaultH) / 2, DefaultW, DefaultH);
}

void THostWindow::SavePlace() {
    // The destructor calls this, and an exception leaving a destructor would end the program, so a
    // failure to write is only reported.
    try {
        TIniFile Ini(SettingsFile());
        const bool Maximized = WindowState == TWindowState::wsMaximized;
        // Written before the early return, so the flag is brought up to date even when the place
        // is left as it was. A minimised window stores false here.
        Ini.WriteBool(PlaceSection, "Maximized", Maximized);
        // A maximised window keeps the place it had before, to come back to.
        if (Maximized || WindowState == TWindowState::wsMinimized) return;
        Ini.WriteInteger(PlaceSection, "Left", Left());
        Ini.WriteInteger(PlaceSection, "Top", Top());
        Ini.WriteInteger(PlaceSection, "Width", Width());
        Ini.WriteInteger(PlaceSection, "Height", Height());
    } catch (const std::exception& E) {
        // Closing goes on; the next start takes the default place.
        std::fprintf(stderr, "vexlor: the window's place was not kept: %s\n", E.what());
    }
}

void THostWindow::RebuildProcessMenu() {
    // Cleared before the work, so the menu counts as current even when there is no server and it
    // stays empty. DocumentsChanged and DocumentShown set it again.
    FProcessMenuStale = false;
    FProcessMenu->Clear();
    // The focused document's server and kind; without a document, the first server's
    // processes are shown, none of them enabled.
    std::string Server, Kind;
    if (FShown) {
        // A document without a server module leaves Server empty, and the menu then gets no
        // entries.
        if (const ComPtr<IServerModule> M = FShown->GetServerModule()) Server = M->GetServerName();
        Kind = FShown->GetKind();
    } else if (!FClient.ServerNames().empty()) {
        Server = FClient.ServerNames().front();
    }
    if (Server.empty()) return;
    std::vector<TMenuItem*> Families;
    for (const std::string& Family : ProcessFamilies()) {
        auto* Item = new TMenuItem(this);
        Item->Caption = Family;
        // As a family drops down, each process tells whether it may run now; one that is not
        // available in this version (Tag 0) stays grey.
        Item->OnClick = [this, Item, Server, Kind](TObject*) {
            for (Integer i = 0; i < Item->Count(); ++i) {
                TMenuItem* P = Item->Items(i);
                // The cheap tests come first, so the client is asked for a process's state only
                // when a document is shown, the process is available and it fits the kind.
                P->Enabled = FShown && P->Tag != 0 && ProcessFitsKind(P->Caption, Kind) &&
                             FClient.GetProcessState(Server + ":" + P->Caption).Enabled != 0;
            }
        };
        Families.push_back(Item);
    }
    for (const THostClient::TProcessEntry& Process : FClient.ProcessCatalogue(Server)) {
        const std::string& Name = Process.Name;
        // This filter decides whether a process is listed at all; ProcessFitsKind later decides
        // only whether a listed one is enabled. With no document shown the whole catalogue is
        // listed.
        if (FShown && !ProcessShownForKind(Name, Kind)) continue;
        const auto Family = std::find(ProcessFamilies().begin(), ProcessFamilies().end(), ProcessFamily(Name));
        // Families has one item for each entry of ProcessFamilies, in the same order, so a
        // position found there is also the index here. This relies on ProcessFamily returning a
        // name from that list.
        TMenuItem* Parent = Families[static_cast<std::size_t>(Family - ProcessFamilies().begin())];
        auto* Item = new TMenuItem(this);
        Item->Caption = Name;
        Item->Enabled = false;  // told as the family drops down
        Item->Tag = Process.Available ? 1 : 0;
        if (!Process.Available) Item->Hint = "Not available in this version";
        const std::string Text = Server + ":" + Name;
        Item->OnClick = [this, Text](TObject*) {
            // The text goes through the process line, so a menu choice is reported like a typed
            // one and stays there to be edited or run again.
            FProcessLine->SetText(Text);
            RunProcessLine();
        };
        Parent->Add(Item);
    }
    // Families were created before it was known which would receive processes. Those with none are
    // not yet in any menu and are deleted here.
    for (TMenuItem* Family : Families) {
        if (Family->Count() > 0)
            FProcessMenu->Add(Family);
        else
            delete Family;
    }
}

// Returns true only when the process ran. Blank text returns false and leaves the status bar
// untouched; other outcomes are written to the first pane along with the trimmed text.
bool THostWindow::RunProcessLine() {
    const std::string Text = Trim(FProcessLine->Text());
    if (Text.empty()) return false;
    const TRunResult R = FClient.RunProcess(Text);
    switch (R.Status) {
        case TRunStatus::Ran: StatusText(1, "Ran " + Text); return true;
        case TRunStatus::NotDone:
            // The module has said why in its own box, if it had a reason to give.
            StatusText(1, "Not done: " + Text);
            // With a document shown only the status pane tells of it here, which avoids a second
            // box after the module's own.
            if (!FShown) MessageBox(Handle(), R.Message, CaptionWarning, MB_OK | MB_ICONWARNING);
            return false;
        default:
            StatusText(1, "Failed: " + Text);
            MessageBox(Handle(), R.Message, CaptionError, MB_OK | MB_ICONERROR);
            return false;
    }
}

void THostWindow::OpenFileFromDialog() {
    // The dialog has no owner; the smart pointer frees it on every way out, including a cancelled
    // choice.
    TComponentPtr<TOpenDialog> Dialog(TComponent::Create<TOpenDialog>(nullptr));
    Dialog->Title = "Open";
    Dialog->Filter =
        "Boards and libraries (*.PcbDoc;*.pcb;*.PcbLib;*.lib)|*.PcbDoc;*.pcb;*.PcbLib;*.lib|"
        "Boards (*.PcbDoc;*.pcb)|*.PcbDoc;*.pcb|Footprint libraries (*.PcbLib;*.lib)|*.PcbLib;*.lib|"
        "All files (*)|*";
    if (!Dialog->Execute()) return;
    std::string Error;
    // The reason names the file.
    if (!FClient.OpenFile(Dialog->FileName, Error)) MessageBox(Handle(), Error, CaptionError, MB_OK | MB_ICONERROR);
}

void THostWindow::StatusText(Integer Pane, const std::string& Text) {
    // Panes are numbered from 1, so pane 3 is Panels(2). A number outside the range is ignored.
    if (Pane < 1 || Pane > FStatusBar->PanelCount()) return;
    FStatusBar->Panels(Pane - 1).Text = Text;
    FStatusBar->PanelsChanged();
}

void THostWindow::ProgressVisible(bool Visible) { FProgressBar->SetVisible(Visible); }

void THostWindow::ProgressBegin(const std::string& Caption) {
    FProgressBar->SetPosition(0);
    FProgressBar->SetVisible(true);
    FProgressBar->Hint = Caption;
    // SetPosition only invalidates the bar. Repaint draws it at once, so progress shows even while
    // a long process keeps the message loop from running.
    FProgressBar->Repaint();
}

void THostWindow::ProgressPercent(Integer Percent) {
    FProgressBar->SetPosition(Percent);
    FProgressBar->Repaint();
}

// The bar is emptied but stays as visible as it was; hiding it is left to ProgressVisible.
void THostWindow::ProgressEnd() { FProgressBar->SetPosition(0); }

// Items are added in the order of the client's documents, and both this method and DocumentShown
// rely on that order when they set the check marks by index.
void THostWindow::DocumentsChanged() {
    FWindowMenu->Clear();
    if (FClient.Documents().empty()) {
        // The menu bar shows the entry as a menu only while it has items.
        auto* None = new TMenuItem(this);
        None->Caption = "(no document open)";
        None->Enabled = false;
        FWindowMenu->Add(None);
    }
    for (const auto& D : FClient.Documents()) {
        auto* Item = new TMenuItem(this);
        Item->Caption = D->GetFileName().empty() ? "(new " + D->GetKind() + ")" : ShownPath(D->GetFileName());
        Item->RadioItem = true;
        // The raw pointer does not keep the document alive. It serves as an identity: the click
        // compares it with the documents open at that moment and shows it only if it is still
        // among them.
        IServerDocument* Raw = D.Get();
        Item->OnClick = [this, Raw](TObject*) {
            for (const auto& Open : FClient.Documents())
                if (Open.Get() == Raw) FClient.ShowDocument(Raw);
        };
        FWindowMenu->Add(Item);
    }
    bool StillOpen = false;
    for (const auto& D : FClient.Documents()) StillOpen = StillOpen || D.Get() == FShown.Get();
    // FShown still holds a reference to a document the client has dropped, so its views can be
    // detached properly here. When nothing was shown, the call changes no views.
    if (!StillOpen) {
        ShowDocumentViews(nullptr);
        FProcessMenuStale = true;
    }
    const auto& Open = FClient.Documents();
    // With no document open the second bound is 0, so the placeholder entry is never matched
    // against a document.
    for (Integer i = 0; i < FWindowMenu->Count() && static_cast<std::size_t>(i) < Open.size(); ++i)
        FWindowMenu->Items(i)->SetChecked(Open[static_cast<std::size_t>(i)].Get() == FShown.Get());
}

void THostWindow::DocumentShown(IServerDocument* Document) {
    // Must be worked out before ShowDocumentViews, which replaces FShown and would make the two
    // equal.
    const bool Changed = FShown.Get() != Document;
    ShowDocumentViews(Document);
    // The Documents menu marks the focused one; the Processes menu follows its kind.
    const auto& Open = FClient.Documents();
    for (Integer i = 0; i < FWindowMenu->Count() && static_cast<std::size_t>(i) < Open.size(); ++i)
        FWindowMenu->Items(i)->SetChecked(Open[static_cast<std::size_t>(i)].Get() == Document);
    if (Changed) FProcessMenuStale = true;
}

void THostWindow::Note(const std::string& Text) { StatusText(3, Text); }

void THostWindow::TextDocument(const std::string& FileName, const std::string& Kind) {
    std::string Text;
    try {
        // A missing file is reported by a false result and other read failures by an exception.
        // Either way the third pane says so and no viewer is opened.
        if (!platform::ReadWholeFile(FileName, Text)) {
            StatusText(3, platform::ShownPath(FileName) + ": there is no such file");
            return;
        }
    } catch (const std::exception& E) {
        StatusText(3, platform::ShownPath(FileName) + ": " + E.what());
        return;
    }
    const std::string Caption = platform::ShownPath(FileName) + (Kind.empty() ? "" : " (" + Kind + ")");
    TForm* Viewer = nullptr;
    // The caption is the key: asking again for the same file and kind refreshes the existing
    // viewer, while the same file with another kind gets a window of its own.
    for (TForm* F : FTextWindows)
        if (F->Caption() == Caption) Viewer = F;
    TMemo* Memo = nullptr;
    if (!Viewer) {
        Viewer = new TForm(this);
        Viewer->SetName("ReportViewer" + std::to_string(FTextWindows.size() + 1));
        Viewer->SetCaption(Caption);
        Viewer->SetBounds(Left() + 40, Top() + 40, 760, 520);
        // The viewer owns the memo, which is what lets FindComponent get it back by name when the
        // viewer is used again.
        Memo = new TMemo(Viewer);
        Memo->SetName("ReportText");
        Memo->SetParent(Viewer);
        Memo->SetAlign(TAlign::alClient);
        Memo->ReadOnly = true;
        Memo->WordWrap = false;
        Memo->ScrollBars = TScrollStyle::ssBoth;
        Memo->Font().SetName("Monospace");
        FTextWindows.push_back(Viewer);
    } else {
        Memo = Viewer->FindComponent<TMemo>("ReportText");
    }
    // Reports are written in the system code page; the screen takes UTF-8.
    if (Memo) Memo->SetText(platform::AnsiToUtf8(Text));
    Viewer->Show();
    StatusText(3, "Shown: " + platform::ShownPath(FileName));
}

// A null document empties the window. The order matters: old views are released, their panels
// deleted, FShown replaced, and only then are new places built and views attached.
void THostWindow::ShowDocumentViews(IServerDocument* Document) {
    // Showing the same document again only lays it out. The choice between columns and pages is
    // therefore made when the document changes, not as the window is resized.
    if (FShown.Get() == Document) {
        LayoutViews();
        return;
    }
    if (FShown) {
        for (Integer i = 0; i < FShown->GetViewCount(); ++i)
            if (const ComPtr<IServerDocumentView> V = FShown->GetView(i)) {
                V->Hide();
                // The view must let go of its holder before the loops below delete the panel that
                // the holder points to.
                V->SetHolder(nullptr);
            }
    }
    // The places go before the list is cleared: their resize handlers use raw view pointers, which
    // stay good only while P.View holds the view.
    for (TPanelPlace& P : FPanelPlaces) {
        delete P.Splitter;
        delete P.Place;
    }
    FPanelPlaces.clear();
    delete FColumnSplitter;
    FColumnSplitter = nullptr;
    for (TPanel*& C : FPanelColumns) {
        delete C;
        C = nullptr;
    }
    delete FPanelPages;  // with its sheets
    FPanelPages = nullptr;
    // Assigned only after the old views are detached, since this may drop the last reference to
    // the previous document.
    FShown = ComPtr<IServerDocument>(Document);
    FDocumentArea->SetCaption(Document ? std::string() : std::string("No document open"));
    SetCaption(Document ? "Vexlor - " + (Document->GetFileName().empty() ? "(new " + Document->GetKind() + ")"
                                                                         : ShownPath(Document->GetFileName()))
                        : std::string("Vexlor"));
    // A main view that is itself a panel is not put in the document area; the loop below collects
    // it with the other panels.
    if (Document)
        if (const ComPtr<IServerDocumentView> Main = MainViewOf(Document); Main && !Main->IsPanel()) {
            Main->SetHolder(FHolder.Get());
            Main->Attach();  // the document's main view fills the area
        }
    std::vector<ComPtr<IServerDocumentView>> Panels;
    for (Integer i = 0; Document && i < Document->GetViewCount(); ++i)
        if (const ComPtr<IServerDocumentView> V = Document->GetView(i); V && V->IsPanel()) Panels.push_back(V);
    // Every panel view gets a place of its own in the side area, one above the other with a
    // splitter between two, each its share of the height. A wide window gives the first panel
    // (the navigator's stacked lists, the footprint list) a column of its own at full height
    // and stacks the others in a second column.
    // A window too narrow for two columns and too low to stack three panels with their lists
    // shows them on pages instead, each at the side area's full height.
    const bool TwoColumns = Panels.size() >= 3 && ClientWidth() >= TwoColumnWidth;
    const bool Paged = Panels.size() >= 3 && !TwoColumns && ClientHeight() < StackedHeight;
    // The width is set only when the number of columns changes, so one the user dragged survives a
    // switch between documents with the same layout. Pages count as one column. For two columns a
    // client width of 1600 gives 640, and 1100 gives 440, raised to 520.
    if (!Panels.empty() && (TwoColumns ? 2 : 1) != FColumnCount) {
        FColumnCount = TwoColumns ? 2 : 1;
        FPanelArea->SetWidth(TwoColumns ? std::clamp<Integer>(ClientWidth() * 2 / 5, 520, 760)
                                        : std::clamp<Integer>(ClientWidth() / 4, 260, 440));
    }
    auto MakeColumn = [this](const char* Name, TAlign Align) {
        auto* C = new TPanel(this);
        C->SetName(Name);
        C->SetCaption("");
        C->BevelOuter = TBevelCut::bvNone;
        C->SetAlign(Align);
        C->SetParent(FPanelArea);
        C->OnResize = [this](TObject*) { ApplyPanelShares(); };
        return C;
    };
    if (!Panels.empty()) {
        if (TwoColumns) {
            FPanelColumns[0] = MakeColumn("PanelColumn0", TAlign::alLeft);
            // The 4 is the width of the splitter between the columns: an area 640 wide leaves (640
            // - 4) / 2 = 318 for the first.
            FPanelColumns[0]->SetWidth((FPanelArea->ClientWidth() - 4) / 2);
            FColumnSplitter = new TSplitter(this);
            FColumnSplitter->SetName("PanelColumnSplitter");
            FColumnSplitter->SetAlign(TAlign::alLeft);
            FColumnSplitter->SetWidth(4);
            // Controls aligned to the same side are ordered by position, so the splitter is put at
            // the column's right edge before it gets its parent.
            FColumnSplitter->SetLeft(FPanelColumns[0]->Width());
            FColumnSplitter->SetParent(FPanelArea);
        }
        if (Paged) {
            FPanelPages = new TPageControl(this);
            FPanelPages->SetName("PanelPages");
            FPanelPages->SetAlign(TAlign::alClient);
            FPanelPages->SetParent(FPanelArea);
        } else {
            // Column 1 is used for both the single column and the second of two. Column 0 stays
            // null with a single column, and both are null with pages.
            FPanelColumns[1] = MakeColumn("PanelColumn1", TAlign::alClient);
        }
    }
    for (std::size_t i = 0; i < Panels.size(); ++i) {
        const ComPtr<IServerDocumentView>& V = Panels[i];
        TWinControl* Column = TwoColumns && i == 0 ? FPanelColumns[0] : FPanelColumns[1];
        if (Paged) {
            auto* Sheet = new TTabSheet(this);
            Sheet->SetName("PanelPage" + std::to_string(i));
            Sheet->SetCaption(V->GetFormCaption());
            Sheet->SetPageControl(FPanelPages);
            Column = Sheet;
        }
        // The last place of its column takes what the others leave; a page holds one.
        const bool Last = Paged || (TwoColumns && i == 0) || i + 1 == Panels.size();
        TPanelPlace P;
        P.View = V;
        P.Column = Column;
        P.Share = PanelWeight(V->GetViewName());
        P.Place = new TPanel(this);
        P.Place->SetName("PanelPlace" + std::to_string(i));
        P.Place->SetCaption("");
        P.Place->BevelOuter = TBevelCut::bvNone;
        P.Place->SetAlign(Last ? TAlign::alClient : TAlign::alTop);
        // Tops of 2 * i for places and 2 * i + 1 for splitters fix the stacking order of
        // top-aligned controls: place 0, splitter 0, place 1, splitter 1. With equal tops a
        // splitter could land on the wrong side of its place.
        P.Place->SetTop(static_cast<Integer>(2 * i));
        P.Place->SetParent(Column);
        // The view follows its place, whichever splitter or resize changed it.
        TPanel* Place = P.Place;
        // Plain pointers are captured because P is moved into the list below, which would leave a
        // reference to it dangling.
        IServerDocumentView* View = V.Get();
        P.Place->OnResize = [Place, View](TObject*) {
            View->SetBounds(0, 0, Place->ClientWidth(), Place->ClientHeight());
        };
        if (!Last) {
            P.Splitter = new TSplitter(this);
            P.Splitter->SetName("PanelSplitter" + std::to_string(i));
            P.Splitter->SetAlign(TAlign::alTop);
            P.Splitter->SetHeight(4);
            P.Splitter->MinSize = 40;
            P.Splitter->SetTop(static_cast<Integer>(2 * i + 1));
            P.Splitter->SetParent(Column);
            // Dragging a splitter turns the new heights into shares, so later resizes keep the
            // user's proportions instead of the starting weights.
            P.Splitter->OnMoved = [this](TObject*) { TakePanelShares(); };
        }
        P.Holder = ComPtr<trazelle::IExternalFormHolder>(new THolder(P.Place));
        // The holder is set first so that the view has a window to attach to. P.Holder keeps it
        // alive for as long as the place is listed.
        V->SetHolder(P.Holder.Get());
        V->Attach();
        FPanelPlaces.push_back(std::move(P));
    }
    if (FPanelPages) FPanelPages->SetActivePageIndex(0);
    // The shares are of the column's height.
    for (TPanel* Column : FPanelColumns) {
        // Weights 5, 4 and 3 in one column become 5/12, 4/12 and 3/12. In two columns the first
        // panel gets 5/5 and the others 4/7 and 3/7. A null column matches no place, so its zero
        // sum is not used as a divisor.
        double Sum = 0;
        for (const TPanelPlace& P : FPanelPlaces) Sum += P.Column == Column ? P.Share : 0;
        for (TPanelPlace& P : FPanelPlaces)
            if (P.Column == Column) P.Share /= Sum;
    }
    FPanelArea->SetVisible(!FPanelPlaces.empty());
    FPanelSplitter->SetVisible(!FPanelPlaces.empty());
    // Heights have to be set again here, because until the division above the shares were still
    // raw weights.
    ApplyPanelShares();
    LayoutViews();
}

// Sets the height of each place that has a splitter; the last one fills what remains. A column
// 1008 high with two splitters of 4 has 1000 to share, so shares of 5/12 and 4/12 give 417 and 333
// and leave 250. Pages are not columns and are left alone.
void THostWindow::ApplyPanelShares() {
    for (TPanel* Column : FPanelColumns) {
        if (!Column) continue;
        Integer Room = Column->ClientHeight();
        for (const TPanelPlace& P : FPanelPlaces)
            if (P.Column == Column && P.Splitter) Room -= P.Splitter->Height();
        // A column lower than its splitters would otherwise give negative heights.
        Room = std::max<Integer>(Room, 0);
        for (TPanelPlace& P : FPanelPlaces)
            if (P.Column == Column && P.Splitter) P.Place->SetHeight(static_cast<Integer>(Room * P.Share + 0.5));
    }
}

// The reverse of ApplyPanelShares: heights of 300 and 100 become shares of 0.75 and 0.25.
// Splitters are left out of the sum, as they are there.
void THostWindow::TakePanelShares() {
    for (TPanel* Column : FPanelColumns) {
        Integer Room = 0;
        for (const TPanelPlace& P : FPanelPlaces) Room += P.Column == Column ? P.Place->Height() : 0;
        // Skips an absent column and one squeezed to no height, which keeps its earlier shares and
        // avoids a division by zero.
        if (Room <= 0) continue;
        for (TPanelPlace& P : FPanelPlaces)
            if (P.Column == Column) P.Share = double(P.Place->Height()) / Room;
    }
}

void THostWindow::LayoutViews() {
    // Resize events also arrive while no document is shown, for instance as the window is being
    // placed during construction.
    if (!FShown) return;
    if (const ComPtr<IServerDocumentView> Main = MainViewOf(FShown.Get()); Main && !Main->IsPanel()) {
        Main->SetBounds(0, 0, FDocumentArea->ClientWidth(), FDocumentArea->ClientHeight());
        Main->Show();
    }
    for (TPanelPlace& P : FPanelPlaces) {
        // Each view is placed relative to its own panel, so its origin is 0, 0. Views on pages
        // that are not in front are sized as well.
        P.View->SetBounds(0, 0, P.Place->ClientWidth(), P.Place->ClientHeight());
        P.View->Show();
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
    // Each button takes 84: 76 for itself and 8 for the gap. Two buttons fit the minimum of 360
    // and start at 360 - 168 - 8 = 184; five widen the form to 436 and start at 8.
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
        // The default button answers Enter and the cancel button Escape. Both are found by
        // comparing results, so the order of the buttons does not matter.
        Button->Default = B.Result == R.DefaultResult;
        Button->Cancel = B.Result == R.CancelResult;
        Button->SetBounds(Left, 92, 76, 25);
        Button->SetParent(Form.get());
        Left += 84;
    }
    const TModalResult Result = Form->ShowModal();
    // No result means no answer was given, and the caller gets an empty optional. A plain mrCancel
    // is turned into the request's own cancel result if it has one, so the caller receives an
    // answer it offered.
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
        // Cancel ends at 268 + 76 = 344, in line with the right edge of the edit at 16 + 328.
        B->SetBounds(Result == mrOk ? 188 : 268, 68, 76, 25);
        B->SetParent(Form.get());
    }
    // Value is written only on OK, so after any other answer the caller's text is unchanged. The
    // edit belongs to the form and must be read before the form is freed on return.
    if (Form->ShowModal() != mrOk) return false;
    Value = Edit->Text();
    return true;
}

}  // namespace

void InstallBoxPresenters() {
    // Both presenters are plain functions that hold no window pointer, so installing them does not
    // tie them to the life of a THostWindow.
    SetMessagePresenter(&PresentBox);
    SetPromptPresenter(&PresentPrompt);
}

void RemoveBoxPresenters() {
    // An empty presenter takes the place of each function, so later boxes and prompts no longer
    // come to the forms above.
    SetMessagePresenter({});
    SetPromptPresenter({});
}

}  // namespace vexlor
