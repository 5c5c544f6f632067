#include "autoroute/PinEscape.h"

#include "RouterProbeBoard.h"
#include "autoroute/PushLean.h"
#include "autoroute/RoutingLayers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Small maps built edge by edge on layer 1, so that every ring is known.
class PinEscapeTest : public RouterProbeBoard {
protected:
    static constexpr Integer Half = 20000;

    PinEscapeTest() {
        Layers.Records[1].KindWord = lkSignal;
        Layers.Records[1].Mapped = Layers.Records[1].Routable = true;
        Layers.Stack = {1};
        Escapes.Map = &Map;
        Escapes.Alternates = &Alternates;
        Escapes.Layers = &Layers;
        Escapes.Board = Board.get();
        Escapes.LargestMinimumWidth = 100000;
        Escapes.DefaultClearance = 100000;
        Escapes.RoutingPitch = 200000;
        Escapes.AbortFlags = &Abort;
        Escapes.EscapeLayer = 1;
    }

    TZeltaMapVertex* Vertex(Integer X, Integer Y) { return Map.AddVertex(X, Y, 1); }
    TZeltaMapEdge* Free(TZeltaMapVertex* A, TZeltaMapVertex* B) {
        return Map.AddFreeEdge(A, B, AngleOfVector(double(B->X) - A->X, double(B->Y) - A->Y));
    }
    TZeltaMapEdge* Piece(TZeltaPrimitive* Owner, TZeltaMapVertex* A, TZeltaMapVertex* B, Word KindBits = 0) {
        TZeltaMapEdge* E = Map.NewPrimitiveEdge(Owner, 0, KindBits, 0, Half, B, A);
        Map.AttachEdge(A, B, E);
        Map.RegisterEdgeInCells(E, 1, 0);
        return E;
    }
    // A pin of a pad at the point, not entered into the map.
    TZeltaPin* NewPin(Integer X, Integer Y) {
        auto P = std::make_unique<TZeltaPin>();
        TPad* Pad = FreePad("P" + std::to_string(PinObjects.size()), X, Y, eTopLayer);
        Pad->RouterLink = P.get();
        P->BoardObject = Pad;
        PinObjects.push_back(std::move(P));
        return PinObjects.back().get();
    }
    TZeltaObstacle* NewObstacle() {
        ObstacleObjects.push_back(std::make_unique<TZeltaObstacle>());
        return ObstacleObjects.back().get();
    }
    // A vertical neuron of the owner at (x, y) up to y + 400,000, reached from the vertex.
    TZeltaMapVertex* Post(TZeltaMapVertex* From, Integer X, Integer Y, TZeltaPrimitive* Owner, Word KindBits = 0) {
        TZeltaMapVertex* V = Vertex(X, Y);
        Piece(Owner, V, Vertex(X, Y + 400000), KindBits);
        Free(From, V);
        return V;
    }
    Integer MarkedEnds() const {
        Integer N = 0;
        for (TZeltaMapObject* O = Map.EdgeList(); O; O = O->NextInList) {
            const auto* E = TZeltaMapEdge::OfListObject(O);
            N += ((E->Flags & efEscape0) ? 1 : 0) + ((E->Flags & efEscape1) ? 1 : 0);
        }
        return N;
    }
    static Word EndMark(const TZeltaMapEdge* E, const TZeltaMapVertex* At) {
        return E->Flags & (E->Vertices[0] == At ? efEscape0 : efEscape1);
    }
    bool AnyVisited() const {
        for (TZeltaMapObject* O = Map.VertexList(); O; O = O->NextInList)
            if (static_cast<const TZeltaMapVertex*>(O)->Flags & vfEscape) return true;
        return false;
    }

    TRoutingLayers Layers;
    TPinEscapes Escapes;
    Cardinal Abort = 0;
    std::vector<std::unique_ptr<TZeltaPin>> PinObjects;
    std::vector<std::unique_ptr<TZeltaObstacle>> ObstacleObjects;
};

