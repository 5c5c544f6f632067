// A grid over a data source: one row per record of the dataset, one column per bound field,
// with text, mask, check, button and pick columns and in-place editing of the current record.
#pragma once

#include "platform/core/StringList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DB.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TDataGrid;

enum class TDataGridColumnKind { gcText, gcMask, gcCheck, gcButton, gcPick };

class TDataGridColumn {
public:
    explicit TDataGridColumn(TDataGridColumnKind AKind) : FKind(AKind) {}
    TDataGridColumnKind Kind() const { return FKind; }
    std::string FieldName;
    std::string Caption;
    Integer Width = 80;
    bool ReadOnly = false;
    TObject* Tag = nullptr;
    TStringList PickList;
    bool DropDownListStyle = false;
    std::function<void(TDataGridColumn* Column)> OnButtonClick;
    Integer Index() const { return FIndex; }

private:
    friend class TDataGrid;
    TDataGridColumnKind FKind;
    Integer FIndex = 0;
};

class TDataGrid : public TCustomControl {
public:
    explicit TDataGrid(TComponent* AOwner);
    ~TDataGrid() override;

    TDataSource* DataSource() const { return FLink.Source(); }
    void SetDataSource(TDataSource* Value);

    TDataGridColumn* AddColumn(TDataGridColumnKind Kind = TDataGridColumnKind::gcText);
    Integer ColumnCount() const { return static_cast<Integer>(FColumns.size()); }
    TDataGridColumn* Columns(Integer Index) const { return FColumns.at(std::size_t(Index)).get(); }
    void DestroyColumns();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    Integer RowHeight = 18;
    bool ShowHeader = true;
    Integer FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(Integer Value);

    // The texts the grid shows: one row per record, one entry per column.
    std::vector<std::vector<std::string>> RowTexts() const;
    // Selects the record of a 0-based row.
    void SelectRow(Integer Row);

    bool ShowEditor(Integer Column);
    bool EditorShowing() const { return FEditColumn >= 0; }
    std::string EditText() const { return FEditText; }
    void SetEditText(const std::string& Text);
    // Writes the text into the field and posts the record.
    void PostEditor();
    void CancelEditor();
    void ClickColumnButton(Integer Column);

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint(HDC Dc) override;
    // A script reads the focused cell's text and writes it as a user edit that posts.
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

private:
    TDataSet* ActiveDataSet() const { return FLink.ActiveDataSet(); }
    TField* FieldOf(Integer Column) const;
    std::vector<std::unique_ptr<TDataGridColumn>> FColumns;
    TDataLink FLink{this};
    Integer FUpdateCount = 0;
    Integer FFocusedColumn = 0;
    Integer FEditColumn = -1;
    std::string FEditText;
};

}  // namespace platform
