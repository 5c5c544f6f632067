#include "rules/BatchDRC.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Exception.h"
#include "platform/core/Paths.h"
#include "rules/ObjectCheck.h"
#include "rules/PlaneSplits.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleScopes.h"
#include "rules/SignalIntegrityRules.h"
#include "rules/ViolationHandles.h"
#include "rules/ViolationReport.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "tools/nets/NetAnalyzer.h"
#include "tools/nets/SignalIntegrityBridge.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace trazelle {

namespace {

constexpr const char* Eol = "\r\n";
constexpr Integer UnroutedNetKind = 16;
constexpr Integer EscapePollInterval = 128;

std::string Describe(const TPrimitive* P) {
    std::string S;
    if (P) P->GetDescription(S);
    return S;
}

std::string FileNameOnly(const std::string& Path) {
    const std::size_t Slash = Path.find_last_of("\\/");
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Path with its extension replaced (the host's helper when there is one).
std::string WithExtension(const std::string& Path, std::string_view Extension) {
    std::string Result;
    ClientForceFileNameExtension(Path, Extension, Result);
    if (!Result.empty()) return Result;
    const std::size_t Dot = Path.find_last_of('.');
    const std::size_t Slash = Path.find_last_of("\\/");
    const std::string Stem =
        Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash) ? Path.substr(0, Dot) : Path;
    return Stem + "." + std::string(Extension);
}

std::string Clock(const char* Format) {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Buffer[64];
    std::strftime(Buffer, sizeof Buffer, Format, &Local);
    return Buffer;
}

// The kinds the progress counts (with the error markers, counted apart) and the kinds the
// check walks. A board walk visits the layers 1 to 75 only, whatever layers its filter names
// besides, so the two walks' layers are one set.
constexpr ObjectSet CountedKinds = MakeObjectSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17});
constexpr ObjectSet CheckedKinds = MakeObjectSet({1, 2, 3, 4, 5, 6, 8, 9, 14, 15});
LayerSet CountedLayers() { return LayerSet::Range(1, 75); }

}  // namespace

TDesignRuleChecker::TDesignRuleChecker(TBoard& ABoard) : Board(ABoard) {
    ReadDRCSettings(Board, Settings);
    ReportFileName = Settings.ReportFilename;
    // The error markers as the check finds them (its run takes them away before it walks the
    // board); the other objects the progress counts are counted in the run's own walk.
    ViolationsAtStart = Board.CountObjects(ObjectBit(eViolationObject), CountedLayers(), 0);
}

void TDesignRuleChecker::Line(std::string_view S) {
    if (!MakeFile) return;
    Text += S;
    Text += Eol;
}

void TDesignRuleChecker::WriteHeader() {
    std::string File;
    Board.GetFileName(File);
    Line("Marvek Design System Design Rule Check");
    Line("PCB File : " + platform::ShownPath(File));
    Line("Date     : " + Clock("%d/%m/%Y"));
    Line("Time     : " + Clock("%H:%M:%S"));
    Line("");
}

void TDesignRuleChecker::WriteInternalPlaneWarnings() {
    const TPlaneWarnings W = CollectPlaneWarnings(Board);
    const auto Name = [this](Integer L) {
        std::string S;
        GetLayerName(L, &Board, S);
        return S;
    };
    if (!W.TouchingSplits.empty()) {
        Line("WARNING: Via(s)/Pad(s) touching plane splitting primitives on following planes:");
        for (const auto& [Object, Layers] : W.TouchingSplits) {
            Line("       " + Describe(Object) + ": ");
            for (Integer L : Layers) Line("              " + Name(L));
            Line("");
        }
    }
    const auto Layers = [&](const std::vector<Integer>& List, std::string_view Header) {
        if (List.empty()) return;
        Line(Header);
        for (Integer L : List) Line("       " + Name(L));
        Line("");
    };
    Layers(W.AmbiguousSplits, "WARNING: Ambiguous split plane(s) intersectection(s) on following layers");
    Layers(W.SplitsOnKeepOuts, "WARNING: Split plane(s) intersect Keepout object(s)");
}

void TDesignRuleChecker::WriteHoleWarnings() {
    std::vector<TPrimitive*> Vias, PlatedPads, UnplatedPads;
    Board.ForEachVia([&](TPrimitive* P) {
        if (P->GetInNet() && static_cast<TVia*>(P)->HoleSize == 0) Vias.push_back(P);
    });
    Board.ForEachPad([&](TPrimitive* P) {
        const auto* Pad = static_cast<TPad*>(P);
        if (!P->GetInNet() || P->Layer != eMultiLayer) return;
        if (!Pad->Plated)
            UnplatedPads.push_back(P);
        else if (Pad->HoleSize == 0)
            PlatedPads.push_back(P);
    });
    const auto List = [this](const std::vector<TPrimitive*>& Objects, std::string_view Header) {
        if (Objects.empty()) return;
        Line(Header);
        for (const TPrimitive* P : Objects) Line("   " + Describe(P) + " on " + Describe(P->GetEffectiveNet()));
        Line("Total: " + std::to_string(Objects.size()));
        Line("");
    };
    List(Vias, "WARNING: Zero hole size via(s) detected");
    List(PlatedPads, "WARNING: Zero hole size multi-layer pad(s) detected");
    List(UnplatedPads, "WARNING: Unplated multi-layer pad(s) detected");
}

