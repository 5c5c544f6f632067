/*
 * Pins down the binary form in which board primitives are stored, both as exact bytes and as what
 * survives a write and a read. Tracks are packed straight into a record, while the other tests go
 * through TItemWriter and TItemReader, where each item is a four-byte length followed by its
 * bytes. Owners travel as numbers: reading leaves them in a TPrimitiveHead beside the new object
 * instead of linking it. Damaged input must end in an EBinaryRecordError, in one test with its
 * exact message.
 */
#include "formats/StorageRecords.h"

#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

// Two upper-case digits per byte in storage order, so expected records can be written as text:
// byte 0xA0 gives "A0", and a mismatch prints readably.
std::string Hex(std::string_view Bytes) {
    static const char* Digits = "0123456789ABCDEF";
    std::string S;
    // The bytes are taken as unsigned because a signed 0xFF shifted right by 4 would stay negative
    // and index before the start of Digits.
    for (unsigned char C : Bytes) {
        S.push_back(Digits[C >> 4]);
        S.push_back(Digits[C & 15]);
    }
    return S;
}

// Writes a primitive's items and reads them back as a new object of its kind.
std::unique_ptr<TPrimitive> RoundTrip(const TPrimitive& O, std::string& Data, TPrimitiveHead& Head) {
    std::vector<std::uint8_t> Bytes;
    TItemWriter W(Bytes);
    WritePrimitiveItems(W, O);
    Data.assign(Bytes.begin(), Bytes.end());
    TItemReader R(Data);
    auto Back = ReadPrimitiveItems(R, O.ObjectId, nullptr, Head);
    // The reader must use up exactly what the writer made; an item written but not read would
    // otherwise go unnoticed, since the object itself could still look right.
    EXPECT_TRUE(R.AtEnd());
    return Back;
}

TEST(StorageRecordsTest, ATrackWithoutOwnersHasTheGoldenBytes) {
    TTrack T;
    T.Layer = eTopLayer;
    T.X1 = 1;
    T.Y1 = 2;
    // Four different bytes make the byte order visible: the low byte comes first, so the record
    // holds 04030201.
    T.X2 = 0x01020304;
    T.Y2 = -1;
    T.Width = 100000;
    T.SubPolyIndex = 7;
    // The flag word comes out as 0x0208, stored 0802. Only keepout is switched on here, so the
    // user routed bit is one a new track already carries, and clearing moveable keeps that bit out
    // of the word.
    T.SetMoveable(false);
    T.SetKeepout(true);
    std::string Record;
    PackTrack(T, Record);
    // Fatal on a wrong size, since the slices below count on the layout: 1 byte of layer, 2 of
    // flags and five 2-byte owner numbers make 13, then five 4-byte values and the 2-byte
    // SubPolyIndex make 22, 35 in all.
    ASSERT_EQ(Record.size(), TrackRecordSize);
    // Layer 1; flags keepout | user routed; net, polygon, component, coordinate, dimension -1.
    EXPECT_EQ(Hex(Record.substr(0, 13)), "010802FFFFFFFFFFFFFFFFFFFF");
    EXPECT_EQ(Hex(Record.substr(13)), "010000000200000004030201FFFFFFFFA08601000700");
}

