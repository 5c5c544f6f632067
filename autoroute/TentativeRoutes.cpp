/*
 * Holds trial routes above the committed traces and records which traces conflict. PutTrace writes
 * a route at the open level and keeps the version from below in a saved chain; EndLevel then
 * restores that version, hands the new one down a level, or stores it as the committed trace.
 * While an entry stands, its committed trace is normally hidden, and the current run receives the
 * entries' traces through PublishOpenRoutes. Conflict records live in the map's heap, are shared
 * by the lists of both traces and are found by the committed trace's address. Detaching a
 * connection parks its records as pending, to be filed later as previous conflicts or put back as
 * current ones.
 */
#include "autoroute/TentativeRoutes.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/CostTable.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/SegmentGeometry.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <new>

namespace trazelle::autoroute {

// ---- Entries -------------------------------------------------------------------------------------

TAlternateDatabaseEntry::TAlternateDatabaseEntry() : Trace(std::make_unique<TTrace>()) {}
TAlternateDatabaseEntry::~TAlternateDatabaseEntry() = default;

// Grows this box to the union of both and merges their layer bits, so a test against the sum
// cannot miss a part.
void TRouteBoxes::TBox::Add(const TBox& B) {
    XMin = std::min(XMin, B.XMin), YMin = std::min(YMin, B.YMin);
    XMax = std::max(XMax, B.XMax), YMax = std::max(YMax, B.YMax);
    Layers |= B.Layers;
}

// Rebuilds the boxes at three grains from the corners: one piece per corner pair, one run per
// RunLength pieces, and All around everything. With fewer than two corners both lists end empty
// and All is not written.
void TRouteBoxes::Cover(const TTrace& Trace) {
    Runs.clear();
    Pieces.clear();
    const Integer N = Trace.GetCornerCount();
    // room for every piece and run at once (a fresh entry's lists would grow step by step)
    if (N > 1) {
        Pieces.reserve(static_cast<std::size_t>(N - 1));
        // N corners make N - 1 pieces, and the division rounds the runs up. If RunLength were 8,
        // ten corners would give nine pieces and 8 / 8 + 1 = 2 runs.
        Runs.reserve(static_cast<std::size_t>((N - 2) / RunLength + 1));
    }
    for (Integer K = 0; K + 1 < N; ++K) {
        const TCorner& C = *Trace.GetCorner(K);
        const TCorner& D = *Trace.GetCorner(K + 1);
        Pieces.push_back({C.X, C.Y, D.X, D.Y, C.Width / 2, C.Via, C.Layer});
        // A via at the piece's start can be wider than the track, so the larger half size counts:
        // width 10 with a via of diameter 30 grows the box by 15, not 5.
        const std::int64_t Grow = std::max<std::int64_t>(C.Width / 2, C.Via ? C.Via->Diameter / 2 : 0);
        // The coordinates are widened to 64 bits before Grow is applied, so a piece near the end
        // of the Integer range cannot wrap round.
        TBox Piece{std::int64_t{std::min(C.X, D.X)} - Grow, std::int64_t{std::min(C.Y, D.Y)} - Grow,
                   std::int64_t{std::max(C.X, D.X)} + Grow, std::int64_t{std::max(C.Y, D.Y)} + Grow, LayerBit(C.Layer)};
        if (C.Via) {
            // The via's two layers may come in either order, but the subtraction below needs the
            // higher one first. With layer bits 2 and 16 it gives 14, which is 2, 4 and 8, and
            // adding 16 completes the span.
            const Integer Low = std::min<Integer>(C.Via->StartLayer, C.Via->EndLayer);
            const Integer High = std::max<Integer>(C.Via->StartLayer, C.Via->EndLayer);
            // the bits from Low's to High's
            Piece.Layers |= (LayerBit(High) - LayerBit(Low)) | LayerBit(High);
        }
        // Piece 0 starts a run, so Runs is not empty when back() is used for the pieces after it.
        if (K % RunLength == 0)
            Runs.push_back(Piece);
        else
            Runs.back().Add(Piece);
        // The first piece replaces the old box outright; merging into it would keep the extent of
        // the route covered before.
        if (K == 0)
            All = Piece;
        else
            All.Add(Piece);
    }
}

// Slot 0 stays null for the store's whole life, so entry indices start at 1 and equal the position
// in Items. The loops over entries rely on this and begin at 1.
TAlternateDatabase::TAlternateDatabase() { Items.emplace_back(); }

TAlternateDatabase::~TAlternateDatabase() {
    // the committed traces the entries hid become visible again
    for (std::size_t I = 1; I < Items.size(); ++I)
        if (Items[I] && !(Items[I]->Flags & aeKeepCommittedVisible)) HideCommitted(Items[I]->Connection, false);
    // The store is emptied before publishing, so the run's list is refilled from nothing and keeps
    // no pointer to a destroyed trace.
    Items.clear();
    Items.emplace_back();
    PublishOpenRoutes();
}

// Sets or clears the hidden flag on the committed trace itself, which is why the method can be
// const. A connection without a committed trace is passed over.
void TAlternateDatabase::HideCommitted(SmallInt Connection, bool Hidden) const {
    if (TTrace* T = GetConnection(Connection)) {
        if (Hidden)
            T->Flags |= pfHiddenByAlternate;
        else
            T->Flags &= ~pfHiddenByAlternate;
    }
}

// Refills the run's list of raw trace pointers. The entries own those traces, and PutTrace and
// EndLevel exchange or free them, so the list has to be rebuilt after such a change.
void TAlternateDatabase::PublishOpenRoutes() const {
    // every change of the store ends here
    ++Revision;
    // the rule checks of the run see the shadows of the open routes in place of the committed ones
    TRouterRun* Run = CurrentRouterRun();
    if (!Run) return;
    Run->OpenAlternatives.clear();
    // Without an open level the run gets an empty list and sees the committed traces alone.
    if (Level <= 0) return;
    for (std::size_t I = 1; I < Items.size(); ++I)
        if (Items[I]) Run->OpenAlternatives.push_back(Items[I]->Trace.get());
}

// The committed traces are shown again first, because the entries name the connections to unhide
// and are gone after the resize.
void TAlternateDatabase::Clear() {
    for (std::size_t I = 1; I < Items.size(); ++I)
        if (Items[I] && !(Items[I]->Flags & aeKeepCommittedVisible)) HideCommitted(Items[I]->Connection, false);
    Items.resize(1);
    Items[0].reset();
    PublishOpenRoutes();
}

// The outermost level starts from an empty store; an inner one keeps the entries, which PutTrace
// saves when they are first changed. The revision is raised here as well because an inner level
// does not pass through PublishOpenRoutes.
void TAlternateDatabase::BeginLevel() {
    if (Level <= 0) {
        Level = 0;
        Clear();
    }
    ++Level;
    ++Revision;
}

// Closes the innermost level in one of three ways: without Commit its changes are undone, with
// Commit at level 2 or above they pass to the level below, and with Commit at level 1 they become
// the committed traces.
void TAlternateDatabase::EndLevel(bool Commit) {
    if (Level <= 0) {
        // an end without a beginning: nothing is open to close
        RouterTrace(9565101);
        return;
    }
    const SmallInt L = Level;
    if (!Commit) {
        // Entries with an older version go back to it first. That lowers their level, so whatever
        // still carries level L afterwards was created at L and can be removed.
        for (std::size_t I = 1; I < Items.size(); ++I) {
            TAlternateDatabaseEntry& E = *Items[I];
            if (E.Level != L || !E.Saved) continue;
            // The saved version is taken out of the entry before its members are moved, because
            // E.Saved is itself overwritten with the next older version.
            std::unique_ptr<TAlternateDatabaseEntry> Saved = std::move(E.Saved);
            E.Trace = std::move(Saved->Trace);
            std::swap(E.Boxes, Saved->Boxes);
            E.Saved = std::move(Saved->Saved);
            E.Level = Saved->Level;
            // The sticky flags keep their present value through an undo; the other flags return to
            // what they were in the saved version.
            E.Flags = static_cast<Word>((Saved->Flags & ~aeStickyFlags) | (E.Flags & aeStickyFlags));
        }
        // entries still at this level were made at it: they go, from the last to the first
        bool Removed = false;
        // Running backwards keeps the positions still to be visited unchanged by an erase. The
        // null slot 0 ends the loop before the unsigned index could wrap.
        for (std::size_t I = Items.size() - 1; I >= 1; --I) {
            if (Items[I]->Level != L) continue;
            // No version of this connection remains in the store, so its committed trace has to
            // show again.
            if (!(Items[I]->Flags & aeKeepCommittedVisible)) HideCommitted(Items[I]->Connection, false);
            Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(I));
            Removed = true;
        }
        // Erasing moved later entries down, and an index must equal its position. Saved versions
        // are renumbered too, since they hold an index of their own.
        if (Removed)
            for (std::size_t I = 1; I < Items.size(); ++I) {
                Items[I]->Index = static_cast<SmallInt>(I);
                for (TAlternateDatabaseEntry* S = Items[I]->Saved.get(); S; S = S->Saved.get())
                    S->Index = static_cast<SmallInt>(I);
            }
    } else if (L >= 2) {
        for (std::size_t I = 1; I < Items.size(); ++I) {
            TAlternateDatabaseEntry& E = *Items[I];
            if (E.Level != L) continue;
            // Suppose level 3 merges into 2. A saved version of level 2 is superseded and drops
            // out of the chain, while one of level 1 stays, because undoing level 2 must still
            // return to it.
            E.Level = static_cast<SmallInt>(L - 1);
            // the version of the level below is replaced by this one
            if (E.Saved && E.Saved->Level == L - 1) E.Saved = std::move(E.Saved->Saved);
        }
    } else {
        for (std::size_t I = 1; I < Items.size(); ++I) {
            TAlternateDatabaseEntry& E = *Items[I];
            if (!(E.Flags & aeKeepCommittedVisible)) HideCommitted(E.Connection, false);
            // The trace is about to become the committed one, so it must not carry the mark of a
            // hidden route.
            E.Trace->Flags &= ~pfHiddenByAlternate;
            StoreConnectionTrace(E.Connection, *E.Trace);
        }
    }
    // The level is lowered before publishing because PublishOpenRoutes reads it: after the
    // outermost level the run must be left with an empty list.
    Level = static_cast<SmallInt>(L - 1);
    if (L == 1) Clear();
    PublishOpenRoutes();
}

