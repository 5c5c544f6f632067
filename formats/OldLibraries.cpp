/*
 * Recognises old footprint library files by their opening bytes and turns them into footprints.
 * The 16-byte and 28-byte layouts are first converted in memory to an image of 32-byte records, so
 * that one reader, T280Library, serves all three layouts. LoadOldFormatLibrary drives the work:
 * PrepareOldFormatLibrary reads the file and converts it if needed, then ReadOldLibraryImage
 * builds the footprints and hands them over once all are read. Damaged data raises
 * EOldLibraryError, which the loading and file-converting functions show to the user and turn into
 * false. AbortFlag is shared with the rest of the program: a conversion watches it and a failed
 * load sets it.
 */
#include "formats/OldLibraries.h"

#include "formats/FileText.h"
#include "formats/FootprintLibrary.h"
#include "formats/Real48.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/base/ValueRanges.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Cursor.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace trazelle {

namespace {

constexpr std::size_t Rec32 = 32;
// Directory sizes of the 32-byte format. Record 0 is the header and the directory starts at record
// 1, so with the large directory the first primitive lies at record 2001.
constexpr Integer LargeEntries = 2000, SmallEntries = 500;
constexpr Coord MilToCoord = 10000;

// ---- little-endian fields ---------------------------------------------------------------------

Integer I32(const unsigned char* P) {
    // Each byte is widened to unsigned before its shift, so a high top byte does not run into the
    // sign bit: FE FF FF FF gives -2.
    return static_cast<Integer>(static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
                                static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24);
}
Integer U16(const unsigned char* P) { return P[0] | P[1] << 8; }
// The bytes FF FF give 65535 from U16 but -1 here.
Integer S16(const unsigned char* P) { return static_cast<std::int16_t>(U16(P)); }
void PutI32(unsigned char* P, Integer V) {
    const auto U = static_cast<std::uint32_t>(V);
    for (int I = 0; I < 4; ++I) P[I] = static_cast<unsigned char>(U >> (8 * I));
}
void PutU16(unsigned char* P, Integer V) {
    P[0] = static_cast<unsigned char>(V);
    P[1] = static_cast<unsigned char>(V >> 8);
}

// Whole mils of the older layouts in internal units.
Integer MilsToInternal(Integer Mils) { return RoundToInt(static_cast<double>(Mils) * MilToCoord); }

// A short string: a length byte and at most Max of the characters that follow within Size.
std::string ShortStringAt(const unsigned char* P, std::size_t Size, std::size_t Max) {
    // Size includes the length byte itself and must be at least 1. A damaged length byte of 200 in
    // a 32-byte record gives 31 characters, or 20 when Max is 20.
    const std::size_t N = std::min<std::size_t>({P[0], Size - 1, Max});
    return std::string(reinterpret_cast<const char*>(P) + 1, N);
}
// The characters up to the first zero byte, at most Max.
std::string ZeroEnded(const unsigned char* P, std::size_t Max) {
    // A field filled to its end has no zero byte and is taken whole, so Max bytes must be readable
    // at P.
    const auto* End = static_cast<const unsigned char*>(std::memchr(P, 0, Max));
    return std::string(reinterpret_cast<const char*>(P), End ? static_cast<std::size_t>(End - P) : Max);
}

}  // namespace

// ---- 6-byte reals -----------------------------------------------------------------------------

// The same 6-byte reals as the binary files of versions 3 and 4.
double Real48ToDouble(const unsigned char* B) { return GetReal48(reinterpret_cast<const char*>(B)); }
void DoubleToReal48(double Value, unsigned char* B) { PutReal48(reinterpret_cast<char*>(B), Value); }

// ---- recognising ------------------------------------------------------------------------------

TOldLibraryHeader RecogniseOldLibrary(std::string_view FileStart) {
    const std::string_view First = FileStart.substr(0, std::min<std::size_t>(FileStart.size(), Rec32));
    const std::string Text = ZeroEnded(reinterpret_cast<const unsigned char*>(First.data()), First.size());
    const std::string Header = Text.substr(0, 16);
    TOldLibraryHeader H;
    if (First.size() > 2) {
        // This layout keeps its mark as a short string at offset 2, so it is tested apart from the
        // other headers, which are plain text from offset 0.
        const auto* P = reinterpret_cast<const unsigned char*>(First.data()) + 2;
        if (ShortStringAt(P, First.size() - 2, 13) == "PCB 4 LIBRARY") {
            H.Layout = TOldLibraryLayout::Records16;
            // Describes the image after conversion, not the source: TConvertedImage lays out 2000
            // directory entries although this layout has only 200. The same holds for the 28-byte
            // layout with its 500.
            H.LargeDirectory = true;
            return H;
        }
    }
    if (Header == "MARVEK PCBLIB 10") {
        H.Layout = TOldLibraryLayout::Records28;
        H.LargeDirectory = true;
    } else if (Header == "MARVEK PCBLIB 20" || Header == "MARVEK PCBLIB 21") {
        H.Layout = TOldLibraryLayout::Records32;
    } else if (Header == "MARVEK PCBLIB 22" || Header == "MARVEK PCBLIB 30") {
        H.Layout = TOldLibraryLayout::Records32;
        H.LargeDirectory = true;
    }
    return H;
}

