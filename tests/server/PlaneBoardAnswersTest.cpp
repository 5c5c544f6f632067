// A board with two poured ground planes opened as the host opens it: the queries, rule scopes
// and the design-rule check give the answers they gave before group changes were marked in
// place of walked, after the open's pour, after an edit of the ground net and a component, and
// after undoing that edit. The query and check figures were taken from the walking cache; the
// pieces are those of the pour that wrote the file. The views of the document hear of the open
// once, not of every poured piece.
#include "Fingerprint.h"
#include "OpenedDocumentTest.h"
#include "bench/GeneratedPlaneBoard.h"
#include "formats/AsciiBoardFile.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "panels/PCBView_Explorer.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/TreeList.h"
#include "query/QueryRuns.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/RuleKinds.h"
#include "server/Document.h"
#include "server/ExplorerView.h"
#include "server/Main.h"
#include "server/PCBViewNotifications.h"
#include "server/ServerBase.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/rules/RuleObjectServices.h"
#include "tests/model/TestPrimitives.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

class PlaneBoardAnswersTest : public OpenedDocumentTest {
protected:
    void SetUp() override {
        OpenedDocumentTest::SetUp();
        File = Temp + "\\Planes.pcb";
        TBoard Board;
        const bench::TPlaneBoardSize Size{3, 4};
        bench::BuildPlaneBoard(Board, Size);
        bench::PourPlaneBoard(Board);
        SaveBoardAsAscii(File, Board);
    }
    TBoard& Open() { return OpenedDocumentTest::Open(File); }
    std::string File;
};

// How many objects each query selects.
std::vector<std::size_t> QueryCounts(TBoard& Board) {
    static const char* Queries[] = {"InNet('GND')",
                                    "InNet('GROUND')",
                                    "InPolygon",
                                    "InNetClass('Power')",
                                    "InComponent('U0')",
                                    "InComponent('U9')",
                                    "IsPad And InNet('GND')",
                                    "IsTrack And InPolygon And OnLayer('Top Layer')"};
    std::vector<std::size_t> Counts;
    for (const char* Q : Queries) {
        EXPECT_TRUE(RunQueryOverBoard(&Board, Q, false, {})) << Q;
        Counts.push_back(QueryMatches().size());
    }
    return Counts;
}

// Per polygon, in board order: its pieces and a hash of their ends, widths and layers.
std::vector<std::uint64_t> PourFigures(TBoard& Board) {
    std::vector<std::uint64_t> Figures;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            std::uint64_t Hash = 1469598103934665603ull, Pieces = 0;
            const auto Mix = [&Hash](std::int64_t V) {
                Hash = (Hash ^ static_cast<std::uint64_t>(V)) * 1099511628211ull;
            };
            static_cast<TGroup*>(P)->ForEachChild([&](TPrimitive* C) {
                ++Pieces;
                Mix(C->ObjectId), Mix(C->Layer);
                if (C->ObjectId == eTrackObject) {
                    const auto& T = static_cast<const TTrack&>(*C);
                    Mix(T.X1), Mix(T.Y1), Mix(T.X2), Mix(T.Y2), Mix(T.Width);
                } else if (C->ObjectId == eArcObject) {
                    const auto& A = static_cast<const TArc&>(*C);
                    Mix(A.XCenter), Mix(A.YCenter), Mix(A.Radius), Mix(A.Width);
                    Mix(static_cast<std::int64_t>(A.StartAngle * 1000)),
                        Mix(static_cast<std::int64_t>(A.EndAngle * 1000));
                }
            });
            Figures.push_back(Pieces);
            Figures.push_back(Hash);
        },
        ObjectBit(ePolyObject), LayerSet::All(), 0);
    return Figures;
}

