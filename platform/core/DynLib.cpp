#include "platform/core/DynLib.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct TLibrarySlot {
    std::uint32_t Generation = 1;
    void* Handle = nullptr;  // dlopen handle; null when the slot is free
    std::string Path;
    int Count = 0;  // loads not yet freed
    bool Borrowed = false;  // found already loaded: kept mapped, never unloaded by us
    bool Program = false;  // the main program: only its own exports are answered
};

struct TLibraryTable {
    std::mutex Lock;
    std::vector<TLibrarySlot> Slots;
};

TLibraryTable& Table() {
    static TLibraryTable* t = new TLibraryTable;  // never destroyed: libraries outlive exit order
    return *t;
}

thread_local std::string LastError;

HMODULE Encode(std::size_t Index, std::uint32_t Generation) {
    const std::uint64_t v = (std::uint64_t(Generation) << 32) | std::uint64_t(Index + 1);
    return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(v));
}

// The slot of a live handle, or null. Caller holds the lock.
TLibrarySlot* Find(TLibraryTable& t, HMODULE h) {
    const std::uint64_t v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    const std::uint64_t index = (v & 0xFFFFFFFFu);
    if (index == 0 || index > t.Slots.size()) return nullptr;
    TLibrarySlot& s = t.Slots[index - 1];
    if (!s.Handle || s.Generation != std::uint32_t(v >> 32)) return nullptr;
    return &s;
}

// Enters a dlopen handle into the table (one table entry per loaded object).
HMODULE Enter(void* Handle, const std::string& Path, bool Borrowed) {
    TLibraryTable& t = Table();
    std::lock_guard<std::mutex> g(t.Lock);
    for (std::size_t i = 0; i < t.Slots.size(); ++i) {
        TLibrarySlot& s = t.Slots[i];
        if (s.Handle == Handle) {
            dlclose(Handle);  // the slot already holds the object's reference
            if (!Borrowed) {
                if (s.Borrowed) {  // found loaded before, now loaded by us: ours to free
                    s.Borrowed = false;
                    s.Count = 1;
                } else {
                    ++s.Count;
                }
            }
            return Encode(i, s.Generation);
        }
    }
    std::size_t index = t.Slots.size();
    for (std::size_t i = 0; i < t.Slots.size(); ++i)
        if (!t.Slots[i].Handle) {
            index = i;
            break;
        }
    if (index == t.Slots.size()) t.Slots.emplace_back();
    TLibrarySlot& s = t.Slots[index];
    s.Handle = Handle;
    s.Path = Path;
    s.Count = Borrowed ? 0 : 1;
    s.Borrowed = Borrowed;
    return Encode(index, s.Generation);
}

std::string RealPath(const std::string& Path) {
    char buf[PATH_MAX];
    if (!realpath(Path.c_str(), buf)) return {};
    return buf;
}

bool Within(const std::string& Folder, const std::string& Path) {
    if (Path == Folder) return true;
    return Path.size() > Folder.size() && Path.compare(0, Folder.size(), Folder) == 0 &&
           (Folder.back() == '/' || Path[Folder.size()] == '/');
}

// The full path of WindowsName below Folder, or empty with LastError set.
std::string ResolveInFolder(std::string_view WindowsName, const std::string& Folder) {
    if (Folder.empty() || Folder.front() != '/') {
        LastError = "The module folder \"" + Folder + "\" is not an absolute folder";
        return {};
    }
    const std::string name(WindowsName);
    if (name.empty()) {
        LastError = "No library name given";
        return {};
    }
    if (name.find(':') != std::string::npos) {
        LastError = "The library name \"" + name + "\" names a drive";
        return {};
    }
    if (name.front() == '/' || name.front() == '\\') {
        // An absolute name is accepted only inside the module folder.
        const std::size_t cut = name.find_last_of("/\\");
        std::string dir = name.substr(0, cut);
        for (char& c : dir)
            if (c == '\\') c = '/';
        const std::string realDir = RealPath(dir.empty() ? "/" : dir);
        const std::string realFolder = RealPath(Folder);
        if (realDir.empty() || realFolder.empty() || !Within(realFolder, realDir)) {
            LastError = "The library \"" + name + "\" lies outside the module folder " + Folder;
            return {};
        }
        return realDir + "/" + LibraryFileName(name.substr(cut + 1));
    }
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const bool sep = i == name.size() || name[i] == '/' || name[i] == '\\';
        if (!sep) {
            part += name[i];
            continue;
        }
        if (part == "..") {
            LastError = "The library name \"" + name + "\" leaves the module folder";
            return {};
        }
        part.clear();
    }
    std::string path = Folder;
    if (path.back() != '/') path += '/';
    return path + LibraryFileName(name);
}

}  // namespace

std::string LibraryFileName(std::string_view WindowsName) {
    std::string prefix;
    std::string_view base = WindowsName;
    const std::size_t cut = WindowsName.find_last_of("/\\");
    if (cut != std::string_view::npos) {
        for (char c : WindowsName.substr(0, cut)) {
            if (c == '\\') c = '/';
            if (c == '/' && !prefix.empty() && prefix.back() == '/') continue;
            prefix += c;
        }
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        base = WindowsName.substr(cut + 1);
    }
    std::string lower;
    for (char c : base) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0) lower.resize(lower.size() - 4);
    if (lower.size() > 3 && lower.compare(lower.size() - 3, 3, ".so") == 0) lower.resize(lower.size() - 3);
    if (lower.compare(0, 3, "lib") != 0) lower = "lib" + lower;
    return prefix + lower + ".so";
}

