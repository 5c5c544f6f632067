/*
 * Lets the user type a query, run it over the board and choose how the matches are shown. The
 * Apply button, Enter and a chosen history entry all end in RunFilter, which records the text,
 * flattens it to one line and passes it on with the flags from the check boxes; a syntax error
 * comes back through RunnerError, which moves the caret. The check boxes are the only store of the
 * options: they are loaded at the end of the constructor and saved in the destructor.
 * BoardExpressionFilter gives other code access to the same frame through its interface.
 */
#include "panels/ExpressionFrame.h"

#include "model/board/Boardobj.h"
#include "panels/PanelControls.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/gui/CodeMemo.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "query/QueryRuns.h"
#include "query/RecentExpressions.h"
#include "services/query/ExpressionHistoryServices.h"
#include "services/query/QueryEditorServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <array>
#include <utility>

namespace trazelle {

using panel_controls::MakeButton;

namespace {

// The parent is also the owner, so the box is freed with it. The state given here is the one used
// when nothing is stored.
platform::TCheckBox* MakeOption(platform::TWinControl* Parent, const char* Name, const char* Caption, bool Ticked) {
    auto* Box = new platform::TCheckBox(Parent);
    Box->SetName(Name);
    Box->SetCaption(Caption);
    Box->SetChecked(Ticked);
    Box->SetParent(Parent);
    return Box;
}

}  // namespace

TExpressionFrame::TExpressionFrame(platform::TComponent* AOwner, TBoard* ABoard)
    : platform::TFrame(AOwner), FBoard(ABoard) {
    SetName("ExpressionFrame");
    FMemoBorder = new platform::TPanel(this);
    FMemoBorder->SetName("Panel_MemoBorder");
    FMemoBorder->SetCaption("");
    FMemoBorder->SetParent(this);
    FMemoBorder->SetAlign(platform::TAlign::alClient);
    FBottom = new platform::TPanel(this);
    FBottom->SetName("Panel_Bottom");
    FBottom->SetCaption("");
    FBottom->SetParent(this);
    FBottom->SetAlign(platform::TAlign::alBottom);
    FBottom->SetHeight(30);

    FMemo = new platform::TCodeMemo(this);
    FMemo->SetName("Memo");
    FMemo->SetParent(FMemoBorder);
    FMemo->SetAlign(platform::TAlign::alClient);
    FMemo->WordWrap = true;
    FMemo->WantReturns = false;  // Enter applies the expression
    FMemo->ParamStopChars = ",)";
    FMemo->Font().SetName("Courier New");
    FMemo->Font().SetHeight(13);
    // The key is passed by reference so that the handler can swallow it by setting it to 0.
    FMemo->OnKeyDown = [this](platform::TObject*, std::uint16_t& Key, platform::TShiftState) {
        PcbFilterExpressionKeyDown(Key);
    };
    FMemoPopup = new platform::TPopupMenu(this);
    FMemoPopup->SetName("MemoPopup");
    auto* ClearItem = new platform::TMenuItem(FMemoPopup);
    ClearItem->Caption = "&Clear Current Filter";
    FMemoPopup->Items()->Add(ClearItem);
    FMemo->SetPopupMenu(FMemoPopup);

    FZoom = MakeOption(FBottom, "CheckBox_Zoom", "Zoom", true);
    FSelect = MakeOption(FBottom, "CheckBox_Select", "Select", false);
    FMask = MakeOption(FBottom, "CheckBox_Mask", "Mask", true);
    FClearExisting = MakeOption(FBottom, "CheckBox_ClearExisting", "Clear Existing", true);
    FWholeLibrary = MakeOption(FBottom, "CheckBox_WholeLibrary", "Whole Library", true);
    FHistory = MakeButton(FBottom, "Button_History", "History...", [this] { Button_ShowHistoryClick(); });
    FHelper = MakeButton(FBottom, "Button_ShowHelper", "Helper...", [this] { Button_ShowHelperClick(); });
    FClear = MakeButton(FBottom, "Button_Clear", "Clear", [this] { ClearFilter(); });
    FApply = MakeButton(FBottom, "Button_Apply", "Apply", [this] { RunFilter(); });
    // Lays the controls out from left to right with gaps of 4: Zoom starts at 4, Select at 80,
    // Mask at 156, Clear Existing at 232 and, as that one is 96 wide, Whole Library at 332.
    Integer Left = 4;
    for (platform::TControl* C : std::initializer_list<platform::TControl*>{
             FZoom, FSelect, FMask, FClearExisting, FWholeLibrary, FHistory, FHelper, FClear, FApply}) {
        C->SetBounds(Left, 4, C == FClearExisting ? 96 : 72, 22);
        Left += C->Width() + 4;
    }

    // The hints ask for the board through a callback rather than being handed the pointer.
    QueryEditorServices().AttachQueryHints(*FMemo, [this] { return FBoard; });
    // Shown for document kind 1 only. A hidden box keeps its place in the row, and its state is
    // still loaded, saved and passed to the filter.
    FWholeLibrary->SetVisible(FBoard && FBoard->GetDocumentKind() == 1);
    // Comes last because it writes into the check boxes, which must all exist by now.
    LoadOptions();
}

// The controls are still there: the frame's components go after this body.
TExpressionFrame::~TExpressionFrame() { SaveOptions(); }

// Only fills the memo; the caller runs the filter if it wants the text applied.
void TExpressionFrame::SetExpression(std::string_view Text) { FMemo->SetText(platform::Trim(Text)); }
std::string TExpressionFrame::GetExpression() { return platform::Trim(FMemo->Text()); }
bool TExpressionFrame::GetZoom() { return FZoom->Checked(); }
bool TExpressionFrame::GetSelect() { return FSelect->Checked(); }
bool TExpressionFrame::GetMask() { return FMask->Checked(); }
bool TExpressionFrame::GetClearExisting() { return FClearExisting->Checked(); }
bool TExpressionFrame::GetWholeLibrary() { return FWholeLibrary->Checked(); }

// Each flag is added at most once, so the sum equals a bitwise or: Zoom and Mask ticked give 2 + 1
// = 3.
Integer TExpressionFrame::FilterFlags() const {
    Integer Flags = 0;
    if (FZoom->Checked()) Flags += ShowZoom;
    if (FSelect->Checked()) Flags += ShowSelect;
    if (FMask->Checked()) Flags += ShowMask;
    return Flags;
}

// Does nothing when the memo is disabled or cannot take the focus.
void TExpressionFrame::FocusMemo() {
    if (FMemo->Enabled() && FMemo->CanFocus()) FMemo->SetFocus();
}

void TExpressionFrame::RunFilter() {
    // The destructor returns the focus to the memo however the function ends, by an exception too,
    // and after RunnerError has placed the caret.
    struct TRefocus {
        TExpressionFrame* Frame;
        ~TRefocus() { Frame->FocusMemo(); }
    } Refocus{this};
    const std::string Text = GetExpression();
    // The text is recorded before it runs, with its line breaks, so an expression with a syntax
    // error can also be fetched back from the history.
    if (TRecentExpressionList* Recent = RecentExpressions()) Recent->AddExpression(Text, "");
    std::string Joined = Text;
    std::replace(Joined.begin(), Joined.end(), '\r', ' ');
    std::replace(Joined.begin(), Joined.end(), '\n', ' ');
    ApplyQueryFilter(
        FBoard, Joined, FilterFlags(), FClearExisting->Checked(),
        [this](int Line, int Column) { RunnerError(Line, Column); }, FWholeLibrary->Checked());
}

// Without a board only the memo is emptied. The options are left alone.
void TExpressionFrame::ClearFilter() {
    FMemo->SetText("");
    if (FBoard) FBoard->UnmarkAll();
}

void TExpressionFrame::RunnerError(int Line, int Column) {
    // The applied text is the memo's text with each CR and LF turned into one blank, so an
    // offset into it is an offset into the memo's text; the error's line is then 0. Trimming
    // removed the leading blanks, which are counted back in.
    const std::string Full = FMemo->Text();
    // GetExpression trims the text before it is applied, so the count of leading blanks is the
    // shift between the two. A memo of blanks alone has no first character and counts as 0.
    const std::size_t Lead = Full.find_first_not_of(" \t\r\n");
    // Columns count from 1 and offsets from 0; a column of 0 or less is taken as the start.
    Integer Offset = std::max(Column - 1, 0) + static_cast<Integer>(Lead == std::string::npos ? 0 : Lead);
    platform::TCaretPos Pos{std::max(Line, 0), 0};
    const platform::TStrings& Lines = FMemo->Lines();
    if (Line <= 0) {
        Pos.Line = 0;
        // Walks down the lines, taking off each line's length and 2 for its CR and LF. With the
        // lines "IsPad" and "IsVia", column 8 gives offset 7; 7 is greater than 5, so 7 - 5 - 2 =
        // 0 puts the caret at the start of the second line.
        while (Pos.Line + 1 < Lines.GetCount() && Offset > static_cast<Integer>(Lines.Get(Pos.Line).size())) {
            Offset -= static_cast<Integer>(Lines.Get(Pos.Line).size()) + 2;
            ++Pos.Line;
        }
    }
    // An offset that fell on the line break itself is now negative and moves to the start of the
    // line; one past the end of the line is cut to its length.
    Pos.Col = std::max(Offset, 0);
    if (Pos.Line < Lines.GetCount()) Pos.Col = std::min(Pos.Col, static_cast<Integer>(Lines.Get(Pos.Line).size()));
    FMemo->SetCaretPos(Pos);
    FocusMemo();
}

void TExpressionFrame::PcbFilterExpressionKeyDown(std::uint16_t& Key) {
    if (FMemo->PopupVisible()) return;  // the completion list takes Enter and Esc
    if (Key == platform::VK_ESCAPE) {
        Key = 0;
        ClearFilter();
    } else if (Key == platform::VK_RETURN) {
        // Cleared before the filter runs, so that the key is used up here.
        Key = 0;
        RunFilter();
    }
}

void TExpressionFrame::Button_ShowHelperClick() {
    if (!FBoard) return;
    platform::TStringList Lines;
    // The builder works on a copy, so the memo changes only when the answer is Accepted.
    Lines.Assign(FMemo->Lines());
    const TQueryDialogAnswer Answer = QueryEditorServices().RunQueryBuilder(
        *FBoard, Lines, [this](int Line, int Column) { RunnerError(Line, Column); });
    if (Answer == TQueryDialogAnswer::NotAvailable) {
        ShowStatusText2("The query builder is not available in this version.");
        return;
    }
    if (Answer == TQueryDialogAnswer::Accepted) {
        // The built text is only placed in the memo and waits for Apply, whereas a history entry
        // runs at once.
        FMemo->Lines().Assign(Lines);
        FocusMemo();
    }
}

void TExpressionFrame::Button_ShowHistoryClick() {
    // The lower left corner of the memo's border in screen coordinates; with the border's width it
    // makes the list drop down directly below the memo.
    const platform::TPoint Corner = FMemoBorder->ClientToScreen({0, FMemoBorder->Height()});
    std::string Chosen;
    const TQueryDialogAnswer Answer = ExpressionHistoryServices().ShowExpressionHistory(
        *FMemoBorder, Corner.X, Corner.Y, FMemoBorder->Width(), Chosen);
    if (Answer == TQueryDialogAnswer::NotAvailable) {
        ShowStatusText2("The expression history is not available in this version.");
        return;
    }
    if (Answer != TQueryDialogAnswer::Accepted) return;
    SetExpression(Chosen);
    RunFilter();
}

// The result is borrowed: callers must not release it or keep it longer than the view.
IPCBExpressionFilterInterface* BoardExpressionFilter(const TBoard* Board) {
    platform::IUnknown* View = Board ? Board->GetExplorerView() : nullptr;
    if (!View) return nullptr;
    void* Found = nullptr;
    if (View->QueryInterface(IPCBExpressionFilterInterface::IID, &Found) != platform::S_OK || !Found) return nullptr;
    auto* Filter = static_cast<IPCBExpressionFilterInterface*>(Found);
    // QueryInterface has counted a reference for the caller, which is given back here.
    Filter->Release();  // the view keeps it alive
    return Filter;
}

bool TExpressionFrame::ShowCustomizeResources() {
    std::string Reply;
    // The reply text is dropped; only success or failure is passed on.
    return RunHostProcess("Client:CustomizeResources", "Action=Show| ObjectKind=Panel | ID=PCBExpressionFilter", Reply,
                          4096);
}

// These names are the keys in the registry, so renaming one loses the state users have stored
// under it.
std::array<std::pair<const char*, platform::TCheckBox*>, 5> TExpressionFrame::OptionValues() const {
    return {{{"ZoomControl", FZoom},
             {"MaskControl", FMask},
             {"SelectControl", FSelect},
             {"ClearExisting", FClearExisting},
             {"WholeLibrary", FWholeLibrary}}};
}

// A registry that cannot be read or written keeps the options as they are: the panel works on
// with its designed states, and the frame's end never throws.
void TExpressionFrame::LoadOptions() {
    try {
        platform::TRegIniFile Ini(RegistryKey);
        // The box's present state is the default, so a value that is not stored leaves the box as
        // designed.
        for (auto [Name, Box] : OptionValues()) Box->SetChecked(Ini.ReadBool(RegistrySection, Name, Box->Checked()));
    } catch (const std::exception&) {}
}

void TExpressionFrame::SaveOptions() {
    try {
        platform::TRegIniFile Ini(RegistryKey);
        // Each write stores the settings file anew (a file written whole at every value): a value
        // stored already is left, as a frame goes with every document that closes.
        for (auto [Name, Box] : OptionValues()) {
            const char* Text = Box->Checked() ? "1" : "0";
            if (Ini.ReadString(RegistrySection, Name, "") != Text) Ini.WriteBool(RegistrySection, Name, Box->Checked());
        }
    } catch (const std::exception&) {}
}

}  // namespace trazelle
