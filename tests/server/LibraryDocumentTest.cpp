// The footprint library document: its open and save roads on real version-5 files, its
// footprint processes, and the footprint rule check with its report.
#include "ServerFakes.h"
#include "formats/BoardFile34.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/Document.h"
#include "server/FootprintRuleCheck.h"
#include "server/IniUtil.h"
#include "server/LibraryPanel.h"
#include "server/Main.h"
#include "server/RT_ClientServerInterface.h"
#include "services/editing/EditingServices.h"
#include "services/server/ProcessControl.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace trazelle;

namespace {

// Internal units in one mil. The bare 1000000 used in some tests is therefore 100 mil.
constexpr Coord Mil = 10000;

// The host's file functions over the real file system.
extern "C" {
// Yes is -1 and no is 0, here and in the read-only query, where a successful access() means the
// file can be written and gives 0.
Integer TestExistSpecific(const char* Name) { return platform::FileExists(platform::ToPosixPath(Name)) ? -1 : 0; }
Integer TestIsFileReadOnly(const char* Name) { return access(platform::ToPosixPath(Name).c_str(), W_OK) == 0 ? 0 : -1; }
// The name part without its extension, as the host answers it.
void TestExtractFileName(const char* Path, char* Buffer) {
    // "C:\X\Parts.PcbLib" becomes "Parts". Without a backslash the whole text is the name, and
    // without a dot rfind gives npos, so nothing is cut off.
    const char* Cut = std::strrchr(Path, '\\');
    std::string Name = Cut ? Cut + 1 : Path;
    std::strcpy(Buffer, Name.substr(0, Name.rfind('.')).c_str());
}
}
void* TestHostExport(const char* Name) {
    static const std::map<std::string, void*> Exports = {
        {"ClientAPI_ExistSpecific", reinterpret_cast<void*>(&TestExistSpecific)},
        {"ClientAPI_IsFileReadOnly", reinterpret_cast<void*>(&TestIsFileReadOnly)},
        {"ClientAPI_ExtractFileNameFromPath", reinterpret_cast<void*>(&TestExtractFileName)},
    };
    // A name outside the table gives null, so the module sees a host that lacks that function.
    const auto It = Exports.find(Name);
    return It == Exports.end() ? nullptr : It->second;
}

// The module clipboard as far as footprints go.
class TFakeClipboard : public TEditingServices {
public:
    // Owns the copies. The list is typed as TPrimitive, but each entry comes from replicating a
    // component, which is what makes the casts to TComp valid.
    std::vector<std::unique_ptr<TPrimitive>> Held;
    int Clears = 0;
    ~TFakeClipboard() override { Clear(); }
    void Clear() {
        // The children of each copy are freed first, while the component that lists them still
        // exists.
        for (auto& P : Held) static_cast<TComp&>(*P).FreeAllPrimitives();
        Held.clear();
    }
    bool ClipboardClear() override {
        // Counts only the clears asked for through the service; the destructor calls Clear
        // directly and leaves the count alone.
        ++Clears;
        Clear();
        return true;
    }
    bool ClipboardAddComponentCopy(const TComp& C) override {
        Held.push_back(C.Replicate(false));
        return true;
    }
    // Hands out borrowed pointers and keeps the ownership in Held. A paste has to work on copies,
    // or the next Clear would free footprints that a library is using.
    bool ClipboardGetComponents(std::vector<TComp*>& List) override {
        for (auto& P : Held) List.push_back(static_cast<TComp*>(P.get()));
        return true;
    }
};

class LibraryDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("libdoc");
        // Set before the module units start, so that settings they look for are sought in the
        // temporary folder.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        BindClientApi([](const char* Name) { return TestHostExport(Name); });
        File = Folder + "\\Parts.PcbLib";
        // The flag is global and a failed load sets it, so it must not carry over from an earlier
        // test.
        AbortFlag = false;
    }
    void TearDown() override {
        // A test's fake clipboard is a local that is already gone here, so the service pointer to
        // it is dropped before the units shut down.
        ResetEditingServices();
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        std::error_code Ec;
        // With the error code given, a folder that cannot be removed does not throw out of the
        // teardown.
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
    }

    // Expect is the result the load must have. The document is returned either way, so a test can
    // also look at what a failed load left behind.
    ComPtr<TPCBLibDocument> Open(const std::string& Name, bool Expect = true) {
        auto D = CreateServerObject<TPCBLibDocument>(nullptr, Name, "PCBLIB");
        EXPECT_EQ(D->LoadFromFile(), Expect);
        return D;
    }
    // Calls a process through its member pointer with a null interface. P is a copy made for this
    // call, and the text is returned as the process left it.
    static std::string Run(TPCBLibDocument& D, void (TDocument::*Op)(IUnknown*, std::string&), std::string P = {}) {
        (D.*Op)(nullptr, P);
        return P;
    }
    // Gives the names in the library's own order, in which new footprints come last, and in their
    // stored letter case. The panel's rows are sorted and upper case instead.
    static std::vector<std::string> Names(TPCBLibDocument& D) {
        std::vector<std::string> List;
        for (const auto& F : D.GetComponentLibrary()->Footprints) List.push_back(F->GetName());
        return List;
    }
    static std::string Posix(const std::string& Name) { return platform::ToPosixPath(Name); }
    static std::string ReadText(const std::string& Name) {
        // Binary mode keeps the carriage returns, which the report test compares line by line.
        std::ifstream In(Posix(Name), std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

    std::string Folder, File;
};

// ---- Footprints made in the tests ---------------------------------------------------------------

TPad* AddPad(TGroup& F, std::string_view Name, Coord X, Coord Y, TLayer Layer = eMultiLayer) {
    auto* P = new TPad();
    P->SetName(Name);
    P->X = X;
    P->Y = Y;
    P->Layer = Layer;
    F.AddPrimitive(P);
    return P;
}

TTrack* AddTrack(TGroup& F, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer = eTopLayer) {
    auto* T = new TTrack();
    T->X1 = X1;
    T->Y1 = Y1;
    T->X2 = X2;
    T->Y2 = Y2;
    T->Layer = Layer;
    F.AddPrimitive(T);
    return T;
}

// Names the footprint directly and not through the CreateComponent process, which would make the
// name unique. The rule check needs this to get two footprints with clashing names.
TLibComponent* NewFootprint(TPCBComponentLibrary& L, std::string_view Name) {
    TLibComponent* F = L.NewFootprint();
    F->SetName(Name);
    return F;
}

}  // namespace

