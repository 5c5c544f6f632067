// The board's own editor (the editor table's entry for the board kind): every question of
// which object lies under a point. It collects the objects hit at the point through the
// board's spatial indexes (the group kinds, which the indexes do not hold, from the board's
// lists), drops those the current operation may not touch, and picks one by fixed preferences
// or lets the user pick from a popup menu of their descriptions. It also decides whether a
// layer can be reached in a view, and puts the board into and out of the filtered state in
// which one object (or its owner) is shown at full strength and everything else dimmed.
//
// Operations are the numbers of the edit accessibility test (model/primitives/EditAccess.h).
// A nil board, view or list makes each operation do nothing or answer nil or false.
#pragma once

#include "editing/EditorTable.h"
#include "model/base/Layers.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/HandleServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TGraphicallyEditBoard : public TGraphicallyEditPrimitive {
public:
    using TCandidates = std::vector<TPrimitive*>;

    // The objects of the simple kinds (and rooms) on the layers whose editor hits the point,
    // in the order found; no editability test. The list is emptied first.
    static void CollectPrimitivesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates* List,
                                         const LayerSet& Layers, Coord X, Coord Y);
    // The same, limited to what the view shows: its shown layers, connections only while it
    // shows the connection layer, and no kind the display options hide.
    static void CollectVisiblePrimitivesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates* List,
                                                const LayerSet& Layers, Coord X, Coord Y);
    // The objects of the kinds on the layers that are editable in the view and hit at the
    // point; on internal planes the smallest split plane under the point of each layer.
    static void CollectCandidatesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates& List,
                                         ObjectSet Objects, const LayerSet& Layers, Coord X, Coord Y);
    // Appends, for each internal plane of the layers, its smallest split plane under the point.
    static void CollectSplitPlanesAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates& List,
                                          ObjectSet Objects, const LayerSet& Layers, Coord X, Coord Y);
    // The preferred one of a list: the only one; a selected object that is no group; an object
    // of the simple kinds on the view's current layer; the first of the simple kinds; the first.
    static TPrimitive* PickPreferredCandidate(TBoard* Board, const TCandidates* List, IPCBGraphicalViewInterface* View);
    // The candidates the operation may take (List keeps them) and the unambiguous choice
    // among them, or nil.
    static TPrimitive* FilterCandidatesForOperation(TBoard* Board, IPCBGraphicalViewInterface* View, TCandidates& List,
                                                    Integer Operation, const LayerSet& Layers, ObjectSet Objects,
                                                    Coord X, Coord Y);
    // True when candidates remain but none is the unambiguous choice.
    static bool IsChoiceAmbiguous(TBoard* Board, IPCBGraphicalViewInterface* View, Integer Operation,
                                  const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y);
    // The unambiguous choice, or the candidate the user picks from a popup menu of their
    // descriptions shown at the point (nil when dismissed).
    static TPrimitive* ChooseObjectAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View, Integer Operation,
                                           const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y);
    static TPrimitive* ChoosePreferredObjectAtPoint(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                    const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y);
    static TPrimitive* ChooseObjectForOperation(TBoard* Board, IPCBGraphicalViewInterface* View, Integer Operation,
                                                const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y);
    // Whether objects on the layer can be reached in the view (single-layer mode narrows it);
    // without a view nothing narrows the reach.
    static bool IsLayerReachable(const TBoard* Board, Integer Layer, IPCBGraphicalViewInterface* View);

    // The filtered state. FocusOnOwner shows the primitive's component, net and dimension
    // alone (false for a primitive in none of them); FocusOnObject shows the object alone.
    // Both remember which objects were disabled before, and ClearBoardFilter enables every
    // object again except those.
    static bool FocusOnOwner(TBoard* Board, TPrimitive* Primitive);
    static bool FocusOnObject(TBoard* Board, TPrimitive* Object);
    static void ClearBoardFilter(TBoard* Board);
};

// The popup of an ambiguous pick: the platform's popup menu of the items in order at the
// board point of the view (headless, the scripted choice picks the item by its caption). The
// pointer is put on the point while the menu shows and back on it after a choice. Answers the
// index chosen, or -1 when the menu was dismissed.
Integer ShowCandidatePopup(IPCBGraphicalViewInterface& View, const std::vector<std::string>& Items, Coord X, Coord Y);

// The view's and the commands' questions of which object lies at a point, answered by the
// board editor: the pick of an edit action asks with the popup when several objects qualify.
// A location is chosen with the location process (editing/Location.h).
class TBoardPickServices : public TChooseLocationServices {
public:
    bool ChooseLocation(IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y) override;
    // The view's pick for changing or inspecting (action 2) on the view's board.
    TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface* View, Coord X, Coord Y, const LayerSet& Layers,
                              ObjectSet Objects) override;
    TPrimitive* PickObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode, const LayerSet& Layers,
                                  ObjectSet Objects, Coord X, Coord Y) override;
    TPrimitive* PreferredObjectToPick(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode,
                                      const LayerSet& Layers, ObjectSet Objects, Coord X, Coord Y) override;
    TPrimitive* PreferredObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View, const LayerSet& Layers, Coord X,
                                       Coord Y) override;
    bool AnyObjectAtPoint(TBoard& Board, IPCBGraphicalViewInterface* View, Integer Mode, const LayerSet& Layers,
                          ObjectSet Objects, Coord X, Coord Y) override;
};

// ChangeObject: with LaunchMode=RightClick the view edits the object under the pointer;
// otherwise the user chooses objects of the keyword's kinds one after another ("Change Any
// Object"), each picked as for changing (asking with the popup when several qualify) and
// edited in its property dialog, until the choice is given up.
bool ChangeObjectsInteractively(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Keyword,
                                std::string_view Parameters);

// Adds the row of ChangeObject (its object keywords) to the editing commands.
void RegisterBoardEditorCommands();

// The handle under a point: the hit code of the primitive's editor.
class TEditorHandleServices : public THandleServices {
public:
    Integer HandleAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View,
                          Integer Flag) override;
};

}  // namespace trazelle
