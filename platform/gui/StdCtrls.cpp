/*
 * Keeps the state of the standard controls in plain objects and mirrors it into Qt widgets.
 * CreateWidget makes the widget and connects its signals; UpdateWidget copies the state out, and
 * setters call WidgetChanged when that copy is due. User input travels the other way: signal
 * handlers step aside while Widget()->Updating is set, then pass through methods such as
 * UserSetText, UserSelect or UserClick, which apply the control's rules and raise its events.
 * Script values are checked first and then follow those same user paths, with EInvalidOperation
 * for a refusal. Controls with items or lines own a string list whose callback brings the index
 * and the per-item arrays back into range.
 */
#include "platform/gui/StdCtrls.h"

#include "platform/core/ScopeExit.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

namespace platform {

namespace {

// Reads an item position written as "#3". "#" alone, "#x" and "#3x" are refused: for "#3x" stol
// uses one character, but two follow the sign. A negative number such as "#-1" still parses, so
// callers must check the range themselves. Index is written only on success.
bool ParseIndexValue(const std::string& Value, Integer& Index) {
    if (Value.size() < 2 || Value[0] != '#') return false;
    try {
        size_t Used = 0;
        const long N = std::stol(Value.substr(1), &Used);
        if (Used != Value.size() - 1) return false;
        Index = static_cast<Integer>(N);
        return true;
    } catch (...) {
        return false;
    }
}

// Callers rely on [[noreturn]]: TCheckBox::SetScriptValue, for one, leaves its state variable
// unset on the branch that ends here.
[[noreturn]] void BadValue(const TControl& C, const std::string& Value) {
    throw EInvalidOperation("Control " + C.Name() + " (" + C.ClassName() + ") cannot take the value \"" + Value + "\"");
}

// Gives null both when the control has no widget yet and when its widget is of another Qt class,
// so the UpdateWidget methods test the result and leave the state unshown until a widget exists.
template <class W>
W* WidgetAs(const TControl& C) {
    return C.Widget() ? qobject_cast<W*>(C.Widget()->W.data()) : nullptr;
}

// A string list that tells its control of every change.
class TNotifyingStrings : public TStringList {
public:
    explicit TNotifyingStrings(std::function<void()> OnChanged) : FOnChanged(std::move(OnChanged)) {}
    ~TNotifyingStrings() override { FOnChanged = nullptr; }

protected:
    void Changed() override {
        TStringList::Changed();
        // While an update count is held the control is not told, so a batch of edits does not
        // refresh it line by line.
        if (UpdateCount() == 0 && FOnChanged) FOnChanged();
    }

private:
    std::function<void()> FOnChanged;
};

// Gives only the horizontal flag; callers combine it with a vertical one. Anything other than
// right or centre falls back to left.
Qt::Alignment ToQtAlign(TAlignment A) {
    switch (A) {
        case TAlignment::taRightJustify: return Qt::AlignRight;
        case TAlignment::taCenter: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
    }
}

}  // namespace

// ---- label ------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 13); }

void TLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustSize();
}

void TLabel::Changed() {
    AdjustSize();
    WidgetChanged();
}

void TLabel::TextChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustSize();
}

// Fits the bounds to the caption while the top left corner stays put. A word-wrapped label keeps
// its bounds, since its width decides where the lines break. The height comes from the font alone:
// a font height of -11 gives 13.
void TLabel::AdjustSize() {
    if (!FAutoSize || WordWrap) return;
    // Without a display the size follows the average character cell of the dialog font.
    const Integer H = -Font().Height() + 2;
    Integer W = 0;
    if (QApplication::instance()) {
        QFontMetrics M(ToQFont(Font()));
        QString S = ToQt(Caption());
        // Doubled ampersands are parked as \x01 while the single accelerator marks are removed,
        // then come back as one: "Save && E&xit" measures as "Save & Exit". UpdateWidget does the
        // same to the text it shows, and the two must agree or the width will not fit.
        if (ShowAccelChar) S.replace("&&", "\x01").remove('&').replace('\x01', '&');
        W = M.horizontalAdvance(S);
    } else {
        // Counts bytes, accelerator marks included. With a font height of -11 each takes 11 / 2 +
        // 1 = 6 pixels, so a ten byte caption is 60 wide.
        W = static_cast<Integer>(Caption().size()) * (-Font().Height() / 2 + 1);
    }
    SetBounds(Left(), Top(), W, H);
}

namespace {
class TLabelWidget : public QLabel {
public:
    using QLabel::QLabel;
};
}  // namespace

void TLabel::CreateWidget() {
    auto* L = new TLabelWidget(ParentClientWidget(*this));
    SetWidgetImpl(std::make_unique<TWidgetImpl>(L));
}

void TLabel::UpdateWidget() {
    auto* L = WidgetAs<QLabel>(*this);
    if (!L) return;
    QString S = ToQt(Caption());
    if (ShowAccelChar) S.replace("&&", "\x01").remove('&').replace('\x01', '&');
    L->setText(S);
    L->setWordWrap(WordWrap);
    // The vertical part is chosen apart from the horizontal one because QLabel takes both in a
    // single set of flags.
    Qt::Alignment V = Layout == TTextLayout::tlCenter   ? Qt::AlignVCenter
                      : Layout == TTextLayout::tlBottom ? Qt::AlignBottom
                                                        : Qt::AlignTop;
    L->setAlignment(ToQtAlign(Alignment) | V);
    L->setAutoFillBackground(!Transparent);
}

// ---- buttons ----------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
    // The modal result goes to the form first, so that OnClick can take it back.
    if (ModalResult != mrNone)
        if (TCustomForm* Form = ParentForm()) Form->SetModalResult(ModalResult);
    TWinControl::Click();
}

