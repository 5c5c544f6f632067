/*
 * Exercises the board's rebuild steps: plane connections after a load, cached rule values of pads
 * and vias, from-tos, drill pairs, routing layers and editor frames. The services behind these
 * steps are replaced by fakes that install themselves on construction and uninstall on
 * destruction, so the scope of a fake decides how long the model reaches it. The fixture keeps a
 * rules fake and a status recorder for a whole test, while tests add rule choice, net tool or
 * frame fakes of their own where needed. Tests place objects on a board, run a rebuild, then
 * compare what the fakes recorded with the values left on the objects. Objects made with new and
 * added to a board belong to that board.
 */
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "services/rules/ClassFrameServices.h"
#include "services/rules/RuleChoice.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/StatusBarServices.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "services/tools/NetToolServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trazelle {
namespace {

namespace pf = platform;
using test::TTestBox;

// A rule of a kind that keeps what the rules unit was told about it.
class TRecordedRule : public TTestBox {
public:
    // RuleKind is a member of a base class, so it is assigned in the body; an initializer list
    // could not name it.
    explicit TRecordedRule(Integer Kind) : TTestBox(eRuleObject, eMultiLayer, 0, 0, 1000, 1000) { RuleKind = Kind; }
    void GetIdentifier(std::string& Text) const override { Text = Name; }
    std::string Name;
    std::string Scope1;
    // -1 stands until SetPlaneConnectStyle writes a style, so a rule whose style was left alone
    // can be told from one given style 0.
    Integer ConnectStyle = -1;
};

// Makes the rules that the board asks for and records how they are filled in. The setters cast to
// TRecordedRule without a check, so this fake works just with rules of that class;
// CreateDefaultRule sees to it for the rules a board adds itself.
class TFakeRules : public TRuleObjectServices {
public:
    TFakeRules() { InstallRuleObjectServices(this); }
    ~TFakeRules() override { InstallRuleObjectServices(nullptr); }
    std::unique_ptr<TPrimitive> CreateDefaultRule(Integer Kind) override {
        return std::make_unique<TRecordedRule>(Kind);
    }
    void SetRuleName(TPrimitive& Rule, std::string_view Text) override {
        static_cast<TRecordedRule&>(Rule).Name = Text;
    }
    void SetScope1Expression(TPrimitive& Rule, std::string_view Text) override {
        static_cast<TRecordedRule&>(Rule).Scope1 = Text;
    }
    void SetPlaneConnectStyle(TPrimitive& Rule, Byte Style) override {
        static_cast<TRecordedRule&>(Rule).ConnectStyle = Style;
    }
    // One entry per call, so a test that compares the whole vector also notices a second
    // compilation of the same board.
    void CompileBoardRuleScopes(TBoard& Board) override { Compiled.push_back(&Board); }
    // The layer is noted before the answer is looked up, so Asked holds refused layers as well as
    // allowed ones, with repeats.
    bool RoutingLayerAllowed(const TPrimitive&, Integer Layer) override {
        Asked.push_back(Layer);
        return Allowed.count(Layer) > 0;
    }
    std::vector<TBoard*> Compiled;
    std::vector<Integer> Asked;
    std::set<Integer> Allowed;
};

// Keeps each status text with its pane number in the order of the calls, so tests can check both
// the wording and how often a rebuild announced itself.
class TRecordingStatus : public TStatusBarServices {
public:
    TRecordingStatus() { InstallStatusBarServices(this); }
    ~TRecordingStatus() override { ResetStatusBarServices(); }
    void SetStatusPaneText(Integer Pane, std::string_view Text) override { Texts.emplace_back(Pane, Text); }
    std::vector<std::pair<Integer, std::string>> Texts;
};

// The rules of a board as seen by the test: kind 6 rules and everything else.
std::vector<TRecordedRule*> RulesOfKind(const TBoard& Board, Integer Kind) {
    std::vector<TRecordedRule*> Found;
    // The walk is limited to rule objects on layers 1 to LastObjectLayer; the callback then picks
    // out the kind.
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // The cast relies on each rule of the wanted kind being a TRecordedRule, as those from
            // TFakeRules::CreateDefaultRule are.
            if (RuleKindOfObject(*P) == Kind) Found.push_back(static_cast<TRecordedRule*>(P));
        },
        ObjectBit(eRuleObject), LayerSet::Range(1, LastObjectLayer), 0);
    return Found;
}

