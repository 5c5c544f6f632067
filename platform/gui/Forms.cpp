/*
 * Implements forms, frames and the screen's form list on top of Qt widgets. A form exists without
 * a window at first; showing it on a display makes a TFormWidget, whose Qt events flow back into
 * the form as Close, SetBounds and WindowState, while the form pushes its title, menu bar and
 * visibility out to the widget. ShowModal shows the form, lets either the modal script or
 * RunModalLoop produce a result, and hides it again. The form's state flags, modal result and
 * active control are shared by these paths. SaveControlImage stands apart and renders any control
 * to a PNG file.
 */
#include "platform/gui/Forms.h"

#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// The top-level window of a form: closing it from the window frame asks the form to close.
// A form with a main menu holds its menu bar at the top and its controls in the area below.
class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TCustomForm* Owner) : QWidget(nullptr), FOwner(Owner) {}

    // Both pointers stay null unless CreateWidget makes a menu bar. They are QPointers, so they
    // turn null when Qt deletes the widget they point to.
    QPointer<QMenuBar> Bar;
    QPointer<QWidget> ClientArea;
    int BarHeight = 0;

    // Splits the window between bar and client area. With a height of 300 and a BarHeight of 22
    // the client area starts at y 22 and is 278 high; a window lower than its bar gets a client
    // area of height 0 instead of a negative one.
    void PlaceAreas() {
        if (Bar) Bar->setGeometry(0, 0, width(), BarHeight);
        if (ClientArea) ClientArea->setGeometry(0, BarHeight, width(), std::max(0, height() - BarHeight));
    }

protected:
    void closeEvent(QCloseEvent* Event) override {
        // Accepting the event would let Qt hide the window before CloseQuery and OnClose have had
        // their say. Close hides the form itself if it may go.
        Event->ignore();
        Application().Guard(FOwner, [this] { FOwner->Close(); });
    }
    // A top-level window that the window system resizes (the user drags its frame, maximises
    // it) or moves takes its form's bounds along, so that the form lays out its aligned and
    // anchored controls for the new size.
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        PlaceAreas();
        // Only a real difference is passed on, so a resize that came from the form's own bounds
        // does not set them again. A form embedded in another window is not a window of its own
        // and is skipped.
        if (isWindow() && (width() != FOwner->Width() || height() != FOwner->Height()))
            Application().Guard(FOwner,
                                [this] { FOwner->SetBounds(FOwner->Left(), FOwner->Top(), width(), height()); });
    }
    void moveEvent(QMoveEvent* Event) override {
        QWidget::moveEvent(Event);
        // Moves that arrive before the window is visible are left out, so they cannot overwrite
        // the position the form was given.
        if (isWindow() && isVisible() && (x() != FOwner->Left() || y() != FOwner->Top()))
            Application().Guard(FOwner, [this] { FOwner->SetBounds(x(), y(), FOwner->Width(), FOwner->Height()); });
    }
    void changeEvent(QEvent* Event) override {
        QWidget::changeEvent(Event);
        // Only changes of the window state matter here; Qt sends other kinds of change through the
        // same handler.
        if (Event->type() != QEvent::WindowStateChange) return;
        FOwner->WindowState = isMaximized()   ? TWindowState::wsMaximized
                              : isMinimized() ? TWindowState::wsMinimized
                                              : TWindowState::wsNormal;
    }

private:
    TCustomForm* FOwner;
};

// The text of a shortcut of letters, digits and function keys ("Ctrl+O"); empty otherwise.
QString ShortCutText(TShortCut Key) {
    // The low byte is the key and the bits above it are the modifiers. For example 0x4000 + 0x4F
    // has Code 0x4F, the letter O, and gives Ctrl+O; Code 0x71 gives Key_F1 + 1, which is F2.
    const int Code = Key & 0xFF;
    int Q = 0;
    if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z'))
        Q = Code;  // the same codes in both key sets
    else if (Code >= 0x70 && Code <= 0x7B)
        Q = Qt::Key_F1 + (Code - 0x70);
    if (Q == 0) return {};
    if (Key & 0x2000) Q |= Qt::SHIFT;
    if (Key & 0x4000) Q |= Qt::CTRL;
    if (Key & 0x8000) Q |= Qt::ALT;
    return QKeySequence(Q).toString(QKeySequence::NativeText);
}

