/*
 * Moves the settings of a board, its layers and the editor's system options between the editor and
 * plain fields, with one direction byte that selects reading or writing. A board sends its queries
 * through a guard it owns, under one key per query, so the guard can compare each write with the
 * last read of the same key. Layer objects used on their own, and the system options, call the
 * editor directly. A board read must fill the layers before the layer pairs, because pair names
 * are built from layer names and from the links of the layer stack. The same links give a layer's
 * position in the stack.
 */
#include "dialogs/ProxiesBoard.h"

#include "dialogs/EditorBinding.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace dorvatz {

namespace ed = editor;

namespace {

// The standard layer names, 0 to 82.
const std::array<std::string, LayerCount>& LayerNames() {
    // Built once, on the first call, and kept until the program ends, so the character pointers
    // that StandardLayerName hands out stay valid.
    static const std::array<std::string, LayerCount> Names = [] {
        std::array<std::string, LayerCount> N;
        N[0] = "NoLayer";
        N[1] = "TopLayer";
        // The number in the name trails the index by one: index 2 gives MidLayer1 and index 31
        // gives MidLayer30.
        for (int I = 2; I <= 31; ++I) N[I] = "MidLayer" + std::to_string(I - 1);
        N[32] = "BottomLayer";
        const char* Mid[] = {"TopOverlay", "BottomOverlay", "TopPaste", "BottomPaste", "TopSolder", "BottomSolder"};
        // Fills 33 to 38, so the plane names can start at 39.
        for (int I = 0; I < 6; ++I) N[33 + I] = Mid[I];
        // Index 39 gives InternalPlane1 and index 54 gives InternalPlane16.
        for (int I = 39; I <= 54; ++I) N[I] = "InternalPlane" + std::to_string(I - 38);
        N[55] = "DrillGuide";
        N[56] = "KeepOutLayer";
        for (int I = 57; I <= 72; ++I) N[I] = "Mechanical" + std::to_string(I - 56);
        const char* Tail[] = {"DrillDrawing",   "MultiLayer", "ConnectLayer", "BackGroundLayer", "DRCErrorLayer",
                              "HighlightLayer", "GridColor1", "GridColor10",  "PadHoleLayer",    "ViaHoleLayer"};
        // Fills 73 to 82. The last write is to N[82], so the array needs at least 83 elements.
        for (int I = 0; I < 10; ++I) N[73 + I] = Tail[I];
        return N;
    }();
    return Names;
}

// Takes the length byte and only the characters in use. Bytes left over behind a shorter text
// therefore do not make two equal strings look different. Overload resolution prefers this to the
// template below for short strings.
void Append(std::string& S, const PcbApiShortString* V) { S.append(reinterpret_cast<const char*>(V), 1 + V->Length); }
template <class T>
void Append(std::string& S, const T* V) {
    // Copies the object's raw bytes, so T must be plain data held in place. For a pointer to a
    // whole array, sizeof covers all its elements.
    S.append(reinterpret_cast<const char*>(V), sizeof(T));
}
// The bytes of the values a query call moves, to tell whether a write would change anything.
template <class... P>
std::string Pack(const P*... V) {
    // The values are joined in argument order without separators, so a read and a write under the
    // same key must pass the same values in the same order to be comparable.
    std::string S;
    (Append(S, V), ...);
    return S;
}

}  // namespace

// A query call that writes only what changed since it was read: a read remembers the values
// it filled; a write of the same values is skipped, so that the editor re-derives nothing (a
// plane's connections, the snap grid, the view location) for a dialog closed without a change.
// A value never read is always written.
class TWriteIfChanged {
public:
    // Call does the real transfer, while Values are only what gets compared. A field that Call
    // passes but Values leaves out does not cause a write when it alone changes. Each query needs
    // its own Key, or one query's bytes would be compared with another's.
    template <class F, class... P>
    std::int32_t Move(std::uint8_t Direction, std::uint32_t Key, F&& Call, const P*... Values) {
        // The values are packed after Call returns, because it is Call that fills them. A nonzero
        // result drops any older entry, so the next write under this key is not skipped on the
        // strength of outdated bytes.
        if (!IsWriteDirection(Direction)) {
            const std::int32_t R = Call();
            if (R == 0)
                Read[Key] = Pack(Values...);
            else
                Read.erase(Key);
            return R;
        }
        const auto It = Read.find(Key);
        // A skipped write returns 0, the same result as a successful call, so callers need not
        // tell the two apart.
        if (It != Read.end() && It->second == Pack(Values...)) return 0;
        return Call();
    }

private:
    // Maps the key of a query to the packed values of its last successful read.
    std::unordered_map<std::uint32_t, std::string> Read;
};

