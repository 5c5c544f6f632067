/*
 * Shows which design rules apply to one object or to a pair, grouped by rule kind, in an
 * owner-drawn list. FillList writes plain text lines and attaches an entry to each rule line;
 * DrawLine later works out from a line's text and entry whether to paint a rule, a column header
 * or a heading, so the two must agree on the layout. ShowApplicableRulesDialog runs the whole
 * sequence and opens the design rules dialog when the list is left with mrOk.
 */
#include "server/ruledialogs/ApplicableRulesDialog.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/PaintHelpers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKindsGrid.h"
#include "server/ruledialogs/DesignRulesDialog.h"

#include <algorithm>

namespace trazelle {

namespace {

// Leaves room for the 16 pixel mark, which is drawn 2 pixels below the top of the line.
constexpr Integer LineHeight = 20;
constexpr Integer ImageWidth = 16;
// The x position at which the last visible column is cut off.
constexpr Integer RightEdge = 710;

std::string DescriptionOf(TPrimitive& P) {
    std::string Text;
    P.GetDescription(Text);
    // The net is optional; when there is one, its description follows after a space.
    if (P.Net) {
        std::string Net;
        P.Net->GetDescription(Net);
        Text += " " + Net;
    }
    return Text;
}

// The 16 by 16 image of an entry: a green check mark for the rule the check applies, a red
// cross for the others.
void DrawMark(platform::HDC Dc, Integer X, Integer Y, bool Dominant) {
    using namespace platform;
    HPEN Pen = CreatePen(PS_SOLID, 2, Dominant ? RGB(0, 128, 0) : RGB(192, 0, 0));
    HPEN Old = SelectObject(Dc, Pen);
    if (Dominant) {
        MoveToEx(Dc, X + 3, Y + 8, nullptr);
        LineTo(Dc, X + 6, Y + 12);
        LineTo(Dc, X + 13, Y + 3);
    } else {
        MoveToEx(Dc, X + 4, Y + 4, nullptr);
        LineTo(Dc, X + 12, Y + 12);
        MoveToEx(Dc, X + 12, Y + 4, nullptr);
        LineTo(Dc, X + 4, Y + 12);
    }
    // The old pen goes back first, because a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(Dc, Old);
    DeleteObject(Pen);
}

// The object kinds the dialog does not open for; any kind not listed here is accepted.
bool RefusedObject(const TPrimitive& P) {
    switch (P.ObjectId) {
        case eConnectionObject:
        case eNetObject:
        case ePolyObject:
        case eClassObject:
        case eRuleObject:
        case eFromToObject:
        case eViolationObject:
        case eEmbeddedObject: return true;
        default: return false;
    }
}

}  // namespace

TApplicableRulesDlg::TApplicableRulesDlg(platform::TComponent* Owner) : TServerDialog(Owner) {
    using namespace platform;
    SetName("ApplicableRulesDlg");
    SetCaption(" Applicable Rules");
    SetBounds(0, 0, 779, 486);
    BorderStyle = TFormBorderStyle::bsDialog;
    auto* Pages = new TPageControl(this);
    Pages->SetName("PageControl1");
    Pages->SetParent(this);
    Pages->SetBounds(8, 8, 763, 430);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetName("TabSheet1");
    TabSheet1->SetPageControl(Pages);
    auto* Scroll = new TScrollBox(this);
    Scroll->SetName("ScrollBox1");
    Scroll->SetParent(TabSheet1);
    Scroll->SetAlign(TAlign::alClient);
    RuleListBox = new TListBox(this);
    RuleListBox->SetName("RuleListBox");
    RuleListBox->SetParent(Scroll);
    RuleListBox->SetAlign(TAlign::alClient);
    RuleListBox->Style = TListBoxStyle::lbOwnerDrawFixed;
    RuleListBox->ItemHeight = LineHeight;
    RuleListBox->SetColor(clWhite);
    RuleListBox->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        DrawLine(Index, Rect, State);
    };
    RuleListBox->OnClick = [this](TObject*) { UpdateButton(); };
    // A double-click on a rule line closes the dialog with mrOk, as the Design Rules button does.
    // On headings and blank lines it does nothing.
    RuleListBox->OnDblClick = [this](TObject*) {
        const TRuleListBoxEntry* E = EntryOf(RuleListBox->ItemIndex());
        if (!E || !E->Rule) return;
        FChosenRule = E->Rule;
        SetModalResult(mrOk);
    };
    ButtonEditRules = new TButton(this);
    ButtonEditRules->SetName("ButtonEditRules");
    ButtonEditRules->SetParent(this);
    ButtonEditRules->SetCaption("&Design Rules...");
    ButtonEditRules->ModalResult = mrOk;
    ButtonEditRules->SetBounds(560, 448, 110, 25);
    auto* Close = new TButton(this);
    Close->SetName("CloseButton");
    Close->SetParent(this);
    Close->SetCaption("Close");
    Close->ModalResult = mrCancel;
    // Esc and Enter both lead to this button, so the plain way out does not go on to the design
    // rules.
    Close->Cancel = true;
    Close->Default = true;
    Close->SetBounds(684, 448, 84, 25);
}

