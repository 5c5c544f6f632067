// The sibling bindings against small fake siblings built by the tests: a sibling counts only
// when the host has loaded it from the module's folder, and every binding answers its default
// for a sibling that is missing.
#include "server/SiblingModules.h"

#include "fakes/FakeSiblings.h"
#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"
#include "services/server/MessageListServices.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace trazelle;

namespace {

const std::string FakesFolder = TRAZELLE_SERVER_FAKES;

// A sibling loaded as the host loads it, for the test's lifetime; its state by its entry.
class THostLoaded {
public:
    explicit THostLoaded(const char* Name) : Library(platform::LoadLibraryFromFolder(Name, FakesFolder)) {
        EXPECT_TRUE(Library.Loaded()) << platform::LastLibraryError();
    }
    template <class T>
    T& State(const char* Entry) {
        return *reinterpret_cast<T* (*)()>(Library.Entry(Entry))();
    }
    void Unload() { Library.Reset(); }

private:
    platform::TDynamicLibrary Library;
};

TEST(SiblingModules, MissingSiblingsAnswerNothingAndAreAskedForAgain) {
    // A folder of its own, where no test has loaded a sibling before.
    const std::string Folder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-siblings"));
    TSiblingModules Siblings(Folder);
    Siblings.BindTabulonApi();
    Siblings.BindSchematicApi();
    EXPECT_FALSE(Siblings.GetHostWorkspace());
    EXPECT_FALSE(Siblings.GetLibraryManager());
    EXPECT_FALSE(Siblings.TabulonEntry(0));
    EXPECT_FALSE(Siblings.SchematicLoaded());

    // The file alone is not enough: the host must have loaded it.
    std::filesystem::copy_file(FakesFolder + "/libholvane.so", Folder + "/libholvane.so");
    EXPECT_FALSE(Siblings.GetHostWorkspace());
    // Loaded after a first miss: the next call finds the workspace manager.
    platform::TDynamicLibrary Holvane(platform::LoadLibraryFromFolder("Holvane.dll", Folder));
    ASSERT_TRUE(Holvane.Loaded()) << platform::LastLibraryError();
    EXPECT_TRUE(Siblings.GetHostWorkspace());
    std::filesystem::remove_all(Folder);
}

TEST(SiblingModules, AWorkspaceManagerThatRaisesGivesNone) {
    THostLoaded Holvane("Holvane.dll");
    auto& State = Holvane.State<fakes::THolvaneState>("FakeHolvane_State");
    State.Raise = true;
    TSiblingModules Siblings(FakesFolder);
    EXPECT_FALSE(Siblings.GetHostWorkspace());
    State.Raise = false;
    EXPECT_TRUE(Siblings.GetHostWorkspace());
}

TEST(SiblingModules, AnUnloadedSchematicServerIsNeverCalled) {
    TSiblingModules Siblings(FakesFolder);
    THostLoaded Kelsor("Kelsor.dll");
    Kelsor.State<fakes::TKelsorState>("FakeKelsor_State").Objects[5].ModelName = "DIP14";
    Siblings.BindSchematicApi();
    ASSERT_TRUE(Siblings.SchematicLoaded());
    TComponentImplementation Read(&Siblings, 5);
    EXPECT_EQ(0, Read.Transfer(1));
    EXPECT_EQ("DIP14", Read.ModelName);

    // The host unloads it: the bound entries are dropped instead of called.
    Kelsor.Unload();
    TComponentImplementation Again(&Siblings, 5);
    Again.ModelName = "kept";
    EXPECT_EQ(1, Again.Transfer(1));
    EXPECT_EQ("kept", Again.ModelName);
}

TEST(SiblingModules, WorksheetEntriesAreBoundByName) {
    THostLoaded Tabulon("Tabulon.dll");
    TSiblingModules Siblings(FakesFolder);
    Siblings.BindTabulonApi();
    const auto& Names = TabulonEntryNames();
    for (std::size_t I = 0; I < Names.size(); ++I) {
        const std::string Name = Names[I];
        const bool Exported = Name == "TabulonAPI_GetCurrentTabulonHandle" || Name == "TabulonAPI_FormatColumn";
        EXPECT_EQ(Exported, Siblings.TabulonEntry(I) != nullptr) << Name;
    }
}

// ---- Schematic proxies ------------------------------------------------------------------------

class SchematicProxies : public ::testing::Test {
protected:
    void SetUp() override {
        Siblings.BindSchematicApi();
        ASSERT_TRUE(Siblings.SchematicLoaded());
    }
    THostLoaded Kelsor{"Kelsor.dll"};
    fakes::TKelsorState& State = Kelsor.State<fakes::TKelsorState>("FakeKelsor_State");
    TSiblingModules Siblings{FakesFolder};
};

TEST(SiblingModules, WithoutTheSchematicServerProxiesKeepTheirFields) {
    TSiblingModules Siblings(FakesFolder);
    Siblings.BindSchematicApi();
    TComponentImplementation Impl(&Siblings, 5);
    Impl.ModelName = "SO8";
    Impl.AddDatafileLink("SO8", "Lib.PcbLib", "PCBLib");
    EXPECT_EQ(1, Impl.Transfer(1));
    EXPECT_EQ("SO8", Impl.ModelName);
    EXPECT_EQ(1, Impl.DatafileLinkCount());
    EXPECT_FALSE(Impl.EditPinMap());

    TSchComponent Component(&Siblings, 5);
    EXPECT_EQ(1, Component.Transfer(1));
    Integer X1 = 9, Y1 = 9, X2 = 9, Y2 = 9;
    Component.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(-1, X1);
    EXPECT_EQ(-1, Y2);
    EXPECT_FALSE(Component.ImportFromUser());
    Component.Redraw();
    EXPECT_EQ(61, Component.GetObjectId());
}

TEST_F(SchematicProxies, ImplementationReadsAndWritesItsLinks) {
    fakes::TFakeSchObject& O = State.Objects[7];
    O.ModelName = "DIP14";
    O.Description = "Dual in line";
    O.PinMap = std::string(63999, 'p');  // the longest text the shared buffer carries
    O.IntegratedAvailable = true;
    O.Links = {{"DIP14", "C:\\Libs\\Dip.PcbLib", "PCBLib"}, {"DIP14B", "Dip.PcbLib", "PCBLib"}};

    TComponentImplementation Impl(&Siblings, 7);
    ASSERT_EQ(0, Impl.Transfer(1));
    EXPECT_EQ("DIP14", Impl.ModelName);
    EXPECT_EQ("Dual in line", Impl.Description);
    EXPECT_EQ(63999u, Impl.PinMap.size());
    EXPECT_TRUE(Impl.IntegratedLibraryAvailable);
    ASSERT_EQ(2, Impl.DatafileLinkCount());
    EXPECT_EQ("C:\\Libs\\Dip.PcbLib", Impl.GetDatafileLink(0)->Location);
    EXPECT_EQ("DIP14B", Impl.GetDatafileLink(1)->ModelName);

    Impl.ModelName = std::string(2000, 'n');  // cut to the 1023 characters of a text buffer
    Impl.ClearDatafileLinks();
    Impl.AddDatafileLink("N", "", "PCBLib");
    EXPECT_EQ(0, Impl.Transfer(0));
    EXPECT_EQ(1023u, O.ModelName.size());
    ASSERT_EQ(1u, O.Links.size());
    EXPECT_EQ("", O.Links[0].Location);
    EXPECT_EQ("N", O.Links[0].ModelName);
    EXPECT_EQ(63999u, O.PinMap.size());

    // The shared buffer starts every call as a single space.
    State.Calls.clear();
    Impl.Transfer(1);
    EXPECT_EQ("Implementation(1, )", State.Calls.front());
}

TEST_F(SchematicProxies, PinMapEditAndComponentFields) {
    fakes::TFakeSchObject& O = State.Objects[3];
    O.Texts = {"U1", "Comment", "Parts.IntLib", "LM358", "", ""};
    O.Locks[1] = true;
    O.Graf.LocationX = 100;
    State.EditedPinMap = "1=A;2=B";

    TComponentImplementation Impl(&Siblings, 3);
    ASSERT_TRUE(Impl.EditPinMap());
    EXPECT_EQ("1=A;2=B", Impl.PinMap);
    EXPECT_EQ("EditMap( )", State.Calls.back());

    TSchComponent Component(&Siblings, 3);
    ASSERT_EQ(0, Component.Transfer(1));
    EXPECT_EQ("Parts.IntLib", Component.LibraryName());
    EXPECT_EQ("LM358", Component.LibraryReference());
    EXPECT_TRUE(Component.DesignatorLock2);
    // The component's own transfer leaves the graphical fields to the object's.
    EXPECT_EQ(0, Component.Graf.LocationX);
    TSchObject Object(&Siblings, 3);
    ASSERT_EQ(0, Object.Transfer(1));
    EXPECT_EQ(100, Object.Graf.LocationX);
    EXPECT_EQ(1, Object.GetObjectId());
    EXPECT_TRUE(Object.ImportFromUser());
    EXPECT_EQ(110, Object.Graf.LocationX);  // read again after the user's edit
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(4, Y2);
    Object.Redraw();  // the fake lacks the redraw entry: nothing happens

    TSchComponent Unknown(&Siblings, 99);
    EXPECT_EQ(1, Unknown.Transfer(1));
}

TEST(SiblingModules, MessagesGoToTheWorkspacesList) {
    StartSiblingModules(FakesFolder);
    {
        THostLoaded Holvane("Holvane.dll");
        auto& State = Holvane.State<fakes::THolvaneState>("FakeHolvane_State");
        TMessageListServices& List = MessageListServices();
        ASSERT_TRUE(List.WorkspaceExists());
        List.ClearMessages();
        THostMessage M;
        M.Class = "[Clearance Constraint Violation]";
        M.Text = "Between";
        M.Document = "Board.PcbDoc";
        M.CallBackProcess = "PCB:CrossProbeNotify";
        M.CallBackParameters = "Kind=Violation|Handle=4";
        List.AddMessage(M);
        ASSERT_EQ(1u, State.Messages.size());
        EXPECT_EQ("[Clearance Constraint Violation]|Between|Board.PcbDoc|PCB:CrossProbeNotify|Kind=Violation|Handle=4",
                  State.Messages[0]);
    }
    StopSiblingModules();
    EXPECT_FALSE(MessageListServicesInstalled());
}

}  // namespace
