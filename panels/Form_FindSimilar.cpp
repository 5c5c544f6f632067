/*
 * Finds objects that resemble a template: a dialog lists the template's attributes, the user marks
 * which must be the same or different, and the marked rows become a query that runs over the
 * board. RunFindSimilar gets the template from the pick position or by asking for a point, then
 * RunFindSimilarDialog builds the form, fills the rows and shows it. FillInspector must come after
 * the constructor and before the form is shown, as BuildQuery reads the rows it makes. The match
 * mode of an attribute steers the query: 0 leaves it out, 1 asks for equality and 2 for
 * difference.
 */
#include "panels/Form_FindSimilar.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "panels/ExpressionFrame.h"
#include "panels/InspectorAttributes.h"
#include "panels/InspectorPanel.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrlsCom.h"
#include "query/ExpressionEngine.h"
#include "query/QueryRuns.h"
#include "query/RecentExpressions.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"

#include <functional>

namespace trazelle {

// Tells BuildQuery which values are written as numbers, so that their unit is removed first. The
// set is built once, on the first call.
bool IsFindSimilarNumericAttribute(Integer Id) {
    static const ExploreAttributeSet Numeric = [] {
        ExploreAttributeSet S{{5, 9},     {122, 122}, {125, 126}, {130, 131}, {139, 139}, {143, 148}, {152, 153},
                              {156, 156}, {178, 180}, {183, 184}, {186, 186}, {190, 192}, {194, 194}};
        // Every pad layer position has its own block of attributes; the two that follow the shape
        // are numeric, while the shape itself is not.
        for (Integer P = 0; P < ea::PadLayerPositions; ++P) {
            S.Include(ea::PadShapeAttribute(P) + 1);
            S.Include(ea::PadShapeAttribute(P) + 2);
        }
        return S;
    }();
    return Numeric.Contains(Id);
}

namespace {

// The member pointer lets one table serve for creating, loading and saving the boxes, so a new
// option needs a form field and an entry here.
struct TCheckBoxSpec {
    platform::TCheckBox* TFindSimilarObjectsForm::*Field;
    const char* Name;
    const char* Caption;
    const char* Key;
};

// The order decides the place in the dialog, filled row by row with two boxes each. The last
// string of an entry is its key in the registry.
constexpr TCheckBoxSpec CheckBoxes[] = {
    {&TFindSimilarObjectsForm::CheckBox_Zoom, "CheckBox_Zoom", "&Zoom Matching", "ZoomControl"},
    {&TFindSimilarObjectsForm::CheckBox_Filter, "CheckBox_Filter", "&Mask Matching", "MaskControl"},
    {&TFindSimilarObjectsForm::CheckBox_Select, "CheckBox_Select", "&Select Matching", "SelectControl"},
    {&TFindSimilarObjectsForm::CheckBox_CreateExpression, "CheckBox_CreateExpression", "Create &Expression",
     "CreateExpression"},
    {&TFindSimilarObjectsForm::CheckBox_ClearExisting, "CheckBox_ClearExisting", "&Clear Exisitng", "ClearExisting"},
    {&TFindSimilarObjectsForm::CheckBox_WholeLibrary, "CheckBox_WholeLibrary", "&Whole Library", "WholeLibrary"},
};

// The value rows of an unbound inspector in the order they are shown (categories first come,
// first shown; the value row of each complex row).
void ForEachValueRow(const platform::TInspector& Inspector,
                     const std::function<void(platform::TInspectorRow*)>& Visit) {
    // Goes depth first, a parent before its children. A row without a tag is not visited itself,
    // but its children are. The function object is captured by reference because it calls itself.
    std::function<void(platform::TInspectorRow*)> Walk = [&](platform::TInspectorRow* Row) {
        if (Row->Tag) Visit(Row);
        for (Integer I = 0; I < Row->ChildCount(); ++I) Walk(Row->Children(I));
    };
    for (platform::TInspectorRow* Row : Inspector.TopRows()) Walk(Row);
}

// A measure's text without its unit, as the query fields read measures.
std::string WithoutUnit(std::string Text) {
    // A missing measure becomes -1, which keeps the clause complete with a number to compare.
    // Otherwise "10mil" gives "10" and "0.254mm" gives "0.254"; "mm" is looked for only when there
    // is no "mil".
    if (Text.empty() || Text == "-") return "-1";
    if (const std::size_t P = Text.find("mil"); P != std::string::npos)
        Text.erase(P, 3);
    else if (const std::size_t M = Text.find("mm"); M != std::string::npos)
        Text.erase(M, 2);
    return Text;
}

}  // namespace

// ---- form ---------------------------------------------------------------------------------

TFindSimilarObjectsForm::TFindSimilarObjectsForm(TPrimitive* ATemplateObject, TBoard* ABoard)
    : TForm(nullptr), FBoard(ABoard), FTemplateObject(ATemplateObject) {
    SetName("FindSimilarObjectsForm");
    SetCaption("Find Similar Objects");
    SetClientWidth(400);
    SetClientHeight(480);
    Position = platform::TPosition::poScreenCenter;
    // Without a board the kind is 0, which also hides the Whole Library box below.
    const Integer Kind = FBoard ? FBoard->GetDocumentKind() : 0;
    FStorage = std::make_unique<TPCBSimpleObjectStorage>(Kind, FTemplateObject);

    auto* Buttons = new platform::TStatusBar(this);
    Buttons->SetName("StatusBar");
    Buttons->SetParent(this);
    Buttons->SetAlign(platform::TAlign::alBottom);
    auto* Options = new platform::TPanel(this);
    Options->SetName("Panel_Options");
    Options->SetParent(this);
    Options->SetAlign(platform::TAlign::alBottom);
    // Room for three rows of 22 and a margin of 8, which fits the six boxes; a seventh would need
    // a fourth row.
    Options->SetHeight(3 * 22 + 8);
    FInspector = new platform::TInspector(this);
    FInspector->SetName("Inspector");
    FInspector->SetParent(this);
    FInspector->SetAlign(platform::TAlign::alClient);
    FInspector->OnEdited = [this](platform::TObject*) { InspectorEdited(); };
    LoadInspectorLayout(*FInspector, FindSimilarInspectorLayoutKey);

    Integer Index = 0;
    for (const TCheckBoxSpec& S : CheckBoxes) {
        auto* Box = new platform::TCheckBox(this);
        Box->SetName(S.Name);
        Box->SetCaption(S.Caption);
        Box->SetParent(Options);
        // The box with index 3 goes to column 1 of row 1, so it stands at 8 + 190 = 198 and 4 + 22
        // = 26.
        Box->SetBounds(8 + (Index % 2) * 190, 4 + (Index / 2) * 22, 180, 20);
        // Ticked is the designed state; LoadSettings at the end of the constructor replaces it
        // where a value is stored.
        Box->SetChecked(true);
        this->*S.Field = Box;
        ++Index;
    }
    // The box has a meaning only in a footprint library; its stored state is passed on anyway.
    CheckBox_WholeLibrary->SetVisible(Kind == 1);

    struct TButtonSpec {
        const char* Name;
        const char* Caption;
        platform::TModalResult Result;
    };
    // OK has no modal result of its own, because its handler must run the query before it closes
    // the form. Apply has none so that the form stays open. Only Cancel closes through its result.
    Integer X = 8;
    for (const TButtonSpec& S :
         {TButtonSpec{"Button_OK", "OK", platform::mrNone}, TButtonSpec{"Button_Cancel", "Cancel", platform::mrCancel},
          TButtonSpec{"Button_Apply", "&Apply", platform::mrNone}}) {
        auto* B = new platform::TButton(this);
        B->SetName(S.Name);
        B->SetCaption(S.Caption);
        B->SetParent(Buttons);
        B->SetBounds(X, 2, 75, 22);
        X += 80;
        B->ModalResult = S.Result;
        if (std::string_view(S.Name) == "Button_OK") {
            B->Default = true;
            B->OnClick = [this](platform::TObject*) { Button_OKClick(); };
        } else if (std::string_view(S.Name) == "Button_Apply") {
            B->OnClick = [this](platform::TObject*) { Button_ApplyClick(); };
        } else {
            B->Cancel = true;
        }
    }
    LoadSettings();
}

// Runs however the dialog ends, so options and layout are kept after Cancel too.
TFindSimilarObjectsForm::~TFindSimilarObjectsForm() {
    SaveSettings();
    SaveInspectorLayout(*FInspector, FindSimilarInspectorLayoutKey);
    // The rows name the storage's attributes: they go before it.
    FInspector->ClearRows();
}

void TFindSimilarObjectsForm::LoadSettings() {
    try {
        platform::TRegIniFile Ini(FindSimilarSettingsKey);
        for (const TCheckBoxSpec& S : CheckBoxes) {
            platform::TCheckBox* Box = this->*S.Field;
            // A value that is not stored leaves the box in its present state.
            Box->SetChecked(Ini.ReadBool(FindSimilarSettingsSection, S.Key, Box->Checked()));
        }
    } catch (const platform::Exception&) {
        // Unreadable settings leave the designed states.
    }
}

// An exception must not leave this method, since the destructor calls it.
void TFindSimilarObjectsForm::SaveSettings() {
    try {
        platform::TRegIniFile Ini(FindSimilarSettingsKey);
        for (const TCheckBoxSpec& S : CheckBoxes)
            Ini.WriteBool(FindSimilarSettingsSection, S.Key, (this->*S.Field)->Checked());
    } catch (const platform::Exception&) {}
}

void TFindSimilarObjectsForm::FillInspector() {
    BuildTextInspector(*FInspector, *FStorage, true);
    ForEachValueRow(*FInspector, [this](platform::TInspectorRow* Row) {
        auto* A = dynamic_cast<TPcbAttribute*>(Row->Tag);
        // Without a template the rows stay as they were built, with no values filled in.
        if (!A || !FTemplateObject) return;
        // Held until the visit of this row ends, so the attribute has the template as its current
        // object while its text is read.
        TCurrentObjectScope Scope(*A, FTemplateObject);
        std::string Text;
        GetExploreAttributeText(*FTemplateObject, A->AttributeId, Text);
        Row->SetText(Text);
        Row->Caption = A->Title;
        // The kind starts out as "same", so a query run without further choices is already limited
        // to objects of the template's kind.
        if (A->AttributeId == ea::ObjectKind) {
            A->MatchMode = 1;
            ShowMatchMode(*A);
        }
    });
}

// A value the user typed would have no effect while its row is left out of the query, so editing
// turns mode 0 into 1. A mode already chosen, such as 2 for "different", is kept.
void TFindSimilarObjectsForm::InspectorEdited() {
    platform::TInspectorRow* Row = FInspector->FocusedRow();
    auto* A = Row ? dynamic_cast<TAttribute*>(Row->Tag) : nullptr;
    if (!A) return;
    // The mode is first fetched from the inspector, as the user may have changed it since it was
    // last read.
    ReadMatchMode(*A);
    if (A->MatchMode != 0) return;
    A->MatchMode = 1;
    ShowMatchMode(*A);
}

// Joins one clause for each marked row with And. With two rows marked 1 and 2 the result has the
// form (A = x) And (B <> y); with none marked it is empty.
std::string TFindSimilarObjectsForm::BuildQuery() {
    std::string Query;
    ForEachValueRow(*FInspector, [&](platform::TInspectorRow* Row) {
        auto* A = dynamic_cast<TPcbAttribute*>(Row->Tag);
        if (!A) return;
        ReadMatchMode(*A);
        if (A->MatchMode == 0) return;
        std::string Text = FInspector->RowText(Row);
        // The unit must go before the text is quoted, or it would become part of the literal.
        if (IsFindSimilarNumericAttribute(A->AttributeId)) Text = WithoutUnit(Text);
        const std::string& Identifier = ExploreAttributeIdentifiers(A->AttributeId);
        const std::string Literal = QuoteQueryText(Text);
        const bool Different = A->MatchMode == 2;
        std::string Clause;
        // An asterisk makes the value a pattern, which needs Like instead of the equals sign. For
        // "R*" the clause has the form (A Like R*), and mode 2 wraps it as (Not (A Like R*)), with
        // the value quoted in both.
        if (Text.find('*') != std::string::npos) {
            Clause = "(" + Identifier + " Like " + Literal + ")";
            if (Different) Clause = "(Not " + Clause + ")";
        } else {
            Clause = "(" + Identifier + (Different ? " <> " : " = ") + Literal + ")";
        }
        // The joining word is added only in front of a second or later clause, so rows that are
        // skipped leave no stray And.
        if (!Query.empty()) Query += " And ";
        Query += Clause;
    });
    return Query;
}

void TFindSimilarObjectsForm::ApplyQuery(const std::string& RawText) {
    if (!FBoard) return;
    const std::string Text = platform::Trim(RawText);
    // The same bits as in TExpressionFrame::FilterFlags; all three boxes ticked give 7.
    Integer Flags = 0;
    if (CheckBox_Zoom->Checked()) Flags |= 2;
    if (CheckBox_Select->Checked()) Flags |= 4;
    if (CheckBox_Filter->Checked()) Flags |= 1;
    // Runs for an empty text too. No error callback is given, as the dialog has no caret to place.
    ApplyQueryFilter(FBoard, Text, Flags, CheckBox_ClearExisting->Checked(), {}, CheckBox_WholeLibrary->Checked());
    // The filter has been applied by now; what follows only keeps the expression, and an empty one
    // is not kept.
    if (!CheckBox_CreateExpression->Checked() || Text.empty()) return;
    if (TRecentExpressionList* Recent = RecentExpressions()) Recent->AddExpression(Text, "");
    // The expression also goes into the document's expression filter, which is then shown.
    if (IPCBExpressionFilterInterface* Filter = BoardExpressionFilter(FBoard)) {
        // Only places the text in the frame's memo; the filter has already run and is not run
        // again.
        Filter->SetExpression(Text);
        TExpressionFrame::ShowCustomizeResources();
    }
}

// The form stays open, so the user can change rows and apply again.
void TFindSimilarObjectsForm::Button_ApplyClick() { ApplyQuery(BuildQuery()); }

void TFindSimilarObjectsForm::Button_OKClick() {
    ApplyQuery(BuildQuery());
    // Set after the query has run, as it ends the modal loop.
    SetModalResult(platform::mrOk);
}

// ---- running it ---------------------------------------------------------------------------

bool RunFindSimilarDialog(TPrimitive* TemplateObject, TBoard* Board) {
    // The form lives on the stack, so its settings are saved when this function returns. The
    // result is true for OK alone: Apply followed by Cancel gives false, though the filter was
    // applied.
    TFindSimilarObjectsForm Form(TemplateObject, Board);
    Form.FillInspector();
    return Form.ShowModal() == platform::mrOk;
}

namespace {

// Every board object but connections, on the object layers.
TPrimitive* TemplateAt(IPCBGraphicalViewInterface& View, Coord X, Coord Y) {
    const LayerSet Layers = LayerSet::Range(1, LastObjectLayer);
    const ObjectSet Objects = AllObjects & ~ObjectBit(eConnectionObject);
    // The location chooser has priority where it is installed; otherwise the view services pick
    // with the same layers and kinds.
    if (ChooseLocationServicesInstalled()) return ChooseLocationServices().ObjectAtPoint(&View, X, Y, Layers, Objects);
    return ViewServices().PickPrimitiveAt(View, X, Y, 2, Layers, Objects);
}

}  // namespace

bool RunFindSimilar(TBoard& Board, IPCBGraphicalViewInterface& View, bool UnderCursor) {
    TPrimitive* Template = nullptr;
    if (UnderCursor) {
        Template = TemplateAt(View, View.GetPickX(), View.GetPickY());
        // Nothing under the cursor ends the command without a dialog or a prompt.
        if (!Template) return false;
    } else {
        // A click on an empty place asks again; the loop ends with a hit or when ChooseLocation
        // returns false.
        while (!Template) {
            Coord X = 0, Y = 0;
            if (!ChooseLocation(&View, "Choose Template Object", X, Y)) return false;
            Template = TemplateAt(View, X, Y);
        }
    }
    return RunFindSimilarDialog(Template, &Board);
}

// Mode 0 asks the user to point at a template, any other mode takes the object under the cursor.
bool FindSimilarObjects(TBoard& Board, IPCBGraphicalViewInterface& View, Integer Mode) {
    // Pointing at a template needs the location chooser of graphical editing.
    if (Mode == 0 && !ChooseLocationServicesInstalled()) return false;
    // The result is dropped on purpose of the return value here: true says that the command was
    // carried out, even if the dialog was cancelled or no template was found.
    RunFindSimilar(Board, View, Mode != 0);
    return true;
}

}  // namespace trazelle
