// Push and lean: when the route in hand needs room that another connection's trace occupies,
// the router pushes that trace aside instead of giving up.
//
// The room needed is a swath: an axis-parallel rectangle that the pushing copper wants, with a
// push direction along one axis. A push works in a frame in which the direction is +x or -x;
// vertical pushes exchange x and y on the way in and out, so one set of rules serves all four
// directions. Moving a segment of the pushed trace needs a swath of its own, which may push a
// third trace, and so on, to a depth of 25: each level uses one push record of a pool made in
// the routing map's heap when the map is built. Whatever moves is stored in the alternate
// database as a tentative route; every swath runs inside a level of its own there, kept when
// the swath was made free and closed without keeping otherwise, so a failed push leaves the
// tentative routes exactly as they were. The caller keeps or drops a whole cascade by its own
// level; a push outside any level is refused.
//
//     TAlternateLevel Level(Alternates);
//     TProbeHit Hit;
//     if (Push.PushSwath(X, Y1, Y2, &Hit, false, 0, Extent, +1, Trace, HalfWidth, Layer, pkSegment))
//         Level.Keep();
//
// Nothing allocates per step: the records and their working traces are pooled, and the message
// queue is polled only every tenth pushed trace.
#pragma once

#include "autoroute/ClearanceProbes.h"
#include "model/base/BaseType.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace trazelle::autoroute {

class TTrace;
class TZeltaPin;
class TAlternateDatabase;
class TConnectionConflicts;
struct TRoutingLayers;

inline constexpr Integer PushRecordCount = 25;
// probes of one swath before the push gives up
inline constexpr Integer PushProbeLimit = 2000;
// passes over the segments of one pushed trace
inline constexpr Integer PushPassLimit = 100;
// the connection flag bits a push sets on the connections it changed
inline constexpr Word cmPushedMarks = 0x6400;
// kind bits of an obstacle edge against pushes toward +y, -y, +x and -x (board terms)
inline constexpr Word kbPushBlockedUp = 1 << 5;
inline constexpr Word kbPushBlockedDown = 1 << 6;
inline constexpr Word kbPushBlockedRight = 1 << 7;
inline constexpr Word kbPushBlockedLeft = 1 << 8;
// PushSwath's flags: the diagonal borders of the probe, and the +y and -y sides
inline constexpr Integer psBorderUp = 4;
inline constexpr Integer psBorderDown = 8;
inline constexpr Integer psBothSides = 16;

// The primitive of a hit when a push was cut short (the depth limit, the probe limit or a stop
// request) rather than blocked by something in the way.
TZeltaPrimitive* PushCutShortMarker();
inline bool IsPushCutShort(const TProbeHit& Hit) { return Hit.Primitive == PushCutShortMarker(); }

struct TPushRecord {
    TZeltaPrimitive* Pusher = nullptr;
    Integer PusherHalfWidth = 0;
    Integer PusherKind = pkSegment;
    TZeltaPrimitive* Pushed = nullptr;
    Integer PushedHalfWidth = 0;
    Integer Clearance = 0;
    Integer Gap = 0;
    Integer XLeft = 0, XRight = 0;
    Integer YLow = 0, YHigh = 0;
    Byte Layer = 0;
    bool SwapXY = false;
    SmallInt Direction = 1;
    Integer Extent = 0;
    Integer OldX = 0, NewX = 0;
    Integer LowLimit = 0, HighLimit = 0;
    Integer NearX = 0;
    TProbeHit Hit;
    TTrace* Trace = nullptr;  // working copy of the pushed trace (owned by the pool)
    TTrace* Backup = nullptr;  // copy taken before a segment is shoved (owned by the pool)
    // The connection whose route the working trace holds as it was last stored, simplified and
    // in board terms, and the store's revision then (0: none): a swath pushes the same trace
    // again and again, and while the store is unchanged its route need not be copied back.
    SmallInt StoredConnection = 0;
    std::uint64_t StoredRevision = 0;
};