// The message service and its transcript are reached through free functions and outlive a test, so
// they are reset on the way in, and the service again on the way out. Otherwise an answer scripted
// in one test could be taken by the next.
struct BoardRebuild : ::testing::Test {
    BoardRebuild() {
        pf::ResetMessageService();
        pf::ClearMessageTranscript();
    }
    ~BoardRebuild() override { pf::ResetMessageService(); }

    // The layers are set before the via joins, so the board sees its final span. The defaults give
    // a via through the whole stack; the pointer returned is borrowed, as the board owns the via.
    TVia* AddVia(TLayer Start = eTopLayer, TLayer End = eBottomLayer) {
        auto* V = new TVia;
        V->StartLayer = Start;
        V->EndLayer = End;
        Board.AddPrimitive(V);
        return V;
    }
    TPad* AddPad(TLayer L = eMultiLayer) {
        auto* P = new TPad;
        P->Layer = L;
        Board.AddPrimitive(P);
        return P;
    }

    // The order of these members matters: they are destroyed in reverse, so Board goes first,
    // while the rules and status fakes are still installed for anything it may call.
    TFakeRules Rules;
    TRecordingStatus Status;
    TBoard Board;
};

// ---- vias on planes ------------------------------------------------------------------------------

TEST_F(BoardRebuild, ViasOnPlanesAskOnceAndAddTheRuleOnlyOnYes) {
    // The question is compared as a whole, including the \r that separates its two sentences.
    const std::string Question =
        "Vias have been connected to internal planes during load.\rAdd a Plane Connection Style rule to disconnect "
        "them?";
    // A row gives the situation and the expected outcome: whether vias lie on planes, the scripted
    // answer, and whether a rule must appear. The name is streamed into each failure message.
    struct TCase {
        const char* Name;
        bool OnPlane;
        int Answer;  // 0: nothing scripted
        bool Adds;
    } Cases[] = {{"yes", true, pf::IDYES, true}, {"no", true, pf::IDNO, false}, {"no via on a plane", false, 0, false}};
    for (const TCase& C : Cases) {
        pf::ResetMessageService();
        pf::ClearMessageTranscript();
        // A new board for each case, apart from the fixture's Board: the rule added by the "yes"
        // case would otherwise be counted in the "no" case.
        TBoard B;
        // The recorders belong to the fixture and live through all three cases, so they are
        // emptied by hand.
        Rules.Compiled.clear();
        Status.Texts.clear();
        auto* Plain = new TVia;
        B.AddPrimitive(Plain);
        auto* V = new TVia;
        B.AddPrimitive(V);
        // As the reader leaves them: the connected planes are known.
        V->RuleCache.PlanesState = Plain->RuleCache.PlanesState = RuleValueFromRules;
        if (C.OnPlane) {
            // A different plane for each via, so the two connections can't be taken for one.
            V->SetPlaneConnected(eInternalPlane1 + 3, true);
            Plain->SetPlaneConnected(eInternalPlane16, true);  // a second via on a plane: still one question
        }
        // A fetched value that the rebuild must fetch again.
        V->RuleCache.ReliefConductorWidth = 123;
        // Marks the odd width of 123 as fetched from the rules, which allows a rebuild to replace
        // it. Whether 123 survives tells below if a rebuild ran.
        V->RuleCache.WidthState = RuleValueFromRules;
        // With no via on a plane nothing is scripted, since no box is expected to take the answer.
        if (C.Answer) pf::ScriptMessageAnswer(C.Answer, "Confirm");

        B.CheckViasOnPlanesAfterLoad();

        // The transcript can hold entries of other kinds; only message boxes are counted.
        std::vector<pf::TTranscriptEntry> Shown;
        for (const auto& E : pf::MessageTranscript())
            if (E.Kind == pf::TTranscriptKind::Box) Shown.push_back(E);
        // An ASSERT, because Shown[0] is read next and must exist.
        ASSERT_EQ(Shown.size(), C.OnPlane ? 1u : 0u) << C.Name;
        if (C.OnPlane) {
            EXPECT_EQ(Shown[0].Text, Question) << C.Name;
            EXPECT_EQ(Shown[0].Caption, "Confirm") << C.Name;
        }
        // Zero left over shows that the scripted answer was really used up by the question.
        EXPECT_EQ(pf::PendingScriptedAnswers(), 0u) << C.Name;
        const std::vector<TRecordedRule*> Added = RulesOfKind(B, 6);
        ASSERT_EQ(Added.size(), C.Adds ? 1u : 0u) << C.Name;
        if (C.Adds) {
            // These three values arrived through the setters of TFakeRules, so they show that the
            // board filled in the rule it had created.
            EXPECT_EQ(Added[0]->ConnectStyle, 2) << C.Name;
            EXPECT_EQ(Added[0]->Scope1, "IsVia") << C.Name;
            EXPECT_EQ(Added[0]->Name, "PlaneConnect") << C.Name;
            // Exactly one compilation, and of this board: the new rule's scope has to be compiled
            // before values are fetched by it.
            EXPECT_EQ(Rules.Compiled, std::vector<TBoard*>{&B}) << C.Name;
            EXPECT_EQ(Status.Texts,
                      (std::vector<std::pair<Integer, std::string>>{{2, "Rebuilding pad and via attributes..."}}))
                << C.Name;
            EXPECT_EQ(V->RuleCache.ReliefConductorWidth, 100000) << C.Name;  // the value without a rule
        } else {
            EXPECT_TRUE(Rules.Compiled.empty()) << C.Name;
            EXPECT_TRUE(Status.Texts.empty()) << C.Name;
            // Still 123: without the added rule no rebuild ran and the cached width was left
            // alone.
            EXPECT_EQ(V->RuleCache.ReliefConductorWidth, 123) << C.Name;
            // Answering no keeps the via on its plane; in the third case it was not connected to
            // begin with.
            EXPECT_EQ(V->IsConnectedToPlane(eInternalPlane1 + 3), C.OnPlane) << C.Name;
        }
    }
}

