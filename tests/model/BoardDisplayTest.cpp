/*
 * Drives a TBoard through showing, masking, selecting, zooming and repainting its objects, and
 * through the clean view switch and bulk enabling, then checks object flags against what fake
 * services recorded. The fakes plug themselves into shared service hooks in their constructors and
 * unplug in their destructors, so a fake must be alive during the call it observes, and two for
 * the same hook must not overlap. ShowFixture supplies a board with three objects. Lists may also
 * hold rules, classes or groups, which the board resolves to the objects they stand for.
 */
#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "services/editing/CleanViewServices.h"
#include "services/editing/OutlineEditServices.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/setup/NamingPreferenceServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

// Nothing clears these vectors between calls, so a test that checks a second step either empties
// them first or counts on the running total.
class TRepaintRecorder : public TViewManagerServices {
public:
    TRepaintRecorder() { InstallViewManagerServices(this); }
    ~TRepaintRecorder() override { ResetViewManagerServices(); }
    void RepaintPrimitive(TBoard&, TPrimitive& P) override { Repainted.push_back(&P); }
    void RedrawAll(TBoard&) override { Notices.push_back("RedrawAll"); }
    void RefreshLists(TBoard&) override { Notices.push_back("RefreshLists"); }
    void ZoomToRect(TBoard&, Coord X1, Coord Y1, Coord X2, Coord Y2) override { Zooms.push_back({X1, Y1, X2, Y2}); }
    std::vector<TPrimitive*> Repainted;
    std::vector<std::string> Notices;
    std::vector<std::vector<Coord>> Zooms;
};

// A set ignores the order of repaints and folds repeats into one, so it shows which objects were
// touched but not how often.
std::set<TPrimitive*> Sorted(const std::vector<TPrimitive*>& L) { return {L.begin(), L.end()}; }

// The boxes and the recorder exist before the constructor body adds the boxes to the board,
// because members are built in declaration order. Destruction runs the other way: the recorder
// unhooks itself, then the board goes, then the router.
struct ShowFixture : ::testing::Test {
    ShowFixture() {
        for (TPrimitive* P : {A, B, C}) Board.AddPrimitive(P);
        Board.ExtentX1 = 0, Board.ExtentY1 = 0, Board.ExtentX2 = 100000000, Board.ExtentY2 = 100000000;
    }
    test::TRouterScope Router;
    TBoard Board;
    TTestBox* A = new TTestBox(eTrackObject, eTopLayer, 10000000, 10000000, 20000000, 20000000);
    TTestBox* B = new TTestBox(eTrackObject, eBottomLayer, 50000000, 50000000, 60000000, 60000000);
    TTestBox* C = new TTestBox(eFillObject, eMechanical1, 0, 0, 100, 100);
    TRepaintRecorder Views;
};

TEST_F(ShowFixture, ExclusiveMaskDimsEverythingElseAndRepaintsOnlyTheChanges) {
    C->SetEnabled(false);
    // A is already enabled and stays so, B is switched off and C is switched on. Only the two that
    // changed are repainted, and neither zoom nor selection moves.
    Board.ShowObjects({A, C}, ShowMask, true);
    EXPECT_TRUE(A->GetEnabled());
    EXPECT_FALSE(B->GetEnabled());
    EXPECT_TRUE(C->GetEnabled());
    EXPECT_EQ(Sorted(Views.Repainted), (std::set<TPrimitive*>{B, C}));
    EXPECT_EQ(Views.Notices, (std::vector<std::string>{"RefreshLists", "RedrawAll"}));
    EXPECT_TRUE(Views.Zooms.empty());
    EXPECT_EQ(Board.Selection->Count(), 0);

    // Without Exclusive the others keep their state.
    Views.Repainted.clear();
    Board.ShowObjects({B}, ShowMask, false);
    EXPECT_TRUE(A->GetEnabled());
    EXPECT_TRUE(B->GetEnabled());
    EXPECT_EQ(Views.Repainted, std::vector<TPrimitive*>{B});
}

