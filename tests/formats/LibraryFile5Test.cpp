/*
 * Saves footprint libraries to real files in a scratch folder and loads them back as a whole
 * library, as one footprint by name, or into a component. Each saved footprint starts with a pad
 * and a track, so a child count of 2 means that nothing was lost. The fixture's record keys must
 * be registered before saving or loading, since these primitives pass through the version-5 table.
 * Further tests cover a refused save, the footprint currently laid out on the board, and the
 * naming and pattern rules.
 */
#include "formats/LibraryFile5.h"

#include "formats/FootprintLibrary.h"
#include "formats/OrkStorage.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/ScopeExit.h"
#include "tests/formats/FileTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace trazelle {
namespace {

class LibraryFile5Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Scratch.Path;
        File = Folder + "/parts.lib";
    }
    // A footprint with one pad and one track.
    static TLibComponent* AddFootprint(TPCBComponentLibrary& L, std::string_view Name) {
        TLibComponent* F = L.NewFootprint();
        F->SetName(Name);
        auto* P = new TPad();
        P->SetName("1");
        F->AddPrimitive(P);
        auto* T = new TTrack();
        T->X2 = 1000;
        F->AddPrimitive(T);
        return F;
    }
    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    TScratchFolder Scratch;
    TTestRecordKeys Keys;
    std::string Folder;
    std::string File;
};

TEST_F(LibraryFile5Fixture, FootprintsRoundTripUnderTheirOwnNames) {
    TBoard B;
    TPCBComponentLibrary L(&B, File);
    AddFootprint(L, "A/B");
    AddFootprint(L, "DIP14");
    SaveLibraryAsBinaryV5(L);
    EXPECT_TRUE(IsLibraryFileV5(File));
    {
        // The block closes the storage again before the next calls open the same file.
        auto Root = OpenStorageFile(File);
        EXPECT_NE(Root->OpenStorage("A_B"), nullptr);  // the storage-name rule
    }
    // The storage is called A_B but the list shows A/B, so the real name is kept inside the file
    // and not derived from the storage name.
    EXPECT_EQ(ListFootprintsInLibraryFileV5(File), (std::vector<std::string>{"A/B", "DIP14"}));

    // A second board and library, so whatever is found was read from the file.
    TBoard B2;
    TPCBComponentLibrary Back(&B2, File);
    ASSERT_TRUE(LoadLibraryFromBinaryV5(Back));
    EXPECT_EQ(B2.FileHeader, "PCB 5.0 Library File");
    ASSERT_EQ(Back.Count(), 2);
    TLibComponent* AB = Back.FindFootprint("a/b");
    ASSERT_NE(AB, nullptr);
    EXPECT_EQ(AB->ChildCount(), 2);

    auto One = LoadFootprintFromLibraryFileV5(&B2, File, "DIP14");
    ASSERT_NE(One, nullptr);
    EXPECT_EQ(One->ChildCount(), 2);
    // A name not in the library gives null, not an exception.
    EXPECT_EQ(LoadFootprintFromLibraryFileV5(&B2, File, "NONE"), nullptr);
}

TEST_F(LibraryFile5Fixture, NamesThatShareAStorageNameAreRefusedBeforeTheOldFileIsTouched) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the save starts.
    std::ofstream(File) << "old library";
    TBoard B;
    TPCBComponentLibrary L(&B, File);
    // Both A:B and A/B would become A_B, and one footprint would take the other's storage.
    AddFootprint(L, "A:B");
    AddFootprint(L, "A/B");
    EXPECT_THROW(SaveLibraryAsBinaryV5(L), EBoardFileError);
    std::stringstream Old;
    Old << std::ifstream(File).rdbuf();
    EXPECT_EQ(Old.str(), "old library");
    // Exactly one entry in the folder: the refused save left no temporary file beside the old
    // library.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(LibraryFile5Fixture, TheCurrentFootprintIsSavedWithItsBoardPrimitivesAndPutBack) {
    TBoard B;
    TPCBComponentLibrary L(&B, File);
    AddFootprint(L, "F1");
    // Lays the footprint's primitives out on the board around LibraryBoardOrigin, which is why the
    // track added below has the origin in its coordinates.
    ASSERT_TRUE(L.SetCurrentComponent(0));
    EXPECT_EQ(B.OriginX, LibraryBoardOrigin);
    // The user adds a track on the library board.
    auto T = std::make_unique<TTrack>();
    T->X1 = LibraryBoardOrigin;
    T->X2 = LibraryBoardOrigin + 5000;
    B.AddNewPrimitive(std::move(T));
    SaveLibraryAsBinaryV5(L);
    Integer OnBoard = B.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    // The pad and track of F1 plus the new track: saving has to leave all three on the board.
    EXPECT_EQ(OnBoard, 3);
    TBoard B2;
    TPCBComponentLibrary Back(&B2, File);
    ASSERT_TRUE(LoadLibraryFromBinaryV5(Back));
    EXPECT_EQ(Back.At(0)->ChildCount(), 3);
}

