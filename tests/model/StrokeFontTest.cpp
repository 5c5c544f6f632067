/*
 * Tests the stroke-font loader, text drawing and text measuring against hand-built font files and
 * against the fonts the build generates. The fixture tests encode glyph words, lay them out in a
 * font block, write three files to a temporary folder, load them, and compare the segments or
 * boxes that come back. The loaded fonts, the font folder and the module services are state shared
 * by the whole process, so fixtures free or reset them around each test. The folder must be set
 * before loading, and loading must come before drawing or measuring. Tests on generated fonts are
 * skipped when no folder is configured.
 */
#include "model/base/StrokeFont.h"

#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace trazelle;
namespace fs = std::filesystem;

namespace {

// One drawn line with its pen width. The defaulted equality lets whole vectors of segments be
// compared with EXPECT_EQ, so both the order and the direction of strokes count.
struct TSeg {
    Coord X1, Y1, X2, Y2, W;
    friend bool operator==(const TSeg&, const TSeg&) = default;
};

// GoogleTest prints failed comparisons through this operator, which it finds by argument-dependent
// lookup; without it a mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& Os, const TSeg& S) {
    return Os << "(" << S.X1 << "," << S.Y1 << ")-(" << S.X2 << "," << S.Y2 << ") w" << S.W;
}

// Line procedure handed to DrawStrokeText. Context must point to a std::vector<TSeg>, because the
// cast back from void* is unchecked; Draw passes exactly that.
void Collect(void* Context, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord PenWidth) {
    static_cast<std::vector<TSeg>*>(Context)->push_back({X1, Y1, X2, Y2, PenWidth});
}

// Runs DrawStrokeText with Collect as its line procedure and returns the segments in the order
// they were reported. An empty result means that nothing was drawn.
std::vector<TSeg> Draw(std::string_view Text, Coord OX, Coord OY, Coord Size, Coord Pen, double Angle, bool Mirror,
                       Integer Font) {
    std::vector<TSeg> Segs;
    DrawStrokeText(&Segs, Text, OX, OY, Size, Pen, Angle, Mirror, Collect, Font);
    return Segs;
}

struct TBox {
    Coord X1, Y1, X2, Y2;
    friend bool operator==(const TBox&, const TBox&) = default;
};

std::ostream& operator<<(std::ostream& Os, const TBox& B) {
    return Os << "[" << B.X1 << "," << B.Y1 << " .. " << B.X2 << "," << B.Y2 << "]";
}

// Turns the four output references of MeasureStrokeText into one comparable value. Edges are in
// board units and include the margin for the pen.
TBox Measure(std::string_view Text, Coord OX, Coord OY, Coord Size, Coord Pen, double Angle, bool Mirror,
             Integer Font) {
    TBox B{};
    MeasureStrokeText(nullptr, Text, OX, OY, Size, Pen, Angle, Mirror, Font, B.X1, B.Y1, B.X2, B.Y2);
    return B;
}

// Encodes a glyph word with the pen up: X in bits 0-6, the point marker in bit 7, Y in bits 8-14.
// Both coordinates are 7-bit two's complement, so they must lie in -64..63; -64 is stored as 0x40
// and anything outside wraps. Pass Marker as false for the first word of a glyph: a later word
// with neither marker nor pen bit ends the glyph before it.
Word Move(Integer X, Integer Y, bool Marker = true) {
    return static_cast<Word>((X & 0x7F) | (Marker ? 0x80 : 0) | ((Y & 0x7F) << 8));
}
// Bit 15 is the pen-down flag, so this word draws from the previous point to (X, Y). Line(5, 0)
// gives 0x8085.
Word Line(Integer X, Integer Y) { return static_cast<Word>(Move(X, Y) | 0x8000); }

// Builds a font block in the file layout: glyphs by character, each a list of words and a width.
struct TFontFixture {
    Integer FirstChar = 32;
    Integer Count = 96;
    // Keys are character codes and must lie in FirstChar .. FirstChar + Count - 1, since Build
    // uses the difference as a table index without checking it. The map's ordering also decides
    // which glyph follows which in the block.
    std::map<Integer, std::pair<std::vector<Word>, Byte>> Glyphs;
    // Glyphs followed at once by the next glyph's words; the others end with a zero word.
    std::set<Integer> Adjoined;

