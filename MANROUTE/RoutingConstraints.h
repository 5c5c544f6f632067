// What one run of the interactive router needs to know about shaping what it places: whether it
// routes a net or places plain lines (and whether those are keep-outs), the width of every new
// track and arc, the span and sizes of every via, how obstacles are treated, the corner setback
// of the arc styles and the corner style chosen last.
//
// One instance lives while a routing command runs, in CurrentRoutingConstraints; the router,
// its corner-style handlers and the constraint dialogs read and change it. The values that
// outlive a command (style name, setback, line width) live in "ManRouteKVX.INI", section
// "Main", of the module's settings folder: read when the constraints are made, written when
// they are freed.
//
//     TCurrentRoutingConstraints Scope(Board, "Mode=Line", View);
//     CurrentRoutingConstraints->ApplyWidth(*NewTrack);
//     CurrentRoutingConstraints->ShowStatus();
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "services/render/GraphicalViewInterface.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;
class TRouteCluster;
class TVia;

// What the router places: tracks of a net, obstacles handled by the obstacle mode; or plain
// lines with obstacles ignored.
enum TRouteMode : Byte { rmRoute = 0, rmLine = 1 };
// How the router treats obstacles (the system option "InteractiveRouteMode").
enum TObstacleMode : Byte { omIgnore = 0, omAvoid = 1, omPush = 2 };

inline constexpr const char* RouteSettingsFileName = "ManRouteKVX.INI";
inline constexpr const char* RouteSettingsSection = "Main";
inline constexpr const char* DefaultRouteHandlerName = "Line 45 End";
inline constexpr Coord DefaultRouteSetback = 500000;  // 50 mil
inline constexpr Coord MaxRouteSetback = 1000000;  // 100 mil
inline constexpr Coord DefaultLineWidth = 100000;  // 10 mil
inline constexpr Coord DefaultRouteWidth = 100000;  // 10 mil, without a width rule
inline constexpr Coord DefaultRouteViaDiameter = 500000;  // 50 mil, without a via style rule
inline constexpr Coord DefaultRouteViaHole = 280000;  // 28 mil
inline constexpr std::size_t MaxShortText = 255;

// "Place Line" in line mode; else "Mode: Ignore Obstacle", "Mode: Avoid Obstacle" or
// "Mode: Push Obstacle" by the obstacle mode, empty for any other value.
std::string RouteModeText(TRouteMode Mode, Byte ObstacleMode);

class TRoutingConstraints {
public:
    // Loads the settings and binds the system options; routing mode, no keep-out.
    TRoutingConstraints(TBoard* ABoard, IPCBGraphicalViewInterface* AView);
    // The same, then ParseParameters.
    TRoutingConstraints(TBoard* ABoard, std::string_view Parameters, IPCBGraphicalViewInterface* AView);
    // Saves the settings (the only place they are written).
    virtual ~TRoutingConstraints();
    TRoutingConstraints(const TRoutingConstraints&) = delete;
    TRoutingConstraints& operator=(const TRoutingConstraints&) = delete;

    // ---- virtual operations, overridden by the layer-restricted constraints of the path picker
    // The system option "DoOnlineDRC".
    virtual bool ShowViolations() const;
    // The view's current layer steps to the next (previous) signal layer in routing mode, to
    // the next (previous) shown layer of any kind in line mode.
    virtual void NextLayer();
    virtual void PreviousLayer();

    // "Mode" = "Line" gives line mode; "Keepout" = "True" gives line mode with keep-outs
    // (values compared trimmed and without regard to case). Other values change nothing.
    void ParseParameters(std::string_view Parameters);
    // The three keys of the settings file; a missing file or key, or a value that is no number,
    // leaves the defaults. The setback is kept in range as SetSetback keeps it.
    void LoadSettings();
    // False when the file could not be written (the old one then stays as it was).
    bool SaveSettings() const;
    // The settings file's full path.
    static std::string SettingsFileName();

    void SetCluster(TRouteCluster* ACluster) { Cluster = ACluster; }
    TRouteCluster* GetCluster() const { return Cluster; }
    // Clamped to 0 .. 1000000.
    void SetSetback(Coord Value);
    Coord GetSetback() const { return Setback; }
    // Cut to 255 characters.
    void SetHandlerName(std::string_view Name);
    const std::string& GetHandlerName() const { return HandlerName; }

    // 0 in line mode, else the system option "InteractiveRouteMode".
    Byte ObstacleMode() const;
    // The system option "LoopRemoval".
    bool LoopRemovalEnabled() const;
    bool IsRouteMode() const { return Mode == rmRoute; }

    // A track or an arc takes the line width in line mode, else the preferred width of its
    // dominant width rule (10 mil without one); with keep-out set, any primitive becomes a
    // keep-out.
    void ApplyWidth(TPrimitive& Primitive) const;
    // A via placed at a layer change between the view's current layer and ClusterLayer: it
    // spans the last drill pair whose first layer is the lower and second layer the higher of
    // the two (a through via without one) and takes the preferred sizes of its dominant routing
    // via style rule (50 mil, hole 28 mil without one).
    void ApplyVia(TVia& Via, TLayer ClusterLayer) const;
    // The Tab key while routing: the routing constraint dialog of the cluster in routing mode,
    // the line constraint dialog in line mode.
    void EditConstraints();
    // The handler name, "  in " and the mode text, cut to 255 characters.
    std::string StatusText() const;
    // StatusText in pane 2 of the host's status bar.
    void ShowStatus() const;

    TBoard* GetBoard() const { return Board; }
    IPCBGraphicalViewInterface* GetView() const { return View.Get(); }

    TRouteMode Mode = rmRoute;
    Coord LineWidth = DefaultLineWidth;  // every primitive's width in line mode
    bool Keepout = false;  // only with line mode: every primitive a keep-out

private:
    void StepLayer(bool Forward);

    Coord Setback = DefaultRouteSetback;
    TRouteCluster* Cluster = nullptr;  // not owned
    TBoard* Board;  // not owned
    platform::ComPtr<IPCBGraphicalViewInterface> View;
    std::string HandlerName = DefaultRouteHandlerName;
};

// The constraints of the routing command in progress; nil between commands.
extern TRoutingConstraints* CurrentRoutingConstraints;

// Holds CurrentRoutingConstraints for one command: frees any left over, makes new ones from the
// command's parameters, and frees them (saving the settings) and clears the global at the end.
class TCurrentRoutingConstraints {
public:
    TCurrentRoutingConstraints(TBoard* Board, std::string_view Parameters, IPCBGraphicalViewInterface* View);
    ~TCurrentRoutingConstraints();
    TCurrentRoutingConstraints(const TCurrentRoutingConstraints&) = delete;
    TCurrentRoutingConstraints& operator=(const TCurrentRoutingConstraints&) = delete;
};

}  // namespace trazelle
