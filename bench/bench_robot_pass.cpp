// The end-of-command robot pass: one command that moves 1,000 tracks on a board of 100,000
// tracks in 1,000 nets, with the robots registered as at start-up (data structure, component
// patterns, nets, dimensions, undo, planes and pours, rule updating, online check, monitor and
// the query result cache). The whole bracket (BeginOperation ... EndOperation) is timed, and
// apart from it the end of the command alone (EndBatchConnectivity and EndBatchProcess), and
// the bracket once more without this unit's four robots.
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "model/robots/PlaneRobots.h"
#include "model/robots/RuleRobots.h"
#include "model/robots/StructuralRobots.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

class TBenchDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "Bench.PcbDoc"; }
};

constexpr int TrackCount = 100000;
constexpr int NetCount = 1000;
constexpr int MovedCount = 1000;

struct TBenchWorld {
    explicit TBenchWorld(bool WithRuleRobots = true) {
        CreateEventRouter();
        Board = std::make_unique<TBoard>(&Document);
        History = std::make_unique<TUndoRedo>(Board.get());
        CreateStructuralRobots();
        UndoRobot = std::make_unique<TUndoRedoRobot>();
        CreatePlaneRobots();
        if (WithRuleRobots) CreateRuleRobots();
        std::vector<TNet*> Nets;
        for (int I = 0; I < NetCount; ++I) {
            auto* N = new TNet;
            N->SetName("N" + std::to_string(I));
            Board->AddPrimitive(N);
            Nets.push_back(N);
        }
        // A 400 x 250 grid of 0.5 mm segments, 1 mm apart; each net owns 100 neighbours.
        for (int I = 0; I < TrackCount; ++I) {
            auto* T = new TTrack;
            T->X1 = (I % 400) * 1000000;
            T->Y1 = (I / 400) * 1000000;
            T->X2 = T->X1 + 500000;
            T->Y2 = T->Y1;
            T->Width = 100000;
            T->Layer = eTopLayer;
            T->Net = Nets[static_cast<std::size_t>(I / (TrackCount / NetCount))];
            Board->AddPrimitive(T);
            Tracks.push_back(T);
        }
        // The moved tracks are spread over the board: every 100th, one per net.
        for (int I = 0; I < MovedCount; ++I)
            Moved.push_back(Tracks[static_cast<std::size_t>(I) * (TrackCount / MovedCount)]);
    }
    ~TBenchWorld() {
        FreeRuleRobots();
        FreePlaneRobots();
        UndoRobot.reset();
        FreeStructuralRobots();
        History.reset();
        Board.reset();
        InstallOwnerServices(nullptr);
        FreeEventRouter();
    }

    void Body(Coord DX) {
        for (TPrimitive* T : Moved) {
            T->BeginModify();
            DispatchPCBEvent(T, nullptr, TPCBEventCode::BeginModify, nullptr);
            T->MoveByXY(DX, 0);
            T->EndModify();
            DispatchPCBEvent(T, nullptr, TPCBEventCode::EndModify, nullptr);
        }
    }
    void Begin() {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    }
    void EndPass() {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    }
    void End() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr); }

    TBenchDocument Document;
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TUndoRedo> History;
    std::unique_ptr<TUndoRedoRobot> UndoRobot;
    std::vector<TPrimitive*> Tracks;
    std::vector<TPrimitive*> Moved;
};

// The whole command bracket; with argument 0 without the rule updating, online check, monitor
// and cache robots, so that the difference is their share.
void BM_MoveCommandBracket(benchmark::State& State) {
    TBenchWorld W(State.range(0) != 0);
    Coord DX = 10000;
    for (auto _ : State) {
        W.Begin();
        W.Body(DX);
        W.EndPass();
        W.End();
        DX = -DX;
    }
    State.SetItemsProcessed(State.iterations() * MovedCount);
}
BENCHMARK(BM_MoveCommandBracket)->ArgName("RuleRobots")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EndOfCommandPass(benchmark::State& State) {
    TBenchWorld W;
    Coord DX = 10000;
    for (auto _ : State) {
        State.PauseTiming();
        W.Begin();
        W.Body(DX);
        State.ResumeTiming();
        W.EndPass();
        State.PauseTiming();
        W.End();
        DX = -DX;
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * MovedCount);
}
BENCHMARK(BM_EndOfCommandPass)->Unit(benchmark::kMillisecond);

}  // namespace