// ---- Open and save ------------------------------------------------------------------------------------

TEST_F(LibraryDocuments, AMissingFileOpensAsOneEmptyFootprintAndTheSaveCreatesIt) {
    // The folder is new, so there is no such file, and yet the load must succeed. The library is
    // not left without a footprint, and the one it gets does not count as a change.
    const ComPtr<TPCBLibDocument> D = Open(File);
    EXPECT_EQ(Names(*D), std::vector<std::string>{"PCBComponent_1"});
    EXPECT_FALSE(D->GetBoard()->Modified);
    EXPECT_TRUE(D->GetBoard()->Loaded);
    // The panel lists the footprints in upper case.
    EXPECT_EQ(D->GetLibraryPanel()->GetCurrentComponentName(), "PCBCOMPONENT_1");

    // Edited and saved, the file opens again with what was saved.
    std::string P = "FootPrint=DIP8";
    D->CreateComponent(nullptr, P);
    TLibComponent* Dip = D->GetComponentLibrary()->FindFootprint("DIP8");
    ASSERT_EQ(D->GetComponentLibrary()->Current, Dip);
    auto* Pad = new TPad();
    Pad->SetName("1");
    // Positions on the library board are absolute, and its reference point is at
    // LibraryBoardOrigin, not at zero. The pad is thus 100 mil right of and above the footprint's
    // reference.
    Pad->X = Pad->Y = LibraryBoardOrigin + 100 * Mil;
    Pad->SetBoard(D->GetBoard());
    D->GetBoard()->AddPrimitive(Pad);  // drawn on the library board
    EXPECT_TRUE(D->GetBoard()->Modified);
    ASSERT_TRUE(D->SaveToFile("PCB 5.0 Library File"));
    EXPECT_FALSE(D->GetBoard()->Modified);
    EXPECT_TRUE(IsLibraryFileV5(File));

    const ComPtr<TPCBLibDocument> Again = Open(File);
    std::vector<std::string> Read = Names(*Again);
    // Sorted because this test sets no rule for the order in which a saved library comes back.
    std::sort(Read.begin(), Read.end());
    EXPECT_EQ(Read, (std::vector<std::string>{"DIP8", "PCBComponent_1"}));
    EXPECT_FALSE(Again->GetBoard()->Modified);
    TLibComponent* Back = Again->GetComponentLibrary()->FindFootprint("DIP8");
    // Selecting puts the footprint's primitives on the board, so the pad can be found there and
    // carries absolute coordinates again.
    Again->GetComponentLibrary()->SelectComponentByName("DIP8");
    EXPECT_EQ(PadNamesOnBoard(*Again->GetBoard()), std::vector<std::string>{"1"});
    std::vector<TPrimitive*> Kids;
    Back->ForEachChild([&](TPrimitive* C) { Kids.push_back(C); });
    ASSERT_EQ(Kids.size(), 1u);
    EXPECT_EQ(Kids[0]->GetX(), LibraryBoardOrigin + 100 * Mil);  // on the board again, at its place
}

