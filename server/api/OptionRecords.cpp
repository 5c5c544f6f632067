// The exported records of a board's option records (placer, design-rule checker, engineering
// change order, output, Gerber, printer and plotter) and of the module's one interactive-routing
// record. Mode 1 reads, 0 and 2 (and every other value) as the convention says; the writes are
// raw stores that the module saves with the board and uses for the next operation that needs
// them. Every entry needs a board handle; a board without its option records answers 1 too.
#include "model/board/Boardobj.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "server/api/RecordFields.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <iterator>
#include <string>
#include <tuple>

using namespace trazelle;
using namespace trazelle::api;
using namespace trazelle::api::records;

namespace {

// The option record of a board handle; nil for a bad handle or a board without records.
template <class T>
T* RecordOf(PcbApiHandle Board, T* (*Get)(const TBoard&)) {
    const TBoard* B = BoardOf(Board);
    return B ? Get(*B) : nullptr;
}

// Runs Body with the record when the handle and every variable are good.
template <class T, class F, class... P>
std::int32_t Record(PcbApiHandle Board, T* (*Get)(const TBoard&), F&& Body, const P*... Vars) {
    return Guarded(Refused, [&] {
        T* R = RecordOf(Board, Get);
        if (!R || !AllGiven(Vars...)) return Refused;
        return Body(*R);
    });
}

// The printer's plot modes cross as a block of 21 bytes, entries 1 to 21.
constexpr std::size_t PrinterPlotModeBlockSize = 21;
static_assert(std::tuple_size_v<decltype(TPrinterOptions::PlotMode)> > PrinterPlotModeBlockSize);

// Layers 1 to 82 of the per-layer entries.
bool IsOptionLayer(Integer Layer) { return Layer >= 1 && Layer <= LastLayer; }

}  // namespace

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedPlacerOptions(std::uint8_t Mode, PcbApiHandle Board,
                                                                  PcbApiShortString* PlaceByPassNet1,
                                                                  PcbApiShortString* PlaceByPassNet2,
                                                                  Byte* PlaceUseRotation, Byte* PlaceUseLayerSwap,
                                                                  Byte* PlaceUseAdvancedPlace, Byte* PlaceUseGrouping) {
    return Record(
        Board, &GetAdvancedPlacerOptions,
        [&](TAdvancedPlacerOptions& R) {
            const bool Read = IsReadMode(Mode);
            MoveText(Read, PlaceByPassNet1, R.PlaceByPassNet1);
            MoveText(Read, PlaceByPassNet2, R.PlaceByPassNet2);
            MoveBool(Read, PlaceUseRotation, R.PlaceUseRotation);
            MoveBool(Read, PlaceUseLayerSwap, R.PlaceUseLayerSwap);
            MoveBool(Read, PlaceUseAdvancedPlace, R.PlaceUseAdvancedPlace);
            MoveBool(Read, PlaceUseGrouping, R.PlaceUseGrouping);
            return Ok;
        },
        PlaceByPassNet1, PlaceByPassNet2, PlaceUseRotation, PlaceUseLayerSwap, PlaceUseAdvancedPlace, PlaceUseGrouping);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardAdvancedPlacerOptionsExt(std::uint8_t Mode, PcbApiHandle Board,
                                                                     std::int32_t* PlaceLargeClear,
                                                                     std::int32_t* PlaceSmallClear) {
    return Record(
        Board, &GetAdvancedPlacerOptions,
        [&](TAdvancedPlacerOptions& R) {
            const bool Read = IsReadMode(Mode);
            MoveField(Read, PlaceLargeClear, R.PlaceLargeClear);
            MoveField(Read, PlaceSmallClear, R.PlaceSmallClear);
            return Ok;
        },
        PlaceLargeClear, PlaceSmallClear);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardDesignRuleCheckerOptions(std::uint8_t Mode, PcbApiHandle Board,
                                                                     Byte* DoMakeDRCFile, Byte* DoMakeDRCErrorList,
                                                                     Byte* DoSubNetDetails) {
    return Record(
        Board, &GetDesignRuleCheckerOptions,
        [&](TDesignRuleCheckerOptions& R) {
            const bool Read = IsReadMode(Mode);
            MoveBool(Read, DoMakeDRCFile, R.DoMakeDRCFile);
            MoveBool(Read, DoMakeDRCErrorList, R.DoMakeDRCErrorList);
            MoveBool(Read, DoSubNetDetails, R.DoSubNetDetails);
            return Ok;
        },
        DoMakeDRCFile, DoMakeDRCErrorList, DoSubNetDetails);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardEngineeringChangeOrderOptions(std::uint8_t Mode, PcbApiHandle Board,
                                                                          Byte* ECOIsActive,
                                                                          PcbApiShortString* ECOFileName) {
    return Record(
        Board, &GetEngineeringChangeOrderOptions,
        [&](TEngineeringChangeOrderOptions& R) {
            const bool Read = IsReadMode(Mode);
            MoveBool(Read, ECOIsActive, R.ECOIsActive);
            MoveText(Read, ECOFileName, R.ECOFileName);
            return Ok;
        },
        ECOIsActive, ECOFileName);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::int32_t* DrillGuideHoleSize, std::int32_t* DrillDrawSymbolSize,
    Byte* DrillSymbolKind, Byte* MultiLayerOnPadMaster, Byte* TopLayerOnPadMaster, Byte* BottomLayerOnPadMaster,
    Byte* IncludeViasInSolderMask, Byte* Mech1, Byte* Mech2, Byte* Mech3, Byte* Mech4, Byte* Mech5, Byte* Mech6,
    Byte* Mech7, Byte* Mech8, Byte* Mech9, Byte* Mech10, Byte* Mech11, Byte* Mech12, Byte* Mech13, Byte* Mech14,
    Byte* Mech15, Byte* Mech16, Byte* IncludeUnconnectedPads) {
    Byte* Mech[16] = {Mech1, Mech2,  Mech3,  Mech4,  Mech5,  Mech6,  Mech7,  Mech8,
                      Mech9, Mech10, Mech11, Mech12, Mech13, Mech14, Mech15, Mech16};
    return Record(
        Board, &GetOutputOptions,
        [&](TOutputOptions& R) {
            for (Byte* M : Mech)
                if (!M) return Refused;
            const bool Read = IsReadMode(Mode);
            MoveField(Read, DrillGuideHoleSize, R.DrillGuideHoleSize);
            MoveField(Read, DrillDrawSymbolSize, R.DrillDrawSymbolSize);
            MoveField(Read, DrillSymbolKind, R.DrillSymbolKind);
            MoveBool(Read, MultiLayerOnPadMaster, R.MultiLayerOnPadMaster);
            MoveBool(Read, TopLayerOnPadMaster, R.TopLayerOnPadMaster);
            MoveBool(Read, BottomLayerOnPadMaster, R.BottomLayerOnPadMaster);
            MoveBool(Read, IncludeViasInSolderMask, R.IncludeViasInSolderMask);
            for (std::size_t I = 0; I < 16; ++I) MoveBool(Read, Mech[I], R.IncludeMechWithAllPlots[I + 1]);
            MoveBool(Read, IncludeUnconnectedPads, R.IncludeUnconnectedPads);
            return Ok;
        },
        DrillGuideHoleSize, DrillDrawSymbolSize, DrillSymbolKind, MultiLayerOnPadMaster, TopLayerOnPadMaster,
        BottomLayerOnPadMaster, IncludeViasInSolderMask, IncludeUnconnectedPads);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardGerberOptions(
    std::uint8_t Mode, PcbApiHandle Board, Byte* SortOutput, Byte* UseSoftwareArcs, Byte* CenterPhotoPlots,
    Byte* EmbedApertures, void* /*Unused*/, Byte* Panelize, Byte* G54, std::int32_t* PlusTol, std::int32_t* MinusTol,
    std::int32_t* FilmSizeX, std::int32_t* FilmSizeY, std::int32_t* BorderSize, PcbApiShortString* AptTable,
    std::int32_t* MaxAperSize, Byte* ReliefShapesAllowed, Byte* PadsFlashOnly, std::int32_t* GerberUnits,
    std::int32_t* GerberDecs) {
    return Record(
        Board, &GetGerberOptions,
        [&](TGerberOptions& R) {
            const bool Read = IsReadMode(Mode);
            MoveBool(Read, SortOutput, R.SortOutput);
            MoveBool(Read, UseSoftwareArcs, R.UseSoftwareArcs);
            MoveBool(Read, CenterPhotoPlots, R.CenterPhotoPlots);
            MoveBool(Read, EmbedApertures, R.EmbedApertures);
            MoveBool(Read, Panelize, R.Panelize);
            MoveBool(Read, G54, R.G54);
            MoveField(Read, PlusTol, R.PlusTol);
            MoveField(Read, MinusTol, R.MinusTol);
            MoveField(Read, FilmSizeX, R.FilmSizeX);
            MoveField(Read, FilmSizeY, R.FilmSizeY);
            MoveField(Read, BorderSize, R.BorderSize);
            MoveText(Read, AptTable, R.AptTable);
            MoveField(Read, MaxAperSize, R.MaxAperSize);
            MoveBool(Read, ReliefShapesAllowed, R.ReliefShapesAllowed);
            MoveBool(Read, PadsFlashOnly, R.PadsFlashOnly);
            MoveField(Read, GerberUnits, R.GerberUnits);
            MoveField(Read, GerberDecs, R.GerberDecs);
            return Ok;
        },
        SortOutput, UseSoftwareArcs, CenterPhotoPlots, EmbedApertures, Panelize, G54, PlusTol, MinusTol, FilmSizeX,
        FilmSizeY, BorderSize, AptTable, MaxAperSize, ReliefShapesAllowed, PadsFlashOnly, GerberUnits, GerberDecs);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptions(
    std::uint8_t Mode, PcbApiHandle Board, PcbApiShortString* Device, PcbApiShortString* Driver,
    PcbApiShortString* Output, Byte* ShowHoles, Byte* ScaleToFitPage, Byte* UsePrinterFonts, Byte* UseSoftwareArcs,
    Byte* BatchType, Byte* CompositeType, std::int32_t* cBorderSize, double* Scale, double* XCorrect, double* YCorrect,
    Byte* PlotMode, Byte* PlotPadNets, Byte* PlotPadNumbers, double* PlotterScale, double* PlotterXCorrect,
    double* PlotterYCorrect, std::int32_t* PlotterXOffset, std::int32_t* PlotterYOffset, Byte* PlotterShowHoles,
    Byte* PlotterUseSoftwareArcs, Byte* PlotterWaitBetweenSheets, Byte* PlotterOutputPort, Byte* PlotterLanguage) {
    return Record(
        Board, &GetPrinterOptions,
        [&](TPrinterOptions& R) {
            const bool Read = IsReadMode(Mode);
            if (!Read)
                for (double V : {*Scale, *XCorrect, *YCorrect, *PlotterScale, *PlotterXCorrect, *PlotterYCorrect})
                    if (!std::isfinite(V)) return Refused;
            MoveText(Read, Device, R.Device);
            MoveText(Read, Driver, R.Driver);
            MoveText(Read, Output, R.Output);
            MoveBool(Read, ShowHoles, R.ShowHoles);
            MoveBool(Read, ScaleToFitPage, R.ScaleToFitPage);
            MoveBool(Read, UsePrinterFonts, R.UsePrinterFonts);
            MoveBool(Read, UseSoftwareArcs, R.UseSoftwareArcs);
            MoveField(Read, BatchType, R.BatchType);
            MoveField(Read, CompositeType, R.CompositeType);
            MoveField(Read, cBorderSize, R.cBorderSize);
            MoveField(Read, Scale, R.Scale);
            MoveField(Read, XCorrect, R.XCorrect);
            MoveField(Read, YCorrect, R.YCorrect);
            // The 21-byte block of plot modes, entries 1 to 21.
            for (std::size_t I = 0; I < PrinterPlotModeBlockSize; ++I) MoveField(Read, &PlotMode[I], R.PlotMode[I + 1]);
            MoveBool(Read, PlotPadNets, R.PlotPadNets);
            MoveBool(Read, PlotPadNumbers, R.PlotPadNumbers);
            MoveField(Read, PlotterScale, R.PlotterScale);
            MoveField(Read, PlotterXCorrect, R.PlotterXCorrect);
            MoveField(Read, PlotterYCorrect, R.PlotterYCorrect);
            MoveField(Read, PlotterXOffset, R.PlotterXOffset);
            MoveField(Read, PlotterYOffset, R.PlotterYOffset);
            MoveBool(Read, PlotterShowHoles, R.PlotterShowHoles);
            MoveBool(Read, PlotterUseSoftwareArcs, R.PlotterUseSoftwareArcs);
            MoveBool(Read, PlotterWaitBetweenSheets, R.PlotterWaitBetweenSheets);
            MoveField(Read, PlotterOutputPort, R.PlotterOutputPort);
            MoveField(Read, PlotterLanguage, R.PlotterLanguage);
            return Ok;
        },
        Device, Driver, Output, ShowHoles, ScaleToFitPage, UsePrinterFonts, UseSoftwareArcs, BatchType, CompositeType,
        cBorderSize, Scale, XCorrect, YCorrect, PlotMode, PlotPadNets, PlotPadNumbers, PlotterScale, PlotterXCorrect,
        PlotterYCorrect, PlotterXOffset, PlotterYOffset, PlotterShowHoles, PlotterUseSoftwareArcs,
        PlotterWaitBetweenSheets, PlotterOutputPort, PlotterLanguage);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardInteractiveRoutingOptions(
    std::uint8_t Mode, PcbApiHandle Board, Byte* PlaceTrackMode, Byte* OldTrackDrawLayer, std::int32_t* TrackArcX,
    std::int32_t* TrackArcY, std::int32_t* TrackArcRadius, std::int32_t* TrackArcAngle1, std::int32_t* TrackArcAngle2,
    std::int32_t* OldTrackArcX, std::int32_t* OldTrackArcY, std::int32_t* OldTrackArcRadius,
    std::int32_t* OldTrackArcAngle1, std::int32_t* OldTrackArcAngle2, std::int32_t* OldTrackDrawSize,
    std::int32_t* OldMidx, std::int32_t* OldMidy, std::int32_t* OldCx, std::int32_t* OldCy, std::int32_t* EndLineX,
    std::int32_t* EndLineY, std::int32_t* Midx, std::int32_t* MidY, std::int32_t* StartX, std::int32_t* StartY,
    std::int32_t* Beginx, std::int32_t* Beginy) {
    std::int32_t* Values[] = {TrackArcX,
                              TrackArcY,
                              TrackArcRadius,
                              TrackArcAngle1,
                              TrackArcAngle2,
                              OldTrackArcX,
                              OldTrackArcY,
                              OldTrackArcRadius,
                              OldTrackArcAngle1,
                              OldTrackArcAngle2,
                              OldTrackDrawSize,
                              OldMidx,
                              OldMidy,
                              OldCx,
                              OldCy,
                              EndLineX,
                              EndLineY,
                              Midx,
                              MidY,
                              StartX,
                              StartY,
                              Beginx,
                              Beginy};
    return Guarded(Refused, [&] {
        // The module's one record; the board handle is only tested.
        TInteractiveRoutingOptions* R = GlobalInteractiveRoutingOptions;
        if (!BoardOf(Board) || !R || !AllGiven(PlaceTrackMode, OldTrackDrawLayer)) return Refused;
        for (std::int32_t* V : Values)
            if (!V) return Refused;
        const bool Read = IsReadMode(Mode);
        if (!Read && !IsLayerNumber(*OldTrackDrawLayer)) return Refused;
        MoveField(Read, PlaceTrackMode, R->PlaceTrackMode);
        MoveField(Read, OldTrackDrawLayer, R->OldTrackDrawLayer);
        static_assert(std::size(Values) == std::tuple_size_v<decltype(R->Coords)>);
        for (std::size_t I = 0; I < R->Coords.size(); ++I) MoveField(Read, Values[I], R->Coords[I]);
        return Ok;
    });
}

// ---- Per layer and per pen ------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptionsPlotLayers(std::uint8_t Mode, PcbApiHandle Board,
                                                                    std::uint8_t Layer, Byte* Plot) {
    return Record(
        Board, &GetOutputOptions,
        [&](TOutputOptions& R) {
            if (!IsOptionLayer(Layer)) return Refused;
            MoveBool(IsReadMode(Mode), Plot, R.PlotLayers[Layer]);
            return Ok;
        },
        Plot);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardOutputOptionsFlipLayers(std::uint8_t Mode, PcbApiHandle Board,
                                                                    std::uint8_t Layer, Byte* Flip) {
    return Record(
        Board, &GetOutputOptions,
        [&](TOutputOptions& R) {
            if (!IsOptionLayer(Layer)) return Refused;
            MoveBool(IsReadMode(Mode), Flip, R.FlipLayers[Layer]);
            return Ok;
        },
        Flip);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptionsPlotterPen(std::uint8_t Mode, PcbApiHandle Board,
                                                                     std::int32_t Pen, std::int32_t* Speed,
                                                                     std::int32_t* Thickness) {
    return Record(
        Board, &GetPrinterOptions,
        [&](TPrinterOptions& R) {
            if (Pen < 1 || Pen > PenCount) return Refused;
            const bool Read = IsReadMode(Mode);
            MoveField(Read, Speed, R.PenSpeed[Pen]);
            MoveField(Read, Thickness, R.PenThickness[Pen]);
            return Ok;
        },
        Speed, Thickness);
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardPrinterOptionsCompositeLayer(std::uint8_t Mode, PcbApiHandle Board,
                                                                         std::uint8_t Layer, std::int32_t* PM,
                                                                         std::int32_t* PC, Byte* Plot,
                                                                         std::int32_t* PP) {
    return Record(
        Board, &GetPrinterOptions,
        [&](TPrinterOptions& R) {
            if (!IsOptionLayer(Layer)) return Refused;
            const bool Read = IsReadMode(Mode);
            MoveField(Read, PM, R.MonoColors[Layer]);
            MoveField(Read, PC, R.Colors[Layer]);
            MoveBool(Read, Plot, R.PlotLayers[Layer]);
            MoveField(Read, PP, R.Pens[Layer]);
            return Ok;
        },
        PM, PC, Plot, PP);
}

// ---- The external router's record --------------------------------------------------------------

// Stored and returned only; the module reads none of these fields itself. In order: three
// 8-bit, two reals, five 8-bit, four 32-bit, seven 8-bit, seven reals, ten 8-bit, one 32-bit,
// seven 8-bit, one 32-bit, one 8-bit.
PCBAPI_EXPORT std::int32_t PcbApi_QueryBoardSpecctraRouterOptions(
    std::uint8_t Mode, PcbApiHandle Board, std::uint8_t* F1, std::uint8_t* F2, std::uint8_t* F3, double* F4, double* F5,
    std::uint8_t* F6, std::uint8_t* F7, std::uint8_t* F8, std::uint8_t* F9, std::uint8_t* F10, std::int32_t* F11,
    std::int32_t* F12, std::int32_t* F13, std::int32_t* F14, std::uint8_t* F15, std::uint8_t* F16, std::uint8_t* F17,
    std::uint8_t* F18, std::uint8_t* F19, std::uint8_t* F20, std::uint8_t* F21, double* F22, double* F23, double* F24,
    double* F25, double* F26, double* F27, double* F28, std::uint8_t* F29, std::uint8_t* F30, std::uint8_t* F31,
    std::uint8_t* F32, std::uint8_t* F33, std::uint8_t* F34, std::uint8_t* F35, std::uint8_t* F36, std::uint8_t* F37,
    std::uint8_t* F38, std::int32_t* F39, std::uint8_t* F40, std::uint8_t* F41, std::uint8_t* F42, std::uint8_t* F43,
    std::uint8_t* F44, std::uint8_t* F45, std::uint8_t* F46, std::int32_t* F47, std::uint8_t* F48) {
    const void* Vars[] = {F1,  F2,  F3,  F4,  F5,  F6,  F7,  F8,  F9,  F10, F11, F12, F13, F14, F15, F16,
                          F17, F18, F19, F20, F21, F22, F23, F24, F25, F26, F27, F28, F29, F30, F31, F32,
                          F33, F34, F35, F36, F37, F38, F39, F40, F41, F42, F43, F44, F45, F46, F47, F48};
    return Guarded(Refused, [&] {
        TSpecctraRouterOptions* Found = RecordOf(Board, &GetSpecctraRouterOptions);
        if (!Found) return Refused;
        for (const void* V : Vars)
            if (!V) return Refused;
        TSpecctraRouterOptions& R = *Found;
        const bool Read = IsReadMode(Mode);
        if (!Read)
            for (const double* V : {F4, F5, F22, F23, F24, F25, F26, F27, F28})
                if (!std::isfinite(*V)) return Refused;
        MoveBool(Read, F1, R.Flags2[0]);
        MoveBool(Read, F2, R.Flags2[1]);
        MoveBool(Read, F3, R.Flags2[2]);
        MoveField(Read, F4, R.Reals[0]);
        MoveField(Read, F5, R.Reals[1]);
        MoveBool(Read, F6, R.Flags3[0]);
        MoveBool(Read, F7, R.Flags3[1]);
        MoveBool(Read, F8, R.Flags3[2]);
        MoveBool(Read, F9, R.Flags3[3]);
        MoveBool(Read, F10, R.Flags3[4]);
        MoveField(Read, F11, R.Coords[0]);
        MoveField(Read, F12, R.Coords[1]);
        MoveField(Read, F13, R.Coords[2]);
        MoveField(Read, F14, R.Coords[3]);
        MoveField(Read, F15, R.Bytes3[0]);
        MoveField(Read, F16, R.Bytes3[1]);
        MoveField(Read, F17, R.Bytes3[2]);
        MoveField(Read, F18, R.Bytes3[3]);
        MoveField(Read, F19, R.Bytes3[4]);
        MoveField(Read, F20, R.Bytes3[5]);
        MoveField(Read, F21, R.Bytes3[6]);
        MoveField(Read, F22, R.Reals3[0]);
        MoveField(Read, F23, R.Reals3[1]);
        MoveField(Read, F24, R.Reals3[2]);
        MoveField(Read, F25, R.Reals3[3]);
        MoveField(Read, F26, R.Reals3[4]);
        MoveField(Read, F27, R.Reals3[5]);
        MoveField(Read, F28, R.Reals3[6]);
        MoveBool(Read, F29, R.Flags4[0]);
        MoveBool(Read, F30, R.Flags4[1]);
        MoveBool(Read, F31, R.Flags4[2]);
        MoveBool(Read, F32, R.Flags4[3]);
        MoveBool(Read, F33, R.Flags4[4]);
        MoveBool(Read, F34, R.Flags4[5]);
        MoveBool(Read, F35, R.Flags4[6]);
        MoveBool(Read, F36, R.Flags4[7]);
        MoveBool(Read, F37, R.Flags4[8]);
        MoveBool(Read, F38, R.Flags4[9]);
        MoveField(Read, F39, R.Int2);
        MoveBool(Read, F40, R.Flags5[0]);
        MoveBool(Read, F41, R.Flags5[1]);
        MoveBool(Read, F42, R.Flags5[2]);
        MoveBool(Read, F43, R.Flags5[3]);
        MoveBool(Read, F44, R.Flags6[0]);
        MoveBool(Read, F45, R.Flags6[1]);
        MoveBool(Read, F46, R.Flags6[2]);
        MoveField(Read, F47, R.Int3);
        MoveBool(Read, F48, R.Flag7);
        return Ok;
    });
}
