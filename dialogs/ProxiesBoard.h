// The board, layer and option proxies: the board a dialog's object lies on (its origin, unit,
// layer names and stack, plane nets, grids and option records), its layers with their
// dielectrics, its drill pairs, and the editor's global system preferences.
//
// A board proxy is read when a dialog opens and written once on OK: it writes back every value
// exactly as it was read unless the dialog changed it, so a dialog closed with OK and no edit
// leaves the board as it was.
#pragma once

#include "dialogs/Proxies.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dorvatz {

inline constexpr std::uint8_t FirstLayer = 1, LastLayer = 82;
inline constexpr std::uint8_t FirstPlane = 39, LastPlane = 54;
inline constexpr std::size_t PlotLayerCount = 109;

// The standard name of a layer (0 to 82): "NoLayer", "TopLayer", "MidLayer1", ...
const char* StandardLayerName(std::uint8_t Layer);

class TLayerObject {
public:
    TLayerObject(THandle Board, std::uint8_t ALayer);
    virtual ~TLayerObject() = default;
    virtual std::int32_t Transfer(std::uint8_t Direction);
    std::string GetName() const { return ShortText(Name); }

    THandle Handle = 0;
    std::uint8_t Layer = 0;
    PcbApiShortString Name{};
    std::int32_t CopperThickness = 14000;
    PcbApiShortString Material{};
    std::uint8_t DielectricType = 1;
    double DielectricConstant = 4.8;
    std::int32_t DielectricHeight = 126000;
    std::uint8_t UsedByPrims = 0;
    std::uint8_t IsDisplayed = 0;
    std::uint8_t PrevLayer = 0, NextLayer = 0;
    std::uint8_t MechEnabled = 0;

protected:
    std::int32_t TransferDielectric(std::uint8_t Direction);
};

class TInternalPlane : public TLayerObject {
public:
    TInternalPlane(THandle Board, std::uint8_t ALayer);
    std::int32_t Transfer(std::uint8_t Direction) override;
    PcbApiShortString NetName{};
};

// One drill pair.
struct TPcblayerPair {
    PcbApiShortString Name{};
    std::uint8_t Low = 0, High = 0;
    std::uint8_t DrillGuide = 0, DrillDrawing = 0;
};

// A set of layers 0 to 82.
using TLayerSet = std::array<bool, LayerCount>;
TLayerSet SignalAndPlaneLayers();

class TWriteIfChanged;

class TPcbBoard {
public:
    explicit TPcbBoard(THandle AHandle);
    virtual ~TPcbBoard();
    TPcbBoard(const TPcbBoard&) = delete;
    TPcbBoard& operator=(const TPcbBoard&) = delete;

    // Answers the result of the board query.
    std::int32_t Transfer(std::uint8_t Direction);

    // The layer stack, top to bottom.
    TLayerObject* FirstStackLayer() const;
    TLayerObject* NextStackLayer(const TLayerObject* Layer) const;
    // The position of Layer among the layers of Set met walking the stack down to it; 0 when
    // it is not in the set.
    std::int32_t StackPosition(const TLayerSet& Set, const TLayerObject* Layer) const;
    // The net of a plane (39 to 54); empty for any other layer.
    std::string GetPlaneNetName(std::uint8_t Layer) const;
    TLayerObject* LayerObject(std::uint8_t Layer) const {
        return Layer >= FirstLayer && Layer <= LastLayer ? Layers[Layer].get() : nullptr;
    }
    bool Imperial() const { return DisplayUnit != 0; }

    THandle Handle = 0;
    std::uint64_t ViewValue = 0;
    PcbApiShortString FileName{};
    std::uint8_t IsLibrary = 0;
    std::int32_t OriginX = 0, OriginY = 0;
    std::int32_t ViewLocationX = 0, ViewLocationY = 0;
    std::uint8_t DisplayUnit = 0;
    PcbApiShortString TopMaterial{};
    std::uint8_t TopType = 1;
    double TopConstant = 4.8;
    std::int32_t TopHeight = 126000;
    PcbApiShortString BottomMaterial{};
    std::uint8_t BottomType = 1;
    double BottomConstant = 4.8;
    std::int32_t BottomHeight = 126000;
    std::uint8_t CurrentLayer = 0;
    std::array<std::unique_ptr<TLayerObject>, LayerCount> Layers;  // 1 to 82
    std::vector<TPcblayerPair> LayerPairs;
    std::array<std::uint32_t, LayerCount> LayerColors{};

