// What the navigator's lists hold: classes, nets and their objects; component classes,
// components and their pads; rule kinds, rules and their violations; nets, pads and from-tos
// of the from-to mode; plane layers, split planes and the pads and vias on them.
#include "panels/NavigatorLists.h"

#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "panels/Form_PcbNavigator.h"
#include "render/GraphicalView.h"
#include "rules/Rule.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

using namespace platform;

namespace trazelle {

namespace {

// Spans layer 0 up to and including LastObjectLayer, so searches made with it are narrowed by
// object kind alone.
const LayerSet AllLayers = LayerSet::Range(0, LastObjectLayer);

// Visits the board's objects of one kind. The callers' unchecked casts rest on this filter, so the
// id passed and the type cast to must be changed together.
template <class F>
void ForEachOfId(const TBoard& Board, TObjectId Id, F&& Proc) {
    Board.ForEachObject([&Proc](TPrimitive* P) { Proc(P); }, ObjectBit(Id), AllLayers, 0);
}

// Gives mils even when the board uses metric units, unlike the routed length in AddNetRow.
std::string MilText(Coord V) {
    std::string S;
    CoordToMilString(V, S);
    return S;
}

std::string BoardLayerName(const TBoard* Board, Integer Layer) {
    std::string Name;
    GetLayerName(Layer, Board, Name);
    return Name;
}

// A component without a designator counts as having an empty name, which a super class still
// accepts.
std::string DesignatorOf(const TComp& C) { return C.Designator ? C.Designator->GetText() : std::string(); }

// Both ends are included. SplitPlaneNodes relies on this test before it turns a layer into an
// index.
bool IsPlaneLayer(Integer Layer) { return Layer >= eInternalPlane1 && Layer <= eInternalPlane16; }

// Membership by name in one class, each member looked at once (a super class holds every name).
class TMembers {
public:
    // The names are copied once, so one object should be built per class and reused for all
    // lookups. Changes made to the class afterwards are not seen.
    explicit TMembers(const TObjectClass& Class) : Super(Class.SuperClass) {
        if (!Super) Names.insert(Class.GetMembers().begin(), Class.GetMembers().end());
    }
    // The set is keyed by std::string, so the view is converted for the lookup; a super class
    // answers before that.
    bool Has(std::string_view Name) const { return Super || Names.count(std::string(Name)) > 0; }

private:
    bool Super;
    // Left empty for a super class.
    std::unordered_set<std::string> Names;
};

// One row per class of the kind, by its name.
void AddClassRows(const TBoard* Board, TTreeList* List, Byte Kind) {
    // Cleared before the board is tested, so that without a board the list ends up empty instead
    // of keeping old rows.
    List->Clear();
    if (!Board) return;
    ForEachOfId(*Board, eClassObject, [List, Kind](TPrimitive* P) {
        auto* C = static_cast<TObjectClass*>(P);
        // Classes of all kinds share one object id, so the kind is tested here.
        if (C->Kind != Kind) return;
        TTreeListNode* N = List->Add();
        N->SetValues(0, C->GetName());
        // The row borrows the pointer and does not own the class. The fill of the list below reads
        // it back from the selected rows.
        N->Data = C;
    });
}

// A net's row: its name, its pad count and its routed length in the board's unit.
void AddNetRow(TTreeList* List, TNet* Net, bool Imperial) {
    TTreeListNode* N = List->Add();
    N->SetValues(0, Net->GetName());
    Integer Pads = 0;
    // Held in 64 bits because the sum over a net can exceed a single coordinate.
    std::int64_t Routed = 0;
    Net->GetPadCountAndSignalLength(Pads, Routed);
    N->SetValues(1, std::to_string(Pads));
    // The routed length may pass the coordinate range: it is written as a real.
    std::string Length;
    RealToUnitString(Imperial, Length, double(Routed));
    N->SetValues(2, Length);
    N->Data = Net;
}

}  // namespace

// The table fixes the order of the rule kinds in the list. Position and kind are unrelated: "Width
// Constraint" is the tenth entry but has kind 2. The kinds 0 to 48 appear once each, and a new one
// needs the array size raised in both declarations here. The table is built on the first call and
// shared afterwards.
const std::array<RuleKindDisplay, 49>& RuleKindDisplayOrder() {
    static const std::array<RuleKindDisplay, 49> Table = {{
        {0, "Clearance Constraint"},
        {10, "Routing Corners"},
        {9, "Routing Layers"},
        {8, "Routing Priority"},
        {7, "Routing Topology"},
        {11, "Routing Via Style"},
        {47, "SMD Neck-Down Constraint"},
        {23, "SMD To Corner Constraint"},
        {46, "SMD To Plane Constraint"},
        {2, "Width Constraint"},
        {21, "Acute Angle Constraint"},
        {42, "Hole Size Constraint"},
        {48, "Layer Pairs"},
        {19, "Minimum Annular Ring"},
        {14, "Paste Mask Expansion"},
        {20, "Polygon Connect Style"},
        {12, "Power Plane Clearance"},
        {6, "Power Plane Connect Style"},
        {13, "Solder Mask Expansion"},
        {43, "Testpoint Style"},
        {44, "Testpoint Usage"},
        {5, "Daisy Chain Stub Length"},
        {3, "Length Constraint"},
        {4, "Matched Net Lengths"},
        {18, "Maximum Via Count Constraint"},
        {1, "Parallel Segment Constraint"},
        {17, "Vias Under SMD Constraint"},
        {24, "Component Clearance Constraint"},
        {25, "Component Orientations Rule"},
        {27, "Nets to Ignore"},
        {26, "Permitted Layers Rule"},
        {22, "Room Definition"},
        {37, "Flight Time - Falling Edge"},
        {36, "Flight Time - Rising Edge"},
        {33, "Impedance Constraint"},
        {38, "Layer Stack"},
        {29, "Overshoot - Falling Edge"},
        {30, "Overshoot - Rising Edge"},
        {35, "Signal Base Value"},
        {28, "Signal Stimulus"},
        {34, "Signal Top Value"},
        {40, "Slope - Falling Edge"},
        {39, "Slope - Rising Edge"},
        {41, "Supply Nets"},
        {31, "Undershoot - Falling Edge"},
        {32, "Undershoot - Rising Edge"},
        {45, "Un-Connected Pin Constraint"},
        {15, "Short-Circuit Constraint"},
        {16, "Un-Routed Net Constraint"},
    }};
    return Table;
}

// ---- nets ---------------------------------------------------------------------------------------

void TPCBNavigator::FillNetClasses() {
    // First of a chain: classes, then nets, then nodes. Each level reads the selection of the list
    // above it, so the upper list must be complete before the next one is filled.
    Refill(nlNetClasses, [this] { AddClassRows(FBoard, Lists[nlNetClasses], ckNetClass); });
    FillNets();
}

// Nets are listed class by class. A net that belongs to two selected classes gets two rows.
void TPCBNavigator::FillNets() {
    Refill(nlNets, [this] {
        TTreeList* List = Lists[nlNets];
        List->Clear();
        // This leaves the lambda only; FillNodes below still runs and empties the lower list as
        // well.
        if (!FBoard) return;
        for (TTreeListNode* ClassNode : Lists[nlNetClasses]->SelectedNodes()) {
            auto* Class = static_cast<TObjectClass*>(ClassNode->Data);
            if (!Class) continue;
            const TMembers Members(*Class);
            ForEachOfId(*FBoard, eNetObject, [&](TPrimitive* P) {
                if (Members.Has(static_cast<TNet*>(P)->GetNameView()))
                    AddNetRow(List, static_cast<TNet*>(P), FBoard->IsImperialUnits());
            });
        }
    });
    FillNodes();
}

void TPCBNavigator::FillNodes() {
    // No net column here, because each row's parent is already a net.
    Refill(nlNodes, [this] { FillChildList(nlNets, nlNodes, false); });
}

// ---- components -----------------------------------------------------------------------------------

void TPCBNavigator::FillComponentClasses() {
    Refill(nlComponentClasses, [this] { AddClassRows(FBoard, Lists[nlComponentClasses], ckComponentClass); });
    FillComponents();
}

// Works like FillNets, but membership is tested by designator, and a component has no name column
// other than that.
void TPCBNavigator::FillComponents() {
    Refill(nlComponents, [&] {
        TTreeList* List = Lists[nlComponents];
        List->Clear();
        if (FBoard)
            for (TTreeListNode* ClassNode : Lists[nlComponentClasses]->SelectedNodes()) {
                auto* Class = static_cast<TObjectClass*>(ClassNode->Data);
                if (!Class) continue;
                const TMembers Members(*Class);
                ForEachOfId(*FBoard, eComponentObject, [&](TPrimitive* P) {
                    auto* C = static_cast<TComp*>(P);
                    const std::string Designator = DesignatorOf(*C);
                    // The designator is fetched once and serves both this test and the first
                    // column.
                    if (!Members.Has(Designator)) return;
                    TTreeListNode* N = List->Add();
                    N->SetValues(0, Designator);
                    // The comment object may be absent, which gives an empty cell.
                    N->SetValues(1, C->Comment ? C->Comment->GetText() : std::string());
                    N->SetValues(2, C->Pattern.GetText());
                    N->Data = C;
                });
            }
    });
    FillPads();
}

void TPCBNavigator::FillPads() {
    // Pads of one component can belong to different nets, so this list has the extra net column.
    Refill(nlPads, [this] { FillChildList(nlComponents, nlPads, true); });
}

// ---- the object lists under a group ---------------------------------------------------------------

void TPCBNavigator::AddChildRow(TTreeList* Lower, TPrimitive* Child, bool NetColumn) {
    // NetColumn must match the columns of the list passed in, since it decides which cell the
    // layer goes into.
    TTreeListNode* N = Lower->Add();
    // Columns: "Type", "Name", ["Net",] "Layer".
    N->SetValues(0, std::string(ObjectIdName(Child->ObjectId)));
    N->SetValues(1, ObjectDescription(Child));
    // The layer is in column 2 without the net column and in column 3 with it.
    Integer LayerColumn = 2;
    if (NetColumn) {
        const TNet* Net = Child->GetEffectiveNet();
        // An object without a net leaves the cell blank, and the layer still goes into column 3.
        N->SetValues(2, Net ? Net->GetName() : std::string());
        LayerColumn = 3;
    }
    N->SetValues(LayerColumn, std::string(LayerName(Child->Layer)));
    N->Data = Child;
}

// Rebuilds a lower list from all selected rows of the upper one. In the split plane mode the rows
// are the pads and vias of a plane; otherwise they are the group's direct children.
void TPCBNavigator::FillChildList(TNavigatorList Upper, TNavigatorList Lower, bool NetColumn) {
    TTreeList* Down = Lists[Lower];
    Down->Clear();
    for (TTreeListNode* Node : Lists[Upper]->SelectedNodes()) {
        // The tag is tested before the data is used, so a row that stands for a layer or a rule
        // kind gives null and is skipped.
        auto* Group =
            dynamic_cast<TGroup*>(static_cast<TPrimitive*>(NavigatorRowTag(Node) == ntObject ? Node->Data : nullptr));
        if (!Group) continue;
        // In this mode only polygons produce rows. A selected net passes the cast but adds
        // nothing, because the loop continues for every group.
        if (FMode == nmSplitPlaneEditor) {
            if (Group->ObjectId == ePolyObject)
                for (TPrimitive* P : SplitPlaneNodes(Group)) AddChildRow(Down, P, NetColumn);
            continue;
        }
        Group->ForEachChild([&](TPrimitive* Child) {
            switch (Child->ObjectId) {
                case eArcObject:
                case ePadObject:
                case eViaObject:
                case eTrackObject:
                case eFillObject:
                    // The kinds named above are candidates; whether one is listed also depends on
                    // the kinds currently shown.
                    if (IsShownKind(Child->ObjectId)) AddChildRow(Down, Child, NetColumn);
                    break;
                default: break;
            }
        });
    }
    Down->Invalidate();
}

// Geometry serves as the name of objects that have none of their own; its lengths are in mils.
// Pads and other kinds fall through to their identifier.
std::string TPCBNavigator::ObjectDescription(TPrimitive* Object) const {
    if (!Object) return "Unknown";
    switch (Object->ObjectId) {
        case eArcObject: {
            const auto* A = static_cast<const TArc*>(Object);
            return "Width=" + MilText(A->Width) + " (" + MilText(A->XCenter) + "," + MilText(A->YCenter) + ")";
        }
        case eViaObject: {
            const auto* V = static_cast<const TVia*>(Object);
            // The layer names are asked for with the board, in contrast to the layer column of
            // AddChildRow, which uses the general name.
            return "(" + MilText(V->X) + "," + MilText(V->Y) + ") " + BoardLayerName(FBoard, V->StartLayer) + " to " +
                   BoardLayerName(FBoard, V->EndLayer);
        }
        case eTrackObject: {
            const auto* T = static_cast<const TTrack*>(Object);
            return "Width=" + MilText(T->Width) + " (" + MilText(T->X1) + "," + MilText(T->Y1) + ")" + "(" +
                   MilText(T->X2) + "," + MilText(T->Y2) + ")";
        }
        case eFillObject: {
            const auto* F = static_cast<const TFill*>(Object);
            return "(" + MilText(F->X1) + "," + MilText(F->Y1) + ")" + "(" + MilText(F->X2) + "," + MilText(F->Y2) +
                   ")";
        }
        default: {
            std::string Text;
            Object->GetIdentifier(Text);
            return Text;
        }
    }
}

// ---- rules -----------------------------------------------------------------------------------------

void TPCBNavigator::FillRuleClasses() {
    // Saves and restores the list's state itself, around the rebuilding of the rows.
    TTreeList* List = Lists[nlRuleClasses];
    SaveListState(List);
    List->Clear();
    if (FBoard) {
        TTreeListNode* All = List->Add();
        All->SetValues(0, "[All Rules]");
        // The tag tells FillRules to collect rules of all kinds; the value 0 is not read for this
        // row.
        SetNavigatorRowTag(All, ntAllRules, 0);
        for (const RuleKindDisplay& K : RuleKindDisplayOrder()) {
            const TContainer* Rules = FBoard->GetRuleList(K.Kind);
            // Kinds without rules get no row, so a row's position says nothing about its kind. The
            // kind is therefore stored in the row's value.
            if (!Rules || Rules->Count() == 0) continue;
            TTreeListNode* N = List->Add();
            N->SetValues(0, std::string(K.Name));
            SetNavigatorRowTag(N, ntRuleKind, K.Kind);
        }
    }
    // The state must be restored before FillRules, which starts from the focused row.
    RestoreListState(List);
    FillRules();
}

void TPCBNavigator::FillRules() {
    // Set to false inside the lambda, which captures it by reference, and read after the refill.
    bool FillBelow = true;
    Refill(nlRules, [&] {
        TTreeList* List = Lists[nlRules];
        List->Clear();
        // The focused row decides here, not the selection, so the rules of one kind or of all
        // kinds are shown.
        TTreeListNode* Focused = Lists[nlRuleClasses]->FocusedNode();
        if (!FBoard || !Focused) return;
        std::vector<TPrimitive*> Rules;
        // An empty result under "[All Rules]" still refreshes the violations; the exception below
        // is for a single kind.
        if (NavigatorRowTag(Focused) == ntAllRules) {
            ForEachOfId(*FBoard, eRuleObject, [&Rules](TPrimitive* P) { Rules.push_back(P); });
        } else if (NavigatorRowTag(Focused) == ntRuleKind) {
            if (const TContainer* Kind = FBoard->GetRuleList(NavigatorRowValue(Focused)))
                for (Integer I = 0; I < Kind->Count(); ++I) Rules.push_back(static_cast<TPrimitive*>(Kind->GetItem(I)));
            // An empty kind leaves the violation list as it is.
            if (Rules.empty()) FillBelow = false;
        }
        for (TPrimitive* P : Rules) {
            const auto* R = dynamic_cast<const TRule*>(P);
            if (!R) continue;
            TTreeListNode* N = List->Add();
            N->SetValues(0, R->GetName());
            std::string Scope = R->GetScope1Expression();
            // A rule with two scopes shows them joined, as in "A - B".
            if (R->IsPair()) Scope += " - " + R->GetScope2Expression();
            N->SetValues(1, Scope);
            N->SetValues(2, R->GetAttributesText());
            // ToggleRuleEnabled reads this column back and compares it with "False", so the text
            // must stay the same in both places.
            N->SetValues(3, R->GetRuleEnabled() ? "True" : "False");
            N->Data = P;
        }
    });
    // Also skips the prompt, since there is no rule to name.
    if (!FillBelow) return;
    FillViolations();
    if (TTreeListNode* F = Lists[nlRules]->FocusedNode()) ShowPrompt(F->Values(0));
}

// Lists the violations of the chosen rules and tries to keep the focus on the same violation
// across the rebuild.
void TPCBNavigator::FillViolations() {
    TTreeList* List = Lists[nlViolations];
    TTreeList* RuleList = Lists[nlRules];
    TPrimitive* Remembered = nullptr;
    if (!FRefreshing)
        if (TTreeListNode* F = List->FocusedNode()) Remembered = static_cast<TPrimitive*>(F->Data);
    List->BeginUpdate();
    List->Clear();
    std::vector<TPrimitive*> Rules;
    // No selection means every listed rule, one selected row means the focused rule, and several
    // mean exactly the selected ones.
    const auto Selected = RuleList->SelectedNodes();
    if (Selected.empty()) {
        for (Integer I = 0; I < RuleList->Count(); ++I)
            Rules.push_back(static_cast<TPrimitive*>(RuleList->Items(I)->Data));
    } else if (Selected.size() == 1) {
        if (TTreeListNode* F = RuleList->FocusedNode()) Rules.push_back(static_cast<TPrimitive*>(F->Data));
    } else {
        for (TTreeListNode* N : Selected) Rules.push_back(static_cast<TPrimitive*>(N->Data));
    }
    TTreeListNode* Refocus = nullptr;
    if (FBoard && !Rules.empty()) {
        ForEachOfId(*FBoard, eViolationObject, [&](TPrimitive* P) {
            auto* V = static_cast<TViolation*>(P);
            // Violations are matched to rules by address, so the rule list must hold the board's
            // present rules.
            if (std::find(Rules.begin(), Rules.end(), V->Rule) == Rules.end()) return;
            TTreeListNode* N = List->Add();
            N->SetValues(0, V->GetDescriptionText());
            N->Data = V;
            if (V == Remembered) Refocus = N;
        });
    }
    if (Refocus) List->SetFocusedNode(Refocus);
    // Three rows give "Violations (3)", an empty list the bare word.
    List->Columns(0)->Caption = List->Count() > 0 ? "Violations (" + std::to_string(List->Count()) + ")" : "Violations";
    List->EndUpdate();
}

// Gives the object only for rows tagged as objects. Layer and rule kind rows return null, so
// callers need just one test.
TPrimitive* TPCBNavigator::FocusedObject(TNavigatorList Which) const {
    TTreeListNode* F = Lists[Which]->FocusedNode();
    return F && NavigatorRowTag(F) == ntObject ? static_cast<TPrimitive*>(F->Data) : nullptr;
}

// Despite the name, the new state comes from the row's text and not from inverting the rule's
// flag: "False" disables the rule, any other text enables it.
void TPCBNavigator::ToggleRuleEnabled() {
    auto* Rule = dynamic_cast<TRule*>(FocusedObject(nlRules));
    if (!Rule) return;
    TTreeListNode* F = Lists[nlRules]->FocusedNode();
    RunPreProcess();
    // The change is bracketed by begin and end modify, and both lie inside the process.
    Rule->BeginModify();
    Rule->SetRuleEnabled(!EqualText(F->Values(3), "False"));
    Rule->EndModify();
    RunPostProcess();
}

void TPCBNavigator::EditRule() {
    auto* Rule = dynamic_cast<TRule*>(FocusedObject(nlRules));
    if (Rule) {
        RunPreProcess();
        // The dialog announces the change itself (begin modify, then end or cancelled).
        if (Rule->EditPrimitiveWithDialog(nullptr) != 7) FillRules();
        RunPostProcess();
    }
    // Needed even after FillRules, which can return without touching the violations, and it also
    // runs when no rule is focused or the result was 7.
    FillViolations();
}

void TPCBNavigator::EditViolation() {
    TPrimitive* V = FocusedObject(nlViolations);
    if (!V || !FBoard) return;
    bool OnBoard = false;
    // The row's pointer is first looked up by address among the board's violations, and the object
    // is used only if it is found there.
    ForEachOfId(*FBoard, eViolationObject, [&](TPrimitive* P) { OnBoard = OnBoard || P == V; });
    if (OnBoard) V->EditProperties(nullptr);
}

// ---- the from-to mode ----------------------------------------------------------------------------------

void TPCBNavigator::FillFromToNets() {
    // Every net of the board is listed, without regard to classes. The two lower lists follow
    // outside the refill because they depend on the focused net.
    Refill(nlFromToNets, [this] {
        TTreeList* List = Lists[nlFromToNets];
        List->Clear();
        if (FBoard)
            ForEachOfId(*FBoard, eNetObject,
                        [&](TPrimitive* P) { AddNetRow(List, static_cast<TNet*>(P), FBoard->IsImperialUnits()); });
    });
    FillFromToNodes();
    FillFromTos();
}

void TPCBNavigator::FillFromToNodes() {
    TTreeList* List = Lists[nlFromToNodes];
    List->BeginUpdate();
    List->Clear();
    // No focused net gives null here, and the list stays empty.
    if (auto* Net = dynamic_cast<TNet*>(FocusedObject(nlFromToNets)))
        Net->ForEachChild([&](TPrimitive* Child) {
            if (Child->ObjectId != ePadObject) return;
            auto* Pad = static_cast<TPad*>(Child);
            TTreeListNode* N = List->Add();
            // A component's pad by its full name, a free pad by its own.
            std::string Name;
            if (Pad->Component)
                Pad->GetFullPadName(Name);
            else
                Name = Pad->GetName();
            N->SetValues(0, Name);
            const Integer L = Pad->Layer;
            // Signal, plane and mechanical layers are named through the board, the rest by their
            // general names.
            N->SetValues(1, IsSignalLayer(L) || IsPlaneLayer(L) || IsMechanicalLayer(L) ? BoardLayerName(FBoard, L)
                                                                                        : std::string(LayerName(L)));
            static constexpr const char* Types[] = {"Load", "Terminator", "Source"};
            // Value 0 shows "Load", 1 "Terminator" and 2 "Source"; from 3 on the cell is blank.
            N->SetValues(2, Pad->DaisyChain < 3 ? Types[Pad->DaisyChain] : "");
            N->Data = Pad;
        });
    List->EndUpdate();
}

void TPCBNavigator::FillFromTos() {
    TTreeList* List = Lists[nlFromTos];
    List->BeginUpdate();
    List->Clear();
    auto* Net = dynamic_cast<TNet*>(FocusedObject(nlFromToNets));
    if (Net && FBoard)
        ForEachOfId(*FBoard, eFromToObject, [&](TPrimitive* P) {
            auto* F = static_cast<TFromTo*>(P);
            // Compared by net object, not by the name shown in the third column.
            if (F->GetNet() != Net) return;
            TTreeListNode* N = List->Add();
            N->SetValues(0, F->GetFromPadName());
            N->SetValues(1, F->GetToPadName());
            N->SetValues(2, F->GetNetName());
            // RemoveFromToRow takes the object to remove from here.
            N->Data = F;
        });
    List->EndUpdate();
}

// ---- split planes ---------------------------------------------------------------------------------------

std::vector<TPrimitive*> TPCBNavigator::SplitPlaneNodes(TPrimitive* Plane) const {
    // Returned empty for a null plane, a polygon that is not a split plane, one without a net, or
    // one outside the internal plane layers.
    std::vector<TPrimitive*> Nodes;
    if (!Plane || !SplitPlaneServices().IsSplitPlane(*Plane)) return Nodes;
    TNet* Net = SplitPlaneServices().GetNet(*Plane);
    if (!Net || !IsPlaneLayer(Plane->Layer)) return Nodes;
    // Links has one slot per plane layer, counted from zero: eInternalPlane1 uses slot 0, the next
    // plane slot 1.
    const Integer Index = Plane->Layer - eInternalPlane1;
    Net->ForEachChild([&](TPrimitive* Child) {
        if ((Child->ObjectId != ePadObject && Child->ObjectId != eViaObject) || !IsShownKind(Child->ObjectId)) return;
        // Declared inside the callback so that each pad or via starts with empty links.
        TPrimitive* Links[PlaneLinkCount] = {};
        Word Planes = 0;
        FindSplitPlanesAt(*Child, Child->GetX(), Child->GetY(), Links, Planes);
        // Sharing the net is not enough, as a net may own several split planes on one layer. The
        // pad or via counts only for the plane found at its own position.
        if (Links[Index] == Plane) Nodes.push_back(Child);
    });
    return Nodes;
}

void TPCBNavigator::FillSplitPlanesTop() {
    Refill(nlSplitPlanesTop, [this] { FillSplitPlanesTopRows(); });
}

void TPCBNavigator::FillSplitPlanesTopRows() {
    TTreeList* List = Lists[nlSplitPlanesTop];
    List->Clear();
    if (!FBoard) return;
    // Browsing by net fills the list with net objects; browsing by layer fills it with tagged rows
    // that carry a layer number and no object.
    if (CheckBox_BrowsePlanesByNet->Checked()) {
        ForEachOfId(*FBoard, eNetObject, [List](TPrimitive* P) {
            TTreeListNode* N = List->Add();
            N->SetValues(0, static_cast<TNet*>(P)->GetName());
            N->Data = P;
        });
        return;
    }
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        // A board without a layer stack gives no layer rows at all.
        const TLayerObject* Layer = FBoard->LayerStack ? FBoard->LayerStack->GetLayerObject(L) : nullptr;
        if (!Layer || !Layer->IsInStack()) continue;
        TTreeListNode* N = List->Add();
        N->SetValues(0, BoardLayerName(FBoard, L));
        N->SetValues(1, std::to_string(FBoard->CountObjects(ObjectBit(ePolyObject), LayerSet::Range(L, L), 0)));
        // FillChildList passes over a row with this tag, because it holds no object.
        SetNavigatorRowTag(N, ntLayer, L);
    }
}

