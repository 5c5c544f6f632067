// The library document's own processes: navigating, renaming, creating, deleting, copying and
// pasting footprints, the reference point, the reports, the rule check, placing the current
// footprint on a board and bringing the boards that use it up to date.
#include "editing/BoardClipboard.h"
#include "formats/FootprintLibrary.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/FootprintRuleCheck.h"
#include "server/LibraryPanel.h"
#include "server/ProcessSupport.h"
#include "server/ProcessTable.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/ViewManager.h"
#include "server/reports/ReportCommands.h"
#include "services/server/ModuleServices.h"

#include <memory>
#include <vector>

namespace trazelle {

namespace {

// Both calls carry no object or board, only the event code. CopyComponent and ComponentRuleCheck
// use them as a pair: suspend first, then leave the resume to a scope guard, so that an early
// return or an exception cannot leave the events suspended.
void SuspendEvents() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::SuspendEvents, nullptr); }
void ResumeEvents() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::ResumeEvents, nullptr); }

// A switch parameter ("TRUE", "FALSE" or "TOGGLE", the last turning the default false over):
// whether it was given and its value.
struct TSwitch {
    // Kept apart from Value because the callers test the two separately: "NoRefresh=FALSE" is
    // present but false, which differs from no NoRefresh at all in DeleteComponentFromLibrary and
    // CreateComponent.
    bool Present = false;
    bool Value = false;
};
TSwitch ReadSwitch(std::string_view Parameters, std::string_view Key) {
    TSwitch S;
    std::string Text;
    if (!FindParameterInList(Parameters, Key, Text)) return S;
    S.Present = true;
    // Case and surrounding blanks do not matter. Other text, such as "1" or "YES", reads as false,
    // though Present is already set.
    S.Value = platform::SameText(platform::Trim(Text), "TOGGLE") || platform::SameText(platform::Trim(Text), "TRUE");
    return S;
}

// The value of the key as given, empty when missing.
std::string ValueOf(std::string_view Parameters, std::string_view Key) {
    // A missing key and a key with an empty value look the same in the answer; callers that must
    // tell them apart ask HasKey as well.
    std::string Text;
    if (!FindParameterInList(Parameters, Key, Text)) Text.clear();
    return Text;
}

bool HasKey(std::string_view Parameters, std::string_view Key) {
    std::string Text;
    return FindParameterInList(Parameters, Key, Text);
}

// Coordinate units in one mil. The square that CreateComponent shows runs from 49700 to 50300 mil,
// that is from 497,000,000 to 503,000,000 units, centred on 50000 mil.
constexpr Coord Mil = 10000;

}  // namespace

// Returns a name that the library does not hold yet. If "DIP8" is taken the next try is "DIP8 -
// duplicate", then "DIP8 - duplicate1", and from there the number at the end counts up until a
// lookup finds nothing. A free name comes back unchanged.
std::string TPCBLibDocument::UniqueFootprintName(std::string Name) const {
    if (!Library->FindFootprint(Name)) return Name;
    Name += " - duplicate";
    if (!Library->FindFootprint(Name)) return Name;
    // The digit gives the loop below a trailing number to count up.
    Name += "1";
    while (Library->FindFootprint(Name)) Name = IncrementTrailingNumberText(Name, 1);
    return Name;
}

void TPCBLibDocument::TakePanelSelection() {
    // Makes the library's current footprint follow the current row of the panel. Call it after the
    // row has moved, otherwise the library takes the old row's name.
    if (Panel) Library->SelectComponentByName(Panel->GetCurrentComponentName());
}

// ---- Navigation -----------------------------------------------------------------------------------

#define TRAZELLE_NAVIGATE(Name, SelectRow)                                        \
    void TPCBLibDocument::Name(IUnknown* /*View*/, std::string& /*Parameters*/) { \
        if (!Panel) return;                                                       \
        SelectRow;                                                                \
        TakePanelSelection();                                                     \
        Panel->UpdatePadList();                                                   \
        ZoomToBoard();                                                            \
    }