// ---- conversion of the oldest layouts ---------------------------------------------------------

namespace {

using TRecord = std::array<unsigned char, Rec32>;

// The new file being built: header, 2000 directory records, then the primitives.
class TConvertedImage {
public:
    // The remaining bytes start as zero, which makes the unfilled directory entries read as
    // unused. With this header text RecogniseOldLibrary takes a written image for the 32-byte
    // layout with the large directory.
    TConvertedImage() : Records(1 + LargeEntries) { std::memcpy(Records[0].data(), "MARVEK PCBLIB 22", 16); }
    Integer Next() const { return static_cast<Integer>(Records.size()); }
    // The returned reference lasts only until the next Add, which may move the vector's storage,
    // so a record must be filled before another is added. The limit keeps record numbers at 65534
    // or below: they must fit the 16-bit field of a directory entry, and EntryInUse reads 65535 as
    // unused.
    TRecord& Add() {
        if (Records.size() >= 65535)
            throw EOldLibraryError("the library needs more records than the converted format can address");
        return Records.emplace_back(TRecord{});
    }
    void AddDirectoryEntry(std::string_view Name, Integer Count, Integer First) {
        if (Used >= LargeEntries) return;
        // Used is raised first, so entries fill records 1, 2, 3 and so on behind the header.
        TRecord& E = Records[static_cast<std::size_t>(++Used)];
        std::memcpy(E.data(), Name.data(), std::min<std::size_t>(Name.size(), 12));
        PutU16(E.data() + 12, Count);
        // T280Library reads this number as 32 bits; bytes 16 and 17 stay zero, so the value comes
        // back unchanged.
        PutU16(E.data() + 14, First);
    }
    std::string Image() const {
        std::string S;
        S.reserve(Records.size() * Rec32);
        for (const TRecord& R : Records) S.append(reinterpret_cast<const char*>(R.data()), Rec32);
        return S;
    }

private:
    std::vector<TRecord> Records;
    Integer Used = 0;
};

void PutShortString(unsigned char* P, std::string_view Text, std::size_t Max) {
    const std::size_t N = std::min(Text.size(), Max);
    // Max must not exceed 255, or the length no longer fits its byte.
    P[0] = static_cast<unsigned char>(N);
    std::memcpy(P + 1, Text.data(), N);
}

// The records every converted layout writes.
struct TWriter {
    TConvertedImage& Out;
    // Continuation records are left out, because this becomes the count in the directory, and
    // LoadFootprint fetches continuation records on its own while it counts primitives.
    Integer Count = 0;  // main records of the current footprint

