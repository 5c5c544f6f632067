// PNG files of what a context or bitmap shows.
#include "platform/gui/Png.h"

#include "platform/core/Exception.h"
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

#include <QImageReader>
#include <QImageWriter>
#include <cstdio>
#include <filesystem>

namespace platform::gui {

void SaveImagePng(const QImage& Image, const std::string& Path) {
    if (Image.isNull()) throw EInOutError("Nothing to save to " + Path);
    // The temporary file sits beside the target, so the rename stays within one directory and
    // replaces an existing file in one step.
    const std::string Temp = Path + ".tmp";
    {
        // The inner block ends the writer's life, and with it its hold on the file, before the
        // rename.
        QImageWriter Writer(QString::fromStdString(Temp), "png");
        // Format_RGB32 has no alpha channel, so the saved picture is opaque.
        if (!Writer.write(Image.convertToFormat(QImage::Format_RGB32))) {
            // The overload with an error code does not throw, so a failed cleanup cannot hide the
            // write error.
            std::error_code Ec;
            std::filesystem::remove(Temp, Ec);
            throw EInOutError("Cannot write " + Path + ": " + Writer.errorString().toStdString());
        }
    }
    std::error_code Ec;
    std::filesystem::rename(Temp, Path, Ec);
    if (Ec) {
        std::filesystem::remove(Temp, Ec);
        throw EInOutError("Cannot write " + Path, Ec.value());
    }
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

void SavePng(HDC Dc, const std::string& Path) {
    QImage* Img = ImageOfDC(Dc);
    if (!Img) throw EInOutError("No image to save to " + Path);
    SaveImagePng(*Img, Path);
}

void SavePng(HBITMAP Bitmap, const std::string& Path) {
    QImage* Img = ImageOfBitmap(Bitmap);
    if (!Img) throw EInOutError("No bitmap to save to " + Path);
    SaveImagePng(*Img, Path);
}

HBITMAP LoadPng(const std::string& Path) {
    // Naming the format keeps the reader to PNG. A missing file and bad contents both end as a
    // null image.
    QImageReader Reader(QString::fromStdString(Path), "png");
    QImage Img = Reader.read();
    if (Img.isNull()) throw EInOutError("Cannot read " + Path + ": " + Reader.errorString().toStdString());
    return BitmapFromImage(Img);
}

}  // namespace platform
