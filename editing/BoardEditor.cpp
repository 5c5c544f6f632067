/*
 * Turns a point on the board into one object to edit, measure or focus on, and keeps the filter
 * that disables everything else. Simple objects come from a spatial query and the group kinds from
 * the board's lists. The candidates are then thinned by operation, locks and rules, and end in an
 * unambiguous choice, a popup for the user or a fixed order of preference. The pick services are
 * thin entries to these static methods, and ChangeObject repeats a pick and a dialog until the
 * user stops. A focus stores the disabled state in each object's KeepDisabled flag, which
 * ClearBoardFilter later reads back and resets.
 */
#include "editing/BoardEditor.h"

#include "editing/EditingCommands.h"
#include "editing/KindEditors.h"
#include "editing/Location.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace trazelle {

namespace {

using TCandidates = TGraphicallyEditBoard::TCandidates;

// These are the two operation codes treated specially here: measuring lifts the current-layer
// tests on polygons, and changing lifts the refusal of locked objects. The code is also handed on
// to CanEditPrimitive for simple objects.
constexpr Integer OperationMeasure = 6;
constexpr Integer OperationChange = 2;
constexpr Byte FilterContrastNormal = 1;
constexpr Byte FilterContrastFiltered = 2;
// The popup offers at most this many candidates.
constexpr std::size_t PopupLimit = 255;

// Starts at 1, so the 0 that CurrentLayerOf gives without a view is not among these layers.
const LayerSet BoardLayers = LayerSet::Range(1, LastObjectLayer);

constexpr ObjectSet SimpleObjects = PrimitiveKinds;
constexpr ObjectSet GroupObjects = OwnerKinds;

bool IsPrimitiveId(TObjectId Id) { return Id >= eArcObject && Id <= eConnectionObject; }
// A rule counts as simple although its id lies outside the primitive range. UnambiguousChoice asks
// IsPrimitiveId instead, so there a rule cannot win over another candidate.
bool IsSimple(const TPrimitive& P) { return IsPrimitiveId(P.ObjectId) || P.ObjectId == eRuleObject; }
bool IsGroup(const TPrimitive& P) { return InObjectSet(GroupObjects, P.ObjectId); }

// A kind without an editor counts as missed, which also keeps it out of the candidate lists built
// through this test.
bool Hits(TPrimitive& P, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive* E = EditorOf(P);
    return E && E->HitTest(P, X, Y, View) != HitCode::None;
}

// Asks for editability first, so the geometric test is skipped for an object that could not be
// edited at this point anyway.
bool EditableAndHit(TPrimitive& P, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive* E = EditorOf(P);
    return E && E->IsEditableAt(P, View) && E->HitTest(P, X, Y, View) != HitCode::None;
}

// The same for the groups, whose hit test is the cheaper question (most answer at once).
bool HitAndEditable(TPrimitive& P, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive* E = EditorOf(P);
    return E && E->HitTest(P, X, Y, View) != HitCode::None && E->IsEditableAt(P, View);
}

// True when the editor of the kind never hits an object of it by itself.
bool MissesAsAGroup(TObjectId Id) {
    TGraphicallyEditPrimitive* E = EditorOfKind(Id);
    // Compares the exact class on purpose: an editor derived from TGraphicallyEditGroup may bring
    // its own hit test, so its kind still has to be walked. A dynamic_cast would skip those kinds
    // too.
    return E && typeid(*E) == typeid(TGraphicallyEditGroup);
}

Integer CurrentLayerOf(IPCBGraphicalViewInterface* View) { return View ? View->GetCurrentLayer() : 0; }

void CollectSimpleAt(TBoard& Board, IPCBGraphicalViewInterface* View, TCandidates& List, ObjectSet Objects,
                     const LayerSet& Layers, Coord X, Coord Y) {
    // The search box is the single point (X, Y). The iterator narrows the objects down by place,
    // layer and kind, and the editor's hit test then decides about the real shape.
    auto It = TSpatialIterator::CreateWithFilter(&Board, X, Y, X, Y, Layers, Objects);
    for (TPrimitive* P = It->First(); P; P = It->Next())
        if (Hits(*P, X, Y, View)) List.push_back(P);
}

bool HasInternalPlane(const LayerSet& Layers) {
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
        if (Layers.Contains(L)) return true;
    return false;
}

bool IsLocked(const TPrimitive& P) { return !P.GetMoveable(); }

// The lock rules of a pick: locked objects stay out under the protection preference and on a
// mechanical layer linked to the sheet, except when the object is wanted to be changed.
bool RefusedAsLocked(const TBoard& Board, const TPrimitive& P, Integer Operation) {
    // Example: with the protection preference off, a locked track on a sheet-linked mechanical
    // layer is refused for measuring but accepted for a change. The same track on a signal layer
    // passes for both, and an unlocked one leaves here at once.
    if (Operation == OperationChange || !IsLocked(P)) return false;
    if (ProtectsLockedObjects()) return true;
    if (IsMechanicalLayer(P.Layer)) {
        const TLayerObject* L = Board.GetLayer(P.Layer);
        if (L && L->SheetLinked) return true;
    }
    return false;
}

// Drops the rules unless nothing else is under the point.
void DropRulesUnlessOnlyRules(TCandidates& List) {
    // An empty list also counts as only rules and returns unchanged. With a track and two rules
    // the rules go and the track stays; with two rules alone both stay.
    const bool OnlyRules =
        std::all_of(List.begin(), List.end(), [](const TPrimitive* P) { return P->ObjectId == eRuleObject; });
    if (OnlyRules) return;
    std::erase_if(List, [](const TPrimitive* P) { return P->ObjectId == eRuleObject; });
}

bool SharesEnd(const TTrack& A, const TTrack& B) {
    // Ends must match exactly, in any of the four pairings. Tracks that cross, or whose ends
    // differ by a single unit, do not share an end.
    auto Same = [](Coord X1, Coord Y1, Coord X2, Coord Y2) { return X1 == X2 && Y1 == Y2; };
    return Same(A.X1, A.Y1, B.X1, B.Y1) || Same(A.X1, A.Y1, B.X2, B.Y2) || Same(A.X2, A.Y2, B.X1, B.Y1) ||
           Same(A.X2, A.Y2, B.X2, B.Y2);
}

// Gives nullptr both for an empty list and for a real ambiguity, so callers have to look at the
// list to tell the two apart. A component with one of its pads yields the pad, because a sole
// primitive beats the groups; a component with a polygon yields nothing.
TPrimitive* UnambiguousChoice(const TCandidates& List, IPCBGraphicalViewInterface* View) {
    if (List.size() == 1) return List.front();
    std::vector<TPrimitive*> Primitives;
    for (TPrimitive* P : List)
        if (IsPrimitiveId(P->ObjectId)) Primitives.push_back(P);
    if (Primitives.size() == 1) return Primitives.front();
    // Two tracks meeting at a corner are not worth a question: the first wins when it lies on the
    // current layer, otherwise the second, even if neither is on that layer. A track and a via, or
    // two tracks that merely cross, stay ambiguous.
    if (Primitives.size() == 2 && Primitives[0]->ObjectId == eTrackObject && Primitives[1]->ObjectId == eTrackObject &&
        SharesEnd(static_cast<const TTrack&>(*Primitives[0]), static_cast<const TTrack&>(*Primitives[1])))
        return Primitives[0]->Layer == CurrentLayerOf(View) ? Primitives[0] : Primitives[1];
    return nullptr;
}

TPrimitive* OwnerOf(TOwnerKind Kind, void* Link) {
    // The link is an untyped pointer that may outlive its owner, so it is checked as a live object
    // reference before it is turned into a primitive.
    if (!Link || !IsObjectReference(Link)) return nullptr;
    return OwnerServices().AsPrimitive(Kind, Link);
}

void ForEachBoardObject(TBoard& Board, const TBoard::TObjectProc& Proc) {
    Board.ForEachObject(Proc, AllObjects, BoardLayers, 0);
}

// Remembers which objects are disabled now, for ClearBoardFilter.
void RememberDisabled(TBoard& Board) {
    // Writes the flag for enabled objects as well, which wipes marks left from earlier. It has to
    // run before SetAllEnabled(false); afterwards every object would be remembered as disabled.
    ForEachBoardObject(Board, [](TPrimitive* P) { P->SetKeepDisabled(!P->GetEnabled()); });
}

}  // namespace

