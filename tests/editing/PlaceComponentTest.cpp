// The Place Component and Choose Component dialogs over a table-driven fake of the library
// server's six calls, and PlaceComponent over a footprint library written by the module's own
// writer: the footprint list of a library component, the kept choices, the footprint source
// text, OK without a footprint, the designator filter, a placed footprint and a refused one.
#include "editing/PlaceComponent.h"

#include "ModuleDefaults.h"
#include "ScriptedSteps.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEdit.h"
#include "editing/OtherEditors.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "services/editing/EditingCommandServices.h"
#include "services/server/LibraryManagerServices.h"

#include <map>

using namespace trazelle;
using namespace platform;
using editing_test::StepFixture;

// The text drawing of the dialog picture keeps fontconfig's caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// The library server's answers, one table per call.
class TFakeLibraryManager : public TLibraryManagerServices {
public:
    // Both parts can carry information on their own: FindFootprint fills both, but decides whether
    // the footprint was found by File alone.
    struct TFound {
        std::string Library, File;
    };
    std::map<std::string, TFound> Footprints;  // footprint -> its library and file
    std::map<std::string, std::string> LibRefs;  // library reference -> its library
    // Keyed by library reference and library together. The position in the vector is the index
    // that FootprintName takes, and so the order in which the dialog lists the names.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> ComponentFootprints;
    // What the browses choose (an empty footprint: the user cancelled).
    TFound BrowsedFootprintAt;
    std::string BrowsedFootprint;
    std::string BrowsedLibRef, BrowsedComponentFootprint, BrowsedComponentFile, BrowsedComponentLibrary;
    std::vector<std::string> Calls;

    // A cancelled browse is not a no-op here: all three arguments are overwritten with empty
    // strings. The form therefore has to test the footprint for empty before it takes anything
    // over.
    void BrowseFootprint(std::string& Footprint, std::string& File, std::string& Library) override {
        Calls.push_back("BrowseFootprint");
        Footprint = BrowsedFootprint;
        File = BrowsedFootprintAt.File;
        Library = BrowsedFootprintAt.Library;
    }
    // Like BrowseFootprint, it writes all its outputs whatever the tables hold. The values come
    // from fields of their own, so a test can prepare both browses side by side.
    void BrowseLibraryComponent(std::string& LibRef, std::string& Footprint, std::string& File,
                                std::string& Library) override {
        Calls.push_back("BrowseLibraryComponent");
        LibRef = BrowsedLibRef;
        Footprint = BrowsedComponentFootprint;
        File = BrowsedComponentFile;
        Library = BrowsedComponentLibrary;
    }
    // An unknown reference gives an empty string. The lookup is exact, including case, because the
    // key goes straight into a std::map.
    std::string FindLibraryOfLibReference(std::string_view LibRef) override {
        Calls.push_back("FindLibrary " + std::string(LibRef));
        auto I = LibRefs.find(std::string(LibRef));
        return I == LibRefs.end() ? std::string() : I->second;
    }
    // A miss clears both outputs, so nothing from an earlier lookup survives in the caller's
    // strings. An entry that has a library but no file also counts as not found.
    bool FindFootprint(std::string_view Footprint, std::string& Library, std::string& File) override {
        Calls.push_back("FindFootprint " + std::string(Footprint));
        auto I = Footprints.find(std::string(Footprint));
        Library = I == Footprints.end() ? std::string() : I->second.Library;
        File = I == Footprints.end() ? std::string() : I->second.File;
        return !File.empty();
    }
    // The shared lookup behind FootprintCount and FootprintName. It returns a pointer into the
    // map, or null when this pair of reference and library has no entry; the right reference with
    // the wrong library is a miss too.
    const std::vector<std::string>* Names(std::string_view Ref, std::string_view Lib) const {
        auto I = ComponentFootprints.find({std::string(Ref), std::string(Lib)});
        return I == ComponentFootprints.end() ? nullptr : &I->second;
    }
    Integer FootprintCount(std::string_view Ref, std::string_view Lib) override {
        const auto* N = Names(Ref, Lib);
        return N ? Integer(N->size()) : 0;
    }
    std::string FootprintName(std::string_view Ref, std::string_view Lib, Integer Index) override {
        const auto* N = Names(Ref, Lib);
        // The sign is checked before the cast, since a negative Index would become a huge unsigned
        // number. An unknown pair and an index outside the list both give an empty name.
        return N && Index >= 0 && std::size_t(Index) < N->size() ? (*N)[std::size_t(Index)] : std::string();
    }
};

