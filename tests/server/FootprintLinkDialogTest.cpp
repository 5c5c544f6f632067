// The footprint link dialog over the fake schematic and integrated-library servers: how it
// opens for the implementation's link, what it previews, the checks on OK and the one write
// of the implementation.
#include "server/FootprintLinkDialog.h"

#include "fakes/FakeSiblings.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

const std::string FakesFolder = TRAZELLE_SERVER_FAKES;
// The keys under which the fake schematic server holds the two objects; the dialog is given these
// numbers and not the objects.
constexpr TSchHandle ImplementationHandle = 11, ComponentHandle = 12;

// A preview view: remembers what it was asked to show.
class TPreview : public platform::TImplements<platform::TInterfacedObject, IExternalForm, IFootprintPreview> {
public:
    void SetHolder(IExternalFormHolder*) override {}
    void Attach() override {}
    void Detach() override {}
    void GetBounds(Integer&, Integer&, Integer&, Integer&) override {}
    std::string GetFormCaption() override { return {}; }
    platform::HWND GetHandle() override { return nullptr; }
    void Hide() override {}
    void SetBounds(Integer, Integer, Integer, Integer) override {}
    void SetFocus() override {}
    void Show() override {}
    // Name and path are joined by "@", so one comparison checks both. The other methods do
    // nothing, as no test looks at the preview's window.
    void ShowFootprint(std::string_view Name, std::string_view Path) override {
        Shown.push_back(std::string(Name) + "@" + std::string(Path));
    }
    std::vector<std::string> Shown;
};

// The fixture reaches into the fake servers' own state through functions they export: it sets
// there what the dialog will read and afterwards looks there for what the dialog wrote.
class FootprintLinkDialog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        StartSiblingModules(FakesFolder);
        Implementation().ModelName = "DIP14";
        Implementation().Description = "Dual in line";
        // By position, the third text is the integrated library and the fourth the name passed
        // along when that library is searched.
        Component().Texts = {"U1", "LM358", "Amps.IntLib", "LM358N", "", ""};
        // The one footprint the fake knows. Its third text is what the dialog shows as the place
        // where it was found, its last the path given to the preview.
        Quillet.Models = {{"DIP14", "", "Installed", "C:\\Libs\\Dip.PcbLib"}};
        // The maker holds this fixture's address, so TearDown has to remove it before the fixture
        // goes. It hands out the same preview that the tests read.
        InstallFootprintPreviewMaker([this] { return ComPtr<IExternalForm>(Preview.Get()); });
    }
    void TearDown() override {
        ResetFootprintPreviewMaker();
        StopSiblingModules();
        // One test lets this library go. The reference then points at nothing usable, so the
        // objects are cleared only while the library is loaded.
        if (KelsorLibrary.Loaded()) Kelsor.Objects.clear();
        Quillet = {};
        platform::TModalScript::Instance().Reset();
    }
    template <class T>
    static T& State(platform::TDynamicLibrary& L, const char* Entry) {
        // Looks up the exported function by name and calls it for the address of the state.
        // Nothing checks T against the entry, so the two must be kept in step by hand.
        return *reinterpret_cast<T* (*)()>(L.Entry(Entry))();
    }
    fakes::TFakeSchObject& Implementation() { return Kelsor.Objects[ImplementationHandle]; }
    fakes::TFakeSchObject& Component() { return Kelsor.Objects[ComponentHandle]; }
    // Runs the dialog; Action sees the dialog as the user does before the answer's button.
    bool Run(std::vector<std::pair<std::string, std::string>> Values, const std::string& Button,
             std::function<void(TSchPCBLIBDialog&)> Action = {}, Byte Mode = 0) {
        platform::TModalAnswer A;
        A.Form = "SchPCBLIBDialog";
        A.Values = std::move(Values);
        A.Button = Button;
        // An empty Action is left out, since calling an empty std::function throws.
        if (Action) A.Action = [Action](platform::TCustomForm& F) { Action(dynamic_cast<TSchPCBLIBDialog&>(F)); };
        platform::TModalScript::Instance().Answer(A);
        // A refused OK leaves the dialog open: then it is closed.
        if (Button == "OKBtn") platform::TModalScript::Instance().CloseWith("SchPCBLIBDialog", platform::mrCancel);
        // Runs modally and returns after the script has closed the dialog, so all answers have to
        // be queued above.
        const bool Accepted = RunFootprintLinkDialog(ImplementationHandle, ComponentHandle, Mode);
        // When OK is accepted, the queued cancel was not needed. It is dropped here, or it could
        // close the next dialog of the same test.
        platform::TModalScript::Instance().Reset();
        return Accepted;
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> T;
        // The texts come oldest first and add up over several runs within a test.
        for (const auto& E : platform::MessageTranscript()) T.push_back(E.Text);
        return T;
    }

    // Both libraries are declared before the state references, because members are initialised in
    // this order and the references call into the loaded libraries.
    platform::TDynamicLibrary KelsorLibrary{platform::LoadLibraryFromFolder("Kelsor.dll", FakesFolder)};
    platform::TDynamicLibrary QuilletLibrary{platform::LoadLibraryFromFolder("Quillet.dll", FakesFolder)};
    fakes::TKelsorState& Kelsor = State<fakes::TKelsorState>(KelsorLibrary, "FakeKelsor_State");
    fakes::TQuilletState& Quillet = State<fakes::TQuilletState>(QuilletLibrary, "FakeQuillet_State");
    ComPtr<TPreview> Preview = platform::MakeInterfaced<TPreview>();
};