// ---- Collecting --------------------------------------------------------------------------------

void TGraphicallyEditBoard::CollectPrimitivesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates* List,
                                                     const LayerSet& Layers, Coord X, Coord Y) {
    if (!List) return;
    List->clear();
    if (Board) CollectSimpleAt(*Board, View, *List, SimpleObjects, Layers, X, Y);
}

void TGraphicallyEditBoard::CollectVisiblePrimitivesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                            TCandidates* List, const LayerSet& Layers, Coord X,
                                                            Coord Y) {
    if (!List) return;
    List->clear();
    if (!Board) return;
    // Works on copies of the layer and kind sets and only takes away from them. Without a view no
    // layer is dropped, but the hidden object kinds still are.
    LayerSet Shown = Layers;
    ObjectSet Objects = SimpleObjects;
    if (View) {
        for (Integer L = 1; L <= eMultiLayer; ++L)
            if (!View->GetLayerShown(L)) Shown.Exclude(L);
        // Connections are switched off by kind here, following the visibility of the connection
        // layer, whatever layer the connection objects themselves carry.
        if (!View->GetLayerShown(eConnectLayer)) Objects &= ~ObjectBit(eConnectionObject);
    }
    for (Integer Id = 1; Id <= 17; ++Id)
        if (IsObjectKindHidden(Id)) Objects &= ~ObjectBit(TObjectId(Id));
    CollectSimpleAt(*Board, View, *List, Objects, Shown, X, Y);
}

