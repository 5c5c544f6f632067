// The exported footprint preview, library readers, progress meter, colour dialog and palette
// entries.
#include "formats/BoardFile34.h"
#include "formats/FileCache.h"
#include "formats/LibraryFile5.h"
#include "formats/OldLibraries.h"
#include "model/base/Contain.h"
#include "model/base/ServerHelpers.h"
#include "platform/core/Paths.h"
#include "server/Progress.h"
#include "server/api/ComponentPainter.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <cstring>
#include <string>
#include <vector>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// A library file's footprint names, owned by the client until it destroys the reader.
class TLibReader : public TContainedObject {
public:
    std::vector<std::string> Names;
};

TLibReader* ReaderOf(PcbApiHandle Reader) {
    return static_cast<TLibReader*>(Resolve(Reader, THandleKind::LibraryReader));
}

// The names of the directory entries in use of a library of the fixed-record generations: the
// 32-byte format directly, the 16-byte and 28-byte layouts through their conversion in memory
// (listing never asks or writes a file). None for any other file.
std::vector<std::string> ListOldLibraryFootprints(const std::string& FileName) {
    std::string Data;
    const std::string Cached = GetCachedFileName(FileName);
    if (!platform::FileExists(Cached) || !platform::ReadWholeFile(Cached, Data) || Data.size() > MaxOldLibraryFileSize)
        return {};
    TOldLibraryHeader H = RecogniseOldLibrary(Data);
    if (H.Layout == TOldLibraryLayout::Unknown) return {};
    if (H.Layout != TOldLibraryLayout::Records32) {
        Data = ConvertOldLibraryImage(Data, H.Layout);
        H = RecogniseOldLibrary(Data);
    }
    const T280Library Reader(Data, H.LargeDirectory);
    std::vector<std::string> Names;
    for (Integer I = 1, Last = Reader.LastUsedEntry(); I <= Last; ++I) {
        if (!Reader.EntryInUse(I)) continue;
        // An entry whose records lie beyond the file could not be loaded: the file is damaged.
        std::uint32_t First = 0;
        std::memcpy(&First, Data.data() + static_cast<std::size_t>(I) * 32 + 14, 4);
        if (static_cast<std::uint64_t>(First) * 32 >= Data.size()) return {};
        Names.push_back(Reader.EntryName(I));
    }
    return Names;
}

// The names of a library of version 5, 4 or 3 (tried in that order), then of the older
// generations; none for any other file, a missing or damaged one included.
std::vector<std::string> ListLibraryFootprints(const std::string& FileName) {
    try {
        if (IsLibraryFileV5(FileName)) return ListFootprintsInLibraryFileV5(FileName);
        for (Integer Version : {4, 3})
            if (IsOlderLibraryFile(FileName, Version)) return ListFootprintsInOlderLibraryFile(FileName, Version);
        return ListOldLibraryFootprints(FileName);
    } catch (...) {}
    return {};
}

// A zero-terminated input text, cut to 255 characters; empty for nil.
std::string ShortText(const char* Text) {
    if (!Text) return {};
    std::size_t N = 0;
    while (N < 255 && Text[N]) ++N;
    return std::string(Text, N);
}

}  // namespace

// ---- Footprint preview ---------------------------------------------------------------------------------

PCBAPI_EXPORT void PcbApi_CreatePainter(IExternalForm** Painter) {
    GuardedVoid([&] {
        if (Painter) *Painter = MakeComponentPainter().Detach();
    });
}

PCBAPI_EXPORT void PcbApi_Export_ToPainter(IExternalForm* Painter, const char* PatternName, const char* FileName) {
    GuardedVoid([&] {
        // Only a preview this module made and that is still alive is followed.
        TComponentPainterView* View = LiveComponentPainter(Painter);
        if (View && PatternName && FileName) View->ShowFootprint(PatternName, FileName);
    });
}

// ---- Library readers -----------------------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateLibReader(const char* FileName) {
    return Guarded(PcbApiHandle{0}, [&] {
        auto Reader = std::make_unique<TLibReader>();
        const std::string Name = ShortText(FileName);
        if (!Name.empty()) Reader->Names = ListLibraryFootprints(Name);
        return Adopt(Reader.release(), THandleKind::LibraryReader);
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_GetLibReaderCount(PcbApiHandle Reader) {
    return Guarded(0, [&] {
        const TLibReader* R = ReaderOf(Reader);
        return R ? static_cast<std::int32_t>(R->Names.size()) : 0;
    });
}

PCBAPI_EXPORT void PcbApi_GetLibReaderPattern(PcbApiHandle Reader, std::int32_t Index, char* Name,
                                              std::uint32_t NameSize) {
    GuardedVoid([&] {
        const TLibReader* R = ReaderOf(Reader);
        if (!R || Index < 0 || static_cast<std::size_t>(Index) >= R->Names.size()) return;
        ToZeroText(Name, NameSize, R->Names[static_cast<std::size_t>(Index)]);
    });
}

PCBAPI_EXPORT void PcbApi_DestroyLibReader(PcbApiHandle Reader) {
    GuardedVoid([&] {
        if (ReaderOf(Reader)) FreeClientObject(Reader);
    });
}

// ---- Progress ------------------------------------------------------------------------------------------

PCBAPI_EXPORT void PcbApi_Percent_Init(const PcbApiShortString* Caption, std::int32_t Total) {
    GuardedVoid([&] { ProgressBegin(FromShortString(Caption), Total); });
}

PCBAPI_EXPORT void PcbApi_Percent_Update() {
    GuardedVoid([] { ProgressStep(); });
}

PCBAPI_EXPORT void PcbApi_Percent_UpdateByNumber(std::int32_t N) {
    GuardedVoid([&] { ProgressStepBy(N); });
}

PCBAPI_EXPORT void PcbApi_Percent_Finish() {
    GuardedVoid([] { ProgressEnd(); });
}

// ---- Colour and palette --------------------------------------------------------------------------------

PCBAPI_EXPORT std::uint8_t PcbApi_RunColorDialog(std::uint32_t* Color) {
    return Guarded(std::uint8_t{0}, [&]() -> std::uint8_t {
        if (!Color) return 0;
        Cardinal Chosen = *Color;
        if (!RunColorDialog(Chosen)) return 0;
        *Color = Chosen;
        return 1;
    });
}

PCBAPI_EXPORT void* PcbApi_GetPalette() { return nullptr; }
