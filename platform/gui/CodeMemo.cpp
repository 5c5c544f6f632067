/*
 * Edits text with coloured tokens, a completion popup and a call tip. Key and mouse handlers
 * change the lines through InsertText and DeleteSelection and move the caret through MoveCaret;
 * Paint then redraws from that state, splitting the lines it shows into tokens again. The
 * selection is the span between FAnchor and FCaret and is empty when they are equal. Completion
 * runs from TriggerCompletion through a timer to OpenPopup, where an event supplies the items, and
 * ends in ChoosePopupItem or ClosePopup.
 */
#include "platform/gui/CodeMemo.h"

#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
bool IsIdentStart(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
}  // namespace

// ---- parser -------------------------------------------------------------------------------

std::vector<TSyntaxToken> TSyntaxParser::Tokenize(const std::string& Line) const {
    std::vector<TSyntaxToken> Out;
    const Integer N = Integer(Line.size());
    Integer I = 0;
    while (I < N) {
        const Integer Start = I;
        TTokenKind Kind;
        const char C = Line[std::size_t(I)];
        if (C == ' ' || C == '\t') {
            while (I < N && (Line[std::size_t(I)] == ' ' || Line[std::size_t(I)] == '\t')) ++I;
            Kind = TTokenKind::tkSpace;
        } else if (C == '\'') {
            // A string without a closing quote runs to the end of the line. A doubled quote ends
            // one string token and starts the next.
            ++I;
            while (I < N && Line[std::size_t(I)] != '\'') ++I;
            if (I < N) ++I;
            Kind = TTokenKind::tkString;
        } else if (IsDigit(C)) {
            while (I < N && (IsDigit(Line[std::size_t(I)]) || Line[std::size_t(I)] == '.')) ++I;
            while (I < N && IsIdentChar(Line[std::size_t(I)])) ++I;  // a unit such as "mil"
            // The unit belongs to the number: "1.5mil" is one token of six characters.
            Kind = TTokenKind::tkNumber;
        } else if (IsIdentStart(C)) {
            while (I < N && IsIdentChar(Line[std::size_t(I)])) ++I;
            const std::string Word = Line.substr(std::size_t(Start), std::size_t(I - Start));
            Kind = TTokenKind::tkIdentifier;
            for (const std::string& K : Keywords)
                if (CompareAnsiText(K, Word, false) == 0) Kind = TTokenKind::tkKeyword;
        } else {
            // Any other byte becomes a symbol token of length one.
            ++I;
            Kind = TTokenKind::tkSymbol;
        }
        Out.push_back(TSyntaxToken{Start, I - Start, Kind});
    }
    return Out;
}

// The enum value is the index, so the order of TTokenKind and of Colors must match.
TColor TSyntaxParser::ColorOf(TTokenKind Kind) const { return Colors[static_cast<int>(Kind)]; }

// ---- memo ---------------------------------------------------------------------------------

TCodeMemo::TCodeMemo(TComponent* AOwner) : TCustomControl(AOwner), FOwnLines(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 300, 80);
    SetColor(clWindow);
    TabStop = true;
    Font().SetName("Courier New");
    Font().SetHeight(-13);
    Cursor = TCursor::crIBeam;
    FTimer = new TTimer(this);
    // The timer stays off until TriggerCompletion starts it, and OpenPopup turns it off again, so
    // each start gives one popup at most.
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer([this](TObject*) { OpenPopup(); });
    FDefaultParser.Keywords = {"And", "Or", "Not", "Xor", "Div", "Mod", "Like", "True", "False", "Between"};
}
TCodeMemo::~TCodeMemo() = default;

// An attached source takes the place of the memo's own lines, which stay untouched meanwhile. Code
// here must go through Lines() and not FOwnLines.
TStrings& TCodeMemo::Lines() { return FSource ? static_cast<TStrings&>(FSource->Lines) : *FOwnLines; }
const TStrings& TCodeMemo::Lines() const { return FSource ? static_cast<const TStrings&>(FSource->Lines) : *FOwnLines; }

