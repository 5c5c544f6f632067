/*
 * Keeps a tree of rows with text values per column and shows it as a scrolling grid with sorting,
 * selection, in-place editing and row dragging. Rows hang below a hidden root node, FRoot, and
 * their memory comes from slabs that each list hands out and takes back. VisibleNodes flattens the
 * expanded part of the tree into a row order, and painting, hit testing, keys and scrolling count
 * rows by that order, starting at FTopIndex. A mouse press goes through GetHitInfo to
 * UserClickCell, which sets selection and focus and may open the editor; PostEditor writes the
 * text back to the node. Changes end in Changed, which repaints unless an update is under way.
 */
#include "platform/gui/TreeList.h"

#include "platform/core/Text.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace platform {

namespace {
// Shared by all lists and atomic, so a thread that sorts while another sets it reads either the
// old or the new function. Null means that sorting falls back to CompareAnsiText.
std::atomic<TTreeListNodeCompare> DefaultCompare{nullptr};
// The length test comes first, so a text shorter than the prefix is no match. The cut counts
// bytes: for a prefix of 3 bytes the first 3 bytes of the text are compared.
bool StartsWithNoCase(const std::string& S, const std::string& Prefix) {
    if (Prefix.size() > S.size()) return false;
    return CompareAnsiText(S.substr(0, Prefix.size()), Prefix, false) == 0;
}
}  // namespace

void SetDefaultTreeListCompare(TTreeListNodeCompare Compare) { DefaultCompare = Compare; }
TTreeListNodeCompare DefaultTreeListCompare() { return DefaultCompare; }

// ---- node storage -------------------------------------------------------------------------

namespace {
constexpr std::size_t FirstSlabSlots = 16, LargestSlabSlots = 4096;
// Slabs double from 16 slots up to 4096: slab 0 has 16, slab 1 has 32, slab 7 has 2048 and slab 8
// has 16 << 8 = 4096. From there the size stays, so the shift cannot grow without limit. Take and
// the destructor work out a slab's size from its position with this function, so a slab must stay
// at the index it was made for.
std::size_t SlabSlots(std::size_t Slab) { return Slab >= 8 ? LargestSlabSlots : FirstSlabSlots << Slab; }
// The largest slabs kept for later lists: enough for a list of some 250,000 rows (about 22 MB).
constexpr std::size_t KeptSlabCount = 64;
// Guards KeptSlabs, which the stores of all lists share. The rest of a store is used without a
// lock.
std::mutex KeptSlabsLock;
}  // namespace

std::vector<std::unique_ptr<TTreeListNodeStore::TSlot[]>>& TTreeListNodeStore::KeptSlabs() {
    // Never freed, so that a list that goes at the module's exit still finds it.
    static auto* Kept = new std::vector<std::unique_ptr<TSlot[]>>;
    return *Kept;
}

// Only the largest size is looked for among the kept slabs, because the destructor keeps no other;
// so whatever slab comes off the back has the right number of slots. Smaller ones are allocated
// anew.
std::unique_ptr<TTreeListNodeStore::TSlot[]> TTreeListNodeStore::NewSlab(std::size_t Slots) {
    if (Slots == LargestSlabSlots) {
        const std::lock_guard<std::mutex> Hold(KeptSlabsLock);
        if (auto& Kept = KeptSlabs(); !Kept.empty()) {
            std::unique_ptr<TSlot[]> Slab = std::move(Kept.back());
            Kept.pop_back();
            return Slab;
        }
    }
    // Plain new default-initialises the slots, where make_unique would value-initialise each of
    // them; NewNode builds its node in the slot anyway.
    return std::unique_ptr<TSlot[]>(new TSlot[Slots]);
}

TTreeListNodeStore::~TTreeListNodeStore() {
    // Every node is gone (the rows go before their storage): the largest slabs are kept.
    if (FLive != 0) return;
    // A slab moved out leaves a null pointer in FSlabs, so it is not freed with it. Slabs that are
    // smaller, or that no longer fit under KeptSlabCount, stay in FSlabs and are freed when that
    // member goes.
    const std::lock_guard<std::mutex> Hold(KeptSlabsLock);
    auto& Kept = KeptSlabs();
    for (std::size_t S = 0; S < FSlabs.size() && Kept.size() < KeptSlabCount; ++S)
        if (SlabSlots(S) == LargestSlabSlots) Kept.push_back(std::move(FSlabs[S]));
}

// Hands out a slot from three sources in turn: the most recently returned slot, the next unused
// slot of the current slab, then a further slab. On an empty store NextSlab makes slab 0 and
// returns its slot 0; the 17th node without any returns finds FUsed at 16 and moves on to slab 1
// with 32 slots.
void* TTreeListNodeStore::Take() {
    ++FLive;
    if (TSlot* S = FFree) {
        FFree = S->Next;
        return S->Bytes;
    }
    if (FSlab < FSlabs.size() && FUsed < SlabSlots(FSlab)) return FSlabs[FSlab][FUsed++].Bytes;
    // The next slab (made when there is none), out of the common road, so that the rest stays
    // small enough to be taken in line.
    const auto NextSlab = [this]() __attribute__((noinline)) {
        // FSlab moves on only when the current slab exists. On the very first call FSlabs is empty
        // and FSlab must stay 0, so that the first slab gets index 0 and 16 slots. After Reuse the
        // next slab may exist already, and then nothing is allocated.
        if (FSlab < FSlabs.size()) ++FSlab, FUsed = 0;
        if (FSlab == FSlabs.size()) FSlabs.push_back(NewSlab(SlabSlots(FSlab)));
        return static_cast<void*>(FSlabs[FSlab][FUsed++].Bytes);
    };
    return NextSlab();
}

// Links the slot into the free list through the slot's own memory. The next Take may hand it out
// again at once, so the node in it must have been destroyed before.
void TTreeListNodeStore::Give(void* Slot) {
    auto* S = static_cast<TSlot*>(Slot);
    S->Next = FFree;
    FFree = S;
    --FLive;
}

// Starts again at the first slab and keeps the memory for the next rows. It does nothing while a
// node is live, since its slot would be handed out a second time. The free list has to be emptied
// too: its slots lie in the same slabs that are now counted through from the start.
void TTreeListNodeStore::Reuse() {
    if (FLive != 0) return;
    FFree = nullptr;
    FSlab = FUsed = 0;
}

// FList tells where the node came from: without a list it was made by plain new, otherwise it sits
// in a slot of that list. The list is read before the destructor runs, because the node may not be
// read afterwards. Destroying the node releases its children first through this same deleter, so
// their slots go back before their parent's.
void TTreeListNodeRelease::operator()(TTreeListNode* Node) const {
    TTreeList* List = Node->FList;
    if (!List) {
        delete Node;
        return;
    }
    Node->~TTreeListNode();
    List->FNodes.Give(Node);
}

TTreeListNodePtr TTreeList::NewNode() {
    void* Slot = FNodes.Take();
    auto* Node = new (Slot) TTreeListNode;
    // Must be set before the owning pointer can release the node, since the deleter would
    // otherwise call delete on memory inside a slab.
    Node->FList = this;
    return TTreeListNodePtr(Node);
}

// ---- node ---------------------------------------------------------------------------------

