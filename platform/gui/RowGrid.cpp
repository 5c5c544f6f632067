/*
 * Shows a tree of caption and value rows as lines of equal height and edits one value at a time.
 * FRows owns the rows, while FTopRows and the FChildren lists only give their order and nesting.
 * Painting, hit testing and the arrow keys all work from VisibleRows, so they agree on which line
 * a row is. An edit runs from ShowEditor through SetEditText to PostEditor or CancelEditor, and
 * its text stays in FEditText until it is posted. The data inspector reuses all this but reads and
 * writes a dataset field for rows that have one.
 */
#include "platform/gui/RowGrid.h"

#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
void TextIn(HDC Dc, TRect R, const std::string& Text, const TFont& Font) {
    HFONT F = CreateFontFor(Font);
    HFONT Old = SelectObject(Dc, F);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, ColorToRGB(Font.Color()));
    // DT_NOPREFIX draws an "&" in the text as it is instead of underlining the next character.
    DrawText(Dc, Text, &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(Dc, Old);
    DeleteObject(F);
}
}  // namespace

// ---- rows ---------------------------------------------------------------------------------

TInspectorRow::~TInspectorRow() = default;

TInspectorComplexItem& TInspectorRow::AddComplexItem(TInspectorRow* Row) {
    // The item starts without a fixed width, so Paint works its width out from the space that is
    // left.
    ComplexItems.push_back(TInspectorComplexItem{Row, false, 0});
    return ComplexItems.back();
}

// An adopted row asks its inspector, because the value may live in a dataset field; FText answers
// only for a row that has no inspector yet.
std::string TInspectorRow::Text() const { return FInspector ? FInspector->RowText(this) : FText; }
void TInspectorRow::SetText(const std::string& Value) {
    if (FInspector)
        FInspector->SetRowText(this, Value);
    else
        FText = Value;
}

// A top row has level 0. Paint turns the level into an indent: level 2 gives 12 + 2 * 10 = 32
// pixels.
Integer TInspectorRow::Level() const {
    Integer L = 0;
    for (const TInspectorRow* P = FParent; P; P = P->FParent) ++L;
    return L;
}

void TInspectorRow::MoveTo(TInspectorRow* Target) {
    // The walk starts at Target itself, so a move onto the row itself is refused too. A cycle
    // would make VisibleRows recurse without end.
    for (const TInspectorRow* T = Target; T; T = T->FParent)
        if (T == this) throw EInvalidOperation("A row cannot move below itself");
    if (!FInspector) return;
    // The row goes to the end of its new list and keeps its FChildren, so the whole subtree moves
    // with it. A null Target makes it a top row.
    FInspector->Unlink(this);
    FParent = Target;
    (Target ? Target->FChildren : FInspector->FTopRows).push_back(this);
    FInspector->Invalidate();
}

// ---- inspector ----------------------------------------------------------------------------

TCustomInspector::TCustomInspector(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 250, 200);
    SetColor(clWindow);
    TabStop = true;
}
TCustomInspector::~TCustomInspector() = default;

void TCustomInspector::AdoptRow(std::unique_ptr<TInspectorRow> Row) {
    // A new row starts at the top level; MoveTo nests it afterwards. The plain pointer is stored
    // before the move, which leaves Row empty.
    Row->FInspector = this;
    FTopRows.push_back(Row.get());
    FRows.push_back(std::move(Row));
    if (FUpdateCount == 0) Invalidate();
}

// Only takes the row out of its order list. FRows still owns it, so the caller must link it again
// or erase it.
void TCustomInspector::Unlink(TInspectorRow* Row) {
    auto& From = Row->FParent ? Row->FParent->FChildren : FTopRows;
    std::erase(From, Row);
    Row->FParent = nullptr;
}

void TCustomInspector::ClearRows() {
    // The edit is dropped, not posted, and FEditRow is cleared while its row still exists.
    CancelEditor();
    TInspectorRow* Old = FFocused;
    FFocused = nullptr;
    FTopRows.clear();
    FRows.clear();
    if (Old && OnChangeRow) OnChangeRow(this, Old, nullptr);
    Invalidate();
}

