/*
 * Keeps a tree of owned components, a second tree of controls placed inside one another, and the
 * link from those controls to Qt widgets and to window handles with messages. An owner frees its
 * components and a parent frees its child controls; the parent also aligns them and passes font
 * and colour down. State is kept in the control itself. HandleNeeded makes the widget when it is
 * wanted, parent first, and the setters pass later changes on if a widget exists. Window messages
 * enter through WndProc, which picks the control or a graphic child as the target, and keys are
 * offered to the form before the control's own events. Custom controls paint into an image that
 * their widget shows, and their scroll bar state is copied to Qt scroll bars.
 */
#include "platform/gui/Controls.h"

#include "platform/core/ScopeExit.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/QtBridge.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <unordered_map>

namespace platform {

// ---- colours ----------------------------------------------------------------------------

COLORREF ColorToRGB(TColor Color) {
    // With the top bit set the value is no colour but an index into the system colours, held in
    // the low byte: 0x80000005 asks for system colour 5. The test works on the unsigned form so
    // that the top bit is not read as a sign.
    const auto U = static_cast<std::uint32_t>(Color);
    if (U & 0x80000000u) return GetSysColor(static_cast<int>(U & 0xFF));
    if (Color == clNone || Color == clDefault) return RGB(0, 0, 0);
    return U & 0x00FFFFFFu;
}

// ---- font -------------------------------------------------------------------------------

void TFont::Changed() {
    // Without a listener a change is just stored. The setters come here after storing a value that
    // differs, so OnChange sees the new value and is not raised for an equal one.
    if (OnChange) OnChange();
}
void TFont::SetName(const std::string& Value) {
    if (FName != Value) {
        FName = Value;
        Changed();
    }
}
void TFont::SetSize(Integer Value) {
    if (FSize != Value) {
        FSize = Value;
        Changed();
    }
}
void TFont::SetHeight(Integer Value) {
    // Height -h is h pixels of character height at 96 dots per inch.
    const Integer Pixels = Value < 0 ? -Value : Value;
    // Converts pixels to points (72 to the inch against 96 pixels), where adding 48, half the
    // divisor, rounds to the nearest. A height of -13 gives (936 + 48) / 96 = 10 points. The sign
    // is dropped first, so 13 and -13 give the same size.
    SetSize((Pixels * 72 + 48) / 96);
}
void TFont::SetColor(TColor Value) {
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}
void TFont::SetStyle(TFontStyles Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Changed();
    }
}
void TFont::Assign(const TFont& Source) {
    // Raises a single OnChange for the four values together, and none if the fonts are equal.
    // OnChange itself is not copied, so the target keeps its own listener.
    if (*this == Source) return;
    FName = Source.FName;
    FSize = Source.FSize;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    Changed();
}
bool TFont::operator==(const TFont& Other) const {
    return FName == Other.FName && FSize == Other.FSize && FColor == Other.FColor && FStyle == Other.FStyle;
}

// ---- component --------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
    // The owner is told of the component while its derived parts are not built yet, so a handler
    // of opInsert can rely on little more than the pointer. The name is still empty here, so the
    // check for duplicate names does not apply.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // The order matters: components holding a reference are told first, then the owned components
    // go, and last this one leaves its owner.
    FComponentState |= csDestroying;
    // Tell everyone that holds a reference to this component.
    while (!FFreeNotifies.empty()) {
        // Both halves of the link are cut before the other side is told. A handler that calls
        // RemoveFreeNotification then finds nothing left to remove, and the other component keeps
        // no pointer to this one. The list is read afresh on each round because the handler may
        // change it.
        TComponent* Other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& L = Other->FFreeNotifies;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
        Other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    // FOwner is still set if the component was deleted directly and not through Free or its owner.
    // RemoveComponent then makes the owner let go of the pointer, which it would otherwise delete
    // a second time.
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::AfterConstruction() { FConstructed = true; }

void TComponent::BeforeDestruction() {
    // The flag records that this step has run, so that Free and DestroyComponents do not run it
    // twice.
    FBeforeDestructionDone = true;
    FComponentState |= csDestroying;
}

void TComponent::Free() {
    // Runs before delete, while the derived parts of the object still exist.
    if (!FBeforeDestructionDone) BeforeDestruction();
    if (FOwner) {
        TComponent* O = FOwner;
        O->RemoveComponent(this);  // hands the ownership back to us
    }
    // The component must have been made with new, and the caller must not touch it after Free.
    delete this;
}

std::string TComponent::ClassName() const {
    // typeid looks at the object's real class, so a derived control reports its own name. Called
    // from a constructor or destructor, it gives the class being built or torn down at that
    // moment.
    const char* Mangled = typeid(*this).name();
    int Status = 0;
    char* Plain = abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status);
    std::string Result = (Status == 0 && Plain) ? Plain : Mangled;
    // The demangled text is allocated with malloc, hence free and not delete. On failure the
    // pointer is null, which free accepts, and the mangled name is used.
    std::free(Plain);
    // Cuts everything up to the last "::", so "platform::TControl" becomes "TControl".
    const size_t P = Result.rfind("::");
    if (P != std::string::npos) Result.erase(0, P + 2);
    return Result;
}

TComponent* TComponent::Components(Integer Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)].get();
}

Integer TComponent::ComponentIndex() const {
    // -1 stands for a component without an owner. The index is a position in the owner's list and
    // shifts when an earlier component leaves.
    if (!FOwner) return -1;
    const auto& L = FOwner->FComponents;
    for (size_t I = 0; I < L.size(); ++I)
        if (L[I].get() == this) return static_cast<Integer>(I);
    return -1;
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    // Unnamed components are allowed in any number, so an empty name is taken to match none of
    // them.
    if (AName.empty()) return nullptr;
    for (const auto& C : FComponents)
        if (CompareAnsiText(C->FName, AName, false) == 0) return C.get();
    return nullptr;
}

TComponent* TComponent::FindComponentDeep(const std::string& AName) const {
    // The whole direct level is searched before going deeper, so a component owned here wins over
    // one of the same name further down.
    if (TComponent* Direct = FindComponent(AName)) return Direct;
    for (const auto& C : FComponents)
        if (TComponent* Found = C->FindComponentDeep(AName)) return Found;
    return nullptr;
}

