// Push-and-shove: what a push moves and how, what it refuses, and that the preview leaves the
// board as it was until it is committed as one undo step.
#include "MANROUTE/PushShove.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleUnit.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/server/BoardDocument.h"
#include "services/setup/PreferenceServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace trazelle {

// The engine's steps, for the tests of the chain search.
class TPushShoveTestAccess {
public:
    static std::vector<TPrimitive*> Chain(TPushShove& E, TPrimitive& R) {
        E.CollectObstacleChain(R);
        return E.ObstacleChain.Pieces;
    }
};

namespace {

constexpr Coord Mil = 10000;

class TDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "Push.PcbDoc"; }
    TUndoRedo* GetUndoRedo() override { return History; }
    TUndoRedo* History = nullptr;
};

class TUndoLimit : public TPreferenceServices {
public:
    Integer UndoRedoStackSize() override { return 30; }
};

// What the board holds: every track and arc of the signal layers with its geometry, in the
// lists and in the area index.
struct TBoardPicture {
    std::multiset<std::tuple<const TPrimitive*, Coord, Coord, Coord, Coord>> Listed, Indexed;
    bool operator==(const TBoardPicture&) const = default;
};

class PushShove : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModuleWideState();
        CreateEventRouter();
        CreateGlobalOptions();
        InstallPreferenceServices(&Limit);
        InstallRuleUnit();
        InstallRuleChecks();
        Board = std::make_unique<TBoard>(&Doc);
        History = std::make_unique<TUndoRedo>(Board.get());
        Doc.History = History.get();
        Robot = std::make_unique<TUndoRedoRobot>();
        RouteNet = NewNet("ROUTE");
        Engine = std::make_unique<TPushShove>(*Board, nullptr);
    }
    void TearDown() override {
        Engine.reset();
        Robot.reset();
        Doc.History = nullptr;
        History.reset();
        Board.reset();
        ResetRuleChecks();
        InstallPreferenceServices(nullptr);
        FreeGlobalOptions();
        FreeEventRouter();
    }
    TNet* NewNet(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    TTrack* Track(TNet* Net, Coord X1, Coord Y1, Coord X2, Coord Y2, bool OnBoard = true) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1 * Mil, T->Y1 = Y1 * Mil, T->X2 = X2 * Mil, T->Y2 = Y2 * Mil;
        T->Width = 10 * Mil;
        T->Layer = eTopLayer;
        T->Net = Net;
        T->Board = Board.get();
        if (!OnBoard) {
            Loose.push_back(std::move(T));
            return static_cast<TTrack*>(Loose.back().get());
        }
        return Board->AddNewPrimitive(std::move(T));
    }
    TPad* Pad(TNet* Net, Coord X, Coord Y) {
        auto* P = new TPad;
        P->X = X * Mil, P->Y = Y * Mil;
        P->SetTopShape(PadShape::Round), P->SetTopXSize(20 * Mil), P->SetTopYSize(20 * Mil);
        P->HoleSize = 0;
        P->Layer = eTopLayer;
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    TBoardPicture Picture() const {
        TBoardPicture Pic;
        auto Add = [](auto& Set, const TPrimitive* P) {
            const auto* T = static_cast<const TTrack*>(P);
            Set.insert({P, T->X1, T->Y1, T->X2, T->Y2});
        };
        for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) Add(Pic.Listed, P);
        auto It = TSpatialIterator::CreateWithFilter(Board.get(), -100000000, -100000000, 100000000, 100000000,
                                                     LayerSet{eTopLayer}, MakeObjectSet({eTrackObject}));
        for (TPrimitive* P = It->First(); P; P = It->Next()) Add(Pic.Indexed, P);
        return Pic;
    }
    bool OnBoard(const TPrimitive* P) const {
        for (TPrimitive* Q = Board->Tracks[eTopLayer]; Q; Q = Q->Next)
            if (Q == P) return true;
        return false;
    }
    // The horizontal route from (0, 0) to (1000 mil, 0), 10 mil wide, not on the board (the
    // look-ahead of the route in progress).
    std::vector<TPrimitive*> Route() { return {Track(RouteNet, 0, 0, 1000, 0, false)}; }
    // No piece of the preview comes within 10 mil of the route.
    void ExpectClearOfRoute(const std::vector<TPrimitive*>& RoutePieces) {
        for (TPrimitive* A : Engine->GetAddedPieces())
            for (TPrimitive* R : RoutePieces) EXPECT_FALSE(PrimitivesOverlapWithClearance(*A, *R, 10 * Mil));
    }

    TDocument Doc;
    TUndoLimit Limit;
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TUndoRedo> History;
    std::unique_ptr<TUndoRedoRobot> Robot;
    std::unique_ptr<TPushShove> Engine;
    std::vector<std::unique_ptr<TPrimitive>> Loose;
    TNet* RouteNet = nullptr;
};

