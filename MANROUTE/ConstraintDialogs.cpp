/*
 * Runs two modal dialogs that change sizes and the current layer in the middle of a route, one for
 * routing and one for plain lines. The Run functions drive them: construct, show, and write back
 * only after OK, so Cancel drops whatever was typed. Texts, range checks, clipping and layer lists
 * come from free functions that take rules and sizes as arguments. The routing form shares two
 * rule pointers between its labels, its check and its write-back, and it changes those rule
 * objects directly. In both forms the combo box and the Layers vector run in parallel, so an item
 * index leads back to a layer.
 */
#include "MANROUTE/ConstraintDialogs.h"

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/RoutingConstraints.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "setup/preferences/BoardOptions.h"

#include <algorithm>

namespace trazelle {

namespace {

// The kind numbers serve both for looking a rule up and for creating one. The lookup result is
// cast to the matching rule class, so a number that doesn't belong to that class would give a null
// rule and the dialog would refuse to open.
constexpr Integer WidthRuleKind = 2;
constexpr Integer ViaRuleKind = 11;
// Applied to both signs by ReadSizeText, so a typed negative number survives the reading and is
// only raised later, by the clip to the rule's minimum.
constexpr Coord EditLimit = 999990000;

std::string Unit(Coord V, bool Imperial) { return CoordToUnitString(V, Imperial); }

std::string LayerText(const TBoard& Board, TLayer L) {
    // The name in the board's own stack wins. The general layer name is the fallback for a board
    // without a stack or a layer the stack doesn't know.
    if (Board.LayerStack)
        if (const TLayerObject* O = Board.LayerStack->GetLayerObject(L)) return O->GetName();
    return std::string(LayerName(L));
}

// Items are added in the order of Layers and none is skipped, because TakeChosenLayer uses the
// item index as an index into the same vector. Sorting or filtering the combo on its own would
// select the wrong layer.
void FillLayerCombo(platform::TComboBox& Combo, const TBoard& Board, const std::vector<TLayer>& Layers,
                    IPCBGraphicalViewInterface* View) {
    Combo.Items().Clear();
    for (TLayer L : Layers) Combo.Items().Add(LayerText(Board, L));
    const Integer Current = View ? View->GetCurrentLayer() : 0;
    const auto I = std::find(Layers.begin(), Layers.end(), Current);
    // An empty list selects nothing (-1), and a current layer that isn't listed selects the first
    // item. With layers {1, 5, 32}, current layer 32 gives index 2 and current layer 7 gives index
    // 0.
    Combo.SetItemIndex(Layers.empty() ? -1 : I == Layers.end() ? 0 : Integer(I - Layers.begin()));
}

// The chosen layer made visible and current.
void TakeChosenLayer(const platform::TComboBox& Combo, const std::vector<TLayer>& Layers,
                     IPCBGraphicalViewInterface* View) {
    const Integer I = Combo.ItemIndex();
    // A missing view, an empty selection (-1) or an index past the list leaves the view as it is.
    if (!View || I < 0 || I >= Integer(Layers.size())) return;
    View->SetLayerShown(Layers[I], true);
    View->SetCurrentLayer(Layers[I]);
}

// Creates a control with separate owner and parent: the form owns it, while the parent, often a
// group box, is what its coordinates are relative to.
template <class T>
T* Put(platform::TWinControl* Parent, platform::TComponent* Owner, const char* Name, Integer X, Integer Y, Integer W,
       Integer H) {
    auto* C = new T(Owner);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    return C;
}

platform::TLabel* EditCaption(platform::TWinControl* Parent, platform::TComponent* Owner, const std::string& Text,
                              Integer X, Integer Y) {
    auto* L = new platform::TLabel(Owner);
    L->SetCaption(Text);
    L->SetParent(Parent);
    L->SetBounds(X, Y, 100, 17);
    return L;
}

platform::TButton* Button(platform::TForm* Form, const char* Name, const char* Text, Integer X, Integer Y) {
    auto* B = Put<platform::TButton>(Form, Form, Name, X, Y, 80, 25);
    B->SetCaption(Text);
    return B;
}

// The online check is off and the robots batch their work while a rule joins the board.
class TRuleAddBracket {
public:
    // Remembers the online rule set before emptying it, then opens the operation and the batch
    // inside it. If the board's options aren't of the expected class, Options stays null and the
    // rule set is left alone at both ends.
    explicit TRuleAddBracket(TBoard& ABoard) : Board(ABoard) {
        if ((Options = dynamic_cast<TDesignRuleCheckerOptions*>(Board.GetDRCOptions()))) {
            Saved = Options->OnLineRuleSetToCheck;
            Options->OnLineRuleSetToCheck.reset();
        }
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, &Board);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    }
    // Closes in reverse: the batch first, then the operation. The rule set comes back last, so the
    // closing events are still handled with the online check empty.
    ~TRuleAddBracket() {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
        if (Options) Options->OnLineRuleSetToCheck = Saved;
    }
    // A copy would send the closing events twice, so the bracket can't be copied.
    TRuleAddBracket(const TRuleAddBracket&) = delete;
    TRuleAddBracket& operator=(const TRuleAddBracket&) = delete;

private:
    TBoard& Board;
    TDesignRuleCheckerOptions* Options = nullptr;
    TStoredRuleKindSet Saved;
};

}  // namespace

