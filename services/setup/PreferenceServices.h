// The system preferences that the board model reads. The preferences unit installs its
// implementation; until then every answer is the preference's default.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TPreferenceServices {
public:
    virtual ~TPreferenceServices() = default;
    // The display mode of an object id; 2 means hidden. Default: shown (0).
    virtual Integer GetDisplayMode(Integer /*ObjectId*/) { return 0; }
    // Online design-rule checking; default on.
    virtual bool DoOnlineDRC() { return true; }
    // Highlight with the net colours; default off.
    virtual bool UseNetColorsForHighlight() { return false; }
    // Locked objects cannot be moved; default off.
    virtual bool ProtectLockedObjects() { return false; }
    // The preference colour of a layer 1..82; default black.
    virtual Cardinal GetSystemLayerColor(Integer /*Layer*/) { return 0; }
    // The two display options that together suppress the from-to view refresh; default off.
    virtual bool SuppressFromToRefresh() { return false; }
    // The most undo steps kept ("UndoRedoStackSize"); 0 switches undo off. Default 30.
    virtual Integer UndoRedoStackSize() { return 30; }
    // When to ask before repouring polygons ("PolygonRepour"): 0 always ask, 1 ask only for
    // large pours, 2 never ask. Default 0.
    virtual Integer PolygonRepour() { return 0; }
    // The count of pour primitives from which a repour is large ("PolygonThreshold"); default 5000.
    virtual Integer PolygonThreshold() { return 5000; }
};

TRAZELLE_SERVICE_SLOT(TPreferenceServices, PreferenceServices)

inline constexpr Integer DisplayModeHidden = 2;

}  // namespace trazelle
