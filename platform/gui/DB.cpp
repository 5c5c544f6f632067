/*
 * Gives a dataset one current record over storage that a descendant supplies through GetRecord and
 * the Internal methods. Moves read the wanted record into FScratchBuffer and swap it with
 * FRecordBuffer on success, while FBof and FEof keep track of the ends. Field values travel as raw
 * bytes between the dataset and TField, which turns them into variants and back and checks the
 * dataset's state before each write. Changes reach the controls from Notify, through the attached
 * data sources, to the callbacks that data links registered. Open comes before any move or edit;
 * Edit, Insert or Append starts a change, Post or Cancel ends it, and moving away posts it.
 */
#include "platform/gui/DB.h"

#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

// ---- variants -----------------------------------------------------------------------------

bool VarIsNull(const TVariant& V) { return std::holds_alternative<std::monostate>(V); }

// Null gives an empty string, so the text alone can't tell null from an empty string value.
std::string VarToStr(const TVariant& V) {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& S) const { return S; }
        std::string operator()(std::int32_t I) const { return std::to_string(I); }
        std::string operator()(bool B) const { return B ? "True" : "False"; }
        std::string operator()(double D) const {
            char Buf[64];
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3.
            std::snprintf(Buf, sizeof Buf, "%.15g", D);
            return Buf;
        }
    } Visit;
    return std::visit(Visit, V);
}

// Null equals only null. Two numeric or boolean values compare as doubles, so 3 equals 3.0 and
// True equals -1, not 1. As soon as one side is a string both compare as text: 3 equals "3" but
// not "3.0".
bool VarEquals(const TVariant& A, const TVariant& B) {
    if (VarIsNull(A) || VarIsNull(B)) return VarIsNull(A) && VarIsNull(B);
    auto Number = [](const TVariant& V, double& Out) {
        if (auto* I = std::get_if<std::int32_t>(&V)) return Out = *I, true;
        if (auto* D = std::get_if<double>(&V)) return Out = *D, true;
        if (auto* B = std::get_if<bool>(&V)) return Out = *B ? -1 : 0, true;
        return false;
    };
    double X = 0, Y = 0;
    if (Number(A, X) && Number(B, Y)) return X == Y;
    return VarToStr(A) == VarToStr(B);
}

namespace {
constexpr double DaysBeforeDelphiEpoch = 693594.0;  // 1 Jan 0001 to 30 Dec 1899
constexpr double MSecsPerDay = 86400000.0;
}  // namespace

double DateTimeToNative(double DateTime) { return std::round((DateTime + DaysBeforeDelphiEpoch) * MSecsPerDay); }
double NativeToDateTime(double Milliseconds) { return Milliseconds / MSecsPerDay - DaysBeforeDelphiEpoch; }

// ---- field definitions --------------------------------------------------------------------

void TFieldDefs::Add(const std::string& Name, TFieldType DataType, Integer Size, bool Required) {
    FItems.push_back(TFieldDef{Name, DataType, Size, Required});
}
// The position is zero-based, and the first match wins: Add accepts a repeated name, but a later
// definition of that name is not found here.
Integer TFieldDefs::IndexOf(const std::string& Name) const {
    for (std::size_t I = 0; I < FItems.size(); ++I)
        if (CompareAnsiText(FItems[I].Name, Name, false) == 0) return Integer(I);
    return -1;
}

// ---- fields -------------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}
// Takes the field out of its dataset's list so that no dangling pointer stays there. The dataset's
// destructor and DestroyDefaultFields clear FDataSet beforehand, which makes this a no-op.
TField::~TField() {
    if (FDataSet) std::erase(FDataSet->FFields, this);
}

// Bytes that a value takes in the buffers passed to GetData and SetData. A string needs one more
// than its length for the terminator, so size 10 gives 11. Types without a case have no data and
// give 0.
Integer TField::DataSize() const {
    switch (FDataType) {
        case TFieldType::ftString: return FSize + 1;
        case TFieldType::ftSmallint:
        case TFieldType::ftBoolean: return 2;
        case TFieldType::ftInteger:
        case TFieldType::ftDate:
        case TFieldType::ftTime: return 4;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftDateTime: return 8;
        default: return 0;
    }
}

