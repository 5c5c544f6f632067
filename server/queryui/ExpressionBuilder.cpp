/*
 * Runs the query helper dialog, in which a category tree, a masked item list and operator buttons
 * feed text into a memo. Categories are filled from the expression engine and a fixed list when
 * the dialog is first shown. Choosing a category sets FCurrentCategory and fills the item grid;
 * choosing an item or operator goes through InsertAtCaret. Grid rows hold raw pointers into
 * FCategories, so the categories must live as long as the rows. The same category and item data
 * also yield the help topic for a control.
 */
#include "server/queryui/ExpressionBuilder.h"

#include "model/base/MessageBoxes.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"
#include "query/ExpressionEngine.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/queryui/MemoHints.h"

#include <algorithm>

namespace trazelle {

namespace {

constexpr platform::TColor GroupRowColor = 0x808080;  // RGB 128, 128, 128
constexpr platform::TColor GroupTextColor = 0xFFFFFF;

template <class T>
T* Place(platform::TWinControl* Parent, const char* Name, Integer Left, Integer Top, Integer Width, Integer Height) {
    auto* C = new T(Parent);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(Left, Top, Width, Height);
    return C;
}

void AddLabel(platform::TWinControl* Parent, const char* Name, const char* Caption, Integer Left, Integer Top) {
    auto* L = Place<platform::TLabel>(Parent, Name, Left, Top, 60, 16);
    L->SetCaption(Caption);
}

// Used to strip a word taken from the memo before a help lookup; digits are dropped along with
// punctuation.
bool IsHelpLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }

}  // namespace

// ---- items, categories and topics --------------------------------------------------------------------

TExpressionItem& TExpressionCategory::AddItem(std::string AName, std::string ADescription, Integer AParamCount,
                                              TPrimitive* ATarget) {
    // Each item is allocated on its own, so the returned reference and the pointers kept in grid
    // rows stay valid when the vector grows.
    auto Item = std::make_unique<TExpressionItem>();
    Item->Name = std::move(AName);
    Item->Description = std::move(ADescription);
    Item->ParamCount = AParamCount;
    Item->Target = ATarget;
    Items.push_back(std::move(Item));
    return *Items.back();
}

// Builds the path of a help page. Group Board Tests, category Net/Pad and item Is On give
// /Board_Tests/Net_and_Pad/Is_On.htm. A slash in the category name is replaced because it would
// otherwise add a path level. Without a category the result is just /Is_On.htm.
std::string GetHelpTopic(const TExpressionCategory* Category, const std::string& Name) {
    std::string Topic;
    if (Category) {
        std::string CategoryName;
        for (char C : Category->Name) CategoryName += C == '/' ? std::string("_and_") : std::string(1, C);
        Topic = "/" + Category->Group + "/" + CategoryName;
    }
    Topic += "/" + Name;
    std::replace(Topic.begin(), Topic.end(), ' ', '_');
    return Topic + ".htm";
}

std::string QueryHelpFileName() { return GetHostFolder() + "Help\\QueryRef.chm"; }

void ShowQueryHelp(const std::string& Topic) {
    const ComPtr<IClient> Client = GetClientInterface();
    if (!Client) return;
    if (const ComPtr<IGUIManager> GUI = Client->GetGUIManager()) GUI->ShowHelpTopic(QueryHelpFileName(), Topic);
}

// ---- the dialog -----------------------------------------------------------------------------------------

const TExpressionBuilder::TOperator TExpressionBuilder::Operators[18] = {
    {"+", " + "},     {"-", " - "},     {"*", " * "},   {"/", " / "},     {"^", " ^ "},     {"Div", " Div "},
    {"Mod", " Mod "}, {"<", " < "},     {"<=", " <= "}, {">=", " >= "},   {">", " > "},     {"<>", " <> "},
    {"=", " = "},     {"And", " And "}, {"Or", " Or "}, {"Xor", " Xor "}, {"Like", "Like"}, {"'*'", "'*'"},
};