    // Writes the count at 0x81 and the first character at 0x84, then from 0x90 a table of two-byte
    // offsets, a table of one-byte widths and the stroke words, all little-endian. With 96 glyphs
    // the words start at 0x90 + 288 = 432. 'A' has index 33, so its offset sits at 144 + 66 = 210
    // and its width at 144 + 192 + 33 = 369. The words must fit in the rest of the block.
    std::vector<Byte> Build() const {
        std::vector<Byte> B(StrokeFontBlockSize, 0);
        B[0x81] = static_cast<Byte>(Count & 0xFF);
        B[0x82] = static_cast<Byte>((Count >> 8) & 0xFF);
        B[0x84] = static_cast<Byte>(FirstChar);
        // Glyph offsets count from here and not from the start of the block, which is why Pos and
        // Area are added only when words are stored.
        const std::size_t Area = 0x90 + 3 * static_cast<std::size_t>(Count);
        // Offset 0 holds one lone move: the glyph of every character not given.
        std::size_t Pos = 2;
        for (const auto& [C, G] : Glyphs) {
            const std::size_t Index = static_cast<std::size_t>(C - FirstChar);
            B[0x90 + 2 * Index] = static_cast<Byte>(Pos & 0xFF);
            B[0x90 + 2 * Index + 1] = static_cast<Byte>(Pos >> 8);
            B[0x90 + 2 * Count + Index] = G.second;
            for (Word W : G.first) {
                B[Area + Pos] = static_cast<Byte>(W & 0xFF);
                B[Area + Pos + 1] = static_cast<Byte>(W >> 8);
                Pos += 2;
            }
            // The block is zero-filled, so skipping two bytes leaves a zero word that ends the
            // glyph. In BasicFixture '-' starts at 2 and takes 4 bytes, so '.' starts at 8 and 'A'
            // at 14. An adjoined glyph gets no such gap and ends only where the next glyph's first
            // word stops it.
            if (!Adjoined.count(C)) Pos += 2;
        }
        return B;
    }
};

void WriteBytes(const fs::path& Path, const std::vector<Byte>& Data) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// A glyph set whose "A" is two joined lines and a separate stroke; Shift moves it along X so
// that the three fonts can be told apart.
TFontFixture BasicFixture(Integer Shift = 0) {
    TFontFixture F;
    F.Glyphs['A'] = {
        {Move(Shift, 0, false), Line(Shift + 10, 0), Line(Shift + 10, 5), Move(Shift + 2, 2), Line(Shift + 3, 3)}, 12};
    F.Glyphs['B'] = {{Line(5, 0)}, 6};  // word 0 draws from the pen
    F.Glyphs['E'] = {{Move(0, 0, false), Line(0, 7)}, 8};
    F.Glyphs['.'] = {{Move(1, 0, false), Line(1, 1)}, 3};
    F.Glyphs['-'] = {{Move(0, 0, false), Line(-64, 63)}, 4};  // the extremes of both fields
    return F;
}

// Gives each test its own temporary folder and starts it with no font loaded, so that nothing
// loaded by an earlier test can satisfy a later one.
class StrokeFontTest : public ::testing::Test {
protected:
    std::string DirText;  // the folder as the system writes it
    fs::path Dir;

