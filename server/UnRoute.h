// Un-routing the copper of nets. One TUnRouteRun is one process run: the question whether
// locked objects may be un-routed is asked at most once in it, and its answer holds for the
// rest of the run.
#pragma once

namespace trazelle {

class TBoard;
class TComp;
class TConfinementConstraint;
class TNet;
class TPrimitive;

class TUnRouteRun {
public:
    // A free arc, track or fill on a signal layer, or a free pad or via; a locked one only
    // when the user allows it.
    bool CanUnRoute(const TPrimitive* Object);
    // Removes the net's members that may be un-routed.
    void UnRouteNet(TBoard& Board, TNet& Net);
    // Deselects the copper connected to the object (the search stopping at pads) and removes
    // what may be un-routed.
    void UnRouteConnectedCopper(TBoard& Board, TPrimitive& Object);
    // UnRouteNet for the net of every pad of the component.
    void UnRouteComponentNets(TBoard& Board, TComp& Component);
    // Every net of the board.
    void UnRouteAll(TBoard& Board);
    // The copper connected to the pads of the room's components; with Ask, the user decides
    // whether copper that leaves the room goes too (else it goes without asking).
    void UnRouteRoom(TBoard& Board, TConfinementConstraint& Room, bool Ask);

private:
    bool LockedAsked = false;
    bool LockedAllowed = false;
};

}  // namespace trazelle
