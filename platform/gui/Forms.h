// Forms and frames: top-level windows with a caption, a border, an active control, modal
// showing with a modal result, the Enter/Esc keys of the default and cancel buttons, key
// preview, and the create/show/close/destroy events. `Screen` lists the forms.
#pragma once

#include "platform/gui/Controls.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class TButton;
class TMainMenu;

using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum TFormStateFlag : unsigned { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Shows the form and waits until it is closed; answers its modal result. A form that is
    // visible already cannot be made modal (EInvalidOperation). With a modal script or in
    // headless mode the script answers (see Modal.h); otherwise a real event loop runs.
    virtual TModalResult ShowModal();
    // Asks to close: a modal form gets mrCancel; another runs CloseQuery and OnClose.
    void Close();
    // OnCloseQuery: answers whether the form may close.
    virtual bool CloseQuery();
    // Frees the form once the current event has been handled (at once without an event loop).
    void Release();

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value);
    unsigned FormState() const { return FFormState; }
    bool Modal() const { return (FFormState & fsModal) != 0; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    // Moves the focus: OnExit of the old control, OnEnter of the new one.
    void SetActiveControl(TWinControl* Control);
    // Moves the focus to the next (or previous) control that can take it, in tab order.
    void SelectNext(TWinControl* Current, bool GoForward);
    void FocusControl(TWinControl* Control) { SetActiveControl(Control); }

    bool KeyPreview = false;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition Position = TPosition::poDesigned;
    TWindowState WindowState = TWindowState::wsNormal;
    std::string HelpFile;
    TMainMenu* Menu = nullptr;

    // Places the form by its Position (centred on the owner form, the screen or the main form).
    void ApplyPosition();
    // The form whose window owns this one (the owner component when it is a form, else the
    // main form); null for none.
    TCustomForm* OwnerForm() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Keys that reach a control of the form pass here first; answer true to use one up (help
    // keys ...). The base uses none.
    virtual bool ChildKey(TWinControl* Sender, std::uint16_t& Key, TShiftState Shift);
    // Tab, arrows, Enter (the focused or default button) and Esc (the cancel button). Answers
    // whether the key was used.
    virtual bool DialogKey(std::uint16_t& Key, TShiftState Shift);

    // Internal: a control is leaving the form (the active control is cleared).
    void ControlRemoving(TControl* Control);
    bool IsDestroyingForm() const { return FDestroying; }

    void SetVisible(bool Value) override;
    // Below the menu bar when the form shows its main menu on the screen.
    TRect ClientRect() const override;
    // A top-level form whose Menu has items when its window is made shows the menu as a menu
    // bar above its client area; a menu drops down with its items as they are then (the item
    // of a drop-down menu is clicked first, so its OnClick can bring the items up to date).
    // Call MenuChanged after changing the top-level items of a form that shows its bar.
    // Without a window (headless) nothing is shown and the client area is the whole form.
    void MenuChanged();
    // The height of the menu bar shown; 0 when none is.
    Integer MenuBarHeight() const;
    // Runs the close steps of a modal form once its modal result is set: CloseQuery and
    // OnClose; a refusal (or caNone) sets the modal result back to mrNone.
    void CloseModal();

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
    void TextChanged() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void DoCreate();
    virtual void DoDestroy();

private:
    TModalResult RunModalLoop();
    TModalResult FModalResult = mrNone;
    unsigned FFormState = 0;
    TWinControl* FActiveControl = nullptr;
    bool FCreateDone = false;
    bool FDestroyDone = false;
    bool FDestroying = false;
    bool FReleased = false;
    void* FModalLoop = nullptr;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner);
};

// A frame: a container of controls that sits on a form or another control.
class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* AOwner);
};

// The forms that exist, the screen size and the active form.
class TScreen {
public:
    Integer Width() const;
    Integer Height() const;
    TRect WorkAreaRect() const;
    Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
    TCustomForm* Forms(Integer Index) const { return FForms.at(static_cast<size_t>(Index)); }
    TCustomForm* ActiveForm() const { return FActiveForm; }
    void SetActiveForm(TCustomForm* Form) { FActiveForm = Form; }

    // Internal bookkeeping of the forms.
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);

private:
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
};

TScreen& Screen();

// Paints a control (a form with all its controls, or any single control) as it shows on the
// screen and saves the picture as PNG. Makes the widgets it needs; raises EInOutError when
// the file cannot be written.
void SaveControlImage(TControl& Control, const std::string& Path);

}  // namespace platform
