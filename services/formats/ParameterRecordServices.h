// The parameter-record readers and writers of the file formats, as a primitive hands itself to
// them: the reader or writer of one file version (3, 4 or 5) walks the primitive's class chain
// and reads or writes the keys of each class. The formats unit installs its implementation;
// until then nothing is read (the primitive keeps its values) and nothing is written.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"
#include "services/server/RecordSplit.h"

#include <string>
#include <string_view>

namespace trazelle {

class TPrimitive;

class TParameterRecordServices {
public:
    virtual ~TParameterRecordServices() = default;
    virtual void ReadParameters(TPrimitive& /*Object*/, std::string_view /*Text*/, Integer /*Version*/) {}
    // The same for a text its reader has split (the same values read, without another walk of
    // the text where the reader can use the pieces).
    virtual void ReadParameters(TPrimitive& Object, const TRecordSplit& Split, Integer Version) {
        ReadParameters(Object, Split.Text, Version);
    }
    virtual void WriteParameters(const TPrimitive& /*Object*/, std::string& /*Text*/, Integer /*Version*/) {}
};

TRAZELLE_SERVICE_SLOT(TParameterRecordServices, ParameterRecordServices)

}  // namespace trazelle
