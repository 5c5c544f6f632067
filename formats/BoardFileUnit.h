// The board and library files as the documents' open and save roads reach them: for each
// format of a board file (the binary files of versions 5, 4 and 3 and the ASCII file) a test
// that tells whether a file is one, its reader and its writer, the importer and exporter
// plug-ins for the formats of other programs and the save-format question; for the footprint
// library files of the earlier editions (the binary versions 4 and 3, read and written, and
// the older text-headed generations, read) the same. The version-5 library file is read and
// written by its own unit (formats/LibraryFile5.h).
//
// An operation that answers false leaves in Message why, unless it told the user itself (the
// older readers do); a save that wrote nothing never answers true, and the old file stays as
// it was unless the whole new file was written.
#pragma once

#include <string>

namespace trazelle {

class TBoard;
class TPCBComponentLibrary;

// The board file formats, in the order the open road tries their tests.
enum class TBoardFileFormat { BinaryV5, BinaryV3, BinaryV4, Ascii };

class TBoardFiles {
public:
    // True when the file is a board of the format.
    bool IsBoardFile(TBoardFileFormat Format, const std::string& FileName);
    // Reads the file into the board. False when the user aborted or the file could not be
    // read (the abort flag raised).
    bool LoadBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board);
    // Writes the board in the format. False when nothing was written (a No to the version-3
    // layer question writes nothing and says nothing more).
    bool SaveBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board);

    // The importer that the file's header names; empty when none does.
    std::string ChooseImporterForFile(const std::string& FileName);
    // Reads the file with the importer; a failed import raises the abort flag.
    bool ImportWithPlugin(TBoard& Board, const std::string& Importer, const std::string& FileName);
    // Writes the board with the exporter whose description is Kind. False when no exporter
    // has that description or the export failed.
    bool ExportWithPlugin(TBoard& Board, const std::string& Kind, const std::string& FileName);
    // Asks in which format to save a board that was read from another format when the user
    // saves it with the generic binary kind; may change Kind. False when the user cancelled.
    bool ConfirmFileFormat(TBoard& Board, std::string& Kind);

    std::string Message;
};

enum class TLibraryFileFormat { BinaryV4, BinaryV3, Older };

class TLibraryFiles {
public:
    // True when the file is a library of the format (Older: its first characters name one of
    // the older library generations).
    bool IsLibraryFile(TLibraryFileFormat Format, const std::string& FileName);
    // Reads the library's file (Library.FileName) into it. False, with the library as it was,
    // when the file could not be read or the user aborted.
    bool LoadLibrary(TLibraryFileFormat Format, TPCBComponentLibrary& Library);
    // Writes the library under its file name; nothing is written in the oldest generations.
    bool SaveLibrary(TLibraryFileFormat Format, TPCBComponentLibrary& Library);

    std::string Message;
};

// Drops what the board files keep between calls (the plug-in lists), at the module's end.
void ResetBoardFileUnit();

}  // namespace trazelle