void TCustomInspector::DeleteRow(TInspectorRow* Row) {
    if (!Row || Row->FInspector != this) return;
    // The loop runs over a copy because each nested call unlinks its row from the very list being
    // walked.
    for (TInspectorRow* C : std::vector<TInspectorRow*>(Row->FChildren)) DeleteRow(C);
    // The edit must be cancelled before the focus moves, since SetFocusedRow would otherwise post
    // it into a row that is being deleted.
    if (FEditRow == Row) CancelEditor();
    if (FFocused == Row) SetFocusedRow(nullptr);
    Unlink(Row);
    // Complex rows can point at this row from anywhere in the tree. Their items stay but become
    // null, which Paint and RowText check for.
    for (auto& R : FRows)
        for (auto& Item : R->ComplexItems)
            if (Item.Row == Row) Item.Row = nullptr;
    std::erase_if(FRows, [Row](const auto& R) { return R.get() == Row; });
    Invalidate();
}

void TCustomInspector::EndUpdate() {
    // Calls nest, and only the one that brings the count to zero repaints. A surplus call does
    // nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Invalidate();
}

// Parents come before their children. A hidden row takes its whole subtree with it, while a
// collapsed row is still listed itself.
std::vector<TInspectorRow*> TCustomInspector::VisibleRows() const {
    std::vector<TInspectorRow*> Out;
    std::function<void(const std::vector<TInspectorRow*>&)> Walk = [&](const std::vector<TInspectorRow*>& Rows) {
        for (TInspectorRow* R : Rows) {
            if (!R->Visible) continue;
            Out.push_back(R);
            if (R->Expanded) Walk(R->FChildren);
        }
    };
    Walk(FTopRows);
    return Out;
}

void TCustomInspector::SetFocusedRow(TInspectorRow* Row) {
    // Focusing the same row again leaves an open edit alone and fires no event.
    if (Row == FFocused) return;
    if (FEditRow) PostEditor();
    TInspectorRow* Old = FFocused;
    FFocused = Row;
    Invalidate();
    if (OnChangeRow) OnChangeRow(this, Old, Row);
}

TRect TCustomInspector::RowRect(TInspectorRow* Row) const {
    const auto Rows = VisibleRows();
    const auto It = std::find(Rows.begin(), Rows.end(), Row);
    // A row that is hidden or lies below a collapsed parent has no line and gets an empty
    // rectangle. With RowHeight 20 the third visible row spans 40 to 60.
    if (It == Rows.end()) return TRect{};
    const Integer Top = static_cast<Integer>(It - Rows.begin()) * RowHeight;
    return TRect{0, Top, ClientWidth(), Top + RowHeight};
}

TInspectorHitInfo TCustomInspector::GetHitInfo(Integer X, Integer Y) const {
    TInspectorHitInfo H;
    if (X < 0 || Y < 0 || X >= ClientWidth()) return H;
    const auto Rows = VisibleRows();
    // With RowHeight 20, Y 45 gives index 2. The lower bound of 1 prevents a division by zero.
    const Integer Index = Y / std::max<Integer>(RowHeight, 1);
    if (Index >= static_cast<Integer>(Rows.size())) return H;
    H.Row = Rows[std::size_t(Index)];
    // A category is caption across its full width. On a button row the button is a square at the
    // right edge: with a width of 250 and RowHeight 20 it starts at X 230.
    if (H.Row->IsCategory || X < DividerPos)
        H.Part = TInspectorHitPart::hpCaption;
    else if (H.Row->Kind() == TInspectorRowKind::rkButton && X >= ClientWidth() - RowHeight)
        H.Part = TInspectorHitPart::hpButton;
    else
        H.Part = TInspectorHitPart::hpValue;
    return H;
}

std::string TCustomInspector::RowText(const TInspectorRow* Row) const {
    // A complex row shows other rows side by side and has no text of its own; as text it answers
    // with that of its first item.
    if (Row->Kind() == TInspectorRowKind::rkComplex)
        return Row->ComplexItems.empty() || !Row->ComplexItems[0].Row ? std::string()
                                                                      : RowText(Row->ComplexItems[0].Row);
    return Row->FText;
}

