// The transforms of the board's selection: the selection move (MoveObject with
// Object=Selection), RotateSelectedObjects and FlipSelectedObjects, and the box move that the
// selection move and the clipboard editor share.
//
// A transform changes the selected top-level objects (arcs, pads, vias, tracks, texts, fills,
// connections, components, polygons, dimensions, coordinates, rules; a member of a selected
// owner goes with its owner), each between its begin-modify and end-modify events, inside the
// process: the whole transform is one undo step. Up to 499 objects follow the cursor exactly;
// 500 or more (a component counts its members) are stood for by a rectangle the size of their
// extent, which the user moves, turns, mirrors and flips; the recorded transform is applied to
// every object once the user commits.
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// One change of a board object: its begin-modify (state pushed, event 1) and its end-modify
// (event 3), as every edit of this unit sends them.
void BeginObjectChange(TPrimitive& Object);
void EndObjectChange(TPrimitive& Object);

// Counted sizes at and above this move as a box.
inline constexpr Integer BoxMoveThreshold = 500;

// What the user did to the box: moved it from the start point S to the end point E, turned it
// by Angle about E, mirrored it about the lines X = E.X and Y = E.Y, flipped it to the other
// side.
struct TBoxTransform {
    Coord StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    double Angle = 0;
    bool MirrorX = false, MirrorY = false, Flip = false;
    // Moves, turns, mirrors, flips and validates the object, in that order.
    void Apply(TPrimitive& Object) const;
};

// Runs the box process over a rectangle of the extent; true when the user committed, with the
// transform.
bool RunBoxTransform(TBoard& Board, IPCBGraphicalViewInterface& View, Coord X1, Coord Y1, Coord X2, Coord Y2,
                     bool ContainsComponents, TBoxTransform& Transform);

// True when no selected object of the board is locked (a member of a locked component counts
// only when it is locked itself).
bool SelectionHasNoLockedPrimitive(const TBoard& Board);
// "This selection contains locked primitives. Continue?": true on Yes.
bool ConfirmLockedSelection();

// The selection move from the grab point (exact, or as a box).
void MoveSelection(IPCBGraphicalViewInterface& View, TBoard& Board, Coord GrabX, Coord GrabY);
void MoveLargeSelection(IPCBGraphicalViewInterface& View, TBoard& Board, bool ContainsComponents);
// Turns the selection by "Rotation" (degrees; asked without it) about "Location.X",
// "Location.Y" (from the board origin; chosen without them). An angle of 0 does nothing.
void RotateSelection(IPCBGraphicalViewInterface* View, TBoard& Board, const std::string& Parameters);
// Mirrors the selection about the middle of its extent: kind 0 left and right, kind 1 top and
// bottom.
void FlipSelection(TBoard& Board, Integer Kind);

// The rows of RotateSelectedObjects, FlipSelectedObjects and MoveObject with Selection.
void RegisterSelectionTransformCommands();

}  // namespace trazelle
