// Rule files: export and import of ".RUL" files through the version-5 rule records, the
// overwrite answers, the guard for same-named rules of other kinds, refused files, and the
// router's "Route.Rul".
#include "rules/RuleFiles.h"

#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/MessageBox.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "services/rules/RuleFileServices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace trazelle {
namespace {

// The user's answers to the kind chooser and the file dialog.
struct TScriptedRuleFileServices : TRuleFileServices {
    // The incoming set is recorded before the cancel check, so a test can see what was proposed
    // even when the call is refused. Chosen then replaces it whole and isn't limited to Allowed,
    // which lets a test pick a kind the board has no rules of.
    bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed) override {
        Offered = Kinds;
        OfferedAllowed = Allowed;
        if (!ChooseOk) return false;
        Kinds = Chosen;
        return true;
    }
    // An empty File plays a cancelled dialog and leaves Name as the caller passed it. Saves gets
    // an entry for each call, cancelled ones included.
    bool ExecuteRuleFileDialog(bool Save, std::string& Name) override {
        Proposed = Name;
        Saves.push_back(Save);
        if (File.empty()) return false;
        Name = File;
        return true;
    }
    bool ChooseOk = true;
    TRuleKindSet Chosen{};
    TRuleKindSet Offered{};
    TRuleKindSet OfferedAllowed{};
    std::string File;
    std::string Proposed;
    std::vector<bool> Saves;
};

// Kinds({0, 2}) gives a set with entries 0 and 2 true and the rest false. The numbers are used as
// indices without a range check, so pass only valid rule kinds.
TRuleKindSet Kinds(std::initializer_list<Integer> List) {
    TRuleKindSet S{};
    for (Integer K : List) S[static_cast<std::size_t>(K)] = true;
    return S;
}

class RuleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal. Each test gets a folder of its own and can't find a rule file that
        // another one exported.
        char Template[] = "/tmp/rulefilesXXXXXX";
        Folder = mkdtemp(Template);
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallRuleUnit();
        // The services are installed by address. Dialogs is a fixture member, so it still exists
        // when TearDown uninstalls them.
        InstallRuleFileServices(&Dialogs);
        platform::ResetMessageService();
        Dialogs.File = Folder + "/rules.rul";
    }
    // Undoes SetUp in reverse order. The message service is reset at both ends, so scripted
    // answers and recorded boxes don't pass from one test to the next.
    void TearDown() override {
        ResetRuleFileServices();
        ResetRuleUnit();
        RemoveVersion5Records();
        ResetParameterRecordUnit();
        platform::ResetMessageService();
        std::filesystem::remove_all(Folder);
    }

    // The plain pointer is taken before the move, because R is null afterwards. The board owns the
    // rule from then on, so the returned pointer is good only while the board keeps that rule.
    template <class T>
    T* AddRule(TBoard& B, std::string_view Name, std::string_view Scope = "All") {
        auto R = std::make_unique<T>();
        R->SetName(Name);
        R->SetScope1Expression(Scope);
        T* P = R.get();
        B.AddNewPrimitive(std::move(R));
        return P;
    }
    // The board's rules as "kind:name" in list order.
    static std::vector<std::string> RulesOf(const TBoard& B) {
        std::vector<std::string> L;
        // Kinds are walked in ascending order, and a kind without a list adds nothing. The result
        // therefore shows both which rules exist and their order within a kind, as in {"0:Wide",
        // "0:Gap", "2:Tracks"}.
        for (Integer K = 0; K < RuleKindCount; ++K)
            if (const TContainer* List = B.GetRuleList(K))
                for (Integer I = 0; I < List->Count(); ++I)
                    L.push_back(std::to_string(K) + ":" + static_cast<const TRule*>(List->GetItem(I))->GetName());
        return L;
    }
    // The lookup goes by name alone, whatever the kind. A name that isn't found gives null, since
    // dynamic_cast passes null through; callers check for that or know the rule is there.
    static TRule* Rule(const TBoard& B, std::string_view Name) { return dynamic_cast<TRule*>(B.FindRuleByName(Name)); }
    std::string FileText() const {
        std::stringstream S;
        // Binary mode keeps the 0xB6, CR, LF endings byte for byte, which the tests count and
        // compare.
        S << std::ifstream(Dialogs.File, std::ios::binary).rdbuf();
        return S.str();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before an
    // import opens the file.
    void WriteFile(const std::string& Text) const { std::ofstream(Dialogs.File, std::ios::binary) << Text; }

    // Two clearance rules and a width rule.
    void Populate(TBoard& B) {
        // "Gap" is added before "Wide", yet the board lists "Wide" first; the order expected after
        // export and import rests on this.
        AddRule<TClearanceConstraint>(B, "Gap", "InNet('GND')")->Gap = 120000;
        AddRule<TClearanceConstraint>(B, "Wide")->Gap = 300000;
        AddRule<TMaxMinWidthConstraint>(B, "Tracks")->MaxLimit = 500000;
    }

    std::string Folder;
    TScriptedRuleFileServices Dialogs;
};

