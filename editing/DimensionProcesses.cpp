/*
 * Runs the interactive steps that pick a dimension's references, place its text and drag a radial
 * kink. RunDimensionProcess wraps one process in a begin-modify and its closing event; inside it,
 * BeforeExecute runs AfterDispatch once, and AfterDispatch then keeps writing the cursor position
 * into the dimension. The select processes also place the references and text that are still to be
 * picked, so the dimension has a shape from the first step, while the edit processes shown here
 * change only the prompt. A step back is reported through the dimension's StepBack flag.
 */
#include "editing/DimensionProcesses.h"

#include "editing/BoardEditor.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimRadial.h"
#include "model/dimensions/Dimension.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>

namespace trazelle {

namespace {

constexpr Integer PickForReference = 7;  // the edit action of a reference pick

// Without a view the cursor counts as (0, 0), so the processes can run without testing for one.
Coord CursorX(IPCBGraphicalViewInterface* View) { return View ? View->GetLocationX() : 0; }
Coord CursorY(IPCBGraphicalViewInterface* View) { return View ? View->GetLocationY() : 0; }

TPoint ReferencePoint(TDimension& D, Integer Index) {
    TPoint P;
    D.GetReferencePoint(Index, P.X, P.Y);
    return P;
}

// An index outside the references is ignored, so the pre-positioning code may name a reference
// that has not been appended yet. Only the point is written; the object and anchor stay as they
// are.
void SetReferencePoint(TDimension& D, Integer Index, const TPoint& P) {
    if (Index < 0 || Index >= D.References_Count) return;
    D.References[Index].PointX = P.X;
    D.References[Index].PointY = P.Y;
}

// A dimension of neither type counts as angle 0, which makes "one text height below" straight down
// for it.
double AngleOfDimension(const TDimension& D) {
    if (const auto* L = dynamic_cast<const TLinearDimensionFields*>(&D)) return L->Angle;
    if (const auto* B = dynamic_cast<const TBaselineDimensionFields*>(&D)) return B->Angle;
    return 0;
}

// The point one text height below P: TextHeight from P in the direction of the dimension's
// angle less 90 degrees.
TPoint OneTextHeightBelow(const TDimension& D, const TPoint& P) {
    // With angle 0 and a text height of 60, the direction is -90 degrees and the point (100, 500)
    // gives (100, 440).
    const TRealPoint R = PointOnCircleAtAngle(P.X, P.Y, AngleOfDimension(D) - 90.0, D.TextHeight);
    return {RoundToInt(R.X), RoundToInt(R.Y)};
}

// B carried a further Delta along the ray from A: at the rounded distance |AB| plus Delta from
// A, in the direction of B seen from A.
TPoint CarriedFurther(const TPoint& A, const TPoint& B, Coord Delta) {
    // From A (0, 0) through B (300, 400) with a Delta of 50, the length is 500 + 50 = 550 and the
    // result is (330, 440). When A and B coincide the length is Delta alone, in whatever direction
    // AngleOfPoint gives for equal points.
    const Coord L = RoundToInt(RealDistance(A.X, A.Y, B.X, B.Y)) + Delta;
    const TRealPoint R = PointOnCircleAtAngle(A.X, A.Y, AngleOfPoint(B.X, B.Y, A.X, A.Y), L);
    return {RoundToInt(R.X), RoundToInt(R.Y)};
}

// The dimension turns about the cursor by the rotation step (Shift: the other way).
void TurnAboutCursor(TModalEventHandler& Process, TDimension& D) {
    // The turn needs a cursor to turn about, so without a view nothing happens. The step falls
    // back to 90 degrees when no system options are loaded.
    if (!Process.View) return;
    const double Step = GlobalSystemOptions ? GlobalSystemOptions->RotationStep : 90.0;
    D.RotateAroundXY(Process.View->GetLocationX(), Process.View->GetLocationY(), Process.IsShiftDown() ? -Step : Step);
    D.InvalidateLayout();
}

// Closes the parenthesis that the caller's text leaves open: "Select reference(" with 2 becomes
// "Select reference(2)".
std::string Numbered(const char* Text, Integer K) { return Text + std::to_string(K) + ")"; }

// The prompts that the select and the edit processes of a kind share.
std::string LinearPrompt(Integer Index) { return Index == 0 ? "Select first reference" : "Select second reference"; }

// References 0 and 1 belong to the first line, 2 and 3 to the second. The pre-positioning in
// TGraphicallySelectAngularReference relies on the same order.
std::string AngularPrompt(Integer Index) {
    switch (Index) {
        case 0: return "Select first line (inside reference)";
        case 1: return "Select first line (outside reference)";
        case 2: return "Select second line (inside reference)";
        case 3: return "Select second line (outside reference)";
        default: return "";
    }
}

std::string RadialPrompt(Integer Index) {
    switch (Index) {
        case 0: return "Select circle(arc)";
        case 1: return "Select arrow location";
        default: return "";
    }
}

}  // namespace

// ---- The reference process ----------------------------------------------------------------------

TGraphicallyEditReference::TGraphicallyEditReference(TBoard* ABoard, Integer AReferenceIndex, TDimension* ADimension,
                                                     IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ADimension), Dimension(ADimension), ReferenceIndex(AReferenceIndex) {
    // A click takes the reference where it is: a pick needs no move to count.
    CommitWithoutMove = true;
    // The cursor starts on the reference's present point, because the first FollowCursor writes
    // the cursor position into the reference. The dimension must not be null here.
    const TPoint P = ReferencePoint(*Dimension, ReferenceIndex);
    if (View) View->JumpCursorTo(P.X, P.Y);
    Highlighter = std::make_unique<TAnchorHighlighter>(*Dimension);
    Highlighter->Clear();
    // Cleared at the start so that a step back left over from an earlier process is not taken for
    // one made in this process.
    Dimension->StepBack = false;
}

// Takes the anchor marks off however the process ended, committed or cancelled.
TGraphicallyEditReference::~TGraphicallyEditReference() {
    if (Highlighter) Highlighter->Clear();
}

std::string TGraphicallyEditReference::Prompt() const { return "Select reference"; }

void TGraphicallyEditReference::BeforeExecute() {
    SetStatusPaneText(3, Prompt());
    // The reference lets go of its old object before the cursor takes over; only a left click
    // gives it one again.
    if (ReferenceIndex >= 0 && ReferenceIndex < Dimension->References_Count)
        Dimension->References[ReferenceIndex].Prim = nullptr;
    // Lays the dimension out at the cursor before the first event. The call is virtual and reaches
    // the pre-positioning of the derived processes, which a call from the base constructor could
    // not do.
    AfterDispatch();
}

// With Highlight false the marks are cleared instead of updated, as for the points of a leader
// after its reference.
void TGraphicallyEditReference::FollowCursor(bool Highlight) {
    const Coord X = CursorX(View), Y = CursorY(View);
    if (Highlight)
        Highlighter->UpdateAt(X, Y, View);
    else
        Highlighter->Clear();
    SetReferencePoint(*Dimension, ReferenceIndex, {X, Y});
    Dimension->InvalidateLayout();
}

// Validates at once, so the derived processes that end with this leave the dimension laid out with
// the points they have just moved.
void TGraphicallyEditReference::Relayout() {
    Dimension->InvalidateLayout();
    Dimension->Validate();
}

void TGraphicallyEditReference::AfterDispatch() {
    FollowCursor(true);
    TGraphicallyEdit::AfterDispatch();
}

// Turns the cursor position into a reference: an object with its nearest snap point, or a bare
// point when no object is found.
void TGraphicallyEditReference::HandleLeftClick() {
    if (ReferenceIndex < 0 || ReferenceIndex >= Dimension->References_Count) return;
    const Coord X = CursorX(View), Y = CursorY(View);
    TPrimitive* Found = nullptr;
    if (Board)
        Found = TGraphicallyEditBoard::ChooseObjectAtPoint(Board, View, PickForReference,
                                                           LayerSet::Range(1, LastObjectLayer),
                                                           Dimension->GetReferenceObjectSet(), X, Y);
    // Returns before anything is written, so an object the dimension refuses leaves the reference
    // without an object, at the point where FollowCursor put it.
    if (Found && !Dimension->CanReference(Found)) return;
    TDimensionReference& R = Dimension->References[ReferenceIndex];
    R.Prim = Found;
    R.PointX = X;
    R.PointY = Y;
    Integer Anchor = 0;
    // A bare point and an object that yields no snap point both end with anchor 0.
    if (!Found || !Found->GetNearestSnapPointIndex(X, Y, Anchor)) Anchor = 0;
    R.Anchor = Anchor;
}

void TGraphicallyEditReference::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    TurnAboutCursor(*this, *Dimension);
}

