/*
 * Drives the robots that react to board edits and checks what each leaves behind: rewritten names
 * in from-tos and classes, objects handed to the online rule check, notices to the views, and
 * forgotten query results. A fixture owns a board and creates the robots; its helpers put nets,
 * components, from-tos and classes on that board. Edits run through Modify, mostly inside a
 * Command, because the renames, the check and the nets handler are examined once the command has
 * ended. Fakes install themselves as the services the robots call and record the calls, so a fake
 * has to be alive while the edit runs. Two plain tests cover the splitting and rewriting of name
 * texts without a board.
 */
#include "model/robots/RuleRobots.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/query/QueryServices.h"
#include "services/rules/OnlineCheckServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::Command;
using test::Modify;
using test::TRouterScope;
using test::TTestBox;

class RuleRobotsTest : public ::testing::Test {
protected:
    RuleRobotsTest() { CreateRuleRobots(); }
    // The board is reset by hand because members are destroyed only after this body, when the
    // robots and the owner services would already be gone.
    ~RuleRobotsTest() override {
        Board.reset();
        FreeRuleRobots();
        InstallOwnerServices(nullptr);
    }
    // Returns the pointer it was given, so a test can create, add and keep an object in one
    // expression. A test deletes such an object itself only after removing it from the board.
    template <class T>
    T* Add(T* P) {
        Board->AddPrimitive(P);
        return P;
    }
    TNet* Net(const std::string& Name) {
        auto* N = new TNet;
        N->SetName(Name);
        return Add(N);
    }
    // The pads join the component before the component joins the board, so the board receives it
    // complete. Without PadNet the pads belong to no net.
    TComp* Component(const std::string& Designator, std::initializer_list<const char*> PadNames,
                     TNet* PadNet = nullptr) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        for (const char* Name : PadNames) {
            auto* P = new TPad;
            P->SetName(Name);
            P->Layer = eTopLayer;
            P->Net = PadNet;
            C->AddPrimitive(P);
        }
        return Add(C);
    }
    TPad* PadOf(TComp& C, std::string_view Name) { return C.FindPadByName(Name); }
    // A from-to refers to its net and pads by name only, so tests may name pads that exist nowhere
    // on the board.
    TFromTo* FromTo(const std::string& NetName, const std::string& From, const std::string& To) {
        auto* F = new TFromTo;
        F->SetNetName(NetName);
        F->SetFromPadName(From);
        F->SetToPadName(To);
        return Add(F);
    }
    // The running number gives each class of one test its own name: C1, C2 and so on.
    TObjectClass* Class(Byte Kind, std::initializer_list<const char*> Members) {
        auto* C = new TObjectClass(Kind);
        C->SetName("C" + std::to_string(++ClassCount));
        for (const char* M : Members) C->AddMemberName(M);
        return Add(C);
    }

    TRouterScope Router;
    // Initialised before the constructor body runs, so the board exists before the robots are
    // created.
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    int ClassCount = 0;
};

using Members = std::vector<std::string>;

// ---- rule updating robot ----------------------------------------------------------------------

TEST_F(RuleRobotsTest, NetRenameRewritesFromTosAndClassMembersInAnyCase) {
    TNet* Gnd = Net("GND");
    TFromTo* F1 = FromTo("gnd", "U1-1", "U2-3");
    // GNDX starts with the renamed net's name and has to stay as it is: names match whole, not by
    // prefix.
    TFromTo* F2 = FromTo("GNDX", "U1-1", "U2-3");
    TObjectClass* Nets = Class(ckNetClass, {"Gnd", "VCC"});
    TObjectClass* FromTos = Class(ckFromToClass, {"GND (U1-1 : U2-3)", "GNDX (U1-1 : U2-3)", ") GND (:", "GND"});

    // Letter case only: nothing is rewritten.
    Command(*Board, [&] { Modify(*Gnd, [&] { Gnd->SetName("Gnd"); }); });
    // Still the spelling given at creation, although the net is now called "Gnd"; a rewrite would
    // have changed it.
    EXPECT_EQ(F1->GetNetName(), "gnd");
    EXPECT_EQ(Nets->GetMembers(), (Members{"Gnd", "VCC"}));

    // The name being replaced is now "Gnd", yet "gnd", "Gnd" and "GND" all have to be found.
    Command(*Board, [&] { Modify(*Gnd, [&] { Gnd->SetName("VSS"); }); });
    EXPECT_EQ(F1->GetNetName(), "VSS");
    EXPECT_EQ(F2->GetNetName(), "GNDX");
    EXPECT_EQ(Nets->GetMembers(), (Members{"VSS", "VCC"}));
    // Members that are not from-to names (separators missing or out of order) stay as they are.
    EXPECT_EQ(FromTos->GetMembers(), (Members{"VSS (U1-1 : U2-3)", "GNDX (U1-1 : U2-3)", ") GND (:", "GND"}));
    // The robot keeps no pending changes once the command is over.
    EXPECT_EQ(RuleUpdatingRobot()->Changes.Count(), 0);
}