// Puts the fake library server and the scripted dialogs in place around every test. The editor
// table, the services, the dialog choices and the message transcript live outside the fixture
// object, so SetUp starts them afresh and TearDown gives back what was installed.
class PlaceComponentTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        CreateEditorTable();
        // The dialog remembers its last library file beyond the life of a form, so without this
        // reset a test could start from what an earlier one chose. TearDown resets it again for
        // the tests that follow.
        ResetComponentDialogChoices();
        // The server gets the address of a fixture member, so TearDown has to uninstall it before
        // the fixture is destroyed.
        InstallLibraryManagerServices(&Manager);
        // Drops answers an earlier test may have left queued; a leftover one could otherwise
        // answer a dialog that this test expects to be cancelled.
        TModalScript::Instance().Reset();
        TModalScript::Instance().SetHeadless(true);
        // Said searches the whole transcript, so messages from before this test have to go first.
        ClearMessageTranscript();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        View->SetLayerShown(eTopLayer, true);
        View->SetLayerShown(eMultiLayer, true);
    }
    void TearDown() override {
        TModalScript::Instance().Reset();
        TModalScript::Instance().SetHeadless(false);
        ResetLibraryManagerServices();
        ResetComponentDialogChoices();
        FreeEditorTable();
        // The base fixture is taken down last, after everything that SetUp built on top of it.
        StepFixture::TearDown();
    }
    TComp* AddComp(const char* Designator) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        Board->AddPrimitive(C);
        return C;
    }
    // True when a message with exactly this text was shown at any point since SetUp. Part of a
    // text does not match, and neither order nor number is checked.
    bool Said(const std::string& Text) {
        for (const TTranscriptEntry& E : MessageTranscript())
            if (E.Text == Text) return true;
        return false;
    }
    TFakeLibraryManager Manager;
};

TEST_F(PlaceComponentTest, ALibraryComponentListsItsFootprintsWithTheCurrentOnePreselected) {
    Manager.LibRefs["74HC00"] = "Logic.IntLib";
    Manager.ComponentFootprints[{"74HC00", "Logic.IntLib"}] = {"DIP14", "SO14", "TSSOP14"};
    // "so14" finds SO14 at index 1 although the case differs. "QFN" is not among the three names,
    // so the selection falls back to index 0 and the footprint becomes DIP14.
    struct TCase {
        const char* Pattern;
        Integer Index;
        const char* Footprint;
    } Cases[] = {{"so14", 1, "SO14"}, {"QFN", 0, "DIP14"}};
    for (const TCase& Case : Cases) {
        TComp Component;
        Component.Pattern.SetText(Case.Pattern);
        TPlaceComponentForm Form(nullptr, Board.get(), &Component);
        Form.Prepare();
        // The component carries no source library reference, so the form opens in footprint mode;
        // with a reference it opens in component mode, as the picture test below shows.
        EXPECT_FALSE(Form.ComponentMode());
        EXPECT_EQ(Form.PatternCombo->Items().Count(), 0);  // no library reference yet
        Form.LibRefEditBox->SetText("74HC00");
        // The event handlers are called by hand, in the order a user would cause them. The fake
        // keeps its names per reference and library, so the list stays empty until the library of
        // 74HC00 is known.
        Form.LibRefEditBoxExit();
        Form.ComponentRadio->SetChecked(true);
        Form.PlacementRadioClick();
        EXPECT_EQ(Form.PatternCombo->Items().Count(), 3);
        EXPECT_EQ(Form.PatternCombo->ItemIndex(), Case.Index) << Case.Pattern;
        EXPECT_EQ(Form.Footprint, Case.Footprint);
        EXPECT_EQ(Form.ComponentLibraryName, "Logic.IntLib");
        // In component mode the list takes the place of the free text box, and only one of the two
        // is visible.
        EXPECT_TRUE(Form.PatternCombo->Visible());
        EXPECT_FALSE(Form.PatternEditBox->Visible());
    }
}