// Discards the levels above Target, innermost first. A negative target counts as 0; without that
// limit the loop would not end, since EndLevel leaves level 0 as it is.
void TAlternateDatabase::CloseLevelsDownTo(SmallInt Target) {
    while (Level > std::max<SmallInt>(Target, 0)) EndLevel(false);
}

// Gives null for slot 0 and for indices outside the list, so callers can pass an index unchecked.
const TAlternateDatabaseEntry* TAlternateDatabase::Entry(Integer Index) const {
    return Index >= 1 && Index < static_cast<Integer>(Items.size()) ? Items[Index].get() : nullptr;
}

// A linear search by connection. PutTrace reuses the entry it finds here, which keeps a connection
// to a single entry with its older versions chained behind it.
TAlternateDatabaseEntry* TAlternateDatabase::FindEntry(SmallInt Connection) const {
    for (std::size_t I = 1; I < Items.size(); ++I)
        if (Items[I]->Connection == Connection) return Items[I].get();
    return nullptr;
}

// Copies the trace out, so the caller's copy outlives the entry. On failure Info is cleared and
// Trace is left alone.
bool TAlternateDatabase::GetEntry(Integer Index, TAlternateEntryInfo& Info, TTrace& Trace) const {
    const TAlternateDatabaseEntry* E = Entry(Index);
    if (!E) {
        Info = {};
        return false;
    }
    E->Trace->CopyTo(Trace);
    Info = E->Info();
    return true;
}

