// The board's display state: enabling and disabling objects, the snapshot of what the views
// show, repainting exactly what changed, fitting view rectangles, and the counter that
// forbids interrupting a redraw.
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/EditAccess.h"
#include "platform/core/ScopeExit.h"
#include "services/editing/CleanViewServices.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/NamingPreferenceServices.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle {

namespace {

// A rectangle from minus this value to plus this value on both axes means no particular area:
// FitViewRect leaves it as it is and FitViewToGroup does not zoom to it.
constexpr Coord FullRange = 999990000;
// Applied to width and height separately, so a single point or a thin horizontal track still gets
// a view of some size.
constexpr Coord MinimumFit = 5000000;  // 500 mil
const LayerSet BoardLayers = LayerSet::Range(1, LastObjectLayer);

// The nesting depth of the calls that forbid interruption, one count for all boards; a redraw may
// be interrupted only while it is 0.
Integer RedrawInterruptCounter = 0;

// What the clean view put aside, to put back when it ends.
struct TCleanViewSaved {
    Cardinal BackgroundColor = 0;
    bool Grid1Shown = true;
    bool Grid10Shown = true;
    bool SheetShown = true;
};
// One set for all boards and views, so each entry into the clean view must be followed by its
// restore before the next entry. The defaults are what a restore without an entry would apply.
TCleanViewSaved CleanViewSaved;

// The objects a rule's scopes are tested against: the kinds that lie on layers, on the signal
// layers, the internal planes and MultiLayer.
constexpr ObjectSet RuleScopeObjects = PrimitiveKinds;
// (Built on first use: the layer sets it joins belong to another unit's start-up.)
const LayerSet& RuleScopeLayers() {
    static const LayerSet Layers = SignalLayers | InternalPlanes | LayerSet{eMultiLayer};
    return Layers;
}

// The rule kinds that judge a pair of objects and so have a second scope.
bool IsPairRuleKind(Integer Kind) { return Kind == 0 || Kind == 1 || Kind == 15 || Kind == 21 || Kind == 24; }

// Link is untyped, so IsObjectReference has to accept it before AsPrimitive may read it as an
// object. A missing owner answers false and so does not hold back its member in ShowableOnItsOwn.
bool OwnerEnabled(TOwnerKind Kind, void* Link) {
    if (!Link || !IsObjectReference(Link)) return false;
    TPrimitive* Owner = OwnerServices().AsPrimitive(Kind, Link);
    return Owner && Owner->GetEnabled();
}

// True when none of the groups the object is registered with is enabled.
bool ShowableOnItsOwn(const TPrimitive& P) {
    // A link counts only while its membership bit is set, so a pointer left in the field without
    // the bit has no effect.
    if (P.GetInComponent() && OwnerEnabled(TOwnerKind::Component, P.Component)) return false;
    if (P.GetInCoordinate() && OwnerEnabled(TOwnerKind::Coordinate, P.Coordinate)) return false;
    if (P.GetInDimension() && OwnerEnabled(TOwnerKind::Dimension, P.Dimension)) return false;
    if (P.GetInPolygon() && OwnerEnabled(TOwnerKind::Polygon, P.Polygon)) return false;
    if (P.GetInNet() && OwnerEnabled(TOwnerKind::Net, P.Net)) return false;
    return true;
}

// Selects the object when the edit-accessibility table lets it be selected, deselects it
// otherwise; it is enabled directly for the moment so that the test sees it as shown.
void SelectOneShown(TPrimitive* P) {
    // An object refused here keeps the selection state it had; only one that passes is set or
    // cleared below.
    if (!P || !ShowableOnItsOwn(*P)) return;
    const bool WasEnabled = P->GetEnabledDirectly();
    P->SetEnabled(true);
    P->SetSelected(CanEditPrimitive(P, 5));
    P->SetEnabled(WasEnabled);
}

// The group is tied to the board only by its Board pointer: it is not added to the board, and the
// caller owns it.
std::unique_ptr<TGroup> NewTemporaryGroup(TBoard* Board) {
    auto G = std::make_unique<TGroup>();
    G->Board = Board;
    return G;
}

// Finds the objects by testing the rule's scopes over a walk of the board, with the rule switched
// on for the length of the walk whatever its own state.
void AddRuleMatches(const TBoard& Board, TPrimitive& Rule, TGroup& Group) {
    TRuleObjectServices& R = RuleObjectServices();
    const bool WasEnabled = R.GetRuleEnabled(Rule);
    R.SetRuleEnabled(Rule, true);
    const bool Pair = IsPairRuleKind(RuleKindOfObject(Rule));
    {
        // Puts the rule's state back when this block is left, also when a scope test throws.
        auto Cleanup = platform::ScopeExit([&] { R.SetRuleEnabled(Rule, WasEnabled); });
        Board.ForEachObject(
            [&](TPrimitive* P) {
                // One condition for both scopes, so an object that matches both is added by a
                // single call. The second scope is asked only for pair kinds.
                if (R.Scope1Matches(Rule, *P) || (Pair && R.Scope2Matches(Rule, *P))) Group.AddPrimitive(P);
            },
            RuleScopeObjects, RuleScopeLayers(), 0);
    }
}

// Membership goes by identifier text, not by pointer. Class kinds other than the three below, such
// as layer and from-to classes, add nothing.
void AddClassMembers(const TBoard& Board, const TObjectClass& Class, TGroup& Group) {
    TBoard::TObjectProc Add = [&](TPrimitive* P) {
        std::string Id;
        P->GetIdentifier(Id);
        if (Class.IsMember(Id)) Group.AddPrimitive(P);
    };
    switch (Class.Kind) {
        case ckNetClass: Board.ForEachNet(Add); break;
        case ckComponentClass: Board.ForEachComponent(Add); break;
        case ckPadClass: Board.ForEachPad(Add); break;
        default: break;
    }
}

}  // namespace

