// The connectivity analysis of one net. TNetAnalyzer groups the net's copper into connected
// sub-graphs (primitives that touch each other directly, through an internal plane or through
// one island of a poured polygon), optionally links the primitives into a graph of which touches
// which, finds the copper of every from-to's route and joins the sub-graphs with connection
// lines (NetConnections.cpp). In path mode it first cleans the net's copper (NetCleaning.cpp).
//
// Analysers are short-lived: a caller makes one for a net, runs one or more operations, reads
// what it needs and frees it. Graph nodes hang on the primitives (ConnectivityNode), so only one
// analyser may work on a net at a time; the destructor clears every node it made.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "tools/nets/Topology.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace trazelle {

class TNet;
class TPad;
class TPrimitive;
class TConnection;
class TConnectiveSubGraph;
class TNetAnalyzer;
class TBoard;
class TFloodIndex;

// A connection point with its layer.
struct TLayerPoint {
    Coord X = 0;
    Coord Y = 0;
    TLayer Layer = 0;
};

// The analysis mark (attribute bit 32) and the scratch mark (bit 2) the analysis leaves on
// board objects while it works.
inline constexpr Word AnalysisMark = 32;
inline constexpr Word ScratchMark = 2;
// The select mark a split piece carries over from its original (bit 4).
inline constexpr Word SelectCarryMark = 4;

// The kinds of a net's children the analysis walks: arcs, pads, vias, tracks, texts, fills,
// connections and rules.
inline bool IsAnalyzedKind(TObjectId Id) { return (Id >= eArcObject && Id <= eConnectionObject) || Id == eRuleObject; }

// Manhattan distance standing for "no distance" (twice the board extent).
inline constexpr Integer NoConnectionDistance = 1999980000;

struct TConnectiveGraphNode {
    TPrimitive* Primitive = nullptr;
    TConnectiveSubGraph* SubGraph = nullptr;
    std::vector<TConnectiveGraphNode*> Neighbours;
    bool Visited = false;
    bool Used = false;  // lies on a topology route

    void AddNeighbour(TConnectiveGraphNode* N);
    bool HasNeighbour(const TConnectiveGraphNode* N) const;
};

// The node hanging on a primitive; nil when it has none.
TConnectiveGraphNode* GraphNodeOf(const TPrimitive* P);

// One island of a poured polygon that a sub-graph reaches.
struct TSubPolygonConnection {
    TPrimitive* Polygon = nullptr;
    Integer Region = 0;
    bool operator==(const TSubPolygonConnection&) const = default;
};

class TConnectiveSubGraph {
public:
    TConnectiveSubGraph(TNetAnalyzer* AAnalyzer, TNet* ANet) : Analyzer(AAnalyzer), Net(ANet) {}

    // Sets P's analysis mark; a keepout stays out of the members. A member gets a graph node
    // when MakeNode is set and it has none yet.
    void AddMember(TPrimitive* P, bool MakeNode);
    // Plain grouping from a seed: direct contact and planes. SeedSlot: the seed's place in the
    // analyser's GrowIndex, NoGrowSlot when it has none there.
    void Grow(TPrimitive* Seed, std::uint32_t SeedSlot = NoGrowSlot);
    static constexpr std::uint32_t NoGrowSlot = ~std::uint32_t{0};
    // Grouping in path mode: also links the graph nodes of touching primitives.
    void GrowWithGraph(TPrimitive* Seed);
    bool HasPad() const;
    bool HasRegionLink(const TSubPolygonConnection& L) const;

    std::vector<TPrimitive*> Members;  // not owned
    // The members before this one have had their neighbours searched: the rest is the queue of
    // the growth (every member joins both at once).
    std::size_t Expanded = 0;
    TNetAnalyzer* Analyzer;
    TNet* Net;
    std::vector<TSubPolygonConnection> RegionLinks;
    // The grid join's mark of a sub-graph joined into another, its members moved.
    std::uint32_t GroupStamp = 0;
    // The one member of a sub-graph of a lone piece while its list is not made (see
    // TNetAnalyzer::DeferLoneMembers): nil otherwise.
    TPrimitive* Lone = nullptr;
    // Makes the member list of a lone piece's sub-graph.
    void TakeLone() {
        if (!Lone) return;
        Members.push_back(Lone);
        Expanded = Members.size();
        Lone = nullptr;
    }

private:
    void AddPlaneNeighbours(TPrimitive* P, bool MakeNode);
    void Expand(bool WithGraph);
    void ExpandThroughIndex(TFloodIndex& Index);
};

