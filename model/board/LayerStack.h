// The layer stack of a board: one layer object for every layer id 1 to 82, the chain of the
// copper layers the board really has (signal layers and internal planes) from top to bottom,
// the dielectrics between them, and the drill pairs and mechanical layer pairs of the board.
//
// The chain is kept in the layer objects' PrevLayer and NextLayer ids (0 for none). TopLayer
// heads it and BottomLayer ends it; both are always in the stack. Layer objects are made once
// by the stack's constructor and never freed before it: a layer "added" to or "removed" from
// the stack only changes links. Links can come from a file, so every walk along them checks
// the ids and stops after 82 steps: a damaged chain never hangs or reaches outside the table.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TLayerStack;

// ---------------------------------------------------------------------------------------------
// Dielectrics.

using TDielectricType = Byte;
inline constexpr TDielectricType NoDielectric = 0;
inline constexpr TDielectricType Core = 1;
inline constexpr TDielectricType Prepreg = 2;
inline constexpr TDielectricType SurfaceMaterial = 3;

// "No Dielectric", "Core", "Prepreg", "Surface Material"; empty for other values.
std::string_view DielectricTypeName(Integer Type);

struct TDielectric {
    std::string Material = "FR-4";  // at most 255 characters
    TDielectricType DielectricType = NoDielectric;
    double DielectricConstant = 4.8;
    Coord DielectricHeight = 126000;
    friend bool operator==(const TDielectric&, const TDielectric&) = default;
};

// The solder resist above the top and below the bottom copper.
TDielectric SolderResistDielectric();

using TLayerStackStyle = Byte;
inline constexpr TLayerStackStyle LayerPairs = 0;
inline constexpr TLayerStackStyle InternalLayerPairs = 1;
inline constexpr TLayerStackStyle BuildUp = 2;

// "Layer Pairs", "Internal Layer Pairs", "Build-Up"; empty for other values.
std::string_view LayerStackStyleName(Integer Style);

// The initial user-visible name of a layer: "Top Layer", "Mid-Layer 1" ... "Via Holes";
// "NoLayer" for 0, empty above 82.
std::string DefaultLayerName(Integer Layer);

// Signal layers and internal planes.
inline constexpr bool IsCopperLayer(Integer L) { return IsSignalLayer(L) || IsInternalPlane(L); }

// ---------------------------------------------------------------------------------------------
// Layer objects.

class TLayerObject {
public:
    TLayerObject(TLayerStack* AStack, TLayer ALayerId);
    virtual ~TLayerObject() = default;
    TLayerObject(const TLayerObject&) = delete;
    TLayerObject& operator=(const TLayerObject&) = delete;

    // ---- virtual operations, in slot order ----
    virtual void GetName(std::string& Text) const { Text = Name; }
    virtual void GetDisplayName(std::string& Text) const { Text = Name; }
    // A new object of the same class for the same stack and id, filled by CopyTo.
    virtual std::unique_ptr<TLayerObject> Clone() const;
    // Copies everything but LayerId and Stack.
    virtual void CopyTo(TLayerObject& Dest) const;
    // Appends one line "Name : ... Id : ... Prev : ... Next : ... UsedByPrims : n".
    virtual void WriteDiagnostics(std::string& TextFile) const;

    std::string GetName() const { return Name; }
    void ResetDielectric() { Dielectric = TDielectric(); }
    bool IsInStack() const { return PrevLayer != 0 || NextLayer != 0; }
    // True when Other is met walking the next links down from this layer (never itself).
    bool IsAbove(const TLayerObject* Other) const;
    bool IsBelow(const TLayerObject* Other) const { return Other && Other->IsAbove(this); }
    void MoveBelow(TLayerObject* Anchor);
    void MoveAbove(TLayerObject* Anchor);

    TLayerStack* Stack;  // not owned
    TLayer LayerId;
    std::string Name;
    Coord CopperThickness = 14000;
    TDielectric Dielectric;  // the dielectric below this layer
    bool UsedByPrimitives = false;
    TLayer PrevLayer = 0;
    TLayer NextLayer = 0;
    bool MechanicalEnabled = false;
    bool SheetLinked = false;
};

