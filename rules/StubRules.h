// The daisy-chain stub analysis and the stub length rule's check.
//
// A net routed as a daisy chain runs from pin to pin along its chain of topology from-tos (the
// net's own from-tos, else the pairs of its routing topology). Two consecutive from-tos share
// the copper of the stub that branches off to their common pin; the analyser follows the
// routed path of each from-to, marks the tracks and arcs that two consecutive paths share,
// sums them per stub and keeps each stub longer than the limit. Only nets whose governing
// routing topology is one of the daisy chains (simple, mid-driven, balanced) are examined.
#pragma once

#include "tools/nets/NetAnalyzer.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;

// One stub over the limit.
struct TStubViolation {
    TTopologyFromTo FromTo1, FromTo2;  // the consecutive from-tos that share it
    std::string Text;  // the message, at most 255 characters
    std::vector<TPrimitive*> Primitives;  // its tracks and arcs, not owned
};

class TStubAnalyzer : public TNetAnalyzer {
public:
    TStubAnalyzer(TBoard* ABoard, std::vector<TStubViolation>* AOutput, Coord ALimit, TNet* ANet);

    // The net's governing topology is a daisy chain.
    bool CanAnalyze();
    void Analyze() override;

    Coord Limit;
    TBoard* Board;
    std::vector<TStubViolation>* Output;  // not owned
    std::vector<TPrimitive*> Stubs;  // marked tracks and arcs in marking order
    Integer Topology = 0;

private:
    struct TMarks {
        Integer UsageCount = 0;
        Integer PairIndex = 0;
    };
    void MarkStubs();
    void ReportStubs();
    void Emit(const TStubViolation& Stub, std::int64_t Length);
    std::vector<std::vector<TPrimitive*>> Paths;  // the routed path of each from-to
    std::unordered_map<const TPrimitive*, TMarks> Marks;
};

// Does nothing when any pointer is nil; else the stubs of the net over the limit into Output
// (appended), when the net's topology is a daisy chain.
void FindDaisyChainStubs(TBoard* Board, TNet* Net, Coord Limit, std::vector<TStubViolation>* Output);

}  // namespace trazelle