    void Arc(Integer Layer, Integer X, Integer Y, Integer R, double A1, double A2, Integer W) {
        // The fields fill the record exactly: three integers up to byte 15, two 6-byte angles at
        // 16 and 22, and the width at 28.
        TRecord& M = Main(1, Layer);
        PutI32(&M[4], X), PutI32(&M[8], Y), PutI32(&M[12], R);
        DoubleToReal48(A1, &M[16]);
        DoubleToReal48(A2, &M[22]);
        PutI32(&M[28], W);
    }
    void Fill(Integer Layer, Integer X1, Integer Y1, Integer X2, Integer Y2) {
        // Bytes 20 to 25, where LoadFootprint expects the rotation, stay zero and read as an angle
        // of 0.
        TRecord& M = Main(2, Layer);
        PutI32(&M[4], X1), PutI32(&M[8], Y1), PutI32(&M[12], X2), PutI32(&M[16], Y2);
    }
    void Track(Integer Layer, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer W) {
        TRecord& M = Main(5, Layer);
        PutI32(&M[4], X1), PutI32(&M[8], Y1), PutI32(&M[12], X2), PutI32(&M[16], Y2), PutI32(&M[20], W);
    }
    void Text(Integer Layer, Integer X, Integer Y, Integer H, bool Mirror, double Rotation, std::string_view Chars) {
        TRecord& M = Main(6, Layer);
        PutI32(&M[4], X), PutI32(&M[8], Y), PutI32(&M[12], H);
        M[16] = 1;
        M[17] = Mirror ? 1 : 0;
        DoubleToReal48(Rotation, &M[18]);
        PutI32(&M[24], static_cast<Integer>(Chars.size()));
        // M must not be used after this call. Only one continuation record is written, while the
        // reader expects Length / 32 + 1 of them, so the text must stay below 32 characters; the
        // converters pass at most 13 and 16.
        TRecord& C = Out.Add();
        std::memcpy(C.data(), Chars.data(), std::min(Chars.size(), Rec32));
    }
    void Via(Integer X, Integer Y, Integer D, Integer Hole, Integer Pair) {
        TRecord& M = Main(8, 0);
        PutI32(&M[4], X), PutI32(&M[8], Y), PutI32(&M[12], D), PutI32(&M[16], Hole);
        // Byte 3 stays zero, which sends LoadFootprint to this pair number. A pair of 0 becomes a
        // via from top to bottom.
        M[22] = static_cast<unsigned char>(Pair);
    }
    // Sizes and shape alike on top, MidLayer1 and bottom.
    void Pad(Integer Layer, Integer X, Integer Y, Integer Hole, std::string_view Name, const unsigned char* Extra,
             Integer XSize, Integer YSize, Byte Shape) {
        TRecord& M = Main(9, Layer);
        PutI32(&M[4], X), PutI32(&M[8], Y), PutI32(&M[12], Hole);
        TRecord& N = Out.Add();
        PutShortString(N.data(), Name, 8);
        // The name takes bytes 0 to 8 at most, so these four bytes follow it without overlap.
        std::memcpy(&N[9], Extra, 4);
        TRecord& S = Out.Add();
        // Each block holds the X size, the Y size and a shape byte: bytes 2 to 10, 12 to 20 and 22
        // to 30. Byte 1 stays zero, telling the reader that no plating record follows.
        for (std::size_t At : {2u, 12u, 22u}) {
            PutI32(&S[At], XSize);
            PutI32(&S[At + 4], YSize);
            S[At + 8] = Shape;
        }
    }

private:
    // Starts one primitive and counts it. Bytes that the caller does not set stay zero, and
    // LoadFootprint depends on that for several defaults.
    TRecord& Main(Byte Kind, Integer Layer) {
        TRecord& R = Out.Add();
        R[0] = Kind;
        R[2] = static_cast<unsigned char>(Layer);
        ++Count;
        return R;
    }
};

// The source file's records, each checked against the file.
class TSource {
public:
    TSource(std::string_view AData, std::size_t ASize) : Data(AData), Size(ASize) {}
    const unsigned char* Record(Integer Number) const {
        // The negative test comes first because the cast would turn such a number into a huge one.
        // With 28-byte records, a file of 100 bytes has records 0 to 2; record 3 would end at byte
        // 112.
        if (Number < 0 || (static_cast<std::size_t>(Number) + 1) * Size > Data.size())
            throw EOldLibraryError("record " + platform::IntToStr(Number) + " lies beyond the end of the file");
        return reinterpret_cast<const unsigned char*>(Data.data()) + static_cast<std::size_t>(Number) * Size;
    }
    std::size_t RecordSize() const { return Size; }

private:
    std::string_view Data;
    std::size_t Size;
};

// The layer numbers of the 16-byte layout in the 42-layer numbering.
Integer Layer16To42(Integer L) {
    // The position is the old number, and the values are not in rising order: 6 gives 16, 11 gives
    // 29 and 12 gives 28. A number outside the table gives 0.
    static constexpr Integer Map[] = {0, 1, 2, 3, 4, 5, 16, 17, 18, 23, 24, 29, 28, 34};
    return L >= 0 && L < 14 ? Map[L] : 0;
}

// The arcs of a quadrant code of the 16-byte layout.
std::vector<std::pair<double, double>> QuadrantArcs(Integer Code) {
    // Codes 5 and 10 stand for two separate quadrants and give two arcs, so one source record can
    // become two records in the image. An arc may pass through zero, as code 9 does from 270 to
    // 90. Codes above 14 give the full circle.
    switch (Code) {
        case 0: return {{0, 0}};
        case 1: return {{0, 90}};
        case 2: return {{90, 180}};
        case 3: return {{0, 180}};
        case 4: return {{180, 270}};
        case 5: return {{0, 90}, {180, 270}};
        case 6: return {{90, 270}};
        case 7: return {{0, 270}};
        case 8: return {{270, 360}};
        case 9: return {{270, 90}};
        case 10: return {{90, 180}, {270, 360}};
        case 11: return {{270, 180}};
        case 12: return {{180, 360}};
        case 13: return {{270, 90}};
        case 14: return {{90, 360}};
        default: return {{0, 360}};
    }
}

Integer SecondShapeCode(Integer Code) {
    static constexpr Integer Map[] = {0, 0, 1, 2, 4, 5, 3, 6};
    // Zero is treated as 1 and larger codes stop at 7: 0 gives 0, 6 gives 3 and 200 gives 6.
    return Map[std::clamp<Integer>(Code == 0 ? 1 : Code, 1, 7)];
}

// One primitive of the 16-byte layout at record R; answers the records it took.
Integer Convert16(const TSource& S, Integer R, TWriter& W) {
    const unsigned char* P = S.Record(R);
    const Integer Layer = Layer16To42(P[0]);
    // Coordinates are signed 16-bit mils; the single-byte widths below are unsigned and reach 255
    // mils.
    const auto C = [&](int At) { return MilsToInternal(S16(P + At)); };
    switch (P[1]) {
        case 1:
            for (auto [A1, A2] : QuadrantArcs(P[8])) W.Arc(Layer, C(2), C(4), C(6), A1, A2, MilsToInternal(P[9]));
            return 1;
        case 2: W.Fill(Layer, C(2), C(4), C(6), C(8)); return 1;
        case 3: {
            const unsigned char* N = S.Record(R + 1);
            Integer XS = C(6), YS = C(8);
            Byte Shape = 1;
            // Codes 2 and 4 keep both sizes, the others make Y equal to X. A pad of 60 by 80 stays
            // so with code 4 and becomes 60 by 60 with code 1, both with shape 1.
            switch (P[12]) {
                case 2: Shape = 2; break;
                case 3: Shape = 3, YS = XS; break;
                case 4: break;
                default: YS = XS; break;
            }
            unsigned char Extra[4];
            PutI32(Extra, SecondShapeCode(P[13]));
            // The name begins at offset 2 of its record, which leaves room for 13 characters; Pad
            // then keeps the first 8.
            W.Pad(Layer, C(2), C(4), C(10), ShortStringAt(N + 2, S.RecordSize() - 2, 255), Extra, XS, YS, Shape);
            return 2;
        }
        case 5: W.Track(Layer, C(2), C(4), C(6), C(8), MilsToInternal(P[10])); return 1;
        case 6: {
            const unsigned char* T = S.Record(R + 1);
            // The low two bits count quarter turns and bit 0x10 mirrors. Bit 0x20 adds a half turn
            // and reverses the mirroring: 0x23 gives 270 + 180 = 450, reduced to 90, and a
            // mirrored text.
            const Byte Flags = P[9];
            double Rotation = (Flags & 3) * 90.0;
            bool Mirror = (Flags & 0x10) != 0;
            if (Flags & 0x20) {
                Rotation = std::fmod(Rotation + 180.0, 360.0);
                Mirror = !Mirror;
            }
            W.Text(Layer, C(2), C(4), C(6), Mirror, Rotation, ShortStringAt(T + 2, S.RecordSize() - 2, 13));
            return 2;
        }
        case 8: W.Via(C(2), C(4), MilsToInternal(P[6]), C(10), 0); return 1;
        // An unknown kind writes nothing but still answers 1, so the walk goes on at the next
        // record.
        default: return 1;
    }
}

// One primitive of the 28-byte layout.
Integer Convert28(const TSource& S, Integer R, TWriter& W) {
    const unsigned char* P = S.Record(R);
    const Integer Layer = P[2];
    const auto C = [&](int At) { return MilsToInternal(I32(P + At)); };
    switch (P[0]) {
        // The angles are whole degrees and are not scaled, unlike the coordinates, the radius and
        // the width.
        case 1: W.Arc(Layer, C(4), C(8), C(12), I32(P + 16), I32(P + 20), C(24)); return 1;
        case 2: W.Fill(Layer, C(4), C(8), C(12), C(16)); return 1;
        case 3: {
            const unsigned char* N = S.Record(R + 1);
            // The four extra bytes are copied as they stand from offset 9 of the name record; only
            // the 16-byte layout translates them.
            W.Pad(Layer, C(4), C(8), C(20), ShortStringAt(N, S.RecordSize(), 255), N + 9, C(12), C(16), P[24]);
            return 2;
        }
        case 5: W.Track(Layer, C(4), C(8), C(12), C(16), C(20)); return 1;
        case 6: {
            const unsigned char* T = S.Record(R + 1);
            // The clamp keeps the view inside the 28-byte source record and within the one
            // continuation record that Text writes, even when the stored length is damaged.
            const std::size_t L = static_cast<std::size_t>(std::clamp<Integer>(I32(P + 22), 0, 16));
            W.Text(Layer, C(4), C(8), C(12), false, I32(P + 18), std::string_view(reinterpret_cast<const char*>(T), L));
            return 2;
        }
        case 8: W.Via(C(4), C(8), C(12), C(16), P[24]); return 1;
        default: return 1;
    }
}

}  // namespace

