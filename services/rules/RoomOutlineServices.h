// What the room drawer reads of a room, the region of a confinement rule (rule kind 22): its
// outline, layer, name and reference point. The rules unit installs its implementation; until
// then no rule answers as a room and rooms draw nothing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>

namespace trazelle {

class TPrimitive;
struct TPolySegment;

struct TRoomOutline {
    // Records 0 .. Count, the last repeating the first (as a polygon keeps its outline).
    const TPolySegment* Segments = nullptr;
    Integer Count = 0;
    TLayer Layer = 0;  // TopLayer or BottomLayer
    std::string Name;  // the rule's name
    Coord RefX = 0, RefY = 0;  // the rule's reference point
};

class TRoomOutlineServices {
public:
    virtual ~TRoomOutlineServices() = default;
    // False unless Rule is a room with an outline; then Out describes it.
    virtual bool GetRoomOutline(const TPrimitive& /*Rule*/, TRoomOutline& /*Out*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TRoomOutlineServices, RoomOutlineServices)

}  // namespace trazelle