// In each of the four processes the row moves first, then the library follows, and only then are
// the pads listed and the view zoomed. The limits keep the row in the list: with 5 rows, Next on
// row 4 gives min(5, 4) = 4, and Previous on row 0 gives max(-1, 0) = 0. In an empty list the
// target row is outside the list, which SelectComponentByIndex ignores.
TRAZELLE_NAVIGATE(FirstComponent, Panel->SelectFirstComponent())
TRAZELLE_NAVIGATE(LastComponent, Panel->SelectLastComponent())
TRAZELLE_NAVIGATE(NextComponent,
                  Panel->SelectComponentByIndex(std::min(Panel->GetCurrentIndex() + 1, Panel->GetComponentCount() - 1)))
TRAZELLE_NAVIGATE(PreviousComponent, Panel->SelectComponentByIndex(std::max(Panel->GetCurrentIndex() - 1, 0)))
#undef TRAZELLE_NAVIGATE

void TPCBLibDocument::GotoLibraryComponent(IUnknown* /*View*/, std::string& Parameters) {
    std::string Name;
    if (!FindParameterInList(Parameters, "FootPrint", Name)) return;
    // Here the library is moved by name directly, not through the panel as in the navigation
    // above, so the process also works for a document without a panel.
    Library->SelectComponentByName(Name);
    if (Panel) {
        // A true HardFocus drops the selection of the other rows; otherwise they stay selected and
        // only the current row moves, so a multiple selection survives.
        if (ReadSwitch(Parameters, "HardFocus").Value)
            Panel->SelectComponentByName(Name);
        else
            Panel->FocusComponentByName(Name);
        Panel->UpdatePadList();
    }
    ZoomToBoard();
}

// ---- Names ----------------------------------------------------------------------------------------

void TPCBLibDocument::ChangeComponentName(IUnknown* /*View*/, std::string& Parameters) {
    // The footprint to rename is the panel's current row, so without a panel there is nothing to
    // work on.
    if (!Panel) return;
    const std::string Old = Panel->GetCurrentComponentName();
    TLibComponent* Footprint = Old.empty() ? nullptr : Library->FindFootprint(Old);
    if (!Footprint) return;
    std::string New;
    // A name in the parameters is put in upper case and used without a dialog; otherwise the user
    // edits the old name, and cancelling leaves the footprint as it is.
    if (FindParameterInList(Parameters, "COMPONENTNAME", New)) {
        New = platform::UpperCase(New);
    } else {
        New = Old;
        if (!EditStringDialog(New, "Rename Component")) return;
    }
    // A footprint without a name could not be found again.
    if (platform::Trim(New).empty()) return;
    // The footprint's own name counts as taken: renaming it to itself makes a duplicate name.
    New = UniqueFootprintName(New);
    Footprint->SetName(New);
    Board->SetModified();
    // The list is refilled after SetName, because the row can be found under the new name only
    // once the list shows it.
    Panel->UpdateComponentList();
    Panel->SelectComponentByName(New);
}

void TPCBLibDocument::DeleteComponentFromLibrary(IUnknown* /*View*/, std::string& Parameters) {
    if (Library->Count() == 1) {
        // The last footprint is never deleted.
        if (Panel) {
            Panel->UpdateComponentList();
            Panel->SelectFirstComponent();
        }
        return;
    }
    // The presence of the key, not its value, decides whether the user is asked: a command that
    // carries FootPrint deletes without a question.
    const bool Given = HasKey(Parameters, "FootPrint");
    std::string Name = ValueOf(Parameters, "FootPrint");
    if (Name.empty() && Panel) Name = Panel->GetCurrentComponentName();
    if (Name.empty()) return;
    // The name may come from a list that is out of date, so the panel is refilled when the library
    // does not know it.
    if (!Library->FindFootprint(Name)) {
        if (Panel) Panel->UpdateComponentList();
        return;
    }
    if (!Given && !ConfirmYesNo("Delete footprint " + Name + "?")) return;
    const TSwitch NoRefresh = ReadSwitch(Parameters, "NoRefresh");
    // Presence is tested here but the value at the end: "NoRefresh=FALSE" skips this move to the
    // neighbour and still refills the list after the deletion, while "NoRefresh=TRUE" skips both.
    if (!NoRefresh.Present && Panel) {
        // The neighbour of the deleted row becomes current: the row above, or below the first.
        Panel->UpdateComponentList();
        // The neighbour is found from the row of the name, so this must run while the footprint is
        // still in the library. Row 3 leads to row 2, row 0 to row 1.
        Panel->SelectComponentByName(Name);
        const Integer Row = Panel->GetCurrentIndex();
        Panel->SelectComponentByIndex(Row > 0 ? Row - 1 : Row + 1);
        TakePanelSelection();
    }
    Library->DeleteFootprint(Name);
    if (!NoRefresh.Value && Panel) Panel->UpdateComponentList();
    Board->SetModified();
    ZoomToBoard();
}

