// Letting the user point at something on the board for another command: a location, a
// rectangle by two corners or by its centre, an object of given kinds, a routed track, a net,
// a component. Each runs a small modal process with its prompt in the status bar's prompt
// pane and changes nothing on the board. The distance measure's process lives here too.
#pragma once

#include "editing/ModalEventHandler.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The board the view shows; nil when the view is no board view.
TBoard* BoardOfView(IPCBGraphicalViewInterface* View);
// The view's (snapped) cursor location; (0, 0) without a view.
void ViewCursor(IPCBGraphicalViewInterface* View, Coord& X, Coord& Y);

// One point: the snapped cursor at the finishing click or Enter. Commits without a move, so a
// click on the spot where the cursor already is chooses that spot.
class TProcessGraphicallyChooseLocation : public TModalEventHandler {
public:
    TProcessGraphicallyChooseLocation(TBoard* Board, IPCBGraphicalViewInterface* View, Coord X, Coord Y);
    void AfterDispatch() override;

    Coord LocationX, LocationY;
};

// The second corner of a rectangle follows the cursor; the rectangle shows as a dotted focus
// rectangle.
class TProcessGraphicallyDefineRectByCorner : public TModalEventHandler {
public:
    TProcessGraphicallyDefineRectByCorner(TBoard* Board, IPCBGraphicalViewInterface* View, Coord X1, Coord Y1, Coord X2,
                                          Coord Y2);
    void AfterDispatch() override;
    void DrawFeedback() override;

    Coord RectX1, RectY1, RectX2, RectY2;
};

// The rectangle stays symmetric about its centre with the cursor on one corner.
class TProcessGraphicallyDefineRectByCenter : public TProcessGraphicallyDefineRectByCorner {
public:
    using TProcessGraphicallyDefineRectByCorner::TProcessGraphicallyDefineRectByCorner;
    void AfterDispatch() override;
};

// The end point of a distance measure follows the cursor from the start point, with the
// distance in the status bar; the commit shows the long report in an information box.
class TProcessGraphicallyMeasureDistance : public TModalEventHandler {
public:
    TProcessGraphicallyMeasureDistance(TBoard* Board, IPCBGraphicalViewInterface* View);
    ~TProcessGraphicallyMeasureDistance() override;
    void AfterDispatch() override;
    void DrawFeedback() override;
    void Commit() override;

    Coord MeasureStartX, MeasureStartY, MeasureEndX, MeasureEndY;
};

// True with the chosen point; false when the user cancelled (X, Y then hold the cursor at the
// cancel).
bool ChooseLocation(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X, Coord& Y, std::string_view Prompt);
// A rectangle by two corners, each taken from "Location1.X", "Location1.Y", "Location2.X",
// "Location2.Y" of the parameters (in the board's unit, relative to its origin) where given
// and asked for otherwise. On true X1 <= X2 and Y1 <= Y2.
bool ChooseRectangleByCorners(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X1, Coord& Y1, Coord& X2,
                              Coord& Y2, std::string_view FirstPrompt, std::string_view SecondPrompt,
                              std::string_view Parameters);
// A rectangle about a chosen centre.
bool ChooseRectangleByCenter(TBoard* Board, IPCBGraphicalViewInterface* View, Coord& X1, Coord& Y1, Coord& X2,
                             Coord& Y2, std::string_view CentrePrompt, std::string_view SizePrompt);

// The choosers ask again after a click where nothing suitable lies, until the user cancels.
bool GraphicallyChooseObject(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Object, ObjectSet Objects);
bool GraphicallyChooseTrackOrArc(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Primitive);
// A net (the chosen object's net); a click on empty board asks for a net name.
bool GraphicallyChooseNet(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Net);
// A component (the chosen object's component); a click on empty board asks for a designator.
bool GraphicallyChooseComponent(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Component);

// Runs the distance measure from the view's cursor; true when the user committed.
bool MeasureDistance(TBoard& Board, IPCBGraphicalViewInterface& View);

// Installs the location and rectangle choices and the object choosers in their seams, and
// takes them out again.
void InstallChooseServices();
void ResetChooseServices();

}  // namespace trazelle
