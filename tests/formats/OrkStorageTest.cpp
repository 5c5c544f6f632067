/*
 * Exercises the storage-file wrapper on real files, from nested storages and path lookup to error
 * texts, seeking and a commit that fails. The fixture gives a test its own folder and a file name
 * in it, but creates no file; most tests call MakeFile first, which commits a small known tree,
 * and then reopen it through new handles. The others start from an empty storage file. Handles are
 * locals of the test body, so they are released before TearDown removes the folder. The last test
 * needs no file and checks numbered insertions in message texts.
 */
#include "formats/OrkStorage.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace trazelle {
namespace {

class OrkStorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array.
        char Template[] = "/tmp/orkstgXXXXXX";
        Folder = mkdtemp(Template);
        File = Folder + "/board.pcb";
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // A file with storages A\B holding stream C, and a root stream "Top".
    void MakeFile() {
        auto Root = CreateStorageFile(File);
        auto A = Root->CreateStorage("A", true);
        auto B = A->CreateStorage("B", true);
        auto C = B->CreateStream("C", true);
        C->WriteBuffer("hello", 5);
        auto Top = Root->CreateStream("Top", true);
        Top->WriteBuffer("xy", 2);
        // Releases the children from the inside out, so that no stream or storage below the root
        // is still held when it commits.
        C.reset();
        Top.reset();
        B.reset();
        A.reset();
        Root->Commit();
    }

    std::string Folder;
    std::string File;
};

TEST_F(OrkStorageFixture, PathsOpenStoragesAndStreamsThroughIntermediateStorages) {
    MakeFile();
    ASSERT_TRUE(IsStorageFile(File));
    auto Root = OpenStorageFile(File);
    auto C = Root->OpenStream("A\\B\\C");
    char Buf[8] = {};
    EXPECT_EQ(C->Read(Buf, 8), 5u);
    EXPECT_EQ(std::string(Buf, 5), "hello");
    // Names are found without regard to case.
    auto B = Root->OpenStorage("a\\b");
    EXPECT_NE(B, nullptr);
}

TEST_F(OrkStorageFixture, OneStorageThroughTwoHandlesSharesThePlatformStorage) {
    MakeFile();
    auto Root = OpenStorageFile(File);
    auto A1 = Root->OpenStorage("A");
    auto A2 = Root->OpenStorage("A");  // the platform would refuse a second open
    EXPECT_EQ(A1->Internal(), A2->Internal());
    // Letting go of one handle must leave the shared storage open for the other.
    A1.reset();
    auto C = A2->OpenStream("B\\C");
    EXPECT_NE(C, nullptr);
}

TEST_F(OrkStorageFixture, FreeingTheRootFirstKeepsTheFileOpenForItsStreams) {
    MakeFile();
    auto Root = OpenStorageFile(File);
    auto C = Root->OpenStream("A\\B\\C");
    Root.reset();
    char Buf[5] = {};
    // Takes all five bytes, so the stream stands at its end for the check below.
    C->ReadBuffer(Buf, 5);
    EXPECT_EQ(std::string(Buf, 5), "hello");
    // A short exact read raises.
    EXPECT_THROW(C->ReadBuffer(Buf, 1), EOrkStgException);
}

TEST_F(OrkStorageFixture, NamesOfMoreThan31CharactersAreRefusedBeforeThePlatformIsAsked) {
    auto Root = CreateStorageFile(File);
    const std::string Name31(31, 'n');
    EXPECT_NE(Root->CreateStream(Name31, true), nullptr);
    const std::string Name32(32, 'n');
    try {
        Root->CreateStorage(Name32, true);
        FAIL();
    } catch (const EOrkStgException& E) {
        EXPECT_EQ(std::string(E.what()), "STG: Name greater than 31 characters - \"" + Name32 + "\"");
        // Zero means that no platform error is behind the refusal, unlike the missing element in
        // the next test, which carries a platform code.
        EXPECT_EQ(E.ErrorCode, 0);
    }
    EXPECT_THROW(Root->OpenStream("A\\" + Name32), EOrkStgException);
}

