/*
 * Drives the host's three status panes and its progress bar by sending numbered states to the GUI
 * manager. The meter turns counted steps into one message per percent gained; the percent layer
 * adds a caption and the cursor on top of it. Both keep their state in shared variables, so there
 * is one run at a time: a new begin restarts the count, and steps without a begin are ignored.
 */
#include "server/Progress.h"

#include "model/board/Boardobj.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/ViewManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trazelle {

namespace {

constexpr std::size_t ShortStringLength = 255;

// Cuts by bytes: a 300-byte text keeps its first 255, and a multi-byte character at the cut may be
// split.
std::string Short(std::string_view Text) { return std::string(Text.substr(0, ShortStringLength)); }

struct TMeter {
    bool Running = false;
    std::int64_t Total = 0;
    std::int64_t Count = 0;
    Integer Sent = 0;  // percent already sent, 0 to 100
};

// This Running is set by PercentBegin, while the meter starts only with PercentSetTotal; a step
// between the two passes the test here and is left to the meter's own.
struct TPercentLayer {
    bool Running = false;
    std::string Caption;
};

TMeter Meter;
TPercentLayer Percent;
std::string StickyText;

ComPtr<IGUIManager> GUIManager() {
    const ComPtr<IClient> Client = GetClientInterface();
    return Client ? Client->GetGUIManager() : nullptr;
}

void SendPane(Integer Pane, std::string_view Text) { StatusBarSetState(Pane, Text.empty() ? " " : Short(Text)); }

// The whole percent a run stands at: count x 100 / total, halves to the even neighbour; 100
// for a total of 0 and at most 100.
Integer PercentOf(std::int64_t Count, std::int64_t Total) {
    // 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. A total of 0 must leave before the
    // division.
    if (Total == 0) return 100;
    const double P = std::nearbyint(static_cast<double>(Count) * 100.0 / static_cast<double>(Total));
    if (!(P < 100.0)) return 100;
    return P < 0.0 ? 0 : static_cast<Integer>(P);
}

class TPercentProgress final : public TProgressServices {
public:
    void PercentBegin(std::string_view Caption) override {
        Percent.Caption = Short(Caption);
        Percent.Running = true;
        ShowProgressBar();
        SendPane(sbPane2, Percent.Caption);
        ShowWaitCursor();
    }
    void PercentSetTotal(Integer Count) override { ProgressBegin(Percent.Caption, Count); }
    void PercentStep() override {
        if (Percent.Running) ProgressStep();
    }
    void PercentStepBy(Integer Count) override {
        if (Percent.Running) ProgressStepBy(Count);
    }
    void PercentEnd() override {
        // Hidden here as well, because ProgressEnd returns at once when no total was set and would
        // leave the bar on show.
        HideProgressBar();
        Percent.Running = false;
        ProgressEnd();
        ShowArrowCursor();
    }
};

TPercentProgress PercentProgress;

}  // namespace

// ---- Host access -------------------------------------------------------------------------------

void StatusBarSetState(Integer State, std::string_view Text) {
    if (const ComPtr<IGUIManager> M = GUIManager()) {
        // The host reads a NUL-terminated text: a NUL inside ends it there.
        M->StatusBar_SetState(State, Text.substr(0, Text.find('\0')));
    }
}

std::string GetStatusBarState(Integer State) {
    const ComPtr<IGUIManager> M = GUIManager();
    return M ? M->StatusBar_GetState(State) : std::string();
}

void ShowProgressBar() { StatusBarSetState(sbShowProgress, {}); }
void HideProgressBar() { StatusBarSetState(sbHideProgress, {}); }

// ---- Progress meter ------------------------------------------------------------------------------

void ProgressBegin(std::string_view Caption, Integer Total) {
    ShowProgressBar();
    StatusBarSetState(sbBeginProgress, Short(Caption));
    Meter.Total = Total;
    Meter.Count = 0;
    Meter.Sent = 0;
    Meter.Running = true;
}

void ProgressStep() {
    if (!Meter.Running) return;
    ++Meter.Count;
    const Integer P = PercentOf(Meter.Count, Meter.Total);
    // With a total of 8 the first step sends 12 messages and the second, reaching 25, sends 13.
    for (Integer I = Meter.Sent; I < P; ++I) StatusBarSetState(sbStepProgress, {});
    // A run that stepped past its total stays at 100; the percent never goes back.
    Meter.Sent = std::max(Meter.Sent, P);
}

void ProgressStepBy(Integer N) {
    if (!Meter.Running) return;
    // ProgressStep adds the last one, so the percent is worked out once for the whole jump. N is
    // widened before the subtraction; 0 leaves the count as it was.
    Meter.Count += static_cast<std::int64_t>(N) - 1;
    ProgressStep();
}

void ProgressEnd() {
    if (!Meter.Running) return;
    StatusBarSetState(sbEndProgress, {});
    HideProgressBar();
    Meter.Running = false;
}

bool ProgressRunning() { return Meter.Running; }

// ---- Percent layer --------------------------------------------------------------------------------

void PercentStepBy(Integer N) { ProgressStepBy(N); }

void InstallProgress() { InstallProgressServices(&PercentProgress); }

// If another service has been installed in the meantime, it stays in place.
void ResetProgress() {
    if (&ProgressServices() == &PercentProgress) ResetProgressServices();
}

// ---- Panes ------------------------------------------------------------------------------------------

void ShowStatusText1(std::string_view Text) { SendPane(sbPane1, Text); }
void ShowStatusText3(std::string_view Text) { SendPane(sbPane3, Text); }
void SetPromptPaneText(std::string_view Text) { SendPane(sbPane2, Text); }

void ClearStatusTexts() {
    for (Integer Pane : {sbPane1, sbPane2, sbPane3}) StatusBarSetState(Pane, " ");
}

void RefreshStatusBar(TBoard* Board) {
    ClearStatusTexts();
    if (Board)
        if (TViewManager* M = GetViewManager(*Board)) M->LayersChanged();
    // Sent last, since pane 2 was blanked above.
    if (!StickyText.empty()) SendPane(sbPane2, StickyText);
}

void SetStickyStatusText(TBoard* Board, std::string_view Text) {
    StickyText = Short(Text);
    RefreshStatusBar(Board);
}

void GetStickyStatusText(std::string& Text) { Text = StickyText; }

void ClearStickyStatusText(TBoard* Board) {
    // A blank, not an empty text: RefreshStatusBar then still writes pane 2 after LayersChanged,
    // while an empty one would skip it.
    StickyText = " ";
    RefreshStatusBar(Board);
}

// Resets the variables only; nothing is sent to the host, so a bar on show stays.
void ResetProgressState() {
    Meter = TMeter();
    Percent = TPercentLayer();
    StickyText.clear();
}

}  // namespace trazelle
