// The module started as the host starts it: every seam whose provider exists answers through the
// real service, and the services reach the host, the views and the dialogs.
#include "ServerFakes.h"
#include "formats/DefaultPrimitives.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "model/robots/StructuralRobots.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "render/DrawPrimitive.h"
#include "server/IniUtil.h"
#include "server/Main.h"
#include "server/PCBViewNotifications.h"
#include "server/Progress.h"
#include "server/VFSAPI.h"
#include "services/autoroute/AutoRouteCommandServices.h"
#include "services/autoroute/RouterDialogServices.h"
#include "services/autoroute/StrategyServices.h"
#include "services/dialogs/DialogServices.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/CleanViewServices.h"
#include "services/editing/EditingCommandServices.h"
#include "services/editing/EditingServices.h"
#include "services/editing/GraphicalEditServices.h"
#include "services/editing/HandleServices.h"
#include "services/editing/OutlineEditServices.h"
#include "services/formats/DefaultPrimitiveServices.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/formats/FormatCommandServices.h"
#include "services/formats/IntegratedLibraryServices.h"
#include "services/formats/ParameterRecordServices.h"
#include "services/geometry/PlaneGeometry.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/geometry/PrimitiveCrossings.h"
#include "services/panels/ExploreAttributeServices.h"
#include "services/panels/PanelHostServices.h"
#include "services/query/ExpressionHistoryServices.h"
#include "services/query/QueryEditorServices.h"
#include "services/query/QueryServices.h"
#include "services/render/PadDrawServices.h"
#include "services/rules/ClassFrameServices.h"
#include "services/rules/DesignRuleCheckCommandServices.h"
#include "services/rules/DominantRuleServices.h"
#include "services/rules/OnlineCheckServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RoomOutlineServices.h"
#include "services/rules/RuleChoice.h"
#include "services/rules/RuleFileServices.h"
#include "services/rules/RuleFrameServices.h"
#include "services/rules/RuleObjectServices.h"
#include "services/rules/TouchingPrimitives.h"
#include "services/server/ApiHandleServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/ComponentDialogServices.h"
#include "services/server/ConnectionDialogServices.h"
#include "services/server/DimensionDialogServices.h"
#include "services/server/HostFileServices.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/PanelDocumentServices.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/ProcessTableServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/PropertyDialogs.h"
#include "services/server/StatusBarServices.h"
#include "services/server/TextServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/BoardOptionsServices.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "services/setup/NamingPreferenceServices.h"
#include "services/setup/NetDialogServices.h"
#include "services/setup/ObjectClassBrowserServices.h"
#include "services/setup/PadDialogServices.h"
#include "services/setup/PreferenceServices.h"
#include "services/setup/SetupCommandServices.h"
#include "services/setup/TextDisplayOptions.h"
#include "services/tools/BoardToolCommandServices.h"
#include "services/tools/NetToolServices.h"
#include "services/tools/TreeListReportServices.h"
#include "setup/preferences/SystemOptions.h"
#include "tools/eco/DesignObjects.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// One seam: the subsystem that provides it and what the started module must show: the
// provider's service installed, the slot's own default being the providing unit's real class
// (seams between two units of the model), or the default while the provider does not exist.
enum class TExpect { Installed, RealDefault, Waiting };
// Expect decides how Answers is read: for Installed and Waiting rows it reports whether a service
// was put into the slot, for RealDefault rows whether the slot is untouched and its default
// acceptable. The closures run when called, not when the table is built, so the same rows can be
// asked again before and after the module's end.
struct TSeamRow {
    const char* Seam;
    const char* Provider;
    TExpect Expect;
    std::function<bool()> Answers;  // installed, or for RealDefault: the default is no stub
    // Puts the slot back on its default. The fixture runs it for the whole table before the units
    // start, so an Installed answer comes from the start-up under test and not from an earlier
    // test.
    std::function<void()> Reset;
};

// Builds the names of the seam's functions by token pasting: SEAM(ViewServices, "server",
// Installed) calls ViewServicesInstalled() and ResetViewServices() and stores the text
// "ViewServices" as the seam's name. A new seam therefore needs both functions under exactly these
// names, and its third argument must be a bare TExpect enumerator.
#define SEAM(Name, Provider, Expect)                                                              \
    TSeamRow {                                                                                    \
#Name, Provider, TExpect::Expect, [] { return Name##Installed(); }, [] { Reset##Name(); } \
    }
