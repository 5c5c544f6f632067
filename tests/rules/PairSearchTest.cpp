// The pair searches of the batch check over poured planes: the search index answers what the
// board's area search answers less one net's poured pieces, in the board's order, and the
// check of a board with two poured ground planes, a second net's pour and copper of other nets
// laid over them after the pour reports the violations it reported before searches left the
// pieces of a poured net out (the figures were taken from the board's area search alone).
#include "bench/GeneratedPlaneBoard.h"
#include "geometry/PolyPour.h"
#include "model/board/Iterator.h"
#include "model/primitives/Rectobj.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/NearbyObjects.h"
#include "rules/ObjectCheck.h"
#include "tests/rules/RuleCheckBoard.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace trazelle::test {
namespace {

constexpr Coord PMil = bench::PlaneMil;

class PairSearchTest : public RuleCheckTest {
protected:
    PairSearchTest() {
        Gnd = bench::BuildPlaneBoard(*Board, {3, 4});
        // A second net's zone over a corner of the top layer, poured after the ground's.
        Vcc = Net("VCC");
        auto* Pour = new TPoly;
        Pour->Layer = eTopLayer, Pour->Net = Vcc;
        Pour->TrackWidth = 12 * PMil, Pour->GridSize = 10 * PMil;
        const std::vector<TPolySegment> Corner{Vertex(2300, 250), Vertex(3000, 250), Vertex(3000, 750),
                                               Vertex(2300, 750), Vertex(2300, 250)};
        Pour->SetSegments(Corner, 4);
        Add(Pour);
        std::vector<TPoly*> Pours;
        Board->ForEachObject([&](TPrimitive* P) { Pours.push_back(static_cast<TPoly*>(P)); }, ObjectBit(ePolyObject),
                             LayerSet::All(), 0);
        for (TPoly* P : Pours) RunPolygonPour(*P);
        // Copper of other nets laid over the planes after the pour: a long track across the
        // board, through-hole vias and pads (on the multi-layer, walked after the top layer's
        // pieces), a fill and a track reaching below the board's origin.
        TTrack* Long = Track(250 * PMil, 1020 * PMil, 2950 * PMil, 1020 * PMil, Net("X1"));
        Long->Width = 10 * PMil;
        TNet* X2 = Net("X2");
        for (Coord X : {1560, 1585, 2500}) Via(X * PMil, 1100 * PMil, X2)->Diameter = 28 * PMil;
        FreePad("P1", 1600 * PMil, 1130 * PMil, eMultiLayer, Net("X3"));
        FreePad("P2", 2600 * PMil, 600 * PMil, eTopLayer, Net("X4"));
        auto* F = new TFill;
        F->X1 = 1540 * PMil, F->Y1 = 1080 * PMil, F->X2 = 1640 * PMil, F->Y2 = 1160 * PMil;
        F->Layer = eTopLayer, F->Net = Net("X5");
        Add(F);
        Track(-50 * PMil, -50 * PMil, 300 * PMil, 300 * PMil, Net("X6"))->Width = 10 * PMil;
    }
    static TPolySegment Vertex(Coord X, Coord Y) {
        TPolySegment S;
        S.Vx = X * PMil, S.Vy = Y * PMil;
        return S;
    }
    TNet* Gnd = nullptr;
    TNet* Vcc = nullptr;
};

bool IsPiece(const TPrimitive& P) { return P.GetInPolygon() && P.Polygon; }

// What the board's area search answers, less the poured pieces of Net.
std::vector<TPrimitive*> BoardSearch(TBoard& Board, const std::array<Coord, 4>& A, const LayerSet& Layers,
                                     ObjectSet Ids, const TNet* Net) {
    std::vector<TPrimitive*> Found;
    const auto It = TSpatialIterator::CreateWithFilter(&Board, A[0], A[1], A[2], A[3], Layers, Ids);
    for (TPrimitive* P = It->First(); P; P = It->Next())
        if (!Net || !IsPiece(*P) || P->GetEffectiveNet() != Net) Found.push_back(P);
    return Found;
}

TEST_F(PairSearchTest, TheIndexAnswersTheBoardsSearchLessOneNetsPouredPiecesInItsOrder) {
    Integer GndPieces = 0, VccPieces = 0;
    Board->ForEachObject(
        [&](TPrimitive* P) {
            if (!IsPiece(*P)) return;
            GndPieces += P->GetEffectiveNet() == Gnd, VccPieces += P->GetEffectiveNet() == Vcc;
        },
        ObjectBit(eTrackObject) | ObjectBit(eArcObject), LayerSet::All(), 0);
    ASSERT_GT(GndPieces, 1000);
    ASSERT_GT(VccPieces, 50);

    const TPairSearchIndex Index(*Board);
    const LayerSet TopSearch{eTopLayer, eKeepOutLayer, eMultiLayer},
        BottomSearch{eBottomLayer, eKeepOutLayer, eMultiLayer};
    EXPECT_TRUE(Index.HasPouredPieces(Gnd, TopSearch));
    EXPECT_TRUE(Index.HasPouredPieces(Vcc, TopSearch));
    EXPECT_FALSE(Index.HasPouredPieces(Vcc, BottomSearch));
    EXPECT_FALSE(Index.HasPouredPieces(nullptr, TopSearch));

    // Areas of every size over the board and beyond its origin, the whole board among them.
    std::vector<std::array<Coord, 4>> Areas{{-100 * PMil, -100 * PMil, 3200 * PMil, 2900 * PMil},
                                            {-80 * PMil, -80 * PMil, 10 * PMil, 10 * PMil},
                                            {1550 * PMil, 1000 * PMil, 1650 * PMil, 1170 * PMil},
                                            {2400 * PMil, 500 * PMil, 2700 * PMil, 1050 * PMil}};
    std::mt19937 Random(59);
    std::uniform_int_distribution<Coord> Place(-100 * PMil, 3100 * PMil), Size(0, 400 * PMil);
    for (int I = 0; I < 300; ++I) {
        const Coord X = Place(Random), Y = Place(Random);
        Areas.push_back({X, Y, X + Size(Random), Y + Size(Random)});
    }
    const LayerSet Layers[] = {TopSearch, BottomSearch, LayerSet::Range(1, 74), LayerSet{eMidLayer1}};
    const ObjectSet Ids[] = {PrimitiveKinds, ObjectBit(ePadObject) | ObjectBit(eViaObject)};
    const TNet* Nets[] = {Gnd, Vcc, nullptr};
    std::size_t Answers = 0, Several = 0;
    std::vector<TPrimitive*> Found;
    for (const auto& A : Areas)
        for (const LayerSet& L : Layers)
            for (ObjectSet I : Ids)
                for (const TNet* N : Nets) {
                    ASSERT_TRUE(Index.Collect(A[0], A[1], A[2], A[3], L, I, N, Found));
                    ASSERT_EQ(Found, BoardSearch(*Board, A, L, I, N)) << A[0] << " " << A[1] << " " << A[2];
                    Answers += Found.size(), Several += Found.size() > 1;
                }
    EXPECT_GT(Answers, 10000u);
    EXPECT_GT(Several, 1000u);

    // The filtered search: less every object of the net, poured or not, and less the measured
    // copper whose rectangle lies farther than the reach from the one given, each object found
    // with its rectangle.
    const auto Measured = [](const TPrimitive& P) { return InObjectSet(TPairSearchIndex::RectIds, P.ObjectId); };
    std::vector<TObjectFacts> Facts;
    std::size_t LeftOut = 0;
    for (const auto& A : Areas)
        for (const TNet* N : Nets)
            for (const Coord Reach : {Coord(0), 40 * PMil}) {
                const TObjectRect Around{A[0] + 50 * PMil, A[1] + 50 * PMil, A[0] + 60 * PMil, A[1] + 60 * PMil};
                const TPairSearchIndex::TNearFilter Filter{N, false, Reach > 0 ? &Around : nullptr, Reach};
                ASSERT_TRUE(Index.CollectNear(A[0], A[1], A[2], A[3], TopSearch, PrimitiveKinds, Filter, Found, Facts));
                std::vector<TPrimitive*> Expected = BoardSearch(*Board, A, TopSearch, PrimitiveKinds, nullptr);
                const std::size_t Before = Expected.size();
                std::erase_if(Expected, [&](TPrimitive* P) {
                    return (N && P->GetEffectiveNet() == N) ||
                           (Reach > 0 && Measured(*P) && RectsFartherApart(Around, BoundingRectOf(*P), Reach));
                });
                LeftOut += Before - Expected.size();
                ASSERT_EQ(Found, Expected);
                ASSERT_EQ(Facts.size(), Found.size());
                for (std::size_t I = 0; I < Found.size(); ++I) {
                    const TObjectRect R = Measured(*Found[I]) ? BoundingRectOf(*Found[I]) : TObjectRect{};
                    const TObjectRect& F = Facts[I].Rect;
                    ASSERT_EQ(std::tie(F.X1, F.Y1, F.X2, F.Y2), std::tie(R.X1, R.Y1, R.X2, R.Y2));
                    ASSERT_EQ(Facts[I].Net, Found[I]->GetEffectiveNet());
                }
            }
    EXPECT_GT(LeftOut, 1000u);

    // With every ground piece of the top layer noted checked, a search that passes over what
    // was checked leaves those out too, and only those.
    TPairSearchIndex Noted(*Board);
    Board->ForEachObject(
        [&](TPrimitive* P) {
            if (IsPiece(*P) && P->GetEffectiveNet() == Gnd) Noted.NoteChecked(*P);
        },
        ObjectBit(eTrackObject) | ObjectBit(eArcObject), LayerSet{eTopLayer}, 0);
    EXPECT_FALSE(Noted.PoursChecked(TopSearch, nullptr));
    EXPECT_TRUE(Noted.PoursChecked(TopSearch, Vcc));
    EXPECT_FALSE(Noted.PoursChecked(BottomSearch, Vcc));
    for (const auto& A : Areas) {
        ASSERT_TRUE(Noted.CollectUnchecked(A[0], A[1], A[2], A[3], TopSearch, PrimitiveKinds, Vcc, Found));
        std::vector<TPrimitive*> Expected = BoardSearch(*Board, A, TopSearch, PrimitiveKinds, Vcc);
        std::erase_if(Expected, [&](TPrimitive* P) { return IsPiece(*P) && P->GetEffectiveNet() == Gnd; });
        ASSERT_EQ(Found, Expected);
        ASSERT_TRUE(Noted.Collect(A[0], A[1], A[2], A[3], TopSearch, PrimitiveKinds, Vcc, Found));
        ASSERT_EQ(Found, BoardSearch(*Board, A, TopSearch, PrimitiveKinds, Vcc));
    }
    Noted.StartPass();
    EXPECT_FALSE(Noted.PoursChecked(TopSearch, Vcc));

    // Where it cannot answer for the board's search, it says so and leaves Found alone.
    Found.assign(1, nullptr);
    EXPECT_FALSE(
        Index.Collect(0, 0, 100 * PMil, 100 * PMil, LayerSet{eTopLayer, eConnectLayer}, PrimitiveKinds, Gnd, Found));
    EXPECT_FALSE(Index.Collect(100 * PMil, 0, 0, 100 * PMil, TopSearch, PrimitiveKinds, Gnd, Found));
    EXPECT_EQ(Found, std::vector<TPrimitive*>{nullptr});
}

// The violations of the check in the board's order: their count by kind and a fingerprint of
// each one's rule and the descriptions of its two objects.
struct TCheckFigures {
    std::int64_t Clearances = 0, Shorts = 0;
    std::uint64_t Hash = 1469598103934665603ull;
    friend bool operator==(const TCheckFigures&, const TCheckFigures&) = default;
};

TCheckFigures CheckFigures(TBoard& Board) {
    TDRCSettings S;
    ReadDRCSettings(Board, S);
    S.MaxViolationCount = 100000;
    WriteDRCSettings(Board, S);
    std::array<bool, RuleKindCount> Kinds{};
    Kinds[0] = Kinds[15] = true;
    RunDesignRuleCheckWith(Board, Kinds, false, true, false, "", false);
    TCheckFigures F;
    const auto Mix = [&F](const std::string& Text) {
        for (unsigned char C : Text) F.Hash = (F.Hash ^ C) * 1099511628211ull;
        F.Hash = (F.Hash ^ 0xFF) * 1099511628211ull;
    };
    Board.ForEachObject(
        [&](TPrimitive* P) {
            auto* V = static_cast<TViolation*>(P);
            const auto* Rule = static_cast<const TRule*>(V->Rule);
            (Rule->GetRuleKind() == 0 ? F.Clearances : F.Shorts) += 1;
            std::string Text;
            Rule->GetDescription(Text);
            Mix(Text);
            for (const TPrimitive* O : {V->Primitive1, V->Primitive2}) {
                Text.clear();
                if (O) O->GetDescription(Text);
                Mix(Text);
            }
        },
        ObjectBit(eViolationObject), LayerSet::All(), 0);
    return F;
}

TEST_F(PairSearchTest, TheCheckOfPouredPlanesReportsTheViolationsItDidInTheSameOrder) {
    const TCheckFigures Expected{545, 456, 10597095625319182795ull};
    const TCheckFigures Found = CheckFigures(*Board);
    EXPECT_EQ(Found.Clearances, Expected.Clearances);
    EXPECT_EQ(Found.Shorts, Expected.Shorts);
    EXPECT_EQ(Found.Hash, Expected.Hash);
    // A second run, which finds the first run's violations on the board, reports the same.
    EXPECT_EQ(CheckFigures(*Board), Found);
}

// The check keeps its index for the next check of the board while no object changes: one
// added after a check is searched for by the next, which reports what a check with an index
// made afresh reports.
TEST_F(PairSearchTest, ACheckAfterAnEditSearchesTheBoardAsEdited) {
    const TCheckFigures Before = CheckFigures(*Board);
    Track(500 * PMil, 1500 * PMil, 900 * PMil, 1500 * PMil, Net("X7"))->Width = 10 * PMil;
    const TCheckFigures After = CheckFigures(*Board);
    EXPECT_GT(After.Clearances, Before.Clearances);
    EXPECT_GT(After.Shorts, Before.Shorts);
    ForgetPairSearchIndex(*Board);
    EXPECT_EQ(CheckFigures(*Board), After);
}

}  // namespace
}  // namespace trazelle::test