namespace {
bool IsValidIdent(const std::string& S) {
    // Accepts ASCII letters, digits and "_", with no digit in front: "Panel1" passes, "1Panel" and
    // "" do not.
    if (S.empty()) return false;
    auto Alpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    if (!Alpha(S[0])) return false;
    return std::all_of(S.begin(), S.end(), [&](char C) { return Alpha(C) || (C >= '0' && C <= '9'); });
}
}  // namespace

void TComponent::ValidateRename(const std::string& NewName) const {
    // An empty name passes without a check. Names need to be unique within one owner, not across
    // the whole tree.
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner && !NewName.empty()) {
        TComponent* Same = FOwner->FindComponent(NewName);
        // Finding itself is no clash, so a component may take a name that still matches its
        // present one.
        if (Same && Same != this) throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == FName) return;
    // Checked before the name is stored, so a throw leaves the old name in place.
    ValidateRename(NewName);
    FName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Inserting a component again into the owner it already has does nothing. The checks come
    // before the list is changed, so a refused component stays as it was.
    if (!AComponent || AComponent->FOwner == this) return;
    if (AComponent->FOwner) throw EComponentError("Component already has an owner");
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    // From here the list owns the component and will delete it. FOwner is set before the
    // notification, so handlers see the finished link.
    FComponents.emplace_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto It = std::find_if(FComponents.begin(), FComponents.end(),
                           [&](const std::unique_ptr<TComponent>& P) { return P.get() == AComponent; });
    if (It == FComponents.end()) return;
    // Erasing a filled unique_ptr would delete the component. Releasing it first leaves the object
    // alive and passes its ownership to the caller.
    It->release();
    FComponents.erase(It);
    AComponent->FOwner = nullptr;
    if (!IsDestroying()) Notification(AComponent, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
    // Last first, as they were made; each one leaves the list as it goes.
    while (!FComponents.empty()) {
        // The component is taken off the list and its FOwner cleared before it is deleted. Its
        // destructor then does not call back into RemoveComponent, and whatever runs meanwhile
        // sees a list without it.
        std::unique_ptr<TComponent> Last = std::move(FComponents.back());
        FComponents.pop_back();
        Last->FOwner = nullptr;
        if (!Last->FBeforeDestructionDone) Last->BeforeDestruction();
        Last.reset();
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A leaving component is unlinked first, so its destructor will not notify this one again.
    if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Owned components hear of each other's removal (so references between them clear).
    if (IsDestroying()) return;
    // An index with the size read again on each round stands up to handlers that add or remove
    // components, where an iterator could be left dangling. Each owned component passes the news
    // on to its own, so it reaches the whole subtree.
    for (size_t I = 0; I < FComponents.size(); ++I) {
        TComponent* C = FComponents[I].get();
        if (C != AComponent) C->Notification(AComponent, Operation);
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    // The link is entered on both sides, so whichever component is destroyed first tells the
    // other. Both lists are changed together, which is why looking for a duplicate in one of them
    // is enough.
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        AComponent->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    auto& L = FFreeNotifies;
    const auto It = std::find(L.begin(), L.end(), AComponent);
    // Asking to remove a link that does not exist is harmless. Notification relies on this, as it
    // calls here for each removed component, linked or not.
    if (It == L.end()) return;
    L.erase(It);
    auto& R = AComponent->FFreeNotifies;
    R.erase(std::remove(R.begin(), R.end(), this), R.end());
}

void TComponent::SetDesigning(bool Value) {
    // Changes the bit of this component alone; the components it owns keep theirs.
    FComponentState = Value ? (FComponentState | csDesigning) : (FComponentState & ~unsigned(csDesigning));
}
void TComponent::SetLoading(bool Value) {
    FComponentState = Value ? (FComponentState | csLoading) : (FComponentState & ~unsigned(csLoading));
}

// ---- widget -----------------------------------------------------------------------------

TWidgetImpl::~TWidgetImpl() {
    if (W) {
        // Signals are cut off before the delete, so taking the widget down does not set off
        // handlers connected to it.
        QObject::disconnect(W, nullptr, nullptr, nullptr);
        W->blockSignals(true);
        delete W.data();
    }
}

QFont ToQFont(const TFont& Font) {
    QString Family = ToQt(Font.Name());
    // The classic dialog font names map to the sans-serif face of this system.
    if (Family == "MS Sans Serif" || Family == "MS Shell Dlg" || Family == "MS Shell Dlg 2" || Family == "Tahoma" ||
        Family == "Arial")
        Family = "DejaVu Sans";
    QFont F(Family);
    // Font.Height() is negative for a character height, so the minus makes it positive; 92 percent
    // of it is used. A height of -13 gives 13 * 92 / 100 = 11 pixels. Qt needs a size above zero,
    // hence the lower limit of 1.
    F.setPixelSize(std::max(1, -Font.Height() * 92 / 100));
    F.setBold(Font.Style() & fsBold);
    F.setItalic(Font.Style() & fsItalic);
    F.setUnderline(Font.Style() & fsUnderline);
    F.setStrikeOut(Font.Style() & fsStrikeOut);
    return F;
}

QWidget* ParentClientWidget(const TControl& Control) {
    const TWinControl* P = Control.Parent();
    // Null makes Qt create a top-level window, so a control without a parent, or whose parent has
    // no widget yet, would get a window of its own. HandleNeeded therefore makes the parent's
    // widget first.
    if (!P || !P->Widget()) return nullptr;
    return P->Widget()->ClientWidget();
}

void ApplyCommonState(const TControl& Control, QWidget* W) {
    if (!W) return;
    // For a window, move() places the outer frame while setGeometry() places the area inside it.
    // Left and Top of a window thus mean the corner of its frame.
    if (W->isWindow()) {
        W->resize(Control.Width(), Control.Height());
        W->move(Control.Left(), Control.Top());
    } else {
        W->setGeometry(Control.Left(), Control.Top(), Control.Width(), Control.Height());
    }
    W->setEnabled(Control.Enabled());
    W->setFont(ToQFont(Control.Font()));
    W->setToolTip(Control.ShowHint ? ToQt(Control.Hint) : QString());
    // Starts from the widget's present palette, so the colour roles not set here stay as they are.
    QPalette Pal = W->palette();
    Pal.setColor(QPalette::Window, ToQColor(Control.Color()));
    Pal.setColor(QPalette::WindowText, ToQColor(Control.Font().Color()));
    Pal.setColor(QPalette::ButtonText, ToQColor(Control.Font().Color()));
    Pal.setColor(QPalette::Text, ToQColor(Control.Font().Color()));
    W->setPalette(Pal);
    // A window is neither shown nor hidden from here, so a mere change of font or colour cannot
    // bring it up.
    if (!W->isWindow()) W->setVisible(Control.Visible());
}

// ---- control ----------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // A font change made directly on this control ends its tie to the parent's font. One copied
    // from the parent by ParentFontChanged sets FFontFromParent meanwhile and so keeps the tie.
    // Both end in FontChanged.
    FFont.OnChange = [this] {
        if (!FFontFromParent) FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // The listener goes first because it refers to this control. RemoveControl already drops the
    // widget of a control with a parent; the reset below covers one without.
    FFont.OnChange = nullptr;
    if (FParent) FParent->RemoveControl(this);
    FWidget.reset();
}

void TControl::SetParent(TWinControl* AParent) {
    // Parent and owner are separate: moving a control to another parent leaves its owner
    // unchanged. The tests run before the old parent is left, so a throw changes nothing.
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // Walks up from the new parent. If this control turned up there the tree would contain a ring,
    // and loops that climb the parents, such as Showing and ParentForm, would not end.
    for (TWinControl* P = AParent; P; P = P->Parent())
        if (P == this) throw EInvalidOperation("A control cannot be its own parent's parent");
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

TCustomForm* TControl::ParentForm() const {
    // Climbs to the topmost control and returns it if it is a form, or null for a tree not placed
    // on one. A form without a parent returns itself.
    const TControl* C = this;
    while (C->FParent) C = C->FParent;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    AWidth = std::max<Integer>(AWidth, 0);
    AHeight = std::max<Integer>(AHeight, 0);
    // Unchanged bounds stop here, which also ends the round of calls when an alignment sets a
    // control where it already is.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const Integer DW = AWidth - FWidth, DH = AHeight - FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateWidgetBounds();
    // Only a window that already exists is moved; SetBounds does not create one.
    if (auto* Self = dynamic_cast<TWinControl*>(this); Self && Self->FHandle && IsWindow(Self->FHandle))
        MoveWindow(Self->FHandle, FLeft, FTop, FWidth, FHeight, 0);
    if (auto* W = dynamic_cast<TWinControl*>(this); W && (DW != 0 || DH != 0)) {
        // Controls anchored to the right or bottom edge follow it.
        W->DisableAlign();
        for (TControl* C : W->FControls) {
            // Aligned children are placed by the Realign that EnableAlign runs below, so anchors
            // concern the others alone.
            if (C->FAlign != TAlign::alNone) continue;
            Integer L = C->FLeft, T = C->FTop, Wd = C->FWidth, Ht = C->FHeight;
            // If the parent grows by 60, a child anchored left and right goes from width 50 to
            // 110, while one anchored just right moves from left 100 to 160 and keeps its width.
            if (C->Anchors & akRight) {
                if (C->Anchors & akLeft)
                    Wd += DW;
                else
                    L += DW;
            }
            if (C->Anchors & akBottom) {
                if (C->Anchors & akTop)
                    Ht += DH;
                else
                    T += DH;
            }
            C->SetBounds(L, T, Wd, Ht);
        }
        W->EnableAlign();
    }
    if (DW != 0 || DH != 0) Resize();
    // If this call came from the parent's own alignment, the parent's FAligning flag makes the
    // request end at once.
    RequestAlign();
}

TPoint TControl::ClientToScreen(TPoint P) const {
    // Adds up the positions as far as the root, whose own position counts as the place on the
    // screen. Point (1, 1) of a button at (10, 5) on a panel at (20, 30) of a form at (100, 100)
    // gives (131, 136).
    for (const TControl* C = this; C; C = C->FParent) {
        P.X += C->FLeft;
        P.Y += C->FTop;
    }
    return P;
}

TPoint TControl::ScreenToClient(TPoint P) const {
    const TPoint O = ClientToScreen(TPoint{0, 0});
    return TPoint{P.X - O.X, P.Y - O.Y};
}

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    FAlign = Value;
    RequestAlign();
}

void TControl::RequestAlign() {
    // Unaligned and hidden controls take no part in the parent's layout, so changing them does not
    // disturb it.
    if (FParent && FAlign != TAlign::alNone && FVisible) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    VisibleChanged();
    // Does not use RequestAlign, which ignores hidden controls. A control that has just been
    // hidden must still trigger the layout, or its space would not be given to the others.
    if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

bool TControl::Showing() const {
    // Visible here means visible all the way up: one hidden parent is enough for false.
    for (const TControl* C = this; C; C = C->FParent)
        if (!C->FVisible) return false;
    return true;
}

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    EnabledChanged();
}

bool TControl::EnabledInTree() const {
    for (const TControl* C = this; C; C = C->FParent)
        if (!C->FEnabled) return false;
    return true;
}

void TControl::SetText(const std::string& Value) {
    if (Value == FText) return;
    FText = Value;
    WidgetChanged();
    TextChanged();
}

void TControl::SetColor(TColor Value) {
    // Setting the colour the control already has returns early and so leaves ParentColor as it
    // was. A different colour cuts the tie to the parent.
    if (FColor == Value) return;
    FColor = Value;
    FParentColor = false;
    ColorChanged();
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value) ParentColorChanged();
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    // The flag tells the font's listener that this change is inherited, so FParentFont stays set.
    FFontFromParent = true;
    FFont.Assign(FParent->Font());
    FFontFromParent = false;
}

void TControl::ParentColorChanged() {
    if (!FParentColor || !FParent) return;
    if (FColor != FParent->Color()) {
        // Writes the field directly, since SetColor would clear FParentColor and the control would
        // stop following its parent.
        FColor = FParent->Color();
        ColorChanged();
    }
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (FPopupMenu == Value) return;
    // The free notification clears the pointer when the menu is destroyed before the control. The
    // old menu is unlinked first, so that it no longer reports here.
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
    FPopupMenu = Value;
    if (Value) FreeNotification(Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

namespace {
int PaintDepth = 0;  // custom-control paint events running (on the GUI thread)
}  // namespace

// True while a custom control's Paint runs for a paint event; Repaint uses this to choose between
// painting now and later.
bool InWidgetPaint() { return PaintDepth > 0; }

void TControl::Invalidate() {
    if (FWidget && FWidget->W) FWidget->W->update();
}
// Painting at once from inside a paint is not allowed: the widget is painted with the next
// paint instead.
void TControl::Repaint() {
    if (FWidget && FWidget->W) InWidgetPaint() ? FWidget->W->update() : FWidget->W->repaint();
}
void TControl::Update() { Repaint(); }

void TControl::BringToFront() {
    if (FParent) {
        // The end of the list is the front: GraphicControlAt searches from there. The order also
        // settles ties in AlignControls, so the layout is run again.
        auto& L = FParent->FControls;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
        L.push_back(this);
        FParent->Realign();
    }
    if (FWidget && FWidget->W) FWidget->W->raise();
}

void TControl::SendToBack() {
    if (FParent) {
        // The start of the list is the back, the reverse of BringToFront.
        auto& L = FParent->FControls;
        L.erase(std::remove(L.begin(), L.end(), this), L.end());
        L.insert(L.begin(), this);
        FParent->Realign();
    }
    if (FWidget && FWidget->W) FWidget->W->lower();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::SetScriptValue(const std::string&) {
    // The default for controls without a value; one that has a value overrides this, as the code
    // memo does.
    throw EInvalidOperation("Control " + Name() + " (" + ClassName() + ") takes no value");
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
    if (Button == TMouseButton::mbRight) {
        // OnMouseUp comes first, then OnContextPopup, which can set Handled to keep the menu from
        // opening. Popup is given screen coordinates, hence the conversion.
        bool Handled = false;
        if (OnContextPopup) OnContextPopup(this, TPoint{X, Y}, Handled);
        if (!Handled && FPopupMenu && FPopupMenu->AutoPopup) {
            const TPoint S = ClientToScreen(TPoint{X, Y});
            FPopupMenu->PopupComponent = this;
            FPopupMenu->Popup(S.X, S.Y);
        }
    }
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

bool TControl::MouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    // Returning false lets WndProc offer the wheel movement to the parent.
    bool Handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    return Handled;
}

void TControl::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::HandleNeeded() {
    if (FWidget) return;
    // The parent's widget has to exist before this one can be placed in it. Making it also makes
    // its children, this control among them, so FWidget is tested again before creating a second
    // one.
    if (FParent) FParent->HandleNeeded();
    if (FWidget) return;  // made by the parent together with its children
    CreateWidget();
    if (!FWidget || !FWidget->W) throw EInvalidOperation("Control " + Name() + " made no widget");
    ApplyCommonState(*this, FWidget->W);
    InstallInputFilter(*this, FWidget->W);
    {
        TWidgetUpdate Guard(FWidget.get());
        UpdateWidget();
    }
    // Children come last because their widgets are placed inside the one just made.
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->CreateChildWidgets();
}

void TControl::DestroyHandle() {
    if (auto* W = dynamic_cast<TWinControl*>(this))
        for (TControl* C : W->FControls) C->DestroyHandle();
    FWidget.reset();
}

void TControl::CreateWidget() { SetWidgetImpl(std::make_unique<TWidgetImpl>(new QWidget(ParentClientWidget(*this)))); }

void TControl::UpdateWidget() {}

void TControl::UpdateWidgetBounds() {
    if (!FWidget || !FWidget->W) return;
    QWidget* W = FWidget->W;
    if (W->isWindow()) {
        W->resize(FWidth, FHeight);
        W->move(FLeft, FTop);
    } else {
        W->setGeometry(FLeft, FTop, FWidth, FHeight);
    }
}

void TControl::SetWidgetImpl(std::unique_ptr<TWidgetImpl> Impl) { FWidget = std::move(Impl); }

void TControl::FontChanged() {
    if (FWidget && FWidget->W) {
        FWidget->W->setFont(ToQFont(FFont));
        ApplyCommonState(*this, FWidget->W);
    }
}

void TControl::ColorChanged() {
    if (FWidget && FWidget->W) ApplyCommonState(*this, FWidget->W);
}

void TControl::EnabledChanged() {
    // Passes on the control's own flag. Qt itself disables what lies inside a disabled widget.
    if (FWidget && FWidget->W) FWidget->W->setEnabled(FEnabled);
}

void TControl::VisibleChanged() {
    if (FWidget && FWidget->W && !FWidget->W->isWindow()) FWidget->W->setVisible(FVisible);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// ---- window control ---------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Set before the children go, so that removing them starts no new layout and late window
    // messages fall through to the default handling.
    SetComponentState(ComponentState() | csDestroying);
    // Child controls go with their parent, whoever owns them; their widgets go before ours.
    while (!FControls.empty()) {
        TControl* C = FControls.back();
        // Detached before it is freed, so the child's destructor finds no parent to call, and the
        // list shrinks until the loop ends. Free also takes the child away from its owner, whoever
        // that is.
        RemoveControl(C);
        C->Free();
    }
    DestroyHandle();
    DestroyWindowHandle();
}

namespace {
std::unordered_map<HWND, TWinControl*>& WindowControls() {
    // Leads from a window back to its control. Made on first use, so it does not depend on the
    // order in which static objects are set up.
    static std::unordered_map<HWND, TWinControl*> Map;
    return Map;
}
}  // namespace

HWND TWinControl::Handle() {
    // The window may have been destroyed from elsewhere. Then the old entry is taken out of the
    // map and a new window is made, so callers should ask again and not store the handle.
    if (FHandle && IsWindow(FHandle)) return FHandle;
    if (FHandle) WindowControls().erase(FHandle);
    // Creates the parent's window first, and so on up to the root.
    HWND ParentWindow = Parent() ? Parent()->Handle() : nullptr;
    const TPoint Origin = Parent() ? TPoint{Left(), Top()} : TPoint{Left(), Top()};
    FHandle = CreateWindow(
        [this](HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) -> LRESULT {
            // While the control is being destroyed its derived parts may be gone already, so its
            // WndProc is left out.
            if (IsDestroying()) return DefWindowProc(Window, Message, WParam, LParam);
            return WndProc(Message, WParam, LParam);
        },
        ParentWindow, RECT{Origin.X, Origin.Y, Origin.X + Width(), Origin.Y + Height()});
    if (FHandle) WindowControls()[FHandle] = this;
    return FHandle;
}

TWinControl* TWinControl::FromHandle(HWND Window) {
    const auto It = WindowControls().find(Window);
    return It == WindowControls().end() ? nullptr : It->second;
}

void TWinControl::DestroyWindowHandle() {
    for (TControl* C : FControls)
        if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyWindowHandle();
    if (!FHandle) return;
    // The map entry and FHandle are cleared before the window is destroyed, so FromHandle no
    // longer finds this control while that happens.
    WindowControls().erase(FHandle);
    HWND H = FHandle;
    FHandle = nullptr;
    if (IsWindow(H)) DestroyWindow(H);
}

TControl* TWinControl::GraphicControlAt(TPoint P) const {
    // Runs from the end of the list, so the front control wins where several overlap. Window
    // controls are passed over because they get messages through windows of their own. The right
    // and bottom edges lie outside: left 10 and width 20 cover X from 10 to 29.
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
        TControl* C = *It;
        if (dynamic_cast<TWinControl*>(C) || !C->Visible()) continue;
        if (P.X >= C->Left() && P.X < C->Left() + C->Width() && P.Y >= C->Top() && P.Y < C->Top() + C->Height())
            return C;
    }
    return nullptr;
}

LRESULT TWinControl::WndProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    // Mouse messages carry Shift, Ctrl and the buttons in WParam but not Alt, which is read from
    // the keyboard state.
    auto ShiftFrom = [](WPARAM W) {
        TShiftState S = 0;
        if (W & MK_SHIFT) S |= ssShift;
        if (W & MK_CONTROL) S |= ssCtrl;
        if (W & MK_LBUTTON) S |= ssLeft;
        if (W & MK_RBUTTON) S |= ssRight;
        if (W & MK_MBUTTON) S |= ssMiddle;
        if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
        return S;
    };
    // In a key message WParam holds the key code, so the modifiers all come from the keyboard
    // state, where a negative value means pressed.
    auto KeyShift = [] {
        TShiftState S = 0;
        if (GetKeyState(VK_SHIFT) < 0) S |= ssShift;
        if (GetKeyState(VK_CONTROL) < 0) S |= ssCtrl;
        if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
        return S;
    };
    switch (Message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_MOUSEMOVE: {
            // These macros keep the sign, so a pointer left of or above the control gives negative
            // coordinates and not large ones.
            const TPoint P{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
            const TMouseButton B =
                (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONUP || Message == WM_RBUTTONDBLCLK)
                    ? TMouseButton::mbRight
                : (Message == WM_MBUTTONDOWN || Message == WM_MBUTTONUP || Message == WM_MBUTTONDBLCLK)
                    ? TMouseButton::mbMiddle
                    : TMouseButton::mbLeft;
            const bool IsDown = Message == WM_LBUTTONDOWN || Message == WM_RBUTTONDOWN || Message == WM_MBUTTONDOWN;
            const bool IsDbl =
                Message == WM_LBUTTONDBLCLK || Message == WM_RBUTTONDBLCLK || Message == WM_MBUTTONDBLCLK;
            const bool IsUp = Message == WM_LBUTTONUP || Message == WM_RBUTTONUP || Message == WM_MBUTTONUP;
            TShiftState Shift = ShiftFrom(WParam);
            // A graphic child under the pointer (or the one pressed) takes the input.
            TControl* Target = FMouseControl ? FMouseControl : GraphicControlAt(P);
            if (!Target) Target = this;
            // A graphic child expects coordinates from its own corner: a press at (50, 20) on a
            // child at (40, 10) arrives there as (10, 10).
            const TPoint Q = Target == this ? P : TPoint{P.X - Target->Left(), P.Y - Target->Top()};
            if (IsDown || IsDbl) {
                // Remembers the pressed child, so that moves and the release reach it even after
                // the pointer has left it.
                if (Target != this) FMouseControl = Target;
                if (B == TMouseButton::mbLeft) Target->FLeftDownFlag = true;
                // The double-click message comes in place of the second press, so it also counts
                // as a press. With click on release enabled, a double click gives Click, DblClick
                // and another Click.
                if (IsDbl) {
                    Shift |= ssDouble;
                    Target->DblClick();
                }
                Target->MouseDown(B, Shift, Q.X, Q.Y);
            } else if (IsUp) {
                // Read before the flag is cleared on the next line, since the decision about Click
                // comes after MouseUp.
                const bool WasDown = Target->FLeftDownFlag && B == TMouseButton::mbLeft;
                if (B == TMouseButton::mbLeft) Target->FLeftDownFlag = false;
                // On a release WParam lists the buttons still held. The pressed child keeps the
                // mouse until the last of them is up.
                if (!(WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) FMouseControl = nullptr;
                Target->MouseUp(B, Shift, Q.X, Q.Y);
                // A click needs the left button pressed and released on the same control, with the
                // release inside its area. Dragging off before letting go cancels it.
                if (WasDown && Target->FClickOnMouseUp && Q.X >= 0 && Q.Y >= 0 && Q.X < Target->Width() &&
                    Q.Y < Target->Height())
                    Target->Click();
            } else {
                Target->MouseMove(Shift, Q.X, Q.Y);
            }
            return 0;
        }
        case WM_MOUSEWHEEL: {
            const TPoint P{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
            // Offered to this control and then to its parents until one reports it as handled.
            for (TControl* C = this; C; C = C->Parent())
                if (C->MouseWheel(ShiftFrom(WParam), GET_WHEEL_DELTA_WPARAM(WParam), P)) break;
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            auto Key = static_cast<std::uint16_t>(WParam);
            // Handlers get the key by reference and may set it to zero to stop those after them.
            KeyDown(Key, KeyShift());
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            auto Key = static_cast<std::uint16_t>(WParam);
            KeyUp(Key, KeyShift());
            return 0;
        }
        case WM_CHAR: {
            char C = static_cast<char>(WParam);
            KeyPress(C);
            return 0;
        }
        case WM_SETFOCUS:
            // Keeps the form's active control in step with the window focus. A control that cannot
            // take the focus is passed over quietly, whereas SetFocus throws.
            if (TCustomForm* Form = ParentForm(); Form && Form != this && CanFocus()) Form->SetActiveControl(this);
            return 0;
        default: return DefWindowProc(FHandle, Message, WParam, LParam);
    }
}

TControl* TWinControl::Controls(Integer Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw EComponentError("List index out of bounds (" + std::to_string(Index) + ")");
    return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl) {
    // Does not detach the control from a former parent; SetParent does that first and is the way
    // to come here.
    if (!AControl || AControl->FParent == this) return;
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (auto* W = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(W);
    // Font and colour are inherited before the widget is made, so that it starts with the right
    // look.
    AControl->ParentFontChanged();
    AControl->ParentColorChanged();
    // If the parent's handle exists the child's is made at once; otherwise CreateChildWidgets
    // makes it later along with the parent's.
    if (HandleAllocated()) AControl->HandleNeeded();
    if (AControl->Align() != TAlign::alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
    const auto It = std::find(FControls.begin(), FControls.end(), AControl);
    if (It == FControls.end()) return;
    // The form is told while the control is still in the tree. After that widget and window go,
    // and the links are cut last. The control itself stays alive, so a new parent can take it.
    if (TCustomForm* Form = ParentForm(); Form && !Form->IsDestroyingForm()) Form->ControlRemoving(AControl);
    AControl->DestroyHandle();
    if (auto* W = dynamic_cast<TWinControl*>(AControl)) W->DestroyWindowHandle();
    if (FMouseControl == AControl) FMouseControl = nullptr;
    FControls.erase(It);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
    AControl->FParent = nullptr;
    if (AControl->Align() != TAlign::alNone && !IsDestroying()) Realign();
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
    // A control counts as containing itself, and null gives false.
    for (const TControl* C = AControl; C; C = C->Parent())
        if (C == this) return true;
    return false;
}

TControl* TWinControl::FindChildControl(const std::string& AName) const {
    for (TControl* C : FControls)
        if (CompareAnsiText(C->Name(), AName, false) == 0) return C;
    return nullptr;
}

TControl* TWinControl::FindControlDeep(const std::string& AName) const {
    if (AName.empty()) return nullptr;
    // Goes down into each child before looking at the next, so a match deep inside the first child
    // is found before a later sibling. FindComponentDeep instead searches its whole direct level
    // first.
    for (TControl* C : FControls) {
        if (CompareAnsiText(C->Name(), AName, false) == 0) return C;
        if (auto* W = dynamic_cast<TWinControl*>(C))
            if (TControl* Found = W->FindControlDeep(AName)) return Found;
    }
    return nullptr;
}

void TWinControl::ForEachChild(const std::function<void(TControl&)>& Visit) const {
    // Parents are visited before their children. Visit must not add, remove or reorder controls in
    // the lists being walked, as that would invalidate the loop.
    for (TControl* C : FControls) {
        Visit(*C);
        if (auto* W = dynamic_cast<TWinControl*>(C)) W->ForEachChild(Visit);
    }
}

Integer TWinControl::TabOrder() const {
    // -1 stands for a control without a parent or missing from its tab list.
    if (!Parent()) return -1;
    const auto& L = Parent()->FTabList;
    const auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? -1 : static_cast<Integer>(It - L.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
    if (!Parent()) return;
    auto& L = Parent()->FTabList;
    // The control leaves the list before the limit is taken, so the size counts the others alone.
    // Among three controls the largest position is 2, and a value of 9 becomes 2.
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(L.size()));
    L.insert(L.begin() + Value, this);
}

bool TWinControl::CanFocus() const { return Showing() && EnabledInTree(); }

bool TWinControl::Focused() const {
    TCustomForm* Form = ParentForm();
    return Form && Form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    TCustomForm* Form = ParentForm();
    // Without a form there is nothing to keep the focus, so the call does nothing. On a form, a
    // hidden or disabled control is an error.
    if (!Form) return;
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Form->SetActiveControl(this);
}

void TWinControl::EnableAlign() {
    // Calls may be nested: only the one that brings the level back to zero runs the layout. One
    // call too many is ignored.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
    // Placing a child makes it ask its parent for a layout again. FAligning breaks that circle.
    if (FAlignLevel > 0 || FAligning || IsDestroying()) return;
    FAligning = true;
    TRect R = AlignRect();
    AlignControls(R);
    FAligning = false;
}

void TWinControl::AlignControls(TRect& R) {
    // Each group cuts its strip off R and leaves the rest to the next, so top and bottom controls
    // span the full width and the sides fit between them. In a 300 by 200 area, a top control 30
    // high and a left one 80 wide leave the client control 220 by 170 at (80, 30).
    static constexpr TAlign Order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                       TAlign::alClient};
    std::vector<TControl*> List;
    for (TAlign A : Order) {
        List.clear();
        for (TControl* C : FControls)
            if (C->Align() == A && C->Visible()) List.push_back(C);
        if (List.empty()) continue;
        // Sorts from the outer edge inwards by present position, so controls keep their order from
        // one layout to the next. The sort is stable, so equal positions follow the list order.
        std::stable_sort(List.begin(), List.end(), [A](TControl* X, TControl* Y) {
            switch (A) {
                case TAlign::alTop: return X->Top() < Y->Top();
                case TAlign::alBottom: return X->Top() + X->Height() > Y->Top() + Y->Height();
                case TAlign::alLeft: return X->Left() < Y->Left();
                case TAlign::alRight: return X->Left() + X->Width() > Y->Left() + Y->Width();
                default: return false;
            }
        });
        for (TControl* C : List) {
            // Once the strips have used up more than there was, R has a negative size, and the
            // remaining controls get zero.
            const Integer W = R.Width() > 0 ? R.Width() : 0;
            const Integer H = R.Height() > 0 ? R.Height() : 0;
            switch (A) {
                case TAlign::alTop:
                    C->SetBounds(R.Left, R.Top, W, C->Height());
                    // The height is read again after SetBounds, so the strip taken is the one the
                    // control really has now.
                    R.Top += C->Height();
                    break;
                case TAlign::alBottom:
                    C->SetBounds(R.Left, R.Bottom - C->Height(), W, C->Height());
                    R.Bottom -= C->Height();
                    break;
                case TAlign::alLeft:
                    C->SetBounds(R.Left, R.Top, C->Width(), H);
                    R.Left += C->Width();
                    break;
                case TAlign::alRight:
                    C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), H);
                    R.Right -= C->Width();
                    break;
                // R is not reduced here, so several client controls get the same rectangle and lie
                // on top of each other.
                case TAlign::alClient: C->SetBounds(R.Left, R.Top, W, H); break;
                default: break;
            }
        }
    }
}

void TWinControl::CreateWidget() {
    SetWidgetImpl(std::make_unique<TWidgetImpl>(new QWidget(ParentClientWidget(*this))));
}

void TWinControl::CreateChildWidgets() {
    for (TControl* C : FControls) C->HandleNeeded();
}

void TWinControl::Resize() {
    // The children are laid out before OnResize, so its handler finds them in their new places.
    Realign();
    TControl::Resize();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // Children that follow the parent's font take it over, and their own FontChanged carries it
    // further down.
    for (TControl* C : FControls) C->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    for (TControl* C : FControls) C->ParentColorChanged();
}

// By default Tab, Enter, Escape and the arrows are left to the form. A control that needs them,
// such as a text editor, overrides this.
bool TWinControl::WantsKey(std::uint16_t) const { return false; }

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    TCustomForm* Form = ParentForm();
    // The form's ChildKey has the first say, then dialog keys the control does not want, then the
    // form's preview event, and last the control's own. A form that has the focus itself skips to
    // its own event.
    if (Form && Form != this) {
        if (Form->ChildKey(this, Key, Shift)) return;
        // The four arrow codes follow one another, so a single range covers them.
        const bool Special =
            Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || (Key >= VK_LEFT && Key <= VK_DOWN);
        if (Special && !WantsKey(Key) && Form->DialogKey(Key, Shift)) return;
        if (Form->KeyPreview && Form->OnKeyDown) {
            Form->OnKeyDown(Form, Key, Shift);
            if (Key == 0) return;
        }
    }
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
    TCustomForm* Form = ParentForm();
    if (Form && Form != this && Form->KeyPreview && Form->OnKeyUp) {
        // With KeyPreview the form sees the key first and can swallow it by setting it to zero.
        Form->OnKeyUp(Form, Key, Shift);
        if (Key == 0) return;
    }
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    TCustomForm* Form = ParentForm();
    if (Form && Form != this && Form->KeyPreview && Form->OnKeyPress) {
        Form->OnKeyPress(Form, Key);
        if (Key == 0) return;
    }
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// ---- graphic and custom controls --------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint(HDC Dc) {
    // The default look is a plain area in the control's colour. The brush is deleted here because
    // FillRect does not take it over.
    HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color()));
    RECT R{0, 0, Width(), Height()};
    FillRect(Dc, &R, Brush);
    DeleteObject(Brush);
}

HBITMAP TCustomControl::PaintToBitmap() {
    // The caller owns the returned bitmap and has to delete it. A control of size zero still gives
    // a bitmap of one by one pixel.
    HDC Dc = CreateCompatibleDC(HDC{});
    HBITMAP Bitmap = CreateCompatibleBitmap(Dc, std::max<Integer>(Width(), 1), std::max<Integer>(Height(), 1));
    HBITMAP Old = SelectObject(Dc, Bitmap);
    {
        // Covers a throw from Paint, when the bitmap would reach no caller and must be deleted
        // too. The inner block ends before the normal clean-up below, which keeps the bitmap.
        auto Cleanup = platform::ScopeFailure([&] {
            SelectObject(Dc, Old);
            DeleteDC(Dc);
            DeleteObject(Bitmap);
        });
        Paint(Dc);
    }
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    return Bitmap;
}

QImage PaintThroughDc(int Width, int Height, int OriginX, int OriginY, const std::function<void(HDC)>& Paint) {
    QImage Image(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
    Image.fill(Qt::white);
    try {
        // The device context lives in the try block alone, so it has let go of the image before
        // that is returned or filled with grey.
        std::unique_ptr<TDeviceContext> Dc = gui::CreateImageDC(&Image);
        // The negative shift brings the part starting at the origin into view: with OriginX 40,
        // column 40 of the drawing lands in column 0 of the image.
        SetViewportOrgEx(Dc->Handle(), -OriginX, -OriginY, nullptr);
        Paint(Dc->Handle());
    } catch (...) {
        // A failed paint shows grey rather than leaving the event loop.
        Image.fill(Qt::gray);
    }
    return Image;
}

namespace {
// The widget of a custom control: each paint event runs the control's Paint into a memory
// bitmap and shows that.
class TCustomControlWidget : public QWidget {
public:
    TCustomControlWidget(TCustomControl* Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {
        // Tells Qt not to clear the background first, since paintEvent covers the whole widget;
        // this avoids flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        SyncScrollBars();
    }
    // The bars as the control keeps them, laid along the right and bottom edges (made when
    // first shown).
    void SyncScrollBars() {
        const int Thick = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (int Bar : {SB_HORZ, SB_VERT}) {
            const TCustomControl::TScrollBarState* State = FOwner->ScrollBar(Bar);
            // A bar that was never shown is not created. One that was made earlier still passes,
            // so that it can be hidden.
            if (!State || (!FBars[Bar] && !State->Shown)) continue;
            if (!FBars[Bar]) FBars[Bar] = MakeBar(Bar);
            QScrollBar* S = FBars[Bar];
            // Setting range and value from code must not send signals that would come back to the
            // control as scroll messages.
            const QSignalBlocker Quiet(S);
            S->setRange(State->Min, State->Max);
            S->setValue(State->Pos);
            // A page is a tenth of the range but at least 1: a range of 0 to 250 gives 25.
            S->setPageStep(std::max(1, (State->Max - State->Min) / 10));
            // Each bar stops short of the corner by the thickness of the other, so the two do not
            // overlap.
            if (Bar == SB_HORZ)
                S->setGeometry(0, height() - Thick, std::max(0, width() - Thick), Thick);
            else
                S->setGeometry(width() - Thick, 0, Thick, std::max(0, height() - Thick));
            S->setVisible(State->Shown);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // While the count is above zero a Repaint becomes a later update. PaintThroughDc catches
        // what Paint throws, so such a failure does not leave the count raised.
        ++PaintDepth;
        const QImage Image = PaintThroughDc(width(), height(), 0, 0, [this](HDC Dc) { FOwner->Paint(Dc); });
        --PaintDepth;
        QPainter P(this);
        P.drawImage(0, 0, Image);
    }
    void resizeEvent(QResizeEvent* E) override {
        QWidget::resizeEvent(E);
        SyncScrollBars();
    }

private:
    QScrollBar* MakeBar(int Bar) {
        auto* S = new QScrollBar(Bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
        // Clicking the bar leaves the keyboard focus with the control.
        S->setFocusPolicy(Qt::NoFocus);
        // The user's action goes to the control's window as a scroll message; the control sets
        // the bar's position itself when it has moved.
        QObject::connect(S, &QAbstractSlider::actionTriggered, S, [this, Bar](int Action) {
            int Code = -1;
            switch (Action) {
                case QAbstractSlider::SliderSingleStepSub: Code = SB_LINEUP; break;
                case QAbstractSlider::SliderSingleStepAdd: Code = SB_LINEDOWN; break;
                case QAbstractSlider::SliderPageStepSub: Code = SB_PAGEUP; break;
                case QAbstractSlider::SliderPageStepAdd: Code = SB_PAGEDOWN; break;
                // Other actions, such as dragging the thumb, leave Code at -1 and send nothing
                // here; dragging is reported through sliderMoved below.
                default: break;
            }
            if (Code >= 0) Send(Bar, Code, 0);
        });
        QObject::connect(S, &QAbstractSlider::sliderMoved, S,
                         [this, Bar](int Value) { Send(Bar, SB_THUMBTRACK, Value); });
        return S;
    }
    void Send(int Bar, int Code, int Position) {
        // The code goes into the low word and the position into the high word, so a position has
        // 16 bits: 0 to 65535. Handle() makes the window if there is none yet, and SendMessage
        // returns after the control has handled the scroll.
        SendMessage(FOwner->Handle(), Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(WORD(Code), WORD(Position)),
                    0);
    }
    TCustomControl* FOwner;
    // Indexed by SB_HORZ and SB_VERT. The widget is the bars' Qt parent and deletes them.
    QPointer<QScrollBar> FBars[2];
};

// Null for a window without a control as well as for a control of another kind; the scroll
// functions below treat both as failure.
TCustomControl* CustomControlOf(HWND Window) { return dynamic_cast<TCustomControl*>(TWinControl::FromHandle(Window)); }
}  // namespace

void TCustomControl::CreateWidget() {
    SetWidgetImpl(std::make_unique<TWidgetImpl>(new TCustomControlWidget(this, ParentClientWidget(*this))));
    // ClientRect allows for scroll bars only once a widget exists, so making it can shrink the
    // client area of a control whose bars are already on.
    ClientAreaChanged();
}

TRect TCustomControl::ClientRect() const {
    TRect R{0, 0, Width(), Height()};
    const QWidget* W = Widget() ? Widget()->W.data() : nullptr;
    if (!W) return R;
    const int Thick = W->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Takes off the thickness of each shown bar: at width 200 with a vertical bar of 16 the client
    // width is 184. It does not drop below zero in a very small control.
    if (FScrollBars[SB_VERT].Shown) R.Right = std::max<Integer>(R.Left, R.Right - Thick);
    if (FScrollBars[SB_HORZ].Shown) R.Bottom = std::max<Integer>(R.Top, R.Bottom - Thick);
    return R;
}

void TCustomControl::Resize() {
    const TRect R = ClientRect();
    // Notes the size being reported, so that ClientAreaChanged can tell whether a later change is
    // new.
    FClientSeenW = R.Width(), FClientSeenH = R.Height();
    TWinControl::Resize();
}

void TCustomControl::ClientAreaChanged() {
    // Before any resize the whole control was its client area.
    if (FClientSeenW < 0) FClientSeenW = Width(), FClientSeenH = Height();
    const TRect R = ClientRect();
    // Showing or hiding a bar changes the client area but not the bounds, so SetBounds would not
    // notice it. Resize is called from here for that case, and not when the size is the same.
    if (R.Width() != FClientSeenW || R.Height() != FClientSeenH) Resize();
}

void TCustomControl::SetWindowScrollBars(bool Horizontal, bool Vertical) {
    FScrollBars[SB_HORZ].Shown = Horizontal;
    FScrollBars[SB_VERT].Shown = Vertical;
    // The widget's bars are brought up to date before the control hears of its new client area, so
    // a resize handler may already set ranges and positions.
    ScrollBarsChanged();
    ClientAreaChanged();
}

TCustomControl::TScrollBarState* TCustomControl::ScrollBar(int Bar) {
    // Any other bar code gives null, which callers have to test.
    return Bar == SB_HORZ || Bar == SB_VERT ? &FScrollBars[Bar] : nullptr;
}

void TCustomControl::ScrollBarsChanged() {
    // Without a widget the state is just kept; the widget reads it when it is made.
    if (Widget() && Widget()->W)
        if (auto* W = dynamic_cast<TCustomControlWidget*>(Widget()->W.data())) W->SyncScrollBars();
}

BOOL SetScrollRange(HWND Window, int Bar, int Min, int Max, BOOL) {
    TCustomControl* C = CustomControlOf(Window);
    auto* State = C ? C->ScrollBar(Bar) : nullptr;
    // A hidden bar takes no range, so SetWindowScrollBars has to come first. A reversed range is
    // refused, and nothing is changed.
    if (!State || !State->Shown || Max < Min) return FALSE;
    State->Min = Min, State->Max = Max;
    // The position is pulled into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    State->Pos = std::clamp(State->Pos, Min, Max);
    C->ScrollBarsChanged();
    return TRUE;
}

BOOL GetScrollRange(HWND Window, int Bar, int* Min, int* Max) {
    TCustomControl* C = CustomControlOf(Window);
    auto* State = C ? C->ScrollBar(Bar) : nullptr;
    // On failure the two outputs are left untouched, so the caller must look at the result before
    // using them.
    if (!State || !State->Shown || !Min || !Max) return FALSE;
    *Min = State->Min, *Max = State->Max;
    return TRUE;
}

int SetScrollPos(HWND Window, int Bar, int Pos, BOOL) {
    TCustomControl* C = CustomControlOf(Window);
    auto* State = C ? C->ScrollBar(Bar) : nullptr;
    // 0 is also a valid former position, so the result alone does not tell a failure from a bar
    // that stood at 0.
    if (!State || !State->Shown) return 0;
    const int Previous = State->Pos;
    // Positions outside the range go to its nearer end: 120 in 0 to 100 becomes 100. The control
    // gets no scroll message for this, so code that sets the position has to move its content
    // itself.
    State->Pos = std::clamp(Pos, State->Min, State->Max);
    if (State->Pos != Previous) C->ScrollBarsChanged();
    return Previous;
}

int GetScrollPos(HWND Window, int Bar) {
    TCustomControl* C = CustomControlOf(Window);
    auto* State = C ? C->ScrollBar(Bar) : nullptr;
    // Reads the control's own state and not the Qt bar, so the answer does not depend on a widget.
    // A hidden or unknown bar gives 0.
    return State && State->Shown ? State->Pos : 0;
}

}  // namespace platform
