#include "editing/PlaceObject.h"

#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/NameStepping.h"
#include "editing/OtherEditors.h"
#include "formats/DefaultPrimitives.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <memory>

namespace trazelle {

namespace {

constexpr Integer ActionSelect = 5;

bool HasParameter(const std::string& Parameters, std::string_view Key) {
    std::string Value;
    return GetParameter(Parameters, Key, Value);
}

// The new object joins the board. Placed interactively it also takes the net its connections
// share (copper only), becomes the only selected object when it may be selected, and the
// robots are told at once (the online check, the connections).
TPrimitive* AddPlaced(TBoard& Board, const TPrimitive& Placed, bool Interactive) {
    // A dimension is copied with replicas of its own children: a leader, datum or baseline
    // has as many as its references need, which a fresh one of its kind does not.
    std::unique_ptr<TPrimitive> Copy = Placed.Replicate(Placed.ObjectId != eDimensionObject);
    Copy->SetBoard(&Board);
    Copy->SetEnabled(true);
    Copy->SetSelectedBit(false);
    Copy->Validate();
    TPrimitive* Added = Board.AddNewPrimitive(std::move(Copy));
    if (!Added) return nullptr;
    const TObjectId Id = Added->ObjectId;
    if (Interactive &&
        (Id == eArcObject || Id == ePadObject || Id == eViaObject || Id == eTrackObject || Id == eFillObject))
        Added->AssignNetFromConnections();
    ViewServices().Notify(Board, *Added, TViewNotice::Show, 0, 0);
    if (Interactive && Board.Selection && CanEditPrimitive(Added, ActionSelect)) {
        Board.Selection->Clear();
        Added->SetSelected(true);
    }
    if (Interactive && Id != ePolyObject) DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, &Board);
    return Added;
}

// The kinds placed once per command: polygons and the leader, datum and baseline dimensions.
bool OnePerCommand(const TPrimitive& P) {
    if (P.ObjectId == ePolyObject) return true;
    if (const auto* D = dynamic_cast<const TDimension*>(&P))
        return D->DimensionKind == dkLeader || D->DimensionKind == dkDatum || D->DimensionKind == dkBaseline;
    return false;
}

// Pads off MultiLayer and every kind but vias and components go on the view's current layer.
void TakeCurrentLayer(TPrimitive& P, IPCBGraphicalViewInterface& View) {
    const bool KeepsLayer = P.ObjectId == eViaObject || P.ObjectId == eComponentObject ||
                            (P.ObjectId == ePadObject && P.Layer == eMultiLayer);
    if (!KeepsLayer) P.Layer = TLayer(View.GetCurrentLayer());
}

// What the placement changed of its copy goes back into the template, which stays where it
// was.
void WriteBack(const TPrimitive& Work, TPrimitive& Template) {
    const Coord X = Template.GetX(), Y = Template.GetY();
    TBoard* const Board = Template.Board;
    // A footprint the template still held is its own to free (no board holds it).
    if (auto* C = dynamic_cast<TComp*>(&Template)) C->RemoveAndFreeChildren();
    Work.CopyTo(Template, true);
    Template.SetBoard(Board);
    Template.SetKeepout(false);
    Template.MoveByXY(X - Template.GetX(), Y - Template.GetY());
}

// The dimension template that the parameter DimensionKind names: kinds 1 to 7, 9 and 10 their
// own, anything else (8, NONE, an unknown name, none given) the earlier form. Only the earlier
// form is placed from parameters; for every other kind the parameters are dropped, so that it
// is always placed step by step.
const TPrimitive* DimensionTemplate(std::string& Parameters) {
    Byte Kind = dkOriginal;
    if (!GetDimensionKindParameter(Parameters, "DimensionKind", Kind) || Kind < dkLinear || Kind > dkRadialDiameter)
        Kind = dkOriginal;
    if (Kind == dkOriginal)
        RemoveParameter(Parameters, "DimensionKind");
    else
        Parameters.clear();
    if (const TPrimitive* Template = ModuleDefaultDimension(Kind)) return Template;
    return Kind == dkOriginal ? ModuleDefaultPrimitive(eDimensionObject) : nullptr;
}

}  // namespace

