// The per-user registry: a tree of keys (names compared without regard to case, the
// separator "\") holding typed values, kept in one text file "Registry.txt" in the settings
// folder. The store is read on first use and again whenever the file changed on disk, with
// the changes this process has not written yet laid over it again; it is written atomically
// when a `TRegistry` that changed something closes its key or is destroyed, or on
// FlushRegistry. A save holds the file's lock (TFileLock) from a fresh read (only when another
// program wrote the file since it was read) to the rename, so programs writing the registry at
// once keep each other's changes. Loading and saving take time linear in the file. Keys nest at most 512
// levels (deeper ones are not made). A file that cannot be read (a FIFO, a device) or holds a
// deeper key reads as far as it can and is never written over: saving then raises
// ERegistryException with the reason.
//
// File format (our own, one entry per line, CRLF):
//   [Software\Quorva\Zelta]             a key, by its full path
//   "Name"=sz:text                      a string value
//   "Count"=dword:-12                   an integer value (decimal)
//   "Layout"=hex:0a1bff                 a binary value
// Names and texts escape "%", '"', "]", "=" and the bytes below 0x20 as %XX; "" is the
// key's default value; values of the root itself stand under "[\]". A key without values
// that has subkeys is not written (its subkeys make it again). Lines starting with ";" are
// comments.
#pragma once

#include "platform/core/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Writes pending changes now (EInOutError when the file cannot be written, ERegistryException
// when it must not be written over or another program holds its lock).
void FlushRegistry();
// Drops the store from memory without writing: the next use reads the file afresh.
void ResetRegistry();

class TRegistry {
public:
    TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    virtual ~TRegistry();

    // Key paths: a leading "\" starts at the root of the current user's tree; otherwise the
    // path is relative to the open key (or the root when none is open).
    bool OpenKey(std::string_view Key, bool CanCreate);
    bool OpenKeyReadOnly(std::string_view Key);
    bool CreateKey(std::string_view Key);
    bool KeyExists(std::string_view Key) const;
    bool DeleteKey(std::string_view Key);  // with all its subkeys
    // Closes the open key, writing the store when this object changed it.
    void CloseKey();
    bool HasOpenKey() const { return Open; }
    const std::string& CurrentPath() const { return FCurrentPath; }

    std::vector<std::string> GetKeyNames() const;  // subkeys of the open key, sorted
    std::vector<std::string> GetValueNames() const;  // values of the open key, in write order
    bool HasSubKeys() const;
    bool ValueExists(std::string_view Name) const;
    bool DeleteValue(std::string_view Name);
    TRegDataType GetDataType(std::string_view Name) const;

    // Strict readers: a missing value raises ERegistryException "Failed to get data for
    // '<name>'" (ReadString answers "" instead), a value of another type "Invalid data type
    // for '<name>'".
    std::string ReadString(std::string_view Name) const;
    std::int32_t ReadInteger(std::string_view Name) const;
    bool ReadBool(std::string_view Name) const;  // an integer other than 0
    std::string ReadBinaryData(std::string_view Name) const;
    // Readers with a default: the default for a missing value or one of another type.
    std::string ReadString(std::string_view Name, std::string_view Default) const;
    std::int32_t ReadInteger(std::string_view Name, std::int32_t Default) const;
    bool ReadBool(std::string_view Name, bool Default) const;

    // Writers; without an open key (or on a key opened read-only) they raise
    // ERegistryException "Failed to set data for '<name>'".
    void WriteString(std::string_view Name, std::string_view Value);
    void WriteExpandString(std::string_view Name, std::string_view Value);
    void WriteInteger(std::string_view Name, std::int32_t Value);
    void WriteBool(std::string_view Name, bool Value);
    void WriteBinaryData(std::string_view Name, std::string_view Data);

private:
    std::string Resolve(std::string_view Key) const;
    void RequireWritable(std::string_view Name) const;

    bool Open = false;
    bool ReadOnly = false;
    bool Changed = false;
    std::string FCurrentPath;  // without leading "\"
};

// The INI-style wrapper: the file name is a key path, sections are its subkeys, idents are
// values. Integers are written as decimal text and Booleans as "1" / "0"; the readers take
// either a text or an integer value. Missing values give the default.
class TRegIniFile {
public:
    explicit TRegIniFile(std::string_view FileName);
    virtual ~TRegIniFile() = default;

    const std::string& FileName() const { return FFileName; }

    std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default);
    std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default);
    bool ReadBool(std::string_view Section, std::string_view Ident, bool Default);
    void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

    std::vector<std::string> ReadSection(std::string_view Section);  // value names
    std::vector<std::string> ReadSections();  // subkey names
    std::vector<std::string> ReadSectionValues(std::string_view Section);  // "Name=Value"
    void EraseSection(std::string_view Section);
    void DeleteKey(std::string_view Section, std::string_view Ident);

private:
    std::string SectionPath(std::string_view Section) const;

    std::string FFileName;
    std::string FPath;  // absolute key path of the file, with leading "\"
};

}  // namespace platform