TEST_F(ShowFixture, NonExclusiveZoomsWidenAndSmallSetsGetAFiveHundredMilSquare) {
    Board.ShowObjects({A}, ShowZoom, true);
    // Without Exclusive the new bounds join the remembered rectangle: 10000000 to 20000000 and
    // 50000000 to 60000000 give 10000000 to 60000000 on both axes.
    Board.ShowObjects({B}, ShowZoom, false);
    ASSERT_EQ(Views.Zooms.size(), 2u);
    EXPECT_EQ(Views.Zooms[0], (std::vector<Coord>{10000000, 10000000, 20000000, 20000000}));
    EXPECT_EQ(Views.Zooms[1], (std::vector<Coord>{10000000, 10000000, 60000000, 60000000}));
    EXPECT_TRUE(Board.LastShownRectValid);
    EXPECT_EQ(Board.LastShownRectX2, 60000000);
    // An exclusive showing starts afresh; a tiny set near the corner is widened, then clipped.
    Board.ShowObjects({C}, ShowZoom, true);
    // The centre of C is 50, and 2500000 to either side gives -2499950 to 2500050; the lower bound
    // is then raised to the extent at 0.
    EXPECT_EQ(Views.Zooms[2], (std::vector<Coord>{0, 0, 2500050, 2500050}));
    // Nothing to zoom to: no notification, the remembered rectangle stays.
    Board.ShowObjects({}, ShowZoom, false);
    EXPECT_EQ(Views.Zooms.size(), 3u);
}

TEST_F(ShowFixture, SelectingSkipsObjectsWhoseOwnerIsEnabledAndKeepsEnabledStates) {
    test::TTestOwnerServices Owners;
    test::TTestOwner Net(eNetObject);
    B->Net = test::LinkTo<TNet>(Net);
    B->SetInNet(true);
    A->SetEnabled(false);
    Board.ShowObjects({A, B}, ShowSelect, false);
    EXPECT_TRUE(A->GetSelected());
    EXPECT_FALSE(A->GetEnabled());  // enabled only for the selection test
    EXPECT_FALSE(B->GetSelected());  // its net is enabled: the net shows it
    // With its net disabled nothing else shows B, so the same request now selects it. The recorder
    // was not cleared, so the next check covers both calls.
    Net.SetEnabled(false);
    Board.ShowObjects({B}, ShowSelect, false);
    EXPECT_TRUE(B->GetSelected());
    EXPECT_EQ(Sorted(Views.Repainted), (std::set<TPrimitive*>{A, B}));

    // Exclusive: the selection becomes exactly the list.
    Board.ShowObjects({C}, ShowSelect, true);
    EXPECT_FALSE(A->GetSelected());
    EXPECT_FALSE(B->GetSelected());
    EXPECT_TRUE(C->GetSelected());
    EXPECT_EQ(Board.Selection->Count(), 1);
    // Net is a local and dies with this body, while B lives on in the fixture's board. The link is
    // cut first so that B keeps no dangling pointer.
    B->SetInNet(false);
    B->Net = nullptr;
}

TEST_F(ShowFixture, UnmarkAllClearsFilterMaskAndSelection) {
    Board.FilterExpression = "IsTrack";
    // Leaves A enabled and selected, and B and C disabled. UnmarkAll then has a reason to repaint
    // each one: A loses its selection, the others are enabled again.
    Board.ShowObjects({A}, ShowMask | ShowSelect, true);
    ASSERT_FALSE(B->GetEnabled());
    ASSERT_TRUE(A->GetSelected());
    Views.Repainted.clear();
    Views.Notices.clear();
    Board.UnmarkAll();
    EXPECT_TRUE(Board.FilterExpression.empty());
    for (TPrimitive* P : {A, B, C}) EXPECT_TRUE(P->GetEnabled());
    EXPECT_EQ(Board.Selection->Count(), 0);
    EXPECT_FALSE(A->GetSelected());
    EXPECT_EQ(Sorted(Views.Repainted), (std::set<TPrimitive*>{A, B, C}));
    EXPECT_EQ(Views.Notices, (std::vector<std::string>{"RefreshLists", "RedrawAll"}));
}