TEST_F(LibraryDocuments, AnUnreadableFileFailsTheOpenAndIsNeverWrittenOver) {
    std::ofstream(Posix(File)) << "not a library at all";
    const ComPtr<TPCBLibDocument> D = Open(File, false);
    EXPECT_TRUE(AbortFlag);
    const auto Boxes = platform::MessageTranscript();
    ASSERT_FALSE(Boxes.empty());
    // A result of 0 from rfind with start 0 means that the text begins with this message; whatever
    // reason follows the path is left open.
    EXPECT_EQ(Boxes.back().Text.rfind("File Error - Failed to load " + platform::ShownPath(File), 0), 0u)
        << Boxes.back().Text;
    EXPECT_EQ(ReadText(File), "not a library at all");

    // A reload that fails leaves the footprints the document held.
    const ComPtr<TPCBLibDocument> Good = Open(Folder + "\\Good.PcbLib");
    std::string P = "FootPrint=KEPT";
    Good->CreateComponent(nullptr, P);
    ASSERT_TRUE(Good->SaveToFile(""));
    std::ofstream(Posix(Folder + "\\Good.PcbLib"), std::ios::trunc) << "damaged";
    AbortFlag = false;
    EXPECT_FALSE(Good->LoadFromFile());
    // Both names and their order survive, so the load must not empty the library before it knows
    // that the file can be read.
    EXPECT_EQ(Names(*Good), (std::vector<std::string>{"PCBComponent_1", "KEPT"}));
}

TEST_F(LibraryDocuments, TheKindTextChoosesTheWriterAndRefusalsKeepTheLibraryModified) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    D->GetBoard()->SetModified();
    EXPECT_TRUE(D->SaveToFile("PCB 4.0 Library File"));
    EXPECT_TRUE(IsOlderLibraryFile(File, 4));
    // A file of the older format opens through its reader.
    EXPECT_EQ(Names(*Open(File)), std::vector<std::string>{"PCBComponent_1"});
    // Each save here replaces the same file, and the checks after it read the version from the
    // file itself, not from its name.
    EXPECT_TRUE(D->SaveToFile("PCB 3.0 Library File"));
    EXPECT_TRUE(IsOlderLibraryFile(File, 3));
    EXPECT_FALSE(IsLibraryFileV5(File));
    // Any other kind writes version 5.
    EXPECT_TRUE(D->SaveToFile("PCB 4.0 Binary File"));
    EXPECT_TRUE(IsLibraryFileV5(File));

    // A version-4 save that cannot write its file (a folder stands there) fails with the
    // reason in one box, and the library stays modified.
    const std::string Blocked = Folder + "\\Blocked.lib";
    std::filesystem::create_directory(Posix(Blocked));
    // The open still succeeds with a folder of that name in the way, so the failure below belongs
    // to the save alone.
    const ComPtr<TPCBLibDocument> B = Open(Blocked);
    B->GetBoard()->SetModified();
    // Drops the earlier messages, so the count of one below covers just this save.
    platform::ClearMessageTranscript();
    EXPECT_FALSE(B->SaveToFile("PCB 4.0 Library File"));
    EXPECT_TRUE(B->GetBoard()->Modified);
    const std::vector<platform::TTranscriptEntry> Told = platform::MessageTranscript();
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_EQ(Told[0].Text.rfind("File Error - Failed to save " + platform::ShownPath(Blocked), 0), 0u) << Told[0].Text;

    // Inside a process, and for a read-only file, nothing is written.
    struct TDepth : TProcessControl {
        Integer GetProcessDepth() override { return 1; }
    } Depth;
    // A depth of 1 stands for a running process. Depth is a local, so it is taken out again right
    // after the refused save, which also lets the next check fail for the read-only file alone.
    InstallProcessControl(&Depth);
    EXPECT_FALSE(D->SaveToFile(""));
    ResetProcessControl();
    std::filesystem::permissions(Posix(File), std::filesystem::perms::owner_read);
    if (access(Posix(File).c_str(), W_OK) != 0) {  // (root writes anyway)
        EXPECT_FALSE(D->SaveToFile(""));
        EXPECT_TRUE(AbortFlag);
        EXPECT_TRUE(D->GetBoard()->Modified);
    }
}

// ---- Footprint processes ---------------------------------------------------------------------------------

// The started module reads and writes the earlier library editions with its own writers: a
// library saved as version 4 or 3 opens again with its footprints and their pads.
TEST_F(LibraryDocuments, LibrariesSavedInTheEarlierVersionsOpenAgain) {
    for (const char* Kind : {"PCB 4.0 Library File", "PCB 3.0 Library File"}) {
        SCOPED_TRACE(Kind);
        // Kind[4] is the version digit: "PCB " takes the places 0 to 3. Each version gets a file
        // of its own, so neither round reads what the other wrote.
        const std::string Name = Folder + (Kind[4] == '4' ? "\\V4.lib" : "\\V3.lib");
        const ComPtr<TPCBLibDocument> D = Open(Name);
        // Added next to the empty footprint the open made, so the file holds two; the loop below
        // skips the one that is not DIP8.
        TLibComponent* F = NewFootprint(*D->GetComponentLibrary(), "DIP8");
        AddPad(*F, "1", 0, 0);
        AddPad(*F, "2", 1000000, 0);
        D->GetBoard()->SetModified();
        ASSERT_TRUE(D->SaveToFile(Kind));
        const ComPtr<TPCBLibDocument> Again = Open(Name);
        const std::vector<std::string> Got = Names(*Again);
        ASSERT_NE(std::find(Got.begin(), Got.end(), "DIP8"), Got.end());
        for (const auto& Footprint : Again->GetComponentLibrary()->Footprints) {
            if (Footprint->GetName() != "DIP8") continue;
            Integer Pads = 0;
            // The comparison adds 1 for a pad and 0 for anything else.
            Footprint->ForEachChild([&](TPrimitive* P) { Pads += P->ObjectId == ePadObject; });
            EXPECT_EQ(Pads, 2);
        }
    }
}

