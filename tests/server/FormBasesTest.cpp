#include "ServerFakes.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "server/Rt_forms.h"
#include "server/ServerUtils.h"
#include "services/server/ModuleServices.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using namespace trazelle;
using namespace fakes;
namespace pf = platform;

namespace {

const bool OffscreenScreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

class TKeyLog : public pf::TImplements<pf::TInterfacedObject, IGUIManager> {
public:
    std::vector<std::string> Calls;
    Integer Answer = 0;
    Integer ProcessKeyStroke(Integer Key, Boolean Alt, Boolean Shift, Boolean Ctrl) override {
        Calls.push_back("Key(" + std::to_string(Key) + "," + std::to_string(Alt) + std::to_string(Shift) +
                        std::to_string(Ctrl) + ")");
        return Answer;
    }
    void UpdateInterfaceState() override { Calls.push_back("Update"); }
    void StatusBar_SetState(Integer State, std::string_view Text) override {
        Calls.push_back("State(" + std::to_string(State) + "," + std::string(Text) + ")");
    }
    std::string StatusBar_GetState(Integer) override { return {}; }
};

class THelpClient : public TFakeClient {
public:
    ComPtr<TKeyLog> GUI = pf::MakeInterfaced<TKeyLog>();
    std::string HelpSource;
    ComPtr<IGUIManager> GetGUIManager() override { return ComPtr<IGUIManager>(GUI.Get()); }
    std::string GetHelpSource(std::string_view) override { return HelpSource; }
};

// The module file and main window as the server reports them.
class THostServices : public TModuleServices {
public:
    pf::HWND MainWindow = nullptr;
    pf::HWND GetHostMainWindow() override { return MainWindow; }
    std::string GetServerModuleFileName() override { return "C:\\Quorva\\Trazelle.so"; }
};

// Writes id files into the host's help folder (beside the test program) and removes them.
// The help folder is fixed beside the program, and ctest runs the cases of this program in
// parallel processes: each user of the folder holds a lock on a file beside it for its life.
class THelpFiles {
public:
    THelpFiles() : Folder(GetHostFolder() + "Help\\") {
        LockFd = ::open(pf::ResolvePathForWrite(GetHostFolder() + ".helpfiles.lock").c_str(), O_CREAT | O_RDWR, 0600);
        if (LockFd >= 0) ::flock(LockFd, LOCK_EX);
        pf::ForceDirectories(Folder);
    }
    ~THelpFiles() {
        for (const std::string& F : Written) pf::DeleteFile(F);
        ::rmdir(pf::ToPosixPath(Folder).c_str());
        if (LockFd >= 0) ::close(LockFd);  // closing releases the lock
    }
    THelpFiles(const THelpFiles&) = delete;
    THelpFiles& operator=(const THelpFiles&) = delete;
    int LockFd = -1;
    void Write(const std::string& Name, const std::string& Text) {
        Written.push_back(Folder + Name);
        pf::WriteFileAtomic(Folder + Name, Text);
    }
    std::string Folder;
    std::vector<std::string> Written;
};

class FormBases : public ::testing::Test {
protected:
    void SetUp() override {
        Client = pf::MakeInterfaced<THelpClient>();
        SetClientInterface(Client.Get());
        Host.MainWindow = pf::CreateWindow({});
        InstallModuleServices(&Host);
        SetActiveMonitorLookup([](pf::TRect& M) {
            M = pf::TRect{100, 50, 1124, 818};
            return true;
        });
        SetHelpViewer([this](const THelpRequest& R) { Help.push_back(R); });
        pf::TModalScript::Instance().Reset();
    }
    void TearDown() override {
        ResetFormBases();
        ResetModuleServices();
        pf::DestroyWindow(Host.MainWindow);
        SetClientInterface(nullptr);
        pf::TModalScript::Instance().Reset();
    }
    ComPtr<THelpClient> Client;
    THostServices Host;
    std::vector<THelpRequest> Help;
};

class TTestDialog : public TServerDialog {
public:
    explicit TTestDialog(pf::TComponent* AOwner) : TServerDialog(AOwner) {
        SetName("TestDialog");
        SetBounds(0, 0, 200, 100);  // the designed size, set after the base was built
        Position = platform::TPosition::poScreenCenter;  // the placement on the monitor stands
        auto* OK = new pf::TButton(this);
        OK->SetName("OK");
        OK->ModalResult = pf::mrOk;
        OK->SetParent(this);
        Edit = new pf::TEdit(this);
        Edit->SetName("Edit1");
        Edit->SetParent(this);
    }
    pf::TEdit* Edit;
};

TEST_F(FormBases, PlacementOnTheActiveMonitor) {
    pf::TForm Form(nullptr);
    Form.SetBounds(0, 0, 200, 100);
    CenterOnActiveMonitor(Form);
    EXPECT_EQ(Form.BoundsRect(), (pf::TRect{512, 384, 712, 484}));
    // No monitor: nothing happens.
    SetActiveMonitorLookup([](pf::TRect&) { return false; });
    Form.SetBounds(5, 6, 200, 100);
    CenterOnActiveMonitor(Form);
    EXPECT_EQ(Form.BoundsRect(), (pf::TRect{5, 6, 205, 106}));

    // A window of a file dialog: halfway across, a third of the way down, truncated toward 0.
    const pf::HWND W = pf::CreateWindow({}, nullptr, pf::RECT{0, 0, 301, 200});
    PlaceDialogOnMonitor(W, pf::TRect{-1000, 0, 0, 768});
    pf::RECT R{};
    pf::GetWindowRect(W, &R);
    EXPECT_EQ(R, (pf::RECT{-650, 189, -349, 389}));
    pf::DestroyWindow(W);
}

TEST_F(FormBases, ADialogIsOwnedByTheHostAndKeepsItsPlacementWhenShown) {
    pf::TComponentPtr<TTestDialog> D(pf::TComponent::Create<TTestDialog>(nullptr));
    EXPECT_EQ(D->OwnerWindow(), Host.MainWindow);
    EXPECT_EQ(D->BoundsRect(), (pf::TRect{512, 384, 712, 484}));
    EXPECT_TRUE(D->BorderIcons & pf::biHelp);
    EXPECT_EQ(D->GetBorderIcons(), 17);
    EXPECT_EQ(D->GetDialogValue(), 0);
    pf::TRect Shown{};
    pf::TModalScript::Instance().Answer({.Form = "TestDialog",
                                         .Values = {},
                                         .Action = [&](pf::TCustomForm& F) { Shown = F.BoundsRect(); },
                                         .Button = "OK"});
    EXPECT_EQ(D->ShowModal(), pf::mrOk);
    EXPECT_EQ(Shown, (pf::TRect{512, 384, 712, 484}));
}

TEST_F(FormBases, HelpFileNames) {
    const std::string Folder = GetHostFolder() + "Help\\";
    EXPECT_EQ(ModuleHelpFileName(), Folder + "Trazelle.hlp");
    EXPECT_EQ(ControlHelpFileName(), Folder + "Trazellewth.hlp");
    EXPECT_EQ(HelpIdFileName(ModuleHelpFileName()), Folder + "Trazelle.id");
}

TEST_F(FormBases, LookupOfHelpContexts) {
    THelpFiles Files;
    Files.Write("Trazelle.id",
                "Dlg_RuleFrame=55\r\nDlg_Bad=abc\r\nno equals sign\r\nDlg_Pre_Key=7\r\n"
                "Dlg_Other=x,SCH:Wire\r\nDlg_Missing=x,NONE:Key\r\n");
    Files.Write("Kelsor.id", "SCH_Wire=901\n");
    Files.Write("Kelsor.hlp", "");
    THelpIdList List;
    std::string File = ModuleHelpFileName();
    EXPECT_EQ(LookupHelpContext("dlg_ruleframe", "", File, List), 55);  // case ignored
    EXPECT_EQ(LookupHelpContext("Dlg_Bad", "", File, List), 0);
    EXPECT_EQ(LookupHelpContext("Key", "Pre", File, List), 7);
    EXPECT_EQ(LookupHelpContext("Dlg_Nothing", "", File, List), 0);
    EXPECT_EQ(List.References, (std::vector<std::string>{"SCH:Wire", "NONE:Key"}));

    // A server-qualified reference continues in that server's help file.
    Client->HelpSource = "Kelsor.chm";
    EXPECT_EQ(LookupHelpContext("Dlg_Other", "", File, List), 901);
    EXPECT_TRUE(pf::SameText(File, Files.Folder + "Kelsor.hlp"));
    // The other file missing: 0.
    Client->HelpSource = "Absent";
    File = ModuleHelpFileName();
    EXPECT_EQ(LookupHelpContext("Dlg_Missing", "", File, List), 0);

    // Without an id file every lookup gives 0.
    THelpIdList Empty;
    std::string NoFile = Files.Folder + "Nothing.hlp";
    EXPECT_EQ(LookupHelpContext("Dlg_RuleFrame", "", NoFile, Empty), 0);
}

TEST_F(FormBases, F1ShowsTheContainersHelpAndSuppressesTheWhatsThisPopup) {
    THelpFiles Files;
    Files.Write("Trazelle.id", "Dlg_RuleFrame=55\n");
    Files.Write("Trazellewth.id", "Dlg_TestDialog_Edit1=3001\n");

    pf::TComponentPtr<TTestDialog> D(pf::TComponent::Create<TTestDialog>(nullptr));
    std::uint16_t Key = pf::VK_F1;
    // No help container with an id and no id of the form: the master help pop-up.
    EXPECT_TRUE(D->ChildKey(D->Edit, Key, 0));
    ASSERT_EQ(Help.size(), 1u);
    EXPECT_TRUE(Help[0].Popup);
    EXPECT_EQ(Help[0].Context, 1);
    EXPECT_EQ(Help[0].HelpFile, MasterHelpFileName());
    // The help message that follows F1 shows nothing, and clears the mark.
    EXPECT_TRUE(D->F1Handled());
    EXPECT_FALSE(D->HelpMessage(1, D->Edit, {5, 6}));
    EXPECT_FALSE(D->F1Handled());
    EXPECT_EQ(Help.size(), 1u);
    // A later help message is the what's-this pop-up of the control.
    Client->GUI->Calls.clear();
    EXPECT_TRUE(D->HelpMessage(1, D->Edit, {5, 6}));
    ASSERT_EQ(Help.size(), 2u);
    EXPECT_EQ(Help[1].Context, 3001);
    EXPECT_EQ(Help[1].HelpFile, ControlHelpFileName());
    EXPECT_EQ(Help[1].At, (pf::TPoint{5, 6}));
    EXPECT_EQ(Client->GUI->Calls, std::vector<std::string>{"State(-1,)"});

    // A frame with an id on the dialog answers F1 for its controls.
    auto* Frame = new TDialogFrame(D.get());
    Frame->SetName("RuleFrame");
    Frame->SetParent(D.get());
    auto* Inner = new pf::TEdit(D.get());
    Inner->SetName("Inner");
    Inner->SetParent(Frame);
    Key = pf::VK_F1;
    D->ChildKey(Inner, Key, 0);
    ASSERT_EQ(Help.size(), 3u);
    EXPECT_FALSE(Help[2].Popup);
    EXPECT_EQ(Help[2].Context, 55);
    EXPECT_EQ(Help[2].HelpFile, ModuleHelpFileName());

    // Other keys and disabled help go to the form's own handling.
    D->SetHelpEnabled(false);
    Key = pf::VK_F1;
    EXPECT_FALSE(D->ChildKey(Inner, Key, 0));
    EXPECT_EQ(Help.size(), 3u);
}

TEST_F(FormBases, ViewFormsPassKeysToTheHost) {
    TServerViewForm Form(nullptr);
    EXPECT_EQ(Form.GetDialogCode(), 7);
    Form.WndProc(pf::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Client->GUI->Calls, std::vector<std::string>{"Key(65,000)"});
    Client->GUI->Answer = 1;
    Client->GUI->Calls.clear();
    Form.WndProc(pf::WM_SYSKEYDOWN, 'F', 0);
    EXPECT_EQ(Client->GUI->Calls, (std::vector<std::string>{"Key(70,000)", "Update"}));
}

TEST_F(FormBases, FrameIdentifiers) {
    class TPage : public TDialogFrame {
    public:
        using TDialogFrame::TDialogFrame;
        void GetCaption(std::string& C) override { C = "Show/Hide"; }
    };
    TPage Page(nullptr);
    Page.SetName("PageFrame");
    TDialogFrame Named(nullptr), A(nullptr), B(nullptr);
    Named.SetName("RuleFrame");
    std::string Id, IdA, IdB;
    Page.GetIdentifier(Id);
    EXPECT_EQ(Id, "Show/Hide");
    Named.GetIdentifier(Id);
    EXPECT_EQ(Id, "RuleFrame");
    A.GetIdentifier(IdA);
    B.GetIdentifier(IdB);
    EXPECT_FALSE(IdA.empty());
    EXPECT_EQ(IdA.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_NE(IdA, IdB);
}

// Another server's form as the panel sees it: every call in one log.
class TFakeExternalForm : public pf::TImplements<pf::TInterfacedObject, IExternalForm> {
public:
    explicit TFakeExternalForm(std::vector<std::string>& ALog) : Log(ALog) {}
    void SetHolder(IExternalFormHolder* H) override {
        Holder = H;
        Log.push_back(H && H->GetWindow() ? "SetHolder(window)" : "SetHolder");
    }
    void Attach() override { Log.push_back("Attach"); }
    void Detach() override { Log.push_back("Detach"); }
    void GetBounds(Integer&, Integer&, Integer&, Integer&) override {}
    std::string GetFormCaption() override { return "Navigator"; }
    pf::HWND GetHandle() override { return nullptr; }
    void Hide() override { Log.push_back("Hide"); }
    void SetBounds(Integer L, Integer T, Integer W, Integer H) override {
        Log.push_back("SetBounds(" + std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(W) + "," +
                      std::to_string(H) + ")");
    }
    void SetFocus() override { Log.push_back("SetFocus"); }
    void Show() override {}
    std::vector<std::string>& Log;
    IExternalFormHolder* Holder = nullptr;
};

TEST_F(FormBases, AnExternalFormLivesInItsPanel) {
    std::vector<std::string> Log;
    pf::TForm Host(nullptr);
    const ComPtr<TFakeExternalForm> First = pf::MakeInterfaced<TFakeExternalForm>(Log);
    const ComPtr<TFakeExternalForm> Second = pf::MakeInterfaced<TFakeExternalForm>(Log);
    {
        auto* Panel = new TExternalFormComponent(&Host);
        Panel->SetParent(&Host);
        EXPECT_TRUE(Panel->TabStop);
        Panel->SetExternalForm(First.Get());
        EXPECT_EQ(Panel->Caption(), "Navigator");
        EXPECT_EQ(First->Holder->GetWindow(), Panel->Handle());
        Panel->SetExternalForm(First.Get());  // the same form: nothing
        Panel->SetBounds(1, 2, 30, 40);
        int Focused = 0;
        Panel->OnFormFocused = [&Focused] { ++Focused; };
        Panel->SetFocus();
        EXPECT_EQ(Focused, 1);
        EXPECT_EQ(Panel->GetDialogCode(), 0);  // the form has no window to ask
        Panel->SetExternalForm(Second.Get());
        EXPECT_EQ(First->RefCount(), 1u);  // the panel let go of the first form
        Log.push_back("free");
        Panel->Free();
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"SetHolder(window)", "Attach", "SetBounds(1,2,30,40)", "SetFocus",
                                             "Detach", "SetHolder(window)", "Attach", "free", "Hide", "Detach"}));
    EXPECT_EQ(Second->RefCount(), 1u);
}

