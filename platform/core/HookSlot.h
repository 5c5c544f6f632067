// The slot of a hook: a function value (or a record of them) that a unit or the screen layer
// sets and a test may set in its place. Until set, the slot holds the empty value; Reset makes
// it empty again.
//
//     THookSlot<std::function<void(int)>> Presenter;
//     Presenter.Install(Show);     ...     if (Presenter.Get()) Presenter.Get()(Id);
//
// A unit that offers its hook to others declares and defines the slot's three functions:
//
//     TRAZELLE_HOOK_SLOT_DECLARE(TFootprintPreviewMaker, FootprintPreviewMaker)   (header)
//     TRAZELLE_HOOK_SLOT_DEFINE(TFootprintPreviewMaker, FootprintPreviewMaker)    (its unit)
//
// gives InstallFootprintPreviewMaker(Value), ResetFootprintPreviewMaker() (empty again) and
// FootprintPreviewMaker(), the value held (empty until installed), in the enclosing namespace.
#pragma once

#include <utility>

namespace platform {

template <class THook>
class THookSlot {
public:
    THook& Get() { return Hook; }
    const THook& Get() const { return Hook; }
    void Install(THook Value) { Hook = std::move(Value); }
    void Reset() { Hook = THook{}; }

private:
    THook Hook{};
};

}  // namespace platform

#define TRAZELLE_HOOK_SLOT_DECLARE(Type, Name) \
    void Install##Name(Type Value);            \
    void Reset##Name();                        \
    Type& Name();

#define TRAZELLE_HOOK_SLOT_DEFINE(Type, Name)                                  \
    namespace {                                                                \
    ::platform::THookSlot<Type>& Name##Slot() {                                \
        static ::platform::THookSlot<Type> Slot;                               \
        return Slot;                                                           \
    }                                                                          \
    }                                                                          \
    void Install##Name(Type Value) { Name##Slot().Install(std::move(Value)); } \
    void Reset##Name() { Name##Slot().Reset(); }                               \
    Type& Name() { return Name##Slot().Get(); }