// ---- the decisions ----------------------------------------------------------------------------------

std::string WidthRuleText(const TMaxMinWidthConstraint& Rule, bool Imperial) {
    return "Trace width is currently constrained by the rule '" + Rule.GetName() + "' to a minimum of " +
           Unit(Rule.MinLimit, Imperial) + " and a maximum of " + Unit(Rule.MaxLimit, Imperial) +
           ". The Scope of this rule is " + Rule.GetScope1Expression() + ".";
}

std::string ViaRuleText(const TRoutingViaStyleRule& Rule, bool Imperial) {
    return "Via style is currently constrained by the rule '" + Rule.GetName() +
           "'. The minimum and maximum hole sizes are " + Unit(Rule.MinHoleWidth, Imperial) + " and " +
           Unit(Rule.MaxHoleWidth, Imperial) + ". " + "The minimum and maximum diameters are " +
           Unit(Rule.MinWidth, Imperial) + " and " + Unit(Rule.MaxWidth, Imperial) + ". The Scope of this rule is " +
           Rule.GetScope1Expression() + ".";
}

// The limits themselves count as in range: with a range of 10 to 50, sizes 10 and 50 give no line,
// 9 gives the "less" line and 51 the "greater" line. The two tests are independent, so a rule with
// minimum 10 and maximum 5 gives both lines for a size of 7.
std::vector<std::string> OutOfRangeLines(const TMaxMinWidthConstraint& Width, const TRoutingViaStyleRule& Via,
                                         const TRouteSizes& Sizes) {
    std::vector<std::string> Lines;
    auto Check = [&Lines](Coord V, Coord Min, Coord Max, const char* What) {
        if (V < Min) Lines.push_back(std::string("   ") + What + " less than the minimum specified");
        if (V > Max) Lines.push_back(std::string("   ") + What + " greater than the maximum specified");
    };
    Check(Sizes.Width, Width.MinLimit, Width.MaxLimit, "Track Width");
    Check(Sizes.Diameter, Via.MinWidth, Via.MaxWidth, "Via Diameter");
    Check(Sizes.Hole, Via.MinHoleWidth, Via.MaxHoleWidth, "Via HoleSize");
    return Lines;
}

std::string OutOfRangeQuestion(const std::vector<std::string>& Lines) {
    // The empty text stands for "nothing to ask"; ConfirmOk tests the lines itself and never shows
    // it.
    if (Lines.empty()) return {};
    std::string Text = "The following settings are out of range for the rule and will be clipped:\r\r";
    // The separator goes in front of each line but the first, so the list doesn't end in a stray
    // break before the closing question.
    for (std::size_t I = 0; I < Lines.size(); ++I) Text += (I ? "\r" : "") + Lines[I];
    return Text + "\r\rContinue?";
}

