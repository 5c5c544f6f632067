/*
 * Reads and writes INI-style settings files while keeping each line that an edit does not touch.
 * Parsing splits the text into lines and indexes sections and keys by line number, so lookups go
 * through the index and edits work on the lines, then rebuild it. Reads go through a process-wide
 * cache of parsed files, checked against the file's stat data on each call. Writes bypass that
 * cache: they lock, read the file afresh, edit, replace the file and then store the result in the
 * cache. The private-profile functions and TIniFile are thin layers over these two paths.
 */
#include "platform/core/IniFile.h"

#include "platform/core/FileLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <climits>
#include <map>
#include <sys/stat.h>

namespace platform {

namespace {

bool IsSpace(char C) { return C == ' ' || C == '\t'; }

std::string_view TrimBlanks(std::string_view S) {
    while (!S.empty() && IsSpace(S.front())) S.remove_prefix(1);
    while (!S.empty() && (IsSpace(S.back()) || S.back() == '\r')) S.remove_suffix(1);
    return S;
}

// The form in which names are compared: outer blanks and letter case do not count, so " width "
// finds the key "Width".
std::string UpperKey(std::string_view S) { return UpperCase(TrimBlanks(S)); }

// The value part of a key line, read as Windows reads it.
std::string ValueOf(std::string_view Line) {
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) return {};
    std::string_view V = TrimBlanks(Line.substr(Eq + 1));
    // One matching pair of quotes is dropped and the blanks inside it stay. The size test keeps a
    // lone quote from counting as its own closing quote, and an unpaired one, as in "abc with no
    // end, stays part of the value.
    if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front())
        V = V.substr(1, V.size() - 2);
    return std::string(V);
}

}  // namespace

// ---- TProfileDocument -------------------------------------------------------------------

void TProfileDocument::Parse(std::string_view Text) {
    Lines.clear();
    // The mark is taken off so that a header on the first line still starts with '['. Serialize
    // puts it back.
    Bom = Text.size() >= 3 && Text.substr(0, 3) == "\xEF\xBB\xBF";
    if (Bom) Text.remove_prefix(3);
    // CR LF, LF and a lone CR each end a line, so no value read holds a line break and every
    // value read can be written back.
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find_first_of("\r\n", Start);
        if (End == std::string_view::npos) End = Text.size();
        Lines.emplace_back(Text.substr(Start, End - Start));
        Start = End + 1;
        // Steps over the second half of a CR LF pair. For "a\r\nb" End is 1 and Start becomes 2,
        // then 3, so no empty line appears between the two.
        if (End < Text.size() && Text[End] == '\r' && Start < Text.size() && Text[Start] == '\n') ++Start;
    }
    Reindex();
}

// Rebuilds both indexes from Lines. It must run after any edit that adds, removes or moves a line,
// because Header and Line are positions in Lines. Pointers obtained from Find do not survive it.
void TProfileDocument::Reindex() {
    Sections.clear();
    SectionIndex.clear();
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        std::string_view L = TrimBlanks(Lines[I]);
        if (L.empty() || L.front() == ';') continue;
        if (L.front() == '[') {
            L.remove_prefix(1);
            // Text after ']' is ignored, and a header without ']' takes the rest of the line as
            // its name.
            const std::size_t Close = L.find(']');
            if (Close != std::string_view::npos) L = L.substr(0, Close);
            TSection S;
            S.Name = std::string(TrimBlanks(L));
            S.Header = I;
            // emplace leaves an existing entry alone, so of several sections with one name lookups
            // see the first, though Sections lists them all. The index is taken before push_back,
            // when size() is still the position the new section will get.
            SectionIndex.emplace(UpperCase(S.Name), Sections.size());
            Sections.push_back(std::move(S));
            continue;
        }
        if (Sections.empty()) continue;  // before the first section: no key
        TSection& S = Sections.back();
        const std::size_t Eq = L.find('=');
        // A line without '=' counts as a key too: Eq is npos, substr takes the whole line as the
        // name, and ValueOf answers an empty value for it.
        TKey K{std::string(TrimBlanks(L.substr(0, Eq))), I};
        // As with sections, the first of several equal keys is the one that lookups find.
        S.Index.emplace(UpperCase(K.Name), S.Keys.size());
        S.Keys.push_back(std::move(K));
    }
}