// Type is the interface class whose own behaviour counts as the stub. typeid looks at the class of
// the object the accessor returns, so the row answers true when nothing is installed and that
// object is of a class other than Type itself. Installing something in such a slot makes the row
// fail too.
#define SEAM_DEFAULT(Type, Name, Provider)                                                             \
    TSeamRow {                                                                                         \
#Name, Provider, TExpect::RealDefault,                                                         \
            [] { return !Name##Installed() && typeid(Name()) != typeid(Type); }, [] { Reset##Name(); } \
    }

// A seam between two units of the model whose slot's default is the providing class itself.
#define SEAM_OWN_DEFAULT(Name, Provider)                                                                \
    TSeamRow {                                                                                          \
#Name, Provider, TExpect::RealDefault, [] { return !Name##Installed(); }, [] { Reset##Name(); } \
    }

// The same seams as the seam table of docs/architecture.md (TheSeamTableOfTheNotesIsThisTable).
const std::vector<TSeamRow>& SeamTable() {
    // A local static is built on the first call, so no test depends on the initialization order of
    // globals. The order of rows matters in one place: ADoctoredTableShowsEveryDifference takes
    // the element at index 1 and expects HostFileServices.
    static const std::vector<TSeamRow> Rows = {
        SEAM(ModuleServices, "server", Installed),
        SEAM(HostFileServices, "server", Installed),
        SEAM(ProgressServices, "server", Installed),
        SEAM(ViewServices, "server", Installed),
        SEAM(ViewManagerServices, "server", Installed),
        SEAM(BoardQueryServices, "server", Installed),
        SEAM(StatusBarServices, "server", Installed),
        SEAM(TextServices, "server", Installed),
        SEAM(MessageListServices, "server (the host workspace's message list)", Installed),
        SEAM(ProcessTableServices, "server", Installed),
        SEAM(ProcessControl, "server", Installed),
        SEAM(ApiHandleServices, "server (the exported interface's handle table)", Installed),
        SEAM(OutlineEditServices, "server (editing for the modal editors)", Installed),
        SEAM(PanelDocumentServices, "server (the panels' current document and process bracket)", Installed),
        SEAM(PolygonPourServices, "geometry", Installed),
        SEAM(PlaneGeometry, "geometry", Installed),
        SEAM(PrimitiveCrossings, "geometry", Installed),
        SEAM(QueryCacheServices, "query", Installed),
        SEAM(PreferenceServices, "setup", Installed),
        SEAM(NamingPreferenceServices, "setup", Installed),
        SEAM(TextDisplayOptions, "setup", Installed),
        SEAM(BoardOptionsServices, "setup", Installed),
        SEAM_DEFAULT(TOwnerServices, OwnerServices, "model groups"),
        SEAM_DEFAULT(TTextComponentServices, TextComponentServices, "model components"),
        SEAM_DEFAULT(TUndoSubjectServices, UndoSubjectServices, "model components"),
        SEAM_DEFAULT(TStructuralRobotServices, StructuralRobotServices, "model dimensions"),
        SEAM_DEFAULT(TSplitPlaneServices, SplitPlaneServices, "model polygons"),
        SEAM_OWN_DEFAULT(PrimitiveLockServices, "model groups' locks"),
        SEAM(ComponentDialogServices, "dialog library binding", Installed),
        SEAM(ConnectionDialogServices, "dialog library binding", Installed),
        SEAM(DimensionDialogServices, "dialog library binding", Installed),
        SEAM(PropertyDialogServices, "dialog library binding", Installed),
        SEAM(PrimitiveUiServices, "dialog library binding and board view", Installed),
        SEAM(DialogLibraryServices, "dialog library binding", Installed),
        SEAM(ChooseLocationServices, "editing", Installed),
        SEAM(CleanViewServices, "editing", Waiting),
        SEAM(HandleServices, "editing", Installed),
        SEAM(GraphicalEditServices, "editing", Installed),
        SEAM(DefaultPrimitiveServices, "formats", Installed),
        SEAM(FootprintLibraryServices, "formats", Installed),
        SEAM(IntegratedLibraryServices, "server (the integrated-library server's manager)", Installed),
        SEAM(ParameterRecordServices, "formats", Installed),
        SEAM(ExploreAttributeServices, "panels", Installed),
        SEAM(PadDrawServices, "render", Installed),
        SEAM(ClassFrameServices, "server (the class member frame)", Installed),
        SEAM(DominantRuleServices, "rules", Installed),
        SEAM(OnlineCheckServices, "rules", Installed),
        SEAM(PrimitiveOverlapServices, "rules", Installed),
        SEAM(RuleChoiceServices, "rules", Installed),
        SEAM(RuleObjectServices, "rules", Installed),
        SEAM(TouchingPrimitiveServices, "rules", Installed),
        SEAM(RoomOutlineServices, "rules", Installed),
        SEAM(RuleFrameServices, "server", Installed),
        SEAM(DRCOptionsFrameServices, "setup", Installed),
        SEAM(NetDialogServices, "setup", Installed),
        SEAM(ObjectClassBrowserServices, "server (the class browser)", Installed),
        SEAM(PadDialogServices, "server (the pad dialog)", Installed),
        SEAM(SheetColorServices, "setup", Installed),
        SEAM(StrategyServices, "autoroute", Installed),
        SEAM(AutoRouteCommandServices, "autoroute", Installed),
        SEAM(AutoRouteStateServices, "autoroute", Installed),
        SEAM(RouterDialogServices, "server (the router's setup dialog)", Installed),
        SEAM(NetToolServices, "tools", Installed),
        SEAM(FormatCommandServices, "server (Export and Import over the formats)", Installed),
        SEAM(EditingServices, "editing", Installed),
        SEAM(EditingCommandServices, "editing", Installed),
        SEAM(QueryEditorServices, "server (the query builder and memo hints)", Installed),
        SEAM(ExpressionHistoryServices, "server (the history drop-down of the list panel)", Installed),
        SEAM(PanelHostServices, "server (the host user-interface manager)", Installed),
        SEAM(TreeListReportServices, "server reports (the report-generator bridge)", Installed),
        SEAM(BoardToolCommandServices, "tools", Installed),
        SEAM(SetupCommandServices, "server (the rule dialogs; the setup dialogs hand theirs on)", Installed),
        SEAM(DesignRuleCheckCommandServices, "rules", Installed),
        SEAM(RuleFileServices, "server (the rule-kind chooser and the catalogue's rule-file entries)", Installed),
    };
    return Rows;
}

#undef SEAM_OWN_DEFAULT
#undef SEAM_DEFAULT
#undef SEAM

// ---- the seam table of the architecture notes ----

std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
    while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
    // The result is a view into the caller's text, so that text has to outlive it. Blanks are the
    // one character stripped; a tab would stay and make a cell differ from the expected word.
    return S;
}

