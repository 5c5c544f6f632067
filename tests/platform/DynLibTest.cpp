/*
 * Checks library loading against real files: the fixture copies the system maths library into a
 * fresh temporary folder under made-up names, and the tests load those copies by Windows-style
 * names. Handles are followed from load through lookup to free, and are then used once more to see
 * that stale ones are turned down. Failed loads are judged by a null handle together with the text
 * of LastLibraryError. The tests of names, module lookups and the program's own exports need no
 * folder and run without the fixture.
 */
#include "platform/core/DynLib.h"

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Only its address is used: it lies in the test program's own image, so a module lookup on it has
// to answer with the executable.
void AnchorInTheExecutable() {}

// The file of a small system library (the maths library) to load under other names.
std::string SampleLibrary() { return ModuleFileName(dlsym(RTLD_DEFAULT, "cos")); }

class DynLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/dynlibtestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        // A missing sample fails here, and a fatal failure in SetUp skips the test body, so Place
        // never copies from an empty path.
        ASSERT_FALSE(SampleLibrary().empty());
    }
    void TearDown() override { fs::remove_all(Folder); }
    // Relative may contain subfolders, which are made first because copy_file does not create
    // them. copy_file throws when the target exists, so a test can place each name only once.
    void Place(const std::string& Relative) {
        const fs::path target = fs::path(Folder) / Relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(SampleLibrary(), target);
    }
    std::string Folder;
};

using CosFn = double (*)(double);

}  // namespace

// Only the last part of a name is lower-cased and given "lib" and ".so": "System\Vorsig.DLL" keeps
// the capital S of its folder. A name already in the Linux form stays as it is, and two
// backslashes in a row become a single slash.
TEST(DynLibNames, WindowsNamesMapToLinuxFiles) {
    struct Case {
        const char* Windows;
        const char* Linux;
    } cases[] = {
        {"Dorvatz.Dll", "libdorvatz.so"},
        {"Trazelle.dll", "libtrazelle.so"},
        {"X.dll", "libx.so"},
        {"DOVREL.DLL", "libdovrel.so"},
        {"LoadFoo", "libloadfoo.so"},
        {"libbar.so", "libbar.so"},
        {"System\\Vorsig.DLL", "System/libvorsig.so"},
        {"a\\\\b/C.dll", "a/b/libc.so"},
    };
    for (const Case& c : cases) EXPECT_EQ(LibraryFileName(c.Windows), c.Linux) << c.Windows;
}

TEST(DynLibNames, ModuleFolderOfAnAddress) {
    EXPECT_EQ(ModuleFolder(reinterpret_cast<const void*>(&AnchorInTheExecutable)), ExecutableFolder());
    // /proc/self/exe is a symbolic link, so it is resolved before the comparison with the path of
    // the module.
    EXPECT_EQ(ModuleFileName(reinterpret_cast<const void*>(&AnchorInTheExecutable)),
              fs::canonical("/proc/self/exe").string());
    EXPECT_NE(SampleLibrary().find("libm"), std::string::npos);
    EXPECT_EQ(ModuleFileName(nullptr), "");
}

TEST_F(DynLibTest, LoadsByWindowsNameBindsAndFrees) {
    Place("libmathcopy.so");
    HMODULE h = LoadLibraryFromFolder("MathCopy.DLL", Folder);
    ASSERT_NE(h, nullptr) << LastLibraryError();
    EXPECT_EQ(LibraryPath(h), Folder + "/libmathcopy.so");
    auto cosine = GetProcAddressAs<CosFn>(h, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(h, "NoSuchEntry"), nullptr);  // a missing entry is empty
    EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);

    // Already loaded: found without loading, the same handle.
    EXPECT_EQ(GetLoadedLibrary("mathcopy.dll", Folder), h);
    // One free matches the one load. It also shows that GetLoadedLibrary took no count of its own,
    // or the handle would still be good on the next line.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(FreeLibrary(h));  // stale
    EXPECT_EQ(GetProcAddress(h, "cos"), nullptr);
    EXPECT_EQ(LibraryPath(h), "");
    EXPECT_EQ(GetLoadedLibrary("mathcopy.dll", Folder), nullptr);
}