TEST_F(RuleRobotsTest, ComponentRenameRewritesPadNamesAtBothEnds) {
    TComp* U1 = Component("U1", {"1", "2"});
    // The second end is written in lower case. It must still match U1, and it takes the new
    // designator's spelling while its pad part stays: "u1-2" becomes "U7-2".
    TFromTo* F = FromTo("N1", "U1-1", "u1-2");
    // "U10" begins with "U1" but is another component, so only the whole part before the dash may
    // match.
    TFromTo* Other = FromTo("N1", "U10-1", "U2-1");
    TObjectClass* FromTos = Class(ckFromToClass, {"N1 (U1-1 : U1-3)", "N2 (U2-1 : U1-3)"});
    TObjectClass* Comps = Class(ckComponentClass, {"U1", "U2"});

    // Through the designator text, as the text editor changes it.
    TText& D = *U1->Designator;
    // Only the text object is modified here, not the component, so the robot has to get from the
    // designator to the component it names.
    Command(*Board, [&] { Modify(D, [&] { D.SetText("U7"); }); });
    EXPECT_EQ(F->GetFromPadName(), "U7-1");
    EXPECT_EQ(F->GetToPadName(), "U7-2");
    EXPECT_EQ(Other->GetFromPadName(), "U10-1");
    EXPECT_EQ(FromTos->GetMembers(), (Members{"N1 (U7-1 : U7-3)", "N2 (U2-1 : U7-3)"}));
    EXPECT_EQ(Comps->GetMembers(), (Members{"U7", "U2"}));

    // Through the component itself.
    Command(*Board, [&] { Modify(*U1, [&] { U1->Designator->SetText("U9"); }); });
    EXPECT_EQ(F->GetFromPadName(), "U9-1");
    EXPECT_EQ(Comps->GetMembers(), (Members{"U9", "U2"}));
}

TEST_F(RuleRobotsTest, PadRenameRewritesFullPadNames) {
    TComp* U1 = Component("U1", {"1", "2"});
    // Both ends lie on U1, but only the second names the renamed pad. A pad rename must compare
    // component and pad together, or "U1-2" would change too.
    TFromTo* F = FromTo("N1", "U1-2", "U1-1");
    TObjectClass* FromTos = Class(ckFromToClass, {"N1 (U1-1 : U2-3)"});
    TObjectClass* Pads = Class(ckPadClass, {"U1-1"});
    TPad* P = PadOf(*U1, "1");
    ASSERT_NE(P, nullptr);
    Command(*Board, [&] { Modify(*P, [&] { P->SetName("1A"); }); });
    EXPECT_EQ(F->GetFromPadName(), "U1-2");
    EXPECT_EQ(F->GetToPadName(), "U1-1A");
    EXPECT_EQ(FromTos->GetMembers(), Members{"N1 (U1-1A : U2-3)"});
    EXPECT_EQ(Pads->GetMembers(), Members{"U1-1A"});
}

