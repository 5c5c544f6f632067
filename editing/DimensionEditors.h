// The editors of the ten dimension kinds in the editor table (editing/EditorTable.h): how a
// dimension of each kind is placed, step by step and prompt by prompt; which handles it shows
// and what grabbing each one does; and how it moves. The steps run the reference, text and
// kink processes of editing/DimensionProcesses.h, each as one change of the dimension (its
// begin-modify, then end-modify or modify-cancelled), so every step is one undoable change.
//
//   object kind  dimension kind    editor
//   11           Linear            TGraphicallyEditLinearDimension
//   12           Angular           TGraphicallyEditAngularDimension
//   13, 20       Radial, diameter  TGraphicallyEditRadialDimension
//   14           Leader            TGraphicallyEditLeaderDimension
//   15           Datum             TGraphicallyEditDatumDimension
//   16           Baseline          TGraphicallyEditBaselineDimension
//   17           Center            TGraphicallyEditCenterDimension
//   18           the earlier form  TGraphicallyEditOriginalDimension
//   19           LinearDiameter    TGraphicallyEditLinearDiameterDimension
//
// The placement answers of PlaceInteractively (PlaceResult): the single-pass kinds (linear,
// angular, radial, centre) answer 1 when their first step is given up and 0 when a later one
// is; the leader needs one leader point, the datum asks for its text location whatever came
// before, and a baseline is placed with its base reference alone when nothing else was picked.
// The leader, datum and baseline loops step back one reference on Backspace.
//
// Moving a dimension moves all of it only when every object it refers to is selected (the
// references without an object do not count); otherwise each kind moves the part that belongs
// to it alone: the text of a linear one, the kink and text of a radial one; a centre, datum or
// leader dimension then does not move at all. A baseline and an earlier-form dimension always
// move whole.
#pragma once

#include "editing/KindEditors.h"
#include "model/base/BaseType.h"

#include <memory>
#include <vector>

namespace trazelle {

class TDimension;
class TGraphicallyEditReference;

// What grabbing a handle does.
enum class TDimensionHandleAction : Byte {
    TextLocation,  // the text point (the text-location step)
    Reference,  // re-pick reference Index
    Text,  // the angular text
    CrossSize,  // the centre's cross size
    BaselineText,  // baseline text location Index
    OriginalStart,  // the earlier form's start point
    OriginalEnd,  // and its end point
};

struct TDimensionHandle {
    TPoint Point;
    Byte Code = 0;  // the hit code before turning
    double Angle = 0;  // the angle that turns it, degrees
    TDimensionHandleAction Action = TDimensionHandleAction::TextLocation;
    Integer Index = 0;
};

class TGraphicallyEditDimension : public TGraphicallyEditGroup {
public:
    // 2 where any child's own editor hits; on a board the handles then override it (later
    // handles in the list over earlier ones) with their codes turned in 45-degree steps.
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The layout marked out of date, the second and the text point on the location, a manual
    // text position made automatic, then the kind's own preparation.
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // The whole dimension when all its referenced objects are selected, else PlacementStep3.
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // The text point ("Select text location").
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // On a board: the action of the first handle hit; elsewhere the move. Off a board: false.
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;

    // Re-picks one reference of a finished dimension (its object cleared first).
    virtual bool EditReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View);

    // The handles of the dimension, recomputed from its references; in the order the hit test
    // goes through them (ForEdit: in the order EditAtPoint tries them).
    virtual std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit);

protected:
    // The kind's preparation after the shared one; the base validates.
    virtual void PrepareKind(TDimension& Dimension);
    // The process that re-picks a reference; the base one for the base.
    virtual std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                         IPCBGraphicalViewInterface* View);
    // Runs what grabbing the handle does.
    virtual bool RunHandle(TDimension& Dimension, const TDimensionHandle& Handle, IPCBGraphicalViewInterface* View);
    // The text point process as one change.
    static bool EditTextPoint(TDimension& Dimension, IPCBGraphicalViewInterface* View);
    // The single-pass placement: prepare, reference 0 at the cursor, the four steps.
    Integer PlaceInSteps(TDimension& Dimension, IPCBGraphicalViewInterface* View);
    // Reference 0 at the cursor taken from the pointer.
    static void StartAtCursor(TDimension& Dimension, IPCBGraphicalViewInterface* View);
};

