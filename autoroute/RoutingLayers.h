// The router's routing geometry: which layers of the stack take part and which may carry
// routes, the preferred direction of every routing layer (from the routing-layers rule or, for
// layers left at automatic, from a plan that depends on the layer count and the board's shape),
// the direction vectors, the width classes the map's free-width tests use, and the grids.
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace trazelle {
class TBoard;
}

namespace trazelle::autoroute {

struct TRouterUnits;
struct TRouterRun;
struct TRouterParameters;
struct TRunGate;
class TTrace;

// Router direction codes.
inline constexpr Byte rdAutomatic = 0;
inline constexpr Byte rdNotUsed = 1;
inline constexpr Byte rdFanOut = 2;
inline constexpr Byte rdPlane = 3;
inline constexpr Byte rdVertical = 4;
inline constexpr Byte rdHorizontal = 5;
inline constexpr Byte rdClock1 = 6;
inline constexpr Byte rdClock2 = 7;
inline constexpr Byte rdClock4 = 8;
inline constexpr Byte rdClock5 = 9;
inline constexpr Byte rdAny = 10;
inline constexpr Byte rd45Up = 11;
inline constexpr Byte rd45Down = 12;
inline constexpr Byte rdLastCode = 12;

// Layer kinds (the low 6 bits of a layer record's kind word).
inline constexpr Word lkSignal = 1;
inline constexpr Word lkPlane = 2;
inline constexpr Word lkExcluded = 4;
inline constexpr Word lkNoRoutes = 16;
inline constexpr Word lkInvalid = 32;
inline constexpr Word lkKindMask = 0x3F;

inline constexpr Integer MaxMappedLayers = 30;
inline constexpr Integer LayerRecordCount = 83;

struct TRoutingLayer {
    Word KindWord = 0;
    Byte DirectionCode = 0;
    Byte WorkingCode = 0;  // the copy the cost set-up reads
    double DirectionAngle = 0;  // radians
    bool Mapped = false;  // part of the routing map
    bool Routable = false;  // routes may run on it
};

struct TRoutingLayers {
    std::array<TRoutingLayer, LayerRecordCount> Records{};
    // the layer numbers of the layer stack, top first
    std::vector<Integer> Stack;
    bool MapPlanes = false;  // the routing map's switch for mapping planes
    Integer MappedCount = 0;
    Integer RoutableCount = 0;
    Integer RoutingLayerCount = 0;
    // potential vias are refreshed with the layer directions (at most two routing layers)
    bool RefreshPotentialVias = false;
    bool AngledLayers = false;
    // set when a layer's kind changed: the routing map must be built again
    bool MapRebuildNeeded = false;
};

// The router code of a board layer direction of the routing-layers rule ("Not Used",
// "Horizontal", "Vertical", "Any", the four clock directions, "45 Up", "45 Down", "Fan Out");
// 0 for a value outside 0 to 10.
Byte MapBoardDirection(Integer BoardDirection);
// Takes the rule's direction for a layer whose code is "not used" or when the rule uses it.
void ApplyBoardDirection(TRoutingLayer& Layer, Integer BoardDirection);

// 0 for equal codes; -1 when either has no clock angle; else the angle between the two
// directions folded into 0 to 90 degrees.
Integer LayerDirectionAngleDifference(Integer A, Integer B);

// Marks the mapped and the routable layers; false when more than 30 would be mapped.
bool EnableRoutingLayers(TRoutingLayers& Layers);

// Need counts per direction code, 1 to 12.
using TDirectionNeeds = std::array<Integer, rdLastCode + 1>;

// Settles every layer's working code, plans the layers at automatic for a wide or a high board
// and computes the direction vectors. StopRequested (when set) is polled between the steps; a
// stop gives false.
bool AssignLayerDirections(TRoutingLayers& Layers, bool WideBoard, const std::function<bool()>& StopRequested = {});
// Gives each layer at automatic the needed direction that differs most from the layer above.
void AssignDefaultDirections(TRoutingLayers& Layers, TDirectionNeeds& Need);
// The direction angle of every layer; false for a code without a vector, and with the
// information box for angled layers on a two-layer board.
bool ComputeDirectionVectors(TRoutingLayers& Layers);

// ---- Width classes ---------------------------------------------------------------------------

struct TWidthClass {
    Integer Width = 0;
    double RoutedLength = 0;
    double UnroutedLength = 0;
    bool Fixed = false;  // from the debug settings file
};

class TWidthClasses {
public:
    static constexpr Integer MaxClasses = 64;
    static constexpr Integer StartWidth = 260000;

