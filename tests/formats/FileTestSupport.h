// What the file tests share: a scratch folder, and record keys for the few classes whose
// records the file structure tests need (net names, text strings, track ends), registered in
// the version-5 table for the lifetime of a fixture.
#pragma once

#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/server/ProgressServices.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace trazelle {

struct TScratchFolder {
    TScratchFolder() {
        // mkdtemp writes the unique name over the six X characters in place, so the template has
        // to be a writable array and not a pointer to a literal.
        char Template[] = "/tmp/fmtfileXXXXXX";
        Path = mkdtemp(Template);
    }
    ~TScratchFolder() { std::filesystem::remove_all(Path); }
    std::string Path;
};

// Parameters_Version5() returns a reference to one shared table, so two of these alive at once
// would share its entries, and the first destructor to run would clear them for both. Copying is
// deleted for the same reason.
class TTestRecordKeys {
public:
    TTestRecordKeys() {
        InstallParameterRecordUnit();
        TParameters_Abstract& V5 = Parameters_Version5();
        V5.SetWrite(TRecordClass::Net, [](std::string& T, const TPrimitive& O) {
            ParameterFields().AddStringParameter(T, "Name", static_cast<const TNet&>(O).GetName());
        });
        V5.SetRead(TRecordClass::Net, [](std::string_view T, TPrimitive& O) {
            std::string V;
            // V is assigned only when the key is found, so a record without it leaves the object's
            // value as it was. The text and track readers follow the same pattern.
            if (ParameterFields().GetStringParameter(T, "Name", V)) static_cast<TNet&>(O).SetName(V);
        });
        V5.SetWrite(TRecordClass::Text, [](std::string& T, const TPrimitive& O) {
            ParameterFields().AddStringParameter(T, "Text", static_cast<const TText&>(O).GetText());
        });
        V5.SetRead(TRecordClass::Text, [](std::string_view T, TPrimitive& O) {
            std::string V;
            if (ParameterFields().GetStringParameter(T, "Text", V)) static_cast<TText&>(O).SetText(V);
        });
        // X2 is the one track field kept here, so after a round trip a test can compare X2 but not
        // the other track fields.
        V5.SetWrite(TRecordClass::Track, [](std::string& T, const TPrimitive& O) {
            ParameterFields().AddIntegerParameter(T, "X2", static_cast<const TTrack&>(O).X2);
        });
        V5.SetRead(TRecordClass::Track, [](std::string_view T, TPrimitive& O) {
            Integer V = 0;
            if (ParameterFields().GetIntegerParameter(T, "X2", V)) static_cast<TTrack&>(O).X2 = V;
        });
    }
    // Undoes the constructor in reverse: the six handlers are cleared first, then the record unit
    // is reset.
    ~TTestRecordKeys() {
        for (TRecordClass C : {TRecordClass::Net, TRecordClass::Text, TRecordClass::Track}) {
            Parameters_Version5().SetWrite(C, nullptr);
            Parameters_Version5().SetRead(C, nullptr);
        }
        ResetParameterRecordUnit();
    }
    TTestRecordKeys(const TTestRecordKeys&) = delete;
    TTestRecordKeys& operator=(const TTestRecordKeys&) = delete;
};

// Counts what a load does with the host's progress.
struct TProgressSpy : TProgressServices {
    // One entry per call, so a test sees how often and in what order totals were announced.
    std::vector<Integer> Totals;
    // A 64-bit sum, so that many Integer-sized steps can add up without overflow.
    std::int64_t ByBytes = 0;
    Integer Steps = 0;
    void PercentSetTotal(Integer Count) override { Totals.push_back(Count); }
    void PercentStep() override { ++Steps; }
    void PercentStepBy(Integer Count) override { ByBytes += Count; }
};

}  // namespace trazelle
