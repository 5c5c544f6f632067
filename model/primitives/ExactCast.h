// Casting a primitive to its class, quickly for the common case of an object of exactly that
// class.
#pragma once

#include "model/primitives/Primitives.h"

#include <typeinfo>

namespace trazelle {

// P as a T: at once when it is exactly a T (its type alone tells, without the search of a cast
// through the class graph), else through the class tree; nil when P is nil or no T.
template <class T>
const T* ExactlyOrCast(const TPrimitive* P) {
    if (!P) return nullptr;
    if (typeid(*P) == typeid(T)) return static_cast<const T*>(P);
    return dynamic_cast<const T*>(P);
}

}  // namespace trazelle
