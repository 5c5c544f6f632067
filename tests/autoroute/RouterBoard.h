// A board for the router tests, and a settings folder of its own for the debug settings file.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "tests/tools/NetBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace trazelle::test {

// Points the settings folder at a scratch folder for the life of the object.
class ScratchSettingsFolder {
public:
    ScratchSettingsFolder() {
        Folder = platform::CreateTempFolder("trazelle-router");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
    }
    ~ScratchSettingsFolder() { unsetenv("TRAZELLE_SETTINGS_DIR"); }
    void Write(const std::string& Name, const std::string& Text) const {
        platform::WriteFileAtomic(Folder + "\\" + Name, Text);
    }
    std::string Folder;
};

// The net tools' board fixture, with the message transcript cleared.
class RouterBoard : public NetBoard {
protected:
    RouterBoard() { platform::ClearMessageTranscript(); }

    // The texts of the boxes shown since the fixture began.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript())
            if (E.Kind == platform::TTranscriptKind::Box) Texts.push_back(E.Text);
        return Texts;
    }
};

}  // namespace trazelle::test