// The text is cut at "(", ":" and ")", and one character next to each separator is dropped as the
// expected space. So "(:)" succeeds with three empty parts, while a missing separator or a wrong
// order such as ") : (" fails.
TEST(RuleNameTexts, SplittingFromToNamesStaysInRange) {
    struct Case {
        const char* Text;
        bool Ok;
        const char* Net;
        const char* From;
        const char* To;
    };
    for (const Case& C : std::vector<Case>{
             {"GND (U1-1 : U2-3)", true, "GND", "U1-1", "U2-3"},
             {"(:)", true, "", "", ""},
             {"A(B:C)", true, "", "", ""},  // no spaces: the parts lose a character each side
             {"GND U1-1 : U2-3)", false, "", "", ""},
             {"GND (U1-1 U2-3)", false, "", "", ""},
             {"GND (U1-1 : U2-3", false, "", "", ""},
             {") : (", false, "", "", ""},
             {"", false, "", "", ""},
         }) {
        // The parts start as "x" so that a failed split is seen to empty them instead of leaving
        // old text behind.
        std::string Net = "x", From = "x", To = "x";
        EXPECT_EQ(SplitFromToName(C.Text, Net, From, To), C.Ok) << C.Text;
        EXPECT_EQ(Net, C.Net) << C.Text;
        EXPECT_EQ(From, C.From) << C.Text;
        EXPECT_EQ(To, C.To) << C.Text;
    }
}

TEST(RuleNameTexts, ChangesRewriteOnePartOrLeaveTheTextAlone) {
    struct Case {
        bool FromTo;
        const char* Text;
        const char* New;
        // Selects what is replaced. In a from-to, 0 is the net, 1 and 2 the component and pad of
        // the first end, 3 and 4 those of the second. In a pad name, 0 is the component and 1
        // everything after the first dash, so "U1-1-2" with "9" gives "U1-9". Other values change
        // nothing.
        Byte Part;
        const char* Result;
    };
    for (const Case& C : std::vector<Case>{
             {true, "GND (U1-1 : U2-3)", "VSS", 0, "VSS (U1-1 : U2-3)"},
             {true, "GND (U1-1 : U2-3)", "U7", 1, "GND (U7-1 : U2-3)"},
             {true, "GND (U1-1 : U2-3)", "1A", 2, "GND (U1-1A : U2-3)"},
             {true, "GND (U1-1 : U2-3)", "U7", 3, "GND (U1-1 : U7-3)"},
             {true, "GND (U1-1 : U2-3)", "3B", 4, "GND (U1-1 : U2-3B)"},
             {true, "GND (U1-1 : U2-3)", "X", 5, "GND (U1-1 : U2-3)"},
             {true, "GND (P1 : U2-3)", "P9", 2, "GND (P9 : U2-3)"},  // a pad part without "-"
             {true, "not a from-to", "X", 0, "not a from-to"},
             {false, "U1-1", "U7", 0, "U7-1"},
             {false, "U1-1", "1A", 1, "U1-1A"},
             {false, "U1-1-2", "9", 1, "U1-9"},
             {false, "P1", "P2", 1, "P2"},
             {false, "U1-1", "X", 2, "U1-1"},
         }) {
        // A fresh string for each case, since ApplyChange rewrites the string it was given in
        // place.
        TVariableLengthString S(C.Text);
        if (C.FromTo)
            TFromToChangeForVariableLengthStr(&S, C.New, C.Part).ApplyChange();
        else
            TPadChangeForVariableLengthStr(&S, C.New, C.Part).ApplyChange();
        EXPECT_EQ(S.GetText(), C.Result) << C.Text << " part " << int(C.Part);
    }
    // The base variants have no target text: nothing happens.
    TVariableLengthString S("GND (U1-1 : U2-3)");
    TFromToChange(&S, "VSS", 0).ApplyChange();
    TPadChange(&S, "U7", 0).ApplyChange();
    EXPECT_EQ(S.GetText(), "GND (U1-1 : U2-3)");
}

// ---- online check robot -----------------------------------------------------------------------

