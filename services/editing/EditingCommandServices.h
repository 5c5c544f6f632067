// The editing and placement processes as graphical editing carries them out (changing, moving,
// rotating, flipping, breaking, cutting, measuring and exploding objects; placing arcs,
// tracks, vias, pads, fills, texts, coordinates, dimensions, polygons, split planes, rooms,
// board outlines and components; manual routing). Not available until editing installs it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, EditingCommandServices)

}  // namespace trazelle
