// Input that reaches a running process step by step: each scripted step is posted when the
// pump finds the queue empty, as a user's input arrives while the process runs; past the
// script the user gives up with Esc instead of leaving the pump waiting.
#pragma once

#include "EditingFixture.h"
#include "editing/InputSeam.h"
#include "model/primitives/Trackobj.h"

#include <array>
#include <functional>
#include <vector>

namespace editing_test {

// A track's ends as one value, for comparing.
using TEnds = std::array<trazelle::Coord, 4>;
inline TEnds Ends(const trazelle::TTrack* T) { return {T->X1, T->Y1, T->X2, T->Y2}; }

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

// A view fixture whose pointer and keys are scripted steps, at a snap of Mil.
class StepFixture : public ViewFixture {
protected:
    static constexpr trazelle::Coord Mil = 10000;
    static constexpr trazelle::Coord C0 = 1000000;

    void SetUp() override {
        ViewFixture::SetUp();
        Board->SnapGridSizeX = Board->SnapGridSizeY = Mil;
        trazelle::SetModalInput(&Input);
    }
    void TearDown() override {
        trazelle::SetModalInput(nullptr);
        ViewFixture::TearDown();
    }
    // A point DX, DY from the view's centre.
    platform::POINT At(trazelle::Coord DX, trazelle::Coord DY) { return ScreenOf(C0 + DX, C0 + DY); }
    void Start(platform::POINT P) { PointerAt(P); }
    void MoveTo(platform::POINT P) {
        Input.Steps.push_back([=, this] { Move(P); });
    }
    void ClickAt(platform::POINT P) {
        Input.Steps.push_back([=, this] {
            Move(P);
            Click(P);
        });
    }
    void RightClickAt(platform::POINT P) {
        Input.Steps.push_back([=, this] {
            Move(P);
            Mouse(platform::WM_RBUTTONDOWN, P);
            Mouse(platform::WM_RBUTTONUP, P);
        });
    }
    void Press(int Vk) {
        Input.Steps.push_back([=, this] { Key(Vk); });
    }
    bool Idle() const { return Input.Next == Input.Steps.size(); }
    TStepInput Input;
};

}  // namespace editing_test