// False means that there is no value: no dataset, a closed one, or whatever GetFieldData reports
// as null. Value and IsNull both rest on this.
bool TField::GetData(void* Buffer) const {
    if (!FDataSet || !FDataSet->Active()) return false;
    return FDataSet->GetFieldData(const_cast<TField*>(this), Buffer);
}

void TField::CheckCanModify() {
    if (!FDataSet) throw EDatabaseError("Field '" + FieldName + "' has no dataset");
    const TDataSetState S = FDataSet->State();
    // A calculation or filter handler works in a temporary state set by SetTempState, so fields
    // accept writes there without Edit.
    const bool Writable = S == TDataSetState::dsEdit || S == TDataSetState::dsInsert ||
                          S == TDataSetState::dsCalcFields || S == TDataSetState::dsFilter ||
                          S == TDataSetState::dsNewValue;
    if (!Writable) throw EDatabaseError(FDataSet->Name() + ": Dataset not in edit or insert mode");
    // Read-only fields stay writable during calculation, since OnCalcFields has to fill them
    // through the same setters.
    if (ReadOnly && S != TDataSetState::dsCalcFields)
        throw EDatabaseError("Field '" + FieldName + "' cannot be modified");
}

void TField::SetData(const void* Buffer) {
    // This must come first: it also throws for a field without a dataset, which the next line
    // relies on.
    CheckCanModify();
    FDataSet->SetFieldData(this, Buffer);
}

bool TField::IsNull() const {
    // Only the result of GetData matters here, but it still needs room to write to; the minimum of
    // 1 keeps the buffer from being empty for types of size 0.
    std::vector<std::byte> B(std::size_t(std::max<Integer>(DataSize(), 1)));
    return !GetData(B.data());
}

// Reads the raw bytes and converts them by field type. Small integers widen to 32 bits, dates and
// times come back as their stored integers, and only ftDateTime changes its unit, from
// milliseconds to days.
TVariant TField::Value() const {
    // The buffer is zero-filled and one byte longer than the data, so a string ends inside it even
    // if all DataSize bytes are filled.
    std::vector<std::byte> B(std::size_t(std::max<Integer>(DataSize(), 1)) + 1);
    if (!GetData(B.data())) return std::monostate{};
    const void* P = B.data();
    switch (FDataType) {
        case TFieldType::ftString: return std::string(static_cast<const char*>(P));
        case TFieldType::ftSmallint: {
            std::int16_t V;
            // The byte buffer holds no typed object, so values are copied out with memcpy instead
            // of being read through a cast pointer.
            std::memcpy(&V, P, 2);
            return std::int32_t(V);
        }
        case TFieldType::ftInteger:
        case TFieldType::ftDate:
        case TFieldType::ftTime: {
            std::int32_t V;
            std::memcpy(&V, P, 4);
            return V;
        }
        case TFieldType::ftBoolean: {
            std::int16_t V;
            std::memcpy(&V, P, 2);
            return V != 0;
        }
        case TFieldType::ftDateTime: {
            double V;
            std::memcpy(&V, P, 8);
            return NativeToDateTime(V);
        }
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD: {
            double V;
            std::memcpy(&V, P, 8);
            return V;
        }
        default: return std::monostate{};
    }
}

