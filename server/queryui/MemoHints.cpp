/*
 * Watches a query memo through its completion events and offers help for the text at the caret,
 * working from a process-wide table of function and argument registrations. Each event rereads the
 * memo's text and caret and passes them to the plain text functions, which find the open call, the
 * current argument and its end. A trigger key or Ctrl+Space leads to HintPopup, which picks value
 * or name mode; positioning, searching, inserting and closing then act on the stored PopupMode.
 * Registrations must exist before a memo asks for them, and a hint must be unhooked before it is
 * deleted while its memo lives on.
 */
#include "server/queryui/MemoHints.h"

#include "model/base/Recycle.h"
#include "platform/core/Text.h"
#include "query/ExpressionEngine.h"

#include <algorithm>

namespace trazelle {

namespace {

// A local static is built on first use, so registrations made while other units initialise find a
// ready list. The unique_ptr elements keep each description at its address while the vector grows;
// pointers from FindFuncDesc stay valid until ClearParamCompletions.
std::vector<std::unique_ptr<TFuncDesc>>& FunctionDescriptions() {
    static std::vector<std::unique_ptr<TFuncDesc>> List;
    return List;
}

// Holds plain pointers and owns nothing: the constructor adds each hint and the destructor removes
// it.
std::vector<TMemoHint*>& AttachedMemoHints() {
    static std::vector<TMemoHint*> List;
    return List;
}

bool IsIdentStart(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }
bool IsLetter(char C) { return IsIdentStart(C); }
// The cast matters where char is signed: bytes from 128 up would otherwise be negative and count
// as blanks, cutting names that contain such bytes.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// The words of the language itself: an identifier spelt so is no name.
constexpr const char* Keywords[] = {"And", "Or", "Not", "Xor", "Div", "Mod", "Like", "True", "False", "Between"};

// True when a line opens more brackets than it closes (quoted texts skipped).
bool BracketsOpen(std::string_view Line) {
    // Only the balance counts: "InNet(GND" gives 1 and true, "InNet(GND)" gives 0 and false.
    Integer Depth = 0;
    bool Quote = false;
    for (char C : Line) {
        if (C == '\'')
            Quote = !Quote;  // '' toggles twice
        else if (!Quote && C == '(')
            ++Depth;
        else if (!Quote && C == ')')
            --Depth;
    }
    return Depth > 0;
}

}  // namespace

// ---- registrations ---------------------------------------------------------------------------------

const TFuncDesc* FindFuncDesc(std::string_view Name) {
    for (const auto& F : FunctionDescriptions())
        if (platform::SameText(F->Name, Name)) return F.get();
    return nullptr;
}

const TParamDesc* FindParam(const TFuncDesc* Func, Integer Index) {
    if (!Func) return nullptr;
    // The first match wins, so a repeating entry answers for each position not registered before
    // it. With 0 and then -1 registered, index 0 finds the first entry and index 3 the repeating
    // one. Single positions must therefore be registered ahead of the repeating one.
    for (const auto& P : Func->Params)
        if (P->Index == Index || P->Repeating()) return P.get();
    return nullptr;
}

void RegisterParamCompletion(std::string_view FunctionName, Integer ParamIndex, std::string_view Description,
                             bool Quoted, bool LastParameter, TParamValuesCallback ValuesCallback) {
    // Casting const away is legal here because the descriptions are created as non-const objects
    // in this function.
    auto* Func = const_cast<TFuncDesc*>(FindFuncDesc(FunctionName));
    if (!Func) {
        FunctionDescriptions().push_back(std::make_unique<TFuncDesc>());
        Func = FunctionDescriptions().back().get();
        Func->Name = FunctionName;
    }
    // An existing entry is reused and its fields, the index included, are overwritten below.
    // Looking up through FindParam means that a repeating entry already in the list is also taken
    // as a match.
    auto* Param = const_cast<TParamDesc*>(FindParam(Func, ParamIndex));
    if (!Param) {
        Func->Params.push_back(std::make_unique<TParamDesc>());
        Param = Func->Params.back().get();
    }
    Param->Index = ParamIndex;
    Param->Description = Description;
    Param->Quoted = Quoted;
    Param->LastParameter = LastParameter;
    Param->ValuesCallback = std::move(ValuesCallback);
}

void ClearParamCompletions() { FunctionDescriptions().clear(); }

// ---- the text model -------------------------------------------------------------------------------

bool FindCallAtCaret(std::string_view Text, Integer Offset, TCallAtCaret& Call) {
    struct TOpen {
        Integer Paren;
        Integer Commas;
        Integer ArgumentStart;
    };
    // One entry for each bracket still open, so commas are counted at their own level. In "F(a,
    // G(b), " the inner entry is pushed at 6 and popped at 8; the commas at 3 and 9 belong to F,
    // giving Argument 2 and ArgumentStart 10.
    std::vector<TOpen> Open;
    bool Quote = false;
    // Text after the offset is ignored, and an offset outside the text is pulled to its nearest
    // end.
    const Integer End = std::clamp<Integer>(Offset, 0, static_cast<Integer>(Text.size()));
    for (Integer I = 0; I < End; ++I) {
        const char C = Text[std::size_t(I)];
        if (Quote) {
            if (C == '\'') Quote = false;  // a doubled quote closes and opens again
            continue;
        }
        if (C == '\'')
            Quote = true;
        else if (C == '(')
            Open.push_back(TOpen{I, 0, I + 1});
        else if (C == ')') {
            // A surplus ")" is skipped, as popping an empty vector is undefined.
            if (!Open.empty()) Open.pop_back();
        } else if (C == ',' && !Open.empty()) {
            ++Open.back().Commas;
            Open.back().ArgumentStart = I + 1;
        }
    }
    // Call is written only on success; each false return leaves it as the caller passed it.
    if (Open.empty()) return false;
    // Only the innermost bracket is considered. In "InNet((" the second one has no name before it,
    // so the result is false and the outer call is not tried.
    const TOpen& Top = Open.back();
    Integer E = Top.Paren;
    while (E > 0 && IsBlank(Text[std::size_t(E - 1)])) --E;
    Integer S = E;
    while (S > 0 && IsIdentChar(Text[std::size_t(S - 1)])) --S;
    // The backward scan also accepts digits, so the first character is tested separately: "2("
    // yields no name. A word such as And before a bracket does pass as a name; callers drop it
    // when FindFuncDesc does not know it.
    if (S == E || !IsIdentStart(Text[std::size_t(S)])) return false;
    Call.Function = std::string(Text.substr(std::size_t(S), std::size_t(E - S)));
    Call.Argument = Top.Commas;
    Call.OpenOffset = Top.Paren;
    Call.ArgumentStart = Top.ArgumentStart;
    Call.InQuote = Quote;
    return true;
}

std::string BuildCallTip(std::string_view Function, Integer Argument) {
    const TFuncDesc* Func = FindFuncDesc(Function);
    if (!Func) return {};
    // Starting at 0 keeps the negative index of a repeating argument from counting. With "Net" at
    // 0 and "Layer" repeating, Argument 0 gives "~Net~" and Argument 2 gives "Net, Layer, ~Layer~,
    // ...".
    Integer Largest = 0;
    for (const auto& P : Func->Params) Largest = std::max(Largest, P->Index);
    const Integer Last = std::max(Largest, Argument);
    std::string Tip;
    for (Integer I = 0; I <= Last; ++I) {
        const TParamDesc* P = FindParam(Func, I);
        if (I > 0) Tip += ", ";
        const std::string Text = P ? P->Description : "<unknown>";
        Tip += I == Argument ? "~" + Text + "~" : Text;
    }
    if (const TParamDesc* P = FindParam(Func, Last); P && P->Repeating()) Tip += ", ...";
    return Tip;
}

// InQuote must come from FindCallAtCaret for the same offset, since a scan that starts in the
// middle cannot tell whether it is inside a quoted text. For "'GND', 2)" at offset 2 with InQuote
// true, the quote closes at 4 and the result is 5.
Integer ArgumentEnd(std::string_view Text, Integer Offset, bool InQuote) {
    Integer Depth = 0;
    const Integer N = static_cast<Integer>(Text.size());
    for (Integer I = std::clamp<Integer>(Offset, 0, N); I < N; ++I) {
        const char C = Text[std::size_t(I)];
        if (InQuote) {
            if (C == '\'') InQuote = false;
            continue;
        }
        // A ")" lowers the depth only if an inner call was opened after Offset; at depth 0 it
        // belongs to the enclosing call and ends the argument.
        if (C == '\'')
            InQuote = true;
        else if (C == '(')
            ++Depth;
        else if (C == ')' && Depth > 0)
            --Depth;
        else if (Depth == 0 && (C == ',' || C == ')' || IsBlank(C)))
            return I;
    }
    return N;
}

std::string ValueInsertText(std::string_view Value, bool Quoted, const std::vector<std::string>& Known) {
    if (!Quoted) return std::string(Value);
    // An identifier may stay bare, as GND does; 3V3 (leading digit), Net-1 (a hyphen) and an empty
    // value are passed to QuoteQueryText.
    bool Plain = !Value.empty() && IsIdentStart(Value.front()) &&
                 std::all_of(Value.begin(), Value.end(), [](char C) { return IsIdentChar(C); });
    if (Plain) {
        // A bare value spelt like a keyword, function or constant would be read as that word
        // instead of as a name, so each such match, case ignored, forces the quotes.
        for (const char* K : Keywords) Plain = Plain && !platform::SameText(K, Value);
        for (const std::string& K : Known) Plain = Plain && !platform::SameText(K, Value);
        Plain = Plain && !TExpressionEngine::FindConstant(Value);
    }
    return Plain ? std::string(Value) : QuoteQueryText(Value);
}

// ---- the memo aid ------------------------------------------------------------------------------------

TMemoHint::TMemoHint(platform::TCodeMemo& AMemo, const TEngineFactory& EngineFactory, std::function<bool()> AEnabled,
                     std::function<TBoard*()> AContext)
    : platform::TComponent(&AMemo),
      ContextCallback(std::move(AContext)),
      EnabledCallback(std::move(AEnabled)),
      FMemo(&AMemo) {
    // The engine lives only for this loop, so names and descriptions are kept as strings of the
    // hint. Both lists must stay parallel, and the engine has to deliver its functions in
    // CompareText order because SelectionChanged searches them by halving. Without a factory or
    // engine both stay empty and no names are offered.
    if (EngineFactory)
        if (const std::unique_ptr<TExpressionEngine> Engine = EngineFactory())
            for (const TRegisteredFunction* F : Engine->GetRegisteredFunctions()) {
                FunctionNames.push_back(F->Name);
                FunctionHelp.push_back(F->Description);
            }
    FMemo->CompletionDelay = 1;
    FMemo->PopupRows = 10;
    // This handler and those below capture the bare this pointer, so none may be called once the
    // hint is gone.
    FMemo->OnHintPopup = [this](platform::TCodeMemo*, platform::TStrings& Items, bool& Allow) {
        HintPopup(Items, Allow);
    };
    FMemo->OnHintFindString = [this](platform::TCodeMemo*, const std::string&, Integer& Index) { FindString(Index); };
    FMemo->OnHintInsert = [this](platform::TCodeMemo*, std::string& Text, bool& Handled) { HintInsert(Text, Handled); };
    FMemo->OnHintPosition = [this](platform::TCodeMemo*, platform::TCaretPos& Pos) { HintPosition(Pos); };
    FMemo->OnKeyTest = [this](platform::TCodeMemo*, char Key, platform::TShiftState Shift, bool& Trigger) {
        KeyTest(Key, Shift, Trigger);
    };
    FMemo->OnPopupClosed = [this](platform::TObject*) { PopupClosed(); };
    FMemo->OnPopupSelectionChanged = [this](platform::TCodeMemo*, Integer Index) { SelectionChanged(Index); };
    FMemo->OnCaretStateChange = [this](platform::TObject*) { CaretChanged(); };
    FHooked = true;
    AttachedMemoHints().push_back(this);
}

// Freed with its memo the memo's events are gone already; DetachMemoHint unhooks them first.
TMemoHint::~TMemoHint() { std::erase(AttachedMemoHints(), this); }

// The flag makes a second call do nothing. The tip is hidden as well, since after this no handler
// of the hint would take it down.
void TMemoHint::Unhook() {
    if (!FHooked) return;
    FHooked = false;
    FMemo->OnHintPopup = {};
    FMemo->OnHintFindString = {};
    FMemo->OnHintInsert = {};
    FMemo->OnHintPosition = {};
    FMemo->OnKeyTest = {};
    FMemo->OnPopupClosed = {};
    FMemo->OnPopupSelectionChanged = {};
    FMemo->OnCaretStateChange = {};
    FMemo->HideCallTip();
}

platform::TCaretPos TMemoHint::PosOf(Integer Offset) const {
    const platform::TStrings& Lines = FMemo->Lines();
    platform::TCaretPos Pos{0, Offset};
    while (Pos.Line + 1 < Lines.Count() && Pos.Col > static_cast<Integer>(Lines[Pos.Line].size())) {
        Pos.Col -= static_cast<Integer>(Lines[Pos.Line].size()) + 2;
        ++Pos.Line;
    }
    return Pos;
}

// Start and End are offsets that Replace can take directly. A digit left of the caret stops the
// backward walk, so with the caret at the end of "Net1" the word is empty.
std::string TMemoHint::WordAround(Integer& Start, Integer& End) const {
    const std::string Text = FMemo->Text();
    const Integer Caret = FMemo->CaretOffset();
    Start = Caret;
    End = Caret;
    while (Start > 0 && IsLetter(Text[std::size_t(Start - 1)])) --Start;
    while (End < static_cast<Integer>(Text.size()) && IsIdentChar(Text[std::size_t(End)])) ++End;
    return Text.substr(std::size_t(Start), std::size_t(End - Start));
}

// An empty word matches every name, so callers test for it first. The result keeps the order of
// FunctionNames.
std::vector<std::string> TMemoHint::NamesBeginningWith(std::string_view Word) const {
    std::vector<std::string> Names;
    for (const std::string& N : FunctionNames)
        if (N.size() >= Word.size() && platform::SameText(std::string_view(N).substr(0, Word.size()), Word))
            Names.push_back(N);
    return Names;
}

// Both positions are worked out before the text changes. HintInsert relies on the caret standing
// behind the inserted text afterwards.
void TMemoHint::Replace(Integer Start, Integer End, const std::string& Text) {
    FMemo->SetSelection(PosOf(Start), PosOf(End));
    FMemo->InsertText(Text);
}

void TMemoHint::UpdateCallTip() {
    TCallAtCaret Call;
    const std::string Text = FMemo->Text();
    if (!FindCallAtCaret(Text, FMemo->CaretOffset(), Call)) {
        FMemo->HideCallTip();
        TipFunction.clear();
        TipArgument = -1;
        return;
    }
    // Moving within one argument leaves the tip alone; a tip that is no longer visible is shown
    // again even for the same argument.
    if (FMemo->CallTipVisible() && platform::SameText(Call.Function, TipFunction) && Call.Argument == TipArgument)
        return;
    // The stored call is cleared before the registration test, so an argument without a
    // registration leaves neither a tip nor stale values behind.
    FMemo->HideCallTip();
    TipFunction.clear();
    TipArgument = -1;
    if (!FindParam(FindFuncDesc(Call.Function), Call.Argument)) return;
    const platform::TCaretPos Caret = FMemo->CaretPos();
    const platform::TCaretPos Paren = PosOf(Call.OpenOffset);
    FMemo->ShowCallTip(BuildCallTip(Call.Function, Call.Argument),
                       platform::TCaretPos{Caret.Line, Paren.Line == Caret.Line ? Paren.Col : 0});
    TipFunction = Call.Function;
    TipArgument = Call.Argument;
}

void TMemoHint::HintPopup(platform::TStrings& Items, bool& Allow) {
    // Asked anew at each opening, so the values come from the board that is current then. This
    // callback runs even if the enabled test below refuses the list.
    TBoard* Context = ContextCallback ? ContextCallback() : nullptr;
    if (EnabledCallback && !EnabledCallback()) {
        Allow = false;
        return;
    }
    const std::string Text = FMemo->Text();
    const Integer Caret = FMemo->CaretOffset();
    TCallAtCaret Call;
    // Values take precedence: names are tried only if the caret is in no call or its argument has
    // no value callback.
    if (FindCallAtCaret(Text, Caret, Call)) {
        const TParamDesc* Param = FindParam(FindFuncDesc(Call.Function), Call.Argument);
        if (Param && Param->ValuesCallback) {
            std::vector<std::string> Values;
            Param->ValuesCallback(Context, Values);
            // Sorted and free of duplicates (case ignored), then in natural order.
            std::sort(Values.begin(), Values.end(),
                      [](const std::string& A, const std::string& B) { return platform::CompareText(A, B) < 0; });
            // std::unique drops only neighbours, hence the sort with the same disregard of case
            // before it. Of "GND" and "gnd" one remains, and which one is not fixed because
            // std::sort does not keep the order of equal elements.
            Values.erase(
                std::unique(Values.begin(), Values.end(),
                            [](const std::string& A, const std::string& B) { return platform::SameText(A, B); }),
                Values.end());
            // A callback that delivers nothing still produces one blank row, so value mode always
            // has an item.
            if (Values.empty()) Values.emplace_back();
            // Stable, so that values NaturalOrder treats as equal stay in the order of the first
            // sort.
            std::stable_sort(Values.begin(), Values.end(),
                             [](const std::string& A, const std::string& B) { return NaturalOrder(A, B) < 0; });
            Items.BeginUpdate();
            for (const std::string& V : Values) Items.Add(V);
            Items.EndUpdate();
            // The argument is remembered because FindString and HintInsert take its registration
            // from here, not from the caret's later place.
            PopupMode = pmValues;
            PopupFunction = Call.Function;
            PopupArgument = Call.Argument;
            return;
        }
    }
    Integer Start = 0, End = 0;
    const std::string Word = WordAround(Start, End);
    if (Caret > 0 && !Word.empty()) {
        const std::vector<std::string> Names = NamesBeginningWith(Word);
        // A list whose only entry is the word already typed would add nothing and is not opened.
        if (!Names.empty() && !(Names.size() == 1 && platform::SameText(Names.front(), Word))) {
            for (const std::string& N : Names) Items.Add(N);
            PopupMode = pmNames;
            return;
        }
    }
    // No list opens, so the mode is reset and the call tip is brought up to date here.
    PopupMode = pmNone;
    ExplicitPopup = false;
    Allow = false;
    UpdateCallTip();
}

void TMemoHint::HintPosition(platform::TCaretPos& Pos) {
    if (PopupMode == pmValues) {
        TCallAtCaret Call;
        const std::string Text = FMemo->Text();
        if (FindCallAtCaret(Text, FMemo->CaretOffset(), Call)) {
            // Aligns the list with the argument's first non-blank character, never beyond the
            // caret.
            Integer Start = Call.ArgumentStart;
            while (Start < FMemo->CaretOffset() && Text[std::size_t(Start)] == ' ') ++Start;
            Pos = PosOf(Start);
        }
    } else if (PopupMode == pmNames) {
        Integer Start = 0, End = 0;
        WordAround(Start, End);
        Pos = PosOf(Start);
    }
    // An argument may begin on an earlier line; its column is kept, but the list stays on the
    // caret's line.
    Pos.Line = FMemo->CaretPos().Line;
}

void TMemoHint::FindString(Integer& Index) {
    const std::string Text = FMemo->Text();
    if (PopupMode == pmValues) {
        TCallAtCaret Call;
        if (!FindCallAtCaret(Text, FMemo->CaretOffset(), Call)) return;
        const TParamDesc* Param = FindParam(FindFuncDesc(PopupFunction), PopupArgument);
        // Unquoted arguments are not matched against the typed text; the first row is selected.
        if (!Param || !Param->Quoted) {
            Index = 0;
            return;
        }
        // The argument is compared as a whole, including what follows the caret. For "InNet('gn"
        // it spans 6 to 9, loses its opening quote and selects the first item beginning with "gn"
        // in any case. An empty text selects row 0; no match leaves -1.
        const Integer End = ArgumentEnd(Text, FMemo->CaretOffset(), Call.InQuote);
        std::string Typed =
            platform::Trim(Text.substr(std::size_t(Call.ArgumentStart), std::size_t(End - Call.ArgumentStart)));
        if (!Typed.empty() && Typed.front() == '\'') Typed.erase(0, 1);
        if (!Typed.empty() && Typed.back() == '\'') Typed.pop_back();
        const platform::TStrings& Items = FMemo->PopupItems();
        Index = -1;
        for (Integer I = 0; I < Items.Count() && Index < 0; ++I)
            if (Items[I].size() >= Typed.size() &&
                platform::SameText(std::string_view(Items[I]).substr(0, Typed.size()), Typed))
                Index = I;
        return;
    }
    if (PopupMode == pmNames) {
        Integer Start = 0, End = 0;
        const std::string Word = WordAround(Start, End);
        const std::vector<std::string> Names = Word.empty() ? std::vector<std::string>() : NamesBeginningWith(Word);
        // An empty word counts as no match, since it would otherwise bring up the whole function
        // list.
        if (Names.empty()) {
            FMemo->ClosePopup();
            return;
        }
        // The list is rebuilt for the current word, so it narrows as letters are typed and widens
        // as they are deleted.
        platform::TStrings& Items = FMemo->PopupItems();
        Items.BeginUpdate();
        Items.Clear();
        for (const std::string& N : Names) Items.Add(N);
        Items.EndUpdate();
        Index = 0;
        FMemo->SetPopupIndex(-1);  // the refilled list announces its selection again
    }
}

void TMemoHint::HintInsert(std::string& Item, bool& Handled) {
    Handled = true;
    const std::string Text = FMemo->Text();
    const Integer Caret = FMemo->CaretOffset();
    if (PopupMode == pmValues) {
        TCallAtCaret Call;
        const TParamDesc* Param = FindParam(FindFuncDesc(PopupFunction), PopupArgument);
        // If the registration or the call has gone, nothing is inserted, and Handled is already
        // true.
        if (!Param || !FindCallAtCaret(Text, Caret, Call)) return;
        // Blanks after the "(" or "," are kept, so "F(a, " retains its space before the new value.
        Integer Start = Call.ArgumentStart;
        while (Start < Caret && Text[std::size_t(Start)] == ' ') ++Start;
        const Integer End = ArgumentEnd(Text, Caret, Call.InQuote);
        // Must be read before Replace, which moves the caret.
        const bool CaretAtLineStart = FMemo->CaretPos().Col == 0;
        Replace(Start, End, ValueInsertText(Item, Param->Quoted, FunctionNames));
        // When the last key was itself ")" or ",", no closing character is appended.
        if (LastKey != ')' && LastKey != ',') {
            const std::string After = FMemo->Text().substr(std::size_t(FMemo->CaretOffset()));
            const std::string Line = FMemo->Lines()[FMemo->CaretPos().Line];
            if (Param->LastParameter || (Param->Repeating() && !CaretAtLineStart)) {
                // Closes the call only if this line still has an open bracket: "InNet(GND" gets
                // one, "InNet(GND)" does not.
                if (BracketsOpen(Line)) FMemo->InsertText(")");
            } else {
                // Another argument is expected, so a comma is added unless the next comma or
                // bracket is already a comma. After GND in "F(GND, 2)" nothing is added; in
                // "F(GND)" the next sign is ")" and a comma goes in.
                const std::size_t Stop = After.find_first_of(",()");
                if (Stop == std::string::npos || After[Stop] != ',') FMemo->InsertText(",");
            }
        }
        // Cleared so that this key cannot hold back the closing character of a later insertion.
        LastKey = 0;
        return;
    }
    if (PopupMode == pmNames) {
        Integer Start = 0, End = 0;
        WordAround(Start, End);
        // The part of the word after the caret is replaced too, so choosing a name in the middle
        // of a word leaves no remainder.
        Replace(Start, End, Item);
        const std::string After = FMemo->Text().substr(std::size_t(FMemo->CaretOffset()));
        const std::size_t Stop = After.find_first_of("(,)");
        const bool ParenFollows = Stop != std::string::npos && After[Stop] == '(';
        const TFuncDesc* Func = FindFuncDesc(Item);
        // Only a function with registered arguments gets its bracket, and not if "(" was the last
        // key or is the next bracket or comma in the text.
        if (Func && !Func->Params.empty() && LastKey != '(' && !ParenFollows) FMemo->InsertText("(");
        LastKey = 0;
        return;
    }
    // Without a mode of its own the hint leaves the insertion to the memo.
    Handled = false;
}

void TMemoHint::KeyTest(char Key, platform::TShiftState Shift, bool& Trigger) {
    // Ctrl+Space returns before LastKey is set, so the last real character stays on record. Other
    // keys are recorded even when they trigger nothing, because HintInsert asks for them.
    if (Key == ' ' && Shift == platform::ssCtrl) {
        ExplicitPopup = true;
        Trigger = true;
        return;
    }
    LastKey = Key;
    Trigger = Key == '(' || Key == ')' || Key == ',';
}

void TMemoHint::PopupClosed() {
    // Saved before the reset, as the description beside the list belongs to name mode alone.
    const Byte Mode = PopupMode;
    PopupMode = pmNone;
    ExplicitPopup = false;
    if (Mode == pmNames) FMemo->HidePopupHint();
    // After a name the caret may stand in the new call, after a value in the next argument.
    UpdateCallTip();
}

void TMemoHint::SelectionChanged(Integer Index) {
    if (PopupMode != pmNames) return;
    const platform::TStrings& Items = FMemo->PopupItems();
    if (Index < 0 || Index >= Items.Count()) {
        FMemo->HidePopupHint();
        return;
    }
    const std::string Name = Items[Index];
    // The binary search holds only while FunctionNames is sorted by CompareText, and the position
    // found indexes FunctionHelp directly. Sorting or changing one list alone would show wrong
    // descriptions.
    const auto It =
        std::lower_bound(FunctionNames.begin(), FunctionNames.end(), Name,
                         [](const std::string& A, const std::string& B) { return platform::CompareText(A, B) < 0; });
    if (It != FunctionNames.end() && platform::SameText(*It, Name))
        FMemo->ShowPopupHint(FunctionHelp[std::size_t(It - FunctionNames.begin())]);
    else
        FMemo->HidePopupHint();
}

void TMemoHint::CaretChanged() {
    // While a list is open the tip stays as it is; PopupClosed catches up afterwards.
    if (!FMemo->PopupVisible()) UpdateCallTip();
}

// ---- attaching ------------------------------------------------------------------------------------------

TMemoHint* FindMemoHint(const platform::TCodeMemo& Memo) {
    // Hints are matched by the memo's address, so two memos with the same text stay distinct.
    for (TMemoHint* H : AttachedMemoHints())
        if (&H->Memo() == &Memo) return H;
    return nullptr;
}

TMemoHint* AttachMemoHint(platform::TCodeMemo& Memo, const TEngineFactory& EngineFactory,
                          std::function<bool()> EnabledCallback, std::function<TBoard*()> ContextCallback) {
    // For a memo that already has a hint, the factory and callbacks passed here are ignored.
    if (TMemoHint* Existing = FindMemoHint(Memo)) return Existing;
    // The memo becomes the owner, so the caller must not delete the result; DetachMemoHint is the
    // way to end it early.
    return new TMemoHint(Memo, EngineFactory, std::move(EnabledCallback), std::move(ContextCallback));
}

void DetachMemoHint(platform::TCodeMemo& Memo) {
    if (TMemoHint* H = FindMemoHint(Memo)) {
        // Unhooking has to come first, as the memo's handlers would otherwise keep a pointer to
        // the deleted hint. A memo without a hint is left unchanged.
        H->Unhook();
        delete H;
    }
}

void TriggerCallTips(platform::TCodeMemo& Memo) {
    // The memo's completion is triggered even if no hint is attached.
    if (TMemoHint* H = FindMemoHint(Memo)) H->ExplicitPopup = true;
    Memo.TriggerCompletion();
}

}  // namespace trazelle
