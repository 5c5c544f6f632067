/*
 * Shows the attributes of a set of objects in a data grid and an inspector and writes edits back
 * into the objects. TObjectDataSet presents each object of a TDataStorage as a record and each
 * attribute as a field; field number N belongs to attribute N - 1, so both lists must keep the
 * same order. The managers build columns and rows from the open dataset and keep the attribute in
 * their Tag, and the controller's Refresh closes, reloads, reopens and rebuilds in that order.
 * Attributes work through their CurrentObject, which callers set around each use. The functions at
 * the end fill an inspector without a dataset.
 */
#include "panels/RT_DataInspector.h"

#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <unordered_map>

namespace trazelle {

using platform::TDataSetState;
using platform::TField;
using platform::TFieldType;
using platform::TGetMode;
using platform::TGetResult;
using platform::TInspectorRow;
using platform::TVariant;

// The position of a name is the value kept in TAttribute::MatchMode: 0 is "Any", 1 "Same" and 2
// "Different". Changing the order changes what stored modes mean.
const std::array<std::string, 3>& MatchNames() {
    static const std::array<std::string, 3> Names{"Any", "Same", "Different"};
    return Names;
}

// ---- attributes ---------------------------------------------------------------------------

TAttribute::TAttribute(TAttributeSet* AOwnerSet, TAttributeValueKind AValueKind, std::string ATitle,
                       std::string ACategory)
    : Category(std::move(ACategory)), ValueKind(AValueKind), Title(std::move(ATitle)), OwnerSet(AOwnerSet) {}

Integer TAttribute::ObjectCount() const { return OwnerSet && OwnerSet->Storage() ? OwnerSet->Storage()->Count() : 0; }

// Takes over the attribute and answers a pointer to it, which stays valid while the list grows
// because the list holds pointers. Null means that nothing was added. For an attribute already in
// the set the argument is released, since destroying it would delete the object that the set still
// holds.
TAttribute* TAttributeSet::Add(std::unique_ptr<TAttribute> Attribute) {
    if (!Attribute) return nullptr;
    for (const auto& A : FItems)
        if (A.get() == Attribute.get()) {
            // Already held: the set keeps its own ownership and takes nothing.
            (void)Attribute.release();
            return nullptr;
        }
    FItems.push_back(std::move(Attribute));
    return FItems.back().get();
}

// ---- storage ------------------------------------------------------------------------------

TDataStorage::TDataStorage() = default;
TDataStorage::~TDataStorage() = default;

void TDataStorage::SetApplyToAll(bool Value) {
    if (Value == FApplyToAll) return;
    // The attributes are rebuilt for the new setting (mixed values are tested only for all).
    FApplyToAll = Value;
    // Comes after the flag is set, because the rebuild reads the new value.
    Changed();
}

bool TDataStorage::Add(TPrimitive* Object) {
    // A refused object changes nothing, so no rebuild follows.
    if (!Accepts(Object)) return false;
    FObjects.push_back(Object);
    Changed();
    return true;
}

void TDataStorage::Remove(TPrimitive* Object) {
    // Takes out every entry of this pointer but does not delete the object. The attributes are
    // rebuilt even when the object was not in the list.
    std::erase(FObjects, Object);
    Changed();
}

// Calls may be nested: from a count of 2 the first call leaves 1 and rebuilds nothing, and the
// second reaches 0 and rebuilds once for all the changes made between. An extra call cannot push
// the count below 0.
void TDataStorage::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    Changed();
}

void TDataStorage::Changed() {
    if (FUpdateCount == 0) RebuildAttributes();
}

TPrimitive* TDataStorage::CurrentObject() const {
    if (FObjects.empty()) return nullptr;
    // An index of -1 means the cursor stands before the first record. The first object then
    // serves, so attributes have something to read before any move.
    if (FCurrentIndex == -1) return FObjects.front();
    return Objects(FCurrentIndex);
}

// ---- dataset ------------------------------------------------------------------------------

TObjectDataSet::TObjectDataSet(platform::TComponent* AOwner) : TBaseMemDataset(AOwner) {}

// Closing has to happen here, while FStorage and the overrides of this class still exist.
TObjectDataSet::~TObjectDataSet() { Close(); }

