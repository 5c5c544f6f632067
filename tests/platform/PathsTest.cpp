#include "platform/core/Paths.h"

#include "platform/core/HugePages.h"
#include "platform/core/Text.h"
#include "tests/platform/FileSizeLimit.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A private folder for one test, removed afterwards; drive roots are reset on both ends.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDriveRoots();
        char Template[] = "/tmp/paths_test_XXXXXX";
        ASSERT_NE(::mkdtemp(Template), nullptr);
        Dir = Template;
    }
    void TearDown() override {
        ResetDriveRoots();
        fs::remove_all(Dir);
    }
    void Touch(const std::string& Rel, const std::string& Text = "x") {
        fs::create_directories(fs::path(Dir + "/" + Rel).parent_path());
        std::ofstream(Dir + "/" + Rel) << Text;
    }
    std::string Win(const std::string& Rel = "") const {
        std::string P = FromPosixPath(Dir);
        if (!Rel.empty()) P += "\\" + Rel;
        return P;
    }
    std::string Dir;
};

}  // namespace

TEST_F(PathsTest, MappingTable) {
    SetDriveRoot('D', "/srv/d/");
    struct Case {
        const char* Win;
        const char* Posix;
    };
    const Case Cases[] = {
        {"C:\\A.LIB", "/A.LIB"},
        {"c:\\Lib\\\\x.lib", "/Lib/x.lib"},
        {"C:", "/"},
        {"D:\\x\\..\\..\\y", "/srv/d/y"},  // never above the drive root
        {"D:\\.\\z\\", "/srv/d/z"},
        {"\\TRAZELLE.INI", "/TRAZELLE.INI"},  // root of the current drive
        {"/home/u\\Quorva\\TRAZELLE.INI", "/home/u/Quorva/TRAZELLE.INI"},
        {"Help\\QueryRef.chm", "Help/QueryRef.chm"},
        {"..\\Lib", "../Lib"},
        {".\\a", "./a"},
        {"", "."},
        {"Caf\xE9.lib", "Caf\xC3\xA9.lib"},
    };
    for (const Case& C : Cases) EXPECT_EQ(ToPosixPath(C.Win), C.Posix) << C.Win;
    EXPECT_THROW(ToPosixPath("\\\\server\\share\\x"), EInOutError);
    EXPECT_THROW(ToPosixPath(std::string("a\0b", 3)), EInOutError);

    EXPECT_EQ(FromPosixPath("/home/u/.config"), "C:\\home\\u\\.config");
    EXPECT_EQ(FromPosixPath("/srv/d/x"), "D:\\x");  // the longest root wins
    EXPECT_EQ(FromPosixPath("/srv/dd"), "C:\\srv\\dd");
    SetDriveRoot('C', "/sandbox");
    EXPECT_EQ(FromPosixPath("/sandbox/a/b"), "C:\\a\\b");
    EXPECT_EQ(FromPosixPath("/srv/d/x"), "D:\\x");
    EXPECT_EQ(FromPosixPath("/elsewhere/x"), "E:\\elsewhere\\x");  // a drive still at "/"
    EXPECT_EQ(ToPosixPath(FromPosixPath("/sandbox/a/b")), "/sandbox/a/b");
}

TEST_F(PathsTest, ExistingNamesAreFoundWithoutRegardToCase) {
    Touch("Lib/a.lib");
    Touch("Lib/Sub/Caf\xC3\xA9.txt");
    std::string P;
    ASSERT_TRUE(FindExistingPath(Win("LIB\\A.LIB"), P));
    EXPECT_EQ(P, Dir + "/Lib/a.lib");
    ASSERT_TRUE(FindExistingPath(Win("lib\\sub\\CAF\xC9.TXT"), P));
    EXPECT_EQ(P, Dir + "/Lib/Sub/Caf\xC3\xA9.txt");
    EXPECT_FALSE(FindExistingPath(Win("Lib\\b.lib"), P));
    EXPECT_TRUE(FileExists(Win("lib\\a.LIB")));
    EXPECT_FALSE(FileExists(Win("lib")));
    EXPECT_TRUE(DirectoryExists(Win("LIB\\SUB")));

    // An exact match wins over another case; a new file keeps its own case in found folders.
    Touch("Lib/A.LIB", "upper");
    ASSERT_TRUE(FindExistingPath(Win("Lib\\A.LIB"), P));
    EXPECT_EQ(P, Dir + "/Lib/A.LIB");
    EXPECT_EQ(ResolvePathForWrite(Win("LIB\\New.Txt")), Dir + "/Lib/New.Txt");
    EXPECT_EQ(ResolvePathForWrite(Win("NoSuch\\x")), Dir + "/NoSuch/x");
}

