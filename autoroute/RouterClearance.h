// The router's view of the board's design rules: clearances between board objects (one gap for
// every pair while the board has a single clearance rule) and between router primitives through
// the board objects behind them, the nets of router primitives, the scratch pads, vias and
// tracks that stand for hypothetical copper in clearance tests, and the rule check of one
// object against the board objects and tentative routes around it.
//
//     TRouterRunScope Scope(Run);
//     GetDefaultClearance(Board);
//     if (TPrimitive* V = AcquireScratchPrimitive(skVia, X, Y, 0, Net)) { ...; ReleaseScratchPrimitive(V); }
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <memory>
#include <vector>

namespace trazelle {
class TBoard;
class TNet;
class TPad;
class TPrimitive;
class TRuleViolationReport;
class TTrack;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TZeltaPrimitive;

// The kinds of scratch primitives (the board's object ids).
inline constexpr Integer skPad = 2;
inline constexpr Integer skVia = 3;
inline constexpr Integer skTrack = 4;

// Two scratch objects of each kind, made on the run's board but never added to it.
struct TScratchPrimitives {
    explicit TScratchPrimitives(TBoard& Board);
    ~TScratchPrimitives();
    std::array<std::unique_ptr<TPad>, 2> Pads;
    std::array<std::unique_ptr<TVia>, 2> Vias;
    std::array<std::unique_ptr<TTrack>, 2> Tracks;
    // [kind - 2][slot]: true while the object is not handed out
    std::array<std::array<bool, 2>, 3> Free{{{true, true}, {true, true}, {true, true}}};
};

// Reads the current run's default gap (the last clearance rule in the board's order whose two
// scopes are "All") and its single-rule switch from the board; answers the largest gap of the
// rules whose two scopes are "All" (0 when none), which the routing pitch is built on.
Integer GetDefaultClearance(TBoard& Board);

// The gap between two board objects: the default gap with a single clearance rule or a missing
// object, else the gap of the pair's dominant clearance rule, the default when none applies.
Integer GetClearance(TPrimitive* A, TPrimitive* B);
// The largest gap of the clearance rules one of whose scopes selects the object; the default
// gap when that is 0.
Integer GetLargestClearanceFor(TPrimitive& Object);

// A trace's net; the net of the board object behind an obstacle or a pin; nil otherwise.
TNet* GetZeltaPrimitiveNet(const TZeltaPrimitive* P);
// The board object a router primitive stands for in clearance tests: a trace its first
// corner's track shadow, an obstacle or a pin its board object, anything else none.
TPrimitive* RouterPrimitiveBoardObject(const TZeltaPrimitive* P);
Integer GetRouterPrimitivesClearance(const TZeltaPrimitive* P, const TZeltaPrimitive* Q);
Integer GetRouterToBoardClearance(const TZeltaPrimitive* P, TPrimitive* BoardObject);

// The current run's scratch objects, made on its board (freeing earlier ones).
void CreateScratchPrimitives();
void FreeScratchPrimitives();
// The first free scratch object of the kind, in use from now, in the net: a pad at (X, Y) on
// the layer, a via at (X, Y), a track from (X, Y) to (X2, Y2) on the layer; layer 0 is the
// multi-layer. Nil for another kind, when both are in use or without scratch objects.
TPrimitive* AcquireScratchPrimitive(Integer Kind, Coord X, Coord Y, Integer Layer, TNet* Net, Coord X2 = 0,
                                    Coord Y2 = 0);
// The scratch object becomes free; anything else (nil, a component's pad) changes nothing.
void ReleaseScratchPrimitive(TPrimitive* Object);

// No pad of the object's net lies closer to it, edge to edge, than the default gap.
bool HasNoCloseSameNetPad(TPrimitive& Object);

// The board objects (arcs to connections, rules) around the object that the router knows and
// that no open alternative replaces, then the shadows of the open alternatives.
void CollectRuleCandidates(TPrimitive& Object, Integer RuleKind, std::vector<TPrimitive*>& List);
// The report's rule kinds judge the object against those candidates (pair kinds) or alone.
void CheckObjectForRouter(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst);

}  // namespace trazelle::autoroute