TTreeListNode* TTreeListNode::AddChild() {
    TTreeListNodePtr N = FList ? FList->NewNode() : TTreeListNodePtr(new TTreeListNode);
    N->FList = FList;
    // Top-level nodes get a null parent instead of the hidden root. Walks up the FParent chain
    // therefore end at the top-level row, and Level gives 0 for it and 1 for its children.
    N->FParent = FList && this == &FList->FRoot ? nullptr : this;
    FChildren.push_back(std::move(N));
    // The children are held by pointer, so the returned address stays valid when FChildren grows
    // or the node moves to another place.
    TTreeListNode* Result = FChildren.back().get();
    if (FList) FList->Changed();
    return Result;
}

// Searches the siblings from the front, so the cost grows with their number. A node without a
// parent is looked up in the list's root and so needs FList; the root itself is not among its own
// children and gives -1.
Integer TTreeListNode::Index() const {
    const TTreeListNode& P = FParent ? *FParent : FList->FRoot;
    for (std::size_t I = 0; I < P.FChildren.size(); ++I)
        if (P.FChildren[I].get() == this) return Integer(I);
    return -1;
}

Integer TTreeListNode::Level() const {
    Integer L = 0;
    for (TTreeListNode* P = FParent; P; P = P->FParent) ++L;
    return L;
}

// Moves the node with its whole subtree to the end of Target's children, or to the end of the top
// level when Target is null. The walk up from Target refuses the node itself and its descendants,
// which would cut the subtree off from the root as a ring. Only the owning pointer moves, so
// pointers to the node stay valid. A move to the present parent puts it last among its siblings.
void TTreeListNode::MoveTo(TTreeListNode* Target) {
    for (TTreeListNode* T = Target; T; T = T->FParent)
        if (T == this) throw EInvalidOperation("A node cannot move below itself");
    TTreeListNode& From = FParent ? *FParent : FList->FRoot;
    TTreeListNode& To = Target ? *Target : FList->FRoot;
    auto It = std::find_if(From.FChildren.begin(), From.FChildren.end(), [this](auto& P) { return P.get() == this; });
    TTreeListNodePtr Self = std::move(*It);
    From.FChildren.erase(It);
    FParent = Target;
    To.FChildren.push_back(std::move(Self));
    FList->Changed();
}

void TTreeListNode::Fill() {
    // Cleared before the handler runs, because the handler calls SetValues on this node and Values
    // or SetValues would otherwise call Fill again without end.
    FUnfilled = false;
    if (!FList || !FList->OnFillNode) return;
    // Filling is reading, not a change: it repaints nothing (it may run inside a paint).
    FFilling = true;
    // Resets the flag when the scope is left, also when the handler throws; if it stayed set,
    // later calls of SetValues would no longer repaint.
    struct TDone {
        bool& Filling;
        ~TDone() { Filling = false; }
    } Done{FFilling};
    FList->OnFillNode(FList, this);
}

// The first read of an unfilled row runs OnFillNode, hence the cast in a const method. A column
// the row has no value for reads as an empty string.
std::string TTreeListNode::Values(Integer Column) const {
    if (FUnfilled) const_cast<TTreeListNode*>(this)->Fill();
    return Column >= 0 && std::size_t(Column) < FValues.size() ? FValues[std::size_t(Column)] : std::string();
}
// Fills an unfilled row first, so that a later fill cannot overwrite the value set here. The row
// grows as needed: setting column 3 of a row with one value leaves four values, with columns 1 and
// 2 empty. A negative column is ignored.
void TTreeListNode::SetValues(Integer Column, const std::string& Value) {
    if (Column < 0) return;
    if (FUnfilled) Fill();
    if (FValues.size() <= std::size_t(Column)) FValues.resize(std::size_t(Column) + 1);
    FValues[std::size_t(Column)] = Value;
    if (FList && !FFilling) FList->Changed();
}
// A cell counts as checked only when its text equals the column's ValueChecked exactly; an empty
// or unexpected text reads as unchecked.
bool TTreeListNode::Checked(Integer Column) const {
    if (!FList || Column < 0 || Column >= FList->ColumnCount()) return false;
    return Values(Column) == FList->Columns(Column)->ValueChecked;
}
void TTreeListNode::SetChecked(Integer Column, bool Value) {
    if (!FList || Column < 0 || Column >= FList->ColumnCount()) return;
    TTreeListColumn* C = FList->Columns(Column);
    SetValues(Column, Value ? C->ValueChecked : C->ValueUnchecked);
}
// Setting the present state again reports nothing. Callers can therefore run over many rows, and
// the list hears only of those that really change.
void TTreeListNode::SetSelected(bool Value) {
    if (FSelected == Value) return;
    FSelected = Value;
    if (FList) FList->SelectionChanged();
}
bool TTreeListNode::Focused() const { return FList && FList->FFocused == this; }

// ---- list ---------------------------------------------------------------------------------

TTreeList::TTreeList(TComponent* AOwner) : TCustomControl(AOwner) {
    // The root must know its list before the first row is added: AddChild takes the storage from
    // FList and recognises the root by comparing addresses with it.
    FRoot.FList = this;
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
    TabStop = true;
}
TTreeList::~TTreeList() = default;

void TTreeList::Changed() {
    if (!Updating()) Invalidate();
}

// Only the call that brings the count back to 0 refits the columns and repaints; a call without an
// open update does nothing.
void TTreeList::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        if (AutoWidth) ApplyBestFitAll();
        Invalidate();
    }
}

TTreeListColumn* TTreeList::AddColumn(const std::string& Caption, Integer Width, TTreeListColumnKind Kind) {
    auto C = std::make_unique<TTreeListColumn>();
    C->Caption = Caption;
    C->Width = Width;
    C->Kind = Kind;
    // Taken before the column is appended, so it equals the column's position in FColumns.
    // Sorting, focus and editing keep such indexes rather than pointers.
    C->FIndex = ColumnCount();
    FColumns.push_back(std::move(C));
    Changed();
    return FColumns.back().get();
}

TTreeListColumn* TTreeList::ColumnByName(const std::string& Name) const {
    for (auto& C : FColumns)
        if (CompareAnsiText(C->Name, Name, false) == 0) return C.get();
    return nullptr;
}

void TTreeList::DestroyColumns() {
    // The editor, the sort keys and the focused column refer to columns by index, so they are
    // reset along with them. The rows keep their values.
    CancelEditor();
    FColumns.clear();
    FSortColumns.clear();
    FFocusedColumn = 0;
    Changed();
}

// Makes the column as wide as its caption or its widest cell, but no narrower than MinWidth. Only
// rows that VisibleNodes returns count, so texts below collapsed rows have no effect. Column 0
// also needs room for indent and image: with Indent 16, a row at level 1 in a tree adds 8 + 2 * 16
// = 40 to its text width.
void TTreeList::ApplyBestFit(Integer Column) {
    if (Column < 0 || Column >= ColumnCount()) return;
    TTreeListColumn* C = Columns(Column);
    const TTextMeasurer M(Font());
    Integer W = M.Width(C->Caption) + 8;
    // Whether any row has children is asked once, and each distinct text measured once: a
    // large flat list repeats most of its texts.
    const bool Hierarchy =
        std::any_of(FRoot.FChildren.begin(), FRoot.FChildren.end(), [](const auto& N) { return N->HasChildren(); });
    std::unordered_map<std::string, Integer> Measured;
    for (TTreeListNode* N : VisibleNodes()) {
        Integer Extra = 8;
        if (Column == 0)
            Extra +=
                (N->Level() + (Hierarchy ? 1 : 0)) * Indent + (Images && N->ImageIndex >= 0 ? Images->Width + 2 : 0);
        auto [It, Fresh] = Measured.try_emplace(N->Values(Column), 0);
        if (Fresh) It->second = M.Width(It->first);
        W = std::max(W, It->second + Extra);
    }
    C->Width = std::max(W, C->MinWidth);
    Changed();
}