class TGraphicallyEditLinearDimension : public TGraphicallyEditDimension {
public:
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditLinearDiameterDimension : public TGraphicallyEditLinearDimension {
public:
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive&, IPCBGraphicalViewInterface*) override { return true; }
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

protected:
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditAngularDimension : public TGraphicallyEditDimension {
public:
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep4(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

    // Moves the text location ("Select text location").
    virtual bool EditText(TDimension& Dimension, IPCBGraphicalViewInterface* View);

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
    bool RunHandle(TDimension& Dimension, const TDimensionHandle& Handle, IPCBGraphicalViewInterface* View) override;

private:
    bool Select(TPrimitive& Primitive, Integer Index, IPCBGraphicalViewInterface* View);
};

// Radial and radial diameter dimensions.
class TGraphicallyEditRadialDimension : public TGraphicallyEditDimension {
public:
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

    // Drags the kink with the text.
    virtual bool EditKinkAndText(TDimension& Dimension, IPCBGraphicalViewInterface* View);

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
};

// With unselected references a centre dimension does not move (PlacementStep3 does nothing).
class TGraphicallyEditCenterDimension : public TGraphicallyEditDimension {
public:
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

    // Resizes the cross through its text point ("Resize").
    virtual bool EditCrossSize(TDimension& Dimension, IPCBGraphicalViewInterface* View);

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
    bool RunHandle(TDimension& Dimension, const TDimensionHandle& Handle, IPCBGraphicalViewInterface* View) override;
};

// The kinds that collect references in a loop until a right click.
class TGraphicallyEditChainDimension : public TGraphicallyEditDimension {
public:
    // Picks reference Index of a new dimension.
    virtual bool SelectReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View) = 0;

protected:
    // Runs the reference loop; answers the index one past the last reference picked.
    Integer CollectReferences(TDimension& Dimension, IPCBGraphicalViewInterface* View, Integer Floor);
    // The baseline's text location after each reference; the others have none.
    virtual bool AfterReference(TDimension&, Integer, IPCBGraphicalViewInterface*, Integer&) { return true; }
    // The reference appended for the next pick.
    virtual void AppendNext(TDimension& Dimension, Integer Index);
};

// With unselected references a leader or datum dimension does not move.
class TGraphicallyEditLeaderDimension : public TGraphicallyEditChainDimension {
public:
    bool PlacementStep2(TPrimitive&, IPCBGraphicalViewInterface*) override { return true; }
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;
    bool SelectReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View) override;

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditDatumDimension : public TGraphicallyEditChainDimension {
public:
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;
    // Above index 0 the pick ends with end-modify whatever it answered.
    bool SelectReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View) override;

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditBaselineDimension : public TGraphicallyEditChainDimension {
public:
    // Always the whole dimension.
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;
    bool SelectReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View) override;

    // Moves text location Index (the text of reference Index + 1).
    virtual bool EditTextLocation(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View);

protected:
    void PrepareKind(TDimension& Dimension) override;
    std::unique_ptr<TGraphicallyEditReference> MakeEditReference(TDimension& Dimension, Integer Index,
                                                                 IPCBGraphicalViewInterface* View) override;
    bool RunHandle(TDimension& Dimension, const TDimensionHandle& Handle, IPCBGraphicalViewInterface* View) override;
    bool AfterReference(TDimension& Dimension, Integer Index, IPCBGraphicalViewInterface* View, Integer& I) override;
    void AppendNext(TDimension& Dimension, Integer Index) override;
};

class TGraphicallyEditOriginalDimension : public TGraphicallyEditDimension {
public:
    // The whole dimension, after the prompt "Select dimension start point".
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // Drags the end point.
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep2(TPrimitive&, IPCBGraphicalViewInterface*) override { return true; }
    std::vector<TDimensionHandle> Handles(TDimension& Dimension, bool ForEdit) override;

protected:
    void PrepareKind(TDimension& Dimension) override;
};

// The editor of a dimension object kind (11 to 20); nil for any other kind.
std::unique_ptr<TGraphicallyEditPrimitive> CreateDimensionEditor(Integer Kind);

// Adds the row of PlaceDimension.
void RegisterDimensionEditorCommands();

}  // namespace trazelle