// Calls nest: after two of these, one EnableRedrawInterrupt leaves the count at 1 and redraws
// still cannot be interrupted.
void DisableRedrawInterrupt() { ++RedrawInterruptCounter; }
// Held at 0 for a surplus call. At -1 the next DisableRedrawInterrupt would bring the count to 0,
// which reads as interruptible.
void EnableRedrawInterrupt() { RedrawInterruptCounter = std::max<Integer>(0, RedrawInterruptCounter - 1); }
bool IsRedrawInterruptible() { return RedrawInterruptCounter == 0; }

// Changes the flags without repainting the objects; ShowObjects, ShowGroup and UnmarkAll put it
// between a snapshot and RepaintChangedDisplayState for that.
void TBoard::SetAllEnabled(bool Value) {
    ViewServices().RefreshSelectionDisplay(*this);
    const auto Enable = [Value](TPrimitive* P) { P->SetEnabled(Value); };
    // A footprint library enables the primitives of all its footprints, not only the one shown.
    const bool Library = Document && Document->GetDocumentKind() == 1 && Document->ForEachLibraryPrimitive(Enable);
    if (!Library) ForEachObject(Enable, AllObjects, BoardLayers, 0);
    // The outline is set through its own pointer, so it follows Value on both paths above.
    if (BoardOutline) BoardOutline->SetEnabled(Value);
}

// The state is kept in temporary flags 4 and 1 of the objects themselves, so nothing that runs
// before RepaintChangedDisplayState may use these two flags for another purpose.
void TBoard::SnapshotDisplayState() {
    ForEachObject(
        [](TPrimitive* P) {
            P->SetTempFlag4(P->GetEnabled());
            P->SetTempFlag1(P->GetSelected());
        },
        AllObjects, BoardLayers, 0);
}

void TBoard::RepaintChangedDisplayState() {
    ForEachObject(
        [this](TPrimitive* P) {
            if (P->GetTempFlag4() != P->GetEnabled() || P->GetTempFlag1() != P->GetSelected())
                ViewManagerServices().RepaintPrimitive(*this, *P);
        },
        AllObjects, BoardLayers, 0);
}

// Flag 4 means the opposite of what SnapshotDisplayState puts there: set is disabled. A snapshot
// between this call and DisableMarkedObjects would therefore turn the marks round.
void TBoard::MarkDisabledObjects() {
    ForEachObject([](TPrimitive* P) { P->SetTempFlag4(!P->GetEnabled()); }, AllObjects, BoardLayers, 0);
}

// Disables again what was disabled when MarkDisabledObjects ran, whatever enabled it since. Each
// marked object is repainted, whether or not its state changes here.
void TBoard::DisableMarkedObjects() {
    ForEachObject(
        [this](TPrimitive* P) {
            if (!P->GetTempFlag4()) return;
            P->SetEnabled(false);
            ViewManagerServices().RepaintPrimitive(*this, *P);
        },
        AllObjects, BoardLayers, 0);
}