void TObjectDataSet::SetStorage(std::unique_ptr<TDataStorage> Value) {
    // The fields and records belong to the old storage, so the dataset is closed before that
    // storage is destroyed. It stays closed until someone opens it again.
    Close();
    FStorage = std::move(Value);
}

Integer TObjectDataSet::RecNo() const {
    if (!FStorage) return 0;
    // Counts from 1. The place before the first record also answers 1 when there are objects, in
    // step with CurrentObject; an empty storage gives -1 + 1, which is 0.
    if (FStorage->CurrentIndex() == -1 && FStorage->Count() > 0) return 1;
    return FStorage->CurrentIndex() + 1;
}

bool TObjectDataSet::OpenStore() {
    if (!FStorage) return false;
    // Starts before the first object, so the first gmNext lands on index 0.
    FStorage->SetCurrentIndex(-1);
    return true;
}

// The attributes are rebuilt first so that the fields match the present objects. Each attribute
// adds one field, in order and under its title; AttributeOfField relies on this, so a kind that
// added no field would shift all the later ones.
void TObjectDataSet::DefineFields() {
    FStorage->RebuildAttributes();
    FieldDefs().Clear();
    TAttributeSet& Set = FStorage->Attributes();
    for (Integer I = 0; I < Set.Count(); ++I) {
        const TAttribute* A = Set.Items(I);
        switch (A->ValueKind) {
            case TAttributeValueKind::vkInteger:
            case TAttributeValueKind::vkColor: FieldDefs().Add(A->Title, TFieldType::ftInteger); break;
            case TAttributeValueKind::vkBoolean: FieldDefs().Add(A->Title, TFieldType::ftBoolean); break;
            // Floats are text fields, so ReadRecord cuts their text at 50 bytes and an edit
            // reaches SetValue as text.
            case TAttributeValueKind::vkFloat: FieldDefs().Add(A->Title, TFieldType::ftString, 50); break;
            case TAttributeValueKind::vkText:
            case TAttributeValueKind::vkDialog:
            case TAttributeValueKind::vkEnum: FieldDefs().Add(A->Title, TFieldType::ftString, StringWidth); break;
        }
    }
}

// The record id is simply the object's index in the storage, so ids kept in buffers hold only as
// long as the list keeps its order.
void TObjectDataSet::GotoRecordId(Integer Id) {
    if (FStorage) FStorage->SetCurrentIndex(Id);
}

// The count is one past the last index, so with three objects the cursor goes to 3 and the next
// gmPrior lands on 2.
void TObjectDataSet::MoveAfterLast() { GotoRecordId(RecordCount()); }

TGetResult TObjectDataSet::MoveCursor(TGetMode Mode) {
    const Integer N = RecordCount();
    // Without objects every mode answers grEOF, gmPrior and gmCurrent included.
    if (N == 0 || !FStorage) return TGetResult::grEOF;
    const Integer I = FStorage->CurrentIndex();
    switch (Mode) {
        case TGetMode::gmNext:
            // At the last object the index stays where it is. From -1 the step below gives 0, the
            // first object.
            if (I >= N - 1) return TGetResult::grEOF;
            FStorage->SetCurrentIndex(I + 1);
            return TGetResult::grOK;
        case TGetMode::gmPrior:
            // Both the first object and the place before it lead to grBOF, with the cursor left at
            // -1.
            if (I < 1) {
                FStorage->SetCurrentIndex(-1);
                return TGetResult::grBOF;
            }
            FStorage->SetCurrentIndex(I - 1);
            return TGetResult::grOK;
        // The places before the first and after the last object are no records, so asking for the
        // current one there is an error.
        case TGetMode::gmCurrent: return I >= 0 && I <= N - 1 ? TGetResult::grOK : TGetResult::grError;
    }
    return TGetResult::grError;
}

TAttribute* TObjectDataSet::AttributeOfField(const TField* Field) const {
    if (!FStorage || !Field) return nullptr;
    return FStorage->Attributes().Items(Field->FieldNo() - 1);
}

void TObjectDataSet::ReadFieldValue(TField* Field, TVariant& Value) {
    // Set to null first, so a missing object or attribute reads as no value.
    Value = std::monostate{};
    TPrimitive* Object = CurrentObject();
    TAttribute* A = AttributeOfField(Field);
    if (!Object || !A) return;
    TCurrentObjectScope Scope(*A, Object);
    A->GetValue(Value);
}

