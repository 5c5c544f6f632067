// The rule dialogs in the real host with the real module, headless, on the demo board, driven
// by an answers file: the design rules dialog creates, renames, disables and re-prioritises a
// rule and the saved board holds it, Undo takes it all back, a rename to a taken name is
// refused; the DRC setup dialog edits the batch kinds; the schematic rule edit answers.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// A rule page lays out its labels with the system's fonts, whose configuration keeps a cache
// for the life of the process: the leak check of the instrumented build is told so.
TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    // Written again under the same name on every call, so several runs in one test share a single
    // file.
    const std::string Suppressions = Settings.Write("lsan.supp", "leak:libfontconfig\n");
    return RunProgram(VEXLOR_REAL_HOST, Args,
                      "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
                          " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The NAME, ENABLED and PRIORITY of each clearance rule record of an ASCII board, one line each.
std::string ClearanceRules(const std::string& Board) {
    // A record is read from its RULEKIND field to the end of its line, so the three fields must
    // come after RULEKIND. A rule named Clearance gives "NAME=Clearance ENABLED=TRUE PRIORITY=1 ".
    // The bar closing the search text keeps out kinds whose names merely begin with Clearance.
    std::string Out;
    for (std::size_t At = Board.find("RULEKIND=Clearance|"); At != std::string::npos;
         At = Board.find("RULEKIND=Clearance|", At + 1)) {
        // On a last line without a line break End is npos, and the count End - At then simply
        // reaches the end of the text.
        const std::size_t End = Board.find('\n', At);
        const std::string Record = Board.substr(At, End - At);
        // The order of this list, not that of the file, sets the order in the output, which is
        // what lets the tests compare with fixed strings.
        for (const char* Key : {"|NAME=", "|ENABLED=", "|PRIORITY="}) {
            const std::size_t K = Record.find(Key);
            if (K == std::string::npos) continue;
            // K + 1 leaves out the leading bar. For "|NAME=Wide Gap|" with K = 0 the next bar is
            // at 14, so 14 - 0 - 1 = 13 characters give "NAME=Wide Gap". A key the record lacks is
            // skipped and leaves no gap.
            Out += Record.substr(K + 1, Record.find('|', K + 1) - K - 1) + " ";
        }
        Out += "\n";
    }
    return Out;
}

// The order matters. CustomItem1 adds the rule Clearance_1, the next section renames it, and every
// later line must use the new name, Wide Gap. The priorities dialog opens from the rules dialog,
// so its sections follow the press that opens it. MoveDown is what puts Wide Gap behind Clearance,
// at priority 2.
const char* const EditAnswers =
    "[PCB Rules and Constraints Editor]\n"
    "RulesTree=Design Rules/Electrical/Clearance\n"
    "@press=CustomItem1\n"
    "[PCB Rules and Constraints Editor]\n"
    "RulesList=Clearance_1/Name=Wide Gap\n"
    "RulesList=Wide Gap/Enabled=False\n"
    "[PCB Rules and Constraints Editor]\n"
    "@press=Button_EditPriorities\n"
    "[Edit Rule Priorities]\n"
    "dxTreeList_Rules=Wide Gap\n"
    "@press=Button_MoveDown\n"
    "[Edit Rule Priorities]\n"
    "@press=Button_OK\n";

TEST(RuleDialogEndToEnd, EditRulesChangesTheSavedBoardAndUndoTakesItBack) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Answers = Settings.Write("answers.txt", EditAnswers);
    const std::string Edited = Settings.File("edited.pcb"), Undone = Settings.File("undone.pcb");
    // Saved as ASCII because ClearanceRules searches for text records, and under another name so
    // that the demo board stays as it is for the other tests.
    TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:EditRules", "--format",
                                  "ascii", "--save-as", Edited});
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The host reports answers that were never used, so this shows that each scripted step reached
    // its dialog.
    EXPECT_EQ(R.Output.find("never used"), std::string::npos) << R.Output;
    const std::string After = ClearanceRules(ReadFile(Edited));
    EXPECT_NE(After.find("NAME=Clearance ENABLED=TRUE PRIORITY=1"), std::string::npos) << After;
    EXPECT_NE(After.find("NAME=Wide Gap ENABLED=FALSE PRIORITY=2"), std::string::npos) << After;

    // The second run repeats the same edits on the unchanged demo board and adds a single Undo.
    // The new rule, its name, its state and the priorities must therefore all go back in one step.
    R = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:EditRules", "--run",
                             "PCB:Undo", "--format", "ascii", "--save-as", Undone});
    ASSERT_EQ(R.Status, 0) << R.Output;
    const std::string Back = ClearanceRules(ReadFile(Undone));
    EXPECT_EQ(Back.find("Wide Gap"), std::string::npos) << Back;
    // Checks that Undo restored the old rule's values as well, not just that the new rule is gone.
    EXPECT_NE(Back.find("NAME=Clearance ENABLED=TRUE PRIORITY=1"), std::string::npos) << Back;
}

