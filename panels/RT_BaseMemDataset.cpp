/*
 * Keeps dataset records in flat memory blocks and moves values between those blocks, the dataset's
 * fields and a store that a descendant reaches through hooks. Opening gives each field a slot
 * offset. After that GetRecord moves the store's cursor, applies the filter and fills a buffer
 * through ReadRecord, field access works on the buffer that the dataset's state selects, and
 * InternalPost hands the slots back through WriteRecord. Memo and graphic slots hold pointers to
 * streams that the buffer owns, so the layout may not change between the allocation of a buffer
 * and its release.
 */
#include "panels/RT_BaseMemDataset.h"

#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace trazelle {

using platform::TDataSetState;
using platform::TField;
using platform::TFieldType;
using platform::TGetMode;
using platform::TGetResult;
using platform::TVariant;

// ---- memory stream --------------------------------------------------------------------------

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
    // The position never passes the size, because SetPosition clamps it and Clear and LoadFrom
    // reset it, so the subtraction cannot wrap. With 10 bytes, position 8 and Count 5, two bytes
    // are read and the position ends at 10.
    const std::size_t N = std::min(Count, FData.size() - FPosition);
    if (N) std::memcpy(Buffer, FData.data() + FPosition, N);
    FPosition += N;
    return N;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
    if (Count == 0) return 0;
    // Bytes inside the present size are overwritten and only the part past the end grows the
    // block: size 10, position 8 and Count 5 give a size of 13.
    if (FPosition + Count > FData.size()) FData.resize(FPosition + Count);
    std::memcpy(FData.data() + FPosition, Buffer, Count);
    FPosition += Count;
    return Count;
}

void TMemoryStream::LoadFrom(const TMemoryStream& Source) {
    // Loading a stream from itself keeps its bytes and only rewinds it.
    if (&Source != this) FData = Source.FData;
    FPosition = 0;
}

// ---- blob stream ------------------------------------------------------------------------------

TMemBlobStream::TMemBlobStream(TField* AField, TBlobStreamMode AMode)
    : FField(AField), FMode(AMode), FDataSet(AField ? dynamic_cast<TBaseMemDataset*>(AField->DataSet()) : nullptr) {
    // For bmWrite the stream starts empty, so what is written replaces the record's whole value
    // instead of changing part of it.
    if (FMode == TBlobStreamMode::bmWrite) return;
    Clear();
    // A field of another kind of dataset leaves FDataSet null: the stream then reads as empty and
    // the destructor drops whatever was written.
    if (!FDataSet) return;
    if (const TMemoryStream* Record = FDataSet->BlobStreamOf(FDataSet->ActiveRecordBuffer(), FField)) LoadFrom(*Record);
    SetPosition(0);
}

// The record's stream is looked up again here and not remembered from the constructor. The content
// therefore goes to whichever buffer is active at this moment, and the stream has to be destroyed
// while the dataset still stands on the same record.
TMemBlobStream::~TMemBlobStream() {
    if (!FModified || !FDataSet) return;
    if (TMemoryStream* Record = FDataSet->BlobStreamOf(FDataSet->ActiveRecordBuffer(), FField)) Record->LoadFrom(*this);
}

std::size_t TMemBlobStream::Write(const void* Buffer, std::size_t Count) {
    // Set even when Count is 0, so an empty write on a bmWrite stream clears the record's value
    // when the stream is destroyed.
    FModified = true;
    return TMemoryStream::Write(Buffer, Count);
}

// ---- values of the slots ------------------------------------------------------------------

