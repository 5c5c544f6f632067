// The one road by which the file formats replace a file: the new content is written to a
// temporary file in the target's folder and renamed over the target only when it is complete,
// so a failed or interrupted save leaves the old file as it was.
#pragma once

#include "services/ServiceSlot.h"

#include <functional>
#include <string>
#include <string_view>

namespace trazelle {

// Calls Write with the name (drive form) of a new temporary file beside FileName; when Write
// returns, the temporary file takes the target's place (keeping the old file's permissions).
// When Write raises, or the target is a folder, not a regular file or read-only, the temporary
// file is removed, the target is left alone and the failure raises (platform::EInOutError for
// the file system's refusals).
void SaveThroughTemporaryFile(std::string_view FileName, const std::function<void(const std::string& TempName)>& Write);

// A test hook: while installed, it is called after Write and before the rename, and may raise
// to stand for a failure at the last moment.
using TSaveFaultHook = std::function<void()>;
TRAZELLE_HOOK_SLOT_DECLARE(TSaveFaultHook, SaveFaultHook)

}  // namespace trazelle