void TDesignRuleChecker::WriteScopeErrors() {
    for (const TScopeError& E : RuleScopes().Errors(Board)) {
        const std::string Where = "(line " + std::to_string(E.Line) + ", column " + std::to_string(E.Column) + ")";
        Line("WARNING: Rule " + E.RuleName + " is left out: its scope " + std::to_string(E.Scope) +
             " does not compile: " + E.Message + " " + Where);
        Line("");
    }
}

void TDesignRuleChecker::WriteChecksNotRun(const TRuleViolationReport& Report) {
    // One block per rule and reason, its objects in the order found.
    using TBlock = std::pair<const TPrimitive*, std::string_view>;
    std::vector<TBlock> Blocks;
    for (const auto& N : Report.ChecksNotRun())
        if (std::find(Blocks.begin(), Blocks.end(), TBlock{N.Rule, N.Reason}) == Blocks.end())
            Blocks.emplace_back(N.Rule, N.Reason);
    for (const auto& [R, Reason] : Blocks) {
        Line("WARNING: " + Describe(R) + " could not be checked (" + std::string(Reason) + ") for:");
        for (const auto& N : Report.ChecksNotRun())
            if (N.Rule == R && N.Reason == Reason) Line("       " + Describe(N.Object));
        Line("");
    }
}

void TDesignRuleChecker::PollEscape() {
    if (Aborted) return;
    // Only keyboard input is taken: no other message (and so no other command) runs while the
    // board is being walked.
    platform::MSG Msg;
    while (platform::PeekMessage(&Msg, nullptr, platform::WM_KEYFIRST, platform::WM_KEYLAST, platform::PM_REMOVE)) {
        const bool KeyDown = Msg.message == platform::WM_KEYDOWN || Msg.message == platform::WM_SYSKEYDOWN;
        if (!KeyDown || Msg.wParam != static_cast<platform::WPARAM>(platform::VK_ESCAPE)) continue;
        if (ConfirmYesNo("Confirm Abort Process")) {
            Aborted = true;
            return;
        }
        HeldKeys.push_back(Msg);
    }
}

void TDesignRuleChecker::ReportViolation(TViolation& V, const TRule& Rule) {
    ++RuleViolationCount;
    const std::string D1 = Describe(V.Primitive1);
    const std::string D2 = Describe(V.Primitive2);
    const std::string Own = V.GetDescriptionText();
    const std::string* Detail = V.GetDetailTextPtr();
    if (Settings.DoMakeDRCErrorList) {
        Board.AddPrimitive(&V);
        if (V.GetInBoard()) V.RedrawPrimitives();
    }
    TMessageListServices& Host = MessageListServices();
    if (Host.WorkspaceExists()) {
        THostMessage M;
        M.Class = "[" + std::string(RuleKindInfo(Rule.GetRuleKind())->DisplayName) + " Violation]";
        M.Text = V.Primitive2 ? "Between " + D1 + " and " + D2 : D1;
        if (!Own.empty()) M.Text += " " + Own;
        M.Source = "Ostrelle";
        std::string File;
        Board.GetFileName(File);
        M.Document = FileNameOnly(File);
        M.CallBackProcess = "PCB:CrossProbeNotify";
        // A violation that stays off the board is freed with the run: its message names none.
        const std::uint64_t Handle = V.GetInBoard() ? RegisterViolationHandle(V) : 0;
        M.CallBackParameters = "Kind=Violation|Handle=" + std::to_string(Handle);
        M.ImageIndex = 74;
        Host.AddMessage(M);
    }
    if (!MakeFile) return;
    std::string L = V.Primitive2 ? "   Violation between " + D1 + " and \r" + std::string(21, ' ') + D2 + "   " + Own
                                 : "   Violation         " + D1 + "  " + Own;
    if (Detail) L += *Detail;
    Line(L);
}

void TDesignRuleChecker::WriteFooter() {
    const auto Seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Start).count();
    char Elapsed[32];
    std::snprintf(Elapsed, sizeof Elapsed, "%02lld:%02lld:%02lld", static_cast<long long>(Seconds / 3600),
                  static_cast<long long>(Seconds / 60 % 60), static_cast<long long>(Seconds % 60));
    Line("");
    Line("Violations Detected : " + std::to_string(TotalViolations));
    Line("Time Elapsed        : " + std::string(Elapsed));
}

