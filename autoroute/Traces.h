// Traces and corners: a connection's route as an ordered list of corners, each with the width
// and layer of the segment that leaves it (layer 0: not routed yet) and an optional via. Every
// corner owns up to three shadow board objects (a connection line, a track and a via) that
// mirror it in the board's terms, each made when it is first filled in; the shadow tracks and
// vias of committed traces in the board are the routed copper. Corners, corner lists, traces
// and shadows are recycled through the run's recycler.
#pragma once

#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"

#include <cstddef>
#include <vector>

namespace trazelle {
class TBoard;
class TConnection;
class TNet;
class TTrack;
class TVia;
class TComp;
}  // namespace trazelle

namespace trazelle::autoroute {

// Corner flags.
inline constexpr Byte cfHeld = 1;  // fixed: clean-ups never remove, merge or strip it
inline constexpr Byte cfHeldForPass = 2;  // held for the current pass
inline constexpr Byte cfArcCentre = 4;
inline constexpr Byte cfTestPointTop = 8;
inline constexpr Byte cfTestPointBottom = 16;
inline constexpr Byte cfSearchMarks = 0xE0;  // transient marks of the search
inline constexpr Byte cfAnyHeld = cfHeld | cfHeldForPass;

// Trace flags.
inline constexpr Word tfExcluded = 1;
inline constexpr Word tfHasArcCentres = 0x40;

class TCorner {
public:
    explicit TCorner(TTrace* ATrace);
    ~TCorner();
    TCorner(const TCorner&) = delete;
    TCorner& operator=(const TCorner&) = delete;
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;

    // Copies x, y, width, via, layer and flags and refreshes as after a move.
    void Assign(const TCorner& Source);
    // The same copy without any refresh.
    void RawCopy(const TCorner& Source);
    void SetX(Integer Value);
    void SetY(Integer Value);
    void SetWidth(Integer Value);
    void SetLayer(Byte Value);
    void SetVia(TVia* Template);
    void SwapXY();

    void AddShadowsToBoard();
    void RemoveShadowsFromBoard();
    void HideShadows();
    void ShowShadows();

    // The shadows' refreshes.
    void RefreshSegmentShadow();
    void RefreshViaShadow();
    // What the shadows of a trace's corners are filled in with: the committed trace of its
    // connection as their tag, the run's board and the trace's net. A refresh of many corners
    // of one trace looks it up once.
    struct TShadowOwner {
        TTrace* Tag;
        TBoard* Board;
        TNet* Net;
    };
    static TShadowOwner OwnerOf(const TTrace* Trace);
    void RefreshSegmentShadow(const TShadowOwner& Owner);
    void RefreshViaShadow(const TShadowOwner& Owner);

    // The shadow of the kind, made now if it was never filled in (a valid shadow always is).
    TTrack& EnsureShadowTrack();
    TConnection& EnsureShadowConnection();
    TVia& EnsureShadowVia();

    Integer X = 0, Y = 0;
    Integer Width = 0;
    TVia* Via = nullptr;  // a via template; not owned
    Byte Layer = 0;
    // The shadows, nil until first filled in; each is set whenever its Valid flag is.
    TConnection* ShadowConnection = nullptr;  // owned
    TTrack* ShadowTrack = nullptr;  // owned while not in the board
    TVia* ShadowVia = nullptr;  // owned while not in the board
    Byte Flags = 0;
    bool ConnectionInBoard = false, TrackInBoard = false, ViaInBoard = false;
    TTrace* Trace = nullptr;
    TCorner* Previous = nullptr;
    TCorner* Next = nullptr;
    bool ViaValid = false, TrackValid = false, ConnectionValid = false;

private:
    void RefreshAfterMove();
    void ReleaseShadows();
    template <class T>
    T* MakeShadow(Byte Kind);

    bool MadeHidden = false;  // the trace was hidden as the corner was made
};

class TCornerList {
public:
    static constexpr Integer SlotCount = 1001;

    explicit TCornerList(TTrace* ATrace) : Trace(ATrace) {}
    ~TCornerList();
    TCornerList(const TCornerList&) = delete;
    TCornerList& operator=(const TCornerList&) = delete;
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;

    TCorner* Get(Integer Index) const { return Index >= 0 && Index < Count ? Slots[Index] : nullptr; }
    // False (the list unchanged) when the list is full.
    bool Append(TCorner* Corner);
    bool Insert(Integer Index, TCorner* Corner);
    // Takes the corner out without freeing it.
    void Delete(Integer Index);
    // Frees every corner.
    void Clear();
    // Appends new corners or frees corners from the end; false (unchanged) beyond the slots.
    bool Resize(Integer NewCount);
    void Relink();
    void RefreshAllShadows();

    Integer Count = 0;
    TCorner* Slots[SlotCount];  // set below Count only
    TTrace* Trace = nullptr;
};

// Whether a net is a plane net (GetPlaneNetKind 4), found out the first time it is asked: the
// clean-ups of Simplify need it only where a via would go.
class TPlaneNetQuery {
public:
    explicit TPlaneNetQuery(const TNet* ANet) : Net(ANet) {}
    bool operator()();

private:
    const TNet* Net;
    signed char Known = -1;
};

class TTrace : public TZeltaPrimitive {
public:
    TTrace();
    ~TTrace() override;
    TTrace(const TTrace&) = delete;
    TTrace& operator=(const TTrace&) = delete;
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;