// The table under the header "| seam (accessor) | header | provider | installed |": each
// accessor in backquotes in a row's first cell with the row's last cell ("yes" installed, "no"
// waiting for its provider, "default is real"). A row with another last cell names "?".
std::map<std::string, std::string> ParseSeamTable(std::string_view Doc) {
    // A map, so names come out sorted whatever the order of the rows, and a name that stands in
    // two rows keeps the word of the later one.
    std::map<std::string, std::string> Seams;
    const std::string_view Header = "| seam (accessor) | header | provider | installed |";
    std::size_t Pos = Doc.find(Header);
    // A text without the exact header gives an empty map, which the test of the real notes treats
    // as a failure of its own.
    if (Pos == std::string_view::npos) return Seams;
    Pos = Doc.find('\n', Pos);
    // Pos stands on the line break before the line to be read. Separator is true for the first
    // round alone, because the loop's step clears it even after a continue. A text that ends right
    // after a line break, or has no further one, ends the loop.
    for (bool Separator = true; Pos != std::string_view::npos && Pos + 1 < Doc.size(); Separator = false) {
        const std::size_t End = Doc.find('\n', Pos + 1);
        // With line breaks at 10 and 15 the line is the 4 characters from 11 to 14. For a last
        // line without a break the count stays npos, which takes the rest of the text.
        const std::string_view Line = Doc.substr(Pos + 1, End == std::string_view::npos ? End : End - Pos - 1);
        // Pos moves on before the line is judged, so the continue for the separator line cannot
        // read the same line again.
        Pos = End;
        // The first line that does not start with a bar ends the table, so a later table in the
        // same document adds no seams.
        if (Line.empty() || Line.front() != '|') break;
        if (Separator) continue;  // the |---| line under the header
        // Cuts off the leading bar and everything from the last bar on: "| a | b |" becomes " a |
        // b ". A carriage return at the end of the line goes with it, which matters because the
        // notes are read in binary mode.
        const std::string_view Cells = Line.substr(1, Line.rfind('|') - 1);
        const std::string_view First = Cells.substr(0, Cells.find('|'));
        const std::string_view Last = Trimmed(Cells.substr(Cells.rfind('|') + 1));
        // One cell may name several accessors. For "`A`, `B`" Q starts at 0 and Close is 2;
        // setting Q to Close lets the next search start at 3 and find the opening quote at 5, so a
        // closing quote is not mistaken for an opening one.
        for (std::size_t Q = First.find('`'); Q != std::string_view::npos; Q = First.find('`', Q + 1)) {
            const std::size_t Close = First.find('`', Q + 1);
            // An opening backquote without a partner ends the cell; the names already taken from
            // it stay.
            if (Close == std::string_view::npos) break;
            Seams[std::string(First.substr(Q + 1, Close - Q - 1))] = std::string(Last);
            Q = Close;
        }
    }
    return Seams;
}

std::string_view DocWordOf(TExpect Expect) {
    switch (Expect) {
        case TExpect::Installed: return "yes";
        case TExpect::Waiting: return "no";
        case TExpect::RealDefault: return "default is real";
    }
    // Reached for a value outside the three enumerators. The switch has no default case, so a
    // compiler that warns about unhandled enumerators can point here when one is added.
    return "?";
}

// One line per seam the two tables do not hold alike.
std::vector<std::string> SeamTableDifferences(const std::vector<TSeamRow>& Rows,
                                              const std::map<std::string, std::string>& Doc) {
    // An empty result means that the tables agree. Differences found from the module's rows come
    // first, in row order, followed by the names that stand in the notes alone, in the map's
    // sorted order; the tests compare the list in that order.
    std::vector<std::string> Differences;
    std::map<std::string, bool> Seen;
    for (const TSeamRow& Row : Rows) {
        // Marked before the lookup, and whether or not the words agree, so that a seam with a
        // wrong word is reported once and not again by the second pass.
        Seen[Row.Seam] = true;
        const auto It = Doc.find(Row.Seam);
        if (It == Doc.end())
            Differences.push_back(std::string(Row.Seam) + ": not in the notes' table");
        else if (It->second != DocWordOf(Row.Expect))
            Differences.push_back(std::string(Row.Seam) + ": the notes say \"" + It->second + "\", the module \"" +
                                  std::string(DocWordOf(Row.Expect)) + "\"");
    }
    // The second pass finds what the first cannot: names in the notes with no row in the module's
    // table.
    for (const auto& [Seam, Word] : Doc)
        if (!Seen.count(Seam)) Differences.push_back(Seam + ": in the notes' table only");
    return Differences;
}