void TObjectDataSet::WriteFieldValue(TField* Field, const TVariant& Value) {
    // WriteRecord offers all fields, but only the edited one may pass. Otherwise, with ApplyToAll
    // set, changing one value would copy every other attribute of the current object onto all the
    // objects. EditedFieldName must therefore be set before the post.
    if (!Field || Field->FieldName != EditedFieldName) return;
    TAttribute* A = AttributeOfField(Field);
    if (!A) return;
    auto WriteInto = [&](TPrimitive* Object) {
        TCurrentObjectScope Scope(*A, Object);
        // Every object gets its own modify bracket, inside the bracket that DoBeforePost opened
        // for the whole post.
        FStorage->BeginModify(Object);
        A->SetValue(Value);
        FStorage->EndModify(Object);
    };
    if (FStorage->ApplyToAll()) {
        // The list may not change under the walk: the objects are taken as they are now.
        const std::vector<TPrimitive*> Objects = [&] {
            std::vector<TPrimitive*> L;
            for (Integer I = 0; I < FStorage->Count(); ++I) L.push_back(FStorage->Objects(I));
            return L;
        }();
        for (TPrimitive* Object : Objects) WriteInto(Object);
    } else if (TPrimitive* Object = CurrentObject()) {
        WriteInto(Object);
    }
}

void TObjectDataSet::BeforeWriteRecord(bool Inserting) {
    // Both InternalPost and InternalAddRecord call this before WriteRecord, so the refusal comes
    // before any object is changed.
    if (Inserting) throw platform::EDatabaseError("Insertion is not supported");
}

void TObjectDataSet::InternalInsert() {
    // Appending has moved the store's cursor past the end already: it goes back to the record
    // the dataset stands on, which stays as it was.
    if (TRecordBuffer B = ActiveBuffer()) GotoRecordId(RecordIdOf(B));
    throw platform::EDatabaseError("Insertion is not supported");
}

void TObjectDataSet::DeleteCurrentRecord() {
    if (TPrimitive* Object = CurrentObject()) FStorage->Delete(Object);
}

// Opens one bracket of changes around the whole post. It is closed by DoAfterPost, or by
// InternalPost when the write throws; FChangesOpen records that it is still to be closed.
void TObjectDataSet::DoBeforePost() {
    if (FStorage) {
        FStorage->BeginChanges();
        FChangesOpen = true;
    }
    TBaseMemDataset::DoBeforePost();
}

void TObjectDataSet::InternalPost() {
    try {
        TBaseMemDataset::InternalPost();
    } catch (...) {
        // A write that failed still closes the bracket that the post opened, so the board's
        // process does not stay open.
        if (FChangesOpen && FStorage) {
            // Cleared before the call, so the bracket is not closed a second time even if
            // EndChanges throws.
            FChangesOpen = false;
            FStorage->EndChanges();
        }
        throw;
    }
}

void TObjectDataSet::DoAfterPost() {
    // Closes the bracket before the inherited step, so whatever runs there finds the changes
    // complete.
    if (FChangesOpen && FStorage) {
        FChangesOpen = false;
        FStorage->EndChanges();
    }
    TBaseMemDataset::DoAfterPost();
}

// Gives null for a missing source, an empty one or another kind of dataset; callers have to test
// for it.
TObjectDataSet* ObjectDataSetOf(platform::TDataSource* Source) {
    return Source ? dynamic_cast<TObjectDataSet*>(Source->DataSet()) : nullptr;
}

// ---- grid manager -------------------------------------------------------------------------

TGridManager::TGridManager(platform::TDataSource* ADataSource, bool AManualPost, platform::TDataGrid* AGrid)
    : TControlManager(ADataSource, AManualPost), Grid(AGrid) {
    if (Grid) Grid->SetDataSource(DataSource);
}

TGridManager::~TGridManager() = default;

void TGridManager::Rebuild() {
    BuildColumns();
    if (Grid) Grid->Invalidate();
}

