#include "geometry/EdgeVertexMap.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace trazelle {

namespace {

const TArc* ArcOf(const TPrimitive* P) {
    return P && P->ObjectId == eArcObject ? static_cast<const TArc*>(P) : nullptr;
}

// |A - B| < Limit without overflow.
bool Closer(Coord A, Coord B, Coord Limit) {
    return std::llabs(static_cast<long long>(A) - static_cast<long long>(B)) < Limit;
}

std::unique_ptr<TEdge> NewPlainEdge() { return std::make_unique<TEdge>(); }
std::unique_ptr<TVertex> NewPlainVertex(Coord X, Coord Y) { return std::make_unique<TVertex>(X, Y); }

// The length of a piece from (X1, Y1) to (X2, Y2) cut from P: along the arc for an arc,
// else the straight distance.
Integer PieceLength(Coord X1, Coord Y1, Coord X2, Coord Y2, const TPrimitive* P) {
    if (const TArc* A = ArcOf(P))
        return ArcLength(A->Radius, AngleOfPoint(X1, Y1, A->XCenter, A->YCenter),
                         AngleOfPoint(X2, Y2, A->XCenter, A->YCenter));
    return RoundToInt(RealDistance(X1, Y1, X2, Y2));
}

// An angle in [0, 360], taken into [0, 360) so that east sorts once.
double SortKey(double A) { return A >= 360 ? A - 360 : A; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Vertex

void TVertex::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = X2 = X;
    Y1 = Y2 = Y;
}

void TVertex::AddEdge(TEdge* Edge) {
    Edges.Add(Edge);
    EdgesSorted = false;
}

void TVertex::RemoveEdge(TEdge* Edge) { Edges.Remove(Edge); }

TEdge* TVertex::GetEdge(Integer Index) const {
    if (Index < 0 || Index >= Edges.Count()) return nullptr;
    return static_cast<TEdge*>(Edges.Data()[Index]);
}

void TVertex::SortEdges() {
    if (EdgesSorted) return;
    const Integer N = Edges.Count();
    if (N > 1) {
        // Each heading is computed once; a stable sort keeps edges of equal heading (and the
        // two ends of a loop edge) in the order they came.
        std::vector<std::pair<double, TEdge*>> Keyed;
        Keyed.reserve(static_cast<std::size_t>(N));
        for (Integer I = 0; I < N; ++I) {
            auto* E = static_cast<TEdge*>(Edges.Data()[I]);
            Keyed.emplace_back(SortKey(E->AngleAt(this)), E);
        }
        std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
        for (Integer I = 0; I < N; ++I) Edges.Put(I, Keyed[static_cast<std::size_t>(I)].second);
    }
    EdgesSorted = true;
}

// ---------------------------------------------------------------------------------------------
// Edge

void TEdge::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // From the vertices only: the primitive may be gone before the map is freed.
    if (!Vertex1 || !Vertex2) {
        TContainedObject::GetBoundingRect(X1, Y1, X2, Y2);
        return;
    }
    X1 = std::min(Vertex1->X, Vertex2->X);
    Y1 = std::min(Vertex1->Y, Vertex2->Y);
    X2 = std::max(Vertex1->X, Vertex2->X);
    Y2 = std::max(Vertex1->Y, Vertex2->Y);
}

bool TEdge::IsArc() const { return Primitive && Primitive->ObjectId == eArcObject; }

bool TEdge::IsTrack() const { return Primitive && Primitive->ObjectId == eTrackObject; }

Coord TEdge::GetWidth() const {
    if (IsArc()) return static_cast<const TArc*>(Primitive)->Width;
    if (IsTrack()) return static_cast<const TTrack*>(Primitive)->Width;
    if (Primitive && Primitive->ObjectId == ePolyObject) return static_cast<const TPoly*>(Primitive)->TrackWidth;
    throw EEdgeVertexMapAssertion("Unexpected Primitive in PrimWidth");
}

TVertex* TEdge::OtherVertex(const TVertex* Vertex) const {
    if (Vertex && Vertex == Vertex1) return Vertex2;
    if (Vertex && Vertex == Vertex2) return Vertex1;
    throw EEdgeVertexMapAssertion("Other Vertex Invalid");
}

