// The system options' frame for a board's design-rule-check options (TDRCOptions_Frame), as
// the board asks for it. The frame is a control of the screen layer, which the model only
// names: it hands the frame on to its caller without touching it. The options dialogs install
// their implementation; until then no frame can be made and the answer is nil.
#pragma once

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TBoard;

class TDRCOptionsFrameServices {
public:
    virtual ~TDRCOptionsFrameServices() = default;
    // A new, empty DRC options frame placed in Parent. Owner frees it with itself; without an
    // owner the caller frees it. Nil when the options dialogs are missing.
    virtual platform::TFrame* CreateDRCOptionsFrame(platform::TComponent* /*Owner*/,
                                                    platform::TWinControl* /*Parent*/) {
        return nullptr;
    }
    // Loads the board's DRC options into a frame made by CreateDRCOptionsFrame.
    virtual void LoadDRCOptions(platform::TFrame& /*Frame*/, TBoard& /*Board*/) {}
};

namespace drc_options_frame_services_detail {
inline TDRCOptionsFrameServices DefaultServices;
inline TDRCOptionsFrameServices* Installed = nullptr;
}  // namespace drc_options_frame_services_detail

// Installs the implementation (not owned); nil restores the missing-dialog default.
inline void InstallDRCOptionsFrameServices(TDRCOptionsFrameServices* S) {
    drc_options_frame_services_detail::Installed = S;
}
inline void ResetDRCOptionsFrameServices() { drc_options_frame_services_detail::Installed = nullptr; }
inline TDRCOptionsFrameServices& DRCOptionsFrameServices() {
    return drc_options_frame_services_detail::Installed ? *drc_options_frame_services_detail::Installed
                                                        : drc_options_frame_services_detail::DefaultServices;
}

}  // namespace trazelle
