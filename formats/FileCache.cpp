#include "formats/FileCache.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/server/HostFileServices.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace trazelle {

namespace fs = std::filesystem;

namespace {

constexpr const char* Section = "CachedFiles";
std::unique_ptr<TFileCache> Cache;

std::string TrimSlash(std::string S) {
    while (!S.empty() && (S.back() == '\\' || S.back() == '/')) S.pop_back();
    return S;
}

bool IsHexCopyFileName(std::string_view Name) {
    // "~<hex digits>.tmp"
    if (Name.size() < 6 || Name[0] != '~' || !platform::SameText(Name.substr(Name.size() - 4), ".tmp")) return false;
    const std::string_view Digits = Name.substr(1, Name.size() - 5);
    if (Digits.empty() || Digits.size() > 16) return false;
    for (char C : Digits)
        if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'))) return false;
    return true;
}

// The POSIX path of a file or folder of the cache, found without regard to case as every other
// file of the system is (the host may give its folder in another case than the disk has it).
std::string ExistingPosixPath(std::string_view Name) {
    std::string Posix;
    return platform::FindExistingPath(Name, Posix) ? Posix : platform::ToPosixPath(Name);
}

bool FileDate(const std::string& Name, std::int64_t& Seconds) {
    std::error_code Ec;
    const auto T = fs::last_write_time(ExistingPosixPath(Name), Ec);
    if (Ec) return false;
    const auto Sys = fs::file_time_type::clock::to_sys(T);
    Seconds = std::chrono::duration_cast<std::chrono::seconds>(Sys.time_since_epoch()).count();
    return true;
}

void SetFileDate(const std::string& Name, std::int64_t Seconds) {
    std::error_code Ec;
    const auto Sys = std::chrono::system_clock::time_point(std::chrono::seconds(Seconds));
    fs::last_write_time(ExistingPosixPath(Name), fs::file_time_type::clock::from_sys(Sys), Ec);
}

}  // namespace

TFileCache::TFileCache(std::string_view AFolder, std::string_view ASettingsFile)
    : Folder(TrimSlash(std::string(AFolder))), SettingsFile(ASettingsFile) {
    if (Folder.empty()) {
        const std::string System = HostFileServices().HostSystemFolder();
        if (!System.empty()) Folder = TrimSlash(System) + "\\Temp";
    }
    if (SettingsFile.empty()) GetServerIniPath(SettingsFile);
    if (!Folder.empty()) platform::ForceDirectories(Folder);

    platform::TIniFile Ini(SettingsFile);
    const Integer Count = Ini.ReadInteger(Section, "Count", 0);
    // The source name may itself hold "~" (short names such as "PROGRA~1"): the copy is found
    // as the last "~" followed by the cache folder.
    const std::string Marker = "~" + Folder + "\\";
    for (Integer I = 0; I < Count && I < 100000; ++I) {
        const std::string Text = Ini.ReadString(Section, "File" + platform::IntToStr(I), "");
        if (Text.empty()) break;
        std::size_t Cut = std::string::npos;
        for (std::size_t P = Text.find(Marker); P != std::string::npos; P = Text.find(Marker, P + 1)) Cut = P;
        if (Cut == std::string::npos || Cut == 0) continue;
        TEntry E{Text.substr(0, Cut), Text.substr(Cut + 1)};
        if (!IsOwnCopyName(E.Copy) || !platform::FileExists(E.Copy)) {
            Dirty = true;
            continue;
        }
        Entries.push_back(std::move(E));
    }

    // Copies that no entry names (left by an earlier crash) are deleted.
    if (Folder.empty()) return;
    std::error_code Ec;
    // Listed under the plain mapping on purpose: nothing marks a copy another running host has
    // just made and is about to read, so a sweep that also found a folder named in another case
    // would take such copies away from hosts sharing it.
    for (const auto& Item : fs::directory_iterator(platform::ToPosixPath(Folder), Ec)) {
        if (!Item.is_regular_file(Ec)) continue;
        const std::string Name = Item.path().filename().string();
        if (!IsHexCopyFileName(Name)) continue;
        const std::string Copy = Folder + "\\" + Name;
        bool Kept = false;
        for (const TEntry& E : Entries) Kept = Kept || platform::SameText(E.Copy, Copy);
        if (!Kept) fs::remove(Item.path(), Ec);
    }
}

