// The module's sibling modules: the workspace manager "Holvane.dll" (projects and their
// documents, the message list), the integrated-library server "Quillet.dll" (finding and
// browsing footprints), the worksheet server "Tabulon.dll" and the schematic server
// "Kelsor.dll". They run in the host's process; the module never loads them itself. It asks
// for a sibling that the host has already loaded from the module's own folder and looks its
// entries up by name. A sibling that is not loaded, or an entry it lacks, makes the binding
// answer nothing (an empty interface, an unbound entry, the wrapper's default), and every
// caller copes with that.
//
// The schematic server's objects are reached through proxies (TSchObject, TSchComponent,
// TComponentImplementation) that copy the object's fields to and from the module with one
// query entry per group of fields. Direction 0 writes the module's values into the schematic
// object, 1 reads the object into the module; the entries answer 0 for success and 1 for
// failure (also the answer of an unbound entry).
//
// Everything here runs on the user-interface thread; the shared text buffer makes the
// schematic calls non-reentrant.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/DynLib.h"
#include "server/HostInterfaces.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

// ---- Interfaces of the workspace manager -----------------------------------------------------

struct IWorkspaceProject;

// One document of the workspace.
struct IWorkspaceDocument : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{6F7C2E41-9B3A-4D55-8E21-4A0C9D7B3E12}");
    virtual std::string FullPath() = 0;
    // The project that holds the document (the pseudo-project "Free Documents" for a document
    // outside every project); none when the workspace knows of none.
    virtual ComPtr<IWorkspaceProject> Project() = 0;
};

// A project: its name and its documents in the project's order.
struct IWorkspaceProject : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{0D5A8B73-2C61-4F0E-A93B-7E1F4C2D6A85}");
    virtual std::string Name() = 0;
    virtual Integer DocumentCount() = 0;
    virtual ComPtr<IWorkspaceDocument> DocumentAt(Integer Index) = 0;
};

// The host's workspace.
struct IWorkspace : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{A1E94C30-57B8-4B2D-9F6E-3C8D0B5A7F24}");
    virtual ComPtr<IWorkspaceDocument> DocumentByPath(std::string_view Path) = 0;
    // The project file of that path itself.
    virtual ComPtr<IWorkspaceProject> ProjectByPath(std::string_view Path) = 0;
};

// The workspace's message list, answered by the same object as IWorkspace when it has one.
struct IWorkspaceMessages : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{3B8F0E62-D4A7-4C19-B25E-9A61F7C0D438}");
    virtual void ClearMessages() = 0;
    virtual void ClearCrossProbeTargets() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void AddMessage(std::string_view Class, std::string_view Text, std::string_view Source,
                            std::string_view Document, std::string_view CallBackProcess,
                            std::string_view CallBackParameters, Integer ImageIndex) = 0;
    // A message that takes the place of the last one of its class (a status line that
    // changes); a list that keeps every message adds it.
    virtual void ReplaceMessage(std::string_view Class, std::string_view Text, std::string_view Source,
                                std::string_view Document, std::string_view CallBackProcess,
                                std::string_view CallBackParameters, Integer ImageIndex) {
        AddMessage(Class, Text, Source, Document, CallBackProcess, CallBackParameters, ImageIndex);
    }
};

// The workspace manager's one entry, "GetWorkspace": S_OK with a counted reference in *Workspace.
extern "C" {
using TGetWorkspaceEntry = platform::HRESULT (*)(IWorkspace** Workspace);
}

// ---- Interface of the integrated-library server ----------------------------------------------