TEST_F(PathsTest, ReadAndAtomicWrite) {
    std::string Data = "keep";
    EXPECT_FALSE(ReadWholeFile(Win("missing.txt"), Data));
    EXPECT_EQ(Data, "keep");

    WriteFileAtomic(Win("out.txt"), std::string("a\0b", 3));
    ASSERT_TRUE(ReadWholeFile(Win("OUT.TXT"), Data));
    EXPECT_EQ(Data, std::string("a\0b", 3));
    // Rewriting an existing file in another case replaces that file and keeps its mode.
    fs::permissions(Dir + "/out.txt", fs::perms(0640));
    WriteFileAtomic(Win("Out.Txt"), "second");
    EXPECT_FALSE(fs::exists(Dir + "/Out.Txt"));
    ASSERT_TRUE(ReadWholeFile(Win("out.txt"), Data));
    EXPECT_EQ(Data, "second");
    EXPECT_EQ(fs::status(Dir + "/out.txt").permissions() & fs::perms::all, fs::perms(0640));

    // Through a link: the link stays, its target gets the text.
    fs::create_symlink(Dir + "/out.txt", Dir + "/link.txt");
    WriteFileAtomic(Win("link.txt"), "via link");
    EXPECT_TRUE(fs::is_symlink(Dir + "/link.txt"));
    ASSERT_TRUE(ReadWholeFile(Win("out.txt"), Data));
    EXPECT_EQ(Data, "via link");

    EXPECT_THROW(WriteFileAtomic(Win("nofolder\\x.txt"), "x"), EInOutError);
    EXPECT_THROW(ReadWholeFile(Win(""), Data), EInOutError);  // a folder is no file
}

// Reading into a kept buffer: its old bytes go, its memory stays when the file fits, and a file
// larger than it (or empty) reads whole, also one past a huge page (mapped apart) and a small
// one read into that memory after it.
TEST_F(PathsTest, ReadIntoAKeptBuffer) {
    TFileBytes Data;
    std::memset(Data.Reserve(100000), 'x', 100000);
    Data.SetSize(100000);
    const char* const Memory = Data.data();
    WriteFileAtomic(Win("small.txt"), std::string("a\0b", 3));
    ASSERT_TRUE(ReadWholeFileInto(Win("SMALL.TXT"), Data));
    EXPECT_EQ(Data.View(), std::string_view("a\0b", 3));
    EXPECT_EQ(Data.data(), Memory);
    for (const std::size_t Bytes : {std::size_t{300000}, HugePageSize - 1, HugePageSize, 3 * HugePageSize + 5}) {
        std::string Large(Bytes, 'L');
        for (std::size_t I = 0; I < Large.size(); I += 997) Large[I] = static_cast<char>('a' + I % 26);
        WriteFileAtomic(Win("large.txt"), Large);
        ASSERT_TRUE(ReadWholeFileInto(Win("large.txt"), Data));
        EXPECT_EQ(Data.View(), Large) << Bytes;
        EXPECT_GE(Data.capacity(), Bytes);
    }
    const char* const Huge = Data.data();
    ASSERT_TRUE(ReadWholeFileInto(Win("small.txt"), Data));
    EXPECT_EQ(Data.View(), std::string_view("a\0b", 3));
    EXPECT_EQ(Data.data(), Huge);
    WriteFileAtomic(Win("empty.txt"), "");
    ASSERT_TRUE(ReadWholeFileInto(Win("empty.txt"), Data));
    EXPECT_EQ(Data.View(), "");
    ASSERT_TRUE(ReadWholeFileInto(Win("small.txt"), Data));
    EXPECT_FALSE(ReadWholeFileInto(Win("missing.txt"), Data));
    EXPECT_EQ(Data.View(), "");
    ASSERT_TRUE(ReadWholeFileInto(Win("small.txt"), Data));
    EXPECT_THROW(ReadWholeFileInto(Win(""), Data), EInOutError);
    EXPECT_EQ(Data.View(), "");
}