TEST_F(LibraryDocuments, NewNamesAreMadeUniqueAndRenamesUpperCase) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    // The first keeps its name, the second gets " - duplicate", and only from the third on is a
    // number added, starting at 1.
    for (int I = 0; I < 4; ++I) Run(*D, &TDocument::CreateComponent, "FootPrint=Soic8");
    EXPECT_EQ(Names(*D), (std::vector<std::string>{"PCBComponent_1", "Soic8", "Soic8 - duplicate", "Soic8 - duplicate1",
                                                   "Soic8 - duplicate2"}));
    EXPECT_TRUE(D->GetBoard()->Modified);

    TPCBLibPanel& Panel = *D->GetLibraryPanel();
    // The rename works on the panel's current row. The row reads "SOIC8", so the name given here
    // must be found whatever its letter case.
    Panel.SelectComponentByName("Soic8");
    Run(*D, &TDocument::ChangeComponentName, "COMPONENTNAME=qfp44");
    EXPECT_EQ(Names(*D)[1], "QFP44");
    EXPECT_EQ(Panel.GetCurrentComponentName(), "QFP44");
    // Its own name again counts as taken.
    Run(*D, &TDocument::ChangeComponentName, "COMPONENTNAME=QFP44");
    EXPECT_EQ(Names(*D)[1], "QFP44 - duplicate");
    Run(*D, &TDocument::ChangeComponentName, "COMPONENTNAME= ");  // no name: nothing
    EXPECT_EQ(Names(*D)[1], "QFP44 - duplicate");
    // Without the name the user is asked; a cancel changes nothing.
    platform::TModalScript::Instance().Answer(
        {.Form = "StringEditDialog", .Values = {}, .Action = {}, .Button = "Button2"});
    Run(*D, &TDocument::ChangeComponentName);
    EXPECT_EQ(Names(*D)[1], "QFP44 - duplicate");
}

TEST_F(LibraryDocuments, NavigationStaysWithinTheListAndGotoNeedsAName) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    // A created footprint becomes the current one, so the walk starts at C, the middle of the
    // three sorted rows, and one step forward already reaches the last.
    Run(*D, &TDocument::CreateComponent, "FootPrint=B");
    Run(*D, &TDocument::CreateComponent, "FootPrint=C");
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    auto Current = [&] { return L.Current ? L.Current->GetName() : std::string("(none)"); };

    // The panel's rows are sorted by name: B, C, PCBCOMPONENT_1.
    Run(*D, &TDocument::NextComponent);
    EXPECT_EQ(Current(), "PCBComponent_1");
    Run(*D, &TDocument::NextComponent);
    EXPECT_EQ(Current(), "PCBComponent_1");  // the last row stays the last
    Run(*D, &TDocument::FirstComponent);
    EXPECT_EQ(Current(), "B");
    Run(*D, &TDocument::PreviousComponent);
    EXPECT_EQ(Current(), "B");
    Run(*D, &TDocument::NextComponent);
    EXPECT_EQ(Current(), "C");
    Run(*D, &TDocument::LastComponent);
    EXPECT_EQ(Current(), "PCBComponent_1");

    // Without a FootPrint key the process leaves the current footprint alone.
    Run(*D, &TDocument::GotoLibraryComponent, "HardFocus=TRUE");
    EXPECT_EQ(Current(), "PCBComponent_1");
    Run(*D, &TDocument::GotoLibraryComponent, "FootPrint=b");
    EXPECT_EQ(Current(), "B");
    EXPECT_EQ(D->GetLibraryPanel()->GetCurrentComponentName(), "B");
    // The panel's own form of the parameter, spaces around "=".
    Run(*D, &TDocument::GotoLibraryComponent, "FootPrint = c");
    EXPECT_EQ(Current(), "C");
}

TEST_F(LibraryDocuments, DeletingNeverRemovesTheLastFootprintAndAsksOnlyWithoutAName) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    // The name matches, but it is the only footprint, so the delete is refused.
    Run(*D, &TDocument::DeleteComponentFromLibrary, "FootPrint=PCBComponent_1");
    EXPECT_EQ(Names(*D).size(), 1u);

    Run(*D, &TDocument::CreateComponent, "FootPrint=B");
    Run(*D, &TDocument::CreateComponent, "FootPrint=C");
    // The current row's footprint, after the user's answer.
    platform::ScriptMessageAnswer(platform::IDNO);
    Run(*D, &TDocument::DeleteComponentFromLibrary);
    EXPECT_EQ(Names(*D).size(), 3u);
    platform::ScriptMessageAnswer(platform::IDYES);
    Run(*D, &TDocument::DeleteComponentFromLibrary);
    // C was created last and so was the current row; the delete without a name took it.
    EXPECT_EQ(Names(*D), (std::vector<std::string>{"PCBComponent_1", "B"}));
    // The row above took its place.
    EXPECT_EQ(D->GetComponentLibrary()->Current->GetName(), "B");
    // Comparing the message count before and after shows that a delete by name asks nothing. The
    // name given is in lower case and still matches.
    const std::size_t Asked = platform::MessageTranscript().size();
    Run(*D, &TDocument::DeleteComponentFromLibrary, "FootPrint=pcbcomponent_1");
    EXPECT_EQ(Names(*D), std::vector<std::string>{"B"});
    EXPECT_EQ(platform::MessageTranscript().size(), Asked);
}

