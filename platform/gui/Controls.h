// The component tree and the control base classes of the forms layer.
//
// `TComponent`: an owner frees the components it owns; every component has a name that is
// unique (without regard to case) among the components of its owner. `TControl`: a visible
// element with a parent window control, bounds, alignment, caption, colour, font and events.
// `TWinControl`: a control that holds child controls. Each control keeps its whole state
// itself; the screen widget behind it is made only when it is needed (a form shown on a real
// display, or a picture taken of it), so the logic runs the same with or without a display.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Messages.h"
#include "platform/core/StringList.h"
#include "platform/gui/Gdi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TComponent;
class TControl;
class TWinControl;
class TPopupMenu;
class TCustomForm;
struct TWidgetImpl;

// Raised for a bad component operation (a duplicate or invalid name ...).
class EComponentError : public Exception {
public:
    using Exception::Exception;
};
// Raised for an operation that the object's state does not allow (a visible form made modal).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// ---- colours ----------------------------------------------------------------------------
// A colour is a plain RGB value or a system colour (high bit set, system index in the low
// byte) that is resolved when drawn.
using TColor = std::int32_t;
constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0x80000000u | unsigned(Index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Resolves a system colour to its RGB value; a plain colour is answered unchanged.
COLORREF ColorToRGB(TColor Color);

// ---- font -------------------------------------------------------------------------------
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont {
public:
    std::string Name() const { return FName; }
    void SetName(const std::string& Value);
    Integer Size() const { return FSize; }
    void SetSize(Integer Value);
    // Height in pixels, negative for the character height at 96 dots per inch.
    Integer Height() const { return -(FSize * 96 + 36) / 72; }
    void SetHeight(Integer Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    void Assign(const TFont& Source);
    bool operator==(const TFont& Other) const;

    std::function<void()> OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    Integer FSize = 8;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
};

// ---- component --------------------------------------------------------------------------
enum TComponentStateFlag : unsigned {
    csLoading = 1,
    csReading = 2,
    csWriting = 4,
    csDestroying = 8,
    csDesigning = 16,
    csUpdating = 32,
};
using TComponentState = unsigned;

enum class TOperation { opInsert, opRemove };

class TComponent : public TObject {
public:
    // The owner (may be null) takes ownership at once and frees the component with itself.
    explicit TComponent(TComponent* AOwner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    // Run once after the whole constructor chain (forms fire OnCreate there). `Create` calls it;
    // a form shown without it runs it at its first showing.
    virtual void AfterConstruction();
    // Run before destruction while the object is still whole (forms fire OnDestroy there).
    virtual void BeforeDestruction();
    // Runs BeforeDestruction and deletes the component (its owner lets go of it).
    void Free();

    template <class T, class... Args>
    static T* Create(Args&&... args) {
        T* Result = new T(std::forward<Args>(args)...);
        Result->AfterConstruction();
        return Result;
    }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& NewName);
    // The class name without namespaces ("TButton").
    std::string ClassName() const;

    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    TComponent* Components(Integer Index) const;
    Integer ComponentIndex() const;
    // The owned component with that name (without regard to case), or null.
    TComponent* FindComponent(const std::string& AName) const;
    template <class T>
    T* FindComponent(const std::string& AName) const {
        return dynamic_cast<T*>(FindComponent(AName));
    }
    // Searches the owned components and, below them, what they own in turn.
    TComponent* FindComponentDeep(const std::string& AName) const;

    // Takes ownership of a component that has no owner.
    void InsertComponent(TComponent* AComponent);
    // Gives up ownership; the caller becomes responsible for the component.
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    // Told when a component of this owner, or one that asked for free notification, is
    // inserted or removed.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);
    void SetLoading(bool Value);

    Integer Tag = 0;

protected:
    void SetComponentState(TComponentState Value) { FComponentState = Value; }
    bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
    bool FConstructed = false;

private:
    void ValidateRename(const std::string& NewName) const;

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState = 0;
    bool FBeforeDestructionDone = false;
};

// Deleter for std::unique_ptr that frees a component the classic way.
struct TComponentDeleter {
    void operator()(TComponent* C) const {
        if (C) C->Free();
    }
};
template <class T>
using TComponentPtr = std::unique_ptr<T, TComponentDeleter>;

// ---- events -----------------------------------------------------------------------------
enum TShiftStateFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// ---- control ----------------------------------------------------------------------------
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TCursor { crDefault, crArrow, crIBeam, crCross, crHandPoint, crSizeWE, crSizeNS, crHourGlass };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    // The form this control is on (the nearest form among its parents, itself for a form).
    TCustomForm* ParentForm() const;

    // Bounds in the parent's client coordinates.
    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
    Integer ClientWidth() const { return ClientRect().Width(); }
    Integer ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(Integer Value) { SetWidth(FWidth - ClientWidth() + Value); }
    void SetClientHeight(Integer Value) { SetHeight(FHeight - ClientHeight() + Value); }
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors = akLeft | akTop;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to the top visible too.
    bool Showing() const;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    // Enabled, and every parent enabled too: what the user can reach.
    bool EnabledInTree() const;

    // The caption of buttons, labels and forms is the text of edits: one value, as classic.
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    virtual std::string Text() const { return FText; }
    virtual void SetText(const std::string& Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    std::string Hint;
    bool ShowHint = false;
    TCursor Cursor = TCursor::crDefault;
    Integer HelpContext = 0;
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    void Invalidate();
    void Repaint();
    void Update();
    void BringToFront();
    void SendToBack();

    // Fires OnClick (buttons first set their form's modal result).
    virtual void Click();
    virtual void DblClick();

    // The value a modal script reads and sets for this control (edits: text; check boxes: "1",
    // "0", "2" for grey; lists: the selected item's text; ...). Empty and ignored by default.
    virtual std::string GetScriptValue() const { return std::string(); }
    // Sets the value as a user would (firing the events a user's change fires). Raises
    // EInvalidOperation when the value does not fit the control.
    virtual void SetScriptValue(const std::string& Value);
    virtual bool HasScriptValue() const { return false; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;

    // Input arriving from the screen (or a test): fires the mouse events; a right press with
    // a popup menu pops it up after OnContextPopup.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual bool MouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    // The pointer entered or left the control (fires OnMouseEnter / OnMouseLeave).
    virtual void MouseEnter();
    virtual void MouseLeave();
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // The screen widget behind the control, made on demand (internal).
    TWidgetImpl* Widget() const { return FWidget.get(); }
    bool HandleAllocated() const { return FWidget != nullptr; }
    void HandleNeeded();
    void DestroyHandle();

protected:
    // Makes the screen widget of this control (its parent's exists already) and fills it.
    virtual void CreateWidget();
    // Copies the control's state into its widget; called after a state change when the
    // widget exists.
    virtual void UpdateWidget();
    void UpdateWidgetBounds();
    void SetWidgetImpl(std::unique_ptr<TWidgetImpl> Impl);
    void WidgetChanged() {
        if (FWidget) UpdateWidget();
    }

    virtual void TextChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void EnabledChanged();
    virtual void VisibleChanged();
    virtual void Resize();
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void RequestAlign();
    bool ClicksDisabled = false;
    // A left press and release inside fires Click (controls whose widget reports clicks of
    // its own turn this off).
    bool FClickOnMouseUp = true;
    bool FLeftDownFlag = false;

    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::string FText;

private:
    friend class TWinControl;
    TWinControl* FParent = nullptr;
    TAlign FAlign = TAlign::alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    bool FFontFromParent = false;
    TPopupMenu* FPopupMenu = nullptr;
    std::unique_ptr<TWidgetImpl> FWidget;
};

// ---- window control ---------------------------------------------------------------------
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
    TControl* Controls(Integer Index) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* AControl) const;
    // The direct child control with that name (without regard to case), or null.
    TControl* FindChildControl(const std::string& AName) const;
    // Any control below this one (all levels) with that name, or null.
    TControl* FindControlDeep(const std::string& AName) const;
    // Every control below this one, parents before their children.
    void ForEachChild(const std::function<void(TControl&)>& Visit) const;

    Integer TabOrder() const;
    void SetTabOrder(Integer Value);
    bool TabStop = false;
    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Keyboard input for this control: the form's key preview runs first, then the control's
    // events, then its own handling (DoKey*). Answers whether the key was used up.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    // Whether the control takes the key itself rather than leaving it to the form (Enter in
    // a memo, arrows in a list ...).
    virtual bool WantsKey(std::uint16_t Key) const;

    // Called by the form when the focus moves in or out.
    virtual void DoEnter();
    virtual void DoExit();

    // The window of the message system behind this control, made on first use. Input from
    // the screen arrives as messages for it (mouse, wheel, keys, focus) and WndProc handles
    // them: the base turns them into the mouse and key events above.
    HWND Handle();
    bool WindowAllocated() const { return FHandle != nullptr; }
    // The control of a window made by Handle, or null.
    static TWinControl* FromHandle(HWND Window);
    virtual LRESULT WndProc(UINT Message, WPARAM WParam, LPARAM LParam);

protected:
    virtual void AlignControls(TRect& Rect);
    virtual TRect AlignRect() const { return ClientRect(); }
    void CreateWidget() override;
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;
    // Creates the widgets of the child controls (after this control's own).
    void CreateChildWidgets();
    void DestroyWindowHandle();
    // The graphic control (no window of its own) under a client point, or null.
    TControl* GraphicControlAt(TPoint P) const;

private:
    friend class TControl;
    friend class TCustomForm;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    HWND FHandle = nullptr;
    TControl* FMouseControl = nullptr;
    Integer FAlignLevel = 0;
    bool FAligning = false;
};

// A control without children that paints itself (labels, bevels, images, speed buttons).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
};

