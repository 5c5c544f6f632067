/*
 * Holds the routes of a router run as lists of linked corners and mirrors each corner's segment
 * and via in board objects, its shadows. A segment's layer and width live in the corner that
 * starts it, and layer 0 marks an unrouted segment. The setters of a corner refresh the shadows at
 * once, while raw copies leave that to a later RefreshAllShadows. A finished route enters through
 * StoreConnectionTrace, which takes the old shadows away, copies the route over the committed
 * trace and shows the new ones. One global current run supplies the board, the recycler and the
 * connection list, so it must be set first.
 */
#include "autoroute/Traces.h"

#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "query/QueryRuns.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>

namespace trazelle::autoroute {

// ---- The run -----------------------------------------------------------------------------------

namespace {
// Not owned. Nil means that no run is set: connection lookups then answer nil, and shadows are
// made without a board.
TRouterRun* CurrentRun = nullptr;

TBoard* RunBoard() { return CurrentRun ? CurrentRun->Board : nullptr; }

// The committed trace of the trace's connection: the router tag of its shadows.
TTrace* CommittedTraceOf(const TTrace* Trace) { return Trace ? GetConnection(Trace->ConnectionIndex) : nullptr; }

// A shadow of the kind: from the recycler, else new.
template <class T>
T* NewShadow(Byte Kind) {
    // The recycler hands back an untyped block that is cast without a check, so Kind must be the
    // one under which objects of type T are pushed.
    if (TObjectCache* Cache = RouterObjectCache())
        if (void* P = Cache->Pop(Kind)) return static_cast<T*>(P);
    return new T;
}

template <class T>
void FreeShadow(Byte Kind, T* Object) {
    if (!Object) return;
    // Once Push accepts the object it belongs to the recycler; if there is no recycler or it
    // refuses, the object is deleted here.
    if (TObjectCache* Cache = RouterObjectCache())
        if (Cache->Push(Kind, static_cast<TPrimitive*>(Object))) return;
    delete Object;
}
}  // namespace

// Item 0 stays nil, so connection numbers start at 1, equal their place in the list, and 0 can
// mean no connection.
TConnectionList::TConnectionList() { Items.emplace_back(); }
TConnectionList::~TConnectionList() = default;

TRouterRun::TRouterRun() = default;

TRouterRun::~TRouterRun() {
    // recycling off first, so that the final releases really free memory; the run is current
    // while its traces go, so that their shadows leave this run's board
    Cache.SetEnabled(false);
    TRouterRun* Previous = CurrentRun;
    TObjectCache* PreviousCache = RouterObjectCache();
    CurrentRun = this;
    SetRouterObjectCache(&Cache);
    Connections.reset();
    StaticPrimitives.FreeStaticPrimitives();
    // If this run was the current one, nil is left behind instead of a pointer to a run that is
    // going away; the recycler below is treated likewise.
    CurrentRun = Previous == this ? nullptr : Previous;
    SetRouterObjectCache(PreviousCache == &Cache ? nullptr : PreviousCache);
}

TRouterRun* CurrentRouterRun() { return CurrentRun; }

// The run and its recycler change together, so that shadows are taken from and returned to the
// recycler of the run they serve.
void SetCurrentRouterRun(TRouterRun* Run) {
    CurrentRun = Run;
    SetRouterObjectCache(Run ? &Run->Cache : nullptr);
}

// Previous is read before the switch, so scopes can be nested. The earlier run must still exist
// when the scope ends, as its recycler is looked up again.
TRouterRunScope::TRouterRunScope(TRouterRun& Run) : Previous(CurrentRun) { SetCurrentRouterRun(&Run); }
TRouterRunScope::~TRouterRunScope() { SetCurrentRouterRun(Previous); }

// ---- TCorner -----------------------------------------------------------------------------------

void* TCorner::operator new(std::size_t Size) { return AcquireCachedMemory(ckCorner, Size); }
void TCorner::operator delete(void* Block, std::size_t Size) noexcept { ReleaseCachedMemory(ckCorner, Block, Size); }

// Shadows are made later, on demand, so the corner remembers now whether its trace was hidden.
TCorner::TCorner(TTrace* ATrace) : Trace(ATrace) { MadeHidden = Trace && Trace->Hidden; }

TCorner::~TCorner() {
    // The trace caches the boxes of its shadows with pointers to them, so that cache must be
    // dropped before the shadows go. The trace itself must still be alive here.
    if (Trace) Trace->ForgetShadowBox();
    ReleaseShadows();
    Via = nullptr;
}

// The shadows are made the first time one is filled in (most corners of working copies never
// need all three, many none), as they would have been made with the corner: in the run's
// board, hidden when the trace was hidden as the corner was made.
template <class T>
T* TCorner::MakeShadow(Byte Kind) {
    T* Shadow = NewShadow<T>(Kind);
    Shadow->Board = RunBoard();
    if (MadeHidden) Shadow->SetVisible(false);
    return Shadow;
}

TTrack& TCorner::EnsureShadowTrack() {
    if (!ShadowTrack) ShadowTrack = MakeShadow<TTrack>(ckTrack);
    return *ShadowTrack;
}

TConnection& TCorner::EnsureShadowConnection() {
    if (!ShadowConnection) ShadowConnection = MakeShadow<TConnection>(ckConnection);
    return *ShadowConnection;
}

TVia& TCorner::EnsureShadowVia() {
    if (!ShadowVia) ShadowVia = MakeShadow<TVia>(ckVia);
    return *ShadowVia;
}

// Ends the corner's hold on its shadows. Vias and tracks in the board pass to the board, while a
// connection shadow is taken out of the board and freed.
void TCorner::ReleaseShadows() {
    TBoard* Board = RunBoard();
    // A via or track in the board stays there as ordinary copper, without its tag.
    if (ViaInBoard) {
        // The tag points at a committed trace, which may go away while this via stays in the
        // board.
        ShadowVia->RouterLink = nullptr;
    } else if (ShadowVia) {
        // Cached query results are dropped while the object still exists, since its memory may
        // serve another object next.
        ForgetCachedQueryResults(ShadowVia);
        FreeShadow(ckVia, ShadowVia);
    }
    if (TrackInBoard) {
        ShadowTrack->RouterLink = nullptr;
    } else if (ShadowTrack) {
        ForgetCachedQueryResults(ShadowTrack);
        FreeShadow(ckTrack, ShadowTrack);
    }
    if (ShadowConnection) {
        if (ConnectionInBoard) {
            ForgetCachedQueryResults(ShadowConnection);
            ShadowConnection->RouterLink = nullptr;
            if (Board) Board->RemovePrimitive(ShadowConnection);
        }
        FreeShadow(ckConnection, ShadowConnection);
    }
    // With pointers and board marks cleared, a second call finds nothing to release and the next
    // refresh makes new shadows.
    ShadowVia = nullptr, ShadowTrack = nullptr, ShadowConnection = nullptr;
    ViaInBoard = TrackInBoard = ConnectionInBoard = false;
}

// Copies the values only: the links, the owning trace and the shadows stay as they are. The caller
// must refresh the shadows afterwards, as Assign and CopyTo do.
void TCorner::RawCopy(const TCorner& Source) {
    X = Source.X, Y = Source.Y, Width = Source.Width, Via = Source.Via, Layer = Source.Layer;
    Flags = Source.Flags;
}

void TCorner::Assign(const TCorner& Source) {
    RawCopy(Source);
    RefreshAfterMove();
}

void TCorner::RefreshAfterMove() {
    // The segment of the previous corner ends here, so moving this corner changes that shadow too.
    if (Previous) Previous->RefreshSegmentShadow();
    RefreshSegmentShadow();
    RefreshViaShadow();
}

void TCorner::SetX(Integer Value) {
    if (Value == X) return;
    X = Value;
    RefreshAfterMove();
}

void TCorner::SetY(Integer Value) {
    if (Value == Y) return;
    Y = Value;
    RefreshAfterMove();
}

void TCorner::SetWidth(Integer Value) {
    // Equal values return before any refresh, as in the other setters. Code that writes a field
    // directly therefore cannot rely on a setter called with the same value to bring the shadow up
    // to date.
    if (Value == Width) return;
    Width = Value;
    // Only the leaving segment is affected; the arriving one has its width in the previous corner.
    RefreshSegmentShadow();
}

void TCorner::SetLayer(Byte Value) {
    if (Value == Layer) return;
    Layer = Value;
    RefreshSegmentShadow();
}

void TCorner::SetVia(TVia* Template) {
    // The corner points at the template without owning it, and equality is by address. The shadow
    // is a separate copy placed at the corner.
    if (Template == Via) return;
    Via = Template;
    RefreshViaShadow();
}

void TCorner::SwapXY() {
    // Both values are saved first, because SetX overwrites the X that SetY needs.
    const Integer OldX = X, OldY = Y;
    SetX(OldY);
    SetY(OldX);
}

TCorner::TShadowOwner TCorner::OwnerOf(const TTrace* Trace) {
    // The tag is the committed trace of the connection even when the corner belongs to a working
    // copy, so shadows of copies lead back to the same route.
    return {CommittedTraceOf(Trace), RunBoard(), Trace ? Trace->Net : nullptr};
}

void TCorner::RefreshSegmentShadow() {
    if (!Trace || !Trace->ShadowsUnused) RefreshSegmentShadow(OwnerOf(Trace));
}

void TCorner::RefreshSegmentShadow(const TShadowOwner& Owner) {
    // Traces marked ShadowsUnused skip all shadow work, so nothing may rely on their shadows being
    // current.
    if (Trace && Trace->ShadowsUnused) return;
    if (Trace) Trace->ForgetShadowBox();
    // The last corner starts no segment. Only the valid marks are dropped; shadows already made
    // are kept for later use.
    if (!Next) {
        TrackValid = ConnectionValid = false;
        return;
    }
    // The layer picks the shadow: a track on a real layer, a connection line on layer 0. The mark
    // of the other kind is dropped, so at most one of the two is valid.
    if (Layer != 0) {
        TrackValid = true;
        TTrack& T = EnsureShadowTrack();
        T.RouterLink = static_cast<TZeltaPrimitive*>(Owner.Tag);
        T.Board = Owner.Board;
        T.Net = Owner.Net;
        T.X1 = X, T.Y1 = Y, T.X2 = Next->X, T.Y2 = Next->Y;
        T.Width = Width;
        T.Layer = Layer;
        // The track is fixed only when both of its ends are held; with one end free it can still
        // move.
        T.SetMoveable(!((Flags & cfHeld) && (Next->Flags & cfHeld)));
        ConnectionValid = false;
    } else {
        ConnectionValid = true;
        TConnection& C = EnsureShadowConnection();
        C.RouterLink = static_cast<TZeltaPrimitive*>(Owner.Tag);
        C.Board = Owner.Board;
        C.X1 = X, C.Y1 = Y, C.X2 = Next->X, C.Y2 = Next->Y;
        C.Net = Owner.Net;
        TrackValid = false;
    }
}

void TCorner::RefreshViaShadow() {
    if (!Trace || !Trace->ShadowsUnused) RefreshViaShadow(OwnerOf(Trace));
}

void TCorner::RefreshViaShadow(const TShadowOwner& Owner) {
    if (Trace && Trace->ShadowsUnused) return;
    if (Trace) Trace->ForgetShadowBox();
    if (!Via) {
        ViaValid = false;
        return;
    }
    ViaValid = true;
    TVia& V = EnsureShadowVia();
    // The template is copied first, since the tag, board, net and position set below must replace
    // whatever came with it.
    Via->CopyTo(V, false);
    V.RouterLink = static_cast<TZeltaPrimitive*>(Owner.Tag);
    V.Board = Owner.Board;
    V.Net = Owner.Net;
    V.X = X, V.Y = Y;
    V.SetMoveable(true);
    // With both test point flags set, the top one wins.
    if (Flags & cfTestPointTop)
        V.SetTestPointTop(true);
    else if (Flags & cfTestPointBottom)
        V.SetTestPointBottom(true);
}

void TCorner::AddShadowsToBoard() {
    TBoard* Board = RunBoard();
    if (!Board) return;
    if (ConnectionValid && !ConnectionInBoard) {
        Board->AddPrimitive(ShadowConnection);
        // The mark is read back from the shadow, so it tells whether the object is really in the
        // board after the call.
        ConnectionInBoard = ShadowConnection->GetInBoard();
    }
    if (TrackValid && !TrackInBoard) {
        Board->AddPrimitive(ShadowTrack);
        TrackInBoard = ShadowTrack->GetInBoard();
    }
    if (ViaValid && !ViaInBoard) {
        Board->AddPrimitive(ShadowVia);
        ViaInBoard = ShadowVia->GetInBoard();
    }
}

void TCorner::RemoveShadowsFromBoard() {
    TBoard* Board = RunBoard();
    if (!Board) return;
    // Goes by the board marks and not by the valid marks, since a shadow that is no longer valid
    // can still be in the board. The objects are kept for the next time.
    if (ConnectionInBoard) Board->RemovePrimitive(ShadowConnection);
    if (TrackInBoard) Board->RemovePrimitive(ShadowTrack);
    if (ViaInBoard) Board->RemovePrimitive(ShadowVia);
    ConnectionInBoard = TrackInBoard = ViaInBoard = false;
}

void TCorner::HideShadows() {
    TBoard* Board = RunBoard();
    const auto Hide = [&](bool Valid, TPrimitive* P) {
        if (!Valid) return;
        // The repaint is asked for while the shadow is still visible; ShowShadows makes it visible
        // first and repaints after.
        if (Board) ViewManagerServices().RepaintPrimitive(*Board, *P);
        P->SetVisible(false);
    };
    Hide(ConnectionValid, ShadowConnection);
    Hide(TrackValid, ShadowTrack);
    Hide(ViaValid, ShadowVia);
}

void TCorner::ShowShadows() {
    if (ConnectionValid) ShadowConnection->SetVisible(true);
    if (TrackValid) ShadowTrack->SetVisible(true);
    if (ViaValid) ShadowVia->SetVisible(true);
    TBoard* Board = RunBoard();
    if (!Board) return;
    if (ConnectionValid) ViewManagerServices().RepaintPrimitive(*Board, *ShadowConnection);
    // Tracks and vias are shown in the views only once they are in the board, so AddShadowsToBoard
    // has to run before this.
    if (TrackValid && TrackInBoard) ShadowTrack->ShowInViews();
    if (ViaValid && ViaInBoard) ShadowVia->ShowInViews();
}

// ---- TCornerList -------------------------------------------------------------------------------

void* TCornerList::operator new(std::size_t Size) { return AcquireCachedMemoryUncleared(ckCornerList, Size); }
void TCornerList::operator delete(void* Block, std::size_t Size) noexcept {
    ReleaseCachedMemory(ckCornerList, Block, Size);
}

TCornerList::~TCornerList() { Clear(); }

bool TCornerList::Append(TCorner* Corner) { return Insert(Count, Corner); }

// Answers false when the list is full or the index lies outside 0 to Count; the corner then still
// belongs to the caller. The links of the neighbours are not updated, so Relink must follow.
bool TCornerList::Insert(Integer Index, TCorner* Corner) {
    if (Count >= SlotCount || Index < 0 || Index > Count) return false;
    // Moves the tail up from its far end, so that no slot is overwritten before it has been
    // copied. The check above guarantees the free slot this needs.
    std::move_backward(Slots + Index, Slots + Count, Slots + Count + 1);
    Slots[Index] = Corner;
    ++Count;
    return true;
}

// Takes the corner out of the list without freeing it or relinking the others: both are left to
// the caller, as DeleteCorners does.
void TCornerList::Delete(Integer Index) {
    if (Index < 0 || Index >= Count) return;
    std::move(Slots + Index + 1, Slots + Count, Slots + Index);
    Slots[--Count] = nullptr;
}

void TCornerList::Clear() {
    while (Count > 0) {
        // The slot is emptied before the corner is deleted, so the list never points at a corner
        // that is being destroyed.
        TCorner* C = Slots[--Count];
        Slots[Count] = nullptr;
        delete C;
    }
}

bool TCornerList::Resize(Integer NewCount) {
    // A count out of range changes nothing. Corners are added and dropped at the end only, and no
    // shadow is refreshed here; CopyTo does that once the values are in place.
    if (NewCount < 0 || NewCount > SlotCount) return false;
    while (Count < NewCount) Slots[Count++] = new TCorner(Trace);
    while (Count > NewCount) {
        TCorner* C = Slots[--Count];
        Slots[Count] = nullptr;
        delete C;
    }
    Relink();
    return true;
}

void TCornerList::Relink() {
    for (Integer I = 0; I < Count; ++I) {
        Slots[I]->Previous = I > 0 ? Slots[I - 1] : nullptr;
        Slots[I]->Next = I + 1 < Count ? Slots[I + 1] : nullptr;
    }
}

void TCornerList::RefreshAllShadows() {
    // the owner's tag, board and net are looked up once for the corners of one trace
    const TTrace* OwnerTrace = nullptr;
    TCorner::TShadowOwner Owner{};
    const auto OwnerFor = [&](const TCorner& C) -> const TCorner::TShadowOwner& {
        // Corners without a trace are looked up each time, since a nil trace cannot show whether
        // the remembered owner is theirs.
        if (C.Trace != OwnerTrace || !OwnerTrace) OwnerTrace = C.Trace, Owner = TCorner::OwnerOf(C.Trace);
        return Owner;
    };
    for (Integer I = 0; I < Count; ++I) Slots[I]->RefreshSegmentShadow(OwnerFor(*Slots[I]));
    for (Integer I = 0; I < Count; ++I) Slots[I]->RefreshViaShadow(OwnerFor(*Slots[I]));
}

// ---- TTrace ------------------------------------------------------------------------------------

void* TTrace::operator new(std::size_t Size) { return AcquireCachedMemory(ckTrace, Size); }
void TTrace::operator delete(void* Block, std::size_t Size) noexcept { ReleaseCachedMemory(ckTrace, Block, Size); }

TTrace::TTrace() {
    Kind = rkTrace;
    Corners = new TCornerList(this);
}

// The corners are deleted in the body, while the other members still exist, because each corner's
// destructor calls back into the trace.
TTrace::~TTrace() { delete Corners; }

bool TTrace::SetCornerCount(Integer Count) { return Corners->Resize(Count); }

// Inserts Count copies of corner Index right after it: InsertCorners(1, 2) turns A, B, C into A,
// B, B, B, C, with segments of length zero between the copies. Index -1 puts blank corners in
// front. If the list has no room, false is returned before anything changes.
bool TTrace::InsertCorners(Integer Index, Integer Count) {
    if (Count <= 0) return true;
    if (Corners->Count + Count > TCornerList::SlotCount) return false;
    TCorner* Model = Corners->Get(Index);
    // Held and other flags are cleared on the original too, so neither it nor the copies carry
    // them afterwards.
    if (Model) Model->Flags = 0;
    const Integer At = std::clamp(Index + 1, 0, Corners->Count);
    for (Integer I = 0; I < Count; ++I) Corners->Insert(At, new TCorner(this));
    // The links must be right before Assign, which refreshes the shadows of the previous corner
    // and of the segment to the next one.
    Corners->Relink();
    if (Model)
        for (Integer I = 0; I < Count; ++I) Corners->Slots[At + I]->Assign(*Model);
    return true;
}

void TTrace::DeleteCorners(Integer Index, Integer Count) {
    if (Count <= 0 || Index < 0) return;
    // A count reaching past the end is cut short; with an index beyond the last corner it turns
    // negative and the loop does not run.
    Count = std::min(Count, Corners->Count - Index);
    // Runs from the high end down, so the indexes still to be deleted do not shift.
    for (Integer I = Index + Count - 1; I >= Index; --I) {
        TCorner* C = Corners->Slots[I];
        Corners->Delete(I);
        delete C;
    }
    Corners->Relink();
    // The corner before the gap now leads somewhere else, and the last corner may have lost the
    // segment it started; both shadows must follow.
    if (TCorner* Before = Corners->Get(Index - 1)) Before->RefreshSegmentShadow();
    if (TCorner* Last = LastCorner()) Last->RefreshSegmentShadow();
}

// Puts a second corner at the place of corner Index. At a via corner the copies must not both
// carry the via, so the cases below decide which one keeps it.
bool TTrace::DuplicateCorner(Integer Index) {
    const Integer N = GetCornerCount();
    TCorner* C = GetCorner(Index);
    if (!C) return false;
    if (!C->Via) return InsertCorners(Index, 1);
    if (Index == N - 1) {
        // The end case is handled as the start case: the trace is turned round, split at corner 0
        // and turned back.
        Reverse();
        const bool Done = DuplicateCorner(0);
        Reverse();
        return Done;
    }
    if (Index == 0) {
        if (!InsertCorners(0, 1)) return false;
        TCorner* First = GetCorner(0);
        // The via stays with the second corner, and the new first one starts an unrouted segment
        // of length zero.
        First->SetVia(nullptr);
        First->SetLayer(0);
        return true;
    }
    if (!InsertCorners(Index, 1)) return false;
    TCorner* Earlier = GetCorner(Index);
    const TCorner* Arriving = GetCorner(Index - 1);
    // The earlier copy continues the arriving segment and the via stays on the later one. Arriving
    // on layer 1 and leaving on layer 2, the pair becomes a plain corner on layer 1 followed by
    // the via corner on layer 2.
    Earlier->SetVia(nullptr);
    Earlier->SetLayer(Arriving->Layer);
    Earlier->SetWidth(Arriving->Width);
    return true;
}

void TTrace::CopyTo(TTrace& Target) const {
    CopyRouteTo(Target);
    Target.Corners->RefreshAllShadows();
}

// Copies the route without touching the target's shadows, which stay out of date until they are
// refreshed. Whether the target is hidden or uses shadows remains its own matter.
void TTrace::CopyRouteTo(TTrace& Target) const {
    Target.ConnectionIndex = ConnectionIndex;
    Target.MinX = MinX, Target.MinY = MinY, Target.MaxX = MaxX, Target.MaxY = MaxY;
    Target.StartPin = StartPin, Target.EndPin = EndPin;
    Target.TraceFlags = TraceFlags;
    Target.Net = Net;
    Target.Corners->Resize(GetCornerCount());
    for (Integer I = 0; I < GetCornerCount(); ++I) Target.Corners->Slots[I]->RawCopy(*Corners->Slots[I]);
}

std::unique_ptr<TTrace> TTrace::Clone() const {
    auto Copy = std::make_unique<TTrace>();
    CopyTo(*Copy);
    return Copy;
}

// Compares places, layers, widths and via templates, the last by address. Corner flags, pins and
// net are not compared, so traces that differ only in those count as the same.
bool TTrace::SameAs(const TTrace& Other) const {
    if (GetCornerCount() != Other.GetCornerCount()) return false;
    for (Integer I = 0; I < GetCornerCount(); ++I) {
        const TCorner& A = *GetCorner(I);
        const TCorner& B = *Other.GetCorner(I);
        if (A.X != B.X || A.Y != B.Y || A.Layer != B.Layer || A.Width != B.Width || A.Via != B.Via) return false;
    }
    return true;
}

void TTrace::Reverse() {
    const Integer N = GetCornerCount();
    if (N == 0) {
        std::swap(StartPin, EndPin);
        return;
    }
    // In place: the corners' places, vias and flags run backwards, and each segment's width
    // and layer move to the corner that now starts it (the last corner leaves none).
    TCorner** Slots = Corners->Slots;
    for (Integer I = 0, J = N - 1; I < J; ++I, --J) {
        TCorner& A = *Slots[I];
        TCorner& B = *Slots[J];
        std::swap(A.X, B.X), std::swap(A.Y, B.Y), std::swap(A.Via, B.Via), std::swap(A.Flags, B.Flags);
    }
    // Only the first N - 1 corners start a segment, so this loop stops one short: layers 1, 2, 32,
    // 0 become 32, 2, 1, 0.
    for (Integer I = 0, J = N - 2; I < J; ++I, --J) {
        TCorner& A = *Slots[I];
        TCorner& B = *Slots[J];
        std::swap(A.Width, B.Width), std::swap(A.Layer, B.Layer);
    }
    Slots[N - 1]->Width = 0;
    Slots[N - 1]->Layer = 0;
    std::swap(StartPin, EndPin);
    // The values were swapped directly without the setters, so all the shadows are renewed in one
    // go.
    Corners->RefreshAllShadows();
}

bool TTrace::RemoveRedundantVias(TPlaneNetQuery& PlaneNet) {
    bool Changed = false;
    for (Integer I = 1; I + 1 < GetCornerCount(); ++I) {
        TCorner& C = *GetCorner(I);
        // A via is redundant when the route arrives and leaves on the same layer. The first and
        // last corners are not looked at, and held corners keep their vias.
        if (C.Via && GetCorner(I - 1)->Layer == C.Layer && !(C.Flags & cfAnyHeld)) {
            // a plane net keeps all its vias
            if (PlaneNet()) return false;
            C.SetVia(nullptr);
            Changed = true;
        }
    }
    return Changed;
}

bool TTrace::MergeCoincidentCorners(TPlaneNetQuery& PlaneNet) {
    bool Changed = false;
    for (Integer I = 1; I < GetCornerCount() - 1 && GetCornerCount() >= 3; ++I) {
        const Integer N = GetCornerCount();
        TCorner& A = *GetCorner(I);
        TCorner& B = *GetCorner(I + 1);
        if (A.X != B.X || A.Y != B.Y) continue;
        // When either corner is held, a merge must not change the via, so only pairs with the same
        // via go on.
        if (((A.Flags | B.Flags) & cfAnyHeld) && A.Via != B.Via) continue;
        const bool BIsLast = I + 1 == N - 1;
        const Byte Arriving = GetCorner(I - 1)->Layer;
        const Byte Leaving = B.Layer;
        if (BIsLast && A.Via && Arriving != B.Layer) break;
        TVia* Chosen = nullptr;
        if (A.Via == B.Via) {
            if (PlaneNet()) continue;
            Chosen = A.Via;
        } else if (I != N - 2 && Arriving == Leaving) {
            Chosen = nullptr;
        } else if (A.Via && (BIsLast || Leaving == 0 || A.Via->IsConnectedToLayer(Leaving))) {
            Chosen = A.Via;
        } else if (B.Via && (Arriving == 0 || B.Via->IsConnectedToLayer(Arriving))) {
            Chosen = B.Via;
        } else {
            // Neither via joins the two layers, so the pair stays.
            continue;
        }
        // The leaving segment of B becomes that of A. The values must be taken before
        // DeleteCorners, which frees B.
        A.Layer = B.Layer;
        A.Width = B.Width;
        A.Flags |= B.Flags;
        DeleteCorners(I + 1, 1);
        // Via is emptied first because SetVia returns early on an equal value, and the via shadow
        // would then not be refreshed when the same via is kept.
        A.Via = nullptr;
        A.SetVia(Chosen);
        A.RefreshSegmentShadow();
        if (!Chosen) A.RefreshViaShadow();
        Changed = true;
    }
    return Changed;
}

bool TTrace::RemoveCollinearCorners(TPlaneNetQuery& PlaneNet) {
    bool Changed = false;
    Integer P = 0;
    // The last corner is never the third point of the test, so a trace of three corners or fewer
    // is left alone.
    while (P < GetCornerCount() - 3) {
        const TCorner& A = *GetCorner(P);
        const TCorner& Q = *GetCorner(P + 1);
        const TCorner& R = *GetCorner(P + 2);
        bool Remove = false;
        if (A.Layer == Q.Layer && A.Width == Q.Width && !((A.Flags | Q.Flags) & cfAnyHeld)) {
            const std::int64_t QX = std::int64_t{Q.X} - A.X, QY = std::int64_t{Q.Y} - A.Y;
            const std::int64_t RX = std::int64_t{R.X} - A.X, RY = std::int64_t{R.Y} - A.Y;
            // Only horizontal, vertical and diagonal lines count. The order along the line is not
            // tested, so a run out and back goes as well: (0,0), (300,0), (100,0) loses its middle
            // corner.
            const bool OnLine =
                (QX == 0 && RX == 0) || (QY == 0 && RY == 0) || (QX == QY && RX == RY) || (QX == -QY && RX == -RY);
            Remove = OnLine && !(Q.Via && PlaneNet());
        }
        if (Remove) {
            // P stays where it is, so the same start corner is tested against the next two and a
            // long straight run shrinks in one pass.
            DeleteCorners(P + 1, 1);
            Changed = true;
        } else {
            ++P;
        }
    }
    return Changed;
}

// Cuts loops in which the route comes back to a corner's place within the next five corners on the
// same layer. With places P, Q, R, P, S, corners 1 to 3 go and P leads straight to S.
bool TTrace::RemoveShortDetours() {
    bool Changed = false;
    for (Integer I = 0; I < GetCornerCount() - 1 && GetCornerCount() > 2; ++I) {
        const Integer N = GetCornerCount();
        const TCorner& C = *GetCorner(I);
        if (C.Flags & cfAnyHeld) continue;
        for (Integer K = I + 1; K <= std::min(I + 5, N - 1); ++K) {
            const TCorner& D = *GetCorner(K);
            // A held corner or a via inside the loop ends the search, as cutting the loop would
            // remove it.
            if ((D.Flags & cfAnyHeld) || D.Via) break;
            if (D.X != C.X || D.Y != C.Y) continue;
            // The last corner starts no segment, so the layer arriving there is compared instead.
            const Byte AtK = K == N - 1 ? GetCorner(K - 1)->Layer : D.Layer;
            if (C.Layer != AtK) continue;
            // This corner would become the end of the route, so the segment arriving at it must be
            // on the layer of the one removed. The index I - 1 is valid because the trace has more
            // than two corners.
            if (I == N - 2 && GetCorner(I - 1)->Layer != C.Layer) continue;
            // A route that closes on itself as a whole would shrink to a single corner.
            if (I == 0 && K == N - 1) continue;
            const bool EndRemoved = K == N - 1;
            DeleteCorners(I + 1, K - I);
            if (EndRemoved) {
                // the corner now ends the route
                TCorner& End = *LastCorner();
                End.SetWidth(0);
                End.SetLayer(0);
            }
            Changed = true;
            break;
        }
    }
    return Changed;
}

bool TTrace::Simplify() {
    // One query serves all the rounds, so the net is looked up at most once, and only when a step
    // has something to remove.
    TPlaneNetQuery PlaneNet(Net);
    bool Any = false;
    for (;;) {
        // All four steps run in every round, since one can open work for another. The rounds come
        // to an end because each change removes a corner or a via and none adds one.
        bool Changed = RemoveRedundantVias(PlaneNet);
        Changed |= MergeCoincidentCorners(PlaneNet);
        Changed |= RemoveCollinearCorners(PlaneNet);
        Changed |= RemoveShortDetours();
        if (!Changed) return Any;
        Any = true;
    }
}

// Tests the first Count segments against the later ones from Lowest up and replaces the loop
// between two crossing segments on one layer by a corner at the crossing.
void TTrace::RemoveSelfCrossings(Integer Lowest, Integer Count) {
    bool Changed = true;
    while (Changed) {
        Changed = false;
        for (Integer I = 0; I < Count && I + 1 < GetCornerCount(); ++I) {
            const Integer N = GetCornerCount();
            // Runs from the end of the route back, so the crossing that cuts off the most corners
            // is found first. Neighbouring segments share a corner and are left out by I + 2.
            for (Integer J = N - 2; J >= std::max(Lowest, I + 2); --J) {
                const TCorner& A1 = *GetCorner(I);
                const TCorner& A2 = *GetCorner(I + 1);
                const TCorner& B1 = *GetCorner(J);
                const TCorner& B2 = *GetCorner(J + 1);
                Integer X, Y;
                if (IntersectGridSegments(X, Y, A1.X, A1.Y, A2.X, A2.Y, B1.X, B1.Y, B2.X, B2.Y) != 1) continue;
                if (!PointInSegmentBox(X, Y, A1.X, A1.Y, A2.X, A2.Y) ||
                    !PointInSegmentBox(X, Y, B1.X, B1.Y, B2.X, B2.Y))
                    continue;
                if (A1.Layer != B1.Layer || (A1.Flags & cfHeld) || (B2.Flags & cfHeld)) continue;
                DeleteCorners(I + 1, J - I);
                InsertCorners(I, 1);
                TCorner& Cross = *GetCorner(I + 1);
                Cross.SetX(X);
                Cross.SetY(Y);
                Cross.SetVia(nullptr);
                Count -= J - I - 1;
                Changed = true;
                break;
            }
        }
    }
}

namespace {
bool ShadowsTouch(const TCorner& C, const TCorner& P, const TCorner& N) {
    // C starts the unrouted segment, P the one before it and N the one after. The first pair whose
    // shadows are both valid decides, even when the answer is no.
    if (C.ViaValid && N.TrackValid) return PrimitivesTouch(*C.ShadowVia, *N.ShadowTrack);
    if (N.ViaValid && P.TrackValid) return PrimitivesTouch(*N.ShadowVia, *P.ShadowTrack);
    if (N.TrackValid && P.TrackValid) return PrimitivesTouch(*N.ShadowTrack, *P.ShadowTrack);
    return false;
}
}  // namespace

// Closes unrouted gaps that are shorter than 50000 units, or whose neighbouring copper already
// touches, by giving them the layer and width of the segment before.
bool TTrace::FixShortUnroutedSegments() {
    bool Changed = false;
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (Integer I = 1; I + 1 < GetCornerCount(); ++I) {
            TCorner& C = *GetCorner(I);
            const TCorner& P = *GetCorner(I - 1);
            const TCorner& N = *GetCorner(I + 1);
            if (C.Layer != 0) continue;
            if (IntDistance(C.X, C.Y, N.X, N.Y) < 50000 || ShadowsTouch(C, P, N)) {
                C.SetLayer(P.Layer);
                C.SetWidth(P.Width);
                Changed = true;
            }
        }
        // The first segment has no earlier one to copy from; in the turned trace it comes last and
        // has one. The second turn restores the order of the corners.
        Reverse();
    }
    return Changed;
}

