// The board document's open and save roads over a fake of the board file formats.
#include "ServerFakes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "rules/RuleUnit.h"
#include "server/Document.h"
#include "services/formats/BoardFileServices.h"
#include "services/server/ProcessControl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

const char* FormatName(TBoardFileFormat F) {
    switch (F) {
        case TBoardFileFormat::BinaryV5: return "V5";
        case TBoardFileFormat::BinaryV3: return "V3";
        case TBoardFileFormat::BinaryV4: return "V4";
        case TBoardFileFormat::Ascii: return "Ascii";
    }
    return "?";
}

// Formats whose tests accept the file, readers that fail or raise the abort flag, writers
// that fail; every call is logged.
class TFakeBoardFiles : public TBoardFileServices {
public:
    std::vector<std::string> Log;
    std::vector<TBoardFileFormat> Accepts;
    bool ReadFails = false;
    bool ReadThrows = false;
    bool WriteFails = false;
    bool WriteLeavesIOError = false;
    std::string Importer;
    std::string ConfirmAs;  // the format the confirmation chooses; empty keeps the kind
    bool ConfirmCancels = false;

    bool IsBoardFile(TBoardFileFormat Format, const std::string&) override {
        Log.push_back(std::string("Is") + FormatName(Format));
        for (TBoardFileFormat F : Accepts)
            if (F == Format) return true;
        return false;
    }
    bool LoadBoard(TBoardFileFormat Format, const std::string&, TBoard& Board) override {
        Log.push_back(std::string("Load") + FormatName(Format));
        if (ReadThrows) throw platform::Exception("record 7 is damaged");
        Board.FileHeader = std::string("read ") + FormatName(Format);
        if (ReadFails) AbortFlag = true;
        return !ReadFails;
    }
    bool SaveBoard(TBoardFileFormat Format, const std::string&, TBoard& Board) override {
        Log.push_back(std::string("Save") + FormatName(Format));
        Board.FileHeader = std::string("written ") + FormatName(Format);
        if (WriteLeavesIOError) InOutRes = 106;
        if (WriteFails) Message = "the disk is full";
        return !WriteFails;
    }
    std::string ChooseImporterForFile(const std::string&) override { return Importer; }
    bool ImportWithPlugin(TBoard&, const std::string& Name, const std::string&) override {
        Log.push_back("Import " + Name);
        return true;
    }
    bool ExportWithPlugin(TBoard& Board, const std::string& Kind, const std::string& File) override {
        Log.push_back("Export " + Kind);
        return TBoardFileServices::ExportWithPlugin(Board, Kind, File);
    }
    bool ConfirmFileFormat(TBoard&, std::string& Kind) override {
        Log.push_back("Confirm " + Kind);
        if (!ConfirmAs.empty()) Kind = ConfirmAs;
        return !ConfirmCancels;
    }
};

class TDepth : public TProcessControl {
public:
    Integer Depth = 0;
    Integer GetProcessDepth() override { return Depth; }
};

class TSilentClient : public TFakeClient {
public:
    Integer GetSilentSave() override { return -1; }
};

class BoardFileRoads : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        platform::ResetMessageService();
        InstallBoardFileServices(&Files);
        InstallRuleUnit();
        InstallProcessControl(&Depth);
        Folder = platform::CreateTempFolder("openSave");
        File = Folder + "\\Board.PcbDoc";
        std::ofstream(platform::ToPosixPath(File)) << "a board";
        AbortFlag = false;
    }
    void TearDown() override {
        ResetClientBinding();
        Host = THostLog();
        ResetProcessControl();
        ResetBoardFileServices();
        ResetRuleUnit();
        platform::ResetMessageService();
        FreeEventRouter();
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
        AbortFlag = false;
    }
    ComPtr<TPCBDocument> Open(const std::string& Name) {
        return CreateServerObject<TPCBDocument>(nullptr, Name, "PCB");
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    TFakeBoardFiles Files;
    TDepth Depth;
    std::string Folder, File;
};

}  // namespace

