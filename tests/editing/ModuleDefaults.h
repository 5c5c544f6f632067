// The module's own default primitives for one test: made with the fixture and freed with it.
// A test sets on the default of a kind the values its placed objects are to copy.
#pragma once

#include "formats/DefaultPrimitives.h"
#include "model/primitives/Primitives.h"

namespace editing_test {

class TModuleDefaults {
public:
    TModuleDefaults() { trazelle::InitDefaultPrimitives(); }
    ~TModuleDefaults() { trazelle::FreeDefaultPrimitives(); }
    TModuleDefaults(const TModuleDefaults&) = delete;
    TModuleDefaults& operator=(const TModuleDefaults&) = delete;

    // The default of an object id, or of a dimension kind.
    template <class T>
    T& Of(trazelle::TObjectId Id) const {
        return *static_cast<T*>(const_cast<trazelle::TPrimitive*>(trazelle::ModuleDefaultPrimitive(Id)));
    }
    template <class T>
    T& OfDimension(trazelle::Byte Kind) const {
        return *static_cast<T*>(const_cast<trazelle::TPrimitive*>(trazelle::ModuleDefaultDimension(Kind)));
    }
};

}  // namespace editing_test
