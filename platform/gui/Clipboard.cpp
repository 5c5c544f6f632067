#include "platform/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <mutex>

#include "platform/gui/ControlsQt.h"

namespace platform {

namespace {
std::mutex Guard;
std::string Text;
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

TClipboard& Clipboard() {
    static TClipboard Instance;
    return Instance;
}

}  // namespace platform