void TCodeMemo::SetSource(TMemoSource* Value) {
    FSource = Value;
    // The old position may not exist in the new lines, so caret and anchor return to the start.
    FCaret = FAnchor = TCaretPos{};
    Invalidate();
}

TSyntaxParser* TCodeMemo::Parser() const {
    // The memo's own parser wins over that of the source, and the default keywords come last.
    if (FParser) return FParser;
    if (FSource && FSource->Parser) return FSource->Parser;
    return const_cast<TSyntaxParser*>(&FDefaultParser);
}

std::string TCodeMemo::LineAt(Integer I) const { return I >= 0 && I < Lines().Count() ? Lines()[I] : std::string(); }

std::string TCodeMemo::Text() const {
    std::string S;
    for (Integer I = 0; I < Lines().Count(); ++I) {
        if (I > 0) S += "\r\n";
        S += Lines()[I];
    }
    return S;
}

void TCodeMemo::SetText(const std::string& Value) {
    Lines().BeginUpdate();
    Lines().Clear();
    std::size_t Pos = 0;
    for (;;) {
        const std::size_t Br = Value.find_first_of("\r\n", Pos);
        // At least one line is added, even for an empty value. "a\r\nb\n" gives "a", "b" and an
        // empty third line.
        Lines().Add(Value.substr(Pos, Br == std::string::npos ? std::string::npos : Br - Pos));
        if (Br == std::string::npos) break;
        Pos = Br + 1;
        // CR followed by LF is one break; either of them alone counts as a break too.
        if (Value[Br] == '\r' && Pos < Value.size() && Value[Pos] == '\n') ++Pos;
    }
    Lines().EndUpdate();
    FCaret = FAnchor = TCaretPos{};
    Changed();
}

void TCodeMemo::Changed() {
    Invalidate();
    if (OnChange) OnChange(this);
}

// Brings any position into the text, so callers may pass a line or column that is out of range.
// With Extend the anchor stays and the selection grows or shrinks; without it the selection
// collapses to the caret.
void TCodeMemo::MoveCaret(TCaretPos Pos, bool Extend) {
    // Counting at least one line keeps the upper bound of the clamp from falling below 0.
    const Integer LineCount = std::max<Integer>(Lines().Count(), 1);
    Pos.Line = std::clamp<Integer>(Pos.Line, 0, LineCount - 1);
    // The column is clamped after the line because its limit is the length of the line arrived at.
    // Moving from column 20 to a line of 4 characters gives column 4, and the 20 is not
    // remembered.
    Pos.Col = std::clamp<Integer>(Pos.Col, 0, Integer(LineAt(Pos.Line).size()));
    const bool Moved = !(Pos == FCaret);
    FCaret = Pos;
    if (!Extend) FAnchor = Pos;
    Invalidate();
    if (Moved && OnCaretStateChange) OnCaretStateChange(this);
}

void TCodeMemo::SetCaretPos(TCaretPos Pos) { MoveCaret(Pos, false); }

Integer TCodeMemo::CaretOffset() const {
    Integer Off = 0;
    for (Integer I = 0; I < FCaret.Line; ++I) Off += Integer(LineAt(I).size()) + 2;
    return Off + FCaret.Col;
}

namespace {
bool Before(TCaretPos A, TCaretPos B) { return A.Line < B.Line || (A.Line == B.Line && A.Col < B.Col); }
}  // namespace

// Line breaks count as two characters, as in SelText.
Integer TCodeMemo::SelLength() const { return Integer(SelText().size()); }

std::string TCodeMemo::SelText() const {
    TCaretPos A = FAnchor, B = FCaret;
    // The caret may stand before the anchor, after selecting backwards, so the ends are put in
    // text order first.
    if (Before(B, A)) std::swap(A, B);
    if (A == B) return std::string();
    if (A.Line == B.Line) return LineAt(A.Line).substr(std::size_t(A.Col), std::size_t(B.Col - A.Col));
    std::string S = LineAt(A.Line).substr(std::size_t(A.Col));
    for (Integer L = A.Line + 1; L < B.Line; ++L) S += "\r\n" + LineAt(L);
    return S + "\r\n" + LineAt(B.Line).substr(0, std::size_t(B.Col));
}