    void SetUp() override {
        DirText = platform::CreateTempFolder("strokefont");
        // File access goes through the converted path, while DirText keeps the system spelling
        // that StrokeFontFolder is expected to return.
        Dir = platform::ToPosixPath(DirText);
        FreeStrokeFonts();
    }
    void TearDown() override {
        FreeStrokeFonts();
        SetStrokeFontFolder("");
        ResetModuleServices();
        // Passing an error code keeps a failed removal from throwing out of TearDown.
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    // The arguments follow the font numbers: LittFont is font 1, SimpFont font 2 and Serif font 3.
    void WriteFonts(const TFontFixture& F1, const TFontFixture& F2, const TFontFixture& F3) {
        WriteBytes(Dir / "LittFont.Fnt", F1.Build());
        WriteBytes(Dir / "SimpFont.Fnt", F2.Build());
        WriteBytes(Dir / "Serif.Fnt", F3.Build());
    }
    // Writes, selects the folder, then loads. Font 1 is never shifted; a load error escapes as an
    // exception and fails the calling test.
    void LoadFixtures(Integer Shift2 = 0, Integer Shift3 = 0) {
        WriteFonts(BasicFixture(), BasicFixture(Shift2), BasicFixture(Shift3));
        SetStrokeFontFolder(Dir.string());
        LoadStrokeFonts();
    }
    // The error LoadStrokeFonts gives, empty when none.
    std::string LoadError() {
        SetStrokeFontFolder(Dir.string());
        try {
            LoadStrokeFonts();
        } catch (const EStrokeFontError& E) {
            return E.what();
        }
        return {};
    }
};

// Sizes that make one font unit exactly 100000 board units.
constexpr Coord SmallSize = 600194;  // font 1
constexpr Coord LargeSize = 2100450;  // fonts 2 and 3
constexpr Coord U = 100000;

// Expected values read X, Y, marker, pen. In 0x85C1 the low seven bits are 0x41 = 65, which as a
// signed field is 65 - 128 = -63; bit 7 sets the marker, the next seven bits give Y = 5, and bit
// 15 puts the pen down.
TEST(StrokeWordTest, DecodesSignBitsMarkerAndPen) {
    struct {
        Word W;
        TStrokeWord Expected;
    } const Cases[] = {
        {0x0000, {0, 0, false, false}},   {0x003F, {63, 0, false, false}}, {0x0040, {-64, 0, false, false}},
        {0x007F, {-1, 0, false, false}},  {0x0080, {0, 0, true, false}},   {0x3F00, {0, 63, false, false}},
        {0x4000, {0, -64, false, false}}, {0x7F00, {0, -1, false, false}}, {0x8000, {0, 0, false, true}},
        {0xFFFF, {-1, -1, true, true}},   {0x85C1, {-63, 5, true, true}},
    };
    for (const auto& C : Cases) EXPECT_EQ(DecodeStrokeWord(C.W), C.Expected) << std::hex << C.W;
}

// The expected widths stay at 60000 up to a height of 300000, then rise by 1 for each 15 units:
// 450000 gives 60000 + 150000 / 15 = 70000, and 599990 gives 79999 because the fraction is
// dropped. From 600000 to 800000 they hold at 80000, and 1000000 gives a tenth of the height.
TEST(DefaultStrokeWidthTest, FollowsTheHeightBands) {
    const std::pair<Coord, Coord> Cases[] = {
        {0, 60000},      {100000, 60000}, {300000, 60000}, {450000, 70000},   {599990, 79999},
        {600000, 80000}, {700000, 80000}, {800000, 80000}, {1000000, 100000}, {360000, 64000},
    };
    for (const auto& [Height, Width] : Cases) EXPECT_EQ(DefaultStrokeWidth(Height), Width) << Height;
}

// The five words of "A" give three segments, because the move between the second and third line
// lifts the pen. Fonts 1 and 2 share one expectation since each is drawn at the size that makes
// its unit equal U.
TEST_F(StrokeFontTest, DrawsGlyphSegmentsInOrderWithScaleAndOrigin) {
    LoadFixtures();
    const Coord OX = 1000, OY = -2000;
    const std::vector<TSeg> Expected{
        {OX, OY, OX + 10 * U, OY, 77},
        {OX + 10 * U, OY, OX + 10 * U, OY + 5 * U, 77},
        {OX + 2 * U, OY + 2 * U, OX + 3 * U, OY + 3 * U, 77},
    };
    EXPECT_EQ(Draw("A", OX, OY, SmallSize, 77, 0, false, 1), Expected);
    EXPECT_EQ(Draw("A", OX, OY, LargeSize, 77, 0, false, 2), Expected);
    // The first word draws from the pen; the extremes of both 7-bit fields.
    EXPECT_EQ(Draw("B", 0, 0, SmallSize, 1, 0, false, 1), (std::vector<TSeg>{{0, 0, 5 * U, 0, 1}}));
    EXPECT_EQ(Draw("-", 0, 0, SmallSize, 1, 0, false, 1), (std::vector<TSeg>{{0, 0, -64 * U, 63 * U, 1}}));
    // Nothing without a line procedure.
    DrawStrokeText(nullptr, "A", 0, 0, SmallSize, 1, 0, false, nullptr, 1);
}

TEST_F(StrokeFontTest, AdvanceDependsOnTheFont) {
    LoadFixtures();
    // "A" is 12 units wide: font 1 advances 12, font 2 1.1 x 12, font 3 0.9 x 12.
    const std::pair<Integer, Coord> Cases[] = {{1, 12 * U}, {2, 1320000}, {3, 1080000}};
    for (const auto& [Font, Advance] : Cases) {
        const Coord Size = Font == 1 ? SmallSize : LargeSize;
        // "A" yields three segments, so index 3 is the stroke of "B", and its start is the advance
        // of "A".
        const std::vector<TSeg> Segs = Draw("AB", 0, 0, Size, 1, 0, false, Font);
        ASSERT_EQ(Segs.size(), 4u) << Font;
        EXPECT_EQ(Segs[3], (TSeg{Advance, 0, Advance + 5 * U, 0, 1})) << Font;
    }
}

// The space has width 0 in the fixture's table, so its advance of 8 units can only come from "E".
// Codes 0x01 and 0xE9 lie below and above the range 32..127 that the font covers. Literals are
// split after a hex escape because a following B would be read as another hex digit.
TEST_F(StrokeFontTest, SpacesUnknownCharactersAndTheDegreeSign) {
    LoadFixtures();
    // A space and a character without a glyph draw nothing and advance by the width of "E".
    for (const char* Text : {" B",
                             "\x01"
                             "B",
                             "\xE9"
                             "B"}) {
        EXPECT_EQ(Draw(Text, 0, 0, SmallSize, 1, 0, false, 1), (std::vector<TSeg>{{8 * U, 0, 13 * U, 0, 1}})) << Text;
    }
    // Text without strokes measures as the bare origin, with no pen margin added even though the
    // pen is 50 wide.
    EXPECT_TRUE(Draw("   ", 0, 0, SmallSize, 1, 0, false, 1).empty());
    for (std::string_view Text : {"", "   "})
        EXPECT_EQ(Measure(Text, 7, 9, SmallSize, 50, 0, false, 1), (TBox{7, 9, 7, 9}));
    // The degree sign is the dot raised by one text height, advancing as the dot.
    EXPECT_EQ(Draw("\xF8"
                   "B",
                   0, 0, SmallSize, 1, 0, false, 1),
              (std::vector<TSeg>{{U, SmallSize, U, SmallSize + U, 1}, {3 * U, 0, 8 * U, 0, 1}}));
    EXPECT_EQ(Draw("\xF8", 0, 0, LargeSize, 1, 0, false, 2), (std::vector<TSeg>{{U, LargeSize, U, LargeSize + U, 1}}));
}

// Angles are in degrees, counter-clockwise, and wrap at full turns, so 450 acts as 90 and -90 as
// 270. NaN and infinity are drawn as angle 0. The mirrored case at 90 degrees fixes the order: the
// stroke is flipped to (-5, 0) first and then turned to (0, -5); turning first would leave it at
// (0, 5).
TEST_F(StrokeFontTest, MirrorAndAngles) {
    LoadFixtures();
    // "B" is one stroke from the pen (0, 0) to (5, 0) units.
    struct {
        double Angle;
        bool Mirror;
        Coord X2, Y2;
    } const Cases[] = {
        {0, false, 5 * U, 0},
        {90, false, 0, 5 * U},
        {180, false, -5 * U, 0},
        {270, false, 0, -5 * U},
        {0, true, -5 * U, 0},
        {90, true, 0, -5 * U},
        {-90, false, 0, -5 * U},
        {450, false, 0, 5 * U},
        {45, false, RoundToInt(5 * U * std::sqrt(0.5)), RoundToInt(5 * U * std::sqrt(0.5))},
        {std::nan(""), false, 5 * U, 0},
        {HUGE_VAL, false, 5 * U, 0},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Draw("B", 100, 200, SmallSize, 1, C.Angle, C.Mirror, 1),
                  (std::vector<TSeg>{{100, 200, 100 + C.X2, 200 + C.Y2, 1}}))
            << C.Angle << (C.Mirror ? " mirrored" : "");
    }
}