// Cancels this process and leaves the reason on the dimension, since RunDimensionProcess destroys
// the process before its caller can ask it.
void TGraphicallyEditReference::StepBack() {
    CancelRequested = true;
    Dimension->StepBack = true;
}

// ---- Selecting references: prompts and pre-positioning ------------------------------------------

std::string TGraphicallySelectLinearReference::Prompt() const { return LinearPrompt(ReferenceIndex); }

// While the first reference is picked, the second one and the text sit on the same point; while
// the second is picked, the text hangs one text height below it. The base call comes first because
// it writes the cursor into the reference that the rest reads.
void TGraphicallySelectLinearReference::AfterDispatch() {
    TGraphicallyEditReference::AfterDispatch();
    TDimension& D = *Dimension;
    if (ReferenceIndex == 0) {
        SetReferencePoint(D, 1, {D.References[0].PointX, D.References[0].PointY});
        const TPoint P = ReferencePoint(D, 1);
        D.SetTextLocation(P.X, P.Y);
    } else if (ReferenceIndex == 1) {
        const TPoint P = OneTextHeightBelow(D, ReferencePoint(D, 1));
        D.SetTextLocation(P.X, P.Y);
    }
    Relayout();
}

std::string TGraphicallySelectAngularReference::Prompt() const { return AngularPrompt(ReferenceIndex); }

