// The in-memory dataset: a dataset of the platform's framework that keeps each record's field
// values in one plain memory block and leaves the data itself to a descendant through a small
// set of hooks (open and close the store, define the fields, move the store's cursor, read and
// write one field value, read and write memo and graphic values as streams, identify records).
//
// Record buffer layout (one zero-filled block per buffer):
//
//     | data area (DataSize) | record id (4) | bookmark mark (4) | bookmark flag (1) | spare (3) |
//     | calculated-field area: per calculated field one has-value byte and its data |
//
// Slots of the data area, in field order: text size + 1 (ended by a zero byte); small integer,
// integer, date and time 4 (32-bit integer); Boolean 2; float, currency, BCD and date-time 8
// (a real; a date-time as the day count with fraction); memo and graphic one reference to a
// memory stream that the buffer owns. A buffer's bookmark memory (only when BookmarkSize is
// above 0) is kept beside the block and marked in the record info.
//
// The slot offsets are worked out once per open (the fields do not change while the dataset is
// open), so a field access costs a lookup rather than a walk over the fields before it.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/StringList.h"
#include "platform/gui/DB.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

// A growable block of bytes with a position (memo and graphic values).
class TMemoryStream {
public:
    virtual ~TMemoryStream() = default;
    std::size_t Size() const { return FData.size(); }
    std::size_t Position() const { return FPosition; }
    void SetPosition(std::size_t Value) { FPosition = Value < FData.size() ? Value : FData.size(); }
    // Empties the stream (size 0, position 0).
    void Clear();
    // Reads up to Count bytes from the position on; answers the number read.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Writes Count bytes at the position, growing the stream as needed.
    virtual std::size_t Write(const void* Buffer, std::size_t Count);
    // The whole content of Source replaces this stream's; position 0.
    void LoadFrom(const TMemoryStream& Source);
    const std::vector<std::byte>& Bytes() const { return FData; }
    std::string AsText() const { return std::string(reinterpret_cast<const char*>(FData.data()), FData.size()); }

private:
    std::vector<std::byte> FData;
    std::size_t FPosition = 0;
};

class TBaseMemDataset;

enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// The stream through which a memo or graphic field of the active record is read and written:
// it starts with a copy of the record's stream (unless opened for writing) and, when written
// to, hands its content back to the record's stream when it is destroyed.
class TMemBlobStream : public TMemoryStream {
public:
    TMemBlobStream(platform::TField* AField, TBlobStreamMode AMode);
    ~TMemBlobStream() override;
    TMemBlobStream(const TMemBlobStream&) = delete;
    TMemBlobStream& operator=(const TMemBlobStream&) = delete;
    std::size_t Write(const void* Buffer, std::size_t Count) override;
    bool Modified() const { return FModified; }

private:
    platform::TField* FField;
    TBlobStreamMode FMode;
    TBaseMemDataset* FDataSet;
    bool FModified = false;
};

class TBaseMemDataset : public platform::TDataSet {
public:
    using TRecordBuffer = platform::TRecordBuffer;
    explicit TBaseMemDataset(platform::TComponent* AOwner);
    // A descendant's destructor closes the dataset while its hooks still exist.
    ~TBaseMemDataset() override;

    // The names of the fields in field order (rebuilt at every open).
    const std::vector<std::string>& FieldNames() const { return FFieldNames; }
    bool CursorOpen() const { return FCursorOpen; }

    // The record-buffer contract of the framework.
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& Buffer) override;
    platform::TGetResult GetRecord(TRecordBuffer Buffer, platform::TGetMode Mode, bool DoCheck) override;
    Integer GetRecordSize() const override;
    bool GetFieldData(platform::TField* Field, void* Buffer) override;
    void SetFieldData(platform::TField* Field, const void* Buffer) override;

    // A new stream on a memo or graphic field of the active record.
    std::unique_ptr<TMemBlobStream> CreateBlobStream(platform::TField* Field, TBlobStreamMode Mode);
    // The stream in a buffer's slot of a memo or graphic field (null for other fields).
    TMemoryStream* BlobStreamOf(TRecordBuffer Buffer, const platform::TField* Field) const;
    // The record id kept in a buffer's record info.
    static Integer RecordIdOf(TRecordBuffer Buffer, Integer ADataSize);
    Integer RecordIdOf(TRecordBuffer Buffer) const { return RecordIdOf(Buffer, DataSize()); }

    // Bytes of the data area and the offset of a field's slot in it (0 for an unknown name).
    virtual Integer DataSize() const;
    virtual Integer FieldOffset(const platform::TField* Field) const;
    virtual Integer BookmarkSize() const { return 0; }
    // The buffer field data reads and writes in the dataset's state (null when none).
    virtual TRecordBuffer ActiveRecordBuffer() const;

