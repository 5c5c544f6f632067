// How one board object becomes bytes inside a section of a binary board or library file and
// how it becomes an object again.
//
// A section's data stream is a run of items: a record item (int32 length L, then L bytes of a
// packed record; L = 0 means no record), a string item (int32 length n + 1, a length byte n and
// n characters), a text item (int32 length n + 1, n characters and a zero byte), a kind byte
// and a kind word. Every integer is little-endian and records are packed without gaps.
//
// Every primitive record starts with a 13-byte head: layer, flag word and the 16-bit save
// indexes of the owning net, polygon, component, coordinate and dimension (-1 for none, -2 for
// a polygon that is the board outline). The indexes read back are kept in a TPrimitiveHead
// beside the object until the whole file is read and they can be resolved; they are never
// stored in the object's owner links, which hold only objects.
//
// A reader never trusts a length: a record shorter than its kind needs, an item longer than its
// buffer (64000 bytes, 256 for strings, 20 characters for pad names), a negative length or an
// item cut off by the end of the data raises EBinaryRecordError naming the record and the fault.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TPrimitive;
class TTrack;
class TArc;
class TFill;
class TConnection;
class TVia;
class TText;
class TPad;
class TBoard;
struct TPadRuleCache;

class EBinaryRecordError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

inline constexpr std::size_t MaxRecordItemLength = 64000;
inline constexpr std::size_t MaxStringItemLength = 256;
inline constexpr std::size_t MaxPadNameLength = 20;

inline constexpr std::size_t PrimitiveHeadSize = 13;
inline constexpr std::size_t TrackRecordSize = 35;
inline constexpr std::size_t ArcRecordSize = 47;
inline constexpr std::size_t FillRecordSize = 37;
inline constexpr std::size_t ConnectionRecordSize = 31;
inline constexpr std::size_t ViaRecordSize = 69;
inline constexpr std::size_t TextRecordSize = 42;
inline constexpr std::size_t PadRecordSize = 105;
inline constexpr std::size_t PadMidLayerRecordSize = 261;
inline constexpr std::size_t PadCacheRecordSize = 38;

// Flag bits of the head.
inline constexpr Word rfSelected = 0x0001;
inline constexpr Word rfPolygonOutline = 0x0002;
inline constexpr Word rfMoveable = 0x0004;
inline constexpr Word rfUserRouted = 0x0008;
inline constexpr Word rfTearDrop = 0x0010;
inline constexpr Word rfTentingTop = 0x0020;
inline constexpr Word rfTentingBottom = 0x0040;
inline constexpr Word rfTestPointTop = 0x0080;
inline constexpr Word rfTestPointBottom = 0x0100;
inline constexpr Word rfKeepout = 0x0200;

// The owner numbers of one record as read; -1 for none, -2 for the board outline.
struct TPrimitiveHead {
    Integer Net = -1;
    Integer Polygon = -1;
    Integer Component = -1;
    Integer Coordinate = -1;
    Integer Dimension = -1;
    // A text's record: it is its component's comment or designator text.
    bool Comment = false;
    bool Designator = false;
};

// Appends items to a section's data (bytes that the section's stream then takes as they are).
class TItemWriter {
public:
    explicit TItemWriter(std::vector<std::uint8_t>& AData) : Data(AData) {}
    void Record(std::string_view Bytes);  // L = 0 for an empty record
    void String(std::string_view Text);  // at most 255 characters
    void Text(std::string_view Text);
    void KindByte(Byte Kind) { Data.push_back(Kind); }
    void KindWord(Word Kind);

private:
    void Append(const void* Bytes, std::size_t Count) {
        const auto* From = static_cast<const std::uint8_t*>(Bytes);
        Data.insert(Data.end(), From, From + Count);
    }
    std::vector<std::uint8_t>& Data;
};

// Reads items from a section's data; What names the section or record in errors.
class TItemReader {
public:
    explicit TItemReader(std::string_view AData) : Data(AData) {}
    std::string_view Record(std::string_view What);  // empty for L = 0
    std::string String(std::string_view What);
    std::string Text(std::string_view What);
    Byte KindByte(std::string_view What);
    Word KindWord(std::string_view What);
    bool AtEnd() const { return Pos >= Data.size(); }
    std::size_t Remaining() const { return Pos < Data.size() ? Data.size() - Pos : 0; }
    std::size_t Position() const { return Pos; }

private:
    // The checks run inline on every item; the faults are raised out of line.
    std::string_view Take(std::size_t Count, std::string_view What) {
        if (Count > Data.size() - Pos) [[unlikely]]
            TakeFault(What);
        const std::string_view Part(Data.data() + Pos, Count);
        Pos += Count;
        return Part;
    }
    Integer Length(std::string_view What, std::size_t Limit) {
        if (Data.size() - Pos < 4) [[unlikely]]
            TakeFault(What);
        std::int32_t L;
        std::memcpy(&L, Data.data() + Pos, 4);
        Pos += 4;
        if (L < 0 || static_cast<std::size_t>(L) > Limit) [[unlikely]]
            LengthFault(What, L, Limit);
        return L;
    }
    [[noreturn]] static void TakeFault(std::string_view What);
    [[noreturn]] static void LengthFault(std::string_view What, Integer L, std::size_t Limit);
    std::string_view Data;
    std::size_t Pos = 0;
};

// Record packers: each replaces Record with the packed bytes. A group index that 16 bits cannot
// hold raises EBinaryRecordError rather than write a number that names another object.
void PackPrimitiveHead(const TPrimitive& Object, char* Record);
void PackTrack(const TTrack& Object, std::string& Record);
void PackArc(const TArc& Object, std::string& Record);
void PackFill(const TFill& Object, std::string& Record);
void PackConnection(const TConnection& Object, std::string& Record);
void PackVia(const TVia& Object, std::string& Record);
void PackText(const TText& Object, std::string& Record);
void PackPad(const TPad& Object, std::string& Record);
void PackPadMidLayers(const TPad& Object, std::string& Record);
void PackPadCache(const TPadRuleCache& Cache, char* Record);

// Record unpackers: a record shorter than its kind needs raises EBinaryRecordError.
void UnpackPrimitiveHead(TPrimitive& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackTrack(TTrack& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackArc(TArc& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackFill(TFill& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackConnection(TConnection& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackVia(TVia& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackText(TText& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackPad(TPad& Object, std::string_view Record, TPrimitiveHead& Head);
void UnpackPadMidLayers(TPad& Object, std::string_view Record);
void UnpackPadCache(TPadRuleCache& Cache, const char* Record);

// The items of one primitive of kind 1 to 7 (without its kind byte).
void WritePrimitiveItems(TItemWriter& Writer, const TPrimitive& Object);
// The primitive of that kind read from its items, on Board (which may be nil); nil for a kind
// outside 1 to 7, with nothing read.
std::unique_ptr<TPrimitive> ReadPrimitiveItems(TItemReader& Reader, TObjectId Kind, TBoard* Board,
                                               TPrimitiveHead& Head);

}  // namespace trazelle