// The analyser's sub-graphs, which its work list and the joins point to: made one after
// another in blocks that never move. A net of loose pieces makes one per piece, so the blocks
// grow up to a bound (few allocations for a large net, little memory for a small one).
class TSubGraphStore {
public:
    template <class... TArgs>
    TConnectiveSubGraph& emplace_back(TArgs&&... Args) {
        if (Blocks.empty() || Blocks.back().size() == Blocks.back().capacity()) AddBlock();
        ++Count;
        return Blocks.back().emplace_back(std::forward<TArgs>(Args)...);
    }
    // Drops the one made last.
    void pop_back() {
        Blocks.back().pop_back();
        --Count;
    }
    std::size_t size() const { return Count; }

private:
    static constexpr std::size_t FirstBlock = 16, MostBlock = 4096;
    [[gnu::noinline]] void AddBlock() {
        const std::size_t Size = Blocks.empty() ? FirstBlock : std::min(2 * Blocks.back().capacity(), MostBlock);
        Blocks.emplace_back().reserve(Size);
    }
    std::vector<std::vector<TConnectiveSubGraph>> Blocks;  // each filled to its capacity at most
    std::size_t Count = 0;
};

class TNetAnalyzer {
public:
    explicit TNetAnalyzer(TNet* ANet);
    virtual ~TNetAnalyzer();
    TNetAnalyzer(const TNetAnalyzer&) = delete;
    TNetAnalyzer& operator=(const TNetAnalyzer&) = delete;

