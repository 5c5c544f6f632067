// Breaking a track: the track is split at the view's pick point and the new joint follows the
// cursor until the user clicks. The track keeps one of its ends, a copy of it (added to the
// board on commit) keeps the other, and both meet at the joint. A cancel leaves the track
// exactly as it was and adds nothing. The track gets one begin-modify and exactly one
// end-modify (committed) or modify-cancelled (cancelled).
#pragma once

#include "editing/GraphicalEdit.h"

#include <memory>

namespace trazelle {

class TTrack;

class TBreakTrackModalEventHandler : public TGraphicallyEdit {
public:
    // P is the break point: at an end of the track that end and the copy's first end form
    // the joint (the copy's both ends start there); elsewhere the track ends at P and the copy
    // starts there.
    TBreakTrackModalEventHandler(TBoard* ABoard, Coord PX, Coord PY, TTrack* ACopy, TTrack* ATrack,
                                 IPCBGraphicalViewInterface* AView);

    void HandleKeyAdd() override {}
    void HandleKeySubtract() override {}
    void HandleKeyTab() override {}
    void DrawFeedback() override;
    void AfterDispatch() override;
    void CollectViolations() override;

    Byte TrackEnd = 1;  // the joint end of the track: 0 first, 1 second
    Byte CopyEnd = 0;  // the joint end of the copy
    TTrack* Track;
    TTrack* Copy;
};

// Only tracks break: any other primitive (or nil) answers false and changes nothing.
bool BreakPrimitive(IPCBGraphicalViewInterface* View, TBoard* Board, TPrimitive* Primitive);
// Breaks the track at the view's pick point; true when the break was committed.
bool BreakTrackInteractively(IPCBGraphicalViewInterface* View, TBoard* Board, TTrack* Track);

// Adds the row of BreakTrack to the editing commands.
void RegisterBreakTrackCommands();

}  // namespace trazelle