TEST_F(LibraryDocuments, FootprintsCopyToTheClipboardAndPasteBackUnderTheirNames) {
    // Declared before the document, so it is destroyed after it and the installed pointer stays
    // valid for the document's whole life.
    TFakeClipboard Clipboard;
    InstallEditingServices(&Clipboard);
    const ComPtr<TPCBLibDocument> D = Open(File);
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    TLibComponent* F = NewFootprint(L, "R0805");
    AddPad(*F, "1", -40 * Mil, 0);
    AddPad(*F, "2", 40 * Mil, 0);
    F->SetBoard(D->GetBoard());

    Run(*D, &TDocument::CopyComponent, "Footprint=R0805");
    Run(*D, &TDocument::CopyComponent, "Action=donotclear|Footprint=R0805");  // other letters: cleared
    Run(*D, &TDocument::CopyComponent, "Action=DoNotClear|Footprint=R0805");
    // Copies one and two each clear the clipboard; "donotclear" does not match the option, as its
    // value is compared with letter case. The third adds to what is held, which leaves two clears
    // and two components.
    EXPECT_EQ(Clipboard.Clears, 2);
    ASSERT_EQ(Clipboard.Held.size(), 2u);
    EXPECT_EQ(static_cast<TComp&>(*Clipboard.Held[0]).Pattern.GetText(), "R0805");
    EXPECT_EQ(static_cast<TComp&>(*Clipboard.Held[0]).ChildCount(), 2);

    Run(*D, &TDocument::PasteComponent);
    EXPECT_EQ(Names(*D),
              (std::vector<std::string>{"PCBComponent_1", "R0805", "R0805 - duplicate", "R0805 - duplicate1"}));
    // Each of the two held components became a footprint with a name of its own, and the one
    // pasted last is current.
    EXPECT_EQ(L.Current->GetName(), "R0805 - duplicate1");
    std::vector<std::string> Pads = PadNamesOnBoard(*D->GetBoard());
    std::sort(Pads.begin(), Pads.end());
    EXPECT_EQ(Pads, (std::vector<std::string>{"1", "2"}));
    // The clipboard keeps its components.
    EXPECT_EQ(static_cast<TComp&>(*Clipboard.Held[0]).ChildCount(), 2);

    // More than a hundred: the user is asked first.
    while (Clipboard.Held.size() < 101) Clipboard.Held.push_back(Clipboard.Held[0]->Replicate(false));
    // 101 is the smallest number that brings the question. The refusal must stop the whole paste,
    // so the four footprints from before remain.
    platform::ScriptMessageAnswer(platform::IDNO);
    Run(*D, &TDocument::PasteComponent);
    EXPECT_EQ(Names(*D).size(), 4u);
    EXPECT_NE(platform::MessageTranscript().back().Text.find("Paste 101 footprints?"), std::string::npos);
}

// The module's own clipboard, as the module starts it, carries a footprint from the copy to the
// paste.
TEST_F(LibraryDocuments, TheModuleClipboardCarriesAFootprintFromCopyToPaste) {
    // No fake is installed here, so copy and paste go through the services that InitModuleUnits
    // started in SetUp.
    const ComPtr<TPCBLibDocument> D = Open(File);
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    TLibComponent* F = NewFootprint(L, "R0805");
    AddPad(*F, "1", -40 * Mil, 0);
    AddPad(*F, "2", 40 * Mil, 0);
    F->SetBoard(D->GetBoard());
    // The process hands its parameter text back unchanged.
    EXPECT_EQ(Run(*D, &TDocument::CopyComponent, "Footprint=R0805"), "Footprint=R0805");
    Run(*D, &TDocument::PasteComponent);
    EXPECT_EQ(Names(*D), (std::vector<std::string>{"PCBComponent_1", "R0805", "R0805 - duplicate"}));
    std::vector<std::string> Pads = PadNamesOnBoard(*D->GetBoard());
    std::sort(Pads.begin(), Pads.end());
    EXPECT_EQ(Pads, (std::vector<std::string>{"1", "2"}));
}

