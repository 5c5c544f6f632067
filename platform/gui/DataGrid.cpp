#include "platform/gui/DataGrid.h"

#include "platform/core/Messages.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {}  // namespace

TDataGrid::TDataGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    TabStop = true;
    FLink.OnEvent = [this](TDataEvent Event, TField*) {
        if (Event == TDataEvent::deUpdateRecord && EditorShowing()) {
            // The dataset is about to post: the open editor's text goes in first.
            TField* F = FieldOf(FEditColumn);
            const std::string Text = FEditText;
            FEditColumn = -1;
            if (F && F->Text() != Text) F->SetText(Text);
        }
        if (FUpdateCount == 0) Invalidate();
    };
}
TDataGrid::~TDataGrid() = default;

void TDataGrid::SetDataSource(TDataSource* Value) {
    FLink.SetSource(Value);
    Invalidate();
}

void TDataGrid::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) FLink.Forget(AComponent);
}

TDataGridColumn* TDataGrid::AddColumn(TDataGridColumnKind Kind) {
    FColumns.push_back(std::make_unique<TDataGridColumn>(Kind));
    FColumns.back()->FIndex = ColumnCount() - 1;
    if (FUpdateCount == 0) Invalidate();
    return FColumns.back().get();
}

void TDataGrid::DestroyColumns() {
    CancelEditor();
    FColumns.clear();
    FFocusedColumn = 0;
    Invalidate();
}

void TDataGrid::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) Invalidate();
}

void TDataGrid::SetFocusedColumn(Integer Value) {
    if (Value < 0 || Value >= ColumnCount()) return;
    FFocusedColumn = Value;
    Invalidate();
}

TField* TDataGrid::FieldOf(Integer Column) const {
    TDataSet* D = ActiveDataSet();
    if (!D || Column < 0 || Column >= ColumnCount()) return nullptr;
    return D->FindField(Columns(Column)->FieldName);
}

std::vector<std::vector<std::string>> TDataGrid::RowTexts() const {
    std::vector<std::vector<std::string>> Rows;
    TDataSet* D = ActiveDataSet();
    if (!D || D->IsEmpty()) return Rows;
    if (D->State() != TDataSetState::dsBrowse) {
        // While a record is edited only that record is read.
        std::vector<std::string> Row;
        for (Integer C = 0; C < ColumnCount(); ++C) Row.push_back(FieldOf(C) ? FieldOf(C)->Text() : "");
        Rows.push_back(Row);
        return Rows;
    }
    const Integer Current = D->RecNo();
    D->DisableControls();
    D->First();
    while (!D->Eof()) {
        std::vector<std::string> Row;
        for (Integer C = 0; C < ColumnCount(); ++C) {
            TField* F = FieldOf(C);
            Row.push_back(F ? F->Text() : std::string());
        }
        Rows.push_back(std::move(Row));
        D->Next();
    }
    if (Current > 0) D->SetRecNo(Current);
    D->EnableControls();
    return Rows;
}

void TDataGrid::SelectRow(Integer Row) {
    TDataSet* D = ActiveDataSet();
    if (!D) return;
    if (EditorShowing()) PostEditor();
    D->SetRecNo(Row + 1);
    Invalidate();
}

bool TDataGrid::ShowEditor(Integer Column) {
    TDataSet* D = ActiveDataSet();
    TField* F = FieldOf(Column);
    if (!D || !F || Columns(Column)->ReadOnly || F->ReadOnly || !D->CanModify() || D->IsEmpty()) return false;
    FFocusedColumn = Column;
    FEditColumn = Column;
    FEditText = F->Text();
    Invalidate();
    return true;
}

void TDataGrid::SetEditText(const std::string& Text) {
    if (!EditorShowing()) return;
    const TDataGridColumn* C = Columns(FEditColumn);
    if (C->Kind() == TDataGridColumnKind::gcPick && C->DropDownListStyle) {
        const Integer I = C->PickList.IndexOf(Text);
        if (I < 0) return;
        FEditText = C->PickList[I];
    } else {
        FEditText = Text;
    }
    if (TDataSet* D = ActiveDataSet(); D && D->State() == TDataSetState::dsBrowse) D->Edit();
    Invalidate();
}

void TDataGrid::PostEditor() {
    if (!EditorShowing()) return;
    TDataSet* D = ActiveDataSet();
    TField* F = FieldOf(FEditColumn);
    const std::string Text = FEditText;
    FEditColumn = -1;
    if (!D || !F) return;
    if (F->Text() != Text) {
        if (D->State() == TDataSetState::dsBrowse) D->Edit();
        F->SetText(Text);
    }
    if (D->State() == TDataSetState::dsEdit) D->Post();
    Invalidate();
}

void TDataGrid::CancelEditor() {
    FEditColumn = -1;
    if (TDataSet* D = ActiveDataSet(); D && D->State() == TDataSetState::dsEdit) D->Cancel();
    Invalidate();
}

void TDataGrid::ClickColumnButton(Integer Column) {
    if (Column < 0 || Column >= ColumnCount()) return;
    TDataGridColumn* C = Columns(Column);
    if (C->Kind() == TDataGridColumnKind::gcButton && C->OnButtonClick) C->OnButtonClick(C);
}

