// The selection scopes and the copper walks on a small board in a view: touching copper of any
// net (keep-outs left out), the physical connection that stops at pads, Esc during a walk, the
// snap-grid test, the inside-area scope with and without Ctrl, everything, locked objects and
// the selection of what a rule governs.
#include "editing/SelectionScopes.h"

#include "EditingFixture.h"
#include "editing/ConnectedCopper.h"
#include "editing/EditorTable.h"
#include "editing/InputSeam.h"
#include "model/base/PcbParam.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "setup/preferences/PreferenceUnit.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

// Runs the selection scopes and the walks along touching copper on a small board shown in a view,
// and checks which objects end up collected or selected. The base fixture prepares the editor
// table, the shown layers, a scripted Ctrl key and headless message boxes; a derived one lays out
// a fixed patch of copper for the walks. Each test builds its objects, calls one entry point and
// reads the result from the returned list, the objects' selected flags or the board's selection.
// Objects are handed to the board or to a component when built, and the tests keep only plain
// pointers to them.
constexpr Coord Mil = 10000;
// The layouts start from this point, which is 100 * Mil on each axis, so an object at C0 + 20 *
// Mil lies at 120 mil.
constexpr Coord C0 = 1000000;

// Ctrl held or not, everything else the platform's.
class TCtrlInput : public TModalInput {
public:
    // The test framework builds a fresh fixture for each test, so a test that sets this does not
    // leave Ctrl held for the next one.
    bool Ctrl = false;
    bool KeyDown(int VirtualKey) override { return VirtualKey == VK_CONTROL ? Ctrl : TModalInput::KeyDown(VirtualKey); }
};

class SelectionScopesTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The base set-up has to come first, because the view used below belongs to it; the table
        // is freed again before the base is torn down.
        CreateEditorTable();
        for (Integer L : {Integer(eTopLayer), Integer(eBottomLayer), Integer(eTopOverlay), Integer(eMultiLayer)})
            View->SetLayerShown(L, true);
        View->SetCurrentLayer(eTopLayer);
        TModalScript::Instance().SetHeadless(true);
        // The hook keeps the address of a fixture member, so TearDown has to take it off before
        // the fixture is destroyed.
        SetModalInput(&Input);
    }
    void TearDown() override {
        SetModalInput(nullptr);
        TModalScript::Instance().Reset();
        TModalScript::Instance().SetHeadless(false);
        // Only one test installs the preferences. Freeing them here rather than in its body also
        // covers that test leaving early through a failed ASSERT.
        FreePreferenceUnit();
        FreeEditorTable();
        ViewFixture::TearDown();
    }
    TNet* AddNet(const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    // The width of 2 mil puts the copper's edge 1 mil from the centre line, which the touching
    // distances of the copper layout count on.
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* Net, TLayer Layer = eTopLayer) {
        auto* T = new TTrack;
        T->Layer = Layer;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 2 * Mil;
        T->Net = Net;
        Board->AddPrimitive(T);
        return T;
    }
    // Builds a pad without giving it to anyone: AddPad hands it to the board, AddComponent to a
    // component. The size of 6 mil means it reaches 3 mil from its centre.
    TPad* MakePad(Coord X, Coord Y, TNet* Net) {
        auto* P = new TPad;
        P->Layer = eTopLayer, P->X = X, P->Y = Y, P->HoleSize = 0;
        P->SetTopShape(TShapeKind(1)), P->SetTopXSize(6 * Mil), P->SetTopYSize(6 * Mil);
        P->Net = Net;
        return P;
    }
    TPad* AddPad(Coord X, Coord Y, TNet* Net) {
        TPad* P = MakePad(X, Y, Net);
        Board->AddPrimitive(P);
        return P;
    }
    // A component of two pads, 20 mil apart on X, the first at (X, Y).
    TComp* AddComponent(Coord X, Coord Y) {
        auto* C = new TComp;
        C->Designator->SetText("U1");
        C->CommentOn = true;
        // Holds the pads of the component built last; a second call replaces both pointers.
        CompPads[0] = MakePad(X, Y, nullptr);
        CompPads[1] = MakePad(X + 20 * Mil, Y, nullptr);
        C->AddPrimitive(CompPads[0]);
        C->AddPrimitive(CompPads[1]);
        Board->AddPrimitive(C);
        return C;
    }
    // Writes the two corners as the parameter text the area scopes take, in whole mils: 900000
    // becomes 90mil. Pass multiples of Mil, so that the text gives the corner exactly.
    std::string AreaParameters(Coord X1, Coord Y1, Coord X2, Coord Y2) const {
        auto Mils = [](Coord V) { return std::to_string(V / Mil) + "mil"; };
        return "Location1.X=" + Mils(X1) + "|Location1.Y=" + Mils(Y1) + "|Location2.X=" + Mils(X2) +
               "|Location2.Y=" + Mils(Y2);
    }
    // Compares addresses, so an equal object elsewhere does not count, and the order of the walk
    // does not matter.
    static bool Holds(const std::vector<TPrimitive*>& List, const TPrimitive* P) {
        return std::find(List.begin(), List.end(), P) != List.end();
    }

    TCtrlInput Input;
    std::array<TPad*, 2> CompPads{};
};

