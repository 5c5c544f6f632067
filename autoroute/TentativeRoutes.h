// Conflicts between connections and tentative routes.
//
// While it searches, the router lets a route pass through the copper of another net and
// remembers the overlap as a conflict record between the two connections, hung on both
// connections' records in the routing map, to be cleared later by rerouting or pushing. The
// records come from the map's heap and are recycled through a free chain; a pending chain holds
// the records of a connection that is being rerouted until the new route is accepted or refused.
//
// The alternate database keeps tentative routes in nested levels like transactions: a pass
// opens a level, stores new routes for some connections (each a copy of its trace), and either
// keeps them (into the level below, or into the committed traces at the outermost level) or
// throws them away, which brings back the exact earlier version of every route it changed. The
// clearance probes see a tentative route in place of the committed trace of its connection.
//
//     TAlternateLevel Level(Alternates);   // closed without keeping unless Keep() is called
//     Alternates.PutTrace(Connection, 0, Trace);
//     if (Accepted) Level.Keep();
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace trazelle {
class TNet;
class TPrimitive;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TCostTable;

// ---- Tentative routes ----------------------------------------------------------------------------

// Entry flag: the connection's committed trace stays visible to the map walk of the probes.
inline constexpr Word aeKeepCommittedVisible = 1;
inline constexpr Word aeNoConflictMarks = 2;
// Entry flag bits that stay with an entry when an older version is restored.
inline constexpr Word aeStickyFlags = 0x0F00;
// Trace flag bit of a committed trace hidden behind a tentative route.
inline constexpr Byte pfHiddenByAlternate = 1;
// The kind of an entry that holds a trace.
inline constexpr Byte aeTraceKind = 9;

struct TAlternateEntryInfo {
    SmallInt Index = 0;
    SmallInt Level = 0;
    Byte Kind = 0;
    SmallInt Connection = 0;
    Word Flags = 0;
};

// The boxes of a stored route's pieces in runs of RunLength corners (each corner's via and the
// segment leaving it, grown by the half width or the via's radius) with the layers they are on,
// and the box of them all: a probe whose box or layer misses a run's meets none of its pieces.
// The pieces themselves are kept too, side by side.
class TRouteBoxes {
public:
    static constexpr Integer RunLength = 8;
    // the index of the box of the whole route
    static constexpr Integer Whole = -1;

    // A corner's via and the segment leaving it, as the route's corner K holds them.
    struct TPiece {
        Integer X1, Y1, X2, Y2;
        Integer HalfWidth;
        const TVia* Via;
        Byte Layer;
    };

    void Cover(const TTrace& Trace);
    Integer RunCount() const { return static_cast<Integer>(Runs.size()); }
    Integer PieceCount() const { return static_cast<Integer>(Pieces.size()); }
    const TPiece& Piece(Integer K) const { return Pieces[static_cast<std::size_t>(K)]; }
    // Whether the run (or the whole route) may hold a piece on the layer whose box grown by
    // Margin meets the given one.
    bool Meets(Integer Run, Integer Layer, std::int64_t Margin, std::int64_t BXMin, std::int64_t BYMin,
               std::int64_t BXMax, std::int64_t BYMax) const {
        if (Run >= RunCount() || Runs.empty()) return false;
        const TBox& B = Run < 0 ? All : Runs[static_cast<std::size_t>(Run)];
        return (B.Layers & LayerBit(Layer)) && B.XMin - Margin <= BXMax && B.XMax + Margin >= BXMin &&
               B.YMin - Margin <= BYMax && B.YMax + Margin >= BYMin;
    }

private:
    struct TBox {
        std::int64_t XMin, YMin, XMax, YMax;
        std::uint64_t Layers;
        void Add(const TBox& B);
    };
    // layers from 63 up share the last bit
    static std::uint64_t LayerBit(Integer Layer) { return std::uint64_t{1} << std::clamp<Integer>(Layer, 0, 63); }
    std::vector<TBox> Runs;
    TBox All{};
    // the pieces in one list, read by the probes in place of the corners
    std::vector<TPiece> Pieces;
};

struct TAlternateDatabaseEntry {
    std::unique_ptr<TAlternateDatabaseEntry> Saved;  // the version of the level below
    std::unique_ptr<TTrace> Trace;
    TRouteBoxes Boxes;  // of Trace, renewed whenever Trace changes
    SmallInt Index = 0;
    SmallInt Level = 0;
    Byte Kind = aeTraceKind;
    SmallInt Connection = 0;
    Word Flags = 0;

    TAlternateDatabaseEntry();
    ~TAlternateDatabaseEntry();
    TAlternateEntryInfo Info() const { return {Index, Level, Kind, Connection, Flags}; }
};

class TAlternateDatabase {
public:
    TAlternateDatabase();
    ~TAlternateDatabase();
    TAlternateDatabase(const TAlternateDatabase&) = delete;
    TAlternateDatabase& operator=(const TAlternateDatabase&) = delete;

    // At level 0 the store is emptied first; then the level rises by one.
    void BeginLevel();
    // Closes the innermost level, keeping its routes (into the level below, or into the
    // committed traces at level 1) or throwing them away. Closing at level 0 changes nothing.
    void EndLevel(bool Commit);
    SmallInt GetLevel() const { return Level; }
    void SetLevel(SmallInt Value) {
        Level = Value;
        ++Revision;
    }
    // Counts the changes of the store (routes put, levels opened and closed): a copy of a route
    // taken at one revision is still the store's while the revision is the same.
    std::uint64_t GetRevision() const { return Revision; }
    // Closes levels without keeping until the level is at most the given one.
    void CloseLevelsDownTo(SmallInt Target);

    Integer GetLastEntryIndex() const { return static_cast<Integer>(Items.size()) - 1; }
    // Copies the entry's trace into Trace and fills Info; false for an index out of range.
    bool GetEntry(Integer Index, TAlternateEntryInfo& Info, TTrace& Trace) const;
    bool GetPreviousVersion(Integer Index, TAlternateEntryInfo& Info, TTrace& Trace) const;
    // The tentative route of the connection while a level is open (true), else the committed
    // trace (false).
    bool GetTrace(SmallInt Connection, TTrace& Trace) const;
    bool GetPreviousTrace(Byte Kind, SmallInt Connection, TTrace& Trace) const;
    // Stores a tentative route of the connection; the entry's index.
    Integer PutTrace(SmallInt Connection, Word Flags, const TTrace& Trace);
    // The tentative route while a level is open and the connection has one, else the
    // committed trace.
    TTrace* GetPrimitive(SmallInt Connection) const;
    TTrace* GetEntryTrace(Integer Index) const;
    const TAlternateDatabaseEntry* Entry(Integer Index) const;
    // The entry of the connection, nil when none.
    TAlternateDatabaseEntry* FindEntry(SmallInt Connection) const;
    // Frees every entry (item 0 stays nil).
    void Clear();

private:
    void HideCommitted(SmallInt Connection, bool Hidden) const;
    void PublishOpenRoutes() const;

    std::vector<std::unique_ptr<TAlternateDatabaseEntry>> Items;
    SmallInt Level = 0;
    mutable std::uint64_t Revision = 0;
};

// A level of the store for the life of a scope: closed without keeping unless kept, so that a
// pass that stops early or throws leaves no level open.
class TAlternateLevel {
public:
    explicit TAlternateLevel(TAlternateDatabase& AStore);
    ~TAlternateLevel();
    TAlternateLevel(const TAlternateLevel&) = delete;
    TAlternateLevel& operator=(const TAlternateLevel&) = delete;
    void Keep() { Kept = true; }

private:
    TAlternateDatabase& Store;
    SmallInt Opened;
    bool Kept = false;
};

// ---- Conflict records ----------------------------------------------------------------------------

inline constexpr Integer crSeen = 4;

struct TConflictRecord {
    TConflictRecord* Next = nullptr;  // link on the free and pending chains
    TZeltaPrimitive* A = nullptr;  // always a trace
    TZeltaPrimitive* B = nullptr;  // a trace or a pin
    TZeltaMapEdge* EdgeA = nullptr;
    TZeltaMapEdge* EdgeB = nullptr;
    Integer Flags = 0;

    TZeltaPrimitive* OtherSide(const TZeltaPrimitive* P) const { return A == P ? B : A; }
    bool Pairs(const TZeltaPrimitive* P, const TZeltaPrimitive* Q) const {
        return (A == P && B == Q) || (A == Q && B == P);
    }
};

// Connection flag bits of the map records read and written here.
inline constexpr Word cmPushing = 4;
inline constexpr Word cmRouting = 8;
inline constexpr Word cmConflictsWithTentative = 16;

class TClearanceProbes;

// The conflict bookkeeping of a routing map. Records and list links come from the map's heap;
// the chains are dropped whenever the map's heap changes (a new build or a freed map).
class TConnectionConflicts {
public:
    explicit TConnectionConflicts(TRoutingMap& AMap) : Map(AMap) {}
    const TRoutingMap& GetMap() const { return Map; }

    // the probes whose PrimitiveConnectsTo judges passages (optional)
    const TClearanceProbes* Probes = nullptr;
    // the store whose entries MarkTentativeConflicts reads (optional)
    const TAlternateDatabase* Alternates = nullptr;
    // the pairwise conflict cost of the object's trace against the other side of a record; when
    // unset, the intrusion of the trace into the other side's current route
    std::function<double(const TZeltaPrimitive& Object, const TTrace& Trace, const TZeltaPrimitive& Other)> PairCost;

    Integer ContentionCount() const { return Contentions; }
    TConnectionMapRecord* RecordOf(const TZeltaPrimitive* P) const;

    TConflictRecord* AddConflict(TZeltaPrimitive* A, TZeltaMapEdge* EdgeA, TZeltaPrimitive* B, TZeltaMapEdge* EdgeB);
    TConflictRecord* FindConflictRecord(const TZeltaPrimitive* A, const TZeltaPrimitive* B) const;
    bool MarkConflictSeen(const TZeltaPrimitive* A, const TZeltaPrimitive* B) const;
    TConflictRecord* FindEdgeConflict(const TZeltaMapEdge* Edge, const TZeltaPrimitive* P) const;
    bool HasRecordedConflictWith(const TZeltaPrimitive* Other, const TZeltaPrimitive* P) const;
    void RecordConflict(TZeltaPrimitive* A, TZeltaPrimitive* B);
    bool RecordPassage(TZeltaMapEdge* Edge, TZeltaPrimitive* P);
    void RecordEdgeConflict(TZeltaMapVertex* Vertex, TZeltaMapEdge* E1, TZeltaMapEdge* E2);
    void RecordVertexConflicts(TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge);
    void RemoveConnectionConflicts(const TZeltaPrimitive* P);
    void DetachConflictsToPending(const TZeltaPrimitive* P);
    void FilePendingConflicts(SmallInt Connection);
    void CommitPendingConflicts();
    void MarkTentativeConflicts();
    void ComputeConnectionCosts(SmallInt Connection, const TCostTable& Table);
    Integer ConflictCost(const TZeltaPrimitive* P, const TTrace& Trace) const;
    bool ConflictCostNotWorse(const TZeltaPrimitive* P, const TTrace& Trace) const;
    void ResetConflictChains();

    Integer PendingCount() const;
    Integer CountCurrent(const TZeltaPrimitive* P) const;

private:
    void Follow() const;
    TConflictRecord* NewRecord();
    void FreeRecord(TConflictRecord* R);
    TConflictLink* NewLink();
    void Append(TConflictList& List, TConflictRecord* R);
    bool Unlink(TConflictList& List, const TConflictRecord* R);
    void Detach(const TZeltaPrimitive* P, bool ToPending);
    void Lower(Integer Count);

    TRoutingMap& Map;
    mutable std::uint64_t HeapSeen = 0;  // the map's heap generation the chains belong to
    mutable TConflictRecord* FreeRecords = nullptr;
    mutable TConflictLink* FreeLinks = nullptr;
    mutable TConflictRecord* Pending = nullptr;
    mutable Integer Contentions = 0;
};

// ---- Connection attributes ---------------------------------------------------------------------

// The preferred width of the dominant width rule for the object; 100000 when none applies.
Integer GetPreferredWidth(TPrimitive* Object);
// The priority of the dominant routing-priority rule (1 the highest); 1 when none applies.
Integer GetRulePriority(TPrimitive* Object);
// Whether a connection listed at the pin starts there with its first segment on the layer or
// ends there with its last segment on it (tentative routes in place of committed ones).
bool PinHasRouteOnLayer(const TAlternateDatabase& Store, const TZeltaPrimitive& Pin, Integer Layer);
// The answer-only hooks: the seams for per-net behaviour.
inline bool NetMayUseLayer(const TNet*, Integer) { return true; }
inline bool NetSharesOwnCopper(const TNet*) { return true; }
inline bool NetIsExempt(const TNet*) { return false; }
inline bool RoutePreconditionsMet() { return true; }

}  // namespace trazelle::autoroute
