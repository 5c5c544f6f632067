#include "server/IntegratedLibrary.h"

#include "server/SiblingModules.h"
#include "services/formats/IntegratedLibraryServices.h"

namespace trazelle {

namespace {

class TServerIntegratedLibrary final : public TIntegratedLibraryServices {
public:
    bool FindModel(std::string_view ModelName, std::string_view ModelKind, std::string_view LibraryText,
                   std::string& FoundIn, std::string& LibraryPath) override {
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
        return !LibraryPath.empty();
    }
};

TServerIntegratedLibrary ServerIntegratedLibrary;

}  // namespace

void InstallIntegratedLibraryManager() { InstallIntegratedLibraryServices(&ServerIntegratedLibrary); }

void ResetIntegratedLibraryManager() {
    if (&IntegratedLibraryServices() == &ServerIntegratedLibrary) ResetIntegratedLibraryServices();
}

}  // namespace trazelle
