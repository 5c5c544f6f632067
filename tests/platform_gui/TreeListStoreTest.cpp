#include "platform/gui/Modal.h"
#include "platform/gui/TreeList.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace platform;

namespace {

const bool OffscreenSet = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

// Rows enough for slabs of the largest size, which a list that goes leaves for the next ones.
constexpr Integer ManyRows = 20000;

void Fill(TTreeList& List, Integer Tag) {
    for (Integer I = 0; I < ManyRows; ++I) {
        TTreeListNode* N = List.Add();
        N->ImageIndex = Tag;
        N->StateIndex = I;
    }
}

// The slabs of a list that went serve the lists made after it: two lists alive at once never
// share a row's storage, and each keeps what was written into its rows.
TEST(TreeListStore, SlabsOfAListThatWentServeLaterListsApart) {
    Fill(*std::make_unique<TTreeList>(nullptr), 0);
    TTreeList A(nullptr), B(nullptr);
    Fill(A, 1);
    Fill(B, 2);
    std::set<const TTreeListNode*> Rows;
    for (const TTreeList* L : {&A, &B})
        for (Integer I = 0; I < L->Count(); ++I) Rows.insert(L->Items(I));
    EXPECT_EQ(Rows.size(), static_cast<std::size_t>(2 * ManyRows));
    for (Integer I = 0; I < ManyRows; ++I) {
        ASSERT_EQ(A.Items(I)->ImageIndex, 1);
        ASSERT_EQ(A.Items(I)->StateIndex, I);
        ASSERT_EQ(B.Items(I)->ImageIndex, 2);
        ASSERT_EQ(B.Items(I)->StateIndex, I);
    }
    // A clear and a refill reuse the list's own slabs.
    A.Clear();
    Fill(A, 3);
    EXPECT_EQ(A.Count(), ManyRows);
    EXPECT_EQ(A.Items(ManyRows - 1)->ImageIndex, 3);
}

}  // namespace
