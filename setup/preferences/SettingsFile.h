// The module's settings file as the preference records read and write it: the whole file is
// parsed once, read key by key with the private-profile conventions, and written back in one
// atomic rewrite that keeps every section and key the records do not know.
//
// Reading conventions:
//   - a missing key, or one with an empty value, leaves the caller's value;
//   - integers: decimal, or hexadecimal after "$" or "0x", the whole value; a value that is
//     no number, or a number outside the field's range, is ignored;
//   - booleans: true when the upper-cased value contains "TRUE", false when it contains
//     "FALSE"; any other value is ignored;
//   - reals: a finite decimal real, the whole value; anything else is ignored.
// An ignored key keeps the caller's value (the default) and is listed in Ignored(), so that
// a damaged file loads what it can and tells what it could not.
//
// Writing conventions: decimal integers, "True" / "False", reals converted to single
// precision with two decimals. Save re-reads the file as it is on the disk, applies the
// edits and writes it once; a file that exists but cannot be read is never overwritten.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/IniFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TSettingsFile {
public:
    // Parses the file; a missing file reads as empty. False (and nothing read) when the file
    // exists but cannot be read.
    bool Load(std::string_view FileName);

    bool HasKey(std::string_view Section, std::string_view Key) const;
    std::vector<std::string> KeyNames(std::string_view Section) const { return Document.KeyNames(Section); }

    // Each reader answers true when the key was there and its value was taken.
    bool ReadString(std::string_view Section, std::string_view Key, std::string& Value) const;
    bool ReadInteger(std::string_view Section, std::string_view Key, Integer Min, Integer Max, Integer& Value);
    bool ReadBool(std::string_view Section, std::string_view Key, bool& Value);
    bool ReadReal(std::string_view Section, std::string_view Key, double& Value);
    // Notes a key whose value the caller could not use.
    void Ignore(std::string_view Section, std::string_view Key);
    // "Section" "Key" "value" of every key ignored since Load.
    const std::vector<std::string>& Ignored() const { return FIgnored; }

    // Edits, applied to the file by Save.
    void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
    void WriteInteger(std::string_view Section, std::string_view Key, Integer Value);
    void WriteWord(std::string_view Section, std::string_view Key, Word Value);
    void WriteBool(std::string_view Section, std::string_view Key, bool Value);
    void WriteReal(std::string_view Section, std::string_view Key, double Value);
    void EraseSection(std::string_view Section);

    // Creates the folder when needed and writes the file with the edits; false when the file
    // could not be read back first or could not be written (the old file then stays as it was).
    bool Save(std::string_view FileName);

private:
    struct TEdit {
        std::string Section;
        std::optional<std::string> Key;  // none: erase the section
        std::string Value;
    };
    bool ReadValue(std::string_view Section, std::string_view Key, std::string& Value) const;

    platform::TProfileDocument Document;
    std::vector<TEdit> Edits;
    std::vector<std::string> FIgnored;
};

// Writes the ignored keys of a load on stderr when the module runs headless (no one would
// see a box); silent otherwise.
void ReportIgnoredSettings(const TSettingsFile& File, std::string_view FileName);

}  // namespace trazelle
