// The binary board and footprint-library files of versions 3 and 4: one flat file holding a chain
// of named sections. Each section is a 266-byte header (the name as a short string in 256 bytes,
// the size of one fixed record as a word, the record count and the file position of the next
// header as int32; 0 in the last) followed by its records. Integers are little-endian, records
// packed; angles are 6-byte reals.
//
// Most object kinds are fixed records with a common head (the owner numbers of net, polygon,
// component, coordinate and dimension; -1 for none); the board header, the option records,
// classes, rules, from-tos (and the nets of version 4) are text records holding the object's
// record string of that version. Version 3 stores every layer in the old 42-layer numbering and
// leaves out what lies on layers that numbering lacks.
//
// A reader follows the chain forward only: a next position that does not lie beyond the current
// header (a cycle), a section or record that runs past the end of the file and every count or
// length beyond what the format can hold raise EBoardFileError naming the file, the section and
// the record. Nothing reaches the board before the whole file was read; a failed or aborted read
// leaves it as it was. A save writes a temporary file and renames it over the target only when
// complete.
#pragma once

#include "formats/Real48.h"
#include "model/base/BaseType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TLibComponent;
class TPCBComponentLibrary;

inline constexpr const char* BoardFileHeaderV4 = "PCB 4.0 Binary File";
inline constexpr const char* LibraryFileHeaderV4 = "PCB 4.0 Binary Library File";
inline constexpr const char* LibraryFileKindV4 = "PCB 4.0 Library File";
inline constexpr const char* BoardFileHeaderV3 = "PCB 3.0 Binary File";
inline constexpr const char* LibraryFileHeaderV3 = "PCB 3.0 Binary Library File";
inline constexpr const char* LibraryFileKindV3 = "PCB 3.0 Library File";

inline constexpr std::size_t SectionHeaderSize = 266;

// Boards. Save: raises on failure with the old file intact. Load: true when complete; false when
// aborted (Esc) or when the file is damaged (after the error box), the board unchanged in both
// cases.
void SaveBoardAsBinaryV4(std::string_view FileName, TBoard& Board);
bool LoadBoardFromBinaryV4(std::string_view FileName, TBoard& Board);
bool IsBinaryV4BoardFile(std::string_view FileName);

// Asks about the used layers that version 3 cannot hold; true when there are none or the user
// goes on.
bool ConfirmVersion3Layers(const TBoard& Board);
// False (nothing written) when the user stopped at the layer question.
bool SaveBoardAsBinaryV3(std::string_view FileName, TBoard& Board);
bool LoadBoardFromBinaryV3(std::string_view FileName, TBoard& Board);
bool IsBinaryV3BoardFile(std::string_view FileName);

// Footprint libraries of both versions (Version 3 or 4). A save takes the current footprint's
// primitives into it and puts them back afterwards; a load hands the footprints to the library
// only once the whole file was read (false and the library unchanged otherwise).
void SaveLibraryAsOlderBinary(TPCBComponentLibrary& Library, Integer Version);
bool LoadLibraryFromOlderBinary(TPCBComponentLibrary& Library, Integer Version);
bool IsOlderLibraryFile(std::string_view FileName, Integer Version);
// A new footprint (no library) with the children of the first footprint whose name equals
// FootprintName without regard to case; nil when none.
std::unique_ptr<TLibComponent> LoadFootprintFromOlderLibraryFile(TBoard* Board, std::string_view FileName,
                                                                 std::string_view FootprintName, Integer Version);
std::vector<std::string> ListFootprintsInOlderLibraryFile(std::string_view FileName, Integer Version);

}  // namespace trazelle