void TPCBLibDocument::CreateComponent(IUnknown* /*View*/, std::string& Parameters) {
    std::string Name = ValueOf(Parameters, "FootPrint");
    // Done before NewFootprint, so the new footprint cannot count as a holder of its own name. An
    // empty name is left alone, and the footprint then keeps the name NewFootprint gave it.
    if (!Name.empty()) Name = UniqueFootprintName(Name);
    TLibComponent* Footprint = Library->NewFootprint();
    if (!Name.empty()) Footprint->SetName(Name);
    const TSwitch NoRefresh = ReadSwitch(Parameters, "NoRefresh");
    if (!NoRefresh.Present && Panel) Panel->UpdateComponentList();
    // Done whatever NoRefresh says: PasteComponent relies on the new footprint being the library's
    // current one when it adds the primitives and reads the name back.
    Library->SelectComponentByName(Footprint->GetName());
    Board->SetModified();
    if (NoRefresh.Value) return;
    if (Panel) Panel->SelectComponentByName(Footprint->GetName());
    if (HasObjects())
        ZoomToBoard();
    else if (TViewManager* Views = GetViewManager(*Board))
        // The 600-mil square around the library origin.
        Views->ZoomToRect(49700 * Mil, 49700 * Mil, 50300 * Mil, 50300 * Mil);
}

// ---- Clipboard ------------------------------------------------------------------------------------

void TPCBLibDocument::CopyComponent(IUnknown* /*View*/, std::string& Parameters) {
    static constexpr const char* Actions[] = {"DoNotClear"};
    int Action = -1;
    // A false answer ends the process before the clipboard is cleared or the events are suspended.
    if (!ReadKeyword("CopyComponent", Parameters, "Action", Actions, TKeywordNeed::Optional, Action)) return;
    TClipBoard* Clipboard = ModuleClipboard();
    if (!Clipboard) {
        ReportProcessNotAvailable("CopyComponent", Parameters);
        return;
    }
    SuspendEvents();
    auto Resume = platform::ScopeExit(ResumeEvents);
    // Only the exact "DoNotClear" keeps what the clipboard holds.
    if (ValueOf(Parameters, "Action") != "DoNotClear") Clipboard->Clear();
    std::string Footprint;
    // Without a Footprint parameter the library's current footprint is copied, not the panel's
    // row.
    if (!FindParameterInList(Parameters, "Footprint", Footprint))
        Footprint = Library->Current ? Library->Current->GetName() : std::string();
    std::string Request;
    AddStringParameter(Request, "Filename", ValueOf(Parameters, "FileName"));
    AddStringParameter(Request, "Footprint", Footprint);
    TComp Component;
    Component.SetBoard(Board.get());
    LoadFootprintIntoComponent(Board.get(), Component, Request);
    // PasteComponent names the footprint it creates after this pattern text.
    Component.Pattern.SetText(Footprint);
    if (Component.Designator) Component.Designator->Layer = eTopOverlay;
    if (Component.Comment) Component.Comment->Layer = eTopOverlay;
    Clipboard->AddComponentCopy(&Component);
    // The clipboard has its own copy by now, so the primitives of this local component can be
    // freed.
    Component.FreeAllPrimitives();
}

