// The exported system option records, the component type map, the default primitives and the
// layer stack entries, called on the module's global records and a board of this program.
#include "ApiTestSupport.h"
#include "formats/DefaultPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Trackobj.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace trazelle;

namespace {

using apitest::Short;
using apitest::Text;

// Fixture with one board for each test. Board is a member, so it is built before SetUp runs and
// destroyed after TearDown has freed the handle table, the default primitives and the global
// options. B is a handle and is good only between those two calls.
class SystemRecords : public ::testing::Test {
protected:
    // The handle table has to be in place before HandleOf can be asked for the board's handle, so
    // B is set last.
    void SetUp() override {
        CreateGlobalOptions();
        InitDefaultPrimitives();
        api::InstallHandleTable();
        B = api::HandleOf(&Board);
    }
    // Frees in the reverse order of SetUp. Options changed by one test are gone before the next,
    // which creates its own records.
    void TearDown() override {
        api::FreeHandleTable();
        FreeDefaultPrimitives();
        FreeGlobalOptions();
    }
    // Dereferences the looked-up entry without a check, so pass only ids for which the stack has a
    // layer object.
    TLayerObject& Layer(Integer Id) { return *Board.LayerStack->GetLayerObject(Id); }
    // The chain of the stack from the top down.
    std::vector<Integer> Chain() {
        std::vector<Integer> Ids;
        Board.LayerStack->ForEachInChain([&](TLayerObject* L) { Ids.push_back(L->LayerId); });
        return Ids;
    }

