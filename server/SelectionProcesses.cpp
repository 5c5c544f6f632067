// The processes that choose which objects are selected, toggled or filtered: Select, DeSelect,
// ToggleSelection, RunQuery, FilterSelect and PrimitiveSelect, with the state of FilterSelect.
#include "editing/ChooseLocation.h"
#include "editing/JumpCommands.h"
#include "editing/SelectionScopes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "panels/Form_FindSimilar.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "query/ExpressionEngine.h"
#include "query/QueryRuns.h"
#include "query/RecentExpressions.h"
#include "server/Document.h"
#include "server/ProcessSupport.h"
#include "server/ViewManager.h"
#include "services/server/ModuleServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <utility>

namespace trazelle {

namespace {

// The words Select takes for Scope. Six of the eleven are absent from the deselect table below, so
// Scope=Net names a scope for Select but not for DeSelect.
constexpr TKeyword<TSelectScope> SelectScopes[] = {{"All", TSelectScope::All},
                                                   {"Board", TSelectScope::InsideBoard},
                                                   {"Locked", TSelectScope::Locked},
                                                   {"OffGridPads", TSelectScope::OffGridPads},
                                                   {"Free", TSelectScope::Free},
                                                   {"Layer", TSelectScope::OnLayer},
                                                   {"Net", TSelectScope::Net},
                                                   {"ConnectedCopper", TSelectScope::ConnectedCopper},
                                                   {"PhysicalConnection", TSelectScope::PhysicalConnection},
                                                   {"InsideArea", TSelectScope::InsideArea},
                                                   {"OutsideArea", TSelectScope::OutsideArea}};
constexpr TKeyword<TSelectScope> DeselectScopes[] = {{"All", TSelectScope::All},
                                                     {"Free", TSelectScope::Free},
                                                     {"Layer", TSelectScope::OnLayer},
                                                     {"InsideArea", TSelectScope::InsideArea},
                                                     {"OutsideArea", TSelectScope::OutsideArea}};

// All works on the board alone, and so does InsideBoard when selecting. For these
// RunSelectionScope hands on a null view, so their branches in RunSelectScope and RunDeselectScope
// must not rely on one.
bool NeedsNoView(TSelectScope Scope, bool Selecting) {
    return Scope == TSelectScope::All || (Selecting && Scope == TSelectScope::InsideBoard);
}

// Selects or deselects by the scope named by "Scope", which must be one of the table's.
template <std::size_t N>
void RunSelectionScope(const TKeyword<TSelectScope> (&Table)[N], bool Selecting, const char* Process, IUnknown* Context,
                       TBoard& Board, std::string& Parameters) {
    // All is a start value, not a default: when GetKeyword fails, the function returns before the
    // scope is used.
    TSelectScope Scope = TSelectScope::All;
    if (!GetKeyword(Process, Parameters, "Scope", Table, Scope, TKeywordNeed::Required)) return;
    IPCBGraphicalViewInterface* View = nullptr;
    // The view is looked up only for scopes that need it, so Scope=All also works where no board
    // view can be had. If the lookup fails, the process ends with the selection untouched.
    if (!NeedsNoView(Scope, Selecting) && !(View = ProcessBoardView(Context, Process, Parameters))) return;
    if (Selecting)
        RunSelectScope(Scope, View, Board, Parameters);
    else
        RunDeselectScope(Scope, View, Board, Parameters);
}

// The display texts of the filter history, one per line.
std::string RecentExpressionLines() {
    // Without a history list the answer is an empty text, the same as for a list with no entries.
    std::string Text;
    if (const TRecentExpressionList* List = RecentExpressions())
        for (int I = 0; I < List->Count(); ++I) {
            // The break goes before each entry but the first, so entries A and B give A, break, B,
            // with no empty line at the end.
            if (I > 0) Text += "\r\n";
            Text += TRecentExpressionList::GetDisplayText(*List->GetEntry(I));
        }
    return Text;
}

// The entry whose description, else expression, equals the value without regard to case.
const TRecentExpression* FindByDescriptionOrExpression(const TRecentExpressionList& List, std::string_view Value) {
    // Both texts of an entry are tested before the next entry is looked at, so an earlier entry
    // that matches by expression wins over a later one that matches by description. The result
    // points into the list and is not the caller's to free.
    for (int I = 0; I < List.Count(); ++I) {
        const TRecentExpression* E = List.GetEntry(I);
        if (platform::SameText(E->Description, Value) || platform::SameText(E->Expression, Value)) return E;
    }
    return nullptr;
}

// Joins the first member of each pair, the name, in list order. Names are not sorted or checked
// for duplicates here.
std::string JoinNames(const TNamedObjectList& List) {
    std::string Text;
    for (std::size_t I = 0; I < List.size(); ++I) {
        if (I > 0) Text += "\r\n";
        Text += List[I].first;
    }
    return Text;
}

}  // namespace

void TDocument::Select(IUnknown* View, std::string& Parameters) {
    // Every change is drawn once, when the bracket closes, also when a step fails.
    TSelectedObjects& Selection = *Board->Selection;
    Selection.BeginUpdate();
    // Set up directly after BeginUpdate, so the early returns of RunSelectionScope (unknown scope,
    // no view) also close the bracket.
    auto End = platform::ScopeExit([&Selection] { Selection.EndUpdate(); });
    RunSelectionScope(SelectScopes, true, "Select", View, *Board, Parameters);
}

void TDocument::DeSelect(IUnknown* View, std::string& Parameters) {
    // Any DeSelect, even of a scope it does not know, restarts the walk of the selection.
    ResetSelectionJumpLists();
    RunSelectionScope(DeselectScopes, false, "DeSelect", View, *Board, Parameters);
}

void TDocument::ToggleSelection(IUnknown* Context, std::string& Parameters) {
    if (!CheckObjectKeyword("ToggleSelection", Parameters, "OBJECT", "Net")) return;
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "ToggleSelection", Parameters);
    if (!View) return;
    const std::string Object = UpperParameter(Parameters, "OBJECT");
    // Cleared once, before the first pick and not inside the loop, so objects toggled one after
    // another in the same run add up. It comes after the view check: a call without a view leaves
    // the selection as it was.
    if (GlobalSystemOptions && GlobalSystemOptions->ClickClearsSelection) DeselectAllWithRefresh(Board.get());
    if (Object == "NET") {
        // Nets do not go through the pick loop below; ToggleNetSelection handles the whole
        // request.
        ToggleNetSelection(*View, *Board);
        return;
    }
    const ObjectSet Objects = ObjectSetOfKeyword(Object);
    Coord X = 0, Y = 0;
    // Runs until ChooseLocation answers false, so one call can toggle many objects. X and Y carry
    // the last location into the next round.
    while (ChooseLocation(Board.get(), View, X, Y, "Change Any Object")) {
        TPrimitive* Found = ViewServices().PickPrimitiveAt(*View, X, Y, 4, AllPrimitiveLayers(), Objects);
        // A click that hits nothing asks again instead of ending the process.
        if (!Found) continue;
        ToggleObjectSelection(*Found, *View);
        // Updated after each toggle, so the new state shows before the next location is asked for.
        if (TViewManager* Views = GetViewManager(*Board)) Views->UpdateViews();
    }
}