    // One class of width 0.
    void Reset();
    // The class of the width, added when new; nil (and the message "Too many different
    // connections widths" once) when the table already holds 64 classes.
    TWidthClass* FindOrAdd(Integer Width);
    void Sort();
    // The nine widths of the start width and its steps of the start width plus the grid.
    void BuildDefaultClasses(Integer RoutingGrid);
    // Over the sorted classes: 0 for a width below 1, the last index at or above the largest
    // class, else the index of the largest class not above the width.
    Integer Index(Integer Width) const;
    // The width of the class with the largest routed plus unrouted length (the narrower on a
    // tie), 0 when none has any length.
    Integer BusiestWidth() const;

    const std::vector<TWidthClass>& Items() const { return Classes; }
    bool Refused() const { return RefusedSome; }

private:
    std::vector<TWidthClass> Classes{TWidthClass{}};
    bool RefusedSome = false;
};

// The "TRACKWIDTH" entries of section "PARAMETERS" of the debug settings file as fixed classes,
// after a reset.
void ReadTrackWidths(const TRouterUnits& Units, TWidthClasses& Classes);
// Adds the trace's segment lengths to the classes of their widths (routed or unrouted) and
// counts an ordinary connection.
void AccumulateConnectionWidths(const TTrace& Trace, TWidthClasses& Classes, Integer& OrdinaryConnections);

// ---- Grids -----------------------------------------------------------------------------------

// The grid entries of section "PARAMETERS" of the debug settings file.
struct TGridSettings {
    bool HasSection = false;
    std::vector<std::string> Grids;  // "GRID"
    std::vector<std::string> MinimumGrids;  // "MINGRID"
};
TGridSettings ReadGridSettings();

struct TRouterGrids {
    Integer DefaultClearance = 0;
    Integer LargestMinimumWidth = 0;
    Integer RoutingPitch = 0;  // largest minimum width + default clearance
    Integer LargestClearance = 0;
    Integer RoutingGrid = 0;
    Integer RoutingChannel = 0;
    Integer MinimumGrid = 0;
    Integer ViaGrid = 0;
    Integer PreferredViaGrid = 0;
    Integer ViaKeepOut = 0;
    Integer MapSpacing = 0;
};

// The minimum width of the width rules whose first scope is "All" (the largest of them when
// several), 0 when none.
Integer GetLargestMinimumWidth(const TBoard& Board);
// The largest gap of all clearance rules, 0 when none.
Integer GetLargestClearance(const TBoard& Board);
// The default clearance (read into the current run as well), the largest minimum width, the
// routing pitch (their sum) and the largest clearance.
void SetupRouterClearances(TBoard& Board, TRouterGrids& Grids);

// What the grid set-up reads besides the settings file. The via template of layers 1 and 32
// comes from the board import: ViaTemplateSize is its size, below 0 when there is none.
struct TGridInputs {
    Integer ViaTemplateSize = -1;
    Integer ChannelsBetweenVias = 0;
    Integer MapSpacingFactor = 0;
};

// The routing grid, channel, minimum grid, via keep-out, preferred via grid and map spacing;
// false without a via template or with a keep-out outside 1 to 1073741822.
bool SetupGrids(const TRouterUnits& Units, const TGridSettings& Settings, const TGridInputs& Inputs,
                const TWidthClasses& Classes, TRouterGrids& Grids);

// ---- The whole set-up ------------------------------------------------------------------------

struct TRouterGeometry {
    TRoutingLayers Layers;
    TWidthClasses Widths;
    TRouterGrids Grids;
    Integer OrdinaryConnections = 0;
};

// Before the routing map is built: the run's gate, the mapped and routable layers, the width
// classes of the settings file and of every connection, the clearances and the grids. The grids
// start from the parameters' via grid and go back into the parameters (minimum grid, via grid,
// preferred via grid). The layer stack and its records are the caller's (the board import);
// Inputs carries the via template of the outer layers.
bool SetupRouterGeometry(TRouterRun& Run, TRouterParameters& Parameters, TRunGate& Gate, const TGridInputs& Inputs,
                         TRouterGeometry& Geometry);

}  // namespace trazelle::autoroute
