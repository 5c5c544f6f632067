#include "platform/core/Registry.h"

#include "platform/core/FileLock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

namespace {

std::string ReadRaw(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

std::string KeyPath(int Depth) {
    std::string P;
    P.reserve(static_cast<std::size_t>(Depth) * 2);
    for (int I = 0; I < Depth; ++I) P += I ? "\\k" : "k";
    return P;
}

}  // namespace

// A key nested far deeper than keys go (300,000 levels) reads as a damaged file: the other
// keys read, nothing crashes, and the file is never written over.
TEST_F(RegistryTest, TooDeepKeyInTheFileIsRefusedAndTheFileKept) {
    const std::string Text = "[" + KeyPath(300000) + "]\r\n\"v\"=sz:x\r\n[Other]\r\n\"w\"=dword:2\r\n";
    std::ofstream(Dir + "/Registry.txt", std::ios::binary) << Text;
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Other"));
    EXPECT_EQ(R.ReadInteger("w"), 2);
    EXPECT_FALSE(R.KeyExists("\\k\\k"));
    ASSERT_TRUE(R.OpenKey("\\Other", true));
    R.WriteString("new", "value");
    try {
        R.CloseKey();
        ADD_FAILURE() << "the save must be refused";
    } catch (const ERegistryException& E) {
        EXPECT_NE(std::string(E.what()).find("deeper than 512 levels"), std::string::npos) << E.what();
    }
    EXPECT_EQ(ReadRaw(Dir + "/Registry.txt"), Text);
}

// Keys are made at most 512 levels deep, and a deep chain saves in a size that grows with
// the keys holding values, not with the square of the depth.
TEST_F(RegistryTest, DeepKeysAreBoundedAndSaveLinearly) {
    {
        TRegistry R;
        EXPECT_FALSE(R.CreateKey("\\" + KeyPath(20000)));
        EXPECT_FALSE(R.OpenKey("\\" + KeyPath(513), true));
        ASSERT_TRUE(R.OpenKey("\\" + KeyPath(512), true));
        R.WriteString("leaf", "x");
    }
    EXPECT_LT(fs::file_size(Dir + "/Registry.txt"), 2000u);
    ResetRegistry();
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\" + KeyPath(512)));
    EXPECT_EQ(R.ReadString("leaf"), "x");
    ASSERT_TRUE(R.OpenKeyReadOnly("\\" + KeyPath(100)));  // the keys between read back too
    EXPECT_EQ(R.GetKeyNames(), (std::vector<std::string>{"k"}));
}

// A registry file that is a FIFO does not block the first open; it is refused, and no save
// replaces it.
TEST_F(RegistryTest, FifoInPlaceOfTheFileIsRefused) {
    ASSERT_EQ(::mkfifo((Dir + "/Registry.txt").c_str(), 0600), 0);
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("\\Software\\Quorva", true));
    R.WriteInteger("x", 1);
    EXPECT_THROW(R.CloseKey(), ERegistryException);
    EXPECT_TRUE(fs::is_fifo(Dir + "/Registry.txt"));
}

// Values of the root key itself are kept like any other.
TEST_F(RegistryTest, RootValuesSurviveASave) {
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\", true));
        R.WriteString("top", "level");
        ASSERT_TRUE(R.OpenKey("\\A", true));
        R.WriteInteger("n", 1);
    }
    ResetRegistry();
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\"));
    EXPECT_EQ(R.ReadString("top"), "level");
    EXPECT_EQ(R.GetKeyNames(), (std::vector<std::string>{"A"}));
}

namespace {

constexpr int KeysPerWriter = 100;

std::string KeyName(int Writer, int I) { return "W" + std::to_string(Writer) + "K" + std::to_string(I); }

// Runs Body in a child process; answers its pid. The child ends with status 0 when Body
// answers true.
template <class F>
pid_t Spawn(F Body) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        bool Ok = false;
        try {
            Ok = Body();
        } catch (...) {}
        ::_exit(Ok ? 0 : 1);
    }
    return Pid;
}

