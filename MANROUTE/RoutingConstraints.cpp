/*
 * Holds the settings an interactive routing or line-placing run works with, and applies them to
 * the tracks, arcs and vias handed to it. Construction loads the handler name, setback and line
 * width from the settings file, start parameters may then change the mode, and destruction writes
 * the three values back. Widths and via sizes come from the design rules, with fixed defaults
 * behind them. One global pointer gives access to the current object, and a scope object creates
 * and deletes it.
 */
#include "MANROUTE/RoutingConstraints.h"

#include "MANROUTE/ConstraintDialogs.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SettingsFile.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <limits>

namespace trazelle {

// Null except while an object is installed by TCurrentRoutingConstraints, which deletes it through
// this pointer.
TRoutingConstraints* CurrentRoutingConstraints = nullptr;

namespace {

constexpr Integer WidthRuleKind = 2;
constexpr Integer RoutingViaRuleKind = 11;

std::string CutShort(std::string_view Text) { return std::string(Text.substr(0, MaxShortText)); }

}  // namespace

// Line mode wins over the obstacle mode. An obstacle mode outside the three cases gives an empty
// text.
std::string RouteModeText(TRouteMode Mode, Byte ObstacleMode) {
    if (Mode == rmLine) return "Place Line";
    switch (ObstacleMode) {
        case omIgnore: return "Mode: Ignore Obstacle";
        case omAvoid: return "Mode: Avoid Obstacle";
        case omPush: return "Mode: Push Obstacle";
        default: return {};
    }
}

TRoutingConstraints::TRoutingConstraints(TBoard* ABoard, IPCBGraphicalViewInterface* AView)
    : Board(ABoard), View(AView) {
    LoadSettings();
}

// The delegated constructor has loaded the settings before the parameters are parsed, so the
// parameters have the last word.
TRoutingConstraints::TRoutingConstraints(TBoard* ABoard, std::string_view Parameters, IPCBGraphicalViewInterface* AView)
    : TRoutingConstraints(ABoard, AView) {
    ParseParameters(Parameters);
}

TRoutingConstraints::~TRoutingConstraints() { SaveSettings(); }

// Parameters only switch things on: a missing or different value leaves the field alone. Keepout
// implies line mode, so Keepout=True ends in rmLine whatever Mode says.
void TRoutingConstraints::ParseParameters(std::string_view Parameters) {
    std::string Value;
    if (FindParameterInList(Parameters, "Mode", Value) && SameTrimmedText(Value, "Line")) Mode = rmLine;
    if (FindParameterInList(Parameters, "Keepout", Value) && SameTrimmedText(Value, "True")) {
        Keepout = true;
        Mode = rmLine;
    }
}

std::string TRoutingConstraints::SettingsFileName() {
    std::string Folder;
    GetSettingsFolder(Folder);
    return Folder + "\\" + RouteSettingsFileName;
}

void TRoutingConstraints::LoadSettings() {
    const std::string FileName = SettingsFileName();
    TSettingsFile File;
    if (!File.Load(FileName)) return;
    std::string Name;
    if (File.ReadString(RouteSettingsSection, "LastEventHandler", Name)) SetHandlerName(Name);
    // The full integer range is passed because SetSetback does the limiting: a stored -5 becomes
    // 0.
    constexpr Integer Low = std::numeric_limits<Integer>::min(), High = std::numeric_limits<Integer>::max();
    Integer Value = Setback;
    if (File.ReadInteger(RouteSettingsSection, "Setback", Low, High, Value)) SetSetback(Value);
    Value = LineWidth;
    if (File.ReadInteger(RouteSettingsSection, "LineWidth", Low, High, Value)) LineWidth = Value;
    ReportIgnoredSettings(File, FileName);
}

// Mode and Keepout are not written, so they last only as long as this object.
bool TRoutingConstraints::SaveSettings() const {
    TSettingsFile File;
    File.WriteString(RouteSettingsSection, "LastEventHandler", HandlerName);
    File.WriteInteger(RouteSettingsSection, "Setback", Setback);
    File.WriteInteger(RouteSettingsSection, "LineWidth", LineWidth);
    return File.Save(SettingsFileName());
}

void TRoutingConstraints::SetSetback(Coord Value) { Setback = std::clamp<Coord>(Value, 0, MaxRouteSetback); }

void TRoutingConstraints::SetHandlerName(std::string_view Name) { HandlerName = CutShort(Name); }

bool TRoutingConstraints::ShowViolations() const { return GlobalSystemOptions && GlobalSystemOptions->DoOnlineDRC; }

bool TRoutingConstraints::LoopRemovalEnabled() const { return GlobalSystemOptions && GlobalSystemOptions->LoopRemoval; }

// Line mode ignores obstacles even when the system options ask for avoiding or pushing; so does a
// run without options.
Byte TRoutingConstraints::ObstacleMode() const {
    if (Mode == rmLine || !GlobalSystemOptions) return omIgnore;
    return GlobalSystemOptions->InteractiveRouteMode;
}

void TRoutingConstraints::NextLayer() { StepLayer(true); }

void TRoutingConstraints::PreviousLayer() { StepLayer(false); }

void TRoutingConstraints::StepLayer(bool Forward) {
    if (!View) return;
    if (IsRouteMode())
        Forward ? View->NextLayer() : View->PreviousLayer();
    else
        Forward ? View->NextShownLayer() : View->PreviousShownLayer();
}

// In route mode the preferred width of the dominant rule replaces the default; dynamic_cast gives
// null for no rule or another rule type, and the default stays. Objects other than tracks and arcs
// keep their width but still get the keepout flag.
void TRoutingConstraints::ApplyWidth(TPrimitive& Primitive) const {
    Coord Width = LineWidth;
    if (IsRouteMode()) {
        Width = DefaultRouteWidth;
        if (const auto* Rule =
                dynamic_cast<const TMaxMinWidthConstraint*>(GetDominantUnaryRule(Primitive, WidthRuleKind)))
            Width = Rule->PreferedWidth;
    }
    if (Primitive.ObjectId == eTrackObject)
        static_cast<TTrack&>(Primitive).Width = Width;
    else if (Primitive.ObjectId == eArcObject)
        static_cast<TArc&>(Primitive).Width = Width;
    if (Keepout) Primitive.SetKeepout(true);
}

// The via runs from top to bottom unless a drill pair joins exactly the two layers. With current
// layer 3 and cluster layer 1, Low is 1 and High is 3: a 1-3 pair is taken, a 1-2 pair is not.
void TRoutingConstraints::ApplyVia(TVia& Via, TLayer ClusterLayer) const {
    Via.StartLayer = eTopLayer;
    Via.EndLayer = eBottomLayer;
    const TLayer Current = View ? TLayer(View->GetCurrentLayer()) : ClusterLayer;
    const TLayer Low = std::min(Current, ClusterLayer), High = std::max(Current, ClusterLayer);
    if (const TLayerPairList* Pairs = Board ? Board->DrillPairs.get() : nullptr) {
        for (Integer I = 0; I < Pairs->Count(); ++I) {
            const TDrillLayerPair* Pair = Pairs->Get(I);
            if (Pair && Pair->LowLayer == Low && Pair->HighLayer == High) {
                Via.StartLayer = Pair->LowLayer;
                Via.EndLayer = Pair->HighLayer;
            }
        }
    }
    // Span and default sizes are set before the rule lookup, which receives the via itself.
    Via.Diameter = DefaultRouteViaDiameter;
    Via.HoleSize = DefaultRouteViaHole;
    if (const auto* Rule = dynamic_cast<const TRoutingViaStyleRule*>(GetDominantUnaryRule(Via, RoutingViaRuleKind))) {
        Via.Diameter = Rule->Width;
        Via.HoleSize = Rule->HoleWidth;
    }
}

// The limit applies to the joined text, so a long handler name pushes out the end of the mode
// text.
std::string TRoutingConstraints::StatusText() const {
    return CutShort(HandlerName + "  in " + RouteModeText(Mode, ObstacleMode()));
}

void TRoutingConstraints::EditConstraints() {
    if (!Board) return;
    if (IsRouteMode())
        RunRoutingConstraintsDialog(Cluster, *Board, View.Get());
    else
        RunLineConstraintsDialog(*Board, View.Get());
}

void TRoutingConstraints::ShowStatus() const { SetStatusPaneText(2, StatusText()); }

TCurrentRoutingConstraints::TCurrentRoutingConstraints(TBoard* Board, std::string_view Parameters,
                                                       IPCBGraphicalViewInterface* View) {
    // The old object must go first: its destructor saves the settings that the new one then loads.
    delete std::exchange(CurrentRoutingConstraints, nullptr);
    CurrentRoutingConstraints = new TRoutingConstraints(Board, Parameters, View);
}

TCurrentRoutingConstraints::~TCurrentRoutingConstraints() { delete std::exchange(CurrentRoutingConstraints, nullptr); }

}  // namespace trazelle