namespace {

// Turns any variant into a 32-bit integer without throwing; a null value or text that starts with
// no number becomes 0.
std::int32_t VariantToInt(const TVariant& V) {
    if (auto* I = std::get_if<std::int32_t>(&V)) return *I;
    if (auto* D = std::get_if<double>(&V)) {
        // Must come before the clamp: a NaN passes through it, and converting that to an integer
        // is undefined.
        if (!std::isfinite(*D)) return 0;
        // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4. Values out of range stop at the limits, so 3000000000 gives 2147483647.
        return static_cast<std::int32_t>(std::clamp(std::nearbyint(*D), -2147483648.0, 2147483647.0));
    }
    if (auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
    if (auto* S = std::get_if<std::string>(&V)) {
        std::int32_t X = 0;
        // Parsing stops at the first character that is no digit, so "12abc" gives 12. Leading
        // blanks or a plus sign are not accepted, and a number too large for 32 bits gives 0.
        const auto R = std::from_chars(S->data(), S->data() + S->size(), X);
        return R.ec == std::errc() ? X : 0;
    }
    return 0;
}

bool VariantToBool(const TVariant& V) {
    if (auto* B = std::get_if<bool>(&V)) return *B;
    // Text is not judged as a number here: "2" is false, while the integer 2 is true.
    if (auto* S = std::get_if<std::string>(&V)) return platform::CompareAnsiText(*S, "True", false) == 0 || *S == "1";
    return VariantToInt(V) != 0;
}

double VariantToReal(const TVariant& V) {
    if (auto* D = std::get_if<double>(&V)) return *D;
    // Takes the number at the start of the text and gives 0 when there is none.
    if (auto* S = std::get_if<std::string>(&V)) return std::strtod(S->c_str(), nullptr);
    return VariantToInt(V);
}

// The storage forms of a slot. Several field types share one form, and None takes no bytes and is
// passed over when records are read and written.
enum class TSlotClass { Text, Int32, Bool16, Real, Blob, None };

TSlotClass ClassOf(TFieldType Type) {
    switch (Type) {
        case TFieldType::ftString: return TSlotClass::Text;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftDate:
        case TFieldType::ftTime: return TSlotClass::Int32;
        case TFieldType::ftBoolean: return TSlotClass::Bool16;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftDateTime: return TSlotClass::Real;
        case TFieldType::ftMemo:
        case TFieldType::ftGraphic: return TSlotClass::Blob;
        default: return TSlotClass::None;
    }
}

// Record info follows the data area: id (4), bookmark mark (4), bookmark flag (1), spare (3).
constexpr Integer InfoBookmarkMark = 4;
// Both constants count from the end of the data area. The whole info block is 12 bytes, a number
// that GetRecordSize and CalcAreaOffset use directly, so a change to its parts has to be made
// there too.
constexpr Integer InfoBookmarkFlag = 8;

}  // namespace

// ---- dataset --------------------------------------------------------------------------------

TBaseMemDataset::TBaseMemDataset(platform::TComponent* AOwner) : TDataSet(AOwner) {}

TBaseMemDataset::~TBaseMemDataset() {
    // The descendant has closed already; whatever is still open goes with the hooks of this
    // class alone.
    FBookmarks.clear();
}

Integer TBaseMemDataset::SlotSize(TFieldType Type, Integer Size) {
    switch (ClassOf(Type)) {
        // The extra byte holds the closing zero: a text of size 20 takes 21 bytes, and a negative
        // size still leaves 1.
        case TSlotClass::Text: return std::max<Integer>(Size, 0) + 1;
        case TSlotClass::Int32: return 4;
        case TSlotClass::Bool16: return 2;
        case TSlotClass::Real: return 8;
        case TSlotClass::Blob: return static_cast<Integer>(sizeof(TMemoryStream*));
        case TSlotClass::None: return 0;
    }
    return 0;
}

// Places the slots one after another without alignment, which is why values are moved in and out
// with memcpy and not through typed pointers. A text of size 10, an integer, a Boolean and a float
// get the offsets 0, 11, 15 and 17, and the data area is 25 bytes.
void TBaseMemDataset::BuildLayout() {
    FSlots.clear();
    FSlotIndex.clear();
    FFieldNames.clear();
    Integer Offset = 0;
    for (Integer I = 0; I < FieldCount(); ++I) {
        const TField* F = Fields(I);
        FFieldNames.push_back(F->FieldName);
        TSlot S{F->FieldName, F->DataType(), F->Size(), Offset};
        Offset += SlotSize(S.Type, S.Size);
        // The first field of a name is the one an offset lookup by name finds.
        FSlotIndex.emplace(platform::UpperCase(S.Name), FSlots.size());
        FSlots.push_back(std::move(S));
    }
    FDataSize = Offset;
}

// The result points into FSlots and holds until the next BuildLayout. Names are matched in upper
// case, so fields whose names differ only in case share the first one's slot.
const TBaseMemDataset::TSlot* TBaseMemDataset::SlotOf(const TField* Field) const {
    if (!Field) return nullptr;
    const auto It = FSlotIndex.find(platform::UpperCase(Field->FieldName));
    return It == FSlotIndex.end() ? nullptr : &FSlots[It->second];
}

Integer TBaseMemDataset::DataSize() const { return FDataSize; }

Integer TBaseMemDataset::FieldOffset(const TField* Field) const {
    const TSlot* S = SlotOf(Field);
    // The first slot also has offset 0, so this answer alone does not tell a known field from an
    // unknown one.
    return S ? S->Offset : 0;
}

Integer TBaseMemDataset::GetRecordSize() const {
    const Integer Size = DataSize() + 12 + CalcFieldsSize();
    return std::min<Integer>(Size, 65535);
}

Integer TBaseMemDataset::RecordIdOf(TRecordBuffer Buffer, Integer ADataSize) {
    // A null buffer gives -1. A buffer that was never read into gives 0, because its block starts
    // zero-filled.
    if (!Buffer) return -1;
    std::int32_t Id = 0;
    std::memcpy(&Id, Buffer + ADataSize, 4);
    return Id;
}

TBaseMemDataset::TRecordBuffer TBaseMemDataset::ActiveRecordBuffer() const {
    switch (State()) {
        // An empty dataset has no record to show, so its fields read as null. Edit and insert skip
        // that test, since the record being typed into an empty dataset must still be reachable.
        case TDataSetState::dsBrowse: return IsEmpty() ? nullptr : ActiveBuffer();
        case TDataSetState::dsEdit:
        case TDataSetState::dsInsert: return ActiveBuffer();
        case TDataSetState::dsCalcFields: return CalcBuffer();
        case TDataSetState::dsFilter: return TempBuffer();
        default: return nullptr;
    }
}

TMemoryStream* TBaseMemDataset::BlobStreamOf(TRecordBuffer Buffer, const TField* Field) const {
    const TSlot* S = SlotOf(Field);
    // The type test keeps the bytes of a text or number slot from being taken for a pointer.
    if (!Buffer || !S || !IsBlob(S->Type)) return nullptr;
    TMemoryStream* Stream = nullptr;
    std::memcpy(&Stream, Buffer + S->Offset, sizeof Stream);
    return Stream;
}

// Overwrites the pointers without freeing what they held, so it may run only on a new buffer or on
// one whose streams have just been freed.
void TBaseMemDataset::CreateBlobStreams(TRecordBuffer Buffer) {
    for (const TSlot& S : FSlots) {
        if (!IsBlob(S.Type)) continue;
        TMemoryStream* Stream = new TMemoryStream;
        std::memcpy(Buffer + S.Offset, &Stream, sizeof Stream);
    }
}

void TBaseMemDataset::FreeBlobStreams(TRecordBuffer Buffer) {
    for (const TSlot& S : FSlots) {
        if (!IsBlob(S.Type)) continue;
        TMemoryStream* Stream = nullptr;
        std::memcpy(&Stream, Buffer + S.Offset, sizeof Stream);
        delete Stream;
        // The null goes back into the slot, so a second release deletes nothing and ReadRecord
        // skips the slot.
        Stream = nullptr;
        std::memcpy(Buffer + S.Offset, &Stream, sizeof Stream);
    }
}

// Gives up what a buffer holds besides its own block: streams, record id and bookmark memory.
// FreeRecordId is also called for buffers that were never filled, so an override has to accept id
// 0.
void TBaseMemDataset::ReleaseRecord(TRecordBuffer Buffer) {
    if (!Buffer) return;
    FreeBlobStreams(Buffer);
    FreeRecordId(RecordIdOf(Buffer));
    std::int32_t Mark = 0;
    std::memcpy(&Mark, Buffer + DataSize() + InfoBookmarkMark, 4);
    // The mark tells that FBookmarks has an entry under this address. It must go before the block
    // is deleted, or a later buffer at the same address would inherit it.
    if (Mark) {
        FBookmarks.erase(Buffer);
        Mark = 0;
        std::memcpy(Buffer + DataSize() + InfoBookmarkMark, &Mark, 4);
    }
}

TBaseMemDataset::TRecordBuffer TBaseMemDataset::AllocRecordBuffer() {
    const std::size_t Size = std::size_t(GetRecordSize());
    // The closing parentheses zero the block, so id, bookmark mark and has-value bytes all start
    // as "nothing".
    auto* Buffer = new std::byte[Size]();
    CreateBlobStreams(Buffer);
    return Buffer;
}

void TBaseMemDataset::FreeRecordBuffer(TRecordBuffer& Buffer) {
    if (!Buffer) return;
    // Has to run before the delete, because it finds the streams and the id inside the block.
    ReleaseRecord(Buffer);
    delete[] Buffer;
    Buffer = nullptr;
}

void TBaseMemDataset::InternalInitRecord(TRecordBuffer Buffer) {
    // The streams are freed first: the memset below wipes the only pointers to them.
    ReleaseRecord(Buffer);
    std::memset(Buffer, 0, std::size_t(GetRecordSize()));
    CreateBlobStreams(Buffer);
}

void TBaseMemDataset::ClearCalcFields(TRecordBuffer Buffer) {
    // A zero has-value byte makes GetFieldData report the calculated field as null until
    // CalculateFields fills it.
    if (Buffer && CalcFieldsSize() > 0) std::memset(Buffer + CalcAreaOffset(), 0, std::size_t(CalcFieldsSize()));
}

// The order matters: the store is opened before the hook defines fields from it, and the layout is
// built last because it needs the final fields with their types and sizes. When OpenStore answers
// false nothing else is set up and the cursor stays closed.
void TBaseMemDataset::InternalOpen() {
    if (!OpenStore()) return;
    TDataSet::BookmarkSize = BookmarkSize();
    FieldDefs().Clear();
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    FCursorOpen = true;
    BuildLayout();
}

void TBaseMemDataset::InternalClose() {
    BindFields(false);
    DestroyDefaultFields();
    CloseStore();
    FCursorOpen = false;
    // The layout stays until the next open: the framework frees its buffers after this, and
    // their streams are found through it.
}

void TBaseMemDataset::InternalEdit() {
    // The store's cursor stands where the last GetRecord left it, which need not be the active
    // record, so it is moved there before editing.
    if (TRecordBuffer B = ActiveRecordBuffer()) GotoRecordId(RecordIdOf(B));
}

void TBaseMemDataset::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
    if (Append) InternalLast();
    BeforeWriteRecord(true);
    WriteRecord(Buffer);
    AfterWriteRecord(true);
}

