#include "model/robots/Events.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "tests/model/TestPrimitives.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace trazelle;
namespace pf = platform;
using Code = TPCBEventCode;

namespace {

// Everything a robot was told, as "name:code" entries in one shared log.
std::vector<std::string> Log;

class TLogRobot : public TRobot {
public:
    TLogRobot(Integer APriority, std::string_view AName) : TRobot(APriority, AName) {}

    void HandleEvent(const TPCBEvent& Event) override {
        if (Enabled || Event.Code == Code::ResumeEvents) Log.push_back(Name + ":" + std::to_string(Event.CodeValue()));
        TRobot::HandleEvent(Event);
    }
    void OnEventsResynchronise(const TSuppressedEvents& S) override { Resyncs.push_back(S); }

    std::vector<TSuppressedEvents> Resyncs;
};

class TThrowingRobot : public TLogRobot {
public:
    TThrowingRobot(Integer APriority, std::string_view AName) : TLogRobot(APriority, AName) {}
    void OnEndModify(const TPCBEvent&) override { throw std::runtime_error(Name); }
};

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        Log.clear();
        AbortFlag = false;
    }
    void TearDown() override {
        FreeEventRouter();
        pf::ResetMessageSystem();
        pf::ResetMessageService();
        AbortFlag = false;
    }
    static void Send(Code C, void* Subject = nullptr, TRobot* Target = nullptr, void* Data = nullptr) {
        DispatchPCBEvent(Subject, Target, C, Data);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> N;
        for (Integer I = 0; I < EventRouter()->GetRobotsCount(); ++I) N.push_back(EventRouter()->GetRobotAt(I)->Name);
        return N;
    }
};

TEST_F(Events, DeliveryOrderFollowsPriorityThenLatestRegistration) {
    struct Case {
        std::vector<Integer> Priorities;  // in registration order; robot i is named "r<i>"
        std::vector<std::string> Told;
    };
    const Case Cases[] = {
        {{1105, 3000, 2110}, {"r1", "r2", "r0"}},          {{3000, 2110, 1105}, {"r0", "r1", "r2"}},
        {{2110, 1105, 3000}, {"r2", "r0", "r1"}},          {{5, 5}, {"r1", "r0"}},
        {{5, 9, 5, 1, 5}, {"r1", "r4", "r2", "r0", "r3"}}, {{-7, 0, -7}, {"r1", "r2", "r0"}},
    };
    for (const Case& C : Cases) {
        Log.clear();
        std::vector<std::unique_ptr<TLogRobot>> Robots;
        for (std::size_t I = 0; I < C.Priorities.size(); ++I)
            Robots.push_back(std::make_unique<TLogRobot>(C.Priorities[I], "r" + std::to_string(I)));
        Send(Code::EndModify);
        std::vector<std::string> Expected;
        for (const auto& N : C.Told) Expected.push_back(N + ":3");
        EXPECT_EQ(Log, Expected);
        EXPECT_EQ(Names(), C.Told);
    }
    // Each robot unregistered itself when it went.
    EXPECT_EQ(EventRouter()->GetRobotsCount(), 0);
}

TEST_F(Events, TargetedEventReachesOnlyItsRobotRegisteredOrNot) {
    TLogRobot A(10, "a"), B(20, "b");
    Send(Code::BeginBatch, nullptr, &A);
    EXPECT_EQ(Log, (std::vector<std::string>{"a:7"}));

    EventRouter()->Unregister(&B);
    Log.clear();
    Send(Code::EndBatchProcess, nullptr, &B);
    Send(Code::EndBatchConnectivity);
    EXPECT_EQ(Log, (std::vector<std::string>{"b:10", "a:8"}));
}