// A trace with fewer than two corners has no segment and counts as routed.
bool TTrace::IsFullyRouted() const {
    for (Integer I = 0; I + 1 < GetCornerCount(); ++I)
        if (GetCorner(I)->Layer == 0) return false;
    return true;
}

bool TTrace::HasKeptCorner() const {
    // A trace with an unrouted segment answers false, whatever flags its corners carry.
    if (!IsFullyRouted()) return false;
    for (Integer I = 0; I < GetCornerCount(); ++I)
        if (GetCorner(I)->Flags & cfAnyHeld) return true;
    return false;
}

void TTrace::ClearKeepFlags() {
    // Only the mark for the current pass is cleared; other held marks stay.
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->Flags &= ~cfHeldForPass;
}

void TTrace::SwapXY() {
    // The corners are swapped first and their shadows refreshed after, once each: those of a
    // corner that moved, and the segment of a corner whose next one moved, as moving them one
    // by one would leave them.
    const Integer N = GetCornerCount();
    TCorner** Slots = Corners->Slots;
    bool NextMoved = false;
    const TCorner::TShadowOwner Owner = TCorner::OwnerOf(this);
    // Runs from the last corner back, so that the next corner already has its new place when a
    // segment shadow is drawn to it.
    for (Integer I = N - 1; I >= 0; --I) {
        TCorner& C = *Slots[I];
        const bool Moved = C.X != C.Y;
        std::swap(C.X, C.Y);
        if (C.Trace != this) {
            // a corner standing in for another trace's
            if (Moved || NextMoved) C.RefreshSegmentShadow();
            if (Moved) C.RefreshViaShadow();
        } else {
            if (Moved || NextMoved) C.RefreshSegmentShadow(Owner);
            if (Moved) C.RefreshViaShadow(Owner);
        }
        NextMoved = Moved;
    }
}
// Moves the corners and their shadows only. The stored bounds of the trace keep their old values
// until UpdateTraceBounds is called.
void TTrace::MirrorX() {
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->SetX(-GetCorner(I)->X);
}
void TTrace::MirrorY() {
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->SetY(-GetCorner(I)->Y);
}