    // ---- virtual operations, in slot order ----
    // The full analysis with connection lines.
    virtual void Analyze();
    // The analysis without connection lines; the caller reads SubGraphs.
    virtual void AnalyzeConnectivity();
    virtual void MakeConnections();
    // The full analysis as Analyze does it; true, with each sub-graph's members copied to
    // SubNets before the connection lines join them, when the net was grouped.
    bool AnalyzeWithSubNets(std::vector<std::vector<TPrimitive*>>& SubNets);
    // The electrical contact test: never for rule objects; true when the two join or overlap
    // with zero gap.
    virtual bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B);
    virtual bool PrimitivesTouchCapped(TPrimitive& A, TPrimitive& B);
    // Caps an arc's or track's width at 1 mil and a via's diameter at 5 mil; the old value, or
    // -1 when nothing changed.
    virtual Coord CapPrimitiveSize(TPrimitive& P);
    virtual void RestorePrimitiveSize(TPrimitive& P, Coord Old);

    // ---- the steps, public for subclasses that run their own sequences ----
    bool PointTouches(Coord X, Coord Y, TPrimitive& P);
    Integer CountSubGraphsWithPads() const;
    // True when a copper polygon of the board is of this net.
    bool NetHasCopperPolygon() const;
    // Numbers the islands of every polygon of the net's board, as the island pass does.
    void NumberBoardPolygonRegions();
    static bool SubGraphHasPad(const TConnectiveSubGraph& S) { return S.HasPad(); }
    bool NeedsPathMode();
    void CollectTopologyFromTos();
    void BuildSubGraphs();
    void AssignFromToPaths();
    void CollectPathPrimitives(TConnectiveGraphNode* From, TConnectiveGraphNode* To, std::vector<TPrimitive*>& List);
    void PruneNeighbours(TConnectiveGraphNode* Node);
    TConnectiveGraphNode* MakeNode(TPrimitive* P, TConnectiveSubGraph* S);

    // Connection lines (NetConnections.cpp).
    void UpdateConnectionStates();
    void MakeTopologyConnections();
    void ConnectSubGraphs();
    TConnection* JoinSubGraphs(TConnectiveSubGraph* Keep, TConnectiveSubGraph* Absorb, Coord AX, Coord AY,
                               TLayer ALayer, Coord BX, Coord BY, TLayer BLayer);
    TConnection* CreateConnection(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer1, TLayer Layer2);
    // The connection line CreateConnection adds, not yet on the board; nil where it adds none.
    std::unique_ptr<TConnection> MakeConnection(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer1,
                                                TLayer Layer2) const;
    // The connection points of the sub-graph's members that no other member of it touches.
    void CollectUnconnectedPoints(TConnectiveSubGraph& S, std::vector<TLayerPoint>& Points);
    // Removes the sub-graph from the work list (it stays owned).
    void DropSubGraph(TConnectiveSubGraph* S);
    // Appends From's members to To's and leaves From empty.
    void MoveMembers(TConnectiveSubGraph& From, TConnectiveSubGraph& To);
    // Whether graph nodes hang on members (MoveMembers then moves them too).
    bool HasGraphNodes() const { return !Nodes.empty(); }

    // Net cleaning (NetCleaning.cpp).
    void RemoveDuplicates();
    void SplitAtJunctions();

    TNet* Net;
    std::vector<TConnectiveSubGraph*> SubGraphs;  // work list
    // In blocks, not one allocation each: a net of loose pieces makes a sub-graph per piece.
    TSubGraphStore OwnedSubGraphs;
    std::vector<TPrimitive*> NewPrimitives;  // pieces made by splitting; owned by the board once added
    TTopologyPairs TopologyPairs;
    bool PathMode = false;
    bool AnalyzePolygonRegions = false;
    // Left set by a grouping without the island pass when the pass would find the same
    // sub-graphs, in the same order: every piece of the net's copper polygons is of the net, and
    // no island number of a polygon is met in two sub-graphs. An island (pieces that touch
    // each other) lies in one sub-graph, so the islands the pass numbers afresh join sub-graphs
    // only where their outlines touch another polygon's, and so do the pour's numbers then.
    bool SameAsIslandPass = true;
    bool EditWithoutEvents = true;
    bool AllViasReachPlanes = true;
    bool PlaneDone[16] = {};
    // False while the grid join of a large net runs outside path mode: the members' order is
    // not read again, so joins may keep the longer list.
    bool MemberOrderMatters = true;
    // Set while Analyze runs outside path mode, where the connection lines follow the grouping
    // at once: a lone piece's sub-graph keeps its member as Lone until the joins (a net of
    // loose pieces made a list of one member for every piece, each freed at its join).
    bool DeferLoneMembers = false;
    // Makes the member lists of every lone piece's sub-graph in the work list.
    void TakeLoneMembers() {
        for (TConnectiveSubGraph* S : SubGraphs) S->TakeLone();
    }
    // The net's children not yet reached, while a grouping without graph runs; nil otherwise.
    TFloodIndex* GrowIndex = nullptr;
    // Whether the index's boxes were taken of the children as they are now (not from a tree
    // that may have filed them earlier): a search from a child there may take its box.
    bool GrowBoxesCurrent = false;
    // The place in GrowIndex of each member of the sub-graph growing (NoGrowSlot where the
    // member came otherwise), beside its member list.
    std::vector<std::uint32_t> GrowSlots;
    // Beside each of GrowIndex's children (in its places), what the growth asks of its kind
    // (GrowTraitsOf); empty when the index was built otherwise.
    std::vector<std::uint8_t> GrowTraits;
    // The candidates of the growth's searches found ahead: the member's and the next one's (a
    // search further ahead finds more that are reached before their turn, and its fetches gained
    // nothing more).
    static constexpr std::size_t GrowFoundLists = 2;
    std::vector<std::uint32_t> GrowFound[GrowFoundLists];
    // The facts of a child's kind that the growth reads before its search.
    static constexpr std::uint8_t TraitPad = 1, TraitVia = 2, TraitFixedVia = 4, TraitRectOrdered = 8;

protected:
    // Switches the net's child container to the k-d tree kind and back.
    void UseSpatialStorage();
    void UseArrayStorage();
    // Puts the net's children in the order that switch to the k-d tree and back leaves them
    // in (the tree's order), without the tree, and keeps them with their boxes and classes for
    // the grouping's index, clearing their analysis marks on the way (the grouping that
    // follows would); false (nothing changed) when the children are not in an array without
    // holes.
    bool PutChildrenInTreeOrder();