// Texts cross as wide strings; a failed operation answers a failure code (the module's
// wrappers raise EOleError for it).
struct ILibraryManager : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{E27B5D19-8C04-4A6F-B3D1-5F9A2C7E4B60}");
    // Finds a model in the component's integrated library.
    virtual platform::HRESULT FindModelInIntegratedLibrary(Integer Reserved, const wchar_t* ModelName,
                                                           const wchar_t* ModelKind, const wchar_t* ComponentText,
                                                           const wchar_t* IntegratedLibrary, std::wstring& FoundIn,
                                                           std::wstring& LibraryPath) = 0;
    // Finds a model in the project's and the installed libraries, or in the library that
    // LibraryText names (a file name or a full path) when it is not empty.
    virtual platform::HRESULT FindModel(const wchar_t* ModelName, const wchar_t* ModelKind, const wchar_t* LibraryText,
                                        std::wstring& FoundIn, std::wstring& LibraryPath) = 0;
    // Lets the user browse the libraries; the three outputs are buffers of
    // LibraryManagerBufferSize bytes (NUL-terminated). An empty model name: nothing chosen.
    virtual platform::HRESULT BrowseForModel(char* ModelName, char* SecondText, char* LibraryFile,
                                             const wchar_t* ModelKind, Boolean AnyLibrary) = 0;
};
inline constexpr Integer LibraryManagerBufferSize = 1024;

// The integrated-library server's entry "LibApi_GetLibraryManager".
extern "C" {
using TGetLibraryManagerEntry = platform::HRESULT (*)(ILibraryManager** Manager);
}

// A failed call of a sibling's interface.
class EOleError : public Exception {
public:
    using Exception::Exception;
};

// 1252 text to wide and back (characters without a 1252 form become '?').
std::wstring AnsiToWide(std::string_view Text);
std::string WideToAnsi(std::wstring_view Text);

// ---- The schematic server's entries -----------------------------------------------------------

// A schematic object's handle: an opaque value of the schematic server, 0 for none.
using TSchHandle = std::uint64_t;

// The schematic text buffers: every text but the long ones crosses in a buffer of this size
// (at most 1023 characters); a data file's location and the pin map text cross in the shared
// buffer.
inline constexpr Integer SchTextBufferSize = 1024;
inline constexpr Integer SchSharedBufferSize = 64000;

// The graphical fields of a schematic object, passed through unchanged.
struct TSchGrafFields {
    Integer LocationX = 0;
    Integer LocationY = 0;
    Byte OwnerPartId = 0;
    Byte OwnerPartDisplayMode = 0;
    Byte Selection = 0;
    Byte Enabled = 0;
    Byte GraphicallyLocked = 0;
};

// The workspace part of a schematic object's record.
struct TSchWorkspaceRecord {
    Byte ObjectId = 61;
};

extern "C" {
using TSchRedrawObject = void (*)(TSchHandle Handle);
using TSchImportFromUser = Boolean (*)(TSchHandle Handle);
using TSchGetBoundingRect = void (*)(TSchHandle Handle, Integer* X1, Integer* Y1, Integer* X2, Integer* Y2);
using TSchQueryWorkspaceObject = Integer (*)(Byte Direction, TSchHandle Handle, TSchWorkspaceRecord* Record);
using TSchQueryGrafObject = Integer (*)(Byte Direction, TSchHandle Handle, Integer* LocationX, Integer* LocationY,
                                        Byte* OwnerPartId, Byte* OwnerPartDisplayMode, Byte* Selection, Byte* Enabled,
                                        Byte* GraphicallyLocked);
// Text 1, thirteen values, texts 2 to 6, five values.
using TSchQueryComponent = Integer (*)(Byte Direction, TSchHandle Handle, char* Text1, Integer* V1, Integer* V2,
                                       Integer* V3, Integer* V4, Integer* V5, Integer* V6, Integer* V7, Integer* V8,
                                       Integer* V9, Integer* V10, Integer* V11, Integer* V12, Integer* V13, char* Text2,
                                       char* Text3, char* Text4, char* Text5, char* Text6, Integer* V14, Integer* V15,
                                       Integer* V16, Integer* V17, Integer* V18);
using TSchQueryDesignatorLocks = Integer (*)(Byte Direction, TSchHandle Handle, Boolean* Lock1, Boolean* Lock2);
using TSchQueryImplementation = Integer (*)(Byte Direction, TSchHandle Handle, char* ModelName, char* SecondText,
                                            Boolean* IntegratedLibraryAvailable, Boolean* UseIntegratedLibrary,
                                            char* Description, Integer* Value1, char* PinMap, Integer* Value2);
using TSchEditImplementationMap = Integer (*)(TSchHandle Handle, char* PinMap);
using TSchQueryDatafileCount = Integer (*)(Byte Direction, TSchHandle Handle, Integer* Count);
using TSchQueryDatafile = Integer (*)(Byte Direction, TSchHandle Handle, Integer Index, char* Location, char* ModelName,
                                      char* Kind);
}