// Returns the whole text of docs/architecture.md, or an empty string when it cannot be opened.
std::string ArchitectureNotes() {
    // TRAZELLE_TEST_DATA names tests/server/data of the source tree (which need not exist).
    const char* Data = std::getenv("TRAZELLE_TEST_DATA");
    // Three steps up lead from tests/server/data to the root of the source tree. The steps work on
    // the text of the path, not on the disk, and a trailing slash would use up one of them, so the
    // variable has to be set without it. When it is unset, the path becomes docs/architecture.md
    // relative to the working directory.
    const std::filesystem::path Root =
        std::filesystem::path(Data ? Data : "").parent_path().parent_path().parent_path();
    std::ifstream In(Root / "docs" / "architecture.md", std::ios::binary);
    std::ostringstream Text;
    // A file that did not open contributes no characters, so the failure shows up as an empty text
    // and not as an exception.
    Text << In.rdbuf();
    return Text.str();
}

TEST(SeamTable, TheSeamTableOfTheNotesIsThisTable) {
    const std::map<std::string, std::string> Doc = ParseSeamTable(ArchitectureNotes());
    // Stops here when nothing was parsed; otherwise the loop below would report each seam of the
    // module as absent from the notes and hide the real cause.
    ASSERT_FALSE(Doc.empty()) << "no seam table found in docs/architecture.md";
    for (const std::string& D : SeamTableDifferences(SeamTable(), Doc)) ADD_FAILURE() << D;
}

// Checks the parser and the comparison against a small table with known errors, since the test of
// the real notes passes without ever showing that a difference would be noticed. The started
// module is not needed, because none of the rows' closures are called.
TEST(SeamTable, ADoctoredTableShowsEveryDifference) {
    const std::string Doc =
        "intro\n"
        "| seam (accessor) | header | provider | installed |\n"
        "|---|---|---|---|\n"
        "| `ModuleServices` | services/server/ModuleServices.h | server | yes |\n"
        "| `ViewServices`, `ViewManagerServices` | services/server/ | server | no |\n"
        "| `OwnerServices` | model/primitives/Primitives.h | model groups | default is real |\n"
        "| `NoSuchServices` | nowhere | nobody | yes |\n"
        "\n"
        "| `AfterTheTable` | x | y | yes |\n";
    // The row with two accessors must give two entries with the same word, and the row after the
    // blank line must give none.
    const std::map<std::string, std::string> Parsed = ParseSeamTable(Doc);
    EXPECT_EQ(Parsed, (std::map<std::string, std::string>{{"ModuleServices", "yes"},
                                                          {"NoSuchServices", "yes"},
                                                          {"OwnerServices", "default is real"},
                                                          {"ViewManagerServices", "no"},
                                                          {"ViewServices", "no"}}));
    // Picks the rows in the order of the name list and not in that of the seam table, so the
    // expected order of the differences does not change when the big table is rearranged.
    std::vector<TSeamRow> WithOwner;
    for (const char* Name : {"ModuleServices", "ViewServices", "ViewManagerServices", "OwnerServices"})
        for (const TSeamRow& R : SeamTable())
            if (std::string_view(R.Seam) == Name) WithOwner.push_back(R);
    ASSERT_EQ(WithOwner.size(), 4u);
    // ModuleServices and OwnerServices agree with the notes and must stay silent. The two view
    // seams say "no" against an installed service, and NoSuchServices has no row, which makes
    // three differences.
    EXPECT_EQ(SeamTableDifferences(WithOwner, Parsed),
              (std::vector<std::string>{"ViewServices: the notes say \"no\", the module \"yes\"",
                                        "ViewManagerServices: the notes say \"no\", the module \"yes\"",
                                        "NoSuchServices: in the notes' table only"}));
    // A seam of the module the notes leave out.
    EXPECT_EQ(SeamTableDifferences({SeamTable()[1]}, {}),
              (std::vector<std::string>{"HostFileServices: not in the notes' table"}));
}

// A view that keeps the code of every view notification it receives.
class TCodeView : public TServerDocumentView {
public:
    explicit TCodeView(IServerDocument* Owner) : TServerDocumentView(0, "Codes", Owner, nullptr) {}
    void ReceiveNotification(INotification* N) override {
        // The query gives an empty pointer for a notification of another kind, and such a
        // notification is left out of the list.
        if (const ComPtr<IViewNotification> V = ComPtr<INotification>(N).As<IViewNotification>())
            Codes.push_back(V->Code());
    }
    // Codes in the order of arrival. Tests compare the whole list, so an extra notification fails
    // them as much as an absent one; clear it after set-up steps that notify the views.
    std::vector<Integer> Codes;
};

// The module as the host starts it: the seams on their defaults, then the units' start-up with
// the host's functions bound, then the server module for the host's client.
class StartedModule : public ::testing::Test {
protected:
    // The order matters: the settings folder and the empty seams must be in place before the units
    // start, and the client and the host binding before the module is created for that client.
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-seams");
        // Points the settings at a fresh temporary folder, so a test neither reads nor changes the
        // settings of the user who runs it. The last argument lets it replace a value that is
        // already set.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        for (const TSeamRow& Row : SeamTable()) Row.Reset();
        Client = platform::MakeInterfaced<TStatusBarClient>();
        Host.Client = Client.Get();
        InitModuleUnits();
        InitClientBinding(&FakeHostExport);
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        // Drops what the start-up itself wrote, so that tests can compare the log from its first
        // entry.
        Client->GUI->Log.clear();
    }
    // Undoes SetUp from the inside out: the document goes while the module that destroys it still
    // exists, the module goes before the units are finalized. A test that releases Module itself
    // must therefore not leave a document open, and one that finalizes the units must start them
    // again.
    void TearDown() override {
        if (Document) Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
        FinalizeModuleUnits();
        ResetModuleServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        filedialogs::ResetFileDialogPresenter();
        // A fresh log also drops answers such as TextAnswer, which would otherwise reach the next
        // test.
        Host = THostLog{};
    }
    // A board document with a view that records the notifications.
    TBoard* OpenBoard() {
        // The document is kept in the fixture so that TearDown can destroy it through the module.
        // The board returned is a plain pointer, to be used no longer than the document is open.
        Document = Module->CreateServerDocument("PCB", "C:\\Boards\\A.PCB");
        Codes = platform::MakeInterfaced<TCodeView>(Document.Get());
        Document->AddView(Codes.Get());
        return Document.As<IPCBDocumentInterface>()->GetBoard();
    }

    std::string Temp;
    ComPtr<TStatusBarClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    ComPtr<IServerDocument> Document;
    ComPtr<TCodeView> Codes;
};

