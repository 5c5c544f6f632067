/*
 * Turns board primitives into fixed-layout binary records and back, and frames those records and
 * strings as items in a byte stream. WritePrimitiveItems packs an object into a reused buffer and
 * hands it to the writer; ReadPrimitiveItems creates the object and fills it from the same items
 * in the same order. Each record starts with a common head, followed by the kind's own fields at
 * fixed offsets. Owners travel as 16-bit indexes: the writer takes them from SaveIndex, so owners
 * must be numbered before their members are packed, and the reader returns them in TPrimitiveHead
 * without linking anything. Bad lengths, coordinates or angles raise EBinaryRecordError.
 */
#include "formats/StorageRecords.h"

#include "model/base/ValueRanges.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace trazelle {

// Put and Get copy a number's bytes as they lie in memory. On a big-endian machine a width of 1
// would be stored as 00 00 00 01 instead of 01 00 00 00, so such a build is refused here.
static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

namespace {

// ---- Little-endian fields --------------------------------------------------------------------

template <class T>
void Put(char* Record, std::size_t Offset, T Value) {
    // Copied bytewise because the offsets are not aligned: a four-byte coordinate sits at 13, for
    // example. T fixes the stored width, so callers name it explicitly rather than let it follow
    // from the value.
    std::memcpy(Record + Offset, &Value, sizeof(T));
}
template <class T>
T Get(const char* Record, std::size_t Offset) {
    T Value;
    std::memcpy(&Value, Record + Offset, sizeof(T));
    return Value;
}

// What names the record or item being read and leads the message. The function does not return, so
// callers need no branch after it.
[[noreturn]] void Fault(std::string_view What, const std::string& Problem) {
    throw EBinaryRecordError(std::string(What) + ": " + Problem);
}

// Checks the size once, after which fields below Size can be read without further tests. A longer
// record passes and its extra bytes are ignored.
const char* Need(std::string_view Record, std::size_t Size, std::string_view What) {
    if (Record.size() < Size)
        Fault(What, "record of " + platform::IntToStr(static_cast<std::int64_t>(Record.size())) + " bytes where " +
                        platform::IntToStr(static_cast<std::int64_t>(Size)) + " are needed");
    return Record.data();
}

// A coordinate or size field, refused outside the board's coordinate range.
Coord CheckedCoord(const char* Record, std::size_t Offset, std::string_view What, std::string_view Name,
                   TValueRange Range = CoordRange) {
    // The raw number is tested before it is handed on, so a damaged file raises with the field's
    // name instead of putting an unusable coordinate into the object.
    const Integer V = Get<Integer>(Record, Offset);
    if (!Range.Holds(V)) Fault(What, "field " + std::string(Name) + ": " + OutOfRangeText(V, Range));
    return V;
}

// The 16-bit owner index of one group link.
template <class T>
SmallInt OwnerIndex(bool Member, const T* Owner, std::string_view Group) {
    // -1 means no owner. It is given when the membership flag is off, the pointer is null or the
    // pointer is no object reference; SaveIndex is read after these tests have passed.
    if (!Member || Owner == nullptr || !IsObjectReference(Owner)) return -1;
    const Integer Index = static_cast<const TPrimitive*>(Owner)->SaveIndex;
    // Indexes run from 0 to 32767, hence 32768 objects at most. Without this test the cast below
    // would turn 32768 into -32768 and the link would be lost silently.
    if (Index < -1 || Index > 32767)
        throw EBinaryRecordError("The board has more " + std::string(Group) +
                                 " objects than a binary file can number (at most 32768)");
    return static_cast<SmallInt>(Index);
}

}  // namespace

// ---- Items -----------------------------------------------------------------------------------

void TItemWriter::Record(std::string_view Bytes) {
    // The length in front counts the content alone: a 35-byte record takes 39 bytes in the stream.
    // An empty record is just four zero bytes.
    const auto L = static_cast<std::int32_t>(Bytes.size());
    Append(&L, 4);
    Append(Bytes.data(), Bytes.size());
}

