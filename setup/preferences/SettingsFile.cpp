/*
 * Reads settings out of a parsed copy of the file and gathers writes as a list of edits that reach
 * the disk only in Save. The typed readers share one lookup and change the caller's variable only
 * after the value has passed all checks; the integer, boolean and real readers also note a value
 * they had to refuse. Save does not write the loaded copy back: it parses the file afresh, applies
 * the edits in the order they were made and then adopts the result as the loaded copy.
 */
#include "setup/preferences/SettingsFile.h"

#include "model/base/TextValues.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Modal.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace trazelle {

namespace {

// The whole text as an integer (sign, then decimal digits or "$" / "0x" hexadecimal).
bool ParseInteger(std::string_view Text, std::int64_t& Value) {
    // The sign comes before the radix mark: "-$1F" sets Negative, switches to radix 16, gathers 1
    // * 16 + 15 = 31 and gives -31.
    std::size_t Pos = 0;
    bool Negative = false;
    if (Pos < Text.size() && (Text[Pos] == '-' || Text[Pos] == '+')) Negative = Text[Pos++] == '-';
    int Radix = 10;
    if (Pos < Text.size() && Text[Pos] == '$') {
        Radix = 16;
        ++Pos;
    } else if (Pos + 1 < Text.size() && Text[Pos] == '0' && (Text[Pos + 1] == 'x' || Text[Pos + 1] == 'X')) {
        Radix = 16;
        Pos += 2;
    }
    // Refuses an empty text, a lone sign and a radix mark without digits.
    if (Pos >= Text.size()) return false;
    std::int64_t N = 0;
    for (; Pos < Text.size(); ++Pos) {
        const int D = DigitValue(Text[Pos], Radix);
        if (D < 0) return false;
        N = N * Radix + D;
        // Checking after each digit keeps the next multiplication far inside 64 bits, however long
        // the text is.
        if (N > (std::int64_t(1) << 40)) return false;  // far outside every field
    }
    Value = Negative ? -N : N;
    return true;
}

}  // namespace

bool TSettingsFile::Load(std::string_view FileName) {
    Document = platform::TProfileDocument();
    Edits.clear();
    FIgnored.clear();
    std::string Data;
    try {
        // A false result means there is no file, which counts as an empty one; an exception means
        // the file is there but cannot be read.
        if (!platform::ReadWholeFile(FileName, Data)) return true;  // no file yet
    } catch (const platform::Exception&) {
        return false;
    }
    Document.Parse(Data);
    return true;
}

bool TSettingsFile::HasKey(std::string_view Section, std::string_view Key) const {
    std::string Value;
    return Document.FindValue(Section, Key, Value);
}

bool TSettingsFile::ReadValue(std::string_view Section, std::string_view Key, std::string& Value) const {
    if (!Document.FindValue(Section, Key, Value)) return false;
    // The private-profile functions read through a buffer of 256 characters.
    if (Value.size() > platform::MaxShortStringLength) Value.resize(platform::MaxShortStringLength);
    return !Value.empty();
}

void TSettingsFile::Ignore(std::string_view Section, std::string_view Key) {
    std::string Value;
    // Looks the value up again, so the report shows the whole stored text and not one cut to the
    // length limit by ReadValue.
    Document.FindValue(Section, Key, Value);
    FIgnored.push_back("[" + std::string(Section) + "] " + std::string(Key) + "=" + Value);
}

bool TSettingsFile::ReadString(std::string_view Section, std::string_view Key, std::string& Value) const {
    std::string Found;
    if (!ReadValue(Section, Key, Found)) return false;
    Value = std::move(Found);
    return true;
}

bool TSettingsFile::ReadInteger(std::string_view Section, std::string_view Key, Integer Min, Integer Max,
                                Integer& Value) {
    std::string Text;
    if (!ReadValue(Section, Key, Text)) return false;
    std::int64_t N = 0;
    // The range is checked in 64 bits before the cast; otherwise 4294967297 would wrap to 1 and
    // pass as a valid value.
    if (!ParseInteger(platform::Trim(Text), N) || N < Min || N > Max) {
        Ignore(Section, Key);
        return false;
    }
    Value = static_cast<Integer>(N);
    return true;
}