TEST_F(DynLibTest, LoadsCountLikeThePlatform) {
    Place("libtwice.so");
    HMODULE a = LoadLibraryFromFolder("Twice.dll", Folder);
    HMODULE b = LoadLibraryFromFolder("Twice.dll", Folder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(a, "cos"), nullptr);  // one load still holds it
    {
        // The owner takes over the second load and frees it at the closing brace. The count goes
        // 2, 1, 0, so the lookup through a, which is the same handle, then finds nothing.
        TDynamicLibrary owner(b);
        EXPECT_TRUE(owner.Loaded());
    }
    EXPECT_EQ(GetProcAddress(a, "cos"), nullptr);
}

TEST_F(DynLibTest, SubfolderNamesStayInsideTheModuleFolder) {
    Place("System/libvorsig.so");
    HMODULE h = LoadLibraryFromFolder("System\\Vorsig.DLL", Folder);
    ASSERT_NE(h, nullptr) << LastLibraryError();
    FreeLibrary(h);

    // The second name goes one folder down and two up, so it ends one level above Folder although
    // it starts inside.
    for (const char* bad : {"..\\Vorsig.dll", "System\\..\\..\\x.dll", "C:\\Windows\\x.dll", "/usr/lib/x.dll"}) {
        EXPECT_EQ(LoadLibraryFromFolder(bad, Folder), nullptr) << bad;
        EXPECT_FALSE(LastLibraryError().empty());
    }
    // An absolute name inside the folder is accepted.
    h = LoadLibraryFromFolder(Folder + "/System/Vorsig.dll", Folder);
    EXPECT_NE(h, nullptr) << LastLibraryError();
    FreeLibrary(h);
    EXPECT_EQ(LoadLibraryFromFolder("x.dll", "relative/folder"), nullptr);
}

TEST_F(DynLibTest, NeverLoadsFromTheCurrentFolder) {
    Place("libcwdonly.so");
    const fs::path saved = fs::current_path();
    fs::current_path(Folder);
    // The current folder now holds a file of exactly the mapped name, so any fallback to it would
    // succeed and be noticed. The error text is taken at once, before other calls.
    HMODULE h = LoadModuleLibrary("CwdOnly.dll", reinterpret_cast<const void*>(&AnchorInTheExecutable));
    const std::string error = LastLibraryError();
    // Restored before the checks, since TearDown deletes Folder and later tests would otherwise
    // run in a removed directory.
    fs::current_path(saved);
    EXPECT_EQ(h, nullptr);
    EXPECT_NE(error.find("libcwdonly.so"), std::string::npos) << error;
}

TEST_F(DynLibTest, FailedLoadTellsWhy) {
    EXPECT_EQ(LoadLibraryFromFolder("Missing.dll", Folder), nullptr);
    EXPECT_NE(LastLibraryError().find("libmissing.so"), std::string::npos) << LastLibraryError();
    // This file exists but is no library, so the failure comes from loading it and not from
    // finding it.
    fs::path junk = fs::path(Folder) / "libjunk.so";
    {
        FILE* f = fopen(junk.c_str(), "w");
        fputs("not a library", f);
        fclose(f);
    }
    EXPECT_EQ(LoadLibraryFromFolder("Junk.dll", Folder), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_FALSE(FreeLibrary(nullptr));
}

// extern "C" keeps the name unmangled so that the lookup string matches, and "used" keeps the
// function although nothing calls it directly.
extern "C" __attribute__((visibility("default"), used)) int TestHostExport_Answer() { return 42; }

TEST(DynLibMainProgram, FindsOnlyTheProgramsOwnExports) {
    using Fn = int (*)();
    auto* F = reinterpret_cast<Fn>(platform::GetMainProgramProcAddress("TestHostExport_Answer"));
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F(), 42);
    // Defined by a library of the process, not by the program: not answered.
    EXPECT_EQ(platform::GetMainProgramProcAddress("dlopen"), nullptr);
    EXPECT_EQ(platform::GetMainProgramProcAddress("NoSuchEntry_Anywhere"), nullptr);
    EXPECT_EQ(platform::GetMainProgramProcAddress(nullptr), nullptr);
}