// Widens the rectangle about its centre to the minimum size, then cuts it to the board's extent.
// From 1000000 to 2000000 the centre is 1500000 and the width becomes 5000000, giving -1000000 to
// 4000000; an extent from 0 to 100000000 leaves 0 to 4000000. Corners given in reverse order come
// out ordered.
void TBoard::FitViewRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    if (X1 == -FullRange && Y1 == -FullRange && X2 == FullRange && Y2 == FullRange) return;
    // Halved before adding, so that the sum of two large coordinates stays within 32 bits. This
    // costs at most one unit: 3 and 5 give 3, not 4.
    const Coord CX = X1 / 2 + X2 / 2;
    const Coord CY = Y1 / 2 + Y2 / 2;
    const std::int64_t W = std::max<std::int64_t>(std::llabs(std::int64_t(X2) - X1), MinimumFit);
    const std::int64_t H = std::max<std::int64_t>(std::llabs(std::int64_t(Y2) - Y1), MinimumFit);
    auto Clamp = [](std::int64_t V, Coord Lo, Coord Hi) {
        // std::clamp requires its lower bound not to exceed the upper, so the two ends of the
        // extent are ordered first.
        return static_cast<Coord>(std::clamp<std::int64_t>(V, std::min(Lo, Hi), std::max(Lo, Hi)));
    };
    X1 = Clamp(CX - W / 2, ExtentX1, ExtentX2);
    X2 = Clamp(CX + W / 2, ExtentX1, ExtentX2);
    Y1 = Clamp(CY - H / 2, ExtentY1, ExtentY2);
    Y2 = Clamp(CY + H / 2, ExtentY1, ExtentY2);
}

// Takes the objects as they are; MakeGroupFromList is the one that replaces violations, rules and
// classes by what they refer to. An empty list gives null, which EnableGroupOnly and
// FitViewToGroup accept.
std::unique_ptr<TGroup> TBoard::MakeGroupFromPrimitives(const std::vector<TPrimitive*>& List) {
    if (List.empty()) return nullptr;
    auto G = NewTemporaryGroup(this);
    for (TPrimitive* P : List) G->AddPrimitive(P);
    return G;
}

// Null only for an empty list: a rule that matches nothing or a class without members on the board
// still gives a group, without children.
std::unique_ptr<TGroup> TBoard::MakeGroupFromList(const std::vector<TPrimitive*>& List) {
    if (List.empty()) return nullptr;
    auto G = NewTemporaryGroup(this);
    for (TPrimitive* P : List) {
        if (!P) continue;
        switch (P->ObjectId) {
            case eViolationObject:
                if (auto* V = dynamic_cast<TViolation*>(P)) {
                    G->AddPrimitive(V->Primitive1);
                    if (!V->IsUnary()) G->AddPrimitive(V->Primitive2);
                }
                break;
            case eRuleObject: AddRuleMatches(*this, *P, *G); break;
            case eClassObject:
                if (auto* C = dynamic_cast<TObjectClass*>(P)) AddClassMembers(*this, *C, *G);
                break;
            default: G->AddPrimitive(P); break;
        }
    }
    return G;
}

void TBoard::EnableGroupOnly(TGroup* Group, bool Exclusive) {
    // Must come first, or it would disable the children enabled below. With a null group and
    // Exclusive the whole board stays disabled.
    if (Exclusive) SetAllEnabled(false);
    if (Group) Group->ForEachChild([](TPrimitive* C) { C->SetEnabled(true); });
}

// Exclusive replaces the selection by the whole list in one step. Otherwise each object goes
// through SelectOneShown, which may skip it or even deselect it.
void TBoard::SelectList(const std::vector<TPrimitive*>& List, bool Exclusive) {
    ViewServices().RefreshSelectionDisplay(*this);
    if (Exclusive) {
        if (Selection) {
            Selection->Clear();
            Selection->SetList(List);
        }
        return;
    }
    for (TPrimitive* P : List) SelectOneShown(P);
}

void TBoard::SelectGroup(TGroup* Group, bool Exclusive) {
    ViewServices().RefreshSelectionDisplay(*this);
    // Runs before the null test, so an exclusive call without a group still clears the selection.
    if (Exclusive && Selection) Selection->Clear();
    if (!Group) return;
    // Selecting may not change the group's children; walk a copy all the same, so that a
    // selection robot that edits the group cannot invalidate the walk.
    std::vector<TPrimitive*> Children;
    Children.reserve(static_cast<std::size_t>(Group->ChildCount()));
    Group->ForEachChild([&Children](TPrimitive* C) { Children.push_back(C); });
    for (TPrimitive* C : Children) SelectOneShown(C);
}

