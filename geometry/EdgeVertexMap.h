// The edge-vertex map: the planar graph on which the area splitter finds closed regions.
// Edges are straight or circular pieces cut from tracks and arcs; vertices are the end points
// of those pieces, merged when they lie closer than 20 units on both axes. Every vertex keeps
// its edges in the order of the heading with which a walk along them arrives at it, so that a
// walk can always turn to the neighbouring edge and trace the boundary of one face.
//
// The map owns its vertices and edges; a vertex lists its edges without owning them. A map is
// filled once and walked once: a walk leaves the traversal counts and walk flags set.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/FastList.h"
#include "platform/core/Exception.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TPrimitive;
class TEdge;
class TVertex;

// A call that correct callers never make (an edge of an unexpected primitive, a vertex that
// is not an end of the edge). Stops the operation as an internal error.
class EEdgeVertexMapAssertion : public Exception {
public:
    explicit EEdgeVertexMapAssertion(const std::string& Text) : Exception(Text + " (EdgeVertexMap)"), Assertion(Text) {}
    std::string Assertion;
    static constexpr const char* Source = "EdgeVertexMap";
};

// End points closer than this on both axes share one vertex.
inline constexpr Coord VertexMergeDistance = 20;
// Two pieces between the same two vertices whose lengths differ by less than this are
// duplicates.
inline constexpr Coord DuplicateLengthTolerance = 20;

// How often one edge may start or continue a cycle walk. The centre-line filler sets 2 (an
// edge separates two faces and is walked once from each side), the outline filler 1.
inline Integer MaxEdgeTraversals = 2;

// Edge flags.
inline constexpr Cardinal efWalkedFromVertex1 = 1;
inline constexpr Cardinal efWalkedFromVertex2 = 2;
inline constexpr Cardinal efBoundary = 4;  // made from a primitive of a polygon outline

// ---------------------------------------------------------------------------------------------

class TVertex : public TContainedObject {
public:
    TVertex() = default;
    TVertex(Coord AX, Coord AY) : X(AX), Y(AY) {}

    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;

    // Appends the edge and invalidates the angle order.
    void AddEdge(TEdge* Edge);
    // Takes one occurrence of the edge out of the list.
    void RemoveEdge(TEdge* Edge);
    Integer EdgeCount() const { return Edges.Count(); }
    // Nil outside 0 .. EdgeCount - 1.
    TEdge* GetEdge(Integer Index) const;
    // Puts the edges in ascending order of their arrival heading here (AngleAt), when the
    // order is not valid; edges of equal heading keep the order in which they were added.
    void SortEdges();

    bool EdgesSorted = false;
    TFastList Edges;  // of TEdge, not owned
    Coord X = 0;
    Coord Y = 0;
};

// ---------------------------------------------------------------------------------------------

class TEdge : public TContainedObject {
public:
    TEdge() = default;

    // The box of its two vertices (an arc piece's bulge is not included).
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;

    // ---- its own virtual operations, in slot order ----
    virtual bool IsArc() const;  // the primitive is an arc
    virtual bool IsTrack() const;  // the primitive is a track
    // The primitive's Width (arcs and tracks) or track width (polygons). Any other primitive
    // raises EEdgeVertexMapAssertion "Unexpected Primitive in PrimWidth".
    virtual Coord GetWidth() const;

    // Vertex2 for Vertex1 and the reverse; any other vertex raises EEdgeVertexMapAssertion
    // "Other Vertex Invalid".
    TVertex* OtherVertex(const TVertex* Vertex) const;
    // Vertex1 when it is an end of Other, else Vertex2 when it is, else nil.
    TVertex* CommonVertex(const TEdge* Other) const;
    // The heading, in degrees within [0, 360], of a walk along the edge that arrives at Vertex.
    double AngleAt(const TVertex* Vertex) const;
    // The edge before this one in the angle order of Vertex (sorted first): the last edge when
    // this one is the first or is not at the vertex; nil when the vertex has no edges.
    TEdge* NextEdgeAround(TVertex* Vertex) const;
    void MarkTraversed(const TVertex* FromVertex);
    bool WasTraversedFrom(const TVertex* Vertex) const;
    bool MayStartAt(const TVertex* Vertex) const;
    // True unless the next edge around the other vertex is a boundary edge.
    bool NextIsOpen(const TVertex* Vertex) const;
    // 0 when a vertex is missing; the arc length for an arc edge, else the rounded distance
    // of the two vertices.
    Integer GetLength() const;

