/*
 * Runs TDirectory over a small temporary tree and compares the order of its hook calls with an
 * expected log. TRecordingDirectory overrides the hooks to append one line per call, and
 * DirectoryTest builds the tree before a test and removes it afterwards. A scan is prepared in a
 * fixed order, SetRoot, AddPattern, then Run, because SetRoot discards the patterns added earlier.
 * Further cases cover the limits on patterns and root length, and a link that leads back up the
 * tree.
 */
#include "model/base/Directory.h"

#include "platform/core/Paths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace trazelle;
namespace fs = std::filesystem;

namespace {

// Records every hook call in order.
class TRecordingDirectory : public TDirectory {
public:
    explicit TRecordingDirectory(std::string Base) : Base(std::move(Base)) {}
    void FileFound(const std::string& Path) override { Log.push_back("file " + Strip(Path)); }
    void DirectoryEntered(const std::string& Path) override { Log.push_back("enter " + Strip(Path)); }
    void BeginScan() override { Log.push_back("begin"); }
    void EndScan() override { Log.push_back("end"); }
    void BeforeDirectory() override { Log.push_back("before"); }
    void AfterDirectory() override { Log.push_back("after"); }
    std::vector<std::string> Log;

private:
    // Puts "~" in place of the base folder so that the expected logs do not depend on the random
    // temporary name. A path outside the base is logged unchanged.
    std::string Strip(const std::string& Path) const {
        return Path.compare(0, Base.size(), Base) == 0 ? "~" + Path.substr(Base.size()) : Path;
    }
    std::string Base;
};

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char Template[] = "/tmp/dir_test_XXXXXX";
        ASSERT_NE(::mkdtemp(Template), nullptr);
        Dir = Template;
        // The same folder in the backslash form that TDirectory takes and reports. Dir keeps the
        // POSIX form for std::filesystem.
        Root = platform::FromPosixPath(Dir);
        // The names mix upper and lower case, include a dot file that the scan must not report,
        // and a folder, lib.lib, that matches a pattern but must be entered and not reported as a
        // file.
        for (const char* F : {"b.lib", "A.LIB", "c.pcb", "notes.txt", ".hidden.lib", "Sub2/z.lib", "sub1/y.PCB",
                              "sub1/deep/x.lib", "lib.lib/inner.txt"}) {
            fs::create_directories(fs::path(Dir + "/" + F).parent_path());
            std::ofstream(Dir + "/" + F) << "x";
        }
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Dir, Root;
};

}  // namespace

TEST_F(DirectoryTest, PatternsInOrderThenFoldersDepthFirst) {
    TRecordingDirectory D(Root);
    D.SetRoot(Root, true);
    D.AddPattern("*.LIB");
    D.AddPattern("*.pcb");
    D.Run();
    // Inside a folder the patterns are worked through in turn, and the matches of each are sorted
    // without regard to case. Subfolders follow, sorted the same way: lib.lib, sub1, Sub2. The
    // before and after calls nest, so the two in a row close deep and then sub1.
    const std::vector<std::string> Want = {"begin",
                                           "before",
                                           "enter ~",
                                           "file ~\\A.LIB",
                                           "file ~\\b.lib",
                                           "file ~\\c.pcb",
                                           "before",
                                           "enter ~\\lib.lib",
                                           "after",
                                           "before",
                                           "enter ~\\sub1",
                                           "file ~\\sub1\\y.PCB",
                                           "before",
                                           "enter ~\\sub1\\deep",
                                           "file ~\\sub1\\deep\\x.lib",
                                           "after",
                                           "after",
                                           "before",
                                           "enter ~\\Sub2",
                                           "file ~\\Sub2\\z.lib",
                                           "after",
                                           "after",
                                           "end"};
    EXPECT_EQ(D.Log, Want);
}

TEST_F(DirectoryTest, WithoutRecursionAndWithoutPatterns) {
    TRecordingDirectory D(Root);
    D.SetRoot(Root + "\\SUB1", false);  // found without regard to case
    D.AddPattern("*.*");
    D.Run();
    // The log keeps the spelling given to SetRoot, not the one on disk. The folder deep matches no
    // file entry and, without recursion, is not entered.
    EXPECT_EQ(D.Log,
              (std::vector<std::string>{"begin", "before", "enter ~\\SUB1", "file ~\\SUB1\\y.PCB", "after", "end"}));

    D.Log.clear();
    D.SetRoot(Root + "\\missing", true);  // a folder that lists nothing
    D.AddPattern("*.*");
    D.Run();
    EXPECT_EQ(D.Log, (std::vector<std::string>{"begin", "before", "enter ~\\missing", "after", "end"}));
}

TEST_F(DirectoryTest, PatternLimitAndReset) {
    TDirectory D;
    // Slots count from 1, so p0 goes to slot 1 and p99 to slot 100. The 101st pattern, p100, is
    // dropped and slot 0 stays empty.
    for (int I = 0; I < 101; ++I) D.AddPattern("p" + std::to_string(I));
    EXPECT_EQ(D.PatternCount, 100);
    EXPECT_EQ(D.Patterns[100], "p99");
    EXPECT_TRUE(D.Patterns[0].empty());
    D.SetRoot("C:\\x", true);
    EXPECT_EQ(D.PatternCount, 0);
    EXPECT_TRUE(D.Patterns[1].empty());
    EXPECT_TRUE(D.Recurse);
    // A root of 300 characters is cut to 255.
    D.SetRoot(std::string(300, 'r'), false);
    EXPECT_EQ(D.RootPath.size(), 255u);
}

TEST_F(DirectoryTest, LinkBackUpDoesNotLoop) {
    fs::create_directory_symlink(Dir + "/sub1", Dir + "/sub1/deep/up");
    TRecordingDirectory D(Root);
    D.SetRoot(Root + "\\sub1", true);
    D.AddPattern("*.lib");
    D.Run();
    int Enters = 0;
    for (const std::string& L : D.Log) Enters += L.rfind("enter", 0) == 0;
    // sub1 and deep account for two entries. Four leaves room for following the link once, to up
    // and the deep below it, but not for going round again.
    EXPECT_LE(Enters, 4);
}
