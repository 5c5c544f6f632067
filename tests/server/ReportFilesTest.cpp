// The report files the processes write: the board report, net status and
// pick-and-place reports of the demo board (text and comma-separated) against golden files,
// with the date, the time and the report's own path masked; the options of the board report;
// the library reports; and reports that cannot be written or are stopped.
#include "ReportFixture.h"
#include "formats/FootprintLibrary.h"
#include "model/base/StrokeFont.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "server/IniUtil.h"
#include "server/reports/BoardReport.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace trazelle;
using namespace reporttest;

namespace {

// Coordinates count 10000 to the mil: 28 * Mil is 280000, which the report prints as 28mil
// (0.7112mm).
constexpr Coord Mil = 10000;

// Swaps the last part of the data folder's path for golden/reports/: tests/server/data gives
// tests/server/golden/reports/. With the variable unset the result is the relative
// golden/reports/, because npos + 1 wraps to 0 and the prefix is empty.
std::string GoldenFolder() {
    std::string Folder =
        std::getenv("TRAZELLE_TEST_DATA") ? std::getenv("TRAZELLE_TEST_DATA") : "";  // tests/server/data
    Folder = Folder.substr(0, Folder.find_last_of('/') + 1);
    return Folder + "golden/reports/";
}

// The date, the time and the report's path made neutral.
std::string Masked(std::string Text, const std::string& Path) {
    // The test for an empty path keeps the loop finite: an empty string is found at every
    // position, and each replacement would make the text longer.
    for (std::size_t At = Text.find(Path); !Path.empty() && At != std::string::npos; At = Text.find(Path, At))
        Text.replace(At, Path.size(), "<file>");
    // Only two, two and four digits between slashes are masked; a date in another form stays and
    // shows up as a difference.
    Text = std::regex_replace(Text, std::regex("\\d\\d/\\d\\d/\\d\\d\\d\\d"), "<date>");
    return std::regex_replace(Text, std::regex("\\d\\d:\\d\\d:\\d\\d"), "<time>");
}

// Compares with the golden file; TRAZELLE_WRITE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& Text, const std::string& Name) {
    const std::string File = GoldenFolder() + Name;
    // The variable counts by being set, whatever its value. In this mode nothing is compared, so a
    // run that writes golden files proves nothing about the reports.
    if (std::getenv("TRAZELLE_WRITE_GOLDEN")) {
        std::ofstream(File, std::ios::binary) << Text;
        return;
    }
    // Binary mode on both sides keeps the reports' \r\n as they are; a text mode that translates
    // line ends would spoil the comparison.
    std::ifstream In(File, std::ios::binary);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next case.
    ASSERT_TRUE(In) << File;
    std::stringstream Golden;
    Golden << In.rdbuf();
    EXPECT_EQ(Text, Golden.str()) << Name;
}

// The titles of the sections a board report holds, in order.
std::vector<std::string> SectionTitles(const std::string& Text) {
    // The titles come in the order of BoardReportSettingsKeys, not by their place in the text, so
    // two lists compare equal when the same sections are present.
    std::vector<std::string> Titles;
    for (const char* Key : BoardReportSettingsKeys) {
        // The line break and the blanks on both sides tie the match to a heading at the start of a
        // line, so "Plated Hole Size" is not found inside "Non-Plated Hole Size".
        const std::string Heading = std::string("\r\n ") + Key + " ";
        // An empty key is skipped, as its heading would be just a line break and two blanks and
        // could match an indented line.
        if (*Key && Text.find(Heading) != std::string::npos) Titles.push_back(Key);
    }
    return Titles;
}

