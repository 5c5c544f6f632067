// The version-5 binary footprint library file: the compound-file layout of the board file with
// a root stream "FileHeader" ("PCB 5.0 Binary Library File"), a storage "Library" (the library
// header record, the number of footprints and their names) and one storage per footprint,
// named by the storage-name rule, holding the footprint's name and its primitives.
#pragma once

#include "formats/BoardFile5.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TLibComponent;
class TPCBComponentLibrary;

class TPCBLibraryBinaryFile : public TStructuredStorageFile {
public:
    // Library may be nil for the operations on one footprint or the names.
    TPCBLibraryBinaryFile(TBoard* ABoard, TPCBComponentLibrary* ALibrary, std::string_view AFileName);

    std::string GetHeaderText() const override { return LibraryFileHeaderV5; }
    // Refuses (before anything is written) a library in which two footprint names give the
    // same storage name.
    void CreateSections() override;
    std::unique_ptr<TSection> CreateSectionForName(std::string_view Name) override;

    TPCBComponentLibrary* Library;
    // The footprints a load made, in the order met; they pass to the library only when the
    // whole file has been read.
    std::vector<std::unique_ptr<TLibComponent>> LoadedFootprints;
};

// The section of one footprint: its name and its primitives.
class TLibComponentSection : public TSection {
public:
    TLibComponentSection(TStructuredStorageFile& AFile, TLibComponent& AFootprint);
    void WriteRecords(TItemWriter& Writer) override;
    void ReadRecords(TItemReader& Reader) override;
    TLibComponent& Footprint;
};

// Writes the library under its file name. A current footprint's primitives are taken into it
// for the save and put back afterwards, also when the save fails.
void SaveLibraryAsBinaryV5(TPCBComponentLibrary& Library);
// Reads the library's file into it and its board; false when aborted. A damaged file raises
// with the library unchanged.
bool LoadLibraryFromBinaryV5(TPCBComponentLibrary& Library);
bool IsLibraryFileV5(std::string_view FileName);
// A new footprint read from the file's storage of that name (the caller owns it); nil when
// the file has no such footprint.
std::unique_ptr<TLibComponent> LoadFootprintFromLibraryFileV5(TBoard* Board, std::string_view FileName,
                                                              std::string_view FootprintName);
// The footprint names stored in the "Library" section, in stored order.
std::vector<std::string> ListFootprintsInLibraryFileV5(std::string_view FileName);

}  // namespace trazelle
