// Copper electrically joined to a starting object by touching, whatever the nets are called.
//
// SelectConnectedCopper follows touching copper over the signal layers and MultiLayer (and,
// when asked, through the internal planes: pads and vias joined to the same plane region) and
// either selects what it reaches as it goes or hands it back. CollectPhysicalConnection follows
// the touching members of one net from a track or arc and stops at pads: the routed connection
// between two pads. Both expand one reached object at a time through an area query limited to
// that object's bounding rectangle.
#pragma once

#include "platform/core/Messages.h"

#include <vector>

namespace trazelle {

class TPrimitive;
class IPCBGraphicalViewInterface;

// From Start (nothing for nil, a start off a board, a rule or a keep-out). With Collected the
// reached copper (arcs to connections and rules on the signal layers and MultiLayer) is
// appended to it and nothing is selected; without it every reached object is selected and
// shown. Esc, confirmed, stops the walk with what was reached so far. False when nothing was
// walked.
bool SelectConnectedCopper(TPrimitive* Start, bool ThroughPlanes, std::vector<TPrimitive*>* Collected);

// The members of Start's net joined to it through touching copper, the walk stopping at pads
// (which are never taken): appended to Members, and left selected while every other member of
// the net is deselected. False for nil or a start without a net.
bool CollectPhysicalConnection(TPrimitive* Start, std::vector<TPrimitive*>& Members);

// The same members, the selection left alone.
bool CollectNetCopperToPads(TPrimitive* Start, std::vector<TPrimitive*>& Members);

// The physical connection of Start, each member selected only where the view shows it.
void SelectPhysicalConnection(TPrimitive* Start, IPCBGraphicalViewInterface* View);

// The Esc check between two steps of a walk: lets the views paint and asks "Confirm Abort
// Process" for an Esc; Confirmed answers true once the user said Yes. Nothing else runs (no
// command can change the board under a walk): other keys are dropped, and an Esc answered No
// goes back to the queue when the check ends, after the walk.
class TWalkEscapeCheck {
public:
    TWalkEscapeCheck() = default;
    ~TWalkEscapeCheck();
    TWalkEscapeCheck(const TWalkEscapeCheck&) = delete;
    TWalkEscapeCheck& operator=(const TWalkEscapeCheck&) = delete;

    bool Confirmed();

private:
    std::vector<platform::MSG> Kept;
    bool Aborted = false;
};

}  // namespace trazelle
