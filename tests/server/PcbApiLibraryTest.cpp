// The exported footprint preview, library readers, progress and colour entries, called in this
// program with the module's units started and library files written by the tests.
#include "ApiTestSupport.h"
#include "ServerFakes.h"
#include "formats/BoardFile34.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "render/Painter.h"
#include "server/Main.h"
#include "server/api/ComponentPainter.h"
#include "server/api/PcbApiEntries.h"
#include "tests/formats/OldLibraryImages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace trazelle;
using namespace fakes;

namespace {

using apitest::Short;

// Runs the module inside the test program with a fake status bar client. One temporary folder per
// test serves both as the settings folder and as the place for the library files, so removing it
// at the end clears both.
class LibraryEntries : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-libentries"));
        // Set before the units start, so that whatever they look up in the settings folder is
        // found in the temporary one.
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        Client = platform::MakeInterfaced<TStatusBarClient>();
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
    }
    void TearDown() override {
        // The reverse of SetUp: the module goes first, while the units it was created under are
        // still started, and the folder goes last.
        Module = nullptr;
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        std::filesystem::remove_all(Folder);
    }
    // A library of that version holding footprints "SQUARE" and "DIP14", each a square fill from
    // Low to High on both axes.
    std::string WriteLibrary(Integer Version, Coord Low = 0, Coord High = 1000000) {
        // The version is part of the name, so a test can write several versions side by side
        // without one replacing another.
        const std::string File = Folder + "/v" + std::to_string(Version) + ".lib";
        // Declared before the library that is given its address, so the board is destroyed after
        // it.
        TBoard B;
        TPCBComponentLibrary L(&B, File);
        for (const char* Name : {"SQUARE", "DIP14"}) {
            TLibComponent* F = L.NewFootprint();
            F->SetName(Name);
            auto* Fill = new TFill;
            Fill->X1 = Low;
            Fill->Y1 = Low;
            Fill->X2 = High;
            Fill->Y2 = High;
            Fill->Layer = eTopLayer;
            F->AddPrimitive(Fill);
        }
        // Version 5 has a writer of its own; any other number goes to the older writer, which is
        // told which version to write.
        if (Version == 5)
            SaveLibraryAsBinaryV5(L);
        else
            SaveLibraryAsOlderBinary(L, Version);
        return File;
    }

    std::string Folder;
    ComPtr<TStatusBarClient> Client;
    ComPtr<TTrazelleServerModule> Module;
};

TEST_F(LibraryEntries, ReadersListTheFootprintsOfEachLibraryVersion) {
    for (Integer Version : {5, 4, 3}) {
        const std::string File = WriteLibrary(Version);
        const PcbApiHandle Reader = PcbApi_CreateLibReader(File.c_str());
        ASSERT_EQ(2, PcbApi_GetLibReaderCount(Reader)) << Version;
        // The "?" is a marker: it shows whether a call wrote to the buffer at all, which an empty
        // string could not.
        char Name[256] = "?";
        // Indexes count from 0 in the order the footprints were added, so 1 is the second one.
        PcbApi_GetLibReaderPattern(Reader, 1, Name, sizeof Name);
        EXPECT_STREQ("DIP14", Name) << Version;
        // A short buffer gets the name cut; an index outside the list writes nothing.
        char Small[4] = "";
        PcbApi_GetLibReaderPattern(Reader, 0, Small, sizeof Small);
        EXPECT_STREQ("SQU", Small);
        // With two names the valid indexes are 0 and 1, so these are the nearest values outside on
        // either side.
        for (std::int32_t Index : {-1, 2}) {
            std::strcpy(Name, "?");
            PcbApi_GetLibReaderPattern(Reader, Index, Name, sizeof Name);
            EXPECT_STREQ("?", Name);
        }
        PcbApi_DestroyLibReader(Reader);
        EXPECT_EQ(0, PcbApi_GetLibReaderCount(Reader));  // the handle is stale
    }
    // A text file, a missing file and no name give an empty reader, never none.
    const std::string Text = Folder + "/notes.txt";
    std::ofstream(Text) << "not a library\n";
    for (const char* File : {Text.c_str(), "/nowhere/x.lib", "", static_cast<const char*>(nullptr)}) {
        const PcbApiHandle Reader = PcbApi_CreateLibReader(File);
        EXPECT_NE(0u, Reader);
        EXPECT_EQ(0, PcbApi_GetLibReaderCount(Reader));
        PcbApi_DestroyLibReader(Reader);
    }
    PcbApi_DestroyLibReader(0);
}

