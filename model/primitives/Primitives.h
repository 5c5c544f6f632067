// The primitive base: what every object on a board has (object id, layer, three flag words,
// its board, the links to the groups that own it, its violation list) and the table of
// virtual operations that the rest of the module calls without knowing the concrete kind.
//
// State blocks
// ------------
// The persistent fields of TPrimitive live in TPrimitiveFields, a trivially copyable block
// without padding that TPrimitive inherits, so that the fields keep their own names
// (P->Layer, P->Net) and the snapshot machinery of TContainedObject copies the block as one
// piece. A kind adds its own block the same way and chains WriteState/ReadState:
//
//     struct TTrackFields { Coord X1, Y1, X2, Y2, Width; Integer Reserved; };
//     class TTrack : public TPrimitive, public TTrackFields {
//     protected:
//         void WriteState(TStateImage& I) const override {
//             TPrimitive::WriteState(I);
//             I.Put(static_cast<const TTrackFields&>(*this));
//         }
//         void ReadState(const TStateImage& I, std::size_t& Pos) override {
//             TPrimitive::ReadState(I, Pos);
//             I.Get(static_cast<TTrackFields&>(*this), Pos);
//         }
//     };
//
// Next, Prev (the board-list links), Violations and the spatial node are outside every block:
// restoring a snapshot never breaks the board's lists or loses violations.
//
// Owner links
// -----------
// Net, Polygon, Component, Coordinate and Dimension name the groups that own the primitive;
// the matching ownership bit says whether the primitive is registered with that group. While
// a file is read a link may hold a save index (0 to 64000) instead of an object; only a value
// for which IsObjectReference holds is ever used as an object. The groups are a later unit:
// the primitive reaches them through TOwnerServices, which that unit installs.
#pragma once

#include "geometry/plane/PrimShape.h"
#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"
#include "services/ServiceSlot.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPoly;
class TComp;
class TCoordinate;
class TDimension;
class TViolation;
class TPrimitive;
struct TPlaneConnectRuleValues;

// The view interface handed to property dialogs and interactive placement (the board view
// subsystem defines it).
class IPCBGraphicalViewInterface;

// ---------------------------------------------------------------------------------------------
// Flag words.

// Attributes.
inline constexpr Word atTempFlag1 = 1;
inline constexpr Word atTempFlag2 = 2;
inline constexpr Word atTempFlag4 = 4;
inline constexpr Word atDRCError = 8;
inline constexpr Word atSelected = 16;
inline constexpr Word atTempFlag32 = 32;
inline constexpr Word atLocked = 64;
inline constexpr Word atHidden = 128;
inline constexpr Word atTemplate = 256;
inline constexpr Word atPolygonOutline = 512;
inline constexpr Word atTestPointTop = 2048;
inline constexpr Word atKeepout = 4096;
inline constexpr Word atTestPointBottom = 8192;
inline constexpr Word atTearDrop = 0x4000;
inline constexpr Word atNotUserRouted = 0x8000;

// Ownership.
inline constexpr Byte owInBoard = 1;
inline constexpr Byte owInPolygon = 2;
inline constexpr Byte owInComponent = 8;
inline constexpr Byte owInNet = 16;
inline constexpr Byte owInCoordinate = 32;
inline constexpr Byte owInDimension = 64;

// EnableFlags.
inline constexpr Word enDisabled = 1;
inline constexpr Word enTentingTop = 2;
inline constexpr Word enTentingBottom = 4;
inline constexpr Word enDisabledByNet = 8;
inline constexpr Word enDisabledByPolygon = 16;
inline constexpr Word enDisabledByComponent = 32;
inline constexpr Word enDisabledByCoordinate = 64;
inline constexpr Word enDisabledByDimension = 128;
// Remembers, while the board shows one object alone, that the object was disabled before.
inline constexpr Word enKeepDisabled = 256;

// The largest owner-link value that is a save index rather than an object.
inline constexpr std::intptr_t MaxSaveIndexLink = 64000;

