/*
 * Implements a single-line edit drawn by the program itself, an up-down button pair, and a number
 * edit built from the two. Keys, mouse and clipboard end up in a few editing methods that store
 * the text through SetTextInternal, place caret, selection and scroll position, and then call
 * Change. Caret, anchor, selection end and first visible character are shared indexes into the
 * text, and painting, scrolling and hit testing measure from that same first visible character.
 * The number edit overrides Change to hold its value within limits, and the up-down pair finds it
 * as its parent and steps its value.
 */
#include "server/XPEdits.h"

#include "platform/core/Messages.h"
#include "platform/gui/Clipboard.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace trazelle {

using namespace platform;

namespace {
constexpr TColor XPPressedFace = RGB(133, 146, 181);
constexpr TColor XPHotFace = RGB(182, 189, 210);
constexpr TColor XPHotFrame = RGB(10, 36, 106);
constexpr TColor XPDisabledLight = RGB(236, 233, 216);
constexpr TColor XPDisabledDark = RGB(172, 168, 153);

// Converts byte by byte and for the ASCII letters alone, so the length never changes and caret and
// selection indexes into the text stay valid.
std::string ApplyCase(std::string S, TEditCharCase Case) {
    for (char& C : S) {
        if (Case == TEditCharCase::ecUpperCase && C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
        if (Case == TEditCharCase::ecLowerCase && C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
    }
    return S;
}
// Accepts the text only if the number uses up all of it: "12" passes, while "12a" fails because
// parsing stops at the "a". Overflow and empty text also return false.
bool ParseDecimal(std::string_view S, Integer& Out) {
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    if (!S.empty() && S[0] == '+') S.remove_prefix(1);
    if (S.empty()) return false;
    const auto R = std::from_chars(S.data(), S.data() + S.size(), Out);
    return R.ec == std::errc() && R.ptr == S.data() + S.size();
}
// Strips blanks and control characters from both ends. The result points into the caller's
// characters, which must outlive it.
std::string_view Trim(std::string_view S) {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
    return S;
}
}  // namespace

// ---- colours ------------------------------------------------------------------------------

TXPEditColors::TXPEditColors(TControl* AOwner) : FOwner(AOwner) {}
void TXPEditColors::Changed() {
    if (FOwner) FOwner->Invalidate();
}
// The colour is kept here for painting and also handed to the owning control, so the two stay in
// step.
void TXPEditColors::SetColor(TColor Value) {
    FColor = Value;
    if (FOwner) FOwner->SetColor(Value);
    Changed();
}
void TXPEditColors::SetFrameColor(TColor Value) {
    FFrameColor = Value;
    Changed();
}
void TXPEditColors::SetDisabledDarkColor(TColor Value) {
    FDisabledDarkColor = Value;
    Changed();
}
void TXPEditColors::SetDisabledLightColor(TColor Value) {
    FDisabledLightColor = Value;
    Changed();
}
// Goes through the setters so that the owner takes over the new colour and repaints. The owner
// itself is not copied; each colour set stays with its own control.
void TXPEditColors::Assign(const TXPEditColors& Source) {
    SetColor(Source.FColor);
    SetFrameColor(Source.FFrameColor);
    SetDisabledDarkColor(Source.FDisabledDarkColor);
    SetDisabledLightColor(Source.FDisabledLightColor);
}

// ---- edit ---------------------------------------------------------------------------------

TCustomXPEdit::TCustomXPEdit(TComponent* AOwner) : TCustomControl(AOwner), FColors(this) {
    SetBounds(0, 0, 121, 21);
    TabStop = true;
    SetColor(clWindow);
    Font().SetColor(clHotLight);
    FTextHeight = TextHeightOf(Font());
    Cursor = TCursor::crIBeam;
}
TCustomXPEdit::~TCustomXPEdit() = default;

// Painting and measuring use this string instead of the text. The mask has one character for each
// byte of the text, so caret and selection indexes fit both.
std::string TCustomXPEdit::DisplayText() const {
    return FPasswordChar ? std::string(Text().size(), FPasswordChar) : Text();
}

void TCustomXPEdit::SetText(const std::string& Value) {
    if (Value == Text()) return;
    TCustomControl::SetText(Value);
    if (FInternalChange) return;
    // A change from outside: back to the first character, caret at the end.
    FFirstVisible = 0;
    // The indexes must be moved before Change runs, because the old ones may lie past the end of a
    // shorter text.
    FCaret = FAnchor = FSelEnd = static_cast<Integer>(Text().size());
    ScrollToCaret();
    Change();
}

// Stores the text without moving the caret or reporting a change. The caller must do both, in that
// order. The flag is restored before returning, so a Change that calls SetText in turn gets the
// full treatment there.
void TCustomXPEdit::SetTextInternal(const std::string& Value) {
    const bool Old = FInternalChange;
    FInternalChange = true;
    TCustomControl::SetText(Value);
    FInternalChange = Old;
}

void TCustomXPEdit::Change() {
    Invalidate();
    if (OnChange) OnChange(this);
}

void TCustomXPEdit::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustHeight();
}

void TCustomXPEdit::AdjustHeight() {
    // Six pixels are what the painting takes away: GetEditRect insets by 2 at top and bottom, and
    // Paint by 1 more on each side. A text height of 13 therefore needs a control height of 19.
    const Integer Wanted = FTextHeight + 6;
    // With auto-size the height is forced to the wanted value; without it the control is only
    // raised when the text would not fit.
    if (FAutoSize || Height() < Wanted) SetHeight(Wanted);
}

void TCustomXPEdit::FontChanged() {
    TCustomControl::FontChanged();
    // The new height has to be measured before AdjustHeight, which relies on the stored value.
    FTextHeight = TextHeightOf(Font());
    AdjustHeight();
}

void TCustomXPEdit::Resize() {
    TCustomControl::Resize();
    ScrollToCaret();
}

void TCustomXPEdit::SetCharCase(TEditCharCase Value) {
    if (FCharCase == Value) return;
    FCharCase = Value;
    const std::string Converted = ApplyCase(Text(), Value);
    if (Converted != Text()) {
        // The caret and selection can stay as they are, since a case conversion keeps the length.
        SetTextInternal(Converted);
        Change();
    }
    Invalidate();
}

void TCustomXPEdit::SetPasswordChar(char Value) {
    FPasswordChar = Value;
    Invalidate();
}

void TCustomXPEdit::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TCustomXPEdit::GetEditRect(TRect& Rect) const {
    Rect = ClientRect();
    Rect.Left += 2;
    Rect.Top += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
}

Integer TCustomXPEdit::VisibleWidth() const {
    TRect R;
    GetEditRect(R);
    // The 2 pixels are the extra inset of 1 on each side that Paint applies to the edit rectangle,
    // so scrolling and painting agree on the room for text.
    return std::max<Integer>(0, R.Width() - 2);
}

// Pixel width of the displayed characters From up to, but not including, To. Both are clamped, and
// a To before From gives an empty piece instead of a bad substring.
Integer TCustomXPEdit::WidthOf(Integer From, Integer To) const {
    const std::string D = DisplayText();
    From = std::clamp<Integer>(From, 0, Integer(D.size()));
    To = std::clamp<Integer>(To, From, Integer(D.size()));
    return TextWidthOf(Font(), std::string_view(D).substr(std::size_t(From), std::size_t(To - From)));
}

// Keeps the first visible character at or before the caret. PaintText depends on this, as it
// clamps the selection between that index and the text length.
void TCustomXPEdit::ScrollToCaret() {
    if (FCaret < FFirstVisible) {
        FFirstVisible = FCaret;
        return;
    }
    const Integer W = VisibleWidth();
    // Without room for text the scroll position is left alone; the loop below would otherwise push
    // it right up to the caret.
    if (W <= 0) return;
    // The first visible character from which the text up to the caret just fits.
    while (FFirstVisible < FCaret && WidthOf(FFirstVisible, FCaret) > W) ++FFirstVisible;
}

// After a removal the caret can stand at the left edge with the preceding text scrolled out of
// sight. This brings that text back, after a backspace at any position, but after a delete or an
// empty insert only with the caret at the end of the text.
void TCustomXPEdit::ScrollBackAfterChange(bool AfterBackspace, bool AfterDeleteOrEmptyInsert) {
    const bool AtFirst = FCaret == FFirstVisible;
    const bool AtEnd = FCaret == Integer(Text().size());
    if (!(AtFirst && (AfterBackspace || (AfterDeleteOrEmptyInsert && AtEnd)))) return;
    // Scroll back so that the text before the caret fills the text area.
    const Integer W = VisibleWidth();
    while (FFirstVisible > 0 && WidthOf(FFirstVisible - 1, FCaret) <= W) --FFirstVisible;
}

// Moves the caret; with Shift held or during a mouse drag the anchor stays and the selection
// grows, otherwise the selection collapses. Positions out of range are clamped, so callers may
// pass the caret plus or minus 1 unchecked.
void TCustomXPEdit::SetCaretPosition(Integer P) {
    const bool Extend = FShiftHeld || FMouseSelecting;
    // Collapsing comes before the test for an unmoved caret. With 2 to 5 selected in a
    // five-character text and the caret at 5, Right asks for 6, is clamped to 5 and still clears
    // the selection.
    if (!Extend) FAnchor = FSelEnd = std::clamp<Integer>(P, 0, Integer(Text().size()));
    P = std::clamp<Integer>(P, 0, Integer(Text().size()));
    if (P == FCaret) {
        Invalidate();
        return;
    }
    if (Extend) FSelEnd = P;
    FCaret = P;
    ScrollToCaret();
    Invalidate();
}

// Anchor may be greater than End for a selection made backwards; the caret goes to End.
void TCustomXPEdit::SetSelection(Integer Anchor, Integer End) {
    const Integer N = Integer(Text().size());
    FAnchor = std::clamp<Integer>(Anchor, 0, N);
    FSelEnd = std::clamp<Integer>(End, 0, N);
    FCaret = FSelEnd;
    ScrollToCaret();
    Invalidate();
}

std::string TCustomXPEdit::SelText() const { return Text().substr(std::size_t(SelStart()), std::size_t(SelLength())); }

void TCustomXPEdit::SelectAll() { SetSelection(0, Integer(Text().size())); }

// Replaces the selection with S, or inserts at the caret when nothing is selected. Typing and
// pasting both come through here, so read-only, length limit and letter case are handled in one
// place.
void TCustomXPEdit::InsertText(std::string S) {
    if (ReadOnly) return;
    std::string T = Text();
    const Integer Start = SelStart();
    T.erase(std::size_t(Start), std::size_t(SelLength()));
    if (MaxLength > 0) {
        // The room is counted after the selection is gone. With MaxLength 5 and two of five
        // characters selected, three remain and "xyz" is cut to "xy".
        const Integer Room = std::max<Integer>(0, MaxLength - Integer(T.size()));
        if (Integer(S.size()) > Room) S.resize(std::size_t(Room));
    }
    S = ApplyCase(S, FCharCase);
    T.insert(std::size_t(Start), S);
    SetTextInternal(T);
    FCaret = FAnchor = FSelEnd = Start + Integer(S.size());
    ScrollToCaret();
    ScrollBackAfterChange(false, S.empty());
    Change();
}

// Removes the selection, or else the character after the caret. The caret ends where the removed
// text began; at the end of the text nothing is erased.
void TCustomXPEdit::DeleteSelectionOrNext() {
    if (ReadOnly) return;
    std::string T = Text();
    Integer Start = SelStart();
    if (SelLength() > 0)
        T.erase(std::size_t(Start), std::size_t(SelLength()));
    else if (FCaret < Integer(T.size()))
        T.erase(std::size_t(FCaret), 1), Start = FCaret;
    else
        Start = FCaret;
    SetTextInternal(T);
    FCaret = FAnchor = FSelEnd = Start;
    ScrollToCaret();
    ScrollBackAfterChange(false, true);
    Change();
}

void TCustomXPEdit::Backspace() {
    if (ReadOnly) return;
    std::string T = Text();
    Integer Start;
    if (SelLength() > 0) {
        Start = SelStart();
        T.erase(std::size_t(Start), std::size_t(SelLength()));
    } else {
        // At the start there is nothing to remove, so it leaves without reporting a change.
        if (FCaret == 0) return;
        Start = FCaret - 1;
        T.erase(std::size_t(Start), 1);
    }
    SetTextInternal(T);
    FCaret = FAnchor = FSelEnd = Start;
    // Moving the first visible character back to the caret makes the two equal, which is the
    // condition under which ScrollBackAfterChange reveals the text to the left.
    if (FCaret < FFirstVisible) FFirstVisible = FCaret;
    ScrollBackAfterChange(true, false);
    Change();
}

void TCustomXPEdit::CopyToClipboard() {
    if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TCustomXPEdit::CutToClipboard() {
    CopyToClipboard();
    // On a read-only edit the copy still happens, but the deletion returns without touching the
    // text.
    if (SelLength() > 0) DeleteSelectionOrNext();
}

void TCustomXPEdit::PasteFromClipboard() { InsertText(Clipboard().AsText()); }

// The virtual key codes run left, up, right, down, so the range covers exactly the four arrow
// keys.
bool TCustomXPEdit::WantsKey(std::uint16_t Key) const { return Key >= VK_LEFT && Key <= VK_DOWN; }

void TCustomXPEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
    // SetCaretPosition reads this flag to choose between moving and extending. Each path out of
    // this method clears it, or a later plain caret move would extend the selection.
    FShiftHeld = (Shift & ssShift) != 0;
    const std::string T = Text();
    auto Handled = [&] {
        Key = 0;
        FShiftHeld = false;
    };
    switch (Key) {
        case VK_HOME: SetCaretPosition(0); return Handled();
        case VK_END: SetCaretPosition(Integer(T.size())); return Handled();
        case VK_LEFT:
            if (Shift & ssCtrl) {
                // Skips blanks to the left, then the word before them: in "ab cd" the caret goes
                // from 3 to 2 and on to 0.
                Integer P = FCaret;
                while (P > 0 && T[std::size_t(P - 1)] == ' ') --P;
                while (P > 0 && T[std::size_t(P - 1)] != ' ') --P;
                SetCaretPosition(P);
            } else {
                SetCaretPosition(FCaret - 1);
            }
            return Handled();
        case VK_RIGHT:
            if (Shift & ssCtrl) {
                // The mirror case ends at the start of the next word: in "ab cd" the caret goes
                // from 0 to 2, then over the blank to 3.
                Integer P = FCaret;
                const Integer N = Integer(T.size());
                while (P < N && T[std::size_t(P)] != ' ') ++P;
                while (P < N && T[std::size_t(P)] == ' ') ++P;
                SetCaretPosition(P);
            } else {
                SetCaretPosition(FCaret + 1);
            }
            return Handled();
        case VK_INSERT:
            FShiftHeld = false;
            // The modifiers are compared exactly, so Ctrl+Shift+Insert neither pastes nor copies,
            // though the key is still consumed.
            if (Mods == ssShift) PasteFromClipboard();
            if (Mods == ssCtrl) CopyToClipboard();
            Key = 0;
            return;
        case VK_DELETE:
            FShiftHeld = false;
            if (Mods == 0) DeleteSelectionOrNext();
            if (Mods == ssShift) CutToClipboard();
            Key = 0;
            return;
        default: break;
    }
    FShiftHeld = false;
    TCustomControl::KeyDown(Key, Shift);
}

void TCustomXPEdit::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    // The inherited handler may have cleared the key, which means it must not reach the text.
    if (Key == 0) return;
    // Plain char can be signed; without the cast, characters above 127 could be negative and be
    // taken for control codes.
    const auto Code = static_cast<unsigned char>(Key);
    if (Code >= 32) {
        InsertText(std::string(1, Key));
        return;
    }
    // These are the control characters of Ctrl+C, Backspace, Ctrl+V and Ctrl+X.
    switch (Code) {
        case 3: CopyToClipboard(); break;
        case 8: Backspace(); break;
        case 22: PasteFromClipboard(); break;
        case 24: CutToClipboard(); break;
        default: break;
    }
}

