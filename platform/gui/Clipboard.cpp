/*
 * Keeps the last text and picture set by the program in process memory and also passes them to the
 * desktop clipboard when there is one. Reads ask the desktop clipboard first and use the stored
 * copies only without it, so content from other programs is seen. Guard protects the stored copies
 * and is released before a write goes to the desktop clipboard.
 */
#include "platform/gui/Clipboard.h"

#include "platform/gui/ControlsQt.h"
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <mutex>

namespace platform {

namespace {
std::mutex Guard;
std::string Text;
QImage Picture;
// The system clipboard exists only with a real display (not on the offscreen platform).
QClipboard* SystemClipboard() {
    if (!qApp || QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
        return nullptr;
    return QGuiApplication::clipboard();
}
}  // namespace

std::string TClipboard::AsText() const {
    if (QClipboard* C = SystemClipboard()) return FromQt(C->text());
    std::lock_guard Lock(Guard);
    return Text;
}

void TClipboard::SetAsText(const std::string& Value) {
    {
        std::lock_guard Lock(Guard);
        Text = Value;
    }
    if (QClipboard* C = SystemClipboard()) C->setText(ToQt(Value));
}

void TClipboard::SetAsBitmap(HBITMAP Bitmap) {
    const QImage* Image = gui::ImageOfBitmap(Bitmap);
    if (!Image) return;
    {
        std::lock_guard Lock(Guard);
        // A deep copy, so that later drawing on the caller's bitmap does not change the stored
        // picture.
        Picture = Image->copy();
    }
    if (QClipboard* C = SystemClipboard()) C->setImage(*Image);
}

HBITMAP TClipboard::AsBitmap() const {
    QImage Copy;
    if (QClipboard* C = SystemClipboard()) {
        Copy = C->image();
    } else {
        std::lock_guard Lock(Guard);
        Copy = Picture;
    }
    // No bitmap is registered for an empty clipboard.
    if (Copy.isNull()) return HBITMAP{};
    return gui::RegisterBitmap(Copy.convertToFormat(QImage::Format_RGB32));
}

bool TClipboard::HasBitmap() const {
    if (QClipboard* C = SystemClipboard()) return !C->image().isNull();
    std::lock_guard Lock(Guard);
    return !Picture.isNull();
}

TClipboard& Clipboard() {
    static TClipboard Instance;
    return Instance;
}

}  // namespace platform
