/*
 * Keeps the path in hand as a doubly linked list of nodes, from the stamps a search leaves on the
 * map to the corners of a trace. BuildPathFromGoal follows the stamps from the goal edge back to a
 * start edge and appends nodes as it goes; the whole-path edits reverse, compact or cut that list,
 * and PathToTrace writes it into a trace. Nodes, the saved copy and the pushed states share one
 * router heap, so ClearPathNodes ends them together. Trouble marks on nodes are turned by
 * BlockPathEdges into blocked edges and used vias for the next search, and UnblockEdges lifts the
 * edge blocks again.
 */
#include "autoroute/PathNodes.h"

#include "autoroute/BoardImport.h"
#include "autoroute/PotentialVias.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"

#include <new>

namespace trazelle::autoroute {

namespace {

// The pin or obstacle behind an obstacle edge, nil for anything else.
const TZeltaStaticPrimitive* StaticBehind(const TZeltaMapEdge* Edge) {
    if (!Edge || !Edge->IsObstacle() || !Edge->Cold().Primitive) return nullptr;
    if (Edge->Cold().Primitive->Kind != rkObstacle && Edge->Cold().Primitive->Kind != rkPin) return nullptr;
    return dynamic_cast<const TZeltaStaticPrimitive*>(Edge->Cold().Primitive);
}

// The sum is formed in 64 bits because two large coordinates of one sign could overflow an
// Integer. The division truncates toward zero: 3 and 4 give 3, -3 and -4 give -3.
void MiddleOf(const TZeltaMapEdge* Edge, Integer& X, Integer& Y) {
    X = Integer((std::int64_t(Edge->Vertices[0]->X) + Edge->Vertices[1]->X) / 2);
    Y = Integer((std::int64_t(Edge->Vertices[0]->Y) + Edge->Vertices[1]->Y) / 2);
}

// Layers are not compared; a caller that needs both nodes on one layer tests that itself.
bool SamePoint(const TPathNode* A, const TPathNode* B) { return A->X == B->X && A->Y == B->Y; }

// Whether two map edges share a point: the crossing of their lines when it lies in both boxes,
// else an end of one in the box of the other when they lie on one line.
bool MapEdgesIntersect(Integer& X, Integer& Y, const TZeltaMapEdge* A, const TZeltaMapEdge* B) {
    // Null and detached edges count as not meeting, so callers may pass a ring neighbour without
    // testing it first. X and Y mean something only when the result is true.
    if (!A || !B || A->IsDetached() || B->IsDetached()) return false;
    const TZeltaMapVertex *A0 = A->Vertices[0], *A1 = A->Vertices[1], *B0 = B->Vertices[0], *B1 = B->Vertices[1];
    const Integer R = IntersectGridSegments(X, Y, A0->X, A0->Y, A1->X, A1->Y, B0->X, B0->Y, B1->X, B1->Y);
    if (R == 1)
        return PointInSegmentBox(X, Y, A0->X, A0->Y, A1->X, A1->Y) &&
               PointInSegmentBox(X, Y, B0->X, B0->Y, B1->X, B1->Y);
    if (R == 2) {
        if (PointInSegmentBox(B0->X, B0->Y, A0->X, A0->Y, A1->X, A1->Y)) {
            X = B0->X, Y = B0->Y;
            return true;
        }
        if (PointInSegmentBox(A1->X, A1->Y, B0->X, B0->Y, B1->X, B1->Y)) {
            X = A1->X, Y = A1->Y;
            return true;
        }
    }
    return false;
}

}  // namespace

TPathNodeList::~TPathNodeList() { DestroyRouterHeap(Heap); }

// Only forgets the pointers and releases nothing, so the heap must already be destroyed or its
// blocks are lost. The end objects, score and state flags keep their values.
void TPathNodeList::ResetPathGlobals() {
    Heap = nullptr;
    FreeNodes = Removed = SavedCopy = nullptr;
    States = nullptr;
    Head = nullptr;
    Count = 0;
}

TRoutingMap* TPathNodeList::MapOf() const { return Context ? Context->Map : nullptr; }

TVia* TPathNodeList::ViaFor(Integer FromLayer, Integer ToLayer) const {
    return FindViaTemplate(FromLayer, ToLayer, Context ? Context->Net : nullptr);
}

// ---- nodes ---------------------------------------------------------------------------------------

TPathNode* TPathNodeList::AllocPathNode() {
    // A recycled node is reset to its defaults, since FreePathNode leaves the old contents in it.
    // The heap is created only when a node is first needed.
    if (TPathNode* N = FreeNodes) {
        FreeNodes = N->Next;
        *N = TPathNode{};
        return N;
    }
    if (!Heap) Heap = CreateRouterHeap();
    return new (AllocRouterBlock(Heap, sizeof(TPathNode))) TPathNode;
}

// Touches neither the neighbours' links nor Count. A node still in the path must be unlinked by
// the caller, or the list would run on into the free list.
void TPathNodeList::FreePathNode(TPathNode* Node) {
    if (!Node) return;
    Node->Previous = nullptr;
    Node->Next = FreeNodes;
    FreeNodes = Node;
}

void TPathNodeList::FreeChain(TPathNode* First) {
    while (First) {
        // Read before the call, because FreePathNode overwrites Next with the free-list link.
        TPathNode* Next = First->Next;
        FreePathNode(First);
        First = Next;
    }
}

// A null Node puts N at the head. Link refers to the pointer that will lead to N, so one code path
// serves both cases: putting N after A in A-B reads B from A's Next, points B back at N and then
// overwrites A's Next. N's old links are overwritten too, which lets InsertPathNode pass in a
// plain copy.
void TPathNodeList::LinkAfter(TPathNode* N, TPathNode* Node) {
    N->Previous = Node;
    TPathNode*& Link = Node ? Node->Next : Head;
    N->Next = Link;
    if (Link) Link->Previous = N;
    Link = N;
    ++Count;
}

TPathNode* TPathNodeList::NewNodeAfter(TPathNode* Node) {
    TPathNode* N = AllocPathNode();
    LinkAfter(N, Node);
    return N;
}

TPathNode* TPathNodeList::NewNodeAt(TPathNode* After, Integer X, Integer Y, Byte Layer) {
    TPathNode* N = NewNodeAfter(After);
    N->X = X, N->Y = Y;
    N->Layer = Layer;
    N->Width = PathWidth;
    return N;
}

// Serves both ends of a read-back and the in-plane edges between them. Object must be null when
// the primitive has no point of its own.
TPathNode* TPathNodeList::NodeAtEdgeObject(TPathNode* After, TZeltaMapEdge* Edge, const TZeltaStaticPrimitive* Object) {
    // at the object's own point, else at the middle of the edge; on the layer of its end 0
    TPathNode* N = NewNodeAfter(After);
    if (Object)
        N->X = Object->GetX(), N->Y = Object->GetY();
    else
        MiddleOf(Edge, N->X, N->Y);
    N->Layer = Edge->Vertices[0]->Layer;
    N->Width = PathWidth;
    N->Edge = Edge;
    return N;
}

// Drops the lists without freeing their nodes, which then last as long as the heap;
// BuildPathFromGoal empties the heap first for that reason. StartObject is set only for a pin or
// an obstacle, and the node then lies at that object's point.
TPathNode* TPathNodeList::StartPathAtEdge(TZeltaMapEdge* Edge) {
    Removed = nullptr;
    SavedCopy = nullptr;
    FreeNodes = nullptr;
    EndObject = nullptr;
    Head = nullptr;
    Count = 0;
    const TZeltaStaticPrimitive* S = StaticBehind(Edge);
    StartObject = S ? Edge->Cold().Primitive : nullptr;
    TPathNode* N = NodeAtEdgeObject(nullptr, Edge, S);
    N->Flags = pnFirstOfReadBack;
    return N;
}

// Every node pointer still held is dangling afterwards, including those into the saved copy and
// the pushed states.
void TPathNodeList::ClearPathNodes() {
    DestroyRouterHeap(Heap);
    ResetPathGlobals();
}

// The cast gives null for a primitive that is not static, and the node then lies at the middle of
// the edge.
TPathNode* TPathNodeList::EndPathAtEdge(TPathNode* Node, TZeltaMapEdge* Edge, TZeltaMapVertex* Vertex) {
    EndObject = Edge->Cold().Primitive;
    TPathNode* N = NodeAtEdgeObject(Node, Edge, dynamic_cast<const TZeltaStaticPrimitive*>(Edge->Cold().Primitive));
    N->Vertex = Vertex;
    return N;
}

// The copy takes over layer, width, edge, vertex and flags. The via and the keep marks stay with
// the original node alone, so that one via is not placed twice.
TPathNode* TPathNodeList::InsertPathNode(TPathNode* Node, Integer X, Integer Y, bool Before) {
    TPathNode* Copy = AllocPathNode();
    *Copy = *Node;
    Copy->X = X, Copy->Y = Y;
    Copy->Via = nullptr;
    Copy->KeepFlags = 0;
    // before the head it becomes the head
    LinkAfter(Copy, Before ? Node->Previous : Node);
    return Copy;
}

// Node must be in the path, since Count drops without a check. Its links are cleared, and Next may
// then serve the Removed list, so a loop that removes nodes has to read its neighbours beforehand.
void TPathNodeList::RemovePathNode(TPathNode* Node) {
    if (!Node) return;
    if (Node->Previous) Node->Previous->Next = Node->Next;
    if (Node->Next) Node->Next->Previous = Node->Previous;
    if (Head == Node) Head = Node->Next;
    --Count;
    // the node stays in the heap (a caller may still hold it); one with trouble marks is kept
    // for the blocks of the next search
    Node->Previous = nullptr;
    Node->Next = nullptr;
    if (Node->Flags & 0xFF) {
        Node->Next = Removed;
        Removed = Node;
    }
}

TPathNode* TPathNodeList::LastNode() const {
    TPathNode* N = Head;
    while (N && N->Next) N = N->Next;
    return N;
}

// Walks the links instead of trusting Count; the edits that relink nodes without LinkAfter use it
// to set Count again.
Integer TPathNodeList::CountNodes() const {
    Integer C = 0;
    for (const TPathNode* N = Head; N; N = N->Next) ++C;
    return C;
}

// ---- whole-path edits ----------------------------------------------------------------------------

void TPathNodeList::ReversePath(TPathNode* From) {
    // With From given, only the part from the head to From survives: A-B-C-D reversed from C
    // becomes C-B-A, and D is no longer in the list.
    TPathNode* N = From ? From : LastNode();
    TPathNode* NewHead = N;
    TPathNode* Before = nullptr;
    while (N) {
        TPathNode* Prev = N->Previous;
        N->Previous = Before;
        N->Next = nullptr;
        if (Before) Before->Next = N;
        // A via sits on the second node of a layer change, and reversal makes that the other node
        // of the pair. All vias are therefore cleared here and looked up again once the new order
        // stands.
        N->Via = nullptr;
        Before = N;
        N = Prev;
    }
    Head = NewHead;
    Count = CountNodes();
    std::swap(StartObject, EndObject);
    // Layer 0 on either side of a pair means there is no layer change to serve, so no via is
    // looked up.
    for (TPathNode* M = Head; M && M->Next; M = M->Next)
        if (M->Next->Layer != M->Layer && M->Layer != 0 && M->Next->Layer != 0)
            M->Next->Via = ViaFor(M->Layer, M->Next->Layer);
}

// Works in two passes and returns the node that now stands for Tracked, which a caller must use in
// place of its old pointer. The tests on Count keep at least two nodes in the path.
TPathNode* TPathNodeList::CompactPath(TPathNode* Tracked) {
    const Integer Before = Count;
    bool Changed = false;
    // N survives and takes from M only what it lacks, while the marks of both are joined, so
    // trouble found at M still reaches BlockPathEdges.
    auto Absorb = [&](TPathNode* N, TPathNode* M) {
        if (!N->Vertex) N->Vertex = M->Vertex;
        if (!N->Edge) N->Edge = M->Edge;
        if (!N->Via) N->Via = M->Via;
        N->Flags |= M->Flags;
        N->KeepFlags |= M->KeepFlags;
        if (Tracked == M) Tracked = N;
        RemovePathNode(M);
        Changed = true;
    };
    // After a removal the previous node has a new neighbour, so the pass looks at that pair again.
    // At the head it stays where it is.
    auto StepBack = [](TPathNode* N) { return N->Previous ? N->Previous : N; };

    // duplicates
    for (TPathNode* N = Head; N && N->Next;) {
        TPathNode* M = N->Next;
        if (Count > 2 && M->Layer == N->Layer && SamePoint(N, M)) {
            Absorb(N, M);
            N = StepBack(N);
        } else {
            N = M;
        }
    }
    // straightening
    for (TPathNode* N = Head; N && N->Next;) {
        TPathNode* M = N->Next;
        if (M->Layer == N->Layer) {
            // Within one layer there is nothing for a via to join.
            if (M->Via) M->Via = nullptr, Changed = true;
            bool Remove = false;
            if (N->Layer == 0) {
                Remove = true;
            } else if (!SamePoint(N, M)) {
                const TPathNode* L = M->Next;
                // Only axis-parallel runs are straightened: of (0,0), (5,0), (9,0) the middle node
                // goes, while three points on a slanted line all stay.
                Remove = L && ((N->Y == M->Y && M->Y == L->Y) || (N->X == M->X && M->X == L->X));
            } else {
                // The first pass merged the duplicates, but straightening can make new ones:
                // (0,0), (5,0), (0,0) loses its middle node and leaves two equal points. Two such
                // nodes stay apart only when their flags differ and neither has an edge.
                Remove = !(N->Flags != M->Flags && !N->Edge && !M->Edge);
            }
            if (Remove && Count > 2) {
                if (N->Layer == 0 || SamePoint(N, M)) {
                    Absorb(N, M);
                } else {
                    if (Tracked == M) Tracked = N;
                    RemovePathNode(M);
                    Changed = true;
                }
                N = StepBack(N);
            } else {
                N = M;
            }
        } else if (N->Layer != 0 && M->Layer != 0) {
            if (!M->Via) {
                RouterWarning(9544442);
                M->Via = ViaFor(N->Layer, M->Layer);
                Changed = true;
            }
            if (SamePoint(N, M) && N->Via && Count > 2) {
                // Taken before the removal, which clears N's links. When N is the head, the pass
                // goes on at M.
                TPathNode* Back = N->Previous ? N->Previous : M;
                if (Tracked == N) Tracked = M;
                RemovePathNode(N);
                Changed = true;
                N = Back;
            } else {
                N = M;
            }
        } else {
            N = M;
        }
    }
    if (Changed && Count >= Before) RouterWarning(9544647);
    return Tracked;
}

// Compares each segment A-B with the later segments C-D, a segment counting as on the layer of its
// first node. With (0,0), (10,0), (10,5), (5,5), (5,-5) the last segment crosses the first at
// (5,0); the two nodes after A go, C moves to the crossing, and (0,0), (5,0), (5,-5) remain.
bool TPathNodeList::RemovePathLoops() {
    const Integer Before = Count;
    bool Cut = false;
    for (TPathNode* A = Head; A && A->Next; A = A->Next) {
        TPathNode* B = A->Next;
        if (B->KeepFlags & pkKeep) continue;
        // Starting at B's successor skips the segment that begins at B, which shares that point
        // with A-B and would otherwise pass for a loop.
        for (TPathNode* C = B->Next; C && C->Next; C = C->Next) {
            TPathNode* D = C->Next;
            if (C->Layer != A->Layer || (C->KeepFlags & pkKeep)) continue;
            Integer X = 0, Y = 0;
            // Only a proper crossing of the lines counts here; segments lying on one line are
            // passed over.
            if (IntersectGridSegments(X, Y, A->X, A->Y, B->X, B->Y, C->X, C->Y, D->X, D->Y) != 1) continue;
            if (!PointInSegmentBox(X, Y, A->X, A->Y, B->X, B->Y) || !PointInSegmentBox(X, Y, C->X, C->Y, D->X, D->Y))
                continue;
            while (A->Next != C) RemovePathNode(A->Next);
            C->X = X, C->Y = Y;
            // C now lies inside a run on A's layer, so a via it carried no longer marks a layer
            // change there.
            C->Via = nullptr;
            Cut = true;
            break;
        }
    }
    // Each cut removes at least B, so a count that has not fallen means that Count and the links
    // disagree.
    if (Cut && Count >= Before) {
        RouterWarning(9544645);
        return false;
    }
    return Cut;
}

bool TPathNodeList::PathToTrace(TTrace& Trace) {
    // refused before anything changes: the trace keeps its corners and its slots
    if (Count - 1 > MaxPathSegments || CountNodes() - 1 > MaxPathSegments) return false;
    // The copy supplies whatever is not set below; pins, net and corners are then replaced by
    // those of the path.
    if (Context && Context->Committed) Context->Committed->CopyTo(Trace);
    Trace.StartPin = StartObject;
    Trace.EndPin = EndObject;
    if (Context) Trace.Net = Context->Net;
    Trace.SetCornerCount(0);
    // A failure here comes after the trace has been changed, unlike the refusal at the top, so the
    // caller must not use its contents.
    if (!Trace.SetCornerCount(CountNodes())) return false;
    Integer I = 0;
    for (const TPathNode* N = Head; N; N = N->Next, ++I) {
        TCorner& C = *Trace.GetCorner(I);
        C.X = N->X, C.Y = N->Y;
        C.Width = N->Width;
        C.Via = N->Via;
        C.Layer = N->Layer;
        // Only the keep marks travel with the corner; the search's trouble marks stay in the node.
        C.Flags = N->KeepFlags;
    }
    // The corners were written in place through GetCorner, so their shadows are brought up to date
    // once, after the last one.
    Trace.Corners->RefreshAllShadows();
    return true;
}

// ---- saved copies and states ---------------------------------------------------------------------

TPathNode* TPathNodeList::SavePathCopy(TPathNode* Node) {
    FreeChain(SavedCopy);
    SavedCopy = nullptr;
    TPathNode* Result = nullptr;
    TPathNode* Last = nullptr;
    for (const TPathNode* N = Head; N; N = N->Next) {
        TPathNode* C = AllocPathNode();
        *C = *N;
        C->Next = nullptr;
        C->Previous = Last;
        if (Last)
            Last->Next = C;
        else
            SavedCopy = C;
        Last = C;
        if (N == Node) Result = C;
    }
    return Result;
}

// A restore frees the edited path, so pointers into it are stale and the node returned by
// SavePathCopy takes their place. Without a saved copy a restore leaves the path empty. The end
// objects are not part of the copy.
void TPathNodeList::RestoreOrDropPathCopy(bool Drop) {
    if (Drop) {
        FreeChain(SavedCopy);
    } else {
        FreeChain(Head);
        Head = SavedCopy;
        Count = CountNodes();
    }
    SavedCopy = nullptr;
}

// The nodes are moved into the state, not copied, and the path in hand is empty afterwards. The
// state lives in the same heap as the nodes and ends with it.
void TPathNodeList::PushPathState() {
    if (!Heap) Heap = CreateRouterHeap();
    auto* S = new (AllocRouterBlock(Heap, sizeof(TPathState))) TPathState;
    S->Head = Head;
    S->Score = Score;
    S->Flags = StateFlags;
    S->StartObject = StartObject;
    S->EndObject = EndObject;
    S->Next = States;
    States = S;
    Head = nullptr;
    Count = 0;
}

// The lowest score wins, and the path in hand is freed in its favour; the other states stay on the
// list. False means that no state was left and nothing changed.
bool TPathNodeList::PopBestPathState() {
    if (!States) return false;
    TPathState** BestLink = &States;
    // Walking the links rather than the states lets the best one be taken out without a search for
    // its predecessor. The comparison is strict, so of equal scores the one pushed last, which
    // stands first, is taken.
    for (TPathState** L = &States; *L; L = &(*L)->Next)
        if ((*L)->Score < (*BestLink)->Score) BestLink = L;
    TPathState* Best = *BestLink;
    *BestLink = Best->Next;
    FreeChain(Head);
    Head = Best->Head;
    StartObject = Best->StartObject;
    EndObject = Best->EndObject;
    StateFlags = Best->Flags;
    Score = Best->Score;
    Count = CountNodes();
    return true;
}

// ---- blocks for the next search ------------------------------------------------------------------

void TPathNodeList::MarkPotentialViaUsed(TPathNode* Node) {
    if (Node && Node->PotentialVia) Node->PotentialVia->Flags |= pvUsed;
}

// Flag and list change together: an edge flagged here is also on the map's list, from which
// UnblockEdges finds the flags to clear. Null and already blocked edges are ignored, so callers
// pass ring neighbours untested.
void TPathNodeList::BlockEdgeForConnection(TZeltaMapEdge* Edge) {
    TRoutingMap* Map = MapOf();
    if (!Edge || !Map || (Edge->Flags & efBlocked)) return;
    Edge->Flags |= efBlocked;
    Map->PushEdgeUnique(Map->BlockedEdges, Edge);
}

void TPathNodeList::UnblockEdges() {
    TRoutingMap* Map = MapOf();
    if (!Map) return;
    while (!Map->BlockedEdges.Empty()) Map->PopEdge(Map->BlockedEdges)->Flags &= ~efBlocked;
}

void TPathNodeList::BlockPathEdges() {
    if (!Context || (Context->Flags() & MapFailureMask)) return;
    Integer Counted = 0;
    const TZeltaMapEdge* Last = nullptr;
    for (TPathNode* N = Head; N; N = N->Next) {
        if (!(N->Flags & pnTroubleMarks)) continue;
        if (N->Flags & pnViaFailed) {
            // A failed via that came from a potential via costs only that via; its edge stays open
            // to the next search.
            if (N->PotentialVia) {
                MarkPotentialViaUsed(N);
                ++Counted;
                continue;
            }
            if (N->Flags & pnPlaced) {
                ++Counted;
                continue;
            }
            RouterWarning(9544189);
        }
        if (!N->Edge) {
            // A placed node without an edge gives nothing to block, yet it counts as dealt with
            // and so keeps the fallback below from running.
            if (N->Flags & pnPlaced)
                ++Counted;
            else
                RouterWarning(9544729);
            continue;
        }
        // Neighbouring nodes often share an edge. Without this test the second one would find the
        // block just set by the first and block the four ring neighbours as well.
        if (N->Edge == Last) continue;
        Last = N->Edge;
        ++Counted;
        // Blocking this edge earlier did not cure the trouble, so the block widens to the edges
        // next to it at both ends.
        if (N->Edge->Flags & efBlocked) {
            for (Integer K = 0; K < 2; ++K) {
                BlockEdgeForConnection(N->Edge->Prev[K]);
                BlockEdgeForConnection(N->Edge->Next[K]);
            }
        } else {
            BlockEdgeForConnection(N->Edge);
        }
    }
    // The fallback runs only when no node of the path accounted for trouble: the marked nodes that
    // RemovePathNode kept aside then supply the edges.
    if (Counted) return;
    const TZeltaMapEdge* Previous = nullptr;
    for (TPathNode* N = Removed; N; N = N->Next) {
        if (!N->Flags || !N->Edge || N->Edge == Previous) continue;
        Previous = N->Edge;
        RouterWarning(9544636);
        BlockEdgeForConnection(N->Edge);
    }
}

// ---- the read-back -------------------------------------------------------------------------------

bool TPathNodeList::BuildPathFromGoal(TZeltaMapEdge* Goal) {
    // The list is built from the goal toward the start, so the head is the goal end. Clearing
    // first also discards the saved copy and all pushed states.
    ClearPathNodes();
    if (!Goal || Goal->IsDetached()) return false;
    TPathNode* N = StartPathAtEdge(Goal);
    TZeltaMapEdge* E = Goal;
    TZeltaMapVertex* V = nullptr;
    TRoutingMap* Map = MapOf();
    bool Reached = false;
    for (;;) {
        TPathNode* Added = AddEdgeNode(N, E);
        if (!Added) break;
        N = Added;
        TZeltaMapEdge* Left = E;
        const Byte Stamp = StampOf(Map, *E);
        // Later edges are tested for the start stamp at the foot of the loop, so this case arises
        // only when the goal edge itself is a start edge.
        if (Stamp == ssStart) {
            Reached = true;
            break;
        }
        if (Stamp == ssNone) {
            N->Flags |= pnReadBackFailed;
            break;
        }
        if (Stamp == ssFromEnd0 || Stamp == ssFromEnd1) {
            // The edge was reached from one of its ends, so the walk goes on with the edge from
            // which that vertex was reached. V is kept for the path's last node.
            V = E->Vertices[Stamp - ssFromEnd0];
            E = V->BackEdge;
            if (!E) {
                N->Flags |= pnReadBackFailed;
                break;
            }
            N = AddVertexNode(N, V, E);
            if (!N) break;
        } else if (Stamp >= ssPrevAtEnd0 && Stamp <= ssNextAtEnd1) {
            // Relies on the four ring stamps being consecutive with the ends alternating: offsets
            // 0 and 2 give end 0, offsets 1 and 3 give end 1. A Prev stamp leads back over the
            // Next link and a Next stamp over the Prev link.
            const Integer End = (Stamp - ssPrevAtEnd0) % 2;
            V = E->Vertices[End];
            E = Stamp <= ssPrevAtEnd1 ? E->Next[End] : E->Prev[End];
            if (!E) {
                N->Flags |= pnReadBackFailed;
                break;
            }
        } else if (Stamp == ssThroughVia) {
            V = nullptr;
            N = AddViaNodes(N, E);
            if (!N) break;
        } else {
            N->Flags |= pnReadBackFailed;
            break;
        }
        // Wiping the stamp of the edge just left guarantees an end: a walk that comes round to it
        // again finds ssNone and fails instead of circling forever.
        SetStamp(Map, *Left, ssNone);
        if (StampOf(Map, *E) == ssStart) {
            Reached = true;
            break;
        }
    }
    if (!Reached) return false;
    EndPathAtEdge(N, E, V);
    // Flags raised in the context make the answer false even though the path is complete; its
    // nodes stay in the list.
    return !(Context && Context->Flags() != 0);
}

TPathNode* TPathNodeList::AddEdgeNode(TPathNode* Node, TZeltaMapEdge* Edge) {
    TZeltaMapVertex* V0 = Edge->Vertices[0];
    TZeltaMapVertex* V1 = Edge->Vertices[1];
    if (V0->Layer == V1->Layer) return NodeAtEdgeObject(Node, Edge, nullptr);
    const Byte Stamp = StampOf(MapOf(), *Edge);
    // An edge between layers can only be crossed from end to end, so another stamp gives no
    // direction and ends the read-back.
    if (Stamp != ssFromEnd0 && Stamp != ssFromEnd1) return nullptr;
    // stamp 1: reached from end 0, so the walk back goes from end 1 to end 0
    TZeltaMapVertex* F = Stamp == ssFromEnd0 ? V1 : V0;
    TZeltaMapVertex* T = Stamp == ssFromEnd0 ? V0 : V1;
    TPathNode* N = NewNodeAt(Node, F->X, F->Y, F->Layer);
    N->Edge = Edge;
    N->Vertex = F;
    // When the ends differ in position, the run to T is made on F's layer first, so that the layer
    // change happens at a single point.
    if (T->X != F->X || T->Y != F->Y) N = NewNodeAt(N, T->X, T->Y, F->Layer);
    N = NewNodeAt(N, T->X, T->Y, T->Layer);
    N->Vertex = F;
    const TZeltaPrimitive* P = Edge->Cold().Primitive;
    if (!Edge->IsObstacle()) {
        N->Via = FindViaTemplate(1, 32, nullptr);
    } else if (P && P->Kind == rkTrace) {
        const TTrace* Trace = static_cast<const TTrace*>(P);
        // An edge of the connection's own committed trace takes its via from the tentative trace,
        // when there is one, since that holds the connection's present corners.
        if (Context && Context->Committed == Trace && Context->Alternates)
            if (const TTrace* Tentative = Context->Alternates->GetPrimitive(Context->Connection)) Trace = Tentative;
        if (const TCorner* C = Trace->GetCorner(Edge->Cold().Index)) N->Via = C->Via;
    } else if (P && P->Kind == rkSpareVia) {
        N->Via = static_cast<const TSpareVia*>(P)->ViaTemplate;
    }
    return N;
}

TPathNode* TPathNodeList::AddVertexNode(TPathNode* Node, TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge) {
    // Passing a vertex means passing the obstacle edges that meet there, both the off-plane ones
    // and those in its ring. Each is recorded as a conflict, and one refusal ends the read-back.
    if (Context && Context->Conflicts && Context->Committed) {
        auto* Own = const_cast<TTrace*>(Context->Committed);
        for (TEdgeNode* L = Vertex->OffPlane; L; L = L->Next)
            if (L->Edge->IsObstacle() && !Context->Conflicts->RecordPassage(L->Edge, Own)) return nullptr;
        TZeltaMapEdge* R = Vertex->FirstEdge;
        for (Integer I = 0; R && I < Vertex->EdgeCount; ++I, R = R->NextEdgeAt(Vertex))
            if (R->IsObstacle() && !Context->Conflicts->RecordPassage(R, Own)) return nullptr;
    }
    TPathNode* N = NewNodeAt(Node, Vertex->X, Vertex->Y, Vertex->Layer);
    N->Vertex = Vertex;
    N->Edge = Edge;
    return N;
}

// The aim point of a via moved off the edge O, whose stamp names its predecessor P (returned),
// toward the edge E it joins: E's end where P's far end lies, an end of E beyond O, or where E
// meets P or O's other ring neighbour.
bool TPathNodeList::MoveViaOff(TZeltaMapEdge* O, TZeltaMapEdge* E, TZeltaMapEdge*& P, Integer& X, Integer& Y) const {
    const Byte S = StampOf(MapOf(), *O);
    if (S < ssPrevAtEnd0 || S > ssNextAtEnd1) return false;
    // The stamp is decoded as in BuildPathFromGoal; Q is the ring neighbour at the opposite end of
    // O and may be null.
    const Integer End = (S - ssPrevAtEnd0) % 2;
    TZeltaMapEdge* Q = nullptr;
    if (S <= ssPrevAtEnd1)
        P = O->Next[End], Q = O->Prev[1 - End];
    else
        P = O->Prev[End], Q = O->Next[1 - End];
    if (!P || P->IsDetached()) return false;
    const TZeltaMapVertex* R = O->Vertices[End];
    // R is the vertex O shares with P, so W is the point at which P leaves O.
    const TZeltaMapVertex* W = P->FarEnd(R);
    for (const TZeltaMapVertex* A : E->Vertices)
        if (A->X == W->X && A->Y == W->Y) {
            X = A->X, Y = A->Y;
            return true;
        }
    const TZeltaMapVertex *O0 = O->Vertices[0], *O1 = O->Vertices[1];
    for (const TZeltaMapVertex* A : E->Vertices)
        if (CrossesBeyondSegment(A->X, A->Y, O0->X, O0->Y, O1->X, O1->Y, W->X, W->Y)) {
            X = A->X, Y = A->Y;
            return true;
        }
    return MapEdgesIntersect(X, Y, E, P) || MapEdgesIntersect(X, Y, E, Q);
}

TPathNode* TPathNodeList::AddViaNodes(TPathNode* Node, TZeltaMapEdge*& E) {
    TZeltaMapPotentialVia* Via = nullptr;
    const TRoutingMap* Map = MapOf();
    // A potential via hangs in the lists of both its edges, so the link to follow depends on which
    // of the two E is. The state must match that side as well: 2 when E is edge 0, 1 when it is
    // edge 1.
    for (TZeltaMapPotentialVia* PV = E->Cold().PotentialVias; PV; PV = PV->NextOf[PV->Edges[0] == E ? 0 : 1])
        if (const Byte State = Map ? Map->ViaStateOf(*PV) : PV->SearchState;
            (PV->Edges[0] == E && State == 2) || (PV->Edges[1] == E && State == 1)) {
            Via = PV;
            break;
        }
    if (!Via) return nullptr;
    TZeltaMapEdge* O = Via->Edges[0] == E ? Via->Edges[1] : Via->Edges[0];
    const auto Crossing = CrossingPoint(*O, *E);
    if (!Crossing) return nullptr;
    Integer X = Crossing->X, Y = Crossing->Y;
    TPathNode* N = Node;
    if (O->IsObstacle() || (O->Flags & efBlocked)) {
        TZeltaMapEdge* P = nullptr;
        Integer AX = 0, AY = 0;
        if (MoveViaOff(O, E, P, AX, AY)) {
            // The via goes halfway from the crossing to the aim point: (100,40) with aim (120,80)
            // gives (110,60). O is then skipped, and the walk goes on at its predecessor P.
            X = Integer((std::int64_t(X) + AX) / 2);
            Y = Integer((std::int64_t(Y) + AY) / 2);
            O = P;
        } else if (O->Flags & efBlocked) {
            // A blocked edge may not carry the via, so the read-back fails here; a mere obstacle
            // edge falls through and the via stays at the crossing.
            N->Flags |= pnReadBackFailed;
            return nullptr;
        }
    } else if ((E->IsObstacle() || (E->Flags & efBlocked)) && N->Previous) {
        // off E toward the edge the walk came from
        TZeltaMapEdge* P = N->Previous->Edge;
        Integer AX = 0, AY = 0;
        bool Aimed = false;
        if (P && !P->IsDetached() && P != E) {
            const TZeltaMapVertex* R = nullptr;
            for (TZeltaMapVertex* A : E->Vertices)
                if (P->Vertices[0] == A || P->Vertices[1] == A) R = A;
            if (R) {
                const TZeltaMapVertex* W = P->FarEnd(R);
                for (const TZeltaMapVertex* A : O->Vertices)
                    if (!Aimed && A->X == W->X && A->Y == W->Y) AX = A->X, AY = A->Y, Aimed = true;
                const TZeltaMapVertex *E0 = E->Vertices[0], *E1 = E->Vertices[1];
                for (const TZeltaMapVertex* A : O->Vertices)
                    if (!Aimed && CrossesBeyondSegment(A->X, A->Y, E0->X, E0->Y, E1->X, E1->Y, W->X, W->Y))
                        AX = A->X, AY = A->Y, Aimed = true;
            }
            if (!Aimed) Aimed = MapEdgesIntersect(AX, AY, O, P);
        }
        if (Aimed) {
            X = Integer((std::int64_t(X) + AX) / 2);
            Y = Integer((std::int64_t(Y) + AY) / 2);
            // The node on E is dropped because the via now stands on P, the edge before it. Back
            // is read first, as the removal clears N's links.
            TPathNode* Back = N->Previous;
            RemovePathNode(N);
            N = Back;
            E = P;
        } else if (E->Flags & efBlocked) {
            N->Flags |= pnReadBackFailed;
            return nullptr;
        }
    }
    // The via becomes two nodes at one point, one on each layer, with the template on the second.
    // Both name the potential via, so BlockPathEdges can mark it used from either.
    N = NewNodeAt(N, X, Y, E->Vertices[0]->Layer);
    N->Edge = E;
    N->PotentialVia = Via;
    N = NewNodeAt(N, X, Y, O->Vertices[0]->Layer);
    N->Edge = O;
    N->PotentialVia = Via;
    N->Via = ViaFor(E->Vertices[0]->Layer, O->Vertices[0]->Layer);
    // E is the caller's variable: the walk goes on from the far side of the via.
    E = O;
    return N;
}

}  // namespace trazelle::autoroute