void TButton::CreateWidget() {
    auto* B = new QPushButton(ParentClientWidget(*this));
    // In a dialog Qt would otherwise let a focused push button become the default one; here only
    // the Default property, applied in UpdateWidget, decides that.
    B->setAutoDefault(false);
    QObject::connect(B, &QPushButton::clicked, [this] {
        if (!Widget()->Updating) Click();
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(B));
}

void TButton::UpdateWidget() {
    if (auto* B = WidgetAs<QPushButton>(*this)) {
        B->setText(CaptionToQt(Caption()));
        B->setDefault(Default);
    }
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

// Applies the preset caption, modal result and key role of a kind. bkCustom records the kind and
// leaves everything else as the owner set it.
void TBitBtn::SetKind(TBitBtnKind Value) {
    FKind = Value;
    struct KindInfo {
        const char* Caption;
        Integer Result;
    };
    // Indexed by the numeric value of TBitBtnKind, so the rows must stay in the order of that
    // enumeration. The first row belongs to bkCustom, which returns before the lookup.
    static const KindInfo Info[] = {{"", mrNone},          {"OK", mrOk},        {"Cancel", mrCancel},
                                    {"&Help", mrNone},     {"&Yes", mrYes},     {"&No", mrNo},
                                    {"&Close", mrNone},    {"&Abort", mrAbort}, {"&Retry", mrRetry},
                                    {"&Ignore", mrIgnore}, {"&All", mrAll}};
    if (Value == TBitBtnKind::bkCustom) return;
    const KindInfo& K = Info[static_cast<int>(Value)];
    SetCaption(K.Caption);
    ModalResult = K.Result;
    if (Value == TBitBtnKind::bkOK || Value == TBitBtnKind::bkYes) Default = true;
    if (Value == TBitBtnKind::bkCancel || Value == TBitBtnKind::bkNo) Cancel = true;
    WidgetChanged();
}

// A close button goes round TButton::Click, so no modal result reaches the form: the handler runs
// first and the form is closed afterwards. Without a parent form it behaves as a plain button.
void TBitBtn::Click() {
    if (FKind == TBitBtnKind::bkClose) {
        if (TCustomForm* Form = ParentForm()) {
            TWinControl::Click();
            // Nothing of the button is used after this call, which matters if closing the form
            // leads to the button being freed.
            Form->Close();
            return;
        }
    }
    TButton::Click();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    FClickOnMouseUp = false;
    SetBounds(0, 0, 23, 22);
}

// Keeps the group rule: among siblings with the same nonzero GroupIndex at most one is down, and
// unless AllowAllUp is set the last one down cannot be released. A button outside a group can
// never stay down, so any request becomes false.
void TSpeedButton::SetDown(bool Value) {
    if (GroupIndex == 0) Value = false;
    if (FDown == Value) return;
    if (!Value && !AllowAllUp && GroupIndex != 0) {
        // The last button down of a group stays down unless all may be up.
        bool OtherDown = false;
        if (Parent())
            for (Integer I = 0; I < Parent()->ControlCount(); ++I)
                if (auto* S = dynamic_cast<TSpeedButton*>(Parent()->Controls(I));
                    S && S != this && S->GroupIndex == GroupIndex && S->FDown)
                    OtherDown = true;
        if (!OtherDown) return;
    }
    FDown = Value;
    if (Value && Parent())
        for (Integer I = 0; I < Parent()->ControlCount(); ++I)
            if (auto* S = dynamic_cast<TSpeedButton*>(Parent()->Controls(I));
                S && S != this && S->GroupIndex == GroupIndex && S->FDown) {
                // Written straight to the field, so the sibling does not go through the release
                // rule of SetDown and gets no Click. With A down, setting B down first marks B,
                // then clears A here and refreshes it.
                S->FDown = false;
                S->WidgetChanged();
            }
    WidgetChanged();
}

void TSpeedButton::Click() {
    // The state changes before the handler runs, so OnClick already sees the new Down. With
    // AllowAllUp a second click releases the button; without it the request is always for down.
    if (GroupIndex != 0) SetDown(AllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void TSpeedButton::CreateWidget() {
    auto* B = new QToolButton(ParentClientWidget(*this));
    QObject::connect(B, &QToolButton::clicked, [this] {
        if (!Widget()->Updating) Click();
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(B));
}

void TSpeedButton::UpdateWidget() {
    if (auto* B = WidgetAs<QToolButton>(*this)) {
        B->setText(CaptionToQt(Caption()));
        B->setAutoRaise(Flat);
        B->setCheckable(GroupIndex != 0);
        B->setChecked(FDown);
    }
}

// ---- check box and radio buttons --------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetBounds(0, 0, 97, 17);
}

// Runs Click on each real change, also when code and not the user made it; setting the present
// state again does nothing. Set ClicksDisabled around an assignment that must stay silent. The
// state and the widget request come before Click, so a handler reads the new value.
void TCheckBox::SetState(TCheckBoxState Value) {
    if (FState == Value) return;
    FState = Value;
    WidgetChanged();
    if (!ClicksDisabled) Click();
}

// Cycles unchecked, checked, grayed, unchecked when AllowGrayed is set, and otherwise swaps
// between the first two. A box that is already gray leaves that state even if AllowGrayed is off.
void TCheckBox::Toggle() {
    switch (FState) {
        case TCheckBoxState::cbUnchecked: SetState(TCheckBoxState::cbChecked); break;
        case TCheckBoxState::cbChecked:
            SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
            break;
        case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbUnchecked); break;
    }
}

std::string TCheckBox::GetScriptValue() const {
    return FState == TCheckBoxState::cbChecked ? "1" : FState == TCheckBoxState::cbGrayed ? "2" : "0";
}

// The text is judged before the enabled state, so an unknown word is reported as a bad value even
// on a disabled box. "2" and "grayed" count as bad values unless AllowGrayed is set. A value equal
// to the present state passes without a Click.
void TCheckBox::SetScriptValue(const std::string& Value) {
    TCheckBoxState S;
    if (Value == "1" || CompareAnsiText(Value, "true", false) == 0 || CompareAnsiText(Value, "checked", false) == 0)
        S = TCheckBoxState::cbChecked;
    else if (Value == "0" || CompareAnsiText(Value, "false", false) == 0 ||
             CompareAnsiText(Value, "unchecked", false) == 0)
        S = TCheckBoxState::cbUnchecked;
    else if ((Value == "2" || CompareAnsiText(Value, "grayed", false) == 0) && AllowGrayed)
        S = TCheckBoxState::cbGrayed;
    else
        BadValue(*this, Value);
    if (!EnabledInTree()) throw EInvalidOperation("Check box " + Name() + " is disabled");
    SetState(S);
}

void TCheckBox::CreateWidget() {
    auto* B = new QCheckBox(ParentClientWidget(*this));
    QObject::connect(B, &QCheckBox::clicked, [this] {
        if (Widget()->Updating) return;
        Toggle();
        WidgetChanged();  // the widget shows our state, also when the toggle changed nothing
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(B));
}

void TCheckBox::UpdateWidget() {
    if (auto* B = WidgetAs<QCheckBox>(*this)) {
        TWidgetUpdate Guard(Widget());
        B->setText(CaptionToQt(Caption()));
        B->setTristate(AllowGrayed);
        B->setCheckState(FState == TCheckBoxState::cbChecked  ? Qt::Checked
                         : FState == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
        // Left justified means that the caption stands to the left of the box; Qt has no such
        // setting, so the layout direction is reversed to get it.
        B->setLayoutDirection(Alignment == TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    FClickOnMouseUp = false;
    SetBounds(0, 0, 113, 17);
}

// Checking a button clears its checked siblings under the same parent before Click runs, so a
// handler sees exactly one choice among them. Clearing a button by code ends early: no other
// button takes over and no Click is raised.
void TRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Only the checked button is a tab stop, so the Tab key enters the set at the current choice
    // instead of visiting each button.
    TabStop = Value;
    WidgetChanged();
    if (!Value) return;
    if (Parent())
        for (Integer I = 0; I < Parent()->ControlCount(); ++I)
            if (auto* R = dynamic_cast<TRadioButton*>(Parent()->Controls(I)); R && R != this && R->FChecked) {
                // The field is set directly, since the cleared sibling only needs its tab stop and
                // its widget brought up to date.
                R->FChecked = false;
                R->TabStop = false;
                R->WidgetChanged();
            }
    if (!ClicksDisabled) Click();
}

void TRadioButton::SetScriptValue(const std::string& Value) {
    if (Value == "1" || CompareAnsiText(Value, "true", false) == 0) {
        if (!EnabledInTree()) throw EInvalidOperation("Radio button " + Name() + " is disabled");
        SetChecked(true);
    } else if (Value == "0" || CompareAnsiText(Value, "false", false) == 0) {
        // Asking for "0" on a button that is already clear is accepted and changes nothing.
        if (FChecked) BadValue(*this, Value);  // a user cannot clear a radio button
    } else {
        BadValue(*this, Value);
    }
}

void TRadioButton::CreateWidget() {
    auto* B = new QRadioButton(ParentClientWidget(*this));
    QObject::connect(B, &QRadioButton::clicked, [this] {
        if (Widget()->Updating) return;
        SetChecked(true);
        // Needed when the button was already checked: with Qt's exclusivity off, the click has
        // just unchecked the widget, while SetChecked returned early and asked for no refresh.
        WidgetChanged();
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(B));
}

void TRadioButton::UpdateWidget() {
    if (auto* B = WidgetAs<QRadioButton>(*this)) {
        TWidgetUpdate Guard(Widget());
        B->setText(CaptionToQt(Caption()));
        // SetChecked does the exclusion itself. Left on, Qt would refuse to uncheck the checked
        // button of a set, and a cleared state could not be shown.
        B->setAutoExclusive(false);
        B->setChecked(FChecked);
    }
}

// ---- containers -------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }

// Leaves 2 pixels at the sides and bottom and 15 at the top: a box of 185 by 105 gives 2, 15, 183,
// 103. The lower bounds keep a tiny box from yielding a rectangle with negative size.
TRect TGroupBox::ClientRect() const {
    // The frame and its caption line take the edges.
    return TRect{2, 15, std::max<Integer>(Width() - 2, 2), std::max<Integer>(Height() - 2, 15)};
}

void TGroupBox::CreateWidget() {
    auto* G = new QGroupBox(ParentClientWidget(*this));
    SetWidgetImpl(std::make_unique<TWidgetImpl>(G));
}

void TGroupBox::UpdateWidget() {
    if (auto* G = WidgetAs<QGroupBox>(*this)) G->setTitle(CaptionToQt(Caption()));
}

class TRadioGroupItems : public TNotifyingStrings {
public:
    using TNotifyingStrings::TNotifyingStrings;
};

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TGroupBox(AOwner), FItems(std::make_unique<TRadioGroupItems>([this] { ItemsChanged(); })) {
    FClickOnMouseUp = false;
}

// Done in the body because FItems is still alive here; as a member it is destroyed only
// afterwards, and the code behind the widget reads it.
TRadioGroup::~TRadioGroup() { DestroyHandle(); }

// The index is kept by position, not by text, so after an insertion above it the same number names
// another item. An index past the new end becomes -1 without a Click. Without a widget there is
// nothing to rebuild, as CreateWidget makes the buttons from the list.
void TRadioGroup::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (Widget()) RebuildButtons();
}

void TRadioGroup::SetItemIndex(Integer Value) {
    // Clamps where the combo and list boxes would deselect: with three items, 7 selects item 2 and
    // -5 becomes -1. An empty list leaves only -1.
    Value = std::clamp<Integer>(Value, -1, FItems->Count() - 1);
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    WidgetChanged();
    if (Value >= 0 && !ClicksDisabled) Click();
}

void TRadioGroup::SetColumns(Integer Value) {
    Value = std::clamp<Integer>(Value, 1, 16);
    if (Value == FColumns) return;
    FColumns = Value;
    if (Widget()) RebuildButtons();
}

std::string TRadioGroup::GetScriptValue() const { return FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string(); }

// Takes either a position such as "#1" or an item's text with accelerator marks ignored, so "Yes"
// finds "&Yes"; the first match wins. A text that parses as a position is never looked up as a
// caption. Choosing the item that is already selected succeeds without a Click.
void TRadioGroup::SetScriptValue(const std::string& Value) {
    Integer I = -1;
    if (!ParseIndexValue(Value, I)) {
        I = -1;
        for (Integer J = 0; J < FItems->Count(); ++J)
            if (CompareAnsiText(StripAccel(FItems->Get(J)), StripAccel(Value), false) == 0) {
                I = J;
                break;
            }
    }
    if (I < 0 || I >= FItems->Count()) BadValue(*this, Value);
    if (!EnabledInTree()) throw EInvalidOperation("Radio group " + Name() + " is disabled");
    SetItemIndex(I);
}

std::string TRadioGroup::StripAccel(const std::string& S) {
    std::string R;
    for (size_t I = 0; I < S.size(); ++I) {
        // Drops the mark and keeps the character after it, so "&Yes" becomes "Yes" and "A && B"
        // becomes "A & B". An ampersand at the very end has nothing to mark and stays.
        if (S[I] == '&' && I + 1 < S.size()) ++I;
        R += S[I];
    }
    return R;
}

void TRadioGroup::CreateWidget() {
    auto* G = new QGroupBox(ParentClientWidget(*this));
    SetWidgetImpl(std::make_unique<TWidgetImpl>(G));
    RebuildButtons();
}

// Makes the radio buttons anew from the items. The old layout must go first, because a widget that
// already has one does not accept another, and the old buttons must go too, or they would stay as
// children beside the new ones.
void TRadioGroup::RebuildButtons() {
    auto* G = WidgetAs<QGroupBox>(*this);
    if (!G) return;
    delete G->layout();
    for (QRadioButton* B : G->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) delete B;
    auto* L = new QGridLayout(G);
    L->setContentsMargins(8, 4, 8, 4);
    L->setSpacing(0);
    const Integer N = FItems->Count();
    // Rounds up, so that the items fit into the asked number of columns: 5 items in 2 columns need
    // (5 + 1) / 2 = 3 rows.
    const Integer Rows = (N + FColumns - 1) / std::max<Integer>(FColumns, 1);
    for (Integer I = 0; I < N; ++I) {
        auto* B = new QRadioButton(CaptionToQt(FItems->Get(I)), G);
        B->setAutoExclusive(false);
        // UpdateWidget finds the checked button by this property, so the order in which Qt lists
        // the children does not matter.
        B->setProperty("itemIndex", I);
        QObject::connect(B, &QRadioButton::clicked, [this, I] {
            if (Widget()->Updating) return;
            SetItemIndex(I);
            // A click on the selected button has unchecked it in Qt, while SetItemIndex saw no
            // change; this puts the mark back.
            WidgetChanged();
        });
        // Fills downwards, column by column: with 3 rows, item 3 goes to row 0 of column 1.
        L->addWidget(B, Rows ? I % Rows : 0, Rows ? I / Rows : 0);
    }
    UpdateWidget();
}

void TRadioGroup::UpdateWidget() {
    auto* G = WidgetAs<QGroupBox>(*this);
    if (!G) return;
    TWidgetUpdate Guard(Widget());
    G->setTitle(CaptionToQt(Caption()));
    for (QRadioButton* B : G->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        B->setChecked(B->property("itemIndex").toInt() == FItemIndex);
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

// The border width, each bevel that is present and a single border line add up and are taken from
// all four sides. With a border width of 2 and one bevel of width 1, a panel of 185 by 41 gives 3,
// 3, 182, 38. Too small a panel gives an empty rectangle, not a negative one.
TRect TPanel::ClientRect() const {
    Integer B = BorderWidth;
    if (BevelOuter != TBevelCut::bvNone) B += BevelWidth;
    if (BevelInner != TBevelCut::bvNone) B += BevelWidth;
    if (BorderStyle == TBorderStyle::bsSingle) B += 1;
    return TRect{B, B, std::max<Integer>(Width() - B, B), std::max<Integer>(Height() - B, B)};
}

namespace {
// QFrame draws no text, so the caption is painted here on top of the frame. It is read from the
// owner at paint time, which is why UpdateWidget ends with update() to ask for a repaint.
class TPanelWidget : public QFrame {
public:
    TPanelWidget(TPanel* Owner, QWidget* Parent) : QFrame(Parent), FOwner(Owner) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent* E) override {
        QFrame::paintEvent(E);
        if (!FOwner->ShowCaption || FOwner->Caption().empty()) return;
        QPainter P(this);
        P.setFont(font());
        P.setPen(palette().color(QPalette::WindowText));
        P.drawText(contentsRect(), ToQtAlign(FOwner->Alignment) | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   CaptionToQt(FOwner->Caption()));
    }

private:
    TPanel* FOwner;
};
}  // namespace

void TPanel::CreateWidget() {
    SetWidgetImpl(std::make_unique<TWidgetImpl>(new TPanelWidget(this, ParentClientWidget(*this))));
}

void TPanel::UpdateWidget() {
    auto* F = WidgetAs<QFrame>(*this);
    if (!F) return;
    // One Qt frame stands for both bevels: the outer one when present, else the inner. The plain
    // border line is drawn only when neither gives a raised or lowered edge.
    const TBevelCut Cut = BevelOuter != TBevelCut::bvNone ? BevelOuter : BevelInner;
    if (Cut == TBevelCut::bvNone || Cut == TBevelCut::bvSpace) {
        F->setFrameStyle(BorderStyle == TBorderStyle::bsSingle ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    } else {
        F->setFrameStyle(QFrame::Panel | (Cut == TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken));
        F->setLineWidth(BevelWidth);
    }
    F->update();
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

namespace {
class TBevelWidget : public QWidget {
public:
    TBevelWidget(TBevel* Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        const QColor Dark = ToQColor(clBtnShadow), Light = ToQColor(clBtnHighlight);
        // A colours the top and left edges, B the bottom and right ones. Shadow first makes the
        // shape look sunken, highlight first makes it look raised; the line shapes use the same
        // pair side by side.
        const QColor A = FOwner->Style == TBevelStyle::bsLowered ? Dark : Light;
        const QColor B = FOwner->Style == TBevelStyle::bsLowered ? Light : Dark;
        const int W = width(), H = height();
        auto HLine = [&](int Y) {
            P.setPen(A);
            P.drawLine(0, Y, W - 1, Y);
            P.setPen(B);
            P.drawLine(0, Y + 1, W - 1, Y + 1);
        };
        auto VLine = [&](int X) {
            P.setPen(A);
            P.drawLine(X, 0, X, H - 1);
            P.setPen(B);
            P.drawLine(X + 1, 0, X + 1, H - 1);
        };
        switch (FOwner->Shape) {
            case TBevelShape::bsBox:
                P.setPen(A);
                P.drawLine(0, 0, W - 1, 0);
                P.drawLine(0, 0, 0, H - 1);
                P.setPen(B);
                P.drawLine(0, H - 1, W - 1, H - 1);
                P.drawLine(W - 1, 0, W - 1, H - 1);
                break;
            case TBevelShape::bsFrame:
                P.setPen(A);
                // drawRect covers one pixel more than the given size, so at a width of 50 this
                // rectangle ends at pixel 48 and the second, shifted by one, at 49, just inside
                // the widget.
                P.drawRect(0, 0, W - 2, H - 2);
                P.setPen(B);
                P.drawRect(1, 1, W - 2, H - 2);
                break;
            case TBevelShape::bsTopLine: HLine(0); break;
            // Each line is two pixels thick, so the bottom one starts at H - 2 to end on the last
            // row; the right line does the same with the width.
            case TBevelShape::bsBottomLine: HLine(H - 2); break;
            case TBevelShape::bsLeftLine: VLine(0); break;
            case TBevelShape::bsRightLine: VLine(W - 2); break;
            case TBevelShape::bsSpacer: break;
        }
    }

private:
    TBevel* FOwner;
};
}  // namespace

void TBevel::CreateWidget() {
    auto* W = new TBevelWidget(this, ParentClientWidget(*this));
    // A bevel is decoration only, so the mouse reaches whatever lies beneath it.
    W->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

TImage::~TImage() {
    if (FBitmap != HBITMAP{}) DeleteObject(FBitmap);
}

// Takes ownership of the handle: it is deleted when another replaces it or the image is destroyed,
// so the caller must not delete it. Passing the handle already held returns early, since going on
// would delete the very bitmap being set.
void TImage::SetBitmap(HBITMAP Bitmap) {
    if (Bitmap == FBitmap) return;
    if (FBitmap != HBITMAP{}) DeleteObject(FBitmap);
    FBitmap = Bitmap;
    WidgetChanged();
}

void TImage::SetStandardIcon(TStandardIcon Icon) {
    FIcon = Icon;
    WidgetChanged();
}

void TImage::CreateWidget() {
    auto* L = new QLabel(ParentClientWidget(*this));
    SetWidgetImpl(std::make_unique<TWidgetImpl>(L));
}

void TImage::UpdateWidget() {
    auto* L = WidgetAs<QLabel>(*this);
    if (!L) return;
    L->setAlignment(Center ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    L->setScaledContents(Stretch);
    // A standard icon wins over a bitmap: while FIcon is not None, a bitmap set later is kept but
    // not shown. The icon is asked for at the smaller of width and height, so that it fits either
    // way.
    if (FIcon != TStandardIcon::None) {
        QStyle::StandardPixmap P = QStyle::SP_MessageBoxInformation;
        switch (FIcon) {
            case TStandardIcon::Warning: P = QStyle::SP_MessageBoxWarning; break;
            case TStandardIcon::Error: P = QStyle::SP_MessageBoxCritical; break;
            case TStandardIcon::Question: P = QStyle::SP_MessageBoxQuestion; break;
            default: break;
        }
        L->setPixmap(L->style()->standardIcon(P).pixmap(std::min(Width(), Height())));
        return;
    }
    if (FBitmap == HBITMAP{}) {
        L->clear();
        return;
    }
    const QImage* Image = gui::ImageOfBitmap(FBitmap);
    // A handle for which no image is found shows as empty, the same as no bitmap at all.
    if (!Image) {
        L->clear();
        return;
    }
    L->setPixmap(QPixmap::fromImage(*Image));
}

// ---- edits ------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    TabStop = true;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

// Converts the present text at once. This goes through SetText and not UserSetText, so Modified
// stays as it was. Going back to ecNormal changes only later input; the earlier casing is not
// restored.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (FCharCase == Value) return;
    FCharCase = Value;
    if (Value != TEditCharCase::ecNormal) SetText(ApplyCharCase(Text()));
}

std::string TCustomEdit::ApplyCharCase(std::string Value) const {
    if (FCharCase == TEditCharCase::ecUpperCase) return UpperCase(Value);
    if (FCharCase == TEditCharCase::ecLowerCase) return LowerCase(Value);
    return Value;
}

// Positions count bytes of Text(). Moving the start drops the selection, so a caller has to set
// the start first and the length second; the length is then limited to what is left after the
// start.
void TCustomEdit::SetSelStart(Integer Value) {
    FSelStart = std::clamp<Integer>(Value, 0, static_cast<Integer>(Text().size()));
    FSelLength = 0;
}

void TCustomEdit::SetSelLength(Integer Value) {
    FSelLength = std::clamp<Integer>(Value, 0, static_cast<Integer>(Text().size()) - FSelStart);
}

std::string TCustomEdit::SelText() const {
    const std::string T = Text();
    const size_t S = std::min<size_t>(static_cast<size_t>(FSelStart), T.size());
    return T.substr(S, static_cast<size_t>(FSelLength));
}

// Replaces the selection, or inserts when it is empty, and leaves the caret behind the new text.
// With "Hello World", start 6 and length 5, the value "all" gives "Hello all" and caret 9.
void TCustomEdit::SetSelText(const std::string& Value) {
    std::string T = Text();
    const size_t S = std::min<size_t>(static_cast<size_t>(FSelStart), T.size());
    T.replace(S, static_cast<size_t>(FSelLength), Value);
    SetText(T);
    // Set after SetText, because TextChanged limits the start and clears the length on the way and
    // would undo an earlier assignment. OnChange has therefore already run when the caret moves.
    FSelStart = static_cast<Integer>(S + Value.size());
    FSelLength = 0;
}

void TCustomEdit::SelectAll() {
    FSelStart = 0;
    FSelLength = static_cast<Integer>(Text().size());
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::TextChanged() {
    // A shorter text may end before the old caret, so it is pulled back; the selected length is
    // dropped because it described the old text.
    FSelStart = std::min<Integer>(FSelStart, static_cast<Integer>(Text().size()));
    FSelLength = 0;
    Change();
}

void TCustomEdit::DoEnter() {
    if (AutoSelect) SelectAll();
    TWinControl::DoEnter();
}

// The path for typed or scripted text. Case is applied first, then the limit in bytes (0 means
// none), and only the result is compared, so input that comes to the same text raises no change. A
// read-only edit ignores the call silently.
void TCustomEdit::UserSetText(const std::string& Value) {
    if (ReadOnly) return;
    std::string V = ApplyCharCase(Value);
    if (MaxLength > 0 && static_cast<Integer>(V.size()) > MaxLength) V.resize(static_cast<size_t>(MaxLength));
    if (V == Text()) return;
    // Set before the text, so that an OnChange handler already finds Modified true.
    Modified = true;
    SetText(V);
}

// Refuses loudly what UserSetText would ignore, so a script learns that its value was not taken.
void TCustomEdit::SetScriptValue(const std::string& Value) {
    if (!EnabledInTree()) throw EInvalidOperation("Edit " + Name() + " is disabled");
    if (ReadOnly) throw EInvalidOperation("Edit " + Name() + " is read-only");
    UserSetText(Value);
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TEdit::CreateWidget() {
    auto* E = new QLineEdit(ParentClientWidget(*this));
    // textEdited reports the user's typing only and is not emitted by setText, unlike textChanged.
    QObject::connect(E, &QLineEdit::textEdited, [this](const QString& S) {
        if (Widget()->Updating) return;
        UserSetText(FromQt(S));
        // The line edit holds what was typed, while the control may have changed its case, cut it
        // or refused it. With ecUpperCase, typing "ab" leaves "ab" in the widget and "AB" in the
        // control, so the widget is refreshed.
        if (FromQt(qobject_cast<QLineEdit*>(Widget()->W.data())->text()) != Text()) WidgetChanged();
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(E));
}

void TEdit::UpdateWidget() {
    auto* E = WidgetAs<QLineEdit>(*this);
    if (!E) return;
    TWidgetUpdate Guard(Widget());
    const QString S = ToQt(Text());
    // setText moves the cursor to the end, so it is skipped when the text already agrees;
    // otherwise each keystroke in the middle would throw the cursor to the end.
    if (E->text() != S) E->setText(S);
    E->setReadOnly(ReadOnly);
    // No limit is expressed as 32767, which is QLineEdit's own default.
    E->setMaxLength(MaxLength > 0 ? MaxLength : 32767);
    // Any nonzero PasswordChar hides the text, but the mask character shown is the one Qt chooses.
    E->setEchoMode(PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
    QPalette Pal = E->palette();
    Pal.setColor(QPalette::Base, ToQColor(Color()));
    E->setPalette(Pal);
}

class TMemoLines : public TNotifyingStrings {
public:
    using TNotifyingStrings::TNotifyingStrings;
};

TMemo::TMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), FLines(std::make_unique<TMemoLines>([this] { LinesChanged(); })) {
    SetBounds(0, 0, 185, 89);
    AutoSelect = false;
}

TMemo::~TMemo() { DestroyHandle(); }

// The lines are the only store of the text. The list's text ends with a line break after the last
// line, and those two bytes are cut off: the lines "a" and "b" read as "a", CR LF, "b".
std::string TMemo::Text() const {
    std::string T = FLines->Text();
    if (T.size() >= 2) T.resize(T.size() - 2);
    return T;
}

// Goes through the lines, whose callback LinesChanged then raises the change event, so nothing is
// raised here. The comparison stops an equal text from causing one.
void TMemo::SetText(const std::string& Value) {
    if (Value == Text()) return;
    FLines->SetText(Value);
}

void TMemo::LinesChanged() {
    // When the new text comes from the widget itself it is not sent back, as that could disturb
    // the cursor while the user types. TextChanged still runs, so OnChange is raised either way.
    if (!FSettingFromWidget) WidgetChanged();
    TextChanged();
}

bool TMemo::WantsKey(std::uint16_t Key) const {
    if (Key == VK_RETURN) return WantReturns;
    if (Key == VK_TAB) return WantTabs;
    // The codes of left, up, right and down follow one another, so one range covers the four arrow
    // keys.
    return Key >= VK_LEFT && Key <= VK_DOWN;
}

void TMemo::CreateWidget() {
    auto* E = new QPlainTextEdit(ParentClientWidget(*this));
    QObject::connect(E, &QPlainTextEdit::textChanged, [this] {
        if (Widget()->Updating || ReadOnly) return;
        auto* W = qobject_cast<QPlainTextEdit*>(Widget()->W.data());
        std::string T = FromQt(W->toPlainText());
        // The widget breaks lines with LF; the memo's text uses CR LF.
        std::string Crlf;
        for (char C : T) {
            // "ab", LF, "cd" becomes "ab", CR LF, "cd", the form in which Text() joins the lines.
            if (C == '\n') Crlf += '\r';
            Crlf += C;
        }
        FSettingFromWidget = true;
        Modified = true;
        // Clears the flag even when a change handler throws; left set, later changes made by code
        // would no longer reach the widget.
        auto Cleanup = platform::ScopeExit([&] { FSettingFromWidget = false; });
        SetText(Crlf);
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(E));
}

void TMemo::UpdateWidget() {
    auto* E = WidgetAs<QPlainTextEdit>(*this);
    if (!E) return;
    TWidgetUpdate Guard(Widget());
    std::string Lf;
    for (char C : Text())
        if (C != '\r') Lf += C;
    const QString S = ToQt(Lf);
    if (E->toPlainText() != S) E->setPlainText(S);
    E->setReadOnly(ReadOnly);
    E->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QPalette Pal = E->palette();
    Pal.setColor(QPalette::Base, ToQColor(Color()));
    E->setPalette(Pal);
}

// ---- combo box --------------------------------------------------------------------------

class TComboItems : public TNotifyingStrings {
public:
    using TNotifyingStrings::TNotifyingStrings;
};

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TComboItems>([this] { ItemsChanged(); })) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() { DestroyHandle(); }

bool TComboBox::Sorted() const { return FItems->Sorted(); }

void TComboBox::SetSorted(bool Value) {
    // Allowed before sorting is switched on, so that equal items are kept in a sorted list.
    FItems->Duplicates = TDuplicates::dupAccept;
    FItems->SetSorted(Value);
    ItemsChanged();
}

// An index past the end is dropped. In the drop-down list style the text goes with it, because
// there the text can only be that of an item; in the other styles it may be the user's own and
// stays.
void TComboBox::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) {
        FItemIndex = -1;
        if (Style == TComboBoxStyle::csDropDownList) FText.clear();
    }
    WidgetChanged();
}

// The silent way to select: it raises no Click, OnSelect or OnChange, which come from UserSelect.
// An index out of range deselects and empties the text.
void TComboBox::SetItemIndex(Integer Value) {
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    FItemIndex = Value;
    FText = Value >= 0 ? FItems->Get(Value) : std::string();
    WidgetChanged();
}

// Looks for an item with exactly this text. The drop-down list style then tries the looser
// comparison, and a text that matches no item leaves the selection as it was. The other styles
// accept any text and set the index to the match or -1.
void TComboBox::SetText(const std::string& Value) {
    const Integer N = FItems->Count();
    Integer Found = -1;
    for (Integer I = 0; I < N && Found < 0; ++I)
        if (FItems->Get(I) == Value) Found = I;
    if (Style == TComboBoxStyle::csDropDownList) {
        if (Found < 0)
            for (Integer I = 0; I < N && Found < 0; ++I)
                if (CompareAnsiText(FItems->Get(I), Value, false) == 0) Found = I;
        if (Found >= 0) SetItemIndex(Found);
        return;
    }
    FItemIndex = Found;
    if (FText != Value) FText = Value;
    WidgetChanged();
}

// Raises Click and then one more event: OnSelect when it is assigned, otherwise OnChange, never
// both. Choosing the current item again raises them too.
void TComboBox::UserSelect(Integer Index) {
    if (Index < 0 || Index >= FItems->Count()) return;
    SetItemIndex(Index);
    Click();
    if (OnSelect)
        OnSelect(this);
    else if (OnChange)
        OnChange(this);
}

// Typed text, which the drop-down list style does not take. The limit is applied before the
// comparison, and the index follows the text: an exact match selects that item, anything else
// leaves -1.
void TComboBox::UserEdit(const std::string& Value) {
    if (Style == TComboBoxStyle::csDropDownList) return;
    std::string V = Value;
    if (MaxLength > 0 && static_cast<Integer>(V.size()) > MaxLength) V.resize(static_cast<size_t>(MaxLength));
    if (V == FText) return;
    FText = V;
    FItemIndex = -1;
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (FItems->Get(I) == V) {
            FItemIndex = I;
            break;
        }
    WidgetChanged();
    if (OnChange) OnChange(this);
}

// Tries a position such as "#2" first, then an item's text, and last free text. A position out of
// range is an error and is not tried as text, and in the drop-down list style so is a text that is
// not in the list.
void TComboBox::SetScriptValue(const std::string& Value) {
    if (!EnabledInTree()) throw EInvalidOperation("Combo box " + Name() + " is disabled");
    Integer I = -1;
    if (ParseIndexValue(Value, I)) {
        if (I < 0 || I >= FItems->Count()) BadValue(*this, Value);
        UserSelect(I);
        return;
    }
    I = FItems->IndexOf(Value);
    if (I >= 0) {
        UserSelect(I);
        return;
    }
    if (Style == TComboBoxStyle::csDropDownList) BadValue(*this, Value);
    UserEdit(Value);
}

bool TComboBox::WantsKey(std::uint16_t Key) const {
    // Return and Escape are claimed only while the list is open, where they close it; otherwise
    // the combo box leaves them to others.
    if (DroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE)) return true;
    return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
}

void TComboBox::CreateWidget() {
    auto* C = new QComboBox(ParentClientWidget(*this));
    // activated comes only from a choice by the user, also when the same item is chosen again.
    // editTextChanged below also follows changes made by code, so there the Updating test is what
    // keeps a refresh from being taken for typing.
    QObject::connect(C, QOverload<int>::of(&QComboBox::activated), [this](int Index) {
        if (Widget()->Updating) return;
        UserSelect(Index);
    });
    QObject::connect(C, &QComboBox::editTextChanged, [this](const QString& S) {
        if (Widget()->Updating) return;
        UserEdit(FromQt(S));
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(C));
}

void TComboBox::UpdateWidget() {
    auto* C = WidgetAs<QComboBox>(*this);
    if (!C) return;
    TWidgetUpdate Guard(Widget());
    const bool Editable = Style == TComboBoxStyle::csDropDown || Style == TComboBoxStyle::csSimple;
    if (C->isEditable() != Editable) C->setEditable(Editable);
    const Integer N = FItems->Count();
    bool Same = C->count() == N;
    // The items are compared first so that an unchanged list is not cleared and filled again on
    // each refresh.
    for (Integer I = 0; Same && I < N; ++I) Same = C->itemText(I) == ToQt(FItems->Get(I));
    if (!Same) {
        C->clear();
        QStringList L;
        L.reserve(N);
        for (Integer I = 0; I < N; ++I) L << ToQt(FItems->Get(I));
        C->addItems(L);
    }
    C->setMaxVisibleItems(std::max<Integer>(DropDownCount, 1));
    C->setCurrentIndex(FItemIndex);
    // Must follow setCurrentIndex, which writes the item's text into the edit line, or clears it
    // for -1, and would overwrite free text.
    if (Editable) C->setEditText(ToQt(FText));
}

// ---- list boxes -------------------------------------------------------------------------

class TListItems : public TNotifyingStrings {
public:
    using TNotifyingStrings::TNotifyingStrings;
};

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListItems>([this] { ItemsChanged(); })) {
    FClickOnMouseUp = false;
    TabStop = true;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() { DestroyHandle(); }

bool TCustomListBox::Sorted() const { return FItems->Sorted(); }

void TCustomListBox::SetSorted(bool Value) {
    FItems->Duplicates = TDuplicates::dupAccept;
    FItems->SetSorted(Value);
}

// Switching the mode clears the marks. Going to single selection then marks the focused item
// again, so that the marks and FItemIndex agree as that mode requires.
void TCustomListBox::SetMultiSelect(bool Value) {
    if (FMultiSelect == Value) return;
    FMultiSelect = Value;
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (!Value && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    WidgetChanged();
}

void TCustomListBox::ItemsChanged() {
    // A changed list keeps no selection that points past its end.
    FSelected.assign(static_cast<size_t>(FItems->Count()), false);
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (!FMultiSelect && FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
    WidgetChanged();
}

// In single selection this moves the one mark along; in multi-select it moves only the focus and
// leaves the marks alone. Out of range means none, and no Click is raised.
void TCustomListBox::SetItemIndex(Integer Value) {
    if (Value < -1 || Value >= FItems->Count()) Value = -1;
    FItemIndex = Value;
    if (!FMultiSelect) {
        std::fill(FSelected.begin(), FSelected.end(), false);
        if (Value >= 0) FSelected[static_cast<size_t>(Value)] = true;
    }
    WidgetChanged();
}

bool TCustomListBox::Selected(Integer Index) const {
    if (Index < 0 || Index >= FItems->Count())
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FSelected[static_cast<size_t>(Index)];
}

// In single selection the request is turned into an index change: clearing an item that is not the
// selected one does nothing. In multi-select only the mark changes and the focus stays.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
    if (Index < 0 || Index >= FItems->Count())
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (!FMultiSelect) {
        if (Value)
            SetItemIndex(Index);
        else if (FItemIndex == Index)
            SetItemIndex(-1);
        return;
    }
    FSelected[static_cast<size_t>(Index)] = Value;
    WidgetChanged();
}

// A single selection list answers -1, not 0 or 1, so callers can tell the modes apart.
Integer TCustomListBox::SelCount() const {
    if (!FMultiSelect) return -1;
    return static_cast<Integer>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection() {
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (!FMultiSelect) FItemIndex = -1;
    WidgetChanged();
}

void TCustomListBox::SelectAll() {
    if (!FMultiSelect) return;
    std::fill(FSelected.begin(), FSelected.end(), true);
    WidgetChanged();
}

TRect TCustomListBox::ItemRect(Integer Index) const {
    // Measured from the first visible row: with TopIndex 2 and a row height of 13, item 5 starts
    // at (5 - 2) * 13 = 39. Items above the top get negative positions.
    const Integer Y = (Index - TopIndex) * ItemHeight;
    return TRect{0, Y, ClientWidth(), Y + ItemHeight};
}

// The reverse of ItemRect: with those numbers Y = 40 gives 2 + 40 / 13 = 5. Outside the client
// area the answer is -1; below the last item it is -1 when Existing is set and otherwise the item
// count, which suits an insertion.
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight()) return -1;
    const Integer I = TopIndex + Pos.Y / std::max<Integer>(ItemHeight, 1);
    if (I < FItems->Count()) return I;
    return Existing ? -1 : FItems->Count();
}

// Applies a click as the user would make it. With Ctrl, or when ExtendedSelect is off, the item
// toggles and the others stay. With Shift the range from the focused item replaces the selection:
// focus 2 and a click on 5 mark 2 to 5. A plain click leaves just that item.
void TCustomListBox::UserClick(Integer Index, TShiftState Shift) {
    if (Index < 0 || Index >= FItems->Count()) return;
    if (FMultiSelect) {
        if ((Shift & ssCtrl) || !ExtendedSelect) {
            FSelected[static_cast<size_t>(Index)] = !FSelected[static_cast<size_t>(Index)];
        } else if ((Shift & ssShift) && FItemIndex >= 0) {
            std::fill(FSelected.begin(), FSelected.end(), false);
            const Integer A = std::min(FItemIndex, Index), B = std::max(FItemIndex, Index);
            for (Integer I = A; I <= B; ++I) FSelected[static_cast<size_t>(I)] = true;
        } else {
            std::fill(FSelected.begin(), FSelected.end(), false);
            FSelected[static_cast<size_t>(Index)] = true;
        }
        // Set after the range is worked out, since the old value is its other end.
        FItemIndex = Index;
        WidgetChanged();
    } else {
        SetItemIndex(Index);
    }
    Click();
}

std::string TCustomListBox::GetScriptValue() const {
    if (!FMultiSelect) return FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
    TStringList L;
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (FSelected[static_cast<size_t>(I)]) L.Add(FItems->Get(I));
    return L.CommaText();
}

void TCustomListBox::SetScriptValue(const std::string& Value) {
    if (!EnabledInTree()) throw EInvalidOperation("List box " + Name() + " is disabled");
    TStringList Wanted;
    if (FMultiSelect)
        Wanted.SetCommaText(Value);
    else
        Wanted.Add(Value);
    // All entries are resolved before the first click, so an unknown entry is refused while the
    // selection is still untouched.
    std::vector<Integer> Indexes;
    for (Integer W = 0; W < Wanted.Count(); ++W) {
        Integer I = -1;
        if (!ParseIndexValue(Wanted[W], I)) I = FItems->IndexOf(Wanted[W]);
        if (I < 0 || I >= FItems->Count()) BadValue(*this, Value);
        Indexes.push_back(I);
    }
    if (FMultiSelect) {
        // Without ExtendedSelect a click toggles, so old marks must be gone first; an item that
        // was already selected would otherwise be switched off.
        std::fill(FSelected.begin(), FSelected.end(), false);
        for (size_t K = 0; K < Indexes.size(); ++K)
            UserClick(Indexes[K], K == 0 ? TShiftState(0) : TShiftState(ssCtrl));
        if (Indexes.empty()) {
            WidgetChanged();
            Click();
        }
    } else if (!Indexes.empty()) {
        UserClick(Indexes[0]);
    }
}

bool TCustomListBox::WantsKey(std::uint16_t Key) const { return Key >= VK_LEFT && Key <= VK_DOWN; }

void TCustomListBox::DrawItem(HDC Dc, Integer Index, TRect Rect, TOwnerDrawState State) {
    FCanvas = Dc;
    // The canvas handle is valid only during this call, so it is cleared on every way out, also
    // when the handler throws.
    auto Cleanup = platform::ScopeExit([&] { FCanvas = HDC{}; });
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
    } else {
        HBRUSH B = CreateSolidBrush(ColorToRGB((State & odSelected) ? clHighlight : Color()));
        RECT R = Rect;
        FillRect(Dc, &R, B);
        DeleteObject(B);
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, ColorToRGB((State & odSelected) ? clHighlightText : Font().Color()));
        TextOut(Dc, Rect.Left + 2, Rect.Top, FItems->Get(Index).c_str(), static_cast<int>(FItems->Get(Index).size()));
    }
}

namespace {
// Draws the items of an owner-drawn list box through the list box's OnDrawItem.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TCustomListBox* Owner, QObject* Parent) : QStyledItemDelegate(Parent), FOwner(Owner) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // Paints the item through a device context into an image and copies that into place. The
        // origin passed on lets handlers draw in the list's coordinates, the same ones that Rect
        // uses.
        const QRect R = Option.rect;
        TOwnerDrawState State = 0;
        if (Option.state & QStyle::State_Selected) State |= odSelected;
        if (Option.state & QStyle::State_HasFocus) State |= odFocused;
        if (!FOwner->EnabledInTree()) State |= odDisabled;
        // QRect's right and bottom name the last pixel inside, while TRect ends one past it: a row
        // 100 wide from 0 has right() 99 and Right 100.
        const TRect Rect{R.left(), R.top(), R.right() + 1, R.bottom() + 1};
        const QImage Image = PaintThroughDc(R.width(), R.height(), R.left(), R.top(),
                                            [&](HDC Dc) { FOwner->DrawItem(Dc, Index.row(), Rect, State); });
        Painter->drawImage(R.topLeft(), Image);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        Integer H = FOwner->ItemHeight;
        if (FOwner->Style == TListBoxStyle::lbOwnerDrawVariable && FOwner->OnMeasureItem)
            FOwner->OnMeasureItem(FOwner, Index.row(), H);
        // A handler may measure nothing or less; one pixel is the least a row can have.
        return QSize(Option.rect.width(), std::max<Integer>(H, 1));
    }

private:
    TCustomListBox* FOwner;
};
}  // namespace

void TCustomListBox::CreateWidget() {
    auto* L = new QListWidget(ParentClientWidget(*this));
    // The style is read only here, when the widget is made. The delegate has the list widget as
    // its parent and is freed along with it.
    if (Style != TListBoxStyle::lbStandard) L->setItemDelegate(new TOwnerDrawDelegate(this, L));
    QObject::connect(L, &QListWidget::itemPressed, [this, L](QListWidgetItem* Item) {
        // A check list box connects its own press handler in UpdateWidget; without this test one
        // press would count as two clicks.
        if (Widget()->Updating || dynamic_cast<TCheckListBox*>(this)) return;
        TShiftState Shift = 0;
        const auto M = QApplication::keyboardModifiers();
        if (M & Qt::ShiftModifier) Shift |= ssShift;
        if (M & Qt::ControlModifier) Shift |= ssCtrl;
        UserClick(L->row(Item), Shift);
        // Qt has made its own idea of the selection from the press, so the control's marks are
        // written back over it.
        WidgetChanged();
    });
    QObject::connect(L, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
        if (!Widget()->Updating) DblClick();
    });
    SetWidgetImpl(std::make_unique<TWidgetImpl>(L));
}

void TCustomListBox::UpdateWidget() {
    auto* L = WidgetAs<QListWidget>(*this);
    if (!L) return;
    TWidgetUpdate Guard(Widget());
    L->setSelectionMode(
        FMultiSelect ? (ExtendedSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection)
                     : QAbstractItemView::SingleSelection);
    const Integer N = FItems->Count();
    bool Same = L->count() == N;
    for (Integer I = 0; Same && I < N; ++I) Same = L->item(I)->text() == ToQt(FItems->Get(I));
    if (!Same) {
        L->clear();
        for (Integer I = 0; I < N; ++I) L->addItem(ToQt(FItems->Get(I)));
    }
    for (Integer I = 0; I < N; ++I) L->item(I)->setSelected(FSelected[static_cast<size_t>(I)]);
    // NoUpdate moves the focus row without touching the selection just set; a plain setCurrentRow
    // would select that row as well.
    if (FItemIndex >= 0) L->setCurrentRow(FItemIndex, QItemSelectionModel::NoUpdate);
    QPalette Pal = L->palette();
    Pal.setColor(QPalette::Base, ToQColor(Color()));
    L->setPalette(Pal);
}

TListBox::TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TCheckListBox::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TCheckListBox::ItemsChanged() {
    // These arrays run parallel to the items and must have their new size before the base method,
    // whose refresh request leads to code that reads them by item. Added entries start unchecked
    // and enabled.
    FStates.resize(static_cast<size_t>(Count()), TCheckBoxState::cbUnchecked);
    FDisabled.resize(static_cast<size_t>(Count()), false);
    TCustomListBox::ItemsChanged();
}

void TCheckListBox::SetChecked(Integer Index, bool Value) {
    SetState(Index, Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

TCheckBoxState TCheckListBox::State(Integer Index) const {
    CheckIndex(Index);
    return FStates[static_cast<size_t>(Index)];
}

// The silent setter: it raises no OnClickCheck and also changes disabled items. The user's way is
// UserToggle.
void TCheckListBox::SetState(Integer Index, TCheckBoxState Value) {
    CheckIndex(Index);
    FStates[static_cast<size_t>(Index)] = Value;
    WidgetChanged();
}

bool TCheckListBox::ItemEnabled(Integer Index) const {
    CheckIndex(Index);
    return !FDisabled[static_cast<size_t>(Index)];
}

void TCheckListBox::SetItemEnabled(Integer Index, bool Value) {
    CheckIndex(Index);
    FDisabled[static_cast<size_t>(Index)] = !Value;
    WidgetChanged();
}

// Runs the same cycle as a check box, with gray only when AllowGrayed is set. A disabled item
// ignores the toggle and raises nothing, while an index out of range throws.
void TCheckListBox::UserToggle(Integer Index) {
    CheckIndex(Index);
    if (FDisabled[static_cast<size_t>(Index)]) return;
    TCheckBoxState& S = FStates[static_cast<size_t>(Index)];
    S = S == TCheckBoxState::cbUnchecked                  ? TCheckBoxState::cbChecked
        : (S == TCheckBoxState::cbChecked && AllowGrayed) ? TCheckBoxState::cbGrayed
                                                          : TCheckBoxState::cbUnchecked;
    WidgetChanged();
    if (OnClickCheck) OnClickCheck(this);
}

std::string TCheckListBox::GetScriptValue() const {
    TStringList L;
    for (Integer I = 0; I < Count(); ++I)
        if (FStates[static_cast<size_t>(I)] == TCheckBoxState::cbChecked) L.Add(Items()[I]);
    return L.CommaText();
}

void TCheckListBox::SetScriptValue(const std::string& Value) {
    if (!EnabledInTree()) throw EInvalidOperation("Check list box " + Name() + " is disabled");
    TStringList Wanted;
    Wanted.SetCommaText(Value);
    // The wanted state of every box is collected first, so an unknown text is refused before any
    // box is clicked. Boxes that the value does not name are wanted unchecked.
    std::vector<bool> Want(static_cast<size_t>(Count()), false);
    for (Integer W = 0; W < Wanted.Count(); ++W) {
        const Integer I = Items().IndexOf(Wanted[W]);
        if (I < 0) BadValue(*this, Value);
        Want[static_cast<size_t>(I)] = true;
    }
    for (Integer I = 0; I < Count(); ++I) {
        // Each box that must change is clicked (grey boxes cycle through to the wanted state).
        for (int Guard = 0; Guard < 3 && (FStates[static_cast<size_t>(I)] == TCheckBoxState::cbChecked) !=
                                             Want[static_cast<size_t>(I)];
             ++Guard) {
            if (FDisabled[static_cast<size_t>(I)]) BadValue(*this, Value);
            UserToggle(I);
        }
    }
}

void TCheckListBox::UpdateWidget() {
    TCustomListBox::UpdateWidget();
    auto* L = WidgetAs<QListWidget>(*this);
    if (!L) return;
    // The guard of the base call has ended with it, and setFlags and setCheckState emit
    // itemChanged, which would otherwise come back as a user's toggle.
    TWidgetUpdate Guard(Widget());
    for (Integer I = 0; I < Count() && I < L->count(); ++I) {
        QListWidgetItem* Item = L->item(I);
        Qt::ItemFlags F = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (!FDisabled[static_cast<size_t>(I)]) F |= Qt::ItemIsEnabled;
        Item->setFlags(F);
        const TCheckBoxState S = FStates[static_cast<size_t>(I)];
        Item->setCheckState(S == TCheckBoxState::cbChecked  ? Qt::Checked
                            : S == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
    }
    static const char* Connected = "trazelleConnected";
    // UpdateWidget runs again and again, and a second connection would toggle a box twice per
    // click. The mark is kept on the widget itself, so a newly made widget is connected afresh.
    if (!L->property(Connected).toBool()) {
        L->setProperty(Connected, true);
        QObject::connect(L, &QListWidget::itemChanged, [this, L](QListWidgetItem* Item) {
            if (Widget()->Updating) return;
            UserToggle(L->row(Item));
        });
        QObject::connect(L, &QListWidget::itemPressed, [this, L](QListWidgetItem* Item) {
            if (Widget()->Updating) return;
            UserClick(L->row(Item));
            WidgetChanged();
        });
    }
}

// ---- scroll box and splitter ------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

// Sizes the inner widget once, from the children present at creation, to the furthest right and
// bottom edge: a control at 100 with width 50 needs 150. It is at least as large as the visible
// area, less 4 pixels for the frame.
void TScrollBox::CreateWidget() {
    auto* S = new QScrollArea(ParentClientWidget(*this));
    auto* Inner = new QWidget;
    Integer W = 0, H = 0;
    for (Integer I = 0; I < ControlCount(); ++I) {
        W = std::max(W, Controls(I)->Left() + Controls(I)->Width());
        H = std::max(H, Controls(I)->Top() + Controls(I)->Height());
    }
    Inner->resize(std::max(W, Width() - 4), std::max(H, Height() - 4));
    S->setWidget(Inner);
    auto Impl = std::make_unique<TWidgetImpl>(S);
    // Names the inner widget, not the scroll area, as the client, so that children placed in it
    // scroll with it.
    Impl->Client = Inner;
    SetWidgetImpl(std::move(Impl));
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetAlign(TAlign::alLeft);
    SetBounds(0, 0, 3, 100);
    Cursor = TCursor::crSizeWE;
}

// Finds the neighbour that a drag resizes. The edges must meet exactly: for alLeft a panel at 0
// with width 120 matches a splitter at 120, but not one at 121. Hidden controls and those aligned
// another way are passed over, and other alignments find nothing.
TControl* TSplitter::FindControl() const {
    TWinControl* P = Parent();
    if (!P) return nullptr;
    // The control aligned the same way that touches the splitter's leading edge.
    for (Integer I = 0; I < P->ControlCount(); ++I) {
        TControl* C = P->Controls(I);
        if (C == this || !C->Visible() || C->Align() != Align()) continue;
        switch (Align()) {
            case TAlign::alLeft:
                if (C->Left() + C->Width() == Left()) return C;
                break;
            case TAlign::alRight:
                if (C->Left() == Left() + Width()) return C;
                break;
            case TAlign::alTop:
                if (C->Top() + C->Height() == Top()) return C;
                break;
            case TAlign::alBottom:
                if (C->Top() == Top() + Height()) return C;
                break;
            default: break;
        }
    }
    return nullptr;
}

// Starts a drag only for the left button and only when there is a neighbour to resize; its size at
// this moment is the base for the whole drag.
void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    FControl = FindControl();
    if (!FControl) return;
    FDragging = true;
    // Kept in screen coordinates, because the splitter itself moves as its neighbour grows and its
    // own coordinates would shift under the mouse.
    FDownPos = ClientToScreen(TPoint{X, Y});
    const bool Horizontal = Align() == TAlign::alLeft || Align() == TAlign::alRight;
    FStartSize = Horizontal ? FControl->Width() : FControl->Height();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging || !FControl) return;
    const TPoint P = ClientToScreen(TPoint{X, Y});
    Integer Delta = 0;
    switch (Align()) {
        case TAlign::alLeft: Delta = P.X - FDownPos.X; break;
        // For right and bottom alignment the neighbour lies beyond the splitter, so moving towards
        // it makes it smaller and the sign turns.
        case TAlign::alRight: Delta = FDownPos.X - P.X; break;
        case TAlign::alTop: Delta = P.Y - FDownPos.Y; break;
        case TAlign::alBottom: Delta = FDownPos.Y - P.Y; break;
        default: return;
    }
    // Counted from the start size and not the last one, so a stretch held at MinSize is not added
    // up. From 120, a move of -30 gives 90, or 100 when MinSize is 100; moving back to -10 gives
    // 110 at once.
    const Integer Size = std::max<Integer>(FStartSize + Delta, MinSize);
    if (Align() == TAlign::alLeft || Align() == TAlign::alRight)
        FControl->SetWidth(Size);
    else
        FControl->SetHeight(Size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft && FDragging) {
        // The drag state is cleared before OnMoved, so a handler finds the splitter at rest. The
        // event comes after any drag that had begun, even if the size did not change.
        FDragging = false;
        FControl = nullptr;
        if (OnMoved) OnMoved(this);
    }
}

void TSplitter::CreateWidget() {
    auto* W = new QWidget(ParentClientWidget(*this));
    const bool Horizontal = Align() == TAlign::alLeft || Align() == TAlign::alRight;
    W->setCursor(Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    SetWidgetImpl(std::make_unique<TWidgetImpl>(W));
}

}  // namespace platform
