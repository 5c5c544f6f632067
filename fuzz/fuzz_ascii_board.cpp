// Fuzzes the ASCII board reader: any text reads or fails with an error of the system's own
// family, and a failed read leaves the board empty.
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/AsciiBoardFile.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    static const bool Ready = [] {
        InstallParameterRecordUnit();
        return true;
    }();
    (void)Ready;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TBoard Board;
    bool Read = false;
    try {
        Read = ReadBoardFromAsciiText(Text, Board);
    } catch (const platform::Exception&) {
        Read = false;
    }
    if (!Read && Board.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0) != 0) std::abort();
    AbortFlag = false;
    return 0;
}
