// Unrouted boards made in memory for the autorouter's tests and benchmarks, with the rules the
// router reads: one clearance of 10 mil, widths of 8 to 50 mil (10 preferred), vias of 50 mil
// with 28-mil holes, the routing layers (the top horizontal, the bottom vertical) and the
// routing corners, and a keep-out rectangle round everything.
//
//     TBoard Board;
//     gen::BuildUnroutedBoard(Board, gen::FourLayerBoard());   // 300 parts, 2,000 connections
//
// The parts are through-hole DIPs in a grid of cells; every signal net joins two pins of two
// different parts, chosen by a fixed pseudo-random shuffle (the same board for the same size
// and seed), anywhere on the board or within a reach of cells. On a board with planes the pins
// left over belong to the plane nets GND and VCC.
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {
class TBoard;
class TComp;
class TNet;
}  // namespace trazelle

namespace trazelle::gen {

struct TUnroutedBoardSize {
    Integer Components = 50;
    Integer Connections = 400;  // two-pin signal nets
    Integer PinsPerComponent = 16;
    bool Planes = false;  // four layers: top, GND plane, VCC plane, bottom
    // 0: a net's two pins lie anywhere on the board; N: on parts at most N cells apart in either
    // direction, as a placement that keeps connected parts together gives
    Integer Reach = 0;
    unsigned Seed = 1;
};

// 50 parts of 16 pins, 400 two-pin connections between neighbouring parts, two layers.
TUnroutedBoardSize TwoLayerBoard();
// 300 parts of 14 pins, 2,000 two-pin connections, four layers with two planes.
TUnroutedBoardSize FourLayerBoard();

// Fills an empty board. Parts, pins and nets are named "U1", "1", "N1" ... A board with planes
// gets a board outline and its planes' regions: the plane rebuild must be installed (as the
// module's start-up installs it).
void BuildUnroutedBoard(TBoard& Board, const TUnroutedBoardSize& Size);

// The router's rules (added once to a board without them).
void AddRouterRules(TBoard& Board);
// GND in the first internal plane, VCC in the second, both in the stack between top and bottom.
void AddTwoPlanes(TBoard& Board);
// A keep-out rectangle on the keep-out layer.
void AddKeepOutRectangle(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2);

// ---- Fixtures --------------------------------------------------------------------------------

// Count two-pin nets side by side: two surface pads on the top layer per net, 1000 mil apart,
// 100 mil between nets. Answers the first net.
TNet* AddTwoPinNets(TBoard& Board, Integer Count, Coord X = 0, Coord Y = 0);
// A net of two square 40-mil pads at the two points: surface pads on the top layer, or through-hole
// pads with 32-mil holes.
TNet* AddPadPair(TBoard& Board, const std::string& Name, Coord X1, Coord Y1, Coord X2, Coord Y2, bool ThroughHole);
// Two nets whose straight connections cross: one from lower left to upper right, one from
// upper left to lower right of a 1000-mil square.
void AddCrossingPair(TBoard& Board, Coord X = 0, Coord Y = 0);
// A part of Rows x Columns surface pads on a 50-mil grid (a ball-grid-like footprint), each pad
// in a net of its own with a test-point pad outside the grid: the test points stand in one
// column 500 mil right of the grid's last column, 100 mil apart, the first at the first pad's
// height.
TComp* AddSMDGridComponent(TBoard& Board, Integer Rows, Integer Columns, Coord X = 0, Coord Y = 0);
// A room rule round the rectangle whose scope names the part.
void AddRoom(TBoard& Board, const std::string& Designator, Coord X1, Coord Y1, Coord X2, Coord Y2);

}  // namespace trazelle::gen
