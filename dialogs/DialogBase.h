// The base of every dialog of the property dialog library, the themed controls its forms are
// made of, the short strings that cross the library's exported entries, and a small builder
// that lays the controls of a form out in rows.
//
// A dialog runs in three steps (RunDialog): SetState_AllControls copies the proxies into the
// controls, the form is shown modally, and only on OK GetState_AllControls copies the controls
// back into the proxies and writes them to the editor module. Headless (and under a modal
// script) the form is answered by the script, as every form of the platform is.
//
// The themed controls remember what the dialog put into them (MarkShown, called by the value
// field routines of ValueFields.h), so that a field the user left alone gives back exactly the
// value that was read, not the value its rounded text would read as.
#pragma once

#include "dialogs/Proxies.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define DORVATZ_EXPORT extern "C" __attribute__((visibility("default")))

namespace dorvatz {

using platform::Integer;

// ---- Short strings ------------------------------------------------------------------------------

// A short string as the exported entries take it: a length byte and at most 255 characters.
using TShortString = PcbApiShortString;

// The text of a short string passed by address (empty for nil).
std::string FromShortString(const TShortString* S);
// Writes Text (cut to Capacity, at most 255 characters) into S; nothing for nil.
void ToShortString(TShortString* S, std::string_view Text, std::size_t Capacity = 255);

// ---- Themed controls ----------------------------------------------------------------------------

// An edit field that remembers the text the dialog showed in it.
class TTeThemeEdit : public platform::TEdit {
public:
    using platform::TEdit::TEdit;
    // Records the current text as the one shown.
    void MarkShown();
    // True while the text is the one shown (also when nothing was recorded).
    bool Unchanged() const { return !FRecorded || Text() == FShown; }

private:
    std::string FShown;
    bool FRecorded = false;
};

// A combo box whose items may carry a value (a layer number, a net handle ...), and that
// remembers the selection the dialog showed.
class TTeThemeComboBox : public platform::TComboBox {
public:
    explicit TTeThemeComboBox(platform::TComponent* AOwner);
    // Clears the items and their values.
    void ClearItems();
    void AddItem(const std::string& Text, std::int64_t Value = 0);
    // The value of an item; 0 outside the list.
    std::int64_t ItemValue(Integer Index) const;
    // The first item that carries Value, -1 for none.
    Integer IndexOfValue(std::int64_t Value) const;
    // Records the current selection as the one shown.
    void MarkShown();
    bool Unchanged() const { return !FRecorded || (ItemIndex() == FShownIndex && Text() == FShownText); }
    // What was recorded, to be put back after the dialog refills the list itself.
    struct TShown {
        Integer Index;
        std::string Text;
        bool Recorded;
    };
    TShown Shown() const { return {FShownIndex, FShownText, FRecorded}; }
    void RestoreShown(const TShown& S) {
        FShownIndex = S.Index;
        FShownText = S.Text;
        FRecorded = S.Recorded;
    }

private:
    std::vector<std::int64_t> FValues;
    Integer FShownIndex = -1;
    std::string FShownText;
    bool FRecorded = false;
};

// A check box that remembers the state the dialog showed.
class TTeThemeCheckBox : public platform::TCheckBox {
public:
    using platform::TCheckBox::TCheckBox;
    void MarkShown() {
        FShown = State();
        FRecorded = true;
    }
    bool Unchanged() const { return !FRecorded || State() == FShown; }

private:
    platform::TCheckBoxState FShown = platform::TCheckBoxState::cbUnchecked;
    bool FRecorded = false;
};

class TTeThemeRadioButton : public platform::TRadioButton {
public:
    using platform::TRadioButton::TRadioButton;
    void MarkShown() {
        FShown = Checked();
        FRecorded = true;
    }
    bool Unchanged() const { return !FRecorded || Checked() == FShown; }

private:
    bool FShown = false;
    bool FRecorded = false;
};

class TTeThemeListBox : public platform::TListBox {
public:
    using platform::TListBox::TListBox;
};

class TTeThemeButton : public platform::TButton {
public:
    using platform::TButton::TButton;
};

class TTeThemeSpinEdit : public platform::TSpinEdit {
public:
    using platform::TSpinEdit::TSpinEdit;
    void MarkShown() {
        FShown = Text();
        FRecorded = true;
    }
    bool Unchanged() const { return !FRecorded || Text() == FShown; }

private:
    std::string FShown;
    bool FRecorded = false;
};

// ---- The dialog base --------------------------------------------------------------------------------

class TLibraryDialog : public platform::TForm {
public:
    // FormName: the form's name, by which a modal script answers it; Caption its caption.
    TLibraryDialog(const std::string& FormName, const std::string& Caption);
    ~TLibraryDialog() override;

    // Fills the controls, shows the form modally and, on OK only, reads the controls back.
    // Answers whether OK was pressed.
    bool RunDialog();

    // The Help button found on the form (the last button captioned "Help" or "&Help"), or null.
    platform::TButton* HelpButton() const { return FHelpButton; }

    // Finishes the form once its controls are made: finds the Help button and binds it.
    void FinishForm();
    // True when the user changed a themed control from what the dialog showed in it.
    bool AnyControlChanged() const;

