/*
 * Runs modal processes that let the user point at something and hands the result back through
 * reference parameters. ChooseLocation is the base step: the rectangle functions use it for a
 * first corner or centre, and the object choosers call it repeatedly through ChooseUntil. Each
 * handler refreshes its public coordinates from the view's cursor in AfterDispatch, and the
 * calling function reads them once Execute returns. The object choosers pass the location to the
 * board editor's pick and turn the object found into the net, component or track wanted.
 */
#include "editing/ChooseLocation.h"

#include "editing/BoardEditor.h"
#include "editing/MeasureDistance.h"
#include "formats/ComponentLookups.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Primitives.h"
#include "render/GraphicalView.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdlib>
#include <utility>

namespace trazelle {

namespace {

constexpr Coord PlaneMax = 999990000;

// The status bar's busy state brackets every choice (nested when a rectangle asks for its
// first corner).
struct TChoosing {
    // Tying the state to a scope clears it on every return, including the early ones after a
    // cancel.
    TChoosing() { SetStatusBusy(true); }
    ~TChoosing() { SetStatusBusy(false); }
};

// Sorts each axis on its own, so the results may be corners nobody clicked: (10,50) and (30,20)
// become (10,20) and (30,50), the same rectangle.
void Order(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
}

// Feedback in exclusive-or in the highlight colour.
void BeginXorFeedback(TBoard& Board) {
    ViewServices().SetDisplayMode(Board, 3);
    ViewServices().SetDrawColor(Board, GetSystemLayerColor(78));
}

}  // namespace

void ViewCursor(IPCBGraphicalViewInterface* View, Coord& X, Coord& Y) {
    X = View ? View->GetLocationX() : 0;
    Y = View ? View->GetLocationY() : 0;
}

TBoard* BoardOfView(IPCBGraphicalViewInterface* View) {
    // A nil view also ends here as nil, since the cast of a null pointer yields null.
    auto* Frame = dynamic_cast<TGraphicalViewFrame*>(View);
    return Frame ? Frame->Board() : nullptr;
}

// ---- The location --------------------------------------------------------------------------------

TProcessGraphicallyChooseLocation::TProcessGraphicallyChooseLocation(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                                     Coord X, Coord Y)
    : TModalEventHandler(Board, View, 0, 0, PlaneMax, PlaneMax), LocationX(X), LocationY(Y) {
    CommitWithoutMove = true;
}

void TProcessGraphicallyChooseLocation::AfterDispatch() {
    // The base step goes first, so the location stored is the cursor as that step leaves it.
    TModalEventHandler::AfterDispatch();
    ViewCursor(View, LocationX, LocationY);
}

bool ChooseLocation(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X, Coord& Y, std::string_view Prompt) {
    TChoosing Busy;
    ShowStatusText2(Prompt);
    // X and Y are pure outputs: the caller's values are overwritten before anything can fail, and
    // without a view they come back as (0, 0) with false.
    ViewCursor(View, X, Y);
    if (!View) return false;
    TProcessGraphicallyChooseLocation Process(Board, View, X, Y);
    const bool Chosen = Process.Execute();
    X = Process.LocationX;
    Y = Process.LocationY;
    return Chosen;
}

// ---- Rectangles ----------------------------------------------------------------------------------

TProcessGraphicallyDefineRectByCorner::TProcessGraphicallyDefineRectByCorner(TBoard* Board,
                                                                             IPCBGraphicalViewInterface* View, Coord X1,
                                                                             Coord Y1, Coord X2, Coord Y2)
    : TModalEventHandler(Board, View, 0, 0, PlaneMax, PlaneMax), RectX1(X1), RectY1(Y1), RectX2(X2), RectY2(Y2) {}

void TProcessGraphicallyDefineRectByCorner::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    // Only the second corner moves, and it may pass the first on either axis. The corners stay
    // unsorted during the process; the calling function orders them afterwards.
    ViewCursor(View, RectX2, RectY2);
}

void TProcessGraphicallyDefineRectByCorner::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Board) return;
    BeginXorFeedback(*Board);
    ViewServices().DrawFocusRect(*Board, RectX1, RectY1, RectX2, RectY2);
}

void TProcessGraphicallyDefineRectByCenter::AfterDispatch() {
    // The centre is not stored but derived from the two corners, and this must happen before the
    // base call, which overwrites the second corner with the cursor. With X corners 100 and 300
    // the centre is 200; a cursor at 350 gives a half width of 150 and new corners 50 and 350.
    const Coord MX = RectX1 / 2 + RectX2 / 2;
    const Coord MY = RectY1 / 2 + RectY2 / 2;
    TProcessGraphicallyDefineRectByCorner::AfterDispatch();
    Coord CX = 0, CY = 0;
    ViewCursor(View, CX, CY);
    const Coord GX = static_cast<Coord>(std::llabs(static_cast<long long>(CX) - MX));
    const Coord GY = static_cast<Coord>(std::llabs(static_cast<long long>(CY) - MY));
    RectX1 = MX - GX;
    RectX2 = MX + GX;
    RectY1 = MY - GY;
    RectY2 = MY + GY;
}

