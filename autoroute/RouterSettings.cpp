/*
 * Keeps a run's pass switches and numbers in an INI file, and its statistics as comma-separated
 * records in a data file. Settings travel through the key tables, which tie each key name to a
 * struct field for both reading and writing. A recording TZeltaTestInfo writes a provisional
 * record when constructed and remembers its line; its destructor counts the board's results and
 * replaces that line. WriteTestRecord therefore rereads the whole file under a lock and relies on
 * RecordLines, JoinRecordFields and SplitRecordFields agreeing on the quoting, or line numbers and
 * fields would drift apart.
 */
#include "autoroute/RouterSettings.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/FileLock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "rules/NetRules.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleKinds.h"
#include "rules/ViolationReport.h"
#include "services/server/ModuleServices.h"
#include "tools/nets/NetToolUnit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace trazelle::autoroute {

namespace {

// The module's file when the host cannot say (a module loaded outside the host, the tests).
constexpr const char* DefaultModuleFile = "libtrazelle.so";

// Pairs a key with a pointer to the Byte member it fills, so that reading and writing loop over
// the same table. A new switch needs its field and one table entry; neither loop changes.
struct TSwitchKey {
    const char* Key;
    Byte TRouterSettings::*Field;
};
constexpr TSwitchKey SwitchKeys[] = {
    {"PUREMEMORY", &TRouterSettings::PUREMEMORY},           {"NEARMEMORY", &TRouterSettings::NEARMEMORY},
    {"HEURDISPERSE", &TRouterSettings::HEURDISPERSE},       {"WAVEDISPERSE", &TRouterSettings::WAVEDISPERSE},
    {"PWRGNDROUTER", &TRouterSettings::PWRGNDROUTER},       {"MAINROUTER", &TRouterSettings::MAINROUTER},
    {"COMPLETIONROUTE", &TRouterSettings::COMPLETIONROUTE},
};
// Kept apart from SwitchKeys because these go to the other section and are read as plain numbers
// with default 0, without passing through ReadPassSwitch.
constexpr TSwitchKey PriorityKeys[] = {
    {"PRIORITY_EXISTING_VIA", &TRouterSettings::PRIORITY_EXISTING_VIA},
    {"PRIORITY_COMP_PAD_BOTTOM", &TRouterSettings::PRIORITY_COMP_PAD_BOTTOM},
    {"PRIORITY_TESTPOINT_TOP", &TRouterSettings::PRIORITY_TESTPOINT_TOP},
    {"PRIORITY_TESTPOINT_BOTTOM", &TRouterSettings::PRIORITY_TESTPOINT_BOTTOM},
    {"PRIORITY_TESTPOINT_THRUHOLE", &TRouterSettings::PRIORITY_TESTPOINT_THRUHOLE},
};

// Cuts at the last backslash, slash or colon, so "C:\bin\x.dll" and "C:x.dll" both give "x.dll". A
// path that ends in a separator gives an empty name, which RouterSettingsFileName replaces with
// DefaultModuleFile.
std::string NamePart(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/:");
    return std::string(Cut == std::string_view::npos ? Path : Path.substr(Cut + 1));
}

// Only the part from the last dot on is replaced: "libtrazelle.so" becomes "libtrazelle.INI" and
// "a.b.so" becomes "a.b.INI". A dot in first place is not taken as an extension, so ".so" becomes
// ".so.INI".
std::string WithExtension(std::string Name, std::string_view Extension) {
    const std::size_t Dot = Name.find_last_of('.');
    if (Dot != std::string::npos && Dot > 0) Name.resize(Dot);
    return Name + "." + std::string(Extension);
}

// An empty folder adds no separator, which leaves the bare name rather than a path starting at the
// root.
std::string InSettingsFolder(std::string_view Name) {
    std::string Folder;
    GetSettingsFolder(Folder);
    if (!Folder.empty() && Folder.back() != '\\') Folder += '\\';
    return Folder + std::string(Name);
}

const char* Bool(bool Value) { return Value ? "True" : "False"; }

std::string Real(double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.2f", Value);
    return Text;
}

}  // namespace

Byte ReadPassSwitch(Integer Value) { return Value == 0 || Value == PassSwitchOff ? static_cast<Byte>(Value) : 1; }

std::string RouterSettingsFileName() {
    std::string Module;
    GetServerModuleFileName(Module);
    const std::string Name = NamePart(Module);
    return InSettingsFolder(WithExtension(Name.empty() ? DefaultModuleFile : Name, "INI"));
}

