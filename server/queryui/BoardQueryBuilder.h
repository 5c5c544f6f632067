// The query builder of a board: the builder's categories (ExpressionBuilder.h) and one category
// per kind of named board object ("Nets", "Pads", the class lists, "Rules" ...), in the group
// "PCB Object Lists", whose items put the object's name into the query; the call tips' value
// lists read the same board.
//
// The call-tip registrations of the board vocabulary (RegisterBoardParamCompletions) offer
// the board's names for the membership checks that take one: nets for InNet, pads for HasPad
// and HasFootprintPad, components for every argument of InComponent, and for each class check
// the classes of its kind (never the super classes, which hold no names).
#pragma once

#include "model/base/BaseType.h"
#include "server/queryui/ExpressionBuilder.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;

class TPCBExpressionBuilder : public TExpressionBuilder {
public:
    static constexpr const char* ObjectListGroup = "PCB Object Lists";

    // Engine is a board engine of the same board; the caller owns both and frees them after
    // the dialog.
    TPCBExpressionBuilder(platform::TComponent* Owner, const platform::TStrings& Lines, TBoard* ABoard,
                          TExpressionEngine* Engine);

    TBoard* GetHintContext() override { return FBoard; }
    bool GroupHasNoHelpTopics(const std::string& GroupName) override;
    void FillCategories() override;
    // One object-list category: every object of the id on the board's object layers, in walk
    // order; for classes only those of the kind (super classes included).
    void AddObjectListCategory(Integer ObjectId, const std::string& Title, Integer ClassKind);

    TBoard* Board() const { return FBoard; }

private:
    TBoard* FBoard;
};

// Appends the identifier of every object of the id on the board; for classes only the classes
// of the kind that are not super classes.
void ListBoardObjectNames(TBoard* Board, Integer ObjectId, Integer ClassKind, std::vector<std::string>& List);

// The call-tip registrations of the board's membership checks (made when the module starts).
void RegisterBoardParamCompletions();

}  // namespace trazelle