TEST(StorageRecordsTest, OwnersAreWrittenAsTheirSaveIndexes) {
    TNet Net;
    Net.SaveIndex = 5;
    TBoardOutline Outline;
    TTrack T;
    T.Net = &Net;
    T.SetInNet(true);
    // A board outline as the polygon owner is written as -2, which is FEFF in the record, so it
    // stays distinct from -1 for no owner.
    T.Polygon = &Outline;
    T.SetInPolygon(true);
    std::string Record;
    PackTrack(T, Record);
    EXPECT_EQ(Hex(Record.substr(3, 4)), "0500FEFF");
    TTrack Back;
    TPrimitiveHead Head;
    UnpackTrack(Back, Record, Head);
    EXPECT_EQ(Head.Net, 5);
    EXPECT_EQ(Head.Polygon, -2);
    // The links hold objects only: the numbers wait in the head until they are resolved.
    EXPECT_EQ(Back.Net, nullptr);
    EXPECT_EQ(Back.Polygon, nullptr);
    // A link whose membership flag is clear is not written.
    T.SetInNet(false);
    // Record is used again: packing replaces the former contents, so offset 3 now shows the new
    // net number and not the old 0500.
    PackTrack(T, Record);
    EXPECT_EQ(Hex(Record.substr(3, 2)), "FFFF");
    // A number 16 bits cannot hold is refused rather than written as another object's.
    T.SetInNet(true);
    // Owner numbers are signed 16-bit, at most 32767; cut to 16 bits, 40000 would read back as
    // -25536.
    Net.SaveIndex = 40000;
    EXPECT_THROW(PackTrack(T, Record), EBinaryRecordError);
}

TEST(StorageRecordsTest, EveryKindRoundTripsItsFields) {
    TTrack Track;
    Track.X1 = 10, Track.Y1 = 20, Track.X2 = 30, Track.Y2 = -40, Track.Width = 5, Track.SubPolyIndex = 3;
    Track.Layer = eBottomLayer;
    Track.SetTearDrop(true);
    Track.SetSelectedBit(true);
    TArc Arc;
    Arc.XCenter = 1, Arc.YCenter = 2, Arc.Radius = 3, Arc.StartAngle = 12.5, Arc.EndAngle = 359.25, Arc.Width = 9;
    TFill Fill;
    Fill.X1 = -1, Fill.Y1 = -2, Fill.X2 = 3, Fill.Y2 = 4, Fill.Rotation = 45;
    TConnection Conn;
    Conn.X1 = 1, Conn.Y2 = 9, Conn.Layer1 = eTopLayer, Conn.Layer2 = eBottomLayer;
    TVia Via;
    Via.X = 5, Via.Y = 6, Via.Diameter = 700, Via.HoleSize = 300, Via.StartLayer = eTopLayer,
    Via.EndLayer = eMidLayer30;
    // 0x8001 sets the lowest and the highest of 16 bits, so a plane mask narrowed on the way would
    // show.
    Via.RuleCache.ReliefEntries = 2, Via.RuleCache.SolderState = RuleValueSpecified,
    Via.RuleCache.ConnectedPlanes = 0x8001;
    Via.SetTentingTop(true);
    TText Text;
    Text.X = 100, Text.Y = 200, Text.Height = 300, Text.Width = 40, Text.Font = 3, Text.Rotation = 90;
    Text.MirrorFlag = true;
    Text.SetText("R1 value");
    TPad Pad;
    Pad.SetName("A12");
    Pad.SwapID_Pad.Set("sp");
    Pad.SwapID_Gate.Set("sg");
    Pad.X = 11, Pad.Y = 12, Pad.HoleSize = 13, Pad.GateID = 4, Pad.Rotation = 30, Pad.Plated = false;
    Pad.DaisyChain = DaisyChainSource;
    Pad.SetPadStackMode(PadStackFull);
    Pad.SetStackXSize(eTopLayer, 600000);
    Pad.SetStackXSize(5, 123456);
    Pad.SetStackShape(5, 3);
    Pad.SetTestPointBottom(true);

    // Object points at the locals above, and each Check casts to the concrete type without a test,
    // so an entry must pair an object with the check of its own kind.
    struct TCase {
        const TPrimitive* Object;
        std::function<void(const TPrimitive&)> Check;
    };
    const TCase Cases[] = {
        {&Track,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TTrack&>(P);
             EXPECT_EQ(static_cast<const TTrackFields&>(B).X2, 30);
             EXPECT_EQ(B.Y2, -40);
             EXPECT_EQ(B.SubPolyIndex, 3);
             EXPECT_EQ(B.Layer, eBottomLayer);
             EXPECT_TRUE(B.GetTearDrop());
             EXPECT_TRUE(B.GetSelected());
         }},
        {&Arc,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TArc&>(P);
             EXPECT_EQ(B.Radius, 3);
             EXPECT_EQ(B.EndAngle, 359.25);
             EXPECT_EQ(B.Width, 9);
         }},
        {&Fill,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TFill&>(P);
             EXPECT_EQ(B.X1, -1);
             EXPECT_EQ(B.Rotation, 45);
         }},
        {&Conn,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TConnection&>(P);
             EXPECT_EQ(B.Y2, 9);
             EXPECT_EQ(B.Layer2, eBottomLayer);
         }},
        {&Via,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TVia&>(P);
             EXPECT_EQ(B.Diameter, 700);
             EXPECT_EQ(B.EndLayer, eMidLayer30);
             EXPECT_EQ(B.RuleCache, Via.RuleCache);
             EXPECT_TRUE(B.GetTentingTop());
             EXPECT_FALSE(B.GetTentingBottom());
         }},
        {&Text,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TText&>(P);
             EXPECT_EQ(B.GetText(), "R1 value");
             EXPECT_EQ(B.Font, 3);
             EXPECT_TRUE(B.MirrorFlag);
             EXPECT_EQ(B.Rotation, 90);
             EXPECT_EQ(B.Height, 300);
         }},
        {&Pad,
         [&](const TPrimitive& P) {
             const auto& B = static_cast<const TPad&>(P);
             EXPECT_EQ(B.GetName(), "A12");
             EXPECT_EQ(B.SwapID_Gate.Get(), "sg");
             EXPECT_EQ(B.PadMode, PadStackFull);
             EXPECT_EQ(B.GetStackXSize(eTopLayer), 600000);
             EXPECT_EQ(B.GetStackXSize(5), 123456);
             EXPECT_EQ(B.GetStackShape(5), 3);
             EXPECT_FALSE(B.Plated);
             EXPECT_EQ(B.DaisyChain, DaisyChainSource);
             EXPECT_EQ(B.GateID, 4);
             EXPECT_TRUE(B.GetTestPointBottom());
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(ObjectIdName(C.Object->ObjectId));
        std::string Data;
        TPrimitiveHead Head;
        auto Back = RoundTrip(*C.Object, Data, Head);
        // Fatal, because the lines below dereference Back.
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(Back->ObjectId, C.Object->ObjectId);
        // None of the objects was given an owner, so the head must report -1 and not a leftover
        // number.
        EXPECT_EQ(Head.Net, -1);
        EXPECT_EQ(Head.Polygon, -1);
        EXPECT_EQ(Back->GetMoveable(), C.Object->GetMoveable());
        C.Check(*Back);
        // A re-save gives the same bytes.
        std::vector<std::uint8_t> Again;
        TItemWriter W(Again);
        WritePrimitiveItems(W, *Back);
        // Comparing bytes also covers fields that Check does not look at: a value lost in reading
        // would be written back differently.
        EXPECT_EQ(Hex(std::string(Again.begin(), Again.end())), Hex(Data));
    }
}