// The switches pass through ReadPassSwitch, so a 7 in the file is held as 1 and would be written
// back as 1. PREFGRID is not read, hence PreferredGrid keeps whatever the caller had in it.
void ReadRouterSettings(TRouterSettings& S) {
    const std::string File = RouterSettingsFileName();
    for (const TSwitchKey& K : SwitchKeys)
        S.*K.Field = ReadPassSwitch(platform::GetPrivateProfileInt(RoutingPassesSection, K.Key, 1, File));
    S.IMPROVEPASSES = platform::GetPrivateProfileInt(RoutingPassesSection, "IMPROVEPASSES", 32, File);
    for (const TSwitchKey& K : PriorityKeys)
        S.*K.Field = static_cast<Byte>(platform::GetPrivateProfileInt(TestPointSection, K.Key, 0, File));
    S.TESTPOINTGRID = platform::GetPrivateProfileInt(TestPointSection, "TESTPOINTGRID", 10000, File);
}

// Writes the struct as it stands, so read the settings into it first: a freshly constructed one
// would replace the file's IMPROVEPASSES and TESTPOINTGRID with 0. Both text lists are complete
// before Values is built, since a list that grew afterwards could move the strings the batch
// refers to.
bool WriteRouterSettings(TRouterSettings S) {
    // the texts first: the batch refers to them
    std::vector<std::pair<const char*, std::string>> Passes, Points;
    for (const TSwitchKey& K : SwitchKeys) Passes.emplace_back(K.Key, std::to_string(S.*K.Field));
    Passes.emplace_back("IMPROVEPASSES", std::to_string(S.IMPROVEPASSES));
    Passes.emplace_back("PREFGRID", std::to_string(S.PreferredGrid));
    for (const TSwitchKey& K : PriorityKeys) Points.emplace_back(K.Key, std::to_string(S.*K.Field));
    Points.emplace_back("TESTPOINTGRID", std::to_string(S.TESTPOINTGRID));
    std::vector<platform::TProfileValue> Values;
    for (const auto& [Key, Value] : Passes) Values.push_back({RoutingPassesSection, Key, Value});
    for (const auto& [Key, Value] : Points) Values.push_back({TestPointSection, Key, Value});
    return platform::WritePrivateProfileValues(Values, RouterSettingsFileName());
}

// ---- Records --------------------------------------------------------------------------------

std::string FormatRecordTime(double Days) {
    // Days count from the start of 1970 in UTC, as NowInDays delivers them. Rounding to whole
    // milliseconds comes before the split into seconds and remainder, so a fraction close to 1
    // carries into the seconds instead of printing as 1000. For example 1.5 days is 129600000 ms
    // and prints as 1970-01-02T12:00:00.000Z.
    const std::int64_t Millis = static_cast<std::int64_t>(std::floor(Days * 86400000.0 + 0.5));
    const std::time_t Seconds = static_cast<std::time_t>(Millis / 1000);
    std::tm T{};
    gmtime_r(&Seconds, &T);
    char Text[80];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", T.tm_year + 1900, T.tm_mon + 1, T.tm_mday,
                  T.tm_hour, T.tm_min, T.tm_sec, static_cast<int>(Millis % 1000));
    return Text;
}

// The field a"b,c is written as "a""b,c" with its outer quotes. Doubling keeps the number of
// quotes in a record even, which RecordLines needs to find where the record ends.
std::string JoinRecordFields(const std::vector<std::string>& Fields) {
    std::string Line;
    for (std::size_t I = 0; I < Fields.size(); ++I) {
        if (I > 0) Line += ',';
        const std::string& F = Fields[I];
        const bool Quote =
            F.find_first_of(",\"\r\n") != std::string::npos || (!F.empty() && (F.front() == ' ' || F.back() == ' '));
        if (!Quote) {
            Line += F;
            continue;
        }
        Line += '"';
        for (char C : F) {
            if (C == '"') Line += '"';
            Line += C;
        }
        Line += '"';
    }
    return Line;
}

// Starts with one empty field, so an empty line gives one field and "a," gives two, the last one
// empty. Inside quotes a doubled quote yields one quote and skips its partner; a single quote ends
// the quoted part, after which commas separate again.
std::vector<std::string> SplitRecordFields(std::string_view Line) {
    std::vector<std::string> Fields(1);
    bool Quoted = false;
    for (std::size_t I = 0; I < Line.size(); ++I) {
        const char C = Line[I];
        if (Quoted) {
            if (C != '"')
                Fields.back() += C;
            else if (I + 1 < Line.size() && Line[I + 1] == '"')
                Fields.back() += '"', ++I;
            else
                Quoted = false;
        } else if (C == '"') {
            Quoted = true;
        } else if (C == ',') {
            Fields.emplace_back();
        } else {
            Fields.back() += C;
        }
    }
    return Fields;
}