TVertex* TEdge::CommonVertex(const TEdge* Other) const {
    if (!Other) return nullptr;
    if (Vertex1 && (Vertex1 == Other->Vertex1 || Vertex1 == Other->Vertex2)) return Vertex1;
    if (Vertex2 && (Vertex2 == Other->Vertex1 || Vertex2 == Other->Vertex2)) return Vertex2;
    return nullptr;
}

double TEdge::AngleAt(const TVertex* Vertex) const {
    double A;
    if (const TArc* Arc = ArcOf(Primitive); Arc && Vertex) {
        // The arc runs counter-clockwise from Vertex1 to Vertex2: arriving at Vertex1 the walk
        // turns clockwise (inward radius + 90), arriving at Vertex2 counter-clockwise (- 90).
        A = AngleOfPoint(Arc->XCenter, Arc->YCenter, Vertex->X, Vertex->Y);
        A += Vertex == Vertex1 ? 90 : -90;
    } else {
        A = Vertex == Vertex1 ? Angle : Angle + 180;
    }
    NormalizeAngle(A);
    return A;
}

TEdge* TEdge::NextEdgeAround(TVertex* Vertex) const {
    if (!Vertex || Vertex->EdgeCount() == 0) return nullptr;
    Vertex->SortEdges();
    const Integer N = Vertex->EdgeCount();
    const Integer I = Vertex->Edges.IndexOf(this);
    return Vertex->GetEdge(I <= 0 ? N - 1 : I - 1);
}

void TEdge::MarkTraversed(const TVertex* FromVertex) {
    Flags |= FromVertex == Vertex1 ? efWalkedFromVertex1 : efWalkedFromVertex2;
    ++TraversalCount;
}

bool TEdge::WasTraversedFrom(const TVertex* Vertex) const {
    return (Flags & (Vertex == Vertex1 ? efWalkedFromVertex1 : efWalkedFromVertex2)) != 0;
}

bool TEdge::MayStartAt(const TVertex* Vertex) const {
    if (TraversalCount == 0) return true;
    if (static_cast<long long>(TraversalCount) >= MaxEdgeTraversals) return false;
    return !WasTraversedFrom(Vertex);
}

bool TEdge::NextIsOpen(const TVertex* Vertex) const {
    const TEdge* Next = NextEdgeAround(OtherVertex(Vertex));
    return !(Next && (Next->Flags & efBoundary));
}

Integer TEdge::GetLength() const {
    if (!Vertex1 || !Vertex2) return 0;
    return PieceLength(Vertex1->X, Vertex1->Y, Vertex2->X, Vertex2->Y, Primitive);
}

// ---------------------------------------------------------------------------------------------
// Sorted vertices

TSortedVertices::TSortedVertices() : TContainer(skSorted) { SetDuplicates(false); }

Integer TSortedVertices::Compare(const TContainedObject* Item, const void* Key) {
    const auto* A = static_cast<const TVertex*>(Item);
    const auto* B = static_cast<const TVertex*>(Key);
    const auto Order = [](Coord P, Coord Q) -> Integer { return P < Q ? -1 : P > Q ? 1 : 0; };
    Integer C = ByX ? Order(A->X, B->X) : Order(A->Y, B->Y);
    if (C == 0) C = ByX ? Order(A->Y, B->Y) : Order(A->X, B->X);
    return C;
}

bool TSortedVertices::SortKey(const TContainedObject* Item, std::int64_t& Key) {
    // The first coordinate in the high half, the second biased to unsigned in the low half.
    const auto* V = static_cast<const TVertex*>(Item);
    const Coord Major = ByX ? V->X : V->Y;
    const Coord Minor = ByX ? V->Y : V->X;
    Key = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(Major)) << 32 |
                                    (static_cast<std::uint32_t>(Minor) ^ 0x80000000u));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Map

TEdgeVertexMap::TEdgeVertexMap(TEdgeClass AEdgeClass, TVertexClass AVertexClass)
    : EdgeClass(AEdgeClass ? AEdgeClass : &NewPlainEdge), VertexClass(AVertexClass ? AVertexClass : &NewPlainVertex) {}

TEdgeVertexMap::~TEdgeVertexMap() {
    // The edges go without a rebuild of the tree and without touching their primitives.
    std::vector<TContainedObject*> Edges;
    Edges.reserve(static_cast<std::size_t>(EdgeList.Count()));
    static_cast<TSTree*>(EdgeList.GetStorage())->ForEachObject([&](TContainedObject* O) { Edges.push_back(O); });
    EdgeList.Clear();
    for (TContainedObject* E : Edges) delete E;
    FreeContainerObjects(&Vertices);
}