private:
    friend class TConnectiveSubGraph;
    // The net's children as one walk reads them for the net's box (see ReadChildren): the
    // connection lines apart, the others in child order with their boxes and classes.
    struct TChildrenRead {
        std::vector<TPrimitive*> Objects;
        std::vector<CoarseBox> Boxes;
        std::vector<std::int16_t> Classes;
        std::vector<std::uint8_t> Traits;  // GrowTraitsOf each
        std::vector<TPrimitive*> Lines;
        bool NilSlot = false;  // a nil slot met (the read walk passes it)
    };
    bool ReadChildren(TChildrenRead& Read);
    void OrderChildren(std::vector<TPrimitive*> Objects, std::vector<CoarseBox> Boxes,
                       std::vector<std::int16_t> Classes, std::vector<std::uint8_t> Traits);
    bool AnalyzeSteps(bool StopWhenHidden);
    void NumberPolygonRegions(TPrimitive& Polygon);
    void MergeByPolygonRegions();
    void JoinLinkedSubGraphs();
    bool OutlinesTouch(const TPrimitive& GA, const TPrimitive& GB, const std::vector<TPrimitive*>& OA,
                       const std::vector<TPrimitive*>& OB);
    bool RouteSearch(TConnectiveGraphNode* C, TConnectiveGraphNode* P, TConnectiveGraphNode* To,
                     std::vector<TPrimitive*>& List);
    void CollectPadFreeRegion(TConnectiveGraphNode* From, TConnectiveGraphNode* To, std::vector<TPrimitive*>& List);
    void ClearNodes();

    // Steps the route search has taken in this collection; a meshed net would otherwise have
    // more routes than can ever be walked.
    std::size_t RouteSteps = 0;

    std::vector<std::unique_ptr<TConnectiveGraphNode>> Nodes;
    // The net's children in tree order with their boxes, from PutChildrenInTreeOrder until the
    // grouping takes them.
    std::vector<TPrimitive*> OrderedChildren;
    std::vector<CoarseBox> OrderedBoxes;
    // Beside each, its class in the grouping's index (below 0: kept out of it, see the .cpp).
    std::vector<std::int16_t> OrderedClasses;
    std::vector<std::uint8_t> OrderedTraits;  // and its GrowTraitsOf
    bool ChildrenOrdered = false;
};

// While one lives (the outermost of nested ones counts), the polygons' pieces stay as they are:
// a walk of checks that reads the copper and analyses net after net. Each polygon's islands are
// then numbered (or found numbered) once, not again in every net's analysis, which would walk
// every piece of every polygon per net.
class TUnchangedPolygonsScope {
public:
    TUnchangedPolygonsScope();
    ~TUnchangedPolygonsScope();
    TUnchangedPolygonsScope(const TUnchangedPolygonsScope&) = delete;
    TUnchangedPolygonsScope& operator=(const TUnchangedPolygonsScope&) = delete;

private:
    bool Outermost = false;
};

// The sub-nets (each sub-graph's members, in order) of a net's last analysis without path
// mode, kept with the net's connection lines as that analysis left them. They stay current
// while no board object changes (ObjectChangeClock) and the connection lines are still those,
// so that a check run again on an unchanged board reads them in place of a new analysis that
// would find the same. Kept apart for the analyses with and without the polygon island pass.
class TSubNetResults {
public:
    // True, with SubNets filled, when Net has current sub-nets of that pass.
    static bool Find(const TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>& SubNets);
    // Keeps SubNets as the current result of Net; call once its connection lines are made.
    // IslandsDue: found without the island pass, so that a Find of the pass numbers the board's
    // polygons' islands first, as an analysis with the pass does.
    static void Keep(const TNet& Net, bool PolygonPass, const std::vector<std::vector<TPrimitive*>>& SubNets,
                     bool IslandsDue = false);
    // The same taking the lists themselves (a large net's members are not copied again).
    static void Keep(const TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>&& SubNets,
                     bool IslandsDue = false);
    // Forgets every kept result.
    static void Clear();
};

// Shows "Analyzing <name>..." in status pane 2, runs the full analysis and clears the pane. The
// sub-nets of a net with a copper polygon are kept for the island pass when that pass would
// find the same (SameAsIslandPass): the first check after an open or an edit reads them, and
// numbers the islands as its own analysis would have, in place of a second analysis.
void AnalyzeOneNet(TNet& Net);
// The same in path mode, with "Cleaning <name>...": duplicates removed and tracks split.
void CleanNet(TNet& Net);
// CleanNet for every net of the board, in the board's net order.
void CleanAllNets(TBoard& Board);

}  // namespace trazelle