void TDocument::RunQuery(IUnknown* Context, std::string& Parameters) {
    // Tested first, so with Clear=True an action or expression in the same call is ignored.
    if (ParameterIs(Parameters, "Clear", "True")) {
        Board->UnmarkAll();
        return;
    }
    static constexpr const char* Actions[] = {"FindSimilar", "FindSimilarUnderCursor"};
    // Holds the index in Actions: 0 for FindSimilar, 1 for FindSimilarUnderCursor. It stays -1
    // when no action is given, and the call then goes on as an expression query.
    int Action = -1;
    if (!ReadKeyword("RunQuery", Parameters, "Action", Actions, TKeywordNeed::Optional, Action)) return;
    const bool Similar = Action == 0;
    if (Action >= 0) {
        // The report belongs to a failed FindSimilarObjects only; without a view this branch ends
        // with no report of its own.
        if (IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "RunQuery", Parameters))
            if (!FindSimilarObjects(*Board, *View, Similar ? 0 : 1)) ReportProcessNotAvailable("RunQuery", Parameters);
        return;
    }
    // The whole expression: a query is not cut to a short text.
    std::string Expression;
    // When no expression can be read, the function returns before ApplyQueryFilter and the current
    // filter stays.
    if (!GetParameterBuffer(Parameters, "Expr", &Expression)) return;
    Expression = platform::Trim(Expression);
    // Bit 1 is mask, 2 is zoom and 4 is select. Mask is on unless switched off, the other two are
    // off unless switched on: Zoom=True and Select=True without Mask give 2 + 4 + 1 = 7, while
    // Mask=False alone gives 0.
    Integer Flags = 0;
    if (ParameterIs(Parameters, "Zoom", "True")) Flags |= 2;
    if (ParameterIs(Parameters, "Select", "True")) Flags |= 4;
    if (!ParameterIs(Parameters, "Mask", "False")) Flags |= 1;
    // The key is spelled so by the callers of this process.
    const bool ClearExisting = !ParameterIs(Parameters, "ClearExsting", "False");
    ApplyQueryFilter(Board.get(), Expression, Flags, ClearExisting, {}, false);
}

