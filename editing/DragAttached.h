// Dragging with attached objects: an object moves together with the copper of its own net
// that sits exactly on its connection points (track ends, vias, free pads), so that the
// connections stay made. A track grabbed at one end moves only that end; a temporary pad (never
// on the board) on the grabbed end stands in for it, and the track is attached there like any
// other track.
//
// DragPrimitive gathers the attached objects into a TDragObject (each inside its begin-modify,
// hidden from normal drawing), runs a TDragModalEventHandler that moves them with the cursor
// (drawn inverted) while the online rule check runs, and then ends every bracket with exactly
// one end-modify (committed) or modify-cancelled (cancelled, every object restored exactly).
#pragma once

#include "editing/GraphicalEdit.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace trazelle {

class TPad;
class TDragObject;

// One object taking part in a drag.
struct TDragedPrimitive {
    TDragObject* Owner = nullptr;
    // 0 the object moves whole; 1 only its first end moves; 2 only its second end (tracks and
    // connections).
    Byte DragMode = 0;
    Coord AttachX = 0, AttachY = 0;
    TPrimitive* Primitive = nullptr;
    // The cursor minus the moving point, taken when the drag starts.
    Coord OffsetX = 0, OffsetY = 0;
};

class TDragObject {
public:
    // Puts the view's cursor on (X, Y); a track grabbed at an end gets the temporary pad there
    // as its main object. The cursor is snapped and taken as the start point.
    TDragObject(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPrimitive* APrimitive, Coord X, Coord Y);
    ~TDragObject();
    TDragObject(const TDragObject&) = delete;
    TDragObject& operator=(const TDragObject&) = delete;

    // The union of the rectangles of the entries that move whole; false when none does.
    bool GetDragBounds(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    // Attaches what lies on the main object's connection points, then the main object itself;
    // every entry goes into its begin-modify and is hidden.
    void CollectAttached();
    // Runs the drag: true when it was committed.
    bool Run();
    void Commit();
    void Cancel();

    // Appends an entry; refused for an object already taking part and for a member of a
    // dimension, polygon, coordinate or component (it moves with its owner).
    void Add(Byte Mode, Coord X, Coord Y, TPrimitive* Primitive);
    bool IsTemporary(const TPrimitive* P) const;
    // The count that makes a drag large: the main object's members (one for a simple object)
    // and the entries.
    Integer DragCount() const;

    TBoard* Board;
    IPCBGraphicalViewInterface* View;
    TPrimitive* MainObject;
    std::vector<TDragedPrimitive> Entries;
    Coord StartX = 0, StartY = 0;

private:
    void CollectAtConnectionPoints(TPrimitive& P);
    void Attach(TPrimitive& P, TPrimitive& Q, Coord X, Coord Y);
    std::unique_ptr<TPad> TemporaryPad;
    std::unordered_set<const TPrimitive*> Taken;
    bool Collected = false;
};

class TDragModalEventHandler : public TGraphicallyEdit {
public:
    TDragModalEventHandler(TBoard* ABoard, TDragObject* ADrag, IPCBGraphicalViewInterface* AView);

    // The layer and the properties stay as they are during a drag.
    void HandleKeyAdd() override {}
    void HandleKeySubtract() override {}
    void HandleKeyTab() override {}
    void DrawFeedback() override;
    void Cancel() override;
    void AfterDispatch() override;
    void GetFeedbackRect() override;
    void ClearViolations() override;
    void CheckViolations() override;
    void CollectViolations() override;

    TDragObject* Drag;

private:
    bool Large() const;
    void Follow(TDragedPrimitive& E, Coord CX, Coord CY);
};

// Drags the primitive grabbed at (X, Y) with the objects attached to it; true when the drag
// was committed.
bool DragPrimitive(IPCBGraphicalViewInterface* View, TBoard* Board, TPrimitive* Primitive, Coord X, Coord Y);

}  // namespace trazelle