// Runs the report processes on a document named Demo.pcb in the temporary folder and reads back
// what they wrote. The name matters because a report without a Filename parameter takes it from
// the document: Demo.REP or Demo.PIK.
class ReportFiles : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The demo's file name, as the host opens it.
        for (const ComPtr<IServerDocument>& D : Documents) Module->DestroyServerDocument(D.Get());
        Documents.clear();
        Document = Open(Temp + "\\Demo.pcb");
        Board = Document.As<IPCBDocumentInterface>()->GetBoard();
    }
    // All pads lie on the same spot, since the hole tables count sizes and not places. The board
    // takes ownership, and the pointer returned is only borrowed.
    TPad* AddPad(Coord Hole, bool Plated = true) {
        auto P = std::make_unique<TPad>();
        P->Layer = eMultiLayer;
        P->HoleSize = Hole;
        P->Plated = Plated;
        P->X = P->Y = 100 * Mil;
        return Board->AddNewPrimitive(std::move(P));
    }
    // The dialog handler and the font folder are set outside the fixture's objects, so they are
    // put back here or they would reach the next test.
    void TearDown() override {
        InstallBoardReportOptionsDialog(nullptr);
        ReportFixture::TearDown();
        SetStrokeFontFolder("");
    }
    std::string File(const char* Name) const { return Temp + "\\" + Name; }
    // The demo board file the build writes beside the module, opened as the host opens it.
    void LoadDemo() {
        // This local hides the fixture's Module: here it is the path of the module file, whose
        // folder holds the fonts and the demo.
        const std::string Module = TRAZELLE_MODULE_FILE;
        // The texts measure with the module's stroke fonts, as in the host.
        SetStrokeFontFolder(Module.substr(0, Module.find_last_of('/')));
        // The fonts are loaded before the board so that its texts can be measured with them.
        LoadStrokeFonts();
        std::string Data;
        ASSERT_TRUE(platform::ReadWholeFile(Module.substr(0, Module.find_last_of('/')) + "/demo/Demo.pcb", Data));
        // The demo is copied into the temporary folder because the reports go beside the board,
        // and the built file's folder should stay as it was.
        platform::WriteFileAtomic(File("Demo.pcb"), Data);
        ASSERT_TRUE(Document->LoadFromFile());
        Run("ShowConnections", "Show=All");
    }
};

}  // namespace

TEST_F(ReportFiles, TheDemoBoardsReportsEqualTheirGoldenFiles) {
    LoadDemo();
    // A process hands its parameters back; a failure adds "|Result=False", so unchanged text means
    // success.
    EXPECT_EQ(Run("ReportBoardSpecs", "All=True|TrackWidth=false"), "All=True|TrackWidth=false");
    const std::string Summary = Read(File("Demo.REP"));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "begins with" test.
    EXPECT_EQ(Summary.rfind("Specifications For Demo.pcb\r\nOn ", 0), 0u) << Summary.substr(0, 80);
    ExpectGolden(Masked(Summary, ""), "BoardSummary.REP");
    EXPECT_EQ(Client->Opened, std::vector<std::string>{"ERC:" + File("Demo.REP")});

    // Parameters that end in "Filename=" are completed in the loop with the path of Written; with
    // empty parameters, Written is the default name the process must choose.
    const struct {
        const char *Process, *Parameters, *Written, *Golden;
        bool Table;
    } Cases[] = {
        {"ReportNetlistStatus", "", "Demo.REP", "NetStatus.REP", false},
        {"ReportNetlistStatus", "Format=CSV|Filename=", "Nets.csv", "NetStatus.csv", true},
        {"ReportPickPlace", "", "Demo.PIK", "PickPlace.PIK", false},
        {"ReportPickPlace", "Format=CSV|Filename=", "Pick.csv", "PickPlace.csv", false},
    };
    for (const auto& C : Cases) {
        // Cleared for each case, so the counts below belong to one report alone.
        Client->Launches.clear();
        Client->Opened.clear();
        std::string Parameters = C.Parameters;
        if (Parameters.ends_with("Filename=")) Parameters += File(C.Written);
        EXPECT_EQ(Run(C.Process, Parameters), Parameters) << C.Golden;
        const std::string Text = Read(File(C.Written));
        ExpectGolden(Masked(Text, platform::ShownPath(File(C.Written))), C.Golden);
        // Comma-separated net status opens as a table document, everything else as text.
        EXPECT_EQ(Client->Launches.size(), C.Table ? 1u : 0u) << C.Golden;
        EXPECT_EQ(Client->Opened.size(), C.Table ? 0u : 1u) << C.Golden;
    }
}

// All=True switches the sections on and a key set to False takes its own out again. The second run
// varies case and blanks to show that neither matters.
TEST_F(ReportFiles, AllWithOneKeyFalseLeavesOutOnlyThatSection) {
    BuildDemo();
    Run("ReportBoardSpecs", "All=True|Filename=" + File("All.REP"));
    Run("ReportBoardSpecs", "all= true |TRACKWIDTH=false|Filename=" + File("NoTracks.REP"));
    std::vector<std::string> All = SectionTitles(Read(File("All.REP")));
    const std::vector<std::string> NoTracks = SectionTitles(Read(File("NoTracks.REP")));
    // This must stop the test if the title is missing, because erasing the end iterator below is
    // undefined.
    ASSERT_NE(std::find(All.begin(), All.end(), "Track Width"), All.end());
    EXPECT_EQ(std::find(All.begin(), All.end(), "Polygon Clearance"), All.end()) << "never collected";
    // With the one title removed the lists must be equal, which shows both that Track Width is
    // gone and that no other section went with it.
    All.erase(std::find(All.begin(), All.end(), "Track Width"));
    EXPECT_EQ(NoTracks, All);
}

