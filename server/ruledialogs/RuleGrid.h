// The tree lists of the rule dialogs, answerable by the modal script as a user works them:
//
//     RulesTree=Electrical/Clearance/Clearance   focuses the node at that path (or, without a
//                                                path that matches, the first node of that text)
//     RulesList=Clearance                        focuses the row whose key column shows that text
//     RulesList=Clearance/Name=Gap               edits that row's cell under "Name" and posts it
//
// The key column is the column of rule names (the first column when none is named).
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/TreeList.h"

#include <string>

namespace trazelle {

class TBoard;

class TRuleGrid : public platform::TTreeList {
public:
    explicit TRuleGrid(platform::TComponent* Owner) : TTreeList(Owner) {}
    void SetScriptValue(const std::string& Value) override;

    // The row whose key column shows Text; nil when none.
    platform::TTreeListNode* FindRow(const std::string& Text) const;
    // The node at a "/"-separated path of texts from the top level; nil when none.
    platform::TTreeListNode* FindPath(const std::string& Path) const;
    // Edits a cell as a user does: the editor opened on it, the text set and posted.
    bool EditCell(platform::TTreeListNode* Row, Integer Column, const std::string& Text);
    // The node (anywhere in the tree) whose data is Data; nil when none.
    platform::TTreeListNode* FindData(const void* Data) const;

private:
    Integer KeyColumn() const;
};

// The changes a rule dialog makes on a live board, made as one command: the board's undo takes
// them back in one step, also inside a host command (the dialog is a command nested in it).
class TBoardCommandScope {
public:
    explicit TBoardCommandScope(TBoard* Board);
    ~TBoardCommandScope();
    TBoardCommandScope(const TBoardCommandScope&) = delete;
    TBoardCommandScope& operator=(const TBoardCommandScope&) = delete;

private:
    TBoard* FBoard;
    bool FBegun;
};

}  // namespace trazelle
