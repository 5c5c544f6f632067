// The attribute edit processes: one geometric attribute of one primitive changes while the
// user drags one of its handles (an arc's radius, end angles or centre; an arc as a quarter
// circle ending at the cursor; one end of a track; a side, corner or the rotation of a fill;
// the rotation of a text). Each is a graphical edit process (editing/GraphicalEdit.h): it saves
// the primitive when it is made, restores it exactly on cancel, checks rules online and
// validates the primitive after every event. None commits on a still click: a click without
// a move cancels.
//
// The Edit... functions run one process as one change of the primitive: its begin-modify
// event, the process, then end-modify when it committed or modify-cancelled when it did not.
// Without a board or a view no process can be made: they answer false and send no event.
#pragma once

#include "editing/GraphicalEdit.h"

namespace trazelle {

class TArc;
class TTrack;
class TRectangularPrimitive;
class TText;

// The arc modes.
namespace ArcEditMode {
constexpr Byte Radius = 0;
constexpr Byte StartAngle = 1;
constexpr Byte EndAngle = 2;
constexpr Byte Centre = 3;
}  // namespace ArcEditMode

// The ends of a track.
namespace TrackEndIndex {
constexpr Byte First = 0;
constexpr Byte Second = 1;
}  // namespace TrackEndIndex

class TGraphicallyEditArcAttribute : public TGraphicallyEdit {
public:
    TGraphicallyEditArcAttribute(TBoard* ABoard, Byte AMode, TArc* AArc, IPCBGraphicalViewInterface* AView);
    void AfterDispatch() override;
    // Start and end angle: the angles change places (the arc becomes the other part of its
    // circle) and the mode follows, so the point under the cursor stays the same.
    void HandleKeySpace() override;
    // In the centre mode also the line from where the centre was to where it is.
    void DrawFeedback() override;
    // In the centre mode the arc begins where its centre was.
    void Commit() override;

    Byte ArcMode;
    Coord FixedX = 0, FixedY = 0;  // centre mode: the centre when the process began
};

class TGraphicallyEditArcByEndPoint : public TGraphicallyEdit {
public:
    TGraphicallyEditArcByEndPoint(TBoard* ABoard, TArc* AArc, IPCBGraphicalViewInterface* AView);
    // The arc becomes a quarter circle from the fixed point to the cursor.
    void AfterDispatch() override;
    // The arc swings to the other side of the chord.
    void HandleKeySpace() override;

    bool ArcSide = true;
    Coord FixedX = 0, FixedY = 0;  // the arc's start point when the process began
};

class TGraphicallyEditTrackAttribute : public TGraphicallyEdit {
public:
    TGraphicallyEditTrackAttribute(TBoard* ABoard, Byte AEnd, TTrack* ATrack, IPCBGraphicalViewInterface* AView);
    // The end follows the cursor; when it passes the other end the track's validation
    // exchanges its ends, and the process goes on with the same physical end.
    void AfterDispatch() override;

    Coord EndOffsetX = 0, EndOffsetY = 0;  // the cursor minus the dragged end
    Byte TrackEnd;
};

class TGraphicallyEditFillAttribute : public TGraphicallyEdit {
public:
    // Handles 0 to 3 the sides X1, Y2, X2, Y1; 4 to 7 the corners 1, 4, 2, 3; 8 the rotation.
    TGraphicallyEditFillAttribute(TBoard* ABoard, Byte AHandle, TRectangularPrimitive* AFill,
                                  IPCBGraphicalViewInterface* AView);
    // The side or corner moves in the fill's own frame, the opposite side stays; a handle
    // dragged past the opposite side goes on as the same physical side or corner.
    void AfterDispatch() override;

    // The board point of a handle of the rectangle.
    static TPoint HandlePoint(const TRectangularPrimitive& Fill, Byte Handle);

    Byte FillHandle;
};

class TGraphicallyEditTextAttribute : public TGraphicallyEdit {
public:
    TGraphicallyEditTextAttribute(TBoard* ABoard, Byte AHandle, TText* AText, IPCBGraphicalViewInterface* AView);
    // Handle 0: the text turns about its location towards the cursor (away from it when
    // mirrored).
    void AfterDispatch() override;

    Byte TextHandle;
};

class TOriginalDimension;

class TGraphicallyEditDimensionAttribute : public TGraphicallyEdit {
public:
    // End 0 the start point, 1 the end point of a dimension of the earlier form.
    TGraphicallyEditDimensionAttribute(TBoard* ABoard, Byte AEnd, TOriginalDimension* ADimension,
                                       IPCBGraphicalViewInterface* AView);
    // The point follows the cursor; when it passes the other one the validation puts the two
    // in order again, and the process goes on with the same physical point.
    void AfterDispatch() override;

    Byte DimensionEnd;
};

// Each answers whether the edit committed.
bool EditArcAttribute(TPrimitive& Arc, Byte Mode, IPCBGraphicalViewInterface* View);
bool EditArcByEndPoint(TPrimitive& Arc, IPCBGraphicalViewInterface* View);
bool EditTrackEnd(TPrimitive& Track, Byte End, IPCBGraphicalViewInterface* View);
bool EditFillHandle(TPrimitive& Fill, Byte Handle, IPCBGraphicalViewInterface* View);
bool EditTextHandle(TPrimitive& Text, Byte Handle, IPCBGraphicalViewInterface* View);
bool EditDimensionEnd(TPrimitive& Dimension, Byte End, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
