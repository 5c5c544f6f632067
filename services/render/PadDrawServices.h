// What the board model tells the pad drawer: it remembers the last pad it drew between calls,
// and a pad that is being destroyed must not stay remembered. The rendering subsystem
// installs its implementation; until then there is no drawer and nothing to forget.
#pragma once

namespace trazelle {

class TPad;

class TPadDrawServices {
public:
    virtual ~TPadDrawServices() = default;
    // Called by the pad's destructor: a memo naming Pad returns to its neutral value.
    virtual void PadDestroyed(const TPad* /*Pad*/) {}
};

namespace pad_draw_services_detail {
inline TPadDrawServices DefaultServices;
inline TPadDrawServices* Installed = nullptr;
}  // namespace pad_draw_services_detail

inline void InstallPadDrawServices(TPadDrawServices* S) { pad_draw_services_detail::Installed = S; }
inline TPadDrawServices& PadDrawServices() {
    return pad_draw_services_detail::Installed ? *pad_draw_services_detail::Installed
                                               : pad_draw_services_detail::DefaultServices;
}

}  // namespace trazelle
