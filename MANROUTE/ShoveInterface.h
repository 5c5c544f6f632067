// What the manual router asks of the obstacle searches: in avoid mode the first point at which
// a moving track or arc comes too close to its obstacles (the collision search), in push mode
// the push-and-shove engine that moves obstacle copper aside and keeps a preview of it. Both
// are provided by the push-and-shove units, which install their service at module start-up;
// until one is installed the router finds no collision and pushes nothing, so the avoid and
// push modes place the route as the ignore mode does.
//
//     std::unique_ptr<TPushShoveEngine> Engine = ShoveServices().CreatePushShove(Board, View);
//     TPushShoveRoute Route{Pieces, StartX, StartY};
//     if (Engine) Engine->Push(Route);
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <memory>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The route handed to the engine: the pieces (tracks, arcs, vias; not owned, none of them
// necessarily on the board) in route order, and the point the walk along them begins at.
struct TPushShoveRoute {
    std::vector<TPrimitive*> Pieces;
    Coord StartX = 0;
    Coord StartY = 0;
};

// One engine lives for one router run.
class TPushShoveEngine {
public:
    virtual ~TPushShoveEngine() = default;
    // Recomputes the preview for the route: the obstacle copper in its way is taken off the
    // board (robots suspended) and replaced by pushed copper that is not on the board. True
    // when the route could be cleared; a push that fails restores the board.
    virtual bool Push(const TPushShoveRoute& Route) = 0;
    // Drops the preview: the board is exactly as before the first push.
    virtual void Restore() = 0;
    // Makes the preview permanent, inside the board's undo.
    virtual void Commit() = 0;
    // Draws the pushed copper in exclusive-or (the handler's feedback).
    virtual void InvertPreview() = 0;
    // Forgets the pushed copper of the preview (a new route cluster begins).
    virtual void ForgetAddedPieces() = 0;
    // True for board copper the preview has taken off the board.
    virtual bool IsRemovedPiece(const TPrimitive* Piece) const = 0;
};

class TShoveServices {
public:
    virtual ~TShoveServices() = default;
    // A new engine over the board; nil while push-and-shove is not there.
    virtual std::unique_ptr<TPushShoveEngine> CreatePushShove(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/) {
        return nullptr;
    }
    // The first point, counted from (RefX, RefY), at which the moving track or arc comes
    // within its clearance of one of the obstacles; true with the point (and, for an arc, the
    // angles of the part up to it). The moving primitive and the obstacles are not changed.
    virtual bool FindTheFirstPointOfCollision(TPrimitive& /*Moving*/, const std::vector<TPrimitive*>& /*Obstacles*/,
                                              Coord /*RefX*/, Coord /*RefY*/, Coord& /*X*/, Coord& /*Y*/,
                                              double& /*Angle1*/, double& /*Angle2*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TShoveServices, ShoveServices)

}  // namespace trazelle
