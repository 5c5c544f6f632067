// The integrated-library manager of the sibling server "Quillet.dll", given to the footprint
// loading as its IntegratedLibraryServices and to the component dialogs as their
// LibraryManagerServices at start-up.
#pragma once

#include "server/SiblingModules.h"

#include <string>

namespace trazelle {

// The footprint side of the library manager, asked of the manager that
// "LibApi_GetLibraryManager" answers; a manager without it answers nothing to the component
// dialogs. Every call passes the library kind "PCBLib".
struct IFootprintLibraryManager : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{5B0E7C3A-91D4-4E2F-8A6B-3C7D2E1F9A40}");
    // An empty footprint name: the user chose nothing. Scope -1: any library.
    virtual platform::HRESULT BrowseFootprint(std::wstring& Footprint, std::wstring& FootprintFile,
                                              std::wstring& LibraryName, const wchar_t* Kind, Integer Scope) = 0;
    virtual platform::HRESULT BrowseLibraryComponent(std::wstring& LibRef, std::wstring& Ignored,
                                                     std::wstring& Footprint, std::wstring& FootprintFile,
                                                     std::wstring& IntegratedLibrary, const wchar_t* Kind) = 0;
    // An empty path: not found.
    virtual platform::HRESULT FindLibraryOfLibReference(Integer Reserved, const wchar_t* LibRef,
                                                        std::wstring& LibraryPath, std::wstring& Ignored) = 0;
    virtual platform::HRESULT FindFootprint(const wchar_t* Footprint, const wchar_t* Kind, Integer Reserved,
                                            std::wstring& LibraryName, std::wstring& FootprintFile) = 0;
    virtual platform::HRESULT GetFootprintCount(const wchar_t* LibRef, const wchar_t* IntegratedLibrary,
                                                const wchar_t* Kind, Integer& Count) = 0;
    virtual platform::HRESULT GetFootprintName(const wchar_t* LibRef, const wchar_t* IntegratedLibrary,
                                               const wchar_t* Kind, Integer Index, std::wstring& Name) = 0;
};

void InstallIntegratedLibraryManager();
void ResetIntegratedLibraryManager();

}  // namespace trazelle
