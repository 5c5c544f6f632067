/*
 * Turns a scope of the select and deselect processes into selection flags on the board's objects.
 * RunSelectScope and RunDeselectScope hand over to helpers that walk the board, filter by kind,
 * layer and editability, and set the flag directly or through SelectIfVisible and
 * DeselectIfVisible. The area scopes first fill a TArea from the parameters or the cursor; the net
 * and copper scopes loop over the user's choices until one is given up. Where ClickClears applies,
 * the old selection is dropped after that input, so a cancelled area or choice leaves it as it
 * was. SelectByRule and the toggles never consult ClickClears.
 */
#include "editing/SelectionScopes.h"

#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "editing/ConnectedCopper.h"
#include "editing/EditorTable.h"
#include "editing/InputSeam.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Messages.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <vector>

namespace trazelle {

namespace {

// The edit action of a selection: the one that also refuses locked and hidden objects.
constexpr Integer EditActionSelect = 4;
// An exclusive limit: 500 objects still go without the extra display refresh, 501 get it.
constexpr Integer RefreshLimit = 500;

// Arcs to connections, components, polygons, dimensions, coordinates and rules.
constexpr ObjectSet PlacedObjects =
    MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eConnectionObject,
                   eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});
constexpr ObjectSet FreePrimitives = PrimitiveKinds;
// Components are left out so that picking a layer does not take whole components by the layer they
// are placed on.
constexpr ObjectSet LayerObjects = PlacedObjects & ~ObjectBit(eComponentObject);
// FreeOnly and AllMembers are the last argument of ForEachObject; the outside-area and rule scopes
// pass AllMembers because they must also meet the objects inside groups.
constexpr Integer FreeOnly = 1;
constexpr Integer AllMembers = 0;

// Starts at layer 1, the same lower bound that ReadLayer accepts.
const LayerSet EveryLayer = LayerSet::Range(1, LastObjectLayer);

bool Editable(const TPrimitive& P) { return CanEditPrimitive(&P, EditActionSelect); }
// Answers false while the system options do not exist yet, so the old selection is then kept.
bool ClickClears() { return GlobalSystemOptions && GlobalSystemOptions->ClickClearsSelection; }
void RefreshSelection(TBoard& Board) { ViewServices().RefreshSelectionDisplay(Board); }

void ClearSelection(TBoard& Board) {
    if (Board.Selection) Board.Selection->Clear();
}

// The owner the area scopes take an object for: its component, replaced by its polygon, then
// its coordinate, then its dimension (the last that applies).
TPrimitive* AreaOwner(const TPrimitive& P) {
    // The tests run in a fixed order and a later one overwrites an earlier one: an object in both
    // a component and a dimension answers the dimension. A field is cast to an object only after
    // IsObjectReference has accepted its value. Null means that the object has no such owner.
    TPrimitive* Owner = nullptr;
    if (P.GetInComponent() && IsObjectReference(P.Component)) Owner = reinterpret_cast<TPrimitive*>(P.Component);
    if (P.GetInPolygon() && IsObjectReference(P.Polygon)) Owner = reinterpret_cast<TPrimitive*>(P.Polygon);
    if (P.GetInCoordinate() && IsObjectReference(P.Coordinate)) Owner = reinterpret_cast<TPrimitive*>(P.Coordinate);
    if (P.GetInDimension() && IsObjectReference(P.Dimension)) Owner = reinterpret_cast<TPrimitive*>(P.Dimension);
    return Owner;
}

// The rectangle of the area scopes and the layers they walk.
struct TArea {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    LayerSet Layers = EveryLayer;