void TPCBNavigator::FillSplitPlanesMiddle() {
    TTreeList* List = Lists[nlSplitPlanesMiddle];
    List->BeginUpdate();
    List->Clear();
    if (FBoard) {
        // Starts from the layers selected in the top list; the nets are added after the planes.
        for (const Integer L : SelectedLayers(Lists[nlSplitPlanesTop])) {
            if (!IsPlaneLayer(L)) continue;
            ForEachOfId(*FBoard, ePolyObject, [&](TPrimitive* P) {
                // The search covers all layers, so the polygon's own layer is tested here.
                if (P->Layer != L || !SplitPlaneServices().IsSplitPlane(*P)) return;
                TTreeListNode* N = List->Add();
                const TNet* Net = SplitPlaneServices().GetNet(*P);
                N->SetValues(0, Net ? Net->GetName() : "(No Net)");
                // Counts the same pads and vias the bottom list will show, so it changes with the
                // kinds shown. A plane without a net has no count.
                N->SetValues(1, Net ? std::to_string(SplitPlaneNodes(P).size()) : std::string());
                N->SetValues(2, BoardLayerName(FBoard, L));
                N->Data = P;
            });
        }
        const TMenuItem* NetsOnly = PopupItem("Show Split Plane Nets Only");
        // If the menu item cannot be found, the nets are listed as though it were unchecked.
        if (!NetsOnly || !NetsOnly->Checked())
            ForEachOfId(*FBoard, eNetObject, [List](TPrimitive* P) {
                TTreeListNode* N = List->Add();
                N->SetValues(0, static_cast<TNet*>(P)->GetName());
                N->SetValues(1, std::to_string(static_cast<TNet*>(P)->GetPadCount()));
                N->Data = P;
            });
    }
    List->EndUpdate();
    // Runs after the rows are finished, since the bottom list is built from the selection in this
    // one.
    FillSplitPlanesBottom();
}

