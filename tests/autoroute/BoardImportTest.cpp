/*
 * Imports small hand-built boards into the router's run and checks what comes out: connections
 * with their corners and pins, obstacles, the boundary, via templates and layer directions. A test
 * puts pads, tracks, arcs or rules on Board, calls Import once per board, then reads Run, Layers,
 * Parameters and the RouterLink tag left on board primitives. Connections are fetched by a number
 * starting at 1 through a free function, so they live outside the run object and have to be
 * cleared separately. Tests that loop over several boards therefore clean up at the end of each
 * pass.
 */
#include "autoroute/BoardImport.h"

#include "RouterRunFixture.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"
#include "model/board/LayerStack.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class BoardImportTest : public TWithRouterRun<RuleCheckTest> {
protected:
    // A derived destructor's body runs before the base is torn down, so Run is still usable here.
    // Tests that already released everything in their last pass reach these calls again, so both
    // must cope with nothing being left.
    ~BoardImportTest() override {
        ReleaseStaticPrimitives(Run);
        ClearConnections();
    }
    // The importer is a local and is gone on return, so the tests see only what it stored in its
    // three arguments and on the board.
    void Import() {
        TAdvancedRouteImporter Importer("board.pcb");
        Importer.Run(Run, Layers, Parameters);
    }
    TTrack* WideTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* N, TLayer L = eTopLayer, Coord Width = 12 * Mil) {
        TTrack* T = Track(X1, Y1, X2, Y2, N, L);
        T->Width = Width;
        return T;
    }
    // The connection's corners from the end at the point, as (x, y, layer, width, via).
    struct TCornerView {
        Integer X, Y, Layer, Width;
        bool Via;
        // Compares all five fields, which lets whole corner lists be checked with one EXPECT_EQ.
        bool operator==(const TCornerView&) const = default;
    };
    // Makes the result independent of the direction in which the import walked the path. It
    // reverses the trace itself, not a copy, so the caller's T may be turned round afterwards. If
    // neither end lies at the point, the list still comes back, just reversed. Layer and width
    // describe the segment that leaves a corner, so the last corner shows 0 for both.
    static std::vector<TCornerView> CornersFrom(TTrace& T, Integer X, Integer Y) {
        if (T.GetCornerCount() > 0 && (T.GetCorner(0)->X != X || T.GetCorner(0)->Y != Y)) T.Reverse();
        std::vector<TCornerView> V;
        for (Integer I = 0; I < T.GetCornerCount(); ++I) {
            const TCorner& C = *T.GetCorner(I);
            V.push_back({C.X, C.Y, C.Layer, C.Width, C.Via != nullptr});
        }
        return V;
    }
    // Null for a primitive the import did not tag, such as an unlocked track. The static cast
    // checks nothing, so the actual kind must be known before casting further down.
    static TZeltaPrimitive* TagOf(const TPrimitive* P) { return static_cast<TZeltaPrimitive*>(P->RouterLink); }

    TRoutingLayers Layers;
    TRouterParameters Parameters;
};

TEST_F(BoardImportTest, PadsJoinedByATrackGiveOneRoutedConnection) {
    TNet* N = Net("N1");
    TPad* A = FreePad("1", 0, 0, eTopLayer, N);
    TPad* B = FreePad("2", 1000 * Mil, 0, eTopLayer, N);
    WideTrack(0, 0, 1000 * Mil, 0, N);
    Import();
    ASSERT_EQ(Run.ConnectionCount, 1);
    TTrace& T = *GetConnection(1);
    EXPECT_EQ(CornersFrom(T, 0, 0),
              (std::vector<TCornerView>{{0, 0, eTopLayer, 12 * Mil, false}, {1000 * Mil, 0, 0, 0, false}}));
    ASSERT_TRUE(TagOf(A) && TagOf(B));
    EXPECT_EQ(TagOf(A)->Kind, rkPin);
    // Either pad may be the start: the import chooses a direction and CornersFrom may have
    // reversed the trace since.
    EXPECT_TRUE((T.StartPin == TagOf(A) && T.EndPin == TagOf(B)) || (T.StartPin == TagOf(B) && T.EndPin == TagOf(A)));
    // both pins know the connection; the net's connection lines gave way
    EXPECT_EQ(static_cast<TZeltaPin*>(TagOf(A))->Connections, std::vector<TTrace*>{&T});
    EXPECT_EQ(static_cast<TZeltaPin*>(TagOf(B))->Connections, std::vector<TTrace*>{&T});
    EXPECT_TRUE(Run.Units.DesignLoaded);
    EXPECT_EQ(Run.Units.Resolution, 10000);
    EXPECT_EQ(Parameters.DatabaseGrid, 20);
    EXPECT_EQ(Run.RoutingChannel, 10000);
}