// The check's violations by rule kind (the clearance rules' scopes read through the cache).
std::vector<std::int64_t> CheckFigures(TBoard& Board) {
    std::vector<std::int64_t> Figures;
    std::array<bool, RuleKindCount> Kinds{};
    for (Integer K : {0, 2, 15, 16, 42, 45}) Kinds[static_cast<std::size_t>(K)] = true;
    RunDesignRuleCheckWith(Board, Kinds, false, true, false, "", false);
    std::int64_t ByKind[RuleKindCount] = {};
    Board.ForEachObject(
        [&](TPrimitive* P) {
            auto* V = static_cast<TViolation*>(P);
            ++ByKind[static_cast<const TRule*>(V->Rule)->GetRuleKind()];
        },
        ObjectBit(eViolationObject), LayerSet::All(), 0);
    for (Integer K : {0, 2, 15, 16, 42, 45}) Figures.push_back(ByKind[K]);
    return Figures;
}

// The connection lines in board order (ends and layers), the island numbers of every poured
// piece in child order, and the texts of every violation: what the net analysis over the
// poured copper answers beyond the counts.
std::vector<std::uint64_t> ConnectivityFigures(TBoard& Board) {
    TFingerprint Lines, Regions, Texts;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            const auto& C = static_cast<const TConnection&>(*P);
            ++Lines.Count;
            Lines.Mix(C.X1), Lines.Mix(C.Y1), Lines.Mix(C.X2), Lines.Mix(C.Y2), Lines.Mix(C.Layer1),
                Lines.Mix(C.Layer2);
        },
        ObjectBit(eConnectionObject), LayerSet::All(), 0);
    Board.ForEachObject(
        [&](TPrimitive* P) {
            static_cast<TGroup*>(P)->ForEachChild([&](TPrimitive* C) {
                ++Regions.Count;
                if (C->ObjectId == eTrackObject) Regions.Mix(static_cast<const TTrack&>(*C).SubPolyIndex);
                if (C->ObjectId == eArcObject) Regions.Mix(static_cast<const TArc&>(*C).SubPolyIndex);
            });
        },
        ObjectBit(ePolyObject), LayerSet::All(), 0);
    Board.ForEachObject(
        [&](TPrimitive* P) {
            const auto& V = static_cast<const TViolation&>(*P);
            ++Texts.Count;
            Texts.Mix(V.GetDescriptionText());
            if (const std::string* D = V.GetDetailTextPtr()) Texts.Mix(*D);
        },
        ObjectBit(eViolationObject), LayerSet::All(), 0);
    return {Lines.Count, Lines.Hash, Regions.Count, Regions.Hash, Texts.Count, Texts.Hash};
}

// The first component of that designator; nil when none.
TComp* FirstComponent(TBoard& Board, const std::string& Designator) {
    TComp* Found = nullptr;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            auto* C = static_cast<TComp*>(P);
            if (!Found && C->Designator->GetText() == Designator) Found = C;
        },
        ObjectBit(eComponentObject), LayerSet::All(), 0);
    return Found;
}

TEST_F(PlaneBoardAnswersTest, QueriesPiecesAndTheCheckAnswerAsBeforeAfterAnEditAndUndo) {
    TBoard& Board = Open();
    const std::vector<std::size_t> Opened{6507, 0, 6431, 6507, 17, 0, 18, 3910};
    const std::vector<std::uint64_t> Pour{4109, 4856476765055268773ull, 2322, 5980774333490016260ull};
    const std::vector<std::int64_t> Checked{0, 0, 0, 1, 0, 0};  // one net left unrouted
    EXPECT_EQ(QueryCounts(Board), Opened);
    EXPECT_EQ(PourFigures(Board), Pour);
    EXPECT_EQ(CheckFigures(Board), Checked);

    // Rename the ground net, move the first component and rename it, in one command.
    auto* Gnd = static_cast<TNet*>(Board.FindNetByName("GND"));
    ASSERT_NE(Gnd, nullptr);
    TComp* U0 = FirstComponent(Board, "U0");
    ASSERT_NE(U0, nullptr);
    Command(Board, [&] {
        Modify(*Gnd, [&] { Gnd->SetName("GROUND"); });
        Modify(*U0, [&] { U0->MoveByXY(0, 20 * bench::PlaneMil); });
        Modify(*U0->Designator, [&] { U0->Designator->SetText("U9"); });
    });
    const std::vector<std::size_t> Edited{0, 6507, 6431, 6507, 0, 17, 0, 3910};
    EXPECT_EQ(QueryCounts(Board), Edited);

    Command(Board, [&] { Document->GetUndoRedo()->Undo(); });
    EXPECT_EQ(QueryCounts(Board), Opened);
    EXPECT_EQ(PourFigures(Board), Pour);
    EXPECT_EQ(CheckFigures(Board), Checked);
}

