// The per-kind graphical editors: whatever the view and the edit commands do to a primitive
// geometrically (hit test, selection, hot spots for the cursor snap, interactive placement,
// the edit a click starts, whether it may be edited in the view at all) they ask the editor of
// the primitive's object kind. TGraphicallyEditPrimitive gives what most kinds share; one
// subclass per kind overrides what differs. Editors hold no state: one instance per object
// kind lives in the editor table, made when the module starts and freed when it ends.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <array>
#include <memory>

namespace trazelle {

class TBoard;
class TPrimitive;
struct TCoordinates;
class IPCBGraphicalViewInterface;

// What HitTest answers: also the pointer shape to show over the object.
namespace HitCode {
constexpr Byte None = 0;
constexpr Byte Body = 2;  // the object would be moved
constexpr Byte AxisHandle = 6;  // handles drawn as double arrows: 6 and 7 along the axes,
constexpr Byte AxisHandleTurned = 7;
constexpr Byte DiagonalHandle = 8;  // 8 and 9 diagonal
constexpr Byte DiagonalHandleTurned = 9;
}  // namespace HitCode

// The answers of PlaceInteractively.
namespace PlaceResult {
constexpr Integer StepFailed = 0;  // a step after positioning was cancelled
constexpr Integer Cancelled = 1;  // given up while positioning
constexpr Integer Placed = 2;
}  // namespace PlaceResult

class TGraphicallyEditPrimitive {
public:
    virtual ~TGraphicallyEditPrimitive() = default;

    // ---- the fifteen operations, in slot order ----
    virtual Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View);
    virtual void ToggleSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual void Deselect(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual void Select(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    // Appends the primitive's hot spots to the list (the connection points for the base).
    virtual bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View);
    virtual void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    // The location process on the primitive between its begin-modify and end-modify events;
    // true when it committed.
    virtual bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual bool PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    virtual bool PlacementStep4(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
    // PlaceResult; the base ignores Mode.
    virtual Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View);
    virtual bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View);
    virtual bool EditHandleAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View);
    virtual bool IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);

    // ---- helpers of the family ----
    // Whether (X, Y) catches the handle at (HX, HY): within four view pixels (plus the 100-unit
    // margin of the box test); without a view only the exact point does.
    static bool IsAtHandle(Coord X, Coord Y, Coord HX, Coord HY, IPCBGraphicalViewInterface* View);
    // Turns a handle code with the object: Round(Angle / 45) quarter-diagonal steps
    // 6 -> 8 -> 7 -> 9 -> 6; codes other than handles, and angles that round to 0 or below,
    // leave it alone.
    static void RotateHitCode(Byte& Code, double Angle);

protected:
    // The selection change of Select and Deselect.
    static void ChangeSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View, bool State);
};

// Appends a hot spot to a point list; a full list (200 points) takes no more.
void AddHotSpot(TCoordinates& Points, Coord X, Coord Y, TLayer Layer);

// The number of editor-table entries (object kinds 0 to 79).
inline constexpr Integer EditorTableSize = 80;

// The editor of a primitive's kind: entry (kind and 0x7F); nil where the table holds none
// (kinds 0 and 79) or before the table is made.
TGraphicallyEditPrimitive* EditorOf(const TPrimitive& Primitive);
TGraphicallyEditPrimitive* EditorOfKind(Integer Kind);

// Fills and frees the table (the editing unit's start and end).
void CreateEditorTable();
void FreeEditorTable();
bool EditorTableCreated();

}  // namespace trazelle