// Writes a text with two lengths: the item length, which includes the count byte, and the count
// byte itself. "R12" becomes item length 4, count 3, then the three characters. Text beyond 255
// bytes is cut, since the count has one byte.
void TItemWriter::String(std::string_view Text) {
    const std::size_t N = std::min<std::size_t>(Text.size(), 255);
    const auto L = static_cast<std::int32_t>(N + 1);
    Append(&L, 4);
    Data.push_back(static_cast<std::uint8_t>(N));
    Append(Text.data(), N);
}

// Writes a text of any length that a count byte could not hold. The item length includes the
// closing zero, so "AB" has length 3 and an empty text has length 1.
void TItemWriter::Text(std::string_view Text) {
    const auto L = static_cast<std::int32_t>(Text.size() + 1);
    Append(&L, 4);
    Append(Text.data(), Text.size());
    Data.push_back(0);
}

// Goes out bare, without the length that precedes records and texts.
void TItemWriter::KindWord(Word Kind) { Append(&Kind, 2); }

void TItemReader::TakeFault(std::string_view What) { Fault(What, "the data ends inside the item"); }

// Raises in both cases: a negative length is reported as such, and whatever else arrives here is
// reported as above Limit.
void TItemReader::LengthFault(std::string_view What, Integer L, std::size_t Limit) {
    if (L < 0) Fault(What, "negative item length " + platform::IntToStr(L));
    Fault(What, "item of " + platform::IntToStr(L) + " bytes is longer than " +
                    platform::IntToStr(static_cast<std::int64_t>(Limit)));
}

std::string_view TItemReader::Record(std::string_view What) { return Take(Length(What, MaxRecordItemLength), What); }

std::string TItemReader::String(std::string_view What) {
    const Integer L = Length(What, MaxStringItemLength);
    // Even an empty string has its count byte and thus item length 1. A length of 0 must be
    // stopped here, before Bytes[0] is read.
    if (L == 0) Fault(What, "string item without its length byte");
    const std::string_view Bytes = Take(static_cast<std::size_t>(L), What);
    const auto N = static_cast<unsigned char>(Bytes[0]);
    // The two lengths must agree exactly: item length 4 requires count 3. A mismatch means that
    // the stream is damaged or that reading is out of step with the items.
    if (static_cast<Integer>(N) + 1 != L) Fault(What, "string length byte disagrees with the item length");
    return std::string(Bytes.substr(1));
}

std::string TItemReader::Text(std::string_view What) {
    const Integer L = Length(What, MaxRecordItemLength);
    // Guards the call to back() below, which needs at least one byte.
    if (L == 0) Fault(What, "text item without its terminating zero");
    const std::string_view Bytes = Take(static_cast<std::size_t>(L), What);
    if (Bytes.back() != '\0') Fault(What, "text item without its terminating zero");
    const std::string_view Chars = Bytes.substr(0, Bytes.size() - 1);
    // The text ends at its first zero, even if more characters follow before the closing one.
    // Without an inner zero, find gives npos and substr keeps everything.
    return std::string(Chars.substr(0, Chars.find('\0')));
}

Byte TItemReader::KindByte(std::string_view What) { return static_cast<Byte>(Take(1, What)[0]); }

Word TItemReader::KindWord(std::string_view What) { return Get<Word>(Take(2, What).data(), 0); }

// ---- The head --------------------------------------------------------------------------------

