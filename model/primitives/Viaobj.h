// Vias: plated holes that join copper layers, a round land of one diameter on every copper
// layer of the span from StartLayer to EndLayer. A via from TopLayer to BottomLayer is a
// through via; any other span makes it blind or buried. Which layers a via reaches follows the
// layer stack's order, not the layer numbers. Like a pad it connects to internal planes
// through split planes of its net and keeps the same rule-value cache.
#pragma once

#include "model/primitives/PadCache.h"
#include "model/primitives/Primitives.h"

#include <memory>

namespace trazelle {

class TDrillLayerPair;
class TLayerObject;

// The persistent fields of a via (ordered by size; no padding).
struct TViaFields {
    mutable TPrimitive* PlaneLinks[PlaneLinkCount] = {};  // split planes of layers 39 to 54; not owned
    Coord X = 0;
    Coord Y = 0;
    Coord Diameter = 500000;
    Coord HoleSize = 280000;
    mutable TPadRuleCache RuleCache;
    TLayer StartLayer = eTopLayer;
    TLayer EndLayer = eBottomLayer;
    Byte ViaReserved[6] = {};
};
static_assert(std::has_unique_object_representations_v<TViaFields>, "the via's state block must have no padding");

class TVia : public TPrimitive, public TViaFields {
public:
    TVia();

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
    void MarkOwnLayersUsed() override;
    void AttachToLayers() override;
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& Shapes) const override;
    void Mirror(Coord Axis, Integer Kind) override;
    // A via keeps its span when a component is flipped.
    void FlipLayer() override {}
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;
    Coord GetReliefConductorWidth() const override;
    Integer GetReliefEntries() const override;
    Coord GetReliefAirGap() const override;
    Coord GetSolderMaskExpansion() const override;
    Coord GetPowerPlaneClearance() const override;
    Coord GetReliefExpansion() const override;
    Byte GetPlaneConnectStyle() const override { return TPrimitive::GetPlaneConnectStyle(); }
    void SetTestPointTop(bool Value) override;
    void SetTestPointBottom(bool Value) override;
    // ---- its own virtual operation ----
    virtual void FillOutlineShape(TPrimShape& Shape, Integer Layer) const;

    bool IsThroughVia() const { return StartLayer == eTopLayer && EndLayer == eBottomLayer; }
    // Sets the end layer; a span left upside down (end above start) is turned round.
    void SetViaLayer(TLayer Value);
    // Of the layer objects of StartLayer and EndLayer, the one that comes first (last) in the
    // stack; nil off a board.
    TLayerObject* GetUpperLayerObject() const;
    TLayerObject* GetLowerLayerObject() const;
    bool IsConnectedToLayer(Integer Layer) const;
    Coord GetSizeOnLayer(Integer Layer) const;
    Byte GetShapeOnLayer(Integer Layer) const;
    TPlaneConnectStyle GetPlaneConnectStyleOnLayer(Integer Layer) const;
    void FindConnectedSplitPlanes() const;
    bool IsConnectedToPlane(Integer Layer) const;
    void SetPlaneConnected(Integer Layer, bool On);
    void UpdateCachedValues() const;
    void ResetCache() const { MarkRuleCacheStale(RuleCache); }
    bool TouchesPlaneSplitPrimitives() const;
    // A new pair from the upper to the lower layer on a board; nil off a board.
    std::unique_ptr<TDrillLayerPair> GetDrillLayerPair() const;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TVia>(); }
};

}  // namespace trazelle