std::string ReadFileText(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

int WaitFor(pid_t Pid) {
    int Status = -1;
    ::waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

}  // namespace

// Two processes writing the same settings file and the same registry file at once keep every
// key of both: each read-modify-write holds the file's lock from the fresh read to the rename.
TEST_F(RegistryTest, TwoProcessesWritingTheSameFilesKeepEveryKey) {
    ClearProfileCache();
    const std::string Ini = FromPosixPath(Dir) + "\\TRAZELLE.INI";
    std::vector<pid_t> Children;
    for (int W = 0; W < 2; ++W) {
        Children.push_back(Spawn([&, W] {
            ResetRegistry();
            ClearProfileCache();
            for (int I = 0; I < KeysPerWriter; ++I) {
                if (!WritePrivateProfileString("Shared", KeyName(W, I), std::to_string(I), Ini)) return false;
                TRegistry R;
                if (!R.OpenKey("\\Software\\Quorva\\Shared", true)) return false;
                R.WriteInteger(KeyName(W, I), I);
                R.CloseKey();  // writes the file
            }
            return true;
        }));
    }
    for (pid_t Pid : Children) EXPECT_EQ(WaitFor(Pid), 0);

    ClearProfileCache();
    ResetRegistry();
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Quorva\\Shared"));
    int MissingIni = 0, MissingReg = 0;
    for (int W = 0; W < 2; ++W)
        for (int I = 0; I < KeysPerWriter; ++I) {
            MissingIni += GetPrivateProfileString("Shared", KeyName(W, I), "-", Ini) != std::to_string(I);
            MissingReg += R.ReadInteger(KeyName(W, I), -1) != I;
        }
    EXPECT_EQ(MissingIni, 0);
    EXPECT_EQ(MissingReg, 0);
}

// A writer that keeps the lock past the timeout makes the others fail rather than wait for
// good. The lock stands on the folder: no lock file is made, and a folder that cannot be
// opened leaves the lock not held without failing the writer (the write reports why).
TEST_F(RegistryTest, FileLockTimesOutAndLeavesNoFile) {
    const std::string Target = Dir + "/file.txt";
    {
        const TFileLock First(Target);
        ASSERT_TRUE(First.Held());
        const TFileLock Second(Target, 50);
        EXPECT_FALSE(Second.Held());
        EXPECT_TRUE(Second.Failed());
        const TFileLock OtherFile(Dir + "/other.txt", 50);  // the same folder
        EXPECT_TRUE(OtherFile.Failed());
    }
    const TFileLock Again(Target, 50);
    EXPECT_TRUE(Again.Held());
    EXPECT_TRUE(fs::is_empty(Dir));
    const TFileLock Nowhere(Dir + "/missing/file.txt", 50);
    EXPECT_FALSE(Nowhere.Held());
    EXPECT_FALSE(Nowhere.Failed());
}

// Writing settings files and the registry leaves only the files themselves in the folder.
TEST_F(RegistryTest, WritesLeaveNoLockFiles) {
    ClearProfileCache();
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", FromPosixPath(Dir) + "\\TRAZELLE.INI"));
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva", true));
        R.WriteInteger("N", 1);
    }
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"Registry.txt", "TRAZELLE.INI"}));
}

// A key of many values reads and saves back byte for byte, keeps their order, and finds them
// without regard to case; values deleted from the middle leave the others in order.
TEST_F(RegistryTest, AKeyOfManyValuesRoundTrips) {
    constexpr int Count = 20000;
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva\\Big", true));
        for (int I = 0; I < Count; ++I) R.WriteString("Value" + std::to_string(I), std::to_string(I * 7));
        R.WriteInteger("value5", -5);  // the same name: stored in place
    }
    const std::string Written = ReadFileText(Dir + "/Registry.txt");
    ResetRegistry();
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva\\Big", false));
        EXPECT_EQ(R.GetValueNames().size(), static_cast<std::size_t>(Count));
        EXPECT_EQ(R.GetValueNames()[5], "Value5");
        EXPECT_EQ(R.ReadInteger("VALUE5"), -5);
        EXPECT_EQ(R.ReadString("value19999"), std::to_string(19999 * 7));
        R.WriteString("Value7", "49");  // no change of the text: the same file is written again
    }
    EXPECT_EQ(ReadFileText(Dir + "/Registry.txt"), Written);
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva\\Big", false));
        for (int I = 1; I < Count; I += 2) ASSERT_TRUE(R.DeleteValue("value" + std::to_string(I)));
        EXPECT_FALSE(R.DeleteValue("Value1"));
        R.WriteString("Value1", "again");  // a deleted name comes back at the end
    }
    ResetRegistry();
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Quorva\\Big"));
    const std::vector<std::string> Names = R.GetValueNames();
    ASSERT_EQ(Names.size(), static_cast<std::size_t>(Count / 2 + 1));
    EXPECT_EQ(Names[0], "Value0");
    EXPECT_EQ(Names[1], "Value2");
    EXPECT_EQ(Names.back(), "Value1");
    EXPECT_EQ(R.ReadString("Value1"), "again");
}

// The store read the file before another program wrote it: this program's next save reads the
// other's changes and keeps both; a save that finds the file as it read it keeps its own.
TEST_F(RegistryTest, ASaveAfterAnotherWriterKeepsBothChanges) {
    {
        TRegistry R;
        ASSERT_TRUE(R.OpenKey("\\Software\\Quorva", true));
        R.WriteString("Mine", "1");
    }
    TRegistry Open;
    ASSERT_TRUE(Open.OpenKey("\\Software\\Quorva", false));
    EXPECT_EQ(WaitFor(Spawn([] {
                  ResetRegistry();
                  TRegistry R;
                  if (!R.OpenKey("\\Software\\Quorva", false)) return false;
                  R.WriteString("Theirs", "2");
                  R.DeleteValue("Mine");
                  R.CloseKey();
                  return true;
              })),
              0);
    Open.WriteString("Mine", "3");  // written again after the other program deleted it
    Open.WriteString("Later", "4");
    Open.CloseKey();
    ResetRegistry();
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Quorva"));
    EXPECT_EQ(R.ReadString("Theirs"), "2");
    EXPECT_EQ(R.ReadString("Mine"), "3");
    EXPECT_EQ(R.ReadString("Later"), "4");
}
