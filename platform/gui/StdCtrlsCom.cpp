/*
 * Runs spin edits, up-downs, track bars, page and tab controls, tab sets, status bars and timers,
 * holding their state in the object's own fields and mirroring it to Qt. CreateWidget builds the
 * Qt widget and connects its signals, and UpdateWidget later copies the fields into it. Setters
 * change a field and then ask for a refresh, while Qt signals lead back into those setters or into
 * the User methods, with the Updating flag keeping a refresh from being taken for input. The tab
 * set differs: it paints itself and works out its scroll position only when somebody asks for it.
 * Scripts enter through SetScriptValue, which throws on a value that the control cannot take.
 */
#include "platform/gui/StdCtrlsCom.h"

#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/PaintHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Gives null when there is no widget yet or when it is of another class, so an UpdateWidget can
// return early on a null result.
template <class W>
W* WidgetAs(const TControl& C) {
    return C.Widget() ? qobject_cast<W*>(C.Widget()->W.data()) : nullptr;
}

// Takes the trimmed text only when it is a decimal integer to its last character: " 12 " gives 12,
// while "12a" fails because parsing stops at the "a". Out is left untouched on failure, so callers
// may rely on the value they put there before.
bool ParseInteger(const std::string& Text, Integer& Out) {
    const std::string T = Trim(Text);
    if (T.empty()) return false;
    char* End = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a leftover error would
    // make a good number fail.
    errno = 0;
    const long V = std::strtol(T.c_str(), &End, 10);
    // Where long has 64 bits, 3000000000 parses without an error and only the range comparison
    // rejects it; where long has 32 bits, errno does.
    if (errno != 0 || *End != '\0' || V < INT32_MIN || V > INT32_MAX) return false;
    Out = static_cast<Integer>(V);
    return true;
}

// Being noreturn, it serves as a one-line guard: the code after a call may assume that the value
// was good.
[[noreturn]] void BadValue(const TControl& C, const std::string& Value) {
    throw EInvalidOperation("Control " + C.Name() + " (" + C.ClassName() + ") cannot take the value \"" + Value + "\"");
}

// A string list that reports its changes to a callback, which is how the tab control and the tab
// set learn that their tabs were edited.
class TNotifyingStrings : public TStringList {
public:
    explicit TNotifyingStrings(std::function<void()> OnChanged) : FOnChanged(std::move(OnChanged)) {}
    ~TNotifyingStrings() override { FOnChanged = nullptr; }

protected:
    void Changed() override {
        TStringList::Changed();
        // While an update batch is open the callback is held back, so the owner does not rework
        // its tabs for each single line.
        if (UpdateCount() == 0 && FOnChanged) FOnChanged();
    }

private:
    std::function<void()> FOnChanged;
};

// "#2" returns 2 with no check against the count, so callers must test the range themselves. A "#"
// that no integer follows is looked up as ordinary text, and of several equal tabs the first wins.
Integer FindTabByText(const TStrings& Tabs, const std::string& Value) {
    Integer I = -1;
    if (Value.size() > 1 && Value[0] == '#' && ParseInteger(Value.substr(1), I)) return I;
    for (Integer J = 0; J < Tabs.Count(); ++J)
        if (CompareAnsiText(Tabs[J], Value, false) == 0) return J;
    return -1;
}

}  // namespace

// ---- spin edit --------------------------------------------------------------------------

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    // Gives Value() a number to parse from the start; an empty text would read as MinValue.
    FText = "0";
    SetBounds(0, 0, 121, 22);
}

// The text is the only store of the number. Text that is no integer reads as MinValue, but a
// number outside the limits comes back as it is, because only SetValue clamps.
Integer TSpinEdit::Value() const {
    Integer V = 0;
    if (!ParseInteger(Text(), V)) return MinValue;
    return V;
}