TEST_F(Events, SubjectTargetAndDataArriveUnchanged) {
    struct TCapture : TRobot {
        TCapture() : TRobot(1, "c") {}
        void OnPrimitiveAddedOrRemovedDetail(const TPCBEvent& E) override { Seen = E; }
        void OnBeginOperation(const TPCBEvent& E) override { Seen = E; }
        TPCBEvent Seen;
    } R;
    int Board = 0;
    TPrimitiveMembership M;
    M.InNet = 1;
    Send(Code::PrimitiveAddedOrRemovedDetail, &Board, nullptr, &M);
    EXPECT_EQ(R.Seen.Subject, &Board);
    EXPECT_EQ(R.Seen.DataMembership()->InNet, 1);
    EXPECT_EQ(R.Seen.Target, nullptr);
    DispatchPCBEvent(nullptr, &R, 12, nullptr);  // the integer form of the exported entry
    EXPECT_EQ(R.Seen.Code, Code::BeginOperation);
    EXPECT_EQ(R.Seen.Target, &R);
    EXPECT_EQ(R.Seen.Subject, nullptr);
}

TEST_F(Events, HandlerSlotsPerCodeAndDisabledRobots) {
    struct TSlots : TRobot {
        TSlots() : TRobot(1, "s") {}
        void OnCode0(const TPCBEvent&) override { Hits.push_back(0); }
        void OnBeginModify(const TPCBEvent&) override { Hits.push_back(1); }
        void OnPrimitiveAddedOrRemoved(const TPCBEvent&) override { Hits.push_back(2); }
        void OnEndModify(const TPCBEvent&) override { Hits.push_back(3); }
        void OnModifyCancelled(const TPCBEvent&) override { Hits.push_back(4); }
        void OnCode5(const TPCBEvent&) override { Hits.push_back(5); }
        void OnCode6(const TPCBEvent&) override { Hits.push_back(6); }
        void OnBeginBatch(const TPCBEvent&) override { Hits.push_back(7); }
        void OnEndBatchConnectivity(const TPCBEvent&) override { Hits.push_back(8); }
        void OnCode9(const TPCBEvent&) override { Hits.push_back(9); }
        void OnEndBatchProcess(const TPCBEvent&) override { Hits.push_back(10); }
        void OnEndOperation(const TPCBEvent&) override { Hits.push_back(11); }
        void OnBeginOperation(const TPCBEvent&) override { Hits.push_back(12); }
        void OnPrimitiveAddedOrRemovedDetail(const TPCBEvent&) override { Hits.push_back(16); }
        std::vector<int> Hits;
    } R;
    for (Word C = 0; C <= 20; ++C)
        if (C != 13 && C != 14) DispatchPCBEvent(nullptr, nullptr, static_cast<Code>(C), nullptr);
    // 15 and codes above 16 call nothing.
    EXPECT_EQ(R.Hits, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16}));

    // Code 13 handed to the router disables; the robot then ignores everything but 14.
    EventRouter()->Dispatch(TPCBEvent{Code::SuspendEvents});
    EXPECT_EQ(R.Enabled, 0);
    R.Hits.clear();
    Send(Code::EndModify);
    EXPECT_TRUE(R.Hits.empty());
    R.HandleEvent(TPCBEvent{Code::ResumeEvents});
    EXPECT_EQ(R.Enabled, 1);
    Send(Code::EndModify);
    EXPECT_EQ(R.Hits, (std::vector<int>{3}));
}

TEST_F(Events, SuspensionsNestAndAreNeverDelivered) {
    TLogRobot R(1, "r");
    Send(Code::SuspendEvents);
    Send(Code::SuspendEvents);
    EXPECT_EQ(EventsSuspended, 2);
    Send(Code::EndModify);
    Send(Code::ResumeEvents);
    Send(Code::EndModify);  // still inside the outer suspension
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(R.Enabled, 1);  // 13 and 14 never reach the robot
    Send(Code::ResumeEvents);
    Send(Code::EndModify);
    EXPECT_EQ(Log, (std::vector<std::string>{"r:3"}));

    // A resume without a suspension lifts nothing later.
    Send(Code::ResumeEvents);
    Send(Code::SuspendEvents);
    Send(Code::BeginBatch);
    EXPECT_EQ(Log.size(), 1u);
    Send(Code::ResumeEvents);
    EXPECT_FALSE(AreEventsSuspended());
}

