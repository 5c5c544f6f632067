// The option records that the board tools hand to the property dialog library by address: the
// board report options, the teardrop options and the re-annotation order. Both the module and
// the dialog library include this header, so the two sides agree on every byte; the records
// are plain bytes (no padding, no pointers) and cross unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trazelle {

// ---- Board report options ---------------------------------------------------------------------
// 28 booleans (0 false, 1 true). Byte 0 is the "append" switch of a report run; bytes 1 to 26
// switch the report's sections on in the order they are written; byte 27 limits the counts to
// the selected objects. The dialog edits bytes 1 to 27 and never touches byte 0.
struct TBoardReportOptions {
    std::uint8_t AppendFile = 0;
    std::uint8_t BoardSpecs = 0;
    std::uint8_t LayerInfo = 0;
    std::uint8_t LayerPair = 0;
    std::uint8_t NonPlatedHoles = 0;
    std::uint8_t PlatedHoles = 0;
    std::uint8_t AnnularRingsTopLayer = 0;
    std::uint8_t AnnularRingsMidLayer1 = 0;
    std::uint8_t AnnularRingsBottomLayer = 0;
    std::uint8_t PadSolderMask = 0;
    std::uint8_t PadPasteMask = 0;
    std::uint8_t PadPwrGndExpansion = 0;
    std::uint8_t PadReliefConductorWidth = 0;
    std::uint8_t PadReliefAirGap = 0;
    std::uint8_t PadReliefEntries = 0;
    std::uint8_t ViaSolderMask = 0;
    std::uint8_t ViaPwrGndExpansion = 0;
    std::uint8_t TrackWidth = 0;
    std::uint8_t ArcWidth = 0;
    std::uint8_t ArcRadius = 0;
    std::uint8_t ArcAngles = 0;
    std::uint8_t TextHeight = 0;
    std::uint8_t TextWidth = 0;
    std::uint8_t PolygonClearance = 0;
    std::uint8_t NetWidth = 0;
    std::uint8_t NetViaSize = 0;
    std::uint8_t RoutingInfo = 0;
    std::uint8_t SelectedObjects = 0;

    std::uint8_t* Bytes() { return &AppendFile; }
    const std::uint8_t* Bytes() const { return &AppendFile; }
};
inline constexpr std::size_t BoardReportOptionCount = 28;
// The first and last section switch.
inline constexpr std::size_t BoardReportFirstSection = 1;
inline constexpr std::size_t BoardReportLastSection = 26;
// The byte of the selected-objects switch.
inline constexpr std::size_t BoardReportSelectedObjects = 27;
static_assert(sizeof(TBoardReportOptions) == BoardReportOptionCount, "the report options are 28 bytes");

// The parameter key and the settings key of each byte, by byte (byte 0 is not stored).
inline constexpr const char* BoardReportParameterKeys[BoardReportOptionCount] = {
    "AppendFile",
    "BoardSpecs",
    "LayerInfo",
    "LayerPair",
    "NonPlatedHoles",
    "PlatedHoles",
    "AnnularRingsTopLayer",
    "AnnularRingsMidLayer1",
    "AnnularRingsBottomLayer",
    "PadSolderMask",
    "PadPasteMask",
    "PadPwrGndExpansion",
    "PadReliefConductorWidth",
    "PadReliefAirGap",
    "PadReliefEntries",
    "ViaSolderMask",
    "ViaPwrGndExpansion",
    "TrackWidth",
    "ArcWidth",
    "ArcRadius",
    "ArcAngles",
    "TextHeight",
    "TextWidth",
    "PolygonClearance",
    "NetWidth",
    "NetViaSize",
    "RoutingInfo",
    "SelectedObjects",
};
inline constexpr const char* BoardReportSettingsKeys[BoardReportOptionCount] = {
    "",
    "Board Specifications",
    "Layer Information",
    "Layer Pair",
    "Non-Plated Hole Size",
    "Plated Hole Size",
    "Top Layer Annular Ring Size",
    "Mid Layer Annular Ring Size",
    "Bottom Layer Annular Ring Size",
    "Pad Solder Mask",
    "Pad Paste Mask",
    "Pad Pwr/Gnd Expansion",
    "Pad Relief Conductor Width",
    "Pad Relief Air Gap",
    "Pad Relief Entries",
    "Via Solder Mask",
    "Via Pwr/Gnd Expansion",
    "Track Width",
    "Arc Line Width",
    "Arc Radius",
    "Arc Degrees",
    "Text Height",
    "Text Width",
    "Polygon Clearance",
    "Net Track Width",
    "Net Via Size",
    "Routing Information",
    "SelectedObjects",
};

// ---- Teardrop options -------------------------------------------------------------------------
// 7 bytes, in this order. The defaults are those of a new tool object.
struct TTearDropOptions {
    std::uint8_t AllPads = 1;  // work on pads
    std::uint8_t AllVias = 1;  // work on vias
    std::uint8_t Selected = 0;  // only the selected pads and vias
    std::uint8_t Style = 0;  // 0 arc, 1 track
    std::uint8_t Action = 0;  // 0 add, 1 remove
    std::uint8_t Report = 1;  // write the teardrop report after adding
    std::uint8_t Force = 0;  // keep teardrops that break the clearance rule
};
static_assert(sizeof(TTearDropOptions) == 7, "the teardrop options are 7 bytes");
inline constexpr std::uint8_t TearDropStyleArc = 0, TearDropStyleTrack = 1;
inline constexpr std::uint8_t TearDropActionAdd = 0, TearDropActionRemove = 1;

// ---- Re-annotation order ----------------------------------------------------------------------
// The positional order of a re-annotation run, as the setup dialog answers it (with an OK byte,
// 1 for OK, 0 otherwise; the order is read only after OK).
enum class TAnnotateOrder : std::uint8_t {
    AscendingXThenAscendingY = 0,  // "AX-AY"
    AscendingXThenDescendingY = 1,  // "AX-DY"
    AscendingYThenAscendingX = 2,  // "AY-AX"
    DescendingYThenAscendingX = 3,  // "DY-AX"
    NameFromPosition = 4,  // "POSITION"
};
inline constexpr std::uint8_t AnnotateOrderCount = 5;
// The Method parameter value of each order, by value.
inline constexpr const char* AnnotateOrderMethods[AnnotateOrderCount] = {"AX-AY", "AX-DY", "AY-AX", "DY-AX",
                                                                         "POSITION"};

}  // namespace trazelle
