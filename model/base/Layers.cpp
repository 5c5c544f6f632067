/*
 * Gives names to object and layer numbers and implements the layer set with its 11-byte form. Both
 * name lookups check the number and then index a table, so an unknown number gives an empty view
 * instead of an error. ToBytes and FromBytes share one bit layout and must change together. The
 * predefined sets at the end are built with Range from the layer constants.
 */
#include "model/base/Layers.h"

#include <array>
#include <string>

namespace trazelle {

namespace {

// The position is the object id, so the order of the names must follow the ids.
constexpr std::array<std::string_view, LastObjectId + 1> ObjectIdNames = {
    "NoObject",  "Arc",       "Pad",   "Via",       "Track",      "Text",        "Fill", "Connection",
    "Net",       "Component", "Poly",  "Dimension", "Coordinate", "Class",       "Rule", "FromTo",
    "Violation", "Embedded",  "Trace", "SpareVia",  "Board",      "BoardOutline"};

// The numbered names are built once; every entry is a stable string.
const std::array<std::string, LastLayer + 1>& LayerNames() {
    // Built on the first call and kept until the program ends, which is why LayerName can return a
    // view into it. A layer number without an assignment below keeps an empty name.
    static const std::array<std::string, LastLayer + 1> Names = [] {
        std::array<std::string, LastLayer + 1> N;
        N[eNoLayer] = "NoLayer";
        N[eTopLayer] = "TopLayer";
        // Relies on consecutive constants: MidLayer30 goes to eMidLayer1 + 29. The plane and
        // mechanical loops count the same way.
        for (int I = 1; I <= 30; ++I) N[eMidLayer1 + I - 1] = "MidLayer" + std::to_string(I);
        N[eBottomLayer] = "BottomLayer";
        N[eTopOverlay] = "TopOverlay";
        N[eBottomOverlay] = "BottomOverlay";
        N[eTopPaste] = "TopPaste";
        N[eBottomPaste] = "BottomPaste";
        N[eTopSolder] = "TopSolder";
        N[eBottomSolder] = "BottomSolder";
        for (int I = 1; I <= 16; ++I) N[eInternalPlane1 + I - 1] = "InternalPlane" + std::to_string(I);
        N[eDrillGuide] = "DrillGuide";
        N[eKeepOutLayer] = "KeepOutLayer";
        for (int I = 1; I <= 16; ++I) N[eMechanical1 + I - 1] = "Mechanical" + std::to_string(I);
        N[eDrillDrawing] = "DrillDrawing";
        N[eMultiLayer] = "MultiLayer";
        N[eConnectLayer] = "ConnectLayer";
        N[eBackGroundLayer] = "BackGroundLayer";
        N[eDRCErrorLayer] = "DRCErrorLayer";
        N[eHighlightLayer] = "HighlightLayer";
        N[eGridColor1] = "GridColor1";
        N[eGridColor10] = "GridColor10";
        N[ePadHoleLayer] = "PadHoleLayer";
        N[eViaHoleLayer] = "ViaHoleLayer";
        return N;
    }();
    return Names;
}

}  // namespace

std::string_view ObjectIdName(Integer Id) {
    // The negative check must precede the cast, which would turn -1 into a huge index.
    if (Id < 0 || Id > LastObjectId) return {};
    return ObjectIdNames[static_cast<std::size_t>(Id)];
}

std::string_view LayerName(Integer Layer) {
    if (Layer < 0 || Layer > LastLayer) return {};
    return LayerNames()[static_cast<std::size_t>(Layer)];
}

// Both ends are included; From above To gives an empty set.
LayerSet LayerSet::Range(Integer From, Integer To) {
    LayerSet S;
    for (Integer L = From; L <= To; ++L) S.Include(L);
    return S;
}

LayerSet LayerSet::All() {
    LayerSet S;
    S.B.set();
    return S;
}

// Layer L goes to byte L / 8, bit L % 8, lowest bit first: layer 10 alone sets byte 1 to 4. All 11
// bytes are written, covering layers 0 to 87.
void LayerSet::ToBytes(Byte (&Out)[11]) const {
    for (std::size_t K = 0; K < 11; ++K) {
        Byte V = 0;
        for (std::size_t I = 0; I < 8; ++I)
            if (B[K * 8 + I]) V = static_cast<Byte>(V | (1u << I));
        Out[K] = V;
    }
}

// Reads the layout of ToBytes back: a 4 in byte 1 sets bit 1 * 8 + 2 = 10.
LayerSet LayerSet::FromBytes(const Byte (&In)[11]) {
    LayerSet S;
    for (std::size_t K = 0; K < 11; ++K)
        for (std::size_t I = 0; I < 8; ++I)
            if (In[K] & (1u << I)) S.B.set(K * 8 + I);
    return S;
}

// Each set takes in every number between its two ends, so a constant inserted there joins it. The
// language does not fix when these objects are built relative to globals of other source files, so
// initialisers there should not depend on them.
const LayerSet SignalLayers = LayerSet::Range(eTopLayer, eBottomLayer);
const LayerSet InternalPlanes = LayerSet::Range(eInternalPlane1, eInternalPlane16);
const LayerSet MechanicalLayers = LayerSet::Range(eMechanical1, eMechanical16);

}  // namespace trazelle
