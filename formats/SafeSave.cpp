#include "formats/SafeSave.h"

#include "platform/core/Exception.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace trazelle {

TRAZELLE_HOOK_SLOT_DEFINE(TSaveFaultHook, SaveFaultHook)

namespace fs = std::filesystem;

void SaveThroughTemporaryFile(std::string_view FileName, const std::function<void(const std::string&)>& Write) {
    std::string Target = platform::ResolvePathForWrite(FileName);
    std::error_code Ec;
    // A link is followed: the file it names is replaced, the link stays.
    if (fs::is_symlink(fs::symlink_status(Target, Ec))) {
        const fs::path Real = fs::weakly_canonical(Target, Ec);
        if (!Ec) Target = Real.string();
    }
    const std::string Shown = platform::ShownPath(FileName);
    const fs::file_status Old = fs::status(Target, Ec);
    const bool Exists = fs::exists(Old);
    if (Exists && !fs::is_regular_file(Old))
        throw platform::EInOutError("Cannot save " + Shown + ": it is not a regular file", 5);
    if (Exists && (Old.permissions() & fs::perms::owner_write) == fs::perms::none)
        throw platform::EInOutError("Cannot save " + Shown + ": the file is read-only", 5);
    // The temporary file is named by the pattern the folder sweep knows, so that one left by a
    // crash is removed by a later save into that folder; it stays locked until it is renamed.
    std::string TempPosix;
    const int TempFd = platform::CreateSaveTempPosix(Target, TempPosix);
    if (TempFd < 0) {
        const int E = errno;
        throw platform::EInOutError("Cannot save " + Shown + ": " + platform::WriteFailureReason(Target, E),
                                    platform::IOErrorCodeFromErrno(E, true));
    }
    auto CloseTemp = platform::ScopeExit([&] { ::close(TempFd); });
    const std::string Temp = platform::FromPosixPath(TempPosix);
    auto Cleanup = platform::ScopeFailure([&] {
        std::error_code Ignored;
        fs::remove(TempPosix, Ignored);
    });
    Write(Temp);
    if (SaveFaultHook()) SaveFaultHook()();
    // The temporary file is private while it is written; the saved file takes the old file's
    // permissions, or those of any new file.
    fs::permissions(TempPosix, Exists ? Old.permissions() : fs::perms(platform::NewFileMode()), Ec);
    fs::rename(TempPosix, Target, Ec);
    if (Ec) throw platform::EInOutError("Cannot save " + Shown + ": " + Ec.message(), 101);
}

}  // namespace trazelle
