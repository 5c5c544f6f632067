#include "ServerFakes.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

class HostBinding : public ::testing::Test {
protected:
    void SetUp() override {
        ResetClientBinding();
        Host = THostLog{};
    }
    void TearDown() override {
        ResetServerModuleServices();
        ResetClientBinding();
        Host = THostLog{};
    }
};

TEST_F(HostBinding, AHostWithoutExportsLeavesEveryWrapperEmpty) {
    std::vector<std::string> Asked;
    InitClientBinding([&Asked](const char* Name) -> void* {
        Asked.emplace_back(Name);
        return nullptr;
    });
    ASSERT_EQ(Asked.size(), 77u);
    EXPECT_EQ(Asked.front(), "ClientApi_GetCurrentUserID");
    EXPECT_EQ(Asked[33], "ClientAPI_GetClientInterface");
    EXPECT_EQ(Asked.back(), "ClientAPI_ConvertFileNameToExeFileName");

    EXPECT_FALSE(ClientExistSpecific("C:\\PCB.LIB"));
    EXPECT_FALSE(ClientIsFileReadOnly("C:\\PCB.LIB"));
    using TTextWrapper = void (*)(std::string_view, std::string&);
    for (TTextWrapper W : {TTextWrapper(&ClientExtractFileDir), TTextWrapper(&ClientExtractFileName),
                           TTextWrapper(&ClientExtractWholeFileName), TTextWrapper(&ClientFilePathInShort),
                           TTextWrapper(&ClientConvertFileNameToExeFileName)}) {
        std::string Result = "stale";
        W("C:\\A\\B.PCB", Result);
        EXPECT_EQ(Result, "");
    }
    std::string Forced = "stale";
    HostForceFileNameExtension("A.PCB", "REP", Forced);
    EXPECT_EQ(Forced, "");
    ClientShowProductStartup("x.bmp");
    ClientHideProductStartup();

    // No client: the helpers answer empty without calling anything.
    EXPECT_FALSE(GetClientInterface());
    ComPtr<IServerDocumentView> View;
    GetCurrentView(View);
    EXPECT_FALSE(View);
    ComPtr<IServerModule> Module;
    GetServerModuleByName("Cormith", Module);
    EXPECT_FALSE(Module);
    char Buffer[255] = "A=1";
    EXPECT_FALSE(RunHostProcess("Cormith:RunWizard", Buffer, 255, nullptr));
    InstallServerModuleServices();
    EXPECT_EQ(trazelle::GetHostMainWindow(), nullptr);
    std::string Reply;
    EXPECT_FALSE(trazelle::RunHostProcess("PCB:Zoom", "A=1", Reply, 255));
}

TEST_F(HostBinding, BoundFunctionsGetTheirArgumentsAndAnswerTheirTexts) {
    BindClientApi(FakeHostExport);
    EXPECT_EQ(ClientApiAddress("ClientAPI_ExistSpecific"), FakeHostExport("ClientAPI_ExistSpecific"));
    EXPECT_EQ(ClientApiAddress("clientapi_existspecific"), nullptr);  // names are exact

    Host.Existing = {"C:\\LIB\\PCB.LIB"};
    EXPECT_TRUE(ClientExistSpecific("C:\\LIB\\PCB.LIB"));
    EXPECT_FALSE(ClientExistSpecific("C:\\LIB\\OTHER.LIB"));
    EXPECT_TRUE(ClientIsFileReadOnly("R.PCB"));

    std::string Result;
    ClientExtractFileDir("C:\\A\\B.PCB", Result);
    EXPECT_EQ(Result, "C:\\A\\");
    ClientExtractFileName("C:\\A\\B.PCB", Result);
    EXPECT_EQ(Result, "B.PCB");
    ClientFilePathInShort("C:\\A\\B.PCB", Result);
    EXPECT_EQ(Result, "answer");
    std::string Forced;
    trazelle::InstallServerModuleServices();
    trazelle::ClientForceFileNameExtension("B.PCB", "REP", Forced);  // through the model's seam
    EXPECT_EQ(Forced, "answer");
    ClientShowProductStartup("splash.bmp");
    ClientHideProductStartup();

    const std::vector<std::string> Expected = {
        "ExistSpecific(C:\\LIB\\PCB.LIB)",   "ExistSpecific(C:\\LIB\\OTHER.LIB)", "IsFileReadOnly(R.PCB)",
        "ExtractFileDir(C:\\A\\B.PCB)",      "ExtractFileName(C:\\A\\B.PCB)",     "FilePathInShort(C:\\A\\B.PCB)",
        "ForceFileNameExtension(B.PCB,REP)", "ShowProductStartup(splash.bmp)",    "HideProductStartup",
    };
    EXPECT_EQ(Host.Calls, Expected);
}

TEST_F(HostBinding, AnAnswerThatFillsTheWholeBufferIsEndedAtItsLastByte) {
    BindClientApi(FakeHostExport);
    Host.Overfill = true;
    std::string Result;
    ClientFilePathInShort(std::string(5000, 'p'), Result);
    EXPECT_EQ(Result, std::string(ClientTextBufferSize - 1, 'x'));
}