std::vector<TEdge*> TEdgeVertexMap::AllEdges() {
    std::vector<TEdge*> Result;
    Result.reserve(static_cast<std::size_t>(EdgeList.Count()));
    TContainerIterator It(&EdgeList);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Result.push_back(static_cast<TEdge*>(O));
    return Result;
}

Integer TEdgeVertexMap::FirstVertexNear(Coord Value) {
    Integer L = 0, H = Vertices.Count();
    while (L < H) {
        const Integer M = L + (H - L) / 2;
        if (Closer(GetVertex(M)->X, Value, VertexMergeDistance) || GetVertex(M)->X > Value)
            H = M;
        else
            L = M + 1;
    }
    return L;
}

TVertex* TEdgeVertexMap::FindVertex(Coord X, Coord Y) {
    const Integer N = Vertices.Count();
    if (!Vertices.ByX) {
        for (Integer I = 0; I < N; ++I) {
            TVertex* V = GetVertex(I);
            if (Closer(V->X, X, VertexMergeDistance) && Closer(V->Y, Y, VertexMergeDistance)) return V;
        }
        return nullptr;
    }
    // Vertices lie in X order: those that can match form one run, found by bisection; the
    // first match in the run is the first match of the whole list.
    for (Integer I = FirstVertexNear(X); I < N; ++I) {
        TVertex* V = GetVertex(I);
        if (!Closer(V->X, X, VertexMergeDistance)) break;
        if (Closer(V->Y, Y, VertexMergeDistance)) return V;
    }
    return nullptr;
}

TVertex* TEdgeVertexMap::FindOrAddVertex(Coord X, Coord Y) {
    if (TVertex* V = FindVertex(X, Y)) return V;
    std::unique_ptr<TVertex> V = VertexClass(X, Y);
    V->X = X;
    V->Y = Y;
    Vertices.Add(V.get());
    return V.release();
}

bool TEdgeVertexMap::IsDuplicateEdge(Coord X1, Coord Y1, Coord X2, Coord Y2, TPrimitive* Primitive) {
    TVertex* V1 = FindVertex(X1, Y1);
    if (!V1) return false;
    TVertex* V2 = FindVertex(X2, Y2);
    if (!V2) return false;
    const Integer NewLength = PieceLength(X1, Y1, X2, Y2, Primitive);
    const TArc* NewArc = ArcOf(Primitive);
    for (Integer I = 0; I < V1->EdgeCount(); ++I) {
        const TEdge* E = V1->GetEdge(I);
        if (E->OtherVertex(V1) != V2) continue;
        bool SameGeometry = false;
        if (E->Primitive && Primitive && E->Primitive->ObjectId == Primitive->ObjectId) {
            if (E->IsTrack()) {
                SameGeometry = true;
            } else if (const TArc* Old = ArcOf(E->Primitive); Old && NewArc) {
                SameGeometry = Closer(Old->XCenter, NewArc->XCenter, 1) && Closer(Old->YCenter, NewArc->YCenter, 1) &&
                               Closer(Old->Radius, NewArc->Radius, 1);
            }
        }
        if (SameGeometry || Closer(E->GetLength(), NewLength, DuplicateLengthTolerance)) return true;
    }
    return false;
}

TEdge* TEdgeVertexMap::AddEdge(Coord X1, Coord Y1, Coord X2, Coord Y2, TPrimitive* Primitive) {
    if (Closer(X1, X2, 1) && Closer(Y1, Y2, 1)) return nullptr;
    if (!AcceptDuplicates && IsDuplicateEdge(X1, Y1, X2, Y2, Primitive)) return nullptr;
    std::unique_ptr<TEdge> E = EdgeClass();
    E->Primitive = Primitive;
    if (!NoBoundary && Primitive && Primitive->GetPolygonOutline())
        E->Flags |= efBoundary;
    else
        E->Flags &= ~efBoundary;
    E->Vertex1 = FindOrAddVertex(X1, Y1);
    E->Vertex1->AddEdge(E.get());
    E->Vertex2 = FindOrAddVertex(X2, Y2);
    E->Vertex2->AddEdge(E.get());
    E->Angle = AngleOfPoint(X1, Y1, X2, Y2);
    // Listed once its ends are known, so that the spatial list sees its final box.
    EdgeList.Add(E.get());
    return E.release();
}

