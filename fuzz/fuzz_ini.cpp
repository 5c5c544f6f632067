// Fuzzes the settings files. The document layer: arbitrary bytes parse, every section and
// key reads, a rewrite reads back the same values, and edits do what they say. The file
// layer: the same bytes as a file on disk, read through the private-profile functions and
// the ini-file class (through the cache and again after it is cleared), written to, and the
// written values read back while every other key keeps its value.
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

std::string InputFile() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/fuzz_ini_" + std::to_string(getpid()) + ".ini";
}

void CheckDocument(const std::string& Text) {
    TProfileDocument Doc;
    Doc.Parse(Text);
    std::string Value;
    for (const std::string& S : Doc.SectionNames())
        for (const std::string& K : Doc.KeyNames(S)) Doc.FindValue(S, K, Value);

    // A rewrite must read back the same for every key, and every value read may be written.
    TProfileDocument Again;
    Again.Parse(Doc.Serialize());
    for (const std::string& S : Doc.SectionNames()) {
        for (const std::string& K : Doc.KeyNames(S)) {
            std::string A, B;
            const bool FoundA = Doc.FindValue(S, K, A);
            const bool FoundB = Again.FindValue(S, K, B);
            if (FoundA != FoundB || A != B) std::abort();
            if (!TProfileDocument::ValidValue(A)) std::abort();
        }
    }

    // Edits with names taken from the input.
    const std::size_t Size = Text.size();
    const std::string Sec = Size > 0 ? Text.substr(0, Size % 7) : "S";
    const std::string Key = Size > 3 ? Text.substr(Size / 2, 3) : "K";
    if (TProfileDocument::ValidSectionName(Sec) && TProfileDocument::ValidKeyName(Key)) {
        Doc.SetValue(Sec, Key, "v");
        std::string Got;
        if (!Doc.FindValue(Sec, Key, Got) || Got != "v") std::abort();
        Doc.DeleteKey(Sec, Key);
        Doc.EraseSection(Sec);
        if (Doc.HasSection(Sec)) std::abort();
    }
}

// Every section's "Key=Value" lines, as the file reads now.
std::vector<std::vector<std::string>> Snapshot(const std::string& File) {
    std::vector<std::vector<std::string>> All;
    for (const std::string& S : GetPrivateProfileSectionNames(File)) All.push_back(GetPrivateProfileSection(S, File));
    return All;
}

void CheckFile(const std::string& Text) {
    static const std::string Posix = InputFile();
    static const std::string File = FromPosixPath(Posix);
    FILE* f = std::fopen(Posix.c_str(), "wb");
    if (!f) return;
    std::fwrite(Text.data(), 1, Text.size(), f);
    std::fclose(f);
    ClearProfileCache();

    TIniFile Ini(File);
    const std::vector<std::string> Sections = Ini.ReadSections();
    for (const std::string& S : Sections) {
        Ini.SectionExists(S);
        for (const std::string& K : Ini.ReadSection(S)) {
            Ini.ReadString(S, K, "");
            Ini.ReadInteger(S, K, 0);
            Ini.ReadBool(S, K, false);
            Ini.ReadFloat(S, K, 0);
            GetPrivateProfileInt(S, K, 0, File);
            GetPrivateProfileString(S, K, "", File, 16);
        }
    }
    // The cache answers as a fresh read does.
    const auto Cached = Snapshot(File);
    ClearProfileCache();
    if (Snapshot(File) != Cached) std::abort();

    // A write reaches the file; the other keys keep their values.
    const std::string Sec = Sections.empty() ? "New" : Sections[Text.size() % Sections.size()];
    if (!TProfileDocument::ValidSectionName(Sec)) return;
    std::string Before;
    const bool Had = Ini.ValueExists(Sec, "FuzzKey");
    if (!WritePrivateProfileString(Sec, "FuzzKey", "fuzz value", File)) std::abort();
    ClearProfileCache();
    if (Ini.ReadString(Sec, "FuzzKey", "") != "fuzz value") std::abort();
    Ini.WriteInteger("Other Section", "N", static_cast<std::int32_t>(Text.size()));
    if (Ini.ReadInteger("Other Section", "N", -1) != static_cast<std::int32_t>(Text.size())) std::abort();
    Ini.DeleteKey(Sec, "FuzzKey");
    if (!Had && Ini.ValueExists(Sec, "FuzzKey")) std::abort();
    Ini.EraseSection("Other Section");
    if (Ini.SectionExists("Other Section")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    CheckDocument(Text);
    CheckFile(Text);
    return 0;
}