TEST_F(PinEscapeTest, AWalkFollowsNeuronsToItsDepthBound) {
    // a chain of posts of unrouted pins, 100,000 apart: V0 has depth 0, the 21st post depth 20
    struct Case {
        Integer Posts;
        Integer BlockerAt;  // the post that is an obstacle instead, 0 for none
        Integer GapAfter;  // a post beyond which the next one leaves room for a track, 0 for none
        bool Blocked;
    };
    for (const Case C : {Case{20, 0, 0, false}, Case{21, 0, 0, true}, Case{8, 5, 0, true}, Case{8, 5, 3, false}}) {
        SCOPED_TRACE(std::to_string(C.Posts) + " " + std::to_string(C.BlockerAt) + " " + std::to_string(C.GapAfter));
        Map.Clear();
        Map.BuildCells();
        TZeltaMapVertex* V0 = Vertex(1000000, 5000000);
        TZeltaMapEdge* Start = Piece(NewPin(1000000, 5200000), V0, Vertex(1000000, 5400000));
        TZeltaMapVertex* Last = V0;
        Integer X = 1000000;
        for (Integer K = 1; K < C.Posts; ++K) {
            X += (C.GapAfter != 0 && K == C.GapAfter + 1) ? 400000 : 100000;
            TZeltaPrimitive* Owner =
                K == C.BlockerAt ? static_cast<TZeltaPrimitive*>(NewObstacle()) : NewPin(X, 5200000);
            Last = Post(Last, X, 5000000, Owner, K == C.BlockerAt ? kbObstacle : 0);
        }
        EXPECT_EQ(Escapes.WalkFromEdge(Start, ewRight), C.Blocked);
        // the way back is free, the visited marks are gone, and nothing was marked
        EXPECT_FALSE(Escapes.WalkFromEdge(Start, ewLeft));
        EXPECT_FALSE(AnyVisited());
        EXPECT_EQ(MarkedEnds(), 0);
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
    }
}

TEST_F(PinEscapeTest, AMovableParallelTracePieceDoesNotBlock) {
    // V1 holds a trace's vertical piece and a horizontal one of the same trace; an obstacle
    // stands behind V1
    struct Case {
        Word KindBits;
        Integer Along;  // length of the horizontal piece
        bool Blocked;
    };
    for (const Case C : {Case{0, 200000, false}, Case{kbFixed, 200000, true}, Case{0, 100000, true}}) {
        SCOPED_TRACE(std::to_string(C.KindBits) + " " + std::to_string(C.Along));
        Map.Clear();
        Map.BuildCells();
        TTrace* T = Connection(Net("T" + std::to_string(C.KindBits) + std::to_string(C.Along)),
                               {{0, 0, 1, 2 * Half}, {0, 10000, 1, 2 * Half}, {10000, 10000}});
        TZeltaMapVertex* V0 = Vertex(1000000, 5000000);
        TZeltaMapEdge* Start = Piece(NewPin(1000000, 5200000), V0, Vertex(1000000, 5400000));
        TZeltaMapVertex* V1 = Post(V0, 1100000, 5000000, T, C.KindBits);
        Piece(T, V1, Vertex(1100000 + C.Along, 5000000), C.KindBits);
        Post(V1, 1150000, 4950000, NewObstacle(), kbObstacle);
        EXPECT_EQ(Escapes.WalkFromEdge(Start, ewRight), C.Blocked);
        EXPECT_TRUE(CheckRoutingMap(Map).empty());
    }
}