// Searches the tree below Root depth first. Item is compared by address and never dereferenced, so
// the pointer of an item that was freed may be passed in.
bool MenuHolds(const TMenuItem* Root, const TMenuItem* Item) {
    if (Root == Item) return true;
    for (Integer I = 0; I < Root->Count(); ++I)
        if (MenuHolds(Root->Items(I), Item)) return true;
    return false;
}

// The items of a form's main menu as Qt menus. Items are looked up again in the form's menu
// before they are used, so an item freed while its menu was built is never reached.
class TMenuBarBuilder {
public:
    explicit TMenuBarBuilder(TCustomForm& AForm) : Form(AForm) {}

    // Must be asked before a stored item pointer is used. A form whose Menu has been set to null
    // has no live items.
    bool Alive(TMenuItem* Item) const { return Form.Menu && MenuHolds(Form.Menu->Items(), Item); }

    void Click(TMenuItem* Item) const {
        if (Alive(Item)) Application().Guard(Item, [Item] { Item->Click(); });
    }

    // A drop-down menu: its item is clicked as it opens, then its entries are made afresh.
    void AddSubMenu(QWidget* Parent, QMenu* Menu, TMenuItem* Item) const {
        Menu->setEnabled(Item->Enabled);
        // The builder is a short-lived object that is gone when the menu opens, so the handler
        // captures the form and the item and makes a new builder then. Parent is the connection's
        // context: the handler goes when Parent is destroyed.
        TCustomForm* F = &Form;
        QObject::connect(Menu, &QMenu::aboutToShow, Parent,
                         [F, Menu, Item] { TMenuBarBuilder(*F).Refill(Menu, Item); });
    }

