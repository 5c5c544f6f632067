// Object ids, object kinds, layers and the sets over them: the small vocabulary every board
// object and every walk over a board speaks.
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Object ids: the class of a primitive.

using TObjectId = Byte;

inline constexpr TObjectId eNoObject = 0;
inline constexpr TObjectId eArcObject = 1;
inline constexpr TObjectId ePadObject = 2;
inline constexpr TObjectId eViaObject = 3;
inline constexpr TObjectId eTrackObject = 4;
inline constexpr TObjectId eTextObject = 5;
inline constexpr TObjectId eFillObject = 6;
inline constexpr TObjectId eConnectionObject = 7;
inline constexpr TObjectId eNetObject = 8;
inline constexpr TObjectId eComponentObject = 9;
inline constexpr TObjectId ePolyObject = 10;
inline constexpr TObjectId eDimensionObject = 11;
inline constexpr TObjectId eCoordinateObject = 12;
inline constexpr TObjectId eClassObject = 13;
inline constexpr TObjectId eRuleObject = 14;
inline constexpr TObjectId eFromToObject = 15;
inline constexpr TObjectId eViolationObject = 16;
inline constexpr TObjectId eEmbeddedObject = 17;
inline constexpr TObjectId eTraceObject = 18;
inline constexpr TObjectId eSpareViaObject = 19;
inline constexpr TObjectId eBoardObject = 20;
inline constexpr TObjectId eBoardOutlineObject = 21;
inline constexpr TObjectId LastObjectId = 21;

// "NoObject", "Arc", ... "BoardOutline"; the empty text for ids above 21.
std::string_view ObjectIdName(Integer Id);

// ---------------------------------------------------------------------------------------------
// Object kinds: the finer kind that indexes the per-kind tables.

using TObjectKind = Byte;

inline constexpr TObjectKind eNoKind = 0;
// 1 to 10 as the object ids.
inline constexpr TObjectKind eFirstDimensionKind = 11;  // 10 plus the dimension kind 1..10
inline constexpr TObjectKind eCoordinateKind = 21;
inline constexpr TObjectKind eClassKind = 22;
inline constexpr TObjectKind eFirstRuleKind = 23;  // 23 plus the rule kind 0..49
inline constexpr TObjectKind eFromToKind = 73;
inline constexpr TObjectKind eViolationKind = 74;
inline constexpr TObjectKind eBoardKind = 75;
inline constexpr TObjectKind eBoardOutlineKind = 76;
inline constexpr TObjectKind eGroupKind = 77;
inline constexpr TObjectKind eClipboardKind = 78;
inline constexpr TObjectKind eSplitPlaneKind = 79;
inline constexpr TObjectKind ePolygonKind = 80;
inline constexpr TObjectKind LastObjectKind = 80;

inline constexpr Integer RuleKindCount = 50;
// The name of each rule kind as records and parameters write it; also a new rule's default
// name.
inline constexpr std::array<std::string_view, RuleKindCount> RuleKindNames{"Clearance",
                                                                           "ParallelSegment",
                                                                           "Width",
                                                                           "Length",
                                                                           "MatchedLengths",
                                                                           "StubLength",
                                                                           "PlaneConnect",
                                                                           "RoutingTopology",
                                                                           "RoutingPriority",
                                                                           "RoutingLayers",
                                                                           "RoutingCorners",
                                                                           "RoutingVias",
                                                                           "PlaneClearance",
                                                                           "SolderMaskExpansion",
                                                                           "PasteMaskExpansion",
                                                                           "ShortCircuit",
                                                                           "UnRoutedNet",
                                                                           "ViasUnderSMD",
                                                                           "MaximumViaCount",
                                                                           "MinimumAnnularRing",
                                                                           "PolygonConnect",
                                                                           "AcuteAngle",
                                                                           "RoomDefinition",
                                                                           "SMDToCorner",
                                                                           "ComponentClearance",
                                                                           "ComponentOrientations",
                                                                           "PermittedLayers",
                                                                           "NetsToIgnore",
                                                                           "SignalStimulus",
                                                                           "OvershootFalling",
                                                                           "OvershootRising",
                                                                           "UndershootFalling",
                                                                           "UndershootRising",
                                                                           "MaxMinImpedance",
                                                                           "SignalTopValue",
                                                                           "SignalBaseValue",
                                                                           "FlightTimeRising",
                                                                           "FlightTimeFalling",
                                                                           "LayerStack",
                                                                           "SlopeRising",
                                                                           "SlopeFalling",
                                                                           "SupplyNets",
                                                                           "HoleSize",
                                                                           "Testpoint",
                                                                           "TestPointUsage",
                                                                           "UnConnectedPin",
                                                                           "SMDToPlane",
                                                                           "SMDNeckDown",
                                                                           "LayerPairs",
                                                                           "FanoutControl"};

// ---------------------------------------------------------------------------------------------
// Layers.

using TLayer = Byte;