TEST_F(RuleFilesTest, ExportWritesEachRuleOfTheChosenKindsAsATerminatedRecord) {
    TBoard B;
    Populate(B);
    Dialogs.Chosen = Kinds({0, 2, 3});  // length rules: none on the board, nothing written
    ASSERT_TRUE(ExportRulesToFile(B));
    EXPECT_EQ(Dialogs.Offered, Kinds({0, 2}));  // the kinds the board has are proposed
    EXPECT_FALSE(Dialogs.OfferedAllowed[LayerStackRuleKind]);
    EXPECT_TRUE(Dialogs.OfferedAllowed[0] && Dialogs.OfferedAllowed[49]);
    EXPECT_EQ(Dialogs.Saves, std::vector<bool>{true});
    const std::string Text = FileText();
    const auto Records = ParseRuleFile(Text);
    // Two clearance rules and one width rule; the chosen kind 3 adds no record.
    ASSERT_EQ(Records.size(), 3u);
    // Each kind's list in its order (the board lists the newest rule first).
    EXPECT_EQ(Records[0].Name, "Wide");
    EXPECT_EQ(Records[1].Name, "Gap");
    EXPECT_EQ(Records[2].Kind, 2);
    // Counting the raw endings checks the file itself, apart from what ParseRuleFile makes of it.
    // The last three bytes are compared too, so nothing may follow the final record.
    std::size_t Ends = 0;
    for (std::size_t At = Text.find("\xB6\r\n"); At != std::string::npos; At = Text.find("\xB6\r\n", At + 1)) ++Ends;
    EXPECT_EQ(Ends, 3u);
    EXPECT_EQ(Text.substr(Text.size() - 3), "\xB6\r\n");
}

// Export, then import onto other boards: the kinds chosen, the overwrite answer and what the
// target board held decide what it holds after.
TEST_F(RuleFilesTest, ImportRoundTrips) {
    struct TCase {
        const char* Name;
        std::vector<Integer> ImportKinds;
        bool Overwrite;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        // The file's rules keep their priorities (the source listed "Wide" first).
        {"everything onto an empty board", {0, 2}, true, {"0:Wide", "0:Gap", "2:Tracks"}},
        {"only the clearance rules", {0}, true, {"0:Wide", "0:Gap", "2:Own"}},
        // Yes takes every rule of the chosen kinds off first.
        {"overwriting the board's own rules", {0}, true, {"0:Wide", "0:Gap", "2:Own"}},
        // No: the file's rules join the board's, behind them.
        {"joining the board's rules", {0, 2}, false, {"0:Stay", "0:Wide", "0:Gap", "2:Own", "2:Tracks"}},
    };
    {
        // The source board is gone before the first import, so whatever the target boards receive
        // can only come from the file. All the cases read this one export.
        TBoard Source;
        Populate(Source);
        Dialogs.Chosen = Kinds({0, 2});
        ASSERT_TRUE(ExportRulesToFile(Source));
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBoard B;
        // "Own" is a width rule and "Stay" a clearance rule. The second case has only "Own", which
        // survives a Yes because just kind 0 was chosen. The third adds "Stay", which the Yes
        // removes. The fourth keeps both, as the answer is No.
        if (std::string_view(C.Name) != "everything onto an empty board") {
            AddRule<TMaxMinWidthConstraint>(B, "Own");
            if (!C.Overwrite || std::string_view(C.Name) == "overwriting the board's own rules")
                AddRule<TClearanceConstraint>(B, "Stay");
        }
        Dialogs.Chosen = {};
        for (Integer K : C.ImportKinds) Dialogs.Chosen[static_cast<std::size_t>(K)] = true;
        platform::ScriptMessageAnswer(C.Overwrite ? platform::IDYES : platform::IDNO, "",
                                      "Overwrite Exisiting Rules ?");
        ASSERT_TRUE(ImportRulesFromFile(B));
        EXPECT_EQ(RulesOf(B), C.Expected);
        // Stops here on a missing rule, since the next lines dereference the result.
        ASSERT_NE(Rule(B, "Gap"), nullptr);
        // Value and scope must both survive the trip through text, the quotes and parentheses of
        // the scope included.
        EXPECT_EQ(static_cast<TClearanceConstraint*>(Rule(B, "Gap"))->Gap, 120000);
        EXPECT_EQ(Rule(B, "Gap")->GetScope1Expression(), "InNet('GND')");
    }
}

