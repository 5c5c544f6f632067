// The expression frame, the upper half of the list panel: a one-expression editor of the query
// language with "Apply" and "Clear", the query builder and the history of recent expressions,
// and five options that say how a query's result is shown (zoom to it, select it, mask the
// rest, clear what was shown before, search the whole footprint library).
//
// Applying runs the text over the board (ApplyQueryFilter): line breaks become blanks, the
// text joins the recent expressions, and a syntax error puts the memo's caret where the query
// is wrong. The options persist under "Software\Quorva\Vexlor", section "PCB Query Editor".
//
//     auto* Frame = platform::TComponent::Create<TExpressionFrame>(Form, Board);
//     Frame->SetExpression("IsPad");
//     Frame->RunFilter();            // masks and zooms to the pads (the designed options)
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"
#include "platform/gui/Forms.h"
#include "services/panels/ExpressionFilterInterface.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class TButton;
class TCheckBox;
class TCodeMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSyntaxParser;
}  // namespace platform

namespace trazelle {

class TBoard;

class TExpressionFrame : public platform::TFrame,
                         public platform::TImplements<platform::TInterfacedObjectNoRef, IPCBExpressionFilterInterface> {
public:
    static constexpr const char* RegistryKey = "Software\\Quorva\\Vexlor";
    static constexpr const char* RegistrySection = "PCB Query Editor";

    TExpressionFrame(platform::TComponent* AOwner, TBoard* ABoard);
    // Writes the five options.
    ~TExpressionFrame() override;

    // ---- IPCBExpressionFilterInterface
    void SetExpression(std::string_view Text) override;
    std::string GetExpression() override;
    bool GetZoom() override;
    bool GetSelect() override;
    bool GetMask() override;
    bool GetClearExisting() override;
    bool GetWholeLibrary() override;

    // "Apply" and Enter in the memo.
    void RunFilter();
    // "Clear" and Esc in the memo: an empty memo and no display filter on the board.
    void ClearFilter();
    // The query engine's error position (line from 0, column from 1, in the applied text).
    void RunnerError(int Line, int Column);
    // "Helper...": the query builder.
    void Button_ShowHelperClick();
    // "History...": the drop-down of recent expressions; a chosen entry is applied at once.
    void Button_ShowHistoryClick();
    // The host's customisation of this panel.
    static bool ShowCustomizeResources();

    void LoadOptions();
    void SaveOptions();

    TBoard* Board() const { return FBoard; }
    platform::TCodeMemo& Memo() const { return *FMemo; }
    platform::TCheckBox& CheckBox_Zoom() const { return *FZoom; }
    platform::TCheckBox& CheckBox_Select() const { return *FSelect; }
    platform::TCheckBox& CheckBox_Mask() const { return *FMask; }
    platform::TCheckBox& CheckBox_ClearExisting() const { return *FClearExisting; }
    platform::TCheckBox& CheckBox_WholeLibrary() const { return *FWholeLibrary; }
    platform::TButton& Button_Apply() const { return *FApply; }
    platform::TButton& Button_Clear() const { return *FClear; }
    platform::TButton& Button_History() const { return *FHistory; }
    platform::TButton& Button_ShowHelper() const { return *FHelper; }
    platform::TPanel& Panel_MemoBorder() const { return *FMemoBorder; }

    // The flags of ApplyQueryFilter the options give: 2 zoom, 4 select, 1 mask.
    Integer FilterFlags() const;

private:
    // The registry values of the five options, in the order they are read and written.
    std::array<std::pair<const char*, platform::TCheckBox*>, 5> OptionValues() const;
    void PcbFilterExpressionKeyDown(std::uint16_t& Key);
    void FocusMemo();

    TBoard* FBoard;  // not owned
    platform::TPanel* FMemoBorder;  // the controls are owned by the frame
    platform::TPanel* FBottom;
    platform::TCodeMemo* FMemo;
    platform::TPopupMenu* FMemoPopup;
    platform::TCheckBox* FZoom;
    platform::TCheckBox* FSelect;
    platform::TCheckBox* FMask;
    platform::TCheckBox* FClearExisting;
    platform::TCheckBox* FWholeLibrary;
    platform::TButton* FHistory;
    platform::TButton* FHelper;
    platform::TButton* FClear;
    platform::TButton* FApply;
};

// The expression filter of the board's document (its list panel's expression frame); nil when
// the board has no document or the document no list panel. Not counted: the view keeps it.
IPCBExpressionFilterInterface* BoardExpressionFilter(const TBoard* Board);

}  // namespace trazelle
