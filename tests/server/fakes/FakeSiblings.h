// The state of the fake sibling modules and the fake dialog library that the server tests
// build as shared libraries. A test loads a fake as the host would, finds its state through
// the exported entry "<Fake>_State" and sets what the fake answers or reads what it was given.
#pragma once

#include "server/SiblingModules.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fakes {

// ---- The workspace manager -------------------------------------------------------------------

struct TFakeProject {
    std::string Name;
    std::vector<std::string> Documents;  // full paths in the project's order
};

struct THolvaneState {
    std::vector<TFakeProject> Projects;
    std::vector<std::string> Messages;  // "Class|Text|Document|CallBackProcess|CallBackParameters"
    int GetWorkspaceCalls = 0;
    bool Raise = false;  // GetWorkspace raises
};

// ---- The integrated-library server -----------------------------------------------------------

struct TFakeModel {
    std::string Name;
    std::string Library;  // the library file name or path that holds it ("" for any)
    std::string FoundIn;
    std::string Path;
};

struct TQuilletState {
    std::vector<TFakeModel> Models;
    std::vector<TFakeModel> Integrated;  // Library: the integrated library's name
    std::vector<std::string> Calls;
    // What a browse answers.
    std::string BrowseName, BrowseLibraryFile;
    bool Fail = false;  // every operation answers a failure
};

// ---- The schematic server ---------------------------------------------------------------------

struct TFakeSchObject {
    std::vector<std::string> Texts = std::vector<std::string>(6);
    std::vector<std::int32_t> Values = std::vector<std::int32_t>(18);
    bool Locks[2] = {false, false};
    trazelle::TSchGrafFields Graf;
    // An implementation.
    std::string ModelName, SecondText, Description, PinMap;
    bool IntegratedAvailable = false, UseIntegrated = false;
    std::int32_t Value1 = 0, Value2 = 0;
    std::vector<trazelle::TModelDatafileLink> Links;
    int Writes = 0;
};

struct TKelsorState {
    std::map<trazelle::TSchHandle, TFakeSchObject> Objects;
    std::string EditedPinMap;  // what the pin map editor writes
    std::vector<std::string> Calls;
};

// ---- The dialog library ------------------------------------------------------------------------

struct TDorvatzState {
    std::vector<std::string> Calls;  // "Entry(arg,arg)"
    std::int32_t Answer = 1;  // what the change dialogs answer
    std::vector<std::string> SortList;
    std::uint8_t AnnotateOk = 1, AnnotateOrder = 3;
    std::int32_t JumpX = 0, JumpY = 0;
    std::int32_t ListIndex = 0;
};

}  // namespace fakes
