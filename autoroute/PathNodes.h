// The path of the connection being routed, between the search and the finished trace: a doubly
// linked list of path nodes, each a point with the layer and width of the segment that leaves
// it and an optional via, remembering the map edge, vertex or potential via it came from.
//
// The read-back (BuildPathFromGoal) turns the stamps a wavefront search left on the map into
// such a list, from the goal edge back to a start edge; threading, via insertion, clearing and
// aligning then move, insert and remove nodes; PathToTrace turns the list into the corners of a
// trace. Nodes, saved states and copies live in one private heap dropped whole by
// ClearPathNodes: removed and freed nodes stay in it (freed ones are reused first).
//
// A node where a later step failed carries a trouble mark (flag bits 0 to 4); BlockPathEdges
// blocks the edges of such nodes, so that the next search of the connection goes elsewhere, and
// UnblockEdges releases them when the connection is done.
#pragma once

#include "autoroute/RoutingMap.h"
#include "autoroute/Wavefront.h"
#include "model/base/BaseType.h"

namespace trazelle {
class TVia;
}

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TZeltaStaticPrimitive;
struct TZeltaMapPotentialVia;

// Path node flags.
inline constexpr Word pnReadBackFailed = 1 << 0;
inline constexpr Word pnClearingFailed = 1 << 1;
inline constexpr Word pnThreadingFailed = 1 << 3;
inline constexpr Word pnViaFailed = 1 << 4;
inline constexpr Word pnTroubleMarks = 0x1F;
inline constexpr Word pnFirstOfReadBack = 1 << 8;  // cleared once its segment is cleared
inline constexpr Word pnPlaced = 1 << 10;  // placed by threading or the fan-out
// Keep flag: the node is not cut out by loop removal.
inline constexpr Byte pkKeep = 1;

// The longest path a trace takes.
inline constexpr Integer MaxPathSegments = 750;

struct TPathNode {
    TPathNode* Next = nullptr;
    TPathNode* Previous = nullptr;
    Word Flags = 0;
    TZeltaMapEdge* Edge = nullptr;
    TZeltaMapVertex* Vertex = nullptr;
    TZeltaMapPotentialVia* PotentialVia = nullptr;
    Integer X = 0, Y = 0;
    // the width and layer of the segment that leaves the node (layer 0: none)
    Integer Width = 0;
    // the via to place here, where the layer changes; a template, not owned
    TVia* Via = nullptr;
    Byte Layer = 0;
    // copied into the corner's flags
    Byte KeepFlags = 0;
};

// A saved path (PushPathState).
struct TPathState {
    TPathState* Next = nullptr;
    TPathNode* Head = nullptr;
    double Score = 0;
    Byte Flags = 0;
    TZeltaPrimitive* StartObject = nullptr;
    TZeltaPrimitive* EndObject = nullptr;
};

// The current path and its operations. The control object owns one (TAutorouter::Path); the
// search context says which connection, map and run it serves and must be set before a
// read-back, a via lookup or a block.
class TPathNodeList {
public:
    TPathNodeList() = default;
    ~TPathNodeList();
    TPathNodeList(const TPathNodeList&) = delete;
    TPathNodeList& operator=(const TPathNodeList&) = delete;

    // ---- the anchors of the current path ----
    TPathNode* Head = nullptr;
    Integer Count = 0;
    // the pin or obstacle at the first and at the last node, or nil
    TZeltaPrimitive* StartObject = nullptr;
    TZeltaPrimitive* EndObject = nullptr;
    // the width of the connection's first corner, set before a read-back
    Integer PathWidth = 0;
    // what the callers keep with a saved state
    double Score = 0;
    Byte StateFlags = 0;
    // the connection, map and run the path serves (not owned)
    const TSearchContext* Context = nullptr;

    // Forgets every list without destroying anything (a new control object).
    void ResetPathGlobals();

    // ---- nodes ----
    TPathNode* AllocPathNode();
    void FreePathNode(TPathNode* Node);
    TPathNode* StartPathAtEdge(TZeltaMapEdge* Edge);
    // Drops the heap with every node and state; the path is empty.
    void ClearPathNodes();
    TPathNode* EndPathAtEdge(TPathNode* Node, TZeltaMapEdge* Edge, TZeltaMapVertex* Vertex);
    // A copy of the node at (X, Y) before or after it, without via or keep flags.
    TPathNode* InsertPathNode(TPathNode* Node, Integer X, Integer Y, bool Before);
    void RemovePathNode(TPathNode* Node);
    // The node after which a new one is appended (the head's chain walked), nil for none.
    TPathNode* LastNode() const;
    Integer CountNodes() const;

    // ---- whole-path edits ----
    void ReversePath(TPathNode* From = nullptr);
    TPathNode* CompactPath(TPathNode* Tracked);
    bool RemovePathLoops();
    // Fills the trace from the path; false, with the trace left as it was, when the path has
    // more than 750 segments.
    bool PathToTrace(TTrace& Trace);

    // ---- saved copies and states ----
    TPathNode* SavePathCopy(TPathNode* Node);
    void RestoreOrDropPathCopy(bool Drop);
    bool HasSavedCopy() const { return SavedCopy != nullptr; }
    void PushPathState();
    bool PopBestPathState();

    // ---- blocks for the next search ----
    void MarkPotentialViaUsed(TPathNode* Node);
    void BlockEdgeForConnection(TZeltaMapEdge* Edge);
    void UnblockEdges();
    void BlockPathEdges();

    // ---- the read-back ----
    bool BuildPathFromGoal(TZeltaMapEdge* Goal);
    TPathNode* AddEdgeNode(TPathNode* Node, TZeltaMapEdge* Edge);
    TPathNode* AddVertexNode(TPathNode* Node, TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge);
    TPathNode* AddViaNodes(TPathNode* Node, TZeltaMapEdge*& Edge);

    // the nodes removed with trouble marks, linked through Next (for BlockPathEdges)
    TPathNode* RemovedNodes() const { return Removed; }

private:
    // Links the node after the given one (at the head for nil); count + 1.
    void LinkAfter(TPathNode* N, TPathNode* Node);
    TPathNode* NewNodeAfter(TPathNode* Node);
    // A new node after the given one at the point on the layer, with the path width.
    TPathNode* NewNodeAt(TPathNode* After, Integer X, Integer Y, Byte Layer);
    TPathNode* NodeAtEdgeObject(TPathNode* After, TZeltaMapEdge* Edge, const TZeltaStaticPrimitive* Object);
    void FreeChain(TPathNode* First);
    TRoutingMap* MapOf() const;
    TVia* ViaFor(Integer FromLayer, Integer ToLayer) const;
    bool MoveViaOff(TZeltaMapEdge* O, TZeltaMapEdge* E, TZeltaMapEdge*& P, Integer& X, Integer& Y) const;

    TRouterHeap* Heap = nullptr;
    TPathNode* FreeNodes = nullptr;
    TPathNode* Removed = nullptr;
    TPathNode* SavedCopy = nullptr;
    TPathState* States = nullptr;
};

}  // namespace trazelle::autoroute
