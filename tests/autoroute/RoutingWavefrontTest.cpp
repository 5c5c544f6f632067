// The reach of the route loop's search at a vertex with a layer-to-layer edge, on a small
// hand-made map of two layers: where the fan-out search stops, the routing search queues the
// edge, at the edge's crossing cost, 1 along the connection's own trace and 0 after a spare via.
#include "autoroute/RouterObjects.h"
#include "autoroute/Traces.h"
#include "autoroute/Wavefront.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class RoutingWavefrontReachTest : public ::testing::Test {
protected:
    RoutingWavefrontReachTest() {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 20000000;
        Map.RoutingPitch = 200000;
        Map.Layers = {1, 32};
        Map.LayerCount = 2;
        Map.BuildCells();
        Context.Map = &Map;
        Context.LayerStack = {1, 32};
        Context.LayerFlags[1] = Context.LayerFlags[32] = lfRouting | lfMapped;
        Context.Net = Net;
        Context.Committed = &Own;
        Own.Net = Net;
        SameNet.Net = Net;
        V = Map.AddVertex(10000000, 10000000, 1);
        Far = Map.AddVertex(10000000, 10000000, 32);
        // the edge the search arrives by, already stamped
        Arriving = Map.AddFreeEdge(Map.AddVertex(9000000, 10000000, 1), V, AngleOfVector(1, 0));
        Arriving->SearchStamp = ssFromEnd0;
        Link = Map.NewFreeEdge(V, Far);
        Map.AttachOffPlaneEdge(Link);
    }
    TRoutingMap Map;
    TSearchContext Context;
    TNet* Net = reinterpret_cast<TNet*>(&Map);
    TTrace Own, SameNet;
    TSpareVia Spare;
    TZeltaMapVertex* V = nullptr;
    TZeltaMapVertex* Far = nullptr;
    TZeltaMapEdge* Arriving = nullptr;
    TZeltaMapEdge* Link = nullptr;
};

TEST_F(RoutingWavefrontReachTest, ALayerChangeAtTheVertexIsQueuedWhereTheFanOutWouldStop) {
    const struct {
        const char* Name;
        TZeltaPrimitive* LinkPrimitive;  // nil: a free edge
        TZeltaPrimitive* ArrivingPrimitive;  // nil: a free edge
        bool FarClosed, FarFixed;
        Integer Cost;  // -1: nothing queued
    } Cases[] = {
        {"a free layer change", nullptr, nullptr, false, false, 40},
        {"after a spare via", nullptr, &Spare, false, false, 0},
        {"a spare via", &Spare, nullptr, false, false, 40},
        {"to a layer closed to the connection", nullptr, nullptr, true, false, -1},
        {"to a fixed vertex", nullptr, nullptr, false, true, -1},
        {"along the connection's own trace", &Own, nullptr, false, false, 1},
        {"along other copper of the net", &SameNet, nullptr, false, false, 40},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Link->Cold().Primitive = C.LinkPrimitive;
        // the map marks a spare via's pieces when it makes them
        const auto FlagsOf = [&](const TZeltaPrimitive* P) {
            return Word(!P ? 0 : P == &Spare ? efObstacle | efSpareVia : efObstacle);
        };
        Link->Flags = FlagsOf(C.LinkPrimitive);
        Arriving->Cold().Primitive = C.ArrivingPrimitive;
        Arriving->Flags = FlagsOf(C.ArrivingPrimitive);
        Context.LayerFlags[32] = Byte(lfRouting | lfMapped | (C.FarClosed ? lfClosed : 0));
        Far->Flags = C.FarFixed ? vfFixed : 0;
        V->Flags = 0;
        Link->SearchStamp = 0;
        TRoutingWavefront W(Context);
        W.Reset();
        // the clearing of the last search's marks resets the edge's cost: set it afterwards
        Arriving->SearchStamp = ssFromEnd0;
        Link->StepCost = 40;
        EXPECT_EQ(W.Reach(V, Arriving), nullptr);
        EXPECT_TRUE(V->Flags & vfVisited);
        ASSERT_EQ(W.Queued(), C.Cost < 0 ? 0 : 1);
        if (C.Cost < 0) continue;
        TWavefrontNode* N = W.PopNode(false);
        EXPECT_EQ(N->Edge, Link);
        EXPECT_EQ(N->Kind, ssFromEnd0);
        EXPECT_EQ(N->PivotEnd, 0);
        EXPECT_EQ(W.CurrentBucket(), C.Cost);
    }
    // the fan-out search ends at the first free layer change instead
    Link->Cold().Primitive = nullptr;
    Link->Flags = 0;
    Arriving->Cold().Primitive = nullptr;
    Arriving->Flags = 0;
    Far->Flags = 0;
    V->Flags = 0;
    TDispersionWavefront D(Context);
    D.Reset();
    Arriving->SearchStamp = ssFromEnd0;
    EXPECT_EQ(D.Reach(V, Arriving), Link);
    EXPECT_EQ(D.Queued(), 0);
}

TEST_F(RoutingWavefrontReachTest, ThePinsNetOnceLookedUpAnswersSearchesOfEveryNet) {
    // a pin without a board object has no net; the map keeps the net it looked up by edge number,
    // so a search of another net must still get its own answer from it, and a router trace's net
    // is read again every time (a trace takes over another's route and net)
    TZeltaPin Pin;
    TTrace Trace;
    TZeltaMapEdge* PinEdge = Map.NewPrimitiveEdge(&Pin, 0, kbObstacle, efObstacle, 0, Far, V);
    TZeltaMapEdge* TraceEdge = Map.NewPrimitiveEdge(&Trace, 0, 0, efObstacle, 0, Far, V);
    // a copy without a number (as an edge made outside a map) is looked up each time
    TZeltaMapEdgeHolder Unnumbered(*PinEdge);
    Unnumbered->Number = 0;
    const struct {
        TNet* SearchNet;
        TNet* TraceNet;
    } Cases[] = {{Net, Net}, {nullptr, Net}, {Net, nullptr}, {nullptr, nullptr}, {Net, Net}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.SearchNet ? "a search of the net" : "a search without a net");
        Context.Net = C.SearchNet;
        Trace.Net = C.TraceNet;
        TRoutingWavefront W(Context);
        EXPECT_EQ(W.IsOtherNet(*PinEdge), C.SearchNet != nullptr);
        EXPECT_EQ(W.IsOtherNet(*Unnumbered), C.SearchNet != nullptr);
        EXPECT_EQ(W.IsOtherNet(*TraceEdge), C.TraceNet != C.SearchNet);
        EXPECT_FALSE(W.IsOtherNet(*Arriving));
    }
}

}  // namespace
}  // namespace trazelle::test