bool TSettingsFile::ReadBool(std::string_view Section, std::string_view Key, bool& Value) {
    std::string Text;
    if (!ReadValue(Section, Key, Text)) return false;
    const std::string Upper = platform::UpperCase(Text);
    // "TRUE" is looked for first, so a text that contains both words reads as true.
    if (Upper.find("TRUE") != std::string::npos)
        Value = true;
    else if (Upper.find("FALSE") != std::string::npos)
        Value = false;
    else {
        Ignore(Section, Key);
        return false;
    }
    return true;
}

bool TSettingsFile::ReadReal(std::string_view Section, std::string_view Key, double& Value) {
    std::string Text;
    if (!ReadValue(Section, Key, Text)) return false;
    double R = 0;
    // WriteReal narrows to single precision, so a value beyond the float range is refused here
    // already.
    if (!platform::TryStrToFloat(platform::Trim(Text), R) || !std::isfinite(R) ||
        std::fabs(R) > std::numeric_limits<float>::max()) {
        Ignore(Section, Key);
        return false;
    }
    Value = R;
    return true;
}

void TSettingsFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
    // Edits do not touch Document, so a read after a write still gives the loaded value until Save
    // succeeds.
    Edits.push_back({std::string(Section), std::string(Key), platform::ShortString(Value)});
}
void TSettingsFile::WriteInteger(std::string_view Section, std::string_view Key, Integer Value) {
    WriteString(Section, Key, platform::IntToStr(Value));
}
void TSettingsFile::WriteWord(std::string_view Section, std::string_view Key, Word Value) {
    WriteString(Section, Key, platform::IntToStr(Value));
}
void TSettingsFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
    WriteString(Section, Key, Value ? "True" : "False");
}
void TSettingsFile::WriteReal(std::string_view Section, std::string_view Key, double Value) {
    WriteString(Section, Key, platform::FloatToStrF(static_cast<float>(Value), 2));
}
void TSettingsFile::EraseSection(std::string_view Section) {
    // An edit without a key erases the section. Its place in the list matters: writes queued after
    // it survive, those queued before it are lost.
    Edits.push_back({std::string(Section), std::nullopt, {}});
}

bool TSettingsFile::Save(std::string_view FileName) {
    // Apply the edits to the file as it is now: other units write their sections meanwhile.
    platform::TProfileDocument Current;
    std::string Data;
    try {
        const std::string Posix = platform::ToPosixPath(FileName);
        const std::size_t Cut = Posix.find_last_of('/');
        // A bare file name has no folder to create, and a cut at 0 means the root folder.
        if (Cut != std::string::npos && Cut > 0) platform::ForceDirectories(Posix.substr(0, Cut));
        if (platform::ReadWholeFile(FileName, Data)) Current.Parse(Data);
    } catch (const platform::Exception&) {
        return false;
    }
    for (const TEdit& E : Edits) {
        // Edits run in the order they were queued. One whose value the document cannot hold is
        // skipped, so the file keeps what it had for that key.
        if (!E.Key)
            Current.EraseSection(E.Section);
        else if (platform::TProfileDocument::ValidValue(E.Value))
            Current.SetValue(E.Section, *E.Key, E.Value);
    }
    try {
        platform::WriteFileAtomic(FileName, Current.Serialize());
    } catch (const platform::Exception&) {
        return false;
    }
    // Reached only after the file was written. On a failure the edits stay queued, so Save can be
    // called again.
    Document = std::move(Current);
    Edits.clear();
    return true;
}

void ReportIgnoredSettings(const TSettingsFile& File, std::string_view FileName) {
    if (File.Ignored().empty() || !platform::TModalScript::Instance().Headless()) return;
    for (const std::string& Key : File.Ignored())
        std::fprintf(stderr, "%s: ignored the unreadable setting %s; its default is used\n",
                     std::string(FileName).c_str(), Key.c_str());
}

}  // namespace trazelle