TEST_F(ShowFixture, SetEnabledOnLayersNarrowsByLayersAndKinds) {
    // An empty layer set and a kind mask of 0 mean no restriction, so this reaches all three
    // objects. Once either is given, objects outside it keep their state, as B does in the next
    // call and A in the one after.
    SetEnabledOnLayers(&Board, LayerSet{}, 0, false);
    for (TPrimitive* P : {A, B, C}) EXPECT_FALSE(P->GetEnabled());
    SetEnabledOnLayers(&Board, LayerSet{eTopLayer, eMechanical1}, 0, true);
    EXPECT_TRUE(A->GetEnabled());
    EXPECT_FALSE(B->GetEnabled());
    EXPECT_TRUE(C->GetEnabled());
    SetEnabledOnLayers(&Board, LayerSet{}, ObjectBit(eFillObject), false);
    EXPECT_TRUE(A->GetEnabled());
    EXPECT_FALSE(C->GetEnabled());
    SetEnabledOnLayers(nullptr, LayerSet{}, 0, true);  // no board: nothing
    // The outline-edit default goes through the same operation.
    OutlineEditServices().SetEnabledOnAllObjects(Board, true);
    for (TPrimitive* P : {A, B, C}) EXPECT_TRUE(P->GetEnabled());
}

// Rules whose first scope matches A and second scope matches B, and only while enabled.
class TFakeRules : public TRuleObjectServices {
public:
    TFakeRules(TPrimitive* AFirst, TPrimitive* ASecond) : First(AFirst), Second(ASecond) {
        InstallRuleObjectServices(this);
    }
    ~TFakeRules() override { InstallRuleObjectServices(nullptr); }
    // operator[] inserts a missing rule as false, so a rule nobody registered counts as disabled
    // and its scopes match nothing.
    bool GetRuleEnabled(const TPrimitive& R) override { return Enabled[&R]; }
    void SetRuleEnabled(TPrimitive& R, bool V) override { Enabled[&R] = V; }
    bool Scope1Matches(TPrimitive& R, TPrimitive& O) override { return Enabled[&R] && &O == First; }
    bool Scope2Matches(TPrimitive& R, TPrimitive& O) override { return Enabled[&R] && &O == Second; }
    TPrimitive* First;
    TPrimitive* Second;
    std::map<const TPrimitive*, bool> Enabled;
};

TEST_F(ShowFixture, ListItemsStandForTheirObjects) {
    TFakeRules Rules(A, B);
    auto* Clearance = new TTestBox(eRuleObject, eTopLayer);  // kind 0 judges pairs
    auto* Width = new TTestBox(eRuleObject, eTopLayer);
    Width->RuleKind = 2;  // a unary kind: the second scope is not asked
    Board.AddPrimitive(Clearance);
    Board.AddPrimitive(Width);
    Rules.Enabled[Clearance] = false;
    Rules.Enabled[Width] = false;

    // Both scopes demand an enabled rule, yet Clearance is disabled here. Getting A and B shows
    // that the rule is enabled while its scopes are asked and restored afterwards.
    std::unique_ptr<TGroup> G = Board.MakeGroupFromList({Clearance});
    ASSERT_TRUE(G);
    std::vector<TPrimitive*> Kids;
    G->ForEachChild([&Kids](TPrimitive* P) { Kids.push_back(P); });
    EXPECT_EQ(Sorted(Kids), (std::set<TPrimitive*>{A, B}));
    EXPECT_FALSE(Rules.Enabled[Clearance]);  // put back
    EXPECT_EQ(G->Board, &Board);

    Board.ShowGroup(G.get(), ShowSelect, true);
    EXPECT_TRUE(A->GetSelected());
    EXPECT_TRUE(B->GetSelected());
    EXPECT_FALSE(Clearance->GetSelected());
    const int Alive = test::TTestBox::Alive;
    G.reset();  // the children stay
    EXPECT_EQ(test::TTestBox::Alive, Alive);

    Kids.clear();
    // Width yields A through its first scope; C is no rule and stands for itself, once for each
    // time it is listed.
    G = Board.MakeGroupFromList({Width, C, C});
    G->ForEachChild([&Kids](TPrimitive* P) { Kids.push_back(P); });
    EXPECT_EQ(Kids, (std::vector<TPrimitive*>{A, C, C}));  // duplicates are kept

    // An empty list gives no group at all, so callers must be ready for null.
    EXPECT_EQ(Board.MakeGroupFromList({}), nullptr);
    EXPECT_EQ(Board.MakeGroupFromPrimitives({}), nullptr);
}