void TCodeMemo::SetSelection(TCaretPos Anchor, TCaretPos End) {
    // The first move drops the old selection and sets the anchor; the second leaves the caret at
    // End. OnCaretStateChange can therefore fire twice.
    MoveCaret(Anchor, false);
    MoveCaret(End, true);
}

void TCodeMemo::DeleteSelection() {
    TCaretPos A = FAnchor, B = FCaret;
    if (Before(B, A)) std::swap(A, B);
    if (A == B) return;
    const std::string Head = LineAt(A.Line).substr(0, std::size_t(A.Col));
    const std::string Tail = LineAt(B.Line).substr(std::size_t(B.Col));
    // Lines go from the bottom up, so the numbers of those still to be deleted stay valid. Head
    // and Tail have to be read before this.
    for (Integer L = B.Line; L > A.Line; --L) Lines().Delete(L);
    Lines().Put(A.Line, Head + Tail);
    FCaret = FAnchor = A;
}

void TCodeMemo::InsertText(const std::string& S) {
    if (ReadOnly) return;
    // Put below needs an existing line to write to.
    if (Lines().Count() == 0) Lines().Add("");
    DeleteSelection();
    std::string Line = LineAt(FCaret.Line);
    const std::string Tail = Line.substr(std::size_t(FCaret.Col));
    Line.resize(std::size_t(FCaret.Col));
    // Line breaks in the text split the line.
    std::size_t Pos = 0;
    Integer L = FCaret.Line;
    for (;;) {
        const std::size_t Br = S.find_first_of("\r\n", Pos);
        const std::string Piece = S.substr(Pos, Br == std::string::npos ? std::string::npos : Br - Pos);
        Line += Piece;
        if (Br == std::string::npos) break;
        Lines().Put(L, Line);
        ++L;
        // The empty line makes room for the Put of the next round, or of the end.
        Lines().Insert(L, "");
        Line.clear();
        Pos = Br + 1;
        if (S[Br] == '\r' && Pos < S.size() && S[Pos] == '\n') ++Pos;
    }
    // Taken before Tail is added, so the caret lands right after the inserted text.
    const Integer Col = Integer(Line.size());
    Lines().Put(L, Line + Tail);
    // MoveCaret clamps against the stored lines, so it must follow the Put; coming before
    // Changed(), it lets OnChange see the new caret.
    MoveCaret(TCaretPos{L, Col}, false);
    Changed();
}

std::string TCodeMemo::WordAtCaret(Integer* Start) const {
    const std::string Line = LineAt(FCaret.Line);
    // The word is searched in both directions, so a caret in the middle still gives the whole
    // word. With no identifier character on either side the result is empty and Start is the caret
    // column.
    Integer S = FCaret.Col, E = FCaret.Col;
    while (S > 0 && IsIdentChar(Line[std::size_t(S - 1)])) --S;
    while (E < Integer(Line.size()) && IsIdentChar(Line[std::size_t(E)])) ++E;
    if (Start) *Start = S;
    return Line.substr(std::size_t(S), std::size_t(E - S));
}

void TCodeMemo::TriggerCompletion() {
    // Turning the timer off and on starts the delay afresh, so during quick typing the popup waits
    // for the last trigger.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(std::uint32_t(std::max<Integer>(CompletionDelay, 1)));
    FTimer->SetEnabled(true);
}

void TCodeMemo::OpenPopup() {
    FTimer->SetEnabled(false);
    // The list is rebuilt on each opening, and OnHintPopup fills it. With no handler, no items or
    // Allow set to false, nothing opens and a popup still showing is closed.
    FPopupItems.Clear();
    bool Allow = true;
    if (OnHintPopup) OnHintPopup(this, FPopupItems, Allow);
    if (!Allow || FPopupItems.Count() == 0) {
        if (FPopupVisible) ClosePopup();
        return;
    }
    // The popup stands at the caret unless OnHintPosition moves it.
    FPopupPos = FCaret;
    if (OnHintPosition) OnHintPosition(this, FPopupPos);
    FPopupVisible = true;
    FPopupIndex = 0;
    Invalidate();
    if (OnPopupSelectionChanged) OnPopupSelectionChanged(this, FPopupIndex);
}