std::string TDataGrid::GetScriptValue() const {
    TField* F = FieldOf(FFocusedColumn);
    return F ? F->Text() : std::string();
}

void TDataGrid::SetScriptValue(const std::string& Value) {
    if (!ShowEditor(FFocusedColumn)) throw EInvalidOperation("The focused cell of " + Name() + " cannot be edited");
    SetEditText(Value);
    if (EditText() != Value) {
        CancelEditor();
        throw EInvalidOperation("\"" + Value + "\" does not fit the focused cell of " + Name());
    }
    PostEditor();
}

void TDataGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    const Integer Top = ShowHeader ? RowHeight : 0;
    if (Y < Top) return;
    Integer Col = -1;
    for (Integer C = 0, L = 0; C < ColumnCount(); L += Columns(C)->Width, ++C)
        if (X >= L && X < L + Columns(C)->Width) Col = C;
    SelectRow((Y - Top) / RowHeight);
    if (Col < 0) return;
    SetFocusedColumn(Col);
    TField* F = FieldOf(Col);
    if (Columns(Col)->Kind() == TDataGridColumnKind::gcCheck && F && ShowEditor(Col)) {
        SetEditText(F->AsBoolean() ? "False" : "True");
        PostEditor();
    }
}

bool TDataGrid::WantsKey(std::uint16_t Key) const {
    return (Key >= VK_LEFT && Key <= VK_DOWN) || (EditorShowing() && (Key == VK_RETURN || Key == VK_ESCAPE));
}

void TDataGrid::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    TDataSet* D = ActiveDataSet();
    if (EditorShowing()) {
        if (Key == VK_RETURN) PostEditor();
        if (Key == VK_ESCAPE) CancelEditor();
        return;
    }
    if (!D) return;
    switch (Key) {
        case VK_DOWN: D->Next(); break;
        case VK_UP: D->Prior(); break;
        case VK_LEFT: SetFocusedColumn(FFocusedColumn - 1); break;
        case VK_RIGHT: SetFocusedColumn(FFocusedColumn + 1); break;
        case VK_RETURN:
        case VK_F2: ShowEditor(FFocusedColumn); break;
        default: break;
    }
    Invalidate();
}

void TDataGrid::Paint(HDC Dc) {
    FillSolid(Dc, ClientRect(), Color());
    HFONT F = CreateFontFor(Font());
    HFONT OldFont = SelectObject(Dc, F);
    SetBkMode(Dc, TRANSPARENT);
    HPEN Grid = CreatePen(PS_SOLID, 1, ColorToRGB(clSilver));
    HPEN OldPen = SelectObject(Dc, Grid);
    Integer Top = 0;
    if (ShowHeader) {
        for (Integer C = 0, L = 0; C < ColumnCount(); L += Columns(C)->Width, ++C) {
            RECT R{L, 0, L + Columns(C)->Width, RowHeight};
            FillSolid(Dc, R, clBtnFace);
            DrawEdge(Dc, &R, EDGE_RAISED, BF_RECT);
            SetTextColor(Dc, ColorToRGB(clBtnText));
            RECT T{R.Left + 4, R.Top, R.Right - 2, R.Bottom};
            const std::string Caption = Columns(C)->Caption.empty() ? Columns(C)->FieldName : Columns(C)->Caption;
            DrawText(Dc, Caption, &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        Top = RowHeight;
    }
    TDataSet* D = ActiveDataSet();
    const Integer Current = D ? D->RecNo() - 1 : -1;
    const auto Rows = RowTexts();
    for (std::size_t Row = 0; Row < Rows.size() && Top < ClientHeight(); ++Row, Top += RowHeight) {
        const bool Sel = Integer(Row) == Current;
        for (Integer C = 0, L = 0; C < ColumnCount(); L += Columns(C)->Width, ++C) {
            const TRect R{L, Top, L + Columns(C)->Width, Top + RowHeight};
            const bool Focus = Sel && C == FFocusedColumn;
            FillSolid(Dc, R, Focus ? clHighlight : Color());
            SetTextColor(Dc, ColorToRGB(Focus ? clHighlightText : clWindowText));
            std::string Text = Sel && C == FEditColumn ? FEditText : Rows[Row][std::size_t(C)];
            if (Columns(C)->Kind() == TDataGridColumnKind::gcCheck) Text = Text == "True" ? "[x]" : "[ ]";
            RECT T{R.Left + 3, R.Top, R.Right - 2, R.Bottom};
            DrawText(Dc, Text, &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            MoveToEx(Dc, R.Right - 1, R.Top, nullptr);
            LineTo(Dc, R.Right - 1, R.Bottom);
            MoveToEx(Dc, R.Left, R.Bottom - 1, nullptr);
            LineTo(Dc, R.Right, R.Bottom - 1);
        }
    }
    SelectObject(Dc, OldPen);
    DeleteObject(Grid);
    SelectObject(Dc, OldFont);
    DeleteObject(F);
}

}  // namespace platform
