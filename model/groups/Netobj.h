// Nets, connection lines and from-tos.
//
// A net (TNet) is a named group of the electrical primitives that must be connected: arcs,
// pads, vias, tracks, fills, connections and rules on the signal layers, MultiLayer or
// ConnectLayer. A member points back to its net (Net link) and has its in-net bit set. Its
// connection lines (TConnection, the ratsnest) are members that show what is still
// unconnected; the net analysis of the net tools makes them when the net is rebuilt.
//
// A from-to (TFromTo) names one pad-to-pad link of a net by the names of the net and of the
// two pads ("U1-1"), and resolves them to objects on demand, caching what it found.
//
#pragma once

#include "model/base/BaseType.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Primitives.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trazelle {

class TBoard;
class TPad;

// Red 0, green 128, blue 128 (red in the low byte).
inline constexpr Cardinal DefaultNetColor = 0x00808000;
inline constexpr std::size_t MaxNetNameLength = 255;
// Connection members grow the connections' extent by this much on every side (10 mil).
inline constexpr Coord ConnectionExtentMargin = 100000;
// A point this close to a connection line hits it.
inline constexpr Coord ConnectionHitDistance = 100;

// ---------------------------------------------------------------------------------------------

struct TNetFields {
    Cardinal Color = DefaultNetColor;
    TShortName<MaxNetNameLength> Name;
    Byte ConnectionsVisible = 1;
    Byte ConnectivityDirty = 0;
    Byte NetReserved[2] = {};
};
static_assert(std::has_unique_object_representations_v<TNetFields>, "the net's state block must have no padding");

class TNet : public TGroup, public TNetFields {
public:
    TNet();
    ~TNet() override;

    // The reading of the net rebuild clock when the net's analysis last ran; 0 for never.
    std::uint64_t RebuildStamp = 0;

    // ---- overrides, in slot order ----------------------------------------------------------------
    // The net's own fields only; the members keep their own snapshots.
    void PushState() override;
    void PopState() override;
    void CopyTo(TPrimitive& Dest, bool ShallowOnly) const override;
    void SetDefaults() override;
    // 1 when the user confirmed the net dialog, 0 when not.
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    // Deletes the connection lines, then takes every other member out of the net (each inside
    // begin- and end-modify events); the members stay on the board.
    void DetachFromOwners() override;
    // The net analysis; the connectivity is clean afterwards.
    void Rebuild() override;
    void InvalidateNetConnectivity() override;
    void HideNetConnections() override;
    void ShowNetConnections() override;
    void GetIdentifier(std::string& Text) const override;
    void GetDescription(std::string& Text) const override;
    void AddPrimitive(TPrimitive* Child) override;
    void RemovePrimitive(TPrimitive* Child) override;
    // TNet::AddPrimitive of each, in order (this class's own, not an override's), the child
    // container taking the members in one step.
    void AddMembers(std::span<TPrimitive* const> Members);
    // TNet::RemovePrimitive of a member whose membership marks are the primitive's own (a
    // plain track or arc: its class answers them without a call through its table).
    void RemoveOwnMarksMember(TPrimitive& Child);

    // ---- plain operations ------------------------------------------------------------------------
    std::string GetName() const { return Name.Get(); }
    std::string_view GetNameView() const { return Name.View(); }
    // Cut to 255 characters.
    void SetName(std::string_view Text) { Name.Set(Text); }

    // The sum of the rounded lengths of the member tracks and arcs on signal layers.
    std::int64_t GetSignalLength() const;
    Integer GetPadCount() const;
    Integer GetViaCount() const;
    // GetPadCount and GetSignalLength in one walk of the children.
    void GetPadCountAndSignalLength(Integer& Pads, std::int64_t& Length) const;
    // The first member pad whose full pad name equals Text exactly (case counts); nil when none.
    TPad* FindPadByName(std::string_view Text) const;
    // The union of the connection members' rectangles, each grown by 10 mil; the net's own
    // rectangle when it has no connection.
    void GetConnectionsExtent(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2);
    void SetMembersSelected(bool Flag);

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TNet>(); }

private:
    friend class TNetBulkRemoval;
    friend class TNetRebuildDeferral;
    // Whether AddPrimitive takes the child: a kind and layer that carry a net (a kind on a
    // layer that carries none loses its link), in no net yet. Noted while members leave in bulk.
    bool Admits(TPrimitive* Child);
    // The leave of a member RemovePrimitive has checked: listed while members leave in bulk,
    // else out of the children at once.
    void Leave(TPrimitive& Child);
    bool RebuildDeferred = false;  // waits for the end of a TNetRebuildDeferral
    // Set while members leave in bulk (TNetBulkRemoval): RemovePrimitive lists them here
    // and the container is rebuilt once.
    std::vector<const void*>* Detaching = nullptr;
    // Set by an add while members leave in bulk (the container may then list one twice).
    bool JoinedWhileDetaching = false;
};

// Counts the net analyses run in the process; a net's RebuildStamp holds its reading then.
std::uint64_t NetRebuildClock();

