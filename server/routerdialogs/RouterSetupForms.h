// The autorouter's two forms. The setup dialog ("Zelta Routing Strategies") lists the user's
// strategies and the built-in ones and lets the user choose the board's, add, remove, edit and
// duplicate strategies and open the design rules; a built-in strategy can be chosen and
// duplicated but not edited, removed or renamed. The strategy editor ("Zelta Strategy Editor")
// edits one strategy's name, description, via bias and pass list.
//
// Nothing changes before the setup dialog is confirmed: the strategies live in the form's own
// list, and only OK (or "Route All") gives the board a copy of the chosen one and stores the
// user's strategies in the registry.
#pragma once

#include "autoroute/Strategies.h"
#include "server/Rt_forms.h"

#include <string>
#include <string_view>

namespace platform {
class TButton;
class TEdit;
class TGroupBox;
class TPageControl;
class TTabSheet;
class TTrackBar;
class TTreeList;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;

class TZeltaSetup : public TServerDialog {
public:
    TZeltaSetup(platform::TComponent* Owner, TBoard& ABoard, std::string_view ConfirmCaption);

    // One row per strategy of the list, the board's strategy (by name, without regard to case)
    // focused, else the first.
    void FillGrid();
    void UpdateButtons();
    TZeltaStrategy* FocusedStrategy() const;
    // The handlers of the buttons (Remove and Edit only while enabled).
    void AddStrategy();
    void RemoveStrategy();
    void EditFocused();
    void DuplicateFocused();
    void OpenRules();
    // On confirm: the list in the rows' order, the board's strategy a copy of the focused
    // row's, the user's strategies stored.
    void ApplyConfirmed();

    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;
    platform::TButton* Button_Rules;
    platform::TPageControl* MainTab;
    platform::TTabSheet* Sheet_Strategies;
    platform::TTreeList* Grid_Strategies;
    platform::TButton* Button_Add;
    platform::TButton* Button_Remove;
    platform::TButton* Button_Edit;
    platform::TButton* Button_Duplicate;

    TBoard& Board;
    autoroute::TZeltaStrategies Strategies;

private:
    platform::TTreeListNode* AddRow(TZeltaStrategy& Strategy);
};

class TZeltaStrategySetup : public TServerDialog {
public:
    TZeltaStrategySetup(platform::TComponent* Owner, TZeltaStrategy& AStrategy);

    void AddPass();
    void RemovePass();
    void MovePassUp();
    void MovePassDown();
    // Name, description, via bias and passes into the strategy (the name and description only
    // when they could be edited).
    void WriteBack();

    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;
    platform::TGroupBox* Group_Options;
    platform::TEdit* Edit_Name;
    platform::TEdit* Edit_Description;
    platform::TTrackBar* TrackBar_Vias;
    platform::TTreeList* Grid_AvailablePasses;
    platform::TTreeList* Grid_ActualPasses;
    platform::TButton* Button_Add;
    platform::TButton* Button_Remove;
    platform::TButton* Button_MoveUp;
    platform::TButton* Button_MoveDown;

    TZeltaStrategy& Strategy;  // not owned
};

// The passes the editor offers, in list order: name and description.
struct TAvailablePass {
    const char* Name;
    const char* Description;
};
const std::vector<TAvailablePass>& AvailablePasses();

// The strategy editor; true when confirmed (the strategy is changed only then).
bool EditStrategy(TZeltaStrategy& Strategy);
// The setup dialog with the confirm button captioned ConfirmCaption; true when confirmed.
bool ShowSetupDialog(TBoard& Board, std::string_view ConfirmCaption);

// The forms as the AutoRoute process opens them.
void InstallRouterDialogsUnit();
void ResetRouterDialogsUnit();

}  // namespace trazelle
