// The ASCII board file ("PCB ASCII Format"): a text file of parametric records, one per line
// ended by CR LF. The "Board" line comes first, then the six option records, then one line per
// object grouped by object id (classes, nets, components, polygons, dimensions, coordinates,
// connections, rules, embedded objects, arcs, pads, vias, tracks, texts, fills, from-tos). Each
// object line carries, before the object's own version-5 keys, its cross-reference keys: "Id"
// for nets, components and polygons, "Net", "Polygon" and "Component" naming owners by those
// ids, and "IndexForSave". A rule is written twice: its "KVXRule" line (version 5) and its
// "Rule" line (version 4 keys). Dimensions other than the original kind travel as embedded
// records (the dimension converter).
//
// The board record carries "EndOfFile" "TRUE" and the file closes with an "EndOfFile" record
// (no other keys), so that a file cut short between two records is told from a whole one; the
// readers of files without the key ignore both. The members of the board outline (its ring on
// each plane layer) are not written: the board makes them again when the file is opened.
//
// The file is built in memory and written in one atomic replacement. Loading reads the whole
// file before anything reaches the board, and takes it whole or not at all: a last line
// without its line end, a line that is not a record ("NAME=value" pieces), a record after the
// end record, or a file whose board record announces the end record and ends without it is
// refused with the line named. A file without the announcement (an earlier writer's) is read
// with a warning naming its last record, as whether it is whole cannot be checked. A file that
// cannot be read, a refused one, an abort or a damaged dimension record leaves the board as it
// was and is reported to the caller.
#pragma once

#include "model/base/BaseType.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

inline constexpr const char* AsciiFileKind = "PCB ASCII Format";
// The loader resolves ids 0 to 16000 of each of nets, components and polygons.
inline constexpr Integer MaxAsciiId = 16000;

// The whole file text of a board; raises EBoardFileError when the board holds more nets,
// components or polygons than the file can name.
std::string BoardAsAsciiText(TBoard& Board);
// Writes the board; an I/O failure shows "File Error - Failed to save <file>" and raises, with
// the old file intact.
void SaveBoardAsAscii(std::string_view FileName, TBoard& Board);
// Reads the text into the board. False when aborted; raises EBoardFileError, naming the line,
// for a text that is cut short or damaged (see above) and for a damaged dimension record. In
// both cases the board is left as it was.
bool ReadBoardFromAsciiText(std::string_view Text, TBoard& Board, std::string_view FileName = {});
// Reads the file into the board as ReadBoardFromAsciiText reads its text, in pieces of
// PieceBytes through a buffer kept from load to load (the file is never held whole). Raises
// EInOutError when the file cannot be read (also "File not found" for none, and for a read that
// fails half way; the board is left as it was).
inline constexpr std::size_t AsciiFilePieceBytes = 2u << 20;
bool ReadBoardFromAsciiFile(std::string_view FileName, TBoard& Board, std::size_t PieceBytes = AsciiFilePieceBytes);
// Reads the file into the board and rebuilds what depends on it. False when it failed (the
// error was shown; the board is left as it was).
bool LoadBoardFromAscii(std::string_view FileName, TBoard& Board);
// True when the first 256 characters, upper-cased, hold "MARVEK_OSTRELLE " or
// "MARVEK_OSTRELLE|"; false for a missing or unreadable file.
bool IsAsciiBoardFile(std::string_view FileName);

}  // namespace trazelle