    TCorner* GetCorner(Integer Index) const { return Corners->Get(Index); }
    TCorner* LastCorner() const { return Corners->Count > 0 ? Corners->Slots[Corners->Count - 1] : nullptr; }
    Integer GetCornerCount() const { return Corners->Count; }
    bool SetCornerCount(Integer Count);
    // Inserts Count new corners after the corner at Index (copies of it when Index is valid,
    // whose flags are cleared first); false (unchanged) when the corners would not fit.
    bool InsertCorners(Integer Index, Integer Count);
    void DeleteCorners(Integer Index, Integer Count);
    bool DuplicateCorner(Integer Index);
    void CopyTo(TTrace& Target) const;
    // The same copy of the route without refreshing the target's shadows: for a snapshot that
    // is only compared or copied back (CopyTo refreshes the shadows of what it fills).
    void CopyRouteTo(TTrace& Target) const;
    std::unique_ptr<TTrace> Clone() const;
    bool SameAs(const TTrace& Other) const;
    void Reverse();
    bool Simplify();
    void RemoveSelfCrossings(Integer Lowest, Integer Count);
    bool FixShortUnroutedSegments();
    bool IsFullyRouted() const;
    bool HasKeptCorner() const;
    void ClearKeepFlags();
    void SwapXY();
    void MirrorX();
    void MirrorY();
    void AddShadowsToBoard();
    void RemoveShadowsFromBoard();
    void HideShadows();
    void ShowShadows();
    void CollectShadowTracks(std::vector<TTrack*>& List) const;
    void CollectShadowVias(std::vector<TVia*>& List) const;
    // The shadows of the valid tracks, then of the valid vias, in the order of their corners,
    // each with its bounding box: kept until a corner's shadow is next filled in.
    struct TShadowBox {
        Coord X1, Y1, X2, Y2;
        TPrimitive* Shadow;
    };
    // Appends the valid shadows whose boxes meet the box to the list, in that order.
    void CollectShadowsMeeting(Coord X1, Coord Y1, Coord X2, Coord Y2, std::vector<TPrimitive*>& List) const;
    void ForgetShadowBox() { ShadowBoxKnown = false; }
    struct TArcPoints {
        Integer StartX, StartY, CentreX, CentreY, EndX, EndY, Word0;
    };
    void GetArcPoints(Integer Index, TArcPoints& Points) const;
    TComp* GetEndComponent(Integer End) const;
    bool EndIsPin(Integer End) const;

    Integer MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    TNet* Net = nullptr;  // not owned
    TZeltaPrimitive* StartPin = nullptr;  // not owned
    TZeltaPrimitive* EndPin = nullptr;  // not owned
    Word TraceFlags = 0;
    TCornerList* Corners = nullptr;  // owned
    bool Hidden = true;
    // A working copy whose shadows nothing looks at (the push's records): its corners' refreshes
    // leave the shadows and their valid flags as they are, and none is made.
    bool ShadowsUnused = false;

private:
    // The valid shadows' boxes and their union (empty: X1 > X2), forgotten by every refresh of a
    // corner's shadow.
    mutable bool ShadowBoxKnown = false;
    mutable Coord ShadowBox[4] = {};
    mutable std::vector<TShadowBox> ShadowBoxes;

    bool RemoveRedundantVias(TPlaneNetQuery& PlaneNet);
    bool MergeCoincidentCorners(TPlaneNetQuery& PlaneNet);
    bool RemoveCollinearCorners(TPlaneNetQuery& PlaneNet);
    bool RemoveShortDetours();
};

// 4 for a plane net (the net of an internal plane of the stack or of a split plane on one), 0
// otherwise.
Integer GetPlaneNetKind(const TNet* Net);
// The preferred width of the width rule that applies to the net; 100000 without one.
Integer NetRoutingWidth(TNet* Net);

// ---- The connection list of the run in hand ------------------------------------------------------
void InitConnections();
void ClearConnections();
SmallInt NewConnection();
TTrace* GetConnection(Integer Index);
void LoadConnectionTrace(Integer Index, TTrace& Trace);
void StoreConnectionTrace(Integer Index, TTrace& Trace);
void SetAllRouterNetsEnabled(bool Enabled);
void UpdateTraceBounds(TTrace& Trace);
void UpdateTraceFlags(TTrace& Trace);
void MakeDirectTrace(TTrace& Trace);
void SnapTraceEndToPin(TTrace& Trace, Integer End);
// Where a route meets the pin (or obstacle) it ends at: its location, and for an arc the end of
// the arc nearer to (NearX, NearY).
void PinLocationNear(const TZeltaPrimitive* Pin, Integer NearX, Integer NearY, Integer& X, Integer& Y);
// Grows the run's board extents to include the point.
void ExtendBoardExtents(Integer X, Integer Y);

}  // namespace trazelle::autoroute
