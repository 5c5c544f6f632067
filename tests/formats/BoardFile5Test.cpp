/*
 * Saves boards in the binary version 5 format to a compound file in a scratch folder, then checks
 * the streams of that file or what a load brings back into a new board. Populate and AddTracks
 * build the boards, while ReadStream and Count look into the file without the board loader, so a
 * mistake that save and load have in common can still show. Failing saves are forced through the
 * save fault hook or a file-size limit, and failing loads by overwriting the streams of one
 * section in a well-formed file. The hook outlives a single test, so the fixture resets it after
 * each one. The last test hands the file to olefile, a separate implementation of the container
 * format.
 */
#include "formats/BoardFile5.h"

#include "formats/OrkStorage.h"
#include "formats/Parameters_Abstract.h"
#include "formats/SafeSave.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "rules/RuleUnit.h"
#include "services/rules/RuleObjectServices.h"
#include "tests/formats/FileTestSupport.h"
#include "tests/platform/FileSizeLimit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace trazelle {
namespace {

class BoardFile5Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Scratch.Path;
        File = Folder + "/board.pcb";
        // AbortFlag does not belong to the fixture, so it is cleared here lest a value set by an
        // earlier test carry over.
        AbortFlag = false;
    }
    // Runs also after a fatal assertion has left the test body early, so a throwing hook cannot
    // reach the saves of the next test.
    void TearDown() override { ResetSaveFaultHook(); }

    // Takes the size from the position that seeking to the end returns, then rewinds before
    // reading. An empty stream gives an empty string without a read. A backslash in Path separates
    // a storage from the stream inside it.
    static std::string ReadStream(TOrkStgStorage& Root, const std::string& Path) {
        auto S = Root.OpenStream(Path);
        const std::uint32_t N = S->Seek(0, 2);
        S->Seek(0, 0);
        std::string D(N, '\0');
        if (N) S->ReadBuffer(D.data(), N);
        return D;
    }
    // The record count is the first four bytes of the section's "Header" stream, copied as a
    // signed number. The stream must hold at least four bytes, which is why this is used on files
    // as the save wrote them and not on damaged ones.
    static std::int32_t Count(TOrkStgStorage& Root, const std::string& Section) {
        const std::string H = ReadStream(Root, Section + "\\Header");
        std::int32_t N = -1;
        std::memcpy(&N, H.data(), 4);
        return N;
    }
    // A board with a named net holding a track and a pad, a component with a designator text
    // and an ordinary text child, and a free track.
    void Populate(TBoard& B) {
        B.Loaded = true;  // as a document's board: its component texts know their component
        auto* Net = B.AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("GND");
        auto T = std::make_unique<TTrack>();
        T->X1 = 1;
        T->X2 = 500000;
        T->Width = 100000;
        auto* Track = B.AddNewPrimitive(std::move(T));
        // The board owns the track. The net is given the raw pointer that AddNewPrimitive
        // returned, so an object has to enter the board before it can join a net or a component.
        Net->AddPrimitive(Track);
        auto* Pad = B.AddNewPrimitive(std::make_unique<TPad>());
        Pad->SetName("1");
        Net->AddPrimitive(Pad);
        auto C = std::make_unique<TComp>();
        C->Designator->SetText("U1");
        auto* Comp = B.AddNewPrimitive(std::move(C));
        auto Txt = std::make_unique<TText>();
        Txt->SetText("child");
        auto* Child = B.AddNewPrimitive(std::move(Txt));
        Comp->AddPrimitive(Child);
        auto Free = std::make_unique<TTrack>();
        // This track joins no net, so tests can tell the two tracks apart by membership: two in
        // the board, one in the net.
        Free->X1 = 7;
        B.AddNewPrimitive(std::move(Free));
    }

    // N free tracks of one width along the x axis.
    static void AddTracks(TBoard& B, int N, Coord Width) {
        for (int I = 0; I < N; ++I) {
            auto T = std::make_unique<TTrack>();
            T->X1 = I * 1000;
            T->X2 = I * 1000 + 500;
            T->Width = Width;
            B.AddNewPrimitive(std::move(T));
        }
    }

    TScratchFolder Scratch;
    TTestRecordKeys Keys;
    std::string Folder;
    std::string File;
};

