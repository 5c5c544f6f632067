// What interactive commands ask of the graphical editor and the view: letting the user choose
// a point in the view (the prompt shows in the status bar), and the view's object at a point.
// The editor installs its implementation.
//
// Without one the user cannot choose: every choice is cancelled and no object is found.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

#include <string_view>
#include <utility>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TChooseLocationServices {
public:
    virtual ~TChooseLocationServices() = default;
    // True with the chosen point; false when the user cancelled.
    virtual bool ChooseLocation(IPCBGraphicalViewInterface* /*View*/, std::string_view /*Prompt*/, Coord& /*X*/,
                                Coord& /*Y*/) {
        return false;
    }
    // A rectangle by two corners, the second shown as a rectangle while it follows the cursor;
    // true with X1 <= X2 and Y1 <= Y2. The default asks for two locations.
    virtual bool ChooseRectangleByCorners(IPCBGraphicalViewInterface* View, std::string_view FirstPrompt,
                                          std::string_view SecondPrompt, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
        if (!ChooseLocation(View, FirstPrompt, X1, Y1) || !ChooseLocation(View, SecondPrompt, X2, Y2)) return false;
        if (X2 < X1) std::swap(X1, X2);
        if (Y2 < Y1) std::swap(Y1, Y2);
        return true;
    }
    // The view's object search (mode 2) at the point on the layers and of the object ids; nil
    // when none.
    virtual TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface* /*View*/, Coord /*X*/, Coord /*Y*/,
                                      const LayerSet& /*Layers*/, ObjectSet /*Objects*/) {
        return nullptr;
    }
    // The board editor's point pick: the board's preferred primitive under the point on the
    // layers and of the object ids that the edit action (Mode) may edit; nil when none.
    virtual TPrimitive* PickObjectAtPoint(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/, Integer /*Mode*/,
                                          const LayerSet& /*Layers*/, ObjectSet /*Objects*/, Coord /*X*/, Coord /*Y*/) {
        return nullptr;
    }
    // The pick of the edit action without asking: the preferred one of the objects it may
    // take under the point (for a highlight that follows the pointer); nil when none.
    virtual TPrimitive* PreferredObjectToPick(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/, Integer /*Mode*/,
                                              const LayerSet& /*Layers*/, ObjectSet /*Objects*/, Coord /*X*/,
                                              Coord /*Y*/) {
        return nullptr;
    }
    // The same question without asking: the object the pick would take at once, or the
    // preferred one of those visible under the point (for the status line); nil when none.
    virtual TPrimitive* PreferredObjectAtPoint(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/,
                                               const LayerSet& /*Layers*/, Coord /*X*/, Coord /*Y*/) {
        return nullptr;
    }
    // Whether the pick of the edit action (Mode) finds any object at the point, without asking
    // which one.
    virtual bool AnyObjectAtPoint(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/, Integer /*Mode*/,
                                  const LayerSet& /*Layers*/, ObjectSet /*Objects*/, Coord /*X*/, Coord /*Y*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TChooseLocationServices, ChooseLocationServices)

inline bool ChooseLocation(IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y) {
    return ChooseLocationServices().ChooseLocation(View, Prompt, X, Y);
}

}  // namespace trazelle
