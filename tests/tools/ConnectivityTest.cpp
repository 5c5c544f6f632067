#include "NetBoard.h"
#include "geometry/PairDistance.h"
#include "services/rules/DominantRuleServices.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace trazelle {
namespace {

using test::Mil;

class ConnectivityTest : public test::NetBoard {
protected:
    // The members of each sub-graph, as sets.
    static std::vector<std::set<TPrimitive*>> Groups(const TNetAnalyzer& A) {
        std::vector<std::set<TPrimitive*>> V;
        for (const TConnectiveSubGraph* S : A.SubGraphs) V.emplace_back(S->Members.begin(), S->Members.end());
        return V;
    }
    static bool Together(const TNetAnalyzer& A, const TPrimitive* X, const TPrimitive* Y) {
        for (const TConnectiveSubGraph* S : A.SubGraphs) {
            const bool HasX = std::count(S->Members.begin(), S->Members.end(), X) > 0;
            const bool HasY = std::count(S->Members.begin(), S->Members.end(), Y) > 0;
            if (HasX || HasY) return HasX && HasY;
        }
        return false;
    }
};

TEST_F(ConnectivityTest, OnePadIsOneSubGraphWithAPad) {
    TNet* N = AddNet();
    TPad* P = Pad(N, 0, 0);
    TNetAnalyzer A(N);
    A.AnalyzeConnectivity();
    ASSERT_EQ(A.SubGraphs.size(), 1u);
    EXPECT_EQ(A.SubGraphs[0]->Members, std::vector<TPrimitive*>{P});
    EXPECT_EQ(A.CountSubGraphsWithPads(), 1);
    EXPECT_EQ(Connections(*N).size(), 0u);
}

TEST_F(ConnectivityTest, CopperGroupsWhatTouchesAndKeepoutsJoinNothing) {
    TNet* N = AddNet();
    TPad* P1 = Pad(N, 0, 0, "1");
    TPad* P2 = Pad(N, 500 * Mil, 0, "2");
    TPad* P3 = Pad(N, 1000 * Mil, 0, "3");
    TTrack* T1 = Track(N, 0, 0, 250 * Mil, 0);
    TTrack* T2 = Track(N, 250 * Mil, 0, 500 * Mil, 0);
    // A keepout between pads 2 and 3 is no copper.
    TTrack* K = Track(N, 500 * Mil, 0, 1000 * Mil, 0);
    K->SetKeepout(true);
    // A fill on another layer touches nothing.
    Fill(N, 0, 0, 100 * Mil, 100 * Mil, eBottomLayer);
    for (bool Path : {false, true}) {
        TNetAnalyzer A(N);
        A.PathMode = Path;
        A.AnalyzeConnectivity();
        EXPECT_EQ(A.SubGraphs.size(), 3u) << Path;  // the fill is copper of its own
        EXPECT_TRUE(Together(A, P1, P2));
        // Path mode first merges the two collinear tracks into the second one.
        EXPECT_EQ(Together(A, T1, T2), !Path);
        EXPECT_EQ(T1->GetInBoard(), !Path);
        EXPECT_TRUE(Together(A, P1, T2));
        EXPECT_FALSE(Together(A, P2, P3));
        for (const auto& G : Groups(A)) EXPECT_EQ(G.count(K), 0u);
        EXPECT_EQ(A.CountSubGraphsWithPads(), 2);
        // The marks the grouping sets are gone again.
        for (TPrimitive* C : {static_cast<TPrimitive*>(P1), static_cast<TPrimitive*>(K)})
            EXPECT_FALSE(C->TestAttributes(AnalysisMark));
    }
}

TEST_F(ConnectivityTest, GraphNodesLinkTouchingCopperAndAreClearedWithTheAnalyser) {
    TNet* N = AddNet();
    TPad* P1 = Pad(N, 0, 0, "1");
    TPad* P2 = Pad(N, 200 * Mil, 200 * Mil, "2");
    TTrack* T1 = Track(N, 0, 0, 200 * Mil, 0);
    TTrack* T2 = Track(N, 200 * Mil, 0, 200 * Mil, 200 * Mil);
    {
        TNetAnalyzer A(N);
        A.PathMode = true;
        A.AnalyzeConnectivity();
        ASSERT_TRUE(GraphNodeOf(T1) && GraphNodeOf(T2) && GraphNodeOf(P1) && GraphNodeOf(P2));
        EXPECT_TRUE(GraphNodeOf(T1)->HasNeighbour(GraphNodeOf(T2)));
        EXPECT_TRUE(GraphNodeOf(T2)->HasNeighbour(GraphNodeOf(T1)));
        EXPECT_TRUE(GraphNodeOf(P1)->HasNeighbour(GraphNodeOf(T1)));
        std::vector<TPrimitive*> Route;
        A.CollectPathPrimitives(GraphNodeOf(P1), GraphNodeOf(P2), Route);
        EXPECT_EQ(std::set<TPrimitive*>(Route.begin(), Route.end()), (std::set<TPrimitive*>{T1, T2}));
    }
    for (TPrimitive* P : {static_cast<TPrimitive*>(P1), static_cast<TPrimitive*>(T1)})
        EXPECT_EQ(P->ConnectivityNode, nullptr);
}

TEST_F(ConnectivityTest, RoutesPassThroughPadsNotAroundThem) {
    // Pad 2 sits in the middle of the route from pad 1 to pad 3: the copper beyond it is not
    // on a pad-free route from pad 1 to pad 3.
    TNet* N = AddNet();
    TPad* P1 = Pad(N, 0, 0, "1");
    TPad* P2 = Pad(N, 200 * Mil, 0, "2");
    TPad* P3 = Pad(N, 200 * Mil, 200 * Mil, "3");
    TTrack* T1 = Track(N, 0, 0, 200 * Mil, 0);
    TTrack* T2 = Track(N, 200 * Mil, 0, 200 * Mil, 200 * Mil);
    TNetAnalyzer A(N);
    A.PathMode = true;
    A.AnalyzeConnectivity();
    std::vector<TPrimitive*> Route;
    A.CollectPathPrimitives(GraphNodeOf(P1), GraphNodeOf(P3), Route);
    EXPECT_TRUE(Route.empty());
    A.CollectPathPrimitives(GraphNodeOf(P1), GraphNodeOf(P2), Route);
    EXPECT_EQ(Route, std::vector<TPrimitive*>{T1});
    A.CollectPathPrimitives(GraphNodeOf(P3), GraphNodeOf(P2), Route);
    EXPECT_EQ(Route, std::vector<TPrimitive*>{T2});
}

TEST_F(ConnectivityTest, FromToRoutesAreFilledOnlyForConnectedPads) {
    TNet* N = AddNet("Sig");
    TPad* P1 = Pad(N, 0, 0, "1");
    Pad(N, 300 * Mil, 0, "2");
    Pad(N, 0, 500 * Mil, "3");
    TTrack* T = Track(N, 0, 0, 300 * Mil, 0);
    (void)P1;
    const auto AddFromTo = [&](const char* From, const char* To) {
        auto* F = new TFromTo;
        F->SetNetName("SIG");
        F->SetFromPadName(std::string("Free-") + From);
        F->SetToPadName(std::string("Free-") + To);
        Board->AddPrimitive(F);
        return F;
    };
    TFromTo* Joined = AddFromTo("1", "2");
    TFromTo* Apart = AddFromTo("1", "3");
    Apart->RoutePrimitives->Add(T);
    TNetAnalyzer A(N);
    A.Analyze();
    EXPECT_TRUE(A.PathMode) << "from-tos put the analysis in path mode";
    ASSERT_EQ(Joined->RoutePrimitives->Count(), 1);
    EXPECT_EQ(Joined->RoutePrimitives->GetItem(0), T);
    EXPECT_EQ(Apart->RoutePrimitives->Count(), 0);
    EXPECT_EQ(Connections(*N).size(), 1u);
}

class TRuleOfKind : public TDominantRuleServices {
public:
    explicit TRuleOfKind(Integer AKind) : Kind(AKind) { InstallDominantRuleServices(this); }
    ~TRuleOfKind() override { ResetDominantRuleServices(); }
    TPrimitive* DominantNetRule(TNet& Net, Integer RuleKind) override { return RuleKind == Kind ? &Net : nullptr; }
    Integer Kind;
};

TEST_F(ConnectivityTest, LengthRulesAskForPathMode) {
    TNet* N = AddNet();
    Pad(N, 0, 0);
    for (Integer Kind : {1, 3, 4, 5, 0, 2, 46}) {
        TRuleOfKind Rule(Kind);
        TNetAnalyzer A(N);
        A.CollectTopologyFromTos();
        EXPECT_EQ(A.PathMode, Kind == 1 || Kind == 3 || Kind == 4 || Kind == 5) << Kind;
    }
}

TEST_F(ConnectivityTest, CapPrimitiveSizeCapsWidthsAndViaDiametersOnly) {
    TNetAnalyzer A(nullptr);
    struct TCase {
        TObjectId Id;
        Coord Size;
        Coord Answer, After;
    };
    for (const TCase& C : {TCase{eTrackObject, 80000, 80000, 10000}, TCase{eTrackObject, 10000, -1, 10000},
                           TCase{eArcObject, 20000, 20000, 10000}, TCase{eViaObject, 500000, 500000, 50000},
                           TCase{eViaObject, 50000, -1, 50000}, TCase{ePadObject, 600000, -1, 600000}}) {
        std::unique_ptr<TPrimitive> P;
        Coord* Size = nullptr;
        if (C.Id == eTrackObject) {
            auto T = std::make_unique<TTrack>();
            Size = &T->Width;
            P = std::move(T);
        } else if (C.Id == eArcObject) {
            auto T = std::make_unique<TArc>();
            Size = &T->Width;
            P = std::move(T);
        } else if (C.Id == eViaObject) {
            auto T = std::make_unique<TVia>();
            Size = &T->Diameter;
            P = std::move(T);
        } else {
            auto T = std::make_unique<TPad>();
            Size = &T->StackXSize[1];
            P = std::move(T);
        }
        *Size = C.Size;
        const Coord Old = A.CapPrimitiveSize(*P);
        EXPECT_EQ(Old, C.Answer);
        EXPECT_EQ(*Size, C.After);
        A.RestorePrimitiveSize(*P, Old);
        EXPECT_EQ(*Size, C.Size);
    }
}

// The contact test answers as the distance routines do (nil distance): two tracks by the track
// routine where they share a layer, anything else by the pair distance, whichever way round
// the pair is asked. The crossings of horizontal and vertical tracks are the shortcut's cases.
TEST_F(ConnectivityTest, PrimitivesTouchAnswersAsTheDistanceRoutines) {
    TNet* N = AddNet();
    const Coord M = Mil;
    std::vector<TPrimitive*> All{
        Track(N, 0, -100 * M, 0, 100 * M),  // the vertical line the others meet
        Track(N, -50 * M, 0, 50 * M, 0),  // crossing it
        Track(N, 50 * M, 20 * M, -50 * M, 20 * M),  // crossing, ends the other way round
        Track(N, 0, 100 * M, 80 * M, 100 * M),  // from its end
        Track(N, -80 * M, -100 * M, 0, -100 * M),  // to its other end
        Track(N, 5 * M, 30 * M, 60 * M, 30 * M),  // short of it by less than the half widths
        Track(N, 11 * M, 40 * M, 60 * M, 40 * M),  // short of it by more
        Track(N, -50 * M, 120 * M, 50 * M, 120 * M),  // beyond its end: apart
        Track(N, -50 * M, 105 * M, 50 * M, 105 * M),  // beyond its end within the half widths
        Track(N, 0, 50 * M, 0, 150 * M),  // along it, overlapping
        Track(N, 10 * M, -100 * M, 10 * M, 100 * M),  // beside it, the copper meeting
        Track(N, -50 * M, -50 * M, 50 * M, 50 * M),  // diagonal through it
        Track(N, -50 * M, 60 * M, 50 * M, 60 * M, 0),  // crossing, no width
        Track(N, 30 * M, -50 * M, 30 * M, 50 * M),  // crossing the horizontal ones only
        Track(N, -50 * M, -20 * M, 50 * M, -20 * M, 10, eBottomLayer),  // crossing on another layer
        Track(N, -50 * M, -30 * M, 50 * M, -30 * M, 10, eMultiLayer),  // crossing on the multi-layer
        Track(N, -50 * M, -40 * M, 50 * M, -40 * M, 10, eKeepOutLayer),  // crossing on the keep-out layer
        Pad(N, 0, 0, "1", eTopLayer, 30),
        Pad(N, 40 * M, 0, "2", eMultiLayer, 40),
        Via(N, 0, 80 * M, 20),
        Arc(N, 0, 0, 60 * M, 0, 180),
    };
    // Crossing copper of a negative width (half widths adding up below nil) does not touch.
    TTrack* Negative = Track(N, -50 * M, -60 * M, 50 * M, -60 * M, -30);
    TTrack* NegativeV = Track(N, 25 * M, -100 * M, 25 * M, 0, -30);
    All.push_back(Negative);
    All.push_back(NegativeV);
    TNetAnalyzer A(N);
    const auto Expected = [](const TPrimitive& X, const TPrimitive& Y) {
        if (X.ObjectId == eTrackObject && Y.ObjectId == eTrackObject) {
            const auto Spans = [](Integer L) { return L == eKeepOutLayer || L == eMultiLayer; };
            if (X.Layer != Y.Layer && !Spans(X.Layer) && !Spans(Y.Layer)) return false;
            return TrackTrackDistance(&X, &Y) == 0;
        }
        return PrimitiveDistance(&X, &Y) == 0;
    };
    int Touching = 0;
    for (TPrimitive* X : All)
        for (TPrimitive* Y : All) {
            if (X == Y) continue;
            const bool Touch = A.PrimitivesTouch(*X, *Y);
            EXPECT_EQ(Touch, Expected(*X, *Y)) << All.end() - std::find(All.begin(), All.end(), X) << " "
                                               << All.end() - std::find(All.begin(), All.end(), Y);
            Touching += Touch;
        }
    EXPECT_TRUE(A.PrimitivesTouch(*All[0], *All[1]));
    EXPECT_TRUE(A.PrimitivesTouch(*All[2], *All[0]));
    EXPECT_FALSE(A.PrimitivesTouch(*All[0], *All[6]));
    EXPECT_FALSE(A.PrimitivesTouch(*All[0], *All[14]));
    EXPECT_FALSE(A.PrimitivesTouch(*Negative, *NegativeV));
    EXPECT_GT(Touching, 40);
}

// Tracks along one axis are answered in integers where that is sure, and by the routine at the
// edge: seeded pairs, horizontal and vertical, both ways round, whose offset across and gap
// along lie a few units about the half widths (odd, nil and negative widths, the nearest ends'
// distance a right triangle's long side), on one layer and on two, answer as the routine does.
TEST_F(ConnectivityTest, ParallelTracksTouchAsTheTrackRoutineMeasuresThem) {
    TNet* N = AddNet();
    TNetAnalyzer A(N);
    std::mt19937 Random(20261231);
    const auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    const auto Make = [&](bool Vertical, Coord Across, Coord From, Coord To, Coord Width, TLayer L) {
        TTrack* T = Vertical ? Track(N, Across, From, Across, To, 0, L) : Track(N, From, Across, To, Across, 0, L);
        T->Width = Width;
        return T;
    };
    int Touching = 0, Apart = 0;
    for (int I = 0; I < 4000; ++I) {
        const bool Vertical = Pick(0, 1) == 1;
        const Coord WA = Pick(-3, 40) * (Pick(0, 3) == 0 ? 1 : 1001), WB = Pick(-3, 40) * (Pick(0, 3) == 0 ? 1 : 999);
        const std::int64_t Half = std::int64_t{WA / 2} + WB / 2;
        // Offset and gap: one of them about the half widths and the other nil or less, or both
        // sides of a right triangle (3, 4, 5) scaled to the half widths.
        Coord Across = 0, Along = 0;
        switch (Pick(0, 2)) {
            case 0: Across = static_cast<Coord>(Half) + Pick(-3, 3), Along = -Pick(0, 50); break;
            case 1: Across = Pick(0, 3), Along = static_cast<Coord>(Half) + Pick(-3, 3); break;
            default: {
                const Coord K = static_cast<Coord>(std::max<std::int64_t>(Half, 5) / 5);
                Across = 3 * K + Pick(-2, 2), Along = 4 * K + Pick(-2, 2);
            }
        }
        const Coord Base = Pick(-1000, 1000) * 100;
        const Coord LengthA = Pick(1, 3000), LengthB = Pick(1, 3000);
        TTrack* First = Pick(0, 1) ? Make(Vertical, Base, Base, Base + LengthA, WA, eTopLayer)
                                   : Make(Vertical, Base, Base + LengthA, Base, WA, eTopLayer);
        const Coord Start = Base + LengthA + Along;
        const TLayer L = Pick(0, 9) == 0 ? eBottomLayer : eTopLayer;
        TTrack* Second = Pick(0, 1) ? Make(Vertical, Base + Across, Start, Start + LengthB, WB, L)
                                    : Make(Vertical, Base + Across, Start + LengthB, Start, WB, L);
        for (const auto& [X, Y] : {std::pair{First, Second}, std::pair{Second, First}}) {
            const bool Expected = X->Layer == Y->Layer && TrackTrackDistance(X, Y) == 0;
            const bool Touch = A.PrimitivesTouch(*X, *Y);
            EXPECT_EQ(Touch, Expected) << "widths " << WA << " " << WB << " across " << Across << " along " << Along;
            (Touch ? Touching : Apart) += 1;
        }
    }
    EXPECT_GT(Touching, 1000);
    EXPECT_GT(Apart, 1000);
}

// A net large enough to keep its pads' measures while it is grouped groups its tracks with its
// pads as the pad routine measures each pair outside that: pads of each shape (round, square,
// octagonal, a turned oblong, surface pads, one with copper on the bottom layer only), each
// with tracks on the top and bottom layers coming at it from eight sides to a few units short
// of its edge and past it, beside thousands of loose tracks far off.
TEST_F(ConnectivityTest, ALargeNetGroupsItsPadsAsThePadRoutineMeasuresThem) {
    TNet* N = AddNet();
    const Coord M = Mil;
    std::vector<TPad*> Pads;
    for (int I = 0; I < 8; ++I) {
        TPad* P = Pad(N, I * 500 * M, 0, std::to_string(I + 1), I == 5 || I == 6 ? eTopLayer : eMultiLayer, 60);
        Pads.push_back(P);
    }
    for (auto& S : Pads[1]->StackShape) S = PadShape::Rectangular;
    for (auto& S : Pads[2]->StackShape) S = PadShape::Octagonal;
    for (auto& S : Pads[3]->StackYSize) S = 30 * M;
    Pads[3]->Rotation = 90;
    Pads[6]->StackShape[eTopLayer] = PadShape::Rectangular;
    Pads[7]->SetPadStackMode(PadStackFull);
    for (Integer L = eTopLayer; L < eBottomLayer; ++L) Pads[7]->StackXSize[L] = Pads[7]->StackYSize[L] = 0;
    std::vector<TPrimitive*> Near(Pads.begin(), Pads.end());
    const double Diagonal = std::sqrt(0.5);
    for (TPad* P : Pads)
        for (int Side = 0; Side < 8; ++Side) {
            const double DX = Side % 2 == 0 ? (Side == 0 ? 1 : Side == 4 ? -1 : 0) : (Side < 4 ? Diagonal : -Diagonal);
            const double DY = Side % 2 == 0 ? (Side == 2   ? 1
                                               : Side == 6 ? -1
                                                           : 0)
                                            : (Side == 1 || Side == 7 ? Diagonal : -Diagonal);
            for (const Coord Short : {-2 * M, -1, 0, 1, 2, M / 2, 2 * M})
                for (const TLayer L : {eTopLayer, eBottomLayer}) {
                    // The track's end its half width and Short beyond the pad's reach (30 mil).
                    const double From = 30.0 * M + 5.0 * M + Short + (L == eBottomLayer ? 3 * M : 0);
                    const double To = From + 100.0 * M + std::abs(Short) * 10.0;
                    Near.push_back(Track(N, P->X + static_cast<Coord>(DX * From), P->Y + static_cast<Coord>(DY * From),
                                         P->X + static_cast<Coord>(DX * To), P->Y + static_cast<Coord>(DY * To), 10,
                                         L));
                }
        }
    for (int I = 0; I < 4100; ++I)
        Track(N, (I % 100) * 40 * M, 2000 * M + (I / 100) * 40 * M, (I % 100) * 40 * M + 20 * M,
              2000 * M + (I / 100) * 40 * M);
    ASSERT_GE(N->ChildCount(), 4096);
    // The groups the pad routine's pairs make (the other pairs as the analyser answers them).
    std::vector<std::size_t> Root(Near.size());
    for (std::size_t I = 0; I < Root.size(); ++I) Root[I] = I;
    const auto Find = [&](std::size_t I) {
        while (Root[I] != I) I = Root[I] = Root[Root[I]];
        return I;
    };
    TNetAnalyzer Measure(N);
    for (std::size_t I = 0; I < Near.size(); ++I)
        for (std::size_t J = I + 1; J < Near.size(); ++J) {
            const bool PadPair = Near[I]->ObjectId == ePadObject || Near[J]->ObjectId == ePadObject;
            if (PadPair ? PrimitiveDistanceBelow(Near[I], Near[J], 1) == 0
                        : Measure.PrimitivesTouch(*Near[I], *Near[J]))
                Root[Find(I)] = Find(J);
        }
    TNetAnalyzer A(N);
    A.AnalyzeConnectivity();
    std::map<const TPrimitive*, std::size_t> GroupOf;
    for (std::size_t G = 0; G < A.SubGraphs.size(); ++G)
        for (const TPrimitive* P : A.SubGraphs[G]->Members) GroupOf[P] = G;
    int Joined = 0;
    for (std::size_t I = 0; I < Near.size(); ++I)
        for (std::size_t J = I + 1; J < Near.size(); ++J) {
            const bool Expected = Find(I) == Find(J);
            EXPECT_EQ(GroupOf.at(Near[I]) == GroupOf.at(Near[J]), Expected) << I << " " << J;
            Joined += Expected && (Near[I]->ObjectId == ePadObject || Near[J]->ObjectId == ePadObject);
        }
    // Tracks both touch and miss their pads.
    EXPECT_GT(Joined, 40);
    EXPECT_LT(Joined, 8 * 8 * 14);
}

// Through-hole pads round on the top layer are answered without the pad routine where their
// circles there meet, or where they are apart there and of simple stacks; every pair, both ways round, answers as the routine does: at the edge of
// the reach and a unit beyond it, of other sizes, shapes and layers, with no copper on the top
// layer, and turned.
TEST_F(ConnectivityTest, PadPairsTouchAsThePadRoutineMeasuresThem) {
    TNet* N = AddNet();
    const Coord M = Mil;
    std::vector<TPrimitive*> All{
        Pad(N, 0, 0, "1", eMultiLayer, 60),
        Pad(N, 60 * M, 0, "2", eMultiLayer, 60),  // circles meeting at one point
        Pad(N, 0, 60 * M + 1, "3", eMultiLayer, 60),  // a unit beyond
        Pad(N, 10 * M, 10 * M, "4", eMultiLayer, 60),  // overlapping
        Pad(N, -45 * M, 0, "5", eMultiLayer, 30),  // of another size, meeting
        Pad(N, 0, -45 * M - 1, "6", eMultiLayer, 30),  // of another size, a unit beyond
        Pad(N, 42 * M, 42 * M, "7", eMultiLayer, 60),  // diagonal, the rounding of the distance
        Pad(N, -30 * M, -30 * M, "8", eTopLayer, 60),  // a surface pad
        Pad(N, 0, 0, "9", eMultiLayer, 60),  // on the same centre
    };
    auto* Rect = static_cast<TPad*>(Pad(N, 55 * M, 30 * M, "10", eMultiLayer, 40));
    for (auto& S : Rect->StackShape) S = PadShape::Rectangular;
    auto* Oblong = static_cast<TPad*>(Pad(N, -20 * M, 50 * M, "11", eMultiLayer, 40));
    for (auto& S : Oblong->StackYSize) S = 20 * M;
    Oblong->Rotation = 90;
    auto* Octagon = static_cast<TPad*>(Pad(N, 30 * M, -40 * M, "12", eMultiLayer, 50));
    for (auto& S : Octagon->StackShape) S = PadShape::Octagonal;
    // Copper on the bottom layer only: the routine measures there.
    auto* Bottom = static_cast<TPad*>(Pad(N, 20 * M, 0, "13", eMultiLayer, 60));
    Bottom->SetPadStackMode(PadStackFull);
    for (Integer L = eTopLayer; L < eBottomLayer; ++L) Bottom->StackXSize[L] = Bottom->StackYSize[L] = 0;
    // Apart on the top layer, touching the first pad on the bottom layer: the routine goes on
    // past the top layer where a stack is not simple.
    auto* WideBelow = static_cast<TPad*>(Pad(N, 0, 70 * M, "14", eMultiLayer, 30));
    WideBelow->SetPadStackMode(PadStackFull);
    WideBelow->StackXSize[eBottomLayer] = WideBelow->StackYSize[eBottomLayer] = 100 * M;
    for (TPrimitive* P :
         {static_cast<TPrimitive*>(Rect), static_cast<TPrimitive*>(Oblong), static_cast<TPrimitive*>(Octagon),
          static_cast<TPrimitive*>(Bottom), static_cast<TPrimitive*>(WideBelow)})
        All.push_back(P);
    TNetAnalyzer A(N);
    int Touching = 0;
    for (TPrimitive* X : All)
        for (TPrimitive* Y : All) {
            if (X == Y) continue;
            const bool Touch = A.PrimitivesTouch(*X, *Y);
            EXPECT_EQ(Touch, PrimitiveDistanceBelow(X, Y, 1) == 0)
                << static_cast<TPad*>(X)->GetName() << " " << static_cast<TPad*>(Y)->GetName();
            Touching += Touch;
        }
    EXPECT_TRUE(A.PrimitivesTouch(*All[0], *All[1]));
    EXPECT_FALSE(A.PrimitivesTouch(*All[0], *All[2]));
    EXPECT_TRUE(A.PrimitivesTouch(*All[4], *All[0]));
    EXPECT_FALSE(A.PrimitivesTouch(*All[0], *All[5]));
    EXPECT_TRUE(A.PrimitivesTouch(*All[0], *WideBelow));
    EXPECT_GT(Touching, 20);
}

TEST_F(ConnectivityTest, PointTouchesFollowsTheCentreLine) {
    TNet* N = AddNet();
    TTrack* T = Track(N, 0, 0, 100 * Mil, 0, 50);
    TNetAnalyzer A(N);
    EXPECT_TRUE(A.PointTouches(50 * Mil, 0, *T));
    // Within the track's copper but away from its centre line: the probe sees a 1 mil track.
    EXPECT_FALSE(A.PointTouches(50 * Mil, 20 * Mil, *T));
    EXPECT_EQ(T->Width, 50 * Mil);
}

class ConnectivityPlaneTest : public ConnectivityTest, public ::testing::WithParamInterface<TLayer> {};

// On the first plane and on one further down the stack: a pad asks each plane it may connect to.
TEST_P(ConnectivityPlaneTest, ThroughHolePadsJoinThroughTheirSplitPlane) {
    TNet* N = AddNet("GND");
    TNet* Other = AddNet("VCC");
    Polygon(N, GetParam(), 0, 0, 1000 * Mil, ptSplitPlane);
    Polygon(N, GetParam(), 2000 * Mil, 0, 1000 * Mil, ptSplitPlane);
    TPad* A1 = Pad(N, 100 * Mil, 100 * Mil, "1", eMultiLayer);
    TPad* A2 = Pad(N, 800 * Mil, 800 * Mil, "2", eMultiLayer);
    TPad* B1 = Pad(N, 2500 * Mil, 500 * Mil, "3", eMultiLayer);
    TPad* Surface = Pad(N, 300 * Mil, 300 * Mil, "4", eTopLayer);
    TVia* Locked = Via(N, 500 * Mil, 100 * Mil);
    Locked->SetMoveable(false);
    TVia* Free = Via(N, 500 * Mil, 800 * Mil);
    TPad* Foreign = Pad(Other, 600 * Mil, 600 * Mil, "5", eMultiLayer);
    (void)Foreign;
    for (bool AllVias : {true, false}) {
        TNetAnalyzer A(N);
        A.AllViasReachPlanes = AllVias;
        A.AnalyzeConnectivity();
        EXPECT_TRUE(Together(A, A1, A2));
        EXPECT_TRUE(Together(A, A1, Locked));
        EXPECT_EQ(Together(A, A1, Free), AllVias);
        EXPECT_FALSE(Together(A, A1, B1)) << "another split plane of the same net";
        EXPECT_FALSE(Together(A, A1, Surface)) << "a surface pad does not reach the plane";
    }
}
INSTANTIATE_TEST_SUITE_P(Planes, ConnectivityPlaneTest,
                         ::testing::Values(TLayer{eInternalPlane1}, TLayer{eInternalPlane1 + 2}));

// The islands join the same copper whether the poured pieces are of the polygon's net (as a
// pour makes them) or only of the polygon.
TEST_F(ConnectivityTest, PouredIslandsJoinTheCopperThatTouchesThem) {
    for (const bool InNet : {false, true}) {
        SCOPED_TRACE(InNet ? "pieces of the net" : "pieces of the polygon only");
        const Coord Y = InNet ? 5000 * Mil : 0;
        TNet* N = AddNet();
        TPoly* Q = Polygon(N, eTopLayer, 0, Y - 100 * Mil, 2000 * Mil, ptPolygon);
        // Island 1 from x 0 to 200 mil (two pieces), island 2 from 600 to 800 mil.
        PolygonChild(Q, 0, Y, 100 * Mil, Y, false, InNet);
        PolygonChild(Q, 100 * Mil, Y, 200 * Mil, Y, false, InNet);
        PolygonChild(Q, 600 * Mil, Y, 800 * Mil, Y, false, InNet);
        TPad* P1 = Pad(N, 0, Y, "1", eTopLayer, 20);
        TPad* P2 = Pad(N, 200 * Mil, Y, "2", eTopLayer, 20);
        TPad* P3 = Pad(N, 800 * Mil, Y, "3", eTopLayer, 20);
        TNetAnalyzer A(N);
        A.AnalyzePolygonRegions = true;
        A.AnalyzeConnectivity();
        EXPECT_EQ(A.SubGraphs.size(), 2u);
        EXPECT_TRUE(Together(A, P1, P2));
        EXPECT_FALSE(Together(A, P1, P3));
        EXPECT_EQ(A.OwnedSubGraphs.size(), InNet ? 2u : 3u) << "a merged sub-graph stays owned";
    }
}

TEST_F(ConnectivityTest, IslandsOfTwoPolygonsJoinWhereTheirOutlinesTouch) {
    for (const bool InNet : {false, true}) {
        SCOPED_TRACE(InNet ? "pieces of the net" : "pieces of the polygon only");
        const Coord Y = InNet ? 5000 * Mil : 0;
        TNet* N = AddNet();
        TPoly* Left = Polygon(N, eTopLayer, 0, Y, 1000 * Mil, ptPolygon);
        TPoly* Right = Polygon(N, eTopLayer, 1000 * Mil, Y, 1000 * Mil, ptPolygon);
        TPoly* Far = Polygon(N, eTopLayer, 5000 * Mil, Y, 1000 * Mil, ptPolygon);
        // Each polygon holds one island: an outline piece along its border and a hatch line.
        PolygonChild(Left, 1000 * Mil, Y, 1000 * Mil, Y + 1000 * Mil, true, InNet);
        PolygonChild(Left, 100 * Mil, Y + 500 * Mil, 1000 * Mil, Y + 500 * Mil, false, InNet);
        PolygonChild(Right, 1000 * Mil, Y, 1000 * Mil, Y + 1000 * Mil, true, InNet);
        PolygonChild(Right, 1000 * Mil, Y + 500 * Mil, 1900 * Mil, Y + 500 * Mil, false, InNet);
        PolygonChild(Far, 5000 * Mil, Y, 5000 * Mil, Y + 1000 * Mil, true, InNet);
        PolygonChild(Far, 5000 * Mil, Y + 500 * Mil, 5900 * Mil, Y + 500 * Mil, false, InNet);
        TPad* A = Pad(N, 100 * Mil, Y + 500 * Mil, "1", eTopLayer, 20);
        TPad* B = Pad(N, 1900 * Mil, Y + 500 * Mil, "2", eTopLayer, 20);
        TPad* C = Pad(N, 5900 * Mil, Y + 500 * Mil, "3", eTopLayer, 20);
        TNetAnalyzer Analyzer(N);
        Analyzer.AnalyzePolygonRegions = true;
        Analyzer.AnalyzeConnectivity();
        EXPECT_TRUE(Together(Analyzer, A, B));
        EXPECT_FALSE(Together(Analyzer, A, C));
        EXPECT_EQ(Analyzer.SubGraphs.size(), 2u);
    }
}

// A net's rebuild keeps its sub-nets for the island pass where that pass would group the same:
// islands numbered as a pour leaves them (one number per island) are kept, and the first find
// numbers the islands as the pass does. Two islands under one number (a short piece that joined
// them dropped after the pour numbered them) join their sub-graphs without the pass only: the
// rebuild keeps nothing, and the pass finds the net broken.
TEST_F(ConnectivityTest, ARebuildKeepsItsSubNetsForTheIslandPassWhereThePassGroupsTheSame) {
    for (const bool SharedNumber : {false, true}) {
        SCOPED_TRACE(SharedNumber ? "two islands under one number" : "one number per island");
        const Coord Y = SharedNumber ? 5000 * Mil : 0;
        TNet* N = AddNet();
        TPoly* Q = Polygon(N, eTopLayer, 0, Y - 100 * Mil, 2000 * Mil, ptPolygon);
        TTrack* Left = PolygonChild(Q, 0, Y, 200 * Mil, Y, false, true);
        TTrack* Right = PolygonChild(Q, 600 * Mil, Y, 800 * Mil, Y, false, true);
        Left->SubPolyIndex = 7;
        Right->SubPolyIndex = SharedNumber ? 7 : 3;
        Pad(N, 0, Y, "1", eTopLayer, 20);
        Pad(N, 800 * Mil, Y, "2", eTopLayer, 20);
        TSubNetResults::Clear();
        AnalyzeOneNet(*N);
        std::vector<std::vector<TPrimitive*>> Kept;
        const bool Found = TSubNetResults::Find(*N, true, Kept);
        EXPECT_EQ(Found, !SharedNumber);
        if (Found) {
            EXPECT_EQ(Left->SubPolyIndex, 1) << "numbered by the find";
            EXPECT_EQ(Right->SubPolyIndex, 2);
        }
        TNetAnalyzer Pass(N);
        Pass.AnalyzePolygonRegions = true;
        Pass.AnalyzeConnectivity();
        ASSERT_EQ(Pass.SubGraphs.size(), 2u);
        if (Found) {
            ASSERT_EQ(Kept.size(), 2u);
            for (std::size_t I = 0; I < 2; ++I) EXPECT_EQ(Kept[I], Pass.SubGraphs[I]->Members);
        }
    }
    TSubNetResults::Clear();
}

// The grouping of a net whose children are in an array takes the children that can reach and be
// reached by nothing as sub-graphs of their own without a search, and builds its index only for
// the others; the grouping from the spatial tree searches from every child. Both give the same
// sub-graphs with the same members in the same order: loose and touching tracks and arcs on two
// layers, pads (one layer and through-hole), vias, keepouts, tracks and vias of negative sizes
// and at the coordinates' limits, in boards of a few seeds.
TEST_F(ConnectivityTest, LonePiecesGroupAsTheFloodGroupsThem) {
    for (unsigned Seed : {1u, 2u, 3u, 4u}) {
        TNet* N = AddNet("S" + std::to_string(Seed));
        std::mt19937 Random(Seed);
        const auto At = [&](int Span) { return static_cast<Coord>(Random() % static_cast<unsigned>(Span)) * 10 * Mil; };
        for (int I = 0; I < 300; ++I) {
            const Coord X = At(200), Y = At(200);
            const TLayer L = Random() % 2 ? eTopLayer : eBottomLayer;
            switch (Random() % 8) {
                case 0: Pad(N, X, Y, std::to_string(I), Random() % 2 ? eMultiLayer : L); break;
                case 1: Via(N, X, Y, 20 + At(4) / (10 * Mil)); break;
                case 2: Arc(N, X, Y, 20 * Mil + At(3), 0, 90 + At(27) / Mil / 10, 10, L); break;
                case 3: Track(N, X, Y, X, Y + 10 * Mil + At(5), 10, L)->SetKeepout(Random() % 4 == 0); break;
                default: Track(N, X, Y, X + 10 * Mil + At(5), Y + (Random() % 3 ? 0 : At(3)), 8, L); break;
            }
        }
        // Tracks and vias whose box in the index is not their search area (negative sizes, the
        // coordinates' limits), alone and overlapping others.
        const Coord X = At(200), Y = At(200);
        Track(N, X, Y, X + 30 * Mil, Y, -6, eTopLayer);
        Track(N, X + 20 * Mil, Y + 4 * Mil, X + 60 * Mil, Y + 4 * Mil, 8, eTopLayer);
        Via(N, At(200), At(200), -20);
        Track(N, MaxCoord - 5, 0, MaxCoord - 5, 40 * Mil, 10, eTopLayer);
        Track(N, MaxCoord - 5, 30 * Mil, MaxCoord - 5, 90 * Mil, 10, eTopLayer);
        Track(N, MinCoord + 3, 0, MinCoord + 3 + 20 * Mil, 0, 10, eBottomLayer);
        std::vector<std::vector<TPrimitive*>> Lone, Deferred, Flooded;
        for (auto* Into : {&Lone, &Deferred, &Flooded}) {
            if (Into == &Flooded) N->GetChildren()->SetStorageKind(skSTree);
            TNetAnalyzer A(N);
            // The lone pieces' lists left to the joins, as the analysis with lines does.
            A.DeferLoneMembers = Into == &Deferred;
            A.AnalyzeConnectivity();
            A.TakeLoneMembers();
            for (const TConnectiveSubGraph* S : A.SubGraphs) Into->push_back(S->Members);
            // The marks the grouping sets are gone again, the lone pieces' too.
            N->ForEachChild([&](TPrimitive* C) { EXPECT_FALSE(C->TestAttributes(AnalysisMark)) << Seed; });
        }
        EXPECT_EQ(Lone, Flooded) << Seed;
        EXPECT_EQ(Deferred, Flooded) << Seed;
        EXPECT_GT(Lone.size(), 20u) << Seed;  // loose pieces among them
        EXPECT_LT(Lone.size(), 290u) << Seed;  // and touching ones
    }
}

// The sub-graphs stay where they were made while thousands more are made after them (the work
// list and the joins point to them), and the one made last can be dropped, at a block's end too.
TEST_F(ConnectivityTest, SubGraphsStayInPlaceAsMoreAreMade) {
    TNet* N = AddNet();
    TNetAnalyzer A(N);
    TSubGraphStore Store;
    std::vector<TConnectiveSubGraph*> Made;
    for (std::uint32_t I = 0; I < 20000; ++I) {
        TConnectiveSubGraph& S = Store.emplace_back(&A, N);
        S.GroupStamp = I;
        if (I % 7 == 3 || I == 15 || I == 16 || I == 47 || I == 48) {
            Store.pop_back();
            continue;
        }
        Made.push_back(&S);
    }
    ASSERT_EQ(Store.size(), Made.size());
    std::set<std::uint32_t> Stamps;
    for (const TConnectiveSubGraph* S : Made) {
        EXPECT_EQ(S->Analyzer, &A);
        EXPECT_TRUE(Stamps.insert(S->GroupStamp).second) << S->GroupStamp;
        EXPECT_NE(S->GroupStamp % 7, 3u);
    }
    EXPECT_EQ(Stamps.count(15), 0u);
    EXPECT_EQ(Stamps.count(48), 0u);
    EXPECT_EQ(Stamps.count(49), 1u);
}

}  // namespace
}  // namespace trazelle