TEST(StorageRecordsTest, PadItemsFrameTheStackAsTheStackModeSays) {
    TPad Pad;
    Pad.SetName("");
    Pad.SetPadStackMode(PadStackTopMidBottom);
    std::vector<std::uint8_t> Bytes;
    TItemWriter W(Bytes);
    WritePrimitiveItems(W, Pad);
    const std::string Data(Bytes.begin(), Bytes.end());
    // Four strings of 5 bytes each (the reserved one empty: length 1, length byte 0), the pad
    // record and an empty mid-layer item.
    EXPECT_EQ(Data.size(), 4 * 5 + 4 + PadRecordSize + 4);
    // The fourth string starts at 15, after three of 5 bytes: a length of 1 in four bytes, then
    // the zero length byte.
    EXPECT_EQ(Hex(Data.substr(15, 5)), "0100000000");
    EXPECT_EQ(Hex(Data.substr(Data.size() - 4)), "00000000");
    Pad.SetPadStackMode(PadStackFull);
    // W goes on appending to the same vector, so without clearing it the second size would include
    // the first pad.
    Bytes.clear();
    WritePrimitiveItems(W, Pad);
    // In full mode the last item carries the mid-layer record after its length, where the mode
    // before left only a zero length.
    EXPECT_EQ(Bytes.size(), 4 * 5 + 4 + PadRecordSize + 4 + PadMidLayerRecordSize);
}