// Builds the whole 32-byte image in memory and walks the old directory entry by entry. AbortFlag
// must be clear on entry, since it is tested before the first footprint.
std::string ConvertOldLibraryImage(std::string_view Source, TOldLibraryLayout Layout) {
    if (Layout != TOldLibraryLayout::Records16 && Layout != TOldLibraryLayout::Records28)
        throw EOldLibraryError("not a library of the 16-byte or 28-byte layout");
    const bool Small = Layout == TOldLibraryLayout::Records16;
    const TSource S(Source, Small ? 16 : 28);
    const Integer EntryCount = Small ? 200 : 500;
    TConvertedImage Out;
    for (Integer E = 0; E < EntryCount; ++E) {
        if (AbortFlag) break;
        std::string Name;
        Integer Count = 0, First = 0;
        if (Small) {
            // Two 16-byte records per entry, from record 1 (the second checked, so the whole
            // 32-byte entry lies in the file).
            const unsigned char* A = S.Record(1 + 2 * E);
            S.Record(2 + 2 * E);
            // The entry spans two records: the name lies at bytes 2 to 17, and the count and first
            // record at 18 and 20 are already in the second one.
            Name = ShortStringAt(A + 2, 30, 15);
            Count = S16(A + 18);
            First = S16(A + 20);
            // A first record of zero or below marks an entry that is not in use.
            if (First <= 0) continue;
        } else {
            const unsigned char* A = S.Record(1 + E);
            Name = ZeroEnded(A, 12);
            Count = U16(A + 12);
            First = U16(A + 14);
            if (First == 0) continue;
        }
        SetStatusPaneText(2, "Library Pattern " + Name);
        TWriter W{Out};
        // Must be taken before any primitive is converted, because it is the number the
        // footprint's first new record will get.
        const Integer Start = Out.Next();
        Integer R = First;
        // Count is in primitives, not records, so R moves by what each conversion took: after a
        // pad at record 401 the next primitive is read from 403.
        for (Integer I = 0; I < Count; ++I) R += Small ? Convert16(S, R, W) : Convert28(S, R, W);
        // The new count can differ from the old one, as a two-quadrant arc adds a record and an
        // unknown kind adds none. A footprint that produced no records is left out of the
        // directory.
        if (W.Count > 0) Out.AddDirectoryEntry(Name.substr(0, 12), W.Count, Start);
    }
    // Leaving the loop alone would return an image with only part of the footprints, so an abort
    // becomes an exception.
    if (AbortFlag) throw EOldLibraryError("the conversion was aborted");
    return Out.Image();
}