// While one lives, a net asked to rebuild waits, and when the outermost one ends each waiting
// net is analysed once: several polygons of one net repoured in a row analyse it once, after
// the last. A net freed while it waits is forgotten.
class TNetRebuildDeferral {
public:
    TNetRebuildDeferral();
    ~TNetRebuildDeferral();
    TNetRebuildDeferral(const TNetRebuildDeferral&) = delete;
    TNetRebuildDeferral& operator=(const TNetRebuildDeferral&) = delete;
    // True while one lives; a rebuild asked now is kept for its end.
    static bool Active();
    static void Defer(TNet& Net);
    static void Forget(TNet& Net);
};

// While one lives, the members that leave the net (through RemovePrimitive) stay in its child
// container until the end, where the container is rebuilt once without them, in its order:
// a net of many members is not emptied one search and one shift at a time. Inside another
// bulk removal of the same net, or for nil, it does nothing.
class TNetBulkRemoval {
public:
    // Expected: how many members are about to leave (room for them is made at once).
    explicit TNetBulkRemoval(TNet* ANet, std::size_t Expected = 0);
    ~TNetBulkRemoval();
    TNetBulkRemoval(const TNetBulkRemoval&) = delete;
    TNetBulkRemoval& operator=(const TNetBulkRemoval&) = delete;

private:
    TNet* Net;
    // In the order they left (a member may be listed more than once): a repour takes tens of
    // thousands of pieces out of its net, and they are looked up only once all have left.
    std::vector<const void*> Removed;
};

// The net a primitive's link names; nil for nil and save-index links.
TNet* NetOfLink(TNet* Link);

// Iteration callbacks.
void HideConnectionsOf(TNet* Net);
void ShowConnectionsOf(TNet* Net);
void HideNetConnectionsOf(TPrimitive* P);
void ShowNetConnectionsOf(TPrimitive* P);

std::string GetNetNameOrEmpty(const TNet* Net);
// The first net of the board's net list whose name equals Name exactly (case counts).
bool FindNetByExactName(const TBoard* Board, std::string_view Name, TNet*& Net);
// The first net of the board's net list whose name equals Name without regard to case; nil
// when none (or no board).
TNet* FindNetByName(const TBoard* Board, std::string_view Name);
// Fills the pick list with the names of the board's nets and lets the user choose one: false
// when the board has no net or the user cancelled.
bool PickNetName(const TBoard* Board, std::string& Name);
// Asks for a net by name (a leading "?" opens the pick list) until the user names an existing
// net (true, Net set) or cancels (false, Net nil).
bool AskForNet(const TBoard* Board, TNet*& Net);

// ---------------------------------------------------------------------------------------------

struct TConnectionFields {
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = 0;
    Coord Y2 = 0;
    TLayer Layer1 = eMultiLayer;
    TLayer Layer2 = eMultiLayer;
    Byte NodeHasNonPad = 0;
    Byte ConnectionReserved = 0;
};
static_assert(std::has_unique_object_representations_v<TConnectionFields>,
              "the connection's state block must have no padding");

class TConnection : public TPrimitive, public TConnectionFields {
public:
    TConnection();

    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    // The base attributes and the end layers; not the end points.
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    Coord GetX() const override { return X1; }
    Coord GetY() const override { return Y1; }
    bool HitTest(Coord X, Coord Y) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    bool IsDegenerate() const override;
    bool GetConnectionPoints(TCoordinates& Points) const override;
    void GetOutlineShapes(TPrimShapeList& /*Shapes*/) const override {}
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord X, Coord Y, double Angle) override;
    void GetDescription(std::string& Text) const override;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TConnection>(); }
};

// ---------------------------------------------------------------------------------------------

class TFromTo : public TPrimitive {
public:
    TFromTo();
    ~TFromTo() override;

    // The three names keep their own saved copies next to the primitive's snapshot.
    void PushState() override;
    void PopState() override;
    void DropState() override;
    void GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    // The base attributes and the three names (the caches and the route stay behind).
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void GetIdentifier(std::string& Text) const override;
    void GetDescription(std::string& Text) const override;

    // The sum of the rounded lengths of the route's tracks and arcs on signal layers (arcs in
    // single precision).
    virtual std::int64_t GetRouteLength() const;

    // The net named NetName on the from-to's board (case ignored), cached; nil when none.
    TNet* GetNet() const;
    // The member pad of GetNet named FromPadName (ToPadName), cached; nil when none.
    TPad* GetFromPad() const;
    TPad* GetToPad() const;

    const std::string& GetNetName() const { return NetName->GetText(); }
    const std::string& GetFromPadName() const { return FromPadName->GetText(); }
    const std::string& GetToPadName() const { return ToPadName->GetText(); }
    void SetNetName(std::string_view Text) { NetName->SetText(Text); }
    void SetFromPadName(std::string_view Text) { FromPadName->SetText(Text); }
    void SetToPadName(std::string_view Text) { ToPadName->SetText(Text); }

    std::unique_ptr<TVariableLengthString> NetName;
    std::unique_ptr<TVariableLengthString> FromPadName;
    std::unique_ptr<TVariableLengthString> ToPadName;
    // Not owned; refreshed on use.
    mutable TNet* CachedNet = nullptr;
    mutable TPad* CachedFromPad = nullptr;
    mutable TPad* CachedToPad = nullptr;
    // The copper that connects the two pads (pointer array; the primitives are not owned).
    std::unique_ptr<TContainer> RoutePrimitives;

protected:
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TFromTo>(); }

private:
    TPad* ResolvePad(TPad*& Cache, const std::string& PadName) const;
};

}  // namespace trazelle