    void Refill(QMenu* Menu, TMenuItem* Item) const {
        // QMenu::clear removes the entries but leaves submenus that are child widgets in place.
        // Without this deletion they would pile up each time the menu opens.
        for (QMenu* Child : Menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete Child;
        Menu->clear();
        if (!Alive(Item)) return;
        Click(Item);
        // The click runs the item's handler, which may rebuild the menu and free this very item,
        // so it is looked up a second time before its children are read.
        if (!Alive(Item)) return;
        Fill(Menu, Item);
    }

    // Adds the visible children of Item in order. Deeper levels are not filled here: each submenu
    // only gets its handler from AddSubMenu and is filled when it opens.
    void Fill(QMenu* Menu, TMenuItem* Item) const {
        for (Integer I = 0; I < Item->Count(); ++I) {
            TMenuItem* Child = Item->Items(I);
            if (!Child->Visible) continue;
            if (Child->IsLine()) {
                Menu->addSeparator();
            } else if (Child->Count() > 0) {
                AddSubMenu(Menu, Menu->addMenu(CaptionToQt(Child->Caption)), Child);
            } else {
                AddAction(Menu, Menu->addAction(CaptionToQt(Child->Caption)), Child);
            }
        }
    }

    void AddAction(QObject* Context, QAction* Action, TMenuItem* Item) const {
        // The shortcut is shown beside the caption; the form's own key handling presses it.
        if (const QString Keys = ShortCutText(Item->ShortCut); !Keys.isEmpty())
            Action->setText(Action->text() + "\t" + Keys);
        Action->setEnabled(Item->Enabled);
        // Qt ignores setChecked on an action that is not checkable, so an item that is checked at
        // the moment counts as checkable even without AutoCheck or RadioItem.
        Action->setCheckable(Item->AutoCheck || Item->RadioItem || Item->Checked());
        Action->setChecked(Item->Checked());
        TCustomForm* F = &Form;
        QObject::connect(Action, &QAction::triggered, Context, [F, Item] { TMenuBarBuilder(*F).Click(Item); });
    }

    // The top-level items as the bar's entries.
    void FillBar(QMenuBar* Bar) const {
        // As in Refill, the drop-down menus are children of the bar and outlive a plain clear, so
        // they are deleted first. This makes FillBar fit for repeated calls from MenuChanged.
        for (QMenu* Child : Bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete Child;
        Bar->clear();
        if (!Form.Menu) return;
        TMenuItem* Root = Form.Menu->Items();
        for (Integer I = 0; I < Root->Count(); ++I) {
            TMenuItem* Item = Root->Items(I);
            if (!Item->Visible || Item->IsLine()) continue;
            if (Item->Count() > 0) {
                // The drop-down starts empty; Refill puts its entries in when it is about to show.
                auto* Menu = new QMenu(CaptionToQt(Item->Caption), Bar);
                Bar->addMenu(Menu);
                AddSubMenu(Bar, Menu, Item);
            } else {
                AddAction(Bar, Bar->addAction(CaptionToQt(Item->Caption)), Item);
            }
        }
    }

    TCustomForm& Form;
};

// Finds the first button that ForEachChild reaches with Default set, or with Cancel set when
// WantDefault is false. Buttons that cannot take the focus are passed over; null means none
// matched.
TButton* FindButton(const TWinControl& Root, bool WantDefault) {
    TButton* Found = nullptr;
    Root.ForEachChild([&](TControl& C) {
        // The walk goes on after a match, so later children are skipped here to keep the first
        // one.
        if (Found) return;
        auto* B = dynamic_cast<TButton*>(&C);
        if (B && (WantDefault ? B->Default : B->Cancel) && B->CanFocus()) Found = B;
    });
    return Found;
}

}  // namespace

// ---- form -------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    // The qualified call bypasses TCustomForm::SetVisible, whose show and hide steps with their
    // events have no place during construction.
    TControl::SetVisible(false);
    FFormState = fsCreating;
    SetParentFont(false);
    SetBounds(0, 0, 400, 300);
    Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
    // With the active control cleared, a ControlRemoving call that comes later in the teardown
    // returns at its first test.
    FDestroying = true;
    FActiveControl = nullptr;
    Screen().RemoveForm(this);
}

// Ends the creating state and runs DoCreate. SetVisible and ShowModal call this themselves when it
// has not happened yet, and FCreateDone keeps OnCreate from running a second time.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    FFormState &= ~unsigned(fsCreating);
    if (!FCreateDone) DoCreate();
}