TEST_F(PlaceComponentTest, TheBrowsesTakeWhatTheUserChoseAndACancelledBrowseChangesNothing) {
    TComp Component;
    Component.Pattern.SetText("DIP8");
    TPlaceComponentForm Form(nullptr, Board.get(), &Component);
    Form.Prepare();
    // BrowsedFootprint is still empty at this point, so the fake hands back three empty strings,
    // none of which may reach the form.
    Form.BtnBrowseFootprintClick();  // cancelled: the footprint stays
    EXPECT_EQ(Form.PatternEditBox->Text(), "DIP8");
    EXPECT_EQ(Form.Footprint, "DIP8");
    Manager.BrowsedFootprint = "SOIC8";
    Manager.BrowsedFootprintAt = {"Ics.IntLib", "/libs/Ics.PcbLib"};
    Form.BtnBrowseFootprintClick();
    EXPECT_EQ(Form.PatternEditBox->Text(), "SOIC8");
    EXPECT_EQ(Form.FootprintFileName, "/libs/Ics.PcbLib");
    EXPECT_EQ(Form.LibraryName, "Ics.IntLib");

    Manager.BrowsedLibRef = "LM358";
    Manager.BrowsedComponentFootprint = "SO8";
    Manager.BrowsedComponentFile = "/libs/Amps.PcbLib";
    Manager.BrowsedComponentLibrary = "Amps.IntLib";
    // SO8 is put second on purpose: index 1 below can only come from matching the browsed
    // footprint, as the fallback would select index 0.
    Manager.ComponentFootprints[{"LM358", "Amps.IntLib"}] = {"DIP8", "SO8"};
    Form.ComponentRadio->SetChecked(true);
    Form.PlacementRadioClick();
    Form.BtnBrowseComponentClick();
    EXPECT_EQ(Form.LibRefEditBox->Text(), "LM358");
    EXPECT_EQ(Form.PatternCombo->ItemIndex(), 1);
    // OK only settles the modal result; Store then writes the choices into the component. The
    // assertion between them stops the test before Store if OK was refused.
    Form.BtnOKClick();
    ASSERT_EQ(Form.ModalResult(), mrOk);
    Form.Store();
    EXPECT_EQ(Component.SourceLibReference, "LM358");
    EXPECT_EQ(Component.SourceComponentLibrary, "Amps.IntLib");
    // No footprint table is filled in this test, so the file and library in this text must come
    // from the component browse. They also replace the Ics values of the earlier footprint browse.
    EXPECT_EQ(Component.Pattern.GetText(), "FileName=/libs/Amps.PcbLib|FootPrint=SO8|QuilletName=Amps.IntLib");
}