namespace {

// The hourglass while a conversion runs.
struct TWaitCursor {
    // The member initialiser shows the hourglass and keeps the previous cursor, which the
    // destructor restores on an exception as well.
    platform::HCURSOR Old = platform::SetCursor(platform::LoadCursor(platform::IDC_WAIT));
    ~TWaitCursor() { platform::SetCursor(Old); }
};

// Reports failure only by throwing and never returns false, so the callers ignore the result. The
// size is checked once the file is in memory.
bool ReadLibraryFile(const std::string& FileName, std::string& Data) {
    if (!platform::FileExists(FileName) || !platform::ReadWholeFile(FileName, Data))
        throw EOldLibraryError("the file cannot be found");
    if (Data.size() > MaxOldLibraryFileSize) throw EOldLibraryError("the file is larger than any library of its kind");
    return true;
}

bool ConvertOldLibraryFile(const std::string& Source, const std::string& Target, TOldLibraryLayout Layout) {
    try {
        std::string Data;
        ReadLibraryFile(Source, Data);
        std::string Image;
        {
            TWaitCursor Wait;
            Image = ConvertOldLibraryImage(Data, Layout);
        }
        // Reached only when the whole image exists, so a failed or aborted conversion leaves the
        // target untouched.
        platform::WriteFileAtomic(Target, Image);
        return true;
    } catch (const std::exception& E) {
        ShowError("File Error - Failed to convert " + platform::ShownPath(Source) + "\r" + E.what());
        return false;
    }
}

}  // namespace

bool ConvertPcb4Library(const std::string& Source, const std::string& Target) {
    return ConvertOldLibraryFile(Source, Target, TOldLibraryLayout::Records16);
}
bool ConvertPcbLib10(const std::string& Source, const std::string& Target) {
    return ConvertOldLibraryFile(Source, Target, TOldLibraryLayout::Records28);
}

// ---- the 32-byte format -----------------------------------------------------------------------

T280Library::T280Library(std::string_view AImage, bool LargeDirectory)
    : Image(AImage), Entries(LargeDirectory ? LargeEntries : SmallEntries) {}

const unsigned char* T280Library::Record(std::size_t Number) const {
    if ((Number + 1) * Rec32 > Image.size())
        throw EOldLibraryError("record " + platform::IntToStr(static_cast<std::int64_t>(Number)) +
                               " lies beyond the end of the file");
    return reinterpret_cast<const unsigned char*>(Image.data()) + Number * Rec32;
}

