// The query builder dialog "Query Helper": a tree of function categories, the functions (or
// objects) of the chosen category with their descriptions and a mask that filters them,
// buttons that insert operators, a syntax check, and the query memo with call tips and value
// lists (MemoHints.h). F1 asks the host's help for the topic of the function at hand.
//
// TExpressionBuilder knows only the engine; the board's builder (BoardQueryBuilder.h) adds the
// board's object lists and gives the call tips the board.
//
//     auto* B = platform::TComponent::Create<TExpressionBuilder>(nullptr, Lines, &Engine);
//     if (B->ShowModal() == platform::mrOk) Lines.Assign(B->GetExpressionLines());
//     delete B;
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/CodeMemo.h"
#include "platform/gui/TreeList.h"
#include "server/Rt_forms.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TExpressionEngine;
class TPrimitive;

// One insertable item: a function, or a board object of an object list (Target).
struct TExpressionItem {
    std::string Name;
    std::string Description;
    TPrimitive* Target = nullptr;  // not owned
    Integer ParamCount = 0;  // 0 inserts the bare name
};

struct TExpressionCategory {
    std::string Name;  // shown in the category tree
    std::string Group;  // the top-level row it is shown under
    std::string Key;  // the name it was asked for by ("_Trigonometry" for "Trigonometry")
    std::vector<std::unique_ptr<TExpressionItem>> Items;
    TExpressionItem& AddItem(std::string Name, std::string Description, Integer ParamCount = 0,
                             TPrimitive* Target = nullptr);
};

// The help topic of a name in a category ("/Group/Category/Name.htm", blanks as "_", "/" in
// the category's name as "_and_"); without a category "/Name.htm".
std::string GetHelpTopic(const TExpressionCategory* Category, const std::string& Name);
inline constexpr const char* QueryMainTopic = "/QueryMain.htm";
// The query help file: "Help\QueryRef.chm" in the host program's folder.
std::string QueryHelpFileName();
// Hands the topic of the query help file to the host's help; nothing without a host.
void ShowQueryHelp(const std::string& Topic);

class TExpressionBuilder : public TServerDialog {
public:
    static constexpr const char* SystemGroup = "System Functions";

    // Engine is not owned and must outlive the dialog.
    TExpressionBuilder(platform::TComponent* Owner, const platform::TStrings& Lines, TExpressionEngine* Engine);
    ~TExpressionBuilder() override;

    // The memo's lines (read after OK).
    const platform::TStrings& GetExpressionLines() const { return Memo->Lines(); }

    // ---- the operations a builder of a vocabulary may change
    // The board handed to the value lists of the call tips.
    virtual TBoard* GetHintContext() { return nullptr; }
    virtual bool HintsEnabled() { return true; }
    virtual bool GroupHasNoHelpTopics(const std::string& /*GroupName*/) { return false; }
    virtual void FillCategories();
    virtual std::string GetFunctionGroupName() { return "PCB Functions"; }

    // ---- what the dialog does
    // OnShow: the categories and the category tree.
    void FormShow();
    void AddEngineCategories();
    void AddSystemCategories();
    // The category of that name (case ignored), or a new one: a name beginning with "_" loses
    // it and goes under "System Functions", another goes under GetFunctionGroupName.
    TExpressionCategory& FindOrAddCategory(const std::string& Name);
    TExpressionCategory& AddCategory(std::string Name, std::string Group);
    void FillCategoryGrid();
    void FillItemGrid();
    // The mask: "*" for an empty box, else the text with "*" appended unless it ends in one.
    std::string GetMask() const;
    // The name, with "(", ParamCount-1 times " ," and ")" for a function with parameters; an
    // object's name in quotes.
    static std::string GetInsertText(const TExpressionItem& Item);
    // Inserts at the memo's caret; the caret goes just after the first "(" of the text.
    void InsertAtCaret(const std::string& Text);
    // A double click on either grid (and a new node of the category tree): a category row
    // shows its items, an item row is inserted, a group row does nothing.
    void GridDblClick(platform::TTreeList& Grid);
    void Button_AddStructureClick(Integer Tag);
    void Button_CheckSyntaxClick();
    // F1: the topic of the focused item, of the word at the memo's caret, or the main topic.
    std::string HelpTopicFor(platform::TControl* Control);
    void ShowHelp(platform::TControl* Control) override;

    TExpressionEngine* Engine() const { return FEngine; }
    const std::vector<std::unique_ptr<TExpressionCategory>>& Categories() const { return FCategories; }
    TExpressionCategory* CurrentCategory() const { return FCurrentCategory; }
    bool ItemChosen() const { return FItemChosen; }

    platform::TCodeMemo* Memo;
    platform::TTreeList* Grid_Categories;
    platform::TTreeList* Grid_Custom;
    platform::TEdit* Edit_Mask;
    platform::TButton* Button_Ok;
    platform::TButton* Button_Cancel;
    platform::TButton* Button_CheckSyntax;

    // The eighteen operator buttons: caption and the text inserted, by tag 1 to 18.
    struct TOperator {
        const char* Caption;
        const char* Text;
    };
    static const TOperator Operators[18];

private:
    void MemoKeyDown(std::uint16_t& Key, platform::TShiftState Shift);
    TExpressionEngine* FEngine;
    std::vector<std::unique_ptr<TExpressionCategory>> FCategories;
    TExpressionCategory* FCurrentCategory = nullptr;
    bool FItemChosen = false;
    bool FFilled = false;
};

}  // namespace trazelle