// A number past the table gives an empty string, not null, so the result can be used as text
// without a check.
const char* StandardLayerName(std::uint8_t Layer) { return Layer < LayerCount ? LayerNames()[Layer].c_str() : ""; }

// The set holds layers 1 to 32 and the internal planes. Overlays, masks, mechanical and other
// layers stay out, so they do not count when StackPosition numbers the stack.
TLayerSet SignalAndPlaneLayers() {
    TLayerSet S{};
    for (int L = 1; L <= 32; ++L) S[L] = true;
    for (int L = FirstPlane; L <= LastPlane; ++L) S[L] = true;
    return S;
}

// ---- Layers ---------------------------------------------------------------------------------------

TLayerObject::TLayerObject(THandle Board, std::uint8_t ALayer) : Handle(Board), Layer(ALayer) {
    // Starting values that stand until a read replaces them.
    SetShortText(Name, StandardLayerName(ALayer));
    SetShortText(Material, "FR-4");
}

// Kept apart from Transfer so that plain layers and planes can share it: each has its own main
// query but the same dielectric one.
std::int32_t TLayerObject::TransferDielectric(std::uint8_t D) {
    return ed::PcbApi_QueryLayerDielectric(D, Layer, Handle, &Material, &DielectricType, &DielectricConstant,
                                           &DielectricHeight);
}

std::int32_t TLayerObject::Transfer(std::uint8_t D) {
    const std::int32_t R = ed::PcbApi_QueryLayer(D, Layer, Handle, &Name, &CopperThickness, &UsedByPrims, &IsDisplayed,
                                                 &PrevLayer, &NextLayer, &MechEnabled);
    // The result of this second call is not passed on; the caller gets only that of the main layer
    // query.
    TransferDielectric(D);
    return R;
}

// The base constructor has already set the standard name and material, so only the net name is
// left to fill.
TInternalPlane::TInternalPlane(THandle Board, std::uint8_t ALayer) : TLayerObject(Board, ALayer) {
    SetShortText(NetName, "(No Net)");
}

std::int32_t TInternalPlane::Transfer(std::uint8_t D) {
    // Differs from the plain layer query in its last value: a plane carries a net name where a
    // plain layer carries MechEnabled.
    const std::int32_t R = ed::PcbApi_QueryInternalPlane(D, Layer, Handle, &Name, &CopperThickness, &UsedByPrims,
                                                         &IsDisplayed, &PrevLayer, &NextLayer, &NetName);
    TransferDielectric(D);
    return R;
}

// ---- The board ------------------------------------------------------------------------------------

TPcbBoard::TPcbBoard(THandle AHandle) : Handle(AHandle), Guard(std::make_unique<TWriteIfChanged>()) {
    for (std::uint8_t L = FirstLayer; L <= LastLayer; ++L) {
        // The class chosen here is relied on later: Transfer finds planes with dynamic_cast, and
        // GetPlaneNetName uses an unchecked static_cast over the same range of numbers.
        if (L >= FirstPlane && L <= LastPlane)
            Layers[L] = std::make_unique<TInternalPlane>(AHandle, L);
        else
            Layers[L] = std::make_unique<TLayerObject>(AHandle, L);
    }
    SetShortText(TopMaterial, "FR-4");
    SetShortText(BottomMaterial, "FR-4");
}

// Defined here and not inline in the header because destroying the guard needs the full definition
// of TWriteIfChanged, which is in this file.
TPcbBoard::~TPcbBoard() = default;