TEST_F(Events, ResumeAfterDroppedChangesResynchronisesEnabledRobots) {
    TLogRobot A(2, "a"), B(1, "b"), Off(3, "off");
    Off.Enabled = 0;
    int Board1 = 0, Board2 = 0;

    // Only changes call for a resync: a suspended batch bracket and a view change do not.
    Send(Code::SuspendEvents);
    Send(Code::BeginBatch);
    Send(Code::ViewChanged, &Board1);
    Send(Code::ResumeEvents);
    EXPECT_TRUE(A.Resyncs.empty());

    Send(Code::SuspendEvents);
    Send(Code::PrimitiveAddedOrRemoved, &Board1);
    Send(Code::SuspendEvents);
    Send(Code::PrimitiveAddedOrRemovedDetail, &Board2);
    Send(Code::PrimitiveAddedOrRemoved, &Board1);
    Send(Code::EndModify, nullptr);  // a nil subject names no board
    test::TTestBox Changed;
    Changed.Board = reinterpret_cast<TBoard*>(&Board2);
    Send(Code::EndModify, &Changed);  // a changed primitive names its board
    Send(Code::BeginModify, &Changed);
    Send(Code::ResumeEvents);
    EXPECT_TRUE(A.Resyncs.empty());  // the inner resume is not the end
    EXPECT_EQ(SuppressedEvents().ChangeCount, 5);
    Send(Code::ResumeEvents);

    ASSERT_EQ(A.Resyncs.size(), 1u);
    ASSERT_EQ(B.Resyncs.size(), 1u);
    EXPECT_TRUE(Off.Resyncs.empty());
    EXPECT_EQ(A.Resyncs[0].Count, 6);
    EXPECT_EQ(A.Resyncs[0].ChangeCount, 5);
    EXPECT_EQ(A.Resyncs[0].Boards,
              (std::vector<TBoard*>{reinterpret_cast<TBoard*>(&Board1), reinterpret_cast<TBoard*>(&Board2)}));
    EXPECT_EQ(SuppressedEvents().Count, 0);

    // A board freed during the suspension is forgotten.
    Send(Code::SuspendEvents);
    Send(Code::PrimitiveAddedOrRemoved, &Board1);
    ForgetSuppressedBoard(reinterpret_cast<TBoard*>(&Board1));
    Send(Code::ResumeEvents);
    ASSERT_EQ(A.Resyncs.size(), 2u);
    EXPECT_TRUE(A.Resyncs[1].Boards.empty());

    // One named again after it was forgotten is listed again.
    Send(Code::SuspendEvents);
    Send(Code::PrimitiveAddedOrRemoved, &Board1);
    ForgetSuppressedBoard(reinterpret_cast<TBoard*>(&Board1));
    Send(Code::PrimitiveAddedOrRemoved, &Board1);
    Send(Code::ResumeEvents);
    ASSERT_EQ(A.Resyncs.size(), 3u);
    EXPECT_EQ(A.Resyncs[2].Boards, std::vector<TBoard*>{reinterpret_cast<TBoard*>(&Board1)});
}

TEST_F(Events, ThrowingRobotDoesNotSkipTheOthers) {
    TLogRobot Low(1, "low");
    TThrowingRobot High(30, "high"), Mid(20, "mid");
    try {
        Send(Code::EndModify);
        FAIL() << "the robot's exception must reach the sender";
    } catch (const std::runtime_error& E) {
        EXPECT_STREQ(E.what(), "high");  // the first one
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"high:3", "mid:3", "low:3"}));

    // Events without a failure go on as usual; a targeted one propagates at once.
    Log.clear();
    Send(Code::BeginBatch);
    EXPECT_EQ(Log.size(), 3u);
    EXPECT_THROW(Send(Code::EndModify, nullptr, &Mid), std::runtime_error);
}