TExpressionBuilder::TExpressionBuilder(platform::TComponent* Owner, const platform::TStrings& Lines,
                                       TExpressionEngine* AEngine)
    : TServerDialog(Owner), FEngine(AEngine) {
    SetName("QueryHelper");
    SetCaption("Query Helper");
    BorderStyle = platform::TFormBorderStyle::bsDialog;
    Position = platform::TPosition::poScreenCenter;
    SetBounds(0, 0, 640, 566);

    Grid_Categories = Place<platform::TTreeList>(this, "Grid_Categories", 8, 8, 200, 292);
    Grid_Categories->AddColumn("Categories", 180);
    Grid_Categories->SetColumnSort(0, platform::TTreeListSortOrder::soAscending);
    Grid_Categories->Editing = false;
    Grid_Custom = Place<platform::TTreeList>(this, "Grid_Custom", 216, 8, 416, 260);
    Grid_Custom->AddColumn("Name", 140);
    Grid_Custom->AddColumn("Description", 260);
    Grid_Custom->SetColumnSort(0, platform::TTreeListSortOrder::soAscending);
    Grid_Custom->Editing = false;
    AddLabel(this, "Label_Mask", "Mask", 216, 278);
    Edit_Mask = Place<platform::TEdit>(this, "Edit_Mask", 256, 274, 376, 22);
    AddLabel(this, "Label_Query", "Query", 8, 308);
    Memo = Place<platform::TCodeMemo>(this, "Memo", 8, 326, 624, 130);
    Memo->WordWrap = true;
    Memo->Delimiters = "(),";
    Memo->ParamStopChars = ",)";
    Memo->Lines().Assign(Lines);

    Integer Left = 8;
    // The 18 here, the size of Operators and the range test in Button_AddStructureClick must
    // change together. Tags run from 1 to 18, so a button uses Operators[Tag - 1]. With the two
    // wider buttons for Div and Mod, the last one starts at 594 and ends at 626, inside the form's
    // 640.
    for (Integer I = 0; I < 18; ++I) {
        auto* B = Place<platform::TButton>(this, ("Button_Operator" + std::to_string(I + 1)).c_str(), Left, 464,
                                           I >= 5 && I <= 6 ? 36 : 32, 24);
        B->SetCaption(Operators[I].Caption);
        B->Tag = I + 1;
        B->TabStop = false;
        B->OnClick = [this, B](platform::TObject*) { Button_AddStructureClick(B->Tag); };
        Left += B->Width() + 2;
    }
    Button_CheckSyntax = Place<platform::TButton>(this, "Button_CheckSyntax", 8, 500, 100, 25);
    Button_CheckSyntax->SetCaption("Check Synta&x");
    Button_CheckSyntax->OnClick = [this](platform::TObject*) { Button_CheckSyntaxClick(); };
    Button_Ok = Place<platform::TButton>(this, "Button_Ok", 452, 500, 86, 25);
    Button_Ok->SetCaption("OK");
    Button_Ok->Default = true;
    Button_Ok->ModalResult = platform::mrOk;
    Button_Cancel = Place<platform::TButton>(this, "Button_Cancel", 546, 500, 86, 25);
    Button_Cancel->SetCaption("Cancel");
    Button_Cancel->ModalResult = platform::mrCancel;

    // Moving the focus in the tree runs the same code as a double-click, so a single click or an
    // arrow key is enough to list a category's items.
    Grid_Categories->OnChangeNode = [this](platform::TTreeList*, platform::TTreeListNode*, platform::TTreeListNode*) {
        GridDblClick(*Grid_Categories);
    };
    Grid_Categories->OnDblClick = [this](platform::TObject*) { GridDblClick(*Grid_Categories); };
    Grid_Categories->OnCustomDrawCell = [](platform::TTreeList*, platform::TTreeListCellDraw& Cell) {
        if (Cell.Node && Cell.Node->Level() == 0) {
            Cell.Color = GroupRowColor;
            Cell.Font.SetColor(GroupTextColor);
        }
    };
    Grid_Custom->OnDblClick = [this](platform::TObject*) { GridDblClick(*Grid_Custom); };
    // A press clears FItemChosen and GridDblClick sets it, so the release triggers call tips only
    // if GridDblClick ran since that press. Without the reset, an earlier category choice, which
    // sets the flag too, would trigger them on a plain click.
    Grid_Custom->OnMouseDown = [this](platform::TObject*, platform::TMouseButton, platform::TShiftState, Integer,
                                      Integer) { FItemChosen = false; };
    Grid_Custom->OnMouseUp = [this](platform::TObject*, platform::TMouseButton, platform::TShiftState, Integer,
                                    Integer) {
        if (FItemChosen) TriggerCallTips(*Memo);
    };
    Edit_Mask->OnChange = [this](platform::TObject*) { FillItemGrid(); };
    Memo->OnKeyDown = [this](platform::TObject*, std::uint16_t& Key, platform::TShiftState Shift) {
        MemoKeyDown(Key, Shift);
    };
    OnShow = [this](platform::TObject*) { FormShow(); };

    // The name list comes from the builder's own engine, which its vocabulary filled already.
    TMemoHint* Hint = AttachMemoHint(
        *Memo, {}, [this] { return HintsEnabled(); }, [this] { return GetHintContext(); });
    if (FEngine)
        for (const TRegisteredFunction* F : FEngine->GetRegisteredFunctions()) {
            Hint->FunctionNames.push_back(F->Name);
            Hint->FunctionHelp.push_back(F->Description);
        }
}

