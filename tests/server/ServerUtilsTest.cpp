#include "server/ServerUtils.h"

#include "model/base/ServerHelpers.h"
#include "platform/core/Clock.h"
#include "platform/core/Cursor.h"
#include "platform/core/DynLib.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/gui/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace trazelle {
namespace {

TEST(ServerUtilsText, Comparison) {
    EXPECT_TRUE(EqualText("Net1", "NET1"));
    EXPECT_FALSE(EqualText("Net1", "Net1 "));
    EXPECT_FALSE(EqualText("\xE9", "\xC9"));  // only A to Z fold
    EXPECT_TRUE(SameTrimmedText(" a\t", "A"));
    EXPECT_TRUE(SameTrimmedText(" x ", " x "));
    EXPECT_FALSE(SameTrimmedText("a b", "ab"));
}

TEST(ServerUtilsText, IntegerTexts) {
    struct Case {
        const char* Text;
        bool Ok;
        Integer Value;  // the number, or the error position
    };
    const Case Cases[] = {
        {"0", true, 0},
        {"  -12", true, -12},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"12x", false, 3},
        {"x", false, 1},
        {"-", false, 2},
        {"1 ", false, 2},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 10},
        {"-2147483648", true, -2147483647 - 1},
        {"$100000000", false, 10},
    };
    for (const Case& C : Cases) {
        Integer V = -99;
        EXPECT_EQ(TextToIntegerStrict(C.Text, V), C.Ok) << C.Text;
        EXPECT_EQ(V, C.Value) << C.Text;
    }
    Integer V = 5;
    EXPECT_TRUE(TextToInteger("", V));
    EXPECT_EQ(V, 0);
    EXPECT_FALSE(TextToIntegerStrict("", V));
    EXPECT_EQ(V, 1);
    Byte B = 0;
    EXPECT_TRUE(TextToByte("300", B));
    EXPECT_EQ(B, 44);

    V = 7;
    LeadingIntegerValue("42 pads", V);
    EXPECT_EQ(V, 42);
    LeadingIntegerValue("x42 pads", V);
    EXPECT_EQ(V, 42);
    LeadingIntegerValue(" 1", V);  // the part before the first blank is empty
    EXPECT_EQ(V, 42);
    EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
}

TEST(ServerUtilsText, RealTexts) {
    double V = 0;
    EXPECT_TRUE(TextToFloat("", V));
    EXPECT_EQ(V, 0);
    EXPECT_TRUE(TextToFloat(" -1.5e2", V));
    EXPECT_EQ(V, -150);
    EXPECT_TRUE(TextToFloat(".5", V));
    EXPECT_EQ(V, 0.5);
    EXPECT_FALSE(TextToFloat("1.5x", V));
    EXPECT_EQ(V, 4);
    EXPECT_FALSE(TextToFloat("2e+", V));
    EXPECT_EQ(V, 2);
    EXPECT_FALSE(TextToFloat("1e999", V));
    EXPECT_EQ(DoubleToText2(3.14159), "3.14");
    EXPECT_EQ(RealToText2(2.5f), "2.50");
}