TEST_F(RuleFilesTest, WithoutOverwritingASameNamedRuleIsReplacedOnlyWhenOfTheSameKind) {
    {
        TBoard Source;
        Populate(Source);
        Dialogs.Chosen = Kinds({0, 2});
        ASSERT_TRUE(ExportRulesToFile(Source));
    }
    TBoard B;
    // 10000 differs from the 300000 in the file, so the value found later tells which of the two
    // rules is on the board.
    AddRule<TClearanceConstraint>(B, "Wide")->Gap = 10000;  // same kind: the file's replaces it
    auto* Other = AddRule<TMaxMinWidthConstraint>(B, "Gap");  // another kind: it stays
    Other->MaxLimit = 777;
    Dialogs.Chosen = Kinds({0});
    platform::ScriptMessageAnswer(platform::IDNO, "", "Overwrite Exisiting Rules ?");
    ASSERT_TRUE(ImportRulesFromFile(B));
    // Comparing pointers shows that the very same object stayed, not an equal rule put in its
    // place.
    EXPECT_EQ(Rule(B, "Gap"), Other);
    EXPECT_EQ(Other->MaxLimit, 777);
    EXPECT_EQ(static_cast<TClearanceConstraint*>(Rule(B, "Wide"))->Gap, 300000);
    // The imported clearance rule "Gap" took a name of its own.
    const TContainer* Clearances = B.GetRuleList(0);
    // Two and not three: the imported "Wide" took the place of the old one, and the renamed "Gap"
    // is the other.
    ASSERT_EQ(Clearances->Count(), 2);
    std::set<std::string> Names;
    for (Integer I = 0; I < Clearances->Count(); ++I) {
        const auto* R = static_cast<const TClearanceConstraint*>(Clearances->GetItem(I));
        Names.insert(R->GetName());
        // The new name itself is left open; the rule is recognised by being the one that isn't
        // "Wide", and its value shows it is the file's "Gap".
        if (R->GetName() != "Wide") {
            EXPECT_EQ(R->Gap, 120000);
        }
    }
    // No clearance rule may be called "Gap", and the two names must differ, as a set would merge
    // equal ones.
    EXPECT_EQ(Names.count("Gap"), 0u);
    EXPECT_EQ(Names.size(), 2u);
}