// Half the pen width is taken twice on each side, so a pen of 40 widens the box by 40. For a pen
// of 41 the integer half is 20, and the margin is again 40.
TEST_F(StrokeFontTest, MeasuredBoxReachesAFullPenWidthBeyondTheStrokes) {
    LoadFixtures();
    EXPECT_EQ(Measure("A", 1000, 2000, SmallSize, 40, 0, false, 1),
              (TBox{1000 - 40, 2000 - 40, 1000 + 10 * U + 40, 2000 + 5 * U + 40}));
    // An odd pen width loses its odd unit in each half.
    EXPECT_EQ(Measure("B", 0, 0, SmallSize, 41, 0, false, 1), (TBox{-40, -40, 5 * U + 40, 40}));
    EXPECT_EQ(Measure("B", 0, 0, SmallSize, 0, 90, true, 1), (TBox{0, -5 * U, 0, 0}));
}

TEST_F(StrokeFontTest, ExtremeSizesAndOriginsSaturate) {
    LoadFixtures();
    const Coord Big = 2000000000;
    // The pen saturates after two glyphs; mirrored, the last point lies left of the origin.
    const std::vector<TSeg> Segs = Draw("AAAA", Big, -Big, Big, 33, 0, true, 2);
    ASSERT_EQ(Segs.size(), 12u);
    EXPECT_EQ(Segs.back().X2, Big - MaxRoundedInt);
    // A box beyond the board's range still measures from its strokes.
    const Coord Top = RoundToInt(5.0 * static_cast<float>(Big / 21.0045));  // "A" is 5 units tall
    // The left edge is Big - Big = 0. The lower edge would be -Big - Big, which saturates, and the
    // right edge saturates as well. At the top, the origin at -Big and the pen margin of Big
    // cancel, leaving just the height of the glyph.
    EXPECT_EQ(Measure("AAAA", Big, -Big, Big, Big, 0, false, 2), (TBox{0, -MaxRoundedInt, MaxRoundedInt, Top}));
}

