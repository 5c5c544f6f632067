// The batch design-rule check: every enabled rule kind of the board's batch set over every
// object of the board, a plain-text report, one host message per violation and, when asked,
// the violations placed on the board as error markers. Esc (confirmed) aborts it.
//
// Where the check could not judge something (a scope that does not compile, nets without the
// net analyser), the report and the host messages say so: such a run is never a clean report.
// Violations kept on the board are named in host messages by handles (rules/ViolationHandles.h);
// the others are freed when the run ends.
//
//     TDesignRuleChecker Checker(Board);
//     Checker.Run();
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Messages.h"
#include "rules/DRCSettings.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TRule;
class TRuleViolationReport;
class TViolation;

class TDesignRuleChecker {
public:
    explicit TDesignRuleChecker(TBoard& Board);

    void Run();

    TBoard& Board;
    std::string ReportFileName;
    Integer RuleViolationCount = 0;
    Integer TotalViolations = 0;
    bool Aborted = false;
    bool OpenReport = true;
    // The board objects the progress counts, known from the first run on (-1 before it), and
    // the error markers among them, counted when the checker is made.
    Integer ObjectCount = -1;
    Integer ViolationsAtStart = 0;

private:
    void Line(std::string_view Text);
    void WriteHeader();
    void WriteInternalPlaneWarnings();
    void WriteHoleWarnings();
    void WriteScopeErrors();
    void WriteChecksNotRun(const TRuleViolationReport& Report);
    void PollEscape();
    void ReportViolation(TViolation& V, const TRule& Rule);
    void WriteFooter();
    void SaveReport();

    TDRCSettings Settings;
    std::string Text;  // the report, written as a whole at the end
    bool MakeFile = false;
    std::chrono::steady_clock::time_point Start;
    std::vector<platform::MSG> HeldKeys;  // Esc keys answered No, handed back after the run
};

// The board's file name with the extension "DRC"; empty for a board never saved.
std::string DefaultReportFileName(const TBoard& Board);
// The board's file name with the extension "DRC" when the options name no report file, then
// one run.
void RunDesignRuleCheck(TBoard& Board);
// One run with these settings in place of the board's, which are put back afterwards.
void RunDesignRuleCheckWith(TBoard& Board, const std::array<bool, RuleKindCount>& Kinds, bool MakeReportFile,
                            bool MakeViolations, bool SubNetDetails, const std::string& ReportFileName,
                            bool OpenReport);

}  // namespace trazelle
