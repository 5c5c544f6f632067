// Importer and exporter plug-ins: the lists found in the module's folder (fake plug-ins built
// by the tests), descriptions read from their description files without loading, running an
// importer and an exporter, the importer chosen by a file's header and the library file kinds.
#include "formats/Plugins.h"

#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& Path, const std::string& Data) { std::ofstream(Path, std::ios::binary) << Data; }
std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

// The module's file lies in a folder of the test's own.
class TFakeModule : public TModuleServices {
public:
    std::string GetServerModuleFileName() override { return ModuleFile; }
    bool RunHostProcess(std::string_view Process, std::string_view Parameters, std::string&) override {
        Ran = std::string(Process) + " " + std::string(Parameters);
        return true;
    }
    std::string ModuleFile, Ran;
};

class PluginsTest : public ::testing::Test {
protected:
    PluginsTest() {
        Folder = fs::path(platform::ToPosixPath(platform::CreateTempFolder("plugins")));
        for (const auto& E : fs::directory_iterator(TRAZELLE_FAKE_PLUGINS))
            fs::copy_file(E.path(), Folder / E.path().filename());
        Module.ModuleFile = platform::FromPosixPath((Folder / "libtrazelle.so").string());
        InstallModuleServices(&Module);
        ResetPluginLists();
    }
    ~PluginsTest() override {
        ResetPluginLists();
        ResetModuleServices();
        fs::remove_all(Folder);
    }
    std::string DriveName(const std::string& Name) { return platform::FromPosixPath((Folder / Name).string()); }

    fs::path Folder;
    TFakeModule Module;
    TBoard Board;
    std::string Message;
};

TEST_F(PluginsTest, ListsHoldDescribedLibrariesSortedWithoutRegardToCase) {
    // A library that cannot even be loaded is listed by its description file, unloaded.
    WriteFile(Folder / "libloaddeclared.so", "not a library");
    WriteFile(Folder / "libloaddeclared.so.description", "  Declared Format  \nsecond line\n");
    ASSERT_EQ(GetImporterCount(), 3);  // the library without a description entry is left out
    EXPECT_EQ(GetImporterDescription(0), "Declared Format");
    EXPECT_EQ(GetImporterDescription(1), "Fake Importer");
    EXPECT_EQ(GetImporterDescription(2), "Morvat Importer");  // named by the header table
    EXPECT_EQ(GetImporterDescription(3), "");
    ASSERT_EQ(GetExporterCount(), 2);
    // Equal but for case: kept in the order found.
    EXPECT_EQ(GetExporterDescription(0), "Fake Exporter");
    EXPECT_EQ(GetExporterDescription(1), "fake EXPORTER");
}

TEST_F(PluginsTest, NoModuleFolderFindsNothing) {
    Module.ModuleFile = "libtrazelle.so";  // no folder: the current folder is never searched
    EXPECT_EQ(GetImporterCount(), 0);
    EXPECT_EQ(GetExporterCount(), 0);
}

TEST_F(PluginsTest, ImporterRunsAndFailureRaisesAbortFlag) {
    WriteFile(Folder / "good.brd", "OK board");
    WriteFile(Folder / "bad.brd", "broken");
    EXPECT_TRUE(ImportWithPlugin(Board, "LOADFAKE.DLL", DriveName("good.brd"), Message)) << Message;
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(ReadFile(Folder / "good.brd.seen"), "Fake Importer");
    EXPECT_FALSE(ImportWithPlugin(Board, "LoadFake.dll", DriveName("bad.brd"), Message));
    EXPECT_TRUE(AbortFlag);
    // An importer that is not installed fails the open instead of leaving an empty board.
    AbortFlag = false;
    EXPECT_FALSE(ImportWithPlugin(Board, "Gostan.dll", DriveName("good.brd"), Message));
    EXPECT_TRUE(AbortFlag);
    EXPECT_NE(Message.find("Gostan.dll"), std::string::npos);
    AbortFlag = false;
    EXPECT_TRUE(ImportByDescription(Board, "morvat importer", DriveName("good.brd"), Message));
    EXPECT_TRUE(ImportByDescription(Board, "Specctra Route", "C:\\r.rte", Message));
    EXPECT_EQ(Module.Ran, "Pantrel:ImportRouteFile FileName=C:\\r.rte");
}