TEST_F(FormBases, ABorderPanelTakesTheControlsPlace) {
    TTestDialog Dialog(nullptr);
    Dialog.Edit->SetBounds(10, 20, 100, 21);
    Dialog.Edit->Anchors = pf::akLeft | pf::akRight;
    const Integer Order = Dialog.Edit->TabOrder();
    pf::TPanel* Panel = WrapInBorderPanel(Dialog, *Dialog.Edit);
    EXPECT_EQ(Panel->Owner(), &Dialog);
    EXPECT_EQ(Panel->Parent(), &Dialog);
    EXPECT_EQ(Panel->BoundsRect(), (pf::TRect{10, 20, 110, 41}));
    EXPECT_EQ(Panel->Anchors, pf::akLeft | pf::akRight);
    EXPECT_EQ(Panel->TabOrder(), Order);
    EXPECT_EQ(Panel->BorderStyle, pf::TBorderStyle::bsSingle);
    EXPECT_EQ(Dialog.Edit->Parent(), Panel);
    EXPECT_EQ(Dialog.Edit->TabOrder(), 0);
    EXPECT_EQ(Dialog.Edit->BoundsRect(), Panel->ClientRect());
}

TEST_F(FormBases, DialogsTakeTheHostsLook) {
    class TLookDialog : public TServerDialog {
    public:
        explicit TLookDialog(pf::TComponent* AOwner) : TServerDialog(AOwner) {
            SetName("LookDialog");
            auto* Box = new pf::TGroupBox(this);
            Box->SetParent(this);
            Grey = new pf::TLabel(this);
            Grey->Font().SetColor(pf::clGrayText);
            Grey->SetParent(Box);
            Plain = new pf::TLabel(this);
            Plain->SetParent(this);
            Check = new pf::TCheckBox(this);
            Check->SetHeight(30);
            Check->SetParent(Box);
        }
        pf::TLabel* Grey;
        pf::TLabel* Plain;
        pf::TCheckBox* Check;
    };
    std::unique_ptr<TLookDialog> D(pf::TComponent::Create<TLookDialog>(nullptr));
    EXPECT_EQ(D->Grey->Font().Color(), pf::cl3DDkShadow);
    EXPECT_EQ(D->Grey->Font().Name(), "Arial");
    EXPECT_NE(D->Plain->Font().Color(), pf::cl3DDkShadow);
    EXPECT_NE(D->Plain->Font().Name(), "Arial");
    EXPECT_EQ(D->Check->Height(), 19);
}

}  // namespace