void TGridManager::BuildColumns() {
    if (!Grid) return;
    Grid->BeginUpdate();
    // Also covers the early return below, so the grid is never left locked.
    auto End = platform::ScopeExit([&] { Grid->EndUpdate(); });
    // The old columns go before the dataset is tested, so a closed dataset leaves an empty grid
    // and no column keeps an attribute from before.
    Grid->DestroyColumns();
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    if (!D || !D->Storage() || !D->Active()) return;
    using platform::TDataGridColumnKind;
    for (Integer I = 0; I < D->FieldCount(); ++I) {
        TField* F = D->Fields(I);
        if (F->Calculated()) continue;
        TAttribute* A = D->Storage()->Attributes().Items(F->FieldNo() - 1);
        if (!A) continue;
        TDataGridColumnKind Kind = TDataGridColumnKind::gcText;
        switch (A->ValueKind) {
            case TAttributeValueKind::vkText: Kind = TDataGridColumnKind::gcText; break;
            case TAttributeValueKind::vkInteger:
            case TAttributeValueKind::vkFloat: Kind = TDataGridColumnKind::gcMask; break;
            case TAttributeValueKind::vkBoolean: Kind = TDataGridColumnKind::gcCheck; break;
            case TAttributeValueKind::vkDialog:
            case TAttributeValueKind::vkColor: Kind = TDataGridColumnKind::gcButton; break;
            case TAttributeValueKind::vkEnum: Kind = TDataGridColumnKind::gcPick; break;
        }
        platform::TDataGridColumn* C = Grid->AddColumn(Kind);
        C->FieldName = F->FieldName;
        C->Caption = F->FieldName;
        // A column wider than the whole grid shrinks to half of it: 600 in a grid of 400 becomes
        // 200.
        if (C->Width > Grid->Width()) C->Width = Grid->Width() / 2;
        if (Kind == TDataGridColumnKind::gcPick) {
            C->DropDownListStyle = true;
            A->FillPickList(C->PickList);
        }
        if (Kind == TDataGridColumnKind::gcButton)
            C->OnButtonClick = [this](platform::TDataGridColumn* Column) { ColumnButtonClick(Column); };
        C->ReadOnly = A->IsReadOnly();
        // ColumnButtonClick finds the attribute through this pointer. The column does not own it,
        // so columns have to be rebuilt whenever the attributes are.
        C->Tag = A;
    }
}

namespace {

// The dialog edit of one attribute of the current object; with all objects the new value goes
// to the others too (the grid's row is one object: it passes false).
void DialogEdit(TObjectDataSet& D, TAttribute& A, bool SpreadToOthers, const std::function<void(TVariant&)>& Shown) {
    TDataStorage& S = *D.Storage();
    TPrimitive* Current = D.CurrentObject();
    // Scope guards run in reverse order: the changes are ended first and the attribute lets go of
    // its object last.
    auto Reset = platform::ScopeExit([&] { A.CurrentObject = nullptr; });
    A.CurrentObject = Current;
    S.BeginChanges();
    auto Close = platform::ScopeExit([&] { S.EndChanges(); });
    S.BeginModify(Current);
    bool Changed = false;
    {
        // Guards the dialog alone. Once this block is left, a later failure does not cancel a
        // modification that has already been ended.
        auto Cancel = platform::ScopeFailure([&] { S.CancelModify(Current); });
        Changed = A.EditWithDialog();
    }
    // A dialog closed without a change cancels the modification and shows nothing; the guard above
    // still ends the bracket of changes.
    if (!Changed) {
        S.CancelModify(Current);
        return;
    }
    S.EndModify(Current);
    TVariant Value;
    // Read back from the object after the edit, so the row and the other objects get the value as
    // the attribute reports it.
    A.GetValue(Value);
    if (Shown) Shown(Value);
    if (!SpreadToOthers || !S.ApplyToAll()) return;
    // Collected before the first write, because modifying an object may change the storage's list.
    std::vector<TPrimitive*> Others;
    for (Integer I = 0; I < S.Count(); ++I)
        if (S.Objects(I) != Current) Others.push_back(S.Objects(I));
    for (TPrimitive* Object : Others) {
        // Set again for each object, so it does not matter what Shown left there. The value is
        // assigned directly and the dialog does not open again.
        A.CurrentObject = Object;
        S.BeginModify(Object);
        A.SetValue(Value);
        S.EndModify(Object);
    }
}

}  // namespace