// Works on its own copy of the sizes and returns it. The order of min and max inside Clip matters:
// with minimum 10 and maximum 5, a size of 7 becomes 5 and then 10. std::clamp may not be called
// with such reversed limits, which is why it isn't used here.
TRouteSizes ClipToRules(const TMaxMinWidthConstraint& Width, const TRoutingViaStyleRule& Via, TRouteSizes Sizes) {
    // A rule whose minimum lies above its maximum clips to the minimum.
    auto Clip = [](Coord V, Coord Min, Coord Max) { return std::max(std::min(V, Max), Min); };
    Sizes.Width = Clip(Sizes.Width, Width.MinLimit, Width.MaxLimit);
    Sizes.Diameter = Clip(Sizes.Diameter, Via.MinWidth, Via.MaxWidth);
    Sizes.Hole = Clip(Sizes.Hole, Via.MinHoleWidth, Via.MaxHoleWidth);
    return Sizes;
}

Coord ReadSizeText(std::string_view Text, bool Imperial, Coord Old) {
    // Without a blank, find returns npos and substr keeps the whole text. "12 mil" is cut to "12",
    // while "12mil" goes to the reader complete.
    const std::size_t Blank = Text.find(' ');
    Text = Text.substr(0, Blank);
    // V starts as Old so that text which yields no number leaves the old size standing. The clamp
    // below applies to that old value as well.
    Coord V = Old;
    ReadCoordText(Imperial, Text, V);
    return std::clamp<Coord>(V, -EditLimit, EditLimit);
}

std::vector<TLayer> StackLayers(const TBoard& Board) {
    std::vector<TLayer> Layers;
    // A board without a stack gives an empty list, which FillLayerCombo shows as a combo with no
    // selection.
    if (!Board.LayerStack) return Layers;
    for (const TLayerObject* L = Board.LayerStack->FirstLayer(); L; L = Board.LayerStack->NextLayer(L))
        Layers.push_back(L->LayerId);
    return Layers;
}

std::vector<TLayer> LineConstraintLayers(const TBoard& Board, bool LineMode) {
    // The three groups don't overlap: the last loop leaves out signal, plane and mechanical
    // layers, which belong to the stack or to the loop before it. Outside line mode the mechanical
    // layers are therefore missing altogether.
    std::vector<TLayer> Layers = StackLayers(Board);
    if (LineMode && Board.LayerStack)
        for (TLayer L = eMechanical1; L <= eMechanical16; ++L)
            if (const TLayerObject* O = Board.LayerStack->GetLayerObject(L); O && O->MechanicalEnabled)
                Layers.push_back(L);
    for (TLayer L = eTopLayer; L <= eMultiLayer; ++L)
        if (!IsSignalLayer(L) && !IsInternalPlane(L) && !IsMechanicalLayer(L)) Layers.push_back(L);
    return Layers;
}

// ---- the routing dialog -----------------------------------------------------------------------------