void TEdgeVertexMap::RemoveEdge(TEdge* Edge) {
    if (!Edge) return;
    if (Edge->Vertex1) Edge->Vertex1->RemoveEdge(Edge);
    if (Edge->Vertex2) Edge->Vertex2->RemoveEdge(Edge);
    EdgeList.Remove(Edge);
}

void TEdgeVertexMap::DeleteEdge(TEdge* Edge) {
    RemoveEdge(Edge);
    delete Edge;
}

void TEdgeVertexMap::SortAllVertexEdges() {
    const Integer N = Vertices.Count();
    for (Integer I = 0; I < N; ++I) GetVertex(I)->SortEdges();
}

void TEdgeVertexMap::RemoveDanglingVertices() {
    // Repeated passes until none removes anything end with the vertices of two or more
    // edges that remain; a work list reaches the same end in one sweep, however long the
    // chains being eaten back are.
    Vertices.Rebuild();  // the slots below are read directly: the added vertices sorted in first
    auto* Store = static_cast<TOWCollection*>(Vertices.GetStorage());
    const Integer N = Store->List.Count();
    std::unordered_set<TVertex*> Doomed;
    std::vector<TVertex*> Work;
    for (Integer I = 0; I < N; ++I) {
        auto* V = static_cast<TVertex*>(Store->List.Data()[I]);
        if (V->EdgeCount() < 2 && Doomed.insert(V).second) Work.push_back(V);
    }
    if (Work.empty()) return;
    while (!Work.empty()) {
        TVertex* V = Work.back();
        Work.pop_back();
        while (V->EdgeCount() > 0) {
            TEdge* E = V->GetEdge(V->EdgeCount() - 1);
            TVertex* Other = E->OtherVertex(V);
            DeleteEdge(E);
            if (Other != V && Other->EdgeCount() < 2 && Doomed.insert(Other).second) Work.push_back(Other);
        }
    }
    // The removed vertices leave the list in one step; the order of the others is kept.
    for (Integer I = 0; I < N; ++I) {
        auto* V = static_cast<TVertex*>(Store->List.Data()[I]);
        if (Doomed.count(V)) {
            Store->List.Put(I, nullptr);
            delete V;
        }
    }
    Store->List.Pack();
}

void TEdgeVertexMap::RemoveDuplicateEdges() {
    // Only edges joining the same two vertices are ever compared, so the pairs are taken
    // group by group, each group in EdgeList order.
    const std::vector<TEdge*> Edges = AllEdges();
    struct TPairHash {
        std::size_t operator()(const std::pair<TVertex*, TVertex*>& P) const {
            return std::hash<TVertex*>()(P.first) * 31 + std::hash<TVertex*>()(P.second);
        }
    };
    std::unordered_map<std::pair<TVertex*, TVertex*>, std::vector<TEdge*>, TPairHash> Groups;
    Groups.reserve(Edges.size());
    std::vector<std::vector<TEdge*>*> Order;
    for (TEdge* E : Edges) {
        TVertex* A = E->Vertex1;
        TVertex* B = E->Vertex2;
        if (std::less<TVertex*>()(B, A)) std::swap(A, B);
        auto [It, New] = Groups.try_emplace({A, B});
        It->second.push_back(E);
        if (New) Order.push_back(&It->second);
    }
    for (std::vector<TEdge*>* Group : Order) {
        std::vector<TEdge*>& G = *Group;
        if (G.size() < 2) continue;
        std::vector<Integer> Length(G.size());
        for (std::size_t I = 0; I < G.size(); ++I) Length[I] = G[I]->GetLength();
        for (std::size_t I = 0; I < G.size(); ++I) {
            for (std::size_t J = I + 1; J < G.size() && G[I]; ++J) {
                if (!G[J]) continue;
                // The shorter goes; on equal lengths the later one.
                const std::size_t Loser = Length[J] <= Length[I] ? J : I;
                DeleteEdge(G[Loser]);
                G[Loser] = nullptr;
            }
        }
    }
    EdgeList.Pack();
}

}  // namespace trazelle
