// The default primitives: one default object per primitive kind, created when the module
// starts and kept in step with the default-primitives file. New objects that take replicas
// of a default (a coordinate marker takes the default text and track) ask for them here. The
// server installs its implementation; until then there is no default object and the asker
// uses the class defaults, which is what a default primitive holds before any file is read.
#pragma once

#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;

class TDefaultPrimitiveServices {
public:
    virtual ~TDefaultPrimitiveServices() = default;
    // The default object of an object id (eTextObject, eTrackObject ...); nil when none.
    virtual const TPrimitive* GetDefaultPrimitive(TObjectId /*Id*/) { return nullptr; }
    // The default dimension of a dimension kind (1 to 10); nil when none.
    virtual const TPrimitive* GetDefaultDimension(Byte /*DimensionKind*/) { return nullptr; }
    // The defaults are bound to a board (its nets and layers), read from or saved to the
    // default-primitives file, and taken off the board again.
    virtual void AttachDefaultPrimitives(TBoard& /*Board*/) {}
    virtual void LoadDefaultPrimitives(std::string_view /*FileName*/, TBoard& /*Board*/) {}
    virtual void SaveDefaultPrimitives(std::string_view /*FileName*/, TBoard& /*Board*/) {}
    // True when the defaults differ from what was last read or saved (a save would change the
    // file they came from).
    virtual bool DefaultPrimitivesChanged() { return false; }
    virtual void DetachDefaultPrimitives(TBoard& /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TDefaultPrimitiveServices, DefaultPrimitiveServices)

}  // namespace trazelle