void TTrace::AddShadowsToBoard() {
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->AddShadowsToBoard();
}
void TTrace::RemoveShadowsFromBoard() {
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->RemoveShadowsFromBoard();
}
void TTrace::HideShadows() {
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->HideShadows();
    Hidden = true;
}
void TTrace::ShowShadows() {
    // Cleared before the corners are shown, so a corner made from now on does not count as made
    // hidden.
    Hidden = false;
    for (Integer I = 0; I < GetCornerCount(); ++I) GetCorner(I)->ShowShadows();
}

void TTrace::CollectShadowTracks(std::vector<TTrack*>& List) const {
    for (Integer I = 0; I < GetCornerCount(); ++I)
        if (GetCorner(I)->TrackValid) List.push_back(GetCorner(I)->ShadowTrack);
}
void TTrace::CollectShadowVias(std::vector<TVia*>& List) const {
    for (Integer I = 0; I < GetCornerCount(); ++I)
        if (GetCorner(I)->ViaValid) List.push_back(GetCorner(I)->ShadowVia);
}

void TTrace::CollectShadowsMeeting(Coord X1, Coord Y1, Coord X2, Coord Y2, std::vector<TPrimitive*>& List) const {
    // Boxes that only touch at an edge count as meeting.
    const auto Meets = [&](const Coord* B) { return B[2] >= X1 && B[0] <= X2 && B[3] >= Y1 && B[1] <= Y2; };
    // The boxes are built on the first call after a change and then reused. Whatever alters or
    // frees a shadow must call ForgetShadowBox, since the list keeps plain pointers.
    if (!ShadowBoxKnown) {
        ShadowBoxes.clear();
        const auto Include = [&](TPrimitive* P) {
            TShadowBox B{};
            P->GetBoundingRect(B.X1, B.Y1, B.X2, B.Y2);
            B.Shadow = P;
            ShadowBoxes.push_back(B);
        };
        const Integer N = GetCornerCount();
        for (Integer I = 0; I < N; ++I)
            if (const TCorner& C = *GetCorner(I); C.TrackValid) Include(C.ShadowTrack);
        for (Integer I = 0; I < N; ++I)
            if (const TCorner& C = *GetCorner(I); C.ViaValid) Include(C.ShadowVia);
        // A left edge beyond the right one marks an empty box, so the first shadow replaces it
        // whole. Without any shadow it stays empty and the search ends below.
        Coord U[4] = {1, 1, 0, 0};
        for (const TShadowBox& B : ShadowBoxes)
            if (U[0] > U[2])
                U[0] = B.X1, U[1] = B.Y1, U[2] = B.X2, U[3] = B.Y2;
            else
                U[0] = std::min(U[0], B.X1), U[1] = std::min(U[1], B.Y1), U[2] = std::max(U[2], B.X2),
                U[3] = std::max(U[3], B.Y2);
        std::copy(U, U + 4, ShadowBox);
        ShadowBoxKnown = true;
    }
    if (ShadowBox[0] > ShadowBox[2] || !Meets(ShadowBox)) return;
    for (const TShadowBox& B : ShadowBoxes)
        if (Meets(&B.X1)) List.push_back(B.Shadow);
}