void TBaseMemDataset::InternalPost() {
    if (!FCursorOpen) return;
    // Read before the write, so both hooks get the same answer even if a hook changes the state.
    const bool Inserting = State() == TDataSetState::dsInsert;
    BeforeWriteRecord(Inserting);
    WriteRecord(ActiveRecordBuffer());
    AfterWriteRecord(Inserting);
}

void TBaseMemDataset::GetBookmarkData(TRecordBuffer Buffer, void* Data) {
    if (BookmarkSize() > 0) MakeBookmark(RecordIdOf(Buffer), Data);
}

platform::TBookmarkFlag TBaseMemDataset::GetBookmarkFlag(TRecordBuffer Buffer) {
    return static_cast<platform::TBookmarkFlag>(std::to_integer<int>(Buffer[DataSize() + InfoBookmarkFlag]));
}

void TBaseMemDataset::SetBookmarkFlag(TRecordBuffer Buffer, platform::TBookmarkFlag Flag) {
    Buffer[DataSize() + InfoBookmarkFlag] = static_cast<std::byte>(Flag);
}

// The filter's verdict on the store's current record, read into the filter buffer.
bool TBaseMemDataset::AcceptedByFilter() {
    TRecordBuffer Temp = TempBuffer();
    if (!Temp) return true;
    TDataSetState SavedState;
    TRecordBuffer SavedBuffer;
    // While the candidate is read, the dataset is in filter state and field access goes to Temp,
    // so the active record is not touched. The state is put back even when ReadRecord throws, and
    // before the filter is asked.
    SetTempState(TDataSetState::dsFilter, Temp, SavedState, SavedBuffer);
    {
        auto Restore = platform::ScopeExit([&] { RestoreState(SavedState, SavedBuffer); });
        ReadRecord(Temp);
    }
    return FilterAccepts(Temp);
}

