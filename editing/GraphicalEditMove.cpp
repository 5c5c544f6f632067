#include "editing/GraphicalEditMove.h"

#include "editing/BreakTrack.h"
#include "editing/DragAttached.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEdit.h"
#include "editing/GraphicalEditPolygon.h"
#include "editing/Location.h"
#include "editing/OtherEditors.h"
#include "editing/PlaceComponent.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <memory>
#include <string_view>

namespace trazelle {

namespace {

LayerSet ShownLayers(IPCBGraphicalViewInterface& View) {
    LayerSet Shown;
    for (Integer L = 1; L <= eMultiLayer; ++L)
        if (View.GetLayerShown(L)) Shown.Include(L);
    return Shown;
}

// What the status bar says while the object moves.
std::string MovingText(const TPrimitive& P) {
    if (const auto* C = dynamic_cast<const TComp*>(&P)) {
        std::string Text = "Moving Component " + C->Pattern.GetText();
        if (C->Designator) Text += " " + C->Designator->GetText();
        return Text;
    }
    std::string Description;
    P.GetDescription(Description);
    return "Moving " + Description;
}

// The special keywords of MoveObject that no routine of this version carries out.
bool IsSpecialMoveKeyword(std::string_view Keyword) {
    for (std::string_view K : {"SHEETAUTOPOSITION", "SELECTION"})
        if (Keyword == K) return true;
    return false;
}

// Moves, drags or drags by its nearer end the object chosen at (X, Y).
void MoveOneObject(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive& Object, Coord X, Coord Y, bool TrackEnd,
                   bool Drag) {
    Object.SetVisible(false);
    ViewManagerServices().RepaintPrimitive(Board, Object);
    ViewManagerServices().UpdateNow(Board);
    auto* Track = Object.ObjectId == eTrackObject ? dynamic_cast<TTrack*>(&Object) : nullptr;
    if (TrackEnd && Track) {
        // The nearer end by straight-line distance; the second one when both are as near.
        const double D1 = std::hypot(double(Track->X1) - X, double(Track->Y1) - Y);
        const double D2 = std::hypot(double(Track->X2) - X, double(Track->Y2) - Y);
        const bool First = D1 < D2;
        DragPrimitive(&View, &Board, &Object, First ? Track->X1 : Track->X2, First ? Track->Y1 : Track->Y2);
    } else if (Drag && Object.HasSameNetConnections()) {
        DragPrimitive(&View, &Board, &Object, X, Y);
    } else if (TGraphicallyEditPrimitive* Editor = EditorOf(Object)) {
        Editor->MoveInteractively(Object, &View);
    } else {
        MovePrimitiveInteractively(Board, View, Object);
    }
    Object.AssignNetFromConnections();
    Object.Validate();
    Object.SetVisible(true);
    ViewManagerServices().RepaintPrimitive(Board, Object);
    ViewManagerServices().UpdateNow(Board);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, &Board);
}

// Chooses objects of the kinds one after another and moves each; the process ends when the
// choice is given up.
bool MoveChosenObjects(const TServiceCommand& Command, ObjectSet Kinds, const char* Prompt) {
    if (!Command.Board || !Command.View) return false;
    TBoard& Board = *Command.Board;
    IPCBGraphicalViewInterface& View = *Command.View;
    const bool Component = Command.Keyword == "COMPONENT";
    const bool TrackEnd = Command.Keyword == "TRACKEND";
    bool Drag = false;
    ParameterFields().GetBooleanParameter(Command.Parameters, "DRAG", Drag);
    Coord X = 0, Y = 0;
    while (ChooseLocationInView(&Board, &View, Prompt, X, Y)) {
        TPrimitive* Object = Board.FindObjectAt(X, Y, Kinds, ShownLayers(View), 1);
        if (!Object && Component) Object = ChooseComponentByName(Board, &View);
        if (Object) {
            if (Object->ObjectId == eComponentObject && GlobalSystemOptions &&
                GlobalSystemOptions->ComponentDragMode == 0)
                Drag = false;
            if (Object->ConfirmLockedEdit()) MoveOneObject(Board, View, *Object, X, Y, TrackEnd, Drag);
        }
        LocationStartMode = 0;
        ViewManagerServices().UpdateViews(Board);
    }
    LocationStartMode = 0;
    return true;
}

// MoveObject with REROUTE: the chosen track is broken where the cursor stands, again and
// again, for as long as the user commits the breaks.
bool RerouteTracks(TBoard& Board, IPCBGraphicalViewInterface& View) {
    Coord X = 0, Y = 0;
    while (ChooseLocationInView(&Board, &View, "Choose a track", X, Y)) {
        TPrimitive* Track = Board.FindObjectAt(X, Y, MakeObjectSet({eTrackObject}), LayerSet::All(), 2);
        if (!Track) continue;
        View.SetPickX(X);
        View.SetPickY(Y);
        do {
            View.SetPickX(View.GetLocationX());
            View.SetPickY(View.GetLocationY());
            ViewManagerServices().UpdateViews(Board);
        } while (BreakPrimitive(&View, &Board, Track));
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, &Board);
    }
    return true;
}

}  // namespace