void TDesignRuleChecker::SaveReport() {
    if (!MakeFile) return;
    try {
        platform::WriteFileAtomic(ReportFileName, Text);
    } catch (const platform::Exception& E) {
        ShowError("The design rule check report " + platform::ShownPath(ReportFileName) +
                  " cannot be written: " + E.what());
        return;
    }
    if (OpenReport) MessageListServices().OpenReport(ReportFileName);
}

namespace {
// The screening values of the temporary net class's nets into Results, made current for the
// run; false (nothing made current) without a limit rule to check, or without data.
bool ScreenSignalIntegrity(const std::array<bool, RuleKindCount>& Kinds, TSIResults& Results) {
    bool AnyLimit = false;
    for (Integer K = 0; K < RuleKindCount; ++K) AnyLimit = AnyLimit || (Kinds[K] && IsSignalLimitKind(K));
    if (!AnyLimit || CurrentSIResults()) return false;
    std::vector<TSIScreenedNet> Nets;
    if (!ScreenSignalIntegrityNets("SITempNetClass", platform::GetTempFolder() + "\\SITempNets", Nets)) return false;
    for (const TSIScreenedNet& N : Nets) {
        const auto& V = N.Values;
        TSINetData D;
        D.NetName = N.NetName;
        D.AvgImpedance = V[0], D.MinImpedance = V[1], D.MaxImpedance = V[2], D.TopValue = V[3];
        D.OvershootRising = V[4], D.UndershootRising = V[5], D.BaseValue = V[6], D.OvershootFalling = V[7];
        D.UndershootFalling = V[8], D.SlopeRising = V[9], D.FlightTimeRising = V[10], D.SlopeFalling = V[11];
        D.FlightTimeFalling = V[12];
        Results.Add(D);
    }
    SetCurrentSIResults(&Results);
    return true;
}
}  // namespace