    TBoard Board;
    PcbApiHandle B = 0;
};

TEST_F(SystemRecords, SystemOptionRecordsMoveTheirFieldsByMode) {
    TSystemOptions& O = *GlobalSystemOptions;
    std::uint8_t Single = 1, Flags[13] = {}, Cursor = 3, AutoPan = 1;
    std::array<std::uint8_t, 22> Modes{};
    // Index 21 is the last of the 22 mode bytes, so checking it together with index 4 shows that
    // the whole block crosses and not just its start.
    Modes[4] = 2;
    Modes[21] = 1;
    std::int32_t Draft = 77, TextRect = 9;
    // Captures by reference: the same locals are the source when the mode writes and the target
    // when it reads, and a test changes them between calls.
    auto Query = [&](std::uint8_t Mode) {
        return PcbApi_QuerySystemOptions(Mode, &Single, Modes.data(), &Draft, &Flags[0], &Flags[1], &Flags[2],
                                         &Flags[3], &Flags[4], &Flags[5], &Flags[6], &Flags[7], &Flags[8], &Flags[9],
                                         &Flags[10], &Cursor, &TextRect, &AutoPan);
    };
    // Mode 2 writes, mode 7 reads.
    ASSERT_EQ(0, Query(2));
    EXPECT_TRUE(O.SingleLayerMode);
    EXPECT_EQ(2, O.DrawMode[4]);
    EXPECT_EQ(1, O.DrawMode[21]);
    EXPECT_EQ(77, O.DraftTrackThreshold);
    EXPECT_EQ(3, O.BoardCursorType);
    // The record is changed directly, behind the locals: TextRect still holds 9 and Modes[0] still
    // 0, so the 44 and 5 seen after mode 7 can only have come from the record.
    O.TextToRectSize = 44;
    O.DrawMode[0] = 5;
    ASSERT_EQ(0, Query(7));
    EXPECT_EQ(44, TextRect);
    EXPECT_EQ(5, Modes[0]);
    // A nil variable is refused and nothing moves.
    EXPECT_EQ(1, PcbApi_QuerySystemOptions(0, &Single, nullptr, &Draft, &Flags[0], &Flags[1], &Flags[2], &Flags[3],
                                           &Flags[4], &Flags[5], &Flags[6], &Flags[7], &Flags[8], &Flags[9], &Flags[10],
                                           &Cursor, &TextRect, &AutoPan));

    // The ports cross as four blocks of five bytes.
    std::uint8_t Com[4][5] = {{1, 2, 3, 4, 5}, {}, {}, {9, 9, 9, 9, 250}};
    ASSERT_EQ(0, PcbApi_QuerySystemOptionsPorts(0, Com[0], Com[1], Com[2], Com[3]));
    EXPECT_EQ((TComSettings{9, 9, 9, 9, 250}), O.Com[3]);
    // Cleared so that the read has to fill the blocks again: Com[0][4] goes from 0 back to the 5
    // stored by the write.
    std::memset(Com, 0, sizeof Com);
    ASSERT_EQ(0, PcbApi_QuerySystemOptionsPorts(1, Com[0], Com[1], Com[2], Com[3]));
    EXPECT_EQ(5, Com[0][4]);

    // The miscellaneous record: the unused argument may be nil; DragMode is the component drag
    // mode; a real that is not finite is refused on write.
    std::uint8_t M[27] = {};
    M[22] = 2;  // DragMode
    double Step = 45;
    std::int32_t Small = 1, Large = 2, Stack = 30, Shove = 4;
    // The flags are passed by position. M[21] is left out and M[22] takes the place after M[20],
    // so a new argument must not shift these indexes without moving DragMode as well.
    auto Misc = [&](std::uint8_t Mode) {
        return PcbApi_QuerySystemOptionsMiscellaneous(Mode, &M[0], &M[1], &M[2], &M[3], &M[4], nullptr, &M[5], &M[6],
                                                      &M[7], &M[8], &M[9], &M[10], &M[11], &M[12], &M[13], &M[14],
                                                      &M[15], &M[16], &M[17], &M[18], &M[19], &M[20], &M[22], &Step,
                                                      &M[23], &M[24], &Small, &Large, &M[25], &Stack, &Shove);
    };
    ASSERT_EQ(0, Misc(0));
    EXPECT_EQ(2, O.ComponentDragMode);
    EXPECT_EQ(45.0, O.RotationStep);
    EXPECT_EQ(30, O.UndoRedoStackSize);
    // The refused write must leave the old step, so 45 is still there afterwards.
    Step = std::nan("");
    EXPECT_EQ(1, Misc(0));
    EXPECT_EQ(45.0, O.RotationStep);

    std::uint8_t L = 0;
    // 82 is the last position accepted. The loop below tries the neighbours just outside the
    // range, -1 and 83.
    O.LayerDrawingOrder[82] = 7;
    EXPECT_EQ(0, PcbApi_QuerySystemOptionsLayerDrawingOrder(1, 82, &L));
    EXPECT_EQ(7, L);
    for (std::int32_t Position : {-1, 83}) EXPECT_EQ(1, PcbApi_QuerySystemOptionsLayerDrawingOrder(1, Position, &L));
    // Position 0 is valid here, so the refusal comes from the value 200, which is no layer to
    // draw.
    L = 200;
    EXPECT_EQ(1, PcbApi_QuerySystemOptionsLayerDrawingOrder(0, 0, &L));
}

TEST_F(SystemRecords, ComponentTypeMappingsAreAListInOrder) {
    // Emptied first, so that the count below covers only what this test adds.
    PcbApi_SetState_DeleteAllComponentTypeMappings();
    const auto R = Short("R"), U = Short("U");
    PcbApi_SetState_AddComponentTypeMapping(&R, 3);
    PcbApi_SetState_AddComponentTypeMapping(&U, 1);
    // A nil prefix adds nothing: three calls are made and the count is 2.
    PcbApi_SetState_AddComponentTypeMapping(nullptr, 1);
    ASSERT_EQ(2, PcbApi_GetState_ComponentTypeMappingsCount());
    PcbApiShortString Prefix = Short("?");
    std::uint8_t Type = 0;
    PcbApi_GetState_ComponentTypeMappingAt(1, &Prefix, &Type);
    EXPECT_EQ("U", Text(Prefix));
    EXPECT_EQ(1, Type);
    // Indexes start at 0, so with two entries -1 and 2 lie just outside. Prefix is set back to "?"
    // each time to show that the getter writes nothing for them; it has no result to report the
    // miss.
    for (std::int32_t Index : {-1, 2}) {
        Prefix = Short("?");
        PcbApi_GetState_ComponentTypeMappingAt(Index, &Prefix, &Type);
        EXPECT_EQ("?", Text(Prefix));
    }
    PcbApi_SetState_DeleteAllComponentTypeMappings();
    EXPECT_EQ(0, PcbApi_GetState_ComponentTypeMappingsCount());
}

TEST_F(SystemRecords, DefaultPrimitivesAreHandedOutByIdAndDimensionKind) {
    const PcbApiHandle Marker = 12345;
    for (std::uint8_t Id : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12}) {
        PcbApiHandle H = Marker;
        EXPECT_EQ(0, PcbApi_QuerySystemGetGlobalPrimitive(Id, &H));
        // A handle that leads to no object counts as 0, which is not in the list, so the check
        // fails instead of dereferencing null. The id is cast to int because a uint8_t would print
        // as a character.
        EXPECT_EQ(Id, api::PrimitiveOf(H) ? api::PrimitiveOf(H)->ObjectId : 0) << int(Id);
    }
    // An id without a default still returns 0 and leaves the handle alone. The result cannot tell
    // the two cases apart, so a caller must preset the handle and compare.
    for (std::uint8_t Id : {0, 7, 8, 13, 20, 255}) {
        PcbApiHandle H = Marker;
        EXPECT_EQ(0, PcbApi_QuerySystemGetGlobalPrimitive(Id, &H));
        EXPECT_EQ(Marker, H) << int(Id);
    }
    PcbApiHandle Dimension11 = 0, Original = 0, Linear = 0;
    PcbApi_QuerySystemGetGlobalPrimitive(11, &Dimension11);
    EXPECT_EQ(0, PcbApi_QuerySystemGetGlobalDimension(dkOriginal, &Original));
    EXPECT_EQ(Dimension11, Original);
    EXPECT_EQ(0, PcbApi_QuerySystemGetGlobalDimension(dkLinear, &Linear));
    EXPECT_EQ(dkLinear, static_cast<TDimension*>(api::PrimitiveOf(Linear))->DimensionKind);
    // Unlike an unknown primitive id, a dimension kind outside the range is reported with 1.
    for (std::uint8_t Kind : {0, 11}) EXPECT_EQ(1, PcbApi_QuerySystemGetGlobalDimension(Kind, &Linear));

