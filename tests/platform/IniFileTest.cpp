/*
 * Runs the profile functions and the TIniFile object on a real file in a temporary folder,
 * checking both the values read and the exact bytes written. Tests put text in place with
 * WriteRaw, call the code under test through a Windows-style path and fetch the bytes with Raw.
 * The profile functions cache what they read, so WriteRaw clears the cache after each change; one
 * test leaves that out to see that a change on disk is noticed anyway.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Paths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Dir is the Linux path used for direct file access, while File names the INI file inside it in
// Windows style. Both must lead to the same TRAZELLE.INI, or Raw would look at a file the code
// under test never touched.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Template[] = "/tmp/ini_test_XXXXXX";
        ASSERT_NE(::mkdtemp(Template), nullptr);
        Dir = Template;
        File = FromPosixPath(Dir) + "\\TRAZELLE.INI";
        // The cache belongs to no fixture object, so entries from an earlier test could still be
        // there.
        ClearProfileCache();
    }
    void TearDown() override { fs::remove_all(Dir); }
    void WriteRaw(const std::string& Text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the cache is cleared.
        std::ofstream(Dir + "/TRAZELLE.INI", std::ios::binary) << Text;
        ClearProfileCache();
    }
    std::string Raw() const {
        std::ifstream In(Dir + "/TRAZELLE.INI", std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }
    std::string Dir, File;
};

}  // namespace

TEST_F(IniFileTest, ReadingRules) {
    WriteRaw(
        "top=ignored\n"
        "; a comment\r\n"
        "[SystemOptions]\r\n"
        "  Plain = some value  \r\n"
        "Quoted=\"  padded  \"\n"
        "Single='x'\n"
        "Lone=\"\n"
        "Empty=\n"
        "NoEquals\n"
        "plain=second, not read\n"
        "[ systemoptions ]\n"
        "Other=from the second section\n"
        "[Caf\xC9]\n"
        "K\xC9Y=accented\n");
    struct Case {
        const char* Section;
        const char* Key;
        const char* Want;
    };
    // Blanks around a bare value are dropped, while a pair of quotes comes off and protects the
    // blanks inside; a single quote without a partner stays. A line without "=" counts as a key
    // with an empty value, so it does not give the default. The bytes C9 and E9 are the capital
    // and small e-acute of the Windows Western code page, so ignoring case has to reach beyond
    // ASCII.
    const Case Cases[] = {
        {"SystemOptions", "Plain", "some value"},
        {"SYSTEMOPTIONS", "plain", "some value"},  // first key of the name counts
        {"SystemOptions", "Quoted", "  padded  "},
        {"SystemOptions", "Single", "x"},
        {"SystemOptions", "Lone", "\""},
        {"SystemOptions", "Empty", ""},
        {"SystemOptions", "NoEquals", ""},
        {"SystemOptions", "Other", "dflt"},  // the first section of the name counts
        {"SystemOptions", "Missing", "dflt"},
        {"", "top", "dflt"},  // before any section: no key
        {"caf\xE9", "k\xE9y", "accented"},
        {"NoSection", "Plain", "dflt"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(GetPrivateProfileString(C.Section, C.Key, "dflt", File), C.Want) << C.Section << "/" << C.Key;
    // The default loses its trailing blanks too, though nothing was read from the file.
    EXPECT_EQ(GetPrivateProfileString("x", "y", "trailing blanks   ", File), "trailing blanks");
    // The size of 5 includes the terminating null, which leaves four characters: "some value"
    // becomes "some".
    EXPECT_EQ(GetPrivateProfileString("SystemOptions", "Plain", "", File, 5), "some");
    // Section names are listed as spelled and with repeats, though only the first of a name is
    // read; blanks inside the brackets are trimmed.
    EXPECT_EQ(GetPrivateProfileSectionNames(File),
              (std::vector<std::string>{"SystemOptions", "systemoptions", "Caf\xC9"}));
    EXPECT_EQ(GetPrivateProfileKeyNames("SystemOptions", File),
              (std::vector<std::string>{"Plain", "Quoted", "Single", "Lone", "Empty", "NoEquals", "plain"}));
    EXPECT_EQ(GetPrivateProfileString("a", "b", "missing file", FromPosixPath(Dir) + "\\NONE.INI"), "missing file");
}

TEST_F(IniFileTest, IntegersReadTheLeadingDigits) {
    // For B the blank is skipped and reading stops at "x", giving -17. C has no digits and gives
    // 0, whereas the empty D gives the default of 5. E does not fit an int and is held at the
    // largest one.
    WriteRaw("[S]\nA=42\nB= -17xyz\nC=abc\nD=\nE=99999999999\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 5, File), 42);
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 5, File), -17);
    EXPECT_EQ(GetPrivateProfileInt("S", "C", 5, File), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "D", 5, File), 5);
    EXPECT_EQ(GetPrivateProfileInt("S", "E", 5, File), 2147483647);
    EXPECT_EQ(GetPrivateProfileInt("S", "Missing", 5, File), 5);
}

TEST_F(IniFileTest, WritingKeepsCommentsAndWritesCrLf) {
    WriteRaw("; header comment\n[A]\nx=1\n\n; about B\n[B]\ny=2\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "X", "10", File));  // existing key keeps its spelling
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", File));  // new key after the last key
    EXPECT_TRUE(WritePrivateProfileString("C", "w", "4", File));  // new section at the end
    // The new key z goes directly after x, ahead of the blank line and the comment about B. A new
    // section is set off by a blank line, and all the LF endings have become CR LF.
    EXPECT_EQ(Raw(), "; header comment\r\n[A]\r\nx=10\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
    EXPECT_TRUE(WritePrivateProfileString("B", "y", std::nullopt, File));  // erase a key
    EXPECT_TRUE(WritePrivateProfileString("a", std::nullopt, std::nullopt, File));  // erase a section
    // Erasing A removes everything up to the next header, so "; about B" goes with it; the header
    // comment stands before A and stays.
    EXPECT_EQ(Raw(), "; header comment\r\n[B]\r\n\r\n[C]\r\nw=4\r\n");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "gone", File), "gone");
}

TEST_F(IniFileTest, WritingCreatesTheFileAndRefusesBrokenNames) {
    EXPECT_TRUE(WritePrivateProfileString("ManualRoute", "Layer Change Tolerance", "100000", File));
    EXPECT_EQ(Raw(), "[ManualRoute]\r\nLayer Change Tolerance=100000\r\n");
    EXPECT_EQ(GetPrivateProfileInt("manualroute", "LAYER CHANGE TOLERANCE", 0, File), 100000);
    const std::string Before = Raw();
    // A line break in the value would add "Injected=1" as a key of its own. In the next two calls
    // "]" would end the header early and "=" would shift the split between key and value, so such
    // names could not be read back.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "two\r\nInjected=1", File));
    EXPECT_FALSE(WritePrivateProfileString("S]x", "K", "v", File));
    EXPECT_FALSE(WritePrivateProfileString("S", "K=x", "v", File));
    EXPECT_FALSE(WritePrivateProfileString("S", "  ", "v", File));
    EXPECT_EQ(Raw(), Before);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", FromPosixPath(Dir) + "\\no\\such\\x.ini"));
    // The same value again leaves the file alone.
    const auto Time = fs::last_write_time(Dir + "/TRAZELLE.INI");
    EXPECT_TRUE(WritePrivateProfileString("ManualRoute", "Layer Change Tolerance", "100000", File));
    EXPECT_EQ(fs::last_write_time(Dir + "/TRAZELLE.INI"), Time);
}

TEST_F(IniFileTest, CacheSeesChangesOnDisk) {
    WriteRaw("[S]\nK=one\n");
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", File), "one");
    // Rewritten behind the cache's back, same size, without ClearProfileCache.
    fs::rename(Dir + "/TRAZELLE.INI", Dir + "/old");
    // "one" and "two" have the same length, so the size cannot reveal the change. The old file
    // still exists under another name, which makes this one a different file on disk.
    std::ofstream(Dir + "/TRAZELLE.INI", std::ios::binary) << "[S]\nK=two\n";
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", File), "two");
}

TEST_F(IniFileTest, IniFileObject) {
    TIniFile Ini(File);
    Ini.WriteBool("SystemOptions", "GeometryVersion2", true);
    Ini.WriteBool("SystemOptions", "Off", false);
    Ini.WriteInteger("SystemOptions", "Count", -12);
    Ini.WriteFloat("SystemOptions", "Ratio", 1.5);
    Ini.WriteString("Other", "Name", "x");
    EXPECT_EQ(
        Raw(),
        "[SystemOptions]\r\nGeometryVersion2=True\r\nOff=False\r\nCount=-12\r\nRatio=1.5\r\n\r\n[Other]\r\nName=x\r\n");

    WriteRaw("[B]\na=True\nb=TRUE\nc=yes\nd=1\ne=not true at all\nf=\ni=$10\nj=12abc\nr=2.5\ns=x\n");
    struct Case {
        const char* Key;
        bool Default;
        bool Want;
    };
    // Most defaults are the opposite of the wanted result, so a wrong fallback shows. "true"
    // counts anywhere in the value and in any case, hence "not true at all" reads as true, while
    // "yes" and "1" read as false. An empty or missing value gives the default.
    const Case Bools[] = {{"a", false, true}, {"b", false, true}, {"c", true, false},  {"d", true, false},
                          {"e", false, true}, {"f", true, true},  {"f", false, false}, {"zz", true, true}};
    for (const Case& C : Bools) EXPECT_EQ(Ini.ReadBool("B", C.Key, C.Default), C.Want) << C.Key;
    EXPECT_EQ(Ini.ReadInteger("B", "i", 0), 16);
    // Trailing letters spoil the whole number here and give the default, unlike
    // GetPrivateProfileInt, which keeps the leading digits.
    EXPECT_EQ(Ini.ReadInteger("B", "j", 7), 7);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("B", "r", 0), 2.5);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("B", "s", 9), 9);
    EXPECT_EQ(Ini.ReadString("B", "missing", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadString("B", "f", "dflt"), "");  // present but empty is no default
    EXPECT_TRUE(Ini.ValueExists("b", "F"));
    EXPECT_FALSE(Ini.ValueExists("b", "zz"));
    EXPECT_TRUE(Ini.SectionExists("b"));
    EXPECT_EQ(Ini.ReadSection("B").size(), 10u);
    EXPECT_EQ(Ini.ReadSectionValues("B")[0], "a=True");
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"B"}));
    Ini.DeleteKey("B", "a");
    EXPECT_FALSE(Ini.ValueExists("B", "a"));
    Ini.EraseSection("B");
    EXPECT_FALSE(Ini.SectionExists("B"));

    TIniFile Bad(FromPosixPath(Dir) + "\\no\\such\\x.ini");
    // The object throws where WritePrivateProfileString returns false for the same kind of path.
    EXPECT_THROW(Bad.WriteString("S", "K", "v"), EIniFileException);
}

// A lone CR ends a line as CR LF and LF do, so every value read can be written back.
TEST_F(IniFileTest, LoneCarriageReturnEndsALine) {
    WriteRaw("[A]\rX=1\rY=two\r\n[B]\nZ=3\r");
    EXPECT_EQ(GetPrivateProfileString("A", "X", "", File), "1");
    EXPECT_EQ(GetPrivateProfileString("A", "Y", "", File), "two");
    EXPECT_EQ(GetPrivateProfileSectionNames(File), (std::vector<std::string>{"A", "B"}));
    // The value comes back as "two" without a CR; with one inside it, the write below would be
    // refused as holding a line break.
    const std::string Value = GetPrivateProfileString("A", "Y", "", File);
    EXPECT_TRUE(WritePrivateProfileString("A", "Y", Value + "!", File));
    EXPECT_EQ(Raw(), "[A]\r\nX=1\r\nY=two!\r\n[B]\r\nZ=3\r\n");
}

// A settings write never replaces what is no ordinary writable file; an existing file that
// cannot be read is not written over with an empty one.
TEST_F(IniFileTest, WritesRefuseFifosDevicesAndReadOnlyFiles) {
    // A plain open of a FIFO for reading waits for a writer, so the kind of file has to be found
    // out without blocking.
    ASSERT_EQ(::mkfifo((Dir + "/fifo.ini").c_str(), 0600), 0);
    // A device node of the test's own (the null device), never the system's /dev/null.
    if (::mknod((Dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
    fs::create_symlink(Dir + "/null", Dir + "/device.ini");
    std::ofstream(Dir + "/readonly.ini") << "[S]\r\nK=old\r\n";
    // Making a device node takes privileges that often also allow writing to a 0444 file, so the
    // refusal cannot count on the open failing.
    fs::permissions(Dir + "/readonly.ini", fs::perms(0444));
    for (const char* Name : {"fifo.ini", "device.ini", "readonly.ini"}) {
        const std::string F = FromPosixPath(Dir) + "\\" + Name;
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", F)) << Name;
        EXPECT_THROW(TIniFile(F).WriteString("S", "K", "new"), EIniFileException) << Name;
    }
    EXPECT_TRUE(fs::is_fifo(Dir + "/fifo.ini"));
    // Replacing the file by a rename would have put an ordinary file where the link was.
    EXPECT_TRUE(fs::is_symlink(Dir + "/device.ini"));
    EXPECT_TRUE(fs::is_character_file(Dir + "/null"));
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", FromPosixPath(Dir) + "\\readonly.ini"), "old");
}