void TGridManager::ColumnButtonClick(platform::TDataGridColumn* Column) {
    TAttribute* A = Column ? dynamic_cast<TAttribute*>(Column->Tag) : nullptr;
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    // A column without an attribute in its Tag, or a source without an object dataset, makes the
    // click do nothing.
    if (!A || !D || !D->Storage()) return;
    DialogEdit(*D, *A, false, nullptr);
}

// ---- inspector manager --------------------------------------------------------------------

TInspectorManager::TInspectorManager(platform::TDataSource* ADataSource, bool AManualPost,
                                     platform::TDataInspector* AInspector)
    : TControlManager(ADataSource, AManualPost), Inspector(AInspector) {
    if (!Inspector) return;
    Inspector->OnMouseDown = [this](platform::TObject*, platform::TMouseButton, platform::TShiftState, Integer X,
                                    Integer Y) { InspectorMouseDown(X, Y); };
    // With ManualPost no handler is set, so leaving an edited row neither records the field name
    // nor posts; the owner has to do both.
    if (!ManualPost) Inspector->OnEdited = [this](platform::TObject*) { RowEdited(); };
    Inspector->SetDataSource(DataSource);
}

TInspectorManager::~TInspectorManager() {
    if (!Inspector) return;
    // The handlers capture this manager, and the inspector may live longer than it does.
    Inspector->OnMouseDown = nullptr;
    Inspector->OnEdited = nullptr;
}

void TInspectorManager::Rebuild() {
    BuildRows();
    if (Inspector) Inspector->Invalidate();
}

// With ApplyToAll one read-only object makes the attribute read-only for all: if the second of
// three is locked, the answer is true after two checks. An empty storage gives false.
// CurrentObject is null afterwards, whatever it was before.
bool TInspectorManager::IsAttributeReadOnly(TAttribute& A) const {
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    if (!D || !D->Storage()) return A.IsReadOnly();
    TDataStorage& S = *D->Storage();
    auto Reset = platform::ScopeExit([&] { A.CurrentObject = nullptr; });
    if (!S.ApplyToAll()) {
        A.CurrentObject = D->CurrentObject();
        return A.IsReadOnly();
    }
    for (Integer I = 0; I < S.Count(); ++I) {
        A.CurrentObject = S.Objects(I);
        if (A.IsReadOnly()) return true;
    }
    return false;
}

// Looks for a category row with the attribute's category as caption and creates it on first use.
// An attribute without a category stays outside any group.
void TInspectorManager::PlaceInCategory(TAttribute& A, TInspectorRow* Row) {
    TInspectorRow* Category = nullptr;
    for (Integer I = 0; I < Inspector->RowCount() && !Category; ++I) {
        TInspectorRow* R = Inspector->Rows(I);
        if (R->IsCategory && platform::CompareAnsiText(R->Caption, A.Category, false) == 0) Category = R;
    }
    if (!Category && !A.Category.empty()) {
        Category = Inspector->AddRow<platform::TInspectorDBRow>();
        Category->IsCategory = true;
        Category->Caption = A.Category;
    }
    if (Category) Row->MoveTo(Category);
}

