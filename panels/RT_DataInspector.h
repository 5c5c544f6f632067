// The data inspector core: shows the attributes of a group of objects in a property inspector
// (and, where a form asks for it, a data grid) and writes the user's edits back into the
// objects. It knows nothing of boards.
//
// A storage (TDataStorage) supplies the objects and one attribute (TAttribute) per attribute it
// offers; an attribute reads and writes one value of one object, the one in its CurrentObject,
// which a caller sets for the length of one call chain only (TCurrentObjectScope). A dataset
// (TObjectDataSet) presents every object as a record and every attribute as a field, field i
// belonging to attribute i. A controller links the dataset through a data source to an
// inspector and a grid; the two managers build the rows and columns from the fields.
//
//     auto* DataSet = new TObjectDataSet(nullptr);
//     DataSet->SetStorage(std::make_unique<TMyStorage>());
//     TDataInspectorController Controller(DataSet, false, Inspector, Grid);
//     Controller.Refresh();                 // reload, reopen, rebuild rows and columns
//
// The one road by which a typed value reaches the objects is the post of an edited row: the
// storage's BeginChanges, then for the edited field alone, per object (all of them with
// ApplyToAll, else the current one) BeginModify, SetValue, EndModify, and EndChanges.
#pragma once

#include "model/base/BaseType.h"
#include "panels/RT_BaseMemDataset.h"
#include "platform/gui/DataGrid.h"
#include "platform/gui/RowGrid.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TPrimitive;
class TAttributeSet;
class TDataStorage;

enum class TAttributeValueKind : Byte { vkText, vkInteger, vkBoolean, vkDialog, vkColor, vkFloat, vkEnum };

// The match names of the find-similar choice beside a value: 0 "Any", 1 "Same", 2 "Different".
const std::array<std::string, 3>& MatchNames();

class TAttribute : public platform::TObject {
public:
    TAttribute(TAttributeSet* AOwnerSet, TAttributeValueKind AValueKind, std::string ATitle, std::string ACategory);

    std::string Category;
    TAttributeValueKind ValueKind;
    bool Mixed = false;
    // The row caption and field name; unique within one set.
    std::string Title;
    TAttributeSet* OwnerSet;
    platform::TInspectorRow* MatchRow = nullptr;  // not owned
    Byte MatchMode = 0;
    TPrimitive* CurrentObject = nullptr;  // not owned; set for one call chain only

    virtual bool IsLink() = 0;
    virtual bool IsReadOnly() = 0;
    virtual void GetValue(platform::TVariant& Value) = 0;
    virtual void SetValue(const platform::TVariant& Value) = 0;
    virtual void Validate(const std::string& /*Text*/, std::string& /*ErrorText*/, bool& /*Accept*/) {}
    virtual void FillPickList(platform::TStrings& List) { List.Clear(); }
    virtual void FollowLink() {}
    virtual bool EditWithDialog() { return false; }

    // The number of objects of the storage that owns the set; 0 without one.
    Integer ObjectCount() const;
};

// Sets an attribute's current object and puts it back to none however the scope is left.
class TCurrentObjectScope {
public:
    TCurrentObjectScope(TAttribute& A, TPrimitive* Object) : FAttribute(A) { A.CurrentObject = Object; }
    ~TCurrentObjectScope() { FAttribute.CurrentObject = nullptr; }
    TCurrentObjectScope(const TCurrentObjectScope&) = delete;
    TCurrentObjectScope& operator=(const TCurrentObjectScope&) = delete;

private:
    TAttribute& FAttribute;
};

// An owning, ordered list of attributes.
class TAttributeSet {
public:
    explicit TAttributeSet(TDataStorage* AStorage) : FStorage(AStorage) {}
    TAttributeSet(const TAttributeSet&) = delete;
    TAttributeSet& operator=(const TAttributeSet&) = delete;
    // Takes the attribute and answers it; an attribute already in the set is not added again
    // (null).
    TAttribute* Add(std::unique_ptr<TAttribute> Attribute);
    TAttribute* Add(TAttribute* Attribute) { return Add(std::unique_ptr<TAttribute>(Attribute)); }
    void Clear() { FItems.clear(); }
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TAttribute* Items(Integer Index) const {
        return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)].get() : nullptr;
    }
    TDataStorage* Storage() const { return FStorage; }

private:
    TDataStorage* FStorage;
    std::vector<std::unique_ptr<TAttribute>> FItems;
};

// The objects an inspector shows, not owned, and the attributes offered for them.
class TDataStorage {
public:
    TDataStorage();
    virtual ~TDataStorage();
    TDataStorage(const TDataStorage&) = delete;
    TDataStorage& operator=(const TDataStorage&) = delete;

    virtual bool Accepts(TPrimitive* /*Object*/) { return true; }
    virtual void SetCurrentIndex(Integer Index) { FCurrentIndex = Index; }
    virtual void SetApplyToAll(bool Value);
    virtual bool Add(TPrimitive* Object);
    virtual void Delete(TPrimitive* Object) { Remove(Object); }
    virtual void Reload() = 0;
    virtual void RebuildAttributes() { FAttributes.Clear(); }
    virtual void Remove(TPrimitive* Object);
    virtual void BeginModify(TPrimitive* /*Object*/) {}
    virtual void EndModify(TPrimitive* /*Object*/) {}
    virtual void CancelModify(TPrimitive* /*Object*/) {}
    virtual void BeginChanges() {}
    virtual void EndChanges() {}

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    void Clear() { FObjects.clear(); }
    Integer Count() const { return static_cast<Integer>(FObjects.size()); }
    TPrimitive* Objects(Integer Index) const {
        return Index >= 0 && Index < Count() ? FObjects[std::size_t(Index)] : nullptr;
    }
    TAttributeSet& Attributes() { return FAttributes; }
    Integer CurrentIndex() const { return FCurrentIndex; }
    bool ApplyToAll() const { return FApplyToAll; }
    // The object at the current index; the first when the index is -1; none past the end.
    TPrimitive* CurrentObject() const;

protected:
    std::vector<TPrimitive*> FObjects;

private:
    TAttributeSet FAttributes{this};
    Integer FCurrentIndex = -1;
    bool FApplyToAll = false;
    Integer FUpdateCount = 0;
};

