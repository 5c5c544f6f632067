// Rule files: the rules of chosen kinds written to a ".RUL" text file and read back onto a
// board, and the external router's rule file "Route.Rul".
//
// A ".RUL" file is a sequence of rule records, each the rule's version-5 parameter record
// followed by the byte 0xB6 and CR LF; a record holds at most 8191 characters. The first line
// of a valid file holds "RULEKIND" and "SCOPE1EXPRESSION" (without regard to case).
//
// An import reads and checks the whole file before the board changes: a file that is not a
// rule file, or that holds a record too long or one the rule cannot read, is refused with the
// board as it was. Without overwriting, a record replaces the board's rule of its own kind
// that has its name; a rule of another kind with that name stays, and the imported rule takes
// a name of its own. Every imported rule ends with a name unique on the board.
//
//     if (ImportRulesFromFile(Board)) ...   // the kinds and the file were chosen, rules read
//
// "Route.Rul" holds one rule a line (at most 255 characters, a parameter record): its kind,
// the legacy scope kinds it follows and its values. The module reads it once when it starts,
// from the module's own folder.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"
#include "services/rules/OnlineCheckServices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TRule;

// A rule file that cannot be written or read; the message says why.
class ERuleFileError : public platform::Exception {
public:
    using Exception::Exception;
};

inline constexpr char RuleRecordEnd = '\xB6';
// The most characters of one rule record (the reader's buffer holds 8192 bytes).
inline constexpr std::size_t MaxRuleRecordLength = 8191;

// The text of a rule file with every rule of the kinds in Kinds, kind by kind in the order of
// each kind's list. ERuleFileError for a record longer than a reader takes.
std::string RuleFileText(const TBoard& Board, const TRuleKindSet& Kinds);

// One record of a rule file: its kind (-1 when its RuleKind names none), its Name and its text.
struct TRuleFileRecord {
    Integer Kind = -1;
    std::string Name;
    std::string Text;
};

// The records of a rule file's text. ERuleFileError "Invalid RUL file!" when the first line
// lacks either key, and for a record longer than 8191 characters. A last record without its
// 0xB6 (a file cut short) is not taken.
std::vector<TRuleFileRecord> ParseRuleFile(std::string_view Text);

class TExportImport {
public:
    explicit TExportImport(TBoard& ABoard) : Board(ABoard) {}

    // Asks for the kinds and the file and writes them; false when the user cancelled, chose
    // no kind, or the file could not be written (after the error box).
    bool Export();
    // Asks for the kinds, the file and whether to overwrite, then reads the file onto the
    // board; false, the board unchanged, when cancelled or the file was refused.
    bool Import();

    TBoard& Board;
    TRuleKindSet Kinds{};
    std::string FileName;
    bool Overwrite = false;
};

bool ExportRulesToFile(TBoard& Board);
bool ImportRulesFromFile(TBoard& Board);

// Reads the records onto the board as an import with that overwrite answer does (the records
// of kinds outside Kinds and those naming no kind are skipped). Every record is read into a
// rule before the board changes: ERuleFileError, the board unchanged, for one the rule refuses.
void ImportRuleRecords(TBoard& Board, const std::vector<TRuleFileRecord>& Records, const TRuleKindSet& Kinds,
                       bool Overwrite);

// ---- the router's rule file ------------------------------------------------------------------

class TFollowedRule {
public:
    // Reads one line: RuleKind (a default rule name, any case; 0 when missing or unknown), All,
    // Scope0 .. Scope16 (legacy scope kind names; reading stops at the first missing or unknown
    // one), ValueCount, InvertedValues and the value pairs ValueName<n>/Value<n>.
    void ReadFromText(std::string_view Text);

    Byte RuleKind = 0;
    // Bit n for legacy scope kind n.
    std::uint32_t ScopeKinds = 0;
    // "NAME=VALUE", upper-cased.
    std::vector<std::string> Values;
    bool InvertedValues = false;
};

class TRouterRules {
public:
    // Reads FileName when it exists; the lists stay empty otherwise.
    explicit TRouterRules(std::string_view AFileName);

    std::string FileName;
    // One list per rule kind, in file order.
    std::array<std::vector<std::unique_ptr<TFollowedRule>>, RuleKindCount> Lists;
};

inline constexpr const char* RouterRuleFileName = "Route.Rul";

// The module's router rules: made from "Route.Rul" in Folder at start-up, freed at the end;
// nil in between.
void CreateRouterRules(std::string_view Folder);
void FreeRouterRules();
const TRouterRules* RouterRules();

}  // namespace trazelle