TEST(ServerUtilsText, HexAndPadding) {
    EXPECT_EQ(Hex8(74565), "00012345");
    EXPECT_EQ(Hex8(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(Hex4(0xAB), "00AB");
    for (Cardinal N : {0u, 1u, 74565u, 0xFFFFFFFFu, 0x80000000u}) EXPECT_EQ(HexTextToNumber(Hex8(N)), N);
    EXPECT_EQ(HexTextToNumber("1fZ9"), 0x1Fu);
    EXPECT_EQ(HexTextToNumber(""), 0u);
    EXPECT_EQ(HexTextToNumber("xyz"), 0u);

    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', -1), "");
    EXPECT_EQ(PadRightWith("ab", '.', 5), "ab...");
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(PadLeftWith("7", '0', 3), "007");
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_EQ(PadText("a", 2), "a ");
    EXPECT_EQ(TrimRightText(" a \t\r\n"), " a");
}

TEST(ServerUtilsText, Tokens) {
    std::string_view P = "  U1, 'R 2' (C3)\t''' x";
    std::string T;
    const char* Expected[] = {"U1", "R 2", "C3", "'", "x", ""};
    for (const char* E : Expected) {
        NextToken(P, T);
        EXPECT_EQ(T, E);
    }
    EXPECT_TRUE(P.empty());
    std::string_view Unclosed = "'abc";
    NextToken(Unclosed, T);
    EXPECT_EQ(T, "abc");
    EXPECT_TRUE(Unclosed.empty());
}

TEST(ServerUtilsText, ReplaceRules) {
    struct Case {
        const char* Text;
        const char* Rules;
        const char* Result;
    };
    const Case Cases[] = {
        {"AB", "XY", "XY"},  // a plain new value
        {"AB", "{A=}", "B"},
        {"AB", "{=X}", "AB"},  // an empty find text stops
        {"R1 u2", "{R=C}{!u=IC}", "C1 IC2"},
        {"aa", "{a=aa}", "aaaa"},  // the replacement is not searched again
        {"AB", "{A=1}{nothing}{B=2}", "1B"},  // a rule without "=" stops
        {"AB", " { A = x y } ", "x yB"},
        {"AB", "}{A=1}", "AB"},  // "{" after "}"
    };
    for (const Case& C : Cases) EXPECT_EQ(ApplyReplaceRules(C.Text, C.Rules), C.Result) << C.Rules;
}

TEST(ServerUtilsDesignators, Increment) {
    struct Case {
        const char* Name;
        const char* Step;
        const char* Result;
    };
    const Case Cases[] = {
        {"U1", "1", "U2"},   {"U9", "1", "U10"},   {"R09", "1", "R10"}, {"C1.5", "1", "C1.5"}, {"U1", "A", "V1"},
        {"123", "A", "123"}, {"A", "A", "B"},      {"Z", "A", "ZA"},    {"z", "a", "za"},      {"R1B3", "B", "R1D3"},
        {"X-1", "1", "X00"}, {"U10", "-1", "U09"}, {"U1", "5x", "U6"},  {"U", "1", "U"},       {"", "1", ""},
        {"U1", "", "U1"},    {"U1", "?", "U1"},    {"y2", "C", "yb2"},  {"Y2", "C", "YB2"},
    };
    for (const Case& C : Cases) {
        std::string N = C.Name;
        IncrementDesignator(N, C.Step);
        EXPECT_EQ(N, C.Result) << C.Name << " + " << C.Step;
    }
    EXPECT_EQ(IncrementTrailingNumberText("PAD2147483647", 1), "PAD2147483648");
    EXPECT_EQ(IncrementDesignatorText(std::string(255, 'A') + "9", "1").size(), 255u);
}

TEST(ServerUtilsEngineering, Format) {
    struct Case {
        double Value;
        const char* Text;
    };
    const Case Cases[] = {
        {4700, " 4.700k"},  {0.0125, " 12.50m"}, {-1e6, "-1.000meg"}, {0, " 0.000"},
        {999.6, " 1.000k"}, {999.4, " 999.4"},   {2.2e-6, " 2.200u"}, {1e-12, " 1.000p"},
        {5e12, " 5.000t"},  {1e-30, " 0.000"},   {123456, " 123.5k"}, {3.3e-20, " 33.00e-21"},
    };
    for (const Case& C : Cases) EXPECT_EQ(FormatEngineeringValue(C.Value), C.Text) << C.Value;
    EXPECT_EQ(FormatEngineeringValue(2e21).substr(0, 1), " ");
}

TEST(ServerUtilsEngineering, Parse) {
    struct Case {
        const char* Text;
        double Value;
    };
    const Case Cases[] = {
        {"10MEG", 1e7},   {"10m", 0.01}, {"10mil", 0.01}, {"abc", 0},     {"", 0},       {"4.7k", 4700},
        {"2.2u", 2.2e-6}, {"1meg", 1e6}, {"3n", 3e-9},    {"5p", 5e-12},  {"2f", 2e-15}, {"1G", 1e9},
        {"1T", 1e12},     {"7x", 7},     {"1e3", 1000},   {"-2k", -2000},
    };
    for (const Case& C : Cases)
        EXPECT_NEAR(ParseEngineeringValue(C.Text), C.Value, std::fabs(C.Value) * 1e-12) << C.Text;
}

TEST(ServerUtilsWildCard, Matches) {
    struct Case {
        const char* Pattern;
        const char* Text;
        bool Match;
    };
    const Case Cases[] = {
        {"*", "anything", true},  {"", "anything", true},  {"a*a", "a", false},     {"R?", "r1", true},
        {"C1*", "c12", true},     {"C1*", "C2", false},    {"*NET", "mynet", true}, {"*net", "netx", false},
        {"a*b*c", "aXbYc", true}, {"a*b*c", "acb", false}, {"a**b", "ab", true},    {"?", "", false},
        {"*?x*", "ax", true},     {"*?x*", "x", false},    {"GND", "gnd", true},    {"GND", "GNDX", false},
        {"a*", "", false},        {"*a*", "bab", true},    {"ab*ab", "ab", false},  {"ab*ab", "abab", true},
    };
    for (const Case& C : Cases) EXPECT_EQ(MatchesWildCard(C.Pattern, C.Text), C.Match) << C.Pattern << " ~ " << C.Text;

    TWildCard W;
    W.SetPattern("*ab*");
    ASSERT_EQ(W.Parts().size(), 3u);
    EXPECT_EQ(W.Parts()[0], "");
    EXPECT_EQ(W.Parts()[1], "ab");
    EXPECT_EQ(W.Parts()[2], "");
    W.SetText("xABy");
    EXPECT_TRUE(W.Matches());
    W.SetCaseSensitive(true);
    EXPECT_FALSE(W.Matches());
    W.SetText("xaby");
    EXPECT_TRUE(W.Matches());

    // More than twenty parts still match.
    std::string Many, Text;
    for (int I = 0; I < 30; ++I) {
        Many += "a*";
        Text += "ab";
    }
    EXPECT_TRUE(MatchesWildCard(Many, Text));
}

TEST(ServerUtilsTime, SecondsAndElapsed) {
    EXPECT_EQ(TimeRecordToSeconds({1, 2, 3, 0}), 3723);
    EXPECT_EQ(TimeRecordToSeconds({0, 0, 1, 600}), 2);
    TTimeRecord T;
    SecondsToTimeRecord(90061, T);
    EXPECT_EQ(T.Hour, 25);
    EXPECT_EQ(T.Minute, 1);
    EXPECT_EQ(T.Second, 1);
    SecondsToTimeRecord(-5, T);
    EXPECT_EQ(T.Hour + T.Minute + T.Second, 0);

    struct Case {
        TDateRecord Start, End;
        Integer Hours;
    };
    const Case Cases[] = {
        {{2023, 2, 28}, {2023, 3, 1}, 24},  // February of a common year
        {{2024, 2, 28}, {2024, 3, 1}, 48},  // leap year
        {{2023, 4, 30}, {2023, 5, 1}, 24},  // a 30-day month
        {{2023, 12, 31}, {2024, 1, 1}, 24},  // over the year's end
        {{2023, 1, 1}, {2024, 1, 1}, 365 * 24},
    };
    for (const Case& C : Cases) {
        TTimeRecord E;
        ElapsedTime({12, 0, 0, 0}, {12, 0, 0, 0}, E, C.End, C.Start);
        EXPECT_EQ(E.Hour, C.Hours) << C.Start.Year << "-" << C.Start.Month;
    }
    TTimeRecord E;
    ElapsedTime({23, 59, 30, 0}, {0, 0, 15, 0}, E, {2023, 1, 2}, {2023, 1, 1});
    EXPECT_EQ(E.Hour, 0);
    EXPECT_EQ(E.Minute, 0);
    EXPECT_EQ(E.Second, 45);
}

TEST(ServerUtilsTime, Texts) {
    EXPECT_EQ(TimeRecordToText({25, 59, 59, 1000}), "02:00:00");
    EXPECT_EQ(TimeRecordToClockText({5, 3, 9, 0}), "05:03:09");
    EXPECT_EQ(TimeRecordToClockText({123, 3, 9, 0}), "123:03:09");
    EXPECT_EQ(DateRecordToText({2024, 3, 7}), "2024-03-07");
    const std::string Stamp = DateTimeStamp();
    EXPECT_EQ(Stamp.find_first_of("*/:<>?\\|"), std::string::npos) << Stamp;
    const std::string Named = AddDateTimeStamp("C:\\Dir.x\\Board.PcbDoc");
    EXPECT_EQ(Named.rfind("C:\\Dir.x\\Board ", 0), 0u) << Named;
    EXPECT_EQ(Named.substr(Named.size() - 7), ".PcbDoc");
    const std::string NoExt = AddDateTimeStamp("C:\\Dir.x\\Board");
    EXPECT_EQ(NoExt.rfind("C:\\Dir.x\\Board ", 0), 0u) << NoExt;
    EXPECT_EQ(NoExt.size(), std::string("C:\\Dir.x\\Board ").size() + Stamp.size());
}

TEST(ServerUtilsTime, WaitFollowsTheTickCount) {
    platform::ScopedFakeClock Clock(1000);
    const Cardinal Before = TickCount();
    WaitMilliseconds(250);  // the fake clock moves on only by sleeping, so a spin would hang
    EXPECT_GE(TickCount() - Before, 250u);
}

TEST(ServerUtilsSystem, KeysCursorsFilesAndMemory) {
    platform::SetKeyDown(platform::VK_CONTROL, true);
    EXPECT_TRUE(IsCtrlDown());
    EXPECT_FALSE(IsShiftDown());
    platform::SetKeyDown(platform::VK_CONTROL, false);
    EXPECT_FALSE(IsCtrlDown());
    EXPECT_FALSE(IsAltDown());

    ShowWaitCursor();
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_WAIT);
    ShowArrowCursor();
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_ARROW);

    const std::string Temp = GetTempFileNameText();
    ASSERT_FALSE(Temp.empty());
    EXPECT_NE(Temp.find("Qvx"), std::string::npos);
    EXPECT_TRUE(FileExistsWithPath(Temp));
    platform::DeleteFile(Temp);
    EXPECT_FALSE(FileExistsWithPath(Temp));
    EXPECT_FALSE(FileExistsWithPath("NoFolderPart.txt"));

    FileMode = fmOpenReadWrite;
    InOutRes = 5;
    BeginReadOnlyFileMode();
    EXPECT_EQ(FileMode, fmOpenRead);
    EXPECT_EQ(InOutRes, 0);
    EndReadOnlyFileMode();
    EXPECT_EQ(FileMode, fmOpenReadWrite);
    InOutRes = 2;
    ClearIOResult();
    EXPECT_EQ(InOutRes, 0);

    EXPECT_EQ(AllocZeroed(0), nullptr);
    auto Block = AllocZeroed(16);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(Block[0], 0);
    FreeIfAny(Block, 16);
    EXPECT_EQ(Block, nullptr);

    ::setenv("TRAZELLE_TEST_SHORT", "value", 1);
    ::setenv("TRAZELLE_TEST_LONG", std::string(300, 'x').c_str(), 1);
    EXPECT_EQ(GetEnvironmentText("TRAZELLE_TEST_SHORT"), "value");
    EXPECT_EQ(GetEnvironmentText("TRAZELLE_TEST_LONG"), "");
    EXPECT_EQ(GetEnvironmentText("TRAZELLE_TEST_UNSET_VARIABLE"), "");

    const std::string Host = GetHostFolder();
    ASSERT_FALSE(Host.empty());
    EXPECT_EQ(Host.back(), '\\');
    EXPECT_EQ(Host, UpperAsciiText(Host));
    EXPECT_EQ(GetHostLibraryFolder(), Host + "Library\\");
    EXPECT_EQ(GetSpecialFolder(3), "");
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Min(3, -4), -4);
}