// The pin P's edge runs up from V0; on each side a post of an unrouted pin, then an obstacle.
// Two free edges rise steeply from V0 to points above the band, beside the pin's edge.
class PinEscapeMarksTest : public PinEscapeTest {
protected:
    void Build(bool LeftBlocked) {
        V0 = Vertex(5000000, 5000000);
        P = NewPin(5000000, 5100000);
        Start = Piece(P, V0, Vertex(5000000, 5200000));
        ToRightTop = Free(V0, Vertex(5050000, 5500000));
        ToLeftTop = Free(V0, Vertex(4950000, 5500000));
        R1 = Vertex(5100000, 4900000);
        Piece(NewPin(5100000, 5100000), R1, Vertex(5100000, 5300000));
        ToRight = Free(V0, R1);
        Post(R1, 5200000, 4900000, NewObstacle(), kbObstacle);
        TZeltaMapVertex* L1 = Vertex(4900000, 4900000);
        Piece(NewPin(4900000, 5100000), L1, Vertex(4900000, 5300000));
        ToLeft = Free(V0, L1);
        if (LeftBlocked) Post(L1, 4800000, 4900000, NewObstacle(), kbObstacle);
    }
    TZeltaMapVertex* V0 = nullptr;
    TZeltaMapVertex* R1 = nullptr;
    TZeltaPin* P = nullptr;
    TZeltaMapEdge* Start = nullptr;
    TZeltaMapEdge *ToRight = nullptr, *ToLeft = nullptr, *ToRightTop = nullptr, *ToLeftTop = nullptr;
};

TEST_F(PinEscapeMarksTest, APinBlockedOnBothSidesOfAnAxisMarksTheEdgesSpanningTheBand) {
    Build(true);
    EXPECT_EQ(Escapes.FindPinEdge(P, 1), Start);
    Escapes.MarkPadEscapes(P->GetPad());
    // the band's bounds from the pin's edge: the free edges whose far ends lie below and above
    // it beside the way out
    EXPECT_NE(EndMark(ToRight, V0), 0);
    EXPECT_NE(EndMark(ToLeftTop, V0), 0);
    EXPECT_EQ(EndMark(ToLeft, V0), 0);
    EXPECT_EQ(EndMark(ToRightTop, V0), 0);
    EXPECT_EQ(MarkedEnds(), 2);
    EXPECT_FALSE(AnyVisited());
    EXPECT_TRUE(CheckRoutingMap(Map).empty());

    // a push mark on an obstacle edge stays unless asked for; the end marks go
    TZeltaMapEdge* Obstacle = nullptr;
    for (TZeltaMapObject* O = Map.EdgeList(); O; O = O->NextInList) {
        auto* E = TZeltaMapEdge::OfListObject(O);
        if (E->IsObstacle() && E->Cold().Primitive && E->Cold().Primitive->Kind == rkObstacle) Obstacle = E;
    }
    ASSERT_NE(Obstacle, nullptr);
    Obstacle->KindBits |= kbPushBlockedRight;
    EXPECT_FALSE(Escapes.ResetMapEdgeMarks(false));
    EXPECT_EQ(MarkedEnds(), 0);
    EXPECT_NE(Obstacle->KindBits & kbPushBlocked, 0);
    EXPECT_FALSE(Escapes.ResetMapEdgeMarks(true));
    EXPECT_EQ(Obstacle->KindBits & kbPushBlocked, 0);
    EXPECT_NE(V0->Flags & vfChanged, 0);
    // a stop request ends the reset
    Abort = MapStopRequested;
    EXPECT_TRUE(Escapes.ResetMapEdgeMarks(true));
}

TEST_F(PinEscapeMarksTest, OneFreeSideLeavesNoMarksUnlessThePinIsRoutedOnTheLayer) {
    Build(false);
    Escapes.MarkPinEscapes(P);
    EXPECT_EQ(MarkedEnds(), 0);
    // a pin that already has a route leaving it on the layer marks every blocked direction
    TTrace* Route = Connection(Net("ROUTED"), {{5000000, 5000000, 1, 2 * Half}, {7000000, 5000000}});
    Route->StartPin = P;
    P->Connections.push_back(Route);
    Escapes.MarkPinEscapes(P);
    EXPECT_NE(EndMark(ToRight, V0), 0);
    EXPECT_EQ(EndMark(ToLeftTop, V0), 0);
    EXPECT_FALSE(AnyVisited());
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

}  // namespace
}  // namespace trazelle::test