namespace {
// Start values of the guard's keys. Queries repeated per layer, pen or index add that number to
// their start value, so the dielectric of layer 39 has the key 300 + 39 = 339. A new group needs a
// range that no other group reaches.
enum : std::uint32_t {
    KeyBoard = 1,
    KeyLayerInfo = 100,
    KeyLayer = 200,
    KeyDielectric = 300,
    KeyGrids = 400,
    KeyOutput = 500,
    KeyPlot = 600,
    KeyFlip = 800,
    KeyGerber = 1000,
    KeyPrinter = 1100,
    KeyPen = 1200,
    KeyComposite = 1300,
    KeyPlacer = 1400,
    KeyECO = 1500,
    KeyPairs = 1600,
    KeySurface = 1700,
};
}  // namespace

// Runs every board query in one direction. Only the result of the first query is returned;
// failures of the later ones do not show in it, and they do not stop the remaining queries.
std::int32_t TPcbBoard::Transfer(std::uint8_t D) {
    TWriteIfChanged& G = *Guard;
    const std::int32_t Result = G.Move(
        D, KeyBoard,
        [&] {
            // The view value, file name, library flag and outline are passed here but are not in
            // the compared list, so a change to one of them alone does not trigger a write.
            return ed::PcbApi_QueryBoard(D, Handle, &ViewValue, &FileName, &IsLibrary, &OriginX, &OriginY,
                                         &ViewLocationX, &ViewLocationY, &DisplayUnit, &CurrentLayer, &BoardOutline);
        },
        &OriginX, &OriginY, &ViewLocationX, &ViewLocationY, &DisplayUnit, &CurrentLayer);

    for (std::uint8_t L = FirstLayer; L <= LastLayer; ++L) {
        // Takes the two values of this query that the board does not keep; the layer colour is the
        // one stored and compared.
        std::uint8_t Scratch = 0;
        G.Move(
            D, KeyLayerInfo + L,
            [&] { return ed::PcbApi_QueryBoardLayerInfo(D, Handle, L, &Scratch, &Scratch, &LayerColors[L]); },
            &LayerColors[L]);
    }
    for (std::uint8_t L = FirstLayer; L <= LastLayer; ++L) {
        TLayerObject& Lo = *Layers[L];
        // Null for a plain layer. This picks the query to use and gives access to NetName, which
        // only planes have.
        auto* Plane = dynamic_cast<TInternalPlane*>(&Lo);
        if (Plane)
            G.Move(
                D, KeyLayer + L,
                [&] {
                    // UsedByPrims and the two stack links are passed along but not compared, so
                    // they do not trigger a write by themselves.
                    return ed::PcbApi_QueryInternalPlane(D, L, Handle, &Lo.Name, &Lo.CopperThickness, &Lo.UsedByPrims,
                                                         &Lo.IsDisplayed, &Lo.PrevLayer, &Lo.NextLayer,
                                                         &Plane->NetName);
                },
                &Lo.Name, &Lo.CopperThickness, &Lo.IsDisplayed, &Plane->NetName);
        else
            G.Move(
                D, KeyLayer + L,
                [&] {
                    return ed::PcbApi_QueryLayer(D, L, Handle, &Lo.Name, &Lo.CopperThickness, &Lo.UsedByPrims,
                                                 &Lo.IsDisplayed, &Lo.PrevLayer, &Lo.NextLayer, &Lo.MechEnabled);
                },
                &Lo.Name, &Lo.CopperThickness);
        G.Move(
            D, KeyDielectric + L,
            [&] {
                return ed::PcbApi_QueryLayerDielectric(D, L, Handle, &Lo.Material, &Lo.DielectricType,
                                                       &Lo.DielectricConstant, &Lo.DielectricHeight);
            },
            &Lo.Material, &Lo.DielectricType, &Lo.DielectricConstant, &Lo.DielectricHeight);
    }

    G.Move(
        D, KeyGrids,
        [&] {
            return ed::PcbApi_QueryBoardGridsEx(D, Handle, &DotGrid, &GridFlag, &BigVisibleGridStyle, &VisibleGridStyle,
                                                &BigVisibleGridSize, &VisibleGridSize, &SnapGridSizeX, &SnapGridSizeY,
                                                &ElectricalGridRange, &ElectricalGridEnabled, &TrackGridSize,
                                                &ViaGridSize, &ComponentGridSizeX, &ComponentGridSizeY);
        },
        &DotGrid, &GridFlag, &BigVisibleGridStyle, &VisibleGridStyle, &BigVisibleGridSize, &VisibleGridSize,
        &SnapGridSizeX, &SnapGridSizeY, &ElectricalGridRange, &ElectricalGridEnabled, &TrackGridSize, &ViaGridSize,
        &ComponentGridSizeX, &ComponentGridSizeY);
    // The single sizes are copies of the X sizes, taken after a read and after a write alike. To
    // change a grid, set its X and Y fields; a value put only in the single field is not sent and
    // is overwritten here.
    ComponentGridSize = ComponentGridSizeX;
    SnapGridSize = SnapGridSizeX;

    // The call takes the flags one by one, but the comparison takes &M as one value, so a change
    // to any one flag causes the whole group to be written.
    auto& M = IncludeMechWithAllPlots;
    G.Move(
        D, KeyOutput,
        [&] {
            return ed::PcbApi_QueryBoardOutputOptions(D, Handle, &DrillGuideHoleSize, &DrillDrawSymbolSize,
                                                      &DrillSymbolKind, &MultiLayerOnPadMaster, &TopLayerOnPadMaster,
                                                      &BottomLayerOnPadMaster, &IncludeViasInSolderMask, &M[0], &M[1],
                                                      &M[2], &M[3], &M[4], &M[5], &M[6], &M[7], &M[8], &M[9], &M[10],
                                                      &M[11], &M[12], &M[13], &M[14], &M[15], &IncludeUnconnectedPads);
        },
        &DrillGuideHoleSize, &DrillDrawSymbolSize, &DrillSymbolKind, &MultiLayerOnPadMaster, &TopLayerOnPadMaster,
        &BottomLayerOnPadMaster, &IncludeViasInSolderMask, &M, &IncludeUnconnectedPads);
    // Plot layers are numbered from 1, and the number is also the array index, so element 0 is not
    // used here. The flip layers below follow the same rule.
    for (std::uint8_t P = 1; P <= PlotLayerCount; ++P)
        G.Move(
            D, KeyPlot + P, [&] { return ed::PcbApi_QueryBoardOutputOptionsPlotLayers(D, Handle, P, &PlotLayers[P]); },
            &PlotLayers[P]);
    for (std::uint8_t P = 1; P <= PlotLayerCount; ++P)
        G.Move(
            D, KeyFlip + P, [&] { return ed::PcbApi_QueryBoardOutputOptionsFlipLayers(D, Handle, P, &FlipLayers[P]); },
            &FlipLayers[P]);

    G.Move(
        D, KeyGerber,
        [&] {
            return ed::PcbApi_QueryBoardGerberOptions(
                D, Handle, &SortOutput, &GerberUseSoftwareArcs, &CenterPhotoPlots, &EmbedApertures, &GerberSpare,
                &Panelize, &G54, &PlusTol, &MinusTol, &FilmSizeX, &FilmSizeY, &BorderSize, &AptTable, &MaxAperSize,
                &ReliefShapesAllowed, &PadsFlashOnly, &GerberUnits, &GerberDecs);
        },
        &SortOutput, &GerberUseSoftwareArcs, &CenterPhotoPlots, &EmbedApertures, &Panelize, &G54, &PlusTol, &MinusTol,
        &FilmSizeX, &FilmSizeY, &BorderSize, &AptTable, &MaxAperSize, &ReliefShapesAllowed, &PadsFlashOnly);

    G.Move(
        D, KeyPrinter,
        [&] {
            // Arguments are matched by position alone. Swapping two neighbours of the same type
            // would still compile and would mix up the settings.
            return ed::PcbApi_QueryBoardPrinterOptions(
                D, Handle, &Device, &Driver, &Output, &ShowHoles, &ScaleToFitPage, &UsePrinterFonts,
                &PrinterUseSoftwareArcs, &BatchType, &CompositeType, &cBorderSize, &Scale, &XCorrect, &YCorrect,
                PlotMode.data(), &PlotPadNets, &PlotPadNumbers, &PlotterScale, &PlotterXCorrect, &PlotterYCorrect,
                &PlotterXOffset, &PlotterYOffset, &PlotterShowHoles, &PlotterUseSoftwareArcs, &PlotterWaitBetweenSheets,
                &PlotterOutputPort, &PlotterLanguage);
        },
        &Device, &Driver, &Output, &ShowHoles, &ScaleToFitPage, &UsePrinterFonts, &PrinterUseSoftwareArcs, &BatchType,
        &CompositeType, &cBorderSize, &Scale, &XCorrect, &YCorrect, &PlotMode, &PlotPadNets, &PlotPadNumbers,
        &PlotterScale, &PlotterXCorrect, &PlotterYCorrect, &PlotterXOffset, &PlotterYOffset, &PlotterShowHoles,
        &PlotterUseSoftwareArcs, &PlotterWaitBetweenSheets, &PlotterOutputPort, &PlotterLanguage);
    for (std::int32_t N = 1; N <= 8; ++N) {
        // Pens run from 1 to 8 and are stored under their own number, so Pens[0] is not
        // transferred.
        TPen& Pen = Pens[static_cast<std::size_t>(N)];
        G.Move(
            D, KeyPen + static_cast<std::uint32_t>(N),
            [&] { return ed::PcbApi_QueryBoardPrinterOptionsPlotterPen(D, Handle, N, &Pen.Speed, &Pen.Thickness); },
            &Pen.Speed, &Pen.Thickness);
    }
    for (std::uint8_t L = FirstLayer; L <= LastLayer; ++L)
        G.Move(
            D, KeyComposite + L,
            [&] {
                return ed::PcbApi_QueryBoardPrinterOptionsCompositeLayer(D, Handle, L, &MonoColors[L], &Colors[L],
                                                                         &PrintLayers[L], &LayerPens[L]);
            },
            &MonoColors[L], &Colors[L], &PrintLayers[L], &LayerPens[L]);

    G.Move(
        D, KeyPlacer,
        [&] {
            return ed::PcbApi_QueryBoardAdvancedPlacerOptions(D, Handle, &PlaceByPassNet1, &PlaceByPassNet2,
                                                              &PlaceUseRotation, &PlaceUseLayerSwap,
                                                              &PlaceUseAdvancedPlace, &PlaceUseGrouping);
        },
        &PlaceByPassNet1, &PlaceByPassNet2, &PlaceUseRotation, &PlaceUseLayerSwap, &PlaceUseAdvancedPlace,
        &PlaceUseGrouping);
    G.Move(
        D, KeyECO,
        [&] { return ed::PcbApi_QueryBoardEngineeringChangeOrderOptions(D, Handle, &ECOIsActive, &ECOFileName); },
        &ECOIsActive, &ECOFileName);

    // Must come after the layer loop: on a read, the pair names and their order use the layer
    // names and the PrevLayer and NextLayer links filled there.
    TransferLayerPairs(D);

    G.Move(
        D, KeySurface,
        [&] {
            return ed::PcbApi_QueryBoardExternalDielectrics(D, Handle, &TopMaterial, &TopType, &TopConstant, &TopHeight,
                                                            &BottomMaterial, &BottomType, &BottomConstant,
                                                            &BottomHeight);
        },
        &TopMaterial, &TopType, &TopConstant, &TopHeight, &BottomMaterial, &BottomType, &BottomConstant, &BottomHeight);
    return Result;
}

