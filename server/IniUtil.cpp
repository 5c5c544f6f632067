/*
 * Keeps typed settings as texts in one current file and finds support files by trying a fixed
 * series of places. The typed readers and writers share CurrentIniFile through ReadValue and
 * WriteValue, so SetIniFileName has to run before them. Each call passes that path on again, so a
 * change of file takes effect with the next read or write. IsUsableFileName builds on LocateFile:
 * an existing file settles the question, and only otherwise are the characters and the folder of
 * the name checked.
 */
#include "server/IniUtil.h"

#include "model/base/TextValues.h"
#include "platform/core/DynLib.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "server/RT_ClientServerInterface.h"
#include "services/server/ModuleServices.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace trazelle {

namespace {

// The whole path is kept, however long: a path cut to a short string would name another file.
std::string CurrentIniFile;

// An empty answer is how the readers below recognise a value that is not there, so a key stored
// with an empty text also reads as its default.
std::string ReadValue(std::string_view Section, std::string_view Key) {
    return platform::GetPrivateProfileString(platform::ShortString(Section), platform::ShortString(Key), "",
                                             CurrentIniFile, 256);
}

void WriteValue(std::string_view Section, std::string_view Key, std::string_view Text) {
    platform::WritePrivateProfileString(platform::ShortString(Section), platform::ShortString(Key),
                                        platform::ShortString(Text), CurrentIniFile);
}

// The folder part of a path in drive form, with its trailing "\".
std::string FolderOf(std::string_view Path) {
    // The cut falls after the last separator: "C:\Lib\a.ini" gives "C:\Lib\" and "C:a.ini" gives
    // "C:". A name without a separator gives an empty text.
    const std::size_t Cut = Path.find_last_of("\\/:");
    return Cut == std::string_view::npos ? std::string() : std::string(Path.substr(0, Cut + 1));
}

}  // namespace

void SetIniFileName(std::string_view Path) { CurrentIniFile = std::string(Path); }
// The reference is to the shared text itself, so a caller that must restore the path after
// switching files has to copy it first.
const std::string& GetIniFileName() { return CurrentIniFile; }

std::string IniReadString(std::string_view Section, std::string_view Key, std::string_view Default) {
    std::string Value = ReadValue(Section, Key);
    return Value.empty() ? platform::ShortString(Default) : Value;
}

Integer IniReadInteger(std::string_view Section, std::string_view Key, Integer Default) {
    const std::string Value = platform::Trim(ReadValue(Section, Key));
    if (Value.empty()) return Default;
    std::size_t Pos = 0;
    bool Negative = false;
    // The sign is taken before the "$", so "-$1F" reads as -31.
    if (Value[Pos] == '-' || Value[Pos] == '+') Negative = Value[Pos++] == '-';
    int Radix = 10;
    if (Pos < Value.size() && Value[Pos] == '$') {
        Radix = 16;
        ++Pos;
    }
    std::int64_t N = 0;
    // One more than the largest Integer, which is the magnitude of the smallest one; with 32 bits
    // it is 2147483648. Stopping at the maximum would make the smallest Integer unreadable.
    constexpr std::int64_t Limit = std::int64_t(std::numeric_limits<Integer>::max()) + 1;
    for (; Pos < Value.size(); ++Pos) {
        const int D = DigitValue(Value[Pos], Radix);
        if (D < 0) break;
        N = N * Radix + D;
        // Clamping in every round keeps N * Radix + D far inside 64 bits, however many digits
        // follow.
        if (N > Limit) N = Limit;  // saturate instead of wrapping
    }
    // The sign goes on before the upper clamp: "-2147483648" stays as it is, while "2147483648"
    // comes down to 2147483647.
    if (Negative) N = -N;
    if (N > std::numeric_limits<Integer>::max()) N = std::numeric_limits<Integer>::max();
    return static_cast<Integer>(N);
}

bool IniReadBoolean(std::string_view Section, std::string_view Key, bool Default) {
    const std::string Value = ReadValue(Section, Key);
    if (Value.empty()) return Default;
    // A value that is present but lacks the word, such as "1" or "Yes", reads as false and not as
    // the default.
    return platform::UpperCase(Value).find("TRUE") != std::string::npos;
}

double IniReadReal(std::string_view Section, std::string_view Key, double Default) {
    const std::string Value = platform::Trim(ReadValue(Section, Key));
    double Result = 0;
    if (Value.empty() || !platform::TryStrToFloat(Value, Result)) return Default;
    return Result;
}

bool IniEraseSection(std::string_view Section) {
    // A missing key stands for the whole section, as in the Windows function of the same name.
    return platform::WritePrivateProfileString(platform::ShortString(Section), std::nullopt, std::nullopt,
                                               CurrentIniFile);
}

