// The board document's open and save roads over the module's own board file formats, on real
// files in a scratch folder: which reader takes a file and which writer a kind text chooses,
// the importer a file's header names, and the reads and saves that fail or are refused.
#include "ServerFakes.h"
#include "formats/BoardFileUnit.h"
#include "formats/Plugins.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/Document.h"
#include "server/Main.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProcessControl.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

constexpr TBoardFileFormat Formats[] = {TBoardFileFormat::BinaryV5, TBoardFileFormat::BinaryV3,
                                        TBoardFileFormat::BinaryV4, TBoardFileFormat::Ascii};

// The formats whose test takes the file.
std::vector<TBoardFileFormat> FormatsOf(const std::string& File) {
    std::vector<TBoardFileFormat> Taken;
    TBoardFiles Files;
    for (const TBoardFileFormat F : Formats)
        if (Files.IsBoardFile(F, File)) Taken.push_back(F);
    return Taken;
}

Integer Tracks(TBoard& Board) {
    Integer N = 0;
    Board.ForEachTrack([&](TPrimitive*) { ++N; });
    return N;
}

class TDepth : public TProcessControl {
public:
    Integer Depth = 0;
    Integer GetProcessDepth() override { return Depth; }
};

class TSilentClient : public TFakeClient {
public:
    Integer GetSilentSave() override { return -1; }
};

// The module's file in a folder that holds the test's importer plug-in.
class TModuleInFolder : public TModuleServices {
public:
    std::string GetServerModuleFileName() override { return ModuleFile; }
    std::string ModuleFile;
};

class BoardFileRoads : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("openSave");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        InitModuleUnits();
        InstallProcessControl(&Depth);
        File = Folder + "\\Board.PcbDoc";
        AbortFlag = false;
    }
    void TearDown() override {
        ResetClientBinding();
        Host = THostLog();
        ResetProcessControl();
        FinalizeModuleUnits();
        platform::TModalScript::Instance().Reset();
        platform::ResetMessageService();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
        AbortFlag = false;
    }
    ComPtr<TPCBDocument> Open(const std::string& Name) {
        return CreateServerObject<TPCBDocument>(nullptr, Name, "PCB");
    }
    // A board of one net and one top-layer track written in the format.
    void WriteBoard(TBoardFileFormat Format, const std::string& Name) {
        TBoard B;
        auto* Net = new TNet;
        Net->SetName("GND");
        B.AddPrimitive(Net);
        auto* T = new TTrack;
        T->X1 = 0, T->Y1 = 0, T->X2 = 1000000, T->Y2 = 0, T->Width = 100000, T->Layer = eTopLayer;
        T->Net = Net;
        B.AddPrimitive(T);
        TBoardFiles Files;
        ASSERT_TRUE(Files.SaveBoard(Format, Name, B)) << Files.Message;
    }
    void WriteText(const std::string& Name, const std::string& Text) {
        std::ofstream(platform::ToPosixPath(Name), std::ios::binary) << Text;
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    TDepth Depth;
    std::string Folder, File;
};

}  // namespace

TEST_F(BoardFileRoads, AFileOfEachFormatOpensThroughItsReaderAndIsMadeReady) {
    for (const TBoardFileFormat Format : Formats) {
        SCOPED_TRACE(static_cast<int>(Format));
        WriteBoard(Format, File);
        // Only the format's own test takes its file, whatever the order they are tried in.
        EXPECT_EQ(FormatsOf(File), std::vector<TBoardFileFormat>{Format});
        AbortFlag = true;  // left raised by an earlier operation: the open clears it
        const ComPtr<TPCBDocument> D = Open(File);
        EXPECT_TRUE(D->LoadFromFile());
        TBoard* B = D->GetBoard();
        EXPECT_EQ(Tracks(*B), 1);
        EXPECT_TRUE(B->Loaded);
        EXPECT_FALSE(B->Modified);
        // Ready for use: built-in classes, default rules and an outline.
        EXPECT_NE(B->Classes, nullptr);
        EXPECT_NE(B->Rules, nullptr);
        EXPECT_NE(B->BoardOutline, nullptr);
    }
}

