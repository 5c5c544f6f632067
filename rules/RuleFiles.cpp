/*
 * Writes a board's rules as a text of marked records, reads such a text back, and loads a separate
 * file of rules that the router follows. An export settles the kinds and the file name, builds the
 * complete text in memory and only then writes it. An import turns the text into records, the
 * records into loose rule objects, and last puts those objects on the board, so a refused file is
 * found while the board is still untouched. The router part never touches a board: it fills
 * per-kind lists in one module-wide object that is created, read and freed through three
 * functions.
 */
#include "rules/RuleFiles.h"

#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "query/Scopes_Legacy.h"
#include "rules/Rule.h"
#include "services/formats/ParameterRecordServices.h"
#include "services/rules/RuleFileServices.h"

#include <algorithm>
#include <unordered_map>

namespace trazelle {

namespace {

std::string RecordNumber(std::size_t I) { return "rule record " + std::to_string(I + 1); }

// The board's file name with the extension ".RUL".
std::string ProposedFileName(const TBoard& Board) {
    // In "jobs/main.brd" the last dot follows the last slash, so the result is "jobs/main.RUL". In
    // "jobs.v2/main" the dot belongs to the folder, so nothing is cut and the result is
    // "jobs.v2/main.RUL".
    std::string Name;
    Board.GetFileName(Name);
    const std::size_t Folder = Name.find_last_of("\\/");
    const std::size_t Dot = Name.rfind('.');
    if (Dot != std::string::npos && (Folder == std::string::npos || Dot > Folder)) Name.resize(Dot);
    return Name.empty() ? std::string() : Name + ".RUL";
}

TRuleKindSet KindsOnBoard(const TBoard& Board) {
    // A kind counts only when its list exists and holds a rule. Export offers this set as the
    // starting choice; Import starts from an empty one.
    TRuleKindSet Kinds{};
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (const TContainer* L = Board.GetRuleList(K)) Kinds[static_cast<std::size_t>(K)] = L->Count() > 0;
    return Kinds;
}

TRuleKindSet FileKinds() {
    TRuleKindSet Allowed = AllRuleKinds();
    // Kind 38 has no rule class, so there is no rule object to write from or read into.
    Allowed[LayerStackRuleKind] = false;
    return Allowed;
}

bool AnyKind(const TRuleKindSet& Kinds) { return std::find(Kinds.begin(), Kinds.end(), true) != Kinds.end(); }

bool InKinds(const TRuleKindSet& Kinds, Integer Kind) {
    // The range test comes first: a record that names no known kind carries -1, which must not
    // become an array index.
    return Kind >= 0 && Kind < RuleKindCount && Kinds[static_cast<std::size_t>(Kind)];
}

}  // namespace

// ---- writing and reading the file's text ----------------------------------------------------

std::string RuleFileText(const TBoard& Board, const TRuleKindSet& Kinds) {
    std::string File;
    for (Integer K = 0; K < RuleKindCount; ++K) {
        if (!InKinds(Kinds, K)) continue;
        const TContainer* List = Board.GetRuleList(K);
        if (!List) continue;
        for (Integer I = 0; I < List->Count(); ++I) {
            const auto* Rule = static_cast<const TRule*>(List->GetItem(I));
            std::string Record;
            // The 5 has to match the one ImportRuleRecords passes to ReadParameters.
            ParameterRecordServices().WriteParameters(*Rule, Record, 5);
            // A reader ends the record at the first 0xB6 and takes at most 8191 characters:
            // a record it would cut is not written.
            if (Record.find(RuleRecordEnd) != std::string::npos)
                throw ERuleFileError("The rule " + Rule->GetName() +
                                     " holds the character 0xB6 that ends a rule record");
            // The end mark is not counted: 8191 characters pass and 8192 are refused, the same
            // limit ParseRuleFile puts on a record's body.
            if (Record.size() > MaxRuleRecordLength)
                throw ERuleFileError("The rule " + Rule->GetName() + " is longer than a rule file record (" +
                                     std::to_string(MaxRuleRecordLength) + " characters)");
            File += Record;
            File += RuleRecordEnd;
            File += "\r\n";
        }
    }
    return File;
}

std::vector<TRuleFileRecord> ParseRuleFile(std::string_view Text) {
    // Without a line end the whole text counts as the first line. An empty text lacks both keys
    // and is refused.
    const std::string First = platform::UpperCase(Text.substr(0, Text.find_first_of("\r\n")));
    if (First.find("RULEKIND") == std::string::npos || First.find("SCOPE1EXPRESSION") == std::string::npos)
        throw ERuleFileError("Invalid RUL file!");
    std::vector<TRuleFileRecord> Records;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        const std::size_t End = Text.find(RuleRecordEnd, Pos);
        // A record cut off before its end mark is not taken: its last value may be cut too.
        if (End == std::string_view::npos) break;
        const std::string_view Body = Text.substr(Pos, End - Pos);
        if (Body.size() > MaxRuleRecordLength)
            throw ERuleFileError(RecordNumber(Records.size()) + " is longer than " +
                                 std::to_string(MaxRuleRecordLength) + " characters");
        TRuleFileRecord R;
        R.Text = std::string(Body);
        std::string Kind;
        // Without the key the kind stays -1. The record is still kept, so record numbers in later
        // messages follow the file; InKinds drops it during the import.
        if (GetParameter(R.Text, "RuleKind", Kind)) R.Kind = RuleKindFromDefaultName(Kind);
        GetParameter(R.Text, "Name", R.Name);
        Records.push_back(std::move(R));
        // With the mark at 120 the next record starts at 123. After the last record Pos is at or
        // past the end and the loop stops.
        Pos = End + 3;  // the end mark and CR LF
    }
    return Records;
}

