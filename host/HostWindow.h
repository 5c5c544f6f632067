// The host's main window: the menu (files and the processes of every loaded server), the line
// where a process text is typed and run ("PCB:Zoom|Action=Fit"), the document area that holds
// the views of the current document, and the status bar with its three panes and the
// progress bar.
#pragma once

#include "host/HostClient.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <array>
#include <string>
#include <vector>

namespace vexlor {

// A plain horizontal bar of 0 to 100 percent.
class THostProgressBar : public platform::TCustomControl {
public:
    explicit THostProgressBar(platform::TComponent* AOwner);
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    void Paint(platform::HDC Dc) override;

private:
    Integer FPosition = 0;
};

class THostWindow : public platform::TForm, public THostOutput {
public:
    THostWindow(platform::TComponent* AOwner, THostClient& AClient);
    ~THostWindow() override;

    // Fills the process menu with the processes of the focused document's server and kind,
    // grouped by family.
    void RebuildProcessMenu();
    // Runs the text of the process line and shows its result in the status bar; a process
    // that cannot run is also shown in a message box. True when it did its work.
    bool RunProcessLine();

    platform::TEdit* ProcessLine() const { return FProcessLine; }
    platform::TStatusBar* StatusBar() const { return FStatusBar; }
    THostProgressBar* ProgressBar() const { return FProgressBar; }
    platform::TPanel* DocumentArea() const { return FDocumentArea; }
    // The side area beside the document area that holds the shown document's panel views,
    // one above the other; hidden while the document has none.
    platform::TPanel* PanelArea() const { return FPanelArea; }
    platform::TMenuItem* DocumentsMenu() const { return FWindowMenu; }
    // The place of each panel view in the side area, in the document's order.
    Integer PanelPlaceCount() const { return static_cast<Integer>(FPanelPlaces.size()); }
    platform::TPanel* PanelPlace(Integer Index) const { return FPanelPlaces.at(static_cast<std::size_t>(Index)).Place; }

    // The window opens where it was when it last closed (the host's settings file in the
    // settings folder), else at four fifths of the screen's work area, centred. With
    // RememberPlace set, closing keeps its place for the next start (runs that only take a
    // picture leave the place the user gave it alone).
    bool RememberPlace = false;
    // The host's settings file: "Vexlor.ini" in the settings folder.
    static std::string SettingsFile();

    // THostOutput
    void StatusText(Integer Pane, const std::string& Text) override;
    void ProgressVisible(bool Visible) override;
    void ProgressBegin(const std::string& Caption) override;
    void ProgressPercent(Integer Percent) override;
    void ProgressEnd() override;
    void DocumentsChanged() override;
    void DocumentShown(IServerDocument* Document) override;
    void Note(const std::string& Text) override;
    // Shows the text read-only in a window of its own ("ReportViewer"), one per file.
    void TextDocument(const std::string& FileName, const std::string& Kind) override;
    // The text windows opened so far, oldest first.
    const std::vector<platform::TForm*>& TextWindows() const { return FTextWindows; }

private:
    class THolder;
    void ShowDocumentViews(IServerDocument* Document);
    void LayoutViews();
    void PlaceOnScreen();
    void SavePlace();
    // Gives the panel places the heights of their shares of the side area.
    void ApplyPanelShares();
    // Takes the shares from the places' heights (after a splitter moved).
    void TakePanelShares();
    void OpenFileFromDialog();

    THostClient& FClient;
    std::vector<platform::TForm*> FTextWindows;  // owned by the window as their owner
    platform::TMainMenu* FMenu = nullptr;
    platform::TMenuItem* FProcessMenu = nullptr;
    platform::TMenuItem* FWindowMenu = nullptr;
    bool FProcessMenuStale = true;
    platform::TPanel* FCommandBar = nullptr;
    platform::TEdit* FProcessLine = nullptr;
    platform::TPanel* FDocumentArea = nullptr;
    platform::TPanel* FPanelArea = nullptr;
    platform::TSplitter* FPanelSplitter = nullptr;
    // One place (and holder) per panel view of the shown document, in the document's order.
    struct TPanelPlace {
        ComPtr<IServerDocumentView> View;
        platform::TPanel* Place = nullptr;
        platform::TWinControl* Column = nullptr;  // the column (or page) of the side area that holds it
        platform::TSplitter* Splitter = nullptr;  // under the place; none under its column's last
        ComPtr<trazelle::IExternalFormHolder> Holder;
        double Share = 0;  // of the side area's height the places have
    };
    std::vector<TPanelPlace> FPanelPlaces;
    // The side area's columns: the first panel's own (only in a wide window), then the others'.
    std::array<platform::TPanel*, 2> FPanelColumns{};
    platform::TSplitter* FColumnSplitter = nullptr;
    // In a small window, the panels' pages instead of the columns.
    platform::TPageControl* FPanelPages = nullptr;
    Integer FColumnCount = 0;  // as the side area's width was last set for
    platform::TPanel* FStatusArea = nullptr;
    platform::TStatusBar* FStatusBar = nullptr;
    THostProgressBar* FProgressBar = nullptr;
    ComPtr<IServerDocument> FShown;
    ComPtr<trazelle::IExternalFormHolder> FHolder;
};

// On a display: message boxes and text prompts of the host and its modules are shown as
// modal forms of their own (headless runs answer them by script and default instead).
void InstallBoxPresenters();
void RemoveBoxPresenters();

}  // namespace vexlor
