/*
 * Reads and writes boards and footprint libraries in the binary layouts of versions 3 and 4. A
 * file is a chain of sections, each a header with name, record size, count and next position,
 * followed by packed records or tagged texts. Saving first numbers the objects, because records
 * name their owners by number, then builds the image in memory and writes it at once. Loading
 * gathers objects in lists, hands them to the board after the last section and rebuilds what
 * depends on them. A version table and shared field lists keep packing and unpacking in step.
 */
#include "formats/BoardFile34.h"

#include "formats/BoardFile5.h"
#include "formats/FileCache.h"
#include "formats/FileText.h"
#include "formats/FootprintLibrary.h"
#include "formats/LegacyRules.h"
#include "formats/PadCacheRecord.h"
#include "formats/Parameters_Abstract.h"
#include "formats/Records34.h"
#include "formats/WriteAhead.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/TextValues.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimConverter.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "rules/Rule.h"
#include "services/server/ProgressServices.h"
#include "setup/preferences/Options.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace trazelle {

// Put, Get and the position patch in TImageWriter::Begin copy host memory without swapping bytes,
// so a big-endian build would produce and read wrong numbers.
static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

// ---- 6-byte reals ------------------------------------------------------------------------------

namespace {

// ---- fields ------------------------------------------------------------------------------------

template <class T>
void Put(std::string& R, std::size_t At, T V) {
    // Field offsets follow the packed layout and are often unaligned, which memcpy allows where a
    // cast pointer would not. There is no bounds check: the record must already have its full
    // size.
    std::memcpy(R.data() + At, &V, sizeof(T));
}
template <class T>
T Get(std::string_view R, std::size_t At) {
    // The caller vouches that At plus the size of T lies inside R. ReadObjects refuses sections
    // whose records are shorter than the layout, which is what makes the fixed offsets valid.
    T V;
    std::memcpy(&V, R.data() + At, sizeof(T));
    return V;
}
// Stores a length byte followed by the characters, and cuts a longer text to Max. The field takes
// Max + 1 bytes, so a 20-character name fills 21; the unused tail keeps the zeros the record was
// created with.
void PutShort(std::string& R, std::size_t At, std::string_view Text, std::size_t Max) {
    const std::size_t N = std::min(Text.size(), Max);
    R[At] = static_cast<char>(N);
    std::memcpy(R.data() + At + 1, Text.data(), N);
}
// A short string of at most Max characters; a longer length byte is damage.
std::string GetShort(std::string_view R, std::size_t At, std::size_t Max, std::string_view What) {
    const auto N = static_cast<unsigned char>(R[At]);
    // With Max 255 a length byte can't exceed the limit, so this check matters for the short name
    // fields: a version-3 pad name with length byte 5 is refused, as its field holds 4 characters.
    if (N > Max)
        throw EBoardFileError(std::string(What) + ": a text of " + platform::IntToStr(N) +
                              " characters where at most " + platform::IntToStr(static_cast<std::int64_t>(Max)) +
                              " fit");
    return std::string(R.substr(At + 1, N));
}
// A real takes 6 bytes in the record, so the field after one starts 6 further on: an arc's
// StartAngle at head + 12 is followed by EndAngle at head + 18.
void PutReal(std::string& R, std::size_t At, double V) { PutReal48(R.data() + At, V); }
double GetReal(std::string_view R, std::size_t At) { return GetReal48(R.data() + At); }

// ---- what differs between the versions ---------------------------------------------------------

struct TVersion {
    Integer Number;  // 3 or 4
    // The fields of a primitive record are placed relative to this size, so one field list fits
    // both versions although their heads differ in length.
    std::size_t Head;  // primitive head
    Integer FormatCode;  // for CanEditIndependently
    // Record sizes in bytes, written to the section header and used as the least size accepted on
    // reading. They must equal the end of the last field of the matching Fields list plus what the
    // special packers add.
    std::size_t Track, Arc, Fill, Connection, Via, Text, Pad, Comp, Net;
    const char* BoardHeader;
    const char* LibraryHeader;
    const char* BoardKind;
    const char* LibraryKind;
    const char* Caption;
};

// The sizes follow from the 19-byte head. A track is 19 + 16 for the corners + 4 for the width + 2
// for the polygon index = 41; an arc is 19 + 12 + 6 + 6 + 4 + 2 = 49. Net is 4 because version-4
// nets are text records and only the tag and length are fixed.
constexpr TVersion Version4{4,
                            19,
                            4,
                            41,
                            49,
                            41,
                            37,
                            75,
                            302,
                            125,
                            581,
                            4,
                            BoardFileHeaderV4,
                            LibraryFileHeaderV4,
                            BoardFileHeaderV4,
                            LibraryFileKindV4,
                            " (Binary 4.0)"};
// The head is 14 bytes, as the five version-4 flag bytes are absent. A track gets two of those
// flags back in its own part: 14 + 20 + 2 + 2 = 38. Nets are packed records here: 23 for the group
// head + 4 for the color + 21 for the name + 1 for visibility = 49.
constexpr TVersion Version3{3,
                            14,
                            1,
                            38,
                            44,
                            36,
                            32,
                            33,
                            297,
                            101,
                            571,
                            49,
                            BoardFileHeaderV3,
                            LibraryFileHeaderV3,
                            BoardFileHeaderV3,
                            LibraryFileKindV3,
                            " (Binary 3.0)"};

// Any number other than 3 selects version 4.
const TVersion& VersionOf(Integer Number) { return Number == 3 ? Version3 : Version4; }

constexpr std::size_t GroupHeadSize = 23;
// 23 bytes of group head, the net number at 23, the fields from 25 to 42 and the last vertex index
// at 43 give 45. The vertices follow as separate blocks and are not part of the section's record
// size.
constexpr std::size_t PolygonRecordSize = 45;
// One kind byte, five coordinates of 4 bytes and two reals of 6: 1 + 20 + 12 = 33.
constexpr std::size_t VertexSize = 33;
constexpr std::size_t DimensionRecordSize = 60;
constexpr std::size_t CoordinateRecordSize = 58;
// Four flag and layer bytes, a name field of 256 and the 2-byte text length: 4 + 256 + 2 = 262.
// The text itself follows the record.
constexpr std::size_t EmbeddedSize = 262;
constexpr std::size_t ViolationSize = 272;
// A Word tag and a Word length stand in front of every text record.
constexpr std::size_t TextRecordPrefix = 4;
// Counts the closing zero, so the longest text has 63999 characters; the total also stays within
// the Word that holds the length.
constexpr std::size_t MaxTextRecord = 64000;
constexpr std::size_t MaxEmbeddedText = 4095;

// Version 4 stores the model's layer number as it is; version 3 has its own numbering, so every
// layer byte must pass through here on writing and through ModelLayer on reading.
Byte FileLayer(const TVersion& V, Integer Layer) {
    return static_cast<Byte>(V.Number == 3 ? LayerToOldLayer(Layer) : Layer);
}
// The inverse of FileLayer. A version-4 byte above LastLayer becomes eNoLayer instead of an
// unchecked layer number; whether the object may lie on the result is decided later, in Keep.
TLayer ModelLayer(const TVersion& V, Byte Layer) {
    if (V.Number == 3) return static_cast<TLayer>(OldLayerToLayer(Layer));
    return Layer <= LastLayer ? Layer : eNoLayer;
}

// The layers version 3 writes objects on.
LayerSet Version3Layers() {
    // The four ranges are the object filter for version 3 in SaveBoard and WrittenLayers. Objects
    // on the layers between them, such as 16 to 31, are not listed for saving, connections
    // excepted.
    LayerSet S = LayerSet::Range(1, 15);
    S |= LayerSet::Range(32, 42);
    S |= LayerSet::Range(55, 60);
    S |= LayerSet::Range(73, 74);
    return S;
}
LayerSet WrittenLayers(const TVersion& V, TObjectId Id) {
    // Connections are taken from the full layer range in version 3 too: their record stores
    // eMultiLayer in the head and the two connected layers in fields of its own.
    if (V.Number == 4 || Id == eConnectionObject) return LayerSet::Range(1, LastObjectLayer);
    return Version3Layers();
}

bool OnBoardOutline(const TPrimitive& P) {
    // ObjectId is read only once IsObjectReference has accepted the pointer, so the order of these
    // tests matters.
    return P.Polygon && IsObjectReference(P.Polygon) && P.Polygon->ObjectId == eBoardOutlineObject;
}

// Written in that version: the board outline's members have no place in the format.
bool IsWritten(const TVersion& V, const TPrimitive& P) {
    // Rules and violations are left out of a version-3 file. Their sections are still written,
    // with a count of 0, because SaveBoard walks the whole section order.
    if (V.Number == 3 && (P.ObjectId == eRuleObject || P.ObjectId == eViolationObject)) return false;
    return P.CanEditIndependently(V.FormatCode) && !OnBoardOutline(P);
}

// The owner number of one link: -1 for none, else the owner's number (16 bits).
template <class T>
SmallInt OwnerNumber(bool Member, const T* Owner) {
    // Member is the object's own ownership flag; without it the pointer is not looked at and the
    // link is written as none.
    if (!Member || Owner == nullptr || !IsObjectReference(Owner)) return -1;
    const Integer N = static_cast<const TPrimitive*>(Owner)->SaveIndex;
    // The field is a signed 16-bit number: 32767 is the last that fits, and 32768 would wrap to
    // -32768 and name no owner. Raising here, before the file is touched, keeps the old file.
    if (N < -1 || N > 32767)
        throw EBoardFileError("the board has more groups of one kind than an older binary file can number (32768)");
    return static_cast<SmallInt>(N);
}

// Every value the rules set for the object is fetched again; the user's own mask expansions stay.
void NormalisePadCache(TPadRuleCache& C) {
    // The packers pass a copy so that saving leaves the board's cache alone, while the unpackers
    // pass the new object's own cache. Only entries in state RuleValueSpecified are reset; entries
    // in other states keep their value and state.
    auto Reset = [](Byte& State, auto& Value, auto Default) {
        if (State == RuleValueSpecified) {
            Value = Default;
            State = RuleValueUnset;
        }
    };
    using D = TPadRuleCache;
    if (C.StyleState == RuleValueSpecified) {
        C.PlaneConnectStyleCache = Relief;
        C.StyleState = RuleValueUnset;
    }
    Reset(C.WidthState, C.ReliefConductorWidth, D::DefaultReliefConductorWidth);
    Reset(C.EntriesState, C.ReliefEntries, D::DefaultReliefEntries);
    Reset(C.AirGapState, C.ReliefAirGap, D::DefaultReliefAirGap);
    Reset(C.ReliefExpansionState, C.ReliefExpansion, D::DefaultReliefExpansion);
    Reset(C.ClearanceState, C.PowerPlaneClearance, D::DefaultPowerPlaneClearance);
    // The set of connected planes is a bit word, and its default is the empty set.
    Reset(C.PlanesState, C.ConnectedPlanes, Word{0});
}

// ---- the file image ----------------------------------------------------------------------------

struct THeader {
    std::string Name;
    // Size in bytes of a packed record. For text sections it is just the size of the tag and
    // length, as the texts vary.
    Word RecordSize = 0;
    Integer Count = 0;
    // File position of the following header, 0 in the last section.
    Integer Next = 0;
    std::size_t Position = 0;  // of the header
};

// Builds the file image section by section. Begin must be called before the records of a section,
// with the exact number that will follow, because the count goes into the header at once and is
// not corrected later.
class TImageWriter {
public:
    void Begin(std::string_view Name, Word RecordSize, Integer Count) {
        const std::size_t At = Bytes.size();
        // Next positions are signed 32-bit numbers, so no header may start beyond 0x7FFFFFFF.
        if (At > 0x7FFFFFFF) throw EBoardFileError("the file would be larger than the format can address");
        // Links the previous header to this one by patching its next field at offset 262. At was
        // checked above, so its low four bytes hold the whole value on a little-endian machine.
        // The last header is never patched and keeps the 0 that ends the chain.
        if (Last != std::string::npos) std::memcpy(Bytes.data() + Last + 262, &At, 4);
        Last = At;
        std::string H(SectionHeaderSize, '\0');
        // The name takes bytes 0 to 255, length byte included; the record size follows at 256, the
        // count at 258 and the next position at 262.
        PutShort(H, 0, Name, 255);
        Put<Word>(H, 256, RecordSize);
        Put<Integer>(H, 258, Count);
        Bytes += H;
    }
    void Text(Word Tag, std::string_view Text, std::string_view What) {
        // The stored length includes the closing zero, which is why 1 is added here and below:
        // "ABC" is written with length 4 and takes 8 bytes with its prefix.
        if (Text.size() + 1 > MaxTextRecord)
            throw EBoardFileError(std::string(What) + ": a record text of " +
                                  platform::IntToStr(static_cast<std::int64_t>(Text.size())) +
                                  " characters is longer than the format can hold");
        std::string P(TextRecordPrefix, '\0');
        Put<Word>(P, 0, Tag);
        Put<Word>(P, 2, static_cast<Word>(Text.size() + 1));
        Bytes += P;
        Bytes += Text;
        Bytes.push_back('\0');
    }
    // Open to the callers, which append packed records directly. Only whole records may be
    // appended, as the next Begin takes the current size as its position.
    std::string Bytes;

private:
    // Position of the header last begun; npos until there is one to link from.
    std::size_t Last = std::string::npos;
};

// Reads the image through a cursor. It holds views, so the data and the file name must outlive it.
// Pos never passes the end of the data, because ReadHeader and Take check before they move it, and
// the subtractions from Data.size() rely on that.
class TImageReader {
public:
    TImageReader(std::string_view AData, std::string_view AFile) : Data(AData), File(AFile) {}

