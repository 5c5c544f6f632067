// Loop removal: after a new route has joined two points of a net, the copper that already
// joined them is a loop. TLoopRemover finds the net's objects that lie on paths between the
// route's two ends and takes those that nothing else needs off the board; the new route, the
// branches to other pads, teardrops, component copper, polygon pours and copper away from the
// route's ends stay.
//
// Two objects touch when their centre lines meet (tracks and arcs thinned to 1 mil, vias to
// 5 mil for the test). The touching graph of the net's objects near the route is built once
// through a grid of their boxes, so every later search walks the graph.
//
//     RemoveLoop(StartX, StartY, EndX, EndY, Net, Board, RoutePrimitives);
#pragma once

#include "model/base/BaseType.h"
#include "tools/nets/NetAnalyzer.h"

#include <memory>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPad;
class TPrimitive;

class TLoopRemover : public TNetAnalyzer {
public:
    // Primitives: the new route's objects (not owned; at least one).
    TLoopRemover(Coord StartX, Coord StartY, Coord EndX, Coord EndY, TNet* ANet, TBoard* ABoard,
                 const std::vector<TPrimitive*>& Primitives);
    ~TLoopRemover() override;

    // The whole removal.
    void Analyze() override;

    // The objects taken off the board by the last Analyze (the board keeps them for undo).
    const std::vector<TPrimitive*>& GetRemoved() const { return Removed; }

private:
    struct TNode {
        TPrimitive* Object;
        std::vector<Integer> Touching;
        bool Route = false, Keep = false, Candidate = false, Pad = false;
    };

    void CreateProbePads(Coord StartX, Coord StartY, Coord EndX, Coord EndY);
    std::unique_ptr<TPad> MakeProbePad(Coord X, Coord Y, const TPrimitive* From) const;
    // The touching graph of the objects listed, probe pads included.
    void BuildGraph(const std::vector<TPrimitive*>& Objects);
    // The region reached from the route's ends without passing a pad.
    std::vector<bool> IsolateRegion() const;
    void FloodKeep(Integer Seed, std::vector<bool>& Kept, std::vector<bool>& Expanded) const;
    bool ConnectsBothEnds(Integer Node) const;
    bool IsNeeded(Integer Node) const;
    void MarkLoopCandidates();
    void RemoveUnkept();

    TBoard* Board;
    std::vector<TPrimitive*> Route;
    std::unique_ptr<TPad> StartProbe, EndProbe;
    std::vector<TNode> Nodes;
    Integer StartNode = -1, EndNode = -1;
    std::vector<TPrimitive*> Removed;
};

// Removes the loops that the route (its primitives, at least one) made between its start and
// end in the net. Nothing for a missing board or net, an empty route, or with the system
// option "LoopRemoval" off. Answers the objects taken off the board.
std::vector<TPrimitive*> RemoveLoop(Coord StartX, Coord StartY, Coord EndX, Coord EndY, TNet* Net, TBoard* Board,
                                    const std::vector<TPrimitive*>& Primitives);

}  // namespace trazelle
