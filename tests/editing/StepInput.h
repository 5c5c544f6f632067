// Input that reaches a running modal process step by step: each scripted step is posted when
// the pump finds the queue empty, as a user's input arrives while the process runs; past the
// script the user gives up with Esc instead of leaving the pump waiting.
#pragma once

#include "editing/InputSeam.h"
#include "platform/core/Messages.h"

#include <functional>
#include <vector>

namespace editing_test {

class TStepInput : public trazelle::TModalInput {
public:
    std::vector<std::function<void()>> Steps;
    std::size_t Next = 0;
    bool Peek(platform::MSG& Msg, platform::HWND Window, platform::UINT Min, platform::UINT Max, bool Remove) override {
        if (TModalInput::Peek(Msg, Window, Min, Max, Remove)) return true;
        if (Min != 0 || Max != 0 || Next >= Steps.size()) return false;
        Steps[Next++]();
        return TModalInput::Peek(Msg, Window, Min, Max, Remove);
    }
    void Wait(platform::DWORD TimeoutMs) override {
        if (Next < Steps.size())
            Steps[Next++]();
        else if (TimeoutMs != 0)
            platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE);
    }
};

}  // namespace editing_test
