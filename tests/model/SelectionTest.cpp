#include "model/board/Selection.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "services/editing/HandleServices.h"
#include "services/query/QueryServices.h"
#include "services/server/ViewManagerServices.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

// The selection notices the views get: (primitive, new state).
struct TRecordingViews : TViewManagerServices {
    // Installed for as long as the object lives; the destructor resets the service so that no call
    // can reach a destroyed recorder.
    TRecordingViews() { InstallViewManagerServices(this); }
    ~TRecordingViews() override { ResetViewManagerServices(); }
    // Keeps the address without reading through it, so the expected lists compare identity and
    // order, and entries may outlive the primitive.
    void SelectionChanged(TBoard&, TPrimitive& P, bool Selected) override { Notices.emplace_back(&P, Selected); }
    std::vector<std::pair<TPrimitive*, bool>> Notices;
};

struct SelectionTest : ::testing::Test {
    // The boxes are handed over to the board, which frees them with itself; no test deletes them.
    SelectionTest() {
        for (auto& B : Boxes) {
            B = new TTestBox(eTrackObject, eTopLayer, 0, 0, 10000, 10000);
            Board.AddPrimitive(B);
        }
    }
    ~SelectionTest() override {
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
    }
    test::TRouterScope Router;
    TRecordingViews Views;
    // The order of declaration matters. Board must come before the two references taken from it,
    // and after Views, because members are destroyed in reverse and the recorder has to outlive
    // the board.
    TBoard Board;
    // The board's own set and history.
    TSelectedObjects& Set = *Board.Selection;
    TSelectionHistory& History = *Board.SelectionHistory;
    TTestBox* Boxes[3] = {};
};

TEST_F(SelectionTest, AddAndRemoveKeepBitsAndAnnounceAtOnce) {
    TTestBox* A = Boxes[0];
    Set.Add(A);
    EXPECT_TRUE(A->GetSelected());
    EXPECT_TRUE(Set.Contains(A));
    EXPECT_EQ(Set.Count(), 1);
    EXPECT_EQ(Set.Items(0), A);
    // An index past either end gives null instead of failing: with one entry, both 1 and -1 are
    // outside.
    EXPECT_EQ(Set.Items(1), nullptr);
    EXPECT_EQ(Set.Items(-1), nullptr);

    // Not on a board, or on another board: ignored.
    TTestBox Loose;
    TBoard Other;
    auto* Foreign = new TTestBox;
    Other.AddPrimitive(Foreign);
    Set.Add(&Loose);
    Set.Add(Foreign);
    // Removing a primitive that was not selected is ignored as well. The notice list checked below
    // holds two entries, so none of these three calls announced anything.
    Set.Remove(Boxes[1]);
    EXPECT_EQ(Set.Count(), 1);
    EXPECT_FALSE(Loose.GetSelected());

    Set.Remove(A);
    EXPECT_FALSE(A->GetSelected());
    EXPECT_EQ(Set.Count(), 0);
    EXPECT_EQ(Views.Notices, (std::vector<std::pair<TPrimitive*, bool>>{{A, true}, {A, false}}));

    // The primitive's own switch goes through the set.
    SetPrimitiveSelected(*Boxes[2], true);
    EXPECT_TRUE(Set.Contains(Boxes[2]));
    SetPrimitiveSelected(*Boxes[2], false);
    EXPECT_FALSE(Boxes[2]->GetSelected());
}

TEST_F(SelectionTest, BracketsCollectAnnouncementsUntilTheOutermostCloses) {
    Set.BeginUpdate();
    for (TTestBox* B : Boxes) Set.Add(B);
    // The boxes are already added, but their notices wait for the bracket to close.
    EXPECT_TRUE(Views.Notices.empty());
    Set.EndUpdate();
    EXPECT_EQ(Views.Notices.size(), 3u);

    Views.Notices.clear();
    Set.BeginUpdate();
    Set.Remove(Boxes[0]);
    Set.BeginUpdate();  // an inner bracket keeps what the outer one collected
    Set.Remove(Boxes[1]);
    Set.EndUpdate();
    EXPECT_TRUE(Views.Notices.empty());
    Set.EndUpdate();
    // Both removals arrive together, in the order they were made, though they happened at
    // different depths.
    EXPECT_EQ(Views.Notices, (std::vector<std::pair<TPrimitive*, bool>>{{Boxes[0], false}, {Boxes[1], false}}));
    Set.EndUpdate();  // never below 0
    EXPECT_EQ(Set.GetUpdateDepth(), 0);
}