void TPcbBoard::TransferLayerPairs(std::uint8_t D) {
    if (IsWriteDirection(D)) {
        // A write updates the pairs in place by index; it neither adds nor removes any in the
        // editor. Only the two drill flags are compared, so changing just Low or High sends
        // nothing.
        for (std::size_t I = 0; I < LayerPairs.size(); ++I) {
            TPcblayerPair& P = LayerPairs[I];
            const auto Index = static_cast<std::int32_t>(I);
            Guard->Move(
                D, KeyPairs + static_cast<std::uint32_t>(I % 10000),
                [&] {
                    return ed::PcbApi_QueryBoardLayerPairAt(D, Handle, Index, &P.Low, &P.High, &P.DrillDrawing,
                                                            &P.DrillGuide);
                },
                &P.DrillDrawing, &P.DrillGuide);
        }
        return;
    }
    // A read rebuilds the list from nothing, so reading twice does not double the pairs. Pointers
    // or references into the old list are invalid afterwards.
    LayerPairs.clear();
    std::int32_t Count = 0;
    // If the count cannot be read, the board is left with an empty list of pairs.
    if (ed::PcbApi_QueryBoardLayerPairsCount(Handle, &Count) != 0) Count = 0;
    const TLayerSet Set = SignalAndPlaneLayers();
    for (std::int32_t I = 0; I < Count; ++I) {
        TPcblayerPair P;
        Guard->Move(
            DirectionRead, KeyPairs + static_cast<std::uint32_t>(I % 10000),
            [&] {
                return ed::PcbApi_QueryBoardLayerPairAt(DirectionRead, Handle, I, &P.Low, &P.High, &P.DrillDrawing,
                                                        &P.DrillGuide);
            },
            &P.DrillDrawing, &P.DrillGuide);
        const TLayerObject* Low = LayerObject(P.Low);
        const TLayerObject* High = LayerObject(P.High);
        // A layer number without a layer object gives an empty name instead of a null access.
        const std::string LowName = Low ? Low->GetName() : std::string();
        const std::string HighName = High ? High->GetName() : std::string();
        // Puts the layer nearer the start of the stack first. With Low at position 4 and High at
        // 1, the test 1 >= 4 fails and High's name comes first. Equal positions, including two
        // zeros, keep Low first.
        const bool LowFirst = StackPosition(Set, High) >= StackPosition(Set, Low);
        SetShortText(P.Name, LowFirst ? LowName + " - " + HighName : HighName + " - " + LowName);
        LayerPairs.push_back(P);
    }
}

