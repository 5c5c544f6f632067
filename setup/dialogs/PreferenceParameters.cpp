/*
 * Applies settings carried as parameter text to the global system options, the board and its view,
 * key by key. The system side fills GlobalSystemOptions, layer colours and draw modes; the board
 * side handles layer visibility, grids, units and the sheet, and reports whether one of its keys
 * was present. ApplyDocumentPreferenceParameters uses that report and the Tab key to decide
 * whether a dialog opens. Layers are addressed by number, and VisibilityName and ColorKeys tie
 * those numbers to key names.
 */
#include "setup/dialogs/PreferenceParameters.h"

#include "model/base/Layers.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/primitives/Accessors.h"
#include "platform/core/Text.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/dialogs/BoardLayersDialog.h"
#include "setup/dialogs/BoardOptionsDialog.h"
#include "setup/dialogs/DrillPairDialogs.h"
#include "setup/dialogs/LayerStackDialog.h"
#include "setup/preferences/SystemOptions.h"

#include <string>

namespace trazelle {

namespace {

const TParameterFields& P() { return ParameterFields(); }

bool GetBool(std::string_view Params, std::string_view Key, bool& Value) {
    return P().GetBooleanParameter(Params, Key, Value);
}

// Brings a keyword value to one form, so " push " compares equal to "PUSH". The callers share one
// string between several keys and therefore look at Value only after a true result.
bool GetUpper(std::string_view Params, std::string_view Key, std::string& Value) {
    if (!P().GetStringParameter(Params, Key, Value)) return false;
    Value = platform::UpperCase(platform::Trim(Value));
    return true;
}

// The parameter name of a layer's visibility; empty for the layers without one.
std::string VisibilityName(Integer L) {
    // The offsets turn a layer number into a count from 1: 31 gives Mid30, 39 gives Plane1 and 72
    // gives Mechanical16. Numbers 75, 76 and 78 fall to the empty default, although ColorKeys has
    // colours for them.
    if (L == 0) return "NoLayer";
    if (L == 1) return "TopSignal";
    if (L >= 2 && L <= 31) return "Mid" + std::to_string(L - 1);
    if (L == 32) return "BottomSignal";
    if (L >= 39 && L <= 54) return "Plane" + std::to_string(L - 38);
    if (L >= 57 && L <= 72) return "Mechanical" + std::to_string(L - 56);
    switch (L) {
        case 33: return "TopOverlay";
        case 34: return "BottomOverlay";
        case 35: return "TopPaste";
        case 36: return "BottomPaste";
        case 37: return "TopSolder";
        case 38: return "BottomSolder";
        case 55: return "DrillGuide";
        case 56: return "KeepOut";
        case 73: return "DrillDrawing";
        case 74: return "MultiLayer";
        case 77: return "ShowDRCErrors";
        case 79: return "ShowVisibleGrid1";
        case 80: return "ShowVisibleGrid2";
        case 81: return "ShowPadHoles";
        case 82: return "ShowViaHoles";
        default: return std::string();
    }
}

// The colour keys in the order they are read.
std::vector<std::pair<std::string, Integer>> ColorKeys() {
    std::vector<std::pair<std::string, Integer>> Keys{{"TopSignalColor", 1}};
    // The offsets mirror those in VisibilityName and must change with them: Mid30 goes to layer
    // 31, and further down Plane1 goes to 39 and Mechanical16 to 72.
    for (Integer I = 1; I <= 30; ++I) Keys.emplace_back("Mid" + std::to_string(I) + "Color", I + 1);
    for (auto [Name, L] : std::initializer_list<std::pair<const char*, Integer>>{{"BottomSignalColor", 32},
                                                                                 {"TopOverlayColor", 33},
                                                                                 {"BottomOverlayColor", 34},
                                                                                 {"TopPasteColor", 35},
                                                                                 {"BottomPasteColor", 36},
                                                                                 {"TopSolderColor", 37},
                                                                                 {"BottomSolderColor", 38}})
        Keys.emplace_back(Name, L);
    for (Integer I = 1; I <= 16; ++I) Keys.emplace_back("Plane" + std::to_string(I) + "Color", I + 38);
    Keys.emplace_back("DrillGuideColor", 55);
    Keys.emplace_back("KeepOutColor", 56);
    for (Integer I = 1; I <= 16; ++I) Keys.emplace_back("Mechanical" + std::to_string(I) + "Color", I + 56);
    for (auto [Name, L] : std::initializer_list<std::pair<const char*, Integer>>{{"DrillDrawingColor", 73},
                                                                                 {"MultiLayerColor", 74},
                                                                                 {"ConnectLayerColor", 75},
                                                                                 {"SelectionColor", 78},
                                                                                 {"DRCErrorColor", 77},
                                                                                 {"BackgroundColor", 76},
                                                                                 {"PadHoleColor", 81},
                                                                                 {"ViaHoleColor", 82},
                                                                                 {"VisibleGrid1Color", 79},
                                                                                 {"VisibleGrid2Color", 80}})
        Keys.emplace_back(Name, L);
    return Keys;
}

// "FULL" 0, "DRAFT" 1, "HIDDEN" 2; -1 for anything else.
Integer QualityOf(const std::string& V) {
    if (V == "FULL") return 0;
    if (V == "DRAFT") return 1;
    if (V == "HIDDEN") return 2;
    return -1;
}

}  // namespace

bool ApplySystemOptionParameters(TBoard& Board, std::string_view Params) {
    // With text but no options object nothing is applied and the result is still true, because it
    // reports only that parameters were given.
    if (Params.empty() || !GlobalSystemOptions) return !Params.empty();
    TSystemOptions& O = *GlobalSystemOptions;
    // SelectHidden is the opposite of the stored flag, so the value is inverted on the way in and
    // again on the way out.
    bool B = !O.OnlySelectVisible;
    if (GetBool(Params, "SelectHidden", B)) O.OnlySelectVisible = !B;
    GetBool(Params, "SnapToCenter", O.SnapToCentre);
    GetBool(Params, "GeometryVersion2", RuleGeometryVersion2);
    GetBool(Params, "ClickClearsSelection", O.ClickClearsSelection);
    GetBool(Params, "NearestComponent", O.NearestComponent);
    GetBool(Params, "AutoPan", O.AutoPan);
    GetBool(Params, "RemoveDuplicates", O.RemoveDuplicatesOnOutput);
    GetBool(Params, "AutoVia", O.AutoVia);
    GetBool(Params, "OnlineDRC", O.DoOnlineDRC);
    GetBool(Params, "LoopRemoval", O.LoopRemoval);
    std::string V;
    // CYCLE steps through the three modes, 0 to 1 to 2 and back to 0. An unknown word selects mode
    // 0, whereas ComponentDrag and CursorType below keep their current value for one.
    if (GetUpper(Params, "RoutingMode", V)) {
        if (V == "IGNORE")
            O.InteractiveRouteMode = 0;
        else if (V == "AVOID")
            O.InteractiveRouteMode = 1;
        else if (V == "PUSH")
            O.InteractiveRouteMode = 2;
        else if (V == "CYCLE")
            O.InteractiveRouteMode = static_cast<Byte>((O.InteractiveRouteMode + 1) % 3);
        else
            O.InteractiveRouteMode = 0;
    }
    GetBool(Params, "DuplicateDesignators", O.DuplicateDesignatorsAllowed);
    GetBool(Params, "ConfirmDelete", O.QuestionDelete);
    GetBool(Params, "ConfirmGlobalEdit", O.QuestionGlobalChange);
    GetBool(Params, "ConfirmDragTracks", O.QuestionDrag);
    P().GetDoubleParameter(Params, "RotationStep", O.RotationStep);
    if (GetUpper(Params, "ComponentDrag", V)) {
        if (V == "NONE")
            O.ComponentDragMode = 0;
        else if (V == "ENCLOSEDTRACKS")
            O.ComponentDragMode = 1;
        else if (V == "CONNECTEDTRACKS")
            O.ComponentDragMode = 2;
    }
    if (GetUpper(Params, "CursorType", V)) {
        if (V == "LARGE90")
            O.BoardCursorType = 1;
        else if (V == "SMALL90")
            O.BoardCursorType = 0;
        else if (V == "SMALL45")
            O.BoardCursorType = 2;
    }
    GetBool(Params, "ShowInvisibleObjects", O.ShowInvisibleObjects);
    GetBool(Params, "ConvertSpecialStrings", O.DisplaySpecialStrings);
    GetBool(Params, "HighlightInFull", O.HighlightFull);
    GetBool(Params, "UseNetColorForHighlight", O.UseNetColorForHighlight);
    GetBool(Params, "CurrentColorForMultilayer", O.UseCurrentForMultiLayer);
    GetBool(Params, "CleanRedraw", O.CleanRedraw);
    GetBool(Params, "RedrawLayers", O.RedrawLayerOnToggle);
    GetBool(Params, "SingleLayerMode", O.SingleLayerMode);
    GetBool(Params, "TransparentLayers", O.UseTransparent);
    GetBool(Params, "UseColorDithering", O.UseDithered);
    for (const auto& [Key, Layer] : ColorKeys()) {
        Integer Color = 0;
        if (P().GetIntegerParameter(Params, Key, Color)) SetSystemLayerColor(Layer, static_cast<Cardinal>(Color));
    }
    // The numbers are indexes into O.DrawMode, and the AllQuality list further down repeats them
    // and adds 12. A new kind has to be entered in both places to be reached by both.
    static constexpr std::pair<const char*, Integer> Qualities[] = {
        {"ArcQuality", 1},    {"FillQuality", 6},  {"PadQuality", 2}, {"PolygonQuality", 10}, {"DimensionQuality", 11},
        {"StringQuality", 5}, {"TrackQuality", 4}, {"ViaQuality", 3}, {"ComponentQuality", 9}};
    // The max turns the -1 for an unknown word into 0, so "PadQuality=ROUGH" stores the same value
    // as FULL.
    for (auto [Key, Id] : Qualities)
        if (GetUpper(Params, Key, V))
            O.DrawMode[static_cast<std::size_t>(Id)] = static_cast<Byte>(std::max<Integer>(QualityOf(V), 0));
    P().GetCoordParameter(Board.IsImperialUnits(), Params, "DraftTrackThreshold", O.DraftTrackThreshold);
    P().GetIntegerParameter(Params, "DraftStringThreshold", O.TextToRectSize);
    GetBool(Params, "ShowPadNumbers", O.ShowPadNumbers);
    GetBool(Params, "ShowPadNets", O.ShowPadNets);
    // Read after the single-kind keys, so it overrides them:
    // "TrackQuality=DRAFT|AllQuality=HIDDEN" leaves the track mode at 2. An unknown word changes
    // nothing here.
    if (GetUpper(Params, "AllQuality", V))
        if (const Integer Q = QualityOf(V); Q >= 0)
            for (Integer Id : {1, 6, 2, 10, 11, 5, 4, 3, 9, 12})
                O.DrawMode[static_cast<std::size_t>(Id)] = static_cast<Byte>(Q);
    return true;
}

bool ApplyPreferenceParameters(TBoard& Board, std::string_view Params) {
    const bool Result = ApplySystemOptionParameters(Board, Params);
    // Runs after the colour keys, so a BackgroundColor in the same text is overwritten while
    // transparent layers are on. It also runs for empty parameters, where the call above returns
    // early.
    if (GlobalSystemOptions && GlobalSystemOptions->UseTransparent) SetSystemLayerColor(eBackGroundLayer, 0);
    return Result;
}

bool ApplyBoardViewParameters(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Params) {
    if (Params.empty()) return false;
    bool Applied = false;
    bool Redraw = false;
    // 82 is the highest number VisibilityName knows; a layer added above it needs this bound
    // raised as well.
    for (Integer L = 0; L <= 82; ++L) {
        const std::string Name = VisibilityName(L);
        if (Name.empty()) continue;
        bool Shown = View && View->GetLayerShown(L);
        const bool Was = Shown;
        // A key counts as applied even when it asks for the state already shown; only a real
        // change sets the layer and requests a redraw.
        if (!GetBool(Params, Name, Shown)) continue;
        Applied = true;
        // Without a view there is no visibility to change.
        if (View && Shown != Was) {
            View->SetLayerShown(L, Shown);
            Redraw = true;
        }
    }
    // One redraw serves all changed layers. The flag is set only when View is not null, so no
    // further test is needed.
    if (Redraw) View->Redraw();
    // Taken once, before MeasurementUnit is handled, so the grid keys and ElectricalGridRange are
    // read under the unit the board had on entry, even if the same text changes it.
    const bool Imperial = Board.IsImperialUnits();
    const auto Grid = [&](const char* Key, std::initializer_list<double*> Fields) {
        double V = 0;
        std::string Text;
        // Presence and parsing are tested apart: a key whose value cannot be read as a coordinate
        // still counts as applied but leaves its fields unchanged.
        if (!P().GetStringParameter(Params, Key, Text)) return;
        Applied = true;
        if (!P().GetCoordFloatParameter(Imperial, Params, Key, V)) return;
        for (double* F : Fields) *F = V;
    };
    // The general key sets all three fields and the axis keys follow, so they win whatever their
    // order in the text: "SnapGridX=5|SnapGrid=10" ends with X taken from 5 and the other two from
    // 10.
    Grid("SnapGrid", {&Board.SnapGridSize, &Board.SnapGridSizeX, &Board.SnapGridSizeY});
    Grid("SnapGridX", {&Board.SnapGridSizeX});
    Grid("SnapGridY", {&Board.SnapGridSizeY});
    Grid("ComponentGrid", {&Board.ComponentGridSize, &Board.ComponentGridSizeX, &Board.ComponentGridSizeY});
    Grid("ComponentGridX", {&Board.ComponentGridSizeX});
    Grid("ComponentGridY", {&Board.ComponentGridSizeY});
    Grid("RoutingTrackGrid", {&Board.TrackGridSize});
    Grid("RoutingViaGrid", {&Board.ViaGridSize});
    Grid("VisibleGrid1", {&Board.VisibleGridSize});
    Grid("VisibleGrid2", {&Board.BigVisibleGridSize});
    std::string Text;
    if (P().GetStringParameter(Params, "ElectricalGridRange", Text)) {
        Applied = true;
        P().GetCoordParameter(Imperial, Params, "ElectricalGridRange", Board.ElectricalGridRange);
    }
    // TOGGLE inverts what IsElectricalGridActive reports, not the stored flag. An unknown word
    // changes nothing but still counts as applied, as it does for MeasurementUnit and
    // VisibleGridKind below.
    if (GetUpper(Params, "ElectricalGridEnabled", Text)) {
        Applied = true;
        if (Text == "TRUE")
            Board.ElectricalGridEnabled = true;
        else if (Text == "FALSE")
            Board.ElectricalGridEnabled = false;
        else if (Text == "TOGGLE")
            Board.ElectricalGridEnabled = !Board.IsElectricalGridActive();
    }
    if (GetUpper(Params, "MeasurementUnit", Text)) {
        Applied = true;
        if (Text == "IMPERIAL")
            Board.DisplayUnit = 1;
        else if (Text == "METRIC")
            Board.DisplayUnit = 0;
        else if (Text == "TOGGLE")
            ToggleUnits(&Board);
    }
    if (GetUpper(Params, "VisibleGridKind", Text)) {
        Applied = true;
        if (Text == "DOTS")
            Board.DotGrid = true;
        else if (Text == "LINES")
            Board.DotGrid = false;
        else if (Text == "TOGGLE")
            Board.DotGrid = !Board.DotGrid;
    }
    if (P().GetStringParameter(Params, "ShowSheet", Text)) {
        Applied = true;
        // A board without a sheet ignores the value, yet the key still counts as applied and so
        // can keep the dialog from opening.
        if (Board.Sheet) GetBool(Params, "ShowSheet", Board.Sheet->ShowSheet);
    }
    return Applied;
}

bool ApplyDocumentPreferenceParameters(TBoard& Board, std::string_view Params, IPCBGraphicalViewInterface* View) {
    std::string Tab;
    P().GetStringParameter(Params, "Tab", Tab);
    Tab = platform::Trim(Tab);
    const bool Applied = ApplyBoardViewParameters(Board, View, Params);
    // Only a run with a key applied and no page named ends here. With a page, the dialog works on
    // the board as already changed, and its result is returned instead.
    if (Applied && Tab.empty()) return true;
    if (platform::SameText(Tab, "LayerStack")) return RunLayerStackDialog(Board);
    // Without a layer stack the result is false and no dialog is shown.
    if (platform::SameText(Tab, "DrillPairs")) return Board.LayerStack && RunDrillPairDialog(Board, *Board.LayerStack);
    if (platform::SameText(Tab, "Mechanical") || platform::SameText(Tab, "Layers"))
        return RunBoardLayersDialog(Board, View);
    // Reached for an unknown page name as well as for none, so a misspelt Tab opens Board Options.
    return RunBoardOptionsDialog(Board, View);
}

}  // namespace trazelle
