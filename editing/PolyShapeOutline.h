// Drawing a closed outline vertex by vertex, as the room placement and the polygon point
// entry do it: the last fixed vertex B, a corner M between two floating legs that follow the
// cursor C in one of four corner modes (1 any angle, 2 horizontal and vertical, 3 with a
// 45-degree diagonal, 4 with a quarter-circle arc in place of the diagonal), and the fixing,
// taking back and closing of legs.
//
// The corner state lives in the module's interactive routing record (the mode and the Begin,
// Mid, arc and "as last drawn" coordinates), so that the track placement and the outline
// entry share one remembered corner mode; tests give a record of their own.
//
// The outline is the 501-record form of polygons and rooms (TPolyOutline): records 0 to
// Count in use, never written past record 500.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

namespace trazelle {

class TInteractiveRoutingOptions;

// The indices of the corner fields in TInteractiveRoutingOptions::Coords.
namespace corner_field {
inline constexpr int ArcX = 0, ArcY = 1, ArcRadius = 2, ArcAngle1 = 3, ArcAngle2 = 4;
inline constexpr int OldArcX = 5, OldArcY = 6, OldArcRadius = 7, OldArcAngle1 = 8, OldArcAngle2 = 9;
inline constexpr int OldMidX = 11, OldMidY = 12, OldCursorX = 13, OldCursorY = 14;
inline constexpr int MidX = 17, MidY = 18, BeginX = 21, BeginY = 22;
}  // namespace corner_field

// The corner modes as a set: bit m allows mode m.
inline constexpr Byte AllCornerModes = 30;  // modes 1 to 4
inline constexpr Byte StraightCornerModes = 14;  // modes 1 to 3, no arc corners

// A quarter circle of an arc corner: centre, radius, angles in whole degrees.
struct TCornerArc {
    Coord X = 0, Y = 0, Radius = 0;
    Coord Angle1 = 0, Angle2 = 0;
    bool operator==(const TCornerArc&) const = default;
};

class TOutlineEntry {
public:
    // Options: the record holding the corner state. CloseWithin: a straight leg whose corner
    // lies closer than this to the first vertex on both axes closes the outline (1: only on
    // the vertex itself).
    TOutlineEntry(TPolyOutline& Outline, TInteractiveRoutingOptions& Options, Coord CloseWithin = 1);

    // Starts on the outline's record 0: Count 0, the first two records straight, B the first
    // vertex, the corner reset to the cursor.
    void Start(Coord CursorX, Coord CursorY);

    // The allowed modes (0 stands for mode 1 only); answers the set stored.
    Byte SetAllowedCornerModes(Byte Modes);
    Byte AllowedCornerModes() const { return Allowed; }

    // ---- the corner ---------------------------------------------------------------------------
    Byte Mode() const;
    void SetMode(Byte Mode);
    Coord BeginX() const;
    Coord BeginY() const;
    Coord MidX() const;
    Coord MidY() const;
    TCornerArc Arc() const;
    // M and the arc from B and the cursor.
    void ComputeCorner(Coord CursorX, Coord CursorY);
    // While placing: M, the drawn cursor and corner and the arc centre at the cursor, no arc.
    void ResetCorner(Coord CursorX, Coord CursorY);
    // The drawn state takes the current one (cursor, corner, arc).
    void RememberDrawn(Coord CursorX, Coord CursorY);
    Coord DrawnCursorX() const;
    Coord DrawnCursorY() const;
    Coord DrawnMidX() const;
    Coord DrawnMidY() const;
    TCornerArc DrawnArc() const;
    // True when the corner is a real arc corner: mode 4 and M away from B on both axes.
    bool IsArcCorner() const;
    bool IsDrawnArcCorner() const;

    // ---- the outline ------------------------------------------------------------------------
    // Appends a vertex, extending a horizontal or vertical run instead of splitting it;
    // dropped when the records are full.
    void AppendVertex(Coord X, Coord Y);
    // The first floating leg becomes fixed (left click, Enter); B moves to M.
    void FixLeg(Coord CursorX, Coord CursorY);
    // Takes back the last fixed vertex.
    void TakeBack(Coord CursorX, Coord CursorY);
    // Steps to the next allowed corner mode.
    void NextCornerMode(Coord CursorX, Coord CursorY);
    // Closes the outline on its first vertex (the legs to the cursor are never added).
    void Close();

    bool Placing() const { return IsPlacing; }
    Coord FirstX() const { return First.X; }
    Coord FirstY() const { return First.Y; }
    Integer Count() const { return Outline.Count; }
    TPolyOutline& Records() { return Outline; }

private:
    Coord& Field(int Index) const;
    void AddLineLeg();
    void AddArcLeg();
    bool IsVertex(Integer Index, Coord X, Coord Y) const;

    TPolyOutline& Outline;
    TInteractiveRoutingOptions& Options;
    Coord CloseWithin;
    Byte Allowed = AllCornerModes;
    TPoint First{};
    bool IsPlacing = true;
};

}  // namespace trazelle