    // Both corners pass the rectangle grown by 100 units.
    bool Holds(Coord AX1, Coord AY1, Coord AX2, Coord AY2) const {
        return PointInRealBox(AX1, AY1, X1, Y1, X2, Y2) && PointInRealBox(AX2, AY2, X1, Y1, X2, Y2);
    }
    // Selecting inside an area measures by this rectangle, while deselecting measures by the
    // bounding rectangle of HoldsBoundsOf. The two can differ for one object, so keep each scope
    // on its own test.
    bool HoldsSelectionRectOf(const TPrimitive& P) const {
        Coord A = 0, B = 0, C = 0, D = 0;
        P.GetSelectionRectangle(A, B, C, D);
        return Holds(A, B, C, D);
    }
    bool HoldsBoundsOf(const TPrimitive& P) const {
        Coord A = 0, B = 0, C = 0, D = 0;
        P.GetBoundingRect(A, B, C, D);
        return Holds(A, B, C, D);
    }
};

// The layer a parameter names (Layer holds the current layer for "CURRENT"); false when the
// parameter is missing or names no object layer.
bool ReadLayer(const TBoard& Board, const std::string& Parameters, const char* Key, Byte& Layer) {
    std::string Name;
    if (!GetParameter(Parameters, Key, Name)) return false;
    if (!ParameterFields().GetLayerParameter(Parameters, Key, Layer)) return false;
    // The range is tested after Layer has been written, so on false Layer may hold a value that is
    // no object layer; callers use it only when the answer is true.
    return Layer >= 1 && Layer <= LastObjectLayer;
}

// The corners from "Location1.X" ... "Location2.Y" when all four are given, else asked for
// ("Select First Corner", "Select Second Corner"); the first corner alone given (the press of
// an area selection in the view) asks only for the second. The layers all, or "Layer" alone.
// False when the user cancelled.
bool ReadArea(TBoard& Board, IPCBGraphicalViewInterface& View, const std::string& Parameters, TArea& Area) {
    std::array<bool, 4> Given{};
    std::string Value;
    const char* const Keys[] = {"Location1.X", "Location1.Y", "Location2.X", "Location2.Y"};
    for (std::size_t I = 0; I < Given.size(); ++I) Given[I] = GetParameter(Parameters, Keys[I], Value);
    // Any other mix of given corners is treated as none given. With Location1.X, Location1.Y and
    // Location2.X but no Location2.Y, an empty text is passed on and both corners are asked for.
    const bool AllGiven = Given[0] && Given[1] && Given[2] && Given[3];
    const bool FirstOnly = Given[0] && Given[1] && !Given[2] && !Given[3];
    if (!ChooseRectangleByCorners(&Board, &View, Area.X1, Area.Y1, Area.X2, Area.Y2, "Select First Corner",
                                  "Select Second Corner",
                                  AllGiven || FirstOnly ? std::string_view(Parameters) : std::string_view()))
        return false;
    // Preset with the view's current layer because ReadLayer resolves "CURRENT" through the
    // incoming value. When no usable layer is named, Area.Layers keeps its default of every object
    // layer.
    Byte Layer = static_cast<Byte>(View.GetCurrentLayer());
    if (ReadLayer(Board, Parameters, "Layer", Layer)) Area.Layers = LayerSet{Layer};
    return true;
}

bool HasEnabledOutline(const TBoard& Board) {
    // An outline without segments counts as no outline, so callers may use BoardOutline without a
    // further null check once this is true.
    return Board.BoardOutline && Board.BoardOutline->SegmentCount > 0 && Board.BoardOutline->GetEnabled();
}

// Takes the designator and comment texts in a walk of their own, judged by their role and by
// Editable.
void SelectOutlineAndComponentTexts(TBoard& Board) {
    Board.ForEachText([](TPrimitive* P) {
        const auto* T = static_cast<const TText*>(P);
        if ((T->IsDesignator() || T->IsComment()) && Editable(*P)) P->SetSelected(true);
    });
}

void SelectAll(TBoard& Board, bool InsideOutline) {
    RefreshSelection(Board);
    const bool Outline = HasEnabledOutline(Board);
    if (Outline) Board.BoardOutline->SetSelected(true);
    // Besides skipping a useless walk, this guards the lambda, which dereferences BoardOutline
    // when InsideOutline is set. With no enabled outline, the inside-board scope therefore takes
    // nothing from this walk.
    if (!InsideOutline || Outline)
        Board.ForEachObject(
            [&](TPrimitive* P) {
                if (!Editable(*P)) return;
                if (InsideOutline && !Board.BoardOutline->ContainsOrTouches(P)) return;
                P->SetSelected(true);
            },
            PlacedObjects, EveryLayer, FreeOnly);
    SelectOutlineAndComponentTexts(Board);
}