TEST_F(PluginsTest, ExporterChosenByKind) {
    EXPECT_TRUE(ExportWithPlugin(Board, "FAKE EXPORTER", DriveName("out.x"), Message));
    EXPECT_EQ(ReadFile(Folder / "out.x"), "Fake Exporter");
    // No exact match: the first whose description contains the kind.
    EXPECT_TRUE(ExportWithPlugin(Board, "EXPORT", DriveName("out.y"), Message));
    EXPECT_EQ(ReadFile(Folder / "out.y"), "Fake Exporter");
    EXPECT_FALSE(ExportWithPlugin(Board, "Gerber", DriveName("out.z"), Message));
    EXPECT_FALSE(fs::exists(Folder / "out.z"));
    EXPECT_TRUE(ExportWithPlugin(Board, "Specctra Design", "C:\\d.dsn", Message));
    EXPECT_EQ(Module.Ran, "Pantrel:ExportDesignFile FileName=C:\\d.dsn");
    // The netlist export belongs to the board tools, not installed here.
    EXPECT_FALSE(ExportWithPlugin(Board, "Marvek Netlist", "C:\\n.net", Message));
}

TEST_F(PluginsTest, ImporterChosenByHeader) {
    const struct {
        std::string Data;
        const char* Importer;
    } Cases[] = {
        {"pcb file 9\n", "Gostan.dll"},
        {"PCB FILE 6\nStructure\n", "Morvat.dll"},  // the first line decides before later lines
        {"!PADS-POWERPCB *PAD\n", "Jorvat.dll"},
        {"SCHEMA 2\n", "Jorvat.dll"},
        {"SCHEMATIC\n", ""},
        {"  12345 \r\n", "Kumbra.dll"},
        {"12a45\n", ""},
        {"Tango Series II\n", "Lissen.dll"},
        {"PCB FILE 5\n", "Ferrik.dll"},
        {"header\nline\n  (Structure\n", "Hevlin.dll"},
        {"header\nstructure\n", ""},  // case-sensitive
        {std::string("\x01\x02\x03\x04Layout Database\0xxxxxxxxxxxxxxxxxxxxxxxxx", 44), "Pelgrom.dll"},
        {std::string("\x01\x02\x03\x04\0Layout Database xxxxxxxxxxxxxxxxxxxxxxxx", 44), ""},
        {"ACCEL_ASCII \"x\"\n", "Pelfrin.dll"},
        {"TANGOPRO_ASCII \"x\"\n", "Pelfrin.dll"},
        {"a\nb\nPDIFvrev\n", "Nestra.dll"},
        {"", ""},
    };
    int N = 0;
    for (const auto& C : Cases) {
        const std::string Name = "h" + std::to_string(N++) + ".txt";
        WriteFile(Folder / Name, C.Data);
        EXPECT_EQ(ChooseImporterForFile(DriveName(Name)), C.Importer) << C.Data;
    }
    EXPECT_EQ(ChooseImporterForFile(DriveName("missing.txt")), "");
}

TEST_F(PluginsTest, LibraryFileKinds) {
    const auto Section = [](const std::string& Kind) { return std::string(1, char(Kind.size())) + Kind + "xx"; };
    const struct {
        std::string Data;
        Integer Kind;
    } Cases[] = {
        {"MARVEK PCBLIB 22\0\0\0", 1},
        {"PCB\nLIBRARY", 1},
        {std::string("\x0dPCB 4 LIBRARY", 14), 1},
        {"xxxxxxxxxxxxxxxxxxxxMARVEK PCBLIB", 0},  // beyond the first 20 characters
        {"MARVEK", 0},
        {Section("PCB 3.0 Binary Library File"), 2},
        {Section("PCB 4.0 Binary Library File"), 3},
        {Section("PCB 4.0 Binary File"), 0},
    };
    int N = 0;
    for (const auto& C : Cases) {
        const std::string Name = "l" + std::to_string(N++) + ".lib";
        WriteFile(Folder / Name, C.Data);
        EXPECT_EQ(GetLibraryFileKind(DriveName(Name)), C.Kind) << C.Data;
    }
    EXPECT_EQ(GetLibraryFileKind(DriveName("missing.lib")), 0);
}

}  // namespace
}  // namespace trazelle::test