void TCodeMemo::SetPopupIndex(Integer Index) {
    if (!FPopupVisible) return;
    // Index -1 means that no row is selected; ChoosePopupItem then only closes the popup.
    Index = std::clamp<Integer>(Index, -1, FPopupItems.Count() - 1);
    if (Index == FPopupIndex) return;
    FPopupIndex = Index;
    Invalidate();
    if (OnPopupSelectionChanged) OnPopupSelectionChanged(this, Index);
}

void TCodeMemo::ChoosePopupItem() {
    if (!FPopupVisible || FPopupIndex < 0) return ClosePopup();
    // A copy, so the text outlasts changes that the handlers make to the list.
    std::string Item = FPopupItems[FPopupIndex];
    bool Handled = false;
    if (OnHintInsert) OnHintInsert(this, Item, Handled);
    FPopupVisible = false;  // the insertion does not search the list again
    // Handled means that the event did the insertion itself.
    if (!Handled) InsertText(Item);
    ClosePopup();
}

void TCodeMemo::ClosePopup() {
    FPopupVisible = false;
    FPopupIndex = -1;
    FPopupHint.clear();
    // A countdown still running would open the popup again.
    FTimer->SetEnabled(false);
    Invalidate();
    if (OnPopupClosed) OnPopupClosed(this);
}

void TCodeMemo::ShowCallTip(const std::string& Text, TCaretPos At) {
    FCallTip = Text;
    FCallTipPos = At;
    FCallTipVisible = true;
    Invalidate();
}

void TCodeMemo::HideCallTip() {
    FCallTipVisible = false;
    FCallTip.clear();
    Invalidate();
}

bool TCodeMemo::WantsKey(std::uint16_t Key) const {
    return (Key >= VK_LEFT && Key <= VK_DOWN) || (Key == VK_RETURN && (WantReturns || FPopupVisible)) ||
           (Key == VK_ESCAPE && FPopupVisible) || Key == VK_TAB;
}

void TCodeMemo::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    // The inherited handler runs first and may use up the key by setting it to 0. This method
    // marks the keys it handles in the same way.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Other state bits are dropped, so that comparing Mods with 0 or ssCtrl looks at the modifier
    // keys alone.
    const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
    const bool Extend = (Shift & ssShift) != 0;
    if (FPopupVisible) {
        switch (Key) {
            case VK_UP:
                // The lower bound is 0 here because SetPopupIndex would also accept -1 and leave
                // no row selected.
                SetPopupIndex(std::max<Integer>(FPopupIndex - 1, 0));
                Key = 0;
                return;
            case VK_DOWN:
                SetPopupIndex(FPopupIndex + 1);
                Key = 0;
                return;
            case VK_PRIOR:
                SetPopupIndex(std::max<Integer>(FPopupIndex - PopupRows, 0));
                Key = 0;
                return;
            case VK_NEXT:
                SetPopupIndex(FPopupIndex + PopupRows);
                Key = 0;
                return;
            case VK_RETURN:
                if (Mods == 0) {
                    ChoosePopupItem();
                    Key = 0;
                    return;
                }
                // Enter with a modifier is left to the editing keys below, as are the keys this
                // switch does not name; the popup stays open meanwhile.
                break;
            case VK_ESCAPE:
                ClosePopup();
                Key = 0;
                return;
            default: break;
        }
    }
    if (Key == VK_SPACE && Mods == ssCtrl) {
        // Asked like a typed key, so that the events can tell a popup asked for on purpose.
        bool Trigger = true;
        if (OnKeyTest) OnKeyTest(this, ' ', ssCtrl, Trigger);
        if (Trigger) TriggerCompletion();
        Key = 0;
        return;
    }
    const std::string Line = LineAt(FCaret.Line);
    switch (Key) {
        case VK_LEFT:
            // At column 0 the caret goes to the end of the line above; VK_RIGHT does the reverse
            // at the end of a line.
            if (FCaret.Col > 0)
                MoveCaret(TCaretPos{FCaret.Line, FCaret.Col - 1}, Extend);
            else if (FCaret.Line > 0)
                MoveCaret(TCaretPos{FCaret.Line - 1, Integer(LineAt(FCaret.Line - 1).size())}, Extend);
            break;
        case VK_RIGHT:
            if (FCaret.Col < Integer(Line.size()))
                MoveCaret(TCaretPos{FCaret.Line, FCaret.Col + 1}, Extend);
            else if (FCaret.Line + 1 < Lines().Count())
                MoveCaret(TCaretPos{FCaret.Line + 1, 0}, Extend);
            break;
        case VK_UP: MoveCaret(TCaretPos{FCaret.Line - 1, FCaret.Col}, Extend); break;
        case VK_DOWN: MoveCaret(TCaretPos{FCaret.Line + 1, FCaret.Col}, Extend); break;
        case VK_HOME: MoveCaret(TCaretPos{FCaret.Line, 0}, Extend); break;
        case VK_END: MoveCaret(TCaretPos{FCaret.Line, Integer(Line.size())}, Extend); break;
        case VK_DELETE:
            if (ReadOnly) break;
            if (SelLength() == 0)
                MoveCaret(FCaret.Col < Integer(Line.size()) ? TCaretPos{FCaret.Line, FCaret.Col + 1}
                                                            : TCaretPos{FCaret.Line + 1, 0},
                          true);
            if (SelLength() > 0) {
                DeleteSelection();
                Changed();
            }
            break;
        case VK_RETURN:
            if (WantReturns && Mods == 0) InsertText("\r\n");
            break;
        // Key keeps its value here, so the caller can see that it was not handled.
        default: return;
    }
    Key = 0;
}

