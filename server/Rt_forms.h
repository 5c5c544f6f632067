// The bases of the module's forms.
//
//   TFormWithHelp    F1 and what's-this help from the module's help files: a form, frame or
//                    tab sheet is looked up as "Dlg_<name>" in the id file of the module help
//                    file, a single control in that of the control help file.
//   TServerDialog    every modal dialog: owned by the host's main window, with a help border
//                    icon, centred on the active monitor once it is built; the placement
//                    stands when it is shown.
//   TServerViewForm  forms inside the host's document views: their key strokes go to the
//                    host's shortcuts.
//   TDialogFrame     editor frames placed on dialogs (the rule editors, the option pages).
//   TStringEditDialog the one-line text prompt.
//   TExternalFormComponent  a panel that embeds another server's form.
//
// Help files are opened by the help viewer installed with SetHelpViewer (the host's); without
// one a help request goes nowhere. The monitor of the active window comes from the screen, or
// from the lookup installed with SetActiveMonitorLookup.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "server/ServerBase.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trazelle {

// ---- Placement -----------------------------------------------------------------------------------

// The rectangle of the monitor nearest to the active window (screen coordinates); false when
// there is none.
using TActiveMonitorLookup = std::function<bool(platform::TRect& Monitor)>;
void SetActiveMonitorLookup(TActiveMonitorLookup Lookup);  // empty: the screen
bool GetActiveMonitorRect(platform::TRect& Monitor);

// Centres the form on the active monitor, size unchanged; nothing without a monitor.
void CenterOnActiveMonitor(platform::TCustomForm& Form);
// Moves a window (size unchanged) to the middle of the monitor horizontally and a third of the
// way down vertically.
void PlaceDialogOnMonitor(platform::HWND Window, const platform::TRect& Monitor);

// ---- Help ------------------------------------------------------------------------------------------

// What the help viewer is asked: a topic of a help file by context number, or a pop-up at a
// screen point.
struct THelpRequest {
    std::string HelpFile;
    Integer Context = 0;
    bool Popup = false;
    platform::TPoint At{};  // the pop-up's screen point
    platform::HWND Owner = nullptr;  // the host's application window
};
using THelpViewer = std::function<void(const THelpRequest&)>;
void SetHelpViewer(THelpViewer Viewer);
void ShowHelpRequest(const THelpRequest& Request);

// The help files: "<host folder>Help\<module name>.hlp", the control help file with "wth"
// after the base name, and the host's master help file. The id file of a help file is the same
// path with the extension ".id".
std::string ModuleHelpFileName();
std::string ControlHelpFileName();
std::string MasterHelpFileName();
std::string HelpIdFileName(const std::string& HelpFile);

// The ids of one help file, read from its id file on the first lookup. Values are context
// numbers, or the complement of an index into References (-1 the first) for keys that point
// into another server's help file.
struct THelpIdList {
    std::vector<std::pair<std::string, Integer>> Ids;  // sorted without regard to case
    std::vector<std::string> References;
};

// The context of a key ("Dlg_" + Prefix + "_" + Key with a prefix), 0 for none. A key pointing
// into another server's help file is looked up there, and HelpFile becomes that file.
Integer LookupHelpContext(const std::string& Key, const std::string& Prefix, std::string& HelpFile, THelpIdList& List);

// A form, frame or tab sheet: a control whose help is its own topic.
bool IsHelpContainer(const platform::TControl* Control);

// ---- TFormWithHelp -----------------------------------------------------------------------------------

class TFormWithHelp : public platform::TForm, public IHelpForm {
public:
    explicit TFormWithHelp(platform::TComponent* AOwner);

    void SetHelpEnabled(bool Value) override { FHelpEnabled = Value ? 1 : 0; }
    bool HelpEnabled() const { return FHelpEnabled != 0; }
    bool F1Handled() const { return FF1Handled != 0; }

    // F1 on any control of the form shows its help (and marks it, so that the system's help
    // message that follows does not also pop up what's-this help).
    bool ChildKey(platform::TWinControl* Sender, std::uint16_t& Key, platform::TShiftState Shift) override;
    // The system's help message: context type 1 (a window) shows what's-this help for the
    // control under the mouse unless F1 was just handled. True when it was handled here.
    bool HelpMessage(Integer ContextType, platform::TControl* Control, platform::TPoint MousePos);

    // The help of the nearest help container of the control (or the form's).
    virtual void ShowHelp(platform::TControl* Control);
    void ShowWhatsThisHelp(platform::TControl* Control, platform::TPoint MousePos);

    // The context of a control: forms and frames in the module help file, other controls in
    // the control help file; 0 for none. HelpFile becomes the file that holds it.
    Integer HelpContextOf(const platform::TControl* Control, std::string& HelpFile);
    // The first help-container child (depth first) that has a context, nil for none.
    platform::TControl* FindHelpChild(const platform::TWinControl* Parent);

protected:
    Byte FHelpEnabled = 1;
    Byte FF1Handled = 0;
    THelpIdList FFormHelp;  // ids of forms and frames (module help file)
    THelpIdList FControlHelp;  // ids of single controls (control help file)
};

// ---- TServerDialog -------------------------------------------------------------------------------------