struct TFakeChecker : TOnlineCheckServices {
    TFakeChecker() { InstallOnlineCheckServices(this); }
    ~TFakeChecker() override { ResetOnlineCheckServices(); }
    TRuleKindSet GetOnlineRuleKinds(TBoard&) override { return Kinds; }
    // Records the object and reports no violation. The robot must say that this is an online
    // check.
    void CheckPrimitiveRules(TPrimitive& P, TViolationReport&, bool Online) override {
        EXPECT_TRUE(Online);
        Checked.push_back(&P);
    }
    void BuildComponentCache(TBoard&) override { ++CacheBuilt; }
    void FreeComponentCache() override { ++CacheFreed; }
    // For comparisons where order does not matter. Duplicates vanish here, so a test that cares
    // about them compares the sizes as well.
    std::set<TPrimitive*> CheckedSet() const { return {Checked.begin(), Checked.end()}; }
    // All kinds are on by default; with none on, the robot tests nothing and keeps its queue.
    TRuleKindSet Kinds = AllRuleKinds();
    std::vector<TPrimitive*> Checked;
    int CacheBuilt = 0, CacheFreed = 0;
};

TEST_F(RuleRobotsTest, MovingATrackTestsTheTrackAndItsNetOnly) {
    TNet* N = Net("N1");
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
    T->Net = N;
    Add(T);
    // Added before the command and not touched in it, so it must not be tested.
    auto* Other = Add(new TTestBox(eTrackObject, eTopLayer, 500, 0, 600, 10));
    TFakeChecker Checker;
    Command(*Board, [&] {
        Modify(*T, [&] { T->SetX(50); });
        Modify(*T, [&] { T->SetX(60); });  // queued twice, tested once
    });
    // The order counts: the track comes first, then its net, which is tested because a member
    // changed.
    EXPECT_EQ(Checker.Checked, (std::vector<TPrimitive*>{T, N}));
    // The component cache is built once and freed once for the whole check, not once per object.
    EXPECT_EQ(Checker.CacheBuilt, 1);
    EXPECT_EQ(Checker.CacheFreed, 1);
    EXPECT_TRUE(DRCRobot()->QueuedObjects().empty());
    EXPECT_TRUE(T->GetTempFlag2());
    (void)Other;
}

TEST_F(RuleRobotsTest, RuleEditTestsTheWholeBoardExceptExcludedKinds) {
    TNet* N = Net("N1");
    TComp* U1 = Component("U1", {"1", "2"}, N);
    auto* T = Add(new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10));
    auto* Via = Add(new TTestBox(eViaObject, eMultiLayer, 0, 0, 10, 10));
    auto* Rule = Add(new TTestBox(eRuleObject, eNoLayer));
    TFromTo* F = FromTo("N1", "U1-1", "U1-2");
    TObjectClass* C = Class(ckNetClass, {"N1"});
    TFakeChecker Checker;
    // The change is empty on purpose: being told that a rule was modified is enough to have the
    // whole board tested.
    Command(*Board, [&] { Modify(*Rule, [] {}); });
    const std::set<TPrimitive*> Checked = Checker.CheckedSet();
    // The set drops repeats, so equal sizes mean that no object came twice, though a pad can be
    // reached both through its component and through its net.
    EXPECT_EQ(Checked.size(), Checker.Checked.size()) << "an object was tested twice";
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{T, Via, U1, PadOf(*U1, "1"), PadOf(*U1, "2"), N})
        EXPECT_TRUE(Checked.count(P)) << int(P->ObjectId);
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{Rule, F, C})
        EXPECT_FALSE(Checked.count(P)) << int(P->ObjectId);
}

TEST_F(RuleRobotsTest, RemovedTrackLeavesTheQueueAndItsNetIsTested) {
    TNet* N = Net("N1");
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
    T->Net = N;
    Add(T);
    TFakeChecker Checker;
    Command(*Board, [&] {
        Modify(*T, [&] { T->SetX(50); });
        // The track is already queued by its move. Removal has to take it out at once, because the
        // queue holds plain pointers and the object is freed before the check runs.
        Board->RemovePrimitive(T);
        delete T;  // as undo may free it before the command ends
    });
    EXPECT_EQ(Checker.Checked, std::vector<TPrimitive*>{N});

    // A removed net leaves too, also one queued as the net of a removed member.
    auto* T2 = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
    TNet* N2 = Net("N2");
    T2->Net = N2;
    Add(T2);
    Checker.Checked.clear();
    Command(*Board, [&] {
        // The order matters: removing the track queues its net, and removing the net must then
        // take that entry out again before the net is deleted.
        Board->RemovePrimitive(T2);
        delete T2;
        Board->RemovePrimitive(N2);
        delete N2;
    });
    EXPECT_TRUE(Checker.Checked.empty());
}

