/*
 * Finds the copper that neighbouring from-tos of a daisy-chained net share, and reports each
 * shared stretch longer than the limit. FindDaisyChainStubs asks CanAnalyze first and then runs
 * Analyze, which builds the net's graph, marks shared pieces in MarkStubs and sums them in
 * ReportStubs. Marks and Stubs carry the result from one step to the next, with the pair index as
 * the link back to the from-tos. The rule's check turns each stub found into violations.
 */
#include "rules/StubRules.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/RuleKinds.h"
#include "rules/ViolationReport.h"

#include <cmath>
#include <limits>

namespace trazelle {

namespace {

bool IsTrackOrArc(const TPrimitive& P) { return P.ObjectId == eTrackObject || P.ObjectId == eArcObject; }

// Takes tracks and arcs only, since whatever is not a track is read as an arc. The ends are
// widened to double before subtracting, so distant ends cannot overflow; a track from (0, 0) to
// (30, 40) gives 50.
std::int64_t StubPieceLength(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(P);
        return std::llround(std::hypot(double(T.X2) - double(T.X1), double(T.Y2) - double(T.Y1)));
    }
    const auto& A = static_cast<const TArc&>(P);
    return ArcLength(A.Radius, A.StartAngle, A.EndAngle);
}

std::string FullPadName(const TPad* Pad) {
    std::string S;
    if (Pad) Pad->GetFullPadName(S);
    return S;
}

}  // namespace

TStubAnalyzer::TStubAnalyzer(TBoard* ABoard, std::vector<TStubViolation>* AOutput, Coord ALimit, TNet* ANet)
    : TNetAnalyzer(ANet), Limit(ALimit), Board(ABoard), Output(AOutput) {
    PathMode = true;
}

bool TStubAnalyzer::CanAnalyze() {
    Topology = Net ? Net->GetRoutingTopology() : 0;
    return Topology == TopologyDaisySimple || Topology == TopologyDaisyMidDriven || Topology == TopologyDaisyBalanced;
}

// The order matters: MarkStubs reads the pairs, subgraphs and paths that the earlier calls
// prepare. With a Limit of 0 the stubs are still marked, but none is reported.
void TStubAnalyzer::Analyze() {
    if (!Net || !Net->Board) return;
    CollectTopologyFromTos();
    Net->Validate();
    UseSpatialStorage();
    BuildSubGraphs();
    AssignFromToPaths();
    UseArrayStorage();
    MarkStubs();
    if (Limit != 0) ReportStubs();
}

void TStubAnalyzer::MarkStubs() {
    Marks.clear();
    Stubs.clear();
    // Each from-to's path once; a pair whose pads are not joined by copper has none.
    Paths.assign(TopologyPairs.size(), {});
    for (std::size_t I = 0; I < TopologyPairs.size(); ++I) {
        TConnectiveGraphNode* From = GraphNodeOf(TopologyPairs[I].FromPad);
        TConnectiveGraphNode* To = GraphNodeOf(TopologyPairs[I].ToPad);
        // A pair without a path keeps its empty slot, so Paths[I] goes on matching
        // TopologyPairs[I].
        if (From && To && From->SubGraph && From->SubGraph == To->SubGraph) CollectPathPrimitives(From, To, Paths[I]);
    }
    // Written as I + 1 < size because size - 1 would wrap around for an empty list. A single path
    // has no neighbour and yields no stub.
    for (std::size_t I = 0; I + 1 < Paths.size(); ++I) {
        for (std::size_t J : {I, I + 1})
            for (TPrimitive* P : Paths[J]) ++Marks[P].UsageCount;
        // Scanning the first path is enough, as a shared piece lies in both. Pads and vias on it
        // are passed over.
        for (TPrimitive* P : Paths[I]) {
            TMarks& M = Marks[P];
            if (!IsTrackOrArc(*P) || M.UsageCount <= 1) continue;
            M.PairIndex = static_cast<Integer>(I);
            Stubs.push_back(P);
        }
        // Counts must start at zero for the next pair. Otherwise a piece lying only in path 1
        // would be counted once with path 0 and once with path 2, and would look shared.
        for (std::size_t J : {I, I + 1})
            for (TPrimitive* P : Paths[J]) Marks[P].UsageCount = 0;
    }
}

// Sums runs of equal pair index, relying on MarkStubs having added the pieces pair by pair. With a
// limit of 100, pieces of 60 and 50 in one pair make 110 and are reported as 10 over; a pair
// totalling 80 is dropped.
void TStubAnalyzer::ReportStubs() {
    Integer Current = -1;
    std::int64_t Length = 0;
    TStubViolation Pending;
    bool HasPending = false;
    const auto Close = [&] {
        if (HasPending && Length > Limit) Emit(Pending, Length);
        HasPending = false;
    };
    for (TPrimitive* P : Stubs) {
        const Integer Pair = Marks[P].PairIndex;
        if (HasPending && Pair == Current) {
            Length += StubPieceLength(*P);
            Pending.Primitives.push_back(P);
            continue;
        }
        Close();
        Pending = {};
        Pending.FromTo1 = TopologyPairs[static_cast<std::size_t>(Pair)];
        Pending.FromTo2 = TopologyPairs[static_cast<std::size_t>(Pair) + 1];
        Pending.Primitives.push_back(P);
        Length = StubPieceLength(*P);
        Current = Pair;
        HasPending = true;
    }
    // The last group has no successor to close it.
    Close();
}

void TStubAnalyzer::Emit(const TStubViolation& Stub, std::int64_t Length) {
    std::string Net;
    this->Net->GetDescription(Net);
    std::string Excess;
    UnitCoordToString(!Board || Board->IsImperialUnits(),
                      static_cast<Coord>(std::min<std::int64_t>(Length - Limit, std::numeric_limits<Coord>::max())),
                      Excess);
    TStubViolation Out = Stub;
    Out.Text = Net + " (FromTo: " + FullPadName(Stub.FromTo1.FromPad) + ", " + FullPadName(Stub.FromTo1.ToPad) + ", " +
               FullPadName(Stub.FromTo2.ToPad) + ")" + ", outside limit by " + Excess;
    if (Out.Text.size() > 255) Out.Text.resize(255);
    Output->push_back(std::move(Out));
}

void FindDaisyChainStubs(TBoard* Board, TNet* Net, Coord Limit, std::vector<TStubViolation>* Output) {
    if (!Board || !Net || !Output) return;
    TStubAnalyzer Analyzer(Board, Output, Limit, Net);
    if (Analyzer.CanAnalyze()) Analyzer.Analyze();
}

// Always returns null: a net can have many stubs, so the violations go straight into Report, one
// for each track or arc. A stub of three pieces gives three violations with the same text.
std::unique_ptr<TViolation> TDaisyChainStubLengthConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    if (!A || A->ObjectId != eNetObject || !Report) return nullptr;
    std::vector<TStubViolation> Found;
    FindDaisyChainStubs(Board, static_cast<TNet*>(A), Limit, &Found);
    for (const TStubViolation& Stub : Found) {
        for (TPrimitive* P : Stub.Primitives) {
            // Once the report has refused one for being full nothing more is made.
            if (Report->Overflow) return nullptr;
            auto V = std::make_unique<TViolation>(this, P, nullptr);
            V->SetDetailText("- " + Stub.Text);
            Report->Add(std::move(V));
        }
    }
    return nullptr;
}

}  // namespace trazelle