TEST_F(LibraryDocuments, TheReferencePointMovesToPadOneOrTheCentreOfThePads) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    TLibComponent* F = NewFootprint(L, "SOT23");
    // Pad "1" is deliberately not the first in the list, so moving to it must go by the name and
    // not by the position.
    AddPad(*F, "2", -40 * Mil, 0);
    AddPad(*F, "1", 40 * Mil, 0);
    AddPad(*F, "3", 0, 80 * Mil);
    L.SelectComponentByName("SOT23");
    TBoard& B = *D->GetBoard();
    Run(*D, &TDocument::SetComponentReference, "Location=pin1");
    EXPECT_EQ(B.OriginX, LibraryBoardOrigin + 40 * Mil);
    EXPECT_EQ(B.OriginY, LibraryBoardOrigin);
    // The centre is the middle of the pads' extent and not their mean: X runs from -40 to 40 mil
    // and gives 0, Y from 0 to 80 and gives 40, where the mean Y would be about 27. The earlier
    // move to pad 1 does not shift the result.
    Run(*D, &TDocument::SetComponentReference, "Location=CENTER");
    EXPECT_EQ(B.OriginX, LibraryBoardOrigin);
    EXPECT_EQ(B.OriginY, LibraryBoardOrigin + 40 * Mil);
    EXPECT_TRUE(B.Modified);
}

// ---- The footprint rule check ---------------------------------------------------------------------------------

namespace {

TFill* AddFill(TLibComponent& F, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer) {
    auto* R = new TFill();
    R->X1 = X1;
    R->Y1 = Y1;
    R->X2 = X2;
    R->Y2 = Y2;
    R->Layer = Layer;
    F.AddPrimitive(R);
    return R;
}

// A library with one footprint for each fault, and footprints that look like faults but are not.
void BuildCheckedLibrary(TPCBComponentLibrary& L) {
    // Of these six pads just two are faults: the second "1" and the one with the empty name.
    TLibComponent* Pads = NewFootprint(L, "PADS");
    AddPad(*Pads, "1", 0, 0);
    AddPad(*Pads, "2", 100 * Mil, 0);
    AddPad(*Pads, "1", 200 * Mil, 0);  // the duplicate of the first
    AddPad(*Pads, "0", 300 * Mil, 0);
    AddPad(*Pads, "0", 400 * Mil, 0);  // "0" is never a duplicate
    AddPad(*Pads, "", 500 * Mil, 0);

    TLibComponent* Short = NewFootprint(L, "SHORT");
    AddPad(*Short, "1", 0, 0);
    AddPad(*Short, "2", 100 * Mil, 0);
    AddTrack(*Short, 0, 0, 100 * Mil, 0);  // joins two names: one fault from each pad
    // With the reversed one below, three equal tracks give two report lines, not one for each of
    // the three possible pairs.
    AddTrack(*Short, 0, 0, 100 * Mil, 0);  // the same track twice
    // Reversed: the same track once more (a track keeps its ends in order from left to right).
    AddTrack(*Short, 100 * Mil, 0, 0, 0);
    // Lies 500 mil away from the pads and on another layer, so it is the one piece of copper here
    // that joins nothing. The footprint ends up with seven children, a number the report test
    // relies on.
    AddTrack(*Short, 0, 500 * Mil, 100 * Mil, 500 * Mil, eMidLayer1);  // touches nothing
    AddTrack(*Short, 0, 700 * Mil, 100 * Mil, 700 * Mil, eTopOverlay);  // silkscreen, never copper

    TLibComponent* Same = NewFootprint(L, "SAME");
    AddPad(*Same, "1", 0, 0);
    AddPad(*Same, "1", 100 * Mil, 0);
    AddTrack(*Same, 0, 0, 100 * Mil, 0);  // pads of one name connect freely

    TLibComponent* Edge = NewFootprint(L, "EDGE");
    // The fill runs from 0 to 100 mil both ways, so a reference point on the outline counts as
    // inside and EDGE stays out of the report.
    AddFill(*Edge, 0, 0, 100 * Mil, 100 * Mil, eTopOverlay);  // the reference point on its corner
    TLibComponent* Offset = NewFootprint(L, "OFFSET");
    // Spans X from 50 to 100 mil, so the reference at 0 is outside although Y runs on both sides
    // of it.
    AddFill(*Offset, 50 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, eTopOverlay);  // wholly to the right

    TLibComponent* Bottom = NewFootprint(L, "BOTTOM");
    AddTrack(*Bottom, 0, 0, 10 * Mil, 0, eBottomOverlay);
    AddPad(*Bottom, "1", 0, 0);  // a multi-layer pad does not count for a side

    // The two names differ only in letter case and still clash; each of them gets its own report
    // line.
    NewFootprint(L, "TWIN");
    NewFootprint(L, "twin");
    // Done last, when the footprints have all their children, since they were built straight in
    // the library and not on the board.
    for (auto& F : L.Footprints) F->SetBoard(L.Board);
}

// Turns on all eight rules. A rule key in the parameters also keeps the dialog from being asked,
// so a test can run the check unattended with this text.
const char* const AllRules =
    "DuplicatePads=True|DuplicateFootprintNames=True|DuplicatePrimitives=True|MissingPadNames=True|"
    "ShortedCopper=True|UnconnectedCopper=True|OffsetComponentRef=True|MirroredComponent=True";

// Stands in for the user: it turns on one rule, so a test can see that the dialog's choice gets
// stored, and counts how often it was shown.
class TAnsweringDialog : public TComponentRuleCheckDialog {
public:
    bool Run(TComponentRuleOptions& Options) override {
        ++Shown;
        Options[crMirroredComponent] = true;
        return Answer;
    }
    int Shown = 0;
    bool Answer = true;
};

}  // namespace