TFileCache::~TFileCache() {
    if (!Dirty) return;  // the settings file holds these entries already
    try {
        SaveEntries();
    } catch (const platform::Exception&) {
        // The settings file cannot be written: the copies are found again as strays next time.
    }
}

void TFileCache::SaveEntries() const {
    platform::TIniFile Ini(SettingsFile);
    Ini.EraseSection(Section);
    Ini.WriteInteger(Section, "Count", static_cast<std::int32_t>(Entries.size()));
    for (std::size_t I = 0; I < Entries.size(); ++I)
        Ini.WriteString(Section, "File" + platform::IntToStr(static_cast<std::int64_t>(I)),
                        Entries[I].Source + "~" + Entries[I].Copy);
}

bool TFileCache::IsOwnCopyName(std::string_view Name) const {
    if (Folder.empty() || Name.size() <= Folder.size() + 1) return false;
    if (!platform::SameText(Name.substr(0, Folder.size()), Folder) || Name[Folder.size()] != '\\') return false;
    return IsHexCopyFileName(Name.substr(Folder.size() + 1));
}

std::string TFileCache::NewCopyName() const {
    std::uint64_t Tick = platform::GetTickCount();
    for (;;) {
        std::string Name =
            Folder + "\\~" + platform::LowerCase(platform::IntToHex(static_cast<std::int64_t>(Tick), 1)) + ".tmp";
        if (!platform::FileExists(Name)) return Name;
        ++Tick;
    }
}

bool TFileCache::IsOutOfDate(const TEntry& E) const {
    std::ifstream Probe(ExistingPosixPath(E.Copy), std::ios::binary);
    if (!Probe) return true;
    std::int64_t Source = 0, Copy = 0;
    if (!HostFileServices().VirtualFileDate(E.Source, Source) || !FileDate(E.Copy, Copy)) return true;
    return Source - Copy > 2 || Copy - Source > 2;
}

bool TFileCache::Lookup(std::string& Name) {
    bool Fresh = false;
    std::size_t Found = Entries.size();
    for (std::size_t I = 0; I < Entries.size(); ++I)
        if (platform::SameText(Entries[I].Source, Name)) {
            Found = I;
            break;
        }
    if (Found == Entries.size()) {
        Entries.insert(Entries.begin(), TEntry{Name, NewCopyName()});
        Fresh = true;
    } else {
        TEntry E = std::move(Entries[Found]);
        Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(Found));
        Entries.insert(Entries.begin(), std::move(E));
    }
    Dirty = Dirty || Fresh || Found != 0;
    bool Renew = Fresh;
    if (ModifiedCheck || Fresh) Renew = Fresh || IsOutOfDate(Entries.front());
    Name = Entries.front().Copy;
    return Renew;
}

std::string GetCachedFileName(std::string_view FileName) {
    std::string Result(FileName);
    if (!Cache || Cache->Folder.empty() || !HostFileServices().VirtualFileExists(FileName)) return Result;
    if (Cache->Lookup(Result)) {
        platform::DeleteFile(Result);
        if (HostFileServices().ExportVirtualFile(FileName, Result)) {
            std::int64_t Date = 0;
            if (HostFileServices().VirtualFileDate(FileName, Date)) SetFileDate(Result, Date);
        }
    }
    return Result;
}

void InitFileCache() {
    if (!Cache) Cache = std::make_unique<TFileCache>();
}
void FreeFileCache() { Cache.reset(); }
TFileCache* GlobalFileCache() { return Cache.get(); }

std::int32_t SetState_EnableFileModifiedCheck(std::int32_t Enable) {
    if (!Cache) return 1;
    const std::int32_t Was = Cache->ModifiedCheck ? 1 : 0;
    Cache->ModifiedCheck = Enable != 0;
    return Was;
}

void UpdateCachedLibrariesNow() {}

}  // namespace trazelle