void TBoard::FitViewToGroup(TGroup* Group, bool Exclusive) {
    if (!Group) return;
    // A group without a child that has an extent gives nothing to zoom to.
    if (!Group->Validate()) return;
    Coord X1 = Group->X1, Y1 = Group->Y1, X2 = Group->X2, Y2 = Group->Y2;
    // Without Exclusive the view grows to take in what was shown last, so successive calls widen
    // it step by step.
    if (!Exclusive && LastShownRectValid) {
        X1 = std::min(X1, LastShownRectX1);
        Y1 = std::min(Y1, LastShownRectY1);
        X2 = std::max(X2, LastShownRectX2);
        Y2 = std::max(Y2, LastShownRectY2);
    }
    if (X1 == -FullRange && Y1 == -FullRange && X2 == FullRange && Y2 == FullRange) return;
    FitViewRect(X1, Y1, X2, Y2);
    ViewManagerServices().ZoomToRect(*this, X1, Y1, X2, Y2);
    // Stored after the fit, so a later call that is not exclusive joins the widened and clamped
    // rectangle, not the bare extent of the group.
    LastShownRectX1 = X1;
    LastShownRectY1 = Y1;
    LastShownRectX2 = X2;
    LastShownRectY2 = Y2;
    LastShownRectValid = true;
}

void TBoard::ShowObjects(const std::vector<TPrimitive*>& List, Integer Flags, bool Exclusive) {
    std::unique_ptr<TGroup> Group = MakeGroupFromPrimitives(List);
    ViewManagerServices().RefreshLists(*this);
    // Has to precede the masking and selecting, since RepaintChangedDisplayState compares against
    // it; taken later, it would hide the changes from that comparison.
    SnapshotDisplayState();
    if (Flags & ShowMask) EnableGroupOnly(Group.get(), Exclusive);
    if (Flags & ShowSelect) SelectList(List, Exclusive);
    if (Flags & ShowZoom) FitViewToGroup(Group.get(), Exclusive);
    RepaintChangedDisplayState();
    ViewManagerServices().RedrawAll(*this);
}

// The same sequence as ShowObjects for a group the caller already holds; selection goes child by
// child through SelectGroup.
void TBoard::ShowGroup(TGroup* Group, Integer Flags, bool Exclusive) {
    ViewManagerServices().RefreshLists(*this);
    SnapshotDisplayState();
    if (Flags & ShowMask) EnableGroupOnly(Group, Exclusive);
    if (Flags & ShowSelect) SelectGroup(Group, Exclusive);
    if (Flags & ShowZoom) FitViewToGroup(Group, Exclusive);
    RepaintChangedDisplayState();
    ViewManagerServices().RedrawAll(*this);
}

void TBoard::UnmarkAll() {
    FilterExpression.clear();
    ViewManagerServices().RefreshLists(*this);
    SnapshotDisplayState();
    SetAllEnabled(true);
    if (Selection) Selection->Clear();
    RepaintChangedDisplayState();
    ViewManagerServices().RedrawAll(*this);
}

// An empty layer set or an object set of 0 means all of them, not none.
void SetEnabledOnLayers(TBoard* Board, const LayerSet& Layers, ObjectSet Objects, bool Value) {
    if (!Board) return;
    Board->ForEachObject([Value](TPrimitive* P) { P->SetEnabled(Value); }, Objects ? Objects : AllObjects,
                         Layers.Empty() ? LayerSet::All() : Layers, 0);
    ViewServices().RefreshSelectionDisplay(*Board);
}

void ToggleCleanViewMode(TBoard* Board, IPCBGraphicalViewInterface* View, bool Restore) {
    if (!Board || !View) return;
    TCleanViewServices& S = CleanViewServices();
    // Each value is read before it is overwritten, and the restore below writes the same four
    // back.
    if (!Restore) {
        if (Board->Sheet) {
            CleanViewSaved.SheetShown = Board->Sheet->ShowSheet;
            Board->Sheet->ShowSheet = false;
        }
        CleanViewSaved.BackgroundColor = S.GetBackgroundColor();
        S.SetBackgroundColor(NamingPreferenceServices().CleanViewBackgroundColor());
        CleanViewSaved.Grid1Shown = S.IsLayerShown(*View, eGridColor1);
        CleanViewSaved.Grid10Shown = S.IsLayerShown(*View, eGridColor10);
        S.SetLayerShown(*View, eGridColor1, false);
        S.SetLayerShown(*View, eGridColor10, false);
        return;
    }
    S.SetBackgroundColor(CleanViewSaved.BackgroundColor);
    S.SetLayerShown(*View, eGridColor1, CleanViewSaved.Grid1Shown);
    S.SetLayerShown(*View, eGridColor10, CleanViewSaved.Grid10Shown);
    if (Board->Sheet) Board->Sheet->ShowSheet = CleanViewSaved.SheetShown;
}

}  // namespace trazelle