void TCustomForm::BeforeDestruction() {
    if (!FDestroyDone) DoDestroy();
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    // Set before the handler runs: an OnCreate that shows the form reaches SetVisible, which would
    // otherwise call AfterConstruction and OnCreate again.
    FCreateDone = true;
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    FDestroyDone = true;
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::SetVisible(bool Value) {
    // A call that changes nothing fires no events, so the hiding done by Release or Finish is
    // harmless on a form that is hidden already.
    if (Value == Visible()) return;
    if (Value) {
        if (!FCreateDone) AfterConstruction();
        // OnShow runs while Visible() is still false and before a window is made, so the handler
        // can still set up the form. If it throws, the form stays hidden.
        DoShow();
        TControl::SetVisible(true);
        FFormState |= fsVisible;
        if (!Application().Headless()) {
            HandleNeeded();
            if (QWidget* W = Widget() ? Widget()->W.data() : nullptr) {
                // An embedded form is not a window and is simply shown, whatever its WindowState
                // says.
                if (WindowState == TWindowState::wsMaximized && W->isWindow())
                    W->showMaximized();
                else
                    W->show();
            }
        } else if (Widget() && Widget()->W) {
            Widget()->W->show();
        }
        Screen().SetActiveForm(this);
        if (OnActivate) OnActivate(this);
        // A top-level form without an active control gives the focus to the first control in tab
        // order. An embedded form leaves the focus where it is.
        if (!FActiveControl && !Parent()) SelectNext(nullptr, true);
    } else {
        if (Widget() && Widget()->W) Widget()->W->hide();
        TControl::SetVisible(false);
        FFormState &= ~unsigned(fsVisible);
        // Only the form that is active at this moment is deactivated; hiding a background form
        // leaves the active form alone. OnHide comes last, when Visible() is already false.
        if (Screen().ActiveForm() == this) {
            if (OnDeactivate) OnDeactivate(this);
            Screen().SetActiveForm(nullptr);
        }
        DoHide();
    }
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || Modal()) throw EInvalidOperation("Cannot make a visible window modal");
    if (!FCreateDone) AfterConstruction();
    // Remembered before SetVisible(true) below makes this form the active one.
    TCustomForm* Previous = Screen().ActiveForm();
    FFormState |= fsModal;
    // A result left over from an earlier showing would end the modal loop on its first round.
    FModalResult = mrNone;
    ApplyPosition();
    auto Finish = [&] {
        SetVisible(false);
        FFormState &= ~unsigned(fsModal);
        if (Previous && Screen().FormCount() > 0) {
            // Previous may have been destroyed while this form was up. Its address is therefore
            // looked up in the screen's list before anything is called on it.
            for (Integer I = 0; I < Screen().FormCount(); ++I)
                if (Screen().Forms(I) == Previous && Previous->Visible()) Screen().SetActiveForm(Previous);
        }
    };
    TModalResult Result = mrNone;
    {
        // A failure of Finish while the form's own failure leaves is dropped, so that one
        // reaches the caller.
        auto Finished = platform::ScopeExit([&] { Finish(); });
        SetVisible(true);
        if (TModalScript::Instance().Active() || Application().Headless())
            Result = TModalScript::Instance().Run(*this);
        else
            Result = RunModalLoop();
    }
    // Finish has run by now, and an OnHide handler may have set another modal result. The result
    // that ended the showing is put back so that ModalResult() agrees with the returned value.
    FModalResult = Result;
    return Result;
}

