// Fuzzes the version-4 board and library file readers. The input is the file: the tests answer,
// and each load either completes or fails; a failed board load leaves the board empty and a
// failed library load leaves the library without footprints.
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/BoardFile34.h"
#include "formats/FootprintLibrary.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "formats/Records34.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#ifndef FUZZ_FILE_VERSION
#define FUZZ_FILE_VERSION 4
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    constexpr Integer Version = FUZZ_FILE_VERSION;
    static const bool Ready = [] {
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallVersion34Records();
        return true;
    }();
    (void)Ready;
    static const std::string File = [] {
        const char* Dir = std::getenv("TMPDIR");
        return std::string(Dir ? Dir : "/tmp") + "/fuzz_board" + std::to_string(Version) + "_" +
               std::to_string(getpid()) + ".pcb";
    }();
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    platform::ClearMessageTranscript();
    TBoard Board;
    const bool Loaded = Version == 4 ? (IsBinaryV4BoardFile(File), LoadBoardFromBinaryV4(File, Board))
                                     : (IsBinaryV3BoardFile(File), LoadBoardFromBinaryV3(File, Board));
    if (!Loaded && Board.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0) != 0) std::abort();
    AbortFlag = false;

    TBoard LibraryBoard;
    TPCBComponentLibrary Library(&LibraryBoard, File);
    (void)IsOlderLibraryFile(File, Version);
    if (!LoadLibraryFromOlderBinary(Library, Version) && Library.Count() != 0) std::abort();
    try {
        (void)ListFootprintsInOlderLibraryFile(File, Version);
        (void)LoadFootprintFromOlderLibraryFile(&LibraryBoard, File, "DIP14", Version);
    } catch (const platform::Exception&) {
        // A damaged file: the caller is told by the error.
    }
    AbortFlag = false;
    return 0;
}