// Each line ends in CR LF whatever ended it when read, so a changed file that had LF endings is
// converted as a whole, and its last line gets an ending as well.
std::string TProfileDocument::Serialize() const {
    std::size_t Size = Bom ? 3 : 0;
    for (const std::string& L : Lines) Size += L.size() + 2;
    std::string Out;
    Out.reserve(Size);
    if (Bom) Out += "\xEF\xBB\xBF";
    for (const std::string& L : Lines) {
        Out += L;
        Out += "\r\n";
    }
    return Out;
}

const TProfileDocument::TSection* TProfileDocument::Find(std::string_view Section) const {
    const auto It = SectionIndex.find(UpperKey(Section));
    return It == SectionIndex.end() ? nullptr : &Sections[It->second];
}

// Value is left untouched when the answer is false. A key that is present but empty answers true.
bool TProfileDocument::FindValue(std::string_view Section, std::string_view Key, std::string& Value) const {
    const TSection* S = Find(Section);
    if (!S) return false;
    const auto It = S->Index.find(UpperKey(Key));
    if (It == S->Index.end()) return false;
    Value = ValueOf(Lines[S->Keys[It->second].Line]);
    return true;
}

std::vector<std::string> TProfileDocument::SectionNames() const {
    std::vector<std::string> Names;
    Names.reserve(Sections.size());
    for (const TSection& S : Sections) Names.push_back(S.Name);
    return Names;
}

std::vector<std::string> TProfileDocument::KeyNames(std::string_view Section) const {
    std::vector<std::string> Names;
    if (const TSection* S = Find(Section)) {
        Names.reserve(S->Keys.size());
        for (const TKey& K : S->Keys) Names.push_back(K.Name);
    }
    return Names;
}

bool TProfileDocument::HasSection(std::string_view Section) const { return Find(Section) != nullptr; }

// A ']' would end the name early when the header is read back ("a]b" would become "a"), and a line
// break would split the header in two.
bool TProfileDocument::ValidSectionName(std::string_view Section) {
    return Section.find_first_of("]\r\n") == std::string_view::npos;
}

// Refuses names that would read back as something else: a leading '[' makes a header, a leading
// ';' a comment, and "a=b" would become key "a". Blanks in front are skipped first because Reindex
// skips them too.
bool TProfileDocument::ValidKeyName(std::string_view Key) {
    const std::string_view K = TrimBlanks(Key);
    return !K.empty() && K.front() != '[' && K.front() != ';' && K.find_first_of("=\r\n") == std::string_view::npos;
}

// A line break would turn the rest of the value into a line of its own, which could read as
// another key or a section.
bool TProfileDocument::ValidValue(std::string_view Value) {
    return Value.find_first_of("\r\n") == std::string_view::npos;
}

// Answers whether the document changed, which Modify uses to decide on writing. Names and value
// must have passed the Valid... checks, as nothing is tested here.
bool TProfileDocument::SetValue(std::string_view Section, std::string_view Key, std::string_view Value) {
    const std::string_view SName = TrimBlanks(Section);
    const std::string_view KName = TrimBlanks(Key);
    const TSection* S = Find(SName);
    if (S) {
        const auto It = S->Index.find(UpperCase(KName));
        if (It != S->Index.end()) {
            std::string& L = Lines[S->Keys[It->second].Line];
            // The key keeps the spelling it has in the file.
            const std::size_t Eq = L.find('=');
            // Everything before '=' is kept, including blanks, and everything after it is
            // replaced: setting "Width = 5" to 7 gives "Width =7".
            std::string NewLine = (Eq == std::string::npos ? std::string(TrimBlanks(L)) : L.substr(0, Eq)) + "=";
            NewLine.append(Value);
            if (NewLine == L) return false;
            L = std::move(NewLine);
            // No Reindex is needed here, since neither the key's name nor any line position has
            // changed.
            return true;
        }
        const std::size_t At = S->Keys.empty() ? S->Header + 1 : S->Keys.back().Line + 1;
        Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(At), std::string(KName) + "=" + std::string(Value));
    } else {
        // An empty line sets the new section apart, unless the file is empty or already ends in a
        // blank line.
        if (!Lines.empty() && !TrimBlanks(Lines.back()).empty()) Lines.emplace_back();
        Lines.push_back("[" + std::string(SName) + "]");
        Lines.push_back(std::string(KName) + "=" + std::string(Value));
    }
    Reindex();
    return true;
}

