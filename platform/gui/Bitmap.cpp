// Memory bitmaps, memory contexts and block transfers between contexts.
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <unordered_map>

namespace platform::gui {
namespace {

// Contexts made by CreateCompatibleDC / CreateRecordingDC, freed by DeleteDC.
std::unordered_map<std::uint64_t, std::unique_ptr<TDeviceContext>>& OwnedDCs() {
    // Built on first use, so a context made while another file's statics are being initialised
    // finds the map ready.
    static std::unordered_map<std::uint64_t, std::unique_ptr<TDeviceContext>> M;
    return M;
}

// Bitmaps larger than this many pixels are refused rather than risk exhausting memory.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

// Combines pattern P, source S and destination D bit by bit, using Code as a truth table with
// eight entries. The listed codes have a direct formula that gives the same result as the loop
// below, so those cases only save time.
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
    unsigned R = 0;
    for (int I = 0; I < 8; ++I) {
        if (!(Code & (1u << I))) continue;
        R |= ((I & 4) ? P : ~P) & ((I & 2) ? S : ~S) & ((I & 1) ? D : ~D);
    }
    return R;
}

// A large bitmap (a view's off-screen image) is drawn into at scattered places, a row apart
// for every pixel of a vertical line: on huge pages its rows need far fewer address
// translations. Smaller ones, or when the memory is not had, are Qt's own.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

QImage MakeImage(int Width, int Height) {
    const qsizetype Stride = qsizetype(Width) * 4;
    const std::size_t Bytes = std::size_t(Stride) * std::size_t(Height);
    if (Bytes < kHugePage) return QImage(Width, Height, QImage::Format_RGB32);
    // aligned_alloc wants a size that is a multiple of the alignment. A 1920 by 1080 image needs
    // 8,294,400 bytes and is rounded up to four huge pages, 8,388,608 bytes.
    const std::size_t Rounded = (Bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* Memory = std::aligned_alloc(kHugePage, Rounded);
    if (!Memory) return QImage(Width, Height, QImage::Format_RGB32);
    madvise(Memory, Rounded, MADV_HUGEPAGE);  // a hint: without it the pages are small
    // QImage does not own a buffer handed to it, so the cleanup function frees the memory once the
    // last image sharing it is gone.
    return QImage(
        static_cast<uchar*>(Memory), Width, Height, Stride, QImage::Format_RGB32, [](void* M) { std::free(M); },
        Memory);
}

// Table entries that differ only in S lie two bits apart; where both halves agree, the source has
// no effect. 0xCC gives 0x33 against 0x00 and needs a source, 0xF0 gives 0x30 against 0x30 and
// does not.
bool UsesSource(std::uint8_t c) { return ((c >> 2) & 0x33) != (c & 0x33); }
// The same test for P, whose entries lie four bits apart: 0xF0 gives 0x0F against 0x00, so it
// needs the brush.
bool UsesPattern(std::uint8_t c) { return ((c >> 4) & 0x0F) != (c & 0x0F); }

}  // namespace

QImage* ImageOfDC(HDC Dc) {
    TDeviceContext* Context = TDeviceContext::FromHandle(Dc);
    return Context ? Context->Impl().Target() : nullptr;
}

QImage* ImageOfBitmap(HBITMAP Bitmap) {
    auto B = LookupBitmap(Bitmap);
    return B ? &B->Image : nullptr;
}

HBITMAP BitmapFromImage(const QImage& Image) {
    if (Image.isNull()) return HBITMAP{};
    // StretchBlt handles rows as 32-bit words, so the image is brought to that format before it is
    // registered.
    return RegisterBitmap(Image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace platform::gui

namespace platform {
using namespace platform::gui;

HDC CreateCompatibleDC(HDC Dc) {
    // A null handle is accepted here; a handle that names no context is refused.
    if (!IsNull(Dc) && !TDeviceContext::FromHandle(Dc)) return HDC{};
    auto Memory = TDeviceContext::CreateMemory();
    // The handle is read before the move, which leaves Memory empty.
    HDC H = Memory->Handle();
    OwnedDCs().emplace(std::uint64_t(H), std::move(Memory));
    return H;
}

HDC CreateRecordingDC() {
    auto Dc = TDeviceContext::CreateRecording();
    HDC H = Dc->Handle();
    OwnedDCs().emplace(std::uint64_t(H), std::move(Dc));
    return H;
}

BOOL DeleteDC(HDC Dc) {
    auto& M = OwnedDCs();
    auto It = M.find(std::uint64_t(Dc));
    // The map holds just the contexts made by the two functions above, so a handle from elsewhere
    // gives FALSE and its context is left alone. Erasing the entry destroys the context.
    if (It == M.end() || TDeviceContext::FromHandle(Dc) == nullptr) return FALSE;
    M.erase(It);
    return TRUE;
}

HBITMAP CreateFilledBitmap(int Width, int Height, COLORREF Fill) {
    // The product is taken in 64 bits because two int sides can overflow 32. 16384 by 16384 is
    // exactly the limit and still passes.
    if (Width < 0 || Height < 0 || std::int64_t(Width) * Height > kMaxPixels) return HBITMAP{};
    // A zero side becomes 1, so a request for 0 by 5 yields a 1 by 5 bitmap and not a failure.
    QImage Img = MakeImage(std::max(Width, 1), std::max(Height, 1));
    if (Img.isNull()) return HBITMAP{};
    Img.fill(ColorRefToRgb32(Fill));
    return RegisterBitmap(std::move(Img));
}

HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height) {
    if (!IsNull(Dc) && !TDeviceContext::FromHandle(Dc)) return HBITMAP{};
    return CreateFilledBitmap(Width, Height, 0);
}

BOOL TDeviceContext::PatBlt(int X, int Y, int Width, int Height, DWORD Rop) {
    return StretchBlt(X, Y, Width, Height, nullptr, 0, 0, Width, Height, Rop, false);
}

// Works in three stages: a recording context only notes the call, a plain copy between two images
// goes row by row, and everything else goes pixel by pixel through TernaryRop. TRUE also covers
// calls that have nothing to paint.
BOOL TDeviceContext::StretchBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc,
                                int SrcWidth, int SrcHeight, DWORD Rop, bool Stretch) {
    TImpl& D = *Impl_;
    // The truth table sits in bits 16 to 23 of the operation: SRCCOPY, 0x00CC0020, gives 0xCC.
    const std::uint8_t Code = std::uint8_t((Rop >> 16) & 0xFF);
    const bool NeedSrc = UsesSource(Code), NeedPat = UsesPattern(Code);
    if (D.Recording()) {
        if (!Src && !NeedSrc)
            D.Record("PatBlt", {X, Y, Width, Height, std::int64_t(Rop)});
        else if (Stretch)
            D.Record("StretchBlt", {X, Y, Width, Height, XSrc, YSrc, SrcWidth, SrcHeight, std::int64_t(Rop)});
        else
            D.Record("BitBlt", {X, Y, Width, Height, XSrc, YSrc, std::int64_t(Rop)});
        return TRUE;
    }
    if (NeedSrc && !Src) return FALSE;
    // The limit keeps the negations further down from overflowing, as -INT_MIN would.
    constexpr int KMaxSide = 1 << 30;
    for (int V : {Width, Height, SrcWidth, SrcHeight})
        if (V < -KMaxSide || V > KMaxSide) return FALSE;
    QImage* Dst = D.Target();
    if (!Dst || Dst->isNull()) return FALSE;
    // The clip must be one rectangle because this path limits itself to PaintBounds and tests no
    // pixel against the clip.
    if (Code == 0xCC && Src && Width > 0 && Height > 0 && (!Stretch || (SrcWidth == Width && SrcHeight == Height)) &&
        D.ClipIsOneRect()) {
        // A plain copy between two images (the view's buffers when it scrolls): row by row,
        // what the general path below gives, without the pixel-by-pixel raster operation.
        QImage* S = Src->Impl().Target();
        // Both images must have their own pixels: a copy within one buffer could read pixels it
        // has already overwritten. Such calls go on to the general path, which copies the source
        // first.
        if (S && !S->isNull() && S != Dst && S->constBits() != Dst->constBits()) {
            const QPoint O = D.ToDevice(X, Y), SO = Src->Impl().ToDevice(XSrc, YSrc);
            const QRect Target = QRect(O.x(), O.y(), Width, Height) & D.PaintBounds();
            // With O.x 10 and SO.x 100, Shift is 90, so column 10 reads source column 100. If the
            // source is 105 wide, In1 is at most 14 and the columns from 15 on turn black.
            const int Shift = SO.x() - O.x();  // source column of a destination column, less it
            // The destination columns whose source column lies inside the source image.
            const int In0 = std::max(Target.left(), -Shift), In1 = std::min(Target.right(), S->width() - 1 - Shift);
            for (int DestY = Target.top(); DestY <= Target.bottom(); ++DestY) {
                auto* Row = reinterpret_cast<unsigned*>(Dst->scanLine(DestY));
                const int Sy = DestY - O.y() + SO.y();
                if (Sy < 0 || Sy >= S->height() || In0 > In1) {
                    std::fill(Row + Target.left(), Row + Target.right() + 1, 0xFF000000u);  // black outside
                    continue;
                }
                const auto* Srow = reinterpret_cast<const unsigned*>(S->constScanLine(Sy));
                // Each row is written in three runs: black left of the source, the copied columns,
                // black right of it.
                std::fill(Row + Target.left(), Row + In0, 0xFF000000u);
                for (int DestX = In0; DestX <= In1; ++DestX) Row[DestX] = 0xFF000000u | Srow[DestX + Shift];
                std::fill(Row + In1 + 1, Row + Target.right() + 1, 0xFF000000u);
            }
            return TRUE;
        }
    }
    // The source pixels, copied first so that a context may blit onto itself.
    QImage SrcImage;
    QPoint SrcOrigin;
    QRect SrcAvail;
    if (NeedSrc) {
        QImage* S = Src->Impl().Target();
        if (!S || S->isNull()) return FALSE;
        SrcOrigin = Src->Impl().ToDevice(XSrc, YSrc);
        QRect Want = QRect(SrcOrigin, QSize(std::abs(SrcWidth), std::abs(SrcHeight)));
        // A negative size extends left from the origin, with the origin included: x 10 and width
        // -4 cover columns 7 to 10.
        if (SrcWidth < 0) Want.moveLeft(SrcOrigin.x() + SrcWidth + 1);
        if (SrcHeight < 0) Want.moveTop(SrcOrigin.y() + SrcHeight + 1);
        SrcOrigin = Want.topLeft();
        SrcAvail = Want & QRect(0, 0, S->width(), S->height());
        if (!SrcAvail.isEmpty()) SrcImage = S->copy(SrcAvail);  // outside it, pixels read black
    }
    // Destination rectangle (mirroring by negative sizes).
    const QPoint O = D.ToDevice(X, Y);
    int Dx0 = O.x(), Dy0 = O.y(), Dw = Width, Dh = Height;
    int Sw = Stretch ? SrcWidth : Width, Sh = Stretch ? SrcHeight : Height;
    // Each negative size toggles the flag, so mirroring both source and destination cancels out.
    bool FlipX = false, FlipY = false;
    if (Dw < 0) {
        Dx0 += Dw + 1;
        Dw = -Dw;
        FlipX = !FlipX;
    }
    if (Dh < 0) {
        Dy0 += Dh + 1;
        Dh = -Dh;
        FlipY = !FlipY;
    }
    if (Sw < 0) {
        Sw = -Sw;
        FlipX = !FlipX;
    }
    if (Sh < 0) {
        Sh = -Sh;
        FlipY = !FlipY;
    }
    // This must come before the loops, which divide by Dw and Dh.
    if (Dw == 0 || Dh == 0 || (NeedSrc && (Sw == 0 || Sh == 0))) return TRUE;
    const QRect Target = QRect(Dx0, Dy0, Dw, Dh) & D.PaintBounds();
    if (Target.isEmpty()) return TRUE;
    std::optional<TPaintSource> Pat;
    if (NeedPat) Pat = D.BrushSource(D.S.Brush.get());
    std::vector<QRect> Clips = D.ClipRects();
    // The early break relies on ClipRects giving the rectangles in order of their top edge.
    auto InClip = [&](int x, int y) {
        if (!D.S.Clip) return true;
        for (const QRect& R : Clips) {
            if (R.top() > y) break;
            if (R.contains(x, y)) return true;
        }
        return false;
    };
    for (int DestY = Target.top(); DestY <= Target.bottom(); ++DestY) {
        auto* Row = reinterpret_cast<unsigned*>(Dst->scanLine(DestY));
        const unsigned* Srow = nullptr;
        if (NeedSrc) {
            const std::int64_t Iy = DestY - Dy0;
            // Scaling rounds down, and 64 bits hold the product. With Sh 10 and Dh 4, destination
            // rows 0 to 3 read source rows 0, 2, 5 and 7; flipped, they read 9, 7, 4 and 2.
            std::int64_t Sy = Stretch ? Iy * Sh / Dh : Iy;
            if (FlipY) Sy = Sh - 1 - Sy;
            Sy += SrcOrigin.y();
            if (Sy >= SrcAvail.top() && Sy <= SrcAvail.bottom())
                Srow = reinterpret_cast<const unsigned*>(SrcImage.constScanLine(int(Sy - SrcAvail.top())));
        }
        for (int DestX = Target.left(); DestX <= Target.right(); ++DestX) {
            if (!InClip(DestX, DestY)) continue;
            unsigned S = 0, P = 0;
            if (NeedSrc) {
                const std::int64_t Ix = DestX - Dx0;
                std::int64_t Sx = Stretch ? Ix * Sw / Dw : Ix;
                if (FlipX) Sx = Sw - 1 - Sx;
                Sx += SrcOrigin.x();
                if (Srow && Sx >= SrcAvail.left() && Sx <= SrcAvail.right()) S = Srow[Sx - SrcAvail.left()];
            }
            if (NeedPat) {
                if (!Pat) continue;  // a null brush paints nothing
                if (Pat->Hatched) {
                    // The hatch is counted from the brush origin and not from the rectangle, so
                    // neighbouring fills join without a seam.
                    const bool On = HatchBit(Pat->Hatch, DestX - Pat->Org.x(), DestY - Pat->Org.y());
                    P = On ? Pat->Fg : Pat->Bg;
                } else {
                    P = Pat->Fg;
                }
            }
            // The top byte is forced to 0xFF because an operation may change it: inverting
            // 0xFF123456 gives 0x00EDCBA9, which is stored as 0xFFEDCBA9.
            Row[DestX] = 0xFF000000u | (TernaryRop(Code, P, S, Row[DestX]) & 0x00FFFFFFu);
        }
    }
    return TRUE;
}

}  // namespace platform
