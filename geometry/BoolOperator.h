// The Boolean operator of two stored polygon outlines on a board: the plane Boolean engine
// (geometry/plane/PolyBool.h) run on a polygon's outline records, with the temporary track and
// arc pieces the board-level callers work with.
#pragma once

#include "geometry/plane/PolyBool.h"
#include "model/base/Contain.h"

#include <memory>
#include <span>
#include <vector>

namespace trazelle {

class TBoard;
class TArc;
class TTrack;
class TPrimitive;

// One Boolean operation between two stored polygon outlines on a board.
class TBoolOperator {
public:
    // Results of 20 square mils or less are slivers and are dropped.
    static constexpr double MinimumResultArea = 2000000000.0;

    TBoolOperator(TBoard* ABoard, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                  std::span<const TPolySegment> SecondSegs, Integer SecondCount, TBoolOperation AOperation);
    virtual ~TBoolOperator();
    TBoolOperator(const TBoolOperator&) = delete;
    TBoolOperator& operator=(const TBoolOperator&) = delete;

    // Appends the result outlines to List; true when at least one was appended.
    bool Execute(TPolygonContourList& List);

    // A temporary arc (width 1) on Board added to Container, owned by the operator; nil when
    // the angles differ by less than 0.001 degrees.
    virtual TArc* CreateArcPiece(TContainer& Container, Coord CX, Coord CY, Coord Radius, double StartAngle,
                                 double EndAngle);
    // A temporary track (width 1) on Board added to Container, owned by the operator; nil for
    // a track without length.
    virtual TTrack* CreateTrackPiece(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2);

    TBoard* Board = nullptr;  // not owned
    TBoolOperation Operation;
    TComplexPoly First;
    TComplexPoly Second;
    TContainer FirstPrimitives;
    TContainer SecondPrimitives;

private:
    std::vector<std::unique_ptr<TPrimitive>> Pieces;
};

// Each runs one operation of the two stored outlines into List. Nothing happens (false) when
// List or Board is missing; otherwise true when List received an outline.
bool PolygonUnion(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                  std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List);
bool PolygonIntersection(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                         std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List);
bool PolygonDifference(TBoard* Board, std::span<const TPolySegment> FirstSegs, Integer FirstCount,
                       std::span<const TPolySegment> SecondSegs, Integer SecondCount, TPolygonContourList* List);

}  // namespace trazelle