inline constexpr std::string_view NoNetName = "(No Net)";

class TInternalPlane : public TLayerObject {
public:
    TInternalPlane(TLayerStack* AStack, TLayer ALayerId) : TLayerObject(AStack, ALayerId) {}

    // Name, " - ", net name.
    void GetDisplayName(std::string& Text) const override;
    std::unique_ptr<TLayerObject> Clone() const override;
    // Also PullBack, and the net name through SetNetName (which may link the plane into the
    // destination's stack).
    void CopyTo(TLayerObject& Dest) const override;

    void GetNetName(std::string& Text) const { Text = NetName; }
    // Stores the name; a plane that gets a net other than "(No Net)" and is not in the stack
    // is inserted into it.
    void SetNetName(const std::string& Text);

    Coord PullBack = 200000;
    std::string NetName{NoNetName};
};

// ---------------------------------------------------------------------------------------------
// The stack.

class TLayerStack {
public:
    static constexpr Integer LayerObjectCount = trazelle::LastLayer;  // ids 1 to 82

    explicit TLayerStack(TBoard* ABoard);
    ~TLayerStack();
    TLayerStack(const TLayerStack&) = delete;
    TLayerStack& operator=(const TLayerStack&) = delete;

    std::unique_ptr<TLayerStack> Clone() const;
    void CopyTo(TLayerStack& Dest) const;

    // The layer object of an id 1 to 82; nil otherwise.
    TLayerObject* GetLayerObject(Integer LayerId) const;
    // The plane object of an id 39 to 54; nil otherwise.
    TInternalPlane* GetPlane(Integer LayerId) const;

    TLayerObject* FirstLayer() const;
    TLayerObject* NextLayer(const TLayerObject* Layer) const;
    TLayerObject* PreviousLayer(const TLayerObject* Layer) const;
    TLayerObject* LastLayer() const;
    void InsertAfter(TLayerObject* Anchor, TLayerObject* Layer);
    void InsertBefore(TLayerObject* Anchor, TLayerObject* Layer);
    void RemoveLayer(TLayerObject* Layer);
    // Links a copper layer into the chain at its place (nothing when it is there already or
    // is not a copper layer).
    void InsertLayer(Integer LayerId);
    void ResetToTwoLayers();
    TLayerObject* LastPlaneInStack() const;
    TLayerObject* FirstFreeSignalLayer() const;
    TLayerObject* FirstFreePlane() const;
    Integer SignalLayerCount() const;
    void AssignDielectricTypes();

    // The stack's fields of a board header (see the .cpp for the keys); reading keeps the
    // values of the fields that are missing and needs a board (for the default unit).
    void WriteToParameters(std::string& Text) const;
    void ReadFromParameters(std::string_view Text);
    void WritePlanePullBacks(std::string& Text) const;
    void ReadPlanePullBacks(std::string_view Text);

    // Calls Proc(Layer) for each object of the chain from FirstLayer down; at most 82 steps.
    template <class F>
    void ForEachInChain(F&& Proc) const;

    TBoard* Board;  // not owned
    TDielectric TopDielectric = SolderResistDielectric();
    TDielectric BottomDielectric = SolderResistDielectric();
    TLayerStackStyle LayerStackStyle = LayerPairs;
    bool ShowTopDielectric = false;
    bool ShowBottomDielectric = false;

private:
    void LinkTwoLayers();
    TLayerObject* Linked(Integer Id) const { return Id >= 1 && Id <= LayerObjectCount ? Layers[Id].get() : nullptr; }

    std::array<std::unique_ptr<TLayerObject>, LayerObjectCount + 1> Layers;  // index 0 unused
};

template <class F>
void TLayerStack::ForEachInChain(F&& Proc) const {
    TLayerObject* L = FirstLayer();
    for (Integer Steps = 0; L && Steps < LayerObjectCount; ++Steps) {
        Proc(L);
        L = NextLayer(L);
    }
}