TEST_F(Events, ListChangesDuringDelivery) {
    // The first robot told frees the last one and registers a new one of low priority.
    std::unique_ptr<TLogRobot> Victim = std::make_unique<TLogRobot>(1, "victim");
    std::unique_ptr<TLogRobot> Late;
    struct TMeddler : TLogRobot {
        using TLogRobot::TLogRobot;
        std::function<void()> Act;
        void OnBeginBatch(const TPCBEvent&) override {
            if (Act) std::exchange(Act, nullptr)();
        }
    } Meddler(100, "meddler");
    TLogRobot Mid(50, "mid");
    Meddler.Act = [&] {
        Victim.reset();
        Late = std::make_unique<TLogRobot>(0, "late");
    };
    Send(Code::BeginBatch);
    // Index 2 now holds "late": the count read at the start bounds the walk.
    EXPECT_EQ(Log, (std::vector<std::string>{"meddler:7", "mid:7", "late:7"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"meddler", "mid", "late"}));
}

TEST_F(Events, NestedDeliveryReachesEveryRobotBeforeTheOuterGoesOn) {
    struct TNester : TLogRobot {
        using TLogRobot::TLogRobot;
        void OnEndModify(const TPCBEvent&) override {
            DispatchPCBEvent(nullptr, nullptr, Code::ModifyCancelled, nullptr);
        }
    } Outer(10, "outer");
    TLogRobot Inner(5, "inner");
    Send(Code::EndModify);
    EXPECT_EQ(Log, (std::vector<std::string>{"outer:3", "outer:4", "inner:4", "inner:3"}));
}

TEST_F(Events, RegistryLookupsAndRegistration) {
    TLogRobot PadCache(2100, "Internal Plane"), Split(5000, "Internal Plane"), Undo(1110, "UndoRedo");
    // The last match in delivery order.
    EXPECT_EQ(EventRouter()->FindRobotByName("Internal Plane"), &PadCache);
    EXPECT_EQ(EventRouter()->FindRobotByName("undoredo"), nullptr);  // exact comparison
    EXPECT_EQ(EventRouter()->GetRobotAt(0), &Split);
    EXPECT_EQ(EventRouter()->GetRobotAt(3), nullptr);
    EXPECT_EQ(EventRouter()->GetRobotAt(-1), nullptr);

    // Registering twice keeps one entry, so unregistering once really takes it out.
    RegisterRobot(&Undo);
    EXPECT_EQ(EventRouter()->GetRobotsCount(), 3);
    UnregisterRobot(&Undo);
    EXPECT_FALSE(EventRouter()->IsRegistered(&Undo));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Internal Plane", "Internal Plane"}));

    EXPECT_EQ(TLogRobot(1, std::string(300, 'x')).Name.size(), 255u);
}

TEST_F(Events, WithoutRouterNothingRegistersAndOnlyTargetsHear) {
    FreeEventRouter();
    TLogRobot R(1, "r");
    EXPECT_EQ(EventRouter(), nullptr);
    Send(Code::EndModify);
    EXPECT_TRUE(Log.empty());
    Send(Code::EndModify, nullptr, &R);
    EXPECT_EQ(Log, (std::vector<std::string>{"r:3"}));
    // The router made afterwards does not know robots made before it.
    CreateEventRouter();
    EXPECT_EQ(EventRouter()->GetRobotsCount(), 0);
}

struct TCallbackLog {
    Integer Code;
    void* Subject;
    TRobot* Target;
    void* Data;
};
std::vector<TCallbackLog> Callbacks;
void RecordCallback(void* Subject, TRobot* Target, Integer C, void* Data) {
    Callbacks.push_back({C, Subject, Target, Data});
}

