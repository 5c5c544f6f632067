// The module's settings and support files: one current settings file with typed readers and
// writers, the search for an existing support file, the check of a name for a file still to
// be written, and paths beside the module's own file and in the host's "System\" folder.
//
// Every reader answers its default when the key is missing or its value is empty. Booleans
// are written "True" / "False" and read as true when the value contains "TRUE" in any case.
// Nothing here shows a message: failures answer false, defaults or empty texts.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

// Makes Path the current settings file of every reader and writer below.
void SetIniFileName(std::string_view Path);
const std::string& GetIniFileName();

std::string IniReadString(std::string_view Section, std::string_view Key, std::string_view Default);
// Decimal digits (a leading "$" reads hexadecimal) up to the first other character; a value
// that starts with no digit reads 0.
Integer IniReadInteger(std::string_view Section, std::string_view Key, Integer Default);
bool IniReadBoolean(std::string_view Section, std::string_view Key, bool Default);
// A value that is no real number reads the default.
double IniReadReal(std::string_view Section, std::string_view Key, double Default);
bool IniEraseSection(std::string_view Section);
void IniWriteString(std::string_view Section, std::string_view Key, std::string_view Text);
void IniWriteInteger(std::string_view Section, std::string_view Key, Integer Value);
void IniWriteWord(std::string_view Section, std::string_view Key, Word Value);
void IniWriteBoolean(std::string_view Section, std::string_view Key, bool Value);
// Single precision with two decimals: 0.5 is written "0.50".
void IniWriteReal(std::string_view Section, std::string_view Key, double Value);

// The folder of the module's file followed by Name, upper-cased; Name unchanged when the
// module's file is not known.
std::string BesideModuleFile(std::string_view Name);
// The folder of the host program followed by "System\" and Name, upper-cased.
std::string InHostSystemFolder(std::string_view Name);

// Looks for an existing file of that name: unchanged, resolved by the host against its
// program folder, in the host's "System\" folder, beside the module, in the settings folder,
// then along the folders of "PATH". The first that the host reports as existing replaces Name
// and the answer is true; otherwise Name stays as it was.
bool LocateFile(std::string& Name);
// Whether a file of that name exists (Name then holds the found path) or could be created:
// no wildcard, blank or separator characters, and a folder that exists. The current folder
// is not changed.
bool IsUsableFileName(std::string& Name);

}  // namespace trazelle
