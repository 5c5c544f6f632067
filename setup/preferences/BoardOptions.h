// The option records every board owns (output, printer, Gerber, placer, design-rule checker,
// external router, engineering-change options) and the module-wide interactive-routing
// record, each with its defaults and its record text in the current and the earlier layer
// numbering.
#pragma once

#include "model/base/Layers.h"
#include "setup/preferences/Options.h"

#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;

using TPlotLayerFlags = std::array<bool, PlotLayerCount + 1>;  // index 1..109; 0 unused

class TOutputOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TOutputOptions>>& Fields();
    TOutputOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override;
    void WriteParametersV3(std::string& Text) const override;
    bool operator==(const TOutputOptions& O) const;

    Coord DrillGuideHoleSize = 0;
    Coord DrillDrawSymbolSize = 0;
    Byte DrillSymbolKind = 0;
    bool MultiLayerOnPadMaster = false;
    bool TopLayerOnPadMaster = false;
    bool BottomLayerOnPadMaster = false;
    bool IncludeViasInSolderMask = false;
    std::array<bool, 17> IncludeMechWithAllPlots{};  // index 1..16
    bool IncludeUnconnectedPads = false;
    TPlotLayerFlags PlotLayers{};
    TPlotLayerFlags FlipLayers{};

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, false); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, true); }

private:
    void Write(std::string& Text, bool V3) const;
    void Read(bool DefaultImperial, std::string_view Line, bool V3);
};

inline constexpr Integer PenCount = 8;
inline constexpr Integer StoredPlotModes = 17;  // entries 1..17 of TObjectId

class TPrinterOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TPrinterOptions>>& Fields();
    // The per-layer colours start as the system layer colours of the moment.
    TPrinterOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override;
    void WriteParametersV3(std::string& Text) const override;
    bool operator==(const TPrinterOptions& O) const;

    std::string Device;
    std::string Driver;
    std::string Output;
    Byte DriverType = 0;
    bool ShowHoles = false;
    bool ScaleToFitPage = false;
    bool UsePrinterFonts = false;
    bool UseSoftwareArcs = false;
    Byte BatchType = 0;
    Byte CompositeType = 0;
    Coord cBorderSize = 0;
    double Scale = 0;
    double XCorrect = 0;
    double YCorrect = 0;
    std::array<Byte, 22> PlotMode{};
    bool PlotPadNets = false;
    bool PlotPadNumbers = false;
    double PlotterScale = 0;
    double PlotterXCorrect = 0;
    double PlotterYCorrect = 0;
    Coord PlotterXOffset = 0;
    Coord PlotterYOffset = 0;
    bool PlotterShowHoles = false;
    bool PlotterUseSoftwareArcs = false;
    bool PlotterWaitBetweenSheets = false;
    Byte PlotterOutputPort = 0;
    Byte PlotterLanguage = 0;
    std::array<Integer, PenCount + 1> PenSpeed{};  // index 1..8
    std::array<Coord, PenCount + 1> PenThickness{};  // index 1..8
    std::array<Cardinal, LastLayer + 1> MonoColors{};  // "PM", index 1..82
    std::array<Cardinal, LastLayer + 1> Colors{};  // "PC", index 1..82
    std::array<bool, LastLayer + 1> PlotLayers{};  // index 1..82
    std::array<Integer, LastLayer + 1> Pens{};  // "PP", index 1..82

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, false); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, true); }

private:
    void WriteFirstLines(TRecordWriter& W) const;
    void Read(bool DefaultImperial, std::string_view Line, bool V3);
};

// The default monochrome colour of a layer.
Cardinal DefaultPrinterMonoColor(Integer Layer);

class TGerberOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TGerberOptions>>& Fields();
    TGerberOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override { WriteParametersV3(Text); }
    void WriteParametersV3(std::string& Text) const override;
    bool operator==(const TGerberOptions& O) const = default;

    bool SortOutput = false;
    bool UseSoftwareArcs = false;
    bool CenterPhotoPlots = false;
    bool EmbedApertures = false;
    bool Panelize = false;
    bool G54 = false;
    Coord PlusTol = 0;
    Coord MinusTol = 0;
    Coord FilmSizeX = 0;
    Coord FilmSizeY = 0;
    Coord BorderSize = 0;
    std::string AptTable;
    Coord MaxAperSize = 0;
    bool ReliefShapesAllowed = false;
    bool PadsFlashOnly = false;
    Integer GerberUnits = 0;
    Integer GerberDecs = 0;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { ReadLineV3(DefaultImperial, Line); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override;
};

class TAdvancedPlacerOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TAdvancedPlacerOptions>>& Fields();
    TAdvancedPlacerOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override { WriteParametersV3(Text); }
    void WriteParametersV3(std::string& Text) const override;
    bool operator==(const TAdvancedPlacerOptions& O) const = default;

    Coord PlaceLargeClear = 0;
    Coord PlaceSmallClear = 0;
    bool PlaceUseRotation = false;
    bool PlaceUseLayerSwap = false;
    std::string PlaceByPassNet1;
    std::string PlaceByPassNet2;
    bool PlaceUseAdvancedPlace = false;
    bool PlaceUseGrouping = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { ReadLineV3(DefaultImperial, Line); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override;
};

// A set of rule kinds 0 to 55.
using TStoredRuleKindSet = std::bitset<56>;

class TDesignRuleCheckerOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TDesignRuleCheckerOptions>>& Fields();
    TDesignRuleCheckerOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override { Write(Text, false); }
    void WriteParametersV3(std::string& Text) const override { Write(Text, true); }
    bool operator==(const TDesignRuleCheckerOptions& O) const = default;

    bool DoMakeDRCFile = false;
    bool DoMakeDRCErrorList = false;
    bool DoSubNetDetails = false;
    TStoredRuleKindSet RuleSetToCheck;
    TStoredRuleKindSet OnLineRuleSetToCheck;
    std::string ReportFilename;
    std::string ExternalNetListFileName;
    bool CheckExternalNetList = false;
    Integer MaxViolationCount = 0;
    bool InternalPlaneWarnings = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, false); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override { Read(DefaultImperial, Line, true); }

private:
    void Write(std::string& Text, bool V3) const;
    void Read(bool DefaultImperial, std::string_view Line, bool V3);
};

// The members 0 to Last of a rule-kind set as "0,1,22" (empty when none).
std::string RuleKindSetText(const TStoredRuleKindSet& Set, Integer Last);
// Empties the set, then adds each comma-separated number whose low byte is not above 55;
// pieces that are no number are left out.
void ReadRuleKindSetText(std::string_view Text, TStoredRuleKindSet& Set);

// The external router's interface settings: kept with every board in memory only.
class TSpecctraRouterOptions : public TAbstractOptions {
public:
    TSpecctraRouterOptions();
    void SetDefaults();
    bool operator==(const TSpecctraRouterOptions& O) const = default;

    std::array<Coord, 4> Coords{};
    std::array<bool, 4> Flags1{};
    std::array<bool, 3> Flags2{};
    std::array<double, 2> Reals{};
    std::array<bool, 5> Flags3{};
    Coord Coord2 = 0;
    std::array<Integer, 2> Ints{};
    Cardinal Value32 = 0;
    std::array<Byte, 32> Bytes1{};
    std::array<Byte, 32> Bytes2{};
    std::array<Byte, 7> Bytes3{};
    std::array<double, 32> Reals1{};
    std::array<double, 32> Reals2{};
    std::array<double, 7> Reals3{};
    std::array<bool, 10> Flags4{};
    Integer Int2 = 0;
    std::array<bool, 4> Flags5{};
    std::array<bool, 3> Flags6{};
    Integer Int3 = 0;
    bool Flag7 = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
};

class TEngineeringChangeOrderOptions : public TAbstractOptions {
public:
    // The plain fields of the record text, in the order they are written.
    static const std::vector<TRecordField<TEngineeringChangeOrderOptions>>& Fields();
    TEngineeringChangeOrderOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override { WriteParametersV3(Text); }
    void WriteParametersV3(std::string& Text) const override;
    bool operator==(const TEngineeringChangeOrderOptions& O) const = default;

    bool ECOIsActive = false;
    std::string ECOFileName;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { ReadLineV3(DefaultImperial, Line); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override;
};

// The remembered state of interactive track and arc placement (module-wide).
class TInteractiveRoutingOptions : public TAbstractOptions {
public:
    TInteractiveRoutingOptions();
    void SetDefaults();
    void WriteParameters(std::string& Text) const override { Write(Text, false); }
    void WriteParametersV3(std::string& Text) const override { Write(Text, true); }
    bool operator==(const TInteractiveRoutingOptions& O) const = default;

    Byte PlaceTrackMode = 0;
    TLayer OldTrackDrawLayer = 0;
    // TrackArcX, TrackArcY, TrackArcRadius, TrackArcAngle1, TrackArcAngle2, OldTrackArcX,
    // OldTrackArcY, OldTrackArcRadius, OldTrackArcAngle1, OldTrackArcAngle2, OldTrackDrawSize,
    // OldMidx, OldMidy, OldCx, OldCy, EndLineX, EndLineY, Midx, MidY, StartX, StartY, Beginx,
    // Beginy, in this order (CoordKeys()).
    std::array<Coord, 23> Coords{};
    static const std::array<std::string_view, 23>& CoordKeys();

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    void ReadLine(bool DefaultImperial, std::string_view Line) override { ReadLineV3(DefaultImperial, Line); }
    void ReadLineV3(bool DefaultImperial, std::string_view Line) override;

private:
    void Write(std::string& Text, bool V3) const;
};

// A new list with the seven records of a board, each with its defaults, in the order output,
// printer, Gerber, placer, design-rule checker, external router, engineering change.
std::unique_ptr<TOptionsList> CreateBoardOptionsList();

// The records of a board (nil when the board has no option list).
TOutputOptions* GetOutputOptions(const TBoard& Board);
TPrinterOptions* GetPrinterOptions(const TBoard& Board);
TGerberOptions* GetGerberOptions(const TBoard& Board);
TAdvancedPlacerOptions* GetAdvancedPlacerOptions(const TBoard& Board);
TDesignRuleCheckerOptions* GetDesignRuleCheckerOptions(const TBoard& Board);
TSpecctraRouterOptions* GetSpecctraRouterOptions(const TBoard& Board);
TEngineeringChangeOrderOptions* GetEngineeringChangeOrderOptions(const TBoard& Board);

}  // namespace trazelle