// Layer 0 marks the segment as unrouted, yet it already carries the 8 mil preferred width from the
// rule.
TEST_F(BoardImportTest, UnconnectedPadsGiveOneUnroutedSegmentOfTheNetsWidth) {
    Rule<TMaxMinWidthConstraint>(2)->PreferedWidth = 8 * Mil;
    TNet* N = Net("N1");
    FreePad("1", 0, 0, eTopLayer, N);
    FreePad("2", 500 * Mil, 300 * Mil, eTopLayer, N);
    Import();
    ASSERT_EQ(Run.ConnectionCount, 1);
    EXPECT_EQ(CornersFrom(*GetConnection(1), 0, 0),
              (std::vector<TCornerView>{{0, 0, 0, 8 * Mil, false}, {500 * Mil, 300 * Mil, 0, 0, false}}));
    // The pads are still not joined by copper, but the net must hold no connection line of its own
    // after the import.
    bool AnyLine = false;
    N->ForEachChild([&](TPrimitive* C) { AnyLine |= C->ObjectId == eConnectionObject; });
    EXPECT_FALSE(AnyLine);
}

TEST_F(BoardImportTest, ATrackEndingNearAViaContinuesAtItAndFartherGetsABridge) {
    // These gaps are in internal units, not mils; the distance at which a track end still counts
    // as touching the via lies between them.
    for (const Coord Gap : {50, 150}) {
        SCOPED_TRACE(Gap);
        Board = std::make_unique<TBoard>();
        // Run holds a plain pointer, which would still point at the destroyed board if it were not
        // set again after the replacement.
        Run.Board = Board.get();
        TNet* N = Net("N1");
        FreePad("1", 0, 0, eTopLayer, N);
        FreePad("2", 2000 * Mil, 0, eBottomLayer, N);
        WideTrack(0, 0, 1000 * Mil, 0, N);
        Via(1000 * Mil + Gap, 0, N);
        WideTrack(1000 * Mil + Gap, 0, 2000 * Mil, 0, N, eBottomLayer, 20 * Mil);
        Import();
        ASSERT_EQ(Run.ConnectionCount, 1);
        // as the board holds it, before the clean-up routes gaps shorter than 5 mil
        TTraceBuilder Builder(N);
        // Fills CompletePaths, so it has to run before a path is taken from it.
        Builder.Analyze();
        ASSERT_FALSE(Builder.CompletePaths.empty());
        TTrace Raw;
        Builder.BuildPathTrace(Builder.CompletePaths.front(), Raw);
        const auto Corners = CornersFrom(Raw, 0, 0);
        if (Gap == 50) {
            // the corner lies on the via or on the track's end, as the walk came
            ASSERT_EQ(Corners.size(), 3u);
            EXPECT_EQ(Corners[0], (TCornerView{0, 0, eTopLayer, 12 * Mil, false}));
            EXPECT_LE(std::abs(Corners[1].X - 1000 * Mil), 50);
            EXPECT_EQ(Corners[1].Layer, eBottomLayer);
            EXPECT_TRUE(Corners[1].Via);
            EXPECT_EQ(Corners[2], (TCornerView{2000 * Mil, 0, 0, 0, false}));
        } else {
            // Pad, track end, via, pad: the wider gap keeps the track end and the via as separate
            // corners.
            ASSERT_EQ(Corners.size(), 4u);
            EXPECT_EQ(Corners[1], (TCornerView{1000 * Mil, 0, 0, 0, false}));  // the unrouted bridge
            EXPECT_EQ(Corners[2], (TCornerView{1000 * Mil + 150, 0, eBottomLayer, 20 * Mil, true}));
        }
        // the via's template is the through via of the default size
        const TCorner* ViaCorner = Raw.GetCorner(Gap == 50 ? 1 : 2);
        ASSERT_NE(ViaCorner, nullptr);
        ASSERT_NE(ViaCorner->Via, nullptr);
        EXPECT_EQ(ViaCorner->Via->Diameter, 500000);
        EXPECT_EQ(ViaCorner->Via->StartLayer, eTopLayer);
        // Unlike Raw, the imported connection has no unrouted bridge left, even with the gap of
        // 150.
        EXPECT_TRUE(GetConnection(1)->IsFullyRouted());
        ReleaseStaticPrimitives(Run);
        ClearConnections();
    }
}