TModalResult TCustomForm::RunModalLoop() {
    HandleNeeded();
    QWidget* W = Widget()->W;
    W->setWindowModality(Qt::ApplicationModal);
    W->show();
    W->raise();
    W->activateWindow();
    for (;;) {
        Application().HandleMessage();
        // The end of the application is turned into a cancel, so that the form still goes through
        // its close steps.
        if (Application().Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
        if (FModalResult != mrNone) {
            CloseModal();
            // CloseModal sets the result back to mrNone when the form refuses to close, and the
            // loop then goes on.
            if (FModalResult != mrNone) break;
            // A refusal does not count once the application is ending: the loop must finish, so
            // the result is forced to mrCancel.
            if (Application().Terminated()) {
                FModalResult = mrCancel;
                break;
            }
        }
    }
    if (Widget() && Widget()->W) Widget()->W->setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TCustomForm::CloseModal() {
    try {
        // A refused CloseQuery leaves caNone standing, so it ends in the same branch below as an
        // OnClose handler that answers caNone. Any other action keeps the modal result.
        TCloseAction Action = TCloseAction::caNone;
        if (CloseQuery()) {
            Action = TCloseAction::caHide;
            DoClose(Action);
        }
        switch (Action) {
            case TCloseAction::caNone: FModalResult = mrNone; break;
            case TCloseAction::caFree: Release(); break;
            default: break;
        }
    } catch (const std::exception& E) {
        // A close handler that throws counts as a refusal: the form stays open and the error is
        // reported.
        FModalResult = mrNone;
        Application().HandleException(this, E);
    }
}

void TCustomForm::SetModalResult(TModalResult Value) {
    FModalResult = Value;
    // Setting the field alone would go unnoticed while the modal loop waits for a message, so the
    // queue is woken to let it test the result.
    if (Value != mrNone && Modal()) WakeQueue(GetCurrentThreadId());
}

void TCustomForm::Close() {
    // The close steps are not run here for a modal form. RunModalLoop sees the result and calls
    // CloseModal, so CloseQuery and OnClose run once.
    if (Modal()) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction Action = TCloseAction::caHide;
    DoClose(Action);
    if (Action == TCloseAction::caNone) return;
    // Closing the main form ends the application whatever action OnClose chose, except caNone,
    // which has returned above.
    if (Application().MainForm() == this) {
        Application().Terminate();
        SetVisible(false);
    } else if (Action == TCloseAction::caHide) {
        SetVisible(false);
    } else if (Action == TCloseAction::caMinimize) {
        WindowState = TWindowState::wsMinimized;
    } else {
        Release();
    }
}

bool TCustomForm::CloseQuery() {
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}

void TCustomForm::Release() {
    // Keeps a second Release from queueing the same form twice. The form is hidden at once but
    // freed later, since the caller may still be running inside one of its methods.
    if (FReleased) return;
    FReleased = true;
    SetVisible(false);
    Application().ReleaseLater(this);
}

TCustomForm* TCustomForm::OwnerForm() const {
    if (auto* F = dynamic_cast<TCustomForm*>(Owner()); F && F != this) return F;
    TCustomForm* Main = Application().MainForm();
    return Main != this ? Main : nullptr;
}

void TCustomForm::ApplyPosition() {
    // The screen is the starting area and also the fallback when the main form or owner form asked
    // for does not exist.
    TRect Area{0, 0, Screen().Width(), Screen().Height()};
    switch (Position) {
        case TPosition::poScreenCenter:
        case TPosition::poDesktopCenter: break;
        case TPosition::poMainFormCenter:
            if (TCustomForm* M = Application().MainForm(); M && M != this) Area = M->BoundsRect();
            break;
        case TPosition::poOwnerFormCenter:
            if (TCustomForm* O = OwnerForm()) Area = O->BoundsRect();
            break;
        // The remaining positions leave the bounds as they are.
        default: return;
    }
    // A 400 x 300 form on a 1024 x 768 screen goes to (312, 234). A form larger than the area gets
    // a negative offset from it and sticks out evenly on both sides.
    SetBounds(Area.Left + (Area.Width() - Width()) / 2, Area.Top + (Area.Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (Parent()) {
        // An embedded form's focus is its top form's.
        if (TCustomForm* Top = ParentForm(); Top && Top != this) Top->SetActiveControl(Control);
        return;
    }
    if (Control == FActiveControl) return;
    if (Control && Control->ParentForm() != this) throw EInvalidOperation("Cannot focus a control of another form");
    TWinControl* Old = FActiveControl;
    // The new control is stored before OnExit runs, so the handler already sees it as active and
    // may itself move the focus on.
    FActiveControl = Control;
    if (Old) Application().Guard(Old, [Old] { Old->DoExit(); });
    // If OnExit moved the focus elsewhere, FActiveControl no longer equals Control; entering it
    // now would fire OnEnter for a control that is not active. A null Control just clears the
    // focus.
    if (Control && FActiveControl == Control) {
        Application().Guard(Control, [Control] { Control->DoEnter(); });
        if (Control->Widget() && Control->Widget()->W && !Control->Widget()->W->hasFocus())
            Control->Widget()->W->setFocus(Qt::OtherFocusReason);
    }
}

void TCustomForm::SelectNext(TWinControl* Current, bool GoForward) {
    std::vector<TWinControl*> Order;
    // Walks the tab lists depth first, a container before its children. A hidden or disabled
    // container drops out with all it holds, while one without TabStop still contributes its
    // children.
    std::function<void(const TWinControl&)> Collect = [&](const TWinControl& P) {
        for (TWinControl* C : P.FTabList) {
            if (!C->Visible() || !C->Enabled()) continue;
            if (C->TabStop) Order.push_back(C);
            if (C->ControlCount() > 0) Collect(*C);
        }
    };
    Collect(*this);
    if (Order.empty()) return;
    // A Current that is null or not in the list starts from the first control going forward and
    // from the last one going back.
    auto It = std::find(Order.begin(), Order.end(), Current);
    size_t I;
    if (It == Order.end())
        I = GoForward ? 0 : Order.size() - 1;
    else {
        const size_t P = static_cast<size_t>(It - Order.begin());
        // Wraps at both ends: with three controls, index 2 goes forward to 0 and index 0 goes back
        // to 2. The size is added before 1 is taken off because the index is unsigned.
        I = GoForward ? (P + 1) % Order.size() : (P + Order.size() - 1) % Order.size();
    }
    if (Order[I] != Current) SetActiveControl(Order[I]);
}

bool TCustomForm::ChildKey(TWinControl*, std::uint16_t&, TShiftState) { return false; }

bool TCustomForm::DialogKey(std::uint16_t& Key, TShiftState Shift) {
    // Combinations with Alt are left to others. In the cases below, a key that is used is also set
    // to 0, and false means that Key is unchanged.
    if (Shift & ssAlt) return false;
    switch (Key) {
        case VK_TAB:
            if (Shift & ssCtrl) return false;
            SelectNext(FActiveControl, !(Shift & ssShift));
            Key = 0;
            return true;
        case VK_RETURN: {
            if (Shift != 0) return false;
            // A focused button takes Enter before the default button does. FindButton returns only
            // buttons that can take the focus, so the test below matters for the focused one.
            TButton* B = dynamic_cast<TButton*>(FActiveControl);
            if (!B) B = FindButton(*this, true);
            if (!B || !B->CanFocus()) return false;
            B->Click();
            Key = 0;
            return true;
        }
        case VK_ESCAPE: {
            if (Shift != 0) return false;
            TButton* B = FindButton(*this, false);
            if (!B) return false;
            B->Click();
            Key = 0;
            return true;
        }
        default: return false;
    }
}

void TCustomForm::ControlRemoving(TControl* Control) {
    if (!FActiveControl) return;
    auto* W = dynamic_cast<TWinControl*>(Control);
    // Removing a container also takes away an active control somewhere inside it. The pointer is
    // just cleared, without OnExit.
    if (Control == FActiveControl || (W && W->ContainsControl(FActiveControl))) FActiveControl = nullptr;
}

void TCustomForm::CreateWidget() {
    // Builds the Qt window for the form's current Parent, BorderStyle, owner form and Menu. An
    // embedded form returns early and gets neither window flags nor a menu bar.
    auto* W = new TFormWidget(this);
    if (Parent()) {
        // A form placed inside another window (a view in the host's frame) is a child there.
        W->setParent(ParentClientWidget(*this), Qt::Widget);
        W->setAutoFillBackground(true);
        SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
        return;
    }
    Qt::WindowFlags Flags = Qt::Window;
    switch (BorderStyle) {
        case TFormBorderStyle::bsNone: Flags = Qt::Window | Qt::FramelessWindowHint; break;
        case TFormBorderStyle::bsDialog:
        case TFormBorderStyle::bsSingle:
            Flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
            break;
        case TFormBorderStyle::bsToolWindow:
        case TFormBorderStyle::bsSizeToolWin: Flags = Qt::Tool; break;
        default: break;
    }
    // With the owner form's window as its parent, this window stays above it. The flags go in with
    // the call because setParent would otherwise reset them.
    if (TCustomForm* O = OwnerForm(); O && O->Widget() && O->Widget()->W) {
        W->setParent(O->Widget()->W, Flags);
    } else {
        W->setWindowFlags(Flags);
    }
    W->setAutoFillBackground(true);
    auto Impl = std::make_unique<TWidgetImpl>(W);
    if (Menu && Menu->Items()->Count() > 0) {
        // The controls sit below the bar: they go into an area of their own.
        W->Bar = new QMenuBar(W);
        // Keeps the bar inside the window on platforms that would move it to a global menu bar;
        // BarHeight counts on it taking up room here.
        W->Bar->setNativeMenuBar(false);
        W->ClientArea = new QWidget(W);
        Impl->Client = W->ClientArea.data();
        // The bar is filled before its height is read, since the size hint depends on its entries.
        TMenuBarBuilder(*this).FillBar(W->Bar);
        W->BarHeight = W->Bar->sizeHint().height();
    }
    SetWidgetImpl(std::move(Impl));
    // Comes after SetWidgetImpl because MenuBarHeight finds the bar through Widget(). Only now
    // does ClientRect leave out the bar, so the controls are laid out again.
    if (W->Bar) Realign();
}

void TCustomForm::UpdateWidget() {
    if (!Widget() || !Widget()->W) return;
    Widget()->W->setWindowTitle(ToQt(Caption()));
    if (auto* W = dynamic_cast<TFormWidget*>(Widget()->W.data())) W->PlaceAreas();
}

Integer TCustomForm::MenuBarHeight() const {
    const auto* W = Widget() ? dynamic_cast<const TFormWidget*>(Widget()->W.data()) : nullptr;
    return W && W->Bar ? W->BarHeight : 0;
}

TRect TCustomForm::ClientRect() const {
    TRect R = TWinControl::ClientRect();
    // A client area 300 high under a bar of 22 ends at 278. The limit keeps the rectangle from
    // turning inside out when the form is lower than its bar.
    R.Bottom = std::max(R.Top, R.Bottom - MenuBarHeight());
    return R;
}

void TCustomForm::MenuChanged() {
    auto* W = Widget() ? dynamic_cast<TFormWidget*>(Widget()->W.data()) : nullptr;
    // A form whose window was made without a bar does not gain one here.
    if (!W || !W->Bar) return;
    TMenuBarBuilder(*this).FillBar(W->Bar);
    const int Height = W->Bar->sizeHint().height();
    if (Height != W->BarHeight) {
        // Stored before Realign, which needs the new height through ClientRect.
        W->BarHeight = Height;
        Realign();
    }
    W->PlaceAreas();
}

void TCustomForm::TextChanged() {}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 320, 240);
    // The frame itself is no stop for the Tab key, but SelectNext still collects the controls
    // inside it.
    TabStop = false;
}

// ---- screen -----------------------------------------------------------------------------

TScreen& Screen() {
    static TScreen Instance;
    return Instance;
}

Integer TScreen::Width() const {
    // The screen can be asked only when a GUI application exists. Without one, or without a
    // screen, a fixed size is answered so that centring still has an area to work with.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* S = QGuiApplication::primaryScreen()) return S->geometry().width();
    return 1024;
}

Integer TScreen::Height() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* S = QGuiApplication::primaryScreen()) return S->geometry().height();
    return 768;
}