TEST_F(PlaceComponentTest, OKStoresTheFootprintSourceAndTheNextDialogOffersTheLastChoice) {
    // The library is given with a Windows path and the expected text has only Passives.IntLib: the
    // folder is dropped from the library name, while the footprint file keeps its full path.
    Manager.Footprints["R0805"] = {"C:\\Libs\\Passives.IntLib", "/libs/Passives.PcbLib"};
    TComp Component;
    Component.Designator->SetText("R1");
    TModalScript::Instance().Answer(
        {"PlaceComponentForm", {{"PatternEditBox", "R0805"}, {"CommentEditBox", "10k"}}, nullptr, "btnOK"});
    ASSERT_TRUE(RunPlaceComponentDialog(*Board, Component));
    EXPECT_EQ(Component.Pattern.GetText(),
              "FileName=/libs/Passives.PcbLib|FootPrint=R0805|QuilletName=Passives.IntLib");
    EXPECT_EQ(Component.Comment->GetText(), "10k");
    // The footprint was typed in footprint mode, so no library reference is stored with it.
    EXPECT_TRUE(Component.SourceLibReference.empty());
    // The next dialog starts from the source text and the library file chosen last time.
    TPlaceComponentForm Again(nullptr, Board.get(), &Component);
    // Prepare has to take the stored text apart again: the edit box shows the bare name R0805, not
    // the whole FileName, FootPrint and QuilletName text.
    Again.Prepare();
    EXPECT_EQ(Again.PatternEditBox->Text(), "R0805");
    EXPECT_EQ(Again.FootprintFileName, "/libs/Passives.PcbLib");
    EXPECT_EQ(Again.LibraryName, "Passives.IntLib");
    // This component has no source text of its own, so the file name below can only come from the
    // choice kept from the last dialog.
    TComp Fresh;
    TPlaceComponentForm Next(nullptr, Board.get(), &Fresh);
    Next.Prepare();
    EXPECT_EQ(Next.FootprintFileName, "/libs/Passives.PcbLib");
}

TEST_F(PlaceComponentTest, AFootprintTheServerDoesNotFindIsKeptPlainAndNoneIsRefused) {
    TComp Component;
    TModalScript::Instance().Answer({"PlaceComponentForm", {{"PatternEditBox", "SOT23"}}, nullptr, "btnOK"});
    ASSERT_TRUE(RunPlaceComponentDialog(*Board, Component));
    // The fake has no entry for SOT23, so there is no file or library to record and the pattern is
    // the bare name instead of the three-part text.
    EXPECT_EQ(Component.Pattern.GetText(), "SOT23");
    // Without a footprint OK says so and the dialog stays.
    TComp Empty;
    Empty.Pattern.SetText("");
    TPlaceComponentForm Form(nullptr, Board.get(), &Empty);
    Form.Prepare();
    Form.BtnOKClick();
    EXPECT_EQ(Form.ModalResult(), mrNone);
    EXPECT_TRUE(Said("Enter a footprint."));
    // Without the library server the browse chooses nothing and the list stays empty.
    ResetLibraryManagerServices();
    Form.PatternEditBox->SetText("DIP8");
    Form.BtnBrowseFootprintClick();
    EXPECT_EQ(Form.PatternEditBox->Text(), "DIP8");
    Form.FillFootprintList();
    EXPECT_EQ(Form.PatternCombo->Items().Count(), 0);
}

TEST_F(PlaceComponentTest, ChooseComponentFiltersByDesignatorAndTakesAnExactNameWithoutASelection) {
    // The lower-case r2 is there to show that the filter ignores case. "R1" leaves R1, R10 and
    // R11; "r" leaves those three and r2 and drops C1.
    for (const char* D : {"R1", "R10", "R11", "C1", "r2"}) AddComp(D);
    TChooseComponentForm Form(nullptr, Board.get());
    EXPECT_EQ(Form.List_Components->Items().Count(), 5);
    Form.Edit_Component->SetText("R1");
    EXPECT_EQ(Form.List_Components->Items().Count(), 3);
    Form.Edit_Component->SetText("r");
    EXPECT_EQ(Form.List_Components->Items().Count(), 4);
    // Nothing is selected in the list, so the typed text has to name a component by itself. "c1"
    // finds C1 regardless of case, and "U9" below matches none and gives null.
    Form.Edit_Component->SetText("c1");
    ASSERT_NE(Form.ChosenComponent(), nullptr);
    EXPECT_EQ(Form.ChosenComponent()->Designator->GetText(), "C1");
    Form.Edit_Component->SetText("U9");
    EXPECT_EQ(Form.ChosenComponent(), nullptr);

    // OK with the movement choice: the next move brings the component to the cursor.
    TModalScript::Instance().Answer(
        {"ChooseComponentForm", {{"Edit_Component", "r10"}, {"RadioGroup_Movement", "#2"}}, nullptr, "Button_OK"});
    TComp* Chosen = ChooseComponentByName(*Board, View);
    ASSERT_NE(Chosen, nullptr);
    EXPECT_EQ(Chosen->Designator->GetText(), "R10");
    // Entry "#2" of the movement group arrives here as the number 2. The variable is global and
    // TearDown does not touch it, so the test sets it back itself.
    EXPECT_EQ(LocationStartMode, 2);
    LocationStartMode = 0;
}

