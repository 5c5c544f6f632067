/*
 * Keeps one document kind's filter history, loaded when the list is constructed and saved when it
 * is destroyed. The loaders use AppendExpression, which keeps the file's order and tells nobody;
 * AddExpression and InsertExpression put an entry behind the fixed first one and tell the
 * listeners. All three end in DropOverflow, so a full list loses entries at its end. Both saves
 * share WriteSection, whose key numbers LoadFromFile reads back. CreateRecentExpressions must come
 * before RecentExpressions() gives a list, and FreeRecentExpressions sets off the save.
 */
#include "query/RecentExpressions.h"

#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"

#include <algorithm>

namespace trazelle {

namespace {

// Made and freed by the module's start and end (FreeRecentExpressions); a plain pointer, so that
// no destructor of the list runs at the static teardown of an unloaded module, when the services
// its save reaches are gone.
TRecentExpressionList* TheList = nullptr;

// Expressions may be long: read them whole.
constexpr std::size_t ValueBuffer = 1 << 16;

std::string FolderOf(const std::string& File) {
    // The separator stays on the result so that a name can be joined straight on: "C:\App\M.dll"
    // gives "C:\App\", a bare "M.dll" an empty text.
    const std::size_t P = File.find_last_of("\\/");
    return P == std::string::npos ? std::string() : File.substr(0, P + 1);
}

}  // namespace

TRecentExpressionList::TRecentExpressionList(std::string_view ADocumentKind, bool Load) : DocumentKind(ADocumentKind) {
    // Entry 0 goes in before the load, as the loaders only append behind it.
    Entries.push_back(TRecentExpression{"", "(All)", true});
    if (!Load) return;
    if (platform::FileExists(UserFileName()))
        LoadFromFile(UserFileName());
    else if (const std::string Example = ExampleFileName(); !Example.empty() && platform::FileExists(Example))
        LoadFromFile(Example);
}

TRecentExpressionList::~TRecentExpressionList() {
    // Failures of the writers are not reported: the list goes with the module.
    try {
        // An exception that left a destructor would end the program, hence one catch around both
        // saves.
        SaveToRegistry();
        SaveToFile(UserFileName());
    } catch (const std::exception&) {}
}

std::string TRecentExpressionList::UserFileName() const {
    std::string Folder;
    GetSettingsFolder(Folder);
    // Asking for the name also makes the folder, so the later save has a place to write to.
    platform::ForceDirectories(Folder);
    return Folder + "\\" + DocumentKind + "RecentFilters.Txt";
}

std::string TRecentExpressionList::ExampleFileName() const {
    std::string Module;
    GetServerModuleFileName(Module);
    if (Module.empty()) return {};
    return FolderOf(Module) + "System\\Example" + DocumentKind + "Filters.Txt";
}

void TRecentExpressionList::Tell() {
    // A listener may add or remove listeners while it is told; looping over a copy keeps the
    // iterators valid. One removed during the round is still called in it.
    const auto Copy = Listeners;
    for (const auto& [Proc, Data] : Copy) Proc(Data, *this);
}

void TRecentExpressionList::DropOverflow() {
    while (static_cast<int>(Entries.size()) > MaxEntries) Entries.pop_back();
}

// Brings a known expression to the front instead of listing it twice. An entry is the same only
// when both expression and description match without regard to case, so one expression can stand
// under two descriptions.
void TRecentExpressionList::AddExpression(std::string_view Expression, std::string_view Description) {
    if (Expression.empty()) return;
    for (int I = FirstInsertIndex; I < Count(); ++I) {
        const TRecentExpression& E = Entries[static_cast<std::size_t>(I)];
        if (platform::SameText(E.Expression, Expression) && platform::SameText(E.Description, Description)) {
            // E refers into Entries and is dead after this call, so the loop must leave at once.
            // Delete tells no listener; the insertion below sends the single notice.
            Delete(I);
            break;
        }
    }
    InsertExpression(Expression, Description);
}

void TRecentExpressionList::InsertExpression(std::string_view Expression, std::string_view Description) {
    // This position is valid even in the shortest list, as Delete refuses entry 0.
    Entries.insert(Entries.begin() + FirstInsertIndex,
                   TRecentExpression{std::string(Expression), std::string(Description), false});
    DropOverflow();
    Tell();
}

void TRecentExpressionList::AppendExpression(std::string_view Expression, std::string_view Description) {
    // On a full list DropOverflow takes off this very entry, so a load keeps the first ones read.
    Entries.push_back(TRecentExpression{std::string(Expression), std::string(Description), false});
    DropOverflow();
}

void TRecentExpressionList::Delete(int Index) {
    if (Index < FirstInsertIndex || Index >= Count()) return;
    Entries.erase(Entries.begin() + Index);
}

void TRecentExpressionList::Move(int From, int To) {
    if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To) return;
    // To is the index the entry ends at, as it is inserted after the removal: with entries 0 to 3,
    // Move(1, 3) gives the order 0, 2, 3, 1.
    TRecentExpression E = std::move(Entries[static_cast<std::size_t>(From)]);
    Entries.erase(Entries.begin() + From);
    Entries.insert(Entries.begin() + To, std::move(E));
    Tell();
}