inline constexpr TLayer eNoLayer = 0;
inline constexpr TLayer eTopLayer = 1;
inline constexpr TLayer eMidLayer1 = 2;
inline constexpr TLayer eMidLayer30 = 31;
inline constexpr TLayer eBottomLayer = 32;
inline constexpr TLayer eTopOverlay = 33;
inline constexpr TLayer eBottomOverlay = 34;
inline constexpr TLayer eTopPaste = 35;
inline constexpr TLayer eBottomPaste = 36;
inline constexpr TLayer eTopSolder = 37;
inline constexpr TLayer eBottomSolder = 38;
inline constexpr TLayer eInternalPlane1 = 39;
inline constexpr TLayer eInternalPlane16 = 54;
inline constexpr TLayer eDrillGuide = 55;
inline constexpr TLayer eKeepOutLayer = 56;
inline constexpr TLayer eMechanical1 = 57;
inline constexpr TLayer eMechanical16 = 72;
inline constexpr TLayer eDrillDrawing = 73;
inline constexpr TLayer eMultiLayer = 74;
inline constexpr TLayer eConnectLayer = 75;
inline constexpr TLayer eBackGroundLayer = 76;
inline constexpr TLayer eDRCErrorLayer = 77;
inline constexpr TLayer eHighlightLayer = 78;
inline constexpr TLayer eGridColor1 = 79;
inline constexpr TLayer eGridColor10 = 80;
inline constexpr TLayer ePadHoleLayer = 81;
inline constexpr TLayer eViaHoleLayer = 82;
inline constexpr TLayer LastLayer = 82;
// Primitives lie on layers 1 to this one.
inline constexpr TLayer LastObjectLayer = 75;

// "NoLayer", "TopLayer", "MidLayer1" ... "ViaHoleLayer"; the empty text above 82.
std::string_view LayerName(Integer Layer);

inline constexpr bool IsSignalLayer(Integer L) { return L >= eTopLayer && L <= eBottomLayer; }
inline constexpr bool IsInternalPlane(Integer L) { return L >= eInternalPlane1 && L <= eInternalPlane16; }
inline constexpr bool IsMechanicalLayer(Integer L) { return L >= eMechanical1 && L <= eMechanical16; }

// ---------------------------------------------------------------------------------------------
// Layer sets: 88 bits, bit n for layer n (the bits above 82 are never set by the model, but
// the set keeps them so that files and interfaces move all 11 bytes unchanged).

class LayerSet {
public:
    static constexpr std::size_t Bits = 88;

    constexpr LayerSet() = default;
    LayerSet(std::initializer_list<Integer> Layers) {
        for (Integer L : Layers) Include(L);
    }
    // Layers From to To, both included.
    static LayerSet Range(Integer From, Integer To);
    static LayerSet All();

    bool Contains(Integer L) const { return L >= 0 && static_cast<std::size_t>(L) < Bits && B[L]; }
    LayerSet& Include(Integer L) {
        if (L >= 0 && static_cast<std::size_t>(L) < Bits) B.set(L);
        return *this;
    }
    LayerSet& Exclude(Integer L) {
        if (L >= 0 && static_cast<std::size_t>(L) < Bits) B.reset(L);
        return *this;
    }
    bool Empty() const { return B.none(); }
    std::size_t Count() const { return B.count(); }

    LayerSet& operator|=(const LayerSet& O) {
        B |= O.B;
        return *this;
    }
    LayerSet& operator&=(const LayerSet& O) {
        B &= O.B;
        return *this;
    }
    LayerSet& operator-=(const LayerSet& O) {
        B &= ~O.B;
        return *this;
    }
    friend LayerSet operator|(LayerSet A, const LayerSet& O) { return A |= O; }  // union
    friend LayerSet operator&(LayerSet A, const LayerSet& O) { return A &= O; }  // intersection
    friend LayerSet operator-(LayerSet A, const LayerSet& O) { return A -= O; }  // difference
    friend bool operator==(const LayerSet& A, const LayerSet& O) { return A.B == O.B; }
    // A is a subset of O.
    bool SubsetOf(const LayerSet& O) const { return (B & ~O.B).none(); }

    // The 11 bytes of the set, byte k holding layers 8k to 8k+7 (bit 0 the lowest).
    void ToBytes(Byte (&Out)[11]) const;
    static LayerSet FromBytes(const Byte (&In)[11]);

private:
    std::bitset<Bits> B;
};

extern const LayerSet SignalLayers;  // 1 to 32
extern const LayerSet InternalPlanes;  // 39 to 54
extern const LayerSet MechanicalLayers;  // 57 to 72

// ---------------------------------------------------------------------------------------------
// Object sets: bit n for object id n.

using ObjectSet = Cardinal;

inline constexpr ObjectSet ObjectBit(Integer Id) { return Id >= 0 && Id < 32 ? Cardinal{1} << Id : 0; }
inline constexpr ObjectSet MakeObjectSet(std::initializer_list<Integer> Ids) {
    ObjectSet S = 0;
    for (Integer Id : Ids) S |= ObjectBit(Id);
    return S;
}
inline constexpr bool InObjectSet(ObjectSet S, Integer Id) { return (S & ObjectBit(Id)) != 0; }
// Every board object, ids 1 to 17.
inline constexpr ObjectSet AllObjects = 0x3FFFE;
inline constexpr ObjectSet EmptyObjectSet = 0;
// The objects that lie on layers by themselves: the primitives, connections and the rules (a
// room lies on its layer too). Spatial walks and the rule scopes go over these.
inline constexpr ObjectSet PrimitiveKinds = MakeObjectSet(
    {eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eConnectionObject, eRuleObject});
// The groups that own children through a link of their own kind in each child: nets,
// components, polygons, dimensions and coordinates.
inline constexpr ObjectSet OwnerKinds =
    MakeObjectSet({eNetObject, eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject});
inline constexpr bool IsOwnerKind(TObjectId Id) { return InObjectSet(OwnerKinds, Id); }

}  // namespace trazelle