// Corners Index to Index + 2 must exist, as none of the three is checked.
void TTrace::GetArcPoints(Integer Index, TArcPoints& Points) const {
    const TCorner& S = *GetCorner(Index);
    const TCorner& C = *GetCorner(Index + 1);
    const TCorner& E = *GetCorner(Index + 2);
    Points = {S.X, S.Y, C.X, C.Y, E.X, E.Y, 0};
}

TComp* TTrace::GetEndComponent(Integer End) const {
    const TZeltaPrimitive* Pin = End == 0 ? StartPin : EndPin;
    // pins and obstacles are the static primitives (the clearance probes ask this for every hit)
    if (!Pin || (Pin->Kind != rkPin && Pin->Kind != rkObstacle)) return nullptr;
    return static_cast<const TZeltaStaticPrimitive*>(Pin)->GetComponent();
}

bool TTrace::EndIsPin(Integer End) const {
    const TZeltaPrimitive* Pin = End == 0 ? StartPin : EndPin;
    return Pin && Pin->Kind == rkPin;
}

// ---- Nets --------------------------------------------------------------------------------------

bool TPlaneNetQuery::operator()() {
    // A negative value means not asked yet; the answer is kept for the life of the query, so the
    // net must not change meanwhile.
    if (Known < 0) Known = GetPlaneNetKind(Net) == 4;
    return Known != 0;
}

