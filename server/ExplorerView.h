// The list panel's host view: the document view of kind "PCBExpressionFilter" whose form holds
// the expression frame above the list frame, and which hands the board's view notifications to
// the list frame's operations (redraw-all rebuilds it, the update applies the queued changes).
#pragma once

#include "server/Rt_forms.h"
#include "server/ServerBase.h"

namespace platform {
class TPanel;
class TSplitter;
}  // namespace platform

namespace trazelle {

class TBoard;
class TExpressionFrame;
class TExplorerViewFrame;

// The form of a list panel: the expression area at the top, a splitter, the list below.
class TAbstractExplorerForm : public TServerViewForm {
public:
    explicit TAbstractExplorerForm(platform::TComponent* AOwner);
    // Makes the frames once the form is whole.
    void AfterConstruction() override;
    virtual void CreateFrames() {}

    platform::TPanel& Panel_ExpressionHolder() const { return *FExpressionHolder; }
    platform::TPanel& Panel_ExplorerHolder() const { return *FExplorerHolder; }
    platform::TSplitter& Splitter() const { return *FSplitter; }

private:
    platform::TPanel* FMain;  // the controls are owned by the form
    platform::TPanel* FExpressionHolder;
    platform::TSplitter* FSplitter;
    platform::TPanel* FExplorerHolder;
};

class TPCBView_ExplorerForm : public TAbstractExplorerForm {
public:
    TPCBView_ExplorerForm(platform::TComponent* AOwner, TBoard* ABoard)
        : TAbstractExplorerForm(AOwner), FBoard(ABoard) {}
    // The expression frame first, then the list frame.
    void CreateFrames() override;

    TBoard* Board() const { return FBoard; }
    TExpressionFrame* ExpressionFrame() const { return FExpression; }
    TExplorerViewFrame* ExplorerFrame() const { return FExplorer; }

protected:
    // The list's rows that a refresh while the form was hidden left to be made come first.
    void DoShow() override;

private:
    TBoard* FBoard;  // not owned
    TExpressionFrame* FExpression = nullptr;  // owned by the form
    TExplorerViewFrame* FExplorer = nullptr;
};

class TPCBExplorerServerView : public TServerDocumentView {
public:
    static constexpr const char* ViewKind = "PCBExpressionFilter";

    TPCBExplorerServerView(IServerDocument* AOwnerDocument, TBoard* ABoard);
    // Routes the list notifications to the list frame; every other one changes nothing.
    void ReceiveNotification(INotification* Notification) override;

    TPCBView_ExplorerForm& ExplorerForm() const { return *FExplorerForm; }
    TExplorerViewFrame* ExplorerFrame() const { return FExplorerForm->ExplorerFrame(); }
    // The expression frame as the board and the panels read it (not counted: the form owns it).
    platform::IUnknown* ExpressionFilter() const;

private:
    TPCBView_ExplorerForm* FExplorerForm;  // owned by the view's form slot
};

// The panels' notices of modal edits reach the host's user-interface manager (installed at
// module start-up, reset at its end).
void InstallPanelHostBinding();
void ResetPanelHostBinding();

}  // namespace trazelle