void TCustomInspector::SetRowText(TInspectorRow* Row, const std::string& Text) {
    Row->FText = Text;
    Invalidate();
}

bool TCustomInspector::ShowEditor(TInspectorRow* Row) {
    if (!Row || Row->FInspector != this || Row->IsCategory || Row->ReadOnly) return false;
    if (Row->Kind() == TInspectorRowKind::rkComplex || Row->Kind() == TInspectorRowKind::rkPlain) return false;
    // Moving the focus first posts an edit still open on another row, before FEditRow and
    // FEditText are overwritten here.
    SetFocusedRow(Row);
    FEditRow = Row;
    FEditText = RowText(Row);
    FEditError.clear();
    RowEditing(Row);
    Invalidate();
    return true;
}

void TCustomInspector::SetEditText(const std::string& Text) {
    if (!FEditRow) return;
    // A fixed list takes only texts it contains and stores the list's own spelling. A text that
    // does not fit leaves FEditText unchanged and raises nothing, so a caller has to compare
    // EditText afterwards, as SetScriptValue does.
    if (FEditRow->Kind() == TInspectorRowKind::rkPick && FEditRow->DropDownListStyle) {
        const Integer I = FEditRow->Items.IndexOf(Text);
        if (I < 0) return;
        FEditText = FEditRow->Items[I];
    } else if (FEditRow->Kind() == TInspectorRowKind::rkCheck) {
        if (Text != "True" && Text != "False") return;
        FEditText = Text;
    } else {
        FEditText = Text;
    }
    Invalidate();
}

bool TCustomInspector::PostEditor() {
    if (!FEditRow) return true;
    TInspectorRow* Row = FEditRow;
    std::string Error;
    bool Accept = true;
    if (Row->OnValidate) Row->OnValidate(Row, Error, Accept);
    // A refused text leaves the editor open with its text and the error, so the user can correct
    // it.
    if (!Accept) {
        FEditError = Error.empty() ? "Invalid input value" : Error;
        return false;
    }
    // Cleared before the value is written and OnEdited fires: if that makes the dataset post,
    // DataChanged may ask for the editor to be posted again and must find none open.
    FEditRow = nullptr;
    // An unchanged text is not written, which keeps a dataset from entering edit state for
    // nothing. OnEdited fires either way.
    const bool Changed = RowText(Row) != FEditText;
    if (Changed) SetRowText(Row, FEditText);
    if (OnEdited) OnEdited(this);
    Invalidate();
    return true;
}

void TCustomInspector::CancelEditor() {
    FEditRow = nullptr;
    FEditText.clear();
    FEditError.clear();
    Invalidate();
}

void TCustomInspector::ClickRowButton(TInspectorRow* Row, Integer ButtonIndex) {
    if (!Row || Row->Kind() != TInspectorRowKind::rkButton || !Row->OnButtonClick) return;
    Row->OnButtonClick(Row, ButtonIndex);
}

TInspectorRow* TCustomInspector::RowByCaption(const std::string& Caption) const {
    // Searches all rows, including hidden ones and those below collapsed parents; the first in
    // order of adding wins.
    for (const auto& R : FRows)
        if (!R->IsCategory && R->Kind() != TInspectorRowKind::rkComplex &&
            CompareAnsiText(R->Caption, Caption, false) == 0)
            return R.get();
    return nullptr;
}

std::string TCustomInspector::GetScriptValue() const {
    return FFocused ? FFocused->Caption + "=" + RowText(FFocused) : std::string();
}

void TCustomInspector::SetScriptValue(const std::string& Value) {
    const auto Eq = Value.find('=');
    // The first "=" ends the caption, so "Name=a=b" puts "a=b" into the row "Name".
    TInspectorRow* Row = Eq == std::string::npos ? nullptr : RowByCaption(Value.substr(0, Eq));
    if (!Row) throw EInvalidOperation("No row for \"" + Value + "\" in " + Name());
    if (!ShowEditor(Row)) throw EInvalidOperation("Row \"" + Row->Caption + "\" of " + Name() + " cannot be edited");
    const std::string Text = Value.substr(Eq + 1);
    SetEditText(Text);
    // Detects a text that SetEditText turned down. A pick row may come back with the list's
    // spelling, so there a difference in case is accepted.
    if (EditText() != Text &&
        !(Row->Kind() == TInspectorRowKind::rkPick && CompareAnsiText(EditText(), Text, false) == 0)) {
        CancelEditor();
        throw EInvalidOperation("\"" + Text + "\" does not fit row \"" + Row->Caption + "\" of " + Name());
    }
    if (!PostEditor()) {
        // The message is copied first because CancelEditor clears it.
        const std::string Error = EditError();
        CancelEditor();
        throw EInvalidOperation(Error);
    }
}

