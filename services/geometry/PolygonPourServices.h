// The pour of one polygon, as TPoly::Rebuild runs it: removes the old pour children from board
// and polygon and adds the new ones. The pour lives in the geometry above the model
// (geometry/PolyPour), which installs it at module start-up; without it nothing is poured and
// Rebuild keeps the polygon's repour mark.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TPoly;

class TPolygonPourServices {
public:
    virtual ~TPolygonPourServices() = default;
    virtual void PourPolygon(TPoly& /*Polygon*/) {}
};

TRAZELLE_SERVICE_SLOT(TPolygonPourServices, PolygonPourServices)

}  // namespace trazelle
