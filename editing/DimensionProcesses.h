// The interactive processes through which the dimension editors (editing/DimensionEditors.h)
// place and change the points of a dimension: one reference, the text point, one text
// location of a baseline dimension, the cross size of a centre dimension, and the kink and
// text of a radial dimension. Each is a graphical edit process on the dimension
// (editing/GraphicalEdit.h): every event writes the cursor into the dimension, marks its
// layout out of date and validates it, so that the dimension is rebuilt and drawn with the
// new point at once. A cancel (right click, Esc) puts the dimension back as it was when the
// process was made, the points its pre-positioning wrote included.
//
// The "select" processes place the references of a new dimension and also put the points that
// the next steps will ask for where those steps should start (the pre-positioning); the "edit"
// processes re-pick a reference of a finished dimension and differ from the base only in their
// prompt (status pane 3).
//
// Backspace in the datum, leader and baseline selections and in the baseline text location
// cancels the process and sets the dimension's StepBack, which the placement loop reads after
// the process has ended to take the last reference back. In every other process Backspace goes
// to the host.
#pragma once

#include "editing/GraphicalEdit.h"

#include <memory>
#include <string>

namespace trazelle {

class TDimension;
class TAnchorHighlighter;

// ---- References ------------------------------------------------------------------------------

class TGraphicallyEditReference : public TGraphicallyEdit {
public:
    // Puts the view's cursor on the reference's point, clears any anchor highlight left on the
    // board and StepBack.
    TGraphicallyEditReference(TBoard* ABoard, Integer AReferenceIndex, TDimension* ADimension,
                              IPCBGraphicalViewInterface* AView);
    // Clears the highlight.
    ~TGraphicallyEditReference() override;

    // The prompt, the reference's object cleared, then one step so that the reference starts
    // at the cursor.
    void BeforeExecute() override;
    // The highlight and the reference's point follow the cursor; the dimension is laid out.
    void AfterDispatch() override;
    // Takes the object under the cursor (of the kinds the dimension may reference) with its
    // snap point nearest the cursor; over nothing, or over an object the dimension refuses,
    // the reference stays a free point at the click.
    void HandleLeftClick() override;
    // The host first, then the dimension turns about the cursor by the rotation step (Shift:
    // the other way); a manually placed text stays where it is.
    void HandleKeySpace() override;

    virtual std::string Prompt() const;

    TDimension* Dimension;
    Integer ReferenceIndex;
    std::unique_ptr<TAnchorHighlighter> Highlighter;

protected:
    // The base step of every event: the highlight (when Highlight) and the reference's point
    // at the cursor, the layout marked out of date.
    void FollowCursor(bool Highlight);
    // Lays the dimension out again after the pre-positioning wrote its points.
    void Relayout();
    // The Backspace of the chain kinds: the process ends cancelled with StepBack set.
    void StepBack();
};

// Placement of a linear dimension: index 0 drags reference 1 and the text point along; at
// index 1 the text point hangs one text height below reference 1.
class TGraphicallySelectLinearReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
};

// The four line points of an angular dimension; the arc radius and the sector follow the text
// point.
class TGraphicallySelectAngularReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
};

// The arc (index 0: the kink starts the arrow length to the right) and the kink (index 1) of
// a radial or radial diameter dimension; the text sits one unit right of the kink meanwhile.
class TGraphicallySelectRadialReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
};

class TGraphicallySelectCenterReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};

class TGraphicallySelectLinearDiameterReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
};

class TGraphicallySelectDatumReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
    void HandleKeyBackspace() override { StepBack(); }
};

// Leader points show no highlight; only the arrow tip (index 0) does.
class TGraphicallySelectLeaderReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
    void HandleKeyBackspace() override { StepBack(); }
};

class TGraphicallySelectBaselineReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
    void AfterDispatch() override;
    void HandleKeyBackspace() override { StepBack(); }
};

// Re-picking one reference of a finished dimension: only the prompt differs.
class TGraphicallyEditLinearReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditAngularReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditRadialReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditLeaderReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditDatumReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditBaselineReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditCenterReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};
class TGraphicallyEditLinearDiameterReference : public TGraphicallyEditReference {
public:
    using TGraphicallyEditReference::TGraphicallyEditReference;
    std::string Prompt() const override;
};

// ---- The text point ---------------------------------------------------------------------------

// Moves the text point (TextX, TextY) with the cursor ("Select text location").
class TGraphicallyEditTextXY : public TGraphicallyEdit {
public:
    TGraphicallyEditTextXY(TBoard* ABoard, TDimension* ADimension, IPCBGraphicalViewInterface* AView);

    // The cursor placed, the prompt, then one step so that the text point jumps to the cursor.
    void BeforeExecute() override;
    void AfterDispatch() override;
    void HandleKeySpace() override;

    // Where the cursor starts: the base leaves it where it is.
    virtual void PositionCursor() {}
    virtual std::string Prompt() const { return "Select text location"; }

    TDimension* Dimension;
};

// The cross size of a centre dimension through its text point ("Resize"): at placement the
// cursor starts half the cross size above the centre.
class TGraphicallySelectCenterTextXY : public TGraphicallyEditTextXY {
public:
    using TGraphicallyEditTextXY::TGraphicallyEditTextXY;
    void PositionCursor() override;
    std::string Prompt() const override { return "Resize"; }
};

class TGraphicallyEditCenterTextXY : public TGraphicallyEditTextXY {
public:
    using TGraphicallyEditTextXY::TGraphicallyEditTextXY;
    std::string Prompt() const override { return "Resize"; }
};

// ---- A baseline text location ------------------------------------------------------------------

// Moves text location Index of a baseline dimension (the text of reference Index + 1). It lays
// the dimension out after every event but runs no online check.
class TGraphicallyEditTextLocation : public TGraphicallyEdit {
public:
    TGraphicallyEditTextLocation(TBoard* ABoard, Integer AIndex, TDimension* ADimension,
                                 IPCBGraphicalViewInterface* AView);

    void BeforeExecute() override;
    void AfterDispatch() override;
    void HandleKeySpace() override;
    void HandleKeyBackspace() override;

    TDimension* Dimension;
    Integer Index;
};

// ---- The kink of a radial dimension -----------------------------------------------------------

// Drags the kink (arrow location) of a radial dimension with its text: the text keeps its
// distance from the kink, and its direction is mirrored whenever the kink is dragged into
// another quadrant around the arrow point on the circle. Space, X, Y, L and N act on the whole
// dimension as in the location process.
class TGraphicallyEditRadialDimensionKinkAndText : public TGraphicallyEditLocation {
public:
    TGraphicallyEditRadialDimensionKinkAndText(TBoard* ABoard, TDimension* ADimension,
                                               IPCBGraphicalViewInterface* AView);

    void AfterDispatch() override;

    TDimension* Dimension;
    Coord CircleX = 0, CircleY = 0;
    Coord KinkX = 0, KinkY = 0;
    Coord TextLength = 0;
    double TextAngle = 0;
    Integer StartQuadrant = 1;
    Integer QuadrantAcrossVertical = 2;
    Integer QuadrantAcrossHorizontal = 4;
    Integer QuadrantOpposite = 3;
};

// Runs a process on its dimension as one change: the begin-modify event, the process, then
// end-modify when it committed or modify-cancelled when it did not. False, with no event, for
// no process. EndAnyway sends end-modify whatever the result.
bool RunDimensionProcess(TDimension& Dimension, std::unique_ptr<TGraphicallyEdit> Process, bool EndAnyway = false);

}  // namespace trazelle
