/*
 * Checks how a template pad's attributes and their match modes turn into a query, and what running
 * that query does to the board. Tests that build the form themselves call FillInspector before
 * touching any attribute, then compare the text from BuildQuery. Tests of the whole dialog queue a
 * scripted answer first and then call RunFindSimilarDialog, reading the result from the selection
 * or from the document's expression filter. The modal script and the registry are shared between
 * tests, so the main fixture resets both.
 */
#include "model/board/Selection.h"
#include "panels/Form_FindSimilar.h"
#include "panels/InspectorAttributes.h"
#include "panels/PanelsUnit.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/gui/Modal.h"
#include "query/QueryRuns.h"
#include "services/panels/ExpressionFilterInterface.h"
#include "services/server/BoardDocument.h"
#include "tests/panels/ExploreTestBoard.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace trazelle {
namespace {

using test::Mil;

class FindSimilarTest : public test::ExploreBoardTest {
protected:
    // Two pads share the net with a quote in its name and a third is on GND, so matching by net
    // separates P1 and P2 from P3. The track lies on the quoted net as well, and only the object
    // kind keeps it out of the result.
    FindSimilarTest() {
        Temp = platform::CreateTempFolder("trazelle-findsimilar");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetRegistry();
        InitQueryRuns();
        InstallPanelsUnit();
        Quoted = Net("A'B");
        Other = Net("GND");
        P1 = Pad("1", Quoted);
        P2 = Pad("2", Quoted);
        P3 = Pad("3", Other);
        Track(0, 0, 100 * Mil, 0, Quoted);
    }
    ~FindSimilarTest() override {
        // The script is a single shared instance; an answer left unused by one test would
        // otherwise be given to a dialog of the next.
        platform::TModalScript::Instance().Reset();
        ResetPanelsUnit();
        FreeQueryRuns();
        platform::ResetRegistry();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    // Links both ways: the pad points to its net and the net lists the pad. Setting one side alone
    // would leave the two disagreeing.
    TPad* Pad(const std::string& Name, TNet* N) {
        TPad* P = FreePad(Name, 0, 0);
        P->Net = N;
        N->AddPrimitive(P);
        return P;
    }
    // The match row of an attribute by its caption.
    static TAttribute& Attr(TFindSimilarObjectsForm& F, const std::string& Title) {
        // Returns the first attribute whose title matches exactly, including case. An unknown
        // title throws with its name, so a mistyped caption fails clearly instead of returning a
        // bad reference.
        for (Integer I = 0; I < F.Storage().Attributes().Count(); ++I)
            if (F.Storage().Attributes().Items(I)->Title == Title) return *F.Storage().Attributes().Items(I);
        throw std::runtime_error("no attribute " + Title);
    }
    std::string Temp;
    TNet* Quoted = nullptr;
    TNet* Other = nullptr;
    TPad *P1 = nullptr, *P2 = nullptr, *P3 = nullptr;
};

TEST_F(FindSimilarTest, TheQueryFollowsTheMatchModes) {
    struct TCase {
        std::vector<std::pair<std::string, std::string>> Modes;  // attribute, match mode
        std::string Expected;
    };
    // With no mode changed, the object kind clause stands alone: that attribute starts out
    // compared and the others start as Any. Setting it to Any as well leaves no clause, and the
    // query is empty. Further clauses are joined by And, with = for Same and <> for Different.
    const TCase Cases[] = {
        {{}, "(ObjectKind = 'Pad')"},
        {{{"Object Kind", "Any"}}, ""},
        // A quote in a name is doubled: the name stays one literal of the query.
        {{{"Net", "Same"}}, "(ObjectKind = 'Pad') And (Net = 'A''B')"},
        {{{"Layer", "Different"}, {"Component", "Same"}},
         "(ObjectKind = 'Pad') And (Layer <> 'MultiLayer') And (Component = 'Free')"},
        // A measure is compared without its unit.
        {{{"X1", "Same"}}, "(ObjectKind = 'Pad') And (X1 = '0')"},
    };
    for (const TCase& C : Cases) {
        // A new form for each case keeps the modes of one case from leaking into the next.
        TFindSimilarObjectsForm F(P1, Board.get());
        F.FillInspector();
        for (const auto& [Title, Mode] : C.Modes) Attr(F, Title).MatchRow->SetText(Mode);
        EXPECT_EQ(F.BuildQuery(), C.Expected);
    }
}

TEST_F(FindSimilarTest, AnEditedValueIsComparedAndAWildcardIsMatchedByLike) {
    TFindSimilarObjectsForm F(P1, Board.get());
    F.FillInspector();
    // Editing a value turns "Any" into "Same"; a mode chosen before the edit stays.
    F.Inspector()->SetScriptValue("Net=A*");
    F.Inspector()->SetScriptValue("Component Match=Different");
    // There is no negated Like operator in the expected text, so Different on a wildcard wraps the
    // Like clause in Not, where a plain value would use <>.
    F.Inspector()->SetScriptValue("Component=1*0");
    // A measure shown as "-" is compared with -1.
    F.Inspector()->SetScriptValue("X1=-");
    EXPECT_EQ(F.BuildQuery(),
              "(ObjectKind = 'Pad') And (Net Like 'A*') And (Not (Component Like '1*0')) And (X1 = '-1')");
    // The template is not changed by the edit.
    EXPECT_EQ(P1->Net, Quoted);
}

TEST_F(FindSimilarTest, OKSelectsTheMatchingObjectsAndKeepsTheSettings) {
    auto& Script = platform::TModalScript::Instance();
    // The answer has to be queued before the dialog runs. "Net Match" addresses the match mode row
    // of the Net attribute, not its value.
    Script.Answer({.Form = "FindSimilarObjectsForm",
                   .Values = {{"Inspector", "Net Match=Same"}, {"CheckBox_Zoom", "False"}},
                   .Button = "Button_OK"});
    EXPECT_TRUE(RunFindSimilarDialog(P1, Board.get()));
    EXPECT_TRUE(P1->GetSelected());
    EXPECT_TRUE(P2->GetSelected());
    EXPECT_FALSE(P3->GetSelected());
    // Exactly the two pads on the quoted net: P3 fails the net clause, and the track on the same
    // net fails the object kind clause.
    EXPECT_EQ(Board->Selection->Count(), 2);
    // The box states were stored and come back.
    TFindSimilarObjectsForm Again(P1, Board.get());
    EXPECT_FALSE(Again.CheckBox_Zoom->Checked());
    EXPECT_TRUE(Again.CheckBox_Select->Checked());
    // A board document hides the library box but keeps its state.
    EXPECT_FALSE(Again.CheckBox_WholeLibrary->Visible());
    EXPECT_TRUE(Again.CheckBox_WholeLibrary->Checked());
}

TEST_F(FindSimilarTest, CancelAppliesNothing) {
    platform::TModalScript::Instance().Answer(
        {.Form = "FindSimilarObjectsForm", .Values = {{"Inspector", "Net Match=Same"}}, .Button = "Button_Cancel"});
    // The same net match selects two pads when confirmed with OK, so an empty selection here is
    // due to the cancel and not to a query without matches.
    EXPECT_FALSE(RunFindSimilarDialog(P1, Board.get()));
    EXPECT_EQ(Board->Selection->Count(), 0);
}

}  // namespace
}  // namespace trazelle