// The hint's callbacks hold this dialog's pointer, so the hint is detached while the dialog and
// the memo still exist.
TExpressionBuilder::~TExpressionBuilder() { DetachMemoHint(*Memo); }

void TExpressionBuilder::FormShow() {
    // OnShow can fire again when the dialog is hidden and shown. The fill steps append to
    // FCategories without clearing it, so a second run would list the functions twice.
    if (FFilled) return;
    FFilled = true;
    FillCategories();
    FillCategoryGrid();
    if (Memo->CanFocus()) Memo->SetFocus();
}

void TExpressionBuilder::FillCategories() {
    AddEngineCategories();
    AddSystemCategories();
}

TExpressionCategory& TExpressionBuilder::AddCategory(std::string Name, std::string Group) {
    auto C = std::make_unique<TExpressionCategory>();
    // Key is copied before Name is moved from; swapping the two lines would leave it with a
    // moved-from string.
    C->Key = Name;
    C->Name = std::move(Name);
    C->Group = std::move(Group);
    FCategories.push_back(std::move(C));
    return *FCategories.back();
}

TExpressionCategory& TExpressionBuilder::FindOrAddCategory(const std::string& Name) {
    for (const auto& C : FCategories)
        if (platform::SameText(C->Key, Name)) return *C;
    // A leading underscore marks a system category: _Math is shown as Math in SystemGroup. Key
    // keeps the full _Math, since the next function is matched against Key and would otherwise
    // open a second category. The empty test comes first because front on an empty string is
    // undefined.
    TExpressionCategory& C = !Name.empty() && Name.front() == '_' ? AddCategory(Name.substr(1), SystemGroup)
                                                                  : AddCategory(Name, GetFunctionGroupName());
    C.Key = Name;
    return C;
}

void TExpressionBuilder::AddEngineCategories() {
    if (!FEngine) return;
    for (const TRegisteredFunction* F : FEngine->GetRegisteredFunctions())
        FindOrAddCategory(F->Category).AddItem(F->Name, F->Description, F->ArgumentCount);
}