TEST_F(RuleRobotsTest, NoOnlineRuleKindKeepsTheQueue) {
    auto* T = Add(new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10));
    TFakeChecker Checker;
    // With no kind to check, the robot leaves the queue as it is instead of emptying it.
    Checker.Kinds.fill(false);
    Command(*Board, [&] { Modify(*T, [&] { T->SetX(50); }); });
    EXPECT_TRUE(Checker.Checked.empty());
    EXPECT_EQ(DRCRobot()->QueuedObjects(), std::vector<TPrimitive*>{T});
    // Removing it later still takes it out, so the kept queue never names a freed object.
    Board->RemovePrimitive(T);
    delete T;
    EXPECT_TRUE(DRCRobot()->QueuedObjects().empty());
}

// A robot whose Esc poll answers true once the checker has tested one object.
class TEscapingDRCRobot : public TDRCRobot {
public:
    bool CheckEscape() override { return Checker && !Checker->Checked.empty(); }
    const TFakeChecker* Checker = nullptr;
};

TEST_F(RuleRobotsTest, EscStopsTheCheckAndLeavesTheRestUntested) {
    // The fixture's robots go first; otherwise the regular check robot would also handle the
    // command and test all four tracks.
    FreeRuleRobots();
    TEscapingDRCRobot Robot;
    std::vector<TPrimitive*> Tracks;
    // The tracks are 100 long and start 200 apart, at 0, 200, 400 and 600, so none touches
    // another.
    for (Coord I = 0; I < 4; ++I)
        Tracks.push_back(Add(new TTestBox(eTrackObject, eTopLayer, I * 200, 0, I * 200 + 100, 10)));
    TFakeChecker Checker;
    Robot.Checker = &Checker;
    Command(*Board, [&] {
        for (TPrimitive* T : Tracks) Modify(*T, [&] { T->SetX(T->GetX() + 1); });
    });
    // Esc answers false until one object has been recorded, so the first track is tested and the
    // check stops before the second.
    EXPECT_EQ(Checker.Checked, std::vector<TPrimitive*>{Tracks[0]});
    // Stopping by Esc drops the rest of the queue, unlike a command without online rule kinds,
    // which keeps it.
    EXPECT_TRUE(Robot.QueuedObjects().empty());
    // The component cache is released even when the check ends early.
    EXPECT_EQ(Checker.CacheFreed, 1);
    // The flag is set on the three untested tracks too, so it does not tell whether an object was
    // tested.
    for (TPrimitive* T : Tracks) EXPECT_TRUE(T->GetTempFlag2());
}

// ---- monitor robot ----------------------------------------------------------------------------

struct TFakeViews : TViewManagerServices {
    TFakeViews() { InstallViewManagerServices(this); }
    ~TFakeViews() override { ResetViewManagerServices(); }
    void PrimitiveAdded(TBoard&, TPrimitive& P) override { Log.emplace_back('+', &P); }
    void PrimitiveRemoved(TBoard&, TPrimitive& P) override { Log.emplace_back('-', &P); }
    void PrimitiveModified(TBoard&, TPrimitive& P) override { Log.emplace_back('~', &P); }
    // Notices in the order they came: '+' added, '-' removed, '~' modified.
    std::vector<std::pair<char, TPrimitive*>> Log;
};

int NetsHandlerCalls = 0;
// The counter's address doubles as the user pointer, which shows that the handler gets back
// exactly what was registered with it.
void CountNetsHandler(void* User) {
    ++NetsHandlerCalls;
    EXPECT_EQ(User, &NetsHandlerCalls);
}

