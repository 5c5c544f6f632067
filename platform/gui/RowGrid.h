// Property inspectors: rows of caption and value, filed under category rows, with text, check,
// button and pick editors and complex rows that hold several value rows side by side. The
// unbound inspector keeps each row's text itself; the data inspector shows and edits the fields
// of its data source's current record.
#pragma once

#include "platform/core/StringList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DB.h"
#include "platform/gui/ImageList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TCustomInspector;
class TInspectorRow;

enum class TInspectorRowKind { rkText, rkCheck, rkButton, rkPick, rkComplex, rkPlain };
enum class TPopupBorder { pbDefault, pbSingle, pbFlat };
// A key with its modifiers (Ctrl+Enter is {VK_RETURN, ssCtrl}).
struct TShortCutKey {
    std::uint16_t Key = 0;
    TShiftState Shift = 0;
    friend bool operator==(const TShortCutKey&, const TShortCutKey&) = default;
};

// What a draw handler may change before the part is painted (or paint it and set Done).
struct TInspectorDrawInfo {
    HDC Dc{};
    TRect Rect;
    TInspectorRow* Row = nullptr;
    std::string Text;
    TColor Color = clWindow;
    TFont Font;
    bool Selected = false;
    bool Done = false;
};

struct TInspectorComplexItem {
    TInspectorRow* Row = nullptr;
    bool Fixed = false;
    Integer Width = 0;
};

class TInspectorRow : public TObject {
public:
    explicit TInspectorRow(TInspectorRowKind AKind) : FKind(AKind) {}
    ~TInspectorRow() override;
    TInspectorRowKind Kind() const { return FKind; }
    TCustomInspector* Inspector() const { return FInspector; }

    std::string Caption;
    bool IsCategory = false;
    bool ReadOnly = false;
    bool Visible = true;
    Integer ImageIndex = -1;
    TObject* Tag = nullptr;
    // Data rows: the field whose value the row shows.
    std::string FieldName;
    // Pick rows.
    TStringList Items;
    bool DropDownListStyle = false;
    bool ImmediateDropDown = false;
    TPopupBorder PopupBorder = TPopupBorder::pbDefault;
    // Button rows: the key that clicks the button while the row is focused.
    TShortCutKey ClickKey;
    // Complex rows: the rows shown side by side in the value part.
    std::vector<TInspectorComplexItem> ComplexItems;
    TInspectorComplexItem& AddComplexItem(TInspectorRow* Row);

    // The value text: the row's own (unbound) or the field's (data inspector).
    std::string Text() const;
    void SetText(const std::string& Value);

    std::function<void(TInspectorRow* Row, TInspectorDrawInfo& Info)> OnDrawValue;
    std::function<void(TInspectorRow* Row, TInspectorDrawInfo& Info)> OnDrawCaption;
    std::function<void(TInspectorRow* Row, std::string& ErrorText, bool& Accept)> OnValidate;
    std::function<void(TInspectorRow* Row, Integer ButtonIndex)> OnButtonClick;

    // The tree of rows.
    TInspectorRow* Parent() const { return FParent; }
    Integer ChildCount() const { return static_cast<Integer>(FChildren.size()); }
    TInspectorRow* Children(Integer Index) const { return FChildren.at(std::size_t(Index)); }
    // Moves this row to the end of Target's children (Target null: the top level).
    void MoveTo(TInspectorRow* Target);
    bool Expanded = true;
    Integer Level() const;

private:
    friend class TCustomInspector;
    TInspectorRowKind FKind;
    TCustomInspector* FInspector = nullptr;
    TInspectorRow* FParent = nullptr;
    std::vector<TInspectorRow*> FChildren;
    std::string FText;
};

// The row classes, made by class as the forms name them.
#define PLATFORM_INSPECTOR_ROW(Name, Kind)                 \
    class Name : public TInspectorRow {                    \
    public:                                                \
        Name() : TInspectorRow(TInspectorRowKind::Kind) {} \
    };
PLATFORM_INSPECTOR_ROW(TInspectorTextMaskRow, rkText)
PLATFORM_INSPECTOR_ROW(TInspectorTextCheckRow, rkCheck)
PLATFORM_INSPECTOR_ROW(TInspectorTextButtonRow, rkButton)
PLATFORM_INSPECTOR_ROW(TInspectorTextPickRow, rkPick)
PLATFORM_INSPECTOR_ROW(TInspectorComplexRow, rkComplex)
PLATFORM_INSPECTOR_ROW(TInspectorDBRow, rkPlain)
PLATFORM_INSPECTOR_ROW(TInspectorDBMaskRow, rkText)
PLATFORM_INSPECTOR_ROW(TInspectorDBCheckRow, rkCheck)
PLATFORM_INSPECTOR_ROW(TInspectorDBButtonRow, rkButton)
PLATFORM_INSPECTOR_ROW(TInspectorDBPickRow, rkPick)
#undef PLATFORM_INSPECTOR_ROW