// Whether a cached value is replaced depends on its own state, not on the cache as a whole. Each
// cache gets one value of either sort: the width 123, marked as coming from the rules, becomes
// 100000, while the air gap 456, marked as specified, stays.
TEST_F(BoardRebuild, PadViaAttributesRefetchRuleValuesButKeepSpecifiedOnes) {
    TPad* P = AddPad();
    TPad* Top = AddPad(eTopLayer);
    TVia* V = AddVia();
    // A multi-layer pad, a single-layer pad and a via share the same cache type, and the rebuild
    // has to reach all three.
    for (TPadRuleCache* C : {&P->RuleCache, &Top->RuleCache, &V->RuleCache}) {
        C->ReliefConductorWidth = 123;
        C->WidthState = RuleValueFromRules;
        C->ReliefAirGap = 456;
        C->AirGapState = RuleValueSpecified;
    }
    Board.RebuildPadViaAttributes();
    EXPECT_EQ(Rules.Compiled, std::vector<TBoard*>{&Board});
    EXPECT_EQ(Status.Texts,
              (std::vector<std::pair<Integer, std::string>>{{2, "Rebuilding pad and via attributes..."}}));
    for (const TPadRuleCache* C : {&P->RuleCache, &Top->RuleCache, &V->RuleCache}) {
        EXPECT_EQ(C->ReliefConductorWidth, 100000);
        // The state stays "from rules" after the fetch, so a later rebuild can replace the value
        // again.
        EXPECT_EQ(C->WidthState, RuleValueFromRules);
        EXPECT_EQ(C->ReliefAirGap, 456);
        EXPECT_EQ(C->AirGapState, RuleValueSpecified);
    }
}

// A rule value that grows a pad's box reaches the area index: the pad is found where only its
// new mask reaches, and no longer there once the mask shrinks again.
TEST_F(BoardRebuild, APadWhoseRuleValuesChangeItsBoxIsFiledUnderTheNewBox) {
    // Installed for as long as Solder lives. An empty Value means that no rule gives an expansion,
    // which lets the test switch the rule on and off between rebuilds.
    struct TSolderRule : TRuleChoiceServices {
        TSolderRule() { InstallRuleChoiceServices(this); }
        ~TSolderRule() override { InstallRuleChoiceServices(nullptr); }
        std::optional<Coord> SolderMaskExpansion(const TPrimitive&) override { return Value; }
        std::optional<Coord> Value;
    } Solder;
    // The probe lies at x = 50000000 + 3000000 = 53000000. An expansion of twice Reach, 6000000,
    // carries the pad's box to 56000000 or beyond, well past the probe, while the plain pad ends
    // before it.
    constexpr Coord At = 50000000, Reach = 3000000;
    TPad* P = AddPad();
    P->X = P->Y = At;
    // The pad joined the board before it was moved, so the area index still holds it at its old
    // place until it is reindexed.
    Board.ReindexAfterLayerChange(P);
    // Asks for an area one unit wide and high at the probe. The flag is accumulated because the
    // query may report other objects too.
    const auto FoundNear = [&] {
        bool Found = false;
        Board.ForEachInArea(eMultiLayer, At + Reach, At, At + Reach + 1, At + 1,
                            [&](TPrimitive* Q) { Found = Found || Q == P; });
        return Found;
    };
    // The starting point: were the pad found here already, the growth checked below would prove
    // nothing.
    ASSERT_FALSE(FoundNear());
    Solder.Value = 2 * Reach;
    Board.RebuildPadViaAttributes();
    EXPECT_TRUE(FoundNear());
    // Without a value the box must shrink, which tests that the index also drops the larger box
    // and does not merely add to it.
    Solder.Value.reset();
    Board.RebuildPadViaAttributes();
    EXPECT_FALSE(FoundNear());
}