bool ChooseRectangleByCorners(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X1, Coord& Y1, Coord& X2,
                              Coord& Y2, std::string_view FirstPrompt, std::string_view SecondPrompt,
                              std::string_view Parameters) {
    // -1 marks a coordinate as not given; the tests below use it to decide which corners to ask
    // for.
    X1 = Y1 = X2 = Y2 = -1;
    if (!Parameters.empty() && Board) {
        const bool Imperial = Board->IsImperialUnits();
        const std::pair<const char*, Coord*> Keys[] = {
            {"Location1.X", &X1}, {"Location1.Y", &Y1}, {"Location2.X", &X2}, {"Location2.Y", &Y2}};
        for (const auto& [Key, Value] : Keys) {
            Coord V = 0;
            if (!ParameterFields().GetCoordParameter(Imperial, Parameters, Key, V)) continue;
            // Parameters are relative to the board's origin while the results are absolute: 100
            // for Location1.X with OriginX at 1000 gives X1 = 1100.
            const bool IsX = Value == &X1 || Value == &X2;
            *Value = V + (IsX ? Board->OriginX : Board->OriginY);
        }
    }
    TChoosing Busy;
    // A corner counts as given only with both coordinates. If one is missing the user is asked for
    // the whole corner, and the coordinate that was supplied is overwritten.
    if (X1 == -1 || Y1 == -1) {
        if (!ChooseLocation(Board, View, X1, Y1, FirstPrompt)) return false;
    }
    // Stays true when the parameters supply both corners; then no process runs and no view is
    // needed.
    bool Chosen = true;
    if (X2 == -1 || Y2 == -1) {
        ShowStatusText2(SecondPrompt);
        X2 = X1;
        Y2 = Y1;
        if (!View) return false;
        TProcessGraphicallyDefineRectByCorner Process(Board, View, X1, Y1, X2, Y2);
        Chosen = Process.Execute();
        // After a cancel the second corner keeps the value of the first, so the caller gets an
        // empty rectangle together with false.
        if (Chosen) {
            X2 = Process.RectX2;
            Y2 = Process.RectY2;
        }
    }
    Order(X1, Y1, X2, Y2);
    return Chosen;
}

bool ChooseRectangleByCenter(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X1, Coord& Y1, Coord& X2,
                             Coord& Y2, std::string_view CentrePrompt, std::string_view SizePrompt) {
    TChoosing Busy;
    // This also covers a nil view, for which ChooseLocation answers false.
    if (!ChooseLocation(Board, View, X1, Y1, CentrePrompt)) return false;
    ShowStatusText2(SizePrompt);
    // Both corners start on the centre, which is how the process learns it: it has no centre
    // parameter and works it out from the corners.
    X2 = X1;
    Y2 = Y1;
    TProcessGraphicallyDefineRectByCenter Process(Board, View, X1, Y1, X2, Y2);
    if (!Process.Execute()) return false;
    X1 = Process.RectX1;
    Y1 = Process.RectY1;
    X2 = Process.RectX2;
    Y2 = Process.RectY2;
    Order(X1, Y1, X2, Y2);
    return true;
}

// ---- Objects ---------------------------------------------------------------------------------------

namespace {

constexpr ObjectSet Bits(std::initializer_list<TObjectId> Ids) {
    ObjectSet S = 0;
    for (TObjectId Id : Ids) S |= ObjectBit(Id);
    return S;
}

LayerSet SignalAndMultiLayers() {
    // The net and component choosers search the multi-layer besides layers 1 to 32; the track
    // chooser keeps to 1 to 32.
    LayerSet L = LayerSet::Range(1, 32);
    L.Include(eMultiLayer);
    return L;
}

// Asks for locations until the answer finds something or the user cancels.
template <class F>
bool ChooseUntil(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Prompt, TPrimitive*& Found, F&& At) {
    Found = nullptr;
    for (;;) {
        Coord X = 0, Y = 0;
        if (!ChooseLocation(&Board, &View, X, Y, Prompt)) return false;
        // A nil answer means nothing suitable and leads to another prompt, so callers reject an
        // object by returning nil. Found is therefore nil whenever the result is false.
        if ((Found = At(X, Y))) return true;
    }
}

}  // namespace

bool GraphicallyChooseObject(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Object, ObjectSet Objects) {
    return ChooseUntil(Board, View, "Choose object", Object, [&](Coord X, Coord Y) {
        // A popup dismissed by the user also answers nil, so it leads to a new location prompt and
        // does not end the command.
        return TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, 2, LayerSet::Range(1, 75), Objects, X, Y);
    });
}

bool GraphicallyChooseTrackOrArc(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Primitive) {
    // Fills qualify as well as tracks and arcs.
    static constexpr ObjectSet Routed = Bits({eArcObject, eTrackObject, eFillObject});
    return ChooseUntil(Board, View, "Choose routed track or arc", Primitive, [&](Coord X, Coord Y) -> TPrimitive* {
        TPrimitive* P =
            TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, 2, LayerSet::Range(1, 32), Routed, X, Y);
        // Objects without a net are turned down, and the user is asked for another location.
        return P && P->GetInNet() && P->Net ? P : nullptr;
    });
}

