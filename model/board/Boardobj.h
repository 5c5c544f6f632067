// The board: the database of one open board or footprint library. It holds every member in
// intrusive per-kind lists (per layer for the kinds that lie on many layers), indexes the
// spatial kinds in one quad tree per layer, keeps the rules in fifty lists by rule kind, and
// owns every member: they are freed with the board (FreeAllPrimitives), never by anyone else
// while they are listed. Members enter and leave only through AddPrimitive and
// RemovePrimitive, which announce themselves with board events 2 and 16.
//
// A removed member is not freed: undo records, iterators and the clipboard may still name it.
// Whoever removes an object and no longer needs it hands it to ReleaseRemovedPrimitive (kept
// until the board goes) or frees it itself once nothing can refer to it.
#pragma once

#include "model/base/Contain.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "services/server/BoardDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

// Board-wide parts of other units (the selection, sheet, layer stack ... of the board's own
// floor, the options, expression engine and strategy of the subsystems above).
class TOptionsList;
class TSelectedObjects;
class TSelectionHistory;
class TViewManager;
class TPCBSheet;
class TBoardOutline;
class TLayerStack;
class TLayerObject;
class TLayerPairList;
class TMechanicalLayerPairs;
class TPCBExpressionEngine;
class TPlaneManager;
class TZeltaStrategy;
class TAbstractOptions;
class TGroup;

// Takes over the removed objects handed to TBoard::ReleaseRemovedPrimitive in place of the
// board: the undo history of the board's document, which keeps each one while its records
// name it and frees it once none does.
class TRemovedPrimitiveKeeper {
public:
    virtual ~TRemovedPrimitiveKeeper() = default;
    virtual void KeepRemovedPrimitive(std::unique_ptr<TPrimitive> Object) = 0;
};

// The persistent settings of a board (ordered by size; no padding).
struct TBoardFields {
    static constexpr int PlaceMarkerCount = 10;

    double BigVisibleGridSize = 0;  // board units
    double VisibleGridSize = 0;
    double SnapGridSize = 0;
    double SnapGridSizeX = 0;
    double SnapGridSizeY = 0;
    double TrackGridSize = 0;
    double ViaGridSize = 0;
    double ComponentGridSize = 0;
    double ComponentGridSizeX = 0;
    double ComponentGridSizeY = 0;
    Coord OriginX = 0;
    Coord OriginY = 0;
    // Markers 1 to 10 at indexes 0 to 9; -1 in both means not set.
    Coord PlaceMarkerX[PlaceMarkerCount] = {};
    Coord PlaceMarkerY[PlaceMarkerCount] = {};
    Coord ElectricalGridRange = 0;
    Byte DisplayUnit = 1;  // 1 imperial, 0 metric
    Byte GridUnit = 1;
    Byte BigGridStyle = 1;
    Byte GridStyle = 1;
    bool DotGrid = false;
    bool ElectricalGridEnabled = true;
    Byte Reserved[6] = {};
};
static_assert(sizeof(TBoardFields) == 10 * sizeof(double) + 23 * sizeof(Coord) + 12,
              "the board's state block must have no padding");

class TBoard : public TPrimitive, public TBoardFields {
public:
    static constexpr int LayerCount = LastObjectLayer + 1;  // list heads indexed by layer 0..75

    // Document: the document that owns the board (not owned; it outlives the board); nil for
    // a board without a document.
    explicit TBoard(TBoardDocument* ADocument = nullptr);
    ~TBoard() override;
    TBoard(const TBoard&) = delete;
    TBoard& operator=(const TBoard&) = delete;

    // ---- overrides of the primitive, in slot order -------------------------------------------
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    Integer GetMemorySize() const override;
    TObjectKind GetObjectKind() const override { return eBoardKind; }
    void SetDefaults() override;
    bool Validate() override { return UpdateExtents(); }
    void InvalidateNetConnectivity() override;
    void HideNetConnections() override;
    void ShowNetConnections() override;
    void MoveByXY(Coord DX, Coord DY) override;

