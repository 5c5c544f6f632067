// Casting a primitive to its class, quickly for the common case of an object of exactly that
// class.
#pragma once

#include "model/primitives/Primitives.h"

#include <typeinfo>

namespace trazelle {

// Whether P is exactly a T: its class's one type_info object is met at its address first (a
// comparison of addresses, where comparing type_info is a call of the library that compares
// names), then as type_info compares.
template <class T>
inline bool IsExactly(const TPrimitive& P) {
    const std::type_info& Class = typeid(P);
    return &Class == &typeid(T) || Class == typeid(T);
}

// P as a T: at once when it is exactly a T (its type information met at its address, without
// the search of a cast through the class graph), else through the class tree, which finds the
// same object for a T; nil when P is nil or no T. In line: the pair distances ask it on every
// pair.
template <class T>
[[gnu::always_inline]] inline const T* ExactlyOrCast(const TPrimitive* P) {
    if (!P) return nullptr;
    if (&typeid(*P) == &typeid(T)) return static_cast<const T*>(P);
    return dynamic_cast<const T*>(P);
}

}  // namespace trazelle
