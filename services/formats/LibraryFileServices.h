// The footprint library files of the earlier editions as the library document's open and save
// roads reach them: the binary versions 4 and 3 and the older text-headed generations. The
// version-5 library file is the formats' own unit and is called directly; the file formats
// install this service for the others.
//
// Until they do, no file is a library of these formats (so a file of one of them fails to
// open rather than opening as an empty library that the next save would write over), and
// every save in them answers false with the reason: a save that wrote nothing is never
// reported as done.
#pragma once

#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TPCBComponentLibrary;

enum class TLibraryFileFormat { BinaryV4, BinaryV3, Older };

class TLibraryFileServices {
public:
    virtual ~TLibraryFileServices() = default;

    // True when the file is a library of the format (Older: its first characters name one of
    // the older library generations).
    virtual bool IsLibraryFile(TLibraryFileFormat /*Format*/, const std::string& /*FileName*/) { return false; }
    // Reads the library's file (Library.FileName) into it. False, with the library as it was,
    // when the file could not be read or the user aborted; the reason is in Message unless
    // the reader told the user itself.
    virtual bool LoadLibrary(TLibraryFileFormat /*Format*/, TPCBComponentLibrary& /*Library*/) {
        return NotAvailable("Reading this library file format");
    }
    // Writes the library under its file name; the old file stays as it was unless the whole
    // new file was written.
    virtual bool SaveLibrary(TLibraryFileFormat /*Format*/, TPCBComponentLibrary& /*Library*/) {
        return NotAvailable("Writing this library file format");
    }

    std::string Message;

protected:
    bool NotAvailable(std::string_view What) {
        Message = std::string(What) + " is not available in this version.";
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TLibraryFileServices, LibraryFileServices)

}  // namespace trazelle