// The requests are tested in a fixed order and the first one present is answered alone: handler,
// list, edit, then value. A _Value_ sent along with _GetList_ is therefore not applied.
void TDocument::FilterSelect(IUnknown* /*View*/, std::string& Parameters) {
    std::string Value;
    if (GetParameter(Parameters, "_UpdateHandler_", Value)) {
        FilterUpdateHandler = ParseUpdateHandlerText(Value);
        return;
    }
    if (GetParameter(Parameters, "_GetList_", Value)) {
        StoreResultBuffer(Value, RecentExpressionLines());
        return;
    }
    if (ParameterIs(Parameters, "_Edit_", "True")) {
        std::string Reply;
        // Reply is there because the call wants a buffer; its text is not used.
        if (!RunHostProcess("Client:CustomizeResources", "Action=Show| ObjectKind=Panel | ID=PCBExpressionFilter",
                            Reply, 4096))
            ReportProcessNotAvailable("FilterSelect", Parameters);
        return;
    }
    if (!GetParameter(Parameters, "_Value_", Value)) return;
    // Value may be a description or an expression. A known one is replaced by the entry's stored
    // expression, so the case typed by the user does not matter; an unknown, non-empty one is
    // taken as a new expression and added to the history. With no history list, Value is used as
    // it came.
    if (TRecentExpressionList* List = RecentExpressions()) {
        if (const TRecentExpression* Entry = FindByDescriptionOrExpression(*List, Value))
            Value = Entry->Expression;
        else if (!Value.empty())
            List->AddExpression(Value, "");
    }
    // Compared after the replacement above, so choosing the description of the filter already in
    // force does nothing. Flags 3 is mask and zoom (1 + 2) in the bits of RunQuery.
    if (Value != Board->FilterExpression) ApplyQueryFilter(Board.get(), Value, 3, true, {}, false);
}

// Kind is required and read first, because it decides which handler is set, which list is returned
// and which query function is used. The requests then follow the order of FilterSelect, without an
// edit step.
void TDocument::PrimitiveSelect(IUnknown* /*View*/, std::string& Parameters) {
    static constexpr const char* Kinds[] = {"Net", "Comp"};
    int Kind = -1;
    if (!ReadKeyword("PrimitiveSelect", Parameters, "Kind", Kinds, TKeywordNeed::Required, Kind)) return;
    const bool Nets = Kind == 0;
    std::string Value;
    if (GetParameter(Parameters, "_UpdateHandler_", Value)) {
        (Nets ? NetUpdateHandler : ComponentUpdateHandler) = ParseUpdateHandlerText(Value);
        return;
    }
    if (GetParameter(Parameters, "_GetList_", Value)) {
        TNamedObjectList List;
        if (Nets)
            FillNetList(List);
        else
            FillComponentList(List);
        StoreResultBuffer(Value, JoinNames(List));
        return;
    }
    if (!GetParameter(Parameters, "_Value_", Value)) return;
    // The name goes into the query as a quoted text ('' for a quote), never as query code.
    const std::string Query = (Nets ? "InNet(" : "InComponent(") + QuoteQueryText(Value) + ")";
    // Kind=Net with the name A'B applies InNet('A''B'). Unlike FilterSelect, this does not compare
    // with the current filter, so choosing the same name again runs the query again.
    ApplyQueryFilter(Board.get(), Query, 3, true, {}, false);
}

// The way back from FilterSelect: finds the history entry of the current filter and reports its
// display text, or the bare expression when the history has none. Only Parameters is written; the
// other reference arguments keep the caller's values.
void TDocument::FilterSelectState(IUnknown* /*View*/, std::string& Parameters, Integer& /*Enabled*/,
                                  Integer& /*Second*/, Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    const std::string& Filter = Board->FilterExpression;
    const TRecentExpressionList* List = RecentExpressions();
    const TRecentExpression* Entry = List ? List->FindByExpression(Filter) : nullptr;
    AddParameter(Parameters, "_Value_", Entry ? TRecentExpressionList::GetDisplayText(*Entry) : Filter);
}

}  // namespace trazelle
