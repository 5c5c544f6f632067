// How every subsystem reaches a board view: its transform, location and cursor, painter,
// zooming and scrolling, layers and invalidation. The graphical view frame implements it;
// other modules of the host look the view up by its interface identifier.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"
#include "platform/core/WinTypes.h"

#include <string>

namespace trazelle {

// Forward declarations are enough here because the interface passes primitives and boards only as
// pointers. A caller that looks inside one includes the model header itself.
class TPrimitive;
class TBoard;

// Each method declared here is pure virtual, so unlike the service classes with default answers
// there is no fallback: a class that misses one stays abstract and cannot be created. The virtual
// base lets an object that implements several such interfaces share one IUnknown part.
class IPCBGraphicalViewInterface : public virtual platform::IUnknown {
public:
    // Callers find the interface by this value, which says nothing about the order of the methods.
    // Adding, removing or moving a virtual method changes the call table under the same
    // identifier, so modules that use the interface must be rebuilt together.
    static constexpr platform::GUID IID = platform::MakeGuid("{98884CE9-F403-45C7-B6A4-E77015455DB0}");

    // Transform and board window.
    virtual double GetScale() = 0;
    virtual platform::HWND GetViewHandle() = 0;
    // Takes one length without an axis or origin, so it suits widths and distances, not positions.
    virtual Integer DeviceToBoard(Integer Length) = 0;
    virtual Coord GetWindowLeft() = 0;
    virtual Coord GetWindowBottom() = 0;
    virtual Coord GetWindowRight() = 0;
    virtual Coord GetWindowTop() = 0;
    // Location and cursor.
    virtual void SetLocation(Coord X, Coord Y) = 0;
    // Both parameters are outputs, so the caller's X and Y are overwritten.
    virtual void GetLocation(Coord& X, Coord& Y) = 0;
    virtual void SnapLocation() = 0;
    virtual Coord GetLocationX() = 0;
    virtual Coord GetLocationY() = 0;
    virtual bool IsCursorShown() = 0;
    virtual void ShowCursor() = 0;
    virtual void HideCursor() = 0;
    // Drawing outside a paint: true when the painter fetched the device context.
    virtual bool BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void CenterOnLocation() = 0;
    virtual void JumpCursorTo(Coord X, Coord Y) = 0;
    // The result is a whole number: where one pixel covers several board units, different lengths
    // give the same answer, and DeviceToBoard cannot bring back the exact original.
    virtual Integer BoardToDevice(Integer Length) = 0;
    virtual void ScrollBy(Integer DX, Integer DY) = 0;
    virtual void ShowLocationStatus() = 0;
    // Layers.
    virtual bool GetLayerShown(Integer Layer) = 0;
    virtual void SetLayerShown(Integer Layer, bool Shown) = 0;
    virtual Integer GetCurrentLayer() = 0;
    virtual void SetCurrentLayer(Integer Layer) = 0;
    virtual void NextShownLayer() = 0;
    virtual void PreviousShownLayer() = 0;
    virtual bool IsInBoardWindow(Coord X, Coord Y) = 0;
    virtual void LocationFromMouse() = 0;
    // Mode and Flags are both Integer, so swapping them compiles without a warning. The result is
    // a plain pointer that does not keep the primitive alive; do not hold it across an edit that
    // may delete the object.
    virtual TPrimitive* PickObjectAt(Coord X, Coord Y, Integer Mode, ObjectSet Kinds, Integer Flags) = 0;
    virtual Coord GetGridX() = 0;
    virtual Coord GetGridY() = 0;
    // Invalidation, zoom and redraw.
    virtual void InvalidatePrimitive(TPrimitive* Prim) = 0;
    virtual void ZoomToRectWithHistory(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual void ZoomToRect(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual void Redraw() = 0;
    virtual void InvalidateAll() = 0;
    virtual void UpdateNow() = 0;
    // The painter.
    virtual void DrawTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) = 0;
    virtual Cardinal SetColor(Cardinal Color) = 0;
    // Returns nothing, so a caller that changes the mode for a while reads GetDrawMode first and
    // passes that value back afterwards.
    virtual void SetDrawMode(Byte Mode) = 0;
    virtual Byte GetDrawMode() = 0;
    virtual void DrawArcOutline(Coord X, Coord Y, double StartAngle, double EndAngle, Coord Radius, Coord Width) = 0;
    virtual void DrawHandle(Coord X, Coord Y) = 0;
    // Converts in place: X and Y go in as board coordinates and come out as device ones. Copy them
    // first if the board position is still needed.
    virtual void BoardToDevicePoint(Integer& X, Integer& Y) = 0;
    // The pick point and the mouse.
    virtual void SetPickX(Coord X) = 0;
    virtual void SetPickY(Coord Y) = 0;
    virtual Coord GetPickX() = 0;
    virtual Coord GetPickY() = 0;
    virtual void GetMouseBoardPoint(Coord& X, Coord& Y) = 0;
    virtual void ReportLayerVisibility() = 0;
    virtual void NextLayer() = 0;
    virtual void PreviousLayer() = 0;
    virtual void JumpToLocation(Coord X, Coord Y) = 0;
    virtual void MoveLocationUp10() = 0;
    virtual void MoveLocationDown10() = 0;
    virtual void MoveLocationLeft10() = 0;
    virtual void MoveLocationRight10() = 0;
    virtual void MoveLocationUp() = 0;
    virtual void MoveLocationDown() = 0;
    virtual void MoveLocationLeft() = 0;
    virtual void MoveLocationRight() = 0;
    virtual void DrawPrimitive(TPrimitive* Prim) = 0;
    virtual void DrawLine(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width) = 0;
    virtual void CurrentLayerChanged() = 0;
    virtual void ShowBoardArea(TBoard* Board) = 0;
    virtual void ZoomInDouble() = 0;
    virtual void ZoomPrevious() = 0;
    virtual void ZoomOutFine() = 0;
    virtual void ZoomInFine() = 0;
    virtual void ZoomOutHalf() = 0;
    virtual void ZoomToLocations(const std::string& Params) = 0;
    virtual void ZoomFitBoard(bool UpdateExtents) = 0;
    virtual void ZoomFitDocument() = 0;
    virtual void ZoomFitSheet() = 0;
    virtual void ZoomToChosenArea() = 0;
    virtual void ZoomToFiltered() = 0;
    virtual void ZoomToSelection() = 0;
    virtual void ZoomToLevel(const std::string& Params) = 0;
    virtual void ShowPrimitive(TPrimitive* Prim) = 0;
    virtual void InvalidateBoardRect(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual void FillRect(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual void DrawFocusRect(Coord X1, Coord Y1, Coord X2, Coord Y2) = 0;
    virtual bool IsDrawing() = 0;
    virtual void EditObjectAtPick() = 0;
    // Takes no object kinds or flags, unlike PickObjectAt, so a caller cannot narrow the choice
    // beyond the point and Mode.
    virtual TPrimitive* GetObjectForEdit(Coord X, Coord Y, Integer Mode) = 0;

protected:
    // Being protected, the destructor stops callers from deleting a view through this interface; a
    // holder of the pointer does not own the view in that sense.
    ~IPCBGraphicalViewInterface() = default;
};

}  // namespace trazelle