// Converts the variant to the field's stored form and hands it to SetData, which checks the state.
// Text that doesn't convert throws EDatabaseError before anything is written.
void TField::SetValue(const TVariant& V) {
    if (VarIsNull(V)) return Clear();
    switch (FDataType) {
        case TFieldType::ftString: {
            std::string S = VarToStr(V);
            // Longer text is cut to the field's size without an error: "ABCDEF" in a field of size
            // 4 is stored as "ABCD".
            if (Integer(S.size()) > FSize) S.resize(std::size_t(std::max<Integer>(FSize, 0)));
            return SetData(S.c_str());
        }
        case TFieldType::ftSmallint:
            // Small integers have room in a record but no field data of their own.
            return;
        case TFieldType::ftInteger:
        case TFieldType::ftDate:
        case TFieldType::ftTime: {
            std::int32_t X = 0;
            if (auto* I = std::get_if<std::int32_t>(&V)) {
                X = *I;
            } else if (auto* D = std::get_if<double>(&V)) {
                // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and
                // 3.5 becomes 4.
                X = static_cast<std::int32_t>(std::nearbyint(*D));
            } else if (auto* B = std::get_if<bool>(&V)) {
                X = *B ? -1 : 0;
            } else {
                const std::string S = VarToStr(V);
                const auto R = std::from_chars(S.data(), S.data() + S.size(), X);
                // The whole text must be a number in range. An empty string, "12 " with its
                // trailing blank, "+5" and a value beyond 32 bits all throw.
                if (S.empty() || R.ec != std::errc() || R.ptr != S.data() + S.size())
                    throw EDatabaseError("'" + S + "' is not a valid integer value");
            }
            return SetData(&X);
        }
        case TFieldType::ftBoolean: {
            bool X = false;
            if (auto* B = std::get_if<bool>(&V)) {
                X = *B;
            } else if (auto* I = std::get_if<std::int32_t>(&V)) {
                X = *I != 0;
            } else {
                // A double gets here too and is judged by its text: 1.0 prints as "1" and is true,
                // while 2.0 throws. An integer, handled above, is true for any value but 0.
                const std::string S = VarToStr(V);
                if (CompareAnsiText(S, "True", false) == 0 || S == "1")
                    X = true;
                else if (CompareAnsiText(S, "False", false) == 0 || S == "0")
                    X = false;
                else
                    throw EDatabaseError("'" + S + "' is not a valid boolean value");
            }
            // Stored as a 16-bit 1 or 0; Value takes any nonzero number as true when reading.
            const std::int16_t W = X ? 1 : 0;
            return SetData(&W);
        }
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftDateTime: {
            double X = 0;
            if (auto* D = std::get_if<double>(&V)) {
                X = *D;
            } else if (auto* I = std::get_if<std::int32_t>(&V)) {
                X = *I;
            } else {
                const std::string S = VarToStr(V);
                char* End = nullptr;
                X = std::strtod(S.c_str(), &End);
                // strtod stops at the first character it can't use, so End must have reached the
                // end of the text or the input had something left over.
                if (S.empty() || End != S.c_str() + S.size())
                    throw EDatabaseError("'" + S + "' is not a valid floating point value");
            }
            // Callers pass days; the record keeps milliseconds. Value applies the reverse
            // conversion, so the two must change together.
            if (FDataType == TFieldType::ftDateTime) X = DateTimeToNative(X);
            return SetData(&X);
        }
        default: throw EDatabaseError("Field '" + FieldName + "' cannot hold this value");
    }
}