bool MovePrimitiveInteractively(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive& Primitive) {
    SetStatusPaneText(2, MovingText(Primitive));
    if (Primitive.ObjectId == eComponentObject) {
        // A component moves with its union, each member in one bracket, the reconnector
        // showing the links.
        return MoveComponentInteractively(static_cast<TComp&>(Primitive), &View);
    }
    Primitive.BeginModify();
    DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::BeginModify, nullptr);
    bool Moved = false;
    {
        // A polygon moves with its merges and clearances worked out as it goes.
        auto* Polygon = Primitive.ObjectId == ePolyObject ? dynamic_cast<TPoly*>(&Primitive) : nullptr;
        std::unique_ptr<TGraphicallyEditLocation> Process;
        if (Polygon)
            Process = std::make_unique<TGraphicallyEditLocationForPolygon>(&Board, &View, Polygon);
        else
            Process = std::make_unique<TGraphicallyEditLocation>(&Board, &View, &Primitive);
        Process->ContainsComponents = Primitive.ObjectId == eComponentObject;
        Moved = Process->Execute();
    }
    if (Moved) {
        Primitive.EndModify();
        DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::EndModify, nullptr);
    } else {
        DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
    }
    ViewServices().Notify(Board, Primitive, TViewNotice::Show, 0, 0);
    View.InvalidatePrimitive(&Primitive);
    SetStatusPaneText(2, " ");
    return Moved;
}

void RegisterGraphicalEditCommands() {
    // The object keywords whose objects move as one piece with the cursor (the per-kind
    // editors may add rows of their own for these and the other keywords).
    static constexpr struct {
        const char* Keyword;
        TObjectId Kind;
        const char* Prompt;
    } Moves[] = {
        {"COMPONENT", eComponentObject, "Moving Component"},
        {"TRACK", eTrackObject, "Choose Track"},
        {"ARC", eArcObject, "Choose Arc"},
        {"VIA", eViaObject, "Choose Via"},
        {"FILL", eFillObject, "Choose Fill"},
        {"STRING", eTextObject, "Choose Text"},
        {"POLYGON", ePolyObject, "Choose Polygon"},
        {"PAD", ePadObject, "Choose Pad"},
        {"COORDINATE", eCoordinateObject, "Choose Coordinate"},
        {"DIMENSION", eDimensionObject, "Choose Dimension"},
    };
    for (const auto& M : Moves)
        RegisterEditingCommand("MoveObject", M.Keyword, [M](const TServiceCommand& Command, std::string&) {
            return MoveChosenObjects(Command, MakeObjectSet({M.Kind}), M.Prompt);
        });
    // Every other keyword, TRACKEND among them, and none: any board object but connections.
    RegisterEditingCommand("MoveObject", {}, [](const TServiceCommand& Command, std::string&) {
        if (IsSpecialMoveKeyword(Command.Keyword)) return false;
        return MoveChosenObjects(Command, ObjectSet(0x3FF7E), "Move Any Object");
    });
    RegisterEditingCommand("MoveObject", "REROUTE", [](const TServiceCommand& Command, std::string&) {
        return Command.Board && Command.View && RerouteTracks(*Command.Board, *Command.View);
    });
}

}  // namespace trazelle