// Appends to the list without clearing it, so a caller that wants just this point's candidates
// passes an empty one. Simple objects come first and groups after them, and that order decides the
// popup's rows and the last fallback of PickPreferredCandidate.
void TGraphicallyEditBoard::CollectCandidatesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates& List,
                                                     ObjectSet Objects, const LayerSet& Layers, Coord X, Coord Y) {
    if (!Board) return;
    {
        auto It = TSpatialIterator::CreateWithFilter(Board, X, Y, X, Y, Layers, Objects & SimpleObjects);
        for (TPrimitive* P = It->First(); P; P = It->Next())
            if (EditableAndHit(*P, X, Y, View)) List.push_back(P);
    }
    // When polygons are wanted and an internal plane layer is in the set, polygons on plane layers
    // are left out of the general walk and handled by CollectSplitPlanesAtPoint. Without this
    // split such a plane could be listed twice.
    const bool PlanesPass = InObjectSet(Objects, ePolyObject) && HasInternalPlane(Layers);
    // The group kinds from the board's lists, kind by kind, in the order of a board walk (by
    // layer, then list order); a kind whose editor hits a group only through its members
    // (nets) has nothing to walk.
    TCandidates Hit;
    for (TObjectId Id : {eNetObject, eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject}) {
        if (!InObjectSet(Objects, Id) || MissesAsAGroup(Id)) continue;
        Hit.clear();
        auto Consider = [&](TPrimitive* P) {
            if (PlanesPass && P->ObjectId == ePolyObject && IsInternalPlane(P->Layer)) return;
            if (HitAndEditable(*P, X, Y, View)) Hit.push_back(P);
        };
        switch (Id) {
            case eNetObject:
                // Nets are treated as lying on the multi-layer, so the whole list is walked or
                // none of it.
                if (Layers.Contains(eMultiLayer))
                    for (TPrimitive* P = Board->Nets; P; P = P->Next) Consider(P);
                break;
            case ePolyObject:
                // Polygons are kept in one list per layer, so walking the layers upwards already
                // gives the order by layer and no sort is needed.
                for (Integer L = 1; L <= LastObjectLayer; ++L)
                    if (Layers.Contains(L))
                        for (TPrimitive* P = Board->Polygons[std::size_t(L)]; P; P = P->Next)
                            if (P->Layer == L) Consider(P);
                break;
            default: {
                TPrimitive* Head = Id == eComponentObject   ? Board->Components
                                   : Id == eDimensionObject ? Board->Dimensions
                                                            : Board->Coordinates;
                const bool Component = Id == eComponentObject;
                for (TPrimitive* P = Head; P; P = P->Next) {
                    if (!Layers.Contains(P->Layer) || P->Layer > LastObjectLayer) continue;
                    // A component on any layer other than top or bottom is not offered for
                    // picking.
                    if (Component && P->Layer != eTopLayer && P->Layer != eBottomLayer) continue;
                    Consider(P);
                }
                // These kinds sit in one list across all layers, so the sort restores the order of
                // a board walk. It must be stable: hits on layers 3, 1, 1 become the two of layer
                // 1 in their list order, then the one of layer 3.
                std::stable_sort(Hit.begin(), Hit.end(),
                                 [](const TPrimitive* A, const TPrimitive* B) { return A->Layer < B->Layer; });
                break;
            }
        }
        List.insert(List.end(), Hit.begin(), Hit.end());
    }
    if (PlanesPass) CollectSplitPlanesAtPoint(Board, View, List, Objects, Layers, X, Y);
}