void TGraphicallySelectAngularReference::AfterDispatch() {
    TGraphicallyEditReference::AfterDispatch();
    TDimension& D = *Dimension;
    const auto Point = [&D](Integer I) { return TPoint{D.References[I].PointX, D.References[I].PointY}; };
    if (D.References_Count >= 4) {
        // Starts as the present text point, so an index without a case leaves the text where it
        // is.
        TPoint Text{D.TextX, D.TextY};
        switch (ReferenceIndex) {
            case 0:
                // The second line is not known yet, so all four references and the text collapse
                // onto the cursor.
                for (Integer I = 1; I <= 3; ++I) SetReferencePoint(D, I, Point(0));
                Text = ReferencePoint(D, 3);
                break;
            case 1:
                // The second line lies on the first until its own points are picked: 2 copies 0
                // and 3 copies 1.
                SetReferencePoint(D, 2, Point(0));
                SetReferencePoint(D, 3, Point(1));
                Text = ReferencePoint(D, 3);
                break;
            case 2: {
                // Reference 3 and then the text are each carried one text height further along the
                // ray from reference 0 through reference 2. With 0 at (0, 0), 2 at (300, 400) and
                // a text height of 50, reference 3 comes to (330, 440) and the text to (360, 480).
                const TPoint P3 = CarriedFurther(ReferencePoint(D, 0), ReferencePoint(D, 2), D.TextHeight);
                SetReferencePoint(D, 3, P3);
                Text = CarriedFurther(ReferencePoint(D, 0), P3, D.TextHeight);
                break;
            }
            case 3: {
                // All four points are set now, so the text is carried outwards from the point C
                // computed from both lines, no longer from reference 0.
                const TAngularLines Lines = ComputeAngularLines(D);
                Text = CarriedFurther(Lines.C, ReferencePoint(D, 3), D.TextHeight);
                break;
            }
            default: break;
        }
        // The arc radius and the sector follow the text point.
        D.SetTextLocation(Text.X, Text.Y);
    }
    Relayout();
}

std::string TGraphicallySelectRadialReference::Prompt() const { return RadialPrompt(ReferenceIndex); }