// Moves until a record passes the filter or the cursor stops. With gmNext over three records of
// which the second is rejected, a call from the first makes two passes and returns the third;
// Buffer is filled only for an accepted record.
TGetResult TBaseMemDataset::GetRecord(TRecordBuffer Buffer, TGetMode Mode, bool DoCheck) {
    for (;;) {
        bool Accepted = true;
        const TGetResult Result = MoveCursor(Mode);
        if (Result == TGetResult::grOK) {
            if (Filtered() && OnFilterRecord) Accepted = AcceptedByFilter();
            if (Accepted) {
                ReadRecord(Buffer);
                ClearCalcFields(Buffer);
                CalculateFields(Buffer);
            }
        }
        if (Result == TGetResult::grError && DoCheck) throw platform::EDatabaseError("No Records");
        if (Accepted || Result != TGetResult::grOK) return Result;
        // The current record itself was rejected: moving "current" again would find it again.
        if (Mode == TGetMode::gmCurrent) return TGetResult::grError;
    }
}

void TBaseMemDataset::ReadRecord(TRecordBuffer Buffer) {
    const Integer Info = DataSize();
    Buffer[Info + InfoBookmarkFlag] = std::byte{0};
    const std::int32_t Id = CurrentRecordId();
    std::memcpy(Buffer + Info, &Id, 4);
    if (BookmarkSize() > 0) {
        const std::int32_t Mark = 1;
        std::memcpy(Buffer + Info + InfoBookmarkMark, &Mark, 4);
        auto& Memory = FBookmarks[Buffer];
        // Zeroed before the hook runs, so a MakeBookmark that writes nothing leaves zeros and not
        // the previous record's bookmark.
        Memory.assign(std::size_t(BookmarkSize()), std::byte{0});
        MakeBookmark(Id, Memory.data());
    } else {
        FBookmarks.erase(Buffer);
        const std::int32_t Mark = 0;
        std::memcpy(Buffer + Info + InfoBookmarkMark, &Mark, 4);
    }
    BeforeReadRecord();
    for (Integer I = 0; I < FieldCount(); ++I) {
        TField* F = Fields(I);
        // Calculated fields live in their own area and are filled by CalculateFields after this
        // method.
        if (F->Calculated()) continue;
        const TSlot* S = SlotOf(F);
        if (!S) continue;
        std::byte* P = Buffer + S->Offset;
        const TSlotClass C = ClassOf(S->Type);
        if (C == TSlotClass::Blob) {
            TMemoryStream* Stream = nullptr;
            std::memcpy(&Stream, P, sizeof Stream);
            if (!Stream) continue;
            // Buffers are reused: without this, a ReadBlob that adds nothing would leave the last
            // record's value in place.
            Stream->Clear();
            ReadBlob(F, *Stream);
            continue;
        }
        if (C == TSlotClass::None) continue;
        TVariant V;
        ReadFieldValue(F, V);
        switch (C) {
            case TSlotClass::Text: {
                std::string T = platform::VarToStr(V);
                // Cuts by bytes so that the closing zero still fits: with size 5, "ABCDEFG" is
                // stored as "ABCDE" and a zero in 6 bytes.
                if (Integer(T.size()) > S->Size) T.resize(std::size_t(std::max<Integer>(S->Size, 0)));
                std::memcpy(P, T.c_str(), T.size() + 1);
                break;
            }
            case TSlotClass::Int32: {
                const std::int32_t X = VariantToInt(V);
                std::memcpy(P, &X, 4);
                break;
            }
            case TSlotClass::Bool16: {
                const std::int16_t X = VariantToBool(V) ? 1 : 0;
                std::memcpy(P, &X, 2);
                break;
            }
            case TSlotClass::Real: {
                const double X = VariantToReal(V);
                std::memcpy(P, &X, 8);
                break;
            }
            default: break;
        }
    }
    AfterReadRecord();
}