// A batch of adds and one of removals leave the check queue and tell the views as the same
// objects one by one do: with the online check on and off, loose copper, a net's member, a
// polygon's piece, a net and an unwatched, excluded kind among them.
TEST_F(RuleRobotsTest, CheckQueueAndMonitorTakeABatchAsOneByOne) {
    TFakeViews Views;
    struct TOnline : TPreferenceServices {
        bool On = true;
        bool DoOnlineDRC() override { return On; }
    } Prefs;
    InstallPreferenceServices(&Prefs);
    for (const bool Online : {true, false}) {
        Prefs.On = Online;
        // The queue in terms of places in the list of made objects, for each way.
        std::vector<std::vector<std::size_t>> Queues;
        // Both lists end up with four entries: 0 adds and 1 removals as a batch, 2 adds and 3
        // removals one by one. The comparisons below rely on this order.
        std::vector<std::vector<std::pair<char, std::size_t>>> Told;
        for (const bool Batch : {true, false}) {
            Board = std::make_unique<TBoard>();
            // The robot outlives the board just replaced, so its queue and the log are emptied
            // after the old board is gone and before new objects arrive.
            DRCRobot()->ClearQueue();
            Views.Log.clear();
            auto* N = new TNet;
            N->SetName("N1");
            auto* Loose = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
            auto* Member = new TTestBox(eTrackObject, eTopLayer, 0, 50, 100, 60);
            Member->Net = N;
            auto* Piece = new TTestBox(eTrackObject, eTopLayer, 0, 90, 100, 95);
            // A piece of a polygon is told to the views but not queued for the check.
            Piece->SetInPolygon(true);
            auto* Line = new TTestBox(eConnectionObject, eConnectLayer, 0, 0, 100, 60);
            // The position here is the number used in the expectations: 0 net, 1 loose track, 2
            // net member, 3 polygon piece, 4 connection line.
            const std::vector<TPrimitive*> Made{N, Loose, Member, Piece, Line};
            // Each round makes new objects, so pointers cannot be compared between rounds; places
            // can. An object not in the list would show as 5.
            const auto Places = [&Made] {
                std::vector<std::size_t> Q;
                for (TPrimitive* P : DRCRobot()->QueuedObjects())
                    Q.push_back(std::size_t(std::find(Made.begin(), Made.end(), P) - Made.begin()));
                return Q;
            };
            const auto Notices = [&] {
                std::vector<std::pair<char, std::size_t>> T;
                for (const auto& [C, P] : Views.Log)
                    T.emplace_back(C, std::size_t(std::find(Made.begin(), Made.end(), P) - Made.begin()));
                // Emptied after reading, so the notices of the removals do not repeat those of the
                // adds.
                Views.Log.clear();
                return T;
            };
            const auto Step = [&](const std::vector<TPrimitive*>& Objects, bool Adding) {
                if (Batch)
                    Adding ? Board->AddPrimitives(Objects) : Board->RemovePrimitives(Objects);
                else
                    for (TPrimitive* P : Objects) Adding ? Board->AddPrimitive(P) : Board->RemovePrimitive(P);
                // The queue is read but not cleared, so the removals start from what the adds
                // left. Going from {1, 2} to {0} shows both tracks taken out and the net put in.
                Queues.push_back(Places());
                Told.push_back(Notices());
            };
            Step(Made, true);
            const std::vector<TPrimitive*> Gone{Loose, Member, Piece};
            Step(Gone, false);
            // Deleted only after the step has read the queue and the log, both of which refer to
            // these objects.
            for (TPrimitive* P : Gone) delete P;
        }
        EXPECT_EQ(Told[0], Told[2]) << "adds, online " << Online;
        EXPECT_EQ(Told[1], Told[3]) << "removals, online " << Online;
        using TNotices = std::vector<std::pair<char, std::size_t>>;
        EXPECT_EQ(Told[0], (TNotices{{'+', 0}, {'+', 1}, {'+', 2}, {'+', 3}}));  // not the connection line
        EXPECT_EQ(Told[1], (TNotices{{'-', 1}, {'-', 2}, {'-', 3}}));
        EXPECT_EQ(Queues[0], Queues[2]) << "adds, online " << Online;
        EXPECT_EQ(Queues[1], Queues[3]) << "removals, online " << Online;
        if (Online) {
            // Only the two free tracks are queued: not the net, the polygon piece or the
            // connection line.
            EXPECT_EQ(Queues[0], (std::vector<std::size_t>{1, 2}));
            EXPECT_EQ(Queues[1], std::vector<std::size_t>{0});  // the net of a removed member
        } else {
            EXPECT_TRUE(Queues[0].empty());
            EXPECT_TRUE(Queues[1].empty());
        }
    }
    // The preference object is local, so it is uninstalled before it goes out of scope.
    InstallPreferenceServices(nullptr);
}