void TTreeList::ApplyBestFitAll() {
    if (AutoWidth) {
        // The visible columns share the client width in proportion to their widths.
        Integer Total = 0;
        // A width below 1 counts as 1, here and in the share below, so that such a column still
        // gets a part. The total is complete before any width is overwritten.
        for (auto& C : FColumns)
            if (C->Visible) Total += std::max<Integer>(C->Width, 1);
        if (Total <= 0) return;
        Integer Left = ClientWidth();
        Integer Last = -1;
        for (auto& C : FColumns)
            if (C->Visible) Last = C->Index();
        for (auto& C : FColumns) {
            if (!C->Visible) continue;
            // The last visible column takes what is left, so the remainders of the integer
            // division are not lost. Three columns of width 50 in a client width of 100 get 100 *
            // 50 / 150 = 33, 33 and then 34. Where MinWidth is larger it wins, and the sum may
            // exceed the client width.
            if (C->Index() == Last) {
                C->Width = std::max(Left, C->MinWidth);
            } else {
                C->Width = std::max<Integer>(ClientWidth() * std::max<Integer>(C->Width, 1) / Total, C->MinWidth);
                Left -= C->Width;
            }
        }
        Changed();
        return;
    }
    for (Integer I = 0; I < ColumnCount(); ++I) ApplyBestFit(I);
}

TTreeListNode* TTreeList::Add() { return FRoot.AddChild(); }

void TTreeList::Clear() {
    // The editor and the stored node pointers are dropped before the nodes are released, so the
    // list keeps no pointer to a row that has gone.
    CancelEditor();
    const bool HadFocus = FFocused != nullptr;
    TTreeListNode* Old = FFocused;
    FFocused = FAnchor = FDragNode = nullptr;
    FRoot.FChildren.clear();
    // Comes after the rows are released, because Reuse does nothing while a node is live.
    FNodes.Reuse();
    FTopIndex = 0;
    if (HadFocus && OnChangeNode) OnChangeNode(this, Old, nullptr);
    Changed();
}

// Lists the rows in display order, parent before children, leaving out what lies below a collapsed
// row. The position in the result is the row number that FTopIndex and the geometry use. The list
// is built anew on each call, so callers fetch it once and any change of the tree or of Expanded
// makes it stale.
std::vector<TTreeListNode*> TTreeList::VisibleNodes() const {
    std::vector<TTreeListNode*> Out;
    std::function<void(const TTreeListNode&)> Walk = [&](const TTreeListNode& P) {
        for (auto& C : P.FChildren) {
            Out.push_back(C.get());
            if (C->Expanded) Walk(*C);
        }
    };
    Walk(FRoot);
    return Out;
}

// Counts rows below collapsed parents too, unlike the size of VisibleNodes.
Integer TTreeList::AbsoluteCount() const {
    Integer N = 0;
    std::function<void(const TTreeListNode&)> Walk = [&](const TTreeListNode& P) {
        for (auto& C : P.FChildren) {
            ++N;
            Walk(*C);
        }
    };
    Walk(FRoot);
    return N;
}

// Detaches editor, anchor, drag and focus from a subtree that is about to go. It must run while
// the nodes still exist, since Contains walks up from each stored pointer to see whether it meets
// Node. An open edit in the subtree is dropped, not posted, and OnChangeNode still gets a live old
// node.
void TTreeList::NodeRemoved(TTreeListNode* Node) {
    std::function<bool(const TTreeListNode*)> Contains = [&](const TTreeListNode* P) {
        for (const TTreeListNode* T = P; T; T = T->FParent)
            if (T == Node) return true;
        return false;
    };
    if (FEditNode && Contains(FEditNode)) CancelEditor();
    if (FAnchor && Contains(FAnchor)) FAnchor = nullptr;
    if (FDragNode && Contains(FDragNode)) FDragNode = nullptr, FDragging = false;
    if (FFocused && Contains(FFocused)) {
        TTreeListNode* Old = FFocused;
        FFocused = nullptr;
        if (OnChangeNode) OnChangeNode(this, Old, nullptr);
    }
}

// Ignores null and nodes of another list. The parent and the selected state are read before the
// erase, which destroys the node with its subtree.
void TTreeList::DeleteNode(TTreeListNode* Node) {
    if (!Node || Node->FList != this) return;
    NodeRemoved(Node);
    TTreeListNode& P = Node->FParent ? *Node->FParent : FRoot;
    const bool WasSelected = Node->FSelected;
    std::erase_if(P.FChildren, [Node](auto& C) { return C.get() == Node; });
    // The top index stays the same number but is limited again, as fewer rows may now be left than
    // it allows for.
    SetTopIndex(FTopIndex);
    if (WasSelected) SelectionChanged();
    Changed();
}

// Removes many top-level rows in one pass, with one repaint, instead of one search and one repaint
// for each row. Doomed is asked for every top-level row in order before the first one is released.
// With no match nothing is repainted or reported.
Integer TTreeList::DeleteTopLevelNodesIf(const std::function<bool(const TTreeListNode* Node)>& Doomed) {
    std::vector<char> Goes(FRoot.FChildren.size(), 0);
    Integer Count = 0;
    bool WasSelected = false;
    for (std::size_t I = 0; I < FRoot.FChildren.size(); ++I) {
        TTreeListNode* Node = FRoot.FChildren[I].get();
        if (!Doomed(Node)) continue;
        Goes[I] = 1;
        ++Count;
        WasSelected = WasSelected || Node->FSelected;
        NodeRemoved(Node);
    }
    if (Count == 0) return 0;
    // Moves the rows that stay to the front in their old order. For A B C D with B and D doomed, C
    // is moved onto slot 1, which releases B, and the resize to 2 releases D. A row that already
    // stands in its place is moved onto itself, which leaves a unique_ptr unchanged.
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < FRoot.FChildren.size(); ++I)
        if (!Goes[I]) FRoot.FChildren[Kept++] = std::move(FRoot.FChildren[I]);
    FRoot.FChildren.resize(Kept);
    SetTopIndex(FTopIndex);
    if (WasSelected) SelectionChanged();
    Changed();
    return Count;
}

// ---- selection ----------------------------------------------------------------------------

void TTreeList::SelectionChanged() {
    // Between BeginSelection and EndSelection a change is only noted, so selecting a thousand rows
    // ends in one repaint and one OnSelectionChanged.
    if (FSelectionLevel > 0) {
        FSelectionDirty = true;
        return;
    }
    Changed();
    if (OnSelectionChanged) OnSelectionChanged(this);
}

// Reports on the outermost end, and only if some row changed. The flag is cleared first, so a
// handler that changes the selection starts from a fresh state.
void TTreeList::EndSelection() {
    if (FSelectionLevel > 0 && --FSelectionLevel == 0 && FSelectionDirty) {
        FSelectionDirty = false;
        SelectionChanged();
    }
}

