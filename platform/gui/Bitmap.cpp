// Memory bitmaps, memory contexts and block transfers between contexts.
#include <algorithm>
#include <unordered_map>

#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

namespace platform::gui {
namespace {

// Contexts made by CreateCompatibleDC / CreateRecordingDC, freed by DeleteDC.
std::unordered_map<std::uint64_t, std::unique_ptr<TDeviceContext>>& OwnedDCs() {
    static std::unordered_map<std::uint64_t, std::unique_ptr<TDeviceContext>> m;
    return m;
}

// Bitmaps larger than this many pixels are refused rather than risk exhausting memory.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

unsigned TernaryRop(std::uint8_t Code, unsigned P, unsigned S, unsigned D) {
    switch (Code) {
        case 0xCC: return S;
        case 0x66: return S ^ D;
        case 0x88: return S & D;
        case 0xEE: return S | D;
        case 0xF0: return P;
        case 0x5A: return P ^ D;
        case 0x55: return ~D;
        case 0x33: return ~S;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFFFFu;
        default: break;
    }
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(Code & (1u << i))) continue;
        r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    }
    return r;
}

bool UsesSource(std::uint8_t c) { return ((c >> 2) & 0x33) != (c & 0x33); }
bool UsesPattern(std::uint8_t c) { return ((c >> 4) & 0x0F) != (c & 0x0F); }

}  // namespace

QImage* ImageOfDC(HDC Dc) {
    TDeviceContext* dc = TDeviceContext::FromHandle(Dc);
    return dc ? dc->Impl().Target() : nullptr;
}

QImage* ImageOfBitmap(HBITMAP Bitmap) {
    auto b = LookupBitmap(Bitmap);
    return b ? &b->Image : nullptr;
}

