// A board view of the test's own over a board (offscreen, 400 x 300 pixels at ten pixels to the
// mil, its window centred on (1000000, 1000000)), and the user's input to a modal process
// running in it, step by step: each scripted step is posted when the queue runs empty, and past
// the script the user gives up with Esc, so a process that asks more than the test scripted ends
// instead of waiting.
#pragma once

#include "platform/core/Messages.h"
#include "render/GraphicalView.h"
#include "render/ViewState.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "tests/editing/StepInput.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace trazelle::test {

// Steps posted as the queue runs empty; past them the user gives up with Esc.
class TScriptedInput : public editing_test::TStepInput {
public:
    bool Idle() const { return Next == Steps.size(); }
};

// The scripted input of a view: clicks at board points and keys, in order.
class TScriptedClicks {
public:
    explicit TScriptedClicks(IPCBGraphicalViewInterface* AView = nullptr) : View(AView) { SetModalInput(&Input); }
    ~TScriptedClicks() { SetModalInput(nullptr); }
    TScriptedClicks(const TScriptedClicks&) = delete;
    TScriptedClicks& operator=(const TScriptedClicks&) = delete;

    // A left (or right) click at the board point, the pointer moved there first.
    void ClickAt(Coord X, Coord Y, bool Right = false) {
        Input.Steps.push_back([=, this] {
            const platform::HWND Window = View->GetViewHandle();
            Integer PX = X, PY = Y;
            View->BoardToDevicePoint(PX, PY);
            platform::POINT P{PX, PY};
            platform::ClientToScreen(Window, &P);
            platform::PostMouseInput(Window, platform::WM_MOUSEMOVE, P);
            platform::PostMouseInput(Window, Right ? platform::WM_RBUTTONDOWN : platform::WM_LBUTTONDOWN, P);
            platform::PostMouseInput(Window, Right ? platform::WM_RBUTTONUP : platform::WM_LBUTTONUP, P);
        });
    }
    void Press(int Vk) {
        Input.Steps.push_back([=, this] {
            platform::PostKeyInput(View->GetViewHandle(), platform::WM_KEYDOWN, Vk);
            platform::PostKeyInput(View->GetViewHandle(), platform::WM_KEYUP, Vk);
        });
    }
    bool Idle() const { return Input.Idle(); }

    IPCBGraphicalViewInterface* View;
    TScriptedInput Input;
};

// A view frame of the test's own over the board, with its scripted input.
class TScriptedView : public TScriptedClicks {
public:
    explicit TScriptedView(TBoard& Board) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Frame = platform::TComponent::Create<TGraphicalViewFrame>(nullptr, &Board);
        Frame->SetBounds(0, 0, 400, 320);
        Frame->View().SetBounds(0, 0, 400, 300);
        Frame->View().SetView(0.001, CenteredWindow(1000000, 1000000, 400, 300, 0.001));
        View = Frame->ViewInterface();
    }
    ~TScriptedView() { delete Frame; }

    TGraphicalViewFrame* Frame = nullptr;
};

// The prompts that choices show in the status bar's prompt pane (pane 2), in order; every text
// goes on to the status bar installed before.
class TPromptLog : public TStatusBarServices {
public:
    TPromptLog() : Previous(StatusBarServicesInstalled() ? &StatusBarServices() : nullptr) {
        InstallStatusBarServices(this);
    }
    ~TPromptLog() override { InstallStatusBarServices(Previous); }
    TPromptLog(const TPromptLog&) = delete;
    TPromptLog& operator=(const TPromptLog&) = delete;

    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        if (Pane == 2 && Text != " " && !Text.empty()) Prompts.emplace_back(Text);
        if (Previous) Previous->SetStatusPaneText(Pane, Text);
    }
    void SetStatusBusy(bool Busy) override {
        if (Previous) Previous->SetStatusBusy(Busy);
    }
    void SetStickyStatusText(TBoard* Board, std::string_view Text) override {
        if (Previous) Previous->SetStickyStatusText(Board, Text);
    }
    void ClearStickyStatusText(TBoard* Board) override {
        if (Previous) Previous->ClearStickyStatusText(Board);
    }
    void RefreshStatusBar(TBoard* Board) override {
        if (Previous) Previous->RefreshStatusBar(Board);
    }

    std::vector<std::string> Prompts;

private:
    TStatusBarServices* Previous;
};

}  // namespace trazelle::test