// Offers every stored field to the store, changed or not; a descendant that wants only the edited
// ones has to choose in WriteFieldValue.
void TBaseMemDataset::WriteRecord(TRecordBuffer Buffer) {
    if (!Buffer) return;
    for (Integer I = 0; I < FieldCount(); ++I) {
        TField* F = Fields(I);
        if (F->Calculated()) continue;
        const TSlot* S = SlotOf(F);
        if (!S) continue;
        const std::byte* P = Buffer + S->Offset;
        switch (ClassOf(S->Type)) {
            case TSlotClass::Text:
                WriteFieldValue(F, std::string(reinterpret_cast<const char*>(P),
                                               ::strnlen(reinterpret_cast<const char*>(P), std::size_t(S->Size + 1))));
                break;
            case TSlotClass::Int32: {
                std::int32_t X;
                std::memcpy(&X, P, 4);
                WriteFieldValue(F, X);
                break;
            }
            case TSlotClass::Bool16: {
                std::int16_t X;
                std::memcpy(&X, P, 2);
                WriteFieldValue(F, X != 0);
                break;
            }
            case TSlotClass::Real: {
                double X;
                std::memcpy(&X, P, 8);
                WriteFieldValue(F, X);
                break;
            }
            case TSlotClass::Blob: {
                TMemoryStream* Stream = nullptr;
                std::memcpy(&Stream, P, sizeof Stream);
                if (!Stream) break;
                // Earlier use may have left the position at the end, and WriteBlob would then find
                // nothing to read.
                Stream->SetPosition(0);
                WriteBlob(F, *Stream);
                break;
            }
            case TSlotClass::None: break;
        }
    }
}

