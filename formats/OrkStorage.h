// The object layer over structured storage (compound files) through which the binary board
// and library files reach their storages and streams: the root file is created or opened,
// sub-storages and streams are created or opened by name or by a backslash-separated path,
// the elements of a storage are enumerated, and every failing platform result becomes one
// exception, EOrkStgException, whose message starts with "STG: ".
//
// One counted record (TInternalStorage) stands for each open platform storage, so that one
// sub-storage can be reached through several handles at once: the platform opens every element
// share-exclusive and would refuse a second open. Every handle and stream owns its own copy of
// the path up to the root, so handles may be freed in any order; the file stays open until the
// last handle or stream that reaches it is freed.
//
// Writing: the platform writes the file when the root is committed or released. Releasing
// cannot report a failure, so a writer calls Commit on the root handle when it is done; a
// failed final write then raises instead of being lost.
#pragma once

#include "platform/core/CompoundFile.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class EOrkStgException : public platform::Exception {
public:
    EOrkStgException(const std::string& Message, std::int32_t Code) : platform::Exception(Message), ErrorCode(Code) {}
    std::int32_t ErrorCode;  // the platform result; 0 for a refused name
};

// Element kinds as enumerated.
inline constexpr std::uint8_t OrkStgStorage = 1;
inline constexpr std::uint8_t OrkStgStream = 2;
inline constexpr std::uint8_t OrkStgOther = 3;

// Access modes.
inline constexpr platform::DWORD OrkStgCreateMode = 0x1012;
inline constexpr platform::DWORD OrkStgReadWriteMode = 0x12;
inline constexpr platform::DWORD OrkStgReadOnlyMode = 0x10;

// The longest element name, in characters.
inline constexpr std::size_t OrkStgMaxNameLength = 31;

// One open platform storage; lives while a handle refers to it.
class TInternalStorage {
public:
    TInternalStorage(TInternalStorage* AParent, platform::IStorage* AStorage);
    ~TInternalStorage();
    void AddRef() { ++RefCount; }
    void Release();
    // The element's name as the platform reports it; empty when it cannot tell.
    std::string PlatformName() const;

    TInternalStorage* Parent;
    platform::IStorage* Storage;  // holds one platform reference
    std::vector<TInternalStorage*> Children;
    int RefCount = 1;
};

struct TOrkStgInfo {
    TOrkStgInfo() = default;
    TOrkStgInfo(const TOrkStgInfo&) = delete;
    TOrkStgInfo& operator=(const TOrkStgInfo&) = delete;
    ~TOrkStgInfo() { Clear(); }
    void Clear();
    std::string Name() const;
    std::uint8_t Kind() const;

    platform::STATSTG Stat{};
};

struct TOrkStgSearch {
    TOrkStgSearch() = default;
    TOrkStgSearch(const TOrkStgSearch&) = delete;
    TOrkStgSearch& operator=(const TOrkStgSearch&) = delete;
    ~TOrkStgSearch();
    std::unique_ptr<TOrkStgInfo> Info;
    std::uint8_t Filter = 0;  // 1 storages, 2 streams
    platform::IEnumSTATSTG* Enumerator = nullptr;
};

class TOrkStgStream;

// A handle on one storage; the caller owns every handle it is given.
class TOrkStgStorage {
public:
    TOrkStgStorage(TInternalStorage* AInternal, std::unique_ptr<TOrkStgStorage> AParent);
    TOrkStgStorage(const TOrkStgStorage&) = delete;
    TOrkStgStorage& operator=(const TOrkStgStorage&) = delete;
    ~TOrkStgStorage();

    std::unique_ptr<TOrkStgStream> CreateStream(std::string_view Name, bool Overwrite);
    std::unique_ptr<TOrkStgStream> OpenStream(std::string_view Path);
    std::unique_ptr<TOrkStgStorage> CreateStorage(std::string_view Name, bool Overwrite);
    std::unique_ptr<TOrkStgStorage> OpenStorage(std::string_view Path);

    bool FindFirst(std::uint8_t Filter, TOrkStgSearch& Search);
    bool FindNext(TOrkStgSearch& Search);
    void FindClose(TOrkStgSearch& Search);

    // Writes the changes out (for the root: the file); a failure raises.
    void Commit();
    // For a root: the file's image written into the existing file FileName in place, flushed to
    // the disk (for a private temporary file that is then renamed); a failure raises.
    void WriteInPlace(std::string_view FileName);
    // For a root kept in memory only: the buffers of its streams, taken out of them.
    std::vector<std::vector<std::uint8_t>> TakeStreamBuffers();

    // A private copy of this handle and of its path to the root.
    std::unique_ptr<TOrkStgStorage> ClonePath() const;
    TInternalStorage* Internal() const { return Record; }

private:
    TInternalStorage* Record;
    std::unique_ptr<TOrkStgStorage> Parent;
};

// A byte stream of a storage; owns its path to the root.
class TOrkStgStream {
public:
    TOrkStgStream(std::unique_ptr<TOrkStgStorage> AHolder, platform::IStream* AStream);
    TOrkStgStream(const TOrkStgStream&) = delete;
    TOrkStgStream& operator=(const TOrkStgStream&) = delete;
    ~TOrkStgStream();

    // The number of bytes moved; a failure raises.
    std::uint32_t Read(void* Buffer, std::uint32_t Count);
    std::uint32_t Write(const void* Buffer, std::uint32_t Count);
    // Origin 0 from the start, 1 from the current position, 2 from the end; the low 32 bits of
    // the new position. Any other origin does nothing and answers 0.
    std::uint32_t Seek(std::int32_t Offset, int Origin);
    void SetSize(std::int32_t NewSize);
    // Exactly Count bytes or an EOrkStgException naming the short read or write.
    void ReadBuffer(void* Buffer, std::uint32_t Count);
    void WriteBuffer(const void* Buffer, std::uint32_t Count);
    // All of Bytes, as WriteBuffer writes them; a new stream takes the buffer without a copy.
    void WriteWhole(std::vector<std::uint8_t>&& Bytes);

private:
    std::unique_ptr<TOrkStgStorage> Holder;
    platform::IStream* Stream;
};

std::unique_ptr<TOrkStgStorage> CreateStorageFile(std::string_view FileName);
// Read-write, or read-only when writing is refused.
std::unique_ptr<TOrkStgStorage> OpenStorageFile(std::string_view FileName);
bool IsStorageFile(std::string_view FileName);

// Fills the numbered insertions %1, %2 ... of Format with Arguments (at most 50).
std::string FormatStrPos(std::string_view Format, const std::vector<std::string>& Arguments);

}  // namespace trazelle