TEST_F(StartedModule, EverySeamWhoseProviderExistsIsInstalled) {
    for (const TSeamRow& Row : SeamTable()) {
        // The Waiting branch fails on purpose once somebody installs the service, which forces the
        // row, and through the table comparison the notes, to be brought up to date.
        if (Row.Expect == TExpect::Installed)
            EXPECT_TRUE(Row.Answers()) << Row.Seam << " (" << Row.Provider << ") is on its default";
        else if (Row.Expect == TExpect::RealDefault)
            EXPECT_TRUE(Row.Answers()) << Row.Seam << " (" << Row.Provider << ") answers with a stub";
        else
            EXPECT_FALSE(Row.Answers()) << Row.Seam << " is installed: mark its provider (" << Row.Provider
                                        << ") as landed";
    }
    // The module's end takes out what its start-up installed.
    Module = nullptr;
    // The module is released first, as in TearDown; then the units take their services out again.
    FinalizeModuleUnits();
    for (const TSeamRow& Row : SeamTable()) {
        // RealDefault and Waiting rows are passed over because the start-up put nothing into their
        // slots. ProcessControl is excepted by name and may still answer as installed at this
        // point.
        if (Row.Expect == TExpect::Installed && std::string_view(Row.Seam) != "ProcessControl") {
            EXPECT_FALSE(Row.Answers()) << Row.Seam << " stays installed after the end";
        }
    }
    // TearDown finalizes the units once more, so they have to be running again when the test ends.
    InitModuleUnits();  // for the fixture's end
}

TEST_F(StartedModule, TheDrawerTableLivesWithTheModule) {
    EXPECT_NE(DrawerOf(eBoardKind), nullptr);
    EXPECT_NE(DrawerOf(ePolygonKind), nullptr);
    Module = nullptr;
    FinalizeModuleUnits();
    // After the units' end the lookup must give null and not a pointer to a drawer that is gone.
    EXPECT_EQ(DrawerOf(eBoardKind), nullptr);
    InitModuleUnits();  // for the fixture's end
}

TEST_F(StartedModule, BoardQueriesUseTheHostsIncrementBoxesProgressAndViews) {
    TBoard* Board = OpenBoard();
    std::string Name = "U1";
    // This test has placed no component, yet with true as the second argument U1 still moves on to
    // U2.
    Board->MakeDesignatorUnique(Name, true);
    EXPECT_EQ(Name, "U2");

    TBoardQueryServices& Q = BoardQueryServices();
    Q.BeginProgress("Resetting error markers...", 2);
    Q.StepProgress();
    Q.EndProgress();
    // A reference to the live log, not a copy. The size check that follows protects the access to
    // Bar[1]; the other entry is merely searched for, so its position is left open.
    const std::vector<std::string>& Bar = Client->GUI->Log;
    ASSERT_GE(Bar.size(), 4u);
    EXPECT_EQ(Bar[1], "2:Resetting error markers...");
    EXPECT_NE(std::find(Bar.begin(), Bar.end(), "-7:"), Bar.end());

    // The answer is scripted before the question is put, because the box takes it at the moment it
    // would be shown.
    platform::ScriptMessageAnswer(platform::IDYES);
    EXPECT_TRUE(Q.ConfirmYesNo("Go on?"));

    Q.DisplayChangeBegins(*Board);
    Q.RepaintAllViews(*Board);
    Q.ZoomViewsToRect(*Board, 0, 0, 10, 10);
    // One code for each of the three calls above, in call order; nothing else may have notified
    // the view since the document was opened.
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnRefreshLists, vnRedrawAll, vnZoomToRect}));

    // The coordinates start without values. The first query must report that there is no outline,
    // and the later ASSERT ends the test before they are read if there is still none.
    Coord X1, Y1, X2, Y2;
    EXPECT_FALSE(Board->GetOutlineRect(X1, Y1, X2, Y2));
    Board->EnsureBoardOutline();  // an empty board: the default rectangle
    ASSERT_TRUE(Board->GetOutlineRect(X1, Y1, X2, Y2));
    EXPECT_EQ(X1, 10000000);
    EXPECT_EQ(Y2, 50000000);
}

