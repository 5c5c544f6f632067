// Fuzzes the version-5 board file reader. The input is the file: the test answers, and the load
// either completes or fails with an error of the system's own family; a failed load leaves the
// board empty.
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/BoardFile5.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    static const bool Ready = [] {
        InstallParameterRecordUnit();
        return true;
    }();
    (void)Ready;
    static const std::string File = [] {
        const char* Dir = std::getenv("TMPDIR");
        return std::string(Dir ? Dir : "/tmp") + "/fuzz_board5_" + std::to_string(getpid()) + ".pcb";
    }();
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    (void)IsBinaryV5BoardFile(File);
    TBoard Board;
    bool Loaded = false;
    try {
        Loaded = LoadBoardFromBinaryV5(File, Board);
    } catch (const platform::Exception&) {
        Loaded = false;
    }
    if (!Loaded && Board.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0) != 0) std::abort();
    AbortFlag = false;
    return 0;
}