protected:
    // ---- hooks for the descendant -----------------------------------------------------------
    virtual void CreateBlobStreams(TRecordBuffer Buffer);
    virtual void MakeBookmark(Integer /*RecordId*/, void* /*Bookmark*/) {}
    virtual Integer CurrentRecordId() = 0;
    virtual void WriteRecord(TRecordBuffer Buffer);
    virtual void FreeRecordId(Integer /*Id*/) {}
    virtual void AfterReadRecord() {}
    virtual void AfterWriteRecord(bool /*Inserting*/) {}
    virtual void BeforeReadRecord() {}
    virtual void BeforeWriteRecord(bool /*Inserting*/) {}
    virtual void CloseStore() = 0;
    virtual void DefineFields() = 0;
    virtual void DeleteCurrentRecord() {}
    virtual void MoveBeforeFirst() = 0;
    virtual void GotoBookmark(const void* /*Bookmark*/) {}
    virtual void MoveAfterLast() = 0;
    virtual bool OpenStore() = 0;
    virtual void FreeBlobStreams(TRecordBuffer Buffer);
    virtual void ReleaseRecord(TRecordBuffer Buffer);
    virtual void ReadBlob(platform::TField* /*Field*/, TMemoryStream& /*Stream*/) {}
    virtual void ReadFieldValue(platform::TField* Field, platform::TVariant& Value) = 0;
    virtual void GotoRecordId(Integer Id) = 0;
    virtual platform::TGetResult MoveCursor(platform::TGetMode Mode) = 0;
    virtual void ReadRecord(TRecordBuffer Buffer);
    virtual void WriteBlob(platform::TField* /*Field*/, TMemoryStream& /*Stream*/) {}
    virtual void WriteFieldValue(platform::TField* Field, const platform::TVariant& Value) = 0;

    // ---- the framework's requests -----------------------------------------------------------
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return FCursorOpen; }
    void InternalInitFieldDefs() override { DefineFields(); }
    void InternalFirst() override { MoveBeforeFirst(); }
    void InternalLast() override { MoveAfterLast(); }
    void InternalGotoBookmark(const void* Bookmark) override { GotoBookmark(Bookmark); }
    void InternalSetToRecord(TRecordBuffer Buffer) override { GotoRecordId(RecordIdOf(Buffer)); }
    void InternalInitRecord(TRecordBuffer Buffer) override;
    void InternalEdit() override;
    void InternalDelete() override { DeleteCurrentRecord(); }
    void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
    void InternalPost() override;
    void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
    platform::TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
    void SetBookmarkFlag(TRecordBuffer Buffer, platform::TBookmarkFlag Flag) override;
    void ClearCalcFields(TRecordBuffer Buffer) override;

private:
    struct TSlot {
        std::string Name;
        platform::TFieldType Type = platform::TFieldType::ftUnknown;
        Integer Size = 0;
        Integer Offset = 0;
    };
    static Integer SlotSize(platform::TFieldType Type, Integer Size);
    static bool IsBlob(platform::TFieldType Type) {
        return Type == platform::TFieldType::ftMemo || Type == platform::TFieldType::ftGraphic;
    }
    void BuildLayout();
    const TSlot* SlotOf(const platform::TField* Field) const;
    bool AcceptedByFilter();
    Integer CalcAreaOffset() const { return DataSize() + 12; }

    std::vector<std::string> FFieldNames;
    bool FCursorOpen = false;
    std::vector<TSlot> FSlots;
    std::unordered_map<std::string, std::size_t> FSlotIndex;  // upper-case name
    Integer FDataSize = 0;
    // Bookmark memory of the buffers that have some.
    std::unordered_map<TRecordBuffer, std::vector<std::byte>> FBookmarks;
};

}  // namespace trazelle