// Each font's "A" starts at a different X, so the first coordinate tells which font was used.
// Numbers below 1 select font 1 and numbers above 3 select font 3.
TEST_F(StrokeFontTest, FontNumberIsClamped) {
    LoadFixtures(20, 40);
    const std::pair<Integer, Coord> Cases[] = {{-5, 0},     {0, 0},      {1, 0},      {2, 20 * U},
                                               {3, 40 * U}, {4, 40 * U}, {99, 40 * U}};
    for (const auto& [Font, Shift] : Cases) {
        const Coord Size = Font >= 2 ? LargeSize : SmallSize;
        const std::vector<TSeg> Segs = Draw("A", 0, 0, Size, 1, 0, false, Font);
        ASSERT_FALSE(Segs.empty()) << Font;
        EXPECT_EQ(Segs[0].X1, Shift) << Font;
    }
}

// "L" holds 301 words, but reading stops after 201: the opening move plus 200 lines. "M" gives two
// segments, the second from a word with the pen bit but no marker; the first word of "N" is zero
// and ends it.
TEST_F(StrokeFontTest, GlyphStopsAtTheNextGlyphAndAfter201Words) {
    TFontFixture F = BasicFixture();
    std::vector<Word> Long{Move(0, 0, false)};
    for (int i = 0; i < 300; ++i) Long.push_back(Line(i % 2, 0));
    F.Glyphs['L'] = {Long, 1};
    // "M" runs straight into "N", whose first word has neither bit set; a pen-down word
    // without the point marker continues the glyph too.
    F.Glyphs['M'] = {{Move(0, 0, false), Line(1, 0), static_cast<Word>(Line(1, 1) & ~0x80)}, 2};
    F.Glyphs['N'] = {{Move(0, 0, false), Line(2, 0)}, 3};
    F.Adjoined = {'L', 'M'};
    WriteFonts(F, F, F);
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(Draw("L", 0, 0, SmallSize, 1, 0, false, 1).size(), 200u);
    EXPECT_EQ(Draw("M", 0, 0, SmallSize, 1, 0, false, 1).size(), 2u);
}