// Goes back one version: to the saved one if there is one, otherwise to the committed trace,
// reported as level 0. An entry that leaves its committed trace visible has no such predecessor
// and gives false with Kind 1 and an untouched Trace.
bool TAlternateDatabase::GetPreviousVersion(Integer Index, TAlternateEntryInfo& Info, TTrace& Trace) const {
    const TAlternateDatabaseEntry* E = Entry(Index);
    if (!E) {
        Info = {};
        return false;
    }
    if (E->Saved) {
        E->Saved->Trace->CopyTo(Trace);
        Info = E->Saved->Info();
        // The sticky flags belong to the entry as a whole, so they come from the live version,
        // just as an undo would leave them.
        Info.Flags = static_cast<Word>((Info.Flags & ~aeStickyFlags) | (E->Flags & aeStickyFlags));
        return true;
    }
    if (E->Flags & aeKeepCommittedVisible) {
        Info = {};
        Info.Kind = 1;
        return false;
    }
    LoadConnectionTrace(E->Connection, Trace);
    Info = E->Info();
    Info.Level = 0;
    return true;
}

// The result tells where the route came from: true for an open entry, false when the committed
// trace was loaded instead.
bool TAlternateDatabase::GetTrace(SmallInt Connection, TTrace& Trace) const {
    if (Level > 0)
        if (const TAlternateDatabaseEntry* E = FindEntry(Connection)) {
            E->Trace->CopyTo(Trace);
            return true;
        }
    LoadConnectionTrace(Connection, Trace);
    return false;
}

// Only a saved version in the store gives true. An entry first made at the open level has none, so
// its predecessor is the committed trace and the result is false.
bool TAlternateDatabase::GetPreviousTrace(Byte Kind, SmallInt Connection, TTrace& Trace) const {
    if (Level > 0)
        for (std::size_t I = 1; I < Items.size(); ++I) {
            const TAlternateDatabaseEntry& E = *Items[I];
            if (E.Kind == Kind && E.Connection == Connection && E.Saved) {
                E.Saved->Trace->CopyTo(Trace);
                return true;
            }
        }
    LoadConnectionTrace(Connection, Trace);
    return false;
}

// Stores a copy of Trace at the open level and returns the entry's index. Flags count only when
// the entry is created; an existing entry keeps its own.
Integer TAlternateDatabase::PutTrace(SmallInt Connection, Word Flags, const TTrace& Trace) {
    if (TAlternateDatabaseEntry* E = FindEntry(Connection)) {
        // Only the first write at a level saves the older version. An entry from level 1 written
        // twice at level 3 gets one saved version of level 1, and the second write overwrites the
        // level 3 trace.
        if (E->Level != Level) {
            // keep the version of the level below so that this level can be thrown away
            auto Saved = std::make_unique<TAlternateDatabaseEntry>();
            Saved->Saved = std::move(E->Saved);
            // The swap hands the old trace to the saved version without copying it and leaves the
            // entry the fresh trace to be filled below. A trace pointer obtained earlier now
            // refers to the saved version.
            std::swap(Saved->Trace, E->Trace);
            std::swap(Saved->Boxes, E->Boxes);
            Saved->Index = E->Index;
            Saved->Level = E->Level;
            Saved->Kind = E->Kind;
            Saved->Connection = E->Connection;
            Saved->Flags = E->Flags;
            E->Saved = std::move(Saved);
            E->Level = Level;
        }
        Trace.CopyTo(*E->Trace);
        // The source may be a hidden committed trace, and the trial route must not be taken for
        // hidden.
        E->Trace->Flags &= ~pfHiddenByAlternate;
        E->Boxes.Cover(*E->Trace);
        PublishOpenRoutes();
        return E->Index;
    }
    auto E = std::make_unique<TAlternateDatabaseEntry>();
    // The slot is added first so that the index is its position: with two entries the size goes
    // from 3 to 4 and the new index is 3.
    Items.push_back(nullptr);
    E->Index = static_cast<SmallInt>(Items.size() - 1);
    E->Level = Level;
    E->Kind = aeTraceKind;
    E->Connection = Connection;
    E->Flags = Flags;
    Trace.CopyTo(*E->Trace);
    E->Trace->Flags &= ~pfHiddenByAlternate;
    E->Boxes.Cover(*E->Trace);
    if (!(Flags & aeKeepCommittedVisible)) HideCommitted(Connection, true);
    // The index is read before the move, which leaves E null.
    const Integer Index = E->Index;
    Items.back() = std::move(E);
    PublishOpenRoutes();
    return Index;
}

