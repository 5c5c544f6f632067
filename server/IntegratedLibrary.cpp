/*
 * Answers two service interfaces, one for the footprint loading and one for the component dialogs,
 * by passing their questions to the library manager of the sibling server. Each call fetches the
 * manager anew, widens its text arguments, makes one call and narrows the replies, so no state is
 * kept between calls. A missing manager and a failed call look alike to the caller: false, zero or
 * empty text. The install function publishes the two static objects, and the reset function
 * withdraws them.
 */
#include "server/IntegratedLibrary.h"

#include "server/SiblingModules.h"
#include "services/formats/IntegratedLibraryServices.h"
#include "services/server/LibraryManagerServices.h"

namespace trazelle {

namespace {

class TServerIntegratedLibrary final : public TIntegratedLibraryServices {
public:
    bool FindModel(std::string_view ModelName, std::string_view ModelKind, std::string_view LibraryText,
                   std::string& FoundIn, std::string& LibraryPath) override {
        // Both outputs are emptied before the manager is asked, so the early returns below cannot
        // leave a caller with the result of a previous search.
        FoundIn.clear();
        LibraryPath.clear();
        // Looked up on every call: the host may load or unload the library server at any time.
        const ComPtr<ILibraryManager> Manager = GetLibraryManager();
        if (!Manager) return false;
        std::wstring In, Path;
        const std::wstring Name = AnsiToWide(ModelName), Kind = AnsiToWide(ModelKind),
                           Library = AnsiToWide(LibraryText);
        if (platform::FAILED(Manager->FindModel(Name.c_str(), Kind.c_str(), Library.c_str(), In, Path))) return false;
        FoundIn = WideToAnsi(In);
        LibraryPath = WideToAnsi(Path);
        // The path decides, not the call's status: a call that succeeds with an empty path still
        // counts as not found, and FoundIn may then hold text although the answer is false.
        return !LibraryPath.empty();
    }
};

TServerIntegratedLibrary ServerIntegratedLibrary;

// The component dialogs' calls, bound on every call; a failed call answers nothing.
class TServerLibraryManager final : public TLibraryManagerServices {
public:
    // Only Footprint is emptied up front. After a failed call FootprintFile and Library keep what
    // the caller passed in, so an empty Footprint is the sign to test before using the other two.
    void BrowseFootprint(std::string& Footprint, std::string& FootprintFile, std::string& Library) override {
        Footprint.clear();
        std::wstring Name, File, Lib;
        if (const auto M = Manager(); M && platform::SUCCEEDED(M->BrowseFootprint(Name, File, Lib, Kind, -1))) {
            Footprint = WideToAnsi(Name);
            FootprintFile = WideToAnsi(File);
            Library = WideToAnsi(Lib);
        }
    }
    void BrowseLibraryComponent(std::string& LibRef, std::string& Footprint, std::string& FootprintFile,
                                std::string& IntegratedLibrary) override {
        Footprint.clear();
        // The replies go into locals first, so a call that fails halfway cannot leave a mix of old
        // and new values. LibRef then keeps the caller's text.
        std::wstring Ref, Ignored, Name, File, Lib;
        if (const auto M = Manager();
            M && platform::SUCCEEDED(M->BrowseLibraryComponent(Ref, Ignored, Name, File, Lib, Kind))) {
            LibRef = WideToAnsi(Ref);
            Footprint = WideToAnsi(Name);
            FootprintFile = WideToAnsi(File);
            IntegratedLibrary = WideToAnsi(Lib);
        }
    }
    std::string FindLibraryOfLibReference(std::string_view LibRef) override {
        std::wstring Path, Ignored;
        const auto M = Manager();
        // The widened text is a temporary that lives until the end of this whole condition, which
        // is long enough for the call to read its pointer.
        if (!M || platform::FAILED(M->FindLibraryOfLibReference(0, AnsiToWide(LibRef).c_str(), Path, Ignored)))
            return {};
        return WideToAnsi(Path);
    }
    bool FindFootprint(std::string_view Footprint, std::string& Library, std::string& FootprintFile) override {
        Library.clear();
        FootprintFile.clear();
        std::wstring Lib, File;
        const auto M = Manager();
        if (!M || platform::FAILED(M->FindFootprint(AnsiToWide(Footprint).c_str(), Kind, 0, Lib, File))) return false;
        Library = WideToAnsi(Lib);
        FootprintFile = WideToAnsi(File);
        // As in FindModel, success needs a file: a library name without a footprint file answers
        // false.
        return !FootprintFile.empty();
    }
    Integer FootprintCount(std::string_view LibRef, std::string_view IntegratedLibrary) override {
        Integer Count = 0;
        const auto M = Manager();
        if (!M || platform::FAILED(M->GetFootprintCount(AnsiToWide(LibRef).c_str(),
                                                        AnsiToWide(IntegratedLibrary).c_str(), Kind, Count)))
            return 0;
        // A negative count becomes 0, so a caller's loop from 0 to Count - 1 runs no times.
        return Count < 0 ? 0 : Count;
    }
    // Index goes to the manager unchecked; an index it refuses with a failure code gives an empty
    // name.
    std::string FootprintName(std::string_view LibRef, std::string_view IntegratedLibrary, Integer Index) override {
        std::wstring Name;
        const auto M = Manager();
        if (!M || platform::FAILED(M->GetFootprintName(AnsiToWide(LibRef).c_str(),
                                                       AnsiToWide(IntegratedLibrary).c_str(), Kind, Index, Name)))
            return {};
        return WideToAnsi(Name);
    }

private:
    static constexpr const wchar_t* Kind = L"PCBLib";
    // Looked up on every call: the host may load or unload the library server at any time.
    static ComPtr<IFootprintLibraryManager> Manager() {
        const ComPtr<ILibraryManager> M = GetLibraryManager();
        return M ? M.As<IFootprintLibraryManager>() : nullptr;
    }
};

TServerLibraryManager ServerLibraryManager;

}  // namespace

void InstallIntegratedLibraryManager() {
    InstallIntegratedLibraryServices(&ServerIntegratedLibrary);
    InstallLibraryManagerServices(&ServerLibraryManager);
}

void ResetIntegratedLibraryManager() {
    // The address is compared first, so a service that someone else installed in the meantime
    // stays in place.
    if (&IntegratedLibraryServices() == &ServerIntegratedLibrary) ResetIntegratedLibraryServices();
    if (&LibraryManagerServices() == &ServerLibraryManager) ResetLibraryManagerServices();
}

}  // namespace trazelle