TEST_F(FootprintLinkDialog, TheFirstLinksLocationChoosesTheSource) {
    const struct {
        std::string Location;
        const char* Selected;
        const char* FileName;
        const char* Location2;
    } Cases[] = {{"Dip.PcbLib", "NameRB", "Dip.PcbLib", ""},
                 {"C:\\Libs\\Dip.PcbLib", "PathRB", "", "C:\\Libs\\Dip.PcbLib"},
                 {"", "AnyRB", "", ""}};
    for (const auto& C : Cases) {
        // A bare file name selects NameRB and fills its box, a full path selects PathRB and fills
        // the other, and an empty location selects AnyRB and leaves both empty.
        Implementation().Links = {{"DIP14", C.Location, "PCBLib"}};
        std::string Seen;
        Run({}, "CancelBtn", [&](TSchPCBLIBDialog& D) {
            for (auto* B : {D.AnyRB, D.NameRB, D.PathRB, D.IntegratedRB})
                if (B->Checked()) Seen = B->Name();
            EXPECT_EQ(C.FileName, D.FileNameTE->Text());
            EXPECT_EQ(C.Location2, D.LocationTE->Text());
            EXPECT_EQ(Seen == "NameRB", D.FileNameTE->Enabled());
            EXPECT_EQ(Seen == "PathRB", D.BtnChoose->Enabled());
            // This test leaves IntegratedAvailable unset, so the fourth choice stays closed in all
            // three cases.
            EXPECT_FALSE(D.IntegratedRB->Enabled());
            EXPECT_EQ("Dual in line", D.DescriptionTE->Text());
        });
        // Checked outside the action: had the dialog never opened, Seen would still be empty and
        // the case would fail.
        EXPECT_EQ(C.Selected, Seen) << C.Location;
    }
    EXPECT_EQ(0, Implementation().Writes);  // cancelled: nothing written back
}

TEST_F(FootprintLinkDialog, ThePreviewShowsTheFootprintFoundOrSaysWhy) {
    Run({}, "CancelBtn", [&](TSchPCBLIBDialog& D) {
        EXPECT_EQ("Installed", D.FoundInLabel->Caption());
        // Opening the dialog asks for the preview exactly once.
        EXPECT_EQ(std::vector<std::string>{"DIP14@C:\\Libs\\Dip.PcbLib"}, Preview->Shown);
        D.NameTE->UserSetText("QFN99");
        EXPECT_EQ("QFN99 not found in project libraries or installed libraries", D.PnlFootprint->Caption());
        EXPECT_EQ("", D.FoundInLabel->Caption());
        D.NameTE->UserSetText("");
        EXPECT_EQ("Enter a footprint name", D.PnlFootprint->Caption());
        D.NameTE->UserSetText("DIP14");
        // The location is still empty, so the dialog asks for a path even though the name is
        // known.
        D.PathRB->SetChecked(true);
        EXPECT_EQ("Enter a path", D.PnlFootprint->Caption());
        // With a path chosen that file alone is searched: DIP14, found a moment ago among the
        // installed libraries, is now reported missing.
        D.LocationTE->UserSetText("C:\\Other.PcbLib");
        EXPECT_EQ("DIP14 not found in C:\\Other.PcbLib", D.PnlFootprint->Caption());
        // The box of the chosen source has the normal text colour and the other is grey.
        EXPECT_EQ(platform::clWindowText, D.LocationTE->Font().Color());
        EXPECT_EQ(platform::clGrayText, D.FileNameTE->Font().Color());
    });
    // Earlier changes searched too, so the last call is the one that must carry the path.
    EXPECT_EQ("Find(DIP14,PCBLIB,C:\\Other.PcbLib)", Quillet.Calls.back());
}

TEST_F(FootprintLinkDialog, TheIntegratedLibraryIsSearchedWithTheComponentsLibrary) {
    Implementation().IntegratedAvailable = true;
    // One flag says that the integrated library can be used, the other that it is the current
    // choice.
    Implementation().UseIntegrated = true;
    Run({}, "CancelBtn", [&](TSchPCBLIBDialog& D) {
        EXPECT_TRUE(D.IntegratedRB->Checked());
        EXPECT_EQ("Use footprint from integrated library Amps.IntLib", D.IntegratedRB->Caption());
        // The footprint comes from the component's library here, so its name can be neither typed
        // nor browsed for.
        EXPECT_FALSE(D.NameTE->Enabled());
        EXPECT_FALSE(D.SelectBtn->Enabled());
        EXPECT_EQ("DIP14 not found in Amps.IntLib", D.PnlFootprint->Caption());
        EXPECT_EQ(platform::clGrayText, D.FoundInPlaceholderLabel->Font().Color());
    });
    // The last two arguments are the fourth and the third text of the component, in that order.
    EXPECT_EQ("FindIntegrated(0,DIP14,PCBLib,LM358N,Amps.IntLib)", Quillet.Calls.back());
}