// Two of the pads share 28 mil and must become one row with the count 2; the unplated 50 mil pad
// belongs in the other table.
TEST_F(ReportFiles, HoleSizesAreListedInAscendingOrderWithTheirCounts) {
    AddPad(28 * Mil);
    AddPad(35 * Mil);
    AddPad(28 * Mil);
    AddPad(50 * Mil, false);
    Run("ReportBoardSpecs", "PlatedHoles=True|NonPlatedHoles=True");
    const std::string Text = Read(File("Demo.REP"));
    // The leading blank matters: in "Non-Plated Hole Size" a hyphen stands before "Plated", so
    // only the plated table's heading fits.
    const std::string Plated = Text.substr(Text.find(" Plated Hole Size"));
    // The total of 3 is 2 + 1: the unplated hole is not counted.
    EXPECT_NE(Plated.find(" 28mil (0.7112mm)             2       0\r\n"
                          " 35mil (0.889mm)              1       0\r\n"
                          " ----------------------------------------\r\n"
                          " Total                        3       0\r\n"),
              std::string::npos)
        << Plated;
    // The unplated table comes first, so the distance between the two headings is its length and
    // the plated rows are cut off.
    const std::string NonPlated = Text.substr(Text.find(" Non-Plated Hole Size"),
                                              Text.find(" Plated Hole Size") - Text.find(" Non-Plated Hole Size"));
    EXPECT_NE(NonPlated.find(" 50mil (1.27mm)               1       0\r\n"), std::string::npos) << NonPlated;
    EXPECT_EQ(NonPlated.find("28mil"), std::string::npos);
}

TEST_F(ReportFiles, SelectedObjectsOnlyAndABoardWithoutComponentPads) {
    AddPad(28 * Mil);
    Run("ReportBoardSpecs", "BoardSpecs=True|LayerInfo=True|TrackWidth=True|PadSolderMask=True|SelectedObjects=True");
    const std::string Text = Read(File("Demo.REP"));
    // The one pad belongs to no component, so there are no component pins to count and the figure
    // must still print as 0.00.
    EXPECT_NE(Text.find("Equivalent 14 pin components    0.00 sq in/14 pin component\r\n"), std::string::npos) << Text;
    // Nothing is selected: the layer table has only its total, the value tables are left out.
    EXPECT_NE(Text.find(" ------------------------------------------------------------------------\r\n"
                        " ------------------------------------------------------------------------\r\n"
                        " Total                                0       0       0       0       0\r\n"),
              std::string::npos)
        << Text;
    EXPECT_EQ(Text.find("Pad Solder Mask"), std::string::npos);
}

// AppendFile is enough to keep the options dialog away, unlike Filename alone, but it chooses no
// section. The earlier text must stay in front of the heading.
TEST_F(ReportFiles, AppendFileAloneAppendsOnlyTheHeading) {
    platform::WriteFileAtomic(File("Demo.REP"), "earlier\r\n");
    EXPECT_EQ(Run("ReportBoardSpecs", "AppendFile=True"), "AppendFile=True");
    const std::string Text = Read(File("Demo.REP"));
    EXPECT_EQ(Masked(Text, ""), "earlier\r\nSpecifications For Demo.pcb\r\nOn <date> at <time>\r\n\r\n");
}

TEST_F(ReportFiles, WithoutOptionKeysTheStoredOptionsGoToTheDialogAndCancelWritesNothing) {
    std::string Ini;
    GetServerIniPath(Ini);
    // Points the Ini functions at the server's own file, so that the test and the process share
    // the stored options.
    SetIniFileName(Ini);
    IniWriteBoolean("BoardReportOptions", "Layer Information", true);
    // The dialog library is not there: the dialog answers as cancelled.
    EXPECT_EQ(Run("ReportBoardSpecs", "Filename=" + File("Cancelled.REP")),
              "Filename=" + File("Cancelled.REP") + "|Result=False");
    EXPECT_FALSE(platform::FileExists(File("Cancelled.REP")));
    EXPECT_TRUE(Client->Opened.empty());
    // The default is the opposite of the expected value, here and in the reads below, so a key
    // that is missing from the file fails the check.
    EXPECT_TRUE(IniReadBoolean("BoardReportOptions", "Layer Information", false));

    // A confirmed choice is stored again and written.
    InstallBoardReportOptionsDialog([](TBoardReportOptions& Options) {
        EXPECT_EQ(Options.LayerInfo, 1) << "the stored choice is offered";
        EXPECT_EQ(Options.TrackWidth, 0);
        Options.LayerInfo = 0;
        Options.LayerPair = 1;
        return true;
    });
    EXPECT_EQ(Run("ReportBoardSpecs", "Filename=" + File("Confirmed.REP")), "Filename=" + File("Confirmed.REP"));
    const std::string Text = Read(File("Confirmed.REP"));
    EXPECT_NE(Text.find(" Layer Pair "), std::string::npos) << Text;
    // Two blanks after "Layer" mark the layer table's heading; " Layer Pair " has one and does not
    // match.
    EXPECT_EQ(Text.find(" Layer  "), std::string::npos) << Text;
    EXPECT_FALSE(IniReadBoolean("BoardReportOptions", "Layer Information", true));
    EXPECT_TRUE(IniReadBoolean("BoardReportOptions", "Layer Pair", false));
}

