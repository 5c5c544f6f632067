// Writes the demo board beside the module at build time: the version-5 file Demo.pcb, the same
// board as the ASCII file DemoAscii.pcb, and the footprint library Demo.lib its components
// name. Usage: MakeDemo FOLDER
#include "demo/DemoBoard.h"
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile5.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "server/Main.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

int main(int Argc, char** Argv) {
    using namespace trazelle;
    if (Argc != 2) {
        std::cerr << "usage: MakeDemo FOLDER\n";
        return 2;
    }
    const std::filesystem::path Folder = Argv[1];
    std::error_code Ec;
    std::filesystem::create_directories(Folder, Ec);
    // The generator's own settings, so that the build never reads or writes the user's.
    const std::string Settings = platform::CreateTempFolder("trazelle-make-demo");
    setenv("TRAZELLE_SETTINGS_DIR", Settings.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int Status = 0;
    InitModuleUnits();
    try {
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        const auto Name = [&](const char* File) { return platform::FromPosixPath((Folder / File).string()); };
        SaveBoardAsBinaryV5(Name("Demo.pcb"), *Board);
        SaveBoardAsAscii(Name("DemoAscii.pcb"), *Board);
        auto LibraryBoard = std::make_unique<TBoard>();
        TPCBComponentLibrary Library(LibraryBoard.get(), Name("Demo.lib"));
        demo::BuildDemoLibrary(Library);
        SaveLibraryAsBinaryV5(Library);
    } catch (const std::exception& E) {
        std::cerr << "MakeDemo: " << E.what() << "\n";
        Status = 1;
    }
    FinalizeModuleUnits();
    std::filesystem::remove_all(Settings, Ec);
    return Status;
}
