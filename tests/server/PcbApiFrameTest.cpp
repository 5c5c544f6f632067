// The exported interface's handle table and value helpers, in this program.
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "server/api/PcbApi.h"

#include <gtest/gtest.h>
#include <memory>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// Each test starts with a newly installed table and frees it at the end.
class HandleTable : public ::testing::Test {
protected:
    void SetUp() override { InstallHandleTable(); }
    void TearDown() override { FreeHandleTable(); }
};

TEST_F(HandleTable, AnObjectKeepsOneHandleThatGoesStaleWithIt) {
    auto Track = std::make_unique<TTrack>();
    const PcbApiHandle H = HandleOf(Track.get());
    ASSERT_NE(H, 0u);
    EXPECT_EQ(HandleOf(Track.get()), H);
    EXPECT_EQ(PrimitiveOf(H, eTrackObject), Track.get());
    EXPECT_EQ(PrimitiveOf(H, eArcObject), nullptr);  // another kind
    EXPECT_EQ(Resolve(H, THandleKind::Iterator), nullptr);
    // Null has handle 0, which is why the tests can treat 0 as "no handle".
    EXPECT_EQ(HandleOf(nullptr), 0u);

    Track.reset();
    EXPECT_FALSE(IsLive(H));
    EXPECT_EQ(PrimitiveOf(H), nullptr);
    // The slot serves again, under a new generation: the old handle still names nothing.
    auto Other = std::make_unique<TTrack>();
    const PcbApiHandle H2 = HandleOf(Other.get());
    // The low 32 bits name the slot and are equal here, so the generation that tells H2 from H
    // sits in the upper 32 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(H2), static_cast<std::uint32_t>(H));
    EXPECT_NE(H2, H);
    EXPECT_EQ(PrimitiveOf(H), nullptr);
    EXPECT_EQ(PrimitiveOf(H2), Other.get());
}

TEST_F(HandleTable, ForgedAndOutOfRangeHandlesAreRefused) {
    auto Track = std::make_unique<TTrack>();
    const PcbApiHandle H = HandleOf(Track.get());
    // H + 1 alters the slot half, flipping bit 40 alters only the generation half, and the last
    // value is an object's raw address, which is no handle either.
    for (PcbApiHandle Bad : {PcbApiHandle{1}, H + 1, H ^ (PcbApiHandle{1} << 40), ~PcbApiHandle{0},
                             reinterpret_cast<PcbApiHandle>(Track.get())})
        EXPECT_EQ(PrimitiveOf(Bad), nullptr) << Bad;
}

TEST_F(HandleTable, TheClientsObjectsAreFreedByItOrWithTheTable) {
    // Adopt gives the object to the table, so the test deletes neither track itself:
    // FreeClientObject ends the first and FreeHandleTable the second.
    const PcbApiHandle H = Adopt(new TTrack);
    EXPECT_TRUE(IsClientOwned(H));
    auto Board = std::make_unique<TBoard>();
    const PcbApiHandle B = HandleOf(Board.get());
    EXPECT_FALSE(FreeClientObject(B));  // the module's object
    EXPECT_TRUE(IsLive(B));
    EXPECT_TRUE(FreeClientObject(H));
    EXPECT_FALSE(IsLive(H));
    EXPECT_FALSE(FreeClientObject(H));

    const PcbApiHandle Kept = Adopt(new TTrack);
    FreeHandleTable();  // frees Kept; the board lives on without a handle
    // The freed table clears the slot number kept in an object that outlives it, so the next table
    // can give the board a new one.
    EXPECT_EQ(Board->ApiHandleSlot, 0u);
    InstallHandleTable();
    EXPECT_FALSE(IsLive(Kept));
    EXPECT_FALSE(IsLive(B));
    EXPECT_NE(HandleOf(Board.get()), B);  // a handle of the earlier table never comes back
}

TEST(PcbApiValues, ShortStringsAreCutToTheirBuffer) {
    PcbApiShortString S{};
    ToShortString(&S, std::string(300, 'x'));
    EXPECT_EQ(S.Length, 255);
    // The length is one byte, hence 255 for the 300 characters above; the optional limit cuts
    // further, here eight characters to three.
    ToShortString(&S, "ABCDEFGH", 3);
    EXPECT_EQ(FromShortString(&S), "ABC");
    EXPECT_EQ(FromShortString(nullptr), "");
    char Buffer[4];
    // Four bytes hold three characters and the closing zero.
    ToZeroText(Buffer, sizeof Buffer, "ABCDEF");
    EXPECT_STREQ(Buffer, "ABC");
    EXPECT_FALSE(IsReadMode(0));
    EXPECT_FALSE(IsReadMode(2));
    EXPECT_TRUE(IsReadMode(1));
    EXPECT_TRUE(IsReadMode(7));
}

}  // namespace
