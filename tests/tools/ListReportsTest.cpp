// The list commands: the report's layout of three names a line, what each command lists, the
// pick dialog deciding whether a report is written, and the plane dialog's plane.
#include "tools/board/ListReports.h"

#include "ToolFixture.h"
#include "model/base/Recycle.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "services/dialogs/DialogServices.h"

namespace trazelle::test {
namespace {

// The dialog library's list and plane dialogs: picks the first name, or cancels.
class TFakeDialogs : public TDialogLibraryServices {
public:
    // Registers a raw pointer to itself, so the object must outlive the commands a test runs; the
    // destructor undoes that before the pointer dangles.
    TFakeDialogs() { InstallDialogLibraryServices(this); }
    ~TFakeDialogs() override { ResetDialogLibraryServices(); }
    void ResetSortList() override { Listed.clear(); }
    void AddStringToSortList(std::string_view Name) override { Listed.emplace_back(Name); }
    // Index and result agree: 0 with true for a pick, -1 with false for a cancel. The last string
    // is left as the caller passed it.
    bool RunInfoListDialog(std::string_view DefaultName, Integer& Index, std::string&) override {
        Defaults.emplace_back(DefaultName);
        Index = Pick ? 0 : -1;
        return Pick;
    }
    void RunInternalPlaneInfoDialog(std::string_view Plane) override { Planes.emplace_back(Plane); }
    bool Pick = true;
    // Only Listed is emptied by ResetSortList; the other two grow through the whole test, so the
    // tests read the latest title with Defaults.back().
    std::vector<std::string> Listed, Defaults, Planes;
};

class ListReportsTest : public ToolBoard {
protected:
    // The pick list and the transcript live outside the fixture, so an earlier test's names or
    // boxes could otherwise turn up here.
    ListReportsTest() {
        ClearPickList();
        platform::ClearMessageTranscript();
    }
    ~ListReportsTest() override { ClearPickList(); }
    std::string Report() const { return Folder + "\\Demo Board.DMP"; }
    // resize cuts as well as pads, so a name over 20 characters must be written into an expected
    // text without this helper.
    static std::string Padded(std::string Name) {
        Name.resize(20, ' ');
        return Name;
    }
    static std::string LastBox() {
        const auto T = platform::MessageTranscript();
        // Walks from the newest entry back; without any box the result is an empty string.
        for (auto It = T.rbegin(); It != T.rend(); ++It)
            if (It->Kind == platform::TTranscriptKind::Box) return It->Text;
        return {};
    }
    TFakeDialogs Dialogs;
};

TEST_F(ListReportsTest, ThreeNamesALineAfterAnEmptyOne) {
    // Seven names make lines of 3, 3 and 1. The long name is added last but sorts first, and its
    // 25 characters are neither cut nor padded, so N1 follows with no gap.
    for (const char* N : {"N1", "N2", "N3", "N4", "N5", "N6", "A_NAME_LONGER_THAN_TWENTY"}) AddPickListItem(N);
    const std::string Text = ListReportText("Nets Loaded");
    EXPECT_EQ(Text, "\r\nA_NAME_LONGER_THAN_TWENTY" + Padded("N1") + Padded("N2") + "\r\n" + Padded("N3") +
                        Padded("N4") + Padded("N5") + "\r\n" + Padded("N6"));
    ClearPickList();
    EXPECT_EQ(ListReportText("Nets Loaded"), "\r\nNO Nets Loaded\r\n");
}

TEST_F(ListReportsTest, NetsArePickedThenReported) {
    ListNetsCommand(*Board);
    EXPECT_EQ(LastBox(), "No Nets Loaded");
    EXPECT_FALSE(platform::FileExists(Report()));
    AddNet("GND");
    AddNet("VCC");
    // A cancelled pick still returns true, so only the absent file tells it from a written report.
    Dialogs.Pick = false;
    EXPECT_TRUE(ListNetsCommand(*Board));
    EXPECT_FALSE(platform::FileExists(Report())) << "a cancelled pick writes nothing";
    Dialogs.Pick = true;
    EXPECT_TRUE(ListNetsCommand(*Board));
    // Two runs listed these nets, yet each appears once: the command must reset the list before
    // filling it.
    EXPECT_EQ(Dialogs.Listed, (std::vector<std::string>{"GND", "VCC"}));
    EXPECT_EQ(Dialogs.Defaults.back(), "Nets Loaded");
    EXPECT_EQ(Read(Report()), "\r\n" + Padded("GND") + Padded("VCC"));
    EXPECT_EQ(Messages.Opened, (std::vector<std::string>{Report()}));
}

TEST_F(ListReportsTest, ComponentsWithTheirCommentsAndSelectedPins) {
    EXPECT_TRUE(ListComponentsCommand(*Board));
    EXPECT_EQ(LastBox(), "No Components Placed");
    TComp* R1 = Component("R1", "R0805", 0, 0);
    R1->Comment->SetText("10K");
    Component("C1234567890123", "R0805", 1000 * Mil, 0);
    EXPECT_TRUE(ListComponentsCommand(*Board));
    EXPECT_TRUE(Dialogs.Defaults.empty()) << "components are reported without a pick";
    // C1... sorts ahead of R1 although it was placed later. Its entry stops after 18 characters,
    // losing the closing bracket, which leaves two spaces before the next column.
    EXPECT_EQ(Read(Report()), "\r\n" + Padded("C1234567890123 (10") + Padded("R1 (10K)"));

    EXPECT_TRUE(ListSelectedPinsCommand(*Board));
    EXPECT_EQ(LastBox(), "No Pins Have Been Selected");
    PadOf(R1, "2")->SetSelected(true);
    EXPECT_TRUE(ListSelectedPinsCommand(*Board));
    EXPECT_EQ(Dialogs.Defaults.back(), "Selected Pins");
    // The pin report goes to the same path and replaces the component list there.
    EXPECT_EQ(Read(Report()), "\r\n" + Padded("R1-2"));
}

TEST_F(ListReportsTest, AReportThatCannotBeWrittenFailsTheProcess) {
    // The report goes beside the document, and this folder doesn't exist, so the file can't be
    // created. The process still returns true; the failure shows in Reply.
    Document.FileName = Folder + "\\missing\\Board.PcbDoc";
    Component("R1", "R0805", 0, 0);
    TServiceCommand Command;
    Command.Board = Board.get();
    std::string Reply;
    EXPECT_TRUE(RunListComponents(Command, Reply));
    EXPECT_EQ(Reply, "Result=False");
    EXPECT_TRUE(Messages.Opened.empty());
}

TEST_F(ListReportsTest, ThePlaneDialogGetsThePlaneOfTheParameter) {
    TServiceCommand Command;
    Command.Board = Board.get();
    std::string Reply;
    Command.Keyword = "2";
    EXPECT_TRUE(RunListInternalPlanePins(Command, Reply));
    // An empty keyword still opens the dialog, with an empty plane name instead of a "Plane"
    // prefix.
    Command.Keyword = "";
    EXPECT_TRUE(RunListInternalPlanePins(Command, Reply));
    EXPECT_EQ(Dialogs.Planes, (std::vector<std::string>{"Plane2", ""}));
}

}  // namespace
}  // namespace trazelle::test
