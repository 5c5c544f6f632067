/*
 * Checks the ini helpers, the file search and the file name test, with each test working in a
 * temporary folder of its own. The fixture makes an ini file in that folder the current one, so a
 * test body writes either raw text or typed values and reads them back through the same current
 * file name. The search and name tests also bind a fake host, which logs its calls in the shared
 * Host record and answers from the list of existing files set there. The client binding and that
 * record are shared by all the tests, so they are reset both before and after each one.
 */
#include "server/IniUtil.h"

#include "ServerFakes.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

class IniUtil : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("ini");
        ASSERT_FALSE(Folder.empty());
        // The variable and the current ini file both point into the temporary folder, which keeps
        // a test's settings apart from the user's own.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        SetIniFileName(Folder + "\\TRAZELLE.INI");
        ResetClientBinding();
        InstallServerModuleServices();
        Host = THostLog{};
    }
    void TearDown() override {
        ResetServerModuleServices();
        ResetClientBinding();
        Host = THostLog{};
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::filesystem::remove_all(platform::ToPosixPath(Folder));
    }
    // Writes raw text past the typed writers, so a reader can meet text those writers would not
    // produce. The ASSERT inside ends only this helper; the calling test runs on.
    void Put(const char* Key, const char* Value) {
        ASSERT_TRUE(platform::WritePrivateProfileString("S", Key, Value, GetIniFileName()));
    }
    std::string Folder;
};

TEST_F(IniUtil, BooleansReadTrueWhereverTheLettersStand) {
    struct TCase {
        const char* Value;
        bool Default, Expected;
    };
    // The letters "true" count anywhere and in any case, so "NotTrueAtAll" is true. Other text,
    // even "1" or "Yes", is false although the default is true. Only the empty value falls back to
    // the default, as a missing key does.
    for (const TCase& C :
         {TCase{"True", false, true}, TCase{"tRuE", false, true}, TCase{"NotTrueAtAll", false, true},
          TCase{"1", true, false}, TCase{"Yes", true, false}, TCase{"False", true, false}, TCase{"", true, true}}) {
        Put("B", C.Value);
        EXPECT_EQ(IniReadBoolean("S", "B", C.Default), C.Expected) << '"' << C.Value << '"';
    }
    EXPECT_TRUE(IniReadBoolean("S", "Missing", true));
    IniWriteBoolean("S", "W", true);
    EXPECT_EQ(IniReadString("S", "W", ""), "True");
    IniWriteBoolean("S", "W", false);
    EXPECT_EQ(IniReadString("S", "W", ""), "False");
}

TEST_F(IniUtil, IntegersReadTheirLeadingDigits) {
    struct TCase {
        const char* Value;
        Integer Expected;
    };
    // "ab12" has no leading digit and gives 0, not the default 77, which is kept for an empty
    // value. "$" starts a hexadecimal number: "$1F" is 16 + 15 = 31, and "$1G" stops at the G and
    // gives 1. A number too large for 32 bits stops at 2147483647.
    for (const TCase& C : {TCase{"42", 42}, TCase{"12ab", 12}, TCase{"ab12", 0}, TCase{"", 77}, TCase{"-7", -7},
                           TCase{"$1F", 31}, TCase{"$1G", 1}, TCase{"99999999999", 2147483647}}) {
        Put("I", C.Value);
        EXPECT_EQ(IniReadInteger("S", "I", 77), C.Expected) << '"' << C.Value << '"';
    }
    EXPECT_EQ(IniReadInteger("S", "Missing", 5), 5);
    IniWriteInteger("S", "I", -123);
    // 65535 is the largest 16-bit word; its text must not come out as a negative number.
    IniWriteWord("S", "Wd", 65535);
    EXPECT_EQ(IniReadInteger("S", "I", 0), -123);
    EXPECT_EQ(IniReadString("S", "Wd", ""), "65535");
}

