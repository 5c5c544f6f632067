// Private-profile (INI) files with the Windows semantics: sections "[Name]" of lines
// "Key=Value", names compared without regard to case, defaults for what is missing, writing
// creates the file and the section, comments (";" lines) and blank lines kept on rewrite.
// CR LF, LF and a lone CR end lines when reading; every rewrite writes CRLF, atomically
// (WriteFileAtomic). A write reads the file afresh under its lock (TFileLock), so programs
// writing the same file at once keep each other's keys; a file that exists but cannot be read,
// or is no ordinary writable file (a FIFO, a device, read-only), is never replaced.
//
// Reading rules (as the system's readers expect them):
//   - blanks and tabs around section names, keys and values are dropped;
//   - a value enclosed in a matching pair of quotes (" or ') loses them;
//   - the first section of a name and, within it, the first key of a name count;
//   - a line without "=" inside a section is a key with an empty value;
//   - lines before the first section belong to no section;
//   - a missing or unreadable file reads as empty.
// Writing refuses (answers false, writes nothing) a section name holding "]", a key that is
// empty or holds "=", or any name or value holding a line break: written raw they would
// break the file apart into other keys.
//
// Parsed files are cached by path and re-read only when the file changes on disk, so a
// batch of reads costs one parse.
#pragma once

#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// One INI text in memory: its lines and an index of sections and keys.
class TProfileDocument {
public:
    void Parse(std::string_view Text);
    std::string Serialize() const;  // CRLF line ends

    bool FindValue(std::string_view Section, std::string_view Key, std::string& Value) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view Section) const;  // file order
    bool HasSection(std::string_view Section) const;

    // The edits answer whether the document changed.
    bool SetValue(std::string_view Section, std::string_view Key, std::string_view Value);
    bool DeleteKey(std::string_view Section, std::string_view Key);
    bool EraseSection(std::string_view Section);

    // Whether a name or value may be written (see the writing rules above).
    static bool ValidSectionName(std::string_view Section);
    static bool ValidKeyName(std::string_view Key);
    static bool ValidValue(std::string_view Value);

private:
    struct TKey {
        std::string Name;  // trimmed
        std::size_t Line;
    };
    struct TSection {
        std::string Name;  // trimmed
        std::size_t Header;
        std::vector<TKey> Keys;
        std::unordered_map<std::string, std::size_t> Index;  // upper-cased key -> first in Keys
    };
    void Reindex();
    const TSection* Find(std::string_view Section) const;

    std::vector<std::string> Lines;
    bool Bom = false;
    std::vector<TSection> Sections;
    std::unordered_map<std::string, std::size_t> SectionIndex;  // upper-cased name -> first
};

// ---- The private-profile functions ------------------------------------------------------

// The value of Key in Section, cut to BufferSize - 1 characters; Default (without its
// trailing blanks) when the key is missing.
std::string GetPrivateProfileString(std::string_view Section, std::string_view Key, std::string_view Default,
                                    std::string_view FileName, std::size_t BufferSize = 256);
// The leading decimal integer of the value (blanks and a sign allowed, 0 when there are no
// digits, saturated at the 32-bit limits); Default when the key is missing or empty.
std::int32_t GetPrivateProfileInt(std::string_view Section, std::string_view Key, std::int32_t Default,
                                  std::string_view FileName);
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view FileName);
std::vector<std::string> GetPrivateProfileKeyNames(std::string_view Section, std::string_view FileName);
// "Key=Value" of every key of the section, in file order, values read as above.
std::vector<std::string> GetPrivateProfileSection(std::string_view Section, std::string_view FileName);

// Writes Value under Key in Section, creating the file and the section as needed (the
// folder must exist). A missing Key (std::nullopt) erases the whole section; a missing
// Value erases the key. Answers whether the file now holds what was asked; writing the
// value a key already has leaves the file untouched.
bool WritePrivateProfileString(std::optional<std::string_view> Section, std::optional<std::string_view> Key,
                               std::optional<std::string_view> Value, std::string_view FileName);

// One key of a batch write.
struct TProfileValue {
    std::string_view Section;
    std::string_view Key;
    std::string_view Value;
};
// Writes every key of the batch in one rewrite of the file (read afresh under its lock,
// renamed into place as a whole), so that a reader never sees some of them written and others
// not. Refuses the whole batch (writes nothing) when any name or value may not be written.
bool WritePrivateProfileValues(const std::vector<TProfileValue>& Values, std::string_view FileName);

// Forgets every parsed file (tests that change files behind the cache's back in the same
// second do not need it: the cache compares size, inode and nanosecond times).
void ClearProfileCache();

// ---- TIniFile -------------------------------------------------------------------------------

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The settings-file object over the private-profile functions. Readers answer the default
// for a missing key (and for an empty value where a number or Boolean is read); writers
// raise EIniFileException "Unable to write to <file>" when the file cannot be written.
// Booleans are written "True" / "False" and read as true when the text contains "TRUE"
// without regard to case.
class TIniFile {
public:
    explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
    virtual ~TIniFile() = default;

    const std::string& FileName() const { return FFileName; }

    std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const;
    // The whole value read as an integer (decimal, "$" or "0x" hexadecimal); Default when it
    // does not read.
    std::int32_t ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const;
    bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;
    double ReadFloat(std::string_view Section, std::string_view Ident, double Default) const;

    void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);
    void WriteBool(std::string_view Section, std::string_view Ident, bool Value);
    void WriteFloat(std::string_view Section, std::string_view Ident, double Value);

    std::vector<std::string> ReadSection(std::string_view Section) const;  // key names
    std::vector<std::string> ReadSections() const;  // section names
    std::vector<std::string> ReadSectionValues(std::string_view Section) const;  // "Key=Value"
    void EraseSection(std::string_view Section);
    void DeleteKey(std::string_view Section, std::string_view Ident);
    bool SectionExists(std::string_view Section) const;  // its header is in the file
    bool ValueExists(std::string_view Section, std::string_view Ident) const;
    void UpdateFile() {}  // every write reaches the disk at once

private:
    std::string FFileName;
};

}  // namespace platform