TEST_F(SelectionTest, SetListSelectsEachOnceAndAnnouncesOnlyTheDifference) {
    auto [A, B, C] = std::tuple{Boxes[0], Boxes[1], Boxes[2]};
    Set.Add(A);
    Set.Add(B);
    Views.Notices.clear();

    TTestBox Loose;
    // Of five entries two count: null and the box without a board are skipped, and the second C
    // adds nothing.
    Set.SetList({C, nullptr, B, C, &Loose});
    EXPECT_EQ(Set.Count(), 2);
    EXPECT_TRUE(Set.Contains(B) && Set.Contains(C));
    EXPECT_FALSE(A->GetSelected());
    EXPECT_TRUE(B->GetSelected());
    // Deselections first, then selections; B stayed and is not announced.
    EXPECT_EQ(Views.Notices, (std::vector<std::pair<TPrimitive*, bool>>{{A, false}, {C, true}}));

    Views.Notices.clear();
    // The same members in another order are no difference, so nothing is announced.
    Set.SetList({C, B});
    EXPECT_TRUE(Views.Notices.empty());
    EXPECT_EQ(Set.Count(), 2);
}

TEST_F(SelectionTest, ClearEmptiesFirstAndSelectOnlyLeavesOne) {
    for (TTestBox* B : Boxes) Set.Add(B);
    Views.Notices.clear();
    // Unlike SetList this clears everything first. Three deselections and one selection make 4
    // notices, and Boxes[1] is announced twice, as deselected and then as selected again.
    Set.SelectOnly(Boxes[1]);
    EXPECT_EQ(Set.Count(), 1);
    EXPECT_EQ(Set.Items(0), Boxes[1]);
    EXPECT_FALSE(Boxes[0]->GetSelected());
    EXPECT_EQ(Views.Notices.size(), 4u);
    EXPECT_EQ(Views.Notices.back(), (std::pair<TPrimitive*, bool>{Boxes[1], true}));
}

TEST_F(SelectionTest, SelectingAComponentDropsTheCachedResultsOfItsChildren) {
    struct TCache : TQueryCacheServices {
        TCache() { InstallQueryCacheServices(this); }
        ~TCache() override { InstallQueryCacheServices(nullptr); }
        void ForgetEntry(TPrimitive& P) override { Forgotten.push_back(&P); }
        std::vector<TPrimitive*> Forgotten;
    } Cache;
    auto* C = new TComp;
    auto* Pad = new TTestBox(ePadObject);
    // The pad joins the component before the component joins the board, so the set meets it as a
    // child and not as a selected member.
    C->AddPrimitive(Pad);
    Board.AddPrimitive(C);
    Pad->QueryCacheIndex = 4;
    C->QueryCacheIndex = 5;
    Set.Add(C);
    // The component has a cache index too, yet only its pad is forgotten when the component is
    // selected.
    EXPECT_EQ(Cache.Forgotten, (std::vector<TPrimitive*>{Pad}));
    EXPECT_EQ(Pad->QueryCacheIndex, -1);
    // The index is given after Add, so the entry found at the back of the list must come from
    // Remove.
    Set.Add(Boxes[0]);
    Boxes[0]->QueryCacheIndex = 1;
    Set.Remove(Boxes[0]);
    EXPECT_EQ(Cache.Forgotten.back(), Boxes[0]);
}