TEST_F(RuleFilesTest, RefusedFilesAndCancelledQuestionsLeaveTheBoardAsItWas) {
    const std::string Valid = "|RULEKIND=Clearance|SCOPE1EXPRESSION=All|NAME=Fine|GAP=20mil\xB6\r\n";
    struct TCase {
        const char* Name;
        std::string File;
        const char* Error;  // the error box's start; nil: no box
    };
    // In the last case the first record is good and only the second breaks the limit. Neither
    // "Fine" arriving nor "Mine" leaving is accepted, so a file is refused as a whole.
    const TCase Cases[] = {
        {"not a rule file", "Just some text\r\n|RULEKIND=Clearance\xB6\r\n", "Invalid RUL file!"},
        {"an empty file", "", "Invalid RUL file!"},
        {"a record too long", Valid + "|RULEKIND=Clearance|NAME=Long|COMMENT=" + std::string(9000, 'x') + "\xB6\r\n",
         "rule record 2 is longer"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteFile(C.File);
        TBoard B;
        AddRule<TClearanceConstraint>(B, "Mine");
        Dialogs.Chosen = Kinds({0});
        platform::ClearMessageTranscript();
        // Yes is the answer that would take "Mine" off the board, so its survival shows the file
        // is refused before any rule is removed.
        platform::ScriptMessageAnswer(platform::IDYES, "", "Overwrite Exisiting Rules ?");
        EXPECT_FALSE(ImportRulesFromFile(B));
        EXPECT_EQ(RulesOf(B), std::vector<std::string>{"0:Mine"});
        const auto T = platform::MessageTranscript();
        ASSERT_FALSE(T.empty());
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(T.back().Text.rfind(C.Error, 0), 0u) << T.back().Text;
        // An answer the refused import didn't use would otherwise wait for the next case.
        platform::ClearMessageScript();
    }
    // Cancelling the chooser or the file dialog asks nothing more.
    WriteFile(Valid);
    // The first pass cancels the chooser while a file name is set; the second accepts the chooser
    // and cancels the file dialog through an empty name. The file on disk is valid, so an import
    // that went on regardless would add "Fine".
    for (bool ChooserCancelled : {true, false}) {
        TBoard B;
        Dialogs.ChooseOk = !ChooserCancelled;
        const std::string File = Dialogs.File;
        if (!ChooserCancelled) Dialogs.File.clear();
        Dialogs.Chosen = Kinds({0});
        platform::ClearMessageTranscript();
        EXPECT_FALSE(ImportRulesFromFile(B));
        EXPECT_FALSE(ExportRulesToFile(B));
        EXPECT_TRUE(platform::MessageTranscript().empty());
        EXPECT_TRUE(RulesOf(B).empty());
        // Dialogs is shared by both passes, so each one puts back what it changed.
        Dialogs.File = File;
        Dialogs.ChooseOk = true;
    }
}

TEST_F(RuleFilesTest, RecordsWithoutAKindOrCutOffAreSkipped) {
    // The first record has no RuleKind key (its name holds the word), the last lacks its end.
    WriteFile(
        "|NAME=NoRuleKindHere|SCOPE1EXPRESSION=All\xB6\r\n"
        "|RULEKIND=Width|NAME=W1|SCOPE1EXPRESSION=All\xB6\r\n"
        "|RULEKIND=Nonsense|NAME=N\xB6\r\n"
        "|RULEKIND=Clearance|NAME=Cut|GAP=1");
    TBoard B;
    // Clearance is chosen as well, so "Cut" is missing because its record has no end and not
    // because its kind was left out.
    Dialogs.Chosen = Kinds({0, 2});
    platform::ScriptMessageAnswer(platform::IDNO, "", "Overwrite Exisiting Rules ?");
    // Skipped records don't make the import fail, unlike the refused files above.
    ASSERT_TRUE(ImportRulesFromFile(B));
    EXPECT_EQ(RulesOf(B), std::vector<std::string>{"2:W1"});
}

// A record that the reader would cut (at its first 0xB6, or after 8191 characters) is not
// written: the export fails and leaves no file.
TEST_F(RuleFilesTest, AnExportedRuleThatItsReaderWouldCutIsRefused) {
    struct TCase {
        const char* Name;
        std::function<void(TBoard&)> Make;
        const char* Error;
    };
    // In the first case the name ends in the bytes C2 B6, the UTF-8 form of the pilcrow sign; its
    // second byte equals the record's end mark, so a reader would stop inside the name.
    const TCase Cases[] = {
        {"a name holding 0xB6", [this](TBoard& B) { AddRule<TClearanceConstraint>(B, "Gap\xC2\xB6"); }, "0xB6"},
        {"a room of 120 edges",
         [this](TBoard& B) {
             // 120 edges need 121 points, as the last repeats the first to close the outline. The
             // points zigzag, (0, 0), (10000, 10000), (20000, 0) and so on, so that neighbours
             // differ.
             std::vector<TPolySegment> Edges(121);
             for (std::size_t I = 0; I < Edges.size(); ++I) {
                 Edges[I].Vx = static_cast<Coord>(I) * 10000;
                 Edges[I].Vy = static_cast<Coord>(I % 2) * 10000;
             }
             Edges.back() = Edges.front();
             // A failed ASSERT returns only from this lambda; the test body would carry on with
             // the export.
             ASSERT_TRUE(AddRule<TConfinementConstraint>(B, "Room")->SetOutline(Edges, 120));
         },
         "longer than a rule file record"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBoard B;
        C.Make(B);
        Dialogs.Chosen = Kinds({0, 22});
        platform::ClearMessageTranscript();
        EXPECT_FALSE(ExportRulesToFile(B));
        // This also means the second case starts without a file left by the first.
        EXPECT_FALSE(std::filesystem::exists(Dialogs.File));
        ASSERT_FALSE(platform::MessageTranscript().empty());
        EXPECT_NE(platform::MessageTranscript().back().Text.find(C.Error), std::string::npos);
    }
}

TEST(RouterRules, LinesOfTheRouterRuleFile) {
    char Template[] = "/tmp/routerulXXXXXX";
    const std::string Folder = mkdtemp(Template);
    {
        // The inner block closes the stream, so the whole text is written before CreateRouterRules
        // reads it. The lines mix CR LF with plain LF and vary the case of keys and values.
        std::ofstream F(Folder + "/Route.Rul", std::ios::binary);
        F << "|RuleKind=Clearance|All=TRUE|Scope0=Region\r\n"
          << "|RULEKIND=width|All=FALSE|Scope0=Net|Scope1=pad|Scope2=Bogus|Scope3=Board\n"
          << "|RuleKind=RoutingVias|ValueCount=2|ValueName1=Width|Value1=10mil|InvertedValues=TRUE\n"
          << "\n"
          << "garbage without keys\n"
          << "|RuleKind=NoSuchKind|All=TRUE\n"
          << "|RuleKind=Clearance|ValueCount=2000000000|ValueName0=a|Value0=b\n"
          << "|RuleKind=Width|Scope0=Net" << std::string(300, ' ') << "|Scope1=Pad\n";
    }
    CreateRouterRules(Folder);
    const TRouterRules* R = RouterRules();
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->FileName, Folder + "/Route.Rul");
    ASSERT_EQ(R->Lists[0].size(), 2u);
    // With All=TRUE the listed scopes are taken out of the full set: seventeen bits are 0x1FFFF,
    // and without Region's 0x10000 that leaves 0xFFFF.
    EXPECT_EQ(R->Lists[0][0]->ScopeKinds, 0xFFFFu);  // all seventeen but Region
    // ValueCount claims two thousand million values but only index 0 is present, so one is stored,
    // in upper case.
    EXPECT_EQ(R->Lists[0][1]->Values, std::vector<std::string>{"A=B"});
    ASSERT_EQ(R->Lists[2].size(), 2u);
    EXPECT_EQ(R->Lists[2][0]->ScopeKinds, (1u << 8) | (1u << 15));  // Net, Pad; Bogus ends the scopes
    // "|RuleKind=Width|Scope0=Net" has 26 characters and 300 blanks follow, so Scope1 starts past
    // the cut. Net is still recognised with the blanks behind it.
    EXPECT_EQ(R->Lists[2][1]->ScopeKinds, 1u << 8);  // the line is cut at 255 characters
    ASSERT_EQ(R->Lists[11].size(), 1u);
    // Index 0 is absent although ValueCount is 2; the value at index 1 is kept and no empty entry
    // stands in for the other.
    EXPECT_EQ(R->Lists[11][0]->Values, std::vector<std::string>{"WIDTH=10MIL"});
    EXPECT_TRUE(R->Lists[11][0]->InvertedValues);
    std::size_t Total = 0;
    for (const auto& L : R->Lists) Total += L.size();
    // Eight lines give five rules: the blank line, the one without keys and the unknown kind add
    // none.
    EXPECT_EQ(Total, 5u);
    // R points into what is released here and must not be used afterwards.
    FreeRouterRules();
    EXPECT_EQ(RouterRules(), nullptr);
    // Without the file the lists stay empty.
    std::filesystem::remove_all(Folder);
    // The folder itself is gone too. RouterRules() still has to return an object, as the loop
    // dereferences it.
    CreateRouterRules(Folder);
    for (const auto& L : RouterRules()->Lists) EXPECT_TRUE(L.empty());
    FreeRouterRules();
}

}  // namespace
}  // namespace trazelle