// The layer without a predecessor starts the stack. If several have none, the lowest number wins,
// and null means that no layer qualifies.
TLayerObject* TPcbBoard::FirstStackLayer() const {
    for (std::uint8_t L = FirstLayer; L <= LastLayer; ++L)
        if (Layers[L]->PrevLayer == 0) return Layers[L].get();
    return nullptr;
}

TLayerObject* TPcbBoard::NextStackLayer(const TLayerObject* Layer) const {
    return Layer ? LayerObject(Layer->NextLayer) : nullptr;
}

// Counts from 1 and includes the layer itself. If the links run 1, 2, 32 and all three are in Set,
// layer 2 is at position 2 and layer 32 at position 3. Linked layers outside Set are walked
// through but not counted.
std::int32_t TPcbBoard::StackPosition(const TLayerSet& Set, const TLayerObject* Layer) const {
    // 0 marks a missing layer or one outside Set, and so sorts before real positions.
    if (!Layer || !Set[Layer->Layer]) return 0;
    std::int32_t N = 0;
    // The walk is bounded by the number of layers, so a stack that loops ends.
    std::size_t Steps = 0;
    for (const TLayerObject* L = FirstStackLayer(); L && Steps <= LastLayer; L = NextStackLayer(L), ++Steps) {
        if (Set[L->Layer]) ++N;
        // Tested after counting, so the layer's own place is included. A layer that the links
        // never reach gets the count of the whole walk.
        if (L == Layer) break;
    }
    return N;
}