TEST_F(Events, ExternalRobotSeesEveryCodeWhileEnabled) {
    Callbacks.clear();
    TExternalRobot Ext("ext", RecordCallback, 5);
    EXPECT_EQ(Ext.IsInternal, 0);
    int Board = 0;
    Send(Code::ViewChanged, &Board, nullptr, reinterpret_cast<void*>(1));
    Send(Code::ViewChanged, &Board);
    Send(static_cast<Code>(40));
    ASSERT_EQ(Callbacks.size(), 3u);
    EXPECT_EQ(Callbacks[0].Code, 15);
    EXPECT_EQ(Callbacks[0].Subject, &Board);
    EXPECT_EQ(Callbacks[0].Data, reinterpret_cast<void*>(1));
    EXPECT_EQ(Callbacks[1].Data, nullptr);
    EXPECT_EQ(Callbacks[2].Code, 40);

    // Handed directly, 13 is one more event for the callback; a disabled outside robot only
    // wakes up on 14, which its callback does not see.
    Callbacks.clear();
    EventRouter()->Dispatch(TPCBEvent{Code::SuspendEvents, nullptr, &Ext});
    EXPECT_EQ(Ext.Enabled, 1);
    Ext.Disable(TPCBEvent{});
    Send(Code::EndModify);
    Send(Code::ViewChanged, &Board);
    EventRouter()->Dispatch(TPCBEvent{Code::ResumeEvents, nullptr, &Ext});
    EXPECT_EQ(Ext.Enabled, 1);
    ASSERT_EQ(Callbacks.size(), 1u);
    EXPECT_EQ(Callbacks[0].Code, 13);

    TExternalRobot NoCallback("none", nullptr, 1);
    Send(Code::EndModify);  // no callback: nothing to call, nothing breaks
}

TEST_F(Events, CheckEscapePollsOnEveryFifthCall) {
    struct Case {
        const char* Name;
        pf::UINT Message;  // 0: no key posted
        pf::WPARAM Key;
        bool Escape;
        std::size_t KeysLeft;
    };
    const Case Cases[] = {{"esc down", pf::WM_KEYDOWN, pf::VK_ESCAPE, true, 1},
                          {"esc with alt", pf::WM_SYSKEYDOWN, pf::VK_ESCAPE, true, 1},
                          {"another key", pf::WM_KEYDOWN, 'A', false, 0},
                          {"esc up", pf::WM_KEYUP, pf::VK_ESCAPE, false, 0},
                          {"no key", 0, 0, false, 0}};
    for (const Case& C : Cases) {
        pf::ResetMessageSystem();
        pf::ResetMessageService();
        AbortFlag = false;
        EscapePollCounter = 0;
        std::vector<pf::UINT> Sent;
        const pf::HWND Window = pf::CreateWindow([&Sent](pf::HWND, pf::UINT M, pf::WPARAM, pf::LPARAM) -> pf::LRESULT {
            Sent.push_back(M);
            return 0;
        });
        Sent.clear();
        TLogRobot R(1, "check");
        if (C.Message) pf::PostMessage(Window, C.Message, C.Key, 7);
        pf::PostMouseInput(Window, pf::WM_MOUSEMOVE, {3, 4});
        for (int I = 0; I < 4; ++I) EXPECT_FALSE(R.CheckEscape()) << C.Name;
        EXPECT_TRUE(Sent.empty()) << C.Name;  // nothing taken from the queue yet
        EXPECT_EQ(R.CheckEscape(), C.Escape) << C.Name;
        EXPECT_FALSE(AbortFlag) << C.Name;  // no question, no module-wide abort
        // The mouse move went on to its window at once; an Esc key-down waits for its window.
        EXPECT_EQ(Sent, (std::vector<pf::UINT>{pf::WM_MOUSEMOVE})) << C.Name;
        std::size_t Keys = 0;
        pf::MSG Msg;
        while (pf::PeekMessage(&Msg, nullptr, pf::WM_KEYFIRST, pf::WM_KEYLAST, pf::PM_REMOVE)) {
            EXPECT_EQ(Msg.hwnd, Window);
            EXPECT_EQ(Msg.wParam, pf::WPARAM{pf::VK_ESCAPE});
            EXPECT_EQ(Msg.lParam, 7);
            ++Keys;
        }
        EXPECT_EQ(Keys, C.KeysLeft) << C.Name;
        EXPECT_EQ(EscapePollCounter, 5);
        pf::DestroyWindow(Window);
    }
}

