#include "platform/core/DynLib.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <limits.h>
#include <link.h>
#include <mutex>
#include <unistd.h>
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
    static TLibraryTable* T = new TLibraryTable;  // never destroyed: libraries outlive exit order
    return *T;
}

thread_local std::string LastError;

HMODULE Encode(std::size_t Index, std::uint32_t Generation) {
    const std::uint64_t V = (std::uint64_t(Generation) << 32) | std::uint64_t(Index + 1);
    return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(V));
}

// The slot of a live handle, or null. Caller holds the lock.
TLibrarySlot* Find(TLibraryTable& t, HMODULE h) {
    const std::uint64_t V = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
    const std::uint64_t Index = (V & 0xFFFFFFFFu);
    if (Index == 0 || Index > t.Slots.size()) return nullptr;
    TLibrarySlot& S = t.Slots[Index - 1];
    if (!S.Handle || S.Generation != std::uint32_t(V >> 32)) return nullptr;
    return &S;
}

// Enters a dlopen handle into the table (one table entry per loaded object).
HMODULE Enter(void* Handle, const std::string& Path, bool Borrowed) {
    TLibraryTable& T = Table();
    std::lock_guard<std::mutex> G(T.Lock);
    for (std::size_t I = 0; I < T.Slots.size(); ++I) {
        TLibrarySlot& S = T.Slots[I];
        if (S.Handle == Handle) {
            dlclose(Handle);  // the slot already holds the object's reference
            if (!Borrowed) {
                if (S.Borrowed) {  // found loaded before, now loaded by us: ours to free
                    S.Borrowed = false;
                    S.Count = 1;
                } else {
                    ++S.Count;
                }
            }
            return Encode(I, S.Generation);
        }
    }
    std::size_t Index = T.Slots.size();
    for (std::size_t I = 0; I < T.Slots.size(); ++I)
        if (!T.Slots[I].Handle) {
            Index = I;
            break;
        }
    if (Index == T.Slots.size()) T.Slots.emplace_back();
    TLibrarySlot& S = T.Slots[Index];
    S.Handle = Handle;
    S.Path = Path;
    S.Count = Borrowed ? 0 : 1;
    S.Borrowed = Borrowed;
    return Encode(Index, S.Generation);
}

std::string RealPath(const std::string& Path) {
    char Buf[PATH_MAX];
    if (!realpath(Path.c_str(), Buf)) return {};
    return Buf;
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
    const std::string Name(WindowsName);
    if (Name.empty()) {
        LastError = "No library name given";
        return {};
    }
    if (Name.find(':') != std::string::npos) {
        LastError = "The library name \"" + Name + "\" names a drive";
        return {};
    }
    if (Name.front() == '/' || Name.front() == '\\') {
        // An absolute name is accepted only inside the module folder.
        const std::size_t Cut = Name.find_last_of("/\\");
        std::string Dir = Name.substr(0, Cut);
        for (char& C : Dir)
            if (C == '\\') C = '/';
        const std::string RealDir = RealPath(Dir.empty() ? "/" : Dir);
        const std::string RealFolder = RealPath(Folder);
        if (RealDir.empty() || RealFolder.empty() || !Within(RealFolder, RealDir)) {
            LastError = "The library \"" + Name + "\" lies outside the module folder " + Folder;
            return {};
        }
        return RealDir + "/" + LibraryFileName(Name.substr(Cut + 1));
    }
    std::string Part;
    for (std::size_t I = 0; I <= Name.size(); ++I) {
        const bool Sep = I == Name.size() || Name[I] == '/' || Name[I] == '\\';
        if (!Sep) {
            Part += Name[I];
            continue;
        }
        if (Part == "..") {
            LastError = "The library name \"" + Name + "\" leaves the module folder";
            return {};
        }
        Part.clear();
    }
    std::string Path = Folder;
    if (Path.back() != '/') Path += '/';
    return Path + LibraryFileName(Name);
}

}  // namespace

std::string LibraryFileName(std::string_view WindowsName) {
    std::string Prefix;
    std::string_view Base = WindowsName;
    const std::size_t Cut = WindowsName.find_last_of("/\\");
    if (Cut != std::string_view::npos) {
        for (char C : WindowsName.substr(0, Cut)) {
            if (C == '\\') C = '/';
            if (C == '/' && !Prefix.empty() && Prefix.back() == '/') continue;
            Prefix += C;
        }
        if (!Prefix.empty() && Prefix.back() != '/') Prefix += '/';
        Base = WindowsName.substr(Cut + 1);
    }
    std::string Lower;
    for (char C : Base) Lower += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Lower.size() > 4 && Lower.compare(Lower.size() - 4, 4, ".dll") == 0) Lower.resize(Lower.size() - 4);
    if (Lower.size() > 3 && Lower.compare(Lower.size() - 3, 3, ".so") == 0) Lower.resize(Lower.size() - 3);
    if (Lower.compare(0, 3, "lib") != 0) Lower = "lib" + Lower;
    return Prefix + Lower + ".so";
}