TEST_F(FootprintLinkDialog, OkChecksTheNameAndThePathAndStaysOpen) {
    // Both runs are refused at OK and then closed by the cancel that Run has queued, hence false.
    // Each leaves one message, in the order of the runs.
    EXPECT_FALSE(Run({{"PathRB", "1"}}, "OKBtn"));
    EXPECT_FALSE(Run({{"NameTE", ""}}, "OKBtn"));
    EXPECT_EQ((std::vector<std::string>{"Enter a library path", "Enter a footprint name"}), Boxes());
    EXPECT_EQ(0, Implementation().Writes);
}

TEST_F(FootprintLinkDialog, OkWritesTheImplementationOnce) {
    // Two old links, so the count of 1 below shows that they are replaced and not added to.
    Implementation().Links = {{"OLD", "Old.PcbLib", "PCBLib"}, {"OLD2", "", "PCBLib"}};
    EXPECT_TRUE(Run({{"AnyRB", "1"}, {"NameTE", "SO8"}, {"DescriptionTE", "Small"}}, "OKBtn"));
    // Name, description and links all change, yet they reach the server in a single write.
    EXPECT_EQ(1, Implementation().Writes);
    EXPECT_EQ("SO8", Implementation().ModelName);
    EXPECT_EQ("Small", Implementation().Description);
    ASSERT_EQ(1u, Implementation().Links.size());
    EXPECT_EQ("SO8", Implementation().Links[0].ModelName);
    EXPECT_EQ("", Implementation().Links[0].Location);  // "Any" stores no location
    EXPECT_EQ("PCBLib", Implementation().Links[0].Kind);
    EXPECT_FALSE(Implementation().UseIntegrated);

    // The same field that "Any" left empty now takes the file name.
    EXPECT_TRUE(Run({{"NameRB", "1"}, {"FileNameTE", "Smd.PcbLib"}}, "OKBtn"));
    EXPECT_EQ("Smd.PcbLib", Implementation().Links[0].Location);
}

TEST_F(FootprintLinkDialog, BrowseResultsLandInTheControls) {
    Quillet.BrowseName = "SOIC8";
    Quillet.BrowseLibraryFile = "C:\\Libs\\Smd.PcbLib";
    // The answer is built here and not through Run, as the action does the clicking and the dialog
    // is then closed by a result instead of a button.
    platform::TModalAnswer A;
    A.Form = "SchPCBLIBDialog";
    A.Action = [](platform::TCustomForm& F) {
        auto& D = dynamic_cast<TSchPCBLIBDialog&>(F);
        D.SelectBtn->Click();
        EXPECT_EQ("SOIC8", D.NameTE->Text());
        // The browser returned a full path; the box takes the file name from it, while the choice
        // stays on "Any".
        EXPECT_EQ("Smd.PcbLib", D.FileNameTE->Text());
        EXPECT_TRUE(D.AnyRB->Checked());
        D.PathRB->SetChecked(true);
        D.SelectBtn->Click();
        // Browsing while a path is chosen moves the choice to the library name, unlike the first
        // time, when "Any" was kept.
        EXPECT_TRUE(D.NameRB->Checked());
    };
    A.Result = platform::mrCancel;
    platform::TModalScript::Instance().Answer(A);
    EXPECT_FALSE(RunFootprintLinkDialog(ImplementationHandle, ComponentHandle, 0));
    // The first call is the search made on opening, so the browse is the second.
    EXPECT_EQ("Browse(PCBLib,any)", Quillet.Calls.at(1));
    // Mode 1 browses one library only.
    Quillet.Calls.clear();
    Run({}, "SelectBtn", {}, 1);
    EXPECT_EQ("Browse(PCBLib,one)", Quillet.Calls.at(1));
}

TEST_F(FootprintLinkDialog, LibraryServerFailuresAreShownAndTheDialogStaysUsable) {
    // Set before the dialog opens, so the first search already fails. OK is still accepted, since
    // it asks for a name and, where needed, a path, but not for a footprint that was found.
    Quillet.Fail = true;
    EXPECT_TRUE(Run({{"NameTE", "SO8"}}, "OKBtn"));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ("The integrated library server failed to find the footprint", Boxes().front());
    EXPECT_EQ("SO8", Implementation().ModelName);
}

TEST_F(FootprintLinkDialog, WithoutTheSchematicServerNothingIsReadOrWritten) {
    // From here on the state reference must not be used, so this test checks nothing but the
    // dialog's answer. SetUp could still fill the state, as the library was loaded then.
    KelsorLibrary.Reset();
    // Bound again after the library is let go, so that the dialog does not work with entry points
    // found earlier.
    BindSchematicApi();
    EXPECT_TRUE(Run({{"NameTE", "SO8"}}, "OKBtn"));  // the write fails silently
}

}  // namespace