void TCodeMemo::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    if (Key == 0 || ReadOnly) return;
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and be
    // dropped as control characters.
    const auto Code = static_cast<unsigned char>(Key);
    if (Code == 8) {
        if (SelLength() == 0) {
            // With nothing selected, Backspace first selects the character before the caret, or
            // the line break at column 0, and then deletes it like any selection. At the start of
            // the text it does nothing.
            const TCaretPos From = FCaret;
            if (FCaret.Col > 0)
                MoveCaret(TCaretPos{FCaret.Line, FCaret.Col - 1}, false);
            else if (FCaret.Line > 0)
                MoveCaret(TCaretPos{FCaret.Line - 1, Integer(LineAt(FCaret.Line - 1).size())}, false);
            else
                return;
            MoveCaret(From, true);
        }
        DeleteSelection();
        Changed();
    } else if (Code >= 32) {
        InsertText(std::string(1, Key));
    } else {
        // Other control characters are ignored. Enter is among them, since KeyDown has already
        // inserted the line break.
        return;
    }
    // A delimiter asks for completion by default, and OnKeyTest can overrule that either way.
    bool Trigger = Delimiters.find(Key) != std::string::npos;
    if (OnKeyTest) OnKeyTest(this, Key, 0, Trigger);
    if (FPopupVisible) {
        Integer Index = FPopupIndex;
        if (OnHintFindString) OnHintFindString(this, WordAtCaret(), Index);
        // The handler may have closed the popup, so this is tested again.
        if (FPopupVisible) SetPopupIndex(Index);
    }
    if (Trigger) TriggerCompletion();
}

void TCodeMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    if (FPopupVisible) ClosePopup();
    const Integer Line = std::max<Integer>(0, (Y - 2) / LineHeight());
    const std::string Text = LineAt(Line);
    // The column steps on while the right edge of the next character, less half a "W", is left of
    // X. With characters 8 wide, X 31 gives column 4: 2 + 32 - 4 = 30 is left of it, 2 + 40 - 4 =
    // 38 is not.
    Integer Col = 0;
    while (Col < Integer(Text.size()) &&
           2 + TextExtentIn(Font(), std::string_view(Text).substr(0, std::size_t(Col + 1))).cx - CharWidth() / 2 < X)
        ++Col;
    MoveCaret(TCaretPos{Line, Col}, (Shift & ssShift) != 0);
}

void TCodeMemo::DoExit() {
    if (FPopupVisible) ClosePopup();
    TCustomControl::DoExit();
}