std::string TPcbBoard::GetPlaneNetName(std::uint8_t Layer) const {
    // The range check has to come first, since only these numbers hold a TInternalPlane; for any
    // other layer the cast below would be undefined behaviour.
    if (Layer < FirstPlane || Layer > LastPlane) return {};
    return ShortText(static_cast<const TInternalPlane&>(*Layers[Layer]).NetName);
}

// ---- The dialogs' board ---------------------------------------------------------------------------

std::vector<THandle> ObjectsOf(THandle Group, std::uint8_t ObjectId, std::uint8_t Layer) {
    std::vector<THandle> Found;
    const THandle It = ed::PcbApi_CreateIterator(Group, ObjectId, std::uint8_t{0}, Layer);
    if (!It) return Found;
    for (THandle O = ed::PcbApi_GetFirstObject(It); O; O = ed::PcbApi_GetNextObject(It)) Found.push_back(O);
    // The iterator belongs to this function and must be released once the walk has reached the
    // zero handle.
    ed::PcbApi_DestroyIterator(It);
    return Found;
}

// ---- System options ------------------------------------------------------------------------------

std::int32_t TComponentTypeMap::Transfer(std::uint8_t D) {
    if (IsWriteDirection(D)) {
        // The editor's list is replaced as a whole: it is emptied, then refilled in the order of
        // Entries. Writing an empty map therefore leaves the editor without mappings.
        ed::PcbApi_SetState_DeleteAllComponentTypeMappings();
        for (const TEntry& E : Entries) {
            PcbApiShortString S{};
            SetShortText(S, E.Prefix);
            ed::PcbApi_SetState_AddComponentTypeMapping(&S, E.Type);
        }
    } else if (D == DirectionRead) {
        // Emptied first so that a repeated read does not add to the earlier entries. A direction
        // that is neither a write nor DirectionRead leaves both sides untouched.
        Clear();
        const std::int32_t N = ed::PcbApi_GetState_ComponentTypeMappingsCount();
        for (std::int32_t I = 0; I < N; ++I) {
            PcbApiShortString S{};
            std::uint8_t Type = 0;
            ed::PcbApi_GetState_ComponentTypeMappingAt(I, &S, &Type);
            Add(ShortText(S), Type);
        }
    }
    return 0;
}

