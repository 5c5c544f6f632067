// The flat edit controls of the dialogs: TXPEdit (a single-line edit that keeps its own text,
// caret, selection and scroll position and draws them itself), TXPSpinEdit (an integer edit
// with an up-down on its right) and TXPUpDown (two arrow buttons with auto-repeat).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "server/XPUtils.h"

#include <cstdint>
#include <string>

namespace trazelle {

class TCustomXPEdit;

class TXPEditColors {
public:
    explicit TXPEditColors(platform::TControl* AOwner);
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value);
    platform::TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(platform::TColor Value);
    platform::TColor DisabledDarkColor() const { return FDisabledDarkColor; }
    void SetDisabledDarkColor(platform::TColor Value);
    platform::TColor DisabledLightColor() const { return FDisabledLightColor; }
    void SetDisabledLightColor(platform::TColor Value);
    void Assign(const TXPEditColors& Source);

private:
    void Changed();
    platform::TControl* FOwner;
    platform::TColor FColor = platform::clWindow;
    platform::TColor FFrameColor = platform::RGB(127, 157, 185);
    platform::TColor FDisabledDarkColor = platform::RGB(172, 168, 153);
    platform::TColor FDisabledLightColor = platform::RGB(236, 233, 216);
};

class TCustomXPEdit : public platform::TCustomControl {
public:
    explicit TCustomXPEdit(platform::TComponent* AOwner);
    ~TCustomXPEdit() override;

    // Setting the text from outside scrolls back to the first character, puts the caret at
    // the end and fires OnChange.
    void SetText(const std::string& Value) override;

    bool AutoSelect = true;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    platform::TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(platform::TEditCharCase Value);
    TXPEditColors& Colors() { return FColors; }
    bool HideSelection = true;
    Integer MaxLength = 0;
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value);
    bool ReadOnly = false;
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    platform::TNotifyEvent OnChange;

    // Caret and selection (character indexes).
    Integer CaretPosition() const { return FCaret; }
    virtual void SetCaretPosition(Integer Position);
    Integer SelStart() const { return std::min(FAnchor, FSelEnd); }
    Integer SelLength() const { return std::abs(FSelEnd - FAnchor); }
    void SetSelection(Integer Anchor, Integer End);
    std::string SelText() const;
    void SelectAll();
    Integer FirstVisible() const { return FFirstVisible; }
    std::string DisplayText() const;

    void CopyToClipboard();
    virtual void CutToClipboard();
    virtual void PasteFromClipboard();

    // The text area: the client rectangle 2 pixels in.
    virtual void GetEditRect(platform::TRect& Rect) const;
    // The character boundary nearest a client x.
    Integer CharAtX(Integer X) const;

    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(std::uint16_t Key) const override;
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DblClick() override;
    void DoEnter() override;
    void DoExit() override;
    void Paint(platform::HDC Dc) override;

    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override { SetText(Value); }
    bool HasScriptValue() const override { return true; }

    bool MouseSelecting() const { return FMouseSelecting; }

protected:
    virtual void MouseHover(bool Inside);
    virtual void StopMouseSelection() { FMouseSelecting = false; }
    virtual void PaintText(platform::HDC Dc, const platform::TRect& Rect, platform::TColor Background,
                           platform::TColor TextColor, platform::TColor SelectionBackground,
                           platform::TColor SelectionText);
    // Runs after every change of the text (typed or set) before OnChange fires.
    virtual void Change();
    void FontChanged() override;
    void Resize() override;
    // Inserts typed or pasted text at the caret (replacing the selection).
    void InsertText(std::string Text);
    void DeleteSelectionOrNext();
    void Backspace();
    // Writes the text as the edit itself does (caret and scroll kept).
    void SetTextInternal(const std::string& Value);
    void AdjustHeight();
    bool FInternalChange = false;
    bool FShiftHeld = false;

private:
    void ScrollToCaret();
    void ScrollBackAfterChange(bool AfterBackspace, bool AfterDeleteOrEmptyInsert);
    Integer VisibleWidth() const;
    Integer WidthOf(Integer From, Integer To) const;

    TXPEditColors FColors;
    bool FAutoSize = true;
    platform::TEditCharCase FCharCase = platform::TEditCharCase::ecNormal;
    char FPasswordChar = 0;
    bool FTransparent = true;
    Integer FCaret = 0;
    Integer FAnchor = 0;
    Integer FSelEnd = 0;
    Integer FFirstVisible = 0;
    Integer FTextHeight = 13;
    bool FMouseSelecting = false;
};

class TXPEdit : public TCustomXPEdit {
public:
    using TCustomXPEdit::TCustomXPEdit;
};

// The flat look on the platform's plain edit (the net dialog's link-like edit): hot-track text
// colour, underlined while the pointer is over it.
class TXPdxEdit : public platform::TEdit {
public:
    explicit TXPdxEdit(platform::TComponent* AOwner);
    void MouseEnter() override;
    void MouseLeave() override;
};

class TXPSpinEdit;

enum class TXPUpDownKind { udkHorizontal, udkVertical };

class TXPUpDown : public platform::TCustomControl {
public:
    explicit TXPUpDown(platform::TComponent* AOwner);
    TXPUpDownKind Kind() const { return FKind; }
    void SetKind(TXPUpDownKind Value);
    platform::TNotifyEvent OnUpClick;
    platform::TNotifyEvent OnDownClick;

    virtual void UpClick();
    virtual void DownClick();
    virtual platform::TRect GetUpRect() const;
    virtual platform::TRect GetGapRect() const;
    virtual platform::TRect GetDownRect() const;

    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseLeave() override;
    void DblClick() override;
    void Paint(platform::HDC Dc) override;

    // The repeat timer (fired by the event loop; tests fire it by hand).
    platform::TTimer& RepeatTimer() { return *FTimer; }
    bool UpPressed() const { return FUpPressed; }
    bool DownPressed() const { return FDownPressed; }
    bool UpHot() const { return FUpHot; }
    bool DownHot() const { return FDownHot; }

protected:
    virtual void DrawArrow(platform::HDC Dc, const platform::TRect& Rect, platform::TColor Color, bool Up);
    virtual void DrawButton(platform::HDC Dc, const platform::TRect& Rect, bool Pressed, bool Up, bool Hot);

private:
    void Step(bool Up);
    void UpdateStates(Integer X, Integer Y);
    TXPUpDownKind FKind = TXPUpDownKind::udkHorizontal;
    platform::TTimer* FTimer;
    bool FButtonHeld = false;
    bool FPressedUp = true;
    bool FUpPressed = false, FDownPressed = false, FUpHot = false, FDownHot = false;
    bool FOverPressed = false;
};

class TXPSpinEdit : public TCustomXPEdit {
public:
    explicit TXPSpinEdit(platform::TComponent* AOwner);
    Integer MinValue = 0;
    Integer MaxValue = 0;
    Integer Increment = 1;
    bool EditorEnabled = true;
    // The trimmed text as a decimal integer; MinValue when empty or not a number.
    Integer Value() const;
    // Writes the value limited to MinValue .. MaxValue (no limit when the two are equal) when
    // it differs from the current value.
    void SetValue(Integer NewValue);
    TXPUpDown* Button() const { return FButton; }

    virtual bool IsValidChar(char Key) const;
    void GetEditRect(platform::TRect& Rect) const override;
    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;

protected:
    void Change() override;
    void Resize() override;

private:
    Integer Clamp(Integer V) const;
    TXPUpDown* FButton;
};

}  // namespace trazelle
