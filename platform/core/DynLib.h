// Dynamic libraries, loaded by the Windows names the system uses and only from a module's own
// folder: "Dorvatz.Dll" is the file libdorvatz.so beside the module that asks for it. The current
// folder and the search path are never consulted.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A loaded library; 0 is no library. Handles come from a table, so a freed handle is refused.
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;

// The Linux file name of a library: the last path part, lower-cased, with a ".dll" extension
// (any case) dropped, "lib" put in front (unless it is there) and ".so" behind:
// "Dorvatz.Dll" -> "libdorvatz.so", "X.dll" -> "libx.so". Folder parts before the name (either
// separator) are kept as they are, joined with '/': "System\Vorsig.DLL" -> "System/libvorsig.so".
std::string LibraryFileName(std::string_view WindowsName);

// The file of the executable or shared object that contains Address (an address of a function
// or variable inside it), and its folder. Empty when no loaded object contains it.
std::string ModuleFileName(const void* Address);
std::string ModuleFolder(const void* Address);
// The folder of the running executable.
std::string ExecutableFolder();

// Loads the library of WindowsName from Folder (an absolute folder). A name with folder parts
// stays below Folder: "..", absolute names and drive names are refused. Answers 0 on failure;
// LastLibraryError then tells why.
HMODULE LoadLibraryFromFolder(std::string_view WindowsName, const std::string& Folder);
// The same from the folder of the module that contains Anchor (pass the address of one of the
// caller's own functions).
HMODULE LoadModuleLibrary(std::string_view WindowsName, const void* Anchor);
// A library of WindowsName in Folder that is already loaded, without loading it; 0 when it is not.
HMODULE GetLoadedLibrary(std::string_view WindowsName, const std::string& Folder);

// The address of an exported entry; null when the library does not export it or the handle is
// not a loaded library.
void* GetProcAddress(HMODULE Library, const char* Name);
template <class F>
F GetProcAddressAs(HMODULE Library, const char* Name) {
    return reinterpret_cast<F>(GetProcAddress(Library, Name));
}
// An entry exported by the main program itself (the host executable, linked with exported
// symbols); null when the program does not define it. Entries that only a library of the
// process defines are not answered, so a module cannot be handed a look-alike from elsewhere.
void* GetMainProgramProcAddress(const char* Name);
// The handle of the main program itself: never unloaded, and GetProcAddress on it answers as
// GetMainProgramProcAddress does. 0 when the program cannot be asked.
HMODULE GetMainProgramModule();
// Unloads the library; false for a handle that is not loaded.
bool FreeLibrary(HMODULE Library);
// The file a handle was loaded from (empty for a stale handle).
std::string LibraryPath(HMODULE Library);

// Why the last failed load of the calling thread failed.
std::string LastLibraryError();

// Owns one loaded library and frees it with itself.
class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    explicit TDynamicLibrary(HMODULE Handle) : Handle(Handle) {}
    TDynamicLibrary(TDynamicLibrary&& Other) noexcept : Handle(Other.Release()) {}
    TDynamicLibrary& operator=(TDynamicLibrary&& Other) noexcept {
        if (this != &Other) Reset(Other.Release());
        return *this;
    }
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;
    ~TDynamicLibrary() { Reset(); }

    bool Loaded() const { return Handle != nullptr; }
    HMODULE Get() const { return Handle; }
    void* Entry(const char* Name) const { return GetProcAddress(Handle, Name); }
    void Reset(HMODULE NewHandle = nullptr) {
        if (Handle) FreeLibrary(Handle);
        Handle = NewHandle;
    }
    HMODULE Release() {
        HMODULE H = Handle;
        Handle = nullptr;
        return H;
    }

private:
    HMODULE Handle = nullptr;
};

}  // namespace platform