TEST_F(BoardFile5Fixture, AnEmptyBoardWritesTwentySectionsAndIsRecognised) {
    TBoard B;
    SaveBoardAsBinaryV5(File, B);
    EXPECT_TRUE(IsBinaryV5BoardFile(File));
    auto Root = OpenStorageFile(File);
    const std::string Header = ReadStream(*Root, "FileHeader");
    // The text is preceded by its length twice, as four bytes and as one byte: 0x13 is 19, the
    // number of characters in "PCB 5.0 Binary File". The explicit length 5 is needed because the
    // prefix contains zero bytes, at which a plain literal would end.
    EXPECT_EQ(Header, std::string("\x13\0\0\0\x13", 5) + "PCB 5.0 Binary File");
    // These three sections hold one record even for an empty board. With the 17 object sections
    // checked below, which must exist though they hold nothing, they make up the twenty.
    for (const char* Name : {"Board", "Advanced Placer Options", "Design Rule Checker Options"})
        EXPECT_EQ(Count(*Root, Name), 1) << Name;
    for (Integer Id = 1; Id <= 17; ++Id) {
        const std::string Name(SectionNameOfObjectId(Id));
        EXPECT_EQ(Count(*Root, Name), 0) << Name;
        EXPECT_EQ(ReadStream(*Root, Name + "\\Data"), "") << Name;
    }
}

TEST_F(BoardFile5Fixture, TheTestTellsBoardsFromOtherFiles) {
    EXPECT_FALSE(IsBinaryV5BoardFile(Folder + "/missing.pcb"));
    {
        auto Root = CreateStorageFile(File);  // a compound file without "FileHeader"
        Root->CreateStream("Other", true)->WriteBuffer("x", 1);
        Root->Commit();
    }
    EXPECT_FALSE(IsBinaryV5BoardFile(File));
    {
        auto Root = CreateStorageFile(File);
        auto S = Root->CreateStream("FileHeader", true);
        // A well-formed header with a matching length (0x1b is 27), differing from a board's only
        // in its text. The test must therefore compare the text and not just find the stream.
        const std::string H = std::string("\x1b\0\0\0\x1b", 5) + "PCB 5.0 Binary Library File";
        S->WriteBuffer(H.data(), static_cast<std::uint32_t>(H.size()));
        S.reset();
        Root->Commit();
    }
    EXPECT_FALSE(IsBinaryV5BoardFile(File));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line examines the file.
    std::ofstream(Folder + "/text.pcb") << "plain text";
    EXPECT_FALSE(IsBinaryV5BoardFile(Folder + "/text.pcb"));
}

TEST_F(BoardFile5Fixture, ObjectsAndTheirOwnersComeBack) {
    {
        // The saved board is gone before the load begins, so whatever the second board holds can
        // only have come from the file.
        TBoard B;
        Populate(B);
        SaveBoardAsBinaryV5(File, B);
        auto Root = OpenStorageFile(File);
        EXPECT_EQ(Count(*Root, "Tracks"), 2);
        EXPECT_EQ(Count(*Root, "Texts"), 3);  // designator, comment and the child
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV5(File, Back));
    EXPECT_EQ(Back.FileHeader, "PCB 5.0 Binary File");
    auto* Net = static_cast<TNet*>(Back.FindNetByName("GND"));
    ASSERT_NE(Net, nullptr);
    Integer Tracks = 0, InNet = 0;
    Back.ForEachTrack([&](TPrimitive* P) {
        ++Tracks;
        // Both sides of the membership are checked, the pointer to the net and the object's own
        // flag, since a load could restore one without the other.
        if (P->Net == Net && P->GetInNet()) ++InNet;
    });
    EXPECT_EQ(Tracks, 2);
    EXPECT_EQ(InNet, 1);
    // The track and the pad.
    EXPECT_EQ(Net->ChildCount(), 2);
    auto* Comp = static_cast<TComp*>(Back.Components);
    ASSERT_NE(Comp, nullptr);
    EXPECT_EQ(Comp->Designator->GetText(), "U1");
    // The file holds three texts for this component, but the designator and the comment are held
    // apart from its children, so only the ordinary text counts here.
    EXPECT_EQ(Comp->ChildCount(), 1);
    EXPECT_EQ(Comp->ChildAt(0)->ObjectId, eTextObject);
    // Compares pointers, not strings: the text the board finds must be the very object the
    // component holds, not a second copy left over from reading.
    EXPECT_EQ(Back.FindTextByString("U1"), Comp->Designator.get());
}