bool TBaseMemDataset::GetFieldData(TField* Field, void* Buffer) {
    TRecordBuffer Record = FCursorOpen ? ActiveRecordBuffer() : nullptr;
    if (!Record || !Field) return false;
    if (Field->Calculated()) {
        const std::byte* P = Record + CalcAreaOffset() + Field->Offset;
        if (std::to_integer<int>(P[0]) == 0) return false;
        if (Buffer) std::memcpy(Buffer, P + 1, std::size_t(Field->DataSize()));
        return true;
    }
    const TSlot* S = SlotOf(Field);
    if (!S) return false;
    // A null Buffer only asks whether the field has a value; a stored field then answers true
    // without copying.
    if (!Buffer) return true;
    const std::byte* P = Record + S->Offset;
    switch (S->Type) {
        case TFieldType::ftString: {
            const std::size_t N = ::strnlen(reinterpret_cast<const char*>(P), std::size_t(S->Size + 1));
            std::memcpy(Buffer, P, N);
            static_cast<char*>(Buffer)[N] = '\0';
            return true;
        }
        case TFieldType::ftInteger:
        case TFieldType::ftDate:
        case TFieldType::ftTime: std::memcpy(Buffer, P, 4); return true;
        case TFieldType::ftBoolean: std::memcpy(Buffer, P, 2); return true;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: std::memcpy(Buffer, P, 8); return true;
        case TFieldType::ftDateTime: {
            double Days;
            std::memcpy(&Days, P, 8);
            // The slot keeps a day count while the framework's field buffer uses its native form;
            // SetFieldData converts the other way.
            const double Native = platform::DateTimeToNative(Days);
            std::memcpy(Buffer, &Native, 8);
            return true;
        }
        // Small integers, BCD and blobs have slots but no field data of their own: they read
        // as null rather than as bytes of another form.
        default: return false;
    }
}

void TBaseMemDataset::SetFieldData(TField* Field, const void* Buffer) {
    TRecordBuffer Record = Active() ? ActiveRecordBuffer() : nullptr;
    if (!Record || !Buffer || !Field) return;
    if (Field->Calculated()) {
        std::byte* P = Record + CalcAreaOffset() + Field->Offset;
        P[0] = std::byte{1};
        std::memcpy(P + 1, Buffer, std::size_t(Field->DataSize()));
    } else {
        const TSlot* S = SlotOf(Field);
        if (!S) return;
        std::byte* P = Record + S->Offset;
        switch (S->Type) {
            case TFieldType::ftString: {
                const std::size_t N =
                    ::strnlen(static_cast<const char*>(Buffer), std::size_t(std::max<Integer>(S->Size, 0)));
                // N is at most the field size, so the zero written after the text still falls
                // inside the slot.
                std::memcpy(P, Buffer, N);
                P[N] = std::byte{0};
                break;
            }
            case TFieldType::ftInteger:
            case TFieldType::ftDate:
            case TFieldType::ftTime: std::memcpy(P, Buffer, 4); break;
            case TFieldType::ftBoolean: std::memcpy(P, Buffer, 2); break;
            case TFieldType::ftDateTime: {
                double Native;
                std::memcpy(&Native, Buffer, 8);
                const double Days = platform::NativeToDateTime(Native);
                std::memcpy(P, &Days, 8);
                break;
            }
            case TFieldType::ftFloat:
            case TFieldType::ftCurrency: std::memcpy(P, Buffer, 8); break;
            // Returns before the event below, since nothing was stored for these types.
            default: return;
        }
    }
    // Values set while calculating or filtering are not edits by the user, so no field change is
    // reported for them.
    const TDataSetState St = State();
    if (St != TDataSetState::dsCalcFields && St != TDataSetState::dsFilter && St != TDataSetState::dsNewValue)
        DataEvent(platform::TDataEvent::deFieldChange, Field);
}

std::unique_ptr<TMemBlobStream> TBaseMemDataset::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
    // Written content reaches the record only when the stream is destroyed, so the caller has to
    // let go of it before posting.
    return std::make_unique<TMemBlobStream>(Field, Mode);
}

}  // namespace trazelle