TEST_F(StartedModule, StatusPanesBusyDisplayAndStickyTextReachTheHostsStatusBar) {
    TBoard* Board = OpenBoard();
    SetStatusPaneText(3, "GND");
    SetStatusPaneText(2, "");
    SetStatusBusy(true);
    SetStatusBusy(false);
    ShowStickyStatus(Board, "Slicing Objects...");
    // The empty text for pane 2 arrives as a single blank, and the two busy calls leave one entry
    // each. The sticky text accounts for the last four: panes 1 to 3 are blanked, then pane 2
    // receives the text.
    EXPECT_EQ(Client->GUI->Log,
              (std::vector<std::string>{"3:GND", "2: ", "-3:", "-4:", "1: ", "2: ", "3: ", "2:Slicing Objects..."}));
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnLayersChanged}));
    Client->GUI->Log.clear();
    // The refresh writes the same four entries without being given the text, so the sticky text is
    // remembered between calls until ClearStickyStatus takes it away.
    StatusBarServices().RefreshStatusBar(nullptr);
    EXPECT_EQ(Client->GUI->Log, (std::vector<std::string>{"1: ", "2: ", "3: ", "2:Slicing Objects..."}));
    ClearStickyStatus(nullptr);
    EXPECT_EQ(Client->GUI->Log.back(), "2: ");
}

TEST_F(StartedModule, TextsReadTheHostsFileNamesAndTodaysDate) {
    TBoard* Board = OpenBoard();
    Host.TextAnswer = "A.PCB";
    EXPECT_EQ(TextServices().ExtractWholeFileNameFromPath("C:\\Boards\\A.PCB"), "A.PCB");
    // The date changes from day to day, so its length is checked and not its content; the time is
    // checked for being there at all.
    EXPECT_EQ(TextServices().CurrentDateText().size(), 10u);
    EXPECT_FALSE(TextServices().CurrentTimeText().empty());
    auto* Text = new TText;
    Board->AddPrimitive(Text);
    // Opening the document and adding the text may notify the view as well; clearing leaves
    // exactly the three calls below, each made through a different service.
    Codes->Codes.clear();
    TextServices().RepaintPrimitive(*Board, *Text);
    ProcessTableServices().FocusPrimitive(*Board, *Text);
    OutlineEditServices().UpdateViewsNow(*Board);
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnRepaintPrimitive, vnFocusPrimitive, vnUpdateNow}));
}

TEST_F(StartedModule, ModuleServicesFindOpenBoardsRunTheFileDialogAndTheTextPrompt) {
    OpenBoard();
    // The client lists the document under its path, which is what the lookup by file name goes by;
    // the second path is not listed and gives null.
    Client->OpenDocuments["C:\\Boards\\A.PCB"] = Document;
    EXPECT_EQ(GetPCBDocumentByFileName("C:\\Boards\\A.PCB"), Document.As<IPCBDocumentInterface>().Get());
    EXPECT_EQ(GetPCBDocumentByFileName("C:\\Boards\\B.PCB"), nullptr);
    // Takes the document out of the client's list again, so that it is not listed there when
    // TearDown destroys it.
    Client->OpenDocuments.clear();

    // The presenter takes the place of the dialog on screen: it sees the request, fills in the
    // chosen file and returns true for an accepted dialog. The 1 in the record below must arrive
    // here as Save.
    filedialogs::InstallFileDialogPresenter([](filedialogs::TFileDialogRequest& R) {
        EXPECT_EQ(R.Title, "Choose Board");
        EXPECT_TRUE(R.Save);
        R.Files = {"C:\\Boards\\Saved.PCB"};
        return true;
    });
    TFileRecord Record{"C:\\Boards\\A.PCB", "Choose Board", 1};
    ASSERT_TRUE(Record.Execute());
    EXPECT_EQ(Record.FileName, "C:\\Boards\\Saved.PCB");

    // Each scripted answer is queued before the dialog it belongs to. Button1 accepts, so R12
    // replaces R1; Button2 further down cancels, so the typed "lost" must not reach Text.
    platform::TModalScript::Instance().Answer(
        {.Form = "StringEditDialog", .Values = {{"StrEditBox", "R12"}}, .Action = {}, .Button = "Button1"});
    std::string Text = "R1";
    EXPECT_TRUE(EditStringDialog(Text, "Designator"));
    EXPECT_EQ(Text, "R12");
    platform::TModalScript::Instance().Answer(
        {.Form = "StringEditDialog", .Values = {{"StrEditBox", "lost"}}, .Action = {}, .Button = "Button2"});
    EXPECT_FALSE(EditStringDialog(Text, "Designator"));
    EXPECT_EQ(Text, "R12");
}

extern "C" void FakeExternalPath(const char* Path, char* Buffer) {
    std::string Answer = std::string("D:\\Disk\\") + fakes::NameOf(Path);
    std::strcpy(Buffer, Answer.c_str());
}

TEST_F(StartedModule, TheBoardsExternalFileNameGoesThroughTheHostsFileSystem) {
    TBoard* Board = OpenBoard();
    std::string Name;
    Board->GetExternalFileName(Name);
    EXPECT_EQ(Name, "C:\\Boards\\A.PCB");  // the host maps nothing
    // The binding asks for exports by name; null tells it that the host does not offer that
    // function.
    BindVFSApi([](const char* Export) -> void* {
        return std::string_view(Export) == "VFSAPI_VFS_GetExternalPathForFile"
                   ? reinterpret_cast<void*>(&FakeExternalPath)
                   : nullptr;
    });
    // The same board gives another answer after the binding, so the name is worked out on each
    // call and not kept from the first.
    Board->GetExternalFileName(Name);
    EXPECT_EQ(Name, "D:\\Disk\\A.PCB");
}