// Read members join before their owners and meet only their layers then: a track and a via on
// layers the new board's stack lacks, in a net, and a track on a mechanical layer.
TEST_F(BoardFile5Fixture, ReadMembersTakeTheirLayersIntoTheStackAndJoinTheirNets) {
    const TLayer Mid = eMidLayer1 + 4, ViaEnd = eMidLayer1 + 7, Mech = eMechanical1 + 2;
    {
        TBoard B;
        B.Loaded = true;
        auto* Net = B.AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("SIG");
        auto T = std::make_unique<TTrack>();
        T->X2 = 500000;
        T->Width = 10000;
        T->Layer = Mid;
        Net->AddPrimitive(B.AddNewPrimitive(std::move(T)));
        auto V = std::make_unique<TVia>();
        V->StartLayer = eTopLayer;
        V->EndLayer = ViaEnd;
        Net->AddPrimitive(B.AddNewPrimitive(std::move(V)));
        auto M = std::make_unique<TTrack>();
        M->X2 = 500000;
        M->Layer = Mech;
        B.AddNewPrimitive(std::move(M));
        SaveBoardAsBinaryV5(File, B);
    }
    TBoard Back;
    // Both layers must start outside the stack, otherwise finding them in it after the load would
    // prove nothing.
    ASSERT_FALSE(Back.GetLayer(Mid)->IsInStack());
    ASSERT_FALSE(Back.GetLayer(ViaEnd)->IsInStack());
    ASSERT_TRUE(LoadBoardFromBinaryV5(File, Back));
    EXPECT_TRUE(Back.GetLayer(Mid)->IsInStack());
    EXPECT_TRUE(Back.GetLayer(ViaEnd)->IsInStack());
    EXPECT_TRUE(Back.GetLayer(Mech)->MechanicalEnabled);
    // The two tracks lie on Mid and Mech, so it is the via that must make eMultiLayer count as
    // used.
    for (TLayer L : {Mid, eMultiLayer, Mech}) EXPECT_TRUE(Back.IsLayerUsed(L)) << int(L);
    auto* Net = static_cast<TNet*>(Back.FindNetByName("SIG"));
    ASSERT_NE(Net, nullptr);
    EXPECT_EQ(Net->ChildCount(), 2);
    Integer InNet = 0;
    // The comparison adds 0 or 1 per track. The mechanical track belongs to no net, so one is
    // expected although the board has two.
    Back.ForEachTrack([&](TPrimitive* P) { InNet += P->Net == Net && P->GetInNet(); });
    ASSERT_NE(Back.Vias, nullptr);
    EXPECT_EQ(Back.Vias->Net, Net);
    EXPECT_EQ(InNet, 1);
}

// A damaged file's designator text that also names a coordinate: the component takes the text's
// fields and frees it, so the coordinate must not list it (it would free it a second time).
TEST_F(BoardFile5Fixture, AComponentTextNamingAnotherOwnerJoinsOnlyItsComponent) {
    Integer Kids = -1;
    {
        TBoard B;
        Populate(B);
        auto* C = B.AddNewPrimitive(std::make_unique<TCoordinate>());
        // Taken from a new coordinate before the text is tampered with, so the check after the
        // load needs no fixed number of children.
        Kids = C->ChildCount();
        TText& D = *static_cast<TComp*>(B.Components)->Designator;
        // The claim is set directly on the text, as pointer and ownership flag, without
        // AddPrimitive. The save then writes a text that names the component and the coordinate at
        // once.
        D.Coordinate = C;
        D.SetOwnership(owInCoordinate);
        SaveBoardAsBinaryV5(File, B);
        // The false claim is withdrawn before the board is destroyed at the end of this block, so
        // its teardown sees the text owned by its component alone.
        D.Coordinate = nullptr;
        D.ClearOwnership(owInCoordinate);
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV5(File, Back));
    auto* C = static_cast<TCoordinate*>(Back.Coordinates);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->ChildCount(), Kids);
    EXPECT_EQ(static_cast<TComp*>(Back.Components)->Designator->GetText(), "U1");
}