// Returns the caret position nearest to X by comparing it with the middle of each character. For
// one that spans 10 to 16 the middle is 13: 12 gives the position before it, 13 the position
// after. Past the text the result is its length.
Integer TCustomXPEdit::CharAtX(Integer X) const {
    TRect R;
    GetEditRect(R);
    const Integer Left = R.Left + 1;
    const Integer N = Integer(Text().size());
    Integer Pos = FFirstVisible;
    while (Pos < N) {
        const Integer Before = Left + WidthOf(FFirstVisible, Pos);
        const Integer After = Left + WidthOf(FFirstVisible, Pos + 1);
        if (X < (Before + After + 1) / 2) break;
        ++Pos;
    }
    return Pos;
}

void TCustomXPEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The second press of a double click is skipped so that it does not collapse the selection to
    // a caret.
    if (Button != TMouseButton::mbLeft || (Shift & ssDouble)) return;
    TRect R;
    GetEditRect(R);
    if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom) return;
    // Focus comes first because entering the control may change the selection; the caret placed
    // below then has the last word.
    if (CanFocus() && ParentForm() && !Focused()) SetFocus();
    FShiftHeld = (Shift & ssShift) != 0;
    SetCaretPosition(CharAtX(X));
    FShiftHeld = false;
    // Set only after the caret is placed, so that the press starts a new selection and the moves
    // that follow extend it.
    FMouseSelecting = true;
}

void TCustomXPEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FMouseSelecting) SetCaretPosition(CharAtX(X));
}

void TCustomXPEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    StopMouseSelection();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomXPEdit::DblClick() {
    // Selects the word under the last press (the caret stands there).
    const std::string T = Text();
    const Integer N = Integer(T.size());
    Integer P = FCaret;
    auto Blank = [&](Integer I) { return T[std::size_t(I)] == ' '; };
    if (N == 0) return TCustomControl::DblClick();
    // A caret behind the last character has nothing under it, so the last character is used.
    if (P >= N) P = N - 1;
    if (Blank(P)) {
        // In "ab  cd" with the caret at 3, L runs back to 2 and the word ending there, 0 to 2, is
        // selected.
        Integer L = P;
        while (L > 0 && Blank(L - 1)) --L;
        if (L > 0) {
            P = L - 1;  // the word that ends before the blanks
        } else {
            while (P < N && Blank(P)) ++P;  // only blanks to the left: the word after
            if (P >= N) return TCustomControl::DblClick();
        }
    }
    Integer S = P, E = P;
    while (S > 0 && !Blank(S - 1)) --S;
    while (E < N && !Blank(E)) ++E;
    SetSelection(S, E);
    TCustomControl::DblClick();
}

void TCustomXPEdit::MouseHover(bool Inside) {
    TFontStyles S = Font().Style();
    // Changes just the underline bit, so bold or italic set on the font survives the hover.
    Font().SetStyle(Inside ? (S | fsUnderline) : (S & ~fsUnderline));
}