void TCustomInspector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    const TInspectorHitInfo H = GetHitInfo(X, Y);
    if (!H.Row) return;
    // The first 12 pixels of a category hold its "+" or "-" mark. A click there folds or unfolds
    // it without moving the focus.
    if (H.Row->IsCategory && H.Part == TInspectorHitPart::hpCaption && X < 12) {
        H.Row->Expanded = !H.Row->Expanded;
        Invalidate();
        return;
    }
    SetFocusedRow(H.Row);
    if (H.Part == TInspectorHitPart::hpButton && !H.Row->ReadOnly) return ClickRowButton(H.Row);
    if (H.Part == TInspectorHitPart::hpValue && H.Row->Kind() == TInspectorRowKind::rkCheck && !H.Row->ReadOnly) {
        // A click on a check value toggles it.
        if (ShowEditor(H.Row)) {
            // The toggle goes through the editor, so OnValidate and OnEdited run as for typed
            // text. Any text other than "True", an empty one included, becomes "True".
            SetEditText(FEditText == "True" ? "False" : "True");
            PostEditor();
        }
    }
}

bool TCustomInspector::WantsKey(std::uint16_t Key) const {
    return Key == VK_UP || Key == VK_DOWN || (EditorShowing() && (Key == VK_RETURN || Key == VK_ESCAPE));
}

void TCustomInspector::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // The inherited handler may have consumed the key by setting it to 0.
    if (Key == 0) return;
    // Other bits in Shift are masked out so that they cannot spoil the comparison with ClickKey.
    const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
    if (FFocused && FFocused->Kind() == TInspectorRowKind::rkButton && FFocused->ClickKey.Key != 0 &&
        FFocused->ClickKey == TShortCutKey{Key, Mods} && !FFocused->ReadOnly) {
        ClickRowButton(FFocused);
        Key = 0;
        return;
    }
    if (EditorShowing()) {
        if (Key == VK_RETURN) PostEditor();
        if (Key == VK_ESCAPE) CancelEditor();
        // While an editor is open, the arrow keys do not move the focus.
        return;
    }
    const auto Rows = VisibleRows();
    if (Rows.empty()) return;
    // The focused row may have no line, for example after its parent was collapsed; either arrow
    // key then goes to the first row. At the ends of the list the focus stays where it is.
    auto It = std::find(Rows.begin(), Rows.end(), FFocused);
    if (Key == VK_DOWN) SetFocusedRow(It == Rows.end() ? Rows.front() : (It + 1 == Rows.end() ? *It : *(It + 1)));
    if (Key == VK_UP) SetFocusedRow(It == Rows.end() || It == Rows.begin() ? Rows.front() : *(It - 1));
    if (Key == VK_RETURN || Key == VK_F2) ShowEditor(FFocused);
}