// Removes every line of that key in the section, not just the indexed one; otherwise a later
// duplicate would come to light as the key's new value. Only the first section of that name is
// searched.
bool TProfileDocument::DeleteKey(std::string_view Section, std::string_view Key) {
    const TSection* S = Find(Section);
    if (!S) return false;
    const std::string Upper = UpperKey(Key);
    std::vector<bool> Drop(Lines.size(), false);
    bool Any = false;
    for (const TKey& K : S->Keys)
        if (UpperCase(K.Name) == Upper) Drop[K.Line] = Any = true;
    if (!Any) return false;
    std::size_t W = 0;
    for (std::size_t I = 0; I < Lines.size(); ++I)
        if (!Drop[I]) {
            // Lines that stay are moved down over the dropped ones. The test avoids moving a
            // string onto itself, which could lose its text.
            if (W != I) Lines[W] = std::move(Lines[I]);
            ++W;
        }
    Lines.resize(W);
    Reindex();
    return true;
}

bool TProfileDocument::EraseSection(std::string_view Section) {
    // Every section of that name goes, with all its lines up to the next section.
    const std::string Upper = UpperKey(Section);
    std::vector<bool> Drop(Lines.size(), false);
    bool Any = false;
    for (std::size_t I = 0; I < Sections.size(); ++I) {
        if (UpperCase(Sections[I].Name) != Upper) continue;
        // Comments and blank lines in front of the next header belong to the section being erased.
        // Lines before the first header are never dropped.
        const std::size_t End = I + 1 < Sections.size() ? Sections[I + 1].Header : Lines.size();
        for (std::size_t L = Sections[I].Header; L < End; ++L) Drop[L] = true;
        Any = true;
    }
    if (!Any) return false;
    std::size_t W = 0;
    for (std::size_t I = 0; I < Lines.size(); ++I)
        if (!Drop[I]) {
            if (W != I) Lines[W] = std::move(Lines[I]);
            ++W;
        }
    Lines.resize(W);
    Reindex();
    return true;
}

// ---- The cache of parsed files ----------------------------------------------------------