// A picture of the dialog in component mode with a footprint list, saved under the build
// folder.
TEST_F(PlaceComponentTest, TheDialogDrawsItsControls) {
    Manager.LibRefs["74HC00"] = "Logic.IntLib";
    Manager.ComponentFootprints[{"74HC00", "Logic.IntLib"}] = {"DIP14", "SO14"};
    TComp Component;
    Component.Designator->SetText("U7");
    Component.Comment->SetText("74HC00");
    // The pattern is in the three-part form that Store writes, so the list must show the name
    // after FootPrint, SO14, which is the second entry and not the fallback.
    Component.Pattern.SetText("FileName=Logic.PcbLib|FootPrint=SO14|QuilletName=Logic.IntLib");
    // The reference and library are what make Prepare open in component mode and find the two
    // names in the fake.
    Component.SourceLibReference = "74HC00";
    Component.SourceComponentLibrary = "Logic.IntLib";
    TPlaceComponentForm Form(nullptr, Board.get(), &Component);
    Form.Prepare();
    EXPECT_TRUE(Form.ComponentMode());
    EXPECT_EQ(Form.PatternCombo->Text(), "SO14");
    std::filesystem::create_directories(TRAZELLE_PICTURE_DIR);
    const std::string File = std::string(TRAZELLE_PICTURE_DIR) + "/place-component-dialog.png";
    SaveControlImage(Form, File);
    // Checks that a picture of plausible size was written, not what it looks like. A missing file
    // fails the test too, since file_size throws.
    EXPECT_GT(std::filesystem::file_size(File), 1000u);
}

// The component template of the default primitives.
class TComponentTemplate : public editing_test::TModuleDefaults {
public:
    // Runs when the fixture object is constructed, before SetUp, so the default component already
    // has its designator when the commands are installed.
    TComponentTemplate() { Of<TComp>(eComponentObject).Designator->SetText("U1"); }
};

// PlaceComponent over a library file the module's own writer made.
class PlaceComponentProcessTest : public PlaceComponentTest {
protected:
    void SetUp() override {
        PlaceComponentTest::SetUp();
        // Components move on the component grid: on every mil here.
        Board->ComponentGridSizeX = Board->ComponentGridSizeY = Mil;
        InstallParameterRecordUnit();
        InstallFootprintLibraryLoader();
        RegisterPlaceComponentCommands();
        InstallEditingCommands();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char Template[] = "/tmp/placecompXXXXXX";
        Folder = mkdtemp(Template);
        File = Folder + "/parts.PcbLib";
        // The footprint is built on a board of its own, so its parts never show up among
        // Components(). Library and board end with SetUp, and the tests read the footprint back
        // from the file.
        TBoard LibraryBoard;
        TPCBComponentLibrary Library(&LibraryBoard, File);
        TLibComponent* F = Library.NewFootprint();
        F->SetName("R0805");
        // Two pads, four mils either side of the origin: the negative X gets the name 1, the
        // positive one 2. The tests recognise a complete footprint by its two children.
        for (Coord X : {-4 * Mil, 4 * Mil}) {
            auto* P = new TPad;
            P->SetName(X < 0 ? "1" : "2");
            P->X = X;
            P->Layer = eTopLayer;
            F->AddPrimitive(P);
        }
        SaveLibraryAsBinaryV5(Library);
        // Ties the name to the file just written, so a dialog that asks the server for R0805 is
        // led to a library that can really be loaded.
        Manager.Footprints["R0805"] = {"parts.IntLib", File};
    }
    void TearDown() override {
        ResetEditingCommands();
        SetPlaceComponentQuestion(nullptr);
        ResetFootprintLibraryLoader();
        ResetParameterRecordUnit();
        // Removes the folder with the library in it, after the library loader has been
        // uninstalled.
        std::filesystem::remove_all(Folder);
        PlaceComponentTest::TearDown();
    }
    std::vector<TComp*> Components() {
        std::vector<TComp*> Found;
        // The cast relies on ForEachComponent visiting nothing but components.
        Board->ForEachComponent([&](TPrimitive* P) { Found.push_back(static_cast<TComp*>(P)); });
        return Found;
    }
    // The PlaceComponent process in the view.
    bool Place(const std::string& Parameters) {
        TServiceCommand C;
        C.Process = "PlaceComponent";
        C.Board = Board.get();
        C.View = View;
        C.Parameters = Parameters;
        std::string Reply;
        // Run carries the interaction through before it returns, so the tests queue their dialog
        // answers, moves and clicks before they call Place. The reply text is not looked at.
        return EditingCommandServices().Run(C, Reply);
    }
    std::string Folder, File;
    TComponentTemplate Defaults;
};