    // ---- membership ------------------------------------------------------------------------------
    void AddPrimitive(TPrimitive* Object);
    // AddPrimitive for an object a file reader made: the reader gave it and its children this
    // board, so a group added this way does not walk its children to set the board again. A
    // net or polygon the reader gave this board joins after its members have been offered to
    // the board, so it does not offer them again either.
    void AddReadPrimitive(TPrimitive* Object);
    // AddPrimitive for a member a file reader made whose owners are all objects of the same
    // file that join the board after it (never the board outline): none of them is on the
    // board yet, so it meets only its layers; the owners take it in as they join.
    void AddReadMember(TPrimitive* Object);
    // AddPrimitive of each object in turn, the robots told afterwards, robot by robot, of
    // every object that joined (DispatchPCBAdditions): for objects that no robot's handler of
    // another's add reads, such as the connection lines of a net. Object by object while
    // events are suspended, without a router or with an outside robot registered.
    void AddPrimitives(std::span<TPrimitive* const> Objects);
    void RemovePrimitive(TPrimitive* Object);
    // Told around each object that RemovePrimitives takes off, by its index in the batch:
    // Leaving just before it leaves, Told once the robots heard of its removal.
    class TRemovalHooks {
    public:
        virtual void Leaving(std::size_t Index) = 0;
        virtual void Told(std::size_t Index) = 0;

