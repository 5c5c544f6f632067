// What the special strings of board texts and the edit of a component's texts ask of the
// server, the host and the views: today's date and the time as the host writes them, the
// host's forms of a file name, and the repaint of one primitive in the board's views. The
// server installs its implementation; until then there is no host: the texts are empty and
// nothing is repainted.
#pragma once

#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;

class TTextServices {
public:
    virtual ~TTextServices() = default;
    virtual std::string CurrentDateText() { return {}; }
    virtual std::string CurrentTimeText() { return {}; }
    // The host's short path form of a file name; empty when the host does not offer it.
    virtual std::string FilePathInShort(std::string_view /*Path*/) { return {}; }
    // The file name without its folder; empty when the host does not offer it.
    virtual std::string ExtractWholeFileNameFromPath(std::string_view /*Path*/) { return {}; }
    // The board's view manager invalidates the primitive's screen area in every view.
    virtual void RepaintPrimitive(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
};

// Installs the implementation (not owned); nil restores the default.
TRAZELLE_SERVICE_SLOT(TTextServices, TextServices)

}  // namespace trazelle
