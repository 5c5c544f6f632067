// The slot behind every seam: a service that lower code calls and a higher subsystem provides.
// Until the provider installs its implementation (at module start-up, or a test its fake), the
// slot answers with its default, an instance of the seam class itself (whose virtual
// operations give the answer of a missing service) or of a named default class.
//
// A seam header declares its class and one slot:
//
//     class TViewServices { public: virtual ~TViewServices() = default; ... };
//     TRAZELLE_SERVICE_SLOT(TViewServices, ViewServices)
//
// which gives, in namespace trazelle:
//     InstallViewServices(TViewServices*)   installs (not owned); nil restores the default
//     ResetViewServices()                   restores the default
//     ViewServicesInstalled()               whether a provider's service is installed
//     ViewServices()                        the installed service, else the default
//
// A hook, a function value (or a record of them) that a unit sets at start-up and a test may
// set in its place, has the same slot form without a default service: THookSlot and
// TRAZELLE_HOOK_SLOT_DECLARE / _DEFINE of platform/core/HookSlot.h, which the platform's own
// presenters use too.
#pragma once

#include "platform/core/HookSlot.h"

#include <utility>

namespace trazelle {

using platform::THookSlot;

template <class TService, class TDefault = TService>
class TServiceSlot {
public:
    TService& Get() { return Installed ? *Installed : Default; }
    void Install(TService* Service) { Installed = Service; }
    void Reset() { Installed = nullptr; }
    bool IsInstalled() const { return Installed != nullptr; }

private:
    TDefault Default{};
    TService* Installed = nullptr;
};

}  // namespace trazelle

// The slot lives in a function, so it is made on first use whatever the order in which the
// units of a library start; only the four functions are visible to callers.
#define TRAZELLE_SERVICE_SLOT_WITH_DEFAULT(Type, Default, Name)                                      \
    namespace service_slot_detail {                                                                  \
    inline ::trazelle::TServiceSlot<Type, Default>& Name##Slot() {                                   \
        static ::trazelle::TServiceSlot<Type, Default> Slot;                                         \
        return Slot;                                                                                 \
    }                                                                                                \
    }                                                                                                \
    inline void Install##Name(Type* Service) { service_slot_detail::Name##Slot().Install(Service); } \
    inline void Reset##Name() { service_slot_detail::Name##Slot().Reset(); }                         \
    inline bool Name##Installed() { return service_slot_detail::Name##Slot().IsInstalled(); }        \
    inline Type& Name() { return service_slot_detail::Name##Slot().Get(); }

#define TRAZELLE_SERVICE_SLOT(Type, Name) TRAZELLE_SERVICE_SLOT_WITH_DEFAULT(Type, Type, Name)

// A seam between two units of one library whose default is the real service of the providing
// unit: the header of the calling unit declares the slot, the providing unit defines it with
// its own class as the default, so the service works without an install at start-up and tests
// can still put a fake in its place.
#define TRAZELLE_SERVICE_SLOT_DECLARE(Type, Name) \
    void Install##Name(Type* Service);            \
    void Reset##Name();                           \
    bool Name##Installed();                       \
    Type& Name();

#define TRAZELLE_SERVICE_SLOT_DEFINE(Type, Default, Name)                \
    namespace {                                                          \
    ::trazelle::TServiceSlot<Type, Default>& Name##Slot() {              \
        static ::trazelle::TServiceSlot<Type, Default> Slot;             \
        return Slot;                                                     \
    }                                                                    \
    }                                                                    \
    void Install##Name(Type* Service) { Name##Slot().Install(Service); } \
    void Reset##Name() { Name##Slot().Reset(); }                         \
    bool Name##Installed() { return Name##Slot().IsInstalled(); }        \
    Type& Name() { return Name##Slot().Get(); }