void TGraphicallyEditBoard::CollectSplitPlanesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                      TCandidates& List, ObjectSet /*Objects*/, const LayerSet& Layers,
                                                      Coord X, Coord Y) {
    if (!Board) return;
    std::vector<TPoly*> Planes;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (!Layers.Contains(L)) continue;
        Planes.clear();
        for (TPrimitive* P = Board->Polygons[std::size_t(L)]; P; P = P->Next)
            if (auto* Poly = dynamic_cast<TPoly*>(P); Poly && Poly->Layer == L && Poly->PolygonType == ptSplitPlane)
                Planes.push_back(Poly);
        // Split planes may lie inside one another. Trying them by rising area and stopping at the
        // first hit yields the innermost one, so a point inside a small plane within a large one
        // gives the small one. At most one plane per layer is added.
        std::stable_sort(Planes.begin(), Planes.end(),
                         [](const TPoly* A, const TPoly* B) { return A->GetArea() < B->GetArea(); });
        for (TPoly* Poly : Planes)
            if (EditableAndHit(*Poly, X, Y, View)) {
                List.push_back(Poly);
                break;
            }
    }
}

// ---- Choosing ----------------------------------------------------------------------------------

TPrimitive* TGraphicallyEditBoard::PickPreferredCandidate(TBoard* /*Board*/, const TCandidates* List,
                                                          IPCBGraphicalViewInterface* View) {
    // The order of preference is a sole candidate, a selected object that is no group, a simple
    // object on the current layer, any simple object, and last the first in the list. So a
    // selected track on another layer beats an unselected one on the current layer, while a
    // selected component gains nothing from its selection.
    if (!List || List->empty()) return nullptr;
    if (List->size() == 1) return List->front();
    for (TPrimitive* P : *List)
        if (P->GetSelected() && !IsGroup(*P)) return P;
    if (View) {
        const Integer Current = View->GetCurrentLayer();
        for (TPrimitive* P : *List)
            if (IsSimple(*P) && P->Layer == Current) return P;
    }
    for (TPrimitive* P : *List)
        if (IsSimple(*P)) return P;
    return List->front();
}