// Two tracks joined through a pad, a track of another net touching the first, a keep-out
// track touching it and a track off by itself.
class CopperTest : public SelectionScopesTest {
protected:
    void SetUp() override {
        SelectionScopesTest::SetUp();
        Gnd = AddNet("GND");
        Vcc = AddNet("VCC");
        First = AddTrack(C0, C0, C0 + 40 * Mil, C0, Gnd);
        Pad = AddPad(C0 + 40 * Mil, C0, Gnd);
        // Pad and track just meet: the pad at 40 mil reaches 3 mil to 43, and this track, starting
        // at 44, reaches 1 mil back to 43. The first track's copper ends near 41, so the pad is
        // the only link between the two tracks.
        Second = AddTrack(C0 + 44 * Mil, C0, C0 + 60 * Mil, C0, Gnd);
        // Starts in the middle of the first track, not at one of its ends, so the walks must find
        // contact along the body too.
        Branch = AddTrack(C0 + 10 * Mil, C0, C0 + 10 * Mil, C0 + 20 * Mil, Gnd);
        Foreign = AddTrack(C0, C0, C0, C0 - 20 * Mil, Vcc);
        // Shares its start with the first and the foreign track, so contact cannot be what keeps
        // it out of a result.
        Keepout = AddTrack(C0, C0, C0 - 20 * Mil, C0, nullptr);
        Keepout->SetKeepout(true);
        // Same net as the first track but 40 mil past the end of the second, so belonging to the
        // net without touching is not enough.
        Apart = AddTrack(C0 + 100 * Mil, C0, C0 + 120 * Mil, C0, Gnd);
    }
    TNet *Gnd = nullptr, *Vcc = nullptr;
    TTrack *First = nullptr, *Second = nullptr, *Branch = nullptr, *Foreign = nullptr, *Keepout = nullptr,
           *Apart = nullptr;
    TPad* Pad = nullptr;
};

TEST_F(CopperTest, ConnectedCopperFollowsTouchingCopperOfAnyNetButNoKeepout) {
    std::vector<TPrimitive*> Copper;
    // With a list given the walk only collects; with nullptr in its place, as further down, it
    // selects what it finds.
    ASSERT_TRUE(SelectConnectedCopper(First, false, &Copper));
    for (TPrimitive* P :
         {(TPrimitive*)First, (TPrimitive*)Pad, (TPrimitive*)Second, (TPrimitive*)Branch, (TPrimitive*)Foreign})
        EXPECT_TRUE(Holds(Copper, P));
    EXPECT_FALSE(Holds(Copper, Keepout));
    EXPECT_FALSE(Holds(Copper, Apart));
    // The exact count also rules out an object listed twice, which the membership checks above
    // would let through.
    EXPECT_EQ(Copper.size(), 5u);
    EXPECT_EQ(Board->Selection->Count(), 0) << "collecting selects nothing";

    // Selecting: the same objects, and nothing from a keep-out or rule start.
    ASSERT_TRUE(SelectConnectedCopper(Pad, false, nullptr));
    // The walk now starts at the pad and still reaches all five objects, so the result does not
    // hang on the starting object.
    EXPECT_EQ(Board->Selection->Count(), 5);
    EXPECT_TRUE(Second->GetSelected());
    EXPECT_FALSE(Keepout->GetSelected());
    EXPECT_FALSE(SelectConnectedCopper(Keepout, false, nullptr));
    EXPECT_FALSE(SelectConnectedCopper(nullptr, false, nullptr));
}