// Nil for a line without a rule and for an index outside the list. Callers rely on the latter:
// ItemIndex may be -1, and DrawLine asks for the line after the last one. The entry stays owned by
// FEntries.
const TRuleListBoxEntry* TApplicableRulesDlg::EntryOf(Integer Line) const {
    if (Line < 0 || Line >= RuleListBox->Count()) return nullptr;
    return static_cast<const TRuleListBoxEntry*>(RuleListBox->Items().Objects(Line));
}

// A nil Primitive2 asks for the rules of a single object. The result is false when no kind has an
// applicable rule, and the caller then does not show the dialog.
bool TApplicableRulesDlg::SetPrimitives(TPrimitive* Primitive1, TPrimitive* Primitive2) {
    FPrimitive1 = Primitive1;
    FPrimitive2 = Primitive2;
    TabSheet1->SetCaption(Primitive2 ? "Binary Rules" : "Unary Rules");
    FillList();
    UpdateButton();
    return !FKinds.empty();
}

void TApplicableRulesDlg::FillList() {
    platform::TStrings& Lines = RuleListBox->Items();
    // The lines are cleared before the entries, since they hold bare pointers to them.
    Lines.Clear();
    FEntries.clear();
    FKinds.clear();
    if (!FPrimitive1) return;
    const bool Pair = FPrimitive2 != nullptr;
    if (Pair) {
        Lines.Add("Rules applicable to primitives:  ");
        Lines.Add("   Primitive1 = " + DescriptionOf(*FPrimitive1));
        Lines.Add("   Primitive2 = " + DescriptionOf(*FPrimitive2));
    } else {
        Lines.Add("Rules applicable to primitive:  ");
        Lines.Add("   Primitive = " + DescriptionOf(*FPrimitive1));
    }
    Lines.Add("");
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind) {
        // A pair is asked only about the kinds that judge a pair, one object only about the
        // others (the fanout kind judges one object).
        if (IsPairRuleKind(Kind) != Pair) continue;
        const std::vector<TRule*> Rules = GetApplicableRules(*FPrimitive1, FPrimitive2, Kind);
        if (Rules.empty()) continue;
        FKinds.push_back(Kind);
        // Among the enabled rules the lowest priority number wins, and the first one on a tie.
        // With priorities 3, 1 (disabled) and 2, the rule with 2 is dominant. If all are disabled
        // there is none, and every line gets a cross.
        TRule* Dominant = nullptr;
        for (TRule* R : Rules)
            if (R->GetRuleEnabled() && (!Dominant || R->GetPriority() < Dominant->GetPriority())) Dominant = R;
        Lines.Add(std::string(RuleKindInfo(Kind)->DisplayName));
        // This blank line directly above the first rule is where DrawLine paints the column
        // titles; without it the group would have no header.
        Lines.Add("");
        for (TRule* R : Rules) {
            // Entries are allocated one by one, so the pointer given to the line survives growth
            // of FEntries.
            FEntries.push_back(std::make_unique<TRuleListBoxEntry>(R, R == Dominant));
            Lines.AddObject(R->GetName(), FEntries.back().get());
        }
        Lines.Add("");
    }
    if (Lines.Count() > 0) RuleListBox->SetItemIndex(0);
}

void TApplicableRulesDlg::UpdateButton() { ButtonEditRules->SetEnabled(EntryOf(RuleListBox->ItemIndex()) != nullptr); }

