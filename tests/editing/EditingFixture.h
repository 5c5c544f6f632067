// A board in memory shown in a graphical view frame (offscreen), with the module-wide state a
// modal process needs, and the scripted input that drives the process through the platform's
// queue under the fake clock.
#pragma once

#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "render/DrawPrimitive.h"
#include "render/GraphicalView.h"
#include "render/ViewState.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace editing_test {

inline const bool QtEnvironment = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto Dir = std::filesystem::temp_directory_path() / "trazelle-editing-tests";
    std::filesystem::create_directories(Dir);
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", Dir.c_str(), 0);
    return true;
}();

// The view is 400 x 300 pixels at a thousandth of a pixel per unit (ten pixels to the mil),
// its window centred on (1000000, 1000000).
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        (void)QtEnvironment;
        platform::ResetMessageSystem();
        trazelle::ResetModuleWideState();
        trazelle::CreateEventRouter();
        trazelle::CreateGlobalOptions();
        trazelle::CreateDrawerTable();
        Clock = std::make_unique<platform::ScopedFakeClock>(100000);
        Board = std::make_unique<trazelle::TBoard>();
        Board->ElectricalGridEnabled = false;
        Board->SnapGridSize = Board->SnapGridSizeX = Board->SnapGridSizeY = 10000;
        Frame = platform::TComponent::Create<trazelle::TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, 400, 320);
        Frame->View().SetBounds(0, 0, 400, 300);
        Frame->View().SetView(0.001, trazelle::CenteredWindow(1000000, 1000000, 400, 300, 0.001));
        View = Frame->ViewInterface();
        Window = View->GetViewHandle();
    }
    void TearDown() override {
        delete Frame;
        Board.reset();
        Clock.reset();
        trazelle::FreeDrawerTable();
        trazelle::FreeGlobalOptions();
        trazelle::FreeEventRouter();
        trazelle::ResetModuleWideState();
        platform::ResetMessageSystem();
    }

    // The screen point of a client pixel of the view.
    platform::POINT Screen(int X, int Y) {
        platform::POINT P{X, Y};
        platform::ClientToScreen(Window, &P);
        return P;
    }
    // The screen point of a board point in the view's window.
    platform::POINT ScreenOf(trazelle::Coord X, trazelle::Coord Y) {
        trazelle::Integer PX = X, PY = Y;
        View->BoardToDevicePoint(PX, PY);
        return Screen(PX, PY);
    }
    void PointerAt(platform::POINT P) { platform::SetCursorPos(P.X, P.Y); }
    void Move(platform::POINT P) { platform::PostMouseInput(Window, platform::WM_MOUSEMOVE, P); }
    void Mouse(platform::UINT Message, platform::POINT P) { platform::PostMouseInput(Window, Message, P); }
    void Click(platform::POINT P) {
        Mouse(platform::WM_LBUTTONDOWN, P);
        Mouse(platform::WM_LBUTTONUP, P);
    }
    void Wheel(int Delta, platform::POINT P) { platform::PostMouseInput(Window, platform::WM_MOUSEWHEEL, P, Delta); }
    void Key(int Vk) {
        platform::PostKeyInput(Window, platform::WM_KEYDOWN, Vk);
        platform::PostKeyInput(Window, platform::WM_KEYUP, Vk);
    }

    std::unique_ptr<platform::ScopedFakeClock> Clock;
    std::unique_ptr<trazelle::TBoard> Board;
    trazelle::TGraphicalViewFrame* Frame = nullptr;
    trazelle::IPCBGraphicalViewInterface* View = nullptr;
    platform::HWND Window = nullptr;
};

// Counts the modify events the board sends to its robots.
class TEventCounter : public trazelle::TRobot {
public:
    TEventCounter() : TRobot(1, "Counter") {}
    void OnBeginModify(const trazelle::TPCBEvent&) override { ++Begins; }
    void OnEndModify(const trazelle::TPCBEvent&) override { ++Ends; }
    void OnModifyCancelled(const trazelle::TPCBEvent&) override { ++Cancels; }
    std::array<int, 3> Counts() const { return {Begins, Ends, Cancels}; }
    int Begins = 0, Ends = 0, Cancels = 0;
};

}  // namespace editing_test
