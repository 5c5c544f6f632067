// The attribute edit processes: one geometric attribute of one primitive changes while the
// user drags one of its handles (an arc's radius, end angles or centre; an arc as a quarter
// circle ending at the cursor; one end of a track; a side, corner or the rotation of a fill).
// Each runs as one change of the primitive: its begin-modify event, the process, then
// end-modify when it committed or modify-cancelled when it did not; a cancelled run restores
// the primitive exactly. A process that cannot be made answers false and sends no event.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle {

class TPrimitive;
class IPCBGraphicalViewInterface;

// The arc modes.
namespace ArcMode {
constexpr Byte Radius = 0;
constexpr Byte StartAngle = 1;
constexpr Byte EndAngle = 2;
constexpr Byte Centre = 3;
}  // namespace ArcMode

// The ends of a track.
namespace TrackEnd {
constexpr Byte First = 0;
constexpr Byte Second = 1;
}  // namespace TrackEnd

// Each answers whether the edit committed.
bool EditArcAttribute(TPrimitive& Arc, Byte Mode, IPCBGraphicalViewInterface* View);
bool EditArcByEndPoint(TPrimitive& Arc, IPCBGraphicalViewInterface* View);
bool EditTrackEnd(TPrimitive& Track, Byte End, IPCBGraphicalViewInterface* View);
// Handle 0 to 8: the sides X1, Y2, X2, Y1; the corners 1, 4, 2, 3; the rotation.
bool EditFillHandle(TPrimitive& Fill, Byte Handle, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