void TCustomXPEdit::MouseEnter() {
    TCustomControl::MouseEnter();
    MouseHover(true);
}
void TCustomXPEdit::MouseLeave() {
    TCustomControl::MouseLeave();
    MouseHover(false);
}

void TCustomXPEdit::DoEnter() {
    TCustomControl::DoEnter();
    // When a mouse press brings the focus, selecting everything is left out because the press
    // itself sets the caret.
    if (AutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
    Invalidate();
}

void TCustomXPEdit::DoExit() {
    StopMouseSelection();
    TCustomControl::DoExit();
    Invalidate();
}

void TCustomXPEdit::Paint(HDC Dc) {
    const bool Enabled = ControlAndParentsEnabled(this);
    // With the selection hidden, its colours below are set to the normal ones, so selected text
    // looks like the rest.
    const bool ShowSel = Focused() || !HideSelection;
    TColor Back, Frame, TextColor, SelBack, SelText;
    if (Enabled) {
        Back = FColors.Color();
        Frame = FColors.FrameColor();
        TextColor = Font().Color();
        SelBack = ShowSel ? clHighlight : Back;
        SelText = ShowSel ? clHighlightText : TextColor;
    } else {
        Back = FColors.DisabledLightColor();
        // Disabled, the dark colour serves for frame and text and the light one for the
        // background; a visible selection swaps the two.
        Frame = TextColor = FColors.DisabledDarkColor();
        SelBack = ShowSel ? FColors.DisabledDarkColor() : FColors.DisabledLightColor();
        SelText = ShowSel ? FColors.DisabledLightColor() : FColors.DisabledDarkColor();
    }
    const TRect C = ClientRect();
    if (!FTransparent) {
        FrameSolidRect(Dc, C, Frame);
        // GetEditRect starts 2 pixels in, so this ring covers the pixel between the frame and the
        // text area.
        FrameSolidRect(Dc, TRect{C.Left + 1, C.Top + 1, C.Right - 1, C.Bottom - 1}, Back);
    }
    TRect R;
    GetEditRect(R);
    // This inset is what CharAtX and VisibleWidth allow for; change the three together.
    R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    if (!R.IsEmpty()) PaintText(Dc, R, Back, TextColor, SelBack, SelText);
}

void TCustomXPEdit::PaintText(HDC Dc, const TRect& Rect, TColor Background, TColor TextColor,
                              TColor SelectionBackground, TColor SelectionText) {
    if (!FTransparent)
        FillSolidRect(Dc, TRect{Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1}, Background);
    const std::string D = DisplayText();
    const Integer N = Integer(D.size());
    const Integer LineTop = Rect.Top + std::max<Integer>(0, (Rect.Height() - FTextHeight) / 2);
    HFONT F = CreateControlFont(Font());
    HFONT Old = SelectObject(Dc, F);
    const int Saved = SaveDC(Dc);
    // Text runs are drawn at full length, so clipping keeps a partly visible last character off
    // the frame and any button beside the text.
    IntersectClipRect(Dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    const Integer SelA = SelStart(), SelB = SelStart() + SelLength();
    Integer X = Rect.Left;
    const bool Unfocused = !Focused();
    // Up to three runs: before the selection, the selection, after it.
    const Integer Bounds[4] = {FFirstVisible, std::clamp(SelA, FFirstVisible, N), std::clamp(SelB, FFirstVisible, N),
                               N};
    // Text scrolled out on the left falls away through the clamped bounds. With 10 characters,
    // first visible 3 and selection 1 to 6, the bounds are 3, 3, 6, 10: the first run is empty,
    // the selection shows 3 to 6.
    for (int Run = 0; Run < 3 && X < Rect.Right; ++Run) {
        const Integer From = Bounds[Run], To = Bounds[Run + 1];
        if (To <= From) continue;
        const std::string_view Piece = std::string_view(D).substr(std::size_t(From), std::size_t(To - From));
        const Integer W = TextWidthOf(Font(), Piece);
        const bool IsSel = Run == 1;
        // A transparent edit paints no background behind plain text, nor behind a selection that
        // is hidden for lack of focus.
        const bool NoBack = FTransparent && (!IsSel || (Unfocused && HideSelection));
        SetTextColor(Dc, ColorToRGB(IsSel ? SelectionText : TextColor));
        if (NoBack) {
            SetBkMode(Dc, TRANSPARENT);
        } else {
            SetBkMode(Dc, OPAQUE);
            SetBkColor(Dc, ColorToRGB(IsSel ? SelectionBackground : Background));
            FillSolidRect(Dc, TRect{X, Rect.Top, std::min(X + W, Rect.Right), Rect.Bottom},
                          IsSel ? SelectionBackground : Background);
        }
        TextOut(Dc, X, LineTop, Piece);
        X += W;
    }
    if (X < Rect.Right && !FTransparent) FillSolidRect(Dc, TRect{X, Rect.Top, Rect.Right, Rect.Bottom}, Background);
    if (Focused() && ControlAndParentsEnabled(this)) {
        // The caret: one pixel wide, one text height high.
        const Integer CX = Rect.Left + WidthOf(FFirstVisible, FCaret);
        FillSolidRect(Dc, TRect{CX, LineTop, CX + 1, LineTop + FTextHeight}, TextColor);
    }
    RestoreDC(Dc, Saved);
    // SaveDC ran after the font was selected, so RestoreDC leaves that font in place. The old one
    // must be put back before the new one can be deleted.
    SelectObject(Dc, Old);
    DeleteObject(F);
}

// ---- flat look on the plain edit ---------------------------------------------------------

TXPdxEdit::TXPdxEdit(TComponent* AOwner) : TEdit(AOwner) { Font().SetColor(clHotLight); }
void TXPdxEdit::MouseEnter() {
    TEdit::MouseEnter();
    Font().SetStyle(fsUnderline);
}
void TXPdxEdit::MouseLeave() {
    TEdit::MouseLeave();
    Font().SetStyle(0);
}

// ---- up-down ------------------------------------------------------------------------------

TXPUpDown::TXPUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 32, 16);
    TabStop = false;
    FClickOnMouseUp = false;
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(500);
    FTimer->SetOnTimer([this](TObject*) {
        // The first repeat comes after the 500 ms wait and later ones every 100 ms. MouseDown sets
        // the long wait again.
        FTimer->SetInterval(100);
        Step(FPressedUp);
    });
}