// Fills the list with what survives the filters and returns the clear choice, if there is one. The
// list is as much a result as the return value: ChooseObjectAtPoint builds the popup from it and
// AnyObjectAtPoint just asks whether it is empty.
TPrimitive* TGraphicallyEditBoard::FilterCandidatesForOperation(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                                TCandidates& List, Integer Operation,
                                                                const LayerSet& Layers, ObjectSet Objects, Coord X,
                                                                Coord Y) {
    if (!Board) return nullptr;
    CollectCandidatesAtPoint(Board, View, List, Objects, Layers, X, Y);
    const Integer Current = CurrentLayerOf(View);
    std::erase_if(List, [&](const TPrimitive* P) {
        // While a focus is active DisabledObjectEditing is true, so this test lets disabled
        // objects through; without a focus they drop out here.
        if (!Board->DisabledObjectEditing && !P->GetEnabled()) return true;
        if (IsSimple(*P) && !CanEditPrimitive(P, Operation)) return true;
        if (Operation != OperationMeasure) {
            // A piece of a polygon's copper is judged by the layer of its polygon, not its own.
            // The reference check comes first because the link is followed right after it. Without
            // a view the current layer is 0, so polygons and their pieces drop out unless
            // measuring.
            if (IsSimple(*P) && P->GetInPolygon() && IsObjectReference(P->Polygon) && P->Polygon->Layer != Current)
                return true;
            if (P->ObjectId == ePolyObject && P->Layer != Current) return true;
        }
        return RefusedAsLocked(*Board, *P, Operation);
    });
    // Comes after the filter, so a rule can still be picked when everything else under the point
    // has been refused.
    DropRulesUnlessOnlyRules(List);
    return UnambiguousChoice(List, View);
}

bool TGraphicallyEditBoard::IsChoiceAmbiguous(TBoard* Board, IPCBGraphicalViewInterface* View, Integer Operation,
                                              const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y) {
    TCandidates List;
    TPrimitive* Choice = FilterCandidatesForOperation(Board, View, List, Operation, Layers, Objects, X, Y);
    // No candidate at all is not ambiguous; the answer is true only when several are left and none
    // stands out.
    return !List.empty() && !Choice;
}

TPrimitive* TGraphicallyEditBoard::ChooseObjectAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                       Integer Operation, const LayerSet& Layers, ObjectSet Objects,
                                                       Coord X, Coord Y) {
    TCandidates List;
    if (TPrimitive* Choice = FilterCandidatesForOperation(Board, View, List, Operation, Layers, Objects, X, Y))
        return Choice;
    // Asking needs a view to show the popup in, so without one an ambiguous point gives nullptr,
    // just like an empty one.
    if (List.empty() || !View) return nullptr;
    // Cutting the list itself, not only the texts, keeps the popup's index and the list position
    // the same.
    if (List.size() > PopupLimit) List.resize(PopupLimit);
    std::vector<std::string> Items;
    Items.reserve(List.size());
    for (TPrimitive* P : List) {
        std::string Text;
        P->GetDescription(Text);
        Items.push_back(std::move(Text));
    }
    const Integer Index = ShowCandidatePopup(*View, Items, X, Y);
    // The popup answers -1 when nothing was chosen, which ends here as nullptr.
    return Index >= 0 && std::size_t(Index) < List.size() ? List[std::size_t(Index)] : nullptr;
}

TPrimitive* TGraphicallyEditBoard::ChoosePreferredObjectAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                                const LayerSet& Layers, ObjectSet Objects, Coord X,
                                                                Coord Y) {
    TCandidates List;
    CollectCandidatesAtPoint(Board, View, List, Objects, Layers, X, Y);
    return PickPreferredCandidate(Board, &List, View);
}