// Serves both directions, but not symmetrically: selecting goes through SelectIfVisible, while
// deselecting clears the flag directly, so free objects on layers the view does not show are
// deselected too.
void SelectFree(IPCBGraphicalViewInterface& View, TBoard& Board, bool Selecting) {
    RefreshSelection(Board);
    if (Selecting && ClickClears()) DeselectAllWithRefresh(&Board);
    SetWaitCursor();
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (!Editable(*P)) return;
            if (Selecting)
                SelectIfVisible(*P, &View);
            else
                P->SetSelected(false);
        },
        FreePrimitives, EveryLayer, FreeOnly);
    SetArrowCursor();
}

// A usable "LayerName" also becomes the view's current layer, and stays so afterwards. Without one
// the current layer is left alone and serves as the scope.
void SelectOnLayer(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters, bool Selecting) {
    RefreshSelection(Board);
    SetWaitCursor();
    if (Selecting && ClickClears()) ClearSelection(Board);
    Byte Layer = static_cast<Byte>(View.GetCurrentLayer());
    if (ReadLayer(Board, Parameters, "LayerName", Layer)) View.SetCurrentLayer(Layer);
    // The layer is read back from the view rather than taken from Layer, which may hold an
    // unusable value after ReadLayer has failed.
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (Editable(*P)) P->SetSelected(Selecting);
        },
        LayerObjects, LayerSet{View.GetCurrentLayer()}, FreeOnly);
    SetArrowCursor();
}

void SelectLocked(TBoard& Board) {
    RefreshSelection(Board);
    SetWaitCursor();
    if (ClickClears()) ClearSelection(Board);
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // Editable comes first, so a locked object that the edit access rules refuse is not
            // selected even though it matches the scope.
            if (Editable(*P) && !P->GetMoveable()) P->SetSelected(true);
        },
        PlacedObjects, EveryLayer, FreeOnly);
    SetArrowCursor();
}

void SelectOffGridPads(TBoard& Board) {
    RefreshSelection(Board);
    if (ClickClears()) ClearSelection(Board);
    Board.ForEachPad([&](TPrimitive* P) {
        const auto* Pad = static_cast<const TPad*>(P);
        // Tests the pad's own X and Y, not its outline, so a large pad centred on a grid point
        // counts as on the grid.
        if (!IsOnSnapGrid(Board, Pad->X, Pad->Y)) P->SetSelected(true);
    });
}

void SelectInsideArea(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    TArea Area;
    if (!ReadArea(Board, View, Parameters, Area)) return;
    // The keys are read after the corners are settled, so what counts is what the user holds down
    // when the area is complete, not when the command began.
    const bool Ctrl = ModalInput().KeyDown(platform::VK_CONTROL);
    const bool Shift = ModalInput().KeyDown(platform::VK_SHIFT);
    RefreshSelection(Board);
    // Shift adds to the old selection even where the preference asks for it to be cleared.
    if (!Shift && ClickClears()) ClearSelection(Board);
    SetWaitCursor();
    for (Integer L = 1; L <= LastObjectLayer; ++L) {
        if (!Area.Layers.Contains(L)) continue;
        Board.ForEachInArea(L, Area.X1, Area.Y1, Area.X2, Area.Y2, [&](TPrimitive* O) {
            // Several members in the area lead to the same owner; the GetSelected test spares
            // measuring it again once it is selected. The owner must fit with its whole selection
            // rectangle, so a component with just one pad inside is not taken.
            TPrimitive* G = AreaOwner(*O);
            if (!Ctrl && G && !G->GetSelected() && Editable(*G) && Area.HoldsSelectionRectOf(*G))
                SelectIfVisible(*G, &View);
            // Without Ctrl a component's members are passed over and the component stands for
            // them; with Ctrl it is the reverse, and single pads or texts of a component can be
            // selected.
            if (Editable(*O) && (!O->GetInComponent() || Ctrl) && Area.HoldsSelectionRectOf(*O))
                SelectIfVisible(*O, &View);
        });
    }
    // The outline is tested apart from the layer walk, and by its bounds, so it is selected when
    // the area surrounds the whole board shape.
    if (HasEnabledOutline(Board) && Area.HoldsBoundsOf(*Board.BoardOutline)) Board.BoardOutline->SetSelected(true);
    SetArrowCursor();
}

