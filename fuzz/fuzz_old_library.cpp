// Fuzzes the reader of the older fixed-record footprint libraries. The input is the file: its
// header chooses the layout (the two oldest are converted to the 32-byte format first), and the
// read either completes or fails with an error of the system's own family; a failed read leaves
// the library empty.
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/FootprintLibrary.h"
#include "formats/OldLibraries.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    static const bool Ready = [] { return true; }();
    (void)Ready;
    const std::string_view File(reinterpret_cast<const char*>(Data), Size);
    TBoard Board;
    TPCBComponentLibrary Library(&Board, "fuzz.lib");
    const TOldLibraryHeader Header = RecogniseOldLibrary(File);
    try {
        if (Header.Layout == TOldLibraryLayout::Records16 || Header.Layout == TOldLibraryLayout::Records28) {
            const std::string Image = ConvertOldLibraryImage(File, Header.Layout);
            if (RecogniseOldLibrary(Image).Layout != TOldLibraryLayout::Records32) std::abort();
            ReadOldLibraryImage(Image, true, Library);
        } else {
            // Any other input is read as a 32-byte library, whatever its header says.
            ReadOldLibraryImage(File, Size > 0 && (Data[0] & 1), Library);
        }
    } catch (const platform::Exception&) {
        if (Library.Count() != 0) std::abort();
    }
    AbortFlag = false;
    return 0;
}
