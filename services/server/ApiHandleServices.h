// What every model object tells the exported interface's handle table when it is destroyed:
// an object that was handed out under a handle carries the number of its table slot, and the
// slot is freed with the object, so that its handle is refused from then on. The server's
// handle table installs its implementation at module start-up; until then no handle exists and
// there is nothing to forget.
#pragma once

#include "services/ServiceSlot.h"

#include <cstdint>

namespace trazelle {

class TContainedObject;

class TApiHandleServices {
public:
    virtual ~TApiHandleServices() = default;
    // Called by the destructor of an object whose slot number is not 0; the slot is freed only
    // when it still names Object.
    virtual void ObjectDestroyed(const TContainedObject* /*Object*/, std::uint32_t /*Slot*/) {}
};

TRAZELLE_SERVICE_SLOT(TApiHandleServices, ApiHandleServices)

}  // namespace trazelle
