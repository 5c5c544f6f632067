#include "editing/GraphicalEditMove.h"

#include <memory>

#include "editing/EditingCommands.h"
#include "editing/GraphicalEdit.h"
#include "editing/GraphicalEditPolygon.h"
#include "editing/Location.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"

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

// Chooses objects of the kind one after another and moves each; the process ends when the
// choice is given up.
bool MoveChosenObjects(const TServiceCommand& Command, TObjectId Kind, const char* Prompt) {
    if (!Command.Board || !Command.View) return false;
    TBoard& Board = *Command.Board;
    IPCBGraphicalViewInterface& View = *Command.View;
    Coord X = 0, Y = 0;
    while (ChooseLocationInView(&Board, &View, Prompt, X, Y)) {
        TPrimitive* Object = Board.FindObjectAt(X, Y, MakeObjectSet({Kind}), ShownLayers(View), 1);
        if (!Object) continue;
        MovePrimitiveInteractively(Board, View, *Object);
    }
    LocationStartMode = 0;
    return true;
}

}  // namespace

bool MovePrimitiveInteractively(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive& Primitive) {
    SetStatusPaneText(2, MovingText(Primitive));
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
        {"COMPONENT", eComponentObject, "Choose Component"}, {"TRACK", eTrackObject, "Choose Track"},
        {"ARC", eArcObject, "Choose Arc"},                   {"VIA", eViaObject, "Choose Via"},
        {"FILL", eFillObject, "Choose Fill"},                {"STRING", eTextObject, "Choose Text"},
        {"POLYGON", ePolyObject, "Choose Polygon"},
    };
    for (const auto& M : Moves)
        RegisterEditingCommand("MoveObject", M.Keyword, [M](const TServiceCommand& Command, std::string&) {
            return MoveChosenObjects(Command, M.Kind, M.Prompt);
        });
}

}  // namespace trazelle
