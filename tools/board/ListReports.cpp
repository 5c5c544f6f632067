/*
 * The net, component and pin commands share the module's one pick list: each clears it, fills it
 * from the board, and has ListReportText read the names back. Nothing may refill the list between
 * those steps. An empty list or a cancelled pick counts as success, and only a failed write is
 * passed on through Result into the reply.
 */
#include "tools/board/ListReports.h"

#include "model/base/Recycle.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "services/dialogs/DialogServices.h"
#include "services/server/MessageListServices.h"
#include "tools/BoardToolCommands.h"
#include "tools/ToolFiles.h"

namespace trazelle {

namespace {

constexpr std::size_t ColumnWidth = 20;

// Cuts by bytes, not by characters.
std::string Cut(std::string Text, std::size_t Length) {
    if (Text.size() > Length) Text.resize(Length);
    return Text;
}

// The pick dialog, then the report of the list when the user picked a name.
bool PickAndReport(const TBoard& Board, std::string_view Title) {
    // A negative answer means nothing was picked. Otherwise the picked index is not used, as the
    // whole list is reported.
    if (PickFromList() < 0) return true;
    return WriteListReport(Board, Title);
}

// The command counts as handled either way; a failure shows only in the reply.
bool Result(bool Written, std::string& Reply) {
    if (!Written) ToolCommandFailed(Reply);
    return true;
}

}  // namespace

std::string ListReportText(std::string_view Title) {
    std::string Text = "\r\n";
    const Integer Count = GetPickListCount();
    std::size_t Column = 0;
    std::string Name;
    for (Integer I = 0; I < Count; ++I) {
        GetPickListItem(I, Name);
        // Three names bring Column to 20, 40 and 60; the fourth reaches 80, so a line break goes
        // first and counting restarts at 20.
        Column += ColumnWidth;
        if (Column == 4 * ColumnWidth) {
            Text += "\r\n";
            Column = ColumnWidth;
        }
        Text += Name;
        // The test also guards the unsigned subtraction, which would wrap for a name longer than
        // 20.
        if (Name.size() < ColumnWidth) Text.append(ColumnWidth - Name.size(), ' ');
    }
    if (Count == 0) Text += "NO " + std::string(Title) + "\r\n";
    return Text;
}

bool WriteListReport(const TBoard& Board, std::string_view Title) {
    const std::string FileName = ChangeFileExtension(BoardFileNameOrDefault(Board), "DMP");
    // The report is opened only once it has been written.
    if (!WriteToolFile(FileName, ListReportText(Title))) return false;
    MessageListServices().OpenReport(FileName);
    return true;
}

bool ListNetsCommand(TBoard& Board) {
    // Looks for a net before the list is cleared, so with none loaded the old list stays.
    bool Any = false;
    Board.ForEachNet([&](TPrimitive*) { Any = true; });
    if (!Any) {
        ShowNoNetsLoaded();
        return true;
    }
    SetWaitCursor();
    ClearPickList();
    Board.ForEachNet([&](TPrimitive* P) { AddPickListItem(GetNetNameOrEmpty(static_cast<TNet*>(P))); });
    SetArrowCursor();
    if (GetPickListCount() == 0) return true;
    SetPickListDefault("Nets Loaded", 1);
    return PickAndReport(Board, "Nets Loaded");
}

bool ListComponentsCommand(TBoard& Board) {
    ClearPickList();
    Board.ForEachComponent([&](TPrimitive* P) {
        const auto* C = static_cast<TComp*>(P);
        const std::string Designator = C->Designator ? C->Designator->GetText() : std::string();
        const std::string Comment = C->Comment ? C->Comment->GetText() : std::string();
        // At most 18 characters leave two blanks or more before the next column.
        AddPickListItem(Cut(Designator + " (" + Comment + ")", 18));
    });
    if (GetPickListCount() == 0) {
        ShowNoComponentsPlaced();
        return true;
    }
    SetWaitCursor();
    SetPickListDefault("Components Placed", 2);
    // Components go straight to the report, with no pick in between. The cursor is restored
    // whether or not the write succeeded.
    const bool Written = WriteListReport(Board, "Components Placed");
    SetArrowCursor();
    return Written;
}

bool ListSelectedPinsCommand(TBoard& Board) {
    // This title is read back below to head the report.
    SetPickListDefault("Selected Pins", 3);
    ClearPickList();
    Board.ForEachComponent([&](TPrimitive* P) {
        auto* C = static_cast<TComp*>(P);
        // The designator is cut first so that a long one leaves room for the pad name within 31
        // characters, as in U1-14. Without a designator the entry starts with the dash.
        const std::string Prefix = Cut(C->Designator ? C->Designator->GetText() : std::string(), 10);
        C->ForEachChild([&](TPrimitive* Child) {
            if (Child->ObjectId == ePadObject && Child->GetSelected())
                AddPickListItem(Cut(Prefix + "-" + static_cast<TPad*>(Child)->GetName(), 31));
        });
    });
    if (GetPickListCount() == 0) {
        ShowNoPinsSelected();
        return true;
    }
    std::string Title;
    GetPickListDefault(Title);
    return PickAndReport(Board, Title);
}

bool RunListNets(const TServiceCommand& Command, std::string& Reply) {
    return Result(ListNetsCommand(*Command.Board), Reply);
}

bool RunListComponents(const TServiceCommand& Command, std::string& Reply) {
    return Result(ListComponentsCommand(*Command.Board), Reply);
}

bool RunListAllSelectedPins(const TServiceCommand& Command, std::string& Reply) {
    return Result(ListSelectedPinsCommand(*Command.Board), Reply);
}

bool RunListInternalPlanePins(const TServiceCommand& Command, std::string& /*Reply*/) {
    // The plane as the dialog names its tabs' layers ("Plane1"); none given: the first plane.
    DialogLibraryServices().RunInternalPlaneInfoDialog(Command.Keyword.empty() ? std::string()
                                                                               : "Plane" + Command.Keyword);
    return true;
}

}  // namespace trazelle