TEST_F(PushShove, ARouteThatTouchesNothingPushesNothing) {
    Track(NewNet("OTHER"), 0, 100, 1000, 100);
    EXPECT_TRUE(Engine->Push(Route(), 0, 0));
    EXPECT_TRUE(Engine->GetAddedPieces().empty());
    EXPECT_TRUE(Engine->GetRemovedPieces().empty());
}

TEST_F(PushShove, AVeeAcrossTheRouteIsPushedToRunBesideIt) {
    // The obstacle dips below the route, crossing it at 400 and 600 mil.
    TNet* Net = NewNet("SIG");
    TTrack* Down = Track(Net, 300, 100, 500, -100);
    TTrack* Up = Track(Net, 500, -100, 700, 100);
    const TBoardPicture Before = Picture();
    const std::vector<TPrimitive*> R = Route();
    ASSERT_TRUE(Engine->Push(R, 0, 0));
    // Both obstacle tracks are replaced and off the board while the preview stands.
    std::vector<TPrimitive*> Removed = Engine->GetRemovedPieces();
    std::sort(Removed.begin(), Removed.end());
    std::vector<TPrimitive*> Want{Down, Up};
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Removed, Want);
    EXPECT_FALSE(OnBoard(Down));
    EXPECT_FALSE(OnBoard(Up));
    // Pushed up to run 20 mil above the route (10 mil gap and two half widths) between its
    // crossings with that line, at the obstacle's width.
    bool Beside = false;
    for (TPrimitive* P : Engine->GetAddedPieces()) {
        ASSERT_EQ(P->ObjectId, eTrackObject);
        const auto* T = static_cast<const TTrack*>(P);
        EXPECT_EQ(T->Net, Net);
        EXPECT_FALSE(T->GetInBoard());
        if (T->Y1 == 20 * Mil && T->Y2 == 20 * Mil) {
            Beside = true;
            EXPECT_EQ(std::min(T->X1, T->X2), 380 * Mil);
            EXPECT_EQ(std::max(T->X1, T->X2), 620 * Mil);
            EXPECT_EQ(T->Width, 10 * Mil);
        }
    }
    EXPECT_TRUE(Beside);
    ExpectClearOfRoute(R);
    // The route's copies were walked; the caller's track keeps its ends.
    EXPECT_EQ(static_cast<TTrack*>(R[0])->X1, 0);

    Engine->Restore();
    EXPECT_EQ(Picture(), Before);
    EXPECT_TRUE(Engine->GetRemovedPieces().empty());
    EXPECT_TRUE(History->GetUndoStack().empty());
}

TEST_F(PushShove, AnObstacleAcrossTheEndIsWrappedRoundIt) {
    // A long straight obstacle across the route near its end: neither side can turn back onto
    // it, so the obstacle goes round the end of the route.
    TTrack* Across = Track(NewNet("SIG"), 900, -600, 900, 600);
    const std::vector<TPrimitive*> R = Route();
    ASSERT_TRUE(Engine->Push(R, 0, 0));
    EXPECT_EQ(Engine->GetRemovedPieces(), std::vector<TPrimitive*>{Across});
    ExpectClearOfRoute(R);
    // Some pushed copper passes beyond the route's end.
    Coord FarX = 0;
    for (TPrimitive* P : Engine->GetAddedPieces()) {
        const auto* T = static_cast<const TTrack*>(P);
        FarX = std::max({FarX, T->X1, T->X2});
    }
    EXPECT_GT(FarX, 1000 * Mil);
}

TEST_F(PushShove, APushThatCannotClearTheRouteFailsAndRestores) {
    const TBoardPicture Empty = Picture();
    struct TCase {
        const char* What;
        std::function<void()> Build;
    };
    TNet* Net = NewNet("SIG");
    TNet* Third = NewNet("THIRD");
    const TCase Cases[] = {
        // A parallel obstacle along the whole route never meets a side path.
        {"parallel", [&] { Track(Net, -100, 15, 1100, 15); }},
        // The only way up passes a pad of a third net, and down leaves the vee across the route.
        {"pad in the way",
         [&] {
             Track(Net, 300, 100, 500, -100);
             Track(Net, 500, -100, 700, 100);
             Pad(Third, 500, 30);
         }},
        // Many obstacles across the route push each other on past the 50 steps of the queue.
        {"chain reaction",
         [&] {
             for (int I = 0; I < 40; ++I) Track(NewNet("N" + std::to_string(I)), 100 + 20 * I, -600, 100 + 20 * I, 600);
         }},
    };
    for (const TCase& C : Cases) {
        // Each case on the board alone.
        std::vector<TPrimitive*> Old;
        for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) Old.push_back(P);
        for (TPrimitive* P = Board->Pads[eTopLayer]; P; P = P->Next) Old.push_back(P);
        for (TPrimitive* P : Old) {
            Board->RemovePrimitive(P);
            Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        }
        C.Build();
        const TBoardPicture Before = Picture();
        EXPECT_FALSE(Engine->Push(Route(), 0, 0)) << C.What;
        EXPECT_EQ(Picture(), Before) << C.What;
        EXPECT_TRUE(Engine->GetAddedPieces().empty()) << C.What;
        EXPECT_TRUE(Engine->GetRemovedPieces().empty()) << C.What;
    }
    (void)Empty;
}

