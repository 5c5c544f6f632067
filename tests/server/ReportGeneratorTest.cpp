// The report-generator bridge and the report display: the data file a grid becomes, the host
// processes the module runs with it, the private temporary file, and the names that could
// change a host parameter text.
#include "server/reports/ReportGenerator.h"

#include "ReportFixture.h"
#include "panels/Form_PcbNavigator.h"
#include "platform/gui/TreeList.h"
#include "server/reports/ReportDisplay.h"
#include "services/tools/TreeListReportServices.h"

#include <memory>
#include <string>

using namespace trazelle;
using namespace reporttest;

namespace {

// Three visible columns and a hidden one; two groups with leaves, a top-level leaf.
std::unique_ptr<platform::TTreeList> RuleGrid() {
    // Each branch of the grid covers one case of the data text: two leaves under a group, one leaf
    // two levels down, and one leaf at top level with an empty last column.
    auto Grid = std::make_unique<platform::TTreeList>(nullptr);
    Grid->AddColumn("Name", 120);
    Grid->AddColumn("Priority", 60);
    // The hidden column stays in the field line with its width of 40, but its values are left out
    // of the rows.
    Grid->AddColumn("Hidden", 40)->Visible = false;
    Grid->AddColumn("Scope", 200);
    const auto Row = [](platform::TTreeListNode* N, const std::string& Name, const std::string& Priority,
                        const std::string& Scope) {
        N->SetValues(0, Name);
        N->SetValues(1, Priority);
        // This value belongs to the hidden column. If it leaked into a row, the text would read
        // "Clearance|1|x|All" and the comparisons would fail.
        N->SetValues(2, "x");
        N->SetValues(3, Scope);
    };
    platform::TTreeListNode* Electrical = Grid->Add();
    // A group fills only its first column. Nodes with children give no row of their own, so
    // "Electrical", "Routing" and "Width Rules" must not appear in the text.
    Electrical->SetValues(0, "Electrical");
    Row(Electrical->AddChild(), "Clearance", "1", "All");
    platform::TTreeListNode* Short = Electrical->AddChild();
    Row(Short, "ShortCircuit", "1", "All");
    // The second leaf is selected rather than the first, so output limited to the selection can't
    // pass by just taking the first row.
    Short->SetSelected(true);
    platform::TTreeListNode* Routing = Grid->Add();
    Routing->SetValues(0, "Routing");
    platform::TTreeListNode* Width = Routing->AddChild();
    Width->SetValues(0, "Width Rules");
    Row(Width->AddChild(), "Width", "2", "InNet('GND')");
    Row(Grid->Add(), "Loose", "3", "");
    return Grid;
}

class ReportBridge : public ReportFixture {};

}  // namespace

TEST_F(ReportBridge, TheDataFileHoldsTheFieldLineTheTitleAndTheLeavesInDisplayOrder) {
    const auto Grid = RuleGrid();
    // The last argument limits the rows to the selection. The title ends the field line after a
    // bar, and the empty scope of "Loose" still leaves its bar, giving "Loose|3|".
    EXPECT_EQ(TreeListDataText(*Grid, "PCB Rules Report", false),
              "Field=Name,String,Name,120|Field=Priority,String,Priority,60|Field=Hidden,String,Hidden,40|"
              "Field=Scope,String,Scope,200|Title=PCB Rules Report\r\n"
              "Clearance|1|All\r\n"
              "ShortCircuit|1|All\r\n"
              "Width|2|InNet('GND')\r\n"
              "Loose|3|\r\n");
    // With an empty title the Title entry drops out together with its bar.
    EXPECT_EQ(TreeListDataText(*Grid, "", true),
              "Field=Name,String,Name,120|Field=Priority,String,Priority,60|Field=Hidden,String,Hidden,40|"
              "Field=Scope,String,Scope,200\r\n"
              "ShortCircuit|1|All\r\n");
    // With nothing selected, the first line end must also be the last two characters of the text,
    // so no row follows the field line.
    Grid->ClearSelection();
    const std::string Text = TreeListDataText(*Grid, "T", true);
    EXPECT_EQ(Text.find("\r\n"), Text.size() - 2) << "the field line alone";

    // A hidden first column leaves the bar in front; a long row is cut to 255 characters.
    Grid->Columns(0)->Visible = false;
    // Item 2 is the third top-level node, "Loose". With the first column hidden its row starts
    // with "|3|", so 3 of the 255 characters are taken and 252 of the 300 x's remain. The line end
    // isn't counted.
    Grid->Items(2)->SetValues(3, std::string(300, 'x'));
    const std::string Cut = TreeListDataText(*Grid, "T", false);
    EXPECT_NE(Cut.find("\r\n|1|All\r\n"), std::string::npos) << Cut;
    EXPECT_NE(Cut.find("\r\n|3|" + std::string(252, 'x') + "\r\n"), std::string::npos);

    // Without columns there is no field entry, so the title stands without a bar in front.
    platform::TTreeList Empty(nullptr);
    EXPECT_EQ(TreeListDataText(Empty, "Nothing", false), "Title=Nothing\r\n");
}