    // Grids.
    std::uint8_t DotGrid = 0, GridFlag = 0, BigVisibleGridStyle = 0, VisibleGridStyle = 0;
    double BigVisibleGridSize = 0, VisibleGridSize = 0, SnapGridSize = 0, SnapGridSizeX = 0, SnapGridSizeY = 0,
           TrackGridSize = 0, ViaGridSize = 0, ComponentGridSize = 0, ComponentGridSizeX = 0, ComponentGridSizeY = 0;
    std::int32_t ElectricalGridRange = 0;
    std::uint8_t ElectricalGridEnabled = 0;

    // Output options.
    std::int32_t DrillGuideHoleSize = 0, DrillDrawSymbolSize = 0;
    std::uint8_t DrillSymbolKind = 0, MultiLayerOnPadMaster = 0, TopLayerOnPadMaster = 0, BottomLayerOnPadMaster = 0,
                 IncludeViasInSolderMask = 0;
    std::array<std::uint8_t, 16> IncludeMechWithAllPlots{};
    std::uint8_t IncludeUnconnectedPads = 0;
    std::array<std::uint8_t, PlotLayerCount + 1> PlotLayers{}, FlipLayers{};  // 1 to 109

    // Gerber options.
    std::uint8_t SortOutput = 0, GerberUseSoftwareArcs = 0, CenterPhotoPlots = 0, EmbedApertures = 0, GerberSpare = 0,
                 Panelize = 0, G54 = 0;
    std::int32_t PlusTol = 0, MinusTol = 0, FilmSizeX = 0, FilmSizeY = 0, BorderSize = 0;
    PcbApiShortString AptTable{};
    std::int32_t MaxAperSize = 0;
    std::uint8_t ReliefShapesAllowed = 0, PadsFlashOnly = 0;
    std::int32_t GerberUnits = 0, GerberDecs = 0;

    // Printer options.
    PcbApiShortString Device{}, Driver{}, Output{};
    std::uint8_t ShowHoles = 0, ScaleToFitPage = 0, UsePrinterFonts = 0, PrinterUseSoftwareArcs = 0, BatchType = 0,
                 CompositeType = 0;
    std::int32_t cBorderSize = 0;
    double Scale = 0, XCorrect = 0, YCorrect = 0;
    std::array<std::uint8_t, 21> PlotMode{};
    std::uint8_t PlotPadNets = 0, PlotPadNumbers = 0;
    double PlotterScale = 0, PlotterXCorrect = 0, PlotterYCorrect = 0;
    std::int32_t PlotterXOffset = 0, PlotterYOffset = 0;
    std::uint8_t PlotterShowHoles = 0, PlotterUseSoftwareArcs = 0, PlotterWaitBetweenSheets = 0, PlotterOutputPort = 0,
                 PlotterLanguage = 0;
    struct TPen {
        std::int32_t Speed = 0, Thickness = 0;
    };
    std::array<TPen, 9> Pens{};  // 1 to 8
    std::array<std::int32_t, LayerCount> MonoColors{}, Colors{}, LayerPens{};
    std::array<std::uint8_t, LayerCount> PrintLayers{};

    // Placer and engineering-change options.
    PcbApiShortString PlaceByPassNet1{}, PlaceByPassNet2{};
    std::uint8_t PlaceUseRotation = 0, PlaceUseLayerSwap = 0, PlaceUseAdvancedPlace = 0, PlaceUseGrouping = 0;
    std::uint8_t ECOIsActive = 0;
    PcbApiShortString ECOFileName{};

    THandle BoardOutline = 0;

private:
    void TransferLayerPairs(std::uint8_t Direction);
    std::unique_ptr<TWriteIfChanged> Guard;
};