TEST_F(RuleRobotsTest, MonitorTellsTheViewsAndCallsTheHandlerOnceAtTheEnd) {
    TFakeViews Views;
    TComp* U1 = Component("U1", {});
    // Drops the notice of the component's own adding, so that net A is the first entry below.
    Views.Log.clear();
    NetsHandlerCalls = 0;
    SetNetsUpdateHandler(CountNetsHandler, &NetsHandlerCalls);
    TNet* A = nullptr;
    Command(*Board, [&] {
        A = Net("A");
        Net("B");
        Modify(*U1->Designator, [&] { U1->Designator->SetText("U2"); });
        // Two nets have been added by now, but the handler has to wait for the end of the command
        // and then runs once for both.
        EXPECT_EQ(NetsHandlerCalls, 0);
    });
    EXPECT_EQ(NetsHandlerCalls, 1);
    EXPECT_EQ(MonitorRobot()->NetsChanged, 0);
    // Stops the test here if there are too few notices, since the lines below read the first and
    // the last two entries.
    ASSERT_GE(Views.Log.size(), 4u);
    EXPECT_EQ(Views.Log[0], std::make_pair('+', static_cast<TPrimitive*>(A)));
    // Changing the designator is told twice, first for the text and then for the component it
    // belongs to.
    const auto Last = std::vector<std::pair<char, TPrimitive*>>(Views.Log.end() - 2, Views.Log.end());
    EXPECT_EQ(Last, (std::vector<std::pair<char, TPrimitive*>>{{'~', U1->Designator.get()}, {'~', U1}}));

    // Without a handler the flag stays set until the next command starts.
    ClearNetsUpdateHandler();
    Command(*Board, [&] { Modify(*A, [&] { A->SetName("A2"); }); });
    EXPECT_EQ(MonitorRobot()->NetsChanged, 1);
    EXPECT_EQ(NetsHandlerCalls, 1);
    // The start of an operation is sent by hand, without a command around it, to show that this
    // event alone clears the flag.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
    EXPECT_EQ(MonitorRobot()->NetsChanged, 0);
}

// ---- query result cache robot -----------------------------------------------------------------

struct TFakeCache : TQueryCacheServices {
    TFakeCache() { InstallQueryCacheServices(this); }
    ~TFakeCache() override { InstallQueryCacheServices(nullptr); }
    void ForgetEntry(TPrimitive& P) override { Forgotten.insert(&P); }
    void ForgetGroupEntries(TPrimitive& G) override { Groups.insert(&G); }
    void ClearAllEntries() override { ++Cleared; }
    bool HasEntries() override { return Entries; }
    // Bits are collected over several calls, so a test that wants only new ones resets them first.
    void QueryInputsChanged(unsigned What) override { Inputs |= What; }
    bool Entries = true;
    unsigned Inputs = 0;
    std::set<TPrimitive*> Forgotten;
    std::set<TPrimitive*> Groups;  // groups whose members' entries are dropped
    int Cleared = 0;
};

