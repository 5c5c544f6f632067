#include "dialogs/EditorBinding.h"

#include "platform/core/DynLib.h"

#include <cstring>
#include <dlfcn.h>

namespace dorvatz {

namespace {

constexpr std::array<const char*, EditorEntryCount> EntryNames = {
#define DORVATZ_ENTRY_NAME(Name) #Name,
    DORVATZ_EDITOR_ENTRIES(DORVATZ_ENTRY_NAME)
#undef DORVATZ_ENTRY_NAME
};

// The module handle and the slots. Filled at load on the loading thread, read afterwards.
void* ModuleHandle = nullptr;
std::array<void*, EditorEntryCount> Slots{};
void* ColorDialog = nullptr;

// The folder of this library (where the module is too).
std::string OwnFolder() { return platform::ModuleFolder(reinterpret_cast<const void*>(&OwnFolder)); }

// Runs Use with the editor module's handle while it is mapped, without leaving a reference on
// it: the look-up never loads the module (RTLD_NOLOAD), and the reference the look-up counts is
// given back at once. The addresses found stay valid as long as the module stays mapped, which
// it does while this library is loaded: the module loaded it and unloads it before it goes.
template <class F>
bool WithMappedModule(const std::string& Folder, F&& Use) {
    const std::string Dir = Folder.empty() ? OwnFolder() : Folder;
    if (Dir.empty()) return false;
    const std::string Path = Dir + "/" + platform::LibraryFileName(EditorModuleName);
    void* Handle = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!Handle) return false;
    ModuleHandle = Handle;
    Use(Handle);
    dlclose(Handle);
    return true;
}

}  // namespace

const char* EditorEntryName(std::size_t Slot) { return Slot < EntryNames.size() ? EntryNames[Slot] : ""; }

void BindEditorApi(const std::string& Folder) {
    ModuleHandle = nullptr;
    Slots.fill(nullptr);
    WithMappedModule(Folder, [](void* Handle) {
        for (std::size_t I = 0; I < EntryNames.size(); ++I) Slots[I] = dlsym(Handle, EntryNames[I]);
    });
}

void BindColorDialog(const std::string& Folder) {
    ColorDialog = nullptr;
    if (!WithMappedModule(Folder, [](void* Handle) { ColorDialog = dlsym(Handle, "PcbApi_RunColorDialog"); }))
        ModuleHandle = nullptr;
}

void UnbindEditorApi() {
    ModuleHandle = nullptr;
    Slots.fill(nullptr);
    ColorDialog = nullptr;
}

bool EditorModuleBound() { return ModuleHandle != nullptr; }

void* EditorEntry(TEditorEntry Entry) {
    const auto I = static_cast<std::size_t>(Entry);
    return I < Slots.size() ? Slots[I] : nullptr;
}

std::size_t BoundEditorEntryCount() {
    std::size_t N = 0;
    for (void* S : Slots) N += S != nullptr;
    return N;
}

void* detail::ColorDialogSlot() { return ColorDialog; }

namespace editor {

namespace {
// A copy of a caller's short string, its length byte trusted up to the 255 characters.
PcbApiShortString CopyOf(const PcbApiShortString* S) {
    PcbApiShortString C{};
    if (S) {
        C.Length = S->Length;
        std::memcpy(C.Chars, S->Chars, C.Length);
    }
    return C;
}
}  // namespace

std::int32_t PcbApi_AddMemberToClass(PcbApiHandle Class, const PcbApiShortString* Name) {
    void* P = EditorEntry(TEditorEntry::PcbApi_AddMemberToClass);
    if (!P) return 1;
    const PcbApiShortString Copy = CopyOf(Name);
    return reinterpret_cast<decltype(&::PcbApi_AddMemberToClass)>(P)(Class, &Copy);
}

void PcbApi_SetState_AddComponentTypeMapping(const PcbApiShortString* Prefix, std::uint8_t Type) {
    void* P = EditorEntry(TEditorEntry::PcbApi_SetState_AddComponentTypeMapping);
    if (!P) return;
    const PcbApiShortString Copy = CopyOf(Prefix);
    reinterpret_cast<decltype(&::PcbApi_SetState_AddComponentTypeMapping)>(P)(&Copy, Type);
}

std::int32_t PcbApi_QueryPadCache(std::uint8_t Direction, PcbApiHandle PadOrVia, TPadCacheFields& C,
                                  std::array<std::uint8_t, 16>& ConnectsToPlane, std::uint8_t& Mode) {
    void* P = EditorEntry(TEditorEntry::PcbApi_QueryPadCache);
    if (!P) return 0;
    const std::int32_t Result = reinterpret_cast<decltype(&::PcbApi_QueryPadCache)>(P)(
        Direction, PadOrVia, &C.PlaneConnectStyle, &C.ReliefConductorWidth, &C.ReliefEntries, &C.ReliefAirGap,
        &C.ReliefExpansion, &C.PowerPlaneClearance, &C.PasteMaskExpansion, &C.SolderMaskExpansion, &C.StyleValid,
        &C.WidthValid, &C.EntriesValid, &C.AirGapValid, &C.ExpansionValid, &C.PasteValid, &C.SolderValid,
        &C.ClearanceValid);
    for (std::uint8_t L = 39; L <= 54; ++L)
        editor::PcbApi_QueryPadConnectToLayer(Direction, PadOrVia, L, &ConnectsToPlane[L - 39u], &Mode);
    return Result;
}

void PcbApi_RunColorDialog(std::uint32_t& Color) {
    if (void* P = detail::ColorDialogSlot()) reinterpret_cast<decltype(&::PcbApi_RunColorDialog)>(P)(&Color);
}

}  // namespace editor
}  // namespace dorvatz