void TTreeList::SetFocusedNode(TTreeListNode* Node) {
    if (Node && Node->FList != this) return;
    if (Node == FFocused) return;
    // The open edit is written back while its row still has the focus, before the handlers hear of
    // the new one.
    if (FEditNode) PostEditor();
    TTreeListNode* Old = FFocused;
    FFocused = Node;
    // Without MultiSelect the selection follows the focus. Removing the focus with null leaves the
    // selected flags as they are.
    if (!MultiSelect && Node) {
        BeginSelection();
        for (TTreeListNode* N : VisibleNodes()) N->SetSelected(N == Node);
        EndSelection();
    }
    if (Node) MakeNodeVisible(Node);
    Changed();
    // Comes last, when focus, selection and scroll position are settled, so the handler sees the
    // final state.
    if (OnChangeNode) OnChangeNode(this, Old, Node);
}

void TTreeList::SetFocusedColumn(Integer Column) {
    if (Column < 0 || Column >= ColumnCount()) return;
    FFocusedColumn = Column;
    Changed();
}

Integer TTreeList::SelectedCount() const { return static_cast<Integer>(SelectedNodes().size()); }

// Gives the rows in display order, not in the order they were selected; selected rows below a
// collapsed parent are left out.
std::vector<TTreeListNode*> TTreeList::SelectedNodes() const {
    std::vector<TTreeListNode*> Out;
    for (TTreeListNode* N : VisibleNodes())
        if (N->FSelected) Out.push_back(N);
    return Out;
}

void TTreeList::SelectAll() {
    if (!MultiSelect) return;
    BeginSelection();
    for (TTreeListNode* N : VisibleNodes()) N->SetSelected(true);
    EndSelection();
}

void TTreeList::ClearSelection() {
    BeginSelection();
    for (TTreeListNode* N : VisibleNodes()) N->SetSelected(false);
    EndSelection();
}

// Limits the position so that the last page stays filled: with 100 rows and room for 10, the
// highest value is 90, and with 5 rows it is 0. Passing the present value limits it again after
// rows have gone.
void TTreeList::SetTopIndex(Integer Value) {
    const Integer Max = std::max<Integer>(0, static_cast<Integer>(VisibleNodes().size()) - VisibleRowCount());
    Value = std::clamp<Integer>(Value, 0, Max);
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    Changed();
}

TTreeListNode* TTreeList::TopVisibleNode() const {
    const auto Nodes = VisibleNodes();
    return FTopIndex < static_cast<Integer>(Nodes.size()) ? Nodes[std::size_t(FTopIndex)] : nullptr;
}

// Counts whole rows only: a client height of 150 with rows starting at 20 and 18 high gives 130 /
// 18 = 7. A row height below 1 counts as 1, which avoids a division by zero.
Integer TTreeList::VisibleRowCount() const {
    return std::max<Integer>(0, (ClientHeight() - RowsTop()) / std::max<Integer>(RowHeight, 1));
}

void TTreeList::MakeNodeVisible(TTreeListNode* Node) {
    // The ancestors are expanded first, as the row would otherwise be missing from VisibleNodes
    // and have no number to scroll to.
    for (TTreeListNode* P = Node->FParent; P; P = P->FParent) P->Expanded = true;
    const auto Nodes = VisibleNodes();
    const auto It = std::find(Nodes.begin(), Nodes.end(), Node);
    if (It == Nodes.end()) return;
    const Integer Row = static_cast<Integer>(It - Nodes.begin());
    // Scrolls no further than needed. With room for 10 rows and the top at 0, row 12 moves the top
    // to 12 - 10 + 1 = 3, where it is the last whole row shown; a row above the top becomes the
    // first one.
    if (Row < FTopIndex)
        SetTopIndex(Row);
    else if (Row >= FTopIndex + VisibleRowCount())
        SetTopIndex(Row - VisibleRowCount() + 1);
}

// ---- geometry -----------------------------------------------------------------------------

Integer TTreeList::ColumnWidth(Integer Column) const {
    // A hidden column has width 0, so ColumnLeft passes over it and no point in GetHitInfo falls
    // into it, while its index stays in use.
    const TTreeListColumn* C = Columns(Column);
    return C->Visible ? C->Width : 0;
}

// Once any top-level row has children, all rows shift by one more step to make room for the expand
// box. A flat list has no indent; in a tree with Indent 16 a top-level row gets 16 and its child
// 32.
Integer TTreeList::NodeIndent(const TTreeListNode* Node) const {
    const bool Hierarchy =
        std::any_of(FRoot.FChildren.begin(), FRoot.FChildren.end(), [](const auto& N) { return N->HasChildren(); });
    return (Node->Level() + (Hierarchy ? 1 : 0)) * Indent;
}

Integer TTreeList::ColumnLeft(Integer Column) const {
    Integer X = 0;
    for (Integer I = 0; I < Column; ++I) X += ColumnWidth(I);
    return X;
}

// A row scrolled out of view still gets its calculated place, above or below the client area; only
// a row below a collapsed parent, or an invalid node or column, gives the default rectangle.
TRect TTreeList::CellRect(TTreeListNode* Node, Integer Column) const {
    if (!Node || Column < 0 || Column >= ColumnCount()) return TRect{};
    const auto Nodes = VisibleNodes();
    const auto It = std::find(Nodes.begin(), Nodes.end(), Node);
    if (It == Nodes.end()) return TRect{};
    const Integer Row = static_cast<Integer>(It - Nodes.begin()) - FTopIndex;
    const Integer Top = RowsTop() + Row * RowHeight;
    const Integer Left = ColumnLeft(Column);
    return TRect{Left, Top, Left + ColumnWidth(Column), Top + RowHeight};
}

// Tests from the outside in: client area, header, rows, then the parts of the cell. The column is
// filled in before the header and row tests, so the header can report it too; it is -1 to the
// right of the last column. With widths 100, 0 (hidden) and 80, X = 130 gives column 2.
TTreeListHitInfo TTreeList::GetHitInfo(Integer X, Integer Y) const {
    TTreeListHitInfo H;
    if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return H;
    Integer Col = -1;
    for (Integer I = 0, L = 0; I < ColumnCount(); ++I) {
        const Integer W = ColumnWidth(I);
        if (X >= L && X < L + W) Col = I;
        L += W;
    }
    H.Column = Col;
    if (ShowHeader && Y < HeaderHeight) {
        H.Kind = TTreeListHitKind::htHeader;
        return H;
    }
    const auto Nodes = VisibleNodes();
    const Integer Row = (Y - RowsTop()) / std::max<Integer>(RowHeight, 1) + FTopIndex;
    if (Row >= static_cast<Integer>(Nodes.size())) {
        H.Kind = TTreeListHitKind::htBelowRows;
        return H;
    }
    H.Node = Nodes[std::size_t(Row)];
    if (Col < 0) {
        H.Kind = TTreeListHitKind::htNowhere;
        return H;
    }
    const Integer CellX = X - ColumnLeft(Col);
    Integer Lead = 0;
    if (Col == 0) {
        // Column 0 starts with the indent, followed by the image if the row has one, and only then
        // the cell proper. A press in the indent expands or collapses a row with children, so it
        // has to be told apart here.
        Lead = NodeIndent(H.Node);
        if (CellX < Lead) {
            H.Kind = TTreeListHitKind::htIndent;
            return H;
        }
        if (Images && H.Node->ImageIndex >= 0 && CellX < Lead + Images->Width + 2) {
            H.Kind = TTreeListHitKind::htImage;
            return H;
        }
    }
    const TTreeListColumn* C = Columns(Col);
    if (C->Kind == TTreeListColumnKind::ckCheck) {
        // Same formula as in Paint, so the box that is drawn is the box that is hit; change both
        // together. In a column 60 wide the box starts at (60 - 13) / 2 = 23 and covers 23 to 35.
        const Integer BoxLeft = (C->Width - 13) / 2;
        H.Kind = CellX >= BoxLeft && CellX < BoxLeft + 13 ? TTreeListHitKind::htCheck : TTreeListHitKind::htCell;
        return H;
    }
    if (C->Kind == TTreeListColumnKind::ckImage) {
        H.Kind = TTreeListHitKind::htImage;
        return H;
    }
    H.Kind = TTreeListHitKind::htCell;
    return H;
}