TEST_F(BoardFileRoads, AFileNoReaderTakesGoesToItsImporterOrFailsTheOpen) {
    // The header names the importer (its first two bytes are what the test's importer takes).
    WriteText(File, "OK PCB FILE 6\n");
    // The importer is not installed: the open fails and says which importer it needed.
    ComPtr<TPCBDocument> D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    EXPECT_TRUE(D->GetBoard()->Modified);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("The importer Morvat.dll for this file is not installed."), std::string::npos)
        << Boxes().back();

    // Installed beside the module, it reads the file.
    const std::filesystem::path Plugins = platform::ToPosixPath(Folder + "\\Plugins");
    std::filesystem::create_directory(Plugins);
    std::filesystem::copy_file(TRAZELLE_IMPORTER_PLUGIN,
                               Plugins / std::filesystem::path(TRAZELLE_IMPORTER_PLUGIN).filename());
    TModuleInFolder Module;
    Module.ModuleFile = platform::FromPosixPath((Plugins / "libtrazelle.so").string());
    InstallModuleServices(&Module);
    ResetPluginLists();
    D = Open(File);
    EXPECT_TRUE(D->LoadFromFile());
    EXPECT_FALSE(D->GetBoard()->Modified);
    ResetPluginLists();
    ResetModuleServices();

    // No importer either: the open fails rather than open the file as an empty board that a
    // save would write over it.
    WriteText(File, "a board");
    D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    EXPECT_TRUE(D->GetBoard()->Modified);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().rfind("File Error - Failed to load " + platform::ShownPath(File), 0), 0u)
        << Boxes().back();
}

TEST_F(BoardFileRoads, AFailedReadIsNeverABoardOpenedUnmodified) {
    // A file of each binary format cut short: the reader gives up and says so with the file's name.
    for (const TBoardFileFormat Format : {TBoardFileFormat::BinaryV5, TBoardFileFormat::BinaryV4}) {
        SCOPED_TRACE(static_cast<int>(Format));
        WriteBoard(Format, File);
        std::string Bytes;
        ASSERT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(File), Bytes));
        WriteText(File, Bytes.substr(0, Bytes.size() / 2));
        platform::ClearMessageTranscript();
        const ComPtr<TPCBDocument> D = Open(File);
        EXPECT_FALSE(D->LoadFromFile());
        EXPECT_TRUE(D->GetBoard()->Modified);
        EXPECT_FALSE(D->GetBoard()->Loaded);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().rfind("File Error - Failed to load ", 0), 0u) << Boxes().back();
        EXPECT_NE(Boxes().back().find("Board.PcbDoc"), std::string::npos) << Boxes().back();
        // The board events are running again.
        EXPECT_FALSE(AreEventsSuspended());
    }
}

TEST_F(BoardFileRoads, ANewDocumentIsNotReadButMadeReady) {
    for (const std::string& Name : {std::string(), std::string("Board.PcbDoc"), Folder + "\\Missing.PcbDoc"}) {
        const ComPtr<TPCBDocument> D = Open(Name);
        EXPECT_TRUE(D->LoadFromFile()) << Name;
        EXPECT_EQ(Tracks(*D->GetBoard()), 0) << Name;
        EXPECT_NE(D->GetBoard()->BoardOutline, nullptr);
        EXPECT_FALSE(D->GetBoard()->Modified);
    }
}

TEST_F(BoardFileRoads, TheKindTextChoosesTheWriter) {
    struct TCase {
        const char* Kind;
        bool Written;
        TBoardFileFormat Format;
    };
    const TCase Cases[] = {
        {"PCB Binary Files", true, TBoardFileFormat::BinaryV5},
        {"pcb binary files", true, TBoardFileFormat::BinaryV5},
        {"Binary", true, TBoardFileFormat::BinaryV5},
        {"", true, TBoardFileFormat::BinaryV5},
        {"PCB 5.0 Binary File", true, TBoardFileFormat::BinaryV5},
        {"PCB 4.0 Binary File", true, TBoardFileFormat::BinaryV4},
        {"PCB 3.0 Binary File", true, TBoardFileFormat::BinaryV3},
        {"PCB ASCII File", true, TBoardFileFormat::Ascii},
        // The search is case-sensitive: these are exporter descriptions, and no exporter has them.
        {"binary", false, {}},
        {"Gerber Exporter", false, {}},
    };
    const ComPtr<TPCBDocument> D = Open(File);
    for (const TCase& C : Cases) {
        std::filesystem::remove(platform::ToPosixPath(File));
        // A board of the current format: the save asks nothing.
        D->GetBoard()->FileHeader = "PCB 5.0 Binary File";
        D->GetBoard()->SetModified();
        EXPECT_EQ(D->SaveToFile(C.Kind), C.Written) << C.Kind;
        if (C.Written)
            EXPECT_EQ(FormatsOf(File), std::vector<TBoardFileFormat>{C.Format}) << C.Kind;
        else
            EXPECT_FALSE(platform::FileExists(platform::ToPosixPath(File))) << C.Kind;
        // A kind no writer knows wrote nothing: the board stays modified.
        EXPECT_EQ(D->GetBoard()->Modified, !C.Written) << C.Kind;
    }
    // A kind that no writer knows is told once, by its reason.
    EXPECT_EQ(Boxes().back(), "No writer knows the file kind \"Gerber Exporter\".");
    EXPECT_TRUE(platform::TModalScript::Instance().Shown().empty());
}