void TInspectorManager::BuildRows() {
    if (!Inspector) return;
    Inspector->BeginUpdate();
    auto End = platform::ScopeExit([&] { Inspector->EndUpdate(); });
    Inspector->ClearRows();
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    if (!D || !D->Storage() || !D->Active()) return;
    for (Integer I = 0; I < D->FieldCount(); ++I) {
        TField* F = D->Fields(I);
        if (F->Calculated()) continue;
        TAttribute* A = D->Storage()->Attributes().Items(F->FieldNo() - 1);
        if (!A) continue;
        // The bound inspector has no match rows, and a pointer from an earlier text inspector may
        // name a row that is gone.
        A->MatchRow = nullptr;
        const bool ReadOnly = IsAttributeReadOnly(*A);
        TInspectorRow* Row = nullptr;
        switch (A->ValueKind) {
            case TAttributeValueKind::vkText:
            case TAttributeValueKind::vkInteger:
            case TAttributeValueKind::vkFloat:
                Row = Inspector->AddRow<platform::TInspectorDBMaskRow>();
                // Float fields hold text, so the typed text is checked by the attribute before it
                // is accepted.
                if (A->ValueKind == TAttributeValueKind::vkFloat)
                    Row->OnValidate = [this](TInspectorRow* R, std::string& E, bool& Ok) { ValidateRow(R, E, Ok); };
                break;
            case TAttributeValueKind::vkEnum:
                Row = Inspector->AddRow<platform::TInspectorDBPickRow>();
                Row->DropDownListStyle = true;
                Row->PopupBorder = platform::TPopupBorder::pbSingle;
                A->FillPickList(Row->Items);
                break;
            case TAttributeValueKind::vkBoolean: Row = Inspector->AddRow<platform::TInspectorDBCheckRow>(); break;
            case TAttributeValueKind::vkDialog:
            case TAttributeValueKind::vkColor:
                Row = Inspector->AddRow<platform::TInspectorDBButtonRow>();
                Row->ClickKey = platform::TShortCutKey{std::uint16_t(platform::VK_RETURN), platform::ssCtrl};
                // A read-only attribute keeps its button row, but without a handler a click opens
                // no dialog.
                if (!ReadOnly) Row->OnButtonClick = [this](TInspectorRow* R, Integer) { RowButtonClick(R); };
                break;
        }
        Row->FieldName = F->FieldName;
        // RowEdited copies this caption into EditedFieldName, and WriteFieldValue compares that
        // with the field's name. A caption that differed would make edits of the row vanish.
        Row->Caption = F->FieldName;
        PlaceInCategory(*A, Row);
        // Dialog values are changed through the button alone, never by typing; a colour may also
        // be typed as a number.
        Row->ReadOnly = ReadOnly || A->ValueKind == TAttributeValueKind::vkDialog;
        Row->ImageIndex = 0;
        Row->Tag = A;
        Row->OnDrawValue = [this](TInspectorRow* R, platform::TInspectorDrawInfo& Info) { DrawValue(R, Info); };
        Row->OnDrawCaption = [this](TInspectorRow* R, platform::TInspectorDrawInfo& Info) { DrawCaption(R, Info); };
    }
}

void TInspectorManager::RowEdited() {
    platform::TDataSet* D = DataSource ? DataSource->DataSet() : nullptr;
    if (!D || !Inspector) return;
    TInspectorRow* Row = Inspector->FocusedRow();
    // Has to be set before the post, which writes this field alone. Without a focused row the name
    // is empty.
    if (auto* O = dynamic_cast<TObjectDataSet*>(D)) O->EditedFieldName = Row ? Row->Caption : std::string();
    // Posting can make the inspector report an edit again; the flag stops a second post inside the
    // first.
    if (Posting) return;
    // An edit that left the text as it was put the dataset in no edit state: nothing to post.
    if (D->State() != TDataSetState::dsEdit && D->State() != TDataSetState::dsInsert) return;
    Posting = true;
    auto Reset = platform::ScopeExit([&] { Posting = false; });
    D->Post();
}

void TInspectorManager::RowButtonClick(TInspectorRow* Row) {
    TAttribute* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    if (!A || !D || !D->Storage()) return;
    // Passes true, so with ApplyToAll the value chosen in the dialog goes to the other objects as
    // well. The captured row and dataset are used only while this call runs.
    DialogEdit(*D, *A, true, [D, Row](TVariant& Value) {
        // The row shows the new value at once: the record is read again from the objects (a
        // record being edited keeps its typed values, so only the row's text changes then).
        if (D->State() == TDataSetState::dsBrowse)
            D->Resync();
        else if (auto* I = Row->Inspector())
            I->platform::TCustomInspector::SetRowText(Row, platform::VarToStr(Value));
    });
}

void TInspectorManager::ValidateRow(TInspectorRow* Row, std::string& ErrorText, bool& Accept) {
    TAttribute* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    if (!A || !Inspector) return;
    // Checks the text now in the editor, which has not reached the record yet. A row without an
    // attribute leaves Accept as the caller set it.
    A->Validate(Inspector->EditText(), ErrorText, Accept);
}

void TInspectorManager::DrawCaption(TInspectorRow* Row, platform::TInspectorDrawInfo& Info) {
    TAttribute* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    if (!A) return;
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    // Painting can happen while the attribute is in use, for example under a dialog opened by
    // DialogEdit, so the previous object is put back here instead of null.
    TPrimitive* Previous = A->CurrentObject;
    A->CurrentObject = D ? D->CurrentObject() : nullptr;
    auto Restore = platform::ScopeExit([&] { A->CurrentObject = Previous; });
    if (A->IsLink()) {
        Info.Font.SetStyle(Info.Font.Style() | platform::fsUnderline);
        Info.Font.SetColor(platform::clBlue);
    }
}

