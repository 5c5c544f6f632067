// The view notifications the board model sends through its board's view manager, and the
// placement services of the interactive editors. The server installs its implementation;
// until then there are no views: notices reach nobody and there is no cursor to place at.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "services/ServiceSlot.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

enum class TViewNotice : Byte { Hide, Show, Invert, ScreenDisplay };

// The view operations of the Zoom process.
enum class TZoomAction {
    RedrawCurrent,
    In,
    Out,
    Area,
    All,
    Board,
    Sheet,
    Last,
    MicroIn,
    MicroOut,
    Pan,
    Point,
    Redraw,
    Selected,
    Filtered,
    ToLevel
};
// The cursor steps of the MoveCursor process: one grid step or ten.
enum class TCursorStep { Up, Down, Left, Right, Up10, Down10, Left10, Right10 };
// The layer steps of the SetCurrentLayer process.
enum class TLayerStep { Next, Previous, NextSignal, PreviousSignal };

class TViewServices {
public:
    virtual ~TViewServices() = default;
    virtual void Notify(TBoard& /*Board*/, TPrimitive& /*Object*/, TViewNotice /*Notice*/, Integer /*A*/,
                        Integer /*B*/) {}
    // The view manager announces that the layers changed.
    // The drawing notifications of a modal process's feedback: the modal edit begins (39,
    // after every event) and ends (40), the display mode (25; 3 draws in exclusive-or), the
    // drawing colour (17), a rectangle outline (29) and a turned rectangle by its four corners
    // (32).
    virtual void ModalEditBegin(TBoard& /*Board*/) {}
    virtual void ModalEditEnd(TBoard& /*Board*/) {}
    virtual void SetDisplayMode(TBoard& /*Board*/, Byte /*Mode*/) {}
    virtual void SetDrawColor(TBoard& /*Board*/, Cardinal /*Color*/) {}
    virtual void DrawRectangle(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/) {}
    virtual void DrawRotatedRect(TBoard& /*Board*/, const Coord (&/*X*/)[4], const Coord (&/*Y*/)[4]) {}
    // The outline drawings of the choosing and outline processes: a dotted focus rectangle
    // (33), the outline of a track (30) and of an arc (31).
    virtual void DrawFocusRect(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/) {}
    virtual void DrawLineOutline(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/,
                                 Coord /*Width*/) {}
    virtual void DrawArc(TBoard& /*Board*/, Coord /*X*/, Coord /*Y*/, double /*StartAngle*/, double /*EndAngle*/,
                         Coord /*Radius*/, Coord /*Width*/) {}
    // The indicator drawings of the reconnector: a line (26), an octagon (27) and a circle (28).
    virtual void DrawLine(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/, Coord /*Width*/) {}
    virtual void DrawOctagon(TBoard& /*Board*/, Coord /*X*/, Coord /*Y*/, Coord /*XSize*/, Coord /*YSize*/,
                             double /*Angle*/) {}
    virtual void DrawCircle(TBoard& /*Board*/, Coord /*X*/, Coord /*Y*/, Coord /*Radius*/) {}
    virtual void LayersChanged(TBoard& /*Board*/) {}
    // Makes a layer visible in the view.
    virtual void ShowLayer(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) {}
    // The view's cursor location; false when it has none.
    virtual bool GetCursorLocation(IPCBGraphicalViewInterface& /*View*/, Coord& /*X*/, Coord& /*Y*/) { return false; }
    // The interactive editor of the object's kind places it: 2 completed, 1 cancelled,
    // 0 a step failed (also the answer without an editor).
    virtual Integer PlaceInteractively(TPrimitive& /*Object*/, IPCBGraphicalViewInterface& /*View*/) { return 0; }
    // The view manager refreshes the selection display and updates the views now.
    virtual void RefreshSelectionDisplay(TBoard& /*Board*/) {}

    // ---- the board view as the process commands drive it ----------------------------------------
    // The board view that a process context (the view in which the user gave the command) is;
    // nil when it is none. False when there are no board views in this version at all.
    virtual bool GraphicalViewOf(platform::IUnknown* /*Context*/, IPCBGraphicalViewInterface*& View) {
        View = nullptr;
        return false;
    }
    // The operations below answer false when the view does not offer them in this version.
    // Zoom operations that read parameters take them from Parameters ("ZoomLevel", the corners).
    virtual bool Zoom(IPCBGraphicalViewInterface& /*View*/, TZoomAction /*Action*/, const std::string& /*Parameters*/) {
        return false;
    }
    virtual bool MoveCursor(IPCBGraphicalViewInterface& /*View*/, TCursorStep /*Step*/) { return false; }
    virtual bool GetCurrentLayer(IPCBGraphicalViewInterface& /*View*/, Integer& /*Layer*/) { return false; }
    virtual bool SetCurrentLayer(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) { return false; }
    virtual bool StepCurrentLayer(IPCBGraphicalViewInterface& /*View*/, TLayerStep /*Step*/) { return false; }
    // Redraws as the preferences say after the current layer changed.
    virtual void CurrentLayerChanged(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/) {}
    // The board location last under the mouse; false when the view has none.
    virtual bool GetMouseLocation(IPCBGraphicalViewInterface& /*View*/, Coord& /*X*/, Coord& /*Y*/) { return false; }
    // The object at the location among the layers and object ids (pick mode 1 move, 2 change,
    // 3 delete, 4 toggle selection), the user choosing from a list when several qualify; nil
    // when none.
    virtual TPrimitive* PickPrimitiveAt(IPCBGraphicalViewInterface& /*View*/, Coord /*X*/, Coord /*Y*/,
                                        Integer /*Mode*/, const LayerSet& /*Layers*/, ObjectSet /*Objects*/) {
        return nullptr;
    }
};

TRAZELLE_SERVICE_SLOT(TViewServices, ViewServices)

}  // namespace trazelle