    protected:
        ~TRemovalHooks() = default;
    };
    // RemovePrimitive of each object in turn, the robots told of a few dozen removals at a
    // time, robot by robot (DispatchPCBRemovals), with each object's own fields and memberships
    // as a one-by-one removal leaves them until it is told: for objects whose removal no
    // robot's handler of another's reads, such as the copper of a polygon. A track, arc or
    // fill without violations joins a batch; any other object (its removal sends events of
    // its own) goes one by one after the batch before it was told. Object by object while
    // events are suspended, without a router, with an outside robot registered or on a
    // library's board. An object not on this board is passed over (no hooks).
    void RemovePrimitives(std::span<TPrimitive* const> Objects, TRemovalHooks* Hooks = nullptr);
    void LinkPrimitive(TPrimitive* Object);
    // Joins an object a reader kept off the board while its owners took it in (a pour piece
    // that waited for the repour of an open, TPoly::JoinDeferredPieces), without events: linked
    // right after After in its list (first for nil or an After not on this board), filed in the
    // area index and checked, as the resume of the load leaves the objects read.
    void JoinWaitingObject(TPrimitive* Object, TPrimitive* After);
    void UnlinkPrimitive(TPrimitive* Object);
    void RelinkPrimitive(TPrimitive* Object);
    // A list's first object as it stood when, during a suspension of events, an object was
    // first linked at the list's head: the objects before it joined during the suspension.
    struct TListStart {
        TPrimitive** Head = nullptr;
        TPrimitive* Before = nullptr;  // nil: the list was empty
    };
    // The starts noted during the suspension numbered Suspension (SuspensionNumber), handed
    // over once; none for another suspension.
    std::vector<TListStart> TakeListStarts(std::uint64_t Suspension);
    void AddToSpatialIndex(TPrimitive* Object);
    void RemoveFromSpatialIndex(TPrimitive* Object);
    void ReindexAfterLayerChange(TPrimitive* Object);
    // Files every indexed object of the board, and each of Members that belongs in an index,
    // again under its current layer and box: the result of ReindexAfterLayerChange for each,
    // in one pass over the indexes instead of a removal and an addition per object. Unfiled,
    // when given, lists (in member order) the members that had no area node when taken: each
    // other member keeps its node until the indexes are rebuilt, so that the members left to
    // file are looked for among those alone.
    void RebuildSpatialIndexes(const std::vector<TPrimitive*>& Members,
                               const std::vector<TPrimitive*>* Unfiled = nullptr);
    // While a file's objects join the board: the objects added meanwhile are listed instead of
    // filed in the area indexes, and the outermost end files them, in the order they were
    // added, under the boxes they have then (after the load's finish has given them their
    // final sizes). Any other use of the indexes in between files the listed objects first,
    // so that no query misses them.
    void BeginDeferredSpatialFiling();
    void EndDeferredSpatialFiling();
    // Makes room in the deferred list for Count more objects (a load that knows how many will
    // join), so that it does not grow step by step; nothing when filing is not deferred.
    void ReserveDeferredSpatialFiling(std::size_t Count);
    // Frees every listed object (and every removed object handed to the board), without
    // events, unlinking or detaching.
    void FreeAllPrimitives();
    // Takes over a removed object that its remover no longer needs; it is freed with the
    // board (or by FreeAllPrimitives). An object that is still a member is already owned by
    // the lists of its board: it is left there and the answer is false.
    bool ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive> Object);
    // Adds a new object, which the board owns from then on; when adding fails before the board
    // took it, or the board refuses it (a degenerate object such as a track of no length), it
    // is freed here rather than leaked. Answers the object, nil when the board did not take it.
    template <class T>
    T* AddNewPrimitive(std::unique_ptr<T> Object) {
        auto Kept = platform::ScopeFailure([&] {
            if (Object->GetInBoard()) Object.release();  // the board's now
        });
        AddPrimitive(Object.get());
        return Object->GetInBoard() ? Object.release() : nullptr;
    }
    // Removes from the board and frees every violation that names the object.
    void FreeViolationsOf(TPrimitive* Object);

    // The head of the list an object of this id and layer belongs in; nil for ids without one.
    TPrimitive** ListHeadFor(TObjectId Id, TLayer ALayer);
    // The spatial container of a layer 1 to 75; nil for other layers.
    TContainer* GetSpatialIndex(Integer ALayer) const;
    // True for the objects the spatial index holds (arcs, pads, vias, tracks, texts, fills,
    // connections, rooms).
    static bool IsSpatiallyIndexed(const TPrimitive& Object);
    // Calls Proc(Object) for every indexed object on the layer whose bounding rectangle may
    // meet the area (a superset; callers test the exact geometry).
    template <class F>
    void ForEachInArea(Integer ALayer, Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Proc) const;

    // ---- document and views --------------------------------------------------------------------
    TBoardDocument* GetDocument() const { return Document; }
    Integer GetDocumentKind() const { return Document ? Document->GetDocumentKind() : 0; }
    void GetFileName(std::string& Name) const;
    void GetExternalFileName(std::string& Name) const;
    IPCBGraphicalViewInterface* GetGraphicalView() const;
    // The first view of the document that is the list panel's expression frame; nil when none.
    platform::IUnknown* GetExplorerView() const;

    // ---- option records (services/setup/BoardOptionsServices.h; nil while there are none) -------
    TAbstractOptions* GetOutputOptions() const;
    TAbstractOptions* GetPrinterOptions() const;
    TAbstractOptions* GetGerberOptions() const;
    TAbstractOptions* GetPlacerOptions() const;
    TAbstractOptions* GetDRCOptions() const;
    TAbstractOptions* GetExternalRouterOptions() const;
    TAbstractOptions* GetECOOptions() const;

    // ---- the autorouter's strategy (services/autoroute/StrategyServices.h) ---------------------
    // Made on first use from built-in entry 3 when the stack holds more than two signal layers,
    // else entry 2; nil while the autorouter cannot make one.
    TZeltaStrategy* GetAutorouterStrategy();
    // Frees the old strategy and keeps the new one.
    void SetAutorouterStrategy(TZeltaStrategy* Strategy);
    bool HasAutorouterStrategy() const { return AutorouterStrategy != nullptr; }
    void SetModified();
    void ClearModified();
    bool IsCurrentFileHeader() const;

    // ---- units and grids -------------------------------------------------------------------------
    void SetImperialUnits(bool Value) { DisplayUnit = Value ? 1 : 0; }
    bool IsImperialUnits() const { return DisplayUnit != 0; }
    void SetGridUnit(Byte Value) { GridUnit = Value; }
    bool IsElectricalGridActive() const;
    bool HasNets() const { return Nets != nullptr; }

    // ---- layers (through the layer stack) ---------------------------------------------------------
    TLayerObject* GetLayer(Integer ALayer) const;
    bool IsLayerUsed(Integer ALayer) const;
    void SetLayerUsed(Integer ALayer, bool Value);
    void GetPlaneNetName(Integer ALayer, std::string& Name) const;
    void SetPlaneNetName(Integer ALayer, const std::string& Name);
    Coord GetPlanePullBack(Integer ALayer) const;

    // ---- extents and layer use -------------------------------------------------------------------
    void UpdateLayerUsage();
    // True when any object contributed.
    bool UpdateExtents();

    // ---- rules -----------------------------------------------------------------------------------
    void SortRuleLists();
    // The rules of one kind 0..49 in priority order (highest first); nil outside the range.
    TContainer* GetRuleList(Integer RuleKind) const;

    // ---- board-wide parts ------------------------------------------------------------------------
    void SetFromToViewMode(bool Value);
    // The board outline, created on the first call (Sheet.cpp). ExtentsTaken, when given, is set
    // to whether the call took the board's extent (UpdateExtents) for an outline of its own.
    TBoardOutline* EnsureBoardOutline(bool* ExtentsTaken = nullptr);

    // ---- queries and bulk operations (BoardQueries.cpp) ----------------------------------------
    using TObjectProc = std::function<void(TPrimitive* Object)>;
    // A board walk with exactly these filters (Membership 0 all, 1 top-level only, 2 group
    // members only), in the iterator's order.
    void ForEachObject(const TObjectProc& Proc, ObjectSet Objects, const LayerSet& Layers, Integer Membership) const;
    Integer CountObjects(ObjectSet Objects, const LayerSet& Layers, Integer Membership) const;
    void ForEachConnection(const TObjectProc& Proc) const;
    void ForEachNet(const TObjectProc& Proc) const;
    void ForEachCoordinate(const TObjectProc& Proc) const;
    void ForEachComponent(const TObjectProc& Proc) const;
    void ForEachPolygon(const TObjectProc& Proc) const;
    void ForEachTrack(const TObjectProc& Proc) const;
    void ForEachFill(const TObjectProc& Proc) const;
    void ForEachArc(const TObjectProc& Proc) const;
    void ForEachVia(const TObjectProc& Proc) const;
    void ForEachText(const TObjectProc& Proc) const;
    void ForEachPad(const TObjectProc& Proc) const;
    void ForEachFreePad(const TObjectProc& Proc) const;
    void ResetAllObjectStates();
    // Removes every object from the board (not freed) once the walk is over.
    void RemoveAllPrimitives();

    // Adds every object at the point whose HitTest holds (groups of ids 8 to 12 included).
    void CollectObjectsAt(Coord X, Coord Y, const LayerSet& Layers, ObjectSet Objects, std::vector<TPrimitive*>& Found);
    // The preferred object at the point that edit operation Mode may use (2 relaxes the lock
    // tests); nil when none.
    TPrimitive* FindObjectAt(Coord X, Coord Y, ObjectSet Objects, const LayerSet& Layers, Integer Mode);
    static TPrimitive* PickPreferred(const std::vector<TPrimitive*>& Candidates);

    // True when some object contributed (see the operation's comment in BoardQueries.cpp).
    bool GetObjectsExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, ObjectSet Objects, const LayerSet& Layers,
                          bool SelectedOnly) const;
    bool GetEnabledObjectsExtent(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2, ObjectSet Objects,
                                 const LayerSet& Layers) const;
    // The board outline's bounding rectangle; true when it is not empty. False without an outline.
    bool GetOutlineRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;

    // Look-ups: the first match in iterator order, or nil.
    TPrimitive* FindComponentByDesignator(std::string_view Name) const;
    TPrimitive* FindComponentBySourceUniqueId(std::string_view Id) const;
    TPrimitive* FindNetByName(std::string_view Name) const;
    TPrimitive* FindTextByString(std::string_view Text) const;
    TPrimitive* FindClassByName(std::string_view Name) const;
    TPrimitive* FindFromToByName(std::string_view Name) const;
    TPrimitive* FindPadByName(std::string_view Name) const;
    TPrimitive* FindRuleByName(std::string_view Name) const;
    bool IsDesignatorInUse(std::string_view Designator) const;

    // Unique names.
    bool IsRuleNameUnique(const TPrimitive* Rule, std::string_view Name) const;
    bool IsNetNameUnique(const TPrimitive* Net, std::string_view Name) const;
    bool IsClassNameUnique(const TPrimitive* Class, std::string_view Name) const;
    void MakeRuleNameUnique(TPrimitive* Rule);
    bool MakeClassNameUnique(Integer Kind, std::string& Name) const;
    void MakeDesignatorUnique(std::string& Designator, bool UseIncrement) const;

    // Defaults.
    void AddDefaultRules();
    void AddDefaultClasses();
    void AddLayerClass(std::string_view Name, bool IsSuperClass, const LayerSet& Layers);
    void AddPlaneConnectRuleForVias();
    // After an older file is read: when some via is connected to an internal plane, asks
    // whether to add a rule that disconnects vias, and on Yes adds it and rebuilds the pad and
    // via attributes.
    void CheckViasOnPlanesAfterLoad();

    // Rebuilding derived data after a file is read or settings change.
    // Rebuilds the nets named by from-tos and the nets whose routing topology is 3 to 6.
    void RebuildFromTos();
    // Compiles the rule scopes, then every pad and via fetches its rule values again.
    void RebuildPadViaAttributes();
    // RebuildPadViaAttributes at the end of a load's deferred filing, with the filing folded
    // in: the listed objects are filed now, in order, each pad and via fetching its values
    // just before it is filed, so that each is brought into the caches once. For a caller that
    // knows the values ask nothing of the area indexes (no rule of the kinds they come from
    // has a query for its scope); the result is then that of the rebuild followed by the
    // filing. Used only when every pad and via of the board is listed (none was on the board
    // when the outermost deferral began, and nothing has been filed since); otherwise it is
    // RebuildPadViaAttributes. Should an index query come all the same while a pad or via
    // fetches its values, the objects not yet filed are filed first, as in any deferral, and
    // the rest fetch theirs as RebuildPadViaAttributes does.
    void RebuildPadViaAttributesWhileFiling();
    // Frees the pairs of the list, then offers the drill pair of every pad and via on
    // MultiLayer to it, in iterator order.
    void RebuildDrillPairs(TLayerPairList& Pairs);
    // For a routing-layers rule: every signal layer it allows that the stack lacks is inserted.
    void AddRoutingLayersToStack(const TPrimitive* Rule);
    // Internal planes only: marks the plane's outline ring and the plane out of date and sends
    // the board's end-modify event; the plane is rebuilt at the plane manager's next closing
    // EndUpdate (BoardPlanes.cpp).
    void RebuildSplitPlanesOfLayer(Integer ALayer);
    // After an older file is read: the children of the polygons on plane layers become free
    // split lines, every plane in the stack gets a 1 mil pull-back and is rebuilt at once.
    // Answers whether it found any such polygon or plane: if not, nothing of the board changed
    // (an extent taken before stands).
    bool DissolvePlanePolygons();
    // A new DRC options frame in Parent with this board's options loaded; nil when the options
    // dialogs are missing. Owner frees it with itself; without an owner the caller frees it.
    platform::TFrame* CreateDRCOptionsFrame(platform::TComponent* Owner, platform::TWinControl* Parent);

    // Violations.
    void RemoveViolationsOfRuleKinds(TPrimitive* Object, const std::array<bool, RuleKindCount>& RuleKinds);
    void ResetErrorMarkers();

    // Whole-board changes.
    virtual void RotateAroundOrigin(double Angle);
    void OrderComponentsByProximity();

    // Report and constants.
    std::string MemoryReportText() const;
    void MemoryReport() const;
    static Coord GetPolygonPourMargin() { return 100000; }

    // ---- display state (BoardDisplay.cpp) ---------------------------------------------------------
    void SetAllEnabled(bool Value);
    // Temporary mark 4 := enabled, temporary mark 1 := selected, on every object.
    void SnapshotDisplayState();
    // Repaints every object whose enabled or selected state differs from its snapshot marks.
    void RepaintChangedDisplayState();
    void MarkDisabledObjects();
    void DisableMarkedObjects();
    // Centres a rectangle of at least 500 mil each way on the given one, clipped to Extents;
    // the full-range rectangle is left alone.
    void FitViewRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    // A temporary group (Board set, never added to the board) of the listed objects; nil for
    // an empty list. Freeing it leaves the children alone.
    std::unique_ptr<TGroup> MakeGroupFromPrimitives(const std::vector<TPrimitive*>& List);
    // A temporary group of the objects the listed items stand for: a violation its primitives,
    // a rule the objects its scopes match, a class its member nets, components or pads,
    // anything else itself. Nil for an empty list.
    std::unique_ptr<TGroup> MakeGroupFromList(const std::vector<TPrimitive*>& List);
    void EnableGroupOnly(TGroup* Group, bool Exclusive);
    void SelectList(const std::vector<TPrimitive*>& List, bool Exclusive);
    void SelectGroup(TGroup* Group, bool Exclusive);
    void FitViewToGroup(TGroup* Group, bool Exclusive);
    // Flags: 1 mask (only the objects stay enabled), 2 zoom to them, 4 select them.
    void ShowObjects(const std::vector<TPrimitive*>& List, Integer Flags, bool Exclusive);
    void ShowGroup(TGroup* Group, Integer Flags, bool Exclusive);
    // Clears the filter, enables everything and clears the selection.
    void UnmarkAll();

    // ---- fields that are not part of the state block --------------------------------------------
    TBoardDocument* Document = nullptr;
    bool Loaded = false;
    // Set by an open that proved every pad's and via's cached rule values to be those the
    // board's rules give once events resume (the read fetched them, and no rule of those
    // kinds can give another value): the refresh at the resume is spared. Taken once.
    bool PadValuesCurrent = false;
    bool TakePadValuesCurrent() { return std::exchange(PadValuesCurrent, false); }
    bool Modified = false;
    bool DisabledObjectEditing = false;
    bool FromToViewMode = false;
    std::string FileHeader;  // at most 255 characters
    std::string FilterExpression;  // the query text of the current filter

    // The board's option records, made by the setup unit when the board is made: OptionsOwner
    // owns them, Options is the same object as the option list (both nil without the unit).
    std::unique_ptr<TContainedObject> OptionsOwner;
    TOptionsList* Options = nullptr;
    TViewManager* ViewManager = nullptr;
    TPCBExpressionEngine* ExpressionEngine = nullptr;
    TZeltaStrategy* AutorouterStrategy = nullptr;
    // The board's own parts, made with the board. The destructor frees the layer stack and the
    // pairs before the members; the rest go after the members in the reverse order of their
    // declaration here: the outline (which the members' plane outlines name), the sheet, the
    // selection history and selection, the plane manager, and the option records last.
    std::unique_ptr<TPlaneManager> PlaneManager;
    std::unique_ptr<TSelectedObjects> Selection;
    std::unique_ptr<TSelectionHistory> SelectionHistory;
    std::unique_ptr<TPCBSheet> Sheet;
    std::unique_ptr<TBoardOutline> BoardOutline;  // made on first use (EnsureBoardOutline)
    std::unique_ptr<TMechanicalLayerPairs> MechanicalPairs;
    std::unique_ptr<TLayerPairList> DrillPairs;
    std::unique_ptr<TLayerStack> LayerStack;
    // Not owned; while set, ReleaseRemovedPrimitive hands removed objects to it.
    TRemovedPrimitiveKeeper* RemovedPrimitiveKeeper = nullptr;

    // List heads (newest first, linked through the members' Next and Prev).
    TPrimitive* Vias = nullptr;
    TPrimitive* Components = nullptr;
    TPrimitive* Nets = nullptr;
    TPrimitive* Coordinates = nullptr;
    TPrimitive* Dimensions = nullptr;
    TPrimitive* Classes = nullptr;
    TPrimitive* Rules = nullptr;
    TPrimitive* BoardViolations = nullptr;  // the list of violation objects
    TPrimitive* Embeddeds = nullptr;
    TPrimitive* FromTos = nullptr;
    std::array<TPrimitive*, LayerCount> Tracks{};  // index 0: the connections
    std::array<TPrimitive*, LayerCount> Arcs{};  // index 0 unused
    std::array<TPrimitive*, LayerCount> Fills{};
    std::array<TPrimitive*, LayerCount> Texts{};
    std::array<TPrimitive*, LayerCount> Pads{};
    std::array<TPrimitive*, LayerCount> Polygons{};

    // Quad-tree containers for layers 1 to 75 (index 0 nil).
    std::array<std::unique_ptr<TContainer>, LayerCount> SpatialIndex;
    // Rules by kind, priority order (pointer-array storage).
    std::array<std::unique_ptr<TContainer>, RuleKindCount> RuleLists;

    // Extents, declared X1, X2, Y1, Y2.
    Coord ExtentX1 = 0;
    Coord ExtentX2 = 0;
    Coord ExtentY1 = 0;
    Coord ExtentY2 = 0;

    TPrimitive* AnchorHighlight = nullptr;
    Integer AnchorHighlightIndex = 0;

    Coord LastShownRectX1 = MaxCoord;
    Coord LastShownRectY1 = MaxCoord;
    Coord LastShownRectX2 = 0;
    Coord LastShownRectY2 = 0;
    bool LastShownRectValid = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