void TSpinEdit::SetValue(Integer AValue) {
    // Equal limits mean no limit at all. The min and max calls put the bounds in order, since
    // std::clamp is undefined when the lower one is greater: with MinValue 10 and MaxValue 1, a
    // value of 50 becomes 10.
    if (MinValue != MaxValue) AValue = std::clamp(AValue, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    SetText(std::to_string(AValue));
}

void TSpinEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    if (Key == VK_UP) {
        StepUp();
        // A zeroed key counts as used up; the arrow keys are not passed on to the edit's own key
        // handling.
        Key = 0;
        return;
    }
    if (Key == VK_DOWN) {
        StepDown();
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

// The text is checked before the enabled state, so a malformed value is reported as such even on a
// disabled control. A number beyond the limits is clamped, not refused.
void TSpinEdit::SetScriptValue(const std::string& Value) {
    Integer V = 0;
    if (!ParseInteger(Value, V)) BadValue(*this, Value);
    if (!EnabledInTree()) throw EInvalidOperation("Spin edit " + Name() + " is disabled");
    SetValue(V);
}

void TSpinEdit::CreateWidget() {
    auto* S = new QSpinBox(ParentClientWidget(*this));
    QObject::connect(S, QOverload<int>::of(&QSpinBox::valueChanged), [this](int V) {
        // Changes that UpdateWidget itself causes arrive here too and must not be written back as
        // if the user had made them.
        if (!Widget()->Updating && !ReadOnly) SetValue(V);
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(S));
}

void TSpinEdit::UpdateWidget() {
    auto* S = WidgetAs<QSpinBox>(*this);
    if (!S) return;
    // Must stand before setRange, which can move the current value into the new range and so emit
    // valueChanged. The range in turn comes before the value, because QSpinBox clamps to the range
    // in force: with its default of 0 to 99, a value of 500 would show as 99.
    TWidgetUpdate Guard(Widget());
    if (MinValue != MaxValue)
        S->setRange(std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    else
        S->setRange(INT32_MIN, INT32_MAX);
    S->setSingleStep(Increment);
    S->setValue(Value());
    S->setReadOnly(ReadOnly || !EditorEnabled);
}

// ---- up-down ----------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 16, 24); }

TUpDown::~TUpDown() {
    // Ends the registration made in SetAssociate, so that the associate does not later notify an
    // object that is gone.
    if (FAssociate) RemoveFreeNotification(FAssociate);
}

// Writes the number into the associate even when the position stays the same, which replaces
// whatever was typed there. With limits 0 and 100, a value of 150 stores 100 and the associate
// shows "100". None of the up-down's own events fire from here.
void TUpDown::SetPosition(Integer Value) {
    Value = std::clamp(Value, std::min(Min, Max), std::max(Min, Max));
    FPosition = Value;
    if (FAssociate) FAssociate->SetText(std::to_string(Value));
    WidgetChanged();
}

void TUpDown::SetAssociate(TWinControl* Value) {
    if (FAssociate == Value) return;
    if (FAssociate) RemoveFreeNotification(FAssociate);
    FAssociate = Value;
    if (Value) {
        // Makes the associate announce its destruction, which reaches Notification and clears the
        // pointer there.
        FreeNotification(Value);
        Value->SetText(std::to_string(FPosition));
    }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // Without this, the next SetPosition would write text through a pointer to a destroyed
    // control.
    if (Operation == TOperation::opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

// OnChanging is asked first and can refuse the step; OnClickButton fires once the new position is
// in place. The step starts from FPosition, not from the text of the associate.
void TUpDown::UserClick(TUDBtnType Button) {
    bool Allow = true;
    if (OnChanging) OnChanging(this, Allow);
    if (!Allow) return;
    const Integer Lo = std::min(Min, Max), Hi = std::max(Min, Max);
    Integer P = FPosition + (Button == TUDBtnType::btNext ? Increment : -Increment);
    // Wrapping lands on the opposite limit and drops the excess: with limits 0 and 100, an
    // increment of 30 and position 90, the sum 120 becomes 0 with Wrap and 100 without. A replaced
    // P lies on a limit, so the second test leaves it alone.
    if (P > Hi) P = Wrap ? Lo : Hi;
    if (P < Lo) P = Wrap ? Hi : Lo;
    SetPosition(P);
    if (OnClickButton) OnClickButton(this, Button);
}

// Goes straight to SetPosition, so neither OnChanging nor OnClickButton fires, unlike a click on
// the arrows.
void TUpDown::SetScriptValue(const std::string& Value) {
    Integer V = 0;
    if (!ParseInteger(Value, V)) BadValue(*this, Value);
    SetPosition(V);
}

// Orientation is read here and not in UpdateWidget, so it has to be set before the widget is
// created.
void TUpDown::CreateWidget() {
    auto* W = new QWidget(ParentClientWidget(*this));
    auto* L = Orientation == TUDOrientation::udVertical ? static_cast<QBoxLayout*>(new QVBoxLayout(W))
                                                        : static_cast<QBoxLayout*>(new QHBoxLayout(W));
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(0);
    auto* Up = new QToolButton(W);
    auto* Down = new QToolButton(W);
    const bool V = Orientation == TUDOrientation::udVertical;
    Up->setArrowType(V ? Qt::UpArrow : Qt::RightArrow);
    Down->setArrowType(V ? Qt::DownArrow : Qt::LeftArrow);
    // While a button is held down, Qt keeps emitting clicked, and each repeat passes through
    // UserClick with its events and limits.
    Up->setAutoRepeat(true);
    Down->setAutoRepeat(true);
    // The order of adding puts the increasing button on top in a vertical pair and on the right in
    // a horizontal one.
    if (V) {
        L->addWidget(Up);
        L->addWidget(Down);
    } else {
        L->addWidget(Down);
        L->addWidget(Up);
    }
    QObject::connect(Up, &QToolButton::clicked, [this] { UserClick(TUDBtnType::btNext); });
    QObject::connect(Down, &QToolButton::clicked, [this] { UserClick(TUDBtnType::btPrev); });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

void TUpDown::UpdateWidget() {}

// ---- track bar --------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    TabStop = true;
    SetBounds(0, 0, 150, 45);
}

// Raising the minimum above the maximum takes the maximum along, so the range is never inverted
// when SetPosition clamps to it. With range 0 to 10 and position 3, SetMin(20) makes the range 20
// to 20, moves the position to 20 and fires OnChange.
void TTrackBar::SetMin(Integer Value) {
    FMin = Value;
    if (FMax < FMin) FMax = FMin;
    SetPosition(FPosition);
    // SetPosition returns early when the position still fits, so the new range has to be sent to
    // the widget separately.
    WidgetChanged();
}

void TTrackBar::SetMax(Integer Value) {
    FMax = Value;
    if (FMin > FMax) FMin = FMax;
    SetPosition(FPosition);
    WidgetChanged();
}

// The early return on an equal value means OnChange fires only for a real change, from code as
// well as from the user. The field is set before the event, so a handler reads the new position.
void TTrackBar::SetPosition(Integer Value) {
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    WidgetChanged();
    if (OnChange) OnChange(this);
}

void TTrackBar::SetScriptValue(const std::string& Value) {
    Integer V = 0;
    if (!ParseInteger(Value, V)) BadValue(*this, Value);
    if (!EnabledInTree()) throw EInvalidOperation("Track bar " + Name() + " is disabled");
    SetPosition(V);
}

void TTrackBar::CreateWidget() {
    auto* S = new QSlider(ParentClientWidget(*this));
    QObject::connect(S, &QSlider::valueChanged, [this](int V) {
        if (!Widget()->Updating) SetPosition(V);
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(S));
}

void TTrackBar::UpdateWidget() {
    auto* S = WidgetAs<QSlider>(*this);
    if (!S) return;
    // setRange may shift the slider's value and emit valueChanged; unguarded, that would call
    // SetPosition while only part of the settings had been applied.
    TWidgetUpdate Guard(Widget());
    S->setOrientation(Orientation == TTrackBarOrientation::trHorizontal ? Qt::Horizontal : Qt::Vertical);
    S->setRange(FMin, FMax);
    S->setValue(FPosition);
    S->setSingleStep(LineSize);
    S->setPageStep(PageSize);
    // An interval of 0 would make Qt choose the tick spacing itself, so the lowest value passed on
    // is 1.
    S->setTickInterval(std::max<Integer>(Frequency, 1));
    // Qt gives TicksAbove and TicksLeft one value, and TicksBelow and TicksRight another, so this
    // choice serves vertical bars as well.
    if (TickStyle == TTickStyle::tsNone)
        S->setTickPosition(QSlider::NoTicks);
    else
        S->setTickPosition(TickMarks == TTickMark::tmBoth      ? QSlider::TicksBothSides
                           : TickMarks == TTickMark::tmTopLeft ? QSlider::TicksAbove
                                                               : QSlider::TicksBelow);
}

// ---- tab sheets and page control --------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

// Takes the sheet out of the page list before it is gone. When the page control is destroyed
// first, it has already cleared this pointer and nothing is called.
TTabSheet::~TTabSheet() {
    if (FPageControl) FPageControl->RemovePage(this);
}

// The order matters: the sheet leaves the old list, gets its new parent, and only then is
// inserted, because InsertPage places it within that parent's client area. Null simply detaches
// the sheet.
void TTabSheet::SetPageControl(TPageControl* Value) {
    if (FPageControl == Value) return;
    if (FPageControl) FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

// Counts pages with hidden tabs as well, so the result can differ from the position in the visible
// tab row.
Integer TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& P = FPageControl->FPages;
    return static_cast<Integer>(std::find(P.begin(), P.end(), this) - P.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    if (FPageControl) {
        // The flag is already cleared at this point, so the search passes over this sheet. If no
        // other tab is visible it finds null, and the control is left without an active page.
        if (!Value && FPageControl->ActivePage() == this)
            FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
        FPageControl->WidgetChanged();
    }
}

void TTabSheet::TextChanged() {
    if (FPageControl) FPageControl->WidgetChanged();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The sheets are children: they go with the control, and must not call back into it.
    for (TTabSheet* P : FPages) P->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    DestroyHandle();
}

TTabSheet* TPageControl::Pages(Integer Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
    return FPages[static_cast<size_t>(Index)];
}

// The top 24 pixels belong to the tab row, the same height that UpdateWidget gives the bar. At the
// initial 289 by 193 this yields 4, 24, 285, 189; the lower limits keep a tiny control from
// producing an inverted rectangle.
TRect TPageControl::ClientRect() const {
    return TRect{4, 24, std::max<Integer>(Width() - 4, 4), std::max<Integer>(Height() - 4, 24)};
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    // Has to be set before SetActivePage, which ignores a page that belongs to another control.
    Page->FPageControl = this;
    const TRect R = ClientRect();
    Page->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    Page->Anchors = akLeft | akTop | akRight | akBottom;
    // The first page inserted becomes the active one without any OnChanging or OnChange.
    if (!FActivePage) SetActivePage(Page);
    WidgetChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    // The successor is chosen before the erase, because the search starts from the page's own
    // index. With pages A, B and C all visible, removing an active C wraps round to A.
    TTabSheet* Next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
    FPages.erase(It);
    Page->FPageControl = nullptr;
    if (FActivePage == Page) {
        // Cleared first so that SetActivePage sees no old page: the leaving sheet, which may be in
        // its destructor, is neither hidden nor sent OnHide.
        FActivePage = nullptr;
        // The search tries the starting page last, so it returns the leaving page itself when that
        // was the only visible one.
        SetActivePage(Next == Page ? nullptr : Next);
    }
    WidgetChanged();
}

// Shows the new page before hiding the old one, and fires OnShow before OnHide. The field changes
// first, so both handlers already see the new active page. OnChanging and OnChange belong to
// UserSelectPage and stay silent here.
void TPageControl::SetActivePage(TTabSheet* Page) {
    if (Page && Page->FPageControl != this) return;
    if (Page == FActivePage) return;
    TTabSheet* Old = FActivePage;
    FActivePage = Page;
    if (Page) {
        Page->SetVisible(true);
        Page->BringToFront();
        if (Page->OnShow) Page->OnShow(Page);
    }
    if (Old) {
        Old->SetVisible(false);
        if (Old->OnHide) Old->OnHide(Old);
    }
    WidgetChanged();
}

Integer TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

// An index outside the list clears the active page instead of throwing.
void TPageControl::SetActivePageIndex(Integer Index) {
    SetActivePage(Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr);
}

// Walks round the list at most once and tries Current itself last. Without a current page the
// start is set so that the first one tried is page 0 going forward and the last page going
// backward.
TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
    const Integer N = PageCount();
    if (N == 0) return nullptr;
    Integer Start = Current ? Current->PageIndex() : -1;
    if (Start < 0) Start = GoForward ? N - 1 : 0;
    Integer I = Start;
    for (Integer K = 0; K < N; ++K) {
        // Adding N before the subtraction keeps the remainder from going negative: with three
        // pages, going back from 0 gives (0 + 3 - 1) % 3 = 2.
        I = GoForward ? (I + 1) % N : (I + N - 1) % N;
        TTabSheet* P = FPages[static_cast<size_t>(I)];
        if (!CheckTabVisible || P->TabVisible()) return P;
    }
    return nullptr;
}

// Counts as an action of the user, so OnChanging may refuse it. If the active page is the only
// visible one, nothing happens.
void TPageControl::SelectNextPage(bool GoForward) {
    if (TTabSheet* P = FindNextPage(FActivePage, GoForward, true)) UserSelectPage(P->PageIndex());
}

void TPageControl::UserSelectPage(Integer Index) {
    if (Index < 0 || Index >= PageCount() || FPages[static_cast<size_t>(Index)] == FActivePage) return;
    bool Allow = true;
    if (OnChanging) OnChanging(this, Allow);
    // A refusal leaves the active page as it was and only refreshes the widget; OnChange does not
    // fire.
    if (!Allow) {
        WidgetChanged();
        return;
    }
    SetActivePageIndex(Index);
    if (OnChange) OnChange(this);
}

std::string TPageControl::GetScriptValue() const { return FActivePage ? FActivePage->Caption() : std::string(); }

void TPageControl::SetScriptValue(const std::string& Value) {
    Integer I = -1;
    // On success the number is already in I, and the range test further down covers it. Something
    // like "#abc" falls through to the search by caption or name, where the first match ends the
    // loop.
    if (Value.size() > 1 && Value[0] == '#' && ParseInteger(Value.substr(1), I)) {
    } else {
        I = -1;
        for (Integer J = 0; J < PageCount() && I < 0; ++J)
            if (CompareAnsiText(FPages[static_cast<size_t>(J)]->Caption(), Value, false) == 0 ||
                CompareAnsiText(FPages[static_cast<size_t>(J)]->Name(), Value, false) == 0)
                I = J;
    }
    if (I < 0 || I >= PageCount()) BadValue(*this, Value);
    UserSelectPage(I);
}

namespace {
// The tab row of a page control; the sheets themselves are child widgets below it.
class TPageTabs : public QTabBar {
public:
    using QTabBar::QTabBar;
};
}  // namespace

void TPageControl::CreateWidget() {
    auto* W = new QWidget(ParentClientWidget(*this));
    auto* Bar = new TPageTabs(W);
    Bar->setObjectName("tabs");
    Bar->setDrawBase(true);
    // tabBarClicked reports clicks only, not changes of the current tab made by code, and gives -1
    // for a click beside the tabs.
    QObject::connect(Bar, &QTabBar::tabBarClicked, [this, Bar](int Tab) {
        if (Widget()->Updating || Tab < 0) return;
        const Integer Page = Bar->tabData(Tab).toInt();
        UserSelectPage(Page);
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

void TPageControl::UpdateWidget() {
    QWidget* W = Widget() ? Widget()->W.data() : nullptr;
    if (!W) return;
    auto* Bar = W->findChild<QTabBar*>("tabs");
    if (!Bar) return;
    TWidgetUpdate Guard(Widget());
    while (Bar->count() > 0) Bar->removeTab(0);
    for (Integer I = 0; I < PageCount(); ++I) {
        TTabSheet* P = FPages[static_cast<size_t>(I)];
        if (!P->TabVisible()) continue;
        const int T = Bar->addTab(CaptionToQt(P->Caption()));
        // Pages with hidden tabs get no tab, so tab and page numbers drift apart: with page 1 of
        // three hidden, the second tab stands for page 2. The stored index lets the click handler
        // find the right page.
        Bar->setTabData(T, I);
        if (P == FActivePage) Bar->setCurrentIndex(T);
    }
    Bar->setGeometry(2, 0, std::max(Width() - 4, 1), 24);
    // Activating a sheet brings it to the front, so the tab row is put back on top.
    Bar->raise();
}

// ---- tab control ------------------------------------------------------------------------

TTabControl::TTabControl(TComponent* AOwner)
    : TWinControl(AOwner), FTabs(std::make_unique<TNotifyingStrings>([this] { TabsChanged(); })) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetBounds(0, 0, 289, 193);
}

// Takes the widget down while FTabs still exists, since the click handler and UpdateWidget reach
// the tabs through this object.
TTabControl::~TTabControl() { DestroyHandle(); }

TRect TTabControl::ClientRect() const {
    return TRect{4, 24, std::max<Integer>(Width() - 4, 4), std::max<Integer>(Height() - 4, 24)};
}

// Keeps a tab selected as long as there is one: deleting one of three tabs while index 2 is chosen
// moves it to 1, emptying the list gives -1, and the next tab added gets 0. OnChange does not fire
// for this.
void TTabControl::TabsChanged() {
    if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
    if (FTabIndex < 0 && FTabs->Count() > 0) FTabIndex = 0;
    WidgetChanged();
}

// Silently ignores an index outside the list; -1 clears the selection. Fires no event, which is
// left to UserSelectTab.
void TTabControl::SetTabIndex(Integer Value) {
    if (Value < -1 || Value >= FTabs->Count()) return;
    FTabIndex = Value;
    WidgetChanged();
}

void TTabControl::UserSelectTab(Integer Index) {
    if (Index < 0 || Index >= FTabs->Count() || Index == FTabIndex) return;
    bool Allow = true;
    if (OnChanging) OnChanging(this, Allow);
    if (!Allow) {
        WidgetChanged();
        return;
    }
    SetTabIndex(Index);
    if (OnChange) OnChange(this);
}

std::string TTabControl::GetScriptValue() const { return FTabIndex >= 0 ? FTabs->Get(FTabIndex) : std::string(); }

void TTabControl::SetScriptValue(const std::string& Value) {
    const Integer I = FindTabByText(*FTabs, Value);
    if (I < 0 || I >= FTabs->Count()) BadValue(*this, Value);
    UserSelectTab(I);
}

void TTabControl::CreateWidget() {
    auto* W = new QWidget(ParentClientWidget(*this));
    auto* Bar = new QTabBar(W);
    Bar->setObjectName("tabs");
    // Each tab is added to the bar, so its position is the tab index here. The -1 of a click
    // beside the tabs is turned away by UserSelectTab.
    QObject::connect(Bar, &QTabBar::tabBarClicked, [this](int Tab) {
        if (!Widget()->Updating) UserSelectTab(Tab);
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

void TTabControl::UpdateWidget() {
    QWidget* W = Widget() ? Widget()->W.data() : nullptr;
    if (!W) return;
    auto* Bar = W->findChild<QTabBar*>("tabs");
    if (!Bar) return;
    TWidgetUpdate Guard(Widget());
    while (Bar->count() > 0) Bar->removeTab(0);
    for (Integer I = 0; I < FTabs->Count(); ++I) Bar->addTab(CaptionToQt(FTabs->Get(I)));
    Bar->setCurrentIndex(FTabIndex);
    Bar->setGeometry(2, 0, std::max(Width() - 4, 1), 24);
}

// ---- tab set ----------------------------------------------------------------------------

namespace {
// A tab: its caption plus this margin on each side.
constexpr Integer TabMargin = 8;
// The tabs start this far from the left edge; the arrow buttons are this wide.
constexpr Integer TabsLeft = 4;
constexpr Integer ScrollButtonWidth = 16;
// The right and bottom edges are excluded, so touching rectangles never share a point, and an
// empty rectangle contains none. MouseDown depends on that when the arrow buttons are not shown.
bool Inside(const TRect& R, Integer X, Integer Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
}  // namespace

TTabSet::TTabSet(TComponent* AOwner)
    : TCustomControl(AOwner), FTabs(std::make_unique<TNotifyingStrings>([this] { TabsChanged(); })) {
    FClickOnMouseUp = false;
    SetBounds(0, 0, 185, 21);
}

TTabSet::~TTabSet() { DestroyHandle(); }

// Measures on first use and keeps the result until the tabs or the font change. A text 30 wide
// makes a tab of 30 + 2 * 8 = 46.
const std::vector<Integer>& TTabSet::TabWidths() const {
    if (!FMeasured) {
        FMeasured = true;
        FTabWidths.clear();
        if (FTabs->Count() > 0) {
            const TTextMeasurer Measure(Font());
            for (Integer I = 0; I < FTabs->Count(); ++I)
                FTabWidths.push_back(Measure.Width(FTabs->Get(I)) + 2 * TabMargin);
        }
    }
    return FTabWidths;
}

void TTabSet::TabsChanged() {
    // Unlike the tab control, a chosen index that falls off the end becomes -1 instead of moving
    // to the last tab.
    if (FTabIndex >= FTabs->Count()) FTabIndex = -1;
    FMeasured = false;
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in
    // order.
    FFirstIndex = std::clamp<Integer>(FFirstIndex, 0, std::max<Integer>(0, FTabs->Count() - 1));
    FScrollPending = true;
    Invalidate();
}

void TTabSet::FontChanged() {
    TCustomControl::FontChanged();
    FMeasured = false;
    FScrollPending = true;
    Invalidate();
}

void TTabSet::Resize() {
    TCustomControl::Resize();
    // The tab widths stay valid on a resize; only the room for them changes, so just the scroll
    // position is settled anew.
    FScrollPending = true;
}

// Adds up the full row whatever the scroll position, so scrolling cannot make the arrows come and
// go. At width 185 three tabs of 60 reach 184 and fit; one more pixel brings up the arrows.
bool TTabSet::Scrolling() const {
    if (FTabs->Count() == 0) return false;
    Integer Total = TabsLeft;
    for (Integer W : TabWidths()) Total += W;
    return Total > Width() - 1;
}

Integer TTabSet::TabsRight() const { return Scrolling() ? Width() - 2 * ScrollButtonWidth - 2 : Width() - 1; }

TRect TTabSet::ScrollLeftRect() const {
    if (!Scrolling()) return {};
    return TRect{Width() - 2 * ScrollButtonWidth, 0, Width() - ScrollButtonWidth, Height() - 2};
}

TRect TTabSet::ScrollRightRect() const {
    if (!Scrolling()) return {};
    return TRect{Width() - ScrollButtonWidth, 0, Width(), Height() - 2};
}

// Uses FFirstIndex as it stands, because SettleScroll tries out positions through it; other
// callers go through TabRect. Empty means not shown: scrolled off to the left, past the end, or
// too wide for the room left.
TRect TTabSet::PlainTabRect(Integer Index) const {
    const std::vector<Integer>& Widths = TabWidths();
    if (Index < FFirstIndex || Index >= static_cast<Integer>(Widths.size())) return {};
    Integer X = TabsLeft;
    for (Integer I = FFirstIndex; I < Index; ++I) X += Widths[static_cast<std::size_t>(I)];
    const Integer W = Widths[static_cast<std::size_t>(Index)];
    const Integer Right = TabsRight();
    // A tab is shown only whole, but the first one shown is always there (cut when it must be).
    if (Index > FFirstIndex && X + W > Right) return {};
    // In a very narrow control the first shown tab still keeps one pixel of width, so the loops
    // that stop at an empty rectangle do not lose it.
    return TRect{X, 0, std::min(X + W, std::max(X + 1, Right)), Height() - 2};
}

// Does the scrolling work put off by changes of tabs, font, size or selection, at most once per
// request. It first shifts the row to fill the free room, then makes sure that the chosen tab can
// be seen.
void TTabSet::SettleScroll() const {
    if (!FScrollPending) return;
    FScrollPending = false;
    if (!Scrolling()) {
        FFirstIndex = 0;
        return;
    }
    // As far left as lets the last tab show whole, and never past the chosen tab.
    while (FFirstIndex > 0 && !PlainTabRect(FTabs->Count() - 1).IsEmpty()) {
        --FFirstIndex;
        // One step too far shows only after it is taken, so it is undone. With three tabs of 60
        // and a right limit of 116, moving from 2 to 1 puts the last tab at 64 to 124, so the
        // position returns to 2.
        if (PlainTabRect(FTabs->Count() - 1).IsEmpty()) {
            ++FFirstIndex;
            break;
        }
    }
    if (FTabIndex < 0) return;
    // Wins over filling the room: a chosen tab left of the view becomes the first one shown. The
    // loop after it must end, since the first shown tab never counts as too wide.
    if (FTabIndex < FFirstIndex) FFirstIndex = FTabIndex;
    while (FFirstIndex < FTabIndex && PlainTabRect(FTabIndex).IsEmpty()) ++FFirstIndex;
}

Integer TTabSet::FirstIndex() const {
    SettleScroll();
    return FFirstIndex;
}

TRect TTabSet::TabRect(Integer Index) const {
    SettleScroll();
    return PlainTabRect(Index);
}

void TTabSet::SetFirstIndex(Integer Value) {
    // Drops a pending settlement, which would otherwise override the position asked for here. The
    // chosen tab may be scrolled out of view this way.
    FScrollPending = false;
    Value = std::clamp<Integer>(Value, 0, std::max<Integer>(0, FTabs->Count() - 1));
    if (!Scrolling()) Value = 0;
    if (Value == FFirstIndex) return;
    FFirstIndex = Value;
    Invalidate();
}

// OnChange fires before the change, with the new index, and can refuse it. Click() comes last, so
// its handlers read the new index; both happen for calls from code as well.
void TTabSet::SetTabIndex(Integer Value) {
    if (Value == FTabIndex) return;
    if (Value < -1 || Value >= FTabs->Count()) throw EInvalidOperation("Invalid tab index");
    bool Allow = true;
    if (OnChange) OnChange(this, Value, Allow);
    if (!Allow) return;
    FTabIndex = Value;
    FScrollPending = true;
    Invalidate();
    Click();
}

std::string TTabSet::GetScriptValue() const { return FTabIndex >= 0 ? FTabs->Get(FTabIndex) : std::string(); }

void TTabSet::SetScriptValue(const std::string& Value) {
    const Integer I = FindTabByText(*FTabs, Value);
    if (I < 0 || I >= FTabs->Count()) BadValue(*this, Value);
    SetTabIndex(I);
}

Integer TTabSet::TabAtPos(TPoint P) const {
    if (P.Y < 0 || P.Y >= Height()) return -1;
    for (Integer I = FirstIndex(); I < FTabs->Count(); ++I) {
        const TRect R = TabRect(I);
        // Tabs are laid out left to right, so once one does not fit, none after it does either.
        if (R.IsEmpty()) break;
        if (P.X >= R.Left && P.X < R.Right) return I;
    }
    return -1;
}

void TTabSet::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    // The arrows are tested before the tabs, and a click on one ends here even when the row cannot
    // move further; SetFirstIndex turns an index of -1 into 0.
    if (Inside(ScrollLeftRect(), X, Y)) {
        SetFirstIndex(FirstIndex() - 1);
        return;
    }
    if (Inside(ScrollRightRect(), X, Y)) {
        // Only as far as the last tab shows whole.
        if (TabRect(FTabs->Count() - 1).IsEmpty()) SetFirstIndex(FirstIndex() + 1);
        return;
    }
    const Integer I = TabAtPos(TPoint{X, Y});
    if (I >= 0) SetTabIndex(I);
}

void TTabSet::Paint(HDC Dc) {
    TCustomControl::Paint(Dc);
    HPEN Pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
    HPEN OldPen = SelectObject(Dc, Pen);
    HFONT TabFont = CreateFontFor(Font());
    HFONT OldFont = SelectObject(Dc, TabFont);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, ColorToRGB(Font().Color()));
    for (Integer I = FirstIndex(); I < FTabs->Count(); ++I) {
        const TRect R = TabRect(I);
        if (R.IsEmpty()) break;
        if (I == FTabIndex) FillSolid(Dc, R, clWindow);
        MoveToEx(Dc, R.Left, 0, nullptr);
        LineTo(Dc, R.Left, R.Bottom);
        LineTo(Dc, R.Right, R.Bottom);
        // LineTo leaves out its end point, so going to -1 is what draws row 0. The top edge stays
        // open, and the right edge falls on the left edge of the next tab.
        LineTo(Dc, R.Right, -1);
        RECT Text{R.Left + TabMargin, 0, R.Right, R.Bottom};
        DrawText(Dc, FTabs->Get(I), &Text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The arrow buttons: a triangle each, grey at the end it cannot go past.
    if (Scrolling()) {
        const bool CanLeft = FFirstIndex > 0, CanRight = TabRect(FTabs->Count() - 1).IsEmpty();
        // Without a pen, Polygon only fills the triangle. A stock object must be selected out
        // again but needs no deletion.
        HGDIOBJ NoPen = SelectObject(Dc, GetStockObject(NULL_PEN));
        for (const bool Left : {true, false}) {
            const TRect B = Left ? ScrollLeftRect() : ScrollRightRect();
            FillSolid(Dc, B, clBtnFace);
            FrameSolid(Dc, B, clBtnShadow);
            HBRUSH Arrow = CreateSolidBrush(ColorToRGB((Left ? CanLeft : CanRight) ? clWindowText : clGrayText));
            HBRUSH OldBrush = SelectObject(Dc, Arrow);
            // D mirrors the triangle. For a left button from 153 to 169 and 0 to 19 the centre is
            // 161, 9, the base stands at x 163 and the tip at 159.
            const Integer Cx = (B.Left + B.Right) / 2, Cy = (B.Top + B.Bottom) / 2, D = Left ? -1 : 1;
            const POINT Points[3] = {{Cx - 2 * D, Cy - 4}, {Cx - 2 * D, Cy + 4}, {Cx + 2 * D, Cy}};
            Polygon(Dc, Points, 3);
            SelectObject(Dc, OldBrush);
            DeleteObject(Arrow);
        }
        SelectObject(Dc, NoPen);
    }
    // The old objects go back into the device context before the created ones are deleted, because
    // GDI objects must not be deleted while selected.
    SelectObject(Dc, OldFont);
    DeleteObject(TabFont);
    SelectObject(Dc, OldPen);
    DeleteObject(Pen);
}

// ---- status bar -------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 200, 19);
    SetAlign(TAlign::alBottom);
}

TStatusPanel& TStatusBar::Panels(Integer Index) {
    if (Index < 0 || Index >= PanelCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(Index) + ")");
    return FPanels[static_cast<size_t>(Index)];
}

// Shares the range check of the other overload, which changes nothing itself, so casting away
// const does no harm here.
const TStatusPanel& TStatusBar::Panels(Integer Index) const { return const_cast<TStatusBar*>(this)->Panels(Index); }

// The panel is still blank when the widget is refreshed; the reference is there to fill it in and
// does not survive ClearPanels.
TStatusPanel& TStatusBar::AddPanel() {
    FPanels.emplace_back();
    WidgetChanged();
    return FPanels.back();
}

void TStatusBar::ClearPanels() {
    FPanels.clear();
    WidgetChanged();
}

void TStatusBar::SetSimplePanel(bool Value) {
    FSimplePanel = Value;
    WidgetChanged();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
    FSimpleText = Value;
    WidgetChanged();
}

void TStatusBar::CreateWidget() {
    auto* W = new QWidget(ParentClientWidget(*this));
    new QHBoxLayout(W);
    W->layout()->setContentsMargins(2, 1, 2, 1);
    W->layout()->setSpacing(2);
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

void TStatusBar::UpdateWidget() {
    QWidget* W = Widget() ? Widget()->W.data() : nullptr;
    if (!W) return;
    auto* L = qobject_cast<QHBoxLayout*>(W->layout());
    // takeAt hands the item over to the caller, and deleting an item does not delete its widget,
    // so both have to go or old labels would pile up on the bar.
    while (QLayoutItem* Item = L->takeAt(0)) {
        delete Item->widget();
        delete Item;
    }
    // A stretching label takes the remaining room and ignores Width. The last panel is such a
    // label: of widths 50, 80 and 100, only the 50 and the 80 count.
    auto AddLabel = [&](const std::string& Text, Integer Width, TAlignment A, bool Stretch) {
        auto* Lb = new QLabel(ToQt(Text), W);
        Lb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Lb->setAlignment((A == TAlignment::taCenter         ? Qt::AlignHCenter
                          : A == TAlignment::taRightJustify ? Qt::AlignRight
                                                            : Qt::AlignLeft) |
                         Qt::AlignVCenter);
        if (!Stretch) Lb->setFixedWidth(std::max<Integer>(Width, 1));
        L->addWidget(Lb, Stretch ? 1 : 0);
    };
    if (FSimplePanel || FPanels.empty()) {
        AddLabel(FSimpleText, 0, TAlignment::taLeftJustify, true);
        return;
    }
    for (size_t I = 0; I < FPanels.size(); ++I)
        AddLabel(FPanels[I].Text, FPanels[I].Width, FPanels[I].Alignment, I + 1 == FPanels.size());
}

// ---- timer ------------------------------------------------------------------------------

struct TTimerImpl {
    QTimer Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

// Stands here because the unique pointer needs the complete TTimerImpl to delete it.
TTimer::~TTimer() { FImpl.reset(); }

void TTimer::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t Value) {
    if (FInterval == Value) return;
    FInterval = Value;
    UpdateTimer();
}

// Giving a handler can start the timer and an empty one stops it, since UpdateTimer counts the
// handler among its conditions.
void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer() {
    if (FOnTimer) FOnTimer(this);
}

void TTimer::UpdateTimer() {
    // Interval 0 means stopped here, whereas a QTimer of 0 would fire on each pass of the event
    // loop.
    const bool Run = FEnabled && FInterval > 0 && FOnTimer;
    if (!Run) {
        if (FImpl) FImpl->Timer.stop();
        return;
    }
    // Reached only when the timer is really to run, so a disabled one does not bring up the GUI by
    // itself.
    TApplication::EnsureGui();
    if (!FImpl) {
        FImpl = std::make_unique<TTimerImpl>();
        // Connected once, together with the creation of the timer, so later restarts do not add a
        // second call per tick.
        QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] { Application().Guard(this, [this] { Timer(); }); });
    }
    // Starting a running QTimer restarts it, so each change of a setting begins a full new
    // interval. The cap keeps large values from turning negative as int: 3000000000 becomes
    // 2147483647 milliseconds.
    FImpl->Timer.start(static_cast<int>(std::min<std::uint32_t>(FInterval, INT32_MAX)));
}

}  // namespace platform