void TInspectorManager::DrawValue(TInspectorRow* Row, platform::TInspectorDrawInfo& Info) {
    TAttribute* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    if (!A) return;
    if (A->ValueKind == TAttributeValueKind::vkColor) {
        std::int32_t Color = 0;
        // A text that is no whole number keeps the cell's own colour.
        if (platform::TryStrToInt(platform::Trim(Info.Text), Color)) Info.Color = static_cast<platform::TColor>(Color);
    }
    // Comes after the colour is read, because the text that replaces the value is no number. A
    // mixed colour row thus still gets the colour of the value it was given.
    if (A->Mixed) {
        Info.Font.SetStyle(Info.Font.Style() | platform::fsBold);
        Info.Text = "<...>";
    }
}

void TInspectorManager::InspectorMouseDown(Integer X, Integer Y) {
    if (!Inspector) return;
    const platform::TInspectorHitInfo H = Inspector->GetHitInfo(X, Y);
    if (!H.Row || H.Part != platform::TInspectorHitPart::hpCaption) return;
    TInspectorRow* Row = H.Row;
    // A click on a category caption counts as one on its first child, so a link there can be
    // followed from the heading; an empty category does nothing.
    if (Row->IsCategory) Row = Row->ChildCount() > 0 ? Row->Children(0) : nullptr;
    TAttribute* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    if (!A) return;
    TObjectDataSet* D = ObjectDataSetOf(DataSource);
    auto Reset = platform::ScopeExit([&] { A->CurrentObject = nullptr; });
    A->CurrentObject = D ? D->CurrentObject() : nullptr;
    Inspector->BeginUpdate();
    auto End = platform::ScopeExit([&] { Inspector->EndUpdate(); });
    // Asked only now because the answer may depend on the current object set above. The guards
    // still end the update on this way out.
    if (!A->IsLink()) return;
    // The rows name attributes that the next refresh replaces: they go first.
    Inspector->ClearRows();
    Inspector->SetDataSource(nullptr);
    // Declared last and so run first: the data source is attached again before the update ends,
    // and also when FollowLink throws.
    auto Attach = platform::ScopeExit([&] { Inspector->SetDataSource(DataSource); });
    A->FollowLink();
}

// ---- controller ---------------------------------------------------------------------------

TDataInspectorController::TDataInspectorController(platform::TDataSet* DataSet, bool ManualPost,
                                                   platform::TDataInspector* Inspector, platform::TDataGrid* Grid)
    : FDataSource(new platform::TDataSource(nullptr)) {
    FGridManager = std::make_unique<TGridManager>(FDataSource, ManualPost, Grid);
    FInspectorManager = std::make_unique<TInspectorManager>(FDataSource, ManualPost, Inspector);
    // The dataset is connected last, when both controls already hang on the shared data source.
    FDataSource->SetDataSet(DataSet);
}

// The controls are detached first and the data source is freed last, because the controls and both
// managers point to it until then.
TDataInspectorController::~TDataInspectorController() {
    if (FInspectorManager->Inspector) FInspectorManager->Inspector->SetDataSource(nullptr);
    if (FGridManager->Grid) FGridManager->Grid->SetDataSource(nullptr);
    FInspectorManager.reset();
    FGridManager.reset();
    FDataSource->Free();
}

void TDataInspectorController::Refresh() {
    platform::TDataSet* D = FDataSource->DataSet();
    if (!D) return;
    // Closed before the storage reloads, so no record is read from a list that is being replaced.
    // Opening rebuilds the attributes, and columns and rows follow last because their Tags point
    // to those attributes.
    D->Close();
    if (TObjectDataSet* O = ObjectDataSetOf(FDataSource); O && O->Storage()) O->Storage()->Reload();
    D->Open();
    FGridManager->Rebuild();
    FInspectorManager->Rebuild();
}

// ---- unbound inspector --------------------------------------------------------------------