TEST_F(PushShove, AtMostFiftyQueueStepsAndCopperStillInTheWayThenFailsThePush) {
    // Small vees along a route, each of its own net: each takes a step to push and one to find
    // its pushed path clear, and the route a last one: 25 vees fit in the 50 steps (the route
    // is found clear after them), 26 do not.
    auto Vees = [&](int Count, Coord Base) {
        for (int I = 0; I < Count; ++I) {
            TNet* N = NewNet("V" + std::to_string(Base) + "_" + std::to_string(I));
            const Coord X = Base + 100 + 80 * I;
            Track(N, X, 40, X + 30, -40);
            Track(N, X + 30, -40, X + 60, 40);
        }
        return std::vector<TPrimitive*>{Track(RouteNet, Base, 0, Base + 100 + 80 * Count + 100, 0, false)};
    };
    const std::vector<TPrimitive*> Fits = Vees(25, 0);
    ASSERT_TRUE(Engine->Push(Fits, 0, 0));
    EXPECT_EQ(Engine->GetRemovedPieces().size(), 50u);
    ExpectClearOfRoute(Fits);
    Engine->Restore();

    const std::vector<TPrimitive*> TooMany = Vees(26, 5000);
    const TBoardPicture Before = Picture();
    EXPECT_FALSE(Engine->Push(TooMany, 5000 * Mil, 0));
    EXPECT_EQ(Picture(), Before);
    EXPECT_TRUE(Engine->GetRemovedPieces().empty());
    EXPECT_TRUE(Engine->GetAddedPieces().empty());
}

TEST_F(PushShove, TheChainEndsAtAPadAndLeavesLockedAndOwnCopperAlone) {
    TNet* Net = NewNet("SIG");
    TTrack* Near = Track(Net, 300, 100, 500, -100);
    TTrack* ToPad = Track(Net, 500, -100, 600, -100);
    TPad* Stop = Pad(Net, 600, -100);
    TTrack* Beyond = Track(Net, 600, -100, 800, -100);
    TTrack* Attached = Track(Net, 300, 100, 300, 300);
    const std::vector<TPrimitive*> Chain = TPushShoveTestAccess::Chain(*Engine, *Near);
    EXPECT_NE(std::find(Chain.begin(), Chain.end(), ToPad), Chain.end());
    EXPECT_NE(std::find(Chain.begin(), Chain.end(), Attached), Chain.end());
    EXPECT_EQ(std::find(Chain.begin(), Chain.end(), Beyond), Chain.end());
    EXPECT_EQ(std::find(Chain.begin(), Chain.end(), Stop), Chain.end());

    // Locked copper and copper of the route's own net are never pushed.
    TTrack* Locked = Track(NewNet("LOCKED"), 200, -100, 200, 100);
    Locked->SetMoveable(false);
    TTrack* Own = Track(RouteNet, 100, -100, 100, 100);
    Near->SetMoveable(false);
    Attached->SetMoveable(false);
    ToPad->SetMoveable(false);
    EXPECT_TRUE(Engine->Push(Route(), 0, 0));
    EXPECT_TRUE(Engine->GetRemovedPieces().empty());
    EXPECT_TRUE(OnBoard(Locked));
    EXPECT_TRUE(OnBoard(Own));
}

TEST_F(PushShove, CommitIsOneUndoStepAndUndoBringsTheObstacleBack) {
    TNet* Net = NewNet("SIG");
    Track(Net, 300, 100, 500, -100);
    Track(Net, 500, -100, 700, 100);
    const TBoardPicture Before = Picture();
    auto Command = [](TBoard& B, auto&& Body) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, &B);
        Body();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    };
    // Two previews, as the pointer moves, then the commit, all inside one command.
    Command(*Board, [&] {
        ASSERT_TRUE(Engine->Push(Route(), 0, 0));
        ASSERT_TRUE(Engine->Push(Route(), 0, 0));
        Engine->Commit();
    });
    EXPECT_TRUE(Engine->GetAddedPieces().empty());
    ASSERT_EQ(History->GetUndoStack().size(), 1u);
    const TBoardPicture After = Picture();
    EXPECT_NE(After, Before);
    std::size_t Pushed = 0;
    for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) {
        EXPECT_EQ(P->Net, Net);
        EXPECT_TRUE(P->GetInNet());
        ++Pushed;
    }
    EXPECT_GE(Pushed, 3u);
    Command(*Board, [&] { History->Undo(); });
    EXPECT_EQ(Picture(), Before);
}

}  // namespace
}  // namespace trazelle
