// The system preferences: one record for the whole module (GlobalSystemOptions) holding how
// objects and layers are drawn, the layer colours and drawing order, editing, routing,
// auto-pan, polygon and repeat-placement settings, the confirmation questions and the
// component type map. Kept in section "SystemOptions" (and "ComponentTypeMap") of the
// settings file; it also has a record text in the current and the earlier layer numbering.
#pragma once

#include "model/base/Layers.h"
#include "setup/preferences/Options.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TSettingsFile;

// Designator prefixes with the component type each stands for, in insertion order
// (duplicates allowed).
class TComponentTypeMap {
public:
    struct TEntry {
        std::string Prefix;  // at most 255 characters
        Byte ComponentType = 0;
        bool operator==(const TEntry&) const = default;
    };
    void Clear() { Entries.clear(); }
    void Add(std::string_view Prefix, Byte ComponentType);
    std::size_t Count() const { return Entries.size(); }
    const TEntry& Item(std::size_t I) const { return Entries[I]; }
    bool operator==(const TComponentTypeMap&) const = default;

    // Section "ComponentTypeMap": appends the entries the file holds.
    void LoadFromIni(TSettingsFile& File);
    // Erases the section and writes Count and every entry.
    void SaveToIni(TSettingsFile& File) const;

private:
    std::vector<TEntry> Entries;
};

// One of the four port settings: five unsigned bytes.
using TComSettings = std::array<Byte, 5>;

inline constexpr Integer DrawModeCount = 22;  // entries per TObjectId 0..21
inline constexpr Integer DrawingOrderCount = 83;  // indexes 0..82
inline constexpr TObjectId eBoardOutlineDrawEntry = 21;  // the entry stored as DrawModeBoardOutline

class TSystemOptions : public TAbstractOptions {
public:
    TSystemOptions();
    void SetDefaults();

    // Section "SystemOptions" and then section "ComponentTypeMap".
    void LoadFromIni(TSettingsFile& File);
    void SaveToIni(TSettingsFile& File) const;

    void WriteParameters(std::string& Text) const override;
    void WriteParametersV3(std::string& Text) const override;

    // Every stored field equal (ChooseComponentMovement, which is not stored, is left out).
    bool SameStoredValues(const TSystemOptions& Other) const;

    bool SingleLayerMode = false;
    std::array<Byte, DrawModeCount> DrawMode{};
    Byte FromTosDisplayMode = 0;
    Byte PadTypesDisplayMode = 0;
    Coord DraftTrackThreshold = 0;
    bool CleanRedraw = false;
    bool ShowInvisibleObjects = false;
    bool DisplaySpecialStrings = false;
    bool RedrawLayerOnToggle = false;
    bool UseCurrentForMultiLayer = false;
    bool UseNetColorForHighlight = false;
    bool HighlightFull = false;
    bool UseTransparent = false;
    bool UseDithered = false;
    bool ShowPadNets = false;
    bool ShowPadNumbers = false;
    bool ShowTestPoints = false;
    bool ShowViaNets = false;
    bool ShowStatusInfo = false;
    Integer ShowStatusInterval = 0;
    Byte BoardCursorType = 0;
    Integer TextToRectSize = 0;
    bool AutoPan = false;
    std::array<TLayer, DrawingOrderCount> LayerDrawingOrder{};
    bool RepeatRotateItem = false;
    bool RepeatCircular = false;
    double RepeatDegrees = 0;
    double RepeatX = 0;
    double RepeatY = 0;
    Byte RepeatXUnit = 0;
    Byte RepeatYUnit = 0;
    Integer RepeatCountDefault = 0;
    std::string RepeatInc;
    std::array<TComSettings, 4> Com{};
    bool CheckPatterns = false;
    bool CheckComments = false;
    bool NetlistReportFile = false;
    bool NetlistReportDialog = false;
    bool DeleteUnconnectedComps = false;
    bool DeleteUnconnectedPrims = false;
    bool GlobalEditIncludeArcsWithTracks = false;
    bool ValidateOnLoad = false;
    bool SaveDefs = false;
    bool DoOnlineDRC = false;
    bool LoopRemoval = false;
    bool UseTopologyMap = false;
    bool DeleteDeadEnds = false;
    bool QuestionDelete = false;
    bool QuestionGlobalChange = false;
    bool QuestionDrag = false;
    bool NearestComponent = false;
    bool RemoveDuplicatesOnOutput = false;
    bool DuplicateDesignatorsAllowed = false;
    bool AutoVia = false;
    bool SnapToCentre = false;
    bool ReportsCSV = false;
    bool ClickClearsSelection = false;
    bool DoubleClickRunsInspector = false;
    bool DefaultPrimsPermanent = false;
    Byte ComponentDragMode = 0;
    double RotationStep = 0;
    bool OnlySelectVisible = false;
    Integer PlaceShoveDepth = 0;
    std::array<Cardinal, LastLayer + 1> LayerColors{};  // index 1..82; 0 unused
    Byte AutoPanMode = 0;
    Integer AutoPanSmallStep = 0;
    Integer AutoPanLargeStep = 0;
    Byte AutoPanUnit = 0;
    Integer AutoPanSpeed = 0;
    Byte InteractiveRouteMode = 0;
    Integer UndoRedoStackSize = 0;
    TComponentTypeMap ComponentTypeMap;
    Integer PolygonThreshold = 0;
    Byte PolygonRepour = 0;
    bool PlowThroughPolygons = false;
    bool ProtectLockedPrimitives = false;
    Byte ChooseComponentMovement = 0;
    Byte SameNamePadstackReplacementMode = 0;
    Byte PadstackUpdateFromGlobalsOnLoad = 0;
    Byte PlaneDrawMode = 0;
    Cardinal BoardAreaColor = 0;
    Cardinal BoardLineColor = 0;
    Cardinal SheetAreaColor = 0;
    Cardinal SheetLineColor = 0;
    Cardinal WorkspaceColor1 = 0;
    Cardinal WorkspaceColor2 = 0;

protected:
    void ReadLine(bool DefaultImperial, std::string_view Line) override;
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override;
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

private:
    void WriteCommonLines(TRecordWriter& W) const;
    void ReadCommonKeys(const TRecordReader& R);
};