// The pointer leads into the vector and holds only until the list next changes; an index out of
// range gives nullptr.
const TRecentExpression* TRecentExpressionList::GetEntry(int Index) const {
    return Index >= 0 && Index < Count() ? &Entries[static_cast<std::size_t>(Index)] : nullptr;
}

std::string TRecentExpressionList::GetDisplayText(const TRecentExpression& Entry) {
    return Entry.Description.empty() ? Entry.Expression : Entry.Description;
}

// Compares with what GetDisplayText would show, so "(All)" finds entry 0; of several equal texts
// the first wins.
const TRecentExpression* TRecentExpressionList::FindByText(std::string_view Text) const {
    for (const TRecentExpression& E : Entries)
        if (platform::SameText(E.Description.empty() ? E.Expression : E.Description, Text)) return &E;
    return nullptr;
}

const TRecentExpression* TRecentExpressionList::FindByExpression(std::string_view Text) const {
    for (const TRecentExpression& E : Entries)
        if (platform::SameText(E.Expression, Text)) return &E;
    return nullptr;
}

void TRecentExpressionList::AddListener(TListenerProc Proc, void* Data) {
    if (Proc) Listeners.emplace_back(Proc, Data);
}

void TRecentExpressionList::RemoveListener(TListenerProc Proc, void* Data) {
    // Both Proc and Data must equal those given to AddListener; a pair added twice goes entirely.
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), std::make_pair(Proc, Data)), Listeners.end());
}

// Bars are doubled in a pass of their own, so that the single bars then written for line breaks
// are not doubled too. "A|B", a line break and "C" become "A||B|C". Only CR followed by LF counts
// as a break; either one alone is copied.
std::string TRecentExpressionList::EncodeExpression(std::string_view Expression) {
    std::string Doubled;
    for (char C : Expression) {
        Doubled += C;
        if (C == '|') Doubled += '|';
    }
    std::string R;
    for (std::size_t I = 0; I < Doubled.size(); ++I) {
        if (Doubled[I] == '\r' && I + 1 < Doubled.size() && Doubled[I + 1] == '\n') {
            R += '|';
            ++I;
        } else {
            R += Doubled[I];
        }
    }
    return R;
}

std::string TRecentExpressionList::DecodeExpression(std::string_view Text) {
    // From the end: a "||" pair stands for one bar, a lone "|" for a line break.
    std::string R;
    for (std::size_t I = Text.size(); I-- > 0;) {
        if (Text[I] != '|') {
            R += Text[I];
            continue;
        }
        if (I > 0 && Text[I - 1] == '|') {
            R += '|';
            --I;
        } else {
            // R is built backwards, so the break goes in as LF, CR and the final reverse makes it
            // CR, LF.
            R += "\n\r";
        }
    }
    std::reverse(R.begin(), R.end());
    return R;
}