TEST_F(SelectionTest, HandleCursorFollowsTheFirstHandleUnderThePoint) {
    struct THandles : THandleServices {
        THandles() { InstallHandleServices(this); }
        ~THandles() override { InstallHandleServices(nullptr); }
        // Answers 0, meaning no handle, for a primitive without an entry in Codes; the point is
        // ignored, so the tests choose hits by filling the map.
        Integer HandleAtPoint(TPrimitive& P, Coord, Coord, IPCBGraphicalViewInterface*, Integer) override {
            auto It = Codes.find(&P);
            return It == Codes.end() ? 0 : It->second;
        }
        std::map<TPrimitive*, Integer> Codes;
    } Handles;
    // Codes 2 and 5 share the move cursor and 6 to 9 each have a direction. 1 and 10 lie just
    // outside and give no cursor.
    for (auto [Code, Cursor] :
         {std::pair{2, crSizeAll}, std::pair{5, crSizeAll}, std::pair{6, crSizeNS}, std::pair{7, crSizeWE},
          std::pair{8, crSizeNWSE}, std::pair{9, crSizeNESW}, std::pair{1, crNone}, std::pair{10, crNone}})
        EXPECT_EQ(HandleCodeCursor(Code), Cursor) << Code;

    Set.Add(Boxes[0]);
    Set.Add(Boxes[1]);
    // Boxes[0] still answers 0, so the search goes on to Boxes[1] and its code 7. Once Boxes[0]
    // has code 9 it wins, being earlier in the set.
    Handles.Codes[Boxes[1]] = 7;
    EXPECT_EQ(Set.GetHandleCursor(0, 0, nullptr), crSizeWE);
    Handles.Codes[Boxes[0]] = 9;
    EXPECT_EQ(Set.GetHandleCursor(0, 0, nullptr), crSizeNESW);

    std::vector<std::unique_ptr<TTestBox>> More;
    // Two boxes are selected already, so 19 more bring the set to 21. That is no longer small, and
    // the cursor is none although Boxes[0] still reports a handle.
    while (Set.Count() < 21) {
        More.push_back(std::make_unique<TTestBox>());
        Board.AddPrimitive(More.back().get());
        Set.Add(More.back().get());
    }
    EXPECT_FALSE(Set.IsSmall());
    EXPECT_EQ(Set.GetHandleCursor(0, 0, nullptr), crNone);
    Set.Clear();
    // These boxes belong to More. They must leave the board before More is destroyed, or the board
    // would be left holding freed primitives.
    for (auto& M : More) Board.RemovePrimitive(M.get());
}

TEST_F(SelectionTest, SetSelectedGoesThroughTheBoardsSet) {
    TTestBox* A = Boxes[0];
    A->SetSelected(true);
    EXPECT_TRUE(Set.Contains(A));
    EXPECT_TRUE(A->GetSelected());
    A->SetSelected(true);  // already selected: no second entry, no second notice
    EXPECT_EQ(Set.Count(), 1);
    A->SetSelected(false);
    EXPECT_FALSE(Set.Contains(A));
    EXPECT_FALSE(A->GetSelected());
    EXPECT_EQ(Views.Notices, (std::vector<std::pair<TPrimitive*, bool>>{{A, true}, {A, false}}));

    // Removing a selected member deselects it through the set.
    Boxes[1]->SetSelected(true);
    Board.RemovePrimitive(Boxes[1]);
    EXPECT_FALSE(Set.Contains(Boxes[1]));
    EXPECT_FALSE(Boxes[1]->GetSelected());
    EXPECT_FALSE(Boxes[1]->GetInBoard());
    Boxes[1]->SetSelected(true);  // off the board it cannot be selected
    EXPECT_FALSE(Boxes[1]->GetSelected());
    // Put back so that the board owns the box again and frees it.
    Board.AddPrimitive(Boxes[1]);

    // A bit set behind the set's back (undo restores bits directly) is simply cleared.
    Boxes[2]->SetSelectedBit(true);
    Boxes[2]->SetSelected(false);
    EXPECT_FALSE(Boxes[2]->GetSelected());
    EXPECT_EQ(Set.Count(), 0);

    // The board frees selected members with itself without deselecting them (ASan checks
    // that nothing reaches a freed set or object).
    auto B = std::make_unique<TBoard>();
    auto* Kept = new TTestBox;
    B->AddPrimitive(Kept);
    Kept->SetSelected(true);
    EXPECT_TRUE(B->Selection->Contains(Kept));
    // Counted after the selection was announced, so an equal count later shows that destroying the
    // board sent no notice.
    const std::size_t Before = Views.Notices.size();
    B.reset();
    EXPECT_EQ(Views.Notices.size(), Before);
}

TEST_F(SelectionTest, HistoryOfANewBoardChangesNothing) {
    // One box is selected first, so a step that wrongly restored an empty selection would show in
    // the count. The empty history below also shows that Add by itself records no step.
    Set.Add(Boxes[0]);
    History.Back();
    History.Forward();
    EXPECT_EQ(History.Position, -1);
    EXPECT_TRUE(History.Selections.empty());
    EXPECT_EQ(Set.Count(), 1);
    EXPECT_TRUE(History.Recording);
}

}  // namespace
}  // namespace trazelle
