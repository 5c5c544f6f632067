// The two persistent records of a routing run. The router settings are a few pass switches and
// numbers in a settings file of their own, read at the start of every run; the routing channel
// the run settles is written back to it as PREFGRID. The run statistics are collected during
// every run and, when the run records test results (a build with the test hooks only), written
// as one line of comma-separated fields per run to a data file of automated test series.
//
//     TRouterSettings Settings;
//     ReadRouterSettings(Settings);       // the read defaults for what the file lacks
//     Settings.PreferredGrid = 10000;
//     WriteRouterSettings(Settings);      // every key, in one rewrite of the file
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {
class TBoard;
}  // namespace trazelle

namespace trazelle::autoroute {

// A pass switch: 0 and 1 let the pass run, 2 turns it off.
inline constexpr Byte PassSwitchOff = 2;

struct TRouterSettings {
    // the routing channel of the last run, in router units (written, never read)
    Integer PreferredGrid = 0;
    // the pass switches
    Byte PUREMEMORY = 0;
    Byte NEARMEMORY = 0;
    Byte HEURDISPERSE = 0;
    Byte WAVEDISPERSE = 0;
    Byte PWRGNDROUTER = 0;
    Byte MAINROUTER = 0;
    Byte COMPLETIONROUTE = 0;
    // carried from the file back to the file
    Integer IMPROVEPASSES = 0;
    Integer TESTPOINTGRID = 0;
    Byte PRIORITY_EXISTING_VIA = 0;
    Byte PRIORITY_COMP_PAD_BOTTOM = 0;
    Byte PRIORITY_TESTPOINT_TOP = 0;
    Byte PRIORITY_TESTPOINT_BOTTOM = 0;
    Byte PRIORITY_TESTPOINT_THRUHOLE = 0;
};

inline constexpr const char* RoutingPassesSection = "Routing Passes";
inline constexpr const char* TestPointSection = "TestPoint Setup";

// A switch as read: 0 and 2 stay, every other number is 1.
Byte ReadPassSwitch(Integer Value);

// The settings file: the module's file name with the extension "INI", in the settings folder.
std::string RouterSettingsFileName();
// Every field from the file; a missing file or key gives the read defaults (the switches 1,
// IMPROVEPASSES 32, TESTPOINTGRID 10000, the priorities 0). PreferredGrid is left as it is.
void ReadRouterSettings(TRouterSettings& Settings);
// Every key, decimal, in one atomic rewrite that keeps the file's other keys; false when the
// file could not be written.
bool WriteRouterSettings(TRouterSettings Settings);

// ---- Run statistics -----------------------------------------------------------------------

// The statistics of one run. Created by the run; when it records, the record is written as
// the run begins (marked crashed, so that a run that never comes back is counted as one) and
// replaced by the full record when the object goes.
class TZeltaTestInfo {
public:
    TZeltaTestInfo() = default;
    // StartTime := now; a recording object writes its provisional record to the file.
    TZeltaTestInfo(TBoard* ABoard, bool ARecording, std::string AFileName = {});
    // A recording object counts the board's results and writes its record; nothing escapes.
    ~TZeltaTestInfo();
    TZeltaTestInfo(const TZeltaTestInfo&) = delete;
    TZeltaTestInfo& operator=(const TZeltaTestInfo&) = delete;

    // Clearance violations, nets, their component pads, the connections still to make and the
    // completion from them (100 when the board needs no connection, never outside 0 to 100).
    void CountRunResults();
    // The 22 fields of the record in their order, as written.
    std::vector<std::string> RecordFields(double TestTime) const;

    TBoard* Board = nullptr;  // not owned
    bool Recording = false;
    // the data file of the records
    std::string FileName;
    double StartTime = 0, FinishTime = 0;  // days
    Integer NetCount = 0, NodeCount = 0, ConnectionCount = 0, Violations = 0;
    double PercentComplete = 0;
    bool Crashed = false;
    bool InitialiseFailed = false;
    Integer MapCrashCount = 0;
    Integer WaveFrontF = 0, BackTrackF = 0, PathOptF = 0, PathThreadF = 0, ClearViasF = 0, ClearSegmentsF = 0,
            GetConnF = 0, PathAlignF = 0, NotRoutedF = 0, FinalCheckF = 0;

private:
    // the line of the provisional record in the file, -1 when none was written
    Integer RecordLine = -1;
};

// The field names of a record, in their order.
const std::vector<std::string>& TestRecordFieldNames();
// The data file in the settings folder ("Test.Dat").
std::string DefaultTestResultsFileName();
// The records of a data file, one list of fields per line; empty when there is no file.
std::vector<std::vector<std::string>> ReadTestRecords(std::string_view FileName);
// Appends the record (Line -1) or puts it in place of the record on that line (appending when
// the file has no such line), in one atomic rewrite under the file's lock; the line it went
// to, -1 when the file could not be written.
Integer WriteTestRecord(std::string_view FileName, const std::vector<std::string>& Fields, Integer Line = -1);

// One line of comma-separated fields (a field holding a comma, a quote, a line break or blanks
// at either end is quoted, inner quotes doubled) and its reading back.
std::string JoinRecordFields(const std::vector<std::string>& Fields);
std::vector<std::string> SplitRecordFields(std::string_view Line);

// A date-time in days as "yyyy-mm-ddThh:mm:ss.zzzZ" (UTC).
std::string FormatRecordTime(double Days);

}  // namespace trazelle::autoroute