// A window control that paints itself through a device context: derive and override Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    // Paints the whole control into Dc (client coordinates, a Width x Height surface). The
    // base fills the background with the control's colour.
    virtual void Paint(HDC Dc);
    // Paints the control into a new memory bitmap of its size (the caller deletes it).
    HBITMAP PaintToBitmap();

    // The window's own scroll bars (a window made with both scroll-bar styles): their ranges
    // and positions are kept here, read and set through GetScrollRange, SetScrollRange,
    // GetScrollPos and SetScrollPos. On a display they lie over the right and bottom edges and
    // the user's actions on them arrive as WM_HSCROLL and WM_VSCROLL messages for the
    // control's window (the position in the high word for the thumb codes).
    struct TScrollBarState {
        bool Shown = false;
        int Min = 0, Max = 100, Pos = 0;
    };
    void SetWindowScrollBars(bool Horizontal, bool Vertical);
    // SB_HORZ or SB_VERT; nil for any other bar.
    TScrollBarState* ScrollBar(int Bar);
    // The screen's scroll bars follow the kept state.
    void ScrollBarsChanged();
    // On a display the shown bars take their thickness off the right and bottom of the client
    // area (without a widget the bars take no room). A change of that area without a change
    // of the bounds (the widget made, a bar shown or hidden) is a resize as well.
    TRect ClientRect() const override;
    void Resize() override;