// Glyphs whose words run up to the last byte must stop at the end of the block. A word of 0xFFFF
// is a line to (-1, -1), so each word read counts as one segment, including those of zero length:
// one for "Z" and twenty for "Y".
TEST_F(StrokeFontTest, StrokeListRunningOffTheEndStopsThere) {
    TFontFixture F = BasicFixture();
    std::vector<Byte> B = F.Build();
    // Glyph "Z" starts at the last word of the block; every word up to there continues.
    const std::size_t Area = 0x90 + 3 * 96;
    const std::size_t Off = StrokeFontBlockSize - 2 - Area;
    B[0x90 + 2 * ('Z' - 32)] = static_cast<Byte>(Off & 0xFF);
    B[0x90 + 2 * ('Z' - 32) + 1] = static_cast<Byte>(Off >> 8);
    B[StrokeFontBlockSize - 2] = 0xFF;
    B[StrokeFontBlockSize - 1] = 0xFF;
    // "Y" starts 20 words before the end, all of them pen-down words.
    const std::size_t OffY = StrokeFontBlockSize - 40 - Area;
    B[0x90 + 2 * ('Y' - 32)] = static_cast<Byte>(OffY & 0xFF);
    B[0x90 + 2 * ('Y' - 32) + 1] = static_cast<Byte>(OffY >> 8);
    for (std::size_t P = StrokeFontBlockSize - 40; P < StrokeFontBlockSize; ++P) B[P] = 0xFF;
    WriteBytes(Dir / "LittFont.Fnt", B);
    WriteBytes(Dir / "SimpFont.Fnt", B);
    WriteBytes(Dir / "Serif.Fnt", B);
    ASSERT_EQ(LoadError(), "");
    EXPECT_EQ(Draw("Z", 0, 0, SmallSize, 1, 0, false, 1).size(), 1u);
    EXPECT_EQ(Draw("Y", 0, 0, SmallSize, 1, 0, false, 1).size(), 20u);
}

// Font 2 is the damaged one in every case, between two good files, which shows that a refused file
// does not stop the file after it from loading even though the load ends in an exception.
TEST_F(StrokeFontTest, DamagedFilesAreRefusedAndTheOthersLoad) {
    const std::vector<Byte> Good = BasicFixture().Build();
    struct {
        const char* Name;
        std::vector<Byte> Data;
        const char* Fault;
    } Cases[] = {
        {"short", std::vector<Byte>(Good.begin(), Good.begin() + 10659), "shorter than 10660 bytes"},
        {"empty", {}, "shorter than 10660 bytes"},
        {"negative count", Good, "bad glyph count (-1)"},
        {"zero count", Good, "bad glyph count (0)"},
        {"count past the end", Good, "bad glyph count (4000)"},
        {"negative offset", Good, "glyph 33 lies outside"},
        {"offset past the end", Good, "glyph 33 lies outside"},
    };
    // These indices follow the order of the table above, so a new case belongs at its end. Count
    // and offset are read as signed 16-bit values: 0xFFFF is -1 and 0xFFFE is -2. A count of 4000
    // would put the stroke words at 144 + 12000, beyond the 10660-byte block, and 0x7FFF is
    // likewise an offset past its end.
    Cases[2].Data[0x81] = 0xFF, Cases[2].Data[0x82] = 0xFF;
    Cases[3].Data[0x81] = 0, Cases[3].Data[0x82] = 0;
    Cases[4].Data[0x81] = 4000 & 0xFF, Cases[4].Data[0x82] = 4000 >> 8;
    Cases[5].Data[0x90 + 2 * 33] = 0xFE, Cases[5].Data[0x90 + 2 * 33 + 1] = 0xFF;
    Cases[6].Data[0x90 + 2 * 33] = 0xFF, Cases[6].Data[0x90 + 2 * 33 + 1] = 0x7F;
    for (const auto& C : Cases) {
        // Drops the fonts of the previous case, so the loaded flags checked below belong to this
        // one.
        FreeStrokeFonts();
        WriteBytes(Dir / "LittFont.Fnt", Good);
        WriteBytes(Dir / "SimpFont.Fnt", C.Data);
        WriteBytes(Dir / "Serif.Fnt", Good);
        const std::string Error = LoadError();
        EXPECT_NE(Error.find("SimpFont.Fnt"), std::string::npos) << C.Name << ": " << Error;
        EXPECT_NE(Error.find(C.Fault), std::string::npos) << C.Name << ": " << Error;
        EXPECT_TRUE(StrokeFontLoaded(1) && StrokeFontLoaded(3)) << C.Name;
        EXPECT_FALSE(StrokeFontLoaded(2)) << C.Name;
        // The unloaded font draws nothing and measures as the origin.
        EXPECT_TRUE(Draw("AB", 0, 0, LargeSize, 1, 0, false, 2).empty()) << C.Name;
        EXPECT_EQ(Measure("AB", 5, 6, LargeSize, 1, 0, false, 2), (TBox{5, 6, 5, 6})) << C.Name;
        EXPECT_FALSE(Draw("AB", 0, 0, LargeSize, 1, 0, false, 3).empty()) << C.Name;
    }
}

