/*
 * Builds the page on which a rule is edited and runs it in a modal dialog. For each scope the memo
 * text is what gets stored; the radio group and the two combos are another view of it.
 * MemoScopeChange derives that view from the text and GroupScopeClick composes the text from the
 * view, with the choice events held back so that neither sets off the other. BuildEditPage loads
 * the texts before classifying them and names the kind's frame, by which ReadEditPage finds it
 * again. The dialog needs Prepare before it is shown, and Apply while its controls still exist.
 */
#include "server/ruleframes/WholeRuleFrame.h"

#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Forms.h"
#include "query/ExpressionEngine.h"
#include "query/ScopeParsing.h"
#include "rules/RuleLists.h"
#include "server/XPEdits2.h"
#include "server/ruleframes/RuleFrame.h"
#include "services/query/QueryEditorServices.h"
#include "services/server/StatusBarServices.h"

#include <memory>

namespace trazelle {

namespace {

// The order is that of the Scope constants of the page, because the index of the radio group is
// compared with them directly.
constexpr std::initializer_list<const char*> ScopeChoices = {"All",   "Net",           "Net Class",
                                                             "Layer", "Net and Layer", "Advanced (Query)"};
// The kinds of list FillObjects can put into a combo.
enum : Integer { FillNets = 0, FillNetClasses = 1, FillLayers = 2 };

// The name as a quoted text of the query (inner quotes doubled, so that no name can change
// what the scope says); a name typed with its quotes keeps them once. An empty text stays empty.
std::string Quoted(std::string T) {
    if (T.empty()) return T;
    // A lone quote is both the first and the last character; the length test keeps it as a name
    // instead of stripping it to nothing.
    if (T.size() >= 2 && T.front() == '\'' && T.back() == '\'') T = T.substr(1, T.size() - 2);
    return QuoteQueryText(T);
}

// Removes blanks only; tabs and line breaks at the ends stay.
std::string Trimmed(std::string_view T) {
    while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
    while (!T.empty() && T.back() == ' ') T.remove_suffix(1);
    return std::string(T);
}

// Owner and parent differ on purpose: the owner is the page or dialog as a whole, the parent the
// control in which the child is shown.
template <class T>
T* Child(platform::TWinControl& Parent, platform::TComponent* Owner, const char* Name) {
    auto* C = new T(Owner);
    C->SetName(Name);
    C->SetParent(&Parent);
    return C;
}

}  // namespace

// Lays out the controls without values; BuildEditPage fills them in. Rule may be null, in which
// case the scopes have no board to offer names from.
TWholeRule_Frame::TWholeRule_Frame(platform::TComponent* Owner, TRule* Rule) : TDialogFrame(Owner), FRule(Rule) {
    SetName("WholeRule_Frame");
    SetBounds(0, 0, 560, 520);
    SetColor(platform::clWindow);
    auto* NamePanel = Child<platform::TPanel>(*this, this, "Panel_NameComment");
    NamePanel->SetBounds(0, 0, 560, 64);
    auto* NameGroup = Child<platform::TGroupBox>(*NamePanel, this, "Group_NameComment");
    NameGroup->SetBounds(4, 0, 552, 60);
    const auto Labelled = [&](const char* LabelName, const char* Caption, const char* EditName, Integer Left,
                              Integer Width) {
        auto* L = Child<platform::TLabel>(*NameGroup, this, LabelName);
        L->SetCaption(Caption);
        L->SetLeft(Left), L->SetTop(12);
        auto* E = Child<platform::TEdit>(*NameGroup, this, EditName);
        E->SetBounds(Left, 28, Width, 21);
        // The same limit that ReadEditPage applies when it stores the three texts.
        E->MaxLength = 255;
        return E;
    };
    Edit_Name = Labelled("Label_Name", "Name", "Edit_Name", 8, 150);
    Edit_Comment = Labelled("Label_Comment", "Comment", "Edit_Comment", 166, 250);
    Edit_UniqueId = Labelled("Label1", "Unique ID", "Edit_UniqueId", 424, 120);
    // The panels stack without gaps: 64 + 160 = 224 for the second scope, and 224 + 160 = 384 for
    // the constraints.
    BuildScope(0, 64, "Where the First object matches");
    BuildScope(1, 224, "Where the Second object matches");
    Panel_Constraints = Child<platform::TPanel>(*this, this, "Panel_Constraints");
    Panel_Constraints->SetBounds(0, 384, 560, 136);
    Group_AttributesHolder = Child<platform::TGroupBox>(*Panel_Constraints, this, "Group_AttributesHolder");
    Group_AttributesHolder->SetCaption("Constraints");
    Group_AttributesHolder->SetAlign(platform::TAlign::alClient);
    Panel_Attributes = Child<platform::TPanel>(*Group_AttributesHolder, this, "Panel_Attributes");
    Panel_Attributes->SetAlign(platform::TAlign::alClient);
    // The panels are transparent: the window colour and no caption.
    for (platform::TPanel* P : {NamePanel, Scopes[0].Panel, Scopes[1].Panel, Panel_Constraints, Panel_Attributes}) {
        P->SetColor(platform::clWindow);
        P->SetCaption("");
    }
}

// Creates the controls of one scope and connects their events. Component names count from one, so
// index 0 gives "Panel_Scope1".
void TWholeRule_Frame::BuildScope(Integer Index, Integer Top, const char* Caption) {
    const std::string N = std::to_string(Index + 1);
    TScope& S = Scopes[static_cast<std::size_t>(Index)];
    S.Panel = Child<platform::TPanel>(*this, this, ("Panel_Scope" + N).c_str());
    S.Panel->SetBounds(0, Top, 560, 160);
    S.Group = Child<platform::TRadioGroup>(*S.Panel, this, ("Group_Scope" + N).c_str());
    S.Group->SetCaption(Caption);
    S.Group->SetBounds(4, 0, 180, 156);
    for (const char* Choice : ScopeChoices) S.Group->Items().Add(Choice);
    S.Object1 = Child<TXPComboBox>(*S.Panel, this, ("Combo_Scope" + N + "_Object1").c_str());
    S.Object2 = Child<TXPComboBox>(*S.Panel, this, ("Combo_Scope" + N + "_Object2").c_str());
    // This style lets the user type a name that is not in the list.
    for (TXPComboBox* C : {S.Object1, S.Object2}) C->SetStyle(platform::TComboBoxStyle::csDropDown);
    S.Object1->SetBounds(192, 8, 160, 21);
    S.Object2->SetBounds(360, 8, 160, 21);
    S.Expression = Child<platform::TGroupBox>(*S.Panel, this, ("Group_Scope" + N + "_expression").c_str());
    S.Expression->SetCaption("Full Query");
    S.Expression->SetBounds(192, 36, 364, 90);
    S.Memo = Child<platform::TCodeMemo>(*S.Expression, this, ("Memo_Scope" + N).c_str());
    S.Memo->SetAlign(platform::TAlign::alClient);
    S.Memo->WordWrap = true;
    S.Memo->ParamStopChars = ",)";
    // The board is asked for through the rule when the hints need it, and is null without a rule.
    QueryEditorServices().AttachQueryHints(*S.Memo, [this] { return FRule ? FRule->Board : nullptr; });
    // Typing reclassifies the scope; the texts the choice writes do not.
    S.Memo->OnEnter = [this, Index](platform::TObject*) {
        Scopes[static_cast<std::size_t>(Index)].Memo->OnChange = [this, Index](platform::TObject*) {
            MemoScopeChange(Index);
        };
    };
    S.Memo->OnExit = [this, Index](platform::TObject*) { Scopes[static_cast<std::size_t>(Index)].Memo->OnChange = {}; };
    S.Builder = Child<platform::TButton>(*S.Panel, this, ("Button_Scope" + N + "_Builder").c_str());
    S.Builder->SetCaption("Query Builder ...");
    S.Builder->SetBounds(192, 130, 120, 25);
    S.Builder->OnClick = [this, Index](platform::TObject*) { ScopeBuilderClick(Index); };
    // Comes last because it sets events on the group and both combos, which must exist by then.
    AttachChoiceEvents(Index, true);
}

// The radio group and both combos share one handler, as a change in any of them means composing
// the text anew. Detaching puts in empty events, so the controls can be written to without
// rewriting the memo.
void TWholeRule_Frame::AttachChoiceEvents(Integer Index, bool Attach) {
    TScope& S = Scopes[static_cast<std::size_t>(Index)];
    const platform::TNotifyEvent Click = [this, Index](platform::TObject*) { GroupScopeClick(Index); };
    S.Group->OnClick = Attach ? Click : platform::TNotifyEvent{};
    S.Object1->OnChange = Attach ? Click : platform::TNotifyEvent{};
    S.Object2->OnChange = Attach ? Click : platform::TNotifyEvent{};
}

// Replaces the list of a combo but keeps its text, even a name the new list lacks. Without a board
// the list is left empty.
void TWholeRule_Frame::FillObjects(TXPComboBox& Combo, Integer What) {
    const std::string Kept = Combo.Text();
    Combo.ClearItems();
    if (TBoard* Board = FRule ? FRule->Board : nullptr) {
        if (What == FillNets) FillNetCombo(Combo, *Board, nullptr);
        if (What == FillNetClasses) FillClassNames(*Board, ckNetClass, Combo.Items());
        if (What == FillLayers) FillLayerCombo(Combo, 0, *Board);
    }
    Combo.SetText(Kept);
}

void TWholeRule_Frame::MemoScopeChange(Integer Index) {
    TScope& S = Scopes[static_cast<std::size_t>(Index)];
    // The writes below could otherwise fire GroupScopeClick, which would rewrite the memo while
    // the user is typing in it.
    AttachChoiceEvents(Index, false);
    std::string Text = S.Memo->Text();
    // Only this copy is cut; the memo keeps its full text.
    if (Text.size() > 255) Text.resize(255);
    Text = Trimmed(Text);
    // Starts from the advanced query with everything disabled. Each form recognised below then
    // enables just the controls it uses.
    S.Group->SetItemIndex(ScopeQuery);
    S.Object1->SetEnabled(false);
    S.Object2->SetEnabled(false);
    S.Builder->SetEnabled(false);
    std::string Net, Layer, Argument;
    // Shared by the forms with one name. Argument is captured by reference and has been filled by
    // the parse call of the branch that gets here.
    const auto One = [&](Integer Choice, Integer What) {
        S.Group->SetItemIndex(Choice);
        S.Object1->SetEnabled(true);
        // Cleared first, because FillObjects puts back whatever text it finds and would carry the
        // old name along.
        S.Object1->SetText("");
        FillObjects(*S.Object1, What);
        S.Object1->SetText(Argument);
    };
    if (platform::SameText(Text, "All")) {
        S.Group->SetItemIndex(ScopeAll);
    } else if (ParseScopeKeywordArgument(Text, "InNet", Argument)) {
        One(ScopeNet, FillNets);
    } else if (ParseScopeKeywordArgument(Text, "InNetClass", Argument)) {
        One(ScopeNetClass, FillNetClasses);
    } else if (ParseScopeKeywordArgument(Text, "OnLayer", Argument)) {
        One(ScopeLayer, FillLayers);
    } else if (ParseTwoKeywordScope(Text, "InNet", "OnLayer", Layer, Net)) {
        // The net goes into the first combo and the layer into the second, the places from which
        // GroupScopeClick reads them.
        S.Group->SetItemIndex(ScopeNetAndLayer);
        S.Object1->SetEnabled(true);
        S.Object2->SetEnabled(true);
        S.Object1->SetText("");
        S.Object2->SetText("");
        FillObjects(*S.Object1, FillNets);
        S.Object1->SetText(Net);
        FillObjects(*S.Object2, FillLayers);
        S.Object2->SetText(Layer);
    } else {
        // No known form fits: the choice stays on the advanced query, and only there can the
        // builder be used.
        S.Builder->SetEnabled(true);
    }
    // No branch returns early, so the events always come back.
    AttachChoiceEvents(Index, true);
}

// Runs for a click on the group and for a change in either combo.
void TWholeRule_Frame::GroupScopeClick(Integer Index) {
    TScope& S = Scopes[static_cast<std::size_t>(Index)];
    // Refilling a combo sets its text, which could call this method again from within itself. The
    // group is only read here and keeps its event.
    S.Object1->OnChange = {};
    S.Object2->OnChange = {};
    const Integer I = S.Group->ItemIndex();
    // For a net class (2) the first combo alone is enabled, for a net on a layer (4) both are, and
    // for the query (5) just the builder. With nothing chosen the index is below all of these and
    // all three are disabled.
    S.Builder->SetEnabled(I == ScopeQuery);
    S.Object1->SetEnabled(I >= ScopeNet && I <= ScopeNetAndLayer);
    S.Object2->SetEnabled(I == ScopeNetAndLayer);
    // The list is refilled each time because the first combo serves nets, classes and layers in
    // turn. FillObjects keeps the text, so it can be read afterwards: the keyword InNet with the
    // text GND gives InNet('GND').
    const auto Form = [&](const char* Keyword, TXPComboBox& Combo, Integer What) {
        FillObjects(Combo, What);
        return std::string(Keyword) + "(" + Quoted(Combo.Text()) + ")";
    };
    switch (I) {
        case ScopeAll: S.Memo->SetText("All"); break;
        case ScopeNet: S.Memo->SetText(Form("InNet", *S.Object1, FillNets)); break;
        case ScopeNetClass: S.Memo->SetText(Form("InNetClass", *S.Object1, FillNetClasses)); break;
        case ScopeLayer: S.Memo->SetText(Form("OnLayer", *S.Object1, FillLayers)); break;
        case ScopeNetAndLayer: {
            // Kept in a statement of its own so that the first combo is handled before the second.
            // The result reads like InNet('GND') And OnLayer('Top').
            const std::string NetPart = Form("InNet", *S.Object1, FillNets);
            S.Memo->SetText(NetPart + " And " + Form("OnLayer", *S.Object2, FillLayers));
            break;
        }
        // Changing to the advanced query leaves the memo alone, so the last composed text is the
        // starting point for editing.
        default: break;
    }
    AttachChoiceEvents(Index, true);
}

void TWholeRule_Frame::ScopeBuilderClick(Integer Index) {
    TScope& S = Scopes[static_cast<std::size_t>(Index)];
    TBoard* Board = FRule ? FRule->Board : nullptr;
    // The builder works on a board, so without one the click does nothing.
    if (!Board) return;
    platform::TStringList Lines;
    // The builder gets a copy; any answer but Accepted leaves the memo as it was.
    Lines.Assign(S.Memo->Lines());
    const TQueryDialogAnswer Answer = QueryEditorServices().RunQueryBuilder(*Board, Lines, {});
    if (Answer == TQueryDialogAnswer::NotAvailable) {
        ShowStatusText2("The query builder is not available in this version.");
        return;
    }
    if (Answer != TQueryDialogAnswer::Accepted) return;
    S.Memo->Lines().Assign(Lines);
    // The memo's change event is attached only between entering and leaving it, so the new text is
    // classified by a direct call.
    MemoScopeChange(Index);
}

void TWholeRule_Frame::ShowSecondScope(bool Show) {
    Scopes[1].Panel->SetVisible(Show);
    // Moves the constraints from 384 up to 224, the top of the hidden panel.
    if (!Show) Panel_Constraints->SetTop(Scopes[1].Panel->Top());
}

// With a null Owner the page belongs to nobody yet, and the caller has to give it an owner or
// delete it.
TWholeRule_Frame* BuildEditPage(TRule& Rule, platform::TComponent* Owner, platform::TWinControl* Parent,
                                bool LiveUpdate) {
    auto* Page = new TWholeRule_Frame(Owner, &Rule);
    if (Parent) Page->SetParent(Parent);
    Page->ShowSecondScope(Rule.IsPair());
    Page->Edit_Name->SetText(Rule.GetName());
    Page->Edit_Comment->SetText(Rule.GetComment());
    Page->Edit_UniqueId->SetText(Rule.GetUniqueId());
    Page->Scopes[0].Memo->SetText(Rule.GetScope1Expression());
    Page->Scopes[1].Memo->SetText(Rule.GetScope2Expression());
    // Needs the texts set above. Both scopes are classified, also when the second is hidden.
    Page->MemoScopeChange(0);
    Page->MemoScopeChange(1);
    // Without an Owner the page itself owns the kind's frame, so the frame goes when the page
    // does.
    platform::TFrame* Kind = Rule.CreateEditorFrame(Owner ? Owner : static_cast<platform::TComponent*>(Page),
                                                    LiveUpdate, Page->Panel_Attributes);
    // A kind may have no frame of its own; the constraints box then stays empty.
    if (Kind) {
        Kind->SetName("RuleData_Frame");
        const platform::TRect Area = Page->Panel_Attributes->ClientRect();
        const platform::TRect Own = Kind->ClientRect();
        // Centres the frame in the box: an area 540 wide and a frame 246 wide give a left of 147.
        Kind->SetLeft((Area.Width() - Own.Width()) / 2);
        Kind->SetTop((Area.Height() - Own.Height()) / 2);
    }
    return Page;
}

void ReadEditPage(TRule& Rule, TWholeRule_Frame& Page) {
    const auto Short = [](std::string S) {
        if (S.size() > 255) S.resize(255);
        return S;
    };
    Rule.SetName(Short(Page.Edit_Name->Text()));
    Rule.SetComment(Short(Page.Edit_Comment->Text()));
    Rule.SetUniqueId(Short(Page.Edit_UniqueId->Text()));
    // The scope texts are stored in full, unlike the three above. A hidden second scope is written
    // too and still holds the text it was loaded with.
    Rule.SetScope1Expression(Page.Scopes[0].Memo->Text());
    Rule.SetScope2Expression(Page.Scopes[1].Memo->Text());
    // The search is by the name given in BuildEditPage; if no such frame is found, the kind's own
    // values stay untouched.
    if (platform::TFrame* F = FindChildFrameByName(*Page.Panel_Attributes, "RuleData_Frame")) Rule.ReadEditorFrame(F);
}

// ---- the dialog ---------------------------------------------------------------------------------

TNewEditSingleRule::TNewEditSingleRule(platform::TComponent* Owner, IPCBGraphicalViewInterface* View, TBoard* Board,
                                       TRule* Rule)
    : TServerDialog(Owner), FRule(Rule), FBoard(Board), FView(View) {
    SetName("NewEditSingleRule");
    SetCaption("Edit Rule");
    SetBounds(0, 0, 580, 600);
    OnCloseQuery = [](platform::TObject*, bool& CanClose) { CanClose = true; };
    Panel_Main = Child<platform::TPanel>(*this, this, "Panel_Main");
    Panel_Main->SetBounds(0, 0, 572, 524);
    auto* Bottom = Child<platform::TPanel>(*this, this, "Panel_Bottom");
    Bottom->SetBounds(0, 528, 572, 40);
    // The buttons are 75 wide with a gap of 8: OK at 400, Cancel at 483.
    Integer Left = 400;
    for (const auto& [Caption, Result] : {std::pair{"OK", platform::mrOk}, std::pair{"Cancel", platform::mrCancel}}) {
        auto* B = Child<platform::TButton>(*Bottom, this, Result == platform::mrOk ? "Button_OK" : "Button_Cancel");
        B->SetCaption(Caption);
        B->ModalResult = Result;
        // Enter answers as OK, and Escape, through Cancel below, as Cancel.
        B->Default = Result == platform::mrOk;
        B->Cancel = Result == platform::mrCancel;
        B->SetBounds(Left, 8, 75, 25);
        Left += 83;
    }
}

// To be called once before the dialog is shown. Without a rule there is no page, and Apply then
// does nothing.
void TNewEditSingleRule::Prepare() {
    if (!FRule) return;
    SetCaption(FRule->GetRuleKind() == 22 ? std::string("Edit Room Definition")
                                          : "Edit PCB Rule - " + FRule->GetKindName());
    // The null owner makes the page own the kind's frame; the page is handed to the dialog just
    // below.
    FPage = BuildEditPage(*FRule, nullptr, Panel_Main, false);
    // The dialog's child: freed with it.
    InsertComponent(FPage);
}

void TNewEditSingleRule::Apply() {
    if (FRule && FPage) ReadEditPage(*FRule, *FPage);
}

bool EditRuleDialog(platform::TComponent* Owner, TRule& Rule, TBoard* Board, IPCBGraphicalViewInterface* View) {
    // Frees the dialog, and the page with it, on either way out.
    std::unique_ptr<TNewEditSingleRule> Dialog(
        platform::TComponent::Create<TNewEditSingleRule>(Owner, View, Board, &Rule));
    Dialog->Prepare();
    if (Dialog->ShowModal() != platform::mrOk) return false;
    // Reads the texts from the page's controls, so it has to run before the dialog is destroyed at
    // the return.
    Dialog->Apply();
    return true;
}

// Takes the board from the rule itself and answers 1 after OK, 7 otherwise.
Integer TRuleFrameTable::EditRule(TRule& Rule, IPCBGraphicalViewInterface* View) {
    return EditRuleDialog(nullptr, Rule, Rule.Board, View) ? 1 : 7;
}

}  // namespace trazelle