void PackPrimitiveHead(const TPrimitive& O, char* R) {
    // The flags are gathered into one word, one bit each. UnpackPrimitiveHead must test the same
    // bits, so a new flag has to be added in both places.
    Word Flags = 0;
    const auto Flag = [&](bool On, Word Bit) {
        if (On) Flags = static_cast<Word>(Flags | Bit);
    };
    Flag(O.GetSelected(), rfSelected);
    Flag(O.GetPolygonOutline(), rfPolygonOutline);
    Flag(O.GetMoveable(), rfMoveable);
    Flag(O.GetUserRouted(), rfUserRouted);
    Flag(O.GetTearDrop(), rfTearDrop);
    Flag(O.GetTentingTop(), rfTentingTop);
    Flag(O.GetTentingBottom(), rfTentingBottom);
    Flag(O.GetTestPointTop(), rfTestPointTop);
    Flag(O.GetTestPointBottom(), rfTestPointBottom);
    Flag(O.GetKeepout(), rfKeepout);
    Put<Byte>(R, 0, O.Layer);
    Put<Word>(R, 1, Flags);
    Put<SmallInt>(R, 3, OwnerIndex(O.TestOwnership(owInNet), O.Net, "net"));
    // A polygon link has three forms: an index from 0 up, -1 for none and -2 for the board
    // outline. The outline replaces whatever OwnerIndex gave, even when the owInPolygon flag is
    // off.
    SmallInt Polygon = OwnerIndex(O.TestOwnership(owInPolygon), O.Polygon, "polygon");
    if (O.Polygon != nullptr && IsObjectReference(O.Polygon) && O.Polygon->ObjectId == eBoardOutlineObject)
        Polygon = -2;
    Put<SmallInt>(R, 5, Polygon);
    Put<SmallInt>(R, 7, OwnerIndex(O.GetInComponent(), O.Component, "component"));
    Put<SmallInt>(R, 9, OwnerIndex(O.TestOwnership(owInCoordinate), O.Coordinate, "coordinate"));
    // This last head field fills bytes 11 and 12, which is why the fields of the kinds start at
    // offset 13.
    Put<SmallInt>(R, 11, OwnerIndex(O.TestOwnership(owInDimension), O.Dimension, "dimension"));
}

// Restores layer and flags in the object but leaves the owners as plain indexes in Head, for the
// caller to resolve once the owning objects are known.
void UnpackPrimitiveHead(TPrimitive& O, std::string_view Record, TPrimitiveHead& Head) {
    const char* R = Need(Record, PrimitiveHeadSize, "Primitive");
    O.Layer = Get<Byte>(R, 0);
    const Word Flags = Get<Word>(R, 1);
    // Off the board the selection is the bit alone. The common flags' setters are final, so
    // they are called directly; pads and vias set their test points in their own way.
    O.SetSelectedBit((Flags & rfSelected) != 0);
    O.SetMoveable((Flags & rfMoveable) != 0);
    O.SetUserRouted((Flags & rfUserRouted) != 0);
    O.SetTearDrop((Flags & rfTearDrop) != 0);
    O.SetTentingTop((Flags & rfTentingTop) != 0);
    O.SetTentingBottom((Flags & rfTentingBottom) != 0);
    O.SetTestPointTop((Flags & rfTestPointTop) != 0);
    O.SetTestPointBottom((Flags & rfTestPointBottom) != 0);
    O.SetKeepout((Flags & rfKeepout) != 0);
    Head.Net = Get<SmallInt>(R, 3);
    Head.Polygon = Get<SmallInt>(R, 5);
    Head.Component = Get<SmallInt>(R, 7);
    Head.Coordinate = Get<SmallInt>(R, 9);
    Head.Dimension = Get<SmallInt>(R, 11);
    // The outline flag is taken when there is a polygon link, which includes -2 for the board
    // outline. With -1 the object keeps the value it had.
    if (Head.Polygon != -1) O.SetPolygonOutline((Flags & rfPolygonOutline) != 0);
}

// ---- Kinds -----------------------------------------------------------------------------------
// One field list per record serves both ways: the packer writes each member at its offset, the
// unpacker reads it back.