// Calls FollowCursor itself and leaves the TGraphicallyEdit step to the end, so that step runs
// after reference 1 and the text have been placed.
void TGraphicallySelectRadialReference::AfterDispatch() {
    TDimension& D = *Dimension;
    FollowCursor(true);
    if (ReferenceIndex == 0 && D.References_Count >= 2)
        SetReferencePoint(D, 1, {D.References[0].PointX + D.ArrowLength, D.References[0].PointY});
    if (ReferenceIndex <= 1) {
        const TPoint K = ReferencePoint(D, 1);
        // One unit to the right of reference 1, so the text never coincides with it. With the
        // circle picked at (1000, 500) and an arrow length of 60, reference 1 is (1060, 500) and
        // the text (1061, 500).
        D.SetTextLocation(K.X + 1, K.Y);
    }
    D.InvalidateLayout();
    TGraphicallyEdit::AfterDispatch();
}

std::string TGraphicallySelectCenterReference::Prompt() const { return "Select circle(arc)"; }

std::string TGraphicallySelectLinearDiameterReference::Prompt() const { return "Select circle(arc)"; }

// The text stays on the picked point during this step.
void TGraphicallySelectLinearDiameterReference::AfterDispatch() {
    TGraphicallyEditReference::AfterDispatch();
    const TPoint P = ReferencePoint(*Dimension, 0);
    Dimension->SetTextLocation(P.X, P.Y);
    Relayout();
}

std::string TGraphicallySelectDatumReference::Prompt() const {
    switch (ReferenceIndex) {
        case 0: return "Select base reference";
        case 1: return "Select first reference";
        default: return "Select next reference or right-click to exit reference selection";
    }
}

void TGraphicallySelectDatumReference::AfterDispatch() {
    TGraphicallyEditReference::AfterDispatch();
    // Only the base reference carries the text along; later picks leave it alone.
    if (ReferenceIndex == 0) {
        const TPoint P = OneTextHeightBelow(*Dimension, ReferencePoint(*Dimension, 0));
        Dimension->SetTextLocation(P.X, P.Y);
    }
    Relayout();
}

std::string TGraphicallySelectLeaderReference::Prompt() const {
    switch (ReferenceIndex) {
        case 0: return "Select reference";
        case 1: return "Select first leader point";
        default: return "Select next leader point or right-click to place final point and text";
    }
}

void TGraphicallySelectLeaderReference::AfterDispatch() {
    TDimension& D = *Dimension;
    // Anchors are marked only while the reference itself is picked; for the leader points the
    // marks are cleared.
    FollowCursor(ReferenceIndex == 0);
    // Gives the leader a first segment, one arrow length to the right, before its first point is
    // picked.
    if (ReferenceIndex == 0 && D.References_Count >= 2)
        SetReferencePoint(D, 1, {D.References[0].PointX + D.ArrowLength, D.References[0].PointY});
    D.InvalidateLayout();
    TGraphicallyEdit::AfterDispatch();
}

std::string TGraphicallySelectBaselineReference::Prompt() const {
    switch (ReferenceIndex) {
        case 0: return "Select base reference";
        case 1: return "Select first reference";
        default: return "Select next reference or right-click to exit placement mode";
    }
}

void TGraphicallySelectBaselineReference::AfterDispatch() {
    TGraphicallyEditReference::AfterDispatch();
    auto* B = dynamic_cast<TBaselineDimension*>(Dimension);
    if (B) {
        if (ReferenceIndex == 0) {
            // Until the first reference is picked, it and its text sit on the base reference.
            SetReferencePoint(*B, 1, {B->References[0].PointX, B->References[0].PointY});
            if (B->TextLocations_Count >= 1) B->TextLocations[0] = ReferencePoint(*B, 1);
        } else if (ReferenceIndex - 1 < B->TextLocations_Count) {
            // Text locations run one behind the references, because the base reference has no
            // text: reference 3 owns TextLocations[2].
            B->TextLocations[ReferenceIndex - 1] = OneTextHeightBelow(*B, ReferencePoint(*B, ReferenceIndex));
        }
    }
    Relayout();
}

// ---- Editing references: prompts ------------------------------------------------------------------

std::string TGraphicallyEditLinearReference::Prompt() const { return LinearPrompt(ReferenceIndex); }

std::string TGraphicallyEditAngularReference::Prompt() const { return AngularPrompt(ReferenceIndex); }