TEST_F(CopperTest, PhysicalConnectionStopsAtPadsAndDeselectsTheRestOfTheNet) {
    // Selected beforehand so that the walk has something to take off; otherwise the check on it
    // below would pass without any deselecting.
    Apart->SetSelected(true);
    std::vector<TPrimitive*> Members;
    ASSERT_TRUE(CollectPhysicalConnection(First, Members));
    // The branch touches the first track only; the second lies beyond the pad.
    EXPECT_EQ(Members, (std::vector<TPrimitive*>{First, Branch}));
    EXPECT_TRUE(First->GetSelected());
    EXPECT_TRUE(Branch->GetSelected());
    EXPECT_FALSE(Pad->GetSelected());
    EXPECT_FALSE(Second->GetSelected());
    EXPECT_FALSE(Apart->GetSelected()) << "the other members of the net are deselected";
    // It touches the first track, but this walk stays within the net, unlike the connected copper
    // walk.
    EXPECT_FALSE(Foreign->GetSelected());

    // The collection the processes use leaves the selection alone.
    Board->Selection->Clear();
    // Emptied by hand, so the exact comparison below holds whether the walk appends to the list or
    // replaces it.
    Members.clear();
    ASSERT_TRUE(CollectNetCopperToPads(Second, Members));
    EXPECT_EQ(Members, (std::vector<TPrimitive*>{Second}));
    EXPECT_EQ(Board->Selection->Count(), 0);
    EXPECT_FALSE(CollectPhysicalConnection(Keepout, Members)) << "no net, no connection";
}