// The load folds the pad and via rebuild into its filing only when the values ask nothing of
// the area index; a solder-mask rule whose scope is a query (matching nothing here) takes the
// rebuild apart. Both give the same index answers, in the same order.
TEST_F(BoardFile5Fixture, TheAreaIndexOfALoadIsTheSameWithTheRebuildFoldedInOrApart) {
    InstallRuleUnit();
    // A failed ASSERT returns from the test at once, so the reset is tied to the scope and not
    // placed at the end.
    auto Reset = platform::ScopeExit([] { ResetRuleUnit(); });
    // Asks for everything on the top layer and then on the multi-layer, over an area large enough
    // to take in all objects. The entry (-1, 0) closes each layer's answer, so an object that
    // moved from one layer to the other changes the list even if the overall order stays the same.
    const auto Answers = [](const TBoard& B) {
        std::vector<std::pair<Integer, Coord>> Found;  // kind and x of each object found, in order
        for (const Integer L : {eTopLayer, eMultiLayer}) {
            B.ForEachInArea(L, -2000000000, -2000000000, 2000000000, 2000000000,
                            [&](TPrimitive* P) { Found.emplace_back(P->ObjectId, P->GetX()); });
            Found.emplace_back(-1, 0);
        }
        return Found;
    };
    std::vector<std::pair<Integer, Coord>> Seen[2];
    for (const bool QueryScope : {false, true}) {
        {
            TBoard B;
            for (Integer I = 0; I < 40; ++I) {
                // Spreads the objects along x in four rows. For I = 5, X is 14500000 and Y is
                // 10700000.
                const Coord X = 10000000 + I * 900000, Y = 10000000 + (I % 4) * 700000;
                // Odd numbers become pads and even ones vias. Of the pads, 1, 5, 9 and so on lie
                // on the top layer and 3, 7, 11 on the multi-layer, giving 10 and 10 beside 20
                // vias and 40 tracks.
                if (I % 2) {
                    auto Pad = std::make_unique<TPad>();
                    Pad->Layer = I % 4 == 1 ? eTopLayer : eMultiLayer;
                    Pad->X = X, Pad->Y = Y;
                    B.AddNewPrimitive(std::move(Pad));
                } else {
                    auto V = std::make_unique<TVia>();
                    V->X = X, V->Y = Y;
                    B.AddNewPrimitive(std::move(V));
                }
                auto T = std::make_unique<TTrack>();
                T->X1 = X + 1, T->Y1 = Y, T->X2 = X + 3000000, T->Y2 = Y;
                B.AddNewPrimitive(std::move(T));
            }
            if (QueryScope) {
                auto Rule = CreateRuleForFile(13);
                ASSERT_NE(Rule, nullptr);
                RuleObjectServices().SetScope1Expression(*Rule, "InNet('NoSuchNet')");
                RuleObjectServices().SetRuleEnabled(*Rule, true);
                B.AddNewPrimitive(std::move(Rule));
            }
            SaveBoardAsBinaryV5(File, B);
        }
        TBoard Back;
        ASSERT_TRUE(LoadBoardFromBinaryV5(File, Back));
        // The bool serves as the index: 0 holds the answers without the query rule, 1 those with
        // it.
        Seen[QueryScope] = Answers(Back);
    }
    // 20 pads, 20 vias and 40 tracks, each found once, plus the two closing entries. Without this
    // check two equally incomplete answers would pass the comparison below, which also requires
    // that the rule itself does not appear among the objects found.
    EXPECT_EQ(Seen[0].size(), 80u + 2u);
    EXPECT_EQ(Seen[1], Seen[0]);
}

TEST_F(BoardFile5Fixture, AFailedSaveLeavesTheOldFileAsItWas) {
    std::ofstream(File) << "old content";
    TBoard B;
    Populate(B);
    // The hook throws from inside the save, and the exception has to reach the caller with its
    // type unchanged.
    InstallSaveFaultHook([] { throw platform::EInOutError("disk full", 101); });
    EXPECT_THROW(SaveBoardAsBinaryV5(File, B), platform::EInOutError);
    std::stringstream Old;
    Old << std::ifstream(File).rdbuf();
    EXPECT_EQ(Old.str(), "old content");
    // Counts the folder's entries: only board.pcb may remain, so the failed save must have removed
    // its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 1);
}