void TExpressionBuilder::AddSystemCategories() {
    // The last argument shapes the inserted text and is not a limit: AVG accepts many values but
    // has 1 here, so it goes in as AVG().
    TExpressionCategory& Aggregate = AddCategory("Aggregate", SystemGroup);
    Aggregate.AddItem("AVG", "Returns average value of unlimited number of arguments - x1, x2, x3 ...", 1);
    Aggregate.AddItem("MAX", "Returns maximum value of unlimited number of arguments - x1, x2, x3 ...", 1);
    Aggregate.AddItem("MIN", "Returns minimum value of input values x1, x2, x3 ...", 1);
    Aggregate.AddItem("SUM", "Returns sum of unlimited number of arguments - x1, x2, x3 ...", 1);
    Aggregate.AddItem("PROD", "Returns product of unlimited number of arguments - x1, x2, x3...", 1);
    TExpressionCategory& System = AddCategory("System", SystemGroup);
    System.AddItem("Random", "Returns random number from 0 to x - 1", 1);
    System.AddItem("Copy", "Returns substring of string", 3);
    System.AddItem("Pos", "Returns position of substring in string", 2);
    System.AddItem("Length", "Returns length of string", 1);
    System.AddItem("Pred", "Returns x - 1", 1);
    System.AddItem("Succ", "Returns x + 1", 1);
}

void TExpressionBuilder::FillCategoryGrid() {
    Grid_Categories->BeginUpdate();
    Grid_Categories->Clear();
    std::vector<std::string> Groups;
    for (const auto& C : FCategories)
        if (std::none_of(Groups.begin(), Groups.end(),
                         [&](const std::string& G) { return platform::SameText(G, C->Group); }))
            Groups.push_back(C->Group);
    for (const std::string& G : Groups) {
        platform::TTreeListNode* Row = Grid_Categories->Add();
        Row->SetValues(0, G);
        for (const auto& C : FCategories)
            if (C->Group == G) {
                platform::TTreeListNode* Child = Row->AddChild();
                Child->SetValues(0, C->Name);
                // Only category rows are given Data; GridDblClick ignores rows without it, so a
                // group row does not change the current category.
                Child->Data = C.get();
            }
    }
    Grid_Categories->Resort();
    Grid_Categories->EndUpdate();
}

// Turns the typed text into a prefix pattern: empty gives *, Len gives Len*, and *string gives
// *string*, which also finds the word in the middle. A star already at the end is not doubled.
std::string TExpressionBuilder::GetMask() const {
    std::string Mask = Edit_Mask->Text();
    if (Mask.empty()) return "*";
    if (Mask.back() != '*') Mask += '*';
    return Mask;
}

void TExpressionBuilder::FillItemGrid() {
    Grid_Custom->BeginUpdate();
    Grid_Custom->Clear();
    if (FCurrentCategory) {
        const std::string Mask = GetMask();
        // An item is listed when either its name or its description fits, so typing Returns also
        // finds items by how their description starts.
        for (const auto& Item : FCurrentCategory->Items)
            if (MatchesWildCard(Mask, Item->Name) || MatchesWildCard(Mask, Item->Description)) {
                platform::TTreeListNode* Row = Grid_Custom->Add();
                Row->SetValues(0, Item->Name);
                Row->SetValues(1, Item->Description);
                Row->Data = Item.get();
            }
    }
    Grid_Custom->Resort();
    Grid_Custom->EndUpdate();
}

std::string TExpressionBuilder::GetInsertText(const TExpressionItem& Item) {
    // An object's name goes in as a text, so that no name can change what the query says.
    if (Item.Target) return QuoteQueryText(Item.Name);
    if (Item.ParamCount <= 0) return Item.Name;
    std::string Text = Item.Name + "(";
    // Adds one comma fewer than there are parameters: Length with 1 becomes Length(), and Copy
    // with 3 becomes Copy( , ,).
    for (Integer I = 1; I < Item.ParamCount; ++I) Text += " ,";
    return Text + ")";
}