// ---- the rebuild folded into a load's filing ------------------------------------------------

// Solder-mask values that differ by pad, so that the pads' boxes come from the values fetched;
// a fetch may ask the area index, as a scope that is a query would.
struct TMaskByPlace : TRuleChoiceServices {
    TMaskByPlace() { InstallRuleChoiceServices(this); }
    ~TMaskByPlace() override { InstallRuleChoiceServices(nullptr); }
    std::optional<Coord> SolderMaskExpansion(const TPrimitive& P) override {
        // QueryAt is cleared before the query starts, so the query runs once even if this pad's
        // value is fetched again, and a test can see from the null pointer that it ran.
        if (QueryAt && QueryAt == &P) {
            QueryAt = nullptr;
            P.Board->ForEachInArea(eTopLayer, -2000000000, -2000000000, 2000000000, 2000000000,
                                   [this](TPrimitive*) { ++Found; });
        }
        // The expansion depends on the whole millions of x, modulo 7: x = 3500000 gives 3 and so
        // 300000, x = 50000000 gives 50 % 7 = 1 and so 100000. Neighbouring pads thereby get boxes
        // of different sizes.
        return 100000 * ((P.GetX() / 1000000) % 7);
    }
    const TPrimitive* QueryAt = nullptr;
    std::size_t Found = 0;  // by the query
};

// Pads, vias and tracks crowded together on two layers (so that the index nodes hold several of
// each, in the order they are filed), added while filing is deferred; the pads hold a cached
// mask value of 0, as read from a file, which their rebuild replaces.
std::vector<TPrimitive*> AddCrowdDeferred(TBoard& B) {
    std::vector<TPrimitive*> Added;
    // The deferral is left open on return: the caller has to end it with EndDeferredSpatialFiling,
    // after whichever rebuild it wants to test.
    B.BeginDeferredSpatialFiling();
    for (Integer I = 0; I < 60; ++I) {
        // Ten columns and six rows. The column step is shorter than a track, so objects overlap:
        // the track of I = 2 runs from x = 52600000 to 54600000 and passes the pad of I = 3 at
        // 53900000.
        const Coord X = 50000000 + (I % 10) * 1300000, Y = 50000000 + (I / 10) * 900000;
        TPrimitive* P = nullptr;
        // Pads, vias and tracks take turns, which gives twenty of each, mixed in the order of
        // adding.
        switch (I % 3) {
            case 0: {
                auto* Pad = new TPad;
                // Among the multiples of 3 the even ones go to the multi-layer and the odd ones to
                // the top layer, ten pads each.
                Pad->Layer = I % 2 ? eTopLayer : eMultiLayer;
                Pad->X = X, Pad->Y = Y;
                Pad->RuleCache.SolderMaskExpansion = 0;
                // Without this state the 0 would not count as a value from the rules, and the
                // rebuild would have no reason to replace it.
                Pad->RuleCache.SolderState = RuleValueFromRules;
                P = Pad;
                break;
            }
            case 1: {
                auto* V = new TVia;
                V->X = X, V->Y = Y;
                P = V;
                break;
            }
            default: {
                auto* T = new TTrack;
                T->Layer = eTopLayer;
                T->X1 = X, T->Y1 = Y, T->X2 = X + 2000000, T->Y2 = Y;
                P = T;
            }
        }
        B.AddPrimitive(P);
        Added.push_back(P);
    }
    return Added;
}

