// The keywords that pick and order connections: filters (a yes/no test of a connection with an
// optional value, "Unrouted, HotEnds:1") and sort keys (an integer key, a greater key first,
// "Widest, Shortest, Closest"). Words are compared without regard to case after trimming; a
// word outside the vocabulary makes nothing.
//
// What the tests read of the rest of the router (the connection's state bits, the density map,
// the map's area, the routing pitch, the layers' directions, the conflicts) comes through
// TConnectionFacts, which the router's later units provide; the default answers as an empty
// router would.
#pragma once

#include "model/base/BaseType.h"

#include <memory>
#include <string_view>
#include <vector>

namespace trazelle {
class TNet;
}

namespace trazelle::autoroute {

class TTrace;

class TConnectionFacts {
public:
    virtual ~TConnectionFacts() = default;
    virtual bool Attempted(Integer /*Connection*/) const { return false; }
    virtual bool Touched(Integer /*Connection*/) const { return false; }
    virtual bool NotStraightened(Integer /*Connection*/) const { return false; }
    virtual bool Picked(Integer /*Connection*/) const { return false; }
    virtual bool RoutedInPick(Integer /*Connection*/) const { return false; }
    virtual Integer ConflictCount(Integer /*Connection*/) const { return 0; }
    // The routing map's area; false when there is no map.
    virtual bool MapArea(Integer& /*X1*/, Integer& /*Y1*/, Integer& /*X2*/, Integer& /*Y2*/) const { return false; }
    virtual Integer RoutingPitch() const { return 0; }
    // The largest gap of the clearance rules that name the net, else the default gap.
    virtual Integer LargestClearanceFor(TNet* /*Net*/) const { return 0; }
    virtual Integer DensityAt(Integer /*X*/, Integer /*Y*/) const { return 0; }
    // The length of the hot-spot crossing of the line (0 none); Mode 0 any crossing, 1 with an
    // end in a hot spot, 2 with both.
    virtual Integer HotSpotLength(Integer /*X1*/, Integer /*Y1*/, Integer /*X2*/, Integer /*Y2*/,
                                  Integer /*Mode*/) const {
        return 0;
    }
    // The direction angles (radians) of the enabled routing layers with a preferred direction.
    virtual std::vector<double> LayerDirections() const { return {}; }
};

// The facts in force (the default ones when nothing is installed).
const TConnectionFacts& ConnectionFacts();
void InstallConnectionFacts(const TConnectionFacts* Facts);

class TTraceFilter {
public:
    TTraceFilter(Byte Kind, Integer Value) : FilterKind(Kind), Value(Value) {}
    bool Test(Integer Connection, const TTrace& Trace) const;

    Byte FilterKind;
    Integer Value;
};

class TTraceSorter {
public:
    explicit TTraceSorter(Byte Kind) : SortKind(Kind) {}
    // Code 0 has no function: the key is 0.
    Integer Key(const TTrace& Trace) const;

    Byte SortKind;
};

// The filter of a keyword with its value text (0 when absent or no number); nil for a word
// outside the vocabulary.
std::unique_ptr<TTraceFilter> CreateTraceFilter(std::string_view Word, std::string_view ValueText);
std::unique_ptr<TTraceSorter> CreateTraceSorter(std::string_view Word);

// The straight distance between a trace's first and last corner.
double TraceEndDistance(const TTrace& Trace);
// The smallest angle (radians, folded into 0 to pi/2) between the trace's direction and a layer
// direction; 10 pi without one.
double SmallestLayerAngle(const TTrace& Trace);

}  // namespace trazelle::autoroute
