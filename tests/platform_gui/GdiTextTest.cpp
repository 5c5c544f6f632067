// Text: extents, output and DrawText's layout flags.
#include "tests/platform_gui/GdiTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace gditest;

// Fonts and extents are measured through a 10 by 10 surface, because measuring needs only a
// context and not room to draw.
TEST(GdiText, ExtentsGrowWithTheTextAndTheWeight) {
    TSurface s(10, 10);
    HFONT normal = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT bold = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(s.Dc, normal);
    // Starting at -1 lets the empty string pass with a width of 0; after it, every longer text
    // must be strictly wider than the one before.
    int last = -1;
    for (std::string t : {"", "W", "Wi", "Wid", "Widt", "Width", "Width of text"}) {
        SIZE sz{};
        ASSERT_EQ(GetTextExtentPoint32(s.Dc, t, &sz), TRUE);
        EXPECT_GT(sz.cx, last) << t;
        // A negative height asks for the character height, so even the empty string reports a line
        // at least 14 high.
        EXPECT_GE(sz.cy, 14);
        last = sz.cx;
    }
    SIZE n{}, b{};
    GetTextExtentPoint32(s.Dc, "Bold text", &n);
    SelectObject(s.Dc, bold);
    GetTextExtentPoint32(s.Dc, "Bold text", &b);
    EXPECT_GT(b.cx, n.cx);
    // A positive height asks for the cell height.
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(s.Dc, cell);
    TEXTMETRIC tm{};
    GetTextMetrics(s.Dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    // A font must not be selected in a context when it is deleted, so the stock font takes its
    // place first.
    SelectObject(s.Dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {normal, bold, cell}) DeleteObject(f);
}

TEST(GdiText, TextOutPaintsInTheTextColourWithinItsBox) {
    TSurface s(120, 40);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(s.Dc, font);
    SetTextColor(s.Dc, kRed);
    SetBkMode(s.Dc, TRANSPARENT);
    SetROP2(s.Dc, R2_XORPEN);  // text ignores the pen's raster operation
    TextOut(s.Dc, 10, 5, "Hello \xC4");
    SIZE ext{};
    GetTextExtentPoint32(s.Dc, "Hello \xC4", &ext);
    const RECT box = s.Box();
    EXPECT_GT(s.Count(kRed), 40);
    EXPECT_EQ(s.Count(kRed) + s.Count(kWhite), 120 * 40);  // no anti-aliased shades
    EXPECT_GE(box.Left, 10);
    EXPECT_GE(box.Top, 5);
    // The ink may pass the measured width by up to two pixels on the right, but may not pass the
    // measured height at all.
    EXPECT_LE(box.Right, 10 + ext.cx + 2);
    EXPECT_LE(box.Bottom, 5 + ext.cy);

    // Opaque text fills its box in the background colour; right alignment ends at X.
    TSurface o(120, 40);
    SelectObject(o.Dc, font);
    SetBkColor(o.Dc, kBlack);
    SetTextAlign(o.Dc, TA_RIGHT);
    TextOut(o.Dc, 110, 5, "Hello \xC4");
    // With TA_RIGHT, 110 is the exclusive right edge, so the black box starts at 110 - ext.cx. The
    // extent measured in the other context holds here because both use the same font.
    EXPECT_EQ(o.Box(), (RECT{110 - ext.cx, 5, 110, 5 + ext.cy}));
    SelectObject(s.Dc, GetStockObject(SYSTEM_FONT));
    SelectObject(o.Dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, DrawTextLaysOutSingleCentredAndWrappedLines) {
    TSurface s(200, 100);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(s.Dc, font);
    SIZE ext{};
    GetTextExtentPoint32(s.Dc, "Centre", &ext);

    RECT calc{0, 0, 0, 0};
    EXPECT_EQ(DrawText(s.Dc, "Centre", &calc, DT_CALCRECT | DT_SINGLELINE), ext.cy);
    EXPECT_EQ(calc, (RECT{0, 0, ext.cx, ext.cy}));
    EXPECT_EQ(s.Count(kWhite), 200 * 100);  // measuring draws nothing

    SetBkColor(s.Dc, kBlack);  // opaque: the line's box shows where it went
    RECT r{0, 0, 200, 100};
    DrawText(s.Dc, "Centre", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT box = s.Box();
    EXPECT_EQ(box.Left, (200 - ext.cx) / 2);
    EXPECT_EQ(box.Top, (100 - ext.cy) / 2);

    // Word breaks wrap onto as many lines as needed; a prefix "&" is not shown.
    RECT narrow{0, 0, ext.cx + 4, 100};
    // The rectangle is only four pixels wider than one word, so no second word fits beside the
    // first and three words take three lines.
    const int h = DrawText(s.Dc, "&Centre Centre Centre", &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 3 * ext.cy);
    RECT one{0, 0, 200, 100};
    EXPECT_EQ(DrawText(s.Dc, "&Centre", &one, DT_CALCRECT | DT_SINGLELINE), ext.cy);
    EXPECT_EQ(one.Right, ext.cx);
    RECT lines{0, 0, 200, 100};
    // Without DT_SINGLELINE a "\r\n" pair and a lone "\n" each end one line, which makes three
    // lines here.
    EXPECT_EQ(DrawText(s.Dc, "a\r\nb\nc", &lines, DT_CALCRECT), 3 * ext.cy);

    // Text is clipped to the rectangle unless DT_NOCLIP.
    TSurface c(100, 40);
    SelectObject(c.Dc, font);
    SetBkColor(c.Dc, kBlack);
    RECT small{0, 0, 10, 10};
    DrawText(c.Dc, "Clipped text", -1, &small, DT_SINGLELINE);
    // The opaque line is larger than the rectangle both ways, so the clipped result fills it
    // exactly.
    EXPECT_EQ(c.Box(), (RECT{0, 0, 10, 10}));
    SelectObject(s.Dc, GetStockObject(SYSTEM_FONT));
    SelectObject(c.Dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