// True for a link value that names an object: above 64000 or below 0 as a signed integer.
inline bool IsObjectReference(const void* Link) {
    const auto V = reinterpret_cast<std::intptr_t>(Link);
    return V > MaxSaveIndexLink || V < 0;
}
// A link holding a save index, as the file readers store it until they resolve it.
template <class T>
T* SaveIndexLink(Integer Index) {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(Index));
}

// ---------------------------------------------------------------------------------------------
// Point lists that primitives fill with their connection and snap points (numbered from 1).

class EPointListFull : public platform::Exception {
public:
    using platform::Exception::Exception;
};

struct TCoordinates {
    static constexpr Integer Capacity = 200;
    Coord X[Capacity] = {};
    Coord Y[Capacity] = {};
    TLayer Layer[Capacity] = {};
    Integer Count = 0;

    // Appends a point; a full list raises EPointListFull.
    void Add(Coord AX, Coord AY, TLayer ALayer);
};

using TPrimShapeList = std::vector<TPrimShape>;

// ---------------------------------------------------------------------------------------------
// The persistent fields of every primitive (ordered by size; no padding).

struct TPrimitiveFields {
    TBoard* Board = nullptr;  // the board it belongs to; not owned
    TNet* Net = nullptr;  // owner links (see the header comment)
    TPoly* Polygon = nullptr;
    TComp* Component = nullptr;
    TCoordinate* Coordinate = nullptr;
    TDimension* Dimension = nullptr;
    void* ConnectivityNode = nullptr;  // its node in the net-connectivity graph; not owned
    void* RouterLink = nullptr;  // the autorouter's object while it runs; not owned
    Integer SaveIndex = 0;  // running number per object id while a board is written
    Integer QueryCacheIndex = -1;  // entry in the query-result cache, -1 for none
    Word Attributes = 0;
    Word EnableFlags = 0;  // a rule keeps its pending priority here while read
    Word Tag = 0;  // scratch word for algorithms
    Byte Ownership = 0;
    TObjectId ObjectId = eNoObject;  // set by each constructor, never changed
    TLayer Layer = eTopLayer;
    Byte Reserved[7] = {};
};
static_assert(std::has_unique_object_representations_v<TPrimitiveFields>,
              "the primitive's state block must have no padding");

// ---------------------------------------------------------------------------------------------
// The primitive.

class TPrimitive : public TContainedObject, public TPrimitiveFields {
public:
    TPrimitive();
    ~TPrimitive() override;

    // Drops what the query-result cache keeps for this object. Only changes of board objects
    // reach the cache, so a scratch object that rule lookups see calls it whenever it is moved
    // or reshaped between lookups; without an entry it costs one comparison.
    void ForgetQueryResults();

    // Every kind of primitive is made in the module's pool of blocks (model/base/PrimitivePool.h),
    // so the objects of a board lie together; the virtual destructor hands delete the size of
    // the most derived kind. Over-aligned kinds go to the global heap.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;
    static void* operator new(std::size_t Size, std::align_val_t Align) { return ::operator new(Size, Align); }
    static void operator delete(void* Block, std::size_t Size, std::align_val_t Align) noexcept {
        ::operator delete(Block, Size, Align);
    }

