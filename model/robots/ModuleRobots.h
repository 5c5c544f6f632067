// The module-wide instances of a family of robots (one each of distinct classes), made after
// the event router and freed before it.
//
//     TModuleRobots<TSplitPlaneRobot, TPolygonRobot> Robots;
//     Robots.Create();                      // each made once, in the listed order
//     Robots.Get<TPolygonRobot>();          // nil before Create and after Free
//     Robots.Free();                        // in the reverse order
#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

namespace trazelle {

template <class... TRobots>
class TModuleRobots {
public:
    // Makes the robots not yet made, in the listed order (a robot registers itself as it is made).
    void Create() { (Make<TRobots>(), ...); }
    // Frees them in the reverse order of making.
    void Free() { FreeReversed(std::index_sequence_for<TRobots...>{}); }
    template <class T>
    T* Get() const {
        return std::get<std::unique_ptr<T>>(Robots).get();
    }

private:
    template <class T>
    void Make() {
        auto& Robot = std::get<std::unique_ptr<T>>(Robots);
        if (!Robot) Robot = std::make_unique<T>();
    }
    template <std::size_t... I>
    void FreeReversed(std::index_sequence<I...>) {
        (std::get<sizeof...(TRobots) - 1 - I>(Robots).reset(), ...);
    }

    std::tuple<std::unique_ptr<TRobots>...> Robots;
};

}  // namespace trazelle