// The connection lines, the island numbers of the pieces and the violations' texts of the opened
// board (the lines' ties follow the order in which the analysis reaches the copper).
TEST_F(PlaneBoardAnswersTest, ConnectionLinesIslandsAndViolationTextsAnswerAsBefore) {
    TBoard& Board = Open();
    CheckFigures(Board);
    const std::vector<std::uint64_t> Opened{25, 3542689986215852446ull, 6431, 14970874487151473104ull,
                                            1,  13165658671744103935ull};
    EXPECT_EQ(ConnectivityFigures(Board), Opened);
}

// The connection line objects of the board in board order.
std::vector<const TPrimitive*> ConnectionObjects(TBoard& Board) {
    std::vector<const TPrimitive*> Found;
    Board.ForEachObject([&](TPrimitive* P) { Found.push_back(P); }, ObjectBit(eConnectionObject), LayerSet::All(), 0);
    return Found;
}

// The open's analysis of the ground net is kept for the check's island pass, and the first check
// reads it. A check run again on the unchanged board reads each net's kept analysis, which leaves
// the connection lines as they were; an edit, or connection lines taken away, sends the next
// check to a new analysis, and every check answers what one without kept results answers.
TEST_F(PlaneBoardAnswersTest, ACheckRunAgainReadsTheKeptAnalysisUntilTheBoardChanges) {
    TBoard& Board = Open();
    auto* Gnd = static_cast<TNet*>(Board.FindNetByName("GND"));
    ASSERT_NE(Gnd, nullptr);
    std::vector<std::vector<TPrimitive*>> Kept;
    EXPECT_TRUE(TSubNetResults::Find(*Gnd, true, Kept)) << "the open's analysis";
    const auto Answers = [&] {
        std::vector<std::int64_t> A;
        for (std::int64_t V : CheckFigures(Board)) A.push_back(V);
        for (std::uint64_t V : ConnectivityFigures(Board)) A.push_back(static_cast<std::int64_t>(V));
        return A;
    };
    const auto Fresh = [&] {
        TSubNetResults::Clear();
        return Answers();
    };
    const std::vector<std::int64_t> First = Answers();
    EXPECT_EQ(First, Fresh());
    const std::vector<const TPrimitive*> Lines = ConnectionObjects(Board);
    ASSERT_FALSE(Lines.empty());
    EXPECT_TRUE(TSubNetResults::Find(*Gnd, true, Kept));
    EXPECT_GT(Kept.size(), 0u);
    EXPECT_FALSE(TSubNetResults::Find(*Gnd, false, Kept)) << "kept apart from the analysis without the island pass";
    EXPECT_EQ(Answers(), First);
    EXPECT_EQ(ConnectionObjects(Board), Lines) << "the lines were not made again";

    // Connection lines taken away without an edit of the copper: the check makes them again.
    auto* Broken = static_cast<TNet*>(static_cast<const TConnection*>(Lines[0])->Net);
    ASSERT_NE(Broken, nullptr);
    Broken->DeleteConnections();
    EXPECT_FALSE(TSubNetResults::Find(*Broken, true, Kept));
    EXPECT_EQ(Answers(), First);

    // A moved component: what was kept before is not current; the edit's own analysis of the
    // ground net, after its repour, is kept in its place.
    TComp* U0 = FirstComponent(Board, "U0");
    ASSERT_NE(U0, nullptr);
    ASSERT_TRUE(TSubNetResults::Find(*Gnd, true, Kept));
    const std::vector<std::vector<TPrimitive*>> BeforeMove = Kept;
    Command(Board, [&] { Modify(*U0, [&] { U0->MoveByXY(0, 20 * bench::PlaneMil); }); });
    ASSERT_TRUE(TSubNetResults::Find(*Gnd, true, Kept));
    EXPECT_NE(Kept, BeforeMove);
    const std::vector<std::int64_t> Moved = Answers();
    EXPECT_EQ(Moved, Fresh());
}

