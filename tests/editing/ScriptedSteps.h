// The scripted view fixture of the editors' tests: pointer moves, clicks and keys that reach a
// running process step by step (StepInput.h).
#pragma once

#include "EditingFixture.h"
#include "StepInput.h"
#include "model/primitives/Trackobj.h"

#include <array>
#include <functional>
#include <vector>

namespace editing_test {

// A track's ends as one value, for comparing.
using TEnds = std::array<trazelle::Coord, 4>;
inline TEnds Ends(const trazelle::TTrack* T) { return {T->X1, T->Y1, T->X2, T->Y2}; }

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