namespace trazelle {
namespace {

// The list panel's expression filter of a document, as the find-similar form writes to it.
class TFakeExpressionFilter
    : public platform::TImplements<platform::TInterfacedObjectNoRef, IPCBExpressionFilterInterface> {
public:
    // Trims as it stores, so GetExpression returns the text without outer blanks.
    void SetExpression(std::string_view Text) override { Expression = platform::Trim(std::string(Text)); }
    std::string GetExpression() override { return Expression; }
    bool GetZoom() override { return false; }
    bool GetSelect() override { return false; }
    bool GetMask() override { return false; }
    bool GetClearExisting() override { return true; }
    bool GetWholeLibrary() override { return false; }
    std::string Expression;
};

// Offers its filter as the explorer view, which is how the dialog reaches it. The filter is a
// plain member, so the interface pointer is valid just as long as the document.
class TFakeDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 0; }
    std::string GetFileName() const override { return "Fake.PcbDoc"; }
    platform::IUnknown* GetExplorerView() override { return &Filter; }
    TFakeExpressionFilter Filter;
};

// "Create Expression" puts the query into the document's expression filter too.
TEST_F(FindSimilarTest, CreateExpressionFillsTheDocumentsExpressionFilter) {
    // Declared before the board that keeps a pointer to it, so it is destroyed after the board.
    TFakeDocument Document;
    TBoard B(&Document);
    auto* N = new TNet;
    N->SetName("VCC");
    B.AddPrimitive(N);
    auto* P = new TPad;
    P->SetName("1");
    P->Layer = eMultiLayer;
    B.AddPrimitive(P);
    P->Net = N;
    N->AddPrimitive(P);
    platform::TModalScript::Instance().Answer(
        {.Form = "FindSimilarObjectsForm", .Values = {{"Inspector", "Net Match=Same"}}, .Button = "Button_OK"});
    EXPECT_TRUE(RunFindSimilarDialog(P, &B));
    // Looks for the net name alone and leaves the rest of the query's form to the other tests; on
    // failure the whole expression is printed.
    EXPECT_NE(Document.Filter.Expression.find("VCC"), std::string::npos) << Document.Filter.Expression;
}

}  // namespace
}  // namespace trazelle