namespace {

// The records of the file's text, one per line; a quoted field may hold line breaks.
std::vector<std::string> RecordLines(std::string_view Text) {
    std::vector<std::string> Lines;
    std::string Line;
    bool Quoted = false;
    for (char C : Text) {
        // A doubled quote flips the state twice and so leaves it unchanged, which is why no
        // look-ahead is needed here. The quotes stay in the line for SplitRecordFields to
        // interpret.
        if (C == '"') Quoted = !Quoted;
        if (!Quoted && (C == '\n' || C == '\r')) {
            // The second character of a CR LF pair finds an empty line and adds nothing. Blank
            // lines vanish the same way, so a line number counts records and not lines of text.
            if (!Line.empty()) Lines.push_back(std::move(Line));
            Line.clear();
            continue;
        }
        Line += C;
    }
    if (!Line.empty()) Lines.push_back(std::move(Line));
    return Lines;
}

}  // namespace

// The order must match the list RecordFields returns, since nothing but position ties a name to
// its value.
const std::vector<std::string>& TestRecordFieldNames() {
    static const std::vector<std::string> Names{
        "Filename",   "TestTime",    "Crashed",    "InitialiseFailed", "MapCrashCount", "StartTime",
        "FinishTime", "NetCount",    "NodeCount",  "ConnectionCount",  "WaveFrontF",    "BackTrackF",
        "PathOptF",   "PathThreadF", "ClearViasF", "ClearSegmentsF",   "GetConnF",      "PathAlignF",
        "NotRoutedF", "FinalCheckF", "Violations", "PercentComplete"};
    return Names;
}

std::string DefaultTestResultsFileName() { return InSettingsFolder("Test.Dat"); }

std::vector<std::vector<std::string>> ReadTestRecords(std::string_view FileName) {
    std::vector<std::vector<std::string>> Records;
    std::string Text;
    if (!platform::ReadWholeFile(FileName, Text)) return Records;
    for (const std::string& Line : RecordLines(Text)) Records.push_back(SplitRecordFields(Line));
    return Records;
}

Integer WriteTestRecord(std::string_view FileName, const std::vector<std::string>& Fields, Integer Line) {
    try {
        std::string Posix;
        // The lock needs a resolved path even before the file exists, so the path a write would
        // use stands in when none is found.
        if (!platform::FindExistingPath(FileName, Posix)) Posix = platform::ResolvePathForWrite(FileName);
        const platform::TFileLock Lock(Posix);
        if (Lock.Failed()) return -1;
        std::string Text;
        platform::ReadWholeFile(FileName, Text);
        std::vector<std::string> Lines = RecordLines(Text);
        const std::string Record = JoinRecordFields(Fields);
        if (Line >= 0 && Line < static_cast<Integer>(Lines.size())) {
            Lines[static_cast<std::size_t>(Line)] = Record;
        } else {
            Line = static_cast<Integer>(Lines.size());
            Lines.push_back(Record);
        }
        std::string Out;
        for (const std::string& L : Lines) Out += L + "\r\n";
        platform::WriteFileAtomic(FileName, Out);
        return Line;
    } catch (const platform::Exception&) {
        return -1;
    }
}

// ---- Run statistics -----------------------------------------------------------------------

namespace {

double NowInDays() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0;
}

constexpr Integer ClearanceKind = 0;
constexpr Integer UnroutedNetKind = 16;
// every violation counts, not only the first screenful
constexpr Integer CountLimit = 2147483647;

TRuleKindSet OnlyKind(Integer Kind) {
    TRuleKindSet Kinds{};
    Kinds[static_cast<std::size_t>(Kind)] = true;
    return Kinds;
}

}  // namespace

TZeltaTestInfo::TZeltaTestInfo(TBoard* ABoard, bool ARecording, std::string AFileName)
    : Board(ABoard), Recording(ARecording), FileName(std::move(AFileName)) {
    StartTime = NowInDays();
    if (!Recording) return;
    if (FileName.empty()) FileName = DefaultTestResultsFileName();
    // until the run comes back it counts as crashed
    Crashed = true;
    // The line number is kept so that the destructor can replace this record. If the write failed
    // it is -1, and the destructor appends the full record instead.
    RecordLine = WriteTestRecord(FileName, RecordFields(StartTime));
    Crashed = false;
}

