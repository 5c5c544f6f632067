// The host-styled message boxes: owned by the host's main window, with the host's captions.
#pragma once

#include <string>

#include "platform/core/MessageBox.h"
#include "server/ModuleServices.h"

namespace trazelle {

// Captioned "Confirm", question icon, Yes and No; true when the user answers Yes.
inline bool ConfirmYesNo(const std::string& Text) {
    return platform::MessageBox(GetHostMainWindow(), Text, platform::CaptionConfirm,
                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

inline void ShowInformation(const std::string& Text) {
    platform::MessageBox(GetHostMainWindow(), Text, platform::CaptionInformation,
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

inline void ShowWarning(const std::string& Text) {
    platform::MessageBox(GetHostMainWindow(), Text, platform::CaptionWarning,
                         platform::MB_OK | platform::MB_ICONWARNING);
}

inline void ShowError(const std::string& Text) {
    platform::MessageBox(GetHostMainWindow(), Text, platform::CaptionError, platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace trazelle
