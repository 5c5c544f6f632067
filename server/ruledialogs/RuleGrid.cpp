/*
 * Drives a tree list by text, for a script. SetScriptValue tries the value as a row's text, then
 * as a cell edit, then as a path, and leaves the rest to the base class; the first reading that
 * fits wins. The file also holds the scope object that brackets changes in a board process.
 */
#include "server/ruledialogs/RuleGrid.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "rules/RuleLists.h"
#include "services/server/ProcessControl.h"

namespace trazelle {

namespace {

// Searches depth first: a child is tested before its own descendants, and the first match ends the
// search.
platform::TTreeListNode* FindDataBelow(platform::TTreeListNode& Node, const void* Data) {
    for (Integer I = 0; I < Node.Count(); ++I) {
        platform::TTreeListNode* C = Node.Items(I);
        if (C->Data == Data) return C;
        if (platform::TTreeListNode* F = FindDataBelow(*C, Data)) return F;
    }
    return nullptr;
}

}  // namespace

Integer TRuleGrid::KeyColumn() const {
    const platform::TTreeListColumn* C = ColumnByName(ColumnRuleName);
    return C ? C->Index() : 0;
}

platform::TTreeListNode* TRuleGrid::FindRow(const std::string& Text) const {
    const Integer Key = KeyColumn();
    for (platform::TTreeListNode* N : VisibleNodes())
        if (N->Values(Key) == Text) return N;
    return nullptr;
}

// Matches column 0 exactly, one level per part. "Electrical/Clearance" is cut at 10, so
// "Electrical" is sought at the top level and "Clearance" among its children. An empty path gives
// nil, and a text that itself contains a slash cannot be reached.
platform::TTreeListNode* TRuleGrid::FindPath(const std::string& Path) const {
    platform::TTreeListNode* Node = nullptr;
    std::string_view Rest = Path;
    while (!Rest.empty()) {
        const std::size_t Cut = Rest.find('/');
        const std::string Part(Rest.substr(0, Cut));
        Rest = Cut == std::string_view::npos ? std::string_view() : Rest.substr(Cut + 1);
        platform::TTreeListNode* Next = nullptr;
        const Integer N = Node ? Node->Count() : Count();
        for (Integer I = 0; I < N && !Next; ++I) {
            platform::TTreeListNode* C = Node ? Node->Items(I) : Items(I);
            if (C->Values(0) == Part) Next = C;
        }
        if (!Next) return nullptr;
        Node = Next;
    }
    return Node;
}

platform::TTreeListNode* TRuleGrid::FindData(const void* Data) const {
    for (Integer I = 0; I < Count(); ++I) {
        if (Items(I)->Data == Data) return Items(I);
        if (platform::TTreeListNode* F = FindDataBelow(*Items(I), Data)) return F;
    }
    return nullptr;
}

bool TRuleGrid::EditCell(platform::TTreeListNode* Row, Integer Column, const std::string& Text) {
    if (!Row) return false;
    UserClickCell(Row, -1);
    if (!ShowEditor(Row, Column)) return false;
    SetEditText(Text);
    PostEditor();
    return true;
}

void TRuleGrid::SetScriptValue(const std::string& Value) {
    // Trying the whole value first lets a row whose text contains "=" or "/" be focused instead of
    // being read as an edit.
    if (platform::TTreeListNode* Row = FindRow(Value)) {
        UserClickCell(Row, -1);
        return;
    }
    // "row/column=text": a cell edit.
    const std::size_t Eq = Value.find('=');
    // In "Clearance/Name=Gap" Eq is 14 and Slash is 9, giving row "Clearance", column "Name" and
    // text "Gap". Taking the first "=" and the last slash before it lets the new text contain both
    // signs.
    const std::size_t Slash = Eq == std::string::npos ? std::string::npos : Value.rfind('/', Eq);
    if (Slash != std::string::npos) {
        const std::string RowText = Value.substr(0, Slash);
        const std::string Caption = Value.substr(Slash + 1, Eq - Slash - 1);
        // An unknown caption falls through to the path search, but a known column whose row is
        // missing or not editable throws.
        for (Integer C = 0; C < ColumnCount(); ++C)
            if (platform::SameText(Columns(C)->Caption, Caption)) {
                if (!EditCell(FindRow(RowText), C, Value.substr(Eq + 1)))
                    throw platform::EInvalidOperation("Cannot edit \"" + Value + "\" in " + Name());
                return;
            }
    }
    if (platform::TTreeListNode* Node = FindPath(Value)) {
        UserClickCell(Node, -1);
        return;
    }
    TTreeList::SetScriptValue(Value);
}

TBoardCommandScope::TBoardCommandScope(TBoard* Board)
    : FBoard(Board), FBegun(Board && ProcessControl().BeginBoardProcess(Board)) {}

TBoardCommandScope::~TBoardCommandScope() {
    // Ends only a process this object began; with a nil board or a refused begin there is nothing
    // to close.
    if (FBegun) ProcessControl().EndBoardProcess(FBoard);
}

}  // namespace trazelle