TEditRoutingConstraints::TEditRoutingConstraints(platform::TComponent* AOwner, TRouteCluster* ACluster, TBoard& ABoard,
                                                 IPCBGraphicalViewInterface* AView)
    : TForm(AOwner), Cluster(ACluster), Board(ABoard), View(AView), Imperial(ABoard.IsImperialUnits()) {
    SetName("EditRoutingConstraints");
    SetCaption("Interactive Routing");
    SetBounds(0, 0, 440, 360);
    auto* Rules = Put<platform::TGroupBox>(this, this, "GroupBox_Rules", 8, 8, 424, 150);
    Rules->SetCaption("Design Rule Constraints");
    Label_WidthRule = Put<platform::TLabel>(Rules, this, "Label_WidthRule", 12, 20, 400, 56);
    Label_WidthRule->WordWrap = true;
    Label_ViaRule = Put<platform::TLabel>(Rules, this, "Label_ViaRule", 12, 80, 400, 64);
    Label_ViaRule->WordWrap = true;
    auto* Props = Put<platform::TGroupBox>(this, this, "GroupBox_Properties", 8, 166, 424, 148);
    Props->SetCaption("Properties");
    EditCaption(Props, this, "Trace Width", 12, 24);
    Edit_Width = Put<platform::TEdit>(Props, this, "Edit_Width", 130, 20, 120, 21);
    EditCaption(Props, this, "Via Diameter", 12, 54);
    Edit_Diameter = Put<platform::TEdit>(Props, this, "Edit_Diameter", 130, 50, 120, 21);
    EditCaption(Props, this, "Via Hole Size", 12, 84);
    Edit_Hole = Put<platform::TEdit>(Props, this, "Edit_Hole", 130, 80, 120, 21);
    EditCaption(Props, this, "Layer", 12, 114);
    Combo_Layer = Put<platform::TComboBox>(Props, this, "Combo_Layer", 130, 110, 180, 21);
    Combo_Layer->Style = platform::TComboBoxStyle::csDropDownList;
    Button_Menu = Button(this, "Button_Menu", "&Menu", 8, 324);
    Button_Ok = Button(this, "Button_Ok", "OK", 264, 324);
    Button_Ok->Default = true;
    Button_Cancel = Button(this, "Button_Cancel", "Cancel", 352, 324);
    Button_Cancel->ModalResult = platform::mrCancel;
    Button_Cancel->Cancel = true;
    // OK has no ModalResult of its own, unlike Cancel. The form closes only when ConfirmOk agrees;
    // answering No to the clipping question keeps it open with the typed values intact.
    Button_Ok->OnClick = [this](platform::TObject*) {
        if (ConfirmOk()) SetModalResult(platform::mrOk);
    };
    PopupMenu = new platform::TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    const std::pair<const char*, void (TEditRoutingConstraints::*)()> Items[] = {
        {"Edit &Width Rule", &TEditRoutingConstraints::EditWidthRuleClick},
        {"Edit &Via Rule", &TEditRoutingConstraints::EditViaRuleClick},
        {"&Add Width Rule", &TEditRoutingConstraints::AddWidthRuleClick},
        {"A&dd Via Rule", &TEditRoutingConstraints::AddViaRuleClick}};
    for (const auto& [Text, Handler] : Items) {
        auto* Item = new platform::TMenuItem(PopupMenu);
        Item->Caption = Text;
        // The handler is copied into the lambda under a new name, since the click comes long after
        // the loop variables are gone.
        Item->OnClick = [this, H = Handler](platform::TObject*) { (this->*H)(); };
        PopupMenu->Items()->Add(Item);
    }
    Button_Menu->OnClick = [this](platform::TObject*) {
        // The popup takes screen coordinates, so the button's top left corner is converted first.
        const platform::POINT P = Button_Menu->ClientToScreen({0, 0});
        PopupMenu->Popup(P.X, P.Y);
    };
    SetActiveControl(Edit_Width);

    // The width rule is looked up for the first item of the route. Without a cluster, or with an
    // empty one, there is nothing to ask about, WidthRule stays null and the dialog won't open.
    FirstPrimitive = Cluster && !Cluster->Items.empty() ? Cluster->Items.front() : nullptr;
    // Rules apply to objects, and the route may have no via yet. This via stands in for one at the
    // end of the route, on its net, and isn't added to the board. It lives as long as the form
    // because the lookup is repeated after a rule is edited.
    ProbeVia = std::make_unique<TVia>();
    if (Cluster) {
        ProbeVia->X = Cluster->EndX, ProbeVia->Y = Cluster->EndY;
        ProbeVia->Net = Cluster->Net;
    }
    ProbeVia->SetBoard(&Board);
    // Must come after the probe via is complete. Doing it in the constructor lets the caller test
    // both rule pointers before anything is shown.
    LookUpRules();
}

TEditRoutingConstraints::~TEditRoutingConstraints() = default;

// Either pointer may come back null or point to another rule than before, since editing a rule can
// change what it applies to. Callers have to test both again.
void TEditRoutingConstraints::LookUpRules() {
    WidthRule = FirstPrimitive
                    ? dynamic_cast<TMaxMinWidthConstraint*>(GetDominantUnaryRule(*FirstPrimitive, WidthRuleKind))
                    : nullptr;
    ViaRule = dynamic_cast<TRoutingViaStyleRule*>(GetDominantUnaryRule(*ProbeVia, ViaRuleKind));
}

