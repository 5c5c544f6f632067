/*
 * Connects the model's service interfaces to the server: each class here overrides a set of
 * virtual calls and passes them on to a free server function or to the board's view manager. The
 * classes keep no data of their own, so what a call needs comes in through its arguments.
 * InstallServerSeams registers one static object per interface and then starts the clipboard host.
 * ResetServerSeams undoes this by comparing addresses, so the objects also serve as marks of what
 * was installed from here.
 */
#include "server/ModuleSeams.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "rules/ViolationHandles.h"
#include "server/ClipboardHost.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/ViewManager.h"
#include "server/ruledialogs/SchematicRuleEdit.h"
#include "services/editing/OutlineEditServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/ProcessTableServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/TextServices.h"

#include <string>

namespace trazelle {

namespace {

// Runs Do with the board's view manager; nothing when the board has none.
template <class F>
void WithViewManager(const TBoard& Board, F&& Do) {
    // The manager is looked up afresh on each call and not kept, so views may come and go between
    // two notices. For a board without one, Do is not run and the caller is not told.
    if (TViewManager* M = GetViewManager(Board)) Do(*M);
}

class TServerBoardQueryServices final : public TBoardQueryServices {
public:
    void IncrementDesignator(std::string& Name, std::string_view Step) override {
        // The namespace qualifier is needed in forwards like this one: inside the class the plain
        // name finds the member first, and the call would run into itself without end.
        trazelle::IncrementDesignator(Name, Step);
    }
    // A string_view does not turn into a std::string by itself, hence the explicit copy for the
    // message box.
    bool ConfirmYesNo(std::string_view Text) override { return trazelle::ConfirmYesNo(std::string(Text)); }
    void ShowInformation(std::string_view Text) override { trazelle::ShowInformation(std::string(Text)); }
    // The caption and the step total go over in two calls, the total after the progress has begun.
    // StepProgress and EndProgress name no board or caption, so they act on whatever progress is
    // current.
    void BeginProgress(std::string_view Caption, Integer Steps) override {
        PercentBegin(Caption);
        PercentSetTotal(Steps);
    }
    void StepProgress() override { PercentStep(); }
    void EndProgress() override { PercentEnd(); }
    void PrimitiveRemoved(TBoard& Board, TPrimitive& Object) override {
        WithViewManager(Board, [&](TViewManager& M) { M.PrimitiveRemoved(&Object); });
    }
    // This notice only has the manager refresh its lists; redrawing is asked for separately
    // through RepaintAllViews.
    void DisplayChangeBegins(TBoard& Board) override {
        WithViewManager(Board, [](TViewManager& M) { M.RefreshLists(); });
    }
    void RepaintAllViews(TBoard& Board) override {
        WithViewManager(Board, [](TViewManager& M) { M.RedrawAll(); });
    }
    void ZoomViewsToRect(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        WithViewManager(Board, [&](TViewManager& M) { M.ZoomToRect(X1, Y1, X2, Y2); });
    }
    // On false the four coordinates are left as the caller passed them, so the result must be
    // tested before they are used.
    bool GetBoardOutlineRect(const TBoard& Board, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) override {
        if (!Board.BoardOutline) return false;
        Board.BoardOutline->GetOutlineRectangle(X1, Y1, X2, Y2);
        return true;
    }
    // The view's layer visibility stays with the default until the board view exists.
};

class TServerStatusBarServices final : public TStatusBarServices {
public:
    // Each pane has its own server function, and a pane number other than these three is ignored
    // without an error.
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        switch (Pane) {
            case sbPane1: ShowStatusText1(Text); break;
            case sbPane2: SetPromptPaneText(Text); break;
            case sbPane3: ShowStatusText3(Text); break;
            default: break;
        }
    }
    // No count is kept here, so nested busy states are not tracked at this level.
    void SetStatusBusy(bool Busy) override { Busy ? ShowProgressBar() : HideProgressBar(); }
    void SetStickyStatusText(TBoard* Board, std::string_view Text) override {
        trazelle::SetStickyStatusText(Board, Text);
    }
    void ClearStickyStatusText(TBoard* Board) override { trazelle::ClearStickyStatusText(Board); }
    void RefreshStatusBar(TBoard* Board) override { trazelle::RefreshStatusBar(Board); }
};

class TServerTextServices final : public TTextServices {
public:
    std::string CurrentDateText() override { return trazelle::CurrentDateText(); }
    std::string CurrentTimeText() override { return trazelle::CurrentTimeText(); }
    // Turns the server's output argument into a return value. Result starts empty, and that is
    // what the caller gets if the function writes nothing.
    std::string FilePathInShort(std::string_view Path) override {
        std::string Result;
        ClientFilePathInShort(Path, Result);
        return Result;
    }
    std::string ExtractWholeFileNameFromPath(std::string_view Path) override {
        std::string Result;
        ClientExtractWholeFileName(Path, Result);
        return Result;
    }
    void RepaintPrimitive(TBoard& Board, TPrimitive& Object) override {
        WithViewManager(Board, [&](TViewManager& M) { M.RepaintPrimitive(&Object); });
    }
};

// The violation handles of the batch check's messages and the schematic rule edit.
class TServerProcessTableServices final : public TProcessTableServices {
public:
    // The handles of the batch check's host messages, looked up among the live violations.
    TPrimitive* FindLiveViolation(std::uint64_t Handle) override { return trazelle::FindLiveViolation(Handle); }
    void FocusPrimitive(TBoard& Board, TPrimitive& Object) override {
        WithViewManager(Board, [&](TViewManager& M) { M.FocusPrimitive(&Object); });
    }
    // Parameters goes on by reference, so the edit can change the caller's own text.
    bool EditSchematicRule(std::string& Parameters) override { return EditRuleFromSchematic(Parameters); }
};

// The modal vertex and outline editors keep their defaults until the graphical editor exists.
class TServerOutlineEditServices final : public TOutlineEditServices {
public:
    void UpdateViewsNow(TBoard& Board) override {
        WithViewManager(Board, [](TViewManager& M) { M.UpdateNow(); });
    }
};

// Static objects, because the install functions are given bare addresses: these must stay valid
// for as long as the model may call through them, beyond the end of InstallServerSeams.
TServerBoardQueryServices BoardQueries;
TServerStatusBarServices StatusBar;
TServerTextServices Texts;
TServerProcessTableServices ProcessTable;
TServerOutlineEditServices OutlineEdit;

}  // namespace

void InstallServerSeams() {
    InstallBoardQueryServices(&BoardQueries);
    InstallStatusBarServices(&StatusBar);
    InstallTextServices(&Texts);
    InstallProcessTableServices(&ProcessTable);
    InstallOutlineEditServices(&OutlineEdit);
    StartClipboardHost();
}

// Each service is compared before it is reset. If a test has put its own text services in place,
// the addresses differ and that object stays, while the other four are still taken out. The
// clipboard host has no such test and is stopped on every call.
void ResetServerSeams() {
    if (&BoardQueryServices() == &BoardQueries) InstallBoardQueryServices(nullptr);
    if (&StatusBarServices() == &StatusBar) ResetStatusBarServices();
    if (&TextServices() == &Texts) InstallTextServices(nullptr);
    if (&ProcessTableServices() == &ProcessTable) ResetProcessTableServices();
    if (&OutlineEditServices() == &OutlineEdit) InstallOutlineEditServices(nullptr);
    StopClipboardHost();
}

}  // namespace trazelle