// A file read in pieces: the pieces (of any size, the last one short) make the file, the read
// after the last answers none, and a rewound reader reads it again from its start. Opening
// refuses as the whole read does: false for no file, an error for a folder.
TEST_F(PathsTest, AFileReadInPieces) {
    std::string Text(5000, 'p');
    for (std::size_t I = 0; I < Text.size(); I += 7) Text[I] = static_cast<char>('a' + I % 26);
    WriteFileAtomic(Win("pieces.txt"), Text);
    TFileReader File;
    ASSERT_TRUE(File.Open(Win("PIECES.TXT")));
    EXPECT_EQ(File.OpenedSize(), Text.size());
    for (const std::size_t Piece : {std::size_t{1}, std::size_t{333}, std::size_t{4999}, std::size_t{8192}}) {
        std::string Read;
        char Buffer[8192];
        for (std::size_t N; (N = File.Read(Buffer, Piece)) != 0;) {
            EXPECT_LE(N, Piece);
            Read.append(Buffer, N);
        }
        EXPECT_EQ(Read, Text) << Piece;
        EXPECT_EQ(File.Read(Buffer, Piece), 0u);
        File.Rewind();
    }
    TFileReader Missing;
    EXPECT_FALSE(Missing.Open(Win("missing.txt")));
    TFileReader Folder;
    EXPECT_THROW(Folder.Open(Win("")), EInOutError);
}

// A buffer that grows keeps the bytes it counts, from ordinary memory into huge pages and
// between two mappings of them; moved, it leaves an empty buffer behind.
TEST_F(PathsTest, FileBytesGrowKeepingTheirBytes) {
    TFileBytes Data;
    std::string Expected;
    for (const std::size_t Room : {std::size_t{10}, std::size_t{70000}, HugePageSize + 1, 3 * HugePageSize}) {
        const std::size_t Old = Data.size();
        char* const Bytes = Data.Reserve(Room);
        ASSERT_GE(Data.capacity(), Room);
        EXPECT_EQ(Data.View(), Expected);
        for (std::size_t I = Old; I < Room; ++I) Bytes[I] = static_cast<char>(I * 7 + Room);
        Data.SetSize(Room);
        Expected.assign(Data.data(), Room);
    }
    TFileBytes Moved(std::move(Data));
    EXPECT_EQ(Moved.View(), Expected);
    EXPECT_EQ(Data.View(), "");
    EXPECT_EQ(Data.capacity(), 0u);
    Data = std::move(Moved);
    EXPECT_EQ(Data.View(), Expected);
}

TEST_F(PathsTest, AFileHeadIsItsFirstBytesOrAllOfAShorterFile) {
    std::string Large(300000, 'L');
    for (std::size_t I = 0; I < Large.size(); I += 997) Large[I] = static_cast<char>('a' + I % 26);
    WriteFileAtomic(Win("large.txt"), Large);
    WriteFileAtomic(Win("small.txt"), std::string("a\0b", 3));
    std::string Data;
    for (const std::size_t Bytes : {std::size_t{0}, std::size_t{1}, std::size_t{266}, Large.size(), Large.size() + 1}) {
        ASSERT_TRUE(ReadFileHead(Win("LARGE.TXT"), Bytes, Data));
        EXPECT_EQ(Data, Large.substr(0, Bytes));
    }
    ASSERT_TRUE(ReadFileHead(Win("small.txt"), 266, Data));
    EXPECT_EQ(Data, std::string("a\0b", 3));
    Data = "kept";
    EXPECT_FALSE(ReadFileHead(Win("missing.txt"), 266, Data));
    EXPECT_EQ(Data, "kept");
    EXPECT_THROW(ReadFileHead(Win(""), 266, Data), EInOutError);
}

TEST_F(PathsTest, FailedWriteLeavesTheOldFileIntact) {
    WriteFileAtomic(Win("board.txt"), "old contents");
    int Code = 0;
    {
        // A file-size limit makes the write itself fail half way.
        const test::TFileSizeLimit Limit(1000);
        try {
            WriteFileAtomic(Win("board.txt"), std::string(5000, 'n'));
        } catch (const EInOutError& E) {
            Code = E.ErrorCode;
        }
    }
    EXPECT_EQ(Code, 101);
    std::string Data;
    ASSERT_TRUE(ReadWholeFile(Win("board.txt"), Data));
    EXPECT_EQ(Data, "old contents");
    int Count = 0;
    for (const auto& E : fs::directory_iterator(Dir)) (void)E, ++Count;
    EXPECT_EQ(Count, 1) << "the temporary file is gone";
}