std::string ModuleFileName(const void* Address) {
    struct TSearch {
        std::uintptr_t Address = 0;
        int Index = 0;
        int Found = -1;
        std::string Name;
    } Search;
    Search.Address = reinterpret_cast<std::uintptr_t>(Address);
    dl_iterate_phdr(
        [](dl_phdr_info* Info, std::size_t, void* Data) -> int {
            auto* S = static_cast<TSearch*>(Data);
            const int Index = S->Index++;
            for (int I = 0; I < Info->dlpi_phnum; ++I) {
                const ElfW(Phdr)& Ph = Info->dlpi_phdr[I];
                if (Ph.p_type != PT_LOAD) continue;
                const std::uintptr_t Start = Info->dlpi_addr + Ph.p_vaddr;
                if (S->Address >= Start && S->Address < Start + Ph.p_memsz) {
                    S->Found = Index;
                    S->Name = Info->dlpi_name ? Info->dlpi_name : "";
                    return 1;
                }
            }
            return 0;
        },
        &Search);
    if (Search.Found < 0) return {};
    // The first object is the executable itself, listed without a name.
    if (Search.Found == 0 || Search.Name.empty()) return RealPath("/proc/self/exe");
    const std::string Real = RealPath(Search.Name);
    return Real.empty() ? Search.Name : Real;
}

std::string ModuleFolder(const void* Address) {
    const std::string File = ModuleFileName(Address);
    const std::size_t Cut = File.rfind('/');
    if (Cut == std::string::npos) return {};
    return Cut == 0 ? "/" : File.substr(0, Cut);
}

std::string ExecutableFolder() {
    const std::string File = RealPath("/proc/self/exe");
    const std::size_t Cut = File.rfind('/');
    if (Cut == std::string::npos) return {};
    return Cut == 0 ? "/" : File.substr(0, Cut);
}

HMODULE LoadLibraryFromFolder(std::string_view WindowsName, const std::string& Folder) {
    const std::string Path = ResolveInFolder(WindowsName, Folder);
    if (Path.empty()) return nullptr;
    dlerror();
    void* H = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!H) {
        const char* E = dlerror();
        LastError = E ? E : ("Cannot load " + Path);
        return nullptr;
    }
    return Enter(H, Path, false);
}

HMODULE LoadModuleLibrary(std::string_view WindowsName, const void* Anchor) {
    const std::string Folder = ModuleFolder(Anchor);
    if (Folder.empty()) {
        LastError = "The module of the calling code is not known";
        return nullptr;
    }
    return LoadLibraryFromFolder(WindowsName, Folder);
}

HMODULE GetLoadedLibrary(std::string_view WindowsName, const std::string& Folder) {
    const std::string Path = ResolveInFolder(WindowsName, Folder);
    if (Path.empty()) return nullptr;
    dlerror();
    void* H = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!H) {
        LastError = "The library " + Path + " is not loaded";
        return nullptr;
    }
    return Enter(H, Path, true);
}

void* GetProcAddress(HMODULE Library, const char* Name) {
    if (!Name) return nullptr;
    TLibraryTable& T = Table();
    std::lock_guard<std::mutex> G(T.Lock);
    TLibrarySlot* S = Find(T, Library);
    if (!S) return nullptr;
    if (S->Program) return GetMainProgramProcAddress(Name);
    dlerror();
    return dlsym(S->Handle, Name);
}

HMODULE GetMainProgramModule() {
    static const HMODULE Program = [] {
        void* Handle = dlopen(nullptr, RTLD_NOW);
        if (!Handle) return HMODULE{};
        std::error_code Ec;
        const std::string Path = std::filesystem::weakly_canonical("/proc/self/exe", Ec).string();
        const HMODULE H = Enter(Handle, Path, true);
        TLibraryTable& T = Table();
        std::lock_guard<std::mutex> G(T.Lock);
        if (TLibrarySlot* S = Find(T, H)) S->Program = true;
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
    TLibraryTable& T = Table();
    void* Close = nullptr;
    {
        std::lock_guard<std::mutex> G(T.Lock);
        TLibrarySlot* S = Find(T, Library);
        if (!S || S->Borrowed) return false;
        if (--S->Count > 0) return true;
        Close = S->Handle;
        S->Handle = nullptr;
        S->Path.clear();
        ++S->Generation;
    }
    dlclose(Close);
    return true;
}

std::string LibraryPath(HMODULE Library) {
    TLibraryTable& T = Table();
    std::lock_guard<std::mutex> G(T.Lock);
    TLibrarySlot* S = Find(T, Library);
    return S ? S->Path : std::string();
}

std::string LastLibraryError() { return LastError; }

}  // namespace platform
