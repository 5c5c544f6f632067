/*
 * Renumbers the designators of a board's components in position order and writes the old and new
 * names to a report; a second command swaps the two halves of names such as 023_007. RunReAnnotate
 * reads the command and hands over to ReAnnotateBoard, which sorts the components with
 * CompareComponentPositions, counts per prefix and gathers the renames. Only once the report is
 * written does SetDesignator change the texts.
 */
#include "tools/board/ReAnnotate.h"

#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "services/dialogs/DialogServices.h"
#include "services/dialogs/ToolRecords.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "tools/BoardToolCommands.h"
#include "tools/ToolFiles.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

namespace trazelle {

namespace {

constexpr Coord CellSize = 1000000;  // 100 mil

int Sign(Integer V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

std::string Designator(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }

// Pads to three digits: 7 gives 007, while 1234 stays as it is.
std::string Padded(Integer V) {
    std::string S = std::to_string(V);
    if (S.size() < 3) S.insert(0, 3 - S.size(), '0');
    return S;
}

// Gives the component its new designator inside one modify bracket of the text.
void SetDesignator(TBoard& Board, TComp& C, const std::string& Text) {
    TText* T = C.Designator.get();
    if (!T) return;
    ViewManagerServices().RepaintPrimitive(Board, C);
    DispatchPCBEvent(T, nullptr, TPCBEventCode::BeginModify, nullptr);
    T->SetText(Text);
    C.Validate();
    ViewManagerServices().RepaintPrimitive(Board, C);
    DispatchPCBEvent(T, nullptr, TPCBEventCode::EndModify, nullptr);
}

std::vector<TComp*> ComponentsOf(const TBoard& Board) {
    std::vector<TComp*> List;
    Board.ForEachComponent([&](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P)) List.push_back(C);
    });
    return List;
}

}  // namespace

// The prefix is everything before the first digit, and the rest counts as a number only if it
// parses completely: U12 gives U and 12, U12A gives U and 0. A name without digits or with a
// number too large for Integer also gives 0.
void SplitDesignator(std::string_view Designator, std::string& Prefix, Integer& Number) {
    std::size_t Cut = 0;
    while (Cut < Designator.size() && !(Designator[Cut] >= '0' && Designator[Cut] <= '9')) ++Cut;
    Prefix = std::string(Designator.substr(0, Cut));
    const std::string Rest = platform::Trim(Designator.substr(Cut));
    Number = 0;
    Integer V = 0;
    const auto [End, Error] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), V);
    if (Error == std::errc() && End == Rest.data() + Rest.size() && !Rest.empty()) Number = V;
}

bool SamePrefix(std::string_view A, std::string_view B) {
    return platform::UpperCase(platform::Trim(A)) == platform::UpperCase(platform::Trim(B));
}

// A negative result puts A first. The top layer comes before the bottom layer whatever the
// positions are, and a null component equals everything.
Integer CompareComponentPositions(const TComp* A, const TComp* B, Byte Order) {
    if (!A || !B) return 0;
    if (A->Layer == eTopLayer && B->Layer == eBottomLayer) return -1;
    if (B->Layer == eTopLayer && A->Layer == eBottomLayer) return 1;
    Coord AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
    A->GetBoundingRect(AX1, AY1, AX2, AY2);
    B->GetBoundingRect(BX1, BY1, BX2, BY2);
    // Corners are compared by cell, so small offsets do not break up a row: 1200000 and 1900000
    // both fall in cell 1 and count as equal.
    const int DX = Sign(AX1 / CellSize - BX1 / CellSize);
    const int DY = Sign(AY1 / CellSize - BY1 / CellSize);
    if (DX == 0 && DY == 0) return 0;
    // Orders 0 and 1 look at X first, 2 and 3 at Y first; 1 and 3 run Y downwards. For cells (1,
    // 5) and (2, 3) order 0 puts the first ahead, order 2 the second. Other values make the
    // positions equal.
    switch (Order) {
        case 0: return DX != 0 ? DX : DY;
        case 1: return DX != 0 ? DX : -DY;
        case 2: return DY != 0 ? DY : DX;
        case 3: return DY != 0 ? -DY : DX;
        default: return 0;
    }
}