// Answers 4 for a net that an internal plane in the stack, or a polygon of type 1 on an internal
// plane layer, carries by name, else 0. TPlaneNetQuery and IsFanoutPad test for that 4.
Integer GetPlaneNetKind(const TNet* Net) {
    if (!Net || !Net->Board) return 0;
    const TBoard& Board = *Net->Board;
    // the name is read in place: Simplify asks this on every call
    const std::string_view Name = Net->GetNameView();
    if (Board.LayerStack) {
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
            const TInternalPlane* Plane = Board.LayerStack->GetPlane(L);
            if (Plane && Plane->IsInStack() && Plane->NetName == Name) return 4;
        }
    }
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
        for (auto* P = Board.Polygons[L]; P; P = static_cast<TPrimitive*>(P->Next)) {
            auto* Poly = static_cast<const TPoly*>(P);
            if (Poly->PolygonType == 1 && Poly->Net && Poly->Net->GetNameView() == Name) return 4;
        }
    return 0;
}

Integer NetRoutingWidth(TNet* Net) {
    if (!Net) return 100000;
    auto* Rule = dynamic_cast<TMaxMinWidthConstraint*>(GetDominantUnaryRule(*Net, 2));
    // A dominant rule of another class fails the cast and gives the same 100000 as no rule.
    return Rule ? Rule->PreferedWidth : 100000;
}