// One exception reports both missing files, and font 1 is usable all the same.
TEST_F(StrokeFontTest, MissingFilesAndFolders) {
    WriteBytes(Dir / "LittFont.Fnt", BasicFixture().Build());
    const std::string Error = LoadError();
    EXPECT_NE(Error.find("SimpFont.Fnt\" is missing"), std::string::npos) << Error;
    EXPECT_NE(Error.find("Serif.Fnt\" is missing"), std::string::npos) << Error;
    EXPECT_TRUE(StrokeFontLoaded(1));
    // A reload replaces what was loaded.
    fs::remove(Dir / "LittFont.Fnt");
    EXPECT_NE(LoadError(), "");
    EXPECT_FALSE(StrokeFontLoaded(1));
    // Without a folder and without a module file name there is nothing to read.
    SetStrokeFontFolder("");
    EXPECT_THROW(LoadStrokeFonts(), EStrokeFontError);
}

// With an empty font folder, the folder of the module file is used. Two of the files are written
// in a different case, so on a case-sensitive file system they are found only if the lookup
// ignores case.
TEST_F(StrokeFontTest, ReadsFromTheModulesFolderWithoutRegardToCase) {
    struct TFakeHost : TModuleServices {
        std::string File;
        std::string GetServerModuleFileName() override { return File; }
    } Host;
    Host.File = DirText + "\\Trazelle.dll";
    // Host is a local of this test, so the services must not keep using it afterwards; the reset
    // in TearDown takes care of that.
    InstallModuleServices(&Host);
    const std::vector<Byte> Font = BasicFixture().Build();
    WriteBytes(Dir / "littfont.fnt", Font);
    WriteBytes(Dir / "SIMPFONT.FNT", Font);
    WriteBytes(Dir / "Serif.Fnt", Font);
    SetStrokeFontFolder("");
    EXPECT_EQ(StrokeFontFolder(), DirText);
    EXPECT_NO_THROW(LoadStrokeFonts());
    for (Integer Font = 1; Font <= 3; ++Font) EXPECT_TRUE(StrokeFontLoaded(Font));
}

// ---- The fonts the build generates --------------------------------------------------------

std::string GeneratedFontFolder() {
    // A non-empty environment variable wins over the folder compiled in, so other fonts can be
    // tested without rebuilding. With neither, the result is empty and the fixture skips its
    // tests.
    if (const char* Env = std::getenv("TRAZELLE_FONT_DIR"); Env && *Env) return Env;
#ifdef TRAZELLE_FONT_DIR
    return TRAZELLE_FONT_DIR;
#else
    return {};
#endif
}

// Loads the real fonts once per test. GoogleTest runs TearDown after a skip as well, so it also
// has to work when nothing was loaded.
class GeneratedStrokeFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string Folder = GeneratedFontFolder();
        if (Folder.empty()) GTEST_SKIP() << "TRAZELLE_FONT_DIR names no folder of generated fonts";
        SetStrokeFontFolder(Folder);
        LoadStrokeFonts();
    }
    void TearDown() override {
        FreeStrokeFonts();
        SetStrokeFontFolder("");
    }
};

constexpr Coord Size = 1000000;  // 100 mil

TEST_F(GeneratedStrokeFontTest, EveryFileHasTheBlockSize) {
    for (const char* Name : StrokeFontFileNames)
        EXPECT_EQ(fs::file_size(fs::path(GeneratedFontFolder()) / Name), StrokeFontBlockSize) << Name;
}