void IniWriteString(std::string_view Section, std::string_view Key, std::string_view Text) {
    WriteValue(Section, Key, Text);
}
void IniWriteInteger(std::string_view Section, std::string_view Key, Integer Value) {
    WriteValue(Section, Key, platform::IntToStr(Value));
}
void IniWriteWord(std::string_view Section, std::string_view Key, Word Value) {
    WriteValue(Section, Key, platform::IntToStr(Value));
}
void IniWriteBoolean(std::string_view Section, std::string_view Key, bool Value) {
    WriteValue(Section, Key, Value ? "True" : "False");
}
void IniWriteReal(std::string_view Section, std::string_view Key, double Value) {
    // Rounding to two decimals loses the rest for good: 0.127 is stored as "0.13" and reads back
    // as 0.13.
    WriteValue(Section, Key, platform::FloatToStrF(static_cast<float>(Value), 2));
}

// ---- File location -------------------------------------------------------------------------

std::string BesideModuleFile(std::string_view Name) {
    std::string Module;
    GetServerModuleFileName(Module);
    if (Module.empty()) return std::string(Name);
    return platform::UpperCase(FolderOf(Module) + std::string(Name));
}

std::string InHostSystemFolder(std::string_view Name) {
    std::string Folder = platform::FromPosixPath(platform::ExecutableFolder());
    if (!Folder.empty() && Folder.back() != '\\') Folder += '\\';
    return platform::UpperCase(Folder + "System\\" + std::string(Name));
}

bool LocateFile(std::string& Name) {
    // Name is overwritten only on success, so each later candidate is still built from the name
    // the caller gave.
    const auto Try = [&Name](const std::string& Candidate) {
        if (Candidate.empty() || !ClientExistSpecific(Candidate)) return false;
        Name = Candidate;
        return true;
    };
    if (Try(Name)) return true;
    std::string Candidate;
    ClientConvertFileNameToExeFileName(Name, Candidate);
    if (Try(Candidate)) return true;
    if (Try(InHostSystemFolder(Name))) return true;
    if (Try(BesideModuleFile(Name))) return true;
    std::string WholeName;
    ClientExtractWholeFileName(Name, WholeName);
    if (!WholeName.empty()) {
        std::string Settings;
        GetSettingsFolder(Settings);
        if (!Settings.empty() && Try(Settings + "\\" + WholeName)) return true;
        // There are no Windows and system folders here; the search goes on along "PATH".
        if (const char* Path = std::getenv("PATH")) {
            const std::string_view Folders(Path);
            std::size_t Start = 0;
            // With "<=" an empty last entry is visited too, where substr at the very end is still
            // valid. For "/bin:/usr" (9 characters) Start runs 0, 5, 10, and 10 ends the loop.
            while (Start <= Folders.size()) {
                std::size_t End = Folders.find(':', Start);
                if (End == std::string_view::npos) End = Folders.size();
                const std::string_view Folder = Folders.substr(Start, End - Start);
                // Only absolute folders count. Empty and relative entries would make the result
                // depend on the process's current folder.
                if (!Folder.empty() && Folder.front() == '/') {
                    const std::string Full =
                        platform::FromPosixPath(std::string(Folder) + "/" + platform::AnsiToUtf8(WholeName));
                    // This candidate is checked on the disk directly, where the earlier ones go
                    // through ClientExistSpecific.
                    if (platform::FileExists(Full)) {
                        Name = Full;
                        return true;
                    }
                }
                Start = End + 1;
            }
        }
    }
    return false;
}

bool IsUsableFileName(std::string& Name) {
    // The trimmed name stays with the caller even when the answer is false.
    Name = platform::Trim(Name);
    if (LocateFile(Name)) return true;
    // This test comes after the search, so an existing "my board.pcb" is accepted while a new file
    // of that name is refused for its blank. "\" and ":" are allowed since names have the drive
    // form; "/" is not.
    if (Name.empty() || Name.find_first_of("*? \"/;|,=") != std::string::npos) return false;
    // Names with several dots ("board.rev2.pcb") are ordinary names; the folder must exist, and
    // the process's current folder is left alone (other code resolves names against it).
    std::string Folder;
    ClientExtractFileDir(Name, Folder);
    if (!Folder.empty()) {
        // "C:\Lib\" loses its last "\" for the folder check, but "C:\" keeps it, since "C:" alone
        // does not name the root folder.
        const bool DriveRoot = Folder.size() == 3 && Folder[1] == ':';
        if (Folder.size() > 1 && Folder.back() == '\\' && !DriveRoot) Folder.pop_back();
        std::string Posix;
        if (!platform::FindExistingPath(Folder, Posix) || !platform::DirectoryExists(Folder)) return false;
    }
    std::string FilePart;
    ClientExtractFileName(Name, FilePart);
    return !FilePart.empty();
}

}  // namespace trazelle