std::string ModuleFileName(const void* Address) {
    struct TSearch {
        std::uintptr_t Address = 0;
        int Index = 0;
        int Found = -1;
        std::string Name;
    } search;
    search.Address = reinterpret_cast<std::uintptr_t>(Address);
    dl_iterate_phdr(
        [](dl_phdr_info* Info, std::size_t, void* Data) -> int {
            auto* s = static_cast<TSearch*>(Data);
            const int index = s->Index++;
            for (int i = 0; i < Info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = Info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                const std::uintptr_t start = Info->dlpi_addr + ph.p_vaddr;
                if (s->Address >= start && s->Address < start + ph.p_memsz) {
                    s->Found = index;
                    s->Name = Info->dlpi_name ? Info->dlpi_name : "";
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (search.Found < 0) return {};
    // The first object is the executable itself, listed without a name.
    if (search.Found == 0 || search.Name.empty()) return RealPath("/proc/self/exe");
    const std::string real = RealPath(search.Name);
    return real.empty() ? search.Name : real;
}

std::string ModuleFolder(const void* Address) {
    const std::string file = ModuleFileName(Address);
    const std::size_t cut = file.rfind('/');
    if (cut == std::string::npos) return {};
    return cut == 0 ? "/" : file.substr(0, cut);
}

std::string ExecutableFolder() {
    const std::string file = RealPath("/proc/self/exe");
    const std::size_t cut = file.rfind('/');
    if (cut == std::string::npos) return {};
    return cut == 0 ? "/" : file.substr(0, cut);
}

HMODULE LoadLibraryFromFolder(std::string_view WindowsName, const std::string& Folder) {
    const std::string path = ResolveInFolder(WindowsName, Folder);
    if (path.empty()) return nullptr;
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        LastError = e ? e : ("Cannot load " + path);
        return nullptr;
    }
    return Enter(h, path, false);
}

HMODULE LoadModuleLibrary(std::string_view WindowsName, const void* Anchor) {
    const std::string folder = ModuleFolder(Anchor);
    if (folder.empty()) {
        LastError = "The module of the calling code is not known";
        return nullptr;
    }
    return LoadLibraryFromFolder(WindowsName, folder);
}

HMODULE GetLoadedLibrary(std::string_view WindowsName, const std::string& Folder) {
    const std::string path = ResolveInFolder(WindowsName, Folder);
    if (path.empty()) return nullptr;
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!h) {
        LastError = "The library " + path + " is not loaded";
        return nullptr;
    }
    return Enter(h, path, true);
}

void* GetProcAddress(HMODULE Library, const char* Name) {
    if (!Name) return nullptr;
    TLibraryTable& t = Table();
    std::lock_guard<std::mutex> g(t.Lock);
    TLibrarySlot* s = Find(t, Library);
    if (!s) return nullptr;
    if (s->Program) return GetMainProgramProcAddress(Name);
    dlerror();
    return dlsym(s->Handle, Name);
}

HMODULE GetMainProgramModule() {
    static const HMODULE Program = [] {
        void* Handle = dlopen(nullptr, RTLD_NOW);
        if (!Handle) return HMODULE{};
        std::error_code Ec;
        const std::string Path = std::filesystem::weakly_canonical("/proc/self/exe", Ec).string();
        const HMODULE H = Enter(Handle, Path, true);
        TLibraryTable& t = Table();
        std::lock_guard<std::mutex> g(t.Lock);
        if (TLibrarySlot* s = Find(t, H)) s->Program = true;
        return H;
    }();
    return Program;
}

void* GetMainProgramProcAddress(const char* Name) {
    if (!Name) return nullptr;
    static void* const Program = dlopen(nullptr, RTLD_NOW);
    if (!Program) return nullptr;
    void* Address = dlsym(Program, Name);
    if (!Address) return nullptr;
    Dl_info Info{};
    if (!dladdr(Address, &Info) || !Info.dli_fname) return nullptr;
    std::error_code Ec;
    const auto Owner = std::filesystem::weakly_canonical(Info.dli_fname, Ec);
    const auto Self = std::filesystem::weakly_canonical("/proc/self/exe", Ec);
    return !Ec && Owner == Self ? Address : nullptr;
}

bool FreeLibrary(HMODULE Library) {
    TLibraryTable& t = Table();
    void* close = nullptr;
    {
        std::lock_guard<std::mutex> g(t.Lock);
        TLibrarySlot* s = Find(t, Library);
        if (!s || s->Borrowed) return false;
        if (--s->Count > 0) return true;
        close = s->Handle;
        s->Handle = nullptr;
        s->Path.clear();
        ++s->Generation;
    }
    dlclose(close);
    return true;
}

std::string LibraryPath(HMODULE Library) {
    TLibraryTable& t = Table();
    std::lock_guard<std::mutex> g(t.Lock);
    TLibrarySlot* s = Find(t, Library);
    return s ? s->Path : std::string();
}

std::string LastLibraryError() { return LastError; }

}  // namespace platform