void TRecentExpressionList::LoadFromFile(const std::string& FileName) {
    if (!platform::FileExists(FileName)) return;
    const std::string Section = SectionName();
    // WriteSection puts this marker into each section it writes; without it the file is read as
    // plain blocks of lines.
    if (!platform::SameText(platform::GetPrivateProfileString(Section, "NewFileFormat", "", FileName), "True")) {
        LoadOlderFormat(FileName);
        return;
    }
    // The list never holds more than MaxEntries: a larger count (or a negative one) in a
    // damaged file reads only the keys the list can keep.
    const int N =
        std::clamp(platform::GetPrivateProfileInt(Section, "RecentExpressionCount", 0, FileName), 0, MaxEntries);
    for (int K = 1; K <= N; ++K) {
        const std::string Key = platform::IntToStr(K);
        const std::string Expression = DecodeExpression(
            platform::GetPrivateProfileString(Section, "RecentExpression" + Key, "", FileName, ValueBuffer));
        const std::string Description =
            platform::GetPrivateProfileString(Section, "RecentDescription" + Key, "", FileName, ValueBuffer);
        // Key 1 is never written, since entry 0 is counted but not stored; it reads as empty and
        // is passed over here.
        if (!Expression.empty()) AppendExpression(Expression, Description);
    }
}

// Each run of lines up to an empty line becomes one entry without a description: "A", "B", an
// empty line and "C" give a two-line entry and the entry "C".
void TRecentExpressionList::LoadOlderFormat(const std::string& FileName) {
    std::string Data;
    if (!platform::ReadWholeFile(FileName, Data)) return;
    std::string Current;
    auto Flush = [&] {
        if (!Current.empty()) AppendExpression(Current, "");
        Current.clear();
    };
    std::size_t Start = 0;
    while (Start <= Data.size()) {
        std::size_t End = Data.find('\n', Start);
        if (End == std::string::npos) End = Data.size();
        std::string Line = Data.substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (Line.empty())
            Flush();
        else
            Current += (Current.empty() ? "" : "\r\n") + Line;
        Start = End + 1;
    }
    Flush();
}

void TRecentExpressionList::WriteSection(const std::function<void()>& Erase,
                                         const std::function<void(const std::string&, const std::string&)>& Put) const {
    // Old keys must go first, or a shorter list would leave the higher numbers of a longer one
    // behind.
    Erase();
    Put("NewFileFormat", "True");
    // The count is also the highest key number: two stored expressions give 3, with the keys 2 and
    // 3.
    Put("RecentExpressionCount", platform::IntToStr(Count()));
    for (int I = FirstInsertIndex; I < Count(); ++I) {
        const TRecentExpression& E = Entries[static_cast<std::size_t>(I)];
        const std::string Key = platform::IntToStr(I + 1);
        Put("RecentExpression" + Key, EncodeExpression(E.Expression));
        Put("RecentDescription" + Key, E.Description);
    }
}

void TRecentExpressionList::SaveToFile(const std::string& FileName) {
    // The whole file is written once (atomically), with the other sections kept.
    platform::TProfileDocument Doc;
    std::string Old;
    if (platform::ReadWholeFile(FileName, Old)) Doc.Parse(Old);
    const std::string Section = SectionName();
    WriteSection([&] { Doc.EraseSection(Section); },
                 [&](const std::string& Key, const std::string& Value) { Doc.SetValue(Section, Key, Value); });
    platform::WriteFileAtomic(FileName, Doc.Serialize());
}

void TRecentExpressionList::SaveToRegistry() {
    // The section is a subkey of the product's key, written in one go when the key closes.
    const std::string Key = "Software\\Quorva\\Vexlor\\" + SectionName();
    platform::TRegistry Reg;
    WriteSection(
        [&] {
            // The key is opened again after its deletion and before the first value is put into
            // it.
            Reg.DeleteKey(Key);
            Reg.OpenKey(Key, true);
        },
        [&](const std::string& Name, const std::string& Value) { Reg.WriteString(Name, Value); });
    Reg.CloseKey();
}

TRecentExpressionList* RecentExpressions() { return TheList; }

void CreateRecentExpressions(std::string_view DocumentKind) {
    // A second call keeps the first list, whatever kind it names.
    if (!TheList) TheList = new TRecentExpressionList(DocumentKind);
}

void FreeRecentExpressions() {
    // While the list saves itself it is no longer the module's.
    std::unique_ptr<TRecentExpressionList> Going(TheList);
    // Going is destroyed at the closing brace, after this line, so RecentExpressions() already
    // gives null during the save.
    TheList = nullptr;
}

}  // namespace trazelle