TEST(ReportFieldTypes, EachCodeHasItsName) {
    // Several codes share a name, and codes outside the range on either side, 11 and -1, give an
    // empty name.
    const std::pair<Integer, const char*> Cases[] = {
        {0, "String"}, {9, "String"}, {10, "String"}, {1, "Integer"},  {3, "Integer"}, {4, "Boolean"},
        {5, "Float"},  {6, "Date"},   {7, "Time"},    {8, "DateTime"}, {11, ""},       {-1, ""},
    };
    for (const auto& [Code, Name] : Cases) EXPECT_EQ(ReportFieldTypeName(Code), Name) << Code;
}

TEST_F(ReportBridge, TheHostGetsAPrivateDataFileThatIsGoneAfterwards) {
    const auto Grid = RuleGrid();
    // Through the installed service, as the grids of the panels and dialogs call it.
    ASSERT_TRUE(TreeListReportServices().RunTreeListReport(*Grid, "C:\\Boards\\Demo.PcbDoc", {}, false, "Rules"));
    ASSERT_EQ(Client->Launches.size(), 1u);
    EXPECT_EQ(Client->Launches[0].Process, "Vellumor:RunReport");
    // This reference points into the Launches vector, which may move its entries when the next
    // launch is added. Don't read Text after the second report; Values holds copies and stays
    // valid.
    const std::string& Text = Client->Launches[0].Parameters;
    EXPECT_EQ(Text.find("ProjectFilePath="), 0u) << Text;
    EXPECT_LT(Text.find("|TemplateFilePath=|"), Text.find("|DataFilePath=")) << Text;
    auto Values = SplitParameters(Text);
    EXPECT_NE(Values["ProjectFilePath"].find("\\Demo.PcbDoc"), std::string::npos);
    EXPECT_EQ(Values["ProjectFilePath"].find("Boards"), std::string::npos) << "the document's name only";
    EXPECT_EQ(Client->DataFileCopy, TreeListDataText(*Grid, "Rules", false));
    // Only the owner may read and write the file, and this is checked as it stood while the host
    // was being called.
    EXPECT_EQ(Client->DataFileMode, 0600u);
    // This also shows that the path isn't empty, so the check that the file is gone looks at a
    // real name.
    EXPECT_NE(Values["DataFilePath"].find("Qvx"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(Values["DataFilePath"]));

    // A host that fails still has the file removed; a second report gets a name of its own.
    Client->LaunchAnswer = false;
    EXPECT_FALSE(TreeListReportServices().RunTreeListReport(*Grid, "Demo.PcbDoc", {}, true, "Rules"));
    ASSERT_EQ(Client->Launches.size(), 2u);
    const std::string Second = SplitParameters(Client->Launches[1].Parameters)["DataFilePath"];
    // The first file is already deleted here, yet its name must not be used again.
    EXPECT_NE(Second, Values["DataFilePath"]);
    EXPECT_FALSE(platform::FileExists(Second));
}

TEST_F(ReportBridge, ANameThatWouldAddParametersIsRefused) {
    const auto Grid = RuleGrid();
    // A bar ends one parameter and an equals sign ends its name. The first text would therefore
    // read as the project path "A" plus another DataFilePath; the second shows that an equals sign
    // alone is enough for a refusal.
    for (const char* Name : {"A|DataFilePath=evil.txt", "A=B.PcbDoc"}) {
        EXPECT_FALSE(RunTreeListReport(*Grid, Name, {}, false, "Rules")) << Name;
        // The lower call is tried directly as well, because it has to refuse the name without
        // relying on its caller.
        EXPECT_FALSE(RequestHostReport("C:\\P", Name, "C:\\D")) << Name;
    }
    EXPECT_TRUE(Client->Launches.empty());
    EXPECT_FALSE(Status2().empty());

    // The same rule covers the path of a finished report, which would otherwise bring in a second
    // DocumentType.
    EXPECT_FALSE(OpenReportInHost("C:\\A|DocumentType=Other.csv", true));
    EXPECT_TRUE(Client->Launches.empty());
}

TEST_F(ReportBridge, AFinishedReportOpensAsATableDocumentOrInTheTextEditor) {
    const std::string File = Temp + "\\Demo.REP";
    platform::WriteFileAtomic(File, "report\r\n");
    // True starts a host process with the file as a parameter; false asks the client to open the
    // document itself and adds no launch.
    EXPECT_TRUE(OpenReportInHost(File, true));
    ASSERT_EQ(Client->Launches.size(), 1u);
    EXPECT_EQ(Client->Launches[0].Process, "Client:OpenDocument");
    // Comparing the whole map also catches an unexpected extra parameter, not just a wrong value.
    EXPECT_EQ(SplitParameters(Client->Launches[0].Parameters),
              (std::map<std::string, std::string>{{"FileName", File}, {"DocumentType", "Tabulon"}}));
    EXPECT_TRUE(OpenReportInHost(File, false));
    EXPECT_EQ(Client->Opened, std::vector<std::string>{"ERC:" + File});
    // After the user stopped the report nothing is opened.
    AbortFlag = true;
    EXPECT_FALSE(OpenReportInHost(File, true));
    EXPECT_FALSE(OpenReportInHost(File, false));
    EXPECT_EQ(Client->Launches.size(), 1u);
    EXPECT_EQ(Client->Opened.size(), 1u);
}

TEST(ReportCsv, FieldsAreQuotedAndFormulasNeutralised) {
    // A field is always quoted and its inner quotes are doubled. An apostrophe goes in front of
    // text starting with =, +, @ or a minus, but a plain negative number such as -12.5 or -150mil
    // keeps its form, while -2+3 counts as a formula.
    const std::pair<const char*, const char*> Cases[] = {
        {"U1", "\"U1\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1+cmd|' /C calc'!A0", "\"'+1+cmd|' /C calc'!A0\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"-2+3", "\"'-2+3\""},
        {"-150mil", "\"-150mil\""},
        {"-12.5", "\"-12.5\""},
        {"", "\"\""},
    };
    for (const auto& [Text, Field] : Cases) EXPECT_EQ(CsvField(Text), Field) << Text;
}

TEST_F(ReportBridge, AReportThatCannotBeWrittenSaysSo) {
    // The folder doesn't exist and saving doesn't create it, so the write has to fail.
    TReportText Report{Temp + "\\NoSuchFolder\\Demo.REP", {}};
    Report.Line("Specifications For Demo.PCB");
    EXPECT_FALSE(SaveReport(Report));
    // This must stop the test when no message came, since back() on an empty vector is undefined.
    ASSERT_FALSE(Status2().empty());
    EXPECT_NE(Status2().back().find("could not be written"), std::string::npos) << Status2().back();

    // Appending keeps what the file held.
    TReportText Appended{Temp + "\\Demo.REP", {}};
    platform::WriteFileAtomic(Appended.FileName, "old\r\n");
    Appended.Line("new");
    ASSERT_TRUE(SaveReport(Appended, true));
    EXPECT_EQ(Read(Appended.FileName), "old\r\nnew\r\n");
}

// The navigator's report command reaches the report generator with the list's rows.
TEST_F(ReportBridge, TheNavigatorsReportGoesToTheReportGenerator) {
    BuildDemo();
    TPCBNavigator Navigator(nullptr, Board);
    Navigator.RefreshAll();
    platform::TTreeList* Classes = Navigator.List(nlNetClasses);
    // An empty list would make the comparison of the two data texts prove very little.
    ASSERT_GT(Classes->Count(), 0);
    Navigator.ReportList(Classes);
    ASSERT_EQ(Client->Launches.size(), 1u);
    EXPECT_EQ(Client->Launches[0].Process, "Vellumor:RunReport");
    // The expected text comes from the same function the report uses, so the title is also checked
    // against a literal.
    EXPECT_EQ(Client->DataFileCopy, TreeListDataText(*Classes, "PCB Navigator Net Class Report", false));
    EXPECT_NE(Client->DataFileCopy.find("|Title=PCB Navigator Net Class Report\r\n"), std::string::npos);
    EXPECT_NE(SplitParameters(Client->Launches[0].Parameters)["ProjectFilePath"].find("\\Demo.PCB"), std::string::npos);
}