// Settles on one object without asking the user. Unlike FilterCandidatesForOperation it tests
// neither the enabled state nor the polygon's layer, and it drops the rules before the edit and
// lock tests, so a rule next to a refused object is not offered.
TPrimitive* TGraphicallyEditBoard::ChooseObjectForOperation(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                            Integer Operation, const LayerSet& Layers,
                                                            ObjectSet Objects, Coord X, Coord Y) {
    if (!Board) return nullptr;
    TCandidates List;
    CollectCandidatesAtPoint(Board, View, List, Objects, Layers, X, Y);
    DropRulesUnlessOnlyRules(List);
    std::erase_if(List, [&](const TPrimitive* P) {
        if (IsSimple(*P) && !CanEditPrimitive(P, Operation)) return true;
        return RefusedAsLocked(*Board, *P, Operation);
    });
    return PickPreferredCandidate(Board, &List, View);
}

// Outside single layer mode a shown layer is reachable, and the multi-layer also counts when any
// layer from top to bottom or from top paste to bottom solder is shown. In single layer mode a
// layer must be shown and also be the current one or belong to it under the rules further down.
bool TGraphicallyEditBoard::IsLayerReachable(const TBoard* Board, Integer Layer, IPCBGraphicalViewInterface* View) {
    if (!View) return true;  // nothing narrows the reach without a view
    const bool Shown = View->GetLayerShown(Layer);
    if (!GlobalSystemOptions || !GlobalSystemOptions->SingleLayerMode) {
        if (Shown) return true;
        if (Layer != eMultiLayer) return false;
        for (Integer L = eTopLayer; L <= eBottomLayer; ++L)
            if (View->GetLayerShown(L)) return true;
        for (Integer L = eTopPaste; L <= eBottomSolder; ++L)
            if (View->GetLayerShown(L)) return true;
        return false;
    }
    if (!Shown) return false;
    const Integer Current = View->GetCurrentLayer();
    if (Layer == Current) return true;
    if (IsMechanicalLayer(Layer) && Board) {
        // A mechanical layer set to appear on all plots accompanies every current layer. The
        // option array is counted from 1, so the first mechanical layer reads element 1. Other
        // output option types, or none, leave the layer unreachable by this rule.
        const auto* Output = dynamic_cast<const TOutputOptions*>(Board->GetOutputOptions());
        if (Output && Output->IncludeMechWithAllPlots[std::size_t(Layer - eMechanical1 + 1)]) return true;
    }
    if (Layer == eMultiLayer &&
        (IsSignalLayer(Current) || IsInternalPlane(Current) || Current == eTopSolder || Current == eBottomSolder))
        return true;
    // The pairing works one way: with top paste current the top layer is reachable, but with the
    // top layer current top paste is not.
    return (Layer == eTopLayer && Current == eTopPaste) || (Layer == eBottomLayer && Current == eBottomPaste);
}

// ---- The filtered state ------------------------------------------------------------------------

bool TGraphicallyEditBoard::FocusOnOwner(TBoard* Board, TPrimitive* Primitive) {
    if (!Board || !Primitive) return false;
    TPrimitive* Component =
        Primitive->GetInComponent() ? OwnerOf(TOwnerKind::Component, Primitive->Component) : nullptr;
    TPrimitive* Net = Primitive->GetInNet() ? OwnerOf(TOwnerKind::Net, Primitive->Net) : nullptr;
    TPrimitive* Dimension =
        Primitive->GetInDimension() ? OwnerOf(TOwnerKind::Dimension, Primitive->Dimension) : nullptr;
    // The owners are resolved before anything is touched, so a false result leaves the contrast,
    // the flags and the enabled state as they were.
    if (!Component && !Net && !Dimension) return false;
    // Remembered here as well as by FocusOnObject, so that ClearBoardFilter after either focus
    // gives back exactly the objects that were disabled before it.
    RememberDisabled(*Board);
    Board->DisabledObjectEditing = true;
    ViewManagerServices().SetFilterContrast(*Board, FilterContrastFiltered);
    Board->SetAllEnabled(false);
    // An object can belong to several owners at once: a pad of a component that is also in a net
    // enables both the component and the net.
    for (TPrimitive* Owner : {Component, Net, Dimension})
        if (Owner) Owner->SetEnabled(true);
    return true;
}

