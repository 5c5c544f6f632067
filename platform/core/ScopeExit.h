// Cleanup that runs when a scope is left, however it is left: ScopeExit runs always,
// ScopeFailure only while an exception leaves the scope. They replace the catch-all blocks that
// undo a step and throw again.
//
//     Repouring = true;
//     auto Done = platform::ScopeExit([&] { Repouring = false; });
//     auto Undo = platform::ScopeFailure([&] { RestoreRecords(O, Saved); });
//
// A cleanup that itself fails while an exception is already leaving the scope is dropped, so
// the first failure reaches the caller (and the process is never ended for a second one);
// otherwise its exception leaves the scope as any other would.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

template <class F, bool OnlyOnFailure>
class [[nodiscard]] TScopeGuard {
public:
    explicit TScopeGuard(F&& Fn) : Fn(std::move(Fn)), Exceptions(std::uncaught_exceptions()) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

    ~TScopeGuard() noexcept(false) {
        if (!Active) return;
        const bool Unwinding = std::uncaught_exceptions() > Exceptions;
        if (OnlyOnFailure && !Unwinding) return;
        if (Unwinding) {
            try {
                Fn();
            } catch (...) {}
        } else {
            Fn();
        }
    }

    // The cleanup is not wanted any more.
    void Release() { Active = false; }

private:
    F Fn;
    int Exceptions;
    bool Active = true;
};

template <class F>
TScopeGuard<std::decay_t<F>, false> ScopeExit(F&& Fn) {
    return TScopeGuard<std::decay_t<F>, false>(std::decay_t<F>(std::forward<F>(Fn)));
}

template <class F>
TScopeGuard<std::decay_t<F>, true> ScopeFailure(F&& Fn) {
    return TScopeGuard<std::decay_t<F>, true>(std::decay_t<F>(std::forward<F>(Fn)));
}

}  // namespace platform
