// The host's progress display as the board model uses it. The server installs its
// implementation; until then there is no progress bar and every call does nothing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TProgressServices {
public:
    virtual ~TProgressServices() = default;
    // Remembers the caption, shows the progress bar and writes the caption to the status bar.
    virtual void PercentBegin(std::string_view /*Caption*/) {}
    // Restarts the progress with the remembered caption and a total number of steps.
    virtual void PercentSetTotal(Integer /*Count*/) {}
    // One step further while a progress runs.
    virtual void PercentStep() {}
    // N steps further at once while a progress runs (a reader advancing by the bytes it read).
    virtual void PercentStepBy(Integer /*Count*/) {}
    // Hides the progress bar.
    virtual void PercentEnd() {}
};

TRAZELLE_SERVICE_SLOT(TProgressServices, ProgressServices)

inline void PercentBegin(std::string_view Caption) { ProgressServices().PercentBegin(Caption); }
inline void PercentSetTotal(Integer Count) { ProgressServices().PercentSetTotal(Count); }
inline void PercentStep() { ProgressServices().PercentStep(); }
inline void PercentEnd() { ProgressServices().PercentEnd(); }

}  // namespace trazelle
