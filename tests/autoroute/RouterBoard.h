// A board for the router tests, and a settings folder of its own for the debug settings file.
#pragma once

#include "ScratchSettings.h"
#include "platform/core/MessageBox.h"
#include "tests/tools/NetBoard.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {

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