enum class TInspectorHitPart { hpNone, hpCaption, hpValue, hpButton };
struct TInspectorHitInfo {
    TInspectorRow* Row = nullptr;
    TInspectorHitPart Part = TInspectorHitPart::hpNone;
};

class TCustomInspector : public TCustomControl {
public:
    explicit TCustomInspector(TComponent* AOwner);
    ~TCustomInspector() override;

    template <class T>
    T* AddRow() {
        auto Row = std::make_unique<T>();
        T* Result = Row.get();
        AdoptRow(std::move(Row));
        return Result;
    }
    // Removes and frees every row.
    virtual void ClearRows();
    // All rows, in the order they were added; TopRows in display order at the top level.
    Integer RowCount() const { return static_cast<Integer>(FRows.size()); }
    TInspectorRow* Rows(Integer Index) const { return FRows.at(std::size_t(Index)).get(); }
    std::vector<TInspectorRow*> TopRows() const { return FTopRows; }
    // The rows as shown, children below their (expanded) parents.
    std::vector<TInspectorRow*> VisibleRows() const;
    void DeleteRow(TInspectorRow* Row);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    Integer RowHeight = 17;
    Integer DividerPos = 120;
    bool PaintStyleFlat = true;
    TImageList* Images = nullptr;
    TColor CategoryColor = clBtnFace;

    TInspectorRow* FocusedRow() const { return FFocused; }
    void SetFocusedRow(TInspectorRow* Row);
    TRect RowRect(TInspectorRow* Row) const;
    TInspectorHitInfo GetHitInfo(Integer X, Integer Y) const;

    // Editing the focused row as a user would.
    bool ShowEditor(TInspectorRow* Row);
    bool EditorShowing() const { return FEditRow != nullptr; }
    std::string EditText() const { return FEditText; }
    void SetEditText(const std::string& Text);
    // Validates and writes the edited text; false (editor kept, EditError set) when refused.
    bool PostEditor();
    void CancelEditor();
    std::string EditError() const { return FEditError; }
    // Clicks the button of a button row (nothing for a read-only row).
    void ClickRowButton(TInspectorRow* Row, Integer ButtonIndex = 0);

    TNotifyEvent OnEdited;
    std::function<void(TCustomInspector* Sender, TInspectorRow* Old, TInspectorRow* New)> OnChangeRow;

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    void Paint(HDC Dc) override;

    // The row of that caption (without regard to case; categories not counted), or null.
    TInspectorRow* RowByCaption(const std::string& Caption) const;
    // A script reads "Caption=Text" of the focused row and edits a row by "Caption=Text" as a
    // user would (editor, validation, OnEdited).
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

    // Row text as the inspector shows it (a complex row: its first item's).
    virtual std::string RowText(const TInspectorRow* Row) const;
    virtual void SetRowText(TInspectorRow* Row, const std::string& Text);

protected:
    virtual void RowEditing(TInspectorRow* /*Row*/) {}

private:
    friend class TInspectorRow;
    void AdoptRow(std::unique_ptr<TInspectorRow> Row);
    void Unlink(TInspectorRow* Row);
    std::vector<std::unique_ptr<TInspectorRow>> FRows;
    std::vector<TInspectorRow*> FTopRows;
    TInspectorRow* FFocused = nullptr;
    TInspectorRow* FEditRow = nullptr;
    std::string FEditText;
    std::string FEditError;
    Integer FUpdateCount = 0;
};

// The unbound inspector: each row keeps its own text.
class TInspector : public TCustomInspector {
public:
    using TCustomInspector::TCustomInspector;
};

// The data inspector: rows show the fields of the data source's current record. While it has
// never been cleared it makes one row per field by itself; once rows were removed it leaves the
// rows to its owner.
class TDataInspector : public TCustomInspector {
public:
    explicit TDataInspector(TComponent* AOwner);
    ~TDataInspector() override;
    TDataSource* DataSource() const { return FLink.Source(); }
    void SetDataSource(TDataSource* Value);
    void ClearRows() override;
    bool MakesDefaultRows() const { return FDefaultRows; }
    std::string RowText(const TInspectorRow* Row) const override;
    void SetRowText(TInspectorRow* Row, const std::string& Text) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DataChanged(TDataEvent Event);
    void MakeDefaultRows();
    TField* FieldOf(const TInspectorRow* Row) const;
    TDataLink FLink{this};
    bool FDefaultRows = true;
};

}  // namespace platform