    Cardinal TraversalCount = 0;
    Cardinal Flags = 0;
    TVertex* Vertex1 = nullptr;  // not owned
    TVertex* Vertex2 = nullptr;  // not owned
    // Heading from Vertex2 to Vertex1, of the coordinates given when the edge was added.
    double Angle = 0;
    // The track or arc the piece was cut from, not owned.
    TPrimitive* Primitive = nullptr;
};

// ---------------------------------------------------------------------------------------------

// The map's vertices, in ascending order of X then Y (of Y then X when ByX is clear).
class TSortedVertices : public TContainer {
public:
    TSortedVertices();
    Integer Compare(const TContainedObject* Item, const void* Key) override;
    bool SortKey(const TContainedObject* Item, std::int64_t& Key) override;
    bool ByX = true;
};

// The classes whose instances a map creates.
using TEdgeClass = std::unique_ptr<TEdge> (*)();
using TVertexClass = std::unique_ptr<TVertex> (*)(Coord X, Coord Y);

class TEdgeVertexMap {
public:
    // Nil selects TEdge / TVertex.
    explicit TEdgeVertexMap(TEdgeClass AEdgeClass = nullptr, TVertexClass AVertexClass = nullptr);
    virtual ~TEdgeVertexMap();
    TEdgeVertexMap(const TEdgeVertexMap&) = delete;
    TEdgeVertexMap& operator=(const TEdgeVertexMap&) = delete;

    // A new edge from (X1, Y1) to (X2, Y2) cut from Primitive, or nil for a piece without
    // length or (unless AcceptDuplicates) a duplicate of an edge already there. For an arc
    // piece (X1, Y1) is the start and (X2, Y2) the end of the counter-clockwise run.
    TEdge* AddEdge(Coord X1, Coord Y1, Coord X2, Coord Y2, TPrimitive* Primitive);
    // The first vertex in X order lying less than 20 units from (X, Y) on both axes.
    TVertex* FindVertex(Coord X, Coord Y);
    TVertex* FindOrAddVertex(Coord X, Coord Y);
    // Takes the edge off both its vertices and out of EdgeList without freeing it (the
    // caller then owns it).
    void RemoveEdge(TEdge* Edge);
    // RemoveEdge, then frees it.
    void DeleteEdge(TEdge* Edge);
    void SortAllVertexEdges();
    // Deletes vertices with fewer than two edges, and their edges, until none is left.
    void RemoveDanglingVertices();
    // Of every two edges joining the same two vertices the shorter goes (on equal lengths the
    // later one in EdgeList order).
    void RemoveDuplicateEdges();
    bool IsDuplicateEdge(Coord X1, Coord Y1, Coord X2, Coord Y2, TPrimitive* Primitive);

    Integer VertexCount() { return Vertices.Count(); }
    TVertex* GetVertex(Integer Index) { return static_cast<TVertex*>(Vertices.GetItem(Index)); }
    Integer EdgeCount() { return EdgeList.Count(); }

    bool NoBoundary = false;
    TEdgeClass EdgeClass;
    TVertexClass VertexClass;
    TSortedVertices Vertices;  // owned with the vertices
    TContainer EdgeList{skSTree};  // owned with the edges
    bool AcceptDuplicates = false;

private:
    // Position of the first vertex with X > Value - 20 (by X order).
    Integer FirstVertexNear(Coord Value);
    // Every edge of the list, in EdgeList order.
    std::vector<TEdge*> AllEdges();
};

}  // namespace trazelle
