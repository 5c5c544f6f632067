// Pads: component pins and free pads. A pad is a copper land with an optional drill hole, on
// one layer (a surface pad, or a pad on a mechanical, overlay or keep-out layer) or on
// MultiLayer (a through-hole pad on every copper layer). Its copper shape and size are kept
// per copper layer in a pad stack of 32 entries (1 TopLayer ... 32 BottomLayer) that works in
// one of three modes; entry 2 also stands for the pad's own layer when that is not copper.
//
// What the pad is on each layer of the board (effective shape and size on copper, masks,
// drill layers and planes), its plane connections and the cache of design-rule values are
// computed in PadCache.cpp; the stack setters only store entries and mark the propagated
// stack stale, and every size or shape query on a layer brings it up to date first.
#pragma once

#include "model/primitives/PadCache.h"
#include "model/primitives/Primitives.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace trazelle {

class TDrillLayerPair;

// Pad, via and outline shapes.
using TShapeKind = Byte;
namespace PadShape {
inline constexpr TShapeKind NoShape = 0;
inline constexpr TShapeKind Round = 1;
inline constexpr TShapeKind Rectangular = 2;
inline constexpr TShapeKind Octagonal = 3;
inline constexpr TShapeKind Circle = 4;
inline constexpr TShapeKind Arc = 5;
inline constexpr TShapeKind Terminator = 6;
inline constexpr TShapeKind RoundRect = 7;
inline constexpr TShapeKind RotatedRect = 8;
}  // namespace PadShape

// "NoShape", "Round", ... "RotatedRect"; empty above 8.
std::string_view ShapeKindName(Integer Shape);

using TPadStackMode = Byte;
inline constexpr TPadStackMode PadStackSimple = 0;  // entry 1 for every copper layer
inline constexpr TPadStackMode PadStackTopMidBottom = 1;  // entries 1, 2 (inner layers) and 32
inline constexpr TPadStackMode PadStackFull = 2;  // each entry for itself

inline constexpr Byte DaisyChainLoad = 0;
inline constexpr Byte DaisyChainTerminator = 1;
inline constexpr Byte DaisyChainSource = 2;

// A short text of at most N characters inside a state block.
template <std::size_t N>
struct TShortName {
    char Chars[N + 1] = {};
    void Set(std::string_view S) {
        const std::size_t Len = std::min(S.size(), N);
        if (Len) std::memcpy(Chars, S.data(), Len);  // an empty view may carry a null pointer
        std::memset(Chars + Len, 0, N + 1 - Len);
    }
    std::string_view View() const { return std::string_view(Chars, std::strlen(Chars)); }
    std::string Get() const { return std::string(View()); }
};

inline constexpr Integer PadStackEntries = 32;

// The persistent fields of a pad (ordered by size; no padding). The stack arrays are indexed
// by layer 1 to 32 (index 0 unused). The propagated stack entries, StackValid, the maxima,
// the plane links and the rule-value cache are brought up to date by const queries.
struct TPadFields {
    mutable TPrimitive* PlaneLinks[PlaneLinkCount] = {};  // split planes of layers 39 to 54; not owned
    double Rotation = 0;
    mutable Coord StackXSize[PadStackEntries + 1] = {};
    mutable Coord StackYSize[PadStackEntries + 1] = {};
    mutable Coord MaxXSizeCache = 0;
    mutable Coord MaxYSizeCache = 0;
    Coord X = 0;
    Coord Y = 0;
    Coord HoleSize = 300000;
    Integer GateID = 0;
    mutable TPadRuleCache RuleCache;
    mutable TShapeKind StackShape[PadStackEntries + 1] = {};
    TPadStackMode PadMode = PadStackSimple;
    Byte DaisyChain = DaisyChainLoad;
    bool Plated = true;
    mutable bool StackValid = false;
    TShortName<20> Name;
    TShortName<20> SwapID_Pad;
    TShortName<20> SwapID_Gate;
    Byte PadReserved[4] = {};
};
static_assert(sizeof(TPadFields) == PlaneLinkCount * sizeof(void*) + sizeof(double) + (2 * 33 + 6) * 4 +
                                        sizeof(TPadRuleCache) + 33 + 4 + 3 * 21 + 4,
              "the pad's state block must have no padding");

class TPad : public TPrimitive, public TPadFields {
public:
    TPad();
    ~TPad() override;