namespace {

// Identifies one state of a file. A file renamed into place shows by its inode even if size and
// time agree, and the change time catches an edit in place whose modification time was set back.
// The default Size of -1 matches no real file.
struct TSignature {
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = -1;
    long long MTimeNs = 0;
    long long CTimeNs = 0;
    bool operator==(const TSignature&) const = default;
};

struct TCached {
    TSignature Sig;
    TProfileDocument Doc;
};

// Keyed by the path found on disk, so spellings of a name that lead to the same path share one
// entry.
std::map<std::string, TCached>& Cache() {
    static std::map<std::string, TCached> C;
    return C;
}

// False for anything but a regular file, so a folder or device is neither parsed nor cached. Sig
// is then unchanged.
bool SignatureOf(const std::string& Posix, TSignature& Sig) {
    struct stat St;
    if (::stat(Posix.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return false;
    Sig.Dev = St.st_dev;
    Sig.Ino = St.st_ino;
    Sig.Size = St.st_size;
    Sig.MTimeNs = static_cast<long long>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
    Sig.CTimeNs = static_cast<long long>(St.st_ctim.tv_sec) * 1000000000LL + St.st_ctim.tv_nsec;
    return true;
}

// The parsed document of a file, empty when it does not exist or cannot be read. The
// reference stays valid until the next call.
const TProfileDocument& Load(std::string_view FileName, std::string* PosixOut = nullptr) {
    static const TProfileDocument Empty;
    std::string Posix;
    try {
        if (!FindExistingPath(FileName, Posix)) {
            if (PosixOut) *PosixOut = ResolvePathForWrite(FileName);
            return Empty;
        }
    } catch (const Exception&) {
        return Empty;
    }
    if (PosixOut) *PosixOut = Posix;
    TSignature Sig;
    // Taken before the read on purpose: if the file changes in between, the stored signature is
    // the older one, the next call sees a mismatch and parses again.
    if (!SignatureOf(Posix, Sig)) return Empty;
    auto It = Cache().find(Posix);
    if (It != Cache().end() && It->second.Sig == Sig) return It->second.Doc;
    std::string Data;
    try {
        if (!ReadWholeFile(FileName, Data)) return Empty;
    } catch (const Exception&) {
        return Empty;
    }
    TCached& C = Cache()[Posix];
    C.Sig = Sig;
    C.Doc.Parse(Data);
    return C.Doc;
}

// Applies an edit to the file and writes it back when the edit changed the document. The
// file is read afresh under its lock, edited and renamed into place before the lock is let
// go, so writers in other processes never lose each other's keys. An existing file that
// cannot be read (or is no regular file) is never replaced.
template <class TEdit>
bool Modify(std::string_view FileName, TEdit Edit) {
    std::string Posix;
    TProfileDocument Doc;
    try {
        if (!FindExistingPath(FileName, Posix)) Posix = ResolvePathForWrite(FileName);
        const TFileLock Lock(Posix);
        // Failed() is false when the folder could not be opened, so that case goes on and the
        // write itself reports the error.
        if (Lock.Failed()) return false;
        std::string Data;
        // When there is no file to read Doc stays empty, and the edit builds a new file from
        // nothing.
        if (ReadWholeFile(FileName, Data)) Doc.Parse(Data);
        // An edit that changes nothing is a success without a write, so deleting a missing key
        // neither fails nor creates the file.
        if (!Edit(Doc)) return true;
        WriteFileAtomic(FileName, Doc.Serialize());
    } catch (const Exception&) {
        // What is on disk is uncertain after a failure, so the entry goes and the next read starts
        // from the file.
        Cache().erase(Posix);
        return false;
    }
    TSignature Sig;
    if (SignatureOf(Posix, Sig)) {
        TCached& C = Cache()[Posix];
        C.Sig = Sig;
        C.Doc = std::move(Doc);
    } else {
        Cache().erase(Posix);
    }
    return true;
}

}  // namespace

void ClearProfileCache() { Cache().clear(); }

// ---- The private-profile functions ------------------------------------------------------

std::string GetPrivateProfileString(std::string_view Section, std::string_view Key, std::string_view Default,
                                    std::string_view FileName, std::size_t BufferSize) {
    std::string Value;
    // Default is used only for a missing key; a key with an empty value gives the empty string.
    if (!Load(FileName).FindValue(Section, Key, Value)) Value = TrimRight(Default);
    if (BufferSize == 0) return {};
    // BufferSize counts the closing null of a C buffer, so 5 leaves room for 4 characters and
    // "Hello" comes back as "Hell".
    if (Value.size() > BufferSize - 1) Value.resize(BufferSize - 1);
    return Value;
}

// Reads the leading number and ignores what follows: "12abc" gives 12 and "abc" gives 0. Default
// is for a missing key or an empty value only.
std::int32_t GetPrivateProfileInt(std::string_view Section, std::string_view Key, std::int32_t Default,
                                  std::string_view FileName) {
    std::string Value;
    if (!Load(FileName).FindValue(Section, Key, Value) || Value.empty()) return Default;
    // The value is already trimmed, but blanks can remain from inside quotes, as in " 5".
    std::size_t I = 0;
    while (I < Value.size() && IsSpace(Value[I])) ++I;
    bool Negative = false;
    if (I < Value.size() && (Value[I] == '-' || Value[I] == '+')) Negative = Value[I++] == '-';
    long long V = 0;
    while (I < Value.size() && Value[I] >= '0' && Value[I] <= '9') {
        V = V * 10 + (Value[I++] - '0');
        // Capping after each digit keeps V from overflowing on long input. The cap is one above
        // INT_MAX so that the negative limit is reached exactly: "-9999999999" gives -2147483648,
        // while the positive one is cut to 2147483647 below.
        if (V > 2147483648LL) V = 2147483648LL;
    }
    if (Negative) V = -V;
    if (V > INT_MAX) V = INT_MAX;
    return static_cast<std::int32_t>(V);
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view FileName) {
    return Load(FileName).SectionNames();
}

std::vector<std::string> GetPrivateProfileKeyNames(std::string_view Section, std::string_view FileName) {
    return Load(FileName).KeyNames(Section);
}

std::vector<std::string> GetPrivateProfileSection(std::string_view Section, std::string_view FileName) {
    const TProfileDocument& Doc = Load(FileName);
    std::vector<std::string> Out;
    std::string Value;
    // The loop may hold Doc because nothing in it calls Load again.
    for (const std::string& Key : Doc.KeyNames(Section)) {
        Doc.FindValue(Section, Key, Value);
        Out.push_back(Key + "=" + Value);
    }
    return Out;
}

// The first absent argument picks the action: no Key erases the section, no Value deletes the key.
// An empty Value is not an absent one and leaves the key with nothing behind '='. Names are
// checked before the file is touched.
bool WritePrivateProfileString(std::optional<std::string_view> Section, std::optional<std::string_view> Key,
                               std::optional<std::string_view> Value, std::string_view FileName) {
    if (!Section) return true;  // nothing to write: every write reaches the disk at once
    if (!TProfileDocument::ValidSectionName(*Section)) return false;
    if (!Key) return Modify(FileName, [&](TProfileDocument& D) { return D.EraseSection(*Section); });
    if (!TProfileDocument::ValidKeyName(*Key)) return false;
    if (!Value) return Modify(FileName, [&](TProfileDocument& D) { return D.DeleteKey(*Section, *Key); });
    if (!TProfileDocument::ValidValue(*Value)) return false;
    return Modify(FileName, [&](TProfileDocument& D) { return D.SetValue(*Section, *Key, *Value); });
}

// Writes all values under one lock with one replacement of the file, and one invalid entry refuses
// the whole list before anything is read. If a key occurs twice the later value stands.
bool WritePrivateProfileValues(const std::vector<TProfileValue>& Values, std::string_view FileName) {
    for (const TProfileValue& V : Values)
        if (!TProfileDocument::ValidSectionName(V.Section) || !TProfileDocument::ValidKeyName(V.Key) ||
            !TProfileDocument::ValidValue(V.Value))
            return false;
    return Modify(FileName, [&](TProfileDocument& D) {
        bool Changed = false;
        // SetValue must stand left of ||; the other way round, the first change would keep the
        // remaining values from being set.
        for (const TProfileValue& V : Values) Changed = D.SetValue(V.Section, V.Key, V.Value) || Changed;
        return Changed;
    });
}

// ---- TIniFile -------------------------------------------------------------------------------

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
    std::string Value;
    if (!Load(FFileName).FindValue(Section, Ident, Value)) return std::string(Default);
    return Value;
}

std::int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Ident, std::int32_t Default) const {
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

// The empty default makes a missing key and an empty value look alike, and both give Default. A
// stored "False" gives false even when Default is true.
bool TIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
    const std::string V = ReadString(Section, Ident, "");
    if (V.empty()) return Default;
    return ContainsText(V, "TRUE");
}

double TIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) const {
    return StrToFloatDef(ReadString(Section, Ident, ""), Default);
}

// Throws for a refused name or value just as for a lock or write that failed; the message does not
// tell them apart.
void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
    if (!WritePrivateProfileString(Section, Ident, Value, FFileName))
        throw EIniFileException("Unable to write to " + FFileName);
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? "True" : "False");
}

void TIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

std::vector<std::string> TIniFile::ReadSection(std::string_view Section) const {
    return GetPrivateProfileKeyNames(Section, FFileName);
}

std::vector<std::string> TIniFile::ReadSections() const { return GetPrivateProfileSectionNames(FFileName); }

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view Section) const {
    return GetPrivateProfileSection(Section, FFileName);
}

// Erasing a section that does not exist is no error, because Modify counts an unchanged document
// as success.
void TIniFile::EraseSection(std::string_view Section) {
    if (!WritePrivateProfileString(Section, std::nullopt, std::nullopt, FFileName))
        throw EIniFileException("Unable to write to " + FFileName);
}

void TIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
    WritePrivateProfileString(Section, Ident, std::nullopt, FFileName);
}

bool TIniFile::SectionExists(std::string_view Section) const { return Load(FFileName).HasSection(Section); }

// True also for a key whose value is empty, which ReadString with an empty default cannot tell
// from a missing one.
bool TIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
    std::string Value;
    return Load(FFileName).FindValue(Section, Ident, Value);
}

}  // namespace platform