// What the index answers, by the objects' places in Added: each layer's whole area, in order,
// then each object's own box (which must find it).
std::vector<std::size_t> IndexAnswers(const TBoard& B, const std::vector<TPrimitive*>& Added) {
    std::vector<std::size_t> Answers;
    const auto Place = [&](const TPrimitive* P) {
        // Places rather than pointers make the answers of two boards comparable. An object that is
        // not in Added would give Added.size().
        return static_cast<std::size_t>(std::find(Added.begin(), Added.end(), P) - Added.begin());
    };
    for (const Integer L : {eTopLayer, eMultiLayer}) {
        B.ForEachInArea(L, -2000000000, -2000000000, 2000000000, 2000000000,
                        [&](TPrimitive* P) { Answers.push_back(Place(P)); });
        // Ends the answers of a layer. No listed object has this place, so an object that moved
        // from one layer to the other changes the sequence.
        Answers.push_back(Added.size());
    }
    // This second pass adds nothing to Answers; it reports a failure for an object whose box and
    // index entry have drifted apart.
    for (TPrimitive* P : Added) {
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        bool Found = false;
        B.ForEachInArea(P->Layer, X1, Y1, X2, Y2, [&](TPrimitive* Q) { Found = Found || Q == P; });
        EXPECT_TRUE(Found) << "object " << Place(P) << " is not found under its own box";
    }
    return Answers;
}

// Two boards get the same crowd. One is rebuilt and then filed, the other does both in one pass,
// and the index must give the same objects in the same order, not just the same set.
TEST_F(BoardRebuild, TheRebuildFoldedIntoTheFilingGivesTheIndexOfTheRebuildThenTheFiling) {
    TMaskByPlace Mask;
    TBoard Apart, Folded;
    const std::vector<TPrimitive*> A = AddCrowdDeferred(Apart), F = AddCrowdDeferred(Folded);
    // The plain order serves as the reference: the values are fetched first, so the boxes are
    // final when the filing ends.
    Apart.RebuildPadViaAttributes();
    Apart.EndDeferredSpatialFiling();
    Folded.RebuildPadViaAttributesWhileFiling();
    Folded.EndDeferredSpatialFiling();
    EXPECT_EQ(IndexAnswers(Folded, F), IndexAnswers(Apart, A));
    for (std::size_t I = 0; I < A.size(); ++I)
        if (const auto* Pad = dynamic_cast<const TPad*>(A[I])) {
            const auto* Other = static_cast<const TPad*>(F[I]);
            EXPECT_EQ(Other->RuleCache.SolderMaskExpansion, Pad->RuleCache.SolderMaskExpansion) << I;
            // Equal sizes show that the new mask value reached the pad's dimensions as well as its
            // cache.
            EXPECT_EQ(Other->GetMaxXSize(), Pad->GetMaxXSize()) << I;
        }
    // One compilation for each board, in the order of the two rebuilds; the folded one must not
    // skip it.
    EXPECT_EQ(Rules.Compiled, (std::vector<TBoard*>{&Apart, &Folded}));
    EXPECT_EQ(Status.Texts.size(), 2u);
}

// An index query while a pad fetches its values files the objects not yet filed first; every
// object then lies under its final box.
TEST_F(BoardRebuild, AQueryDuringTheFoldedRebuildFilesTheRestFirst) {
    TMaskByPlace Mask;
    TBoard B;
    const std::vector<TPrimitive*> Added = AddCrowdDeferred(B);
    // 30 is a multiple of 3, so this is a pad; the objects after it are still waiting to be filed
    // when its value is fetched.
    Mask.QueryAt = Added[30];  // a pad halfway
    B.RebuildPadViaAttributesWhileFiling();
    B.EndDeferredSpatialFiling();
    EXPECT_EQ(Mask.QueryAt, nullptr);
    // The query must already see all the top layer's objects, including those added after the pad
    // that triggered it.
    EXPECT_EQ(Mask.Found, static_cast<std::size_t>(std::count_if(
                              Added.begin(), Added.end(), [](const TPrimitive* P) { return P->Layer == eTopLayer; })));
    const std::vector<std::size_t> Answers = IndexAnswers(B, Added);
    // 60 objects and the two layer ends make 62; an object filed twice would make it longer, a
    // lost one shorter.
    EXPECT_EQ(Answers.size(), Added.size() + 2);  // every object once, on its layer
}

