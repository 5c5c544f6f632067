// A board document for the module tests that records every process and state operation it is
// asked for, with the parameter text it got, and a view that belongs to it.
#pragma once

#include "ServerFakes.h"
#include "server/Document.h"

#include <string>
#include <vector>

namespace fakes {

class TRecordingDocument : public trazelle::TPCBDocument {
public:
    TRecordingDocument(trazelle::IServerModule* Module, std::vector<std::string>* ATrace)
        : TPCBDocument(Module, "C:\\BOARDS\\TEST.PCB", "PCB"), Trace(ATrace) {}

#define RECORD_PROCESS(Name)                                                \
    void Name(trazelle::IUnknown* View, std::string& Parameters) override { \
        LastView = View;                                                    \
        Trace->push_back(std::string(#Name) + "(" + Parameters + ")");      \
    }
    TRAZELLE_PCB_PROCESS_OPERATIONS(RECORD_PROCESS)
#undef RECORD_PROCESS
#define RECORD_STATE(Name)                                                                                  \
    void Name(trazelle::IUnknown*, std::string& Parameters, trazelle::Integer& Enabled, trazelle::Integer&, \
              trazelle::Integer&, std::string& Caption, trazelle::Byte&) override {                         \
        Trace->push_back(std::string(#Name) + "(" + Parameters + ")");                                      \
        Enabled = 0;                                                                                        \
        Caption = #Name;                                                                                    \
    }
    TRAZELLE_PCB_STATE_OPERATIONS(RECORD_STATE)
#undef RECORD_STATE

    trazelle::IUnknown* LastView = nullptr;

protected:
    void CreateViews() override {
        const trazelle::ComPtr<TFakeView> View = platform::MakeInterfaced<TFakeView>("Board", this);
        AddView(View.Get());
    }

private:
    std::vector<std::string>* Trace;
};

// The context a host passes: the document's first view.
inline trazelle::IUnknown* ViewOf(trazelle::IServerDocument& Document) {
    return static_cast<trazelle::IServerDocumentView*>(Document.GetView(0).Get());
}

}  // namespace fakes
