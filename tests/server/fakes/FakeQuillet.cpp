// A fake integrated-library server: finds models in a table and answers a scripted browse.
#include "FakeSiblings.h"

#include <cstring>

using namespace trazelle;

namespace {

// Plays a library server whose answers come from two tables of models and a scripted browse
// result. The module gets a manager object from LibApi_GetLibraryManager and calls its operations,
// which record their arguments in State and then search or copy. A test fills the tables first;
// setting Fail makes the operations fail after they were recorded.
fakes::TQuilletState State;

// The fake's texts are plain ASCII.
std::string A(const wchar_t* W) {
    std::string S;
    // A null pointer gives an empty text, the same as an empty string does.
    for (; W && *W; ++W) S += static_cast<char>(*W);
    return S;
}
std::wstring W(const std::string& S) { return std::wstring(S.begin(), S.end()); }

class TManager : public platform::TImplements<platform::TInterfacedObject, ILibraryManager> {
public:
    platform::HRESULT FindModelInIntegratedLibrary(Integer Reserved, const wchar_t* Name, const wchar_t* Kind,
                                                   const wchar_t* Text, const wchar_t* Library, std::wstring& FoundIn,
                                                   std::wstring& Path) override {
        State.Calls.push_back("FindIntegrated(" + std::to_string(Reserved) + "," + A(Name) + "," + A(Kind) + "," +
                              A(Text) + "," + A(Library) + ")");
        if (State.Fail) return platform::E_FAIL;
        // Only the name and the library select a model; the other arguments are recorded but do
        // not narrow the search.
        return Find(State.Integrated, A(Name), A(Library), FoundIn, Path);
    }
    platform::HRESULT FindModel(const wchar_t* Name, const wchar_t* Kind, const wchar_t* Library, std::wstring& FoundIn,
                                std::wstring& Path) override {
        State.Calls.push_back("Find(" + A(Name) + "," + A(Kind) + "," + A(Library) + ")");
        if (State.Fail) return platform::E_FAIL;
        return Find(State.Models, A(Name), A(Library), FoundIn, Path);
    }
    platform::HRESULT BrowseForModel(char* Name, char* Second, char* LibraryFile, const wchar_t* Kind,
                                     Boolean AnyLibrary) override {
        State.Calls.push_back("Browse(" + A(Kind) + "," + (AnyLibrary ? "any" : "one") + ")");
        if (State.Fail) return platform::E_FAIL;
        // The three buffers must each hold LibraryManagerBufferSize bytes, since strncpy fills the
        // space after a shorter text with zeros.
        std::strncpy(Name, State.BrowseName.c_str(), LibraryManagerBufferSize - 1);
        std::strncpy(Second, "second", LibraryManagerBufferSize - 1);
        std::strncpy(LibraryFile, State.BrowseLibraryFile.c_str(), LibraryManagerBufferSize - 1);
        return platform::S_OK;
    }

private:
    static platform::HRESULT Find(const std::vector<fakes::TFakeModel>& Table, const std::string& Name,
                                  const std::string& Library, std::wstring& FoundIn, std::wstring& Path) {
        // Cleared first because a model that is not found still answers S_OK; empty texts are the
        // caller's only sign of a miss.
        FoundIn.clear();
        Path.clear();
        // The first match in table order wins. An empty library in the request accepts a model of
        // that name from any library.
        for (const fakes::TFakeModel& M : Table)
            if (M.Name == Name && (Library.empty() || M.Library == Library)) {
                FoundIn = W(M.FoundIn);
                Path = W(M.Path);
                break;
            }
        return platform::S_OK;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) fakes::TQuilletState* FakeQuillet_State() { return &State; }

// Fail is not looked at here, so a test can obtain the manager and then see its operations fail.
extern "C" __attribute__((visibility("default"))) platform::HRESULT LibApi_GetLibraryManager(ILibraryManager** Out) {
    // M drops its reference at the end, so the AddRef is what keeps the object alive for the
    // caller.
    const ComPtr<TManager> M = platform::MakeInterfaced<TManager>();
    *Out = M.Get();
    (*Out)->AddRef();
    return platform::S_OK;
}