// ---- The bindings -------------------------------------------------------------------------------

inline constexpr std::size_t TabulonEntryCount = 51;
inline constexpr std::size_t SchematicEntryCount = 162;
// The names looked up, in binding order.
const std::array<const char*, TabulonEntryCount>& TabulonEntryNames();
const std::array<const char*, SchematicEntryCount>& SchematicEntryNames();

// The module-wide binding of the four siblings, looked for in one folder (the module's own).
class TSiblingModules {
public:
    explicit TSiblingModules(std::string Folder);
    ~TSiblingModules();
    TSiblingModules(const TSiblingModules&) = delete;
    TSiblingModules& operator=(const TSiblingModules&) = delete;

    const std::string& Folder() const { return FFolder; }

    // The host's workspace, or none. The workspace manager and its entry are kept once found;
    // without it the next call asks again. Nothing raised inside leaves.
    ComPtr<IWorkspace> GetHostWorkspace();
    // The integrated-library server's manager, or none; looked up again on every call.
    ComPtr<ILibraryManager> GetLibraryManager();

    // The worksheet server's entries, bound once when the module starts.
    void BindTabulonApi();
    void* TabulonEntry(std::size_t Index) const;
    // The schematic server's entries, bound when the module starts and again before every
    // footprint link dialog (the schematic server may be loaded later).
    void BindSchematicApi();
    // The entry of that name of the loaded schematic server; null without one.
    void* GetSchematicEntry(const char* Name) const;
    void* SchematicEntry(std::size_t Index) const;
    bool SchematicLoaded() const;

    // The wrappers of the eleven schematic entries the module calls (defaults when unbound).
    void SchRedrawObject(TSchHandle Handle);
    bool SchImportFromUser(TSchHandle Handle);
    void SchGetBoundingRect(TSchHandle Handle, Integer& X1, Integer& Y1, Integer& X2, Integer& Y2);
    Integer SchQueryWorkspaceObject(Byte Direction, TSchHandle Handle, TSchWorkspaceRecord& Record);
    Integer SchQueryGrafObject(Byte Direction, TSchHandle Handle, TSchGrafFields& Fields);
    Integer SchQueryComponent(Byte Direction, TSchHandle Handle, std::array<std::string, 6>& Texts,
                              std::array<Integer, 18>& Values);
    Integer SchQueryDesignatorLocks(Byte Direction, TSchHandle Handle, Boolean& Lock1, Boolean& Lock2);
    Integer SchQueryImplementation(Byte Direction, TSchHandle Handle, std::string& ModelName, std::string& SecondText,
                                   Boolean& IntegratedLibraryAvailable, Boolean& UseIntegratedLibrary,
                                   std::string& Description, Integer& Value1, std::string& PinMap, Integer& Value2);
    Integer SchEditImplementationMap(TSchHandle Handle, std::string& PinMap);
    Integer SchQueryDatafileCount(Byte Direction, TSchHandle Handle, Integer& Count);
    Integer SchQueryDatafile(Byte Direction, TSchHandle Handle, Integer Index, std::string& Location,
                             std::string& ModelName, std::string& Kind);

private:
    // The loaded sibling of that name in the folder, or 0.
    platform::HMODULE Loaded(std::string_view WindowsName) const;
    // A bound entry of the schematic server, null when unbound or when the server has been
    // unloaded since it was bound (its entries are then dropped).
    void* Entry(std::size_t Index);
    void ResetSharedBuffer();