    // A write through the default's record changes what new tracks copy.
    PcbApiHandle Track = 0;
    PcbApi_QuerySystemGetGlobalPrimitive(eTrackObject, &Track);
    std::uint16_t W = 0;
    std::uint8_t Layer = 1, Moveable = 1;
    PcbApiHandle H = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
    // Mode 1 reads the default first, so that the mode 0 write below gives back the values it read
    // and changes only the width. W and H each serve several arguments whose values are not
    // checked.
    ASSERT_EQ(0,
              PcbApi_QueryTrack(1, Track, &W, &W, &Layer, &H, &Moveable, &H, &X1, &Y1, &X2, &Y2, &Width, &H, &H, &H));
    Width = 123456;
    ASSERT_EQ(0,
              PcbApi_QueryTrack(0, Track, &W, &W, &Layer, &H, &Moveable, &H, &X1, &Y1, &X2, &Y2, &Width, &H, &H, &H));
    // Read through the services and not through the handle, which proves that the handle leads to
    // the stored default and not to a copy.
    EXPECT_EQ(123456, static_cast<const TTrack*>(DefaultPrimitiveServices().GetDefaultPrimitive(eTrackObject))->Width);
}

TEST_F(SystemRecords, LayerRecordsCheckTheirGroupAndModes) {
    PcbApiShortString Name = Short("Signal A");
    std::int32_t Thick = 20000;
    std::uint8_t Used = 0, Visible = 0, Prev = 0, Next = 0, Mech = 0;
    const auto Before = Chain();
    // Mode 0 writes the name and thickness only.
    Prev = 9, Next = 9, Mech = 1;
    ASSERT_EQ(0, PcbApi_QueryLayer(0, eTopLayer, B, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Mech));
    EXPECT_EQ("Signal A", Layer(eTopLayer).Name);
    EXPECT_EQ(20000, Layer(eTopLayer).CopperThickness);
    EXPECT_FALSE(Layer(eTopLayer).MechanicalEnabled);
    EXPECT_EQ(Before, Chain());
    // Mode 1 reads: the 9s in Prev and Next are replaced by 0, as nothing lies above the top
    // layer, and by the bottom layer.
    ASSERT_EQ(0, PcbApi_QueryLayer(1, eTopLayer, B, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Mech));
    EXPECT_EQ(0, Prev);
    EXPECT_EQ(eBottomLayer, Next);
    EXPECT_EQ(0, Visible);  // no board view
    // Layers outside 1 to 82, other handles and nil variables are refused.
    for (std::uint8_t L : {0, 83, 255})
        EXPECT_EQ(1, PcbApi_QueryLayer(1, L, B, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Mech));
    // A live object with a valid handle of the wrong kind, so the refusal must come from a type
    // check and not only from a failed lookup.
    TTrack T;
    const PcbApiHandle NotBoard = api::HandleOf(&T);
    for (PcbApiHandle H : {PcbApiHandle{0}, NotBoard})
        EXPECT_EQ(1, PcbApi_QueryLayer(1, 1, H, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Mech));
    EXPECT_EQ(1, PcbApi_QueryLayer(1, 1, B, &Name, nullptr, &Used, &Visible, &Prev, &Next, &Mech));

    // Internal planes only: the net name is the plane's.
    PcbApiShortString Net = Short("GND");
    EXPECT_EQ(1, PcbApi_QueryInternalPlane(0, eTopLayer, B, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Net));
    ASSERT_EQ(0, PcbApi_QueryInternalPlane(0, eInternalPlane1, B, &Name, &Thick, &Used, &Visible, &Prev, &Next, &Net));
    std::string PlaneNet;
    Board.GetPlaneNetName(eInternalPlane1, PlaneNet);
    EXPECT_EQ("GND", PlaneNet);

    // Dielectrics of stack layers: mode 3 writes, only 1 reads; a bad type or height is refused.
    PcbApiShortString Material = Short("Polyimide");
    std::uint8_t Type = Prepreg;
    double Const = 3.5;
    std::int32_t Height = 50000;
    ASSERT_EQ(0, PcbApi_QueryLayerDielectric(3, eTopLayer, B, &Material, &Type, &Const, &Height));
    EXPECT_EQ("Polyimide", Layer(eTopLayer).Dielectric.Material);
    EXPECT_EQ(50000, Layer(eTopLayer).Dielectric.DielectricHeight);
    // Zeroed so that the 50000 expected next must come from the record.
    Height = 0;
    ASSERT_EQ(0, PcbApi_QueryLayerDielectric(1, eTopLayer, B, &Material, &Type, &Const, &Height));
    EXPECT_EQ(50000, Height);
    EXPECT_EQ(1, PcbApi_QueryLayerDielectric(1, 33, B, &Material, &Type, &Const, &Height));
    // Type 9 is refused before anything is stored, so the layer keeps Prepreg.
    Type = 9;
    EXPECT_EQ(1, PcbApi_QueryLayerDielectric(0, eTopLayer, B, &Material, &Type, &Const, &Height));
    EXPECT_EQ(Prepreg, Layer(eTopLayer).Dielectric.DielectricType);
}

