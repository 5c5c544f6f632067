/*
 * Builds small nets of pads with source, load and terminator roles and checks which pad pairs each
 * topology links. The fixture places the pads, runs a fresh map over the net and turns its pairs
 * into "From-To" names, so a test compares both the direction of each link and the order in which
 * the links come out. Positions are chosen so that the nearest pad can be worked out by hand.
 * Several tests also check the message that explains a fall back to the simple daisy chain.
 */
#include "tools/nets/Topology.h"

#include "NetBoard.h"

#include <map>

namespace trazelle {
namespace {

using test::Mil;

class TopologyTest : public test::NetBoard {
protected:
    // Takes whole mils and scales them here, so callers must not multiply by Mil themselves.
    TPad* Role(TNet* Net, const std::string& Name, Coord XMils, Coord YMils, Byte Role) {
        TPad* P = Pad(Net, XMils * Mil, YMils * Mil, Name);
        P->DaisyChain = Role;
        return P;
    }
    static std::vector<std::string> Names(const TTopologyPairs& Pairs) {
        std::vector<std::string> V;
        for (const TTopologyFromTo& P : Pairs) V.push_back(P.FromPad->GetName() + "-" + P.ToPad->GetName());
        return V;
    }
    // The map is built anew on each call, so pads added between two calls count in the second.
    // Message is optional; when given, it is overwritten even if the map has nothing to report.
    static std::vector<std::string> Run(TNet* Net, Integer Topology, std::string* Message = nullptr) {
        TTopologyMap Map(Net, Topology);
        Map.Build();
        if (Message) *Message = Map.Message;
        return Names(Map.Pairs);
    }
};

TEST_F(TopologyTest, DaisySimpleChainsByNearnessSourcesLoadsThenTerminators) {
    TNet* N = AddNet();
    // The pads are added out of order on purpose: the expected chain follows role and distance (0,
    // 100, 200, 300 mil), not the order of creation.
    Role(N, "T", 300, 0, DaisyChainTerminator);
    Role(N, "L2", 200, 0, DaisyChainLoad);
    Role(N, "S", 0, 0, DaisyChainSource);
    Role(N, "L1", 100, 0, DaisyChainLoad);
    std::string Message;
    EXPECT_EQ(Run(N, TopologyDaisySimple, &Message), (std::vector<std::string>{"S-L1", "L1-L2", "L2-T"}));
    EXPECT_EQ(Message, "");
}

TEST_F(TopologyTest, TopologiesWithoutChainsAndNetsWithoutPadsGiveNoPairs) {
    TNet* N = AddNet();
    Role(N, "A", 0, 0, DaisyChainSource);
    Role(N, "B", 10, 0, DaisyChainLoad);
    for (Integer T : {TopologyShortest, TopologyHorizontal, TopologyVertical, 7}) EXPECT_TRUE(Run(N, T).empty()) << T;
    TNet* Empty = AddNet("E");
    // Starts non-empty, so the check below proves that the run replaced it with an empty text.
    std::string Message = "x";
    EXPECT_TRUE(Run(Empty, TopologyDaisyBalanced, &Message).empty());
    EXPECT_EQ(Message, "");
}

TEST_F(TopologyTest, MidDrivenMakesTwoChainsEndingOnTheSource) {
    TNet* N = AddNet();
    Role(N, "S", 0, 0, DaisyChainSource);
    Role(N, "T1", -300, 0, DaisyChainTerminator);
    Role(N, "T2", 300, 0, DaisyChainTerminator);
    Role(N, "L1", -100, 0, DaisyChainLoad);
    Role(N, "L2", 100, 0, DaisyChainLoad);
    Role(N, "L3", -200, 0, DaisyChainLoad);
    Role(N, "L4", 200, 0, DaisyChainLoad);
    std::string Message;
    const auto Pairs = Run(N, TopologyDaisyMidDriven, &Message);
    EXPECT_EQ(Message, "");
    // The four loads are shared out two to each terminator. The chains grow in turn, one link
    // each, from the terminators inwards: T1 (-300) to L3 (-200) to L1 (-100) to S, and the same
    // on the other side.
    EXPECT_EQ(Pairs, (std::vector<std::string>{"T1-L3", "T2-L4", "L3-L1", "L4-L2", "L2-S", "L1-S"}));
}

TEST_F(TopologyTest, FallBacksToDaisySimpleNameTheirReason) {
    struct TCase {
        Integer Topology;
        int Sources, Terminators, Loads;
        std::string Message;
    };
    // Each row gives a number of pads per role and the message expected. The last row, with three
    // terminators for two loads, also ends in the simple chain but with an empty message.
    const std::vector<TCase> Cases = {
        {TopologyDaisyMidDriven, 0, 2, 1, "Error: No source specified. Simple daisy topology used instead."},
        {TopologyDaisyMidDriven, 1, 1, 1, "Error: Not enough terminators. Simple daisy topology used instead."},
        {TopologyDaisyMidDriven, 1, 3, 1, "Error: Too many terminators. Simple daisy topology used instead."},
        {TopologyDaisyBalanced, 1, 2, 3,
         "Error: terminators do not match the number of loads. Simple daisy topology used instead."},
        {TopologyDaisyBalanced, 0, 1, 1, "Error: No source specified. Simple daisy topology used instead."},
        {TopologyDaisyBalanced, 1, 1, 0, "Error: No load specified. Simple daisy topology used instead."},
        {TopologyDaisyBalanced, 1, 0, 1, "Error: No terminator specified. Simple daisy topology used instead."},
        {TopologyDaisyBalanced, 1, 3, 2, ""},
    };
    int Index = 0;
    for (const TCase& C : Cases) {
        // Index is raised here, so the failure texts below count from 1 while the nets are named
        // from N0.
        TNet* N = AddNet("N" + std::to_string(Index++));
        Coord X = 0;
        // X grows with every pad through all three loops, so the pads stand in one row 100 mil
        // apart and no two share a position.
        for (int I = 0; I < C.Sources; ++I) Role(N, "S" + std::to_string(I), X += 100, 0, DaisyChainSource);
        for (int I = 0; I < C.Loads; ++I) Role(N, "L" + std::to_string(I), X += 100, 0, DaisyChainLoad);
        for (int I = 0; I < C.Terminators; ++I) Role(N, "T" + std::to_string(I), X += 100, 0, DaisyChainTerminator);
        std::string Message;
        const auto Pairs = Run(N, C.Topology, &Message);
        EXPECT_EQ(Message, C.Message) << Index;
        // The simple chain links every pad once.
        EXPECT_EQ(Pairs.size(), static_cast<std::size_t>(C.Sources + C.Loads + C.Terminators - 1)) << Index;
        // Comparing with a direct run of the simple topology proves the fallback itself, not only
        // its message.
        EXPECT_EQ(Pairs, Run(N, TopologyDaisySimple)) << Index;
    }
}

TEST_F(TopologyTest, BalancedMakesEqualBranchesEndingOnTheSource) {
    TNet* N = AddNet();
    Role(N, "S", 0, 0, DaisyChainSource);
    Role(N, "T1", 0, 300, DaisyChainTerminator);
    Role(N, "T2", 0, -300, DaisyChainTerminator);
    Role(N, "A1", 0, 200, DaisyChainLoad);
    Role(N, "A2", 0, 100, DaisyChainLoad);
    Role(N, "B1", 0, -190, DaisyChainLoad);
    Role(N, "B2", 0, -90, DaisyChainLoad);
    std::string Message;
    // Four loads over two terminators give two loads per branch. The closing links keep the order
    // of the branches: A2-S comes before B2-S, although B2 (90 mil) is nearer to S than A2 (100
    // mil).
    EXPECT_EQ(Run(N, TopologyDaisyBalanced, &Message),
              (std::vector<std::string>{"T1-A1", "T2-B1", "A1-A2", "B1-B2", "A2-S", "B2-S"}));
    EXPECT_EQ(Message, "");
}

TEST_F(TopologyTest, StarburstJoinsLoadsToTheLastSourceNearestFirst) {
    TNet* N = AddNet();
    Role(N, "S1", 0, 0, DaisyChainSource);
    Role(N, "S2", 50, 0, DaisyChainSource);
    Role(N, "L1", 500, 0, DaisyChainLoad);
    Role(N, "L2", 100, 0, DaisyChainLoad);
    Role(N, "L3", 50, 300, DaisyChainLoad);
    // The hub is S2 at 50 mil, so the loads follow at distances of 50 (L2), 300 (L3) and 450 (L1).
    EXPECT_EQ(Run(N, TopologyStarburst), (std::vector<std::string>{"S1-S2", "S2-L2", "S2-L3", "S2-L1"}));
    // A terminator takes its nearest load, and that load is joined to the hub.
    Role(N, "T", 520, 0, DaisyChainTerminator);
    // T is 20 mil from L1, which is therefore joined to the hub first, ahead of the nearer L2 and
    // L3.
    EXPECT_EQ(Run(N, TopologyStarburst), (std::vector<std::string>{"S1-S2", "T-L1", "S2-L1", "S2-L2", "S2-L3"}));
}

}  // namespace
}  // namespace trazelle