bool TGraphicallyEditBoard::FocusOnObject(TBoard* Board, TPrimitive* Object) {
    if (!Board || !Object) return false;
    ViewManagerServices().SetFilterContrast(*Board, FilterContrastFiltered);
    Board->DisabledObjectEditing = true;
    RememberDisabled(*Board);
    Board->SetAllEnabled(false);
    Object->SetEnabled(true);
    return true;
}

// Enables everything first and then disables the marked objects again, repainting just those.
// Clearing each mark as it is used keeps a later clear from disabling the object once more.
// Calling this without a focus enables any object that is disabled but not marked.
void TGraphicallyEditBoard::ClearBoardFilter(TBoard* Board) {
    if (!Board) return;
    ViewManagerServices().SetFilterContrast(*Board, FilterContrastNormal);
    Board->SetAllEnabled(true);
    ForEachBoardObject(*Board, [Board](TPrimitive* P) {
        if (!P->GetKeepDisabled()) return;
        P->SetKeepDisabled(false);
        P->SetEnabled(false);
        ViewManagerServices().RepaintPrimitive(*Board, *P);
    });
    Board->DisabledObjectEditing = false;
}

// ---- The services -----------------------------------------------------------------------------

bool TBoardPickServices::ChooseLocation(IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y) {
    return ChooseLocationInView(nullptr, View, Prompt, X, Y);
}

TPrimitive* TBoardPickServices::ObjectAtPoint(IPCBGraphicalViewInterface* View, Coord X, Coord Y,
                                              const LayerSet& /*Layers*/, ObjectSet Objects) {
    // The view picks on its own board among the layers it shows.
    return View ? View->PickObjectAt(X, Y, OperationChange, Objects, 0) : nullptr;
}

TPrimitive* TBoardPickServices::PickObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode,
                                                  const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y) {
    return TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, View, Mode, Layers, Objects, X, Y);
}

TPrimitive* TBoardPickServices::PreferredObjectToPick(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode,
                                                      const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y) {
    return TGraphicallyEditBoard::ChooseObjectForOperation(&Board, View, Mode, Layers, Objects, X, Y);
}

TPrimitive* TBoardPickServices::PreferredObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View,
                                                       const LayerSet& Layers, Coord X, Coord Y) {
    TCandidates List;
    TGraphicallyEditBoard::CollectVisiblePrimitivesAtPoint(&Board, View, &List, Layers, X, Y);
    return TGraphicallyEditBoard::PickPreferredCandidate(&Board, &List, View);
}

bool TBoardPickServices::AnyObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode,
                                          const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y) {
    TCandidates List;
    // The choice is ignored because the question is only whether something is left, so an
    // ambiguous point counts as a yes.
    TGraphicallyEditBoard::FilterCandidatesForOperation(&Board, View, List, Mode, Layers, Objects, X, Y);
    return !List.empty();
}

Integer TEditorHandleServices::HandleAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View,
                                             Integer /*Flag*/) {
    TGraphicallyEditPrimitive* E = EditorOf(Primitive);
    // Passes on the editor's hit code unchanged, so the caller learns which part of the object was
    // hit; a kind without an editor gives 0.
    return E ? E->HitTest(Primitive, X, Y, View) : 0;
}

// ---- ChangeObject ------------------------------------------------------------------------------