void TXPUpDown::SetKind(TXPUpDownKind Value) {
    FKind = Value;
    if (Value == TXPUpDownKind::udkHorizontal)
        SetBounds(Left(), Top(), 32, 16);
    else
        SetBounds(Left(), Top(), 16, 32);
    Invalidate();
}

TRect TXPUpDown::GetUpRect() const {
    if (FKind == TXPUpDownKind::udkVertical) return TRect{0, 0, Width(), Height() / 2};
    return TRect{0, 0, Width() / 2, Height()};
}
TRect TXPUpDown::GetDownRect() const {
    if (FKind == TXPUpDownKind::udkVertical) return TRect{0, Height() - Height() / 2, Width(), Height()};
    return TRect{Width() - Width() / 2, 0, Width(), Height()};
}
// With an odd size one pixel is left between the halves: a height of 17 gives up 0 to 8, down 9 to
// 17 and a gap from 8 to 9. With an even size the gap is empty.
TRect TXPUpDown::GetGapRect() const {
    if (FKind == TXPUpDownKind::udkVertical) return TRect{0, Height() / 2, Width(), Height() - Height() / 2};
    return TRect{Width() / 2, 0, Width() - Width() / 2, Height()};
}

void TXPUpDown::UpClick() {
    if (OnUpClick) OnUpClick(this);
}
void TXPUpDown::DownClick() {
    if (OnDownClick) OnDownClick(this);
}