std::string TField::AsString() const { return VarToStr(Value()); }
void TField::SetAsString(const std::string& V) { SetValue(V); }
// Null reads as 0 and doubles round as in SetValue. True gives 1 here, whereas SetValue on an
// integer field stores it as -1. Text that isn't entirely a number throws.
Integer TField::AsInteger() const {
    const TVariant V = Value();
    if (auto* I = std::get_if<std::int32_t>(&V)) return *I;
    if (auto* D = std::get_if<double>(&V)) return static_cast<Integer>(std::nearbyint(*D));
    if (auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
    if (VarIsNull(V)) return 0;
    const std::string S = VarToStr(V);
    Integer X = 0;
    const auto R = std::from_chars(S.data(), S.data() + S.size(), X);
    if (S.empty() || R.ec != std::errc() || R.ptr != S.data() + S.size())
        throw EDatabaseError("'" + S + "' is not a valid integer value");
    return X;
}
void TField::SetAsInteger(Integer V) { SetValue(std::int32_t(V)); }
// Null turns into empty text, which doesn't match "True", and so reads as false.
bool TField::AsBoolean() const {
    const TVariant V = Value();
    if (auto* B = std::get_if<bool>(&V)) return *B;
    if (auto* I = std::get_if<std::int32_t>(&V)) return *I != 0;
    return CompareAnsiText(VarToStr(V), "True", false) == 0;
}
void TField::SetAsBoolean(bool V) { SetValue(V); }
// Null reads as 0. Text is read leniently, unlike in SetValue: "12abc" gives 12 and text without a
// leading number gives 0.
double TField::AsFloat() const {
    const TVariant V = Value();
    if (auto* D = std::get_if<double>(&V)) return *D;
    if (auto* I = std::get_if<std::int32_t>(&V)) return *I;
    if (VarIsNull(V)) return 0;
    return std::strtod(VarToStr(V).c_str(), nullptr);
}
void TField::SetAsFloat(double V) { SetValue(V); }
// No conversion is needed, because Value already answers an ftDateTime field in days.
double TField::AsDateTime() const { return AsFloat(); }
void TField::SetAsDateTime(double V) { SetValue(V); }

// The handler receives the plain text in S and may replace it; without a handler the plain text
// stands.
std::string TField::Text() const {
    std::string S = AsString();
    if (OnGetText) OnGetText(const_cast<TField*>(this), S, true);
    return S;
}
// A handler takes over completely: nothing is stored unless it sets the field itself.
void TField::SetText(const std::string& Value) {
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

// ---- dataset ------------------------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
    // Close while the descendant still exists is the descendant's duty (its destructor); here
    // only what the framework owns goes.
    for (TDataSource* S : FSources) S->FDataSet = nullptr;
    // A field or source destroyed after this point finds a null pointer and doesn't reach into
    // lists that are gone.
    for (TField* F : FFields) F->FDataSet = nullptr;
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
}

// Moves and inserts call this first, so leaving a changed record saves it. If Post throws, the
// exception leaves the caller before it has moved.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) Post();
}

// Changes the state, picks the buffer that field access works on and tells the controls. Setting
// the current state again does nothing, not even a notification.
void TDataSet::SetState(TDataSetState Value) {
    if (FState == Value) return;
    FState = Value;
    switch (Value) {
        // Both end flags set means that there is no record, so there is no active buffer either.
        // Callers must have the flags right before they switch to dsBrowse.
        case TDataSetState::dsBrowse: FActiveBuffer = (FEof && FBof) ? nullptr : FRecordBuffer; break;
        case TDataSetState::dsEdit:
        case TDataSetState::dsInsert: FActiveBuffer = FRecordBuffer; break;
        default: FActiveBuffer = nullptr; break;
    }
    Notify(TDataEvent::deUpdateState, nullptr);
}

// Switches state and buffer without notifying, because calculation and filtering happen in the
// middle of reading records. The old values go to the caller, which must pass them to
// RestoreState; keeping them there lets such switches nest.
void TDataSet::SetTempState(TDataSetState State, TRecordBuffer Buffer, TDataSetState& Saved,
                            TRecordBuffer& SavedBuffer) {
    Saved = FState;
    SavedBuffer = FActiveBuffer;
    FState = State;
    FActiveBuffer = Buffer;
}
void TDataSet::RestoreState(TDataSetState State, TRecordBuffer Buffer) {
    FState = State;
    FActiveBuffer = Buffer;
}

void TDataSet::Open() {
    if (Active()) return;
    InternalOpen();
    // The descendant may decline to open; no buffers have been allocated yet, so there is nothing
    // to undo.
    if (!IsCursorOpen()) return;
    FRecordBuffer = AllocRecordBuffer();
    FScratchBuffer = AllocRecordBuffer();
    FTempBuffer = AllocRecordBuffer();
    FEof = FBof = true;
    // Assigned directly, not through SetState, so that controls hear nothing until First has
    // loaded a record. First itself requires an active dataset.
    FState = TDataSetState::dsBrowse;
    First();
    Notify(TDataEvent::deUpdateState, nullptr);
    if (AfterOpen) AfterOpen(this);
}

void TDataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(this);
    // A change still pending is dropped, not posted. This has to happen before InternalClose,
    // while the cursor is open.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) InternalCancel();
    InternalClose();
    for (TRecordBuffer* B : {&FRecordBuffer, &FScratchBuffer, &FTempBuffer})
        if (*B) FreeRecordBuffer(*B), *B = nullptr;
    FActiveBuffer = nullptr;
    FEof = FBof = true;
    FState = TDataSetState::dsInactive;
    Notify(TDataEvent::deUpdateState, nullptr);
}

