// PNG files of what a context or bitmap shows.
#include "platform/gui/Png.h"

#include <cstdio>
#include <filesystem>

#include <QImageReader>
#include <QImageWriter>

#include "platform/core/Exception.h"
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

namespace platform::gui {

void SaveImagePng(const QImage& Image, const std::string& Path) {
    if (Image.isNull()) throw EInOutError("Nothing to save to " + Path);
    const std::string temp = Path + ".tmp";
    {
        QImageWriter writer(QString::fromStdString(temp), "png");
        if (!writer.write(Image.convertToFormat(QImage::Format_RGB32))) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw EInOutError("Cannot write " + Path + ": " + writer.errorString().toStdString());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, Path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw EInOutError("Cannot write " + Path, ec.value());
    }
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

void SavePng(HDC Dc, const std::string& Path) {
    QImage* img = ImageOfDC(Dc);
    if (!img) throw EInOutError("No image to save to " + Path);
    SaveImagePng(*img, Path);
}

void SavePng(HBITMAP Bitmap, const std::string& Path) {
    QImage* img = ImageOfBitmap(Bitmap);
    if (!img) throw EInOutError("No bitmap to save to " + Path);
    SaveImagePng(*img, Path);
}

HBITMAP LoadPng(const std::string& Path) {
    QImageReader reader(QString::fromStdString(Path), "png");
    QImage img = reader.read();
    if (img.isNull()) throw EInOutError("Cannot read " + Path + ": " + reader.errorString().toStdString());
    return BitmapFromImage(img);
}

}  // namespace platform