// A painter that keeps the colours the sheet draws in.
class TSheetColours : public ISheetPainter {
public:
    void DrawSheet(Coord, Coord, Coord, Coord, Cardinal Area, Cardinal Line, Cardinal Workspace) override {
        // Keeps area, line and workspace in this order and ignores the rectangle.
        Colours = {Area, Line, Workspace};
    }
    // Starts as zeros, which differ from the colours the test sets, so a sheet that does not draw
    // fails the comparison.
    std::array<Cardinal, 3> Colours{};
};

TEST_F(StartedModule, TheBoardSheetDrawsInThePreferenceColours) {
    TBoard* Board = OpenBoard();
    ASSERT_NE(Board->Sheet, nullptr);
    Board->Sheet->ShowSheet = true;
    // Three different values, so that two colours passed in the wrong order would show.
    GlobalSystemOptions->SheetAreaColor = 0x102030;
    GlobalSystemOptions->SheetLineColor = 0x405060;
    GlobalSystemOptions->WorkspaceColor2 = 0x708090;
    TSheetColours Painter;
    Board->Sheet->DrawSheet(Painter);
    EXPECT_EQ(Painter.Colours, (std::array<Cardinal, 3>{0x102030, 0x405060, 0x708090}));
}

TEST_F(StartedModule, TheModulesEndSavesTheFileDialogRecords) {
    // The record is changed in memory alone; releasing the module is what writes it. The settings
    // folder is still the temporary one when the values are read back, since TearDown has not run
    // yet.
    filedialogs::FileRecord(filedialogs::frFileOpen).Path = "C:\\Boards\\";
    Module = nullptr;
    EXPECT_EQ(IniReadString("File Open", "Path", ""), "C:\\Boards\\");
    EXPECT_EQ(IniReadString("PCB Libraries", "Prompt", ""), "PCB Libraries");
}

TEST_F(StartedModule, TheFirstDocumentReadsTheDefaultPrimitivesAndTheLastSavesThemInTheSettingsFolder) {
    TDefaultPrimitives* Defaults = ModuleDefaultPrimitives();
    ASSERT_NE(Defaults, nullptr);
    // Refers to the module's own default track, which the test changes in place. The reference is
    // used through all sessions below, so reading a file has to fill this object and not replace
    // it.
    auto& Track = *static_cast<TTrack*>(const_cast<TPrimitive*>(ModuleDefaultPrimitive(eTrackObject)));
    auto TrackFile = [](Integer Mils) { return "|Record=Track|Width=" + std::to_string(Mils) + "mil\r\n"; };
    // A file that cannot be read is recorded as a failure with its name, and the test goes on with
    // an empty text.
    auto Read = [](const std::string& File) {
        std::string Text;
        EXPECT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(File), Text)) << File;
        return Text;
    };
    // The module's folder ships defaults (named like the module, extension "DFT"); the user's
    // own live in the settings folder, and every save goes there.
    const std::string Shipped = Temp + "\\Shipped\\TRAZELLE.DFT";
    const std::string User = Temp + "\\TRAZELLE.DFT";
    // The host's answer leads the module to the shipped file, so it has to be set before the first
    // document is opened.
    Host.TextAnswer = Shipped;
    platform::ForceDirectories(platform::ToPosixPath(Temp + "\\Shipped"));
    platform::WriteFileAtomic(platform::ToPosixPath(Shipped), TrackFile(17));
    // A session of one or two documents; Change runs while the first is open. The defaults are
    // on the first document's board while it is open, and on no board after it.
    auto Session = [&](bool TwoDocuments, const std::function<void()>& Change) {
        ComPtr<IServerDocument> First = Module->CreateServerDocument("PCB", "C:\\A.PCB");
        EXPECT_NE(Track.Board, nullptr);
        ComPtr<IServerDocument> Second =
            TwoDocuments ? Module->CreateServerDocument("PCBLIB", "C:\\A.LIB") : ComPtr<IServerDocument>();
        // The session without changes passes an empty function, and calling that would throw.
        if (Change) Change();
        // With two documents the defaults leave the board here although the second document is
        // still open. The save belongs to the end of the last document, which is this one when
        // there is no second.
        Module->DestroyServerDocument(First.Get());
        First = nullptr;
        EXPECT_EQ(Track.Board, nullptr);
        if (Second) Module->DestroyServerDocument(Second.Get());
        Second = nullptr;
    };
    // No file of the user's yet: the shipped one is read, and the changed defaults are written
    // to the user's.
    Session(true, [&] {
        EXPECT_EQ(Track.Width, MilsToCoord(17));
        Track.Width = MilsToCoord(19);
    });
    // The width was changed to 19 mil in the session, yet the shipped file must still hold 17,
    // byte for byte.
    EXPECT_EQ(Read(Shipped), TrackFile(17));
    // Compared in upper case, so the spelling of the written field names is left open.
    EXPECT_NE(platform::UpperCase(Read(User)).find("RECORD=TRACK|"), std::string::npos);
    EXPECT_NE(Read(User).find("19mil"), std::string::npos);
    // The user's own file is read and a changed default saved to it.
    platform::WriteFileAtomic(platform::ToPosixPath(User), TrackFile(23));
    Session(false, [&] {
        EXPECT_EQ(Track.Width, MilsToCoord(23));
        Track.Width = MilsToCoord(29);
    });
    EXPECT_NE(Read(User).find("29mil"), std::string::npos);
    // Defaults that did not change are not written again.
    platform::WriteFileAtomic(platform::ToPosixPath(User), TrackFile(23));
    // The file's 23 mil is read over the 29 mil still in memory, and that reading must not count
    // as a change. The file is compared as a whole, so any rewriting in another form would show.
    Session(false, {});
    EXPECT_EQ(Read(User), TrackFile(23));

    // A save that fails (a folder stands where the file goes) is told in one box and leaves no
    // exception behind.
    platform::DeleteFile(platform::ToPosixPath(User));
    // A folder under the file's own name makes the write fail on any user account, without
    // touching access rights.
    platform::ForceDirectories(platform::ToPosixPath(User));
    platform::ClearMessageTranscript();
    // The width has to change, because unchanged defaults would not be written and the failure
    // would not occur.
    EXPECT_NO_THROW(Session(false, [&] { Track.Width = MilsToCoord(31); }));
    const std::vector<platform::TTranscriptEntry> Told = platform::MessageTranscript();
    ASSERT_EQ(Told.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. The text after the opening quote is left unchecked.
    EXPECT_EQ(Told[0].Text.rfind(
                  "The default primitives cannot be saved to " + platform::ShownPath(User) + ": Cannot write \"", 0),
              0u)
        << Told[0].Text;
}