TEST_F(LibraryDocuments, TheRuleCheckReportsEachFaultOnceUnderItsFootprint) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    BuildCheckedLibrary(*D->GetComponentLibrary());
    std::string P = std::string(AllRules) + "|CheckAll=True|Show=False";
    D->ComponentRuleCheck(nullptr, P);
    // The process replaces the whole parameter text with its result.
    EXPECT_EQ(P, "Result=True");

    // The report is written beside the library under the same name with the extension ERR.
    const std::string Report = ReadText(Folder + "\\Parts.ERR");
    std::istringstream Lines(Report);
    std::string Line;
    std::vector<std::string> Got;
    while (std::getline(Lines, Line)) Got.push_back(Line);
    // Ends the test early if the report is too short, since the lines below index and erase
    // entries by position.
    ASSERT_GT(Got.size(), 8u) << Report;
    EXPECT_EQ(Got[2].rfind("Date     : ", 0), 0u);
    EXPECT_EQ(Got[3].rfind("Time     : ", 0), 0u);
    // Date and time differ on every run, so these two lines are checked by their start only and
    // then taken out of the exact comparison.
    Got.erase(Got.begin() + 2, Got.begin() + 4);
    // getline removes the line feed but leaves the carriage return, hence the "\r" at each end.
    // EDGE and PCBComponent_1 have no faults and add nothing, not even the blank line that closes
    // a footprint's group.
    const std::vector<std::string> Expected = {
        "Marvek Design System: Library Component Rule Check\r",
        "PCB File : Parts\r",
        "\r",
        "\r",
        "Name                Warnings\r",
        std::string(66, '-') + "\r",
        "PADS                     Duplicate Pad Name On Pads Pad Free-1(200mil,0mil)  Multi-Layer And Pad "
        "Free-1(0mil,0mil)  Multi-Layer\r",
        "PADS                     Missing Pad Name on Pad: Pad Free-(500mil,0mil)  Multi-Layer\r",
        "\r",
        "SHORT                    Duplicate Primitives: Track (0mil,0mil)(100mil,0mil)  Top Layer And Track "
        "(0mil,0mil)(100mil,0mil)  Top Layer\r",
        "SHORT                    Duplicate Primitives: Track (0mil,0mil)(100mil,0mil)  Top Layer And Track "
        "(0mil,0mil)(100mil,0mil)  Top Layer\r",
        "SHORT                    Shorted Copper Connection Between Pad Free-1(0mil,0mil)  Multi-Layer And Pad "
        "Free-2(100mil,0mil)  Multi-Layer\r",
        "SHORT                    Shorted Copper Connection Between Pad Free-2(100mil,0mil)  Multi-Layer And Pad "
        "Free-1(0mil,0mil)  Multi-Layer\r",
        "SHORT                    Unconnected Copper on primitive : Track (0mil,500mil)(100mil,500mil)  Mid-Layer 1\r",
        "\r",
        "SAME                     Duplicate Pad Name On Pads Pad Free-1(100mil,0mil)  Multi-Layer And Pad "
        "Free-1(0mil,0mil)  Multi-Layer\r",
        "\r",
        "OFFSET                   Offset Component Origin\r",
        "\r",
        "BOTTOM                   Bottom Layer Component\r",
        "\r",
        "TWIN                     Duplicate Footprint Name: TWIN\r",
        "\r",
        "twin                     Duplicate Footprint Name: twin\r",
        "\r",
    };
    EXPECT_EQ(Got, Expected) << Report;

    // The library board shows the current footprint again, as it was.
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    EXPECT_EQ(L.Current->GetName(), "PCBComponent_1");
    L.SelectComponentByName("SHORT");
    // Two pads and five tracks: the check has neither lost nor added children while it went
    // through the footprints.
    EXPECT_EQ(L.Current->ChildCount(), 7);
}