TEST_F(SystemRecords, LayersAreInsertedBesideTheReferenceAndRemoved) {
    ASSERT_EQ((std::vector<Integer>{eTopLayer, eBottomLayer}), Chain());
    // Beside BottomLayer: directly above it; beside any other: below it.
    EXPECT_EQ(0, PcbApi_InsertLayerInStack(B, 2, eBottomLayer));
    // From top, bottom: layer 2 goes above the bottom layer, then the plane goes below the top
    // one, which gives top, plane, 2, bottom.
    EXPECT_EQ(0, PcbApi_InsertLayerInStack(B, eInternalPlane1, eTopLayer));
    EXPECT_EQ((std::vector<Integer>{eTopLayer, eInternalPlane1, 2, eBottomLayer}), Chain());
    // A layer already in the stack, a reference outside it, a layer that is no stack layer.
    EXPECT_EQ(1, PcbApi_InsertLayerInStack(B, 2, eTopLayer));
    EXPECT_EQ(1, PcbApi_InsertLayerInStack(B, 3, 4));
    EXPECT_EQ(1, PcbApi_InsertLayerInStack(B, 33, eTopLayer));
    EXPECT_EQ(1, PcbApi_InsertLayerInStack(B, 3, 0));
    EXPECT_EQ(1, PcbApi_InsertLayerInStack(0, 3, eTopLayer));

    // The top and bottom layers cannot be removed, 3 is not in the chain, and 0 and 70 are no
    // stack layers. The braces give the literals the type of the constants, since a list in a
    // range for needs one element type.
    for (std::uint8_t L : {eTopLayer, eBottomLayer, std::uint8_t{3}, std::uint8_t{0}, std::uint8_t{70}})
        EXPECT_EQ(1, PcbApi_RemoveLayerFromStack(B, L)) << int(L);
    EXPECT_EQ(0, PcbApi_RemoveLayerFromStack(B, 2));
    EXPECT_EQ((std::vector<Integer>{eTopLayer, eInternalPlane1, eBottomLayer}), Chain());
}

}  // namespace
