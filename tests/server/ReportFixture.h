// A started module with a board document (the demo board unless a test makes its own) whose
// host keeps what the reports hand it: every host process with its parameters, a copy of the
// report generator's data file taken before the module deletes it, and the documents it is
// asked to open.
#pragma once

#include "RecordingDocument.h"
#include "ServerFakes.h"
#include "demo/DemoBoard.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "server/Main.h"
#include "server/ProcessControl.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace reporttest {

using namespace trazelle;

// The fake host's exports, but without the host's extension helper: the module then names
// its report files itself.
inline void* ReportHostExport(const char* Name) {
    if (std::string_view(Name) == "ClientAPI_ForceFileNameExtension") return nullptr;
    return fakes::FakeHostExport(Name);
}

inline std::map<std::string, std::string> SplitParameters(std::string_view Text) {
    std::map<std::string, std::string> Values;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        std::size_t End = Text.find('|', Start);
        if (End == std::string_view::npos) End = Text.size();
        const std::string_view Pair = Text.substr(Start, End - Start);
        const std::size_t Eq = Pair.find('=');
        if (Eq != std::string_view::npos) Values[std::string(Pair.substr(0, Eq))] = std::string(Pair.substr(Eq + 1));
        Start = End + 1;
    }
    return Values;
}

class TReportClient : public fakes::TStatusBarClient {
public:
    struct TLaunch {
        std::string Process, Parameters;
    };
    std::vector<TLaunch> Launches;
    std::string DataFileCopy;  // the report generator's data file as the host found it
    unsigned DataFileMode = 0;  // its permission bits
    bool LaunchAnswer = true;

    Boolean LaunchProcess(std::string_view Name, char* Parameters, Integer, IUnknown*) override {
        Launches.push_back({std::string(Name), Parameters ? Parameters : ""});
        if (Name == "Vellumor:RunReport") {
            const std::string Data = SplitParameters(Launches.back().Parameters)["DataFilePath"];
            platform::ReadWholeFile(Data, DataFileCopy);
            struct stat S {};
            if (::stat(platform::ToPosixPath(Data).c_str(), &S) == 0) DataFileMode = S.st_mode & 0777;
        }
        return LaunchAnswer;
    }
    ComPtr<IServerDocument> OpenDocument(std::string_view Kind, std::string_view FileName) override {
        Opened.push_back(std::string(Kind) + ":" + std::string(FileName));
        return nullptr;
    }
    std::vector<std::string> Opened;  // "Kind:FileName" of every document the module opened
};

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-reports");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        Client = platform::MakeInterfaced<TReportClient>();
        fakes::Host.Client = Client.Get();
        InitModuleUnits();
        InitClientBinding(&ReportHostExport);
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        Document = Open(Temp + "\\Demo.PCB");
        Board = Document.As<IPCBDocumentInterface>()->GetBoard();
    }
    void TearDown() override {
        for (const ComPtr<IServerDocument>& D : Documents) Module->DestroyServerDocument(D.Get());
        Documents.clear();
        Document = nullptr;
        Module = nullptr;
        AbortFlag = false;
        FinalizeModuleUnits();
        ResetModuleServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        fakes::Host = fakes::THostLog{};
        std::error_code Ignored;
        std::filesystem::remove_all(platform::ToPosixPath(Temp), Ignored);
    }
    ComPtr<IServerDocument> Open(const std::string& Name, std::string_view Kind = "PCB") {
        ComPtr<IServerDocument> D = Module->CreateServerDocument(Kind, Name);
        D->AddView(platform::MakeInterfaced<fakes::TFakeView>("View", D.Get()).Get());
        Documents.push_back(D);
        return D;
    }
    // The demo design on the document's board, brought in step by a first process.
    void BuildDemo() {
        demo::BuildDemoBoard(*Board);
        Run("ShowConnections", "Show=All");
    }
    // Runs the process inside the brackets the host puts around it; the parameters it leaves.
    std::string Run(std::string_view Process, std::string Parameters, IServerDocument* On = nullptr) {
        IServerDocument* D = On ? On : Document.Get();
        IUnknown* View = fakes::ViewOf(*D);
        std::vector<char> Buffer(Parameters.begin(), Parameters.end());
        Buffer.resize(Parameters.size() + 4096, '\0');
        IProcessControl* Control = Module->GetProcessControl();
        Control->PreProcess(View, Buffer.data());
        static_cast<TCommandLauncher*>(Module->GetCommandLauncher())
            ->LaunchCommand(Process, Buffer.data(), static_cast<Integer>(Buffer.size()), View);
        Control->PostProcess(View, Buffer.data());
        return Buffer.data();
    }
    std::string Read(const std::string& File) {
        std::string Text;
        platform::ReadWholeFile(File, Text);
        return Text;
    }
    // The texts shown in status pane 2.
    std::vector<std::string> Status2() const {
        std::vector<std::string> Texts;
        for (const std::string& L : Client->GUI->Log)
            if (L.rfind("2:", 0) == 0) Texts.push_back(L.substr(2));
        return Texts;
    }

    std::string Temp;
    ComPtr<TReportClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    std::vector<ComPtr<IServerDocument>> Documents;
    ComPtr<IServerDocument> Document;
    TBoard* Board = nullptr;
};

}  // namespace reporttest