TRect TScreen::WorkAreaRect() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* S = QGuiApplication::primaryScreen()) {
            const QRect R = S->availableGeometry();
            // QRect::right() and bottom() name the last pixel inside, while TRect ends one past
            // it: left 0 and width 1920 give right() 1919 and so Right 1920.
            return TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1};
        }
    return TRect{0, 0, Width(), Height()};
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    // Keeps ActiveForm from pointing to a destroyed form.
    if (FActiveForm == Form) FActiveForm = nullptr;
}

// ---- pictures ---------------------------------------------------------------------------

void SaveControlImage(TControl& Control, const std::string& Path) {
    TApplication::EnsureGui();
    Control.HandleNeeded();
    QWidget* W = Control.Widget() ? Control.Widget()->W.data() : nullptr;
    if (!W) throw EInOutError("Control " + Control.Name() + " has no picture");
    W->ensurePolished();
    const QPixmap Picture = W->grab();
    const QString Target = QString::fromStdString(Path);
    // The picture goes to a temporary file first, so a failed write leaves an existing picture at
    // Path untouched. The format is named in the save call because the .tmp ending does not tell
    // it.
    const QString Temp = Target + ".tmp";
    if (!Picture.toImage().save(Temp, "PNG")) {
        QFile::remove(Temp);
        throw EInOutError("Cannot write the picture " + Path);
    }
    // QFile::rename refuses to replace an existing file, so the old picture has to go first.
    QFile::remove(Target);
    if (!QFile::rename(Temp, Target)) {
        QFile::remove(Temp);
        throw EInOutError("Cannot write the picture " + Path);
    }
}

}  // namespace platform
