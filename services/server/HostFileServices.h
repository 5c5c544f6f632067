// The host's virtual file system as the file cache needs it: whether the host holds a file of
// that name, its date, and an export of it to a file on disk; and the host's "System" folder.
// The server installs the forwarding to the host's file functions; until then no file lies in
// the host's file system, so every library is read from disk as named.
#pragma once

#include "services/ServiceSlot.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trazelle {

class THostFileServices {
public:
    virtual ~THostFileServices() = default;
    virtual bool VirtualFileExists(std::string_view /*Name*/) { return false; }
    // The file's date in seconds since 1970; false when the host does not tell it.
    virtual bool VirtualFileDate(std::string_view /*Name*/, std::int64_t& /*Seconds*/) { return false; }
    // Copies the host's file to a file on disk; false when it failed.
    virtual bool ExportVirtualFile(std::string_view /*Name*/, std::string_view /*DiskName*/) { return false; }
    // The host executable's "System" folder with a trailing "\"; empty when unknown.
    virtual std::string HostSystemFolder() { return {}; }
};

TRAZELLE_SERVICE_SLOT(THostFileServices, HostFileServices)

}  // namespace trazelle