void TPCBLibDocument::PasteComponent(IUnknown* View, std::string& Parameters) {
    TClipBoard* Clipboard = ModuleClipboard();
    if (!Clipboard) {
        ReportProcessNotAvailable("PasteComponent", Parameters);
        return;
    }
    // Collected before the work starts, because the question and the progress range need the
    // number. Children of other kinds are passed over, and the pointers stay owned by the
    // clipboard.
    std::vector<TComp*> List;
    Clipboard->ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == eComponentObject) List.push_back(static_cast<TComp*>(P));
    });
    // 100 footprints are pasted without a question, 101 ask first.
    if (List.size() > 100 && !ConfirmYesNo("Paste " + std::to_string(List.size()) + " footprints?")) return;
    ProgressBegin("Pasting Components", static_cast<Integer>(List.size()));
    auto End = platform::ScopeExit(ProgressEnd);
    for (std::size_t I = 0; I < List.size(); ++I) {
        // The clipboard keeps its component: the footprint is made from a copy of it.
        std::unique_ptr<TPrimitive> Copy = List[I]->Replicate(false);
        auto& Component = static_cast<TComp&>(*Copy);
        // Declared after Copy, so it runs before Copy is destroyed: the primitives are freed while
        // the component still exists.
        auto FreeCopy = platform::ScopeExit([&] { Component.FreeAllPrimitives(); });
        std::string Request;
        AddStringParameter(Request, "FootPrint", Component.Pattern.GetText());
        // The last footprint alone goes without NoRefresh, so CreateComponent refills the panel
        // once for the batch: of three components, the first two carry it.
        if (I + 1 < List.size()) AddStringParameter(Request, "NoRefresh", "TRUE");
        CreateComponent(View, Request);
        // The footprint is drawn unrotated, on the top side, about its reference point.
        Component.RotateAroundLocation(-Component.Rotation);
        // The side is corrected after the rotation is undone and before the move to 0, 0, so the
        // children copied below are already in their final place relative to the reference point.
        if (Component.Layer == eBottomLayer) Component.FlipLayer();
        Component.MoveToXY(0, 0);
        Component.ForEachChild([&](TPrimitive* Child) {
            std::unique_ptr<TPrimitive> Primitive = Child->Replicate(false);
            // The links to the component and net are cut together with their flags. The component
            // is a temporary copy that ends with this pass, so a link left in the footprint would
            // point to a destroyed object.
            Primitive->Component = nullptr;
            Primitive->SetInComponent(false);
            Primitive->Net = nullptr;
            Primitive->SetInNet(false);
            Primitive->SetBoard(Board.get());
            Board->AddPrimitive(Primitive.release());  // the footprint takes it from the board
        });
        // Needs the pads, so it runs only after the primitives have been added to the board.
        SetLibraryOriginToPad1(*Board);
        // The new footprint is shown, also when its name had to be made unique.
        std::string Goto;
        AddStringParameter(Goto, "FootPrint", Library->Current ? Library->Current->GetName() : std::string());
        GotoLibraryComponent(View, Goto);
        ProgressStep();
    }
    ZoomToBoard();
}

// ---- Placement and the boards that use the footprint ------------------------------------------------

void TPCBLibDocument::PlaceComponentFromLibraryEditor(IUnknown* /*View*/, std::string& Parameters) {
    const std::string Name = Panel ? Panel->GetCurrentComponentName() : std::string();
    if (Name.empty()) return;
    // A copy, so the file and footprint names added here do not show up in the caller's
    // parameters.
    std::string Request = Parameters;
    AddStringParameter(Request, "FileName", GetFileName());
    AddStringParameter(Request, "Footprint", Name);
    // The most recently opened board document of this module.
    ComPtr<IServerModule> Module;
    GetServerModuleByName("PCB", Module);
    if (!Module) return;
    ComPtr<IServerDocument> Target;
    // Counts down from the newest index and stops at the first match. Library documents are of
    // kind "PCBLIB" and so do not match.
    for (Integer I = Module->GetDocumentCount() - 1; I >= 0 && !Target; --I)
        if (ComPtr<IServerDocument> D = Module->GetDocument(I); D && platform::SameText(D->GetKind(), "PCB"))
            Target = D;
    if (!Target) return;
    ComPtr<IServerDocumentView> TargetView;
    if (const ComPtr<IClient> Client = GetClientInterface()) {
        Client->ShowDocument(Target.Get());
        TargetView = Client->GetCurrentView();
    }
    // Falls back to the board's first view when the host gives no current view or that view has no
    // focused document.
    if (!TargetView || !GetFocusedDocument(TargetView.Get())) TargetView = Target->GetView(0);
    if (const ComPtr<IPCBCommands> Board = Target.As<IPCBCommands>()) {
        Board->PlaceComponent(TargetView.Get(), Request);
        // PlaceComponent answers through the request string; only a failure is passed on to the
        // caller, whose parameters otherwise stay as they came.
        if (Request.find("Result=False") != std::string::npos) SetParameterInList(Parameters, "Result", "False");
    }
}