void BuildTextInspector(platform::TInspector& Inspector, TDataStorage& Storage, bool WithMatchRows) {
    Inspector.BeginUpdate();
    auto End = platform::ScopeExit([&] { Inspector.EndUpdate(); });
    Inspector.ClearRows();
    // Captions that differ only in case share one row, which shows the spelling met first: "Size"
    // and then "SIZE" both go under "Size".
    std::unordered_map<std::string, TInspectorRow*> Categories;  // upper-case caption
    TAttributeSet& Set = Storage.Attributes();
    for (Integer I = 0; I < Set.Count(); ++I) {
        TAttribute* A = Set.Items(I);
        // The rows were just deleted, so an old pointer must go even when no match rows are built
        // this time.
        A->MatchRow = nullptr;
        TInspectorRow* Value = nullptr;
        switch (A->ValueKind) {
            case TAttributeValueKind::vkText:
            case TAttributeValueKind::vkInteger:
            case TAttributeValueKind::vkFloat: Value = Inspector.AddRow<platform::TInspectorTextMaskRow>(); break;
            case TAttributeValueKind::vkBoolean: Value = Inspector.AddRow<platform::TInspectorTextCheckRow>(); break;
            case TAttributeValueKind::vkDialog:
            case TAttributeValueKind::vkColor:
                Value = Inspector.AddRow<platform::TInspectorTextButtonRow>();
                Value->ClickKey = platform::TShortCutKey{std::uint16_t(platform::VK_RETURN), platform::ssCtrl};
                break;
            case TAttributeValueKind::vkEnum:
                Value = Inspector.AddRow<platform::TInspectorTextPickRow>();
                Value->PopupBorder = platform::TPopupBorder::pbSingle;
                A->FillPickList(Value->Items);
                break;
        }
        Value->Caption = A->Title;
        auto* Complex = Inspector.AddRow<platform::TInspectorComplexRow>();
        Complex->Caption = A->Title;
        // The value and match rows are shown side by side in the complex row, not below it.
        Complex->Expanded = false;
        Complex->AddComplexItem(Value);
        Value->MoveTo(Complex);
        if (WithMatchRows) {
            auto* Match = Inspector.AddRow<platform::TInspectorTextPickRow>();
            for (const std::string& Name : MatchNames()) Match->Items.Add(Name);
            // Every match row starts at "Any", whatever the attribute's MatchMode holds;
            // ShowMatchMode brings the stored mode into the row.
            Match->SetText(MatchNames()[0]);
            Match->Caption = A->Title + " Match";
            Match->DropDownListStyle = true;
            Match->ImmediateDropDown = true;
            Match->PopupBorder = platform::TPopupBorder::pbSingle;
            A->MatchRow = Match;
            platform::TInspectorComplexItem& Item = Complex->AddComplexItem(Match);
            Item.Fixed = true;
            Item.Width = 70;
            Match->MoveTo(Complex);
        }
        if (!A->Category.empty()) {
            // A reference into the map: a new key starts as null, and the row assigned below is
            // stored under it for later attributes.
            TInspectorRow*& Category = Categories[platform::UpperCase(A->Category)];
            if (!Category) {
                Category = Inspector.AddRow<platform::TInspectorDBRow>();
                Category->IsCategory = true;
                Category->Caption = A->Category;
            }
            Complex->MoveTo(Category);
        }
        Value->ImageIndex = 0;
        // Only the value row carries the attribute; the match row is reached through A->MatchRow.
        Value->Tag = A;
    }
}

void ShowMatchMode(TAttribute& A) {
    auto* Row = dynamic_cast<platform::TInspectorTextPickRow*>(A.MatchRow);
    // An attribute without a match row, or with a mode above 2, leaves the display as it is.
    if (Row && A.MatchMode < MatchNames().size()) Row->SetText(MatchNames()[A.MatchMode]);
}

// The reverse of ShowMatchMode: the position of the row's text in the list becomes the mode, so
// "Different" gives 2. Text that matches no name keeps the mode the attribute had.
void ReadMatchMode(TAttribute& A) {
    auto* Row = dynamic_cast<platform::TInspectorTextPickRow*>(A.MatchRow);
    if (!Row) return;
    const std::string Text = Row->Text();
    for (std::size_t I = 0; I < MatchNames().size(); ++I)
        if (platform::CompareAnsiText(MatchNames()[I], Text, false) == 0) {
            A.MatchMode = static_cast<Byte>(I);
            return;
        }
}

}  // namespace trazelle
