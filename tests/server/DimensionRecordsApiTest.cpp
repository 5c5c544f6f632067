// The exported dimension records: shared fields, text settings, each kind's own field, the
// references and the baseline text locations, with the checks of kind, index and size.
#include "model/board/Boardobj.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace trazelle;

namespace {

// The vector owns the dimensions and the handles are made from their addresses. Growing the vector
// moves the owning pointers but not the objects, so a handle from an earlier Make still names the
// same dimension.
class DimensionRecords : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        api::InstallHandleTable();
    }
    // Runs in the reverse order of SetUp: the dimensions are destroyed while the handle table and
    // the event router still exist.
    void TearDown() override {
        Dimensions.clear();
        api::FreeHandleTable();
        FreeEventRouter();
    }
    PcbApiHandle Make(TDimensionKind Kind) {
        Dimensions.push_back(CreateDimensionOfKind(Kind));
        return api::HandleOfPrimitive(Dimensions.back().get());
    }
    // Names the newest dimension, so a further Make changes what it refers to. At least one Make
    // must come first.
    TDimension& Last() { return *Dimensions.back(); }
    std::vector<std::unique_ptr<TDimension>> Dimensions;
};

// The first argument picks the direction: 0 stores the caller's values in the dimension and 1
// reads them out. The result is 0 when the call was carried out and 1 when it was refused.
TEST_F(DimensionRecords, EachKindsFieldOnlyThroughItsOwnEntry) {
    const PcbApiHandle Linear = Make(dkLinear);
    const PcbApiHandle Radial = Make(dkRadial);
    const PcbApiHandle Angular = Make(dkAngular);
    double Angle = 30;
    EXPECT_EQ(0, PcbApi_QueryLinearDimension(0, Linear, &Angle));
    EXPECT_EQ(30, static_cast<TLinearDimension&>(*Dimensions[0]).Angle);
    EXPECT_EQ(1, PcbApi_QueryLinearDimension(1, Radial, &Angle));  // another kind
    EXPECT_EQ(1, PcbApi_QueryDatumDimension(1, Linear, &Angle));
    EXPECT_EQ(0, PcbApi_QueryRadialDimension(1, Radial, &Angle));
    // The variable held 30 up to here, through two refused reads, so 45 comes from this read.
    EXPECT_EQ(45, Angle);  // the radial kind's default step
    // Every ordered comparison with NaN is false, so a range test that only looks for too small or
    // too large would let it pass. The entry refuses it and the field keeps 30.
    Angle = std::nan("");
    EXPECT_EQ(1, PcbApi_QueryLinearDimension(0, Linear, &Angle));
    EXPECT_EQ(30, static_cast<TLinearDimension&>(*Dimensions[0]).Angle);
    // The kinds without fields answer 0 and move nothing.
    EXPECT_EQ(0, PcbApi_QueryAngularDimension(1, Angular));
    EXPECT_EQ(0, PcbApi_QueryAngularDimension(2, Angular));
    // The kind is checked even where there is no field to carry: an angular handle is refused by
    // another kind's entry.
    EXPECT_EQ(1, PcbApi_QueryOriginalDimension(1, Angular));

    const PcbApiHandle Leader = Make(dkLeader);
    std::uint8_t Shape = 2, Dot = 1;
    std::int32_t DotSize = 12345;
    // Mode 2 stores as well; the read further down gives these values back.
    EXPECT_EQ(0, PcbApi_QueryLeaderDimension(2, Leader, &Shape, &Dot, &DotSize));
    Shape = 9;
    EXPECT_EQ(1, PcbApi_QueryLeaderDimension(0, Leader, &Shape, &Dot, &DotSize));
    // Shape still holds the refused 9 here, and the read replaces it with the 2 stored before, so
    // the refused call left the dimension alone.
    EXPECT_EQ(0, PcbApi_QueryLeaderDimension(1, Leader, &Shape, &Dot, &DotSize));
    EXPECT_EQ(2, Shape);
    EXPECT_EQ(12345, DotSize);
}