// A file written in parts replaces the old one only at Commit; a writer dropped without it, or a
// part that fails, leaves the old file and no temporary file.
TEST_F(PathsTest, AFileWrittenInPartsReplacesTheOldOneOnlyWhenCommitted) {
    auto FilesInFolder = [&] {
        int Count = 0;
        for (const auto& E : fs::directory_iterator(Dir)) (void)E, ++Count;
        return Count;
    };
    WriteFileAtomic(Win("board.txt"), "old contents");
    {
        TAtomicFileWriter W(Win("Board.TXT"));
        W.Write("dropped");
    }
    std::string Data;
    ASSERT_TRUE(ReadWholeFile(Win("board.txt"), Data));
    EXPECT_EQ(Data, "old contents");
    EXPECT_EQ(FilesInFolder(), 1);
    {
        const test::TFileSizeLimit Limit(1000);
        TAtomicFileWriter W(Win("board.txt"));
        W.Write(std::string(600, 'a'));
        EXPECT_THROW(W.Write(std::string(600, 'b')), EInOutError);
        EXPECT_THROW(W.Commit(), EInOutError);
    }
    ASSERT_TRUE(ReadWholeFile(Win("board.txt"), Data));
    EXPECT_EQ(Data, "old contents");
    EXPECT_EQ(FilesInFolder(), 1);
    {
        TAtomicFileWriter W(Win("board.txt"));
        W.Write("new ");
        W.Write("");
        W.Write(std::string("cont\0ents", 9));
        W.Commit();
    }
    ASSERT_TRUE(ReadWholeFile(Win("board.txt"), Data));
    EXPECT_EQ(Data, std::string("new cont\0ents", 13));
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_THROW(TAtomicFileWriter(Win("nofolder\\x.txt")), EInOutError);
}

