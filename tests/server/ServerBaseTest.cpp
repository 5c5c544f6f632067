/*
 * Runs the server module, document, view and external form classes against fakes, so no real host
 * is needed. A test makes a client, creates a module on it and gets documents and their views
 * through that module. Reference counting runs through it all: a flag set by a fake's destructor
 * shows at which release an object really goes. The client and module bindings are shared by the
 * whole process, so the fixtures reset them around each test and let go of the document before the
 * module.
 */
#include "ServerFakes.h"
#include "platform/gui/Forms.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// The forms need a screen: the offscreen one.
const bool OffscreenScreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

template <class I, class T>
bool Answers(T* Object) {
    void* Raw = nullptr;
    // A successful query hands over a counted reference, so it is released at once through the
    // interface it was asked for. Otherwise the object would outlive its last holder and the freed
    // flags would stay false.
    if (Object->QueryInterface(I::IID, &Raw) != platform::S_OK) return false;
    static_cast<I*>(Raw)->Release();
    return true;
}

// Starts each test unbound and leaves nothing bound behind it, so the client of one test can't
// answer in the next.
class ServerBase : public ::testing::Test {
protected:
    void SetUp() override {
        ResetClientBinding();
        Client = platform::MakeInterfaced<TFakeClient>();
    }
    void TearDown() override { ResetClientBinding(); }
    ComPtr<TFakeClient> Client;
};

TEST_F(ServerBase, ObjectsAnswerTheirInterfacesAndGoWithTheirLastReference) {
    // Declared outside the block because the destructors write through their addresses, the
    // module's as late as the end of the block.
    bool ModuleFreed = false, ViewFreed = false;
    {
        ComPtr<TFakeModule> Module = CreateServerObject<TFakeModule>(Client.Get(), "PCB", &ModuleFreed);
        EXPECT_EQ(Module->Registered, 1);
        EXPECT_EQ(GetServerModuleInterface().Get(), static_cast<IServerModule*>(Module.Get()));
        EXPECT_EQ(GetClientInterface().Get(), static_cast<IClient*>(Client.Get()));
        EXPECT_TRUE(Answers<IServerModule>(Module.Get()));
        EXPECT_TRUE(Answers<IUnknown>(Module.Get()));
        EXPECT_FALSE(Answers<IServerDocument>(Module.Get()));
        EXPECT_NE(Module->GetCommandLauncher(), nullptr);
        EXPECT_EQ(Module->CommandLauncher()->CommandCount(), 1);
        ASSERT_NE(Module->GetProcessControl(), nullptr);
        EXPECT_EQ(GetProcessDepth(), 0);
        Module->GetProcessControl()->SetProcessDepth(3);
        EXPECT_EQ(GetProcessDepth(), 3);  // the model reads the module's depth
        Module->GetProcessControl()->SetProcessDepth(0);

        // The fake module answers null for kind "NONE", which must come through as an empty result
        // and not as a listed document: the count after the next creation is 1, not 2.
        EXPECT_FALSE(Module->CreateServerDocument("NONE", "C:\\X"));
        ComPtr<IServerDocument> Document = Module->CreateServerDocument("PCB", "C:\\A.PCB");
        ASSERT_TRUE(Document);
        EXPECT_EQ(Module->GetDocumentCount(), 1);
        EXPECT_EQ(Document->GetServerModule().Get(), static_cast<IServerModule*>(Module.Get()));
        EXPECT_TRUE(Answers<IServerDocument>(Document.Get()));
        EXPECT_FALSE(Answers<IServerView>(Document.Get()));
        EXPECT_THROW(Module->GetDocument(1), EListError);
        EXPECT_THROW(Module->GetServerView(0), EListError);

        ComPtr<IServerDocumentView> View = Document->GetView(0);
        dynamic_cast<TFakeView*>(View.Get())->FreedFlag = &ViewFreed;
        EXPECT_TRUE(Answers<IServerDocumentView>(View.Get()));
        EXPECT_TRUE(Answers<IServerView>(View.Get()));
        EXPECT_TRUE(Answers<IExternalForm>(View.Get()));
        EXPECT_FALSE(Answers<IServerModule>(View.Get()));
        EXPECT_EQ(View->GetOwnerDocument().Get(), Document.Get());
        EXPECT_EQ(View->GetViewDocumentKind(), "PCB");
        EXPECT_THROW(Document->GetView(1), EListError);

        // Kept alive by its holders until the host lets go of it.
        Module->DestroyServerDocument(Document.Get());
        EXPECT_EQ(Module->GetDocumentCount(), 0);
        // The view doesn't keep its document alive: with the last outside reference gone, the view
        // stays but loses its owner, and the document kind it reports turns from "PCB" to empty.
        Document = nullptr;
        EXPECT_FALSE(ViewFreed);  // the host still holds the view
        EXPECT_FALSE(View->GetOwnerDocument());
        EXPECT_EQ(View->GetViewDocumentKind(), "");
        View = nullptr;
        EXPECT_TRUE(ViewFreed);
        EXPECT_FALSE(ModuleFreed);
    }
    EXPECT_TRUE(ModuleFreed);
    EXPECT_FALSE(GetServerModuleInterface());
}

// Adds a module and one open document, which the fake module gives a single view named "Editor".
class Document : public ServerBase {
protected:
    void SetUp() override {
        ServerBase::SetUp();
        Module = CreateServerObject<TFakeModule>(Client.Get(), "PCB");
        Doc = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    }
    // Goes from the inside out: the document leaves the module before the module is released, and
    // the client's stored notifications are dropped before the base class resets the binding.
    void TearDown() override {
        Module->DestroyServerDocument(Doc.Get());
        Doc = nullptr;
        Module = nullptr;
        Client->Broadcast.clear();
        ServerBase::TearDown();
    }
    ComPtr<TFakeModule> Module;
    ComPtr<IServerDocument> Doc;
};