TEST_F(CopperTest, EscConfirmedStopsTheWalkAndEscDeclinedGoesOnAndReachesItsWindow) {
    // The key and the answer to the question it raises must both be waiting before the call,
    // because the walk runs to its end inside it.
    PostKeyInput(Window, WM_KEYDOWN, VK_ESCAPE);
    ScriptMessageAnswer(IDYES, "", "Confirm Abort Process");
    std::vector<TPrimitive*> Copper;
    SelectConnectedCopper(First, false, &Copper);
    // Only fewer than five is asked for, since the number of objects found before the walk looks
    // for Esc is not part of the rule.
    EXPECT_LT(Copper.size(), 5u);

    PostKeyInput(Window, WM_KEYDOWN, VK_ESCAPE);
    ScriptMessageAnswer(IDNO, "", "Confirm Abort Process");
    Copper.clear();
    SelectConnectedCopper(First, false, &Copper);
    EXPECT_EQ(Copper.size(), 5u);
    MSG Msg{};
    // After the answer No the key is still in the queue for its window. Taking it out here proves
    // that and leaves nothing behind.
    ASSERT_TRUE(PeekMessage(&Msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(Msg.wParam, WPARAM(VK_ESCAPE));
}

TEST_F(SelectionScopesTest, SnapGridTestCountsFromTheOriginAndTakesAZeroGridAsOnGrid) {
    Board->SnapGridSizeX = Board->SnapGridSizeY = 5 * Mil;
    Board->OriginX = Board->OriginY = 100 * Mil;
    // Offsets are taken from the origin at 100 mil with a step of 5: 102 is 2 off the grid, 105 is
    // one step, and 95 and 90 are one and two steps on the negative side, which count as well.
    struct {
        Coord X, Y;
        bool On;
    } const Cases[] = {{102 * Mil, 100 * Mil, false},
                       {105 * Mil, 110 * Mil, true},
                       {100 * Mil, 101 * Mil, false},
                       {95 * Mil, 90 * Mil, true}};
    for (const auto& C : Cases) EXPECT_EQ(IsOnSnapGrid(*Board, C.X, C.Y), C.On) << C.X << "," << C.Y;
    // A step this small is taken as no grid in X. The offset of 20003 is 50007.5 steps of 0.4, so
    // a plain multiple test would say off grid.
    Board->SnapGridSizeX = 0.4;
    EXPECT_TRUE(IsOnSnapGrid(*Board, 102 * Mil + 3, 100 * Mil));

    // The real step has to be back before the scope runs, or the pad at 102 mil would pass as on
    // grid and not be selected.
    Board->SnapGridSizeX = 5 * Mil;
    TPad* Off = AddPad(102 * Mil, 100 * Mil, nullptr);
    TPad* On = AddPad(105 * Mil, 110 * Mil, nullptr);
    ASSERT_TRUE(RunSelectScope(TSelectScope::OffGridPads, View, *Board, {}));
    EXPECT_TRUE(Off->GetSelected());
    EXPECT_FALSE(On->GetSelected());
}

TEST_F(SelectionScopesTest, InsideAreaTakesAWholeComponentWithoutCtrlAndItsMembersWithCtrl) {
    TComp* Comp = AddComponent(C0, C0);
    TPrimitive* Left = CompPads[0];
    TTrack* Loose = AddTrack(C0, C0 + 10 * Mil, C0 + 5 * Mil, C0 + 10 * Mil, nullptr);
    const std::string Whole = AreaParameters(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 40 * Mil, C0 + 20 * Mil);
    // The right edge at 110 mil falls between the pads, which span 97 to 103 and 117 to 123, so
    // only the first pad lies inside.
    const std::string Half = AreaParameters(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 20 * Mil);

    ASSERT_TRUE(RunSelectScope(TSelectScope::InsideArea, View, *Board, Whole));
    EXPECT_TRUE(Comp->GetSelected());
    // The component is selected as one object; its pads do not get the flag themselves.
    EXPECT_FALSE(Left->GetSelected());
    EXPECT_TRUE(Loose->GetSelected());

    DeselectAllWithRefresh(Board.get());
    ASSERT_TRUE(RunSelectScope(TSelectScope::InsideArea, View, *Board, Half));
    EXPECT_FALSE(Comp->GetSelected());
    EXPECT_FALSE(Left->GetSelected());

    Input.Ctrl = true;
    ASSERT_TRUE(RunSelectScope(TSelectScope::InsideArea, View, *Board, Half));
    EXPECT_FALSE(Comp->GetSelected());
    EXPECT_TRUE(Left->GetSelected());
    EXPECT_FALSE(CompPads[1]->GetSelected());

    // Deselecting inside the area takes the loose track off, outside it leaves nothing else.
    ASSERT_TRUE(RunDeselectScope(TSelectScope::InsideArea, View, *Board, Half));
    EXPECT_FALSE(Loose->GetSelected());
    // Ctrl is still held, so deselecting reaches the member pad just as selecting did.
    EXPECT_FALSE(Left->GetSelected());
}

TEST_F(SelectionScopesTest, OutsideAreaSelectsWhatLiesBeyondTheRectangle) {
    TTrack* Inside = AddTrack(C0, C0, C0 + 5 * Mil, C0, nullptr);
    TTrack* Outside = AddTrack(C0 + 50 * Mil, C0, C0 + 55 * Mil, C0, nullptr);
    const std::string Area = AreaParameters(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 10 * Mil);
    ASSERT_TRUE(RunSelectScope(TSelectScope::OutsideArea, View, *Board, Area));
    EXPECT_FALSE(Inside->GetSelected());
    EXPECT_TRUE(Outside->GetSelected());
    ASSERT_TRUE(RunDeselectScope(TSelectScope::OutsideArea, View, *Board, Area));
    EXPECT_FALSE(Outside->GetSelected());
}

TEST_F(SelectionScopesTest, AllTakesComponentsWithTheirTextsAndLockedObjectsOnlyWhenUnprotected) {
    TComp* Comp = AddComponent(C0, C0);
    TTrack* Locked = AddTrack(C0, C0 + 10 * Mil, C0 + 5 * Mil, C0 + 10 * Mil, nullptr);
    Locked->SetMoveable(false);
    TTrack* Loose = AddTrack(C0, C0 + 30 * Mil, C0 + 5 * Mil, C0 + 30 * Mil, nullptr);

    // This scope also runs without a view.
    ASSERT_TRUE(RunSelectScope(TSelectScope::All, nullptr, *Board, {}));
    EXPECT_TRUE(Comp->GetSelected());
    EXPECT_TRUE(Comp->Designator->GetSelected());
    EXPECT_TRUE(Comp->Comment->GetSelected());
    EXPECT_TRUE(Loose->GetSelected());
    ASSERT_TRUE(RunDeselectScope(TSelectScope::All, nullptr, *Board, {}));
    // The streamed text is evaluated only when the check fails, so Items(0) is not read from an
    // empty selection.
    ASSERT_EQ(Board->Selection->Count(), 0)
        << int(Board->Selection->Items(0)->ObjectId) << " " << int(Board->Selection->Items(0)->Layer);

    ASSERT_TRUE(RunSelectScope(TSelectScope::Locked, View, *Board, {}));
    EXPECT_TRUE(Locked->GetSelected());
    EXPECT_FALSE(Loose->GetSelected());
    DeselectAllWithRefresh(Board.get());
    InstallPreferenceUnit();  // the board's own lock test asks the preferences too
    GlobalSystemOptions->ProtectLockedPrimitives = true;
    // The scope still answers true although the protection leaves it nothing to select.
    ASSERT_TRUE(RunSelectScope(TSelectScope::Locked, View, *Board, {}));
    EXPECT_EQ(Board->Selection->Count(), 0);
}

TEST_F(SelectionScopesTest, LayerAndFreeScopesKeepToTheirObjects) {
    TTrack* Top = AddTrack(C0, C0, C0 + 5 * Mil, C0, nullptr);
    // Lies exactly over the top track, so only the layer can tell the two apart.
    TTrack* Bottom = AddTrack(C0, C0, C0 + 5 * Mil, C0, nullptr, eBottomLayer);
    TComp* Comp = AddComponent(C0 + 50 * Mil, C0);
    View->SetCurrentLayer(eBottomLayer);
    ASSERT_TRUE(RunSelectScope(TSelectScope::OnLayer, View, *Board, {}));
    EXPECT_TRUE(Bottom->GetSelected());
    EXPECT_FALSE(Top->GetSelected());
    ASSERT_TRUE(RunDeselectScope(TSelectScope::OnLayer, View, *Board, {}));
    EXPECT_FALSE(Bottom->GetSelected());

    // The current layer is still the bottom one, yet free objects are taken from both layers.
    ASSERT_TRUE(RunSelectScope(TSelectScope::Free, View, *Board, {}));
    EXPECT_TRUE(Top->GetSelected());
    EXPECT_TRUE(Bottom->GetSelected());
    EXPECT_FALSE(CompPads[0]->GetSelected()) << "component pads are not free";
    ASSERT_TRUE(RunDeselectScope(TSelectScope::Free, View, *Board, {}));
    EXPECT_EQ(Board->Selection->Count(), 0);
}

TEST_F(SelectionScopesTest, SelectByRuleSelectsWhatTheRuleGovernsThenDeselectsIt) {
    std::unique_ptr<TRule> Owned = CreateRuleByKind(2);
    Owned->SetScope1Expression("IsTrack");
    Owned->EnableFlags = 1;
    // Taken before release() hands the rule to the board; from then on the board owns it and this
    // pointer only refers to it.
    TRule* Rule = Owned.get();
    Board->AddPrimitive(Owned.release());
    Board->SortRuleLists();
    TTrack* Track = AddTrack(C0, C0, C0 + 5 * Mil, C0, nullptr);
    TPad* Pad = AddPad(C0 + 50 * Mil, C0, nullptr);

    SelectByRule(*Rule, *Board);
    EXPECT_TRUE(Track->GetSelected());
    EXPECT_FALSE(Pad->GetSelected());
    // The same call acts as a switch: with the governed track already selected, it takes the
    // selection off.
    SelectByRule(*Rule, *Board);
    EXPECT_FALSE(Track->GetSelected());
}

}  // namespace
