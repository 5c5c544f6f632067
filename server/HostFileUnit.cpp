// The host's virtual file system for the file cache of the library readers
// (services/server/HostFileServices.h), over the host's exported file functions.
#include "server/HostFileUnit.h"

#include "platform/core/Paths.h"
#include "server/ServerUtils.h"
#include "server/VFSAPI.h"
#include "services/server/HostFileServices.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace trazelle {

namespace {

class THostFileUnit final : public THostFileServices {
public:
    bool VirtualFileExists(std::string_view Name) override { return VFSFileExists(Name); }
    // Seconds is written only when the answer is true; a name without an external path and a date
    // that cannot be read both leave it untouched.
    bool VirtualFileDate(std::string_view Name, std::int64_t& Seconds) override {
        const std::string External = VFSGetExternalPathForFile(Name);
        if (External.empty()) return false;
        std::error_code Ec;
        const auto T = std::filesystem::last_write_time(platform::ToPosixPath(External), Ec);
        if (Ec) return false;
        // The file clock may count from an epoch of its own, so the time is moved to the system
        // clock first. Its count starts at 1970-01-01 UTC, and fractions of a second are dropped.
        Seconds = std::chrono::duration_cast<std::chrono::seconds>(
                      std::filesystem::file_time_type::clock::to_sys(T).time_since_epoch())
                      .count();
        return true;
    }
    // The answer comes from a look at the disk after the export, because the export call itself is
    // not asked for a result.
    bool ExportVirtualFile(std::string_view Name, std::string_view DiskName) override {
        VFSExportToFile(Name, DiskName);
        return platform::FileExists(DiskName);
    }
    std::string HostSystemFolder() override { return GetHostSystemFolder(); }
};

THostFileUnit Unit;

}  // namespace

void InstallHostFileUnit() { InstallHostFileServices(&Unit); }
void ResetHostFileUnit() { ResetHostFileServices(); }

}  // namespace trazelle
