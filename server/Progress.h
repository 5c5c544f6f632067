// The host's status bar and its progress bar, reached through the one set-state operation of
// the host's user-interface manager (state, text):
//   1, 2, 3  the text of pane 1, 2 or 3 (pane 2 carries the prompts of interactive commands);
//   -1       sent with an empty text before a context-help pop-up;
//   -3 / -4  show / hide the progress bar;
//   -5 / -6  start a progress run (with its caption) / end it;
//   -7       advance the bar by one percent.
// Without a host client (or a user-interface manager) every call does nothing.
//
// Two layers sit on it. The progress meter turns steps into whole-percent advances, so a run
// calls the host at most 100 times for the bar however many items it steps. The percent layer
// is what long operations call:
//
//     PercentBegin("Loading ");         // caption into pane 2, bar shown, hourglass
//     PercentSetTotal(Count);           // the meter starts
//     for (...) PercentStep();          // once per item
//     PercentEnd();                     // bar hidden, arrow
//
// PercentBegin, PercentSetTotal, PercentStep and PercentEnd are the free functions of
// server/ProgressServices.h (the model calls them there); InstallProgress puts this
// implementation behind them. The prompt pane's ShowStatusText2 is the free function of
// server/ModuleServices.h.
#pragma once

#include "model/base/BaseType.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// Status-bar states.
inline constexpr Integer sbPane1 = 1;
inline constexpr Integer sbPane2 = 2;
inline constexpr Integer sbPane3 = 3;
inline constexpr Integer sbBeforeHelpPopup = -1;
inline constexpr Integer sbShowProgress = -3;
inline constexpr Integer sbHideProgress = -4;
inline constexpr Integer sbBeginProgress = -5;
inline constexpr Integer sbEndProgress = -6;
inline constexpr Integer sbStepProgress = -7;

// ---- Host access -------------------------------------------------------------------------------
void StatusBarSetState(Integer State, std::string_view Text);
// The host's current text of a state (pane); empty without a host.
std::string GetStatusBarState(Integer State);
void ShowProgressBar();
void HideProgressBar();

// ---- Progress meter (the exported progress functions call it directly) -----------------------
void ProgressBegin(std::string_view Caption, Integer Total);
// One item further while a run is on; outside a run nothing happens.
void ProgressStep();
// N items further (the meter's own running flag decides).
void ProgressStepBy(Integer N);
// Ends a run; a second call does nothing.
void ProgressEnd();
bool ProgressRunning();

// ---- Percent layer (the rest of the free functions are in server/ProgressServices.h) ---------
void PercentStepBy(Integer N);
// Puts the percent layer behind the model's progress seam / takes it out again.
void InstallProgress();
void ResetProgress();

// ---- Panes -------------------------------------------------------------------------------------
// An empty text is sent as a single space (the host keeps a pane's old text on an empty one).
void ShowStatusText1(std::string_view Text);
void ShowStatusText3(std::string_view Text);
// Pane 2 as ShowStatusText2 writes it; the server's module services send it here.
void SetPromptPaneText(std::string_view Text);
// A single space into each pane.
void ClearStatusTexts();
// Clears the panes; with a board, its views rebuild their layer tabs; a non-empty sticky text
// goes back into pane 2.
void RefreshStatusBar(TBoard* Board);
void SetStickyStatusText(TBoard* Board, std::string_view Text);
void GetStickyStatusText(std::string& Text);
// The sticky text becomes a single space, then RefreshStatusBar.
void ClearStickyStatusText(TBoard* Board);

// Empties the meter, the percent layer and the sticky text (module end, tests).
void ResetProgressState();

}  // namespace trazelle