// A pad on the board before the deferral began is not listed: the rebuild then runs apart and
// reaches it too.
TEST_F(BoardRebuild, TheFoldedRebuildRunsApartWhenAPadWasOnTheBoardBefore) {
    TMaskByPlace Mask;
    // Added while no deferral was open, so the board files it at once and it is not among the
    // objects waiting.
    TPad* Before = AddPad();
    Before->X = 3500000;
    const std::vector<TPrimitive*> Added = AddCrowdDeferred(Board);
    Board.RebuildPadViaAttributesWhileFiling();
    Board.EndDeferredSpatialFiling();
    // 3500000 / 1000000 = 3, and 3 * 100000 = 300000. This pad is reached although it was not part
    // of the deferral.
    EXPECT_EQ(Before->RuleCache.SolderMaskExpansion, 300000);
    // The first pad of the crowd stands at x = 50000000, and 50 % 7 = 1 gives 100000, so the
    // deferred pads are not left out either.
    EXPECT_EQ(static_cast<const TPad*>(Added[0])->RuleCache.SolderMaskExpansion, 100000);
}

// ---- from-tos ------------------------------------------------------------------------------------

class TTopologyRules : public TRuleChoiceServices {
public:
    TTopologyRules() { InstallRuleChoiceServices(this); }
    ~TTopologyRules() override { InstallRuleChoiceServices(nullptr); }
    std::optional<Integer> RoutingTopology(const TPrimitive& P) override {
        const auto It = Topology.find(&P);
        // A net without an entry has no topology rule at all, which differs from one with topology
        // 0.
        if (It == Topology.end()) return std::nullopt;
        return It->second;
    }
    std::map<const TPrimitive*, Integer> Topology;
};

// Stands in for the net analysis and remembers the names of the nets it was handed. As a set it
// shows which nets were analysed, but not how often or in which order.
class TFakeNetTools : public TNetToolServices {
public:
    TFakeNetTools() { InstallNetToolServices(this); }
    ~TFakeNetTools() override { ResetNetToolServices(); }
    bool AnalyzeNet(TNet& Net) override {
        Analyzed.insert(Net.GetName());
        return true;
    }
    std::set<std::string> Analyzed;
};

// A net is rebuilt for either of two reasons: a from-to names it, or its topology lies between 3
// and 6. The nets are made so that each reason, and each way of failing both, shows up by name in
// Analyzed.
TEST_F(BoardRebuild, FromTosRebuildTheirNetsAndThoseWithTopologiesThreeToSix) {
    test::TRouterScope Router;
    TTopologyRules Topologies;
    TFakeNetTools Tools;
    auto Net = [&](const std::string& Name, std::optional<Integer> Topology) {
        auto* N = new TNet;
        N->SetName(Name);
        Board.AddPrimitive(N);
        // The map is keyed by the net's address, so the entry belongs to this one object and not
        // to its name.
        if (Topology) Topologies.Topology[N] = *Topology;
        return N;
    };
    auto FromTo = [&](const std::string& NetName) {
        auto* F = new TFromTo;
        F->SetNetName(NetName);
        F->SetFromPadName("U1-1");
        F->SetToPadName("U2-1");
        Board.AddPrimitive(F);
    };
    std::vector<TNet*> Nets;
    Nets.push_back(Net("NAMED", std::nullopt));  // named by a from-to (in another case)
    // T0 to T7 cover both edges of the range: 2 and 7 must stay out, 3 and 6 must be in.
    for (Integer T = 0; T <= 7; ++T) Nets.push_back(Net("T" + std::to_string(T), T));
    // Topology 1 is outside the range and no from-to names this net, so only its leftover mark
    // could get it analysed.
    Nets.push_back(Net("STALE", 1));
    FromTo("named");
    FromTo("MISSING");  // names no net: nothing resolved, nothing marked
    Nets.back()->SetTempFlag32(true);  // a mark left over from elsewhere does not count

    Board.RebuildFromTos();

    EXPECT_EQ(Tools.Analyzed, (std::set<std::string>{"NAMED", "T3", "T4", "T5", "T6"}));
    // The rebuild uses the mark for its own bookkeeping and must leave it cleared on each net,
    // also on the one marked beforehand.
    for (const TNet* N : Nets) EXPECT_FALSE(N->GetTempFlag32()) << N->GetName();
    ASSERT_FALSE(Status.Texts.empty());
    // Just the first text is checked; further ones may follow during the analysis.
    EXPECT_EQ(Status.Texts.front(), (std::pair<Integer, std::string>{2, "Rebuilding from-tos..."}));
}

// ---- drill pairs ---------------------------------------------------------------------------------