TEST_F(Document, SetModifiedChangesOnlyTheTruth) {
    struct TCase {
        Integer Stored, Set, Expected;
    };
    // Only a change between zero and nonzero is stored, and then with the number as given: 0 then
    // 5 gives 5, but -1 then 5 stays -1, as both count as modified.
    for (const TCase& C : {TCase{-1, 0, 0}, TCase{-1, 1, -1}, TCase{-1, 5, -1}, TCase{0, 5, 5}, TCase{0, 0, 0}}) {
        // Zeroed first, so that the stored value of this case is taken whatever the case before
        // left.
        Doc->SetModified(0);
        Doc->SetModified(C.Stored);
        Doc->SetModified(C.Set);
        EXPECT_EQ(Doc->GetModified(), C.Expected) << C.Stored << " then " << C.Set;
    }
}

TEST_F(Document, RenamesAreBroadcastExceptForBackupCopies) {
    // Both directions of a backup rename stay silent: the new name ends in .$$$ in the first call,
    // the old one in the second.
    Doc->SetFileName("C:\\A.$$$");
    Doc->SetFileName("C:\\A.PCB");
    EXPECT_TRUE(Client->Broadcast.empty());
    Doc->SetFileName("C:\\B.PCB");
    ASSERT_EQ(Client->Broadcast.size(), 1u);
    const ComPtr<IDocumentNotification> N = Client->Broadcast[0].As<IDocumentNotification>();
    ASSERT_TRUE(N);
    EXPECT_EQ(N->Code(), 4);
    EXPECT_EQ(N->Text(), "C:\\A.PCB");
    EXPECT_EQ(N->Document().Get(), Doc.Get());
    Doc->SetFileName("C:\\B.pcb.$$$");
    Doc->SetFileName("C:\\C.$$$X");  // from a backup copy
    EXPECT_EQ(Client->Broadcast.size(), 1u);
    Doc->SetFileName("C:\\D.PCB");  // ".$$$X" is no backup extension
    ASSERT_EQ(Client->Broadcast.size(), 2u);
    EXPECT_EQ(Client->Broadcast[1].As<IDocumentNotification>()->Text(), "C:\\C.$$$X");
}

TEST_F(Document, ViewsAreFoundByNameAndNotifiedInOrder) {
    const ComPtr<TFakeView> Second = platform::MakeInterfaced<TFakeView>("PCBNavigator", Doc.Get());
    Doc->AddView(Second.Get());
    EXPECT_EQ(Doc->GetViewCount(), 2);
    // Lookup ignores case but needs the whole name: "editor" finds "Editor", while "PCBEditor"
    // finds nothing though it ends in it.
    EXPECT_EQ(Doc->GetViewByName("editor").Get(), Doc->GetView(0).Get());
    EXPECT_EQ(Doc->GetViewByName("PCBNAVIGATOR").Get(), static_cast<IServerDocumentView*>(Second.Get()));
    EXPECT_FALSE(Doc->GetViewByName("PCBEditor"));

    const ComPtr<INotification> N = platform::MakeInterfaced<TNotificationWithCode>(7);
    Doc->NotifyViews(N.Get());
    EXPECT_EQ(dynamic_cast<TFakeView*>(Doc->GetView(0).Get())->Received, 1);
    EXPECT_EQ(Second->Received, 1);
    EXPECT_EQ(Doc->GetFlags(), -1);
    EXPECT_FALSE(Doc->SaveToFile("PCB 5.0 Binary File"));
}

TEST_F(ServerBase, AnExternalFormFollowsItsHolder) {
    struct THolder : platform::TImplements<platform::TInterfacedObject, IExternalFormHolder> {
        platform::HWND Window = nullptr;
        platform::HWND GetWindow() override { return Window; }
    };
    platform::TForm* HostForm = platform::TComponent::Create<platform::TForm>(nullptr);
    const ComPtr<THolder> Holder = platform::MakeInterfaced<THolder>();
    Holder->Window = HostForm->Handle();

    platform::TForm* Form = platform::TComponent::Create<platform::TForm>(nullptr);
    Form->SetCaption("Board");
    Form->SetBounds(10, 20, 300, 200);
    // Hidden first, so that being visible later can only come from attaching.
    Form->Hide();
    {
        const ComPtr<TExternalForm> External = CreateServerObject<TExternalForm>(Form);
        EXPECT_EQ(External->GetFormCaption(), "Board");
        EXPECT_EQ(Form->BorderStyle, platform::TFormBorderStyle::bsNone);

        External->SetHolder(Holder.Get());
        External->Attach();
        EXPECT_TRUE(Form->Visible());
        EXPECT_EQ(External->ParentWindow(), Holder->Window);
        EXPECT_EQ(Form->Parent(), HostForm);
        Integer L, T, W, H;
        External->GetBounds(L, T, W, H);
        EXPECT_EQ((std::vector<Integer>{L, T, W, H}), (std::vector<Integer>{10, 20, 300, 200}));

        External->SetHolder(nullptr);  // detaches
        EXPECT_FALSE(Form->Visible());
        EXPECT_EQ(Form->Parent(), nullptr);
        External->Attach();  // without a holder: hidden
        EXPECT_FALSE(Form->Visible());
    }
    HostForm->Free();
}

}  // namespace