// A view that notes the code of every notification it receives.
class TCountingView : public TServerDocumentView {
public:
    explicit TCountingView(IServerDocument* Owner) : TServerDocumentView(0, "Counting", Owner, nullptr) {}
    void ReceiveNotification(INotification* N) override { Codes.push_back(ViewNotificationCode(N)); }
    std::vector<Integer> Codes;
};

// The list panel of the document's views.
TExplorerViewFrame& ListOf(TPCBDocument& Document) {
    for (Integer I = 0; I < Document.GetViewCount(); ++I)
        if (auto* V = dynamic_cast<TPCBExplorerServerView*>(Document.GetView(I).Get())) return *V->ExplorerFrame();
    throw std::runtime_error("no list view");
}

std::vector<TPrimitive*> ListRows(TPCBDocument& Document) {
    std::vector<TPrimitive*> Found;
    TExplorerViewFrame& List = ListOf(Document);
    for (Integer R = 0; R < List.MainGrid().Count(); ++R) Found.push_back(List.RowObject(R));
    return Found;
}

// Each row's texts as the grid shows them, and as its object's adapter gives them.
struct TListTexts {
    std::vector<std::vector<std::string>> Shown, OfObjects;
};
TListTexts ListTexts(TPCBDocument& Document) {
    TListTexts Texts;
    TExplorerViewFrame& List = ListOf(Document);
    for (Integer R = 0; R < List.MainGrid().Count(); ++R) {
        std::vector<std::string>& Shown = Texts.Shown.emplace_back();
        std::vector<std::string>& Own = Texts.OfObjects.emplace_back();
        for (Integer C = 0; C < List.ColumnSet().VisibleCount(); ++C) {
            Shown.push_back(List.MainGrid().Items(R)->Values(C));
            GetExploreAttributeText(*List.RowObject(R), List.ColumnSet().VisibleColumn(C)->AttributeId,
                                    Own.emplace_back());
        }
    }
    return Texts;
}

// The open's read and repour of the planes tell the views nothing per object made or freed:
// they hear a handful of whole-view notices and one redraw of everything at the end, and the
// list panel then shows the rows and texts a fresh rebuild gives, poured pieces among them.
TEST_F(PlaneBoardAnswersTest, TheOpenTellsTheViewsOnceAndTheListShowsEveryObject) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Document = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
    auto Counter = platform::MakeInterfaced<TCountingView>(static_cast<IServerDocument*>(Document.Get()));
    static_cast<IServerDocument*>(Document.Get())->AddView(Counter.Get());
    ASSERT_TRUE(Document->LoadFromFile());
    TBoard& Board = *Document->GetBoard();

    // The open's pour made pieces by the hundred; none of them reached the views one by one.
    Integer Pieces = 0;
    Board.ForEachObject([&](TPrimitive* P) { Pieces += P->Polygon != nullptr; },
                        ObjectBit(eTrackObject) | ObjectBit(eArcObject), LayerSet::Range(0, LastObjectLayer), 0);
    ASSERT_GT(Pieces, 100);
    // What the views hear is a handful of whole-view notices (layers, zoom), ending with the
    // one redraw of everything.
    EXPECT_LE(Counter->Codes.size(), 6u);
    ASSERT_GE(Counter->Codes.size(), 2u);
    EXPECT_EQ(Counter->Codes.back(), vnRedrawAll);
    EXPECT_EQ(Counter->Codes[Counter->Codes.size() - 2], vnZoomToBoard);
    for (Integer Code : Counter->Codes)
        EXPECT_TRUE(Code == vnLayersChanged || Code == vnZoomToBoard || Code == vnRedrawAll) << Code;

    // The rows and their texts are those a rebuild from the board gives, poured pieces among
    // them, and each row shows its object's texts.
    const std::vector<TPrimitive*> AfterOpen = ListRows(*Document);
    const TListTexts TextsAfterOpen = ListTexts(*Document);
    EXPECT_EQ(TextsAfterOpen.Shown, TextsAfterOpen.OfObjects);
    ListOf(*Document).Rebuild();
    EXPECT_EQ(AfterOpen, ListRows(*Document));
    EXPECT_EQ(TextsAfterOpen.Shown, ListTexts(*Document).Shown);
    Integer PieceRows = 0;
    for (TPrimitive* P : AfterOpen) PieceRows += P->Polygon != nullptr;
    EXPECT_EQ(PieceRows, Pieces);

    // Edits after the open reach the views one by one again.
    Counter->Codes.clear();
    auto* T = new TTrack;
    T->Layer = eTopLayer, T->X2 = 500000, T->Width = 100000;
    Board.AddPrimitive(T);
    EXPECT_NE(std::find(Counter->Codes.begin(), Counter->Codes.end(), vnPrimitiveAdded), Counter->Codes.end());
}

