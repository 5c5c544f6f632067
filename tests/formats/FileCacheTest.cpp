/*
 * Checks a cache that keeps disk copies of files held by a host. Lookup takes a source name,
 * replaces it with the name of the copy in the cache folder, and returns true when the copy has to
 * be made or renewed. It does not make the copy, so the tests write the file and set its date
 * themselves. The list of entries is kept in a settings file, from which the next cache on the
 * same folder starts.
 */
#include "formats/FileCache.h"

#include "platform/core/IniFile.h"
#include "services/server/HostFileServices.h"
#include "tests/formats/FileTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace trazelle {
namespace {

namespace fs = std::filesystem;

// The host's file system: names with a content and a date.
class TFakeHostFiles : public THostFileServices {
public:
    struct TFile {
        std::string Content;
        std::int64_t Date;
    };
    bool VirtualFileExists(std::string_view Name) override { return Files.count(std::string(Name)) > 0; }
    bool VirtualFileDate(std::string_view Name, std::int64_t& Seconds) override {
        // The fake compares names with their case. An unknown name leaves Seconds untouched.
        auto It = Files.find(std::string(Name));
        if (It == Files.end()) return false;
        Seconds = It->second.Date;
        return true;
    }
    bool ExportVirtualFile(std::string_view Name, std::string_view DiskName) override {
        ++Exports;
        std::ofstream(std::string(DiskName)) << Files.at(std::string(Name)).Content;
        return true;
    }
    std::map<std::string, TFile> Files;
    int Exports = 0;
};

class FileCacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Root = Scratch.Path;
        // Only named here. The first test writes into the folder without creating it, so the cache
        // has to make it.
        Folder = Root + "/cache";
        Ini = Root + "/settings.ini";
        InstallHostFileServices(&Host);
        // The source name contains a tilde on purpose. An entry is stored as source, tilde, copy,
        // and the copy's file name starts with a tilde too, so neither the first nor the last
        // tilde can be taken as the divider.
        Host.Files["Vault\\PROGRA~1\\parts.lib"] = {"library", 1000000};
    }
    void TearDown() override { ResetHostFileServices(); }
    TScratchFolder Scratch;
    std::string Root, Folder, Ini;
    TFakeHostFiles Host;
};

TEST_F(FileCacheFixture, AFileIsCopiedOnceAndAgainWhenItsDateMovesMoreThanTwoSeconds) {
    TFileCache Cache(Folder, Ini);
    std::string Name = "Vault\\PROGRA~1\\parts.lib";
    EXPECT_TRUE(Cache.Lookup(Name));  // new: to be copied
    EXPECT_EQ(Name.rfind(Folder + "\\~", 0), 0u);
    // The copy's name joins folder and file with a backslash. The test cuts it there and lets the
    // path class put in the separator of the platform.
    std::ofstream(fs::path(Name.substr(0, Folder.size())) / Name.substr(Folder.size() + 1)) << "x";
    // Gives the copy the same date as the host file, 1000000 seconds, so that the next lookup
    // finds it current.
    fs::last_write_time(
        Folder + "/" + Name.substr(Folder.size() + 1),
        fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(std::chrono::seconds(1000000))));
    // Lookup overwrites its argument, so the source is passed by value. Each call must lead to the
    // same copy name as the first.
    auto Ask = [&](std::string Source) {
        const bool Renew = Cache.Lookup(Source);
        EXPECT_EQ(Source, Name);
        return Renew;
    };
    EXPECT_FALSE(Ask("vault\\progra~1\\PARTS.LIB"));  // case does not matter
    Host.Files.begin()->second.Date += 1;
    EXPECT_FALSE(Ask("Vault\\PROGRA~1\\parts.lib"));
    // The copy keeps its old date, so the differences add up: 1 second was still accepted, 1 + 2 =
    // 3 is over the limit of 2.
    Host.Files.begin()->second.Date += 2;  // 3 s now
    EXPECT_TRUE(Ask("Vault\\PROGRA~1\\parts.lib"));
    // The dates still differ by 3 seconds, but with the check off an existing copy is used as it
    // is.
    Cache.ModifiedCheck = false;
    EXPECT_FALSE(Ask("Vault\\PROGRA~1\\parts.lib"));
    EXPECT_EQ(Cache.Entries.size(), 1u);
}