TEST_F(PlaceComponentProcessTest, AFootprintFromTheLibraryIsPlacedWhereTheUserClicks) {
    // One answer only: it serves the first dialog, and the second finds none left and is
    // cancelled, which ends the command.
    TModalScript::Instance().Answer({"PlaceComponentForm", {{"PatternEditBox", "R0805"}}, nullptr, "btnOK"});
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(6 * Mil, 2 * Mil));
    ClickAt(At(6 * Mil, 2 * Mil));
    // Then the next one of the same footprint follows the cursor: Esc gives it up, and the
    // dialog that comes back is cancelled (nothing answers it).
    ASSERT_TRUE(Place(""));
    ASSERT_EQ(Components().size(), 1u);
    TComp* Placed = Components()[0];
    // The placed component has the plain footprint name, not the text with file and library that
    // the dialog stores.
    EXPECT_EQ(Placed->Pattern.GetText(), "R0805");
    EXPECT_EQ(Placed->ChildCount(), 2);
    // At() counts from C0, so the click at 6 and 2 mils should put the component at exactly those
    // offsets.
    EXPECT_EQ(Placed->X, C0 + 6 * Mil);
    EXPECT_EQ(Placed->Y, C0 + 2 * Mil);
    EXPECT_EQ(TModalScript::Instance().Shown().size(), 2u);
}

TEST_F(PlaceComponentProcessTest, ANamedFootprintIsPlacedWithoutTheDialogFirst) {
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    ClickAt(At(-3 * Mil, 4 * Mil));
    // No dialog answer is queued. If the dialog came first it would be cancelled and nothing
    // placed, so the one component found below must come from the file and footprint named here.
    ASSERT_TRUE(Place("FileName=" + File + "|Footprint=R0805"));
    ASSERT_EQ(Components().size(), 1u);
    EXPECT_EQ(Components()[0]->ChildCount(), 2);
    EXPECT_EQ(Components()[0]->X, C0 - 3 * Mil);
}

TEST_F(PlaceComponentProcessTest, AMissingFootprintIsReportedAndPlacedNowhere) {
    // QFN99 is neither in the fake's table nor in the written library, which holds R0805 alone.
    TModalScript::Instance().Answer({"PlaceComponentForm", {{"PatternEditBox", "QFN99"}}, nullptr, "btnOK"});
    // The command still reports success: a footprint that cannot be found is told to the user in a
    // message, not through the return value.
    ASSERT_TRUE(Place(""));
    EXPECT_TRUE(Components().empty());
    EXPECT_TRUE(Said("Component Not Found In Library"));
    // The dialog came back after the refusal and was given up.
    EXPECT_EQ(TModalScript::Instance().Shown().size(), 2u);
}

}  // namespace