TEST_F(LibraryFile5Fixture, ComponentsLoadTheirFootprintsFromFilesAndOpenLibraries) {
    TBoard B;
    TPCBComponentLibrary L(&B, File);
    AddFootprint(L, "DIP14");
    SaveLibraryAsBinaryV5(L);
    InstallFootprintLibraryLoader();
    // Declared after L, so the loader is reset while the library still exists, also when an ASSERT
    // ends the test early.
    auto Done = platform::ScopeExit([] { ResetFootprintLibraryLoader(); });

    TComp C;
    EXPECT_TRUE(LoadComponentFromLibraryFile(&B, C, "|FootPrint=DIP14|FileName=" + File));
    EXPECT_EQ(C.ChildCount(), 2);
    // The source is the file name without its folder; a QuilletName in the description takes its
    // place, as the next component shows.
    EXPECT_EQ(C.SourceFootprintLibrary, "parts.lib");
    TComp Q;
    EXPECT_TRUE(LoadComponentFromLibraryFile(&B, Q, "|FootPrint=DIP14|FileName=" + File + "|QuilletName=Q.IntLib"));
    EXPECT_EQ(Q.SourceFootprintLibrary, "Q.IntLib");
    Q.FreeAllPrimitives();

    TComp None;
    EXPECT_FALSE(LoadComponentFromLibraryFile(&B, None, "SO8"));
    EXPECT_EQ(None.ChildCount(), 0);
    // An open library is searched by the plain name, its current footprint included.
    ASSERT_TRUE(L.SetCurrentComponent(0));
    RegisterOpenLibrary(&L);
    TComp Open;
    EXPECT_TRUE(LoadComponentFromLibraryFile(&B, Open, "dip14"));
    EXPECT_EQ(Open.ChildCount(), 2);
    // The component got copies: its own two children exist while the board still counts the
    // original two.
    EXPECT_EQ(B.CountObjects(AllObjects, LayerSet::Range(1, LastObjectLayer), 0), 2);  // still on the board
    Open.FreeAllPrimitives();
    C.FreeAllPrimitives();
}

TEST(FootprintLibraryTest, NewNamesAvoidTheTakenOnes) {
    TPCBComponentLibrary L(nullptr, "");
    EXPECT_EQ(L.NewFootprint()->GetName(), "PCBComponent_1");
    // A taken name first gets the suffix, and from then on a number at its end that counts up.
    EXPECT_EQ(L.NewFootprint()->GetName(), "PCBComponent_1 - duplicate");
    EXPECT_EQ(L.NewFootprint()->GetName(), "PCBComponent_1 - duplicate1");
    EXPECT_EQ(L.NewFootprint()->GetName(), "PCBComponent_1 - duplicate2");
    L.DeleteFootprint("pcbcomponent_1");
    EXPECT_EQ(L.IndexOfComponent("PCBComponent_1"), -1);
    // The number keeps its width while it fits, 09 to 10, and grows by a digit when it doesn't, 99
    // to 100.
    EXPECT_EQ(NextNumberedName("A09"), "A10");
    EXPECT_EQ(NextNumberedName("A99"), "A100");
    // Case is ignored; the star covers a run of characters, here IP1, and the question mark stands
    // for one.
    EXPECT_TRUE(FootprintPatternMatches("DIP14", "d*4"));
    EXPECT_TRUE(FootprintPatternMatches("DIP14", "DIP1?"));
    EXPECT_FALSE(FootprintPatternMatches("DIP14", "SO*"));
}

}  // namespace
}  // namespace trazelle