void ImportRuleRecords(TBoard& Board, const std::vector<TRuleFileRecord>& Records, const TRuleKindSet& Kinds,
                       bool Overwrite) {
    // Every record is read into its rule before the board changes.
    std::vector<std::unique_ptr<TRule>> Rules;
    for (std::size_t I = 0; I < Records.size(); ++I) {
        const TRuleFileRecord& R = Records[I];
        if (!InKinds(Kinds, R.Kind)) continue;
        std::unique_ptr<TRule> Rule = CreateRuleByKind(R.Kind);
        if (!Rule) continue;
        Rule->SetBoard(&Board);
        try {
            ParameterRecordServices().ReadParameters(*Rule, R.Text, 5);
        } catch (const platform::Exception& E) {
            throw ERuleFileError(RecordNumber(I) + ": " + E.Message());
        }
        // The vector owns the rules until they are added, so a throw on a later record frees the
        // ones already read.
        Rules.push_back(std::move(Rule));
    }

    // The rule is taken out of the board first and then handed over as an owned pointer, so Old
    // must not be used after this call.
    auto TakeOff = [&Board](TPrimitive* Old) {
        Board.RemovePrimitive(Old);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Old));
    };
    if (Overwrite)
        for (Integer K = 0; K < RuleKindCount; ++K) {
            TContainer* List = InKinds(Kinds, K) ? Board.GetRuleList(K) : nullptr;
            if (!List) continue;
            // The pointers are copied first because taking rules off changes the list that would
            // otherwise be walked.
            std::vector<TPrimitive*> Old;
            for (Integer I = 0; I < List->Count(); ++I) Old.push_back(static_cast<TPrimitive*>(List->GetItem(I)));
            for (TPrimitive* P : Old) TakeOff(P);
        }
    // The board's rules by name (without regard to case), the first of a name in kind order as
    // the board's own look-up finds it, kept up to date as rules go and come.
    std::unordered_map<std::string, TRule*> ByName;
    // emplace keeps the entry already there, so among rules sharing a name the one of the lowest
    // kind stays in the map.
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (const TContainer* List = Board.GetRuleList(K))
            for (Integer I = 0; I < List->Count(); ++I) {
                auto* R = static_cast<TRule*>(List->GetItem(I));
                ByName.emplace(platform::LowerCase(R->GetName()), R);
            }
    for (std::unique_ptr<TRule>& Rule : Rules) {
        // Without overwriting, the record replaces the rule of its kind that has its name; a
        // rule of another kind keeps the name, and the imported one is renamed below.
        if (!Overwrite)
            if (const auto It = ByName.find(platform::LowerCase(Rule->GetName()));
                It != ByName.end() && It->second->GetRuleKind() == Rule->GetRuleKind()) {
                TakeOff(It->second);
                // The entry would point to the rule just given up, and the imported rule would be
                // renamed for no reason. As imported rules enter the map too, a second record of
                // the same kind and name replaces the first one from the same file.
                ByName.erase(It);
            }
        // Ownership passes to the board only if it accepts the rule, which GetInBoard tells; a
        // refused rule is still ours to delete.
        TRule* R = Rule.release();
        Board.AddPrimitive(R);
        if (!R->GetInBoard()) {
            delete R;  // refused by the board
            continue;
        }
        if (R->GetName().empty() || ByName.count(platform::LowerCase(R->GetName())) != 0) Board.MakeRuleNameUnique(R);
        // The name is entered after any renaming, so later records are compared with the name the
        // rule really has.
        ByName.emplace(platform::LowerCase(R->GetName()), R);
    }
    // The priorities read take their places in the kinds' lists.
    Board.SortRuleLists();
}