TEST_F(HostBinding, TheClientComesFromTheHostAndServesTheHelpers) {
    const ComPtr<TFakeClient> Client = platform::MakeInterfaced<TFakeClient>();
    Client->OwnerWindow = reinterpret_cast<platform::HWND>(0x1234);
    Client->LaunchReply = "Result=True";
    Host.Client = Client.Get();
    InitClientBinding(FakeHostExport);
    ASSERT_EQ(GetClientInterface().Get(), static_cast<IClient*>(Client.Get()));

    InstallServerModuleServices();
    EXPECT_EQ(trazelle::GetHostMainWindow(), Client->OwnerWindow);

    char Buffer[255] = "Dialog=Color";
    IUnknown* Context = static_cast<IClient*>(Client.Get());
    EXPECT_TRUE(RunHostProcess("Client:RunCommonDialog", Buffer, 255, Context));
    EXPECT_EQ(Client->Log.back(), "LaunchProcess(Client:RunCommonDialog,Dialog=Color,255)");
    EXPECT_EQ(Client->LastContext, Context);
    EXPECT_STREQ(Buffer, "Result=True");

    // The model's seam: the reply comes back cut to the caller's buffer.
    std::string Reply;
    EXPECT_TRUE(trazelle::RunHostProcess("Client:RunCommonDialog", "Dialog=Color", Reply, 7));
    EXPECT_EQ(Reply, "Result");

    ComPtr<IServerModule> Module;
    GetServerModuleByName("Cormith", Module);
    EXPECT_EQ(Client->Log.back(), "GetServerModuleByName(Cormith)");
    ResetClientBinding();  // drop the holder's reference before the client goes
}

class OpenInTextEditorTest : public HostBinding {
protected:
    void SetUp() override {
        HostBinding::SetUp();
        Client = platform::MakeInterfaced<TFakeClient>();
        SetClientInterface(Client.Get());
        File = platform::CreateTempFile("rep", ".REP");
        ASSERT_FALSE(File.empty());
    }
    void TearDown() override {
        platform::DeleteFile(File);
        Client->OpenDocuments.clear();
        Client->Opened = nullptr;
        HostBinding::TearDown();
    }
    // A module of that name with one document for File; the module records launched processes.
    ComPtr<TFakeDocument> OpenIn(std::string_view ServerName) {
        Module = CreateServerObject<TFakeModule>(Client.Get(), ServerName);
        Module->CommandLauncher()->RegisterCommand("TextEdit:MoveCursorToTopOfDocument",
                                                   [this](IUnknown* Context, std::string& Parameters) {
                                                       Launched.push_back(Parameters);
                                                       LaunchContext = Context;
                                                   });
        ComPtr<IServerDocument> D = Module->CreateServerDocument("TEXT", File);
        Client->OpenDocuments[File] = D;
        return ComPtr<TFakeDocument>(dynamic_cast<TFakeDocument*>(D.Get()));
    }
    void CloseModule() {
        if (!Module) return;
        while (Module->GetDocumentCount() > 0) Module->DestroyServerDocument(Module->GetDocument(0).Get());
        Module = nullptr;
    }

    ComPtr<TFakeClient> Client;
    ComPtr<TFakeModule> Module;
    std::string File;
    std::vector<std::string> Launched;
    IUnknown* LaunchContext = nullptr;
};

TEST_F(OpenInTextEditorTest, ADocumentOfTheTextEditorIsReloadedShownAndGetsTheCursorProcess) {
    const ComPtr<TFakeDocument> Doc = OpenIn("TextEdit");
    OpenInTextEditor(File);
    EXPECT_EQ(Doc->Loads, 1);
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"GetDocumentByPath(" + File + ")", "ShowDocument(" + File + ")"}));
    ASSERT_EQ(Launched.size(), 1u);
    EXPECT_EQ(Launched[0], "");
    EXPECT_EQ(LaunchContext, static_cast<IUnknown*>(Doc->GetView(0).Get()));
    Client->OpenDocuments.clear();
    CloseModule();
}

TEST_F(OpenInTextEditorTest, ADocumentOfAnotherEditorIsReloadedThenOpenedAsItsKind) {
    const ComPtr<TFakeDocument> Doc = OpenIn("Notes");
    Client->Opened = ComPtr<IServerDocument>(Doc.Get());
    OpenInTextEditor(File);
    EXPECT_EQ(Doc->Loads, 1);
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"GetDocumentByPath(" + File + ")", "ShowDocument(" + File + ")",
                                                     "OpenDocument(TEXT," + File + ")", "ShowDocument(" + File + ")"}));
    EXPECT_TRUE(Launched.empty());
    Client->OpenDocuments.clear();
    Client->Opened = nullptr;
    CloseModule();
}

TEST_F(OpenInTextEditorTest, AMissingFileIsNotOpened) {
    OpenInTextEditor(File + ".missing");
    EXPECT_TRUE(Client->Log.empty());
}

}  // namespace