bool ReAnnotateBoard(TBoard& Board, bool AllComponents, std::string_view ReportFileName, Byte Order) {
    // The sorted container puts an item in front of the items it equals: equal positions keep
    // the reverse of the board's order.
    std::vector<TComp*> Sorted = ComponentsOf(Board);
    std::reverse(Sorted.begin(), Sorted.end());
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [Order](const TComp* A, const TComp* B) { return CompareComponentPositions(A, B, Order) < 0; });

    struct TEntry {
        std::string Prefix;
        Integer Count = 0;
    };
    std::vector<TEntry> Prefixes;
    const auto FindPrefix = [&](std::string_view P) -> TEntry* {
        for (TEntry& E : Prefixes)
            if (SamePrefix(E.Prefix, P)) return &E;
        return nullptr;
    };
    std::string Prefix;
    Integer Number = 0;
    for (const TComp* C : Sorted) {
        SplitDesignator(Designator(*C), Prefix, Number);
        if (!FindPrefix(Prefix)) Prefixes.push_back({Prefix, 0});
    }

    const bool Imperial = Board.IsImperialUnits();
    std::vector<std::pair<TComp*, std::string>> Renamed;
    std::string Report;
    for (TComp* C : Sorted) {
        if (!AllComponents && !C->GetSelected()) continue;
        const std::string Old = Designator(*C);
        SplitDesignator(Old, Prefix, Number);
        TEntry* E = FindPrefix(Prefix);
        if (!E) continue;
        // Counted even when the name turns out unchanged, so the numbers have no gaps: R2, R1, R3
        // in sorted order become R1, R2, R3, with report lines for the first two only. Prefixes r
        // and R share one counter, but each name keeps its own spelling.
        ++E->Count;
        std::string New;
        if (Order == static_cast<Byte>(TAnnotateOrder::NameFromPosition)) {
            // Position in steps of 100 mil or in whole millimetres: X at 2350 mil and Y at 700 mil
            // turn U5 into U023_007.
            const Integer X = Imperial ? CoordToMilsInt(C->X) / 100 : CoordToMMInt(C->X);
            const Integer Y = Imperial ? CoordToMilsInt(C->Y) / 100 : CoordToMMInt(C->Y);
            New = Prefix + Padded(X) + "_" + Padded(Y);
        } else {
            New = Prefix + std::to_string(E->Count);
        }
        if (New == Old) continue;
        Report += Old + " " + New + "\r\n";
        Renamed.emplace_back(C, std::move(New));
    }
    // The report first: when it cannot be written no designator changes.
    if (!WriteToolFile(ReportFileName, Report)) return false;
    for (auto& [C, New] : Renamed) SetDesignator(Board, *C, New);
    MessageListServices().OpenReport(ReportFileName);
    Board.SetModified();
    StatusBarServices().RefreshStatusBar(&Board);
    return true;
}

void ReverseDesignators(TBoard& Board, bool AllComponents) {
    for (TComp* C : ComponentsOf(Board)) {
        if (!AllComponents && !C->GetSelected()) continue;
        const std::string Old = Designator(*C);
        // Split at the first underscore: U023_007 becomes 007_U023, and A_B_C becomes B_C_A. A
        // name without one is skipped.
        const std::size_t Cut = Old.find('_');
        if (Cut == std::string::npos) continue;
        SetDesignator(Board, *C, Old.substr(Cut + 1) + "_" + Old.substr(0, Cut));
    }
    Board.SetModified();
    StatusBarServices().RefreshStatusBar(&Board);
    ViewManagerServices().RedrawAll(Board);
}

std::string DefaultWasIsFileName(const TBoard& Board) {
    const std::string Name = BoardFileNameOrDefault(Board);
    char Stamp[64] = {};
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    // The time is written with hyphens because some file systems do not allow colons in names.
    std::strftime(Stamp, sizeof Stamp, "%d-%m-%Y %H-%M-%S", &Local);
    return ChangeFileExtension(Name, "") + " " + Stamp + ".WAS";
}

// Command.Board must be set, as it is used without a test. A failed renumbering is reported
// through Reply; the return value is true on every path.
bool RunReAnnotate(const TServiceCommand& Command, std::string& Reply) {
    TBoard& Board = *Command.Board;
    const std::string& P = Command.Parameters;
    std::string Value;
    if (Command.Keyword == "REVERSEDESIGNATORS") {
        GetParameter(P, "Mode", Value);
        // A Mode other than SelectedComponents means the whole board.
        ReverseDesignators(Board, !platform::SameText(platform::Trim(Value), "SelectedComponents"));
        return true;
    }
    std::string File = ToolFileNameParameter(P, "Filename");
    if (File.empty()) File = DefaultWasIsFileName(Board);
    Byte Order = 0;
    if (GetParameter(P, "Method", Value)) {
        const std::string Method = platform::UpperCase(platform::Trim(Value));
        // A method name that matches no entry leaves order 0.
        for (Byte I = 0; I < AnnotateOrderCount; ++I)
            if (Method == AnnotateOrderMethods[I]) Order = I;
    } else {
        Byte Ok = 0;
        DialogLibraryServices().RunSetupAnnotateDialog(Ok, Order);
        // Leaving the dialog without confirming is no failure: the command ends with nothing
        // changed.
        if (Ok != 1) return true;
        if (Order >= AnnotateOrderCount) Order = 0;
    }
    if (!ReAnnotateBoard(Board, true, File, Order)) ToolCommandFailed(Reply);
    return true;
}

}  // namespace trazelle