private:
    static TPrimitiveMembership TakeMembershipSnapshot(TPrimitive* Object);
    void SendMembershipEvents(TPrimitive* Object, TPrimitiveMembership& Snapshot);
    // What RemovePrimitive does to an object on this board before it tells the robots; the
    // area index is left to the caller unless LeaveIndex.
    void LeaveBoard(TPrimitive* Object, bool LeaveIndex);
    // RemoveFromSpatialIndex of each object in turn, a layer's run of objects at once.
    void RemoveFromSpatialIndexes(std::span<TPrimitive* const> Objects);
    void FreeList(TPrimitive*& Head);
    void RemoveFromIndexOf(TPrimitive* Object, Integer ALayer);
    // What a joining object meets of its owners: the groups its links name and its layers, its
    // layers only, or nothing (a read group, whose members were offered to the board before it).
    enum class TOwnerJoin : Byte { OwnersAndLayers, LayersOnly, Nothing };
    void AddObject(TPrimitive* Object, bool SetBoards, TOwnerJoin Join = TOwnerJoin::OwnersAndLayers);
    // AddObject without the events: false when the board does not take the object.
    bool JoinObject(TPrimitive* Object, bool SetBoards, TOwnerJoin Join);
    // JoinObject of the leading objects of a batch that are fresh connection lines of one net
    // (AddPrimitives), their snapshots appended to Added: the count of them.
    std::size_t JoinConnectionLines(std::span<TPrimitive* const> Objects, std::vector<TPrimitiveMembership>& Added);
    // Files the objects listed while filing is deferred, as AddToSpatialIndex would have.
    void FileDeferredObjects() const;
    // Files Objects in order; with PadViaValues each pad and via of the rebuild fetches its
    // rule values just before it is filed. Answers the place of the object during whose fetch
    // an index query filed it and the rest (FileRestOfWalk), else the count.
    std::size_t FileInOrder(const std::vector<TPrimitive*>& Objects, bool PadViaValues) const;
    void FileRestOfWalk() const;
    // A pad or via that RebuildPadViaAttributes reaches fetches its rule values anew; false for
    // any other object.
    static bool FetchPadViaValues(const TPrimitive& Object);
    // Whether RebuildPadViaAttributes reaches the object of the board: a pad of the lists of
    // layers 1 to LastObjectLayer (each on its own layer's list), or any via.
    static bool ReachedByPadViaRebuild(const TPrimitive& Object) {
        return Object.ObjectId == eViaObject ||
               (Object.ObjectId == ePadObject && Object.Layer >= 1 && Object.Layer <= LastObjectLayer);
    }
    // RebuildPadViaAttributes for one pad or via: a pad filed under a box that changes is
    // filed again (its mask and plane values are part of its box).
    void RebuildPadOrVia(TPrimitive* P);

    Integer SpatialFilingDeferrals = 0;
    mutable std::vector<TPrimitive*> DeferredSpatialObjects;
    // Whether the deferred list holds every pad and via of the board: none was on it when the
    // outermost deferral began, and no use of the indexes has filed the list since.
    mutable bool DeferredListHoldsAllPadsAndVias = false;
    // The walk of FileInOrder while a pad or via fetches its values, and the place from which
    // an index query then files.
    mutable const std::vector<TPrimitive*>* FilingWalk = nullptr;
    mutable std::size_t FilingWalkRest = 0;
    // The snapshots of the batch AddPrimitives tells the robots of, kept between batches: a
    // net's connection lines come a batch per net, and a fresh list of that size each time
    // cost more than the joins' own steps. A batch told inside another's delivery makes its own.
    std::vector<TPrimitiveMembership> BatchSnapshots;

    std::vector<std::unique_ptr<TPrimitive>> Released;
    // The list starts of the suspension numbered ListStartsOf.
    std::vector<TListStart> ListStarts;
    std::uint64_t ListStartsOf = 0;
    void NoteListStart(TPrimitive** Head);
};

