/*
 * Fills the query builder's category lists and the call tips' value lists from the objects on a
 * board. Both go through WalkObjects, which visits the objects of one id; classes of different
 * kinds share a single id, so the callers narrow them by kind inside the visit. FillCategories
 * feeds a table of lists to AddObjectListCategory, while RegisterBoardParamCompletions turns a
 * table of membership functions into callbacks that end in ListBoardObjectNames. Names are read
 * from the board whenever a list is built, not cached here.
 */
#include "server/queryui/BoardQueryBuilder.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Classobj.h"
#include "platform/core/Text.h"
#include "server/queryui/MemoHints.h"

#include <algorithm>

namespace trazelle {

namespace {

// Walks the board's objects of one id on the object layers.
template <class Visit>
void WalkObjects(TBoard* Board, Integer ObjectId, Visit&& Each) {
    // Without a board nothing is visited, so callers end up with no entries rather than an error.
    if (!Board) return;
    TBoardIterator It(Board);
    It.SetObjectFilter(MakeObjectSet({ObjectId}));
    It.SetLayerFilter(LayerSet::Range(1, LastObjectLayer));
    for (TPrimitive* P = It.First(); P; P = It.Next()) Each(P);
}

// Replaces characters one for one, so the length stays the same and a "\r\n" pair becomes two
// spaces.
std::string OneLine(std::string Text) {
    std::replace(Text.begin(), Text.end(), '\r', ' ');
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    return Text;
}

}  // namespace

TPCBExpressionBuilder::TPCBExpressionBuilder(platform::TComponent* Owner, const platform::TStrings& Lines,
                                             TBoard* ABoard, TExpressionEngine* Engine)
    : TExpressionBuilder(Owner, Lines, Engine), FBoard(ABoard) {}

bool TPCBExpressionBuilder::GroupHasNoHelpTopics(const std::string& GroupName) {
    return platform::SameText(GroupName, ObjectListGroup);
}

void TPCBExpressionBuilder::FillCategories() {
    // The inherited categories are filled first, so the board lists are added after them.
    TExpressionBuilder::FillCategories();
    struct TList {
        Integer Id;
        const char* Title;
        // Matters only when Id is eClassObject; the -1 in the other rows is never compared.
        Integer ClassKind;
    };
    static constexpr TList Lists[] = {
        {eNetObject, "Nets", -1},
        {ePadObject, "Pads", -1},
        {eTextObject, "Text", -1},
        {eComponentObject, "Components", -1},
        {eDimensionObject, "Dimensions", -1},
        {eCoordinateObject, "Coordinates", -1},
        {eClassObject, "Component Classes", ckComponentClass},
        {eClassObject, "Net Classes", ckNetClass},
        {eClassObject, "Layer Classes", ckLayerClass},
        {eClassObject, "From To Classes", ckFromToClass},
        {eClassObject, "Pad Classes", ckPadClass},
        {eClassObject, "Channel Classes", ckDesignChannelClass},
        {eRuleObject, "Rules", -1},
        {eFromToObject, "From-To", -1},
        {eViolationObject, "Violations", -1},
    };
    for (const TList& L : Lists) AddObjectListCategory(L.Id, L.Title, L.ClassKind);
}

void TPCBExpressionBuilder::AddObjectListCategory(Integer ObjectId, const std::string& Title, Integer ClassKind) {
    // The category is created before the walk, so it exists even when the board has no such
    // objects.
    TExpressionCategory& Category = AddCategory(Title, ObjectListGroup);
    std::string Id, Description;
    WalkObjects(FBoard, ObjectId, [&](TPrimitive* P) {
        if (ObjectId == eClassObject) {
            const auto* Class = dynamic_cast<const TObjectClass*>(P);
            // For "Net Classes", for example, a class of kind ckPadClass is passed over here.
            if (!Class || Class->Kind != ClassKind) return;
        }
        P->GetIdentifier(Id);
        P->GetDescription(Description);
        Category.AddItem(Id, "Check for " + OneLine(Description), 0, P);
    });
}

// Appends in walk order without clearing List or removing duplicates, so names already in it stay.
void ListBoardObjectNames(TBoard* Board, Integer ObjectId, Integer ClassKind, std::vector<std::string>& List) {
    std::string Id;
    WalkObjects(Board, ObjectId, [&](TPrimitive* P) {
        if (ObjectId == eClassObject) {
            const auto* Class = dynamic_cast<const TObjectClass*>(P);
            if (!Class || Class->Kind != ClassKind || Class->SuperClass) return;
        }
        P->GetIdentifier(Id);
        List.push_back(Id);
    });
}

void RegisterBoardParamCompletions() {
    struct TRow {
        const char* Function;
        // Counts from 0, so the 1 for HasFootprintPad is its second argument; -1 stands for every
        // argument.
        Integer Index;
        const char* Description;
        bool LastParameter;
        Integer ObjectId;
        Integer ClassKind;
    };
    static constexpr TRow Rows[] = {
        {"InNet", 0, "Net name", true, eNetObject, -1},
        {"HasPad", 0, "Pad name", true, ePadObject, -1},
        {"HasFootprintPad", 1, "Pad name", true, ePadObject, -1},
        {"InComponent", -1, "Component name", false, eComponentObject, -1},
        {"InPadClass", 0, "Pad class", true, eClassObject, ckPadClass},
        {"InComponentClass", 0, "Component class", true, eClassObject, ckComponentClass},
        {"InNetClass", 0, "Net class", true, eClassObject, ckNetClass},
        {"InLayerClass", 0, "Layer class", true, eClassObject, ckLayerClass},
        {"InChannelClass", 0, "Channel class", true, eClassObject, ckDesignChannelClass},
        {"InFromToClass", 0, "From to class", true, eClassObject, ckFromToClass},
    };
    // The callback captures only the id and kind and receives the board with each call, so one
    // registration serves any board and lists the names it holds at that moment.
    for (const TRow& R : Rows)
        RegisterParamCompletion(R.Function, R.Index, R.Description, true, R.LastParameter,
                                [Id = R.ObjectId, Kind = R.ClassKind](TBoard* Board, std::vector<std::string>& List) {
                                    ListBoardObjectNames(Board, Id, Kind, List);
                                });
}

}  // namespace trazelle