    // Asks the host, through the module, to show a help topic ("Client:RunHelpTopic").
    static void RunHelp(std::string_view FileName, std::string_view Topic, bool Popup);

protected:
    // Copies the proxies into the controls / the controls into the proxies and writes them
    // back. The base does nothing.
    virtual void SetState_AllControls() {}
    virtual void GetState_AllControls() {}
    virtual void SetupHelpButtonClickEvent();
    virtual void HelpButtonClickEvent();
    virtual void SetUpComponentHandles();
    // Gives the form the host's dialog font, when the host offers one, before showing it.
    void DoShow() override;
    // The form colour of the current theme.
    void ApplyThemeFormColor();

private:
    platform::TButton* FHelpButton = nullptr;
};

// A dialog made for one call of an entry, freed (with its form's destroy steps) at the end.
struct TDialogFree {
    void operator()(platform::TComponent* C) const { C->Free(); }
};
template <class T>
using TDialogPtr = std::unique_ptr<T, TDialogFree>;
template <class T, class... A>
TDialogPtr<T> MakeDialog(A&&... Args) {
    return TDialogPtr<T>(platform::TComponent::Create<T>(std::forward<A>(Args)...));
}

// The text of the parameters of a help request: "FileName = <file> | Topic = <topic> | Popup =
// TRUE" (or FALSE). "|" and "=" inside the file name and topic are dropped, so that they cannot
// add or change parameters; the text is cut to 255 characters.
std::string HelpRequestParameters(std::string_view FileName, std::string_view Topic, bool Popup);

// The answer of a change dialog's entry: 1 on OK, 7 ("no change") otherwise.
inline constexpr std::uint8_t DialogOk = 1;
inline constexpr std::uint8_t DialogNoChange = 7;

// Runs Body and answers its result; an exception (which must never leave an exported entry)
// answers Failed.
template <class R, class F>
R GuardedEntry(R Failed, F&& Body) noexcept {
    try {
        return Body();
    } catch (...) {
        return Failed;
    }
}

// The entry of a change dialog: makes the dialog D from Args (its proxies are read), runs it and
// frees it; 1 on OK, 7 otherwise (also when anything failed). OK with every control as the
// dialog showed it is no change either: it answers 7, so that the editor re-derives nothing
// from an object that stayed as it was.
template <class D, class... A>
std::int32_t RunChangeDialogEntry(A... Args) noexcept {
    return GuardedEntry<std::int32_t>(DialogNoChange, [&]() -> std::int32_t {
        const auto Dialog = MakeDialog<D>(Args...);
        return Dialog->RunDialog() && Dialog->AnyControlChanged() ? DialogOk : DialogNoChange;
    });
}

// ---- Laying out a form ------------------------------------------------------------------------------

// Places controls on a parent in rows: a caption label at the left and the control beside it.
class TFormRows {
public:
    TFormRows(platform::TWinControl& Parent, Integer Left, Integer Top, Integer LabelWidth = 90,
              Integer FieldWidth = 110, Integer RowHeight = 24);
    // A labelled field made by the caller: placed in the next row.
    template <class T>
    T& Field(const std::string& Name, const std::string& Label) {
        T* C = new T(Owner());
        Place(*C, Name, Label);
        return *C;
    }
    // A check box (or radio button) with its caption, in the next row.
    template <class T>
    T& Check(const std::string& Name, const std::string& Caption) {
        T* C = new T(Owner());
        PlaceCheck(*C, Name, Caption);
        return *C;
    }
    TTeThemeEdit* Edit(const std::string& Name, const std::string& Label) { return &Field<TTeThemeEdit>(Name, Label); }
    TTeThemeComboBox* Combo(const std::string& Name, const std::string& Label) {
        return &Field<TTeThemeComboBox>(Name, Label);
    }
    TTeThemeCheckBox* CheckBox(const std::string& Name, const std::string& Caption) {
        return &Check<TTeThemeCheckBox>(Name, Caption);
    }
    // A label of its own in the next row.
    platform::TLabel& Note(const std::string& Caption);
    void Skip(Integer Rows = 1) { FTop += Rows * FRowHeight; }
    Integer Bottom() const { return FTop; }

private:
    platform::TComponent* Owner() const;
    void Place(platform::TControl& C, const std::string& Name, const std::string& Label);
    void PlaceCheck(platform::TControl& C, const std::string& Name, const std::string& Caption);
    platform::TWinControl& FParent;
    Integer FLeft, FTop, FLabelWidth, FFieldWidth, FRowHeight;
};

// A group box on Parent at the given place.
platform::TGroupBox& AddGroup(platform::TWinControl& Parent, const std::string& Name, const std::string& Caption,
                              Integer Left, Integer Top, Integer Width, Integer Height);
// The OK and Cancel buttons (named OKName and CancelName) at the bottom right of the form,
// with modal results 1 and 2; OK is the default button, Cancel the cancel button.
void AddOkCancel(platform::TCustomForm& Form, const std::string& OkName = "OK",
                 const std::string& CancelName = "Cancel");

}  // namespace dorvatz
