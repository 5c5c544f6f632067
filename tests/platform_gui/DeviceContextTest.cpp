// Objects, selection, state, clipping, block transfers, recording and PNG files.
#include "platform/core/Exception.h"
#include "platform/gui/Png.h"
#include "platform/gui/QtBridge.h"
#include "tests/platform_gui/GdiTestSupport.h"

#include <QImage>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;
using namespace gditest;

// The system font library keeps caches for the life of the process; they are not leaks of
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

TEST(GdiObjects, SelectAnswersThePreviousObjectAndStaleHandlesFail) {
    TSurface s(8, 8);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HPEN dot = CreatePen(PS_DOT, 1, kBlack);
    // Pens and stock objects have different handle types, so the stock handle is rebuilt as an
    // HPEN from its 64-bit value before the compare.
    EXPECT_EQ(SelectObject(s.Dc, red), HPEN(std::uint64_t(GetStockObject(BLACK_PEN))));
    EXPECT_EQ(SelectObject(s.Dc, dot), red);
    EXPECT_EQ(GetCurrentObject(s.Dc, OBJ_PEN), ToGdiObj(dot));
    EXPECT_EQ(SelectObject(s.Dc, red), dot);

    // A deleted pen still selected keeps drawing; its handle is dead at once.
    EXPECT_EQ(DeleteObject(red), TRUE);
    EXPECT_EQ(GetObjectType(ToGdiObj(red)), 0u);
    MoveToEx(s.Dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so this line covers x 0 to 7 on row 0, and the pixel read
    // at x = 3 lies well inside it.
    LineTo(s.Dc, 8, 0);
    EXPECT_EQ(GetPixel(s.Dc, 3, 0), kRed);
    EXPECT_EQ(SelectObject(s.Dc, red), HPEN{});  // stale: refused
    EXPECT_EQ(DeleteObject(red), FALSE);
    EXPECT_EQ(SelectObject(s.Dc, dot), red);  // answers the old (dead) handle value
    DeleteObject(dot);

    // Stock objects are never deleted.
    HGDIOBJ black = GetStockObject(BLACK_PEN);
    EXPECT_EQ(DeleteObject(black), FALSE);
    EXPECT_EQ(GetObjectType(black), OBJ_PEN);
    EXPECT_EQ(DeleteObject(GetStockObject(NULL_BRUSH)), FALSE);
    EXPECT_EQ(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)), FALSE);
    // The Win32 stock object numbers have a gap at 9, so a plain range check would not be enough
    // to refuse it.
    EXPECT_TRUE(IsNull(GetStockObject(9)));
    EXPECT_TRUE(IsNull(GetStockObject(-1)));

    // Calls on a dead context fail without harm.
    HDC dead = CreateCompatibleDC(HDC{});
    EXPECT_EQ(DeleteDC(dead), TRUE);
    EXPECT_EQ(DeleteDC(dead), FALSE);
    EXPECT_EQ(LineTo(dead, 1, 1), FALSE);
    EXPECT_EQ(GetPixel(dead, 0, 0), CLR_INVALID);
    EXPECT_EQ(SelectObject(dead, GetStockObject(WHITE_PEN)), HGDIOBJ{});
    // This value was not handed out by any create call, unlike the context above, which was once
    // valid.
    EXPECT_EQ(SelectObject(HDC{0x1234}, GetStockObject(WHITE_PEN)), HGDIOBJ{});
}

TEST(GdiObjects, BadObjectParametersAreRefused) {
    // The hatch styles run from 0 to 5 (HS_DIAGCROSS), so 6 is the first value out of range.
    EXPECT_TRUE(IsNull(CreateHatchBrush(6, kRed)));
    // PS_USERSTYLE needs an array of dash lengths, and CreatePen has no parameter to pass one.
    EXPECT_TRUE(IsNull(CreatePen(PS_USERSTYLE, 1, kRed)));
    LOGBRUSH lb{BS_SOLID, kRed, 0};
    EXPECT_TRUE(IsNull(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb)));  // cosmetic pens are 1 wide
    EXPECT_TRUE(IsNull(ExtCreatePen(PS_GEOMETRIC, 3, nullptr)));
    EXPECT_TRUE(IsNull(CreateFilledBitmap(-1, 5, 0)));
    // The sides multiply to 2^40 pixels. A 32-bit product would wrap to 0 and look like a tiny
    // bitmap, so the size has to be checked in wider arithmetic.
    EXPECT_TRUE(IsNull(CreateFilledBitmap(1 << 20, 1 << 20, 0)));  // refused, not attempted
}

