// The host's progress display as the board model uses it. The server installs its
// implementation; until then there is no progress bar and every call does nothing.
#pragma once

#include <string_view>

#include "model/base/BaseType.h"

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
    // Hides the progress bar.
    virtual void PercentEnd() {}
};

namespace progress_services_detail {
inline TProgressServices DefaultServices;
inline TProgressServices* Installed = nullptr;
}  // namespace progress_services_detail

inline void InstallProgressServices(TProgressServices* S) { progress_services_detail::Installed = S; }
inline void ResetProgressServices() { progress_services_detail::Installed = nullptr; }
inline TProgressServices& ProgressServices() {
    return progress_services_detail::Installed ? *progress_services_detail::Installed
                                               : progress_services_detail::DefaultServices;
}

inline void PercentBegin(std::string_view Caption) { ProgressServices().PercentBegin(Caption); }
inline void PercentSetTotal(Integer Count) { ProgressServices().PercentSetTotal(Count); }
inline void PercentStep() { ProgressServices().PercentStep(); }
inline void PercentEnd() { ProgressServices().PercentEnd(); }

}  // namespace trazelle