void DeselectInsideArea(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    TArea Area;
    if (!ReadArea(Board, View, Parameters, Area)) return;
    RefreshSelection(Board);
    for (Integer L = 1; L <= LastObjectLayer; ++L) {
        if (!Area.Layers.Contains(L)) continue;
        Board.ForEachInArea(L, Area.X1, Area.Y1, Area.X2, Area.Y2, [&](TPrimitive* O) {
            TPrimitive* G = AreaOwner(*O);
            // Owner and member are judged separately and no key is consulted, so a selected member
            // inside the area is deselected even when its component reaches beyond it.
            if (G && G->GetSelected() && Editable(*G) && Area.HoldsBoundsOf(*G)) DeselectIfVisible(*G, &View);
            if (Editable(*O) && Area.HoldsBoundsOf(*O)) DeselectIfVisible(*O, &View);
        });
    }
}

void ChangeOutsideArea(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters, bool Selecting) {
    TArea Area;
    if (!ReadArea(Board, View, Parameters, Area)) return;
    RefreshSelection(Board);
    if (Selecting && ClickClears()) ClearSelection(Board);
    SetWaitCursor();
    Board.ForEachObject(
        [&](TPrimitive* O) {
            // Comparing the owner's state with Selecting lets only owners that still need the
            // change through, so an owner reached by many members is changed once.
            if (TPrimitive* G = AreaOwner(*O); G && G->GetSelected() != Selecting && Editable(*G)) {
                if (Selecting && !Area.HoldsSelectionRectOf(*G)) SelectIfVisible(*G, &View);
                if (!Selecting && !Area.HoldsBoundsOf(*G)) G->SetSelected(false);
            }
            // Members are measured on their own here: a pad outside the area changes even if its
            // component lies partly inside. Deselecting skips the visibility test, so hidden
            // objects outside the area are released as well.
            if (Editable(*O) && !Area.HoldsBoundsOf(*O)) {
                if (Selecting)
                    SelectIfVisible(*O, &View);
                else
                    O->SetSelected(false);
            }
        },
        AllObjects, Area.Layers, AllMembers);
    SetArrowCursor();
}

// A chosen net answers itself and any other object answers its net. Null, for no choice or an
// object without a net, makes the callers ask again.
TPrimitive* NetOfChoice(TPrimitive* Chosen) {
    if (!Chosen) return nullptr;
    if (Chosen->ObjectId == eNetObject) return Chosen;
    return Chosen->Net ? reinterpret_cast<TPrimitive*>(Chosen->Net) : nullptr;
}

void SelectNet(IPCBGraphicalViewInterface& View, TBoard& Board) {
    TPrimitive* Chosen = nullptr;
    while (GraphicallyChooseNet(Board, View, Chosen)) {
        TPrimitive* Net = NetOfChoice(Chosen);
        if (!Net) continue;
        // Cleared only after a net has been found, so a click on something without a net costs
        // nothing. With the preference on, each net replaces the one before; with it off, the nets
        // add up.
        if (ClickClears()) DeselectAllWithRefresh(&Board);
        if (TGraphicallyEditPrimitive* Editor = EditorOf(*Net)) Editor->Select(*Net, &View);
        ViewManagerServices().RepaintPrimitive(Board, *Net);
        ViewManagerServices().UpdateViews(Board);
    }
}