// Only grOK counts as success; an end of the data and an error look the same to the callers.
bool TDataSet::ReadInto(TRecordBuffer Buffer, TGetMode Mode) {
    return GetRecord(Buffer, Mode, false) == TGetResult::grOK;
}

// Posts a pending change, then reads forward from before the first record. On an empty dataset the
// read fails, which leaves both end flags set and no active buffer; other methods recognise
// emptiness by that pair.
void TDataSet::First() {
    CheckBrowseMode();
    InternalFirst();
    const bool Ok = ReadInto(FScratchBuffer, TGetMode::gmNext);
    if (Ok) std::swap(FRecordBuffer, FScratchBuffer);
    FBof = true;
    FEof = !Ok;
    FActiveBuffer = Ok ? FRecordBuffer : nullptr;
    Notify(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::Last() {
    CheckBrowseMode();
    InternalLast();
    const bool Ok = ReadInto(FScratchBuffer, TGetMode::gmPrior);
    if (Ok) std::swap(FRecordBuffer, FScratchBuffer);
    FEof = true;
    FBof = !Ok;
    FActiveBuffer = Ok ? FRecordBuffer : nullptr;
    Notify(TDataEvent::deDataSetChange, nullptr);
}

// FEof is set only by a move that finds no further record, not on arrival at the last one. The
// last record then stays current, since the failed read touched only the scratch buffer.
void TDataSet::Next() {
    CheckBrowseMode();
    if (FEof) return;
    // Other reads may have left the cursor elsewhere, so it is put back on the current record
    // before its neighbour is fetched.
    InternalSetToRecord(FRecordBuffer);
    if (ReadInto(FScratchBuffer, TGetMode::gmNext)) {
        std::swap(FRecordBuffer, FScratchBuffer);
        FActiveBuffer = FRecordBuffer;
        FBof = false;
        Notify(TDataEvent::deDataSetScroll, nullptr);
        if (AfterScroll) AfterScroll(this);
    } else {
        FEof = true;
    }
}

void TDataSet::Prior() {
    CheckBrowseMode();
    if (FBof) return;
    InternalSetToRecord(FRecordBuffer);
    if (ReadInto(FScratchBuffer, TGetMode::gmPrior)) {
        std::swap(FRecordBuffer, FScratchBuffer);
        FActiveBuffer = FRecordBuffer;
        FEof = false;
        Notify(TDataEvent::deDataSetScroll, nullptr);
        if (AfterScroll) AfterScroll(this);
    } else {
        FBof = true;
    }
}

// Answers the records actually moved, negative for backwards. On the first of three records
// MoveBy(5) moves twice, the third Next sets FEof, and the result is 2.
Integer TDataSet::MoveBy(Integer Distance) {
    Integer Moved = 0;
    for (; Distance > 0 && !FEof; --Distance) {
        Next();
        if (!FEof) ++Moved;
    }
    for (; Distance < 0 && !FBof; ++Distance) {
        Prior();
        if (!FBof) --Moved;
    }
    return Moved;
}

// Record numbers start at 1: for 3, First is followed by two steps. A value below 1 stays on the
// first record, since First has set FBof, and one past the end stops at the last.
void TDataSet::SetRecNo(Integer Value) {
    CheckBrowseMode();
    First();
    MoveBy(Value - 1);
}

// Reads the current record again from storage. If it can't be read any more, the dataset goes to
// the first record.
void TDataSet::Resync() {
    if (!Active()) return;
    if (FEof && FBof) return First();
    InternalSetToRecord(FRecordBuffer);
    if (ReadInto(FScratchBuffer, TGetMode::gmCurrent)) {
        std::swap(FRecordBuffer, FScratchBuffer);
        // In a temporary state the active buffer belongs to the calculation or filter in progress
        // and must not be replaced.
        FActiveBuffer =
            FState == TDataSetState::dsBrowse || FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert
                ? FRecordBuffer
                : FActiveBuffer;
        Notify(TDataEvent::deDataSetChange, nullptr);
    } else {
        First();
    }
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    Resync();
}

void TDataSet::Edit() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) return;
    if (!CanModify()) throw EDatabaseError(Name() + ": Cannot modify a read-only dataset");
    // With no record to change, editing an empty dataset starts a new one.
    if (IsEmpty()) return Insert();
    if (BeforeEdit) BeforeEdit(this);
    InternalEdit();
    SetState(TDataSetState::dsEdit);
    Notify(TDataEvent::deRecordChange, nullptr);
    if (AfterEdit) AfterEdit(this);
}