bool GraphicallyChooseNet(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Net) {
    static constexpr ObjectSet Electrical =
        Bits({eArcObject, ePadObject, eViaObject, eTrackObject, eFillObject, eConnectionObject, eRuleObject});
    return ChooseUntil(
        Board, View, "Choose electrical object or connection", Net, [&](Coord X, Coord Y) -> TPrimitive* {
            TPrimitive* P =
                TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, 2, SignalAndMultiLayers(), Electrical, X, Y);
            if (!P) {
                std::string Name;
                // Giving up the name question, or naming a net the board lacks, returns to the
                // location prompt; only a cancel there ends the choice.
                if (!AskNetName(Name)) return nullptr;
                P = Board.FindNetByName(Name);
                if (!P) return nullptr;
            }
            // Nets are not among the kinds picked, so this serves the lookup by name. A picked
            // object answers with its net, and one without a net makes the loop ask again.
            if (P->ObjectId == eNetObject) return P;
            return static_cast<TPrimitive*>(P->Net);
        });
}

bool GraphicallyChooseComponent(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Component) {
    static constexpr ObjectSet Parts = Bits({eArcObject, ePadObject, eViaObject, eTrackObject, eFillObject,
                                             eConnectionObject, eComponentObject, eRuleObject});
    return ChooseUntil(Board, View, "Choose component", Component, [&](Coord X, Coord Y) -> TPrimitive* {
        TPrimitive* P =
            TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, 2, SignalAndMultiLayers(), Parts, X, Y);
        if (!P) return static_cast<TPrimitive*>(AskComponentByDesignator(Board));
        // A component picked directly is the answer itself. A primitive answers with its owning
        // component; a free one gives nil and the user is asked again.
        if (P->ObjectId == eComponentObject) return P;
        return P->GetInComponent() ? static_cast<TPrimitive*>(P->Component) : nullptr;
    });
}

// ---- Measuring -----------------------------------------------------------------------------------

TProcessGraphicallyMeasureDistance::TProcessGraphicallyMeasureDistance(TBoard* Board, IPCBGraphicalViewInterface* View)
    : TModalEventHandler(Board, View, 0, 0, PlaneMax, PlaneMax) {
    // The view's location is brought to the mouse before it is read as the start point; in the
    // other order the measure would start from the earlier location.
    if (View) View->LocationFromMouse();
    ViewCursor(View, MeasureStartX, MeasureStartY);
    MeasureEndX = MeasureStartX;
    MeasureEndY = MeasureStartY;
    ShowStickyStatus(Board, "Select Measure End Point");
}

// Pairs with the sticky text set in the constructor, so the prompt goes away after a commit and a
// cancel alike.
TProcessGraphicallyMeasureDistance::~TProcessGraphicallyMeasureDistance() { ClearStickyStatus(Board); }

void TProcessGraphicallyMeasureDistance::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    ViewCursor(View, MeasureEndX, MeasureEndY);
    if (Board)
        SetStatusPaneText(3,
                          MeasureDistanceReport(MeasureStartX, MeasureStartY, MeasureEndX, MeasureEndY, *Board, false));
}

void TProcessGraphicallyMeasureDistance::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Board || !View) return;
    // Nothing to draw when the line lies wholly beyond one edge of the window.
    const bool Left = MeasureStartX < View->GetWindowLeft() && MeasureEndX < View->GetWindowLeft();
    const bool Right = MeasureStartX > View->GetWindowRight() && MeasureEndX > View->GetWindowRight();
    const bool Below = MeasureStartY < View->GetWindowBottom() && MeasureEndY < View->GetWindowBottom();
    const bool Above = MeasureStartY > View->GetWindowTop() && MeasureEndY > View->GetWindowTop();
    // A quick rejection only: with the left edge at 100, ends at X 50 and 80 are skipped. A line
    // passing a corner outside the window, with one end to the left and the other above, is still
    // drawn.
    if (Left || Right || Below || Above) return;
    BeginXorFeedback(*Board);
    ViewServices().DrawLineOutline(*Board, MeasureStartX, MeasureStartY, MeasureEndX, MeasureEndY, 1);
}

void TProcessGraphicallyMeasureDistance::Commit() {
    // Reports the end point stored by the last AfterDispatch, without reading the cursor again.
    if (Board)
        ShowInformation(MeasureDistanceReport(MeasureStartX, MeasureStartY, MeasureEndX, MeasureEndY, *Board, true));
}

bool MeasureDistance(TBoard& Board, IPCBGraphicalViewInterface& View) {
    // The constructor already fixes the start point, so the user is asked for the end point only.
    TProcessGraphicallyMeasureDistance Process(&Board, &View);
    return Process.Execute();
}

}  // namespace trazelle