void TCustomInspector::Paint(HDC Dc) {
    FillSolid(Dc, ClientRect(), Color());
    const auto Rows = VisibleRows();
    HPEN Grid = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnFace));
    HPEN OldPen = SelectObject(Dc, Grid);
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        TInspectorRow* R = Rows[I];
        const Integer Top = Integer(I) * RowHeight;
        if (Top >= ClientHeight()) break;
        const bool Sel = R == FFocused;
        const Integer Indent = 12 + R->Level() * 10;
        if (R->IsCategory) {
            TInspectorDrawInfo Info{
                Dc, TRect{0, Top, ClientWidth(), Top + RowHeight}, R, R->Caption, CategoryColor, Font(), Sel};
            Info.Font.SetStyle(fsBold);
            // The handler may change the text, colour or font in Info, which the default drawing
            // then uses, or set Done to replace that drawing.
            if (R->OnDrawCaption) R->OnDrawCaption(R, Info);
            if (!Info.Done) {
                FillSolid(Dc, Info.Rect, Info.Color);
                TextIn(Dc, TRect{Indent, Top, ClientWidth(), Top + RowHeight}, Info.Text, Info.Font);
                TextIn(Dc, TRect{2, Top, 12, Top + RowHeight}, R->Expanded ? "-" : "+", Info.Font);
            }
        } else {
            TInspectorDrawInfo Cap{Dc, TRect{0, Top, DividerPos, Top + RowHeight}, R, R->Caption, Color(), Font(), Sel};
            if (Sel) {
                Cap.Color = clHighlight;
                Cap.Font.SetColor(clHighlightText);
            }
            if (R->OnDrawCaption) R->OnDrawCaption(R, Cap);
            if (!Cap.Done) {
                FillSolid(Dc, Cap.Rect, Cap.Color);
                Integer X = Indent;
                if (Images && R->ImageIndex >= 0) {
                    Images->Draw(Dc, X, Top + (RowHeight - Images->Height) / 2, R->ImageIndex);
                    X += Images->Width + 2;
                }
                TextIn(Dc, TRect{X, Top, DividerPos - 2, Top + RowHeight}, Cap.Text, Cap.Font);
            }
            const bool Editing = R == FEditRow;
            // The row being edited shows the pending text, not the stored value.
            TInspectorDrawInfo Val{Dc,      TRect{DividerPos, Top, ClientWidth(), Top + RowHeight},
                                   R,       Editing ? FEditText : RowText(R),
                                   Color(), Font(),
                                   Sel};
            if (R->OnDrawValue) R->OnDrawValue(R, Val);
            if (!Val.Done) {
                FillSolid(Dc, Val.Rect, Val.Color);
                if (R->Kind() == TInspectorRowKind::rkComplex) {
                    Integer X = DividerPos;
                    for (const TInspectorComplexItem& Item : R->ComplexItems) {
                        if (!Item.Row) continue;
                        // An item without a fixed width gets the space left minus 70 pixels: at X
                        // 100 in a width of 250 that is 80, so the next item starts at 180.
                        const Integer W = Item.Fixed && Item.Width > 0 ? Item.Width : ClientWidth() - X - 70;
                        TextIn(Dc, TRect{X + 3, Top, X + W - 2, Top + RowHeight}, RowText(Item.Row), Val.Font);
                        MoveToEx(Dc, X + W - 1, Top, nullptr);
                        LineTo(Dc, X + W - 1, Top + RowHeight);
                        X += W;
                    }
                } else if (R->Kind() == TInspectorRowKind::rkCheck) {
                    // The box is 13 pixels high and centred in the line: with RowHeight 20 it
                    // starts 3 pixels below Top.
                    TRect Box{DividerPos + 3, Top + (RowHeight - 13) / 2, DividerPos + 16,
                              Top + (RowHeight - 13) / 2 + 13};
                    FillSolid(Dc, Box, clWindow);
                    HBRUSH Fr = CreateSolidBrush(ColorToRGB(clBtnShadow));
                    FrameRect(Dc, &Box, Fr);
                    DeleteObject(Fr);
                    if (Val.Text == "True")
                        TextIn(Dc, TRect{Box.Left + 2, Box.Top, Box.Right, Box.Bottom}, "x", Val.Font);
                } else {
                    TextIn(Dc, TRect{DividerPos + 3, Top, ClientWidth() - 2, Top + RowHeight}, Val.Text, Val.Font);
                }
                // The button or arrow appears only on the focused row, and only if the row can be
                // edited.
                if ((R->Kind() == TInspectorRowKind::rkButton || R->Kind() == TInspectorRowKind::rkPick) && Sel &&
                    !R->ReadOnly) {
                    RECT Btn{ClientWidth() - RowHeight, Top + 1, ClientWidth() - 1, Top + RowHeight - 1};
                    FillSolid(Dc, Btn, clBtnFace);
                    DrawEdge(Dc, &Btn, EDGE_RAISED, BF_RECT);
                    TextIn(Dc, TRect{Btn.Left + 3, Btn.Top, Btn.Right, Btn.Bottom},
                           R->Kind() == TInspectorRowKind::rkButton ? "..." : "v", Font());
                }
            }
            if (Editing) {
                RECT E{DividerPos, Top, ClientWidth(), Top + RowHeight};
                HBRUSH B = CreateSolidBrush(ColorToRGB(clWindowText));
                FrameRect(Dc, &E, B);
                DeleteObject(B);
            }
            // The lines come after the fills, which would otherwise paint over them.
            MoveToEx(Dc, DividerPos - 1, Top, nullptr);
            LineTo(Dc, DividerPos - 1, Top + RowHeight);
        }
        MoveToEx(Dc, 0, Top + RowHeight - 1, nullptr);
        LineTo(Dc, ClientWidth(), Top + RowHeight - 1);
    }
    // The pen must leave the context before it can be deleted.
    SelectObject(Dc, OldPen);
    DeleteObject(Grid);
}