TEST_F(BoardRebuild, DrillPairsComeFromMultiLayerPadsAndViasAndReplaceTheOldOnes) {
    // Two mid layers make room for blind spans that differ from the pair through the whole stack.
    Board.LayerStack->InsertLayer(eMidLayer1);
    Board.LayerStack->InsertLayer(eMidLayer1 + 1);
    const TLayer Mid1 = eMidLayer1, Mid2 = eMidLayer1 + 1;
    // Copies the list into plain pairs in list order, so that a comparison covers the order too.
    auto Pairs = [](const TLayerPairList& L) {
        std::vector<std::pair<TLayer, TLayer>> V;
        for (Integer I = 0; I < L.Count(); ++I) V.emplace_back(L.Get(I)->LowLayer, L.Get(I)->HighLayer);
        return V;
    };

    // Only blind vias and a single-layer pad: the through pair is not kept from before.
    TLayerPairList List(&Board);
    List.Add(CreateDrillLayerPair(&Board, Mid2, eBottomLayer));
    AddVia(Mid1, eBottomLayer);
    AddPad(eTopLayer);
    Board.RebuildDrillPairs(List);
    // The old pair from Mid2 is gone and the top layer pad offered nothing, which leaves the pair
    // of the one via.
    EXPECT_EQ(Pairs(List), (std::vector<std::pair<TLayer, TLayer>>{{Mid1, eBottomLayer}}));

    // A multi-layer pad spans the stack; duplicates are offered and dropped. The vias come in
    // the board's via order (newest first), after the pads.
    AddVia(eTopLayer, Mid1);
    AddVia(eTopLayer, Mid1);
    AddPad();
    Board.RebuildDrillPairs(List);
    std::vector<std::pair<TLayer, TLayer>> Expected;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // Works out the expected pair from the object itself: the whole stack for a
            // multi-layer pad, its own span for a via.
            std::pair<TLayer, TLayer> Pair = P->ObjectId == ePadObject ? std::pair{eTopLayer, eBottomLayer}
                                                                       : std::pair{static_cast<TVia*>(P)->StartLayer,
                                                                                   static_cast<TVia*>(P)->EndLayer};
            // Keeps the first occurrence, so the two vias from the top layer to Mid1 give one pair
            // at the place of the earlier one.
            if (std::find(Expected.begin(), Expected.end(), Pair) == Expected.end()) Expected.push_back(Pair);
        },
        MakeObjectSet({ePadObject, eViaObject}), LayerSet{eMultiLayer}, 0);
    EXPECT_EQ(Pairs(List), Expected);
    // Top to bottom from the pad, top to Mid1 and Mid1 to bottom from the vias. The count guards
    // against Expected being wrong in the same way as the list.
    EXPECT_EQ(List.Count(), 3);
}

// ---- routing layers ------------------------------------------------------------------------------

TEST_F(BoardRebuild, RoutingLayersRuleInsertsOnlyTheMissingAllowedSignalLayers) {
    // The plane is allowed here on purpose: it must stay out of the stack because it is no signal
    // layer, not because the rule refuses it.
    Rules.Allowed = {eTopLayer, eMidLayer1, eMidLayer1 + 2, eBottomLayer, eInternalPlane1};
    auto Chain = [&] {
        std::vector<Integer> Ids;
        Board.LayerStack->ForEachInChain([&](TLayerObject* L) { Ids.push_back(L->LayerId); });
        return Ids;
    };
    // A rule of another kind and a null rule are both ignored before any layer is asked about.
    TRecordedRule Other(8);
    Board.AddRoutingLayersToStack(&Other);
    Board.AddRoutingLayersToStack(nullptr);
    EXPECT_TRUE(Rules.Asked.empty());
    EXPECT_EQ(Chain(), (std::vector<Integer>{eTopLayer, eBottomLayer}));

    TRecordedRule Layers(9);
    Board.AddRoutingLayersToStack(&Layers);
    // The layer eMidLayer1 + 1 was refused and is left out, and the new layers stand between top
    // and bottom in layer order.
    EXPECT_EQ(Chain(), (std::vector<Integer>{eTopLayer, eMidLayer1, eMidLayer1 + 2, eBottomLayer}));
    // Layers already in the stack are not asked about; planes never are.
    EXPECT_EQ(std::count(Rules.Asked.begin(), Rules.Asked.end(), eTopLayer), 0);
    EXPECT_EQ(std::count(Rules.Asked.begin(), Rules.Asked.end(), eInternalPlane1), 0);
    // Counts the questions of the first effective run; the second run below would add more for the
    // layers still missing.
    EXPECT_EQ(Rules.Asked.size(), 30u);

    // A second run changes nothing.
    Board.AddRoutingLayersToStack(&Layers);
    EXPECT_EQ(Chain(), (std::vector<Integer>{eTopLayer, eMidLayer1, eMidLayer1 + 2, eBottomLayer}));
}