TEST_F(RuleRobotsTest, CacheRobotForgetsTheObjectAndTheGroupsItBelongsTo) {
    TNet* N = Net("N1");
    TNet* Other = Net("N2");
    TComp* U1 = Component("U1", {"1", "2"}, N);
    auto* Loose = Add(new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10));
    TObjectClass* C = Class(ckNetClass, {"N1"});
    TPad* P1 = PadOf(*U1, "1");
    TPad* P2 = PadOf(*U1, "2");
    // Installed after the objects were added, so the adds above leave nothing in its records.
    TFakeCache Cache;
    // Every object has an entry; one without (index -1) has nothing to forget.
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{N, Other, U1, U1->Designator.get(), U1->Comment.get(),
                                                            Loose, C, P1, P2, Board.get()})
        P->QueryCacheIndex = 7;

    // The pad itself, and its component and net as groups (the cache drops their members).
    Modify(*P1, [&] { P1->X += 10; });
    EXPECT_EQ(Cache.Forgotten, std::set<TPrimitive*>{P1});
    EXPECT_EQ(Cache.Groups, (std::set<TPrimitive*>{U1, N}));
    EXPECT_FALSE(Cache.Groups.count(Other));
    // The fake does not touch the index; the reset to -1 has to come from the robot's side.
    EXPECT_EQ(P1->QueryCacheIndex, -1);
    EXPECT_EQ(U1->QueryCacheIndex, -1);

    // A component's own text changes its component.
    Cache.Forgotten.clear(), Cache.Groups.clear();
    Modify(*U1->Designator, [&] { U1->Designator->SetText("U2"); });
    // The component's index has been -1 since the pad change, yet the group is still told, because
    // its members may hold entries of their own.
    EXPECT_EQ(Cache.Groups, std::set<TPrimitive*>{U1});

    Cache.Forgotten.clear(), Cache.Groups.clear();
    Modify(*Loose, [&] { Loose->SetX(5); });
    EXPECT_EQ(Cache.Forgotten, std::set<TPrimitive*>{Loose});
    EXPECT_TRUE(Cache.Groups.empty());

    // A class change clears the entire cache instead of picking out single entries.
    Modify(*C, [&] { C->SetName("NC"); });
    EXPECT_EQ(Cache.Cleared, 1);

    // An empty cache has nothing to forget (a class change still clears it).
    Cache.Entries = false;
    Cache.Forgotten.clear();
    Modify(*P1, [&] { P1->X += 10; });
    EXPECT_TRUE(Cache.Forgotten.empty());
    // With entries present the same pad change named the component and the net; here neither is
    // told.
    EXPECT_TRUE(Cache.Groups.empty());
    Modify(*C, [&] { C->SetName("ND"); });
    EXPECT_EQ(Cache.Cleared, 2);
    Cache.Entries = true;

    // An added object and the board both forget.
    Cache.Forgotten.clear();
    auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
    // Set before the object is added, because the robot looks at the index when the add is
    // announced.
    T->QueryCacheIndex = 7;
    Add(T);
    EXPECT_TRUE(Cache.Forgotten.count(T));
    // Changing the pad left the board's entry alone, but adding an object changes the board
    // itself.
    EXPECT_TRUE(Cache.Forgotten.count(Board.get()));
}

TEST_F(RuleRobotsTest, CacheRobotTakesABatchOfAddsAsOneByOne) {
    TFakeCache Cache;
    const auto Box = [] {
        auto* T = new TTestBox(eTrackObject, eTopLayer, 0, 0, 100, 10);
        T->QueryCacheIndex = 7;
        return T;
    };
    // An empty cache: the plain objects have nothing to forget, a from-to still tells of its
    // input and a class still clears, wherever they stand in the batch.
    Cache.Entries = false;
    TTestBox* First = Box();
    TTestBox* Last = Box();
    auto* F = new TFromTo;
    F->SetNetName("N1");
    auto* C = new TObjectClass(ckNetClass);
    C->SetName("CB");
    // The plain boxes stand first and last, so the from-to and the class must be found in the
    // middle of the batch rather than judged by its first object.
    const std::vector<TPrimitive*> Batch{First, F, C, Last};
    Board->AddPrimitives(Batch);
    // Exactly the from-to input: neither the boxes nor the class add another bit.
    EXPECT_EQ(Cache.Inputs, QueryInputFromTos);
    EXPECT_EQ(Cache.Cleared, 1);
    EXPECT_TRUE(Cache.Forgotten.empty());

    // With entries each object of the batch forgets its own.
    Cache.Entries = true;
    Cache.Inputs = 0;
    TTestBox* A = Box();
    TTestBox* B = Box();
    const std::vector<TPrimitive*> Plain{A, B};
    Board->AddPrimitives(Plain);
    EXPECT_TRUE(Cache.Forgotten.count(A));
    EXPECT_TRUE(Cache.Forgotten.count(B));
    EXPECT_EQ(Cache.Inputs, 0u);
}

}  // namespace
}  // namespace trazelle
