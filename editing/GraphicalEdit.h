// The modal processes bound to one primitive.
//
// TGraphicallyEdit saves the primitive's state when it is made and puts it back when the run
// is cancelled, keeps the objects the primitive violates rules against highlighted while it
// changes (the online check of the board's online rule kinds), validates it and brings the
// dimensions that name it up to date after every event; Tab opens its property dialog and the
// numeric-pad plus, minus and star carry it to another layer.
//
// TGraphicallyEditLocation moves the primitive with the cursor, held where it was grabbed;
// Space rotates it about the cursor (Shift: the other way), X and Y mirror it, L flips it to
// the other side and N works its connections out again at once.
//
// TGraphicallyEditLargeSelectionLocation moves a fill that stands for a large selection as a
// rectangle and records the mirrors and flips, for the caller to apply to the selection.
//
// The caller brackets a run with the primitive's begin-modify and exactly one end-modify (on
// commit) or modify-cancelled (on cancel) event.
#pragma once

#include "editing/ModalEventHandler.h"
#include "services/rules/RuleKindSet.h"

#include <memory>
#include <vector>

namespace trazelle {

class TPrimitive;
class TFill;
class TRuleViolationReport;

// The start mode of the next location process (never saved): 0 nothing special, 1 jump to
// the object, 2 bring the object to the cursor. The component chooser sets it, the move
// command puts it back to 0 after the move.
inline Byte LocationStartMode = 0;

class TGraphicallyEdit : public TModalEventHandler {
public:
    TGraphicallyEdit(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPrimitive* APrimitive);
    ~TGraphicallyEdit() override;

    virtual void ClearViolations();
    virtual void CheckViolations();
    virtual void CollectViolations();

    void HandleKeyAdd() override;
    void HandleKeySubtract() override;
    void HandleKeyMultiply() override;
    void HandleKeyTab() override;
    void DrawFeedback() override;
    void Cancel() override;
    void AfterDispatch() override;
    void GetFeedbackRect() override;

    TPrimitive* Primitive;
    // The objects highlighted because the primitive violates a rule against them.
    std::vector<TPrimitive*> ViolatingObjects;
    std::unique_ptr<TRuleViolationReport> Report;
    TRuleKindSet OnlineRuleKinds{};

protected:
    void Mark(TPrimitive* Object);
    void Unmark(TPrimitive* Object);
    // The objects of the violations the report holds, each once.
    std::vector<TPrimitive*> ReportedObjects() const;

private:
    enum class TLayerStep { Next, Previous, Toggle };
    void LayerKey(TLayerStep Step);
    bool OnlineDRC() const;
};

class TGraphicallyEditLocation : public TGraphicallyEdit {
public:
    TGraphicallyEditLocation(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPrimitive* APrimitive);

    void HandleKeySpace() override;
    void HandleKeyX() override;
    void HandleKeyY() override;
    void HandleKeyL() override;
    bool HandleOtherKey() override;
    void AfterDispatch() override;

    Coord PendingOffsetX = 0, PendingOffsetY = 0;
    Coord GrabOffsetX = 0, GrabOffsetY = 0;
    // The moved object holds components: X and Y ask before they mirror.
    bool ContainsComponents = false;

protected:
    // The cursor minus the primitive's reference point, measured again after a transform.
    void MeasureGrabOffset();
    // False when the user declined to mirror components on the same side.
    bool ConfirmMirror();
};

class TGraphicallyEditLargeSelectionLocation : public TGraphicallyEditLocation {
public:
    TGraphicallyEditLargeSelectionLocation(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TFill* AFill);

    void DrawFeedback() override;
    void HandleKeyTab() override {}
    void HandleKeyX() override;
    void HandleKeyY() override;
    void HandleKeyL() override;
    void ClearViolations() override {}
    void CheckViolations() override {}
    void CollectViolations() override {}

    bool MirroredX = false, MirroredY = false, Flipped = false;

private:
    TGraphicallyEditLargeSelectionLocation(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TFill* AFill,
                                           TPoint Cursor);
};

}  // namespace trazelle