TEST_F(BoardFileRoads, SavesThatAreRefusedWriteNothingAndKeepTheBoardModified) {
    BindClientApi(FakeHostExport);
    WriteBoard(TBoardFileFormat::Ascii, File);
    const ComPtr<TPCBDocument> D = Open(File);
    ASSERT_TRUE(D->LoadFromFile());
    TBoard& B = *D->GetBoard();
    B.SetModified();

    // Inside a running process.
    Depth.Depth = 1;
    EXPECT_FALSE(D->SaveToFile("Binary"));
    Depth.Depth = 0;
    // Cancelled in the format confirmation (the board was read from another format).
    platform::TModalScript::Instance().PressButton("ConfirmFileFormatForm", "CancelButton");
    EXPECT_FALSE(D->SaveToFile("Binary"));
    EXPECT_EQ(platform::TModalScript::Instance().Shown().size(), 1u);
    // A read-only file: the message names it on its second line and the abort flag is raised.
    Host.Existing = {File};
    EXPECT_FALSE(D->SaveToFile("PCB 4.0 Binary File"));
    EXPECT_TRUE(AbortFlag);
    EXPECT_NE(Boxes().back().find("\r" + platform::ShownPath(File)), std::string::npos) << Boxes().back();
    Host.Existing.clear();
    AbortFlag = false;
    EXPECT_EQ(FormatsOf(File), std::vector<TBoardFileFormat>{TBoardFileFormat::Ascii}) << "the file as it was";
    // A file error left pending when the write is done.
    InOutRes = 106;
    EXPECT_FALSE(D->SaveToFile("PCB 4.0 Binary File"));
    InOutRes = 0;
    AbortFlag = false;
    EXPECT_TRUE(B.Modified);

    // A writer that fails (a folder stands where the file goes): its reason is the one box.
    const std::string Blocked = Folder + "\\Blocked.PcbDoc";
    std::filesystem::create_directory(platform::ToPosixPath(Blocked));
    const ComPtr<TPCBDocument> Other = Open(Blocked);
    Other->GetBoard()->SetModified();
    const std::size_t Before = Boxes().size();
    EXPECT_FALSE(Other->SaveToFile("PCB 4.0 Binary File"));
    ASSERT_EQ(Boxes().size(), Before + 1);
    EXPECT_EQ(Boxes().back().rfind("File Error - Failed to save " + platform::ShownPath(Blocked), 0), 0u)
        << Boxes().back();
    EXPECT_TRUE(Other->GetBoard()->Modified);

    EXPECT_TRUE(D->SaveToFile("PCB 5.0 Binary File"));
    EXPECT_FALSE(B.Modified);
}

TEST_F(BoardFileRoads, ASilentSaveKeepsTheRecordedFormatAndAsksNothing) {
    WriteBoard(TBoardFileFormat::Ascii, File);
    const ComPtr<TPCBDocument> D = Open(File);
    ASSERT_TRUE(D->LoadFromFile());
    const std::string Read = D->GetBoard()->FileHeader;
    const ComPtr<TSilentClient> Client(new TSilentClient());
    Host.Client = Client.Get();
    InitClientBinding(FakeHostExport);
    EXPECT_TRUE(D->SaveToFile("Binary"));
    EXPECT_EQ(FormatsOf(File), std::vector<TBoardFileFormat>{TBoardFileFormat::BinaryV5});
    EXPECT_EQ(D->GetBoard()->FileHeader, Read);
    EXPECT_TRUE(platform::TModalScript::Instance().Shown().empty());

    // Not silent: the confirmation may choose another format, which the writer records.
    Host.Client = nullptr;
    ResetClientBinding();
    platform::TModalScript::Instance().Answer(
        {.Form = "ConfirmFileFormatForm", .Values = {{"Binary4RB", "1"}}, .Action = {}, .Button = "OkButton"});
    EXPECT_TRUE(D->SaveToFile("Binary"));
    EXPECT_EQ(platform::TModalScript::Instance().Shown().size(), 1u);
    EXPECT_EQ(FormatsOf(File), std::vector<TBoardFileFormat>{TBoardFileFormat::BinaryV4});
    EXPECT_EQ(D->GetBoard()->FileHeader, "PCB 4.0 Binary File");
}