void TExpressionBuilder::InsertAtCaret(const std::string& Text) {
    if (Memo->CanFocus()) Memo->SetFocus();
    const platform::TCaretPos Start = Memo->CaretPos();
    Memo->InsertText(Text);
    // Puts the caret behind the first parenthesis, ready for an argument: Copy( , ,) inserted at
    // column 10 has it at offset 4, so the caret goes to 15. Text with a line break is excluded
    // because the sum holds only on the starting line.
    const std::size_t Paren = Text.find('(');
    if (Paren != std::string::npos && Text.find_first_of("\r\n") == std::string::npos)
        Memo->SetCaretPos(platform::TCaretPos{Start.Line, Start.Col + static_cast<Integer>(Paren) + 1});
}

void TExpressionBuilder::GridDblClick(platform::TTreeList& Grid) {
    platform::TTreeListNode* Row = Grid.FocusedNode();
    if (Row && Row->Data) {
        // The grid has to be known before the cast, since Data points to a category in one grid
        // and to an item in the other.
        if (&Grid == Grid_Categories) {
            FCurrentCategory = static_cast<TExpressionCategory*>(Row->Data);
            FillItemGrid();
        } else {
            InsertAtCaret(GetInsertText(*static_cast<TExpressionItem*>(Row->Data)));
        }
    }
    FItemChosen = true;
}

void TExpressionBuilder::Button_AddStructureClick(Integer Tag) {
    if (Tag < 1 || Tag > 18) return;
    InsertAtCaret(Operators[Tag - 1].Text);
}

void TExpressionBuilder::Button_CheckSyntaxClick() {
    if (!FEngine) return;
    int Line = 0, Column = 0;
    std::string Message;
    if (FEngine->CheckSyntax(Memo->Text(), Line, Column, Message)) {
        ShowInformation("Expression is OK!");
        return;
    }
    ShowError(Message);
    // The column is taken as counted from 1 and the line from 0, while the caret counts both from
    // 0: column 5 becomes caret column 4. A reported column of 0 is held at 0.
    Memo->SetCaretPos(platform::TCaretPos{std::max(Line, 0), std::max(Column - 1, 0)});
    if (Memo->CanFocus()) Memo->SetFocus();
}

void TExpressionBuilder::MemoKeyDown(std::uint16_t& Key, platform::TShiftState Shift) {
    if (Memo->PopupVisible()) return;  // the list takes Enter and Esc
    // Only bare Enter and Esc close the dialog; with Shift, Ctrl or Alt the key goes on to the
    // memo.
    if ((Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) != 0) return;
    if (Key == platform::VK_RETURN) {
        // Zeroing the key marks it as handled, so the memo does not act on it as well.
        Key = 0;
        SetModalResult(platform::mrOk);
    } else if (Key == platform::VK_ESCAPE) {
        Key = 0;
        SetModalResult(platform::mrCancel);
    }
}

// Picks a topic by control: the focused row for the item grid, the word at the caret for the memo,
// and the main topic for other controls or when nothing matches. Groups without topics of their
// own are never used to build a path.
std::string TExpressionBuilder::HelpTopicFor(platform::TControl* Control) {
    if (Control == Grid_Custom) {
        if (platform::TTreeListNode* Row = Grid_Custom->FocusedNode(); Row && Row->Data) {
            if (FCurrentCategory && GroupHasNoHelpTopics(FCurrentCategory->Group)) return QueryMainTopic;
            return GetHelpTopic(FCurrentCategory, static_cast<TExpressionItem*>(Row->Data)->Name);
        }
        return QueryMainTopic;
    }
    if (Control == Memo) {
        std::string Word;
        for (char C : Memo->WordAtCaret())
            if (IsHelpLetter(C)) Word += C;
        // Categories are searched in the order they were added, so the first one holding the name
        // supplies the path.
        for (const auto& C : FCategories) {
            if (GroupHasNoHelpTopics(C->Group)) continue;
            for (const auto& Item : C->Items)
                if (platform::SameText(Item->Name, Word)) return GetHelpTopic(C.get(), Word);
        }
    }
    return QueryMainTopic;
}

void TExpressionBuilder::ShowHelp(platform::TControl* Control) { ShowQueryHelp(HelpTopicFor(Control)); }

}  // namespace trazelle