void SelectConnectedCopperCommand(IPCBGraphicalViewInterface& View, TBoard& Board) {
    static const LayerSet CopperLayers = SignalLayers | LayerSet{eMultiLayer};
    constexpr ObjectSet Starts =
        MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eConnectionObject});
    Coord X = 0, Y = 0;
    while (ChooseLocation(&Board, &View, X, Y, "Choose an object on signal layers")) {
        TPrimitive* Found =
            TGraphicallyEditBoard::ChoosePreferredObjectAtPoint(&Board, &View, CopperLayers, Starts, X, Y);
        // The kind is checked again because the search is told which kinds are preferred, and the
        // copper walk must not start from anything outside Starts.
        if (!Found || !InObjectSet(Starts, Found->ObjectId)) continue;
        if (ClickClears()) DeselectAllWithRefresh(&Board);
        SelectConnectedCopper(Found, false, nullptr);
        ViewManagerServices().UpdateViews(Board);
    }
}

void SelectPhysicalConnectionCommand(IPCBGraphicalViewInterface& View, TBoard& Board) {
    TPrimitive* Chosen = nullptr;
    // Ends when the choice is given up; a click that finds no track or arc keeps the old selection
    // and asks again.
    while (GraphicallyChooseTrackOrArc(Board, View, Chosen)) {
        if (!Chosen) continue;
        if (ClickClears()) DeselectAllWithRefresh(&Board);
        SelectPhysicalConnection(Chosen, &View);
        ViewManagerServices().UpdateViews(Board);
    }
}

bool IsUnaryRuleKind(Integer K) {
    // Of the kinds 0 to 49 that SelectByRule runs through, this leaves out 0, 1, 15, 21, 24 and
    // 49, which are therefore never asked for a dominant unary rule.
    return (K >= 2 && K <= 14) || (K >= 16 && K <= 20) || K == 22 || K == 23 || (K >= 25 && K <= 48);
}

}  // namespace

void DeselectAllWithRefresh(TBoard* Board) {
    if (!Board || !Board->Selection) return;
    // Runs before Clear, while the selection still holds its objects.
    if (Board->Selection->Count() > RefreshLimit) RefreshSelection(*Board);
    Board->Selection->Clear();
}

namespace {
// Shared by the two functions below so that both use the same idea of visible. A null view skips
// just the layer test; the board and hidden-kind tests still apply.
bool ShownIn(const TPrimitive& P, IPCBGraphicalViewInterface* View) {
    if (!P.Board) return false;
    if (View && !View->GetLayerShown(P.Layer)) return false;
    return !IsObjectKindHidden(P.ObjectId);
}
}  // namespace

void SelectIfVisible(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (ShownIn(Primitive, View) && !Primitive.GetSelected()) Primitive.SetSelected(true);
}

void DeselectIfVisible(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!ShownIn(Primitive, View) || !Primitive.GetSelected()) return;
    Primitive.SetSelected(false);
    // Drawn again after the flag has changed, so the view shows the object in its new state.
    if (View) View->InvalidatePrimitive(&Primitive);
}

bool IsOnSnapGrid(const TBoard& Board, Coord X, Coord Y) {
    const long long GX = RoundToInt(Board.SnapGridSizeX);
    const long long GY = RoundToInt(Board.SnapGridSizeY);
    // Must come before the remainders below, since a grid size of zero would divide by zero.
    if (GX <= 0 || GY <= 0) return true;
    // Widened to long long before subtracting so that far coordinates cannot overflow. With a grid
    // of 25 and the origin at 1000, X = 1050 leaves 50 % 25 = 0 and is on the grid; X = 990 leaves
    // -10 and is not. A zero remainder is the test, so the sign left of the origin does not
    // matter.
    return (static_cast<long long>(X) - Board.OriginX) % GX == 0 &&
           (static_cast<long long>(Y) - Board.OriginY) % GY == 0;
}