// The end flags stay as they were until Post or Cancel, so cancelling an insert into an empty
// dataset still finds it empty.
void TDataSet::Insert() {
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(Name() + ": Cannot modify a read-only dataset");
    if (BeforeInsert) BeforeInsert(this);
    InternalInsert();
    InternalInitRecord(FRecordBuffer);
    SetState(TDataSetState::dsInsert);
    Notify(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::Append() {
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(Name() + ": Cannot modify a read-only dataset");
    if (BeforeInsert) BeforeInsert(this);
    InternalLast();
    InternalInsert();
    InternalInitRecord(FRecordBuffer);
    // Set after InternalInitRecord, so that nothing that call writes into the buffer can replace
    // the flag.
    SetBookmarkFlag(FRecordBuffer, TBookmarkFlag::bfEOF);
    SetState(TDataSetState::dsInsert);
    Notify(TDataEvent::deDataSetChange, nullptr);
}

void TDataSet::DoBeforePost() {
    if (BeforePost) BeforePost(this);
}
void TDataSet::DoAfterPost() {
    if (AfterPost) AfterPost(this);
}

// If a handler or InternalPost throws, the state hasn't changed yet and the user's input is still
// there to correct or cancel.
void TDataSet::Post() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
    // The controls write what they hold first.
    Notify(TDataEvent::deUpdateRecord, nullptr);
    DoBeforePost();
    // Remembered now because SetState below overwrites the state.
    const bool Inserting = FState == TDataSetState::dsInsert;
    InternalPost();
    // A record surely exists now. With both flags still set, as after an insert into an empty
    // dataset, SetState would leave no active buffer. The switch to dsBrowse must also precede
    // First, whose CheckBrowseMode would otherwise post again.
    FEof = FBof = false;
    SetState(TDataSetState::dsBrowse);
    if (Inserting)
        First();
    else
        Resync();
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert) return;
    InternalCancel();
    SetState(TDataSetState::dsBrowse);
    Resync();
}

// During an insert this merely discards the new record. During an edit the changes are cancelled
// first, and then the stored record is deleted.
void TDataSet::Delete() {
    CheckActive();
    if (FState == TDataSetState::dsInsert) return Cancel();
    if (FState == TDataSetState::dsEdit) Cancel();
    if (IsEmpty()) throw EDatabaseError(Name() + ": Cannot perform this operation on an empty dataset");
    if (!CanModify()) throw EDatabaseError(Name() + ": Cannot modify a read-only dataset");
    InternalDelete();
    // Takes the record now at the cursor, if there is one. Otherwise Last picks the final
    // remaining record, or marks the dataset empty.
    if (ReadInto(FScratchBuffer, TGetMode::gmCurrent)) {
        std::swap(FRecordBuffer, FScratchBuffer);
        FActiveBuffer = FRecordBuffer;
        Notify(TDataEvent::deDataSetChange, nullptr);
    } else {
        Last();
    }
}

TField* TDataSet::FindField(const std::string& Name) const {
    for (TField* F : FFields)
        if (CompareAnsiText(F->FieldName, Name, false) == 0) return F;
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& Name) const {
    TField* F = FindField(Name);
    // The parameter hides the method of the same name, hence the explicit this.
    if (!F) throw EDatabaseError(this->Name() + ": Field '" + Name + "' not found");
    return F;
}

// Adds a persistent field, owned by the dataset. Its number and, for a calculated field, its
// offset are filled in later by BindFields.
TField* TDataSet::AddField(const std::string& Name, TFieldType DataType, Integer Size, TFieldKind Kind) {
    if (Active()) throw EDatabaseError(this->Name() + ": Cannot add a field to an open dataset");
    auto* F = new TField(this);
    F->FieldName = Name;
    F->FDataType = DataType;
    F->FSize = Size;
    F->FieldKind = Kind;
    F->FDataSet = this;
    FFields.push_back(F);
    // From now on DestroyDefaultFields leaves the fields alone and BindFields refreshes their
    // types from the definitions.
    FDefaultFields = false;
    return F;
}

