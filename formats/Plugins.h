// Importer and exporter plug-ins: libraries beside the module that read boards of other
// programs into the current board ("Load*.DLL", and the importers that a file's header names)
// or write the board in another program's format ("Save*.DLL"). The plug-ins reach the board
// through the module's exported interface; they get only a file name (the file system's own
// path, as any program of this system opens it) and their description.
//
// Libraries are looked for and loaded only in the module's own folder. A plug-in's
// description is read from its description file when one lies beside it (the library's file
// name with ".description" added, the description on its first line), so listing the formats
// does not load every library into the process; only a plug-in without one is loaded to ask.
// A file's header only picks a name from the fixed table of importers, never a path.
//
//     const std::string Importer = ChooseImporterForFile(Name);   // "Morvat.dll", or empty
//     if (!Importer.empty()) ImportWithPlugin(Board, Importer, Name, Message);
#pragma once

#include "model/base/BaseType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;

// The entries a plug-in exports (C linkage). The description is a short string: a length byte
// and at most 255 characters.
extern "C" {
using TGetPcbPluginDescription = const char* (*)();
using TImportFileIntoPcb = bool (*)(const char* FileName, const unsigned char* Description);
using TExportFileFromPcb = void (*)(const char* FileName, const unsigned char* Description);
}

struct TExporterImporter {
    std::string FileName;  // the library's full path
    std::string Description;
};

// The plug-ins of one kind found in the module's folder, sorted by description (upper-cased;
// equal descriptions keep the order found). A library without a description is left out.
class TExporterImporterList {
public:
    // Mask: the Windows name pattern ("Load*.DLL"); Named: further library names that belong to
    // the list (the importers of the header table).
    TExporterImporterList(std::string_view Mask, std::vector<std::string> Named);
    void Refresh();
    Integer Count() const { return static_cast<Integer>(Items.size()); }
    const TExporterImporter* Item(Integer Index) const;

private:
    std::string Mask;
    std::vector<std::string> Named;
    std::vector<TExporterImporter> Items;
};

// The two module-wide lists, made on first use; ResetPluginLists drops them (the module's
// unload, and tests that change the folder).
TExporterImporterList& GetExporterList();
TExporterImporterList& GetImporterList();
void ResetPluginLists();

// The description of the plug-in at Index; empty outside the list.
std::string GetExporterDescription(Integer Index);
std::string GetImporterDescription(Integer Index);
Integer GetExporterCount();
Integer GetImporterCount();

// Exports by kind text: the module's netlist export, the external router's design file, or
// the exporter whose description is Kind (else the first that contains it). False, with the
// reason in Message, when nothing wrote the file.
bool ExportWithPlugin(TBoard& Board, std::string_view Kind, const std::string& FileName, std::string& Message);
// Runs the importer of that library name ("Morvat.dll"; folder and case ignored). A failed
// import, or an importer that is not installed, raises the abort flag and answers false.
bool ImportWithPlugin(TBoard& Board, std::string_view PluginFileName, const std::string& FileName,
                      std::string& Message);
// Imports by kind text: the external router's route file, or the importer of that description.
bool ImportByDescription(TBoard& Board, std::string_view Kind, const std::string& FileName, std::string& Message);

// The importer that the file's first lines name; empty when none does or the file is missing.
std::string ChooseImporterForFile(const std::string& FileName);

// 0 not a library, 1 an older fixed-record library, 2 a version-3 and 3 a version-4 library.
Integer GetLibraryFileKind(const std::string& FileName);

}  // namespace trazelle