TEST_F(BoardFileRoads, TheReadersAreTriedVersion5Then3Then4ThenAscii) {
    struct TCase {
        std::vector<TBoardFileFormat> Accepts;
        std::vector<std::string> Log;
    };
    const TCase Cases[] = {
        {{TBoardFileFormat::BinaryV5, TBoardFileFormat::Ascii}, {"IsV5", "LoadV5"}},
        // A file that both binary tests take is read as version 3.
        {{TBoardFileFormat::BinaryV4, TBoardFileFormat::BinaryV3}, {"IsV5", "IsV3", "LoadV3"}},
        {{TBoardFileFormat::BinaryV4}, {"IsV5", "IsV3", "IsV4", "LoadV4"}},
        {{TBoardFileFormat::Ascii}, {"IsV5", "IsV3", "IsV4", "IsAscii", "LoadAscii"}},
    };
    for (const TCase& C : Cases) {
        Files.Log.clear();
        Files.Accepts = C.Accepts;
        AbortFlag = true;  // left raised by an earlier operation: the open clears it
        const ComPtr<TPCBDocument> D = Open(File);
        EXPECT_TRUE(D->LoadFromFile());
        EXPECT_EQ(Files.Log, C.Log);
        TBoard* B = D->GetBoard();
        EXPECT_TRUE(B->Loaded);
        EXPECT_FALSE(B->Modified);
        // Ready for use: built-in classes, default rules and an outline.
        EXPECT_NE(B->Classes, nullptr);
        EXPECT_NE(B->Rules, nullptr);
        EXPECT_NE(B->BoardOutline, nullptr);
    }
}

TEST_F(BoardFileRoads, AFileNoReaderTakesGoesToItsImporterOrFailsTheOpen) {
    Files.Importer = "Other CAD";
    EXPECT_TRUE(Open(File)->LoadFromFile());
    EXPECT_EQ(Files.Log.back(), "Import Other CAD");

    // No importer either: the open fails rather than open the file as an empty board that a
    // save would write over it.
    Files.Importer.clear();
    const ComPtr<TPCBDocument> D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    EXPECT_TRUE(D->GetBoard()->Modified);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().rfind("File Error - Failed to load " + platform::ShownPath(File), 0), 0u)
        << Boxes().back();
}

TEST_F(BoardFileRoads, AFailedReadIsNeverABoardOpenedUnmodified) {
    Files.Accepts = {TBoardFileFormat::Ascii};
    Files.ReadFails = true;
    ComPtr<TPCBDocument> D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    EXPECT_TRUE(D->GetBoard()->Modified);
    EXPECT_FALSE(D->GetBoard()->Loaded);

    // A reader that gives up with an error says so with the file name.
    Files.ReadFails = false;
    Files.ReadThrows = true;
    D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    EXPECT_TRUE(D->GetBoard()->Modified);
    EXPECT_NE(Boxes().back().find("record 7 is damaged"), std::string::npos);
    // The board events are running again.
    EXPECT_FALSE(AreEventsSuspended());
}

TEST_F(BoardFileRoads, ANewDocumentIsNotReadButMadeReady) {
    for (const std::string& Name : {std::string(), std::string("Board.PcbDoc"), Folder + "\\Missing.PcbDoc"}) {
        const ComPtr<TPCBDocument> D = Open(Name);
        EXPECT_TRUE(D->LoadFromFile()) << Name;
        EXPECT_TRUE(Files.Log.empty()) << Name;
        EXPECT_NE(D->GetBoard()->BoardOutline, nullptr);
        EXPECT_FALSE(D->GetBoard()->Modified);
    }
}

TEST_F(BoardFileRoads, TheKindTextChoosesTheWriter) {
    struct TCase {
        const char* Kind;
        const char* Call;
    };
    const TCase Cases[] = {
        {"PCB Binary Files", "SaveV5"},
        {"pcb binary files", "SaveV5"},
        {"Binary", "SaveV5"},
        {"", "SaveV5"},
        {"PCB 5.0 Binary File", "SaveV5"},
        {"PCB 4.0 Binary File", "SaveV4"},
        {"PCB 3.0 Binary File", "SaveV3"},
        {"PCB ASCII File", "SaveAscii"},
        // The search is case-sensitive: these are exporter descriptions.
        {"binary", "Export binary"},
        {"Gerber Exporter", "Export Gerber Exporter"},
    };
    const ComPtr<TPCBDocument> D = Open(File);
    for (const TCase& C : Cases) {
        Files.Log.clear();
        D->GetBoard()->SetModified();
        const bool Exported = std::string(C.Call).rfind("Export", 0) == 0;
        EXPECT_EQ(D->SaveToFile(C.Kind), !Exported) << C.Kind;
        EXPECT_EQ(Files.Log.back(), C.Call) << C.Kind;
        // A kind no writer knows wrote nothing: the board stays modified.
        EXPECT_EQ(D->GetBoard()->Modified, Exported) << C.Kind;
    }
    // A kind that no writer knows is told once, by its reason.
    EXPECT_EQ(Boxes().back(), "No writer knows the file kind \"Gerber Exporter\".");
}