// A save killed before its rename leaves its temporary file under the name the folder sweep
// knows, so a later save into that folder removes it once it is stale.
TEST_F(BoardFile5Fixture, TheTemporaryFileOfAKilledSaveIsSweptByALaterSave) {
    namespace fs = std::filesystem;
    std::ofstream(File) << "old content";
    TBoard B;
    Populate(B);
    // The save runs in a child process because it has to die without unwinding, which the test
    // process itself could not survive.
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // _exit runs no destructors and no exit handlers, so the temporary file stays behind and
        // the child does not clean up the scratch folder it shares with the parent. Status 3 shows
        // that the hook was reached. Status 4 means that the save returned or threw first, and the
        // child still must not go on into the remaining tests.
        InstallSaveFaultHook([] { ::_exit(3); });
        try {
            SaveBoardAsBinaryV5(File, B);
        } catch (...) {}
        ::_exit(4);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    ASSERT_EQ(WEXITSTATUS(Status), 3);
    std::vector<std::string> Left;
    for (const auto& E : fs::directory_iterator(Folder))
        if (E.path().filename() != "board.pcb") Left.push_back(E.path().filename().string());
    ASSERT_EQ(Left.size(), 1u);
    EXPECT_TRUE(platform::IsSaveTempName(Left[0])) << Left[0];
    std::stringstream Old;
    Old << std::ifstream(File).rdbuf();
    EXPECT_EQ(Old.str(), "old content");
    // Sets the write time back two hours in place of waiting, as the sweep spares temporary files
    // that may belong to a save still running.
    fs::last_write_time(Folder + "/" + Left[0], fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The hook was installed in the child's copy of memory only, so this save in the parent runs
    // through and sweeps the folder on its way.
    SaveBoardAsBinaryV5(File, B);
    EXPECT_FALSE(fs::exists(Folder + "/" + Left[0]));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

// A write that fails half way (a file-size limit stops it) fails the save with the old file
// intact and nothing left beside it.
TEST_F(BoardFile5Fixture, AWriteFailingHalfWayLeavesTheOldFileAndNoTemporaryFile) {
    std::ofstream(File) << "old content";
    TBoard B;
    Populate(B);
    bool Failed = false;
    {
        // The populated board needs more than 4096 bytes, otherwise the save would succeed and
        // Failed stay false. The limit is confined to this block, and the result is checked after
        // it, so that the limit does not affect what the test itself writes.
        const platform::test::TFileSizeLimit Limit(4096);
        try {
            SaveBoardAsBinaryV5(File, B);
        } catch (const platform::Exception&) {
            Failed = true;
        }
    }
    EXPECT_TRUE(Failed);
    std::stringstream Text;
    Text << std::ifstream(File).rdbuf();
    EXPECT_EQ(Text.str(), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 1);
}

// The section buffers of one save serve the next: saving a smaller board in between changes
// nothing in the bytes of either.
TEST_F(BoardFile5Fixture, SavesReusingTheLastSavesBuffersWriteTheSameBytes) {
    // Reads in binary mode and keeps zero bytes, so that the comparison covers the file byte for
    // byte.
    auto Bytes = [](const std::string& Name) {
        std::ifstream In(Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    };
    TBoard Large, Small;
    Populate(Large);
    AddTracks(Large, 400, 10000);
    AddTracks(Small, 200, 20000);
    const std::string Other = Folder + "/small.pcb";
    SaveBoardAsBinaryV5(File, Large);
    const std::string First = Bytes(File);
    // The smaller save comes between two saves of the same board. If it left a buffer short, or
    // the larger one left bytes beyond the small board's end, the second large file or the small
    // file would differ from what its board calls for.
    SaveBoardAsBinaryV5(Other, Small);
    SaveBoardAsBinaryV5(File, Large);
    EXPECT_EQ(Bytes(File), First);
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV5(Other, Back));
    Integer N = 0;
    // Large has no track of width 20000, so a record of its own turning up in place of one of
    // Small's would bring this count below 200.
    Back.ForEachTrack([&](TPrimitive* P) { N += static_cast<TTrack*>(P)->Width == 20000; });
    EXPECT_EQ(N, 200);
}

TEST_F(BoardFile5Fixture, LoadsReusingTheLastLoadsBuffersReadTheirOwnRecords) {
    // Large enough that the read lists and the stream buffer are kept for the next load,
    // which then reads a shorter file into memory still holding the longer one's bytes.
    auto Widths = [](TBoard& B) {
        std::vector<Coord> W;
        B.ForEachTrack([&](TPrimitive* P) { W.push_back(static_cast<TTrack*>(P)->Width); });
        std::sort(W.begin(), W.end());
        return W;
    };
    TBoard Large, Small;
    AddTracks(Large, 6000, 10000);
    AddTracks(Small, 3000, 20000);
    const std::string Other = Folder + "/small.pcb";
    SaveBoardAsBinaryV5(File, Large);
    SaveBoardAsBinaryV5(Other, Small);
    // The first round reads the small file after the large one. The second also reads the large
    // file after the small one, so the kept buffers have to grow again as well as serve a shorter
    // file.
    for (int Round = 0; Round < 2; ++Round) {
        TBoard BackLarge, BackSmall;
        ASSERT_TRUE(LoadBoardFromBinaryV5(File, BackLarge));
        ASSERT_TRUE(LoadBoardFromBinaryV5(Other, BackSmall));
        EXPECT_EQ(Widths(BackLarge), Widths(Large));
        EXPECT_EQ(Widths(BackSmall), Widths(Small));
    }
}

// One way to damage a section of a sound file. The stream contents are std::string and are built
// with explicit lengths because they contain zero bytes. An empty Data leaves that stream present
// but empty.
struct TDamage {
    const char* Name;
    std::string Section;
    std::string Header;  // the new "Header" stream
    std::string Data;  // the new "Data" stream
    std::string Expected;  // part of the message
};

TEST_F(BoardFile5Fixture, DamagedFilesAreRefusedNamingFileSectionAndFaultWithTheBoardUnchanged) {
    // A count is four bytes, lowest first, so 05 00 00 00 claims 5 records where the data has a
    // single byte. In the layer case the record states a length of 0x23, that is 35, and the layer
    // byte with 34 zeros fills it exactly, so the layer is the only thing wrong. The cut off item
    // states the same length but supplies three bytes.
    const TDamage Cases[] = {
        {"count beyond the data", "Tracks", std::string("\x05\0\0\0", 4), std::string("\x04", 1), "record count 5"},
        {"negative count", "Tracks", std::string("\xff\xff\xff\xff", 4), "", "record count -1"},
        // Beside the other sections' counts: the progress total must not wrap.
        {"count at the 32-bit limit", "Tracks", std::string("\xff\xff\xff\x7f", 4), std::string("\x04", 1),
         "record count 2147483647"},
        {"object on no board layer", "Tracks", std::string("\x01\0\0\0", 4),
         std::string("\x04\x23\0\0\0\xff", 6) + std::string(34, '\0'), "lies on layer 255"},
        {"count at the negative limit", "Tracks", std::string("\0\0\0\x80", 4), "", "record count -2147483648"},
        {"item longer than its buffer", "Nets", std::string("\x01\0\0\0", 4), std::string("\xff\xff\0\0xxxxx", 9),
         "longer than"},
        {"cut off item", "Tracks", std::string("\x01\0\0\0", 4), std::string("\x04\x23\0\0\0abc", 8), "ends inside"},
        {"kind byte of no kind", "Arcs", std::string("\x01\0\0\0", 4), std::string("\x09", 1), "kind byte 9"},
        {"short header", "Vias", std::string("\x01", 1), "", "STG"},
    };
    for (const TDamage& C : Cases) {
        SCOPED_TRACE(C.Name);
        {
            // Every case starts from a newly saved sound file, so damage from the case before
            // cannot add to it.
            TBoard B;
            Populate(B);
            SaveBoardAsBinaryV5(File, B);
            auto Root = OpenStorageFile(File);
            auto S = Root->OpenStorage(C.Section);
            // Takes the place of the stream the save wrote. The streams are released first, then
            // their storage, and the commit comes last.
            auto H = S->CreateStream("Header", true);
            H->WriteBuffer(C.Header.data(), static_cast<std::uint32_t>(C.Header.size()));
            H.reset();
            auto D = S->CreateStream("Data", true);
            if (!C.Data.empty()) D->WriteBuffer(C.Data.data(), static_cast<std::uint32_t>(C.Data.size()));
            D.reset();
            S.reset();
            Root->Commit();
        }
        TBoard Back;
        try {
            LoadBoardFromBinaryV5(File, Back);
            // Reached when the load returns at all, even with false: damage has to be reported as
            // an exception, while an unreadable name or text is not at issue here.
            ADD_FAILURE() << "loaded";
        } catch (const EBoardFileError& E) {
            const std::string M = E.Message();
            EXPECT_NE(M.find(File), std::string::npos) << M;
            EXPECT_NE(M.find(C.Expected), std::string::npos) << M;
        }
        // Where the damage is in the tracks, the file still holds a valid net and component.
        // Finding neither here shows that nothing enters the board until the whole file has been
        // accepted.
        EXPECT_EQ(Back.Nets, nullptr);
        EXPECT_EQ(Back.Components, nullptr);
        EXPECT_EQ(Back.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0), 0);
    }
}

TEST_F(BoardFile5Fixture, StorageNamesReplaceTheReservedCharactersAndStopAt31) {
    EXPECT_EQ(StorageNameFor("A/B"), "A_B");
    // Nine reserved characters give nine underscores, one for one, and the ordinary x stays.
    EXPECT_EQ(StorageNameFor("\"*/:<>?\\|x"), "_________x");
    // 40 characters are cut to 31, the longest name a compound file's directory entry can hold
    // beside its terminator.
    EXPECT_EQ(StorageNameFor(std::string(40, 'n')), std::string(31, 'n'));
}

TEST_F(BoardFile5Fixture, ExtraAndMisnamedStoragesAreSkipped) {
    TBoard B;
    Populate(B);
    SaveBoardAsBinaryV5(File, B);
    {
        auto Root = OpenStorageFile(File);
        // The name begins with that of a real section, so matching by prefix would take it for
        // tracks. Its count of 3 with three bytes of data could not be read as records.
        auto S = Root->CreateStorage("Tracks Old", true);  // no section of that name
        const std::int32_t N = 3;
        S->CreateStream("Header", true)->WriteBuffer(&N, 4);
        S->CreateStream("Data", true)->WriteBuffer("zzz", 3);
        S.reset();
        Root->Commit();
    }
    TBoard Back;
    ASSERT_TRUE(LoadBoardFromBinaryV5(File, Back));
    Integer Tracks = 0;
    Back.ForEachTrack([&](TPrimitive*) { ++Tracks; });
    // The two tracks from the real section, with nothing added by the extra storage.
    EXPECT_EQ(Tracks, 2);
}

}  // namespace
}  // namespace trazelle