bool T280Library::EntryInUse(Integer Entry) const {
    // An entry beyond the end of a short file counts as unused instead of raising an error, unlike
    // a direct call of Record.
    if (Entry < 1 || Entry > Entries || (static_cast<std::size_t>(Entry) + 1) * Rec32 > Image.size()) return false;
    const Integer First = I32(Record(static_cast<std::size_t>(Entry)) + 14);
    return First != 0 && First != 65535;
}

std::string T280Library::EntryName(Integer Entry) const {
    if (Entry < 1 || Entry > Entries || (static_cast<std::size_t>(Entry) + 1) * Rec32 > Image.size()) return {};
    return ZeroEnded(Record(static_cast<std::size_t>(Entry)), 12);
}

Integer T280Library::LastUsedEntry() const {
    for (Integer E = Entries; E >= 1; --E)
        if (EntryInUse(E)) return E;
    // An empty directory also answers 1, so callers must still ask EntryInUse, as
    // ReadOldLibraryImage does.
    return 1;
}

namespace {

// The characters of the continuation records of a text of length L.
std::string ContinuationText(std::size_t& At, Integer L,
                             const std::function<const unsigned char*(std::size_t)>& RecordAt) {
    // A negative length (a damaged record) counts as none.
    const auto Length = static_cast<std::size_t>(std::max<Integer>(L, 0));
    std::string Chars;
    // There is always at least one record, and one more for each full 32 characters: length 0
    // takes 1, length 32 takes 2 and length 40 takes 2. At moves past all of them even where a
    // zero byte ends the text early, so the next primitive is found.
    for (std::size_t I = 0; I < Length / Rec32 + 1; ++I) Chars += ZeroEnded(RecordAt(At++), Rec32);
    if (Chars.size() > Length) Chars.resize(Length);
    return Chars;
}

Integer ViaLayer(Byte OldLayer) { return OldLayerToLayer(OldLayer); }

}  // namespace