// Gives the trace that currently stands for the connection, an open entry before the committed
// one. The pointer is borrowed, and the next PutTrace or EndLevel may replace or free the entry's
// trace.
TTrace* TAlternateDatabase::GetPrimitive(SmallInt Connection) const {
    if (Level > 0)
        if (const TAlternateDatabaseEntry* E = FindEntry(Connection)) return E->Trace.get();
    return GetConnection(Connection);
}

TTrace* TAlternateDatabase::GetEntryTrace(Integer Index) const {
    const TAlternateDatabaseEntry* E = Entry(Index);
    return E ? E->Trace.get() : nullptr;
}

// Opens a level for the lifetime of this object and remembers its number, so that the destructor
// can tell whether that level is still open.
TAlternateLevel::TAlternateLevel(TAlternateDatabase& AStore) : Store(AStore) {
    Store.BeginLevel();
    Opened = Store.GetLevel();
}

TAlternateLevel::~TAlternateLevel() {
    // levels opened inside and left open go first, then this one
    Store.CloseLevelsDownTo(Opened);
    // If the level was already closed by hand the store stands below Opened, and nothing more may
    // be closed, as that would end a level of the caller's.
    if (Store.GetLevel() == Opened) Store.EndLevel(Kept);
}

// ---- Conflict records ----------------------------------------------------------------------------

static TZeltaPrimitive* CommittedOf(TZeltaPrimitive* P) {
    // Records compare primitives by address, so a trial copy is exchanged for the committed trace
    // of its connection. Other primitives, and traces without a committed one, pass through
    // unchanged.
    if (P && P->Kind == rkTrace && P->ConnectionIndex > 0)
        if (TTrace* T = GetConnection(P->ConnectionIndex)) return T;
    return P;
}

void TConnectionConflicts::Follow() const {
    // records and links live in the map's heap: a new or freed heap drops the chains
    if (HeapSeen != Map.HeapGeneration()) {
        // The pointers are dropped without being followed, because the memory behind them went
        // with the former heap.
        HeapSeen = Map.HeapGeneration();
        FreeRecords = nullptr;
        FreeLinks = nullptr;
        Pending = nullptr;
        Contentions = 0;
    }
}

// Forgets the chains unconditionally, even when the heap's generation has not changed.
void TConnectionConflicts::ResetConflictChains() {
    HeapSeen = Map.HeapGeneration();
    FreeRecords = nullptr;
    FreeLinks = nullptr;
    Pending = nullptr;
    Contentions = 0;
}

// Only traces with a connection number inside the map's table own conflict lists. Null, pins,
// obstacles and numbers of 0 or less give null, which callers read as having no list.
TConnectionMapRecord* TConnectionConflicts::RecordOf(const TZeltaPrimitive* P) const {
    if (!P || P->Kind != rkTrace) return nullptr;
    const Integer I = P->ConnectionIndex;
    if (I <= 0 || I >= static_cast<Integer>(Map.ConnectionRecords.size())) return nullptr;
    return Map.ConnectionRecords[I];
}

// Takes a record from the free chain before asking the heap, and resets it so that no old flags or
// edges survive. Null means that the map has no heap.
TConflictRecord* TConnectionConflicts::NewRecord() {
    Follow();
    if (TConflictRecord* R = FreeRecords) {
        FreeRecords = R->Next;
        *R = TConflictRecord{};
        return R;
    }
    if (!Map.Heap()) return nullptr;
    return new (AllocRouterBlock(Map.Heap(), sizeof(TConflictRecord))) TConflictRecord;
}

// The free chain uses the same Next member as the pending chain, so a record must have left the
// pending chain and both lists before it comes here.
void TConnectionConflicts::FreeRecord(TConflictRecord* R) {
    R->Next = FreeRecords;
    FreeRecords = R;
}

// The heap is not tested here: a link is requested for a record that already exists, and that
// record came from the same heap.
TConflictLink* TConnectionConflicts::NewLink() {
    if (TConflictLink* L = FreeLinks) {
        FreeLinks = L->Next;
        *L = TConflictLink{};
        return L;
    }
    return new (AllocRouterBlock(Map.Heap(), sizeof(TConflictLink))) TConflictLink;
}

void TConnectionConflicts::Append(TConflictList& List, TConflictRecord* R) {
    TConflictLink* L = NewLink();
    L->Record = R;
    if (List.Tail)
        List.Tail->Next = L;
    else
        List.Head = L;
    List.Tail = L;
}

// Takes out the link to R and recycles it; the record itself stays alive for the caller to free or
// park. The link's Next then points into the free chain, so a caller walking the list must read it
// beforehand.
bool TConnectionConflicts::Unlink(TConflictList& List, const TConflictRecord* R) {
    TConflictLink* Before = nullptr;
    for (TConflictLink* L = List.Head; L; Before = L, L = L->Next) {
        if (L->Record != R) continue;
        (Before ? Before->Next : List.Head) = L->Next;
        // When the last link goes, the tail moves back to its predecessor, or to null if the list
        // is now empty; otherwise Append would attach to a recycled link.
        if (List.Tail == L) List.Tail = Before;
        L->Next = FreeLinks;
        FreeLinks = L;
        return true;
    }
    return false;
}

