/*
 * Edits a single rule that arrives as parameter text and goes back the same way.
 * EditRuleFromSchematic settles the kind, reads the text into a new rule on a temporary board and
 * shows the dialog, which hosts the editor frame the rule creates for itself. Only on OK are the
 * frame's values read into the rule and the text rewritten; until then the caller's text stays as
 * it came.
 */
#include "server/ruledialogs/SchematicRuleEdit.h"

#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "server/RuleFileDialogs.h"

#include <memory>
#include <random>

namespace trazelle {

namespace {

constexpr const char* BoardKeys[] = {"Priority",  "Enabled", "Comment",       "Scope1Expression", "Scope2Expression",
                                     "Selection", "Layer",   "Locked",        "PolygonOutline",   "UserRouted",
                                     "TearDrop",  "Tenting", "TestPoint_Top", "TestPoint_Bottom", "Keepout"};

std::string Cut(std::string Text, std::size_t Length) {
    if (Text.size() > Length) Text.resize(Length);
    return Text;
}

}  // namespace

TEditRuleFromSchematic::TEditRuleFromSchematic(platform::TComponent* Owner, TRule& Rule, TBoard& Board)
    : TServerDialog(Owner), FRule(Rule) {
    using namespace platform;
    SetName("EditRuleFromSchematic");
    SetCaption("Edit PCB Rule (From Schematic) - " + Rule.GetKindName());
    SetBounds(0, 0, 600, 440);
    Panel_Main = new TPanel(this);
    Panel_Main->SetName("Panel_Main");
    Panel_Main->SetParent(this);
    Panel_Main->SetCaption("");
    Panel_Main->BorderWidth = 20;
    Panel_Main->SetBounds(0, 0, 592, 360);
    auto* Bottom = new TPanel(this);
    Bottom->SetName("Panel_Bottom");
    Bottom->SetParent(this);
    Bottom->SetCaption("");
    Bottom->SetBounds(0, 364, 592, 40);
    Integer Left = 420;
    for (auto [Name, Caption, Result] :
         {std::tuple{"Button_OK", "OK", mrOk}, std::tuple{"Button_Cancel", "Cancel", mrCancel}}) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetParent(Bottom);
        B->SetCaption(Caption);
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->Cancel = Result == mrCancel;
        B->SetBounds(Left, 8, 75, 25);
        Left += 83;
    }
    (void)Board;  // the rule is on it: the frame reads the board's units through the rule
    // A rule may give no frame; the dialog then opens with an empty panel and Apply does nothing.
    FFrame = Rule.CreateEditorFrame(this, false, Panel_Main);
    if (FFrame) FFrame->SetAlign(TAlign::alClient);
}

void TEditRuleFromSchematic::Apply() {
    if (FFrame) FRule.ReadEditorFrame(FFrame);
}

std::string NewRuleUniqueId() {
    // One generator, seeded on the first call, serves all later calls. Eight letters allow 26^8,
    // about 209 billion, identifiers; no check for duplicates is made, so uniqueness rests on
    // chance.
    static std::mt19937 Random{std::random_device{}()};
    std::uniform_int_distribution<int> Letter('A', 'Z');
    std::string Id(8, 'A');
    for (char& C : Id) C = static_cast<char>(Letter(Random));
    return Id;
}

bool EditRuleFromSchematic(std::string& ParameterText) {
    Byte Given = 0;
    Integer Kind = 0;
    // A missing, out-of-range or layer stack kind leads to the chooser. Kind 22 is not offered
    // there, yet it is accepted when the text names it.
    if (GetRuleKindParameter(ParameterText, "RuleKind", Given) && Given < RuleKindCount &&
        Given != LayerStackRuleKind) {
        Kind = Given;
    } else {
        TRuleKindSet Allowed{};
        for (Integer K = 0; K < RuleKindCount; ++K)
            Allowed[static_cast<std::size_t>(K)] = K != 22 && K != LayerStackRuleKind;
        if (!ChooseRuleKind(Kind, Allowed)) return false;
    }
    // Declared ahead of the rule and the dialog so that it is destroyed after both, also on the
    // early returns below.
    TBoard Board;
    std::unique_ptr<TRule> Rule = CreateRuleByKind(Kind);
    if (!Rule) return false;
    Rule->SetBoard(&Board);
    Rule->ReadParametersV5(ParameterText);
    // The text names the kind it was made for; a text that named none keeps the chosen kind.
    if (Rule->GetRuleKind() != Kind) return false;
    // The host's workspace offers no identifiers: the module makes its own.
    if (Rule->GetUniqueId().empty()) Rule->SetUniqueId(Cut(NewRuleUniqueId(), 255));
    // The prefix takes 10 of the 40 characters, which leaves 30 for the kind's display name.
    if (Rule->GetName().empty()) Rule->SetName(Cut("Schematic " + std::string(RuleKindInfo(Kind)->DisplayName), 40));
    std::unique_ptr<TEditRuleFromSchematic> Dialog(
        platform::TComponent::Create<TEditRuleFromSchematic>(nullptr, *Rule, Board));
    const bool Ok = Dialog->ShowModal() == platform::mrOk;
    if (Ok) {
        // The frame belongs to the dialog, so its values must be fetched before the dialog is
        // freed. The text is cleared before writing, so keys the rule does not write itself are
        // dropped.
        Dialog->Apply();
        ParameterText.clear();
        Rule->WriteParametersV5(ParameterText);
        for (const char* Key : BoardKeys) DeleteParameter(ParameterText, Key);
        // The kind's name with the opening bracket is limited to 32 characters first, then the
        // whole to 255. A name "Width" with values "Min = 10" gives "Width [Min = 10]"; a very
        // long value text loses its end and the closing bracket.
        const std::string Description =
            Cut(Cut(std::string(RuleKindInfo(Kind)->DisplayName) + " [", 32) + Rule->GetAttributesText() + "]", 255);
        AddParameter(ParameterText, "Description", Description);
    }
    // The dialog refers to the rule and goes first; then the rule is taken off the temporary board
    // before both are destroyed.
    Dialog.reset();
    Rule->SetBoard(nullptr);
    return Ok;
}

}  // namespace trazelle