void TPCBNavigator::FillSplitPlanesBottom() { FillChildList(nlSplitPlanesMiddle, nlSplitPlanesBottom, false); }

// Expands the chosen objects and layers into one group: a net brings its pads, vias and split
// planes, a plane brings its connected pads and vias. The result is null without a board.
std::unique_ptr<TGroup> TPCBNavigator::MakeSplitPlaneGroup(const std::vector<TPrimitive*>& Objects,
                                                           const std::vector<Integer>& Layers) {
    if (!FBoard) return nullptr;
    std::vector<TPrimitive*> Members;
    // Adds the plane even when no pad or via connects to it.
    auto AddPlane = [&](TPrimitive* Plane) {
        Members.push_back(Plane);
        for (TPrimitive* P : SplitPlaneNodes(Plane)) Members.push_back(P);
    };
    for (TPrimitive* Object : Objects) {
        if (Object->ObjectId == eNetObject) {
            auto* Net = static_cast<TNet*>(Object);
            // Taken straight from the net, so the shown kinds do not limit these pads and vias, as
            // they do in SplitPlaneNodes.
            Net->ForEachChild([&Members](TPrimitive* Child) {
                if (Child->ObjectId == ePadObject || Child->ObjectId == eViaObject) Members.push_back(Child);
            });
            ForEachOfId(*FBoard, ePolyObject, [&](TPrimitive* P) {
                if (SplitPlaneServices().IsSplitPlane(*P) && SplitPlaneServices().GetNet(*P) == Net) AddPlane(P);
            });
        } else if (Object->ObjectId == ePolyObject) {
            AddPlane(Object);
        } else {
            Members.push_back(Object);
        }
    }
    for (const Integer L : Layers) {
        FBoard->ForEachObject(
            [&](TPrimitive* P) {
                // An object is taken only for the layer it is itself assigned to.
                if (P->Layer != L) return;
                if (P->ObjectId == ePolyObject) {
                    if (SplitPlaneServices().IsSplitPlane(*P)) AddPlane(P);
                } else if ((P->ObjectId >= eArcObject && P->ObjectId <= eConnectionObject) ||
                           P->ObjectId == eRuleObject) {
                    Members.push_back(P);
                }
            },
            ObjectSet(0x40FE) | ObjectBit(ePolyObject), LayerSet::Range(L, L), 0);
    }
    // The same object can arrive by several ways: a pad of a chosen net is added once by the net
    // and again by the plane it lies on. Sorting brings equal pointers together, which unique
    // needs, so each is kept once. The order is then by address, not by selection.
    std::sort(Members.begin(), Members.end());
    Members.erase(std::unique(Members.begin(), Members.end()), Members.end());
    return FBoard->MakeGroupFromPrimitives(Members);
}

}  // namespace trazelle