void TConnectionConflicts::Lower(Integer Count) { Contentions = std::max(0, Contentions - Count); }

// Puts one shared record into the lists of both traces and counts it once. A must be a trace with
// a record in the map, whereas B may be a pin and then has no list. Duplicates are not looked for,
// so callers search first.
TConflictRecord* TConnectionConflicts::AddConflict(TZeltaPrimitive* A, TZeltaMapEdge* EdgeA, TZeltaPrimitive* B,
                                                   TZeltaMapEdge* EdgeB) {
    A = CommittedOf(A);
    B = CommittedOf(B);
    TConnectionMapRecord* RA = RecordOf(A);
    if (!RA || !B) return nullptr;
    if (B->Kind != rkTrace && B->Kind != rkPin) RouterTraceValue(9565201, B->Kind);
    TConflictRecord* R = NewRecord();
    if (!R) return nullptr;
    R->A = A, R->B = B, R->EdgeA = EdgeA, R->EdgeB = EdgeB, R->Flags = crSeen;
    Append(RA->CurrentConflicts, R);
    // A trace in conflict with itself is linked once, so that detaching it does not meet the same
    // record twice.
    if (B->Kind == rkTrace && B != A)
        if (TConnectionMapRecord* RB = RecordOf(B)) Append(RB->CurrentConflicts, R);
    ++Contentions;
    return R;
}

// Searches the current list of A for a record with B on either side. A hit is also marked as seen,
// so even this lookup changes the record.
TConflictRecord* TConnectionConflicts::FindConflictRecord(const TZeltaPrimitive* A, const TZeltaPrimitive* B) const {
    Follow();
    const TConnectionMapRecord* RA = RecordOf(A);
    if (!RA) return nullptr;
    for (const TConflictLink* L = RA->CurrentConflicts.Head; L; L = L->Next)
        if (L->Record->A == B || L->Record->B == B) {
            L->Record->Flags |= crSeen;
            return L->Record;
        }
    return nullptr;
}

bool TConnectionConflicts::MarkConflictSeen(const TZeltaPrimitive* A, const TZeltaPrimitive* B) const {
    return FindConflictRecord(A, B) != nullptr;
}

TConflictRecord* TConnectionConflicts::FindEdgeConflict(const TZeltaMapEdge* Edge, const TZeltaPrimitive* P) const {
    Follow();
    const TConnectionMapRecord* R = RecordOf(P);
    if (!R || !Edge) return nullptr;
    for (const TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next) {
        const TConflictRecord& C = *L->Record;
        // The edge must sit on the side that holds its own primitive, and since that may be A or
        // B, both sides are tried.
        if ((C.A == Edge->Cold().Primitive && C.EdgeA == Edge) || (C.B == Edge->Cold().Primitive && C.EdgeB == Edge))
            return L->Record;
    }
    return nullptr;
}

// A plain query: unlike FindConflictRecord it leaves the seen mark alone. A trace number outside
// the run's connections is reported before the lookup.
bool TConnectionConflicts::HasRecordedConflictWith(const TZeltaPrimitive* Other, const TZeltaPrimitive* P) const {
    Follow();
    if (P && P->Kind == rkTrace) {
        const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
        if (P->ConnectionIndex < 1 || P->ConnectionIndex > Count)
            ReportRangeError(9565727, P->ConnectionIndex, 1, Count);
    }
    const TConnectionMapRecord* R = RecordOf(P);
    if (!R) return false;
    for (const TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next)
        if (L->Record->Pairs(P, Other)) return true;
    return false;
}

// The search uses the committed traces because those are what AddConflict stores; searching with a
// trial copy would miss the pair and record it again.
void TConnectionConflicts::RecordConflict(TZeltaPrimitive* A, TZeltaPrimitive* B) {
    if (!FindConflictRecord(CommittedOf(A), CommittedOf(B))) AddConflict(A, nullptr, B, nullptr);
}

// Tells whether P may cross the edge. Traces may be crossed at the price of a recorded conflict
// and spare vias without one, while obstacles and pins need a shared net or a connection to P.
bool TConnectionConflicts::RecordPassage(TZeltaMapEdge* Edge, TZeltaPrimitive* P) {
    TZeltaPrimitive* Q = Edge ? Edge->Cold().Primitive : nullptr;
    if (!Q) return true;
    const TNet* Net = GetZeltaPrimitiveNet(P);
    switch (Q->Kind) {
        case rkTrace:
            if (Net && GetZeltaPrimitiveNet(Q) == Net) return true;
            // The search is by edge, not by pair, so crossing two edges of one trace gives two
            // records. FilePendingConflicts later reduces them to one per pair.
            if (!FindEdgeConflict(Edge, P)) AddConflict(P, nullptr, Q, Edge);
            return true;
        case rkSpareVia: return true;
        case rkObstacle:
            if (Net && Edge->Cold().BoardPrimitive && Edge->Cold().BoardPrimitive == static_cast<const void*>(Net))
                return true;
            if (Net && GetZeltaPrimitiveNet(Q) == Net) return true;
            return Probes && Probes->PrimitiveConnectsTo(Q, P, nullptr);
        case rkPin:
            if ((Net && GetZeltaPrimitiveNet(Q) == Net) || (Probes && Probes->PrimitiveConnectsTo(Q, P, nullptr)))
                return true;
            RouterTrace(9565301);
            return false;
        default: RouterTraceValue(9565302, Q->Kind); return false;
    }
}