// The board proxy the dialogs create.
class TBoard : public TPcbBoard {
public:
    using TPcbBoard::TPcbBoard;
};

// The handles of the objects of one kind on the board or in a group (layer 0: all layers),
// in the editor's order.
std::vector<THandle> ObjectsOf(THandle Group, std::uint8_t ObjectId, std::uint8_t Layer = 0);

// The designator-prefix mappings of the system preferences.
class TComponentTypeMap {
public:
    struct TEntry {
        std::string Prefix;
        std::uint8_t Type = 0;
    };
    void Add(std::string_view Prefix, std::uint8_t Type) {
        Entries.push_back({std::string(Prefix.substr(0, 255)), Type});
    }
    void GetAt(std::size_t Index, std::string& Prefix, std::uint8_t& Type) const {
        if (Index >= Entries.size()) return;
        Prefix = Entries[Index].Prefix;
        Type = Entries[Index].Type;
    }
    void Clear() { Entries.clear(); }
    std::size_t Count() const { return Entries.size(); }
    std::int32_t Transfer(std::uint8_t Direction);

private:
    std::vector<TEntry> Entries;
};

// The editor's global system preferences (no handle).
class TPcbSystemOptions {
public:
    std::int32_t Transfer(std::uint8_t Direction);

    std::uint8_t SingleLayerMode = 0;
    std::array<std::uint8_t, 22> DrawMode{};
    std::int32_t DraftTrackThreshold = 0;
    std::uint8_t CleanRedraw = 0, ShowInvisibleObjects = 0, DisplaySpecialStrings = 0, RedrawLayerOnToggle = 0,
                 UseCurrentForMultiLayer = 0, UseNetColorForHighlight = 0, HighlightFull = 0, UseTransparent = 0,
                 UseDithered = 0, ShowPadNets = 0, ShowPadNumbers = 0, ShowTestPoints = 0, ShowViaNets = 0,
                 ShowStatusInfo = 0;
    std::uint8_t BoardCursorType = 0;
    std::int32_t TextToRectSize = 0;
    std::uint8_t AutoPan = 0;
    std::uint8_t RepeatRotateItem = 0, RepeatCircular = 0;
    double RepeatDegrees = 0, RepeatX = 0, RepeatY = 0;
    std::uint8_t RepeatXUnit = 0, RepeatYUnit = 0;
    std::int32_t RepeatCountDefault = 0;
    PcbApiShortString RepeatInc{};
    std::uint8_t Com1 = 0, Com2 = 0, Com3 = 0, Com4 = 0;
    std::uint8_t GlobalEditIncludeArcsWithTracks = 0, ValidateOnLoad = 0, SaveDefs = 0, DoOnlineDRC = 0,
                 LoopRemoval = 0, Spare = 0, QuestionDelete = 0, QuestionGlobalChange = 0, QuestionDrag = 0,
                 NearestComponent = 0, RemoveDuplicatesOnOutput = 0, DuplicateDesignatorsAllowed = 0, AutoVia = 0,
                 SnapToCentre = 0, ClickClearsSelection = 0, DefaultPrimsPermanent = 0, CheckPatterns = 0,
                 CheckComments = 0, DeleteUnconnectedComps = 0, DeleteUnconnectedPrims = 0, NetlistReportFile = 0,
                 NetlistReportDialog = 0, ComponentDragMode = 0;
    double RotationStep = 0;
    std::uint8_t OnlySelectVisible = 0;
    std::int32_t PlaceShoveDepth = 0;
    std::array<std::uint8_t, 83> LayerDrawingOrder{};
    std::uint8_t AutoPanMode = 0;
    std::int32_t AutoPanSmallStep = 0, AutoPanLargeStep = 0, AutoPanSpeed = 0;
    std::uint8_t AutoPanUnit = 0, InteractiveRouteMode = 0;
    std::int32_t UndoRedoStackSize = 0;
    TComponentTypeMap ComponentTypes;
    std::int32_t PolygonThreshold = 0;
    std::uint8_t PolygonRepour = 0, PlowThroughPolygons = 0, ProtectLockedPrimitives = 0;
};

}  // namespace dorvatz