void TXPUpDown::Step(bool Up) {
    if (auto* Spin = dynamic_cast<TXPSpinEdit*>(Parent())) {
        // A read-only spin edit stops the step entirely, so the click events do not fire either.
        if (Spin->ReadOnly) return;
        // The value changes before the events below, so their handlers see the new number.
        Spin->SetValue(Spin->Value() + (Up ? Spin->Increment : -Spin->Increment));
    }
    if (Up)
        UpClick();
    else
        DownClick();
}

namespace {
bool InRect(const TRect& R, Integer X, Integer Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
}  // namespace

// Derives hot and pressed looks from the pointer position and the held button, so FButtonHeld must
// be up to date before the call.
void TXPUpDown::UpdateStates(Integer X, Integer Y) {
    const bool OverUp = InRect(GetUpRect(), X, Y), OverDown = InRect(GetDownRect(), X, Y);
    FUpHot = OverUp;
    FDownHot = OverDown;
    FUpPressed = FButtonHeld && OverUp;
    FDownPressed = FButtonHeld && OverDown;
    Invalidate();
}

void TXPUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    FButtonHeld = true;
    UpdateStates(X, Y);
    // The gap counts as up, because only the down half is tested. The press does not step yet;
    // that is left to the timer or the release.
    FPressedUp = !InRect(GetDownRect(), X, Y);
    FTimer->SetInterval(500);
    FTimer->SetEnabled(true);
}