TEST(StorageRecordsTest, DamagedItemsAreRefusedWithTheirReason) {
    // The raw bytes of V as an item length; on a little-endian host this is the order the items
    // use.
    const auto Int32 = [](std::int32_t V) { return std::string(reinterpret_cast<const char*>(&V), 4); };
    struct TCase {
        const char* Name;
        TObjectId Kind;
        std::string Data;
        const char* Reason;
    };
    // Each entry trips one check. Lengths of -5, 64001 and 257 come with no data behind them, so
    // the length itself must be refused before the missing bytes are. The mismatched string
    // announces 5 characters where its 3-byte item has room for 2. The long pad name is
    // consistent, 22 being 1 plus 21, and fails only on the limit of 20.
    const TCase Cases[] = {
        {"short track", eTrackObject, Int32(20) + std::string(20, '\0'),
         "Track: record of 20 bytes where 35 are needed"},
        {"cut off", eArcObject, Int32(47) + std::string(10, '\0'), "Arc: the data ends inside the item"},
        {"negative", eFillObject, Int32(-5), "Fill: negative item length -5"},
        {"too long", eViaObject, Int32(64001), "Via: item of 64001 bytes is longer than 64000"},
        {"no length", eTrackObject, std::string(2, '\0'), "Track: the data ends inside the item"},
        {"string mismatch", eTextObject,
         Int32(42) + std::string(42, '\0') + Int32(3) +
             "\x05"
             "ab",
         "Text: string length byte disagrees with the item length"},
        {"long pad name", ePadObject, Int32(22) + "\x15" + std::string(21, 'n'),
         "Pad: name of 21 characters where at most 20 are allowed"},
        {"string too long", ePadObject, Int32(257), "Pad: item of 257 bytes is longer than 256"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TItemReader R(C.Data);
        TPrimitiveHead Head;
        // Caught by hand because the message is compared as well as the type; a case that does not
        // throw is recorded and the loop goes on.
        try {
            ReadPrimitiveItems(R, C.Kind, nullptr, Head);
            ADD_FAILURE() << "no error";
        } catch (const EBinaryRecordError& E) {
            EXPECT_EQ(std::string(E.what()), C.Reason);
        }
    }
}

TEST(StorageRecordsTest, OtherKindsReadNothing) {
    const std::string Data = "abc";
    TItemReader R(Data);
    TPrimitiveHead Head;
    // Three bytes cannot even hold an item length, so any attempt to read would throw; a null
    // result at position 0 shows the kind is turned away first.
    EXPECT_EQ(ReadPrimitiveItems(R, eNetObject, nullptr, Head), nullptr);
    EXPECT_EQ(R.Position(), 0u);
}

TEST(StorageRecordsTest, TextItemsKeepTheirCharactersAndNeedTheirZero) {
    std::vector<std::uint8_t> Bytes;
    TItemWriter W(Bytes);
    W.Text("embedded text");
    W.Record({});
    const std::string Data(Bytes.begin(), Bytes.end());
    TItemReader R(Data);
    EXPECT_EQ(R.Text("Embedded"), "embedded text");
    EXPECT_TRUE(R.Record("Embedded").empty());
    EXPECT_TRUE(R.AtEnd());
    // The explicit size of 6 keeps the zeros inside the literal, which would otherwise end the
    // string after its first byte. The item has length 2 and holds "ab" with no closing zero.
    const std::string Bad = std::string("\x02\0\0\0ab", 6);
    TItemReader B(Bad);
    EXPECT_THROW(B.Text("Embedded"), EBinaryRecordError);
}

}  // namespace
}  // namespace trazelle
