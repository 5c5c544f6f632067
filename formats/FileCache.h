// The file cache for library files that live in the host's virtual file system, where the
// binary readers cannot open them as ordinary files: each such file gets a local copy in the
// cache folder (the host's "System\Temp"), refreshed when the source's date changes by more
// than 2 seconds, and the copies are remembered across sessions in the settings file
// (section "CachedFiles").
//
// A copy's name is always "<cache folder>\~<hex>.tmp": a name read back from the settings
// file that is not of that form inside the cache folder is dropped, so the settings file can
// never make the cache delete or overwrite a file elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TFileCache {
public:
    struct TEntry {
        std::string Source;
        std::string Copy;
    };

    // Folder and settings file in drive form; an empty folder asks the host for its "System"
    // folder followed by "Temp".
    explicit TFileCache(std::string_view Folder = {}, std::string_view SettingsFile = {});
    // Writes the entries back to the settings file.
    ~TFileCache();
    TFileCache(const TFileCache&) = delete;
    TFileCache& operator=(const TFileCache&) = delete;

    // Replaces Name by its copy's name; true when the copy must be made anew.
    bool Lookup(std::string& Name);
    // True when the copy cannot be read or its date differs from the source's by more than 2 s.
    bool IsOutOfDate(const TEntry& Entry) const;
    // A free copy name in the cache folder.
    std::string NewCopyName() const;
    // True for a copy name of the cache's own form inside its folder.
    bool IsOwnCopyName(std::string_view Name) const;

    void SaveEntries() const;

    std::vector<TEntry> Entries;  // most recently used first
    bool ModifiedCheck = true;
    bool Dirty = false;  // the entries differ from the settings file's
    std::string Folder;
    std::string SettingsFile;
};

// The local copy's name for a file of the host's file system (made or refreshed first); the
// name itself for any other file or when there is no cache.
std::string GetCachedFileName(std::string_view FileName);

// The module-wide cache: made at start-up, written back and freed at unload.
void InitFileCache();
void FreeFileCache();
TFileCache* GlobalFileCache();

// Sets the modified check and answers its previous state; 1 when there is no cache.
std::int32_t SetState_EnableFileModifiedCheck(std::int32_t Enable);
void UpdateCachedLibrariesNow();

}  // namespace trazelle
