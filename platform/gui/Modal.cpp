/*
 * Answers modal forms from a queue of prepared answers instead of waiting for a user. Answers join
 * the back of the queue, from code or parsed from a script text; Run takes out the first that
 * matches the form, applies it and tries to close the form, and repeats this while the form stays
 * open and an answer matches. After that it falls back to the default button and then to mrCancel.
 * Run also records the form before touching it and fills in the result at the end. Popup choices
 * wait in a queue of their own.
 */
#include "platform/gui/Modal.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include <algorithm>

namespace platform {

TModalScript& TModalScript::Instance() {
    static TModalScript Script;
    return Script;
}

// The first entry with that name wins, without regard to case. An empty result can mean either no
// such control or a control that was shown empty.
std::string TModalFormRecord::Value(const std::string& ControlName) const {
    for (const auto& [Name, V] : Values)
        if (CompareAnsiText(Name, ControlName, false) == 0) return V;
    return std::string();
}

void TModalScript::Answer(TModalAnswer Answer) { FAnswers.push_back(std::move(Answer)); }

void TModalScript::PressButton(const std::string& Form, const std::string& Button) {
    TModalAnswer A;
    A.Form = Form;
    A.Button = Button;
    Answer(std::move(A));
}

void TModalScript::CloseWith(const std::string& Form, TModalResult Result) {
    TModalAnswer A;
    A.Form = Form;
    A.Result = Result;
    Answer(std::move(A));
}

void TModalScript::ChoosePopupItem(const std::string& Caption) { FPopupChoices.push_back(Caption); }

std::string TModalScript::TakePopupChoice() {
    if (FPopupChoices.empty()) return std::string();
    std::string C = std::move(FPopupChoices.front());
    FPopupChoices.pop_front();
    return C;
}

bool TModalScript::Active() const { return FHeadless || !FAnswers.empty() || Unattended(); }

void TModalScript::Reset() {
    FAnswers.clear();
    FPopupChoices.clear();
    FShown.clear();
}

void TModalScript::LoadFromText(const std::string& Text) {
    TStringList Lines;
    Lines.SetText(Text);
    // Answers are collected here and queued only after the last line has parsed, so a malformed
    // line leaves the queue as it was.
    std::vector<TModalAnswer> Parsed;
    for (Integer I = 0; I < Lines.Count(); ++I) {
        const std::string Line = Trim(Lines[I]);
        if (Line.empty() || Line[0] == ';' || Line[0] == '#') continue;
        if (Line.front() == '[') {
            // "[]" has two characters and is refused, while "[*]" becomes an empty form name,
            // which Matches accepts for any form.
            if (Line.back() != ']' || Line.size() < 3)
                throw EModalScriptError("Line " + std::to_string(I + 1) + " of the modal script: bad section");
            TModalAnswer A;
            A.Form = Line.substr(1, Line.size() - 2);
            if (A.Form == "*") A.Form.clear();
            Parsed.push_back(std::move(A));
            continue;
        }
        // Only the first "=" splits the line, so "Grid=Name=Bob" gives the key "Grid" and the
        // value "Name=Bob". A line such as "=x" or a value before the first section is refused.
        const size_t Eq = Line.find('=');
        if (Eq == std::string::npos || Eq == 0 || Parsed.empty())
            throw EModalScriptError("Line " + std::to_string(I + 1) + " of the modal script: expected name=value");
        const std::string Key = Trim(Line.substr(0, Eq)), Val = Trim(Line.substr(Eq + 1));
        TModalAnswer& A = Parsed.back();
        if (CompareAnsiText(Key, "@press", false) == 0) {
            A.Button = Val;
        } else if (CompareAnsiText(Key, "@result", false) == 0) {
            try {
                // std::stoi stops at the first character that is no digit: "2x" gives 2 with Used
                // 1, which differs from the length 2. The throw lands in the handler below, so it
                // is reported with the line number like stoi's own errors.
                size_t Used = 0;
                A.Result = std::stoi(Val, &Used);
                if (Used != Val.size()) throw std::invalid_argument(Val);
            } catch (const std::exception&) {
                throw EModalScriptError("Line " + std::to_string(I + 1) + " of the modal script: bad result");
            }
        } else {
            A.Values.emplace_back(Key, Val);
        }
    }
    for (auto& A : Parsed) FAnswers.push_back(std::move(A));
}

bool TModalScript::Matches(const TModalAnswer& A, const TCustomForm& Form) const {
    if (A.Form.empty()) return true;
    return CompareAnsiText(A.Form, Form.Name(), false) == 0 || CompareAnsiText(A.Form, Form.ClassName(), false) == 0 ||
           CompareAnsiText(A.Form, Form.Caption(), false) == 0;
}

TControl* FindFormControl(const TCustomForm& Form, const std::string& Name) {
    // A component of that name that is not a control, such as a menu item, fails the cast, and the
    // search goes on among the child controls.
    if (auto* C = dynamic_cast<TControl*>(Form.FindComponentDeep(Name))) return C;
    return Form.FindControlDeep(Name);
}

TModalFormRecord RecordForm(const TCustomForm& Form) {
    TModalFormRecord R;
    R.FormClass = Form.ClassName();
    R.FormName = Form.Name();
    R.Caption = Form.Caption();
    Form.ForEachChild([&](TControl& C) {
        if (!C.Name().empty() && C.HasScriptValue()) R.Values.emplace_back(C.Name(), C.GetScriptValue());
    });
    return R;
}

// The order is fixed: values first, then the action, then the button or the result, so the action
// and the click see the new values. A missing control raises at once, and the values set before it
// stay set.
void TModalScript::Apply(TModalAnswer& A, TCustomForm& Form) {
    for (const auto& [Name, Value] : A.Values) {
        TControl* C = FindFormControl(Form, Name);
        if (!C)
            throw EModalScriptError("Form " + Form.Name() + " (" + Form.ClassName() + ") has no control named " + Name);
        C->SetScriptValue(Value);
    }
    if (A.Action) A.Action(Form);
    if (!A.Button.empty()) {
        TControl* C = FindFormControl(Form, A.Button);
        // A menu item of the form (a popup's command) is pressed as a user chooses it.
        if (auto* Item = C ? nullptr : dynamic_cast<TMenuItem*>(Form.FindComponentDeep(A.Button))) {
            if (!Item->Enabled || !Item->Visible)
                throw EModalScriptError("Menu item " + A.Button + " of form " + Form.Name() + " cannot be chosen");
            Item->Click();
            return;
        }
        if (!C)
            throw EModalScriptError("Form " + Form.Name() + " (" + Form.ClassName() + ") has no button named " +
                                    A.Button);
        if (!C->EnabledInTree() || !C->Showing())
            throw EModalScriptError("Button " + A.Button + " of form " + Form.Name() + " cannot be pressed");
        C->Click();
    } else if (A.Result != mrNone) {
        // Reached only without a button name; when an answer has both, the button decides and
        // Result is ignored.
        Form.SetModalResult(A.Result);
    }
}

namespace {
TButton* DefaultButton(const TCustomForm& Form) {
    TButton* Found = nullptr;
    Form.ForEachChild([&](TControl& C) {
        auto* B = dynamic_cast<TButton*>(&C);
        // The walk visits every child, so the test of Found keeps the first match in tree order.
        if (!Found && B && B->Default && B->CanFocus()) Found = B;
    });
    return Found;
}
}  // namespace

TModalResult TModalScript::Run(TCustomForm& Form) {
    // An index is kept, not a reference: a click below may show another modal form, whose own Run
    // appends to FShown and can move its elements.
    const size_t RecordIndex = FShown.size();
    FShown.push_back(RecordForm(Form));
    // The result is read again after CloseModal because a form that refuses to close shows it by
    // going back to mrNone.
    auto TryClose = [&Form]() -> bool {
        if (Form.ModalResult() == mrNone) return false;
        Form.CloseModal();
        return Form.ModalResult() != mrNone;
    };
    bool Closed = false;
    // The queued answers for this form, one after the other while it stays open.
    for (;;) {
        auto It =
            std::find_if(FAnswers.begin(), FAnswers.end(), [&](const TModalAnswer& A) { return Matches(A, Form); });
        if (It == FAnswers.end()) break;
        // The answer leaves the queue before it is applied. Applying it may run a nested form that
        // takes answers from the same queue, which would invalidate the iterator.
        TModalAnswer A = std::move(*It);
        FAnswers.erase(It);
        Apply(A, Form);
        if (TryClose()) {
            Closed = true;
            break;
        }
    }
    if (!Closed) {
        // Unanswered: Enter on the default button, then the close box (mrCancel).
        if (TButton* B = DefaultButton(Form)) {
            B->Click();
            Closed = TryClose();
        }
        // Also reached when the default button was clicked but left the form open.
        if (!Closed) {
            Form.SetModalResult(mrCancel);
            Closed = TryClose();
        }
        if (!Closed)
            throw EModalScriptError("Modal form " + Form.Name() + " (" + Form.ClassName() + ") refused to close");
    }
    FShown[RecordIndex].Result = Form.ModalResult();
    return Form.ModalResult();
}

}  // namespace platform
