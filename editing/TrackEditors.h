// The editors of tracks, arcs and vias: where a pointer hits a track or an arc and which
// handle it grabs, the hot spots they offer to the cursor snap, how a new track or arc is
// prepared and placed, and which attribute process runs for each handle and placement step.
#pragma once

#include "editing/EditorTable.h"

#include <string>

namespace trazelle {

class TTrack;
class TArc;

class TGraphicallyEditTrack : public TGraphicallyEditPrimitive {
public:
    // Body 2; an end 7, the middle handle 6 (the middle wins), turned by the track's direction.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // Both ends, and near the track's line one point along it on the grid (or, for a 45-degree
    // track, where a perpendicular probe from the pointer meets it).
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
    // The new track loses its net and its second end goes on the first.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // Drags the second end.
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // First end: EditFirstEnd; second end: PlacementStep1; elsewhere the track moves.
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // True at the middle handle.
    bool EditHandleAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // Drags the first end.
    virtual bool EditFirstEnd(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);

    // The middle handle: the half sums of the ends, rounded half to even.
    static TPoint MiddleHandle(const TTrack& Track);
};

class TGraphicallyEditArc : public TGraphicallyEditPrimitive {
public:
    // Centre 2; start and end point 6 turned by their angles; the middle of the arc 7 turned
    // by its angle; elsewhere the base answer.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
    // The new arc loses its net and becomes a full circle of radius 0.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;  // radius
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;  // start angle
    bool PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;  // end angle
    // Mode 0 by centre, 1 by edge, 2 by edge with any angle, 3 full circle; other modes are
    // cancelled.
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The arc as a quarter circle from its start point to the cursor.
    virtual bool EditByEdge(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    // The centre follows the cursor, the radius reaching back to where the centre was.
    virtual bool EditCentre(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);

    // The point in the middle of the arc (its angle halfway, on the far side for an arc that
    // passes 0 degrees).
    static TPoint MiddleHandle(const TArc& Arc);
};

class TGraphicallyEditVia : public TGraphicallyEditPrimitive {
public:
    // The centre, on MultiLayer.
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
};

// Places new arcs (kind 1, with the arc placement Mode), vias (3) or tracks (4) copied from the
// kind's default primitive: from the location parameters when they are given, otherwise
// interactively, one after another until a turn is cancelled. Answers the last object placed,
// or nil.
TPrimitive* PlaceTrackArcOrVia(TBoard& Board, IPCBGraphicalViewInterface* View, TObjectId Kind, std::string Parameters,
                               Integer Mode);

// Adds the rows of PlaceArc (every method), PlaceTrack and PlaceVia to the editing commands.
void RegisterTrackEditorCommands();

}  // namespace trazelle
