// The input script of --input: the host reads it before anything runs (a bad line stops the
// run with its line number) and plays it into the queue while the run lasts, on the fake
// clock, so that the interactive processes the run starts take their pointer moves, clicks,
// keys, wheel turns and waits from it, headless or in the window. Positions in mils or mm are
// board points of the current document's board view.
#pragma once

#include "platform/core/InputScript.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexlor {

class THostClient;

class THostInput {
public:
    // Plays the steps on the view of the client's current document, on the fake clock when
    // there are any (an empty script only gives up, with Esc, every process that waits for
    // input: a run that nobody watches never waits for a user); Picture saves the window's
    // picture for a picture step (headless: those steps are told and skipped).
    THostInput(THostClient& Client, std::vector<platform::TInputStep> Steps,
               std::function<bool(const std::string& File, std::string& Why)> Picture);
    // Back on the real clock, the earlier input source in place.
    ~THostInput();
    // The steps the processes left, played on the current document's idle board view (a press
    // there drags or clicks as the user's would).
    void PlayOnIdleView();
    // What went wrong while playing (steps left over, a step without a view); empty when all
    // went well.
    std::string Problem() const;

private:
    std::unique_ptr<platform::TInputScriptPlayer> Player;
    bool FakeClock = false;
};

}  // namespace vexlor