TEST_F(GeneratedStrokeFontTest, CapitalsAreAboutSizeTallAndTextGrowsWithLength) {
    for (Integer Font = 1; Font <= 3; ++Font) {
        // A pen width of 0 adds no margin, so the box is exactly the extent of the strokes.
        const TBox H = Measure("H", 0, 0, Size, 0, 0, false, Font);
        EXPECT_EQ(H.Y1, 0) << Font;  // on the baseline
        // The height may differ from Size by 5 percent, here 50000 units.
        EXPECT_NEAR(H.Y2 - H.Y1, Size, Size / 20) << Font;
        Coord Previous = 0;
        for (const char* Text : {"H", "HH", "HHH", "HHH H"}) {
            const TBox B = Measure(Text, 0, 0, Size, 0, 0, false, Font);
            EXPECT_GT(B.X2 - B.X1, Previous) << Font << " " << Text;
            Previous = B.X2 - B.X1;
        }
        // A descender reaches below the baseline, an ascender above the capitals.
        EXPECT_LT(Measure("g", 0, 0, Size, 0, 0, false, Font).Y1, 0) << Font;
        EXPECT_GT(Measure("(", 0, 0, Size, 0, 0, false, Font).Y2, H.Y2) << Font;
    }
}

// Compares whole boxes without tolerance. Mirroring maps x to 2 * OX - x, which swaps the left and
// right edges: with OX = 500000 a right edge at 1200000 becomes a left edge at -200000. A quarter
// turn sends an offset (x, y) from the origin to (-y, x), so the old top edge determines the new
// left edge.
TEST_F(GeneratedStrokeFontTest, MirrorFlipsXAndRightAnglesSwapTheAxes) {
    const Coord OX = 500000, OY = -300000, Pen = 20000;
    for (Integer Font = 1; Font <= 3; ++Font) {
        const TBox B = Measure("Pq7", OX, OY, Size, Pen, 0, false, Font);
        EXPECT_EQ(Measure("Pq7", OX, OY, Size, Pen, 0, true, Font), (TBox{2 * OX - B.X2, B.Y1, 2 * OX - B.X1, B.Y2}))
            << Font;
        EXPECT_EQ(Measure("Pq7", OX, OY, Size, Pen, 90, false, Font),
                  (TBox{OX - (B.Y2 - OY), OY + (B.X1 - OX), OX - (B.Y1 - OY), OY + (B.X2 - OX)}))
            << Font;
        EXPECT_EQ(Measure("Pq7", OX, OY, Size, Pen, 180, false, Font),
                  (TBox{2 * OX - B.X2, 2 * OY - B.Y2, 2 * OX - B.X1, 2 * OY - B.Y1}))
            << Font;
    }
}

TEST_F(GeneratedStrokeFontTest, KnownGlyphsAndEveryPrintableCharacterDraw) {
    // "L" of the single-stroke faces is one upright and one foot.
    EXPECT_EQ(Draw("L", 0, 0, Size, 1, 0, false, 1).size(), 2u);
    EXPECT_EQ(Draw("L", 0, 0, Size, 1, 0, false, 2).size(), 2u);
    EXPECT_GT(Draw("L", 0, 0, Size, 1, 0, false, 3).size(), 2u);  // the serif face is heavier
    for (Integer Font = 1; Font <= 3; ++Font) {
        // The right edge of "E" alone is subtracted below from that of the character followed by
        // "E", which leaves the character's advance, a value the interface used here does not
        // return directly.
        const Coord RightOfE = Measure("E", 0, 0, Size, 0, 0, false, Font).X2;
        for (int C = 33; C <= 126; ++C) {
            const std::string Text(1, static_cast<char>(C));
            EXPECT_FALSE(Draw(Text, 0, 0, Size, 1, 0, false, Font).empty()) << Font << " '" << Text << "'";
            // No glyph reaches into the cell of the character after it.
            const Coord Advance = Measure(Text + "E", 0, 0, Size, 0, 0, false, Font).X2 - RightOfE;
            // A glyph reaching beyond the right edge of the following "E" fails too: it then sets
            // the combined right edge itself, and the computed advance comes out smaller than the
            // glyph.
            EXPECT_LE(Measure(Text, 0, 0, Size, 0, 0, false, Font).X2, Advance) << Font << " '" << Text << "'";
        }
    }
}

}  // namespace