// The edits start from the preferred sizes, not from the limits. Called again after a rule edit,
// it replaces whatever the user had typed and selects the current layer anew.
void TEditRoutingConstraints::FillFromRules() {
    if (WidthRule) {
        Edit_Width->SetText(Unit(WidthRule->PreferedWidth, Imperial));
        Label_WidthRule->SetCaption(WidthRuleText(*WidthRule, Imperial));
    }
    if (ViaRule) {
        Edit_Hole->SetText(Unit(ViaRule->HoleWidth, Imperial));
        Edit_Diameter->SetText(Unit(ViaRule->Width, Imperial));
        Label_ViaRule->SetCaption(ViaRuleText(*ViaRule, Imperial));
    }
    Layers = StackLayers(Board);
    FillLayerCombo(*Combo_Layer, Board, Layers, View);
}

// Text that can't be read counts as the rule's preferred size. A size whose rule is missing stays
// 0, so the callers use the result only when both rules exist.
TRouteSizes TEditRoutingConstraints::EditedSizes() const {
    TRouteSizes S;
    if (WidthRule) S.Width = ReadSizeText(Edit_Width->Text(), Imperial, WidthRule->PreferedWidth);
    if (ViaRule) {
        S.Diameter = ReadSizeText(Edit_Diameter->Text(), Imperial, ViaRule->Width);
        S.Hole = ReadSizeText(Edit_Hole->Text(), Imperial, ViaRule->HoleWidth);
    }
    return S;
}

// Only asks; the clipping itself is left to WriteBack. With either rule missing there is no range
// to compare with, and the form may close.
bool TEditRoutingConstraints::ConfirmOk() {
    if (!WidthRule || !ViaRule) return true;
    const std::vector<std::string> Lines = OutOfRangeLines(*WidthRule, *ViaRule, EditedSizes());
    return Lines.empty() || ConfirmYesNo(OutOfRangeQuestion(Lines));
}

void TEditRoutingConstraints::WriteBack() {
    if (WidthRule && ViaRule) {
        // The edits are read and clipped anew rather than taken over from ConfirmOk. For a range
        // of 10 to 50, a typed 60 that the user agreed to clip is stored as 50.
        const TRouteSizes S = ClipToRules(*WidthRule, *ViaRule, EditedSizes());
        Edit_Width->SetText(Unit(S.Width, Imperial));
        Edit_Diameter->SetText(Unit(S.Diameter, Imperial));
        Edit_Hole->SetText(Unit(S.Hole, Imperial));
        WidthRule->PreferedWidth = S.Width;
        ViaRule->Width = S.Diameter;
        ViaRule->HoleWidth = S.Hole;
    }
    TakeChosenLayer(*Combo_Layer, Layers, View);
}

void TEditRoutingConstraints::EditWidthRuleClick() {
    if (!WidthRule || !FirstPrimitive) return;
    TMaxMinWidthConstraint* Before = WidthRule;
    WidthRule->EditProperties(View);
    LookUpRules();
    // Comparing the pointers tells whether the edited rule still dominates for this route. The
    // refill below then shows the rule that has taken over.
    if (WidthRule != Before) ShowWarning("Edited rule is no longer applicable.");
    FillFromRules();
}

void TEditRoutingConstraints::EditViaRuleClick() {
    if (!ViaRule) return;
    TRoutingViaStyleRule* Before = ViaRule;
    ViaRule->EditProperties(View);
    LookUpRules();
    if (ViaRule != Before) ShowWarning("Edited rule is no longer applicable.");
    FillFromRules();
}