TEST_F(Events, ProcessDepthWithoutAndWithAServer) {
    EXPECT_EQ(GetProcessDepth(), 0);
    struct TDepth : TProcessControl {
        Integer GetProcessDepth() override { return 2; }
    } Depth;
    InstallProcessControl(&Depth);
    EXPECT_EQ(GetProcessDepth(), 2);
    ResetProcessControl();
    EXPECT_EQ(GetProcessDepth(), 0);
}

}  // namespace

// A batch add tells each robot of every object in turn, codes 2 and 16 as an add one by one
// sends them, passing over the kinds the robot ignores; with an outside robot registered the
// objects join one by one, each told as it joins; while suspended each change is counted.
TEST_F(Events, ABatchAddTellsRobotByRobotUnlessAnOutsideRobotListens) {
    struct TAddLog : TRobot {
        TAddLog(Integer P, std::string_view N, std::vector<std::string>& AOut) : TRobot(P, N), Out(AOut) {}
        void HandleEvent(const TPCBEvent& E) override {
            const TPrimitive* P =
                E.Code == Code::PrimitiveAddedOrRemoved ? E.DataPrimitive() : E.DataMembership()->Primitive;
            Out.push_back(Name + ":" + std::to_string(E.CodeValue()) + ":" + std::to_string(P->ObjectId));
        }
        std::vector<std::string>& Out;
    };
    std::vector<std::string> Told;
    TAddLog Low(5, "low", Told), High(9, "high", Told);
    High.IgnoredAdds = ObjectBit(eConnectionObject);
    TBoard Board;
    auto* Pad = new test::TTestBox(ePadObject);
    auto* Line = new test::TTestBox(eConnectionObject);
    auto* Via = new test::TTestBox(eViaObject);
    const std::vector<TPrimitive*> Batch{Pad, Line, Via};
    Board.AddPrimitives(Batch);
    EXPECT_EQ(Told, (std::vector<std::string>{"high:2:2", "high:16:2", "high:2:3", "high:16:3", "low:2:2", "low:16:2",
                                              "low:2:7", "low:16:7", "low:2:3", "low:16:3"}));
    EXPECT_TRUE(Pad->GetInBoard() && Line->GetInBoard() && Via->GetInBoard());

    // An outside robot's callback sees the board as each add leaves it.
    static std::vector<bool> LaterOnBoard;
    static TPrimitive* Later = nullptr;
    LaterOnBoard.clear();
    TExternalRobot Outside(
        "outside",
        [](void*, TRobot*, Integer C, void*) {
            if (C == 2) LaterOnBoard.push_back(Later->GetInBoard());
        },
        7);
    Told.clear();
    auto* First = new test::TTestBox(eTrackObject);
    auto* Second = new test::TTestBox(eTrackObject, eBottomLayer);
    Later = Second;
    const std::vector<TPrimitive*> Pair{First, Second};
    Board.AddPrimitives(Pair);
    EXPECT_EQ(LaterOnBoard, (std::vector<bool>{false, true}));
    EXPECT_EQ(Told, (std::vector<std::string>{"high:2:4", "low:2:4", "high:16:4", "low:16:4", "high:2:4", "low:2:4",
                                              "high:16:4", "low:16:4"}));

    Told.clear();
    Send(Code::SuspendEvents);
    const std::vector<TPrimitive*> Dropped{new test::TTestBox(eTrackObject), new test::TTestBox(eFillObject)};
    Board.AddPrimitives(Dropped);
    EXPECT_TRUE(Told.empty());
    EXPECT_EQ(SuppressedEvents().ChangeCount, 4);
    Board.FreeAllPrimitives();
}