void TPCBLibDocument::SetupSpecctraInterface(IUnknown* /*View*/, std::string& /*Parameters*/) {
    const std::string Name = Panel ? Panel->GetCurrentComponentName() : std::string();
    const ComPtr<IServerModule> Module = GetServerModuleInterface();
    if (!Module || Name.empty()) return;
    for (Integer I = 0; I < Module->GetDocumentCount(); ++I) {
        const ComPtr<IPCBDocumentInterface> D = Module->GetDocument(I).As<IPCBDocumentInterface>();
        TBoard* Target = D ? D->GetBoard() : nullptr;
        // Without the interface Target is null, so the first test ends the condition before D is
        // used.
        if (!Target || D->GetDocumentKind() != 0) continue;
        Target->ForEachComponent([&](TPrimitive* P) {
            auto* C = static_cast<TComp*>(P);
            if (!platform::SameText(C->Pattern.GetText(), Name)) return;
            // The saved state holds an empty name, so the end of the change tells the
            // component-pattern robot that the footprint name changed: it reloads the
            // footprint from the open libraries when the process ends.
            DispatchPCBEvent(C, nullptr, TPCBEventCode::BeginModify, nullptr);
            C->Pattern.SetText("");
            // Must stand between the two SetText calls: saved after the name is back, the state
            // would equal the present one and no change of footprint would be seen.
            C->PushState();
            // The component takes the panel's spelling: a component with "dip8" matches the row
            // "DIP8" and ends up as "DIP8".
            C->Pattern.SetText(Name);
            DispatchPCBEvent(C, nullptr, TPCBEventCode::EndModify, nullptr);
        });
    }
}

// ---- Reference point, reports and the rule check ----------------------------------------------------

void TPCBLibDocument::SetComponentReference(IUnknown* View, std::string& Parameters) {
    static constexpr const char* Places[] = {"Pin1", "Pad1", "Center"};
    int Place = -1;
    if (!ReadKeyword("SetComponentReference", Parameters, "Location", Places, TKeywordNeed::Optional, Place)) return;
    // Both coordinates are needed, and together they take precedence over Location; with only one
    // of them the choice falls to Location.
    if (HasKey(Parameters, "Location.X") && HasKey(Parameters, "Location.Y")) {
        SetOrigin(View, Parameters);
    } else {
        const std::string Where = platform::UpperCase(platform::Trim(ValueOf(Parameters, "Location")));
        if (Where == "PIN1" || Where == "PAD1") {
            SetLibraryOriginToPad1(*Board);
        } else if (Where == "CENTER") {
            SetLibraryOriginToPadsCentre(*Board);
        } else {
            // The caller's parameters are held back here, so a lone Location.X does not reach
            // SetOrigin.
            std::string None;
            SetOrigin(View, None);
        }
    }
    if (TViewManager* Views = GetViewManager(*Board)) Views->RedrawAll();
    Board->SetModified();
}

void TPCBLibDocument::ReportBoardSpecs(IUnknown* View, std::string& Parameters) {
    static constexpr const char* Kinds[] = {"Component", "Library"};
    int Found = -1;
    if (!ReadKeyword("ReportBoardSpecs", Parameters, "ReportKind", Kinds, TKeywordNeed::Optional, Found)) return;
    // The general report runs first for either kind; the library's own report follows it.
    TDocument::ReportBoardSpecs(View, Parameters);
    std::string Kind = ValueOf(Parameters, "ReportKind");
    // Only a missing key means Library. A key with an empty value keeps Kind empty, matches
    // neither extension and ends the process after the general report.
    if (!HasKey(Parameters, "ReportKind")) Kind = "Library";
    const char* Extension = platform::SameText(Kind, "Component") ? "CMP"
                            : platform::SameText(Kind, "Library") ? "REP"
                                                                  : nullptr;
    if (!Extension) return;
    std::string BoardName;
    Board->GetFileName(BoardName);
    // The report is named after the library's file: "Parts.PcbLib" gives "Parts.REP" for Library
    // and "Parts.CMP" for Component.
    RunLibraryReportProcess(*Board, *Library, platform::UpperCase(Kind), FileNameWithExtension(BoardName, Extension),
                            Parameters);
}

void TPCBLibDocument::ComponentRuleCheck(IUnknown* /*View*/, std::string& Parameters) {
    // The events stay suspended for the whole check and resume when the function is left, also by
    // an exception.
    SuspendEvents();
    auto Resume = platform::ScopeExit(ResumeEvents);
    RunComponentRuleCheck(Parameters, *Library, *this);
}

}  // namespace trazelle