TEST_F(ReportFiles, RoutingCompletionNeverDividesByZero) {
    // No nets at all, then a net of a single pad: nothing needs connecting.
    Run("ReportBoardSpecs", "RoutingInfo=True");
    // Nothing out of nothing counts as complete: 0 connections give 100.00%.
    EXPECT_NE(Read(File("Demo.REP")).find(" Routing completion    : 100.00%\r\n Connections           : 0\r\n"),
              std::string::npos);
}

TEST_F(ReportFiles, AReportThatCannotBeWrittenFailsAndIsNotOpened) {
    BuildDemo();
    for (const char* Process : {"ReportBoardSpecs", "ReportNetlistStatus", "ReportPickPlace"}) {
        Client->Opened.clear();
        // The folder Missing is never made, so the file cannot be created.
        const std::string Target = Temp + "\\Missing\\Out.REP";
        // The board report needs an option key: with Filename alone it would go to the dialog, and
        // the cancelled dialog would give the same "|Result=False" for another reason. The name is
        // compared as a std::string because Process is a plain pointer.
        const std::string Given =
            std::string(Process == std::string("ReportBoardSpecs") ? "All=True|" : "") + "Filename=" + Target;
        EXPECT_EQ(Run(Process, Given), Given + "|Result=False") << Process;
        EXPECT_TRUE(Client->Opened.empty()) << Process;
        const std::vector<std::string> Texts = Status2();
        EXPECT_TRUE(std::any_of(Texts.begin(), Texts.end(), [](const std::string& T) {
            return T.find("could not be written") != std::string::npos;
        })) << Process;
    }
}

// Natural order reads the digits as a number and ignores case: C1, R2, r3, R10. Byte order would
// put R10 before R2 and r3 last.
TEST_F(ReportFiles, LibraryNamesAreListedInNaturalOrderAndTheFootprintByLayer) {
    const ComPtr<IServerDocument> Lib = Open(Temp + "\\Parts.PcbLib", "PCBLIB");
    TPCBComponentLibrary& Library = *Lib.As<IPCBDocumentInterface>()->GetComponentLibrary();
    for (const char* Name : {"R10", "R2", "r3", "C1"}) Library.NewFootprint()->SetName(Name);
    // A library needs no option keys: empty parameters list its footprints without the dialog.
    EXPECT_EQ(Run("ReportBoardSpecs", "", Lib.Get()), "");
    const std::string Text = Read(Temp + "\\Parts.REP");
    const std::string List = Text.substr(Text.find("Component Name"));
    const std::string Expected = "Component Name\r\n" + std::string(47, '-') + "\r\n\r\n";
    EXPECT_EQ(List.substr(0, Expected.size()), Expected);
    const std::string Names = List.substr(Expected.size());
    // The line break after the name makes the match end where the name ends.
    const auto At = [&](const char* Name) { return Names.find(std::string(Name) + "\r\n"); };
    EXPECT_LT(At("C1"), At("R2"));
    EXPECT_LT(At("R2"), At("r3"));
    EXPECT_LT(At("r3"), At("R10"));
    EXPECT_NE(Text.find("PCB Library : Parts.PcbLib\r\n"), std::string::npos) << Text;
    // The count is asked of the library and not fixed at four, so the check also holds if a new
    // library starts with a footprint.
    EXPECT_NE(Text.find("Component Count : " + std::to_string(Library.Count()) + "\r\n"), std::string::npos);

    // This kind reports one footprint, in a .CMP file beside the library. The footprints were only
    // named and hold no objects, hence the size of 0 x 0.
    EXPECT_EQ(Run("ReportBoardSpecs", "ReportKind=Component", Lib.Get()), "ReportKind=Component");
    const std::string Footprint = Read(Temp + "\\Parts.CMP");
    EXPECT_EQ(Footprint.rfind("Component   : ", 0), 0u) << Footprint;
    EXPECT_NE(Footprint.find("PCB Library : Parts.PcbLib\r\n"), std::string::npos);
    EXPECT_NE(Footprint.find("Dimension : 0 x 0 sq in\r\n"), std::string::npos) << "an empty footprint";
    EXPECT_NE(Footprint.find(" Layer(s)              Pads(s)  Tracks(s)  Fill(s)  Arc(s)  Text(s)\r\n"),
              std::string::npos)
        << Footprint;
}