// A robot's default batch handler passes by a batch of kinds it ignores only: an ignored batch
// tells it nothing, a batch with one kind it takes tells it of that one, an object of an id
// with no bit in the kinds' set (which no set can ignore) is told, and a batch told inside
// another robot's handler of a batch leaves the outer batch's kinds as they were.
TEST_F(Events, ABatchOfIgnoredKindsOnlyPassesByARobot) {
    struct TKindLog : TRobot {
        TKindLog(Integer P, std::string_view N, std::vector<std::string>& AOut) : TRobot(P, N), Out(AOut) {}
        void HandleEvent(const TPCBEvent& E) override {
            if (E.Code == Code::PrimitiveAddedOrRemoved)
                Out.push_back(Name + ":" + std::to_string(E.DataPrimitive()->ObjectId));
        }
        std::vector<std::string>& Out;
    };
    // Adds a via batch of its own while it is told of the first batch.
    struct TNester : TRobot {
        TNester(TBoard& ABoard) : TRobot(20, "nester"), Board(ABoard) { IgnoredAdds = ~ObjectSet{0}; }
        void OnPrimitivesAdded(TBoard* B, std::span<TPrimitiveMembership> Added) override {
            if (!Nested && B == &Board) {
                Nested = true;
                const std::vector<TPrimitive*> Inner{new test::TTestBox(eViaObject)};
                Board.AddPrimitives(Inner);
            }
            TRobot::OnPrimitivesAdded(B, Added);
        }
        TBoard& Board;
        bool Nested = false;
    };
    std::vector<std::string> Told;
    TBoard Board;
    TKindLog Lines(5, "lines", Told);
    Lines.IgnoredAdds = ObjectBit(eConnectionObject) | ObjectBit(eTrackObject);
    Lines.IgnoredRemoves = ObjectBit(eTrackObject);
    const auto Add = [&Board](std::vector<TPrimitive*> Batch) { Board.AddPrimitives(Batch); };
    auto* T1 = new test::TTestBox(eTrackObject);
    auto* T2 = new test::TTestBox(eTrackObject, eBottomLayer);
    Add({T1, new test::TTestBox(eConnectionObject), T2});
    EXPECT_TRUE(Told.empty());
    Add({new test::TTestBox(eConnectionObject), new test::TTestBox(ePadObject)});
    EXPECT_EQ(Told, (std::vector<std::string>{"lines:2"}));
    Told.clear();
    const std::vector<TPrimitive*> Tracks{T1, T2};
    Board.RemovePrimitives(Tracks);
    EXPECT_TRUE(Told.empty());
    EXPECT_FALSE(T1->GetInBoard() || T2->GetInBoard());
    delete T1;
    delete T2;

    Lines.IgnoredAdds = ~ObjectSet{0};
    auto* Odd = new test::TTestBox(static_cast<TObjectId>(40));  // in no list of the board
    Add({new test::TTestBox(eTrackObject), Odd});
    EXPECT_EQ(Told, (std::vector<std::string>{"lines:40"}));
    Board.RemovePrimitive(Odd);
    delete Odd;
    Told.clear();

    // The nester is told first; the inner via batch reaches the robot below, and the outer
    // track batch, told after it, still passes it by (and no more than it: a pad is told).
    Lines.IgnoredAdds = ObjectBit(eTrackObject);
    TNester Nester(Board);
    Add({new test::TTestBox(eTrackObject), new test::TTestBox(eTrackObject)});
    EXPECT_TRUE(Nester.Nested);
    EXPECT_EQ(Told, (std::vector<std::string>{"lines:3"}));
    Told.clear();
    Add({new test::TTestBox(eTrackObject), new test::TTestBox(ePadObject)});
    EXPECT_EQ(Told, (std::vector<std::string>{"lines:2"}));
    Board.FreeAllPrimitives();
}