// ---- Connection list ---------------------------------------------------------------------------

void InitConnections() {
    // Any earlier list is dropped first, which frees its traces while the run is still current.
    ClearConnections();
    if (!CurrentRun) return;
    CurrentRun->Connections = std::make_unique<TConnectionList>();
    CurrentRun->ConnectionCount = 0;
    CurrentRun->Units.DesignLoaded = true;
    CurrentRun->Units.ConnectionsChanged = false;
}

void ClearConnections() {
    if (!CurrentRun) return;
    CurrentRun->Units.DesignLoaded = false;
    CurrentRun->Connections.reset();
    CurrentRun->ConnectionCount = 0;
}

SmallInt NewConnection() {
    // Zero reports failure: no run, no list, or the highest SmallInt already used, where one more
    // would overflow.
    if (!CurrentRun || !CurrentRun->Connections || CurrentRun->ConnectionCount == 32767) return 0;
    const SmallInt Index = ++CurrentRun->ConnectionCount;
    auto Trace = std::make_unique<TTrace>();
    Trace->ConnectionIndex = Index;
    CurrentRun->Connections->Items.push_back(std::move(Trace));
    CurrentRun->Units.ConnectionsChanged = true;
    return Index;
}

// Nil for 0 as well as for an index out of range, because item 0 is empty.
TTrace* GetConnection(Integer Index) {
    if (!CurrentRun || !CurrentRun->Connections || Index < 0) return nullptr;
    auto& Items = CurrentRun->Connections->Items;
    return Index < static_cast<Integer>(Items.size()) ? Items[Index].get() : nullptr;
}