// No guard is used here, so a write sends every group even if nothing changed. The returned result
// is that of the first query only.
std::int32_t TPcbSystemOptions::Transfer(std::uint8_t D) {
    const std::int32_t R = ed::PcbApi_QuerySystemOptions(
        D, &SingleLayerMode, DrawMode.data(), &DraftTrackThreshold, &CleanRedraw, &ShowInvisibleObjects,
        &DisplaySpecialStrings, &RedrawLayerOnToggle, &UseCurrentForMultiLayer, &UseNetColorForHighlight,
        &HighlightFull, &UseTransparent, &UseDithered, &ShowPadNets, &ShowPadNumbers, &BoardCursorType, &TextToRectSize,
        &AutoPan);
    ed::PcbApi_QuerySystemOptionsPlaceArray(D, &RepeatRotateItem, &RepeatCircular, &RepeatDegrees, &RepeatX, &RepeatY,
                                            &RepeatXUnit, &RepeatYUnit, &RepeatCountDefault, &RepeatInc);
    ed::PcbApi_QuerySystemOptionsPorts(D, &Com1, &Com2, &Com3, &Com4);
    ed::PcbApi_QuerySystemOptionsMiscellaneous(
        D, &GlobalEditIncludeArcsWithTracks, &ValidateOnLoad, &SaveDefs, &DoOnlineDRC, &LoopRemoval, &Spare,
        &QuestionDelete, &QuestionGlobalChange, &QuestionDrag, &NearestComponent, &RemoveDuplicatesOnOutput,
        &DuplicateDesignatorsAllowed, &AutoVia, &SnapToCentre, &ClickClearsSelection, &DefaultPrimsPermanent,
        &CheckPatterns, &CheckComments, &DeleteUnconnectedComps, &DeleteUnconnectedPrims, &NetlistReportFile,
        &NetlistReportDialog, &ComponentDragMode, &RotationStep, &OnlySelectVisible, &AutoPanMode, &AutoPanSmallStep,
        &AutoPanLargeStep, &InteractiveRouteMode, &UndoRedoStackSize, &PlaceShoveDepth);
    // Positions start at 0 here, unlike the pens and plot layers, so LayerDrawingOrder needs 83
    // elements.
    for (std::int32_t P = 0; P <= 82; ++P)
        ed::PcbApi_QuerySystemOptionsLayerDrawingOrder(D, P, &LayerDrawingOrder[static_cast<std::size_t>(P)]);
    // On a write this clears and refills the editor's type mappings, so Entries must be filled
    // beforehand, normally by a read, or the existing mappings are lost.
    ComponentTypes.Transfer(D);
    ed::PcbApi_QuerySystemOptionsPolygon(D, &PolygonThreshold, &PolygonRepour, &PlowThroughPolygons);
    ed::PcbApi_QuerySystemOptionsMiscellaneousEx(D, &AutoPanSpeed, &AutoPanUnit, &ShowTestPoints, &ShowViaNets,
                                                 &ShowStatusInfo);
    ed::PcbApi_QuerySystemOptionsProtection(D, &ProtectLockedPrimitives);
    return R;
}

}  // namespace dorvatz