class TPushLean {
public:
    TPushLean();
    ~TPushLean();
    TPushLean(const TPushLean&) = delete;
    TPushLean& operator=(const TPushLean&) = delete;

    // ---- what a push works with (the control object points them at its own) ----
    const TClearanceProbes* Probes = nullptr;
    TAlternateDatabase* Alternates = nullptr;
    TConnectionConflicts* Conflicts = nullptr;
    const TRoutingLayers* Layers = nullptr;
    TRoutingMap* Map = nullptr;
    // the amount a corner or via moves in one lean (the routing grid) and the grid new
    // coordinates are put on (the minimum grid)
    Integer PushStep = 1;
    Integer Grid = 1;
    // the run's failure word (stop request bit 1, engine failure bit 4) and the message pump,
    // which answers true when the run is to stop
    const Cardinal* AbortFlags = nullptr;
    std::function<bool()> Poll;

    // ---- the record pool ----
    // Makes the 25 records in the map's heap (again when the map's heap changed).
    void CreatePushRecords(TRoutingMap& AMap);
    void FreePushRecords();
    // Depth 0 and the poll countdown at 10.
    void ResetPushState();
    Integer Depth() const { return StackDepth; }
    bool HasRecords() const { return Records != nullptr; }

    // ---- pushes ----
    // 1 when the swath from x to x + extent and from y1 to y2 is (made) free; 0 otherwise,
    // with the blocking hit in Out (cut short: IsPushCutShort).
    Integer PushSwath(Integer X, Integer Y1, Integer Y2, TProbeHit* Out, bool SwapXY, Integer Flags, Integer Extent,
                      Integer Direction, TZeltaPrimitive* Pusher, Integer PusherHalfWidth, Integer Layer,
                      Integer PusherKind);
    void MarkPushBlockedEdge(const TProbeHit& Hit, Integer Direction, bool SwapXY);

    // The steps of a push on a record, public for the tests.
    bool PushConn(TPushRecord& R);
    bool ShoveSegment(TPushRecord& R, Integer Index);
    bool PushLeaning(TPushRecord& R, Integer Index);
    bool LeanCorner(TPushRecord& R, Integer Index);
    bool PushVia(TPushRecord& R, Integer Index);
    bool ViaClearOfSwath(TPushRecord& R, Integer Index) const;
    bool PlanPinDetour(TPushRecord& R, TZeltaPrimitive* Pin);
    bool DetourAroundPin(TPushRecord& R, Integer Index);
    bool DetourAroundPinWithJogs(TPushRecord& R, Integer Index);

    bool StopRequested() const;

private:
    bool SegmentInTheWay(const TPushRecord& R, Integer Index) const;
    void SetSegmentGap(TPushRecord& R, Integer Index) const;
    bool OnTheReversed(TPushRecord& R, Integer Index, bool (TPushLean::*Step)(TPushRecord&, Integer));
    bool DealWithSegment(TPushRecord& R, Integer Index, bool& Acted);
    void LowerJog(TPushRecord& R, Integer J, Integer X0);
    void UpperJog(TPushRecord& R, Integer J, Integer X0);
    bool LowerSlide(TPushRecord& R, Integer J);
    bool UpperSlide(TPushRecord& R, Integer J);
    bool IsClear(const TPushRecord& R, Integer X1, Integer Y1, Integer X2, Integer Y2, bool SwapXY) const;

    TPushRecord* Records = nullptr;
    std::uint64_t RecordsHeap = 0;  // the map's heap generation the records lie in
    std::array<std::unique_ptr<TTrace>, 2 * PushRecordCount> Traces;
    Integer StackDepth = 0;
    Integer Countdown = 10;
};

class TAutorouter;
// Points the control object's push engine at its map, probes, tentative routes and grids, with
// its records made in the map's heap; without a map the records go.
void AttachPushEngine(TAutorouter& Router);

}  // namespace trazelle::autoroute
