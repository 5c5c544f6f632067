// Routing topologies of one net: the net's pads ordered into pad pairs that chain the net as a
// simple, mid-driven or balanced daisy chain or as a starburst. Each pad's role is its
// DaisyChain value (load, terminator, source). The connectivity analysis joins these pairs
// first when the net has no from-tos of its own; the from-to generator turns them into from-tos.
//
// Topologies the pads cannot form fall back to the simple daisy chain, with the reason in
// Message.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <vector>

namespace trazelle {

class TNet;
class TPad;

// Topology numbers of the routing-topology rule.
inline constexpr Integer TopologyShortest = 0;
inline constexpr Integer TopologyHorizontal = 1;
inline constexpr Integer TopologyVertical = 2;
inline constexpr Integer TopologyDaisySimple = 3;
inline constexpr Integer TopologyDaisyMidDriven = 4;
inline constexpr Integer TopologyDaisyBalanced = 5;
inline constexpr Integer TopologyStarburst = 6;

// One pad pair to be joined; the pads are not owned.
struct TTopologyFromTo {
    TPad* FromPad = nullptr;
    TPad* ToPad = nullptr;
    bool operator==(const TTopologyFromTo&) const = default;
};

using TTopologyPairs = std::vector<TTopologyFromTo>;

class TTopologyMap {
public:
    TTopologyMap(TNet* ANet, Integer ATopology) : Net(ANet), Topology(ATopology) {}

    // Drops earlier pairs, sorts the net's pads by role and builds the pairs of topologies 3
    // to 6; any other topology, or no net, gives none.
    void Build();

    TTopologyPairs Pairs;
    TNet* Net;
    Integer Topology;
    std::string Message;
    std::vector<TPad*> Sources;
    std::vector<TPad*> Terminators;
    std::vector<TPad*> Loads;

private:
    void AddPair(TPad* From, TPad* To) { Pairs.push_back({From, To}); }
    TPad* Chain(std::vector<TPad*>& List, TPad* Start);
    void DaisySimple();
    void DaisyMidDriven();
    void DaisyBalanced();
    void Starburst();
};

// The distance between two pad centres.
double PadCentreDistance(const TPad& A, const TPad& B);
// The smallest rounded distance from Pad to a pad of List; NoPadDistance when List is empty or
// Pad is nil.
inline constexpr Integer NoPadDistance = 999990000;
Integer NearestPadDistance(const std::vector<TPad*>& List, const TPad* Pad);
// Takes the pad of List nearest to Pad (the first on ties; the first pad when Pad is nil) out
// of List; nil when List is empty.
TPad* TakeNearestPad(std::vector<TPad*>& List, const TPad* Pad);

}  // namespace trazelle
