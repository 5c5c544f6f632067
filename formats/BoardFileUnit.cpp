/*
 * Sends each board or library file operation to the reader, writer or test of the requested format
 * and turns the outcome into a bool plus a Message text. The format tests have no handler, so an
 * exception raised in them reaches the caller, while loading and saving catch std::exception and
 * put its text into Message. The plug-in calls hand Message itself to the free functions to fill.
 * Neither class keeps any state here besides Message, so the calls need no set order, but Message
 * has to be read before a later call replaces it.
 */
#include "formats/BoardFileUnit.h"

#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/FootprintLibrary.h"
#include "formats/OldLibraries.h"
#include "formats/Plugins.h"
#include "platform/core/Paths.h"
#include "setup/dialogs/ConfirmFileFormat.h"

#include <exception>

namespace trazelle {

bool TBoardFiles::IsBoardFile(TBoardFileFormat Format, const std::string& FileName) {
    switch (Format) {
        case TBoardFileFormat::BinaryV5: return IsBinaryV5BoardFile(FileName);
        case TBoardFileFormat::Ascii: return IsAsciiBoardFile(FileName);
        case TBoardFileFormat::BinaryV3: return IsBinaryV3BoardFile(FileName);
        case TBoardFileFormat::BinaryV4: return IsBinaryV4BoardFile(FileName);
    }
    return false;
}

// A handler here only composes the text: it does not undo changes to Board, so what the board
// holds after a failure is decided by the reader that raised. A reader that answers false without
// raising leaves Message untouched by this method.
bool TBoardFiles::LoadBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board) {
    try {
        switch (Format) {
            case TBoardFileFormat::BinaryV5: return LoadBoardFromBinaryV5(FileName, Board);
            case TBoardFileFormat::Ascii: return LoadBoardFromAscii(FileName, Board);
            // The older readers tell the user themselves why a read failed.
            case TBoardFileFormat::BinaryV3: return LoadBoardFromBinaryV3(FileName, Board);
            case TBoardFileFormat::BinaryV4: return LoadBoardFromBinaryV4(FileName, Board);
        }
    } catch (const std::exception& E) {
        Message = "File Error - Failed to load " + platform::ShownPath(FileName) + "\r" + E.what();
        return false;
    }
    // Reached only when Format holds a value outside the enumerators, since every case returns.
    return false;
}

bool TBoardFiles::SaveBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board) {
    try {
        switch (Format) {
            // This writer gives no result to pass on, so true means just that it returned without
            // raising. The version-3 writer differs: its own answer is returned, because it can
            // end without writing and without an exception.
            case TBoardFileFormat::BinaryV5: SaveBoardAsBinaryV5(FileName, Board); return true;
            case TBoardFileFormat::Ascii: SaveBoardAsAscii(FileName, Board); return true;
            // A No to the layer question writes nothing and says nothing more.
            case TBoardFileFormat::BinaryV3: return SaveBoardAsBinaryV3(FileName, Board);
            case TBoardFileFormat::BinaryV4: SaveBoardAsBinaryV4(FileName, Board); return true;
        }
    } catch (const std::exception& E) {
        Message = "File Error - Failed to save " + platform::ShownPath(FileName) + "\r" + E.what();
        return false;
    }
    return false;
}

std::string TBoardFiles::ChooseImporterForFile(const std::string& FileName) {
    // The namespace qualifier is needed: inside the class the plain name finds this member, which
    // would call itself without end.
    return trazelle::ChooseImporterForFile(FileName);
}

bool TBoardFiles::ImportWithPlugin(TBoard& Board, const std::string& Importer, const std::string& FileName) {
    // Emptied first so that text from an earlier operation cannot be taken for the result of this
    // import.
    Message.clear();
    return trazelle::ImportWithPlugin(Board, Importer, FileName, Message);
}

bool TBoardFiles::ExportWithPlugin(TBoard& Board, const std::string& Kind, const std::string& FileName) {
    Message.clear();
    return trazelle::ExportWithPlugin(Board, Kind, FileName, Message);
}

bool TBoardFiles::ConfirmFileFormat(TBoard& Board, std::string& Kind) {
    return RunConfirmFileFormatDialog(Board, Kind);
}

// The library files of the earlier editions; the version-5 library the document reads itself.
bool TLibraryFiles::IsLibraryFile(TLibraryFileFormat Format, const std::string& FileName) {
    switch (Format) {
        case TLibraryFileFormat::BinaryV4: return IsOlderLibraryFile(FileName, 4);
        case TLibraryFileFormat::BinaryV3: return IsOlderLibraryFile(FileName, 3);
        // Only kind 1 counts as Older; any other kind answers false.
        case TLibraryFileFormat::Older: return GetLibraryFileKind(FileName) == 1;
    }
    return false;
}

// There is no file name parameter: the readers get the path through Library, and the error text
// takes it from Library.FileName too.
bool TLibraryFiles::LoadLibrary(TLibraryFileFormat Format, TPCBComponentLibrary& Library) {
    Message.clear();
    try {
        switch (Format) {
            // The readers tell the user themselves why a read failed.
            case TLibraryFileFormat::BinaryV4: return LoadLibraryFromOlderBinary(Library, 4);
            case TLibraryFileFormat::BinaryV3: return LoadLibraryFromOlderBinary(Library, 3);
            case TLibraryFileFormat::Older: return LoadOldFormatLibrary(Library);
        }
    } catch (const std::exception& E) {
        Message = "File Error - Failed to load " + platform::ShownPath(Library.FileName) + "\r" + E.what();
        return false;
    }
    return false;
}

bool TLibraryFiles::SaveLibrary(TLibraryFileFormat Format, TPCBComponentLibrary& Library) {
    Message.clear();
    try {
        switch (Format) {
            case TLibraryFileFormat::BinaryV4: SaveLibraryAsOlderBinary(Library, 4); return true;
            case TLibraryFileFormat::BinaryV3: SaveLibraryAsOlderBinary(Library, 3); return true;
            // Nothing is written in the oldest generations.
            case TLibraryFileFormat::Older:
                // The refusal is an ordinary false with a text, not an exception, so the "Failed
                // to save" wording below is not used.
                Message = "Writing the oldest library generations is not available in this version.";
                return false;
        }
    } catch (const std::exception& E) {
        Message = "File Error - Failed to save " + platform::ShownPath(Library.FileName) + "\r" + E.what();
        return false;
    }
    return false;
}

void ResetBoardFileUnit() { ResetPluginLists(); }

}  // namespace trazelle