TEST_F(IniUtil, RealsAndTextsRoundTrip) {
    // Two decimals are stored, so one third comes back as 0.33. Unlike the integers, text that is
    // no number gives the default.
    IniWriteReal("S", "R", 0.5);
    EXPECT_EQ(IniReadString("S", "R", ""), "0.50");
    EXPECT_DOUBLE_EQ(IniReadReal("S", "R", 9), 0.5);
    IniWriteReal("S", "R", 1.0 / 3.0);
    EXPECT_EQ(IniReadString("S", "R", ""), "0.33");
    Put("R", "abc");
    EXPECT_DOUBLE_EQ(IniReadReal("S", "R", 9), 9);

    IniWriteString("S", "T", std::string(300, 'a'));
    EXPECT_EQ(IniReadString("S", "T", "d"), std::string(255, 'a'));
    Put("T", "");
    EXPECT_EQ(IniReadString("S", "T", "d"), "d");

    // Another current file gets the next writes; the first keeps its own.
    const std::string First = GetIniFileName();
    SetIniFileName(Folder + "\\OTHER.INI");
    IniWriteString("S", "T", "other");
    SetIniFileName(First);
    EXPECT_EQ(IniReadString("S", "T", "d"), "d");

    EXPECT_TRUE(IniEraseSection("S"));
    EXPECT_EQ(IniReadString("S", "R", "gone"), "gone");
}

TEST_F(IniUtil, LocateFileTriesThePlacesInOrder) {
    BindClientApi(FakeHostExport);
    std::string Name = "RULES.RUL";
    EXPECT_FALSE(LocateFile(Name));
    EXPECT_EQ(Name, "RULES.RUL");
    std::vector<std::string> Tried;
    // The prefix "ExistSpecific(" has 14 characters; the length less 15 also drops the closing
    // bracket, leaving the bare path.
    for (const std::string& Call : Host.Calls)
        if (Call.rfind("ExistSpecific(", 0) == 0) Tried.push_back(Call.substr(14, Call.size() - 15));
    ASSERT_EQ(Tried.size(), 5u);
    EXPECT_EQ(Tried[0], "RULES.RUL");
    EXPECT_EQ(Tried[1], "C:\\HOST\\RULES.RUL");
    // Only the tail is compared, whatever folder comes before it: "\SYSTEM\" is 8 characters and
    // "RULES.RUL" is 9, hence 17.
    EXPECT_EQ(Tried[2].substr(Tried[2].size() - 17), "\\SYSTEM\\RULES.RUL");
    EXPECT_EQ(Tried[3].substr(Tried[3].size() - 10), "\\RULES.RUL");  // beside the module
    EXPECT_EQ(Tried[4], Folder + "\\RULES.RUL");

    // A file only in the settings folder is found there, after the other places failed.
    Host = THostLog{};
    Host.Existing = {Folder + "\\RULES.RUL"};
    Name = "RULES.RUL";
    EXPECT_TRUE(LocateFile(Name));
    EXPECT_EQ(Name, Folder + "\\RULES.RUL");
}

// SetUp leaves the client unbound and this test binds none, so the search must fail and leave the
// name as it was.
TEST_F(IniUtil, WithoutTheHostNothingIsFound) {
    std::string Name = "RULES.RUL";
    EXPECT_FALSE(LocateFile(Name));
    EXPECT_EQ(Name, "RULES.RUL");
}

TEST_F(IniUtil, UsableFileNames) {
    BindClientApi(FakeHostExport);
    const std::filesystem::path Saved = std::filesystem::current_path();
    // A new name in an existing folder, also with two dots; the current folder stays.
    for (const std::string& Good : {Folder + "\\NEW.PCB", Folder + "\\NEW.REV2.PCB"}) {
        std::string N = Good;
        EXPECT_TRUE(IsUsableFileName(N)) << Good;
    }
    EXPECT_EQ(std::filesystem::current_path(), Saved);

    std::string Name;
    for (const std::string& Bad :
         {Folder + "\\A?.PCB", Folder + "\\A B.PCB", std::string(""), Folder + "\\MISSING\\NEW.PCB"}) {
        // The call can rewrite its argument, so it gets a copy and the message still shows the
        // original name.
        std::string N = Bad;
        EXPECT_FALSE(IsUsableFileName(N)) << Bad;
    }
    EXPECT_EQ(std::filesystem::current_path(), Saved);
    Name = Folder + "\\";  // a folder without a file name
    EXPECT_FALSE(IsUsableFileName(Name));
    std::filesystem::current_path(Saved);

    // An existing file is usable and its found path is answered.
    Host.Existing = {Folder + "\\OLD.PCB"};
    // Blanks around a name are trimmed away, while the blank inside "A B.PCB" above makes it
    // unusable.
    Name = "  " + Folder + "\\OLD.PCB ";
    EXPECT_TRUE(IsUsableFileName(Name));
    EXPECT_EQ(Name, Folder + "\\OLD.PCB");
}

}  // namespace