TEST_F(OrkStorageFixture, FailuresNameTheElementAndCarryTheCode) {
    MakeFile();
    auto Root = OpenStorageFile(File);
    try {
        Root->OpenStream("A\\Missing");
        FAIL();
    } catch (const EOrkStgException& E) {
        EXPECT_EQ(E.ErrorCode, static_cast<std::int32_t>(platform::STG_E_FILENOTFOUND));
        EXPECT_EQ(std::string(E.what()), "STG: \"Missing\" could not be found.");
    }
    EXPECT_THROW(OpenStorageFile(Folder + "/none.pcb"), EOrkStgException);
    EXPECT_FALSE(IsStorageFile(Folder + "/none.pcb"));
}

TEST_F(OrkStorageFixture, ReadOnlyFilesOpenReadOnly) {
    MakeFile();
    ASSERT_EQ(chmod(File.c_str(), 0444), 0);
    auto Root = OpenStorageFile(File);
    auto Top = Root->OpenStream("Top");
    char Buf[2] = {};
    Top->ReadBuffer(Buf, 2);
    EXPECT_EQ(std::string(Buf, 2), "xy");
}

TEST_F(OrkStorageFixture, EnumerationFiltersStoragesAndStreams) {
    MakeFile();
    auto Root = OpenStorageFile(File);
    // Filter 1 selects storages, 2 streams and 3 both. The search covers the root's direct
    // children: B and C do not turn up in the exact results below.
    const auto Names = [&](std::uint8_t Filter) {
        std::string Seen;
        TOrkStgSearch Search;
        for (bool Found = Root->FindFirst(Filter, Search); Found; Found = Root->FindNext(Search))
            Seen += Search.Info->Name() + (Search.Info->Kind() == OrkStgStorage ? "/ " : " ");
        Root->FindClose(Search);
        return Seen;
    };
    const std::string Both = Names(3);
    EXPECT_NE(Both.find("A/"), std::string::npos);
    EXPECT_NE(Both.find("Top "), std::string::npos);
    EXPECT_EQ(Names(1), "A/ ");
    EXPECT_EQ(Names(2), "Top ");
}

TEST_F(OrkStorageFixture, SeekOutsideTheThreeOriginsDoesNothing) {
    auto Root = CreateStorageFile(File);
    auto S = Root->CreateStream("S", true);
    S->WriteBuffer("abcdef", 6);
    EXPECT_EQ(S->Seek(2, 0), 2u);
    // An unknown origin gives 0 and moves nothing: the next call, by 0 from the current position,
    // still reports 2.
    EXPECT_EQ(S->Seek(1, 3), 0u);
    EXPECT_EQ(S->Seek(0, 1), 2u);
    EXPECT_EQ(S->Seek(-1, 2), 5u);
    S->SetSize(3);
    EXPECT_EQ(S->Seek(0, 2), 3u);
    EXPECT_EQ(S->Read(nullptr, 0), 0u);
}

TEST_F(OrkStorageFixture, AFailedFinalWriteReachesTheCallerAndLeavesWhatStandsThere) {
    auto Root = CreateStorageFile(File);
    Root->CreateStream("New", true)->WriteBuffer("1", 1);
    // Something that cannot be replaced takes the target's place before the write.
    std::filesystem::create_directory(File);
    // A folder with something in it cannot be replaced by a file, so the commit has to fail.
    std::filesystem::create_directory(File + "/keep");
    EXPECT_THROW(Root->Commit(), EOrkStgException);
    Root.reset();  // the last release cannot report; it leaves the folder too
    EXPECT_TRUE(std::filesystem::is_directory(File + "/keep"));
}

TEST(FormatStrPosTest, NumberedInsertions) {
    EXPECT_EQ(FormatStrPos("%2 then %1", {"a", "b"}), "b then a");
    EXPECT_EQ(FormatStrPos("", {}), "Exception");
    // The number of arguments is what is refused, since the format uses just the first.
    EXPECT_THROW(FormatStrPos("%1", std::vector<std::string>(51, "x")), platform::Exception);
}

}  // namespace
}  // namespace trazelle
