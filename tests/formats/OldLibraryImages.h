// Makes files of the older library generations from their record layouts, for the reader's
// tests and the fuzz seeds: records of 32, 16 or 28 bytes with the header, the directory and
// the primitive records placed by number, every field little-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle::test {

class TOldLibraryImage {
public:
    // RecordSize 32, 16 or 28; the header text is written at HeaderOffset of record 0.
    TOldLibraryImage(std::size_t ARecordSize, std::string_view Header, std::size_t HeaderOffset = 0)
        : RecordSize(ARecordSize) {
        Bytes(0, HeaderOffset, Header);
    }

    // A field may run past its record into the next one (the 32-byte entries of the 16-byte
    // layout span two records).
    void Byte(std::size_t Record, std::size_t At, int V) {
        const std::size_t Pos = Record * RecordSize + At;
        if (Image.size() <= Pos) Image.resize((Pos / RecordSize + 1) * RecordSize, '\0');
        Image[Pos] = static_cast<char>(V);
    }
    void I16(std::size_t Record, std::size_t At, int V) {
        Byte(Record, At, V & 0xFF);
        Byte(Record, At + 1, (V >> 8) & 0xFF);
    }
    void I32(std::size_t Record, std::size_t At, std::int32_t V) {
        for (int I = 0; I < 4; ++I) Byte(Record, At + I, (static_cast<std::uint32_t>(V) >> (8 * I)) & 0xFF);
    }
    void Bytes(std::size_t Record, std::size_t At, std::string_view Text) {
        for (std::size_t I = 0; I < Text.size(); ++I) Byte(Record, At + I, static_cast<unsigned char>(Text[I]));
    }
    void ShortString(std::size_t Record, std::size_t At, std::string_view Text) {
        Byte(Record, At, static_cast<int>(Text.size()));
        Bytes(Record, At + 1, Text);
    }
    // Six raw bytes (a 6-byte real made by the caller).
    void Raw(std::size_t Record, std::size_t At, const unsigned char* P, std::size_t N) {
        for (std::size_t I = 0; I < N; ++I) Byte(Record, At + I, P[I]);
    }
    // Makes sure the file holds Count records.
    void Reserve(std::size_t Count) {
        if (Image.size() < Count * RecordSize) Image.resize(Count * RecordSize, '\0');
    }
    const std::string& Data() const { return Image; }

private:
    std::size_t RecordSize;
    std::string Image;
};

}  // namespace trazelle::test
