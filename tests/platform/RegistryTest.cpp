#include "platform/core/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Template[] = "/tmp/reg_test_XXXXXX";
        ASSERT_NE(::mkdtemp(Template), nullptr);
        Dir = Template;
        ::setenv("TRAZELLE_SETTINGS_DIR", Dir.c_str(), 1);
        ResetRegistry();
    }
    void TearDown() override {
        ResetRegistry();
        ::unsetenv("TRAZELLE_SETTINGS_DIR");
        fs::remove_all(Dir);
    }
    std::string Dir;
};

}  // namespace

TEST_F(RegistryTest, RoundTripThroughAFreshStore) {
    const std::string Odd = std::string("line1\r\nline2 \"q\" 100% [x]=y\x01\xE9", 29);
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva\\Zelta", true));
        R.WriteString("Name", Odd);
        R.WriteString("", "default value");
        R.WriteInteger("Count", -12);
        R.WriteBool("Flag", true);
        R.WriteBinaryData("Blob", std::string("\0\xFF\x10", 3));
        ASSERT_TRUE(R.OpenKey("Sub", true));  // relative to the open key
        R.WriteString("Deep", "yes");
    }  // closing writes the file
    EXPECT_TRUE(fs::exists(Dir + "/Registry.txt"));
    ResetRegistry();

    TRegistry R;
    EXPECT_FALSE(R.OpenKey("\\Software\\Nobody", false));
    ASSERT_TRUE(R.OpenKeyReadOnly("\\software\\QUORVA\\zelta"));
    EXPECT_EQ(R.CurrentPath(), "software\\QUORVA\\zelta");  // as given
    EXPECT_EQ(R.ReadString("name"), Odd);
    EXPECT_EQ(R.ReadString(""), "default value");
    EXPECT_EQ(R.ReadInteger("Count"), -12);
    EXPECT_TRUE(R.ReadBool("Flag"));
    EXPECT_EQ(R.ReadBinaryData("Blob"), std::string("\0\xFF\x10", 3));
    EXPECT_EQ(R.GetValueNames(), (std::vector<std::string>{"Name", "", "Count", "Flag", "Blob"}));
    EXPECT_EQ(R.GetKeyNames(), (std::vector<std::string>{"Sub"}));
    EXPECT_TRUE(R.HasSubKeys());
    EXPECT_EQ(R.GetDataType("Count"), TRegDataType::rdInteger);
    EXPECT_TRUE(R.KeyExists("Sub"));
    EXPECT_TRUE(R.KeyExists("\\Software\\Quorva\\Zelta\\SUB"));
}

TEST_F(RegistryTest, ErrorsAndDefaults) {
    TRegistry R;
    EXPECT_THROW(R.WriteString("x", "y"), ERegistryException);  // no key open
    ASSERT_TRUE(R.OpenKey("\\Software\\Quorva\\Vexlor", true));
    R.WriteString("Text", "abc");
    EXPECT_EQ(R.ReadString("Missing"), "");
    EXPECT_THROW(R.ReadInteger("Missing"), ERegistryException);
    try {
        R.ReadInteger("Text");
        ADD_FAILURE();
    } catch (const ERegistryException& E) {
        EXPECT_STREQ(E.what(), "Invalid data type for 'Text'");
    }
    EXPECT_EQ(R.ReadInteger("Text", 7), 7);
    EXPECT_EQ(R.ReadString("Missing", "d"), "d");
    EXPECT_TRUE(R.ReadBool("Missing", true));
    EXPECT_TRUE(R.DeleteValue("TEXT"));
    EXPECT_FALSE(R.ValueExists("Text"));
    R.CloseKey();
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Quorva\\Vexlor"));
    EXPECT_THROW(R.WriteString("x", "y"), ERegistryException);
    R.CloseKey();
    EXPECT_TRUE(R.DeleteKey("\\Software\\Quorva"));
    EXPECT_FALSE(R.KeyExists("\\Software\\Quorva\\Vexlor"));
    EXPECT_TRUE(R.KeyExists("\\Software"));
}

TEST_F(RegistryTest, DamagedFileReadsWhatItCan) {
    std::ofstream(Dir + "/Registry.txt") << "[Software\\K]\n\"ok\"=sz:fine\n\"bad\"=dword:zz\n\"odd\"=hex:abc\n"
                                            "no quote\n\"t\"=weird:1\n[unclosed\n\"lost\"=sz:x\n";
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\K"));
    EXPECT_EQ(R.GetValueNames(), (std::vector<std::string>{"ok"}));
}

TEST_F(RegistryTest, IniStyleWrapper) {
    {
        TRegIniFile Ini("Software\\Quorva\\Vexlor");
        Ini.WriteBool("PCB Query Editor", "ZoomControl", true);
        Ini.WriteBool("PCB Query Editor", "MaskControl", false);
        Ini.WriteInteger("PCB Navigator", "PanelMode", 3);
        Ini.WriteString("\\Software\\Quorva\\Zelta", "x", "y");  // a section path stays below the file
    }
    ResetRegistry();
    TRegIniFile Ini("\\Software\\Quorva\\Vexlor");
    EXPECT_TRUE(Ini.ReadBool("pcb query editor", "ZoomControl", false));
    EXPECT_FALSE(Ini.ReadBool("PCB Query Editor", "MaskControl", true));
    EXPECT_TRUE(Ini.ReadBool("PCB Query Editor", "SelectControl", true));
    EXPECT_EQ(Ini.ReadInteger("PCB Navigator", "PanelMode", 0), 3);
    EXPECT_EQ(Ini.ReadString("PCB Navigator", "PanelMode", ""), "3");
    EXPECT_EQ(Ini.ReadInteger("No Section", "PanelMode", 9), 9);
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"PCB Navigator", "PCB Query Editor", "Software"}));
    EXPECT_EQ(Ini.ReadSectionValues("PCB Query Editor"), (std::vector<std::string>{"ZoomControl=1", "MaskControl=0"}));
    Ini.DeleteKey("PCB Query Editor", "ZoomControl");
    EXPECT_EQ(Ini.ReadSection("PCB Query Editor"), (std::vector<std::string>{"MaskControl"}));
    Ini.EraseSection("PCB Query Editor");
    EXPECT_TRUE(Ini.ReadSection("PCB Query Editor").empty());
    TRegistry R;
    EXPECT_FALSE(R.KeyExists("\\Software\\Quorva\\Zelta"));
}