void TXPUpDown::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    UpdateStates(X, Y);
    // Repeating pauses while the pointer is off the half that was pressed and resumes when it
    // returns.
    if (FButtonHeld) FTimer->SetEnabled(InRect(FPressedUp ? GetUpRect() : GetDownRect(), X, Y));
}

void TXPUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // Read before the flag is cleared below; the step at the end needs to know that the press
    // began on this control.
    const bool WasHeld = FButtonHeld && Button == TMouseButton::mbLeft;
    if (Button == TMouseButton::mbLeft) {
        FTimer->SetEnabled(false);
        FButtonHeld = false;
        // The half under the release decides the direction, even if the press was on the other
        // one.
        FPressedUp = !InRect(GetDownRect(), X, Y);
        UpdateStates(X, Y);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The platform's click for a release inside steps once.
    if (WasHeld && InRect(ClientRect(), X, Y)) Step(FPressedUp);
}

void TXPUpDown::DblClick() {
    // Each click of a double click steps: the second press counts as release and press.
    TCustomControl::DblClick();
}

void TXPUpDown::MouseLeave() {
    TCustomControl::MouseLeave();
    FUpHot = FDownHot = FUpPressed = FDownPressed = false;
    Invalidate();
}

void TXPUpDown::DrawArrow(HDC Dc, const TRect& R, TColor Color, bool Up) {
    HPEN Pen = CreatePen(PS_SOLID, 1, ColorToRGB(Color));
    HPEN Old = SelectObject(Dc, Pen);
    const Integer Cx = (R.Left + R.Right) / 2, Cy = (R.Top + R.Bottom) / 2;
    const bool Vertical = FKind == TXPUpDownKind::udkVertical;
    // With Up the offsets run 2, 1, 0, -1, so the tip lies above the centre; without it they run
    // -1, 0, 1, 2 and the tip lies below. Horizontally the same offsets point left and right.
    for (Integer I = 0; I < 4; ++I) {
        const Integer Half = 3 - I;  // lines of 7, 5, 3 and 1 pixels
        const Integer Off = (Up ? 2 - I : I - 1);  // the wide line at the base
        if (Vertical) {
            MoveToEx(Dc, Cx - Half, Cy + Off, nullptr);
            // LineTo leaves out its end point, hence the extra pixel.
            LineTo(Dc, Cx + Half + 1, Cy + Off);
        } else {
            MoveToEx(Dc, Cx + Off, Cy - Half, nullptr);
            LineTo(Dc, Cx + Off, Cy + Half + 1);
        }
    }
    SelectObject(Dc, Old);
    DeleteObject(Pen);
}

// Pressed takes precedence over hot, and a disabled control shows neither.
void TXPUpDown::DrawButton(HDC Dc, const TRect& R, bool Pressed, bool Up, bool Hot) {
    if (ControlAndParentsEnabled(this)) {
        FillSolidRect(Dc, R, Pressed ? XPPressedFace : Hot ? XPHotFace : clBtnFace);
        if (Pressed || Hot) FrameSolidRect(Dc, R, XPHotFrame);
        DrawArrow(Dc, R, Pressed ? clWindow : clWindowText, Up);
    } else {
        FillSolidRect(Dc, R, XPDisabledLight);
        DrawArrow(Dc, R, XPDisabledDark, Up);
    }
}

void TXPUpDown::Paint(HDC Dc) {
    DrawButton(Dc, GetUpRect(), FUpPressed, true, FUpHot);
    DrawButton(Dc, GetDownRect(), FDownPressed, false, FDownHot);
    const TRect Gap = GetGapRect();
    if (!Gap.IsEmpty()) FillSolidRect(Dc, Gap, ControlAndParentsEnabled(this) ? clBtnFace : XPDisabledLight);
}