// At least 1, because MouseDown and Paint divide by it.
Integer TCodeMemo::LineHeight() const { return std::max<Integer>(TextExtentIn(Font(), "Wg").cy, 1); }
Integer TCodeMemo::CharWidth() const { return std::max<Integer>(TextExtentIn(Font(), "W").cx, 1); }

void TCodeMemo::Paint(HDC Dc) {
    FillSolid(Dc, ClientRect(), ReadOnly ? clBtnFace : Color());
    const Integer H = LineHeight();
    TSyntaxParser* P = Parser();
    // A transparent background lets the selection colour show behind the text.
    SetBkMode(Dc, TRANSPARENT);
    TCaretPos SelA = FAnchor, SelB = FCaret;
    if (Before(SelB, SelA)) std::swap(SelA, SelB);
    Integer Y = 2;
    Integer CaretX = -1, CaretY = -1;
    for (Integer L = 0; L < Lines().Count() && Y < ClientHeight(); ++L) {
        const std::string Line = LineAt(L);
        Integer X = 2;
        for (const TSyntaxToken& T : P->Tokenize(Line)) {
            const std::string Piece = Line.substr(std::size_t(T.Start), std::size_t(T.Length));
            const Integer W = TextExtentIn(Font(), Piece).cx;
            // The test on X keeps a token wider than the memo from leaving an empty row before it.
            if (WordWrap && X + W > ClientWidth() - 2 && X > 2) {
                X = 2;
                Y += H;
            }
            // Tokens are highlighted whole, when their start lies at or after SelA and before
            // SelB.
            const bool Selected = !(SelA == SelB) && Before(TCaretPos{L, T.Start - 1}, SelB) &&
                                  !Before(TCaretPos{L, T.Start}, SelA) && Before(TCaretPos{L, T.Start}, SelB);
            if (Selected) FillSolid(Dc, TRect{X, Y, X + W, Y + H}, clHighlight);
            HFONT F = CreateFontFor(Font(), P->Styles[static_cast<int>(T.Kind)]);
            HFONT Old = SelectObject(Dc, F);
            SetTextColor(Dc, ColorToRGB(Selected ? clHighlightText : P->ColorOf(T.Kind)));
            TextOut(Dc, X, Y, Piece);
            // The old font goes back first, because a font must not be deleted while it is
            // selected into a context.
            SelectObject(Dc, Old);
            DeleteObject(F);
            // A column between two tokens belongs to both; the test on CaretX keeps the first
            // match, the end of the left one.
            if (L == FCaret.Line && FCaret.Col >= T.Start && FCaret.Col <= T.Start + T.Length && CaretX < 0) {
                CaretX = X + TextExtentIn(Font(), Piece.substr(0, std::size_t(FCaret.Col - T.Start))).cx;
                CaretY = Y;
            }
            X += W;
        }
        // An empty line has no tokens, so its caret is placed here.
        if (L == FCaret.Line && CaretX < 0) {
            CaretX = X;
            CaretY = Y;
        }
        Y += H;
    }
    if (CaretX < 0) CaretX = 2, CaretY = 2;
    if (Focused() && !ReadOnly) FillSolid(Dc, TRect{CaretX, CaretY, CaretX + 1, CaretY + H}, clWindowText);
    auto TextWidthAt = [&](TCaretPos Pos) {
        // A negative column counts as 0; cast to size_t it would take in the whole line.
        return 2 + TextExtentIn(Font(), LineAt(Pos.Line).substr(0, std::size_t(std::max<Integer>(Pos.Col, 0)))).cx;
    };
    if (FCallTipVisible) {
        // The tip above the call's line (below the first line, which has nothing above it);
        // the "~" marked part in bold.
        const Integer TipY = FCallTipPos.Line > 0 ? 2 + (FCallTipPos.Line - 1) * H : 2 + H;
        Integer X = TextWidthAt(FCallTipPos);
        std::vector<std::pair<std::string, bool>> Parts;
        bool Bold = false;
        std::string Cur;
        // Each "~" ends a part and switches bold on or off: "f(~a~, b)" gives "f(" plain, "a" bold
        // and ", b)" plain.
        for (char C : FCallTip) {
            if (C == '~') {
                Parts.emplace_back(Cur, Bold);
                Cur.clear();
                Bold = !Bold;
            } else {
                Cur += C;
            }
        }
        Parts.emplace_back(Cur, Bold);
        Integer Total = 0;
        // Widths are measured in the memo's own font, so a bold part gets 2 pixels more. The
        // drawing loop below must add the same amount.
        for (auto& [S, B] : Parts) Total += TextExtentIn(Font(), S).cx + (B ? 2 : 0);
        TRect Box{X, TipY, X + Total + 6, TipY + H + 2};
        FillSolid(Dc, Box, clInfoBk);
        HBRUSH Frame = CreateSolidBrush(ColorToRGB(clWindowText));
        FrameRect(Dc, &Box, Frame);
        DeleteObject(Frame);
        X += 3;
        for (auto& [S, B] : Parts) {
            HFONT F = CreateFontFor(Font(), B ? TFontStyles(fsBold) : 0u);
            HFONT Old = SelectObject(Dc, F);
            SetTextColor(Dc, ColorToRGB(clInfoText));
            TextOut(Dc, X, TipY + 1, S);
            SelectObject(Dc, Old);
            DeleteObject(F);
            X += TextExtentIn(Font(), S).cx + (B ? 2 : 0);
        }
    }
    if (FPopupVisible) {
        Integer W = 60;
        for (Integer I = 0; I < FPopupItems.Count(); ++I)
            W = std::max<Integer>(W, TextExtentIn(Font(), FPopupItems[I]).cx + 8);
        const Integer X = TextWidthAt(FPopupPos);
        // Below the line, and below a call tip shown there; as many rows as fit the memo.
        const bool TipBelow = FCallTipVisible && FCallTipPos.Line == 0 && FPopupPos.Line == 0;
        const Integer Top = 2 + (FPopupPos.Line + 1) * H + (TipBelow ? H + 2 : 0);
        // At least one row is shown, however little room there is. OpenPopup never shows an empty
        // list, so that row has an item.
        const Integer Rows =
            std::max<Integer>(1, std::min<Integer>({PopupRows, FPopupItems.Count(), (ClientHeight() - Top - 2) / H}));
        // Scrolls just far enough to keep the selected row in view. With 5 rows and 12 items,
        // index 2 starts at item 0, index 7 at item 3 and index 11 at item 7.
        const Integer First = std::max<Integer>(0, std::min(FPopupIndex - Rows + 1, FPopupItems.Count() - Rows));
        TRect Box{X, Top, X + W, Top + Rows * H + 2};
        FillSolid(Dc, Box, clWindow);
        for (Integer R = 0; R < Rows; ++R) {
            const Integer I = First + R;
            const TRect Row{Box.Left + 1, Top + 1 + R * H, Box.Right - 1, Top + 1 + (R + 1) * H};
            if (I == FPopupIndex) FillSolid(Dc, Row, clHighlight);
            HFONT F = CreateFontFor(Font());
            HFONT Old = SelectObject(Dc, F);
            SetTextColor(Dc, ColorToRGB(I == FPopupIndex ? clHighlightText : clWindowText));
            TextOut(Dc, Row.Left + 3, Row.Top, FPopupItems[I]);
            SelectObject(Dc, Old);
            DeleteObject(F);
        }
        HBRUSH Frame = CreateSolidBrush(ColorToRGB(clWindowFrame));
        FrameRect(Dc, &Box, Frame);
        DeleteObject(Frame);
        if (!FPopupHint.empty()) {
            // The hint stands 2 pixels to the right of the list, level with its top row.
            const TRect HintBox{Box.Right + 2, Top, Box.Right + 8 + TextExtentIn(Font(), FPopupHint).cx, Top + H + 2};
            FillSolid(Dc, HintBox, clInfoBk);
            SetTextColor(Dc, ColorToRGB(clInfoText));
            TextOut(Dc, HintBox.Left + 3, HintBox.Top + 1, FPopupHint);
        }
    }
}

}  // namespace platform