// The rule gets its board before its own dialog opens. Until the board takes it over, the
// unique_ptr owns it, so leaving early deletes it.
void TEditRoutingConstraints::AddRule(Integer Kind) {
    std::unique_ptr<TRule> Rule = CreateRuleByKind(Kind);
    if (!Rule) return;
    Rule->SetBoard(&Board);
    if (Rule->EditProperties(View) == 7) return;  // nothing made: the new rule goes
    // Opened only after the rule dialog has closed, so the online check is off just for the
    // insertion and returns when the function ends.
    TRuleAddBracket Bracket(Board);
    Board.AddNewPrimitive(std::move(Rule));
}

void TEditRoutingConstraints::AddWidthRuleClick() { AddRule(WidthRuleKind); }
void TEditRoutingConstraints::AddViaRuleClick() { AddRule(ViaRuleKind); }

bool RunRoutingConstraintsDialog(TRouteCluster* Cluster, TBoard& Board, IPCBGraphicalViewInterface* View) {
    TEditRoutingConstraints Dialog(nullptr, Cluster, Board, View);
    if (!Dialog.WidthRule) {
        ShowWarning("The PCB has no valid width rule defined.");
        return false;
    }
    if (!Dialog.ViaRule) {
        ShowWarning("The PCB has no valid via style rule defined.");
        return false;
    }
    // Filling waits until both rules are known to exist, and WriteBack must run while the form,
    // and with it the edits, is still alive.
    Dialog.FillFromRules();
    if (Dialog.ShowModal() != platform::mrOk) return false;
    Dialog.WriteBack();
    return true;
}

// ---- the line dialog --------------------------------------------------------------------------------

TEditLineConstraints::TEditLineConstraints(platform::TComponent* AOwner, TBoard& ABoard,
                                           IPCBGraphicalViewInterface* AView)
    : TForm(AOwner), Board(ABoard), View(AView), Imperial(ABoard.IsImperialUnits()) {
    SetName("EditLineConstraints");
    SetCaption("Line Constraints");
    SetBounds(0, 0, 340, 160);
    auto* Group = Put<platform::TGroupBox>(this, this, "GroupBox_Constraints", 8, 8, 324, 96);
    Group->SetCaption("Constraints");
    EditCaption(Group, this, "Line Width", 12, 24);
    Edit_LineWidth = Put<platform::TEdit>(Group, this, "Edit_LineWidth", 120, 20, 120, 21);
    EditCaption(Group, this, "Current Layer", 12, 58);
    Combo_Layer = Put<platform::TComboBox>(Group, this, "Combo_Layer", 120, 54, 180, 21);
    Combo_Layer->Style = platform::TComboBoxStyle::csDropDownList;
    Button_OK = Button(this, "Button_OK", "OK", 164, 118);
    Button_OK->ModalResult = platform::mrOk;
    Button_OK->Default = true;
    Button_Cancel = Button(this, "Button_Cancel", "Cancel", 252, 118);
    Button_Cancel->ModalResult = platform::mrCancel;
    Button_Cancel->Cancel = true;
    SetActiveControl(Edit_LineWidth);

    // Without current constraints the dialog shows the default width and offers the layers of line
    // mode.
    const TRoutingConstraints* C = CurrentRoutingConstraints;
    Edit_LineWidth->SetText(Unit(C ? C->LineWidth : DefaultLineWidth, Imperial));
    Layers = LineConstraintLayers(Board, !C || !C->IsRouteMode());
    FillLayerCombo(*Combo_Layer, Board, Layers, View);
}

// The old line width is the fallback for unreadable text, and no rule range applies here. Without
// current constraints the width is dropped, but the chosen layer is still made current.
void TEditLineConstraints::WriteBack() {
    if (TRoutingConstraints* C = CurrentRoutingConstraints)
        C->LineWidth = ReadSizeText(Edit_LineWidth->Text(), Imperial, C->LineWidth);
    TakeChosenLayer(*Combo_Layer, Layers, View);
}

bool RunLineConstraintsDialog(TBoard& Board, IPCBGraphicalViewInterface* View) {
    TEditLineConstraints Dialog(nullptr, Board, View);
    if (Dialog.ShowModal() != platform::mrOk) return false;
    Dialog.WriteBack();
    return true;
}

}  // namespace trazelle
