// The default primitives: one default object per primitive kind, created when the module
// starts and kept in step with the default-primitives file. New objects that take replicas
// of a default (a coordinate marker takes the default text and track) ask for them here. The
// server installs its implementation; until then there is no default object and the asker
// uses the class defaults, which is what a default primitive holds before any file is read.
#pragma once

#include "services/ServiceSlot.h"

#include "model/base/Layers.h"

namespace trazelle {

class TPrimitive;

class TDefaultPrimitiveServices {
public:
    virtual ~TDefaultPrimitiveServices() = default;
    // The default object of an object id (eTextObject, eTrackObject ...); nil when none.
    virtual const TPrimitive* GetDefaultPrimitive(TObjectId /*Id*/) { return nullptr; }
};

TRAZELLE_SERVICE_SLOT(TDefaultPrimitiveServices, DefaultPrimitiveServices)

}  // namespace trazelle