// ---- sorting ------------------------------------------------------------------------------

int TTreeList::CompareNodes(TTreeListNode* A, TTreeListNode* B) const {
    // OnCompare takes precedence over the sort columns, the default function and their directions;
    // its result is used unchanged.
    if (OnCompare) {
        int R = 0;
        OnCompare(const_cast<TTreeList*>(this), A, B, R);
        return R;
    }
    if (FSortColumns.empty()) return 0;
    const TTreeListNodeCompare Default = DefaultTreeListCompare();
    if (!AnsiSort && Default) {
        std::vector<TTreeListSortKey> KA(FSortColumns.size()), KB(FSortColumns.size());
        for (std::size_t I = 0; I < FSortColumns.size(); ++I) {
            const Integer Col = FSortColumns[I];
            const bool Desc = Columns(Col)->SortOrder() == TTreeListSortOrder::soDescending;
            // The keys of a row are chained, each pointing to the next and the last one to null,
            // so the function can go on to the next column by itself. Descending is passed along
            // in the key and not applied here. The vectors have their full size beforehand, so the
            // pointers stay valid.
            KA[I] = {A, A->Values(Col), Desc, I + 1 < KA.size() ? &KA[I + 1] : nullptr};
            KB[I] = {B, B->Values(Col), Desc, I + 1 < KB.size() ? &KB[I + 1] : nullptr};
        }
        return Default(&KA[0], &KB[0]);
    }
    // The first column whose texts differ decides. The result is brought to -1 or 1 before its
    // sign is turned for a descending column. When every column is equal, 0 leaves the rows in
    // their former order, as the sort is stable.
    for (Integer Col : FSortColumns) {
        int R = CompareAnsiText(A->Values(Col), B->Values(Col), false);
        if (R != 0) {
            R = R < 0 ? -1 : 1;
            return Columns(Col)->SortOrder() == TTreeListSortOrder::soDescending ? -R : R;
        }
    }
    return 0;
}

void TTreeList::SortChildren(TTreeListNode& Parent) {
    auto& Children = Parent.FChildren;
    const TTreeListNodeCompare Default = DefaultTreeListCompare();
    if (Children.size() > 1 && !OnCompare && !AnsiSort && Default && !FSortColumns.empty()) {
        // The sort keys of every row are made once, then the rows are ordered by them.
        const std::size_t K = FSortColumns.size(), N = Children.size();
        // One block with K keys per row: with two sort columns the keys of row 3 are at 6 and 7,
        // and key 6 points to key 7. The block must not be resized once these pointers are set.
        std::vector<TTreeListSortKey> Keys(N * K);
        for (std::size_t I = 0; I < N; ++I)
            for (std::size_t J = 0; J < K; ++J) {
                const Integer Col = FSortColumns[J];
                Keys[I * K + J] = {Children[I].get(), Children[I]->Values(Col),
                                   Columns(Col)->SortOrder() == TTreeListSortOrder::soDescending,
                                   J + 1 < K ? &Keys[I * K + J + 1] : nullptr};
            }
        // Row numbers are sorted instead of the keys, because the keys point at one another and
        // would lose their chains if they moved. The owning pointers are then moved once into the
        // new order.
        std::vector<std::size_t> Order(N);
        for (std::size_t I = 0; I < N; ++I) Order[I] = I;
        std::stable_sort(Order.begin(), Order.end(),
                         [&](std::size_t A, std::size_t B) { return Default(&Keys[A * K], &Keys[B * K]) < 0; });
        std::vector<TTreeListNodePtr> Sorted;
        Sorted.reserve(N);
        for (std::size_t I : Order) Sorted.push_back(std::move(Children[I]));
        Children.swap(Sorted);
    } else if (Children.size() > 1) {
        std::stable_sort(Children.begin(), Children.end(),
                         [this](const auto& A, const auto& B) { return CompareNodes(A.get(), B.get()) < 0; });
    }
    // Siblings are sorted among themselves at each level, including those below collapsed rows, so
    // expanding a row later shows it in order.
    for (auto& C : Children) SortChildren(*C);
}

void TTreeList::Resort() {
    if (FSortColumns.empty() && !OnCompare) return;
    SortChildren(FRoot);
    // The focused row probably has a new number now, so it is scrolled into view again; this also
    // expands its ancestors.
    if (FFocused) MakeNodeVisible(FFocused);
    Changed();
    if (OnSorted) OnSorted(this);
}

// Removes the column from the sort keys and appends it, so it ranks behind the others: with keys
// 2, 0, setting column 2 again gives 0, 2. soNone only removes it, and if no key and no OnCompare
// is left, Resort leaves the rows where they are.
void TTreeList::SetColumnSort(Integer Column, TTreeListSortOrder Order) {
    if (Column < 0 || Column >= ColumnCount()) return;
    Columns(Column)->FSortOrder = Order;
    std::erase(FSortColumns, Column);
    if (Order != TTreeListSortOrder::soNone) FSortColumns.push_back(Column);
    Resort();
}

void TTreeList::SortByColumn(Integer Column, bool AddKey) {
    if (Column < 0 || Column >= ColumnCount()) return;
    TTreeListColumn* C = Columns(Column);
    // Worked out before the orders are reset below, as a second click on an ascending column could
    // otherwise not turn it to descending.
    const TTreeListSortOrder Next = C->FSortOrder == TTreeListSortOrder::soAscending ? TTreeListSortOrder::soDescending
                                                                                     : TTreeListSortOrder::soAscending;
    if (!(AddKey && MultiSort)) {
        for (Integer I : FSortColumns) Columns(I)->FSortOrder = TTreeListSortOrder::soNone;
        FSortColumns.clear();
    }
    C->FSortOrder = Next;
    // A column that is already a key keeps its rank and changes only its direction, unlike in
    // SetColumnSort.
    if (std::find(FSortColumns.begin(), FSortColumns.end(), Column) == FSortColumns.end())
        FSortColumns.push_back(Column);
    Resort();
}

// Forgets the keys but does not restore an earlier order; the rows stay as they were last sorted.
void TTreeList::ClearSorting() {
    for (Integer I : FSortColumns) Columns(I)->FSortOrder = TTreeListSortOrder::soNone;
    FSortColumns.clear();
    Changed();
}

TTreeListNode* TTreeList::FindByPrefix(Integer Column, const std::string& Prefix, TTreeListNode* From) const {
    const auto Nodes = VisibleNodes();
    if (Nodes.empty()) return nullptr;
    std::size_t Start = 0;
    if (From) {
        const auto It = std::find(Nodes.begin(), Nodes.end(), From);
        if (It != Nodes.end()) Start = std::size_t(It - Nodes.begin());
    }
    // Begins with From itself and wraps round at the end: with 5 rows and From at row 3 the order
    // is 3, 4, 0, 1, 2. Without From, or when it lies below a collapsed row, the search begins at
    // the first row.
    for (std::size_t K = 0; K < Nodes.size(); ++K) {
        TTreeListNode* N = Nodes[(Start + K) % Nodes.size()];
        if (StartsWithNoCase(N->Values(Column), Prefix)) return N;
    }
    return nullptr;
}