TEST(GdiObjects, BitmapsAreSelectedIntoOneContextAtATime) {
    HDC a = CreateCompatibleDC(HDC{}), b = CreateCompatibleDC(HDC{});
    HBITMAP bmp = CreateCompatibleBitmap(a, 4, 4);
    // The previous bitmap is kept because selecting it again is how context a later lets go of
    // bmp.
    HBITMAP old = SelectObject(a, bmp);
    EXPECT_FALSE(IsNull(old));
    // While a holds bmp, selecting it into b answers an empty handle.
    EXPECT_EQ(SelectObject(b, bmp), HBITMAP{});
    EXPECT_EQ(DeleteObject(bmp), FALSE);  // in use
    EXPECT_EQ(GetSurfaceSize(a), (SIZE{4, 4}));
    EXPECT_EQ(GetPixel(a, 0, 0), kBlack);  // a new compatible bitmap is black
    SelectObject(a, old);
    EXPECT_FALSE(IsNull(SelectObject(b, bmp)));
    DeleteDC(b);  // deleting the context frees the bitmap for others
    EXPECT_FALSE(IsNull(SelectObject(a, bmp)));
    // Context a still holds bmp here. Deleting the context releases it, which is why the
    // DeleteObject that was refused earlier now succeeds.
    DeleteDC(a);
    EXPECT_EQ(DeleteObject(bmp), TRUE);
}