// Libraries of the fixed-record generations list the names of their directory entries in use;
// the layouts that need converting are converted in memory, without a question or a file.
TEST_F(LibraryEntries, ReadersListTheOlderLibraryGenerations) {
    using trazelle::test::TOldLibraryImage;
    TOldLibraryImage R32(32, "MARVEK PCBLIB 21");
    // Fills directory record E: the name from byte 0, a 16-bit 1 at byte 12 and the number of the
    // footprint's first record at byte 14. UNUSED differs from the other two only in its name and
    // its first record of 0, and it is missing from the expected names.
    const auto Entry = [&](std::size_t E, const char* Name, int First) {
        R32.Bytes(E, 0, Name);
        R32.I16(E, 12, 1);
        R32.I32(E, 14, First);
    };
    Entry(1, "DIP14", 501);
    Entry(2, "UNUSED", 0);
    // Twelve characters fill bytes 0 to 11 right up to the next field, leaving no room for a
    // closing zero. The reader must stop at the field's width and still give the whole name.
    Entry(3, "TWELVECHARSX", 502);
    // These are the two records that the directory entries above point to.
    for (std::size_t R : {501u, 502u}) R32.Byte(R, 0, 5), R32.Byte(R, 2, 1);
    TOldLibraryImage R16(16, "", 0);
    // This generation keeps its names as length-prefixed strings at byte 2, and its heading is
    // written here as record 0 because the constructor was given an empty one.
    R16.ShortString(0, 2, "PCB 4 LIBRARY");
    R16.ShortString(1, 2, "CAP");
    R16.I16(1, 18, 1);
    R16.I16(1, 20, 401);
    R16.Byte(401, 0, 6), R16.Byte(401, 1, 5), R16.I16(401, 6, 300), R16.Byte(401, 10, 12);
    // One more than 401, the highest record written, just as 502 below follows 501.
    R16.Reserve(402);
    TOldLibraryImage R28(28, "MARVEK PCBLIB 10");
    R28.Bytes(1, 0, "RES");
    R28.I16(1, 12, 1);
    R28.I16(1, 14, 501);
    R28.Byte(501, 0, 8), R28.I32(501, 12, 50), R28.I32(501, 16, 28), R28.Byte(501, 24, 16);
    R28.Reserve(502);
    // Data points into the images above, which therefore have to live as long as the case table.
    struct TCase {
        const char* File;
        const std::string* Data;
        std::vector<std::string> Names;
    };
    const TCase Cases[] = {{"lib21.lib", &R32.Data(), {"DIP14", "TWELVECHARSX"}},
                           {"pcb4.lib", &R16.Data(), {"CAP"}},
                           {"lib10.lib", &R28.Data(), {"RES"}}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.File);
        const std::string File = Folder + "/" + C.File;
        std::ofstream(File, std::ios::binary) << *C.Data;
        // Counted after the library itself is written, so an equal count later means that reading
        // left no converted copy beside it.
        const auto Before = std::distance(std::filesystem::directory_iterator(Folder), {});
        // Emptied for each case, so the check below speaks of this one library only.
        platform::ClearMessageTranscript();
        const PcbApiHandle Reader = PcbApi_CreateLibReader(File.c_str());
        std::vector<std::string> Names;
        for (std::int32_t I = 0; I < PcbApi_GetLibReaderCount(Reader); ++I) {
            char Name[256] = "";
            PcbApi_GetLibReaderPattern(Reader, I, Name, sizeof Name);
            Names.push_back(Name);
        }
        PcbApi_DestroyLibReader(Reader);
        EXPECT_EQ(Names, C.Names);
        EXPECT_TRUE(platform::MessageTranscript().empty());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), Before);
    }
    // A damaged one (its directory cut off) lists nothing.
    const std::string Cut = Folder + "/cut.lib";
    // The first 100 bytes stop far short of the records from 501 on that the directory names.
    std::ofstream(Cut, std::ios::binary) << R32.Data().substr(0, 100);
    const PcbApiHandle Reader = PcbApi_CreateLibReader(Cut.c_str());
    EXPECT_EQ(0, PcbApi_GetLibReaderCount(Reader));
    PcbApi_DestroyLibReader(Reader);
}

