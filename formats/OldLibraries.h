// Footprint libraries of the fixed-record generations before the binary files: the 32-byte
// record format ("MARVEK PCBLIB 20", "21", "22", "30") read directly, and the two oldest
// layouts (16-byte records headed "PCB 4 LIBRARY", 28-byte records headed "MARVEK PCBLIB 10")
// converted into the 32-byte format first. Nothing is written in these formats except a
// conversion the user asked to keep.
//
// The whole file is read into memory and every record, count and length is checked against
// it; a damaged file is refused with the reason and the library stays as it was. The 16-byte
// layout is converted in memory, so opening it writes no file at all; the 28-byte layout is
// converted into the file the user names, written atomically.
//
//     if (!LoadOldFormatLibrary(Library)) ...   // not read: the document must not open
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"

#include <memory>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TLibComponent;
class TPCBComponentLibrary;

// A damaged or unreadable older library; the message names the record.
class EOldLibraryError : public platform::Exception {
public:
    using Exception::Exception;
};

// The largest older library file read (the 32-byte format addresses at most 65535 records
// through its converters; files of the format itself stay far below this).
inline constexpr std::size_t MaxOldLibraryFileSize = 64u << 20;

enum class TOldLibraryLayout { Unknown, Records32, Records16, Records28 };

struct TOldLibraryHeader {
    TOldLibraryLayout Layout = TOldLibraryLayout::Unknown;
    bool LargeDirectory = false;  // 2000 directory entries (else 500); the converted layouts have 2000
};

// Recognises the header of a file from its first bytes.
TOldLibraryHeader RecogniseOldLibrary(std::string_view FileStart);

// The 6-byte reals of the 32-byte format, in degrees.
double Real48ToDouble(const unsigned char* Bytes);
void DoubleToReal48(double Value, unsigned char* Bytes);

// A 32-byte-format image headed "MARVEK PCBLIB 22" made from a file of the 16-byte or 28-byte
// layout. EOldLibraryError for a damaged source or one that needs more records than the
// format addresses.
std::string ConvertOldLibraryImage(std::string_view Source, TOldLibraryLayout Layout);
// The same from file to file; the target is written atomically, and only when the whole
// conversion succeeded. False, with the reason shown, when nothing was written.
bool ConvertPcb4Library(const std::string& Source, const std::string& Target);
bool ConvertPcbLib10(const std::string& Source, const std::string& Target);

// The reader of a 32-byte-format image.
class T280Library {
public:
    T280Library(std::string_view AImage, bool LargeDirectory);
    Integer DirectorySize() const { return Entries; }
    // The last directory entry in use (1 when none is).
    Integer LastUsedEntry() const;
    bool EntryInUse(Integer Entry) const;
    // Up to 12 characters, ended by a zero byte when shorter.
    std::string EntryName(Integer Entry) const;
    // A new footprint with the entry's primitives (on Board, not owned by any library); nil
    // for an entry outside the directory. EOldLibraryError when its records run past the file.
    std::unique_ptr<TLibComponent> LoadFootprint(Integer Entry, TBoard* Board) const;

private:
    const unsigned char* Record(std::size_t Number) const;
    std::string_view Image;
    Integer Entries;
};

// Appends one footprint per directory entry in use to Library, named by its entry. Nothing is
// appended when a footprint is damaged (EOldLibraryError).
void ReadOldLibraryImage(std::string_view Image, bool LargeDirectory, TPCBComponentLibrary& Library);

// Recognises the file and answers the 32-byte image to read: the file itself, the in-memory
// conversion of a 16-byte-layout library, or (after the user agreed and named the file) the
// converted file of a 28-byte-layout library, whose name replaces FileName. False when the
// header is not recognised, the user declined or the file could not be read.
bool PrepareOldFormatLibrary(std::string& FileName, bool& LargeDirectory, std::string& Image);

// Reads the library model's file into its footprints; false (the library unchanged, the reason
// told) when it could not be read. The library's file name becomes the converted file of a
// 28-byte-layout library; otherwise it stays the file the user opened.
bool LoadOldFormatLibrary(TPCBComponentLibrary& Library);

}  // namespace trazelle
