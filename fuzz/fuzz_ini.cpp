// Fuzz target for the INI reader: parses arbitrary bytes, reads every section and key,
// applies a few edits and checks that a rewrite reads back the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using platform::TProfileDocument;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TProfileDocument Doc;
    Doc.Parse(Text);
    std::string Value;
    for (const std::string& S : Doc.SectionNames())
        for (const std::string& K : Doc.KeyNames(S)) Doc.FindValue(S, K, Value);

    // A rewrite must read back the same for every key.
    TProfileDocument Again;
    Again.Parse(Doc.Serialize());
    for (const std::string& S : Doc.SectionNames()) {
        for (const std::string& K : Doc.KeyNames(S)) {
            std::string A, B;
            const bool FoundA = Doc.FindValue(S, K, A);
            const bool FoundB = Again.FindValue(S, K, B);
            if (FoundA != FoundB || A != B) std::abort();
        }
    }

    // Edits with names taken from the input.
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
    return 0;
}
