// The dataset framework under the data-aware controls: datasets with field definitions and
// field objects, record buffers that a descendant fills and reads through a fixed set of hooks,
// browse, edit and insert states, posting, filtering, calculated fields, and data sources that
// tell the controls bound to them about changes.
//
// A dataset keeps one active record buffer (the record the cursor stands on), a calculation
// buffer and a filter buffer. A descendant supplies the record-buffer contract: it allocates and
// frees buffers, moves its cursor (GetRecord), copies field data in and out of a buffer and
// posts, and the framework does the rest.
#pragma once

#include "platform/core/Exception.h"
#include "platform/gui/Controls.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class TDataSet;
class TDataSource;

// Raised for a dataset operation that its state does not allow, or a missing field.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A field value: null, text, integer, Boolean or real.
using TVariant = std::variant<std::monostate, std::string, std::int32_t, bool, double>;
bool VarIsNull(const TVariant& V);
std::string VarToStr(const TVariant& V);
// Equal as the platform's variant comparison sees it (numbers by value, texts exactly).
bool VarEquals(const TVariant& A, const TVariant& B);

// Date-time values: the day count with fraction (day 0 = 30 Dec 1899) and the framework's
// native form in field data, milliseconds since 1 Jan 0001.
double DateTimeToNative(double DateTime);
double NativeToDateTime(double Milliseconds);

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftGraphic
};
enum class TFieldKind { fkData, fkCalculated, fkLookup };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter, dsNewValue };
enum class TGetMode { gmCurrent, gmNext, gmPrior };
enum class TGetResult { grOK, grBOF, grEOF, grError };
enum class TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState
};
using TRecordBuffer = std::byte*;

struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    Integer Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    void Add(const std::string& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
    void Clear() { FItems.clear(); }
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    const TFieldDef& Items(Integer Index) const { return FItems.at(std::size_t(Index)); }
    Integer IndexOf(const std::string& Name) const;

private:
    std::vector<TFieldDef> FItems;
};

class TField : public TComponent {
public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    std::string FieldName;
    TFieldType DataType() const { return FDataType; }
    Integer Size() const { return FSize; }
    Integer FieldNo() const { return FFieldNo; }
    TFieldKind FieldKind = TFieldKind::fkData;
    bool Calculated() const { return FieldKind != TFieldKind::fkData; }
    bool ReadOnly = false;
    bool Visible = true;
    std::string DisplayLabel;
    TDataSet* DataSet() const { return FDataSet; }
    // Bytes of the field's data as field data carries it (text: size + 1).
    Integer DataSize() const;
    // The field's place in the calculated-field area of a record (calculated fields only).
    Integer Offset = 0;

    // Field data of the current record through the dataset (false: null or no record).
    bool GetData(void* Buffer) const;
    void SetData(const void* Buffer);

    bool IsNull() const;
    TVariant Value() const;
    void SetValue(const TVariant& V);
    std::string AsString() const;
    void SetAsString(const std::string& V);
    Integer AsInteger() const;
    void SetAsInteger(Integer V);
    bool AsBoolean() const;
    void SetAsBoolean(bool V);
    double AsFloat() const;
    void SetAsFloat(double V);
    double AsDateTime() const;
    void SetAsDateTime(double V);
    void Clear() { SetData(nullptr); }

    std::function<void(TField* Sender, std::string& Text, bool DisplayText)> OnGetText;
    std::function<void(TField* Sender, const std::string& Text)> OnSetText;
    // The text a control shows and the text a user types (OnGetText / OnSetText when set).
    std::string Text() const;
    void SetText(const std::string& Value);

private:
    friend class TDataSet;
    void CheckCanModify();
    TFieldType FDataType = TFieldType::ftUnknown;
    Integer FSize = 0;
    Integer FFieldNo = 0;
    TDataSet* FDataSet = nullptr;
};

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool Value) { Value ? Open() : Close(); }
    TDataSetState State() const { return FState; }

    void First();
    void Last();
    void Next();
    void Prior();
    Integer MoveBy(Integer Distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return Active() && FEof && FBof; }
    virtual Integer RecordCount() const { return -1; }
    // 1-based number of the current record (-1 when the dataset does not know).
    virtual Integer RecNo() const { return -1; }
    virtual void SetRecNo(Integer Value);

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Re-reads the current record from the store.
    void Resync();
    void Refresh();
    bool CanModify() const { return GetCanModify(); }

    TFieldDefs& FieldDefs() { return FFieldDefs; }
    Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
    TField* Fields(Integer Index) const { return FFields.at(std::size_t(Index)); }
    TField* FindField(const std::string& Name) const;
    TField* FieldByName(const std::string& Name) const;
    // Fields made by the program (persistent) are kept across opens; otherwise the dataset
    // makes them from the definitions at each open and frees them at close.
    TField* AddField(const std::string& Name, TFieldType DataType, Integer Size = 0,
                     TFieldKind Kind = TFieldKind::fkData);
    bool DefaultFields() const { return FDefaultFields; }

    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value) { DoSetFiltered(Value); }
    std::function<void(TDataSet* DataSet, bool& Accept)> OnFilterRecord;
    std::function<void(TDataSet* DataSet)> OnCalcFields;
    TNotifyEvent BeforePost, AfterPost, BeforeEdit, AfterEdit, BeforeInsert, AfterOpen, BeforeClose, AfterScroll;

    // Stops and restarts the notices to the bound controls (nested).
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // The buffer that field data reads and writes in the current state (null when none).
    TRecordBuffer ActiveBuffer() const { return FActiveBuffer; }
    TRecordBuffer CalcBuffer() const { return FCalcBuffer; }
    TRecordBuffer TempBuffer() const { return FTempBuffer; }
    Integer CalcFieldsSize() const { return FCalcFieldsSize; }
    Integer BookmarkSize = 0;

    // The record-buffer contract (descendants).
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& Buffer) = 0;
    virtual TGetResult GetRecord(TRecordBuffer Buffer, TGetMode Mode, bool DoCheck) = 0;
    virtual Integer GetRecordSize() const = 0;
    virtual bool GetFieldData(TField* Field, void* Buffer) = 0;
    virtual void SetFieldData(TField* Field, const void* Buffer) = 0;

    // Tells the bound data sources (and through them the controls).
    void DataEvent(TDataEvent Event, TField* Field = nullptr);