    std::string FFolder;
    platform::HMODULE Workspace = nullptr;
    TGetWorkspaceEntry GetWorkspace = nullptr;
    platform::HMODULE Tabulon = nullptr;
    std::array<void*, TabulonEntryCount> TabulonCells{};
    platform::HMODULE Schematic = nullptr;
    std::array<void*, SchematicEntryCount> SchematicCells{};
    std::vector<char> SharedBuffer;
};

// The module's binding (made at start-up, freed at the end); null outside the started module.
TSiblingModules* SiblingModules();
void StartSiblingModules(std::string Folder);
void StopSiblingModules();

// Shortcuts over the module's binding: none / nothing without it.
ComPtr<IWorkspace> GetHostWorkspace();
ComPtr<ILibraryManager> GetLibraryManager();
void BindSchematicApi();

// ---- Proxies of schematic objects --------------------------------------------------------------

class TSchObject {
public:
    TSchObject(TSiblingModules* Siblings, TSchHandle Handle) : Siblings(Siblings), Handle(Handle) {}
    virtual ~TSchObject() = default;
    // Copies the object's fields: 0 writes them to the schematic object, 1 reads them. 0 on
    // success, 1 on failure (and without a schematic server).
    virtual Integer Transfer(Byte Direction);
    // -1 in all four without a handle or server; else the object's rectangle.
    virtual void GetBoundingRect(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2);
    // Lets the user edit the object in the schematic server; read again when changed.
    virtual bool ImportFromUser();
    virtual void Redraw();
    virtual TSchHandle GetHandle() const { return Handle; }
    virtual Byte GetObjectId() const { return Workspace.ObjectId; }

    TSchGrafFields Graf;

protected:
    TSiblingModules* Siblings;  // null: no server
    TSchHandle Handle;
    TSchWorkspaceRecord Workspace;
};

class TSchComponent : public TSchObject {
public:
    using TSchObject::TSchObject;
    Integer Transfer(Byte Direction) override;
    // The name of the integrated library the component comes from, and the text the
    // integrated-library search takes with it.
    const std::string& LibraryName() const { return Texts[2]; }
    const std::string& LibraryReference() const { return Texts[3]; }

    std::array<std::string, 6> Texts;  // each at most 1023 characters
    std::array<Integer, 18> Values{};
    Boolean DesignatorLock1 = 0;
    Boolean DesignatorLock2 = 0;
};

struct TModelDatafileLink {
    std::string ModelName;
    std::string Location;  // a library path, a library file name or empty
    std::string Kind;  // "PCBLib" for footprints
};

class TComponentImplementation {
public:
    TComponentImplementation(TSiblingModules* Siblings, TSchHandle Handle) : Siblings(Siblings), Handle(Handle) {}
    // 1 reads the implementation and its data file links, 0 and 2 write them.
    Integer Transfer(Byte Direction);
    // The schematic server's pin map editor; true when it changed the map.
    bool EditPinMap();
    void ClearDatafileLinks() { Links.clear(); }
    void AddDatafileLink(std::string_view ModelName, std::string_view Location, std::string_view Kind);
    Integer DatafileLinkCount() const { return static_cast<Integer>(Links.size()); }
    TModelDatafileLink* GetDatafileLink(Integer Index);
    TSchHandle GetHandle() const { return Handle; }

    std::string ModelName;
    std::string SecondText;
    std::string Description;
    std::string PinMap;
    Boolean IntegratedLibraryAvailable = 0;
    Boolean UseIntegratedLibrary = 0;
    Integer Value1 = 0;
    Integer Value2 = 0;

private:
    TSiblingModules* Siblings;
    TSchHandle Handle;
    std::vector<std::unique_ptr<TModelDatafileLink>> Links;
};

}  // namespace trazelle