TEST_F(BoardFileRoads, SavesThatAreRefusedWriteNothingAndKeepTheBoardModified) {
    BindClientApi(FakeHostExport);
    const ComPtr<TPCBDocument> D = Open(File);
    TBoard& B = *D->GetBoard();
    B.SetModified();

    // Inside a running process.
    Depth.Depth = 1;
    EXPECT_FALSE(D->SaveToFile("Binary"));
    Depth.Depth = 0;
    // Cancelled in the format confirmation.
    Files.ConfirmCancels = true;
    EXPECT_FALSE(D->SaveToFile("Binary"));
    Files.ConfirmCancels = false;
    // A read-only file: the message names it on its second line and the abort flag is raised.
    Host.Existing = {File};
    EXPECT_FALSE(D->SaveToFile("Binary"));
    EXPECT_TRUE(AbortFlag);
    EXPECT_NE(Boxes().back().find("\r" + platform::ShownPath(File)), std::string::npos) << Boxes().back();
    Host.Existing.clear();
    AbortFlag = false;
    // A writer that fails.
    Files.WriteFails = true;
    EXPECT_FALSE(D->SaveToFile("Binary"));
    // The writer's reason is the one box.
    const std::size_t Before = Boxes().size();
    EXPECT_FALSE(D->SaveToFile("Binary"));
    ASSERT_EQ(Boxes().size(), Before + 1);
    EXPECT_EQ(Boxes().back(), "the disk is full");
    Files.WriteFails = false;
    // A file error left pending after the write.
    Files.WriteLeavesIOError = true;
    EXPECT_FALSE(D->SaveToFile("Binary"));
    Files.WriteLeavesIOError = false;
    AbortFlag = false;

    for (const std::string& Call : Files.Log) EXPECT_NE(Call, "SaveV4") << Call;
    EXPECT_TRUE(B.Modified);
    EXPECT_TRUE(D->SaveToFile("Binary"));
    EXPECT_FALSE(B.Modified);
}

TEST_F(BoardFileRoads, ASilentSaveKeepsTheRecordedFormatAndAsksNothing) {
    Files.Accepts = {TBoardFileFormat::Ascii};
    const ComPtr<TPCBDocument> D = Open(File);
    ASSERT_TRUE(D->LoadFromFile());
    const ComPtr<TSilentClient> Client(new TSilentClient());
    Host.Client = Client.Get();
    InitClientBinding(FakeHostExport);
    EXPECT_TRUE(D->SaveToFile("PCB 5.0 Binary File"));
    EXPECT_EQ(D->GetBoard()->FileHeader, "read Ascii");
    for (const std::string& Call : Files.Log) EXPECT_EQ(Call.rfind("Confirm", 0), std::string::npos);

    // Not silent: the confirmation may choose another format, which the writer records.
    Host.Client = nullptr;
    ResetClientBinding();
    Files.ConfirmAs = "PCB 4.0 Binary File";
    EXPECT_TRUE(D->SaveToFile("Binary"));
    EXPECT_EQ(Files.Log.back(), "SaveV4");
    EXPECT_EQ(D->GetBoard()->FileHeader, "written V4");
}

TEST_F(BoardFileRoads, WithoutTheFileFormatsNothingIsReadOrWritten) {
    ResetBoardFileServices();
    const ComPtr<TPCBDocument> D = Open(File);
    EXPECT_FALSE(D->LoadFromFile());
    D->GetBoard()->SetModified();
    EXPECT_FALSE(D->SaveToFile("Binary"));
    EXPECT_TRUE(D->GetBoard()->Modified);
    // The reason is the one box of the failed save.
    const std::vector<std::string> Shown = Boxes();
    EXPECT_NE(Shown.back().find("is not available in this version"), std::string::npos);
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "Errors Occurred During Save"), 0);
}