void LoadConnectionTrace(Integer Index, TTrace& Trace) {
    // An unknown connection leaves Trace as it was.
    if (TTrace* Committed = GetConnection(Index)) Committed->CopyTo(Trace);
}

void ExtendBoardExtents(Integer X, Integer Y) {
    if (!CurrentRun) return;
    TRouterUnits& U = CurrentRun->Units;
    U.MinX = std::min(U.MinX, X), U.MinY = std::min(U.MinY, Y);
    U.MaxX = std::max(U.MaxX, X), U.MaxY = std::max(U.MaxY, Y);
}

// Commits a route to its connection. The passed trace is changed as well: marks are cleared, ends
// may be moved to their pins, and one with fewer than two corners may become a direct line.
void StoreConnectionTrace(Integer Index, TTrace& Trace) {
    TTrace* Committed = GetConnection(Index);
    if (!Committed || !CurrentRun) return;
    if (Trace.GetCornerCount() >= 2) {
        for (Integer I = 0; I < Trace.GetCornerCount(); ++I) {
            TCorner& C = *Trace.GetCorner(I);
            // A search mark clears every flag of its corner, held marks included.
            if (C.Flags & cfSearchMarks) C.Flags = 0;
        }
        UpdateTraceBounds(Trace);
        // both corners of the box: the extents cover the whole route
        ExtendBoardExtents(Trace.MinX, Trace.MinY);
        ExtendBoardExtents(Trace.MaxX, Trace.MaxY);
    } else if (!(CurrentRun->Units.Options & roKeepEmptyTraces)) {
        MakeDirectTrace(Trace);
    }
    // The old shadows are hidden and taken out of the board before CopyTo gives them their new
    // geometry.
    Committed->HideShadows();
    if (CurrentRun->ShadowsInBoard) Committed->RemoveShadowsFromBoard();
    if (Trace.GetCornerCount() >= 2 && Committed->GetCornerCount() >= 2) {
        const TCorner& First = *Trace.GetCorner(0);
        const TCorner& CommittedFirst = *Committed->GetCorner(0);
        // An end is moved to its pin only if its pin or place differs from the committed trace; an
        // end that did not change stays where it is.
        if (Trace.StartPin != Committed->StartPin || First.X != CommittedFirst.X || First.Y != CommittedFirst.Y)
            SnapTraceEndToPin(Trace, 0);
        const TCorner& Last = *Trace.LastCorner();
        const TCorner& CommittedLast = *Committed->LastCorner();
        if (Trace.EndPin != Committed->EndPin || Last.X != CommittedLast.X || Last.Y != CommittedLast.Y)
            SnapTraceEndToPin(Trace, 1);
    } else {
        SnapTraceEndToPin(Trace, 0);
        SnapTraceEndToPin(Trace, 1);
    }
    // Measured again because snapping may have moved the ends since the bounds were first taken.
    if (!CurrentRun->BoundsSwitch) {
        UpdateTraceBounds(Trace);
        UpdateTraceFlags(Trace);
    }
    Trace.CopyTo(*Committed);
    CurrentRun->Units.ConnectionsChanged = true;
    // Added before ShowShadows, which shows tracks and vias in the views only when they are in the
    // board.
    if (CurrentRun->ShadowsInBoard) Committed->AddShadowsToBoard();
    Committed->ShowShadows();
}