// A repour outside the open (the planes moved in a command) frees and makes every piece again;
// the views hear of none of them one by one, and one redraw covers the repour.
TEST_F(PlaneBoardAnswersTest, ARepourTellsTheViewsOnce) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TBoard& Board = Open();
    auto Counter = platform::MakeInterfaced<TCountingView>(static_cast<IServerDocument*>(Document.Get()));
    static_cast<IServerDocument*>(Document.Get())->AddView(Counter.Get());
    std::vector<TPoly*> Planes;
    Board.ForEachObject([&](TPrimitive* P) { Planes.push_back(static_cast<TPoly*>(P)); }, ObjectBit(ePolyObject),
                        LayerSet::All(), 0);
    ASSERT_EQ(Planes.size(), 2u);
    const std::vector<std::uint64_t> Before = PourFigures(Board);
    Command(Board, [&] {
        for (TPoly* Q : Planes) Modify(*Q, [&] { Q->MoveByXY(bench::PlaneMil, 0); });
    });
    // Both planes were poured again where they now lie.
    const std::vector<std::uint64_t> After = PourFigures(Board);
    ASSERT_EQ(After.size(), Before.size());
    EXPECT_NE(After[1], Before[1]);
    EXPECT_NE(After[3], Before[3]);
    EXPECT_GT(After[0], 100u);
    // The views heard of the moved planes and of the ground net's new connection lines (the
    // command's analysis), of nothing the repour made or freed, and then of one redraw.
    ASSERT_FALSE(Counter->Codes.empty());
    EXPECT_EQ(Counter->Codes.back(), vnRedrawAll);
    EXPECT_LT(Counter->Codes.size(), 100u);
    for (Integer Code : Counter->Codes) EXPECT_TRUE(Code != vnPrimitiveAdded && Code != vnPrimitiveRemoved) << Code;
}

// The open's repour takes the old copper off in batches; with an outside robot listening it
// leaves one by one, as it always did. The opened board writes the same text both ways, and
// its pieces are the same.
TEST_F(PlaneBoardAnswersTest, TheOpenedBoardIsTheSameWhenTheOldCopperLeavesOneByOne) {
    std::string Batched, OneByOne;
    std::vector<std::uint64_t> BatchedPour, OneByOnePour;
    {
        TBoard& Board = Open();
        Batched = BoardAsAsciiText(Board);
        BatchedPour = PourFigures(Board);
    }
    {
        TExternalRobot Outside(
            "outside", [](void*, TRobot*, Integer, void*) {}, 7);
        TBoard& Board = Open();
        OneByOne = BoardAsAsciiText(Board);
        OneByOnePour = PourFigures(Board);
        Document = nullptr;
    }
    EXPECT_GT(BatchedPour.at(0), 100u);
    EXPECT_EQ(BatchedPour, OneByOnePour);
    EXPECT_GT(Batched.size(), 100000u);
    // The header's time of writing aside.
    for (std::string* Text : {&Batched, &OneByOne})
        if (const std::size_t T = Text->find("|TIME="); T != std::string::npos) Text->replace(T, 14, "|TIME=");
    std::size_t At = 0;
    while (At < Batched.size() && At < OneByOne.size() && Batched[At] == OneByOne[At]) ++At;
    EXPECT_EQ(At, Batched.size()) << Batched.substr(At > 200 ? At - 200 : 0, 400) << "\n----\n"
                                  << OneByOne.substr(At > 200 ? At - 200 : 0, 400);
}

