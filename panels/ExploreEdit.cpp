/*
 * Brackets edits of board objects so that one process opens before the first change and closes
 * after the last, even when a change raises. ExploreSetValueFromText passes a closure to
 * ExploreEditObjects, which holds a single TExploreEditProcess around its loop and hands each
 * object to Modify.
 */
#include "panels/ExploreEdit.h"

#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "panels/ExplorePrimitive.h"
#include "platform/core/ScopeExit.h"
#include "services/server/ProcessControl.h"

namespace trazelle {

TExploreEditProcess::TExploreEditProcess(TBoard* Board) : FBoard(Board) {
    if (!FBoard) return;
    FByProcessControl = ProcessControl().BeginBoardProcess(FBoard);
    // The flag records how the process was opened, because the destructor has to close it the same
    // way; the events below go out only when the process control began nothing.
    if (FByProcessControl) return;
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, FBoard);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
}

TExploreEditProcess::~TExploreEditProcess() {
    if (!FBoard) return;
    try {
        if (FByProcessControl) {
            ProcessControl().EndBoardProcess(FBoard);
            return;
        }
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    } catch (...) {
        // A destructor raises nothing; the robots bring themselves back in step at the next event.
    }
}

void TExploreEditProcess::Modify(TPrimitive& Object, const std::function<void(TPrimitive&)>& Change) {
    Object.BeginModify();
    DispatchPCBEvent(&Object, nullptr, TPCBEventCode::BeginModify, nullptr);
    {
        // The inner block limits the rollback to Change. The state is popped before the event goes
        // out, so whoever receives it finds the old values back in the object.
        auto Cancel = platform::ScopeFailure([&] {
            Object.PopState();
            DispatchPCBEvent(&Object, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
        });
        Change(Object);
    }
    Object.EndModify();
    DispatchPCBEvent(&Object, nullptr, TPCBEventCode::EndModify, nullptr);
}

void ExploreEditObjects(TBoard* Board, const std::vector<TPrimitive*>& Objects,
                        const std::function<void(TPrimitive&)>& Change) {
    TExploreEditProcess Process(Board);
    // An object that raises ends the loop: those before it keep their finished changes and those
    // after it are not reached.
    for (TPrimitive* Object : Objects)
        if (Object) Process.Modify(*Object, Change);
}

void ExploreSetValueFromText(TBoard* Board, const std::vector<TPrimitive*>& Objects, Integer Attribute,
                             const std::string& Text) {
    ExploreEditObjects(Board, Objects, [&](TPrimitive& Object) {
        if (TExplorePrimitive* Adapter = ExploreAdapterFor(Object)) Adapter->SetValueFromText(Object, Attribute, Text);
    });
}

}  // namespace trazelle
