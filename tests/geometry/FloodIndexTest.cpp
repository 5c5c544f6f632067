#include "geometry/FloodIndex.h"

#include "model/base/SpatialStorage.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace trazelle {
namespace {

// A hatch of crossing tracks on two layers with vias among them, in a spatial tree: the index
// answers what the tree's area search answers, in its order, less what is reached, and per
// class only the class asked and class 0.
TEST(FloodIndexTest, AnswersTheTreesSearchInItsOrderLessWhatIsReached) {
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    TContainer Tree(skSTree);
    const auto Add = [&](std::unique_ptr<TPrimitive> P) {
        Tree.Add(P.get());
        Owned.push_back(std::move(P));
    };
    for (TLayer L : {eTopLayer, eBottomLayer})
        for (Coord I = 0; I < 30; ++I) {
            for (bool Vertical : {false, true}) {
                auto T = std::make_unique<TTrack>();
                const Coord A = I * 100000 + (L == eBottomLayer ? 30000 : 0), B = (I % 7) * 50000,
                            E = 3000000 - (I % 5) * 70000;
                if (Vertical)
                    T->X1 = T->X2 = A, T->Y1 = B, T->Y2 = E;
                else
                    T->Y1 = T->Y2 = A, T->X1 = B, T->X2 = E;
                T->Width = 120000;
                T->Layer = L;
                Add(std::move(T));
            }
        }
    for (Coord I = 0; I < 10; ++I) {
        auto V = std::make_unique<TVia>();
        V->X = I * 310000, V->Y = 2900000 - I * 270000;
        V->Diameter = 400000;
        V->Layer = eMultiLayer;
        Add(std::move(V));
    }
    Tree.Rebuild();
    const auto ClassOf = [](const TPrimitive* P) { return P->ObjectId == eViaObject ? 0 : 1 + P->Layer; };
    TFloodIndex Index;
    ASSERT_TRUE(Index.Build(
        Tree, [](const TPrimitive*) { return true; }, ClassOf, 256));

    std::set<const TPrimitive*> Reached;
    const auto IsReached = [&](const TPrimitive* P) { return Reached.count(P) > 0; };
    const CoarseBox Areas[] = {CoarseArea(0, 0, 3000000, 3000000), CoarseArea(450000, 450000, 460000, 1900000),
                               CoarseArea(-500000, -500000, 10, 10), CoarseArea(2999990, 100, 9000000, 200),
                               CoarseArea(5000000, 5000000, 6000000, 6000000)};
    for (int Round = 0; Round < 3; ++Round) {
        for (const CoarseBox& Area : Areas)
            for (Integer From : {0, 1 + Integer{eTopLayer}, 1 + Integer{eBottomLayer}}) {
                std::vector<TPrimitive*> Expected, Got;
                static_cast<const TSTree*>(Tree.GetStorage())->QueryUntil(Area, [&](TContainedObject* O) {
                    auto* P = static_cast<TPrimitive*>(O);
                    const Integer C = ClassOf(P);
                    if (!IsReached(P) && (From == 0 || C == 0 || C == From)) Expected.push_back(P);
                    return false;
                });
                Index.Visit(Area, From, IsReached, [&](TPrimitive* P) { Got.push_back(P); });
                EXPECT_EQ(Got, Expected) << "round " << Round << " class " << From;
            }
        // Every third object not yet reached is reached now.
        for (std::size_t I = static_cast<std::size_t>(Round); I < Owned.size(); I += 3) Reached.insert(Owned[I].get());
    }
    // The objects Keep passes over leave the index, and each one kept keeps its own box.
    const auto NoVia = [](const TPrimitive* P) { return P->ObjectId != eViaObject; };
    ASSERT_TRUE(Index.Build(Tree, NoVia));
    for (const CoarseBox& Area : Areas) {
        std::vector<TPrimitive*> Expected, Got;
        static_cast<const TSTree*>(Tree.GetStorage())->QueryUntil(Area, [&](TContainedObject* O) {
            if (NoVia(static_cast<TPrimitive*>(O))) Expected.push_back(static_cast<TPrimitive*>(O));
            return false;
        });
        Index.Visit(
            Area, [](const TPrimitive*) { return false; }, [&](TPrimitive* P) { Got.push_back(P); });
        EXPECT_EQ(Got, Expected);
    }
    // The index made from the tree's order and boxes, without the tree, answers the same.
    std::vector<TPrimitive*> InOrder;
    std::vector<CoarseBox> Boxes;
    static_cast<const TSTree*>(Tree.GetStorage())->ForEachInSearchOrder([&](TContainedObject* O, const CoarseBox& B) {
        InOrder.push_back(static_cast<TPrimitive*>(O));
        Boxes.push_back(B);
    });
    TFloodIndex FromLists;
    FromLists.Build(InOrder, Boxes, NoVia, ClassOf, 256);
    for (const CoarseBox& Area : Areas)
        for (Integer From : {0, 1 + Integer{eTopLayer}}) {
            std::vector<TPrimitive*> Expected, Got;
            static_cast<const TSTree*>(Tree.GetStorage())->QueryUntil(Area, [&](TContainedObject* O) {
                auto* P = static_cast<TPrimitive*>(O);
                const Integer C = ClassOf(P);
                if (NoVia(P) && (From == 0 || C == 0 || C == From)) Expected.push_back(P);
                return false;
            });
            FromLists.Visit(
                Area, From, [](const TPrimitive*) { return false; }, [&](TPrimitive* P) { Got.push_back(P); });
            EXPECT_EQ(Got, Expected) << "class " << From;
        }
    // The same from the lists with each object's class given, the vias out of the cells: the
    // objects keep their places, and one handed to Fn and reached is known reached there.
    std::vector<std::int16_t> Classes;
    for (const TPrimitive* P : InOrder) Classes.push_back(static_cast<std::int16_t>(NoVia(P) ? ClassOf(P) : -1));
    TFloodIndex FromClasses;
    FromClasses.Build(InOrder, Boxes, Classes, 256);
    ASSERT_EQ(FromClasses.Size(), InOrder.size());
    std::set<const TPrimitive*> Handed;
    for (const CoarseBox& Area : Areas)
        for (Integer From : {0, 1 + Integer{eBottomLayer}}) {
            std::vector<TPrimitive*> Expected, Got;
            FromLists.Visit(
                Area, From, [](const TPrimitive*) { return false; }, [&](TPrimitive* P) { Expected.push_back(P); });
            FromClasses.Visit(
                Area, From, [&](const TPrimitive* P) { return Handed.count(P) > 0; },
                [&](TPrimitive* P) {
                    Got.push_back(P);
                    Handed.insert(P);
                });
            // What an earlier search handed over is reached, and not answered again.
            Expected.erase(std::remove_if(Expected.begin(), Expected.end(),
                                          [&](TPrimitive* P) {
                                              return Handed.count(P) > 0 &&
                                                     std::find(Got.begin(), Got.end(), P) == Got.end();
                                          }),
                           Expected.end());
            EXPECT_EQ(Got, Expected) << "class " << From;
        }
    for (std::size_t K = 0; K < InOrder.size(); ++K) {
        EXPECT_EQ(FromClasses.Object(K), InOrder[K]);
        EXPECT_EQ(FromClasses.KnownReached(K), Handed.count(InOrder[K]) > 0) << K;
    }
    // A search from a filed object's own class answers what a search from that class does, and
    // neither hands over what the index was told is reached.
    TFloodIndex Told;
    Told.Build(InOrder, Boxes, Classes, 256);
    for (std::size_t K = 0; K < InOrder.size(); K += 3) {
        EXPECT_EQ(Told.Filed(K), Classes[K] >= 0) << K;
        if (!Told.Filed(K)) continue;
        if (K % 2 == 0) Told.Reached((K * 7) % InOrder.size());
        std::vector<TPrimitive*> ByClass, ByObject;
        std::vector<std::uint32_t> List;
        Told.FindInOrder(Boxes[K], Told.SearchClass(ClassOf(InOrder[K])), List);
        Told.HandInOrder(List, [&](TPrimitive* P, std::uint32_t J) {
            EXPECT_EQ(Told.Object(J), P);
            ByClass.push_back(P);
            return false;
        });
        Told.FindInOrder(Boxes[K], Told.SearchClassOf(K), List);
        Told.HandInOrder(List, [&](TPrimitive* P, std::uint32_t) {
            ByObject.push_back(P);
            return false;
        });
        EXPECT_EQ(ByObject, ByClass) << K;
        for (TPrimitive* P : ByClass)
            EXPECT_FALSE(Told.KnownReached(
                static_cast<std::size_t>(std::find(InOrder.begin(), InOrder.end(), P) - InOrder.begin())))
                << K;
    }
    // A container that is no spatial tree keeps its own search.
    TContainer List(skArray);
    EXPECT_FALSE(Index.Build(List, [](const TPrimitive*) { return true; }));
    Tree.Clear();
}

// Floods that reach what overlaps the object they search from, with VisitFetching,
// FindInOrder and HandInOrder (also with each search's candidates found before the last search's are handed),
// VisitAnyOrder and ReachAnyOrder (the last two and HandInOrder telling the index what they
// reached) in place of Visit, also when some objects were reached before the floods (as a seed
// is, outside the index) and the index was told of some of them only: the fetching and the
// in-order reaching floods reach the same objects in the same order, flood by flood; the floods
// in any order reach the same objects flood by flood. Over a hatch
// of two blocks of lines and over seeded random tracks of every direction and several widths.
TEST(FloodIndexTest, FetchingAndAnyOrderFloodsReachWhatAVisitingFloodReaches) {
    const auto Hatch = [](std::vector<std::unique_ptr<TTrack>>& Owned) {
        for (Coord I = 0; I < 40; ++I)
            for (bool Vertical : {false, true}) {
                auto T = std::make_unique<TTrack>();
                // Two blocks of hatch lines of several lengths, apart: the floods end in several
                // islands.
                const Coord Shift = I < 20 ? 0 : 5000000, A = (I % 20) * 90000, B = (I % 4) * 400000,
                            E = B + 1500000 + (I % 3) * 600000;
                if (Vertical)
                    T->X1 = T->X2 = A + Shift, T->Y1 = B, T->Y2 = E;
                else
                    T->Y1 = T->Y2 = A + 45000, T->X1 = B + Shift, T->X2 = E + Shift;
                T->Width = 20000;
                Owned.push_back(std::move(T));
            }
    };
    const auto Scattered = [](std::vector<std::unique_ptr<TTrack>>& Owned) {
        std::mt19937 Random(20261231);
        std::uniform_int_distribution<Coord> Place(-3000000, 3000000), Length(0, 900000), Width(0, 60000);
        for (int I = 0; I < 600; ++I) {
            auto T = std::make_unique<TTrack>();
            T->X1 = Place(Random), T->Y1 = Place(Random);
            switch (I % 4) {
                case 0: T->X2 = T->X1 + Length(Random), T->Y2 = T->Y1; break;
                case 1: T->X2 = T->X1, T->Y2 = T->Y1 - Length(Random); break;
                default: T->X2 = T->X1 + Length(Random) - 450000, T->Y2 = T->Y1 + Length(Random) - 450000;
            }
            T->Width = Width(Random);
            Owned.push_back(std::move(T));
        }
    };
    enum class TWay { Visit, Fetching, ReachingInOrder, ReachingAhead, AnyOrder, Reaching };
    for (const auto& Make : {std::function<void(std::vector<std::unique_ptr<TTrack>>&)>(Hatch),
                             std::function<void(std::vector<std::unique_ptr<TTrack>>&)>(Scattered)}) {
        std::vector<std::unique_ptr<TTrack>> Owned;
        Make(Owned);
        TContainer Tree(skSTree);
        for (const auto& T : Owned) {
            T->Layer = eTopLayer;
            Tree.Add(T.get());
        }
        Tree.Rebuild();
        const auto Flood = [&](TWay Way) {
            TFloodIndex Index;
            EXPECT_TRUE(Index.Build(Tree, [](const TPrimitive*) { return true; }));
            std::set<const TPrimitive*> Reached;
            // Some objects are reached before any flood.
            for (std::size_t I = 5; I < Owned.size(); I += 17) Reached.insert(Owned[I].get());
            const auto IsReached = [&](const TPrimitive* P) { return Reached.count(P) > 0; };
            std::set<const TPrimitive*> Told;  // what a flood told the index it reached
            std::map<const TPrimitive*, std::size_t> Places;
            for (std::size_t K = 0; K < Index.Size(); ++K) Places[Index.Object(K)] = K;
            std::vector<std::vector<const TPrimitive*>> Islands;
            for (const auto& Seed : Owned) {
                if (IsReached(Seed.get())) continue;
                Reached.insert(Seed.get());
                // Every other seed is told to the in-order index; the others it meets as reached.
                if ((Way == TWay::ReachingInOrder || Way == TWay::ReachingAhead) && Islands.size() % 2 == 0) {
                    Index.Reached(Places.at(Seed.get()));
                    Told.insert(Seed.get());
                }
                std::vector<TPrimitive*> Work{Seed.get()};
                // The ahead flood's candidates of Work[Next] when found a search early.
                std::vector<std::uint32_t> Now, Ahead;
                bool Early = false;
                const auto FindFrom = [&](const TPrimitive* P, std::vector<std::uint32_t>& List) {
                    Coord X1, Y1, X2, Y2;
                    P->GetBoundingRect(X1, Y1, X2, Y2);
                    Index.FindInOrder(CoarseArea(X1, Y1, X2, Y2), Index.SearchClass(0), List);
                };
                for (std::size_t Next = 0; Next < Work.size(); ++Next) {
                    TPrimitive* Q = Work[Next];
                    Coord X1, Y1, X2, Y2;
                    Q->GetBoundingRect(X1, Y1, X2, Y2);
                    const auto Reach = [&](TPrimitive* M) {
                        if (M == Q || IsReached(M)) return;
                        Coord A1, B1, A2, B2;
                        M->GetBoundingRect(A1, B1, A2, B2);
                        if (A1 > X2 || X1 > A2 || B1 > Y2 || Y1 > B2) return;
                        Reached.insert(M);
                        Work.push_back(M);
                    };
                    const CoarseBox Area = CoarseArea(X1, Y1, X2, Y2);
                    const auto ReachTelling = [&](TPrimitive* M, std::uint32_t K) {
                        EXPECT_EQ(Index.Object(K), M);
                        EXPECT_EQ(Told.count(M), 0u);
                        Reach(M);
                        if (!IsReached(M)) return false;
                        Told.insert(M);
                        return true;
                    };
                    if (Way == TWay::Reaching)
                        Index.ReachAnyOrder(Area, [&](std::uint32_t K) {
                            TPrimitive* M = Index.Object(K);
                            // One the index was told reached is never handed again.
                            EXPECT_EQ(Told.count(M), 0u);
                            const std::size_t Before = Work.size();
                            Reach(M);
                            if (Work.size() == Before) return false;
                            Told.insert(M);
                            return true;
                        });
                    else if (Way == TWay::ReachingAhead) {
                        if (!Early) FindFrom(Q, Now);
                        Early = Next + 1 < Work.size();
                        if (Early) FindFrom(Work[Next + 1], Ahead);
                        Index.HandInOrder(Now, ReachTelling);
                        std::swap(Now, Ahead);
                    } else if (Way == TWay::ReachingInOrder) {
                        FindFrom(Q, Now);
                        Index.HandInOrder(Now, ReachTelling);
                    } else if (Way == TWay::Fetching)
                        Index.VisitFetching(Area, IsReached, Reach);
                    else if (Way == TWay::AnyOrder)
                        Index.VisitAnyOrder(Area, IsReached, Reach);
                    else
                        Index.Visit(Area, IsReached, Reach);
                }
                Islands.emplace_back(Work.begin(), Work.end());
            }
            return Islands;
        };
        const auto Visiting = Flood(TWay::Visit);
        EXPECT_GT(Visiting.size(), 1u);
        EXPECT_EQ(Flood(TWay::Fetching), Visiting);
        EXPECT_EQ(Flood(TWay::ReachingInOrder), Visiting);
        EXPECT_EQ(Flood(TWay::ReachingAhead), Visiting);
        for (const TWay Way : {TWay::AnyOrder, TWay::Reaching}) {
            auto AnyOrder = Flood(Way);
            ASSERT_EQ(AnyOrder.size(), Visiting.size());
            for (std::size_t I = 0; I < Visiting.size(); ++I) {
                auto Want = Visiting[I];
                std::sort(Want.begin(), Want.end());
                std::sort(AnyOrder[I].begin(), AnyOrder[I].end());
                EXPECT_EQ(AnyOrder[I], Want) << "island " << I << (Way == TWay::Reaching ? " (reaching)" : "");
            }
        }
        Tree.Clear();
    }
}

// Whatever cells the index chooses for a class (square cells sized by the class's objects,
// halved for objects crowded along a few rows, kept for long lines filed in several cells), a
// search answers every object not yet reached whose box meets the area, of the classes asked,
// in place order. Seeded sets: a dense hatch of overlapping lines with short pieces and pads
// among them, boxes of every shape and size (points, lines one unit thin, a box wider than the
// rest), a sparse class of long lines far apart (the cells' caps), pieces crowded in two columns
// of a wide extent, and boxes at the coarse coordinates' limits; each searched by areas of
// every shape (thin lines, points, the whole range, areas beside the grids) while objects are
// reached between the rounds.
TEST(FloodIndexTest, SearchesAnswerWhatAScanOfEveryBoxAnswers) {
    struct TSet {
        const char* Name;
        int Reach;  // the searches' corners lie within this of the origin
        std::vector<CoarseBox> Boxes;
        std::vector<std::int16_t> Classes;
    };
    std::mt19937 Random(20261231);
    const auto Uniform = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); };
    const auto Box = [](int X1, int Y1, int X2, int Y2) {
        const auto C = [](int V) { return static_cast<SmallInt>(std::clamp(V, int{MinCoarse}, int{MaxCoarse})); };
        return CoarseBox{C(std::min(X1, X2)), C(std::min(Y1, Y2)), C(std::max(X1, X2)), C(std::max(Y1, Y2))};
    };
    std::vector<TSet> Sets;
    {
        TSet S{"hatch", 600, {}, {}};
        for (int Line = 0; Line < 120; ++Line)
            for (int Piece = 0; Piece < 4; ++Piece) {
                const int At = 100 + Line * 3, From = Piece * 110 + Uniform(0, 30), To = From + Uniform(2, 100);
                const int Half = Uniform(2, 3);
                S.Boxes.push_back(Box(From, At - Half, To, At + Half));  // level
                S.Classes.push_back(1);
                S.Boxes.push_back(Box(At - Half + 7, From - 20, At + Half + 7, To - 20));  // upright
                S.Classes.push_back(static_cast<std::int16_t>(Line % 5 == 0 ? 2 : 1));
            }
        for (int Pad = 0; Pad < 80; ++Pad) {
            const int X = Uniform(100, 460), Y = Uniform(80, 460), R = Uniform(1, 12);
            S.Boxes.push_back(Box(X - R, Y - R, X + R, Y + R));
            S.Classes.push_back(static_cast<std::int16_t>(Pad % 3 == 0 ? 0 : Pad % 7 == 0 ? -1 : 1));
        }
        Sets.push_back(std::move(S));
    }
    {
        TSet S{"every shape", 3200, {}, {}};
        for (int I = 0; I < 1500; ++I) {
            const int X = Uniform(-3000, 3000), Y = Uniform(-3000, 3000);
            int W = 0, H = 0;
            switch (I % 6) {
                case 0: break;  // a point
                case 1: W = Uniform(0, 2000); break;  // one unit thin
                case 2: H = Uniform(0, 2000); break;
                case 3: W = Uniform(0, 40), H = Uniform(0, 40); break;
                case 4: W = Uniform(8, 400), H = Uniform(0, W / 3); break;
                default: H = Uniform(8, 400), W = Uniform(0, H / 3);
            }
            S.Boxes.push_back(Box(X, Y, X + W, Y + H));
            S.Classes.push_back(static_cast<std::int16_t>(Uniform(-1, 3)));
        }
        S.Boxes.push_back(Box(-9000, -9000, 9000, 9000));
        S.Classes.push_back(0);
        Sets.push_back(std::move(S));
    }
    {
        TSet S{"sparse long lines", 32000, {}, {}};
        for (int I = 0; I < 6; ++I) {
            S.Boxes.push_back(Box(-30000 + I * 9000, -20000, -30000 + I * 9000 + 2, 25000));
            S.Boxes.push_back(Box(-31000, 31000 - I * 11000, 32000, 31001 - I * 11000));
        }
        S.Classes.assign(S.Boxes.size(), 1);
        Sets.push_back(std::move(S));
    }
    {
        TSet S{"two crowded columns", 3000, {}, {}};
        for (int I = 0; I < 900; ++I) {
            const int X = (I % 2 ? 2500 : -2500) + Uniform(-6, 6), Y = Uniform(-2800, 2800);
            S.Boxes.push_back(Box(X, Y, X + Uniform(0, 3), Y + Uniform(0, 3)));
            S.Classes.push_back(static_cast<std::int16_t>(1 + I % 2));
        }
        Sets.push_back(std::move(S));
    }
    {
        TSet S{"the limits", 32768, {}, {}};
        for (int I = 0; I < 400; ++I) {
            const int X = I % 2 ? Uniform(MinCoarse, MinCoarse + 40) : Uniform(MaxCoarse - 40, MaxCoarse);
            const int Y = Uniform(MinCoarse, MaxCoarse);
            S.Boxes.push_back(I % 3 == 0   ? Box(X, Y, X + Uniform(-3, 3), Y + Uniform(-9000, 9000))
                              : I % 3 == 1 ? Box(MinCoarse, Y, MaxCoarse, Y + Uniform(0, 4))
                                           : Box(X, Y, X + 2, Y + 2));
            S.Classes.push_back(static_cast<std::int16_t>(I % 4 == 0 ? 0 : 1));
        }
        Sets.push_back(std::move(S));
    }
    for (const TSet& Set : Sets) {
        const std::size_t N = Set.Boxes.size();
        std::vector<TTrack> Tracks(N);
        std::vector<TPrimitive*> Objects;
        for (TTrack& T : Tracks) Objects.push_back(&T);
        TFloodIndex Index;
        Index.Build(Objects, Set.Boxes, Set.Classes, 4);
        std::vector<char> Reached(N, 0);
        const auto PlaceOf = [&](const TPrimitive* P) {
            return static_cast<std::size_t>(static_cast<const TTrack*>(P) - Tracks.data());
        };
        const auto IsReached = [&](const TPrimitive* P) { return Reached[PlaceOf(P)] != 0; };
        int Answered = 0;
        for (int Round = 0; Round < 4; ++Round) {
            for (int Query = 0; Query < 300; ++Query) {
                CoarseBox Area;
                if (Query == 0) {
                    Area = WholeCoarseRange;
                } else if (Query % 5 == 0) {
                    Area = Set.Boxes[static_cast<std::size_t>(Uniform(0, static_cast<int>(N) - 1))];
                } else {
                    const int Span = Query % 3 == 0 ? 6 : Query % 3 == 1 ? 300 : 20000;
                    const int X = Uniform(-Set.Reach, Set.Reach), Y = Uniform(-Set.Reach, Set.Reach);
                    Area = Box(X, Y, X + Uniform(0, Span) * (Query % 4 == 1 ? 0 : 1),
                               Y + Uniform(0, Span) * (Query % 4 == 2 ? 0 : 1));
                }
                const Integer From = Query % 4;
                std::vector<std::size_t> Expected, Got;
                for (std::size_t K = 0; K < N; ++K) {
                    const CoarseBox& B = Set.Boxes[K];
                    const std::int16_t C = Set.Classes[K];
                    if (C < 0 || Reached[K] || (From != 0 && C != 0 && C != From)) continue;
                    if (B.X1 <= Area.X2 && Area.X1 <= B.X2 && B.Y1 <= Area.Y2 && Area.Y1 <= B.Y2) Expected.push_back(K);
                }
                Index.Visit(Area, From, IsReached, [&](TPrimitive* P, std::uint32_t K) {
                    EXPECT_EQ(PlaceOf(P), K);
                    Got.push_back(K);
                });
                ASSERT_EQ(Got, Expected) << Set.Name << ", round " << Round << ", query " << Query;
                Answered += !Got.empty();
            }
            for (std::size_t K = static_cast<std::size_t>(Round); K < N; K += 3) Reached[K] = 1;
        }
        EXPECT_GT(Answered, 100) << Set.Name;
    }
}

