// One command of the module's own on a board (an edit started in the view or a side panel)
// bracketed as a host process on the board's document is: through the server's process
// control where it is there (begin and end of the process, which send the board's operation
// and batch events), else with those board events sent here. The robots see the command as
// one operation and undo keeps it as one step. The end is sent also when an exception passes.
#pragma once

#include "model/robots/Events.h"
#include "services/server/ProcessControl.h"

namespace trazelle {

class TBoardProcessBracket {
public:
    explicit TBoardProcessBracket(TBoard* ABoard)
        : Board(ABoard), ByProcessControl(ABoard && ProcessControl().BeginBoardProcess(ABoard)) {
        if (!Board || ByProcessControl) return;
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    }
    ~TBoardProcessBracket() {
        if (!Board) return;
        try {
            if (ByProcessControl) {
                ProcessControl().EndBoardProcess(Board);
                return;
            }
            for (TPCBEventCode Code :
                 {TPCBEventCode::EndBatchConnectivity, TPCBEventCode::EndBatchProcess, TPCBEventCode::EndOperation})
                DispatchPCBEvent(nullptr, nullptr, Code, nullptr);
        } catch (...) {
            // A destructor raises nothing; the robots come back in step at the next command.
        }
    }
    TBoardProcessBracket(const TBoardProcessBracket&) = delete;
    TBoardProcessBracket& operator=(const TBoardProcessBracket&) = delete;

private:
    TBoard* Board;
    bool ByProcessControl;
};

}  // namespace trazelle