// The objects of a storage as records, its attributes as fields.
class TObjectDataSet : public TBaseMemDataset {
public:
    explicit TObjectDataSet(platform::TComponent* AOwner);
    ~TObjectDataSet() override;

    TDataStorage* Storage() const { return FStorage.get(); }
    void SetStorage(std::unique_ptr<TDataStorage> Value);
    Integer StringWidth = 255;
    std::string EditedFieldName;

    // The storage's current object (none without a storage).
    TPrimitive* CurrentObject() const { return FStorage ? FStorage->CurrentObject() : nullptr; }
    Integer RecordCount() const override { return FStorage ? FStorage->Count() : 0; }
    Integer RecNo() const override;

protected:
    bool OpenStore() override;
    void CloseStore() override {}
    void DefineFields() override;
    Integer CurrentRecordId() override { return FStorage ? FStorage->CurrentIndex() : -1; }
    void GotoRecordId(Integer Id) override;
    void MoveBeforeFirst() override { GotoRecordId(-1); }
    void MoveAfterLast() override;
    platform::TGetResult MoveCursor(platform::TGetMode Mode) override;
    void ReadFieldValue(platform::TField* Field, platform::TVariant& Value) override;
    void WriteFieldValue(platform::TField* Field, const platform::TVariant& Value) override;
    void BeforeWriteRecord(bool Inserting) override;
    void DeleteCurrentRecord() override;
    void InternalInsert() override;
    void InternalPost() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    bool GetCanModify() const override { return true; }

private:
    TAttribute* AttributeOfField(const platform::TField* Field) const;
    std::unique_ptr<TDataStorage> FStorage;
    bool FChangesOpen = false;
};

// The object dataset behind a data source (null when it has another or none).
TObjectDataSet* ObjectDataSetOf(platform::TDataSource* Source);

class TControlManager {
public:
    TControlManager(platform::TDataSource* ADataSource, bool AManualPost)
        : DataSource(ADataSource), ManualPost(AManualPost) {}
    virtual ~TControlManager() = default;
    TControlManager(const TControlManager&) = delete;
    TControlManager& operator=(const TControlManager&) = delete;
    virtual void Rebuild() = 0;

    platform::TDataSource* DataSource;
    bool ManualPost;
};

class TGridManager : public TControlManager {
public:
    TGridManager(platform::TDataSource* ADataSource, bool AManualPost, platform::TDataGrid* AGrid);
    ~TGridManager() override;
    void Rebuild() override;
    void BuildColumns();
    void ColumnButtonClick(platform::TDataGridColumn* Column);

    platform::TDataGrid* Grid;
};

class TInspectorManager : public TControlManager {
public:
    TInspectorManager(platform::TDataSource* ADataSource, bool AManualPost, platform::TDataInspector* AInspector);
    ~TInspectorManager() override;
    void Rebuild() override;
    void BuildRows();

    // The inspector's event handlers.
    void RowEdited();
    void RowButtonClick(platform::TInspectorRow* Row);
    void ValidateRow(platform::TInspectorRow* Row, std::string& ErrorText, bool& Accept);
    void DrawValue(platform::TInspectorRow* Row, platform::TInspectorDrawInfo& Info);
    void DrawCaption(platform::TInspectorRow* Row, platform::TInspectorDrawInfo& Info);
    void InspectorMouseDown(Integer X, Integer Y);
    // Read-only for the current object, or for any object when the edit goes to all.
    bool IsAttributeReadOnly(TAttribute& Attribute) const;

    platform::TDataInspector* Inspector;
    bool Posting = false;

private:
    void PlaceInCategory(TAttribute& Attribute, platform::TInspectorRow* Row);
};

class TDataInspectorController {
public:
    // The dataset and the controls stay the caller's.
    TDataInspectorController(platform::TDataSet* DataSet, bool ManualPost, platform::TDataInspector* Inspector,
                             platform::TDataGrid* Grid);
    ~TDataInspectorController();
    TDataInspectorController(const TDataInspectorController&) = delete;
    TDataInspectorController& operator=(const TDataInspectorController&) = delete;
    // Close, reload the storage, open, rebuild the columns and the rows.
    void Refresh();

    platform::TDataSource* DataSource() const { return FDataSource; }
    TGridManager& GridManager() { return *FGridManager; }
    TInspectorManager& InspectorManager() { return *FInspectorManager; }

private:
    platform::TDataSource* FDataSource;
    std::unique_ptr<TGridManager> FGridManager;
    std::unique_ptr<TInspectorManager> FInspectorManager;
};

// Fills an unbound inspector from a storage's attributes: one complex row per attribute
// holding its value row and, with match rows, the match choice ("Any", "Same", "Different").
void BuildTextInspector(platform::TInspector& Inspector, TDataStorage& Storage, bool WithMatchRows);
// The match row shows the attribute's mode; reading it back takes the name typed (any case),
// leaving the mode as it was for a text that is none of the names.
void ShowMatchMode(TAttribute& Attribute);
void ReadMatchMode(TAttribute& Attribute);

}  // namespace trazelle