class TServerDialog : public TFormWithHelp {
public:
    explicit TServerDialog(platform::TComponent* AOwner);
    // After the whole construction: the host's main window becomes the owner window, the
    // dialog's controls take the host's look (ApplyTheme) and the dialog is centred on the
    // active monitor; that placement stands when it is shown.
    void AfterConstruction() override;
    // The host's look, painted by the controls themselves: a label in the grey-text colour
    // takes the dark 3D shadow colour and the font "Arial"; a check box is 19 pixels high
    // (and takes the same colours when its text is grey). Child controls and owned components
    // follow.
    void ApplyTheme(platform::TComponent* Component);
    // A control added to the built dialog takes the look at once.
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

    virtual Integer GetDialogValue() { return 0; }
    // The border icons {close, help}.
    virtual Integer GetBorderIcons() { return 17; }

    // The window that owns the dialog's window: the host's main window (0 without a host).
    platform::HWND OwnerWindow() const { return FOwnerWindow; }

private:
    platform::HWND FOwnerWindow = nullptr;
    bool FBuilt = false;  // constructed: later controls are themed as they arrive
};

// ---- TServerViewForm -----------------------------------------------------------------------------------

class TServerViewForm : public TFormWithHelp {
public:
    explicit TServerViewForm(platform::TComponent* AOwner) : TFormWithHelp(AOwner) {}

    // Arrow keys, tab and all keys.
    Integer GetDialogCode() const { return 7; }
    // Key-down and system-key-down go to the host's shortcuts.
    platform::LRESULT WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) override;
    // Offers the key to the host with the Alt, Shift and Ctrl state; when the host used it,
    // the host brings its menus and tool bars up to date. True when used.
    bool PassKeyToHost(Integer KeyCode);
};

// ---- TDialogFrame ----------------------------------------------------------------------------------------

class TDialogFrame : public platform::TFrame {
public:
    explicit TDialogFrame(platform::TComponent* AOwner) : TFrame(AOwner) {}

    // Fill the controls from the edited object / store them back into it.
    virtual void LoadFromData() {}
    virtual void SaveToData() {}
    void GetCaptionInto(std::string& Caption) { GetCaption(Caption); }
    // The page title of an option page; empty for a plain frame.
    virtual void GetCaption(std::string& Caption) { Caption.clear(); }
    // The caption, else the component name, else a number unique to this frame object.
    virtual void GetIdentifier(std::string& Identifier);
};

// ---- TStringEditDialog -----------------------------------------------------------------------------------

// The one-line text prompt "StringEditDialog": the edit "StrEditBox", "OK" ("Button1") and
// "Cancel" ("Button2").
class TStringEditDialog : public TServerDialog {
public:
    explicit TStringEditDialog(platform::TComponent* AOwner);
    platform::TEdit* Edit() const { return FEdit; }

    // Shows the prompt with the text and the caption; on OK the edited text (at most 255
    // characters) replaces the text and the answer is true. Cancel, or a dialog that cannot be
    // made, leaves the text as it was and answers false.
    static bool EditStringDialog(std::string& Text, std::string_view Caption);

private:
    platform::TEdit* FEdit;
};

// ---- TExternalFormComponent -------------------------------------------------------------------------------

// A panel that embeds a form of another server given as IExternalForm: the form takes the
// panel's window as its parent, follows the panel's bounds and takes the focus with it.
class TExternalFormComponent : public platform::TPanel, public IExternalFormHolder {
public:
    explicit TExternalFormComponent(platform::TComponent* AOwner);
    // Hides and detaches the form and lets go of it.
    ~TExternalFormComponent() override;

    IExternalForm* ExternalForm() const { return FExternalForm.Get(); }
    // Detaches the current form (if any) and embeds the new one: the panel takes its caption,
    // its window is made anew and the form is given this panel as its holder. The same form
    // again changes nothing.
    virtual void SetExternalForm(IExternalForm* Form);
    // The form takes the focus, then OnFormFocused runs.
    virtual void FocusExternalForm();
    std::function<void()> OnFormFocused;

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // Only when the panel has a window and is enabled.
    void SetFocus() override;
    // The embedded form's window answers the dialog-code query; 0 without a form.
    platform::LRESULT GetDialogCode();
    // Drops the panel's window; the form is detached first.
    void DestroyPanelWindow();

    // IExternalFormHolder: the panel's window, 0 while it has none.
    platform::HWND GetWindow() override { return WindowAllocated() ? Handle() : nullptr; }
    // The holder lives as long as its owner keeps the panel; references do not count.
    platform::HRESULT QueryInterface(const platform::GUID& IID, void** Object) override;
    platform::ULONG AddRef() override { return 1; }
    platform::ULONG Release() override { return 1; }

private:
    ComPtr<IExternalForm> FExternalForm;
};

// A borderless panel owned by the dialog takes the control's place (parent, anchors, bounds,
// tab order) and draws a one-pixel border in the button-shadow colour; the control loses its
// own border, moves into the panel with tab order 0 and fills it. Answers the panel.
platform::TPanel* WrapInBorderPanel(platform::TCustomForm& Dialog, platform::TWinControl& Control);

// Empties the help viewer and the monitor lookup (module end, tests).
void ResetFormBases();

}  // namespace trazelle
