// Rooms (kind 22): the keep-in and keep-out judgement of components, and the room helpers the
// room tools, the copier, the un-route command and the autorouter use.
//
// An outline is the span of a room's records, entries 0 to N (the last repeating the first),
// as TConfinementConstraint::GetOutline gives it. A keep-in room wants a component's rectangle
// inside the outline's bounding rectangle, its centre inside the outline and no outline edge on
// its arcs, pads or tracks; a keep-out room wants the opposite. The component's rectangle is
// that of its primitives without its designator and comment.
//
//     if (RoomContainsComponent(Room.GetOutline(), Comp)) ...
#pragma once

#include "rules/RuleKinds.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TObjectClass;
class IPCBGraphicalViewInterface;

using TOutlineRecords = std::span<const TPolySegment>;

// One track or arc per edge, 1 unit wide on MultiLayer; the caller owns them.
void CreateOutlinePrimitives(TOutlineRecords Outline, std::vector<std::unique_ptr<TPrimitive>>& Out);
// Whether an outline edge touches an arc, pad or track of the component (each edge compared on
// the child's layer); false for anything but a component.
bool OutlineTouchesComponent(TOutlineRecords Outline, const TPrimitive* Component);
// Whether an outline vertex (arc ends for arcs) lies in the rectangle grown by 100, or the
// corners lie inside the outline in a pattern that lets an edge cross the rectangle.
bool RectMayCrossOutline(TOutlineRecords Outline, Coord X1, Coord Y1, Coord X2, Coord Y2);
// The rectangle a room judges: the primitives' rectangle of a component, else the bounding one.
void RoomJudgedRectangle(const TPrimitive& Object, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);
// The keep-in and keep-out tests.
bool RoomContainsComponent(TOutlineRecords Outline, const TPrimitive* Component);
bool RoomTouchesComponent(TOutlineRecords Outline, const TPrimitive* Component);

// The room's judgement of one object: a violation (room, component, room) when a keep-in room
// does not contain the component or a keep-out room touches it; nil for anything else.
std::unique_ptr<TViolation> RoomViolation(TConfinementConstraint& Room, TPrimitive* Object);

// ---- helpers over a board's rooms ----

// The board's components (all memberships) on the layers whose centre lies inside the outline
// (CentreOnly) or that the outline contains; nothing for a nil board or an empty outline.
void CollectComponentsInOutline(TOutlineRecords Outline, TBoard* Board, std::vector<TPrimitive*>& Found,
                                bool CentreOnly, bool ClearFirst, const LayerSet& Layers);
// The component class of exactly the top and bottom components the outline contains: an
// existing one, or a new one named after the board's default; nil for a nil board, an empty
// outline or no component.
TObjectClass* CreateClassFromOutline(TOutlineRecords Outline, TBoard* Board);
// The moveable components of any layer that the room's first scope selects.
void CollectComponentsInRoomScope(TBoard& Board, TConfinementConstraint& Room, std::vector<TPrimitive*>& Found);
// The components of the room's scope and, once per net of their pads, the net's arcs, vias,
// tracks and fills (selected ones only when OnlySelected) that the room contains (Inside) or
// touches.
void CollectComponentsInRoom(bool OnlySelected, bool Inside, TBoard& Board, TConfinementConstraint& Room,
                             std::vector<TPrimitive*>& Components, std::vector<TPrimitive*>& Routing);
// The first room in list order named Name (case ignored); nil when none.
TConfinementConstraint* FindRoomByName(TBoard& Board, std::string_view Name);
// The pick-list choice among the board's room names; false when there is none or the user
// cancels. PickRoomFromList answers the last room of the chosen name.
bool ChooseRoomNameFromList(TBoard& Board, std::string& Name);
TConfinementConstraint* PickRoomFromList(TBoard& Board);
// The room the user points at in the view (the rule under the chosen point, else one picked
// from the list), asked again until one is chosen; false when the user cancels the choice of a
// point.
bool ChooseRoomInteractively(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Prompt,
                             TConfinementConstraint*& Room);
// The outline as keep-out tracks and arcs (KeepOutLayer) appended to List; the caller owns
// them and adds them to the board, then takes them out again, around its work.
void CreateRoomKeepoutPrimitives(const TConfinementConstraint& Room, std::vector<std::unique_ptr<TPrimitive>>& List);
void AddPrimitivesToBoard(TBoard& Board, const std::vector<std::unique_ptr<TPrimitive>>& List);
void RemovePrimitivesFromBoard(TBoard& Board, const std::vector<std::unique_ptr<TPrimitive>>& List);

// The room's outline as keep-out primitives standing in the board while the object lives: added
// on construction, taken out again and freed on destruction, whatever ends the work around it.
//
//     { TRoomKeepoutOutline Outline(Board, Room); RouteTheRoom(); }
class TRoomKeepoutOutline {
public:
    TRoomKeepoutOutline(TBoard& ABoard, const TConfinementConstraint& Room);
    ~TRoomKeepoutOutline();
    TRoomKeepoutOutline(const TRoomKeepoutOutline&) = delete;
    TRoomKeepoutOutline& operator=(const TRoomKeepoutOutline&) = delete;
    const std::vector<std::unique_ptr<TPrimitive>>& Primitives() const { return List; }

private:
    void Remove() noexcept;
    TBoard& Board;
    std::vector<std::unique_ptr<TPrimitive>> List;
};

}  // namespace trazelle