std::string TGraphicallyEditRadialReference::Prompt() const { return RadialPrompt(ReferenceIndex); }

// Index 0 has its own prompt, so the number shown is the reference index itself and starts at 1.
std::string TGraphicallyEditLeaderReference::Prompt() const {
    return ReferenceIndex == 0 ? "Select reference" : Numbered("Select leader point(", ReferenceIndex);
}

std::string TGraphicallyEditDatumReference::Prompt() const {
    return ReferenceIndex == 0 ? "Select base reference" : Numbered("Select reference(", ReferenceIndex);
}

std::string TGraphicallyEditBaselineReference::Prompt() const {
    return ReferenceIndex == 0 ? "Select base reference" : Numbered("Select reference(", ReferenceIndex);
}

std::string TGraphicallyEditCenterReference::Prompt() const { return "Select circle(arc)"; }

std::string TGraphicallyEditLinearDiameterReference::Prompt() const { return "Select circle(arc)"; }

// ---- The text point ---------------------------------------------------------------------------------

TGraphicallyEditTextXY::TGraphicallyEditTextXY(TBoard* ABoard, TDimension* ADimension,
                                               IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ADimension), Dimension(ADimension) {
    // The text is already at the cursor when the process starts, so a click without a move is a
    // full answer.
    CommitWithoutMove = true;
}

void TGraphicallyEditTextXY::BeforeExecute() {
    // Has to come before AfterDispatch, which takes the text point from the cursor; the other way
    // round the text would first jump to the old cursor position.
    PositionCursor();
    SetStatusPaneText(3, Prompt());
    AfterDispatch();
}

void TGraphicallyEditTextXY::AfterDispatch() {
    Dimension->SetTextLocation(CursorX(View), CursorY(View));
    Dimension->InvalidateLayout();
    TGraphicallyEdit::AfterDispatch();
}

void TGraphicallyEditTextXY::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    TurnAboutCursor(*this, *Dimension);
}

void TGraphicallySelectCenterTextXY::PositionCursor() {
    // Starts half the height above the dimension's location: with Y 1000 and a height of 400 the
    // cursor goes to 1200.
    if (View) View->JumpCursorTo(Dimension->X, Dimension->Y + Dimension->Height / 2);
}

// ---- A baseline text location ----------------------------------------------------------------------

TGraphicallyEditTextLocation::TGraphicallyEditTextLocation(TBoard* ABoard, Integer AIndex, TDimension* ADimension,
                                                           IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ADimension), Dimension(ADimension), Index(AIndex) {
    CommitWithoutMove = true;
    Dimension->StepBack = false;
}

void TGraphicallyEditTextLocation::BeforeExecute() {
    SetStatusPaneText(3, "Select text location");
    AfterDispatch();
}

// Writes the cursor into the one text location being moved. An index out of range, or a dimension
// that is not a baseline, changes no text and only lays the dimension out again.
void TGraphicallyEditTextLocation::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    auto* B = dynamic_cast<TBaselineDimension*>(Dimension);
    if (B && Index >= 0 && Index < B->TextLocations_Count) B->TextLocations[Index] = {CursorX(View), CursorY(View)};
    Dimension->InvalidateLayout();
    Dimension->Validate();
}

void TGraphicallyEditTextLocation::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    TurnAboutCursor(*this, *Dimension);
}

// Ends as a cancel, with StepBack telling it apart from an ordinary one.
void TGraphicallyEditTextLocation::HandleKeyBackspace() {
    CancelRequested = true;
    Dimension->StepBack = true;
}

// ---- The kink of a radial dimension ---------------------------------------------------------------

namespace {

// The quadrant mirrored across the vertical and the horizontal axis, by quadrant 1 to 4.
constexpr Integer AcrossVertical[5] = {0, 2, 1, 4, 3};
// Indexed directly by quadrant; entry 0 only fills the place before quadrant 1.
constexpr Integer AcrossHorizontal[5] = {0, 4, 3, 2, 1};

}  // namespace