    // ---- overrides, in slot order ----
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return X; }
    Coord GetY() const override { return Y; }
    void SetX(Coord Value) override { X = Value; }
    void SetY(Coord Value) override { Y = Value; }
    void GetPaintRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    bool Validate() override;
    void MarkOwnLayersUsed() override;
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void Mirror(Coord Axis, Integer Kind) override;
    void FlipLayer() override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetIdentifier(std::string& Text) const override { GetFullPadName(Text); }
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;
    Coord GetReliefConductorWidth() const override;
    Integer GetReliefEntries() const override;
    Coord GetReliefAirGap() const override;
    Coord GetPasteMaskExpansion() const override;
    Coord GetSolderMaskExpansion() const override;
    Coord GetPowerPlaneClearance() const override;
    Coord GetReliefExpansion() const override;
    Byte GetPlaneConnectStyle() const override { return TPrimitive::GetPlaneConnectStyle(); }
    void SetTestPointTop(bool Value) override;
    void SetTestPointBottom(bool Value) override;

    // ---- the raw stack (none of these brings it up to date) ----
    TShapeKind GetStackShape(Integer Layer) const;
    Coord GetStackXSize(Integer Layer) const;
    Coord GetStackYSize(Integer Layer) const;
    void SetStackShape(Integer Layer, TShapeKind Value);
    void SetStackXSize(Integer Layer, Coord Value);
    void SetStackYSize(Integer Layer, Coord Value);
    TShapeKind GetTopShape() const { return GetStackShape(eTopLayer); }
    Coord GetTopXSize() const { return GetStackXSize(eTopLayer); }
    Coord GetTopYSize() const { return GetStackYSize(eTopLayer); }
    TShapeKind GetMidShape() const { return GetStackShape(eMidLayer1); }
    Coord GetMidXSize() const { return GetStackXSize(eMidLayer1); }
    Coord GetMidYSize() const { return GetStackYSize(eMidLayer1); }
    TShapeKind GetBotShape() const { return GetStackShape(eBottomLayer); }
    Coord GetBotXSize() const { return GetStackXSize(eBottomLayer); }
    Coord GetBotYSize() const { return GetStackYSize(eBottomLayer); }
    void SetTopShape(TShapeKind V) { SetStackShape(eTopLayer, V); }
    void SetTopXSize(Coord V) { SetStackXSize(eTopLayer, V); }
    void SetTopYSize(Coord V) { SetStackYSize(eTopLayer, V); }
    void SetMidShape(TShapeKind V) { SetStackShape(eMidLayer1, V); }
    void SetMidXSize(Coord V) { SetStackXSize(eMidLayer1, V); }
    void SetMidYSize(Coord V) { SetStackYSize(eMidLayer1, V); }
    void SetBotShape(TShapeKind V) { SetStackShape(eBottomLayer, V); }
    void SetBotXSize(Coord V) { SetStackXSize(eBottomLayer, V); }
    void SetBotYSize(Coord V) { SetStackYSize(eBottomLayer, V); }
    void SetPadStackMode(TPadStackMode Mode);
    bool IsComplexStack() const;
    void GetTopMidBottomStack(Coord& TopX, Coord& MidX, Coord& BotX, Coord& TopY, Coord& MidY, Coord& BotY,
                              TShapeKind& TopShape, TShapeKind& MidShape, TShapeKind& BotShape) const;
    // Called by the file readers after they set the top, mid and bottom entries.
    void DeriveStackMode();

    // ---- geometry and names ----
    void GetPadRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    void GetEnclosingRotatedBox(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    void FillOutlineShape(TPrimShape& Shape, Integer Layer) const;
    void GetFullPadName(std::string& Text) const;
    // A new pair from the first to the last layer of the stack for a MultiLayer pad on a
    // board; nil otherwise.
    std::unique_ptr<TDrillLayerPair> GetDrillLayerPair() const;
    std::string GetName() const { return Name.Get(); }
    void SetName(std::string_view Text) { Name.Set(Text); }

    // ---- layer sizes, plane connections and the rule-value cache (PadCache.cpp) ----
    void UpdateStack() const;
    // The largest sizes each way over every layer (MaxXSizeCache, MaxYSizeCache) of a valid stack.
    void UpdateLargestSizes() const;
    void RefreshCache() const;
    TShapeKind GetShapeOnLayer(Integer Layer) const;
    Coord GetXSizeOnLayer(Integer Layer) const;
    Coord GetYSizeOnLayer(Integer Layer) const;
    TShapeKind GetShapeOnLayerRaw(Integer Layer) const;
    Coord GetXSizeOnLayerRaw(Integer Layer) const;
    Coord GetYSizeOnLayerRaw(Integer Layer) const;
    Coord GetMaxXSize() const;
    Coord GetMaxYSize() const;
    Coord GetPlaneSizeOnLayer(Integer Layer) const;
    TPlaneConnectStyle GetPlaneConnectStyleOnLayer(Integer Layer) const;
    bool IsConnectedToPlane(Integer Layer) const;
    void SetPlaneConnected(Integer Layer, bool On);
    void FindConnectedSplitPlanes() const;
    void UpdateCachedValues() const;
    void ResetPadCache() const;
    void ResetCachedValues() const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TPad>(); }

private:
    // The X (or Y) size on a layer by the table of the raw sizes.
    Coord SizeOnLayerRaw(Integer Layer, const Coord (&Entries)[PadStackEntries + 1]) const;
    void BoxFromSizes(Coord SX, Coord SY, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
};

// For a pad in a component: the designator text's string ("No Text" when empty), "-" and the
// pad name; otherwise the empty text.
void GetPadDesignatorAndName(const TPad& Pad, std::string& Text);

// False unless the pad is on a board, in a net and on MultiLayer; then whether its drill
// touches a plane-splitting primitive on an internal plane of the stack.
bool TouchesPlaneSplitPrimitives(const TPad& Pad);

}  // namespace trazelle