    // ---- virtual operations, in slot order --------------------------------------------------
    // (TContainedObject's PushState, PopState, DropState and GetMemorySize come first; its
    // PopState keeps Next, Prev and Violations, which lie outside the state blocks.)
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool Value);
    virtual TObjectKind GetObjectKind() const;
    // A new object of the same class with this one copied into it; the caller owns it.
    virtual std::unique_ptr<TPrimitive> Replicate(bool Flag) const;
    virtual void CopyTo(TPrimitive& Dest, bool Flag) const;
    virtual void SetDefaults();
    virtual Coord GetX() const { return 0; }
    virtual Coord GetY() const { return 0; }
    virtual void SetX(Coord /*Value*/) {}
    virtual void SetY(Coord /*Value*/) {}
    virtual bool HitTest(Coord X, Coord Y) const;
    virtual Integer GetViolationCount() const;
    virtual void GetExtentRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    virtual void GetSelectionRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    virtual void GetPaintRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    virtual void BeginModify();
    // 7 means nothing was changed.
    virtual Integer EditProperties(IPCBGraphicalViewInterface* View);
    virtual void EndModify();
    virtual bool IsHidden() const;
    virtual bool Validate() { return true; }
    // Marks on the board the layers the object uses (MarkOwnLayersUsed), and the error layer
    // when the object has a violation.
    void MarkLayersUsed();
    // The layers the object uses, without the error layer: a walk of the whole board marks that
    // one by itself.
    virtual void MarkOwnLayersUsed();
    virtual bool IsDegenerate() const { return false; }
    // Joins the owners the links name that are on the board, then the object's layers
    // (AttachToLayers).
    virtual void AttachToOwners();
    // The layer stack takes in the signal or plane layers the object lies on that it lacks, a
    // mechanical layer is enabled, and the board marks the layer used.
    virtual void AttachToLayers();
    virtual void DetachFromOwners();
    virtual void Rebuild() {}
    virtual bool GetConnectionPoints(TCoordinates& /*Points*/) const { return false; }
    virtual bool GetSnapPoints(TCoordinates& Points) const { return GetConnectionPoints(Points); }
    virtual bool GetNearestConnectionPoint(Coord X, Coord Y, Coord& PX, Coord& PY) const;
    virtual bool GetNearestSnapPoint(Coord X, Coord Y, Coord& PX, Coord& PY) const;
    virtual void GetOutlineShapes(TPrimShapeList& /*Shapes*/) const {}
    virtual void InvalidateNetConnectivity();
    virtual void HideNetConnections();
    virtual void ShowNetConnections();
    virtual void MoveByXY(Coord DX, Coord DY);
    // Kind 0 mirrors about the line X = Axis, 1 about Y = Axis.
    virtual void Mirror(Coord /*Axis*/, Integer /*Kind*/) {}
    virtual void FlipLayer();
    virtual void RotateAroundXY(Coord /*X*/, Coord /*Y*/, double /*Angle*/) {}
    // Arcs, pads, vias and tracks on a board: something of the same net touches it.
    virtual bool HasSameNetConnections() const;
    // The one net that the objects touching a net-less arc, pad, via, track or fill (keep-outs
    // aside) and their polygons belong to; nil when there is none or more than one.
    TNet* FindCommonConnectedNet() const;
    // Moves an arc, pad, via, track or fill into the net FindCommonConnectedNet finds, inside
    // one modify bracket; false when it finds none.
    bool AssignNetFromConnections();

    // ---- Parameter records ------------------------------------------------------------------------
    // "Keepout" (TRUE, FALSE or TOGGLE) sets the keep-out state and leaves the record with
    // "$Description"; then false for an empty record, else the record is read (version 5).
    bool SetStateFromText(std::string& Text);
    // True when the record gives the location ("Location.x" and ".y", or both corners); else,
    // with a view, the object moves to the view's cursor and its kind's editor places it (true
    // when completed); false without a view.
    virtual bool PlaceFromParameters(std::string_view Text, IPCBGraphicalViewInterface* View);
    // The file formats' reader or writer of that version (services/formats/ParameterRecordServices.h).
    void ReadParametersV5(std::string_view Text);
    void WriteParametersV5(std::string& Text) const;
    void ReadParametersV4(std::string_view Text);
    void WriteParametersV4(std::string& Text) const;
    void ReadParametersV3(std::string_view Text);
    void WriteParametersV3(std::string& Text) const;

    // ---- View notices (through the board's view manager; nothing off a board) -----------------------
    void HideInViews();
    void ShowInViews();
    // The image drawn by inversion is inverted again.
    void EraseFromViews();
    void DisplayInViews(Integer A, Integer B);
    virtual void GetIdentifier(std::string& Text) const;
    virtual void GetDescription(std::string& Text) const;
    virtual void GetDetailText(std::string& Text) const;
    virtual void GetHint(std::string& Text) const { GetDescription(Text); }
    virtual void SetBoard(TBoard* ABoard) { Board = ABoard; }
    virtual Coord GetReliefConductorWidth() const;
    virtual Integer GetReliefEntries() const;
    virtual Coord GetReliefAirGap() const;
    virtual Coord GetPasteMaskExpansion() const;
    virtual Coord GetSolderMaskExpansion() const;
    virtual Coord GetPowerPlaneClearance() const;
    virtual Coord GetReliefExpansion() const;
    virtual Byte GetPlaneConnectStyle() const;
    // The governing power plane connect rule's values (the defaults without one): the five
    // values above of that rule, from one rule lookup.
    TPlaneConnectRuleValues GetPlaneConnectValues() const;
    // The values an object takes where no rule of the kind governs it.
    static constexpr Byte PlaneConnectStyleFallback = 0;  // relief
    static constexpr Coord ReliefExpansionFallback = 200000;
    static constexpr Coord ReliefConductorWidthFallback = 100000;
    static constexpr Integer ReliefEntriesFallback = 4;
    static constexpr Coord ReliefAirGapFallback = 100000;
    static constexpr Coord PasteMaskExpansionFallback = 0;
    static constexpr Coord SolderMaskExpansionFallback = 40000;
    static constexpr Coord PowerPlaneClearanceFallback = 200000;

    // Flag pairs.
    virtual bool GetTempFlag32() const { return TestAttributes(atTempFlag32); }
    virtual void SetTempFlag32(bool V) { PutAttributes(atTempFlag32, V); }
    virtual bool GetDRCError() const;
    virtual void SetDRCError(bool V) { PutAttributes(atDRCError, V); }
    virtual bool GetTempFlag2() const { return TestAttributes(atTempFlag2); }
    virtual void SetTempFlag2(bool V) { PutAttributes(atTempFlag2, V); }
    virtual bool GetTempFlag4() const { return TestAttributes(atTempFlag4); }
    virtual void SetTempFlag4(bool V) { PutAttributes(atTempFlag4, V); }
    virtual bool GetTempFlag1() const { return TestAttributes(atTempFlag1); }
    virtual void SetTempFlag1(bool V) { PutAttributes(atTempFlag1, V); }
    virtual bool GetVisible() const { return !TestAttributes(atHidden); }
    virtual void SetVisible(bool V) { PutAttributes(atHidden, !V); }
    virtual bool GetMoveable() const { return !TestAttributes(atLocked); }
    virtual void SetMoveable(bool V) final { PutAttributes(atLocked, !V); }
    virtual bool GetUserRouted() const { return !TestAttributes(atNotUserRouted); }
    virtual void SetUserRouted(bool V) final { PutAttributes(atNotUserRouted, !V); }
    virtual bool GetTearDrop() const { return TestAttributes(atTearDrop); }
    virtual void SetTearDrop(bool V) final { PutAttributes(atTearDrop, V); }
    virtual bool GetTenting() const { return TestEnableFlags(enTentingTop | enTentingBottom); }
    virtual void SetTenting(bool V) { PutEnableFlags(enTentingTop | enTentingBottom, V); }
    virtual bool GetTentingTop() const { return TestEnableFlags(enTentingTop); }
    virtual void SetTentingTop(bool V) final { PutEnableFlags(enTentingTop, V); }
    virtual bool GetTentingBottom() const { return TestEnableFlags(enTentingBottom); }
    virtual void SetTentingBottom(bool V) final { PutEnableFlags(enTentingBottom, V); }
    virtual bool GetTestPointTop() const { return TestAttributes(atTestPointTop); }
    virtual void SetTestPointTop(bool V);
    virtual bool GetTestPointBottom() const { return TestAttributes(atTestPointBottom); }
    virtual void SetTestPointBottom(bool V);
    virtual bool GetKeepout() const { return TestAttributes(atKeepout); }
    virtual void SetKeepout(bool V) final { PutAttributes(atKeepout, V); }
    virtual bool GetNotTemplate() const { return !TestAttributes(atTemplate); }
    virtual void SetNotTemplate(bool V) { PutAttributes(atTemplate, !V); }
    virtual bool GetPolygonOutline() const { return TestAttributes(atPolygonOutline); }
    virtual void SetPolygonOutline(bool V) final { PutAttributes(atPolygonOutline, V); }
    virtual bool GetInBoard() const { return TestOwnership(owInBoard); }
    virtual void SetInBoard(bool V);
    virtual bool GetInPolygon() const { return TestOwnership(owInPolygon); }
    virtual void SetInPolygon(bool V) { PutOwnership(owInPolygon, V); }
    virtual bool GetInComponent() const { return TestOwnership(owInComponent); }
    virtual void SetInComponent(bool V) { PutOwnership(owInComponent, V); }
    virtual bool GetInNet() const { return TestOwnership(owInNet); }
    virtual void SetInNet(bool V) { PutOwnership(owInNet, V); }
    virtual bool GetInCoordinate() const { return TestOwnership(owInCoordinate); }
    virtual void SetInCoordinate(bool V) { PutOwnership(owInCoordinate, V); }
    virtual bool GetInDimension() const { return TestOwnership(owInDimension); }
    virtual void SetInDimension(bool V) { PutOwnership(owInDimension, V); }

    // The operation code is ignored by the base.
    virtual bool CanEditIndependently(Integer Operation) const;
    virtual TNet* GetEffectiveNet() const;
    virtual TComp* GetEffectiveComponent() const;

    // ---- non-virtual operations ---------------------------------------------------------------
    bool TestAttributes(Word Mask) const { return (Attributes & Mask) != 0; }
    void SetAttributes(Word Mask) { Attributes = static_cast<Word>(Attributes | Mask); }
    void ClearAttributes(Word Mask) { Attributes = static_cast<Word>(Attributes & ~Mask); }
    void PutAttributes(Word Mask, bool V) { V ? SetAttributes(Mask) : ClearAttributes(Mask); }
    bool TestOwnership(Byte Mask) const { return (Ownership & Mask) != 0; }
    void SetOwnership(Byte Mask) { Ownership = static_cast<Byte>(Ownership | Mask); }
    void ClearOwnership(Byte Mask) { Ownership = static_cast<Byte>(Ownership & ~Mask); }
    void PutOwnership(Byte Mask, bool V) { V ? SetOwnership(Mask) : ClearOwnership(Mask); }
    bool TestEnableFlags(Word Mask) const { return (EnableFlags & Mask) != 0; }
    void SetEnableFlags(Word Mask) { EnableFlags = static_cast<Word>(EnableFlags | Mask); }
    void ClearEnableFlags(Word Mask) { EnableFlags = static_cast<Word>(EnableFlags & ~Mask); }
    void PutEnableFlags(Word Mask, bool V) { V ? SetEnableFlags(Mask) : ClearEnableFlags(Mask); }

    bool GetSelected() const { return TestAttributes(atSelected); }
    void SetSelected(bool Value);
    void SetSelectedBit(bool Value) { PutAttributes(atSelected, Value); }

    bool GetEnabledDirectly() const { return !TestEnableFlags(enDisabled); }
    bool GetKeepDisabled() const { return TestEnableFlags(enKeepDisabled); }
    void SetKeepDisabled(bool Value) { PutEnableFlags(enKeepDisabled, Value); }
    // The disable-through-owner bits (set when Value is false).
    void SetEnabledThroughNet(bool Value) { PutEnableFlags(enDisabledByNet, !Value); }
    void SetEnabledThroughComponent(bool Value) { PutEnableFlags(enDisabledByComponent, !Value); }
    void SetEnabledThroughPolygon(bool Value) { PutEnableFlags(enDisabledByPolygon, !Value); }
    void SetEnabledThroughCoordinate(bool Value) { PutEnableFlags(enDisabledByCoordinate, !Value); }
    void SetEnabledThroughDimension(bool Value) { PutEnableFlags(enDisabledByDimension, !Value); }

    bool IsTopLevelObject() const;
    bool IsSignalCopper() const;
    void MoveToXY(Coord X, Coord Y) { MoveByXY(X - GetX(), Y - GetY()); }
    void RotateAroundLocation(double Angle) { RotateAroundXY(GetX(), GetY(), Angle); }
    TPrimShapeList GetOutlineShapeList() const;
    bool GetNearestSnapPointIndex(Coord X, Coord Y, Integer& Index) const;
    bool GetSnapPoint(Integer Index, Coord& X, Coord& Y) const;
    Coord GetBoardOriginX() const;
    Coord GetBoardOriginY() const;
    void ReindexSpatial();
    Integer EditPrimitiveWithDialog(IPCBGraphicalViewInterface* View);
    bool ConfirmLockedEdit() const;
    void RestoreOwnerMemberships();
    Coord GetMinWidthRuleValue() const;
    Integer GetRoutingTopology() const;
    Coord GetViaStyleWidth() const;
    Cardinal GetHighlightColor() const;

    // The snapshot's copy of the persistent fields; nil when there is no snapshot.
    bool GetSnapshotFields(TPrimitiveFields& Fields) const;

    // Violations that name this primitive (owned container, TViolation items not owned);
    // nil until the first one attaches itself.
    std::unique_ptr<TContainer> Violations;
    // The links of the board list that holds the primitive; only the board writes them.
    TPrimitive* Next = nullptr;
    TPrimitive* Prev = nullptr;