TEST_F(LibraryDocuments, TheRuleCheckTakesItsChoicesFromTheParametersOrTheDialogAndKeepsThem) {
    const ComPtr<TPCBLibDocument> D = Open(File);
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    BuildCheckedLibrary(L);
    L.SelectComponentByName("PADS");
    const ComPtr<fakes::TFakeClient> Client = platform::MakeInterfaced<fakes::TFakeClient>();
    SetClientInterface(Client.Get());
    const std::string Report = Folder + "\\Parts.ERR";
    // Looks for the client being asked for the report document, then empties the log, so each call
    // answers only for the time since the previous one.
    auto Opened = [&] {
        const bool Was =
            std::find(Client->Log.begin(), Client->Log.end(), "GetDocumentByPath(" + Report + ")") != Client->Log.end();
        Client->Log.clear();
        return Was;
    };

    // One rule key alone runs without the dialog, the others as stored; the key is stored.
    std::string Ini;
    GetServerIniPath(Ini);
    SetIniFileName(Ini);
    IniWriteBoolean("ComponentRuleCheck", "Duplicate Pads", false);
    IniWriteBoolean("ComponentRuleCheck", "Missing Pad Name", true);
    // The key of earlier versions still says what Check All was.
    IniWriteBoolean("ComponentRuleCheck", "Check Single Component", false);
    // The parameter has to win over the false stored above; the missing-name rule is not mentioned
    // and comes from the stored true.
    std::string P = "DuplicatePads=True";
    D->ComponentRuleCheck(nullptr, P);
    EXPECT_EQ(P, "Result=True");
    EXPECT_TRUE(Opened());
    std::string Text = ReadText(Report);
    EXPECT_NE(Text.find("Duplicate Pad Name"), std::string::npos);
    EXPECT_NE(Text.find("Missing Pad Name"), std::string::npos);
    EXPECT_EQ(Text.find("TWIN"), std::string::npos);  // the current footprint only
    // The current ini file name is shared by the whole module, so it is set again before reading
    // instead of counting on the check to leave it alone.
    SetIniFileName(Ini);
    EXPECT_TRUE(IniReadBoolean("ComponentRuleCheck", "Duplicate Pads", false));

    // Any value but "True" turns an option off; the report is written but not opened.
    P = "DuplicatePads= true |MissingPadNames=yes|Show=False";
    // The blanks and small letters in " true " do not matter, so duplicates are still reported,
    // while "yes" switches off a rule that was stored as on.
    D->ComponentRuleCheck(nullptr, P);
    EXPECT_FALSE(Opened());
    Text = ReadText(Report);
    EXPECT_NE(Text.find("Duplicate Pad Name"), std::string::npos);
    EXPECT_EQ(Text.find("Missing Pad Name"), std::string::npos);

    // No rule key: the dialog decides; without it nothing runs and nothing is written.
    std::filesystem::remove(Posix(Report));
    P = "CheckAll=True";
    // CheckAll is not a rule key, so the dialog is needed and none is installed. The choice is
    // stored all the same: the next run does not name it and still covers the whole library.
    D->ComponentRuleCheck(nullptr, P);
    EXPECT_EQ(P, "Result=False");
    EXPECT_FALSE(platform::FileExists(Posix(Report)));
    TAnsweringDialog Dialog;
    InstallComponentRuleCheckDialog(&Dialog);
    P = "Show=False";
    D->ComponentRuleCheck(nullptr, P);
    // The dialog is a local of this test, so its pointer is taken out as soon as the check has
    // run.
    InstallComponentRuleCheckDialog(nullptr);
    EXPECT_EQ(P, "Result=True");
    EXPECT_EQ(Dialog.Shown, 1);
    EXPECT_NE(ReadText(Report).find("Duplicate Footprint Name: TWIN"), std::string::npos);  // Check All was kept
    SetIniFileName(Ini);
    EXPECT_TRUE(IniReadBoolean("ComponentRuleCheck", "Mirrored Component", false));
    // Client goes away with this test, so the module must not keep pointing to it.
    SetClientInterface(nullptr);
}

TEST_F(LibraryDocuments, BoardsOfTheModuleTakeTheCurrentFootprintWhateverTheLetterCase) {
    const ComPtr<fakes::TFakeClient> Client = platform::MakeInterfaced<fakes::TFakeClient>();
    const ComPtr<TTrazelleServerModule> Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
    const ComPtr<IServerDocument> BoardDocument = Module->CreateServerDocument("PCB", Folder + "\\Board.PcbDoc");
    const ComPtr<IServerDocument> LibraryDocument = Module->CreateServerDocument("PCBLIB", File);
    auto& Library = dynamic_cast<TPCBLibDocument&>(*LibraryDocument.Get());
    ASSERT_TRUE(Library.LoadFromFile());
    TBoard& Board = *BoardDocument.As<IPCBDocumentInterface>()->GetBoard();
    // The part starts with one pad and names its pattern in small letters; the library footprint
    // "R0805" has two pads, so the child count shows whether the part was refilled.
    auto* Part = new TComp;
    Part->Pattern.SetText("r0805");
    AddPad(*Part, "1", 0, 0);
    Board.AddPrimitive(Part);

    TPCBComponentLibrary& L = *Library.GetComponentLibrary();
    TLibComponent* F = NewFootprint(L, "R0805");
    AddPad(*F, "1", -40 * Mil, 0);
    AddPad(*F, "2", 40 * Mil, 0);
    F->SetBoard(L.Board);
    // The footprint was made directly in the library, so the panel has to rebuild its rows before
    // the goto below can find it.
    Library.GetLibraryPanel()->UpdateComponentList();
    std::string P = "FootPrint=R0805|HardFocus=True";
    Library.GotoLibraryComponent(nullptr, P);
    Library.SetupSpecctraInterface(nullptr, P);
    // At the end of the process the component takes the footprint from the open libraries.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    // Two children, not three: the footprint's pads replaced the part's single pad instead of
    // joining it.
    EXPECT_EQ(Part->ChildCount(), 2);
    // The documents were created through the module and are given back to it while it still
    // exists, the library first.
    Module->DestroyServerDocument(LibraryDocument.Get());
    Module->DestroyServerDocument(BoardDocument.Get());
}