TEST_F(PathsTest, TempFilesAreCreatedNotJustNamed) {
    const std::string A = CreateTempFile("Qvx", ".tmp", Win());
    const std::string B = CreateTempFile("Qvx", ".tmp", Win());
    ASSERT_FALSE(A.empty());
    EXPECT_NE(A, B);
    EXPECT_TRUE(FileExists(A));
    const std::string Name = fs::path(ToPosixPath(A)).filename();
    EXPECT_EQ(Name.substr(0, 3), "Qvx");
    EXPECT_EQ(Name.substr(Name.size() - 4), ".tmp");
    EXPECT_EQ(fs::status(ToPosixPath(A)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(CreateTempFile("../x").empty());  // a prefix cannot leave the folder
    const std::string F = CreateTempFolder("Qvx");
    ASSERT_FALSE(F.empty());
    EXPECT_TRUE(DirectoryExists(F));
    fs::remove_all(ToPosixPath(F));
    EXPECT_TRUE(DeleteFile(A));
    EXPECT_FALSE(FileExists(A));
}

TEST_F(PathsTest, SettingsFolder) {
    ::setenv("TRAZELLE_SETTINGS_DIR", (Dir + "/settings/").c_str(), 1);
    EXPECT_EQ(ToPosixPath(GetSettingsFolder()), Dir + "/settings");
    EXPECT_TRUE(fs::is_directory(Dir + "/settings"));
    EXPECT_EQ(ToPosixPath(GetSettingsFolder() + "\\TRAZELLE.INI"), Dir + "/settings/TRAZELLE.INI");
    ::unsetenv("TRAZELLE_SETTINGS_DIR");
    ::setenv("XDG_CONFIG_HOME", (Dir + "/xdg").c_str(), 1);
    EXPECT_EQ(ToPosixPath(GetSettingsFolder()), Dir + "/xdg/Quorva");
    EXPECT_TRUE(fs::is_directory(Dir + "/xdg/Quorva"));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* Home = std::getenv("HOME");
    const std::string OldHome = Home ? Home : "";
    ::setenv("HOME", (Dir + "/home").c_str(), 1);
    EXPECT_EQ(ToPosixPath(GetAppDataFolder()), Dir + "/home/.config");
    if (Home)
        ::setenv("HOME", OldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(FilePattern, WildcardTable) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Match;
    };
    const Case Cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "x.lib", true},
        {"*.LIB", "board.lib", true},
        {"*.lib", "board.libx", false},
        {"*.lib", "lib", false},
        {"?.lib", "a.LIB", true},
        {"?.lib", "ab.lib", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*.", "README", true},
        {"*.", "a.b", false},
        {"PCB*.*", "pcb", true},
        {"PCB*.*", "pcbfile.txt", true},
        {"PCB*.*", "xpcb", false},
        {"CAF\xC9*", "caf\xE9.txt", true},
        {"", "a", false},
        {"**?", "a", true},
    };
    for (const Case& C : Cases) EXPECT_EQ(MatchesFilePattern(C.Pattern, C.Name), C.Match) << C.Pattern << " " << C.Name;
}

TEST_F(PathsTest, ListingSortsAndSkipsHiddenEntries) {
    Touch("b.LIB");
    Touch("A.lib");
    Touch("c.txt");
    Touch(".hidden.lib");
    Touch("Sub.lib/x");  // a folder that matches the pattern
    fs::create_symlink(Dir + "/c.txt", Dir + "/link.lib");
    std::vector<std::string> Names;
    for (const TDirEntry& E : ListDirectory(Win("*.LIB"))) Names.push_back(E.Name + (E.IsDirectory ? "/" : ""));
    EXPECT_EQ(Names, (std::vector<std::string>{"A.lib", "b.LIB", "link.lib", "Sub.lib/"}));
    EXPECT_EQ(ListDirectory(Win("*.*")).size(), 5u);
    EXPECT_TRUE(ListDirectory(Win("nosuch\\*.*")).empty());
    EXPECT_EQ(ListDirectory(Win("SUB.LIB\\*.*")).size(), 1u);
}

// What is not an ordinary writable file is refused and left as it is: a folder, a FIFO, a
// device reached through a link, a read-only file (also for the superuser). A FIFO never
// blocks a reader.
TEST_F(PathsTest, AtomicWriteRefusesWhatIsNoWritableFile) {
    fs::create_directory(Dir + "/folder");
    ASSERT_EQ(::mkfifo((Dir + "/fifo").c_str(), 0600), 0);
    // A device node of the test's own (the null device), reached through a link; never a
    // link to the system's /dev/null, which a faulty write would replace.
    if (::mknod((Dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
    fs::create_symlink(Dir + "/null", Dir + "/device");
    Touch("readonly.txt", "keep me");
    fs::permissions(Dir + "/readonly.txt", fs::perms(0444));
    struct Case {
        const char* Name;
        const char* Why;
    };
    for (const Case& C : {Case{"folder", "is a folder"}, Case{"fifo", "is not a regular file"},
                          Case{"device", "is not a regular file"}, Case{"readonly.txt", "is read-only"}}) {
        try {
            WriteFileAtomic(Win(C.Name), "new");
            ADD_FAILURE() << C.Name;
        } catch (const EInOutError& E) {
            EXPECT_NE(std::string(E.what()).find(C.Why), std::string::npos) << E.what();
            EXPECT_EQ(E.ErrorCode, 5);  // access denied
        }
    }
    EXPECT_TRUE(fs::is_directory(Dir + "/folder"));
    EXPECT_TRUE(fs::is_fifo(Dir + "/fifo"));
    EXPECT_TRUE(fs::is_character_file(Dir + "/null"));
    std::string Data;
    ASSERT_TRUE(ReadWholeFile(Win("readonly.txt"), Data));
    EXPECT_EQ(Data, "keep me");
    EXPECT_THROW(ReadWholeFile(Win("fifo"), Data), EInOutError);  // returns at once
    int Count = 0;
    for (const auto& E : fs::directory_iterator(Dir)) (void)E, ++Count;
    EXPECT_EQ(Count, 5) << "no temporary file is left";
}

// Temporary files of interrupted saves go when the folder is next written: only those of our
// pattern that are older than the process and that no writer holds locked.
TEST_F(PathsTest, StaleTemporaryFilesOfSavesAreRemoved) {
    const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto Plant = [&](const std::string& Name, bool Stale) {
        Touch(Name, std::string(100, 't'));
        if (Stale) fs::last_write_time(Dir + "/" + Name, Old);
    };
    Plant(".board.PcbDoc.saving-Ab12Cd", true);  // interrupted: goes
    Plant(".board.PcbDoc.saving-Xy34Zw", false);  // a save going on now: stays
    Plant(".board.PcbDoc.saving-Lk56Mn", true);  // old but locked by its writer: stays
    Plant(".board.PcbDoc.saving-short", true);  // not our pattern: stays
    Plant("board.PcbDoc.saving-Qq11Qq", true);  // not hidden: not ours
    Plant(".other.tmp", true);
    const int Held = ::open((Dir + "/.board.PcbDoc.saving-Lk56Mn").c_str(), O_RDONLY);
    ASSERT_GE(Held, 0);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);
    EXPECT_TRUE(IsSaveTempName(".x.saving-Ab12Cd"));
    EXPECT_FALSE(IsSaveTempName(".x.saving-Ab12C"));
    EXPECT_FALSE(IsSaveTempName("x.saving-Ab12Cd"));
    WriteFileAtomic(Win("board.PcbDoc"), "saved");
    ::close(Held);
    EXPECT_FALSE(fs::exists(Dir + "/.board.PcbDoc.saving-Ab12Cd"));
    for (const char* Kept : {".board.PcbDoc.saving-Xy34Zw", ".board.PcbDoc.saving-Lk56Mn", ".board.PcbDoc.saving-short",
                             "board.PcbDoc.saving-Qq11Qq", ".other.tmp", "board.PcbDoc"})
        EXPECT_TRUE(fs::exists(Dir + "/" + Kept)) << Kept;
}
