// The splitter bar between the flat panels: it paints nothing of its own (the bar shows what
// lies behind it); sizing and dragging are the platform splitter's.
#pragma once

#include "platform/gui/StdCtrls.h"

namespace trazelle {

class TXPSplitter : public platform::TSplitter {
public:
    explicit TXPSplitter(platform::TComponent* AOwner) : TSplitter(AOwner) {}
};

}  // namespace trazelle
