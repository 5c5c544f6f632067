#include "editing/AttributeEdit.h"

namespace trazelle {

bool EditArcAttribute(TPrimitive&, Byte, IPCBGraphicalViewInterface*) { return false; }
bool EditArcByEndPoint(TPrimitive&, IPCBGraphicalViewInterface*) { return false; }
bool EditTrackEnd(TPrimitive&, Byte, IPCBGraphicalViewInterface*) { return false; }
bool EditFillHandle(TPrimitive&, Byte, IPCBGraphicalViewInterface*) { return false; }

}  // namespace trazelle