// Records a conflict between two edges once exemptions for shared primitives, nets and connections
// are past. At least one side must be a trace, since only traces carry lists.
void TConnectionConflicts::RecordEdgeConflict(TZeltaMapVertex* /*Vertex*/, TZeltaMapEdge* E1, TZeltaMapEdge* E2) {
    if (!E1 || !E2) return;
    if (E1->Cold().BoardPrimitive && E1->Cold().BoardPrimitive == E2->Cold().BoardPrimitive) return;
    TZeltaPrimitive* P1 = E1->Cold().Primitive;
    TZeltaPrimitive* P2 = E2->Cold().Primitive;
    // pieces of one primitive, or copper of one net, never conflict
    if (!P1 || !P2 || P1 == P2) return;
    // A common net alone is not enough: the net must also be one that shares its own copper,
    // otherwise its traces can conflict with each other.
    if (const TNet* N = GetZeltaPrimitiveNet(P1); N && N == GetZeltaPrimitiveNet(P2) && NetSharesOwnCopper(N)) return;
    const bool T1 = P1->Kind == rkTrace, T2 = P2->Kind == rkTrace;
    if (Probes) {
        // The connection test takes the primitive that is not a trace as its second argument,
        // hence the two orders. Two traces are not asked about.
        if (!T2 && Probes->PrimitiveConnectsTo(P1, P2, nullptr)) return;
        if (T2 && !T1 && Probes->PrimitiveConnectsTo(P2, P1, nullptr)) return;
    }
    if (!T1 && !T2) return;
    TZeltaMapEdge* EA = E1;
    TZeltaMapEdge* EB = E2;
    // AddConflict needs the trace first, and each edge has to move along with its primitive.
    if (!T1) {
        std::swap(P1, P2);
        std::swap(EA, EB);
    }
    if (!FindConflictRecord(CommittedOf(P1), CommittedOf(P2))) AddConflict(P1, EA, P2, EB);
}

// Compares Edge with the other obstacle edges at the vertex, both in its ring and in the off-plane
// list. Spare vias in the off-plane list are left out.
void TConnectionConflicts::RecordVertexConflicts(TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge) {
    if (!Vertex) return;
    for (TZeltaMapEdge* E = Vertex->FirstEdge; E; E = Vertex->NextRingEdge(E))
        if (E != Edge && E->IsObstacle()) RecordEdgeConflict(Vertex, Edge, E);
    for (TEdgeNode* N = Vertex->OffPlane; N; N = N->Next) {
        TZeltaMapEdge* E = N->Edge;
        if (E != Edge && E->IsObstacle() && !(E->Cold().Primitive && E->Cold().Primitive->Kind == rkSpareVia))
            RecordEdgeConflict(Vertex, Edge, E);
    }
}

// Empties the current list of P and removes each record from the other trace's list too, which
// would otherwise keep a link to a freed or parked record. ToPending decides whether the records
// are parked or recycled.
void TConnectionConflicts::Detach(const TZeltaPrimitive* P, bool ToPending) {
    Follow();
    TConnectionMapRecord* R = RecordOf(CommittedOf(const_cast<TZeltaPrimitive*>(P)));
    if (!R) return;
    const TZeltaPrimitive* Own = CommittedOf(const_cast<TZeltaPrimitive*>(P));
    if (ToPending) Pending = nullptr;  // what was pending before is dropped
    Integer Removed = 0;
    // The head is taken anew each time because Unlink has just removed it, so no link is read
    // after being recycled.
    while (TConflictLink* L = R->CurrentConflicts.Head) {
        TConflictRecord* C = L->Record;
        Unlink(R->CurrentConflicts, C);
        if (TConnectionMapRecord* Other = RecordOf(C->OtherSide(Own)); Other && Other != R)
            Unlink(Other->CurrentConflicts, C);
        ++Removed;
        if (ToPending) {
            // Parking at the front reverses the order: records 1, 2, 3 are pending as 3, 2, 1.
            C->Next = Pending;
            Pending = C;
        } else {
            FreeRecord(C);
        }
    }
    // A record counts once however many lists held it, so the total falls by the records, not by
    // the links.
    Lower(Removed);
}

void TConnectionConflicts::RemoveConnectionConflicts(const TZeltaPrimitive* P) { Detach(P, false); }

void TConnectionConflicts::DetachConflictsToPending(const TZeltaPrimitive* P) { Detach(P, true); }