protected:
    void CreateWidget() override;

private:
    TScrollBarState FScrollBars[2];
    // The client size the last resize was told of.
    Integer FClientSeenW = -1, FClientSeenH = -1;
    void ClientAreaChanged();
};

// The window scroll bars of a custom control's window (other windows have none): SB_HORZ,
// SB_VERT; the codes of WM_HSCROLL and WM_VSCROLL.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_ENDSCROLL = 8;
// False (0) for a window without that scroll bar; a position is clamped into the range.
BOOL SetScrollRange(HWND Window, int Bar, int Min, int Max, BOOL Redraw);
// A control of class T owned by Owner on Parent, named and placed, with its caption when one is
// given: the one way the module's hand-built forms make their controls.
template <class T>
T* MakeNamedControl(TComponent* Owner, TWinControl* Parent, const char* Name, const std::string& Caption, Integer Left,
                    Integer Top, Integer Width, Integer Height) {
    T* C = new T(Owner);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(Left, Top, Width, Height);
    if (!Caption.empty()) C->SetCaption(Caption);
    return C;
}

BOOL GetScrollRange(HWND Window, int Bar, int* Min, int* Max);
int SetScrollPos(HWND Window, int Bar, int Pos, BOOL Redraw);  // the previous position
int GetScrollPos(HWND Window, int Bar);

}  // namespace platform