// The counter that forbids interrupting a redraw: Disable increments, Enable decrements
// (never below 0); a redraw may poll for input only while it is 0.
void DisableRedrawInterrupt();
void EnableRedrawInterrupt();
bool IsRedrawInterruptible();

// Display flags of ShowObjects and ShowGroup.
inline constexpr Integer ShowMask = 1;
inline constexpr Integer ShowZoom = 2;
inline constexpr Integer ShowSelect = 4;

// Every object of the board (narrowed to Layers when not empty and to Objects when not 0)
// gets SetEnabled (Value); then the views refresh their selection display. Nothing for nil.
void SetEnabledOnLayers(TBoard* Board, const LayerSet& Layers, ObjectSet Objects, bool Value);
// Around copying the board as a picture: entering (Restore false) hides the sheet and both
// grids and paints the background in the clean-view colour; leaving puts all back. Nothing
// without a board or a view.
void ToggleCleanViewMode(TBoard* Board, IPCBGraphicalViewInterface* View, bool Restore);

// The rule kind of a rule (object id 14): its object kind minus 23; -1 for other objects.
Integer RuleKindOfObject(const TPrimitive& Object);
// The short name by which rule records store a rule kind 0..49 ("Clearance" ... "FanoutControl");
// empty outside that range.
std::string_view RuleKindShortName(Integer Kind);

// The layer object's name when ABoard is a board, else the fixed layer name.
void GetLayerName(Integer ALayer, const TBoard* ABoard, std::string& Name);
// The first layer 1..82 whose layer object's name equals Name (case ignored); 0 when none or
// when ABoard is nil.
Integer FindLayerByName(const std::string& Name, const TBoard* ABoard);

// ---------------------------------------------------------------------------------------------

template <class F>
void TBoard::ForEachInArea(Integer ALayer, Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Proc) const {
    TContainer* Index = GetSpatialIndex(ALayer);
    if (!Index) return;
    TContainerIterator It(Index);
    It.SetArea(X1, Y1, X2, Y2);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Proc(static_cast<TPrimitive*>(O));
}

}  // namespace trazelle