// ---- frames --------------------------------------------------------------------------------------

// Stand-ins for controls: the model passes them on and never looks at them.
pf::TComponent* FakeOwner() {
    // The address of a static is unique and stays valid, and as each helper has its own, a
    // mixed-up owner and parent would show. The result must not be dereferenced, as no control
    // lies behind it.
    static int O;
    return reinterpret_cast<pf::TComponent*>(&O);
}
pf::TWinControl* FakeParent() {
    static int P;
    return reinterpret_cast<pf::TWinControl*>(&P);
}
pf::TFrame* FakeFrame() {
    static int F;
    return reinterpret_cast<pf::TFrame*>(&F);
}

// Serves both frame interfaces and logs their calls in one list, which makes the order between
// creating a frame and loading it visible. Fields that a call has no value for are null.
class TFakeFrames : public TClassFrameServices, public TDRCOptionsFrameServices {
public:
    TFakeFrames() {
        InstallClassFrameServices(this);
        InstallDRCOptionsFrameServices(this);
    }
    ~TFakeFrames() override {
        ResetClassFrameServices();
        ResetDRCOptionsFrameServices();
    }
    pf::TFrame* CreateEditSingleClassFrame(pf::TComponent* Owner, TObjectClass& Class,
                                           pf::TWinControl* Parent) override {
        Calls.push_back({"class", Owner, Parent, &Class, nullptr});
        return Answer;
    }
    pf::TFrame* CreateDRCOptionsFrame(pf::TComponent* Owner, pf::TWinControl* Parent) override {
        Calls.push_back({"drc", Owner, Parent, nullptr, nullptr});
        return Answer;
    }
    void LoadDRCOptions(pf::TFrame& Frame, TBoard& Board) override {
        // The options must be loaded into the very frame that was just created.
        EXPECT_EQ(&Frame, Answer);
        Calls.push_back({"load", nullptr, nullptr, nullptr, &Board});
    }
    struct TCall {
        std::string What;
        pf::TComponent* Owner;
        pf::TWinControl* Parent;
        TObjectClass* Class;
        TBoard* Board;
    };
    std::vector<TCall> Calls;
    // Tests can set this to null to play an editor that fails to make its frame.
    pf::TFrame* Answer = FakeFrame();
};

TEST_F(BoardRebuild, FramesComeFromTheirEditorsWithTheBoardOrClass) {
    // The fake frames are declared further down, so at this point no editor is installed for
    // either call.
    TObjectClass Class(ckNetClass);
    // Without the editors: nil, nothing loaded.
    EXPECT_EQ(Class.CreateEditFrame(FakeOwner(), FakeParent()), nullptr);
    EXPECT_EQ(Board.CreateDRCOptionsFrame(FakeOwner(), FakeParent()), nullptr);

    TFakeFrames Frames;
    EXPECT_EQ(Class.CreateEditFrame(FakeOwner(), FakeParent()), FakeFrame());
    // A null owner is passed on as it is, which Calls[1] confirms below.
    EXPECT_EQ(Board.CreateDRCOptionsFrame(nullptr, FakeParent()), FakeFrame());
    // Two frames but three calls: a successful options frame is followed by its loading.
    ASSERT_EQ(Frames.Calls.size(), 3u);
    EXPECT_EQ(Frames.Calls[0].What, "class");
    EXPECT_EQ(Frames.Calls[0].Class, &Class);
    EXPECT_EQ(Frames.Calls[0].Owner, FakeOwner());
    EXPECT_EQ(Frames.Calls[0].Parent, FakeParent());
    EXPECT_EQ(Frames.Calls[1].What, "drc");
    EXPECT_EQ(Frames.Calls[1].Owner, nullptr);
    EXPECT_EQ(Frames.Calls[1].Parent, FakeParent());
    EXPECT_EQ(Frames.Calls[2].What, "load");
    EXPECT_EQ(Frames.Calls[2].Board, &Board);

    // A frame that could not be made is not loaded.
    Frames.Calls.clear();
    Frames.Answer = nullptr;
    EXPECT_EQ(Board.CreateDRCOptionsFrame(FakeOwner(), FakeParent()), nullptr);
    // The creation was tried, and no "load" follows it.
    ASSERT_EQ(Frames.Calls.size(), 1u);
    EXPECT_EQ(Frames.Calls[0].What, "drc");
}

}  // namespace
}  // namespace trazelle