// The inner block destroys the board and the router before the owner services are reset at the
// end.
TEST(BoardDisplay, ClassesGiveTheirMemberNetsByName) {
    {
        test::TRouterScope Router;
        TBoard Board;
        std::vector<TPrimitive*> Nets;
        for (const char* Name : {"GND", "VCC", "CLK"}) {
            auto* N = new TNet;
            N->SetName(Name);
            Board.AddPrimitive(N);
            Nets.push_back(N);
        }
        TObjectClass NetClass(ckNetClass);
        NetClass.AddMemberName("GND");
        NetClass.AddMemberName("CLK");
        TObjectClass LayerClass(ckLayerClass);
        LayerClass.AddMemberName("GND");
        std::unique_ptr<TGroup> G = Board.MakeGroupFromList({&NetClass, &LayerClass});
        ASSERT_TRUE(G);
        std::vector<TPrimitive*> Kids;
        G->ForEachChild([&Kids](TPrimitive* P) { Kids.push_back(P); });
        EXPECT_EQ(Sorted(Kids), (std::set<TPrimitive*>{Nets[0], Nets[2]}));
    }
    InstallOwnerServices(nullptr);
}

// Ignores the view it is given, so a test can pass a mere token. A layer missing from the map
// reads as hidden. One grid starts shown and one hidden, which tells restoring apart from simply
// showing everything.
struct TFakeCleanView : TCleanViewServices {
    TFakeCleanView() { InstallCleanViewServices(this); }
    ~TFakeCleanView() override { ResetCleanViewServices(); }
    bool IsLayerShown(IPCBGraphicalViewInterface&, Integer L) override { return Shown[L]; }
    void SetLayerShown(IPCBGraphicalViewInterface&, Integer L, bool V) override { Shown[L] = V; }
    std::map<Integer, bool> Shown{{eGridColor1, true}, {eGridColor10, false}};
};

TEST(BoardDisplay, CleanViewHidesSheetAndGridsAndPutsThemBack) {
    test::TRouterScope Router;
    TBoard Board;
    ASSERT_TRUE(Board.Sheet);
    Board.Sheet->ShowSheet = true;
    TFakeCleanView Clean;
    Clean.SetBackgroundColor(0x123456);
    int ViewObject = 0;
    auto* View = reinterpret_cast<IPCBGraphicalViewInterface*>(&ViewObject);

    ToggleCleanViewMode(&Board, nullptr, false);  // no view: nothing
    EXPECT_TRUE(Board.Sheet->ShowSheet);

    OutlineEditServices().ToggleCleanViewMode(Board, View, false);  // the default is the board's
    EXPECT_FALSE(Board.Sheet->ShowSheet);
    EXPECT_EQ(Clean.GetBackgroundColor(), NamingPreferenceServices().CleanViewBackgroundColor());
    EXPECT_FALSE(Clean.Shown[eGridColor1]);
    EXPECT_FALSE(Clean.Shown[eGridColor10]);

    // Passing true puts back what the hiding call found: eGridColor1 is shown again, while
    // eGridColor10 was hidden before and stays hidden.
    ToggleCleanViewMode(&Board, View, true);
    EXPECT_TRUE(Board.Sheet->ShowSheet);
    EXPECT_EQ(Clean.GetBackgroundColor(), 0x123456u);
    EXPECT_TRUE(Clean.Shown[eGridColor1]);
    EXPECT_FALSE(Clean.Shown[eGridColor10]);
}

// The two surplus Enable calls leave the counter at 0, so a single Disable is enough to block
// interruption and a single Enable to allow it again. The calls end balanced, which leaves the
// shared counter as it was found.
TEST(BoardDisplay, RedrawInterruptCounterNeverGoesBelowZero) {
    EXPECT_TRUE(IsRedrawInterruptible());
    EnableRedrawInterrupt();
    EnableRedrawInterrupt();
    EXPECT_TRUE(IsRedrawInterruptible());
    DisableRedrawInterrupt();
    EXPECT_FALSE(IsRedrawInterruptible());
    EnableRedrawInterrupt();
    EXPECT_TRUE(IsRedrawInterruptible());
}

