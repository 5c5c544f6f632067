/*
 * Walks a folder tree depth first and reports what it meets through virtual hooks. SetRoot has to
 * come before AddPattern because it discards the patterns; Run then brackets the walk with
 * BeginScan and EndScan. In each folder Scan reports the matching files before it descends, so
 * BeforeDirectory and AfterDirectory calls nest like the folders.
 */
#include "model/base/Directory.h"

#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace trazelle {

void TDirectory::SetRoot(std::string_view Path, Boolean ARecurse) {
    RootPath = platform::ShortString(Path);
    Recurse = ARecurse;
    // PatternCount is the loop bound, so the slots are emptied before it is reset.
    for (Integer I = 1; I <= PatternCount; ++I) Patterns[static_cast<std::size_t>(I)].clear();
    PatternCount = 0;
}

void TDirectory::AddPattern(std::string_view Pattern) {
    if (PatternCount >= MaxPatterns) return;
    ++PatternCount;
    Patterns[static_cast<std::size_t>(PatternCount)] = platform::ShortString(Pattern);
}

void TDirectory::Run() {
    // An exception out of a hook skips the pop in Scan, so ids can remain from an earlier run.
    Active.clear();
    BeginScan();
    Scan(RootPath);
    EndScan();
}

void TDirectory::Scan(const std::string& Dir) {
    // Keep the user interface alive between folders.
    platform::ProcessPendingMessages();
    BeforeDirectory();
    DirectoryEntered(Dir);
    // Paths are passed on whole: cutting a joined path to a short string would name
    // another file.
    for (Integer I = 1; I <= PatternCount; ++I) {
        const std::string& Pattern = Patterns[static_cast<std::size_t>(I)];
        if (Pattern.empty()) continue;
        // A file that matches two patterns is reported twice.
        for (const platform::TDirEntry& E : platform::ListDirectory(JoinPath(Dir, Pattern)))
            if (!E.IsDirectory) FileFound(JoinPath(Dir, E.Name));
    }
    if (Recurse) {
        for (const platform::TDirEntry& E : platform::ListDirectory(JoinPath(Dir, "*.*"))) {
            if (!E.IsDirectory) continue;
            const std::pair<std::uint64_t, std::uint64_t> Id{E.Device, E.Inode};
            // Only the current descent counts: two sibling links to one folder are both walked.
            if (std::find(Active.begin(), Active.end(), Id) != Active.end()) continue;
            Active.push_back(Id);
            Scan(JoinPath(Dir, E.Name));
            Active.pop_back();
        }
    }
    AfterDirectory();
}

}  // namespace trazelle