// ---------------------------------------------------------------------------------------------
// Drill pairs.

class TDrillLayerPair {
public:
    explicit TDrillLayerPair(TBoard* ABoard) : Board(ABoard) {}

    // Same board and layers; DrillDrawing and DrillGuide start false.
    std::unique_ptr<TDrillLayerPair> Clone() const;
    void CopyTo(TDrillLayerPair& Dest) const;
    // The same two layers in either order.
    bool IsSameAs(const TDrillLayerPair& Other) const;
    void Normalize();
    // Of the two layer objects, the one that lies above (below) the other in the stack;
    // nil without a board.
    TLayerObject* GetUpperLayerObject() const;
    TLayerObject* GetLowerLayerObject() const;

    TLayer LowLayer = eTopLayer;
    TLayer HighLayer = eBottomLayer;
    TBoard* Board;  // not owned
    bool DrillDrawing = false;
    bool DrillGuide = false;
};

// A new normalised pair from A to B.
std::unique_ptr<TDrillLayerPair> CreateDrillLayerPair(TBoard* Board, TLayer A, TLayer B);

// The drill pairs of a board. The list holds its pairs: removing an entry hands it back to
// the caller, clearing frees them. A new list already holds TopLayer-BottomLayer.
class TLayerPairList {
public:
    explicit TLayerPairList(TBoard* ABoard);

    // The new pair's index; -1 for a nil pair, and for a pair the list already holds (which is
    // then freed).
    Integer Add(std::unique_ptr<TDrillLayerPair> Pair);
    // Takes the entry out and hands it back; the TopLayer-BottomLayer pair (exactly 1 and 32)
    // and an index outside the list are refused with nil.
    std::unique_ptr<TDrillLayerPair> Delete(Integer Index);
    // The first pair with these layers in either order; nil when none.
    TDrillLayerPair* FindPair(TLayer A, TLayer B) const;
    Integer Count() const { return static_cast<Integer>(Pairs.size()); }
    TDrillLayerPair* Get(Integer Index) const;
    // Frees every pair.
    void Clear() { Pairs.clear(); }

    TBoard* Board;  // not owned

private:
    std::vector<std::unique_ptr<TDrillLayerPair>> Pairs;
};

// Fills List anew with TopLayer-BottomLayer and the pairs the stack's order and dielectrics
// imply.
void BuildDrillPairsFromStack(const TLayerStack& Stack, TLayerPairList& List);

// ---------------------------------------------------------------------------------------------
// Mechanical layer pairs: two mechanical layers that swap when a primitive is flipped.

struct TMechanicalLayerPair {
    TLayer L1 = 0;
    TLayer L2 = 0;
};

class TMechanicalLayerPairs {
public:
    // Appends without checking for duplicates.
    void AddPair(TLayer L1, TLayer L2) { Pairs.push_back({L1, L2}); }
    void Clear() { Pairs.clear(); }
    Integer Count() const { return static_cast<Integer>(Pairs.size()); }
    // Nil outside 0 to Count - 1.
    const TMechanicalLayerPair* GetPair(Integer Index) const;
    void CopyTo(TMechanicalLayerPairs& Dest) const { Dest.Pairs = Pairs; }
    std::unique_ptr<TMechanicalLayerPairs> Clone() const;
    bool IsLayerPaired(TLayer Layer) const;
    bool PairExists(TLayer A, TLayer B) const;
    // Removes the first pair with these layers in either order; true when one was found.
    bool RemovePair(TLayer A, TLayer B);
    // The other layer of the first pair that holds Layer; false and Layer unchanged when
    // none does.
    bool GetPairedLayer(TLayer& Layer) const;

    // MechPair<n>L1 and MechPair<n>L2 as layer names; reading appends the complete pairs
    // n = 0, 1, ... up to the first incomplete one.
    void WriteToParameters(std::string& Text) const;
    void ReadFromParameters(std::string_view Text);

private:
    std::vector<TMechanicalLayerPair> Pairs;
};

}  // namespace trazelle
