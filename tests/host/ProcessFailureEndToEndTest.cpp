// Processes that fail in the real host with the real module, headless: a keyword value the
// process does not know, a report that cannot be written, a query nested too deeply. Each
// fails the run (exit status 1) with one line that says why; good values still run.
#include "HostTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Each call starts a fresh host process. The env prefix points its settings at the test's own
// folder, and the path is quoted because it becomes part of a command prefix.
TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The host's closing line of a failed process.
std::string FailedLine(const std::string& Process, const std::string& Why) {
    // Callers look this line up with find, so Why may be just the beginning of the reason. The
    // prefix up to "failed: " still has to match exactly, process name included.
    return "vexlor: The process PCB:" + Process + " failed: " + Why;
}

}  // namespace

TEST(ProcessFailuresEndToEnd, AKeywordValueAProcessDoesNotKnowFailsTheRunNamingTheParameter) {
    TTempFolder Settings;
    // Each pair is a process and the beginning of the reason expected for it. Most texts stop
    // inside the list of accepted values, so a value added further along the list breaks nothing,
    // while renaming or reordering the first ones does. The key is expected as it was typed, hence
    // OBJECT in capitals for ChangeObject.
    const std::pair<const char*, const char*> Cases[] = {
        {"PCB:Zoom|Action=NoSuchAction", "Zoom: Action=NoSuchAction is not known; Action takes Fit, In, Out, "},
        {"PCB:Zoom|Action", "Zoom: Action needs a value; Action takes Fit, In, Out, "},
        {"PCB:SetCurrentLayer|LayerName=Top Layer", "SetCurrentLayer: LayerName=Top Layer is not known; "},
        {"PCB:Select|Scope=Everything", "Select: Scope=Everything is not known; Scope takes All, Board, "},
        {"PCB:DeSelect|Scope=Weird", "DeSelect: Scope=Weird is not known; Scope takes All, Free, "},
        {"PCB:RunQuery|Action=Similar|Expr=IsPad", "RunQuery: Action=Similar is not known; Action takes FindSimilar, "},
        {"PCB:UnRoute|Object=Nets", "UnRoute: Object=Nets is not known; Object takes All, Net, Connection, "},
        {"PCB:ChangeObject|OBJECT=Wire", "ChangeObject: OBJECT=Wire is not known; OBJECT takes Arc, Component, "},
        {"PCB:ShowConnections|Show=Every",
         "ShowConnections: Show=Every is not known; Show takes All, Net, ComponentNets"},
        {"PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearence",
         "DesignRuleCheck: RuleKind1=Clearence is not known; RuleKind1 takes Clearance, "},
    };
    for (const auto& [Process, Line] : Cases) {
        // One run per case: the exit status belongs to the whole run, so cases sharing a run could
        // hide one that did not fail.
        const TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--run", Process});
        EXPECT_EQ(R.Status, 1) << Process << "\n" << R.Output;
        // Skips the four characters of "PCB:" and stops before the first bar. In "PCB:Zoom|Action"
        // the bar is at 8, so 8 - 4 = 4 characters give "Zoom".
        const std::string Name = std::string(Process).substr(4, std::string(Process).find('|') - 4);
        EXPECT_NE(R.Output.find(FailedLine(Name, Line)), std::string::npos) << R.Output;
        // A sanitizer report can also end a run with a failing status, so the output is searched
        // for one as well.
        EXPECT_EQ(R.Output.find("Sanitizer"), std::string::npos) << R.Output;
    }
}

TEST(ProcessFailuresEndToEnd, TheDocumentedValuesStillRun) {
    TTempFolder Settings;
    // Starts with 5 characters and grows by 21 a turn: 18 turns give 383, the 19th gives 404 and
    // ends the loop. A cut at 255 characters would fall inside the twelfth added group, leaving
    // its bracket open, so a shortened query could not pass for the whole one.
    std::string LongQuery = "IsVia";
    while (LongQuery.size() < 400) LongQuery += " Or (IsVia And IsVia)";
    // These run in this order on one open board. Besides plain values they cover a value in lower
    // case (in), an extra key the process has no use for (Host=ExtraKey) and a query with quotes
    // and brackets of its own.
    const std::vector<std::string> Processes = {
        "PCB:Zoom|Action=Fit",
        "PCB:Zoom|Action=in",
        "PCB:Zoom|Action=Board|Host=ExtraKey",
        "PCB:SetCurrentLayer|LayerName=Bottom",
        "PCB:SetCurrentLayer|LayerName=NextSignal",
        "PCB:MoveCursor|Position=Up10",
        "PCB:RunQuery|Expr=IsPad And InNet('GND')|Select=True",
        // Longer than a short text: the whole expression is read, not its first 255 characters.
        "PCB:RunQuery|Expr=" + LongQuery,
        "PCB:RunQuery|Clear=True",
        "PCB:SnapGridXY|Axis=X|Value=5mil",
        "PCB:UnRoute|Object=All",
    };
    std::vector<std::string> Args = {"--headless", "--open", DemoBoard};
    // Each process needs its own --run before it.
    for (const std::string& P : Processes) Args.insert(Args.end(), {"--run", P});
    const TRun R = RunVexlor(Settings, Args);
    EXPECT_EQ(R.Status, 0) << R.Output;
    // The host echoes the process text in full, so this also shows that the 404-character query
    // arrived uncut.
    for (const std::string& P : Processes) EXPECT_NE(R.Output.find("Ran: " + P), std::string::npos) << P;
    EXPECT_EQ(R.Output.find("Vexlor Error"), std::string::npos) << R.Output;
}

TEST(ProcessFailuresEndToEnd, ADesignRuleCheckWhoseReportCannotBeWrittenFails) {
    TTempFolder Settings;
    // The folders missing/folder are never created, so opening the file fails whatever rights the
    // user running the test has.
    const std::string Report = Settings.File("missing/folder/Demo.DRC");
    const TRun R =
        RunVexlor(Settings, {"--headless", "--open", DemoBoard, "--run",
                             "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|DRCFileName=" + Report});
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(
        R.Output.find(FailedLine("DesignRuleCheck", "The design rule check report " + Report + " cannot be written")),
        std::string::npos)
        << R.Output;
    // The run must not have made the missing folders on its own to get the report written.
    EXPECT_FALSE(std::filesystem::exists(Report));
}

TEST(ProcessFailuresEndToEnd, AQueryNestedTooDeeplyFailsWithoutACrash) {
    TTempFolder Settings;
    // Longer than a command-line argument may be: the script carries it.
    const std::string Script = Settings.Write(
        "Deep.txt", "PCB:RunQuery|Expr=" + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n");
    const TRun R = RunVexlor(Settings, {"--headless", "--open", DemoBoard, "--script", Script});
    // The output may repeat the expression of 200,001 characters, so a failure message shows just
    // the first 2000 characters.
    EXPECT_EQ(R.Status, 1) << R.Output.substr(0, 2000);
    // The reason is compared letter for letter, so this text must change together with the
    // module's message.
    EXPECT_NE(R.Output.find(FailedLine("RunQuery", "Error occured while Running script")), std::string::npos);
    // Unbounded recursion would show up in an instrumented build as a stack overflow report.
    EXPECT_EQ(R.Output.find("Sanitizer"), std::string::npos) << R.Output.substr(0, 2000);
}
