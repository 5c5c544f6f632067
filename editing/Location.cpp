/*
 * Lets the user pick a point: ChooseLocationInView runs a TLocationProcess, whose Commit stores
 * the view's location, and copies the point out after Execute succeeds.
 */
#include "editing/Location.h"

#include "model/base/Layers.h"
#include "render/GraphicalView.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"

namespace trazelle {

TLocationProcess::TLocationProcess(TBoard* ABoard, IPCBGraphicalViewInterface* AView, std::string_view APrompt)
    : TModalEventHandler(ABoard, AView, 0, 0, 999990000, 999990000), Prompt(APrompt) {
    CommitWithoutMove = true;
}

// An empty prompt becomes a single space, the text AfterExecute also uses to blank the pane.
void TLocationProcess::BeforeExecute() { SetStatusPaneText(2, Prompt.empty() ? std::string(" ") : Prompt); }

void TLocationProcess::AfterExecute() { SetStatusPaneText(2, " "); }

void TLocationProcess::Commit() {
    if (!View) return;
    ChosenX = View->GetLocationX();
    ChosenY = View->GetLocationY();
}

bool ChooseLocationInView(TBoard* Board, IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X,
                          Coord& Y) {
    if (!View) return false;
    TLocationProcess Process(Board, View, Prompt);
    if (!Process.Execute()) return false;
    // Reached only on success, so a cancelled pick leaves the caller's X and Y unchanged.
    X = Process.ChosenX;
    Y = Process.ChosenY;
    return true;
}

}  // namespace trazelle