// Answers nullptr only for an entry number outside the directory; damaged data throws. The
// footprint comes back without a name or library, which ReadOldLibraryImage sets.
std::unique_ptr<TLibComponent> T280Library::LoadFootprint(Integer Entry, TBoard* Board) const {
    if (Entry < 1 || Entry > Entries) return nullptr;
    const unsigned char* E = Record(static_cast<std::size_t>(Entry));
    const Integer Count = U16(E + 12);
    const Integer First = I32(E + 14);
    // EntryInUse lets a negative number through, so it is stopped here before the cast to an
    // unsigned position.
    if (First <= 0) throw EOldLibraryError("footprint " + ZeroEnded(E, 12) + " has no first record");
    auto Footprint = std::make_unique<TLibComponent>(nullptr);
    // The one read position for the whole footprint. Each case must move it past its own
    // continuation records, or the next pass would take one of them for a primitive.
    std::size_t At = static_cast<std::size_t>(First);
    const auto RecordAt = [this](std::size_t N) { return Record(N); };
    // Coordinates, sizes and angles are checked against their ranges as they are read.
    Integer Primitive = 0;
    // Does not return, so the checks below hand on only values within range. Primitives are
    // numbered from 1 in the message.
    const auto Fault = [&](std::string_view Field, const std::string& Problem) {
        throw EOldLibraryError("footprint " + ZeroEnded(E, 12) + ", primitive " + platform::IntToStr(Primitive + 1) +
                               ", field " + std::string(Field) + ": " + Problem);
    };
    const auto Coordinate = [&](const unsigned char* P, std::string_view Field) {
        const Integer V = I32(P);
        if (!CoordRange.Holds(V)) Fault(Field, OutOfRangeText(V, CoordRange));
        return V;
    };
    const auto Angle = [&](const unsigned char* P, std::string_view Field) {
        const double V = Real48ToDouble(P);
        if (!IsReadableAngle(V)) Fault(Field, BadAngleText(V));
        return V;
    };
    // The footprint owns P from AddPrimitive on. Layer and board are set before that, and Validate
    // runs when the primitive is already in its footprint.
    const auto Add = [&](TPrimitive* P, Byte OldLayer) {
        P->Layer = static_cast<TLayer>(OldLayerToLayer(OldLayer));
        P->SetBoard(Board);
        Footprint->AddPrimitive(P);
        P->Validate();
    };
    for (Integer I = 0; I < Count; ++I) {
        Primitive = I;
        const unsigned char* M = Record(At++);
        switch (M[0]) {
            case 1: {
                auto* A = new TArc;
                // Owns the arc while the fields are read, because Coordinate and Angle can throw;
                // release then passes it on. The other kinds do the same.
                std::unique_ptr<TArc> Guard(A);
                A->XCenter = Coordinate(M + 4, "XCenter"), A->YCenter = Coordinate(M + 8, "YCenter"),
                A->Radius = Coordinate(M + 12, "Radius");
                A->StartAngle = Angle(M + 16, "StartAngle"), A->EndAngle = Angle(M + 22, "EndAngle");
                A->Width = Coordinate(M + 28, "Width");
                Add(Guard.release(), M[2]);
                break;
            }
            case 2: {
                auto* F = new TFill;
                std::unique_ptr<TFill> Guard(F);
                F->X1 = Coordinate(M + 4, "X1"), F->Y1 = Coordinate(M + 8, "Y1"), F->X2 = Coordinate(M + 12, "X2"),
                F->Y2 = Coordinate(M + 16, "Y2");
                F->Rotation = Angle(M + 20, "Rotation");
                Add(Guard.release(), M[2]);
                break;
            }
            case 3: {
                const unsigned char* N = Record(At++);
                auto* P = new TPad;
                std::unique_ptr<TPad> Guard(P);
                P->SetName(ShortStringAt(N, Rec32, 20));
                P->X = Coordinate(M + 4, "X"), P->Y = Coordinate(M + 8, "Y");
                const Coord XS = Coordinate(M + 12, "XSize"), YS = Coordinate(M + 16, "YSize");
                // This older pad kind stores one size and one shape, which are used for top,
                // middle and bottom alike; kind 9 stores them separately.
                P->SetTopXSize(XS), P->SetMidXSize(XS), P->SetBotXSize(XS);
                P->SetTopYSize(YS), P->SetMidYSize(YS), P->SetBotYSize(YS);
                P->SetTopShape(M[24]), P->SetMidShape(M[24]), P->SetBotShape(M[24]);
                P->HoleSize = Coordinate(M + 20, "HoleSize");
                P->DeriveStackMode();
                Add(Guard.release(), M[2]);
                break;
            }
            case 5: {
                auto* T = new TTrack;
                std::unique_ptr<TTrack> Guard(T);
                T->X1 = Coordinate(M + 4, "X1"), T->Y1 = Coordinate(M + 8, "Y1"), T->X2 = Coordinate(M + 12, "X2"),
                T->Y2 = Coordinate(M + 16, "Y2");
                T->Width = Coordinate(M + 20, "Width");
                Add(Guard.release(), M[2]);
                break;
            }
            case 6: {
                auto* T = new TText;
                std::unique_ptr<TText> Guard(T);
                T->X1 = Coordinate(M + 4, "X1"), T->Y1 = Coordinate(M + 8, "Y1");
                T->X = T->X1, T->Y = T->Y1;
                T->Height = Coordinate(M + 12, "Height");
                T->Font = M[16];
                T->MirrorFlag = M[17] != 0;
                T->Rotation = Angle(M + 18, "Rotation");
                T->Width = 100000;  // the stored width is not used
                // Moves At past the text's records as a side effect, so it must run even if the
                // text were not wanted.
                T->SetText(ContinuationText(At, I32(M + 24), RecordAt));
                Add(Guard.release(), M[2]);
                break;
            }
            case 8: {
                auto* V = new TVia;
                std::unique_ptr<TVia> Guard(V);
                V->X = Coordinate(M + 4, "X"), V->Y = Coordinate(M + 8, "Y"),
                V->Diameter = Coordinate(M + 12, "Diameter"), V->HoleSize = Coordinate(M + 16, "HoleSize");
                // The layers come from one of three places. A nonzero byte 3 means bytes 2 and 3
                // name the start and end layer. Otherwise a pair number from 1 to 16 gives two
                // neighbours: 1 gives layers 1 and 2, 3 gives 5 and 6. Anything else runs from top
                // to bottom.
                if (M[3] != 0) {
                    V->StartLayer = static_cast<TLayer>(ViaLayer(M[2]));
                    V->EndLayer = static_cast<TLayer>(ViaLayer(M[3]));
                } else if (M[22] >= 1 && M[22] <= 16) {
                    V->StartLayer = static_cast<TLayer>(2 * M[22] - 1);
                    V->EndLayer = static_cast<TLayer>(2 * M[22]);
                } else {
                    V->StartLayer = eTopLayer;
                    V->EndLayer = eBottomLayer;
                }
                V->SetBoard(Board);
                // The steps of Add are repeated here because Add would take the layer from byte 2,
                // which for a via can be its start layer.
                V->Layer = eMultiLayer;
                Footprint->AddPrimitive(Guard.release());
                V->Validate();
                break;
            }
            case 9: {
                const unsigned char* N = Record(At++);
                const unsigned char* S = Record(At++);
                auto* P = new TPad;
                std::unique_ptr<TPad> Guard(P);
                // Only the name is read from this record; the four extra bytes that Pad writes at
                // offset 9 are not used.
                P->SetName(ShortStringAt(N, Rec32, 20));
                P->SetTopXSize(Coordinate(S + 2, "XSize")), P->SetTopYSize(Coordinate(S + 6, "YSize")),
                    P->SetTopShape(S[10]);
                P->SetMidXSize(Coordinate(S + 12, "XSize")), P->SetMidYSize(Coordinate(S + 16, "YSize")),
                    P->SetMidShape(S[20]);
                P->SetBotXSize(Coordinate(S + 22, "XSize")), P->SetBotYSize(Coordinate(S + 26, "YSize")),
                    P->SetBotShape(S[30]);
                // A 1 in this byte announces a fourth record with the plating in its byte 1. It
                // has to be fetched to keep At in step; without it Plated keeps its initial value.
                if (S[1] == 1) P->Plated = Record(At++)[1] != 0;
                P->X = Coordinate(M + 4, "X"), P->Y = Coordinate(M + 8, "Y"),
                P->HoleSize = Coordinate(M + 12, "HoleSize");
                P->Rotation = Angle(M + 16, "Rotation");
                P->DeriveStackMode();
                Add(Guard.release(), M[2]);
                break;
            }
            // The text is dropped, but the call is needed to move At past its records.
            case 10: {
                // The footprint's own name; the directory's name takes its place.
                ContinuationText(At, I32(M + 24), RecordAt);
                break;
            }
            default: break;  // a record of an unknown kind is skipped
        }
    }
    return Footprint;
}