void AdvanceDefaultDesignator(TPrimitive& Template, const TBoard& Board, const std::string& Parameters) {
    if (auto* Pad = dynamic_cast<TPad*>(&Template)) {
        if (HasParameter(Parameters, "Name") || HasParameter(Parameters, "Designator")) return;
        std::string Name = Pad->GetName();
        if (StepName(Name, "1", PadNameCapacity)) Pad->SetName(Name);
    } else if (auto* C = dynamic_cast<TComp*>(&Template)) {
        if (HasParameter(Parameters, "Designator.Text") || !C->Designator) return;
        const std::string Next = NextFreeDesignator(Board, C->Designator->GetText());
        if (Next != C->Designator->GetText()) C->Designator->SetText(Next);
    }
}

TPrimitive* PlaceObject(TBoard& Board, IPCBGraphicalViewInterface* View, TObjectId Kind, std::string Parameters,
                        Integer Mode) {
    // The defaults are the module's own objects; the place command is what changes them (the
    // stepped names), so it takes the one it places from as its own. The dimension kind
    // chooses the template; it is no parameter of the dimension itself.
    auto* Template = const_cast<TPrimitive*>(Kind == eDimensionObject ? DimensionTemplate(Parameters)
                                                                      : ModuleDefaultPrimitive(Kind));
    if (!Template) return nullptr;
    if (Kind == eComponentObject) SetStatusPaneText(2, "Placing Component");
    if (Kind == eRuleObject) SetStatusPaneText(2, "Defining Room");

    std::unique_ptr<TPrimitive> Work = Template->Replicate(true);
    Work->SetBoard(&Board);
    TPrimitive* Last = nullptr;
    std::string Text = Parameters;
    if (Work->SetStateFromText(Text)) {
        Work->Validate();
        if (Work->PlaceFromParameters(Parameters, View)) {
            Last = AddPlaced(Board, *Work, false);
            if (Last) AdvanceDefaultDesignator(*Work, Board, Parameters);
        }
    } else if (TGraphicallyEditPrimitive* Editor = EditorOf(*Work); View && Editor) {
        auto* CompEditor = dynamic_cast<TGraphicallyEditComp*>(Editor);
        if (CompEditor) CompEditor->AskFirst = true;
        std::string Refused;  // the footprint source refused last
        for (;;) {
            TakeCurrentLayer(*Work, *View);
            const Integer Answer = Editor->PlaceInteractively(*Work, Mode, View);
            if (Answer == PlaceResult::Placed) {
                if (TPrimitive* Added = AddPlaced(Board, *Work, true)) {
                    Last = Added;
                    AdvanceDefaultDesignator(*Work, Board, Parameters);
                }
                if (OnePerCommand(*Work)) break;
            }
            // A component whose move was given up, or whose footprint was not found, asks what
            // to place again; the same footprint refused twice running ends the command rather
            // than asking for ever (an unattended dialog answers with what it was given).
            if (Answer == PlaceResult::StepFailed && CompEditor) {
                const std::string Source = static_cast<TComp&>(*Work).Pattern.GetText();
                if (CompEditor->FootprintRefused && Source == Refused) break;
                Refused = CompEditor->FootprintRefused ? Source : std::string();
                CompEditor->AskFirst = true;
            }
            View->UpdateNow();
            if (Answer == PlaceResult::Cancelled) break;
        }
        if (CompEditor) CompEditor->AskFirst = false;
    }
    Work->SetKeepout(false);
    // A working component is on no board: the footprint primitives it loaded are its own to
    // free, and the template keeps none of them (it names its footprint, it holds none).
    if (auto* Group = dynamic_cast<TGroup*>(Work.get()); Group && !Group->GetInBoard()) {
        Group->SetBoard(nullptr);
        Group->FreeAllPrimitives();
        Group->SetBoard(&Board);
    }
    if (!(GlobalSystemOptions && GlobalSystemOptions->DefaultPrimsPermanent)) WriteBack(*Work, *Template);
    if (Kind == eComponentObject || Kind == eRuleObject) SetStatusPaneText(2, " ");
    return Last;
}

void RegisterPlaceObjectCommands() {
    auto Place = [](TObjectId Kind) {
        return [Kind](const TServiceCommand& Command, std::string&) {
            if (!Command.Board) return false;
            PlaceObject(*Command.Board, Command.View, Kind, Command.Parameters, 0);
            return true;
        };
    };
    RegisterEditingCommand("PlacePad", {}, Place(ePadObject));
    RegisterEditingCommand("PlaceFill", {}, Place(eFillObject));
    RegisterEditingCommand("PlaceString", {}, Place(eTextObject));
    RegisterEditingCommand("PlaceCoordinate", {}, Place(eCoordinateObject));
}

}  // namespace trazelle
