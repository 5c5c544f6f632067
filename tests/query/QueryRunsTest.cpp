#include "QueryTestBoard.h"
#include "model/board/LayerStack.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

namespace trazelle {
namespace {

using test::Modify;
using test::QueryBoardTest;

TEST(ExpressionIndexes, NumbersTextsWithoutRegardToCase) {
    TExpressionIndexes I;
    EXPECT_EQ(I.Add("IsPad"), 1);  // the first text gets 1
    EXPECT_EQ(I.Add("ISPAD"), 1);
    EXPECT_EQ(I.Add("IsPad "), 2);  // another length, another text
    EXPECT_EQ(I.Add("IsVia"), 3);
    EXPECT_EQ(I.Add("isvia"), 3);
    EXPECT_EQ(I.Add("ispad"), 1);
    Integer Index = -1;
    EXPECT_FALSE(I.Find("IsTrack", Index));
    EXPECT_EQ(I.Count(), 3);
}

TEST(ExpressionIndexes, NumbersDoNotWrapAt16Bits) {
    TExpressionIndexes I;
    char Text[16];
    Integer Last = 0;
    for (int N = 0; N < 66000; ++N) {
        std::snprintf(Text, sizeof Text, "Q%06d", N);
        Last = I.Add(Text);
        ASSERT_EQ(Last, N + 1);
    }
    EXPECT_EQ(I.Add("Q000000"), 1);
    EXPECT_EQ(Last, 66000);
}

class QueryRunsTest : public QueryBoardTest {
protected:
    QueryRunsTest() {
        platform::ClearMessageTranscript();
        Gnd = Net("GND");
        Gnd1 = Net("GND1");
        Vcc = Net("VCC");
        TG = Track(0, 0, 10000, 0, Gnd);
        TV = Track(0, 0, 10000, 0, Vcc);
        U1 = Component("U1", "DIP14", 2, Gnd1);
        PV = FreePad("9", 0, 0, eMultiLayer, Vcc);
    }
    std::vector<TPrimitive*> Matches() {
        std::vector<TPrimitive*> M = QueryMatches();
        std::sort(M.begin(), M.end());
        return M;
    }
    static std::vector<TPrimitive*> Sorted(std::vector<TPrimitive*> L) {
        std::sort(L.begin(), L.end());
        return L;
    }
    int ErrorBoxes() {
        int N = 0;
        for (const auto& E : platform::MessageTranscript())
            if (E.Text == "Error occured while Running script" && E.Caption == "Vexlor Error") ++N;
        return N;
    }
    TNet *Gnd, *Gnd1, *Vcc;
    TTrack *TG, *TV;
    TComp* U1;
    TPad* PV;
};

TEST_F(QueryRunsTest, SelectsTheMatchingObjects) {
    struct Case {
        const char* Query;
        std::vector<TPrimitive*> Expected;
    } Cases[] = {
        {"IsPad And InNet('GND*')", {PadOf(*U1, "1"), PadOf(*U1, "2")}},
        {"IsTrack", {TG, TV}},
        {"InNet('VCC') And Not IsNet", {TV, PV}},
        {"IsNet And (Id Like 'GND*')", {Gnd, Gnd1}},
        {"HasFootprint('DIP*')", {U1, PadOf(*U1, "1"), PadOf(*U1, "2")}},
    };
    for (const Case& C : Cases) {
        ASSERT_TRUE(RunQueryOverBoard(Board.get(), C.Query, false, {})) << C.Query;
        EXPECT_EQ(Matches(), Sorted(C.Expected)) << C.Query;
    }

    ApplyQueryFilter(Board.get(), "IsPad And InNet('GND*')", 1 | 4, true, {}, false);
    EXPECT_EQ(Board->FilterExpression, "IsPad And InNet('GND*')");
    EXPECT_TRUE(PadOf(*U1, "1")->GetSelected());
    EXPECT_FALSE(TG->GetSelected());
    EXPECT_FALSE(TG->GetEnabled());  // masked
    EXPECT_TRUE(PadOf(*U1, "2")->GetEnabled());

    // "False" drops the previous result even without ClearExisting.
    ApplyQueryFilter(Board.get(), "False", 4, false, {}, false);
    EXPECT_FALSE(PadOf(*U1, "1")->GetSelected());
    // A name the system writes into a query text is quoted: a net named with a quote is found.
    Modify(*Gnd1, [&] { Gnd1->SetName("O'Neil"); });
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), MembershipQueryText("InNet", "O'Neil") + " And IsPad", false, {}));
    EXPECT_EQ(Matches(), Sorted({PadOf(*U1, "1"), PadOf(*U1, "2")}));
    // An empty expression clears the filter.
    ApplyQueryFilter(Board.get(), "", 1, true, {}, false);
    EXPECT_EQ(Board->FilterExpression, "");
    EXPECT_TRUE(TG->GetEnabled());
}