TEST(BoardDisplay, OnlyObjectsWhoseStateChangedAreRepainted) {
    test::TRouterScope Router;
    TBoard Board;
    auto* A = new TTestBox(eTrackObject, eTopLayer);
    auto* B = new TTestBox(eTrackObject, eBottomLayer);
    auto* C = new TTestBox(eFillObject, eConnectLayer);
    for (TPrimitive* P : {A, B, C}) Board.AddPrimitive(P);
    TRepaintRecorder Views;
    // The snapshot is the base for the later comparison, so it must be taken before the enabled
    // and selected states change.
    Board.SnapshotDisplayState();
    B->SetEnabled(false);
    C->SetSelectedBit(true);
    Board.RepaintChangedDisplayState();
    // Repaint order is free, hence the sorting. Plain vectors are kept so that an object painted
    // twice would fail the check.
    std::sort(Views.Repainted.begin(), Views.Repainted.end());
    std::vector<TPrimitive*> Expected = {B, C};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Views.Repainted, Expected);

    Board.SetAllEnabled(true);
    // Nothing is disabled at this point, so no object gets TempFlag4. Setting it on A by hand
    // shows that DisableMarkedObjects goes by the flag alone.
    Board.MarkDisabledObjects();
    EXPECT_FALSE(A->GetTempFlag4());
    A->SetTempFlag4(true);
    Views.Repainted.clear();
    Board.DisableMarkedObjects();
    EXPECT_FALSE(A->GetEnabled());
    EXPECT_TRUE(B->GetEnabled());
    EXPECT_EQ(Views.Repainted, std::vector<TPrimitive*>{A});
}

TEST(BoardDisplay, FittingWidensSmallRectanglesAndClipsToTheExtents) {
    TBoard Board;
    Board.ExtentX1 = 0, Board.ExtentY1 = 0, Board.ExtentX2 = 100000000, Board.ExtentY2 = 100000000;
    Coord X1 = 10000000, Y1 = 10000000, X2 = 10100000, Y2 = 10200000;
    // The centre is 10050000, 10100000 and both sides are under 5000000, so each grows to 5000000
    // around it: 7550000 to 12550000 and 7600000 to 12600000.
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{7550000, 7600000, 12550000, 12600000}));
    // Near the corner the widened rectangle is clipped.
    X1 = 0, Y1 = 0, X2 = 100, Y2 = 100;
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 2500050, 2500050}));
    // A rectangle already larger than the minimum keeps its X1 and X2, although both lie outside
    // the board's extents.
    X1 = Y1 = -999990000, X2 = Y2 = 999990000;
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -999990000);
    EXPECT_EQ(X2, 999990000);
}

// In a footprint library every footprint's primitives are enabled, not the board's members;
// a library document without a library falls back to the board.
TEST(SetAllEnabledTest, LibraryDocumentEnablesEveryFootprintPrimitive) {
    struct TLibDocument : TBoardDocument {
        Integer GetDocumentKind() const override { return 1; }
        std::string GetFileName() const override { return "Lib.PcbLib"; }
        bool ForEachLibraryPrimitive(const std::function<void(TPrimitive*)>& Visit) override {
            // False tells the caller that no library was visited, which sends SetAllEnabled back
            // to the board's own members.
            if (!HasLibrary) return false;
            for (TPrimitive* P : Footprints) Visit(P);
            return true;
        }
        bool HasLibrary = true;
        std::vector<TPrimitive*> Footprints;
    };
    test::TRouterScope Router;
    TLibDocument Doc;
    TTestBox InOtherFootprint(eTrackObject, eTopLayer);
    Doc.Footprints = {&InOtherFootprint};
    TBoard Board(&Doc);
    auto* Shown = new TTestBox(eTrackObject, eTopLayer);
    Board.AddPrimitive(Shown);

    Board.SetAllEnabled(false);
    EXPECT_FALSE(InOtherFootprint.GetEnabled()) << "a footprint that is not shown is reached too";

    Doc.HasLibrary = false;
    Board.SetAllEnabled(false);
    EXPECT_FALSE(Shown->GetEnabled());
}

}  // namespace
}  // namespace trazelle
