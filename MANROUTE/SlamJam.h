// Slam-jam: how far a track or arc being placed may run before it comes too close to an
// obstacle (collision) or before it crosses another track or arc (intersection), and the snap
// of such a stopping point back along its segment onto the board's snap grid.
//
// The search works on centre lines. In collision mode every obstacle is replaced by its
// clearance outline: straight and arc pieces that the moving centre line may touch but not
// cross (the obstacle grown by the clearance plus half the moving width). In intersection mode
// the obstacles' own centre lines are used. The first crossing counted from a reference point
// is the answer.
//
// Nothing the caller passes is changed: the moving primitive and the obstacles are read into
// plain geometry (an arc whose start angle lies above its end angle is searched from the start
// past 360 degrees on a copy; a track obstacle's ends are put in canonical order on a copy).
//
//     Coord X, Y; double A1, A2;
//     if (FindTheFirstPointOfCollision(&LookAhead, Obstacles, LookAhead.X1, LookAhead.Y1, X, Y, A1, A2)) ...
//     GridSlamJamPoint(Board, StartX, StartY, X, Y);
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

// The gap between a moving primitive and an obstacle when no clearance rule applies (10 mil);
// the push engine uses the same default.
inline constexpr Coord DefaultSlamJamGap = 100000;

// The dominant clearance gap between the two, or DefaultSlamJamGap when no rule applies.
Coord SlamJamClearance(const TPrimitive& A, const TPrimitive& B);

// The perpendicular offset of a track's centre line by Distance: the two parallel lines are the
// track moved by (-OffX, +OffY) and by (+OffX, -OffY). Axis-parallel tracks move exactly; a
// 45-degree track by Distance x 0.7071067811865 on each axis, rounded; any other by the
// direction's unit normal, rounded.
void PerpendicularTrackOffset(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Distance, Coord& OffX, Coord& OffY);

namespace slamjam {

// One piece of a clearance outline or one obstacle centre line.
struct TPiece {
    bool IsArc = false;
    TRealSegment Segment;  // a straight piece
    TRealArc Arc;  // an arc piece (angles in degrees, counter-clockwise)
};

struct TBreakPoint {
    double X = 0;
    double Y = 0;
    double Distance = 0;
};

// Break points ordered by their distance from a reference point, nearer first; a point at
// exactly the distance of one already held is not stored (the first found stays).
class TBreakPointSortedArray {
public:
    TBreakPointSortedArray(double ARefX, double ARefY) : RefX(ARefX), RefY(ARefY) {}
    void Add(double X, double Y);
    bool Empty() const { return Points.empty(); }
    const TBreakPoint& First() const { return Points.front(); }
    std::size_t Count() const { return Points.size(); }

private:
    double RefX, RefY;
    std::vector<TBreakPoint> Points;
};

}  // namespace slamjam

// One search; made, run and dropped within one call.
class TSlamJam {
public:
    static constexpr std::size_t MaxCrossingAngles = 1000;

    TSlamJam(const TPrimitive& AMoving, std::span<TPrimitive* const> AObstacles, Coord ARefX, Coord ARefY,
             bool AIntersectionMode);
    virtual ~TSlamJam() = default;

    // True when a first point was found; the results are 0 otherwise.
    bool Run();
    // The clearance between the obstacle and the moving primitive (a rule's gap, 10 mil without
    // one) plus half the moving width rounded up.
    virtual Coord GrowDistance(const TPrimitive& Obstacle) const;

    Coord ResultX = 0;
    Coord ResultY = 0;
    double ResultAngle1 = 0;
    double ResultAngle2 = 0;

    // The pieces the obstacles gave (for the tests).
    const std::vector<slamjam::TPiece>& GetPieces() const { return Pieces; }
    void BuildPieces();

private:
    void AddSegment(double X1, double Y1, double X2, double Y2);
    // A span from S to E counter-clockwise: one piece, two across 0 degrees, none when equal.
    void AddArcSpan(double CX, double CY, double R, double S, double E);
    void AddTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord O);
    void AddObstacle(const TPrimitive& Obstacle);
    void AddRectangle(const TPrimitive& Obstacle, Coord G);

    const TPrimitive& Moving;
    std::span<TPrimitive* const> Obstacles;
    Coord RefX, RefY;
    bool IntersectionMode;
    TLayer MovingLayer;
    std::vector<slamjam::TPiece> Pieces;
};

// The first point at which the track or arc would come within clearance of one of the
// obstacles, counted from (RefX, RefY). A nil primitive answers false and writes nothing; any
// other call writes all four outputs (0 when nothing was found). For an arc the angles give the
// part of it from its end nearer the reference point up to the crossing nearest that end.
bool FindTheFirstPointOfCollision(const TPrimitive* Primitive, std::span<TPrimitive* const> Obstacles, Coord RefX,
                                  Coord RefY, Coord& X, Coord& Y, double& Angle1, double& Angle2);
// The same with the obstacles' own centre lines (only tracks and arcs cross).
bool FindTheFirstPointOfIntersection(const TPrimitive* Primitive, std::span<TPrimitive* const> Obstacles, Coord RefX,
                                     Coord RefY, Coord& X, Coord& Y, double& Angle1, double& Angle2);

// Snaps (X, Y) back along the segment from (StartX, StartY) onto a point of the board's snap
// grid strictly beyond the start; the start itself when there is none within 100 grid steps.
void GridSlamJamPoint(const TBoard& Board, Coord StartX, Coord StartY, Coord& X, Coord& Y);
// The same with the grid given.
void GridSlamJamPoint(double GridX, double GridY, Coord StartX, Coord StartY, Coord& X, Coord& Y);

}  // namespace trazelle