// The opened board as a whole: its text (the header's time aside), every polygon's pieces in
// child order, every net's members in child order by the net's name, and whether every piece is
// on the board and found by an area search.
struct TOpenedFigures {
    std::string Text;
    std::vector<std::uint64_t> Pour;
    std::map<std::string, std::vector<std::uint64_t>> Nets;
    bool PiecesOnBoard = true;
};

TOpenedFigures OpenedFigures(TBoard& Board) {
    TOpenedFigures F;
    F.Text = BoardAsAsciiText(Board);
    if (const std::size_t T = F.Text.find("|TIME="); T != std::string::npos) F.Text.replace(T, 14, "|TIME=");
    F.Pour = PourFigures(Board);
    for (TPrimitive* N = Board.Nets; N; N = N->Next) {
        TFingerprint Members;
        static_cast<TGroup*>(N)->ForEachChild([&](TPrimitive* C) {
            ++Members.Count;
            Coord X1, Y1, X2, Y2;
            C->GetBoundingRect(X1, Y1, X2, Y2);
            Members.Mix(C->ObjectId), Members.Mix(C->Layer), Members.Mix(X1), Members.Mix(Y1), Members.Mix(X2),
                Members.Mix(Y2);
        });
        F.Nets[static_cast<TNet*>(N)->GetName()] = {Members.Count, Members.Hash};
    }
    Board.ForEachObject(
        [&](TPrimitive* P) {
            static_cast<TGroup*>(P)->ForEachChild([&](TPrimitive* C) {
                Coord X1, Y1, X2, Y2;
                C->GetBoundingRect(X1, Y1, X2, Y2);
                bool Found = false;
                Board.ForEachInArea(C->Layer, X1, Y1, X2, Y2, [&](TPrimitive* Q) { Found = Found || Q == C; });
                F.PiecesOnBoard = F.PiecesOnBoard && C->GetInBoard() && Found;
            });
        },
        ObjectBit(ePolyObject), LayerSet::All(), 0);
    return F;
}

void ExpectSameText(const std::string& A, const std::string& B) {
    std::size_t At = 0;
    while (At < A.size() && At < B.size() && A[At] == B[At]) ++At;
    EXPECT_EQ(At, std::max(A.size(), B.size())) << A.substr(At > 200 ? At - 200 : 0, 400) << "\n----\n"
                                                << B.substr(At > 200 ? At - 200 : 0, 400);
}

// The open keeps the file's poured pieces off the board until its repour, which frees them:
// answered Yes or No, or with no pour to run, the opened board is the one an open that joins
// every piece as read gives. Without a repour the pieces join the board where the read put
// them: the same text, the same children in the same order for every polygon and net, every
// piece in the area index.
TEST_F(PlaneBoardAnswersTest, TheOpenGivesTheSameBoardWhetherThePiecesWaitForTheRepourOrNot) {
    TPolygonPourServices* Pour = &PolygonPourServices();
    const struct {
        int Answer;
        bool WithPour;
    } Cases[] = {{platform::IDYES, true}, {platform::IDNO, true}, {platform::IDYES, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Answer * 10 + C.WithPour);
        TOpenedFigures Waited, Joined;
        for (const bool Wait : {false, true}) {
            AllowWaitingPourPieces(Wait);
            if (!C.WithPour) ResetPolygonPourServices();
            platform::ScriptMessageAnswer(C.Answer, "", "Rebuild");
            TOpenedFigures F = OpenedFigures(Open());
            InstallPolygonPourServices(Pour);
            EXPECT_EQ(platform::PendingScriptedAnswers(), 0u);
            (Wait ? Waited : Joined) = std::move(F);
        }
        AllowWaitingPourPieces(true);
        EXPECT_GT(Joined.Pour.at(0), 100u);
        EXPECT_EQ(Waited.Pour, Joined.Pour);
        EXPECT_EQ(Waited.Nets, Joined.Nets);
        EXPECT_TRUE(Waited.PiecesOnBoard);
        EXPECT_TRUE(Joined.PiecesOnBoard);
        ExpectSameText(Waited.Text, Joined.Text);
    }
}

}  // namespace
}  // namespace trazelle::test