TGraphicallyEditRadialDimensionKinkAndText::TGraphicallyEditRadialDimensionKinkAndText(
    TBoard* ABoard, TDimension* ADimension, IPCBGraphicalViewInterface* AView)
    : TGraphicallyEditLocation(ABoard, AView, ADimension), Dimension(ADimension) {
    auto* P = dynamic_cast<TRadialPositioner*>(Dimension->GetPositioner());
    if (!P) return;
    // The positioner has to be prepared and laid out first, because the circle and kink points
    // below are read from its results.
    P->Prepare();
    P->Layout();
    CircleX = P->A.X, CircleY = P->A.Y;
    KinkX = P->K.X, KinkY = P->K.Y;
    // The text's distance and angle from the kink are measured once, at the grab. Each later step
    // derives its angle from this one, so repeated mirroring cannot build up.
    TextLength = RoundToInt(RealDistance(KinkX, KinkY, Dimension->TextX, Dimension->TextY));
    TextAngle = AngleOfPoint(Dimension->TextX, Dimension->TextY, KinkX, KinkY);
    StartQuadrant = AngleQuadrant(AngleOfPoint(KinkX, KinkY, CircleX, CircleY));
    QuadrantAcrossVertical = AcrossVertical[StartQuadrant];
    QuadrantAcrossHorizontal = AcrossHorizontal[StartQuadrant];
    // Across one axis and then the other: from quadrant 1, across the horizontal is 4, and 4
    // across the vertical is 3.
    QuadrantOpposite = AcrossVertical[QuadrantAcrossHorizontal];
    // The kink is held where it was grabbed: the cursor's offset from it stays.
    const TPoint K = ReferencePoint(*Dimension, 1);
    // With the kink at (500, 300) and the cursor at (510, 295), the offset is (10, -5).
    GrabOffsetX = CursorX(View) - K.X;
    GrabOffsetY = CursorY(View) - K.Y;
}

void TGraphicallyEditRadialDimensionKinkAndText::AfterDispatch() {
    auto* R = dynamic_cast<TRadialDimension*>(Dimension);
    if (R && View) {
        const Coord X = View->GetLocationX(), Y = View->GetLocationY();
        // The cursor's quadrant about the circle, compared with the kink's at the grab, decides
        // how the text angle is mirrored, so the text changes sides when the drag crosses an axis.
        // The opposite quadrant takes both mirrors, which make a half turn: 30 degrees becomes
        // 210.
        const Integer Q = AngleQuadrant(AngleOfPoint(X, Y, CircleX, CircleY));
        double B = TextAngle;
        if (Q == QuadrantAcrossVertical || Q == QuadrantOpposite) MirrorAngle(B, 0);
        if (Q == QuadrantAcrossHorizontal || Q == QuadrantOpposite) MirrorAngle(B, 1);
        const TPoint K = ReferencePoint(*R, 1);
        // The move still missing, measured from where the kink is now. With the kink at (500, 300)
        // and an offset of (10, -5), a cursor at (560, 295) gives (50, 0); once the kink is at
        // (550, 300), the same cursor gives (0, 0).
        const Coord DX = X - K.X - GrabOffsetX, DY = Y - K.Y - GrabOffsetY;
        R->MoveKinkAndText(DX, DY, TextLength, B);
        R->InvalidateLayout();
    }
    // Not the location process's own move of the whole dimension.
    TGraphicallyEdit::AfterDispatch();
}

// ---- One change each ---------------------------------------------------------------------------------

bool RunDimensionProcess(TDimension& Dimension, std::unique_ptr<TGraphicallyEdit> Process, bool EndAnyway) {
    // Without a process no modification begins and no event is sent.
    if (!Process) return false;
    Dimension.BeginModify();
    DispatchPCBEvent(&Dimension, nullptr, TPCBEventCode::BeginModify, nullptr);
    const bool Committed = Process->Execute();
    // Destroyed before the change is closed, so its marks are gone by the time the closing event
    // goes out.
    Process.reset();
    // EndAnyway closes a cancelled process as a finished change, yet the answer below still says
    // it was not committed.
    if (Committed || EndAnyway) {
        Dimension.EndModify();
        DispatchPCBEvent(&Dimension, nullptr, TPCBEventCode::EndModify, nullptr);
    } else {
        // Each begin-modify event is answered by one closing event, end-modify or this one.
        DispatchPCBEvent(&Dimension, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
    }
    return Committed;
}

}  // namespace trazelle
