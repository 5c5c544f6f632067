// The board files as the board document's open and save roads reach them: a test that tells
// whether a file is a board of one format, its reader and its writer, and the importer and
// exporter plug-ins for the formats of other programs. The file formats install their
// implementation.
//
// Until they do, no file is a board file of any format and no importer recognises one, so an
// open leaves the board empty; every save answers false with the reason, so the caller keeps
// the board marked modified: a save that wrote nothing is never reported as done.
#pragma once

#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The board file formats, in the order the open road tries their tests.
enum class TBoardFileFormat { BinaryV5, BinaryV3, BinaryV4, Ascii };

class TBoardFileServices {
public:
    virtual ~TBoardFileServices() = default;

    // True when the file is a board of the format.
    virtual bool IsBoardFile(TBoardFileFormat /*Format*/, const std::string& /*FileName*/) { return false; }
    // Reads the file into the board. A reader raises the abort flag (and says why) when the
    // user aborted or the file could not be read; the answer is false then.
    virtual bool LoadBoard(TBoardFileFormat /*Format*/, const std::string& /*FileName*/, TBoard& /*Board*/) {
        return NotAvailable("Reading this board file format");
    }
    // Writes the board in the format; the old file stays as it was unless the whole new file
    // was written. False with the reason told to the user when nothing was written.
    virtual bool SaveBoard(TBoardFileFormat /*Format*/, const std::string& /*FileName*/, TBoard& /*Board*/) {
        return NotAvailable("Writing this board file format");
    }

    // The importer that the file's header names; empty when none does.
    virtual std::string ChooseImporterForFile(const std::string& /*FileName*/) { return {}; }
    // Reads the file with the importer; a failed import raises the abort flag.
    virtual bool ImportWithPlugin(TBoard& /*Board*/, const std::string& /*Importer*/, const std::string& /*FileName*/) {
        return NotAvailable("Importing boards");
    }
    // Writes the board with the exporter whose description is Kind. False when no exporter
    // has that description or the export failed.
    virtual bool ExportWithPlugin(TBoard& /*Board*/, const std::string& Kind, const std::string& /*FileName*/) {
        Message = "No writer knows the file kind \"" + Kind + "\".";
        return false;
    }

    // Asks in which format to save a board that was read from another format when the user
    // saves it with the generic binary kind; may change Kind. False when the user cancelled.
    virtual bool ConfirmFileFormat(TBoard& /*Board*/, std::string& /*Kind*/) { return true; }

    // Why the last operation that answered false failed, when it did not tell the user itself;
    // empty when it did.
    std::string Message;

protected:
    bool NotAvailable(std::string_view What) {
        Message = std::string(What) + " is not available in this version.";
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TBoardFileServices, BoardFileServices)

}  // namespace trazelle