TEST(ServerUtilsSystem, MakerFolderIsCreated) {
    const std::string Base = platform::CreateTempFolder("maker");
    ASSERT_FALSE(Base.empty());
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    const std::string Saved = Old ? Old : "";
    ::setenv("XDG_CONFIG_HOME", platform::ToPosixPath(Base).c_str(), 1);
    const std::string Folder = GetMakerFolder();
    if (Old)
        ::setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(platform::DirectoryExists(Folder)) << Folder;
    EXPECT_NE(Folder.find("Quorva"), std::string::npos);
    ::rmdir(platform::ToPosixPath(Folder).c_str());
    ::rmdir(platform::ToPosixPath(Base).c_str());
}

TEST(ServerUtilsColours, ChannelArithmetic) {
    using platform::RGB;
    EXPECT_EQ(ScaleColor(RGB(100, 200, 10), 0.9), RGB(90, 180, 9));
    EXPECT_EQ(ScaleColor(RGB(200, 200, 200), 2), RGB(255, 255, 255));
    EXPECT_EQ(LightenColor(RGB(10, 200, 255), 60), RGB(70, 255, 255));
    EXPECT_EQ(DarkenColor(RGB(10, 200, 60), 60), RGB(0, 140, 0));
    EXPECT_EQ(BlendColor(RGB(0, 100, 200), RGB(100, 100, 0), 0.5), RGB(50, 100, 100));
}