TEST(GdiState, SaveAndRestoreBringBackEveryPart) {
    TSurface s(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SetROP2(s.Dc, R2_XORPEN);
    SetBkMode(s.Dc, TRANSPARENT);
    // Levels count from 1. Level 1 holds R2_XORPEN and TRANSPARENT, both set before the save, so
    // the restore is checked against values that differ from the defaults as well as against
    // defaults.
    const int level = SaveDC(s.Dc);
    EXPECT_EQ(level, 1);
    SelectObject(s.Dc, pen);
    SetROP2(s.Dc, R2_MERGEPEN);
    SetBkColor(s.Dc, kRed);
    SetTextColor(s.Dc, kRed);
    SetBkMode(s.Dc, OPAQUE);
    // The clip is set while the viewport origin is still 0,0. After the shift to 3,3 the same
    // logical rectangle would cover other pixels.
    IntersectClipRect(s.Dc, 0, 0, 5, 5);
    SetViewportOrgEx(s.Dc, 3, 3, nullptr);
    EXPECT_EQ(SaveDC(s.Dc), 2);
    SetROP2(s.Dc, R2_NOT);
    // A negative level counts back from the newest save: -1 undoes R2_NOT and uses up level 2, so
    // the state is again the one set between the two saves.
    EXPECT_EQ(RestoreDC(s.Dc, -1), TRUE);
    EXPECT_EQ(GetROP2(s.Dc), R2_MERGEPEN);
    // A positive level names a save directly. Going back to level 1 leaves the stack empty, which
    // the failing calls at the end rely on.
    EXPECT_EQ(RestoreDC(s.Dc, level), TRUE);
    EXPECT_EQ(GetROP2(s.Dc), R2_XORPEN);
    EXPECT_EQ(GetBkMode(s.Dc), TRANSPARENT);
    EXPECT_EQ(GetBkColor(s.Dc), kWhite);
    EXPECT_EQ(GetTextColor(s.Dc), kBlack);
    EXPECT_EQ(GetCurrentObject(s.Dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    POINT org{};
    GetViewportOrgEx(s.Dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    RECT box{};
    EXPECT_EQ(GetClipBox(s.Dc, &box), SIMPLEREGION);
    // GetClipBox answers in logical units, so this checks the origin as well as the clip: with the
    // origin left at 3,3 the full surface would read as -3,-3,17,17.
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    // Nothing left to restore; bad levels fail.
    EXPECT_EQ(RestoreDC(s.Dc, -1), FALSE);
    EXPECT_EQ(RestoreDC(s.Dc, 0), FALSE);
    EXPECT_EQ(RestoreDC(s.Dc, 5), FALSE);
    DeleteObject(pen);
}

TEST(GdiClip, RectanglesAndRegionsLimitEveryPixel) {
    TSurface s(30, 30);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{0, 0, 30, 30};

    EXPECT_EQ(IntersectClipRect(s.Dc, 5, 5, 10, 12), SIMPLEREGION);
    FillRect(s.Dc, &all, red);
    EXPECT_EQ(s.Box(), (RECT{5, 5, 10, 12}));
    // Right and bottom edges are exclusive: x runs from 5 to 9 and y from 5 to 11, giving 5 * 7 =
    // 35 pixels. For the same reason x = 10 is not visible.
    EXPECT_EQ(s.Count(kRed), 5 * 7);
    EXPECT_FALSE(PtVisible(s.Dc, 10, 5));
    EXPECT_EQ(SetPixel(s.Dc, 20, 20, kRed), CLR_INVALID);  // clipped away

    // A region replaces the clip; an exclusion punches a hole into it.
    HRGN ellipse = CreateEllipticRgn(0, 0, 30, 30);
    // An empty region handle removes the clip. Without this the white fill would reach just the
    // old 5,5,10,12 rectangle.
    SelectClipRgn(s.Dc, HRGN{});
    FillRect(s.Dc, &all, HBRUSH(std::uint64_t(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(SelectClipRgn(s.Dc, ellipse), COMPLEXREGION);
    EXPECT_EQ(ExcludeClipRect(s.Dc, 13, 13, 17, 17), COMPLEXREGION);
    FillRect(s.Dc, &all, red);
    EXPECT_EQ(GetPixel(s.Dc, 0, 0), CLR_INVALID);  // outside the clip: no pixel to read
    // The clip has to go before the pixels are read, since GetPixel answers CLR_INVALID outside
    // it. Then 0,0 and 29,29 show the corners the ellipse left out, 15,2 lies inside it, and 15,15
    // falls in the hole covering 13 to 16.
    SelectClipRgn(s.Dc, HRGN{});
    EXPECT_EQ(GetPixel(s.Dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(s.Dc, 15, 2), kRed);
    EXPECT_EQ(GetPixel(s.Dc, 15, 15), kWhite);
    EXPECT_EQ(GetPixel(s.Dc, 29, 29), kWhite);
    // The region object itself is unchanged by the exclusion (the context keeps a copy).
    EXPECT_EQ(PtInRegion(ellipse, 15, 15), TRUE);

    // An empty intersection clips everything.
    EXPECT_EQ(IntersectClipRect(s.Dc, 40, 40, 50, 50), NULLREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(s.Dc, &box), NULLREGION);
    DeleteObject(ellipse);
    DeleteObject(red);
}

TEST(GdiBlit, MemoryBitmapsCopyToAWindowContextAndBack) {
    TSurface mem(10, 10, kRed);
    SetPixel(mem.Dc, 2, 3, kBlack);
    // The image is declared before its context, so it is destroyed after it. The context draws
    // into this memory through the pointer it is given.
    QImage window(20, 20, QImage::Format_RGB32);
    window.fill(Qt::white);
    auto win = gui::CreateImageDC(&window);

    // The copy shifts by 5,5, so the black pixel at 2,3 lands on 7,8, while 4,5 is one column left
    // of the target and stays white.
    EXPECT_EQ(BitBlt(win->Handle(), 5, 5, 10, 10, mem.Dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(win->Handle(), 7, 8), kBlack);
    EXPECT_EQ(GetPixel(win->Handle(), 5, 5), kRed);
    EXPECT_EQ(GetPixel(win->Handle(), 4, 5), kWhite);
    // The mask drops the top byte, which Format_RGB32 keeps at 0xFF.
    EXPECT_EQ(window.pixel(7, 8) & 0xFFFFFF, 0u);  // the caller's image holds the pixels

    // XOR blits undo themselves.
    const QImage before = window.copy();
    BitBlt(win->Handle(), 0, 0, 10, 10, mem.Dc, 0, 0, SRCINVERT);
    EXPECT_NE(window, before);
    BitBlt(win->Handle(), 0, 0, 10, 10, mem.Dc, 0, 0, SRCINVERT);
    EXPECT_EQ(window, before);

    // Stretch by two, and copy back into the bitmap.
    StretchBlt(win->Handle(), 0, 0, 20, 20, mem.Dc, 0, 0, 10, 10, SRCCOPY);
    EXPECT_EQ(GetPixel(win->Handle(), 4, 6), kBlack);
    EXPECT_EQ(GetPixel(win->Handle(), 5, 7), kBlack);
    EXPECT_EQ(GetPixel(win->Handle(), 6, 6), kRed);
    // The lower right quarter of the window was stretched from source pixels 5 to 9, which are all
    // red. Copying it back therefore overwrites the black pixel and gives 10 * 10 = 100 red ones.
    BitBlt(mem.Dc, 0, 0, 10, 10, win->Handle(), 10, 10, SRCCOPY);
    EXPECT_EQ(mem.Count(kRed), 100);

    // Overlapping copy within one context.
    SetPixel(mem.Dc, 0, 0, kBlack);
    // The result must look as if the source had been read in full first. Copying pixel by pixel
    // from the top left would carry the black from 0,0 to 1,1 and on to 2,2.
    BitBlt(mem.Dc, 1, 1, 9, 9, mem.Dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem.Dc, 1, 1), kBlack);
    EXPECT_EQ(GetPixel(mem.Dc, 2, 2), kRed);

    // Source pixels outside the source read black; giant sizes are refused.
    BitBlt(win->Handle(), 0, 0, 4, 4, mem.Dc, -2, -2, SRCCOPY);
    EXPECT_EQ(GetPixel(win->Handle(), 0, 0), kBlack);
    // Negative extents mirror the picture in GDI, but INT_MIN has no positive counterpart in an
    // int, so it cannot simply be negated.
    EXPECT_EQ(StretchBlt(win->Handle(), 0, 0, 5, 5, mem.Dc, 0, 0, INT_MIN, 5, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(win->Handle(), 0, 0, 4, 4, HDC{}, 0, 0, SRCCOPY), FALSE);
    // PatBlt works without a source context, whereas SRCCOPY with an empty source was just
    // refused.
    EXPECT_EQ(PatBlt(win->Handle(), 0, 0, 2, 2, BLACKNESS), TRUE);
    EXPECT_EQ(GetPixel(win->Handle(), 1, 1), kBlack);
}

TEST(GdiRecording, CallsAreKeptWithTheirArguments) {
    auto rec = TDeviceContext::CreateRecording();
    HDC dc = rec->Handle();
    // A COLORREF holds red in the low byte: 1 + 2 * 256 + 3 * 65536 = 197121. The hatch colour
    // becomes 394500 in the same way. Both numbers appear in the expected texts.
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
    SelectObject(dc, pen);
    SelectObject(dc, hatch);
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 3, 4);
    const POINT pts[] = {{0, 0}, {5, 0}, {5, 5}};
    Polygon(dc, pts, 3);
    AngleArc(dc, 10, 10, 5, 45.0f, -90.0f);
    TextOut(dc, 7, 8, "Pad");
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, hatch);
    // Objects are recorded by their properties instead of their handles, so the texts do not
    // depend on handle values. The pen starts with its style (PS_DOT is 2) and width; the brush
    // has style 2 (BS_HATCHED), its colour and hatch 5. Angles are written in thousandths of a
    // degree, so 45.0 becomes 45000.
    const std::vector<std::string> expected = {
        "SelectObject(2,1,197121,0,0,\"Pen\")",
        "SelectObject(2,394500,5,\"Brush\")",
        "SetROP2(7)",
        "MoveToEx(1,2)",
        "LineTo(3,4)",
        "Polygon(0,0,5,0,5,5)",
        "AngleArc(10,10,5,45000,-90000)",
        "TextOut(7,8,\"Pad\")",
        "FillRect(0,0,5,5,394500)",
    };
    // The compare covers the whole list in order, so creating the pen and the brush must not leave
    // entries of its own.
    EXPECT_EQ(rec->CallTexts(), expected);
    // State is kept as on a raster context.
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    POINT cp{};
    GetCurrentPositionEx(dc, &cp);
    // With y growing downwards, x and y are both 10 + 5 * 0.707 = 13.54, rounded to 14.
    EXPECT_EQ(cp, (POINT{14, 14}));  // end of the arc: 45 - 90 = -45 degrees
    rec->ClearCalls();
    EXPECT_TRUE(rec->Calls().empty());
    DeleteObject(pen);
    DeleteObject(hatch);
}

TEST(GdiPng, SavedImagesReadBackPixelForPixel) {
    TSurface s(16, 9);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(s.Dc, red);
    Ellipse(s.Dc, 1, 1, 15, 8);
    // Three different channel values in a corner pixel would reveal swapped colour channels or
    // flipped rows, which the symmetric ellipse could hide.
    SetPixel(s.Dc, 0, 8, RGB(1, 2, 3));
    const auto dir = std::filesystem::temp_directory_path() / "trazelle-png-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "dc.png").string();
    SavePng(s.Dc, path);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    HBITMAP back = LoadPng(path);
    HDC dc = CreateCompatibleDC(HDC{});
    SelectObject(dc, back);
    // The loaded bitmap is copied into a surface of the same size so that the two pixel sets can
    // be compared directly.
    TSurface copy(16, 9);
    BitBlt(copy.Dc, 0, 0, 16, 9, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.Pixels(), s.Pixels());
    // The context goes first, because a bitmap that is still selected cannot be deleted.
    DeleteDC(dc);
    DeleteObject(back);
    EXPECT_THROW(LoadPng((dir / "missing.png").string()), EInOutError);
    // File errors come as exceptions, not as FALSE, and SavePng does not create missing folders.
    EXPECT_THROW(SavePng(s.Dc, (dir / "no" / "such" / "dir.png").string()), EInOutError);
    std::filesystem::remove_all(dir);
    DeleteObject(red);
}