TEST_F(LibraryEntries, ThePreviewLoadsAFootprintAndFramesIt) {
    const std::string File = WriteLibrary(5);
    IExternalForm* Form = nullptr;
    // The form comes back through the pointer with a reference that belongs to the caller; the
    // Release near the end of the test gives it up and ends the view.
    PcbApi_CreatePainter(&Form);
    ASSERT_NE(Form, nullptr);
    TComponentPainterView* View = LiveComponentPainter(Form);
    ASSERT_NE(View, nullptr);
    EXPECT_EQ("ComponentPainterForm", Form->GetFormCaption());
    TComponentPainterControl& Control = View->Control();
    Control.Handle();  // the window, and with it the painter
    ASSERT_NE(Control.Painter(), nullptr);
    EXPECT_FALSE(Control.Painter()->LayerShown[35]);
    EXPECT_TRUE(Control.Painter()->LayerShown[34]);

    PcbApi_Export_ToPainter(Form, "DIP14", File.c_str());
    ASSERT_NE(Control.Footprint(), nullptr);
    EXPECT_EQ("DIP14", Control.Footprint()->GetName());
    EXPECT_EQ(File, Control.FileName());

    // 100 mil square in 400 by 300 pixels: the first scale of the series at which a million
    // units take at most 300 pixels.
    Control.Frame(400, 300);
    // The fill is square, so the shorter side of 300 pixels decides. Each step divides by 1.3, so
    // after at least one step the square takes between about 230 and 300 pixels.
    double Expected = MaxPainterScale;
    while (std::lround(1000000 * Expected) > 300) Expected /= 1.3;
    TPainter& P = *Control.Painter();
    EXPECT_NEAR(Expected, P.Scale, Expected * 1e-9);
    // The fill runs from 0 to 1000000, so its middle is 500000; the tolerance of 2 units allows
    // for rounding of the window's edges.
    EXPECT_NEAR(500000, (P.BoardWindow.LeftX + P.BoardWindow.RightX) / 2.0, 2);

    // The footprint link dialog's preview is this view, through the same interface.
    const ComPtr<IExternalForm> DialogView = MakeFootprintPreview();
    ASSERT_NE(LiveComponentPainter(DialogView.Get()), nullptr);
    DialogView.As<IFootprintPreview>()->ShowFootprint("SQUARE", File);
    EXPECT_EQ("SQUARE", LiveComponentPainter(DialogView.Get())->Control().Footprint()->GetName());

    // A name the file lacks clears the footprint shown.
    PcbApi_Export_ToPainter(Form, "NOPE", File.c_str());
    // DIP14 was still shown from the earlier call, so a null here means that the failed load
    // cleared it.
    EXPECT_EQ(Control.Footprint(), nullptr);
    Form->Release();
    // Once the last reference is gone the lookup must no longer know the form, although the
    // pointer's value is unchanged.
    EXPECT_EQ(LiveComponentPainter(Form), nullptr);
}

TEST_F(LibraryEntries, AFootprintTooLargeForThePreviewIsDrawnAtTheSmallestScaleCentred) {
    // 600 pixels wide at the smallest scale.
    const std::string File = WriteLibrary(5, -750000000, 750000000);
    const ComPtr<IExternalForm> Form = MakeComponentPainter();
    TComponentPainterControl& Control = LiveComponentPainter(Form.Get())->Control();
    Control.Handle();
    Control.LoadFootprint("SQUARE", File);
    ASSERT_NE(Control.Footprint(), nullptr);
    Control.Frame(400, 300);
    const TPainter& P = *Control.Painter();
    EXPECT_EQ(MinPainterScale, P.Scale);
    EXPECT_NEAR(0, (double(P.BoardWindow.LeftX) + P.BoardWindow.RightX) / 2.0, 2);
    EXPECT_NEAR(0, (double(P.BoardWindow.BottomY) + P.BoardWindow.TopY) / 2.0, 2);
    // Painting it draws without fault.
    platform::DeleteObject(Control.PaintToBitmap());
}

TEST_F(LibraryEntries, ProgressAndColourGoToTheHost) {
    const PcbApiShortString Caption = Short("Reading ");
    PcbApi_Percent_Update();  // outside a run: nothing
    // The run has 10 steps: five single updates and one of 5 complete it. The host must then have
    // 100 "-7:" entries, ten for each step, so an entry from the update before the run would show
    // as a surplus.
    PcbApi_Percent_Init(&Caption, 10);
    for (int I = 0; I < 5; ++I) PcbApi_Percent_Update();
    PcbApi_Percent_UpdateByNumber(5);
    PcbApi_Percent_Finish();
    const auto& Log = Client->GUI->Log;
    const auto Count = [&](std::string_view Entry) { return std::count(Log.begin(), Log.end(), std::string(Entry)); };
    EXPECT_EQ(1, Count("-5:Reading "));
    EXPECT_EQ(100, Count("-7:"));
    EXPECT_EQ(1, Count("-6:"));

    struct Case {
        const char* Reply;
        std::uint8_t Chosen;
        std::uint32_t Color;
    };
    // Only the reply TRUE counts as a choice. For FALSE and for Yes the entry answers 0 and leaves
    // the caller's 255 in place, although the reply carries a colour of 1.
    for (const Case& C : {Case{"Result=TRUE|Color=65280", 1, 65280}, Case{"Result=FALSE|Color=1", 0, 255},
                          Case{"Result=Yes|Color=1", 0, 255}}) {
        Client->LaunchReply = C.Reply;
        std::uint32_t Color = 255;
        EXPECT_EQ(C.Chosen, PcbApi_RunColorDialog(&Color)) << C.Reply;
        EXPECT_EQ(C.Color, Color) << C.Reply;
    }
    EXPECT_EQ(0, PcbApi_RunColorDialog(nullptr));
    EXPECT_EQ(nullptr, PcbApi_GetPalette());
}

}  // namespace