// A bitmap selected into a memory context for the pixel checks below.
struct TPixels {
    TPixels(int W, int H, platform::COLORREF Fill)
        : Bitmap(platform::CreateFilledBitmap(W, H, Fill)), Dc(platform::CreateCompatibleDC(platform::HDC{})) {}
    ~TPixels() {
        platform::DeleteDC(Dc);
        platform::DeleteObject(Bitmap);
    }
    platform::COLORREF At(int X, int Y) {
        const platform::HBITMAP Old = platform::SelectObject(Dc, Bitmap);
        const platform::COLORREF C = platform::GetPixel(Dc, X, Y);
        platform::SelectObject(Dc, Old);
        return C;
    }
    platform::HBITMAP Bitmap;
    platform::HDC Dc;
};

TEST(ServerUtilsColours, GradientBandsFromTopToBottom) {
    TPixels P(2, 512, platform::RGB(1, 2, 3));
    const platform::HBITMAP Old = platform::SelectObject(P.Dc, P.Bitmap);
    FillGradient(P.Dc, platform::RECT{0, 0, 2, 512}, platform::RGB(0, 100, 255), platform::RGB(255, 100, 0));
    platform::SelectObject(P.Dc, Old);
    // 512 rows: band i covers rows 2i and 2i + 1 and has top + i x (bottom - top) / 255.
    struct TRow {
        int Y;
        platform::COLORREF Colour;
    };
    for (const TRow& R :
         {TRow{0, platform::RGB(0, 100, 255)}, TRow{1, platform::RGB(0, 100, 255)}, TRow{2, platform::RGB(1, 100, 254)},
          TRow{256, platform::RGB(128, 100, 127)}, TRow{511, platform::RGB(255, 100, 0)}})
        EXPECT_EQ(P.At(1, R.Y), R.Colour) << "row " << R.Y;
}