TEST_F(BoardImportTest, ALockedTrackIsAnObstacleAndAnUnlockedOneACorner) {
    for (const bool Locked : {true, false}) {
        SCOPED_TRACE(Locked);
        Board = std::make_unique<TBoard>();
        Run.Board = Board.get();
        TNet* N = Net("N1");
        FreePad("1", 0, 0, eTopLayer, N);
        FreePad("2", 1000 * Mil, 0, eTopLayer, N);
        TTrack* T = WideTrack(0, 0, 1000 * Mil, 0, N);
        T->SetMoveable(!Locked);
        Import();
        if (Locked) {
            // The locked track already joins the pads as fixed copper, and no connection is made
            // for them.
            EXPECT_EQ(Run.ConnectionCount, 0);
            auto* O = dynamic_cast<TZeltaObstacle*>(TagOf(T));
            ASSERT_NE(O, nullptr);
            EXPECT_EQ(O->Kind, rkObstacle);
            EXPECT_EQ(O->PointCount, 2);
            EXPECT_EQ(O->Points[1].X, 1000 * Mil);
            EXPECT_EQ(O->Width, 12 * Mil);
            EXPECT_EQ(O->Points[0].Width, 12 * Mil);
            EXPECT_EQ(O->Layer, eTopLayer);
            EXPECT_EQ(O->Net, static_cast<void*>(N));
            EXPECT_EQ(O->BoardObject, T);
        } else {
            // An unlocked track gets no tag, because it lives on only as a segment of the
            // connection.
            EXPECT_EQ(TagOf(T), nullptr);
            ASSERT_EQ(Run.ConnectionCount, 1);
            EXPECT_EQ(GetConnection(1)->GetCorner(0)->Layer, eTopLayer);
        }
        ReleaseStaticPrimitives(Run);
        ClearConnections();
    }
}

TEST_F(BoardImportTest, ARouteThroughAnArcEndsAtTheArcsNearerEnds) {
    TNet* N = Net("N1");
    FreePad("1", 0, 0, eTopLayer, N);
    FreePad("2", 1000 * Mil, 1000 * Mil, eTopLayer, N);
    // a quarter arc round (400, 400) mil between (500, 400) and (400, 500)
    auto* A = new TArc;
    A->XCenter = 400 * Mil, A->YCenter = 400 * Mil, A->Radius = 100 * Mil, A->StartAngle = 0, A->EndAngle = 90;
    A->Width = 10 * Mil, A->Layer = eTopLayer, A->Net = N;
    A->Validate();
    Add(A);
    WideTrack(0, 0, 500 * Mil, 400 * Mil, N);  // to the arc's start
    WideTrack(400 * Mil, 500 * Mil, 1000 * Mil, 1000 * Mil, N);  // from the arc's end
    Import();
    // the arc is fixed: a connection on each side, each fully routed up to its end of the arc
    ASSERT_EQ(Run.ConnectionCount, 2);
    for (Integer I = 1; I <= 2; ++I) {
        TTrace& T = *GetConnection(I);
        EXPECT_TRUE(T.IsFullyRouted()) << I;
        ASSERT_EQ(T.GetCornerCount(), 2) << I;
        // where its track meets the arc
        const bool FromFirstPad = T.GetCorner(0)->X == 0 || T.LastCorner()->X == 0;
        // X = 0 identifies the first pad's side, since the arc's ends lie at 500 and 400 mil and
        // the second pad at 1000.
        const std::pair<Integer, Integer> ArcEnd =
            FromFirstPad ? std::pair{500 * Mil, 400 * Mil} : std::pair{400 * Mil, 500 * Mil};
        // The arc's tag serves as a pin of the connection; StartPin belongs to the first corner
        // and EndPin to the last.
        const TCorner& AtArc = T.StartPin == TagOf(A) ? *T.GetCorner(0) : *T.LastCorner();
        EXPECT_EQ(std::make_pair(AtArc.X, AtArc.Y), ArcEnd) << I;
    }
}