protected:
    TPrimitive(const TPrimitive&) = delete;
    TPrimitive& operator=(const TPrimitive&) = delete;

    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

    // The kind that Replicate makes; each concrete kind overrides it.
    virtual std::unique_ptr<TPrimitive> CreateSameKind() const;

private:
    bool IsMembershipKind() const;
    bool NearestOf(bool Snap, Coord X, Coord Y, Coord& PX, Coord& PY, Integer& Index) const;
};

// True for arcs, pads, vias, tracks, texts, fills, connections and rules: the kinds whose
// effective owners and memberships follow the ownership bits.
bool IsMembershipKindId(TObjectId Id);
// True for arcs, pads, vias, tracks, texts, fills, connections: the kinds the board indexes.
bool IsSpatialKindId(TObjectId Id);

// ---------------------------------------------------------------------------------------------
// What a primitive asks of the groups that own it. The group unit answers (its class is the
// slot's default); the base class's answers, which report EOwnerServicesMissing, are reached
// only by a fake that leaves an operation out.

class EOwnerServicesMissing : public platform::Exception {
public:
    using platform::Exception::Exception;
};

enum class TOwnerKind : Byte { Net, Polygon, Component, Coordinate, Dimension };

class TOwnerServices {
public:
    virtual ~TOwnerServices() = default;
    // The owner named by a link, as a primitive.
    virtual TPrimitive* AsPrimitive(TOwnerKind Kind, void* Owner);
    // The owner group's AddPrimitive / RemovePrimitive with the child.
    virtual void AddToOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child);
    virtual void RemoveFromOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child);
    // Net operations: mark its connectivity dirty (and send its end-modify event), hide or show
    // its connection lines, its colour.
    virtual void InvalidateNetConnectivity(TNet* Net);
    virtual void HideNetConnections(TNet* Net);
    virtual void ShowNetConnections(TNet* Net);
    virtual Cardinal GetNetColor(TNet* Net);
    // The polygon's net link.
    virtual TNet* GetPolygonNet(TPoly* Polygon);
    // The dimension kind (8 = Original).
    virtual Byte GetDimensionKind(TDimension* Dimension);
    // True when Text is the designator or comment text of the component.
    virtual bool IsComponentText(TComp* Component, const TPrimitive* Text);
    // The string of the component's designator text; false when it has no designator text.
    virtual bool GetComponentDesignator(TComp* Component, std::string& Text);
};

// The group unit answers (model/groups/Groupobj.cpp); a test may install a fake (nil restores
// the group unit).
TRAZELLE_SERVICE_SLOT_DECLARE(TOwnerServices, OwnerServices)

// A primitive nobody else holds any more: freed unless it is a board member, which belongs to
// the board's lists.
inline void FreeUnlessOnBoard(TPrimitive* P) {
    if (P && !P->GetInBoard()) delete P;
}

// Set by the file readers while they build a board or library; while it is set, Validate of
// groups, components, polygons, dimensions, texts and coordinate markers returns at once (the
// readers validate every object after the load).
inline bool ValidationSuspended = false;

}  // namespace trazelle