void ReadOldLibraryImage(std::string_view Image, bool LargeDirectory, TPCBComponentLibrary& Library) {
    const T280Library Reader(Image, LargeDirectory);
    const Integer Last = Reader.LastUsedEntry();
    std::vector<std::unique_ptr<TLibComponent>> Read;
    PercentSetTotal(Last);
    for (Integer I = 1; I <= Last; ++I) {
        PercentStep();
        if (!Reader.EntryInUse(I)) continue;
        std::unique_ptr<TLibComponent> F = Reader.LoadFootprint(I, Library.Board);
        // The name comes from the directory entry, as LoadFootprint sets none.
        F->SetName(Reader.EntryName(I));
        Read.push_back(std::move(F));
    }
    // Only a library read whole reaches the model.
    for (auto& F : Read) {
        F->Library = &Library;
        Library.AppendFootprint(std::move(F));
    }
}

// ---- opening ----------------------------------------------------------------------------------

namespace {

void ReportLoadFailure(const std::string& FileName, const std::string& Reason) {
    AbortFlag = true;
    ShowError("File Error - Failed to load " + platform::ShownPath(FileName) + "\r" + Reason);
}

}  // namespace

// Fills Image with 32-byte records whatever the layout, and throws on unreadable or damaged files.
// False means the user declined or the format was not recognised. FileName changes only for the
// 28-byte layout, whose converted image is saved as a new file; the 16-byte layout is converted in
// memory alone.
bool PrepareOldFormatLibrary(std::string& FileName, bool& LargeDirectory, std::string& Image) {
    std::string Data;
    ReadLibraryFile(FileName, Data);
    const TOldLibraryHeader H = RecogniseOldLibrary(Data);
    LargeDirectory = H.LargeDirectory;
    switch (H.Layout) {
        case TOldLibraryLayout::Records32: Image = std::move(Data); return true;
        case TOldLibraryLayout::Records16: {
            TWaitCursor Wait;
            Image = ConvertOldLibraryImage(Data, H.Layout);
            return true;
        }
        case TOldLibraryLayout::Records28: {
            if (!ConfirmYesNo("Convert Library to New Format (It takes a while)")) return false;
            TFileRecord Record{"*.LIB", "New Library File Name", 1};
            if (!Record.Execute() || Record.FileName.empty()) return false;
            {
                TWaitCursor Wait;
                Image = ConvertOldLibraryImage(Data, H.Layout);
            }
            platform::WriteFileAtomic(Record.FileName, Image);
            // Changed only after the write succeeded, so an error message for a failed write still
            // names the source file.
            FileName = Record.FileName;
            return true;
        }
        case TOldLibraryLayout::Unknown: break;
    }
    ShowUnrecognisedLibraryFormat();
    return false;
}

bool LoadOldFormatLibrary(TPCBComponentLibrary& Library) {
    // Works on a copy, so the library keeps its old file name unless the whole load succeeds.
    std::string FileName = Library.FileName;
    std::string Image;
    bool Large = false;
    // Tells the handler whether PercentBegin was reached, so PercentEnd is not called for a
    // failure during preparation.
    bool Progress = false;
    try {
        // No message is added here: the user either declined or has already been told that the
        // format is unknown.
        if (!PrepareOldFormatLibrary(FileName, Large, Image)) return false;
        PercentBegin("Loading " + platform::ShownPath(FileName) + "...");
        Progress = true;
        ReadOldLibraryImage(Image, Large, Library);
        PercentEnd();
    } catch (const std::exception& E) {
        if (Progress) PercentEnd();
        ReportLoadFailure(FileName, E.what());
        return false;
    }
    Library.FileName = FileName;
    return true;
}

}  // namespace trazelle
