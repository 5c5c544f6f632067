// Scripted answers to modal forms, for tests and for the host's headless mode.
//
// Every modal form shown while a script is active, in headless mode or in an unattended run
// (platform/core/MessageBox.h), is answered without an event loop: it is recorded (class,
// name, caption and the values of its named controls as shown), then the first queued answer
// that matches it sets control values by name, runs its action and presses a button by name
// or sets a modal result. A form without a matching answer takes its default button (pressed
// as Enter would), else closes with mrCancel. A form that keeps refusing to close raises
// EModalScriptError instead of hanging.
#pragma once

#include "platform/gui/Forms.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class EModalScriptError : public Exception {
public:
    using Exception::Exception;
};

struct TModalFormRecord {
    std::string FormClass;
    std::string FormName;
    std::string Caption;
    // The named controls with a value, in tree order, as the form was shown.
    std::vector<std::pair<std::string, std::string>> Values;
    TModalResult Result = mrNone;
    // The value of a named control as shown ("" when there was none).
    std::string Value(const std::string& ControlName) const;
};

struct TModalAnswer {
    // Matches the form's name, class name or caption without regard to case; empty: any form.
    std::string Form;
    // Control name and value, set in order as a user would (firing the user's events).
    std::vector<std::pair<std::string, std::string>> Values;
    // Runs after the values are set.
    std::function<void(TCustomForm& Form)> Action;
    // The button (or menu item of the form) to press by name; when empty, Result is set as the modal result (mrNone: the
    // form's default answer).
    std::string Button;
    TModalResult Result = mrNone;
};

class TModalScript {
public:
    static TModalScript& Instance();

    void Answer(TModalAnswer Answer);
    // Shorthands: press the named button / close with a result, for the form matching Form.
    void PressButton(const std::string& Form, const std::string& Button);
    void CloseWith(const std::string& Form, TModalResult Result);
    // The next popup menu that pops up in headless mode clicks its item with that caption
    // (without "&" marks, without regard to case); unknown captions raise EModalScriptError.
    void ChoosePopupItem(const std::string& Caption);

    // Reads answers from a script text: sections "[form]" with lines "control=value",
    // "@press=button" and "@result=number" ("[*]" answers any form). Raises EModalScriptError
    // on a malformed line.
    void LoadFromText(const std::string& Text);

    // True while answers are queued, in headless mode, or while the run is unattended
    // (platform/core/MessageBox.h).
    bool Active() const;
    void SetHeadless(bool Value) { FHeadless = Value; }
    bool Headless() const { return FHeadless; }

    const std::vector<TModalFormRecord>& Shown() const { return FShown; }
    size_t PendingAnswers() const { return FAnswers.size(); }
    // Drops the queued answers, the popup choices and the records; headless mode is kept.
    void Reset();

    // Internal: answers the form that ShowModal is showing; answers its modal result.
    TModalResult Run(TCustomForm& Form);
    // Internal: the next popup choice, or "" for none.
    std::string TakePopupChoice();

private:
    bool Matches(const TModalAnswer& A, const TCustomForm& Form) const;
    void Apply(TModalAnswer& A, TCustomForm& Form);
    std::deque<TModalAnswer> FAnswers;
    std::deque<std::string> FPopupChoices;
    std::vector<TModalFormRecord> FShown;
    bool FHeadless = false;
};

// Records what a form shows: every named control below it with a script value.
TModalFormRecord RecordForm(const TCustomForm& Form);
// Finds a control by name on the form: its owned components first, then its child controls.
TControl* FindFormControl(const TCustomForm& Form, const std::string& Name);

}  // namespace platform