// The default colour of layers 1 to 82 and the default drawing order (as the tables of the
// preferences give them).
Cardinal DefaultLayerColor(Integer Layer);
std::array<TLayer, DrawingOrderCount> DefaultLayerDrawingOrder();
// The text of a port setting: five decimals separated by commas.
std::string ComSettingsText(const TComSettings& Com);
// Reads the five numbers; false (and Com unchanged) when the text is not five numbers 0..255.
bool ReadComSettingsText(std::string_view Text, TComSettings& Com);

// The module-wide records; they exist between CreateGlobalOptions and FreeGlobalOptions.
class TInteractiveRoutingOptions;
extern TSystemOptions* GlobalSystemOptions;
// The exact-distance path of the rules' clearance test (on by default; the system option
// "GeometryVersion2" of section "SystemOptions", read at start-up and set by the
// preference processes).
extern bool RuleGeometryVersion2;
extern TInteractiveRoutingOptions* GlobalInteractiveRoutingOptions;
void CreateGlobalOptions();
void FreeGlobalOptions();

// The draw mode of an object kind (its entry of DrawMode) that hides the kind's objects from
// picks and selection.
inline constexpr Integer DrawModeHidden = 2;
// The draw mode of the object kind 0..21; 0 outside them or without the record.
inline Integer ObjectDrawMode(Integer ObjectId) {
    return GlobalSystemOptions && ObjectId >= 0 && ObjectId < DrawModeCount ? GlobalSystemOptions->DrawMode[ObjectId]
                                                                            : 0;
}
inline bool IsObjectKindHidden(Integer ObjectId) { return ObjectDrawMode(ObjectId) == DrawModeHidden; }
// Whether locked objects refuse edits; not without the record.
inline bool ProtectsLockedObjects() { return GlobalSystemOptions && GlobalSystemOptions->ProtectLockedPrimitives; }

// The colour accessors on GlobalSystemOptions.
Cardinal GetSystemLayerColor(Integer Layer);  // 0 outside layers 1..82
void SetSystemLayerColor(Integer Layer, Cardinal Colour);
Cardinal GetBoardAreaColor();
Cardinal GetSheetAreaColor();
Cardinal GetSheetLineColor();
Cardinal GetWorkspaceColor1();
Cardinal GetWorkspaceColor2();

}  // namespace trazelle