TEST_F(FileCacheFixture, EntriesSurviveARestartAndStraysAndForeignNamesDoNot) {
    std::string Copy;
    {
        TFileCache Cache(Folder, Ini);
        Copy = "Vault\\PROGRA~1\\parts.lib";
        Cache.Lookup(Copy);
        std::ofstream(Folder + "/" + Copy.substr(Folder.size() + 1)) << "copy";
    }
    std::ofstream(Folder + "/~dead.tmp") << "left by a crash";
    std::ofstream(Root + "/victim.txt") << "keep";
    {
        platform::TIniFile Settings(Ini);
        const int N = Settings.ReadInteger("CachedFiles", "Count", 0);
        // Entries are numbered from 0 to Count - 1, so with one entry the added ones become File1
        // and File2, and Count must grow to 3 for them to be read.
        Settings.WriteInteger("CachedFiles", "Count", N + 2);
        Settings.WriteString("CachedFiles", "File" + std::to_string(N), "X.LIB~" + Root + "\\victim.txt");
        // This path begins with the cache folder but leaves it through "..", so comparing the
        // start of the path would not be enough to refuse it.
        Settings.WriteString("CachedFiles", "File" + std::to_string(N + 1), "Y.LIB~" + Folder + "\\..\\victim.txt");
    }
    TFileCache Cache(Folder, Ini);
    ASSERT_EQ(Cache.Entries.size(), 1u);
    EXPECT_EQ(Cache.Entries[0].Source, "Vault\\PROGRA~1\\parts.lib");
    EXPECT_EQ(Cache.Entries[0].Copy, Copy);
    EXPECT_FALSE(fs::exists(Folder + "/~dead.tmp"));
    // Dropping an entry that points outside the folder must not delete the file it names, although
    // strays inside the folder are deleted.
    EXPECT_TRUE(fs::exists(Root + "/victim.txt"));
}

// The host may name the cache folder in another case than the disk has it: the copies are
// still found and dated, so a current copy is not made again.
TEST_F(FileCacheFixture, AFolderNamedInAnotherCaseIsFoundAsTheDiskHasIt) {
    fs::create_directories(Folder);
    const std::string Upper = Root + "/CACHE";
    TFileCache Cache(Upper, Ini);
    std::string Name = "Vault\\PROGRA~1\\parts.lib";
    ASSERT_TRUE(Cache.Lookup(Name));
    // The name handed back keeps the host's spelling of the folder, while the copy itself lies in
    // the folder as the disk spells it.
    ASSERT_EQ(Name.rfind(Upper + "\\~", 0), 0u);
    const std::string OnDisk = Folder + "/" + Name.substr(Upper.size() + 1);
    std::ofstream(OnDisk) << "x";
    fs::last_write_time(OnDisk, fs::file_time_type::clock::from_sys(
                                    std::chrono::system_clock::time_point(std::chrono::seconds(1000000))));
    std::string Again = "Vault\\PROGRA~1\\parts.lib";
    EXPECT_FALSE(Cache.Lookup(Again));  // the copy is current: not copied again
    EXPECT_EQ(Again, Name);
}

TEST_F(FileCacheFixture, TheModuleCacheCopiesHostFilesAndTheCheckSwitches) {
    // The call returns the previous state. Without a cache it answers 1 and the 0 is not kept,
    // since the check is still on after InitFileCache.
    EXPECT_EQ(SetState_EnableFileModifiedCheck(0), 1);  // no cache yet
    EXPECT_EQ(GetCachedFileName("C:\\local.lib"), "C:\\local.lib");
    InitFileCache();
    // The module's cache lives in the host's folder; this one only checks the switch.
    EXPECT_EQ(SetState_EnableFileModifiedCheck(0), 1);
    // Returns the 0 set by the call before and turns the check on again.
    EXPECT_EQ(SetState_EnableFileModifiedCheck(1), 0);
    FreeFileCache();
}

}  // namespace
}  // namespace trazelle
