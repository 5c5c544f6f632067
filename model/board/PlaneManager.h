// The split planes of a board's internal plane layers (39 to 54).
//
// The user divides an internal plane into regions by drawing split lines (plain tracks and arcs
// on the plane layer); every region becomes a split-plane polygon (TPoly of PolygonType 1) that
// carries one net. The manager keeps those polygons current: changes on a plane layer mark the
// plane invalid, and when the last open update closes every invalid plane is rebuilt from its
// split lines and the board outline. Each new region takes the net of the old split-plane
// polygon it overlaps most.
//
// Each board owns one manager (TBoard::PlaneManager), created and freed with the board.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"
#include "services/geometry/PlaneGeometry.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TPoly;
class TPrimitive;

// The plane rebuild's geometry comes from above the model (services/geometry/PlaneGeometry.h).

// A plane of a board with an outline was to be rebuilt, and no plane geometry is installed.
class EPlaneGeometryMissing : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The test that decides whether a region and an old split-plane polygon are worth
// intersecting: false when either rectangle lies strictly inside the other, else whether they
// overlap by at least 100 units on both axes.
bool PlaneRegionRectsMatch(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2);

class TPlaneManager {
public:
    static constexpr Integer PlaneCount = 16;

    explicit TPlaneManager(TBoard& ABoard);
    TPlaneManager(const TPlaneManager&) = delete;
    TPlaneManager& operator=(const TPlaneManager&) = delete;

    void BeginUpdate();
    // Closes one update (never below 0); the closing of the last one rebuilds every invalid
    // plane and updates the board's views.
    void EndUpdate();

    // Marks the planes a change of Primitive touches. ChangeKind: 0 added, 1 removed, 2 changed
    // (accepted, not used). Nil does nothing.
    void NotePrimitiveChange(TPrimitive* Primitive, Integer ChangeKind);
    // A layer that is not an internal plane is ignored.
    void InvalidatePlane(Integer Layer);
    void InvalidateAllPlanes();
    void RebuildInvalidPlanes();
    // A layer that is not an internal plane is ignored.
    void RebuildPlane(Integer Layer);

    bool IsPlaneValid(Integer Layer) const;
    Integer GetUpdateDepth() const { return UpdateDepth; }

    TBoard& Board;

private:
    Integer UpdateDepth = 0;
    std::array<bool, PlaneCount> PlaneValid{};
};

}  // namespace trazelle
