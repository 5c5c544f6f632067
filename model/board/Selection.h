// The selection of a board: the set of selected primitives that editing commands, panels and
// the exported interface work on, and the history of stored selections.
//
// The selected bit of each primitive mirrors its membership. Every change is announced to the
// board's views (view notification 3), either at once or, inside an update bracket, collected
// and announced when the outermost bracket closes: deselections first, then selections.
// The lists hold references only; the set never owns a primitive.
#pragma once

#include "model/base/BaseType.h"

#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// Cursors of the selection handles (the standard cursor identifiers).
inline constexpr Integer crNone = 0;
inline constexpr Integer crSizeNESW = -6;
inline constexpr Integer crSizeNS = -7;
inline constexpr Integer crSizeNWSE = -8;
inline constexpr Integer crSizeWE = -9;
inline constexpr Integer crSizeAll = -22;

// The cursor of a handle code 2 to 9; 0 for any other.
Integer HandleCodeCursor(Integer Code);

class TSelectedObjects {
public:
    // Handles are drawn while fewer than this many primitives are selected.
    static constexpr Integer SmallLimit = 21;

    explicit TSelectedObjects(TBoard* ABoard);
    ~TSelectedObjects();
    TSelectedObjects(const TSelectedObjects&) = delete;
    TSelectedObjects& operator=(const TSelectedObjects&) = delete;

    Integer Count() const { return static_cast<Integer>(Entries.size()); }
    // The Index-th entry from 0; nil out of range.
    TPrimitive* Items(Integer Index) const;
    bool Contains(const TPrimitive* Primitive) const;
    bool IsSmall() const { return Count() < SmallLimit; }

    // Only a member of the set's board is added.
    void Add(TPrimitive* Primitive);
    // Every occurrence; nothing when the primitive is not selected here.
    void Remove(TPrimitive* Primitive);
    void Clear();
    void SelectOnly(TPrimitive* Primitive);
    // Replaces the selection by the members of List that are on this board, without
    // duplicates (the order becomes the set's own); only the differences are announced.
    void SetList(const std::vector<TPrimitive*>& List);
    // Empties the set without touching the primitives (the board is being destroyed).
    void ForgetAll();

    // Brackets nest; announcements go out when the outermost one closes.
    void BeginUpdate();
    void EndUpdate();
    Integer GetUpdateDepth() const { return UpdateDepth; }

    // The cursor of the first selection handle under the point; 0 with more than 20 selected.
    Integer GetHandleCursor(Coord X, Coord Y, IPCBGraphicalViewInterface* View) const;

    TBoard* const Board;

private:
    void Announce(TPrimitive* Primitive, bool Selected);
    void Record();
    bool Accepts(const TPrimitive* Primitive) const;
    void Track(TPrimitive* Primitive);
    void Untrack(TPrimitive* Primitive);

    std::vector<TPrimitive*> Entries;
    std::vector<TPrimitive*> PendingSelected;
    std::vector<TPrimitive*> PendingDeselected;
    Integer UpdateDepth = 0;
    // Occurrences of each entry, so that membership tests do not walk the list.
    std::unordered_map<const TPrimitive*, Integer> Occurrences;
};

class TSelectionHistory {
public:
    explicit TSelectionHistory(TBoard* ABoard) : Board(ABoard) {}
    TSelectionHistory(const TSelectionHistory&) = delete;
    TSelectionHistory& operator=(const TSelectionHistory&) = delete;

    // Called by the selection set after every change; stores nothing.
    void Record() {}
    void Back();
    void Forward();

    std::vector<std::vector<TPrimitive*>> Selections;
    Integer Position = -1;
    TBoard* const Board;
    bool Recording = true;

private:
    void Replay(Integer Index);
};

// Drops the primitive's cached query results (a group's: those of each of its children).
void ForgetCachedQueryResultsOf(TPrimitive& Primitive);

// Selects or deselects a primitive through its board's selection set when the board has one
// (the bookkeeping and the view notices), else through its selected bit alone.
void SetPrimitiveSelected(TPrimitive& Primitive, bool Value);

}  // namespace trazelle