// ---- data inspector -----------------------------------------------------------------------

TDataInspector::TDataInspector(TComponent* AOwner) : TCustomInspector(AOwner) {
    FLink.OnEvent = [this](TDataEvent Event, TField*) { DataChanged(Event); };
}
TDataInspector::~TDataInspector() = default;

void TDataInspector::SetDataSource(TDataSource* Value) {
    if (Value == FLink.Source()) return;
    FLink.SetSource(Value);
    // A new source counts as a layout change, so default rows appear at once if its dataset is
    // already active.
    DataChanged(TDataEvent::deLayoutChange);
}

void TDataInspector::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomInspector::Notification(AComponent, Operation);
    // A component being removed must not stay referenced by the link.
    if (Operation == TOperation::opRemove) FLink.Forget(AComponent);
}

void TDataInspector::ClearRows() {
    // Once rows have been cleared on request, a later dataset event must not fill the inspector
    // again.
    FDefaultRows = false;
    TCustomInspector::ClearRows();
}

void TDataInspector::MakeDefaultRows() {
    // Default rows are made only for an inspector without rows, so rows set up by hand are kept
    // and repeated events add no duplicates.
    if (!FDefaultRows || RowCount() > 0) return;
    TDataSet* D = FLink.ActiveDataSet();
    if (!D) return;
    BeginUpdate();
    for (Integer I = 0; I < D->FieldCount(); ++I) {
        auto* R = AddRow<TInspectorDBMaskRow>();
        R->FieldName = D->Fields(I)->FieldName;
        R->Caption = R->FieldName;
    }
    EndUpdate();
}

void TDataInspector::DataChanged(TDataEvent Event) {
    if (Event == TDataEvent::deUpdateRecord) {
        // The dataset is about to post: the open editor's text goes in first.
        if (EditorShowing()) PostEditor();
        return;
    }
    // A state change is handled too, because the dataset may have been inactive when the source
    // was set.
    if (Event == TDataEvent::deLayoutChange || Event == TDataEvent::deUpdateState) MakeDefaultRows();
    Invalidate();
}

TField* TDataInspector::FieldOf(const TInspectorRow* Row) const {
    TDataSet* D = FLink.ActiveDataSet();
    // Without a field name or an active dataset the row counts as unbound, and its own FText is
    // used instead.
    if (!D || Row->FieldName.empty()) return nullptr;
    return D->FindField(Row->FieldName);
}

std::string TDataInspector::RowText(const TInspectorRow* Row) const {
    // Tested before the field, so a complex row shows its first item even if it has a field name
    // itself.
    if (Row->Kind() == TInspectorRowKind::rkComplex) return TCustomInspector::RowText(Row);
    if (TField* F = FieldOf(Row)) return F->Text();
    return TCustomInspector::RowText(Row);
}

void TDataInspector::SetRowText(TInspectorRow* Row, const std::string& Text) {
    TField* F = FieldOf(Row);
    if (!F) return TCustomInspector::SetRowText(Row, Text);
    TDataSet* D = F->DataSet();
    // Typing puts the dataset into edit state; the owner posts (or the inspector's OnEdited).
    if (D->State() == TDataSetState::dsBrowse) D->Edit();
    F->SetText(Text);
    Invalidate();
}

}  // namespace platform