TEST_F(QueryRunsTest, AFailingQueryStopsAndChangesNothing) {
    ApplyQueryFilter(Board.get(), "IsTrack", 1, true, {}, false);
    ASSERT_EQ(Board->FilterExpression, "IsTrack");
    // Fails at run time at the first pad; what matched before stays in the matches.
    const std::string Failing = "IIF(IsPad, 1 Div 0, IsTrack)";
    const bool Ok = RunQueryOverBoard(Board.get(), Failing, false, {});
    EXPECT_FALSE(Ok);
    EXPECT_EQ(ErrorBoxes(), 1);
    for (TPrimitive* P : QueryMatches()) EXPECT_EQ(P->ObjectId, eTrackObject);
    ApplyQueryFilter(Board.get(), Failing, 1, true, {}, false);
    EXPECT_EQ(ErrorBoxes(), 2);
    EXPECT_EQ(Board->FilterExpression, "IsTrack");  // nothing applied
    EXPECT_FALSE(PadOf(*U1, "1")->GetEnabled());

    // A text that does not compile is its own error, with its position.
    int Line = -1, Column = -1;
    EXPECT_FALSE(RunQueryOverBoard(Board.get(), "IsPad And\r\n  (", false, [&](int L, int C) {
        Line = L;
        Column = C;
    }));
    EXPECT_EQ(Line, 1);
    EXPECT_EQ(Column, 4);
    EXPECT_EQ(ErrorBoxes(), 3);
    // and does not disable another query.
    EXPECT_TRUE(RunQueryOverBoard(Board.get(), "IsVia", false, {}));
}

TEST_F(QueryRunsTest, TheBoardOutlineIsEnabledAgain) {
    TBoardOutline* Outline = Board->EnsureBoardOutline();
    ASSERT_NE(Outline, nullptr);
    ASSERT_TRUE(Outline->GetEnabled());
    EXPECT_TRUE(RunQueryOverBoard(Board.get(), "IsTrack", false, {}));
    EXPECT_TRUE(Outline->GetEnabled());
    EXPECT_FALSE(RunQueryOverBoard(Board.get(), "1 +", false, {}));
    EXPECT_TRUE(Outline->GetEnabled());
}

TEST_F(QueryRunsTest, ASecondRunEvaluatesOnlyWhatChanged) {
    const std::string Q = "InNet('GND*')";
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), Q, false, {}));
    const std::uint64_t First = QueryEvaluationCount();
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), "inNET('gnd*')", false, {}));  // the same text
    EXPECT_EQ(QueryEvaluationCount(), First);

    TTrack* Loose = Track(0, 0, 10000, 10000);  // added: a new object to evaluate
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), Q, false, {}));
    EXPECT_EQ(QueryEvaluationCount(), First + 1);
    Modify(*Loose, [&] { Loose->X2 = 20000; });
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), Q, false, {}));
    EXPECT_EQ(QueryEvaluationCount(), First + 2);

    // A net that gets a new name forgets itself and its members.
    Modify(*Vcc, [&] { Vcc->SetName("GND_VCC"); });
    const std::uint64_t Before = QueryEvaluationCount();
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), Q, false, {}));
    EXPECT_EQ(QueryEvaluationCount(), Before + 3);  // the net, its track and its pad
    EXPECT_NE(std::find(QueryMatches().begin(), QueryMatches().end(), TV), QueryMatches().end());
}

// A footprint library whose other footprints hold primitives the board does not show.
class TLibraryDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 1; }
    std::string GetFileName() const override { return "Parts.PcbLib"; }
    bool ForEachLibraryPrimitive(const std::function<void(TPrimitive*)>& Visit) override {
        for (auto& P : Others) Visit(P.get());
        return true;
    }
    std::vector<std::unique_ptr<TPrimitive>> Others;
};

TEST_F(QueryRunsTest, AWholeLibraryRunReachesEveryFootprint) {
    TLibraryDocument Library;
    auto Other = std::make_unique<TPad>();
    TPad* OtherPad = Other.get();
    Library.Others.push_back(std::move(Other));
    Board->Document = &Library;
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), "IsPad", true, {}));
    EXPECT_EQ(Matches(), Sorted({OtherPad}));
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), "IsPad", false, {}));  // the board's own objects
    EXPECT_EQ(Matches().size(), 3u);
    Board->Document = nullptr;
}

