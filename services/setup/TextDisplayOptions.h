// The display option of the system preferences that decides how board texts show special
// strings. The preferences unit installs its implementation; until then the option has its
// default (off: texts show their strings as stored).
#pragma once

namespace trazelle {

class TTextDisplayOptions {
public:
    virtual ~TTextDisplayOptions() = default;
    // "Convert Special Strings": texts show special strings converted.
    virtual bool DisplaySpecialStrings() { return false; }
};

namespace text_display_options_detail {
inline TTextDisplayOptions DefaultOptions;
inline TTextDisplayOptions* Installed = nullptr;
}  // namespace text_display_options_detail

inline void InstallTextDisplayOptions(TTextDisplayOptions* O) { text_display_options_detail::Installed = O; }
inline TTextDisplayOptions& TextDisplayOptions() {
    return text_display_options_detail::Installed ? *text_display_options_detail::Installed
                                                  : text_display_options_detail::DefaultOptions;
}

}  // namespace trazelle