// Crashed was cleared after the provisional write, so the final record says True only if the flag
// was set during the run or counting threw. In the second case the record is still written, with
// the figures reached so far.
TZeltaTestInfo::~TZeltaTestInfo() {
    if (!Recording) return;
    FinishTime = NowInDays();
    try {
        CountRunResults();
    } catch (...) {
        Crashed = true;
    }
    WriteTestRecord(FileName, RecordFields(NowInDays()), RecordLine);
}

void TZeltaTestInfo::CountRunResults() {
    Violations = NetCount = NodeCount = ConnectionCount = 0;
    PercentComplete = 100;
    if (!Board) return;
    std::vector<TPrimitive*> Copper;
    Board->ForEachObject([&](TPrimitive* P) { Copper.push_back(P); }, MakeObjectSet({1, 2, 3, 4, 5, 6}),
                         LayerSet::Range(1, 75), 0);
    {
        // each pair once: a batch report marks the objects it has finished
        TRuleViolationReport Report(OnlyKind(ClearanceKind));
        Report.SetViolationLimit(CountLimit);
        Report.Batch = true;
        // A mark left from an earlier check would make an object look finished and its violations
        // go uncounted, so all marks are cleared before the first check. Clearing them again
        // afterwards leaves none behind for later checks.
        for (TPrimitive* P : Copper) SetCheckMark(*P, false);
        for (TPrimitive* P : Copper) CheckPrimitiveRules(P, &Report, false);
        for (TPrimitive* P : Copper) SetCheckMark(*P, false);
        Violations = static_cast<Integer>(Report.GetViolations(ClearanceKind).size());
    }
    std::vector<TNet*> Nets;
    Board->ForEachNet([&](TPrimitive* P) { Nets.push_back(static_cast<TNet*>(P)); });
    NetCount = static_cast<Integer>(Nets.size());
    for (const TNet* Net : Nets)
        Net->ForEachChild([&](TPrimitive* C) {
            if (C->ObjectId == ePadObject && C->GetInComponent()) ++NodeCount;
        });
    TRuleViolationReport Report(OnlyKind(UnroutedNetKind));
    Report.SetViolationLimit(CountLimit);
    Report.Batch = true;
    for (TNet* Net : Nets) CheckSingleRuleKind(*Net, Report, UnroutedNetKind);
    // a net in N pieces with pads needs N - 1 more connections
    std::vector<std::vector<TPrimitive*>> SubNets;
    for (const TViolation* V : Report.GetViolations(UnroutedNetKind)) {
        if (!V->Primitive1 || V->Primitive1->ObjectId != eNetObject) continue;
        SubNets.clear();
        if (!NetToolUnit().AnalyzeSubNets(static_cast<TNet&>(*V->Primitive1), true, SubNets)) continue;
        // The maximum matters for a net with no piece that holds pads, which would otherwise
        // subtract a connection.
        ConnectionCount += std::max<Integer>(PadPieceCount(SubNets) - 1, 0);
    }
    // pieces of free pads can outnumber what the component pads need: never below 0
    const Integer Needed = NodeCount - NetCount;
    // With 10 component pads in 3 nets, 7 connections are needed; 2 still to make gives 5 / 7,
    // recorded as 71.43. If nothing is needed the 100 set at the start stands, which also avoids
    // dividing by zero.
    if (Needed > 0) PercentComplete = std::clamp(double(Needed - ConnectionCount) / Needed * 100.0, 0.0, 100.0);
}

// FinishTime is still 0 in the provisional record, which leaves that field empty rather than
// showing a date in 1970.
std::vector<std::string> TZeltaTestInfo::RecordFields(double TestTime) const {
    std::string File;
    if (Board) Board->GetFileName(File);
    const auto N = [](Integer V) { return std::to_string(V); };
    return {File,
            FormatRecordTime(TestTime),
            Bool(Crashed),
            Bool(InitialiseFailed),
            N(MapCrashCount),
            FormatRecordTime(StartTime),
            FinishTime > 0 ? FormatRecordTime(FinishTime) : std::string(),
            N(NetCount),
            N(NodeCount),
            N(ConnectionCount),
            N(WaveFrontF),
            N(BackTrackF),
            N(PathOptF),
            N(PathThreadF),
            N(ClearViasF),
            N(ClearSegmentsF),
            N(GetConnF),
            N(PathAlignF),
            N(NotRoutedF),
            N(FinalCheckF),
            N(Violations),
            Real(PercentComplete)};
}

}  // namespace trazelle::autoroute
