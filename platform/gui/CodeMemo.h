// A syntax-coloured code memo: lines of text with a caret given by line and column, colouring
// through a parser that splits each line into tokens, a completion popup opened after trigger
// keys (or Ctrl+Space) once a short delay has passed, and call tips. The memo offers the
// mechanism; what the popup lists and what a choice inserts is decided by its events.
#pragma once

#include "platform/core/StringList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class TTokenKind { tkText, tkKeyword, tkIdentifier, tkNumber, tkString, tkComment, tkSymbol, tkSpace };
struct TSyntaxToken {
    Integer Start = 0;
    Integer Length = 0;
    TTokenKind Kind = TTokenKind::tkText;
    friend bool operator==(const TSyntaxToken&, const TSyntaxToken&) = default;
};

// Splits a line into tokens. The base knows numbers, quoted strings ('...'), identifiers,
// blanks and symbols, and marks the keywords it was given (without regard to case).
class TSyntaxParser {
public:
    virtual ~TSyntaxParser() = default;
    virtual std::vector<TSyntaxToken> Tokenize(const std::string& Line) const;
    std::vector<std::string> Keywords;
    TColor ColorOf(TTokenKind Kind) const;
    TColor Colors[8] = {clWindowText, clNavy, clWindowText, clMaroon, clGreen, clGray, clBlue, clWindowText};
    TFontStyles Styles[8] = {0, fsBold, 0, 0, 0, fsItalic, 0, 0};
};

// Lines and a parser shared by the memos that show them.
class TMemoSource : public TComponent {
public:
    explicit TMemoSource(TComponent* AOwner) : TComponent(AOwner) {}
    TStringList Lines;
    std::string TabStops;
    TSyntaxParser* Parser = nullptr;
};

struct TCaretPos {
    Integer Line = 0;
    Integer Col = 0;
    friend bool operator==(const TCaretPos&, const TCaretPos&) = default;
};

class TCodeMemo : public TCustomControl {
public:
    explicit TCodeMemo(TComponent* AOwner);
    ~TCodeMemo() override;

    TStrings& Lines();
    const TStrings& Lines() const;
    TMemoSource* Source() const { return FSource; }
    void SetSource(TMemoSource* Value);
    TSyntaxParser* Parser() const;
    void SetParser(TSyntaxParser* Value) { FParser = Value; }
    // The lines joined with CR LF.
    std::string Text() const override;
    void SetText(const std::string& Value) override;

    bool WordWrap = false;
    // Enter inserts a line break only when set.
    bool WantReturns = true;
    bool ReadOnly = false;
    std::string Delimiters = "(),";
    std::string ParamStopChars;
    // Completion popup: delay after a trigger in milliseconds, rows the list shows.
    Integer CompletionDelay = 500;
    Integer PopupRows = 5;

    TCaretPos CaretPos() const { return FCaret; }
    void SetCaretPos(TCaretPos Pos);
    // The caret as an offset in Text (line breaks count two).
    Integer CaretOffset() const;
    Integer SelLength() const;
    std::string SelText() const;
    void SetSelection(TCaretPos Anchor, TCaretPos End);
    // Replaces the selection (or inserts at the caret) as typing does.
    void InsertText(const std::string& S);
    // The word around the caret (letters, digits and "_").
    std::string WordAtCaret(Integer* Start = nullptr) const;

    // ---- completion
    // Starts the completion timer at the caret (what a trigger key or Ctrl+Space does).
    void TriggerCompletion();
    TTimer& CompletionTimer() { return *FTimer; }
    bool PopupVisible() const { return FPopupVisible; }
    TStringList& PopupItems() { return FPopupItems; }
    Integer PopupIndex() const { return FPopupIndex; }
    void SetPopupIndex(Integer Index);
    TCaretPos PopupPos() const { return FPopupPos; }
    // Inserts the selected item through OnHintInsert and closes the popup.
    void ChoosePopupItem();
    void ClosePopup();
    // A hint shown next to the popup list (the description of the selected entry).
    void ShowPopupHint(const std::string& Text) {
        FPopupHint = Text;
        Invalidate();
    }
    void HidePopupHint() {
        FPopupHint.clear();
        Invalidate();
    }
    std::string PopupHint() const { return FPopupHint; }

    // ---- call tips: "~" marks the highlighted part of the text.
    void ShowCallTip(const std::string& Text, TCaretPos At);
    void HideCallTip();
    bool CallTipVisible() const { return FCallTipVisible; }
    std::string CallTipText() const { return FCallTip; }
    TCaretPos CallTipPos() const { return FCallTipPos; }

    // Asked when the completion timer fires: fill Items; Allow false opens nothing.
    std::function<void(TCodeMemo* Sender, TStrings& Items, bool& Allow)> OnHintPopup;
    // Asked while the popup is open and the user types: the item to select (-1: none).
    std::function<void(TCodeMemo* Sender, const std::string& Typed, Integer& Index)> OnHintFindString;
    // Asked when an item is chosen: the text to insert (Handled: the handler inserted it).
    std::function<void(TCodeMemo* Sender, std::string& Text, bool& Handled)> OnHintInsert;
    // Asked where the popup opens (the caret by default).
    std::function<void(TCodeMemo* Sender, TCaretPos& Pos)> OnHintPosition;
    // Asked for each key typed and for Ctrl+Space (Key ' ', Shift ssCtrl, Trigger true): whether
    // it triggers the completion timer.
    std::function<void(TCodeMemo* Sender, char Key, TShiftState Shift, bool& Trigger)> OnKeyTest;
    TNotifyEvent OnPopupClosed;
    std::function<void(TCodeMemo* Sender, Integer Index)> OnPopupSelectionChanged;
    TNotifyEvent OnCaretStateChange;
    TNotifyEvent OnChange;

    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(std::uint16_t Key) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DoExit() override;
    void Paint(HDC Dc) override;
    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override { SetText(Value); }
    bool HasScriptValue() const override { return true; }

    Integer LineHeight() const;
    Integer CharWidth() const;

private:
    void OpenPopup();
    void Changed();
    void MoveCaret(TCaretPos Pos, bool Extend);
    void DeleteSelection();
    std::string LineAt(Integer I) const;
    std::unique_ptr<TStringList> FOwnLines;
    TMemoSource* FSource = nullptr;
    TSyntaxParser* FParser = nullptr;
    TSyntaxParser FDefaultParser;
    TCaretPos FCaret{};
    TCaretPos FAnchor{};
    TTimer* FTimer;
    bool FPopupVisible = false;
    TStringList FPopupItems;
    Integer FPopupIndex = -1;
    TCaretPos FPopupPos{};
    std::string FPopupHint;
    bool FCallTipVisible = false;
    std::string FCallTip;
    TCaretPos FCallTipPos{};
};

}  // namespace platform