void TDesignRuleChecker::Run() {
    Aborted = false;
    Start = std::chrono::steady_clock::now();
    Text.clear();
    HeldKeys.clear();
    RuleViolationCount = TotalViolations = 0;
    MakeFile = Settings.DoMakeDRCFile && !ReportFileName.empty();
    Board.ResetErrorMarkers();
    // The markers are freed: their handles find nothing more, also where a new marker takes a
    // freed one's address and, numbered afresh, its name.
    ForgetViolationHandles(Board);
    TMessageListServices& Host = MessageListServices();
    if (Host.WorkspaceExists()) {
        Host.ClearMessages();
        Host.ClearCrossProbeTargets();
    }
    // The scopes as they stand now; a scope that does not compile leaves its rule out.
    RuleScopes().CompileBoard(Board);
    WriteHeader();
    WriteScopeErrors();
    if (Settings.InternalPlaneWarnings) WriteInternalPlaneWarnings();
    if (Settings.RuleSetToCheck[UnroutedNetKind]) WriteHoleWarnings();

    TRuleViolationReport Report(Settings.RuleSetToCheck);
    Report.SetViolationLimit(Settings.MaxViolationCount);
    Report.Batch = true;
    // The host's signal-integrity module screens the nets once per run; without it the limit
    // rules note their checks as not run.
    TSIResults Screened;
    const bool Screening = ScreenSignalIntegrity(Settings.RuleSetToCheck, Screened);
    const auto EndScreening = platform::ScopeExit([Screening] {
        if (Screening) SetCurrentSIResults(nullptr);
    });
    BuildComponentCheckCache(Board);
    // Connection lines are left out of the walk: the un-routed net check analyses each net
    // again, which replaces the net's connection lines while the walk is under way.
    // One walk lists the checked objects, their marks cleared while each is at hand, and counts
    // those the progress goes by: a walk keeps the board's order of (layer, kind) lists under
    // any kind filter, so the list is that of a walk of the checked kinds alone.
    std::vector<TPrimitive*> Objects;
    Integer Counted = 0;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (InObjectSet(CountedKinds, P->ObjectId)) ++Counted;
            if (!InObjectSet(CheckedKinds, P->ObjectId)) return;
            Objects.push_back(P);
            SetCheckMark(*P, false);
        },
        CountedKinds | CheckedKinds, CountedLayers(), 0);
    if (ObjectCount < 0) ObjectCount = Counted + ViolationsAtStart;
    PercentBegin("Design Rule Checker running...");
    PercentSetTotal(ObjectCount);
    Integer Visited = 0;
    // The walk only reads the copper: each polygon's islands are numbered once for all nets,
    // and the pair searches take the index of the copper as it stands.
    const TUnchangedPolygonsScope Unchanged;
    // Nor does it rename, make or free a net or change a class: a scope that reads an object's
    // net only is answered once per net while the walk lasts.
    std::optional<TNetScopeAnswers> NetAnswers;
    std::optional<TEffectiveNetMemo> NetMemo;
    NetAnswers.emplace();
    NetMemo.emplace();
    BuildPairSearchIndex(Board);
    const auto FreeIndex = platform::ScopeExit([] { FreePairSearchIndex(); });
    for (TPrimitive* P : Objects) {
        if (Aborted) break;
        CheckPrimitiveRules(P, &Report, false);
        PercentStep();
        if (++Visited % EscapePollInterval == 0) PollEscape();
    }
    PercentEnd();
    NetMemo.reset();
    NetAnswers.reset();
    for (TPrimitive* P : Objects) SetCheckMark(*P, false);
    FreePairSearchIndex();
    FreeComponentCheckCache();
    // Keys held back during the walk reach their windows now.
    for (const platform::MSG& M : HeldKeys) platform::PostMessage(M.hwnd, M.message, M.wParam, M.lParam);
    HeldKeys.clear();

    if (Aborted) {
        Line("");
        Line("Design Rule Check was aborted!");
        SaveReport();
        ShowStatusText2("");
        return;  // the report frees what it found
    }

    ShowStatusText2("Generating result...");
    if (Host.WorkspaceExists()) Host.BeginUpdate();
    for (Integer K = 0; K < RuleKindCount; ++K) {
        if (!Report.RuleKinds()[static_cast<std::size_t>(K)]) continue;
        TContainer* List = Board.GetRuleList(K);
        const Integer N = List ? List->Count() : 0;
        // A copy: adding a violation to the board sends events.
        const std::vector<TViolation*> Found = Report.GetViolations(K);
        for (Integer I = 0; I < N; ++I) {
            const TRule* Rule = RuleOfKindList(List->GetItem(I));
            if (!Rule) continue;
            RuleViolationCount = 0;
            std::string Description;
            Rule->GetDescription(Description);
            Line("Processing Rule : " + Description);
            for (TViolation* V : Found)
                if (V->Rule == Rule) ReportViolation(*V, *Rule);
            Line("Rule Violations :" + std::to_string(RuleViolationCount));
            Line("");
        }
    }
    if (Host.WorkspaceExists()) Host.EndUpdate();
    TotalViolations = Report.Count();
    ShowStatusText2("");
    if (Report.Overflow)
        Line("More than " + std::to_string(Report.GetLimit()) + " violations detected." + " DRC stopped!");
    WriteChecksNotRun(Report);
    // The board owns what it took; the report frees the rest when it goes.
    Report.ReleaseBoardViolations();
    WriteFooter();
    SaveReport();
}

std::string DefaultReportFileName(const TBoard& Board) {
    std::string File;
    Board.GetFileName(File);
    return File.empty() ? std::string() : WithExtension(File, "DRC");
}

void RunDesignRuleCheck(TBoard& Board) {
    TDRCSettings Settings;
    ReadDRCSettings(Board, Settings);
    std::string File;
    Board.GetFileName(File);
    // A board never saved has no name to give its report: the check then writes no file (rather
    // than one named ".DRC" in whatever folder is current).
    if (Settings.ReportFilename.empty() && !File.empty()) {
        Settings.ReportFilename = WithExtension(File, "DRC");
        WriteDRCSettings(Board, Settings);
    }
    TDesignRuleChecker Checker(Board);
    if (Checker.ReportFileName.empty()) Checker.ReportFileName = Settings.ReportFilename;
    Checker.Run();
}

void RunDesignRuleCheckWith(TBoard& Board, const std::array<bool, RuleKindCount>& Kinds, bool MakeReportFile,
                            bool MakeViolations, bool SubNetDetails, const std::string& ReportFileName,
                            bool OpenReport) {
    TDRCSettings Saved;
    ReadDRCSettings(Board, Saved);
    TDRCSettings Run = Saved;
    Run.RuleSetToCheck = Kinds;
    Run.DoMakeDRCFile = MakeReportFile;
    Run.DoMakeDRCErrorList = MakeViolations;
    Run.DoSubNetDetails = SubNetDetails;
    Run.ReportFilename = ReportFileName;
    WriteDRCSettings(Board, Run);
    struct TRestore {
        TBoard& Board;
        const TDRCSettings& Saved;
        ~TRestore() { WriteDRCSettings(Board, Saved); }
    } Restore{Board, Saved};
    TDesignRuleChecker Checker(Board);
    Checker.OpenReport = OpenReport;
    Checker.Run();
}

}  // namespace trazelle