// Gives one line per selected row, with tabs between the visible columns and a line break after
// each row, the last one included. With nothing selected the focused row is taken.
std::string TTreeList::SelectionText() const {
    std::vector<TTreeListNode*> Rows = SelectedNodes();
    if (Rows.empty() && FFocused) Rows.push_back(FFocused);
    std::string Text;
    for (TTreeListNode* N : Rows) {
        bool First = true;
        for (const auto& C : FColumns) {
            if (!C->Visible) continue;
            if (!First) Text += '\t';
            Text += N->Values(C->Index());
            First = false;
        }
        Text += "\r\n";
    }
    return Text;
}

void TTreeList::CopySelectionToClipboard() const { Clipboard().SetAsText(SelectionText()); }

// ---- editing ------------------------------------------------------------------------------

bool TTreeList::ShowEditor(TTreeListNode* Node, Integer Column) {
    if (!Node || Column < 0 || Column >= ColumnCount() || !Editing) return false;
    TTreeListColumn* C = Columns(Column);
    if (C->ReadOnly || C->Kind == TTreeListColumnKind::ckImage) return false;
    bool Allow = true;
    if (OnEditing) OnEditing(this, Node, Column, Allow);
    if (!Allow) return false;
    // An edit already open is posted only after the new one is allowed, so a refusal leaves it
    // open. The new text is read after that, so it includes a value that was just posted.
    if (FEditNode) PostEditor();
    FEditNode = Node;
    FEditColumn = Column;
    FEditText = Node->Values(Column);
    return true;
}

void TTreeList::SetEditText(const std::string& Text) {
    if (!FEditNode) return;
    const TTreeListColumn* C = Columns(FEditColumn);
    // A pick column limited to its list takes only texts from the list, and a check column only
    // its two values. Other texts are ignored without an event, and the edit text stays as it was.
    if (C->Kind == TTreeListColumnKind::ckPick && C->DropDownListStyle) {
        const Integer I = C->PickItems.IndexOf(Text);
        if (I < 0) return;
        FEditText = C->PickItems[I];
    } else if (C->Kind == TTreeListColumnKind::ckCheck) {
        if (Text != C->ValueChecked && Text != C->ValueUnchecked) return;
        FEditText = Text;
    } else {
        FEditText = Text;
    }
    if (OnEditValueChanged) OnEditValueChanged(this, FEditNode, FEditColumn);
}

void TTreeList::PostEditor() {
    if (!FEditNode) return;
    TTreeListNode* Node = FEditNode;
    const Integer Col = FEditColumn;
    const bool ChangedValue = Node->Values(Col) != FEditText;
    // The editor is closed before the value is written and the handlers run. A handler that moves
    // the focus or opens another editor therefore finds none open, and the same edit is not posted
    // twice.
    FEditNode = nullptr;
    FEditColumn = -1;
    if (ChangedValue) Node->SetValues(Col, FEditText);
    // Fires when an edit is posted, even if the text is unchanged; the re-sort below needs a
    // changed value in a column that is a sort key.
    if (OnEdited) OnEdited(this, Node, Col);
    if (ChangedValue && AutoSort && std::find(FSortColumns.begin(), FSortColumns.end(), Col) != FSortColumns.end())
        Resort();
}

// Drops the text without an event; with no editor open it has no effect.
void TTreeList::CancelEditor() {
    FEditNode = nullptr;
    FEditColumn = -1;
    FEditText.clear();
}

void TTreeList::ClickEditorButton() {
    if (!FEditNode) return;
    TTreeListColumn* C = Columns(FEditColumn);
    if (C->Kind == TTreeListColumnKind::ckButton && C->OnButtonClick) C->OnButtonClick(C, FEditNode);
}

// ---- input --------------------------------------------------------------------------------

void TTreeList::UserClickCell(TTreeListNode* Node, Integer Column, TShiftState Shift) {
    if (!Node) return;
    const auto Nodes = VisibleNodes();
    if (MultiSelect) {
        BeginSelection();
        // Shift selects from the anchor to the clicked row in either direction: anchor 5 and click
        // on 2 selects rows 2 to 5. With Ctrl held too, the earlier selection stays. The anchor is
        // not moved, so a further Shift click stretches the range from the same row.
        if ((Shift & ssShift) && ExtendedSelect && FAnchor) {
            auto A = std::find(Nodes.begin(), Nodes.end(), FAnchor);
            auto B = std::find(Nodes.begin(), Nodes.end(), Node);
            if (A > B) std::swap(A, B);
            if (!(Shift & ssCtrl))
                for (TTreeListNode* N : Nodes) N->SetSelected(false);
            if (A != Nodes.end() && B != Nodes.end())
                for (auto It = A; It <= B; ++It) (*It)->SetSelected(true);
        } else if ((Shift & ssCtrl) || !ExtendedSelect) {
            Node->SetSelected(!Node->Selected());
            FAnchor = Node;
        } else {
            for (TTreeListNode* N : Nodes) N->SetSelected(N == Node);
            FAnchor = Node;
        }
        EndSelection();
    }
    // Set before the focus moves, so that an OnChangeNode handler already sees the new column.
    if (Column >= 0 && Column < ColumnCount()) FFocusedColumn = Column;
    SetFocusedNode(Node);
    if (!MultiSelect) FAnchor = Node;
    if (Column >= 0 && Column < ColumnCount() && Columns(Column)->Kind == TTreeListColumnKind::ckCheck &&
        !(Shift & (ssShift | ssCtrl))) {
        // A click on a check cell toggles it through its editor.
        if (ShowEditor(Node, Column)) {
            const TTreeListColumn* C = Columns(Column);
            SetEditText(Node->Checked(Column) ? C->ValueUnchecked : C->ValueChecked);
            PostEditor();
        }
    }
}

void TTreeList::UserClickHeader(Integer Column, TShiftState Shift) {
    if (Column < 0 || Column >= ColumnCount()) return;
    // The handler hears of the click before any sorting. Shift asks for an additional key, which
    // SortByColumn grants only with MultiSort.
    if (OnColumnClick) OnColumnClick(this, Columns(Column));
    if (AutoSort) SortByColumn(Column, (Shift & ssShift) != 0);
}

void TTreeList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    const TTreeListHitInfo H = GetHitInfo(X, Y);
    if (H.Kind == TTreeListHitKind::htHeader) {
        UserClickHeader(H.Column, Shift);
        return;
    }
    if (!H.Node) return;
    // A press anywhere in the indent of a row with children switches it open or closed and leaves
    // focus and selection alone. For a row without children it counts as a click on the row.
    if (H.Kind == TTreeListHitKind::htIndent && H.Node->HasChildren()) {
        H.Node->Expanded = !H.Node->Expanded;
        Changed();
        return;
    }
    UserClickCell(H.Node, H.Column, Shift);
    FMouseDown = true;
    FDownPos = TPoint{X, Y};
    FDragNode = AutoDrag ? H.Node : nullptr;
}

void TTreeList::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FMouseDown || !FDragNode) return;
    // A drag starts once the pointer is more than 4 pixels away in one direction, so 4 is still a
    // click and 5 a drag. FDragging then keeps OnStartDrag from firing again.
    if (!FDragging && (std::abs(X - FDownPos.X) > 4 || std::abs(Y - FDownPos.Y) > 4)) {
        FDragging = true;
        if (OnStartDrag) OnStartDrag(this);
    }
}