TEST_F(BoardImportTest, KeepOutTracksMakeTheBoundaryAndFillsCentreLines) {
    // The four tracks run head to tail, so the outline closes: four corners plus the first one
    // repeated give 5 points.
    WideTrack(0, 0, 4000 * Mil, 0, nullptr, eKeepOutLayer);
    WideTrack(4000 * Mil, 0, 4000 * Mil, 3000 * Mil, nullptr, eKeepOutLayer);
    WideTrack(4000 * Mil, 3000 * Mil, 0, 3000 * Mil, nullptr, eKeepOutLayer);
    WideTrack(0, 3000 * Mil, 0, 0, nullptr, eKeepOutLayer);
    // copper of a net on the multi-layer does not count
    WideTrack(-500 * Mil, -500 * Mil, 9000 * Mil, -500 * Mil, Net("N1"), eMultiLayer);
    auto* F = new TFill;
    F->X1 = 100 * Mil, F->Y1 = 100 * Mil, F->X2 = 500 * Mil, F->Y2 = 200 * Mil, F->Layer = eTopLayer;
    Add(F);
    Import();
    ASSERT_TRUE(Run.Boundary);
    const TZeltaObstacle& B = *Run.Boundary;
    ASSERT_EQ(B.PointCount, 5);
    const std::vector<std::pair<Integer, Integer>> Expected{
        {0, 0}, {4000 * Mil, 0}, {4000 * Mil, 3000 * Mil}, {0, 3000 * Mil}, {0, 0}};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(std::make_pair(B.Points[I].X, B.Points[I].Y), Expected[static_cast<std::size_t>(I)]) << I;
    // The boundary has a width of its own, not the 12 mil of the tracks it was built from.
    EXPECT_EQ(B.Width, 1000);
    EXPECT_EQ(B.ShapeKind, 4);
    // The marker is a number dressed as a pointer; it is only compared here and must not be
    // dereferenced as a net.
    EXPECT_EQ(B.Net, reinterpret_cast<void*>(BoundaryNetMarker));
    auto* O = dynamic_cast<TZeltaObstacle*>(TagOf(F));
    ASSERT_NE(O, nullptr);
    ASSERT_EQ(O->PointCount, 2);
    // The fill is 400 by 100 mil, so the line takes the short side as its width and is drawn in by
    // half of it, 50 mil, at both ends: 100 to 500 becomes 150 to 450, at the middle height of
    // 150.
    EXPECT_EQ(O->Points[0].X, 150 * Mil);
    EXPECT_EQ(O->Points[1].X, 450 * Mil);
    EXPECT_EQ(O->Points[1].Y, 150 * Mil);
    EXPECT_EQ(O->Width, 100 * Mil);
    // the keep-out layer stands for every layer
    auto* K = dynamic_cast<TZeltaObstacle*>(TagOf(Board->Tracks[eKeepOutLayer]));
    // Keep-out tracks become obstacles as well as forming the boundary.
    ASSERT_NE(K, nullptr);
    EXPECT_EQ(K->Layer, 0);
}

TEST_F(BoardImportTest, ViaTemplatesFromTheRulesAndTheDirectionsFromTheLayersRule) {
    auto* Rule1 = Rule<TRoutingViaStyleRule>(11);
    Rule1->Width = 40 * Mil, Rule1->HoleWidth = 20 * Mil;
    auto* Rule2 = Rule<TRoutingViaStyleRule>(11, "InNet('N1')");
    Rule2->Width = 40 * Mil, Rule2->HoleWidth = 20 * Mil;
    auto* Rule3 = Rule<TRoutingViaStyleRule>(11, "InNet('N2')");
    Rule3->Width = 60 * Mil, Rule3->HoleWidth = 30 * Mil;
    auto* Layout = Rule<TRoutingLayersRule>(9);
    // Index 0 is the top layer and index 31 the bottom.
    Layout->Directions[0] = 2;  // vertical on the top
    Layout->Directions[31] = 0;  // the bottom not used
    Import();
    // two rules of one size give one template; the first rule for every net sets the defaults
    ASSERT_EQ(Run.ViaTemplates.size(), 2u);
    // Rule1 has no net expression, so its 40 mil becomes the default; the 60 mil rule for N2 only
    // adds a template.
    EXPECT_EQ(Run.DefaultViaSize, 40 * Mil);
    TVia* Through = FindViaTemplate(eTopLayer, eBottomLayer, nullptr);
    ASSERT_NE(Through, nullptr);
    EXPECT_EQ(Through->HoleSize, 20 * Mil);
    // the pair is ordered by the stack, and a pair that is no drill pair takes the outer layers
    EXPECT_EQ(FindViaTemplate(eBottomLayer, eTopLayer, nullptr), Through);
    // Comparing pointers shows that the lookup hands back the existing template instead of making
    // another.
    EXPECT_EQ(FindViaTemplate(eMidLayer1, eBottomLayer, nullptr), Through);
    EXPECT_EQ(Layers.Stack, (std::vector<Integer>{eTopLayer, eBottomLayer}));
    EXPECT_EQ(Layers.Records[eTopLayer].KindWord, lkSignal);
    EXPECT_EQ(Layers.Records[eTopLayer].DirectionCode, rdVertical);
    EXPECT_EQ(Layers.Records[eBottomLayer].DirectionCode, rdNotUsed);
}

}  // namespace
}  // namespace trazelle::test