TEST_F(QueryRunsTest, CacheRepairsStaleSlots) {
    TExpressionResultCache& C = *QueryResultCache();
    bool R = false;
    C.Store(*TG, 1, true);
    ASSERT_TRUE(C.Lookup(*TG, 1, R));
    EXPECT_TRUE(R);
    EXPECT_FALSE(C.Lookup(*TG, 2, R));
    C.Store(*TG, 200, false);  // numbers beyond the first word
    ASSERT_TRUE(C.Lookup(*TG, 200, R));
    EXPECT_FALSE(R);
    const Integer Slot = TG->QueryCacheIndex;
    ClearCachedQueryResults();
    EXPECT_EQ(TG->QueryCacheIndex, Slot);  // kept; repaired when next looked at
    C.Store(*TV, 1, true);  // takes the first slot again
    EXPECT_EQ(TV->QueryCacheIndex, Slot);
    EXPECT_FALSE(C.Lookup(*TG, 1, R));  // a stale slot: not cached, and the other item freed
    EXPECT_EQ(TG->QueryCacheIndex, -1);
    EXPECT_FALSE(C.Lookup(*TV, 1, R));
    EXPECT_EQ(TV->QueryCacheIndex, -1);
    EXPECT_EQ(C.ItemCount(), 0);
    // A removed primitive's entry is dropped.
    C.Store(*TV, 1, true);
    Board->RemovePrimitive(TV);
    EXPECT_EQ(TV->QueryCacheIndex, -1);
    EXPECT_FALSE(C.HasEntries());
    Board->AddPrimitive(TV);
}

TEST_F(QueryRunsTest, ResultsThatReadOtherObjectsAreDroppedWhenTheseChange) {
    struct Case {
        const char* Query;
        TPrimitive* Object;
        std::function<void()> Change;
        bool Before, After;
    } Cases[] = {
        {"IsNetSelected", TG, [&] { Board->Selection->Add(Gnd); }, false, true},
        {"IsComponentSelected", PadOf(*U1, "1"), [&] { Board->Selection->Add(U1); }, false, true},
        {"OnLayer('Top')", TG, [&] { Board->GetLayer(eTopLayer)->Name = "Top"; }, false, true},
        {"InNetClass('Power')", TV, [&] { Class(ckNetClass, "Power", {"VCC"}); }, false, true},
        {"InComponentClass('Ics')", PadOf(*U1, "2"), [&] { Class(ckComponentClass, "Ics", {"U1"}); }, false, true},
    };
    for (const Case& C : Cases) {
        ASSERT_TRUE(RunQueryOverBoard(Board.get(), C.Query, false, {})) << C.Query;
        auto In = [&] {
            return std::find(QueryMatches().begin(), QueryMatches().end(), C.Object) != QueryMatches().end();
        };
        EXPECT_EQ(In(), C.Before) << C.Query;
        C.Change();
        ASSERT_TRUE(RunQueryOverBoard(Board.get(), C.Query, false, {})) << C.Query;
        EXPECT_EQ(In(), C.After) << C.Query;
        Board->Selection->Clear();
    }

    // A class edit reaches memberships remembered and cached before it.
    auto* Power = static_cast<TObjectClass*>(Board->FindClassByName("Power"));
    Modify(*Power, [&] { Power->ClearMembers(); });
    ASSERT_TRUE(RunQueryOverBoard(Board.get(), "InNetClass('Power')", false, {}));
    EXPECT_TRUE(QueryMatches().empty());

    // Rules, from-tos and violations: a change of any of them drops what read them.
    QueryResultCache()->SetReads(NumberQuery("InFromTo('X')", qrFromTos), qrFromTos);
    const Integer N = NumberQuery("InFromTo('X')", qrFromTos);
    StoreCachedQueryResult(TG, N, true);
    bool R;
    EXPECT_TRUE(LookupCachedQueryResult(TG, N, R));
    auto* F = new TFromTo;
    F->SetNetName("GND");
    Add(F);
    EXPECT_FALSE(LookupCachedQueryResult(TG, N, R));
    // A query that draws random numbers is never cached.
    const Integer Rnd = NumberQuery("Random < 2", qrRandom);
    StoreCachedQueryResult(TG, Rnd, true);
    EXPECT_FALSE(LookupCachedQueryResult(TG, Rnd, R));
}

}  // namespace
}  // namespace trazelle