namespace {

// The object kinds of the OBJECT keyword; any other keyword, and none, every board object but
// connections.
ObjectSet ObjectsOfKeyword(std::string_view Keyword) {
    static constexpr std::pair<std::string_view, TObjectId> Words[] = {{"ARC", eArcObject},
                                                                       {"COMPONENT", eComponentObject},
                                                                       {"FILL", eFillObject},
                                                                       {"PAD", ePadObject},
                                                                       {"TRACK", eTrackObject},
                                                                       {"VIA", eViaObject},
                                                                       {"STRING", eTextObject},
                                                                       {"POLYGON", ePolyObject},
                                                                       {"COORDINATE", eCoordinateObject},
                                                                       {"DIMENSION", eDimensionObject}};
    // The comparison is exact, so a keyword in lower case finds no entry and falls through to the
    // wide set below.
    for (const auto& [Word, Id] : Words)
        if (Word == Keyword) return ObjectBit(Id);
    return AllObjects & ~ObjectBit(eConnectionObject);
}

}  // namespace

// A right-click launch edits the object the view has already picked and asks for no location.
// Otherwise picks repeat until ChooseLocationInView returns false, and a point without a chosen
// object simply asks again. Either way the result is true.
bool ChangeObjectsInteractively(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Keyword,
                                std::string_view Parameters) {
    std::string Launch;
    if (FindParameterInList(Parameters, "LaunchMode", Launch) && platform::SameText(Launch, "RightClick")) {
        View.EditObjectAtPick();
        return true;
    }
    const ObjectSet Objects = ObjectsOfKeyword(Keyword);
    Coord X = 0, Y = 0;
    while (ChooseLocationInView(&Board, &View, "Change Any Object", X, Y)) {
        TPrimitive* Object =
            TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, OperationChange, BoardLayers, Objects, X, Y);
        if (!Object) continue;
        // The object is taken out of the picture before its dialog opens, and the view is updated
        // at once so that this shows. It is made visible again after the dialog whatever the user
        // did there, so an early exit added in between would leave it hidden.
        Object->SetVisible(false);
        ViewManagerServices().RepaintPrimitive(Board, *Object);
        View.UpdateNow();
        Object->EditPrimitiveWithDialog(&View);
        Object->SetVisible(true);
        ViewServices().Notify(Board, *Object, TViewNotice::Show, 0, 0);
        View.UpdateNow();
    }
    return true;
}

void RegisterBoardEditorCommands() {
    RegisterEditingCommand("ChangeObject", {}, [](const TServiceCommand& Command, std::string&) {
        // The net's own editing belongs to the net tools.
        if (!Command.Board || !Command.View || Command.Keyword == "NET") return false;
        return ChangeObjectsInteractively(*Command.Board, *Command.View, Command.Keyword, Command.Parameters);
    });
}

// ---- The popup ---------------------------------------------------------------------------------

Integer ShowCandidatePopup(IPCBGraphicalViewInterface& View, const std::vector<std::string>& Items, Coord X, Coord Y) {
    Integer PX = X, PY = Y;
    // Converts in place from board units to device pixels of the view. The next step needs client
    // coordinates, so the order of the two conversions matters.
    View.BoardToDevicePoint(PX, PY);
    platform::POINT Screen{PX, PY};
    platform::ClientToScreen(View.GetViewHandle(), &Screen);
    platform::SetCursorPos(Screen.X, Screen.Y);
    Integer Chosen = -1;
    std::unique_ptr<platform::TPopupMenu> Menu(new platform::TPopupMenu(nullptr));
    Menu->SetName("BoardObjectChoice");
    for (std::size_t I = 0; I < Items.size(); ++I) {
        auto* Item = new platform::TMenuItem(Menu.get());
        Item->Caption = Items[I];
        // The handler writes through a reference to a local variable, so the menu must not live
        // longer than this call, which the unique_ptr ensures. The index is captured by value,
        // because the loop variable is gone when the click comes.
        Item->OnClick = [&Chosen, I](platform::TObject*) { Chosen = Integer(I); };
        Menu->Items()->Insert(Integer(I), Item);
    }
    Menu->Popup(Screen.X, Screen.Y);
    // After a choice the pointer returns to the picked point, since choosing a row moved it away;
    // when nothing was chosen it stays where the user left it.
    if (Chosen >= 0) platform::SetCursorPos(Screen.X, Screen.Y);
    return Chosen;
}

}  // namespace trazelle
