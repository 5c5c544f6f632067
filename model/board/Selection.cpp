/*
 * Keeps three records of a board's selection in step: the entry list, the occurrence map used for
 * membership tests, and the selected bit on each primitive. Single changes update all three first,
 * then tell the views and drop cached query results. Replacing the whole list works inside an
 * update bracket, so the views hear only the differences once the outermost bracket closes. The
 * history replays stored lists through that same replacement.
 */
#include "model/board/Selection.h"

#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "services/editing/HandleServices.h"
#include "services/query/QueryServices.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <functional>

namespace trazelle {

namespace {

// An index of -1 marks a primitive with no cached entry. Setting it once the cache has let go
// makes a second call return at once.
void ForgetEntry(TPrimitive& P) {
    if (P.QueryCacheIndex == -1) return;
    QueryCacheServices().ForgetEntry(P);
    P.QueryCacheIndex = -1;
}

// Sorts by address. std::less gives a total order even for pointers to unrelated objects, which a
// plain < does not promise.
void SortUnique(std::vector<TPrimitive*>& List) {
    std::sort(List.begin(), List.end(), std::less<TPrimitive*>());
    List.erase(std::unique(List.begin(), List.end()), List.end());
}

// List must already have been through SortUnique: the binary search relies on the same ordering.
bool InSorted(const std::vector<TPrimitive*>& List, TPrimitive* P) {
    return std::binary_search(List.begin(), List.end(), P, std::less<TPrimitive*>());
}

}  // namespace

Integer HandleCodeCursor(Integer Code) {
    switch (Code) {
        case 2:
        case 3:
        case 4:
        case 5: return crSizeAll;
        case 6: return crSizeNS;
        case 7: return crSizeWE;
        case 8: return crSizeNWSE;
        case 9: return crSizeNESW;
        default: return crNone;
    }
}

void ForgetCachedQueryResultsOf(TPrimitive& Primitive) {
    // Queries that read the selection of other objects (a net's, a component's) answer anew.
    QueryCacheServices().QueryInputsChanged(QueryInputSelection);
    // For a group of an owner kind the children's entries are dropped and its own is left alone;
    // any other primitive falls through to its own entry.
    auto* G = dynamic_cast<TGroup*>(&Primitive);
    if (G && IsOwnerKind(Primitive.ObjectId)) {
        G->IterateChildren([](TPrimitive* C) { ForgetEntry(*C); }, AllObjects);
        return;
    }
    ForgetEntry(Primitive);
}

// The early return matters because Add does not look for duplicates: selecting a selected
// primitive again would give it a second entry.
void SetPrimitiveSelected(TPrimitive& Primitive, bool Value) {
    if (Primitive.GetSelected() == Value) return;
    TBoard* B = Primitive.Board;
    if (B && B->Selection) {
        if (Value)
            B->Selection->Add(&Primitive);
        else
            B->Selection->Remove(&Primitive);
        return;
    }
    Primitive.SetSelected(Value);
}

// ---------------------------------------------------------------------------------------------

TSelectedObjects::TSelectedObjects(TBoard* ABoard) : Board(ABoard) {}

TSelectedObjects::~TSelectedObjects() = default;

TPrimitive* TSelectedObjects::Items(Integer Index) const {
    return Index >= 0 && Index < Count() ? Entries[static_cast<std::size_t>(Index)] : nullptr;
}

bool TSelectedObjects::Contains(const TPrimitive* Primitive) const { return Occurrences.count(Primitive) != 0; }

// The last test matters for a set without a board: a primitive whose Board is also null would
// otherwise pass the comparison.
bool TSelectedObjects::Accepts(const TPrimitive* P) const { return P && P->GetInBoard() && P->Board == Board && Board; }

void TSelectedObjects::Track(TPrimitive* P) { ++Occurrences[P]; }

// Drops the whole count at once, matching Remove, which erases every occurrence. A primitive added
// twice has two entries and a count of 2; one Remove clears both.
void TSelectedObjects::Untrack(TPrimitive* P) { Occurrences.erase(P); }

void TSelectedObjects::Announce(TPrimitive* P, bool Selected) {
    if (UpdateDepth == 0) {
        if (Board) ViewManagerServices().SelectionChanged(*Board, *P, Selected);
        return;
    }
    (Selected ? PendingSelected : PendingDeselected).push_back(P);
}

void TSelectedObjects::Record() {
    if (Board && Board->SelectionHistory) Board->SelectionHistory->Record();
}

// List, map and bit are updated before the announcement, so a view that is told at once and asks
// Contains already gets true.
void TSelectedObjects::Add(TPrimitive* P) {
    if (!Accepts(P)) return;
    Entries.push_back(P);
    Track(P);
    P->SetSelectedBit(true);
    Announce(P, true);
    Record();
    ForgetCachedQueryResultsOf(*P);
}

void TSelectedObjects::Remove(TPrimitive* P) {
    if (!P || !Contains(P)) return;
    Entries.erase(std::remove(Entries.begin(), Entries.end(), P), Entries.end());
    Untrack(P);
    P->SetSelectedBit(false);
    Announce(P, false);
    Record();
    ForgetCachedQueryResultsOf(*P);
}

// The entries are swapped out first: views are told while the set is already empty, and whatever
// they select then cannot disturb the walk over Old.
void TSelectedObjects::Clear() {
    std::vector<TPrimitive*> Old;
    Old.swap(Entries);
    Occurrences.clear();
    for (TPrimitive* P : Old) {
        P->SetSelectedBit(false);
        Announce(P, false);
        ForgetCachedQueryResultsOf(*P);
    }
}

// If P is refused by Add, the selection ends up empty.
void TSelectedObjects::SelectOnly(TPrimitive* P) {
    Clear();
    Add(P);
}

// With A and B selected and List = B, C, B, the entries become B and C: A is announced as
// deselected, C as selected, and B not at all.
void TSelectedObjects::SetList(const std::vector<TPrimitive*>& List) {
    BeginUpdate();
    std::vector<TPrimitive*> Old = Entries;
    SortUnique(Old);
    // A footprint library's members need not be on the board to be selected.
    const bool Library = Board && Board->GetDocumentKind() == 1;
    Entries.clear();
    Entries.reserve(List.size());
    for (TPrimitive* P : List) {
        if (!P || P->Board != Board || (!Library && !P->GetInBoard())) continue;
        Entries.push_back(P);
    }
    SortUnique(Entries);
    Occurrences.clear();
    for (TPrimitive* P : Entries) Track(P);
    // Bits are cleared for all old members before they are set for the new ones. In the reverse
    // order a primitive present in both lists would end with its bit off.
    for (TPrimitive* P : Old) {
        P->SetSelectedBit(false);
        if (!Contains(P)) Announce(P, false);
    }
    for (TPrimitive* P : Entries) {
        P->SetSelectedBit(true);
        if (!InSorted(Old, P)) Announce(P, true);
    }
    Record();
    EndUpdate();
}

void TSelectedObjects::ForgetAll() {
    Entries.clear();
    Occurrences.clear();
    // Pending notices go too, so that closing a bracket still open cannot reach a primitive that
    // has since been destroyed. The depth is kept for that bracket.
    PendingSelected.clear();
    PendingDeselected.clear();
}

void TSelectedObjects::BeginUpdate() {
    // Only the outermost bracket starts afresh: what an outer bracket collected is still to
    // be announced when an inner one opens.
    if (UpdateDepth == 0) {
        PendingSelected.clear();
        PendingDeselected.clear();
    }
    ++UpdateDepth;
}

void TSelectedObjects::EndUpdate() {
    // A surplus call is ignored, which keeps the depth from going negative.
    if (UpdateDepth == 0) return;
    if (--UpdateDepth != 0) return;
    // A view may change the selection while it is told; it then starts lists of its own.
    std::vector<TPrimitive*> Deselected, Selected;
    Deselected.swap(PendingDeselected);
    Selected.swap(PendingSelected);
    if (!Board) return;
    for (TPrimitive* P : Deselected) ViewManagerServices().SelectionChanged(*Board, *P, false);
    for (TPrimitive* P : Selected) ViewManagerServices().SelectionChanged(*Board, *P, true);
}

Integer TSelectedObjects::GetHandleCursor(Coord X, Coord Y, IPCBGraphicalViewInterface* View) const {
    // With 20 entries the handles are still searched; with 21 the answer is crNone.
    if (Count() > SmallLimit - 1) return crNone;
    for (TPrimitive* P : Entries) {
        const Integer Cursor = HandleCodeCursor(HandleServices().HandleAtPoint(*P, X, Y, View, 0));
        if (Cursor != crNone) return Cursor;
    }
    return crNone;
}

// ---------------------------------------------------------------------------------------------

void TSelectionHistory::Back() {
    if (Position > 0) Replay(--Position);
}

void TSelectionHistory::Forward() {
    // The size is made signed before 1 is subtracted: with no stored selections the bound is -1
    // and Position stays put, where an unsigned size would wrap to a huge value.
    if (Position < static_cast<Integer>(Selections.size()) - 1) Replay(++Position);
}

void TSelectionHistory::Replay(Integer Index) {
    if (Index < 0 || Index >= static_cast<Integer>(Selections.size())) return;
    auto& Stored = Selections[static_cast<std::size_t>(Index)];
    Recording = false;
    // Prunes the stored list itself, so a primitive dropped here does not return on a later
    // replay. Each non-null pointer is dereferenced and must still refer to a live object.
    Stored.erase(std::remove_if(Stored.begin(), Stored.end(),
                                [this](TPrimitive* P) { return !P || !P->GetInBoard() || P->Board != Board; }),
                 Stored.end());
    if (Board && Board->Selection) Board->Selection->SetList(Stored);
    Recording = true;
}

}  // namespace trazelle
