// The text clipboard. Headless it is one process-wide text; with a display it is also the
// system clipboard, so text moves between the program and others.
#pragma once

#include <string>

namespace platform {

class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& Text);
    bool HasText() const { return !AsText().empty(); }
    void Clear() { SetAsText(std::string()); }
};

TClipboard& Clipboard();

}  // namespace platform
