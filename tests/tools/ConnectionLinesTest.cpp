#include "NetBoard.h"
#include "setup/preferences/SystemOptions.h"
#include "tools/nets/NetAnalyzer.h"
#include "tools/nets/NetToolUnit.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace trazelle {
namespace {

using test::Mil;

class ConnectionLinesTest : public test::NetBoard {
protected:
    using TEnds = std::tuple<Coord, Coord, Coord, Coord>;
    std::set<TEnds> Ends(const TNet& N) const {
        std::set<TEnds> S;
        for (const TConnection* C : Connections(N)) S.insert({C->X1, C->Y1, C->X2, C->Y2});
        return S;
    }
    // Pads in a row that touch nothing.
    void IsolatedPads(TNet* N, int Count) {
        for (int I = 0; I < Count; ++I) Pad(N, I * 200 * Mil, (I % 3) * 150 * Mil, std::to_string(I + 1));
    }
    // Whether one analysis of the net finds a single piece once its connections count.
    bool AllJoined(TNet* N) {
        TNetAnalyzer A(N);
        A.Analyze();
        return A.SubGraphs.size() == 1;
    }
};

TEST_F(ConnectionLinesTest, TwoPadsAreJoinedBetweenTheirCentres) {
    TNet* N = AddNet();
    Pad(N, 0, 0, "1");
    Pad(N, 300 * Mil, 100 * Mil, "2");
    TNetAnalyzer A(N);
    A.Analyze();
    EXPECT_EQ(A.SubGraphs.size(), 1u);
    ASSERT_EQ(Connections(*N).size(), 1u);
    const TConnection* C = Connections(*N)[0];
    EXPECT_EQ(Ends(*N), (std::set<TEnds>{{0, 0, 300 * Mil, 100 * Mil}}));
    EXPECT_TRUE(C->GetInBoard());
    EXPECT_EQ(C->Net, N);
    EXPECT_EQ(C->NodeHasNonPad, 0) << "made without graph nodes";
}

TEST_F(ConnectionLinesTest, ExhaustiveSearchAndGridBothJoinEverything) {
    // 19 pads go through the exhaustive search, 20 through the grid, and a net of 50 children
    // in two pieces through the grid too.
    for (int Count : {19, 20}) {
        TNet* N = AddNet("N" + std::to_string(Count));
        IsolatedPads(N, Count);
        TNetAnalyzer A(N);
        A.Analyze();
        EXPECT_EQ(A.SubGraphs.size(), 1u) << Count;
        EXPECT_EQ(Connections(*N).size(), static_cast<std::size_t>(Count - 1)) << Count;
        for (const TConnection* C : Connections(*N)) EXPECT_FALSE(C->IsDegenerate());
    }
    TNet* N = AddNet("Big");
    Pad(N, 0, 0, "1");
    for (int I = 0; I < 48; ++I) Track(N, I * 10 * Mil, 0, (I + 1) * 10 * Mil, 0);
    Pad(N, 2000 * Mil, 0, "2");
    TNetAnalyzer A(N);
    A.Analyze();
    EXPECT_EQ(A.SubGraphs.size(), 1u);
    EXPECT_EQ(Ends(*N), (std::set<TEnds>{{480 * Mil, 0, 2000 * Mil, 0}}));
}

TEST_F(ConnectionLinesTest, GridJoinsFarPiecesAcrossEmptyCells) {
    // Four groups of pads in the corners of a large net: joined inside cells, then across.
    TNet* N = AddNet();
    int Name = 0;
    for (Coord X : {Coord(0), 5000 * Mil})
        for (Coord Y : {Coord(0), 5000 * Mil})
            for (int I = 0; I < 6; ++I) Pad(N, X + I * 70 * Mil, Y, std::to_string(++Name));
    TNetAnalyzer A(N);
    A.Analyze();
    EXPECT_EQ(A.SubGraphs.size(), 1u);
    EXPECT_EQ(Connections(*N).size(), 23u);
    EXPECT_TRUE(AllJoined(N)) << "the connections made join every pad";
}

TEST_F(ConnectionLinesTest, ACrowdedCellJoinsItsPiecesInTheSameOrder) {
    // Pads and two-point tracks on a lattice in one grid cell, with many equal distances, and a
    // far pad that makes the cells large: the lines, in the order made, with their ends as drawn.
    TNet* N = AddNet();
    int Name = 0;
    for (int I = 0; I < 90; ++I) {
        const Coord X = (I * 7 % 13) * 20 * Mil, Y = (I * 5 % 11) * 20 * Mil;
        if (I % 3 == 0)
            Track(N, X, Y, X + 10 * Mil, Y + (I % 2) * 10 * Mil, 2);
        else
            Pad(N, X + (I % 4) * 5 * Mil, Y, std::to_string(++Name), eTopLayer, 4);
    }
    Pad(N, 20000 * Mil, 20000 * Mil, "Far");
    TNetAnalyzer A(N);
    A.Analyze();
    EXPECT_EQ(A.SubGraphs.size(), 1u);
    std::uint64_t Hash = 1469598103934665603ull;
    for (const TConnection* C : Connections(*N))
        for (const Coord V : {C->X1, C->Y1, C->X2, C->Y2, Coord(C->Layer1), Coord(C->Layer2)})
            Hash = (Hash ^ static_cast<std::uint32_t>(V)) * 1099511628211ull;
    EXPECT_EQ(Connections(*N).size(), 90u);
    EXPECT_EQ(Hash, 10668132364324919943ull) << "the lines as the pairs least first make them";
}

TEST_F(ConnectionLinesTest, SeededLargeNetsJoinAsTheyDidBefore) {
    // Nets of loose pads, vias and short tracks on coarse lattices (many equal distances, pads
    // on one point, tracks that touch), in one crowded cell, over the whole grid, and in two
    // far columns: the lines in the order made with their ends, and the members of the joined
    // piece in their order, as the grid join made them before its searches changed.
    struct TCase {
        int Pieces, Side, Columns;
        Coord Step;
        bool PathMode;
        std::uint64_t Lines, Members;
    };
    const TCase Cases[] = {
        {300, 6, 1, 5 * Mil, false, 1067650463731165067ull, 13219523155421849361ull},
        {400, 24, 1, 10 * Mil, false, 18063443539250449514ull, 3923800431030866235ull},
        {400, 12, 2, 20 * Mil, false, 9271968934833987675ull, 10993280643601093041ull},
        {250, 9, 3, 10 * Mil, true, 6506425327521400428ull, 870187079145151007ull},
    };
    std::mt19937 Random(20261230);
    int Number = 0;
    for (const TCase& Case : Cases) {
        TNet* N = AddNet("N" + std::to_string(++Number));
        std::uniform_int_distribution<int> Place(0, Case.Side - 1), Kind(0, 9), Column(0, Case.Columns - 1);
        for (int I = 0; I < Case.Pieces; ++I) {
            const Coord X = Place(Random) * Case.Step + Column(Random) * 100000 * Mil, Y = Place(Random) * Case.Step;
            const int K = Kind(Random);
            if (K < 4)
                Pad(N, X, Y, std::to_string(I), K % 2 ? eTopLayer : eBottomLayer, 2);
            else if (K < 5)
                Via(N, X, Y, 2);
            else
                Track(N, X, Y, X + (K % 2) * Case.Step, Y + (K % 2 == 0 || K == 9) * Case.Step, 1,
                      K % 2 ? eTopLayer : eBottomLayer);
        }
        std::vector<const TPrimitive*> Placed;
        N->ForEachChild([&](TPrimitive* C) { Placed.push_back(C); });
        TNetAnalyzer A(N);
        A.PathMode = Case.PathMode;
        A.Analyze();
        ASSERT_EQ(A.SubGraphs.size(), 1u) << Number;
        std::uint64_t Lines = 1469598103934665603ull, Members = Lines;
        for (const TConnection* C : Connections(*N))
            for (const Coord V : {C->X1, C->Y1, C->X2, C->Y2, Coord(C->Layer1), Coord(C->Layer2)})
                Lines = (Lines ^ static_cast<std::uint32_t>(V)) * 1099511628211ull;
        for (const TPrimitive* M : A.SubGraphs[0]->Members) {
            const auto At = std::find(Placed.begin(), Placed.end(), M);
            const auto Index = At == Placed.end() ? -1 : At - Placed.begin();
            Members = (Members ^ static_cast<std::uint64_t>(Index)) * 1099511628211ull;
        }
        EXPECT_EQ(std::tuple(Lines, Members), std::tuple(Case.Lines, Case.Members)) << Number;
    }
}

TEST_F(ConnectionLinesTest, ALoneFillIsJoinedAtItsNearestCorner) {
    for (int Count : {3, 20}) {
        TNet* N = AddNet("N" + std::to_string(Count));
        IsolatedPads(N, Count);
        Fill(N, 0, 5000 * Mil, 10 * Mil, 5010 * Mil);
        TNetAnalyzer A(N);
        A.Analyze();
        EXPECT_EQ(Connections(*N).size(), static_cast<std::size_t>(Count)) << Count;
        EXPECT_EQ(A.SubGraphs.size(), 1u) << Count;
        std::size_t AtCorner = 0;
        for (const TConnection* C : Connections(*N))
            AtCorner += (C->X1 == 0 && C->Y1 == 5000 * Mil) || (C->X2 == 0 && C->Y2 == 5000 * Mil);
        EXPECT_EQ(AtCorner, 1u) << Count;
    }
}

TEST_F(ConnectionLinesTest, PadsOnOnePointMakeNoLineButOnePiece) {
    TNet* N = AddNet();
    Pad(N, 100 * Mil, 100 * Mil, "1");
    Pad(N, 100 * Mil, 100 * Mil, "2");
    TNetAnalyzer A(N);
    A.AnalyzeConnectivity();
    A.MakeConnections();
    EXPECT_EQ(Connections(*N).size(), 0u);
    EXPECT_EQ(A.SubGraphs.size(), 1u);
}

TEST_F(ConnectionLinesTest, HiddenConnectionsStayHiddenOutsidePathMode) {
    TNet* N = AddNet();
    Pad(N, 0, 0, "1");
    Pad(N, 300 * Mil, 0, "2");
    N->ConnectionsVisible = 0;
    {
        TNetAnalyzer A(N);
        A.Analyze();
    }
    EXPECT_EQ(Connections(*N).size(), 0u);
    // The broken-net check still sees the pieces and joins them.
    std::vector<std::vector<TPrimitive*>> Pieces;
    EXPECT_TRUE(NetToolUnit().AnalyzeSubNets(*N, false, Pieces));
    EXPECT_EQ(Pieces.size(), 2u);
    EXPECT_EQ(Connections(*N).size(), 1u);
}

TEST_F(ConnectionLinesTest, PathModeJoinsAStubAtItsFreeEnd) {
    // Pad A with a stub up to a via; pad B lies closer to A than to the via.
    TNet* N = AddNet();
    Pad(N, 0, 0, "A");
    Track(N, 0, 0, 0, 100 * Mil);
    Via(N, 0, 100 * Mil);
    Pad(N, -150 * Mil, 0, "B");
    {
        TNetAnalyzer A(N);
        A.Analyze();
    }
    EXPECT_EQ(Ends(*N), (std::set<TEnds>{{-150 * Mil, 0, 0, 0}}));
    EXPECT_EQ(Connections(*N)[0]->NodeHasNonPad, 0);
    {
        TNetAnalyzer A(N);
        A.PathMode = true;
        A.Analyze();
    }
    ASSERT_EQ(Connections(*N).size(), 1u);
    const TConnection* C = Connections(*N)[0];
    using TPoint2 = std::pair<Coord, Coord>;
    const std::set<TPoint2> Got{TPoint2{C->X1, C->Y1}, TPoint2{C->X2, C->Y2}};
    EXPECT_EQ(Got, (std::set<TPoint2>{TPoint2{0, 100 * Mil}, TPoint2{-150 * Mil, 0}}));
    EXPECT_EQ(C->NodeHasNonPad, 1) << "it ends on routing copper";
}

TEST_F(ConnectionLinesTest, TopologyPairsAreJoinedInOrderAndRoutedPairsMarkTheirCopper) {
    // A simple daisy chain S - L1 - L2 along a line, where L1 and L2 are already routed.
    TNet* N = AddNet();
    TPad* S = Pad(N, 0, 0, "S");
    S->DaisyChain = DaisyChainSource;
    TPad* L1 = Pad(N, 500 * Mil, 0, "L1");
    TPad* L2 = Pad(N, 500 * Mil, 400 * Mil, "L2");
    TTrack* T = Track(N, 500 * Mil, 0, 500 * Mil, 400 * Mil);
    // Pad X lies beside the routed track, nearer to it than to any pad.
    Pad(N, 700 * Mil, 200 * Mil, "X");
    TNetAnalyzer A(N);
    A.PathMode = true;
    A.TopologyPairs = {{S, L1}, {L1, L2}};
    A.AnalyzeConnectivity();
    A.TopologyPairs = {{S, L1}, {L1, L2}};
    A.MakeTopologyConnections();
    EXPECT_TRUE(GraphNodeOf(T)->Used) << "the routed pair marks its copper";
    EXPECT_TRUE(GraphNodeOf(L1)->Used);
    EXPECT_EQ(Ends(*N), (std::set<TEnds>{{0, 0, 500 * Mil, 0}}));
    A.ConnectSubGraphs();
    EXPECT_EQ(A.SubGraphs.size(), 1u);
    ASSERT_EQ(Connections(*N).size(), 2u);
    // X is joined to a pad rather than into the used track.
    const auto E = Ends(*N);
    std::size_t ToPad = 0;
    for (const TEnds& P :
         {TEnds{700 * Mil, 200 * Mil, 500 * Mil, 400 * Mil}, TEnds{500 * Mil, 400 * Mil, 700 * Mil, 200 * Mil},
          TEnds{700 * Mil, 200 * Mil, 500 * Mil, 0}, TEnds{500 * Mil, 0, 700 * Mil, 200 * Mil}})
        ToPad += E.count(P);
    EXPECT_EQ(ToPad, 1u);
}

TEST_F(ConnectionLinesTest, TheNetRebuildRunsTheInstalledAnalysis) {
    InstallNetToolUnit();
    TNet* N = AddNet();
    Pad(N, 0, 0, "1");
    Pad(N, 300 * Mil, 0, "2");
    N->ConnectivityDirty = 1;
    N->Rebuild();
    EXPECT_EQ(N->ConnectivityDirty, 0);
    EXPECT_EQ(Connections(*N).size(), 1u);
    // A second rebuild replaces the lines rather than adding to them.
    N->Rebuild();
    EXPECT_EQ(Connections(*N).size(), 1u);
    ResetNetToolUnit();
    EXPECT_FALSE(NetToolServicesInstalled());
}

// A net's analysis reads each child once in its array for the net's box, the old lines and the
// tree order; held in the tree storage, the net goes the general steps (each read of its own).
// Both give the same box, children in the same order, sub-graphs and lines, at the first
// analysis and at the next, which takes the old lines out first.
TEST_F(ConnectionLinesTest, AnalysesReadingTheChildrenOnceMatchTheTreeStorage) {
    using TPiece = std::vector<Coord>;
    const auto Describe = [](const TPrimitive& C) {
        Coord X1, Y1, X2, Y2;
        C.GetBoundingRect(X1, Y1, X2, Y2);
        TPiece D{C.ObjectId, C.Layer, X1, Y1, X2, Y2};
        if (C.ObjectId == eConnectionObject) {
            const auto& L = static_cast<const TConnection&>(C);
            D.insert(D.end(), {L.X1, L.Y1, L.X2, L.Y2, L.Layer1, L.Layer2});
        }
        return D;
    };
    for (unsigned Seed : {5u, 6u, 7u}) {
        std::vector<std::vector<TPiece>> Seen[2];
        for (const bool Tree : {false, true}) {
            TNet* N = AddNet((Tree ? "T" : "A") + std::to_string(Seed));
            std::mt19937 Random(Seed);
            const auto At = [&](int Span) {
                return static_cast<Coord>(Random() % static_cast<unsigned>(Span)) * 10 * Mil;
            };
            for (int I = 0; I < 400; ++I) {
                const Coord X = At(150), Y = At(150);
                const TLayer L = Random() % 2 ? eTopLayer : eBottomLayer;
                switch (Random() % 8) {
                    case 0: Pad(N, X, Y, std::to_string(I), Random() % 2 ? eMultiLayer : L); break;
                    case 1: Via(N, X, Y, 20 + At(4) / (10 * Mil)); break;
                    case 2: Arc(N, X, Y, 20 * Mil + At(3), 0, 90 + At(27) / Mil / 10, 10, L); break;
                    case 3: Fill(N, X, Y, X + 10 * Mil + At(2), Y + 10 * Mil + At(2), L); break;
                    case 4: Track(N, X, Y, X, Y + 10 * Mil + At(5), 10, L)->SetKeepout(Random() % 4 == 0); break;
                    default: Track(N, X, Y, X + 10 * Mil + At(5), Y + (Random() % 3 ? 0 : At(3)), 8, L); break;
                }
            }
            for (int Round = 0; Round < 2; ++Round) {
                if (Tree) N->GetChildren()->SetStorageKind(skSTree);
                TNetAnalyzer A(N);
                A.Analyze();
                std::vector<TPiece> Children{{N->X1, N->Y1, N->X2, N->Y2}};
                N->ForEachChild([&](TPrimitive* C) { Children.push_back(Describe(*C)); });
                Seen[Tree].push_back(std::move(Children));
                std::vector<TPiece> Groups;
                for (const TConnectiveSubGraph* S : A.SubGraphs) {
                    Groups.emplace_back();
                    for (const TPrimitive* M : S->Members) {
                        const TPiece D = Describe(*M);
                        Groups.back().insert(Groups.back().end(), D.begin(), D.end());
                    }
                }
                Seen[Tree].push_back(std::move(Groups));
            }
            ASSERT_GT(Connections(*N).size(), 20u) << Seed;
        }
        EXPECT_EQ(Seen[0], Seen[1]) << Seed;
    }
}

}  // namespace
}  // namespace trazelle
