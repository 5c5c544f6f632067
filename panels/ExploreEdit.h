// An edit made through the list adapters in a panel: one process on the board's document (the
// server's process bracket, or, without a process control, the same board events), with the
// object's begin-modify and end-modify and their board events around each object. The undo
// robot records the whole edit as one step, and the robots and views see each object's change.
#pragma once

#include "model/base/BaseType.h"

#include <functional>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

class TExploreEditProcess {
public:
    // Begins the process on the board (nil: the objects' changes are bracketed one by one only).
    explicit TExploreEditProcess(TBoard* Board);
    // Ends the process, also when an object's change raised.
    ~TExploreEditProcess();
    TExploreEditProcess(const TExploreEditProcess&) = delete;
    TExploreEditProcess& operator=(const TExploreEditProcess&) = delete;

    // Saves the object's state, sends begin-modify, runs Change, ends the modification and
    // sends end-modify. When Change raises, the object gets its saved state back, modify-
    // cancelled is sent and the exception passes on.
    void Modify(TPrimitive& Object, const std::function<void(TPrimitive&)>& Change);

private:
    TBoard* FBoard;
    bool FByProcessControl = false;
};

// One process over the objects (of one board), Change run on each in turn.
void ExploreEditObjects(TBoard* Board, const std::vector<TPrimitive*>& Objects,
                        const std::function<void(TPrimitive&)>& Change);
// Sets one attribute from typed text on every object, each through its own kind's adapter
// (objects whose kind has no adapter are left alone).
void ExploreSetValueFromText(TBoard* Board, const std::vector<TPrimitive*>& Objects, Integer Attribute,
                             const std::string& Text);

}  // namespace trazelle