void TApplicableRulesDlg::DrawLine(Integer Line, platform::TRect Rect, unsigned State) {
    using namespace platform;
    const HDC Dc = RuleListBox->CanvasHandle();
    FillSolid(Dc, Rect, clWindow);
    SetBkMode(Dc, TRANSPARENT);
    const auto Cell = [&](Integer Left, Integer Width, const std::string& Text, bool Header, TFontStyles Style) {
        // A rule cell reaches one pixel into the line above, so neighbouring frames share one
        // border. For a line from 40 to 60 a rule cell spans 39 to 60 and a header cell 40 to 59.
        RECT R{Left, Rect.Top - 1 + (Header ? 1 : 0), Left + Width, Rect.Bottom - (Header ? 1 : 0)};
        if (Header) {
            FillSolid(Dc, TRect{R.Left, R.Top, R.Right, R.Bottom}, clBlack);
            SetTextColor(Dc, ColorToRGB(clWhite));
        } else {
            SetTextColor(Dc, ColorToRGB(clWindowText));
            HBRUSH Frame = CreateSolidBrush(ColorToRGB(clBtnFace));
            FrameRect(Dc, &R, Frame);
            DeleteObject(Frame);
        }
        HFONT F = CreateFontFor(RuleListBox->Font(), Style);
        HFONT Old = SelectObject(Dc, F);
        TextOut(Dc, R.Left + 3, R.Top + 2, Text);
        SelectObject(Dc, Old);
        DeleteObject(F);
    };
    const auto Cells = [&](Integer Kind, const std::function<void(Integer, Integer, Integer)>& Draw) {
        Integer Left = Rect.Left + ImageWidth + 10;
        for (Integer I = 0; I <= RuleGridColumnCount(Kind); ++I) {
            Integer Width = RuleGridColumnWidth(Kind, I + 1) + (I == 0 ? 15 : 0);
            const bool Last = Left + Width > RightEdge;
            if (Last) Width = RightEdge - Left;
            if (Width > 0) Draw(I, Left, Width);
            if (Last) break;
            Left += Width;
        }
    };
    if (const TRuleListBoxEntry* E = EntryOf(Line)) {
        DrawMark(Dc, Rect.Left + 5, Rect.Top + 2, E->IsDominant);
        // Disabled rules stay listed but are struck out.
        const TFontStyles Style = E->Rule->GetRuleEnabled() ? 0 : fsStrikeOut;
        Cells(E->Rule->GetRuleKind(), [&](Integer I, Integer Left, Integer Width) {
            Cell(Left, Width, E->Rule->GetGridCellText(I), false, Style);
        });
    } else if (RuleListBox->Items()[Line].empty() && EntryOf(Line + 1)) {
        // The blank line has no kind of its own, so the titles come from the rule below it. Other
        // blank lines are not followed by a rule and stay empty.
        const Integer Kind = EntryOf(Line + 1)->Rule->GetRuleKind();
        Cells(Kind, [&](Integer I, Integer Left, Integer Width) {
            Cell(Left, Width, RuleGridColumnTitle(Kind, I + 1), true, 0);
        });
    } else {
        const std::string& Text = RuleListBox->Items()[Line];
        const bool Bold = Text.empty() || Text.front() != ' ';
        SetTextColor(Dc, ColorToRGB(Bold && Line != 0 ? clRed : clWindowText));
        HFONT F = CreateFontFor(RuleListBox->Font(), Bold ? fsBold : 0);
        HFONT Old = SelectObject(Dc, F);
        TextOut(Dc, Rect.Left, Rect.Top + 2, Text);
        SelectObject(Dc, Old);
        DeleteObject(F);
    }
    if (State & odFocused) {
        RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
        DrawFocusRect(Dc, &R);
    }
}

void ShowApplicableRulesDialog(TPrimitive* Primitive1, TPrimitive* Primitive2, IPCBGraphicalViewInterface* View) {
    // A missing first object or a refused kind on either side ends the call silently.
    if (!Primitive1 || RefusedObject(*Primitive1) || (Primitive2 && RefusedObject(*Primitive2))) return;
    std::unique_ptr<TApplicableRulesDlg> Dialog(platform::TComponent::Create<TApplicableRulesDlg>(nullptr));
    if (!Dialog->SetPrimitives(Primitive1, Primitive2)) return;
    const bool Edit = Dialog->ShowModal() == platform::mrOk;
    // The dialog's entries hold bare rule pointers, so it is destroyed before the rules can be
    // edited.
    Dialog.reset();
    if (Edit) RunDesignRulesDialog(Primitive1->Board, View);
}

}  // namespace trazelle