// ---- the export and the import --------------------------------------------------------------

bool TExportImport::Export() {
    Kinds = KindsOnBoard(Board);
    if (!RuleFileServices().ChooseRuleKinds(Kinds, FileKinds())) return false;
    FileName = ProposedFileName(Board);
    // An empty choice of kinds is noticed only here, after the file dialog, and ends the export
    // without a message.
    if (!RuleFileServices().ExecuteRuleFileDialog(true, FileName) || FileName.empty() || !AnyKind(Kinds)) return false;
    try {
        // The text is complete before the write begins. A rule that cannot be written raises
        // ERuleFileError, which derives from platform::Exception and so ends in the same error
        // box.
        platform::WriteFileAtomic(FileName, RuleFileText(Board, Kinds));
    } catch (const platform::Exception& E) {
        ShowError("File Error - Failed to write " + platform::ShownPath(FileName) + "\r" + E.Message());
        return false;
    }
    return true;
}

bool TExportImport::Import() {
    Kinds = {};
    if (!RuleFileServices().ChooseRuleKinds(Kinds, FileKinds())) return false;
    FileName = ProposedFileName(Board);
    if (!RuleFileServices().ExecuteRuleFileDialog(false, FileName) || FileName.empty() || !AnyKind(Kinds)) return false;
    std::string Text;
    bool Read = false;
    try {
        // A missing file, a failed read and an exception all lead to the one message below.
        Read = platform::FileExists(FileName) && platform::ReadWholeFile(FileName, Text);
    } catch (const platform::Exception&) {
        Read = false;
    }
    if (!Read) {
        ShowError("File Error - Failed to load " + platform::ShownPath(FileName));
        return false;
    }
    try {
        // Parsing comes before the question, so the user is not asked about overwriting for a file
        // that is no rule file.
        const std::vector<TRuleFileRecord> Records = ParseRuleFile(Text);
        Overwrite = ConfirmYesNo("Overwrite Exisiting Rules ?");
        ImportRuleRecords(Board, Records, Kinds, Overwrite);
    } catch (const ERuleFileError& E) {
        ShowError(E.Message());
        return false;
    }
    return true;
}

bool ExportRulesToFile(TBoard& Board) { return TExportImport(Board).Export(); }
bool ImportRulesFromFile(TBoard& Board) { return TExportImport(Board).Import(); }

// ---- the router's rule file -------------------------------------------------------------------