TEST_F(DimensionRecords, SharedAndTextFieldsKeepTheKind) {
    const PcbApiHandle D = Make(dkLinear);
    std::uint16_t A = 0, S = 0;
    std::uint8_t Moveable = 1, Layer = eMechanical1, Style = 1;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Height = 0, Line = 0, TH = 0, TW = 0, Font = 0;
    // Reading first fills the variables with the held values, so the stores below change just what
    // the test edits.
    ASSERT_EQ(0, PcbApi_QueryDimension(1, D, &A, &S, &Moveable, &X1, &Y1, &X2, &Y2, &Layer, &Height, &Line, &TH, &TW,
                                       &Font, &Style));
    Height = 250000;
    Font = 70000;  // more than the 16 bits the dimension holds
    // The record is taken whole or not at all: Font 70000 is above 65535, and the valid Height
    // sent with it is not stored either.
    EXPECT_EQ(1, PcbApi_QueryDimension(0, D, &A, &S, &Moveable, &X1, &Y1, &X2, &Y2, &Layer, &Height, &Line, &TH, &TW,
                                       &Font, &Style));
    EXPECT_NE(250000, Last().Height);
    Font = 2;
    EXPECT_EQ(0, PcbApi_QueryDimension(2, D, &A, &S, &Moveable, &X1, &Y1, &X2, &Y2, &Layer, &Height, &Line, &TH, &TW,
                                       &Font, &Style));
    EXPECT_EQ(250000, Last().Height);
    EXPECT_EQ(2, Last().Font);

    std::uint8_t Kind = 0, Position = 0, Unit = 0, ArrowPosition = 0;
    std::int32_t I[11] = {};
    PcbApiShortString Format{}, Prefix{}, Suffix{};
    double Value = 0;
    // Captures by reference, so what a read puts in the variables, Kind included, is what the next
    // store sends back.
    const auto Ext = [&](std::uint8_t Mode) {
        return PcbApi_QueryExtDimension(Mode, D, &Kind, &I[0], &I[1], &I[2], &Position, &I[3], &Format, &Unit, &I[4],
                                        &Prefix, &Suffix, &Value, &I[5], &I[6], &I[7], &ArrowPosition, &I[8], &I[9],
                                        &I[10]);
    };
    ASSERT_EQ(0, Ext(1));
    EXPECT_EQ(dkLinear, Kind);
    api::ToShortString(&Prefix, "L=");
    EXPECT_EQ(0, Ext(0));
    EXPECT_EQ("L=", std::string(Last().TextPrefix.View()));
    Kind = dkRadial;  // a dimension's kind is its class: not written
    EXPECT_EQ(1, Ext(0));
    EXPECT_EQ(dkLinear, Last().DimensionKind);
}

TEST_F(DimensionRecords, ReferencesAndTextLocationsAreBoundedAndChecked) {
    const PcbApiHandle D = Make(dkBaseline);
    TTrack Track;
    const PcbApiHandle T = api::HandleOfPrimitive(&Track);
    // The count before the add is noted instead of assuming that a new baseline dimension has no
    // references.
    const std::int32_t Held = Last().References_Count;
    EXPECT_EQ(0, PcbApi_References_Add(D, T, 10, 20, 1));
    std::int32_t Count = 0;
    EXPECT_EQ(0, PcbApi_References_Count(D, &Count));
    EXPECT_EQ(Held + 1, Count);
    // Indices start at 0, so the count before the add is the index of the added reference.
    const std::int32_t New = Held;
    PcbApiHandle Prim = 0;
    std::int32_t X = 0, Y = 0, Anchor = 0;
    EXPECT_EQ(0, PcbApi_References_At(1, D, New, &Prim, &X, &Y, &Anchor));
    EXPECT_EQ(T, Prim);
    EXPECT_EQ(20, Y);
    EXPECT_EQ(1, PcbApi_References_At(1, D, Count, &Prim, &X, &Y, &Anchor));  // index equal to the count
    EXPECT_EQ(1, PcbApi_References_At(1, D, -1, &Prim, &X, &Y, &Anchor));
    // A stale primitive handle is refused; nil is a free point.
    const PcbApiHandle Stale = [] {
        // The track lives only inside the lambda, so the handle it returns names an object that is
        // already destroyed.
        TTrack Gone;
        return api::HandleOfPrimitive(&Gone);
    }();
    Prim = Stale;
    EXPECT_EQ(1, PcbApi_References_At(0, D, New, &Prim, &X, &Y, &Anchor));
    EXPECT_EQ(&Track, Last().References[New].Prim);
    EXPECT_EQ(1, PcbApi_References_Add(D, Stale, 0, 0, 0));
    Prim = 0;
    EXPECT_EQ(0, PcbApi_References_At(2, D, New, &Prim, &X, &Y, &Anchor));
    EXPECT_EQ(nullptr, Last().References[New].Prim);

    while (Last().References_Count < MaxDimensionReferences) Last().AddReference({});
    // The list is full, yet the add answers 0 and the count stays at the maximum. A caller must
    // compare counts to learn whether its reference was taken.
    EXPECT_EQ(0, PcbApi_References_Add(D, 0, 1, 1, 0));
    EXPECT_EQ(MaxDimensionReferences, Last().References_Count);

    EXPECT_EQ(0, PcbApi_TextLocations_Count(D, &Count));
    EXPECT_EQ(0, PcbApi_TextLocations_Add(D, 5, 6));
    // Count was read before the add: with n locations then, the new one is at n, and n + 1 is
    // already past the end.
    EXPECT_EQ(0, PcbApi_TextLocations_At(1, D, Count, &X, &Y));
    EXPECT_EQ(6, Y);
    EXPECT_EQ(1, PcbApi_TextLocations_At(1, D, Count + 1, &X, &Y));
    const PcbApiHandle Linear = Make(dkLinear);
    EXPECT_EQ(1, PcbApi_TextLocations_Count(Linear, &Count));
    EXPECT_EQ(1, PcbApi_TextLocations_Add(Linear, 1, 1));
    // The handle is valid but names a track, so an entry for dimensions refuses it. A null output
    // pointer is refused too, not written through.
    EXPECT_EQ(1, PcbApi_References_Count(T, &Count));
    EXPECT_EQ(1, PcbApi_References_Count(D, nullptr));
}

}  // namespace