namespace {

// Writes fields for the shared lists. Coord and Angle take a name they do not use, so that the
// same call also fits TUnpacker, which needs it for its messages.
struct TPacker {
    char* R;
    template <class F, class V>
    void Field(std::size_t Offset, const V& Value) {
        // F is the width in the file and may differ from the member's type; the value is converted
        // to it before it is stored.
        Put<F>(R, Offset, static_cast<F>(Value));
    }
    void Coord(std::size_t Offset, std::string_view, trazelle::Coord Value) { Put<Integer>(R, Offset, Value); }
    void Angle(std::size_t Offset, std::string_view, double Value) { Put<double>(R, Offset, Value); }
};

// The unpacker checks each coordinate and angle against its range before the object takes it.
struct TUnpacker {
    const char* R;
    std::string_view What;
    template <class F, class V>
    void Field(std::size_t Offset, V& Value) {
        // Taken without a range test, unlike Coord and Angle. Members with a limited set of values
        // are corrected afterwards by the kind's unpacker, as UnpackText does for Font.
        Value = static_cast<V>(Get<F>(R, Offset));
    }
    void Coord(std::size_t Offset, std::string_view Name, trazelle::Coord& Value) {
        Value = CheckedCoord(R, Offset, What, Name);
    }
    void Angle(std::size_t Offset, std::string_view Name, double& Value) {
        const double A = Get<double>(R, Offset);
        // Tested before the assignment, so the object keeps its old angle when the field is
        // refused.
        if (!IsReadableAngle(A)) Fault(What, "field " + std::string(Name) + ": " + BadAngleText(A));
        Value = A;
    }
};

// The constraint picks the list by exact type and accepts both const and non-const objects: const
// when packing, non-const when unpacking. Moving an offset changes both directions at once, and
// with them the file layout.
template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TTrack> {
    F.Coord(13, "X1", O.X1);
    F.Coord(17, "Y1", O.Y1);
    F.Coord(21, "X2", O.X2);
    F.Coord(25, "Y2", O.Y2);
    F.Coord(29, "Width", O.Width);
    F.template Field<SmallInt>(33, O.SubPolyIndex);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TArc> {
    F.Coord(13, "XCenter", O.XCenter);
    F.Coord(17, "YCenter", O.YCenter);
    F.Coord(21, "Radius", O.Radius);
    // Angles are eight-byte doubles, so the fields after them move accordingly: 25 and 33 for the
    // angles, then 41 for the width.
    F.Angle(25, "StartAngle", O.StartAngle);
    F.Angle(33, "EndAngle", O.EndAngle);
    F.Coord(41, "Width", O.Width);
    F.template Field<SmallInt>(45, O.SubPolyIndex);
}

// The four corners of a fill and of a connection.
template <class IO, class T>
void Corners(IO& F, T& O) {
    F.Coord(13, "X1", O.X1);
    F.Coord(17, "Y1", O.Y1);
    F.Coord(21, "X2", O.X2);
    F.Coord(25, "Y2", O.Y2);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TFill> {
    Corners(F, O);
    F.Angle(29, "Rotation", O.Rotation);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TConnection> {
    Corners(F, O);
    F.template Field<Byte>(29, O.Layer1);
    F.template Field<Byte>(30, O.Layer2);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TVia> {
    F.Coord(13, "X", O.X);
    F.Coord(17, "Y", O.Y);
    F.Coord(21, "Diameter", O.Diameter);
    F.Coord(25, "HoleSize", O.HoleSize);
    F.template Field<Byte>(29, O.StartLayer);
    // The plain fields end at byte 30. The rule cache follows at 31, written and read by PackVia
    // and UnpackVia.
    F.template Field<Byte>(30, O.EndLayer);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TText> {
    F.Coord(13, "X", O.X);
    F.Coord(17, "Y", O.Y);
    F.Coord(21, "Height", O.Height);
    F.template Field<SmallInt>(25, O.Font);
    F.Angle(27, "Rotation", O.Rotation);
    F.template Field<Byte>(35, O.MirrorFlag);
    // Ends at byte 39; bytes 40 and 41 hold the comment and designator marks that PackText and
    // UnpackText handle.
    F.Coord(36, "Width", O.Width);
}

// The plain members of a pad; the stack goes through the pad's setters.
template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TPad> {
    // The gaps in these offsets belong to the stack: sizes at 21 to 44, shapes at 49 to 51 and the
    // pad mode at 62. PackPad and UnpackPad fill and read them.
    F.Coord(13, "X", O.X);
    F.Coord(17, "Y", O.Y);
    F.Coord(45, "HoleSize", O.HoleSize);
    F.Angle(52, "Rotation", O.Rotation);
    F.template Field<Byte>(60, O.Plated);
    F.template Field<Byte>(61, O.DaisyChain);
    F.template Field<Integer>(63, O.GateID);
}

template <class T>
char* PackRecord(const T& O, std::string& Record, std::size_t Size) {
    // Clearing the whole record first matters because the buffer is reused: bytes that no field
    // covers become zero instead of keeping the previous object's data.
    Record.assign(Size, '\0');
    PackPrimitiveHead(O, Record.data());
    TPacker P{Record.data()};
    Fields(P, O);
    // The pointer lets the caller add fields outside the shared list. It holds until Record is
    // next resized or reassigned.
    return Record.data();
}

template <class T>
const char* UnpackRecord(T& O, std::string_view Record, TPrimitiveHead& Head, std::size_t Size, std::string_view What) {
    // The full size of the kind is checked before anything is changed, so a short record leaves
    // the object untouched. A bad field found later raises with the object partly filled.
    const char* R = Need(Record, Size, What);
    UnpackPrimitiveHead(O, Record, Head);
    TUnpacker U{R, What};
    Fields(U, O);
    return R;
}

}  // namespace

void PackTrack(const TTrack& O, std::string& Record) { PackRecord(O, Record, TrackRecordSize); }
void UnpackTrack(TTrack& O, std::string_view Record, TPrimitiveHead& Head) {
    UnpackRecord(O, Record, Head, TrackRecordSize, "Track");
}
void PackArc(const TArc& O, std::string& Record) { PackRecord(O, Record, ArcRecordSize); }
void UnpackArc(TArc& O, std::string_view Record, TPrimitiveHead& Head) {
    UnpackRecord(O, Record, Head, ArcRecordSize, "Arc");
}
void PackFill(const TFill& O, std::string& Record) { PackRecord(O, Record, FillRecordSize); }
void UnpackFill(TFill& O, std::string_view Record, TPrimitiveHead& Head) {
    UnpackRecord(O, Record, Head, FillRecordSize, "Fill");
}
void PackConnection(const TConnection& O, std::string& Record) { PackRecord(O, Record, ConnectionRecordSize); }
void UnpackConnection(TConnection& O, std::string_view Record, TPrimitiveHead& Head) {
    UnpackRecord(O, Record, Head, ConnectionRecordSize, "Connection");
}

// Packs the 38 bytes of cached rule values that vias and pads share: values in bytes 0 to 28, then
// one state byte for each of nine cached values.
void PackPadCache(const TPadRuleCache& C, char* R) {
    Put<Byte>(R, 0, static_cast<Byte>(C.PlaneConnectStyleCache));
    Put<Integer>(R, 1, C.ReliefConductorWidth);
    Put<SmallInt>(R, 5, C.ReliefEntries);
    Put<Integer>(R, 7, C.ReliefAirGap);
    Put<Integer>(R, 11, C.ReliefExpansion);
    Put<Integer>(R, 15, C.PowerPlaneClearance);
    Put<Integer>(R, 19, C.PasteMaskExpansion);
    Put<Integer>(R, 23, C.SolderMaskExpansion);
    Put<Word>(R, 27, C.ConnectedPlanes);
    // The order is part of the format and differs from that of the values above: clearance comes
    // before paste and solder there, but after them here. UnpackPadCache must list the same order.
    const Byte States[9] = {C.StyleState, C.WidthState,  C.EntriesState,   C.AirGapState, C.ReliefExpansionState,
                            C.PasteState, C.SolderState, C.ClearanceState, C.PlanesState};
    std::memcpy(R + 29, States, 9);
}

void UnpackPadCache(TPadRuleCache& C, const char* R) {
    const Byte Style = Get<Byte>(R, 0);
    // A style number above Direct is no member of the enumeration and becomes NoConnect rather
    // than raising.
    C.PlaneConnectStyleCache = Style <= Direct ? static_cast<TPlaneConnectStyle>(Style) : NoConnect;
    C.ReliefConductorWidth = CheckedCoord(R, 1, "Pad cache", "ReliefConductorWidth");
    C.ReliefEntries = Get<SmallInt>(R, 5);
    C.ReliefAirGap = CheckedCoord(R, 7, "Pad cache", "ReliefAirGap");
    C.ReliefExpansion = CheckedCoord(R, 11, "Pad cache", "ReliefExpansion");
    C.PowerPlaneClearance = CheckedCoord(R, 15, "Pad cache", "PowerPlaneClearance");
    C.PasteMaskExpansion = CheckedCoord(R, 19, "Pad cache", "PasteMaskExpansion");
    C.SolderMaskExpansion = CheckedCoord(R, 23, "Pad cache", "SolderMaskExpansion");
    C.ConnectedPlanes = Get<Word>(R, 27);
    Byte* States[9] = {&C.StyleState, &C.WidthState,  &C.EntriesState,   &C.AirGapState, &C.ReliefExpansionState,
                       &C.PasteState, &C.SolderState, &C.ClearanceState, &C.PlanesState};
    for (int I = 0; I < 9; ++I) *States[I] = Get<Byte>(R, 29 + I);
}

void PackVia(const TVia& O, std::string& Record) {
    // PackRecord runs first and sizes the buffer; the cache then goes in behind the via's own
    // fields.
    PackPadCache(O.RuleCache, PackRecord(O, Record, ViaRecordSize) + 31);
}
void UnpackVia(TVia& O, std::string_view Record, TPrimitiveHead& Head) {
    // The inner call has checked the full via size before the cache is read, so the cache needs no
    // size test of its own.
    UnpackPadCache(O.RuleCache, UnpackRecord(O, Record, Head, ViaRecordSize, "Via") + 31);
}

void PackText(const TText& O, std::string& Record) {
    char* R = PackRecord(O, Record, TextRecordSize);
    const bool Designator = O.IsDesignator();
    // The designator wins: a text that answers to both is marked as designator alone, so at most
    // one of the two bytes is 1.
    Put<Byte>(R, 40, !Designator && O.IsComment() ? 1 : 0);
    Put<Byte>(R, 41, Designator ? 1 : 0);
}

void UnpackText(TText& O, std::string_view Record, TPrimitiveHead& Head) {
    const char* R = UnpackRecord(O, Record, Head, TextRecordSize, "Text");
    // Fonts 1 to 3 are accepted; any other number, such as 0 or 7, becomes 1 and the text is still
    // loaded.
    if (O.Font < 1 || O.Font > 3) O.Font = 1;
    // The marks go to Head, not to the text, so the caller has to apply them.
    Head.Comment = Get<Byte>(R, 40) != 0;
    Head.Designator = Get<Byte>(R, 41) != 0;
}

void PackPad(const TPad& O, std::string& Record) {
    char* R = PackRecord(O, Record, PadRecordSize);
    // The main record holds three layers of the stack. X and Y sizes alternate in steps of 8: top
    // at 21 and 25, first mid layer at 29 and 33, bottom at 37 and 41. The shapes lie together at
    // 49, 50 and 51.
    const Integer Layers[3] = {eTopLayer, eMidLayer1, eBottomLayer};
    for (int I = 0; I < 3; ++I) {
        Put<Integer>(R, 21 + 8 * I, O.GetStackXSize(Layers[I]));
        Put<Integer>(R, 25 + 8 * I, O.GetStackYSize(Layers[I]));
        Put<Byte>(R, 49 + I, O.GetStackShape(Layers[I]));
    }
    Put<Byte>(R, 62, O.PadMode);
    PackPadCache(O.RuleCache, R + 67);
}

void UnpackPad(TPad& O, std::string_view Record, TPrimitiveHead& Head) {
    const char* R = UnpackRecord(O, Record, Head, PadRecordSize, "Pad");
    const Integer Layers[3] = {eTopLayer, eMidLayer1, eBottomLayer};
    for (int I = 0; I < 3; ++I) {
        O.SetStackXSize(Layers[I], CheckedCoord(R, 21 + 8 * I, "Pad", "XSize"));
        O.SetStackYSize(Layers[I], CheckedCoord(R, 25 + 8 * I, "Pad", "YSize"));
    }
    for (int I = 0; I < 3; ++I) O.SetStackShape(Layers[I], Get<Byte>(R, 49 + I));
    // Field took the byte unchecked, so a value above DaisyChainSource is replaced by
    // DaisyChainLoad here.
    if (O.DaisyChain > DaisyChainSource) O.DaisyChain = DaisyChainLoad;
    const Byte Mode = Get<Byte>(R, 62);
    // An unknown mode falls back to the simple stack instead of refusing the pad.
    O.SetPadStackMode(Mode <= PadStackFull ? Mode : PadStackSimple);
    UnpackPadCache(O.RuleCache, R + 67);
}

// Layers MidLayer2 to MidLayer30: 29 X sizes, 29 Y sizes, 29 shapes.
void PackPadMidLayers(const TPad& O, std::string& Record) {
    Record.assign(PadMidLayerRecordSize, '\0');
    char* R = Record.data();
    for (Integer L = eMidLayer1 + 1; L <= eMidLayer30; ++L) {
        // Counts from 0 at MidLayer2 to 28 at MidLayer30. The last layer's X size is thus at 112,
        // its Y size at 228 and its shape at 260, which makes 261 bytes in all.
        const std::size_t I = static_cast<std::size_t>(L - eMidLayer1 - 1);
        Put<Integer>(R, 4 * I, O.GetStackXSize(L));
        Put<Integer>(R, 116 + 4 * I, O.GetStackYSize(L));
        Put<Byte>(R, 232 + I, O.GetStackShape(L));
    }
}

void UnpackPadMidLayers(TPad& O, std::string_view Record) {
    const char* R = Need(Record, PadMidLayerRecordSize, "Pad mid-layer");
    for (Integer L = eMidLayer1 + 1; L <= eMidLayer30; ++L) {
        const std::size_t I = static_cast<std::size_t>(L - eMidLayer1 - 1);
        // Each size is checked as it is read, so an error in a later layer raises after earlier
        // layers have been set.
        O.SetStackXSize(L, CheckedCoord(R, 4 * I, "Pad mid-layer", "XSize"));
        O.SetStackYSize(L, CheckedCoord(R, 116 + 4 * I, "Pad mid-layer", "YSize"));
        O.SetStackShape(L, Get<Byte>(R, 232 + I));
    }
}

// ---- One primitive's items -------------------------------------------------------------------

void WritePrimitiveItems(TItemWriter& W, const TPrimitive& Object) {
    // One buffer for every record of the thread: a section packs many thousands in a row.
    thread_local std::string Record;
    // The object's kind is not among the items written here. The caller must store it separately,
    // because ReadPrimitiveItems needs it to choose what to read.
    switch (Object.ObjectId) {
        case eTrackObject: PackTrack(static_cast<const TTrack&>(Object), Record); break;
        case eArcObject: PackArc(static_cast<const TArc&>(Object), Record); break;
        case eFillObject: PackFill(static_cast<const TFill&>(Object), Record); break;
        case eConnectionObject: PackConnection(static_cast<const TConnection&>(Object), Record); break;
        case eViaObject: PackVia(static_cast<const TVia&>(Object), Record); break;
        case eTextObject: {
            const auto& T = static_cast<const TText&>(Object);
            PackText(T, Record);
            // The record comes before the string, and the reader relies on that order.
            W.Record(Record);
            W.String(T.GetText());
            return;
        }
        case ePadObject: {
            const auto& P = static_cast<const TPad&>(Object);
            // A pad always has six items: four strings, the main record and the mid-layer record.
            // The third argument-free string below keeps the place that the reader skips.
            W.String(P.Name.View());
            W.String(P.SwapID_Pad.View());
            W.String(P.SwapID_Gate.View());
            W.String({});
            PackPad(P, Record);
            // The main record must be handed over before PackPadMidLayers, which overwrites the
            // same buffer.
            W.Record(Record);
            if (P.PadMode == PadStackFull) {
                PackPadMidLayers(P, Record);
                W.Record(Record);
            } else {
                // An empty record stands in for the mid layers, so the reader finds the same
                // number of items whatever the pad mode.
                W.Record({});
            }
            return;
        }
        default:
            // Raised before anything has been written for the object, whereas the reader answers
            // an unknown kind with null.
            throw EBinaryRecordError("No binary record for objects of kind " +
                                     std::string(ObjectIdName(Object.ObjectId)));
    }
    W.Record(Record);
}

namespace {

// Reads one of a pad's strings under a tighter limit than the item format sets. The name and both
// swap identifiers pass through here; the reserved string does not.
std::string PadName(TItemReader& R) {
    std::string S = R.String("Pad");
    if (S.size() > MaxPadNameLength)
        Fault("Pad", "name of " + platform::IntToStr(static_cast<std::int64_t>(S.size())) +
                         " characters where at most 20 are allowed");
    return S;
}

template <class T, class F>
std::unique_ptr<TPrimitive> ReadPlain(TItemReader& R, std::string_view What, TBoard* Board, TPrimitiveHead& Head,
                                      F&& Unpack) {
    auto O = std::make_unique<T>();
    // The board is set before unpacking, so the setters called from there already find it. If
    // unpacking raises, the unique_ptr frees the unfinished object.
    O->SetBoard(Board);
    Unpack(*O, R.Record(What), Head);
    return O;
}

}  // namespace

std::unique_ptr<TPrimitive> ReadPrimitiveItems(TItemReader& R, TObjectId Kind, TBoard* Board, TPrimitiveHead& Head) {
    // Cleared so that a Head reused from the previous object passes on no old owners or text
    // marks, even where no record fills it.
    Head = TPrimitiveHead{};
    switch (Kind) {
        case eTrackObject: return ReadPlain<TTrack>(R, "Track", Board, Head, UnpackTrack);
        case eArcObject: return ReadPlain<TArc>(R, "Arc", Board, Head, UnpackArc);
        case eFillObject: return ReadPlain<TFill>(R, "Fill", Board, Head, UnpackFill);
        case eConnectionObject: return ReadPlain<TConnection>(R, "Connection", Board, Head, UnpackConnection);
        case eViaObject: return ReadPlain<TVia>(R, "Via", Board, Head, UnpackVia);
        case eTextObject: {
            auto T = ReadPlain<TText>(R, "Text", Board, Head, UnpackText);
            // The string follows the record in the stream, so it can be read only after ReadPlain
            // has consumed the record.
            static_cast<TText&>(*T).SetText(R.String("Text"));
            return T;
        }
        case ePadObject: {
            auto P = std::make_unique<TPad>();
            P->SetBoard(Board);
            P->SetName(PadName(R));
            P->SwapID_Pad.Set(PadName(R));
            P->SwapID_Gate.Set(PadName(R));
            R.String("Pad");  // reserved
            const std::string_view Main = R.Record("Pad");
            // An empty main record is accepted: the pad keeps its initial values and Head stays as
            // cleared above. A record that is not empty must have the full size.
            if (!Main.empty()) UnpackPad(*P, Main, Head);
            const std::string_view Mid = R.Record("Pad mid-layer");
            // Empty for pads without a full stack. The mid layers come after UnpackPad, so their
            // sizes and shapes are set once the pad mode is in place.
            if (!Mid.empty()) UnpackPadMidLayers(*P, Mid);
            return P;
        }
        // Nothing has been read from R at this point, so the caller must deal with null before it
        // goes on with the stream.
        default: return nullptr;
    }
}

}  // namespace trazelle