void TTreeList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    FMouseDown = false;
    if (FDragging) {
        FDragging = false;
        // The drop is asked for once, at the point of release, and is refused unless OnDragOver
        // sets Accept. OnEndDrag follows either way, and FDragNode is cleared only after the
        // handlers have run.
        bool Accept = false;
        if (OnDragOver) OnDragOver(this, this, X, Y, Accept);
        if (Accept && OnDragDrop) OnDragDrop(this, this, X, Y);
        if (OnEndDrag) OnEndDrag(this);
        FDragNode = nullptr;
        TControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    FDragNode = nullptr;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TTreeList::UserDragRow(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    MouseDown(TMouseButton::mbLeft, ssLeft, X1, Y1);
    // A drag within one row goes 8 pixels down on the way, so it passes the 4 pixel limit even
    // when it is short: from (10, 50) to (12, 50) the pointer first goes to (11, 58).
    MouseMove(ssLeft, (X1 + X2) / 2, (Y1 + Y2) / 2 + (Y1 == Y2 ? 8 : 0));
    MouseMove(ssLeft, X2, Y2);
    MouseUp(TMouseButton::mbLeft, 0, X2, Y2);
}

bool TTreeList::WantsKey(std::uint16_t Key) const {
    // The four arrow keys have consecutive codes, so one range covers them. Return and Escape are
    // claimed only while the editor is open.
    return (Key >= VK_LEFT && Key <= VK_DOWN) || (EditorShowing() && (Key == VK_RETURN || Key == VK_ESCAPE));
}

void TTreeList::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A key set to 0 has been used up by the inherited handling.
    if (Key == 0) return;
    // While the editor is open the keys below do not move the focus; only Return and Escape act
    // here.
    if (EditorShowing()) {
        if (Key == VK_RETURN) PostEditor();
        if (Key == VK_ESCAPE) CancelEditor();
        return;
    }
    const auto Nodes = VisibleNodes();
    if (Nodes.empty()) return;
    Integer Row = 0;
    // A focused row below a collapsed parent is not found and counts as one past the last row. The
    // cases below limit the result, so Up or Down then lands on the last row.
    if (FFocused) Row = static_cast<Integer>(std::find(Nodes.begin(), Nodes.end(), FFocused) - Nodes.begin());
    const Integer Last = static_cast<Integer>(Nodes.size()) - 1;
    switch (Key) {
        case VK_UP: Row = std::max<Integer>(Row - 1, 0); break;
        case VK_DOWN: Row = FFocused ? std::min(Row + 1, Last) : 0; break;
        case VK_HOME: Row = 0; break;
        case VK_END: Row = Last; break;
        // A page is one row less than fits, so that one row stays in view for orientation, but at
        // least one row: with room for 10 it moves by 9.
        case VK_PRIOR: Row = std::max<Integer>(Row - std::max<Integer>(VisibleRowCount() - 1, 1), 0); break;
        case VK_NEXT: Row = std::min(Row + std::max<Integer>(VisibleRowCount() - 1, 1), Last); break;
        // SetFocusedColumn ignores an index out of range, so the focus stays put at the first and
        // last column.
        case VK_LEFT: SetFocusedColumn(FFocusedColumn - 1); return;
        case VK_RIGHT: SetFocusedColumn(FFocusedColumn + 1); return;
        case VK_F2:
        case VK_RETURN: ShowEditor(FFocused, FFocusedColumn); return;
        case 'A':
            if (Shift & ssCtrl) SelectAll();
            return;
        case 'C':
            if (Shift & ssCtrl) CopySelectionToClipboard();
            return;
        default: return;
    }
    UserClickCell(Nodes[std::size_t(Row)], FFocusedColumn, Shift & ~ssCtrl);
}

std::string TTreeList::GetScriptValue() const { return FFocused ? FFocused->Values(0) : std::string(); }

void TTreeList::SetScriptValue(const std::string& Value) {
    // Looks for the text in column 0 and clicks the first row that has it. Rows below collapsed
    // parents are not searched, and no match raises EInvalidOperation.
    for (TTreeListNode* N : VisibleNodes())
        if (N->Values(0) == Value) {
            UserClickCell(N, 0);
            return;
        }
    throw EInvalidOperation("No row \"" + Value + "\" in " + Name());
}

// ---- painting -----------------------------------------------------------------------------