TEST_F(StartedModule, TheSelectionPanelsListNetsAndComponentsByName) {
    TBoard* Board = OpenBoard();
    auto* Net = new TNet;
    Net->SetName("GND");
    Board->AddPrimitive(Net);
    auto* Comp = new TComp;
    Comp->Designator->SetText("U7");
    Board->AddPrimitive(Comp);
    // A cast to a reference throws when the document is of another class, so the test fails here
    // and does not go on with a null pointer.
    auto& Doc = dynamic_cast<TDocument&>(*Document.Get());
    TNamedObjectList Nets, Components;
    Doc.FillNetList(Nets);
    Doc.FillComponentList(Components);
    // The entries pair the name with the object itself, so the comparison also proves that the
    // list points to the net on the board; the component must not appear among the nets.
    EXPECT_EQ(Nets, (TNamedObjectList{{"GND", Net}}));
    EXPECT_EQ(Components, (TNamedObjectList{{"U7", Comp}}));
}

TEST_F(StartedModule, TheOnlineCheckOfTheStartedModuleFindsRealViolations) {
    TBoard* Board = OpenBoard();
    // release() hands the rule over from its smart pointer to the board.
    Board->AddPrimitive(RuleObjectServices().CreateDefaultRule(0).release());  // 10 mil clearance
    auto Net = [&](const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    };
    TNet* A = Net("A");
    TNet* B = Net("B");
    // A horizontal track from 0 to 1000000 at height Y. The net is set before the track is added,
    // so the board receives it complete.
    auto Track = [&](Coord Y, TNet* N) {
        auto* T = new TTrack;
        T->X1 = 0, T->Y1 = Y, T->X2 = 1000000, T->Y2 = Y;
        T->Net = N;
        Board->AddPrimitive(T);
        return T;
    };
    Track(0, A);
    TTrack* Moved = Track(1000000, B);
    // The events follow the nesting of a real edit: operation, batch, modification. The track is
    // moved between the begin and the end of its modification, and the three closing events come
    // before the count is read.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Moved->BeginModify();
    DispatchPCBEvent(Moved, nullptr, TPCBEventCode::BeginModify, nullptr);
    // The centre lines were 1000000 apart and are now 150000 apart. That leaves 5 mil between the
    // edges of tracks on different nets, less than the 10 mil the rule asks for, so one violation
    // is expected on the moved track.
    Moved->Y1 = Moved->Y2 = 150000;  // 5 mil edge to edge
    Moved->EndModify();
    DispatchPCBEvent(Moved, nullptr, TPCBEventCode::EndModify, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    EXPECT_EQ(Moved->GetViolationCount(), 1);
}

// A design net of the host: a name and no pins.
class TDesignNet : public platform::TImplements<platform::TInterfacedObject, INet> {
public:
    std::wstring DisplayText() override { return L"VCC"; }
    TPrimitive* BoardObject() override { return nullptr; }
    ComPtr<IPin> PinAt(Integer) override { return nullptr; }
    // With a count of 0 no index is valid, so PinAt can answer null for whatever it is asked.
    Integer PinCount() override { return 0; }
    std::wstring NetName() override { return L"VCC"; }
};

TEST_F(StartedModule, EveryBoardDocumentCarriesOutTheHostsEngineeringChanges) {
    TBoard* Board = OpenBoard();
    const ComPtr<IEngineeringChangeOrder> Changes = Document.As<IEngineeringChangeOrder>();
    ASSERT_TRUE(Changes);
    const ComPtr<TDesignNet> Net = platform::MakeInterfaced<TDesignNet>();
    // Starts as true so that the refusal below must be written by the call and cannot be a value
    // left over.
    Boolean Done = true;
    Changes->BeginChanges();
    // A net offered under kind 3 is refused and Done turns false; the same net under kind 0 is
    // accepted and turns it true again. Both calls stand between BeginChanges and EndChanges.
    Changes->AddObject(3, Net.Get(), Done);
    EXPECT_FALSE(Done);
    Changes->AddObject(0, Net.Get(), Done);
    Changes->EndChanges();
    EXPECT_TRUE(Done);
    // The net was named VCC by the host and is found as "vcc", so the lookup does not depend on
    // upper or lower case.
    EXPECT_NE(Board->FindNetByName("vcc"), nullptr);
}

}  // namespace