void SetAllRouterNetsEnabled(bool Enabled) {
    if (!CurrentRun) return;
    for (Integer I = 1; I <= CurrentRun->ConnectionCount; ++I)
        if (TTrace* T = GetConnection(I)) {
            if (Enabled)
                T->TraceFlags &= ~tfExcluded;
            else
                T->TraceFlags |= tfExcluded;
        }
}

// Grows the box by half the width of the leaving segment, or by the run's via radius if that is
// larger. With width 100000 and radius 250000, a corner at X = 1000000 covers 950000 to 1050000,
// and with a via 750000 to 1250000. A trace without corners gets a box whose minimum exceeds its
// maximum.
void UpdateTraceBounds(TTrace& Trace) {
    Integer MinX = 1073741823, MinY = 1073741823, MaxX = -1073741823, MaxY = -1073741823;
    const Integer ViaRadius = CurrentRun ? CurrentRun->ViaRadius : 0;
    Integer Margin = 0;
    const Integer N = Trace.GetCornerCount();
    for (Integer I = 0; I < N; ++I) {
        const TCorner& C = *Trace.GetCorner(I);
        // The last corner starts no segment and keeps the margin of the one before it.
        if (I + 1 < N) Margin = C.Width / 2;
        if (C.Via) Margin = std::max(Margin, ViaRadius);
        MinX = std::min<Integer>(MinX, C.X - Margin), MinY = std::min<Integer>(MinY, C.Y - Margin);
        MaxX = std::max<Integer>(MaxX, C.X + Margin), MaxY = std::max<Integer>(MaxY, C.Y + Margin);
    }
    Trace.MinX = MinX, Trace.MinY = MinY, Trace.MaxX = MaxX, Trace.MaxY = MaxY;
}

void UpdateTraceFlags(TTrace& Trace) {
    // The flags are built anew: only the exclusion survives, and the arc flag is derived from the
    // corners.
    Word Flags = Trace.TraceFlags & tfExcluded;
    for (Integer I = 0; I + 1 < Trace.GetCornerCount(); ++I)
        if (Trace.GetCorner(I)->Flags & cfArcCentre) Flags |= tfHasArcCentres;
    Trace.TraceFlags = Flags;
}

// Makes the trace a single unrouted line between its pins. An end whose pin is missing or not a
// static primitive keeps the place its corner has.
void MakeDirectTrace(TTrace& Trace) {
    auto* Start = dynamic_cast<TZeltaStaticPrimitive*>(Trace.StartPin);
    auto* End = dynamic_cast<TZeltaStaticPrimitive*>(Trace.EndPin);
    Trace.SetCornerCount(2);
    TCorner& A = *Trace.GetCorner(0);
    TCorner& B = *Trace.GetCorner(1);
    for (TCorner* C : {&A, &B}) {
        C->SetVia(nullptr);
        C->SetLayer(0);
        C->SetWidth(0);
    }
    if (Start) A.SetX(Start->GetX()), A.SetY(Start->GetY());
    if (End) B.SetX(End->GetX()), B.SetY(End->GetY());
    // The routing width is stored although the line is unrouted; the end corner keeps 0.
    A.SetWidth(NetRoutingWidth(Trace.Net));
}

void PinLocationNear(const TZeltaPrimitive* Pin, Integer NearX, Integer NearY, Integer& X, Integer& Y) {
    const auto* Static = dynamic_cast<const TZeltaStaticPrimitive*>(Pin);
    // X and Y are left as given, so the caller has to set them beforehand.
    if (!Static) return;
    X = Static->GetX(), Y = Static->GetY();
    // an arc is reached at either end: the one nearer to the route
    if (const auto* A = dynamic_cast<const TArc*>(Pin->Kind == rkObstacle ? Static->BoardObject : nullptr))
        if (IntDistance(NearX, NearY, A->EndX, A->EndY) < IntDistance(NearX, NearY, X, Y)) X = A->EndX, Y = A->EndY;
}

void SnapTraceEndToPin(TTrace& Trace, Integer End) {
    TZeltaPrimitive* Pin = End == 0 ? Trace.StartPin : Trace.EndPin;
    TCorner* C = End == 0 ? Trace.GetCorner(0) : Trace.LastCorner();
    if (!dynamic_cast<TZeltaStaticPrimitive*>(Pin) || !C) return;
    Integer X = 0, Y = 0;
    // The corner's own place picks the nearer end when the pin is an arc.
    PinLocationNear(Pin, C->X, C->Y, X, Y);
    if (C->X != X || C->Y != Y) {
        C->SetX(X);
        C->SetY(Y);
    }
}

}  // namespace trazelle::autoroute
