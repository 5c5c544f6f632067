// Structured storage: our own reader and writer of the public compound-file format
// (version 3 with 512-byte sectors when writing; versions 3 and 4 when reading), behind the
// COM-like calls the file code uses: StgCreateDocfile, StgOpenStorage, StgIsStorageFile,
// IStorage, IStream and IEnumSTATSTG.
//
// Opening reads the header, the FAT and the directory; the file stays open with the root
// and stream contents are read from it as they are asked for, so memory follows what is read,
// not the file's size (a file that shrank since answers STG_E_READFAULT). Declared sizes are
// checked against the file before they are used, and storages nest at most 256 deep (deeper
// files are damaged, deeper elements are not made). Changes are kept in memory and written
// when the root storage is committed or finally released: the image of the new file is built
// and saved through WriteFileAtomicPosix (a hidden temporary file beside the target, renamed
// over it), so a failed save never leaves a half-written file, and a folder, FIFO, device or
// read-only file in the target's place is refused (STG_E_ACCESSDENIED) and left as it is.
//
// Every element is opened share-exclusive: a second open of an element that is already open
// answers STG_E_ACCESSDENIED. File names are UTF-8 POSIX paths; element names are UTF-16 of at
// most 31 code units.
#pragma once

#include "platform/core/Interfaces.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;

// Texts handed out by the platform (the names in STATSTG) come from the task allocator.
#ifndef PLATFORM_TASKMEM_DEFINED
#define PLATFORM_TASKMEM_DEFINED
void* CoTaskMemAlloc(std::size_t Size);
void CoTaskMemFree(void* Block);
#endif

// Result codes of structured storage.
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDHANDLE = static_cast<HRESULT>(0x80030006u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
inline constexpr HRESULT STG_E_NOMOREFILES = static_cast<HRESULT>(0x80030012u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
inline constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = static_cast<HRESULT>(0x800300FEu);
inline constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
inline constexpr HRESULT STG_E_INUSE = static_cast<HRESULT>(0x80030100u);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);
inline constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);

// Access, sharing and creation flags (grfMode).
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_CONVERT = 0x00020000;
inline constexpr DWORD STGM_DIRECT = 0x00000000;
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;
inline constexpr DWORD STGM_SIMPLE = 0x08000000;
inline constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

// Element kinds.
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;
inline constexpr DWORD STGTY_PROPERTY = 4;

// Seek origins.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Stat flags and commit flags.
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD STGC_DEFAULT = 0;

// 100-nanosecond intervals since 1601-01-01, as the file stores them.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct STATSTG {
    char16_t* pwcsName;  // from CoTaskMemAlloc; the receiver frees it with CoTaskMemFree
    DWORD type;
    std::uint64_t cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

// Reference counting of the storage objects. Every object starts with one reference that
// belongs to the caller who received it.
class IStgUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IStgUnknown() = default;
};

class IStream : public IStgUnknown {
public:
    virtual HRESULT Read(void* Buffer, ULONG Count, ULONG* Read) = 0;
    virtual HRESULT Write(const void* Buffer, ULONG Count, ULONG* Written) = 0;
    virtual HRESULT Seek(std::int64_t Move, DWORD Origin, std::uint64_t* NewPosition) = 0;
    virtual HRESULT SetSize(std::uint64_t NewSize) = 0;
    virtual HRESULT CopyTo(IStream* Target, std::uint64_t Count, std::uint64_t* Read, std::uint64_t* Written) = 0;
    virtual HRESULT Commit(DWORD Flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT Stat(STATSTG* Info, DWORD Flags) = 0;
};

class IEnumSTATSTG : public IStgUnknown {
public:
    // S_OK when Count elements were delivered, S_FALSE when fewer (the end was reached).
    virtual HRESULT Next(ULONG Count, STATSTG* Elements, ULONG* Fetched) = 0;
    virtual HRESULT Skip(ULONG Count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** Result) = 0;
};

class IStorage : public IStgUnknown {
public:
    virtual HRESULT CreateStream(const char16_t* Name, DWORD Mode, DWORD Reserved1, DWORD Reserved2,
                                 IStream** Result) = 0;
    virtual HRESULT OpenStream(const char16_t* Name, void* Reserved1, DWORD Mode, DWORD Reserved2,
                               IStream** Result) = 0;
    virtual HRESULT CreateStorage(const char16_t* Name, DWORD Mode, DWORD Reserved1, DWORD Reserved2,
                                  IStorage** Result) = 0;
    virtual HRESULT OpenStorage(const char16_t* Name, IStorage* Priority, DWORD Mode, char16_t** Exclude,
                                DWORD Reserved, IStorage** Result) = 0;
    virtual HRESULT Commit(DWORD Flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD Reserved1, void* Reserved2, DWORD Reserved3, IEnumSTATSTG** Result) = 0;
    virtual HRESULT DestroyElement(const char16_t* Name) = 0;
    virtual HRESULT RenameElement(const char16_t* OldName, const char16_t* NewName) = 0;
    virtual HRESULT SetElementTimes(const char16_t* Name, const FILETIME* Created, const FILETIME* Accessed,
                                    const FILETIME* Modified) = 0;
    virtual HRESULT SetClass(const CLSID& ClassId) = 0;
    virtual HRESULT SetStateBits(DWORD StateBits, DWORD Mask) = 0;
    virtual HRESULT Stat(STATSTG* Info, DWORD Flags) = 0;
};

// Creates a new compound file. Without STGM_CREATE an existing file answers
// STG_E_FILEALREADYEXISTS; with it the file is replaced when the root is committed or
// released. A null or empty name gives a storage kept in memory only.
HRESULT StgCreateDocfile(const char* FileName, DWORD Mode, DWORD Reserved, IStorage** Result);

// Opens an existing compound file. A file that is not a compound file answers
// STG_E_FILEALREADYEXISTS; a damaged one STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT; asking
// to write a file or folder that may not be written answers STG_E_ACCESSDENIED.
HRESULT StgOpenStorage(const char* FileName, IStorage* Priority, DWORD Mode, char16_t** Exclude, DWORD Reserved,
                       IStorage** Result);

// S_OK when the file starts with a compound-file header, S_FALSE when it does not,
// STG_E_FILENOTFOUND (or another error) when it cannot be read.
HRESULT StgIsStorageFile(const char* FileName);

// Writes Bytes at the stream's position as IStream::Write does; a stream of this library that
// is still empty and at its start takes the buffer itself instead of a copy of it.
HRESULT StgWriteStreamBytes(IStream* Stream, std::vector<std::uint8_t>&& Bytes);

// Writes the image of the file of a root storage into the existing regular file at PosixPath,
// replacing its contents in place, and flushes it to the disk. Not atomic: for a private
// temporary file that the caller renames over its target once it is complete. The storage is
// left as it was (a root with a file of its own still writes it when committed or released).
HRESULT StgWriteDocfileInPlace(IStorage* Root, const char* PosixPath);

// Moves the contents that the streams of a root storage kept in memory only (made without a
// file name) hold into Buffers, leaving the streams empty, so that a writer done with the
// storage can use that memory again.
HRESULT StgTakeStreamBuffers(IStorage* Root, std::vector<std::vector<std::uint8_t>>& Buffers);

// The message template for a result code; "%1" stands for the element or file concerned.
std::string StgErrorText(HRESULT Code);

}  // namespace platform
