// Saving what a context or bitmap shows as a PNG file, and reading one back as a bitmap.
// Paths are POSIX paths in UTF-8. A save writes a temporary file and renames it over the
// target only when complete; failures throw EInOutError.
#pragma once

#include "platform/gui/Gdi.h"

#include <string>

namespace platform {

void SavePng(HDC Dc, const std::string& Path);
void SavePng(HBITMAP Bitmap, const std::string& Path);
// A new bitmap with the file's pixels; throws EInOutError when the file is missing or not a
// readable image.
HBITMAP LoadPng(const std::string& Path);

}  // namespace platform