void SelectByRule(TRule& Rule, TBoard& Board) {
    constexpr ObjectSet Governed = AllObjects & ~ObjectBit(eRuleObject);
    static const LayerSet Layers = SignalLayers | InternalPlanes | LayerSet{eMultiLayer};
    std::vector<bool> Present(50, false);
    // Worked out once per kind before the walk, so that the costlier dominant-rule lookup per
    // object is made only for kinds that have rules on this board.
    for (Integer K = 0; K < 50; ++K) {
        const TContainer* List = Board.GetRuleList(K);
        Present[K] = IsUnaryRuleKind(K) && List && List->Count() > 0;
    }
    std::vector<TPrimitive*> Listed;
    bool AnySelected = false;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            for (Integer K = 0; K < 50; ++K) {
                if (!Present[K] || !CanRuleKindApplyTo(*P, K)) continue;
                if (GetDominantUnaryRule(*P, K) != &Rule) continue;
                Listed.push_back(P);
                AnySelected = AnySelected || P->GetSelected();
                // Leaves the lambda at the first kind that Rule governs, so the object is listed
                // once even if later kinds would match too.
                return;
            }
        },
        Governed, Layers, AllMembers);
    if (Listed.size() > static_cast<std::size_t>(RefreshLimit)) RefreshSelection(Board);
    // Changed only after the walk, since the direction depends on the whole set: with three
    // governed objects of which one is selected, all three end up deselected; with none selected,
    // all three are selected.
    for (TPrimitive* P : Listed) P->SetSelected(!AnySelected);
}

bool RunSelectScope(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                    const std::string& Parameters) {
    // Handled before the view test because these two scopes work on the board alone; the scopes
    // below do nothing without a view.
    if (Scope == TSelectScope::All || Scope == TSelectScope::InsideBoard) {
        SelectAll(Board, Scope == TSelectScope::InsideBoard);
        return true;
    }
    if (!View) return true;
    switch (Scope) {
        case TSelectScope::Locked: SelectLocked(Board); break;
        case TSelectScope::OffGridPads: SelectOffGridPads(Board); break;
        case TSelectScope::Free: SelectFree(*View, Board, true); break;
        case TSelectScope::OnLayer: SelectOnLayer(*View, Board, Parameters, true); break;
        case TSelectScope::Net: SelectNet(*View, Board); break;
        case TSelectScope::ConnectedCopper: SelectConnectedCopperCommand(*View, Board); break;
        case TSelectScope::PhysicalConnection: SelectPhysicalConnectionCommand(*View, Board); break;
        case TSelectScope::InsideArea: SelectInsideArea(*View, Board, Parameters); break;
        case TSelectScope::OutsideArea: ChangeOutsideArea(*View, Board, Parameters, true); break;
        default: break;
    }
    return true;
}

bool RunDeselectScope(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                      const std::string& Parameters) {
    // Clears the selection as a whole, without the editability test that the narrower scopes make.
    if (Scope == TSelectScope::All) {
        DeselectAllWithRefresh(&Board);
        return true;
    }
    if (!View) return true;
    switch (Scope) {
        case TSelectScope::Free: SelectFree(*View, Board, false); break;
        case TSelectScope::OnLayer: SelectOnLayer(*View, Board, Parameters, false); break;
        case TSelectScope::InsideArea: DeselectInsideArea(*View, Board, Parameters); break;
        case TSelectScope::OutsideArea: ChangeOutsideArea(*View, Board, Parameters, false); break;
        default: break;
    }
    return true;
}

void ToggleNetSelection(IPCBGraphicalViewInterface& View, TBoard& Board) {
    TPrimitive* Chosen = nullptr;
    while (GraphicallyChooseNet(Board, View, Chosen)) {
        TPrimitive* Net = NetOfChoice(Chosen);
        if (!Net) continue;
        // The old selection is never cleared here, so choosing the same net twice brings it back
        // to where it was.
        if (TGraphicallyEditPrimitive* Editor = EditorOf(*Net)) Editor->ToggleSelection(*Net, &View);
        ViewManagerServices().UpdateViews(Board);
    }
}

void ToggleObjectSelection(TPrimitive& Object, IPCBGraphicalViewInterface& View) {
    if (TGraphicallyEditPrimitive* Editor = EditorOf(Object))
        Editor->ToggleSelection(Object, &View);
    else
        Object.SetSelected(!Object.GetSelected());
}

}  // namespace trazelle