TEST(RuleDialogEndToEnd, ADeletedRuleComesBackWithUndoAndGoesAgainWithRedo) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Answers = Settings.Write("answers.txt",
                                               "[PCB Rules and Constraints Editor]\n"
                                               "RulesTree=Design Rules/Routing/Width/PowerWidth\n"
                                               "@press=CustomItem2\n");
    // Deletes PowerWidth through the dialog in a new process, runs the processes of Then in order
    // and tells whether the saved board still holds the rule. Every call starts from the demo
    // board, so the three checks do not build on one another.
    const auto Holds = [&](const std::vector<std::string>& Then) {
        std::vector<std::string> Args = {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:EditRules"};
        for (const std::string& P : Then) Args.insert(Args.end(), {"--run", P});
        const std::string Saved = Settings.File("saved.pcb");
        Args.insert(Args.end(), {"--format", "ascii", "--save-as", Saved});
        const TRun R = RunVexlor(Settings, Args);
        // All calls save to the same file, so a failed run could leave the board of an earlier
        // call to be read; the status check reports that.
        EXPECT_EQ(R.Status, 0) << R.Output;
        // The bars on both sides demand the whole name, so a rule whose name only contains
        // PowerWidth does not count.
        return ReadFile(Saved).find("|NAME=PowerWidth|") != std::string::npos;
    };
    // This first check shows that the dialog does delete the rule; without it, the Undo check
    // would also pass if nothing had been deleted.
    EXPECT_FALSE(Holds({}));
    EXPECT_TRUE(Holds({"PCB:Undo"}));
    EXPECT_FALSE(Holds({"PCB:Undo", "PCB:Redo"}));
}

TEST(RuleDialogEndToEnd, ARenameToATakenNameInAnyCaseIsRefused) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The new name differs from the board's Clearance rule in case alone, so an exact comparison
    // of names would let it through. The rule being renamed, HoleSize, is of another kind, so the
    // name has to be unique across kinds.
    const std::string Answers = Settings.Write("answers.txt",
                                               "[PCB Rules and Constraints Editor]\n"
                                               "RulesList=HoleSize/Name=cLEARANCE\n");
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:EditRules"});
    // The box quotes the name as it was typed, not as the existing rule spells it.
    EXPECT_NE(R.Output.find("Message box \"Vexlor Error\": A rule named 'cLEARANCE' already exists."),
              std::string::npos)
        << R.Output;
}

TEST(RuleDialogEndToEnd, TheSetupDialogEditsTheBatchKinds) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The DRCTree line decides which kinds RulesOnOffList shows, so it must come before the list
    // line that depends on it.
    const std::string Answers = Settings.Write("answers.txt",
                                               "[Design Rule Checker]\n"
                                               "DRCTree=Routing\n"
                                               "RulesOnOffList=Width/Batch=False\n"
                                               "DRCTree=Rules To Check\n"
                                               "RulesOnOffList=Clearance/Batch=True\n");
    const std::string Saved = Settings.File("setup.pcb");
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:DesignRuleCheck",
                                        "--format", "ascii", "--save-as", Saved});
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The form's title and name in the output show that the process opened its dialog and did not
    // go straight to the check.
    EXPECT_NE(R.Output.find("Form \"Design Rule Checker\" (Form_DRC)"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("never used"), std::string::npos) << R.Output;
    // Only the width kind is listed under "Routing": a clearance row there is refused.
    const std::string Wrong = Settings.Write("wrong.txt",
                                             "[Design Rule Checker]\n"
                                             "DRCTree=Routing\n"
                                             "RulesOnOffList=Clearance/Batch=False\n");
    const TRun W = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Wrong, "--run", "PCB:DesignRuleCheck"});
    // The refusal has to reach the exit status, or a misspelt row in an answers file would go
    // unnoticed.
    EXPECT_NE(W.Status, 0) << W.Output;
}

TEST(RuleDialogEndToEnd, TheSchematicRuleEditAnswersTheEditedRule) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The sections follow the order in which the forms appear: the kind is chosen first, then the
    // rule of that kind is edited and accepted unchanged.
    const std::string Answers = Settings.Write("answers.txt",
                                               "[ChooseRuleForm]\n"
                                               "MainGrid=Component Clearance Constraint\n"
                                               "@press=Button_OK\n"
                                               "[EditRuleFromSchematic]\n"
                                               "@press=Button_OK\n");
    const TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--answers", Answers, "--run",
                                        "PCB:EditRules|Action=SchematicRuleEdit|Priority=2|Comment=c"});
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The host prints a process's reply after " -> " on its "Ran:" line; Text is that one line.
    const std::size_t Reply = R.Output.find("Ran: PCB:EditRules|Action=SchematicRuleEdit|Priority=2|Comment=c -> ");
    ASSERT_NE(Reply, std::string::npos) << R.Output;
    const std::string Text = R.Output.substr(Reply, R.Output.find('\n', Reply) - Reply);
    EXPECT_NE(Text.find("|Name=Schematic Component Clearance Constraint|"), std::string::npos) << Text;
    // The search starts at the arrow because the echoed command before it holds "|Priority=2" and
    // "|Comment=c" itself; from the start of the line these two would be found every time.
    for (const char* Key : {"Priority=", "Enabled=", "Comment=", "Scope1Expression=", "Scope2Expression="})
        EXPECT_EQ(Text.find(std::string("|") + Key, Text.find(" -> ")), std::string::npos) << Key << Text;
}

}  // namespace