// ---- spin edit ----------------------------------------------------------------------------

TXPSpinEdit::TXPSpinEdit(TComponent* AOwner) : TCustomXPEdit(AOwner) {
    // The starting text is stored without reporting a change.
    SetTextInternal("0");
    FButton = new TXPUpDown(this);
    FButton->SetName("UpDown");
    FButton->SetKind(TXPUpDownKind::udkVertical);
    FButton->SetParent(this);
    Resize();
}

void TXPSpinEdit::Resize() {
    TCustomXPEdit::Resize();
    // The button keeps 2 pixels clear of the frame. At a width of 121 it starts at 104 and ends at
    // 119.
    if (FButton) FButton->SetBounds(Width() - 2 - 15, 2, 15, std::max<Integer>(0, Height() - 4));
}

void TXPSpinEdit::GetEditRect(TRect& Rect) const {
    TCustomXPEdit::GetEditRect(Rect);
    // Ends the text area at the button, so text, caret and mouse hits stay to its left.
    if (FButton) Rect.Right = std::min(Rect.Right, FButton->Left());
}

// Equal limits mean no limit. Limits given in reverse order are sorted, since std::clamp requires
// the lower one first.
Integer TXPSpinEdit::Clamp(Integer V) const {
    if (MinValue == MaxValue) return V;
    return std::clamp(V, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
}

// Text that is not a whole number, such as an empty string or a lone "-", reads as MinValue. The
// result is not clamped here.
Integer TXPSpinEdit::Value() const {
    Integer V = 0;
    if (!ParseDecimal(Trim(Text()), V)) return MinValue;
    return V;
}

void TXPSpinEdit::SetValue(Integer NewValue) {
    if (NewValue == Value()) return;
    // A step beyond a limit ends quietly: at a maximum of 10, asking for 11 gives "10" again, and
    // SetText returns on equal text without a change event.
    SetText(std::to_string(Clamp(NewValue)));
}

void TXPSpinEdit::Change() {
    // An out-of-range number is replaced by its limit before the change is reported.
    const Integer V = Value();
    // SetText calls this method again with a number in range, so the rewrite happens once and
    // OnChange fires once. With limits 1 to 10, typing "12" becomes "10". Text that does not parse
    // counts as MinValue and stays, which allows a "-" to be typed before its digits.
    if (Clamp(V) != V) {
        SetText(std::to_string(Clamp(V)));
        return;  // the rewrite reports the change
    }
    TCustomXPEdit::Change();
}

bool TXPSpinEdit::IsValidChar(char Key) const {
    const auto Code = static_cast<unsigned char>(Key);
    // Control characters pass so that the clipboard keys and Backspace reach the base class; Enter
    // is refused.
    bool Valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || Key == '.' || (Code < 32 && Key != '\r');
    // With typing switched off, Backspace and printable characters are refused, but Ctrl+C still
    // works. Cutting and pasting test EditorEnabled in their own methods.
    if (!EditorEnabled && (Key == 8 || Code >= 32)) Valid = false;
    return Valid;
}

void TXPSpinEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    if (Key == VK_UP) {
        if (!ReadOnly) SetValue(Value() + Increment);
    } else if (Key == VK_DOWN) {
        if (!ReadOnly) SetValue(Value() - Increment);
    }
    // The key is passed on uncleared after a step. The base edit does not act on up and down
    // itself and hands them to its own base class.
    TCustomXPEdit::KeyDown(Key, Shift);
}

void TXPSpinEdit::KeyPress(char& Key) {
    if (!IsValidChar(Key)) {
        Key = 0;
        return;
    }
    TCustomXPEdit::KeyPress(Key);
}

bool TXPSpinEdit::MouseWheel(TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) {
    TCustomXPEdit::MouseWheel(Shift, WheelDelta, MousePos);
    // One wheel event makes one step, whatever the size of the delta. The event is reported as
    // handled even when the edit is read-only.
    if (!ReadOnly) {
        if (WheelDelta > 0) SetValue(Value() + Increment);
        if (WheelDelta < 0) SetValue(Value() - Increment);
    }
    return true;
}

void TXPSpinEdit::CutToClipboard() {
    // Unlike the plain edit, a read-only spin edit does not even copy on a cut.
    if (EditorEnabled && !ReadOnly) TCustomXPEdit::CutToClipboard();
}
void TXPSpinEdit::PasteFromClipboard() {
    if (EditorEnabled && !ReadOnly) TCustomXPEdit::PasteFromClipboard();
}

}  // namespace trazelle
