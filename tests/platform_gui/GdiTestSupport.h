// Shared fixtures of the drawing tests: a memory context over a bitmap of known content.
#pragma once

#include "platform/gui/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gditest {
using namespace platform;

// Runs Qt without a display and keeps its runtime files in a temporary folder.
inline const bool kQtEnvironment = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto dir = std::filesystem::temp_directory_path() / "trazelle-gui-tests";
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    return true;
}();

class TSurface {
public:
    TSurface(int W, int H, COLORREF Fill = RGB(255, 255, 255)) : W_(W), H_(H) {
        Dc = CreateCompatibleDC(HDC{});
        Bitmap = CreateFilledBitmap(W, H, Fill);
        Old = SelectObject(Dc, Bitmap);
    }
    ~TSurface() {
        SelectObject(Dc, Old);
        DeleteObject(Bitmap);
        DeleteDC(Dc);
    }
    // The pixels read without the context's clip (GetPixel answers CLR_INVALID outside it).
    std::vector<COLORREF> Pixels() const {
        const int saved = SaveDC(Dc);
        SelectClipRgn(Dc, HRGN{});
        SetViewportOrgEx(Dc, 0, 0, nullptr);
        std::vector<COLORREF> v;
        v.reserve(std::size_t(W_ * H_));
        for (int y = 0; y < H_; ++y)
            for (int x = 0; x < W_; ++x) v.push_back(GetPixel(Dc, x, y));
        RestoreDC(Dc, saved);
        return v;
    }
    // Bounding box of the pixels that are not Background (Right/Bottom exclusive).
    RECT Box(COLORREF Background = RGB(255, 255, 255)) const {
        RECT r{W_, H_, -1, -1};
        const auto px = Pixels();
        for (int y = 0; y < H_; ++y)
            for (int x = 0; x < W_; ++x)
                if (px[std::size_t(y * W_ + x)] != Background) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
    int Count(COLORREF Color) const {
        int n = 0;
        for (COLORREF c : Pixels()) n += c == Color;
        return n;
    }
    HDC Dc{};
    HBITMAP Bitmap{};
    HBITMAP Old{};

private:
    int W_, H_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

}  // namespace gditest