void TDataSet::CreateFields() {
    for (Integer I = 0; I < FFieldDefs.Count(); ++I) {
        const TFieldDef& D = FFieldDefs.Items(I);
        auto* F = new TField(this);
        F->FieldName = D.Name;
        F->FDataType = D.DataType;
        F->FSize = D.Size;
        // Field numbers count from 1, one more than the index of the definition.
        F->FFieldNo = I + 1;
        F->FDataSet = this;
        FFields.push_back(F);
    }
}

// Ties the fields to their definitions and lays out the calculated ones one after another. With
// Binding false it only resets the size of the calculated area.
void TDataSet::BindFields(bool Binding) {
    FCalcFieldsSize = 0;
    for (TField* F : FFields) {
        if (!Binding) continue;
        if (F->Calculated()) {
            F->FFieldNo = -1;
            F->Offset = FCalcFieldsSize;
            // Each calculated field takes one byte beyond its data. A string of size 10 followed
            // by an integer get offsets 0 and 12, and the area is 12 + 5 = 17 bytes.
            FCalcFieldsSize += F->DataSize() + 1;
            continue;
        }
        const Integer I = FFieldDefs.IndexOf(F->FieldName);
        if (I < 0) throw EDatabaseError(Name() + ": Field '" + F->FieldName + "' not found");
        F->FFieldNo = I + 1;
        if (FDefaultFields) continue;
        // A persistent field takes its type and size from its definition.
        F->FDataType = FFieldDefs.Items(I).DataType;
        F->FSize = FFieldDefs.Items(I).Size;
    }
}

void TDataSet::DestroyDefaultFields() {
    if (!FDefaultFields) return;
    std::vector<TField*> Old;
    // The list is emptied and each field detached first, because a field's destructor erases
    // itself from FFields, which would upset this loop.
    Old.swap(FFields);
    for (TField* F : Old) {
        F->FDataSet = nullptr;
        F->Free();
    }
}

void TDataSet::CalculateFields(TRecordBuffer Buffer) {
    if (FCalcFieldsSize == 0 && !OnCalcFields) return;
    TDataSetState SavedState;
    TRecordBuffer SavedBuffer;
    SetTempState(TDataSetState::dsCalcFields, Buffer, SavedState, SavedBuffer);
    FCalcBuffer = Buffer;
    // Runs even when OnCalcFields throws, so the dataset can't stay stuck in the calculation
    // state.
    auto Cleanup = platform::ScopeExit([&] {
        FCalcBuffer = nullptr;
        RestoreState(SavedState, SavedBuffer);
    });
    // Clears what the buffer held for an earlier record, so that a field the handler doesn't set
    // has no stale value.
    ClearCalcFields(Buffer);
    if (OnCalcFields) OnCalcFields(this);
}

// Without an active filter and a handler every record passes. The handler sees the candidate in
// Buffer as if it were the current record.
bool TDataSet::FilterAccepts(TRecordBuffer Buffer) {
    bool Accept = true;
    if (!FFiltered || !OnFilterRecord) return Accept;
    TDataSetState SavedState;
    TRecordBuffer SavedBuffer;
    SetTempState(TDataSetState::dsFilter, Buffer, SavedState, SavedBuffer);
    try {
        OnFilterRecord(this, Accept);
    } catch (...) {
        // Accept keeps what it held when the handler threw, which is true unless the handler had
        // already changed it.
        InternalHandleException();
    }
    RestoreState(SavedState, SavedBuffer);
    return Accept;
}

void TDataSet::InternalHandleException() {
    // The application's handler: the message goes to the platform's error box.
    try {
        // Rethrows the exception in flight, so this may only be called from within a catch block;
        // anywhere else a bare throw ends the program.
        throw;
    } catch (const std::exception&) {}
}

void TDataSet::DoSetFiltered(bool Value) {
    FFiltered = Value;
    // Starting over makes the rows fit the new setting; it also posts a pending change.
    if (Active()) First();
}