TEST(ServerUtilsColours, PanelColoursAndButtonGlyphs) {
    platform::COLORREF Light, Dark, Border;
    GetPanelColors(Light, Dark);
    EXPECT_EQ(Light, platform::GetSysColor(platform::COLOR_BTNFACE));
    const platform::COLORREF Shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW);
    const Integer Grey = std::max<Integer>(
        (platform::GetRValue(Shadow) + platform::GetGValue(Shadow) + platform::GetBValue(Shadow)) / 3, 150);
    EXPECT_EQ(Dark, platform::RGB(Grey + 4, Grey, Grey - 7));  // the system shadow is a grey
    GetPanelBorderColor(Border);
    EXPECT_EQ(Border, ScaleColor(Shadow, 0.9));

    // The glyph colours in one pass: a pixel made the face colour is not changed again.
    struct TGlyph {
        platform::COLORREF From, To;
    };
    const TGlyph Glyphs[] = {{platform::RGB(255, 0, 255), platform::GetSysColor(platform::COLOR_BTNFACE)},
                             {platform::RGB(192, 192, 192), platform::GetSysColor(platform::COLOR_BTNFACE)},
                             {platform::RGB(128, 128, 128), Shadow},
                             {platform::RGB(255, 255, 255), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT)},
                             {platform::RGB(10, 20, 30), platform::RGB(10, 20, 30)}};
    for (const TGlyph& G : Glyphs) {
        TPixels P(3, 2, G.From);
        MapButtonColors(P.Bitmap);
        EXPECT_EQ(P.At(2, 1), G.To);
    }
    TPixels P(2, 2, platform::RGB(1, 1, 1));
    ReplaceBitmapColor(P.Bitmap, platform::RGB(1, 1, 1), platform::RGB(9, 9, 9));
    EXPECT_EQ(P.At(0, 0), platform::RGB(9, 9, 9));
    EXPECT_FALSE(ReplaceTableColor(P.Bitmap, platform::RGB(9, 9, 9), 0));  // true colours: no table
}

TEST(ServerUtilsSystem, TheHostModuleIsTheMainProgram) {
    const platform::HMODULE Host = GetHostModuleHandle();
    ASSERT_NE(Host, nullptr);
    EXPECT_EQ(GetHostModuleHandle(), Host);
    const std::string Path = platform::LibraryPath(Host);
    EXPECT_EQ(Path.substr(Path.rfind('/') + 1), "server_tests");
    // Only the program's own entries: malloc lives in a library of the process.
    EXPECT_EQ(platform::GetProcAddress(Host, "malloc"), nullptr);
    EXPECT_FALSE(platform::FreeLibrary(Host));
}

}  // namespace
}  // namespace trazelle