// Closes a reroute: the connection's current records are thinned to one per pair, and those parked
// by DetachConflictsToPending become its previous conflicts. If the connection has no record in
// the map, the pending chain stays as it is.
void TConnectionConflicts::FilePendingConflicts(SmallInt Connection) {
    Follow();
    TTrace* T = GetConnection(Connection);
    TConnectionMapRecord* R = RecordOf(T);
    if (!R) return;
    // one record per pair in the connection's list
    Integer Removed = 0;
    for (TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next) {
        const TZeltaPrimitive* S = L->Record->OtherSide(T);
        for (TConflictLink* M = L->Next; M;) {
            // The next link is read first because Unlink recycles M. With partners S, U, S the
            // third record goes and the contention count falls by one.
            TConflictLink* After = M->Next;
            TConflictRecord* C = M->Record;
            if (C->Pairs(T, S)) {
                Unlink(R->CurrentConflicts, C);
                if (TConnectionMapRecord* Other = RecordOf(S); Other && Other != R) Unlink(Other->CurrentConflicts, C);
                FreeRecord(C);
                ++Removed;
            }
            M = After;
        }
    }
    Lower(Removed);
    // the pending records become the connection's previous conflicts
    TConflictRecord* C = Pending;
    Pending = nullptr;
    while (C) {
        TConflictRecord* Next = C->Next;
        C->Next = nullptr;
        if (C->A == T || C->B == T) {
            // Both traces remember the old conflict, which ComputeConnectionCosts later charges
            // for. The contention count stays as it is, since it covers current conflicts only.
            Append(R->PreviousConflicts, C);
            if (TConnectionMapRecord* Other = RecordOf(C->OtherSide(T)); Other && Other != R)
                Append(Other->PreviousConflicts, C);
        } else {
            RouterTrace(9565401);
        }
        C = Next;
    }
}

// The counterpart of DetachConflictsToPending: parked records return to the current lists. One
// whose pair has been recorded again in the meantime is recycled, so the pair is not counted
// twice.
void TConnectionConflicts::CommitPendingConflicts() {
    Follow();
    TConflictRecord* C = Pending;
    Pending = nullptr;
    while (C) {
        TConflictRecord* Next = C->Next;
        C->Next = nullptr;
        if (FindConflictRecord(C->A, C->B)) {
            FreeRecord(C);
        } else {
            TConnectionMapRecord* RA = RecordOf(C->A);
            TConnectionMapRecord* RB = C->B != C->A ? RecordOf(C->B) : nullptr;
            if (RA) Append(RA->CurrentConflicts, C);
            if (RB) Append(RB->CurrentConflicts, C);
            // Only a record that reached at least one list is counted; one without a list could
            // not be found again and is recycled.
            if (RA || RB)
                ++Contentions;
            else
                FreeRecord(C);
        }
        C = Next;
    }
}

// Flags the traces that conflict with a connection holding a trial route. Marks are only added
// here, and entries with aeNoConflictMarks contribute none.
void TConnectionConflicts::MarkTentativeConflicts() {
    Follow();
    if (!Alternates) return;
    for (Integer I = Alternates->GetLastEntryIndex(); I >= 1; --I) {
        const TAlternateDatabaseEntry* E = Alternates->Entry(I);
        if (!E || E->Kind != aeTraceKind || (E->Flags & aeNoConflictMarks)) continue;
        TTrace* T = GetConnection(E->Connection);
        const TConnectionMapRecord* R = RecordOf(T);
        if (!R) continue;
        for (const TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next) {
            const TZeltaPrimitive* S = L->Record->OtherSide(T);
            if (TConnectionMapRecord* Other = RecordOf(S)) Other->Flags |= cmConflictsWithTentative;
        }
    }
}

// Prices every connection of the run as seen from the given one: twice the base cost, plus one
// charge for a current conflict and one for each previous record of the pair. With base 10,
// conflict 50, repeat 30 and two previous records, that is 20 + 50 + 60 = 130.
void TConnectionConflicts::ComputeConnectionCosts(SmallInt Connection, const TCostTable& Table) {
    Follow();
    TTrace* K = GetConnection(Connection);
    const TConnectionMapRecord* RK = RecordOf(K);
    const TNet* Net = K ? K->Net : nullptr;
    const Integer Base = Table.Costs[0][0];
    const Integer Conflict = Table.MutualConflictCost;
    const Integer Previous = Table.RepeatConflictCost;
    const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
    for (SmallInt I = 1; I <= Count; ++I) {
        TTrace* T = GetConnection(I);
        TConnectionMapRecord* R = RecordOf(T);
        if (!R) continue;
        // Traces of the same net cost nothing where the net shares its own copper, whatever
        // conflicts are on record.
        if (T->Net == Net && NetSharesOwnCopper(Net)) {
            R->Cost = 0;
            continue;
        }
        // The sum is kept in 64 bits and capped at the largest Integer, since repeated charges
        // could otherwise overflow into a cheap negative cost.
        std::int64_t Cost = 2 * std::int64_t{Base};
        if (Conflict != 0 && RK && !RK->CurrentConflicts.Empty() && !R->CurrentConflicts.Empty() &&
            HasRecordedConflictWith(K, T))
            Cost += Conflict;
        if (Previous != 0 && RK)
            for (const TConflictLink* L = RK->PreviousConflicts.Head; L; L = L->Next)
                if (L->Record->OtherSide(K) == T) Cost += Previous;
        R->Cost = static_cast<Integer>(std::min<std::int64_t>(Cost, 2147483647));
    }
}

