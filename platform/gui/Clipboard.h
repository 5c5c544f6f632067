// The clipboard of texts and pictures. Headless it is one process-wide text and one picture;
// with a display it is also the system clipboard, so text and pictures move between the
// program and others.
#pragma once

#include "platform/gui/Gdi.h"

#include <string>

namespace platform {

class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& Text);
    bool HasText() const { return !AsText().empty(); }
    void Clear() { SetAsText(std::string()); }
    // Puts a copy of the bitmap on the clipboard as a picture (the caller keeps its bitmap).
    void SetAsBitmap(HBITMAP Bitmap);
    // A new bitmap with the picture of the clipboard (the caller deletes it); null when the
    // clipboard holds no picture.
    HBITMAP AsBitmap() const;
    bool HasBitmap() const;
};

TClipboard& Clipboard();

}  // namespace platform
