// The result cache's group marks: a changed group drops the results of its members (through any
// of their owner links) and its own, and nothing else; results stored after the change stand.
#include "QueryTestBoard.h"

namespace trazelle {
namespace {

using test::QueryBoardTest;

TEST_F(QueryBoardTest, AChangedGroupDropsTheResultsOfItsMembersOnly) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TComp* U1 = Component("U1", "DIP14", 2, Vcc);
    TPad* Pad = PadOf(*U1, "1");
    TTrack* InGnd = Track(0, 0, 10000, 0, Gnd);
    TTrack* InVcc = Track(0, 0, 10000, 0, Vcc);
    TExpressionResultCache& C = *QueryResultCache();
    bool R = false;
    const auto Known = [&](TPrimitive* P, Integer N) { return C.Lookup(*P, N, R); };
    const auto StoreAll = [&] {
        for (TPrimitive* P : std::initializer_list<TPrimitive*>{Gnd, Vcc, U1, U1->Designator.get(), Pad, InGnd, InVcc})
            for (Integer N : {1, 200}) C.Store(*P, N, true);
    };

    StoreAll();
    C.ForgetGroupEntries(*Gnd);
    EXPECT_FALSE(Known(Gnd, 1));
    EXPECT_FALSE(Known(InGnd, 1));
    EXPECT_FALSE(Known(InGnd, 200));
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{Vcc, U1, Pad, InVcc}) EXPECT_TRUE(Known(P, 1));

    // Stored after the change, a member's results stand until its group changes again.
    C.Store(*InGnd, 1, false);
    ASSERT_TRUE(Known(InGnd, 1));
    EXPECT_FALSE(R);
    C.ForgetGroupEntries(*Gnd);
    EXPECT_FALSE(Known(InGnd, 1));

    // A pad is a member of its component and of its net; a component text of its component.
    StoreAll();
    C.ForgetGroupEntries(*U1);
    EXPECT_FALSE(Known(Pad, 1));
    EXPECT_FALSE(Known(U1->Designator.get(), 200));
    EXPECT_FALSE(Known(U1, 1));
    EXPECT_TRUE(Known(Vcc, 1));
    EXPECT_TRUE(Known(InVcc, 1));
    StoreAll();
    C.ForgetGroupEntries(*Vcc);
    EXPECT_FALSE(Known(Pad, 1));
    EXPECT_FALSE(Known(InVcc, 1));
    EXPECT_TRUE(Known(U1, 1));

    // Clearing everything forgets the marks with the results.
    StoreAll();
    C.ClearAllEntries();
    EXPECT_EQ(C.ItemCount(), 0);
    StoreAll();
    EXPECT_TRUE(Known(InGnd, 1));
    EXPECT_TRUE(Known(Pad, 200));
}

}  // namespace
}  // namespace trazelle