    // Every block read (a header, a record, a text) advances the running progress by its bytes.
    bool StepsProgress = false;

    // The header at Position; false at the end of the chain (position 0 after the first).
    bool ReadHeader(std::size_t Position, THeader& H) {
        // The second test catches a sum that wraps around, which would otherwise look like a small
        // position and pass the first.
        if (Position + SectionHeaderSize > Data.size() || Position + SectionHeaderSize < Position)
            Fail("a section header at " + platform::IntToStr(static_cast<std::int64_t>(Position)) +
                 " lies beyond the end of the file");
        const std::string_view B = Data.substr(Position, SectionHeaderSize);
        // The length byte goes through unsigned char because char may be signed: a length of 200
        // would otherwise turn negative. At most 255 characters follow the length byte, so the
        // name stays inside the header.
        H.Name = std::string(B.substr(1, static_cast<unsigned char>(B[0])));
        H.RecordSize = Get<Word>(B, 256);
        H.Count = Get<Integer>(B, 258);
        H.Next = Get<Integer>(B, 262);
        H.Position = Position;
        // The loops and the size product in ReadObjects take the count as non-negative.
        if (H.Count < 0) Fail("section \"" + H.Name + "\" has a negative record count");
        // Leaves the cursor on the section's first record. Since the position is set and not
        // advanced, a caller may skip the records of the section before.
        Pos = Position + SectionHeaderSize;
        Advance(SectionHeaderSize);
        return true;
    }
    // The position of the header after H; 0 at the end. A position that does not lie beyond H
    // would read a section twice or run in a circle.
    std::size_t NextOf(const THeader& H) const {
        if (H.Next == 0) return 0;
        // Demanding a strictly larger position makes every walk along the chain end, since
        // positions are also bounded by the file size.
        if (H.Next < 0 || static_cast<std::size_t>(H.Next) <= H.Position)
            Fail("section \"" + H.Name + "\" points back to position " + platform::IntToStr(H.Next));
        return static_cast<std::size_t>(H.Next);
    }
    // Hands out the next N bytes as a view into the data without copying. Comparing N with what is
    // left, instead of adding it to Pos, can't overflow.
    std::string_view Take(std::size_t N, std::string_view What) {
        if (N > Data.size() - Pos) Fail(std::string(What) + " runs past the end of the file");
        const std::string_view S = Data.substr(Pos, N);
        Pos += N;
        Advance(N);
        return S;
    }
    // One text record: its tag and text.
    std::string Text(Word& Tag, std::string_view What) {
        const std::string_view P = Take(TextRecordPrefix, What);
        Tag = Get<Word>(P, 0);
        const Word L = Get<Word>(P, 2);
        // A valid length counts the closing zero and so is at least 1; 0 would also make the
        // subtraction below wrap.
        if (L == 0) Fail(std::string(What) + ": a text record without its length");
        const std::string_view T = Take(L, What);
        // The text ends at the first zero byte, or before the last byte when there is none. With
        // length 6 and the bytes "abc", 0, "x", 0 the result is "abc"; without a zero the first 5
        // characters are taken.
        return std::string(T.substr(0, std::min<std::size_t>(T.find('\0'), static_cast<std::size_t>(L) - 1)));
    }
    [[noreturn]] void Fail(const std::string& What) const { throw EBoardFileError(std::string(File) + ": " + What); }
    // Bytes after the cursor, used to check a record count before memory is reserved for it.
    std::size_t Remaining() const { return Data.size() - Pos; }

private:
    void Advance(std::size_t N) const {
        if (StepsProgress && N > 0) ProgressServices().PercentStepBy(static_cast<Integer>(N));
    }
    std::string_view Data;
    std::string_view File;
    std::size_t Pos = 0;
};

// Takes a zero-based index and names the record counting from 1, for messages.
std::string RecordName(std::string_view Section, Integer I) {
    return "section \"" + std::string(Section) + "\" record " + platform::IntToStr(I + 1);
}

// A file's whole content; raises platform::EInOutError when it cannot be read.
std::string ReadFileBytes(std::string_view FileName) {
    std::string Data;
    // ReadWholeFile reports a missing file by returning false, which becomes an exception here so
    // that callers have one way of failing.
    if (!platform::ReadWholeFile(FileName, Data)) throw platform::EInOutError("File not found", 2);
    return Data;
}

// The name of the first section, when the file has one.
bool FirstSectionName(std::string_view FileName, std::string& Name) {
    std::string Data;
    try {
        // Reads just one header's worth of bytes, so testing the kind of a large file is cheap. A
        // missing file, a read error and a file shorter than a header all count as not having a
        // section.
        if (!platform::ReadFileHead(FileName, SectionHeaderSize, Data)) return false;
    } catch (const platform::Exception&) {
        return false;
    }
    if (Data.size() < SectionHeaderSize) return false;
    Name = Data.substr(1, static_cast<unsigned char>(Data[0]));
    return true;
}

// ---- the packed records ------------------------------------------------------------------------
// One field list per record serves both ways: the packer writes each field at its offset, the
// unpacker reads it back (flags through the object's setters, layers through the numbering of
// the version).

struct TPackIO {
    // The packing side of the field lists. R must already have the full record size, zero-filled,
    // as fields write in place and gaps keep their zeros.
    const TVersion& V;
    std::string& R;
    template <class F, class T>
    void Field(std::size_t At, const T& Value) {
        // The cast to the file's type F narrows without a check; a value that doesn't fit loses
        // its upper bits.
        Put<F>(R, At, static_cast<F>(Value));
    }
    // The name is ignored on writing. It is a parameter so that the same field list also compiles
    // for TUnpackIO, which puts it into its error text.
    void Coord(std::size_t At, std::string_view, trazelle::Coord Value) { Put<Integer>(R, At, Value); }
    void Real(std::size_t At, std::string_view, double Value) { PutReal(R, At, Value); }
    void LayerField(std::size_t At, TLayer Value) { Put<Byte>(R, At, FileLayer(V, Value)); }
    template <class O>
    void Flag(std::size_t At, const O& Object, bool (TPrimitive::*Get)() const, void (TPrimitive::*)(bool)) {
        // Receives getter and setter together for the same reason and uses just the getter; a flag
        // is written as 0 or 1.
        Put<Byte>(R, At, (Object.*Get)() ? 1 : 0);
    }
};

// Coordinates and angles are checked against their ranges before the object takes them; the
// record reader names the record in front of the fault.
struct TUnpackIO {
    // The reading side, with the same member names and parameters as TPackIO, so that a field list
    // can't place a field differently when reading and writing.
    const TVersion& V;
    std::string_view R;
    template <class F, class T>
    void Field(std::size_t At, T& Value) {
        Value = static_cast<T>(Get<F>(R, At));
    }
    void Coord(std::size_t At, std::string_view Name, trazelle::Coord& Value) {
        const Integer C = Get<Integer>(R, At);
        // A damaged record shows up here as a coordinate outside CoordRange and stops the load
        // before the value enters the object.
        if (!CoordRange.Holds(C))
            throw EBoardFileError("field " + std::string(Name) + ": " + OutOfRangeText(C, CoordRange));
        Value = C;
    }
    void Real(std::size_t At, std::string_view Name, double& Value) {
        const double A = GetReal(R, At);
        if (!IsReadableAngle(A)) throw EBoardFileError("field " + std::string(Name) + ": " + BadAngleText(A));
        Value = A;
    }
    void LayerField(std::size_t At, TLayer& Value) { Value = ModelLayer(V, static_cast<Byte>(R[At])); }
    template <class O>
    void Flag(std::size_t At, O& Object, bool (TPrimitive::*)() const, void (TPrimitive::*Set)(bool)) {
        (Object.*Set)(R[At] != 0);
    }
};

// The head of the primitive records, without the owner numbers and the polygon outline.
template <class IO, class T>
void HeadFields(IO& F, T& O) {
    // Byte 1 (polygon outline), byte 2 (layer) and bytes 4 and 5 (net) are left to PackHead and
    // UnpackHead, as is the test point byte 9 of version 4.
    F.Flag(0, O, &TPrimitive::GetSelected, &TPrimitive::SetSelectedBit);
    F.Flag(3, O, &TPrimitive::GetMoveable, &TPrimitive::SetMoveable);
    // Version 3 has no room for these flags in its head. Tracks and vias store some of them in
    // their own part; tenting and keepout are not stored in a version-3 primitive at all.
    if (F.V.Number == 4) {
        F.Flag(6, O, &TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted);
        F.Flag(7, O, &TPrimitive::GetTearDrop, &TPrimitive::SetTearDrop);
        F.Flag(8, O, &TPrimitive::GetTenting, &TPrimitive::SetTenting);
        F.Flag(10, O, &TPrimitive::GetKeepout, &TPrimitive::SetKeepout);
    }
}

// X1, Y1, X2, Y2 from offset At.
template <class IO, class T>
void Corners(IO& F, T& O, std::size_t At) {
    // Takes 16 bytes, so the next free offset is At + 16.
    F.Coord(At, "X1", O.X1);
    F.Coord(At + 4, "Y1", O.Y1);
    F.Coord(At + 8, "X2", O.X2);
    F.Coord(At + 12, "Y2", O.Y2);
}

// T is const when packing and plain when unpacking, hence remove_const_t in the constraint; it
// selects the overload by object type for both directions.
template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TTrack> {
    const std::size_t H = F.V.Head;
    Corners(F, O, H);
    F.Coord(H + 16, "Width", O.Width);
    // Two flags follow the width in version 3 and push the polygon index from head + 20 to head +
    // 22.
    if (F.V.Number == 3) {
        F.Flag(H + 20, O, &TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted);
        F.Flag(H + 21, O, &TPrimitive::GetTearDrop, &TPrimitive::SetTearDrop);
    }
    F.template Field<SmallInt>(H + (F.V.Number == 3 ? 22 : 20), O.SubPolyIndex);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TArc> {
    const std::size_t H = F.V.Head;
    F.Coord(H, "XCenter", O.XCenter);
    F.Coord(H + 4, "YCenter", O.YCenter);
    F.Coord(H + 8, "Radius", O.Radius);
    // The angles take 6 bytes each, which puts the width at 12 + 6 + 6 = 24.
    F.Real(H + 12, "StartAngle", O.StartAngle);
    F.Real(H + 18, "EndAngle", O.EndAngle);
    F.Coord(H + 24, "Width", O.Width);
    F.template Field<SmallInt>(H + 28, O.SubPolyIndex);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TFill> {
    Corners(F, O, F.V.Head);
    F.Real(F.V.Head + 16, "Rotation", O.Rotation);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TConnection> {
    Corners(F, O, F.V.Head);
    // The layers a connection joins pass through the layer numbering of the version, like the
    // layer byte in the head.
    F.LayerField(F.V.Head + 16, O.Layer1);
    F.LayerField(F.V.Head + 17, O.Layer2);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TVia> {
    const std::size_t H = F.V.Head;
    F.Coord(H, "X", O.X);
    F.Coord(H + 4, "Y", O.Y);
    F.Coord(H + 8, "Diameter", O.Diameter);
    F.Coord(H + 12, "HoleSize", O.HoleSize);
    // Version 3 places a flag byte before the layers, so they start one byte later. In version 4
    // they end at head + 18, where the rule cache follows.
    const std::size_t Layers = F.V.Number == 3 ? H + 17 : H + 16;
    if (F.V.Number == 3) F.Flag(H + 16, O, &TPrimitive::GetUserRouted, &TPrimitive::SetUserRouted);
    F.LayerField(Layers, O.StartLayer);
    F.LayerField(Layers + 1, O.EndLayer);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TText> {
    const std::size_t H = F.V.Head;
    F.Coord(H, "X", O.X);
    F.Coord(H + 4, "Y", O.Y);
    F.Coord(H + 8, "Height", O.Height);
    F.template Field<SmallInt>(H + 12, O.Font);
    F.Real(H + 14, "Rotation", O.Rotation);
    F.template Field<Byte>(H + 20, O.MirrorFlag);
    // The gap from head + 21 to head + 276 is the text itself, a length byte and 255 characters,
    // written by PackPrimitive. The two bytes after the width hold the comment and designator
    // marks.
    F.Coord(H + 277, "Width", O.Width);
}

// The pad's name field holds 20 characters in version 4 and 4 in version 3.
std::size_t PadNameLength(const TVersion& V) { return V.Number == 3 ? 4 : 20; }
// Offset of the first field after the name: the name's length byte is at head + 39 and its
// characters start at head + 40. That gives 19 + 40 + 20 = 79 in version 4 and 14 + 40 + 4 = 58 in
// version 3.
std::size_t PadAfterName(const TVersion& V) { return V.Head + 40 + PadNameLength(V); }

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TPad> {
    const std::size_t H = F.V.Head, After = PadAfterName(F.V);
    F.Coord(H, "X", O.X);
    F.Coord(H + 4, "Y", O.Y);
    // Offsets 8 to 31 hold three size pairs and 36 to 38 their shapes; PackPadRecord and
    // UnpackPadRecord handle them, as they depend on the pad's stack.
    F.Coord(H + 32, "HoleSize", O.HoleSize);
    F.Real(After, "Rotation", O.Rotation);
    F.template Field<Byte>(After + 6, O.Plated);
    F.template Field<Byte>(After + 7, O.DaisyChain);
}

// The earlier edition's cache record of version-3 pads (35 bytes).
template <class IO, class T>
void EarlierCacheFields(IO& F, T& E, std::size_t At) {
    F.template Field<Byte>(At, E.PlaneConnection);
    F.Coord(At + 1, "ReliefConductorWidth", E.ReliefConductorWidth);
    F.template Field<SmallInt>(At + 5, E.ReliefEntries);
    F.Coord(At + 7, "ReliefAirGap", E.ReliefAirGap);
    F.Coord(At + 11, "ReliefExpansion", E.ReliefExpansion);
    F.Coord(At + 15, "PowerPlaneClearance", E.PowerPlaneClearance);
    F.Coord(At + 19, "PasteMaskExpansion", E.PasteMaskExpansion);
    F.Coord(At + 23, "SolderMaskExpansion", E.SolderMaskExpansion);
    // The eight state bytes close the record: 27 + 8 = 35. Their order is not that of the values
    // above, as ClearanceState comes last, so the list must not be rearranged.
    std::size_t S = At + 27;
    for (auto* State : {&E.ConnectionState, &E.WidthState, &E.EntriesState, &E.AirGapState, &E.ReliefExpansionState,
                        &E.PasteState, &E.SolderState, &E.ClearanceState})
        F.template Field<Byte>(S++, *State);
}

// The head of the group records.
template <class IO, class T>
void GroupHeadFields(IO& F, T& G) {
    // Byte 1, the error mark, is written by PackGroup and not read back.
    F.Flag(0, G, &TPrimitive::GetSelected, &TPrimitive::SetSelectedBit);
    F.LayerField(2, G.Layer);
    F.Flag(3, G, &TPrimitive::GetMoveable, &TPrimitive::SetMoveable);
    // The group's own number in its section, set by SaveBoard; the owner numbers in primitive
    // heads refer to it.
    F.template Field<SmallInt>(4, G.SaveIndex);
    Corners(F, G, 6);
    F.template Field<Byte>(22, G.PrimitiveLock);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TComp> {
    // The corners in the group head are the component's bounds; this second rectangle is
    // UnrotatedRect and takes bytes 23 to 38.
    Corners(F, O.UnrotatedRect, 23);
    F.Coord(39, "X", O.X);
    F.Coord(43, "Y", O.Y);
    F.template Field<Byte>(303, O.NameOn);
    F.template Field<Byte>(304, O.CommentOn);
    F.template Field<SmallInt>(305, O.GroupNum);
    F.template Field<SmallInt>(307, O.Count);
    F.Real(309, "Rotation", O.Rotation);
    // Version 3 records end at 571, so these offsets exist only in the longer version-4 record.
    if (F.V.Number == 4) {
        F.template Field<Integer>(571, O.UnionIndex);
        F.Coord(575, "Height", O.Height);
        F.template Field<Byte>(579, O.NameAutoPosition);
        F.template Field<Byte>(580, O.CommentAutoPosition);
    }
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TPoly> {
    // Starts at 25, because bytes 23 and 24 hold the net number; WriteObject and ReadRecord handle
    // that and the vertex index at 43.
    F.template Field<Byte>(25, O.PolygonType);
    F.template Field<Byte>(26, O.RemoveDead);
    F.template Field<Byte>(27, O.UseOctagons);
    F.template Field<Byte>(28, O.PourOver);
    F.Coord(29, "GridSize", O.GridSize);
    F.Coord(33, "TrackWidth", O.TrackWidth);
    F.Coord(37, "MinPrimLength", O.MinPrimLength);
    F.template Field<Byte>(41, O.HatchStyle);
    F.template Field<Byte>(42, O.PolyReserved);
}

// Location, sizes and font of dimensions and coordinates, from offset 23.
template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TOriginalDimension> {
    F.Coord(23, "X", O.X);
    F.Coord(27, "Y", O.Y);
    F.Coord(31, "SecondX", O.SecondX);
    F.Coord(35, "SecondY", O.SecondY);
    F.Coord(39, "Height", O.Height);
    F.Coord(43, "LineWidth", O.LineWidth);
    F.Coord(47, "TextHeight", O.TextHeight);
    F.Coord(51, "TextWidth", O.TextWidth);
    F.template Field<SmallInt>(55, O.Font);
    // Style sits at 59; bytes 57 and 58 belong to no field and are written as zero.
    F.template Field<Byte>(59, O.Style);
}

template <class IO, class T>
void Fields(IO& F, T& O) requires std::is_same_v<std::remove_const_t<T>, TCoordinate> {
    F.Coord(23, "X", O.X);
    F.Coord(27, "Y", O.Y);
    F.Coord(31, "Size", O.Size);
    F.Coord(35, "LineWidth", O.LineWidth);
    F.Coord(39, "TextHeight", O.TextHeight);
    F.Coord(43, "TextWidth", O.TextWidth);
    F.template Field<SmallInt>(47, O.Font);
    F.template Field<Byte>(51, O.Style);
    // The rotation closes the record: 52 + 6 = 58.
    F.Real(52, "Rotation", O.Rotation);
}

template <class IO, class T>
void VertexFields(IO& F, T& S) {
    // Offsets are relative to the vertex block, so the caller passes a view or buffer of just that
    // block.
    F.template Field<Byte>(0, S.Kind);
    F.Coord(1, "Vx", S.Vx);
    F.Coord(5, "Vy", S.Vy);
    F.Coord(9, "Cx", S.Cx);
    F.Coord(13, "Cy", S.Cy);
    F.Coord(17, "R", S.R);
    F.Real(21, "StartAngle", S.StartAngle);
    F.Real(27, "EndAngle", S.EndAngle);
}

// The owner numbers of the head: net at 4, the other four after the version-4 flags.
std::size_t OwnerNumbersAt(const TVersion& V) { return V.Number == 4 ? 11 : 6; }

// Layer is a parameter and not taken from the object, because a connection is written with
// eMultiLayer in its head instead of its own layer.
void PackHead(const TVersion& V, const TPrimitive& O, std::string& R, TLayer Layer) {
    TPackIO F{V, R};
    HeadFields(F, O);
    F.LayerField(2, Layer);
    Put<Byte>(R, 1, O.GetPolygonOutline());
    // Both test point marks share byte 9, the top side as bit 0 and the bottom side as bit 1: a
    // pad tested from both sides gets 3.
    if (V.Number == 4)
        Put<Byte>(R, 9, static_cast<Byte>((O.GetTestPointTop() ? 1 : 0) | (O.GetTestPointBottom() ? 2 : 0)));
    // The owners' SaveIndex must be set before this runs, which SaveBoard does in its numbering
    // walk. Each link is guarded by its own membership flag.
    Put<SmallInt>(R, 4, OwnerNumber(O.TestOwnership(owInNet), O.Net));
    const std::size_t At = OwnerNumbersAt(V);
    Put<SmallInt>(R, At, OwnerNumber(O.TestOwnership(owInPolygon), O.Polygon));
    Put<SmallInt>(R, At + 2, OwnerNumber(O.GetInComponent(), O.Component));
    Put<SmallInt>(R, At + 4, OwnerNumber(O.TestOwnership(owInCoordinate), O.Coordinate));
    Put<SmallInt>(R, At + 6, OwnerNumber(O.TestOwnership(owInDimension), O.Dimension));
}

// Restores the flags in the object but returns the owner numbers in Head, as the owners may not be
// on the board yet. ResolveReadObjects works with them once all sections are read.
void UnpackHead(const TVersion& V, TPrimitive& O, std::string_view R, TPrimitiveHead& Head) {
    TUnpackIO F{V, R};
    HeadFields(F, O);
    F.LayerField(2, O.Layer);
    if (V.Number == 4) {
        O.SetTestPointTop((R[9] & 1) != 0);
        O.SetTestPointBottom((R[9] & 2) != 0);
    }
    Head.Net = Get<SmallInt>(R, 4);
    const std::size_t At = OwnerNumbersAt(V);
    Head.Polygon = Get<SmallInt>(R, At);
    Head.Component = Get<SmallInt>(R, At + 2);
    Head.Coordinate = Get<SmallInt>(R, At + 4);
    Head.Dimension = Get<SmallInt>(R, At + 6);
    // The outline mark has a meaning only for a polygon's member, so it is taken only when the
    // record names a polygon.
    if (Head.Polygon != -1) O.SetPolygonOutline(R[1] != 0);
}

// Together with BottomSide this picks which of a pad's three stored sizes belongs to a pad of one
// layer. Layers in neither group use the middle one.
constexpr bool TopSide(Integer L) { return L == eTopLayer || L == 33 || L == 35 || L == 37; }
constexpr bool BottomSide(Integer L) { return L == eBottomLayer || L == 34 || L == 36 || L == 38; }

// Builds the record with its head and field list. Vias, texts and pads have further parts, which
// PackPrimitive adds to the returned string at their offsets.
template <class T>
std::string PackFixed(const TVersion& V, const T& O, std::size_t Size, TLayer HeadLayer) {
    std::string R(Size, '\0');
    PackHead(V, O, R, HeadLayer);
    TPackIO F{V, R};
    Fields(F, O);
    return R;
}

// The counterpart of PackFixed. The head is read first, so Layer is already set when the special
// unpackers look at it.
template <class T>
std::unique_ptr<T> UnpackFixed(const TVersion& V, std::string_view R, TBoard* Board, TPrimitiveHead& Head) {
    auto O = std::make_unique<T>();
    O->SetBoard(Board);
    UnpackHead(V, *O, R, Head);
    TUnpackIO F{V, R};
    Fields(F, *O);
    return O;
}

// Completes a pad record that PackFixed has begun: the three sizes and shapes, the name and the
// rule cache.
void PackPadRecord(const TVersion& V, const TPad& O, std::string& R) {
    // Must come before the stack getters below, which read the stack this call brings up to date.
    O.UpdateStack();
    const std::size_t H = V.Head, After = PadAfterName(V);
    const Integer Layers[3] = {eTopLayer, eMidLayer1, eBottomLayer};
    // Shape 1 is the value for entries that are not filled below; the reader also turns a shape
    // outside 1 to 3 into 1.
    for (int I = 0; I < 3; ++I) Put<Byte>(R, H + 36 + I, 1);
    auto Entry = [&](int I, Integer From) {
        Put<Integer>(R, H + 8 + 8 * I, O.GetStackXSize(From));
        Put<Integer>(R, H + 12 + 8 * I, O.GetStackYSize(From));
        Put<Byte>(R, H + 36 + I, O.GetStackShape(From));
    };
    // A pad of all layers, or one with a stack of sizes, writes top, first middle and bottom
    // entries. A simple pad on one layer fills only the entry of its side and leaves the other
    // sizes zero.
    if (O.Layer == eMultiLayer || O.PadMode != PadStackSimple) {
        for (int I = 0; I < 3; ++I) Entry(I, Layers[I]);
    } else {
        // The size is read from eTopLayer whatever the side, since a simple pad keeps its one size
        // there. A pad on the bottom layer therefore stores its top size as entry 2.
        Entry(TopSide(O.Layer) ? 0 : BottomSide(O.Layer) ? 2 : 1, eTopLayer);
    }
    // A name longer than the field is cut, so a version-3 file keeps the first 4 characters.
    PutShort(R, H + 39, O.Name.View(), PadNameLength(V));
    // Works on a copy, as resetting the values that rules have set must not change the pad being
    // saved.
    TPadRuleCache Cache = O.RuleCache;
    NormalisePadCache(Cache);
    if (V.Number == 3) {
        TEarlierPadCache E;
        PadCacheToEarlierRecord(Cache, E);
        TPackIO F{V, R};
        EarlierCacheFields(F, E, After + 8);
    } else {
        PackPadCache(Cache, R.data() + After + 8);
    }
}

void UnpackPadRecord(const TVersion& V, TPad& O, std::string_view R, std::string_view What) {
    const std::size_t H = V.Head, After = PadAfterName(V);
    // The field list took the byte unchecked; a value past the last kind falls back to
    // DaisyChainLoad.
    if (O.DaisyChain > DaisyChainSource) O.DaisyChain = DaisyChainLoad;
    O.SetName(GetShort(R, H + 39, PadNameLength(V), What));
    if (V.Number == 3) {
        TEarlierPadCache E;
        TUnpackIO F{V, R};
        EarlierCacheFields(F, E, After + 8);
        for (Byte* State : {&E.ConnectionState, &E.WidthState, &E.EntriesState, &E.AirGapState, &E.ReliefExpansionState,
                            &E.PasteState, &E.SolderState, &E.ClearanceState})
            *State = *State != 0 ? 1 : 0;
        EarlierRecordToPadCache(E, O.RuleCache);
    } else {
        UnpackPadCache(O.RuleCache, R.data() + After + 8);
    }
    // Runs on what was read as well, so values that rules had set in the file are fetched again
    // from the rules of the loaded board.
    NormalisePadCache(O.RuleCache);
    // The stack: one entry unless the three differ on a pad of every layer.
    const Integer Layers[3] = {eTopLayer, eMidLayer1, eBottomLayer};
    // All three entries are read into locals first, because how they enter the pad depends on
    // whether they differ.
    Coord XS[3], YS[3];
    Byte Shapes[3];
    TUnpackIO Sizes{V, R};
    for (int I = 0; I < 3; ++I) {
        Sizes.Coord(H + 8 + 8 * I, "XSize", XS[I]);
        Sizes.Coord(H + 12 + 8 * I, "YSize", YS[I]);
        Shapes[I] = static_cast<Byte>(R[H + 36 + I]);
        if (Shapes[I] < 1 || Shapes[I] > 3) Shapes[I] = 1;
    }
    // The three-layer mode is set before the sizes so that each of the three layers takes its own
    // value; the simple mode follows below where one size is enough.
    O.SetPadStackMode(PadStackTopMidBottom);
    for (int I = 0; I < 3; ++I) {
        O.SetStackXSize(Layers[I], XS[I]);
        O.SetStackYSize(Layers[I], YS[I]);
        O.SetStackShape(Layers[I], Shapes[I]);
    }
    const bool Differ = XS[0] != XS[1] || XS[1] != XS[2] || YS[0] != YS[1] || YS[1] != YS[2] ||
                        Shapes[0] != Shapes[1] || Shapes[1] != Shapes[2];
    // Undoes the packing of one-layer pads. A bottom pad of 60 by 60 was stored as 0, 0, 60; the
    // entries differ, BottomSide gives Own = 2, and the pad becomes simple with 60 by 60. Only a
    // pad on eMultiLayer with differing entries keeps the three sizes.
    if (!Differ || O.Layer != eMultiLayer) {
        const int Own = !Differ ? 0 : BottomSide(O.Layer) ? 2 : TopSide(O.Layer) ? 0 : 1;
        O.SetPadStackMode(PadStackSimple);
        O.SetStackXSize(eTopLayer, XS[Own]);
        O.SetStackYSize(eTopLayer, YS[Own]);
        O.SetStackShape(eTopLayer, Shapes[Own]);
    }
}

// The fixed record of a primitive kind 1 to 7.
std::string PackPrimitive(const TVersion& V, const TPrimitive& P) {
    switch (P.ObjectId) {
        case eTrackObject: return PackFixed(V, static_cast<const TTrack&>(P), V.Track, P.Layer);
        case eArcObject: return PackFixed(V, static_cast<const TArc&>(P), V.Arc, P.Layer);
        case eFillObject: return PackFixed(V, static_cast<const TFill&>(P), V.Fill, P.Layer);
        // The head gets eMultiLayer in place of the connection's own layer; UnpackPrimitive
        // restores eConnectLayer.
        case eConnectionObject: return PackFixed(V, static_cast<const TConnection&>(P), V.Connection, eMultiLayer);
        case eViaObject: {
            const auto& O = static_cast<const TVia&>(P);
            std::string R = PackFixed(V, O, V.Via, P.Layer);
            // The cache starts at head + 18, right behind the two layer bytes. Version-3 via
            // records end before it, at 14 + 19 = 33, so nothing may be written there.
            if (V.Number == 4) {
                TPadRuleCache Cache = O.RuleCache;
                NormalisePadCache(Cache);
                PackPadCache(Cache, R.data() + V.Head + 18);
            }
            return R;
        }
        case eTextObject: {
            const auto& O = static_cast<const TText&>(P);
            std::string R = PackFixed(V, O, V.Text, P.Layer);
            PutShort(R, V.Head + 21, O.GetText(), 255);
            // The designator takes precedence, so at most one of the two marks is written as 1.
            const bool Designator = O.IsDesignator();
            Put<Byte>(R, V.Head + 281, !Designator && O.IsComment() ? 1 : 0);
            Put<Byte>(R, V.Head + 282, Designator ? 1 : 0);
            return R;
        }
        case ePadObject: {
            const auto& O = static_cast<const TPad&>(P);
            std::string R = PackFixed(V, O, V.Pad, P.Layer);
            PackPadRecord(V, O, R);
            return R;
        }
        default: break;
    }
    // Only the seven kinds above have such a record; reaching this ends the save before the file
    // is written.
    throw EBoardFileError("no record for objects of id " + platform::IntToStr(P.ObjectId));
}

std::unique_ptr<TPrimitive> UnpackPrimitive(const TVersion& V, TObjectId Id, std::string_view R, TBoard* Board,
                                            TPrimitiveHead& Head, std::string_view What) {
    // Clears the owner numbers and text marks, so that a kind that doesn't set them leaves no
    // values from a record before.
    Head = TPrimitiveHead{};
    switch (Id) {
        case eTrackObject: return UnpackFixed<TTrack>(V, R, Board, Head);
        case eArcObject: return UnpackFixed<TArc>(V, R, Board, Head);
        case eFillObject: return UnpackFixed<TFill>(V, R, Board, Head);
        case eConnectionObject: {
            auto O = UnpackFixed<TConnection>(V, R, Board, Head);
            // Replaces the layer from the head, which is the eMultiLayer that PackPrimitive stored
            // for every connection.
            O->Layer = eConnectLayer;
            return O;
        }
        case eViaObject: {
            auto O = UnpackFixed<TVia>(V, R, Board, Head);
            if (V.Number == 4) {
                UnpackPadCache(O->RuleCache, R.data() + V.Head + 18);
                // Same treatment as for pads: rule-made values are dropped and the user's own mask
                // expansions stay.
                NormalisePadCache(O->RuleCache);
            }
            return O;
        }
        case eTextObject: {
            auto O = UnpackFixed<TText>(V, R, Board, Head);
            // Fonts outside 1 to 3 fall back to 1.
            if (O->Font < 1 || O->Font > 3) O->Font = 1;
            O->SetText(GetShort(R, V.Head + 21, 255, What));
            // The marks go to Head and not into the text, since which component owns the text is
            // known only when the owners are resolved.
            Head.Comment = R[V.Head + 281] != 0;
            Head.Designator = R[V.Head + 282] != 0;
            return O;
        }
        case ePadObject: {
            auto O = UnpackFixed<TPad>(V, R, Board, Head);
            UnpackPadRecord(V, *O, R, What);
            return O;
        }
        default: break;
    }
    return nullptr;
}

template <class T>
std::string PackGroup(const TVersion& V, const T& O, std::size_t Size) {
    // Groups have no owner numbers in their head; a polygon's net is added by the caller. Nets
    // have no common field list, so their remaining fields are also left to the caller.
    std::string R(Size, '\0');
    TPackIO F{V, R};
    GroupHeadFields(F, O);
    Put<Byte>(R, 1, O.GetDRCError());
    if constexpr (!std::is_same_v<T, TNet>) Fields(F, O);
    return R;
}

template <class T>
std::unique_ptr<T> UnpackGroup(const TVersion& V, std::string_view R, TBoard& Board) {
    // Reads the head and the field list; texts, net numbers and vertices are the caller's part, as
    // in PackGroup. Not used for nets, which have no Fields list.
    auto O = std::make_unique<T>();
    O->SetBoard(&Board);
    TUnpackIO F{V, R};
    GroupHeadFields(F, *O);
    Fields(F, *O);
    return O;
}

// ---- the board file ----------------------------------------------------------------------------

// The board's written objects of one id, in iterator order.
std::vector<TPrimitive*> WrittenObjects(const TVersion& V, const TBoard& Board, TObjectId Id) {
    // Applies the same filter as the numbering walk in SaveBoard, for a section whose layers
    // differ from the common ones.
    std::vector<TPrimitive*> List;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (IsWritten(V, *P)) List.push_back(P);
        },
        ObjectBit(Id), WrittenLayers(V, Id), 0);
    return List;
}

// Order of the sections in the file, with the groups ahead of most primitives. Each id must appear
// once: SaveBoard moves an id's list out when it meets it, and the reader refuses a second section
// with records of the same id.
constexpr TObjectId SectionOrder[] = {
    eClassObject,      eNetObject,   eComponentObject, ePolyObject,     eDimensionObject, eCoordinateObject,
    eConnectionObject, eRuleObject,  eFromToObject,    eEmbeddedObject, eArcObject,       ePadObject,
    eViaObject,        eTrackObject, eTextObject,      eFillObject,     eViolationObject};

// The option records of a board file, in file order.
constexpr const char* OptionSections[] = {"ECO Options",    "Output Options",          "Printer Options",
                                          "Gerber Options", "Advanced Placer Options", "Design Rule Checker Options"};

// Section is an index into OptionSections, so the cases must follow the order of that array. The
// result may be null, which the callers test.
TAbstractOptions* OptionsOf(const TBoard& B, std::size_t Section) {
    switch (Section) {
        case 0: return B.GetECOOptions();
        case 1: return B.GetOutputOptions();
        case 2: return B.GetPrinterOptions();
        case 3: return B.GetGerberOptions();
        case 4: return B.GetPlacerOptions();
        default: return B.GetDRCOptions();
    }
}

// Kinds without a packed record give the text prefix size. In version 4 nets reach the same value
// through the table, whose Net entry is 4.
std::size_t FixedSize(const TVersion& V, TObjectId Id) {
    switch (Id) {
        case eTrackObject: return V.Track;
        case eArcObject: return V.Arc;
        case eFillObject: return V.Fill;
        case eConnectionObject: return V.Connection;
        case eViaObject: return V.Via;
        case eTextObject: return V.Text;
        case ePadObject: return V.Pad;
        case eComponentObject: return V.Comp;
        case eNetObject: return V.Net;
        case ePolyObject: return PolygonRecordSize;
        case eDimensionObject: return DimensionRecordSize;
        case eCoordinateObject: return CoordinateRecordSize;
        case eEmbeddedObject: return EmbeddedSize;
        case eViolationObject: return ViolationSize;
        default: return TextRecordPrefix;
    }
}

void WriteObject(const TVersion& V, TImageWriter& W, TPrimitive& P, std::string_view What) {
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eTextObject:
        case eFillObject:
        case eConnectionObject: W.Bytes += PackPrimitive(V, P); return;
        case eNetObject:
            // Version-3 nets are packed with color, name and visibility at 23, 27 and 48. Version
            // 4 falls through to the text form.
            if (V.Number == 3) {
                const auto& N = static_cast<const TNet&>(P);
                std::string R = PackGroup(V, N, V.Net);
                Put<Integer>(R, 23, static_cast<Integer>(N.Color));
                PutShort(R, 27, N.GetName(), 20);
                Put<Byte>(R, 48, N.GetVisible());
                W.Bytes += R;
                return;
            }
            [[fallthrough]];
        case eClassObject:
        case eFromToObject:
        case eRuleObject: {
            std::string Text;
            ParameterRecords().WriteParameters(P, Text, V.Number);
            // For a rule the tag tells the reader which rule class to create; for the other kinds
            // the section name is enough and the tag stays 0.
            W.Text(P.ObjectId == eRuleObject ? static_cast<Word>(RuleKindOfObject(P)) : 0, Text, What);
            return;
        }
        case eComponentObject: {
            const auto& O = static_cast<const TComp&>(P);
            std::string R = PackGroup(V, O, V.Comp);
            // The pattern name fills the gap between 47 and 302 that the field list leaves.
            // ReadRecord does not take the text at 315 back.
            PutShort(R, 47, O.Pattern.GetText(), 255);
            PutShort(R, 315, "$$$", 255);
            W.Bytes += R;
            return;
        }
        case ePolyObject: {
            const auto& O = static_cast<const TPoly&>(P);
            std::string R = PackGroup(V, O, PolygonRecordSize);
            Put<SmallInt>(R, 23, OwnerNumber(O.Net != nullptr, O.Net));
            // Records 0 to SegmentCount (the last closes the outline); none without vertices.
            const Integer Last = std::clamp<Integer>(O.SegmentCount, 0, MaxPolySegments);
            // With SegmentCount 4 the records 0 to 4 are written: Count is 5 and the stored last
            // index is 4. Without vertices Count is 0 and the index is -1, which the reader turns
            // back into no vertices.
            const Integer Count = Last > 0 ? Last + 1 : 0;
            Put<SmallInt>(R, 43, static_cast<SmallInt>(Count - 1));
            const auto Segments = O.GetSegments();
            W.Bytes += R;
            for (Integer I = 0; I < Count; ++I) {
                std::string B(VertexSize, '\0');
                TPackIO F{V, B};
                VertexFields(F, Segments[static_cast<std::size_t>(I)]);
                W.Bytes += B;
            }
            return;
        }
        case eDimensionObject:
            W.Bytes += PackGroup(V, static_cast<const TOriginalDimension&>(P), DimensionRecordSize);
            return;
        case eCoordinateObject:
            W.Bytes += PackGroup(V, static_cast<const TCoordinate&>(P), CoordinateRecordSize);
            return;
        case eEmbeddedObject: {
            const auto& E = static_cast<const TEmbedded&>(P);
            const std::string_view Text = E.GetRecordText();
            // The limit leaves room for the closing zero, so the stored length runs from 1 to
            // 4096, the range ReadRecord accepts.
            if (Text.size() > MaxEmbeddedText)
                throw EBoardFileError(std::string(What) + ": the embedded text is longer than 4095 characters");
            std::string R(EmbeddedSize, '\0');
            R[0] = E.GetSelected() ? 1 : 0;
            R[1] = E.GetDRCError() ? 1 : 0;
            // The embedded record has no group or primitive head, so its first four bytes are set
            // by hand and the layer goes through FileLayer.
            R[2] = static_cast<char>(FileLayer(V, E.Layer));
            R[3] = E.GetMoveable() ? 1 : 0;
            PutShort(R, 4, E.GetName(), 255);
            Put<Word>(R, 260, static_cast<Word>(Text.size() + 1));
            W.Bytes += R;
            W.Bytes += Text;
            W.Bytes.push_back('\0');
            return;
        }
        default: throw EBoardFileError(std::string(What) + ": no record for this object");
    }
}

// Reads all sections of a board file into its own lists and texts. Read must succeed before
// Resolve is called; if it fails or is aborted, dropping the reader frees the objects it still
// holds.
class TOlderBoardReader {
public:
    TOlderBoardReader(const TVersion& AV, TBoard& ABoard, std::string_view AFile) : V(AV), Board(ABoard), File(AFile) {}

    // False when aborted.
    bool Read(std::string_view Data) {
        TImageReader In(Data, File);
        In.StepsProgress = true;
        THeader H;
        std::size_t At = 0;
        bool First = true;
        // The abort flag is tested before each section here and before each record in ReadObjects,
        // so a long section can be left early.
        while (!AbortFlag) {
            In.ReadHeader(At, H);
            if (First && H.Name != V.BoardHeader)
                In.Fail("the first section is not \"" + std::string(V.BoardHeader) + "\"");
            First = false;
            ReadSection(In, H);
            // The next section is found from the header and not from where reading stopped, so
            // unknown sections and bytes after the last record are passed over.
            At = In.NextOf(H);
            if (At == 0) break;
            PollEscapeKey();
        }
        return !AbortFlag;
    }

    void ReadSection(TImageReader& In, const THeader& H) {
        if (H.Name == V.BoardHeader) return ReadOneText(In, H, BoardText, HasBoard);
        for (std::size_t I = 0; I < std::size(OptionSections); ++I)
            if (H.Name == OptionSections[I]) return ReadOneText(In, H, OptionTexts[I], HasOption[I]);
        // The name is compared with that of each object id. Ids start at 1, and
        // LastSectionObjectId bounds both this loop and the Lists array.
        for (Integer Id = 1; Id <= LastSectionObjectId; ++Id)
            if (H.Name == SectionNameOfObjectId(Id)) return ReadObjects(In, H, static_cast<TObjectId>(Id));
        // Any other section is skipped.
    }

    void ReadOneText(TImageReader& In, const THeader& H, std::string& Text, bool& Has) {
        // A section without records leaves Has false, so Resolve doesn't overwrite the board's
        // current values with an empty text. Of several records just the first is read.
        if (H.Count < 1) return;
        Word Tag = 0;
        Text = In.Text(Tag, RecordName(H.Name, 0));
        Has = true;
    }

    void ReadObjects(TImageReader& In, const THeader& H, TObjectId Id) {
        TReadObjectList& List = Lists[Id];
        // Owner numbers are positions within one section; records of a second section would be
        // appended and make those positions ambiguous.
        if (!List.empty()) In.Fail("section \"" + H.Name + "\" appears twice");
        const std::size_t Size = FixedSize(V, Id);
        // Larger records are accepted: ReadRecord takes the declared size and looks only at the
        // known offsets. Smaller ones would let a field be read past the record's end.
        if (H.RecordSize < Size)
            In.Fail("section \"" + H.Name + "\" holds records of " + platform::IntToStr(H.RecordSize) +
                    " bytes where " + platform::IntToStr(static_cast<std::int64_t>(Size)) + " are needed");
        // Every record takes its fixed size: a count beyond the data is damage.
        if (static_cast<std::uint64_t>(H.Count) * H.RecordSize > In.Remaining())
            In.Fail("section \"" + H.Name + "\": " + platform::IntToStr(H.Count) + " records do not fit the file");
        List.reserve(static_cast<std::size_t>(H.Count));
        for (Integer I = 0; I < H.Count; ++I) {
            if (AbortFlag) return;
            const std::string What = RecordName(H.Name, I);
            try {
                ReadRecord(In, H, Id, What);
            } catch (const EBoardFileError&) {
                throw;
            } catch (const platform::Exception& E) {
                // Exceptions of other classes, such as those of a parameter reader, gain the file
                // and record name here.
                In.Fail(What + ": " + E.Message());
            }
            PollEscapeKey();
        }
    }

    TReadObject& Keep(TObjectId Id, std::unique_ptr<TPrimitive> P) {
        // Every board object lies on a layer 1 to 75; the board would hold one on any other
        // layer in none of its lists.
        const bool TextRecord =
            Id == eClassObject || Id == eFromToObject || Id == eRuleObject || (Id == eNetObject && V.Number == 4);
        // Records read from parameter texts are exempt from the layer test. The list size before
        // adding is the zero-based index of this record, which RecordName turns into the number
        // shown.
        if (!TextRecord && (P->Layer < 1 || P->Layer > LastObjectLayer))
            throw EBoardFileError(std::string(File) + ": " +
                                  RecordName(SectionNameOfObjectId(Id), static_cast<Integer>(Lists[Id].size())) +
                                  ": the object lies on layer " + platform::IntToStr(P->Layer) +
                                  ", which holds no board objects");
        // Returns the new list entry so that the caller can add owner numbers to it. It should be
        // used at once, as later additions may move the entries.
        return Lists[Id].Add(std::move(P));
    }

    void ReadRecord(TImageReader& In, const THeader& H, TObjectId Id, const std::string& What) {
        // The size from the section header, at least the size of the version's layout.
        const std::size_t Fixed = H.RecordSize;
        switch (Id) {
            case eArcObject:
            case ePadObject:
            case eViaObject:
            case eTrackObject:
            case eTextObject:
            case eFillObject:
            case eConnectionObject: {
                const std::string_view R = In.Take(Fixed, What);
                TPrimitiveHead Head;
                auto P = UnpackPrimitive(V, Id, R, &Board, Head, What);
                // The object and its owner numbers are kept side by side until Resolve, when all
                // possible owners have been read.
                Keep(Id, std::move(P)).Head = Head;
                return;
            }
            case eNetObject:
                if (V.Number == 3) {
                    const std::string_view R = In.Take(Fixed, What);
                    auto N = std::make_unique<TNet>();
                    N->SetBoard(&Board);
                    TUnpackIO F{V, R};
                    GroupHeadFields(F, *N);
                    N->Color = static_cast<decltype(N->Color)>(Get<Integer>(R, 23));
                    N->SetName(GetShort(R, 27, 20, What));
                    N->SetVisible(R[48] != 0);
                    Keep(Id, std::move(N));
                    return;
                }
                ReadText(In, Id, std::make_unique<TNet>(), What);
                return;
            case eClassObject: ReadText(In, Id, std::make_unique<TObjectClass>(0), What); return;
            case eFromToObject: ReadText(In, Id, std::make_unique<TFromTo>(), What); return;
            case eRuleObject: {
                Word Tag = 0;
                // The text is taken before the kind is examined, so a skipped rule still moves the
                // cursor to the next record.
                const std::string Text = In.Text(Tag, What);
                auto Rule = CreateRuleForFile(Tag);
                if (!Rule) return;  // a kind without a rule class is skipped
                Rule->SetBoard(&Board);
                ParameterRecords().ReadParameters(*Rule, Text, V.Number);
                // Named after its parameters were read, so that this name is the one that stays.
                if (V.Number == 3) NameVersion3Rule(static_cast<TRule&>(*Rule), Tag);
                Keep(Id, std::move(Rule));
                return;
            }
            case eComponentObject: {
                const std::string_view R = In.Take(Fixed, What);
                auto O = UnpackGroup<TComp>(V, R, Board);
                // Auto positions are present only in version 4; in version 3 the loop below checks
                // the values the new component started with.
                O->Pattern.SetText(GetShort(R, 47, 255, What));
                for (Byte* Position : {&O->NameAutoPosition, &O->CommentAutoPosition})
                    if (*Position > tapRightBelow) *Position = tapManual;
                Keep(Id, std::move(O));
                return;
            }
            case ePolyObject: {
                const std::string_view R = In.Take(Fixed, What);
                auto O = UnpackGroup<TPoly>(V, R, Board);
                const Integer Net = Get<SmallInt>(R, 23);
                const Integer Last = Get<SmallInt>(R, 43);
                // Bounds the count before it sizes the vertex block and indexes Segments; -1
                // stands for no vertices.
                if (Last < -1 || Last >= MaxPolySegmentRecords)
                    In.Fail(What + ": last vertex index " + platform::IntToStr(Last) + " outside -1 to 500");
                const std::size_t Count = static_cast<std::size_t>(Last + 1);
                const std::string_view B = In.Take(Count * VertexSize, What);
                TPolySegmentArray Segments{};
                for (std::size_t I = 0; I < Count; ++I) {
                    TUnpackIO F{V, B.substr(I * VertexSize, VertexSize)};
                    VertexFields(F, Segments[I]);
                    // A kind that is not an arc is treated as a line, whatever the byte was.
                    if (Segments[I].Kind != PolySegmentArc) Segments[I].Kind = PolySegmentLine;
                }
                // A single vertex, last index 0, makes no segment and is dropped. WriteObject
                // stores either -1 or at least 1.
                if (Count > 1) O->SetSegments(std::span<const TPolySegment>(Segments.data(), Count), Last);
                // A polygon's net number is not part of the group head, so it travels in NetIndex
                // instead of Head.
                Keep(Id, std::move(O)).NetIndex = Net;
                return;
            }
            case eDimensionObject: {
                const std::string_view R = In.Take(Fixed, What);
                auto D = CreateDimensionOfKind(dkOriginal);
                // Drops children that creation may have made: the tracks and texts of the
                // dimension stand in the primitive sections and name it by number, and would
                // otherwise appear twice.
                D->FreeAllPrimitives();
                D->SetBoard(&Board);
                auto& O = static_cast<TOriginalDimension&>(*D);
                TUnpackIO F{V, R};
                GroupHeadFields(F, O);
                Fields(F, O);
                if (O.Style > dsBrackets) O.Style = dsNormal;
                Keep(Id, std::move(D));
                return;
            }
            case eCoordinateObject: {
                const std::string_view R = In.Take(Fixed, What);
                auto O = std::make_unique<TCoordinate>();
                // As for dimensions, the children come from the primitive sections through their
                // coordinate number.
                O->FreeAllPrimitives();
                O->SetBoard(&Board);
                TUnpackIO F{V, R};
                GroupHeadFields(F, *O);
                Fields(F, *O);
                if (O->Style > csUnitInBrackets) O->Style = csUnitInBrackets;
                Keep(Id, std::move(O));
                return;
            }
            case eEmbeddedObject: {
                const std::string_view R = In.Take(Fixed, What);
                const Word L = Get<Word>(R, 260);
                // The length counts the closing zero: a text of 10 characters has length 11, and
                // 4096 stands for the longest of 4095.
                if (L == 0 || L > MaxEmbeddedText + 1)
                    In.Fail(What + ": embedded text length " + platform::IntToStr(L) + " outside 1 to 4096");
                const std::string_view T = In.Take(L, What);
                auto E = std::make_unique<TEmbedded>();
                E->SetSelectedBit(R[0] != 0);
                E->Layer = ModelLayer(V, static_cast<Byte>(R[2]));
                E->SetMoveable(R[3] != 0);
                E->SetName(GetShort(R, 4, 255, What));
                // Cut at the first zero byte, or before the last byte when there is none, as in
                // TImageReader::Text.
                E->SetRecordText(T.substr(0, std::min<std::size_t>(T.find('\0'), L - 1u)));
                E->SetBoard(&Board);
                Keep(Id, std::move(E));
                return;
            }
            case eViolationObject: {
                const std::string_view R = In.Take(Fixed, What);
                std::string Description = GetShort(R, 16, 255, What);
                TReadObjectList& List = Lists[Id];
                // A violation is kept as an entry without an object: two pairs of object kind and
                // index, the index of its rule, and the description. The references can be
                // followed only when the other sections are read.
                TReadObjectExtra& Extra = List.Extras(List.Add());
                Extra.References = {{static_cast<std::int16_t>(Get<Word>(R, 0)), Get<Integer>(R, 2)},
                                    {static_cast<std::int16_t>(Get<Word>(R, 6)), Get<Integer>(R, 8)},
                                    {eRuleObject, Get<Integer>(R, 12)}};
                Extra.Description = std::move(Description);
                return;
            }
            default: In.Fail(What + ": no reader knows this section");
        }
    }

    // Version-3 rules have no names: the first of a kind takes the kind's name, the next ones
    // the name, "_" and their number.
    void NameVersion3Rule(TRule& Rule, Integer Kind) {
        Integer& N = RuleNumbers[static_cast<std::size_t>(Kind)];
        const std::string Name(RuleKindDefaultName(Kind));
        // N is the number of rules of this kind seen before. Three rules of one kind whose default
        // name is K become "K", "K_1" and "K_2". Kind must be a valid index into RuleNumbers.
        Rule.SetName(N == 0 ? Name : Name + "_" + platform::IntToStr(N));
        ++N;
    }

    void ReadText(TImageReader& In, TObjectId Id, std::unique_ptr<TPrimitive> P, const std::string& What) {
        Word Tag = 0;
        const std::string Text = In.Text(Tag, What);
        // The board is set before the parameters are read, here and for rules, so the object
        // already knows it while its keys are taken.
        P->SetBoard(&Board);
        ParameterRecords().ReadParameters(*P, Text, V.Number);
        Keep(Id, std::move(P));
    }

    // Hands what was read to the board.
    void Resolve() {
        // The board's own parameters go first, because the option readers below ask the board
        // whether its units are imperial.
        if (HasBoard) ParameterRecords().ReadParameters(Board, BoardText, V.Number);
        for (std::size_t I = 0; I < std::size(OptionSections); ++I)
            if (HasOption[I])
                if (TAbstractOptions* O = OptionsOf(Board, I)) {
                    if (V.Number == 3)
                        O->ReadParametersV3(Board.IsImperialUnits(), OptionTexts[I]);
                    else
                        O->ReadParametersV4(Board.IsImperialUnits(), OptionTexts[I]);
                }
        // Gives access to the lists by id; a null result stands for a section that was missing or
        // empty, or an id outside the range.
        ResolveReadObjects(
            Board,
            [this](Integer Id) -> TReadObjectList* {
                if (Id < 1 || Id > LastSectionObjectId || Lists[Id].empty()) return nullptr;
                return &Lists[Id];
            },
            DimensionReferencesInvalid);
    }

    const TVersion& V;
    TBoard& Board;
    std::string_view File;
    // Indexed by object id, so entry 0 stays unused. The order within a list is the order in the
    // file, which the owner numbers count on.
    TReadObjectList Lists[LastSectionObjectId + 1];
    std::string BoardText;
    bool HasBoard = false;
    std::string OptionTexts[std::size(OptionSections)];
    bool HasOption[std::size(OptionSections)] = {};
    // Filled by ResolveReadObjects and read by LoadBoard, which shows its warning after the board
    // is rebuilt.
    bool DimensionReferencesInvalid = false;
    // Version-3 rules named so far, one counter per rule kind.
    std::array<Integer, RuleKindCount> RuleNumbers{};
};

// Sets the model's loading flag for a scope.
struct TLoadingScope {
    // Remembers the earlier value, so that nested scopes restore the outer state and not simply
    // false.
    TLoadingScope() : Was(ValidationSuspended) { ValidationSuspended = true; }
    ~TLoadingScope() { ValidationSuspended = Was; }
    bool Was;
};

// The whole file at once: the old file stays as it was unless the new one is complete.
void WriteFileBytes(std::string_view FileName, const std::string& Bytes) { platform::WriteFileAtomic(FileName, Bytes); }

// Numbers and lists the objects, builds the whole image and writes it last. An exception from a
// record that doesn't fit therefore leaves the file on disk as it was, while the progress display
// is closed by the scope exit.
void SaveBoard(const TVersion& V, std::string_view FileName, TBoard& Board) {
    TFileKeysScope Keys;
    // Cleared before writing so that the warning at the end reflects this save alone.
    if (V.Number == 4) ResetIncompatibleScopeFlag();
    // Each written object's number is its position in its section. One walk numbers them and
    // lists the sections' objects on the numbered layers; a section of other layers walks its
    // own.
    const LayerSet Layers = V.Number == 3 ? Version3Layers() : LayerSet::Range(1, LastObjectLayer);
    Integer Next[LastSectionObjectId + 1] = {};
    TBoardIterator::TKindLists Listed = BoardObjectsByKind(Board, Layers, [&](TPrimitive* P, std::size_t) {
        // Returning false keeps the object out of the lists and uses up no number, so the numbers
        // in a section run from 0 without gaps.
        if (P->ObjectId < 1 || P->ObjectId > LastSectionObjectId || !IsWritten(V, *P)) return false;
        P->SaveIndex = Next[P->ObjectId]++;
        return true;
    });
    std::vector<std::vector<TPrimitive*>> Objects;
    Integer Total = 0;
    for (TObjectId Id : SectionOrder) {
        // In version 4 every section uses the common layers and one walk is enough. In version 3
        // connections have a wider layer set and are listed by their own walk. Moving the list is
        // fine because each id occurs once in SectionOrder.
        Objects.push_back(WrittenLayers(V, Id) == Layers ? std::move(Listed[Id]) : WrittenObjects(V, Board, Id));
        Total += static_cast<Integer>(Objects.back().size());
    }
    std::string External;
    Board.GetExternalFileName(External);
    PercentBegin("Saving PCB File :" + platform::ShownPath(External) + V.Caption);
    PercentSetTotal(Total);
    auto Done = platform::ScopeExit([] { PercentEnd(); });

    TImageWriter W;
    std::string Text;
    W.Begin(V.BoardHeader, TextRecordPrefix, 1);
    ParameterRecords().WriteParameters(Board, Text, V.Number);
    W.Text(0, Text, RecordName(V.BoardHeader, 0));
    for (std::size_t I = 0; I < std::size(OptionSections); ++I) {
        W.Begin(OptionSections[I], TextRecordPrefix, 1);
        Text.clear();
        if (TAbstractOptions* O = OptionsOf(Board, I)) {
            if (V.Number == 3)
                O->WriteParametersV3(Text);
            else
                O->WriteParametersV4(Text);
        }
        // Written even when the board has no such options, as the header has already promised one
        // record; the text is then empty.
        W.Text(0, Text, RecordName(OptionSections[I], 0));
    }
    for (std::size_t I = 0; I < std::size(SectionOrder); ++I) {
        const TObjectId Id = SectionOrder[I];
        const std::string_view Name = SectionNameOfObjectId(Id);
        W.Begin(Name, static_cast<Word>(FixedSize(V, Id)), static_cast<Integer>(Objects[I].size()));
        Integer N = 0;
        for (TPrimitive* P : Objects[I]) {
            PercentStep();
            WriteObject(V, W, *P, RecordName(Name, N++));
        }
    }
    // Reached only when all records were packed without an exception.
    WriteFileBytes(FileName, W.Bytes);
    if (V.Number == 4) ShowIncompatibleScopeWarning(false);
}

// Works in two phases. Inside the try block the file is read into the reader and nothing is handed
// to the board; after it the objects are resolved, the rules committed and the dependent data
// rebuilt. Returns false without a message when aborted and after showing the error when reading
// failed.
bool LoadBoard(const TVersion& V, std::string_view FileName, TBoard& Board) {
    TFileKeysScope Keys;
    TLoadingScope Loading;
    std::string External;
    Board.GetExternalFileName(External);
    std::string Data;
    // Lives outside the try block because Resolve needs it after the reading phase.
    TOlderBoardReader Reader(V, Board, FileName);
    // The rules read are held by the converter until the board has them.
    CreateLegacyRuleConverter();
    auto Discard = platform::ScopeExit([] {
        if (LegacyRuleConverterActive()) DiscardLegacyRules();
    });
    try {
        Data = ReadFileBytes(FileName);
        PercentBegin("Loading " + platform::ShownPath(External) + V.Caption);
        // Declared inside the try block, so the progress display is closed before the handler
        // shows its message.
        auto Done = platform::ScopeExit([] { PercentEnd(); });
        // The progress runs over the file's bytes, each block read advancing it by its size.
        PercentSetTotal(static_cast<Integer>(std::min<std::size_t>(Data.size(), 0x7FFFFFFF)));
        if (!Reader.Read(Data)) return false;  // aborted: the objects read are freed with the reader
    } catch (const platform::Exception& E) {
        ShowError("File Error - Failed to load " + FileNameOnly(FileName) + "\r" + E.Message());
        return false;
    }
    Board.FileHeader = V.BoardKind;
    Reader.Resolve();
    // Comes after Resolve, when the objects and the board's parameters are in place. On the
    // earlier returns the scope exit above discards the rules held by the converter.
    CommitLegacyRules(Board);
    // A version-3 routing-layers rule names the signal layers the board routes on: they join the
    // layer stack (once the whole file was read, so a failed read leaves the stack alone).
    if (TContainer* Routing = V.Number == 3 && Board.LayerStack ? Board.GetRuleList(9) : nullptr)
        for (Integer I = 0; I < Routing->Count(); ++I)
            if (const auto* Rule = dynamic_cast<const TRoutingLayersRule*>(Routing->GetItem(I)))
                for (Integer L = eTopLayer; L <= eBottomLayer; ++L)
                    if (Rule->LayerAllowed(L)) Board.LayerStack->InsertLayer(L);
    // Ends the suspension before the rebuilding and validation below rather than at the end of the
    // function. The destructor later sets the same value once more.
    ValidationSuspended = Loading.Was;
    Board.RebuildFromTos();
    Board.RebuildPadViaAttributes();
    // Follows the loop that adds the routing layers, so the layers it inserted are included.
    if (V.Number == 3 && Board.LayerStack) Board.LayerStack->AssignDielectricTypes();
    if (Reader.DimensionReferencesInvalid) ShowWarning(DimensionReferencesWarning);
    Board.ForEachComponent([](TPrimitive* P) { P->Validate(); });
    Board.ForEachPolygon([](TPrimitive* P) { P->Validate(); });
    Board.SortRuleLists();
    // Vias of a version-3 board met the planes without a rule: the user may add one.
    if (V.Number == 3) Board.CheckViasOnPlanesAfterLoad();
    if (Board.Sheet) Board.Sheet->FitToLinkedLayers();
    return true;
}

// Compares the first section's name exactly, so the two versions are told apart by their headers
// alone, without reading further.
bool IsBoardFile(const TVersion& V, std::string_view FileName) {
    std::string Name;
    return FirstSectionName(FileName, Name) && Name == V.BoardHeader;
}

// ---- footprint libraries -----------------------------------------------------------------------

// The children of one footprint section, added to the footprint; records of other kinds skipped.
void ReadFootprintRecords(const TVersion& V, TImageReader& In, const THeader& H, TLibComponent& Footprint,
                          TBoard* Board) {
    // Each text record takes at least its 4-byte prefix, which gives an upper bound on a
    // believable count. The product is formed in 64 bits.
    if (H.Count > 0 && static_cast<std::uint64_t>(H.Count) * TextRecordPrefix > In.Remaining())
        In.Fail("footprint \"" + H.Name + "\": " + platform::IntToStr(H.Count) + " records do not fit the file");
    for (Integer I = 0; I < H.Count; ++I) {
        Word Tag = 0;
        const std::string What = "footprint \"" + H.Name + "\" record " + platform::IntToStr(I + 1);
        const std::string Text = In.Text(Tag, What);
        std::unique_ptr<TPrimitive> P;
        // In libraries the tag is the object id of the child, as SaveLibraryAsOlderBinary writes
        // it. The text is already taken, so skipping another kind leaves the cursor on the next
        // record.
        switch (Tag) {
            case eArcObject: P = std::make_unique<TArc>(); break;
            case ePadObject: P = std::make_unique<TPad>(); break;
            case eViaObject: P = std::make_unique<TVia>(); break;
            case eTrackObject: P = std::make_unique<TTrack>(); break;
            case eTextObject: P = std::make_unique<TText>(); break;
            case eFillObject: P = std::make_unique<TFill>(); break;
            default: continue;
        }
        P->SetBoard(Board);
        try {
            ParameterRecords().ReadParameters(*P, Text, V.Number);
        } catch (const platform::Exception& E) {
            In.Fail(What + ": " + E.Message());
        }
        Footprint.AddPrimitive(P.release());  // the footprint frees its children
    }
}

// Walks the library file's chain: the header section first, then the footprints.
template <class F>
void WalkLibrary(const TVersion& V, std::string_view Data, std::string_view FileName, F&& Section) {
    // The callback gets the reader placed at the section's first record and returns false to stop.
    // It need not read the records, because the next header is found by its position. The header
    // section is passed to it as well, so callers must tell it from footprints.
    TImageReader In(Data, FileName);
    THeader H;
    std::size_t At = 0;
    In.ReadHeader(At, H);
    if (H.Name != V.LibraryHeader) In.Fail("the first section is not \"" + std::string(V.LibraryHeader) + "\"");
    while (true) {
        if (!Section(In, H)) return;
        At = In.NextOf(H);
        if (At == 0) return;
        In.ReadHeader(At, H);
    }
}

}  // namespace

// ---- the entry points --------------------------------------------------------------------------

void SaveBoardAsBinaryV4(std::string_view FileName, TBoard& Board) { SaveBoard(Version4, FileName, Board); }
// The caller sees false for both an abort and a failure; file errors during reading are shown and
// do not escape as exceptions.
bool LoadBoardFromBinaryV4(std::string_view FileName, TBoard& Board) { return LoadBoard(Version4, FileName, Board); }
bool IsBinaryV4BoardFile(std::string_view FileName) { return IsBoardFile(Version4, FileName); }

// Asks before layers are lost. Returns true without asking when no used layer is affected or the
// board has no layer stack, otherwise the user's answer.
bool ConfirmVersion3Layers(const TBoard& Board) {
    std::string Names;
    bool Any = false;
    for (Integer L = 1; L <= LastLayer; ++L) {
        // LayerToOldLayer gives 1 for layers without a number of their own in version 3. The top
        // layer is excepted, as 1 is its proper number.
        if (L == eTopLayer || LayerToOldLayer(L) != 1 || !Board.LayerStack) continue;
        const TLayerObject* O = Board.LayerStack->GetLayerObject(L);
        if (!O || !O->UsedByPrimitives) continue;
        std::string Name;
        O->GetName(Name);
        if (Any) Names += "\r";
        Names += Name;
        Any = true;
    }
    if (!Any) return true;
    std::string Text = "The layers " + Names + "\r are currently used and can not be saved in Version 3 format.\r" +
                       "The data relative to these layers will not be saved\rDo you wish to continue?";
    return ConfirmYesNo(Text.substr(0, 255));
}

bool SaveBoardAsBinaryV3(std::string_view FileName, TBoard& Board) {
    // A refusal returns before anything is built or written, so the existing file stays.
    if (!ConfirmVersion3Layers(Board)) return false;
    SaveBoard(Version3, FileName, Board);
    return true;
}
bool LoadBoardFromBinaryV3(std::string_view FileName, TBoard& Board) { return LoadBoard(Version3, FileName, Board); }
bool IsBinaryV3BoardFile(std::string_view FileName) { return IsBoardFile(Version3, FileName); }

// Writes the header text and then one section per footprint, with the footprint's name as section
// name. Exceptions go to the caller, and the file is replaced only after all sections are built.
void SaveLibraryAsOlderBinary(TPCBComponentLibrary& Library, Integer Version) {
    const TVersion& V = VersionOf(Version);
    TFileKeysScope Keys;
    TLibComponent* Current = Library.Current;
    // The current footprint is taken off the board while it is written and put back on every way
    // out, an exception included.
    if (Current) Current->TakeFromBoard();
    auto PutBack = platform::ScopeExit([&] {
        if (Current) Current->PutOnBoard();
    });
    TImageWriter W;
    std::string Text;
    if (V.Number == 3)
        Library.WriteFileIdentification(Text);
    else
        Library.WriteHeader(Text);
    W.Begin(V.LibraryHeader, TextRecordPrefix, 1);
    W.Text(0, Text, RecordName(V.LibraryHeader, 0));
    for (auto& F : Library.Footprints) {
        std::vector<TPrimitive*> Children;
        // The children are collected first because their number must stand in the section header
        // before the first record.
        F->ForEachChild([&](TPrimitive* C) { Children.push_back(C); });
        W.Begin(F->GetName(), TextRecordPrefix, static_cast<Integer>(Children.size()));
        Integer N = 0;
        for (TPrimitive* C : Children) {
            Text.clear();
            ParameterRecords().WriteParameters(*C, Text, V.Number);
            // The tag carries the child's object id, since a footprint section mixes kinds; N is
            // raised first, so messages count from 1.
            W.Text(C->ObjectId, Text, "footprint \"" + F->GetName() + "\" record " + platform::IntToStr(++N));
        }
    }
    WriteFileBytes(Library.FileName, W.Bytes);
}

// Collects all footprints before touching the library: on an error or an abort they are freed and
// the library keeps its contents. Only a complete read sets the file header and appends them.
bool LoadLibraryFromOlderBinary(TPCBComponentLibrary& Library, Integer Version) {
    const TVersion& V = VersionOf(Version);
    TFileKeysScope Keys;
    TLoadingScope Loading;
    // Clears an abort left from an earlier operation, which would otherwise end the walk after the
    // first section.
    AbortFlag = false;
    std::string HeaderText;
    std::vector<std::unique_ptr<TLibComponent>> Read;
    try {
        const std::string Data = ReadFileBytes(Library.FileName);
        WalkLibrary(V, Data, Library.FileName, [&](TImageReader& In, const THeader& H) {
            // The header's name counts as the header only while no footprint has been read; a
            // later section of that name is taken as a footprint.
            if (H.Name == V.LibraryHeader && Read.empty()) {
                Word Tag = 0;
                if (H.Count > 0) HeaderText = In.Text(Tag, RecordName(H.Name, 0));
            } else {
                auto F = std::make_unique<TLibComponent>(&Library);
                F->SetName(H.Name);
                F->SetBoard(Library.Board);
                ReadFootprintRecords(V, In, H, *F, Library.Board);
                Read.push_back(std::move(F));
            }
            PollEscapeKey();
            return !AbortFlag;
        });
    } catch (const platform::Exception& E) {
        ShowError("File Error - Failed to load " + FileNameOnly(Library.FileName) + "\r" + E.Message());
        return false;
    }
    // An abort is silent, unlike a read error, and comes before the first change to the library.
    if (AbortFlag) return false;
    if (Library.Board) Library.Board->FileHeader = V.LibraryKind;
    // The header text is applied for version 4 only; in version 3 it is read and left unused.
    if (V.Number == 4 && !HeaderText.empty()) Library.ReadHeader(HeaderText);
    // Appended in file order, with ownership passing to the library.
    for (auto& F : Read) Library.AppendFootprint(std::move(F));
    return true;
}

bool IsOlderLibraryFile(std::string_view FileName, Integer Version) {
    std::string Name;
    // Looks only at the first section's name in the cached file; a file that can't be read gives
    // false.
    return FirstSectionName(GetCachedFileName(FileName), Name) && Name == VersionOf(Version).LibraryHeader;
}

std::unique_ptr<TLibComponent> LoadFootprintFromOlderLibraryFile(TBoard* Board, std::string_view FileName,
                                                                 std::string_view FootprintName, Integer Version) {
    const TVersion& V = VersionOf(Version);
    TFileKeysScope Keys;
    TLoadingScope Loading;
    const std::string Cached = GetCachedFileName(FileName);
    // Read errors and damaged sections leave this function as exceptions; a null result means only
    // that no footprint has the name.
    const std::string Data = ReadFileBytes(Cached);
    std::unique_ptr<TLibComponent> Found;
    bool First = true;
    WalkLibrary(V, Data, Cached, [&](TImageReader& In, const THeader& H) {
        // The header section is passed over even if its name equals the one sought. The walk stops
        // at the first match, so of two footprints with the same name the earlier is returned.
        if (!First && EqualText(H.Name, FootprintName)) {
            // The footprint is created without a library and belongs to the caller.
            Found = std::make_unique<TLibComponent>(nullptr);
            Found->SetName(H.Name);
            Found->SetBoard(Board);
            ReadFootprintRecords(V, In, H, *Found, Board);
            return false;
        }
        First = false;
        return true;
    });
    return Found;
}

std::vector<std::string> ListFootprintsInOlderLibraryFile(std::string_view FileName, Integer Version) {
    const TVersion& V = VersionOf(Version);
    const std::string Cached = GetCachedFileName(FileName);
    const std::string Data = ReadFileBytes(Cached);
    std::vector<std::string> Names;
    bool First = true;
    WalkLibrary(V, Data, Cached, [&](TImageReader&, const THeader& H) {
        // The first section is the library header and not a footprint. No records are read, so
        // damage inside a footprint goes unnoticed here and shows when it is loaded.
        if (!First) Names.push_back(H.Name);
        First = false;
        return true;
    });
    return Names;
}

}  // namespace trazelle