// Adds up what Trace would cost against each partner in the current list of P. PairCost, when set,
// replaces the built-in intrusion measure. The sum is a double, so it can be capped before it is
// cut to an Integer.
Integer TConnectionConflicts::ConflictCost(const TZeltaPrimitive* P, const TTrace& Trace) const {
    Follow();
    const TConnectionMapRecord* R = RecordOf(CommittedOf(const_cast<TZeltaPrimitive*>(P)));
    if (!R) return 0;
    double Sum = 0;
    for (const TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next)
        if (const TZeltaPrimitive* S = L->Record->OtherSide(P))
            Sum += PairCost ? PairCost(*P, Trace, *S)
                            : ConflictIntrusion(Alternates, Probes ? Probes->Layers : nullptr, P, Trace, S);
    return static_cast<Integer>(std::min(Sum, 2147483647.0));
}

// A cost of zero settles the question without a second sum. Otherwise the cost is compared with
// the one a newly made trace gives, and a tie counts as not worse.
bool TConnectionConflicts::ConflictCostNotWorse(const TZeltaPrimitive* P, const TTrace& Trace) const {
    const Integer A = ConflictCost(P, Trace);
    if (A == 0) return true;
    TTrace Empty;
    return A <= ConflictCost(P, Empty);
}

Integer TConnectionConflicts::PendingCount() const {
    Follow();
    Integer N = 0;
    for (const TConflictRecord* C = Pending; C; C = C->Next) ++N;
    return N;
}

// Counts links by walking the list, so the time grows with its length. Primitives without a list
// give 0.
Integer TConnectionConflicts::CountCurrent(const TZeltaPrimitive* P) const {
    Follow();
    const TConnectionMapRecord* R = RecordOf(P);
    Integer N = 0;
    if (R)
        for (const TConflictLink* L = R->CurrentConflicts.Head; L; L = L->Next) ++N;
    return N;
}

// ---- Connection attributes ---------------------------------------------------------------------

Integer GetPreferredWidth(TPrimitive* Object) {
    // The same default serves for a missing object, for no dominant rule of kind 2 and for a rule
    // that is not a width constraint, which the cast turns into null.
    if (!Object) return 100000;
    auto* Rule = dynamic_cast<TMaxMinWidthConstraint*>(GetDominantUnaryRule(*Object, 2));
    return Rule ? Rule->PreferedWidth : 100000;
}

Integer GetRulePriority(TPrimitive* Object) {
    // Priority 1 stands in both for a missing object and for one to which no rule of kind 8
    // applies.
    if (!Object) return 1;
    TRule* Rule = GetDominantUnaryRule(*Object, 8);
    return Rule ? Rule->GetPriority() : 1;
}

bool PinHasRouteOnLayer(const TAlternateDatabase& Store, const TZeltaPrimitive& Pin, Integer Layer) {
    const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(&Pin);
    if (!S) return false;
    for (const TTrace* Listed : S->Connections) {
        if (!Listed) continue;
        // The pin lists its connections, but an open trial route may have moved one to another
        // layer, so the store's version is used before the listed one.
        const TTrace* T = Store.GetPrimitive(Listed->ConnectionIndex);
        if (!T) T = Listed;
        const Integer N = T->GetCornerCount();
        // A corner's layer is that of the piece starting there, so the last piece is read at N -
        // 2. With two corners both ends therefore read corner 0, and fewer corners have no piece
        // to test.
        if (N < 2) continue;
        if (T->StartPin == &Pin && T->GetCorner(0)->Layer == Layer) return true;
        if (T->EndPin == &Pin && T->GetCorner(N - 2)->Layer == Layer) return true;
    }
    return false;
}

}  // namespace trazelle::autoroute

// ---- Build steps of the routing map ---------------------------------------------------------------

namespace trazelle::autoroute {

// Cuts the router's ties to the map that is going away, so that no helper keeps a pointer into it.
// AttachRouterCoreState sets the state up again when conflicts are next needed.
void ResetConflictState(TAutorouter& R) {
    // the records, the potential-via search and the probes belonged to the map that goes: they
    // are made again for the next one
    R.Conflicts.reset();
    R.PotentialVias.reset();
    R.Probes.Map = nullptr;
    R.Probes.Conflicts = nullptr;
    // the push records stay with the map (FreeRoutingMap frees them), its conflicts go
    R.Push.Conflicts = nullptr;
    R.Escapes.Map = nullptr;
    R.ContentionCount = 0;
}

void CheckEdgeConflicts(TRoutingMap& Map, TZeltaMapEdge* Edge, TZeltaMapVertex* End) {
    TAutorouter* R = CurrentAutorouter;
    // Edges of a map other than the current router's are ignored, since its conflict lists
    // describe its own map.
    if (!R || R->Map.get() != &Map || !Edge || !End) return;
    // Conflict state kept for a former map would index the wrong connection records, so it is
    // attached afresh before recording.
    if (!R->Conflicts || &R->Conflicts->GetMap() != &Map) AttachRouterCoreState(*R);
    R->Conflicts->RecordVertexConflicts(End, Edge);
    // The router holds a copy of the count, which has to be refreshed after each change to the
    // records.
    R->ContentionCount = R->Conflicts->ContentionCount();
}

// Attaches the conflict state if necessary, then marks the traces in the way of trial routes and
// refreshes the router's copy of the count.
void UpdateConflictLists(TAutorouter& R) {
    AttachRouterCoreState(R);
    if (!R.Conflicts) return;
    R.Conflicts->MarkTentativeConflicts();
    R.ContentionCount = R.Conflicts->ContentionCount();
}

}  // namespace trazelle::autoroute
