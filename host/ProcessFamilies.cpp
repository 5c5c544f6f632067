/*
 * Sorts process names into menu families and tells which document kinds a process belongs to, all
 * from one constant table. Each public query looks its name up by binary search through Find, then
 * reads the family or the kind bits of the entry found. The kind queries turn the kind's text into
 * a bit mask and test it against the entry's bits. A name that is not in the table is never
 * refused: it counts as a tool and passes for every kind. Nothing here changes after start-up
 * except the family list, which is built on its first use.
 */
#include "host/ProcessFamilies.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <array>

namespace vexlor {

namespace {

// The values serve as indexes into the list in ProcessFamilies, so both must keep the same order
// and length: View is 1 and picks the second name. A family added or moved here has to be added or
// moved there too.
enum TFamily { Selection, View, Editing, Placement, Tools, Reports, Files };
// Which documents carry a process out.
enum TKinds : unsigned { NoKind = 0, Board = 1, Library = 2, Both = 3 };

// One row of the table. Kinds is a bit mask, so Both (3) is Board (1) and Library (2) together,
// and NoKind (0) matches no mask at all.
struct TEntry {
    const char* Name;
    TFamily Family;
    TKinds Kinds;
};

// Every process of the board editor; kept sorted by name (CompareText) for the look-up.
constexpr TEntry Table[] = {
    {"AlignComponents", Editing, Board},
    {"ApertureLibrary", Tools, NoKind},
    {"ArrangeComponents", Editing, Board},
    {"AutopositionComponentTexts", Editing, Board},
    {"AutoRoute", Tools, Board},
    {"BoardInformation", Reports, Both},
    {"BreakTrack", Editing, Both},
    {"ChangeComponentName", Editing, Library},
    {"ChangeObject", Editing, Both},
    {"Clear", Editing, Both},
    {"ComponentRuleCheck", Tools, Library},
    {"ConvertSelected", Editing, Board},
    {"Copy", Editing, Both},
    {"CopyComponent", Editing, Library},
    {"CreateApertureList", Tools, Both},
    {"CreateComponent", Editing, Library},
    {"CrossProbeChoose", Selection, Both},
    {"CrossProbeNotify", Selection, Both},
    {"Cut", Editing, Both},
    {"DeleteComponentFromLibrary", Editing, Library},
    {"DeleteObjects", Editing, Both},
    {"DensityMap", View, Board},
    {"DeSelect", Selection, Both},
    {"DesignRuleCheck", Tools, Board},
    {"DocumentPreferences", Tools, Both},
    {"EditClasses", Tools, Board},
    {"EditFromTo", Tools, NoKind},
    {"EditInternalPlanes", Tools, NoKind},
    {"EditRules", Tools, Board},
    {"EqualizeNetLengths", Tools, Board},
    {"ExplodeComponent", Editing, Board},
    {"Export", Files, Both},
    {"FilterSelect", Selection, Both},
    {"FindTestPoints", Tools, Board},
    {"FirstComponent", View, Library},
    {"FlipSelectedObjects", Editing, Both},
    {"GotoLibraryComponent", View, Library},
    {"GroupPrimitives", Editing, Board},
    {"HideConnections", View, Board},
    {"IdentifyNet", Tools, Board},
    {"Import", Files, Both},
    {"Jump", View, Both},
    {"LastComponent", View, Library},
    {"LibraryBrowse", Tools, Board},
    {"ListAllSelectedPins", Reports, Both},
    {"ListComponents", Reports, Board},
    {"ListInternalPlanePins", Reports, Board},
    {"ListNets", Reports, Board},
    {"ManualRoute", Placement, Both},
    {"MeasureDistance", Tools, Both},
    {"MeasureSelectedObjects", Tools, Both},
    {"MoveAllComponentsToGrid", Editing, Board},
    {"MoveCursor", View, Both},
    {"MoveObject", Editing, Both},
    {"Netlist", Files, Board},
    {"NextComponent", View, Library},
    {"OutlineSelectedObjects", Editing, Both},
    {"Paste", Editing, Both},
    {"PasteComponent", Editing, Library},
    {"PlaceArc", Placement, Both},
    {"PlaceBoardOutline", Placement, Board},
    {"PlaceComponent", Placement, Board},
    {"PlaceComponentFromLibraryEditor", Placement, Library},
    {"PlaceComponentsFromFile", Placement, Board},
    {"PlaceCoordinate", Placement, Both},
    {"PlaceDimension", Placement, Both},
    {"PlaceFill", Placement, Both},
    {"PlacePad", Placement, Both},
    {"PlacePolygonPlane", Placement, Both},
    {"PlaceRoom", Placement, Board},
    {"PlaceSplitPlane", Placement, Both},
    {"PlaceString", Placement, Both},
    {"PlaceTrack", Placement, Both},
    {"PlaceVia", Placement, Both},
    {"PreviousComponent", View, Library},
    {"PrimitiveSelect", Selection, Both},
    {"ReAnnotate", Editing, Board},
    {"Redo", Editing, Both},
    {"ReportBoardSpecs", Reports, Both},
    {"ReportNetlistStatus", Reports, Board},
    {"ReportPickPlace", Reports, Board},
    {"ResetAllErrorMarkers", Tools, Board},
    {"ResetOrigin", View, Both},
    {"RotateSelectedObjects", Editing, Both},
    {"RunQuery", Selection, Both},
    {"RunScissors", Editing, Both},
    {"Select", Selection, Both},
    {"SetComponentReference", Editing, Library},
    {"SetCurrentLayer", View, Both},
    {"SetOrigin", View, Both},
    {"SetupPreferences", Tools, Both},
    {"SetupSpecctraInterface", Tools, Library},
    {"ShoveComponents", Editing, Board},
    {"ShowApplicableRules", Tools, Both},
    {"ShowConnections", View, Board},
    {"ShowNetlistLength", Reports, Board},
    {"SnapGrid", View, Both},
    {"SnapGridXY", View, Both},
    {"TearDropSelectedPads", Editing, Board},
    {"ToggleSelection", Selection, Both},
    {"Undo", Editing, Both},
    {"UnRoute", Tools, Board},
    {"UpdateRotationOnSelectedComponents", Editing, Board},
    {"Zoom", View, Both},
};

// Gives the table's own entry, or null for an unknown name. The search relies on the table's
// order: a row put in the wrong place can make itself or other names impossible to find, with no
// error shown.
const TEntry* Find(std::string_view Name) {
    const auto* End = std::end(Table);
    const auto* I = std::lower_bound(std::begin(Table), End, Name, [](const TEntry& E, std::string_view N) {
        return platform::CompareText(E.Name, N) < 0;
    });
    // The search stops at the first entry not below the name, which need not be the name itself:
    // "Zap" stops at "Zoom" and gives null. A name after "Zoom" gives End, so that test must come
    // before the entry is read.
    return I != End && platform::SameText(I->Name, Name) ? I : nullptr;
}

// The result is never 0. A kind other than the two known ones, an empty one included, gets both
// bits and so matches every entry except those marked NoKind.
unsigned KindBit(std::string_view Kind) {
    if (platform::SameText(Kind, "PCB")) return Board;
    if (platform::SameText(Kind, "PCBLIB")) return Library;
    return Both;
}

}  // namespace

const std::vector<std::string>& ProcessFamilies() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<std::string> Names{"Selection", "View",    "Editing", "Placement",
                                                "Tools",     "Reports", "Files"};
    return Names;
}

std::string ProcessFamily(std::string_view ProcessName) {
    const TEntry* E = Find(ProcessName);
    return ProcessFamilies()[static_cast<std::size_t>(E ? E->Family : Tools)];
}

// With "AutoRoute" (Board, 1) and "PCBLIB" (2), 1 & 2 is 0, so the answer is false; with "PCB" it
// is 1 & 1, so true.
bool ProcessFitsKind(std::string_view ProcessName, std::string_view Kind) {
    const TEntry* E = Find(ProcessName);
    return !E || (E->Kinds & KindBit(Kind)) != 0;
}

// Differs from ProcessFitsKind only for NoKind entries: "ApertureLibrary" is shown for every kind
// although it fits none. A process being shown is therefore no sign that the document carries it
// out.
bool ProcessShownForKind(std::string_view ProcessName, std::string_view Kind) {
    const TEntry* E = Find(ProcessName);
    return !E || E->Kinds == NoKind || E->Kinds == Both || (E->Kinds & KindBit(Kind)) != 0;
}

}  // namespace vexlor
