/*
 * Splits a track into two pieces joined at the cursor, with a modal handler moving the joint.
 * BreakTrackInteractively replicates the track, hides the original and opens the modify bracket,
 * then runs the handler on both objects. The handler's constructor shapes the two pieces around
 * the pick point, and after each dispatched event AfterDispatch moves the joint end of both to the
 * cursor. TrackEnd and CopyEnd tell which end that is and must stay in step with any exchange of
 * ends. The replica stays owned by BreakTrackInteractively until a commit hands it to the board.
 */
#include "editing/BreakTrack.h"

#include "editing/EditingCommands.h"
#include "editing/Location.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "rules/ObjectCheck.h"
#include "rules/ViolationReport.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

namespace trazelle {

namespace {

void SetEnd(TTrack& T, Byte End, Coord X, Coord Y) {
    (End == 0 ? T.X1 : T.X2) = X;
    (End == 0 ? T.Y1 : T.Y2) = Y;
}

// Puts the moving end on the point; when the track's validation will exchange its ends, the
// moving end becomes the other one.
void FollowEnd(TTrack& T, Byte& End, Coord X, Coord Y) {
    SetEnd(T, End, X, Y);
    // With the second end moving on a track from X 100 to X 500, a cursor at X 50 gives X2 = 50 <
    // X1 = 100, so End turns from 1 to 0. Without this the next event would move the fixed end.
    // Coincident ends do not flip.
    if (T.X2 < T.X1 || (T.X2 == T.X1 && T.Y2 < T.Y1)) End = End == 0 ? 1 : 0;
}

void UpdateNowWithoutInterrupt(TBoard& Board) {
    DisableRedrawInterrupt();
    auto Enable = platform::ScopeExit([] { EnableRedrawInterrupt(); });
    ViewManagerServices().UpdateNow(Board);
}

}  // namespace

TBreakTrackModalEventHandler::TBreakTrackModalEventHandler(TBoard* ABoard, Coord PX, Coord PY, TTrack* ACopy,
                                                           TTrack* ATrack, IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ATrack), Track(ATrack), Copy(ACopy) {
    if (!Track || !Copy) return;
    CopyEnd = 0;
    // At an end of the track the copy shrinks to a point there and the track keeps its shape.
    // Breaking (0,0)-(100,0) at (0,0) and moving to (30,40) leaves the track from (30,40) to
    // (100,0) and the copy between (0,0) and (30,40).
    if (PX == Track->X1 && PY == Track->Y1) {
        TrackEnd = 0;
        Copy->X1 = Copy->X2 = PX, Copy->Y1 = Copy->Y2 = PY;
    } else if (PX == Track->X2 && PY == Track->Y2) {
        TrackEnd = 1;
        Copy->X1 = Copy->X2 = PX, Copy->Y1 = Copy->Y2 = PY;
    } else {
        TrackEnd = 1;
        // The copy still holds the track's original second end, so it covers the part from the
        // break point to there.
        SetEnd(*Copy, 0, PX, PY);
        SetEnd(*Track, 1, PX, PY);
    }
}

void TBreakTrackModalEventHandler::AfterDispatch() {
    if (Track && Copy && View) {
        const Coord X = View->GetLocationX(), Y = View->GetLocationY();
        FollowEnd(*Track, TrackEnd, X, Y);
        FollowEnd(*Copy, CopyEnd, X, Y);
        // Validated right after FollowEnd, so that the copy's coordinates agree with the CopyEnd
        // it has just predicted.
        Copy->Validate();
    }
    TGraphicallyEdit::AfterDispatch();
}

void TBreakTrackModalEventHandler::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Board || !Track || !Copy) return;
    ViewServices().Notify(*Board, *Track, TViewNotice::Invert, 0, 0);
    ViewServices().Notify(*Board, *Copy, TViewNotice::Invert, 0, 0);
}

void TBreakTrackModalEventHandler::CollectViolations() {
    TGraphicallyEdit::CollectViolations();
    if (!Copy || !Report) return;
    CheckPrimitiveRules(Copy, Report.get(), false);
    // The copy is destroyed when the break is cancelled, so the report must not keep references to
    // it.
    Report->RemovePrimitiveReferences(Copy);
}

bool BreakPrimitive(IPCBGraphicalViewInterface* View, TBoard* Board, TPrimitive* Primitive) {
    if (!Primitive || Primitive->ObjectId != eTrackObject) return false;
    auto* Track = dynamic_cast<TTrack*>(Primitive);
    return Track && BreakTrackInteractively(View, Board, Track);
}

bool BreakTrackInteractively(IPCBGraphicalViewInterface* View, TBoard* Board, TTrack* Track) {
    if (!View || !Board || !Track) return false;
    // Replicated before the handler's constructor moves any end; the copy needs the original
    // second end.
    std::unique_ptr<TPrimitive> Replica = Track->Replicate(false);
    auto* Copy = dynamic_cast<TTrack*>(Replica.get());
    if (!Copy) return false;
    Copy->Board = Board;
    Track->SetVisible(false);
    if (Track->GetInBoard()) ViewManagerServices().RepaintPrimitive(*Board, *Track);
    UpdateNowWithoutInterrupt(*Board);
    // Must precede the handler, whose constructor may already change the track.
    Track->BeginModify();
    DispatchPCBEvent(Track, nullptr, TPCBEventCode::BeginModify, nullptr);
    bool Committed = false;
    {
        // The inner scope ends the handler while both tracks it points to are still alive.
        TBreakTrackModalEventHandler Handler(Board, View->GetPickX(), View->GetPickY(), Copy, Track, View);
        Committed = Handler.Execute();
    }
    if (Committed) {
        Copy->Validate();
        // Ownership passes to the board here; Copy remains usable as a plain pointer for the
        // repaint.
        Board->AddPrimitive(Replica.release());
        ViewManagerServices().RepaintPrimitive(*Board, *Copy);
        Track->EndModify();
        DispatchPCBEvent(Track, nullptr, TPCBEventCode::EndModify, nullptr);
    } else {
        DispatchPCBEvent(Track, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
        Replica.reset();
    }
    Track->Validate();
    Track->SetVisible(true);
    ViewManagerServices().RepaintPrimitive(*Board, *Track);
    ViewManagerServices().UpdateNow(*Board);
    return Committed;
}

void RegisterBreakTrackCommands() {
    // BreakTrack: tracks chosen one after another, each broken where it was chosen.
    RegisterEditingCommand("BreakTrack", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        TBoard& Board = *Command.Board;
        IPCBGraphicalViewInterface& View = *Command.View;
        Coord X = 0, Y = 0;
        while (ChooseLocationInView(&Board, &View, "Choose a track", X, Y)) {
            TPrimitive* Track = Board.FindObjectAt(X, Y, MakeObjectSet({eTrackObject}), LayerSet::All(), 2);
            if (!Track) continue;
            // BreakTrackInteractively takes the break point from the view's pick location, so it
            // must be set first.
            View.SetPickX(X);
            View.SetPickY(Y);
            BreakPrimitive(&View, &Board, Track);
            DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, &Board);
        }
        return true;
    });
}

}  // namespace trazelle