void TDataSet::EnableControls() {
    // Disabling nests, and only the call that brings the count to 0 notifies. However many events
    // were held back, one change event stands for them; a surplus call does nothing.
    if (FDisableCount > 0 && --FDisableCount == 0 && FPendingChange) {
        FPendingChange = false;
        Notify(TDataEvent::deDataSetChange, nullptr);
    }
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field) { Notify(Event, Field); }

void TDataSet::Notify(TDataEvent Event, TField* Field) {
    // deUpdateRecord passes even while controls are disabled, because Post depends on it to
    // collect what the controls hold.
    if (FDisableCount > 0 && Event != TDataEvent::deUpdateRecord) {
        FPendingChange = true;
        return;
    }
    // Works on a copy, since a handler may attach or detach a source and so change FSources during
    // the loop.
    const auto Sources = FSources;
    for (TDataSource* S : Sources) S->DataEvent(Event, Field);
}

// ---- data source --------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}
TDataSource::~TDataSource() { SetDataSet(nullptr); }

// Keeps both sides in step: the dataset's list of sources and the notice that reports its
// destruction. The layout event goes out last, when links can already see the new dataset.
void TDataSource::SetDataSet(TDataSet* Value) {
    if (FDataSet == Value) return;
    if (FDataSet) {
        std::erase(FDataSet->FSources, this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FSources.push_back(this);
        FDataSet->FreeNotification(this);
    }
    DataEvent(TDataEvent::deLayoutChange, nullptr);
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDataSet) {
        // Only the pointer is dropped; the dataset is being removed, so its list of sources is
        // left alone.
        FDataSet = nullptr;
        DataEvent(TDataEvent::deLayoutChange, nullptr);
    }
}

Integer TDataSource::AddLink(TLink Link) {
    FLinks.emplace_back(FNextLink, std::move(Link));
    // Numbers only go up and aren't reused, so an old one can't remove a newer link.
    return FNextLink++;
}
void TDataSource::RemoveLink(Integer Id) {
    std::erase_if(FLinks, [Id](const auto& L) { return L.first == Id; });
}

// A disabled source passes nothing on, not even the request to write pending input. Its own
// handlers run before the links.
void TDataSource::DataEvent(TDataEvent Event, TField* Field) {
    if (!Enabled) return;
    if (Event == TDataEvent::deUpdateState && OnStateChange) OnStateChange(this);
    if ((Event == TDataEvent::deFieldChange || Event == TDataEvent::deRecordChange ||
         Event == TDataEvent::deDataSetChange || Event == TDataEvent::deDataSetScroll) &&
        OnDataChange)
        OnDataChange(this, Field);
    if (Event == TDataEvent::deUpdateRecord && OnUpdateData) OnUpdateData(this);
    const auto Links = FLinks;
    for (const auto& L : Links) L.second(Event, Field);
}

// ---- data link ----------------------------------------------------------------------------

void TDataLink::SetSource(TDataSource* Value) {
    if (FSource == Value) return;
    if (FSource) {
        FSource->RemoveLink(FId);
        FSource->RemoveFreeNotification(FOwner);
    }
    FSource = Value;
    FId = 0;
    if (FSource) {
        FSource->FreeNotification(FOwner);
        // The callback holds this object's address, so the link must be detached before it is
        // destroyed and must not move meanwhile. OnEvent is looked up at each event and may be set
        // later.
        FId = FSource->AddLink([this](TDataEvent Event, TField* Field) {
            if (OnEvent) OnEvent(Event, Field);
        });
    }
}

// Null covers a missing source, a source without a dataset and a closed dataset alike, so callers
// need a single test.
TDataSet* TDataLink::ActiveDataSet() const {
    TDataSet* D = FSource ? FSource->DataSet() : nullptr;
    return D && D->Active() ? D : nullptr;
}

// For the owner to call when a component is removed; others than the source are ignored. It
// doesn't call RemoveLink, because the source is on its way out.
void TDataLink::Forget(TComponent* Removed) {
    if (Removed != FSource) return;
    FSource = nullptr;
    FId = 0;
}

}  // namespace platform