void TTreeList::Paint(HDC Dc) {
    const TRect Client = ClientRect();
    FillSolid(Dc, Client, Color());
    HFONT F = CreateFontFor(Font());
    // The old font and pen are kept and selected again at the end, because a GDI object must not
    // be deleted while it is selected in a device context.
    HFONT OldFont = SelectObject(Dc, F);
    SetBkMode(Dc, TRANSPARENT);
    HPEN Grid = CreatePen(PS_SOLID, 1, ColorToRGB(GridLineColor));
    HPEN OldPen = SelectObject(Dc, Grid);
    if (ShowHeader) {
        for (Integer I = 0; I < ColumnCount(); ++I) {
            if (!Columns(I)->Visible) continue;
            RECT R{ColumnLeft(I), 0, ColumnLeft(I) + ColumnWidth(I), HeaderHeight};
            FillSolid(Dc, TRect{R.Left, R.Top, R.Right, R.Bottom}, clBtnFace);
            RECT E = R;
            DrawEdge(Dc, &E, EDGE_RAISED, BF_RECT);
            SetTextColor(Dc, ColorToRGB(clBtnText));
            RECT T{R.Left + 4, R.Top, R.Right - 12, R.Bottom};
            DrawText(Dc, Columns(I)->Caption, &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            const TTreeListSortOrder O = Columns(I)->SortOrder();
            if (O != TTreeListSortOrder::soNone) {
                // A small triangle marks the sort direction.
                const Integer Cx = R.Right - 8, Cy = HeaderHeight / 2;
                // Turns the triangle over: for ascending D is -1, which with a header 20 high puts
                // the base at y = 12 and the tip at 8, so it points up; descending gives the
                // reverse.
                const Integer D = O == TTreeListSortOrder::soAscending ? -1 : 1;
                POINT P[3] = {{Cx - 3, Cy - D * 2}, {Cx + 4, Cy - D * 2}, {Cx, Cy + D * 2}};
                HBRUSH B = CreateSolidBrush(ColorToRGB(clBtnShadow));
                HBRUSH OldB = SelectObject(Dc, B);
                Polygon(Dc, P, 3);
                SelectObject(Dc, OldB);
                DeleteObject(B);
            }
        }
    }
    const auto Nodes = VisibleNodes();
    // One more than the whole rows, to draw a row that is cut off at the bottom edge.
    const Integer Rows = VisibleRowCount() + 1;
    for (Integer Row = 0; Row < Rows && FTopIndex + Row < static_cast<Integer>(Nodes.size()); ++Row) {
        TTreeListNode* N = Nodes[std::size_t(FTopIndex + Row)];
        const Integer Top = RowsTop() + Row * RowHeight;
        const bool Sel = N->FSelected || (!MultiSelect && N == FFocused);
        const bool ShowSel = Sel && (!HideSelection || Focused());
        for (Integer I = 0; I < ColumnCount(); ++I) {
            const TTreeListColumn* C = Columns(I);
            if (!C->Visible) continue;
            TTreeListCellDraw Cell;
            Cell.Dc = Dc;
            Cell.Rect = TRect{ColumnLeft(I), Top, ColumnLeft(I) + C->Width, Top + RowHeight};
            Cell.Node = N;
            Cell.Column = I;
            // With RowSelect the whole row is highlighted, otherwise only its cell in the focused
            // column.
            Cell.Selected = ShowSel && (RowSelect || I == FFocusedColumn);
            Cell.Focused = N == FFocused && I == FFocusedColumn;
            Cell.Text = N->Values(I);
            Cell.Color = Cell.Selected ? clHighlight : Color();
            Cell.Font.Assign(Font());
            if (Cell.Selected) Cell.Font.SetColor(clHighlightText);
            // The handler may change text, colour and font before the cell is drawn, or set Done
            // to draw it alone. Grid lines and focus rectangle are drawn in both cases.
            if (OnCustomDrawCell) OnCustomDrawCell(this, Cell);
            if (!Cell.Done) {
                FillSolid(Dc, Cell.Rect, Cell.Color);
                Integer X = Cell.Rect.Left + 3;
                if (I == 0) {
                    X += NodeIndent(N);
                    if (N->HasChildren()) {
                        // The box is 9 pixels wide and lies in the last indent step before the
                        // text. The horizontal line is always drawn and the vertical one only when
                        // collapsed, which makes a minus or a plus.
                        RECT Box{X - Indent + 3, Top + RowHeight / 2 - 4, X - Indent + 12, Top + RowHeight / 2 + 5};
                        HBRUSH Fr = CreateSolidBrush(ColorToRGB(clGray));
                        FrameRect(Dc, &Box, Fr);
                        DeleteObject(Fr);
                        MoveToEx(Dc, Box.Left + 2, Top + RowHeight / 2, nullptr);
                        LineTo(Dc, Box.Right - 2, Top + RowHeight / 2);
                        if (!N->Expanded) {
                            MoveToEx(Dc, (Box.Left + Box.Right) / 2, Box.Top + 2, nullptr);
                            LineTo(Dc, (Box.Left + Box.Right) / 2, Box.Bottom - 2);
                        }
                    }
                    if (Images && N->ImageIndex >= 0) {
                        Images->Draw(Dc, X, Top + (RowHeight - Images->Height) / 2, N->ImageIndex);
                        X += Images->Width + 2;
                    }
                }
                if (C->Kind == TTreeListColumnKind::ckCheck) {
                    RECT Box{Cell.Rect.Left + (C->Width - 13) / 2, Top + (RowHeight - 13) / 2, 0, 0};
                    Box.Right = Box.Left + 13;
                    Box.Bottom = Box.Top + 13;
                    FillSolid(Dc, TRect{Box.Left, Box.Top, Box.Right, Box.Bottom}, clWindow);
                    HBRUSH Fr = CreateSolidBrush(ColorToRGB(clBtnShadow));
                    FrameRect(Dc, &Box, Fr);
                    DeleteObject(Fr);
                    if (N->Checked(I)) {
                        HPEN Tick = CreatePen(PS_SOLID, 2, ColorToRGB(clWindowText));
                        HPEN OldT = SelectObject(Dc, Tick);
                        MoveToEx(Dc, Box.Left + 3, Box.Top + 6, nullptr);
                        LineTo(Dc, Box.Left + 5, Box.Top + 9);
                        LineTo(Dc, Box.Left + 10, Box.Top + 3);
                        SelectObject(Dc, OldT);
                        DeleteObject(Tick);
                    }
                } else if (C->Kind == TTreeListColumnKind::ckImage) {
                    if (Images) {
                        // The cell's text is the image number; text that is no number gives 0.
                        const Integer Index = std::atoi(Cell.Text.c_str());
                        Images->Draw(Dc, Cell.Rect.Left + (C->Width - Images->Width) / 2,
                                     Top + (RowHeight - Images->Height) / 2, Index);
                    }
                } else {
                    // Made for each cell, as the handler may have changed the font for this one.
                    HFONT CF = CreateFontFor(Cell.Font);
                    HFONT OldCF = SelectObject(Dc, CF);
                    SetTextColor(Dc, ColorToRGB(Cell.Font.Color()));
                    RECT T{X, Top, Cell.Rect.Right - 3, Top + RowHeight};
                    UINT Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
                    if (C->Alignment == TAlignment::taRightJustify) Flags |= DT_RIGHT;
                    if (C->Alignment == TAlignment::taCenter) Flags |= DT_CENTER;
                    DrawText(Dc, Cell.Text, &T, Flags);
                    SelectObject(Dc, OldCF);
                    DeleteObject(CF);
                    if (C->Kind == TTreeListColumnKind::ckPick || C->Kind == TTreeListColumnKind::ckButton) {
                        if (N == FEditNode && I == FEditColumn) {
                            RECT Btn{Cell.Rect.Right - 16, Top + 1, Cell.Rect.Right - 1, Top + RowHeight - 1};
                            FillSolid(Dc, TRect{Btn.Left, Btn.Top, Btn.Right, Btn.Bottom}, clBtnFace);
                            DrawEdge(Dc, &Btn, EDGE_RAISED, BF_RECT);
                        }
                    }
                }
            }
            if (ShowGrid) {
                // Uses the grid pen, which must be selected at this point; the tick above puts it
                // back for that reason. Only the bottom and right edges are drawn, so neighbouring
                // cells do not draw a line twice.
                MoveToEx(Dc, Cell.Rect.Left, Cell.Rect.Bottom - 1, nullptr);
                LineTo(Dc, Cell.Rect.Right, Cell.Rect.Bottom - 1);
                MoveToEx(Dc, Cell.Rect.Right - 1, Cell.Rect.Top, nullptr);
                LineTo(Dc, Cell.Rect.Right - 1, Cell.Rect.Bottom);
            }
            if (Cell.Focused && Focused()) {
                RECT Fr{Cell.Rect.Left, Cell.Rect.Top, Cell.Rect.Right - 1, Cell.Rect.Bottom - 1};
                DrawFocusRect(Dc, &Fr);
            }
        }
        // Drawn after the row's cells so that it lies on top. Except in text columns the fill
        // leaves 16 pixels free on the right, where the button was drawn. A check cell shows no
        // frame, since its edit is a toggle.
        if (N == FEditNode && FEditColumn >= 0) {
            // The open editor: the cell framed, showing the edited text.
            const TRect R = CellRect(N, FEditColumn);
            if (Columns(FEditColumn)->Kind != TTreeListColumnKind::ckCheck) {
                FillSolid(
                    Dc,
                    TRect{R.Left, R.Top, R.Right - (Columns(FEditColumn)->Kind == TTreeListColumnKind::ckText ? 0 : 16),
                          R.Bottom},
                    clWindow);
                RECT Fr{R.Left, R.Top, R.Right, R.Bottom};
                HBRUSH B = CreateSolidBrush(ColorToRGB(clWindowText));
                FrameRect(Dc, &Fr, B);
                DeleteObject(B);
                SetTextColor(Dc, ColorToRGB(clWindowText));
                RECT T{R.Left + 3, R.Top, R.Right - 18, R.Bottom};
                DrawText(Dc, FEditText, &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
    }
    SelectObject(Dc, OldPen);
    DeleteObject(Grid);
    SelectObject(Dc, OldFont);
    DeleteObject(F);
}

}  // namespace platform