protected:
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalInitFieldDefs() {}
    virtual void InternalInitRecord(TRecordBuffer /*Buffer*/) {}
    virtual void InternalSetToRecord(TRecordBuffer /*Buffer*/) {}
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalDelete() {}
    virtual void InternalCancel() {}
    virtual void InternalPost() {}
    virtual void InternalAddRecord(TRecordBuffer /*Buffer*/, bool /*Append*/) {}
    virtual void InternalHandleException();
    virtual void InternalGotoBookmark(const void* /*Bookmark*/) {}
    virtual void GetBookmarkData(TRecordBuffer /*Buffer*/, void* /*Data*/) {}
    virtual void SetBookmarkData(TRecordBuffer /*Buffer*/, const void* /*Data*/) {}
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer /*Buffer*/) { return TBookmarkFlag::bfCurrent; }
    virtual void SetBookmarkFlag(TRecordBuffer /*Buffer*/, TBookmarkFlag /*Flag*/) {}
    virtual void ClearCalcFields(TRecordBuffer /*Buffer*/) {}
    virtual bool GetCanModify() const { return false; }
    virtual void DoSetFiltered(bool Value);
    virtual void DoBeforePost();
    virtual void DoAfterPost();

    // Helpers for descendants: fields from the definitions, binding, calculated fields, the
    // filter verdict on the record in the filter buffer.
    void CreateFields();
    void BindFields(bool Binding);
    void DestroyDefaultFields();
    void CalculateFields(TRecordBuffer Buffer);
    bool FilterAccepts(TRecordBuffer Buffer);
    void SetTempState(TDataSetState State, TRecordBuffer Buffer, TDataSetState& Saved, TRecordBuffer& SavedBuffer);
    void RestoreState(TDataSetState State, TRecordBuffer Buffer);
    // The field data goes to the buffer of the current state (active, calculation, filter).
    TRecordBuffer FActiveBuffer = nullptr;

private:
    friend class TDataSource;
    friend class TField;
    void CheckActive() const;
    void CheckBrowseMode();
    bool ReadInto(TRecordBuffer Buffer, TGetMode Mode);
    void SetState(TDataSetState Value);
    void Notify(TDataEvent Event, TField* Field);

    TDataSetState FState = TDataSetState::dsInactive;
    TFieldDefs FFieldDefs;
    std::vector<TField*> FFields;
    bool FDefaultFields = true;
    bool FEof = true, FBof = true;
    bool FFiltered = false;
    Integer FCalcFieldsSize = 0;
    Integer FDisableCount = 0;
    bool FPendingChange = false;
    TRecordBuffer FRecordBuffer = nullptr;  // the current record
    TRecordBuffer FScratchBuffer = nullptr;
    TRecordBuffer FCalcBuffer = nullptr;
    TRecordBuffer FTempBuffer = nullptr;
    std::vector<TDataSource*> FSources;
};

// Connects data-aware controls to a dataset; each control registers a link to be told.
class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool Enabled = true;
    TDataSetState State() const { return FDataSet ? FDataSet->State() : TDataSetState::dsInactive; }
    TNotifyEvent OnStateChange;
    std::function<void(TObject* Sender, TField* Field)> OnDataChange;
    std::function<void(TObject* Sender)> OnUpdateData;

    using TLink = std::function<void(TDataEvent Event, TField* Field)>;
    // Answers an id for RemoveLink.
    Integer AddLink(TLink Link);
    void RemoveLink(Integer Id);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    void DataEvent(TDataEvent Event, TField* Field);
    TDataSet* FDataSet = nullptr;
    std::vector<std::pair<Integer, TLink>> FLinks;
    Integer FNextLink = 1;
};

// A control's connection to a data source: it follows the source's events and lets go when the
// source is freed. The control forwards its Notification to Forget.
class TDataLink {
public:
    explicit TDataLink(TComponent* AOwner) : FOwner(AOwner) {}
    ~TDataLink() { SetSource(nullptr); }
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    TDataSource* Source() const { return FSource; }
    void SetSource(TDataSource* Value);
    TDataSource::TLink OnEvent;
    // The dataset of the source when it is open, else null.
    TDataSet* ActiveDataSet() const;
    void Forget(TComponent* Removed);

private:
    TComponent* FOwner;
    TDataSource* FSource = nullptr;
    Integer FId = 0;
};

}  // namespace platform