namespace {

// Values pairs a 255-character line can hold at most; a larger count reads no more.
constexpr Integer MaxFollowedValues = 128;

bool IsTrue(std::string_view Value) { return EqualText(platform::Trim(Value), "TRUE"); }

}  // namespace

void TFollowedRule::ReadFromText(std::string_view Text) {
    std::string Value;
    RuleKind = 0;
    if (GetParameter(Text, "RuleKind", Value))
        if (const Integer K = RuleKindFromDefaultName(Value); K >= 0) RuleKind = static_cast<Byte>(K);
    const bool All = GetParameter(Text, "All", Value) && IsTrue(Value);
    // With 17 legacy kinds, All starts from 131071 (bits 0 to 16) and the scopes listed are then
    // taken away: naming kind 3 leaves 131063. Without All the mask starts at 0 and the listed
    // scopes are added.
    ScopeKinds = All ? (1u << LegacyScopeKindCount) - 1 : 0;
    for (Integer N = 0; N < LegacyScopeKindCount; ++N) {
        if (!GetParameter(Text, "Scope" + std::to_string(N), Value)) break;
        Integer Kind = -1;
        for (Integer K = 0; K < LegacyScopeKindCount; ++K)
            if (EqualText(Value, ScopeKindText(K))) Kind = K;
        if (Kind < 0) break;
        if (All)
            ScopeKinds &= ~(1u << Kind);
        else
            ScopeKinds |= 1u << Kind;
    }
    Values.clear();
    Integer Count = 0;
    if (GetParameter(Text, "ValueCount", Value) && platform::TryStrToInt(Value, Count)) {
        InvertedValues = GetParameter(Text, "InvertedValues", Value) && IsTrue(Value);
        // A negative count reads nothing. A pair lacking its name or its value is skipped, and the
        // loop goes on with the next number.
        for (Integer I = 0; I < std::min(Count, MaxFollowedValues); ++I) {
            std::string Name, V;
            if (GetParameter(Text, "ValueName" + std::to_string(I), Name) &&
                GetParameter(Text, "Value" + std::to_string(I), V))
                Values.push_back(platform::UpperCase(Name + "=" + V));
        }
    }
}

// Failure is silent: a missing or unreadable file leaves each list empty.
TRouterRules::TRouterRules(std::string_view AFileName) : FileName(AFileName) {
    std::string Text;
    try {
        if (!platform::FileExists(FileName) || !platform::ReadWholeFile(FileName, Text)) return;
    } catch (const platform::Exception&) {
        return;
    }
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find('\n', Start);
        if (End == std::string::npos) End = Text.size();
        std::string_view Line = std::string_view(Text).substr(Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
        Start = End + 1;
        // Anything past 255 characters is dropped before parsing, so a key beyond that point
        // counts as missing.
        Line = Line.substr(0, 255);
        // A line that names no rule kind (a blank or damaged one) is not a rule of kind 0.
        std::string Kind;
        if (!GetParameter(Line, "RuleKind", Kind) || RuleKindFromDefaultName(Kind) < 0) continue;
        auto Rule = std::make_unique<TFollowedRule>();
        Rule->ReadFromText(Line);
        // RuleKind is a valid index here, since the line was checked to name a known kind.
        Lists[Rule->RuleKind].push_back(std::move(Rule));
    }
}

namespace {
std::unique_ptr<TRouterRules> TheRouterRules;
}  // namespace

void CreateRouterRules(std::string_view Folder) {
    std::string Name(Folder);
    if (!Name.empty() && Name.back() != '/' && Name.back() != '\\') Name += '/';
    // A second call replaces the object and frees the earlier one, so pointers got from
    // RouterRules before it are no longer valid.
    TheRouterRules = std::make_unique<TRouterRules>(Name + RouterRuleFileName);
}

void FreeRouterRules() { TheRouterRules.reset(); }

// The caller does not own the result and has to allow for nil before CreateRouterRules and after
// FreeRouterRules.
const TRouterRules* RouterRules() { return TheRouterRules.get(); }

}  // namespace trazelle
