// Call tips and value lists on query memos.
//
// A memo with a TMemoHint gets three aids while the user types a query:
//   - a call tip over the function call around the caret, listing its arguments with the
//     current one between "~" (the memo shows that part highlighted);
//   - a list of values for the current argument (the board's net names for InNet, ...), from
//     the value callback registered for that function and argument;
//   - a list of the function names that complete the word at the caret, with each name's
//     description beside the list.
// Typing "(", ")" or "," or pressing Ctrl+Space opens the list; choosing an item replaces the
// argument or word at the caret and closes the call where the registration says so.
//
// The registrations are process-wide (RegisterParamCompletion); the text functions below work
// on a plain text and an offset into it (lines joined with CR LF), so they hold without a memo.
//
//     RegisterParamCompletion("InNet", 0, "Net name", true, true,
//                             [](TBoard* B, std::vector<std::string>& L) { ... });
//     AttachMemoHint(Memo, [] { return std::make_unique<TPCBExpressionEngine>(nullptr); },
//                    nullptr, [&] { return Board; });
//     BuildCallTip("HasFootprintPad", 1);   // "<unknown>, ~Pad name~"
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/CodeMemo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TExpressionEngine;

// Adds the candidate values of an argument to List; Context is the board the memo edits for
// (nil when there is none).
using TParamValuesCallback = std::function<void(TBoard* Context, std::vector<std::string>& List)>;

// One registered argument of a function.
struct TParamDesc {
    // The argument position from 0; negative: every argument from its place on (repeating).
    Integer Index = 0;
    std::string Description;
    bool Quoted = false;  // values are texts
    bool LastParameter = false;  // a chosen value closes the call
    TParamValuesCallback ValuesCallback;
    bool Repeating() const { return Index < 0; }
};

struct TFuncDesc {
    std::string Name;
    std::vector<std::unique_ptr<TParamDesc>> Params;  // in registration order
};

// Finds or adds the function (names without regard to case) and its parameter (FindParam), then
// sets the parameter's fields; registering again overwrites.
void RegisterParamCompletion(std::string_view FunctionName, Integer ParamIndex, std::string_view Description,
                             bool Quoted, bool LastParameter, TParamValuesCallback ValuesCallback);
const TFuncDesc* FindFuncDesc(std::string_view Name);
// The first parameter, in registration order, whose index equals Index or which repeats.
const TParamDesc* FindParam(const TFuncDesc* Func, Integer Index);
// Forgets every registration (the end of the module's units).
void ClearParamCompletions();

// ---- the text model -----------------------------------------------------------------------------

// The function call around an offset of a text.
struct TCallAtCaret {
    std::string Function;
    Integer Argument = 0;  // commas before the offset at the call's own level
    Integer OpenOffset = -1;  // the call's "("
    Integer ArgumentStart = 0;  // just after the "(" or "," that begins the current argument
    bool InQuote = false;  // the offset lies inside a quoted text
};

// The innermost call whose "(" is open before Offset: texts in quotes ('' is a quote inside)
// and the brackets of inner calls are skipped. The name is the identifier just before the
// "(" (blanks and control characters between are skipped); false when no call is open or the
// bracket has no name before it (a grouping bracket).
bool FindCallAtCaret(std::string_view Text, Integer Offset, TCallAtCaret& Call);

// The call tip of an argument: the descriptions of the arguments 0 to the larger of Argument
// and the largest registered index, "<unknown>" for those not registered, joined with ", ";
// the current one between "~"; ", ..." after a repeating last one. Empty for a function
// without registration.
std::string BuildCallTip(std::string_view Function, Integer Argument);

// Where the argument around Offset ends: the first ",", ")" or blank at the argument's own
// level outside quotes (brackets of inner calls skipped), or the end of the text.
Integer ArgumentEnd(std::string_view Text, Integer Offset, bool InQuote);

// The text a chosen value is inserted as: a value of a quoted argument goes in quotes (inner
// quotes doubled) unless it is a plain identifier that the query language does not know
// itself (a keyword, a function in Known, a constant), which the board resolves to its name.
std::string ValueInsertText(std::string_view Value, bool Quoted, const std::vector<std::string>& Known);

// ---- the memo aid -------------------------------------------------------------------------------

// Makes the engine whose registered functions the name list offers.
using TEngineFactory = std::function<std::unique_ptr<TExpressionEngine>()>;

class TMemoHint : public platform::TComponent {
public:
    // Popup modes.
    static constexpr Byte pmNone = 0, pmValues = 1, pmNames = 2;

    // Owned by the memo (freed with it); DetachMemoHint frees it earlier.
    TMemoHint(platform::TCodeMemo& AMemo, const TEngineFactory& EngineFactory, std::function<bool()> AEnabled,
              std::function<TBoard*()> AContext);
    ~TMemoHint() override;

    platform::TCodeMemo& Memo() const { return *FMemo; }
    std::function<TBoard*()> ContextCallback;
    std::function<bool()> EnabledCallback;
    std::vector<std::string> FunctionNames;  // sorted without regard to case
    std::vector<std::string> FunctionHelp;  // the description of each name, in the same order

    Byte PopupMode = pmNone;
    std::string PopupFunction;
    Integer PopupArgument = 0;
    char LastKey = 0;
    bool ExplicitPopup = false;
    std::string TipFunction;
    Integer TipArgument = -1;

    // Shows, moves or hides the call tip for the caret's place.
    void UpdateCallTip();
    // Unhooks the memo's events (before the hint goes while the memo stays).
    void Unhook();

private:
    void HintPopup(platform::TStrings& Items, bool& Allow);
    void FindString(Integer& Index);
    void HintInsert(std::string& Text, bool& Handled);
    void HintPosition(platform::TCaretPos& Pos);
    void KeyTest(char Key, platform::TShiftState Shift, bool& Trigger);
    void PopupClosed();
    void SelectionChanged(Integer Index);
    void CaretChanged();
    // The word at the caret: letters and "_" before it, letters, digits and "_" after it.
    std::string WordAround(Integer& Start, Integer& End) const;
    std::vector<std::string> NamesBeginningWith(std::string_view Word) const;
    platform::TCaretPos PosOf(Integer Offset) const;
    void Replace(Integer Start, Integer End, const std::string& Text);

    platform::TCodeMemo* FMemo;
    bool FHooked = false;
};

// Gives the memo a hint unless it has one: completion after 1 ms, ten rows in the list, the
// memo's completion events taken over, the function names and descriptions read from an
// engine of the factory (made and freed here).
TMemoHint* AttachMemoHint(platform::TCodeMemo& Memo, const TEngineFactory& EngineFactory,
                          std::function<bool()> EnabledCallback, std::function<TBoard*()> ContextCallback);
void DetachMemoHint(platform::TCodeMemo& Memo);
TMemoHint* FindMemoHint(const platform::TCodeMemo& Memo);
// Opens the popup at the caret as Ctrl+Space does.
void TriggerCallTips(platform::TCodeMemo& Memo);

}  // namespace trazelle