// A search from an object may take the object's box in the index for its area: where the index
// says so, the box is the area its rectangle gives (CoarseArea), for tracks inside the
// coordinates' limits, at them and beyond them (where CoarseArea clamps and the box does not);
// a search hands each object with its place.
TEST(FloodIndexTest, AnObjectsBoxStandsForItsSearchAreaOnlyWhereTheyAreTheSame) {
    struct TCase {
        Coord X1, Y1, X2, Y2, Width;
        bool Inside;  // well inside the limits: the box must stand for the area
    };
    const TCase Cases[] = {
        {0, 0, 3000000, 0, 120000, true},
        {-4000000, 250000, -4000000, 9000000, 0, true},
        {MaxCoord - 10, 0, MaxCoord - 10, 500000, 20000, false},
        {MaxCoord - 40000, 0, MaxCoord - 40000, 500000, 20000, false},
        {0, MinCoord + 5, 700000, MinCoord + 5, 30000, false},
        {0, MinCoord - 900000, 700000, MinCoord - 900000, 30000, false},
        {MaxCoord + 70000, 5, MaxCoord + 5000000, 5, 10000, false},
        {MaxRoundedInt - 1, MaxRoundedInt - 1, MaxRoundedInt - 1, MaxRoundedInt - 1, 400000, false},
        {-MaxRoundedInt + 1, -10, -MaxRoundedInt + 1, 10, 400000, false},
        {MaxCoord - 70000, MaxCoord - 70000, MaxCoord - 70000, MaxCoord - 70000, 30000, false},
    };
    std::vector<std::unique_ptr<TTrack>> Owned;
    TContainer Tree(skSTree);
    for (const TCase& C : Cases) {
        auto T = std::make_unique<TTrack>();
        T->X1 = C.X1, T->Y1 = C.Y1, T->X2 = C.X2, T->Y2 = C.Y2, T->Width = C.Width, T->Layer = eTopLayer;
        Tree.Add(T.get());
        Owned.push_back(std::move(T));
    }
    Tree.Rebuild();
    TFloodIndex Index;
    ASSERT_TRUE(Index.Build(Tree, [](const TPrimitive*) { return true; }));
    ASSERT_EQ(Index.Size(), Owned.size());
    for (std::size_t K = 0; K < Index.Size(); ++K) {
        const TPrimitive* P = Index.Object(K);
        const std::size_t Case = static_cast<std::size_t>(
            std::find_if(Owned.begin(), Owned.end(), [&](const auto& T) { return T.get() == P; }) - Owned.begin());
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        CoarseBox Area{};
        const bool Taken = Index.SearchAreaOf(K, Area);
        if (Taken) EXPECT_EQ(Area, CoarseArea(X1, Y1, X2, Y2)) << "case " << Case;
        if (Cases[Case].Inside) EXPECT_TRUE(Taken) << "case " << Case;
    }
    // Each object is handed with its place.
    std::size_t Handed = 0;
    Index.Visit(
        WholeCoarseRange, [](const TPrimitive*) { return false; },
        [&](TPrimitive* P, std::uint32_t K) {
            EXPECT_EQ(Index.Object(K), P);
            ++Handed;
        });
    EXPECT_EQ(Handed, Owned.size());
    Tree.Clear();
}

}  // namespace
}  // namespace trazelle
