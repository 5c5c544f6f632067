// The demo board: a small realistic four-layer design built with the board model, used by the
// main job, the end-to-end tests and the benchmarks. Six DIP and four SOIC ICs sit in rows with
// their resistors, decoupling capacitors, test points and two connectors; the signal nets are
// routed in two layers (vertical runs on the bottom, horizontal jogs on the top, vias between),
// a few connections are left unrouted, the ground net has an internal plane and a poured
// polygon on the bottom layer, and the power plane is split between VCC and 3V3. One ground via
// is planted 6 mil from a signal track, below the 10 mil clearance: the one clearance violation
// the design-rule check must find.
#pragma once

#include "model/base/BaseType.h"

#include <memory>
#include <string_view>
#include <vector>

namespace trazelle {
class TBoard;
class TComp;
class TPCBComponentLibrary;
}  // namespace trazelle

namespace trazelle::demo {

inline constexpr Coord Mil = 10000;
inline constexpr Coord BoardWidth = 5300 * Mil;
inline constexpr Coord BoardHeight = 3500 * Mil;

// The names of the footprints the demo uses and its library holds.
inline constexpr std::string_view FootprintNames[] = {"DIP14", "SOIC8",   "AXIAL0.4", "RAD0.2",
                                                      "0805",  "HDR1X10", "HDR1X4",   "TESTPOINT"};

// Fills an empty board (one made with TBoard's constructor, with the module's services
// installed) with the demo design.
void BuildDemoBoard(TBoard& Board);

// Adds the demo's footprints to a library, each at the origin with its pads and outline,
// named by FootprintNames.
void BuildDemoLibrary(TPCBComponentLibrary& Library);

// Where the planted clearance violation is: the ground via and the track it comes too close to.
struct TPlantedViolation {
    Coord ViaX, ViaY;
    std::string_view TrackNet;
};
TPlantedViolation PlantedViolation();

}  // namespace trazelle::demo
