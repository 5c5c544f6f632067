// The location process: the user points at a place in the board view and clicks (or presses
// Enter); Esc or the right button gives up. The prompt shows in pane 2 of the status bar while
// it runs. A still click chooses where the cursor is: the process commits without a move.
#pragma once

#include "editing/BoardEditor.h"
#include "editing/ModalEventHandler.h"

#include <string>
#include <string_view>

namespace trazelle {

class TLocationProcess : public TModalEventHandler {
public:
    TLocationProcess(TBoard* ABoard, IPCBGraphicalViewInterface* AView, std::string_view APrompt);
    void BeforeExecute() override;
    void AfterExecute() override;
    void Commit() override;

    std::string Prompt;
    // The chosen point (the snapped cursor) after a committed run.
    Coord ChosenX = 0, ChosenY = 0;
};

// Runs the location process on the view's board: true with the chosen point; false when the
// user gave up or there is no view.
bool ChooseLocationInView(TBoard* Board, IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y);

}  // namespace trazelle
