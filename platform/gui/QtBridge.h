// For use inside platform/gui only: the meeting point of the device contexts and Qt.
// Nothing outside platform/gui includes this header.
#pragma once

#include "platform/gui/DeviceContext.h"

#include <QImage>
#include <memory>
#include <string>

namespace platform::gui {

// Makes sure one Qt application object exists (a QApplication, so that widgets work too),
// created with the offscreen platform when no display is available. Safe to call often.
void EnsureQtApplication();

// A window context drawing into Image, which the caller owns and keeps alive (and at the
// same address) for the context's lifetime. Image may be resized between paints; the context
// reads its size on every call. Images not in a 32-bit format are converted to
// Format_RGB32 on first use.
std::unique_ptr<TDeviceContext> CreateImageDC(QImage* Image);

// The image a raster context draws into (its selected bitmap or its window image); nullptr
// for a recording context or a stale handle.
QImage* ImageOfDC(HDC Dc);
QImage* ImageOfBitmap(HBITMAP Bitmap);
// A new bitmap object holding a copy of Image (converted to Format_RGB32).
HBITMAP BitmapFromImage(const QImage& Image);

// Colour conversions between COLORREF (red low) and Qt's 0xAARRGGBB.
inline unsigned ColorRefToRgb32(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF Rgb32ToColorRef(unsigned p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

// Writes Image as a PNG file: to a temporary file first, renamed over Path only when
// complete. Throws EInOutError on failure.
void SaveImagePng(const QImage& Image, const std::string& Path);

}  // namespace platform::gui
