/*
 * Looks up placed components and pads by walking the board, and runs the dialog in which the user
 * names a component. The two exact finders compare text as it stands, while the dialog loop
 * compares upper-cased text. A question mark leads from the dialog to the pick list, and the
 * designator cut from the picked entry goes back into the same search as typed text.
 */
#include "formats/ComponentLookups.h"

#include "model/base/Recycle.h"
#include "model/base/ServerHelpers.h"
#include "model/base/StringTable.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"

#include <vector>

namespace trazelle {

namespace {

constexpr std::size_t DesignatorKeyLength = 12;
constexpr std::size_t MaxFound = 32;
// "U1 (Voltage regulator)" is cut to "U1 (Voltage regula", so an entry may lack its closing
// bracket.
constexpr std::size_t PickEntryLength = 18;

std::string DesignatorText(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }
std::string CommentText(const TComp& C) { return C.Comment ? C.Comment->GetText() : std::string(); }

}  // namespace

TComp* FindComponentByDesignatorExact(TBoard& Board, std::string_view Designator) {
    TComp* Found = nullptr;
    Board.ForEachComponent([&](TPrimitive* P) {
        auto* C = dynamic_cast<TComp*>(P);
        // The walk visits every component, so the test on Found is what keeps the first match.
        if (!Found && C && DesignatorText(*C) == Designator) Found = C;
    });
    return Found;
}

TPad* FindPadByNameExact(TBoard& Board, const TGroup* Group, std::string_view Name) {
    TPad* Found = nullptr;
    const auto Visit = [&](TPrimitive* P) {
        auto* Pad = dynamic_cast<TPad*>(P);
        if (!Found && Pad && Pad->Name.View() == Name) Found = Pad;
    };
    if (Group)
        Group->ForEachChild(Visit);
    else
        Board.ForEachPad(Visit);
    return Found;
}

std::string ChooseComponentFromList(TBoard& Board) {
    ClearPickList();
    Board.ForEachComponent([](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P)) {
            std::string Entry = DesignatorText(*C) + " (" + CommentText(*C) + ")";
            if (Entry.size() > PickEntryLength) Entry.resize(PickEntryLength);
            AddPickListItem(Entry);
        }
    });
    if (GetPickListCount() == 0) {
        ShowNoComponentsPlaced();
        return {};
    }
    SetPickListDefault(LoadResString(159), 2);
    const Integer Index = PickFromList();
    std::string Entry;
    if (Index < 0 || !GetPickListItem(Index, Entry)) return {};
    const std::size_t Bracket = Entry.find('(');
    // Only the opening bracket is searched for, since the closing one may be cut off: "U1 (Voltage
    // regula" has it at 3 with a space before it, and 2 characters stay, "U1".
    if (Bracket != std::string::npos) Entry.resize(Bracket > 0 && Entry[Bracket - 1] == ' ' ? Bracket - 1 : Bracket);
    return platform::Trim(Entry);
}

TComp* AskComponentByDesignator(TBoard& Board) {
    for (;;) {
        std::string Text = "?";
        if (!EditStringDialog(Text, LoadResString(36))) return nullptr;
        // The dialog starts with "?", so confirming it unchanged opens the list.
        if (!Text.empty() && Text[0] == '?') {
            Text = ChooseComponentFromList(Board);
            if (Text.empty()) return nullptr;
        }
        const std::string Key = platform::UpperCase(std::string_view(Text).substr(0, DesignatorKeyLength));
        std::vector<TComp*> Found;
        Board.ForEachComponent([&](TPrimitive* P) {
            auto* C = dynamic_cast<TComp*>(P);
            if (C && Found.size() < MaxFound && platform::UpperCase(DesignatorText(*C)) == Key) Found.push_back(C);
        });
        if (!Found.empty()) return Found.front();
        // After the message the loop asks again, starting from "?".
        ShowComponentNotFound();
    }
}

}  // namespace trazelle