HBITMAP BitmapFromImage(const QImage& Image) {
    if (Image.isNull()) return HBITMAP{};
    return RegisterBitmap(Image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

HDC CreateCompatibleDC(HDC Dc) {
    if (!IsNull(Dc) && !TDeviceContext::FromHandle(Dc)) return HDC{};
    auto dc = TDeviceContext::CreateMemory();
    HDC h = dc->Handle();
    OwnedDCs().emplace(std::uint64_t(h), std::move(dc));
    return h;
}

HDC CreateRecordingDC() {
    auto dc = TDeviceContext::CreateRecording();
    HDC h = dc->Handle();
    OwnedDCs().emplace(std::uint64_t(h), std::move(dc));
    return h;
}

BOOL DeleteDC(HDC Dc) {
    auto& m = OwnedDCs();
    auto it = m.find(std::uint64_t(Dc));
    if (it == m.end() || TDeviceContext::FromHandle(Dc) == nullptr) return FALSE;
    m.erase(it);
    return TRUE;
}

HBITMAP CreateFilledBitmap(int Width, int Height, COLORREF Fill) {
    if (Width < 0 || Height < 0 || std::int64_t(Width) * Height > kMaxPixels) return HBITMAP{};
    QImage img(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32);
    if (img.isNull()) return HBITMAP{};
    img.fill(ColorRefToRgb32(Fill));
    return RegisterBitmap(std::move(img));
}

HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height) {
    if (!IsNull(Dc) && !TDeviceContext::FromHandle(Dc)) return HBITMAP{};
    return CreateFilledBitmap(Width, Height, 0);
}

BOOL TDeviceContext::PatBlt(int X, int Y, int Width, int Height, DWORD Rop) {
    return StretchBlt(X, Y, Width, Height, nullptr, 0, 0, Width, Height, Rop, false);
}

BOOL TDeviceContext::StretchBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc,
                                int SrcWidth, int SrcHeight, DWORD Rop, bool Stretch) {
    TImpl& d = *Impl_;
    const std::uint8_t code = std::uint8_t((Rop >> 16) & 0xFF);
    const bool needSrc = UsesSource(code), needPat = UsesPattern(code);
    if (d.Recording()) {
        if (!Src && !needSrc)
            d.Record("PatBlt", {X, Y, Width, Height, std::int64_t(Rop)});
        else if (Stretch)
            d.Record("StretchBlt", {X, Y, Width, Height, XSrc, YSrc, SrcWidth, SrcHeight, std::int64_t(Rop)});
        else
            d.Record("BitBlt", {X, Y, Width, Height, XSrc, YSrc, std::int64_t(Rop)});
        return TRUE;
    }
    if (needSrc && !Src) return FALSE;
    constexpr int kMaxSide = 1 << 30;
    for (int v : {Width, Height, SrcWidth, SrcHeight})
        if (v < -kMaxSide || v > kMaxSide) return FALSE;
    QImage* dst = d.Target();
    if (!dst || dst->isNull()) return FALSE;
    // The source pixels, copied first so that a context may blit onto itself.
    QImage src;
    QPoint srcOrigin;
    QRect srcAvail;
    if (needSrc) {
        QImage* s = Src->Impl().Target();
        if (!s || s->isNull()) return FALSE;
        srcOrigin = Src->Impl().ToDevice(XSrc, YSrc);
        QRect want = QRect(srcOrigin, QSize(std::abs(SrcWidth), std::abs(SrcHeight)));
        if (SrcWidth < 0) want.moveLeft(srcOrigin.x() + SrcWidth + 1);
        if (SrcHeight < 0) want.moveTop(srcOrigin.y() + SrcHeight + 1);
        srcOrigin = want.topLeft();
        srcAvail = want & QRect(0, 0, s->width(), s->height());
        if (!srcAvail.isEmpty()) src = s->copy(srcAvail);  // outside it, pixels read black
    }
    // Destination rectangle (mirroring by negative sizes).
    const QPoint o = d.ToDevice(X, Y);
    int dx0 = o.x(), dy0 = o.y(), dw = Width, dh = Height;
    int sw = Stretch ? SrcWidth : Width, sh = Stretch ? SrcHeight : Height;
    bool flipX = false, flipY = false;
    if (dw < 0) {
        dx0 += dw + 1;
        dw = -dw;
        flipX = !flipX;
    }
    if (dh < 0) {
        dy0 += dh + 1;
        dh = -dh;
        flipY = !flipY;
    }
    if (sw < 0) {
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sh = -sh;
        flipY = !flipY;
    }
    if (dw == 0 || dh == 0 || (needSrc && (sw == 0 || sh == 0))) return TRUE;
    const QRect target = QRect(dx0, dy0, dw, dh) & d.PaintBounds();
    if (target.isEmpty()) return TRUE;
    std::optional<TPaintSource> pat;
    if (needPat) pat = d.BrushSource(d.S.Brush.get());
    std::vector<QRect> clip = d.ClipRects();
    auto inClip = [&](int x, int y) {
        if (!d.S.Clip) return true;
        for (const QRect& r : clip) {
            if (r.top() > y) break;
            if (r.contains(x, y)) return true;
        }
        return false;
    };
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto* row = reinterpret_cast<unsigned*>(dst->scanLine(y));
        const unsigned* srow = nullptr;
        if (needSrc) {
            const std::int64_t iy = y - dy0;
            std::int64_t sy = Stretch ? iy * sh / dh : iy;
            if (flipY) sy = sh - 1 - sy;
            sy += srcOrigin.y();
            if (sy >= srcAvail.top() && sy <= srcAvail.bottom())
                srow = reinterpret_cast<const unsigned*>(src.constScanLine(int(sy - srcAvail.top())));
        }
        for (int x = target.left(); x <= target.right(); ++x) {
            if (!inClip(x, y)) continue;
            unsigned s = 0, p = 0;
            if (needSrc) {
                const std::int64_t ix = x - dx0;
                std::int64_t sx = Stretch ? ix * sw / dw : ix;
                if (flipX) sx = sw - 1 - sx;
                sx += srcOrigin.x();
                if (srow && sx >= srcAvail.left() && sx <= srcAvail.right()) s = srow[sx - srcAvail.left()];
            }
            if (needPat) {
                if (!pat) continue;  // a null brush paints nothing
                if (pat->Hatched) {
                    const bool on = HatchBit(pat->Hatch, x - pat->Org.x(), y - pat->Org.y());
                    p = on ? pat->Fg : pat->Bg;
                } else {
                    p = pat->Fg;
                }
            }
            row[x] = 0xFF000000u | (TernaryRop(code, p, s, row[x]) & 0x00FFFFFFu);
        }
    }
    return TRUE;
}

}  // namespace platform