namespace trazelle {
namespace {

// Runs the script through the shell and returns its output with the error output mixed in, so a
// Python traceback shows up in the test's message. Status receives the exit code, or -1 if the
// command could not be started or did not exit normally.
std::string RunOlefile(const std::string& File, int& Status) {
    // Without the environment variable the script is looked up relative to the working directory,
    // which then has to be the root of the source tree.
    const char* Data = std::getenv("TRAZELLE_TEST_DATA");
    const std::string Script = std::string(Data ? Data : "tests/formats/data") + "/olefile_board5.py";
    const std::string Command = "/usr/bin/python3 '" + Script + "' '" + File + "' 2>&1";
    std::string Out;
    FILE* P = popen(Command.c_str(), "r");
    if (!P) {
        Status = -1;
        return Out;
    }
    char Buffer[4096];
    // Reads until the script closes its output, and only then is its exit status collected. The
    // bytes are appended by count, so the buffer needs no terminator.
    for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, P)) > 0;) Out.append(Buffer, N);
    const int Rc = pclose(P);
    Status = WIFEXITED(Rc) ? WEXITSTATUS(Rc) : -1;
    return Out;
}

// Another compound-file reader finds the header, the twenty sections and their counts.
TEST_F(BoardFile5Fixture, AnIndependentReaderSeesTheStoragesAndStreams) {
    // The shell also returns a nonzero status when the interpreter is missing, so the test is
    // skipped in that case too.
    if (std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    TBoard B;
    Populate(B);
    SaveBoardAsBinaryV5(File, B);
    int Status = 0;
    const std::string Out = RunOlefile(File, Status);
    EXPECT_EQ(Status, 0) << Out;
    EXPECT_NE(Out.find("header PCB 5.0 Binary File\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("Advanced Placer Options 1 "), std::string::npos) << Out;
    // The space after the count is part of the search, so a count such as 12 would not pass for 1.
    EXPECT_NE(Out.find("Nets 1 "), std::string::npos) << Out;
    EXPECT_NE(Out.find("Tracks 2 "), std::string::npos) << Out;
    EXPECT_NE(Out.find("Violations 0 0\n"), std::string::npos) << Out;
    // One line for the header and one for each of the twenty sections. An extra storage or a stray
    // warning would raise the number.
    EXPECT_EQ(std::count(Out.begin(), Out.end(), '\n'), 21) << Out;
}

}  // namespace
}  // namespace trazelle
